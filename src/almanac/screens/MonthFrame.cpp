/*
 * Shows a month calendar with buttons for month, hour, today, moon phases and the chart marks
 * drawn on the days. The day on screen lives in the calendar's own date; picking a day copies it
 * to the date that ShowFrame was given, and the running module then decides whether to stay, open
 * the daily page or close. Steps by month, hour, year or to today change the calendar first and
 * then call ShowDate, which rebuilds the date line and repaints. NowEdit is set while the code
 * itself moves the date, so that this is not taken for a user's choice.
 */
#include "almanac/screens/MonthFrame.h"

#include "almanac/screens/ScreenEffects.h"
#include "almanac/screens/SeldayFrame.h"

#include "calendar/Date.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadMath.h"
#include "ui/MenuFrame.h"
#include "ui/Toast.h"
#include "ui/InputQueryFrame.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

// The daily page of the root object's almanac engine, made on first use.
TSeldayPageShow MonthSeldayPageShow = [](std::unique_ptr<TVadFrame> &Page, const TVadFrame::TNotify &DoClose) {
    if (!DidIriz1 || !DidIriz1->VadSelday)
        return;
    if (!Page)
        Page = std::make_unique<TSeldayFrame>(DidIriz1->VadSelday.get());
    // The page is kept by its base type; the cast holds because this function also created it.
    static_cast<TSeldayFrame *>(Page.get())->ShowFrame(QString(), DoClose);
};

namespace {
constexpr QRgb kMonthTodayColor = 0xFF006400;
constexpr int kMonthTodayMinWidth = 370;
constexpr int kMonthCaptionReserve = 70;

// The menu's entries after "OFF": per chart level (hour first) the inning and
// the doors 開, 休, 生, 景 (door index 7, 0, 1, 4); the mark kind of entry j at
// level k is 1 + 5k + j.
constexpr int kMonthMenuLevels[] = {3, 2, 1, 0};
// Worked out for the hour, k = 3: the inning is kind 16 and the doors are 17 to 20, so 生, at place
// 2 here, is 1 + 15 + 1 + 2 = 19. Changing this order changes what each number means.
constexpr int kMonthMenuDoors[] = {7, 0, 1, 4};

QPushButton *monthToolButton(QWidget *Parent, const char *Name, const QString &Text, int Width)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setFixedSize(Width, 48);
    return b;
}

// The check drawn beside the current mark kind.
QIcon monthCheckIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF, 0xD7, 0x00), 2.5));
    p.drawPolyline(QPolygonF{QPointF(2, 8), QPointF(6, 13), QPointF(14, 3)});
    return QIcon(pm);
}

TSysOp *monthSysOp()
{
    return DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
}
}

TMonthFrame::TMonthFrame() : TVadFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("MonthFrame"));
    DialogPanel->setProperty("StyleLookup", QStringLiteral("backgroundstyle"));
    auto *box = new QVBoxLayout(DialogPanel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    TopToolBar = new QWidget(DialogPanel);
    TopToolBar->setObjectName(QStringLiteral("TopToolBar"));
    TopToolBar->setFixedHeight(48);
    auto *bar = new QHBoxLayout(TopToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    CancelButton = monthToolButton(TopToolBar, "CancelButton", QStringLiteral("❮"), 48);
    CaptionLabel->setParent(TopToolBar);
    CaptionLabel->setAlignment(Qt::AlignCenter);
    CaptionLabel->setMinimumWidth(0);
    // The label's text has no say in its width, so a long date can't push the buttons out. Its
    // width is then simply the room the buttons leave, which RotateTimerTimer measures.
    CaptionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ShowCMDJButton = monthToolButton(TopToolBar, "ShowCMDJButton", QStringLiteral("奇門"), 50);
    QFont f = ShowCMDJButton->font();
    f.setPointSizeF(19);
    ShowCMDJButton->setFont(f);
    HourButton = monthToolButton(TopToolBar, "HourButton", QStringLiteral("時"), 40);
    DecHourButton = monthToolButton(TopToolBar, "DecHourButton", QStringLiteral("➖時"), 50);
    IncHourButton = monthToolButton(TopToolBar, "IncHourButton", QStringLiteral("➕時"), 50);
    TodayButton = monthToolButton(TopToolBar, "TodayButton", QStringLiteral("今日"), 50);
    MoonPhaseButton = monthToolButton(TopToolBar, "MoonPhaseButton", QStringLiteral("月相"), 50);
    DecMonthButton = monthToolButton(TopToolBar, "DecMonthButton", QStringLiteral("➖月"), 50);
    IncMonthButton = monthToolButton(TopToolBar, "IncMonthButton", QStringLiteral("➕月"), 50);
    bar->addWidget(CancelButton);
    bar->addWidget(CaptionLabel, 1);
    // The layout keeps the design's order: hour steps right after 奇門, today
    // just left of 月相.
    for (QPushButton *b : {ShowCMDJButton, HourButton, DecHourButton, IncHourButton, TodayButton, MoonPhaseButton,
                           DecMonthButton, IncMonthButton})
        bar->addWidget(b);
    // The hour steps start hidden; ShowDate brings them out when the chart marks are at hour
    // level.
    HourButton->hide();
    DecHourButton->hide();
    IncHourButton->hide();
    box->addWidget(TopToolBar);

    // A second line below the bar, used when the date line is too long for the caption.
    DateText = new QLabel(DialogPanel);
    DateText->setObjectName(QStringLiteral("DateText"));
    DateText->setFixedHeight(30);
    DateText->setAlignment(Qt::AlignCenter);
    QFont df = DateText->font();
    df.setPointSizeF(20);
    DateText->setFont(df);
    DateText->setStyleSheet(QStringLiteral("color: #000080;"));
    DateText->hide();
    box->addWidget(DateText);

    VadCalendar1 = new TVadCalendarMonth(DialogPanel);
    VadCalendar1->setObjectName(QStringLiteral("VadCalendar1"));
    VadCalendar1->OnDateSelected = [this](QObject *) { VadCalendar1DateSelected(); };
    box->addWidget(VadCalendar1, 1);
    MpInvertEffect = new TMpInvertEffect(VadCalendar1);
    MpInvertEffect->setEnabled(false);
    VadCalendar1->setGraphicsEffect(MpInvertEffect);

    HourCB = new QComboBox(this);
    HourCB->setObjectName(QStringLiteral("HourCB"));
    HourCB->hide();
    RotateTimer = new QTimer(this);
    // A caption resize starts this wait anew, so a run of resizes ends in one fitting of the date
    // line.
    RotateTimer->setInterval(100);
    QObject::connect(RotateTimer, &QTimer::timeout, this, [this] { RotateTimerTimer(); });

    CaptionLabel->installEventFilter(this);
    DateText->installEventFilter(this);
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(ShowCMDJButton, &QPushButton::clicked, this, [this] { MenuFrameShow(ShowCMDJButton); });
    QObject::connect(DecMonthButton, &QPushButton::clicked, this, [this] { DecMonthButtonClick(); });
    QObject::connect(IncMonthButton, &QPushButton::clicked, this, [this] { IncMonthButtonClick(); });
    QObject::connect(MoonPhaseButton, &QPushButton::clicked, this, [this] { MoonPhaseButtonClick(); });
    QObject::connect(TodayButton, &QPushButton::clicked, this, [this] { TodayButtonClick(); });
    // Both hour buttons share one handler, which tells them apart by the button passed in.
    QObject::connect(DecHourButton, &QPushButton::clicked, this, [this] { IncHourButtonClick(DecHourButton); });
    QObject::connect(IncHourButton, &QPushButton::clicked, this, [this] { IncHourButtonClick(IncHourButton); });

    if (VadLang)
        VadLang->Translate(this);
    // The calendar only borrows the chart engine, the moon picture and the busy flag. They stay
    // the root object's, which must outlive their use here.
    if (DidIriz1) {
        VadCalendar1->VadCMDJ_ = DidIriz1->VadCMDJ.get();
        VadCalendar1->MoonBitmap_ = &DidIriz1->MoonBitmap;
        VadCalendar1->VadCMDJBusy_ = &DidIriz1->VadCMDJBusy;
    }
    NowEdit = false;
}

TMonthFrame::~TMonthFrame()
{
    VadDate_ = nullptr;
    // The callbacks of the menu and the daily page capture this screen, and both objects are
    // destroyed after this body, so the callbacks are cut first.
    if (MenuFrame)
        MenuFrame->DoClose = nullptr;
    if (SeldayFrame)
        SeldayFrame->DoClose = nullptr;
}

bool TMonthFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // A caption resize starts the timer and goes on to the base filter. A mouse release on either
    // label opens the year prompt and is consumed here.
    if (Watched == CaptionLabel && Event->type() == QEvent::Resize) {
        RotateTimer->start();
    } else if ((Watched == CaptionLabel || Watched == DateText) && Event->type() == QEvent::MouseButtonRelease) {
        DateTextClick();
        return true;
    }
    return TVadFrame::eventFilter(Watched, Event);
}

void TMonthFrame::ShowFrame(const QString &Caption1, TVadDate *VadDate1, const TNotify &DoClose1)
{
    AttachToHost();
    SetCaption(Caption1);
    InstallKeys(DoClose1);
    FrameResize();
    const TSysOp *op = monthSysOp();
    MpInvertEffect->setEnabled(op && op->NowMpColorMode() == 1);
    ShowCMDJButton->show();
    HourButton->hide();
    VadDate_ = VadDate1;
    // Setting the calendar's date may report a selection; the flag makes VadCalendar1DateSelected
    // ignore it, as it would otherwise open the daily page or close the screen just being shown.
    NowEdit = true;
    if (op)
        VadCalendar1->SetStartOfWeek(op->StartOfWeek);
    if (VadDate1) {
        // Read once before the calendar is touched, then given to the selection, the calendar's
        // date and the caller's date, so all three start equal. With a null date the calendar
        // keeps the day it had.
        const double in = VadDate1->InputDateTime();
        VadCalendar1->SetSelectDateTime(in);
        VadCalendar1->VadDate->SetInputDateTime(in);
        VadDate1->SetInputDateTime(in);
    }
    ShowDate();
    NowEdit = false;
    InitHourCB();
    AniIndicatorHide();
}

// Tests each step from the root object down to the chart's date and leaves that date alone while
// the busy flag is set. The base Close runs in either case, after the date is back.
void TMonthFrame::Close()
{
    // The grid painted on the engine's date; put back the day the screen shows.
    if (DidIriz1 && DidIriz1->VadCMDJ && DidIriz1->VadCMDJ->MyCMDJ && DidIriz1->VadCMDJ->MyCMDJ->CMDJDate
        && !DidIriz1->VadCMDJBusy.load())
        DidIriz1->VadCMDJ->MyCMDJ->CMDJDate->SetInputDateTime(VadCalendar1->VadDate->InputDateTime());
    TVadFrame::Close();
}

void TMonthFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    CancelVariantKey(Key);
}

void TMonthFrame::FrameResize()
{
    TVadFrame::FrameResize();
    // Below 370 pixels the today button gives its room to the caption.
    TodayButton->setVisible(width() >= kMonthTodayMinWidth);
}

void TMonthFrame::ShowDate()
{
    const TVadDate &d = *VadCalendar1->VadDate;
    const TSysOp *op = monthSysOp();
    // FloorMod keeps the table index in range for negative numbers too: -1 gives 9 for the ten
    // stems and 11 for the twelve branches.
    QString s = StemStr[FloorMod(d.P4[0].TG(), 10)] + BranStr[FloorMod(d.P4[0].DG(), 12)];
    // Without settings the line has just the stem and branch, with no written date.
    if (op)
        s += op->ShowDateYMD1(d.DateTime(), true, true);
    DecHourButton->hide();
    IncHourButton->hide();
    const int t = int(VadCalendar1->ShowCMDJType());
    if (t != 0) {
        // Turns the mark kind back into its level: kinds 1 to 5 give 0 and 16 to 20 give 3. Kind
        // 12 gives (12 - 1) / 5 = 2. Kind 0 means no marks and is kept out by the test above.
        const int k = (t - 1) / 5;
        if (k < 3) {
            s += u'【' + ProgCMDJMpStr[k] + u'】';
        } else {
            // At hour level the hour's branch goes before the level's name, and the hour steps
            // appear, since only here does the hour choose the chart.
            s += u'【' + BranStr[FloorMod(d.P4[3].DG(), 12)] + ProgCMDJMpStr[3] + u'】';
            DecHourButton->show();
            IncHourButton->show();
        }
    }
    // Kept apart from the labels, because the caption is blank while the line stands below and a
    // later fitting needs the full text.
    FDateLine = s;
    // Fits the new text at once instead of waiting for the timer, and stops a wait already
    // running.
    RotateTimerTimer();
    VadCalendar1->update();
}

// Decides which label carries the date line. A caption 300 wide offers 300 - 70 = 230 pixels: a
// line of 230 stays in the caption, one of 231 moves to DateText. The width is measured in
// DateText's font for either place.
void TMonthFrame::RotateTimerTimer()
{
    const double need = QFontMetricsF(DateText->font()).horizontalAdvance(FDateLine);
    const bool below = CaptionLabel->width() - kMonthCaptionReserve < need;
    DateText->setVisible(below);
    DateText->setText(FDateLine);
    CaptionLabel->setText(below ? QString() : FDateLine);
    // The timer would otherwise fire again every 100 ms; eventFilter starts it when needed.
    RotateTimer->stop();
}

void TMonthFrame::VadCalendar1DateSelected()
{
    if (NowEdit)
        return;
    // Hands the picked day to the caller's date before anything else opens or closes, so the next
    // screen reads the new day.
    if (VadDate_)
        VadDate_->SetInputDateTime(VadCalendar1->VadDate->InputDateTime());
    ShowDate();
    // The calendar module stays on this screen, the almanac module goes on to the daily page, and
    // in other modules the screen served to pick a day and closes. Without a root object the
    // module counts as 0.
    const int module = DidIriz1 ? DidIriz1->NowDidIriz : 0;
    if (module == MonthCalendarModule)
        return;
    if (module == MonthSeldayModule) {
        SeldayFrameShow();
        return;
    }
    Close();
}

void TMonthFrame::SeldayFrameShow()
{
    // Without a page the day stays selected, as in the calendar module.
    if (!MonthSeldayPageShow)
        return;
    AniIndicatorShow();
    // Stays set until SeldayFrameClose clears it, so the calendar behind the page reports no
    // selections meanwhile.
    NowEdit = true;
    MonthSeldayPageShow(SeldayFrame, [this](TVadFrame *S) { SeldayFrameClose(S); });
    DialogPanel->hide();
}

void TMonthFrame::SeldayFrameClose(TVadFrame *Sender)
{
    NowEdit = true;
    // The daily page may have moved the day. When this screen was opened on the engine's date, as
    // the almanac menu does, that day is read back here and the calendar follows it.
    if (VadDate_) {
        const double in = VadDate_->InputDateTime();
        VadCalendar1->SetSelectDateTime(in);
        VadCalendar1->VadDate->SetInputDateTime(in);
    }
    ShowDate();
    NowEdit = false;
    DialogPanel->show();
    if (Sender)
        Sender->DetachLater();
}

void TMonthFrame::DecMonthButtonClick()
{
    AniIndicatorShow();
    VadCalendar1->DecMonth();
    // Must come after the step: ShowDate reads the calendar's date, and called earlier it would
    // write the old month.
    ShowDate();
    AniIndicatorHide();
}

void TMonthFrame::IncMonthButtonClick()
{
    AniIndicatorShow();
    VadCalendar1->IncMonth();
    ShowDate();
    AniIndicatorHide();
}

void TMonthFrame::MoonPhaseButtonClick()
{
    AniIndicatorShow();
    VadCalendar1->SetShowMoon(!VadCalendar1->ShowMoon());
    // The date line does not depend on the moon pictures, so a repaint is enough and ShowDate is
    // not needed.
    VadCalendar1->update();
    AniIndicatorHide();
}

void TMonthFrame::TodayButtonClick()
{
    AniIndicatorShow();
    VadCalendar1->Today();
    VadToast(Translate(QStringLiteral("TodayOk")), kMonthTodayColor);
    ShowDate();
    AniIndicatorHide();
}

void TMonthFrame::IncHourButtonClick(QObject *Sender)
{
    AniIndicatorShow();
    // A sender other than IncHourButton steps back an hour.
    if (Sender == IncHourButton)
        VadCalendar1->IncHour();
    else
        VadCalendar1->DecHour();
    // Set before ShowDate, whose repaint request follows, so the flag is in place when the
    // calendar is drawn for the new hour.
    VadCalendar1->ReAccCMDJ = true;
    ShowDate();
    AniIndicatorHide();
}

void TMonthFrame::DateTextClick()
{
    QString value = QString::number(VadCalendar1->VadDate->Year());
    const QString caption = Translate(QStringLiteral("InputYear"));
    const QString prompt = Translate(QStringLiteral("YearC"));
    // The year goes in and comes back through value. A cancelled prompt returns before the busy
    // indicator is shown, so there is nothing to take down.
    if (!RunInputQuery(caption + u'\n' + prompt, value)) // the caption over the field's label
        return;
    AniIndicatorShow();
    bool isNum = false;
    const int y = value.trimmed().toInt(&isNum);
    // Out-of-range years are the date's to clamp; unreadable text keeps the year.
    if (isNum)
        VadCalendar1->SetYear(y);
    ShowDate();
    AniIndicatorHide();
}

// Leaves NowEdit false at the end, whatever it was before. A caller that relies on the flag must
// finish its own guarded steps first, as ShowFrame does.
void TMonthFrame::InitHourCB()
{
    NowEdit = true;
    QStringList items;
    InitHourItem(items, DidIriz1 ? DidIriz1->NowHourMode() : 0, true, true);
    HourCB->clear();
    HourCB->addItems(items);
    NowEdit = false;
}

void TMonthFrame::MenuFrameShow(QWidget *Anchor)
{
    // The menu object is kept between openings, but its entries are rebuilt each time, so the
    // texts and the row table match.
    if (!MenuFrame) {
        MenuFrame = std::make_unique<TMenuFrame>();
        MenuFrame->ImageVisible(true);
    }
    TMenuFrame &m = *MenuFrame;
    m.MenuClear();
    m.AddMenu(Translate(QStringLiteral("OFF")));
    // MenuAll, read right after AddMenu, is taken as the row of the entry just added. CMDJMenuID
    // thus maps a mark kind to its row; MenuFrameClose searches it the other way round. The level
    // titles are not recorded and so match no kind.
    CMDJMenuID[0] = m.MenuAll;
    for (int k : kMonthMenuLevels) {
        m.AddMenu(u'-' + ProgCMDJMpStr[k]);
        m.AddMenu(CMDJMpPropStr[4]);
        CMDJMenuID[1 + 5 * k] = m.MenuAll;
        for (int j = 0; j < 4; ++j) {
            m.AddMenu(CMDJDoorStr[kMonthMenuDoors[j]] + ProgMiscStr[32]);
            CMDJMenuID[1 + 5 * k + 1 + j] = m.MenuAll;
        }
    }
    const TSysOp *op = monthSysOp();
    QRectF r;
    // The button's place is turned into the coordinates of the host's parent. Without an anchor or
    // a host the rectangle stays empty.
    if (Anchor && FrameHost_ && FrameHost_->FrameParent())
        r = QRectF(Anchor->mapTo(FrameHost_->FrameParent(), QPoint(0, 0)), QSizeF(Anchor->size()));
    const float scale = op ? op->FontScale : 1.0f;
    // The menu's width grows with the font scale: 120 at 1.0, 180 at 1.5.
    m.ShowFrame([this](TVadFrame *S) { MenuFrameClose(S); }, r, 120 * scale, op && op->FullScreen != 0,
                op ? op->StyleFile : QString());
    // Four levels of five kinds and OFF make 21, so the clamp to 0 to 20 covers them all. The
    // current kind's row then gets the check icon, if the list has that row.
    const int cur = CMDJMenuID[std::clamp(int(VadCalendar1->ShowCMDJType()), 0, 20)];
    if (QListWidgetItem *item = m.MenuListView->item(cur))
        item->setIcon(monthCheckIcon());
}

void TMonthFrame::MenuFrameClose(TVadFrame *)
{
    // A close from a menu that is no longer attached is ignored, so one choice is not applied
    // twice.
    if (!MenuFrame || !MenuFrame->IsAttached())
        return;
    const int index = MenuFrame->MenuIndex;
    MenuFrame->DetachLater();
    AniIndicatorShow();
    // Looks for the kind whose row was chosen. A negative index means nothing was picked, and a
    // level title finds no match; in both cases the current kind stays.
    for (int t = 0; t < int(CMDJMenuID.size()); ++t) {
        if (index >= 0 && CMDJMenuID[t] == index) {
            VadCalendar1->SetShowCMDJType(TShowCMDJType(t));
            break;
        }
    }
    AniIndicatorHide();
    // The level in the date line and the hour buttons depend on the mark kind, so both are brought
    // up to date here.
    ShowDate();
}
