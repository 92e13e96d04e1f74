// 擇日: the almanac of the day the almanac engine last computed, with the
// day's gods and activities as lists in the options' display order; and the
// variable objects of the other almanac methods, which keep nothing.
#include "engines/selday/FateSelday.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/runner/Prog.h"

namespace {

// Positions in SeldayPropStr, which must keep this order; sdCount names the plain positions 14 to
// 25 by number.
enum : int { sdDFPP1 = 6, sdDFPPAge1 = 8, sdDashBir = 10, sdDashAge = 11, sdKillPos = 12, sdXiShen = 13,
             sdGodGood = 26, sdGodBad = 27, sdUse0 = 28, sdUseMix = 31, sdUseBad = 32 };
// MpSelMisc entries said when a list is empty.
enum : int { sdNoUse = 17, sdNoUseMix = 18, sdNoUseBad = 19 };

TProgValue sdNum(qint64 v) { return TProgValue::FromInt(v); }

// Names of the entries p (in display order) for which Has(p) holds, each followed by ".".
template <size_t N, typename Fn>
QString sdList(const std::array<int, N> &Order, const std::array<bool, N> &Show, const TVadConstArray &Names,
               Fn Has)
{
    QString s;
    // Order[i] says which entry stands at display place i, while Show and Has are asked by the
    // entry itself. An entry named twice in Order is listed twice.
    for (size_t i = 0; i < N; ++i) {
        const int p = Order[i];
        // The order comes from options that a script can write, so an entry outside the arrays is
        // skipped before it is used as an index.
        if (p < 0 || p >= int(N) || !Show[size_t(p)] || !Has(p))
            continue;
        s += Names[p];
        s += u'.';
    }
    return s;
}

// The text for an empty list gets the same closing dot as a name, so sdQuoted can treat both
// alike.
QString sdOrNone(const QString &s, int None) { return s.isEmpty() ? MpSelMiscStr[None] + u'.' : s; }

// 'name1','name2' from "name1.name2."; an empty text stays empty.
QString sdQuoted(QString s)
{
    if (s.isEmpty())
        return s;
    // The closing dot goes first, or it would leave an empty quoted name at the end: "A.B."
    // becomes "A.B", then A','B and at last 'A','B'.
    s.chop(1);
    s.replace(u'.', QStringLiteral("','"));
    return u'\'' + s + u'\'';
}

// The first switch returns single values. What it does not know falls to the second, which builds
// the lists, so a new single value belongs in the first.
TProgValue sdCount(const TVadSelday &E, int Prop, bool S)
{
    const TVadSeldayOp &o = *E.VadSeldayOp;
    const auto dir = [&](int v) { return ProgObjText(v, S, Seat8PosStr); };
    switch (Prop) {
    case 0: return ProgObjText(E.CeDay, S, CeDayStr);
    case 1: return ProgObjText(E.BoDay, S, BoDayStr);
    case 2: return ProgObjText(E.BabyGod, S, BabyGodStr);
    case 3: return ProgObjText(E.BabyGodSeat, S, BabyGodSeatStr);
    case 4: case 5: return ProgObjText(E.DTHour[size_t(Prop - 4)], S, BranStr);
    // Two neighbouring properties share one array: 6 and 7 are the pillars of DFPP[0] and DFPP[1],
    // and 8 and 9 below are their ages.
    case sdDFPP1: case sdDFPP1 + 1: return ProgObjFG(E.DFPP[size_t(Prop - sdDFPP1)].FG(), S);
    case sdDFPPAge1: case sdDFPPAge1 + 1: return sdNum(E.DFPP[size_t(Prop - sdDFPPAge1)].Age());
    case sdDashBir: return ProgObjText(E.DashP4[2].DG(), S, Bir12Str);
    case sdDashAge: return sdNum(E.DashP4[2].Age());
    case sdKillPos: return ProgObjText(E.KillPos, S, Pos4Str);
    case sdXiShen: return dir(E.XiShenSeat8Pos);
    case 14: return dir(E.FuShenSeat8Pos);
    case 15: return dir(E.CaiShenSeat8Pos);
    case 16: return dir(E.CaiShenSeat8Pos1);
    case 17: return dir(E.YangGuiSeat8Pos);
    case 18: return dir(E.YinGuiSeat8Pos);
    case 19: return dir(E.MoneyGodSeat8Pos);
    case 20: return dir(E.ShiiGodSeat8Pos);
    case 21: return dir(E.GueyGodSeat8Pos);
    case 22: return sdNum(E.JiaQuZT);
    case 23: return sdNum(E.JiaQuZTBH);
    case 24: return sdNum(E.YiJiuZT);
    case 25: return sdNum(E.ChuLingZT);
    default: break;
    }
    QString s;
    switch (Prop) {
    case sdGodGood:
        s = sdList(o.SelGodGoodOrder, o.SelGodGoodShow, SelGodGoodStr, [&](int p) { return E.SelGodGood[size_t(p)]; });
        break;
    case sdGodBad:
        s = sdList(o.SelGodBadOrder, o.SelGodBadShow, SelGodBadStr, [&](int p) { return E.SelGodBad[size_t(p)]; });
        break;
    case sdUse0: case sdUse0 + 1: case sdUse0 + 2: {
        // Properties 28 to 30 select SelUse[0] to SelUse[2].
        const auto &use = E.SelUse[size_t(Prop - sdUse0)];
        s = sdOrNone(sdList(o.SelUseOrder, o.SelUseShow, SelUseStr, [&](int p) { return use[size_t(p)]; }), sdNoUse);
        break;
    }
    case sdUseMix:
        // An activity found in several of the three lists is asked for once per display place, so
        // it is not repeated as it would be by joining the lists.
        s = sdOrNone(sdList(o.SelUseOrder, o.SelUseShow, SelUseStr,
                            [&](int p) {
                                const size_t q = size_t(p);
                                return E.SelUse[0][q] || E.SelUse[1][q] || E.SelUse[2][q];
                            }),
                     sdNoUseMix);
        break;
    case sdUseBad:
        s = sdOrNone(sdList(o.SelUseOrder, o.SelUseShow, SelUseStr, [&](int p) { return E.BadSelUse[size_t(p)]; }),
                     sdNoUseBad);
        break;
    default: return sdNum(0); // the reserved words
    }
    // For a list "$" changes the form alone, from names closed by dots to quoted names with
    // commas. An empty god list stays empty, whereas the activity lists hold at least their text
    // for none.
    return TProgValue::FromText(S ? sdQuoted(s) : s);
}

} // namespace

bool ProgSeldayObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owSelday, SeldayPropStr, 0, n))
        return false;
    const TVadSelday *e = P.Host().VadSelday();
    // The options are required along with the engine, because sdCount takes a reference to them
    // before it looks at the property.
    Value = e && e->VadSeldayOp ? sdCount(*e, n.Prop, n.IsString) : sdNum(0);
    return true;
}

bool ProgSelVarObject(TVadProg &P, int Obj, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    static const TVadConstArray *const Lists[] = {&SelMiscPropStr, &SelMarryPropStr, &SelInterPropStr,
                                                  &SelMixPropStr, &SelSKPropStr, &SelDSPropStr};
    // Keeps the index into Lists within its six entries, which stand in the order of the object
    // words.
    if (Obj < owSelMisc || Obj > owSelDS)
        return false;
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, Obj, *Lists[Obj - owSelMisc], 0, n))
        return false;
    // A write is taken and kept nowhere; a read gives 0.
    if (!IsSet)
        Value = sdNum(0);
    // True for a write as well, so the name counts as taken although nothing is stored.
    return true;
}
