#include "DivinChartFixture.h"

#include "charts/MpShowDivin.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"

using namespace divintest;

namespace {

class MpShowDivinTest : public DivinChart {
protected:
    void Main(int Asm = 0, int Chg = 0, int Fst = 0)
    {
        Paint([&] { MpShowDivinMain(*D, C, Area, Divin(), Asm, Chg, Fst); });
    }
    // Texts of the six-line table's cell (x, 2t + 2 + dy) of line t.
    QString Line(float x, int t, float dy = 0, float h = 1) const { return At(13, 14, x, 2 * t + 2 + dy, 1, h); }
    QStringList Column(float x, float dy = 0, float h = 1) const
    {
        QStringList l;
        for (int t = 0; t < 6; ++t)
            l << Line(x, t, dy, h);
        return l;
    }
};

} // namespace

// 乾為天 on a 甲子 day, checked by hand: Na Jia, relatives against metal, world
// on the top line, beasts from 玄武 down to 青龍, and 戌 in the void.
TEST_F(MpShowDivinTest, SixLineTableOfQian)
{
    DOp().ShowIntimateMode = 1;
    DOp().ShowAnimailMode = 1;
    DOp().ShowTG = 1;
    Main();
    EXPECT_EQ(Column(5), (QStringList{"戌", "申", "午", "辰", "寅", "子"}));
    EXPECT_EQ(Column(6), (QStringList{"壬", "壬", "壬", "甲", "甲", "甲"}));
    EXPECT_EQ(Column(1, 0, 2), (QStringList{"父", "兄", "官", "父", "財", "孫"}));
    EXPECT_EQ(Column(2, 0, 2), (QStringList{"世", "", "", "應", "", ""}));
    EXPECT_EQ(Column(0, 0, 2), (QStringList{"玄", "白", "螣", "勾", "朱", "青"}));
    // Elements under the branches; the void block sits beside 戌 only.
    EXPECT_EQ(Column(5, 1), (QStringList{"土", "金", "火", "土", "木", "水"}));
    EXPECT_EQ(Column(6, 1), (QStringList{"空", "", "", "", "", ""}));
    EXPECT_EQ(FillsOf(Grey), 1);
    // No moving line and no hidden spirit: both side bands stay empty.
    for (int x = 7; x <= 12; ++x)
        EXPECT_EQ(At(13, 14, x, 2, 1, 12), QString()) << x;
    // Column heads.
    EXPECT_EQ(At(13, 14, 0, 0, 1, 2), MpDivinMiscStr[19]);
    EXPECT_EQ(At(13, 14, 10.5f, 0, 1, 2), MpDivinMiscStr[22]);
    EXPECT_EQ(At(13, 14, 3.5f, 0, 1, 2), MpDivinMiscStr[0]);
}

// The long names are written down the cells; the body mark replaces stems
// where the branch is the hexagram body (巳 for 乾, so none here).
TEST_F(MpShowDivinTest, LongNamesAndBodyMark)
{
    DOp().ShowIntimateMode = 0;
    DOp().ShowAnimailMode = 0;
    DOp().ShowTG = 2;
    Main();
    EXPECT_EQ(Line(1, 0, 0, 2), IntimateStr[0]);
    EXPECT_EQ(Line(0, 5, 0, 2), AnimailStr[5]);
    EXPECT_EQ(Column(6), (QStringList{"", "", "", "", "", ""}));
    Divin().Body = 7; // 午
    Main();
    EXPECT_EQ(Column(6), (QStringList{"", "", MpDivinMiscStr[26], "", "", ""}));
    EXPECT_EQ(ColorOf(13, 14, 6, 6), 0xFF9370DBu);
}

// Assistant cells by type: element, strength, life stage, clash and punishment, nothing.
TEST_F(MpShowDivinTest, AssistantCellTypes)
{
    struct Case { int type; QStringList want; };
    const TVadDivin &V = Divin();
    QStringList won, stage;
    for (int t = 0; t < 6; ++t) {
        const int f = DGFive(V.DivinPP[1][t].DG());
        won << WonStr[V.FiveWon[f]];
        stage << CS1Str[AccLive12(f, -1, 1, 1)];
    }
    const Case cases[] = {
        {0, {"土", "金", "火", "土", "木", "水"}},
        {1, won},
        {2, stage},
        // 乾 is a six-clash hexagram: every line meets its clash.
        {3, {"沖", "沖", "沖", "沖", "沖", "沖"}},
        {4, {"", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        Main(c.type);
        EXPECT_EQ(Column(5, 1), c.want) << c.type;
    }
    // Spring month: wood is strong, earth dead.
    EXPECT_EQ(won[4], WonStr[0]);
    EXPECT_EQ(won[0], WonStr[2]);
}

// Two lines that clash both show 沖; a punishment shows 刑, and a later line's
// clash is drawn over an earlier line's punishment.
TEST_F(MpShowDivinTest, ClashAndPunishmentMarks)
{
    const std::array<int, 6> dgs{1, 2, 3, 4, 5, 7}; // 子 丑 寅 卯 辰 午
    for (int t = 0; t < 6; ++t)
        Divin().DivinPP[1][t] = TPillar(1, dgs[t]);
    Main(3);
    EXPECT_EQ(Column(5, 1), (QStringList{"刑沖", "", "", "刑", "", "沖"}));
    for (const auto &r : In(13, 14, 5, 13))
        EXPECT_EQ(r.color, Red);
}

// Changed and hidden-spirit bands: moving lines at full strength, still lines
// (shown on request) at 30 % opacity.
TEST_F(MpShowDivinTest, ChangedLinesAndStillOpacity)
{
    Main(0, 1, 0);
    const auto still = In(13, 14, 7, 2, 3, 12);
    ASSERT_GE(still.size(), 18u);
    for (const auto &r : still)
        EXPECT_FLOAT_EQ(r.opacity, 0.3f) << r.text.toStdString();
    EXPECT_EQ(ColorOf(13, 14, 9, 2, 1, 2), LightCoral);

    // An old yang at the bottom: 乾 changes to 姤, only the bottom line moves.
    Cast({3, 1, 1, 1, 1, 1});
    Main(0, 0, 0);
    EXPECT_EQ(At(13, 14, 7, 2, 3, 10), QString());
    EXPECT_EQ(Line(7, 5), QStringLiteral("丑"));
    EXPECT_EQ(ColorOf(13, 14, 9, 12, 1, 2), DarkRed);
    for (const auto &r : In(13, 14, 7, 12, 3, 2))
        EXPECT_FLOAT_EQ(r.opacity, 1.f);
    Main(0, 1, 0);
    EXPECT_EQ(Column(7), (QStringList{"戌", "申", "午", "酉", "亥", "丑"}));
    EXPECT_FLOAT_EQ(In(13, 14, 7, 2).at(0).opacity, 0.3f);
    EXPECT_FLOAT_EQ(In(13, 14, 7, 12).at(0).opacity, 1.f);
}

TEST_F(MpShowDivinTest, HiddenSpirits)
{
    // 姤 lacks the wife-wealth relative: it lies hidden under one line.
    Cast({0, 1, 1, 1, 1, 1});
    const TVadDivin &V = Divin();
    int hidden = -1;
    for (int t = 0; t < 6; ++t)
        if (V.FstPos[t] > 0)
            hidden = t;
    ASSERT_GE(hidden, 0);
    Main(0, 0, 0);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(Line(10, t).isEmpty(), t != hidden) << t;
    EXPECT_EQ(ColorOf(13, 14, 12, 2 * hidden + 2, 1, 2), Green);
    Main(0, 0, 1);
    for (int t = 0; t < 6; ++t) {
        EXPECT_FALSE(Line(10, t).isEmpty()) << t;
        const auto rel = In(13, 14, 12, 2 * t + 2, 1, 2);
        ASSERT_FALSE(rel.empty());
        EXPECT_EQ(rel[0].color, t == hidden ? Green : MediumSeaGreen) << t;
        EXPECT_FLOAT_EQ(rel[0].opacity, t == hidden ? 1.f : 0.3f) << t;
    }
}

// Drawn glyphs: the two halves of young yin, the whole bar of young yang, the
// cross of old yin and the circle of old yang; pictures otherwise.
TEST_F(MpShowDivinTest, LineGlyphs)
{
    const QRectF r(0, 0, 80, 80); // t = 10, h = 5
    struct Case { int value; int lines; int ellipses; QRectF first; };
    const Case cases[] = {
        {0, 2, 0, QRectF(QPointF(5, 40), QPointF(30, 40))},
        {1, 1, 0, QRectF(QPointF(5, 40), QPointF(75, 40))},
        {2, 2, 0, QRectF(QPointF(5, 5), QPointF(75, 75))},
        {3, 0, 1, QRectF(5, 5, 70, 70)},
        {7, 0, 0, QRectF()},
    };
    for (const Case &c : cases) {
        Paint([&] { ShowDivinBit(C, r, c.value); });
        EXPECT_EQ(KindCount(TCanvasRecord::Line), c.lines) << c.value;
        EXPECT_EQ(KindCount(TCanvasRecord::DrawEllipse), c.ellipses) << c.value;
        if (!Recs.empty()) {
            EXPECT_EQ(Recs[0].rect, c.first) << c.value;
            EXPECT_EQ(Recs[0].color, Blue) << c.value;
        }
    }
    EXPECT_EQ(C.Stroke.Cap, scFlat); // the canvas stroke is given back

    Cast({2, 3, 0, 1, 1, 1});
    DOp().ShowBitMode = 1;
    Main();
    EXPECT_EQ(KindCount(TCanvasRecord::DrawEllipse), 1);
    EXPECT_EQ(KindCount(TCanvasRecord::Bitmap), 0);
    DOp().ShowBitMode = 0;
    Main();
    EXPECT_EQ(KindCount(TCanvasRecord::Bitmap), 6);
    EXPECT_EQ(KindCount(TCanvasRecord::DrawEllipse), 0);
}

// The chart mark replaces the main-hexagram head when one is set.
TEST_F(MpShowDivinTest, MarkInTheHead)
{
    soft->VadMark = QImage(40, 20, QImage::Format_ARGB32);
    soft->VadMark.fill(Qt::red);
    DOp().ShowBitMode = 1;
    Main();
    EXPECT_EQ(At(13, 14, 3.5f, 0, 1, 2), QString());
    EXPECT_EQ(KindCount(TCanvasRecord::Bitmap), 1);
}

TEST_F(MpShowDivinTest, NamesBlock)
{
    Divin().MyDivin->ItemText = QStringLiteral("問今年的工作是否順利能否升遷加薪呢");
    Paint([&] { MpShowDivins(*D, C, Area, Divin()); });
    // Hand-entered pillars: the translated note in grey instead of the date.
    EXPECT_EQ(At(3, 13, 0, 0, 3, 1), QStringLiteral("自訂四柱"));
    EXPECT_EQ(ColorOf(3, 13, 0, 0, 3, 1), Grey);
    EXPECT_EQ(At(3, 13, 1, 3, 1, 4), QStringLiteral("乾為天　"));
    EXPECT_EQ(ColorOf(3, 13, 1, 3, 1, 4), Blue);
    // 乾 is six-clash: its mark is a block; the palace element sits on sienna.
    EXPECT_EQ(At(3, 13, 1, 2), QStringLiteral("沖"));
    EXPECT_EQ(FillsOf(RoyalBlue), 3); // main, changed and mutual are all 乾
    EXPECT_EQ(At(3, 13, 0, 8), QStringLiteral("金"));
    EXPECT_EQ(FillsOf(Sienna), 1);
    // The question is clipped to the grid: nothing is drawn below its last row.
    for (const TCanvasRecord &r : Recs)
        if (r.kind == TCanvasRecord::Text)
            EXPECT_LT(r.rect.center().y(), Area.bottom()) << r.text.toStdString();
    EXPECT_TRUE(At(3, 13, 2, 3, 1, 10).startsWith(QStringLiteral("問今年")));

    Divin().MyDivin->UseFG = false;
    Divin().AccDivin();
    Paint([&] { MpShowDivins(*D, C, Area, Divin()); });
    EXPECT_EQ(At(3, 13, 0, 0, 3, 1), Op().ShowDateYMD1(Divin().MyDivin->DivinDate->DateTime(), false, false));
    EXPECT_EQ(ColorOf(3, 13, 0, 0, 3, 1), Red);
}

TEST_F(MpShowDivinTest, PillarsInTheirOrder)
{
    struct Case { int order; QString col0, col2; };
    const Case cases[] = {{0, "甲子", "甲辰"}, {1, "甲辰", "甲子"}};
    for (const Case &c : cases) {
        Op().ShowDivinFGOrder = c.order;
        Paint([&] { MpShowDivinFG4s(*D, C, Area, *Divin().MyDivin->DivinDate); });
        EXPECT_EQ(At(3, 3, 0, 1, 1, 2), c.col0) << c.order;
        EXPECT_EQ(At(3, 3, 2, 1, 1, 2), c.col2) << c.order;
        EXPECT_EQ(At(3, 3, 1, 1, 1, 2), QStringLiteral("丙寅")) << c.order;
    }
}

// Month 寅 against the metal palace, the useful god on the parents.
TEST_F(MpShowDivinTest, ElementTable)
{
    Divin().MyDivin->UseGod = 0;
    Paint([&] { MpShowDivinFive(*D, C, Area, Divin()); });
    EXPECT_EQ(At(7, 6, 0, 0, 2, 1), QStringLiteral("寅月"));
    QStringList five, rel, use;
    for (int e = 1; e <= 5; ++e) {
        five << At(7, 6, 0, e);
        rel << At(7, 6, 2, e);
        use << At(7, 6, 3, e);
    }
    EXPECT_EQ(five, (QStringList{"木", "火", "土", "金", "水"}));
    EXPECT_EQ(rel, (QStringList{"財", "官", "父", "兄", "孫"}));
    EXPECT_EQ(use, (QStringList{"", "", "用", "", ""}));
    // The world line (戌, earth) as useful god marks the same row.
    Divin().MyDivin->UseGod = 5;
    Paint([&] { MpShowDivinFive(*D, C, Area, Divin()); });
    EXPECT_EQ(At(7, 6, 3, 3), QStringLiteral("用"));
    // A moving line adds its changed stage to the row of its relative.
    Cast({3, 1, 1, 1, 1, 1});
    Paint([&] { MpShowDivinFive(*D, C, Area, Divin()); });
    EXPECT_EQ(At(7, 6, 5, 5, 2, 1), CS1Str[AccLive12(4, -1, 2, 1)]); // 子 water at 丑
}

// Day marks of a 甲子 day in a 寅 month; the void pair wraps from 戌 to 亥.
TEST_F(MpShowDivinTest, DayMarks)
{
    Paint([&] { MpShowDivinGod(*D, C, Area, Divin()); });
    EXPECT_EQ(At(6, 7, 0, 2), QStringLiteral("午"));
    EXPECT_EQ(At(6, 7, 1, 2), QStringLiteral("申"));
    EXPECT_EQ(At(6, 7, 0, 5), QStringLiteral("戌"));
    EXPECT_EQ(At(6, 7, 0, 6), QStringLiteral("亥"));
    EXPECT_EQ(At(6, 7, 4, 5, 1, 2), BranStr[Divin().God[10]]);
    EXPECT_EQ(At(6, 7, 5, 2), BranStr[Divin().Body]);
    EXPECT_EQ(At(6, 7, 0, 0, 1, 2), MpDivinMiscStr[3]);
    EXPECT_EQ(ColorOf(6, 7, 0, 2), FOp().FiveColor[1]); // 午 fire
}

TEST_F(MpShowDivinTest, SeasonTable)
{
    Paint([&] { MpShowDivinSeason(*D, C, Area, Divin()); });
    EXPECT_EQ(At(6, 6, 0, 0), QStringLiteral("春"));
    EXPECT_EQ(At(6, 6, 3, 0), QStringLiteral("冬"));
    struct Row { int e; QString spring, summer, autumn, winter, earth; };
    const Row rows[] = {{0, "木", "火", "金", "水", "土"}, {2, "土", "金", "木", "火", "水"}};
    for (const Row &r : rows) {
        EXPECT_EQ(At(6, 6, 0, r.e + 1), r.spring);
        EXPECT_EQ(At(6, 6, 1, r.e + 1), r.summer);
        EXPECT_EQ(At(6, 6, 2, r.e + 1), r.autumn);
        EXPECT_EQ(At(6, 6, 3, r.e + 1), r.winter);
        EXPECT_EQ(At(6, 6, 4, r.e + 1, 2, 1), r.earth);
    }
}

TEST_F(MpShowDivinTest, FivePlumTrigrams)
{
    // Six-line engine: frame and lines only.
    Paint([&] { MpShowPlum(*D, C, Area, Divin()); });
    EXPECT_EQ(KindCount(TCanvasRecord::Text), 0);
    EXPECT_GT(KindCount(TCanvasRecord::Line), 0);

    CastPlum(6, 3, 6, 6); // 水火既濟: its two mutual trigrams differ
    TVadPlum &V = Plum();
    ASSERT_NE(V.Plum[2], V.Plum[3]);
    Plum().VadPlumOp->GoodBadSymbol[0] = QStringLiteral("吉凶");
    Plum().VadPlumOp->PlumGoodBadMode = 0;
    V.PlumGoodbad = {0, 0, 1, 2, 0};
    for (int swap : {0, 1}) {
        Plum().VadPlumOp->ShowFKSwap = swap;
        Paint([&] { MpShowPlum(*D, C, Area, V); });
        EXPECT_EQ(At(5, 5, 4, 0), MpPlumMiscStr[0]);
        EXPECT_EQ(At(5, 5, 4, 1), Divin8Str[V.Plum[0]]);
        EXPECT_EQ(At(5, 5, 2, 1), Divin8Str[V.Plum[swap ? 3 : 2]]) << swap;
        EXPECT_EQ(At(5, 5, 1, 1), Divin8Str[V.Plum[swap ? 2 : 3]]) << swap;
        // The body gets no symbol; an index past the symbols draws none.
        EXPECT_EQ(At(5, 5, 4, 4), QString());
        EXPECT_EQ(At(5, 5, 3, 4), QStringLiteral("吉"));
        EXPECT_EQ(ColorOf(5, 5, 3, 4), Blue);
        EXPECT_EQ(At(5, 5, swap ? 1 : 2, 4), QStringLiteral("凶"));
        EXPECT_EQ(ColorOf(5, 5, swap ? 1 : 2, 4), Red);
        EXPECT_EQ(At(5, 5, swap ? 2 : 1, 4), QString());
    }
    Plum().VadPlumOp->GoodBadSymbol[0].clear();
    Paint([&] { MpShowPlum(*D, C, Area, V); });
    EXPECT_EQ(At(5, 5, 0, 4, 5, 1), QString());
}

TEST_F(MpShowDivinTest, HexagramCards)
{
    // bars: filled rectangles of the two trigram glyphs (a broken bar is two).
    struct Case { int divin; QString upper, lower, upFive, lowFive, name; int bars; };
    const Case cases[] = {
        {0, "乾", "乾", "金", "金", "乾為天", 6},
        {1, "乾", "巽", "金", "木", "天風姤", 7},
        {-1, "", "", "", "", "", 0},
        {64, "", "", "", "", "", 0},
    };
    for (const Case &c : cases) {
        Paint([&] { MpShowDivin64(C, Area, c.divin, QStringLiteral("本卦"), Purple); });
        EXPECT_EQ(At(4, 6, 0, 0, 4, 1), QStringLiteral("本卦")) << c.divin;
        EXPECT_EQ(At(4, 6, 0, 1), c.upper) << c.divin;
        EXPECT_EQ(At(4, 6, 0, 3), c.lower) << c.divin;
        EXPECT_EQ(At(4, 6, 0, 2), c.upFive) << c.divin;
        EXPECT_EQ(At(4, 6, 0, 4), c.lowFive) << c.divin;
        EXPECT_EQ(At(4, 6, 0, 5, 4, 1), c.name) << c.divin;
        EXPECT_EQ(FillsOf(Purple), c.bars) << c.divin;
    }
}

TEST_F(MpShowDivinTest, Sayings)
{
    CastPlum(1, 5, 1, 1);
    Paint([&] { MpShowDivin64Doc(C, Area, Plum()); });
    struct Row { int y; int label; int kind; TAlphaColor color; };
    const Row rows[] = {{0, 0, 1, Blue}, {1, 1, 4, Brown}, {2, 2, 2, Purple}};
    for (const Row &r : rows) {
        const int n = Plum().Div64[r.kind];
        EXPECT_EQ(At(1, 3, 0, r.y),
                  MpDivinMiscStr[r.label] + QStringLiteral(": ") + Divin64Doc1Str[n] + u'.' + Divin64Doc2Str[n]);
        EXPECT_EQ(ColorOf(1, 3, 0, r.y), r.color);
    }
}

// Engine values outside their ranges (a damaged record) draw nothing for
// that item instead of reading past a table.
TEST_F(MpShowDivinTest, OutOfRangeEngineValues)
{
    CastPlum(6, 3, 6, 6);
    for (TCustomVadDivin *V : {static_cast<TCustomVadDivin *>(&Divin()), static_cast<TCustomVadDivin *>(&Plum())}) {
        V->Animail.fill(99);
        for (auto &row : V->Intimate)
            row.fill(-7);
        V->Div64.fill(200);
        V->FirstDivin.fill(-1);
        V->God.fill(-3);
        V->FiveWon.fill(40);
        V->Plum.fill(12);
        V->PlumFive.fill(-2);
        V->PlumGoodbad.fill(-1);
        V->ChgState.fill(30);
        V->Bit[0].fill(9);
        V->Sei.fill(-4);
        V->Ing.fill(77);
        V->Body = 99;
        V->GonFive = 17;
        for (auto &row : V->DivinPP)
            row.fill(TPillar(-1, -1));
        Paint([&] {
            MpShowDivinMain(*D, C, Area, *V, 3, 1, 1);
            MpShowDivins(*D, C, Area, *V);
            MpShowDivinFive(*D, C, Area, *V);
            MpShowDivinGod(*D, C, Area, *V);
            MpShowDivinSeason(*D, C, Area, *V);
            MpShowPlum(*D, C, Area, *V);
            MpShowDivin64Doc(C, Area, *V);
        });
        EXPECT_EQ(KindCount(TCanvasRecord::Bitmap), 0);
        EXPECT_EQ(KindCount(TCanvasRecord::DrawEllipse), 0);
    }
}
