// 奇門, 金口, 六壬, 玄卦 and 紫卦: the current question record of a
// divination module and a few chart-level values of its engine.
#include "calendar/Location.h"
#include "engines/FateBase.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"

namespace {

// Position of each header field in the object's list.
constexpr TProgRecMap CMDJHeader = {0, 1, 2, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Used by 金口 and 六壬 alike, so the first fifteen words of both property lists must agree. Positions
// 3 and 4 are no header fields and fall through to the callers.
constexpr TProgRecMap GoldHeader = {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
// Positions 5, 6 and 8 are missing here because ProgGvDivinObject answers them itself.
constexpr TProgRecMap GvDivinHeader = {0, 1, 2, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// Last card position of each spread, by TVadMpGvDivinType.
constexpr int GvDivinLastCard[11] = {0, 3, 2, 5, 8, 3, 5, 6, 8, 14, 11};

TProgRecHeader headerOf(const TCustomMyRec &R) { return ProgRecHeader(R); }

// Overload resolution prefers this exact match for TMyCMDJ; the other records go through their
// base class.
TProgRecHeader headerOf(const TMyCMDJ &R)
{
    // The values fill TProgRecHeader by position. Swapping two of the same type, such as longitude
    // and latitude, would still compile and give wrong answers.
    return {R.ClassText, R.ItemText, R.Toponym, R.TimeZone, R.Longitude, R.Latitude, R.CreateDate,
            R.UseTimeZone, R.Memo, R.Note, R.VarList};
}

TProgValue rnum(qint64 v) { return TProgValue::FromInt(v); }

TProgValue hourType(int v, bool S)
{
    // 0 asks at night, any other value by day.
    return S ? TProgValue::FromText(ProgTableText(MpMiscStr, v == 0 ? 22 : 21)) : rnum(v);
}

// A god outside 0 to 11 has no name and gives SpaceStr, which also keeps the array access in
// range.
TProgValue godName(int v, bool S, const std::array<QString, 12> &Names)
{
    if (!S)
        return rnum(v);
    return TProgValue::FromText(v < 0 || v >= 12 ? SpaceStr : Names[size_t(v)]);
}

} // namespace

TProgRecHeader ProgRecHeader(const TCustomMyRec &R)
{
    return {R.ClassText, R.ItemText, R.Toponym, R.TimeZone, R.Longitude, R.Latitude, R.CreateDate,
            R.UseTimeZone, R.Memo, R.Note, R.VarList};
}

// Looks the property up backwards in Map: the index at which Prop stands is the header field. With
// GoldHeader property 6 stands at index 4 and is the longitude; with CMDJHeader 6 is not found, so
// the result is false, Value is untouched and the caller goes on.
bool ProgReadRecHeader(TVadProg &P, const TProgRecMap &Map, int Prop, bool S, int Module,
                       const TProgRecHeader &R, int Count, TProgValue &Value)
{
    int f = -1;
    for (int i = 0; i < prFieldCount && f < 0; ++i)
        if (Map[size_t(i)] == Prop)
            f = i;
    const auto text = [](const QString &s) { return TProgValue::FromText(s); };
    const auto lines = [](const QStringList &l) { return TProgValue::FromText(l.join(QStringLiteral("\r\n"))); };
    switch (f) {
    // Bar code and count do not come from the record, so they are answered even when the caller
    // passes an empty header.
    case prBarCode: Value = text(P.ProgBarCode(Module)); return true;
    case prCount: Value = TProgValue::FromInt(Count); return true;
    case prClass: Value = text(R.Class); return true;
    case prItem: Value = text(R.Item); return true;
    // The display text of the record's own angle, west and south included.
    case prLon: Value = S ? text(TLongitude::DisplaySeatAngle(R.Lon)) : TProgValue::FromFloat(R.Lon); return true;
    case prLat: Value = S ? text(TLatitude::DisplaySeatAngle(R.Lat)) : TProgValue::FromFloat(R.Lat); return true;
    case prToponym: Value = text(R.Toponym); return true;
    case prZone: Value = text(R.Zone); return true;
    case prUseZone: Value = TProgValue::FromBool(R.UseZone); return true;
    case prCreate: Value = TProgValue::FromFloat(R.Create); return true;
    case prMemo: Value = lines(R.Memo); return true;
    case prNote: Value = lines(R.Note); return true;
    case prVar: Value = lines(R.Var); return true;
    default: return false;
    }
}

const TMyData *ProgObjPerson(TVadProg &P)
{
    // Null without a natal engine or its person; the callers in this unit then report a record
    // count of 0.
    const TVadFate *f = P.Host().VadFate();
    return f ? f->MyData.get() : nullptr;
}

// The header is tried first, then the engine's own values. Without an engine the header fields
// read from an empty record, while the remaining properties give 0. The other objects below follow
// the same order.
bool ProgCMDJObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owCMDJ, CMDJPropStr, 0, n))
        return false;
    // This engine comes from the runner's host; the other four come from the object host.
    const TVadCMDJ *e = P.Host().VadCMDJ();
    const TMyData *m = ProgObjPerson(P);
    if (ProgReadRecHeader(P, CMDJHeader, n.Prop, n.IsString, 2, e ? headerOf(*e->MyCMDJ) : TProgRecHeader(),
                   m ? m->CMDJCount : 0, Value))
        return true;
    if (!e) {
        Value = rnum(0);
        return true;
    }
    switch (n.Prop) {
    case 6: Value = TProgValue::FromBool(e->MyCMDJ->UseFG); break;
    case 16: Value = rnum(int(e->VadMpCMDJType)); break;
    // With "$" the first two characters of the table entry are given, or SpaceStr for a negative
    // number. Without it the number is given as it is, negative ones included.
    case 17:
        Value = n.IsString ? TProgValue::FromText(e->JHGon < 0 ? SpaceStr : ProgTableText(GBStr, e->JHGon).left(2))
                           : rnum(e->JHGon);
        break;
    case 18: Value = rnum(e->God12[0]); break;
    default: Value = rnum(0); break;
    }
    return true;
}

bool ProgGoldObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owGold, GoldPropStr, 0, n))
        return false;
    TVadGold *e = ProgObjectHost(P).VadGold();
    const TMyData *m = ProgObjPerson(P);
    if (ProgReadRecHeader(P, GoldHeader, n.Prop, n.IsString, 11, e ? headerOf(*e->MyGold) : TProgRecHeader(),
                   m ? m->GoldCount : 0, Value))
        return true;
    if (!e) {
        Value = rnum(0);
        return true;
    }
    const bool S = n.IsString;
    const TMyGold &r = *e->MyGold;
    switch (n.Prop) {
    case 15: Value = hourType(r.HourType, S); break;
    // The names are read from the engine's options, so a text written through 金口貴神$ shows up here
    // at the next read.
    case 16: Value = godName(e->GoldP4[1].DG, S, e->VadGoldOp->GoldGodShowStr); break;
    case 17: Value = godName(e->GuiGod, S, e->VadGoldOp->GoldGodShowStr); break;
    case 18: Value = rnum(e->UseMas); break;
    case 19: Value = rnum(r.UserGold ? 1 : 0); break;
    case 20: Value = ProgObjText(e->GoldMonthGen, S, BranStr); break;
    // Properties 21 to 24 are UserP4[0] to UserP4[3], as pillar numbers or as stem and branch.
    case 21: case 22: case 23: case 24: Value = ProgObjFG(e->UserP4[size_t(n.Prop - 21)].FG(), S); break;
    case 25: Value = ProgObjText(r.UserFlowYearDG, S, BranStr); break;
    default: Value = rnum(0); break;
    }
    return true;
}

bool ProgSixzObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owSixz, SixzPropStr, 0, n))
        return false;
    TVadSixz *e = ProgObjectHost(P).VadSixz();
    const TMyData *m = ProgObjPerson(P);
    // The map of 金口 serves here too; the module number 12 and the record count are what differ.
    if (ProgReadRecHeader(P, GoldHeader, n.Prop, n.IsString, 12, e ? headerOf(*e->MySixz) : TProgRecHeader(),
                   m ? m->SixzCount : 0, Value))
        return true;
    if (!e) {
        Value = rnum(0);
        return true;
    }
    const bool S = n.IsString;
    const TMySixz &r = *e->MySixz;
    switch (n.Prop) {
    case 15: Value = hourType(r.HourType, S); break;
    case 16: Value = rnum(e->LayoutNum); break;
    case 17: Value = rnum(r.UserSixz ? 1 : 0); break;
    case 18: Value = ProgObjText(e->SixzMonthGen, S, BranStr); break;
    // Properties 19 to 22 are UserP4[0] to UserP4[3], two positions earlier than in 金口.
    case 19: case 20: case 21: case 22: Value = ProgObjFG(e->UserP4[size_t(n.Prop - 19)].FG(), S); break;
    case 23: Value = ProgObjText(r.UserFlowYearDG, S, BranStr); break;
    case 24: Value = ProgObjText(r.UserTGGod, S, BranStr); break;
    // The record counts layouts from 0 and the script from 1: a stored 0 reads as 1.
    case 25: Value = rnum(r.UserLayoutNum + 1); break;
    default: Value = rnum(0); break;
    }
    return true;
}

bool ProgBgDivinObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owBgDivin, BgDivinPropStr, 0, n))
        return false;
    TVadBgDivin *e = ProgObjectHost(P).VadBgDivin();
    const TMyData *m = ProgObjPerson(P);
    // Shares the header map of 奇門. What the map does not hold reads 0, with or without an engine.
    if (ProgReadRecHeader(P, CMDJHeader, n.Prop, n.IsString, 16, e ? headerOf(*e->MyBgDivin) : TProgRecHeader(),
                   m ? m->BgDivinCount : 0, Value))
        return true;
    Value = rnum(0); // 自訂: the record has no custom pillars
    return true;
}

bool ProgGvDivinObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owGvDivin, GvDivinPropStr, 0, n))
        return false;
    TVadGvDivin *e = ProgObjectHost(P).VadGvDivin();
    const TMyData *m = ProgObjPerson(P);
    if (ProgReadRecHeader(P, GvDivinHeader, n.Prop, n.IsString, 22, e ? headerOf(*e->MyGvDivin) : TProgRecHeader(),
                   m ? m->GvDivinCount : 0, Value))
        return true;
    if (!e) {
        Value = rnum(0);
        return true;
    }
    const TMyGvDivin &r = *e->MyGvDivin;
    switch (n.Prop) {
    case 5: Value = rnum(int(r.GvDivinCardType)); break;
    case 6: Value = rnum(int(r.VadMpGvDivinType)); break;
    case 8: Value = TProgValue::FromText(r.ItemText); break; // the question, as 事由
    case 18: {
        // Drawn cards up to the spread's last position, quoted; empty positions are
        // skipped, and a comma follows every card but the one at the last position.
        const int t = int(r.VadMpGvDivinType);
        // A spread type outside the table gives 0, so at most the first card is listed.
        const int last = t >= 0 && t < 11 ? GvDivinLastCard[t] : 0;
        QString s;
        // Bounded by the card array as well, so a table entry beyond its size cannot index past
        // the end. For type 2 the last position is 2: cards A, empty and C give 'A','C'.
        for (int i = 0; i <= last && i < int(r.CardData.size()); ++i) {
            if (r.CardData[size_t(i)].isEmpty())
                continue;
            s += u'\'' + r.CardData[size_t(i)] + u'\'';
            if (i != last)
                s += u',';
        }
        Value = TProgValue::FromText(s);
        break;
    }
    // Properties 19 to 21 are FrontCaption[0] to FrontCaption[2].
    case 19: case 20: case 21: Value = TProgValue::FromText(r.FrontCaption[size_t(n.Prop - 19)]); break;
    case 22: Value = rnum(r.OneItem); break;
    case 23: Value = TProgValue::FromText(r.OneText); break;
    default: Value = rnum(0); break;
    }
    return true;
}
