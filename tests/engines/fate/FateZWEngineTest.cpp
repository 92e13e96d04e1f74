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
