// 八字: the BaZi results of the natal engine as its last calculation left them.
#include "calendar/Date.h"
#include "engines/FateOp.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"

namespace {

// The property index found by matching against BgPropStr is read with these numbers, so their
// order has to follow that table. Inserting an entry shifts all those after it.
enum : int {
    bpBarCode = 0, bpSUS0 = 1, bpSUS4 = 5, bpWon0 = 6, bpWon4 = 10, bpTaiUan, bpTaiSh, bpYearSpace1, bpYearSpace2,
    bpDaySpace1, bpDaySpace2, bpLayout, bpMyLayout, bpHouseDivin, bpMainFG, bpMainTG, bpMainDG, bpBodyFG,
    bpBodyTG, bpBodyDG, bpWeightJH, bpWeight, bpBone, bpBgGon, bpPersonTG, bpPersonStar, bpNature, bpDayWon,
    bpDayWon1, bpNowBig, bpGoBack, bpBigFirstAge, bpBigAge, bpBigEndAge, bpAnimal, bpSeason, bpJHDays,
    bpJHDays1, bpBigYear, bpBigMonth, bpBigDay, bpBigTG, bpBigJH, bpBigJHDay, bpJHNearDay, bpTGMemo,
    bpDGMemo1, bpDGMemo2, bpTGMemo6, bpDGMemo16, bpDGMemo26, bpIY,
};
// Stops the build when an entry is added or removed without this count being changed as well.
static_assert(bpIY == 57);

// The remainder of a negative number is negative in C++, so 12 is added and the remainder taken
// again: -1 gives 11.
int bgMod12(int v) { return ((v % 12) + 12) % 12; }

QString bgTenStarText(const TVadFate &F, int v)
{
    // A value outside the ten stars shows as SpaceStr instead of reading past the table.
    return v < 0 || v >= 10 ? SpaceStr : F.VadFateOp->TenStarShowStr[size_t(v)];
}

// Returns one property of the chart. S asks for the word instead of the number; properties that
// are plain counts or plain texts ignore it.
TProgValue countBg(TVadProg &P, TVadFate &F, int Prop, bool S)
{
    const TVadDate &d = *F.MyData->FateDate;
    const auto num = [](qint64 v) { return TProgValue::FromInt(v); };
    // The age at which luck pillar i begins, or 0 when the list has no such entry, so a chart
    // without luck pillars yields 0 rather than an invalid access.
    const auto big = [&](int i) { return i >= 0 && i < int(F.BgBigPP.size()) ? F.BgBigPP[size_t(i)].Age() : 0; };
    if (Prop >= bpSUS0 && Prop <= bpSUS4)
        return ProgObjText(F.SUS[size_t(Prop - bpSUS0)], S, FiveStr);
    // The five entries run on from F.Won in a circle: with Won at 3, the entry bpWon0 + 2 gives (3
    // + 2) mod 5 = 0.
    if (Prop >= bpWon0 && Prop <= bpWon4)
        return ProgObjText(((F.Won + Prop - bpWon0) % 5 + 5) % 5, S, FiveStr);
    const int dayTG = d.P4[2].TG();
    switch (Prop) {
    case bpBarCode: return TProgValue::FromText(P.ProgBarCode(1));
    case bpTaiUan: return ProgObjFG(F.TaiUan, S);
    case bpTaiSh: return ProgObjFG(F.TaiSh, S);
    case bpYearSpace1: return ProgObjText(F.YearSpaceDie, S, BranStr);
    // The second branch is the one after the first, and 11 wraps round to 0.
    case bpYearSpace2: return ProgObjText(bgMod12(F.YearSpaceDie + 1), S, BranStr);
    case bpDaySpace1: return ProgObjText(F.DaySpaceDie, S, BranStr);
    case bpDaySpace2: return ProgObjText(bgMod12(F.DaySpaceDie + 1), S, BranStr);
    case bpLayout: return ProgObjText(F.BgLayout, S, BgLayoutStr);
    case bpMyLayout:
        // A layout text entered for the person takes precedence over the computed one. The result
        // is text even when S is false.
        return TProgValue::FromText(F.MyData->MyBgLayout.isEmpty() ? ProgTableText(BgLayoutStr, F.BgLayout)
                                                                   : F.MyData->MyBgLayout);
    case bpHouseDivin: return ProgObjText(F.HouseDivin, S, Divin8Str);
    case bpMainFG: return ProgObjFG(d.MainPP.FG(), S);
    case bpMainTG: return ProgObjText(d.MainPP.TG(), S, StemStr);
    case bpMainDG: return ProgObjText(d.MainPP.DG(), S, BranStr);
    case bpBodyFG: return ProgObjFG(d.BodyPP.FG(), S);
    case bpBodyTG: return ProgObjText(d.BodyPP.TG(), S, StemStr);
    case bpBodyDG: return ProgObjText(d.BodyPP.DG(), S, BranStr);
    case bpWeightJH: return num(F.WeightJH);
    case bpWeight: return num(F.Weight);
    case bpBone: return num(F.Bone);
    case bpBgGon: return num(F.BgGon);
    case bpPersonTG: return ProgObjText(F.PersonTG, S, StemStr);
    case bpPersonStar: {
        // The day stem is the first argument and the person stem the second. The nature below
        // passes the day stem second, so the two calls cannot be merged by swapping names.
        const int v = AccTenStar(dayTG, F.PersonTG);
        return S ? TProgValue::FromText(bgTenStarText(F, v)) : num(v);
    }
    case bpNature: {
        const int v = AccTenStar(7, dayTG);
        return S ? TProgValue::FromText(bgTenStarText(F, v)) : num(v);
    }
    case bpDayWon: return num(F.DayWon);
    case bpDayWon1: return num(F.DayWon1);
    case bpNowBig: return num(F.NowFlowBig);
    case bpGoBack: return num(F.GoBack);
    case bpBigFirstAge: return num(big(1));
    case bpBigAge: return num(big(F.NowFlowBig));
    case bpBigEndAge: {
        // In childhood, before the first luck pillar, the end is the year before it starts.
        const int now = big(F.NowFlowBig), first = big(1);
        // A luck pillar lasts ten years, so it ends nine after its start. With a first age of 8, a
        // current start of 3 gives 7 and a current start of 18 gives 27.
        return num(now < first ? first - 1 : now + 9);
    }
    // UseFG decides whether the animal follows the branch of the first pillar or the separately
    // kept Bir12.
    case bpAnimal: return ProgObjText(F.MyData->UseFG ? d.P4[0].DG() : d.Bir12, S, Bir12Str);
    case bpSeason: return ProgObjText(d.Season, S, SeasonStr);
    case bpJHDays: return TProgValue::FromFloat(F.JHDays);
    case bpJHDays1: return TProgValue::FromFloat(F.JHDays1);
    case bpBigYear: return num(F.BigYear);
    case bpBigMonth: return num(F.BigMonth);
    case bpBigDay: return num(F.BigDay);
    case bpBigTG: return ProgObjText(F.BigTG, S, StemStr);
    case bpBigJH: return ProgObjText(F.BigJH, S, JHStr);
    case bpBigJHDay: return num(F.BigJHDay);
    case bpJHNearDay: return TProgValue::FromFloat(F.JHNearDay);
    case bpTGMemo: case bpDGMemo1: case bpDGMemo2:
    case bpTGMemo6: case bpDGMemo16: case bpDGMemo26: {
        // The hints are computed for the pillar set asked for, each read.
        const bool six = Prop >= bpTGMemo6;
        // Must run before the memo fields are read, since it fills them for the chosen pillar set;
        // the fields hold one set at a time.
        F.AccFG6TS(six);
        // The six entries form two runs of three in the same order, so the remainder picks the
        // field: bpDGMemo26 is the sixth, 5 % 3 = 2, and reads DGMemo2.
        const int k = (Prop - bpTGMemo) % 3;
        return TProgValue::FromText(k == 0 ? F.TGMemo : k == 1 ? F.DGMemo1 : F.DGMemo2);
    }
    case bpIY: return ProgObjText(F.IY, S, IYStr);
    default: return num(0);
    }
}

} // namespace

// False means that the name is not a property of this object, and Value is then left as it was.
bool ProgBgObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owBg, BgPropStr, ofIndex, n))
        return false;
    TVadFate *f = P.Host().VadFate();
    // Without a chart the name still counts as matched. The bar code comes from P and stays
    // available; everything else gives the number 0, even when the text form was asked for.
    if (f)
        Value = countBg(P, *f, n.Prop, n.IsString);
    else
        Value = n.Prop == bpBarCode ? TProgValue::FromText(P.ProgBarCode(1)) : TProgValue::FromInt(0);
    return true;
}
