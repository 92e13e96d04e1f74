// Compass seats, nine palaces, hours, era years, almanac tests, hexagrams.
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

// Checks the functions that turn bearings, hours, years and pillars into table indexes, and those
// that move between palaces or hexagrams. Many tests run rows of inputs with expected results,
// then sweep a whole range for what must hold throughout: results stay inside the table, and a
// conversion undoes its partner. Stems and branches count from 1 with the last one stored as 0,
// and -1 often means that there is no answer. Only the hour name tests need setup, because their
// texts come from constants that FateHourNames loads first.
TEST(FateSeats, AngleToSectors)
{
    struct { double a; int s4, s8, s12, s24; } rows[] = {
        {0, 0, 0, 1, 1}, {337.5, 0, 0, 0, 0}, {337.4, 0, 7, 0, 23}, {352.5, 0, 0, 1, 1}, {359.9, 0, 0, 1, 1},
        {22.5, 0, 1, 2, 3}, {22.4, 0, 0, 2, 2}, {315, 0, 7, 0, 22}, {330, 0, 7, 0, 23}, {90, 1, 2, 4, 7},
        {180, 2, 4, 7, 13}, {270, 3, 6, 10, 19}, {314.999, 3, 7, 11, 22},
    };
    // The rows follow from where the sectors begin: the four and the twelve start at 315, the
    // eight and the twenty-four at 337.5. Bearing 90 lies 112.5 past the first mountain's start,
    // and 112.5 / 15 = 7.5 gives mountain 7.
    for (auto r : rows) {
        EXPECT_EQ(AngleToSeat4(r.a), r.s4) << r.a;
        EXPECT_EQ(AngleToSeat8(r.a), r.s8) << r.a;
        EXPECT_EQ(AngleToSeat12(r.a), r.s12) << r.a;
        EXPECT_EQ(AngleToSeat24(r.a), r.s24) << r.a;
    }
    EXPECT_EQ(AngleToSeat64(337.5), 0);
    EXPECT_EQ(AngleToSeat64(0), 4);
    EXPECT_EQ(AngleToSeat120(337.5), 0);
    EXPECT_EQ(AngleToSeat120(0), 7);
    EXPECT_EQ(AngleToSeat12Divin(0), 1);
    EXPECT_EQ(AngleToSeat12Divin(359), 0);
}

TEST(FateSeats, BearingsOutsideOneTurnStayInTheTable)
{
    // -40 is the bearing 320 (乾 mountain), not sector -1.
    struct { double a, same; } rows[] = {
        {-40, 320}, {-0.0, 0}, {-360, 0}, {720 + 5, 5}, {-1e-20, 0}, {-1e-13, 360 - 1e-13}, {360, 0}, {1e12 + 0.5, 280.5},
        {-337.5, 22.5},
    };
    // -1e-20 is the hard row: adding 360 to it rounds to exactly 360 in double, so one added turn
    // does not bring it below 360. 1e12 lies 280 past a whole number of turns.
    for (auto r : rows) {
        EXPECT_EQ(AngleToSeat24(r.a), AngleToSeat24(r.same)) << r.a;
        EXPECT_EQ(AngleToSeat4(r.a), AngleToSeat4(r.same)) << r.a;
        EXPECT_EQ(AngleToSeat64(r.a), AngleToSeat64(r.same)) << r.a;
    }
    EXPECT_EQ(AngleToSeat24(-40), 22);
    const double odd[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min()};
    // NaN and the infinities belong to no sector, and converting them straight to int is
    // undefined. No particular index is expected, only one that fits the table.
    for (double a : odd) {
        const int s4 = AngleToSeat4(a), s8 = AngleToSeat8(a), s12 = AngleToSeat12(a), s24 = AngleToSeat24(a);
        const int s64 = AngleToSeat64(a), s120 = AngleToSeat120(a), s12d = AngleToSeat12Divin(a);
        EXPECT_TRUE(s4 >= 0 && s4 < 4 && s8 >= 0 && s8 < 8 && s12 >= 0 && s12 < 12) << a;
        EXPECT_TRUE(s24 >= 0 && s24 < 24 && s64 >= 0 && s64 < 64 && s120 >= 0 && s120 < 120) << a;
        EXPECT_TRUE(s12d >= 0 && s12d < 12) << a;
        const int item = AngleToSTItem(float(a), 3);
        EXPECT_TRUE(item >= 0 && item < 72) << a;
    }
    // every step of a fine sweep, also negative, lands inside the tables
    for (int k = -7200; k < 7200; ++k) {
        // The tiny step down puts the bearing just below each sector edge it meets, such as 337.5
        // at k = 3375. In the checks, the unsigned cast makes a negative index huge, so one
        // comparison covers both ends.
        const double a = k * 0.1 - 1e-12;
        ASSERT_LT(unsigned(AngleToSeat24(a)), 24u) << a;
        ASSERT_LT(unsigned(AngleToSeat64(a)), 64u) << a;
        ASSERT_LT(unsigned(AngleToSeat120(a)), 120u) << a;
        ASSERT_LT(unsigned(AngleToSTItem(float(a), 3)), 72u) << a;
    }
}

TEST(FateSeats, MansionsCoverTheCircle)
{
    EXPECT_EQ(AngleToStar28(5), 7);
    EXPECT_EQ(AngleToStar28(360), 0); // no range holds 360
    EXPECT_EQ(AngleToStar28(std::nan("")), 0);
    // the 28 ranges tile 0..360 without gaps or overlaps
    for (double a = 0.05; a < 360; a += 0.1) {
        int hits = 0;
        // Range i runs from Star28Angle[i] up to, but not including, Star28Angle[i + 28]. No hit
        // would be a gap, two hits an overlap.
        for (int i = 0; i < 28; ++i)
            hits += Star28Angle[i] <= a && a < Star28Angle[i + 28];
        EXPECT_EQ(hits, 1) << a;
    }
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(AngleToStar28(Star28Angle[i]), i) << i;
}

TEST(FateSeats, SubItemsAndMountains)
{
    EXPECT_EQ(AngleToSTItem(355, 3), 3);
    EXPECT_EQ(AngleToSTItem(5, 3), 5);
    EXPECT_EQ(AngleToSTItem(1, 3), 4);
    EXPECT_EQ(AngleToSTItem(-5, 3), 3);
    EXPECT_FLOAT_EQ(Seat24ToAngle(0), 345);
    EXPECT_FLOAT_EQ(Seat24ToAngle(1), 0);
    EXPECT_FLOAT_EQ(Seat24ToAngle(-1), 330);
    EXPECT_FLOAT_EQ(STItemToAngle(3), 354);
    EXPECT_FLOAT_EQ(STItemToAngle(4), 0);
    EXPECT_FLOAT_EQ(STItemToAngle(5), 6);
    // The angle returned for an item need not be its middle: item 3 covers 352.5 to 357.5 and
    // answers 354. It only has to fall back into the same item.
    for (int i = 0; i < 72; ++i)
        EXPECT_EQ(AngleToSTItem(STItemToAngle(i), 3), i) << i;
    for (int s = 0; s < 24; ++s)
        EXPECT_EQ(AngleToSeat24(Seat24ToAngle(s)), s) << s;

    for (int d = 0; d < 12; ++d) {
        EXPECT_EQ(Seat24ToDG1(DGToSeat(d)), d) << d;
        EXPECT_EQ(AngleToSeat12(Seat24ToAngle(DGToSeat(d))), d) << d;
    }
    EXPECT_EQ(DGToSeat(1), 1);
    EXPECT_EQ(DGToSeat(0), 23);
    EXPECT_EQ(DGToSeat(12), 23);
    EXPECT_EQ(DGToSeat(-1), -1);
    for (int s = 0; s < 24; s += 2)
        EXPECT_EQ(Seat24ToDG1(s), -1);
    EXPECT_EQ(Seat24ToDG1(24), -1);
    EXPECT_EQ(Seat24ToDG1(-1), -1);

    EXPECT_TRUE(DgDashSeat(7, 0));   // 午 against north
    EXPECT_FALSE(DgDashSeat(1, 0));
    EXPECT_EQ(AccFollowSeat8(7, 1), 2);
    EXPECT_EQ(AccFollowSeat8(7, 0), 0);
    EXPECT_EQ(AccFollowSeat24(7, 1), 6);
    // Branches of one group leave the same remainder by four: 申子辰 are 9, 1 and 5, all leaving 1.
    // The results count quarters from north (0) through east (1).
    EXPECT_EQ(AccKillPos(1), 2); // 申子辰: south
    EXPECT_EQ(AccKillPos(3), 0); // 寅午戌: north
    EXPECT_EQ(AccKillPos(0), 3); // 亥卯未: west
    EXPECT_EQ(AccKillPos(2), 1); // 巳酉丑: east
    EXPECT_EQ(AccKillPos(-1), -1);
}

TEST(FatePalaces, FlyingNumbers)
{
    std::array<int, 9> seat{};
    Gon9ToSeat(5, false, seat);
    EXPECT_EQ(seat, (std::array<int, 9>{1, 8, 3, 4, 0, 2, 7, 6, 5}));
    for (int c = 0; c < 9; ++c) {
        std::array<int, 9> fwd{}, back{};
        Gon9ToSeat(c, false, fwd);
        Gon9ToSeat(c, true, back);
        EXPECT_EQ(fwd[8], c);
        EXPECT_EQ(back[8], c);
        for (int i = 0; i < 9; ++i) {
            // Each direction's home number moves by c - 5, and reversed flight mirrors it: with c
            // = 1, north holds 6 forward and 5 backward. Adding 9 keeps the left side of % from
            // going negative.
            EXPECT_EQ(fwd[i], (Seat8ToPos8[i] - 5 + c + 9) % 9) << c << "," << i;
            EXPECT_EQ(back[i], (5 - Seat8ToPos8[i] + c + 9) % 9) << c << "," << i;
        }
    }
    Gon9ToSeat(14, false, seat);
    EXPECT_EQ(seat[8], 5);
    Gon9ToSeat(-1, false, seat);
    for (int v : seat)
        EXPECT_EQ(v, -1);

    EXPECT_EQ(GonFly(1, 1), 8);  // no step: the centre
    EXPECT_EQ(GonFly(1, 2), 1);  // one step: 乾 (6)
    // From pillar 2 to pillar 1 takes 59 steps round the cycle of sixty; starting at the centre,
    // 5, that ends on number 64 % 9 = 1. A negative second argument flies backward, so -2 goes one
    // step from 5 to 4.
    EXPECT_EQ(GonFly(2, 1), PosToDivin[(59 + 5) % 9]);
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(PosToDivinR[n], PosToDivin[(10 - n) % 9]) << n;
    EXPECT_EQ(GonFly(1, -2), PosToDivinR[6]);
    // The result is the number of whole rounds of nine: 19 steps make 2, and 20 to 1 is 41 steps
    // round the cycle, which make 4.
    EXPECT_EQ(GonFlyLap(1, 20), 2);
    EXPECT_EQ(GonFlyLap(20, 1), 4);
    EXPECT_NO_FATAL_FAILURE(GonFly(INT_MIN, INT_MIN));
    EXPECT_LT(unsigned(GonFly(INT_MIN, INT_MIN)), 9u);
    EXPECT_GE(GonFlyLap(INT_MIN, 3), 0);
}

TEST(FatePalaces, NineStarYearsAndMonths)
{
    struct { int year, star; } years[] = {{2024, 3}, {2023, 4}, {2025, 2}, {2017, 1}, {2018, 9}, {3008, 9}, {3009, 8}, {1, 1}};
    for (auto r : years)
        EXPECT_EQ(AccYearGB_(r.year), r.star) << r.year;
    for (int y : {INT_MIN, -5, 0, INT_MAX}) {
        const int s = AccYearGB_(y);
        EXPECT_TRUE(s >= 1 && s <= 9) << y;
    }
    struct { int dg, month, star; } months[] = {
        {1, 1, 8}, {5, 1, 5}, {3, 1, 2}, {1, 2, 7}, {1, 9, 9}, {1, 10, 8}, {0, 12, 9}, {2, 1, 5}, {-1, 1, -1},
    };
    // The first month's star depends on the branch's remainder by three (1 gives 8, 2 gives 5, 0
    // gives 2) and drops by one each month. Branch 1 in month 9 reaches 8 - 8 = 0, which is
    // written 9.
    for (auto r : months)
        EXPECT_EQ(AccMonthGB_(r.dg, r.month), r.star) << r.dg << "," << r.month;
}

TEST(FateHours, BranchesAndListEntries)
{
    const int bran[24] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 0, 0, 1};
    // A branch covers two clock hours, and 子 spans midnight with 23 and 0. BranToHour picks the
    // later of the two, so 亥 gives 22.
    for (int h = 0; h < 24; ++h) {
        EXPECT_EQ(HourToBran(h), bran[h]) << h;
        EXPECT_EQ(HourToBran(BranToHour(bran[h])), bran[h]);
    }
    EXPECT_EQ(BranToHour(1), 0);
    EXPECT_EQ(BranToHour(0), 22);
    EXPECT_EQ(BranToHour(12), 22);
    EXPECT_EQ(HourToBran(-1), -1);
    EXPECT_EQ(BranToHour(-1), -1);

    struct { int hour, mode, index; } toIndex[] = {
        {23, 0, 12}, {0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {22, 0, 11}, {23, 1, 1}, {0, 1, 1}, {21, 1, 0}, {22, 1, 0},
        {23, 5, 12}, {-1, 0, 0}, {-3, 0, 11}, {-3, 1, 0}, {47, 0, 0},
    };
    // Entry 12 belongs to hour 23 itself: -1 and 47 would wrap to 23, yet they give entry 0, while
    // -3 wraps to 21 and gives 11. An unknown mode such as 5 acts as mode 0.
    for (auto r : toIndex)
        EXPECT_EQ(HourToIndex(r.hour, r.mode), r.index) << r.hour << " mode " << r.mode;
    for (int h = -50; h < 50; ++h) {
        EXPECT_LE(HourToIndex(h, 0), 12) << h;
        EXPECT_LE(HourToIndex(h, 1), 11) << h;
    }
    struct { int index, mode, hour; } toHour[] = {
        {12, 0, 23}, {0, 0, 0}, {5, 0, 10}, {-1, 0, 0}, {13, 0, 0}, {0, 1, 22}, {1, 1, 0}, {11, 1, 20},
        {-1, 1, 0}, {3, 2, 0},
    };
    // Unlike in HourToIndex, an unknown mode gives 0 here, and so does an index outside the list.
    // Mode 1 starts with 亥 at hour 22, so entry 11 is 22 + 22 = 44, less 24, hour 20.
    for (auto r : toHour)
        EXPECT_EQ(IndexToHour(r.index, r.mode), r.hour) << r.index << " mode " << r.mode;
    // list entry -> first hour -> the same entry
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(HourToIndex(IndexToHour(i, 0), 0), i) << i;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(HourToIndex(IndexToHour(i, 1), 1), i) << i;
}

TEST(FateYears, EraOffsets)
{
    struct { int year, offset, shown; } rows[] = {
        {1, -1, -1}, {2024, -1911, 113}, {1911, -1911, -1}, {1912, -1911, 1}, {5, 0, 5}, {-1, 0, -1},
    };
    // No year 0 is shown: 1911 - 1911 appears as -1, and the way back must read that -1 as 0 to
    // reach 1911 again.
    for (auto r : rows) {
        EXPECT_EQ(AccYearOffset(r.year, r.offset), r.shown) << r.year << "," << r.offset;
        EXPECT_EQ(AccYearUnOffset(r.shown, r.offset), r.year) << r.shown << "," << r.offset;
    }
    EXPECT_EQ(AccYearUnOffset(-1, -1), 1);
}

TEST(FateAlmanac, DirectionTests)
{
    // north is 坎 (0), so only pillars whose table entry is 0 pass at 0 degrees
    EXPECT_TRUE(AccLTDC_YearFG(4, 0));   // entry 4 is 坎
    EXPECT_TRUE(AccLTDC_YearFG(64, 0));  // pillars wrap at 60
    EXPECT_FALSE(AccLTDC_YearFG(1, 0));
    EXPECT_TRUE(AccLTDC_YearFG(9, 315)); // entry 0 is 乾
    EXPECT_TRUE(AccLTDC_YearFG(0, 90));   // 癸亥 counts as 60: entry 6, 震
    EXPECT_FALSE(AccLTDC_YearFG(-1, 0));
    EXPECT_TRUE(AccLTDC_YearTG(2, 0));
    EXPECT_TRUE(AccLTDC_YearTG(12, 0));
    EXPECT_FALSE(AccLTDC_YearTG(-1, 0));
    EXPECT_TRUE(AccLTDC_YearDG(0, 0));
    EXPECT_TRUE(AccLTDC_YearDG(0, 322));  // mountain 22
    EXPECT_TRUE(AccLTDC_YearDG(1, 225));  // mountain 16 坤
    EXPECT_FALSE(AccLTDC_YearDG(1, 0));
    EXPECT_FALSE(AccLTDC_YearDG(-4, 0));
    EXPECT_TRUE(AccLTDC_Month(1, 1, 0));
    EXPECT_FALSE(AccLTDC_Month(1, 8, 0)); // the -1 entries never match
    EXPECT_FALSE(AccLTDC_Month(-1, 1, 0));
    EXPECT_TRUE(AccLTDC_DayFG(3, 0));
    EXPECT_FALSE(AccLTDC_DayFG(-4, 0));

    const int days[12][2] = {{2, 9}, {4, 0}, {6, 1}, {8, 4}, {12, 8}, {16, 5}, {18, 11}, {20, 2}, {22, 6}, {24, 3}, {26, 7}, {28, 10}};
    // The count runs over every pairing of day and branch. Together with the loop after it, a
    // total of 12 proves that the listed pairs match and no others do.
    int hits = 0;
    for (int day = 0; day <= 31; ++day)
        for (int dg = 0; dg < 12; ++dg)
            hits += AccLTDC_Day(dg, day);
    EXPECT_EQ(hits, 12);
    for (auto &p : days)
        EXPECT_TRUE(AccLTDC_Day(p[1], p[0]));

    const int hour[5] = {1, 1, 4, 7, 10};
    for (int t = 0; t < 10; ++t)
        for (int h = 0; h < 12; ++h)
            EXPECT_EQ(AccLTDC_Hour(t, h), h == hour[t % 5]) << t << "," << h;
    EXPECT_FALSE(AccLTDC_Hour(-1, 1));

    // 甲 sees 丑 and 未 as nobles; 己 sees 子 and 申
    EXPECT_TRUE(AccLWJG(TDto60(1, 9), TDto60(6, 2)));   // 甲申 with 己丑
    EXPECT_TRUE(AccLWJG(TDto60(1, 1), TDto60(6, 2)));   // 甲子 with 己丑
    EXPECT_FALSE(AccLWJG(TDto60(1, 1), TDto60(6, 4)));  // 己卯: 卯 is no noble of 甲
    EXPECT_TRUE(AccLWJG(TDto60(1, 1), TDto60(6, 8)) == (tekz(6, 1) && tekz(1, 8)));
    EXPECT_FALSE(AccLWJG(-1, 3));
}

TEST(FateHexagrams, TransformsAndChanges)
{
    EXPECT_EQ(AccDivinGon(9), 6);
    EXPECT_EQ(AccDivinGon(0), 1);
    EXPECT_EQ(AccDivinGon(63), 2);
    EXPECT_EQ(AccDivinGon(64), 8);
    EXPECT_EQ(AccDivinGon(65), -1);
    EXPECT_EQ(AccDivinGon(-1), -1);
    EXPECT_EQ(AccDivinChg(0, 0), 1);
    EXPECT_EQ(AccDivinTrans(0, 0), 48);
    EXPECT_EQ(AccDivinTrans(48, 0), 0);
    EXPECT_EQ(AccDivinTrans(0, 2), 0);  // 乾's nuclear hexagram is 乾
    EXPECT_EQ(AccDivinTrans(7, 9), 7);
    for (int h : {-1, 64, 100}) {
        EXPECT_EQ(AccDivinChg(h, 0), -1);
        EXPECT_EQ(AccDivinTrans(h, 0), -1);
    }
    for (int h = 0; h < 64; ++h) {
        EXPECT_EQ(AccDivinTrans(AccDivinTrans(h, 0), 0), h) << h;
        EXPECT_EQ(AccDivinTrans(AccDivinTrans(h, 1), 1), h) << h;
        // Kinds 0 and 1 undo themselves when applied twice; that is not expected of the nuclear
        // hexagram, so only its range is checked.
        const int nuc = AccDivinTrans(h, 2);
        EXPECT_TRUE(nuc >= 0 && nuc < 64);
        for (int c = 0; c < 6; ++c) {
            const int changed = AccDivinChg(h, c);
            EXPECT_NE(changed, h);
            EXPECT_EQ(AccDivinChg(changed, c), h) << h << " line " << c;
        }
        // the first hexagram of a palace changes its bottom line first
        if (h % 8 == 0)
            EXPECT_EQ(AccDivinChg(h, 0), h + 1) << h;
        EXPECT_EQ(AccDivinChg(h, 6), AccDivinChg(h, 0)); // line numbers wrap
        EXPECT_EQ(AccDivinChg(h, -1), AccDivinChg(h, 5));
    }
    // Decimal digits are stored from the lowest up. Missing ones become 0 and a seventh is
    // dropped, so the leading 3 of 3210123 is lost.
    EXPECT_EQ(IntToDivin6(123456), (std::array<int, 6>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(IntToDivin6(1), (std::array<int, 6>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(IntToDivin6(3210123), (std::array<int, 6>{3, 2, 1, 0, 1, 2}));
}

class FateHourNames : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture. The assertion makes a failed load show up
    // here as well as in the name comparisons that depend on it.
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
};

TEST_F(FateHourNames, HourListsInBothModes)
{
    QStringList items{QStringLiteral("stale")};
    InitHourItem(items, 0, false, false);
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items.first(), QStringLiteral("早子"));
    EXPECT_EQ(items.last(), QStringLiteral("夜子"));
    EXPECT_EQ(items[1], QStringLiteral("丑"));

    InitHourItem(items, 0, true, false);
    ASSERT_EQ(items.size(), 13);
    // The two halves of 子 keep their own names without 時, even when the suffix is asked for; the
    // entries between them take it.
    EXPECT_EQ(items[0], QStringLiteral("早子"));
    EXPECT_EQ(items[1], QStringLiteral("丑時"));
    EXPECT_EQ(items[12], QStringLiteral("夜子"));

    InitHourItem(items, 0, true, true);
    EXPECT_EQ(items[0], QStringLiteral("早子 (00~01)"));
    EXPECT_EQ(items[11], QStringLiteral("亥時 (21~23)"));
    EXPECT_EQ(items[12], QStringLiteral("夜子 (23~00)"));

    InitHourItem(items, 1, false, true);
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items[0], QStringLiteral("亥"));
    EXPECT_EQ(items[1], QStringLiteral("子"));

    InitHourItem(items, 1, true, true); // no time label in this mode
    EXPECT_EQ(items[0], QStringLiteral("亥時"));
    EXPECT_EQ(items[11], QStringLiteral("戌時"));

    InitHourItem(items, 2, true, true);
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(FateHourNames, NameOfAClockHour)
{
    struct { int hour, mode; const char16_t *name; } rows[] = {
        {0, 0, u"早子"}, {23, 0, u"夜子"}, {1, 0, u"丑"}, {22, 0, u"亥"},
        {0, 1, u"子"}, {23, 1, u"子"}, {21, 1, u"亥"}, {13, 1, u"未"},
        {5, 3, u""}, {-3, 0, u"亥"},
    };
    for (auto r : rows)
        EXPECT_EQ(ShowHourStr(r.hour, r.mode), QString::fromUtf16(r.name)) << r.hour << " mode " << r.mode;
    // list index and name agree in mode 1 (亥 first)
    QStringList items;
    InitHourItem(items, 1, false, false);
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(ShowHourStr(h, 1), items[HourToIndex(h, 1)]);
    // In mode 1 the entry number equals the branch number, since 亥 is 0 and comes first.
    EXPECT_EQ(HourToIndex(13, 1), HourToBran(13));
}
