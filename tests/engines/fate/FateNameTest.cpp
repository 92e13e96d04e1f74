/*
 * Runs the name and company analysis through the TVadFate object, from typed text to finished
 * layouts. Each test puts rows into a fake word base, sets the text on the record, calls an Acc
 * method and then reads the shown text, the loaded word records and the layouts. The fake base
 * counts its lookups, which lets the tests tell a reload from a cached repeat. That cache lives in
 * the object, so steps within a test depend on the ones before them.
 */
#include "FateTestUtil.h"

#include "rules/FateFunc.h"
#include "engines/fate/FateNameAcc.h"

#include <gtest/gtest.h>

using namespace fatetest;

namespace fatenametest {

// Stores a character with its strokes and side texts in the fake word base.
void AddWord(Engine &E, const QString &Ch, int Stroke, const QString &I = QString(), const QString &Y = QString())
{
    // The key is the packed character, so one outside the basic plane, stored as two code units,
    // still gets a single row.
    const quint32 u = StringToUCS4String(Ch).at(0);
    TVadWord w;
    w.Init(Stroke);
    w.iUnicode = u;
    w.Unicode = Ch;
    w.tIWord = I;
    w.tYWord = Y;
    // Adding a character again replaces its row; later tests rely on this to change a stroke count
    // behind the cache.
    E.Words.Rows.insert(u, w);
}

// 甲 7, 乙 3, 丙 5, 丁 6, 戊 1, 𠀋 9 strokes.
void AddWords(Engine &E)
{
    // Only these two have side texts; the others keep both sides empty.
    AddWord(E, u"甲"_qs, 7, u"i甲"_qs, u"y甲"_qs);
    AddWord(E, u"乙"_qs, 3, u"i乙"_qs, u"y乙"_qs);
    AddWord(E, u"丙"_qs, 5);
    AddWord(E, u"丁"_qs, 6);
    AddWord(E, u"戊"_qs, 1);
    AddWord(E, u"\U0002000B"_qs, 9);
}

// Collects the unwrapped grid numbers in the order 天 人 地 總 外.
std::array<int, 5> LayoutNums(const TNameLayout &L)
{
    std::array<int, 5> r{};
    for (int g = 0; g < 5; ++g)
        r[g] = L.Layout[g].NumSrc;
    return r;
}

// Compares selected results that depend on characters, strokes, side texts and dates, not each
// field. EXPECT is used throughout, so one run reports all differences.
void SameLayout(const TNameLayout &a, const TNameLayout &b)
{
    EXPECT_EQ(a.NameAll, b.NameAll);
    EXPECT_EQ(LayoutNums(a), LayoutNums(b));
    EXPECT_EQ(a.Divin, b.Divin);
    EXPECT_EQ(a.Gon9Layout, b.Gon9Layout);
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(a.Layout[g].IWord, b.Layout[g].IWord);
        EXPECT_EQ(a.Layout[g].YWord, b.Layout[g].YWord);
        EXPECT_EQ(a.Layout[g].LL, b.Layout[g].LL);
    }
}

} // namespace fatenametest

using namespace fatenametest;

TEST(FateName, BlankInTheNameChangesNothing)
{
    Engine e;
    AddWords(e);
    TVadFate &f = *e.Fate;
    e.R().SurName = 1;
    e.R().NameSrc = u"甲乙"_qs;
    f.AccName(0, 0, 0, 0);
    // Kept as a copy, because the following calls write into f.NameLayout again.
    const TNameLayout plain = f.NameLayout;
    EXPECT_EQ(LayoutNums(plain), (std::array<int, 5>{8, 10, 4, 10, 2}));
    EXPECT_EQ(plain.Layout[0].IWord, u"i甲"_qs);
    EXPECT_EQ(plain.Layout[1].IWord, u"y乙"_qs); // one given character: crossed sides

    for (const QString &typed : {u"甲 乙"_qs, u" 甲  乙 "_qs}) {
        for (int run = 0; run < 2; ++run) { // first load and the cached repeat
            e.R().NameSrc = typed;
            f.AccName(0, 0, 0, 0);
            EXPECT_EQ(e.R().NameShow, u"甲乙"_qs);
            EXPECT_EQ(f.NameWord[0].Unicode, u"甲"_qs);
            // Record 1 is 乙 with 3 strokes, not the blank: records are loaded from the text after
            // blanks are removed, so their indexes match the shown name.
            EXPECT_EQ(f.NameWord[1].Stroke, 3);
            SameLayout(f.NameLayout, plain);
            SameLayout(f.AdjNameLayout, plain);
        }
    }
}

// Contrasts typed strokes with unknown characters. Digits appear as '?' in the shown name and
// carry their value as strokes, whereas an unknown character keeps its own form in the shown name
// and only its record reads '?'.
TEST(FateName, DigitsStandForStrokes)
{
    Engine e;
    AddWords(e);
    TVadFate &f = *e.Fate;
    e.R().SurName = 1;
    e.R().NameSrc = u"甲5"_qs;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.R().NameShow, u"甲?"_qs);
    EXPECT_EQ(f.NameLayout.NameAll, 2);
    EXPECT_EQ(f.NameWord[1].Unicode, u"?"_qs);
    EXPECT_EQ(f.NameWord[1].Stroke, 5);
    EXPECT_EQ(f.NameLayout.Layout[3].NumSrc, 12);

    e.R().NameSrc = u"甲123"_qs;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.R().NameShow, u"甲??"_qs);
    EXPECT_EQ(f.NameLayout.NameAll, 3);
    EXPECT_EQ(f.NameWord[1].Stroke, 12);
    EXPECT_EQ(f.NameWord[2].Stroke, 3);
    EXPECT_EQ(f.NameWord[3].Stroke, 0);
    // 甲 has 7 strokes and the digit run 123 splits into 12 and 3, so the total is 7+12+3=22.
    EXPECT_EQ(f.NameLayout.Layout[3].NumSrc, 22);

    // Unknown characters keep the reset record: "?" of 0 strokes.
    e.R().NameSrc = u"甲X"_qs;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.R().NameShow, u"甲X"_qs);
    EXPECT_EQ(f.NameWord[1].Unicode, u"?"_qs);
    EXPECT_EQ(f.NameWord[1].Stroke, 0);
}

TEST(FateName, WithoutWordBaseEveryStrokeIsZero)
{
    // No Engine is built here, so the test loads the constant tables itself, and only when they
    // are still empty.
    if (StemStr.isEmpty())
        VadConstLoadFromStr(VadConstText());
    // With no word base even the typed 12 is not turned into strokes, although it is still folded
    // into one '?'. The grids then hold only the added ones: 天 0+1, 地 0+1 and 外 1+1.
    TVadFate f(nullptr, nullptr);
    f.MyData->SurName = 1;
    f.MyData->NameSrc = u"甲12"_qs;
    f.MyData->CompanySrc = u"甲乙"_qs;
    f.AccNameComp(0, 0, 0, 0);
    EXPECT_EQ(f.MyData->NameShow, u"甲?"_qs);
    EXPECT_EQ(f.NameLayout.NameAll, 2);
    EXPECT_EQ(f.NameWord[1].Stroke, 0);
    EXPECT_EQ(LayoutNums(f.NameLayout), (std::array<int, 5>{1, 0, 1, 0, 2}));
    EXPECT_EQ(f.CompLayout.CompAll, 2);
    EXPECT_EQ(f.CompLayout.Layout[2].NumSrc, 0);
}

// Follows the lookup count through a first load, a repeat, a forced reload, a shorter name and an
// empty one. The cache compares text only, so it does not notice a changed row in the base.
TEST(FateName, RecordsAreLoadedOnlyWhenTheTextChanges)
{
    Engine e;
    AddWords(e);
    TVadFate &f = *e.Fate;
    e.R().NameSrc = u"甲乙丙"_qs;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.Words.Calls, 3);
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.Words.Calls, 3);
    // A changed record in the base shows only after ReloadWord.
    AddWord(e, u"乙"_qs, 10);
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(f.NameWord[1].Stroke, 3);
    // Forgets the last text and resets the records at once; the new strokes arrive only with the
    // next AccName, which looks up all three characters again and brings the count from 3 to 6.
    f.ReloadWord();
    EXPECT_TRUE(f._NameLast.isEmpty());
    EXPECT_EQ(f.NameWord[0].Unicode, u"?"_qs);
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.Words.Calls, 6);
    EXPECT_EQ(f.NameWord[1].Stroke, 10);
    // A shorter name clears the records it no longer uses.
    e.R().NameSrc = u"甲"_qs;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(f.NameWord[1].Stroke, 0);
    EXPECT_EQ(f.NameWord[2].Unicode, u"?"_qs);
    // An empty name is never taken as cached.
    e.R().NameSrc.clear();
    // The shorter name above may have caused lookups too, so the count is taken afresh here; the
    // two empty runs must add none.
    const int calls = e.Words.Calls;
    f.AccName(0, 0, 0, 0);
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.Words.Calls, calls);
    EXPECT_EQ(f.NameLayout.NameAll, 0);
    // The record of the previous name must be cleared even though the empty text loads nothing.
    EXPECT_EQ(f.NameWord[0].Stroke, 0);
}

TEST(FateName, SurnameLongerThanTheNameIsStoredBack)
{
    Engine e;
    AddWords(e);
    TVadFate &f = *e.Fate;
    e.R().NameSrc = u"甲乙"_qs;
    e.R().SurName = 3;
    f.AccName(0, 0, 0, 0);
    // The cut length is written back to the record, so the caller sees 2 instead of the 3 that was
    // set. With the whole name taken as surname, 地 has no characters and stays 0.
    EXPECT_EQ(e.R().SurName, 2);
    EXPECT_EQ(f.NameLayout.Layout[2].NumSrc, 0);
    EXPECT_EQ(f.NameLayout.Layout[3].NumSrc, 10);
    // Two-character surname: 天格 shows the surname characters themselves.
    EXPECT_EQ(f.NameLayout.Layout[0].IWord, u"乙"_qs);
    EXPECT_EQ(f.NameLayout.Layout[0].YWord, u"甲"_qs);

    // A surname of 0 is not corrected. The characters are still counted, but no grid or hexagram
    // is worked out.
    e.R().SurName = 0;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.R().SurName, 0);
    EXPECT_EQ(f.NameLayout.NameAll, 2);
    EXPECT_EQ(LayoutNums(f.NameLayout), (std::array<int, 5>{}));
    EXPECT_EQ(f.NameLayout.Divin, 0);
}

TEST(FateName, LongNamesAndPackedCharacters)
{
    Engine e;
    AddWords(e);
    TVadFate &f = *e.Fate;
    e.R().SurName = 1;
    // The surrogate pair counts as one character, so a surname of 1 covers it whole and the total
    // is 9+7=16.
    e.R().NameSrc = u"\U0002000B甲"_qs;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(f.NameLayout.NameAll, 2);
    EXPECT_EQ(f.NameWord[0].Stroke, 9);
    EXPECT_EQ(f.NameLayout.Layout[3].NumSrc, 16);

    // 100 characters: 81 records loaded, 80 analysed.
    e.R().NameSrc = QString(100, u'戊');
    // The counter is restarted so that the 81 below belongs to this run alone.
    e.Words.Calls = 0;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(e.Words.Calls, 81);
    EXPECT_EQ(f.NameLayout.NameAll, 80);
    EXPECT_EQ(f.NameLayout.Layout[3].NumSrc, 80);
}

// Checks that dates and options reach the analysis from the objects that own them. The name stays
// the same at first, so only the changed input can move a result.
TEST(FateName, BirthAndFlowDatesFeedTheGrids)
{
    Engine e;
    AddWords(e);
    TVadFate &f = *e.Fate;
    e.R().SurName = 1;
    e.R().NameSrc = u"甲乙"_qs;
    // Noon matters: it makes the birth hour 午, which the hexagram of mode 3 uses below.
    e.R().FateDate->SetInputDateTime(At(1990, 5, 17, 12));
    f.FlowDate->SetInputDateTime(At(2020, 11, 17));
    f.AccName(0, 0, 0, 0);
    // 1990 庚午: Na Yin earth. Grids 8 metal, 10 water, 4 fire, 10 water,
    // 2 wood: produced, overcome, produces, overcome, overcomes.
    const std::array<int, 5> tu = {0, 1, 0, 1, 1};
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(f.NameLayout.Layout[g].GoodBadTU, tu[g]) << g;
    EXPECT_EQ(f.NameLayout.Layout[1].LL, 3); // b = 32 from 11-17 on
    // One day earlier b is 31, and the last digit of 31+1-10=22 is 2 instead of 3.
    f.FlowDate->SetInputDateTime(At(2020, 11, 16));
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(f.NameLayout.Layout[1].LL, 2);

    // Hexagram from the birth hour (午 = 7): up 10, down 17.
    e.Op().DivinMode = 3;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(f.NameLayout.DivinUp, 2);
    // The lower number is the total 10 plus the hour 7, so 17 % 8 = 1, and the changing line is
    // (10+17) % 6 = 3.
    EXPECT_EQ(f.NameLayout.DivinDown, 1);
    EXPECT_EQ(f.NameLayout.DivinChg, 3);
    // From the birthday 1990-05-17: up 63, down 73.
    e.Op().DivinMode = 4;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(f.NameLayout.DivinUp, 7);
    EXPECT_EQ(f.NameLayout.DivinDown, 1);
    EXPECT_EQ(f.NameLayout.DivinChg, 4);

    // Cycle mode from the options: 總格 81.
    AddWord(e, u"丙"_qs, 40);
    AddWord(e, u"丁"_qs, 41);
    e.R().NameSrc = u"丙丁"_qs;
    e.Op().NumCycleMode = 1;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(f.NameLayout.Layout[3].NumCyc, 81);
    EXPECT_EQ(f.NameLayout.Layout[3].GoodBad, e.Op().GoodBad81[81]);
    e.Op().NumCycleMode = 0;
    f.AccName(0, 0, 0, 0);
    EXPECT_EQ(f.NameLayout.Layout[3].NumCyc, 1);
    EXPECT_EQ(f.NameLayout.Layout[3].GoodBad, e.Op().GoodBad81[1]);
}

TEST(FateName, ChartRunAnalysesTheNameWithTheFoundingDate)
{
    Engine e;
    AddWords(e);
    e.R().SurName = 1;
    e.R().NameSrc = u"甲乙"_qs;
    e.R().CompanySrc = u"甲乙"_qs;
    e.R().CompanySubSrc = u"丙"_qs;
    // The founding date reaches only the main layout. With the flow year 2020 its offset is
    // 2020-2000+1=21, while the adjusted layout keeps 0.
    e.R().MyGon9Date = VadEncodeDate(2000, 3, 1);
    TVadFate &f = e.Run(At(1990, 5, 17), 1, At(2020, 6, 1));
    EXPECT_EQ(e.R().NameShow, u"甲乙"_qs);
    EXPECT_EQ(LayoutNums(f.NameLayout), (std::array<int, 5>{8, 10, 4, 10, 2}));
    EXPECT_EQ(f.NameLayout.Gon9DateAdj, 21);
    EXPECT_EQ(f.AdjNameLayout.Gon9DateAdj, 0);
    for (int g = 0; g < 5; ++g) {
        const int n = f.NameLayout.Layout[g].NumSrc;
        // For grid 8 the two offsets lead to different results: 10-8+21=23 gives 5 modulo 9, and
        // 10-8+0 gives 2.
        EXPECT_EQ(f.NameLayout.Layout[g].ML, fatename::AccML(n, 21)) << g;
        EXPECT_EQ(f.AdjNameLayout.Layout[g].ML, fatename::AccML(n, 0)) << g;
        EXPECT_EQ(f.NameLayout.Layout[g].War, AccWar(n, f.Age)) << g;
    }
    EXPECT_EQ(f.CompLayout.CompAll, 3);
    EXPECT_EQ(f.CompLayout.Layout[1].NumSrc, 5);
}

// Takes one object through a series of company texts, checking the lookup count along with the
// grids. The order matters, since each step starts from the cache and records the previous one
// left.
TEST(FateName, CompanyMainAndSubName)
{
    Engine e;
    AddWords(e);
    TVadFate &f = *e.Fate;
    e.R().CompanySrc = u"甲乙"_qs;
    e.R().CompanySubSrc = u"丙丁戊"_qs;
    f.AccComp(0, 0, 0, 0);
    EXPECT_EQ(e.R().CompanyShow, u"甲乙"_qs);
    EXPECT_EQ(e.R().CompanySubShow, u"丙丁戊"_qs);
    EXPECT_EQ(f.CompLayout.CompMasAll, 2);
    EXPECT_EQ(f.CompLayout.CompAll, 5);
    EXPECT_EQ(f.CompLayout.Layout[0].NumSrc, 10);
    EXPECT_EQ(f.CompLayout.Layout[1].NumSrc, 12);
    EXPECT_EQ(f.CompLayout.Layout[2].NumSrc, 22);
    EXPECT_EQ(f.AdjCompLayout.Layout[2].NumSrc, 22);
    EXPECT_EQ(e.Words.Calls, 5);

    // The cache compares the joined text: moving the split reloads nothing
    // but moves the grids.
    e.R().CompanySrc = u"甲乙丙"_qs;
    e.R().CompanySubSrc = u"丁戊"_qs;
    f.AccComp(0, 0, 0, 0);
    EXPECT_EQ(e.Words.Calls, 5);
    // The remembered main name is still the one from the last load, as a pure move of the split
    // does not refresh it.
    EXPECT_EQ(f._CompanyLast, u"甲乙"_qs);
    EXPECT_EQ(f.CompLayout.CompMasAll, 3);
    EXPECT_EQ(f.CompLayout.Layout[0].NumSrc, 15);
    EXPECT_EQ(f.CompLayout.Layout[1].NumSrc, 7);

    // A blank counts for the cache but not for the analysis.
    e.R().CompanySrc = u"甲 乙"_qs;
    e.R().CompanySubSrc = u"丁"_qs;
    f.AccComp(0, 0, 0, 0);
    // The joined text now differs, so the three real characters are looked up again, taking the
    // count from 5 to 8. The blank costs no lookup.
    EXPECT_EQ(e.Words.Calls, 8);
    EXPECT_EQ(e.R().CompanyShow, u"甲乙"_qs);
    // This slot held 丁 from the five-character text and must be reset now that only three are in
    // use.
    EXPECT_EQ(f.CompWord[3].Unicode, u"?"_qs);
    EXPECT_EQ(f.CompLayout.CompAll, 3);
    EXPECT_EQ(f.CompLayout.Layout[2].NumSrc, 16);

    // More characters than records: the rest count 0 strokes.
    e.R().CompanySrc = QString(60, u'戊');
    e.R().CompanySubSrc = QString(40, u'戊');
    f.AccComp(0, 0, 0, 0);
    EXPECT_EQ(f.CompLayout.CompAll, 100);
    EXPECT_EQ(f.CompLayout.Layout[0].NumSrc, 60);
    // The main name takes 60 of the 81 records, which leaves 21 for the sub name although it has
    // 40 characters.
    EXPECT_EQ(f.CompLayout.Layout[1].NumSrc, 21);
    EXPECT_EQ(f.CompLayout.Layout[2].NumSrc, 81);

    // Nothing typed.
    e.R().CompanySrc.clear();
    e.R().CompanySubSrc.clear();
    f.AccComp(0, 0, 0, 0);
    EXPECT_TRUE(e.R().CompanyShow.isEmpty());
    EXPECT_EQ(f.CompLayout.CompAll, 0);
    EXPECT_EQ(f.CompLayout.Layout[2].NumSrc, 0);
    EXPECT_EQ(f.CompWord[0].Stroke, 0);
}

// One ReloadWord must empty the name and the company side together.
TEST(FateName, ReloadWordClearsBothCaches)
{
    Engine e;
    AddWords(e);
    TVadFate &f = *e.Fate;
    e.R().NameSrc = u"甲"_qs;
    e.R().CompanySrc = u"乙"_qs;
    e.R().CompanySubSrc = u"丙"_qs;
    f.AccNameComp(0, 0, 0, 0);
    EXPECT_EQ(e.Words.Calls, 3);
    f.ReloadWord();
    EXPECT_TRUE(f._CompanyLast.isEmpty());
    EXPECT_TRUE(f._CompanySubLast.isEmpty());
    // Walks through all records, not just the used ones. ASSERT ends the test at the first bad
    // record.
    for (int k = 0; k < NameWordCount; ++k) {
        ASSERT_EQ(f.NameWord[k].Stroke, 0);
        ASSERT_EQ(f.CompWord[k].Stroke, 0);
    }
    f.AccNameComp(0, 0, 0, 0);
    // One name character and two company characters are looked up again, which doubles the count
    // of 3.
    EXPECT_EQ(e.Words.Calls, 6);
    EXPECT_EQ(f.CompLayout.Layout[2].NumSrc, 8);
}
