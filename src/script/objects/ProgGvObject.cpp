// 紫微, 姓名 and 公司: the chart-level Zi Wei results and the summary
// numbers of the name and company analyses of the natal engine.
#include "engines/FateOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"

namespace {

enum : int {
    gpBarCode = 0, gpYearFG, gpMainMas, gpBodyMas, gpDouJun, gpYearDou, gpFiveBoardSrc, gpFiveBoard,
    gpFiveSound, gpLaiYin, gpFlowBig, gpFlowCenter, gpFlowSmall, gpTaisa, gpTaisaFG, gpHint, gpIY,
};
// The star 斗君 in the natal star table, 斗 among the flow stars, and the flow-year level.
enum : int { gvDouJunStar = 94, gvDouFlowStar = 15, gvYearLevel = 4 };

TProgValue gvNum(qint64 v) { return TProgValue::FromInt(v); }

int gvPalace(int v) { return ((v % 12) + 12) % 12; }

TProgValue countGv(TVadProg &P, const TVadFate &F, int Prop, bool S)
{
    switch (Prop) {
    case gpBarCode: return TProgValue::FromText(P.ProgBarCode(3));
    case gpYearFG: return ProgObjFG(F.YearPP.FG(), S);
    case gpMainMas: return ProgObjText(F.MainMas, S, StarStr);
    case gpBodyMas: return ProgObjText(F.BodyMas, S, StarStr);
    case gpDouJun: return ProgObjText(F.Star[gvDouJunStar].Pos, S, BranStr);
    case gpYearDou: return ProgObjText(F.FlowStar[gvYearLevel][gvDouFlowStar], S, BranStr);
    case gpFiveBoardSrc: return ProgObjText(F.FiveBoardSrc, S, FiveBoardStr);
    case gpFiveBoard: return ProgObjText(F.FiveBoard, S, FiveBoardStr);
    case gpFiveSound: {
        const int v = F.FiveBoardSound;
        if (!S)
            return gvNum(v);
        // Na Yin pairs: 甲子 and 乙丑 share the first, 壬戌 and 癸亥 (0) the last.
        return TProgValue::FromText(v < 0 ? SpaceStr : ProgTableText(FiveSoundStr, ((v + 59) % 60) / 2));
    }
    case gpLaiYin: return ProgObjText(F.LaiYin, S, BranStr);
    case gpFlowBig: return gvNum(F.FlowBig[size_t(gvPalace(F.Main[1]))]);
    case gpFlowCenter: return TProgValue::FromFloat(F.FlowCenter);
    case gpFlowSmall: return gvNum(F.FlowSmall[size_t(gvPalace(F.Main[3]))]);
    case gpHint: return TProgValue::FromText(F.GvMpHint(TGvMpType::Main));
    case gpIY: return ProgObjText(F.GvIY, S, IYStr);
    default: return gvNum(0);
    }
}

} // namespace

bool ProgGvObject(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owGv, GvPropStr, ofIndex, n))
        return false;
    if (IsSet) {
        // Every word is consumed and nothing changes; 小限 and 太歲入卦 were
        // writable once and say so.
        if (n.Prop == gpFlowSmall || n.Prop == gpTaisa)
            P.AddProgWarning(AccStr);
        return true;
    }
    if (n.Prop == gpTaisa || n.Prop == gpTaisaFG) {
        // Not served by this edition: 0 and a warning.
        P.AddProgWarning(AccStr);
        Value = gvNum(0);
        return true;
    }
    const TVadFate *f = P.Host().VadFate();
    if (f)
        Value = countGv(P, *f, n.Prop, n.IsString);
    else
        Value = n.Prop == gpBarCode ? TProgValue::FromText(P.ProgBarCode(3)) : gvNum(0);
    return true;
}

bool ProgNameObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owName, NamePropStr, ofIndex, n))
        return false;
    const TVadFate *f = P.Host().VadFate();
    const TNameLayout L = f ? f->NameLayout : TNameLayout();
    const bool S = n.IsString;
    switch (n.Prop) {
    case 0: Value = TProgValue::FromText(P.ProgBarCode(6)); break;
    case 1: Value = gvNum(L.NameAll); break;
    case 2: Value = TProgValue::FromText(L.Gon9DateCaption); break;
    case 3: Value = gvNum(L.Gon9DateAdj); break;
    case 4: Value = gvNum(L.Gon9Layout); break;
    case 5: Value = ProgObjText(L.Divin, S, Divin64Str); break;
    case 6: Value = ProgObjText(L.DivinUp, S, Divin8Str); break;
    case 7: Value = ProgObjText(L.DivinDown, S, Divin8Str); break;
    case 8: Value = gvNum(L.DivinChg); break;
    default: Value = gvNum(0); break;
    }
    return true;
}

bool ProgCompObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owComp, CompPropStr, 0, n))
        return false;
    const TVadFate *f = P.Host().VadFate();
    const int all = f ? f->CompLayout.CompAll : 0, mas = f ? f->CompLayout.CompMasAll : 0;
    // No text forms: a "$" reads the number.
    switch (n.Prop) {
    case 0: Value = TProgValue::FromText(P.ProgBarCode(6)); break;
    case 1: Value = gvNum(all); break;
    case 2: Value = gvNum(mas); break;
    case 3: Value = gvNum(all - mas); break;
    default: Value = gvNum(0); break;
    }
    return true;
}
