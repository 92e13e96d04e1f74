/*
 * Lets the user pick search criteria with toggle buttons, runs the search on a worker and lists
 * the hits, each of which opens its chart. The picks live in FPicked; ReadOp turns them into the
 * search options, and Find hands these with a private engine copy to the worker, whose hits and
 * progress come back as queued calls. FResultMode separates choosing from viewing results, and
 * Find starts a search only in the latter. VadCMDJBusy is raised on the shared engine holder for
 * the length of a search and has to be lowered on each way out, closing and destruction included.
 */
#include "screens/CMDJFindFrame.h"

#include "calendar/Date.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/DialogHooks.h"
#include "ui/ProgressFrame.h"
#include "ui/Toast.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <cmath>

namespace {

// Item data written by addHit and read back by DateListViewItemClick: the moment as text and the
// chart kind.
constexpr int CMDJTagRole = Qt::UserRole + 1;
constexpr int CMDJKindRole = Qt::UserRole + 2;

// One criterion group: expander caption, button count, columns of its grid.
struct TGroupDef {
    const char16_t *Caption;
    int Count, Columns;
};
// Indexed by the group constants, so the order of the rows must follow theirs. Count also sizes
// the group's picks and buttons.
constexpr std::array<TGroupDef, TCMDJFindFrame::GroupCount> GroupDefs{{
    {u"盤式", 4, 4},
    {u"宮位", 8, 4},
    {u"時辰", 12, 6},
    {u"日干", 10, 5},
    {u"時干", 10, 5},
    {u"八門", 8, 4},
    {u"九星", 9, 5},
    {u"八神", 8, 2},
    {u"空亡 (排除)", 4, 2},
    {u"格局", CMDJLayoutCount, 2},
    {u"格局 (排除)", CMDJLayoutCount, 2},
    {u"天盤", 10, 5},
    {u"地盤", 10, 5},
}};

// V is the engine's value, not the position in the grid. Both pattern groups fall through to the
// default, so a new group without its own case would get pattern names.
QString caption(int G, int V)
{
    using F = TCMDJFindFrame;
    switch (G) {
    case F::gCMDJType: return ProgCMDJMpStr[V];
    case F::gSeat8: return Seat8Str[V];
    case F::gHourDG: return BranStr[V];
    case F::gDayTG:
    case F::gHourTG:
    case F::gTP:
    case F::gDP: return StemStr[V];
    case F::gCMDJDoor: return CMDJDoorStr[V];
    case F::gCMDJStar9: return CMDJStar9Str[V];
    case F::gCMDJGod8:
        // The two god tables differ for some values; then both names are shown with a slash,
        // otherwise just one.
        return CMDJGod8Str[V] == CMDJGod81Str[V] ? CMDJGod8Str[V] : CMDJGod8Str[V] + u'/' + CMDJGod81Str[V];
    case F::gSpaceDie: return MpCMDJMiscStr[13 + V];
    default: return CMDJLayoutStr[V];
    }
}

// Values in the order the grid shows them.
std::vector<int> displayOrder(int G, int Count)
{
    // Only the order and the choice of visible values are decided here; picks stay indexed by
    // value. Summary uses the same order, so its text reads like the grid.
    std::vector<int> o;
    using F = TCMDJFindFrame;
    if (G == F::gHourDG || G == F::gDayTG || G == F::gHourTG || G == F::gTP || G == F::gDP) {
        // The last stem or branch has the value 0, so counting starts at 1 and wraps: for ten
        // stems 1, 2 .. 9, 0.
        for (int i = 1; i <= Count; ++i)
            o.push_back(i % Count); // 子 .. 亥, 甲 .. 癸
    } else if (G == F::gNotCMDJLayout) {
        for (int i = Count - 1; i >= 0; --i)
            o.push_back(i);
    } else if (G == F::gSpaceDie) {
        o = {2, 3}; // the year and month voids exist hidden
    } else {
        for (int i = 0; i < Count; ++i)
            o.push_back(i);
    }
    return o;
}

// Copies up to the shorter length; what is left over stays as it was, which is false in a fresh
// TCMDJFindOp and so no restriction.
template <size_t N> void readGroup(std::array<bool, N> &A, const std::vector<bool> &P)
{
    for (size_t i = 0; i < N && i < P.size(); ++i)
        A[i] = P[i];
}

} // namespace

TCMDJFindFrame::TCMDJFindFrame() : TDateFindFrame(782, 960)
{
    setObjectName(QStringLiteral("CMDJFindFrame"));
    SetCaption(QStringLiteral("奇門搜尋"));
    FindStopButton = AddFindButtons("FindStopButton");
    FindStopButton->setProperty("tint", QStringLiteral("red"));

    // The range under the tool bar, out of the drawer's way.
    MakeRangeButtons(DialogPanel);
    DefButton = NamedButton(DateRangePanel, QStringLiteral("預設"), "DefButton");
    LayRange({IncMonthButton, DecMonthButton, TodayButton, StartDateButton, EndDateButton, DefButton});
    // Placed directly before ClientLayout, so the range stays visible whether the criteria are
    // shown or not.
    PanelBox->insertWidget(PanelBox->indexOf(ClientLayout), DateRangePanel);

    // The criteria in their pane; the hits and the hit's page beside it.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    ClientBox->addLayout(body, 1);
    CriteriaScroll = new QScrollArea(ClientLayout);
    CriteriaScroll->setWidgetResizable(true);
    CriteriaScroll->setMaximumWidth(DrawerWidth);
    auto *box = new QWidget;
    // The groups and their layout are built before setWidget, because a scroll area needs the
    // layout in place by then to show the widget.
    buildGroups(box);
    CriteriaScroll->setWidget(box);

    MainLayout = new QWidget(ClientLayout);
    MainLayout->setObjectName(QStringLiteral("MainLayout"));
    MainBox = new QVBoxLayout(MainLayout);
    MainBox->setContentsMargins(0, 0, 0, 0);
    MainBox->setSpacing(0);
    ToolBar1 = MakePageBar(MainLayout, QStringLiteral("奇門盤"));
    FindButton1->hide(); // docked: no drawer to open
    MainBox->addWidget(ToolBar1);
    MsgMemo = MakeDateList(MainLayout, "MsgMemo");
    MainBox->addWidget(DateListLayout, 1);
    body->addWidget(MainLayout, 1);
    MakeDrawer(CriteriaScroll, body, DrawerWidth);

    connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
    connect(TodayButton, &QPushButton::clicked, this, [this] { TodayButtonClick(true); });
    connect(IncMonthButton, &QPushButton::clicked, this, [this] { IncMonthButtonClick(true); });
    connect(DecMonthButton, &QPushButton::clicked, this, [this] { IncMonthButtonClick(false); });
    connect(DefButton, &QPushButton::clicked, this, [this] { DefButtonClick(); });
    connect(DateListShareSB, &QPushButton::clicked, this, [this] { DateListShare_Execute(); });
    connect(DateListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *It) { DateListViewItemClick(It); });

    // The dates only: no toast, no search.
    SetRangeToday();
    ShowDateRange();
}

// The worker reads ProgressStop through this frame, so a running search is stopped first. The
// queued call that normally lowers the busy flag cannot be relied on once the frame is gone, so it
// is lowered here.
TCMDJFindFrame::~TCMDJFindFrame()
{
    if (Searching()) {
        StopSearch();
        if (DidIriz1)
            DidIriz1->VadCMDJBusy = false;
    }
}

// Redraw is kept for DrawFoundPage. The page goes right below ToolBar1 and gets a stretch of its
// own, like the hit list, so the two share the height when both are visible.
void TCMDJFindFrame::EmbedPage(TVadFrame *Page, std::function<void()> Redraw)
{
    FRedrawHitPage = std::move(Redraw);
    Page->setParent(MainLayout);
    MainBox->insertWidget(MainBox->indexOf(ToolBar1) + 1, Page, 1);
    UseFoundPage(Page);
}

void TCMDJFindFrame::DrawFoundPage()
{
    if (FRedrawHitPage)
        DrawAsEntered(FRedrawHitPage);
}

void TCMDJFindFrame::buildGroups(QWidget *Box)
{
    auto *v = new QVBoxLayout(Box);
    v->setContentsMargins(2, 2, 2, 2);
    for (int g = 0; g < GroupCount; ++g) {
        const TGroupDef &def = GroupDefs[size_t(g)];
        auto *head = new QToolButton(Box);
        head->setText(QString::fromUtf16(def.Caption));
        head->setCheckable(true);
        head->setChecked(true);
        head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        head->setArrowType(Qt::DownArrow);
        Expander[size_t(g)] = head;
        auto *bodyW = new QWidget(Box);
        GroupBody[size_t(g)] = bodyW;
        auto *grid = new QGridLayout(bodyW);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(1);
        // Both arrays get their full size before the button loop, because paint reads the pick and
        // the button by index.
        FPicked[size_t(g)].assign(size_t(def.Count), false);
        Buttons[size_t(g)].assign(size_t(def.Count), nullptr);
        for (int i = 0; i < def.Count; ++i) {
            auto *b = new QPushButton(caption(g, i), bodyW);
            b->setObjectName(QStringLiteral("G%1SB%2").arg(g).arg(i));
            b->setProperty("tag", i);
            b->setFixedHeight(40);
            if (g == gCMDJType)
                b->setFixedWidth(61);
            // The filter consumes press and release, so these buttons never emit clicked; that is
            // why no click handler is connected.
            b->installEventFilter(this);
            // Each value gets a button, but only those named by displayOrder are shown and laid
            // out. The others keep the index equal to the value.
            b->setHidden(true);
            Buttons[size_t(g)][size_t(i)] = b;
            paint(g, i);
        }
        int k = 0;
        for (int i : displayOrder(g, def.Count)) {
            Buttons[size_t(g)][size_t(i)]->setHidden(false);
            // k is the position, i the value: with 4 columns, k = 7 lands in row 1, column 3.
            grid->addWidget(Buttons[size_t(g)][size_t(i)], k / def.Columns, k % def.Columns);
            ++k;
        }
        // Also runs when Reset sets the expanders from code, so arrow and body follow there too.
        // bodyW as context ends the connection with the body.
        connect(head, &QToolButton::toggled, bodyW, [head, bodyW](bool On) {
            bodyW->setVisible(On);
            head->setArrowType(On ? Qt::DownArrow : Qt::RightArrow);
        });
        v->addWidget(head);
        v->addWidget(bodyW);
        if (g == gCMDJType || g == gSeat8) {
            auto *sw = new QCheckBox(QStringLiteral("任一有"), Box);
            sw->setObjectName(g == gCMDJType ? QStringLiteral("CMDJTypeAndOrSwitch") : QStringLiteral("Seat8AndOrSwitch"));
            connect(sw, &QCheckBox::toggled, sw,
                    [sw](bool On) { sw->setText(On ? QStringLiteral("同時有") : QStringLiteral("任一有")); });
            (g == gCMDJType ? CMDJTypeAndOrSwitch : Seat8AndOrSwitch) = sw;
            v->addWidget(sw);
        }
    }
    v->addStretch(1);
}

void TCMDJFindFrame::paint(int Group, int Value)
{
    // Picked in red, the excluded patterns in brown, the rest in the buttons' own colour.
    const bool on = FPicked[size_t(Group)][size_t(Value)];
    const QString tint = on ? QStringLiteral("red") : Group == gNotCMDJLayout ? QStringLiteral("brown") : QString();
    QPushButton *b = Buttons[size_t(Group)][size_t(Value)];
    // Skips the costly restyling when the colour stays. A new button has no tint, which reads as
    // an empty string, so an unpicked one is left alone.
    if (b->property("tint").toString() == tint)
        return;
    b->setProperty("tint", tint);
    // A style sheet rule that depends on a property is not evaluated again when the property
    // changes; the button has to be unpolished and polished for the new tint to show.
    b->style()->unpolish(b);
    b->style()->polish(b);
}

bool TCMDJFindFrame::Picked(int Group, int Value) const
{
    return FPicked[size_t(Group)][size_t(Value)];
}

// The way to change a pick: writing to FPicked directly would leave the button in its old colour.
// Neither index is checked, so both must be in range.
void TCMDJFindFrame::SetPicked(int Group, int Value, bool On)
{
    FPicked[size_t(Group)][size_t(Value)] = On;
    paint(Group, Value);
}

QPushButton *TCMDJFindFrame::Button(int Group, int Value) const
{
    return Buttons[size_t(Group)][size_t(Value)];
}

// Turns a press and release on a criterion button into a toggle, unless the movement between them
// looks like scrolling.
bool TCMDJFindFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *b = qobject_cast<QPushButton *>(Watched);
    if (b && b->property("tag").isValid() &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease)) {
        auto *m = static_cast<QMouseEvent *>(Event);
        const float y = float(CriteriaScroll->verticalScrollBar()->value());
        if (Event->type() == QEvent::MouseButtonPress) {
            // The position is global because the button itself moves with the list; local
            // coordinates would hide a drag.
            DownPos = m->globalPosition();
            DownPosY = y;
            return true;
        }
        // A tap only when the list did not scroll and the finger stayed put.
        const QPointF d = m->globalPosition() - DownPos;
        // The list may have moved by 5 at most and the pointer by 8 on each axis. A list scrolled
        // from 100 to 107 makes it a drag, even if the pointer came back to its start.
        if (std::fabs(y - DownPosY) <= 5 && std::fabs(d.x()) <= 8 && std::fabs(d.y()) <= 8) {
            for (int g = 0; g < GroupCount; ++g) {
                const int i = b->property("tag").toInt();
                // Tags repeat from group to group, so the pointer tells which group the button
                // belongs to. The size test comes first: tag 9 would be outside a group of 8.
                if (i < int(Buttons[size_t(g)].size()) && Buttons[size_t(g)][size_t(i)] == b) {
                    SetPicked(g, i, !Picked(g, i));
                    break;
                }
            }
        }
        return true;
    }
    return TVadToolFrame::eventFilter(Watched, Event);
}

void TCMDJFindFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    ShowCommon(Caption1, DoClose1);
    // The defaults are set on the first show only; later shows keep the user's picks and range.
    if (FFirstShow) {
        FFirstShow = false;
        Reset();
    }
}

void TCMDJFindFrame::Reset()
{
    // Everything is cleared first, hidden values included, so that the defaults below are the only
    // picks left.
    for (int g = 0; g < GroupCount; ++g)
        for (int i = 0; i < int(FPicked[size_t(g)].size()); ++i)
            SetPicked(g, i, false);
    SetPicked(gCMDJType, 3, true);
    for (int b : {5, 6, 7, 8, 9}) // 辰 巳 午 未 申
        SetPicked(gHourDG, b, true);
    CMDJTypeAndOrSwitch->setChecked(false);
    Seat8AndOrSwitch->setChecked(false);
    for (int g = 0; g < GroupCount; ++g)
        Expander[size_t(g)]->setChecked(g != gDayTG && g != gHourTG && g != gNotCMDJLayout);
    // Besides setting the range this shows the toast and calls Find, which outside result mode
    // does no more than order the range.
    TodayButtonClick(true);
}

void TCMDJFindFrame::Close()
{
    // Read before AbandonSearch, since afterwards Searching may no longer tell that a search was
    // running. The flag is lowered only if this frame's search had raised it.
    const bool busy = Searching();
    AbandonSearch();
    if (busy && DidIriz1)
        DidIriz1->VadCMDJBusy = false;
    if (FFoundPage)
        FFoundPage->hide();
    // Undoes what opening a hit hid, the bar and the drawer, so the next show starts with both.
    ToolBar1->show();
    ShowMasterButton();
    OpenDrawerAtOnce();
    TVadToolFrame::Close();
}

void TCMDJFindFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    BackKey(Key);
}

void TCMDJFindFrame::ShowDateRange()
{
    StartDateButton->setText(QStringLiteral("起點\n") + RangeDateText(*StartDate));
    EndDateButton->setText(QStringLiteral("終點\n") + RangeDateText(*EndDate));
}

void TCMDJFindFrame::TodayButtonClick(bool ByUser)
{
    SetRangeToday();
    if (ByUser)
        VadToast(Translate(QStringLiteral("TodayOk")), 0xFF006400);
    // In result mode a new range repeats the search at once with the picks in FindOp; the month
    // buttons work the same way.
    Find();
}

void TCMDJFindFrame::IncMonthButtonClick(bool Inc)
{
    StepMonth(Inc);
    Find();
}

void TCMDJFindFrame::DefButtonClick()
{
    if (PlatformConfirm(this, Translate(QStringLiteral("DefDlg"))))
        Reset();
}

// A snapshot by value: later taps on the buttons do not change the options already read.
TCMDJFindOp TCMDJFindFrame::ReadOp() const
{
    TCMDJFindOp o;
    readGroup(o.CMDJType, FPicked[gCMDJType]);
    readGroup(o.Seat8, FPicked[gSeat8]);
    readGroup(o.HourDG, FPicked[gHourDG]);
    readGroup(o.DayTG, FPicked[gDayTG]);
    readGroup(o.HourTG, FPicked[gHourTG]);
    readGroup(o.TP, FPicked[gTP]);
    readGroup(o.DP, FPicked[gDP]);
    readGroup(o.CMDJDoor, FPicked[gCMDJDoor]);
    readGroup(o.CMDJStar9, FPicked[gCMDJStar9]);
    readGroup(o.CMDJGod8, FPicked[gCMDJGod8]);
    readGroup(o.SpaceDie, FPicked[gSpaceDie]);
    readGroup(o.CMDJLayout, FPicked[gCMDJLayout]);
    readGroup(o.NotCMDJLayout, FPicked[gNotCMDJLayout]);
    o.CMDJTypeAnd = CMDJTypeAndOrSwitch->isChecked();
    o.Seat8And = Seat8AndOrSwitch->isChecked();
    return o;
}

QString TCMDJFindFrame::Summary() const
{
    // Each picked caption is followed by a dot, in grid order: 辰 and 巳 give "辰.巳.". An empty
    // result lets the caller leave the group out.
    auto picks = [this](int G) -> QString {
        QString s;
        for (int i : displayOrder(G, int(FPicked[size_t(G)].size())))
            if (FPicked[size_t(G)][size_t(i)])
                s += caption(G, i) + u'.';
        return s;
    };
    auto head = [this](int G) -> QString { return QStringLiteral("【") + Expander[size_t(G)]->text() + QStringLiteral("】:"); };
    const QString anyAll[] = {QStringLiteral("任一有"), QStringLiteral("同時有")};
    // The chart kinds are written even without a pick; the groups after them appear only when
    // something in them is picked.
    QString s = head(gCMDJType) + picks(gCMDJType) + anyAll[CMDJTypeAndOrSwitch->isChecked() ? 1 : 0];
    if (!picks(gSeat8).isEmpty())
        s += QStringLiteral("\r\n") + head(gSeat8) + picks(gSeat8) + anyAll[Seat8AndOrSwitch->isChecked() ? 1 : 0];
    for (int g : {gHourDG, gDayTG, gHourTG, gCMDJDoor, gCMDJStar9, gCMDJGod8, gSpaceDie, gCMDJLayout,
                  gNotCMDJLayout, gTP, gDP})
        if (!picks(g).isEmpty())
            s += QStringLiteral("\r\n") + head(g) + picks(g);
    return s;
}

// The stop button and the hit list show in result mode, the find and default buttons outside it.
void TCMDJFindFrame::SetFindType(bool On)
{
    FResultMode = On;
    FindStopButton->setVisible(On);
    DateListLayout->setVisible(On);
    FindButton->setVisible(!On);
    DefButton->setVisible(!On);
}

void TCMDJFindFrame::FindButtonClick()
{
    // Kept in the member because the date buttons search again later without reading the criteria
    // anew.
    FindOp = ReadOp();
    DefButton->hide();
    bool anyKind = false;
    for (bool b : FindOp.CMDJType)
        anyKind = anyKind || b;
    // Without a chart kind no moment could match, so the search is refused here instead of running
    // through the range for nothing.
    if (!anyKind) {
        MsgMemo->clear();
        PlatformShowMessage(this, Translate(QStringLiteral("NoChk")));
        return;
    }
    MsgMemo->setText(Summary());
    // Has to come before Find, which returns at once while FResultMode is false.
    SetFindType(true);
    HideDrawer(); // the hits show beside it
    Find();
}

void TCMDJFindFrame::FindStop()
{
    // Ignored while a search is still running, so the list is not taken away under the hits that
    // are arriving.
    if (Searching())
        return;
    TDateFindFrame::FindStop();
    ShowDrawer();
}

void TCMDJFindFrame::Find()
{
    // The range is put in order even when no search follows.
    OrderRange();
    if (!FResultMode || Searching() || !DidIriz1 || !DidIriz1->VadCMDJ)
        return;
    // The copy is taken here, on the main thread; the worker reads only it.
    auto find = std::make_shared<TCMDJFind>(*DidIriz1->VadCMDJ,
                                            DidIriz1->VadFate ? DidIriz1->VadFate->MyData_ : nullptr);
    // A local copy for the worker, so FindOp can change during the search. The switches are read
    // afresh and may differ from the state when FindButton was pressed.
    TCMDJFindOp op = FindOp;
    // The switches as they stand now.
    op.CMDJTypeAnd = CMDJTypeAndOrSwitch->isChecked();
    op.Seat8And = Seat8AndOrSwitch->isChecked();
    DateFindStrB.clear();
    // The time of day is dropped, so both end days are searched in full. The progress range uses
    // the same whole days that Run reports.
    const double first = std::floor(StartDate->InputDateTime()), last = std::floor(EndDate->InputDateTime());
    BeginSearch(int(first), int(last));
    // Pages on the shared engine do not redraw from it meanwhile.
    DidIriz1->VadCMDJBusy = true;
    // Receiver of the worker's queued calls: they run in its thread, and those still pending are
    // dropped when it is destroyed.
    QObject *ctx = SearchContext();
    // The lambda holds the shared pointer, so the engine copy lives until the worker is done, even
    // though Find has long returned.
    StartWorker([this, ctx, find, op, first, last] {
        find->Run(
            op, first, last, &ProgressStop,
            [this, ctx](const TCMDJFindHit &H) {
                // The hit is captured by value, because Run's own object is gone by the time the
                // queued call runs.
                QMetaObject::invokeMethod(ctx, [this, H] { addHit(H); }, Qt::QueuedConnection);
            },
            [this, ctx](double Day) {
                QMetaObject::invokeMethod(ctx, [this, Day] {
                    // Checked at delivery, since the progress display may have gone between
                    // posting and running.
                    if (ProgressFrame)
                        ProgressFrame->ProgressBar->setValue(int(Day));
                }, Qt::QueuedConnection);
            });
        // Posted after the hits and to the same receiver, so it runs once they are all in the
        // list.
        QMetaObject::invokeMethod(ctx, [this] {
            if (DidIriz1)
                DidIriz1->VadCMDJBusy = false;
            EndSearch();
        }, Qt::QueuedConnection);
    });
}

QString TCMDJFindFrame::HitLine1(const TCMDJFindHit &H)
{
    const TSysOp *sys = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    // Without system options the date stays empty and the line begins with the dot.
    const QString d = sys ? sys->ShowDateYMD1(H.DateTime, false, sys->TaiwanYear) : QString();
    return d + QStringLiteral(".") + WeekStr[H.Week];
}

QString TCMDJFindFrame::HitLine2(const TCMDJFindHit &H)
{
    // A non-zero EMonth picks the second prefix for the month. The line ends with the kind letters
    // and the second character of the first chart caption.
    return DateType1Str[0] + QString::number(H.Year_) + VadDateSeparator + EMonthStr[H.EMonth ? 1 : 0] +
           QString::number(H.Month_) + VadDateSeparator + QString::number(H.Day_) + u'(' + H.HourText +
           QStringLiteral("):") + H.KindText + ProgCMDJMpStr[0].mid(1, 1);
}

void TCMDJFindFrame::addHit(const TCMDJFindHit &H)
{
    const QString a = HitLine1(H), b = HitLine2(H);
    // Passing the list to the constructor also appends the item, so the hits stand in the order in
    // which they arrive.
    auto *it = new QListWidgetItem(a + u'\n' + b, DateListView);
    // 17 significant digits bring a double back exactly, so a click opens the very moment that was
    // found.
    it->setData(CMDJTagRole, QString::number(H.DateTime, 'g', 17));
    it->setData(CMDJKindRole, H.Kind);
    // The share text grows along with the list; Find clears it before each new search.
    DateFindStrB += a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n");
}

void TCMDJFindFrame::DateListShare_Execute()
{
    CopyDateList(DateFindStrB, ToastNoteColor);
}

void TCMDJFindFrame::DateListViewItemClick(QListWidgetItem *Item)
{
    // Clicks during a search are ignored, because opening a hit writes to the shared engine, which
    // is marked busy then.
    if (!Item || !DidIriz1 || !DidIriz1->VadCMDJ || Searching())
        return;
    const double t = Item->data(CMDJTagRole).toString().toDouble();
    const int kind = Item->data(CMDJKindRole).toInt();
    // Moment and kind are stored before ShowHitPage is called, so the page finds both already set.
    DidIriz1->VadCMDJ->MyCMDJ->CMDJDate->SetInputDateTime(t);
    DidIriz1->SysOp->LastMp[2] = kind;
    ToolBar1->hide();
    HideDrawer();
    // The page callback is optional; without it the bar and the drawer are still hidden.
    if (ShowHitPage)
        DrawAsEntered([this, kind, t] { ShowHitPage(kind, t); });
    ShowMasterButton();
}
