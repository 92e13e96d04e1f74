// Name and company grids and the name's character records.
#include "ScriptFateHost.h"
#include "engines/Word.h"
#include "foundation/Consts.h"
#include "script/resolvers/ProgName.h"
#include "script/resolvers/ProgPillar.h"
#include <gtest/gtest.h>

namespace {

// Fills the name grids, company grids and character records by hand after the host has run, then
// reads them back through phrases. Get takes the general name lookup and expects it to succeed;
// refusals are checked on ProgNameLayout and ProgNameWord directly.
QString N8(const char *s) { return QString::fromUtf8(s); }

struct NameFixture : ::testing::Test {
    scripttest::FateHost H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        H.Run();
        P = std::make_unique<TVadProg>(&H);
        TVadFate &F = *H.Fate;
        // GoodBad is an index from 0 into these symbols: 2 gives ×, while 7 lies past the end and
        // gives SpaceStr.
        F.VadFateOp->GoodBadSymbol = N8("○△×");
        TVadLayout &person = F.NameLayout.Layout[1];
        person.NumSrc = 17;
        person.NumCyc = 7;
        person.Five = 2;
        person.GoodBad = 2;
        person.FG = 11;
        person.War = true;
        // The adjusted grids are a separate set, reached by the prefix 修正: element 4 there is 水,
        // while 2 in the plain grid is 土.
        F.AdjNameLayout.Layout[1].Five = 4;
        F.NameLayout.Layout[3].GoodBad = 7; // beyond the symbols
        F.CompLayout.Layout[0].NumSrc = 23;
        // Phrases count characters from 1, so record 0 is 姓名1 and the company record 1 is 公司2.
        TVadWord &w = F.NameWord[0];
        w.Unicode = N8("龍");
        w.iStrokeKX = 16;
        w.iFive = 1;
        w.tPhonetic = N8("ㄌㄨㄥˊ");
        w.tKXDoc = N8("**龍**");
        F.CompWord[1].Unicode = N8("鳳");
    }
    TProgValue Get(const char *Name)
    {
        TProgValue v;
        EXPECT_TRUE(P->ProgResolveName(N8(Name), v)) << Name;
        return v;
    }
    QString Text(const char *Name) { return Get(Name).toText(); }
};

} // namespace

TEST_F(NameFixture, Grids)
{
    // A grid property that is not known, such as XYZ, falls back to the stroke count 17.
    const struct { const char *name; QString want; } cases[] = {
        {"人格的筆劃", N8("17")}, {"人格的循環筆劃", N8("7")}, {"人格的陰陽$", IYStr[1]},
        {"人格的五行$", N8("土")}, {"修正人格的五行$", N8("水")}, {"人格的吉凶$", N8("×")},
        {"總格的吉凶$", SpaceStr}, {"人格的甲子$", ProgFGText(11)}, {"人格的XYZ", N8("17")},
        {"人格的發動", N8("True")},
        {"成功運的筆劃", N8("23")}, {"主運格的筆劃", N8("23")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    TProgValue v;
    EXPECT_FALSE(ProgNameLayout(*P, N8("人格"), v));
    EXPECT_EQ(Text("主運格的十星"), N8("23")); // not a company grid word: the strokes
}

TEST_F(NameFixture, CharacterRecords)
{
    const struct { const char *name; QString want; } cases[] = {
        {"姓名1的文字", N8("龍")}, {"姓名1的康熙筆劃", N8("16")}, {"姓名1的文字五行$", N8("火")},
        {"姓名1的注音", N8("ㄌㄨㄥˊ")}, {"姓名1的繁體", N8("龍")}, {"公司2的文字", N8("鳳")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // The $ form turns the Markdown bold into HTML, and either bold tag is accepted; without $ the
    // raw text comes back.
    EXPECT_TRUE(Text("姓名1的康熙解說$").contains(N8("<strong>龍</strong>")) || Text("姓名1的康熙解說$").contains(N8("<b>龍</b>")))
        << Text("姓名1的康熙解說$").toStdString();
    EXPECT_EQ(Text("姓名1的康熙解說"), N8("**龍**"));
    TProgValue v;
    // Numbers 0 and 81 are out of range, and unlike a grid, a character record refuses an unknown
    // property.
    EXPECT_FALSE(ProgNameWord(*P, N8("姓名0的文字"), v));
    EXPECT_FALSE(ProgNameWord(*P, N8("姓名81的文字"), v));
    EXPECT_FALSE(ProgNameWord(*P, N8("姓名1的XYZ"), v));
}
