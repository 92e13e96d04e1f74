/*
 * Tests the option set that controls how charts are calculated and shown: its defaults, its XML
 * form, its range rules and four school presets. Options fall into three blocks, picked by module
 * number 1, 3 or 6, with -1 for all of them; date options live in the date object the set points
 * to and are saved first. Loading limits what it reads, derives the IsShowStar switches from
 * ShowStar and three modes, and copies the hidden stem digits into DgHideDataShow. That table is
 * shared by the whole program, so the fixture restores it after each test.
 */
#include "engines/FateOp.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives each test a date and an option set bound to it, plus helpers that build small XML
// documents or turn an option set into text for comparison.
class FateOpTest : public ::testing::Test {
protected:
    // The vocabulary has to be loaded before the first option set is built, since defaults such as
    // the list of eras are taken from it.
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    void SetUp() override
    {
        date = std::make_unique<TVadDate>(zone, false);
        op = std::make_unique<TVadFateOp>(date.get());
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, so nothing is left pointing at an object that
        // is already gone. The zone comes last because the date was built with it, and deleting a
        // null pointer does nothing.
        op.reset();
        date.reset();
        delete zone;
        // Leave the shared table as the other tests expect it.
        for (int i = 0; i < 12; ++i)
            DgHideDataShow[i] = DgHideDataBase[i].toString();
    }

    // The whole option set as text, to compare two objects.
    static QString saved(TVadFateOp &o, int no = -1)
    {
        // Equal text only covers what SaveToXML writes, which is why the tests check the derived
        // IsShowStar and the shared stem table on their own.
        TVadXMLDocument doc;
        o.SaveToXML(doc.Root(), no);
        return doc.XMLString();
    }

    static void load(TVadXMLDocument &doc, const QString &body)
    {
        doc.LoadFromString(u"<?xml version=\"1.0\"?>"_qs + body);
    }
    // A document holding one block with the given elements.
    static void block(TVadXMLDocument &doc, const QString &blockName, const QString &inner)
    {
        load(doc, u"<Set><"_qs + blockName + u">"_qs + inner + u"</"_qs + blockName + u"></Set>"_qs);
    }

    TVadTimeZone *zone = nullptr;
    std::unique_ptr<TVadDate> date;
    std::unique_ptr<TVadFateOp> op;
};

TEST_F(FateOpTest, InitGivesTheDefaults)
{
    // A few values are spoiled first, the shared table among them, so the checks below pass only
    // if Init really writes them.
    DgHideDataShow[3] = u"999"_qs;
    op->AgeMode = 3;
    op->ShowStar.fill(true);
    op->Init();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(DgHideDataShow[i], DgHideDataBase[i].toString()) << i;
    EXPECT_EQ(op->AgeMode, 9);
    EXPECT_EQ(op->BgBigMode, 1);
    EXPECT_EQ(op->BigStep, 10);
    EXPECT_EQ(op->SkyStarMode, 1);
    EXPECT_EQ(op->TKData, u"4210021274"_qs);
    EXPECT_EQ(op->TUData, u"689::89836"_qs);
    EXPECT_EQ(op->Change4Data[2], u"730d1Y;7eX"_qs);
    EXPECT_EQ(op->Change4Symbol, u"祿權科忌"_qs);
    EXPECT_EQ(op->ProSymbol, u"◎○△△△╳╳╳１２３４５６"_qs);
    EXPECT_EQ(op->ProData[0][0], u"47>"_qs);
    EXPECT_EQ(op->GoodBadSymbol, u"○╳△"_qs);
    EXPECT_EQ(op->FiveColor[4], 0xFF0000FFu);
    EXPECT_EQ(op->BgDayWonColor[0], 0xFF0000FFu);
    EXPECT_EQ(op->C4SectColor[6], 0xFF9370DBu);
    EXPECT_EQ(op->GodShowStr[0], u"太極貴人"_qs);
    EXPECT_EQ(op->GodShowStr[51], u"掛劍煞"_qs);
    // Of the 96 stars, 19 start hidden: 35 and 36, the twelve from 72 to 83, 87, and 92 to 95.
    for (int i = 0; i < 96; ++i) {
        const bool hidden = i == 35 || i == 36 || (i >= 72 && i <= 83) || i == 87 || i >= 92;
        EXPECT_EQ(op->ShowStar[i], !hidden) << i;
    }
    EXPECT_EQ(op->ShowStarStr[0], u"紫微"_qs);
    // The twelve labels from star 72 on are taken from the BSShowStr list.
    EXPECT_EQ(op->ShowStarStr[72], BSShowStr[0]);
    EXPECT_EQ(op->ShowStarStr[93], u"大耗"_qs);
    EXPECT_FALSE(op->ShowFlowStar[3][15]);
    EXPECT_TRUE(op->ShowFlowStar[3][14]);
    EXPECT_TRUE(op->C4ShowSrc[0]);
    EXPECT_FALSE(op->C4ShowSrc[1]);
    EXPECT_EQ(op->GvItemShowPos, GvItemShowPosDef);
    // The entries are used by their own number from 1 to 81, so index 81 must exist.
    EXPECT_EQ(op->GoodBad81[1], 0);
    EXPECT_EQ(op->GoodBad81[2], 1);
    EXPECT_EQ(op->GoodBad81[81], 0);
    EXPECT_EQ(op->GoodBad81[80], 1);
    // Nine eras from the vocabulary, the two column titles skipped.
    ASSERT_EQ(op->Gon9DateAry.size(), 9u);
    EXPECT_EQ(op->Gon9DateAry[0].Caption, u"公元"_qs);
    // The first day of year 1 is stored as 0.0, so 0 is a real date here and cannot stand for an
    // unset one.
    EXPECT_EQ(op->Gon9DateAry[0].Date, 0.0);
    EXPECT_EQ(op->Gon9DateAry[1].Caption, u"民國"_qs);
    EXPECT_EQ(op->Gon9DateAry[1].Date, VadEncodeDate(1912, 10, 10));
    EXPECT_EQ(op->Gon9DateAry[1].DateShow, u"1912/10/10"_qs);
    EXPECT_EQ(op->Gon9DateAry[8].Caption, u"泰國"_qs);
    // The list is written as caption and date in turn, parted by blanks. Years are not padded,
    // while month and day take two digits.
    EXPECT_EQ(op->GetGon9DateAry(),
              u"公元 1/01/01 民國 1912/10/10 中國 1949/10/01 日本平成 1989/01/08 馬來西亞 1957/08/31 "
              u"新加坡 1965/08/09 韓國 1945/08/15 印尼 1946/08/23 泰國 1928/12/05"_qs);
    // Derived switches: 地空 on (SkyStarMode 1), 命馬 月馬 截路 空亡 off.
    EXPECT_TRUE(op->IsShowStar[57]);
    EXPECT_TRUE(op->IsShowStar[23]);
    EXPECT_TRUE(op->IsShowStar[22]);
    EXPECT_FALSE(op->IsShowStar[88]);
    EXPECT_FALSE(op->IsShowStar[90]);
}

// Init reaches through to the options of the date object and resets those too. ProDataSect is the
// exception: it keeps its value, so a test or caller that needs a particular variant has to set it
// itself.
TEST_F(FateOpTest, InitResetsTheDateOptionsAndLeavesProDataSect)
{
    date->DateOp.SetYearChangeMode(3);
    op->ProDataSect = 2;
    op->Init();
    EXPECT_EQ(date->DateOp.YearChangeMode(), TDateOp().YearChangeMode());
    EXPECT_EQ(op->ProDataSect, 2);
}

// One row: three modes, then the expected switch for each star, named by its number.
struct ShowCase {
    quint8 sky, tm, jk;
    bool s57, s23, s88, s89, s22, s90, s91;
};

// A mode can only hide stars that ShowStar turns on. SkyStarMode 0 hides star 57. TMStarMode
// chooses between star 23 (modes 0 and 1) and the pair 88 and 89 (mode 2). JKStarMode chooses
// between star 22 (modes 0 and 2) and the pair 90 and 91 (modes 3 and 4).
TEST_F(FateOpTest, SetGvShowStarByModes)
{
    const ShowCase cases[] = {
        {0, 0, 0, false, true, false, false, true, false, false},
        {1, 1, 2, true, true, false, false, true, false, false},
        {2, 2, 3, true, false, true, true, false, true, true},
        {1, 2, 4, true, false, true, true, false, true, true},
        // larger values change nothing: every star follows ShowStar
        {1, 3, 5, true, true, true, true, true, true, true},
    };
    for (const ShowCase &c : cases) {
        // With each star wanted, any switch that ends up off was turned off by a mode.
        op->ShowStar.fill(true);
        op->SkyStarMode = c.sky;
        op->TMStarMode = c.tm;
        op->JKStarMode = c.jk;
        op->SetGvShowStar();
        const std::array<std::pair<int, bool>, 7> want = {
            {{57, c.s57}, {23, c.s23}, {88, c.s88}, {89, c.s89}, {22, c.s22}, {90, c.s90}, {91, c.s91}}};
        for (auto [star, on] : want)
            EXPECT_EQ(op->IsShowStar[star], on) << int(c.sky) << int(c.tm) << int(c.jk) << " star " << star;
        EXPECT_TRUE(op->IsShowStar[24]); // 天空 always follows ShowStar
    }
    // The reverse case: the mode allows star 57 but ShowStar does not, so it stays off. The
    // switches change only when SetGvShowStar runs, not when the fields are assigned.
    op->ShowStar[57] = false;
    op->SkyStarMode = 1;
    op->SetGvShowStar();
    EXPECT_FALSE(op->IsShowStar[57]);
}

// Changes every kind of option away from its default.
void changeAll(TVadFateOp &o)
{
    // The preset has to come first. It rewrites many display options and AgeMode, and would undo
    // the assignments below if it ran after them.
    o.InitOp_DJGV(); // ProDataSect 2, another brightness table and labels
    o.BgHourMode = 1;
    o.BgWeightMode = 1;
    o.AgeMode = 4;
    o.DgHidePos = 3;
    // Assigning the field does not touch the shared DgHideDataShow table; that happens when the
    // options are loaded or copied with Assign.
    o.DgHideData[0] = u"123"_qs;
    o.TenStarShowStr[2] = u"劫 \"&<財>"_qs;
    o.TaisaShowStr[1][11] = u"x,y"_qs;
    o.GodShowStr[51] = u"abc"_qs;
    o.GodShow[7] = false;
    // The top bit is set here and in the next colour, so both are too large for a signed 32-bit
    // number and test that the full value survives the text.
    o.BgSUSColor[4] = 0x80123456;
    o.FiveColor[0] = 0xFFFFFFFF;
    o.ShowSpaceDieBg = 7;
    o.GvHourMode = 0;
    o.BigStep = 12;
    o.TKData = u"0123456789"_qs;
    o.Change4Symbol = u"ＡＢＣＤ"_qs;
    o.ProData[11][13] = u"0:;"_qs;
    o.ProSymbol = u"自訂"_qs;
    o.StarShowOrder[0] = 95;
    o.StarShowOrder[95] = 0;
    o.ShowStar[0] = false;
    o.ShowMiscStar[7][30] = true;
    o.ShowFlowStarStr[15] = u"斗"_qs;
    o.ShowGon12Mode = 2;
    o.GvMpTypeSrc = TGvMpType::Hour;
    o.GvMpC4TypeSrc = TGvMpC4Type::SelfGonInLine;
    o.GonShowSrc[6] = true;
    o.C4Color[7] = 0x01020304;
    // Index 18 is the last position, one of the three that older saved lists do not have.
    o.GvItemShowPos[18] = 5;
    o.FiveMode = 2;
    o.NumCycleMode = 1;
    // An empty text must come back empty, not be replaced by the default symbols.
    o.GoodBadSymbol.clear();
    o.GoodBad81[81] = 2;
    // The captions hold a blank and a comma, which would break the list apart if they were not
    // quoted again on saving.
    o.SetGon9DateAry(u"\"A B\" 2001/02/03 \"C,D\" 1999/12/31"_qs);
    o.ShowWordFive = 0;
}

TEST_F(FateOpTest, SaveAndLoadReproduceEveryOption)
{
    changeAll(*op);
    date->DateOp.SetYearChangeMode(2);
    TVadXMLDocument doc;
    doc.Root()->SetName(u"MpOp"_qs);
    op->SaveToXML(doc.Root(), -1);
    // The date options come first.
    ASSERT_GE(doc.Root()->GetCount(), 4);
    EXPECT_EQ(doc.Root()->GetItems(0)->Name(), u"TVadDateOp"_qs);
    EXPECT_EQ(doc.Root()->GetItems(1)->Name(), u"TVadFateOpBg"_qs);
    // The document goes through real text and is parsed again, so escaping and number formats are
    // tested as well as the element tree.
    QString text;
    doc.SaveToString(text, false);

    // The target has a date of its own with default options, so a match in YearChangeMode can only
    // come from the loaded document.
    TVadTimeZone *zone2 = nullptr;
    TVadDate date2(zone2, false);
    TVadFateOp op2(&date2);
    TVadXMLDocument doc2;
    doc2.LoadFromString(text);
    op2.LoadFromXML(doc2.Root(), -1);
    EXPECT_EQ(saved(op2), saved(*op));
    EXPECT_EQ(op2.ProDataSect, 2);
    // Star 85 is written as U+0085, which a wider trim would strip.
    bool has85 = false;
    for (const auto &row : op->ProData)
        for (const QString &cell : row)
            has85 = has85 || cell.endsWith(QChar(0x85)) || cell.startsWith(QChar(0x85));
    EXPECT_TRUE(has85);
    EXPECT_EQ(op2.ProData, op->ProData);
    EXPECT_EQ(op2.TenStarShowStr[2], u"劫 \"&<財>"_qs);
    EXPECT_EQ(op2.BgSUSColor[4], 0x80123456u);
    EXPECT_EQ(op2.FiveColor[0], 0xFFFFFFFFu);
    EXPECT_EQ(op2.GvMpTypeSrc, TGvMpType::Hour);
    ASSERT_EQ(op2.Gon9DateAry.size(), 2u);
    EXPECT_EQ(op2.Gon9DateAry[0].Caption, u"A B"_qs);
    EXPECT_EQ(op2.Gon9DateAry[1].Caption, u"C,D"_qs);
    EXPECT_EQ(op2.Gon9DateAry[1].Date, VadEncodeDate(1999, 12, 31));
    EXPECT_EQ(date2.DateOp.YearChangeMode(), 2);
    // These switches are derived again after loading and have to agree with those of the source.
    EXPECT_EQ(op2.IsShowStar, op->IsShowStar);
    EXPECT_EQ(DgHideDataShow[0], u"123"_qs);
    delete zone2;
}

TEST_F(FateOpTest, LoadSpecialRules)
{
    TVadXMLDocument doc;
    block(doc, u"TVadFateOpGv"_qs,
          u"<ShowStar 0=\"0\" 75=\"1\" 80=\"1\" 94=\"1\"/>"
          u"<GvItemShowPos 0=\"1\" 1=\"2\" 2=\"3\" 3=\"4\" 4=\"5\" 5=\"6\" 6=\"7\" 7=\"8\" 8=\"9\" 9=\"0\" "
          u"10=\"1\" 11=\"2\" 12=\"3\" 13=\"4\" 14=\"5\" 15=\"6\"/>"_qs);
    // Module 3 reads the TVadFateOpGv block alone.
    op->LoadFromXML(doc.Root(), 3);
    // 博士 gods stay off; a missing attribute of a present element reads false.
    EXPECT_FALSE(op->ShowStar[75]);
    EXPECT_FALSE(op->ShowStar[80]);
    EXPECT_FALSE(op->ShowStar[0]);
    EXPECT_FALSE(op->ShowStar[1]);
    EXPECT_TRUE(op->ShowStar[94]);
    // Star 1 has no attribute and reads false, and the derived switch follows at once without a
    // further call.
    EXPECT_FALSE(op->IsShowStar[1]);
    // An older position list: the last three items take their defaults, not 0.
    EXPECT_EQ(op->GvItemShowPos[0], 1);
    EXPECT_EQ(op->GvItemShowPos[9], 0);
    EXPECT_EQ(op->GvItemShowPos[15], 6);
    // The list in the text ends at index 15. Reading 0 for the other three would be taken as a
    // real position, since 0 is a valid entry at index 9, so they get 9.
    EXPECT_EQ(op->GvItemShowPos[16], 9);
    EXPECT_EQ(op->GvItemShowPos[17], 9);
    EXPECT_EQ(op->GvItemShowPos[18], 9);
}

TEST_F(FateOpTest, LoadHiddenStemsFeedsTheSharedTable)
{
    TVadXMLDocument doc;
    // Block and element names are in lower case on purpose: they are matched without regard to
    // case.
    block(doc, u"tvadfateopbg"_qs, u"<dghidedata 0=\"123\" 1=\"12\" 2=\"abc\"/>"_qs);
    op->LoadFromXML(doc.Root(), 1);
    EXPECT_EQ(op->DgHideData[0], u"123"_qs);
    EXPECT_EQ(DgHideDataShow[0], u"123"_qs);
    // Each digit of the entry is one stem, so place 0 of "123" gives 1 and place 2 gives 3. The
    // lookup goes through the shared table, so loading one option set changes the result for all
    // users of it.
    EXPECT_EQ(DgHideShow(0, 0), 1);
    EXPECT_EQ(DgHideShow(0, 2), 3);
    // Malformed entries and absent ones keep their values.
    EXPECT_EQ(op->DgHideData[1], DgHideDataBase[1].toString());
    EXPECT_EQ(op->DgHideData[2], DgHideDataBase[2].toString());
    EXPECT_EQ(op->DgHideData[3], DgHideDataBase[3].toString());
}

// Changes one option in each block and loads the document under several module numbers. Module 1
// brings AgeMode 2, module 3 brings JKStarMode 4, module 6 brings FiveMode 1, and -1 brings all
// three. Modules 0 and 2 have no block, so the defaults 9, 0 and 0 remain.
TEST_F(FateOpTest, LoadSelectsBlocksByModule)
{
    // An option set can be built without a date and still be saved.
    TVadFateOp src(nullptr);
    src.AgeMode = 2;
    src.JKStarMode = 4;
    src.FiveMode = 1;
    TVadXMLDocument doc;
    src.SaveToXML(doc.Root(), -1);
    struct Case { int no; quint8 age, jk, five; };
    const Case cases[] = {{3, 9, 4, 0}, {1, 2, 0, 0}, {6, 9, 0, 1}, {-1, 2, 4, 1}, {0, 9, 0, 0}, {2, 9, 0, 0}};
    for (const Case &c : cases) {
        // Loading leaves unselected blocks as they are, so without this reset values from the
        // previous row would remain.
        op->Init();
        op->LoadFromXML(doc.Root(), c.no);
        EXPECT_EQ(op->AgeMode, c.age) << c.no;
        EXPECT_EQ(op->JKStarMode, c.jk) << c.no;
        EXPECT_EQ(op->FiveMode, c.five) << c.no;
    }
}

TEST_F(FateOpTest, LoadKeepsOptionsOfMissingOrEmptyParts)
{
    // Three values away from their defaults, so that keeping an option can be told from resetting
    // it.
    op->FiveColor[2] = 0x11223344;
    op->SkyStarMode = 0;
    op->AgeMode = 5;
    TVadXMLDocument doc;
    // Old element name, an empty block, and an element missing attributes.
    load(doc, u"<Set><TVadFateOpBg><FiveColor 0=\"1\" 1=\"1\" 2=\"1\"/><BgSUSColor 1=\"-16776961\"/>"
                       u"</TVadFateOpBg><TVadFateOpGv/></Set>"_qs);
    // Set against what SkyStarMode 0 implies, so the later check shows that loading recalculates
    // the switch even though its block is empty.
    op->IsShowStar[57] = true;
    op->LoadFromXML(doc.Root(), -1);
    EXPECT_EQ(op->FiveColor[2], 0x11223344u);
    // The element is present but lacks attribute 0, so the colour reads 0, while an absent element
    // would have kept it.
    EXPECT_EQ(op->BgSUSColor[0], 0u);
    // -16776961 plus 2 to the power of 32 is 4278190335, which is 0xFF0000FF.
    EXPECT_EQ(op->BgSUSColor[1], 0xFF0000FFu); // a signed 32-bit colour reads too
    EXPECT_EQ(op->AgeMode, 5);
    EXPECT_EQ(op->SkyStarMode, 0);
    EXPECT_FALSE(op->IsShowStar[57]);

    // An item without children reads nothing but still derives the switches.
    TVadXMLDocument empty;
    op->IsShowStar[57] = true;
    op->LoadFromXML(empty.Root(), -1);
    EXPECT_EQ(op->AgeMode, 5);
    EXPECT_FALSE(op->IsShowStar[57]);
}

// Bad numbers and bad texts are handled differently. A mode goes to the nearest end of its range,
// so AgeMode 200 becomes 12, while a text table entry that fails its check is dropped and the
// current value kept.
TEST_F(FateOpTest, LoadBringsIndexOptionsIntoRange)
{
    TVadXMLDocument doc;
    load(doc,
        u"<Set><TVadFateOpBg><AgeMode Data=\"200\"/><BgWeightMode Data=\"5\"/><YangRenMode Data=\"-3\"/>"
        u"</TVadFateOpBg><TVadFateOpGv><MPJHMode Data=\"9\"/><FlowMonthMode Data=\"300\"/><BigStep Data=\"0\"/>"
        u"<TKData Data=\"12\"/><TUData Data=\"01234567;:\"/><Change4Data 0=\"=51478329!\" 1=\"9=;14\"/>"
        u"<ProData0 0=\"4\u4E2D\" 1=\"0\" 2=\"!\"/><StarShowOrder 0=\"200\" 1=\"95\"/><GvMpTypeSrc Data=\"9\"/>"
        u"<GvMpC4TypeSrc Data=\"4\"/></TVadFateOpGv></Set>"_qs);
    op->LoadFromXML(doc.Root(), -1);
    EXPECT_EQ(op->AgeMode, 12);
    EXPECT_EQ(op->BgWeightMode, 1);
    // The limit is applied before the value is narrowed: -3 cut down to a quint8 first would be
    // 253, not 0.
    EXPECT_EQ(op->YangRenMode, 0);
    EXPECT_EQ(op->MPJHMode, 3);
    EXPECT_EQ(op->FlowMonthMode, 2);
    // The step must be at least 1, so 0 is raised.
    EXPECT_EQ(op->BigStep, 1);
    EXPECT_EQ(op->TKData, u"4210021274"_qs); // too short: kept
    EXPECT_EQ(op->TUData, u"01234567;:"_qs);
    EXPECT_EQ(op->Change4Data[0], Change4DataDef[0].toString());
    // Entry 1 has five characters where the tables hold ten, so it is refused as a whole and not
    // merged with the default.
    EXPECT_EQ(op->Change4Data[1], Change4DataDef[1].toString());
    EXPECT_EQ(op->ProData[0][0], u"47>"_qs);
    // Each cell is judged alone: this one is accepted although the cells on both sides are
    // refused.
    EXPECT_EQ(op->ProData[0][1], u"0"_qs);
    EXPECT_EQ(op->ProData[0][2], ProDataDef[0][2].toString());
    // An order of 200 lies past the last star, 95. It falls back to the default for that place,
    // because limiting it to 95 would name the same star as the next entry.
    EXPECT_EQ(op->StarShowOrder[0], StarShowOrderData[0]);
    EXPECT_EQ(op->StarShowOrder[1], 95);
    EXPECT_EQ(op->StarShowOrder[2], 0); // a missing attribute reads 0
    // Values outside an enumeration do not go to its last member: they fall back to Main and None.
    EXPECT_EQ(op->GvMpTypeSrc, TGvMpType::Main);
    EXPECT_EQ(op->GvMpC4TypeSrc, TGvMpC4Type::None);

    // The same rules for values set from outside.
    op->AgeMode = 13;
    op->BigStep = 0;
    op->TUData = u"x"_qs;
    // The fields are public and take any value, so code that assigns them directly has to call
    // FixRange itself.
    op->FixRange();
    EXPECT_EQ(op->AgeMode, 12);
    EXPECT_EQ(op->BigStep, 1);
    EXPECT_EQ(op->TUData, u"689::89836"_qs);
}

// Every mode that selects a placement is kept to its listed choices, and the
// stroke judgements to good, bad and neutral.
TEST_F(FateOpTest, LoadKeepsPlacementModesAndJudgementsInRange)
{
    // Max is the largest choice of the mode. For each mode the test loads Max, Max + 1 and 200,
    // and all three must end at Max.
    struct Case {
        const char *Name;
        quint8 TVadFateOp::*Field;
        int Max;
    };
    const Case cases[] = {
        {"BodyMasMode", &TVadFateOp::BodyMasMode, 4},   {"MarsStarMode", &TVadFateOp::MarsStarMode, 3},
        {"TMStarMode", &TVadFateOp::TMStarMode, 2},     {"SkyStarMode", &TVadFateOp::SkyStarMode, 2},
        {"ShienShernMode", &TVadFateOp::ShienShernMode, 1}, {"SueyPohMode", &TVadFateOp::SueyPohMode, 1},
        {"NKStarMode", &TVadFateOp::NKStarMode, 1},     {"LongLifeMode", &TVadFateOp::LongLifeMode, 4},
    };
    for (const Case &c : cases)
        for (int v : {c.Max, c.Max + 1, 200}) {
            TVadXMLDocument doc;
            block(doc, u"TVadFateOpGv"_qs,
                  u"<"_qs + QString::fromLatin1(c.Name) + u" Data=\""_qs + QString::number(v) + u"\"/>"_qs);
            op->LoadFromXML(doc.Root(), -1);
            // unique_ptr has no ->* operator, so the plain pointer is needed to reach a field
            // through a pointer to member.
            EXPECT_EQ(op.get()->*c.Field, c.Max) << c.Name << " = " << v;
        }

    TVadXMLDocument doc;
    block(doc, u"TVadFateOpName"_qs, u"<GoodBad81 1=\"7\" 2=\"9\" 3=\"2\" 81=\"1\"/>"_qs);
    op->LoadFromXML(doc.Root(), -1);
    // Judgements are not limited to the nearest value: 7 would then become 2, but the default 0
    // for this number is used.
    EXPECT_EQ(op->GoodBad81[1], 0); // out of range: the default judgement
    EXPECT_EQ(op->GoodBad81[2], 1);
    EXPECT_EQ(op->GoodBad81[3], 2);
    EXPECT_EQ(op->GoodBad81[81], 1);
    for (int i = 1; i <= 81; ++i)
        EXPECT_LE(op->GoodBad81[i], 2) << i;
}

// A full save has four children: the date options and three blocks. Deleting takes out the blocks
// of the given module and leaves the date options alone, even with -1. A module without a block, a
// block already removed and an empty document are all accepted and change nothing.
TEST_F(FateOpTest, DeleteFromXMLRemovesSelectedBlocks)
{
    TVadXMLDocument doc;
    op->SaveToXML(doc.Root(), -1);
    ASSERT_EQ(doc.Root()->GetCount(), 4);
    op->DeleteFromXML(doc.Root(), 3);
    EXPECT_EQ(doc.Root()->GetCount(), 3);
    EXPECT_LT(doc.Root()->Find(u"TVadFateOpGv"_qs), 0);
    op->DeleteFromXML(doc.Root(), 3); // already gone: unchanged
    EXPECT_EQ(doc.Root()->GetCount(), 3);
    op->DeleteFromXML(doc.Root(), 5);
    EXPECT_EQ(doc.Root()->GetCount(), 3);
    op->DeleteFromXML(doc.Root(), -1);
    ASSERT_EQ(doc.Root()->GetCount(), 1);
    EXPECT_EQ(doc.Root()->GetItems(0)->Name(), u"TVadDateOp"_qs);
    TVadXMLDocument empty;
    op->DeleteFromXML(empty.Root(), -1);
    EXPECT_EQ(empty.Root()->GetCount(), 0);
}

TEST_F(FateOpTest, SaveOneModuleWritesItsBlockOnly)
{
    TVadXMLDocument doc;
    op->SaveToXML(doc.Root(), 6);
    // The date options are written whatever the module, so module 6 gives two children and module
    // 4, which has no block, gives one.
    ASSERT_EQ(doc.Root()->GetCount(), 2);
    EXPECT_EQ(doc.Root()->GetItems(1)->Name(), u"TVadFateOpName"_qs);
    TVadXMLDocument other;
    op->SaveToXML(other.Root(), 4);
    EXPECT_EQ(other.Root()->GetCount(), 1);
}

TEST_F(FateOpTest, AssignCopiesOptionsAndKeepsItsOwnDate)
{
    TVadTimeZone *zone2 = nullptr;
    auto date2 = std::make_unique<TVadDate>(zone2, false);
    TVadFateOp src(date2.get());
    changeAll(src);
    date2->DateOp.SetYearChangeMode(2);
    date2->DateOp.SetHourMode(1);
    op->Assign(src);
    // Assign copies the option values of the other date into its own date, but the pointer to that
    // date must not change, or two option sets would work on one object.
    EXPECT_EQ(op->FateDate(), date.get());
    // Compared one module at a time, so a difference shows which block was not copied.
    EXPECT_EQ(saved(*op, 3), saved(src, 3));
    EXPECT_EQ(saved(*op, 1), saved(src, 1));
    EXPECT_EQ(saved(*op, 6), saved(src, 6));
    EXPECT_EQ(op->IsShowStar, src.IsShowStar);
    EXPECT_EQ(date->DateOp.YearChangeMode(), 2);
    EXPECT_EQ(date->DateOp.HourMode(), 1);
    EXPECT_EQ(DgHideDataShow[0], u"123"_qs);
    // Copies, not shared: the source's date can go away and change freely.
    date2->DateOp.SetYearChangeMode(0);
    src.Gon9DateAry.clear();
    EXPECT_EQ(date->DateOp.YearChangeMode(), 2);
    EXPECT_EQ(op->Gon9DateAry.size(), 2u);
    // From here on only the fixture's date is left. The Init below resets date options, so it
    // would write into freed memory if Assign had taken over the source's pointer.
    date2.reset();
    delete zone2;
    op->Init();
    EXPECT_EQ(date->DateOp.YearChangeMode(), TDateOp().YearChangeMode());

    // Assigning an object to itself changes nothing.
    op->AgeMode = 3;
    op->Assign(*op);
    EXPECT_EQ(op->AgeMode, 3);
}

// The text is a list of caption and date pairs, parted by blanks or commas. Parts of a date that
// are absent or unreadable are filled from 1912/10/10, so "2000/2" means 2000-02-10. Parts out of
// range are limited: 9999/13/01 becomes 3000-12-01, and 30 February 2001 becomes the 28th. A
// caption without a date is dropped.
TEST_F(FateOpTest, Gon9DateArrayText)
{
    struct Case {
        const char16_t *text;
        size_t count;
        const char16_t *caption0;
        int y, m, d;
    };
    const Case cases[] = {
        {u"X 2000", 1, u"X", 2000, 10, 10},
        {u"X 2000 Y", 1, u"X", 2000, 10, 10},         // odd count: the last item dropped
        {u"X 2000/2", 1, u"X", 2000, 2, 10},
        {u"X a/b/c", 1, u"X", 1912, 10, 10},          // not numbers: the defaults
        {u"X,1999/05/06,Y,2000/01/01", 2, u"X", 1999, 5, 6},
        {u"  \"A B\" , 1/01/01  ", 1, u"A B", 1, 1, 1},
        {u"X 2001/02/30", 1, u"X", 2001, 2, 28},      // day limited to the month
        {u"X 9999/13/01", 1, u"X", 3000, 12, 1},
        {u"", 0, u"", 0, 0, 0},
        {u"X", 0, u"", 0, 0, 0},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        op->SetGon9DateAry(text);
        // Stops the test when the count is wrong, since entry 0 is read below.
        ASSERT_EQ(op->Gon9DateAry.size(), c.count) << text.toStdString();
        if (!c.count)
            continue;
        EXPECT_EQ(op->Gon9DateAry[0].Caption, QString::fromUtf16(c.caption0));
        EXPECT_EQ(op->Gon9DateAry[0].Date, VadEncodeDate(c.y, c.m, c.d)) << text.toStdString();
    }

    // Captions that comma text would split survive a round trip.
    op->SetGon9DateAry(u"\"a b\" 2000/1/2 \"c,d\" 2001/3/4 \"say \"\"hi\"\"\" 2002/5/6 \"\" 2003/7/8"_qs);
    ASSERT_EQ(op->Gon9DateAry.size(), 4u);
    EXPECT_EQ(op->Gon9DateAry[2].Caption, u"say \"hi\""_qs);
    // DateShow keeps the date as it was typed, while GetGon9DateAry writes it in padded form,
    // 2000/01/02.
    EXPECT_EQ(op->Gon9DateAry[0].DateShow, u"2000/1/2"_qs);
    const QString text = op->GetGon9DateAry();
    EXPECT_EQ(text, u"\"a b\" 2000/01/02 \"c,d\" 2001/03/04 \"say \"\"hi\"\"\" 2002/05/06 \"\" 2003/07/08"_qs);
    TVadFateOp back(nullptr);
    back.SetGon9DateAry(text);
    ASSERT_EQ(back.Gon9DateAry.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.Gon9DateAry[i].Caption, op->Gon9DateAry[i].Caption);
        EXPECT_EQ(back.Gon9DateAry[i].Date, op->Gon9DateAry[i].Date);
    }
}

// Only the year has to match: May 1949 finds the era that is listed from 1 October 1949. A year
// that starts no era gives an empty text, and so does an empty list.
TEST_F(FateOpTest, Gon9DateCaptionByYear)
{
    EXPECT_EQ(op->Gon9DateCaption(VadEncodeDate(1949, 5, 1)), u"中國"_qs);
    EXPECT_EQ(op->Gon9DateCaption(VadEncodeDate(1912, 1, 1)), u"民國"_qs);
    EXPECT_EQ(op->Gon9DateCaption(VadEncodeDate(1, 6, 1)), u"公元"_qs);
    EXPECT_EQ(op->Gon9DateCaption(VadEncodeDate(2024, 1, 1)), QString());
    op->Gon9DateAry.clear();
    EXPECT_EQ(op->Gon9DateCaption(VadEncodeDate(1949, 5, 1)), QString());
}

// Mode 1 alone selects a cycle of 81; any other tested value, even 255, gives 80.
TEST_F(FateOpTest, NumCycle)
{
    for (auto [mode, cycle] : {std::pair{0, 80}, {1, 81}, {2, 80}, {255, 80}}) {
        op->NumCycleMode = quint8(mode);
        EXPECT_EQ(op->NumCycle(), cycle) << mode;
    }
}

// Init has to clear the nested Layout entries as well as the outer fields, or a reused record
// would show words from the previous name.
TEST_F(FateOpTest, NameLayoutRecordsReset)
{
    TNameLayout n;
    n.NameAll = 5;
    n.Gon9DateCaption = u"x"_qs;
    n.Layout[4].War = true;
    n.Layout[4].IWord = u"y"_qs;
    n.DivinChg = 3;
    n.Init();
    EXPECT_EQ(n.NameAll, 0);
    EXPECT_TRUE(n.Gon9DateCaption.isEmpty());
    EXPECT_FALSE(n.Layout[4].War);
    EXPECT_TRUE(n.Layout[4].IWord.isEmpty());
    EXPECT_EQ(n.DivinChg, 0);
    TCompLayout c;
    c.CompAll = 9;
    c.Layout[2].LL = 4;
    c.Init();
    EXPECT_EQ(c.CompAll, 0);
    EXPECT_EQ(c.Layout[2].LL, 0);
}

// ---- school presets ----

TEST_F(FateOpTest, PresetZhongZhou)
{
    op->InitOp_ZZGV();
    EXPECT_TRUE(op->IsShowStar[23]);
    EXPECT_FALSE(op->IsShowStar[88]);
    EXPECT_FALSE(op->IsShowStar[89]);
    EXPECT_FALSE(op->IsShowStar[22]);
    EXPECT_TRUE(op->IsShowStar[90]);
    EXPECT_TRUE(op->IsShowStar[91]);
    EXPECT_TRUE(op->IsShowStar[36]);
    EXPECT_TRUE(op->IsShowStar[87]);
    EXPECT_EQ(op->ShowStarStr[90], u"截空"_qs);
    EXPECT_EQ(op->ShowStarStr[91], u"截空"_qs);
    EXPECT_EQ(op->Change4Data[2], u"730d12;6e6"_qs);
    EXPECT_EQ(op->ProSymbol, u"廟旺得利平不陷閑１２３４５６"_qs);
    EXPECT_EQ(op->ProData[0][0], ProDataDef_ZZ[0][0].toString());
    EXPECT_EQ(op->ShowSCStr[0], SC_ZZGVStr[0]);
    // At each level star 23 is the only miscellaneous star left on.
    for (int l = 0; l < GvMpTypeCount; ++l)
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(op->ShowMiscStar[l][i], i == 23) << l << " " << i;
    EXPECT_EQ(op->ShowSmall, 0);
}

TEST_F(FateOpTest, PresetZhanYan)
{
    op->InitOp_ZYGV();
    EXPECT_EQ(op->AgeMode, 1);
    EXPECT_EQ(op->EMMode, 2);
    EXPECT_EQ(op->BabyMode, 1);
    EXPECT_TRUE(op->ProSymbol.isEmpty());
    EXPECT_EQ(op->JKStarMode, 1);
    EXPECT_EQ(op->SmallNextMode, 1);
    EXPECT_EQ(op->Change4Data[3], u"827591e:d3"_qs);
    // At level 5, entries 11 to 14 are off; 0 to 10 and 15 are on.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(op->ShowFlowStar[5][i], i < 11 || i > 14) << i;
    EXPECT_EQ(op->ShowJCStr[0], JC_ZYGVStr[0]);
    // Star 94 is hidden after Init, so this shows that the preset refreshed the derived switches
    // after changing ShowStar.
    EXPECT_TRUE(op->IsShowStar[94]);
    EXPECT_FALSE(op->IsShowStar[24]);
    EXPECT_FALSE(op->IsShowStar[21]);
    EXPECT_FALSE(op->IsShowStar[37]);
}

TEST_F(FateOpTest, PresetXingHua)
{
    op->InitOp_SHGV();
    EXPECT_FALSE(op->IsShowStar[57]);
    // This preset shows no symbols, so the empty texts are intended and must not be replaced by
    // defaults.
    EXPECT_TRUE(op->Change4Symbol.isEmpty());
    EXPECT_TRUE(op->ProSymbol.isEmpty());
    for (int l = 0; l < GvMpTypeCount; ++l)
        for (int i = 0; i < 12; ++i) {
            EXPECT_FALSE(op->ShowBorshyh[l][i]);
            EXPECT_FALSE(op->ShowJC[l][i]);
            EXPECT_FALSE(op->ShowSC[l][i]);
        }
    for (int i : {60, 65, 71, 72, 83, 21, 38, 84, 85, 86, 87})
        EXPECT_FALSE(op->ShowStar[i]) << i;
    // Star 59 is the counter-check next to the hidden star 60: the preset must not switch off more
    // than it means to.
    EXPECT_TRUE(op->ShowStar[59]);
    EXPECT_EQ(op->ShowSmall, 0);
}

TEST_F(FateOpTest, PresetDaoJia)
{
    op->InitOp_DJGV();
    for (int l = 0; l < GvMpTypeCount; ++l) {
        // Three of these source switches are on at level 4 alone, while C4ShowSrc is on at level 0
        // alone.
        EXPECT_EQ(op->SCStarShowSrc[l], l == 4) << l;
        EXPECT_EQ(op->FlowStarShowSrc[l], l == 4) << l;
        EXPECT_EQ(op->MiscStarShowSrc[l], l == 4) << l;
        EXPECT_EQ(op->C4ShowSrc[l], l == 0) << l;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(op->ShowJC[l][i], i == 4 || i == 5 || i == 9) << l << " " << i;
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(op->ShowMiscStar[l][i], i == 20 || i == 21 || i == 22 || i == 26) << l << " " << i;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(op->ShowFlowStar[l][i], i == 0 || i == 1 || i == 2 || i == 5 || i == 6 || i == 9 || i == 15);
    }
    EXPECT_EQ(op->SkyStarMode, 0);
    EXPECT_EQ(op->ProDataSect, 2);
    EXPECT_EQ(op->ProSymbol, u"１２３４５６７➀➁➂➃➄➅➆"_qs);
    EXPECT_EQ(op->ProData[5][3], ProDataDef_DJ[5][3].toString());
    EXPECT_EQ(op->GvBigMode, 1);
    EXPECT_EQ(op->TMStarMode, 1);
    EXPECT_EQ(op->MarsStarMode, 3);
    EXPECT_EQ(op->AgeMode, 1);
    EXPECT_EQ(op->ShowBorshyhStr[11], u"官府"_qs);
    // Star labels 72 to 83 repeat the twelve ShowBorshyhStr labels, 72 + 11 = 83, so renaming one
    // means renaming the other.
    EXPECT_EQ(op->ShowStarStr[83], u"官府"_qs);
    EXPECT_EQ(op->ShowJCStr[1], u"扳鞍"_qs);
    EXPECT_EQ(op->ShowJCStr[9], u"桃花"_qs);
    EXPECT_EQ(op->ShowSCStr[0], u"太歲"_qs);
    EXPECT_EQ(op->ShowSCStr[3], u"太陰"_qs);
    // Stars 87 and 93 are hidden after Init and have to be turned on by the preset.
    for (auto [star, on] : {std::pair{21, false}, {37, true}, {87, true}, {35, false}, {36, false}, {93, true},
                            {94, false}})
        EXPECT_EQ(op->ShowStar[star], on) << star;

    // The brightness variant survives a later preset.
    op->InitOp_ZZGV();
    EXPECT_EQ(op->ProDataSect, 2);
}

TEST_F(FateOpTest, PresetsLeaveOtherBlocksAlone)
{
    using Preset = void (TVadFateOp::*)();
    // The number is the AgeMode expected afterwards. The loop sets it to 4 first: two presets
    // leave that alone and the other two set it to 1.
    const std::pair<Preset, quint8> presets[] = {{&TVadFateOp::InitOp_ZZGV, 4},
                                                 {&TVadFateOp::InitOp_ZYGV, 1},
                                                 {&TVadFateOp::InitOp_SHGV, 4},
                                                 {&TVadFateOp::InitOp_DJGV, 1}};
    for (auto [preset, age] : presets) {
        // Clears what the previous preset left behind, so each one starts from the same state.
        op->Init();
        op->AgeMode = 4;
        op->BgWeightMode = 1;
        op->FiveMode = 2;
        op->GodShow[3] = false;
        date->DateOp.SetYearChangeMode(2);
        op->BigStep = 7; // part of the Zi Wei block: back to its default
        (op.get()->*preset)();
        EXPECT_EQ(op->AgeMode, age);
        EXPECT_EQ(op->BgWeightMode, 1);
        EXPECT_EQ(op->FiveMode, 2);
        EXPECT_FALSE(op->GodShow[3]);
        EXPECT_EQ(date->DateOp.YearChangeMode(), 2);
        EXPECT_EQ(op->BigStep, 10);
    }
}

} // namespace

namespace {

// The shipped tables and every preset pass the range checks unchanged.
TEST_F(FateOpTest, DefaultsAndPresetsAreInRange)
{
    using Preset = void (TVadFateOp::*)();
    // The presets run one after another on the same object, Init first, and each result is checked
    // before the next one starts.
    for (Preset p : {Preset(&TVadFateOp::Init), &TVadFateOp::InitOp_ZZGV, &TVadFateOp::InitOp_ZYGV,
                     &TVadFateOp::InitOp_SHGV, &TVadFateOp::InitOp_DJGV}) {
        (op.get()->*p)();
        const QString before = saved(*op);
        // Loading applies the same limits. A default or preset value that FixRange changed would
        // therefore come back different after being saved and loaded.
        op->FixRange();
        EXPECT_EQ(saved(*op), before);
    }
}

} // namespace
