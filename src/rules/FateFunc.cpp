// Elements, stems, branches and pillars.
#include "rules/FateFunc.h"

#include "foundation/Func.h"

#include <algorithm>
#include <cstdlib>

// Indexed from 亥 0; the earth branches 丑 2, 辰 5, 未 8 and 戌 11 close each season.
constexpr std::array<quint8, 12> DGFiveData = {4, 4, 2, 0, 0, 2, 1, 1, 2, 3, 3, 2};
// Both members of a pair carry the same element, so DG6H can look up either one: 子 1 and 丑 2 are
// both earth.
constexpr std::array<quint8, 12> DG6HDat = {0, 2, 2, 0, 1, 3, 4, 1, 1, 4, 3, 1};

namespace {

// He Tu element of the last digit's remainder mod 5.
constexpr std::array<quint8, 5> HeTuFive = {2, 4, 1, 0, 3};
// Na Yin element by the step index.
constexpr std::array<quint8, 5> NaYinFive = {2, 0, 3, 4, 1};
// Year-kill branch by the trio (d mod 4).
constexpr std::array<quint8, 4> TrioKill = {11, 8, 5, 2};
// Punishment partners of each branch, -1 = none.
constexpr std::array<int, 12> CrimeFirst = {0, 4, 8, 6, 1, 5, 3, 7, 2, 3, 10, 2};
// A branch that punishes itself stands in CrimeFirst with -1 here: 辰 5 gives 5 and -1. Members of
// a trio list the other two, so 巳 6 gives 3 and 9.
constexpr std::array<int, 12> CrimeSecond = {-1, -1, 11, 9, -1, -1, 9, -1, 11, 6, -1, 8};
// Branch destroyed by each branch.
constexpr std::array<quint8, 12> BreakOf = {3, 10, 5, 0, 7, 2, 9, 4, 11, 6, 1, 8};

// Branch 0..11 of a non-negative number; -1 for a negative one.
constexpr int Bran12(int d)
{
    // The sign is tested first because % keeps it in C++: -1 % 12 is -1 and other negatives would
    // give stray values.
    return d < 0 ? -1 : d % 12;
}

} // namespace

// ---- elements and polarity ----

int IY1(int f)
{
    return f % 2;
}

int SexGoBack(int Sex, int Year)
{
    // Compares parities, so Sex must be 0 or 1: 1 with an odd year gives 1, with an even year 0.
    return (Year % 2 == Sex) ? 1 : 0;
}

// Mode 1 uses the He Tu digits, mode 2 gives the element that generates the stem's, anything else
// the stem's own. For i = 7 the results are fire, earth and metal.
int AccFive(int i, quint8 Mode)
{
    if (i < 0)
        return -1;
    if (Mode == 1)
        return HeTuFive[i % 5];
    const int general = ((i + 9) % 10) / 2;
    return Mode == 2 ? (general + 4) % 5 : general;
}

int TGFive(int TG)
{
    if (TG < 0)
        return -1;
    // Shifting by 9 puts 甲 1 at 0 and 癸 0 at 9, so halving pairs the stems: 癸 gives 4 water.
    return ((TG + 9) % 10) / 2;
}

int DGFive(int DG)
{
    if (DG < 0)
        return -1;
    return DGFiveData[DG % 12];
}

int FiveSound(int Stem, int Bran)
{
    if (Stem < 0 || Bran < 0)
        return -1;
    const int b = OneBaseMod(10, Stem);
    const int c = OneBaseMod(12, Bran);
    // Branch pairs repeat their step every six branches, hence % 3; the next line turns the
    // remainder into 1..3, with 0 becoming 3. For 甲子 k is 1 and j is 2, which NaYinFive makes
    // metal.
    int k = ((c + 1) / 2) % 3;
    k = (k + 2) % 3 + 1;
    const int j = ((b + 1) / 2 + k) % 5;
    return NaYinFive[j];
}

int AccFiveSound(int FG)
{
    if (FG < 0)
        return -1;
    return FiveSound(FG % 10, FG % 12);
}

int AccFiveSound60(int FG)
{
    if (FG < 0)
        return -1;
    // Numbers the 30 pairs of pillars: 1 and 2 give 0, while 0 and 60 both give 29.
    return ((FG + 59) % 60) / 2;
}

int FiveGrow(int f)
{
    // The -999 differs from the usual -1 so that an unknown element cannot match another unknown
    // one in a comparison.
    return f < 0 ? -999 : (f + 1) % 5;
}

int FiveGrow1(int f)
{
    return f < 0 ? -999 : (f + 4) % 5;
}

int FiveBeat(int f)
{
    return f < 0 ? -999 : (f + 2) % 5;
}

int FiveBeat1(int f)
{
    // Three steps on is the element that overcomes f: wood 0 gives 3 metal. FiveBeat goes the
    // other way, wood to earth.
    return f < 0 ? -999 : (f + 3) % 5;
}

int FiveAcc(int a, int b)
{
    if (a < 0 || b < 0)
        return -1;
    // Symmetric: the order of a and b does not matter. For elements 0..4 one of the three tests
    // always succeeds, so the final -1 is left for values outside that range.
    if (FiveGrow(a) == b || FiveGrow(b) == a)
        return 0;
    if (FiveBeat(a) == b || FiveBeat(b) == a)
        return 1;
    if (a == b)
        return 2;
    return -1;
}

int PlumFiveAcc(int a, int b)
{
    if (a < 0 || b < 0)
        return -1;
    // Directed from a to b, unlike FiveAcc: wood to fire gives 0, but fire to wood gives -1.
    if (FiveGrow(a) == b)
        return 0;
    if (FiveBeat(a) == b)
        return 1;
    if (a == b)
        return 2;
    return -1;
}

// ---- stems ----

int TGClose(int t1, int t2)
{
    // Combining stems are five apart, and the result is the element they form: 甲 1 and 己 6 give 2
    // earth. Either order gives the same result, since a shift of five vanishes in % 5.
    if (t1 < 0 || t2 < 0 || std::abs(t1 - t2) != 5)
        return -1;
    return (t1 + 1) % 5;
}

int TGClose1(int t)
{
    if (t < 0)
        return -1;
    // 戊 5 gives 10 for 癸, not 0, so reduce the result mod 10 before indexing a ten-entry stem
    // table.
    return t < 6 ? t + 5 : t - 5;
}

bool TgDash(int t1, int t2)
{
    if (t1 < 0 || t2 < 0)
        return false;
    // Needs 癸 counted as 10: 丁 4 and 癸 10 are six apart, whereas with 0 they would be four. 戊 and
    // 己 have no opposite stem.
    return std::abs(OneBaseMod(10, t1) - OneBaseMod(10, t2)) == 6;
}

// ---- branches ----
// Branch arguments are reduced mod 12 first, so 12 means 亥 everywhere; a
// negative branch has no relation.

bool DgDash(int d1, int d2)
{
    d1 = Bran12(d1);
    d2 = Bran12(d2);
    if (d1 < 0 || d2 < 0)
        return false;
    // Equal remainders mod 6 mean the same branch or the opposite one; the second test drops the
    // same one.
    return d1 % 6 == d2 % 6 && d1 != d2;
}

int DG6Hd(int d)
{
    d = Bran12(d);
    if (d < 0)
        return -1;
    // Partners sum to 3 or 15: 子 1 gives 2, 亥 0 gives 3. Starting at 15 keeps the difference
    // positive.
    return (15 - d) % 12;
}

int DG6H(int d1, int d2)
{
    d1 = Bran12(d1);
    d2 = Bran12(d2);
    if (d1 < 0 || d2 < 0 || d2 != DG6Hd(d1))
        return -1;
    return DG6HDat[d1];
}

int DG2H(int d1, int d2)
{
    d1 = Bran12(d1);
    d2 = Bran12(d2);
    if (d1 < 0 || d2 < 0)
        return -1;
    // Members of a trio share their remainder mod 4. The reversed remainder gives wood, fire, then
    // 2 and 3, which move up one to skip earth: 丑巳酉 has c = 2, e = 2 and so 3 metal.
    const int c = d1 % 4;
    if (c != d2 % 4 || d1 == d2)
        return -1;
    const int e = (4 - c) % 4;
    return e > 1 ? e + 1 : e;
}

int DG3H(int d1, int d2, int d3)
{
    // All three pairs must agree; a repeated branch makes its pair -1, so two equal branches never
    // pass as a trio.
    const int a = DG2H(d1, d2);
    if (a == DG2H(d2, d3) && a == DG2H(d1, d3))
        return a;
    return -1;
}

bool DG2GH(int d1, int d2)
{
    // Two members of one trio, neither of them its middle branch (子卯午酉).
    if (DG2H(d1, d2) < 0)
        return false;
    return Bran12(d1) % 3 != 1 && Bran12(d2) % 3 != 1;
}

int dg3h4(int d0, int d1, int d2, int d3)
{
    // A negative d3 means three pillars only. Otherwise the four possible triples are tried in
    // turn and the first hit wins.
    int r = DG3H(d0, d1, d2);
    if (r >= 0 || d3 < 0)
        return r;
    r = DG3H(d1, d2, d3);
    if (r >= 0)
        return r;
    r = DG3H(d0, d2, d3);
    if (r >= 0)
        return r;
    return DG3H(d0, d1, d3);
}

namespace {

QChar PairChar(int e)
{
    return e < 0 ? QChar(u'/') : QChar(char16_t(u'0' + e));
}

bool IsSiOrYou(int d)
{
    d = Bran12(d);
    return d == 6 || d == 10;
}

} // namespace

QString dg2h4(int d0, int d1, int d2, int d3)
{
    auto pair = [](int a, int b) {
        // Any pair containing 巳 or 酉 shows as '/', although DG2H may find a match. Each metal pair
        // contains one of them, so '3' never appears in this string.
        return (IsSiOrYou(a) || IsSiOrYou(b)) ? QChar(u'/') : PairChar(DG2H(a, b));
    };
    QString r;
    r += pair(d0, d1);
    r += pair(d1, d2);
    if (d3 >= 0)
        r += pair(d2, d3);
    return r;
}

int dg2ha(int DG1, int DG2)
{
    DG1 = Bran12(DG1);
    DG2 = Bran12(DG2);
    if (DG1 < 0 || DG2 < 0 || DG1 / 3 != DG2 / 3 || DG1 == DG2)
        return -1;
    // Blocks of three from 亥 0 are the seasons: 0 water, 1 wood, 2 fire, 3 metal. The formula
    // gives 2 for the last block, which the next line corrects to 3.
    const int a = (DG1 / 3 + 4) % 5;
    return a == 2 ? 3 : a;
}

int dg3ha(int d1, int d2, int d3)
{
    const int a = dg2ha(d1, d2);
    if (a == dg2ha(d2, d3) && a == dg2ha(d1, d3))
        return a;
    return -1;
}

int dg3ha4(int d0, int d1, int d2, int d3)
{
    int r = dg3ha(d0, d1, d2);
    if (r >= 0 || d3 < 0)
        return r;
    r = dg3ha(d1, d2, d3);
    if (r >= 0)
        return r;
    r = dg3ha(d0, d2, d3);
    if (r >= 0)
        return r;
    return dg3ha(d0, d1, d3);
}

QString dg2ha4(int d0, int d1, int d2, int d3)
{
    // Two characters for three pillars, three for four; unlike dg2h4, no branch is masked.
    QString r;
    r += PairChar(dg2ha(d0, d1));
    r += PairChar(dg2ha(d1, d2));
    if (d3 >= 0)
        r += PairChar(dg2ha(d2, d3));
    return r;
}

int DGAH(int d1, int d2)
{
    d1 = Bran12(d1);
    d2 = Bran12(d2);
    if (d1 < 0 || d2 < 0)
        return -1;
    const int lo = std::min(d1, d2);
    const int hi = std::max(d1, d2);
    if (lo == 0 && hi == 7)
        return 0; // 亥午 wood
    if (lo == 2 && hi == 3)
        return 2; // 丑寅 earth
    if (lo == 4 && hi == 9)
        return 3; // 卯申 metal
    return -1;
}

bool DGClose(int d1, int d2)
{
    return DG6H(d1, d2) >= 0 || DG2H(d1, d2) >= 0;
}

bool DGCrime(int d1, int d2, bool Crime69)
{
    d1 = Bran12(d1);
    d2 = Bran12(d2);
    if (d1 < 0 || d2 < 0)
        return false;
    const int lo = std::min(d1, d2);
    const int hi = std::max(d1, d2);
    if (d1 == d2)
        return d1 == 0 || d1 == 5 || d1 == 7 || d1 == 10; // 亥辰午酉 punish themselves
    // hi is below 12, so lo * 12 + hi is unique for each unordered pair and works as a case label.
    switch (lo * 12 + hi) {
    case 1 * 12 + 4:  // 子卯
    case 2 * 12 + 8:  // 丑未
    case 3 * 12 + 9:  // 寅申
    case 3 * 12 + 6:  // 寅巳
    case 8 * 12 + 11: // 未戌
    case 2 * 12 + 11: // 丑戌
        return true;
    // 巳 and 申 also combine (DG6H gives water), so the caller decides whether they count as a
    // punishment.
    case 6 * 12 + 9: // 巳申
        return Crime69;
    default:
        return false;
    }
}

int DG3Crime(int d1, int d2, int d3)
{
    d1 = Bran12(d1);
    d2 = Bran12(d2);
    d3 = Bran12(d3);
    // Repeats must go first, since 寅 巳 寅 would pass both pair tests below. With three different
    // branches those two tests are enough to prove a full trio.
    if (d1 == d2 || d2 == d3 || d1 == d3)
        return -1;
    if (!DGCrime(d1, d2, true) || !DGCrime(d2, d3, true))
        return -1;
    switch (d1) {
    case 3:
    case 9:
    case 6:
        return 0; // 寅巳申
    case 11:
    case 2:
    case 8:
        return 1; // 丑戌未
    default:
        return -1;
    }
}

int DG3Kill(int d)
{
    if (d < 0)
        return -1;
    // 12 is a multiple of 4, so d needs no reduction first. 子 1 gives 8 未, as do 辰 and 申.
    return TrioKill[d % 4];
}

bool DGBreak(int d1, int d2)
{
    d1 = Bran12(d1);
    d2 = Bran12(d2);
    if (d1 < 0 || d2 < 0)
        return false;
    // The partner is three back for an odd branch and three ahead for an even one: 子 1 with 酉 10,
    // 丑 2 with 辰 5. BreakOf lists the same pairs, so the two must agree.
    if (d1 % 2 == 1)
        return (d1 - d2 + 12) % 12 == 3;
    return (d2 - d1 + 12) % 12 == 3;
}

bool DGHarm(int d1, int d2)
{
    d1 = Bran12(d1);
    d2 = Bran12(d2);
    if (d1 < 0 || d2 < 0)
        return false;
    return (d1 + d2) % 12 == 9;
}

void GetDgMeet(int DG1, int &DG2, int &DG3)
{
    DG1 = Bran12(DG1);
    if (DG1 < 0) {
        DG2 = DG3 = -1;
        return;
    }
    // Finds the other two of the seasonal block used by dg2ha. Adding 10 or 11 steps back two or
    // one without going negative, and the % 12 below wraps it: 子 1 gives 12, hence 0, and 2.
    switch (DG1 % 3) {
    case 0:
        DG2 = DG1 + 1;
        DG3 = DG1 + 2;
        break;
    case 1:
        DG2 = DG1 + 11;
        DG3 = DG1 + 1;
        break;
    default:
        DG2 = DG1 + 10;
        DG3 = DG1 + 11;
        break;
    }
    DG2 %= 12;
    DG3 %= 12;
}

void GetDGCrime(int DG1, int &DG2, int &DG3)
{
    DG1 = Bran12(DG1);
    if (DG1 < 0) {
        DG2 = DG3 = -1;
        return;
    }
    DG2 = CrimeFirst[DG1];
    DG3 = CrimeSecond[DG1];
}

int GetDGBreak(int DG1)
{
    DG1 = Bran12(DG1);
    return DG1 < 0 ? -1 : BreakOf[DG1];
}

int GetDGHarm(int DG1)
{
    DG1 = Bran12(DG1);
    // 21 is 9 plus 12, which keeps the difference positive up to branch 11; it gives the partner
    // that DGHarm accepts.
    return DG1 < 0 ? -1 : (21 - DG1) % 12;
}

// ---- pillars ----

int TDto60(int t, int d)
{
    // For 壬子, t = 9 and d = 1, the formula has (1 - 9) / 2 = -4, so 10 * 10 + 9 = 109, and % 60
    // gives 49. The 6 in it keeps the value positive when the stem exceeds the branch.
    if (t < 0 || d < 0)
        return -1;
    // A mixed-polarity pair is not checked; the formula stays within 0..59.
    return ((6 - (d % 12 - t % 10) / 2) * 10 + t % 10) % 60;
}

int AccDash(int FG)
{
    if (FG < 0)
        return -1;
    // Six branches on is the opposite branch, and four stems on the one whose element the pillar's
    // stem overcomes. Both shifts are even, so the polarity still matches: 甲子 1 becomes 戊午, 55.
    return TDto60((FG % 10 + 4) % 10, (FG % 12 + 6) % 12);
}

QString Age60(int Age1)
{
    // An age below 60 is listed with its return one cycle later, as in 5、65; from 60 on the number
    // stands alone.
    if (Age1 < 60)
        return QString::number(Age1) + u'、' + QString::number(Age1 + 60);
    return QString::number(Age1);
}
