/*
 * Shows a translucent layer with a callout of eleven mutually exclusive buttons. A click writes
 * the button's tag into VadFate_->BgTG and then calls OnUpdate, while SetBgTGSB goes the other way
 * and presses the button that fits the engine's value. VadFate_ and OnUpdate are set from outside
 * and may both be empty, so each is checked before use. The slider touches only the callout's
 * opacity effect, not the engine.
 */
#include "screens/BgTGFrame.h"

#include "engines/fate/FateFate.h"
#include "ui/MenuFrame.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

namespace {
// Button texts and tags in the order of the two rows.
constexpr const char16_t *StemText[10] = {u"甲", u"乙", u"丙", u"丁", u"戊", u"己", u"庚", u"辛", u"壬", u"癸"};
// The tag is the stem number, not the position: the tenth button, 癸, has tag 0. BgTGSB is filled
// by tag, so BgTGSB[0] is the last button of the second row.
constexpr int StemTag[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
} // namespace

TBgTGFrame::TBgTGFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("BgTGFrame"));
    resize(362, 340);
    BgTGCalloutRectangle = new TCalloutRectangle(this);
    BgTGCalloutRectangle->setObjectName(QStringLiteral("BgTGCalloutRectangle"));
    BgTGCalloutRectangle->Fill = 0x99000000; // black at 0.6 on the natal page
    BgTGCalloutRectangle->resize(362, 160);
    FOpacity = new QGraphicsOpacityEffect(BgTGCalloutRectangle);
    FOpacity->setOpacity(1);
    // The callout takes ownership of the effect, so FOpacity is only a borrowed pointer. The
    // effect also fades the callout's children, the slider included.
    BgTGCalloutRectangle->setGraphicsEffect(FOpacity);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    const int top = 24;
    for (int i = 0; i < 10; ++i) {
        auto *b = new QToolButton(BgTGCalloutRectangle);
        b->setText(QString::fromUtf16(StemText[i]));
        b->setCheckable(true);
        b->setProperty("tag", StemTag[i]);
        b->setObjectName(QStringLiteral("BgTGSB%1").arg(StemTag[i]));
        b->setProperty("tint", QStringLiteral("red"));
        b->setStyleSheet(QStringLiteral("font-size: 18px;"));
        // Five buttons to a row: i = 7 is column 2 of row 1, at x = 185, y = 69.
        b->setGeometry(85 + (i % 5) * 50, top + (i / 5) * 45, 50, 44);
        group->addButton(b);
        BgTGSB[StemTag[i]] = b;
        // clicked, not toggled: setChecked in SetBgTGSB does not emit it, so showing the engine's
        // value never writes back.
        QObject::connect(b, &QToolButton::clicked, this, [this, b] { BgTGSB0Click(b); });
    }
    ResetSB = new QToolButton(BgTGCalloutRectangle);
    ResetSB->setObjectName(QStringLiteral("ResetSB"));
    ResetSB->setText(QStringLiteral("恢復"));
    ResetSB->setCheckable(true);
    ResetSB->setChecked(true);
    ResetSB->setProperty("tag", -1);
    ResetSB->setProperty("tint", QStringLiteral("green"));
    ResetSB->setGeometry(35, top, 50, 89);
    group->addButton(ResetSB);
    QObject::connect(ResetSB, &QToolButton::clicked, this, [this] { BgTGSB0Click(ResetSB); });
    BgTGLabel = new QLabel(QStringLiteral("太極點"), BgTGCalloutRectangle);
    BgTGLabel->setObjectName(QStringLiteral("BgTGLabel"));
    BgTGLabel->setAlignment(Qt::AlignCenter);
    BgTGLabel->setStyleSheet(QStringLiteral("color: #FFFF00;"));
    BgTGLabel->setGeometry(0, top + 92, 362, 20);
    OpacityTrackBar = new QSlider(Qt::Horizontal, BgTGCalloutRectangle);
    OpacityTrackBar->setObjectName(QStringLiteral("OpacityTrackBar"));
    // The lower end of 20 keeps the slider itself visible at 0.2.
    OpacityTrackBar->setRange(20, 100);
    OpacityTrackBar->setValue(100);
    OpacityTrackBar->setGeometry(35, top + 114, 300, 20);
    QObject::connect(OpacityTrackBar, &QSlider::valueChanged, this, [this] { OpacityTrackBarChange(); });
}

void TBgTGFrame::SetBgTGSB()
{
    // Without an engine, or with a value outside 0..9, the array is not indexed and ResetSB is
    // pressed.
    const int tg = VadFate_ ? VadFate_->BgTG : -1;
    if (tg < 0 || tg > 9)
        ResetSB->setChecked(true);
    else
        BgTGSB[tg]->setChecked(true);
}

void TBgTGFrame::BgTGSB0Click(QToolButton *Sender)
{
    if (VadFate_)
        VadFate_->BgTG = Sender->property("tag").toInt();
    if (OnUpdate)
        OnUpdate();
}

void TBgTGFrame::OpacityTrackBarChange()
{
    // Divided as floating point; integer division would give 0 for every value below 100.
    FOpacity->setOpacity(OpacityTrackBar->value() / 100.0);
}

double TBgTGFrame::CalloutOpacity() const
{
    return FOpacity->opacity();
}

void TBgTGFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // fromRgba keeps the alpha byte, so the chart beneath shows through.
    p.fillRect(rect(), QColor::fromRgba(0x3CF6D7FA));
}

void TBgTGFrame::mousePressEvent(QMouseEvent *E)
{
    // Accepted even inside the callout, so the press does not travel on to the parent widget.
    E->accept();
    // Only a tap beside the callout closes it.
    if (!BgTGCalloutRectangle->geometry().contains(E->position().toPoint()))
        hide();
}
