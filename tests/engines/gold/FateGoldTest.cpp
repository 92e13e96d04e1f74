// Jin Kou Jue: tables, the position rules and whole charts from hand-set pillars.
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/gold/FateGold.h"
#include "engines/gold/GoldConsts.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace {

int KeyRange(TGoldSSKey k)
{
    switch (k) {
    case TGoldSSKey::BirTG:
    case TGoldSSKey::TG2:
        return 10;
    case TGoldSSKey::M3:
        return 4;
    default:
        return 12;
    }
}

int Len(const char *s)
{
    return int(std::char_traits<char>::length(s));
}

// A chart from hand-set pillars: year, month, day, hour as (stem, branch).
TGoldChart Chart(std::array<TGoldPillar, 4> p, int gen, int DF, int HourType = 0, int GuiMode = 1,
                 int WonMode = 0, bool earth = false, int BirFG = 1)
{
    TGoldChart c;
    c.UserP4 = p;
    c.GoldMonthGen = quint8(gen);
    c.AccGoldChart(DF, HourType, GuiMode, WonMode, earth, BirFG);
    return c;
}

} // namespace

class GoldVocab : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
};

TEST(GoldConsts, SpiritStringsHaveTheirKeyRange)
{
    for (std::size_t i = 0; i < GoldSSData.size(); ++i) {
        const char *s = GoldSSData[i].Data;
        ASSERT_EQ(Len(s), KeyRange(GoldSSData[i].Key)) << i;
        for (int k = 0; k < Len(s); ++k) {
            EXPECT_GE(GoldDigit(s, k), -1) << i;
            EXPECT_LE(GoldDigit(s, k), 59) << i;
        }
    }
    std::set<int> order(GoldSSOrder.begin(), GoldSSOrder.end());
    EXPECT_EQ(order.size(), 32u);
    EXPECT_EQ(*order.begin(), 2); // 祿倒 and 馬倒 are never shown
    EXPECT_EQ(*order.rbegin(), 33);
}

TEST(GoldConsts, NobleTablesRunRoundTheTwelveBranches)
{
    std::set<int> homes;
    for (int k = 0; k < 12; ++k)
        homes.insert(GoldDigit(GoldGuiToDG, k));
    EXPECT_EQ(homes.size(), 12u);
    for (int g = 0; g < 2; ++g)
        for (int t = 0; t < 10; ++t)
            for (int h = 0; h < 2; ++h) {
                const char *s = GoldGuiData[g][t][h];
                ASSERT_EQ(Len(s), 12);
                // day table forwards, night table backwards
                const int step = h == 0 ? 1 : 11;
                for (int k = 1; k < 12; ++k)
                    EXPECT_EQ(GoldDigit(s, k), (GoldDigit(s, k - 1) + step) % 12) << g << t << h;
                // 貴神 stands on one of the stem's two nobles of the same rule
                const int at = int(std::string_view(s).find('0'));
                const int mode = g == 0 ? 1 : 0;
                const int day = GuiData[mode][t].unicode() - '0';
                const int night = GuiData[3 + mode][t].unicode() - '0';
                EXPECT_TRUE(at == day || at == night) << g << " " << t << " " << h;
            }
}

TEST(GoldRules, Noble)
{
    struct Case {
        int GuiMode, dayTG, HourType, DF, GuiGod;
    } cases[] = {
        {1, 1, 0, 0, 10}, // 甲 day: ":" of ":;0123456789"
        {1, 1, 0, 2, 0},  // 貴神 on 丑
        {1, 1, 1, 8, 0},  // night: 貴神 on 未
        {1, 1, 2, 0, 8},  // any non-zero HourType is the second table
        {0, 1, 0, 8, 0},  // 甲羊
        {2, 1, 0, 8, 0},  // rules 0 and 2 share their tables
        {1, 0, 0, 4, 0},  // 癸 day with rule 1: 卯
        {1, 8, 0, 12, 5}, // DF 12 is 亥
        {1, 8, 0, -1, 4}, // DF -1 is 戌
    };
    for (const Case &c : cases) {
        const TGoldChart r = Chart({{{1, 1}, {3, 3}, {c.dayTG, c.dayTG % 2 ? 1 : 2}, {1, 1}}}, 0, c.DF,
                                   c.HourType, c.GuiMode);
        EXPECT_EQ(r.GuiGod, c.GuiGod) << c.GuiMode << " " << c.dayTG << " " << c.HourType << " " << c.DF;
        const int dg = GoldDigit(GoldGuiToDG, r.GuiGod);
        EXPECT_EQ(r.GoldP4[2].DG, dg);
        EXPECT_EQ(r.GoldP4[2].TG, Rat5(c.dayTG, dg));
    }
}

TEST(GoldRules, RulingElementOfThePositions)
{
    struct Case {
        std::array<int, 4> five;
        int won;
    } cases[] = {
        {{0, 0, 0, 0}, 0}, // one element
        {{3, 3, 1, 3}, 3}, // three of one
        {{0, 0, 2, 2}, 0}, // wood overcomes earth
        {{2, 2, 0, 0}, 0},
        {{0, 0, 1, 1}, 1}, // wood produces fire
        {{4, 4, 0, 0}, 0}, // water produces wood: the smaller number
        {{0, 1, 2, 3}, 1}, // fire alone unbeaten
        {{4, 0, 2, 2}, 0},
        {{0, 1, 0, 4}, 4}, // wood and water unbeaten; water overcomes fire
    };
    for (const Case &c : cases)
        EXPECT_EQ(AccPositionWon(c.five, 2), c.won) << c.five[0] << c.five[1] << c.five[2] << c.five[3];
}

TEST(GoldRules, SeasonAndMovingLine)
{
    const int season[12] = {4, 4, 4, 0, 0, 0, 1, 1, 1, 3, 3, 3};
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(AccSeasonWon(m, false), season[m]) << m;
        EXPECT_EQ(AccSeasonWon(m, true), 2);
    }
    struct Case {
        std::array<int, 4> gold;
        int use;
    } cases[] = {
        {{1, 2, 4, 6}, 0}, {{2, 4, 7, 0}, 2}, // one odd
        {{1, 3, 5, 2}, 3}, {{0, 3, 5, 7}, 0}, // one even
        {{2, 4, 6, 8}, 1}, {{1, 3, 2, 4}, 1}, // none or two odd
        {{1, 3, 5, 7}, 2},                    // all odd
    };
    for (const Case &c : cases)
        EXPECT_EQ(AccUseMas(c.gold), c.use);
}

TEST(GoldRules, FlowYear)
{
    EXPECT_EQ(AccFlowYearFG(0, 1), 9); // 壬申
    EXPECT_EQ(AccFlowYearFG(1, 1), 3); // 丙寅
    EXPECT_EQ(AccFlowYearFG(0, 130), 0);
    EXPECT_EQ(AccFlowYearFG(0, 200), 50);
    EXPECT_EQ(AccFlowYearFG(1, 58), 0);
    EXPECT_EQ(AccFlowYearFG(2, 1), 9); // only 1 counts as male
}

TEST(GoldRules, SpiritValues)
{
    std::array<int, 34> ss{};
    // 天赦 by season of the month pillar: 戊寅, 甲午, 戊申, 甲子
    const struct {
        int monthFG, tianShe;
    } seasons[] = {{3, 15}, {52, 15}, {31, 31}, {45, 45}, {33, 45}, {49, 1}, {12, 1}, {50, 1}};
    for (const auto &s : seasons) {
        AccGoldSS(1, 1, s.monthFG, 1, 1, ss);
        EXPECT_EQ(ss[5], s.tianShe) << s.monthFG;
    }
    // 甲 birth year: 祿倒 on 卯; 子 year: 病符 亥, 喪門 寅, 吊客 戌
    AccGoldSS(1, 1, 3, 1, 1, ss);
    EXPECT_EQ(ss[0], 4);
    EXPECT_EQ(ss[2], 0);
    EXPECT_EQ(ss[3], 3);
    EXPECT_EQ(ss[4], 11);
    EXPECT_EQ(ss[10], -1); // 寅 month: 天德 is a stem (丁)
    EXPECT_EQ(ss[9], 4);
    // negative arguments are reduced, not read outside the strings
    AccGoldSS(-59, -1, -57, -59, -1, ss);
    std::array<int, 34> same{};
    AccGoldSS(1, 59, 3, 1, 59, same);
    EXPECT_EQ(ss, same);
}

TEST(GoldChart, WholeChart)
{
    // 甲子 day and hour, 亥 general, earth division 子
    const TGoldChart c = Chart({{{1, 5}, {3, 3}, {1, 1}, {1, 1}}}, 0, 1, 0, 1, 1);
    EXPECT_EQ(c.GoldP4[0].TG, 0);
    EXPECT_EQ(c.GoldP4[0].DG, 1);
    EXPECT_EQ(c.GoldP4[1].DG, 0); // 亥 over 子
    EXPECT_EQ(c.GoldP4[1].TG, 2); // 乙亥
    EXPECT_EQ(c.GuiGod, 11);      // 天后
    EXPECT_EQ(c.GoldP4[2].DG, 0);
    EXPECT_EQ(c.GoldP4[3].TG, 1); // 甲子 hour stem on 子
    EXPECT_EQ(c.GoldP4[3].DG, 0);
    EXPECT_EQ(c.Gold, (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(c.GoldFive, (std::array<int, 4>{4, 4, 4, 0}));
    EXPECT_EQ(c.UseMas, 1);
    EXPECT_EQ(c.DaySpaceDie, 11);
    EXPECT_EQ(c.HourSpaceDie, 11);
    // three waters rule
    EXPECT_EQ(c.FiveWon[4], 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.FiveWon[c.WonFive[i]], i);
        EXPECT_EQ(c.WonFive[i], (4 + i) % 5);
    }
    // by the season the spring month's wood rules
    EXPECT_EQ(Chart({{{1, 5}, {3, 3}, {1, 1}, {1, 1}}}, 0, 1).FiveWon[0], 0);
    EXPECT_EQ(Chart({{{1, 5}, {3, 3}, {1, 1}, {1, 1}}}, 0, 1, 0, 1, 0, true).FiveWon[2], 0);
}

TEST_F(GoldVocab, SpiritItemsOfThePositions)
{
    bool sawBoth = false;
    bool sawTianShe = false;
    for (int day = 0; day < 60; ++day)
        for (int month = 0; month < 12; ++month)
            for (int DF = 0; DF < 12; ++DF) {
                const int hour = (day * 7 + DF) % 12;
                const TGoldChart c =
                    Chart({{{1, 1}, {month % 10, month}, {day % 10, day % 12}, {Rat5(day % 10, hour), hour}}},
                          (month + 5) % 12, DF);
                for (int q = 0; q < 4; ++q) {
                    std::set<QString> names;
                    for (int u : c.GoldSS[q])
                        EXPECT_TRUE(names.insert(GoldSSStr[u]).second) << "twice: " << u;
                    const TGoldPillar &p = c.GoldP4[q];
                    // 天赦 by the whole pillar, 天喜 on three branches, never on the human element
                    if (q != 3 && p.FG() == c.GoldSS_[5]) {
                        sawTianShe = true;
                        EXPECT_TRUE(c.GoldSS[q].contains(5));
                    }
                    const int xi = (p.DG - c.GoldSS_[6] + 12) % 12;
                    EXPECT_EQ(c.GoldSS[q].contains(6), q != 3 && xi <= 2);
                    if (q > 0 && p.TG == c.GoldSS_[9] && p.DG == c.GoldSS_[10]) {
                        sawBoth = true;
                        EXPECT_TRUE(c.GoldSS[q].contains(9));
                        EXPECT_FALSE(c.GoldSS[q].contains(10));
                    }
                    for (int u : c.GoldSS[q]) {
                        const bool stemItem = u == 9 || u == 11 || u == 13 || u == 14;
                        if (q == 3) {
                            EXPECT_TRUE(stemItem) << u;
                        }
                        if (q == 0) {
                            EXPECT_FALSE(stemItem) << u;
                        }
                    }
                    // items follow the display order
                    int last = -1;
                    for (int u : c.GoldSS[q]) {
                        const int at = int(std::find(GoldSSOrder.begin(), GoldSSOrder.end(), u) - GoldSSOrder.begin());
                        EXPECT_GT(at, last);
                        last = at;
                    }
                }
            }
    EXPECT_TRUE(sawBoth);
    EXPECT_TRUE(sawTianShe);
}

TEST(GoldChart, EarthDivisionsOutsideTheBranchesAreReduced)
{
    for (int DF = -24; DF < 36; ++DF)
        for (int stem = 0; stem < 10; ++stem)
            for (int ht = -2; ht < 4; ++ht) {
                const std::array<TGoldPillar, 4> p = {{{1, 1}, {3, 3}, {stem, stem % 2 ? 1 : 2}, {stem, 5}}};
                const TGoldChart a = Chart(p, 2, DF, ht);
                const TGoldChart b = Chart(p, 2, (DF % 12 + 12) % 12, ht == 0 ? 0 : 1);
                ASSERT_GE(a.GuiGod, 0);
                ASSERT_LT(a.GuiGod, 12);
                ASSERT_EQ(a.GuiGod, b.GuiGod);
                ASSERT_EQ(a.Gold, b.Gold);
                ASSERT_EQ(a.GoldSS, b.GoldSS);
            }
}
