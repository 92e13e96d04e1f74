// 卜卦 and 梅花: the current question record, the spirit branches of the
// chart and queries on its five elements (木的旺相, 妻財的五行, 體卦的五行).
#include "calendar/Date.h"
#include "engines/FateBase.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/divin/FateDivin.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/runner/Prog.h"
#include <algorithm>
#include <optional>

namespace {

// Both lists share the header positions and the spirit words.
constexpr TProgRecMap DivinHeader = {0, 1, 2, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Positions in the property lists of both modules. Those missing here are either in DivinHeader
// or, like 23, reached by the range from dpDash to dpLast in dvRecord.
enum : int { dpGetType = 5, dpUseFG = 7, dpUseGod = 17, dpCast = 18, dpCast3 = 19, dpCastUser = 20, dpBody = 21,
             dpDash = 22, dpVoid = 24, dpVoid1 = 25, dpHorse = 26, dpLast = 34 };
// ProgMisc entries 的 and 卦.
enum : int { dpOfWord = 4, dpTrigramWord = 33 };
// Columns of the world, response and moving lines.
enum : int { dpWorldLine = 6, dpResponseLine = 7, dpUseLine = 8 };

// One module's chart: its engine, record and life-stage rule.
struct TDvChart {
    // Borrowed from the host, not owned: a chart is built for a single query and must not outlive
    // the engine and record behind it.
    const TCustomVadDivin &E;
    const TCustomMyDivin &X;
    int Live12Mode;
};

TProgValue dvNum(qint64 v) { return TProgValue::FromInt(v); }

int dvPillarBran(const TCustomMyDivin &X, int Pillar)
{
    // A record without a date is treated as having branch 0, so the queries built on it still
    // return a valid state.
    return X.DivinDate ? FloorMod(X.DivinDate->P4[size_t(Pillar)].DG(), 12) : 0;
}

// Strength state of element f in the record's month.
int dvWon(const TDvChart &C, int f) { return FloorMod(f - DGFive(dvPillarBran(C.X, 1)) + 5, 5); }

// Relative of element f to the palace of the main hexagram.
int dvIntimate(const TDvChart &C, int f) { return FloorMod(f - DivinFive[size_t(FloorMod(C.E.Gon[0], 8))] + 6, 5); }

// Element of the branch of a line column of the cast.
int dvLineFive(const TDvChart &C, int Col) { return DGFive(FloorMod(C.E.DivinPP[0][size_t(Col)].DG(), 12)); }

// The element whose state (by Fn) is Want; -1 when none has it.
template <typename Fn>
int dvInverse(const TDvChart &C, int Want, Fn State)
{
    // Undoes dvWon or dvIntimate by trial. Both shift the element by a fixed amount round a circle
    // of five, so a Want from 0 to 4 has exactly one match. With a month element of 2, the state 1
    // belongs to element 3. Only a Want outside that range gives -1.
    for (int f = 0; f < 5; ++f)
        if (State(C, f) == Want)
            return f;
    return -1;
}

// The record and spirit words.
TProgValue dvRecord(const TDvChart *C, bool Plum, int Prop, bool S)
{
    if (!C)
        return dvNum(0);
    const TCustomVadDivin &E = C->E;
    const TCustomMyDivin &X = C->X;
    // These properties read the God array: 22 to 24 give entries 0 to 2 and 26 to 34 give entries
    // 3 to 11. Position 25 has no entry of its own and is the branch after entry 2, which is why
    // the offset changes there.
    if (Prop >= dpDash && Prop <= dpLast) {
        int v;
        if (Prop == dpVoid1)
            v = FloorMod(E.God[2] + 1, 12);
        else
            v = E.God[size_t(Prop < dpVoid1 ? Prop - dpDash : Prop - dpHorse + 3)];
        return ProgObjText(v, S, BranStr);
    }
    switch (Prop) {
    case dpGetType: return dvNum(X.GetType);
    case dpUseFG: return TProgValue::FromBool(X.UseFG);
    case dpUseGod: return ProgObjText(X.UseGod, S, Intimate1Str);
    case dpCast:
        // The cast relies on Plum agreeing with the real type of the record; dvObject sets both
        // from the same flag.
        if (Plum)
            return TProgValue::FromText(static_cast<const TMyPlum &>(X).GetText);
        return dvNum(static_cast<const TMyDivin &>(X).GetDivin6ToInt());
    // Packs three numbers into one, a decimal digit each: 9, 5 and 7 give 151. A full 8, or a 6 in
    // the last place, shows as 0.
    case dpCast3: return dvNum((X.GetDivin3[0] % 8) * 100 + (X.GetDivin3[1] % 8) * 10 + X.GetDivin3[2] % 6);
    case dpCastUser:
        // Each of the four numbers is padded to two digits, so 3, 8, 12 and 1 give "03081201" and
        // can be told apart by position.
        return TProgValue::FromText(
            QString::asprintf("%.2d%.2d%.2d%.2d", X.GetSrcUp, X.GetSrcDown, X.GetChgUp, X.GetChgDown));
    case dpBody: return ProgObjText(E.Body, S, BranStr);
    default: break;
    }
    return dvNum(0);
}

// word1 的 word2 over the element lists; false when no pair has both words.
bool dvElementQuery(const TDvChart *C, const QString &W1, const QString &W2, bool S, TProgValue &Value)
{
    const auto five = [&](int v) { return ProgObjText(v, S, FiveStr); };
    // The word pairs are tried list by list: element, strength, relative, then the use words. A
    // list applies only when both words fit it; otherwise the next is tried.
    int a = int(FiveStr.indexOf(W1));
    int b = int(DivinFivePropStr.indexOf(W2));
    if (a >= 0 && a < 5 && b >= 0) {
        // The words are understood even without a chart, so the answer is 0 with true; false would
        // tell the caller that the name is unknown.
        if (!C) {
            Value = dvNum(0);
            return true;
        }
        switch (b) {
        case 0: Value = ProgObjText(dvWon(*C, a), S, WonStr); break;
        case 1: Value = ProgObjText(dvIntimate(*C, a), S, Intimate1Str); break;
        // The life stage is taken at the branch of the day pillar, whereas the strength state uses
        // that of the month.
        case 2: Value = ProgObjText(AccLive12(a, -1, dvPillarBran(C->X, 2), C->Live12Mode + 1), S, CSStr); break;
        case 3: Value = ProgObjText(C->E.FiveUse[size_t(a)], S, DivinSUSStr); break;
        // Answers with the element itself when the world line carries it and with -1 when it does
        // not; the response line below works likewise.
        case 4: Value = five(dvLineFive(*C, dpWorldLine) == a ? a : -1); break;
        case 5: Value = five(dvLineFive(*C, dpResponseLine) == a ? a : -1); break;
        default: Value = dvNum(0); break;
        }
        return true;
    }
    a = int(WonStr.indexOf(W1));
    if (a >= 0 && DivinWonPropStr.indexOf(W2) == 0) {
        // The reverse question to the one above: the state is given and the element having it is
        // looked for.
        Value = C ? five(dvInverse(*C, a, dvWon)) : dvNum(0);
        return true;
    }
    a = int(IntimateStr.indexOf(W1));
    if (a >= 0 && DivinIntimatePropStr.indexOf(W2) == 0) {
        // The first five words are relatives, resolved by searching the elements. Those after them
        // name lines: 5 reads column 6, 6 reads column 7, and anything higher is held at column 8
        // by the minimum.
        if (!C)
            Value = dvNum(0);
        else if (a < 5)
            Value = five(dvInverse(*C, a, dvIntimate));
        else
            Value = five(dvLineFive(*C, dpWorldLine + std::min(a - 5, 2)));
        return true;
    }
    a = int(DivinSUSStr.indexOf(W1));
    b = int(DivinSUSPropStr.indexOf(W2));
    if (a >= 0 && a < 5 && b >= 0) {
        if (!C)
            Value = dvNum(0);
        else if (b == 0)
            Value = five(C->E.UseFive[size_t(a)]);
        else
            Value = ProgObjText(C->E.UseIntimate[size_t(a)], S, Intimate1Str);
        return true;
    }
    return false;
}

// The plum words on trigrams and lines (體卦的五行, 乾卦的數量, 陽爻的數量).
bool dvPlumQuery(const TDvChart *C, const QString &W1, const QString &W2, bool S, TProgValue &Value)
{
    const int w = int(PlumDivinPropStr.indexOf(W2)); // 五行, 吉凶, 數量
    const QString &gua = ProgMiscStr[dpTrigramWord];
    if (w < 0 || gua.isEmpty())
        return false;
    // The trigram word is cut off and the rest looked up, first among the trigrams and then among
    // the parts of a plum chart.
    if (W1.endsWith(gua)) {
        const QString name = W1.chopped(gua.size());
        const int t = int(Divin8Str.indexOf(name));
        if (t >= 0) {
            // 中 is no trigram of a chart; the element and the omen are not asked of one trigram.
            Value = dvNum(C && w == 2 && t < 8 ? C->E.NoDivin[size_t(t)] : 0);
            return true;
        }
        const int p = int(PlumDivinStr.indexOf(name));
        if (p >= 0) {
            // For a part of the chart the third word gives the trigram standing there, not a
            // count.
            if (!C)
                Value = dvNum(0);
            else if (w == 0)
                Value = ProgObjText(C->E.PlumFive[size_t(p)], S, FiveStr);
            else if (w == 1)
                Value = ProgObjText(C->E.PlumGoodbad[size_t(p)], S, GoodBadStr);
            else
                Value = ProgObjText(C->E.Plum[size_t(p)], S, Divin8Str);
            return true;
        }
    }
    // Compares the word with the four joins of a yin-yang word and a PlumDivinBitStr word. The
    // first kind of join is counted in IYDivin, the second in IYBit.
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            // The tests for empty entries keep a join with one half absent from matching on the
            // other half alone.
            if (W1 != IYStr[i] + PlumDivinBitStr[j] || IYStr[i].isEmpty() || PlumDivinBitStr[j].isEmpty())
                continue;
            int v = 0;
            // Only the count is kept for these words; the other two questions are recognised and
            // answered with 0.
            if (C && w == 2)
                v = j == 0 ? C->E.IYDivin[size_t(i)] : C->E.IYBit[size_t(i)];
            Value = dvNum(v);
            return true;
        }
    }
    return false;
}

// Serves both modules. The name is tried as a listed property, then as a question of two words
// around the "of" word, and last, for plum only, as a part of the chart. False leaves Value
// unchanged.
bool dvObject(TVadProg &P, const QString &AccStr, TProgValue &Value, bool Plum)
{
    const int obj = Plum ? owPlum : owDivin;
    TCustomVadDivin *e = nullptr;
    const TCustomMyDivin *x = nullptr;
    int live12 = 0;
    TProgObjectHost &h = ProgObjectHost(P);
    if (Plum) {
        if (TVadPlum *p = h.VadPlum()) {
            e = p;
            x = p->MyPlum.get();
            live12 = p->VadPlumOp->Live12Mode;
        }
    } else if (TVadDivin *d = h.VadDivin()) {
        e = d;
        x = d->MyDivin.get();
        live12 = d->VadDivinOp->Live12Mode;
    }
    std::optional<TDvChart> chart;
    // A chart needs both engine and record. When either is absent C is null, and the readers below
    // answer 0 while still recognising the names.
    if (e && x)
        chart.emplace(TDvChart{*e, *x, live12});
    const TDvChart *C = chart ? &*chart : nullptr;

    TProgObjectName n;
    if (ProgMatchObject(P, AccStr, obj, Plum ? PlumPropStr : DivinPropStr, 0, n)) {
        const TMyData *m = ProgObjPerson(P);
        const int count = m ? (Plum ? m->PlumCount : m->DivinCount) : 0;
        // The header fields common to the records are tried first; dvRecord handles only what this
        // call declines.
        if (!ProgReadRecHeader(P, DivinHeader, n.Prop, n.IsString, Plum ? 15 : 5,
                               x ? ProgRecHeader(*x) : TProgRecHeader(), count, Value))
            Value = dvRecord(C, Plum, n.Prop, n.IsString);
        return true;
    }
    QString part;
    if (!ProgObjectPart(AccStr, obj, part))
        return false;
    const QString &of = ProgMiscStr[dpOfWord];
    // An empty "of" word would be found at position 0 of any name, so it is treated as not found.
    const qsizetype at = of.isEmpty() ? -1 : part.indexOf(of);
    if (at >= 0) {
        const QString w1 = part.left(at);
        QString w2 = part.mid(at + of.size());
        // A closing "$" asks for the text form. It has to come off before the second word is
        // compared with the lists.
        const bool s = w2.endsWith(u'$');
        if (s)
            w2.chop(1);
        // The element lists go first, so a pair known to both is answered there; the plum words
        // are tried only for plum.
        return dvElementQuery(C, w1, w2, s, Value) || (Plum && dvPlumQuery(C, w1, w2, s, Value));
    }
    if (!Plum)
        return false;
    // 梅花.體卦: the trigram of that part.
    const bool s = part.endsWith(u'$');
    if (s)
        part.chop(1);
    const QString &gua = ProgMiscStr[dpTrigramWord];
    // Every text ends with an empty one, so an empty trigram word has to be refused separately.
    if (gua.isEmpty() || !part.endsWith(gua))
        return false;
    const int p = int(PlumDivinStr.indexOf(part.chopped(gua.size())));
    if (p < 0)
        return false;
    Value = C ? ProgObjText(C->E.Plum[size_t(p)], s, Divin8Str) : dvNum(0);
    return true;
}

} // namespace

bool ProgDivinObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    return dvObject(P, AccStr, Value, false);
}

bool ProgPlumObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    return dvObject(P, AccStr, Value, true);
}
