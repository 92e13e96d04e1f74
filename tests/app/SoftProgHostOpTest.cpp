// Option names of a script over the root object: every section bound to its
// option object, index counts and ranges, writes that clamp and recompute,
// and the option-set files of the documents folder.
#include "AppTestEnv.h"
#include "app/SoftProgHost.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/FateOp.h"
#include "rules/FateConsts.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseOp.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/FateSeldayOp.h"
#include "script/objects/ProgSoftOp.h"
#include "script/runner/Prog.h"
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <gtest/gtest.h>

namespace {

// Checks that option names in scripts read and write the live option objects under the root
// object. The fixture keeps one host and one program for direct reads through Read, while Run
// builds a new program on the same host for each piece of script. Script variables therefore end
// with a run, but options stay changed for the next one. The tests mostly set a C++ field and read
// it by name, or write by name and check the field, including indexes out of range, resets and
// saved sets.
QString Us(const char *s) { return QString::fromUtf8(s); }

struct SoftOpTest : apptest::AppEnv {
    std::unique_ptr<TSoftProgHost> H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        apptest::AppEnv::SetUp();
        H = std::make_unique<TSoftProgHost>(soft.get());
        P = std::make_unique<TVadProg>(H.get());
    }
    // The program was built on a pointer to the host, and the host on the root object, so they go
    // in the reverse order of SetUp, before the base class tears down its part.
    void TearDown() override
    {
        P.reset();
        H.reset();
        apptest::AppEnv::TearDown();
    }
    // One object serves several sections: the BaZi, Zi Wei and naming names used below all end in
    // it. A reset or load of one section must therefore not touch the fields of another.
    TVadFateOp &Fate() { return *soft->VadFate->VadFateOp; }
    // The name's value as text; "-" when the options did not take it.
    QString Read(const QString &Name)
    {
        // The value starts as integer 0, so a name that is taken without giving a value also reads
        // as "0". Only "-" shows that the name was refused.
        TProgValue v = TProgValue::FromInt(0);
        return ProgSoftOp(*P, Name, v, false) ? v.toText() : QStringLiteral("-");
    }
    // Runs lines of a script; its output, and its error in Error.
    int Error = 0;
    QString Warning;
    // Error and Warning are replaced by each call, so check them before the next Run. The title
    // line is put in front here, so callers pass only the lines that follow it.
    QString Run(const QString &Lines)
    {
        TVadProg prog(H.get());
        prog.LoadFromText(Us("標題:t\n") + Lines);
        prog.ProgRun(false);
        Error = prog.ProgError.ID;
        Warning = QString(prog.ProgError.ProgWarning).remove(u'\r').trimmed();
        return QString(prog.DocResult).remove(u'\r').trimmed();
    }
};

} // namespace

TEST_F(SoftOpTest, ReadsTakeKnownSectionsAndBindKeysWithTheirIndexes)
{
    TSysOp &s = *soft->SysOp;
    s.PrintColorMode = 2;
    s.Font[2] = QStringLiteral("Serif");
    // Both fields hold 2, yet 解說純文 must read 0 and 備註純文 must read 1: the names give a yes or no,
    // each by its own rule, not the stored number.
    s.DocText = 2;
    s.MemoEdit = 2;
    s.TaiwanYear = true;
    // The chosen sets belong to the system options but are read through the engine sections too: 4
    // comes back from 八字參數.顯示參數 and 1 from 風水參數.列印參數.
    s.MpOpSectSrn = 4;
    s.MpOpSectPrn = 1;
    s.SetPassword(QStringLiteral("secret"));
    Fate().TaisaGonShowStr[1][11] = QStringLiteral("G23");
    // Index 81 is the last one taken; the table also reads 0 and 82, which must give "0" rather
    // than a neighbouring entry.
    Fate().GoodBad81[81] = 2;
    Fate().TenStarShowStr[2] = QStringLiteral("T2");
    Fate().ProData[11][13] = QStringLiteral("P");
    TDateOp &natal = soft->VadFate->MyData->FateDate->DateOp;
    // The number of indexes picks the table: 容許度 with one index reads EpsilonDeg, with three
    // EpsilonDeg1, and with two gives "0". 2.5 and 0.25 are exact in binary, so their text can be
    // compared directly.
    natal.EpsilonDeg[3] = 2.5;
    natal.EpsilonDeg1[1][19][8] = 0.25f;
    soft->VadCMDJ->VadCMDJOp->InnDay = 8.5;
    soft->VadSelday->VadSeldayOp->SelGodBadShow[168] = true;
    soft->VadHouse->VadHouseOp->SKStartStarDeg = 4.5;

    // "0" covers names taken without a usable value, such as a wrong index count, while "-" means
    // the name is left to the rest of the script. An index may be an expression: [1+0][5+6] is
    // [1][11] and finds G23.
    const struct { const char *name, *value; } cases[] = {
        // system options
        {"系統參數.列印顏色", "2"}, {"系統參數.字型[2]", "Serif"}, {"系統參數.字型[4]", "0"},
        {"系統參數.字型", "0"}, {"系統參數.字型[1][1]", "0"}, {"系統參數.字型[x]", "0"},
        {"系統參數.解說純文", "0"}, {"系統參數.備註純文", "1"}, {"系統參數.民國相容", "1"},
        {"系統參數.密碼", ""}, {"系統參數.存檔", "0"}, {"系統參數.預設", "0"}, {"系統參數.預留1", "0"},
        {"系統參數.沒有", "0"}, {"系統參數.命盤顯示參數", "4"},
        // engine sections: the four shared keys
        {"八字參數.顯示參數", "4"}, {"風水參數.列印參數", "1"}, {"奇門參數.存檔", "0"}, {"六壬參數.預設", "0"},
        {"八字參數.顯示參數[0]", "0"},
        // index counts and ranges
        {"八字參數.歲宮$[1][11]", "G23"}, {"八字參數.歲宮$[2][0]", "0"}, {"八字參數.歲宮$[1]", "0"},
        {"八字參數.歲宮$[1+0][5+6]", "G23"}, {"八字參數.十星$[2]+1]", "T2"},
        {"命名參數.筆劃吉凶[81]", "2"}, {"命名參數.筆劃吉凶[0]", "0"}, {"命名參數.筆劃吉凶[82]", "0"},
        {"紫微參數.旺度[11][13]", "P"}, {"紫微參數.旺度[12][0]", "0"},
        {"曆法參數.命術.容許度[3]", "2.5"}, {"曆法參數.命術.容許度[1][19][8]", "0.25"},
        {"曆法參數.命術.容許度[1][2]", "0"}, {"曆法參數.命術.容許度[9]", "0"},
        {"曆法參數.命術.年柱交接", "1"}, {"曆法參數.命術.預設", "0"},
        // kinds
        {"奇門參數.置閏天數", "8.5"}, {"擇日參數.凶神顯示[168]", "True"}, {"擇日參數.凶神顯示[169]", "0"},
        {"風水參數.起星度數", "4.5"}, {"金口參數.貴人排法", "1"}, {"金口參數.六壬貴神$", "0"},
        // not the options' names
        {"全域參數.L51", "0"}, {"全域參數.LZZ", "-"}, {"未知參數.年齡排法", "-"}, {"八字參數", "-"},
        {"曆法參數.無此.年柱交接", "-"}, {"曆法參數.命術", "-"}, {"八字參數子時排法", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(Us(c.name)), Us(c.value)) << c.name;
    // The same name read "0" without an index in the table above; with one it reaches its entry.
    soft->VadGold->VadGoldOp->SixzGodShowStr[3] = QStringLiteral("G");
    EXPECT_EQ(Read(Us("金口參數.六壬貴神$[3]")), Us("G"));
}

TEST_F(SoftOpTest, WritesStoreConvertClampAndIgnoreWhatDoesNotFit)
{
    // Starts as true, so that the script's write of 0 is visible.
    Fate().GodShow[51] = true;
    // Good writes are mixed with ones that do not fit, in a single run, to show that a bad index
    // or value neither stops the script nor raises an error.
    const QString out = Run(Us("設定:八字參數.子時排法=1\n"
                              "設定:奇門參數.排盤排法=1\n"
                              "設定:八字參數.神煞顯示[51]=0\n"
                              "設定:八字參數.十星$[0]='A'\n"
                              "設定:八字參數.十星$[10]='B'\n"
                              "設定:八字參數.十星$='C'\n"
                              "設定:紫微參數.星曜順序[0]=300\n"
                              "設定:奇門參數.八門排法=99\n"
                              "設定:金口參數.貴人排法=7\n"
                              "設定:擇日參數.吉神顯示[72]=0\n"
                              "設定:風水參數.起星度數=2.25\n"
                              "設定:系統參數.民國相容=5\n"
                              "設定:系統參數.地址[4]='Road'\n"
                              "設定:系統參數.沒有=3\n"
                              " #{奇門參數.天盤排法}#|#{八字參數.子時排法}#|#{系統參數.沒有}#\n"));
    EXPECT_EQ(Error, 0);
    // An unknown key is taken: it does not become a variable.
    EXPECT_EQ(out, Us("1|1|0"));
    EXPECT_EQ(Fate().BgHourMode, 1);
    EXPECT_FALSE(Fate().GodShow[51]);
    EXPECT_EQ(Fate().TenStarShowStr[0], QStringLiteral("A"));
    // Index 10 must be dropped, not clamped onto entry 9. Values are clamped, indexes are not.
    EXPECT_NE(Fate().TenStarShowStr[9], QStringLiteral("B"));
    EXPECT_LE(Fate().StarShowOrder[0], 95);
    const TVadCMDJOp &q = *soft->VadCMDJ->VadCMDJOp;
    // 排盤排法 and 天盤排法 are two names for this one field: the script writes the first and prints 1
    // through the second.
    EXPECT_EQ(q.TPMode, 1);
    EXPECT_LT(q.DoorMode, 99);
    // 7 is above the range and is stored as its top value, 2.
    EXPECT_EQ(soft->VadGold->VadGoldOp->GuiMode, 2);
    EXPECT_FALSE(soft->VadSelday->VadSeldayOp->SelGodGoodShow[72]);
    EXPECT_DOUBLE_EQ(soft->VadHouse->VadHouseOp->SKStartStarDeg, 2.25);
    EXPECT_TRUE(soft->SysOp->TaiwanYear);
    EXPECT_EQ(soft->SysOp->MpAddress[4], QStringLiteral("Road"));
}

TEST_F(SoftOpTest, HiddenStemOrderIsNormalisedAndShownByLaterCharts)
{
    // The stored text has three places: digits stay, other characters become "-", short text is
    // filled with "-" and long text is cut. So 9x1 gives 9-1, 15 gives 15-, and 1234 gives 123.
    const struct { const char *value, *stored; } cases[] = {
        {"'9x1'", "9-1"}, {"'15'", "15-"}, {"'ab'", "---"}, {"'1234'", "123"}, {"''", "---"},
    };
    for (const auto &c : cases) {
        Run(Us("設定:八字參數.藏干[0]=") + Us(c.value) + u'\n');
        EXPECT_EQ(Error, 0) << c.value;
        EXPECT_EQ(Fate().DgHideData[0], Us(c.stored)) << c.value;
        // The global table must follow the option at once, because charts made later show the
        // stems from it.
        EXPECT_EQ(DgHideDataShow[0], Us(c.stored)) << c.value;
    }
    // A number cannot be joined to the padding: the run's conversion error.
    Run(Us("設定:八字參數.藏干[1]=15\n"));
    EXPECT_NE(Error, 0);
    // Entry 11 is kept for comparison so that a write to index 12, or one without an index, cannot
    // slip onto it unnoticed.
    const QString before = Fate().DgHideData[11];
    Run(Us("設定:八字參數.藏干[12]='123'\n設定:八字參數.藏干='123'\n"));
    EXPECT_EQ(Error, 0);
    EXPECT_EQ(Fate().DgHideData[11], before);
}

TEST_F(SoftOpTest, PasswordIsNeverReadNorReplaced)
{
    soft->SysOp->SetPassword(QStringLiteral("secret"));
    // The output is only the script's own bar, so the password read as empty text. The refused
    // write gives a warning that names the option, not an error.
    const QString out = Run(Us("設定:系統參數.密碼='other'\n #{系統參數.密碼}#|\n"));
    EXPECT_EQ(Error, 0);
    EXPECT_EQ(out, Us("|"));
    EXPECT_TRUE(Warning.contains(Us("系統參數.密碼"))) << Warning.toStdString();
    EXPECT_TRUE(soft->SysOp->CheckPassword(QStringLiteral("secret")));
    EXPECT_FALSE(soft->SysOp->CheckPassword(QStringLiteral("other")));
}

TEST_F(SoftOpTest, SystemDefaultsAndWordOptions)
{
    soft->SysOp->PrintColorMode = 2;
    soft->SysOp->UseWordStroke = 0;
    // Moves the option off its default first, so that the reset below has something to restore.
    Run(Us("設定:系統參數.文字筆劃=1\n"));
    EXPECT_EQ(soft->SysOp->UseWordStroke, 1);
    Run(Us("設定:系統參數.預設=1\n"));
    EXPECT_EQ(Error, 0);
    EXPECT_EQ(soft->SysOp->PrintColorMode, 0);
    EXPECT_EQ(soft->SysOp->UseWordStroke, 0);
}

TEST_F(SoftOpTest, CalendarWritesRecomputeOnlyTheirDate)
{
    TVadDate &cmdj = *soft->VadCMDJ->MyCMDJ->CMDJDate;
    TVadDate &natal = *soft->VadFate->MyData->FateDate;
    const quint16 natalMode = natal.DateOp.YearChangeMode();
    // 2020-01-10 lies between the new year of the calendar and the solar one.
    cmdj.SetInputDateTime(VadEncodeDate(2020, 1, 10) + 0.5);
    cmdj.DateOp.SetYearChangeMode(1);
    cmdj.AccDate();
    Run(Us("設定:曆法參數.奇門.年柱交接=0\n"));
    EXPECT_EQ(Error, 0);
    EXPECT_EQ(cmdj.DateOp.YearChangeMode(), 0);
    EXPECT_EQ(natal.DateOp.YearChangeMode(), natalMode);
    // A separate date with the same options and moment gives the expected pillar. Options and
    // moment have to be in place before AccDate.
    TVadDate fresh(false);
    fresh.DateOp.Assign(cmdj.DateOp);
    fresh.SetInputDateTime(VadEncodeDate(2020, 1, 10) + 0.5);
    fresh.AccDate();
    EXPECT_EQ(cmdj.P4[0].FG(), fresh.P4[0].FG());

    // The second write has two indexes where the table needs three, so it is ignored and 1.5
    // stays.
    Run(Us("設定:曆法參數.命術.容許度[1][19][8]=1.5\n設定:曆法參數.命術.容許度[1][19]=9\n"));
    EXPECT_FLOAT_EQ(natal.DateOp.EpsilonDeg1[1][19][8], 1.5f);
    Run(Us("設定:曆法參數.命術.預設=1\n"));
    EXPECT_FLOAT_EQ(natal.DateOp.EpsilonDeg1[1][19][8], EpsilonDegDef1[1][19][8]);
}

TEST_F(SoftOpTest, OptionSetsRoundTripThroughTheirFiles)
{
    const QString set2 = TDidIriz::MpOpSectPathFile(2);
    // The two fields belong to different sections of one object. They are saved, then turned over
    // in memory, so each load shows which block it brought back.
    Fate().BgHourMode = 1;
    Fate().GvHourMode = 0;
    // Set numbers wrap at six for the file: 8 - 6 = 2, so both sections save into set 2. The
    // second save must keep the block written by the first.
    Run(Us("設定:八字參數.存檔=8\n設定:紫微參數.存檔=2\n"));
    EXPECT_EQ(Error, 0);
    ASSERT_TRUE(QFileInfo::exists(set2));
    Fate().BgHourMode = 0;
    Fate().GvHourMode = 1;
    // Loading the BaZi block leaves the Zi Wei options of the shared object alone.
    Run(Us("設定:八字參數.顯示參數=2\n"));
    EXPECT_EQ(Fate().BgHourMode, 1);
    EXPECT_EQ(Fate().GvHourMode, 1);
    EXPECT_EQ(soft->SysOp->MpOpSectSrn, 2);
    Run(Us("設定:紫微參數.顯示參數=14\n"));
    EXPECT_EQ(Fate().GvHourMode, 0);
    // The number is kept as written, 14, although the file read was that of set 2 (14 - 12).
    EXPECT_EQ(soft->SysOp->MpOpSectSrn, 14);
    // A set without a file changes no option but is still chosen.
    Fate().BgHourMode = 0;
    Run(Us("設定:八字參數.顯示參數=5\n"));
    EXPECT_EQ(Fate().BgHourMode, 0);
    EXPECT_EQ(soft->SysOp->MpOpSectSrn, 5);
    // A negative set counts from the top; printing only chooses.
    soft->VadCMDJ->VadCMDJOp->TPMode = 1;
    // This save creates the file of set 5 (-1 + 6), so it has to come after the check above that
    // relies on set 5 having no file.
    Run(Us("設定:奇門參數.存檔=-1\n設定:奇門參數.列印參數=3\n"));
    EXPECT_TRUE(QFileInfo::exists(TDidIriz::MpOpSectPathFile(5)));
    EXPECT_EQ(soft->SysOp->MpOpSectPrn, 3);
    soft->VadCMDJ->VadCMDJOp->TPMode = 0;
    Run(Us("設定:奇門參數.顯示參數=5\n"));
    EXPECT_EQ(soft->VadCMDJ->VadCMDJOp->TPMode, 1);
    // The system options go to the file of the shown set.
    soft->SysOp->MpOpSectSrn = 3;
    // The written 0 does not pick the set here, unlike in the engine sections: the shown set, 3,
    // does.
    Run(Us("設定:系統參數.存檔=0\n"));
    EXPECT_TRUE(QFileInfo::exists(TSysOp::SysOpSectPathFile(3)));
}

TEST_F(SoftOpTest, ResetsRestoreTheSectionsDefaults)
{
    // The fields are moved off their defaults before the resets, except that GvHourMode is there
    // to prove it is left alone.
    Fate().BgHourMode = 1;
    Fate().GvHourMode = 0;
    soft->VadCMDJ->VadCMDJOp->DoorMode = 3;
    soft->VadHouse->VadHouseOp->ShowFollowSeat = 0;
    Run(Us("設定:八字參數.預設=1\n設定:奇門參數.預設=1\n設定:風水參數.預設=1\n"));
    EXPECT_EQ(Error, 0);
    EXPECT_EQ(Fate().BgHourMode, 0);
    EXPECT_EQ(Fate().GvHourMode, 0); // another block of the same object
    EXPECT_EQ(soft->VadCMDJ->VadCMDJOp->DoorMode, 0);
    EXPECT_EQ(soft->VadHouse->VadHouseOp->ShowFollowSeat, 1);
}
