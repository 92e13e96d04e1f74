#include "FateTestUtil.h"

#include "rules/FateFunc.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fatetest;

TEST(FateStars, LonelyStarsBySexUnlessBothShown)
{
    for (int show : {0, 1}) {
        int male32 = 0, female31 = 0, both = 0;
        for (int y = 1950; y < 1962; ++y) {
            for (int sex : {0, 1}) {
                Engine e;
                e.Op().ShowGuGuaMode = quint8(show);
                TVadFate &f = e.Run(At(y, 5, 5), sex);
                int n31 = 0, n32 = 0;
                for (int b = 0; b < 12; ++b) {
                    n31 += f.God[b][31];
                    n32 += f.God[b][32];
                }
                if (sex == 1)
                    male32 += n32;
                else
                    female31 += n31;
                both += n31 + n32;
            }
        }
        if (show == 0) {
            EXPECT_EQ(male32, 0);
            EXPECT_EQ(female31, 0);
        } else {
            EXPECT_EQ(both, 12 * 2 * 2); // one of each per chart
        }
    }
}

// 華蓋 of the day branch shows on the year pillar only.
TEST(FateStars, GroupStarsOnTheChosenPillar)
{
    Engine e;
    e.Op().DgGodMode = 0;
    e.Op().Dg2DgGodMode = 0;
    // day 戊辰: 華蓋 on 辰; year 甲辰 holds it, the day branch is 辰 too
    TVadFate &f = RunPillars(e, {41, 3, 5, 1});
    EXPECT_EQ(f.God[5][15], 1);
    EXPECT_EQ(f.God[12][15], 1);
    EXPECT_EQ(f.God[14][15], 0);

    e.Op().Dg2DgGodMode = 1;
    f.AccFate();
    EXPECT_EQ(f.God[14][15], 1);
}

TEST(FateStars, BlankDigitsPlaceNothing)
{
    // 太極貴人 of a 甲 year: 子 and 午 only (the blank rows add nothing).
    Engine e;
    TVadFate &f = RunPillars(e, {1, 3, 5, 7});
    int placed = 0;
    for (int b = 0; b < 12; ++b)
        placed += f.God[b][0];
    EXPECT_EQ(placed, 2);
    // 己 year: four texts give 申 and 辰... and the blank rows' 2 and 8.
    Engine g;
    TVadFate &h = RunPillars(g, {6, 3, 5, 7});
    placed = 0;
    for (int b = 0; b < 12; ++b)
        placed += h.God[b][0];
    EXPECT_EQ(placed, 4);
}

TEST(FateStars, VoidBranches)
{
    Engine e;
    TVadFate &f = RunPillars(e, {1, 3, 5, 7}); // 甲子 year: void 戌 亥
    EXPECT_EQ(f.YearSpaceDie, 11);
    EXPECT_TRUE(f.IsYearSpaceDie(11));
    EXPECT_TRUE(f.IsYearSpaceDie(0));
    EXPECT_FALSE(f.IsYearSpaceDie(1));
}

// Each pillar joins at most one relation of a kind: 子 申 辰 make one
// triple combination and no half combination.
TEST(FateStars, TripleCombinationTakesThePillars)
{
    Engine e;
    TVadFate &f = RunPillars(e, {1, 9, 17, 4}); // 甲子 壬申 庚辰 丁卯
    f.AccFG6TS(false);
    EXPECT_TRUE(f.DGMemo1.startsWith(u"●子申辰三合水"_qs)) << qPrintable(f.DGMemo1);
    EXPECT_FALSE(f.DGMemo1.contains(u"半合"_qs));
    EXPECT_FALSE(f.DGMemo1.contains(u"拱合"_qs));
}

TEST(FateStars, LuckAndFlowOnlyWithFlow)
{
    Engine e;
    TVadFate &f = RunPillars(e, {1, 3, 5, 7}); // 甲子 丙寅 戊辰 庚午
    TPillar big(8);   // 辛未
    TPillar year(44); // 丁未
    f.AccFG6TS(false, &big, &year);
    const QString birthOnly = f.DGMemo1 + f.DGMemo2 + f.TGMemo;
    EXPECT_FALSE(birthOnly.contains(u"未"_qs));
    f.AccFG6TS(true, &big, &year);
    EXPECT_TRUE(QString(f.DGMemo1 + f.DGMemo2).contains(u"未"_qs));
    EXPECT_TRUE(f.TGMemo.contains(u"丙辛合化水"_qs));
}

TEST(FateStars, ChildHazardsTable)
{
    // Each hazard: present exactly when a text of its key names the hour branch.
    struct Case {
        std::array<int, 4> FG;
        int Hazard;
        bool Present;
    };
    const Case cases[] = {
        {{1, 3, 6, 7}, 10, true},  // 寅 month, 午 hour: 直難關
        {{1, 3, 6, 7}, 30, true},  // 己 day, 午 hour: 白虎關
        {{1, 3, 6, 8}, 30, false}, // 未 hour
        {{1, 3, 1, 1}, 0, false},  // 子 day, 子 hour: 鬼門關 wants 酉
        {{1, 3, 1, 10}, 0, true},  // 酉 hour
    };
    for (const Case &c : cases) {
        Engine e;
        TVadFate &f = RunPillars(e, c.FG);
        EXPECT_EQ(f.BabyBad[c.Hazard], c.Present ? 1 : 0) << c.Hazard;
    }
}

// Spirit stars on hand-set pillars, each worked from its rule by hand.
TEST(FateStars, PillarFlagsByHand)
{
    enum { Y = 12, M = 13, D = 14, H = 15 };
    struct Flag {
        int Row, Star, Want;
    };
    struct Case {
        const char *Name;
        std::array<int, 4> FG;
        int Sex;
        double Birth;
        std::vector<Flag> Flags;
    };
    const Case cases[] = {
        // 甲子 丁卯 壬申 戊申: 卯 month, 天德 is the branch 申 (day and hour, the
        // month itself not compared); 月德 甲 on the year stem; 天德合 巳 nowhere.
        {"卯 month", {1, 4, 9, 45}, 1, At(1990, 6, 15),
         {{Y, 20, 0}, {M, 20, 0}, {D, 20, 1}, {H, 20, 1}, {Y, 22, 1}, {M, 22, 0}, {D, 22, 0}, {H, 22, 0},
          {Y, 21, 0}, {D, 21, 0}, {H, 21, 0}, {D, 42, 0}, {D, 43, 0}}},
        // 甲子 丙寅 丁卯 丁未: 寅 month, 天德 is the stem 丁 (day, hour); 月德 丙 on
        // the month stem; 天醫 丑 nowhere, 元辰 of a yang male 未 on the hour.
        {"寅 month", {1, 3, 4, 44}, 1, At(1990, 6, 15),
         {{Y, 20, 0}, {M, 20, 0}, {D, 20, 1}, {H, 20, 1}, {M, 22, 1}, {Y, 22, 0}, {D, 22, 0}, {H, 26, 0},
          {H, 27, 1}, {D, 27, 0}}},
        // 甲子 戊辰 庚午 丙子: 甲 戊 庚 in year, month and day make 三奇; 辰 month
        // 天醫 卯 nowhere.
        {"三奇", {1, 5, 7, 13}, 1, At(1990, 6, 15), {{D, 42, 1}, {D, 26, 0}}},
        // 乙丑 己卯 癸酉 壬子: 乙 己 癸 and 己 癸 壬 are no triple.
        {"no 三奇", {2, 16, 10, 49}, 1, At(1990, 6, 15), {{D, 42, 0}}},
        // 甲子 庚午 乙丑 丙子: a fire month and the 乙丑 day give 金神 on the day.
        {"金神 day", {1, 7, 2, 13}, 1, At(1990, 6, 15), {{D, 43, 1}, {H, 43, 0}}},
        // 甲子 庚午 甲子 己巳: 甲 day, 己巳 hour in a fire month: 金神 on the hour.
        {"金神 hour", {1, 7, 1, 6}, 1, At(1990, 6, 15), {{D, 43, 0}, {H, 43, 1}}},
        // The same in a water month: none.
        {"金神 not fire", {1, 13, 1, 6}, 1, At(1990, 6, 15), {{D, 43, 0}, {H, 43, 0}}},
        // 天赦: 戊寅 in spring, 甲午 in summer, 戊申 in autumn, 甲子 in winter.
        {"天赦 spring", {7, 3, 15, 13}, 1, At(1990, 3, 20), {{D, 49, 1}}},
        {"天赦 summer", {7, 31, 31, 13}, 1, At(1990, 6, 20), {{D, 49, 1}}},
        {"天赦 autumn", {7, 45, 45, 13}, 1, At(1990, 9, 20), {{D, 49, 1}}},
        {"天赦 winter", {7, 13, 1, 13}, 1, At(1990, 12, 25), {{D, 49, 1}}},
        {"天赦 wrong season", {7, 31, 15, 13}, 1, At(1990, 6, 20), {{D, 49, 0}}},
    };
    for (const Case &c : cases) {
        Engine e;
        // Hand pillars keep the birth year and take the record's lunar month
        // (and with it the season): spring, summer, autumn or winter.
        quint16 y, m, d;
        VadDecodeDate(c.Birth, y, m, d);
        e.Op().BgLayoutWonSUSMode = 1;
        e.R().UseFG = true;
        e.R().MonthGv = m <= 4 ? 2 : m <= 7 ? 5 : m <= 10 ? 8 : 11;
        e.R().DayGv = 10;
        for (int i = 0; i < 4; ++i)
            e.R().MyP4[i] = TPillar(c.FG[i]);
        TVadFate &f = e.Run(c.Birth, c.Sex);
        for (const Flag &x : c.Flags)
            EXPECT_EQ(f.God[x.Row][x.Star], x.Want) << c.Name << ": row " << x.Row << " star " << x.Star;
    }
}

// 元辰 by the year branch: 未 for a yang male or yin female 子/丑 year as
// counted, 巳 and 午 for the other polarity.
TEST(FateStars, YuanChenByPolarityAndSex)
{
    struct Case {
        int YearFG, Sex, Branch;
    };
    // Branch numbers 0 亥, 1 子 ... : 甲子 male 未 (8), female 巳 (6); 乙丑 male
    // 午 (7), female 申 (9).
    const Case cases[] = {{1, 1, 8}, {1, 0, 6}, {2, 1, 7}, {2, 0, 9}};
    for (const Case &c : cases) {
        Engine e;
        TVadFate &f = RunPillars(e, {c.YearFG, 3, 1, 1}, 1, c.Sex);
        for (int b = 0; b < 12; ++b)
            EXPECT_EQ(f.God[b][27], b == c.Branch ? 1 : 0) << c.YearFG << " sex " << c.Sex << " branch " << b;
    }
}

// 掛劍煞 on the day pillar: four metal branches, or 巳酉丑 with a metal
// fourth branch.
TEST(FateStars, HangingSword)
{
    struct Case {
        const char *Name;
        std::array<int, 4> FG;
        int Star;
    };
    const Case cases[] = {
        {"申酉申酉", {57, 58, 57, 22}, 1}, // 庚申 辛酉 庚申 乙酉
        {"巳酉丑 申", {6, 10, 38, 33}, 1}, // 己巳 癸酉 辛丑 丙申
        {"巳酉丑 午", {6, 10, 38, 31}, 0}, // 己巳 癸酉 辛丑 甲午
        {"申酉申 卯", {57, 58, 57, 52}, 0}, // three metal, no triple
    };
    for (const Case &c : cases) {
        Engine e;
        TVadFate &f = RunPillars(e, c.FG);
        EXPECT_EQ(f.God[14][51], c.Star) << c.Name;
        int elsewhere = 0;
        for (int b = 0; b < 16; ++b)
            elsewhere += b == 14 ? 0 : f.God[b][51];
        EXPECT_EQ(elsewhere, 0) << c.Name;
    }
}
