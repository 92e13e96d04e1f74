/*
 * Keeps one page in step with the almanac engine's date. The step buttons and the hour list change
 * that date, the two view buttons change the book type, and ShowSelday then recomputes the engine
 * and puts fresh HTML into the browser. The date strip holds a raw pointer to the same date, so it
 * has to be bound again before it is drawn. NowEdit separates list changes made in code from the
 * user's own.
 */
#include "almanac/screens/SeldayFrame.h"

#include "almanac/screens/ScreenEffects.h"
#include "calendar/Date.h"
#include "charts/calendar/CalendarFG.h"
#include "charts/calendar/DateLayout.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "engines/selday/FateSelday.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/UiSettings.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtCore/QTimer>

namespace {

QPushButton *ToolButton(QWidget *Parent, const char *Name, const QString &Text, int Width = 48)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setFixedSize(Width, 48);
    return b;
}

} // namespace

// Selday1 may be null; the strip then starts on the root object's engine, or with no date when
// there is none. Signals are connected last, and the first page is computed only by ShowFrame or
// ShowSelday.
TSeldayFrame::TSeldayFrame(TVadSelday *Selday1)
    : TVadToolFrame(TFrameShowType::Margin, 480, 640), Selday_(Selday1)
{
    setObjectName(QStringLiteral("SeldayFrame"));
    OkButton->hide();
    SeldayButton = ToolButton(TopToolBar, "SeldayButton", QStringLiteral("日課"));
    SelHourButton = ToolButton(TopToolBar, "SelHourButton", QStringLiteral("時局"));
    SeldayButton->setCheckable(true);
    SelHourButton->setCheckable(true);
    // A button group is exclusive by default, so checking one view button unchecks the other.
    auto *group = new QButtonGroup(this);
    group->addButton(SeldayButton);
    group->addButton(SelHourButton);
    SeldayButton->setChecked(true);
    TodayButton = ToolButton(TopToolBar, "TodayButton", QStringLiteral("今日"));
    DecDayButton = ToolButton(TopToolBar, "DecDayButton", QStringLiteral("➖日"));
    IncDayButton = ToolButton(TopToolBar, "IncDayButton", QStringLiteral("➕日"));
    HourButton = ToolButton(TopToolBar, "HourButton", QStringLiteral("時"));
    HourCB = new QComboBox(TopToolBar);
    HourCB->setObjectName(QStringLiteral("HourCB"));
    // The list stays hidden and outside the tool bar's layout; HourButtonClick places it and opens
    // just its popup.
    HourCB->hide();
    for (QWidget *w : {static_cast<QWidget *>(SeldayButton), static_cast<QWidget *>(SelHourButton)})
        TopToolBarLayout->addWidget(w);
    for (QWidget *w : {DecDayButton, IncDayButton, HourButton, TodayButton})
        TopToolBarLayout->addWidget(w);
    HtPanel1 = new QTextBrowser(ClientLayout);
    HtPanel1->setObjectName(QStringLiteral("HtPanel1"));
    // Without this the browser would follow a tapped link itself and replace the page that
    // ShowSelday put in.
    HtPanel1->setOpenLinks(false);
    HtPanel1->document()->setDefaultStyleSheet(QStringLiteral("body {padding: 10 10}"));
    ClientBox->addWidget(HtPanel1);
    InstallZoomReset(HtPanel1);

    // The strip goes above the page (first in the client box).
    if (DidIriz1 && DidIriz1->SysOp)
        GlobeUseTimeZone = DidIriz1->SysOp->LastUseTimeZone != 0;
    VadDateLayout = new TVadDateLayout(nullptr, DidIriz1);
    VadDateLayout->setObjectName(QStringLiteral("VadDateLayout"));
    TVadSelday *sel = Selday();
    VadDateLayout->SetDateParent(ClientLayout, sel ? sel->SeldayDate.get() : nullptr);
    VadDateLayout->OnClick = [this](QObject *) { VadDateLayoutClick(); };
    MpInvertEffect = new TMpInvertEffect(VadDateLayout);
    MpInvertEffect->setEnabled(DidIriz1 && DidIriz1->SysOp && DidIriz1->SysOp->NowMpColorMode() == 1);
    VadDateLayout->setGraphicsEffect(MpInvertEffect);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // Starting a running timer restarts it, so several hour changes within 100 ms end in a single
    // recomputation.
    Timer1->setSingleShot(true);

    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        ShowSelday(true);
    });
    connect(TodayButton, &QPushButton::clicked, this, [this] {
        if (TVadSelday *s = Selday()) {
            s->SeldayDate->Today();
            ShowSelday(true);
        }
    });
    connect(IncDayButton, &QPushButton::clicked, this, [this] {
        if (TVadSelday *s = Selday()) {
            s->SeldayDate->IncDay();
            ShowSelday(true);
        }
    });
    connect(DecDayButton, &QPushButton::clicked, this, [this] {
        if (TVadSelday *s = Selday()) {
            s->SeldayDate->DecDay();
            ShowSelday(true);
        }
    });
    connect(SeldayButton, &QPushButton::clicked, this, [this] {
        SeldayBookType = TSeldayBookType::Day;
        ShowSelday(true);
    });
    connect(SelHourButton, &QPushButton::clicked, this, [this] {
        SeldayBookType = TSeldayBookType::Hour;
        ShowSelday(true);
    });
    connect(HourButton, &QPushButton::clicked, this, [this] { HourButtonClick(); });
    connect(HourCB, &QComboBox::currentIndexChanged, this, [this] { HourCBChange(); });
    if (VadLang)
        VadLang->Translate(this);
}

TSeldayFrame::~TSeldayFrame() = default;

// An engine given to this frame wins over the root object's. The lookup is repeated at each call
// and can give null, so callers check the result.
TVadSelday *TSeldayFrame::Selday() const
{
    if (Selday_)
        return Selday_;
    return DidIriz1 ? DidIriz1->VadSelday.get() : nullptr;
}

// With UsePageOp set, PageOp_ is returned whole; nothing is filled in from the settings.
TSeldayPageOp TSeldayFrame::PageOp() const
{
    if (UsePageOp)
        return PageOp_;
    TSeldayPageOp op;
    op.HtmlViewScale = UiSettings.HtmlViewScale;
    if (DidIriz1 && DidIriz1->SysOp)
        op.FontName = DidIriz1->SysOp->Font[2];
    op.ImagePath = ImagePath;
    return op;
}

// The root object's mode goes before the date's own; without either engine or root it is 0.
// Filling the list and converting its index must use the same mode, or an entry would stand for
// another hour.
int TSeldayFrame::HourMode() const
{
    if (DidIriz1)
        return DidIriz1->NowHourMode();
    const TVadSelday *s = Selday();
    return s ? s->SeldayDate->DateOp.HourMode() : 0;
}

void TSeldayFrame::InitHourCB()
{
    // Refilling an emptied list selects its first entry. Without the flag HourCBChange would write
    // that entry's hour into the engine's date.
    NowEdit = true;
    QStringList items;
    InitHourItem(items, HourMode(), true, true);
    HourCB->clear();
    HourCB->addItems(items);
    NowEdit = false;
}

// An empty caption leaves the present one. The hour list and the inverted look are set up again at
// each showing, so they follow options changed since the last one.
void TSeldayFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    AttachToHost();
    if (!Caption1.isEmpty())
        SetCaption(Caption1);
    InstallKeys(DoClose1);
    InitHourCB();
    MpInvertEffect->setEnabled(DidIriz1 && DidIriz1->SysOp && DidIriz1->SysOp->NowMpColorMode() == 1);
    FrameResize();
    AniIndicatorHide();
    ModalResult = mrNone;
    ShowSelday(true);
}

// Without an engine nothing changes, not even ShowCount. With Show1 false the strip and the engine
// are brought up to date but the browser keeps its page. TestStr is used by the day view only.
void TSeldayFrame::ShowSelday(bool Show1, const QString &TestStr)
{
    TVadSelday *s = Selday();
    if (!s)
        return;
    // The strip sets the date's clock (entered or zone time) before the
    // engine computes, so that the page and the strip show the same moment.
    BindStrip();
    VadDateLayout->ShowUpdate(false);
    s->AccSelday();
    if (!Show1)
        return;
    // The buttons follow SeldayBookType, which other code may set directly. setChecked does not
    // emit clicked, so this does not call ShowSelday again.
    SeldayButton->setChecked(SeldayBookType == TSeldayBookType::Day);
    SelHourButton->setChecked(SeldayBookType == TSeldayBookType::Hour);
    const TSeldayPageOp op = PageOp();
    PageHtml = SeldayBookType == TSeldayBookType::Day ? SeldayDayHtml(*s, op, TestStr) : SeldayHourHtml(*s, op);
    HtPanel1->setHtml(PageHtml);
    ++ShowCount;
}

void TSeldayFrame::HourButtonClick()
{
    TVadSelday *s = Selday();
    if (!s)
        return;
    // Preselecting the date's hour is not a user's choice, so HourCBChange must ignore it.
    NowEdit = true;
    HourCB->setCurrentIndex(HourToIndex(s->SeldayDate->Hour(), HourMode()));
    NowEdit = false;
    // Button and list are both created as children of the tool bar, so the button's geometry
    // serves directly as the list's position.
    HourCB->move(HourButton->geometry().bottomLeft());
    HourCB->showPopup();
}

// The hour goes into the date at once, while the page follows when Timer1 fires. An index of -1,
// as in an empty list, is ignored.
void TSeldayFrame::HourCBChange()
{
    TVadSelday *s = Selday();
    if (NowEdit || !s || HourCB->currentIndex() < 0)
        return;
    s->SeldayDate->SetHour(IndexToHour(HourCB->currentIndex(), HourMode()));
    Timer1->start();
}

void TSeldayFrame::FrameResize()
{
    TVadToolFrame::FrameResize();
    // At 369 wide the button is hidden, at 370 it is shown.
    TodayButton->setVisible(width() >= 370);
    if (!VadDateLayout)
        return;
    // Portrait: the strip keeps its width-to-height ratio; landscape: 100 high.
    if (height() > width()) {
        VadDateLayout->SetRatio(true);
    } else {
        // A square frame also counts as landscape.
        VadDateLayout->SetRatio(false);
        VadDateLayout->setFixedHeight(100);
        VadDateLayout->resize(VadDateLayout->width(), 100);
    }
}

// Both parts of the strip get the same pointer, or null without an engine. Neither follows
// SetSelday by itself.
void TSeldayFrame::BindStrip()
{
    TVadSelday *s = Selday();
    TVadDate *d = s ? s->SeldayDate.get() : nullptr;
    VadDateLayout->VadMpDate1->VadDate_ = d;
    VadDateLayout->VadCalendarFG1->VadDate_ = d;
}

void TSeldayFrame::VadDateLayoutClick()
{
    TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    // The saved option is the starting value when there is one, otherwise the global flag. Adding
    // 1 modulo 2 turns 0 into 1 and 1 into 0, and the result is written back to both so that they
    // agree.
    const int v = ((op ? op->LastUseTimeZone : int(GlobeUseTimeZone)) + 1) % 2;
    if (op)
        op->LastUseTimeZone = v;
    GlobeUseTimeZone = v != 0;
    BindStrip();
    VadDateLayout->ShowUpdate(false);
}
