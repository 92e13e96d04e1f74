/*
 * Assembles chart parts into complete pages and chooses the page for a layout code. A layout
 * creates its parts once, then every paint divides the render rectangle into a grid, converts the
 * cells to control units, moves the parts there and draws a frame. In the detailed and luck-cycle
 * pages, taps cascade from luck period to year to months, and the chosen pillars are copied into a
 * part that displays them. The selections live in the grid parts, so the pages read them back from
 * there. Registration at the end makes the parts and most pages creatable by class name.
 */
#include "charts/MpBgLayout.h"

#include "charts/MpShow.h"
#include "charts/MpShowBgTables.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

namespace {

// Bitmap pixels per control unit of a render into ARect.
double scaleOf(const QWidget *W, const QRectF &ARect)
{
    // A control 400 wide rendered into 800 pixels gives 2. A zero width falls back to 1, which
    // avoids a division by zero before the control has a size.
    return W->width() > 0 ? ARect.width() / W->width() : 1.0;
}

// Divides position and size by the scale before rounding: at scale 2 a cell at 100 with width 60
// becomes 50 with width 30.
QRect toControl(const QRectF &R, double s)
{
    return QRectF(R.left() / s, R.top() / s, R.width() / s, R.height() / s).toRect();
}

} // namespace

// ---- base ----

TVadMpBgLayout::TVadMpBgLayout(QWidget *AOwner, TDidIriz *DidIriz) : TVadCustomPaint(AOwner), DidIriz_(DidIriz) {}

// Redraws the layout and its parts while avoiding a second render of the same part. Render
// counters are noted first; the base redraw may place and resize parts, and those whose counter
// has moved are skipped in the loop below. FParts must keep its size and order meanwhile, because
// counts is matched to it by index.
void TVadMpBgLayout::ShowUpdate()
{
    std::vector<int> counts;
    counts.reserve(FParts.size());
    for (TVadCustomPaint *p : FParts)
        counts.push_back(p->RenderCount);
    TVadCustomPaint::ShowUpdate();
    // Parts that the placement resized have rendered already; a hidden part
    // (the detailed chart's month grid) renders when it is shown.
    for (size_t i = 0; i < FParts.size(); ++i)
        if (!FParts[i]->isHidden() && FParts[i]->RenderCount == counts[i])
            FParts[i]->ShowUpdate();
}

void TVadMpBgLayout::SetUseBitmap(bool Value)
{
    TVadCustomPaint::SetUseBitmap(Value);
    // Parts are separate controls with their own setting, so the mode is passed on to keep them in
    // step with the layout.
    for (TVadCustomPaint *p : FParts)
        p->SetUseBitmap(Value);
}

// R is in the pixels of ARect, the geometry in control units. Comparing after rounding means a
// repaint at the same size leaves the part untouched instead of triggering another resize.
void TVadMpBgLayout::Place(QWidget *Part, const QRectF &R, const QRectF &ARect)
{
    const QRect r = toControl(R, scaleOf(this, ARect));
    if (Part->geometry() != r)
        Part->setGeometry(r);
}

void TVadMpBgLayout::Wire(TVadTouchPaint *Part, const TNotify &Handler)
{
    // Drops every earlier connection from this signal to the layout, so a part has at most one
    // handler here and setting a new one replaces the old. An empty handler leaves the part
    // unwired, since calling an empty function object would throw.
    disconnect(Part, &TVadTouchPaint::OnSelClick, this, nullptr);
    if (Handler)
        connect(Part, &TVadTouchPaint::OnSelClick, this, [Handler](QObject *Sender) { Handler(Sender); });
}

// Supplies the frame's cell size independently of a page's content grid: 30 by 18 cells when wide,
// 18 by 30 otherwise. A square rectangle counts as not wide.
TTextGrid MpBgFrameGrid(const QRectF &ARect)
{
    const bool wide = ARect.width() > ARect.height();
    return TTextGrid::Create(ARect, wide ? 30 : 18, wide ? 18 : 30, 0.5f);
}

// ---- standard and vertical ----

TVadMpBg::TVadMpBg(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBg(AOwner, DidIriz, false) {}

TVadMpBg::TVadMpBg(QWidget *AOwner, TDidIriz *DidIriz, bool Vertical) : TVadMpBgLayout(AOwner, DidIriz), FVertical(Vertical)
{
    VadMpDateBir1 = AddPart(new TVadMpDateBir(this, DidIriz));
    VadMpBgFG1 = AddPart(Vertical ? new TVadMpBgFGV(this, DidIriz) : new TVadMpBgFG(this, DidIriz));
    VadMpBgDayWon1 = AddPart(new TVadMpBgDayWon(this, DidIriz));
    VadMpBgBigs1 = AddPart(new TVadMpBgBigs(this, DidIriz));
    VadMpBgSUS1 = AddPart(new TVadMpBgSUS(this, DidIriz));
    VadMpBgWon1 = AddPart(new TVadMpBgWon(this, DidIriz));
    VadMpBgMisc1 = AddPart(new TVadMpBgMisc(this, DidIriz));
    VadMpBgBigJoin1 = AddPart(new TVadMpBgBigJoin(this, DidIriz));
}

void TVadMpBg::SetOnVadMpDateBirClick(TNotify Value)
{
    FOnVadMpDateBirClick = std::move(Value);
    // Passes the stored member because Value was moved from; the other setters follow the same
    // pattern.
    Wire(VadMpDateBir1, FOnVadMpDateBirClick);
}

void TVadMpBg::SetOnVadMpBgFGClick(TNotify Value)
{
    FOnVadMpBgFGClick = std::move(Value);
    Wire(VadMpBgFG1, FOnVadMpBgFGClick);
}

void TVadMpBg::SetOnVadMpBgDayWonClick(TNotify Value)
{
    FOnVadMpBgDayWonClick = std::move(Value);
    Wire(VadMpBgDayWon1, FOnVadMpBgDayWonClick);
}

void TVadMpBg::SetOnVadMpBgBigsClick(TNotify Value)
{
    FOnVadMpBgBigsClick = std::move(Value);
    Wire(VadMpBgBigs1, FOnVadMpBgBigsClick);
}

// Places the eight parts for the chosen orientation. Positions are recomputed from ARect at each
// paint, so no separate resize handling is needed here.
void TVadMpBg::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (!FVertical) {
        const TTextGrid g = TTextGrid::Create(ARect, 14, 22, 0.5f);
        Place(VadMpDateBir1, g.ToRect(0, 0, 14, 3), ARect);
        Place(VadMpBgFG1, g.ToRect(0, 3, 14, 10), ARect);
        // Splits the last nine rows of g into eight taller ones, each 9/8 of a g row. They are
        // used as 3 + 2 + 2 + 1 = 8, with the Misc part spanning the two middle bands on the
        // right.
        const TTextGrid d = TTextGrid::Create(g.ToRect(0, 13, 14, 9), 14, 8);
        Place(VadMpBgDayWon1, d.ToRect(0, 0, 3.5f, 3), ARect);
        Place(VadMpBgBigs1, d.ToRect(3.5f, 0, 10.5f, 3), ARect);
        Place(VadMpBgSUS1, d.ToRect(0, 3, 5, 2), ARect);
        Place(VadMpBgWon1, d.ToRect(0, 5, 5, 2), ARect);
        Place(VadMpBgMisc1, d.ToRect(5, 3, 9, 4), ARect);
        Place(VadMpBgBigJoin1, d.ToRect(0, 7, 14, 1), ARect);
        g.DrawBorder(Canvas1, 3, 0);
    } else {
        const TTextGrid g = TTextGrid::Create(ARect, 14, 25, 0.5f);
        Place(VadMpDateBir1, g.ToRect(0, 0, 14, 3), ARect);
        Place(VadMpBgFG1, g.ToRect(0, 3, 14, 12), ARect);
        // The lower range's last row lies past the grid; nothing is placed there.
        const TTextGrid d = TTextGrid::Create(g.ToRect(0, 15, 14, 11), 14, 11);
        // The parts below use 3 + 4 + 2 + 1 = 10 of the eleven rows, so they end at row 15 + 10 =
        // 25, the bottom of g.
        Place(VadMpBgDayWon1, d.ToRect(0, 0, 3.5f, 3), ARect);
        Place(VadMpBgBigs1, d.ToRect(3.5f, 0, 10.5f, 3), ARect);
        Place(VadMpBgMisc1, d.ToRect(0, 3, 14, 4), ARect);
        Place(VadMpBgSUS1, d.ToRect(0, 7, 7, 2), ARect);
        Place(VadMpBgWon1, d.ToRect(7, 7, 7, 2), ARect);
        Place(VadMpBgBigJoin1, d.ToRect(0, 9, 14, 1), ARect);
        g.DrawBorder(Canvas1, 3, 0);
    }
}

// ---- detailed ----

TVadMpBgHi::TVadMpBgHi(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgLayout(AOwner, DidIriz)
{
    VadMpDateBir1 = AddPart(new TVadMpDateBir(this, DidIriz));
    VadMpBgFGHi1 = AddPart(new TVadMpBgFGHi(this, DidIriz));
    VadMpBgFGDownHi1 = AddPart(new TVadMpBgFGDownHi(this, DidIriz));
    VadMpBgBigHi1 = AddPart(new TVadMpBgBigHi(this, DidIriz));
    VadMpBgYearHi1 = AddPart(new TVadMpBgYearHi(this, DidIriz));
    VadMpBgMonthHi1 = AddPart(new TVadMpBgMonthHi(this, DidIriz));
    // The month grid shares its place with the pillar detail part, so it stays hidden until a year
    // tap brings it up.
    VadMpBgMonthHi1->setVisible(false);
    Wire(VadMpBgFGHi1, [this](QObject *) { DoBgFGClick(); });
    Wire(VadMpBgFGDownHi1, [this](QObject *) { DoBgFGDownClick(); });
    Wire(VadMpBgBigHi1, [this](QObject *) { DoBgBigClick(); });
    Wire(VadMpBgYearHi1, [this](QObject *) { DoBgYearClick(); });
    Wire(VadMpBgMonthHi1, [this](QObject *) { DoBgMonthClick(); });
}

void TVadMpBgHi::SetOnVadMpDateBirClick(TNotify Value)
{
    FOnVadMpDateBirClick = std::move(Value);
    Wire(VadMpDateBir1, FOnVadMpDateBirClick);
}

void TVadMpBgHi::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomPaint::PaintCanvas(Sender, Canvas1, ARect);
    const TTextGrid g = TTextGrid::Create(ARect, 10, 22, 0.5f);
    Place(VadMpDateBir1, g.ToRect(0, 0, 10, 3), ARect);
    Place(VadMpBgFGHi1, g.ToRect(3.8f, 3, 6.2f, 5), ARect);
    Place(VadMpBgFGDownHi1, g.ToRect(3.8f, 8, 6.2f, 9), ARect);
    Place(VadMpBgBigHi1, g.ToRect(0, 3, 3.8f, 14), ARect);
    Place(VadMpBgYearHi1, g.ToRect(0, 17, 10, 5), ARect);
    // Same cells as VadMpBgFGDownHi1: whichever is on top is seen. The grid is placed even while
    // hidden, so it has the right size when shown.
    Place(VadMpBgMonthHi1, g.ToRect(3.8f, 8, 6.2f, 9), ARect);
    const TTextGrid f = MpBgFrameGrid(ARect);
    // The font size is the side of a centred square taken from 1.2 frame cells. It is in render
    // pixels, as f is built from ARect, and so follows the bitmap scale.
    VadMpBgFGDownHi1->FontSize = float(SameRatioRect(f.ToRect(0, 0, 1.2f, 1.2f), TTextAlign::Center).width());
    f.DrawBorder(Canvas1, 3, 0);
}

void TVadMpBgHi::Today()
{
    VadMpBgBigHi1->Today();
    VadMpBgYearHi1->Today();
    VadMpBgMonthHi1->Today();
}

void TVadMpBgHi::DoBgFGClick()
{
    VadMpBgBigHi1->ShowUpdate();
    VadMpBgYearHi1->ShowUpdate();
    VadMpBgMonthHi1->ShowUpdate();
    Today();
}

// Copies the selected luck and year pillars into the detail part and redraws it. The two indices
// are checked separately, and one out of range keeps the pillar copied earlier. The luck selection
// indexes BgBigPP directly, without subtracting 1, although the grid's periods start at 1.
void TVadMpBgHi::DoBgFGDownClick()
{
    const TVadFate &F = *DidIriz_->VadFate;
    const int big = VadMpBgBigHi1->SelBig(), year = VadMpBgYearHi1->SelYear();
    if (big >= 0 && big < int(F.BgBigPP.size()))
        VadMpBgFGDownHi1->BigPP = F.BgBigPP[big];
    if (year >= 0 && year < int(VadMpBgYearHi1->YearP.size()))
        VadMpBgFGDownHi1->YearPP = VadMpBgYearHi1->YearP[year];
    VadMpBgFGDownHi1->ShowUpdate();
}

void TVadMpBgHi::DoBgBigClick()
{
    // The year grid must receive the new luck period first, because the year step then reads its
    // pillars from YearP.
    VadMpBgYearHi1->SetFlowBig(VadMpBgBigHi1->SelBig());
    DoBgYearClick();
}

// Opens the month grid for the selected year, except in the FG6TS view, where the detail part
// stays uncovered. The detail pillars are refreshed in either case.
void TVadMpBgHi::DoBgYearClick()
{
    const int year = VadMpBgYearHi1->SelYear();
    if (VadMpBgFGDownHi1->Type() != TBgFGDownType::FG6TS && year >= 0 && year < int(VadMpBgYearHi1->YearP.size())) {
        const TPillar &P = VadMpBgYearHi1->YearP[year];
        VadMpBgMonthHi1->FlowYear = P.Tag();
        VadMpBgMonthHi1->SetFlowYearFG(P.FG());
        VadMpBgMonthHi1->setVisible(true);
        // Both parts occupy the same cells, so the grid has to be lifted above the detail part to
        // be seen.
        VadMpBgMonthHi1->raise();
        VadMpBgMonthHi1->ShowUpdate();
    }
    DoBgFGDownClick();
}

void TVadMpBgHi::DoBgMonthClick()
{
    // A month tap closes the grid and uncovers the pillar detail beneath it.
    VadMpBgMonthHi1->setVisible(false);
}

// ---- luck cycle ----

TVadMpBgFlow::TVadMpBgFlow(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgLayout(AOwner, DidIriz)
{
    VadMpDateBir1 = AddPart(new TVadMpDateBir(this, DidIriz));
    VadMpBgFGHi1 = AddPart(new TVadMpBgFGHi(this, DidIriz));
    VadMpBgFGFlowHi1 = AddPart(new TVadMpBgFGFlowHi(this, DidIriz));
    VadMpBgBigHi1 = AddPart(new TVadMpBgBigHi(this, DidIriz));
    VadMpBgBigHi1->SetBgBigHiType(TBgBigHiType::_10x1);
    VadMpBgBigHi1->SetBackgroundColor(0xFFFFF5EE);
    VadMpBgYearHi1 = AddPart(new TVadMpBgYearHi(this, DidIriz));
    VadMpBgYearHi1->SetBackgroundColor(0xFFF0FFF0);
    VadMpBgMonthHi1 = AddPart(new TVadMpBgMonthHi(this, DidIriz));
    VadMpBgMonthHi1->SetBgMonthHiType(TBgMonthHiType::_12x1);
    VadMpBgMonthHi1->SetBackgroundColor(0xFFF0FFFF);
    Wire(VadMpBgFGHi1, [this](QObject *) { DoBgFGClick(); });
    Wire(VadMpBgBigHi1, [this](QObject *) { DoBgBigClick(); });
    Wire(VadMpBgYearHi1, [this](QObject *) { DoBgYearClick(); });
    // Comes last because it reads the selections of the luck and year grids, which must exist by
    // then.
    SetFlowPillars();
}

void TVadMpBgFlow::SetOnVadMpDateBirClick(TNotify Value)
{
    FOnVadMpDateBirClick = std::move(Value);
    Wire(VadMpDateBir1, FOnVadMpDateBirClick);
}

void TVadMpBgFlow::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomPaint::PaintCanvas(Sender, Canvas1, ARect);
    const TTextGrid g = TTextGrid::Create(ARect, 10, 22, 0.5f);
    Place(VadMpDateBir1, g.ToRect(0, 0, 10, 3), ARect);
    // The setting picks both the side and the inner order of the flow pillars. 0 puts them left
    // with ShowOrder 0, 1 left with 1, 2 right with 1, 3 right with 0; other values act like 0.
    const int order = DidIriz_->SysOp->ShowFlowFGOrder;
    if (order == 2 || order == 3) {
        Place(VadMpBgFGHi1, g.ToRect(0, 3, 7, 6), ARect);
        Place(VadMpBgFGFlowHi1, g.ToRect(7, 3, 3, 6), ARect);
        VadMpBgFGFlowHi1->ShowOrder = order == 2 ? 1 : 0;
    } else {
        Place(VadMpBgFGFlowHi1, g.ToRect(0, 3, 3, 6), ARect);
        Place(VadMpBgFGHi1, g.ToRect(3, 3, 7, 6), ARect);
        VadMpBgFGFlowHi1->ShowOrder = order == 1 ? 1 : 0;
    }
    Place(VadMpBgBigHi1, g.ToRect(0, 9, 10, 4), ARect);
    Place(VadMpBgYearHi1, g.ToRect(0, 13, 10, 5), ARect);
    Place(VadMpBgMonthHi1, g.ToRect(0, 18, 10, 4), ARect);
    MpBgFrameGrid(ARect).DrawBorder(Canvas1, 3, 0);
}

// The base redraw does not copy the selected pillars, so they are fetched afterwards and the flow
// part is drawn once more with them.
void TVadMpBgFlow::ShowUpdate()
{
    TVadMpBgLayout::ShowUpdate();
    ShowUpdate_FGFlow();
}

// Takes copies of the pillars, so later changes in the grids or in VadFate show up only after
// another call. An index out of range leaves the previous copy in place.
void TVadMpBgFlow::SetFlowPillars()
{
    const TVadFate &F = *DidIriz_->VadFate;
    const int big = VadMpBgBigHi1->SelBig(), year = VadMpBgYearHi1->SelYear();
    if (big >= 0 && big < int(F.BgBigPP.size()))
        VadMpBgFGFlowHi1->BigPP = F.BgBigPP[big];
    if (year >= 0 && year < int(VadMpBgYearHi1->YearP.size()))
        VadMpBgFGFlowHi1->YearPP = VadMpBgYearHi1->YearP[year];
}

void TVadMpBgFlow::ShowUpdate_FGFlow()
{
    SetFlowPillars();
    VadMpBgFGFlowHi1->ShowUpdate();
}

void TVadMpBgFlow::Today()
{
    VadMpBgBigHi1->Today();
    VadMpBgYearHi1->Today();
    VadMpBgMonthHi1->Today();
    // Has to follow the three calls above, so that the pillars are taken from the selections they
    // leave behind.
    ShowUpdate_FGFlow();
}

void TVadMpBgFlow::DoBgFGClick()
{
    VadMpBgFGFlowHi1->ShowUpdate();
    VadMpBgBigHi1->ShowUpdate();
    VadMpBgYearHi1->ShowUpdate();
    VadMpBgMonthHi1->ShowUpdate();
    Today();
}

// Same cascade as in the detailed page: luck period, then years, then months and flow pillars.
void TVadMpBgFlow::DoBgBigClick()
{
    VadMpBgYearHi1->SetFlowBig(VadMpBgBigHi1->SelBig());
    DoBgYearClick();
}

void TVadMpBgFlow::DoBgYearClick()
{
    const int year = VadMpBgYearHi1->SelYear();
    if (year >= 0 && year < int(VadMpBgYearHi1->YearP.size())) {
        const TPillar &P = VadMpBgYearHi1->YearP[year];
        // FlowYear is a plain field and redraws nothing by itself; the pillar setter and the
        // explicit ShowUpdate follow it. Unlike in the detailed page, the month grid has its own
        // rows here and needs no showing or raising.
        VadMpBgMonthHi1->FlowYear = P.Tag();
        VadMpBgMonthHi1->SetFlowYearFG(P.FG());
        VadMpBgMonthHi1->ShowUpdate();
    }
    ShowUpdate_FGFlow();
}

// ---- sixty years and the twelve-branch spirit stars ----

TVadMpBgYear60::TVadMpBgYear60(QWidget *AOwner, TDidIriz *DidIriz) : TVadTouchPaint(AOwner), DidIriz_(DidIriz)
{
    VadMpBgYear60s1 = new TVadMpBgYear60s(this, DidIriz);
    VadMpBgTS1 = new TVadMpBgTS(this, DidIriz);
}

// This page derives from TVadTouchPaint rather than TVadMpBgLayout, so it has no part list and
// must forward redraws, and the bitmap mode below, to both children by hand.
void TVadMpBgYear60::ShowUpdate()
{
    TVadTouchPaint::ShowUpdate();
    VadMpBgYear60s1->ShowUpdate();
    VadMpBgTS1->ShowUpdate();
}

void TVadMpBgYear60::SetUseBitmap(bool Value)
{
    TVadTouchPaint::SetUseBitmap(Value);
    VadMpBgYear60s1->SetUseBitmap(Value);
    VadMpBgTS1->SetUseBitmap(Value);
}

void TVadMpBgYear60::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    const TTextGrid g = TTextGrid::Create(ARect, 13, 20, 0.5f);
    const double s = scaleOf(this, ARect);
    VadMpBgYear60s1->setGeometry(toControl(g.ToRect(0, 0, 13, 20), s));
    // The year-god row lies over the table's empty rows 15 and 16.
    VadMpBgTS1->setGeometry(toControl(g.ToRect(0, 15, 13, 2), s));
    // The two children overlap, so the year-god row is raised to keep the full-height table from
    // covering it.
    VadMpBgTS1->raise();
    g.DrawBorder(Canvas1, 3, 0);
}

TVadMpBgSS12::TVadMpBgSS12(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgLayout(AOwner, DidIriz)
{
    VadMpBgTS1 = AddPart(new TVadMpBgTS(this, DidIriz));
    // Set before the part is first painted, so this page's row starts differently from the
    // sixty-year page, which keeps the default 0.
    VadMpBgTS1->TSStartType = 1;
    VadMpBgSSTS1 = AddPart(new TVadMpBgSSTS(this, DidIriz));
}

void TVadMpBgSS12::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomPaint::PaintCanvas(Sender, Canvas1, ARect);
    const TTextGrid g = TTextGrid::Create(ARect, 13, 25);
    // The layout draws the whole table itself, and the two parts then cover rows 5 to 22. What
    // stays visible of this drawing is rows 0 to 4 and 23 to 24.
    MpShowBgSS12(*DidIriz_, Canvas1, g.ToRect(0, 0, 13, 25));
    Place(VadMpBgTS1, g.ToRect(0, 5, 13, 2), ARect);
    Place(VadMpBgSSTS1, g.ToRect(0, 7, 13, 16), ARect);
    g.DrawBorder(Canvas1, 3, 0);
}

// ---- factory and registration ----

TVadControl *CreateMpBgLayout(int LayoutCode, QWidget *AOwner, TDidIriz *DidIriz)
{
    switch (LayoutCode) {
    case mmBgMpV:
        return new TVadMpBgV(AOwner, DidIriz);
    case mmBgMpHi: {
        auto *c = new TVadMpBgHi(AOwner, DidIriz);
        c->Today();
        return c;
    }
    case mmBgMpFlow: {
        auto *c = new TVadMpBgFlow(AOwner, DidIriz);
        c->Today();
        return c;
    }
    case mmBgMpYear60:
        return new TVadMpBgYear60(AOwner, DidIriz);
    case mmBgMpSS12:
        return new TVadMpBgSS12(AOwner, DidIriz);
    default:
        return new TVadMpBg(AOwner, DidIriz);
    }
}

namespace {

// Registers T under Name. The lambda captures nothing and looks up DidIriz1 at creation time, so
// registration may come before the root object exists; until then creation yields nullptr. T needs
// a public constructor taking the parent and the root object.
template <class T> void reg(const char *Name)
{
    RegisterVadClass(QString::fromLatin1(Name), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new T(Parent, DidIriz1) : nullptr;
    });
}

} // namespace

void RegisterMpBgClasses()
{
    // Each name is a separate string that the compiler does not check against the template
    // argument, so both must be changed together when a class is renamed.
    reg<TVadMpDateBir>("TVadMpDateBir");
    reg<TVadMpBgFG>("TVadMpBgFG");
    reg<TVadMpBgFGs>("TVadMpBgFGs");
    reg<TVadMpBgDayWon>("TVadMpBgDayWon");
    reg<TVadMpBgBigs>("TVadMpBgBigs");
    reg<TVadMpBgSUS>("TVadMpBgSUS");
    reg<TVadMpBgWon>("TVadMpBgWon");
    reg<TVadMpBgMisc>("TVadMpBgMisc");
    reg<TVadMpBgBigJoin>("TVadMpBgBigJoin");
    reg<TVadMpBgFGHi>("TVadMpBgFGHi");
    reg<TVadMpBgBigHi>("TVadMpBgBigHi");
    reg<TVadMpBgYearHi>("TVadMpBgYearHi");
    reg<TVadMpBgMonthHi>("TVadMpBgMonthHi");
    reg<TVadMpBgFGDownHi>("TVadMpBgFGDownHi");
    reg<TVadMpBgTS>("TVadMpBgTS");
    reg<TVadMpBgYear60s>("TVadMpBgYear60s");
    reg<TVadMpBgSSTS>("TVadMpBgSSTS");
    reg<TVadMpBg>("TVadMpBg");
    reg<TVadMpBgHi>("TVadMpBgHi");
    reg<TVadMpBgFlow>("TVadMpBgFlow");
    reg<TVadMpBgYear60>("TVadMpBgYear60");
    reg<TVadMpBgSS12>("TVadMpBgSS12");
}
