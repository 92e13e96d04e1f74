// Zi Wei star and palace phrases on a fixed birth.
#include "ScriptFateHost.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "script/resolvers/ProgGv.h"
#include "script/resolvers/ProgPillar.h"
#include <gtest/gtest.h>

using scripttest::FateHost;

namespace {

// Compares star and palace phrases with the fields of the computed chart they should read, so most
// expected values come from TVadFate and not from literals. Num and Text resolve a phrase to its
// number or text, while direct calls to the resolvers check which phrases they refuse. The star
// map test wipes the computed positions first and then sets its own.
QString G8(const char *s) { return QString::fromUtf8(s); }

struct GvFixture : scripttest::PhraseFixture {
    // Finds the branch that carries palace number Gon1 in layer f, or -1 if none does; layer 0 is
    // natal and 4 the flow year.
    int Branch(int f, int Gon1)
    {
        for (int b = 0; b < 12; ++b)
            if (H.Fate->Gon[size_t(f)][size_t(b)] == Gon1)
                return b;
        return -1;
    }
};

} // namespace

TEST_F(GvFixture, Stars)
{
    const TVadFate &F = *H.Fate;
    const int zw = F.Star[0].Pos;
    ASSERT_GE(zw, 0);
    // Without a property a natal star gives its own index, whereas 流年祿存 below gives its position.
    EXPECT_EQ(Num("＊紫微"), 0);
    EXPECT_EQ(Text("＊紫微的宮位$"), BranStr[zw]);
    EXPECT_EQ(Text("＊紫微的宮名$"), GonStr[F.Gon[0][size_t(zw)]]);
    EXPECT_EQ(Num("＊紫微的天干"), F.Stem[0][size_t(zw)]);
    EXPECT_EQ(Text("＊紫微的干支$"), ProgFGText(TDto60(F.Stem[0][size_t(zw)], zw)));
    EXPECT_EQ(Text("＊紫微的五行$"), G8("土"));
    EXPECT_EQ(Num("＊天府的星級"), 1);
    EXPECT_EQ(Text("＊天府的星級$"), G8("1")); // no text form: the number stays
    EXPECT_EQ(Text("＊紫微的顯示"), F.VadFateOp->ShowStarStr[0]);
    // The natal and the flow-year 祿存.
    EXPECT_EQ(Num("＊祿存的宮位"), F.Star[14].Pos);
    EXPECT_EQ(Num("＊流年祿存的宮位"), F.FlowStar[4][0]);
    EXPECT_EQ(Num("＊流年祿存"), F.FlowStar[4][0]);
    // Transformations name a star, whatever the property.
    const int ji = F.Change4[4][3];
    EXPECT_EQ(Text("＊流年化忌的星曜$"), StarStr[ji]);
    // Asking for the palace name still returns the star's number.
    EXPECT_EQ(Num("＊流年化忌的宮名"), ji);
    EXPECT_EQ(Num("＊化祿"), F.Change4[0][0]);
    // Self and outgoing transformations of the palace on a branch.
    EXPECT_EQ(Num("＊子宮自化祿"), F.Change4Sect[0][0][1][0]);
    // The indexes are layer, self (0) or outgoing (1), branch, and transformation: 大限 is 1, 子 is 1
    // and 忌 is 3.
    EXPECT_EQ(Num("＊大限子宮化出忌"), F.Change4Sect[1][1][1][3]);
    EXPECT_EQ(Num("＊流年將星"), F.JCStar[4][0]);
    EXPECT_EQ(Num("＊歲建"), F.SCStar[0][0]);
    TProgValue v;
    // Refused are a 大限 prefix on 紫微, a branch without 宮, and a star without the leading mark.
    EXPECT_FALSE(ProgGvStar(*P, G8("＊大限紫微"), v));
    EXPECT_FALSE(ProgGvStar(*P, G8("＊子自化祿"), v));
    EXPECT_FALSE(ProgGvStar(*P, G8("紫微的宮名"), v));
}

TEST_F(GvFixture, Palaces)
{
    const TVadFate &F = *H.Fate;
    const int life = Branch(0, 1), flowLife = Branch(4, 1);
    EXPECT_EQ(Num("命宮"), life);
    EXPECT_EQ(Text("流年命宮的宮干$"), StemStr[F.Stem[4][size_t(flowLife)]]);
    EXPECT_EQ(Text("子宮的宮名$"), GonStr[F.Gon[0][1]]);
    // Entry 12 follows the twelve branch entries 0 to 11 and holds the value for 身宮.
    EXPECT_EQ(Num("身宮"), F.Gon[0][12]);
    EXPECT_EQ(Text("命宮的大限$"), ProgTableText(BranStr, F.FlowBig[size_t(life)]));
    const int fg = TDto60(F.Stem[0][size_t(life)], life);
    EXPECT_EQ(Text("命宮的宮柱$"), ProgFGText(fg));
    EXPECT_EQ(Text("命宮的納音$"), FiveSoundStr[AccFiveSound60(fg)]);
    EXPECT_EQ(Num("命宮的五行"), AccFiveSound(fg)); // the Na Yin element
    TProgValue v;
    EXPECT_FALSE(ProgGvGon(*P, G8("命宮.宮干"), v));
    // 甲 is a stem, and a palace is named by its branch.
    EXPECT_FALSE(ProgGvGon(*P, G8("甲宮"), v));
    int f = -1, b = -1;
    EXPECT_TRUE(ProgGvGonBase(*P, G8("大限寅宮"), f, b));
    EXPECT_EQ(f, 1);
    EXPECT_EQ(b, 3);
}

TEST_F(GvFixture, StarMapOfAPalace)
{
    TVadFate &F = *H.Fate;
    for (auto &s : F.Star)
        s.Pos = -1;
    F.JCStar[0].fill(-1);
    F.SCStar[0].fill(-1);
    F.Star[0].Pos = 5;
    F.Star[6].Pos = 5;
    // Both stars stand on branch 5, which is 辰; names come quoted and joined by commas, and an
    // empty palace gives empty text without quotes.
    EXPECT_EQ(Text("辰宮的星圖"), G8("'紫微','天府'"));
    EXPECT_EQ(Text("巳宮的星圖"), QString());
    // Stars of the SCStar table are listed too, named from SCStr by the same index.
    F.SCStar[0][8] = 6;
    EXPECT_EQ(Text("巳宮的星圖"), G8("'") + SCStr[8] + G8("'"));
}
