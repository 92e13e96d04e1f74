/*
 * Shows the house chart page: a row of school buttons, the chart with its facing and seat lines,
 * an optional panel for the user's scripted page, and a tool bar that changes with the view. The
 * state lives outside the page, in DidIriz1: the record and its calculation in VadHouse, the
 * remembered views in SysOp. An edit runs one path: change the record, recalculate with AccHouse
 * or AccBJ, then redraw with UpdateMp. A change of school or view goes through ShowMp instead,
 * which builds a new chart. HouseDataModify gathers unsaved edits from the dialogs and the angle,
 * and Close reads it to decide whether to ask about saving.
 */
#include "screens/HouseFrame.h"

#include "almanac/dates/DateAdjFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "charts/MpHouse.h"
#include "charts/MpHouseO.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "engines/house/FateHouse.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "compass/CompassLayer.h"
#include "calendar/Date.h"
#include "screens/HouseBirFrame.h"
#include "screens/HouseDataFrame.h"
#include "screens/HouseDrawFrame.h"
#include "screens/MpFateHooks.h"
#include "screens/MpRemindOverlay.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/runner/Prog.h"
#include "screens/MpChartPage.h"
#include "compass/CompassFrame.h"
#include "ui/ControlsHelper.h"
#include "ui/HtmlViewFrame.h"
#include "ui/InputQueryFrame.h"
#include "ui/List2Frame.h"
#include "ui/ListViewFrame.h"
#include "ui/MemoFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Toast.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace {

using HfO = THouseOViewType;
using HfS = THouseViewType;
constexpr QRgb HfSaveToastColor = 0xFF00008B;

// Null while DidIriz1 does not exist. ShowFrame and ShowMp test both accessors and stop early; the
// other methods use the result directly, so they must run after a successful ShowFrame.
TSysOp *HfOp() { return DidIriz1 ? DidIriz1->SysOp.get() : nullptr; }
TVadHouse *HfHouse() { return DidIriz1 ? DidIriz1->VadHouse.get() : nullptr; }

// The two helpers fill Round, which picks the chart class in CreateMp. Type holds a value of one
// of two different enums as an int, so it can be cast back correctly only together with Round.
THouseFrame::TView hfSq(const char *K, HfS T) { return {K, false, int(T)}; }
THouseFrame::TView hfRd(const char *K, HfO T) { return {K, true, int(T)}; }
// The null Key marks the user's own page. CreateMp tests Key before it casts Type, so the -1 is
// not turned into a view type.
const THouseFrame::TView HfUser{nullptr, false, -1};

// The capture's white shadow: distance 3 at 45 degrees (down and to the
// right), softness 0.6, fully opaque, under the transparent picture.
QImage HfWithShadow(const QImage &Src)
{
    // A null capture goes back as it is, since there would be no size to build the output from.
    if (Src.isNull())
        return Src;
    QGraphicsScene scene;
    auto *item = scene.addPixmap(QPixmap::fromImage(Src));
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(Qt::white);
    // The offset splits the distance over both axes: 3 * cos 45° is about 2.12 pixels to the right
    // and the same down.
    shadow->setOffset(3 * std::cos(M_PI / 4), 3 * std::sin(M_PI / 4));
    shadow->setBlurRadius(0.6 * 10);
    // The item takes ownership of the effect and the scene owns the item, so both go when the
    // scene leaves scope.
    item->setGraphicsEffect(shadow);
    QImage out(Src.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill they would show through around the
    // chart.
    out.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed further and returned.
        QPainter p(&out);
        scene.render(&p, QRectF(out.rect()), QRectF(QPointF(0, 0), QSizeF(Src.size())));
    }
    // Set after painting, so that the painter above works in the image's raw pixels and not in
    // scaled units.
    out.setDevicePixelRatio(Src.devicePixelRatio());
    return out;
}

double HfNorm(double A)
{
    // fmod keeps the sign of its first argument, hence the second step: 725 gives 5, while -10
    // stays -10 and becomes 350.
    A = std::fmod(A, 360.0);
    return A < 0 ? A + 360.0 : A;
}

} // namespace

const std::vector<THouseFrame::TSchool> &THouseFrame::Schools()
{
    // The order of the views is part of the stored settings: LastMp holds a position in this list,
    // and ShowToolButtons compares positions such as v <= 3 for the four 玄空 charts. HfUser must
    // stay last, because the menu puts its mmUser row straight after the named views. In school 10
    // the named views are rows 0 to 2 and mmUser is row 3, the position of HfUser.
    static const std::vector<TSchool> t = {
        {8, "HouseBJSB", u"八宅",
         {hfSq("mmBJ", HfS::BJ), hfRd("mmBJO", HfO::BJ), hfRd("mmBJSmall", HfO::BJSmall), hfRd("mmCompass8", HfO::Compass8),
          hfRd("mmCompass24", HfO::Compass24), HfUser}},
        {9, "HouseSKSB", u"玄空",
         {hfSq("mmSKFull", HfS::SKFull), hfRd("mmSKOFull", HfO::SKFull), hfSq("mmSK", HfS::SK), hfRd("mmSKO", HfO::SK),
          hfRd("mmCityGate", HfO::CityGate), hfRd("mmPLC", HfO::PLC), hfRd("mmInSide9Star", HfO::InSide9Star),
          hfRd("mmOutSide9Star", HfO::OutSide9Star), hfRd("mmCompass8", HfO::Compass8), hfRd("mmCompass24", HfO::Compass24),
          HfUser}},
        {10, "HouseCKSB", u"乾坤",
         {hfRd("mmCK", HfO::CK), hfRd("mmCompass8", HfO::Compass8), hfRd("mmCompass24", HfO::Compass24), HfUser}},
        {21, "HouseGBSB", u"紫白",
         {hfSq("mmGBFull", HfS::GBFull), hfRd("mmGBOFull", HfO::GBFull), hfSq("mmGB", HfS::GB), hfRd("mmGBO", HfO::GB),
          hfRd("mmCompass8", HfO::Compass8), hfRd("mmCompass24", HfO::Compass24), HfUser}},
        {20, "HouseInter60SB", u"造葬",
         {hfRd("mmInter60D", HfO::Inter60D), hfRd("mmInter60T", HfO::Inter60T), hfRd("mmInter60TD", HfO::Inter60TD),
          hfRd("mmCompass8", HfO::Compass8), hfRd("mmCompass24", HfO::Compass24), HfUser}},
    };
    return t;
}

const THouseFrame::TSchool *THouseFrame::School(int Module)
{
    for (const TSchool &s : Schools())
        if (s.Module == Module)
            return &s;
    // A module without an entry gives null; callers treat that as a page without a built-in chart.
    return nullptr;
}

// ---- construction ----

THouseFrame::THouseFrame() : TVadFrame(TFrameShowType::Margin, 621, 455)
{
    setObjectName(QStringLiteral("HouseFrame"));
    BuildWidgets();
    BuildExtras();
}

THouseFrame::~THouseFrame()
{
    // The installed callback captures this frame, so it must not outlive it. The flag keeps the
    // frame from clearing a callback it did not install or has already removed in Close.
    if (DidIriz1 && FForegroundInstalled)
        DidIriz1->ForegroundUpdate = nullptr;
    // The chart that FreeChartLater may still be holding for its timer; deleting null here does
    // nothing.
    delete FreeMp;
    // The sub-frames are destroyed in the destructor's body, while this frame's members still
    // exist, because their close callbacks capture this and reach into those members.
    MenuFrame.reset();
    HouseBirFrame.reset();
    HouseDataFrame.reset();
    HouseDrawFrame.reset();
    MemoFrame.reset();
    MessageBoxFrame.reset();
    ProgListFrame.reset();
    HtmlViewFrame.reset();
    List2Frame.reset();
    ListViewFrame.reset();
    InputDateFrame.reset();
    MessageDlgFrame.reset();
    VadProg1.reset();
}

void THouseFrame::BuildWidgets()
{
    const TChartTopBar top = AddChartTopBar(this);
    QVBoxLayout *panelBox = top.Box;
    QHBoxLayout *bar = top.BarBox;
    TopToolBar = top.Bar;
    CaptionLabel->setParent(TopToolBar);
    bar->addWidget(CaptionLabel, 1);
    auto *group = new QButtonGroup(this);
    // Exclusive: clicking the button that is already down leaves it down but still sends clicked.
    // SchoolButtonClick relies on that to open the menu on a second click.
    group->setExclusive(true);
    for (const TSchool &s : Schools()) {
        auto *b = new QToolButton(TopToolBar);
        b->setObjectName(QLatin1String(s.Button));
        b->setText(QString::fromUtf16(s.Hint));
        b->setToolTip(QString::fromUtf16(s.Hint));
        b->setCheckable(true);
        // The module number travels on the button itself; SchoolButtonClick and CaptionLabelResize
        // read it back.
        b->setProperty("module", s.Module);
        group->addButton(b);
        bar->addWidget(b);
        SchoolButtons.push_back(b);
        QObject::connect(b, &QToolButton::clicked, this, [this, b] { SchoolButtonClick(b); });
    }
    DocButton = new QPushButton(QStringLiteral("解析"), TopToolBar);
    DocButton->setObjectName(QStringLiteral("DocButton"));
    bar->addWidget(DocButton);
    panelBox->addWidget(TopToolBar);

    // The chart layout and the user chart's panel share the main layout; the
    // splitter's handle lies between them while both are shown.
    Splitter1 = new QSplitter(DialogPanel);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Keeps the user from dragging the chart or the panel down to nothing with the handle.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(5);
    MpLayout = new QWidget(Splitter1);
    MpLayout->setObjectName(QStringLiteral("MpLayout"));
    MpLayout->setAutoFillBackground(true);
    auto *mpBox = new QVBoxLayout(MpLayout);
    mpBox->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(MpLayout);
    HtPanel1 = AddChartHtPanel(Splitter1);
    Splitter1->addWidget(HtPanel1);
    // The two labels lie freely over the chart in no layout, so the filter has to place them again
    // when MpLayout changes size, which also happens when the splitter is dragged.
    MpLayout->installEventFilter(this);
    TowardText = new QLabel(QStringLiteral("▲午向：180.00°▲"), MpLayout);
    TowardText->setObjectName(QStringLiteral("TowardText"));
    TowardText->setStyleSheet(QStringLiteral("color: blue"));
    TowardText->installEventFilter(this);
    SeatText = new QLabel(QStringLiteral("▼子山：0.00°▼"), MpLayout);
    SeatText->setObjectName(QStringLiteral("SeatText"));
    SeatText->setStyleSheet(QStringLiteral("color: darkgreen"));
    SeatText->installEventFilter(this);
    panelBox->addWidget(Splitter1, 1);

    auto *toolBar = new QWidget(DialogPanel);
    toolBar->setObjectName(QStringLiteral("HouseToolBar"));
    toolBar->setFixedHeight(44);
    auto *toolBox = new QHBoxLayout(toolBar);
    toolBox->setContentsMargins(0, 0, 0, 0);
    HouseToolLayout = new QWidget(toolBar);
    HouseToolLayout->setObjectName(QStringLiteral("HouseToolLayout"));
    HouseToolLayout->setFixedHeight(40);
    toolBox->addStretch(1);
    toolBox->addWidget(HouseToolLayout);
    toolBox->addStretch(1);
    // The table holds the address of each member pointer, so one loop can create the buttons and
    // store them. They sit in no layout: ShowToolButtons places the visible ones by hand.
    const struct {
        QToolButton **B;
        const char *Name;
        const char16_t *Text;
    } tools[] = {{&HouseDataSB, "HouseDataSB", u"資料"}, {&UserBJSB, "UserBJSB", u"命卦"},
                 {&MyBJDivinSB, "MyBJDivinSB", u"宅卦"}, {&Inter60SB, "Inter60SB", u"仙命"},
                 {&YunSB, "YunSB", u"元運"},           {&SKSeatTowardSB, "SKSeatTowardSB", u"山向"},
                 {&FlowSB, "FlowSB", u"行運"},         {&AngleSB, "AngleSB", u"坐向"},
                 {&SaveSB, "SaveSB", u"回存"},         {&UserMpPosSB, "UserMpPosSB", u"捷徑"},
                 {&ShowCrossSB, "ShowCrossSB", u"十字"}, {&FocusShowSB, "FocusShowSB", u"焦點"},
                 {&DecAngleSB, "DecAngleSB", u"➖1°"},  {&IncAngleSB, "IncAngleSB", u"➕1°"}};
    for (const auto &t : tools) {
        auto *b = new QToolButton(HouseToolLayout);
        b->setObjectName(QLatin1String(t.Name));
        b->setText(QString::fromUtf16(t.Text));
        b->resize(52, 40);
        *t.B = b;
    }
    SaveSB->setToolTip(QStringLiteral("存檔"));
    ShowCrossSB->setToolTip(QStringLiteral("十字"));
    FocusShowSB->setToolTip(QStringLiteral("焦點"));
    for (QToolButton *b : {DecAngleSB, IncAngleSB}) {
        // Holding the button repeats its clicked signal: the first repeat comes after 400 ms, then
        // one each 120 ms, so the chart turns by about 8 degrees a second.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(120);
    }
    panelBox->addWidget(toolBar);

    // The lists lie behind the tool bar: only their pop-ups are ever seen.
    auto combo = [this](const char *Name) {
        auto *c = new QComboBox(DialogPanel);
        c->setObjectName(QLatin1String(Name));
        c->setGeometry(0, 48, 190, 24);
        c->lower();
        return c;
    };
    UserBJCB = combo("UserBJCB");
    MyBJDivinCB = combo("MyBJDivinCB");
    // This row comes before the eight trigrams, so the row number is one more than the trigram's
    // index. MyBJDivinChange subtracts it again.
    MyBJDivinCB->addItem(Translate(QStringLiteral("BJAutoDivin")));
    for (int i = 0; i < 8; ++i)
        MyBJDivinCB->addItem(Seat8Str[i]);
    MemoCB = combo("MemoCB");
    SeatCB = combo("SeatCB");
    // These three rows must keep the order of the keys and columns in MemoFrameShow and
    // MemoFrameClose, as the row number selects the text to edit and the column to write.
    MemoCB->addItems({QStringLiteral("編輯「備註」內容"), QStringLiteral("編輯「經歷」內容"),
                      QStringLiteral("編輯「記事」內容")});

    DateAdjFrame = new TDateAdjFrame(this);
    DateAdjFrame->setObjectName(QStringLiteral("DateAdjFrame"));
    DateAdjFrame->FOnUpdate = [this](QObject *) { OnFlowUpdate(); };
    DateAdjFrame->SaveSB->hide();
    DateAdjFrame->SrcBirSB->hide();
    DateAdjFrame->hide();

    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(IncAngleSB, &QToolButton::clicked, this, [this] { StepAngle(1); });
    QObject::connect(DecAngleSB, &QToolButton::clicked, this, [this] { StepAngle(-1); });
    QObject::connect(UserBJSB, &QToolButton::clicked, this, [this] { UserBJShow(); });
    QObject::connect(MyBJDivinSB, &QToolButton::clicked, this, [this] { MyBJDivinShow(); });
    QObject::connect(HouseDataSB, &QToolButton::clicked, this, [this] { HouseDataShow(); });
    QObject::connect(Inter60SB, &QToolButton::clicked, this, [this] { Inter60Show(); });
    QObject::connect(FlowSB, &QToolButton::clicked, this, [this] { FlowShow(); });
    QObject::connect(SaveSB, &QToolButton::clicked, this, [this] { SaveSBClick(true); });
    QObject::connect(ShowCrossSB, &QToolButton::clicked, this, [this] {
        if (auto *o = qobject_cast<TVadMpHouseO *>(NowMp))
            o->SetShowCross(!o->ShowCross());
    });
    QObject::connect(FocusShowSB, &QToolButton::clicked, this, [this] {
        // The setting is kept in the options as well as on the chart, so the next round chart made
        // by CreateMp starts with the same focus state.
        HfOp()->LastFocusShow = !HfOp()->LastFocusShow;
        if (auto *o = qobject_cast<TVadMpHouseO *>(NowMp))
            o->SetFocusShow(HfOp()->LastFocusShow);
    });
    // The lists use activated, which Qt sends for a choice by the user and not for
    // setCurrentIndex. The resets to -1 before a pop-up therefore run no handler, and picking the
    // same row twice still works.
    QObject::connect(UserBJCB, &QComboBox::activated, this, [this] { UserBJChange(); });
    QObject::connect(MyBJDivinCB, &QComboBox::activated, this, [this] { MyBJDivinChange(); });
    QObject::connect(YunSB, &QToolButton::clicked, this, [this] { MenuFrameShow(10, YunSB); });
    QObject::connect(AngleSB, &QToolButton::clicked, this, [this] { MenuFrameShow(11, AngleSB); });
    QObject::connect(SeatCB, &QComboBox::activated, this, [this] { SeatCBChange(); });
    QObject::connect(MemoCB, &QComboBox::activated, this, [this](int i) { MemoFrameShow(i); });
}

// ---- showing and closing ----

void THouseFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    AttachToHost();
    if (!Caption.isEmpty())
        SetCaption(Caption);
    InstallKeys(DoClose1);
    // Without the engine the frame is attached but stays without a chart; nothing below could run.
    if (!HfHouse() || !HfOp())
        return;
    DidIriz1->ForegroundUpdate = [this](QObject *) { UpdateMp(); };
    FForegroundInstalled = true;
    // No occupant is chosen when the page opens. The choice sits in the shared engine and would
    // otherwise carry over from an earlier showing.
    HfHouse()->UserBJ_Bir = -1;
    HfHouse()->UserBJ = -1;
    HouseDataModify = false;
    TopToolBar->show();
    for (QToolButton *b : SchoolButtons)
        b->show();
    FrameResize();
    CaptionLabelResize();
    ShowMp();
    RemindShow();
}

void THouseFrame::Close()
{
    ModalResult = mrCancel;
    // The question is asked only for a record in the database. A quick chart closes without it,
    // even when HouseDataModify is set.
    if (HouseDataModify && DidIriz1 && DidIriz1->UseBirDB) {
        const int a = AskSaveHouse(AskSave);
        if (a == mrCancel)
            return;
        if (a == mrYes) {
            SaveSBClick(false);
            // SaveSBClick returns nothing; it clears HouseDataModify on success alone, so a flag
            // still set here means the save failed and the edits would be lost by closing.
            if (HouseDataModify)
                return; // the save failed: stay
        }
    }
    DateAdjFrame->hide();
    if (DidIriz1 && FForegroundInstalled)
        DidIriz1->ForegroundUpdate = nullptr;
    FForegroundInstalled = false;
    TVadFrame::Close();
}

void THouseFrame::FrameResize()
{
    TVadFrame::FrameResize();
    // The date panel got its size from FlowShow for the old page, so it is hidden here and
    // measured again when next opened.
    if (DateAdjFrame)
        DateAdjFrame->hide();
    if (Splitter1)
        MainLayoutResize();
    LayoutAngleLines();
    if (RemindRectangle && !RemindRectangle->isHidden()) {
        RemindRectangle->setGeometry(rect());
        RemindPathResize();
    }
}

void THouseFrame::CaptionLabelResize()
{
    // Puts the school buttons in step with the current module. Qt ignores unchecking the checked
    // button of an exclusive group; it goes up when another one goes down. The fallback to the
    // first button thus takes effect only while no button has been checked yet.
    const int m = DidIriz1 ? DidIriz1->NowDidIriz : 8;
    for (QToolButton *b : SchoolButtons)
        b->setChecked(b->property("module").toInt() == m);
    if (std::none_of(SchoolButtons.begin(), SchoolButtons.end(), [](QToolButton *b) { return b->isChecked(); }))
        SchoolButtons.front()->setChecked(true);
}

bool THouseFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == MpLayout && Event->type() == QEvent::Resize)
        LayoutAngleLines();
    if ((Watched == TowardText || Watched == SeatText) && Event->type() == QEvent::MouseButtonRelease) {
        const bool toward = Watched == TowardText;
        // The dialog opens from the event loop, after this mouse release has been fully handled;
        // opening it here would run it inside the label's event filter.
        QTimer::singleShot(0, this, [this, toward] { InputAngle(toward); });
        return true;
    }
    return TVadFrame::eventFilter(Watched, Event);
}

// ---- the chart ----

int THouseFrame::ViewIndex() const
{
    // The stored view is clamped, since settings may hold a position the school does not have: a
    // stored 7 in school 10, with four views, gives 3, the user page. The module is looked up
    // first, so an unknown one returns 0 without indexing LastMp.
    const int m = DidIriz1->NowDidIriz;
    const TSchool *s = School(m);
    if (!s)
        return 0;
    return std::clamp(HfOp()->LastMp[m], 0, int(s->Views.size()) - 1);
}

bool THouseFrame::IsUserView() const
{
    const TSchool *s = School(DidIriz1->NowDidIriz);
    // True for an unknown module too. It is the same condition under which CreateMp returns null,
    // so a missing chart and the user view go together.
    return !s || !s->Views[size_t(ViewIndex())].Key;
}

void THouseFrame::SchoolButtonClick(QToolButton *Sender)
{
    const int m = Sender->property("module").toInt();
    // The first click on a school switches to it; a click on the current school opens its menu of
    // views.
    if (m == DidIriz1->NowDidIriz) {
        Sender->setChecked(true);
        MenuFrameShow(0, Sender);
        return;
    }
    DidIriz1->NowDidIriz = m;
    ShowMp();
}

// Builds the chart for the current school and view, or returns null for the user page. The caller
// attaches it to the page and takes charge of its lifetime, as it is made without a parent.
TVadControl *THouseFrame::CreateMp()
{
    const TSchool *s = School(DidIriz1->NowDidIriz);
    if (!s)
        return nullptr;
    const TView &v = s->Views[size_t(ViewIndex())];
    if (!v.Key)
        return nullptr;
    if (!v.Round) {
        auto *c = new TVadMpHouse(nullptr, DidIriz1);
        c->SetHouseViewType(THouseViewType(v.Type));
        QObject::connect(c, &TVadMpHouse::OnSelClick, this, [this](QObject *S) { OnVadMpClick(S); });
        isO = false;
        return c;
    }
    auto *c = new TVadMpHouseO(nullptr, DidIriz1);
    // -1 sets every bit of the colour, which is opaque white.
    if (DidIriz1->IsStyleLight)
        c->SetColor(TAlphaColor(-1));
    // While the guide lines move, the labels follow the first line, or the record's angle when
    // there is none. When the change ends, OnGuideChanged reads the record's angle again and
    // redraws.
    c->OnGuideChange = [this, c](QObject *) {
        HouseDataModify = true;
        ShowSeatToward(c->GuideLines().Count() > 0 ? c->GuideLines().Items(0)->Angle() : HfHouse()->GetAngle());
    };
    c->OnGuideChanged = [this](QObject *) {
        ShowSeatToward(HfHouse()->GetAngle());
        UpdateMp();
    };
    c->SetAngle(HfHouse()->GetAngle());
    c->SetFocusShow(HfOp()->LastFocusShow);
    c->SetHouseOViewType(THouseOViewType(v.Type));
    isO = true;
    return c;
}

// Rebuilds the page for the current school and view. The order matters: CreateMp sets isO for a
// new chart, and the labels, the tool buttons and the layout after it depend on NowMp and isO.
void THouseFrame::ShowMp()
{
    if (!HfHouse() || !HfOp())
        return;
    const int m = DidIriz1->NowDidIriz;
    DocButton->show();
    SaveSB->setText(Translate(DidIriz1->UseBirDB ? QStringLiteral("BirResave") : QStringLiteral("BirSave")));
    CaptionLabelResize();
    // The old chart is detached at once but handed on for later deletion; the destructor deletes
    // one that is still waiting.
    FreeChartLater(DetachChart(MpLayout, NowMp), FreeMp, FreeMpTimer, this);
    NowMp = CreateMp();
    if (NowMp) {
        AttachChart(MpLayout, NowMp);
        // Puts the chart beneath the facing and seat labels, which are its siblings and would be
        // covered otherwise.
        NowMp->lower();
    }
    if (IsUserView())
        HfOp()->UserMpPos[m] = 0;
    // A hidden DocButton also has an effect in MenuFrameShow, which leaves out the mmUser row
    // while it is hidden.
    if (m == 20)
        DocButton->hide();
    const int pos = HfOp()->UserMpPos[m];
    // The two tests overlap and the later one wins. A chart with position 0 leaves the panel
    // hidden; a chart with position 1 or 2 hides and then shows it; with no chart it is shown
    // whatever the position.
    if (NowMp || pos == 0)
        HtPanel1->hide();
    if (!NowMp || pos > 0) {
        HtPanel1->show();
        // The script's page, or the report list to choose one.
        if (QFile::exists(HfOp()->UserMp[m]))
            MpProgRun();
        else
            QTimer::singleShot(0, this, [this] { ProgListFrameShow(1); });
    }
    if (isO)
        ShowSeatToward(HfHouse()->GetAngle());
    TowardText->setVisible(isO);
    SeatText->setVisible(isO);
    ShowToolButtons();
    MainLayoutResize();
    LayoutAngleLines();
}

void THouseFrame::ShowToolButtons()
{
    const int m = DidIriz1->NowDidIriz, v = ViewIndex();
    const bool user = IsUserView();
    // The numbers compared with v are positions in the lists of Schools(): 0 and 1 are the two 八宅
    // charts, 0 to 3 the 玄空 charts, and 0 and 1 in schools 9 and 21 the full ones.
    const bool bj01 = m == 8 && (v == 0 || v == 1);
    const bool yun = (m == 8 && (v <= 1 || user)) || (m == 9 && (v <= 3 || user));
    const bool flow = (m == 9 || m == 21) && v <= 1;
    const std::pair<QToolButton *, bool> shown[] = {
        {HouseDataSB, true},  {UserBJSB, bj01},    {MyBJDivinSB, bj01},    {Inter60SB, m == 20},
        {YunSB, yun},         {SKSeatTowardSB, yun}, {FlowSB, flow},      {AngleSB, true},
        {SaveSB, true},       {UserMpPosSB, !user}, {ShowCrossSB, isO},   {FocusShowSB, isO},
        {DecAngleSB, !isO},   {IncAngleSB, !isO}};
    // Packs the visible buttons to the left, with those after the first shifted back by 5 pixels.
    // Three buttons of width 52 land at 0, 47 and 99, and the row is 156 wide. The fixed width
    // lets the stretches on both sides centre the row.
    int x = 0;
    for (const auto &[b, on] : shown) {
        b->setVisible(on);
        if (!on)
            continue;
        b->move(std::max(0, x - 5), 0);
        x += b->width();
    }
    HouseToolLayout->setFixedWidth(x);
}

void THouseFrame::LayoutAngleLines()
{
    if (!MpLayout || !TowardText)
        return;
    const int w = MpLayout->width(), h = MpLayout->height();
    const int th = TowardText->sizeHint().height(), sh = SeatText->sizeHint().height();
    // On a page tall enough, the labels are centred in the bands above and below a square as wide
    // as the page. With w 400, h 700 and labels 20 high, 400 < 660 holds and each band is 150.
    // Otherwise they take one line at the top and bottom left, over the chart.
    if (w < h - th - sh) {
        const int band = (h - w) / 2;
        TowardText->setAlignment(Qt::AlignCenter);
        SeatText->setAlignment(Qt::AlignCenter);
        TowardText->setGeometry(0, 0, w, band);
        SeatText->setGeometry(0, h - band, w, band);
    } else {
        TowardText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        SeatText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        TowardText->setGeometry(0, 0, w, th);
        SeatText->setGeometry(0, h - sh, w, sh);
    }
    TowardText->raise();
    SeatText->raise();
}

// Redraws from the results already calculated. After a change to the record, call AccHouse or
// AccBJ first, or the old results are drawn again. A visible user panel runs its script anew, so
// that it matches the chart.
void THouseFrame::UpdateMp()
{
    if (NowMp)
        NowMp->ShowUpdate();
    if (!HtPanel1->isHidden())
        MpProgRun();
}

// ---- the angle ----

QString THouseFrame::TowardTextFor(double Seat) const
{
    // The facing lies opposite the seat: a seat of 190 gives 370, brought back to 10.
    const double t = HfNorm(Seat + 180);
    return VadFormat(Translate(QStringLiteral("TowardAngle")), {Seat24Str[AngleToSeat24(t)], t});
}

QString THouseFrame::SeatTextFor(double Seat) const
{
    const auto *o = qobject_cast<const TVadMpHouseO *>(NowMp);
    // With a square chart or none, the BJ value leads to the default branch, the plain mountain
    // and angle.
    const HfO v = o ? o->HouseOViewType() : HfO::BJ;
    const QString mountain = Seat24Str[AngleToSeat24(Seat)];
    switch (v) {
    case HfO::SK:
    case HfO::SKFull:
    case HfO::CityGate:
    case HfO::PLC:
    case HfO::InSide9Star:
    case HfO::OutSide9Star:
        return VadFormat(Translate(QStringLiteral("SeatAngleSK")),
                         {Seat, STsStr[AngleToSTItem(float(Seat), float(HfHouse()->VadHouseOp->SKStartStarDeg))]});
    case HfO::Inter60D:
    case HfO::Inter60TD:
    case HfO::Inter60T: {
        // For Inter60T the reading is turned back by 7.5 degrees; adding 352.5 does this modulo
        // 360. A seat of 10 gives 362.5 and so 2.5, a seat of 3 gives 355.5.
        const int i = AngleToSeat120(v == HfO::Inter60T ? HfNorm(Seat + 352.5) : Seat);
        return VadFormat(Translate(QStringLiteral("SeatAngleInter60")),
                         {mountain, Seat, Inter60Str[i], Inter60FiveStr[i]});
    }
    default:
        return VadFormat(Translate(QStringLiteral("SeatAngle")), {mountain, Seat});
    }
}

void THouseFrame::ShowSeatToward(double Seat)
{
    TowardText->setText(TowardTextFor(Seat));
    SeatText->setText(SeatTextFor(Seat));
}

// The common way in for a new seat angle from the step buttons, the typed angle, the seat lists
// and the compass. It takes a value outside the circle too, because it is normalised before it
// reaches the chart and the record.
void THouseFrame::SetAngle(double Angle)
{
    Angle = HfNorm(Angle);
    if (auto *o = qobject_cast<TVadMpHouseO *>(NowMp)) {
        o->SetAnimationAngle(float(Angle));
        ShowSeatToward(HfHouse()->GetAngle());
    }
    HfHouse()->SetAngle(Angle);
    HfHouse()->AccHouse();
    UpdateMp();
    // The labels read the record's angle, which holds the new value only after the SetAngle call
    // above.
    if (isO)
        ShowSeatToward(HfHouse()->GetAngle());
    HouseDataModify = true;
}

void THouseFrame::StepAngle(int Delta)
{
    // Adding 359 is one degree back on the circle, since SetAngle takes off the full turn: 10
    // gives 369 and so 9, and 0 gives 359. Only the sign of Delta counts, not its size.
    SetAngle(HfHouse()->GetAngle() + (Delta > 0 ? 1 : 359));
}

void THouseFrame::InputAngle(bool Toward)
{
    double seat = 0;
    // A false result leaves the angle as it is. The answer is used as a seat angle whichever label
    // was tapped, so no half turn is added here.
    if (AskSeatAngle(Toward, HfHouse()->GetAngle(), seat))
        SetAngle(seat);
}

// ---- trigrams, flow date ----

void THouseFrame::UserBJShow()
{
    TMyHouse &h = *HfHouse()->MyHouse;
    // With no occupants there is nothing to choose from, so the house data form opens instead,
    // where they can be entered.
    if (h.MyDataList.empty()) {
        HouseDataShow();
        return;
    }
    UserBJCB->clear();
    for (const auto &d : h.MyDataList) {
        QString line = THouseBirFrame::OccupantLine(*d);
        if (!d->NameSrc.isEmpty())
            line += QStringLiteral(" (") + d->NameSrc + u')';
        UserBJCB->addItem(line);
    }
    // This last row has the index MyDataList.size(). UserBJChange finds it out of range and clears
    // the choice: with two occupants, rows 0 and 1 select them and row 2 selects none.
    UserBJCB->addItem(Translate(QStringLiteral("ShowBJDivin")));
    // Leaves no row current, so the list opens without a preselected line.
    UserBJCB->setCurrentIndex(-1);
    UserBJCB->view()->setMinimumWidth(int(320 * HfOp()->FontScale));
    UserBJCB->showPopup();
}

void THouseFrame::UserBJChange()
{
    TVadHouse &e = *HfHouse();
    const int i = UserBJCB->currentIndex();
    if (i < 0 || i >= int(e.MyHouse->MyDataList.size())) {
        e.UserBJ_Bir = -1;
        e.UserBJ = -1;
    } else {
        e.UserBJ_Bir = i;
        // The occupant's Tag is clamped to 0..8 before it serves as an index into BJDivinTo8. The
        // choice changes what is shown and not the record, so HouseDataModify is left alone.
        e.UserBJ = BJDivinTo8[size_t(std::clamp(e.MyHouse->MyDataList[size_t(i)]->Tag, 0, 8))];
    }
    e.AccBJ();
    UpdateMp();
}

void THouseFrame::MyBJDivinShow()
{
    MyBJDivinCB->setCurrentIndex(-1);
    MyBJDivinCB->view()->setMinimumWidth(int(320 * HfOp()->FontScale));
    MyBJDivinCB->showPopup();
}

void THouseFrame::MyBJDivinChange()
{
    const int n = MyBJDivinCB->currentIndex();
    if (n < 0)
        return;
    TVadHouse &e = *HfHouse();
    HouseDataModify = true;
    // An occupant's trigram and the house trigram set here exclude each other, so the occupant is
    // dropped.
    e.UserBJ_Bir = -1;
    e.UserBJ = -1;
    // Row 0 stores -1, the automatic trigram; row 3 stores 2, the third trigram.
    e.MyHouse->MyBJDivin = n - 1;
    e.AccBJ();
    UpdateMp();
}

void THouseFrame::HouseDataShow()
{
    if (!HouseDataFrame)
        HouseDataFrame = std::make_unique<THouseDataFrame>();
    // The dialog works on its own copy. The record is written back only on mrOk, so leaving the
    // dialog any other way needs no undo.
    HouseDataFrame->MyHouseTemp->Assign(*HfHouse()->MyHouse);
    HouseDataFrame->ShowFrame(Translate(QStringLiteral("HouseData")), [this](TVadFrame *S) {
        // The callback runs from the closing frame itself, so the frame is detached later and not
        // destroyed here; the same object serves the next call.
        S->DetachLater();
        if (S->ModalResult != mrOk)
            return;
        TVadHouse &e = *HfHouse();
        e.MyHouse->Assign(*HouseDataFrame->MyHouseTemp);
        // The chosen occupant may be gone.
        e.UserBJ_Bir = -1;
        e.UserBJ = -1;
        HouseDataModify = true;
        e.AccHouse();
        UpdateMp();
    });
}

// Takes a picture of the current chart with a clear background and hands it to the drawing page.
// The chart widget itself is borrowed for the capture: its colours, parent and size are changed,
// and they must be put back before the function ends.
void THouseFrame::HouseDrawShow()
{
    if (!NowMp)
        return;
    if (!HouseDrawFrame)
        HouseDrawFrame = std::make_unique<THouseDrawFrame>();
    THouseDrawFrame &d = *HouseDrawFrame;
    const double seat = HfHouse()->GetAngle();
    auto *o = qobject_cast<TVadMpHouseO *>(NowMp);
    auto *q = qobject_cast<TVadMpHouse *>(NowMp);
    TAlphaColor oldColor = 0;
    if (o) {
        // The drawing needs the angle the picture was taken at. A round chart is drawn at the
        // exact seat, a square one by eight directions, so there the angle is a multiple of 45:
        // direction 2 gives 90.
        d.BaseAngle = seat;
        oldColor = o->Color();
        // Colour 0 has no alpha, so the later background shows through the chart.
        o->SetColor(0);
        if (seat == 60)
            o->SetAngle(60.1); // drawn a touch off 60 for the capture
    } else if (q) {
        d.BaseAngle = AngleToSeat8(seat) * 45;
        oldColor = q->BackgroundColor();
        q->SetBackgroundColor(0);
        q->SetTransparent(true);
    }
    // Taken off the page so that nothing aligns it while it is 600 x 600.
    MpLayout->layout()->removeWidget(NowMp);
    // The holder lives on the stack and would delete its children with it. The chart must be
    // attached to MpLayout again before the function returns, and an early return between the two
    // steps would destroy it.
    QWidget holder(this);
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.setGeometry(0, 0, 600, 600);
    NowMp->setParent(&holder);
    if (q)
        q->ShowUpdate();
    NowMp->setGeometry(0, 0, 600, 600);
    d.HouseBitmap = HfWithShadow(ScreenshotScale(NowMp, 1, QRectF(), 0));
    AttachChart(MpLayout, NowMp);
    NowMp->lower();
    if (o) {
        o->SetColor(oldColor);
        if (seat == 60)
            o->SetAngle(60);
    } else if (q) {
        q->SetBackgroundColor(oldColor);
        q->SetTransparent(false);
    }
    // Draws the chart once more with its restored colours and its size on the page.
    NowMp->ShowUpdate();
    d.isO = o != nullptr;
    DialogPanel->hide();
    d.ShowFrame(QString(), [this](TVadFrame *S) {
        S->DetachLater();
        DialogPanel->show();
        // A changed drawing counts as a change to the record, so that Close asks about saving it.
        if (HouseDrawFrame->HouseDrawModify)
            HouseDataModify = true;
    });
}

void THouseFrame::CompassShow()
{
    if (!CompassFrame)
        CompassFrame = std::make_unique<TCompassFrame>();
    DialogPanel->hide();
    CompassFrame->ShowFrame(Translate(QStringLiteral("mmInputCompassAuto")), HfOp()->HeadingType,
                            [this](TVadFrame *S) {
                                // The panel hidden above has to come back for every result; the
                                // angle is taken on mrOk alone.
                                S->DetachLater();
                                DialogPanel->show();
                                if (S->ModalResult == mrOk)
                                    SetAngle(CompassFrame->SeatAngle);
                            });
}

void THouseFrame::Inter60Show()
{
    if (!HouseBirFrame)
        HouseBirFrame = std::make_unique<THouseBirFrame>();
    // Edited on a copy like the house data: the record's Inter60MyData changes only after mrOk,
    // and the chart is then calculated anew.
    HouseBirFrame->MyDataTemp->Assign(*HfHouse()->MyHouse->Inter60MyData);
    HouseBirFrame->ShowFrame(Translate(QStringLiteral("InterBir")), [this](TVadFrame *S) {
        S->DetachLater();
        if (S->ModalResult != mrOk)
            return;
        HfHouse()->MyHouse->Inter60MyData->Assign(*HouseBirFrame->MyDataTemp);
        HouseDataModify = true;
        HfHouse()->AccHouse();
        UpdateMp();
    });
}

void THouseFrame::FlowShow()
{
    // The button works as a switch: a second press closes the panel.
    if (DateAdjFrame->isVisible()) {
        DateAdjFrame->hide();
        return;
    }
    // Points at the record's own flow date and not at a copy, which is why OnFlowUpdate has only
    // to recalculate and redraw.
    DateAdjFrame->VadDate_ = HfHouse()->MyHouse->FlowDate.get();
    // The panel covers the page from the top down to the tool buttons, so these stay in reach, the
    // one that closes it included.
    DateAdjFrame->setGeometry(0, 0, width(), HouseToolLayout->mapTo(this, QPoint(0, 0)).y());
    DateAdjFrame->show();
    DateAdjFrame->raise();
}

void THouseFrame::OnFlowUpdate()
{
    HfHouse()->AccHouse();
    UpdateMp();
}

// ---- saving, memos ----

void THouseFrame::SaveSBClick(bool Tapped)
{
    TMyHouse &h = *HfHouse()->MyHouse;
    if (DidIriz1->UseBirDB) {
        try {
            DidIriz1->MyHouseToDB(h, DidIriz1->VadFate->MyData->Key, false);
        } catch (const EVadError &) {
            MessageBoxShow(QStringLiteral("DBSaveError"));
            // Leaves before HouseDataModify is cleared, so the edits still count as unsaved and
            // Close can tell that the save failed.
            return;
        }
        HouseDataModify = false;
        HfOp()->LastBirModify = true;
        if (Tapped)
            VadToast(Translate(QStringLiteral("SaveHouse")), HfSaveToastColor, this);
        return;
    }
    QString text = h.ItemText;
    if (!RunInputQuery(Translate(QStringLiteral("InputItemText")), text))
        return;
    text = text.trimmed();
    // A blank answer keeps the former title and goes on; cancelling the question above stops the
    // save.
    if (!text.isEmpty())
        h.ItemText = text;
    BirDBFrameShow();
}

void THouseFrame::MemoMenuShow()
{
    MemoCB->setCurrentIndex(-1);
    MemoCB->view()->setMinimumWidth(int(190 * HfOp()->FontScale));
    MemoCB->showPopup();
}

void THouseFrame::MemoFrameShow(int i)
{
    static const char *keys[3] = {"Memo", "Undergo", "Note"};
    if (i < 0 || i > 2)
        return;
    if (!MemoFrame)
        MemoFrame = std::make_unique<TMemoFrame>();
    // Tag remembers which of the three texts is open, for MemoFrameClose to pick the matching list
    // and column.
    MemoFrame->Tag = i;
    const TMyHouse &h = *HfHouse()->MyHouse;
    const QStringList &list = i == 0 ? h.Memo : i == 1 ? h.Undergo : h.Note;
    MemoFrame->ShowFrame(Translate(QLatin1String(keys[i])), [this](TVadFrame *) { MemoFrameClose(); },
                         HfOp()->IsHtmlEdit(), list.join(u'\n'));
}

void THouseFrame::MemoFrameClose()
{
    TMemoFrame *f = MemoFrame.get();
    f->DetachLater();
    if (f->ModalResult != mrOk)
        return;
    static const char *columns[3] = {"tMemo", "tUndergo", "tNote"};
    const int i = std::clamp(f->Tag, 0, 2);
    TMyHouse &h = *HfHouse()->MyHouse;
    const QString text = MemoText(*f);
    // A copy, taken before the reference below is assigned to. It is what the list goes back to
    // when the database refuses the text, so that the record in memory and the stored one agree.
    const QStringList old = i == 0 ? h.Memo : i == 1 ? h.Undergo : h.Note;
    QStringList &list = i == 0 ? h.Memo : i == 1 ? h.Undergo : h.Note;
    // An empty text becomes a list with one empty line, not an empty list.
    list = text.split(u'\n');
    if (!DidIriz1->UseBirDB)
        return; // a quick chart keeps it until it is saved
    try {
        // A memo goes straight to its column under the record's key. It does not wait for the save
        // button and does not set HouseDataModify.
        WriteMemo(QStringLiteral("BirHouse"), QLatin1String(columns[i]), text, h.Key);
        HfOp()->LastBirModify = true;
    } catch (const EVadError &) {
        list = old;
        MessageBoxShow(QStringLiteral("DBSaveError"));
    }
}

void THouseFrame::MessageBoxShow(const QString &Key)
{
    ShowChartMessage(MessageBoxFrame, Key);
}

// ---- menus ----

const std::array<int, 10> THouseFrame::YunYear = {0, 1864, 1884, 1904, 1924, 1944, 1964, 1984, 2004, 2024};

// Builds one of four menus by Tag: 0 the school's views and functions, 10 the period, 12 the place
// of the user chart, any other value the angle menu, stored as 11. The Tag put on the menu tells
// MenuFrameClose how to read the chosen row.
void THouseFrame::MenuFrameShow(int Tag, QWidget *Sender)
{
    DateAdjFrame->hide();
    TMenuFrame *m = ClearChartMenu(MenuFrame);
    TSysOp *op = HfOp();
    const float fontScale = op->FontScale;
    const QRectF des = MenuAnchor(this, Sender);
    const auto add = [m](const QString &Text, const QString &Button = QString()) {
        m->AddMenu(Text, Button);
        // MenuAll right after an AddMenu is taken as the number of the row just added. The menu
        // IDs rest on this, as they are compared with MenuIndex on closing.
        return m->MenuAll;
    };
    int checkRow = -1;
    std::vector<int> disabled;
    if (Tag == 0) {
        m->ImageVisible(true);
        // Rows left out of this menu keep -999, which matches neither a row nor the -1 of a
        // dismissed menu.
        UserMenuID = DrawMenuID = OpMenuID = MemoMenuID = SaveMpMenuID = PrintMenuID = -999;
        const TSchool *s = School(DidIriz1->NowDidIriz);
        if (!s)
            return;
        for (const TView &v : s->Views)
            if (v.Key)
                add(Translate(QLatin1String(v.Key)));
        if (!DocButton->isHidden())
            UserMenuID = add(Translate(QStringLiteral("mmUser")), Translate(QStringLiteral("MenuOp")));
        // The number returned for this heading is not kept: the next lines set DrawMenuID again,
        // to the drawing row or, without a chart to capture, to -999.
        DrawMenuID = add(u'-' + Translate(QStringLiteral("Func")));
        if (NowMp)
            DrawMenuID = add(Translate(QStringLiteral("mmDraw")));
        else
            DrawMenuID = -999;
        OpMenuID = add(Translate(QStringLiteral("MenuOp")) + op->MpOpSectShow(),
                       Translate(QStringLiteral("MenuOpMulti")));
        MemoMenuID = add(Translate(QStringLiteral("Memo")));
        SaveMpMenuID = add(Translate(QStringLiteral("SaveMp")));
        PrintMenuID = add(Translate(QStringLiteral("Print")));
        // Works because the named views come first in the menu, in the order of the school's list,
        // so a view's position is also its row.
        checkRow = ViewIndex();
        // Without the shell's options screen the options row stays disabled.
        if (!MpFateHooks.SysOpFrameShow)
            disabled.push_back(OpMenuID);
        m->Tag = 0;
        m->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, des, 200 * fontScale, op->FullScreen != 0,
                     op->StyleFile);
    } else if (Tag == 10) {
        m->ImageVisible(false);
        add(Translate(QStringLiteral("YunDate")));
        for (int n = 1; n <= 9; ++n)
            add(VadFormat(Translate(QStringLiteral("SKYun")), {BigNumCStr[n]}));
        m->Tag = 10;
        m->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, des, 200 * fontScale, op->FullScreen != 0,
                     op->StyleFile);
    } else if (Tag == 12) {
        m->ImageVisible(true);
        add(Translate(QStringLiteral("mmUserMpPos0")));
        add(Translate(QStringLiteral("mmUserMpPos1")), Translate(QStringLiteral("MenuOp")));
        add(Translate(QStringLiteral("mmUserMpPos2")), Translate(QStringLiteral("MenuOp")));
        checkRow = std::clamp(op->UserMpPos[DidIriz1->NowDidIriz], 0, 2);
        m->Tag = 12;
        m->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, des, 240 * fontScale, op->FullScreen != 0,
                     op->StyleFile);
    } else {
        m->ImageVisible(false);
        for (const char *k : {"mmInputST", "mmInputSeat24", "mmInputTowardAngle", "mmInputSeatAngle",
                              "mmInputCompassAuto"})
            add(Translate(QLatin1String(k)));
        m->Tag = 11;
        m->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, des, 200 * fontScale, op->FullScreen != 0,
                     op->StyleFile);
    }
    for (int row : disabled)
        DisableMenuRow(m, row);
    if (QListWidgetItem *it = checkRow >= 0 ? m->MenuListView->item(checkRow) : nullptr)
        it->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
}

void THouseFrame::MenuFrameClose()
{
    TMenuFrame *m = MenuFrame.get();
    // A second close of the same menu finds it detached and does nothing, so a choice is not
    // carried out twice.
    if (!m || !m->IsAttached())
        return;
    m->DetachLater();
    const int i = m->MenuIndex;
    // The option-set list works without the shell's options screen.
    if (m->Tag == 0 && i >= 0 && i == OpMenuID && m->MenuButtonDown) {
        ListViewFrameShow();
        return;
    }
    const QListWidgetItem *it = i >= 0 ? m->MenuListView->item(i) : nullptr;
    if (i >= 0 && !(it && (it->flags() & Qt::ItemIsEnabled)))
        return;
    TVadHouse &e = *HfHouse();
    if (m->Tag == 10) {
        if (i == 0)
            InputDateFrameShow(10);
        if (i >= 1 && i <= 9) {
            // Sets the second year of the period, which lies inside its twenty years: row 1 gives
            // 1865, row 8 gives 2005.
            e.MyHouse->HouseDate->SetYear(YunYear[size_t(i)] + 1);
            e.AccHouse();
            UpdateMp();
            HouseDataModify = true;
        }
        return;
    }
    if (m->Tag == 11) {
        if (i == 0 || i == 1)
            SeatCBShow(i == 1);
        else if (i == 2 || i == 3)
            InputAngle(i == 2);
        else if (i == 4)
            CompassShow();
        return;
    }
    const int module = DidIriz1->NowDidIriz;
    if (m->Tag == 12) {
        // A dismissed menu puts no user chart beside the chart.
        HfOp()->UserMpPos[module] = std::clamp(i, 0, 2);
        HfOp()->OpSave();
        // The row's button opens the report list to choose a page; a plain choice shows the page
        // with the script already set.
        if (i > 0 && m->MenuButtonDown)
            ProgListFrameShow(1);
        else
            ShowMp();
        return;
    }
    if (i == MemoMenuID) {
        MemoMenuShow();
    } else if (i == DrawMenuID) {
        HouseDrawShow();
    } else if (i == SaveMpMenuID) {
        SaveMp();
    } else if (i == PrintMenuID) {
        PrintMp();
    } else if (i == OpMenuID) {
        // A press on the row itself opens the options; its side button was dealt with at the top
        // of the method.
        SysOpFrameShow();
    } else if (i == UserMenuID && m->MenuButtonDown) {
        HfOp()->UserMpPos[module] = 0;
        ProgListFrameShow(1);
    } else if (i < 0) {
        // Covers rows that matched none of the IDs. A dismissed menu just shows the chart again. A
        // view row is stored as the school's view, and so is a plain press on mmUser, whose row
        // equals the position of HfUser.
        ShowMp();
    } else if (const TSchool *s = School(module); s && i < int(s->Views.size())) {
        HfOp()->LastMp[module] = i;
        HfOp()->OpSave();
        ShowMp();
    }
}

void THouseFrame::SeatCBShow(bool Seat24)
{
    // NowEdit makes SeatCBChange ignore changes while the list is being refilled.
    NowEdit = true;
    SeatCB->clear();
    SeatCB->addItems(Seat24 ? Seat24Str.list() : STsStr.list());
    // One list serves both kinds of seat, so the kind is noted on it. SeatCBChange needs it to
    // turn the row into an angle, since the same row number means a different angle in each list.
    SeatCB->setProperty("seat24", Seat24);
    SeatCB->setCurrentIndex(-1);
    NowEdit = false;
    SeatCB->showPopup();
}

void THouseFrame::SeatCBChange()
{
    const int i = SeatCB->currentIndex();
    if (NowEdit || i < 0)
        return;
    SetAngle(SeatCB->property("seat24").toBool() ? Seat24ToAngle(i) : STItemToAngle(i));
}
