/*
 * Lets the user enter or cast a divination as six lines, numbers, a text or a pair of trigrams.
 * The panels share one cycle: OpToForm loads a value into the widgets, the user changes them, and
 * FormToOp reads them back. In the line and number panels OpToForm also starts the shake sensor
 * and FormToOp stops it, so the calls belong in pairs. While those two load, NowEdit makes them
 * ignore casts. Colours tell loaded values from those picked since, except in the text panel.
 */
#include "screens/DivinPanels.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/Word.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "rules/FateConsts.h"
#include "ui/Objects.h"
#include "ui/VirtualKeyboard.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSensors/QAccelerometer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <cmath>

namespace divinpanels {
namespace {

// Wraps the platform's accelerometer. The backend is connected on the first activation, not on
// construction, so making a source does not yet touch the hardware.
class TAccelerometerSource : public TShakeSource {
public:
    bool SetActive(bool Value) override
    {
        if (!Value) {
            FSensor.stop();
            return false;
        }
        // connectToBackend fails on a machine without an accelerometer.
        if (!FSensor.isConnectedToBackend() && !FSensor.connectToBackend())
            return false;
        // A sensor that refuses to start reports false here, and TDivinShaker::Start then leaves
        // its timer off.
        return FSensor.start();
    }
    bool HaveX() override { return FSensor.isActive() && FSensor.reading() != nullptr; }
    // On false the outputs keep their old values; Timer1Timer then returns without changing its
    // last readings.
    bool Read(double &X, double &Y, double &Z) override
    {
        const QAccelerometerReading *r = FSensor.isActive() ? FSensor.reading() : nullptr;
        if (!r)
            return false;
        X = r->x();
        Y = r->y();
        Z = r->z();
        return true;
    }

private:
    QAccelerometer FSensor;
};

// Each call of the returned function makes a new source, so two panels do not share one
// QAccelerometer object.
TShakeSourceFactory defaultFactory()
{
    return [] { return std::unique_ptr<TShakeSource>(new TAccelerometerSource()); };
}

// Null while the global object is missing; callers test for it and fall back to their own
// defaults.
TSysOp *sysOp() { return DidIriz1 ? DidIriz1->SysOp.get() : nullptr; }

// The alpha byte matters to setTextColor: a widget without the property reads as 0, which differs
// from opaque black, so the first black is applied too.
constexpr QRgb cLoaded = 0xFF000000;
constexpr QRgb cPicked = 0xFFFF0000;

void setTextColor(QWidget *W, QRgb Color)
{
    // Style sheets are slow to apply: only on a change.
    if (W->property("TextColor").toUInt() == Color)
        return;
    W->setProperty("TextColor", uint(Color));
    // Only red, green and blue are written, padded to six digits: cPicked gives #ff0000 and
    // cLoaded #000000.
    W->setStyleSheet(QStringLiteral("color: #%1;").arg(Color & 0xFFFFFF, 6, 16, QLatin1Char('0')));
}

// The line buttons' pictures: value v (0..3) plain, + 4 loaded, + 8 picked.
QIcon drawLineIcon(int Index)
{
    // Index must lie in 0..11, as colors has three entries. Index 7 is value 3 in the loaded
    // colour: 7 % 4 = 3 and 7 / 4 = 1.
    const int v = Index % 4, set = Index / 4;
    static const QColor colors[3] = {QColor(0x80, 0x80, 0x80), QColor(0x20, 0x40, 0xA0), QColor(0xE0, 0x10, 0x10)};
    QPixmap pm(48, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colors[set]);
    // Odd values are one solid bar, even values two bars with a gap of 6 between them.
    if (v == 1 || v == 3) {
        p.drawRect(2, 9, 44, 6);
    } else {
        p.drawRect(2, 9, 19, 6);
        p.drawRect(27, 9, 19, 6);
    }
    if (v >= 2) { // changing lines carry their mark
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colors[set], 2));
        // The solid changing line (3) gets a circle, the broken one (2) a cross.
        if (v == 3)
            p.drawEllipse(QPointF(24, 12), 7, 7);
        else {
            p.drawLine(18, 5, 30, 19);
            p.drawLine(30, 5, 18, 19);
        }
    }
    return QIcon(pm);
}

QIcon lineIcon(int Index)
{
    // Painted once, on the first call, and shared by all buttons after that. A pixmap needs the
    // running GUI application, so these icons must not become a global built at program start.
    static const std::array<QIcon, 12> icons = [] {
        std::array<QIcon, 12> a;
        for (int i = 0; i < 12; ++i)
            a[size_t(i)] = drawLineIcon(i);
        return a;
    }();
    return icons[size_t(std::clamp(Index, 0, 11))];
}

QWidget *makeShakeHint(QWidget *Parent)
{
    auto *r = new QLabel(QStringLiteral("可搖動取卦"), Parent);
    r->setObjectName(QStringLiteral("ShakeRectangle"));
    r->setAlignment(Qt::AlignCenter);
    r->setStyleSheet(QStringLiteral("background: #FF0000; color: #FFFF00;"));
    // Stays hidden until OpToForm finds the sensor active and reporting.
    r->setVisible(false);
    return r;
}

void openKeyboard(QWidget *Edit)
{
    QRect r;
    ObtainKeyboardRect(r);
    // An empty rectangle is taken as "no keyboard on screen", so tapping again while it is open
    // does not ask for it twice.
    if (r.isEmpty())
        ShowVirtualKeyboard(Edit);
}

// Opens the keyboard on a tap into the field.
class TTapFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *O, QEvent *E) override
    {
        // The cast relies on the filter being installed on widgets only.
        if (E->type() == QEvent::MouseButtonRelease)
            openKeyboard(static_cast<QWidget *>(O));
        // False passes the event on, so the field still handles the tap itself.
        return false;
    }
};

} // namespace
} // namespace divinpanels
using namespace divinpanels;

void TInvertEffect::draw(QPainter *Painter)
{
    QPoint off;
    // The widget is rendered off screen first, and the offset puts the result back in its place.
    // invertPixels leaves alpha alone by default, so transparent parts stay transparent.
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &off);
    QImage img = pm.toImage();
    img.invertPixels();
    Painter->drawImage(off, img);
}

// Returns a reference so that the factory can be replaced by assignment. A shaker that already has
// its source keeps it; only those that have yet to make one see the new factory.
TShakeSourceFactory &ShakeSourceFactory()
{
    static TShakeSourceFactory f = defaultFactory();
    return f;
}

void ResetShakeSourceFactory() { ShakeSourceFactory() = defaultFactory(); }

TDivinShaker::TDivinShaker(QWidget *Owner, std::function<void()> OnShake) : FOnShake(std::move(OnShake))
{
    // Owner is the timer's parent and also the context of the connection, so both end with the
    // widget. The lambda holds a bare pointer to the shaker.
    Timer1 = new QTimer(Owner);
    Timer1->setInterval(50);
    QObject::connect(Timer1, &QTimer::timeout, Owner, [this] { Timer1Timer(); });
}

// Stop uses Timer1, which Owner deletes. The panels hold the shaker as a member, and members go
// before the QWidget base deletes its children, so the timer still exists here.
TDivinShaker::~TDivinShaker() { Stop(); }

void TDivinShaker::Start()
{
    // Zero stands for "no earlier reading", so the first sample after a start cannot count as a
    // shake.
    LastX = LastY = LastZ = 0;
    const TSysOp *op = sysOp();
    const bool want = op && op->ShakeDivin > 0;
    // Made on the first start that wants it and then kept for later ones.
    if (want && !FSource)
        FSource = ShakeSourceFactory()();
    // The order of the tests keeps the sensor off when the option is off or the factory gave
    // nothing.
    FActive = want && FSource && FSource->SetActive(true);
    if (FActive)
        Timer1->start();
    else
        Stop();
}

void TDivinShaker::Stop()
{
    Timer1->stop();
    // FActive must still hold its old value here, so it is cleared afterwards. A second Stop finds
    // it false and leaves the source alone.
    if (FSource && FActive)
        FSource->SetActive(false);
    FActive = false;
}

bool TDivinShaker::Running() const { return FActive && Timer1->isActive(); }

bool TDivinShaker::HaveSensorAcceleration() const { return FActive && FSource && FSource->HaveX(); }

void TDivinShaker::Timer1Timer()
{
    double x = 0, y = 0, z = 0;
    if (!FActive || !FSource || !FSource->Read(x, y, z))
        return;
    const TSysOp *op = sysOp();
    const int i = op ? std::clamp(op->SharkThreshold, 0, 2) : 0;
    // Compares the sums of the axes, not each axis. Going from (1, 2, 9) to (4, 3, 15) moves the
    // sum from 12 to 22, which fires for a threshold below 10. A zero on any axis of the last
    // reading blocks firing for this tick.
    const bool fire = LastX != 0 && LastY != 0 && LastZ != 0 &&
                      std::fabs((x + y + z) - (LastX + LastY + LastZ)) > SharkThresholdDef[size_t(i)];
    // Stored whether or not the tick fires, so the next one is measured against this reading, and
    // before the callback runs.
    LastX = x;
    LastY = y;
    LastZ = z;
    if (fire && FOnShake)
        FOnShake();
}

// ---- six lines ----

TDivin6Frame::TDivin6Frame(QWidget *Parent) : QWidget(Parent), Random(DefaultDivinRandom())
{
    setObjectName(QStringLiteral("Divin6Frame"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    ShakeRectangle = makeShakeHint(this);
    box->addWidget(ShakeRectangle);
    auto *grid = new QGridLayout();
    box->addLayout(grid, 1);
    GetDivin6CBLayout = new QWidget(this);
    GetDivin6CBLayout->setObjectName(QStringLiteral("GetDivin6CBLayout"));
    GetDivin6SBLayout = new QWidget(this);
    GetDivin6SBLayout->setObjectName(QStringLiteral("GetDivin6SBLayout"));
    auto *cbBox = new QVBoxLayout(GetDivin6CBLayout);
    cbBox->setContentsMargins(0, 0, 0, 0);
    auto *sbGrid = new QGridLayout(GetDivin6SBLayout);
    sbGrid->setContentsMargins(0, 0, 0, 0);
    auto *btnBox = new QVBoxLayout();
    static const char *autoText[6] = {"自動初爻>", "自動二爻>", "自動三爻>", "自動四爻>", "自動五爻>", "自動六爻>"};
    QStringList items;
    // The position in the list is the line's value, which OpToForm and FormToOp rely on. The
    // shorter of the two tables sets the length.
    for (qsizetype i = 0; i < DivinSymbolStr.size() && i < DivinHintStr.size(); ++i)
        items << DivinSymbolStr[i] + DivinHintStr[i];
    // Drawn from the top line down.
    for (int row = 0; row < 6; ++row) {
        const int line = 5 - row;
        auto *cb = new QComboBox(GetDivin6CBLayout);
        cb->setObjectName(QStringLiteral("GetDivin6CB%1").arg(line + 1));
        cb->addItems(items);
        cb->setFocusPolicy(Qt::NoFocus);
        GetDivin6CB[size_t(line)] = cb;
        cbBox->addWidget(cb);
        // activated comes only from a choice by the user. setCurrentIndex does not raise it, so
        // loading a value does not mark it as picked.
        QObject::connect(cb, qOverload<int>(&QComboBox::activated), this, [this, line](int) { GetDivin6CB6ClosePopup(line); });
        // One exclusive group per line; with a single group only one of the 24 buttons could be
        // checked.
        auto *group = new QButtonGroup(GetDivin6SBLayout);
        group->setExclusive(true);
        for (int v = 0; v < 4; ++v) {
            auto *sb = new QPushButton(GetDivin6SBLayout);
            sb->setObjectName(QStringLiteral("GetDivin6SB%1%2").arg(line + 1).arg(v));
            sb->setCheckable(true);
            sb->setFocusPolicy(Qt::NoFocus);
            sb->setIconSize(QSize(40, 20));
            group->addButton(sb);
            GetDivin6SB[size_t(line)][size_t(v)] = sb;
            sbGrid->addWidget(sb, row, v);
            QObject::connect(sb, &QPushButton::clicked, this, [this, line, v] { GetDivin6SB10Click(line, v); });
        }
        auto *b = new QPushButton(QString::fromUtf8(autoText[line]), this);
        b->setObjectName(QStringLiteral("GetDivin6Button%1").arg(line + 1));
        b->setFocusPolicy(Qt::NoFocus);
        GetDivin6Button[size_t(line)] = b;
        btnBox->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, this, [this, line] { GetDivin6AutoButtonClick(line); });
    }
    grid->addWidget(GetDivin6CBLayout, 0, 0);
    // Both styles share one grid cell; OpToForm shows one and hides the other.
    grid->addWidget(GetDivin6SBLayout, 0, 0);
    grid->addLayout(btnBox, 0, 1);
    GetDivin6AutoButton = new QPushButton(QStringLiteral("自動六爻全取"), this);
    GetDivin6AutoButton->setObjectName(QStringLiteral("GetDivin6AutoButton"));
    GetDivin6AutoButton->setFocusPolicy(Qt::NoFocus);
    box->addWidget(GetDivin6AutoButton);
    QObject::connect(GetDivin6AutoButton, &QPushButton::clicked, this, [this] { GetDivin6AutoButtonClick(6); });
    Shaker = std::make_unique<TDivinShaker>(this, [this] { GetDivin6AutoButtonClick(6); });
}

TDivin6Frame::~TDivin6Frame() = default;

void TDivin6Frame::setLineImages(int Line, int Picked, int Offset)
{
    for (int v = 0; v < 4; ++v) {
        // With Picked 2 and Offset 8 the four buttons get icons 0, 1, 10 and 3, so the button
        // picked before turns grey again.
        const int idx = v == Picked ? v + Offset : v;
        QPushButton *sb = GetDivin6SB[size_t(Line)][size_t(v)];
        // The validity test is needed because an unset property also converts to 0, and a new
        // button due icon 0 would stay without a picture.
        if (sb->property("ImageIndex").isValid() && sb->property("ImageIndex").toInt() == idx)
            continue;
        sb->setIcon(lineIcon(idx));
        sb->setProperty("ImageIndex", idx);
    }
}

void TDivin6Frame::OpToForm(const TDivin6Type &Divin6)
{
    // Makes GetDivin6AutoButtonClick return at once while the widgets are being filled.
    NowEdit = true;
    Shaker->Start();
    const TSysOp *op = sysOp();
    // The style is chosen anew on each load and then decides which set of widgets casts and
    // FormToOp use. Without options the buttons are used.
    FButtonStyle = !op || op->GetDivin6Type == 1;
    GetDivin6SBLayout->setVisible(FButtonStyle);
    GetDivin6CBLayout->setVisible(!FButtonStyle);
    for (int line = 0; line < 6; ++line) {
        // Clamped because the value indexes the four buttons and the icons.
        const int v = std::clamp(Divin6[size_t(line)], 0, 3);
        if (FButtonStyle) {
            GetDivin6SB[size_t(line)][size_t(v)]->setChecked(true);
            setLineImages(line, v, 4);
        } else {
            GetDivin6CB[size_t(line)]->setCurrentIndex(v);
            setTextColor(GetDivin6CB[size_t(line)], cLoaded);
        }
    }
    // Must follow Start, which decides whether the sensor is active.
    ShakeRectangle->setVisible(Shaker->HaveSensorAcceleration());
    NowEdit = false;
}

void TDivin6Frame::GetDivin6SB10Click(int Line, int Value)
{
    // Only the pictures change here: a click or setChecked has already checked the button. Offset
    // 8 selects the red set.
    setLineImages(Line, Value, 8);
}

void TDivin6Frame::GetDivin6CB6ClosePopup(int Line)
{
    setTextColor(GetDivin6CB[size_t(Line)], cPicked);
}

void TDivin6Frame::GetDivin6AutoButtonClick(int Tag)
{
    if (NowEdit)
        return;
    const int from = Tag == 6 ? 0 : Tag, to = Tag == 6 ? 5 : Tag;
    for (int line = from; line <= to; ++line) {
        const int v = RandomDivinBit(Random);
        if (FButtonStyle) {
            GetDivin6SB[size_t(line)][size_t(v)]->setChecked(true);
            // setChecked does not raise clicked, so the handler is called by hand to turn the line
            // red. The list branch below does the same.
            GetDivin6SB10Click(line, v);
        } else {
            GetDivin6CB[size_t(line)]->setCurrentIndex(v);
            GetDivin6CB6ClosePopup(line);
        }
    }
}

void TDivin6Frame::FormToOp(TDivin6Type &Divin6)
{
    // Ends shake casting before the read, so a later shake cannot change the panel after its
    // values were taken.
    Shaker->Stop();
    for (int line = 0; line < 6; ++line) {
        if (FButtonStyle) {
            // With no button of the line checked, the caller's value for that line stays as it
            // was.
            for (int v = 0; v < 4; ++v)
                if (GetDivin6SB[size_t(line)][size_t(v)]->isChecked()) {
                    Divin6[size_t(line)] = v;
                    break;
                }
        } else {
            // A list without a selection has index -1, which is stored as 0.
            Divin6[size_t(line)] = std::max(0, GetDivin6CB[size_t(line)]->currentIndex());
        }
    }
}

// ---- numbers ----

TDivin3Frame::TDivin3Frame(QWidget *Parent) : QWidget(Parent), Random(DefaultDivinRandom())
{
    setObjectName(QStringLiteral("Divin3Frame"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    ShakeRectangle = makeShakeHint(this);
    box->addWidget(ShakeRectangle);
    auto *grid = new QGridLayout();
    box->addLayout(grid);
    static const char *autoText[3] = {"自動1數 >", "自動2數 >", "自動3數 >"};
    auto *tap = new TTapFilter(this);
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(autoText[i]), this);
        b->setObjectName(QStringLiteral("GetDivin3Button%1").arg(i + 1));
        b->setFocusPolicy(Qt::NoFocus);
        GetDivin3Button[size_t(i)] = b;
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("GetDivin3Edit%1").arg(i + 1));
        e->setAlignment(Qt::AlignCenter);
        // Only a hint for on-screen keyboards. Other text can still be entered, so FormToOp checks
        // the conversion.
        e->setInputMethodHints(Qt::ImhDigitsOnly);
        e->installEventFilter(tap);
        GetDivin3Edit[size_t(i)] = e;
        grid->addWidget(b, i, 0);
        grid->addWidget(e, i, 1);
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { GetDivin3AutoButtonClick(i); });
        // textEdited follows typing but not setText, so the cast handler sets the colour itself.
        QObject::connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (!NowEdit)
                setTextColor(e, cPicked);
        });
    }
    GetDivin3AutoButton = new QPushButton(QStringLiteral("自動全取"), this);
    GetDivin3AutoButton->setObjectName(QStringLiteral("GetDivin3AutoButton"));
    GetDivin3AutoButton->setFocusPolicy(Qt::NoFocus);
    box->addWidget(GetDivin3AutoButton);
    box->addStretch(1);
    QObject::connect(GetDivin3AutoButton, &QPushButton::clicked, this, [this] { GetDivin3AutoButtonClick(3); });
    Shaker = std::make_unique<TDivinShaker>(this, [this] { GetDivin3AutoButtonClick(3); });
}

TDivin3Frame::~TDivin3Frame() = default;

void TDivin3Frame::SetCount(int Count)
{
    FCount = std::clamp(Count, 1, 3);
    // Starts at 1 because the first field is shown for every count.
    for (int i = 1; i < 3; ++i) {
        GetDivin3Edit[size_t(i)]->setVisible(i < FCount);
        GetDivin3Button[size_t(i)]->setVisible(i < FCount);
    }
}

void TDivin3Frame::OpToForm(const TDivin3Type &Divin3)
{
    NowEdit = true;
    Shaker->Start();
    // Fields beyond FCount are neither loaded here nor read in FormToOp, so the caller's values
    // for them survive.
    for (int i = 0; i < FCount; ++i) {
        const int n = Divin3[size_t(i)];
        // Zero means "no number" and shows as an empty field; FormToOp turns an empty field back
        // into 0.
        GetDivin3Edit[size_t(i)]->setText(n > 0 ? QString::number(n) : QString());
        setTextColor(GetDivin3Edit[size_t(i)], cLoaded);
    }
    ShakeRectangle->setVisible(Shaker->HaveSensorAcceleration());
    NowEdit = false;
}

void TDivin3Frame::GetDivin3AutoButtonClick(int Tag)
{
    if (NowEdit)
        return;
    // Tag 3 stops at the last visible field: with a count of 2 it fills fields 0 and 1.
    const int from = Tag == 3 ? 0 : Tag, to = Tag == 3 ? FCount - 1 : Tag;
    for (int i = from; i <= to; ++i) {
        // The + 1 turns a draw of 0 into 1, since 0 would read as an empty field.
        GetDivin3Edit[size_t(i)]->setText(QString::number(Random(999) + 1));
        setTextColor(GetDivin3Edit[size_t(i)], cPicked);
    }
}

void TDivin3Frame::FormToOp(TDivin3Type &Divin3)
{
    Shaker->Stop();
    for (int i = 0; i < FCount; ++i) {
        bool ok = false;
        // " 12 " gives 12; empty text, letters or a number too large for int give 0.
        const int n = GetDivin3Edit[size_t(i)]->text().trimmed().toInt(&ok);
        Divin3[size_t(i)] = ok ? n : 0;
    }
}

// ---- Chinese text ----

TDivinTextFrame::TDivinTextFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("DivinTextFrame"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    GetDivinTextEdit = new QLineEdit(this);
    GetDivinTextEdit->setObjectName(QStringLiteral("GetDivinTextEdit"));
    GetDivinTextEdit->setAlignment(Qt::AlignCenter);
    GetDivinTextEdit->setPlaceholderText(QStringLiteral("請輸入中文字"));
    GetDivinTextEdit->installEventFilter(new TTapFilter(this));
    box->addWidget(GetDivinTextEdit);
}

void TDivinTextFrame::OpToForm(const QString &Text) { GetDivinTextEdit->setText(Text); }

void TDivinTextFrame::FormToOp(QString &Text, std::array<int, 20> *Strokes)
{
    // Both outputs are cleared before the early return, so nothing from an earlier call remains
    // when there is no text or no word base.
    Text.clear();
    if (Strokes)
        Strokes->fill(0);
    int n = 0;
    // The cut counts UTF-16 units while the loop goes by whole characters, so one outside the
    // basic plane uses up two of the 20.
    const QString s = GetDivinTextEdit->text().left(20);
    if (s.isEmpty() || !DidIriz1 || !DidIriz1->VadDB)
        return;
    const TSysOp *op = sysOp();
    for (const uint u : s.toUcs4()) {
        TVadWord w;
        // A character the word base does not load is dropped from the result, as is one without a
        // stroke count below.
        if (!DidIriz1->VadDB->LoadVadWord(u, w, op ? op->UseWordStroke : 0, op ? op->UseWordTS : 1,
                                          op ? op->UseWordFive : 0, op ? op->UseWordFiveSound : 0, 0))
            continue;
        if (w.Stroke <= 0)
            continue;
        Text += QString::fromUcs4(reinterpret_cast<const char32_t *>(&u), 1);
        // n counts kept characters, so counts and text stay in step. If the second of three is
        // dropped, the third has its strokes in slot 1.
        if (Strokes && n < 20)
            (*Strokes)[size_t(n)] = w.Stroke;
        ++n;
    }
}

// ---- trigram pair and the grid ----

QString DivinPairName(int DivinUp, int DivinDown)
{
    // Also covers the -1 of a list without a selection, which gives an empty name.
    if (DivinUp < 0 || DivinUp > 7 || DivinDown < 0 || DivinDown > 7)
        return QString();
    // Divin8Chg1 turns list indices into the table's own numbers, with the lower trigram as the
    // row. If they come out as lower 3 and upper 5, the entry read is 3 * 8 + 5 = 29.
    return Divin64Str[Divin8x8[size_t(Divin8Chg1[size_t(DivinDown)] * 8 + Divin8Chg1[size_t(DivinUp)])]];
}

TDivinGridFrame::TDivinGridFrame() : TVadToolFrame(TFrameShowType::RatioMax1, 320, 455)
{
    setObjectName(QStringLiteral("DivinGridFrame"));
    VadDivinGrid1 = new TVadDivinGrid(ClientLayout);
    VadDivinGrid1->setObjectName(QStringLiteral("VadDivinGrid1"));
    VadDivinGrid1->SetBackgroundColor(0xFFFFFFE0);
    ClientBox->addWidget(VadDivinGrid1, 1);
    MpInvertEffect = new TInvertEffect(VadDivinGrid1);
    // Off until ShowFrame has looked at the colour mode.
    MpInvertEffect->setEnabled(false);
    VadDivinGrid1->setGraphicsEffect(MpInvertEffect);
}

void TDivinGridFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ShowCommon(Caption, DoClose1);
    // The night colours invert the chart; the grid follows them.
    const TSysOp *op = sysOp();
    // Set on each showing, so a change of colour mode takes effect the next time the dialog opens.
    MpInvertEffect->setEnabled(op && op->NowMpColorMode() == 1);
    VadDivinGrid1->SetDivin(DivinUp, DivinDown, -1);
    VadDivinGrid1->update();
}

void TDivinGridFrame::OkButtonAction()
{
    // The clamp keeps a negative or too large index inside the 64 cells, as it goes on to index
    // Divin8Chg.
    const int i = std::clamp(VadDivinGrid1->DivinIndex, 0, 63);
    // Splits the cell number into column and row and turns each into a list index: cell 29 is
    // column 5 (upper) and row 3 (lower).
    DivinUp = Divin8Chg[size_t(i % 8)];
    DivinDown = Divin8Chg[size_t(i / 8)];
    // Comes last, so both trigrams are set before the dialog is confirmed.
    OkButtonClick();
}

void TDivinGridFrame::FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)
{
    // Alt is swallowed here and does not reach the base class.
    if (Key == vkAlt) {
        Key = 0;
        return;
    }
    if (Key == vkEscape || Key == vkBack) {
        // Focus leaves the grid before the keyboard is measured.
        if (CancelButton)
            CancelButton->setFocus();
        QRect r;
        ObtainKeyboardRect(r);
        // The key is used up in either case, but the dialog is cancelled only when no keyboard is
        // on screen.
        Key = 0;
        if (r.isEmpty())
            CancelButtonClick();
        return;
    }
    TVadToolFrame::FrameKeyUp(Key, KeyChar, Shift);
}

TDivinsFrame::TDivinsFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("DivinsFrame"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *rect = new QWidget(this);
    rect->setObjectName(QStringLiteral("DivinRectangle"));
    rect->setStyleSheet(QStringLiteral("#DivinRectangle { border: 1px solid silver; border-radius: 6px; }"));
    outer->addWidget(rect);
    auto *box = new QVBoxLayout(rect);
    auto *top = new QHBoxLayout();
    DivinLabel = new QLabel(rect);
    DivinLabel->setObjectName(QStringLiteral("DivinLabel"));
    DivinTableButton = new QPushButton(QStringLiteral("卦表"), rect);
    DivinTableButton->setObjectName(QStringLiteral("DivinTableButton"));
    DivinTableButton->setFocusPolicy(Qt::NoFocus);
    top->addWidget(DivinLabel, 1);
    top->addWidget(DivinTableButton);
    box->addLayout(top);
    QStringList items;
    // The position in the list is the trigram number that OpToForm and FormToOp exchange, so the
    // order must stay that of Divin8Str.
    for (int i = 0; i < 8; ++i)
        items << Divin8SymbolStr[i] + QLatin1Char(' ') + Divin8Str[i];
    auto *lists = new QHBoxLayout();
    DivinUpCB = new QComboBox(rect);
    DivinUpCB->setObjectName(QStringLiteral("DivinUpCB"));
    DivinDownCB = new QComboBox(rect);
    DivinDownCB->setObjectName(QStringLiteral("DivinDownCB"));
    for (QComboBox *cb : {DivinUpCB, DivinDownCB}) {
        cb->addItems(items);
        cb->setFocusPolicy(Qt::NoFocus);
        lists->addWidget(cb);
        // Runs on a choice by the user only; code that calls setCurrentIndex has to update the
        // label and colours itself.
        QObject::connect(cb, qOverload<int>(&QComboBox::activated), this, [this, cb](int) {
            ShowLabel();
            setTextColor(cb, cPicked);
        });
    }
    box->addLayout(lists);
    QObject::connect(DivinTableButton, &QPushButton::clicked, this, [this] { DivinTableButtonClick(); });
}

// The dialog is created without a parent, so it has to be deleted here. Deleting null is harmless
// if it was never opened.
TDivinsFrame::~TDivinsFrame() { delete DivinGridFrame; }

void TDivinsFrame::SetName(const QString &Name)
{
    FName = Name;
    ShowLabel();
}

void TDivinsFrame::ShowLabel()
{
    // Reads the lists directly, so it must be called after they have changed.
    DivinLabel->setText(FName + QStringLiteral(" : ") + DivinPairName(DivinUpCB->currentIndex(), DivinDownCB->currentIndex()));
}

void TDivinsFrame::OpToForm(int DivinUp, int DivinDown)
{
    NowEdit = true;
    DivinUpCB->setCurrentIndex(std::clamp(DivinUp, 0, 7));
    DivinDownCB->setCurrentIndex(std::clamp(DivinDown, 0, 7));
    setTextColor(DivinUpCB, cLoaded);
    setTextColor(DivinDownCB, cLoaded);
    ShowLabel();
    NowEdit = false;
}

void TDivinsFrame::FormToOp(int &DivinUp, int &DivinDown)
{
    DivinUp = DivinUpCB->currentIndex();
    DivinDown = DivinDownCB->currentIndex();
}

void TDivinsFrame::DivinTableButtonClick()
{
    // Created on the first use and reused later, so the current trigrams are handed over before
    // each showing.
    if (!DivinGridFrame)
        DivinGridFrame = new TDivinGridFrame();
    DivinGridFrame->DivinUp = DivinUpCB->currentIndex();
    DivinGridFrame->DivinDown = DivinDownCB->currentIndex();
    DivinGridFrame->ShowFrame(FName, [this](TVadFrame *) {
        // Any other result leaves the lists, label and colours as they were.
        if (DivinGridFrame->ModalResult == mrOk) {
            NowEdit = true;
            DivinUpCB->setCurrentIndex(DivinGridFrame->DivinUp);
            DivinDownCB->setCurrentIndex(DivinGridFrame->DivinDown);
            NowEdit = false;
            ShowLabel();
            // Both lists turn red, even if only one trigram differs, because the pair was picked
            // as a whole.
            setTextColor(DivinUpCB, cPicked);
            setTextColor(DivinDownCB, cPicked);
        }
        DivinGridFrame->DetachLater();
    });
}
