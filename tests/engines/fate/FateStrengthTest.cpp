#include "FateTestUtil.h"

#include "rules/FateFunc.h"

#include <gtest/gtest.h>

using namespace fatetest;

// Bonus of an element split over its two stems.
TEST(FateStrength, AddTGWonSplitsByPresence)
{
    struct Case {
        int Five, N;
        int A, B;       // scores of the yang and the yin stem before
        int WantA, WantB;
    };
    const Case cases[] = {
        {0, 101, 10, 20, 60, 70},   // both present: 50 each, one unit lost
        {1, 400, 0, 0, 200, 200},   // neither present: split
        {2, 100, 0, 5, 0, 105},     // only the yin stem
        {3, 100, 7, 0, 107, 0},     // only the yang stem
        {4, 100, -10, 0, 40, 50},   // a negative score splits too
    };
    Engine e;
    TVadFate &f = e.Run(At(1990, 1, 1));
    for (const Case &c : cases) {
        const int a = (c.Five * 2 + 1) % 10, b = (c.Five * 2 + 2) % 10;
        f.TGWon.fill(0);
        f.TGWon[a] = c.A;
        f.TGWon[b] = c.B;
        f.AddTGWon(c.Five, c.N);
        EXPECT_EQ(f.TGWon[a], c.WantA) << c.Five;
        EXPECT_EQ(f.TGWon[b], c.WantB) << c.Five;
    }
}

// Ranks: a tie takes its position minus one.
TEST(FateStrength, WonSortRanksTies)
{
    struct Case {
        std::array<int, 10> TGWon;
        std::array<int, 5> Level;
    };
    const Case cases[] = {
        // wood, fire and earth 100 each, metal 50, water 10
        {{10, 50, 50, 50, 50, 100, 0, 0, 50, 0}, {0, 0, 1, 3, 4}},
        {{}, {0, 0, 1, 2, 3}},
        // water strongest, wood and metal equal, fire and earth empty
        {{300, 20, 0, 0, 0, 0, 0, 20, 0, 0}, {1, 3, 3, 1, 0}},
        // wood, fire and earth 5 keep element order behind metal 9
        {{0, 5, 0, 5, 0, 5, 0, 9, 0, 0}, {1, 1, 2, 0, 4}},
    };
    Engine e;
    TVadFate &f = e.Run(At(1990, 1, 1));
    for (const Case &c : cases) {
        f.TGWon = c.TGWon;
        f.WonSort(false);
        EXPECT_EQ(f.FiveWonLevel, c.Level);
        int sum = 0;
        for (int v : c.TGWon)
            sum += v;
        EXPECT_EQ(f.WonAll, sum);
    }
}

// Percentages: a month branch holding only the tenth stem gives it 300.
TEST(FateStrength, PercentMethodMonthWithSingleStem)
{
    Engine e;
    // 甲寅 丙子 甲午 甲戌: no other 癸 anywhere.
    TVadFate &f = RunPillars(e, {51, 13, 31, 11}, 2);
    EXPECT_EQ(f.TGWon[0], 300);
    EXPECT_EQ(f.TGWon[1], 240); // three stems 150, 寅's main stem 60% of 150
    int sum = 0;
    for (int v : f.TGWon)
        sum += v;
    EXPECT_EQ(f.WonAll, sum);
    EXPECT_EQ(f.DayWon + f.DayWon1, sum);
}

TEST(FateStrength, UnknownHourLeavesTheHourOut)
{
    // The same pillars with and without the hour: the hour stem and the
    // hidden stems of the hour branch are not scored.
    for (int mode : {0, 1, 2}) {
        Engine known, unknown;
        unknown.R().HourGood = true;
        // hour 庚申: 庚 and 申's stems appear nowhere else
        TVadFate &k = RunPillars(known, {51, 13, 31, 57}, mode);
        TVadFate &u = RunPillars(unknown, {51, 13, 31, 57}, mode);
        EXPECT_GT(k.TGWon[7], 0) << mode;
        EXPECT_EQ(u.TGWon[7], 0) << mode;
    }
}

TEST(FateStrength, RecordsOwnStrengthsWithOwnUsefulGods)
{
    Engine e;
    e.R().MyBgSUS = {2, 3, 4, 0, 1};
    e.R().MyBgWonType = 1;
    e.R().MyBgTGWon = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    TVadFate &f = e.Run(At(1990, 1, 1));
    EXPECT_TRUE(f.IsUserSUS);
    EXPECT_EQ(f.SUS, e.R().MyBgSUS);
    EXPECT_EQ(f.TGWon, e.R().MyBgTGWon);
    EXPECT_EQ(f.WonAll, 550);

    e.R().MyBgWonType = 0;
    e.R().MyBgDayWon = 123;
    e.R().MyBgDayWon1 = 45;
    f.AccFate();
    EXPECT_EQ(f.DayWon, 123);
    EXPECT_EQ(f.DayWon1, 45);

    // Without complete useful gods the overrides are ignored.
    e.R().MyBgSUS = {2, 3, -1, 0, 1};
    f.AccFate();
    EXPECT_FALSE(f.IsUserSUS);
    EXPECT_NE(f.DayWon, 123);
}

TEST(FateStrength, UseBadGodMarksPresenceAndFavour)
{
    Engine e;
    e.R().MyBgSUS = {0, 1, 2, 3, 4}; // wood and fire favourable
    TVadFate &f = RunPillars(e, {51, 13, 31, 11}, 1); // stems 甲 丙 甲 甲
    EXPECT_EQ(f.UseBadGodTG[1], 0); // 甲 present, favourable
    EXPECT_EQ(f.UseBadGodTG[2], 2); // 乙 absent, favourable
    EXPECT_EQ(f.UseBadGodTG[5], 3); // 戊 absent, unfavourable
    EXPECT_EQ(f.UseBadGodDG[1], 1); // 子 present, unfavourable
    EXPECT_EQ(f.UseBadGodDG[7], 0); // 午 present, fire
}
