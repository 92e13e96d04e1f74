#include "BgChartFixture.h"

#include "charts/MpShowBgBlocks.h"
#include "charts/MpShowBgTables.h"
#include "rules/FateFunc.h"

namespace {

using BgTables = bgtest::BgChart;

// Letters "A".."L" as the twelve texts of both year-god lists.
void LetterGods(TVadFateOp &Op)
{
    for (auto &list : Op.TaisaShowStr)
        for (int k = 0; k < 12; ++k)
            list[k] = QString(QChar(u'A' + k));
}

TEST_F(BgTables, YearGodRow)
{
    LetterGods(FOp());
    const int Y = F().MyData->FateDate->P4[0].DG();
    struct Case {
        int start, mode, order;
    } cases[] = {{0, 0, 1}, {0, 0, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 1, 0}};
    for (const Case &c : cases) {
        FOp().TaiSacMode = quint8(c.mode);
        Op().ShowFlowOrder = c.order;
        Paint([&] { MpShowBgTS(*D, C, Area, c.start, 1); });
        EXPECT_EQ(FillsOf(Honeydew), 1);
        EXPECT_EQ(At(13, 1, 12, 0), u"太歲"_qs);
        for (int i = 0; i < 12; ++i) {
            int god, col = i;
            if (c.start != 0) {
                const int b = (12 - i) % 12;
                god = c.mode == 0 ? TaiSac(Y, b) : TaiSac(b, Y);
            } else {
                god = c.mode == 0 ? (i + 1) % 12 : (13 - i) % 12;
                if (c.order == 0)
                    col = 11 - i;
            }
            EXPECT_EQ(At(13, 1, col, 0), QString(QChar(u'A' + god))) << c.start << c.mode << c.order << " " << i;
            EXPECT_EQ(ColorOf(13, 1, col, 0), Blue);
        }
    }
    // The year god of the year branch itself is the same in both directions.
    for (int mode : {0, 1}) {
        FOp().TaiSacMode = quint8(mode);
        EXPECT_EQ(BgYearGod(F(), Y), 1);
    }
    FOp().TaiSacMode = 0;
    Paint([&] { MpShowBgTS(*D, C, Area, 0, 0); });
    EXPECT_EQ(ColorOf(13, 1, 0, 0), DarkGreen);
    // A list number past the two lists draws no gods.
    Paint([&] { MpShowBgTS(*D, C, Area, 0, 5); });
    EXPECT_EQ(Texts(), u"太歲"_qs);
}

TEST_F(BgTables, SixtyYears)
{
    Op().ShowFlowOrder = 0; // the first year at the right
    struct Case {
        int ageStart, i, j;
        QString age;
    } cases[] = {
        {1, 0, 0, u"1"_qs},   {1, 11, 4, u"60"_qs}, {41, 3, 4, u"92"_qs}, {60, 0, 0, u"60"_qs},
        {95, 5, 0, u"00"_qs}, {95, 0, 1, u"07"_qs}, {61, 0, 4, u"09"_qs}, {0, 0, 0, u"0"_qs},
    };
    for (const Case &c : cases) {
        Paint([&] { MpShowBgYear60(*D, C, Area, c.ageStart); });
        const int col = 11 - c.i;
        EXPECT_EQ(At(13, 20, col, 3 * c.j), c.age) << c.ageStart << " " << c.i << " " << c.j;
        EXPECT_EQ(ColorOf(13, 20, col, 3 * c.j), col % 2 ? Tomato : Brown);
    }
    EXPECT_EQ(FillsOf(Lemon), 5);
    // Year pillars from the birth year 甲子, twelve to a band.
    const struct {
        int i, j;
        QString pillar;
    } years[] = {{0, 0, u"甲子"_qs}, {1, 0, u"乙丑"_qs}, {0, 1, u"丙子"_qs}, {11, 4, u"癸亥"_qs}};
    for (const auto &y : years) {
        const int col = 11 - y.i;
        EXPECT_EQ(At(13, 20, col, 3 * y.j + 1) + At(13, 20, col, 3 * y.j + 2), y.pillar) << y.i << " " << y.j;
    }
    // Rows 15 and 16 stay empty; labels in column 12.
    EXPECT_EQ(At(13, 20, 0, 15, 12, 2), QString());
    EXPECT_EQ(At(13, 20, 12, 0), u"歲"_qs);
    EXPECT_EQ(At(13, 20, 12, 1, 1, 2), u"流年"_qs);
    EXPECT_EQ(At(13, 20, 12, 17), u"宮"_qs);
    EXPECT_EQ(At(13, 20, 12, 18, 1, 2), u"運"_qs);

    // The palace row counts back, or forward with TaiSacMode; the stage row
    // keeps two characters of the day master's stage on the year's branch.
    for (int k = 0; k < 12; ++k)
        FOp().CSShowStr[k] = QString(QChar(u'a' + k)) + QChar(u'A' + k) + u'Z';
    const int life = F().MyData->FateDate->MainPP.DG();
    for (int mode : {0, 1}) {
        FOp().TaiSacMode = quint8(mode);
        Paint([&] { MpShowBgYear60(*D, C, Area, 1); });
        for (int i = 0; i < 12; ++i) {
            const int b = mode == 0 ? (life - i + 12) % 12 : (i + life) % 12;
            EXPECT_EQ(At(13, 20, 11 - i, 17), BranStr[b]) << mode << " " << i;
            EXPECT_EQ(ColorOf(13, 20, 11 - i, 17), DarkOrange);
            const int stage = AccLive12(-1, 6, (i + 1) % 12, FOp().BgLive12Mode); // 己, from 子
            EXPECT_EQ(At(13, 20, 11 - i, 18, 1, 2), FOp().CSShowStr[stage].left(2));
        }
    }
    // Year order switched: the first year at the left.
    Op().ShowFlowOrder = 1;
    Paint([&] { MpShowBgYear60(*D, C, Area, 1); });
    EXPECT_EQ(At(13, 20, 0, 1) + At(13, 20, 0, 2), u"甲子"_qs);
    EXPECT_EQ(At(13, 20, 0, 0), u"1"_qs);
}

// With a reference stem every stem equal to the day master becomes a grey block.
TEST_F(BgTables, SixtyYearsHighlightedStem)
{
    F().BgTG = 6; // 己, the day master
    Paint([&] { MpShowBgYear60(*D, C, Area, 1); });
    // 己 years among the sixty: 己巳 (i = 5) and 己卯 (i = 3 + 12) and so on: six blocks.
    EXPECT_EQ(FillsOf(Grey), 6);
    F().BgTG = -1;
    Paint([&] { MpShowBgYear60(*D, C, Area, 1); });
    EXPECT_EQ(FillsOf(Grey), 0);
}

TEST_F(BgTables, TwelvePalaces)
{
    const int life = F().MyData->FateDate->MainPP.DG();
    for (int k = 0; k < 12; ++k)
        for (int s : {0, 1})
            FOp().TaisaGonShowStr[s][k] = QString(QChar(s ? u'a' + k : u'A' + k));
    for (int k = 0; k < 12; ++k)
        FOp().CSShowStr[k] = QString(QChar(u'a' + k)) + QChar(u'A' + k) + u'Z';
    for (int mode : {0, 1}) {
        FOp().TaiSacMode = quint8(mode);
        Paint([&] { MpShowBgSS12(*D, C, Area); });
        for (int i = 0; i < 12; ++i) {
            const int b = (12 - i) % 12;
            EXPECT_EQ(At(13, 25, i, 0), BranStr[b]);
            EXPECT_EQ(ColorOf(13, 25, i, 0), Brown);
            EXPECT_EQ(At(13, 25, i, 1, 1, 2), QString(QChar(u'a' + (life - b + 12) % 12))); // male
            EXPECT_EQ(At(13, 25, i, 3, 1, 2), FOp().CSShowStr[AccLive12(-1, 6, b, FOp().BgLive12Mode)].left(2));
            const int god = BgYearGod(F(), b);
            EXPECT_EQ(At(13, 25, i, 23, 1, 2), BranStr[(life - god + 13) % 12]) << mode << " " << i;
            EXPECT_EQ(ColorOf(13, 25, i, 23, 1, 2), Red);
            EXPECT_EQ(At(13, 25, i, 5, 1, 18), QString());
        }
    }
    EXPECT_EQ(BranStr[0], u"亥"_qs);
    EXPECT_EQ(At(13, 25, 12, 13, 1, 4), u"地支神煞"_qs);
    EXPECT_EQ(At(13, 25, 12, 23, 1, 2), u"守命"_qs);
    F().MyData->Sex = 0;
    Paint([&] { MpShowBgSS12(*D, C, Area); });
    EXPECT_EQ(At(13, 25, 0, 1, 1, 2), QString(QChar(u'A' + life % 12)));
    F().MyData->Sex = 7; // no list of its own: nothing
    Paint([&] { MpShowBgSS12(*D, C, Area); });
    EXPECT_EQ(At(13, 25, 0, 1, 1, 2), QString());
}

// Spirit stars of the pillars: prepared texts, or the flags and switches.
TEST_F(BgTables, PillarSpiritStars)
{
    F().ShowBgGod = true;
    F().BgGodStr[12] = u"天乙．太極"_qs;
    F().BgGodStr[13] = u"月德"_qs;
    F().BgGodStr[14] = QString();
    F().BgGodStr[15] = u"祿神．"_qs;
    struct Case {
        int order;
        bool hourGood;
    } cases[] = {{0, false}, {1, false}, {0, true}};
    for (const Case &c : cases) {
        Op().ShowFGOrder = c.order;
        F().MyData->HourGood = c.hourGood;
        Paint([&] { MpShowBgFG4SSHi(*D, C, Area, 40); });
        const auto col = [&](int i) { return c.order == 1 ? i : 3 - i; };
        EXPECT_EQ(At(4, 1, col(0), 0), u"天乙●太極●"_qs);
        EXPECT_EQ(At(4, 1, col(1), 0), u"月德●"_qs);
        EXPECT_EQ(At(4, 1, col(2), 0), QString());
        EXPECT_EQ(At(4, 1, col(3), 0), c.hourGood ? QString() : u"祿神●"_qs);
        // Blue and purple alternate across the columns; the dots are red.
        std::vector<TAlphaColor> first;
        for (const TCanvasRecord &r : Recs)
            if (r.kind == TCanvasRecord::Text && (r.text == u"天"_qs || r.text == u"太"_qs || r.text == u"月"_qs ||
                                                  r.text == u"祿"_qs))
                first.push_back(r.color);
        const std::vector<TAlphaColor> want =
            c.hourGood ? std::vector<TAlphaColor>{Blue, Purple, Blue} : std::vector<TAlphaColor>{Blue, Purple, Blue, Purple};
        EXPECT_EQ(first, want);
        for (const TCanvasRecord &r : Recs)
            if (r.text == u"●"_qs) {
                EXPECT_EQ(r.color, Red);
            }
    }
    // From the flags: shown and set stars only, in star order.
    F().ShowBgGod = false;
    F().MyData->HourGood = false;
    Op().ShowFGOrder = 1;
    for (auto &row : F().God)
        row.fill(0);
    F().God[12][3] = 1;
    F().God[12][1] = 1;
    F().God[12][2] = 1;
    FOp().GodShow.fill(true);
    FOp().GodShow[2] = false;
    FOp().GodShowStr[1] = u"甲"_qs;
    FOp().GodShowStr[2] = u"乙"_qs;
    FOp().GodShowStr[3] = u"丙"_qs;
    Paint([&] { MpShowBgFG4SSHi(*D, C, Area, 40); });
    EXPECT_EQ(At(4, 1, 0, 0), u"甲●丙●"_qs);
    EXPECT_EQ(BgGodNames(F(), 16), QStringList());
    // Glyphs fit the cell: at most the given size, smaller when crowded.
    double largest = 0;
    for (const TCanvasRecord &r : Recs)
        largest = std::max(largest, r.fontSize);
    EXPECT_LE(largest, 40 * GlobelMpFontScale + 1e-3);
}

TEST_F(BgTables, PillarLifeStagesAndVoids)
{
    Op().ShowFGOrder = 0;
    for (bool hourGood : {false, true}) {
        F().MyData->HourGood = hourGood;
        Paint([&] { MpShowBgFG4CSHi(*D, C, Area, 30); });
        const QString year = At(4, 1, 3, 0);
        EXPECT_TRUE(year.startsWith(u"自坐"_qs)) << year.toStdString();
        EXPECT_TRUE(year.contains(u"年空戌亥"_qs)) << year.toStdString();
        EXPECT_TRUE(At(4, 1, 1, 0).contains(u"日空戌亥"_qs));
        EXPECT_EQ(At(4, 1, 0, 0).isEmpty(), hourGood);
    }
}

TEST_F(BgTables, RelationHints)
{
    const TPillar big = F().BgBigPP[F().NowFlowBig];
    const TPillar year = F().FlowYearPP;
    Paint([&] { MpShowBgFG6TSHi(*D, C, Area, 24, big, year); });
    ASSERT_FALSE(F().TGMemo.isEmpty());
    const QString want = u"天干提示："_qs + F().TGMemo + u" 地支提示："_qs + F().DGMemo1 + F().DGMemo2;
    EXPECT_EQ(Texts(), want);
    for (const TCanvasRecord &r : Recs)
        if (r.kind == TCanvasRecord::Text) {
            EXPECT_NE(r.color, Grey);
        }
    // The memos come from the pillars handed in, not from an earlier paint.
    F().AccFG6TS(false);
    const QString natal = F().TGMemo;
    Paint([&] { MpShowBgFG6TSHi(*D, C, Area, 24, big, year); });
    EXPECT_TRUE(F().TGMemo.startsWith(natal));
}

// Pillars without any relation: both hints read 無 in grey.
TEST_F(BgTables, RelationHintsWithoutRelations)
{
    TVadDate &B = *F().MyData->FateDate;
    for (int i = 0; i < 4; ++i)
        B.P4[i].SetFG(1); // 甲子 four times
    const TPillar same(1);
    Paint([&] { MpShowBgFG6TSHi(*D, C, Area, 24, same, same); });
    EXPECT_TRUE(F().TGMemo.isEmpty());
    EXPECT_TRUE(F().DGMemo1.isEmpty() && F().DGMemo2.isEmpty());
    EXPECT_EQ(Texts(), u"天干提示：無 地支提示：無"_qs);
    int grey = 0;
    for (const TCanvasRecord &r : Recs)
        grey += r.kind == TCanvasRecord::Text && r.text == u"無"_qs && r.color == Grey;
    EXPECT_EQ(grey, 2);
}

TEST_F(BgTables, BranchSpiritStarTable)
{
    F().ShowBgGod = true;
    for (int b = 0; b < 12; ++b)
        F().BgGodStr[b] = QString(QChar(u'A' + b));
    Paint([&] { MpShowBgSSTS(*D, C, Area, 0); });
    EXPECT_EQ(At(13, 16, 12, 6, 1, 4), u"地支神煞"_qs);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(At(13, 16, i, 0, 1, 16), QString(QChar(u'A' + (12 - i) % 12)));
        EXPECT_EQ(ColorOf(13, 16, i, 0, 1, 16), Brown);
    }
    // Top-aligned: a single glyph sits at the top of its column.
    EXPECT_EQ(At(13, 16, 0, 0, 1, 4), u"A"_qs);
    EXPECT_EQ(At(13, 16, 0, 4, 1, 12), QString());
    F().ShowBgGod = false;
    for (auto &row : F().God)
        row.fill(0);
    F().God[1][0] = 1;
    F().God[1][5] = 1;
    FOp().GodShow.fill(true);
    FOp().GodShowStr[0] = u"甲"_qs;
    FOp().GodShowStr[5] = u"乙"_qs;
    Paint([&] { MpShowBgSSTS(*D, C, Area, 0); });
    EXPECT_EQ(At(13, 16, 11, 0, 1, 16), u"甲．乙．"_qs); // 子 is column 11
    Paint([&] { MpShowBgSSTS(*D, C, Area, 1); });
    EXPECT_EQ(At(13, 16, 12, 7, 1, 2), u"解說"_qs);
    EXPECT_EQ(At(13, 16, 11, 0, 1, 16), TaisaDoc0Str[BgYearGod(F(), 1)]);
}

} // namespace

namespace {

using BgTablesImage = bgtest::BgChart;

// Painted on a picture: the lemon age bands and the grey border.
TEST_F(BgTablesImage, SixtyYearsOnAPicture)
{
    QImage img(1300, 2000, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        Canvas pic(img);
        MpShowBgYear60(*D, pic, QRectF(0, 0, 1300, 2000), 1);
    }
    const TTextGrid g = TTextGrid::Create(QRectF(0, 0, 1300, 2000), 13, 20);
    for (int j = 0; j < 5; ++j) {
        const QPointF p = g.ToPoint(12, 3 * j) + QPointF(6, 6);
        EXPECT_EQ(img.pixel(p.toPoint()), 0xFFFFFACD) << j;
    }
    // Rows 15 and 16 hold nothing: white inside the cells.
    EXPECT_EQ(img.pixel(g.ToPoint(5.5f, 16).toPoint()), 0xFFFFFFFF);
    // The border's grey (half covered) on the left edge.
    EXPECT_LT(qGray(img.pixel(0, 1000)), 200);
}

} // namespace
