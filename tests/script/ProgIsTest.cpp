// List tests and predicates over the natal, Qi Men and almanac engines.
#include "ScriptFateHost.h"
#include "rules/FateConsts.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/selday/FateSelday.h"
#include "foundation/Consts.h"
#include "script/resolvers/ProgIs.h"
#include <gtest/gtest.h>

namespace {

// Runs list tests and predicates through the script parser against data set by hand in the natal,
// Qi Men and almanac engines. The host hands out its own engine objects, so what a test writes
// into them is what the resolvers read. Each test clears the tables it uses, sets a few entries
// and then checks expressions; later checks build on the entries set before them.
QString I8(const char *s) { return QString::fromUtf8(s); }

class AllHost : public scripttest::FateHost {
public:
    TVadCMDJ CMDJ{nullptr};
    TVadSelday Selday;
    TVadCMDJ *VadCMDJ() override { return &CMDJ; }
    TVadSelday *VadSelday() override { return &Selday; }
};

struct IsFixture : ::testing::Test {
    // Declared before P, which is built on its address, so that it is destroyed after P.
    AllHost H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        H.Run();
        P = std::make_unique<TVadProg>(&H);
        // a and b hold the same text, which shows that 是 compares values and not variable names.
        P->ProgSetVarValue(I8("a"), TProgValue::FromText(I8("x")));
        P->ProgSetVarValue(I8("b"), TProgValue::FromText(I8("x")));
        P->ProgSetVarValue(I8("c"), TProgValue::FromText(I8("y")));
        P->ProgSetVarValue(I8("m"), TProgValue::FromInt(-1));
    }
    QString Eval(const char *Expr) { return P->Parse(I8(Expr)).toText(); }
    // The error check keeps an expected 0 from passing when it merely comes from a failed script.
    void Check(const char *Expr, const char *Want)
    {
        EXPECT_EQ(Eval(Expr), I8(Want)) << Expr;
        EXPECT_EQ(P->ProgError.ID, 0) << Expr;
    }
};

} // namespace

TEST_F(IsFixture, IsAndTake)
{
    // For 是, a single left item gives its place in the right list counted from 1: 3 is second in
    // 1,3,5. Two against two, x,x and x,y give 1, while x,y and x,y give 2. 取 counts from 0, so
    // index 2 of two items gives -1.
    const struct { const char *expr, *want; } cases[] = {
        {"3是:1,3,5", "2"}, {"7是:1,3,5", "0"}, {"a,b是:b,c", "1"}, {"a是:b", "1"}, {"a,c是:b,c", "2"},
        {"a是:c,b", "2"}, {"a,b是:a,b,c", "0"}, // fewer left items than right ones
        {"0取:'甲','乙'", "甲"}, {"1取:'甲','乙'", "乙"}, {"2取:'甲','乙'", "-1"}, {"3取:'甲','乙'", "-1"},
        {"m取:'甲','乙'", "-1"}, {"0取:甲,乙", "1"}, // 甲 evaluates as its vocabulary position
    };
    for (const auto &c : cases)
        Check(c.expr, c.want);
    TProgValue v;
    EXPECT_FALSE(ProgIs(*P, I8("是:1,2"), v));
    EXPECT_FALSE(ProgIs(*P, I8("取:1,2"), v));
}

TEST_F(IsFixture, SpiritStarsOfPillars)
{
    TVadFate &F = *H.Fate;
    for (auto &row : F.God)
        row.fill(0);
    // Hidden stars do not count, so the display options must be on before the cases run.
    F.VadFateOp->GodShow.fill(true);
    F.God[12][1] = 1; // 年: 天乙貴人
    F.God[14][2] = 1; // 日: 文昌
    F.God[1][49] = 1; // 子: 天赦
    // Stars joined by & or 及 must meet in one pillar: 年 has 天乙貴人 and 日 has 文昌, yet the pair gives
    // 0. Unknown names match nothing and raise no error.
    const struct { const char *expr, *want; } cases[] = {
        {"年,日八字神煞有:天乙貴人", "1"}, {"日八字神煞有:天乙貴人", "0"}, {"日八字神煞有:天乙貴人,文昌", "1"},
        {"日八字神煞有:天乙貴人&文昌", "0"}, {"年,日八字神煞有:天乙貴人及文昌", "0"},
        {"子八字神煞有:天赦", "1"}, {"丑,XX八字神煞有:天赦", "0"}, {"年八字神煞有:XX,天乙貴人", "1"},
    };
    for (const auto &c : cases)
        Check(c.expr, c.want);
    F.God[14][1] = 1;
    Check("日八字神煞有:天乙貴人&文昌", "1");
    F.VadFateOp->GodShow[1] = false; // a hidden star never counts
    Check("年,日八字神煞有:天乙貴人", "0");
}

TEST_F(IsFixture, QiMenPatternsOfPalaces)
{
    for (auto &chart : H.CMDJ.Layout)
        for (QString &s : chart)
            s.clear();
    const int kan = DivinToPos[6];
    // Each character stands for one pattern, its code being 48 plus the pattern number, so 37 is
    // stored as code 85. Row 3 is the hour chart and row 0 the year chart.
    H.CMDJ.Layout[3][size_t(kan)] = QString(QChar(48 + 0)) + QChar(48 + 37); // 青龍返首, 天乙貴人
    H.CMDJ.Layout[0][size_t(kan)] = QString(QChar(48 + 0));
    const struct { const char *expr, *want; } cases[] = {
        {"時盤坎奇門格局有:青龍返首", "1"}, {"日盤坎奇門格局有:青龍返首", "0"},
        {"時盤坎奇門格局有:青龍返首&天乙貴人", "1"}, {"年盤坎奇門格局有:青龍返首&天乙貴人", "0"},
        {"日盤坎,年盤坎奇門格局有:青龍返首", "1"},
        {"命盤坎奇門格局有:青龍返首", "0"}, // the natal chart has no layout texts
    };
    for (const auto &c : cases)
        Check(c.expr, c.want);
}

TEST_F(IsFixture, AlmanacGodsAndActivities)
{
    TVadSelday &S = H.Selday;
    S.SelGodGood.fill(false);
    S.SelGodBad.fill(false);
    S.SelGodMisc.fill(false);
    for (auto &h : S.SelGodHour)
        h.fill(false);
    for (auto &u : S.SelUse)
        u.fill(false);
    S.SelGodGood[24] = true;     // 天赦 of the day
    S.SelGodHour[1][12] = true;  // 文昌 in the hour 子
    S.SelUse[2][52] = true;      // 嫁娶, lowest grade
    // An hour is tested only against its own row, so 天赦 of the day does not count for 子.
    const struct { const char *expr, *want; } cases[] = {
        {"擇日神煞有:天赦", "1"}, {"子時擇日神煞有:天赦", "0"}, {"子時擇日神煞有:文昌", "1"},
        {"子擇日神煞有:天赦,文昌", "1"}, {"子擇日神煞有:天赦&文昌", "0"}, {"x擇日神煞有:文昌", "0"},
        {"擇日用事有:嫁娶", "1"}, {"擇日用事有:嫁娶&出行", "0"}, {"擇日用事有:嫁娶,出行", "1"},
        {"隨便擇日用事有:出行", "0"},
    };
    for (const auto &c : cases)
        Check(c.expr, c.want);
    // 出行 goes into another grade row than 嫁娶, and the & condition still holds across the two.
    S.SelUse[0][24] = true;
    Check("擇日用事有:嫁娶&出行", "1");
}
