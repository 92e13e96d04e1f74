// Script objects over the fixed birth: binding, 系統, 生日, 八字, 紫微,
// 姓名, 公司, 占星 and 羅盤, read by name and through whole runs.
#include "ScriptFateHost.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/Location.h"
#include "engines/FateOp.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgPillar.h"
#include <QtCore/QDate>
#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Decodes the literals as UTF-8, the encoding the Chinese phrase names are written in, so they
// reach the resolvers as the same characters.
QString O8(const char *s) { return QString::fromUtf8(s); }

// The fixed birth with the object host's facts set by each test.
class ObjectHost : public scripttest::FateHost, public TProgObjectHost {
public:
    QString Code = QStringLiteral("B");
    int Key = 0x2A;
    // Gives Code to module 14 and to numbers below 7, and an empty string to the rest. The record
    // code joins it to Key in hexadecimal: "B" with 0x2A reads as "B2A".
    QString DidIrizCode(int Module) override { return Module == 14 || Module < 7 ? Code : QString(); }
    int PersonKey() override { return Key; }

    TProgSysOptions Op;
    TProgSysOptions SysOptions() override { return Op; }
    double Dpi = 96;
    double ScreenDpiX() override { return Dpi; }
    bool HasWindow = false;
    // Fills W and H even when it answers false. 800 by 600 differs from the 1920 by 1080 screen,
    // so a caller that ignored the result would show up in the window size test.
    bool ActiveWindowSize(int &W, int &H) override
    {
        W = 800;
        H = 600;
        return HasWindow;
    }
    QSizeF ScreenSize() override { return {1920, 1080}; }
    bool IsOnline() override { return false; }
    int NowDidIriz() override { return 18; }
    double Angle = 0;
    bool HasCompass = true;
    bool CompassAngle(double &A) override
    {
        A = Angle;
        return HasCompass;
    }
    int Names = 0, Comps = 0;
    // Counts the call and then lets the base do the real work, so a test can tell how often a
    // write set off the name computation without changing its outcome.
    void AccName(TVadProg &P) override
    {
        ++Names;
        TProgObjectHost::AccName(P);
    }
    void AccComp(TVadProg &P) override
    {
        ++Comps;
        TProgObjectHost::AccComp(P);
    }
    int MyDataListCount() override { return 3; }
};

// H is declared before P because P keeps a pointer to it; members are destroyed in reverse order,
// so the runner goes first. P lives for the whole test, and its errors and warnings add up from
// one read to the next.
struct ObjectFixture : ::testing::Test {
    ObjectHost H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        // The fate has to be computed before a phrase is read; tests then overwrite single fields
        // of the result.
        H.Run();
        P = std::make_unique<TVadProg>(&H);
    }
    TProgValue Get(const QString &Name)
    {
        TProgValue v;
        // A name that no resolver takes is a failure that does not stop the test: the empty value
        // goes back and the message carries the phrase.
        EXPECT_TRUE(P->ProgResolveName(Name, v)) << Name.toStdString();
        return v;
    }
    TProgValue Get(const char *Name) { return Get(O8(Name)); }
    QString Text(const char *Name) { return Get(Name).toText(); }
    qint64 Num(const char *Name) { return Get(Name).toInt(); }
    // Runs a script on a fresh runner over the same host; the output without CR.
    QString Run(const char *Script, TVadProg *Out = nullptr)
    {
        TVadProg local(&H);
        // With Out the caller keeps the runner and can look at its error, warnings and variables
        // afterwards; otherwise the local one is used and dropped.
        TVadProg &prog = Out ? *Out : local;
        prog.LoadFromText(O8(Script));
        prog.ProgRun(false);
        // Works on a copy, so the runner's own DocResult keeps its line ends.
        return QString(prog.DocResult).remove(u'\r').trimmed();
    }
};

} // namespace

TEST_F(ObjectFixture, BindingMatchesObjectWordDotAndListedWord)
{
    TVadFate &F = *H.Fate;
    F.SUS[0] = 3;
    TProgValue v;
    // The object word must open the name, the dot is required and the property must match to its
    // last character, trailing space included. Whether "$" or an index may follow depends on the
    // object: 八字 takes both, 系統 neither, and 生日 refuses an index.
    const struct { const char *name; bool taken; } cases[] = {
        {"八字.用神", true}, {"八字.用神$", true}, {"八字.用神[2]", true}, {"X八字.用神", false},
        {"八字用神", false}, {"八字.用神X", false}, {"八字.", false}, {"八字.用神 ", false},
        {"系統.目錄", true}, {"系統.目錄$", false}, {"系統.目錄[1]", false}, {"生日.鍵值", true},
        {"生日.鍵值[1]", false}, {"紫微.命局[0]", true}, {"姓名.字數[3]", true}, {"公司.字數[3]", false},
        {"呂氏.任何", false}, {"占星.條碼", true}, {"羅盤.坐度", true}, {"羅盤.坐度$", true},
    };
    for (const auto &c : cases) {
        TProgValue w;
        const QString n = O8(c.name);
        // Asks the object resolvers directly instead of ProgResolveName, so no other resolver can
        // take a name that they refuse. The chain stops at the first one that accepts.
        const bool taken = ProgBgObject(*P, n, w) || ProgSystemObject(*P, n, w) ||
                           ProgMyDataObject(*P, n, w, false) || ProgGvObject(*P, n, w, false) ||
                           ProgNameObject(*P, n, w) || ProgCompObject(*P, n, w) || ProgAstroObject(*P, n, w) ||
                           ProgCompassObject(*P, n, w);
        EXPECT_EQ(taken, c.taken) << c.name;
    }
    EXPECT_EQ(Num("八字.用神"), 3);
    EXPECT_EQ(Text("八字.用神$"), O8("金"));
    EXPECT_EQ(Num("八字.用神[5]"), 3);
    // Values on either side of the element table give the blank text and leave the error number at
    // 0.
    F.SUS[0] = -1;
    EXPECT_EQ(Text("八字.用神$"), SpaceStr);
    F.SUS[0] = 9; // beyond the element table
    EXPECT_EQ(Text("八字.用神$"), SpaceStr);
    EXPECT_EQ(P->ProgError.ID, 0);
}

TEST_F(ObjectFixture, BracketIndexIsEvaluatedButIgnored)
{
    H.Fate->SUS[1] = 2;
    // The index comes to 5 in the first phrase and is a text in the second, yet both read SUS[1],
    // which is 2.
    EXPECT_EQ(Run("標題:t\n 設定:i=4\n #{八字.喜神[i+1]}#|#{八字.喜神['a']}#\n"), O8("2|2"));
    // An undefined name inside the bracket is the run's error; the value still comes back.
    TVadProg prog(&H);
    TProgValue v;
    EXPECT_TRUE(ProgBgObject(prog, O8("八字.喜神[nosuch]"), v));
    EXPECT_EQ(v.toInt(), 2);
    EXPECT_EQ(prog.ProgError.ID, 6);
}

// A refused property falls through to the parser as an undefined name, hence error 6, the same
// number as for any unknown word. Each script gets its own runner so that one error cannot stand
// in for the next.
TEST_F(ObjectFixture, MisspeltPropertyEndsTheRunWithTheSyntaxError)
{
    const char *scripts[] = {
        "標題:t\n #{八字.用神X}#\n", "標題:t\n #{系統.目錄$}#\n", "標題:t\n #{生日.姓名}#\n",
        "標題:t\n #{紫微.命局X}#\n", "標題:t\n #{羅盤.度}#\n", "標題:t\n #{呂氏.任何}#\n",
    };
    for (const char *s : scripts) {
        TVadProg prog(&H);
        Run(s, &prog);
        EXPECT_EQ(prog.ProgError.ID, 6) << s;
    }
}

TEST_F(ObjectFixture, RecordCodes)
{
    const struct { const char *name; const char *want; } cases[] = {
        {"八字.條碼", "B2A"}, {"紫微.條碼", "B2A"}, {"姓名.條碼", "B2A"}, {"公司.條碼", "B2A"},
        {"占星.條碼", "B2A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), O8(c.want)) << c.name;
    // Without a module code the whole record code is empty; the key does not appear alone as "2A".
    H.Code.clear();
    EXPECT_EQ(Text("八字.條碼"), QString());
}

TEST_F(ObjectFixture, System)
{
    H.Op.PrintColorMode = 2;
    H.Op.MpTitle = O8("題");
    H.Op.MpAddress[4] = O8("台北");
    H.Op.MpFontScale = 1.25;
    // Expected texts follow the options set above: PrintColorMode 2 reads as True for 系統.印黑, and
    // 地址4 takes MpAddress[4] while 地址0 stays empty. Module 18 appears bare and as "L18".
    const struct { const char *name; QString want; } cases[] = {
        {"系統.目錄", SysPath}, {"系統.暫存", TempPath}, {"系統.羅盤目錄", DocPath}, {"系統.圖片目錄", ImagePath},
        {"系統.移動共享目錄", ShareDocPath}, {"系統.軟件內碼", O8("18")}, {"系統.軟件號碼", O8("L18")},
        {"系統.印黑", O8("True")}, {"系統.抬頭", O8("題")}, {"系統.地址4", O8("台北")}, {"系統.地址0", QString()},
        {"系統.版權起年", QString::number(ProgCopyrightFirstYear)},
        {"系統.版權終年", QString::number(QDate::currentDate().year())}, {"系統.命盤比例", O8("1.25")},
        {"系統.大字模式", O8("0")}, {"系統.字型比例", O8("1")}, {"系統.線上", O8("0")}, {"系統.HTML表頭", QString()},
        {"系統.預留1", O8("0")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // Placeholder words such as 系統.預留1 answer 0 without a warning, unlike the words of printed
    // books.
    EXPECT_TRUE(P->ProgError.ProgWarning.isEmpty());
    // 96 dots per inch is the scale of 1, so 120 gives 120 / 96 = 1.25 and switches 系統.大字模式 from 0
    // to 1.
    H.Dpi = 120;
    EXPECT_EQ(Num("系統.大字模式"), 1);
    EXPECT_DOUBLE_EQ(Get("系統.字型比例").toFloat(), 1.25);
    EXPECT_EQ(Get("系統.螢幕比例").toFloat(), Get("系統.列印比例").toFloat());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}_\\d{9}$")).match(Text("系統.唯一檔名")).hasMatch());
    const qint64 t0 = Num("系統.計時");
    // Two reads may fall on the same tick, so equal values pass; the count must just not run
    // backwards.
    EXPECT_GE(Num("系統.計時"), t0);
    EXPECT_FALSE(Text("系統.平台").isEmpty());
    EXPECT_EQ(Num("系統.平台版本3"), 0);
}

TEST_F(ObjectFixture, SystemWindowSize)
{
    // No active window: the screen's size, as real numbers.
    EXPECT_EQ(Get("系統.寬度").kind(), TProgValue::Kind::Float);
    EXPECT_EQ(Num("系統.高度"), 1080);
    H.HasWindow = true;
    EXPECT_EQ(Get("系統.寬度").kind(), TProgValue::Kind::Int);
    EXPECT_EQ(Num("系統.寬度"), 800);
    // A run on a worker thread never asks the window.
    P->IsThread = true;
    // HasWindow is still true here, so 1920 instead of 800 shows that the thread flag is what
    // decides.
    EXPECT_EQ(Num("系統.寬度"), 1920);
}

// These words still resolve, to an empty text, so a script that uses them runs on. Each read adds
// one warning line ended by CR LF, which is why counting line ends counts warnings.
TEST_F(ObjectFixture, SystemWordsOfPrintedBooksWarn)
{
    EXPECT_EQ(Text("系統.命書封面"), QString());
    EXPECT_EQ(Text("系統.別名組名原則"), QString());
    EXPECT_EQ(P->ProgError.ProgWarning.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(P->ProgError.ProgWarning.contains(O8("系統.命書封面")));
}

TEST_F(ObjectFixture, BirthRecordReads)
{
    TVadFate &F = *H.Fate;
    TMyData &M = *F.MyData;
    M.Key = 7;
    M.NameSrc = O8("王小明");
    M.Undergo = QStringList{O8("一"), O8("二")};
    M.UseFG = true;
    M.MyBgSUS[2] = 4;
    M.Longitude = 121.5;
    // Lists come back joined by CR LF, flags as 0 or 1, and "$" turns a coded value into its word:
    // sex 1 is 男. Where there is no separate word, as for 生日.鍵值$, the text equals the plain value.
    const struct { const char *name; QString want; } cases[] = {
        {"生日.鍵值", O8("7")}, {"生日.中文原姓名", O8("王小明")}, {"生日.性別", O8("1")}, {"生日.性別$", O8("男")},
        {"生日.年齡", QString::number(F.Age)}, {"生日.農曆實歲", QString::number(F.Ages[0])},
        {"生日.節氣實歲", QString::number(F.Ages[8])}, {"生日.節氣虛歲", QString::number(F.Ages[9])},
        {"生日.自訂四柱", O8("1")}, {"生日.吉時", O8("0")}, {"生日.經歷", O8("一\r\n二")},
        {"生日.經度$", TLongitude::DisplaySeatAngle(121.5)}, {"生日.經度", O8("121.5")}, {"生日.總數", O8("0")},
        {"生日.總筆", O8("0")}, {"生日.多人", O8("3")}, {"生日.自訂閒神", O8("4")}, {"生日.自訂宮座齊", O8("0")},
        {"生日.鍵值$", O8("7")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // UseFG is a bool in the record, but the phrase must give a whole number: a Boolean counts as
    // -1 in script arithmetic.
    EXPECT_EQ(Get("生日.自訂四柱").kind(), TProgValue::Kind::Int);
    EXPECT_DOUBLE_EQ(Get("生日.陽曆生日").toFloat(), scripttest::At(1984, 2, 5, 12, 0));
    M.Sex = 0;
    EXPECT_EQ(Text("生日.性別$"), O8("女"));
    // -1 is neither of the two sexes and reads as the blank text instead of indexing a table.
    M.Sex = -1;
    EXPECT_EQ(Text("生日.性別$"), SpaceStr);
    EXPECT_TRUE(P->ProgError.ProgWarning.isEmpty());
    // The reads above left no warning, so the one counted next belongs to 生日.標記總數, which answers
    // 0.
    EXPECT_EQ(Num("生日.標記總數"), 0);
    EXPECT_EQ(P->ProgError.ProgWarning.count(QStringLiteral("\r\n")), 1);
}

TEST_F(ObjectFixture, BirthRecordWrites)
{
    TVadFate &F = *H.Fate;
    // Saved first because the script tries to set the key to 99; the record has to keep the old
    // one, and the output is compared with it.
    const int key = F.MyData->Key;
    TVadProg prog(&H);
    // The assignments run before the body, so the output line reads the record back after all of
    // them. 生日.性別$ shows that a name with "$" can be written too and ends in the same field as
    // 生日.性別.
    const QString out = Run("設定:生日.中文姓名='陳大文'\n設定:生日.年齡=30\n設定:生日.鍵值=99\n"
                            "設定:生日.職業='師'\n設定:生日.自訂用神=7\n"
                            "設定:生日.自訂喜神=3\n設定:生日.自訂命宮星曜=1\n設定:生日.性別$=0\n"
                            "標題:t\n #{生日.中文原姓名}#|#{生日.年齡}#|#{生日.鍵值}#|#{生日.職業}#|#{生日.性別}#\n",
                            &prog);
    EXPECT_EQ(prog.ProgError.ID, 0) << prog.ProgErrorMessage().toStdString();
    EXPECT_EQ(out, O8("陳大文|30|") + QString::number(key) + O8("|師|0"));
    // One name was written, so the name computation ran once. The other writes here must not add
    // to it.
    EXPECT_EQ(H.Names, 1);
    EXPECT_EQ(H.Computed, 1); // the age
    EXPECT_EQ(F.Age, 30);
    // Mixed line ends split alike: CR LF and a bare LF each end an entry, and no CR stays in the
    // stored text.
    TProgValue memo = TProgValue::FromText(O8("a\r\nb\nc"));
    EXPECT_TRUE(ProgMyDataObject(prog, O8("生日.備註"), memo, true));
    EXPECT_EQ(F.MyData->Memo, (QStringList{O8("a"), O8("b"), O8("c")}));
    EXPECT_EQ(F.MyData->MyBgSUS[0], -1); // outside the elements: let the engine decide
    EXPECT_EQ(F.MyData->MyBgSUS[1], 3);
    EXPECT_TRUE(F.MyData->MyGvMainStar);
    TProgValue v;
    // The record took these assignments, so none of the names may exist as a script variable as
    // well; a variable would be a second value under the same name.
    for (const char *n : {"生日.中文姓名", "生日.年齡", "生日.鍵值", "生日.職業"})
        EXPECT_FALSE(prog.ProgFindVar(O8(n), v)) << n;
}

TEST_F(ObjectFixture, BirthRecordWritesRecomputeWhatDependsOnThem)
{
    TVadFate &F = *H.Fate;
    Run("設定:生日.公司主名='甲'\n設定:生日.公司原副名='乙'\n");
    // Main and sub name each set off their own company computation, so two writes make two calls.
    EXPECT_EQ(H.Comps, 2);
    EXPECT_EQ(F.MyData->CompanySrc, O8("甲"));
    EXPECT_EQ(F.MyData->CompanySubSrc, O8("乙"));
    // The fate may have been computed before this point, so the difference is checked, not the
    // total.
    const int before = H.Computed;
    Run("設定:生日.分宮制=2\n");
    EXPECT_EQ(F.MyData->HouseSys, 2);
    EXPECT_EQ(H.Computed, before + 1);
}

TEST_F(ObjectFixture, BirthRecordWriteThatDoesNotConvertIsError10)
{
    const char *scripts[] = {"設定:生日.性別='男人'\n", "設定:生日.年齡='x'\n", "設定:生日.自訂大運='?'\n"};
    for (const char *s : scripts) {
        TVadProg prog(&H);
        Run(s, &prog);
        EXPECT_EQ(prog.ProgError.ID, 10) << s;
    }
    // A text that does not convert must leave the field as it was; 1 is the sex of the fixed
    // birth.
    EXPECT_EQ(H.Fate->MyData->Sex, 1);
}

TEST_F(ObjectFixture, BaZi)
{
    TVadFate &F = *H.Fate;
    const TVadDate &d = *F.MyData->FateDate;
    // Branches count from 子 = 1 with 亥 at 0, so the void pair starting at 11 is 戌 and then 12,
    // which wraps to 0, 亥.
    F.YearSpaceDie = 11;
    // Reduced by the five elements: 7 % 5 = 2 is 土 for 旺, and the element before it, 1, is 火 for
    // 休.
    F.Won = 7;
    // With no layout of the user's own, 八字.訂格 falls back to the computed one; the text set further
    // down then takes its place.
    F.MyData->MyBgLayout.clear();
    const struct { const char *name; QString want; } cases[] = {
        {"八字.年空1", O8("11")}, {"八字.年空2", O8("0")}, {"八字.年空2$", O8("亥")}, {"八字.年空1$", O8("戌")},
        {"八字.旺", O8("2")}, {"八字.旺$", O8("土")}, {"八字.休", O8("1")}, {"八字.休$", O8("火")},
        {"八字.命格$", BgLayoutStr[F.BgLayout]}, {"八字.訂格", BgLayoutStr[F.BgLayout]},
        {"八字.胎元$", ProgFGText(F.TaiUan)}, {"八字.命宮支$", ProgTableText(BranStr, d.MainPP.DG())},
        {"八字.身宮柱$", ProgFGText(d.BodyPP.FG())}, {"八字.生肖$", Bir12Str[d.Bir12]},
        {"八字.季節$", SeasonStr[d.Season]}, {"八字.陰陽$", IYStr[F.IY]}, {"八字.秤骨", QString::number(F.WeightJH)},
        {"八字.預留1", O8("0")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // 甲子 丙寅 己巳 庚午: the day stem 己 seen from 庚 (7).
    EXPECT_EQ(Num("八字.性情"), AccTenStar(7, d.P4[2].TG()));
    F.MyData->MyBgLayout = O8("自訂格");
    EXPECT_EQ(Text("八字.訂格"), O8("自訂格"));
    // With pillars entered by hand the zodiac animal follows the year pillar's branch instead of
    // the date's own Bir12.
    F.MyData->UseFG = true;
    EXPECT_EQ(Num("八字.生肖"), d.P4[0].DG());
}

// With starts at 0, 4 and 14, the first stretch ends at 3, the year before the next begins, and
// the later ones last ten years: 4 to 13 and 14 to 23. 八字.大運初歲 reads the entry at 1 whichever
// stretch is current, so it stays 4.
TEST_F(ObjectFixture, BaZiLuckEndAge)
{
    TVadFate &F = *H.Fate;
    F.BgBigPP[0].SetAge(0);
    F.BgBigPP[1].SetAge(4);
    F.BgBigPP[2].SetAge(14);
    const struct { int now; int want; } cases[] = {{0, 3}, {1, 13}, {2, 23}};
    for (const auto &c : cases) {
        F.NowFlowBig = c.now;
        EXPECT_EQ(Num("八字.大運終歲"), c.want) << c.now;
        EXPECT_EQ(Num("八字.大運初歲"), 4);
    }
}

TEST_F(ObjectFixture, BaZiHintsFollowTheirPillarSet)
{
    TVadFate &F = *H.Fate;
    // AccFG6TS writes both kinds of hint into the same TGMemo, so each text is copied before the
    // next call replaces it. The script reads four, six and four pillars in turn: a phrase that
    // returned whatever TGMemo last held would fail at the first or third place.
    F.AccFG6TS(false);
    const QString four = F.TGMemo;
    F.AccFG6TS(true);
    const QString six = F.TGMemo;
    EXPECT_EQ(Run("標題:t\n #{八字.天干提示}#|#{八字.六柱天干提示}#|#{八字.天干提示}#\n"),
              four + u'|' + six + u'|' + four);
}

TEST_F(ObjectFixture, ZiWei)
{
    TVadFate &F = *H.Fate;
    F.FiveBoard = 2;
    // Neighbouring pillars share one sound, so 1 and 2 agree. The cycle has sixty places and 0
    // stands for the sixtieth, which pairs it with 59.
    const struct { int sound; const char *want; } sounds[] = {{1, "海中金"}, {2, "海中金"}, {0, "大海水"}, {59, "大海水"}};
    for (const auto &c : sounds) {
        F.FiveBoardSound = c.sound;
        EXPECT_EQ(Text("紫微.命局納音$"), O8(c.want)) << c.sound;
    }
    const struct { const char *name; QString want; } cases[] = {
        {"紫微.命局$", O8("水二局")}, {"紫微.命局", O8("2")}, {"紫微.命局[9]", O8("2")},
        {"紫微.命主$", StarStr[F.MainMas]}, {"紫微.斗君$", ProgTableText(BranStr, F.Star[94].Pos)},
        {"紫微.年斗", QString::number(F.FlowStar[4][15])}, {"紫微.年柱$", ProgFGText(F.YearPP.FG())},
        {"紫微.提示", F.GvMpHint(TGvMpType::Main)}, {"紫微.陰陽$", IYStr[F.GvIY]},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    EXPECT_TRUE(P->ProgError.ProgWarning.isEmpty());
    EXPECT_EQ(Num("紫微.太歲入卦"), 0);
    EXPECT_EQ(P->ProgError.ProgWarning.count(QStringLiteral("\r\n")), 1);
}

TEST_F(ObjectFixture, ZiWeiTakesWritesAndChangesNothing)
{
    TVadFate &F = *H.Fate;
    const int board = F.FiveBoard;
    TVadProg prog(&H);
    // The assignments are accepted, not refused: the run ends without an error and the chart keeps
    // its values. Three writes leave two warnings, so one of them passes silently.
    Run("設定:紫微.命局=5\n設定:紫微.小限=3\n設定:紫微.太歲入卦=1\n", &prog);
    EXPECT_EQ(prog.ProgError.ID, 0);
    EXPECT_EQ(F.FiveBoard, board);
    EXPECT_EQ(prog.ProgError.ProgWarning.count(QStringLiteral("\r\n")), 2);
    TProgValue v;
    for (const char *n : {"紫微.命局", "紫微.小限", "紫微.太歲入卦"})
        EXPECT_FALSE(prog.ProgFindVar(O8(n), v)) << n;
}

TEST_F(ObjectFixture, NameCompanyAstrologyCompass)
{
    TVadFate &F = *H.Fate;
    F.NameLayout.NameAll = 3;
    F.NameLayout.DivinUp = 1;
    F.NameLayout.Divin = 0;
    F.CompLayout.CompAll = 4;
    F.CompLayout.CompMasAll = 4;
    const struct { const char *name; QString want; } cases[] = {
        {"姓名.字數", O8("3")}, {"姓名.上卦$", O8("乾")}, {"姓名.卦象$", Divin64Str[0]}, {"姓名.字數[2]", O8("3")},
        {"公司.字數", O8("4")}, {"公司.字數$", O8("4")}, {"公司.副名字數", O8("0")}, {"公司.主名字數", O8("4")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.name), c.want) << c.name;
    // The facing side is the sitting side plus 180, wrapped below 360: 270 + 180 = 450 gives 90,
    // and 180 gives 0, not 360. Half degrees survive the wrap.
    const struct { double angle; double sit; double face; } turns[] = {
        {270, 270, 90}, {90, 90, 270}, {0, 0, 180}, {359.5, 359.5, 179.5}, {180, 180, 0},
    };
    for (const auto &c : turns) {
        H.Angle = c.angle;
        EXPECT_DOUBLE_EQ(Get("羅盤.坐度").toFloat(), c.sit) << c.angle;
        EXPECT_DOUBLE_EQ(Get("羅盤.向度").toFloat(), c.face) << c.angle;
    }
    EXPECT_EQ(Num("羅盤.預留1"), 0);
}
