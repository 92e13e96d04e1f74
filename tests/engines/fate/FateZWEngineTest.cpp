#include "engines/fate/FateTestUtil.h"
#include "engines/fate/ZWTestUtil.h"

#include <gtest/gtest.h>

using namespace fatetest;
using namespace zwtest;

// The Zi Wei half of the hand-checked chart through AccFate.
TEST(FateZWEngine, HandCheckedChartThroughAccFate)
{
    Engine e;
    TVadFate &F = e.Run(At(1984, 2, 5, 12), 1, At(2026, 12, 12, 10));
    EXPECT_EQ(F.Main[0], Shen);
    EXPECT_EQ(F.Body[0], Shen);
    EXPECT_EQ(F.FiveBoard, 4);
    EXPECT_EQ(F.Star[0].Pos, Yin);
    EXPECT_EQ(F.Star[6].Pos, Yin);
    EXPECT_EQ(F.Change4[0], (std::array<int, 4>{5, 13, 3, 2}));
    // Luck periods 4, 14, 24 ... forward from 申.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(F.FlowBig_Num[i], 4 + 10 * i);
        EXPECT_EQ(F.FlowBig_DG[i], m12(Shen + i));
    }
    // The engine's age picks the big limit; AccNowFlowBig finds the same period.
    const int k = F.AccNowFlowBig(1);
    EXPECT_EQ(F.FlowBig_DG[k], F.Main[1]);
    EXPECT_EQ(F.FlowYearPP.DG(), Wu); // 2026 丙午
    EXPECT_EQ(F.Main[4], Wu);

    std::array<int, 4> c4{};
    F.Change4Acc(c4, 1);
    EXPECT_EQ(c4, F.Change4[0]);
}

// A second person on the same engine keeps nothing of the first one's levels.
TEST(FateZWEngine, NoCarryOverBetweenPersons)
{
    Engine e;
    e.Run(At(1984, 2, 5, 12), 1, At(2026, 12, 12, 10));
    const int old1 = e.Fate->Main[1];
    ASSERT_NE(old1, e.Fate->Main[0]);
    // Flow date long after every period: the big limit falls back to the life palace.
    TVadFate &F = e.Run(At(1990, 7, 1, 8), 0, At(2999, 1, 1, 10));
    EXPECT_EQ(F.Main[1], F.Main[0]);
    EXPECT_EQ(F.FlowCenter, 0);
}

TEST(FateZWEngine, AddedLayersAndHint)
{
    Engine e;
    TVadFate &F = e.Run(At(1984, 2, 5, 12), 1, At(2026, 12, 12, 10));
    F.AddGvPP[0] = TPillar(3, Yin);
    F.AddGvPP[1] = TPillar(5, Chen);
    F.ShowAddGvC4[0] = true;
    F.AddC4[1] = {-7, -7, -7, -7};
    F.AccAddC4();
    std::array<int, 4> c4{};
    F.Change4Acc(c4, 3);
    EXPECT_EQ(F.AddC4[0], c4);
    EXPECT_EQ(F.AddC4[1][0], -7); // not shown: left alone

    e.Op().ShowGvHint = 0;
    EXPECT_TRUE(F.GvMpHint(TGvMpType::Main).isEmpty());
    e.R().MyGvMain = Mao;
    EXPECT_TRUE(F.GvMpHint(TGvMpType::Year).contains(GvHintStr[18] + BranStr[Mao]));
}

// A reused engine gives what a fresh one gives, also in the modes that place
// only some stars or masters (天空/地空 and the masters without a board rule).
TEST(FateZWEngine, ReusedEngineMatchesAFreshOne)
{
    struct Case {
        const char *Name;
        int Sky, MainMas, FiveBoard;
    };
    const Case cases[] = {{"sky 2, board 0", 2, 0, 0}, {"masters 2, board 0", 0, 2, 0}, {"both", 2, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Engine used;
        used.Run(At(1984, 2, 5, 12), 1, At(2026, 12, 12, 10)); // default options first
        Engine fresh;
        for (Engine *e : {&used, &fresh}) {
            e->Op().SkyStarMode = quint8(c.Sky);
            e->Op().MainMasMode = quint8(c.MainMas);
            e->Op().FiveBoardMode = quint8(c.FiveBoard);
            e->Run(At(1971, 9, 23, 3), 0, At(2026, 12, 12, 10));
        }
        const TVadFate &A = *used.Fate;
        const TVadFate &B = *fresh.Fate;
        for (int i = 0; i < int(B.Star.size()); ++i)
            EXPECT_EQ(A.Star[i].Pos, B.Star[i].Pos) << "star " << i;
        for (int i = 0; i < int(B.GvMasStar.size()); ++i)
            EXPECT_EQ(A.GvMasStar[i].Pos, B.GvMasStar[i].Pos) << "master star " << i;
        EXPECT_EQ(A.MainMas, B.MainMas);
        EXPECT_EQ(A.BodyMas, B.BodyMas);
        EXPECT_EQ(A.MainMasSrc, B.MainMasSrc);
        EXPECT_EQ(A.FlowStar, B.FlowStar);
        EXPECT_EQ(A.MiscStar, B.MiscStar);
        EXPECT_EQ(A.BorshyhStar, B.BorshyhStar);
        EXPECT_EQ(A.JCStar, B.JCStar);
        EXPECT_EQ(A.SCStar, B.SCStar);
        EXPECT_EQ(A.Change4Sect, B.Change4Sect);
        EXPECT_EQ(A.MainStar, B.MainStar);
        EXPECT_EQ(A.Gon, B.Gon);
    }
}

namespace {

// The palace whose printed small-limit ages (v, v + 12, ... as the chart
// shows them) hold Age; -1 when none does.
int PrintedSmallPalace(const TVadFate &F, int Age)
{
    for (int p = 0; p < 12; ++p) {
        const int v = F.FlowSmall[p];
        if (Age >= v && (Age - v) % 12 == 0 && (Age - v) / 12 < 7)
            return p;
    }
    return -1;
}

// The palace whose printed luck period (start .. start + BigStep - 1) holds Age.
int PrintedBigPalace(const TVadFate &F, int Age, int BigStep)
{
    for (int p = 0; p < 12; ++p)
        if (F.FlowBig[p] <= Age && Age <= F.FlowBig[p] + BigStep - 1)
            return p;
    return -1;
}

} // namespace

// The luck period and the small limit of a flow date stand where the chart
// prints the flow year's age, counted in the chart's own (lunar) years; the
// engine's Age keeps the BaZi age rule.
TEST(FateZWEngine, FlowLevelsFollowTheChartsPrintedAges)
{
    struct Case {
        const char *Name;
        double Birth;
        int Sex;
        double Flow;
        int AgeMode;
        int ChartAge; // flow lunar year - the chart's lunar birth year + 1
        int EngineAge;
        int Small, Big, BigStem;
    };
    const Case cases[] = {
        // Lunar 1941-01-08 (辛巳), before 立春: the chart prints 4 in 戌 for 1944.
        {"1941 between new year and spring", At(1941, 2, 3, 7, 53), 1, At(1944, 6, 14), 9, 4, 5, Xu, Xu, 5},
        // Lunar 2004-01-06 (甲申), female backward: small limits from 戌, periods from 丁卯 on board 6 (丑 26..35).
        {"2004 between new year and spring", At(2004, 1, 27, 21, 21), 0, At(2038, 7, 22), 9, 35, 36, Zi, Chou,
         4},
        // 23:30 on the eve of 1990: the chart is lunar 1990-01-01 子 (庚午), 戊寅 board 5 forward.
        {"23:30 on the lunar new year's eve", At(1990, 1, 26, 23, 30), 1, At(2023, 6, 1), 9, 34, 35, Chou, Chen,
         7},
        // The eve of 2005 (after 立春) under the lunar age rule: the chart is 乙酉, the BaZi age counts from 甲申.
        {"23:30 eve, lunar age rule", At(2005, 2, 8, 23, 30), 0, At(2018, 6, 1), 1, 14, 15, Wu, Yin, 5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        Engine e;
        e.Op().AgeMode = quint8(k.AgeMode);
        TVadFate &F = e.Run(k.Birth, k.Sex, k.Flow);
        EXPECT_EQ(F.Age, k.EngineAge);
        EXPECT_EQ(F.GvAge, k.ChartAge);
        // The chart's year count on the flow year's branch agrees.
        EXPECT_EQ(F.FlowAge[F.FlowYearPP.DG()], (k.ChartAge - 1) % 12 + 1);
        EXPECT_EQ(PrintedSmallPalace(F, k.ChartAge), k.Small);
        EXPECT_EQ(F.Main[3], k.Small);
        EXPECT_EQ(PrintedBigPalace(F, k.ChartAge, e.Op().BigStep), k.Big);
        EXPECT_EQ(F.Main[1], k.Big);
        EXPECT_EQ(F.Stem[0][F.Main[1]], k.BigStem);
        EXPECT_EQ(F.FlowBig_DG[F.AccNowFlowBig(1)], k.Big);
    }
}

// Whatever year rules the chart and the flow use, the small limit and the
// chart's year count name the same age, also between the lunar new year and
// 立春 and on the late 子 hour of the eve.
TEST(FateZWEngine, SmallLimitAgreesWithTheYearCountUnderEveryYearRule)
{
    const double births[] = {At(1941, 2, 3, 7, 53), At(1990, 1, 26, 23, 30), At(2004, 1, 27, 21, 21),
                             At(1984, 2, 5, 12)};
    // Around the turn of 2031 (new year 23 January, 立春 4 February) and mid-year.
    const double flows[] = {At(2031, 1, 20), At(2031, 1, 28), At(2031, 2, 10), At(2031, 8, 1)};
    for (int mpjh = 0; mpjh <= 3; ++mpjh)
        for (int flowMpjh = 0; flowMpjh <= 1; ++flowMpjh)
            for (double b : births)
                for (double f : flows) {
                    Engine e;
                    e.Op().MPJHMode = quint8(mpjh);
                    e.Op().FlowMPJHMode = quint8(flowMpjh);
                    TVadFate &F = e.Run(b, 1, f);
                    const int age12 = ((F.GvAge - 1) % 12 + 12) % 12 + 1;
                    SCOPED_TRACE(testing::Message() << mpjh << flowMpjh << " " << b << " " << f);
                    EXPECT_EQ(F.FlowAge[F.FlowYearPP.DG()], age12);
                    EXPECT_EQ(F.FlowSmall[F.Main[3]], age12);
                }
}
