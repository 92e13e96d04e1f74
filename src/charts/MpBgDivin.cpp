/*
 * Builds a chart of a cast from four touchable parts: date header, pillars, a twenty-year grid and
 * a twelve-month grid. The constructor creates and wires them, and each paint places them on a
 * landscape or portrait grid. A tap on the pillars steps annotation settings held in the shared
 * SysOp, then redraws both grids and calls Today; a tap on a year hands that year's number and
 * pillar to the month grid.
 */
#include "charts/MpBgDivin.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowFG.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/divin/FateBgDivin.h"
#include "foundation/FuncMath.h"
#include "ui/Canvas.h"

#include <QtGui/QMouseEvent>

namespace mpbgdivin {

// Rounds R to whole control units and moves the part just when the result differs, so a repaint at
// an unchanged size sends the part no resize.
void placeLocal(QWidget *Part, const QRectF &R)
{
    const QRect r = R.toRect();
    if (Part->geometry() != r)
        Part->setGeometry(r);
}

} // namespace mpbgdivin

// ---- parts ----

void TVadMpBgDivinDate::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowDateBgDivin(*DidIriz_, Canvas1, ARect);
}

void TVadMpBgDivinDate::mouseReleaseEvent(QMouseEvent *e)
{
    TVadMpBgTouch::mouseReleaseEvent(e);
    // Runs after the base handler, which still needs the selection to judge the tap. This part
    // keeps the default AfterClick, which asks for no redraw, so the highlight is hidden and the
    // update requested here.
    SelRectangle.Visible = false;
    update();
}

void TVadMpBgDivinFG::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgDivnFG(*DidIriz_, Canvas1, ARect);
}

void TVadMpBgDivinFG::StepTypes()
{
    TSysOp &Op = *DidIriz_->SysOp;
    // Cycles 0 to 5: from 5, FloorMod(6, 6) gives 0.
    Op.LastTGStarShowType = FloorMod(Op.LastTGStarShowType + 1, 6);
}

// The base has already fired OnSelClick with the old annotation, so handlers wired to this part
// run twice for one tap and must tolerate that.
bool TVadMpBgDivinFG::AfterClick()
{
    SelRectangle.Visible = false;
    StepTypes();
    // The owner hears of the tap again, now with the new annotation.
    Q_EMIT OnSelClick(this);
    return true;
}

void TVadMpBgDivinFGV::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpBgTouch::PaintCanvas(Sender, Canvas1, ARect);
    MpShowBgDivnFGV(*DidIriz_, Canvas1, ARect);
}

void TVadMpBgDivinFGV::StepTypes()
{
    // The base step goes first because the lines below copy and test its result. Example: from 5
    // it becomes 0, the right annotation follows to 0, and the left one flips between 0 and 1.
    TVadMpBgDivinFG::StepTypes();
    TSysOp &Op = *DidIriz_->SysOp;
    Op.LastFGRightShowType = Op.LastTGStarShowType;
    if (Op.LastTGStarShowType == 0)
        Op.LastFGLeftShowType = FloorMod(Op.LastFGLeftShowType + 1, 2);
}

// ---- charts ----

TVadMpBgDivin::TVadMpBgDivin(QWidget *AOwner, TDidIriz *DidIriz2) : TVadMpBgDivin(AOwner, DidIriz2, false) {}

TVadMpBgDivin::TVadMpBgDivin(QWidget *AOwner, TDidIriz *DidIriz2, bool Portrait)
    : TVadMpBgLayout(AOwner, DidIriz2), FPortrait(Portrait)
{
    VadMpBgDivinDate1 = AddPart(new TVadMpBgDivinDate(this, DidIriz2));
    VadMpBgDivinFG1 = AddPart(Portrait ? new TVadMpBgDivinFGV(this, DidIriz2) : new TVadMpBgDivinFG(this, DidIriz2));
    VadMpBgYearHi1 = AddPart(new TVadMpBgYearHi(this, DidIriz2));
    VadMpBgMonthHi1 = AddPart(new TVadMpBgMonthHi(this, DidIriz2));

    const TVadDate *B = DidIriz2->VadBgDivin->MyBgDivin->BgDivinDate.get();
    TVadMpBgYearHi &Y = *VadMpBgYearHi1;
    Y.ShowDate_ = B;
    if (Portrait) {
        Y.SetBgYearHiType(TBgYearHiType::_2x10);
        Y.SetShowVH(TShowVH::Horz);
    } else {
        Y.SetBgYearHiType(TBgYearHiType::_10x2);
    }
    // Ten years before the current one to nine after it, the current one selected.
    Y.SetYear(DidIriz2->NowDate->Year() - 10);
    // Index 10 is the current year because the grid starts ten years earlier: for 2024 it runs
    // from 2014 to 2033.
    Y.SetSelYear(10);
    Y.SetBackgroundColor(0xFFF0FFFF);

    TVadMpBgMonthHi &M = *VadMpBgMonthHi1;
    M.SetBackgroundColor(0xFFFFF5EE);
    M.ShowDate_ = B;
    if (Portrait) {
        M.SetBgMonthHiType(TBgMonthHiType::_1x12);
        M.SetShowVH(TShowVH::Horz);
    } else {
        M.SetBgMonthHiType(TBgMonthHiType::_12x1);
    }

    Wire(VadMpBgDivinFG1, [this](QObject *Sender) { DoBgFGClick(Sender); });
    Wire(VadMpBgYearHi1, [this](QObject *Sender) { DoBgYearClick(Sender); });
}

void TVadMpBgDivin::SetOnTVadMpBgDivinDateClick(TNotify Value)
{
    FOnTVadMpBgDivinDateClick = std::move(Value);
    // Wires the stored member, since Value has been moved from.
    Wire(VadMpBgDivinDate1, FOnTVadMpBgDivinDateClick);
}

void TVadMpBgDivin::Today()
{
    VadMpBgYearHi1->Today();
    VadMpBgMonthHi1->Today();
}

void TVadMpBgDivin::DoBgFGClick(QObject *)
{
    VadMpBgYearHi1->ShowUpdate();
    VadMpBgMonthHi1->ShowUpdate();
    Today();
}

void TVadMpBgDivin::DoBgYearClick(QObject *)
{
    const int sel = VadMpBgYearHi1->SelYear();
    // A selection outside YearP leaves the month grid as it was.
    if (sel < 0 || sel >= int(VadMpBgYearHi1->YearP.size()))
        return;
    const TPillar &P = VadMpBgYearHi1->YearP[sel];
    VadMpBgMonthHi1->FlowYear = P.Tag();
    VadMpBgMonthHi1->SetFlowYearFG(P.FG());
}

void TVadMpBgDivin::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomPaint::PaintCanvas(Sender, Canvas1, ARect);
    using mpbgdivin::placeLocal;
    // Child geometry is in control units, so the parts are laid out on rect(), while the frame
    // below uses ARect, the canvas's own rectangle. Landscape rows add up as 3 + 6 + 8 + 4 = 21;
    // portrait rows as 4 + 18 + 16 = 38, with years and months sharing the last band as 14 + 7 =
    // 21 columns.
    const QRectF local(rect());
    if (!FPortrait) {
        const TTextGrid L = TTextGrid::Create(local, 10, 21, 0.5f);
        placeLocal(VadMpBgDivinDate1, L.ToRect(0, 0, 10, 3));
        placeLocal(VadMpBgDivinFG1, L.ToRect(0, 3, 10, 6));
        placeLocal(VadMpBgYearHi1, L.ToRect(0, 9, 10, 8));
        placeLocal(VadMpBgMonthHi1, L.ToRect(0, 17, 10, 4));
    } else {
        const TTextGrid L = TTextGrid::Create(local, 21, 38, 0.5f);
        placeLocal(VadMpBgDivinDate1, L.ToRect(0, 0, 21, 4));
        placeLocal(VadMpBgDivinFG1, L.ToRect(0, 4, 21, 18));
        placeLocal(VadMpBgYearHi1, L.ToRect(0, 22, 14, 16));
        placeLocal(VadMpBgMonthHi1, L.ToRect(14, 22, 7, 16));
    }
    MpBgFrameGrid(ARect).DrawBorder(Canvas1, 3, 0);
}

void RegisterMpBgDivinClasses()
{
    // The root object is read when a chart is created, not at registration; while it is null the
    // factory returns nullptr.
    RegisterVadClass(QStringLiteral("TVadMpBgDivin"), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new TVadMpBgDivin(Parent, DidIriz1) : nullptr;
    });
}
