#include "FateTestUtil.h"

#include "rules/FateFunc.h"

#include <gtest/gtest.h>

using namespace fatetest;

// Wood day master in a wood month, four 卯 branches and no wealth or
// officer anywhere: one-element pattern 曲直 under every method.
TEST(FatePattern, OneElementInEveryMethod)
{
    for (int mode = 0; mode <= 4; ++mode) {
        Engine e;
        TVadFate &f = RunPillars(e, {40, 4, 52, 4}, mode); // 癸卯 丁卯 乙卯 丁卯
        EXPECT_EQ(f.BgLayout, 15) << mode;
        EXPECT_TRUE(IsPermutation(f.SUS)) << mode;
    }
}

TEST(FatePattern, OwnPatternTextGivesSpecial)
{
    Engine e;
    e.R().MyBgLayout = u"從格"_qs;
    TVadFate &f = RunPillars(e, {40, 4, 52, 4}, 1);
    EXPECT_EQ(f.BgLayout, 25);
}

// The follow patterns count their ranking from the resource.
TEST(FatePattern, FollowRankingFromTheResource)
{
    struct Case {
        const char16_t *Text;
        int Layout, D;
        std::array<int, 5> SUS;
    };
    const Case cases[] = {
        {u"32140", 20, 0, {2, 1, 0, 3, 4}}, // earth, fire, wood, metal, water
        {u"32140", 17, 2, {3, 2, 1, 4, 0}}, // below 20 the digits stand
        {u"43012", 22, 4, {2, 1, 3, 4, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TVadFate::SUSFromText(QStringView(c.Text), c.Layout, c.D), c.SUS) << c.Layout;
}

TEST(FatePattern, RankingSurvivesAChartWithoutStrength)
{
    Engine e;
    TVadFate &f = e.Run(At(1990, 7, 7, 12));
    f.TGWon.fill(0);
    f.WonSort(true);
    ASSERT_EQ(f.WonAll, 0);
    for (int layout : {0, 8, 23, 25}) {
        f.BgLayout = layout;
        QString text;
        f.AccSUS(TGFive(e.R().FateDate->P4[2].TG()), text);
        EXPECT_EQ(text.size(), 5);
        EXPECT_TRUE(IsPermutation(TVadFate::SUSFromText(text, layout, 0)));
    }
}

// Over many births: every method ranks all five elements once, patterns
// and support classes stay in their ranges, and the support count's
// classes meet at 5 (strong) and 4 (weak).
TEST(FatePattern, SweepKeepsRankingsAndClasses)
{
    for (int mode = 0; mode <= 4; ++mode) {
        Engine e;
        e.Op().BgLayoutWonSUSMode = quint8(mode);
        for (int i = 0; i < 150; ++i) {
            TVadFate &f = e.Run(At(1940 + i % 70, 1 + i % 12, 1 + (i * 7) % 28, (i * 5) % 24), i % 2);
            ASSERT_TRUE(IsPermutation(f.SUS)) << mode << " " << i;
            ASSERT_GE(f.BgLayout, 0);
            ASSERT_LE(f.BgLayout, 25);
            for (int v : f.FiveWonLevel)
                ASSERT_TRUE(v >= 0 && v <= 4);
            if (mode == 3) {
                if (f.LDRNum >= 5 && f.LDRNum <= 8 && f.LDRLayout != 3 && f.LDRLayout != 5)
                    EXPECT_EQ(f.LDRLayout, 2) << f.LDRNum;
                if (f.LDRNum >= 2 && f.LDRNum <= 4)
                    EXPECT_EQ(f.LDRLayout, 0) << f.LDRNum;
            }
        }
    }
}

// Water day master, drained, equal wood, fire and earth: earth first.
TEST(FatePattern, WaterTieTakesEarthFirst)
{
    Engine e;
    TVadFate &f = RunPillars(e, {1, 13, 10, 1}, 1); // any chart with a water day master
    ASSERT_EQ(TGFive(e.R().FateDate->P4[2].TG()), 4);
    f.BgLayout = 8;
    f.TGWon = {0, 100, 100, 100, 100, 100, 100, 0, 0, 0}; // wood = fire = earth = 200
    f.WonSort(false);
    f.DayWon = 0;
    f.DayWon1 = 1000;
    QString text;
    f.AccSUS(4, text);
    EXPECT_EQ(text, u"34012"_qs);
}
