/*
 * Answers phrases about the five elements, the trigrams, the house stars and the ten-gods with
 * their classes. A reader splits the phrase against its property list, turns the subject into a
 * table index and hands both numbers to a Count function. That function works out an integer and
 * returns it as it is or named through a table. The value -1 means "nothing to tell" along this
 * path and becomes SpaceStr as text. Personal facts come from the fate engine, which may be null,
 * and from the date kFiveBirth. A reader that returns false has left Value unwritten.
 */
#include "script/resolvers/ProgFive.h"
#include "calendar/Date.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"
#include <cstdlib>

namespace {

constexpr int kFiveBirth = 1; // date word 生

// May be null, so callers test the pointer and fall back to -1 or to a constant table.
TVadFate *fiveFate(TVadProg &P) { return P.Host().VadFate(); }

// Reads the stem of pillar index 2. Callers turn a negative stem into -1 themselves and do not
// pass it on to the ten-god functions.
int fiveDayMaster(TVadProg &P) { return P.ProgVadDate(kFiveBirth)->P4[2].TG(); }

// The sign is tested before the cast to size_t, so a -1 from one lookup passes through a chain of
// lookups as -1 instead of becoming a huge index.
template <typename T, size_t N> int fiveAt(const std::array<T, N> &A, int i)
{
    return i >= 0 && size_t(i) < N ? int(A[size_t(i)]) : -1;
}

int houseDivin(TVadProg &P)
{
    const TVadFate *f = fiveFate(P);
    return f ? f->HouseDivin : -1;
}

// With an engine the name comes from its own display list, so phrases show the ten-gods as the
// engine does; without one the constant table serves.
QString fiveTenText(TVadProg &P, int v)
{
    const TVadFate *f = fiveFate(P);
    if (!f)
        return ProgTableText(TenStarStr, v);
    return v < 0 || v >= 10 ? SpaceStr : f->VadFateOp->TenStarShowStr[size_t(v)];
}

// The one place where a negative number becomes blank text. Text is built by the caller before
// this test, so the naming helpers are also called with negative values.
TProgValue fiveResult(int v, bool IsString, const QString &Text)
{
    if (!IsString)
        return TProgValue::FromInt(v);
    return TProgValue::FromText(v < 0 ? SpaceStr : Text);
}

// Direction of wandering star w for the person's house trigram.
int bjPos(TVadProg &P, int w)
{
    // Without an engine the house is -1, and the range test catches that together with a star
    // outside the eight columns.
    const int h = houseDivin(P);
    if (h < 0 || h >= 8 || w < 0 || w >= 8)
        return -1;
    return Point2God[size_t(h)][size_t(w)];
}

// Position of the phrase's subject in List (only its first Count entries).
int subjectIn(const QString &Subject, const TVadConstArray &List, int Count)
{
    // A hit at Count or beyond is turned into a miss, because the Count functions use the result
    // as a bounded index. A real miss is already -1 and passes the comparison unchanged.
    const int i = int(List.indexOf(Subject));
    return i < Count ? i : -1;
}

} // namespace

// The first switch computes v and the second picks the table that names it, so a new property
// needs a case in both or its text comes from FiveStr. Element e owns the stems 2e+1 and
// (2e+2)%10; for e = 4 these are 9 and 0.
TProgValue CountFive(TVadProg &P, int Five1, int Prop1, bool IsString)
{
    const int e = Five1;
    const TVadFate *f = fiveFate(P);
    int v = e;
    switch (Prop1) {
    case 0: v = e; break;
    case 1: v = 2 * e + 1; break;
    case 2: case 3: {
        const int dm = fiveDayMaster(P);
        // The odd stem 2e+1 stands for the element here; property 3 then reduces its ten-god to
        // the class.
        v = dm < 0 ? -1 : AccTenStar(dm, 2 * e + 1);
        if (Prop1 == 3)
            v = v < 0 ? -1 : TenStarType(v);
        break;
    }
    // Steps from the element Won to e around the cycle. Adding 5 keeps the result in 0 to 4: e = 1
    // with Won = 3 gives -2, then 3.
    case 4: v = f ? ((e - f->Won) % 5 + 5) % 5 : -1; break;
    // Adds the magnitudes of both stems of the element; the signs stored in TGWon do not count.
    case 5: v = f ? std::abs(fiveAt(f->TGWon, 2 * e + 1)) + std::abs(fiveAt(f->TGWon, (2 * e + 2) % 10)) : -1; break;
    case 6: v = f ? fiveAt(f->TGFiveCount, e) + fiveAt(f->DGFiveCount, e) : -1; break;
    default: break;
    }
    if (!IsString)
        return TProgValue::FromInt(v);
    switch (Prop1) {
    case 1: return fiveResult(v, true, ProgTableText(StemStr, v));
    case 2: return fiveResult(v, true, fiveTenText(P, v));
    case 3: return fiveResult(v, true, ProgTableText(TenStarTypeStr, v));
    case 4: return fiveResult(v, true, ProgTableText(WonStr, v));
    default: return fiveResult(v, true, ProgTableText(FiveStr, v)); // 五行, 旺度, 數量, none
    }
}

TProgValue CountDivin8(TVadProg &P, int Divin1, int Prop1, bool IsString)
{
    const int t = Divin1;
    int v = t;
    switch (Prop1) {
    case 0: v = fiveAt(DivinFive1, t); break;
    case 1: {
        // Both trigrams are first renumbered by BJDivinTo8, as BJBigData is 8 by 8 while
        // ProgDivin8 accepts nine subjects. A trigram without a number from 0 to 7, or a missing
        // house, gives -1.
        const int a = fiveAt(BJDivinTo8, t), h = fiveAt(BJDivinTo8, houseDivin(P));
        v = a >= 0 && a < 8 && h >= 0 && h < 8 ? int(BJBigData[size_t(h)][size_t(a)]) : -1;
        break;
    }
    case 2: v = fiveAt(DivinToPos, t); break;
    case 3: v = fiveAt(DivinDoor, t); break;
    default: break;
    }
    if (!IsString)
        return TProgValue::FromInt(v);
    switch (Prop1) {
    case 0: return fiveResult(v, true, ProgTableText(FiveStr, v));
    case 1: return fiveResult(v, true, ProgTableText(BJBigStr, v));
    case 2: return fiveResult(v, true, ProgTableText(Pos8Str, v));
    case 3: return fiveResult(v, true, ProgTableText(CMDJDoorStr, v));
    default: return fiveResult(v, true, ProgTableText(Divin8Str, v));
    }
}

TProgValue CountBJ(TVadProg &P, int BJ1, int Prop1, bool IsString)
{
    const int w = BJ1;
    int v = w;
    switch (Prop1) {
    // The star is placed first and its direction then turned into a trigram, so a star that cannot
    // be placed gives -1 here too.
    case 0: v = fiveAt(PosToDivin, bjPos(P, w)); break;
    case 1: v = bjPos(P, w); break;
    case 2: v = fiveAt(BJGoodBadFive, w); break;
    default: break;
    }
    if (!IsString)
        return TProgValue::FromInt(v);
    switch (Prop1) {
    case 0: return fiveResult(v, true, ProgTableText(Divin8Str, v));
    case 1: return fiveResult(v, true, ProgTableText(Pos8Str, v));
    case 2: return fiveResult(v, true, ProgTableText(FiveStr, v));
    default: return fiveResult(v, true, ProgTableText(BJBigStr, v));
    }
}

namespace {

// The shared rows of a ten-god (Class false, Sub = ten-god) or a class
// (Class true, Sub = class) with its stem s.
TProgValue countTen(TVadProg &P, bool Class, int Sub, int Prop1, bool IsString)
{
    const TVadFate *f = fiveFate(P);
    const int dm = fiveDayMaster(P);
    // Works back from the ten-god to the stem that bears it for this day stem. A class is
    // represented by ten-god 2 * Sub, so class 3 uses ten-god 6.
    const int s = dm < 0 || Sub < 0 ? -1 : AccTenStarBack(dm, Class ? 2 * Sub : Sub);
    TVadDate *d = P.ProgVadDate(kFiveBirth);
    int v = Sub;
    switch (Prop1) {
    case 0: v = s < 0 ? -1 : IY1(s); break;
    case 1: v = s < 0 ? -1 : TGFive(s); break;
    case 2: v = s; break;
    // Finds the lowest branch whose first hidden stem is s. With s = -1 the loop does not run and
    // v stays -1.
    case 3:
        v = -1;
        for (int b = 0; b < 12 && s >= 0; ++b)
            if (DgHideBase(b, 0) == s) {
                v = b;
                break;
            }
        break;
    case 4: v = Class ? 2 * Sub : Sub; break;
    case 5: v = Class ? Sub : TenStarType(Sub); break;
    case 6: v = f && s >= 0 ? ((TGFive(s) - f->Won) % 5 + 5) % 5 : -1; break;
    case 7:
        v = f ? std::abs(fiveAt(f->TGWon, s)) : -1;
        // A class covers both stems of its element, so the partner is added. Odd stems pair
        // upwards and even ones downwards, around the end of the cycle: 9 pairs with 0, and 4 with
        // 3.
        if (Class && f && s >= 0)
            v += std::abs(fiveAt(f->TGWon, s % 2 == 1 ? (s + 1) % 10 : (s + 9) % 10));
        break;
    case 8: v = f ? (Class ? fiveAt(f->TenStarTypeAll, Sub) : fiveAt(f->TenStarAll, Sub)) : -1; break;
    case 9: v = s < 0 ? -1 : d->ToTG(s); break;
    case 10: v = s < 0 ? -1 : d->ToRoot(s); break;
    case 11: v = f ? fiveAt(f->UseBadGodTG, s) : -1; break;
    default: break;
    }
    if (!IsString)
        return TProgValue::FromInt(v);
    switch (Prop1) {
    case 0: return fiveResult(v, true, ProgTableText(IYStr, v));
    case 1: return fiveResult(v, true, ProgTableText(FiveStr, v));
    case 2: return fiveResult(v, true, ProgTableText(StemStr, v));
    case 3: return fiveResult(v, true, ProgTableText(BranStr, v));
    case 4: return fiveResult(v, true, fiveTenText(P, v));
    case 5: return fiveResult(v, true, ProgTableText(TenStarTypeStr, v));
    case 6: return fiveResult(v, true, ProgTableText(WonStr, v));
    case 11: return fiveResult(v, true, ProgTableText(UseBadGodStr, v));
    default: // 旺度, 數量, 透干, 通根, none: named through the subject's own table
        return fiveResult(v, true, Class ? ProgTableText(TenStarTypeStr, v) : fiveTenText(P, v));
    }
}

} // namespace

TProgValue CountTenStar(TVadProg &P, int TenStar1, int Prop1, bool IsString)
{
    return countTen(P, false, TenStar1, Prop1, IsString);
}

TProgValue CountTenStarType(TVadProg &P, int TenStarType1, int Prop1, bool IsString)
{
    return countTen(P, true, TenStarType1, Prop1, IsString);
}

bool ProgFive(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, FivePropStr);
    if (!ph.HasProp)
        return false;
    // Five is the size of the element cycle that CountFive works with.
    const int e = subjectIn(ph.Subject, FiveStr, 5);
    if (e < 0)
        return false;
    Value = CountFive(P, e, ph.Prop, ph.IsString);
    return true;
}

bool ProgDivin8(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, Divin8PropStr);
    if (!ph.HasProp)
        return false;
    const int t = subjectIn(ph.Subject, Divin8Str, 9);
    if (t < 0)
        return false;
    Value = CountDivin8(P, t, ph.Prop, ph.IsString);
    return true;
}

// The first two characters of the subject are a prefix and are skipped without being compared:
// 八宅生氣 is looked up as 生氣. A subject of two characters or fewer has no star left and is refused.
bool ProgBJ(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, BJPropStr);
    if (!ph.HasProp || ph.Subject.size() <= 2)
        return false;
    const int w = subjectIn(ph.Subject.mid(2), BJBigStr, 8);
    if (w < 0)
        return false;
    Value = CountBJ(P, w, ph.Prop, ph.IsString);
    return true;
}

bool ProgTenStarBase(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, TenStarPropStr);
    if (!ph.HasProp)
        return false;
    const int t = subjectIn(ph.Subject, TenStarStr, 10);
    if (t < 0)
        return false;
    Value = CountTenStar(P, t, ph.Prop, ph.IsString);
    return true;
}

// Shares TenStarPropStr with ProgTenStarBase, because countTen gives one meaning to each property
// number for both kinds of subject.
bool ProgTenStarType(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, TenStarPropStr);
    if (!ph.HasProp)
        return false;
    const int c = subjectIn(ph.Subject, TenStarTypeStr, 5);
    if (c < 0)
        return false;
    Value = CountTenStarType(P, c, ph.Prop, ph.IsString);
    return true;
}

// Binds the readers to their slots in the chain; the slot names must match the kind of phrase the
// reader parses.
void ProgFiveLinks(TProgChain &C)
{
    C.SetReader(rlFive, ProgFive);
    C.SetReader(rlDivin8, ProgDivin8);
    C.SetReader(rlBJ, ProgBJ);
    C.SetReader(rlTenStarBase, ProgTenStarBase);
    C.SetReader(rlTenStarType, ProgTenStarType);
}
