/*
 * Drives the flow levels of a chart: which level is current, which levels show their changes, and
 * stepping the age or date up and down. The engine options are the lasting state and the widgets
 * mirror them: OpToForm loads them, FormToOp writes them back. Handlers change the engine first,
 * call AccFate where a date or age moved, and end in DoChanged, which stores the form and notifies
 * OnChanged. NowEdit marks changes made by code, so handlers ignore them. Layout is recorded in
 * design units by SetShowVH and scaled to the real size by applyScale.
 */
#include "screens/GvFlowFrame.h"

#include "almanac/dates/InputDateFrame.h"
#include "calendar/Date.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "rules/FateFunc.h"
#include "screens/MyGvFrame.h"
#include "ui/DialogHooks.h"
#include "ui/InputQueryFrame.h"
#include "ui/MenuFrame.h"
#include "ui/Toast.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <cmath>

namespace {

// Side of one button in design units; the palace grid is four of these wide, the 160 used in
// applyScale.
constexpr int Cell = 40;
// Palace buttons on the border of a 4 x 4 grid, by branch (亥 0 .. 戌 11).
constexpr std::array<std::array<int, 2>, 12> GonCell{{
    {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}, // 亥 子 丑 寅 卯 辰
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, // 巳 午 未 申 酉 戌
}};
// Button captions by level; the index is the level number used throughout, also as the value of
// TGvMpType.
constexpr std::array<const char16_t *, 8> LevelText{u"本", u"大", u"中", u"小", u"年", u"月", u"日", u"時"};

// Buttons take no focus, so clicking one leaves the keyboard focus where it was.
QPushButton *button(QWidget *Parent, const QString &Text, const char *Name)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setProperty("styleLookup", QStringLiteral("buttonstyle"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Keeps a reference to the given TDidIriz, which must outlive the panel. The widgets have to exist
// before SetShowVH places them and OpToForm fills them, so those calls come at the end.
TGvFlowFrame::TGvFlowFrame(TDidIriz &DidIriz2, QWidget *Parent) : QWidget(Parent), DidIriz_(DidIriz2)
{
    setObjectName(QStringLiteral("GvFlowFrame"));
    for (int i = 0; i < 8; ++i) {
        GvMpTypeSB[i] = button(this, QString::fromUtf16(LevelText[i]), "GvMpTypeSB");
        GvMpTypeSB[i]->setObjectName(QStringLiteral("GvMpTypeSB%1").arg(i));
        GvMpTypeSB[i]->setCheckable(true);
        connect(GvMpTypeSB[i], &QPushButton::clicked, this, [this, i] { GvMpTypeSBClick(i); });
        C4ShowChk[i] = new QCheckBox(this);
        C4ShowChk[i]->setObjectName(QStringLiteral("C4ShowChk%1").arg(i));
        connect(C4ShowChk[i], &QCheckBox::toggled, this, [this, i] { C4ShowChkChange(i); });
        // Level 0 has nothing to step and gets no plus or minus button. That also lets
        // FlowStepClick use the sign of its argument as the direction.
        if (i == 0)
            continue;
        FlowAddSB[i] = button(this, QStringLiteral("➕"), "FlowAddSB");
        FlowAddSB[i]->setObjectName(QStringLiteral("FlowAddSB%1").arg(i));
        connect(FlowAddSB[i], &QPushButton::clicked, this, [this, i] { FlowStepClick(i); });
        FlowDelSB[i] = button(this, QStringLiteral("➖"), "FlowDelSB");
        FlowDelSB[i]->setObjectName(QStringLiteral("FlowDelSB%1").arg(i));
        connect(FlowDelSB[i], &QPushButton::clicked, this, [this, i] { FlowStepClick(-i); });
    }
    // 中 is never offered.
    GvMpTypeSB[2]->hide();
    C4ShowChk[2]->hide();
    FlowAddSB[2]->hide();
    FlowDelSB[2]->hide();
    MenuSB = button(this, QStringLiteral("運\n期"), "MenuSB");
    connect(MenuSB, &QPushButton::clicked, this, [this] { MenuSBClick(); });
    GvMpC4TypeSB = button(this, QStringLiteral("自"), "GvMpC4TypeSB");
    GvMpC4TypeSB->setProperty("tint", QStringLiteral("coral"));
    connect(GvMpC4TypeSB, &QPushButton::clicked, this, [this] { GvMpC4TypeSBClick(); });
    Change4SpaceChk = new QCheckBox(QStringLiteral("格"), this);
    Change4SpaceChk->setObjectName(QStringLiteral("Change4SpaceChk"));
    connect(Change4SpaceChk, &QCheckBox::toggled, this, [this] {
        if (!NowEdit)
            DoChanged();
    });
    MyGvButton = button(this, QStringLiteral("訂"), "MyGvButton");
    MyGvButton->setToolTip(QStringLiteral("自 訂"));
    connect(MyGvButton, &QPushButton::clicked, this, [this] { MyGvButtonClick(); });
    GvMpGonC4SB = button(this, QStringLiteral("化"), "GvMpGonC4SB");
    connect(GvMpGonC4SB, &QPushButton::clicked, this, [this] { GvMpGonC4SBClick(); });

    GonTGLayout = new QWidget(this);
    GonTGLayout->setObjectName(QStringLiteral("GonTGLayout"));
    GonTGLayout->setStyleSheet(QStringLiteral("#GonTGLayout { background: rgba(0, 0, 0, 128); }"));
    GonTGLayout->setAttribute(Qt::WA_StyledBackground);
    for (int p = 0; p < 12; ++p) {
        GonTGSB[p] = button(GonTGLayout, QString(), "GonTGSB");
        GonTGSB[p]->setObjectName(QStringLiteral("GonTGSB%1").arg(p));
        connect(GonTGSB[p], &QPushButton::clicked, this, [this, p] { GonTGSB0Click(p); });
    }
    GonTGLayout->hide();

    SetShowVH(TShowVH::Vert);
    if (VadLang)
        VadLang->Translate(this);
    OpToForm();
}

TGvFlowFrame::~TGvFlowFrame()
{
    // The dialogs are created without a parent on first use, so they are deleted here; null
    // pointers are harmless to delete.
    delete MenuFrame;
    delete InputDateFrame;
    delete MyGvFrame;
}

TVadFateOp &TGvFlowFrame::op() const
{
    return *DidIriz_.VadFate->VadFateOp;
}

// Gives the unscaled rectangle, or an empty one for a widget that was never placed.
QRect TGvFlowFrame::DesignRect(QWidget *W) const
{
    auto it = FRects.find(W);
    return it == FRects.end() ? QRect() : it->second;
}

// Only records the design rectangle; applyScale sets the real geometry. It also shows the widget,
// so anything meant to stay hidden must be skipped or hidden again afterwards.
void TGvFlowFrame::place(QWidget *W, int X, int Y, int Wd, int Ht)
{
    FRects[W] = QRect(X, Y, Wd, Ht);
    W->show();
}

void TGvFlowFrame::SetShowVH(TShowVH Value)
{
    // An empty FDesign means nothing has been laid out yet, so the first call goes through even if
    // the orientation already matches.
    if (FShowVH == Value && !FDesign.isEmpty())
        return;
    GonTGLayout->hide();
    FShowVH = Value;
    C4ShowMax = 4;
    MyGvButton->setText(QStringLiteral("訂"));
    // The menu button fills the place of the step buttons that level 0 lacks: the end of the first
    // row when upright, the foot of the first column when lying.
    const bool vert = Value == TShowVH::Vert;
    if (vert)
        place(MenuSB, 90, 0, 80, Cell);
    else
        place(MenuSB, 0, 80, Cell, 80);
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        // Skipping it keeps it hidden, since place would show it, and leaves no gap. Level 3
        // therefore has n = 2 and lands at y 80 upright or x 100 lying.
        if (i == 2)
            continue; // 中
        const int a = vert ? n * Cell : n * 50;
        // Lets one set of calls serve both orientations: Off runs across the row when upright and
        // down the column when lying, where widths are cut to the 50 of a column.
        auto at = [&](QWidget *W, int Off, int Wd) {
            if (vert)
                place(W, Off, a, Wd, Cell);
            else
                place(W, a, Off, std::min(Wd, 50), Cell);
        };
        at(GvMpTypeSB[i], 0, Cell);
        at(C4ShowChk[i], 40, 50);
        if (i > 0) {
            at(FlowDelSB[i], vert ? 90 : 120, Cell);
            at(FlowAddSB[i], vert ? 130 : 80, Cell);
        }
        ++n;
    }
    const int a = vert ? n * Cell : n * 50;
    const std::array<QWidget *, 4> last{GvMpC4TypeSB, Change4SpaceChk, MyGvButton, GvMpGonC4SB};
    const std::array<int, 4> off{0, 40, 90, 130};
    for (int k = 0; k < 4; ++k) {
        const int o = vert ? off[k] : k * 40;
        if (vert)
            place(last[k], o, a, k == 1 ? 50 : Cell, Cell);
        else
            place(last[k], a, o, Cell, Cell);
    }
    // After the loop n is 7, and the last four widgets take one more row or column. That gives 170
    // x 320 upright and 400 x 160 lying.
    FDesign = vert ? QSize(170, Cell * (n + 1)) : QSize(50 * (n + 1), 160);
    // place has just shown this box, so its visibility is worked out again: it appears only when
    // more than one level is ticked.
    Change4SpaceChk->setVisible(false);
    int on = 0;
    for (QCheckBox *c : C4ShowChk)
        on += c->isChecked() ? 1 : 0;
    Change4SpaceChk->setVisible(on > 1);
    resize(FDesign);
    // Called directly because Qt sends no resize event for an unchanged size and holds it back
    // while the widget is hidden.
    applyScale();
}

void TGvFlowFrame::resizeEvent(QResizeEvent *E)
{
    QWidget::resizeEvent(E);
    applyScale();
}

void TGvFlowFrame::applyScale()
{
    // Guards the divisions below until a layout has been recorded.
    if (FDesign.isEmpty())
        return;
    // Keeps the aspect ratio of the design inside whatever the chart gives.
    const double s = std::min(double(width()) / FDesign.width(), double(height()) / FDesign.height());
    // Centres the scaled design in the space left over. A 170 x 320 design in 340 x 480 gets s =
    // min(2, 1.5) = 1.5, is 255 wide, and so starts at x 42.5 and y 0.
    const double ox = (width() - FDesign.width() * s) / 2, oy = (height() - FDesign.height() * s) / 2;
    for (const auto &[w, r] : FRects)
        w->setGeometry(int(std::lround(ox + r.x() * s)), int(std::lround(oy + r.y() * s)),
                       int(std::lround(r.width() * s)), int(std::lround(r.height() * s)));
    // The first number of a GonCell pair is the column and the second the row: 丑, index 2, is {1,
    // 3} and sits at x 40, y 120 at scale 1. Positions are relative to GonTGLayout, so no centring
    // offset is added.
    for (int p = 0; p < 12; ++p)
        GonTGSB[p]->setGeometry(int(std::lround(GonCell[p][0] * Cell * s)), int(std::lround(GonCell[p][1] * Cell * s)),
                                int(std::lround(Cell * s)), int(std::lround(Cell * s)));
    GonTGLayout->resize(int(std::lround(160 * s)), int(std::lround(160 * s)));
}

void TGvFlowFrame::OpToForm()
{
    TVadFateOp &o = op();
    // Setting the check boxes emits toggled; without this flag each would run DoChanged and write
    // a half-loaded form back into the options.
    NowEdit = true;
    GvMpTypeSB[int(o.GvMpTypeSrc) & 7]->setChecked(true);
    for (int i = 0; i < 8; ++i)
        if (i != (int(o.GvMpTypeSrc) & 7))
            GvMpTypeSB[i]->setChecked(false);
    int count = 0;
    for (int i = 0; i < 8; ++i) {
        bool on = o.C4ShowSrc[i];
        // At most C4ShowMax levels stay on, lowest first, and the surplus is cleared in the
        // options as well. With 0, 1, 3, 4 and 5 on and a limit of 4, level 5 goes off.
        if (on && ++count > C4ShowMax) {
            on = false;
            o.C4ShowSrc[i] = false;
        }
        C4ShowChk[i]->setChecked(on);
    }
    SetStem();
    Change4SpaceChk->setChecked(o.Change4Space != 0);
    Change4SpaceChk->setVisible(std::min(count, C4ShowMax) > 1);
    NowEdit = false;
}

void TGvFlowFrame::FormToOp()
{
    TVadFateOp &o = op();
    // Cleared first so that just the pressed level's flag ends up set.
    o.C4SectShowSrc.fill(false);
    for (int i = 0; i < 8; ++i)
        if (GvMpTypeSB[i]->isChecked()) {
            o.GvMpTypeSrc = TGvMpType(i);
            o.C4SectShowSrc[i] = true;
            break;
        }
    int on = 0;
    for (int i = 0; i < 8; ++i) {
        // One box controls both the changes and the flow stars of its level.
        o.C4ShowSrc[i] = o.FlowStarShowSrc[i] = C4ShowChk[i]->isChecked();
        on += o.C4ShowSrc[i] ? 1 : 0;
    }
    SetStem();
    o.Change4Space = Change4SpaceChk->isChecked() ? 1 : 0;
    Change4SpaceChk->setVisible(on > 1);
}

void TGvFlowFrame::SetStem()
{
    const TVadFate &f = *DidIriz_.VadFate;
    // Takes the stem of the palace that Main points to on a level; an index outside 0 to 11 falls
    // back to stem 0 instead of reading past the array.
    auto stemOf = [&f](int L) {
        const int m = f.Main[L];
        return m >= 0 && m < 12 ? f.Stem[L][m] : 0;
    };
    // Level 0 shows the stem of the year pillar unless MainChange4Mode is 1, when it follows its
    // main palace like the other levels.
    C4ShowChk[0]->setText(StemStr[op().MainChange4Mode == 1 ? stemOf(0) : f.YearPP.TG()]);
    for (int i = 1; i < 8; ++i)
        C4ShowChk[i]->setText(StemStr[stemOf(i)]);
}

// Shared last step of the handlers. It hides the palace grid but leaves the ShowAddGv flags alone,
// so a palace picked in GonTGSB0Click stays in effect; HideGonTG is the one that clears them.
void TGvFlowFrame::DoChanged()
{
    GonTGLayout->hide();
    FormToOp();
    if (OnChanged)
        OnChanged();
}

void TGvFlowFrame::GvMpTypeSBClick(int Level)
{
    if (NowEdit)
        return;
    if (Level == int(op().GvMpTypeSrc)) {
        // The checkable button toggled itself off; the current level stays pressed.
        NowEdit = true;
        GvMpTypeSB[Level]->setChecked(true);
        NowEdit = false;
        // Pressing the current level again is a shortcut for the palace grid and changes no
        // option.
        GvMpGonC4SBClick();
        return;
    }
    NowEdit = true;
    // The buttons are in no exclusive group, so the others are released by hand.
    for (int i = 0; i < 8; ++i)
        GvMpTypeSB[i]->setChecked(i == Level);
    NowEdit = false;
    HideGonTG();
    DoChanged();
}

void TGvFlowFrame::C4ShowChkChange(int Level)
{
    if (NowEdit)
        return;
    if (C4ShowChk[Level]->isChecked()) {
        // The newest box stays; of the others only the first C4ShowMax - 1 do.
        NowEdit = true;
        // With 0, 1, 3 and 4 on and 6 newly ticked, kept reaches 3 at level 3, and level 4 is the
        // one switched off.
        int kept = 0;
        for (int i = 0; i < 8; ++i) {
            if (i == Level || !C4ShowChk[i]->isChecked())
                continue;
            if (++kept > C4ShowMax - 1)
                C4ShowChk[i]->setChecked(false);
        }
        NowEdit = false;
    }
    DoChanged();
}

void TGvFlowFrame::GvMpC4TypeSBClick()
{
    if (NowEdit)
        return;
    TVadFateOp &o = op();
    // Each click moves one step round a ring of four settings, so the fourth click returns to the
    // first.
    switch (o.GvMpC4TypeSrc) {
    case TGvMpC4Type::None: o.GvMpC4TypeSrc = TGvMpC4Type::SelfGonIn; break;
    case TGvMpC4Type::SelfGonIn: o.GvMpC4TypeSrc = TGvMpC4Type::OutIn; break;
    case TGvMpC4Type::OutIn: o.GvMpC4TypeSrc = TGvMpC4Type::SelfGonInLine; break;
    case TGvMpC4Type::SelfGonInLine: o.GvMpC4TypeSrc = TGvMpC4Type::None; break;
    }
    DoChanged();
}

// The size of Tag is the level and its sign the direction. Level 1 moves the age by ten, levels 2
// to 4 the flow date by a year, and level 7 by two hours, one double hour.
void TGvFlowFrame::FlowStepClick(int Tag)
{
    HideGonTG();
    TVadFate &f = *DidIriz_.VadFate;
    TVadDate &d = *f.FlowDate;
    const int L = std::abs(Tag);
    const bool up = Tag > 0;
    switch (L) {
    case 1: f.SetAge(f.Age + (up ? 10 : -10), true, op().AgeMode); break;
    case 2:
    case 3:
    case 4: up ? d.IncYear_() : d.DecYear_(); break;
    case 5: up ? d.IncMonth() : d.DecMonth(); break;
    case 6: up ? d.IncDay() : d.DecDay(); break;
    case 7: up ? d.IncHour(2) : d.DecHour(2); break;
    default: return;
    }
    // Comes before DoChanged, whose SetStem reads Main and Stem from the engine.
    DidIriz_.AccFate();
    DoChanged();
}

void TGvFlowFrame::MenuSBClick()
{
    HideGonTG();
    if (!MenuFrame)
        MenuFrame = new TMenuFrame;
    MenuFrame->MenuClear();
    // The order of these entries fixes the row numbers that MenuAction switches on; change both
    // together.
    for (const char *k : {"MenuToday", "MenuInputDate", "InputAge"})
        MenuFrame->AddMenu(Translate(QLatin1String(k)));
    const TSysOp *sys = DidIriz_.SysOp.get();
    const float scale = sys ? sys->FontScale : 1.0f;
    // The button's rectangle in window coordinates, which anchors the menu to it.
    const QRect g(MenuSB->mapTo(window(), QPoint(0, 0)), MenuSB->size());
    MenuFrame->ShowFrame([this](TVadFrame *) {
        // The row is read before the menu is detached, and the action runs after, as it may open a
        // further dialog.
        const int row = MenuFrame->MenuIndex;
        MenuFrame->DetachLater();
        MenuAction(row);
    }, QRectF(g), 120 * scale, false, sys ? sys->StyleFile : QString());
}

void TGvFlowFrame::MenuAction(int Row)
{
    TVadFate &f = *DidIriz_.VadFate;
    switch (Row) {
    case 0:
        f.FlowDate->Today();
        DidIriz_.AccFate();
        VadToast(Translate(QStringLiteral("TodayOk")), 0xFF006400);
        DoChanged();
        break;
    case 1:
        if (!InputDateFrame)
            InputDateFrame = new TInputDateFrame;
        // The date arrives in the callback, so recalculation and notification happen there; after
        // a cancel the flow date is untouched.
        InputDateFrame->ShowFrame(Translate(QStringLiteral("InputDate")), f.FlowDate.get(), [this](TVadFrame *) {
            const bool ok = InputDateFrame->ModalResult == mrOk;
            if (ok)
                DidIriz_.VadFate->FlowDate->Assign(*InputDateFrame->InputVadDate);
            InputDateFrame->DetachLater();
            if (ok) {
                DidIriz_.AccFate();
                DoChanged();
            }
        });
        break;
    case 2: {
        QString v = QString::number(f.Age);
        if (!RunInputQuery(Translate(QStringLiteral("InputAge")), v))
            return;
        bool num = false;
        // toInt also reports failure for empty text and for numbers too large for an int, so those
        // leave the age as it was.
        const int age = VadTrim(v).toInt(&num);
        if (!num)
            return; // not a number: nothing changes
        f.SetAge(age, true, op().AgeMode);
        DidIriz_.AccFate();
        DoChanged();
        break;
    }
    default:
        break;
    }
}

void TGvFlowFrame::SetGonTGVisible(bool Visible)
{
    if (!Visible) {
        GonTGLayout->hide();
        return;
    }
    const TVadFate &f = *DidIriz_.VadFate;
    // The mask keeps the level within the eight rows of the arrays.
    const int l = int(op().GvMpTypeSrc) & 7;
    for (int p = 0; p < 12; ++p)
        GonTGSB[p]->setText(StemStr[f.Stem[l][p]]);
    // Centred on the current level's button.
    QRect r = GonTGLayout->geometry();
    r.moveCenter(GvMpTypeSB[l]->geometry().center());
    GonTGLayout->setGeometry(r);
    GonTGLayout->show();
    GonTGLayout->raise();
}

bool TGvFlowFrame::GonTGVisible() const
{
    // isHidden tests the grid's own flag, so the answer holds even while the panel itself is not
    // on screen.
    return !GonTGLayout->isHidden();
}

void TGvFlowFrame::GvMpGonC4SBClick()
{
    SetGonTGVisible(GonTGLayout->isHidden());
}

void TGvFlowFrame::GonTGSB0Click(int Gon)
{
    if (Gon < 0 || Gon > 11)
        return;
    TVadFate &f = *DidIriz_.VadFate;
    const int l = int(op().GvMpTypeSrc) & 7;
    f.AddGvPP[0].SetFG(TDto60(f.Stem[l][Gon], Gon));
    // Packs level and palace into one number above 1000: level 4 with palace 7 gives 1407.
    f.AddGvPP[0].SetTag(l * 100 + Gon + 1000);
    // Of the three displays for the added entry only the changes are switched on.
    f.ShowAddGvTG[0] = false;
    f.ShowAddGvC4[0] = true;
    f.ShowAddGvGon[0] = false;
    DoChanged();
}

// Closes the grid and withdraws the palace picked from it. Handlers that move to another level or
// date call this first, so a pick from the old state is not carried over.
void TGvFlowFrame::HideGonTG()
{
    GonTGLayout->hide();
    TVadFate &f = *DidIriz_.VadFate;
    f.ShowAddGvTG[0] = f.ShowAddGvC4[0] = f.ShowAddGvGon[0] = false;
}

void TGvFlowFrame::MyGvButtonClick()
{
    if (!MyGvFrame)
        MyGvFrame = new TMyGvFrame;
    // A borrowed pointer, lent only while the dialog is open; the callback sets it back to null.
    MyGvFrame->VadFate_ = DidIriz_.VadFate.get();
    MyGvFrame->ShowFrame(QString(), [this](TVadFrame *) {
        MyGvFrame->VadFate_ = nullptr;
        // Read before the dialog is detached.
        const bool resave = MyGvFrame->BirResaveChecked();
        MyGvFrame->DetachLater();
        // Runs however the dialog was closed, since it works on the live engine object. Saving to
        // the database is a separate step, taken only when its box was ticked.
        DidIriz_.AccFate();
        DoChanged();
        if (!resave)
            return;
        if (!DidIriz_.VadDB) {
            PlatformShowMessage(window(), Translate(QStringLiteral("DBError")));
            return;
        }
        TMyData &m = *DidIriz_.VadFate->MyData_;
        // A database error is shown and ends the callback before the success toast; the engine
        // keeps the edited values either way.
        try {
            DidIriz_.VadDB->MyDataToDB(m, false, m.Group);
        } catch (const EVadError &e) {
            PlatformShowMessage(window(), QString::fromUtf8(e.what()));
            return;
        }
        VadToast(Translate(QStringLiteral("BirResaveOk")), ToastWarnColor);
    });
}

void RegisterGvFlowFrame()
{
    // Registers a factory, so the chart side can create this panel for a given TDidIriz while
    // knowing only the TGvFlowPanel interface.
    RegisterGvFlowPanel([](TDidIriz &D) -> TGvFlowPanel * { return new TGvFlowFrame(D); });
}
