/*
 * Answers phrases of the form object word, dot, key and property from the results held by the gold
 * and sixz engines. splitQuery cuts the phrase up, then gold or sixz tries the key and property
 * against one pair of lists after another, and the first pair that fits decides the answer. What
 * no pair claims goes to flowQuery, whose refusal is the final false. For sixz, several kinds of
 * key are first gathered into a TSixzCell so that sixzCell can answer their properties in one
 * place. Nothing is calculated in the engines here, so they must have run before.
 */
#include "script/resolvers/ProgGoldSixz.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"

namespace proggoldsixz {

// Object word, ".", key, optionally 的 and a property ("$" asks for text).
struct TQuery {
    QString Key;
    QString Prop;
    bool HasProp = false;
    bool IsString = false;
};

// For 六壬.初傳的空亡$ the result is Key 初傳, Prop 空亡 and IsString true. Q is filled only after the object
// word has matched.
bool splitQuery(const QString &AccStr, int Obj, TQuery &Q)
{
    const QString &word = ProgObjectStr[Obj];
    if (word.isEmpty() || !AccStr.contains(word + u'.'))
        return false;
    const qsizetype dot = AccStr.indexOf(u'.');
    // The word must be the whole text before the first dot; the contains test above would also
    // accept it further inside the phrase.
    if (AccStr.left(dot) != word)
        return false;
    const QString rest = AccStr.mid(dot + 1);
    const QString &of = ProgMiscStr[4];
    const qsizetype at = of.isEmpty() ? -1 : rest.indexOf(of);
    Q.Key = at < 0 ? rest : rest.left(at);
    Q.Prop = at < 0 ? QString() : rest.mid(at + of.size());
    // A "$" ends the key only when no property follows; otherwise it stands at the end of the
    // property and is removed there.
    if (at < 0 && Q.Key.endsWith(u'$')) {
        Q.Key.chop(1);
        Q.IsString = true;
    }
    if (Q.Prop.endsWith(u'$')) {
        Q.Prop.chop(1);
        Q.IsString = true;
    }
    // A property that was nothing but "$" is empty by now and counts as absent, though IsString
    // stays set.
    Q.HasProp = !Q.Prop.isEmpty();
    return true;
}

TProgValue text(int v, bool IsString, const TVadConstArray &List) { return ProgObjText(v, IsString, List); }

// The running year's stem, branch, pillar or age (list SixzFlowProp).
bool flowQuery(TVadProg &P, const TQuery &Q, const TPillar &FlowPP, int Age, TProgValue &Value)
{
    // The key alone selects the case. A property missing from its list is passed on as -1 rather
    // than refused, and the age ignores both property and "$".
    switch (SixzFlowPropStr.indexOf(Q.Key)) {
    case 0: Value = CountStem(P, nullptr, FlowPP.TG(), int(StemPropStr.indexOf(Q.Prop)), Q.IsString); return true;
    case 1: Value = CountBran(P, FlowPP.DG(), int(BranPropStr.indexOf(Q.Prop)), Q.IsString); return true;
    case 2: Value = CountFG(P, nullptr, FlowPP, -1, int(FGPropStr.indexOf(Q.Prop)), Q.IsString); return true;
    case 3: Value = TProgValue::FromInt(Age); return true;
    default: return false;
    }
}

// Lets a position of -1 read as "no entry", which the cell code then shows as blank.
int at12(const std::array<int, 12> &A, int i) { return i >= 0 && i < 12 ? A[size_t(i)] : -1; }

// One position of the plates: branch on the heaven and earth plates, the
// general on it and the hidden stem stored with its void marks.
struct TSixzCell {
    // The default -1 marks a part the source does not have; lessons and plate positions, for
    // example, leave Intimate unset.
    int T = -1, D = -1, G = -1, Hide = -1;
    int TFive = -1, DFive = -1; // elements, when stored apart
    int Intimate = -1;
};

// Prop is an index into SixzTrans3PropStr, SixzClass4PropStr or SixzGonPropStr, depending on the
// caller, so these three lists must keep the same order as the cases here.
TProgValue sixzCell(const TVadSixz &E, const TSixzCell &C, int Prop, bool IsString)
{
    auto five = [&](int v) { return text(v, IsString, FiveStr); };
    auto mark = [&](bool on, int sym) {
        if (!IsString)
            return TProgValue::FromBool(on);
        return TProgValue::FromText(on ? SixzOSymbolStr[sym] : SpaceStr);
    };
    switch (Prop) {
    case 0: return text(C.T, IsString, BranStr);
    // An element stored by the engine wins; otherwise it is derived from the branch, and a missing
    // branch gives -1.
    case 1: return five(C.TFive >= 0 ? C.TFive : (C.T < 0 ? -1 : DGFive(C.T)));
    case 2: return text(C.D, IsString, BranStr);
    case 3: return five(C.DFive >= 0 ? C.DFive : (C.D < 0 ? -1 : DGFive(C.D)));
    case 4:
        if (!IsString)
            return TProgValue::FromInt(C.G);
        return TProgValue::FromText(C.G >= 0 && C.G < 12 ? E.VadSixzOp->SixzGodShowStr[size_t(C.G)] : SpaceStr);
    case 5: return five(C.G >= 0 && C.G < 12 ? int(SixzGodFive[size_t(C.G)]) : -1);
    // Hide packs two facts: the stem in the remainder by 100 and the void mark in the hundreds.
    // For example, 203 is stem 3 with the second mark, and 103 is stem 3 with the first.
    case 6: return text(C.Hide < 0 ? -1 : C.Hide % 100, IsString, StemStr);
    case 7: return five(C.Hide < 0 ? -1 : TGFive(C.Hide % 100));
    case 8: return mark(C.Hide >= 100 && C.Hide < 200, 0);
    case 9: return mark(C.Hide >= 200, 1);
    case 10: return text(C.Intimate, IsString, IntimateStr);
    default: return TProgValue::FromInt(0);
    }
}

// Position b of the plates with the general and hidden stem read at r.
TSixzCell sixzAt(const TVadSixz &E, int T, int D, int r)
{
    TSixzCell c;
    c.T = T;
    c.D = D;
    // The general and hidden stem are stored by plate position, so r may differ from the branches
    // T and D; r = -1 leaves both empty.
    c.G = at12(E.GonG, r);
    c.Hide = at12(E.GonHide, r);
    return c;
}


bool gold(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TQuery q;
    if (!splitQuery(AccStr, owGold, q))
        return false;
    const TVadGold *e = ProgObjectHost(P).VadGold();
    if (!e)
        return false;
    const bool S = q.IsString;
    if (q.HasProp) {
        // indexOf gives -1 for a key or property outside its list, and the block is then skipped
        // so that the next pair of lists can be tried.
        const int g = int(Gold4Str.indexOf(q.Key)), gp = int(Gold4PropStr.indexOf(q.Prop));
        if (g >= 0 && g < 4 && gp >= 0) {
            const TGoldPillar &pp = e->GoldP4[size_t(g)];
            const int five = e->GoldFive[size_t(g)];
            switch (gp) {
            case 0: Value = text(pp.TG, S, StemStr); break;
            case 1: Value = text(pp.DG, S, BranStr); break;
            case 2: Value = ProgObjFG(pp.FG(), S); break;
            case 3: Value = text(five, S, FiveStr); break;
            // The state is not stored by pillar but looked up through the pillar's element, hence
            // the range test on it.
            default: Value = text(five >= 0 && five < 5 ? e->FiveWon[size_t(five)] : -1, S, WonStr); break;
            }
            return true;
        }
        const int x = int(FiveStr.indexOf(q.Key)), xp = int(DivinFivePropStr.indexOf(q.Prop));
        if (x >= 0 && x < 5 && xp >= 0) {
            // Of the properties in this list the first has an answer for this object; the others
            // yield 0.
            Value = xp == 0 ? text(e->FiveWon[size_t(x)], S, WonStr) : TProgValue::FromInt(0);
            return true;
        }
        const int w = int(WonStr.indexOf(q.Key)), wp = int(DivinWonPropStr.indexOf(q.Prop));
        if (w >= 0 && w < 5 && wp == 0) {
            Value = text(e->WonFive[size_t(w)], S, FiveStr);
            return true;
        }
    }
    return flowQuery(P, q, e->FlowPP, e->Age, Value);
}

bool sixz(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TQuery q;
    if (!splitQuery(AccStr, owSixz, q))
        return false;
    const TVadSixz *e = ProgObjectHost(P).VadSixz();
    if (!e)
        return false;
    const bool S = q.IsString;
    if (q.HasProp) {
        // The three transmissions and the four lessons come with their own stored general and
        // hidden stem, so their cells are copied and do not go through sixzAt.
        const int t = int(Sixz3Str.indexOf(q.Key)), tp = int(SixzTrans3PropStr.indexOf(q.Prop));
        if (t >= 0 && t < 3 && tp >= 0) {
            TSixzCell c;
            c.T = e->Trans3T[size_t(t)];
            c.D = e->Trans3D[size_t(t)];
            c.G = e->Trans3G[size_t(t)];
            c.Hide = e->Trans3Hide[size_t(t)];
            c.Intimate = e->Trans3I[size_t(t)];
            Value = sixzCell(*e, c, tp, S);
            return true;
        }
        const int k = int(Sixz4Str.indexOf(q.Key)), kp = int(SixzClass4PropStr.indexOf(q.Prop));
        if (k >= 0 && k < 4 && kp >= 0) {
            TSixzCell c;
            c.T = e->Class4T[size_t(k)];
            c.D = e->Class4D[size_t(k)];
            c.G = e->Class4G[size_t(k)];
            c.Hide = e->Class4THide[size_t(k)];
            c.TFive = e->Class4TFive[size_t(k)];
            c.DFive = e->Class4DFive[size_t(k)];
            Value = sixzCell(*e, c, kp, S);
            return true;
        }
        const int gp = int(SixzGonPropStr.indexOf(q.Prop));
        // A plate key starts with its branch character, as in 子天盤; the rest of the key tells which
        // plate the branch is read on.
        const int b = q.Key.isEmpty() ? -1 : int(BranStr.indexOf(q.Key.left(1)));
        if (gp >= 0 && b >= 0 && b < 12) {
            // The branch is taken as one of the heaven plate, so GonD gives the position where it
            // lies, and the general is read at that position.
            if (q.Key.contains(SixzGonPropStr[0])) {
                const int r = e->GonD[size_t(b)];
                Value = sixzCell(*e, sixzAt(*e, b, r, r), gp, S);
                return true;
            }
            // Here the branch is itself the earth position, and GonT gives the heaven branch above
            // it.
            if (q.Key.contains(SixzGonPropStr[2])) {
                Value = sixzCell(*e, sixzAt(*e, e->GonT[size_t(b)], b, b), gp, S);
                return true;
            }
            // Here the branch names position b, and the cell takes both plate entries stored
            // there.
            if (q.Key.contains(MpBgMiscStr[30])) {
                Value = sixzCell(*e, sixzAt(*e, e->GonT[size_t(b)], e->GonD[size_t(b)], b), gp, S);
                return true;
            }
        }
        const int n = int(SixzGodStr.indexOf(q.Key.left(2))), np = int(SixzGodPropStr.indexOf(q.Prop));
        if (n >= 0 && n < 12 && np >= 0) {
            if (np == 0) {
                Value = text(SixzGodFive[size_t(n)], S, FiveStr);
                return true;
            }
            // Other properties depend on where the general stands, so its position is searched in
            // GonG; a general that is not on the plate answers 0.
            int i = 0;
            while (i < 12 && e->GonG[size_t(i)] != n)
                ++i;
            if (i == 12) {
                Value = TProgValue::FromInt(0);
                return true;
            }
            const int tb = e->GonT[size_t(i)];
            const int db = at12(e->GonD, tb);
            switch (np) {
            case 1: Value = text(tb, S, BranStr); break;
            case 2: Value = text(tb < 0 ? -1 : DGFive(tb), S, FiveStr); break;
            case 3: Value = text(db, S, BranStr); break;
            default: Value = text(db < 0 ? -1 : DGFive(db), S, FiveStr); break;
            }
            return true;
        }
        const int x = int(FiveStr.indexOf(q.Key)), xp = int(DivinFivePropStr.indexOf(q.Prop));
        if (x >= 0 && x < 5 && xp >= 0) {
            // Counts the steps from the element Won to x, and the state query below reverses it.
            // With Won = 3, element 1 gives -2, which wraps to state 3; state 3 gives 6, which
            // wraps back to element 1.
            Value = xp == 0 ? text(FloorMod(x - e->Won, 5), S, WonStr) : TProgValue::FromInt(0);
            return true;
        }
        const int w = int(WonStr.indexOf(q.Key)), wp = int(DivinWonPropStr.indexOf(q.Prop));
        if (w >= 0 && w < 5 && wp == 0) {
            Value = text(FloorMod(w + e->Won, 5), S, FiveStr);
            return true;
        }
        const int r = int(IntimateStr.indexOf(q.Key)), rp = int(DivinIntimatePropStr.indexOf(q.Prop));
        if (r >= 0 && rp == 0) {
            // Only the five classes of relatives have an element; 世爻, 應爻 and 用爻 give -1.
            int five = -1;
            const int day = e->UserP4[2].TG;
            // Tries one stem of each element, 2 * k2 + 1, against the day stem until its ten-god
            // falls in class r. For k2 = 2 that is stem 5. The test five < 0 ends the search at
            // the first match.
            for (int k2 = 0; k2 < 5 && r < 5 && five < 0; ++k2)
                if (TenStarType(AccTenStar(day, 2 * k2 + 1)) == r)
                    five = k2;
            Value = text(five, S, FiveStr);
            return true;
        }
    }
    return flowQuery(P, q, e->FlowPP, e->Age, Value);
}

} // namespace proggoldsixz

bool ProgGold(TVadProg &P, const QString &AccStr, TProgValue &Value) { return proggoldsixz::gold(P, AccStr, Value); }
bool ProgSixz(TVadProg &P, const QString &AccStr, TProgValue &Value) { return proggoldsixz::sixz(P, AccStr, Value); }
