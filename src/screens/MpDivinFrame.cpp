/*
 * Runs the chart page for the divination modules. ShowFrame backs up the shared records and calls
 * Show_, which binds the module's date and sets up the buttons; ShowMp then has CreateMp build the
 * control, or falls back to a record page, a user script or the script list. Buttons, lists and
 * date steps write straight into the engine's record and end in UpdateMp, which recalculates and
 * redraws. Reports and user charts share one script runner, whose end handler tells them apart by
 * the caption. Close puts back the shared birth data, so backups must precede drawing.
 */
#include "screens/MpDivinFrame.h"

#include "almanac/dates/InputDateFrame.h"
#include "almanac/screens/MonthFrame.h"
#include "calendar/Date.h"
#include "charts/MpBgDivin.h"
#include "charts/MpCMDJ.h"
#include "charts/MpDivin.h"
#include "charts/MpGold.h"
#include "charts/MpSixz.h"
#include "core/Soft.h"
#include "core/SoftBir.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncNum.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "screens/BgTGFrame.h"
#include "screens/CMDJFindFrame.h"
#include "screens/EditDivinFrame.h"
#include "screens/HouseBirFrame.h"
#include "screens/HouseDrawFrame.h"
#include "screens/MpChartPage.h"
#include "screens/MpFateHooks.h"
#include "screens/MpRemindOverlay.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"
#include "ui/InputQueryFrame.h"
#include "ui/ListViewFrame.h"
#include "ui/MemoFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Toast.h"

#include <QtCore/QFile>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextDocument>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <array>

namespace {

constexpr QRgb DvToastRed = 0xFFFF0000;
constexpr QRgb DvToastBlue = 0xFF0000FF;
constexpr QRgb DvToastDarkGreen = 0xFF006400;

// The options belong to the engine object; this is a borrowed pointer, null while there is no
// engine. DvModule answers -1 in the same case, which the switches below send to their default
// branch before the engine is touched.
TSysOp *DvOp() { return DidIriz1 ? DidIriz1->SysOp.get() : nullptr; }
int DvModule() { return DidIriz1 ? DidIriz1->NowDidIriz : -1; }

QString DvLangFolder()
{
    // The stored language is clamped to the table, so an out-of-range LangID still gives an
    // existing entry; without options the first language is used.
    const int lang = DvOp() ? std::clamp(DvOp()->LangID, 0, LangIDCount - 1) : 0;
    return ProgPath + LangIDStr[lang] + u'/';
}

// Creates the dialog on the first call and hands back the same one afterwards. The unique_ptr
// passed in keeps ownership, so callers must not delete the result.
template <class T> T *DvMake(std::unique_ptr<T> &F)
{
    if (!F)
        F = std::make_unique<T>();
    return F.get();
}

QToolButton *DvButton(QWidget *Parent, QBoxLayout *Box, const char *Name, const QString &Text)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setText(Text);
    b->setMinimumSize(40, 36);
    Box->addWidget(b);
    return b;
}

// Makes a list that is used only for its popup. It is in no layout and is lowered behind its
// siblings; DropDown moves it to the tapped button before opening it.
QComboBox *DvList(QWidget *Parent, const char *Name, const QStringList &Items = {})
{
    auto *c = new QComboBox(Parent);
    c->setObjectName(QLatin1String(Name));
    c->addItems(Items);
    c->setGeometry(0, 0, 160, 24);
    c->lower();
    return c;
}

} // namespace

// Tells the modules that have a date record and a chart control of their own from the rest, such
// as 22, which Show_ handles on a short path. RecordDate covers the same numbers, so a module
// added here needs a case there too, or Show_ would use a null date.
bool IsMpDivinModule(int Module)
{
    return Module == 2 || Module == 5 || Module == 11 || Module == 12 || Module == 15 || Module == 16;
}

// ---- construction ----

TMpDivinFrame::TMpDivinFrame() : TVadFrame(TFrameShowType::Margin, 456, 456)
{
    setObjectName(QStringLiteral("MpDivinFrame"));
    BackupCMDJDate = std::make_unique<TVadDate>(false, 0.0);
    BackupFateDate = std::make_unique<TVadDate>(false, 0.0);
    FFindBackup.CMDJDate = std::make_unique<TVadDate>(false, 0.0);
    FFindBackup.FateDate = std::make_unique<TVadDate>(false, 0.0);
    // The widgets come first: InitLists connects to buttons BuildWidgets makes, and DisableToolBar
    // hides the bars made there.
    BuildWidgets();
    InitLists();
    VadProg1 = std::make_unique<TVadProg>(MpFateHooks.ProgHost);
    // The one runner serves both user charts and reports, so one end handler is enough; ProgEnd
    // decides where the result goes.
    VadProg1->OnProgEnd = [this](TVadProg &) { ProgEnd(); };
    DisableToolBar();
}

TMpDivinFrame::~TMpDivinFrame()
{
    // The callback captures this page. It is cleared only if this page installed it and has not
    // yet given it up in Close, so another page's handler is left alone.
    if (DidIriz1 && FForegroundInstalled)
        DidIriz1->ForegroundUpdate = nullptr;
    // The dialogs are freed before the script runner, while the page's own child widgets still
    // exist; those go later, with the base class.
    MenuFrame.reset();
    ProgListFrame.reset();
    HtmlViewFrame.reset();
    VadProg1.reset();
}

// Builds the page from top to bottom: tool bar, chart area, the bottom bars, then the layers that
// float over the page outside any layout. Connections come last because their lists name buttons
// from several bars, which must all exist by then.
void TMpDivinFrame::BuildWidgets()
{
    const TChartTopBar top = AddChartTopBar(this);
    QVBoxLayout *panelBox = top.Box;
    TopToolBar = top.Bar;
    QHBoxLayout *bar = top.BarBox;
    GetButton = DvButton(TopToolBar, bar, "GetButton", QStringLiteral("取卦"));
    MpButton = new QToolButton(TopToolBar);
    MpButton->setObjectName(QStringLiteral("MpButton"));
    MpButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stretch factor gives the module button all the spare width between the two fixed ones.
    bar->addWidget(MpButton, 1);
    CaptionLabel->hide();
    DocButton = DvButton(TopToolBar, bar, "DocButton", QStringLiteral("解析"));
    panelBox->addWidget(TopToolBar);

    const TChartArea area = AddChartArea(DialogPanel, panelBox);
    MpLayout = area.Layout;
    HtPanel1 = area.HtPanel;

    // The bottom tool bars.
    const auto toolBar = [this, panelBox](QWidget *&Bar, const char *Name) {
        Bar = new QWidget(DialogPanel);
        Bar->setObjectName(QLatin1String(Name));
        auto *box = new QHBoxLayout(Bar);
        box->setContentsMargins(2, 2, 2, 2);
        box->setSpacing(0);
        box->addStretch(1);
        panelBox->addWidget(Bar);
        return box;
    };
    const QString flow = QStringLiteral("日期");
    QBoxLayout *b = toolBar(CMDJToolBar, "CMDJToolBar");
    CMDJDecHourSB = DvButton(CMDJToolBar, b, "CMDJDecHourSB", QStringLiteral("➖"));
    CMDJFlowSB = DvButton(CMDJToolBar, b, "CMDJFlowSB", flow);
    CMDJMonthSB = DvButton(CMDJToolBar, b, "CMDJMonthSB", QStringLiteral("月曆"));
    CMDJIncHourSB = DvButton(CMDJToolBar, b, "CMDJIncHourSB", QStringLiteral("➕"));
    CMDJGonStepSB = DvButton(CMDJToolBar, b, "CMDJGonStepSB", QStringLiteral("移"));
    CMDJUserInningSB = DvButton(CMDJToolBar, b, "CMDJUserInningSB", QStringLiteral("局數"));
    CMDJBgMpSB = DvButton(CMDJToolBar, b, "CMDJBgMpSB", QStringLiteral("八字"));
    CMDJBgMpSB->setCheckable(true);
    // The save buttons start without text because the wording depends on whether a stored record
    // is open; Show_ fills it in.
    CMDJSaveSB = DvButton(CMDJToolBar, b, "CMDJSaveSB", QString());
    b->addStretch(1);
    b = toolBar(GoldToolBar, "GoldToolBar");
    GoldHourSB = DvButton(GoldToolBar, b, "GoldHourSB", QStringLiteral("時辰"));
    GoldDFSB = DvButton(GoldToolBar, b, "GoldDFSB", QStringLiteral("地分"));
    GoldHourTypeSB = DvButton(GoldToolBar, b, "GoldHourTypeSB", QStringLiteral("占法"));
    GoldYearSB = DvButton(GoldToolBar, b, "GoldYearSB", QStringLiteral("年命"));
    GoldFlowSB = DvButton(GoldToolBar, b, "GoldFlowSB", flow);
    GoldMonthSB = DvButton(GoldToolBar, b, "GoldMonthSB", QStringLiteral("月曆"));
    GoldSaveSB = DvButton(GoldToolBar, b, "GoldSaveSB", QString());
    b->addStretch(1);
    b = toolBar(SixzToolBar, "SixzToolBar");
    SixzHourSB = DvButton(SixzToolBar, b, "SixzHourSB", QStringLiteral("時辰"));
    SixzHourTypeSB = DvButton(SixzToolBar, b, "SixzHourTypeSB", QStringLiteral("占法"));
    SixzYearSB = DvButton(SixzToolBar, b, "SixzYearSB", QStringLiteral("年命"));
    SixzFlowSB = DvButton(SixzToolBar, b, "SixzFlowSB", flow);
    SixzMonthSB = DvButton(SixzToolBar, b, "SixzMonthSB", QStringLiteral("月曆"));
    SixzSaveSB = DvButton(SixzToolBar, b, "SixzSaveSB", QString());
    b->addStretch(1);
    b = toolBar(UserSixzToolBar, "UserSixzToolBar");
    UserSixzDecHourSB = DvButton(UserSixzToolBar, b, "UserSixzDecHourSB", QStringLiteral("➖時"));
    UserSixzIncHourSB = DvButton(UserSixzToolBar, b, "UserSixzIncHourSB", QStringLiteral("➕時"));
    UserMonthGenSB = DvButton(UserSixzToolBar, b, "UserMonthGenSB", QStringLiteral("月將"));
    UserTGGodSB = DvButton(UserSixzToolBar, b, "UserTGGodSB", QStringLiteral("干上神"));
    UserLayoutNumSB = DvButton(UserSixzToolBar, b, "UserLayoutNumSB", QStringLiteral("局數"));
    UserSixzMonthSB = DvButton(UserSixzToolBar, b, "UserSixzMonthSB", QStringLiteral("月曆"));
    UserSixzSaveSB = DvButton(UserSixzToolBar, b, "UserSixzSaveSB", QString());
    b->addStretch(1);

    // The date panel: a click-catching layer with the callout of step buttons.
    FlowBackRectangle = new QWidget(this);
    FlowBackRectangle->setObjectName(QStringLiteral("FlowBackRectangle"));
    FlowBackRectangle->setAttribute(Qt::WA_StyledBackground);
    FlowBackRectangle->setStyleSheet(QStringLiteral("#FlowBackRectangle { background: rgba(246,215,250,60); }"));
    FlowBackRectangle->installEventFilter(this);
    FlowBackRectangle->hide();
    FlowCalloutRectangle = new QWidget(FlowBackRectangle);
    FlowCalloutRectangle->setObjectName(QStringLiteral("FlowCalloutRectangle"));
    FlowCalloutRectangle->setAttribute(Qt::WA_StyledBackground);
    FlowCalloutRectangle->setStyleSheet(
        QStringLiteral("#FlowCalloutRectangle { background: rgb(246,215,250); border-radius: 5px; }"));
    auto *callout = new QVBoxLayout(FlowCalloutRectangle);
    OpacityTrackBar = new QSlider(Qt::Horizontal, FlowCalloutRectangle);
    OpacityTrackBar->setObjectName(QStringLiteral("OpacityTrackBar"));
    // The lower limit of 20 becomes an opacity of 0.2, so the slider cannot make the callout, and
    // itself with it, vanish.
    OpacityTrackBar->setRange(20, 100);
    OpacityTrackBar->setValue(100);
    callout->addWidget(OpacityTrackBar);
    auto *grid = new QGridLayout();
    callout->addLayout(grid);
    const struct {
        QToolButton **B;
        const char *Name;
        const char16_t *Text;
    } steps[] = {{&IncYearSB, "IncYearSB", u"➕年"},     {&IncMonthSB, "IncMonthSB", u"➕月"},
                 {&IncDaySB, "IncDaySB", u"➕日"},       {&IncHourSB, "IncHourSB", u"➕時"},
                 {&IncMinuteSB, "IncMinuteSB", u"➕分"}, {&IncSecSB, "IncSecSB", u"➕秒"},
                 {&TodaySB, "TodaySB", u"今日"},         {&DecYearSB, "DecYearSB", u"➖年"},
                 {&DecMonthSB, "DecMonthSB", u"➖月"},    {&DecDaySB, "DecDaySB", u"➖日"},
                 {&DecHourSB, "DecHourSB", u"➖時"},      {&DecMinuteSB, "DecMinuteSB", u"➖分"},
                 {&DecSecSB, "DecSecSB", u"➖秒"},        {&FlowDateSB, "FlowDateSB", u"日期"}};
    // Seven buttons go in a row, so each decrease lands under its increase: index 2 (IncDaySB) is
    // row 0, column 2, and index 9 (DecDaySB) is row 1, column 2. Reordering the table breaks this
    // pairing.
    int n = 0;
    for (const auto &s : steps) {
        auto *t = new QToolButton(FlowCalloutRectangle);
        t->setObjectName(QLatin1String(s.Name));
        t->setText(QString::fromUtf16(s.Text));
        t->setMinimumSize(44, 36);
        grid->addWidget(t, n / 7, n % 7);
        *s.B = t;
        ++n;
        // The member was assigned just above, so the comparison already sees the new button. The
        // date button opens a dialog; the others share one handler that recognises them by
        // pointer.
        if (t == FlowDateSB)
            QObject::connect(t, &QToolButton::clicked, this, [this] { FlowDateSBClick(); });
        else
            QObject::connect(t, &QToolButton::clicked, this, [this, t] { TodaySBClick(t); });
    }
    FlowCalloutRectangle->adjustSize();
    auto *opacity = new QGraphicsOpacityEffect(FlowCalloutRectangle);
    FlowCalloutRectangle->setGraphicsEffect(opacity);
    QObject::connect(OpacityTrackBar, &QSlider::valueChanged, this,
                     [opacity](int V) { opacity->setOpacity(V / 100.0); });

    BgTGFrame = new TBgTGFrame(this);
    BgTGFrame->OnUpdate = [this] { OnBgTGUpdate(); };
    BgTGFrame->hide();
    RemindRectangle = new TMpRemindOverlay(this);
    RemindRectangle->setObjectName(QStringLiteral("RemindRectangle"));
    RemindRectangle->OnClick = [this] { RemindRectangleClick(); };
    RemindRectangle->hide();

    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(MpButton, &QToolButton::clicked, this, [this] { MenuFrameShow(MpButton); });
    QObject::connect(GetButton, &QToolButton::clicked, this, [this] { MenuFrameShow(GetButton); });
    QObject::connect(DocButton, &QToolButton::clicked, this, [this] { ProgListFrameShow(false); });
    // The loop variable is captured by value, so each connection keeps its own button; ShowFlow
    // needs it to place the callout above the right one.
    for (QToolButton *f : {CMDJFlowSB, GoldFlowSB, SixzFlowSB})
        QObject::connect(f, &QToolButton::clicked, this, [this, f] { ShowFlow(f); });
    for (QToolButton *t : {CMDJMonthSB, GoldMonthSB, SixzMonthSB, UserSixzMonthSB}) {
        t->setToolTip(QStringLiteral("月曆"));
        QObject::connect(t, &QToolButton::clicked, this, [this] { CMDJMonthSBClick(); });
    }
    for (QToolButton *s : {CMDJSaveSB, GoldSaveSB, SixzSaveSB, UserSixzSaveSB})
        QObject::connect(s, &QToolButton::clicked, this, [this] { CMDJSaveSBClick(); });
    for (QToolButton *y : {GoldYearSB, SixzYearSB})
        QObject::connect(y, &QToolButton::clicked, this, [this] { HouseBirFrameShow(); });
    // The direction is passed as -1 or 1; the handlers test only whether it is above zero.
    QObject::connect(CMDJDecHourSB, &QToolButton::clicked, this, [this] { CMDJDecHourSBClick(-1); });
    QObject::connect(CMDJIncHourSB, &QToolButton::clicked, this, [this] { CMDJDecHourSBClick(1); });
    QObject::connect(UserSixzDecHourSB, &QToolButton::clicked, this, [this] { UserSixzDecHourSBClick(-1); });
    QObject::connect(UserSixzIncHourSB, &QToolButton::clicked, this, [this] { UserSixzDecHourSBClick(1); });
    QObject::connect(CMDJBgMpSB, &QToolButton::clicked, this, [this] {
        TVadCMDJ *c = DidIriz1->VadCMDJ.get();
        if (c->CMDJMpMode) {
            BackupCMDJDate->Assign(*c->MyCMDJ->CMDJDate);
            CMDJFateChange(CMDJBgMpSB->isChecked());
        }
        // The cast gives null when no control is shown or the control is of another kind, so the
        // strip is switched only on a chart that has it.
        if (auto *mp = qobject_cast<TVadMpCMDJ *>(NowMp))
            mp->SetShowBg(CMDJBgMpSB->isChecked());
    });
}

// Fills the popup lists and ties each to its button. Every button hands DropDown the row that
// stands for the engine's present value, and ListChanged turns the picked row back into a value;
// the two conversions must stay exact inverses.
void TMpDivinFrame::InitLists()
{
    HourCB = DvList(DialogPanel, "HourCB");
    DFCB = DvList(DialogPanel, "DFCB");
    HourTypeCB = DvList(DialogPanel, "HourTypeCB", {QStringLiteral("晝占"), QStringLiteral("夜占")});
    CMDJGonStepCB = DvList(DialogPanel, "CMDJGonStepCB", {QStringLiteral("原位")});
    for (int i = 1; i <= 7; ++i)
        CMDJGonStepCB->addItem(QStringLiteral("順轉%1宮").arg(i));
    // The inning list: automatic, the methods under a heading, a separator,
    // then the fixed innings of both groups.
    QStringList inn{Translate(QStringLiteral("AutoInning"))};
    // With n method strings, counting the heading, row 0 is automatic, row 1 the heading, rows 2
    // to n the methods, row n+1 the separator, and the fixed innings start at row n+2.
    // UserInningCBChange and the button's row calculation rely on this order.
    const QStringList &methods = MpCMDJMiscHourStr;
    MpCMDJMiscHourNum = int(methods.size());
    inn << QStringLiteral("--") + MpCMDJMiscHourStr[0] + QStringLiteral("--");
    for (int i = 1; i < MpCMDJMiscHourNum; ++i)
        inn << methods[i];
    inn << QStringLiteral("--------");
    // Group 3 is listed before group 2, so the stored innings 0 to 8 name the first group and 9 to
    // 17 the second.
    for (int g : {3, 2})
        for (int i = 1; i <= 9; ++i)
            inn << VadFormat(MpCMDJMiscStr[g], {BigNumCStr[i]});
    UserInningCB = DvList(DialogPanel, "UserInningCB", inn);
    QStringList brans;
    for (int i = 0; i < 12; ++i)
        brans << BranStr[i];
    UserMonthGenCB = DvList(DialogPanel, "UserMonthGenCB", brans);
    // The extra first row means no choice and is stored as -1, so rows are one ahead of values:
    // branch 4 is row 5. UserMonthGenCB has no such row and uses the index unchanged.
    UserTGGodCB = DvList(DialogPanel, "UserTGGodCB", QStringList{QStringLiteral("無")} + brans);
    QStringList layouts{QStringLiteral("無")};
    for (int i = 1; i <= 12; ++i)
        layouts << VadFormat(MpSixzMiscStr[9], {Num2Big(i, false)});
    UserLayoutNumCB = DvList(DialogPanel, "UserLayoutNumCB", layouts);
    SixzSSCB = DvList(DialogPanel, "SixzSSCB");
    // The activated signal comes from the user's pick, also when the current row is picked again,
    // so choosing the same entry still recalculates.
    for (QComboBox *c : {HourCB, DFCB, HourTypeCB, CMDJGonStepCB, UserInningCB, UserMonthGenCB, UserTGGodCB,
                         UserLayoutNumCB, SixzSSCB})
        QObject::connect(c, &QComboBox::activated, this, [this, c](int i) { ListChanged(c, i); });

    // The hour is read when the button is tapped, since the date may have been stepped since the
    // list was filled. HourToIndex needs the same hour mode that InitHourCB used for the rows.
    QObject::connect(GoldHourSB, &QToolButton::clicked, this,
                     [this] { DropDown(GoldHourSB, HourCB, HourToIndex(NowVadDate_->Hour(), DidIriz1->NowHourMode())); });
    QObject::connect(SixzHourSB, &QToolButton::clicked, this,
                     [this] { DropDown(SixzHourSB, HourCB, HourToIndex(NowVadDate_->Hour(), DidIriz1->NowHourMode())); });
    QObject::connect(GoldDFSB, &QToolButton::clicked, this,
                     [this] { DropDown(GoldDFSB, DFCB, DidIriz1->VadGold->MyGold->DF); });
    QObject::connect(GoldHourTypeSB, &QToolButton::clicked, this,
                     [this] { DropDown(GoldHourTypeSB, HourTypeCB, DidIriz1->VadGold->MyGold->HourType); });
    QObject::connect(SixzHourTypeSB, &QToolButton::clicked, this,
                     [this] { DropDown(SixzHourTypeSB, HourTypeCB, DidIriz1->VadSixz->MySixz->HourType); });
    QObject::connect(UserMonthGenSB, &QToolButton::clicked, this,
                     [this] { DropDown(UserMonthGenSB, UserMonthGenCB, DidIriz1->VadSixz->MySixz->UserMonthGen); });
    QObject::connect(UserTGGodSB, &QToolButton::clicked, this,
                     [this] { DropDown(UserTGGodSB, UserTGGodCB, DidIriz1->VadSixz->MySixz->UserTGGod + 1); });
    QObject::connect(UserLayoutNumSB, &QToolButton::clicked, this, [this] {
        DropDown(UserLayoutNumSB, UserLayoutNumCB, DidIriz1->VadSixz->MySixz->UserLayoutNum + 1);
    });
    QObject::connect(CMDJGonStepSB, &QToolButton::clicked, this, [this] {
        TVadCMDJ *c = DidIriz1->VadCMDJ.get();
        // The palace shift is kept separately for each chart type, so the list opens on the value
        // of the type now shown.
        DropDown(CMDJGonStepSB, CMDJGonStepCB, c->MyCMDJ->GonStep[size_t(c->VadMpCMDJType)]);
    });
    QObject::connect(CMDJUserInningSB, &QToolButton::clicked, this, [this] {
        TVadCMDJ *c = DidIriz1->VadCMDJ.get();
        const int inn = c->MyCMDJ->UserInning[size_t(c->VadMpCMDJType)];
        // A stored -1 opens row 0, and a fixed inning is moved past the methods and the separator.
        // With 5 method strings, inning 3 becomes row 3 + 5 + 2 = 10, which UserInningCBChange
        // turns back into 3.
        DropDown(CMDJUserInningSB, UserInningCB, inn < 0 ? inn + 1 : inn + MpCMDJMiscHourNum + 2);
    });
}

// Refills the hour rows for the current hour mode: 13 rows with their times in mode 0, otherwise
// the 12 branches. ShowFrame calls it at each showing because the mode may differ from last time.
void TMpDivinFrame::InitHourCB()
{
    // While NowEdit is set, ListChanged ignores the lists, so filling them cannot write into a
    // record.
    NowEdit = true;
    const int mode = DidIriz1 ? DidIriz1->NowHourMode() : 0;
    QStringList items;
    if (mode == 0) {
        for (int i = 0; i < 13; ++i)
            items << HourCBStr[i].left(2) + DateLabelStr[3] + QStringLiteral(" (") + HourCBTimeStr[i] + u')';
    } else {
        for (int k = 0; k < 12; ++k)
            items << BranStr[k] + DateLabelStr[3];
    }
    for (QComboBox *c : {HourCB, DFCB}) {
        c->clear();
        c->addItems(items);
    }
    NowEdit = false;
}

// Opens List over Sender with row Item selected. Sender must lie inside DialogPanel, because mapTo
// works only towards an ancestor; the list is a child of the same panel, so the mapped point can
// be used directly.
void TMpDivinFrame::DropDown(QWidget *Sender, QComboBox *List, int Item)
{
    NowEdit = true;
    List->setCurrentIndex(Item);
    NowEdit = false;
    // The list takes the button's width but no less than 160, so narrow buttons still get readable
    // rows.
    List->setGeometry(QRect(Sender->mapTo(DialogPanel, QPoint(0, 0)), QSize(std::max(160, Sender->width()), 24)));
    List->showPopup();
}

// Writes the picked row into the current module's record and recalculates. A list shared by
// modules, such as HourTypeCB, is told apart by the module number.
void TMpDivinFrame::ListChanged(QComboBox *List, int Item)
{
    if (NowEdit || !DidIriz1 || Item < 0)
        return;
    const int m = DvModule();
    if (List == HourCB) {
        // Goes through the bound date pointer, so one branch serves each module that offers the
        // hour list. IndexToHour must be given the mode the rows were built with.
        NowVadDate_->SetHour(IndexToHour(Item, DidIriz1->NowHourMode()));
    } else if (List == DFCB) {
        if (m == 11)
            DidIriz1->VadGold->MyGold->DF = Item;
    } else if (List == HourTypeCB) {
        if (m == 11)
            DidIriz1->VadGold->MyGold->HourType = Item;
        else if (m == 12)
            DidIriz1->VadSixz->MySixz->HourType = Item;
    } else if (List == CMDJGonStepCB) {
        TVadCMDJ *c = DidIriz1->VadCMDJ.get();
        c->MyCMDJ->GonStep[size_t(c->VadMpCMDJType)] = Item;
    } else if (List == UserInningCB) {
        UserInningCBChange(Item);
        // The inning handler does its own update and message, and ignores some rows, so the common
        // update below must not run for it.
        return;
    } else if (List == UserMonthGenCB) {
        DidIriz1->VadSixz->MySixz->UserMonthGen = Item;
    } else if (List == UserTGGodCB) {
        // Undoes the extra first row: row 0 becomes -1, row 5 becomes 4.
        DidIriz1->VadSixz->MySixz->UserTGGod = Item - 1;
    } else if (List == UserLayoutNumCB) {
        DidIriz1->VadSixz->MySixz->UserLayoutNum = Item - 1;
    } else if (List == SixzSSCB) {
        // This choice belongs to the shown control, not to the record, so it is dropped when
        // another kind of control is in place.
        if (auto *s = qobject_cast<TVadMpSixz *>(NowMp))
            s->SetSixzSSItem(Item);
    }
    UpdateMp();
}

// ---- showing and closing ----

void TMpDivinFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    InitHourCB();
    // Tells the page's user whether stored data needs reading again; CMDJSaveSBClick sets it.
    ReloadDB = false;
    TDidIriz *r = DidIriz1;
    if (r && r->VadCMDJ && r->VadFate) {
        // Both records are copied before Show_, because drawing the chart can already overwrite
        // them in CMDJFateChange. Close and later switches between the two dates depend on these
        // copies.
        BackupCMDJDate->Assign(*r->VadCMDJ->MyCMDJ->CMDJDate);
        BackupFateDate->Assign(*r->VadFate->MyData->FateDate);
        BackupCMDJSex = r->VadCMDJ->MyCMDJ->Sex;
        BackupFateSex = r->VadFate->MyData->Sex;
        BackupFateName = r->VadFate->MyData->NameSrc;
    }
    Show_(true);
}

// Gives the date inside the engine's current record, not a copy: stepping it changes the record at
// once, and the pointer is valid only as long as that record. Null for modules without a date
// here.
static TVadDate *RecordDate(int Module)
{
    TDidIriz *r = DidIriz1;
    switch (Module) {
    case 2: return r->VadCMDJ->MyCMDJ->CMDJDate;
    case 5: return r->VadDivin->MyDivin->DivinDate.get();
    case 11: return r->VadGold->MyGold->GoldDate.get();
    case 12: return r->VadSixz->MySixz->SixzDate.get();
    case 15: return r->VadPlum->MyPlum->DivinDate.get();
    case 16: return r->VadBgDivin->MyBgDivin->BgDivinDate.get();
    default: return nullptr;
    }
}

// Points Rec at the current module's record and returns false when there is none. ItemText and
// Memo are pointers into the live record, so callers fetch a fresh Rec when they need it and do
// not keep it across a dialog.
bool TMpDivinFrame::NowRec(TRecRef &Rec) const
{
    TDidIriz *r = DidIriz1;
    // A generic lambda, because the record types differ but share the member names Key, ItemText
    // and Memo.
    const auto ref = [&Rec](auto *R) {
        if (!R)
            return false;
        Rec.Key = R->Key;
        Rec.ItemText = &R->ItemText;
        Rec.Memo = &R->Memo;
        return true;
    };
    switch (DvModule()) {
    case 2: return ref(r->VadCMDJ->MyCMDJ);
    case 5: return ref(r->VadDivin->MyDivin.get());
    case 11: return ref(r->VadGold->MyGold.get());
    case 12: return ref(r->VadSixz->MySixz.get());
    case 15: return ref(r->VadPlum->MyPlum.get());
    case 16: return ref(r->VadBgDivin->MyBgDivin.get());
    case 22: return r->VadGvDivin ? ref(r->VadGvDivin->MyGvDivin.get()) : false;
    default: return false;
    }
}

// The LastMp value that selects the user's script chart. It follows the module's built-in charts:
// module 2 has 0 to 3, so its user chart is 4. CreateMp and ShowsRecordPage compare with the same
// numbers.
int TMpDivinFrame::UserKind(int Module)
{
    switch (Module) {
    case 2: return 4;
    case 5: return 2;
    case 15: return 3;
    case 16: return 2;
    default: return 1;
    }
}

// Binds the page to the current module and draws it. The date pointer, the chart kinds and the
// button states have to be set before ShowMp, which reads them through CreateMp.
void TMpDivinFrame::Show_(bool ShowMsg)
{
    TDidIriz *r = DidIriz1;
    if (!r || !r->VadFate)
        return;
    const int m = DvModule();
    const int mi = std::clamp(m, 0, DidIrizCount - 1);
    MpButton->setText(DidIrizName2Str[mi] + Translate(QStringLiteral("Func")));
    // The engine object can now call back into this page; the flag records that Close or the
    // destructor has to remove the callback again.
    r->ForegroundUpdate = [this](QObject *) { ForegroundUpdate(); };
    FForegroundInstalled = true;
    IsShowUseBirDB = true;
    IncSecSB->hide();
    DecSecSB->hide();
    NowVadDate_ = RecordDate(m);
    // CreateMp compares the stored chart kind with these values, so they are set before the first
    // ShowMp.
    mmBgDivin = 0, mmBgDivinV = 1, mmBgDivinUser = 2;
    DocButton->setVisible(m != 16);
    // -1 clears the stem highlight's selection in the shared natal engine, so one left by another
    // page does not show here; Close clears it again.
    r->VadFate->DayMas = -1;
    r->VadFate->BgTG = -1;
    if (!IsMpDivinModule(m)) {
        // The card reading: its question and memo, or the user chart.
        GetButton->hide();
        DisableToolBar();
        ShowMp();
        return;
    }
    // From here on the date is not null: RecordDate has a case for every module that passes the
    // test above. The message warns when the date is not taken as entered.
    if (NowVadDate_->UseDateType() != TUseDateType::Input)
        VadToast(Translate(QStringLiteral("UseTimeZoneOn")) + QStringLiteral("\r\n") +
                     Translate(QStringLiteral("UseTimeZone1")),
                 DvToastRed, this);
    TSysOp *op = DvOp();
    const bool quickCast = (m == 5 || m == 15) && !r->UseBirDB;
    GetButton->setVisible(quickCast);
    // A quick cast starts on the hexagram chart without the pillar strip, unless
    // the module's own setting picks a chart the strip does not concern.
    if (quickCast) {
        // A reference into the options, so the change is stored and not just used for this
        // showing. Module 15 keeps 2 or 3 and module 5 keeps 2; with 0, either one moves to 1.
        int &k = op->LastMp[m];
        if (!(m == 5 ? k == 2 : (k == 2 || k == 3)))
            k = 1;
    }
    // Module 16 borrows this bar too, so the buttons that make sense only for module 2 are hidden
    // one by one instead of with the bar.
    CMDJGonStepSB->setVisible(m == 2 && int(r->VadCMDJ->VadMpCMDJType) == 3);
    CMDJUserInningSB->setVisible(m == 2);
    CMDJBgMpSB->setVisible(m == 2 && r->UseBirDB);
    const QString save = Translate(r->UseBirDB ? QStringLiteral("BirResave") : QStringLiteral("BirSave"));
    for (QToolButton *s : {CMDJSaveSB, GoldSaveSB, SixzSaveSB, UserSixzSaveSB})
        s->setText(save);
    if (!ShowMsg) {
        ShowMp();
        UpdateMp();
    }
    ShowMp();
    // The hints must start before ShowUseBirDB, which looks at whether the overlay is up to decide
    // if the cast menu may open now.
    if (op->Remind[m])
        RemindShow();
    if (!r->UseBirDB)
        ShowUseBirDB(ShowMsg);
}

void TMpDivinFrame::ShowUseBirDB(bool)
{
    // Works once per Show_, which sets the flag. Later calls return here, so the cast menu does
    // not open twice and module 16's date is not reset again.
    if (!IsShowUseBirDB)
        return;
    IsShowUseBirDB = false;
    // While the hints run, their end opens the cast menu.
    if (!GetButton->isHidden() && RemindRectangle->isHidden())
        MenuFrameShow(GetButton);
    // Without a stored record this module starts from the present moment; the call also
    // recalculates and redraws.
    if (DvModule() == 16)
        TodaySBClick(TodaySB);
}

// Undoes what the page did to shared state before the base class closes it. The birth record in
// the natal engine is used by other pages, and UpdateMp or CMDJFateChange may have put a chart
// date into it.
void TMpDivinFrame::Close()
{
    FlowBackRectangle->hide();
    BgTGFrame->hide();
    TDidIriz *r = DidIriz1;
    if (r && r->VadFate) {
        TMyData &my = *r->VadFate->MyData;
        if (my.FateDate->InputDateTime() != BackupFateDate->InputDateTime()) {
            my.FateDate->Assign(*BackupFateDate);
            my.Sex = BackupFateSex;
        }
        r->VadFate->DayMas = -1;
        r->VadFate->BgTG = -1;
        if (FForegroundInstalled)
            r->ForegroundUpdate = nullptr;
        // With the flag cleared, the destructor will not remove a callback that another page has
        // installed in the meantime.
        FForegroundInstalled = false;
    }
    TVadFrame::Close();
}

void TMpDivinFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    CancelVariantKey(Key);
}

void TMpDivinFrame::FrameResize()
{
    TVadFrame::FrameResize();
    // The highlight and the date callout were placed for the old size, so they are hidden instead
    // of moved; ShowFlow computes a new place when it is next opened.
    if (BgTGFrame)
        BgTGFrame->hide();
    if (FlowBackRectangle) {
        FlowBackRectangle->hide();
        FlowBackRectangle->setGeometry(rect());
    }
    if (RemindRectangle && !RemindRectangle->isHidden()) {
        // The hints keep running through a resize: the overlay is stretched to the page first,
        // then its current step is laid out again.
        RemindRectangle->setGeometry(rect());
        RemindPathResize();
    }
}

// ---- the chart ----

void TMpDivinFrame::DisableToolBar()
{
    for (QWidget *b : {CMDJToolBar, GoldToolBar, SixzToolBar, UserSixzToolBar})
        b->hide();
}

// Builds the control for the stored chart kind and shows the module's tool bar on the way. Null
// means the HTML panel is to be used. The control is made without a parent; ShowMp puts it in the
// chart area, which then holds it.
TVadControl *TMpDivinFrame::CreateMp()
{
    TDidIriz *r = DidIriz1;
    TSysOp *op = DvOp();
    const int m = DvModule();
    // -1 for modules outside the list, so the options array is not indexed with a module that has
    // no chart kinds or with -1.
    const int kind = IsMpDivinModule(m) ? op->LastMp[m] : -1;
    const auto tap = [this](TVadTouchPaint *c) {
        QObject::connect(c, &TVadTouchPaint::OnSelClick, this, [this](QObject *S) { OnVadMpClick(S); });
    };
    switch (m) {
    case 2: {
        TVadCMDJ *cm = r->VadCMDJ.get();
        if (cm->CMDJMpMode) {
            // In this mode the chart is held on kind 3 and the dates are set before the control
            // reads them. The code below reads LastMp again instead of using kind, which was taken
            // before this change.
            op->LastMp[2] = 3;
            CMDJFateChange(CMDJBgMpSB->isChecked());
        }
        CMDJToolBar->setVisible(!cm->MyCMDJ->UseFG);
        if (op->LastMp[2] > 3)
            return nullptr;
        auto *c = new TVadMpCMDJ(nullptr, r);
        tap(c);
        c->SetShowBg(CMDJBgMpSB->isChecked());
        // Kinds 0 to 3 are also the chart types, and the type picks the unit of the step buttons:
        // the label here and the step in CMDJDecHourSBClick must follow the same number.
        cm->VadMpCMDJType = TVadMpCMDJType(op->LastMp[2] % 4);
        const int t = int(cm->VadMpCMDJType);
        CMDJDecHourSB->setText(QStringLiteral("➖") + DateLabelStr[t]);
        CMDJIncHourSB->setText(QStringLiteral("➕") + DateLabelStr[t]);
        return c;
    }
    case 5:
    case 15: {
        // The user chart is 2 for module 5 and 3 for module 15, so kind 2 means the script in one
        // and the plum chart below in the other.
        if (kind == UserKind(m))
            return nullptr;
        if (m == 15 && kind == 2) {
            auto *c = new TVadMpPlum(nullptr, r);
            tap(c);
            return c;
        }
        // Both engines are handled through their common base; the cast gives the two branches of
        // the conditional one type.
        TCustomVadDivin *engine = m == 5 ? static_cast<TCustomVadDivin *>(r->VadDivin.get()) : r->VadPlum.get();
        auto *c = new TVadMpDivin(nullptr, r, engine);
        // Taps come from the inner figure, not from the control around it, so that is what is
        // connected. Kind 0 is the variant with the pillar strip.
        tap(c->VadMpDivinFG);
        c->SetShowBg(kind == 0);
        return c;
    }
    case 11: {
        // Set before the return below, so the user's script chart has the bar as well.
        GoldToolBar->setVisible(!r->VadGold->MyGold->UserGold);
        if (kind == 1)
            return nullptr;
        auto *c = new TVadMpGold(nullptr, r);
        tap(c);
        return c;
    }
    case 12: {
        const bool user = r->VadSixz->MySixz->UserSixz;
        // Exactly one of the two bars is shown, depending on whether the record was set up by
        // hand.
        UserSixzToolBar->setVisible(user);
        SixzToolBar->setVisible(!user);
        if (kind == 1)
            return nullptr;
        auto *c = new TVadMpSixz(nullptr, r);
        tap(c);
        return c;
    }
    case 16: {
        // This module uses module 2's bar, with the step buttons labelled for hours;
        // CMDJDecHourSBClick checks the module to step the right date.
        CMDJToolBar->setVisible(true);
        CMDJDecHourSB->setText(QStringLiteral("➖") + DateLabelStr[3]);
        CMDJIncHourSB->setText(QStringLiteral("➕") + DateLabelStr[3]);
        if (kind == mmBgDivinUser)
            return nullptr;
        TVadMpBgDivin *c = kind == mmBgDivinV ? new TVadMpBgDivinV(nullptr, r) : new TVadMpBgDivin(nullptr, r);
        c->SetOnTVadMpBgDivinDateClick([this](QObject *S) { OnVadMpClick(S); });
        return c;
    }
    default: return nullptr;
    }
}

// Replaces what stands in the chart area without recalculating the module as such; UpdateMp is the
// one that does that. Used when the kind of chart may have changed, while UpdateMp keeps the
// control.
void TMpDivinFrame::ShowMp()
{
    if (!DidIriz1 || !DvOp())
        return;
    // The shown control goes after the event that replaced it has finished.
    if (TVadControl *old = DetachChart(MpLayout, NowMp))
        old->deleteLater();
    DisableToolBar();
    NowMp = CreateMp();
    if (NowMp) {
        HtPanel1->hide();
        AttachChart(MpLayout, NowMp);
    } else {
        HtPanel1->show();
        const int m = DvModule();
        // Without a control there are three ways on: the record's own page, the user's script if
        // its file is there, or else the script list so the user can pick one.
        if (ShowsRecordPage())
            ShowRecordPage();
        else if (m >= 0 && m < DidIrizCount && !DvOp()->UserMp[m].isEmpty() && QFile::exists(DvOp()->UserMp[m]))
            MpProgRun();
        else
            ProgListFrameShow(true);
    }
}

// True for module 22 unless its user chart is selected. ShowMp, UpdateMp and MemoFrameClose all
// ask here, so they agree on what the HTML panel holds.
bool TMpDivinFrame::ShowsRecordPage() const
{
    return DvModule() == 22 && DvOp() && DvOp()->LastMp[22] != UserKind(22);
}

void TMpDivinFrame::ShowRecordPage()
{
    TRecRef rec;
    if (!NowRec(rec))
        return;
    // A memo of the HTML editor is shown as it is, a plain one line by line.
    const QString memo = rec.Memo->join(u'\n');
    // Plain text is escaped before the line breaks are put in; the other way round the inserted
    // tags would be escaped too. "a<b" followed by a new line and "c" becomes "a&lt;b<br>c".
    const QString body = Qt::mightBeRichText(memo) ? memo : memo.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    HtPanel1->setHtml(QStringLiteral("<h3>") + rec.ItemText->toHtmlEscaped() + QStringLiteral("</h3><p>") + body +
                      QStringLiteral("</p>"));
}

// Recalculates the current module from its record, then redraws by whichever means is on show.
// Anything that changes a record or its date calls this last.
void TMpDivinFrame::UpdateMp()
{
    TDidIriz *r = DidIriz1;
    if (!r)
        return;
    // In this mode both engines have to describe the same moment, so the date goes over to the
    // natal record before the calculation.
    if (r->VadCMDJ->CMDJMpMode)
        r->VadFate->MyData->FateDate->Assign(*r->VadCMDJ->MyCMDJ->CMDJDate);
    switch (DvModule()) {
    case 2: r->VadCMDJ->AccCMDJ(); break;
    case 5: r->VadDivin->AccDivin(); break;
    case 11: r->VadGold->AccGold(); break;
    case 12: r->VadSixz->AccSixz(); break;
    case 15: r->VadPlum->AccPlum(); break;
    case 16: r->VadBgDivin->AccBgDivin(); break;
    default: break;
    }
    // A control is redrawn in place; without one the record page is rebuilt or the user's script
    // is run again, as its output depends on the new figures.
    if (NowMp)
        NowMp->ShowUpdate();
    else if (ShowsRecordPage())
        ShowRecordPage();
    else
        MpProgRun();
}

void TMpDivinFrame::ForegroundUpdate()
{
    // A Qi Men search computing on the shared engine: no redraw from it meanwhile.
    if (DidIriz1 && DidIriz1->VadCMDJBusy)
        return;
    UpdateMp();
}

void TMpDivinFrame::MpProgRun()
{
    // The call fills in the caption and page name; the caption comes back empty, which is how
    // ProgEnd knows the result belongs in the chart area.
    RunUserChart(*VadProg1, DvModule(), ProgCaption, ProgPageName);
}

// Runs a report script from the language folder, named Folder/Name.prg, and writes to the
// temporary folder under the same name: BgInfo.prg gives BgInfo.htm. It does nothing while another
// script is running or when the file is absent or does not load.
void TMpDivinFrame::ProgRun(const QString &Caption, const QString &Folder, const QString &Name)
{
    if (!VadProg1->ProgStop)
        return;
    const QString file = DvLangFolder() + Folder + u'/' + Name + QStringLiteral(".prg");
    if (!QFile::exists(file) || !VadProg1->LoadFromFile(file, false))
        return;
    // Set before the start because ProgEnd reads both when the script ends, and only after loading
    // succeeded, so a failed load leaves the earlier values alone.
    ProgCaption = Caption;
    ProgPageName = Name + QStringLiteral(".htm");
    VadProg1->ProgRun(true, TempFolder(), ProgPageName);
}

void TMpDivinFrame::ProgEnd()
{
    // An empty caption marks a user chart, shown in the page itself; a report has a caption and
    // opens in the viewer over the hidden panel.
    if (ProgCaption.isEmpty()) {
        HtPanel1->setHtml(VadProg1->DocResult);
        return;
    }
    ShowChartReport(HtmlViewFrame, DialogPanel, ProgCaption, ProgPageName, VadProg1->DocResult);
}

// ---- date panel and steps ----

void TMpDivinFrame::ShowFlow(QWidget *Sender)
{
    if (!FlowBackRectangle->isHidden()) {
        FlowBackRectangle->hide();
        return;
    }
    FlowBackRectangle->setGeometry(rect());
    const QPoint at = Sender->mapTo(this, QPoint(Sender->width() / 2, 0));
    const QSize s = FlowCalloutRectangle->sizeHint();
    // The callout is centred on the button and kept inside the page. At page width 456, callout
    // width 340 and button centre 400, the wish is 230 but the limit 116 wins. The inner max keeps
    // the upper bound from dropping below 0 on a narrow page, where std::clamp would be undefined.
    FlowCalloutRectangle->setGeometry(std::clamp(at.x() - s.width() / 2, 0, std::max(0, width() - s.width())),
                                      std::max(0, at.y() - s.height() - 11), s.width(), s.height());
    FlowBackRectangle->show();
    // Raised so it covers siblings created after it and catches taps meant for the page below.
    FlowBackRectangle->raise();
}

// Steps the bound date by the unit of the tapped button, recognised by its pointer, and then
// redraws. The date is the engine record's own, so there is nothing to copy back.
void TMpDivinFrame::TodaySBClick(QToolButton *Sender)
{
    TVadDate *d = NowVadDate_;
    if (!d)
        return;
    // One double-hour, except on the BaZi hexagram page.
    const int h = DvModule() == 16 ? 1 : 2;
    if (Sender == TodaySB) {
        d->Today();
        VadToast(Translate(QStringLiteral("TodayOk")), DvToastDarkGreen, this);
    } else if (Sender == IncYearSB) {
        d->IncYear();
    } else if (Sender == DecYearSB) {
        d->DecYear();
    } else if (Sender == IncMonthSB) {
        d->IncMonth();
    } else if (Sender == DecMonthSB) {
        d->DecMonth();
    } else if (Sender == IncDaySB) {
        d->IncDay();
    } else if (Sender == DecDaySB) {
        d->DecDay();
    } else if (Sender == IncHourSB) {
        d->IncHour(h);
    } else if (Sender == DecHourSB) {
        d->DecHour(h);
    } else if (Sender == IncMinuteSB) {
        d->IncMinute();
    } else if (Sender == DecMinuteSB) {
        d->DecMinute();
    } else if (Sender == IncSecSB) {
        d->IncSec();
    } else if (Sender == DecSecSB) {
        d->DecSec();
    }
    UpdateMp();
}

// The step buttons of the bar shared by modules 2 and 16. Module 16 moves by two hours here,
// against one in the date panel; in module 2 the unit follows the chart type: year, month, day, or
// two hours.
void TMpDivinFrame::CMDJDecHourSBClick(int Dir)
{
    TDidIriz *r = DidIriz1;
    if (DvModule() == 16) {
        TVadDate *d = r->VadBgDivin->MyBgDivin->BgDivinDate.get();
        Dir > 0 ? d->IncHour(2) : d->DecHour(2);
    } else if (DvModule() == 2) {
        TVadDate *d = r->VadCMDJ->MyCMDJ->CMDJDate;
        switch (int(r->VadCMDJ->VadMpCMDJType)) {
        case 0: Dir > 0 ? d->IncYear() : d->DecYear(); break;
        case 1: Dir > 0 ? d->IncMonth() : d->DecMonth(); break;
        case 2: Dir > 0 ? d->IncDay() : d->DecDay(); break;
        default: Dir > 0 ? d->IncHour(2) : d->DecHour(2); break;
        }
    } else {
        return;
    }
    UpdateMp();
}

void TMpDivinFrame::FlowDateSBClick()
{
    if (!NowVadDate_)
        return;
    auto *f = static_cast<TInputDateFrame *>(InputDateFrame.get());
    if (!f) {
        f = new TInputDateFrame();
        InputDateFrame.reset(f);
    }
    f->Tag = 10;
    // The closing handler uses f, which the page's unique_ptr keeps for reuse, so the pointer
    // outlives the dialog's showing. The record's date changes only on OK.
    f->ShowFrame(Translate(QStringLiteral("InputDate")), NowVadDate_, [this, f](TVadFrame *S) {
        S->DetachLater();
        if (f->ModalResult != mrOk || !f->InputVadDate || !NowVadDate_)
            return;
        NowVadDate_->Assign(*f->InputVadDate);
        UpdateMp();
    });
}

// Opens the month view on the record's own date with the panel hidden. The chart is updated on
// every closing, without asking for a result, since the view was given the date itself.
void TMpDivinFrame::CMDJMonthSBClick()
{
    if (!NowVadDate_)
        return;
    auto *f = static_cast<TMonthFrame *>(MonthFrame.get());
    if (!f) {
        f = new TMonthFrame();
        MonthFrame.reset(f);
    }
    DialogPanel->hide();
    f->ShowFrame(QString(), NowVadDate_, [this](TVadFrame *S) {
        S->DetachLater();
        DialogPanel->show();
        UpdateMp();
    });
}

// ---- saving ----

void TMpDivinFrame::CMDJSaveSBClick()
{
    TDidIriz *r = DidIriz1;
    TRecRef rec;
    if (!NowRec(rec))
        return;
    const int m = DvModule();
    if (r->UseBirDB) {
        const QString text = Translate(QStringLiteral("Resave"));
        // Confirm, when set, answers in place of the dialog; AskItemText below does the same for
        // the title.
        const bool yes = Confirm ? Confirm(text)
                                 : RunMessageDlg(text, TMsgDlgButtons(TMsgDlgBtn::mbYes) | TMsgDlgBtn::mbNo) == mrYes;
        if (!yes)
            return;
        try {
            switch (m) {
            case 2: r->MyCMDJToDB(*r->VadCMDJ->MyCMDJ, 0, false); break;
            case 11: r->MyGoldToDB(*r->VadGold->MyGold, 0, false); break;
            case 12: r->MySixzToDB(*r->VadSixz->MySixz, 0, false); break;
            case 16: r->MyBgDivinToDB(*r->VadBgDivin->MyBgDivin, 0, false); break;
            // Modules 5 and 15 have no tool bar with a save button and end here without a write or
            // a message.
            default: return;
            }
        } catch (const EVadError &) {
            MessageBoxShow(QStringLiteral("DBSaveError"));
            return;
        }
        DvOp()->LastBirModify = true;
        VadToast(Translate(QStringLiteral("ResaveOk")), DvToastRed, this);
        ReloadDB = true;
        return;
    }
    QString text = *rec.ItemText;
    bool ok = false;
    if (AskItemText)
        ok = AskItemText(text);
    else
        ok = RunInputQuery(Translate(QStringLiteral("InputItemText")), text);
    if (!ok)
        return;
    // A blank answer keeps the title the record already had; otherwise the text is stored without
    // outer spaces.
    if (!text.trimmed().isEmpty())
        *rec.ItemText = text.trimmed();
    if (!MpFateHooks.PickBir)
        return;
    DialogPanel->hide();
    MpFateHooks.PickBir(BirDBFrame,
                        DidIrizNameStr[std::clamp(m, 0, DidIrizCount - 1)] + u':' + Translate(QStringLiteral("BirDB")),
                        [this](bool Ok, qint64 Key, const QString &Name) { BirDBFrameClose(Ok, Key, Name); });
    VadToast(Translate(QStringLiteral("NoBirSave")), DvToastBlue, this);
    // Set as soon as the picker has been opened, whatever it answers.
    ReloadDB = true;
}

// Files the current record under the person picked. Here the key is the person's and the last
// argument is true, where overwriting passes 0 and false.
void TMpDivinFrame::BirDBFrameClose(bool Ok, qint64 SelKey, const QString &SelName)
{
    // Comes before the test of Ok, because the panel was hidden for the picker and has to return
    // after a cancel as well.
    DialogPanel->show();
    if (!Ok)
        return;
    TDidIriz *r = DidIriz1;
    try {
        switch (DvModule()) {
        case 2: r->MyCMDJToDB(*r->VadCMDJ->MyCMDJ, SelKey, true); break;
        case 5: r->MyDivinToDB(*r->VadDivin->MyDivin, SelKey, true); break;
        case 11: r->MyGoldToDB(*r->VadGold->MyGold, SelKey, true); break;
        case 12: r->MySixzToDB(*r->VadSixz->MySixz, SelKey, true); break;
        case 15: r->MyPlumToDB(*r->VadPlum->MyPlum, SelKey, true); break;
        case 16: r->MyBgDivinToDB(*r->VadBgDivin->MyBgDivin, SelKey, true); break;
        default: return;
        }
    } catch (const EVadError &) {
        MessageBoxShow(QStringLiteral("DBSaveError"));
        return;
    }
    std::unique_ptr<QSqlQuery> none;
    r->BirsCountRefresh(none, SelKey);
    DvOp()->LastBirModify = true;
    VadToast(VadFormat(Translate(QStringLiteral("BirsAddOk")), {SelName}), DvToastRed, this);
}

// ---- memo ----

void TMpDivinFrame::MemoFrameShow()
{
    TRecRef rec;
    if (!NowRec(rec))
        return;
    // The lines are joined with line feeds for editing, and MemoFrameClose splits at the same
    // character, so the list survives the round trip.
    DvMake(MemoFrame)->ShowFrame(Translate(QStringLiteral("Memo")), [this](TVadFrame *) { MemoFrameClose(); },
                               DvOp()->IsHtmlEdit(), rec.Memo->join(u'\n'));
}

void TMpDivinFrame::MemoFrameClose()
{
    TMemoFrame *f = MemoFrame.get();
    f->DetachLater();
    TRecRef rec;
    // The record is looked up again here, as the pointers in a TRecRef are not kept while the
    // dialog is open.
    if (f->ModalResult != mrOk || !NowRec(rec))
        return;
    const QString text = MemoText(*f);
    *rec.Memo = text.split(u'\n');
    if (ShowsRecordPage())
        ShowRecordPage();
    // A negative key means the record has no database row yet; its memo then stays in memory and
    // is stored when the record is saved.
    if (rec.Key < 0)
        return;
    try {
        WriteMemo(QLatin1String(DidIrizData[size_t(DvModule())].TableName), QStringLiteral("tMemo"), text, rec.Key);
        // Key 0 is written like the others but does not mark the birth records as changed.
        if (rec.Key > 0)
            DvOp()->LastBirModify = true;
    } catch (const EVadError &) {
        MessageBoxShow(QStringLiteral("DBSaveError"));
    }
}

void TMpDivinFrame::MessageBoxShow(const QString &Key)
{
    ShowChartMessage(MessageBoxFrame, Key);
}

// ---- taps and lists ----

void TMpDivinFrame::OnVadMpClick(QObject *Sender)
{
    TDidIriz *r = DidIriz1;
    const int m = DvModule();
    const auto dateReport = [this] {
        ProgRun(Translate(QStringLiteral("DateInfo")), DidIrizIDa(0), QStringLiteral("BgInfo"));
    };
    if (m == 2) {
        auto *c = qobject_cast<TVadMpCMDJ *>(Sender);
        if (!c)
            return;
        // Tags 0 to 8 are the palaces and 9 is the date area; other values are ignored.
        const int s = c->SelTag;
        if (s == 9) {
            dateReport();
        } else if (s >= 0 && s <= 8) {
            TVadCMDJ *cm = r->VadCMDJ.get();
            const int d = DoorDivin[size_t(GonToPos1[size_t(s)])];
            // The two extra numbers exist only when the chart is combined with the natal one;
            // otherwise the script receives -1 for both, for example "Prog=[3,-1,-1]".
            int a = -1, b = -1;
            if (cm->CMDJMpMode) {
                a = cm->Gon12[size_t(Gon9to12[size_t(s)])];
                b = cm->Gon12[size_t(Gon9to121[size_t(s)])];
            }
            PalaceProgVar = QStringLiteral("Prog=[%1,%2,%3]").arg(d).arg(a).arg(b);
            // The variable is handed over before ProgRun, which loads and starts the script that
            // reads it.
            VadProg1->ProgSetVar(PalaceProgVar);
            ProgRun(DidIrizName2Str[2], DidIrizIDa(2) + QStringLiteral(".mp"),
                    QStringLiteral("Gon") + (cm->IsDay() ? QStringLiteral("Day") : QString()));
        }
    } else if (m == 5 || m == 15) {
        auto *band = qobject_cast<TVadMpDivinBand *>(Sender);
        if (band && band->SelTag == 0)
            dateReport();
    } else if (m == 11) {
        auto *c = qobject_cast<TVadMpGold *>(Sender);
        if (c && c->SelTag == 0)
            dateReport();
    } else if (m == 12) {
        auto *c = qobject_cast<TVadMpSixz *>(Sender);
        if (!c)
            return;
        if (c->SelTag == 0) {
            dateReport();
            return;
        }
        // Filled at the first tap and kept, since its rows are the same for each chart.
        if (SixzSSCB->count() == 0)
            SixzSSCB->addItems(SixzSSItemStr);
        DropDown(c, SixzSSCB, c->SixzSSItem());
    } else if (m == 16) {
        dateReport();
    }
}

// Turns a row of the inning list into settings. With n = 5, rows 1 and 6 are ignored, rows 2 to 5
// give methods 0 to 3, and row 7 gives fixed inning 0. A method stores -1 as the inning so that it
// is worked out by InnMode; row 0 stores -1 and leaves InnMode as it was.
void TMpDivinFrame::UserInningCBChange(int i)
{
    TVadCMDJ *c = DidIriz1->VadCMDJ.get();
    const int n = MpCMDJMiscHourNum;
    int &inn = c->MyCMDJ->UserInning[size_t(c->VadMpCMDJType)];
    if (i == 1 || i == n + 1)
        return; // heading and separator
    if (i > n + 1) {
        inn = i - n - 2;
    } else if (i >= 2) {
        inn = -1;
        c->VadCMDJOp->InnMode = i - 2;
    } else {
        inn = -1;
    }
    UpdateMp();
    VadToast(Translate(QStringLiteral("SetOk")) + QStringLiteral("：") + UserInningCB->itemText(i), DvToastBlue, this);
}

void TMpDivinFrame::UserSixzDecHourSBClick(int Dir)
{
    int &h = DidIriz1->VadSixz->MySixz->UserHourDG;
    // Going back adds 11 instead of subtracting 1, because % in C++ can give a negative result: 0
    // becomes 11, and going forward 11 becomes 0.
    h = (h + (Dir > 0 ? 1 : 11)) % 12;
    UpdateMp();
}

void TMpDivinFrame::ShowBgTGFrame(bool Show)
{
    // The callout points at whatever fills the chart area, so the HTML panel stands in when there
    // is no control.
    ShowBgTG(BgTGFrame, this, NowMp ? static_cast<const QWidget *>(NowMp) : HtPanel1, Show);
}

void TMpDivinFrame::OnBgTGUpdate()
{
    // The natal figures are recalculated for the new selection first. A control only needs
    // redrawing; without one ShowMp builds the page content again.
    DidIriz1->AccFate();
    if (NowMp)
        NowMp->ShowUpdate();
    else
        ShowMp();
}

// Decides which date the chart and the natal engine work with. Outside the combined mode each gets
// its own backup; in it both share one date, the person's birth data when UseFate is set,
// otherwise the chart's. Only the backups are read, so repeated calls do not mix the two dates.
void TMpDivinFrame::CMDJFateChange(bool UseFate)
{
    TDidIriz *r = DidIriz1;
    TMyCMDJ &q = *r->VadCMDJ->MyCMDJ;
    TMyData &my = *r->VadFate->MyData;
    // Has to be worked out before the assignments below replace the date and sex it compares.
    const bool changed = q.CMDJDate->InputDateTime() != BackupFateDate->InputDateTime() || q.Sex != BackupFateSex;
    if (!r->VadCMDJ->CMDJMpMode) {
        q.CMDJDate->Assign(*BackupCMDJDate);
        my.FateDate->Assign(*BackupFateDate);
        q.Sex = BackupCMDJSex;
        my.Sex = BackupFateSex;
        my.NameSrc = BackupFateName;
        CMDJSaveSB->show();
    } else if (UseFate) {
        q.CMDJDate->Assign(*BackupFateDate);
        my.FateDate->Assign(*BackupFateDate);
        q.Sex = my.Sex = BackupFateSex;
        my.NameSrc = BackupFateName;
        // Saving is not offered while the chart record holds the person's birth date instead of
        // its own.
        CMDJSaveSB->hide();
        VadToast(Translate(QStringLiteral("UseFateDate")), DvToastRed, this);
    } else {
        q.CMDJDate->Assign(*BackupCMDJDate);
        my.FateDate->Assign(*BackupCMDJDate);
        q.Sex = my.Sex = BackupCMDJSex;
        // The chart's moment is not the person's birth, so the name is dropped from the natal
        // record; the backup brings it back.
        my.NameSrc.clear();
        CMDJSaveSB->show();
        VadToast(Translate(QStringLiteral("UseCMDJDate")), DvToastRed, this);
    }
    if (changed)
        r->VadCMDJ->AccCMDJ();
}

bool TMpDivinFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // A tap beside the date callout closes it.
    if (Watched == FlowBackRectangle && Event->type() == QEvent::MouseButtonRelease) {
        const QPointF at = static_cast<QMouseEvent *>(Event)->position();
        // Position and geometry are both in the layer's coordinates. The test is needed because a
        // release on an empty spot of the callout passes up to the layer and must not close the
        // panel.
        if (!FlowCalloutRectangle->geometry().contains(at.toPoint()))
            FlowBackRectangle->hide();
        // The release is consumed in either case, so it does not go on to the page underneath.
        return true;
    }
    return TVadFrame::eventFilter(Watched, Event);
}
