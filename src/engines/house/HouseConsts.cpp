/*
 * Defines the constant rule tables that the house engine looks up by mountain, direction, star or
 * period. Most are plain literals. CityGateData is cut from strings and SplitGoldFive is expanded
 * from a short pattern, both at compile time, whereas SU9GonDivin is searched out of Divin64 at
 * program start. The header must stay included first: its extern declarations give these const
 * arrays external linkage, which they would otherwise lack.
 */
#include "engines/house/HouseConsts.h"

#include "rules/FateConsts.h"

// Opposite directions, four indexes apart, add up to 180: 坎 at index 0 has 80 and index 4 has 100.
constexpr std::array<int, 8> DUData = {80, 120, 40, 20, 100, 60, 140, 160};
// The second twelve entries repeat the first, so a mountain and the one opposite it (index + 12)
// share their polarity.
constexpr std::array<quint8, 24> SUWord24IY = {1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1,
                                               1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1};
// Must agree with SUWord24IY through SUGB9Star24. Star 2 has indexes 6..8, mountains 15, 16, 17,
// and both tables give polarity 0, 1, 1. Star 5 (indexes 15..17) has no home palace and holds
// zeros.
constexpr std::array<quint8, 27> SU9StarIY = {1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1,
                                              1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1};
// The zeros at indexes 15..17 are fillers for star 5 and do not mean mountain 0. Star 1, at
// indexes 3..5, really does start at mountain 0.
constexpr std::array<quint8, 27> SUGB9Star24 = {12, 13, 14, 0, 1, 2, 15, 16, 17, 6, 7, 8, 9, 10,
                                                11, 0, 0, 0, 21, 22, 23, 18, 19, 20, 3, 4, 5};
// Only the values 0, 1, 2, 6 and 7 occur; the 0 at mountain 5, for example, stands for star 9.
constexpr std::array<quint8, 24> SU9Star24 = {2, 1, 1, 7, 7, 0, 1, 2, 2, 6, 6, 6,
                                              7, 0, 0, 2, 2, 1, 0, 7, 7, 6, 6, 6};

namespace {

// Palace index (0 乾, 1 坎, 2 艮, 3 震, 4 巽, 5 離, 6 坤, 7 兌) of the later-heaven
// trigram of Lo Shu index n (0 = 9); -1 for the centre.
constexpr std::array<int, 9> HouseLaterHeavenPalace = {5, 1, 6, 3, 4, -1, 0, 7, 2};

// Looks up each pair of trigrams as a two-digit code, upper palace in the tens. Facing star 1 and
// mountain star 6 give palaces 1 and 0, hence code 10, and the index of 10 in Divin64 is stored.
std::array<std::array<int, 9>, 9> HouseMakeSU9GonDivin()
{
    // Divin64 is constant-initialised, so reading it during dynamic
    // initialisation is safe.
    std::array<std::array<int, 9>, 9> t{};
    for (int f = 0; f < 9; ++f) {
        for (int m = 0; m < 9; ++m) {
            const int up = HouseLaterHeavenPalace[f];
            const int low = HouseLaterHeavenPalace[m];
            // Star 5 has no trigram, so its row and column keep the initial 0. As 0 is also a
            // valid hexagram index, a caller has to test for star 5 itself.
            if (up < 0 || low < 0)
                continue;
            for (int h = 0; h < 64; ++h) {
                if (Divin64[h] == up * 10 + low) {
                    t[f][m] = h;
                    break;
                }
            }
        }
    }
    return t;
}

} // namespace

// Filled during dynamic initialisation, so a static initialiser in another source file must not
// read it: the order between files is not fixed.
const std::array<std::array<int, 9>, 9> SU9GonDivin = HouseMakeSU9GonDivin();

// Row 0 is a filler, as periods start at 1. Type 1 grades all nine stars: the period's star, the
// next two, then backwards from the one before it, so period 8 gives 8, 9, 1, 7, 6 down to 2. Type
// 0 agrees in the first four positions but leaves some stars out and pads with 0.
constexpr std::array<std::array<std::array<quint8, 9>, 10>, 2> Star9LoHiData = {{
    {{
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 2, 3, 9, 7, 6, 5, 0, 0},
        {2, 3, 4, 1, 9, 6, 5, 7, 0},
        {3, 4, 5, 2, 1, 6, 7, 9, 0},
        {4, 5, 6, 3, 2, 8, 7, 9, 0},
        {5, 6, 7, 4, 3, 2, 9, 0, 0},
        {6, 7, 8, 5, 4, 9, 2, 3, 0},
        {7, 8, 9, 6, 5, 4, 2, 3, 0},
        {8, 9, 1, 7, 6, 2, 3, 4, 5},
        {9, 1, 2, 8, 7, 6, 3, 4, 5},
    }},
    {{
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 2, 3, 9, 8, 7, 6, 5, 4},
        {2, 3, 4, 1, 9, 8, 7, 6, 5},
        {3, 4, 5, 2, 1, 9, 8, 7, 6},
        {4, 5, 6, 3, 2, 1, 9, 8, 7},
        {5, 6, 7, 4, 3, 2, 1, 9, 8},
        {6, 7, 8, 5, 4, 3, 2, 1, 9},
        {7, 8, 9, 6, 5, 4, 3, 2, 1},
        {8, 9, 1, 7, 6, 5, 4, 3, 2},
        {9, 1, 2, 8, 7, 6, 5, 4, 3},
    }},
}};

// Used with a position found in Star9LoHiData. In period 1 star 9 stands at position 3, which is
// grade 3 on level 0 and grade 4 on level 1.
constexpr std::array<std::array<quint8, 9>, 2> Star9LoHiLevelData = {{
    {1, 2, 2, 3, 4, 5, 6, 6, 6},
    {1, 2, 2, 4, 4, 5, 5, 5, 5},
}};

namespace {

// One row of CityGateData: 24 pairs of digit-coded characters.
constexpr std::array<QStringView, 24> HouseGateRow(const char16_t (&s)[49])
{
    // The parameter type fixes 48 characters plus the terminator, so a string of another length
    // does not compile. The views own nothing and point into s, which therefore needs static
    // storage.
    std::array<QStringView, 24> r{};
    for (int i = 0; i < 24; ++i)
        r[i] = QStringView(s + 2 * i, 2);
    return r;
}

// The suffix is the period mod 9, so this row serves period 9. Mountain 3 takes characters 6 and
// 7, "B<".
constexpr char16_t HouseGate0[] = u"9/////B<////?//F/G/B1/2///F4G5//7182/94/5/<//7/8";
constexpr char16_t HouseGate1[] = u"//:@;A//C=D>/E@/A/0//C/DE3////60////3//:/;/6=/>/";
constexpr char16_t HouseGate2[] = u"/?:/;/B<////?//F/G/B1/2//3F/G///71823//:/;<//7/8";
constexpr char16_t HouseGate3[] = u"9//@/A//C=D>/E@/A/0//C/DE3/////07/8/39//////=7>8";
constexpr char16_t HouseGate4[] = u"//:@;AB</////E@/A//B1/2/E//4/56//1/2//4:5;<6////";
constexpr char16_t HouseGate5[] = u"9?//////C=D>?E//////1C2DE3//////718239//////=7>8";
constexpr char16_t HouseGate6[] = u"9//@/AB//=/>//@FAG0B//////F4G560/////94/5//6=/>/";
constexpr char16_t HouseGate7[] = u"9?/////<C/D/?E//////1C2DE//4/5//7182/94/5/<//7/8";
constexpr char16_t HouseGate8[] = u"/?:/;///C=D>?//F/G0//C/D/3F/G/60////3//:/;/6=/>/";

} // namespace

constexpr std::array<std::array<QStringView, 24>, 9> CityGateData = {
    HouseGateRow(HouseGate0), HouseGateRow(HouseGate1), HouseGateRow(HouseGate2), HouseGateRow(HouseGate3), HouseGateRow(HouseGate4),
    HouseGateRow(HouseGate5), HouseGateRow(HouseGate6), HouseGateRow(HouseGate7), HouseGateRow(HouseGate8)};

// Symmetric with 8 on the diagonal, and each row holds 1..8 once; an edit has to change both
// mirrored cells. Row and column come from NaDivin: sitting mountain 0 gives row 4, mountain 1
// gives column 0, and the cell is 3.
constexpr std::array<std::array<quint8, 8>, 8> InSide9StarData = {{
    {8, 2, 6, 1, 3, 7, 5, 4},
    {2, 8, 4, 7, 5, 1, 3, 6},
    {6, 4, 8, 3, 1, 5, 7, 2},
    {1, 7, 3, 8, 6, 2, 4, 5},
    {3, 5, 1, 6, 8, 4, 2, 7},
    {7, 1, 5, 2, 4, 8, 6, 3},
    {5, 3, 7, 4, 2, 6, 8, 1},
    {4, 6, 2, 5, 7, 3, 1, 8},
}};

// Built like InSide9StarData, symmetric with 8 on the diagonal, but with the values in another
// arrangement.
constexpr std::array<std::array<quint8, 8>, 8> OutSide9StarData = {{
    {8, 3, 7, 4, 2, 6, 5, 1},
    {3, 8, 1, 6, 5, 4, 2, 7},
    {7, 1, 8, 2, 4, 5, 6, 3},
    {4, 6, 2, 8, 7, 3, 1, 5},
    {2, 5, 4, 7, 8, 1, 3, 6},
    {6, 4, 5, 3, 1, 8, 7, 2},
    {5, 2, 6, 1, 3, 7, 8, 4},
    {1, 7, 3, 5, 6, 2, 4, 8},
}};

// Each string needs 60 digits, one for every sexagenary number 0..59.
constexpr std::array<QStringView, 3> FlyTSData = {
    u"185864565800472751252788106023626077385864565800472751252788",
    u"406023626077385864565800472751252788106023626077385864565800",
    u"372751252788106023626077385864565800472751252788106023626077"};

constexpr std::array<quint8, 24> NaDivin = {4, 0, 0, 6, 1, 4, 7, 2, 5, 0, 3, 6,
                                            1, 4, 6, 2, 5, 0, 2, 6, 3, 4, 7, 2};

constexpr std::array<quint8, 24> JPWaterData = {5, 1, 1, 3, 7, 5, 5, 7, 1, 1, 3, 3,
                                                7, 5, 3, 7, 1, 1, 7, 3, 3, 5, 5, 7};

// Row r does not contain r itself, and at least one direction appears twice in each row, so a
// direction cannot be mapped back to a single position name.
constexpr std::array<std::array<quint8, 8>, 8> CKData8 = {{
    {6, 5, 2, 7, 3, 5, 4, 1},
    {7, 2, 0, 3, 4, 6, 5, 6},
    {1, 4, 3, 0, 7, 5, 6, 5},
    {5, 6, 4, 1, 0, 6, 7, 2},
    {2, 7, 6, 5, 1, 7, 0, 3},
    {0, 3, 7, 2, 2, 0, 1, 4},
    {3, 0, 1, 4, 1, 3, 2, 7},
    {4, 1, 5, 6, 2, 4, 3, 0},
}};

// The elements are signed because of -1, which has to be tested before the value serves as a
// mountain index.
constexpr std::array<std::array<int, 9>, 8> CKData24 = {{
    {16, 9, 11, 7, 10, 12, 14, 8, 10},
    {22, 5, 13, 17, 16, 12, 14, -1, 16},
    {0, 17, 5, 23, 22, 18, 20, -1, 22},
    {16, 19, 7, 11, 22, 0, 2, -1, 4},
    {20, 23, 17, 13, 4, 0, 2, -1, 20},
    {10, 7, 9, 19, 4, 6, 8, -1, 6},
    {2, 11, 19, 9, 4, 6, 8, -1, 6},
    {4, 13, 23, 5, 10, 6, 8, -1, 10},
}};

// Differs from CKData24 only in columns 4 to 7. Here -1 also turns up in columns 5 and 6, not just
// in column 7.
constexpr std::array<std::array<int, 9>, 8> CKData24C = {{
    {16, 9, 11, 7, 6, 8, 10, -1, 10},
    {22, 5, 13, 17, 10, 12, 14, -1, 16},
    {0, 17, 5, 23, 18, 20, -1, -1, 22},
    {16, 19, 7, 11, 22, 0, 2, -1, 4},
    {20, 23, 17, 13, 0, 2, 4, -1, 20},
    {10, 7, 9, 19, 4, -1, -1, -1, 6},
    {2, 11, 19, 9, 4, 6, 8, -1, 6},
    {4, 13, 23, 5, 6, 8, -1, -1, 10},
}};

namespace {

// Expands 24 mountains of five sectors each; positions 0, 2 and 4 are unusable. Mountain 5 belongs
// to group 2, so sectors 26 and 28 get 1 and 0, while 25, 27 and 29 get -1.
constexpr std::array<qint8, 120> HouseMakeSplitGoldFive()
{
    // Pair (position 1, position 3) of each mountain's nayin elements:
    // 0 = earth, metal; 1 = water, earth; 2 = fire, wood.
    constexpr std::array<int, 24> group = {0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0,
                                           0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0};
    constexpr std::array<std::array<qint8, 2>, 3> pair = {{{2, 3}, {4, 2}, {1, 0}}};
    std::array<qint8, 120> t{};
    for (int m = 0; m < 24; ++m) {
        t[m * 5 + 0] = -1;
        t[m * 5 + 1] = pair[group[m]][0];
        t[m * 5 + 2] = -1;
        t[m * 5 + 3] = pair[group[m]][1];
        t[m * 5 + 4] = -1;
    }
    return t;
}

} // namespace

constexpr std::array<qint8, 120> SplitGoldFive = HouseMakeSplitGoldFive();
