// 卜卦, 梅花, 風水, 擇日 and the almanac variable objects over engines of
// their own, read by name and through whole runs.
#include "ScriptFateHost.h"
#include "calendar/Date.h"
#include "calendar/Location.h"
#include "rules/FateConsts.h"
#include "engines/divin/FateDivin.h"
#include "engines/house/FateHouse.h"
#include "engines/selday/FateSelday.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgPillar.h"
#include <gtest/gtest.h>

namespace {

QString Co8(const char *s) { return QString::fromUtf8(s); }

// Host with real engines that work on the same person data as Fate. The engines are members of the
// derived class, so they are destroyed before the FateHost base whose data they point to.
class ChartObjectHost : public scripttest::FateHost, public TProgObjectHost {
public:
    std::unique_ptr<TVadDivin> Divin;
    std::unique_ptr<TVadPlum> Plum;
    std::unique_ptr<TVadHouse> House;
    std::unique_ptr<TVadSelday> Selday;
    // Switched off, all four engine getters return null while the engines themselves stay alive,
    // so a test can show the absent case without rebuilding the host.
    bool Engines = true;
    ChartObjectHost()
    {
        TMyData *m = Fate->MyData.get();
        Divin = std::make_unique<TVadDivin>(m);
        Divin->MyDivin->Init();
        Plum = std::make_unique<TVadPlum>(m);
        Plum->MyPlum->Init();
        House = std::make_unique<TVadHouse>(m);
        Selday = std::make_unique<TVadSelday>();
    }
    // With the person key 1 and the record key 0x1F this makes record codes easy to foresee:
    // module 51 gives M51-1F.
    QString DidIrizCode(int Module) override { return QStringLiteral("M%1").arg(Module); }
    int PersonKey() override { return 1; }
    bool RecordKey(TProgRecord, int &Key) override
    {
        Key = 0x1F;
        return true;
    }
    TVadDivin *VadDivin() override { return Engines ? Divin.get() : nullptr; }
    TVadPlum *VadPlum() override { return Engines ? Plum.get() : nullptr; }
    TVadHouse *VadHouse() override { return Engines ? House.get() : nullptr; }
    TVadSelday *VadSelday() override { return Engines ? Selday.get() : nullptr; }
};

// Each test gets a computed chart and a runner over it. P is declared after H and so is destroyed
// first, while its host still exists.
struct ChartObjectFixture : ::testing::Test {
    ChartObjectHost H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        H.Run();
        P = std::make_unique<TVadProg>(&H);
    }
    // Uses EXPECT because an ASSERT cannot return from a function that gives a value. A name that
    // is not taken is reported, and the untouched default value goes back to the caller.
    TProgValue Get(const QString &Name)
    {
        TProgValue v;
        EXPECT_TRUE(P->ProgResolveName(Name, v)) << Name.toStdString();
        return v;
    }
    QString Text(const char *Name) { return Get(Co8(Name)).toText(); }
    qint64 Num(const char *Name) { return Get(Co8(Name)).toInt(); }
    // Runs a script on a fresh runner over the same host; the output without CR.
    QString Run(const char *Script, TVadProg *Out = nullptr)
    {
        TVadProg local(&H);
        TVadProg &prog = Out ? *Out : local;
        prog.LoadFromText(Co8(Script));
        prog.ProgRun(false);
        return QString(prog.DocResult).remove(u'\r').trimmed();
    }
    struct Case {
        const char *name;
        QString want;
    };
    void Expect(std::initializer_list<Case> Cases)
    {
        for (const Case &c : Cases)
            EXPECT_EQ(Text(c.name), c.want) << c.name;
    }

    // A coin cast in the 寅 month of 2024 (a wood month).
    void CastDivin()
    {
        // The six lines are stored from the bottom up and read back in reverse: {1, 1, 1, 0, 0, 2}
        // shows as 200111 in 卜卦.取卦六爻.
        TMyDivin &r = *H.Divin->MyDivin;
        r.GetType = 0;
        r.GetDivin6 = {1, 1, 1, 0, 0, 2};
        r.DivinDate->SetInputDateTime(scripttest::At(2024, 2, 20, 10));
        // Computes the chart from the record above. Tests that set engine fields by hand do so
        // after this call, since computing again could overwrite them.
        H.Divin->AccDivin();
    }
    // A plum cast by numbers in the same month.
    void CastPlum()
    {
        TMyPlum &r = *H.Plum->MyPlum;
        r.GetType = 0;
        r.GetDivin3 = {3, 5, 2};
        r.DivinDate->SetInputDateTime(scripttest::At(2024, 2, 20, 10));
        H.Plum->AccPlum();
    }
    // Sitting 子 in period 8 (the house built in 2010).
    void RunHouse(double Angle)
    {
        TMyHouse &r = *H.House->MyHouse;
        r.HouseDate->SetVadDate(1, 2010, 6, 1, 12, 0, 0);
        r.FlowDate->SetVadDate(1, 2025, 3, 15, 10, 0, 0);
        // The angle decides the sitting and has to be set before the chart is computed: 0 sits 子
        // and 90 sits 卯.
        H.House->SetAngle(Angle);
        H.House->AccHouse();
    }
};

// Asks the object resolvers directly, not the whole chain, so no other link can take a name and
// hide that these refuse it. The or stops at the first one that accepts.
bool takenByChartObject(TVadProg &P, const QString &Name)
{
    TProgValue v;
    return ProgDivinObject(P, Name, v) || ProgPlumObject(P, Name, v) || ProgHouseObject(P, Name, v) ||
           ProgSeldayObject(P, Name, v) || ProgSelVarObject(P, owSelMisc, Name, v, false) ||
           ProgSelVarObject(P, owSelDS, Name, v, false);
}

} // namespace

TEST_F(ChartObjectFixture, NamesTakenAndNot)
{
    // The pairs mark the borders between the objects: 體卦 belongs to 梅花 only, the element words to
    // both, and each 風水 school has its own words. In a cell such as 12宮 both figures must lie in 0
    // to 2, so 13宮 and 30宮 are refused, while a letter as in a2宮 passes.
    const struct { const char *name; bool taken; } cases[] = {
        {"卜卦.條碼", true}, {"卜卦.木的旺相$", true}, {"卜卦.旺的五行", true}, {"卜卦.妻財的五行", true},
        {"卜卦.用神的六親$", true}, {"卜卦.木的旺", false}, {"卜卦.體卦", false}, {"卜卦.體卦的五行", false},
        {"卜卦.取卦文字", false}, {"梅花.取卦文字", true}, {"梅花.取卦六爻", false}, {"梅花.體卦", true},
        {"梅花.體卦$", true}, {"梅花.互上卦的吉凶$", true}, {"梅花.乾卦的數量", true}, {"梅花.陽爻的數量", true},
        {"梅花.陰卦的五行", true}, {"梅花.陽卦的顏色", false}, {"梅花.天卦", false}, {"梅花.木的長生", true},
        {"X卜卦.條碼", false}, {"卜卦條碼", false}, {"卜卦.　的旺相", false},
        {"風水.坐度", true}, {"風水.坐度$", true}, {"風水.八宅.宅卦", true}, {"風水.玄空.元運", true},
        {"風水.紫白.元運", false}, {"風水.玄空.坎的山", true}, {"風水.玄空.12宮的山$", true},
        {"風水.紫白.a2宮的紫白", true}, {"風水.玄空.13宮的山", false}, {"風水.八宅.30宮的遊年", false},
        {"風水.八宅.坎的山", false}, {"風水.乾坤.原局的庫池$", true}, {"風水.乾坤.其他的天劫", false},
        {"風水.乾坤.變局", true}, {"風水.其他.元運", false}, {"風水.玄空", false}, {"風水.玄空.", false},
        {"擇日.建除", true}, {"擇日.吉神$", true}, {"擇日.建除X", false}, {"一般擇日.變數", true},
        {"斗首擇日.變數$", true}, {"一般擇日.其他", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(takenByChartObject(*P, Co8(c.name)), c.taken) << c.name;
    // Without engines the names are taken all the same and read 0.
    H.Engines = false;
    EXPECT_EQ(Num("卜卦.木的旺相"), 0);
    EXPECT_EQ(Num("梅花.體卦"), 0);
    EXPECT_EQ(Num("風水.玄空.坎的山"), 0);
    EXPECT_EQ(Num("擇日.建除"), 0);
}

TEST_F(ChartObjectFixture, DivinationRecord)
{
    CastDivin();
    TMyDivin &r = *H.Divin->MyDivin;
    H.Fate->MyData->DivinCount = 7;
    r.ItemText = Co8("問事");
    r.Longitude = -73.5;
    r.UseGod = 3;
    // 取卦三數 gives the reduced numbers, not the stored ones: 9, 10 and 7 read as 121, which fits
    // remainders by 8, 8 and 6.
    r.GetDivin3 = {9, 10, 7};
    // The four numbers are joined with at least two digits each, so 1, 2, 3, 4 read as 01020304.
    r.GetSrcUp = 1;
    r.GetSrcDown = 2;
    r.GetChgUp = 3;
    r.GetChgDown = 4;
    r.UseFG = true;
    TMyPlum &q = *H.Plum->MyPlum;
    q.GetText = Co8("梅花");
    // The padding does not cut longer numbers: 12, 0, 7 and 105 join to 120007105.
    q.GetSrcUp = 12;
    q.GetSrcDown = 0;
    q.GetChgUp = 7;
    q.GetChgDown = 105;
    Expect({
        {"卜卦.條碼", Co8("M51-1F")}, {"梅花.條碼", Co8("M151-1F")}, {"卜卦.總筆", Co8("7")},
        {"卜卦.事由", Co8("問事")}, {"卜卦.經度", Co8("-73.5")},
        {"卜卦.經度$", TLongitude::DisplaySeatAngle(-73.5)}, {"卜卦.自訂", Co8("True")},
        {"卜卦.用神", Co8("3")}, {"卜卦.用神$", Co8("財")}, {"卜卦.取卦六爻", Co8("200111")},
        {"卜卦.取卦三數", Co8("121")}, {"卜卦.取卦自訂", Co8("01020304")}, {"梅花.取卦文字", Co8("梅花")},
        {"梅花.取卦自訂", Co8("120007105")}, {"卜卦.預留1", Co8("0")}, {"卜卦.取卦方式$", Co8("0")},
    });
}

TEST_F(ChartObjectFixture, DivinationSpirits)
{
    CastDivin();
    TVadDivin &e = *H.Divin;
    // Overwrites computed fields with known branches. 空亡 is stored once and its partner is the
    // next branch: 11 is 戌, and 11 + 1 wraps to 0, which is 亥.
    e.God[2] = 11;
    e.God[3] = 3;
    // -1 stands for no branch, and its text form must be SpaceStr rather than a read outside the
    // table.
    e.God[11] = -1;
    e.Body = 7;
    Expect({
        {"卜卦.空亡", Co8("11")}, {"卜卦.空亡1", Co8("0")}, {"卜卦.空亡1$", Co8("亥")}, {"卜卦.空亡$", Co8("戌")},
        {"卜卦.驛馬$", Co8("寅")}, {"卜卦.往亡$", SpaceStr}, {"卜卦.卦身$", Co8("午")},
        {"卜卦.日沖$", ProgTableText(BranStr, e.God[0])}, {"卜卦.月破", QString::number(e.God[1])},
    });
}

TEST_F(ChartObjectFixture, DivinationElementQueries)
{
    CastDivin();
    TVadDivin &e = *H.Divin;
    // The strength expectations below hold only in a wood month, so the test stops here if the
    // date gives another one.
    ASSERT_EQ(H.Divin->MyDivin->DivinDate->P4[1].DG(), 3); // 寅 month
    e.Gon[0] = 0;                                          // 乾 palace: metal
    e.DivinPP[0][6].AccFG(1, 3);                           // world line on 寅 (wood)
    e.DivinPP[0][7].AccFG(2, 4);                           // response line on 卯 (wood)
    e.DivinPP[0][8].AccFG(4, 6);                           // use line on 巳 (fire)
    // UseFive and FiveUse are set as inverses of each other: UseFive[3] is 0 and FiveUse[0] is 3,
    // UseFive[0] is 2 and FiveUse[2] is 0. That lets 忌神 lead to 木 and 木 lead back to 忌神. Change
    // them together.
    e.UseFive = {2, 1, 3, 0, 4};
    e.UseIntimate = {4, 0, 2, 1, 3};
    e.FiveUse = {3, 1, 0, 2, 4};
    // In a wood month 木 is 旺, the fire it feeds is 相 and the water that feeds it is 休. To a metal
    // palace wood is what metal controls, hence 財, and earth, which feeds metal, is the parent. An
    // element that is not on the line asked for reads -1, or SpaceStr as text.
    Expect({
        // Strength in a wood month, and back.
        {"卜卦.木的旺相$", Co8("旺")}, {"卜卦.火的旺相$", Co8("相")}, {"卜卦.水的旺相$", Co8("休")},
        {"卜卦.木的旺相", Co8("0")}, {"卜卦.旺的五行$", Co8("木")}, {"卜卦.囚的五行$", Co8("金")},
        // Relatives to a metal palace, and back.
        {"卜卦.木的六親$", Co8("財")}, {"卜卦.金的六親$", Co8("兄")}, {"卜卦.妻財的五行$", Co8("木")},
        {"卜卦.妻財的五行", Co8("0")}, {"卜卦.父母的五行$", Co8("土")}, {"卜卦.官鬼的五行$", Co8("火")},
        // Lines: the world and response lines share wood.
        {"卜卦.世爻的五行$", Co8("木")}, {"卜卦.應爻的五行$", Co8("木")}, {"卜卦.用爻的五行$", Co8("火")},
        {"卜卦.木的世爻$", Co8("木")}, {"卜卦.木的應爻", Co8("0")}, {"卜卦.火的世爻", Co8("-1")},
        {"卜卦.火的世爻$", SpaceStr},
        // Use-god roles.
        {"卜卦.忌神的五行$", Co8("木")}, {"卜卦.用神的六親$", Co8("官")}, {"卜卦.木的喜用$", Co8("忌神")},
        // Life stage of wood on the day branch, by the options' rule.
        {"卜卦.木的長生$",
         ProgTableText(CSStr, AccLive12(0, -1, H.Divin->MyDivin->DivinDate->P4[2].DG(), 1))},
    });
}

TEST_F(ChartObjectFixture, PlumTrigramsAndLines)
{
    CastPlum();
    TVadPlum &e = *H.Plum;
    // The trigram numbers run from 乾 at 1 to 坤 at 0, so the first entry reads 乾 and the last, the
    // changed trigram, 坤.
    e.Plum = {1, 6, 3, 5, 0};
    e.PlumFive = {3, 4, 1, 0, 2};
    e.PlumGoodbad = {0, 1, 2, 3, -1};
    // Counts by trigram number: entry 1 gives 乾 its 2. The sums agree with the two pairs below, 5
    // trigrams as 2 陰 and 3 陽, and 15 lines as 7 and 8. They do not follow from Plum above, so a
    // count taken from there would show.
    e.NoDivin = {0, 2, 0, 1, 0, 1, 1, 0};
    e.IYDivin = {2, 3};
    e.IYBit = {7, 8};
    Expect({
        {"梅花.體卦", Co8("1")}, {"梅花.體卦$", Co8("乾")}, {"梅花.變卦$", Co8("坤")}, {"梅花.體卦的數量", Co8("1")},
        {"梅花.用卦的數量$", Co8("坎")}, {"梅花.體卦的五行$", Co8("金")}, {"梅花.互上卦的吉凶$", Co8("平")},
        {"梅花.變卦的吉凶$", SpaceStr}, {"梅花.乾卦的數量", Co8("2")}, {"梅花.乾卦的五行", Co8("0")},
        {"梅花.乾卦的吉凶", Co8("0")}, {"梅花.中卦的數量", Co8("0")}, {"梅花.陽爻的數量", Co8("8")},
        {"梅花.陰爻的數量", Co8("7")}, {"梅花.陰卦的數量", Co8("2")}, {"梅花.陽卦的數量", Co8("3")},
        {"梅花.陽爻的五行", Co8("0")}, {"梅花.陰卦的吉凶", Co8("0")},
        // The element words are the plum's as well, over the plum's own chart.
        {"梅花.木的旺相$", Co8("旺")},
    });
}

TEST_F(ChartObjectFixture, DivinationThroughRuns)
{
    CastDivin();
    // Makes the palace metal, so that 妻財 is wood whatever palace the cast gave.
    H.Divin->Gon[0] = 0;
    EXPECT_EQ(Run("標題:t\n #{卜卦.木的旺相$}#|#{卜卦.妻財的五行$}#\n"), Co8("旺|木"));
    const char *bad[] = {"標題:t\n #{卜卦.木的旺}#\n", "標題:t\n #{卜卦.體卦}#\n", "標題:t\n #{梅花.天卦}#\n"};
    for (const char *s : bad) {
        // A new runner for each script, because the first error stays and would otherwise count
        // for the scripts after it.
        TVadProg prog(&H);
        Run(s, &prog);
        EXPECT_EQ(prog.ProgError.ID, 6) << s;
    }
}

TEST_F(ChartObjectFixture, HouseRecordAndCharts)
{
    RunHouse(0);
    TVadHouse &e = *H.House;
    // The chart expectations are those of period 8; another period would make all of them
    // meaningless.
    ASSERT_EQ(e.SKYun, 8);
    TMyHouse &r = *e.MyHouse;
    H.Fate->MyData->HouseCount = 2;
    r.ItemText = Co8("老家");
    r.Address = Co8("台北市");
    // The lines are joined with CR LF. Text keeps the CR, unlike Run, so the expected value has to
    // contain it.
    r.Undergo = QStringList{Co8("一"), Co8("二")};
    r.Latitude = -33.9;
    // The 24 mountains count from 子 at 1, and the facing lies twelve further on: 1 + 12 = 13. With
    // no changed set 變局 reads -1 and its text is SpaceStr.
    Expect({
        {"風水.條碼", Co8("M81-1F")}, {"風水.總筆", Co8("2")}, {"風水.名稱", Co8("老家")},
        {"風水.地址", Co8("台北市")}, {"風水.經歷", Co8("一\r\n二")}, {"風水.坐度", Co8("0")},
        {"風水.坐度$", Co8("0")}, {"風水.緯度$", TLatitude::DisplaySeatAngle(-33.9)}, {"風水.山", Co8("1")},
        {"風水.向", Co8("13")}, {"風水.自訂坐度", Co8("0")},
        {"風水.八宅.宅卦$", Co8("坎")}, {"風水.八宅.宅卦", Co8("6")},
        {"風水.玄空.元運", Co8("8")}, {"風水.玄空.格局$", Co8("雙星到向")}, {"風水.玄空.格局", Co8("10")},
        {"風水.玄空.起星", Co8("False")}, {"風水.玄空.地運", QString::number(e.SKDUYear)},
        {"風水.玄空.正城門$", ProgTableText(Seat24Str, e.CityGateMas)},
        {"風水.玄空.飛太歲$", ProgTableText(Divin8Str, e.FlyTS)},
        {"風水.乾坤.原局$", Co8("坎")}, {"風水.乾坤.變局", Co8("-1")}, {"風水.乾坤.變局$", SpaceStr},
    });
}

TEST_F(ChartObjectFixture, HousePalaces)
{
    RunHouse(0);
    TVadHouse &e = *H.House;
    // The centre's mountain and facing stars are the period stars of the two palaces on the axis.
    // With 8 in the centre the north has 4, so the mountain star there is 4, and the south has 3,
    // so the facing star is 3. The SKGon indexes are column and row: [1][1] is the centre and
    // [1][2] is 坎 for this sitting.
    Expect({
        // Period 8 sitting 子: centre 8 with mountain 4 and facing 3, south 8 and 8, north period 4.
        {"風水.玄空.中的元運", Co8("8")}, {"風水.玄空.中的山", Co8("4")}, {"風水.玄空.中的向", Co8("3")},
        {"風水.玄空.離的山", Co8("8")}, {"風水.玄空.離的向", Co8("8")}, {"風水.玄空.坎的元運", Co8("4")},
        // The stars' text form is the star's name, not a mountain.
        {"風水.玄空.中的山$", Co8("四綠")}, {"風水.玄空.中的向$", Co8("三碧")}, {"風水.玄空.離的山$", Co8("八白")},
        {"風水.玄空.中的方位$", Co8("中宮")}, {"風水.玄空.坎的方位$", Co8("正北")},
        {"風水.玄空.坎的元運五行$", ProgTableText(FiveStr, e.SKGon[1][2][1])},
        {"風水.玄空.坎的卦名$", ProgTableText(Divin64Str, e.SKGon[1][2][8])},
        {"風水.玄空.坎的時紫白", QString::number(e.SKGon[1][2][30])},
        // Eight Mansions of a 坎 house: 坎 伏位, 巽 生氣; the centre has no record.
        {"風水.八宅.坎的遊年$", Co8("伏位")}, {"風水.八宅.巽的遊年$", Co8("生氣")},
        {"風水.八宅.坎的方位$", Co8("正北")}, {"風水.八宅.中的遊年", Co8("-1")}, {"風水.八宅.中的遊年$", SpaceStr},
        {"風水.八宅.11宮的五行", Co8("-1")},
        {"風水.紫白.中的紫白", QString::number(e.GBGon[1][1][0])},
        {"風水.紫白.坎的方位$", Co8("正北")},
        {"風水.紫白.坎的關煞$", ProgTableText(GuanShaStr, e.GBGon[1][2][3])},
        {"風水.乾坤.原局的庫池$", ProgTableText(Seat24Str, e.CK24[0])},
        {"風水.乾坤.原局的輔卦$", ProgTableText(Seat8Str, e.CK8[7])},
    });
    // Sitting 坎 the drawn square is the compass grid.
    EXPECT_EQ(Text("風水.玄空.12宮的山"), Text("風水.玄空.坎的山"));
    // 變局 words read CK8c and not the CK8 of 原局. Slot 4 holds 天劫, and trigram 5 shows as 坤.
    e.CK8c[4] = 5;
    EXPECT_EQ(Text("風水.乾坤.變局的天劫$"), Co8("坤"));
}

TEST_F(ChartObjectFixture, HouseDrawnCellsTurnWithTheSeat)
{
    RunHouse(90); // sitting 卯 (震): the sitting palace is drawn at the bottom
    ASSERT_EQ(H.House->Seat8, 2);
    // The two figures are column and row of the drawn square. Seen from 卯 at the bottom towards
    // the west, the south is on the left, so 01宮 is 離; 11宮 is the centre and does not move. A
    // letter counts as 0, so x1宮 is the same cell as 01宮.
    const struct { const char *drawn, *dir; } cases[] = {
        {"風水.玄空.12宮的山", "風水.玄空.震的山"}, {"風水.玄空.12宮的向$", "風水.玄空.震的向$"},
        {"風水.玄空.01宮的元運", "風水.玄空.離的元運"}, {"風水.玄空.11宮的山", "風水.玄空.中的山"},
        {"風水.紫白.12宮的紫白", "風水.紫白.震的紫白"}, {"風水.紫白.x1宮的方位$", "風水.紫白.離的方位$"},
        {"風水.八宅.12宮的遊年$", "風水.八宅.震的遊年$"}, {"風水.八宅.01宮的遊年$", "風水.八宅.離的遊年$"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.drawn), Text(c.dir)) << c.drawn;
    // Sitting 子 these two agree, so the difference shows that the square really turned.
    EXPECT_NE(Text("風水.玄空.12宮的山"), Text("風水.玄空.坎的山"));
    TVadProg prog(&H);
    // A figure outside the square leaves the name unresolved, which in a whole run ends as error
    // 6.
    Run("標題:t\n #{風水.玄空.13宮的山}#\n", &prog);
    EXPECT_EQ(prog.ProgError.ID, 6);
}

TEST_F(ChartObjectFixture, AlmanacValues)
{
    TVadSelday &s = *H.Selday;
    EXPECT_EQ(Num("擇日.建除"), 0); // before any day is computed
    // The day has to be set before AccSelday, and the hand-set fields follow after it so that the
    // computation cannot replace them.
    s.SeldayDate->SetInputDateTime(scripttest::At(2024, 5, 10, 10));
    s.AccSelday();
    s.YangGuiSeat8Pos = 3;
    // Of the two hours only the first exists: 5 reads 辰, and -1 gives SpaceStr.
    s.DTHour = {5, -1};
    s.KillPos = 2;
    Expect({
        {"擇日.建除$", ProgTableText(CeDayStr, s.CeDay)}, {"擇日.建除", QString::number(s.CeDay)},
        {"擇日.陽貴方$", Co8("東南")}, {"擇日.登貴1$", Co8("辰")}, {"擇日.登貴2$", SpaceStr},
        {"擇日.沖肖$", ProgTableText(Bir12Str, s.DashP4[2].DG())}, {"擇日.沖歲", QString::number(s.DashP4[2].Age())},
        {"擇日.煞方$", Co8("南")}, {"擇日.的呼1$", ProgFGText(s.DFPP[0].FG())},
        {"擇日.嫁娶周堂", QString::number(s.JiaQuZT)}, {"擇日.預留1", Co8("0")},
    });
}

TEST_F(ChartObjectFixture, AlmanacLists)
{
    TVadSelday &s = *H.Selday;
    TVadSeldayOp &o = *s.VadSeldayOp;
    s.SelGodGood = {};
    // Three spirits apply, but number 9 is hidden by its option and the swapped order puts 5
    // before 2. The plain word ends each name with a dot; the $ form quotes the names and joins
    // them with commas.
    s.SelGodGood[2] = s.SelGodGood[5] = s.SelGodGood[9] = true;
    o.SelGodGoodShow[9] = false;
    std::swap(o.SelGodGoodOrder[2], o.SelGodGoodOrder[5]);
    const QString g2 = SelGodGoodStr[2], g5 = SelGodGoodStr[5];
    s.SelUse = {};
    s.BadSelUse = {};
    // The first index is the grade and the second the activity. 協紀 reads grade 1 and 通宜 grade 2,
    // while 農宜 gathers the grades in the user's order, so the swap lists 10 before 3. The only
    // entry of grade 0 is hidden, which leaves 憲宜 with its text for an empty list.
    s.SelUse[2][10] = true; // grade 2 only
    s.SelUse[1][3] = true;
    s.SelUse[0][40] = true;
    o.SelUseShow[40] = false;
    std::swap(o.SelUseOrder[3], o.SelUseOrder[10]);
    const QString u3 = SelUseStr[3], u10 = SelUseStr[10];
    Expect({
        {"擇日.吉神", g5 + u'.' + g2 + u'.'}, {"擇日.吉神$", u'\'' + g5 + Co8("','") + g2 + u'\''},
        {"擇日.凶神", QString()}, {"擇日.凶神$", QString()},
        {"擇日.憲宜", Co8("不取.")}, {"擇日.憲宜$", Co8("'不取'")}, {"擇日.協紀", u3 + u'.'},
        {"擇日.通宜$", u'\'' + u10 + u'\''}, {"擇日.農宜", u10 + u'.' + u3 + u'.'},
        {"擇日.農忌", Co8("忌諸吉事.")},
    });
    // Now no activity is left, and 農宜 falls back to a text of its own, 宜事不取 instead of 不取. One
    // entry in BadSelUse is enough to replace the general 忌諸吉事.
    s.SelUse = {};
    s.BadSelUse[7] = true;
    Expect({{"擇日.農宜$", Co8("'宜事不取'")}, {"擇日.農忌", SelUseStr[7] + u'.'}});
}

TEST_F(ChartObjectFixture, AlmanacVariableObjects)
{
    TVadProg prog(&H);
    // The assignments are accepted without an error but keep nothing: 5 and 'x' both read back as
    // 0, the same as the object that was not written.
    const QString out = Run("標題:t\n設定:一般擇日.變數=5\n設定:玄空擇日.變數='x'\n"
                            " #{一般擇日.變數}#|#{玄空擇日.變數}#|#{斗首擇日.變數$}#\n",
                            &prog);
    EXPECT_EQ(prog.ProgError.ID, 0) << prog.ProgErrorMessage().toStdString();
    EXPECT_EQ(out, Co8("0|0|0"));
}
