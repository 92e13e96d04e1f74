// 奇門, 金口, 六壬, 玄卦 and 紫卦 over the fixed birth with engines of their own.
#include "ScriptFateHost.h"
#include "calendar/Location.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgPillar.h"
#include <gtest/gtest.h>

namespace {

QString Q8(const char *s) { return QString::fromUtf8(s); }

class RecordHost : public scripttest::FateHost, public TProgObjectHost {
public:
    std::unique_ptr<TVadCMDJ> CMDJ;
    std::unique_ptr<TVadGold> Gold;
    std::unique_ptr<TVadSixz> Sixz;
    std::unique_ptr<TVadBgDivin> BgDivin;
    std::unique_ptr<TVadGvDivin> GvDivin;
    // The engines are built on the record that Fate owns and get it as a raw pointer. As members
    // of the derived class they are destroyed before the bases, so the record outlives them.
    RecordHost()
    {
        TMyData *m = Fate->MyData.get();
        CMDJ = std::make_unique<TVadCMDJ>(m);
        Gold = std::make_unique<TVadGold>(m);
        Sixz = std::make_unique<TVadSixz>(m);
        BgDivin = std::make_unique<TVadBgDivin>(m);
        GvDivin = std::make_unique<TVadGvDivin>(m);
    }
    QString DidIrizCode(int Module) override { return QStringLiteral("M%1").arg(Module); }
    int PersonKey() override { return 1; }
    // Gives the same key for whatever record is asked; 0x1F is the part after the dash in the
    // expected M111-1F.
    bool RecordKey(TProgRecord, int &Key) override
    {
        Key = 0x1F;
        return true;
    }
    TVadCMDJ *VadCMDJ() override { return CMDJ.get(); }
    TVadGold *VadGold() override { return Gold.get(); }
    TVadSixz *VadSixz() override { return Sixz.get(); }
    TVadBgDivin *VadBgDivin() override { return BgDivin.get(); }
    TVadGvDivin *VadGvDivin() override { return GvDivin.get(); }
};

// H stands before P because P keeps a pointer to it and must be destroyed first.
struct RecordFixture : ::testing::Test {
    RecordHost H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        H.Run();
        P = std::make_unique<TVadProg>(&H);
    }
    QString Text(const char *Name)
    {
        TProgValue v;
        // Not a fatal assertion, since gtest does not allow those in a function that returns a
        // value; after a failed lookup the caller compares whatever v holds.
        EXPECT_TRUE(P->ProgResolveName(Q8(Name), v)) << Name;
        return v.toText();
    }
};

} // namespace

TEST_F(RecordFixture, HeadersOfEveryModule)
{
    H.Fate->MyData->GoldCount = 4;
    H.Gold->MyGold->ItemText = Q8("問");
    H.Gold->MyGold->Longitude = -73.5;
    H.Gold->MyGold->Memo = QStringList{Q8("一"), Q8("二")};
    H.CMDJ->MyCMDJ->ClassText = Q8("類");
    H.CMDJ->MyCMDJ->UseTimeZone = true;
    H.Sixz->MySixz->Toponym = Q8("台北");
    H.BgDivin->MyBgDivin->Latitude = -33.9;
    H.GvDivin->MyGvDivin->ItemText = Q8("牌");
    // A name with $ gives the display form and the bare name the stored value, so the longitude
    // reads as -73.5 or as a seat angle. The two Memo lines are joined by a line break with none
    // at the end. 紫卦.自訂 reads back the item text set above, while 玄卦.自訂 gives a number.
    const struct { const char *name; QString want; } cases[] = {
        {"金口.條碼", Q8("M111-1F")}, {"奇門.條碼", Q8("M21-1F")}, {"紫卦.條碼", Q8("M221-1F")},
        {"金口.總筆", Q8("4")}, {"金口.事由", Q8("問")}, {"金口.經度", Q8("-73.5")},
        {"金口.經度$", TLongitude::DisplaySeatAngle(-73.5)}, {"金口.備註", Q8("一\r\n二")},
        {"奇門.分類", Q8("類")}, {"奇門.時區調整", Q8("True")}, {"六壬.地名", Q8("台北")},
        {"玄卦.緯度$", TLatitude::DisplaySeatAngle(-33.9)}, {"玄卦.自訂", Q8("0")},
        {"紫卦.事由", Q8("牌")}, {"紫卦.自訂", Q8("牌")}, {"六壬.預留1", Q8("0")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
}

TEST_F(RecordFixture, ChartValues)
{
    TVadGold &g = *H.Gold;
    g.MyGold->HourType = 0;
    // The display name is looked up by GuiGod, so slot 3 must hold the text that 金口.貴神$ returns.
    g.VadGoldOp->GoldGodShowStr[3] = Q8("貴");
    g.GuiGod = 3;
    TVadSixz &s = *H.Sixz;
    // Stored from zero but read from one: 0 comes out as 1.
    s.MySixz->UserLayoutNum = 0;
    // -1 stands for nothing chosen and shows as SpaceStr.
    s.MySixz->UserTGGod = -1;
    s.MySixz->HourType = 1;
    H.CMDJ->God12[0] = 5;
    H.CMDJ->JHGon = 1;
    const struct { const char *name; QString want; } cases[] = {
        {"金口.占式$", Q8("夜占")}, {"金口.占式", Q8("0")}, {"金口.貴神$", Q8("貴")}, {"金口.貴神", Q8("3")},
        {"六壬.占式$", Q8("晝占")}, {"六壬.自訂局數", Q8("1")}, {"六壬.自訂干上神$", SpaceStr},
        {"奇門.12神", Q8("5")}, {"奇門.節氣宮位$", Q8("一白")},
        {"金口.自訂年柱$", ProgFGText(g.UserP4[0].FG())},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
}

TEST_F(RecordFixture, CardNames)
{
    TMyGvDivin &r = *H.GvDivin->MyGvDivin;
    r.VadMpGvDivinType = TVadMpGvDivinType::Sel1; // 天地人: positions 0..2
    // An empty middle card is passed over together with its comma, but an empty last one leaves
    // the comma written after B, so A, B and nothing give 'A','B', with the comma at the end.
    const struct { const char *a, *b, *c; const char *want; } cases[] = {
        {"A", "B", "C", "'A','B','C'"}, {"A", "", "C", "'A','C'"}, {"A", "B", "", "'A','B',"}, {"", "", "", ""},
    };
    for (const auto &c : cases) {
        r.CardData = {};
        r.CardData[0] = Q8(c.a);
        r.CardData[1] = Q8(c.b);
        r.CardData[2] = Q8(c.c);
        r.CardData[3] = Q8("X"); // beyond the spread
        EXPECT_EQ(Text("紫卦.牌名"), Q8(c.want)) << c.want;
    }
    // One takes position 0 alone: that is empty after the last case, and the X at position 3 still
    // does not appear.
    r.VadMpGvDivinType = TVadMpGvDivinType::One;
    EXPECT_EQ(Text("紫卦.牌名"), QString());
    r.CardData[0] = Q8("Q");
    EXPECT_EQ(Text("紫卦.牌名"), Q8("'Q'"));
}
