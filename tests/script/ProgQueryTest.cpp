// Query phrases of the Qi Men charts, the hexagrams, the Jin Kou Jue lesson
// and the Da Liu Ren plates, and the empty request record 網路, over engines
// whose results each test sets.
#include "ScriptFateHost.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgDivinQuery.h"
#include "script/resolvers/ProgGoldSixz.h"
#include <gtest/gtest.h>

namespace {

QString Qs(const char *s) { return QString::fromUtf8(s); }

// Owns one engine of each kind and hands it out through the object host. All are built on the
// record inside Fate, which the base class sets up first and which outlasts them, as members of
// the derived class are destroyed before the base.
class QueryHost : public scripttest::FateHost, public TProgObjectHost {
public:
    std::unique_ptr<TVadCMDJ> CMDJ;
    std::unique_ptr<TVadDivin> Divin;
    std::unique_ptr<TVadPlum> Plum;
    std::unique_ptr<TVadGold> Gold;
    std::unique_ptr<TVadSixz> Sixz;
    // Decides which engine answers the hexagram phrases: with 5 they read Divin, with 15 Plum.
    int Module = 5;
    QueryHost()
    {
        TMyData *m = Fate->MyData.get();
        CMDJ = std::make_unique<TVadCMDJ>(m);
        Divin = std::make_unique<TVadDivin>(m);
        Plum = std::make_unique<TVadPlum>(m);
        Gold = std::make_unique<TVadGold>(m);
        Sixz = std::make_unique<TVadSixz>(m);
    }
    TVadCMDJ *VadCMDJ() override { return CMDJ.get(); }
    TVadDivin *VadDivin() override { return Divin.get(); }
    TVadPlum *VadPlum() override { return Plum.get(); }
    TVadGold *VadGold() override { return Gold.get(); }
    TVadSixz *VadSixz() override { return Sixz.get(); }
    int NowDidIriz() override { return Module; }
};

struct QueryFixture : ::testing::Test {
    QueryHost H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        H.Run();
        P = std::make_unique<TVadProg>(&H);
    }
    // The phrase's value as text; "-" when no resolver took it.
    QString Text(const char *Name)
    {
        TProgValue v;
        return P->ProgResolveName(Qs(Name), v) ? v.toText() : QStringLiteral("-");
    }
    static QString N(int v) { return QString::number(v); }
};

} // namespace

TEST_F(QueryFixture, QiMenChartValuesAndPalaces)
{
    TVadCMDJ &e = *H.CMDJ;
    e.GeFu[3] = 4;
    e.Ges[3] = 2;
    e.GesGon[3] = 6;
    e.Inning[3] = 17; // yin, inning 7
    e.God8Pos[3][0] = 3;
    // The plates are indexed by position, not by trigram, so 坎 is looked up in Divin8Str and
    // translated through DivinToPos. Index 3 in front selects the hour chart, 奇門時盤.
    const int kan = int(Divin8Str.indexOf(Qs("坎")));
    const int r = DivinToPos[size_t(kan)];
    e.CMDJStar9[3][size_t(r)] = 5;
    // Keyed by the star, not the palace: star 5 sits in 坎, and its 方位 is then found under 5.
    e.CMDJStar9Gon[3][5] = 7;
    e.BranGod[3][size_t(r)] = 9;
    e.GS[3][size_t(r)] = 2;
    e.TPFDG[3][size_t(r)] = 3;
    // Inning 17 reads as yin, 0, and inning 7. An unknown word after 的 is ignored and the plain
    // value 4 returned, but an unknown property, chart or bare palace makes the resolver refuse
    // the phrase, shown as "-".
    const struct { const char *name; QString want; } cases[] = {
        {"奇門時盤.直符", N(4)},
        {"奇門時盤.直符的五行$", FiveStr[Star9Five[4]]},
        {"奇門時盤.直符的方位", N(Seat8ToPos8[3])},
        {"奇門時盤.直符的卦位$", Divin8Str[PosToDivin[Seat8ToPos8[3]]]},
        {"奇門時盤.直符的沒有", N(4)},
        {"奇門時盤.直使的方位$", Pos8Str[6]},
        {"奇門時盤.陰陽", N(0)},
        {"奇門時盤.局數", N(7)},
        {"奇門時盤.坎九星", N(5)},
        {"奇門時盤.坎九星的方位", N(7)},
        {"奇門時盤.坎支神", N(9)},
        {"奇門時盤.坎吉格數量", N(2)},
        {"奇門時盤.坎天盤飛支$", BranStr[3]},
        // not the charts' phrases
        {"奇門時盤.沒有", "-"}, {"奇門時盤.坎沒有", "-"}, {"奇門流盤.直符", "-"}, {"奇門時盤.坎", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
}

TEST_F(QueryFixture, QiMenPlateStemTakesStemOneForTheDecadeHeadWithFuTuMode)
{
    TVadCMDJ &e = *H.CMDJ;
    const int r = DivinToPos[size_t(Divin8Str.indexOf(Qs("坎")))];
    e.FuTu[2] = 5;
    // The earth plate holds the same stem as FuTu, so with mode 1 it reads as stem 1. The heaven
    // plate's 7 differs and stays, and 符首 itself still gives 5.
    e.DP[2][size_t(r)] = 5;
    e.TP[2][size_t(r)] = 7;
    const struct { int mode; const char *name; int want; } cases[] = {
        {0, "奇門日盤.坎地盤", 5}, {1, "奇門日盤.坎地盤", 1}, {1, "奇門日盤.坎天盤", 7}, {1, "奇門日盤.符首", 5},
    };
    for (const auto &c : cases) {
        e.VadCMDJOp->FuTuMode = c.mode;
        EXPECT_EQ(Text(c.name), N(c.want)) << c.name << " mode " << c.mode;
    }
    e.VadCMDJOp->FuTuMode = 1;
    EXPECT_EQ(Text("奇門日盤.坎地盤$"), StemStr[1]);
}

TEST_F(QueryFixture, QiMenCentreDoorFollowsTheDoorMode)
{
    TVadCMDJ &e = *H.CMDJ;
    const int mid = int(Divin8Str.indexOf(Qs("中")));
    const int r = DivinToPos[size_t(mid)];
    const int dp = DivinDoor[size_t(mid)];
    // Nine places but eight door numbers, so the last place repeats 0.
    for (int i = 0; i < 9; ++i)
        e.Door[3][size_t(i)] = i % 8;
    // The mode picks both the place and the table. Mode 0 takes the door at dp as it is, 1 and 3
    // read the centre's own position through Door9to8, 2 and 4 go back to dp and use Door1to8.
    const struct { int mode, want; } cases[] = {
        {0, e.Door[3][size_t(dp)]},
        {1, Door9to8[size_t(e.Door[3][size_t(r)])]},
        {3, Door9to8[size_t(e.Door[3][size_t(r)])]},
        {2, Door1to8[size_t(e.Door[3][size_t(dp)])]},
        {4, Door1to8[size_t(e.Door[3][size_t(dp)])]},
    };
    for (const auto &c : cases) {
        e.VadCMDJOp->DoorMode = c.mode;
        EXPECT_EQ(Text("奇門時盤.中八門"), N(c.want)) << "mode " << c.mode;
    }
}

TEST_F(QueryFixture, QiMenNatalChartReadsOnlyItsDecadeHead)
{
    // Every chart gets 3, so the 0 read from 奇門命盤 proves that the natal chart does not look at
    // this field at all.
    H.CMDJ->GeFu.fill(3);
    const TVadDate *d = H.CMDJ->MyCMDJ->CMDJDate;
    // The natal chart takes its decade head from the fifth pillar, P4[4], while the hour chart
    // below uses the hour pillar, P4[3].
    EXPECT_EQ(Text("奇門命盤.旬首"), N(FGFirst(d->P4[4].FG())));
    EXPECT_EQ(Text("奇門命盤.直符"), N(0));
    EXPECT_EQ(Text("奇門命盤.直符$"), SpaceStr);
    EXPECT_EQ(Text("奇門命盤.坎地盤"), N(0));
    EXPECT_EQ(Text("奇門時盤.旬首"), N(FGFirst(d->P4[3].FG())));
}

TEST_F(QueryFixture, HexagramLinesAndWholes)
{
    TCustomVadDivin &e = *H.Divin;
    // Lines are stored from the top: index 0 is 六爻, here 1, index 1 is 五爻, and 初爻 is at 5. The
    // first index is 1 for 本卦 and 2 for 變卦.
    e.Bit[1] = {1, 0, 1, 1, 0, 0, 1, 0, 0};
    e.Sei[1] = 3;
    e.Ing[1] = 0;
    e.Div64[1] = 10;
    e.Divin6S[1] = true;
    e.DivinPP[2][3] = TPillar(3, 7);
    e.ChgState[4] = 2;
    // Equals the branch of 三爻 in the changed hexagram, pillar (3, 7), which makes that line 空亡.
    e.God[2] = 7;
    // Two rows of six in one array: 首卦.初爻 is at 5 and reads 15, 首變卦.六爻 at 6 + 0 reads 20. A
    // hexagram without nine palaces answers -1.
    e.Gon9 = {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25};
    e.Ls9 = {30, 31, 32, 33, 34, 35, 40, 41, 42, 43, 44, 45};
    const struct { const char *name; QString want; } cases[] = {
        {"本卦.世爻的位置", N(3)},
        {"本卦.應爻的位置", N(0)},
        {"本卦.六爻", N(1)},
        {"本卦.五爻", N(0)},
        {"本卦.64卦", N(10)},
        {"本卦.64卦$", Divin64Str[10]},
        {"本卦.六沖", Qs("True")},
        {"變卦.三爻的干支$", StemStr[3] + BranStr[7]},
        {"變卦.三爻的地支", N(7)},
        {"變卦.三爻的空亡", Qs("True")},
        {"變卦.二爻的回頭剋", Qs("True")},
        {"變卦.二爻的回頭生", Qs("False")},
        {"本卦.初爻的沒有", N(0)},
        // nine palaces: 首卦 and 首變卦 read the two rows, 原卦 the second row of 九宮氣
        {"首卦.初爻的九宮", N(15)},
        {"首變卦.六爻的九宮", N(20)},
        {"本卦.初爻的九宮", N(-1)},
        {"原卦.初爻的九宮氣", N(45)},
        {"本卦.初爻的九宮氣", N(-1)},
        {"首卦.世爻的九宮", N(-1)},
        {"本卦.沒有", "-"}, {"沒卦.六爻", "-"}, {"本卦.沒有的位置", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // The plum module reads the plum engine.
    H.Plum->Bit[1][0] = 0;
    H.Module = 15;
    EXPECT_EQ(Text("本卦.六爻"), N(0));
}

TEST_F(QueryFixture, JinKouJueLesson)
{
    TVadGold &e = *H.Gold;
    e.GoldP4[1] = {3, 5};
    e.GoldFive[1] = 2;
    // The two tables run in opposite directions, so a mix-up changes the result: 火 is 1 and must
    // read FiveWon[1] = 1, where WonFive would give 3.
    e.FiveWon = {0, 1, 2, 3, 4};
    e.WonFive = {4, 3, 2, 1, 0};
    // 行年 phrases take stem 2 and branch 4 from here, while 行年齡 comes from Age.
    e.FlowPP = TPillar(2, 4);
    e.Age = 37;
    const struct { const char *name; QString want; } cases[] = {
        {"金口.將神的天干$", StemStr[3]},
        {"金口.將神的干支$", StemStr[3] + BranStr[5]},
        {"金口.將神的五行", N(2)},
        {"金口.將神的旺相$", WonStr[2]},
        {"金口.火的旺相", N(1)},
        {"金口.火的六親", N(0)},
        {"金口.休的五行$", FiveStr[0]},
        {"金口.行年齡", N(37)},
        {"金口.行年干", N(2)},
        {"金口.行年干的五行", N(TGFive(2))},
        {"金口.行年柱$", StemStr[2] + BranStr[4]},
        {"金口.沒有", "-"}, {"金口X.將神的五行", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
}

TEST_F(QueryFixture, DaLiuRenPlatesLessonsAndRelatives)
{
    TVadSixz &e = *H.Sixz;
    e.Trans3T = {2, 3, 4};
    e.Trans3D = {5, 6, 7};
    e.Trans3G = {1, 0, 0};
    // The hundreds carry the void mark and the rest is the hidden stem: 103 is mark 1 with stem 3,
    // 207 mark 2 with stem 7, and 4 has no mark, hence its blank text.
    e.Trans3Hide = {103, 4, 207};
    e.Trans3I = {4, 0, 0};
    e.Class4TFive[1] = 3;
    e.Won = 2;
    for (int i = 0; i < 12; ++i) {
        // GonT moves on by 3 and GonD by 9, so each undoes the other around the twelve places. The
        // third shift differs from both, so reading the wrong plate gives a wrong number.
        e.GonT[size_t(i)] = (i + 3) % 12;
        e.GonD[size_t(i)] = (i + 9) % 12;
        e.GonG[size_t(i)] = (i + 1) % 12;
        e.GonHide[size_t(i)] = i % 10;
    }
    e.UserP4[2] = {1, 0};
    e.FlowPP = TPillar(5, 9);
    e.Age = 44;
    const int zi = int(BranStr.indexOf(Qs("子")));
    // 子天盤的天將 takes two steps: 子 is 1, GonD[1] = 10 is the earth place beneath it, and GonG[10] =
    // 11 is the god there. 騰蛇 is god 1, found at place 0 because GonG[0] = 1, so its heaven branch
    // is GonT[0] = 3.
    const struct { const char *name; QString want; } cases[] = {
        {"六壬.初傳的空亡$", SixzOSymbolStr[0]},
        {"六壬.中傳的空亡$", SpaceStr},
        {"六壬.末傳的坐空亡$", SixzOSymbolStr[1]},
        {"六壬.初傳的空亡", Qs("True")},
        {"六壬.初傳的遁干", N(3)},
        {"六壬.初傳的天將$", e.VadSixzOp->SixzGodShowStr[1]},
        {"六壬.初傳的六親$", IntimateStr[4]},
        {"六壬.二課的天盤五行", N(3)},
        {"六壬.子天盤的地盤", N(e.GonD[size_t(zi)])},
        {"六壬.子天盤的天將", N(e.GonG[size_t(e.GonD[size_t(zi)])])},
        {"六壬.子地盤的天盤", N(e.GonT[size_t(zi)])},
        {"六壬.子宮的地盤", N(e.GonD[size_t(zi)])},
        {"六壬.騰蛇的天盤", N(e.GonT[0])},
        {"六壬.騰蛇的五行", N(SixzGodFive[1])},
        {"六壬.木的旺相", N(3)},
        {"六壬.相的五行", N(3)},
        {"六壬.世爻的五行", N(-1)},
        {"六壬.用爻的五行$", SpaceStr},
        {"六壬.行年齡", N(44)},
        {"六壬.行年干的五行", N(TGFive(5))},
        {"六壬.沒有", "-"}, {"六壬.初傳的沒有", "-"}, {"六壬.初傳", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // A relative's element: the class of the day stem against each element's yang stem.
    for (int q = 0; q < 5; ++q) {
        int want = -1;
        // Tries the yang stems 1, 3, 5, 7 and 9 against day stem 1, set in UserP4[2], and keeps
        // the first element whose class is q; -1 would mean that none fits.
        for (int k = 0; k < 5 && want < 0; ++k)
            if (TenStarType(AccTenStar(1, 2 * k + 1)) == q)
                want = k;
        EXPECT_EQ(Text(IntimateStr[q].toUtf8().prepend("六壬.").append("的五行").constData()), N(want)) << q;
    }
}

TEST_F(QueryFixture, NetworkRecordIsAlwaysEmpty)
{
    // Known words always resolve, texts as empty and numbers as 0, so scripts that mention a
    // request still run. Unlisted words, a "$" after 姓名0 or a letter in front are refused.
    const struct { const char *name, *want; } cases[] = {
        {"網路.姓名0", ""}, {"網路.年0", "0"}, {"網路.性別1", "0"}, {"網路.胎次0", "0"}, {"網路.ID", ""},
        {"網路.文字", ""}, {"網路.用神", "0"}, {"網路.經度", "-"}, {"網路.姓名0$", "-"}, {"X網路.ID", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), Qs(c.want)) << c.name;
}
