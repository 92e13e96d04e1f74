// Element, trigram, wandering-star and ten-god phrases, and the free text
// slots of the natal engine, on a fixed birth.
#include "ScriptFateHost.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "script/resolvers/ProgFive.h"
#include <gtest/gtest.h>

using scripttest::FateHost;

namespace {

// Phrases about elements, trigrams, wandering stars and ten gods are asked of one natal chart, and
// the answers are compared with the chart's own fields and the rule tables. Text and Num ask
// through the fixture, while direct calls to ProgFive, ProgDivin8 and ProgBJ show which phrases
// are refused with false. The last two tests run whole scripts on the same host, writing the
// engine's text slots and reading them back.
QString F8(const char *s) { return QString::fromUtf8(s); }

struct FiveFixture : scripttest::PhraseFixture {
    // Strength of one stem without its sign. Stems run from 1 to 9 with the tenth at 0, so water
    // is Won(9) + Won(0).
    int Won(int s) { return std::abs(H.Fate->TGWon[size_t(s)]); }
};

} // namespace

TEST_F(FiveFixture, ElementsAndTrigrams)
{
    const TVadFate &F = *H.Fate;
    const int house = F.HouseDivin;
    // A trailing $ asks for the text form, otherwise the number comes back: 土的天干 gives 5. An
    // unknown attribute such as XYZ falls back to the element itself, 0 for 木 or the name 水.
    const struct { const char *name; QString want; } cases[] = {
        {"木的天干$", F8("甲")}, {"水的天干$", F8("壬")}, {"土的天干", F8("5")}, {"火的五行$", F8("火")},
        {"木的旺度", QString::number(Won(1) + Won(2))}, {"水的旺度", QString::number(Won(9) + Won(0))},
        {"金的數量", QString::number(F.TGFiveCount[3] + F.DGFiveCount[3])},
        // the day master 己 sees 甲 as 正官
        {"木的十星", QString::number(AccTenStar(6, 1))}, {"木的星類$", TenStarTypeStr[TenStarType(AccTenStar(6, 1))]},
        {"木的XYZ", F8("0")}, {"水的XYZ$", F8("水")},
        {"坎的方位$", Pos8Str[DivinToPos[6]]}, {"中的方位", QString::number(DivinToPos[8])},
        {"中的五行", F8("-1")}, {"中的五行$", SpaceStr}, {"坎的八門$", CMDJDoorStr[DivinDoor[6]]},
        {"坎的遊年", QString::number(BJBigData[BJDivinTo8[size_t(house)]][BJDivinTo8[6]])},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // A text form beyond its table is the full-width space.
    if (Num("木的旺度") >= FiveStr.size())
        EXPECT_EQ(Text("木的旺度$"), SpaceStr);
    TProgValue v;
    EXPECT_FALSE(ProgFive(*P, F8("木"), v));
    EXPECT_FALSE(ProgFive(*P, F8("木的"), v));
    EXPECT_FALSE(ProgDivin8(*P, F8("坎坎的方位"), v));
}

TEST_F(FiveFixture, WanderingStars)
{
    const int house = H.Fate->HouseDivin;
    const int pos = Point2God[size_t(house)][0];
    // Two characters must stand before the star, and even XX will do; with none or one, ProgBJ
    // returns false below.
    EXPECT_EQ(Num("八宅生氣的方位"), pos);
    EXPECT_EQ(Text("遊年生氣的方位$"), Pos8Str[pos]);
    EXPECT_EQ(Text("XX生氣的卦位$"), Divin8Str[PosToDivin[size_t(pos)]]);
    EXPECT_EQ(Num("XX絕命的五行"), BJGoodBadFive[7]);
    TProgValue v;
    EXPECT_FALSE(ProgBJ(*P, F8("生氣的方位"), v));
    EXPECT_FALSE(ProgBJ(*P, F8("X生氣的方位"), v));
}

TEST_F(FiveFixture, TenGodsAndClasses)
{
    const TVadFate &F = *H.Fate;
    const int wealth = AccTenStarBack(6, 6); // 己 sees 壬 as 正財
    EXPECT_EQ(Text("正財的天干$"), StemStr[wealth]);
    EXPECT_EQ(Num("財的十星"), 6);
    EXPECT_EQ(Text("財的十星$"), F.VadFateOp->TenStarShowStr[6]);
    EXPECT_EQ(Num("比劫的十星"), 2);
    EXPECT_EQ(Num("正財的星類"), 3);
    // Earth controls water, so for 己 the class 財 adds both water stems, 9 and 0.
    EXPECT_EQ(Num("財的旺度"), Won(9) + Won(0));
    // A single star is counted in TenStarAll, a whole class in TenStarTypeAll.
    EXPECT_EQ(Num("正財的數量"), F.TenStarAll[6]);
    EXPECT_EQ(Num("官殺的數量"), F.TenStarTypeAll[4]);
    EXPECT_EQ(Num("正財的通根"), H.Fate->MyData->FateDate->ToRoot(wealth));
    // 壬 is the main hidden stem of 亥 (first in branch order).
    EXPECT_EQ(Text("正財的地支$"), F8("亥"));
    EXPECT_EQ(Text("正財的用忌$"), UseBadGodStr[F.UseBadGodTG[size_t(wealth)]]);
    EXPECT_EQ(Num("正財的XYZ"), 6);
    EXPECT_EQ(Text("財的XYZ$"), F8("財"));
    EXPECT_EQ(P->ProgError.ID, 0);
}

TEST_F(FiveFixture, TextSlotsKeepTheirTextsAcrossRuns)
{
    const auto run = [&](const char *Script) {
        // Each run has a new runner, so a text that outlives it must be held by the engine behind
        // H.
        TVadProg prog(&H);
        prog.LoadFromText(F8(Script));
        prog.ProgRun(false);
        EXPECT_EQ(prog.ProgError.ID, 0) << prog.ProgErrorMessage().toStdString();
        return QString(prog.DocResult).remove(u'\r').trimmed();
    };
    run("設定:紫微.六親[13]='財'\n設定:八字.太歲2[0]='甲'\n設定:x=2\n設定:紫微.格局3[x+1]='局'\n"
        "設定:八字.神煞[15]='貴'\n");
    // Index 13 wraps round twelve places to 1; the later reads at 25, 12 and 15 wrap to 1, 0 and 3
    // in the same way.
    EXPECT_EQ(H.Fate->KinGonStr[1], F8("財"));
    EXPECT_EQ(H.Fate->ShowTaisaDoc[1][0], F8("甲"));
    EXPECT_TRUE(H.Fate->ShowTaisaDoc[0][0].isEmpty());
    EXPECT_EQ(H.Fate->GvLayoutStr[3][3], F8("局"));
    EXPECT_EQ(H.Fate->BgGodStr[15], F8("貴"));
    EXPECT_EQ(run("標題:x\n #{紫微.六親[1]}#|#{紫微.六親[25]}#|#{八字.太歲2[12]}#|#{紫微.格局3[15]}#|#{八字.神煞[15]}#\n"),
              F8("財|財|甲|局|貴"));
}

TEST_F(FiveFixture, TextSlotIndexesOutsideTheArrays)
{
    TVadProg prog(&H);
    prog.LoadFromText(F8("設定:八字.神煞[16]='a'\n設定:紫微.六親[-1]='b'\n標題:x\n "
                         "[#{八字.神煞[16]}#|#{紫微.六親[-1]}#|#{紫微.變局[0]}#]\n"));
    prog.ProgRun(false);
    EXPECT_EQ(prog.ProgError.ID, 0);
    EXPECT_EQ(QString(prog.DocResult).remove(u'\r').trimmed(), F8("[||]"));
    // Both writes were dropped with a warning, and nothing was stored as a variable.
    EXPECT_EQ(prog.ProgError.ProgWarning.count(u'\n'), 2);
    TProgValue v;
    EXPECT_FALSE(prog.ProgFindVar(F8("八字.神煞[16]"), v));
    // The whole array is checked because -1 must not wrap to some other slot as 13 does.
    for (const QString &s : H.Fate->KinGonStr)
        EXPECT_TRUE(s.isEmpty());
}
