#include "HouseFixture.h"

#include "charts/MpShowHouse.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"

using namespace chartstest;

namespace {

class MpShowHouseTest : public HouseEnv {};

const QRectF Square(0, 0, 300, 300);

bool near(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01;
}

} // namespace

// Band cells of a 300 x 300 rectangle with a 30 band: the inner square's
// thirds are 80 long, a mountain cell of a third is 80 / 3 long.
TEST_F(MpShowHouseTest, BandCellsWithAndWithoutFollowingTheSeat)
{
    struct Case {
        int follow;
        double angle;
        int mountain;
        QPointF centre;
    };
    const double c3 = 30 + 80 + 40;       // middle of a middle third
    const double nearLow = 270 - 80 / 2.0; // middle cell of the third next to a lower corner
    const Case cases[] = {
        {0, 180, 1, {c3, 285}},        // 子 bottom middle
        {0, 180, 13, {c3, 15}},        // 午 top middle
        {0, 180, 7, {15, c3}},         // 卯 left middle (east on the left)
        {0, 180, 19, {285, c3}},       // 酉 right middle
        {0, 180, 4, {15, 285}},        // 艮 lower-left corner
        {0, 180, 10, {15, 15}},        // 巽 upper-left corner
        {0, 180, 16, {285, 15}},       // 坤 upper-right corner
        {0, 180, 22, {285, 285}},      // 乾 lower-right corner
        {0, 180, 3, {70, 285}},        // 丑 bottom third next to the lower-left corner
        {0, 180, 5, {15, nearLow}},    // 寅 left third next to it
        {0, 180, 23, {230, 285}},      // 亥 bottom third next to the lower-right corner
        {1, 225, 16, {c3, 285}},       // sitting 坤: its palace's middle mountain at the bottom
        {1, 225, 15, {c3 + 80 / 3.0, 285}},
        {1, 225, 4, {c3, 15}},         // 艮 goes to the top
        {1, 225, 1, {15, 15}},         // 子 to the upper-left corner
        {1, 0, 1, {c3, 285}},          // sitting 子: nothing turns
    };
    for (const Case &c : cases) {
        HOp().ShowFollowSeat = c.follow;
        House(c.angle);
        TSeat24Rect cells;
        InitSeat24SelRect(*soft, Square, cells, 30);
        EXPECT_TRUE(near(cells[size_t(c.mountain)].center(), c.centre))
            << "follow " << c.follow << " angle " << c.angle << " mountain " << c.mountain << " at "
            << cells[size_t(c.mountain)].center().x() << "," << cells[size_t(c.mountain)].center().y();
    }
    // The two mark cells sit above the mountain cell of the thirds beside the lower corners, never turned.
    for (int follow : {0, 1}) {
        HOp().ShowFollowSeat = follow;
        House(225);
        TSeat24Rect cells;
        InitSeat24SelRect(*soft, Square, cells, 30);
        EXPECT_TRUE(near(cells[24].center(), QPointF(15, 190 + 40 / 3.0)));
        EXPECT_TRUE(near(cells[25].center(), QPointF(285, 190 + 40 / 3.0)));
        // All 26 cells lie in the band and none overlaps another.
        const QRectF inner = Square.adjusted(30, 30, -30, -30);
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_TRUE(Square.contains(cells[i])) << i;
            EXPECT_FALSE(inner.intersects(cells[i])) << i;
            for (size_t j = i + 1; j < cells.size(); ++j)
                EXPECT_FALSE(cells[i].intersected(cells[j]).isValid()) << i << " " << j;
        }
    }
}

TEST_F(MpShowHouseTest, PalacePositionsTurnWithTheSeat)
{
    struct Case {
        int g, e, x, y;
    };
    const Case cases[] = {
        {0, 0, 1, 2}, {4, 0, 1, 0}, {2, 0, 0, 1}, {6, 0, 2, 1}, {1, 0, 0, 2}, {8, 0, 1, 1},
        {5, 5, 1, 2}, {1, 5, 1, 0}, {2, 5, 2, 0}, {8, 5, 1, 1}, {7, 7, 1, 2},
    };
    for (const Case &c : cases) {
        int x = -1, y = -1;
        HouseGonPos(c.g, c.e, x, y);
        EXPECT_EQ(x, c.x) << c.g << " " << c.e;
        EXPECT_EQ(y, c.y) << c.g << " " << c.e;
    }
}

TEST_F(MpShowHouseTest, MountainBandMarksSeatAndFacing)
{
    HOp().ShowFollowSeat = 0;
    House(180); // sits 午, faces 子
    Rec r;
    MpShowBox24(*soft, r.C, Square, 0xFFF0FFF0);
    TSeat24Rect cells;
    InitSeat24SelRect(*soft, Square, cells, 30 * RetinaScale);
    int seat = 0, toward = 0;
    for (const auto &x : r.R) {
        if (x.kind != TCanvasRecord::FillRect)
            continue;
        if (x.color == 0xFF006400 && near(x.rect.center(), cells[13].center()))
            ++seat;
        if (x.color == 0xFF00008B && near(x.rect.center(), cells[1].center()))
            ++toward;
    }
    EXPECT_EQ(seat, 1);
    EXPECT_EQ(toward, 1);
    ASSERT_NE(r.find(Seat24Str[13]), nullptr);
    EXPECT_EQ(r.find(Seat24Str[13])->color, 0xFFFFFF00u);
    ASSERT_NE(r.find(Seat24Str[7]), nullptr);
    EXPECT_EQ(r.find(Seat24Str[7])->color, 0xFFA9A9A9u);
    EXPECT_EQ(r.textList().size(), 24);
}

// The angle lines of the Eight Mansions palaces by ShowBJBoxAngleType; the
// mountain lines stay in both palaces.
TEST_F(MpShowHouseTest, EightMansionsAngleLinesByType)
{
    HOp().ShowFollowSeat = 0;
    House(180);
    struct Case {
        int type;
        bool seat, toward;
    };
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true}};
    for (const Case &c : cases) {
        HOp().ShowBJBoxAngleType = c.type;
        Rec r;
        MpShowBoxBJ(*soft, r.C, Square, 0xFFFFFFFF);
        const TCanvasRecord *s = r.find(QStringLiteral("山180.0°"));
        const TCanvasRecord *t = r.find(QStringLiteral("向0.0°"));
        EXPECT_EQ(s != nullptr, c.seat) << c.type;
        EXPECT_EQ(t != nullptr, c.toward) << c.type;
        if (s) // the sitting palace (south) is the top middle one
            EXPECT_LT(s->rect.bottom(), 100);
        if (t)
            EXPECT_GT(t->rect.center().y(), 200);
        EXPECT_NE(r.find(QStringLiteral("午山")), nullptr);
        EXPECT_NE(r.find(QStringLiteral("子向")), nullptr);
    }
}

TEST_F(MpShowHouseTest, TransparentChartPaintsNoBackground)
{
    HOp().ShowFollowSeat = 1;
    House(200);
    for (TAlphaColor back : {TAlphaColor(0), TAlphaColor(0xFFFFFFFF)}) {
        Rec r;
        MpShowBox24(*soft, r.C, Square, back ? 0xFFF0FFF0 : 0);
        MpShowBoxBJ(*soft, r.C, Square.adjusted(30, 30, -30, -30), back);
        int opaqueBacks = 0;
        for (const auto &x : r.R)
            if (x.kind == TCanvasRecord::FillRect &&
                (x.color == 0xFFF0FFF0 || x.color == 0xFFFFFFFF || x.color == 0xFFEBEBEB || x.color == 0xFFFFFFE0))
                ++opaqueBacks;
        if (back)
            EXPECT_EQ(opaqueBacks, 1 + 1 + 8 + 1 + 2) << "band, grid, eight palaces, centre, two mountain lines";
        else
            EXPECT_EQ(opaqueBacks, 0);
        // The mountain lines are block texts either way.
        EXPECT_NE(r.find(Seat24Str[H().Seat] + MpHouseMiscStr[0]), nullptr);
    }
}

TEST_F(MpShowHouseTest, EightMansionsCentre)
{
    struct Case {
        double angle;
        int myDivin;
        int userBir;
        QString text;
        TAlphaColor color;
    };
    const Case cases[] = {
        {180, -1, -1, QStringLiteral("東四離宅"), 0xFF800080},     // the house's own trigram
        {270, -1, -1, QStringLiteral("西四兌宅"), 0xFF800080},
        {135, -1, -1, QStringLiteral("東四巽宅"), 0xFF800080},
        {180, 6, -1, QStringLiteral("自訂西四兌宅"), 0xFF0000FF},  // custom 兌: west group
        {180, 3, -1, QStringLiteral("自訂東四巽宅"), 0xFF0000FF},  // custom 巽: east group
        {180, -1, 4, QStringLiteral("東四離宅"), 0xFF800080},      // an occupant index past the list
    };
    for (const Case &c : cases) {
        MyHouse().MyBJDivin = c.myDivin;
        House(c.angle);
        H().UserBJ_Bir = c.userBir;
        Rec r;
        MpShowBoxBJCenter(*soft, r.C, QRectF(0, 0, 100, 100), 0);
        ASSERT_EQ(r.textList().size(), 1) << c.text.toStdString() << ": " << r.textList().join(u'|').toStdString();
        EXPECT_EQ(r.textList()[0], c.text);
        EXPECT_EQ(r.texts()[0].color, c.color);
    }
}

TEST_F(MpShowHouseTest, EightMansionsCentreShowsTheOccupant)
{
    TMyData &p = Occupant(QStringLiteral("林美"), 0, At(1990, 7, 1));
    House(180);
    H().UserBJ_Bir = 0;
    Rec r;
    MpShowBoxBJCenter(*soft, r.C, QRectF(0, 0, 100, 100), 0);
    ASSERT_NE(r.find(QStringLiteral("林美")), nullptr);
    EXPECT_EQ(r.find(QStringLiteral("林美"))->color, 0xFF00008Bu);
    ASSERT_NE(r.find(QStringLiteral("女1990年")), nullptr);
    EXPECT_EQ(r.find(QStringLiteral("女1990年"))->color, 0xFF8B0000u);
    const int t = p.Tag;
    const QString life = QString::number(Divin8ToHT[size_t(t)]) + BJGroupWord(t) + Divin8Str[t] + u'命';
    ASSERT_NE(r.find(life), nullptr) << r.textList().join(u'|').toStdString();
    EXPECT_EQ(r.find(life)->color, 0xFF0000FFu);
}

// Star colours of a flying-star palace: the user's period or the record's
// stars switch to UserSKColor.
TEST_F(MpShowHouseTest, FlyingStarColours)
{
    HOp().YunColor = 0xFF110000;
    HOp().SeatColor = 0xFF002200;
    HOp().TowardColor = 0xFF000033;
    HOp().UserSKColor = 0xFF444444;
    struct Case {
        int userSK, mySeat, myToward;
        TAlphaColor yun, seat, toward;
    };
    const Case cases[] = {
        {-1, -1, -1, 0xFF110000, 0xFF002200, 0xFF000033},
        {-1, 3, -1, 0xFF110000, 0xFF444444, 0xFF000033},
        {-1, -1, 7, 0xFF110000, 0xFF002200, 0xFF444444},
        {5, -1, -1, 0xFF444444, 0xFF444444, 0xFF444444},
    };
    for (const Case &c : cases) {
        House(180);
        H().UserSK = c.userSK;
        MyHouse().MySKSeat = c.mySeat;
        MyHouse().MySKToward = c.myToward;
        for (bool full : {false, true}) {
            Rec r;
            MpShowBoxSKGon(*soft, r.C, QRectF(0, 0, 120, 120), 2, full);
            const auto t = r.texts();
            ASSERT_GE(t.size(), 3u);
            const TSKCell &cell = H().SKGon[PosX[2]][PosY[2]];
            EXPECT_EQ(t[0].text, HouseStarSymbol(HOp().YunNumSymbol, cell[0]));
            EXPECT_EQ(t[1].text, HouseStarSymbol(HOp().SeatNumSymbol, cell[2]));
            EXPECT_EQ(t[2].text, HouseStarSymbol(HOp().TowardNumSymbol, cell[5]));
            EXPECT_EQ(t[0].color, c.yun);
            EXPECT_EQ(t[1].color, c.seat);
            EXPECT_EQ(t[2].color, c.toward);
        }
    }
}

TEST_F(MpShowHouseTest, FlyingStarFullCentreAndAngleName)
{
    HOp().ShowFollowSeat = 0;
    HOp().ShowSKPos8 = 1;
    HOp().ShowSKBoxAngleType = 2;
    House(180);
    for (bool start : {false, true}) {
        H().StartStar = start;
        Rec r;
        MpShowBoxSKGon(*soft, r.C, QRectF(0, 0, 120, 120), 8, true);
        const QString first = (start ? MpHouseMiscStr[8] : MpHouseMiscStr[7]).left(1);
        ASSERT_NE(r.find(first), nullptr) << start;
        EXPECT_EQ(r.find(first)->color, start ? 0xFFFF0000u : 0xFFA52A2Au);
    }
    // Type 2: the sitting palace names the mountain-facing item, the facing palace keeps its angle.
    Rec s;
    MpShowBoxSKGon(*soft, s.C, QRectF(0, 0, 120, 120), H().Seat8, false);
    EXPECT_NE(s.find(STsStr[AngleToSTItem(180, float(HOp().SKStartStarDeg))]), nullptr);
    Rec t;
    MpShowBoxSKGon(*soft, t.C, QRectF(0, 0, 120, 120), (H().Seat8 + 4) % 8, false);
    EXPECT_NE(t.find(QStringLiteral("向0.0°")), nullptr);
}

TEST_F(MpShowHouseTest, PurpleWhitePalaces)
{
    HOp().ShowFollowSeat = 0;
    House(0);
    Rec r;
    MpShowBoxGB(*soft, r.C, Square, false, 0xFFFFFFFF);
    int purple = 0;
    for (const auto &t : r.texts())
        if (t.color == 0xFF800080)
            ++purple;
    EXPECT_EQ(purple, 9);
    // Every palace's star, centre included.
    for (int g = 0; g < 9; ++g)
        EXPECT_NE(r.find(HouseStarSymbol(HOp().GBStarNumSymbol, H().GBGon[PosX[g]][PosY[g]][0])), nullptr) << g;
}

TEST_F(MpShowHouseTest, StarSymbolsAndGroupWords)
{
    EXPECT_EQ(HouseStarSymbol(QStringLiteral("一二三四五六七八九"), 1), QStringLiteral("一"));
    EXPECT_EQ(HouseStarSymbol(QStringLiteral("一二三四五六七八九"), 9), QStringLiteral("九"));
    EXPECT_EQ(HouseStarSymbol(QStringLiteral("一二三四五六七八九"), 0), QString());
    EXPECT_EQ(HouseStarSymbol(QStringLiteral("一二三"), 7), QString());
    const QString west = Pos4Str[3], east = Pos4Str[1];
    const QString groups[8] = {west, west, west, east, east, east, east, west}; // 坤 乾 兌 離 震 巽 坎 艮
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(BJGroupWord(t), groups[t]) << t;
}
