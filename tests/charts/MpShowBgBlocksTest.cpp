/*
 * Checks the chart block painters by what they leave on a recording canvas. A test changes the
 * chart data in F() or the options in FOp() and Op(), runs a painter inside Paint, then reads the
 * result back by grid cell: At gives the text, ColorOf its colour, FillsOf the number of filled
 * areas in a colour. Each Paint starts a fresh record, so the checks belong directly after the
 * paint they refer to. Changes to the data stay in force until the end of the test, so later steps
 * build on earlier ones and set again whatever they depend on.
 */
#include "BgChartFixture.h"

#include "charts/MpShowBgBlocks.h"
#include "rules/FateFunc.h"

namespace {

using BgBlocks = bgtest::BgChart;

// The expected texts are fixed by hand except for the two palace pillars and their names, which
// are read from the same date object the chart uses.
TEST_F(BgBlocks, HandCheckedChartMiscPillars)
{
    Paint([&] { MpShowBgMiscGrid(*D, C, Area); });
    const TVadDate &B = *F().MyData->FateDate;
    // One entry is one column of the 7 by 4 grid, numbered from the left: the label fills rows 0
    // and 1, the value rows 2 and 3, and the colour is that of the value.
    struct Cell {
        int col;
        QString label, value;
        TAlphaColor color;
    };
    const Cell cells[] = {
        {6, u"命宮"_qs, BgPillarName(B.MainPP.FG()), Blue},
        {5, u"身宮"_qs, BgPillarName(B.BodyPP.FG()), Green},
        {4, u"命格"_qs, u"正官"_qs, Purple},
        {3, u"胎元"_qs, u"丁巳"_qs, DarkOrange},
        {2, u"胎息"_qs, u"甲申"_qs, DarkOrange},
        {1, u"年空"_qs, u"戌亥"_qs, Purple},
        {0, u"日空"_qs, u"戌亥"_qs, Green},
    };
    for (const Cell &c : cells) {
        EXPECT_EQ(At(7, 4, c.col, 0, 1, 2), c.label) << c.col;
        EXPECT_EQ(At(7, 4, c.col, 2, 1, 2), c.value) << c.col;
        EXPECT_EQ(ColorOf(7, 4, c.col, 2, 1, 2), c.color) << c.col;
    }
    // BgPillarName returns an empty string for a bad number, and an empty cell would then match it
    // above. The length check proves that real two-character names were compared.
    EXPECT_EQ(BgPillarName(B.MainPP.FG()).size(), 2);
}

// The pattern column: the user's text labelled 訂格 even without an hour;
// the computed pattern only with the hour.
TEST_F(BgBlocks, PatternColumn)
{
    struct Case {
        QString user;
        // True stands for a missing hour, whatever the name suggests: with no user text it blanks
        // the value under 命格, and it empties the palace cells too.
        bool hourGood;
        QString label, value;
    } cases[] = {
        {{}, false, u"命格"_qs, u"正官"_qs},
        {{}, true, u"命格"_qs, {}},
        {u"從財"_qs, false, u"訂格"_qs, u"從財"_qs},
        {u"從財"_qs, true, u"訂格"_qs, u"從財"_qs},
    };
    // Both fields are set for each case because the chart data carries over from one case to the
    // next.
    for (const Case &c : cases) {
        F().MyData->MyBgLayout = c.user;
        F().MyData->HourGood = c.hourGood;
        Paint([&] { MpShowBgMiscGrid(*D, C, Area); });
        EXPECT_EQ(At(7, 4, 4, 0, 1, 2), c.label) << c.user.toStdString() << c.hourGood;
        EXPECT_EQ(At(7, 4, 4, 2, 1, 2), c.value) << c.user.toStdString() << c.hourGood;
        // Life and body palaces need the hour.
        EXPECT_EQ(At(7, 4, 6, 2, 1, 2).isEmpty(), c.hourGood);
    }
    // A pattern number past the list draws nothing.
    F().MyData->MyBgLayout.clear();
    // The hour must be present here and the user text empty. Otherwise the cell would be blank, or
    // hold that text, for a reason other than the number 999.
    F().MyData->HourGood = false;
    F().BgLayout = 999;
    Paint([&] { MpShowBgMiscGrid(*D, C, Area); });
    EXPECT_EQ(At(7, 4, 4, 2, 1, 2), QString());
}

// The luck-start sentences of the hand-checked chart, and no values for
// hand-entered pillars or a missing hour.
TEST_F(BgBlocks, LuckStartSentences)
{
    const QString jhDays = QString::number(F().JHDays, 'f', 2);
    // Confirms two decimals after the point before the text serves as an expected value; a number
    // that is not finite would have no such part and stop the test here.
    ASSERT_EQ(jhDays.section(u'.', 1).size(), 2);
    // The three painters share one signature, so a function pointer lets one loop run them all. x
    // and w are the first column and the width in a grid of 14 columns and one row.
    struct Value {
        void (*painter)(TDidIriz &, Canvas &, const QRectF &);
        float x, w;
        QString text;
        TAlphaColor color;
    } values[] = {
        {MpShowBgBigJoin0, 3, 1, u"9"_qs, Blue},    {MpShowBgBigJoin0, 5, 1, u"8"_qs, Blue},
        {MpShowBgBigJoin0, 9, 1, u"27"_qs, Blue},   {MpShowBgBigJoin1, 2, 1, u"癸"_qs, Green},
        {MpShowBgBigJoin1, 4, 1, u"戊"_qs, Green},  {MpShowBgBigJoin1, 6, 2, u"霜降"_qs, Purple},
        {MpShowBgBigJoin1, 9, 1, u"10"_qs, Blue},   {MpShowBgJJHn, 2, 2, u"立春"_qs, Purple},
        {MpShowBgJJHn, 6, 3, jhDays, Blue},
    };
    struct Labels {
        void (*painter)(TDidIriz &, Canvas &, const QRectF &);
        QString text;
    } labels[] = {{MpShowBgBigJoin0, u"出生後年個月又天上大運"_qs},
                  {MpShowBgBigJoin1, u"每逢或年後天交大運"_qs},
                  {MpShowBgJJHn, u"節後天出生"_qs}};
    struct Record {
        bool useFG, hourGood;
    } records[] = {{false, false}, {true, false}, {false, true}};
    for (const Record &r : records) {
        F().MyData->UseFG = r.useFG;
        F().MyData->HourGood = r.hourGood;
        // Either flag alone is enough to blank the values, while the black label sentence stays
        // the same in all three records.
        const bool shown = !r.useFG && !r.hourGood;
        for (const Value &v : values) {
            Paint([&] { v.painter(*D, C, Area); });
            EXPECT_EQ(At(14, 1, v.x, 0, v.w, 1), shown ? v.text : QString()) << v.text.toStdString();
            if (shown) {
                EXPECT_EQ(ColorOf(14, 1, v.x, 0, v.w, 1), v.color) << v.text.toStdString();
            }
        }
        for (const Labels &l : labels) {
            Paint([&] { l.painter(*D, C, Area); });
            QString s;
            // Values are painted in blue, green or purple, so keeping only black text leaves the
            // bare sentence even when the values are shown.
            for (const TCanvasRecord &rec : Recs)
                if (rec.kind == TCanvasRecord::Text && rec.color == Black)
                    s += rec.text;
            EXPECT_EQ(s, l.text);
        }
    }
}

// A birth in the second half of a solar month names the sectional term before it.
TEST_F(BgBlocks, SectionalTermBeforeBirth)
{
    // An even count names a sectional term and an odd one falls back to the even count before it.
    // 47594 is 24 × 1983 + 2, giving 立春; 47595 steps back to it, and 47596 is already 驚蟄. Likewise
    // 23 goes back to 22, 大雪.
    struct Case {
        int jhn;
        QString term;
    } cases[] = {{47594, u"立春"_qs}, {47595, u"立春"_qs}, {47596, u"驚蟄"_qs}, {1, u"小寒"_qs}, {23, u"大雪"_qs}};
    for (const Case &c : cases) {
        // Only the term count changes, with no recalculation before the paint, so the painter has
        // to take the term from this field at drawing time.
        F().MyData->FateDate->JHn = c.jhn;
        Paint([&] { MpShowBgJJHn(*D, C, Area); });
        EXPECT_EQ(At(14, 1, 2, 0, 2, 1), c.term) << c.jhn;
    }
}

TEST_F(BgBlocks, StrengthUsefulGodsAndSeason)
{
    Paint([&] { MpShowDayWon(*D, C, Area); });
    EXPECT_EQ(At(4, 3, 0, 0, 4, 1), u"日主旺度"_qs);
    EXPECT_EQ(At(4, 3, 0, 1, 4, 1), u"+635"_qs);
    EXPECT_EQ(ColorOf(4, 3, 0, 1, 4, 1), FOp().BgDayWonColor[0]);
    EXPECT_EQ(At(4, 3, 0, 2, 4, 1), u"-465"_qs);
    EXPECT_EQ(ColorOf(4, 3, 0, 2, 4, 1), FOp().BgDayWonColor[1]);

    // SUS = 水 金 土 木 火 under 用 喜 閒 仇 忌; the season's element 木 first.
    for (int sync : {0, 1}) {
        // With 1 a character takes the colour of its element, with 0 the colour of its position.
        // The first useful god is 水, so it uses either FiveColor[SUS[0]] or BgSUSColor[0].
        FOp().SyncSUSFiveColor = quint8(sync);
        FOp().SyncWonFiveColor = quint8(sync);
        Paint([&] { MpShowBgSUS(*D, C, Area, 0xFFEEEEEE); });
        EXPECT_EQ(FillsOf(0xFFEEEEEE), 1);
        const QString sus[5] = {u"水"_qs, u"金"_qs, u"土"_qs, u"木"_qs, u"火"_qs};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(At(5, 2, i, 0), SUSStr[i]);
            EXPECT_EQ(At(5, 2, i, 1), sus[i]);
            EXPECT_EQ(ColorOf(5, 2, i, 1), sync ? FOp().FiveColor[F().SUS[i]] : FOp().BgSUSColor[i]) << i;
        }
        Paint([&] { MpShowBgWon(*D, C, Area); });
        const QString won[5] = {u"木"_qs, u"火"_qs, u"土"_qs, u"金"_qs, u"水"_qs};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(At(5, 2, i, 0), WonStr[i]);
            EXPECT_EQ(At(5, 2, i, 1), won[i]);
            // The position can serve as the element number here only because the row starts with
            // 木, element 0. For another season the two would differ.
            EXPECT_EQ(ColorOf(5, 2, i, 1), sync ? FOp().FiveColor[i] : FOp().BgWonColor[i]) << i;
        }
    }
}

// Ages of the luck periods by column, and the lemon cell of the current one.
TEST_F(BgBlocks, LuckWindow)
{
    // The short window starts one period before the current one, held between 1 and 16: 3 gives 2
    // to 5, 0 still gives 1 to 4, and 25 gives 16 to 19. The full view lists periods 1 to 10.
    struct Case {
        int now;
        // 1 runs from left to right and 0 mirrors the same window, so period 3 gives 5, 4, 3, 2.
        int order;
        bool full;
        std::vector<int> periods; // from the left
    } cases[] = {
        {3, 1, false, {2, 3, 4, 5}},
        {3, 0, false, {5, 4, 3, 2}},
        {0, 1, false, {1, 2, 3, 4}},
        {1, 1, false, {1, 2, 3, 4}},
        {2, 1, false, {1, 2, 3, 4}},
        {17, 1, false, {16, 17, 18, 19}},
        {19, 1, false, {16, 17, 18, 19}},
        {25, 0, false, {19, 18, 17, 16}},
        {3, 1, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case &c : cases) {
        F().NowFlowBig = c.now;
        Op().ShowFlowOrder = c.order;
        Paint([&] { MpShowBgBigs(*D, C, Area, false, c.full); });
        const int cols = int(c.periods.size());
        // Each column is cut again into three rows with the age in the top one. Text pieces
        // centred there are joined, so an age drawn digit by digit still compares as a whole.
        for (int k = 0; k < cols; ++k) {
            const TTextGrid cell = TTextGrid::Create(TTextGrid::Create(Area, cols, 1).ToRect(k, 0, 1, 1), 1, 3);
            QString age;
            for (const TCanvasRecord &r : Recs)
                if (r.kind == TCanvasRecord::Text && cell.ToRect(0, 0, 1, 1).contains(r.rect.center()))
                    age += r.text;
            // Ages from 100 on keep two digits.
            const int a = F().BgBigPP[c.periods[k]].Age();
            // An age of 105 is expected as 05, with the zero kept; below 100 the number stands
            // unpadded.
            EXPECT_EQ(age, a >= 100 ? QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0')) : QString::number(a))
                << c.now << " col " << k;
        }
        const auto it = std::find(c.periods.begin(), c.periods.end(), c.now);
        // The current period is marked only if it lies in the window: 0 and 25 fall outside and
        // give no lemon cell, while 19 is the last column and gives one.
        EXPECT_EQ(FillsOf(Lemon), it == c.periods.end() ? 0 : 1) << c.now;
    }
}

// The luck pillars of the hand-checked chart under their ages.
TEST_F(BgBlocks, LuckPillarsOfTheCheckedChart)
{
    // With period 3 current the window opens at period 2, so 戊辰 is the pillar of period 2, not of
    // the first.
    F().NowFlowBig = 3;
    Op().ShowFlowOrder = 1;
    Paint([&] { MpShowBgBigs(*D, C, Area, false, false); });
    const QString pillars[4] = {u"戊辰"_qs, u"己巳"_qs, u"庚午"_qs, u"辛未"_qs};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(At(4, 3, k, 1) + At(4, 3, k, 2), pillars[k]) << k;
}

// The Zi Wei decades: twelve in full, four never past the twelfth.
TEST_F(BgBlocks, ZiWeiDecades)
{
    for (int r = 0; r < 12; ++r)
        F().FlowBig_Num[r] = 2 + 8 * r;
    Op().ShowFlowOrder = 1;
    // The last entry would push the window past the end, so the four columns are held at entries 8
    // to 11, with ages 66, 74, 82 and 90.
    F().NowFlowBig = 11;
    Paint([&] { MpShowBgBigs(*D, C, Area, true, true); });
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(At(12, 3, k, 0), QString::number(2 + 8 * k)) << k;
    Paint([&] { MpShowBgBigs(*D, C, Area, true, false); });
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(At(4, 3, k, 0), QString::number(2 + 8 * (8 + k))) << k;
}

// Groups, trigram names and mansion directions of every trigram, the centre
// included, whose row holds only three directions.
TEST_F(BgBlocks, HouseTrigrams)
{
    const char16_t *groups[9] = {u"西四", u"西四", u"西四", u"東四", u"東四", u"東四", u"東四", u"西四", u"西四"};
    for (int h = 0; h <= 8; ++h) {
        F().HouseDivin = h;
        EXPECT_EQ(BgHouseGroupText(h), QString::fromUtf16(groups[h])) << h;
        Paint([&] { MpShowBgHouseDivin(*D, C, Area); });
        EXPECT_EQ(At(9, 4, 8, 0, 1, 2), QString::fromUtf16(groups[h])) << h;
        EXPECT_EQ(At(9, 4, 8, 3), Divin8Str[h]) << h;
        // The mansions run from right to left: number 0 is in column 7 and number 7 in column 0,
        // beside the house's own column 8. A direction of -1 must leave the lower cell empty.
        for (int p = 0; p < 8; ++p) {
            EXPECT_EQ(At(9, 4, 7 - p, 0, 1, 2), BJBigStr[p]);
            const int dir = BgPoint2God(h, p);
            EXPECT_EQ(At(9, 4, 7 - p, 2, 1, 2), dir < 0 ? QString() : Pos8Str[dir]) << h << " " << p;
        }
    }
    // 坤 row: 生氣 東北; centre row: 天醫 西南, 伏位 正東, 五鬼 東南.
    EXPECT_EQ(BgPoint2God(0, 0), 8);
    // Indexed by mansion in the order 生氣 天醫 延年 伏位 禍害 六煞 五鬼 絕命; -1 means the centre has no
    // direction for it. Entry 1, 天醫, is 2 for 西南.
    const int centre[8] = {-1, 2, -1, 3, -1, -1, 4, -1};
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(BgPoint2God(8, p), centre[p]);
    // A trigram or mansion number just outside its range gives -1, the same answer as a mansion
    // without a direction, so callers need a single test.
    EXPECT_EQ(BgPoint2God(9, 0), -1);
    EXPECT_EQ(BgPoint2God(-1, 0), -1);
    EXPECT_EQ(BgPoint2God(0, 8), -1);
    // Hand-entered pillars: names of the mansions only.
    F().MyData->UseFG = true;
    Paint([&] { MpShowBgHouseDivin(*D, C, Area); });
    // Compares the whole text of the paint, so a stray group, trigram or direction anywhere would
    // show up.
    EXPECT_EQ(Texts(), u"生氣天醫延年伏位禍害六煞五鬼絕命"_qs);
    EXPECT_EQ(At(9, 4, 8, 0, 1, 4), QString());
    EXPECT_EQ(At(9, 4, 0, 2, 8, 2), QString());
}

TEST_F(BgBlocks, RulingStemColumn)
{
    struct Case {
        bool useFG;
        // -1 means no stem chosen by the user. Stems count from 甲 as 0, so 4 is 戊. A chosen stem
        // appears even with hand-entered pillars, where a computed one is left out.
        int userTG;
        QString label;
        bool stem;
    } cases[] = {
        {false, -1, u"人元用事"_qs, true},
        {false, 4, u"人元自訂"_qs, true},
        {true, -1, u"人元用事"_qs, false},
        {true, 4, u"人元自訂"_qs, true},
    };
    for (const Case &c : cases) {
        F().MyData->UseFG = c.useFG;
        F().MyData->MyBgPersonTG = c.userTG;
        Paint([&] { MpShowBgMisc(*D, C, Area); });
        EXPECT_EQ(At(9, 4, 1, 0, 1, 4), c.label);
        const QString stem = At(9, 4, 0, 0, 1, 4);
        if (c.stem) {
            // Only the beginning is compared, as the cell may hold more text after the stem.
            EXPECT_TRUE(stem.startsWith(u"戊"_qs)) << stem.toStdString();
            EXPECT_EQ(ColorOf(9, 4, 0, 0, 1, 4), Blue);
        } else {
            EXPECT_EQ(stem, QString());
        }
        // The trigram column only without hand-entered pillars; the inner grid always.
        EXPECT_EQ(At(9, 4, 8, 3).isEmpty(), c.useFG);
        EXPECT_FALSE(At(9, 4, 2, 0, 6, 2).isEmpty());
    }
}

TEST_F(BgBlocks, FivePillarView)
{
    Paint([&] { MpShowBg5Misc(*D, C, Area); });
    const QString labels[6] = {u"年空"_qs, u"日空"_qs, u"身主"_qs, u"命主"_qs, u"年歲"_qs, u"流年"_qs};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(At(7, 4, c, 0, 1, 2), labels[c]);
    EXPECT_EQ(At(7, 4, 4, 2, 1, 2), u"37"_qs);
    EXPECT_EQ(ColorOf(7, 4, 4, 2, 1, 2), Red);
    EXPECT_EQ(At(7, 4, 5, 2, 1, 2), BgPillarName(F().FlowYearPP.FG()));
    const QString board = At(7, 4, 6, 0, 1, 4);
    EXPECT_EQ(board.size(), 5);
    // The block holds five characters, and the last two must be the second and third of the
    // board's name.
    EXPECT_EQ(board.right(2), FiveBoardStr[F().FiveBoard].mid(1, 2));
    F().MyData->UseFG = true;
    Paint([&] { MpShowBg5Misc(*D, C, Area); });
    // Unlike most values that hand-entered pillars take away, the age turns into two dashes
    // instead of a blank.
    EXPECT_EQ(At(7, 4, 4, 2, 1, 2), u"--"_qs);

    // Ten characters: the percentages add up to 100.
    Paint([&] { MpShowBg5Five(*D, C, Area); });
    int sum = 0;
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(At(5, 3, 4 - r, 0), FiveStr[r]);
        EXPECT_EQ(ColorOf(5, 3, 4 - r, 1), FOp().FiveColor[r]);
        EXPECT_EQ(At(5, 3, 4 - r, 2), u"%"_qs);
        // toInt yields 0 for text that is not a number, so a blank or misplaced percentage makes
        // the total fall short of 100.
        sum += At(5, 3, 4 - r, 1).toInt();
    }
    EXPECT_EQ(sum, 100);
}

// Engine values outside their arrays draw empty text, never outside.
TEST_F(BgBlocks, OutOfRangeValuesDrawNothing)
{
    F().SUS = {-1, 5, 99, -7, 0};
    // Won is the exception among these values: it wraps round modulo 5 and still draws an element,
    // as the last check shows.
    F().Won = -3;
    F().BigJH = 40;
    F().TaiUan = -1;
    F().YearSpaceDie = -1;
    F().PersonTG = -1;
    F().HouseDivin = 12;
    F().BodyMas = -1;
    F().MainMas = 500;
    F().FiveBoard = 40;
    F().Main[0] = 30;
    F().NowFlowBig = -5;
    // The point of this paint is to run all the painters through with bad values; none of its text
    // is examined.
    Paint([&] {
        MpShowBgSUS(*D, C, Area, 0);
        MpShowBgWon(*D, C, Area);
        MpShowBgBigJoin1(*D, C, Area);
        MpShowBgMisc(*D, C, Area);
        MpShowBgHouseDivin(*D, C, Area);
        MpShowBg5Misc(*D, C, Area);
        MpShowBg5Five(*D, C, Area);
        MpShowBgBigs(*D, C, Area, false, false);
        MpShowBgBigs(*D, C, Area, true, false);
    });
    EXPECT_EQ(BgPillarName(-1), QString());
    EXPECT_EQ(BgSpaceDiePair(-1), QString());
    EXPECT_EQ(BgHouseGroupText(-1), QString());
    // Painted again alone because the blocks above were all drawn over the same area, and a cell
    // would mix their texts.
    Paint([&] { MpShowBgWon(*D, C, Area); });
    EXPECT_EQ(At(5, 2, 0, 1), u"土"_qs); // (-3) mod 5 = 2
}

} // namespace
