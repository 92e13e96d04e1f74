/*
 * Lets the user pick activities, weekdays, participants' birth years and a house seat, then
 * searches a date range for matching days and hours and opens the almanac page of a tapped result.
 * The check lists are read into fields as they change; FindButtonClick switches to result mode,
 * and FindSelday copies the settings into an option record and runs SeldayFind on a worker.
 * SearchDone fills the result list back on the interface thread. FSearching bars a second search
 * and taps on results meanwhile, since a tap writes to the engine the worker is using. NowEdit
 * mutes change handlers while code sets the widgets.
 */
#include "almanac/screens/SeldayFindFrame.h"

#include "almanac/screens/ScreenEffects.h"
#include "almanac/screens/SeldayFrame.h"
#include "calendar/Date.h"
#include "compass/CompassFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "engines/house/FateHouse.h"
#include "engines/selday/FateSelday.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/ProgressFrame.h"
#include "ui/Toast.h"
#include "ui/InputQueryFrame.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <cmath>

namespace {

// The number kept under this role depends on the list: an activity index or -1 for a group
// heading, the sexagenary number of a year, and in the result list the moment to open or
// DayHeaderTag.
constexpr int MomentRole = Qt::UserRole;
constexpr int TestRole = Qt::UserRole + 1;
// Stored and read back as the same double, so the exact comparison in DateListItemClick holds; it
// must stay a value no found moment can have.
constexpr double DayHeaderTag = -999;
constexpr QRgb TodayToastColor = 0xFF006400; // dark green
constexpr int AccessoryWidth = 32;

// The accessory rectangle at the right end of an item's rectangle.
QRect AccessoryRect(const QRect &ItemRect)
{
    // QRect::right() is left + width - 1, hence the + 1: in an item spanning 0 to 199 the
    // accessory covers 168 to 199, 32 pixels. Painting and hit testing both use this rectangle, so
    // they cannot drift apart.
    return QRect(ItemRect.right() - AccessoryWidth + 1, ItemRect.top(), AccessoryWidth, ItemRect.height());
}

// Activity items carry an accessory ("ⓘ") at their right end.
class TSelUseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::paint(P, Option, Index);
        if (Index.data(MomentRole).toInt() < 0)
            return;
        P->save();
        P->setPen(Option.palette.color(QPalette::Link));
        P->drawText(AccessoryRect(Option.rect), Qt::AlignCenter, QStringLiteral("ⓘ"));
        P->restore();
    }
};

QString ShortDate(const TVadDate &D)
{
    return QLocale().toString(QDate(D.Year(), D.Month(), D.Day()), QLocale::ShortFormat);
}

// The help page of the multi-person tab: our own wording.
const char16_t MultiDocText[] =
    u"<h3>多人擇日</h3>"
    u"<p>依「人員」（參加者的出生年）及「坐向」（房屋的坐山）挑選日期與時辰。</p>"
    u"<p>凡與任一參加者犯五大煞「沖、殺、刑、箭刃、回頭貢殺」的日期及時辰皆會排除；"
    u"勾選坐向時，另排除坐山的三煞方（可不用）。</p>"
    u"<p>勾選「驗算過程」時，列出所有日期時辰及其逐項驗算內容，凶者標示，請自行取捨。</p>"
    u"<p><small>註：嫁娶、安葬等需另用專門規則的用事，不在本功能判斷之內。</small></p>";

// A tab's plain text in the interface's script: tab texts are no widget
// property, so the screen's translation does not reach them.
QString tabText(const char16_t *TW)
{
    const QString s = QString::fromUtf16(TW);
    return VadLang ? VadLang->ConvertC2C(s, true) : s;
}

} // namespace

TSeldayFindFrame::TSeldayFindFrame(TVadSelday *Selday1)
    : TDateFindFrame(800, 640), Selday_(Selday1)
{
    setObjectName(QStringLiteral("SeldayFindFrame"));
    CaptionLabel->setText(QStringLiteral("選吉探日"));
    SelUseButton = AddFindButtons("SelUseButton");

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    ClientBox->addLayout(body, 1);
    auto *left = new QWidget(ClientLayout);
    auto *leftBox = new QVBoxLayout(left);
    SeldayLayout = new QWidget(ClientLayout);
    SeldayLayout->setObjectName(QStringLiteral("SeldayLayout"));
    auto *pageBox = new QVBoxLayout(SeldayLayout);
    pageBox->setContentsMargins(0, 0, 0, 0);
    pageBox->setSpacing(0);
    ToolBar1 = MakePageBar(SeldayLayout, QStringLiteral("日課"));
    CaptionLabel1 = ToolBar1->findChild<QLabel *>(QStringLiteral("CaptionLabel1"));
    // Alone in the area (no page yet) the bar stays at the top.
    pageBox->addWidget(ToolBar1, 1, Qt::AlignTop);
    SeldayLayout->hide();
    body->addWidget(SeldayLayout, 1);
    MakeDrawer(left, body, DrawerWidth);

    MakeRangeButtons(left);
    LayRange({new QLabel(QStringLiteral("起點"), DateRangePanel), StartDateButton,
              new QLabel(QStringLiteral("終點"), DateRangePanel), EndDateButton, TodayButton, DecMonthButton,
              IncMonthButton});
    leftBox->addWidget(DateRangePanel);

    SeldayTabControl = new QTabWidget(left);
    SeldayTabControl->setObjectName(QStringLiteral("SeldayTabControl"));
    leftBox->addWidget(SeldayTabControl, 1);
    BuildSelUseTab();
    BuildMultiTab();

    SelMemo1 = MakeDateList(left, "SelMemo1");
    // No share sheet on the desktop: the action runs the hook a higher layer sets.
    ShowShareSheetAction1 = new QAction(this);
    ShowShareSheetAction1->setObjectName(QStringLiteral("ShowShareSheetAction1"));
    addAction(ShowShareSheetAction1);
    leftBox->addWidget(DateListLayout, 1);

    connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
    connect(TodayButton, &QPushButton::clicked, this, [this] { TodayAction(true); });
    connect(IncMonthButton, &QPushButton::clicked, this, [this] { IncMonthAction(); });
    connect(DecMonthButton, &QPushButton::clicked, this, [this] { DecMonthAction(); });
    connect(DateListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *It) { DateListItemClick(It); });
    connect(DateListShareSB, &QPushButton::clicked, this, [this] { CopyAction(); });
    connect(ShowShareSheetAction1, &QAction::triggered, this, [this] { ShareAction(); });

    TodayAction(false);
    if (VadLang)
        VadLang->Translate(this);
}

void TSeldayFindFrame::BuildSelUseTab()
{
    SelUseTab = new QWidget;
    SelUseTab->setObjectName(QStringLiteral("SelUseTab"));
    auto *box = new QVBoxLayout(SelUseTab);
    SelMemo = new QLabel(SelUseTab);
    SelMemo->setObjectName(QStringLiteral("SelMemo"));
    SelMemo->setWordWrap(true);
    box->addWidget(SelMemo);
    auto *andOr = new QHBoxLayout;
    andOr->addWidget(new QLabel(QStringLiteral("複選用事"), SelUseTab));
    AndOrRB0 = new QRadioButton(QStringLiteral("全含"), SelUseTab);
    AndOrRB0->setObjectName(QStringLiteral("AndOrRB0"));
    AndOrRB1 = new QRadioButton(QStringLiteral("任一"), SelUseTab);
    AndOrRB1->setObjectName(QStringLiteral("AndOrRB1"));
    AndOrRB0->setChecked(true);
    andOr->addWidget(AndOrRB0);
    andOr->addWidget(AndOrRB1);
    box->addLayout(andOr);
    auto *lists = new QHBoxLayout;
    auto *weekBox = new QVBoxLayout;
    weekBox->addWidget(new QLabel(QStringLiteral("星期"), SelUseTab));
    WeekListView = new QListWidget(SelUseTab);
    WeekListView->setObjectName(QStringLiteral("WeekListView"));
    weekBox->addWidget(WeekListView);
    lists->addLayout(weekBox, 1);
    auto *useBox = new QVBoxLayout;
    useBox->addWidget(new QLabel(QStringLiteral("用事"), SelUseTab));
    SelUseListView = new QListWidget(SelUseTab);
    SelUseListView->setObjectName(QStringLiteral("SelUseListView"));
    useBox->addWidget(SelUseListView, 1);
    UnSelAllButton = NamedButton(SelUseTab, QStringLiteral("全消"), "UnSelAllButton");
    useBox->addWidget(UnSelAllButton);
    lists->addLayout(useBox, 3);
    box->addLayout(lists, 1);
    SeldayTabControl->addTab(SelUseTab, tabText(u"用事"));
    // Each changed check state emits itemChanged, so code that changes many items sets NowEdit
    // first and calls ShowSelUse once at the end.
    connect(SelUseListView, &QListWidget::itemChanged, this, [this] {
        if (!NowEdit)
            ShowSelUse();
    });
    SelUseListView->setItemDelegate(new TSelUseDelegate(SelUseListView));
    // Taps on the accessory and double clicks elsewhere on an item.
    SelUseListView->viewport()->installEventFilter(this);
    connect(UnSelAllButton, &QPushButton::clicked, this, [this] {
        NowEdit = true;
        // Headings are skipped: giving them a check state would make a check box appear on them.
        for (int i = 0; i < SelUseListView->count(); ++i)
            if (SelUseListView->item(i)->flags() & Qt::ItemIsUserCheckable)
                SelUseListView->item(i)->setCheckState(Qt::Unchecked);
        NowEdit = false;
        ShowSelUse();
    });
}

void TSeldayFindFrame::BuildMultiTab()
{
    MultiTab = new QWidget;
    MultiTab->setObjectName(QStringLiteral("MultiTab"));
    auto *box = new QVBoxLayout(MultiTab);
    MultiMemo = new QLabel(MultiTab);
    MultiMemo->setObjectName(QStringLiteral("MultiMemo"));
    MultiMemo->setWordWrap(true);
    box->addWidget(MultiMemo);
    box->addWidget(new QLabel(QStringLiteral("請由下勾選參加人員："), MultiTab));
    YearListView = new QListWidget(MultiTab);
    YearListView->setObjectName(QStringLiteral("YearListView"));
    box->addWidget(YearListView, 1);
    MultiUnSelAllButton = NamedButton(MultiTab, QStringLiteral("全消"), "MultiUnSelAllButton");
    box->addWidget(MultiUnSelAllButton);
    auto *tools = new QWidget(MultiTab);
    tools->setObjectName(QStringLiteral("MultiToolPanel"));
    auto *tb = new QGridLayout(tools);
    TestChk = new QCheckBox(QStringLiteral("驗算過程"), tools);
    TestChk->setObjectName(QStringLiteral("TestChk"));
    TestChk->setToolTip(QStringLiteral("顯示全部日期及時辰"));
    AngleChk = new QCheckBox(tools);
    AngleChk->setObjectName(QStringLiteral("AngleChk"));
    AngleSB = NamedButton(tools, QStringLiteral("坐向"), "AngleSB");
    SeatCB = new QComboBox(tools);
    SeatCB->setObjectName(QStringLiteral("SeatCB"));
    // Kept out of the grid and hidden: only its popup list is used, opened under AngleSB by
    // SeatMenuAction.
    SeatCB->hide();
    NoAfternoonChk = new QCheckBox(QStringLiteral("午後不用"), tools);
    NoAfternoonChk->setObjectName(QStringLiteral("NoAfternoonChk"));
    NoSueyPohChk = new QCheckBox(QStringLiteral("歲破不用（年支沖日支）"), tools);
    NoSueyPohChk->setObjectName(QStringLiteral("NoSueyPohChk"));
    tb->addWidget(TestChk, 0, 0);
    tb->addWidget(AngleChk, 0, 1);
    tb->addWidget(AngleSB, 0, 2);
    tb->addWidget(NoAfternoonChk, 1, 0);
    tb->addWidget(NoSueyPohChk, 1, 1, 1, 2);
    box->addWidget(tools);
    SeldayTabControl->addTab(MultiTab, tabText(u"多人擇日"));

    // Not added to the tab's layout, so it can lie over the whole tab; ShowMultiDoc sets its size
    // and raises it.
    MultiDocLayout = new QWidget(MultiTab);
    MultiDocLayout->setObjectName(QStringLiteral("MultiDocLayout"));
    auto *doc = new QVBoxLayout(MultiDocLayout);
    HtPanel1 = new QTextBrowser(MultiDocLayout);
    HtPanel1->setObjectName(QStringLiteral("HtPanel1"));
    InstallZoomReset(HtPanel1);
    MultiStartButton = NamedButton(MultiDocLayout, QStringLiteral("同意並開始使用"), "MultiStartButton");
    doc->addWidget(HtPanel1, 1);
    doc->addWidget(MultiStartButton);
    MultiDocLayout->hide();

    connect(YearListView, &QListWidget::itemChanged, this, [this] {
        if (!NowEdit)
            ShowSelYear();
    });
    connect(MultiUnSelAllButton, &QPushButton::clicked, this, [this] {
        NowEdit = true;
        for (int i = 0; i < YearListView->count(); ++i)
            YearListView->item(i)->setCheckState(Qt::Unchecked);
        NowEdit = false;
        ShowSelYear();
    });
    connect(TestChk, &QCheckBox::toggled, this, [this](bool On) {
        if (!NowEdit)
            VadToast(Translate(On ? QStringLiteral("SelTest") : QStringLiteral("NoSelTest")), ToastNoteColor, this);
    });
    connect(AngleChk, &QCheckBox::toggled, this, [this](bool On) {
        if (!NowEdit)
            VadToast(Translate(On ? QStringLiteral("UseSeat") : QStringLiteral("NoUseSeat")), ToastNoteColor, this);
    });
    connect(AngleSB, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        // The position of a key is the Entry number SeatMenuAction branches on, so the two must be
        // changed together.
        const char *keys[] = {"mmInputST", "mmInputSeat24", "mmInputTowardAngle", "mmInputSeatAngle",
                              "mmInputCompassAuto"};
        for (int i = 0; i < 5; ++i)
            menu.addAction(Translate(QLatin1String(keys[i])))->setData(i);
        if (QAction *a = menu.exec(AngleSB->mapToGlobal(AngleSB->rect().bottomLeft())))
            SeatMenuAction(a->data().toInt());
    });
    connect(SeatCB, &QComboBox::activated, this, [this](int i) { SeatCBChange(i); });
    connect(MultiStartButton, &QPushButton::clicked, this, [this] {
        setMultiDocShow(false);
        MultiDocLayout->hide();
    });
}

// An engine passed to the constructor wins over the shared one. The result is null when neither
// exists, which callers must check.
TVadSelday *TSeldayFindFrame::Selday() const
{
    if (Selday_)
        return Selday_;
    return DidIriz1 ? DidIriz1->VadSelday.get() : nullptr;
}

bool TSeldayFindFrame::taiwanYear() const
{
    return DidIriz1 && DidIriz1->SysOp ? DidIriz1->SysOp->TaiwanYear : TaiwanYear;
}

bool TSeldayFindFrame::multiDocShow() const
{
    return DidIriz1 && DidIriz1->SysOp ? DidIriz1->SysOp->LastMultiDocShow != 0 : LastMultiDocShow;
}

void TSeldayFindFrame::setMultiDocShow(bool Value)
{
    if (DidIriz1 && DidIriz1->SysOp)
        DidIriz1->SysOp->LastMultiDocShow = Value ? 1 : 0;
    else
        LastMultiDocShow = Value;
}

void TSeldayFindFrame::FillLists()
{
    // Runs once per frame, so the weekday and activity checks outlive a repeated ShowFrame, unlike
    // the years.
    if (FListsFilled)
        return;
    FListsFilled = true;
    NowEdit = true;
    // WeekStr is read from 1, so row 0 holds day 1; MakeOp stores the rows as Week[0] to Week[6].
    for (int w = 1; w <= 7; ++w) {
        auto *it = new QListWidgetItem(WeekStr[w], WeekListView);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    // u runs on across the groups, and SelUseRoot holds the last activity index of each group,
    // inclusive. With roots 4 and 9 the first group would take 0 to 4 and the second 5 to 9. The
    // roots must therefore rise and stay within SelUseStr.
    int u = 0;
    for (int g = 0; g < int(SelUseRoot.size()); ++g) {
        auto *head = new QListWidgetItem(SelUseGroupStr[g], SelUseListView);
        head->setFlags(Qt::ItemIsEnabled);
        head->setData(MomentRole, -1);
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
        for (; u <= SelUseRoot[size_t(g)]; ++u) {
            auto *it = new QListWidgetItem(SelUseStr[u], SelUseListView);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
            it->setData(MomentRole, u);
        }
    }
    NowEdit = false;
}

// Rebuilds the list at each ShowFrame, so the Taiwan year part follows the current option. The
// year checks are lost by this, and ShowSelYear brings the fields derived from them back in line.
void TSeldayFindFrame::FillYearList()
{
    NowEdit = true;
    YearListView->clear();
    const bool tw = taiwanYear();
    // Row i is the year 1800 + i; ShowSelYear and OpToForm count on it, so the first year cannot
    // change here alone.
    for (int y = 1800; y <= 2200; ++y) {
        // Position in the sixty-year cycle, counted from 1 with 0 for the sixtieth: 1984 gives
        // 2041 % 60 = 1, and 1983 gives 0. The remainders by 10 and 12 pick stem and branch.
        const int fg = (y + 57) % 60;
        const QString twPart = tw ? QStringLiteral("(民") + QString::number(y - 1911) + QStringLiteral(") ") : QString();
        auto *it = new QListWidgetItem(
            VadFormat(QStringLiteral("%d %s%s%s 年"), {y, twPart, StemStr[fg % 10], BranStr[fg % 12]}), YearListView);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        it->setData(MomentRole, fg);
    }
    NowEdit = false;
    ShowSelYear();
}

// The year list must be filled before OpToForm, which selects a row in it, and FillLists must come
// before ShowSelUse, which counts the checked rows.
void TSeldayFindFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    AttachToHost();
    if (!Caption1.isEmpty())
        SetCaption(Caption1);
    InstallKeys(DoClose1);
    FillLists();
    ShowSelUse();
    FillYearList();
    OpToForm();
    FrameResize();
    ModalResult = mrNone;
    YearListView->setFocus();
}

// Selects the current date's year in the list and writes the stored seat angle to its check box,
// unchecked, so a seat has to be switched on again at each opening.
void TSeldayFindFrame::OpToForm()
{
    NowEdit = true;
    int year = 0;
    if (DidIriz1 && DidIriz1->NowDate)
        year = DidIriz1->NowDate->Year_();
    else if (TVadSelday *s = Selday())
        year = s->SeldayDate->Year_();
    if (year >= 1800 && year <= 2200)
        YearListView->setCurrentRow(year - 1800);
    SetAngle(SeatAngle, false);
    NowEdit = false;
    ShowMultiDoc();
}

void TSeldayFindFrame::ShowMultiDoc()
{
    if (!multiDocShow()) {
        MultiDocLayout->hide();
        return;
    }
    // The page is built once, at its first showing; later calls find text in it and only place it
    // again.
    if (HtPanel1->toPlainText().isEmpty()) {
        TSeldayPageOp op;
        op.ImagePath = ImagePath;
        const QString text = QString::fromUtf16(MultiDocText);
        HtPanel1->setHtml(SeldayPageHead(op, QStringLiteral("BackRed.png")) +
                          (VadLang ? VadLang->ConvertC2C(text, true) : text) + QStringLiteral("</body></html>"));
    }
    MultiDocLayout->setGeometry(MultiTab->rect());
    MultiDocLayout->show();
    MultiDocLayout->raise();
}

// Rebuilds the selection fields from the check boxes, in list order. FindButtonClick and MakeOp
// read those fields, so a changed check must end in a call here.
void TSeldayFindFrame::ShowSelUse()
{
    SelUseNo.clear();
    QString memo;
    for (int i = 0; i < SelUseListView->count(); ++i) {
        const QListWidgetItem *it = SelUseListView->item(i);
        if ((it->flags() & Qt::ItemIsUserCheckable) && it->checkState() == Qt::Checked) {
            SelUseNo.push_back(it->data(MomentRole).toInt());
            memo += it->text() + QStringLiteral(".");
        }
    }
    SelAll = int(SelUseNo.size());
    const int tab = SeldayTabControl->indexOf(SelUseTab);
    if (SelAll > 0) {
        SelMemo->setText(Translate(QStringLiteral("SelUse")) + memo);
        SeldayTabControl->setTabText(tab, tabText(u"用事") + QStringLiteral(" (%1)").arg(SelAll));
    } else {
        SelMemo->setText(Translate(QStringLiteral("NoSel")));
        SeldayTabControl->setTabText(tab, tabText(u"用事"));
    }
}

// UserYear and UserFG are filled side by side, so one index means one person in both; MakeOp pairs
// them that way. Two people born in the same year share one row and count once.
void TSeldayFindFrame::ShowSelYear()
{
    UserYear.clear();
    UserFG.clear();
    QStringList rows;
    for (int i = 0; i < YearListView->count(); ++i) {
        const QListWidgetItem *it = YearListView->item(i);
        if (it->checkState() == Qt::Checked) {
            UserYear.push_back(1800 + i);
            UserFG.push_back(it->data(MomentRole).toInt());
            rows << it->text();
        }
    }
    UserFGCount = int(UserFG.size());
    const int tab = SeldayTabControl->indexOf(MultiTab);
    if (UserFGCount > 0) {
        MultiMemo->setText(VadFormat(Translate(QStringLiteral("SelUser")), {UserFGCount}) + QStringLiteral("\n") +
                           rows.join(QLatin1Char('\n')));
        SeldayTabControl->setTabText(tab, tabText(u"多人擇日") + QStringLiteral(" (%1)").arg(UserFGCount));
    } else {
        MultiMemo->setText(Translate(QStringLiteral("NoSel")));
        SeldayTabControl->setTabText(tab, tabText(u"多人擇日"));
    }
}

void TSeldayFindFrame::ShowDateRange()
{
    StartDateButton->setText(ShortDate(*StartDate));
    EndDateButton->setText(ShortDate(*EndDate));
}

// Sets the range to today and the 30 days after it; InputDateTime counts in days. In result mode
// FindSelday then searches again, otherwise it only updates the date buttons.
void TSeldayFindFrame::TodayAction(bool ByUser)
{
    StartDate->Today();
    EndDate->Assign(*StartDate);
    EndDate->SetInputDateTime(StartDate->InputDateTime() + 30);
    if (ByUser)
        VadToast(Translate(QStringLiteral("TodayOk")), TodayToastColor, this);
    FindSelday();
}

void TSeldayFindFrame::IncMonthAction()
{
    StepMonth(true);
    FindSelday();
}

void TSeldayFindFrame::DecMonthAction()
{
    StepMonth(false);
    FindSelday();
}

void TSeldayFindFrame::FindButtonClick()
{
    if (SelAll == 0) {
        PlatformShowMessage(this, Translate(QStringLiteral("NoChk")));
        return;
    }
    // Must come before FindSelday, which starts no search outside result mode.
    SetFindType(true);
    FindSelday();
}

// Swaps the selection tabs and the Find button for the result list and SelUseButton, or back. The
// memo above the results repeats the activity memo, under an extra line when people are chosen.
void TSeldayFindFrame::SetFindType(bool On)
{
    FResultMode = On;
    SelUseButton->setVisible(On);
    QString memo = SelMemo->text();
    if (UserFGCount > 0)
        memo = Translate(TestChk->isChecked() ? QStringLiteral("TestBad") : QStringLiteral("FiveKill")) +
               QStringLiteral("\n") + memo;
    SelMemo1->setText(memo);
    DateListLayout->setVisible(On);
    FindButton->setVisible(!On);
    SeldayTabControl->setVisible(!On);
}

void TSeldayFindFrame::FindStop()
{
    if (FSearching)
        return;
    SeldayTabControl->setEnabled(true);
    TDateFindFrame::FindStop();
}

void TSeldayFindFrame::CancelAction()
{
    if (FResultMode) {
        FindStop();
        ShowDrawer(); // where the selection is back
        return;
    }
    if (FSearching)
        return;
    RestoreMasterButton();
    CancelButtonClick();
}

void TSeldayFindFrame::Close()
{
    RestoreMasterButton();
    TVadToolFrame::Close();
}

// Takes a snapshot of the widgets and fields by value, so the worker need not touch any widget.
// HouseSeat4 is read as it stands, which is why FindSelday computes the seats first.
TSeldayFindOp TSeldayFindFrame::MakeOp() const
{
    TSeldayFindOp op;
    op.SelUseNo = SelUseNo;
    op.AndMode = AndOrRB0->isChecked();
    for (int w = 0; w < 7 && w < WeekListView->count(); ++w)
        op.Week[size_t(w)] = WeekListView->item(w)->checkState() == Qt::Checked;
    op.StartDate = StartDate->InputDateTime();
    op.EndDate = EndDate->InputDateTime();
    for (int i = 0; i < UserFGCount; ++i)
        op.Persons.push_back({UserYear[size_t(i)], UserFG[size_t(i)]});
    op.Test = TestChk->isChecked();
    op.HouseSeat4 = HouseSeat4;
    op.NoAfternoon = NoAfternoonChk->isChecked();
    op.NoSueyPoh = NoSueyPohChk->isChecked();
    if (DidIriz1 && DidIriz1->SysOp) {
        const TSysOp *sys = DidIriz1->SysOp.get();
        const bool tw = sys->TaiwanYear;
        // The lambda goes to the worker with a borrowed pointer, so the options object has to
        // outlive the search; the year style is copied.
        op.ShowDate = [sys, tw](double T) { return sys->ShowDateYMD1(T, false, tw); };
        op.DateSeparator = VadDateSeparator;
    }
    return op;
}

// Runs after a step of the range as well as on Find: it puts the dates in order and refreshes the
// buttons, and goes on to a search only in result mode, with no search running and an engine at
// hand.
void TSeldayFindFrame::FindSelday()
{
    if (StartDate->DateTime() > EndDate->DateTime()) {
        const double s = StartDate->InputDateTime();
        StartDate->SetInputDateTime(EndDate->InputDateTime());
        EndDate->SetInputDateTime(s);
    }
    ShowDateRange();
    if (!FResultMode || FSearching)
        return;
    TVadSelday *s = Selday();
    if (!s)
        return;
    SeldayTabControl->setEnabled(false);
    if (AngleChk->isChecked()) {
        HouseSeat4 = AngleToSeat4(SeatAngle);
        HouseSeat8 = AngleToSeat8(SeatAngle);
        HouseSeat12 = AngleToSeat12(SeatAngle);
        HouseSeat24 = AngleToSeat24(SeatAngle);
        HouseSeat120 = AngleToSeat120(SeatAngle);
    } else {
        HouseSeat4 = HouseSeat8 = HouseSeat12 = HouseSeat24 = HouseSeat120 = -1;
    }
    DateListItemHeight = TestChk->isChecked() ? ItemHeightTest : ItemHeight;
    DateFindStrB.clear();
    ShowPageArea(false);

    // The worker owns the engine until SearchDone; the stop flag is atomic.
    BeginSearch(0, std::max(1, int(std::fabs(EndDate->InputDateTime() - StartDate->InputDateTime()))));
    // Taken on the interface thread before the worker starts and captured by value, so later edits
    // do not reach a running search.
    const TSeldayFindOp op = MakeOp();
    // The whole day from which progress is counted: with a start of 45000.6 it is 45000, and Day
    // 45003 moves the bar to 3.
    const double d0 = std::floor(std::min(op.StartDate, op.EndDate));
    FSearching = true;
    // The worker passes progress and result through queued calls to this object's thread, where
    // widgets may be touched. They arrive in the order posted, so SearchDone runs after the last
    // progress step.
    StartWorker([this, s, op, d0] {
        TSeldayFindResult r = SeldayFind(*s, op, &ProgressStop, [this, d0](double Day) {
            QMetaObject::invokeMethod(this, [this, Day, d0] {
                if (ProgressFrame)
                    ProgressFrame->ProgressBar->setValue(int(Day - d0));
            }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(this, [this, r = std::move(r)]() mutable { SearchDone(std::move(r)); },
                                  Qt::QueuedConnection);
    });
}

void TSeldayFindFrame::SearchDone(TSeldayFindResult Result)
{
    // Cleared first, because FindStop and DateListItemClick do nothing while it is set.
    FSearching = false;
    for (const TSeldayFindItem &r : Result.Items) {
        QString text;
        // Hour rows leave out Text1, while day rows show it as their first line; the test text
        // follows at the end when there is one.
        if (r.IsHour) {
            text = r.Test.isEmpty() ? r.Text2 : r.Text2 + QStringLiteral("\n") + r.Test;
        } else {
            text = r.Text1 + QStringLiteral("\n") + r.Text2;
            if (!r.Test.isEmpty())
                text += QStringLiteral("\n") + r.Test;
        }
        auto *it = new QListWidgetItem(text, DateListView);
        it->setSizeHint(QSize(0, DateListItemHeight));
        it->setData(MomentRole, r.DayHeader ? DayHeaderTag : r.Moment);
        it->setData(TestRole, r.Test);
        if (r.IsHour) {
            QFont f = it->font();
            f.setBold(!r.Bad);
            f.setStrikeOut(r.Bad);
            it->setFont(f);
        }
    }
    DateFindStrB = Result.Lines;
    EndSearch();
    SeldayTabControl->setEnabled(true);
}

// Opens the page of a found moment by setting the engine's date and having the page draw it. Taps
// are ignored during a search because the worker is using that engine.
void TSeldayFindFrame::DateListItemClick(QListWidgetItem *Item)
{
    if (!Item || FSearching)
        return;
    const double tag = Item->data(MomentRole).toDouble();
    if (tag == DayHeaderTag) {
        VadToast(Translate(QStringLiteral("SelDateHour")), ToastNoteColor, this);
        if (SeldayFrame) {
            SeldayFrame->PageHtml = SeldayNoteHtml(Translate(QStringLiteral("SelDateHour")), SeldayFrame->PageOp());
            SeldayFrame->HtPanel1->setHtml(SeldayFrame->PageHtml);
        }
        return;
    }
    TVadSelday *s = Selday();
    if (!s)
        return;
    s->SeldayDate->SetInputDateTime(tag);
    if (!SeldayFrame) {
        SeldayFrame = new TSeldayFrame(Selday_);
        SeldayFrame->setParent(SeldayLayout);
        SeldayFrame->BackRectangle->hide();
        SeldayFrame->CancelButton->hide();
        static_cast<QBoxLayout *>(SeldayLayout->layout())->addWidget(SeldayFrame, 1);
        SeldayFrame->InitHourCB();
        // The page's back button opens the drawer instead.
        UseAsDrawerButton(SeldayFrame->CancelButton);
    }
    ShowPageArea(true);
    // Stored in a field because DrawerHidden may draw the page later, after this call has
    // returned.
    TestStr = Item->data(TestRole).toString();
    // With the drawer open the page is computed once it has slid away.
    const bool later = DrawerMode() && DrawerShown();
    // The drawer state was read above, since hiding changes it. If the drawer was open,
    // DrawerHidden completes the page with ShowFoundPage(true); otherwise the next line does it at
    // once.
    HideDrawer();
    ShowFoundPage(!later);
}

void TSeldayFindFrame::ShowFoundPage(bool Show1)
{
    if (!SeldayFrame)
        return;
    DrawAsEntered([this, Show1] { SeldayFrame->ShowSelday(Show1, TestStr); });
}

// PageShown counts only once a page exists. In drawer mode the area is always visible, with either
// the page or the bare tool bar; outside it the area appears only together with a page.
void TSeldayFindFrame::ShowPageArea(bool PageShown)
{
    FPageShown = PageShown && SeldayFrame;
    if (SeldayFrame) {
        SeldayFrame->setVisible(FPageShown);
        SeldayFrame->CancelButton->setVisible(FPageShown && DrawerMode());
    }
    ToolBar1->setVisible(!FPageShown);
    FindButton1->setVisible(DrawerMode());
    SeldayLayout->setVisible(DrawerMode() || FPageShown);
}

// CancelAction and Close both pass through here, so that no old page and no closed drawer is left
// behind.
void TSeldayFindFrame::RestoreMasterButton()
{
    ShowPageArea(false);
    OpenDrawerAtOnce();
}

void TSeldayFindFrame::DrawerHidden()
{
    if (FPageShown)
        ShowFoundPage(true);
}

void TSeldayFindFrame::DrawerModeChanged()
{
    ShowPageArea(FPageShown);
}

bool TSeldayFindFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (SelUseListView && Watched == SelUseListView->viewport() &&
        (Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::MouseButtonDblClick)) {
        auto *e = static_cast<QMouseEvent *>(Event);
        const QPoint pos = e->position().toPoint();
        QListWidgetItem *it = e->button() == Qt::LeftButton ? SelUseListView->itemAt(pos) : nullptr;
        if (it) {
            const bool onAccessory = SelUseAccessoryRect(it).contains(pos);
            // On a left click the accessory answers to the release and the rest of the row to a
            // double click; comparing the two conditions covers both. A release on the row's text
            // gives false against true and does nothing, so a plain click can still set the check
            // box. The event is passed on in either case.
            if (onAccessory == (Event->type() == QEvent::MouseButtonRelease))
                SelUseAccessoryClick(it);
        }
    }
    return TDateFindFrame::eventFilter(Watched, Event);
}

// Empty for a heading, so a release there never counts as a hit; a double click does reach
// SelUseAccessoryClick, which drops the index -1.
QRect TSeldayFindFrame::SelUseAccessoryRect(QListWidgetItem *Item) const
{
    if (!Item || Item->data(MomentRole).toInt() < 0)
        return {};
    return AccessoryRect(SelUseListView->visualItemRect(Item));
}

void TSeldayFindFrame::SelUseAccessoryClick(QListWidgetItem *Item)
{
    const int u = Item ? Item->data(MomentRole).toInt() : -1;
    if (u < 0 || u >= SelUseCount)
        return;
    PlatformShowMessage(this, QStringLiteral("【") + Item->text() + QStringLiteral("】\n\n") +
                          QString(SelUseDocStr[u]).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
}

void TSeldayFindFrame::CopyAction()
{
    CopyDateList(DateFindStrB.join(QLatin1Char('\n')), ToastNoteColor, this);
}

void TSeldayFindFrame::ShareAction()
{
    if (ShareSheet)
        ShareSheet(DateFindStrB.join(QLatin1Char('\n')));
}

// Takes the seat in degrees, shows its name and value on the check box and switches its use on or
// off. The HouseSeat fields are not touched: FindSelday derives them from SeatAngle when a search
// starts.
void TSeldayFindFrame::SetAngle(float Angle1, bool SetUse)
{
    SeatAngle = Angle1;
    float start = 3;
    if (DidIriz1 && DidIriz1->VadHouse && DidIriz1->VadHouse->VadHouseOp)
        start = float(DidIriz1->VadHouse->VadHouseOp->SKStartStarDeg);
    // The old value is kept, not simply reset to false: OpToForm calls this with NowEdit already
    // set, and must still be muted afterwards.
    const bool edit = NowEdit;
    NowEdit = true;
    AngleChk->setText(VadFormat(QStringLiteral("%s %0.1f°"), {STsStr[AngleToSTItem(Angle1, start)], double(Angle1)}));
    AngleChk->setChecked(SetUse);
    NowEdit = edit;
}

void TSeldayFindFrame::SeatMenuAction(int Entry)
{
    if (Entry == 0 || Entry == 1) {
        // Remembered because SeatCBChange gets only a row number, and the two lists turn a row
        // into an angle by different functions.
        FSeatList24 = Entry == 1;
        SeatCB->clear();
        SeatCB->addItems(FSeatList24 ? Seat24Str.list() : STsStr.list());
        SeatCB->move(AngleSB->geometry().bottomLeft());
        SeatCB->showPopup();
    } else if (Entry == 2 || Entry == 3) {
        const bool toward = Entry == 2;
        // Facing is the direction opposite the seat: a seat of 350 is shown as 530 - 360 = 170,
        // and 170 entered gives 350 again below.
        const float shown = toward ? std::fmod(SeatAngle + 180.0f, 360.0f) : SeatAngle;
        QString value = QString::asprintf("%0.2f", double(shown));
        const QString title = Translate(toward ? QStringLiteral("InputToward") : QStringLiteral("InputSeat"));
        if (!RunInputQuery(title, value))
            return;
        bool num = false;
        // Text that is no finite number counts as 0, before the turn from facing to seat: it gives
        // seat 0 in one entry and 180 in the other.
        float a = value.trimmed().toFloat(&num);
        if (!num || !std::isfinite(a))
            a = 0;
        // Folds the value into one turn: 370 becomes 10, and -10, whose sign fmod keeps, becomes
        // 350.
        a = std::fmod(a, 360.0f);
        if (a < 0)
            a += 360;
        if (toward)
            a = std::fmod(a + 180.0f, 360.0f);
        SetAngle(a, true);
    } else if (Entry == 4) {
        auto *compass = new TCompassFrame;
        // The dialog makes room for the compass and comes back in its close callback, whatever the
        // outcome; only mrOk changes the angle.
        DialogPanel->hide();
        compass->ShowFrame(Translate(QStringLiteral("mmInputCompassAuto")), 0, [this, compass](TVadFrame *) {
            DialogPanel->show();
            if (compass->ModalResult == mrOk)
                SetAngle(compass->SeatAngle, true);
            // This runs inside the compass's own closing, so it is released later rather than
            // deleted here; its result is read before that.
            compass->DetachLater([compass] { compass->deleteLater(); });
        });
    }
}

void TSeldayFindFrame::SeatCBChange(int Index)
{
    if (Index < 0)
        return;
    SetAngle(FSeatList24 ? Seat24ToAngle(Index) : STItemToAngle(Index), true);
}
