/*
 * For a day with an odd-numbered solar term, computes the DTHour values on the other side of that
 * term in a second engine, and separately derives a pillar from a day stem and an hour.
 */
#include "calendar/Date.h"
#include "rules/FateFunc.h"
#include "engines/selday/FateSelday.h"
#include "foundation/VadMath.h"

bool AccTermSideNobles(const TVadSelday &S, std::array<int, 2> &DTHour2, bool &After)
{
    const TVadDate &d = *S.SeldayDate;
    const int t = d.JHnToday;
    After = false;
    // DTHour2 keeps its old content when false is returned.
    if (t < 0 || t % 2 == 0)
        return false;
    After = d.JHn == t;
    // The term is in the date's clock; the input may run on another one.
    const double offset = d.InputDateTime() - d.DateTime();
    // A date already past the term steps to 30 seconds before it, an earlier one to 30 seconds
    // after it.
    const double term = d.AccJHDateTime(t) + (After ? -30.0 : 30.0) / 86400;
    TVadSelday other;
    const TVadSeldayOp &op = *S.VadSeldayOp;
    other.VadSeldayOp->SeldayBookMode = op.SeldayBookMode;
    other.VadSeldayOp->UseKaiShiZT = op.UseKaiShiZT;
    other.VadSeldayOp->DivinMode = op.DivinMode;
    other.VadSeldayOp->SelGodGoodShow = op.SelGodGoodShow;
    other.VadSeldayOp->SelGodBadShow = op.SelGodBadShow;
    other.VadSeldayOp->SelUseShow = op.SelUseShow;
    other.VadSeldayOp->SelGodGoodOrder = op.SelGodGoodOrder;
    other.VadSeldayOp->SelGodBadOrder = op.SelGodBadOrder;
    other.VadSeldayOp->SelUseOrder = op.SelUseOrder;
    other.SetSeldayBook(&S.SeldayBook());
    other.SeldayDate->Assign(d);
    // The nobles need no planets.
    other.SeldayDate->SetAccEphemeris(false);
    other.SeldayDate->SetInputDateTime(term + offset);
    other.AccSelday();
    DTHour2 = other.DTHour;
    return true;
}

int SeldayHourDashFG(int DS, int h)
{
    TPillar p;
    // Adding 4 to the stem and 6 to the branch is six steps back in the cycle of sixty; h = 1
    // gives branch 7.
    p.AccFG(FloorMod(Rat5(DS, h) + 4, 10), FloorMod(h + 6, 12));
    return p.FG();
}
