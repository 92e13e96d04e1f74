#include "FateTestUtil.h"

#include "engines/base/FateFunc.h"

#include <gtest/gtest.h>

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
