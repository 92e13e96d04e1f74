/*
 * Drives one TDidIriz, the root object, through its engines, option files and person database, and
 * checks that these agree with each other. The fixture points the global paths at a temporary
 * documents folder and the generated word base before a test builds its root with make(), and
 * restores them after that root is gone. Tests change a value in memory, call a root method, then
 * look at another engine, at the saved file or at a database row. The engines share the natal
 * record held by VadFate, so the natal date options act on the other modules' dates too.
 */
#include "CoreTestUtil.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramFolderPaths.h"
#include "core/Soft.h"

#include "compass/Compass.h"

#include "calendar/Date.h"
#include "core/HouseDraw.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseRec.h"
#include "engines/selday/FateSelday.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "foundation/XML.h"
#include "common/TestUtil.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>

namespace {

// A root object on folders of its own; the word base is the generated one.
class SoftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The paths are globals shared with the other tests in the process, so they are kept here
        // before being replaced and put back in TearDown.
        oldDoc = DocPath;
        oldData = DataPath;
        // The slash belongs to the value: tests build file names as DocPath + "SysOp2.set", and
        // without it the file would land beside the folder.
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        QDir().mkpath(DocPath);
        VadConstLoadFromStr(VadConstText());
    }
    void TearDown() override
    {
        // The root goes first, while DocPath and DataPath still name the folders it was built on;
        // the temporary folder itself is removed later, with the fixture.
        soft.reset();
        DocPath = oldDoc;
        DataPath = oldData;
    }
    // Builds the root after SetUp has set the paths and keeps it in the fixture. The reference
    // holds until TearDown or another make(), which would destroy the object behind it. With UseDB
    // false, VadDB stays null, so tests that touch rows or words pass true.
    TDidIriz &make(int Module = 0, bool UseDB = true)
    {
        soft = std::make_unique<TDidIriz>(Module, UseDB);
        return *soft;
    }
    // Lists the names of the root's direct children in file order, with repeats kept, so callers
    // can check position and count how often an element occurs.
    QStringList rootNames(const QString &File)
    {
        TVadXMLDocument doc;
        doc.LoadFromFile(File, TTrust::AnyFile);
        QStringList r;
        for (int i = 0; i < doc.Root()->GetCount(); ++i)
            r << doc.Root()->GetItems(i)->Name();
        return r;
    }

    QTemporaryDir dir;
    QString oldDoc, oldData;
    std::unique_ptr<TDidIriz> soft;
};

TEST_F(SoftTest, EveryEngineHoldsTheNatalRecord)
{
    TDidIriz &d = make(0, false);
    TMyData *my = d.VadFate->MyData.get();
    const TVadFateBase *engines[] = {d.VadFate.get(),   d.VadDivin.get(), d.VadPlum.get(), d.VadBgDivin.get(),
                                     d.VadGvDivin.get(), d.VadCMDJ.get(),  d.VadGold.get(), d.VadSixz.get(),
                                     d.VadHouse.get()};
    for (const TVadFateBase *e : engines)
        EXPECT_EQ(e->MyData_, my);
    // A write through the owner must be visible through another engine's pointer, which a copy
    // with equal content would not give.
    my->NameSrc = QStringLiteral("林明");
    EXPECT_EQ(d.VadHouse->MyData_->NameSrc, QStringLiteral("林明"));
    // The compass is the root's own control, drawn off screen.
    ASSERT_NE(d.VadCompass, nullptr);
    EXPECT_EQ(d.VadCompass->parentWidget(), nullptr);
    EXPECT_EQ(d.VadDB, nullptr);
    EXPECT_TRUE(d.UseBirDB);
    EXPECT_NE(d.TempDate, nullptr);
    EXPECT_NE(d.NowDate, nullptr);
}

// The date of each module and a distinct hour mode for it.
struct ModuleDate {
    // Values from 0 up are assigned to NowDidIriz; the negative ones only label dates that are
    // synchronised but have no module number here, and the NowHourMode loop skips them.
    int Module;
    // A getter instead of a pointer, because the table is constant and the dates exist only once a
    // root has been built. The lambdas capture nothing, so they convert to this function pointer.
    TVadDate *(*Date)(TDidIriz &);
};

// The hour modes are dealt out by position, so the writing and the checking loop must walk this
// same table in the same order.
const ModuleDate kModuleDates[] = {
    {5, [](TDidIriz &d) { return d.VadDivin->MyDivin->DivinDate.get(); }},
    {15, [](TDidIriz &d) { return d.VadPlum->MyPlum->DivinDate.get(); }},
    {16, [](TDidIriz &d) { return d.VadBgDivin->MyBgDivin->BgDivinDate.get(); }},
    {22, [](TDidIriz &d) { return d.VadGvDivin->MyGvDivin->GvDivinDate.get(); }},
    {2, [](TDidIriz &d) { return d.VadCMDJ->MyCMDJ->CMDJDate; }},
    {11, [](TDidIriz &d) { return d.VadGold->MyGold->GoldDate.get(); }},
    {12, [](TDidIriz &d) { return d.VadSixz->MySixz->SixzDate.get(); }},
    {4, [](TDidIriz &d) { return d.VadSelday->SeldayDate.get(); }},
    {8, [](TDidIriz &d) { return d.VadHouse->MyHouse->HouseDate.get(); }},
    {-1, [](TDidIriz &d) { return d.VadHouse->MyHouse->FlowDate.get(); }},
    {-2, [](TDidIriz &d) { return d.TempDate.get(); }},
    {-3, [](TDidIriz &d) { return d.NowDate.get(); }},
};

TEST_F(SoftTest, SyncDateOpKeepsEachHourModeAndNowHourModeFollowsTheModule)
{
    TDidIriz &d = make(0, false);
    TDateOp &natal = d.VadFate->MyData->FateDate->DateOp;
    natal.SetHourMode(0);
    // mode++ % 3 gives 1, 2, 0, 1 and so on, so neighbouring entries differ. The house date is the
    // ninth entry and gets 9 % 3 = 0.
    quint16 mode = 1;
    for (const ModuleDate &m : kModuleDates) {
        m.Date(d)->DateOp.SetHourMode(mode++ % 3);
        m.Date(d)->DateOp.SetUseTrueSunTime(1);
    }
    // The natal date now differs from the others: true solar time is 0 against their 1, so a
    // copied option shows, and hour mode 2 would show wherever an entry holding 0 or 1 was
    // overwritten.
    natal.SetHourMode(2);
    natal.SetUseTrueSunTime(0);
    d.SyncDateOp();
    // Starting again at 1 repeats the sequence of the first loop, giving each date the value it
    // was set to.
    mode = 1;
    for (const ModuleDate &m : kModuleDates) {
        EXPECT_EQ(m.Date(d)->DateOp.HourMode(), mode++ % 3) << m.Module;
        EXPECT_EQ(m.Date(d)->DateOp.UseTrueSunTime(), 0) << m.Module;
    }
    for (const ModuleDate &m : kModuleDates) {
        if (m.Module < 0)
            continue;
        d.NowDidIriz = m.Module;
        EXPECT_EQ(d.NowHourMode(), m.Date(d)->DateOp.HourMode()) << m.Module;
    }
    // These modules take the hour mode of the house date, which is 0 here and so cannot be
    // mistaken for the natal 2.
    for (int house : {9, 10, 20, 21}) {
        d.NowDidIriz = house;
        EXPECT_EQ(d.NowHourMode(), d.VadHouse->MyHouse->HouseDate->DateOp.HourMode());
    }
    // Modules without a date of their own in the table fall back to the natal hour mode.
    for (int other : {0, 1, 3, 40}) {
        d.NowDidIriz = other;
        EXPECT_EQ(d.NowHourMode(), 2) << other;
    }
}

TEST_F(SoftTest, IndexOfReadsCharactersTwoAndThree)
{
    TDidIriz &d = make(0, false);
    struct Case {
        const char *Str;
        int Index;
    };
    // Counting from one, "a72" and "x72abc" both yield the pair "72" and so 25: the first
    // character and the tail do not matter. "a7" is too short for a pair, and "9z" is a pair
    // without an index; both give -1.
    const Case cases[] = {{"a72", 25}, {"a", -1}, {"", -1}, {"a7", -1}, {"x72abc", 25}, {"a9z", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(d.IndexOf(QLatin1String(c.Str)), c.Index) << c.Str;
}

TEST_F(SoftTest, ShowMarkPrefersTheUsersPicture)
{
    TDidIriz &d = make(0, false);
    d.VadMark = QImage(4, 4, QImage::Format_ARGB32);
    // Addresses are compared because ShowMark returns a reference to the stored image, not a copy.
    // Both pictures set here are non-null, so the flag makes no difference.
    EXPECT_EQ(&d.ShowMark(false), &d.VadMark);
    EXPECT_EQ(&d.ShowMark(true), &d.VadMark);
    d.SysOp->MpMark = QImage(8, 8, QImage::Format_ARGB32);
    EXPECT_EQ(&d.ShowMark(false), &d.SysOp->MpMark);
    EXPECT_EQ(&d.ShowMark(true), &d.SysOp->MpMark);
}

TEST_F(SoftTest, IsChineseLooksAtTheFirstCharacterOnly)
{
    TDidIriz &d = make(0, true);
    if (d.VadDB->WordRecordCount() == 0)
        GTEST_SKIP() << "the word base was not generated";
    EXPECT_TRUE(d.IsChinese(QStringLiteral("江河")));
    // This character lies outside the basic plane and takes two QChar units, so looking at the
    // first unit alone would see half a surrogate pair.
    EXPECT_TRUE(d.IsChinese(QStringLiteral("𠀀")));
    // Leading blanks are not skipped: the space is the first character and decides the answer.
    EXPECT_FALSE(d.IsChinese(QStringLiteral(" 字")));
    EXPECT_FALSE(d.IsChinese(QStringLiteral("   ")));
    EXPECT_FALSE(d.IsChinese(QString()));
    EXPECT_FALSE(d.IsChinese(QStringLiteral("A字")));
    // Restoring the master keeps the base usable.
    EXPECT_TRUE(d.VadWordDBDef());
    EXPECT_TRUE(d.IsChinese(QStringLiteral("江")));
}

TEST_F(SoftTest, NameAnalysisReadsTheWordBaseWithTheSystemWordOptions)
{
    TDidIriz &d = make(0, true);
    if (d.VadDB->WordRecordCount() == 0)
        GTEST_SKIP() << "the word base was not generated";
    d.VadFate->MyData->NameSrc = QStringLiteral("江水");
    d.VadFate->MyData->SurName = 1;
    struct Case {
        int UseWordStroke;
        int Stroke; // of 江
    };
    // One character is counted two ways: 6 strokes with the option at 1 and 7 with it at 0. The
    // name stays the same in both passes, so the words are reloaded after the option changes and
    // before the name is computed.
    for (const Case c : {Case{1, 6}, Case{0, 7}}) {
        d.SysOp->UseWordStroke = c.UseWordStroke;
        d.VadFate->ReloadWord();
        d.AccName();
        EXPECT_EQ(d.VadFate->NameWord[0].Stroke, c.Stroke) << c.UseWordStroke;
    }
}

TEST_F(SoftTest, OptionSetWithoutFilesKeepsTheOptionsAndGetsFilesAtTheNextSave)
{
    TDidIriz &d = make(0, false);
    d.VadCMDJ->VadCMDJOp->Assign(*d.NowCMDJOp);
    d.SysOp->UseWordFive = 2;
    d.SysOp->MpOpSectSrn = 2;
    // Set 2 has no file yet, so the load leaves the values in memory as they are and gives the set
    // its default name, numbered from one: index 2 becomes 3. The load itself creates no file.
    d.OpLoad(true);
    EXPECT_EQ(d.SysOp->UseWordFive, 2);
    EXPECT_EQ(d.SysOp->MpOpSectSrn, 2);
    EXPECT_EQ(d.SysOp->MpOpSectName, VadFormat(Translate(QStringLiteral("MpOpSect")), {3}));
    EXPECT_FALSE(QFile::exists(DocPath + QStringLiteral("SysOp2.set")));
    d.OpSave();
    EXPECT_TRUE(QFile::exists(DocPath + QStringLiteral("SysOp2.set")));
    EXPECT_TRUE(QFile::exists(DocPath + QStringLiteral("MpOp2.set")));
    // 8 lies past the six sets that MpOpSectItemAry lists and resolves to the file of set 2, as 8
    // modulo 6 would.
    EXPECT_EQ(ShownPath(TDidIriz::MpOpSectPathFile(8)).Words(), DocPath + QStringLiteral("MpOp2.set"));
}

TEST_F(SoftTest, SavingOneModuleMovesItsElementsToTheEnd)
{
    TDidIriz &d = make(0, false);
    const QString file = TDidIriz::MpOpSectPathFile(1);
    // The first argument is the module, with -1 for the whole content, and the second is the set
    // whose file is written.
    d.MpOpSave(-1, 1);
    const QStringList all = rootNames(file);
    ASSERT_GT(all.size(), 10);
    EXPECT_NE(all.last(), QStringLiteral("TVadCMDJOp"));

    d.MpOpSave(2, 1);
    const QStringList moved = rootNames(file);
    EXPECT_EQ(moved.size(), all.size());
    EXPECT_EQ(moved.last(), QStringLiteral("TVadCMDJOp"));
    QStringList expected = all;
    // Taking the name out and appending it once describes the whole result: the other elements
    // keep their relative order, and the saved module's element is neither lost nor doubled.
    expected.removeAll(QStringLiteral("TVadCMDJOp"));
    expected << QStringLiteral("TVadCMDJOp");
    EXPECT_EQ(moved, expected);

    // A natal module's save keeps one calendar element, with the values in memory.
    d.VadFate->MyData->FateDate->DateOp.SetUseTrueSunTime(0);
    d.MpOpSave(1, 1);
    EXPECT_EQ(rootNames(file).count(QStringLiteral("TVadDateOp")), 1);
    // Memory is turned away from the saved 0 first; otherwise the check after the load would pass
    // even if nothing had been read.
    d.VadFate->MyData->FateDate->DateOp.SetUseTrueSunTime(1);
    d.MpOpLoad(1, 1);
    EXPECT_EQ(d.VadFate->MyData->FateDate->DateOp.UseTrueSunTime(), 0);

    // The natal options have nothing for module 18: the content stays.
    const QByteArray before = testutil::readFile(file);
    d.MpOpSave(18, 1);
    EXPECT_EQ(testutil::readFile(file), before);
}

TEST_F(SoftTest, OneModulesFileElementsSurviveOthersSaves)
{
    TDidIriz &d = make(0, false);
    d.MpOpSave(-1, 0);
    // Memory changes of another module are not written by a single-module save.
    const int house = d.VadHouse->VadHouseOp->ShowFollowSeat;
    d.VadHouse->VadHouseOp->ShowFollowSeat = house + 1;
    d.MpOpSave(2, 0);
    // Three different values tell the outcomes apart: the original if all went well, original + 1
    // if the save of module 2 had also written the house options, and original + 5 if the load had
    // read nothing.
    d.VadHouse->VadHouseOp->ShowFollowSeat = house + 5;
    d.MpOpLoad(8, 0);
    EXPECT_EQ(d.VadHouse->VadHouseOp->ShowFollowSeat, house);
}

TEST_F(SoftTest, SetListReadsOnlyEachSetsName)
{
    TDidIriz &d = make(0, false);
    d.SysOp->MpOpSectSrn = 0;
    d.SysOp->MpOpSectName = QStringLiteral("工作用");
    d.SysOp->OpSave();
    // The short form is the set's number from one and the first two characters of a name the user
    // gave, so the third character is dropped.
    EXPECT_EQ(d.SysOp->MpOpSectShow(), QStringLiteral("#1:工作"));
    // A set under its default name shows it whole: two characters would drop its number.
    TVadLang tw(nullptr, QString());
    ASSERT_TRUE(tw.SetLangID(0));
    for (int set : {0, 4}) {
        d.SysOp->MpOpSectSrn = set;
        d.SysOp->MpOpSectName = VadFormat(Translate(QStringLiteral("MpOpSect")), {set + 1});
        EXPECT_EQ(d.SysOp->MpOpSectShow(), VadFormat(QStringLiteral("#%d:%s"), {set + 1, d.SysOp->MpOpSectName}));
        EXPECT_TRUE(d.SysOp->MpOpSectShow().endsWith(QString::number(set + 1))) << d.SysOp->MpOpSectShow().toStdString();
    }
    d.SysOp->MpOpSectName = QStringLiteral("工作用");
    // Set 1 with another language in its file.
    d.SysOp->MpOpSectSrn = 1;
    d.SysOp->MpOpSectName = QStringLiteral("Home");
    const int lang = d.SysOp->LangID;
    // The file of set 1 gets a language other than the one in memory, which is then put back.
    // Reading the names for the list must not carry the file's language into the running options,
    // as the LangID check below confirms.
    d.SysOp->LangID = lang == 0 ? 2 : 0;
    d.SysOp->OpSave();
    d.SysOp->LangID = lang;

    const QStringList items = d.SysOp->MpOpSectItemAry();
    ASSERT_EQ(items.size(), 6);
    // The list shows the full name, unlike MpOpSectShow. Set 1 is the current one and carries the
    // NowOp mark after its name; set 2 has no file and appears under its default name.
    EXPECT_EQ(items[0], QStringLiteral("#1:工作用"));
    EXPECT_EQ(items[1], QStringLiteral("#2:Home ") + Translate(QStringLiteral("NowOp")));
    EXPECT_EQ(items[2], QStringLiteral("#3:") + VadFormat(Translate(QStringLiteral("MpOpSect")), {3}));
    EXPECT_EQ(d.SysOp->LangID, lang);
    for (bool b : d.SysOp->MpOpSectItemSel())
        EXPECT_FALSE(b);
}

TEST_F(SoftTest, LegacyOptionFileBecomesSetZero)
{
    {
        // A local object instead of make(), so that it is destroyed at the closing brace, before
        // its file is renamed and the next root starts.
        TDidIriz d(0, false);
        d.SysOp->UseWordTS = 2;
        d.SysOp->OpSave();
    }
    ASSERT_TRUE(QFile::rename(DocPath + QStringLiteral("SysOp0.set"), DocPath + QStringLiteral("SysOp.set")));
    TDidIriz &d = make(0, false);
    EXPECT_EQ(d.SysOp->UseWordTS, 2);
    // The old file is copied, not moved: after the start both names exist with the same bytes.
    EXPECT_EQ(testutil::readFile(DocPath + QStringLiteral("SysOp.set")),
              testutil::readFile(DocPath + QStringLiteral("SysOp0.set")));
}

TEST_F(SoftTest, LanguageSwitchConvertsUserTextsAndTheSameIdChangesNothing)
{
    VadPublicInit();
    TDidIriz &d = make(0, false);
    // Fixes the starting language, so that UpdateLangID(0) is a call with the id already set and
    // must leave the traditional text alone, while 1 converts 國 to 国 and 貴 to 贵.
    VadLang->SetLangID(0);
    d.VadFate->VadFateOp->TenStarShowStr[0] = QStringLiteral("比肩國");
    d.VadSixz->VadSixzOp->SixzGodShowStr[3] = QStringLiteral("貴人");
    d.UpdateLangID(0);
    EXPECT_EQ(d.VadFate->VadFateOp->TenStarShowStr[0], QStringLiteral("比肩國"));
    d.UpdateLangID(1);
    EXPECT_EQ(d.SysOp->LangID, 1);
    EXPECT_EQ(d.VadFate->VadFateOp->TenStarShowStr[0], QStringLiteral("比肩国"));
    EXPECT_EQ(d.VadSixz->VadSixzOp->SixzGodShowStr[3], QStringLiteral("贵人"));
    d.UpdateLangID(0);
    EXPECT_EQ(d.VadFate->VadFateOp->TenStarShowStr[0], QStringLiteral("比肩國"));
    VadPublicDone();
}

TEST_F(SoftTest, PersonRowThroughTheRootObject)
{
    TDidIriz &d = make(0, true);
    TMyData m;
    m.NameSrc = QStringLiteral("王");
    m.UseTimeZone = true;
    m.TimeZone = QStringLiteral("Asia/Taipei");
    m.Longitude = 121.5;
    m.Latitude = 25;
    const int key = d.VadDB->MyDataToDB(m, true, 1);
    // MyDataToDB returns the new row's key without storing it in the record. It has to be set here
    // for MyDataToDB_Name to update this row.
    m.Key = key;
    m.NameSrc = QStringLiteral("王明");
    EXPECT_EQ(d.MyDataToDB_Name(m), key);
    // The natal option is set before the row is read, since the date type of the record that is
    // read follows it.
    d.VadFate->MyData->FateDate->DateOp.SetUseTrueSunTime(1);
    QSqlQuery q(d.VadDB->VadBirDB->Database());
    // next() is part of the condition because DBToMyData reads the row the query stands on, and a
    // query just executed stands before the first one.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM Bir WHERE iKey=%1").arg(key)) && q.next());
    d.DBToMyData(q, *d.VadFate->MyData, true);
    EXPECT_EQ(d.VadFate->MyData->NameSrc, QStringLiteral("王明"));
    EXPECT_EQ(d.VadFate->MyData->FateDate->UseDateType(), TUseDateType::TrueSun);
    // The list records read the same way and are freed by MyDataList_Clear.
    d.MyDataList.push_back(std::make_unique<TMyData>());
    d.DBToMyData(q, *d.MyDataList.back(), false);
    EXPECT_EQ(d.MyDataList.back()->FateDate->UseDateType(), TUseDateType::TrueSun);
    d.MyDataList_Clear();
    EXPECT_TRUE(d.MyDataList.empty());
}

TEST_F(SoftTest, SubRecordsThroughTheRootObject)
{
    TDidIriz &d = make(5, true);
    TMyData person;
    const int owner = d.VadDB->MyDataToDB(person, true, 1);
    // The count below is made for the person in the natal record, so that record must carry the
    // owner's key.
    d.VadFate->MyData->Key = owner;

    // Two Qi Men questions of the current person, counted under module 2.
    TMyCMDJ &c = *d.VadCMDJ->MyCMDJ;
    c.UseTimeZone = true;
    c.TimeZone = QStringLiteral("Asia/Taipei");
    c.Longitude = 121.5;
    // The same record is stored twice as a new row, which gives the person two questions; the
    // first key is kept for reading and for the drawing.
    const int first = d.MyCMDJToDB(c, owner, true);
    d.MyCMDJToDB(c, owner, true);
    d.NowDidIriz = 2;
    std::unique_ptr<QSqlQuery> list = std::make_unique<QSqlQuery>(d.VadDB->VadBirDB->Database());
    // The call takes the caller's query pointer by reference and leaves it empty, so the query
    // cannot be used afterwards. The number it returns also stands in the person row's iCMDJCount.
    EXPECT_EQ(d.BirsCountRefresh(list, -1), 2);
    EXPECT_FALSE(list);
    QSqlQuery q(d.VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT iCMDJCount FROM Bir WHERE iKey=%1").arg(owner)) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);

    // Read into the engine's record with the natal option of true solar time, and computed.
    d.VadFate->MyData->FateDate->DateOp.SetUseTrueSunTime(1);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM BirCMDJ WHERE iKey=%1").arg(first)) && q.next());
    d.DBToMyCMDJ(q, c, true);
    EXPECT_EQ(c.Key, first);
    EXPECT_EQ(c.CMDJDate->UseDateType(), TUseDateType::TrueSun);

    // The plan drawing of that row.
    EXPECT_FALSE(d.DBToHouseDraw(first, QStringLiteral("BirCMDJ"), QStringLiteral("bDraw")));
    THouseDraw draw;
    draw.Chart.RotationAngle = 30;
    d.HouseDrawToDB(first, QStringLiteral("BirCMDJ"), QStringLiteral("bDraw"), draw);
    // A row without a drawing gives an empty result, as checked before the write; after it, the
    // result is tested before it is dereferenced and compared as a whole.
    const auto back = d.DBToHouseDraw(first, QStringLiteral("BirCMDJ"), QStringLiteral("bDraw"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == draw);
}

} // namespace
