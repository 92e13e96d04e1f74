// Qi Men painters on a recording canvas: board placement, styles, stems,
// voids, patterns, the ring of twelve and a sweep over every option.
#include "BgChartFixture.h"

#include "charts/MpShowCMDJ.h"
#include "rules/FateConsts.h"
#include "engines/cmdj/FateCMDJ.h"

#include <random>

namespace {

class CMDJPaint : public bgtest::BgChart {
protected:
    void SetUp() override
    {
        BgChart::SetUp();
        Moment(2024, 3, 15, 10);
    }
    TVadCMDJ &E() { return *soft->VadCMDJ; }
    TVadCMDJOp &QOp() { return *soft->VadCMDJ->VadCMDJOp; }
    void Moment(int y, int m, int d, int h)
    {
        E().MyCMDJ->CMDJDate->SetInputDateTime(chartstest::At(y, m, d, h));
        E().AccCMDJ();
    }
    // One palace painted into a 600 x 700 cell, so grid cell (x, y) of its
    // 6 x 7 grid is the square at (100 x, 100 y).
    void Palace(int g)
    {
        Area = QRectF(0, 0, 600, 700);
        Paint([&] { MpShowCMDJGon9(*D, C, Area, g); });
    }
    // Text records of colour Color.
    std::vector<TCanvasRecord> TextsIn(TAlphaColor Color) const
    {
        std::vector<TCanvasRecord> v;
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::Text && r.color == Color)
                v.push_back(r);
        return v;
    }
    // Joined texts whose centre lies in R.
    QString TextIn(const QRectF &R) const
    {
        QString s;
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::Text && R.contains(r.rect.center()))
                s += r.text;
        return s;
    }
    // A first void branch whose pair holds neither branch of trigram Trig.
    static int NoVoid(int Trig)
    {
        for (int b = 0; b < 12; ++b)
            if (VacantDivin[b] != Trig && VacantDivin[(b + 1) % 12] != Trig)
                return b;
        return -1;
    }
    static constexpr TAlphaColor DarkSeaGreen = 0xFF8FBC8F;
};

TEST_F(CMDJPaint, DoorColorSetPicksElementOrGoodColour)
{
    FOp().FiveColor = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005};
    struct Case {
        int type, good, five;
        TAlphaColor want;
    } cases[] = {
        {1, 0, 3, 0xFF000004}, {1, 1, 0, 0xFF000001}, {0, 1, 3, Red}, {0, 0, 3, Blue},
        {2, 1, 3, Red},        {2, 0, 0, Blue},       {-1, 2, 1, Blue},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DoorColorSet(*D, c.type, c.good, c.five, Blue, Red), c.want) << c.type << c.good << c.five;
}

// Palace 9 (index 0) is top middle with south at the top; PosMode 1 turns
// the board, while the ring keeps 子 (box 1) at the bottom.
TEST_F(CMDJPaint, PosModeFlipsTheBoardButNotTheRing)
{
    struct Case {
        int pm, g;
        QPoint cell;
    } cases[] = {{0, 0, {1, 0}}, {0, 1, {1, 2}}, {0, 4, {0, 0}}, {0, 6, {2, 2}}, {0, 5, {1, 1}},
                 {1, 0, {1, 2}}, {1, 1, {1, 0}}, {1, 4, {2, 2}}, {1, 6, {0, 0}}, {1, 5, {1, 1}}};
    for (const Case &c : cases)
        EXPECT_EQ(CMDJGonCell(c.pm, c.g), c.cell) << c.pm << " " << c.g;
    EXPECT_EQ(CMDJPosCell(0, 0), QPoint(1, 2));
    EXPECT_EQ(CMDJPosCell(1, 0), QPoint(1, 0));

    QOp().ShowSixzGod = 1;
    E().VadMpCMDJType = TVadMpCMDJType::Hour;
    E().SwitchDivin = 0;
    Area = QRectF(0, 0, 1400, 1400);
    const float s = 100;
    const QString ring1 = BranStr[E().GonT[1]] + SixzGodsStr[E().GonG[1]] + CeDayStr[E().GonCe[1]];
    const QRectF board = Area.adjusted(s, s, -s, -s);
    for (int pm : {0, 1}) {
        QOp().PosMode = pm;
        Paint([&] { MpShowCMDJMp(*D, C, Area, s); });
        const QRectF box1 = CMDJRingBox(Area, s, 1);
        EXPECT_GT(box1.top(), board.bottom() - 1);
        EXPECT_EQ(TextIn(box1), ring1) << pm;
        // The north trigram 坎 stands in the bottom middle cell, or the top one when turned.
        const TTextGrid g3 = TTextGrid::Create(board, 3, 3);
        const QString north = Divin8Str[DoorDivin[0]];
        EXPECT_TRUE(TextIn(g3.ToRect(1, pm == 0 ? 2 : 0, 1, 1)).contains(north)) << pm;
        EXPECT_FALSE(TextIn(g3.ToRect(1, pm == 0 ? 0 : 2, 1, 1)).contains(north)) << pm;
    }
    // The grey frame along the outer rectangle.
    bool frame = false;
    for (const auto &r : Recs)
        frame |= r.kind == TCanvasRecord::DrawRect && r.rect == Area && r.color == Grey;
    EXPECT_TRUE(frame);
}

// The ring only goes around the hour chart.
TEST_F(CMDJPaint, RingOnlyOnTheHourChart)
{
    QOp().ShowSixzGod = 1;
    for (auto t : {TVadMpCMDJType::Year, TVadMpCMDJType::Month, TVadMpCMDJType::Day, TVadMpCMDJType::Hour}) {
        E().VadMpCMDJType = t;
        EXPECT_EQ(CMDJShowRing(*D), t == TVadMpCMDJType::Hour);
    }
    QOp().ShowSixzGod = 0;
    EXPECT_FALSE(CMDJShowRing(*D));
    E().CMDJMpMode = true;
    EXPECT_TRUE(CMDJShowRing(*D));
}

// Style 3 puts the stems at (4, 2) and (4, 4), the day chart of the day
// houses at (2, 0) and (2, 4).
TEST_F(CMDJPaint, StyleThreeStemsAndDayChart)
{
    QOp().StyleMode = 3;
    const int g = 4;
    Palace(g);
    auto centreOf = [&](TAlphaColor col, const QString &s) {
        for (const auto &r : TextsIn(col))
            if (r.text == s)
                return r.rect.center();
        return QPointF(-1, -1);
    };
    EXPECT_EQ(centreOf(Purple, StemStr[E().TP[3][g]]), QPointF(500, 300));
    EXPECT_EQ(centreOf(Brown, StemStr[E().DP[3][g]]), QPointF(500, 500));

    QOp().DayInnMode = 4;
    E().AccCMDJ();
    E().VadMpCMDJType = TVadMpCMDJType::Day;
    ASSERT_TRUE(E().IsDay());
    Palace(g);
    EXPECT_EQ(centreOf(Purple, StemStr[E().TP[2][g]]), QPointF(300, 100));
    EXPECT_EQ(centreOf(Brown, StemStr[E().DP[2][g]]), QPointF(300, 500));
}

// FuTuMode 1: an outer palace whose heaven stem is the leader shows 甲; the centre never.
TEST_F(CMDJPaint, FuTuModeShowsJiaOutsideTheCentre)
{
    E().FuTu[3] = 5;
    E().TP[3][4] = 5;
    E().TP[3][5] = 5;
    E().CMDJStar9[3][4] = 0;
    E().CMDJStar9[3][5] = 0;
    for (int mode : {0, 1}) {
        QOp().FuTuMode = mode;
        Palace(4);
        ASSERT_FALSE(TextsIn(Purple).empty());
        EXPECT_EQ(TextsIn(Purple)[0].text, StemStr[mode == 1 ? 1 : 5]) << mode;
        Palace(5);
        ASSERT_FALSE(TextsIn(Purple).empty());
        EXPECT_EQ(TextsIn(Purple)[0].text, StemStr[5]) << mode;
    }
}

// Voids: the other period's block first, the own period's grey block last.
TEST_F(CMDJPaint, OwnPeriodVoidBlockOverTheOther)
{
    const int g = 1; // 坎, position 0
    const int trig = DoorDivin[0];
    int v = -1;
    for (int b = 0; b < 12 && v < 0; ++b)
        if (VacantDivin[b] == trig)
            v = b;
    ASSERT_GE(v, 0);
    E().SwitchDivin = 1;
    struct Case {
        TVadMpCMDJType t;
        bool dayVoid, hourVoid;
        std::vector<TAlphaColor> blocks;
        QString last;
    } cases[] = {
        {TVadMpCMDJType::Hour, true, true, {DarkSeaGreen, Grey}, MpCMDJMiscStr[16]},
        {TVadMpCMDJType::Hour, true, false, {DarkSeaGreen}, MpCMDJMiscStr[15]},
        {TVadMpCMDJType::Hour, false, true, {Grey}, MpCMDJMiscStr[16]},
        {TVadMpCMDJType::Day, false, true, {DarkSeaGreen}, MpCMDJMiscStr[16]},
        {TVadMpCMDJType::Day, true, false, {Grey}, MpCMDJMiscStr[15]},
        {TVadMpCMDJType::Hour, false, false, {}, Divin8Str[trig]},
    };
    for (const Case &c : cases) {
        E().VadMpCMDJType = c.t;
        const int none = NoVoid(trig);
        ASSERT_GE(none, 0);
        E().Vacant[2] = c.dayVoid ? v : none;
        E().Vacant[3] = c.hourVoid ? v : none;
        Palace(g);
        const QRectF label = TTextGrid::Create(Area, 6, 7).ToRect(0.1f, 4.1f, 1.8f, 1.8f);
        std::vector<TAlphaColor> blocks;
        QString lastText;
        for (const auto &r : Recs) {
            if (r.kind == TCanvasRecord::FillRect && label.contains(r.rect.center()) &&
                (r.color == Grey || r.color == DarkSeaGreen))
                blocks.push_back(r.color);
        }
        // The label's characters as last drawn (the block repaints it).
        QString joined;
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::Text && label.contains(r.rect.center()))
                joined += r.text;
        EXPECT_EQ(blocks, c.blocks) << int(c.t) << c.dayVoid << c.hourVoid;
        EXPECT_TRUE(joined.endsWith(c.last)) << joined.toStdString();
    }
}

// ShowLayout 1: counts, then names, then nothing, then counts again.
TEST_F(CMDJPaint, PatternLineCycles)
{
    const int g = 6;
    QOp().ShowLayout = 1;
    E().GS[3][g] = 2;
    E().BS[3][g] = 1;
    // A good pattern (index 0), a bad one (40), the "=" one (67, not drawn)
    // and an index without a symbol (100).
    E().Layout[3][g] = QString(QChar(48 + 0)) + QChar(48 + 40) + QChar(48 + 67) + QChar(48 + 100);
    const QRectF bottom = TTextGrid::Create(QRectF(0, 0, 600, 700), 6, 7).ToRect(0, 5.5f, 6, 1.5f);
    const QString good = CMDJLayoutsStr[0], bad = CMDJLayoutsStr[40];
    const QString counts = QStringLiteral("oox");
    const QString names = good + bad;
    const QString want[] = {counts, names, QString(), counts};
    for (int sw = 0; sw < 4; ++sw) {
        E().SwitchLayout = quint8(sw % 3);
        Palace(g);
        EXPECT_EQ(TextIn(bottom), want[sw]) << sw;
    }
    // Names: good from the left in red, bad from the right in its colour.
    E().SwitchLayout = 1;
    Palace(g);
    std::vector<TCanvasRecord> reds, others;
    for (const auto &r : Recs)
        if (r.kind == TCanvasRecord::Text && bottom.contains(r.rect.center()))
            (r.color == Red ? reds : others).push_back(r);
    ASSERT_FALSE(reds.empty());
    ASSERT_FALSE(others.empty());
    EXPECT_LT(reds.front().rect.center().x(), 100);
    EXPECT_GT(others.front().rect.center().x(), 500);
    EXPECT_EQ(CMDJLayoutShow(*D), 2);
    QOp().ShowLayout = 0;
    E().SwitchLayout = 0;
    EXPECT_EQ(CMDJLayoutShow(*D), 3);
}

// The centre shows its door with door methods 1 and 3, else the chart's name box.
TEST_F(CMDJPaint, CentreDoorOrChartName)
{
    for (auto t : {TVadMpCMDJType::Year, TVadMpCMDJType::Hour}) {
        E().VadMpCMDJType = t;
        QOp().DoorMode = 0;
        Palace(5);
        EXPECT_EQ(FillsOf(CMDJTypeBackColor[int(t)]), 1);
        const QRectF box = TTextGrid::Create(Area, 6, 7).ToRect(2, 2, 2, 2);
        EXPECT_EQ(TextIn(box), ProgCMDJMpStr[int(t)]);
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::Text && box.contains(r.rect.center()))
                EXPECT_EQ(r.color, CMDJTypeColor[int(t)]);
    }
    QOp().DoorMode = 1;
    E().AccCMDJ();
    Palace(5);
    EXPECT_EQ(FillsOf(CMDJTypeBackColor[3]), 0);
}

// With the centre lodged in palace 2, the centre shows the south-west trigram,
// and Gon5TDMode puts the centre's earth stem beside palace 2's own.
TEST_F(CMDJPaint, CentreLodgedInPalaceTwo)
{
    QOp().Gon5Mode = 0;
    QOp().Gon5TDMode = 1;
    E().AccCMDJ();
    ASSERT_EQ(E().GonToPosOf(3, 5), 5);
    E().SwitchDivin = 0;
    E().Vacant.fill(NoVoid(DoorDivin[5]));
    Palace(5);
    const QRectF label = TTextGrid::Create(Area, 6, 7).ToRect(0.1f, 4.1f, 1.8f, 1.8f);
    EXPECT_EQ(TextIn(label), Divin8Str[DoorDivin[5]]);
    Palace(2);
    const auto greys = TextsIn(Grey);
    bool side = false;
    for (const auto &r : greys)
        side |= r.text == StemStr[E().DP[3][5]] && std::abs(r.rect.center().x() - 345) < 1 &&
                std::abs(r.rect.center().y() - 495) < 1;
    EXPECT_TRUE(side);
}

// Ring mode 2 marks some values with a background.
TEST_F(CMDJPaint, RingModesAndMarks)
{
    QOp().ShowSixzGod = 2;
    E().SwitchSixzGod = 0;
    EXPECT_EQ(CMDJRingMode(*D), 2);
    E().GonT.fill(4);
    E().GonD4h.fill(2);
    E().GonDsm.fill(0);
    Area = QRectF(0, 0, 1400, 1400);
    Paint([&] { MpShowCMDJSixz12(*D, C, Area, 100); });
    EXPECT_GT(FillsOf(0xFFFFE4B5), 0);
    E().GonT.fill(0);
    Paint([&] { MpShowCMDJSixz12(*D, C, Area, 100); });
    EXPECT_EQ(FillsOf(0xFFFFE4B5), 0);
    E().SwitchSixzGod = 5;
    EXPECT_EQ(CMDJRingMode(*D), 1);
    QOp().ShowSixzGod = 6;
    E().SwitchSixzGod = 1;
    EXPECT_EQ(CMDJRingMode(*D), 1);
    E().SwitchSixzGod = 0;
    EXPECT_EQ(CMDJRingMode(*D), 6);
    Paint([&] { MpShowCMDJSixz12(*D, C, Area, 100); });
    EXPECT_TRUE(Texts().contains(CMDJCSTStr[3]));
}

// The information column's two views.
TEST_F(CMDJPaint, InformationColumnViews)
{
    Area = QRectF(0, 0, 200, 1500);
    E().SwitchMisc = 0;
    Paint([&] { MpShowCMDJMisc(*D, C, Area); });
    const QString a = Texts();
    EXPECT_TRUE(a.contains(MpCMDJMiscStr[5]));
    EXPECT_TRUE(a.contains(JHStr[E().MyCMDJ->CMDJDate->JHn % 24]));
    E().SwitchMisc = 1;
    Paint([&] { MpShowCMDJMisc(*D, C, Area); });
    const QString b = Texts();
    EXPECT_TRUE(b.contains(MpCMDJMiscStr[17]));
    EXPECT_FALSE(b.contains(MpCMDJMiscStr[15]));
}

// The life chart's bottom line: the age range, and the lucky count outside the centre.
TEST_F(CMDJPaint, LifeChartBottomLine)
{
    E().CMDJMpMode = true;
    E().DaSe.fill(0);
    E().DaSe[3] = 25;
    E().DaSe[5] = 6;
    E().Lucky[3] = 4;
    const QRectF bottom = TTextGrid::Create(QRectF(0, 0, 600, 700), 6, 7).ToRect(0, 5.5f, 6, 1.5f);
    struct Case {
        int g;
        QString want;
    } cases[] = {{3, QStringLiteral("15~254★")}, {5, QStringLiteral("1~6")}};
    for (const Case &c : cases) {
        Palace(c.g);
        EXPECT_EQ(TextIn(bottom), c.want) << c.g;
    }
}

// ShowFPGeFu: the leader's palaces before and after carry their marks under the god.
TEST_F(CMDJPaint, LeaderBeforeAndAfterMarks)
{
    QOp().ShowFPGeFu = 1;
    QOp().God8Mode = 2;
    E().AccCMDJ();
    E().FGeFu[3] = 4;
    E().PGeFu[3] = 6;
    E().God8[3][4] = 3;
    E().God8[3][6] = 0;
    const QRectF mark = TTextGrid::Create(QRectF(0, 0, 600, 700), 6, 7).ToRect(4, 3.2f, 2, 1);
    struct Case {
        int g;
        QString want;
        int yellow;
    } cases[] = {{4, MpCMDJMiscStr[20], 1}, {6, MpCMDJMiscStr[21], 2}, {0, QString(), 0}};
    for (const Case &c : cases) {
        if (c.g == 0)
            E().God8[3][0] = 3;
        Palace(c.g);
        EXPECT_EQ(TextIn(mark), c.want) << c.g;
        EXPECT_EQ(FillsOf(0xFFFFFF00), c.yellow) << c.g;
    }
}

// Every option mode and view switch, over several years and all four charts:
// painting stays inside the tables and never throws.
TEST_F(CMDJPaint, SweepOverEveryOptionMode)
{
    struct Opt {
        int TVadCMDJOp::*f;
        int max;
    };
    const Opt opts[] = {
        {&TVadCMDJOp::YearInnMode, 2},  {&TVadCMDJOp::MonthInnMode, 3}, {&TVadCMDJOp::InnMode, 5},
        {&TVadCMDJOp::Gon5Mode, 2},     {&TVadCMDJOp::DayInnMode, 5},   {&TVadCMDJOp::DoorMode, 6},
        {&TVadCMDJOp::CMDJStar9Mode, 4}, {&TVadCMDJOp::God8Mode, 6},    {&TVadCMDJOp::TPMode, 3},
        {&TVadCMDJOp::YiMaMode, 2},     {&TVadCMDJOp::FuTuMode, 1},     {&TVadCMDJOp::PosMode, 1},
        {&TVadCMDJOp::ShowFTG, 1},      {&TVadCMDJOp::ShowATG, 3},      {&TVadCMDJOp::ShowFPGeFu, 1},
        {&TVadCMDJOp::ShowGod8, 2},     {&TVadCMDJOp::Gon5TDMode, 2},   {&TVadCMDJOp::StyleMode, 3},
        {&TVadCMDJOp::ShowSixzGod, 6},  {&TVadCMDJOp::ShowLayout, 2},   {&TVadCMDJOp::DoorColor, 1},
        {&TVadCMDJOp::CMDJStar9Color, 1}, {&TVadCMDJOp::God8Color, 1},
    };
    Area = QRectF(0, 0, 900, 900);
    const QRectF misc(0, 0, 150, 900);
    auto paintAll = [&] {
        for (int t = 0; t < 4; ++t) {
            E().VadMpCMDJType = TVadMpCMDJType(t);
            Recs.clear();
            MpShowCMDJMp(*D, C, Area, 60);
            MpShowCMDJMisc(*D, C, misc);
            ASSERT_FALSE(Recs.empty());
        }
    };
    const int years[] = {1900, 1987, 2024, 2050};
    for (int y : years) {
        Moment(y, 6, 21, 13);
        for (const Opt &o : opts) {
            const int keep = QOp().*o.f;
            for (int v = 0; v <= o.max; ++v) {
                QOp().*o.f = v;
                E().AccCMDJ();
                paintAll();
            }
            QOp().*o.f = keep;
        }
    }
    // Random mixes of options and view switches.
    std::mt19937 rng(7);
    for (int n = 0; n < 40; ++n) {
        for (const Opt &o : opts)
            QOp().*o.f = int(rng() % unsigned(o.max + 1));
        Moment(1950 + int(rng() % 120), 1 + int(rng() % 12), 1 + int(rng() % 28), int(rng() % 24));
        E().SwitchDivin = quint8(rng() % 4);
        E().SwitchLayout = quint8(rng() % 3);
        E().SwitchSixzGod = quint8(rng() % 6);
        E().SwitchMisc = quint8(rng() % 2);
        E().ATGTag = quint8(rng() % 7);
        E().CMDJMpMode = rng() % 5 == 0;
        E().MyCMDJ->UseFG = rng() % 5 == 0;
        paintAll();
        if (QOp().ShowATG == 1)
            EXPECT_LT(E().ATGTag, 3);
    }
}

} // namespace
