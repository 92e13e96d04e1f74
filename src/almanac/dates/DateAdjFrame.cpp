/*
 * Builds the date-step callout from a table of twelve keys and turns each tap into a change of the
 * date or a call to the host. The constructor stores each key's TAdjKey on its button, and
 * TodaySBClick reads it back to choose the step before it calls FOnUpdate. The input, save and
 * source-date keys leave the date alone and go straight to their own callbacks. The callout is a
 * child of the translucent area, so it must accept its own taps or they would close the frame. The
 * date is borrowed: the frame changes it but does not delete it.
 */
#include "almanac/dates/DateAdjFrame.h"
#include "calendar/Date.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/GraphicsHelper.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <cmath>

namespace {
// The top byte is the alpha, here 60 of 255; the callout has the same tint at full alpha.
constexpr QRgb kBackColor = 0x3CF6D7FA;
constexpr QRgb kCalloutColor = 0xFFF6D7FA;
constexpr QRgb kTodayToastColor = 0xFF006400;
constexpr int kPointerWidth = 23;
constexpr int kPointerLength = 11;
constexpr int kPointerOffset = 40; // from the right end
constexpr int kCalloutWidth = 300;

// The order carries meaning. The values index the slots array in the constructor, and everything
// from akIncYear on is a step key, which gets the larger type.
enum TAdjKey { akToday, akInput, akSave, akSrcBir, akIncYear, akDecYear, akIncMonth, akDecMonth, akIncDay,
               akDecDay, akIncHour, akDecHour };

// Caption colours, light style / dark style.
struct TAdjButton {
    TAdjKey Key;
    const char *Name;
    const char *Text;
    QRgb Light, Dark;
    int Row, Column;
};
// Listed by grid row, not in TAdjKey order, so entries are matched through Key and not by their
// position.
constexpr TAdjButton kAdjButtons[] = {
    {akToday, "TodaySB", "今日", 0xFF008000, 0xFFFF7FFF, 0, 0},
    {akInput, "InputDateSB", "輸入", 0xFFA52A2A, 0xFFD5D55A, 0, 1},
    {akSave, "SaveSB", "回存", 0xFFFF0000, 0xFFFFFF00, 0, 2},
    {akSrcBir, "SrcBirSB", "原生日", 0xFFA52A2A, 0xFFD5D55A, 0, 3},
    {akIncYear, "IncYearSB", "➕年", 0xFFFF0000, 0xFFFFFF00, 1, 0},
    {akIncMonth, "IncMonthSB", "➕月", 0xFF800080, 0xFF7FFF7F, 1, 1},
    {akIncDay, "IncDaySB", "➕日", 0xFF008000, 0xFFFF7FFF, 1, 2},
    {akIncHour, "IncHourSB", "➕時", 0xFF0000FF, 0xFF00FFFF, 1, 3},
    {akDecYear, "DecYearSB", "➖年", 0xFFFF0000, 0xFFFFFF00, 2, 0},
    {akDecMonth, "DecMonthSB", "➖月", 0xFF800080, 0xFF7FFF7F, 2, 1},
    {akDecDay, "DecDaySB", "➖日", 0xFF008000, 0xFFFF7FFF, 2, 2},
    {akDecHour, "DecHourSB", "➖時", 0xFF0000FF, 0xFF00FFFF, 2, 3},
};
const char *const kKeyProperty = "AdjKey";

// The translucent area: a tap on it runs OnClick.
class TFlowBack : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(kBackColor));
    }
    void mouseReleaseEvent(QMouseEvent *E) override
    {
        // A release outside the area does nothing, so a tap can be called off by dragging away.
        if (rect().contains(E->position().toPoint()) && OnClick)
            OnClick();
    }
};

// The rounded callout with its pointer at the bottom and a soft shadow.
class TCallout : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Taps on the callout itself stay here, not on the area that closes it.
    void mousePressEvent(QMouseEvent *E) override { E->accept(); }
    // An ignored release would travel on to the parent, TFlowBack, and hide the frame.
    void mouseReleaseEvent(QMouseEvent *E) override { E->accept(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves 3 pixels at the right and bottom for the shadow and 11 more below for the
        // pointer: a height of 200 gives a body of 186.
        const QRectF body(0, 0, width() - 3, height() - kPointerLength - 3);
        QPainterPath path;
        path.addRoundedRect(body, 5, 5);
        // At a width of 300 the body ends at 297, the tip stands at 257 and the pointer's base
        // runs from 245.5 to 268.5.
        const double px = body.right() - kPointerOffset;
        QPolygonF pointer;
        pointer << QPointF(px - kPointerWidth / 2.0, body.bottom()) << QPointF(px, body.bottom() + kPointerLength)
                << QPointF(px + kPointerWidth / 2.0, body.bottom());
        path.addPolygon(pointer);
        // Joins body and pointer into one outline, so they are filled as a single shape.
        path = path.simplified();
        // Shadow at distance 3 towards 45 degrees, opacity 0.6 and softness 0.3.
        const double d = 3 / std::sqrt(2.0);
        // The alpha is 255 x 0.6 x 0.3, cut to 45, and the offset is about 2.1 pixels each way.
        // The shadow is filled first so that the callout covers it.
        p.fillPath(path.translated(d, d), QColor(0, 0, 0, int(255 * 0.6 * 0.3)));
        p.fillPath(path, QColor::fromRgba(kCalloutColor));
    }
};
}

TDateAdjFrame::TDateAdjFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("DateAdjFrame"));
    auto *back = new TFlowBack(this);
    back->setObjectName(QStringLiteral("FlowBackRectangle"));
    back->OnClick = [this] { FlowBackRectangleClick(); };
    FlowBackRectangle = back;

    FlowCalloutRectangle = new TCallout(FlowBackRectangle);
    FlowCalloutRectangle->setObjectName(QStringLiteral("FlowCalloutRectangle"));
    auto *box = new QVBoxLayout(FlowCalloutRectangle);
    // The right and bottom margins add the room that paintEvent leaves for the shadow and pointer,
    // so the keys keep 3 pixels inside the body on every side.
    box->setContentsMargins(3, 3, 3 + 3, 14 + 3);
    OpacityLayout = new QWidget(FlowCalloutRectangle);
    OpacityLayout->setObjectName(QStringLiteral("OpacityLayout"));
    auto *obox = new QHBoxLayout(OpacityLayout);
    obox->setContentsMargins(4, 0, 4, 0);
    OpacityTrackBar = new QSlider(Qt::Horizontal, OpacityLayout);
    OpacityTrackBar->setObjectName(QStringLiteral("OpacityTrackBar"));
    // Percent; the lower end of 20 keeps the callout, and with it this slider, visible.
    OpacityTrackBar->setRange(20, 100);
    OpacityTrackBar->setValue(100);
    obox->addWidget(OpacityTrackBar);
    box->addWidget(OpacityLayout);
    FlowLayout = new QWidget(FlowCalloutRectangle);
    FlowLayout->setObjectName(QStringLiteral("FlowLayout"));
    auto *grid = new QGridLayout(FlowLayout);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    box->addWidget(FlowLayout);

    // Indexed by TAdjKey, so the order must follow the enum and not the table, or the fields would
    // point at the wrong buttons.
    QPushButton **slots[] = {&TodaySB, &InputDateSB, &SaveSB, &SrcBirSB, &IncYearSB, &DecYearSB,
                             &IncMonthSB, &DecMonthSB, &IncDaySB, &DecDaySB, &IncHourSB, &DecHourSB};
    for (const TAdjButton &b : kAdjButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.Text), FlowLayout);
        button->setObjectName(QLatin1String(b.Name));
        button->setProperty(kKeyProperty, int(b.Key));
        // The caption's hue, darkened or lightened until it reads on the
        // style's button face (the pressed face lies further from it).
        button->ensurePolished();
        // The face colour is forced to full alpha before the comparison.
        const QRgb c = ReadableOn(UiSettings.IsStyleLight ? b.Light : b.Dark,
                                  button->palette().color(QPalette::Button).rgba() | 0xFF000000u);
        // Drops the alpha and pads to six digits: 0xFF008000 becomes 8000, then 008000.
        QString sheet = QStringLiteral("color: #%1;").arg(QString::number(c & 0xFFFFFF, 16).rightJustified(6, u'0'));
        if (b.Key >= akIncYear)
            sheet += QStringLiteral(" font-size: 19pt;");
        button->setStyleSheet(sheet);
        grid->addWidget(button, b.Row, b.Column);
        *slots[b.Key] = button;
        switch (b.Key) {
        case akInput:
            QObject::connect(button, &QPushButton::clicked, this, [this, button] { InputDateSBClick(button); });
            break;
        case akSave:
            QObject::connect(button, &QPushButton::clicked, this, [this, button] { SaveSBClick(button); });
            break;
        case akSrcBir:
            QObject::connect(button, &QPushButton::clicked, this, [this, button] { SrcBirSBClick(button); });
            break;
        // Today and the eight step keys share one handler, which tells them apart by the stored
        // key.
        default:
            QObject::connect(button, &QPushButton::clicked, this, [this, button] { TodaySBClick(button); });
        }
    }

    FOpacity = new QGraphicsOpacityEffect(FlowCalloutRectangle);
    FOpacity->setOpacity(1);
    FlowCalloutRectangle->setGraphicsEffect(FOpacity);
    // Connected only after FOpacity exists, as the handler uses it; the setValue(100) above
    // therefore does not reach it.
    QObject::connect(OpacityTrackBar, &QSlider::valueChanged, this, [this] { OpacityTrackBarChange(); });
    if (VadLang)
        VadLang->Translate(this);
}

TDateAdjFrame::~TDateAdjFrame()
{
    VadDate_ = nullptr;
}

// Centres the callout at the foot of the frame, at least 300 wide where there is room. A frame 360
// wide with a hint of 280 gives a width of 300 at x = 30; a frame 260 wide gives 260 at x = 0.
void TDateAdjFrame::resizeEvent(QResizeEvent *)
{
    FlowBackRectangle->setGeometry(rect());
    const QSize hint = FlowCalloutRectangle->sizeHint();
    const int w = std::min(width(), std::max(kCalloutWidth, hint.width()));
    const int h = std::min(height(), hint.height());
    FlowCalloutRectangle->setGeometry((width() - w) / 2, height() - h, w, h);
}

// Without a date or a Sender no step is made, yet FOnUpdate is still called. A Sender that lacks
// the key property reads as 0, which is akToday.
void TDateAdjFrame::TodaySBClick(QObject *Sender)
{
    if (VadDate_ && Sender) {
        switch (TAdjKey(Sender->property(kKeyProperty).toInt())) {
        case akToday:
            VadDate_->Today();
            VadToast(Translate(QStringLiteral("TodayOk")), kTodayToastColor);
            break;
        case akIncYear: VadDate_->IncYear(); break;
        case akDecYear: VadDate_->DecYear(); break;
        case akIncMonth: VadDate_->IncMonth(); break;
        case akDecMonth: VadDate_->DecMonth(); break;
        case akIncDay: VadDate_->IncDay(); break;
        case akDecDay: VadDate_->DecDay(); break;
        // Hours move by two, the length of one double-hour.
        case akIncHour: VadDate_->IncHour(2); break;
        case akDecHour: VadDate_->DecHour(2); break;
        default: break;
        }
    }
    if (FOnUpdate)
        FOnUpdate(Sender);
}

void TDateAdjFrame::InputDateSBClick(QObject *Sender)
{
    if (FOnInputDate)
        FOnInputDate(Sender);
}

void TDateAdjFrame::SaveSBClick(QObject *Sender)
{
    if (FOnSave)
        FOnSave(Sender);
}

void TDateAdjFrame::SrcBirSBClick(QObject *Sender)
{
    if (FOnSrcBir)
        FOnSrcBir(Sender);
}

void TDateAdjFrame::FlowBackRectangleClick()
{
    // The frame is only hidden, so the date, the callbacks and the chosen opacity are still there
    // when it is shown again.
    hide();
}

void TDateAdjFrame::OpacityTrackBarChange()
{
    FOpacity->setOpacity(OpacityTrackBar->value() / 100.0);
}

double TDateAdjFrame::CalloutOpacity() const
{
    return FOpacity->opacity();
}
