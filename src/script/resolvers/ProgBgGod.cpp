/*
 * Gives scripts indexed access to arrays of text held by the fate engine. A name passes through
 * matchSlot, which checks the words before the bracket and evaluates the index, and then
 * slotAccess reads or writes the entry. Four of the five resolvers share slotTwelve, which wraps
 * the index at twelve; ProgBgGod has sixteen entries and does not wrap. The texts live in the
 * engine, so a value written by one phrase is what the next one reads. ProgBgGodLinks registers
 * each resolver once as reader and once as writer.
 */
#include "script/resolvers/ProgBgGod.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "script/runner/Prog.h"
#include <climits>

namespace {

// Positions of the two object words in ProgObjectStr.
enum : int { slotObjBg = 5, slotObjGv = 6 };
// Positions in ProgMiscStr. Slots with several rows use consecutive entries: slotLayout covers 24
// to 27 and slotTaisa 29 and 30.
enum : int { slotAlias = 22, slotKin = 23, slotLayout = 24, slotGod = 28, slotTaisa = 29 };

// Row of the slot word that prefixes "[" in AccStr: Obj + "." + ProgMisc[First + row].
// Sets Index from the bracket; false when the name is not this slot's or the
// index does not evaluate.
bool matchSlot(TVadProg &P, const QString &AccStr, int Obj, int First, int Rows, int &Row, int &Index)
{
    // A cheap filter that turns away unrelated names before any text is built or an index is
    // evaluated.
    bool named = false;
    for (int r = 0; r < Rows && !named; ++r)
        named = !ProgMiscStr[First + r].isEmpty() && AccStr.contains(ProgMiscStr[First + r]);
    if (!named)
        return false;
    const qsizetype lb = AccStr.indexOf(u'[');
    if (lb < 0)
        return false;
    // Containing the word is not enough: the whole text before the bracket must equal object, dot
    // and slot word, which also settles the row.
    const QString name = AccStr.left(lb);
    const QString prefix = ProgObjectStr[Obj] + u'.';
    Row = -1;
    for (int r = 0; r < Rows; ++r)
        if (name == prefix + ProgMiscStr[First + r]) {
            Row = r;
            break;
        }
    if (Row < 0)
        return false;
    // Without a closing bracket the rest of the name is taken as the index expression.
    const qsizetype rb = AccStr.indexOf(u']', lb + 1);
    const QString expr = AccStr.mid(lb + 1, rb < 0 ? -1 : rb - lb - 1);
    // With an error already pending the index is not evaluated, so that error stays as it is.
    if (P.ProgError.ID != 0)
        return false;
    // The saved state has no error (ID 0). Restoring it after a failed index clears what Parse
    // reported, and the name simply counts as not matched.
    const TProgError before = P.ProgError;
    try {
        const TProgValue v = P.Parse(expr);
        if (P.ProgError.ID != 0) {
            P.ProgError = before;
            return false;
        }
        // Clamped before narrowing, since a plain cast could turn a huge index into a small valid
        // one.
        const qint64 i = v.toInt();
        Index = int(i < INT_MIN ? INT_MIN : i > INT_MAX ? INT_MAX : i);
    } catch (const EProgEvalError &) {
        P.ProgError = before;
        return false;
    }
    return true;
}

// Reads or writes entry Index of a slot. An index outside the slot reads
// as empty text; a write there is dropped with a warning.
bool slotAccess(TVadProg &P, const QString &AccStr, QString *Texts, int Size, int Index, TProgValue &Value, bool IsSet)
{
    // Texts is null when the host has no fate engine; that is handled like an index out of range.
    const bool inside = Texts && Index >= 0 && Index < Size;
    if (!IsSet) {
        Value = TProgValue::FromText(inside ? Texts[Index] : QString());
        return true;
    }
    if (!inside) {
        P.AddProgWarning(AccStr);
        return true;
    }
    Texts[Index] = Value.toText();
    return true;
}

TVadFate *slotFate(TVadProg &P) { return P.Host().VadFate(); }

// Row returns the start of the twelve texts for a matched row. The remainder keeps its sign: index
// 14 reaches entry 2, while -1 stays -1 and is treated by slotAccess as outside.
bool slotTwelve(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet, int Obj, int First, int Rows,
            QString *(*Row)(TVadFate &, int))
{
    int r, i;
    if (!matchSlot(P, AccStr, Obj, First, Rows, r, i))
        return false;
    TVadFate *f = slotFate(P);
    return slotAccess(P, AccStr, f ? Row(*f, r) : nullptr, 12, i % 12, Value, IsSet);
}

} // namespace

bool ProgBgGod(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    int r, i;
    if (!matchSlot(P, AccStr, slotObjBg, slotGod, 1, r, i))
        return false;
    TVadFate *f = slotFate(P);
    // No wrapping here: index 16 is already outside.
    return slotAccess(P, AccStr, f ? f->BgGodStr.data() : nullptr, 16, i, Value, IsSet);
}

bool ProgTaisaDoc(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    return slotTwelve(P, AccStr, Value, IsSet, slotObjBg, slotTaisa, 2,
                  [](TVadFate &f, int r) { return f.ShowTaisaDoc[size_t(r)].data(); });
}

bool ProgAliasGon(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    return slotTwelve(P, AccStr, Value, IsSet, slotObjGv, slotAlias, 1,
                  [](TVadFate &f, int) { return f.AliasGonStr.data(); });
}

bool ProgGvLayout(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    return slotTwelve(P, AccStr, Value, IsSet, slotObjGv, slotLayout, 4,
                  [](TVadFate &f, int r) { return f.GvLayoutStr[size_t(r)].data(); });
}

bool ProgKinGon(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    return slotTwelve(P, AccStr, Value, IsSet, slotObjGv, slotKin, 1,
                  [](TVadFate &f, int) { return f.KinGonStr.data(); });
}

void ProgBgGodLinks(TProgChain &C)
{
    using R = bool (*)(TVadProg &, const QString &, TProgValue &, bool);
    const auto reader = [](R Fn) {
        return [Fn](TVadProg &P, const QString &S, TProgValue &V) { return Fn(P, S, V, false); };
    };
    const auto writer = [](R Fn) {
        // The chain passes a const value but the resolvers take a changeable reference, so the
        // writer works on a copy.
        return [Fn](TVadProg &P, const QString &S, const TProgValue &V) {
            TProgValue v = V;
            return Fn(P, S, v, true);
        };
    };
    C.SetReader(rlBgGod, reader(ProgBgGod));
    C.SetReader(rlTaisaDoc, reader(ProgTaisaDoc));
    C.SetReader(rlAliasGon, reader(ProgAliasGon));
    C.SetReader(rlGvLayout, reader(ProgGvLayout));
    C.SetReader(rlKinGon, reader(ProgKinGon));
    C.SetWriter(wlAliasGon, writer(ProgAliasGon));
    C.SetWriter(wlGvLayout, writer(ProgGvLayout));
    C.SetWriter(wlKinGon, writer(ProgKinGon));
    C.SetWriter(wlBgGod, writer(ProgBgGod));
    C.SetWriter(wlTaisaDoc, writer(ProgTaisaDoc));
}
