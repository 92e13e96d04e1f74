// Zi Wei palace conditions over a hand-arranged star layout on the
// fixture's computed palaces.
#include "ScriptFateHost.h"
#include "foundation/Consts.h"
#include "script/resolvers/ProgGvHave.h"
#include <gtest/gtest.h>

namespace {

// Checks star conditions by emptying a computed chart, placing single stars on palace branches and
// comparing the answer of ProgGvHave with the expected number. The host has to run first, because
// the life and wealth palaces are looked up in the chart it computes. Put and direct writes change
// the same TVadFate that Eval reads, so a star stays where it was put for the rest of its test,
// and the order of the steps matters.
QString H8(const char *s) { return QString::fromUtf8(s); }

// Indexes into Star; Change4 holds the same numbers as values, so WC can be written there too.
enum : int { ZW = 0, TF = 6, LC = 14, QY = 15, TL = 16, WC = 52, SKY = 24, DK = 57 };

struct GvHaveFixture : ::testing::Test {
    scripttest::FateHost H;
    std::unique_ptr<TVadProg> P;
    int Life = -1, Wealth = -1;
    void SetUp() override
    {
        H.Run();
        P = std::make_unique<TVadProg>(&H);
        TVadFate &F = *H.Fate;
        // -1 stands for no branch, so leftovers of the computed chart cannot fulfil a condition.
        for (auto &s : F.Star)
            s.Pos = -1;
        for (auto &c : F.FlowStar)
            c.fill(-1);
        for (auto *a : {&F.JCStar, &F.SCStar})
            for (auto &c : *a)
                c.fill(-1);
        for (auto &c : F.Change4)
            c.fill(-1);
        // Put does not update this count of main stars per palace; a test that changes the number
        // must set it itself.
        F.MainStarAll.fill(1);
        for (int b = 0; b < 12; ++b) {
            if (F.Gon[0][size_t(b)] == 1)
                Life = b;
            if (F.Gon[0][size_t(b)] == 5)
                Wealth = b;
        }
        ASSERT_GE(Life, 0);
        ASSERT_GE(Wealth, 0);
    }
    // Wraps round the twelve branches, so offsets from a palace need no care: with Life 5, Life +
    // 11 is 16 and lands on 4.
    void Put(int Star1, int Bran1) { H.Fate->Star[size_t(Star1)].Pos = qint8(((Bran1 % 12) + 12) % 12); }
    qint64 Eval(const char *Expr)
    {
        TProgValue v;
        EXPECT_TRUE(ProgGvHave(*P, H8(Expr), v)) << Expr;
        return v.toInt();
    }
};

} // namespace

TEST_F(GvHaveFixture, HasAndHasNot)
{
    Put(ZW, Life);
    Put(TF, Wealth);
    const struct { const char *expr; int want; } cases[] = {
        {"命宮有:紫微,天府", 1}, {"命宮有:紫微&天府", 0}, {"命宮有:紫微及天府", 0},
        {"命宮,財帛宮有:紫微&天府", 1}, // one count over the whole list
        {"命宮無:擎羊", 1}, {"命宮無:紫微", 0}, {"命宮有:XX", 0}, {"XX有:紫微", 0}, {"XX無:紫微", 1},
        {"命宮有:主星", 1}, {"財帛宮有:主星", 1}, {"命宮有:六吉", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(c.expr), c.want) << c.expr;
    Put(TF, Life);
    H.Fate->MainStarAll[size_t(Life)] = 2;
    EXPECT_EQ(Eval("命宮有:紫微&天府"), 1);
    EXPECT_EQ(Eval("命宮主星只有:紫微"), 0); // two main stars there
}

TEST_F(GvHaveFixture, RelationsAndBorrowing)
{
    Put(ZW, Life + 6);
    EXPECT_EQ(Eval("命宮有:紫微"), 0);
    EXPECT_EQ(Eval("命宮對宮有:紫微"), 1);
    // The opposite palace, six branches away, belongs to 四正 but not to 三方.
    EXPECT_EQ(Eval("命宮三方有:紫微"), 0);
    EXPECT_EQ(Eval("命宮四正有:紫微"), 1);
    EXPECT_EQ(Eval("命宮借宮有:紫微"), 0); // the life palace has main stars
    // With no main star of its own, the palace borrows from the opposite one, where 紫微 stands.
    H.Fate->MainStarAll[size_t(Life)] = 0;
    EXPECT_EQ(Eval("命宮借宮有:紫微"), 1);
    EXPECT_EQ(Eval("命宮三方借宮有:紫微"), 1);
    // Pairs clipping or meeting the palace.
    Put(ZW, Life + 1);
    Put(TF, Life + 11);
    EXPECT_EQ(Eval("命宮有:紫府夾"), 1);
    EXPECT_EQ(Eval("命宮有:紫府會"), 0);
    Put(ZW, Life + 8);
    Put(TF, Life + 4);
    EXPECT_EQ(Eval("命宮有:紫府會"), 1);
    EXPECT_EQ(Eval("命宮有:紫府夾"), 0);
}

TEST_F(GvHaveFixture, GroupsFlowStarsAndTransformations)
{
    TVadFate &F = *H.Fate;
    Put(DK, Life);
    // The mode picks which star counts among the 六煞: DK under 0, SKY under 1.
    F.VadFateOp->SkyStarMode = 1;
    EXPECT_EQ(Eval("命宮有:六煞"), 0);
    F.VadFateOp->SkyStarMode = 0;
    EXPECT_EQ(Eval("命宮有:六煞"), 1);
    Put(SKY, Wealth);
    F.VadFateOp->SkyStarMode = 1;
    EXPECT_EQ(Eval("財帛宮有:六煞"), 1);
    Put(WC, Life);
    EXPECT_EQ(Eval("命宮有:六吉"), 1);
    F.FlowStar[4][0] = qint8(Life);
    EXPECT_EQ(Eval("命宮有:流年祿存"), 1);
    EXPECT_EQ(Eval("命宮有:大限祿存"), 0);
    // Star 52 was put in the life palace above, so the flow year's 化祿 falls there; the natal row
    // stays -1.
    F.Change4[4][0] = WC;
    EXPECT_EQ(Eval("命宮有:流年化祿"), 1);
    EXPECT_EQ(Eval("命宮有:流年文昌化祿"), 1);
    EXPECT_EQ(Eval("命宮有:化祿"), 0);
    // 不化忌: none of the ten 化忌 stars in the palace.
    std::array<int, 4> c4{};
    F.Change4Acc(c4, 1);
    EXPECT_EQ(Eval("財帛宮有:不化忌"), 1);
    Put(c4[3], Wealth);
    EXPECT_EQ(Eval("財帛宮有:不化忌"), 0);
}

TEST_F(GvHaveFixture, TransformationsIntoOtherPalaces)
{
    TVadFate &F = *H.Fate;
    std::array<int, 4> c4{};
    // The stem of the palace named on the left decides the four stars; entry 3 is its 化忌.
    F.Change4Acc(c4, F.Stem[0][size_t(Wealth)]);
    ASSERT_GE(c4[3], 0);
    Put(c4[3], Life + 6);
    EXPECT_EQ(Eval("財帛宮有:化忌沖命宮"), 1);
    EXPECT_EQ(Eval("財帛宮有:化忌入命宮"), 0);
    Put(c4[3], Life);
    EXPECT_EQ(Eval("財帛宮有:化忌入命宮"), 1);
    EXPECT_EQ(Eval(QStringLiteral("財帛宮有:%1化忌入命宮").arg(StarStr[c4[3]]).toUtf8().constData()), 1);
    // Stem items: only the first one is kept.
    std::vector<TGvGonData> list;
    EXPECT_EQ(GvGon(*P, H8("甲干,乙干"), list), 1);
    EXPECT_EQ(list[0].Stem, 1);
    F.Change4Acc(c4, 1);
    Put(c4[0], Life);
    EXPECT_EQ(Eval("甲干有:化祿入命宮"), 1);
}

TEST_F(GvHaveFixture, OnlyMainStar)
{
    Put(ZW, Life);
    EXPECT_EQ(Eval("命宮主星只有:紫微"), 1);
    EXPECT_EQ(Eval("命宮主星只有:天府"), 0);
    EXPECT_EQ(Eval("命宮,財帛宮主星只有:紫微"), 0);
    EXPECT_EQ(Eval("命宮主星只有:紫微,天府"), 0);
    // No second star is placed: the count alone turns the answer to 0.
    H.Fate->MainStarAll[size_t(Life)] = 2;
    EXPECT_EQ(Eval("命宮主星只有:紫微"), 0);
}
