// Hidden stems, ten gods, life stages, derived pillars and spirit stars.
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"

#include "foundation/Func.h"
#include "foundation/VadMath.h"

#include <algorithm>

// The padding is -1 because 0 is a real stem (癸).
constexpr std::array<std::array<int, 3>, 12> ah1 = {{
    {9, 1, -1}, {0, -1, -1}, {6, 0, 8}, {1, 3, -1}, {2, -1, -1}, {5, 2, 0},
    {3, 7, -1}, {4, -1, -1}, {6, 4, 2}, {7, 9, -1}, {8, -1, -1}, {5, 8, 4},
}};
// The digits of an entry add up to ten, with ':' (the character after '9') counting as ten.
constexpr std::array<QStringView, 12> DgWon = {
    u"640", u":00", u"145", u"532", u":00", u"244", u"631", u"640", u"352", u"631", u":00", u"415",
};
// AccLive12 reads this table in two ways. For an even stem the entry is the branch where stage 1
// falls; for an odd stem that branch is 2 minus the entry, modulo 12. Stem 1 has 2 and starts at
// branch 0, stem 2 has 7 and starts at branch 7.
constexpr std::array<quint8, 10> CSData = {4, 2, 7, 11, 10, 11, 10, 8, 1, 5};
constexpr std::array<quint8, 5> CSFive12 = {0, 3, 3, 6, 9};
constexpr std::array<quint8, 5> CSFive42 = {0, 3, 9, 6, 9};

namespace {

// Number of hidden stems of each branch.
constexpr std::array<quint8, 12> HideCount = {2, 1, 3, 3, 1, 3, 3, 2, 3, 3, 1, 3};
// Salary branch of each stem.
constexpr QStringView LuShenDigits = u"13467679:0";

// The constant digit tables wrapped for CountVal without copying them.
inline QString RawView(QStringView v)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(v.utf16()), v.size());
}

// Stem number of a hidden-stem character: '-' is none.
int HideStem(const QString &s, int i)
{
    // The dash has to be caught before CountVal, which is meant for digits. The caller keeps i
    // within the string.
    return s.at(i) == u'-' ? -1 : CountVal(s, i);
}

// Twelve-slot set of the given branches; negative ones are skipped.
std::array<bool, 12> MarkBranches(std::initializer_list<int> dgs)
{
    std::array<bool, 12> m{};
    for (int d : dgs) {
        if (d >= 0)
            m[d % 12] = true;
    }
    return m;
}

} // namespace

// ---- hidden stems ----

int DgHideBase(int d, int i)
{
    if (d < 0 || i < 0)
        return -1;
    // The position wraps modulo 3, so i = 3 reads the first slot again; DgHideWon_Old rejects it
    // instead.
    return HideStem(RawView(DgHideDataBase[d % 12]), i % 3);
}

int DgHideShow(int d, int i)
{
    if (d < 0 || i < 0)
        return -1;
    d %= 12;
    // The shown table is written by options and scripts; an entry that is not
    // three digits or dashes reads as the classical one rather than failing
    // inside a chart painter.
    const QString &s = DgHideDataShow[d];
    if (!IsDgHideEntry(s))
        return HideStem(RawView(DgHideDataBase[d]), i % 3);
    return HideStem(s, i % 3);
}

int DgHideWon_Old(int d, int i)
{
    if (d < 0 || d >= 12 || i < 0 || i >= 3)
        return -1;
    return ah1[d][i];
}

int DgHideWon_New(int d, int i)
{
    // Bad input gives 0, not -1, because the result is an amount of strength and not a stem
    // number.
    if (d < 0 || i < 0)
        return 0;
    return CountVal(RawView(DgWon[d % 12]), i % 3);
}

int DgHideWon1(int d, int i)
{
    if (d < 0 || d >= 12)
        return 0;
    // Shares in percent by number of hidden stems; each split (100, 70 + 30, 60 + 25 + 15) adds up
    // to 100.
    switch (HideCount[d]) {
    case 1:
        return i == 0 ? 100 : 0;
    case 2:
        return i == 0 ? 70 : i == 1 ? 30 : 0;
    default:
        return i == 0 ? 60 : i == 1 ? 25 : i == 2 ? 15 : 0;
    }
}

// ---- ten gods ----

int AccTenStar(int z, int s)
{
    if (z < 0 || s < 0)
        return -1;
    z %= 10;
    s %= 10;
    // Stems pair up as (1,2), (3,4) and so on, and an odd s against an even z needs two more to
    // land in the right pair. For z = 2, s = 1: (1 - 2 + 13) % 10 = 2, while s = 2 gives 1, the
    // value for equal stems.
    if (s % 2 == 1 && z % 2 == 0)
        return (s - z + 13) % 10;
    return (s - z + 11) % 10;
}

int TenStarType(int s)
{
    if (s < 0)
        return -1;
    // Joins gods in pairs: 1 and 2 give 1, 3 and 4 give 2, while 9 and 0 both give 0.
    return ((s + 1) / 2) % 5;
}

int AccTenStarBack(int z, int ss)
{
    if (z < 0 || ss < 0)
        return -1;
    // Inverse of AccTenStar, which needs its own case when both are even: z = 2 with god 4 gives
    // 13 % 10 = 3, and AccTenStar(2, 3) is 4 again.
    if (z % 2 == 0 && ss % 2 == 0)
        return (z + ss + 7) % 10;
    return (z + ss + 9) % 10;
}

int AccTenStarFive(int z, int ss)
{
    return TGFive(AccTenStarBack(z, ss));
}

int InOutType(int s)
{
    return (s >= 3 && s <= 8) ? 1 : 0;
}

int FiveToSUS(int Five1, std::span<const int, 5> SUS1)
{
    for (int i = 0; i < 5; ++i) {
        if (SUS1[i] == Five1)
            return i;
    }
    // An element absent from the list gives the same 0 as one found in the first place.
    return 0;
}

// ---- derived pillars ----

int Rat5(int Stem1, int HourDG1)
{
    if (Stem1 < 0 || HourDG1 < 0)
        return -1;
    // 亥 must count as 12 here, since the sum is reduced by ten and not twelve. For stem 1 and 亥:
    // 12 + 2 + 8 = 22 gives stem 2; for 子 it is 11, giving stem 1.
    return (OneBaseMod(12, HourDG1) + (Stem1 % 10) * 2 + 8) % 10;
}

int AccTaiUan(int t1, int d1)
{
    if (t1 < 0 || d1 < 0)
        return -1;
    return TDto60((t1 + 1) % 10, (d1 + 3) % 12);
}

int SpaceDie(int f)
{
    if (f < 0)
        return -1;
    // Gives the first of the two void branches of the pillar's group of ten. Pillars 1 to 10 give
    // 11 and pillars 11 to 20 give 9; pillar 0 counts as the sixtieth and gives 1.
    return 11 - ((f + 59) % 60) / 10 * 2;
}

int SpaceDie1(int t, int d)
{
    if (t < 0 || d < 0)
        return -1;
    return (((t + 9) % 10) + 2 * (((d + 11) % 12) / 2) + 3) % 12;
}

int FGFirst(int FG1)
{
    if (FG1 < 0)
        return -1;
    // First pillar of the group of ten: 13 gives 11, and 0, as the last of the cycle, gives 51.
    return ((FG1 + 59) % 60) / 10 * 10 + 1;
}

// ---- stars ----

int AccLuShen(int TG1)
{
    if (TG1 < 0)
        return -1;
    return CountVal(RawView(LuShenDigits), TG1 % 10);
}

bool tekz(int t, int d)
{
    if (t < 0 || d < 0)
        return false;
    t %= 10;
    d %= 12;
    switch (d) {
    case 2: // 丑
    case 8: // 未
        return t == 1 || t == 5 || t == 7;
    case 1: // 子
    case 9: // 申
        return t == 2 || t == 6;
    case 10: // 酉
    case 0:  // 亥
        return t == 3 || t == 4;
    case 4: // 卯
    case 6: // 巳
        return t == 9 || t == 0;
    case 3: // 寅
    case 7: // 午
        return t == 8;
    // Only 辰 (5) and 戌 (11) get here; they have no matching stem.
    default:
        return false;
    }
}

// Stage 1 falls on the start branch and the twelfth stage is 0. Types 1 and 2 go by element,
// always forward, and take it from TG1 when Five1 is negative. Any other type goes by stem,
// forward for odd stems and backward for even ones.
int AccLive12(int Five1, int TG1, int DG1, int Type1)
{
    if (DG1 < 0)
        return -1;
    DG1 %= 12;
    if (Type1 == 1 || Type1 == 2) {
        if (Five1 < 0)
            Five1 = TGFive(TG1);
        if (Five1 < 0 || Five1 > 4)
            return -1;
        const auto &start = Type1 == 1 ? CSFive12 : CSFive42;
        // Fire starts at 3, so branch 3 gives (3 + 13 - 3) % 12 = 1.
        return (DG1 + 13 - start[Five1]) % 12;
    }
    if (TG1 < 0)
        return -1;
    TG1 %= 10;
    if (TG1 % 2 == 1)
        return (CSData[TG1] + DG1 - 1) % 12;
    return (CSData[TG1] - DG1 + 13) % 12;
}

bool AccArrowKnife(int TG, int DG1, int DG2, int DG3, int DG4)
{
    if (TG < 0)
        return false;
    const auto m = MarkBranches({DG1, DG2, DG3, DG4});
    switch (TG % 10) {
    case 1:
    case 7:
        // Both opposite branches must be present, in any of the four positions; one alone is not
        // enough.
        return m[4] && m[10]; // 卯酉
    case 2:
    case 8:
        return m[5] && m[11]; // 辰戌
    case 3:
    case 5:
    case 9:
        return m[1] && m[7]; // 子午
    default:
        return m[2] && m[8]; // 丑未
    }
}

bool AccBackHead(int DG, int DG1, int DG2, int DG3, int DG4)
{
    if (DG < 0)
        return false;
    const auto m = MarkBranches({DG1, DG2, DG3, DG4});
    // Only the four earth branches have an entry, and the full group of three must be present.
    switch (DG % 12) {
    case 8: // 未: 申子辰
        return m[9] && m[1] && m[5];
    case 2: // 丑: 寅午戌
        return m[3] && m[7] && m[11];
    case 5: // 辰: 巳酉丑
        return m[6] && m[10] && m[2];
    case 11: // 戌: 亥卯未
        return m[0] && m[4] && m[8];
    default:
        return false;
    }
}

void StemToGonYear(int Stem1, int Bran1, std::span<int, 12> Gon1)
{
    const int b = TDto60(Stem1, Bran1);
    for (int i = 0; i < 12; ++i) {
        if (b < 0)
            Gon1[i] = -1;
        else
            Gon1[(b + i) % 12] = (b + i) % 10;
    }
}

// Steps stem and branch separately without TDto60, so the two need not form a pillar of the cycle.
void StemToGon(int Stem1, int Bran1, std::span<int, 12> Gon1)
{
    for (int i = 0; i < 12; ++i) {
        if (Stem1 < 0 || Bran1 < 0)
            Gon1[i] = -1;
        else
            Gon1[(Bran1 + i) % 12] = (Stem1 + i) % 10;
    }
}

int AccHouseDivin(int Sex, int Year)
{
    // Floored remainders: a year before 1 still picks one of the nine palaces.
    int n;
    if (Sex == 1) {
        // For year 4: (4 + 7) % 9 = 2 and 9 - 2 = 7. The outer remainder turns nine into 0. Five
        // has no trigram of its own and becomes 2 here, 8 in the other branch.
        n = FloorMod(9 - FloorMod(FloorMod(Year, 9) + 7, 9), 9);
        if (n == 5)
            n = 2;
    } else {
        n = FloorMod(FloorMod(Year, 9) + 4, 9);
        if (n == 5)
            n = 8;
    }
    return PosToDivin[n];
}

bool AccWar(int Num, int Age)
{
    // Has to come first, because the last test would accept this age with a difference of 0. For
    // Num = 12 the matching ages are 2, 13, 22 and so on, but not 11.
    if (Age == Num - 1)
        return false;
    if (Age >= Num + 1 && (Age - Num - 1) % 9 == 0)
        return true;
    if (Age <= Num - 1 && (Num - 1 - Age) % 9 == 0)
        return true;
    return false;
}

int TaiSac(int d, int dg4)
{
    if (d < 0 || dg4 < 0)
        return -1;
    // Counts from d to dg4 inclusively: equal branches give 1, the next one 2, and the twelfth
    // comes out as 0.
    return (dg4 % 12 - d % 12 + 13) % 12;
}
