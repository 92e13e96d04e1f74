// Writable record settings of the module engines and the word database
// phrases 文字X的…, run through the script runner.
#include "ScriptFateHost.h"
#include "engines/Word.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgName.h"
#include "script/resolvers/ProgPillar.h"
#include "script/resolvers/ProgSet.h"
#include <QtCore/QMap>
#include <gtest/gtest.h>

namespace {

QString S8(const char *s) { return QString::fromUtf8(s); }

// The module engines over the fixture person, and a word database in memory.
class SetHost : public scripttest::FateHost, public TProgObjectHost {
public:
    // The engines share the record owned by Fate. Fate belongs to a base, so it exists before
    // these initialisers run and is released after the engines.
    TVadDivin Divin{Fate->MyData.get()};
    TVadPlum Plum{Fate->MyData.get()};
    TVadBgDivin BgDivin{Fate->MyData.get()};
    TVadGvDivin GvDivin{Fate->MyData.get()};
    TVadHouse House{Fate->MyData.get()};
    TVadCMDJ CMDJ{Fate->MyData.get()};
    TVadGold Gold{Fate->MyData.get()};
    TVadSixz Sixz{Fate->MyData.get()};
    TVadDivin *VadDivin() override { return &Divin; }
    TVadPlum *VadPlum() override { return &Plum; }
    TVadBgDivin *VadBgDivin() override { return &BgDivin; }
    TVadGvDivin *VadGvDivin() override { return &GvDivin; }
    TVadHouse *VadHouse() override { return &House; }
    TVadCMDJ *VadCMDJ() override { return &CMDJ; }
    TVadGold *VadGold() override { return &Gold; }
    TVadSixz *VadSixz() override { return &Sixz; }

    QMap<quint32, TVadWord> Words;
    QList<QPair<quint32, int>> Saved; // character and column of each write
    bool SaveFails = false;
    int Loads = 0;
    bool LoadVadWord(quint32 U, TVadWord &Word) override
    {
        ++Loads;
        const auto it = Words.constFind(U);
        if (it == Words.constEnd())
            return false;
        Word = *it;
        return true;
    }
    // The whole word is stored although the column names one field; a refused save returns before
    // the log, so Saved holds successful writes only.
    bool SaveVadWord(const TVadWord &Word, int Column) override
    {
        if (SaveFails)
            return false;
        Saved.append({Word.iUnicode, Column});
        Words[Word.iUnicode] = Word;
        return true;
    }
};

// Each test starts with three characters in the database: an ordinary one; 的, which is also the
// particle between character and field in a phrase; and one beyond 16 bits, which takes two UTF-16
// units in a QString and so has to be read by code point.
struct SetFixture : ::testing::Test {
    SetHost H;
    void SetUp() override
    {
        H.Run();
        H.Divin.MyDivin->Init();
        H.Plum.MyPlum->Init();
        TVadWord dragon;
        dragon.iUnicode = 0x9F8D;
        dragon.Unicode = S8("龍");
        dragon.iRadical = 212;
        dragon.iStroke = 16;
        dragon.iStrokeKX = 16;
        dragon.tPhonetic = S8("ㄌㄨㄥˊ");
        dragon.tKXDoc = S8("**龍**");
        H.Words.insert(0x9F8D, dragon);
        TVadWord of;
        of.iUnicode = 0x7684;
        of.Unicode = S8("的");
        of.iRadical = 106;
        H.Words.insert(0x7684, of);
        TVadWord rare;
        rare.iUnicode = 0x20000;
        rare.Unicode = S8("𠀀");
        rare.iStroke = 2;
        H.Words.insert(0x20000, rare);
    }
    // Runs the script lines; returns the run's error number.
    int Run(const QString &Lines, TVadProg *Prog = nullptr)
    {
        // A private runner serves callers who want only the error number. Passing one in keeps its
        // variables and warnings for later checks.
        TVadProg own(&H);
        TVadProg &p = Prog ? *Prog : own;
        p.LoadFromText(Lines + u'\n');
        p.ProgRun(false);
        return p.ProgError.ID;
    }
    int Run(const char *Lines, TVadProg *Prog = nullptr) { return Run(S8(Lines), Prog); }
};

} // namespace

TEST(ProgSetConvert, NumberTextAndLines)
{
    // Text must be a whole number to count: 3.5 gives 0, not 3, just like abc. A float value
    // holding 123012 is taken as that whole number.
    const struct { TProgValue v; int want; } numbers[] = {
        {TProgValue::FromText(S8("361")), 361}, {TProgValue::FromInt(7), 7},
        {TProgValue::FromText(S8("abc")), 0},   {TProgValue::FromText(S8("3.5")), 0},
        {TProgValue::FromText(S8("-12")), -12}, {TProgValue::FromFloat(123012), 123012},
        {TProgValue(), 0},
    };
    for (const auto &c : numbers)
        EXPECT_EQ(ProgNumText(c.v), c.want) << c.v.toText().toStdString();
    // CRLF, LF and CR each end a line. A break at the end adds no empty line, but an empty line
    // between others is kept.
    const struct { const char *text; QStringList want; } lines[] = {
        {"", {}},
        {"a", {S8("a")}},
        {"a\r\nb", {S8("a"), S8("b")}},
        {"a\nb\rc", {S8("a"), S8("b"), S8("c")}},
        {"a\r\n", {S8("a")}},
        {"a\r\n\r\nb", {S8("a"), QString(), S8("b")}},
    };
    for (const auto &c : lines)
        EXPECT_EQ(ProgTextLines(S8(c.text)), c.want) << c.text;
}

TEST_F(SetFixture, DivinationCastsRecompute)
{
    struct Case {
        const char *script;
        std::array<int, 3> three;
        int type;
    };
    // 取卦六爻: digits from the left 1 2 3 0 1 2 are lines 6 down to 1.
    ASSERT_EQ(Run("設定:卜卦.取卦三數=111"), 0);
    const std::array<int, 7> before = H.Divin.Div64;
    ASSERT_EQ(Run("設定:卜卦.取卦六爻=123012"), 0);
    const TMyDivin &d = *H.Divin.MyDivin;
    EXPECT_EQ(d.GetDivin6, (TDivin6Type{2, 1, 0, 3, 2, 1}));
    EXPECT_EQ(d.GetType, 0);
    // A second engine calculates from a copy of the same record. Equal results show that the
    // script setting has recomputed the chart and not just stored the digits.
    TVadDivin ref(H.Fate->MyData.get());
    ref.MyDivin->Init();
    ref.MyDivin->Assign(d);
    ref.AccDivin();
    EXPECT_EQ(H.Divin.Div64, ref.Div64);
    EXPECT_NE(H.Divin.Div64, before);

    // The last three digits count: 12361 loses its 12 and gives 3, 6, 1, while 7 is filled up with
    // zeros on the left. The sign stays on each digit, so -361 gives -3, -6, -1.
    const Case cases[] = {
        {"設定:卜卦.取卦三數=7", {0, 0, 7}, 1},
        {"設定:卜卦.取卦三數=361", {3, 6, 1}, 1},
        {"設定:卜卦.取卦三數=12361", {3, 6, 1}, 1},
        {"設定:卜卦.取卦三數='abc'", {0, 0, 0}, 1},
        {"設定:卜卦.取卦三數=-361", {-3, -6, -1}, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Run(c.script), 0) << c.script;
        EXPECT_EQ(d.GetDivin3, c.three) << c.script;
        EXPECT_EQ(d.GetType, c.type) << c.script;
    }

    // Plum: text cast, three numbers (type 0) and picked trigrams by pairs.
    const TMyPlum &p = *H.Plum.MyPlum;
    ASSERT_EQ(Run("設定:梅花.取卦文字='天地人'"), 0);
    EXPECT_EQ(p.GetText, S8("天地人"));
    EXPECT_EQ(p.GetType, 2);
    ASSERT_EQ(Run("設定:梅花.取卦三數=258"), 0);
    EXPECT_EQ(p.GetDivin3, (TDivin3Type{2, 5, 8}));
    EXPECT_EQ(p.GetType, 0);
    // The text is read two characters at a time. Of 01 02 03 04 05 the first three go to GetSrcUp,
    // GetSrcDown and GetChgUp, and the fifth to GetChgDown. 09, 10 and 11 come down by eight to 1,
    // 2 and 3, and with only three pairs the third also serves for GetChgDown. The pair xx is no
    // number and gives 0, as do the pairs missing after it.
    const struct { const char *script; int up, down, chgUp, chgDown; } picks[] = {
        {"設定:梅花.取卦自訂='0102030405'", 1, 2, 3, 5},
        {"設定:梅花.取卦自訂='091011'", 1, 2, 3, 3},
        {"設定:梅花.取卦自訂='-1xx'", -1, 0, 0, 0},
    };
    for (const auto &c : picks) {
        ASSERT_EQ(Run(c.script), 0) << c.script;
        EXPECT_EQ(p.GetSrcUp, c.up) << c.script;
        EXPECT_EQ(p.GetSrcDown, c.down) << c.script;
        EXPECT_EQ(p.GetChgUp, c.chgUp) << c.script;
        EXPECT_EQ(p.GetChgDown, c.chgDown) << c.script;
        EXPECT_EQ(p.GetType, 3) << c.script;
    }
    ASSERT_EQ(Run("設定:卜卦.取卦自訂='0102030405'"), 0);
    EXPECT_EQ(d.GetType, 3);
    EXPECT_EQ(d.GetChgDown, 5);
    TVadPlum plumRef(H.Fate->MyData.get());
    plumRef.MyPlum->Init();
    plumRef.MyPlum->Assign(p);
    plumRef.AccPlum();
    EXPECT_EQ(H.Plum.Div64, plumRef.Div64);
}

TEST_F(SetFixture, RecordTextsAndUnlistedWords)
{
    TVadProg prog(&H);
    // One run covers several kinds of target: text, number and list fields, then names that have
    // no setting behind them. None of these lines makes the run fail.
    ASSERT_EQ(Run("設定:卜卦.事由='問事'\n設定:卜卦.用神=5\n設定:卜卦.變數='a=1'\n設定:梅花.批註='註'\n"
                  "設定:玄卦.事由='玄'\n設定:玄卦.備註='備'\n設定:紫卦.批註='紫'\n設定:紫卦.變數='v'\n"
                  "設定:卜卦.總筆=9\n設定:卜卦事由=1\n設定:風水.玄空.地運=5\n設定:卜卦.取卦六爻$=1\n",
                  &prog),
              0);
    EXPECT_EQ(H.Divin.MyDivin->ItemText, S8("問事"));
    EXPECT_EQ(H.Divin.MyDivin->UseGod, 5);
    EXPECT_EQ(H.Divin.MyDivin->VarList, QStringList{S8("a=1")});
    EXPECT_EQ(H.Plum.MyPlum->Note, QStringList{S8("註")});
    EXPECT_EQ(H.BgDivin.MyBgDivin->ItemText, S8("玄"));
    EXPECT_EQ(H.BgDivin.MyBgDivin->Memo, QStringList{S8("備")});
    EXPECT_EQ(H.GvDivin.MyGvDivin->Note, QStringList{S8("紫")});
    EXPECT_EQ(H.GvDivin.MyGvDivin->VarList, QStringList{S8("v")});
    EXPECT_EQ(H.House.UserSK, -1);
    TProgValue v;
    // A listed word without effect is consumed; a name without "." or with "$" is a variable.
    EXPECT_FALSE(prog.ProgFindVar(S8("卜卦.總筆"), v));
    EXPECT_FALSE(prog.ProgFindVar(S8("風水.玄空.地運"), v));
    EXPECT_TRUE(prog.ProgFindVar(S8("卜卦事由"), v));
    EXPECT_TRUE(prog.ProgFindVar(S8("卜卦.取卦六爻$"), v));
}

TEST_F(SetFixture, HouseSettings)
{
    ASSERT_EQ(Run("設定:風水.名稱='老家'\n設定:風水.地址='巷口'\n設定:風水.電話='123'\n設定:風水.經度=121.5\n"
                  "設定:風水.緯度=25\n設定:風水.地名='台北'\n設定:風水.經歷='一'\n設定:風水.備註='二'\n"
                  "設定:風水.批註='三'\n設定:風水.變數='四'\n設定:風水.坐度=15.5"),
              0);
    const TMyHouse &r = *H.House.MyHouse;
    EXPECT_EQ(r.ItemText, S8("老家"));
    EXPECT_EQ(r.Address, S8("巷口"));
    EXPECT_EQ(r.Tel, S8("123"));
    EXPECT_DOUBLE_EQ(r.Longitude, 121.5);
    EXPECT_DOUBLE_EQ(r.Latitude, 25);
    EXPECT_EQ(r.Toponym, S8("台北"));
    EXPECT_EQ(r.Undergo, QStringList{S8("一")});
    EXPECT_EQ(r.Memo, QStringList{S8("二")});
    EXPECT_EQ(r.Note, QStringList{S8("三")});
    EXPECT_EQ(r.VarList, QStringList{S8("四")});
    EXPECT_DOUBLE_EQ(H.House.GetAngle(), 15.5);
    // The angle is given to the reference engine separately, and AccHouse then derives Seat and
    // Toward, so equal values show that the script line led to the same calculation.
    TVadHouse ref(H.Fate->MyData.get());
    ref.MyHouse->Assign(r);
    ref.SetAngle(15.5);
    ref.AccHouse();
    EXPECT_EQ(H.House.Seat, ref.Seat);
    EXPECT_EQ(H.House.Toward, ref.Toward);

    ASSERT_EQ(Run("設定:風水.坐度=-30"), 0);
    // Angles come back within the circle: -30 plus 360 is 330.
    EXPECT_DOUBLE_EQ(H.House.GetAngle(), 330);
    ASSERT_EQ(Run("設定:風水.八宅.宅卦=3\n設定:風水.玄空.元運=8"), 0);
    EXPECT_EQ(H.House.UserBJ, 3);
    EXPECT_EQ(H.House.UserSK, 8);
    // Text where a number is needed ends in error 10.
    EXPECT_EQ(Run("設定:風水.坐度='北'"), 10);
}

TEST_F(SetFixture, QiMenJinKouAndLiuRen)
{
    TVadProg prog(&H);
    ASSERT_EQ(Run("設定:奇門.用盤=2\n設定:奇門.變數='q'\n設定:奇門.用盤=7", &prog), 0);
    // Still the chart chosen by the 2, because the 7 changes nothing.
    EXPECT_EQ(H.CMDJ.VadMpCMDJType, TVadMpCMDJType::Day);
    EXPECT_EQ(H.CMDJ.MyCMDJ->VarList, QStringList{S8("q")});
    // A chart number past the four charts is dropped with a warning.
    EXPECT_EQ(prog.ProgError.ProgWarning.count(u'\n'), 1);

    struct Case {
        const char *script;
        int TMyGold::*gold;
        int TMySixz::*sixz;
        int want;
    };
    // Month and hour values are reduced by twelve with the sign kept: 14 gives 2, 25 gives 1 and
    // -13 gives -1. The year and day values 37 and 11 are stored as they are.
    const Case cases[] = {
        {"設定:金口.自訂月柱=14", &TMyGold::UserMonthDG, nullptr, 2},
        {"設定:金口.自訂時柱=-13", &TMyGold::UserHourDG, nullptr, -1},
        {"設定:金口.自訂年柱=37", &TMyGold::UserYearFG, nullptr, 37},
        {"設定:金口.自訂行年=4", &TMyGold::UserFlowYearDG, nullptr, 4},
        {"設定:金口.占式=1", &TMyGold::HourType, nullptr, 1},
        {"設定:六壬.自訂月柱=25", nullptr, &TMySixz::UserMonthDG, 1},
        {"設定:六壬.自訂日柱=11", nullptr, &TMySixz::UserDayFG, 11},
        {"設定:六壬.占式=1", nullptr, &TMySixz::HourType, 1},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(Run(c.script), 0) << c.script;
        if (c.gold)
            EXPECT_EQ(H.Gold.MyGold.get()->*c.gold, c.want) << c.script;
        else
            EXPECT_EQ(H.Sixz.MySixz.get()->*c.sixz, c.want) << c.script;
    }

    // Hand-set month general: the chart follows at once.
    ASSERT_EQ(Run("設定:金口.自訂=1\n設定:金口.自訂月將=17"), 0);
    EXPECT_TRUE(H.Gold.MyGold->UserGold);
    // 17 less 12 is 5. The value is read from the engine and not from the record, so it also
    // proves the recalculation.
    EXPECT_EQ(H.Gold.GoldMonthGen, 5);
    ASSERT_EQ(Run("設定:金口.自訂=0"), 0);
    EXPECT_FALSE(H.Gold.MyGold->UserGold);

    ASSERT_EQ(Run("設定:六壬.自訂=1\n設定:六壬.自訂局數=1"), 0);
    EXPECT_TRUE(H.Sixz.MySixz->UserSixz);
    // Scripts count layouts from one and the record from zero, so 1 is stored as 0.
    EXPECT_EQ(H.Sixz.MySixz->UserLayoutNum, 0);
    EXPECT_EQ(H.Sixz.MySixz->UserTGGod, -1);
    ASSERT_EQ(Run("設定:六壬.自訂干上神=3"), 0);
    EXPECT_EQ(H.Sixz.MySixz->UserTGGod, 3);
    // The two settings exclude each other: choosing one puts -1 in the other, so the order of the
    // script lines decides which remains.
    EXPECT_EQ(H.Sixz.MySixz->UserLayoutNum, -1);

    EXPECT_EQ(Run("設定:金口.占式='夜'"), 10);
    EXPECT_EQ(Run("設定:六壬.自訂局數='x'"), 10);
}

TEST_F(SetFixture, WordPhrasesRead)
{
    TVadProg prog(&H);
    const auto text = [&](const char *Name) {
        TProgValue v;
        EXPECT_TRUE(prog.ProgResolveName(S8(Name), v)) << Name;
        return v.toText();
    };
    // The $ form looks the number up in a table of texts; the bare form gives the number. 文字的的部首
    // has 的 twice: the first is the character asked about, the second the particle.
    const struct { const char *name; QString want; } cases[] = {
        {"文字龍的部首$", ProgTableText(RadicalStr, 212)},
        {"文字龍的部首", S8("212")},
        {"文字龍的康熙筆劃", S8("16")},
        {"文字龍的注音", S8("ㄌㄨㄥˊ")},
        {"文字龍的繁體", S8("龍")},
        {"文字的的部首", S8("106")},
        {"文字𠀀的現代筆劃", S8("2")},
        {"文字𠀀的文字", S8("𠀀")},
        {"文字鳳的部首", S8("鳳")}, // not in the database: the character itself
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(c.name), c.want) << c.name;
    EXPECT_TRUE(text("文字龍的康熙解說$").contains(S8("龍")));
    // The $ form converts the ** marks, so the stored text does not come back unchanged.
    EXPECT_NE(text("文字龍的康熙解說$"), S8("**龍**"));
    TProgValue v;
    // An unknown field, an empty field, a phrase without 的, and 的 itself with nothing after it are
    // refused.
    for (const char *name : {"文字龍的XYZ", "文字龍的", "文字龍", "文字的"})
        EXPECT_FALSE(ProgWord(prog, S8(name), v, false)) << name;
}

TEST_F(SetFixture, WordPhrasesWriteTheDatabase)
{
    struct Case {
        const char *script;
        int column;
        const char *readBack;
        const char *want;
    };
    // The rows build on one another, since H.Words keeps each write. 康熙筆劃 and 康熙 are two names for
    // column 3, one written and the other read back, and the value goes from 17 to 18. The later
    // checks rely on this final 18 and on the ㄌㄨㄥ of the first row.
    const Case cases[] = {
        {"設定:文字龍的注音='ㄌㄨㄥ'", 13, "文字龍的注音", "ㄌㄨㄥ"},
        {"設定:文字龍的康熙筆劃=17", 3, "文字龍的康熙", "17"},
        {"設定:文字龍的康熙=18", 3, "文字龍的康熙筆劃", "18"},
        {"設定:文字龍的現代=15", 2, "文字龍的現代筆劃", "15"},
        {"設定:文字龍的部首=213", 1, "文字龍的部首", "213"},
        {"設定:文字龍的康熙頁資=1500", 4, "文字龍的康熙頁資", "1500"},
        {"設定:文字龍的文字五行=4", 5, "文字龍的文字五行", "4"},
        {"設定:文字龍的姓名用字=1", 6, "文字龍的姓名用字", "1"},
        {"設定:文字龍的簡體='龙'", 8, "文字龍的簡體", "龙"},
        {"設定:文字龍的漢拼顯示='lóng'", 12, "文字龍的漢拼顯示", "lóng"},
        {"設定:文字的的陽邊='白'", 10, "文字的的陽邊", "白"},
    };
    for (const Case &c : cases) {
        H.Saved.clear();
        TVadProg prog(&H);
        ASSERT_EQ(Run(c.script, &prog), 0) << c.script;
        ASSERT_EQ(H.Saved.size(), 1) << c.script;
        EXPECT_EQ(H.Saved[0].second, c.column) << c.script;
        TProgValue v;
        // mid(3) cuts off 設定: and section keeps what stands before the equals sign, for example
        // 文字龍的注音. The name must not have become a script variable.
        EXPECT_FALSE(prog.ProgFindVar(S8(c.script).mid(3).section(u'=', 0, 0), v)) << c.script;
        // A fresh runner reads what the database now holds.
        TVadProg again(&H);
        ASSERT_TRUE(again.ProgResolveName(S8(c.readBack), v));
        EXPECT_EQ(v.toText(), S8(c.want)) << c.script;
    }

    // Read-only words, characters not held and failed saves store nothing.
    H.Saved.clear();
    TVadProg prog(&H);
    // These three lines leave the error at 0, unlike the text given for a stroke count below,
    // which ends in 10.
    ASSERT_EQ(Run("設定:文字龍的筆順='x'\n設定:文字鳳的注音='x'\n設定:文字龍的Unicode=1", &prog), 0);
    EXPECT_TRUE(H.Saved.isEmpty());
    TProgValue v;
    EXPECT_FALSE(prog.ProgFindVar(S8("文字龍的筆順"), v));
    EXPECT_EQ(Run("設定:文字龍的康熙筆劃='多'"), 10);
    EXPECT_TRUE(H.Saved.isEmpty());
    EXPECT_EQ(H.Words[0x9F8D].iStrokeKX, 18); // the last value the table wrote

    H.SaveFails = true;
    TVadProg failing(&H);
    ASSERT_EQ(Run("設定:文字龍的注音='y'", &failing), 0);
    EXPECT_EQ(failing.ProgError.ProgWarning.count(u'\n'), 1);
    // Asked of the runner that attempted the write, so a y kept in its own memory would show up
    // here.
    ASSERT_TRUE(failing.ProgResolveName(S8("文字龍的注音"), v));
    EXPECT_EQ(v.toText(), S8("ㄌㄨㄥ"));
}
