// Stem, branch and pillar phrases on a fixed birth.
#include "ScriptFateHost.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "script/resolvers/ProgPillar.h"
#include <gtest/gtest.h>

using scripttest::FateHost;

namespace {

QString P8(const char *s) { return QString::fromUtf8(s); }

struct PillarFixture : scripttest::PhraseFixture {};

} // namespace

TEST_F(PillarFixture, DatePhrases)
{
    const TVadDate &B = *H.Fate->MyData->FateDate;
    // Stops the test if the birth is not the expected one, since the literal stems and pillars
    // below hold for 甲子 and 己 alone.
    ASSERT_EQ(B.P4[0].FG(), 1);
    ASSERT_EQ(B.P4[2].TG(), 6); // day master 己
    // An unknown word after 的 is ignored, so 生年干的XYZ still reads the stem. A hidden stem that the
    // branch lacks gives -1, and the blank text with "$".
    const struct { const char *name; QString want; } cases[] = {
        {"生年干", P8("1")}, {"生年干$", P8("甲")}, {"生年支$", P8("子")}, {"生日干", P8("6")},
        {"生年柱", P8("1")}, {"生年柱$", P8("甲子")}, {"生月柱的納音$", P8("爐中火")},
        {"生年干的XYZ", P8("1")}, {"生年干的五行$", P8("木")},
        // 子 holds one hidden stem; 寅 holds 甲 丙 戊.
        {"生年藏1干$", P8("癸")}, {"生年藏2干", P8("-1")}, {"生年藏2干$", SpaceStr},
        {"生月藏1干$", P8("甲")}, {"生月藏2干$", P8("丙")}, {"生月藏3干$", P8("戊")},
        {"生年柱的干支$", P8("甲子")}, {"生年柱的正沖柱$", P8("戊午")},
        {"生年柱不論節氣", QString::number(B.NoJHP4[0].FG())},
        {"流年柱$", ProgFGText(H.Fate->FlowDate->P4[0].FG())},
        {"生日干的十星$", H.Fate->VadFateOp->TenStarShowStr[size_t(AccTenStar(6, 6))]},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // Other stems in the pillars root or show through the birth date.
    EXPECT_EQ(Num("生年干的透干"), B.ToTG(1));
    // 寅 hides 甲, 丙 and 戊; the second is 丙, stem 3.
    EXPECT_EQ(Num("生月支的藏2"), 3);
    EXPECT_EQ(P->ProgError.ID, 0);
}

TEST_F(PillarFixture, FreeAndLuckPhrases)
{
    // Elements count from 0 for 木, and yin is 0. 甲丑 is not one of the sixty pairs, so the row
    // takes whatever TPillar makes of stem 1 and branch 2.
    const struct { const char *name; QString want; } cases[] = {
        {"甲的五行", P8("0")}, {"甲的五行$", P8("木")}, {"癸的陰陽", P8("0")}, {"甲的陰陽$", P8("陽")},
        {"子的類2", P8("-1")}, {"子的類2$", SpaceStr}, {"子的藏1$", P8("癸")}, {"寅的五行$", P8("木")},
        {"甲丑的干支", QString::number(TPillar(1, 2).FG())},
        {"甲的用忌$", UseBadGodStr[H.Fate->UseBadGodTG[1]]},
        {"子的用忌$", UseBadGodStr[H.Fate->UseBadGodDG[1]]},
        {"甲子的納音$", P8("海中金")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // 甲 alone and 甲的 are not stem phrases.
    TProgValue v;
    EXPECT_FALSE(ProgStem(*P, P8("甲"), v));
    EXPECT_FALSE(ProgStem(*P, P8("甲的"), v));
    const TPillar &big = H.Fate->BgBigPP[size_t(H.Fate->NowFlowBig)];
    EXPECT_EQ(Num("大運干"), big.TG());
    EXPECT_EQ(Num("大運支"), big.DG());
    EXPECT_EQ(Text("大運柱$"), ProgFGText(big.FG()));
    // The phrase must start the name; a letter in front makes the resolver refuse it.
    EXPECT_FALSE(ProgBigStem(*P, P8("x大運干"), v));
}

TEST_F(PillarFixture, SpiritStarsAndTextsBeyondTheirTables)
{
    TVadFate &f = *H.Fate;
    // God rows from 12 on belong to the birth's pillars, 12 being the year; the running year uses
    // its branch number as the row.
    EXPECT_EQ(Text("生年柱的神煞"), AccGodStr(&f, 12, P8("."), 1));
    EXPECT_EQ(Text("流年柱的神煞"), AccGodStr(&f, f.FlowDate->P4[0].DG(), P8("."), 1));
    EXPECT_EQ(Text("生年柱的神煞值$"), Text("生年柱的神煞值"));
    // Minute and second pillars have no god row.
    EXPECT_EQ(Text("生分柱的神煞"), P8("."));
    EXPECT_EQ(Text("生秒柱的神煞$"), P8("''"));
    // With every god hidden the plain list shrinks to "." and the quoted one to an empty pair of
    // quotes. The flags go back on before the row is set by hand.
    f.VadFateOp->GodShow.fill(false);
    EXPECT_EQ(Text("生年柱的神煞"), P8("."));
    EXPECT_EQ(Text("生年柱的神煞$"), P8("''"));
    f.VadFateOp->GodShow.fill(true);
    f.God[12].fill(0);
    f.God[12][0] = 1;
    f.God[12][3] = 2;
    // Entries that are not zero count as present, and the phrase lists their places, 0 and 3, not
    // the stored 1 and 2.
    EXPECT_EQ(Text("生年柱的神煞值"), P8("0,3"));
    EXPECT_EQ(Text("生年柱的神煞$"), u'\'' + f.VadFateOp->GodShowStr[0] + P8("','") + f.VadFateOp->GodShowStr[3] + u'\'');
    f.TGWon[1] = -50;
    EXPECT_EQ(Num("甲的旺度"), 50);
    EXPECT_EQ(Text("甲的旺度$"), SpaceStr);
    // The clash year is a plain number without a word of its own, so "$" gives the blank text.
    EXPECT_EQ(Text("生年柱的正沖年$"), SpaceStr);
    EXPECT_GT(Num("生年柱的正沖年"), 1900);
}
