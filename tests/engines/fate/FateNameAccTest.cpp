/*
 * Checks the free functions of the name analysis on plain arguments, with no engine object or word
 * base behind them. A typed name is first split into characters and stroke counts; the strokes
 * then go into word records, and the layout functions turn those into grid numbers, judgements,
 * side texts, a hexagram and nine-palace figures. Most tests walk a table of inputs with literal
 * results and name the failing row through a trace. The layout functions write into a structure
 * the caller passes in, and several tests reuse or pre-fill that structure to show which fields
 * are reset and which survive.
 */
#include "engines/fate/FateNameAcc.h"

#include "rules/FateConsts.h"
#include "rules/FateFunc.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace nameacctest {

// Fills the records from index 0 in list order and leaves the rest as default-constructed. The
// list must not be longer than the array, since the index is not checked.
TVadWordAry WordsOf(std::initializer_list<int> Strokes)
{
    TVadWordAry w;
    int k = 0;
    for (int s : Strokes)
        w[k++].Init(s);
    return w;
}

// Gathers the unwrapped numbers in layout order, 天 人 地 總 外, so that one comparison covers all five
// grids and a failure prints them together.
std::array<int, 5> Nums(const TNameLayout &L)
{
    std::array<int, 5> r{};
    for (int g = 0; g < 5; ++g)
        r[g] = L.Layout[g].NumSrc;
    return r;
}

} // namespace nameacctest

using namespace nameacctest;

namespace {

// ---- the analysed text ----

struct NameStrCase {
    // Chars and Strokes run in parallel: a real character has stroke 0 here because its count
    // comes from elsewhere, while a digit run has the code of '?' (63) and its value as strokes.
    const char16_t *Src;
    const char16_t *Show;
    std::vector<quint32> Chars;
    std::vector<int> Strokes;
};

TEST(AccNameStrTest, BlanksDigitRunsAndPackedCharacters)
{
    // Digits are taken in pairs from the left, so 123 becomes 12 and 3, and 12345 becomes 12, 34
    // and 5. Each pair uses up one '?', which is why 王123 shows three characters but keeps arrays
    // of four. The packed value 0xD840DC0B holds the high surrogate in the upper 16 bits and the
    // low one in the lower 16.
    const NameStrCase cases[] = {
        {u"王小明", u"王小明", {u'王', u'小', u'明'}, {0, 0, 0}},
        {u"王 小明", u"王小明", {u'王', u'小', u'明'}, {0, 0, 0}},
        {u" 王  小 明 ", u"王小明", {u'王', u'小', u'明'}, {0, 0, 0}},
        {u"王5", u"王?", {u'王', 63}, {0, 5}},
        // Arrays keep the blank-free length; entries past the last character are 0.
        {u"王123", u"王??", {u'王', 63, 63, 0}, {0, 12, 3, 0}},
        {u"12345", u"???", {63, 63, 63, 0, 0}, {12, 34, 5, 0, 0}},
        // Blanks go first, so digits either side of one join.
        {u"9 9", u"?", {63, 0}, {99, 0}},
        {u"1王2", u"?王?", {63, u'王', 63}, {1, 0, 2}},
        {u"00", u"?", {63, 0}, {0, 0}},
        // Only the ASCII digits stand for strokes.
        {u"王５", u"王５", {u'王', u'５'}, {0, 0}},
        // A character outside the basic plane is one packed character.
        {u"\U0002000B王", u"\U0002000B王", {0xD840DC0Bu, u'王'}, {0, 0}},
        {u"", u"", {}, {}},
        {u"   ", u"", {}, {}},
    };
    for (const NameStrCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Src).toStdString());
        // Both outputs start with leftover content of the wrong length, so the comparisons below
        // also prove that the call replaces old entries instead of appending to them.
        UCS4String chars{1, 2, 3};
        std::vector<int> strokes{7};
        EXPECT_EQ(AccNameStr(QString::fromUtf16(c.Src), chars, strokes), QString::fromUtf16(c.Show));
        EXPECT_EQ(chars, c.Chars);
        EXPECT_EQ(strokes, c.Strokes);
    }
}

// ---- the five grids ----

struct GridCase {
    // One layout call: What labels the row in failure output, Grids holds the expected numbers,
    // and SurNameAfter the surname length once the call may have cut it.
    const char *What;
    std::vector<int> Strokes;
    int SurName;
    quint8 LayoutMode, SurMode, OutMode;
    std::array<int, 5> Grids; // 天 人 地 總 外
    int SurNameAfter;
};

TEST(AccNameLayoutTest, GridNumbersByModes)
{
    // For strokes 5, 6, 7, 8 with a surname of two, 天 is 5+6=11, 地 is 7+8=15 and 總 is 26. SurMode
    // 0 gives 人 11+7=18 and SurMode 1 gives 6+7=13. 外 is 5+8=13 for OutMode 0, 8+1=9 for 1 and
    // 11+8=19 for 2. A one-character surname or given name adds 1 instead, so strokes 7, 3 give 天
    // 8 and 地 4. A mode outside the known values leaves its grid at 0, and a surname of zero or
    // less leaves all five at 0.
    const GridCase cases[] = {
        {"general", {7, 3}, 1, 0, 1, 0, {8, 10, 4, 10, 2}, 1},
        {"form school", {7, 3}, 1, 1, 1, 0, {0, 10, 4, 10, 8}, 1},
        {"form school, two given", {7, 3, 5}, 1, 1, 1, 0, {0, 10, 8, 15, 12}, 1},
        {"one char surname, two given", {7, 3, 5}, 1, 0, 1, 0, {8, 10, 8, 15, 6}, 1},
        {"one char surname, out 2", {7, 3, 5}, 1, 0, 1, 2, {8, 10, 8, 15, 12}, 1},
        {"surname total for man", {5, 6, 7, 8}, 2, 0, 0, 0, {11, 18, 15, 26, 13}, 2},
        {"last surname char for man", {5, 6, 7, 8}, 2, 0, 1, 0, {11, 13, 15, 26, 13}, 2},
        {"two surname, out 1", {5, 6, 7, 8}, 2, 0, 1, 1, {11, 13, 15, 26, 9}, 2},
        {"two surname, out 2", {5, 6, 7, 8}, 2, 0, 1, 2, {11, 13, 15, 26, 19}, 2},
        {"two surname, one given", {5, 6, 7}, 2, 0, 1, 0, {11, 13, 8, 18, 6}, 2},
        {"unknown sur and out modes", {5, 6, 7, 8}, 2, 0, 7, 7, {11, 0, 15, 26, 0}, 2},
        {"surname only", {9}, 1, 0, 1, 0, {10, 9, 0, 9, 10}, 1},
        // A surname longer than the name is cut to it; the given name is empty.
        {"surname too long", {4, 6}, 3, 0, 1, 0, {10, 6, 0, 10, 10}, 2},
        {"surname too long, form school", {4, 6}, 3, 1, 1, 0, {0, 10, 0, 10, 16}, 2},
        {"no surname", {7, 3}, 0, 0, 1, 0, {0, 0, 0, 0, 0}, 0},
        {"negative surname", {7, 3}, -2, 0, 1, 0, {0, 0, 0, 0, 0}, -2},
    };
    for (const GridCase &c : cases) {
        SCOPED_TRACE(c.What);
        // The records are declared inside the loop so that strokes of a longer earlier case cannot
        // leak into a shorter one.
        TVadWordAry w;
        for (size_t k = 0; k < c.Strokes.size(); ++k)
            w[k].Init(c.Strokes[k]);
        TNameAccArgs a;
        a.NameLayoutMode = c.LayoutMode;
        a.SurMode = c.SurMode;
        a.OutMode = c.OutMode;
        TNameLayout L;
        // The call takes the surname length by reference and may shorten it, so it works on a copy
        // and the table row stays constant.
        int sur = c.SurName;
        AccNameLayout(L, w, static_cast<int>(c.Strokes.size()), sur, a);
        EXPECT_EQ(Nums(L), c.Grids);
        EXPECT_EQ(sur, c.SurNameAfter);
        // The character count is filled in even where a surname of zero or less leaves the grids
        // empty.
        EXPECT_EQ(L.NameAll, static_cast<int>(c.Strokes.size()));
    }
}

// Fills a layout with stale values and analyses zero characters. Grids, side texts and hexagram
// must be cleared, but the three founding-date fields are input set by the caller and must survive
// the reset. The surname length stays 1 here: an empty name does not cut it to 0.
TEST(AccNameLayoutTest, EmptyNameLeavesEverythingZeroAndKeepsFoundingFigures)
{
    TNameLayout L;
    L.Gon9DateCaption = u"民國"_qs;
    L.Gon9DateYear = 3;
    L.Gon9DateAdj = 4;
    L.Divin = 12;
    L.Layout[3].NumSrc = 40;
    L.Layout[3].IWord = u"x"_qs;
    int sur = 1;
    // The records hold strokes although the count is 0, which shows that the count and not the
    // content of the records decides what is analysed.
    AccNameLayout(L, WordsOf({5, 5}), 0, sur, TNameAccArgs());
    EXPECT_EQ(L.NameAll, 0);
    EXPECT_EQ(Nums(L), (std::array<int, 5>{}));
    EXPECT_TRUE(L.Layout[3].IWord.isEmpty());
    EXPECT_EQ(L.Divin, 0);
    EXPECT_EQ(sur, 1);
    EXPECT_EQ(L.Gon9DateCaption, u"民國"_qs);
    EXPECT_EQ(L.Gon9DateYear, 3);
    EXPECT_EQ(L.Gon9DateAdj, 4);
}

// Guards the upper limit of the analysis, for the name length as well as for a surname longer than
// the limit.
TEST(AccNameLayoutTest, OnlyTheFirstEightyCharactersCount)
{
    TVadWordAry w;
    for (TVadWord &x : w)
        x.Init(1);
    // Index 80 is the first record past the limit. Its 50 strokes stand out: counting it would
    // make the total 130 instead of 80.
    w[80].Init(50);
    for (int all : {80, 81, 500}) {
        TNameLayout L;
        int sur = 1;
        AccNameLayout(L, w, all, sur, TNameAccArgs());
        EXPECT_EQ(L.NameAll, 80);
        EXPECT_EQ(L.Layout[3].NumSrc, 80);
        EXPECT_EQ(L.Layout[2].NumSrc, 79);
    }
    TNameLayout L;
    // The surname is cut to the limited length of 80, not to the 200 passed in, so it covers the
    // whole analysed name.
    int sur = 200;
    AccNameLayout(L, w, 200, sur, TNameAccArgs());
    EXPECT_EQ(sur, 80);
    EXPECT_EQ(L.Layout[3].NumSrc, 80);
}

TEST(AccNameLayoutTest, WrappedNumberAndJudgementInBothCycleModes)
{
    TNameAccArgs a;
    for (int i = 1; i <= 81; ++i)
        a.GoodBad81[i] = static_cast<quint8>(i % 3);
    // The i % 3 pattern would give entry 1 the value 1 and entry 81 the value 0. Both are
    // overwritten with distinct non-zero values, so the judgement shows which entry was read.
    a.GoodBad81[1] = 2;
    a.GoodBad81[81] = 1;
    for (int cycle : {80, 81}) {
        a.NumCycle = cycle;
        TNameLayout L;
        int sur = 1;
        // The total of 40+41=81 is the number on which the two cycles differ: it wraps to 1 in a
        // cycle of 80 and stays 81 in a cycle of 81.
        AccNameLayout(L, WordsOf({40, 41}), 2, sur, a);
        const TVadLayout &total = L.Layout[3];
        ASSERT_EQ(total.NumSrc, 81);
        EXPECT_EQ(total.NumCyc, cycle == 80 ? 1 : 81);
        EXPECT_EQ(total.GoodBad, cycle == 80 ? 2 : 1);
    }
    // A grid of 0 wraps to 0 and counts as good.
    TNameLayout L;
    int sur = 1;
    AccNameLayout(L, WordsOf({7, 3}), 2, sur, TNameAccArgs());
    EXPECT_EQ(L.Layout[0].NumCyc, 8);
    TNameAccArgs form;
    form.NameLayoutMode = 1;
    // Entry 0 is filled with 1 as well, so the judgement of 0 expected below shows that a grid of
    // 0 is not looked up in the table.
    form.GoodBad81.fill(1);
    AccNameLayout(L, WordsOf({7, 3}), 2, sur, form);
    EXPECT_EQ(L.Layout[0].NumCyc, 0);
    EXPECT_EQ(L.Layout[0].GoodBad, 0);
    EXPECT_EQ(L.Layout[1].GoodBad, 1);
}

// A number equal to the cycle stays as it is and only the next one starts again at 1, as in (n -
// 1) % cycle + 1: 161 in 80 gives 160 % 80 + 1 = 1, and 162 in 81 gives 161 % 81 + 1 = 81. Zero
// stays 0.
TEST(AccNameLayoutTest, NumCycWrapping)
{
    const struct {
        int n, cycle, cyc;
    } cases[] = {{0, 80, 0}, {1, 80, 1}, {80, 80, 80}, {81, 80, 1}, {81, 81, 81}, {82, 81, 1}, {161, 80, 1}, {162, 81, 81}};
    for (const auto &c : cases)
        EXPECT_EQ(fatename::NumCycOf(c.n, c.cycle), c.cyc) << c.n << " in " << c.cycle;
}

TEST(AccNameLayoutTest, ElementsAndTheirRelationToTheBirthYear)
{
    TNameAccArgs a;
    a.YearFive = 0; // wood
    TNameLayout L;
    int sur = 1;
    AccNameLayout(L, WordsOf({7, 3}), 2, sur, a);
    // Grids 8, 10, 4, 10, 2: metal, water, fire, water, wood.
    const std::array<int, 5> five = {3, 4, 1, 4, 0};
    // The relation to the birth year is 1 only where one element overcomes the other, here metal
    // against wood. Producing, being produced and being equal all give 0.
    const std::array<int, 5> tu = {1, 0, 0, 0, 0}; // overcome, produce, produce, produce, equal
    for (int g = 0; g < 5; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(L.Layout[g].Five, five[g]);
        EXPECT_EQ(L.Layout[g].GoodBadTU, tu[g]);
        EXPECT_EQ(L.Layout[g].FG, L.Layout[g].NumSrc % 60);
    }
    // 人格 against itself: 比肩.
    EXPECT_EQ(L.Layout[1].TenStar, 1);
    // He Tu elements under FiveMode 1 change the relation.
    a.FiveMode = 1;
    AccNameLayout(L, WordsOf({7, 3}), 2, sur, a);
    // The expected element comes from AccFive itself, so this checks that FiveMode reaches the
    // lookup and not which element the second table holds.
    EXPECT_EQ(L.Layout[0].Five, AccFive(8, 1));
}

// With one surname character and two given ones, the first three grids take the texts of
// characters 0, 1 and 2 in turn, while 總 and 外 have none. Distinct texts per character and side
// make a swap visible.
TEST(AccNameLayoutTest, SideTexts)
{
    TVadWordAry w = WordsOf({7, 3, 5});
    const char16_t *chars[] = {u"甲", u"乙", u"丙"};
    for (int k = 0; k < 3; ++k) {
        w[k].Unicode = QString::fromUtf16(chars[k]);
        w[k].tIWord = u"i"_qs + QString::number(k);
        w[k].tYWord = u"y"_qs + QString::number(k);
    }
    TNameLayout L;
    int sur = 1;
    AccNameLayout(L, w, 3, sur, TNameAccArgs());
    EXPECT_EQ(L.Layout[0].IWord, u"i0"_qs);
    EXPECT_EQ(L.Layout[0].YWord, u"y0"_qs);
    EXPECT_EQ(L.Layout[1].IWord, u"i1"_qs);
    EXPECT_EQ(L.Layout[1].YWord, u"y1"_qs);
    EXPECT_EQ(L.Layout[2].IWord, u"i2"_qs);
    EXPECT_EQ(L.Layout[2].YWord, u"y2"_qs);
    for (int g : {3, 4}) {
        EXPECT_TRUE(L.Layout[g].IWord.isEmpty());
        EXPECT_TRUE(L.Layout[g].YWord.isEmpty());
    }
    // Two-character surname with one given character: 天格 shows the two
    // surname characters, 人格 crosses the yang side of 地格 and yin of 天格.
    sur = 2;
    // The same layout is filled again, so texts left from the first call would show up as
    // mismatches.
    AccNameLayout(L, w, 3, sur, TNameAccArgs());
    EXPECT_EQ(L.Layout[0].IWord, u"乙"_qs);
    EXPECT_EQ(L.Layout[0].YWord, u"甲"_qs);
    EXPECT_EQ(L.Layout[2].IWord, u"i2"_qs);
    EXPECT_EQ(L.Layout[2].YWord, u"y2"_qs);
    EXPECT_EQ(L.Layout[1].IWord, u"y2"_qs);
    EXPECT_EQ(L.Layout[1].YWord, u"乙"_qs);
}

// ---- hexagram ----

struct DivinCase {
    // Up, Down and Chg are remainders: the two source numbers modulo 8, and their sum modulo 6 for
    // the changing line.
    quint8 Mode;
    std::vector<int> Strokes;
    int SurName;
    int HourDG;
    int Up, Down, Chg;
};

TEST(AccNameLayoutTest, HexagramByMode)
{
    // Mode 0 with strokes 7 and 3 gives 7, 3 and 10 % 6 = 4. Mode 3 adds the hour to the total: 10
    // and 15 give 2, 7 and 25 % 6 = 1. With the hour at -1 the lower number is -1, which floors to
    // 7 modulo 8 and to 5 modulo 6. An unknown mode leaves all three at 0.
    const DivinCase cases[] = {
        {0, {7, 3}, 1, 0, 7, 3, 4},  // 艮 over 離
        {1, {7, 3}, 1, 0, 2, 3, 1},  // up 10, down 3
        {2, {7, 3}, 1, 0, 2, 4, 2},  // up 10, down 地格 4
        {3, {7, 3}, 1, 5, 2, 7, 1},  // up 10, down 15
        {3, {0, 0}, 1, -1, 0, 7, 5}, // unset hour: floored, never a negative index
        {4, {7, 3}, 1, 0, 7, 1, 4},  // up 63 (1990-05-17), down 73
        {4, {9, 12, 3, 5}, 2, 0, 7, 7, 0}, // surname 9|12 -> 14, name 3|5 -> 35: down 63
        {9, {7, 3}, 1, 0, 0, 0, 0},
    };
    for (const DivinCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << " hour " << c.HourDG);
        TNameAccArgs a;
        a.DivinMode = c.Mode;
        a.BirthHourDG = c.HourDG;
        a.BirthYear = 1990;
        a.BirthMonth = 5;
        a.BirthDay = 17;
        TVadWordAry w;
        for (size_t k = 0; k < c.Strokes.size(); ++k)
            w[k].Init(c.Strokes[k]);
        TNameLayout L;
        int sur = c.SurName;
        AccNameLayout(L, w, static_cast<int>(c.Strokes.size()), sur, a);
        EXPECT_EQ(L.DivinUp, c.Up);
        EXPECT_EQ(L.DivinDown, c.Down);
        EXPECT_EQ(L.DivinChg, c.Chg);
        // Divin8x8 is indexed by lower trigram times 8 plus upper, both translated through
        // Divin8Chg1 first. Because the expectation uses the same tables, the literal values 17
        // and 41 below pin down the order of the two.
        EXPECT_EQ(L.Divin, Divin8x8[Divin8Chg1[c.Down] * 8 + Divin8Chg1[c.Up]]);
    }
    // Lower trigram picks the row: 艮 over 離 is not 離 over 艮.
    TNameLayout L;
    int sur = 1;
    TNameAccArgs a;
    AccNameLayout(L, WordsOf({7, 3}), 2, sur, a);
    EXPECT_EQ(L.Divin, 17);
    AccNameLayout(L, WordsOf({3, 7}), 2, sur, a);
    EXPECT_EQ(L.Divin, 41);
}

TEST(AccNameLayoutTest, FoldedStrokePairs)
{
    // The order of the pair matters, as the first number is weighted differently from the second.
    // A first number of 0 gives 0 here, whatever the 8 beside it.
    EXPECT_EQ(fatename::AccDivin101(9, 12), 14);
    EXPECT_EQ(fatename::AccDivin101(14, 3), 63);
    EXPECT_EQ(fatename::AccDivin101(0, 8), 0);
}

// ---- nine palaces ----

TEST(AccNameLayoutTest, NinePalaceFigure)
{
    // The figure is the distance between the tens part and the last digit, folded so that more
    // than 4 becomes 9 minus it: 37 gives 4, and 18 gives 7, folded to 2. For 150 the distance is
    // 15, which is 6 modulo 9 and folds to 3.
    const struct {
        int total, fig;
    } cases[] = {{37, 4}, {18, 2}, {0, 0}, {9, 0}, {45, 1}, {90, 0}, {81, 2}, {99, 0},
                 // From 100 on the difference is taken modulo 9 before folding.
                 {100, 1}, {109, 1}, {150, 3}, {190, 1}, {999, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(fatename::Gon9LayoutOf(c.total), c.fig) << c.total;
    // Sweeps far past the tabled values to hold the result to the range 0 to 4. ASSERT stops at
    // the first failure instead of printing up to 2000.
    for (int t = 0; t < 2000; ++t) {
        const int f = fatename::Gon9LayoutOf(t);
        ASSERT_TRUE(f >= 0 && f <= 4) << t;
    }
    // Through the layout: 總格 37.
    TNameLayout L;
    int sur = 1;
    AccNameLayout(L, WordsOf({17, 20}), 2, sur, TNameAccArgs());
    EXPECT_EQ(L.Gon9Layout, 4);
}

TEST(AccNameLayoutTest, NinePalaceQi)
{
    // The rows fit 10 - num % 9 + adj, taken modulo 9: for 3 with offset 5 that is 12, giving 3,
    // and for 18 with offset 1 it is 11, giving 2. For 8 with offset -8 it is -6, which gives 0.
    const struct {
        int num, adj, ml;
    } cases[] = {{1, 0, 0}, {8, 0, 2}, {9, 0, 1}, {3, 5, 3}, {8, 17, 1}, {18, 1, 2},
                 // A founding year after the flow year: truncated remainders
                 // may go below 0, which gives 0.
                 {8, -8, 0}, {2, -3, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(fatename::AccML(c.num, c.adj), c.ml) << c.num << " " << c.adj;
    // The layout's own offset is used.
    TNameLayout L;
    // The offset is read from the layout and not from the arguments, so it must be set before the
    // call; it is one of the fields the reset keeps.
    L.Gon9DateAdj = 5;
    int sur = 1;
    AccNameLayout(L, WordsOf({2, 1}), 2, sur, TNameAccArgs());
    EXPECT_EQ(L.Layout[1].ML, fatename::AccML(3, 5));
}

TEST(AccNameLayoutTest, NinePalaceLuck)
{
    TNameAccArgs a;
    a.BirthYear = 1990;
    a.BirthMonth = 5;
    a.BirthDay = 17;
    const struct {
        int by, bm, bd, fy, fm, fd, num, ll;
    } cases[] = {
        {1990, 5, 17, 2020, 3, 1, 10, 2},   // b = 31
        {1990, 5, 17, 2020, 11, 16, 10, 2}, // the day before the step
        {1990, 5, 17, 2020, 11, 17, 10, 3}, // b = 32 from six months after the birthday
        {1990, 5, 17, 2020, 12, 1, 10, 3},
        {1990, 8, 17, 2020, 2, 17, 10, 2},  // late birth: b = 30 + 1 from February
        {1990, 8, 17, 2020, 1, 31, 4, 7},
        {1990, 5, 17, 1990, 5, 17, 0, 2},
        // Flow dates years before the birth (b = -5, -2); truncated remainders
        // would give -3 for the first.
        {2000, 5, 1, 1994, 1, 1, 9, 7},
        {2000, 5, 1, 1997, 1, 1, 3, 6},
    };
    for (const auto &c : cases) {
        a.BirthYear = c.by;
        a.BirthMonth = c.bm;
        a.BirthDay = c.bd;
        a.FlowYear = c.fy;
        a.FlowMonth = c.fm;
        a.FlowDay = c.fd;
        EXPECT_EQ(fatename::AccLL(c.num, a), c.ll) << c.fy << "-" << c.fm << "-" << c.fd << " " << c.num;
    }
    // March 31 has no counterpart six months later, as September ends on the 30th, so the
    // half-year step is exercised on a day that does not exist. The sweep checks only that the
    // result stays a digit from 0 to 9.
    a.BirthYear = 2000;
    a.BirthMonth = 3;
    a.BirthDay = 31;
    for (int fy = 1800; fy <= 2200; fy += 7)
        for (int num = 0; num < 100; num += 3) {
            a.FlowYear = fy;
            a.FlowMonth = 1 + fy % 12;
            // Days 1 to 28 exist in every month, so each generated flow date is valid.
            a.FlowDay = 1 + fy % 28;
            const int ll = fatename::AccLL(num, a);
            ASSERT_TRUE(ll >= 0 && ll <= 9) << fy << " " << num;
        }
}

TEST(AccNameLayoutTest, WarYearFollowsTheAge)
{
    TNameAccArgs a;
    a.Age = 16;
    TNameLayout L;
    int sur = 1;
    AccNameLayout(L, WordsOf({7, 3}), 2, sur, a);
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(L.Layout[g].War, AccWar(L.Layout[g].NumSrc, 16)) << g;
}

// ---- company ----

TEST(AccCompLayoutTest, MainAndSubNameGrids)
{
    // The first two of the five characters are the main name and the rest the sub name, giving
    // 3+4=7, 5+6+7=18 and 25 for the whole.
    TNameAccArgs a;
    a.YearFive = 2;
    a.GoodBad81.fill(1);
    TCompLayout L;
    // A stale value that the call must clear, since company grids do not set this field.
    L.Layout[0].TenStar = 5;
    AccCompLayout(L, WordsOf({3, 4, 5, 6, 7}), 2, 5, a);
    EXPECT_EQ(L.CompMasAll, 2);
    EXPECT_EQ(L.CompAll, 5);
    const std::array<int, 3> nums = {7, 18, 25};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        const TVadLayout &x = L.Layout[g];
        EXPECT_EQ(x.NumSrc, nums[g]);
        EXPECT_EQ(x.NumCyc, nums[g]);
        EXPECT_EQ(x.GoodBad, 1);
        EXPECT_EQ(x.Five, AccFive(nums[g], 0));
        // Only the first judgements are set.
        EXPECT_EQ(x.TenStar, 0);
        EXPECT_EQ(x.FG, 0);
        EXPECT_EQ(x.LL, 0);
    }
    // 7 metal against earth: produced, 0; 18 metal: 0; 25 earth: equal, 0.
    EXPECT_EQ(L.Layout[0].GoodBadTU, 0);

    // No sub name, and nothing at all.
    AccCompLayout(L, WordsOf({3, 4}), 2, 2, a);
    // The sub-name grid is 0, and its judgement is 0 even though the table is filled with 1.
    EXPECT_EQ(L.Layout[1].NumSrc, 0);
    EXPECT_EQ(L.Layout[1].GoodBad, 0);
    AccCompLayout(L, TVadWordAry(), 0, 0, a);
    EXPECT_EQ(L.Layout[2].NumSrc, 0);
}

// The character counts may exceed the 81 records. The count is reported unchanged, but only
// existing records add strokes: a main name of 50 leaves 81-50=31 for the sub name, and one of 100
// uses up all 81.
TEST(AccCompLayoutTest, CharactersPastTheRecordsCountZero)
{
    TVadWordAry w;
    for (TVadWord &x : w)
        x.Init(1);
    TCompLayout L;
    AccCompLayout(L, w, 50, 120, TNameAccArgs());
    EXPECT_EQ(L.CompAll, 120);
    EXPECT_EQ(L.Layout[0].NumSrc, 50);
    EXPECT_EQ(L.Layout[1].NumSrc, 31);
    EXPECT_EQ(L.Layout[2].NumSrc, 81);
    AccCompLayout(L, w, 100, 120, TNameAccArgs());
    EXPECT_EQ(L.Layout[0].NumSrc, 81);
    EXPECT_EQ(L.Layout[1].NumSrc, 0);
}

} // namespace
