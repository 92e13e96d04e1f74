/*
 * Lets the user build a condition for each of two modes, runs it over a range of days on a worker,
 * and shows a chosen hit as a chart. The condition text grows in FindProg[FindMode];
 * FindButtonClick switches to result mode and FindGv starts the search. The worker reads only its
 * own copy of the engine and posts hits, progress and the end to the main thread, where addHit
 * fills both the list and the text for copying. Clicking a hit writes its moment into the shared
 * engine, recalculates, and only then draws the embedded page. In result mode a change of range
 * searches again.
 */
#include "screens/GvFindFrame.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "screens/GvFind.h"
#include "screens/MpFateFrame.h"
#include "screens/ProgGvFrame.h"
#include "ui/DialogHooks.h"
#include "ui/MemoFrame.h"
#include "ui/ProgressFrame.h"
#include "ui/Toast.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtCore/QCoreApplication>
#include <cmath>

namespace {

// Item data role that carries a hit's moment as text: addHit writes it and DateListViewItemClick
// reads it back.
constexpr int TagRole = Qt::UserRole + 1;

} // namespace

TGvFindFrame::TGvFindFrame() : TDateFindFrame(782, 960)
{
    setObjectName(QStringLiteral("GvFindFrame"));
    SetCaption(QStringLiteral("紫微搜尋"));
    FindStopButton = AddFindButtons("FindStopButton");
    FindStopButton->setProperty("tint", QStringLiteral("red"));

    // The search controls in their pane; the hit's chart page beside it.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    ClientBox->addLayout(body, 1);
    auto *pane = new QWidget(ClientLayout);
    pane->setMaximumWidth(DrawerWidth);
    auto *paneBox = new QVBoxLayout(pane);

    MakeRangeButtons(pane);
    DefButton = NamedButton(DateRangePanel, QStringLiteral("預設"), "DefButton");
    LayRange({DecMonthButton, IncMonthButton, StartDateButton, EndDateButton, TodayButton, DefButton});
    paneBox->addWidget(DateRangePanel);

    FindModeLayout = new QWidget(pane);
    auto *mode = new QVBoxLayout(FindModeLayout);
    FindModeRB0 = new QRadioButton(QStringLiteral("搜尋行運（目前生日的行運）"), FindModeLayout);
    FindModeRB0->setObjectName(QStringLiteral("FindModeRB0"));
    FindModeRB1 = new QRadioButton(QStringLiteral("搜尋生日（與目前生日無關）"), FindModeLayout);
    FindModeRB1->setObjectName(QStringLiteral("FindModeRB1"));
    auto *modes = new QButtonGroup(this);
    modes->addButton(FindModeRB0);
    modes->addButton(FindModeRB1);
    // Checked before the signals are connected, so no handler runs yet; it matches the initial
    // FindMode of 0.
    FindModeRB0->setChecked(true);
    AddProgAndButton = NamedButton(FindModeLayout, QStringLiteral("加入條件【.且.】可多組"), "AddProgAndButton");
    AddProgOrButton = NamedButton(FindModeLayout, QStringLiteral("加入條件【.或.】可多組"), "AddProgOrButton");
    for (QWidget *w : std::initializer_list<QWidget *>{FindModeRB0, FindModeRB1, AddProgAndButton, AddProgOrButton})
        mode->addWidget(w);
    paneBox->addWidget(FindModeLayout);
    ProgMemo = new QLabel(pane);
    ProgMemo->setObjectName(QStringLiteral("ProgMemo"));
    ProgMemo->setWordWrap(true);
    paneBox->addWidget(ProgMemo);
    FindModeLayout1 = new QWidget(pane);
    auto *edit = new QVBoxLayout(FindModeLayout1);
    ClearProgButton = NamedButton(FindModeLayout1, QStringLiteral("清除搜尋條件"), "ClearProgButton");
    EditProgButton = NamedButton(FindModeLayout1, QStringLiteral("編輯"), "EditProgButton");
    AddNotButton = NamedButton(FindModeLayout1, QStringLiteral("加入【不是(...)】否定運算"), "AddNotButton");
    AddParenButton = NamedButton(FindModeLayout1, QStringLiteral("加入【(...)】括號運算優先"), "AddParenButton");
    for (QPushButton *b : {ClearProgButton, EditProgButton, AddNotButton, AddParenButton})
        edit->addWidget(b);
    paneBox->addWidget(FindModeLayout1);
    MsgMemo = MakeDateList(pane, "MsgMemo");
    paneBox->addWidget(DateListLayout, 1);
    paneBox->addStretch(0);

    MainLayout = new QWidget(ClientLayout);
    MainLayout->setObjectName(QStringLiteral("MainLayout"));
    MainBox = new QVBoxLayout(MainLayout);
    MainBox->setContentsMargins(0, 0, 0, 0);
    MainBox->setSpacing(0);
    ToolBar1 = MakePageBar(MainLayout, QStringLiteral("紫微盤"));
    FindButton1->hide(); // docked: no drawer to open
    MainBox->addWidget(ToolBar1);
    MainBox->addStretch(1);
    body->addWidget(MainLayout, 1);
    MakeDrawer(pane, body, DrawerWidth);

    connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
    connect(TodayButton, &QPushButton::clicked, this, [this] { TodayButtonClick(true); });
    connect(IncMonthButton, &QPushButton::clicked, this, [this] { IncMonthButtonClick(true); });
    connect(DecMonthButton, &QPushButton::clicked, this, [this] { IncMonthButtonClick(false); });
    connect(DefButton, &QPushButton::clicked, this, [this] { DefButtonClick(); });
    // One connection serves both radio buttons: the group is exclusive, so RB1 toggles on every
    // switch in either direction.
    connect(FindModeRB1, &QRadioButton::toggled, this, [this] { FindModeRB0Change(); });
    connect(AddProgAndButton, &QPushButton::clicked, this, [this] { AddProgAndButtonClick(1); });
    connect(AddProgOrButton, &QPushButton::clicked, this, [this] { AddProgAndButtonClick(0); });
    connect(AddNotButton, &QPushButton::clicked, this, [this] { AddParenButtonClick(true); });
    connect(AddParenButton, &QPushButton::clicked, this, [this] { AddParenButtonClick(false); });
    connect(ClearProgButton, &QPushButton::clicked, this, [this] { ClearProgButtonClick(); });
    connect(EditProgButton, &QPushButton::clicked, this, [this] { EditProgButtonClick(); });
    connect(DateListShareSB, &QPushButton::clicked, this, [this] { DateListShare_Execute(); });
    connect(DateListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *It) { DateListViewItemClick(It); });

    SetRangeToday();
    ShowDateRange();
}

TGvFindFrame::~TGvFindFrame()
{
    // These two are created without a parent and must be deleted here. MpFateFrame_ is a child of
    // MainLayout, so Qt frees it.
    delete ProgGvFrame;
    delete MemoFrame;
}

void TGvFindFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    ShowCommon(Caption1, DoClose1);
    // Resets the range to today without the toast; the FindGv at its end goes on only in result
    // mode.
    TodayButtonClick(false);
}

void TGvFindFrame::Close()
{
    // A running search stops and is waited for; its remaining hits are dropped.
    AbandonSearch();
    // Undoes what DateListViewItemClick did to the page area, so the next opening starts with the
    // bar and not with the last chart.
    if (MpFateFrame_)
        MpFateFrame_->hide();
    ToolBar1->show();
    ShowMasterButton();
    OpenDrawerAtOnce();
    TVadToolFrame::Close();
}

void TGvFindFrame::DrawFoundPage()
{
    DrawAsEntered([this] { MpFateFrame_->Show_(); });
}

void TGvFindFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    BackKey(Key);
}

void TGvFindFrame::ShowDateRange()
{
    StartDateButton->setText(Translate(QStringLiteral("StartDate")) + u'\n' + RangeDateText(*StartDate));
    EndDateButton->setText(Translate(QStringLiteral("EndDate")) + u'\n' + RangeDateText(*EndDate));
}

void TGvFindFrame::TodayButtonClick(bool ByUser)
{
    SetRangeToday();
    if (ByUser)
        VadToast(Translate(QStringLiteral("TodayOk")), 0xFF006400);
    FindGv();
}

void TGvFindFrame::IncMonthButtonClick(bool Inc)
{
    StepMonth(Inc);
    FindGv();
}

void TGvFindFrame::DefButtonClick()
{
    if (PlatformConfirm(this, Translate(QStringLiteral("DefDlg"))))
        TodayButtonClick(true);
}

// Each mode keeps its own condition in FindProg, so switching back and forth loses neither;
// SetProg then shows the one that belongs to the new mode. An existing chart page is told the mode
// too, as FindMode plus one.
void TGvFindFrame::FindModeRB0Change()
{
    FindMode = FindModeRB1->isChecked() ? 1 : 0;
    if (MpFateFrame_)
        MpFateFrame_->GvFindType = FindMode == 1 ? 2 : 1;
    SetProg();
}

void TGvFindFrame::SetProg()
{
    const QString &p = FindProg[FindMode];
    ProgMemo->setText(p.isEmpty() ? QString() : Translate(QStringLiteral("Criteria")) + QStringLiteral(":") + p);
}

// Switches the pane between its two faces: the criteria controls when off, the hit list and stop
// button when on. FindGv relies on FResultMode set here, so this must run before a search is
// started.
void TGvFindFrame::SetFindType(bool On)
{
    FResultMode = On;
    FindStopButton->setVisible(On);
    DateListLayout->setVisible(On);
    DefButton->setVisible(!FindButton->isHidden());
    FindModeLayout->setVisible(!On);
    FindModeLayout1->setVisible(!On);
    FindButton->setVisible(!On);
    ProgMemo->setVisible(!On);
}

void TGvFindFrame::FindButtonClick()
{
    // An empty condition never reaches the worker from here; the user gets a toast and stays on
    // the criteria controls.
    if (FindProg[FindMode].isEmpty()) {
        VadToast(Translate(QStringLiteral("AddProg")), 0xFF8B0000);
        return;
    }
    // ProgMemo is hidden in result mode, so its text is copied to the label above the hits.
    MsgMemo->setText(ProgMemo->text());
    SetFindType(true);
    FindGv();
}

void TGvFindFrame::FindGv()
{
    // Runs ahead of the guards, so the two dates are put through it even when no search follows.
    OrderRange();
    // While a search is running, further range changes do not start a second one; the worker's
    // callbacks and the progress bar belong to a single run.
    if (!FResultMode || Searching() || !DidIriz1)
        return;
    const TSysOp &sys = *DidIriz1->SysOp;
    // The copy is taken here, on the main thread; the worker reads only it.
    auto find = std::make_shared<TGvFind>(*DidIriz1->VadFate, sys.UseWordStroke, sys.UseWordTS, sys.UseWordFive,
                                          sys.UseWordFiveSound);
    DateFindStrB.clear();
    // Whole days only: floor drops the time of day from both ends.
    const double first = std::floor(StartDate->InputDateTime()), last = std::floor(EndDate->InputDateTime());
    // The bar counts double hours, twelve to a day. From day 100 to day 130 it gets 360 steps, and
    // a progress report at 101.5 sets it to 18. A range within one day would give 0, so at least 1
    // is passed.
    BeginSearch(0, std::max(1, int(last - first) * 12));
    QObject *ctx = SearchContext();
    // Mode and condition are copied too, so the worker never reads members that the main thread
    // may change.
    const int mode = FindMode;
    const QString prog = FindProg[FindMode];
    // The lambda holds the shared pointer, which keeps the engine copy alive until the worker
    // ends. It also uses ProgressStop in this frame, so the frame must outlive the worker; Close
    // stops the search before anything else.
    StartWorker([this, ctx, find, mode, prog, first, last] {
        find->Run(
            mode, prog, first, last, &ProgressStop,
            [this, ctx](const TGvFindHit &H) {
                // The hit is captured by value because the reference need not outlast the
                // callback. Widgets may be touched only on the main thread, hence the queued call.
                QMetaObject::invokeMethod(ctx, [this, H] { addHit(H); }, Qt::QueuedConnection);
            },
            [this, ctx, first](double T) {
                QMetaObject::invokeMethod(ctx, [this, T, first] {
                    if (ProgressFrame)
                        ProgressFrame->ProgressBar->setValue(int(std::lround((T - first) * 12)));
                }, Qt::QueuedConnection);
            });
        // Posted last from the same thread to the same object, so Qt delivers it after the hits
        // and progress reports queued before it.
        QMetaObject::invokeMethod(ctx, [this] { EndSearch(); }, Qt::QueuedConnection);
    });
}

QString TGvFindFrame::HitLine1(const TGvFindHit &H)
{
    // Without an engine the date part stays empty and the line is just the dot and the weekday.
    const TSysOp *sys = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    const QString d = sys ? sys->ShowDateYMD1(H.DateTime, false, sys->TaiwanYear) : QString();
    return d + QStringLiteral(".") + WeekStr[H.Week];
}

QString TGvFindFrame::HitLine2(const TGvFindHit &H)
{
    // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the order
    // of the text.
    return QStringLiteral("%1%2%3%4%5%6%7(%8)")
        .arg(DateType1Str[0])
        .arg(H.Year_)
        .arg(VadDateSeparator)
        .arg(EMonthStr[H.EMonth ? 1 : 0])
        .arg(H.Month_)
        .arg(VadDateSeparator)
        .arg(H.Day_)
        .arg(BranStr[H.HourDG]);
}

void TGvFindFrame::addHit(const TGvFindHit &H)
{
    const QString a = HitLine1(H), b = HitLine2(H);
    auto *it = new QListWidgetItem(a + u'\n' + b, DateListView);
    // Seventeen significant digits let the double come back from text exactly, so the chart is
    // drawn for the very moment that was found.
    it->setData(TagRole, QString::number(H.DateTime, 'g', 17));
    DateFindStrB += a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n");
}

void TGvFindFrame::AddProgAndButtonClick(int AddProgType1)
{
    // Kept in a member because the callback needs it later, when the dialog closes: 1 joins with
    // the "and" operator, 0 with the "or" one.
    AddProgType = AddProgType1;
    if (!ProgGvFrame)
        ProgGvFrame = new TProgGvFrame;
    ProgGvFrame->ShowFrame(QString(), FindMode, [this](TVadFrame *) {
        ProgGvFrame->DetachLater();
        if (ProgGvFrame->ModalResult != mrOk || ProgGvFrame->ProgStr.isEmpty())
            return;
        QString &p = FindProg[FindMode];
        // The operator goes in only between parts. Starting empty, A gives "(A)"; adding B gives
        // "(A)", the operator, then "(B)". The parentheses keep operators inside one part from
        // mixing with those of the next.
        if (!p.isEmpty())
            p += ProgOperStr[AddProgType];
        p += QStringLiteral("(") + ProgGvFrame->ProgStr + QStringLiteral(")");
        SetProg();
    });
}

void TGvFindFrame::AddParenButtonClick(bool Not)
{
    QString &p = FindProg[FindMode];
    if (p.isEmpty())
        return;
    // Wraps the whole condition built so far, not the last part: "(A)" becomes "不是((A))" or
    // "((A))". Parts added afterwards stay outside the wrapping.
    p = (Not ? QStringLiteral("不是(") : QStringLiteral("(")) + p + QStringLiteral(")");
    SetProg();
}

void TGvFindFrame::ClearProgButtonClick()
{
    if (!PlatformConfirm(this, Translate(QStringLiteral("ClearProg"))))
        return;
    FindProg[FindMode].clear();
    SetProg();
}

void TGvFindFrame::EditProgButtonClick()
{
    if (!MemoFrame)
        MemoFrame = new TMemoFrame;
    MemoFrame->ShowFrame(Translate(QStringLiteral("Criteria")), [this](TVadFrame *) {
        MemoFrame->DetachLater();
        if (MemoFrame->ModalResult != mrOk)
            return;
        // The text replaces the condition as typed. Emptying it has the same effect as clearing,
        // and FindButtonClick then refuses to search.
        FindProg[FindMode] = MemoFrame->TextMemo->toPlainText();
        SetProg();
    }, false, FindProg[FindMode]);
}

void TGvFindFrame::DateListShare_Execute()
{
    CopyDateList(DateFindStrB, 0xFF0000FF);
}

void TGvFindFrame::DateListViewItemClick(QListWidgetItem *Item)
{
    // Clicks are ignored until the search has ended.
    if (!Item || !DidIriz1 || Searching())
        return;
    QCoreApplication::processEvents();
    // The page is built on the first hit and reused for later ones.
    if (!MpFateFrame_) {
        MpFateFrame_ = new TMpFateFrame;
        MpFateFrame_->setParent(MainLayout);
        MpFateFrame_->BackRectangle->Dim = false; // a page of the search, not a dialog over it
        MainBox->insertWidget(MainBox->indexOf(ToolBar1) + 1, MpFateFrame_, 1);
        // The page's back button opens the search pane instead.
        UseFoundPage(MpFateFrame_);
    }
    // The mode controls are hidden in result mode, so FindMode is still the one that produced this
    // list.
    MpFateFrame_->GvFindType = FindMode == 1 ? 2 : 1;
    DidIriz1->NowDidIriz = 3;
    const double t = Item->data(TagRole).toString().toDouble();
    TVadFate &f = *DidIriz1->VadFate;
    // A birth hit replaces the birth moment of the engine's person, while a flow hit leaves the
    // birth alone and moves only the flow date. LastMp[3] is set to 0 or 1 to match.
    if (FindMode == 1) {
        f.MyData_->FateDate->SetInputDateTime(t);
        DidIriz1->SysOp->LastMp[3] = 0;
    } else {
        f.FlowDate->SetInputDateTime(t);
        DidIriz1->SysOp->LastMp[3] = 1;
    }
    // Must follow the date change and precede the drawing, or the page would show the previous
    // moment.
    DidIriz1->AccFate();
    MsgMemo->setText(MsgMemo->text());
    ToolBar1->hide();
    MpFateFrame_->show();
    ShowMasterButton();
    HideDrawer();
    DrawFoundPage();
}
