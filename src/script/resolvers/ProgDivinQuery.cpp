/*
 * Answers read-only phrases about hexagrams and about the charts of the CMDJ engine. ProgDivin and
 * ProgCMDJ each split a name into chart, item and optional property, translate the words into list
 * positions and read the matching engine array. Lookups go through at, which yields -1 outside an
 * array, so chained table lookups need no checks of their own. The engines must already have
 * calculated; nothing here starts a calculation or changes their data.
 */
#include "script/resolvers/ProgDivinQuery.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "calendar/Date.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateDivin.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"

namespace progdivinquery {

// While this module is the current one, hexagram phrases read the engine from VadPlum instead of
// VadDivin.
constexpr int PlumModule = 15;

TProgValue text(int v, bool IsString, const TVadConstArray &List) { return ProgObjText(v, IsString, List); }

// A negative or too large index gives -1, and -1 as the next index gives -1 again. Nested calls
// such as at(B, at(A, i)) therefore carry a miss through to the end.
template <class A>
int at(const A &Arr, int i)
{
    return i >= 0 && size_t(i) < Arr.size() ? int(Arr[size_t(i)]) : -1;
}

// Hexagram h as a whole (list DivinMas).
TProgValue countDivinMas(const TCustomVadDivin &E, int h, int Prop, bool S)
{
    // h has been limited to 0..6 and Prop to 0..9 by divin; the arrays are indexed without a
    // further check. The default case is property 9.
    switch (Prop) {
    case 0: return text(E.Div64[size_t(h)], S, Divin64Str);
    case 1: return text(E.ShowDivin[size_t(h)][0], S, Divin8Str);
    case 2: return text(E.ShowDivin[size_t(h)][1], S, Divin8Str);
    case 3: return text(at(DivinFive, E.Gon[size_t(h)]), S, FiveStr);
    case 4: return TProgValue::FromInt(E.Sei[size_t(h)]);
    case 5: return TProgValue::FromInt(E.Ing[size_t(h)]);
    case 6: return TProgValue::FromBool(E.Divin6H[size_t(h)]);
    case 7: return TProgValue::FromBool(E.Divin6S[size_t(h)]);
    case 8: return TProgValue::FromBool(E.DivinOut[size_t(h)]);
    default: return TProgValue::FromBool(E.DivinIn[size_t(h)]);
    }
}

// Entry of line l in a two-row table of six entries a row; -1 outside.
int sixRow(const std::array<int, 12> &Table, int Row, int l)
{
    if (Row < 0 || Row > 1 || l < 0 || l > 5)
        return -1;
    return Table[size_t(Row * 6 + l)];
}

// Line l (0..5 top to bottom, 6 the world line, 7 the response line) of hexagram h.
TProgValue countDivinBit(const TCustomVadDivin &E, int h, int l, int Prop, bool S)
{
    const TPillar &pp = E.DivinPP[size_t(h)][size_t(l)];
    const int bit = E.Bit[size_t(h)][size_t(l)];
    const int chg = E.ChgState[size_t(l)];
    switch (Prop) {
    // For an ordinary line its own number; for 6 and 7 the place where the world or response line
    // stands in this hexagram.
    case 0: return TProgValue::FromInt(l < 6 ? l : l == 6 ? E.Sei[size_t(h)] : E.Ing[size_t(h)]);
    case 1: return TProgValue::FromInt(bit);
    case 2: return text(E.Intimate[size_t(h)][size_t(l)], S, IntimateStr);
    case 3: return text(E.Animail[size_t(l)], S, AnimailStr);
    case 4: return text(pp.TG(), S, StemStr);
    case 5: return text(pp.DG(), S, BranStr);
    case 6: return ProgObjFG(pp.FG(), S);
    // A missing branch is caught first, so DGFive is not called with a negative number.
    case 7: return text(pp.DG() < 0 ? -1 : DGFive(pp.DG()), S, FiveStr);
    case 8: return TProgValue::FromInt(E.FstPos[size_t(l)]);
    case 9: return text(chg, S, ChgStateStr);
    // Properties 10 to 13 ask whether the line has change state 1 to 4: property 12 is true when
    // chg is 3.
    case 10: case 11: case 12: case 13: return TProgValue::FromBool(chg == Prop - 9);
    // Gon9 covers hexagrams 5 and 6 as rows 0 and 1; the others read -1.
    case 14: return TProgValue::FromInt(sixRow(E.Gon9, h - 5, l));
    // With h in 0..6 only hexagram 0 gives a valid row, row 1, which is entries 6 to 11. The same
    // holds for Bit9 below.
    case 15: return TProgValue::FromInt(sixRow(E.Ls9, h + 1, l));
    case 16: return TProgValue::FromInt(FloorMod(l - E.LsPos + 6, 6));
    case 17: return TProgValue::FromInt(sixRow(E.Bit9, h + 1, l));
    case 18: {
        // True for the branch in God[2] and the one after it, wrapping from 11 to 0. The test for
        // a missing branch keeps -1 from matching an unset entry.
        const int v = E.God[2];
        return TProgValue::FromBool(pp.DG() >= 0 && (pp.DG() == v || pp.DG() == FloorMod(v + 1, 12)));
    }
    // A property word that is not in the list arrives as -1 and reads the plain bit.
    default: return TProgValue::FromInt(bit);
    }
}

// The name is hexagram, dot and then one of three forms: a bare line, a property of the whole
// hexagram, or a line joined to its property. Returns false, with Value unchanged, when a word is
// unknown or the engine is absent.
bool divin(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const QString &word = ProgMiscStr[33];
    if (word.isEmpty() || !AccStr.contains(word + u'.'))
        return false;
    const qsizetype dot = AccStr.indexOf(u'.');
    const int h = int(DivinDivinStr.indexOf(AccStr.left(dot)));
    if (h < 0 || h > 6)
        return false;
    TProgObjectHost &oh = ProgObjectHost(P);
    const TCustomVadDivin *e = nullptr;
    if (oh.NowDidIriz() == PlumModule)
        e = oh.VadPlum();
    else
        e = oh.VadDivin();
    if (!e)
        return false;
    const QString rest = AccStr.mid(dot + 1);
    // A line named without a property gives its bit. This comes before the $ is removed, so a bare
    // line name has no text form.
    const int whole = int(DivinBitStr.indexOf(rest));
    if (whole >= 0 && whole < 8) {
        Value = TProgValue::FromInt(e->Bit[size_t(h)][size_t(whole)]);
        return true;
    }
    const QString &of = ProgMiscStr[4];
    const qsizetype at = of.isEmpty() ? -1 : rest.indexOf(of);
    QString key = at < 0 ? rest : rest.left(at);
    QString prop = at < 0 ? QString() : rest.mid(at + of.size());
    bool isString = false;
    if (at < 0) {
        if (key.endsWith(u'$')) {
            key.chop(1);
            isString = true;
        }
        const int m = int(DivinMasStr.indexOf(key));
        if (m < 0 || m > 9)
            return false;
        Value = countDivinMas(*e, h, m, isString);
        return true;
    }
    if (prop.endsWith(u'$')) {
        prop.chop(1);
        isString = true;
    }
    const int l = int(DivinBitStr.indexOf(key));
    if (l < 0 || l > 7)
        return false;
    // The property is not checked here; countDivinBit handles an unknown one.
    Value = countDivinBit(*e, h, l, int(DivinBitPropStr.indexOf(prop)), isString);
    return true;
}

} // namespace progdivinquery

// ---- Qi Men ----

namespace progcmdjquery {

using progdivinquery::at;
using progdivinquery::text;

constexpr int NatalChart = 4; // 命盤: the engine holds no chart arrays for it

// Tells cmdjItem which element table and which position array belong to the item.
enum TCMDJReader { crGeFu, crGes, crStar9, crGon9, crGod8, crDoor };

// Element, trigram or direction of an item of chart c (list CMDJGonProp);
// the item itself without a property.
TProgValue cmdjItem(const TVadCMDJ &E, int c, TCMDJReader R, int Item, int Prop, bool S)
{
    // What a branch cannot find stays -1, and the properties below pass that on to text.
    int five = -1, pos = -1, divin = -1;
    const size_t k = size_t(c);
    switch (R) {
    case crGeFu:
        five = at(Star9Five, Item);
        // The seat comes from entry 0 of God8Pos, not from Item, which serves only for the
        // element.
        pos = at(Seat8ToPos8, E.God8Pos[k][0]);
        divin = at(PosToDivin, pos);
        break;
    case crGes:
        five = at(DoorFive, Item);
        // GesGon is already a position, so no seat conversion is made.
        pos = E.GesGon[k];
        divin = at(PosToDivin, pos);
        break;
    case crStar9:
        five = at(Star9Five, Item);
        pos = at(E.CMDJStar9Gon[k], Item);
        divin = at(PosToDivin, pos);
        break;
    case crGon9:
        five = at(Star9Five, Item);
        // Gon9Gon counts in another numbering: the trigram is reached through GonToPos and
        // DoorDivin rather than PosToDivin.
        pos = at(E.Gon9Gon[k], Item);
        divin = at(DoorDivin, at(GonToPos, pos));
        break;
    case crGod8:
        five = at(God8Five, Item);
        pos = at(Seat8ToPos8, at(E.God8Pos[k], Item));
        divin = at(PosToDivin, pos);
        break;
    case crDoor:
        five = at(DoorFive, Item);
        pos = at(Seat8ToPos8, at(E.DoorPos[k], Item));
        divin = at(PosToDivin, pos);
        break;
    }
    switch (Prop) {
    case 0: return text(five, S, FiveStr);
    case 1: return text(divin, S, Divin8Str);
    case 2: return text(pos, S, Pos8Str);
    // Reached without a property or with an unknown one; the item's number is returned even when
    // the text form is asked for.
    default: return TProgValue::FromInt(Item);
    }
}

// The chart name stands between the object word and the first dot. After the dot comes either a
// property of the whole chart or a trigram character with a plate item, each with an optional
// property.
bool cmdj(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const QString &word = ProgObjectStr[owCMDJ];
    if (word.isEmpty() || !AccStr.startsWith(word))
        return false;
    const qsizetype dot = AccStr.indexOf(u'.');
    if (dot < 0)
        return false;
    const int c = int(ProgCMDJMpStr.indexOf(AccStr.mid(word.size(), dot - word.size())));
    if (c < 0 || c > NatalChart)
        return false;
    TVadCMDJ *e = P.Host().VadCMDJ();
    if (!e)
        return false;
    const QString rest = AccStr.mid(dot + 1);
    const QString &of = ProgMiscStr[4];
    const qsizetype ofAt = of.isEmpty() ? -1 : rest.indexOf(of);
    QString key = ofAt < 0 ? rest : rest.left(ofAt);
    QString propWord = ofAt < 0 ? QString() : rest.mid(ofAt + of.size());
    bool S = false;
    // The $ closes the whole phrase, so it is taken from the key only when no property follows.
    if (ofAt < 0 && key.endsWith(u'$')) {
        key.chop(1);
        S = true;
    }
    if (propWord.endsWith(u'$')) {
        propWord.chop(1);
        S = true;
    }
    // The word is looked up in all three lists in advance, since the kind of item is not known
    // yet. Each case below uses the one that fits; a miss is -1.
    const int gonProp = int(CMDJGonPropStr.indexOf(propWord));
    const int stemProp = int(StemPropStr.indexOf(propWord));
    const int branProp = int(BranPropStr.indexOf(propWord));
    TVadDate *date = e->MyCMDJ->CMDJDate;
    const int mk = int(CMDJMpPropStr.indexOf(key));
    // Only the decade head of pillar 4 exists for 命盤; its other values read 0.
    const auto natalZero = [&] { Value = S ? TProgValue::FromText(SpaceStr) : TProgValue::FromInt(0); };
    if (mk >= 0) {
        // Property 5 is let through because it needs only the date's pillar, not the chart arrays.
        if (c == NatalChart && mk != 5) {
            natalZero();
            return true;
        }
        const size_t k = size_t(c);
        switch (mk) {
        case 0: Value = cmdjItem(*e, c, crGeFu, e->GeFu[k], gonProp, S); break;
        case 1: Value = cmdjItem(*e, c, crGes, e->Ges[k], gonProp, S); break;
        case 2: Value = CountStem(P, date, e->FuTu[k], stemProp, S); break;
        // The tens of Inning hold a flag and the units the number: 3 gives 1 here and 3 in the
        // next case, while 13 gives 0 and again 3.
        case 3: Value = TProgValue::FromInt(FloorMod(e->Inning[k] / 10 + 1, 2)); break;
        case 4: Value = TProgValue::FromInt(e->Inning[k] % 10); break;
        default: Value = ProgObjFG(date ? FGFirst(date->P4[c].FG()) : -1, S); break;
        }
        return true;
    }
    // One character for the trigram and at least two for the item.
    if (key.size() < 3)
        return false;
    const int p = int(Divin8Str.indexOf(key.left(1)));
    const int gp = int(CMDJMpGonPropStr.indexOf(key.mid(1)));
    if (p < 0 || p > 8 || gp < 0)
        return false;
    if (c == NatalChart) {
        natalZero();
        return true;
    }
    const size_t k = size_t(c);
    // Most plates are indexed by position, so the trigram is converted once. When it has no
    // position r is -1, and cell then yields -1.
    const int r = at(DivinToPos, p);
    const auto cell = [&](const TVadCMDJ::A9 &A) { return at(A[k], r); };
    const int mode = e->VadCMDJOp->FuTuMode;
    // With FuTuMode 1 the stem equal to the chart's FuTu is replaced by stem 1. This applies to DP
    // and TP only; the other stem plates are shown as stored.
    const auto plateStem = [&](int s) { return mode == 1 && s == e->FuTu[k] ? 1 : s; };
    switch (gp) {
    case 0: Value = CountStem(P, date, plateStem(cell(e->DP)), stemProp, S); break;
    case 1: Value = CountStem(P, date, plateStem(cell(e->TP)), stemProp, S); break;
    case 2: Value = cmdjItem(*e, c, crStar9, cell(e->CMDJStar9), gonProp, S); break;
    case 3: Value = cmdjItem(*e, c, crGon9, cell(e->Gon9), gonProp, S); break;
    case 4: {
        // DoorMode decides both the index and the numbering. Modes 1 and 3 read Door by position
        // and convert with Door9to8, 2 and 4 read it by the trigram's door and convert with
        // Door1to8, and other modes use that second index without conversion.
        const int dm = e->VadCMDJOp->DoorMode;
        const int dp = at(DivinDoor, p);
        int door;
        if (dm == 1 || dm == 3)
            door = at(Door9to8, cell(e->Door));
        else if (dm == 2 || dm == 4)
            door = at(Door1to8, at(e->Door[k], dp));
        else
            door = at(e->Door[k], dp);
        Value = cmdjItem(*e, c, crDoor, door, gonProp, S);
        break;
    }
    case 5: {
        // With TPMode 1 God8 is indexed by position like the other plates; otherwise the position
        // is first translated through GonToPos.
        const int god = e->VadCMDJOp->TPMode == 1 ? cell(e->God8) : at(e->God8[k], at(GonToPos, r));
        Value = cmdjItem(*e, c, crGod8, god, gonProp, S);
        break;
    }
    case 6: Value = TProgValue::FromInt(cell(e->BranGod)); break;
    case 7: Value = CountStem(P, date, cell(e->TPATG), stemProp, S); break;
    case 8: Value = CountBran(P, cell(e->TPFDG), branProp, S); break;
    case 9: Value = CountStem(P, date, cell(e->DPATG), stemProp, S); break;
    case 10: Value = CountBran(P, cell(e->DPFDG), branProp, S); break;
    case 11: Value = CountStem(P, date, cell(e->ZPATG), stemProp, S); break;
    case 12: Value = CountBran(P, cell(e->ZPFDG), branProp, S); break;
    case 13: Value = CountStem(P, date, cell(e->TPETG), stemProp, S); break;
    case 14: Value = TProgValue::FromInt(cell(e->GS)); break;
    default: Value = TProgValue::FromInt(cell(e->BS)); break;
    }
    return true;
}

} // namespace progcmdjquery

bool ProgDivin(TVadProg &P, const QString &AccStr, TProgValue &Value) { return progdivinquery::divin(P, AccStr, Value); }
bool ProgCMDJ(TVadProg &P, const QString &AccStr, TProgValue &Value) { return progcmdjquery::cmdj(P, AccStr, Value); }
