/*
 * Paints the parts of a chart as widgets over one shared root object, handing the drawing to the
 * MpShow routines, and turns taps on the grids into selections. A paint runs the base class first;
 * the grids then record their scale and cell geometry, and later taps and the selection rectangle
 * are worked out from that record. The year and month grids hold their own pillars, refilled when
 * the luck period or year changes and only read while painting. Display options live in SysOp and
 * are read afresh, so the cell mapping follows a change of flow order.
 */
#include "charts/MpBg.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "charts/MpShow.h"
#include "charts/MpShowBgBlocks.h"
#include "charts/MpShowBgTables.h"
#include "charts/MpShowFG.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QMouseEvent>

namespace {

using namespace MpColor;

const TTextFontStyles BgBold(TTextFontStyle::Bold);
const TTextFontStyles BgItalic(TTextFontStyle::Italic);

// A sexagenary number of any size as 1..59, 0.
int Fg60(int n)
{
    // The sixtieth number is kept as 0, so 60 gives 0 and 61 gives 1; FloorMod also brings a
    // negative number into range, -1 giving 59.
    return FloorMod(n, 60);
}

} // namespace

// ---- bases ----

TVadMpBgCustom::TVadMpBgCustom(QWidget *AOwner, TDidIriz *DidIriz) : TVadCustomPaint(AOwner), DidIriz_(DidIriz) {}

TVadMpBgTouch::TVadMpBgTouch(QWidget *AOwner, TDidIriz *DidIriz) : TVadTouchPaint(AOwner), DidIriz_(DidIriz) {}

// Canvas units per widget unit: a 300 wide widget painted into a 600 wide rectangle gives 2. A
// widget without width yet gets 1 instead of a division by zero.
double TVadMpBgTouch::PaintScale(const QRectF &ARect) const
{
    return width() > 0 ? ARect.width() / width() : 1.0;
}

// Wraps the base handler with two hooks, BeforeClick ahead of it and AfterClick behind it. A
// release counts as a tap only while the selection rectangle shows, and this is noted first
// because the handlers may change it. AfterClick returning true means the tap is dealt with: the
// rectangle goes and the part is repainted.
void TVadMpBgTouch::mouseReleaseEvent(QMouseEvent *e)
{
    const bool tapped = SelRectangle.Visible;
    if (tapped)
        BeforeClick();
    TVadTouchPaint::mouseReleaseEvent(e); // fires OnSelClick while the selection shows
    if (!tapped)
        return;
    if (AfterClick()) {
        SelRectangle.Visible = false;
        ShowUpdate();
    }
}

// ---- simple parts ----

void TVadMpDateBir::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    const TSysOp &Op = *DidIriz_->SysOp;
    MpShowDateBir(*DidIriz_, Op.BirHide != 0, Canvas1, ARect, Op.ShowDateGB != 0);
}

// Walks through twelve combinations: the right side runs through its six kinds, and the left side
// flips each time the right one wraps. From right 5, left 0 the next step is right 0, left 1. The
// state sits in SysOp, so every part that reads the same options sees it.
void TVadMpBgFG::StepAnnotations(TDidIriz &DidIriz_)
{
    TSysOp &Op = *DidIriz_.SysOp;
    Op.LastFGRightShowType = FloorMod(Op.LastFGRightShowType + 1, 6);
    if (Op.LastFGRightShowType == 0)
        Op.LastFGLeftShowType = FloorMod(Op.LastFGLeftShowType + 1, 2);
}

void TVadMpBgFG::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgFG4(*DidIriz_, Canvas1, ARect);
    // The bounds are in widget units, hence rect() and not ARect, which may be scaled. They cover
    // the full width and rows 2 to 4 of the eight rows.
    SelRectangle.Bounds = TTextGrid::Create(QRectF(rect()), 4, 8).ToRect(0, 2, 4, 3);
}

void TVadMpBgFGV::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgFG4V(*DidIriz_, Canvas1, ARect);
    // Here the tap area is columns 3 to 10 of fourteen at full height, again in widget units.
    SelRectangle.Bounds = TTextGrid::Create(QRectF(rect()), 14, 12).ToRect(3, 0, 8, 12);
}

void TVadMpBgFGs::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgCustom::PaintCanvas(Sender, Canvas1, ARect);
    // One column of two halves: the four pillars of the birth date above, the luck periods below.
    const TTextGrid g = TTextGrid::Create(ARect, 1, 2);
    MpShowBgFG4s(*DidIriz_, Canvas1, g.ToRect(0, 0, 1, 1), DidIriz_->VadFate->MyData->FateDate->P4,
                 DidIrizName2Str[1], Black, false, false, false, White);
    MpShowBgBigs(*DidIriz_, Canvas1, g.ToRect(0, 1, 1, 1), false, true);
}

void TVadMpBgDayWon::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    // Italics mark values resting on a user's own setting. The style is put back after drawing so
    // that it does not carry over to whatever is painted next on this canvas.
    Canvas1.Font.Style = DidIriz_->VadFate->IsUserSUS ? BgItalic : TTextFontStyles();
    MpShowDayWon(*DidIriz_, Canvas1, ARect);
    Canvas1.Font.Style = {};
}

void TVadMpBgBigs::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    Canvas1.Font.Style = DidIriz_->VadFate->MyData->MyBgDU >= 0 ? BgItalic : TTextFontStyles();
    MpShowBgBigs(*DidIriz_, Canvas1, ARect, false, true);
    Canvas1.Font.Style = {};
}

TVadMpBgSUS::TVadMpBgSUS(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCustom(AOwner, DidIriz)
{
    FBackgroundColor = 0xFFFFF0F5;
}

void TVadMpBgSUS::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgCustom::PaintCanvas(Sender, Canvas1, ARect);
    Canvas1.Font.Style = DidIriz_->VadFate->IsUserSUS ? BgItalic : TTextFontStyles();
    MpShowBgSUS(*DidIriz_, Canvas1, ARect, 0xFFFFF0F5);
    Canvas1.Font.Style = {};
}

TVadMpBgWon::TVadMpBgWon(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCustom(AOwner, DidIriz)
{
    FBackgroundColor = 0xFFF0FFFF;
}

void TVadMpBgWon::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgCustom::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgWon(*DidIriz_, Canvas1, ARect);
}

TVadMpBgCycle::TVadMpBgCycle(QWidget *AOwner, TDidIriz *DidIriz, int Count, int Start)
    : TVadMpBgTouch(AOwner, DidIriz), ShowType(Start), ShowCount(Count)
{
}

void TVadMpBgMisc::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    // The colour is chosen before the base paint runs, so a change of ShowType shows its own
    // background in the same paint.
    FBackgroundColor = ShowType == 0 ? 0xFFF0FFFF : 0xFFFFF0F5;
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    if (ShowType == 0)
        MpShowBgMisc(*DidIriz_, Canvas1, ARect);
    else
        MpShowBgHouseDivin(*DidIriz_, Canvas1, ARect);
}

void TVadMpBgBigJoin::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    static constexpr std::array<TAlphaColor, 3> back{0xFFFFFFE0, 0xFFFFF0F5, 0xFFF0FFFF};
    FBackgroundColor = OptAt(back, ShowType, White);
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    if (ShowType == 0)
        MpShowBgBigJoin0(*DidIriz_, Canvas1, ARect);
    else if (ShowType == 1)
        MpShowBgBigJoin1(*DidIriz_, Canvas1, ARect);
    else
        MpShowBgJJHn(*DidIriz_, Canvas1, ARect);
}

void TVadMpBgFGHi::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgFG4Hi(*DidIriz_, Canvas1, ARect);
}

// Steps through six kinds and emits OnSelClick only after the step, so a listener reads the new
// kind. Returning true lets mouseReleaseEvent hide the selection and repaint.
bool TVadMpBgFGHi::AfterClick()
{
    TSysOp &Op = *DidIriz_->SysOp;
    Op.LastTGStarShowType = FloorMod(Op.LastTGStarShowType + 1, 6);
    Q_EMIT OnSelClick(this);
    return true;
}

TVadMpBgFGFlowHi::TVadMpBgFGFlowHi(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCustom(AOwner, DidIriz)
{
    FBackgroundColor = 0xFFF0FFFF;
}

void TVadMpBgFGFlowHi::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgCustom::PaintCanvas(Sender, Canvas1, ARect);
    const TVadDate &D = ShowDate_ ? *ShowDate_ : *DidIriz_->VadFate->MyData->FateDate;
    const int dm = MpDayMas(*DidIriz_, D);
    const TTextGrid g = TTextGrid::Create(ARect, 2, 1);
    // ShowOrder 1 puts the luck period in the left column and the year in the right one; any other
    // value swaps them. A pillar that is not set leaves its column empty.
    const int bigCol = ShowOrder == 1 ? 0 : 1;
    if (YearPP) {
        // The tag carries the calendar year, and a negative one stands for a pillar without a
        // year, which is passed on as -1.
        const int year = YearPP->Tag();
        MpShowFG1Hi(*DidIriz_, Canvas1, g.ToRect(1 - bigCol, 0, 1, 1), dm, *YearPP, 0, 0, year < 0, YearPP->Age(),
                    year < 0 ? -1 : year, QString(), QString(), BgBold, {}, Red);
    }
    if (BigPP)
        MpShowFG1Hi(*DidIriz_, Canvas1, g.ToRect(bigCol, 0, 1, 1), dm, *BigPP, 0, 2, false, BigPP->Age(), -1,
                    QString(), QString(), BgBold, {}, Red);
    g.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Thickness = RetinaScale;
    g.DrawLine(Canvas1, 1, 0, 1, 1);
}

// ---- selectable grids ----

TVadMpBgSelGrid::TVadMpBgSelGrid(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgTouch(AOwner, DidIriz)
{
    // The grid only borrows this date, so the date has to outlive the grid or be replaced in it
    // first. With a null pointer DayMas and the flow part fall back to the fate date.
    ShowDate_ = DidIriz->VadFate->MyData->FateDate.get();
}

int TVadMpBgSelGrid::DayMas() const
{
    return MpDayMas(*DidIriz_, ShowDate_ ? *ShowDate_ : *DidIriz_->VadFate->MyData->FateDate);
}

// Turns a tap in widget units into a cell. With scale 2, a grid starting at 0 and cells 60 wide, X
// = 100 becomes 200 and falls in column 3. Without cell sizes there is nothing to divide by, so
// the tap is ignored.
void TVadMpBgSelGrid::ShowSel(float X, float Y)
{
    if (TextGrid.OneW <= 0 || TextGrid.OneH <= 0)
        return;
    const double px = X * FScale - TextGrid.Rect.left(), py = Y * FScale - TextGrid.Rect.top();
    // Must come before the conversion to int, which cuts toward zero: -0.5 would otherwise count
    // as cell 0.
    if (px < 0 || py < 0)
        return;
    const int x = int(px / TextGrid.OneW), y = int(py / TextGrid.OneH);
    if (x >= TextGrid.X || y >= TextGrid.Y)
        return;
    SetSelected(CellToSel(x, y));
    ShowSelRectangle();
}

void TVadMpBgSelGrid::FinishGrid(Canvas &Canvas1)
{
    TextGrid.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Thickness = RetinaScale;
    for (int x = 1; x < TextGrid.X; ++x)
        TextGrid.DrawLine(Canvas1, x, 0, x, TextGrid.Y);
    for (int y = 1; y < TextGrid.Y; ++y)
        TextGrid.DrawLine(Canvas1, 0, y, TextGrid.X, y);
    // Comes last because the rectangle depends on the TextGrid and FScale that this paint has just
    // set.
    ShowSelRectangle();
}

// The way back from ShowSel: the cell's canvas rectangle is divided by FScale to give widget
// units. A selection below FirstSel or outside the grid, or a scale of zero, hides the rectangle.
void TVadMpBgSelGrid::ShowSelRectangle()
{
    int x = 0, y = 0;
    if (Selected() < FirstSel() || !SelToCell(Selected(), x, y) || FScale <= 0) {
        SelRectangle.Visible = false;
    } else {
        const QRectF r = TextGrid.ToRect(x, y, 1, 1);
        SelRectangle.Bounds = QRectF(r.left() / FScale, r.top() / FScale, r.width() / FScale, r.height() / FScale);
        SelRectangle.Visible = true;
    }
    update();
}

// Luck periods.

TVadMpBgBigHi::TVadMpBgBigHi(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgSelGrid(AOwner, DidIriz)
{
    FSelBig = DidIriz->VadFate->NowFlowBig;
}

void TVadMpBgBigHi::SetBgBigHiType(TBgBigHiType Value)
{
    if (Value == FBgBigHiType)
        return;
    FBgBigHiType = Value;
    ShowUpdate();
}

void TVadMpBgBigHi::SetSelBig(int Value)
{
    if (Value == FSelBig)
        return;
    FSelBig = Value;
    ShowSelRectangle();
}

void TVadMpBgBigHi::Today()
{
    SetSelBig(DidIriz_->VadFate->NowFlowBig);
    // Needed although SetSelBig does the same, since that returns early when the current period is
    // already selected.
    ShowSelRectangle();
}

// Maps period q, counted from 1, to its cell; ShowFlowOrder 0 runs from right to left. In the 3x3
// layout period 4 gives row 1, column 0, or column 2 when mirrored. In the single row with
// ShowAll() at 10, period 1 lands in column 0, or 9 when mirrored.
void TVadMpBgBigHi::BigToXY(int q, int &x, int &y) const
{
    const bool mirror = DidIriz_->SysOp->ShowFlowOrder == 0;
    if (FBgBigHiType == TBgBigHiType::_10x1) {
        y = 0;
        x = mirror ? ShowAll() - q : q - 1;
    } else {
        y = (q - 1) / 3;
        x = (q - 1) % 3;
        if (mirror)
            x = 2 - x;
    }
}

// Searches through BigToXY instead of inverting the formula, so taps and painting cannot disagree.
// A cell without a period gives 0, which SelToCell rejects, so nothing is marked there.
int TVadMpBgBigHi::CellToSel(int x, int y) const
{
    for (int q = 1; q <= ShowAll(); ++q) {
        int qx = 0, qy = 0;
        BigToXY(q, qx, qy);
        if (qx == x && qy == y)
            return q;
    }
    return 0;
}

bool TVadMpBgBigHi::SelToCell(int Sel, int &x, int &y) const
{
    if (Sel < 1 || Sel > ShowAll())
        return false;
    BigToXY(Sel, x, y);
    return true;
}

void TVadMpBgBigHi::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    FScale = PaintScale(ARect);
    const bool grid3 = FBgBigHiType == TBgBigHiType::_3x3;
    TextGrid = TTextGrid::Create(ARect, grid3 ? 3 : 10, grid3 ? 3 : 1);
    const TVadFate &F = *DidIriz_->VadFate;
    const int dm = DayMas();
    const TTextFontStyles ageStyle = F.MyData->MyBgDU >= 0 ? BgItalic : TTextFontStyles();
    // Starts at 1 to match the selection numbers; entry 0 of BgBigPP is not drawn by this grid.
    for (int q = 1; q <= ShowAll(); ++q) {
        int x = 0, y = 0;
        BigToXY(q, x, y);
        const TPillar &P = F.BgBigPP[q];
        MpShowFG1Hi(*DidIriz_, Canvas1, TextGrid.ToRect(x, y, 1, 1), dm, P, 0, 1, false, P.Age(), -1, QString(),
                    QString(), {}, ageStyle, Red);
    }
    FinishGrid(Canvas1);
}

// Flow years.

TVadMpBgYearHi::TVadMpBgYearHi(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgSelGrid(AOwner, DidIriz)
{
    FFlowBig = DidIriz->VadFate->NowFlowBig;
    SetBigToYear();
}

void TVadMpBgYearHi::AccGridXY(int &X, int &Y) const
{
    switch (FBgYearHiType) {
    case TBgYearHiType::_10x1: X = 10; Y = 1; break;
    case TBgYearHiType::_10x2: X = 10; Y = 2; break;
    case TBgYearHiType::_2x10: X = 2; Y = 10; break;
    }
}

void TVadMpBgYearHi::SetBgYearHiType(TBgYearHiType Value)
{
    if (Value == FBgYearHiType)
        return;
    FBgYearHiType = Value;
    ShowUpdate();
}

void TVadMpBgYearHi::SetShowVH(TShowVH Value)
{
    if (Value == FShowVH)
        return;
    FShowVH = Value;
    ShowUpdate();
}

// The years are refilled before the repaint that shows them. FSelYear stays, so the same position
// in the new period remains selected.
void TVadMpBgYearHi::SetFlowBig(int Value)
{
    if (Value == FFlowBig)
        return;
    FFlowBig = Value;
    SetBigToYear();
    ShowUpdate();
}

void TVadMpBgYearHi::SetSelYear(int Value)
{
    if (Value == FSelYear)
        return;
    FSelYear = Value;
    ShowSelRectangle();
}

// Fills the years of the luck period from its starting age A. With UseFG there is no calendar
// year: age 1 is the birth year's pillar, so a birth pillar of 58 and A = 6 give 63, stored as 3,
// and the tags stay -1. Otherwise AccAgeYearPP supplies the pillar and the year according to the
// age mode, and the tags count up from that year.
void TVadMpBgYearHi::SetBigToYear()
{
    TVadFate &F = *DidIriz_->VadFate;
    const int A = OptAt(F.BgBigPP, FFlowBig).Age();
    int first = 0, firstYear = -1;
    if (F.MyData->UseFG)
        first = F.MyData->FateDate->P4[0].FG() + A - 1;
    else
        F.AccAgeYearPP(A, first, firstYear, F.VadFateOp->AgeMode);
    for (int i = 0; i < int(YearP.size()); ++i) {
        YearP[i].SetFG(Fg60(first + i));
        YearP[i].SetAge(A + i);
        YearP[i].SetTag(firstYear < 0 ? -1 : firstYear + i);
    }
}

// Fills the array with plain calendar years, without ages. The first of July is well clear of the
// change of the pillar year in early February, so the pillar read belongs to Year1 itself.
void TVadMpBgYearHi::SetYear(int Year1)
{
    TVadDate d(false);
    d.SetVadDate(1, Year1, 7, 1, 12, 0, 0);
    const int first = d.P4[0].FG();
    for (int i = 0; i < int(YearP.size()); ++i) {
        YearP[i].SetFG(Fg60(first + i));
        YearP[i].SetAge(-1);
        YearP[i].SetTag(Year1 + i);
    }
    ShowUpdate();
}

void TVadMpBgYearHi::Today()
{
    const TVadFate &F = *DidIriz_->VadFate;
    // The period comes first because setting it refills YearP, whose ages are searched next. When
    // no year has the current age, the earlier selection stays.
    SetFlowBig(F.NowFlowBig);
    for (int k = 0; k < int(YearP.size()); ++k)
        if (YearP[k].Age() == F.Age) {
            SetSelYear(k);
            break;
        }
    ShowSelRectangle();
}

int TVadMpBgYearHi::CellToSel(int x, int y) const
{
    int X = 0, Y = 0;
    AccGridXY(X, Y);
    // Undoes the mirroring before the index is formed, while SelToCell mirrors as its last step.
    // In 10x2 with order 0, cell (0, 1) becomes column 9 and index 19, and SelToCell(19) leads
    // back to (0, 1).
    if (DidIriz_->SysOp->ShowFlowOrder == 0)
        x = X - 1 - x;
    return FBgYearHiType == TBgYearHiType::_2x10 ? x * 10 + y : y * X + x;
}

bool TVadMpBgYearHi::SelToCell(int Sel, int &x, int &y) const
{
    int X = 0, Y = 0;
    AccGridXY(X, Y);
    if (Sel < 0 || Sel >= X * Y)
        return false;
    // This layout fills its columns downward, ten years each: index 13 is column 1, row 3. The
    // other layouts fill row by row.
    if (FBgYearHiType == TBgYearHiType::_2x10) {
        x = Sel / 10;
        y = Sel % 10;
    } else {
        x = Sel % X;
        y = Sel / X;
    }
    if (DidIriz_->SysOp->ShowFlowOrder == 0)
        x = X - 1 - x;
    return true;
}

void TVadMpBgYearHi::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    FScale = PaintScale(ARect);
    int X = 0, Y = 0;
    AccGridXY(X, Y);
    TextGrid = TTextGrid::Create(ARect, X, Y);
    const int dm = DayMas();
    // The two larger layouts read up to index 19, so YearP must hold at least 20 years.
    for (int k = 0; k < X * Y; ++k) {
        int x = 0, y = 0;
        SelToCell(k, x, y);
        const TPillar &P = YearP[k];
        // The colour follows the column on screen, after any mirroring.
        const TAlphaColor color = x % 2 == 0 ? Brown : 0xFFFF6347;
        const QRectF r = TextGrid.ToRect(x, y, 1, 1);
        if (FShowVH == TShowVH::Vert)
            MpShowFG1Hi(*DidIriz_, Canvas1, r, dm, P, 0, 0, false, P.Age(), P.Tag(), QString(), QString(), {}, {},
                        color);
        else
            MpShowFG1HiH1(*DidIriz_, Canvas1, r, dm, P, 0, 0, false, P.Age(), P.Tag(), QString(), QString(), {}, {},
                          color);
    }
    FinishGrid(Canvas1);
}

// Flow months.

TVadMpBgMonthHi::TVadMpBgMonthHi(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgSelGrid(AOwner, DidIriz)
{
    VadDate1 = std::make_unique<TVadDate>(false);
    const TVadDate &flow = *DidIriz->VadFate->FlowDate;
    FlowYear = flow.Year();
    SetFlowYearFG(flow.P4[0].FG());
}

TVadMpBgMonthHi::~TVadMpBgMonthHi() = default;

void TVadMpBgMonthHi::GridXY(int &X, int &Y) const
{
    switch (FBgMonthHiType) {
    case TBgMonthHiType::_6x2: X = 6; Y = 2; break;
    case TBgMonthHiType::_12x1: X = 12; Y = 1; break;
    case TBgMonthHiType::_1x12: X = 1; Y = 12; break;
    }
}

void TVadMpBgMonthHi::SetBgMonthHiType(TBgMonthHiType Value)
{
    if (Value == FBgMonthHiType)
        return;
    FBgMonthHiType = Value;
    ShowUpdate();
}

void TVadMpBgMonthHi::SetShowVH(TShowVH Value)
{
    if (Value == FShowVH)
        return;
    FShowVH = Value;
    ShowUpdate();
}

void TVadMpBgMonthHi::SetFlowYearFG(int Value)
{
    if (Value == FFlowYearFG)
        return;
    FFlowYearFG = Value;
    // Month 0 is the 寅 month of a year with this stem.
    const int first = TDto60(Tiger5(FloorMod(Value, 10)), 3);
    // Month pillars follow one another through the cycle: from 51 the tenth month is 60, stored as
    // 0, and the twelfth is 2. Age and tag are set to -1 because months have neither.
    for (int i = 0; i < 12; ++i) {
        MonthP[i].SetFG(Fg60(first + i));
        MonthP[i].SetAge(-1);
        MonthP[i].SetTag(-1);
    }
    ShowUpdate();
}

void TVadMpBgMonthHi::SetSelMonth(int Value)
{
    if (Value == FSelMonth)
        return;
    FSelMonth = Value;
    ShowSelRectangle();
}

void TVadMpBgMonthHi::Today()
{
    const TVadDate &flow = *DidIriz_->VadFate->FlowDate;
    // Set ahead of SetFlowYearFG, whose repaint takes the term dates from FlowYear.
    FlowYear = flow.Year();
    SetFlowYearFG(flow.P4[0].FG());
    // Twelve consecutive numbers of the cycle are all different, so at most one month can match.
    for (int i = 0; i < 12; ++i)
        if (MonthP[i].FG() == flow.P4[1].FG()) {
            SetSelMonth(i);
            break;
        }
    ShowUpdate();
}

// Works out the date and name of the solar term opening each month, once per FlowYear. The year is
// noted before the checks, so a year without labels is not tried again on every paint. Clearing
// the dates is enough, because MonthLabels reads a name only when its date is filled.
void TVadMpBgMonthHi::AccTermLabels()
{
    if (FTermYear == FlowYear)
        return;
    FTermYear = FlowYear;
    FTermDate.fill(QString());
    if (DidIriz_->VadFate->MyData->UseFG || FlowYear < 1 || FlowYear > 3000)
        return;
    VadDate1->SetVadDate(1, FlowYear, 2, 10, 1, 0, 0);
    // The tenth of February should lie in the term that opens the first month, number 2 of the 24.
    // Where the calendar date does not fit, the labels stay empty.
    if (FloorMod(VadDate1->JHn, 24) != 2)
        return;
    // Base is a multiple of 24 after the check, and month openings are two terms apart. Month
    // index 0 uses base + 2; index 11 uses base + 24, in the following January, whose name index
    // wraps to 0.
    const int base = VadDate1->JHn - 2;
    for (int i = 0; i < 12; ++i) {
        int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
        VadDate1->AccJHDateTime(base + 2 + 2 * i, y, m, d, h, mi, s);
        FTermDate[i] = QStringLiteral("%1/%2").arg(m).arg(d);
        FTermName[i] = JHStr[(2 * i + 2) % 24];
    }
}

// With a term date the first label joins month number and term name and the second is the date;
// otherwise the number gets the general month label and the second is empty.
void TVadMpBgMonthHi::MonthLabels(int i, QString &Label1, QString &Label2)
{
    AccTermLabels();
    if (!FTermDate[i].isEmpty()) {
        Label1 = QString::number(i + 1) + FTermName[i];
        Label2 = FTermDate[i];
    } else {
        Label1 = QString::number(i + 1) + DateLabelStr[1];
        Label2.clear();
    }
}

int TVadMpBgMonthHi::CellToSel(int x, int y) const
{
    int X = 0, Y = 0;
    GridXY(X, Y);
    if (DidIriz_->SysOp->ShowFlowOrder == 0)
        x = X - 1 - x;
    return y * X + x;
}

bool TVadMpBgMonthHi::SelToCell(int Sel, int &x, int &y) const
{
    int X = 0, Y = 0;
    GridXY(X, Y);
    // All three layouts have twelve cells, so one range check fits them. In the one-column layout
    // mirroring changes nothing, as x is 0 both ways.
    if (Sel < 0 || Sel > 11)
        return false;
    y = Sel / X;
    x = Sel % X;
    if (DidIriz_->SysOp->ShowFlowOrder == 0)
        x = X - 1 - x;
    return true;
}

void TVadMpBgMonthHi::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    FScale = PaintScale(ARect);
    int X = 0, Y = 0;
    GridXY(X, Y);
    TextGrid = TTextGrid::Create(ARect, X, Y);
    const int dm = DayMas();
    for (int i = 0; i < 12; ++i) {
        int x = 0, y = 0;
        SelToCell(i, x, y);
        QString l1, l2;
        MonthLabels(i, l1, l2);
        const QRectF r = TextGrid.ToRect(x, y, 1, 1);
        // The upright cell has room for both labels; the flat one is given only the month label,
        // without the term date.
        if (FShowVH == TShowVH::Vert)
            MpShowFG1Hi(*DidIriz_, Canvas1, r, dm, MonthP[i], 0, 0, false, -1, -1, l1, l2, {}, {}, Red);
        else
            MpShowFG1HiH1(*DidIriz_, Canvas1, r, dm, MonthP[i], 0, 0, false, -1, -1, l1, QString(), {}, {}, Red);
    }
    FinishGrid(Canvas1);
}

// ---- the lower block and the tables ----

void TVadMpBgFGDownHi::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    switch (Type()) {
    case TBgFGDownType::FG4SS:
        MpShowBgFG4SSHi(*DidIriz_, Canvas1, ARect, FontSize);
        break;
    case TBgFGDownType::FG4CS:
        MpShowBgFG4CSHi(*DidIriz_, Canvas1, ARect, FontSize);
        break;
    case TBgFGDownType::FG6TS: {
        // Until a luck period and a year are chosen: the current ones.
        const TVadFate &F = *DidIriz_->VadFate;
        // Period and year fall back separately, so choosing one alone pairs it with the current
        // other. This table is drawn at 0.8 of the font size, 10 becoming 8.
        MpShowBgFG6TSHi(*DidIriz_, Canvas1, ARect, FontSize * 0.8f, BigPP.value_or(OptAt(F.BgBigPP, F.NowFlowBig)),
                        YearPP.value_or(F.FlowDate->P4[0]));
        break;
    }
    }
}

void TVadMpBgTS::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgTS(*DidIriz_, Canvas1, ARect, TSStartType, ShowType);
}

// Actual ages count from 0 and the others from 1; ShowType 1 shows the second sixty, starting at
// 60 or 61.
int TVadMpBgYear60s::AgeStart() const
{
    const bool actual = TVadFateBase::IsActualAge(DidIriz_->VadFate->VadFateOp->AgeMode);
    return (actual ? 0 : 1) + (ShowType == 1 ? 60 : 0);
}

void TVadMpBgYear60s::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgYear60(*DidIriz_, Canvas1, ARect, AgeStart());
}

void TVadMpBgSSTS::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgSSTS(*DidIriz_, Canvas1, ARect, ShowType);
}
