/*
 * Checks the day selection engine against known calendar days and against rules worked out
 * separately in the tests. A test sets SeldayDate, calls AccSelday() and reads the results from
 * the engine's public fields and Day(). Those results describe the date of the last AccSelday()
 * call, so a loop that moves on with IncDay() must recompute before it reads again. Long loops
 * also count how often a rare case turned up, so that they cannot pass without having met it.
 */
#include "engines/selday/FateSelday.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/selday/SeldayBook.h"
#include "foundation/VadMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Day pillar from the day number alone: 1949-10-01 is a 甲子 day.
int DayFGOf(int Day)
{
    static const int Day0 = int(VadEncodeDate(1949, 10, 1));
    // The result runs from 0 to 59: the reference day gives 1 and the day 59 later gives 0, not
    // 60. FloorMod keeps days before 1949 in range as well.
    return FloorMod(Day - Day0 + 1, 60);
}

// Holds one engine per test. At() takes a Gregorian date and AtLunar() a lunar one, and both
// recompute at once. Today() and TermDay() cut the time of day off, so that days can be compared
// as whole numbers.
class SeldayTest : public ::testing::Test {
protected:
    void At(int Y, int Mo, int D, int H = 12)
    {
        S.SeldayDate->SetVadDate(1, Y, Mo, D, H, 0, 0);
        S.AccSelday();
    }
    void AtLunar(int Y, int Mo, int D, int H = 12)
    {
        S.SeldayDate->SetVadDate(0, Y, Mo, D, H, 0, 0);
        S.AccSelday();
    }
    int Today() const { return int(std::floor(S.SeldayDate->DateTime())); }
    int TermDay(int JHn) const { return int(std::floor(S.SeldayDate->AccJHDateTime(JHn))); }
    TVadSelday S;
};

TEST_F(SeldayTest, JiaZiDayClashAndVoidHours)
{
    At(1949, 10, 1);
    ASSERT_EQ(S.Day().DF, 1);
    EXPECT_EQ(S.DashP4[2].TG(), 5); // 戊
    EXPECT_EQ(S.DashP4[2].DG(), 7); // 午
    // The three numbers agree: 55 leaves 5 when divided by 10 and 7 when divided by 12.
    EXPECT_EQ(S.DashP4[2].FG(), 55);
    // The hour index is the branch number modulo 12, so 戌 (11) is at 11 and 亥 (12) wraps round to
    // 0.
    for (int h = 0; h < 12; ++h)
        EXPECT_EQ(S.SelGodHour[h][43], h == 11 || h == 0) << h; // 戌, 亥
    // The 酉 month: 建 on 酉, so a 子 day is 平.
    EXPECT_EQ(S.Day().MB, 10);
    // Counting from 建 as 0, 平 is 3: (1 - 10) modulo 12 = 3.
    EXPECT_EQ(S.CeDay, 3);
    EXPECT_EQ(S.KillPos, 3 - 1 % 4);
    EXPECT_EQ(S.BabyGod, 1);
    // 甲子: 天恩 present, the god-death days absent.
    EXPECT_TRUE(S.SelGodGood[58]);
    for (int b = 85; b <= 89; ++b)
        EXPECT_FALSE(S.SelGodBad[b]) << b;
    // The clash hour is the day-break hour.
    EXPECT_TRUE(S.SelGodHour[7][29]);
    // The clash hour 午 (7) must not be offered among these hours.
    for (int t : S.DTHour)
        EXPECT_NE(t, 7);
}

TEST_F(SeldayTest, YuanJiangOnlyOnTheFourDays)
{
    S.SeldayDate->SetVadDate(1, 2023, 1, 1, 12, 0, 0);
    int found = 0;
    for (int i = 0; i < 400; ++i) {
        S.AccSelday();
        const int DF = S.Day().DF;
        if (DF % 15 == 1) {
            ++found;
            EXPECT_GE(S.HowY, 1) << DF;
            EXPECT_LE(S.HowY, 7) << DF;
            // The four days are 1, 16, 31 and 46, and integer division numbers them 1 to 4: 46 /
            // 15 + 1 = 4.
            EXPECT_EQ(S.HowJ, DF / 15 + 1);
        } else {
            EXPECT_EQ(S.HowY, 0) << DF;
            EXPECT_EQ(S.HowJ, 0) << DF;
        }
        S.SeldayDate->IncDay();
    }
    // One day in fifteen qualifies, and 400 days hold 26 full runs of fifteen.
    EXPECT_GE(found, 26);
}

TEST_F(SeldayTest, FuPeriodsOfFortyAndThirtyDays)
{
    // 2024: 初伏 7-15, 中伏 7-25 (twenty days), 末伏 8-14 to 8-23, its last
    // two days after 處暑 (8-22).
    // 2025: 初伏 7-20, 中伏 7-30 (ten days), 末伏 8-09 to 8-18.
    struct Case {
        int Y, Mo, D;
        // One entry each for 初伏, 中伏 and 末伏: the number of days since that period began, from 0, or
        // -1 outside it. On 2024-08-13, the twentieth day of 中伏, this is {-1, 19, -1}.
        std::array<int, 3> FU3;
    };
    const Case cases[] = {
        {2024, 6, 21, {-1, -1, -1}}, {2024, 7, 14, {-1, -1, -1}}, {2024, 7, 15, {0, -1, -1}},
        {2024, 7, 24, {9, -1, -1}},  {2024, 7, 25, {-1, 0, -1}},  {2024, 8, 13, {-1, 19, -1}},
        {2024, 8, 14, {-1, -1, 0}},  {2024, 8, 23, {-1, -1, 9}},  {2024, 8, 24, {-1, -1, -1}},
        {2025, 7, 19, {-1, -1, -1}}, {2025, 7, 20, {0, -1, -1}},  {2025, 7, 30, {-1, 0, -1}},
        {2025, 8, 8, {-1, 9, -1}},   {2025, 8, 9, {-1, -1, 0}},   {2025, 8, 18, {-1, -1, 9}},
        {2025, 8, 19, {-1, -1, -1}}, {2024, 3, 1, {-1, -1, -1}},
    };
    for (const auto &c : cases) {
        At(c.Y, c.Mo, c.D);
        EXPECT_EQ(S.FU3, c.FU3) << c.Y << '-' << c.Mo << '-' << c.D;
    }
}

TEST_F(SeldayTest, SheOnTheFifthWuDay)
{
    for (int year : {1950, 2024, 2031}) {
        // Expected days from the term days and the day-number pillars.
        S.SeldayDate->SetVadDate(1, year, 1, 10, 12, 0, 0);
        S.AccSelday();
        // Rounding down to a multiple of 24 gives the base of the yearly round of terms, to which
        // 2 is added for 立春 and 14 for 立秋. The start on 10 January lies before 立春, so both terms
        // fall in the year under test.
        const int jh = S.Day().JHn - FloorMod(S.Day().JHn, 24);
        std::vector<int> expect;
        for (int term : {2, 14}) {
            // The term day itself counts if it is a 戊 day. 戊 days are ten apart, so the fifth
            // comes 40 days after the first.
            int d = TermDay(jh + term), wu = 0;
            for (;; ++d)
                if (DayFGOf(d) % 10 == 5 && ++wu == 5)
                    break;
            expect.push_back(d);
        }
        int spring = -1, autumn = -1;
        for (int i = 0; i < 365; ++i) {
            if (S.SelGodMisc[4]) {
                // Still being -1 here proves that the flag was not raised on an earlier day of the
                // year.
                EXPECT_EQ(spring, -1);
                spring = Today();
            }
            if (S.SelGodMisc[5]) {
                EXPECT_EQ(autumn, -1);
                autumn = Today();
            }
            S.SeldayDate->IncDay();
            S.AccSelday();
        }
        EXPECT_EQ(spring, expect[0]) << year;
        EXPECT_EQ(autumn, expect[1]) << year;
    }
    // 2024: 立春 2-04 (戊戌) is the first 戊 day, so 春社 is 3-15; 立秋 8-07
    // (癸卯) puts the first at 8-12 and 秋社 at 9-21.
    At(2024, 3, 15);
    EXPECT_TRUE(S.SelGodMisc[4]);
    At(2024, 9, 21);
    EXPECT_TRUE(S.SelGodMisc[5]);
    // This is the fourth 戊 day, ten days too early.
    At(2024, 9, 11);
    EXPECT_FALSE(S.SelGodMisc[5]);
}

TEST_F(SeldayTest, ZhouTangDiffersInShortAndLongMonths)
{
    // Lunar day 8 in a 29-day and in a 30-day month.
    int shortYM[2] = {0, 0}, longYM[2] = {0, 0};
    // Takes the first month of each length. The year slot doubles as the "found" mark, since it
    // stays 0 until a month is stored.
    for (int m = 1; m <= 12 && (!shortYM[0] || !longYM[0]); ++m) {
        const int n = TVadDate::DaysPerMonth_(2024, m, 0);
        if (n == 29 && !shortYM[0])
            shortYM[0] = 2024, shortYM[1] = m;
        if (n == 30 && !longYM[0])
            longYM[0] = 2024, longYM[1] = m;
    }
    ASSERT_TRUE(shortYM[0] && longYM[0]);
    AtLunar(shortYM[0], shortYM[1], 8);
    ASSERT_EQ(S.Day().LN, 29);
    ASSERT_EQ(S.Day().LD, 8);
    EXPECT_TRUE(S.SelGodMisc[7]);      // 納婿
    EXPECT_EQ(S.JiaQuZT, 0);           // "07654321"[0]
    EXPECT_EQ(S.JiaQuZTBH, 1);
    EXPECT_EQ(S.YiJiuZT, 7);
    EXPECT_EQ(S.ChuLingZT, 0);         // (24 - 8) mod 16
    AtLunar(longYM[0], longYM[1], 8);
    ASSERT_EQ(S.Day().LN, 30);
    EXPECT_FALSE(S.SelGodMisc[7]);
    EXPECT_EQ(S.JiaQuZT, 0);
    // In the long month the position is the lunar day modulo 8, so day 8 gives 0 here and day 12
    // gives 4 below. The short month put day 8 at 7.
    EXPECT_EQ(S.YiJiuZT, 0);
    EXPECT_EQ(S.ChuLingZT, 8);
    AtLunar(longYM[0], longYM[1], 12);
    EXPECT_FALSE(S.SelGodMisc[15]); // 移柩 on position 4
    EXPECT_EQ(S.YiJiuZT, 4);
    EXPECT_FALSE(S.SelGodMisc[16]); // even day
}

TEST_F(SeldayTest, ShopOpeningZhouTangFollowsTheOption)
{
    S.SeldayDate->SetVadDate(1, 2024, 5, 1, 12, 0, 0);
    int doors = 0;
    for (int i = 0; i < 60; ++i) {
        // Each day is computed twice, once per setting, before the date moves on. The option may
        // change entry 11 only: it follows entry 9 when the option is on and is off otherwise.
        S.VadSeldayOp->UseKaiShiZT = 1;
        S.AccSelday();
        const bool door = S.SelGodMisc[9], split = S.SelGodMisc[10];
        EXPECT_EQ(S.SelGodMisc[11], door);
        doors += door;
        S.VadSeldayOp->UseKaiShiZT = 0;
        S.AccSelday();
        EXPECT_FALSE(S.SelGodMisc[11]);
        EXPECT_EQ(S.SelGodMisc[9], door);
        EXPECT_EQ(S.SelGodMisc[10], split);
        S.SeldayDate->IncDay();
    }
    EXPECT_GT(doors, 0);
}

TEST_F(SeldayTest, TermDayGods)
{
    // 2024: 立春 2-04, 春分 3-20, 立夏 5-05, 夏至 6-21.
    struct Case {
        // God is an index into SelGodBad. 159 marks the day before an equinox or solstice and 160
        // the day before a season begins; neither falls on the term day itself.
        int Mo, D, God;
        bool On;
    };
    const Case cases[] = {
        {2, 3, 160, true},  {2, 4, 160, false}, {3, 19, 159, true}, {3, 20, 159, false}, {3, 18, 159, false},
        {5, 4, 160, true},  {6, 20, 159, true}, {6, 21, 159, false},
        // 氣往亡 seven days from 立春 counting it; 14 from 驚蟄 (3-05).
        {2, 10, 161, true}, {2, 9, 161, false}, {3, 18, 161, true},
    };
    for (const auto &c : cases) {
        At(2024, c.Mo, c.D);
        EXPECT_EQ(S.SelGodBad[c.God], c.On) << c.Mo << '-' << c.D << " god " << c.God;
    }
}

TEST_F(SeldayTest, YangGongDaysFollowTheLunarDates)
{
    // Lunar month and day. Each date falls two days earlier in its month than the last, and the
    // seventh month has two of them, the 1st and the 29th.
    const std::pair<int, int> days[] = {{1, 13}, {2, 11}, {3, 9},  {4, 7},   {5, 5},   {6, 3},  {7, 1},
                                        {7, 29}, {8, 27}, {9, 25}, {10, 23}, {11, 21}, {12, 19}};
    S.SeldayDate->SetVadDate(0, 2030, 1, 1, 12, 0, 0);
    int hits = 0;
    for (int i = 0; i < 354; ++i) {
        S.AccSelday();
        const int LM = S.Day().LM, LD = S.Day().LD;
        bool listed = false;
        for (auto [m, d] : days)
            listed = listed || (m == LM && d == LD);
        // The list is compared only where EMonth() is 0, while the count below takes in every day.
        if (S.SeldayDate->EMonth() == 0)
            EXPECT_EQ(S.SelGodBad[119], listed) << LM << '/' << LD;
        hits += S.SelGodBad[119];
        S.SeldayDate->IncDay();
    }
    EXPECT_GE(hits, 12);
}

TEST_F(SeldayTest, TrueExtinctionDays)
{
    // Over five years every day with the god matches one of its cases, and
    // a new moon on mansion 5 alone never brings it.
    S.SeldayDate->SetVadDate(1, 2020, 1, 1, 12, 0, 0);
    int newMoon25 = 0, lastDay = 0;
    for (int i = 0; i < 5 * 365; ++i) {
        S.AccSelday();
        const TSeldayDay &D = S.Day();
        const bool expect = (D.NewMoon && D.X == 25) || (D.FullMoon && D.X == 5) || (D.LD == 15 && D.X == 26) ||
                            (D.QuarterMoon && D.X == 7) || (D.LD == D.LN && (D.X == 19 || D.X == 12));
        EXPECT_EQ(S.SelGodBad[72], expect);
        // The extra conditions leave out days that could qualify through another case, so what
        // remains is the new moon on its own.
        if (D.NewMoon && D.X == 5 && D.LD != 15 && D.LD != D.LN)
            EXPECT_FALSE(S.SelGodBad[72]);
        newMoon25 += D.NewMoon && D.X == 25;
        lastDay += D.LD == D.LN && (D.X == 19 || D.X == 12);
        S.SeldayDate->IncDay();
    }
    EXPECT_GT(newMoon25, 0);
    EXPECT_GT(lastDay, 0);
}

// Every check is an ASSERT, so the first bad day ends the sweep instead of repeating the failure
// over more than 73,000 days.
TEST_F(SeldayTest, SweepOfTwoCenturies)
{
    // CeDay = (DB - MB) mod 12 every day, results in range, no table read
    // past its end (the test build checks every container access).
    S.SeldayDate->SetVadDate(1, 1900, 1, 1, 12, 0, 0);
    const int last = int(VadEncodeDate(2100, 12, 31));
    int days = 0;
    while (Today() <= last) {
        S.AccSelday();
        const TSeldayDay &D = S.Day();
        // The difference can be negative, and FloorMod brings it back into 0 to 11: 1 - 10 = -9
        // gives 3, where the plain % operator would leave -9.
        ASSERT_EQ(S.CeDay, FloorMod(D.DB - D.MB, 12)) << Today();
        ASSERT_GE(S.BoDay, 0);
        ASSERT_LE(S.BoDay, 4);
        ASSERT_GE(S.WTDay, 0);
        ASSERT_LE(S.WTDay, 8);
        ASSERT_GE(S.BabyGodSeat, 0);
        ASSERT_LE(S.BabyGodSeat, 12);
        ASSERT_LE(S.GueyGodSeat8Pos, 8);
        constexpr int zy[3] = {5, 14, 23};
        // The expected day cycles through 5, 14 and 23: values 1, 4, 7 and 10 of D.M pick 5, and 2
        // picks 14.
        ASSERT_EQ(S.ZhenYueJi, D.LD == zy[(D.M - 1) % 3]) << Today();
        ++days;
        S.SeldayDate->IncDay();
    }
    EXPECT_GT(days, 73000);
}

} // namespace
