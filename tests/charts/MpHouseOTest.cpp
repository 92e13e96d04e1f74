/*
 * Checks the house compass chart TVadMpHouseO against the engine and options it draws from. A test
 * first puts options, house angle or burial data in place, then builds a chart through the
 * fixture, looks rings up by name and compares their cells, fills and radii with engine values.
 * Rings are made when the view type is set, so a test that changes an option afterwards sets the
 * view again and fetches its ring anew. Other tests drive the turn animation by hand, send mouse
 * events, or run the centre drawing on a recording canvas and read back its texts.
 */
#include "HouseFixture.h"

#include "charts/MpHouseO.h"
#include "charts/MpShowHouse.h"
#include "compass/CompassItem.h"
#include "core/SoftSysOp.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/house/HouseConsts.h"

#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

using namespace chartstest;

namespace {

class MpHouseOTest : public HouseEnv {
protected:
    // Options and house data that shape the rings must be in place before this call, because the
    // view is set in here. The 600 by 600 size puts the compass centre at (300, 300), which the
    // mouse test counts on.
    std::unique_ptr<TVadMpHouseO> Chart(THouseOViewType V = THouseOViewType::BJ)
    {
        auto c = std::make_unique<TVadMpHouseO>(nullptr, soft.get());
        c->resize(600, 600);
        c->show();
        c->SetHouseOViewType(V);
        return c;
    }
    // Takes the first text of each cell and an empty string for a cell without texts, so a list
    // index is also the cell index. A null layer gives an empty list, which a following size
    // assertion reports instead of a crash.
    static QStringList CellTexts(const TCustomCompassLayer *L)
    {
        QStringList l;
        for (int i = 0; L && i < L->Count(); ++i)
            l << (L->Items(i)->Count() > 0 ? L->Items(i)->Items(0)->Text : QString());
        return l;
    }
    static int NonEmpty(const QStringList &L)
    {
        return int(std::count_if(L.begin(), L.end(), [](const QString &s) { return !s.isEmpty(); }));
    }
};

} // namespace

// Every view builds its rings, the base layers in order, and a rebuild of the same view gives the same rings.
TEST_F(MpHouseOTest, EveryViewBuildsItsRings)
{
    struct Case {
        THouseOViewType v;
        const char *main; // a ring the view must have
        double centre;
    };
    // Several views share a ring name, such as GB and GBFull, so the name proves the kind of ring
    // and not which of the two views was built.
    const Case cases[] = {
        {THouseOViewType::BJ, "BJ", 70},
        {THouseOViewType::BJSmall, "BJSmall", 70},
        {THouseOViewType::GB, "GB", 90},
        {THouseOViewType::GBFull, "GB", 90},
        {THouseOViewType::SK, "Yun", 90},
        {THouseOViewType::SKFull, "Yun", 90},
        {THouseOViewType::CityGate, "CityGate", 70},
        {THouseOViewType::PLC, "PLC", 70},
        {THouseOViewType::InSide9Star, "InSide9Star", 70},
        {THouseOViewType::OutSide9Star, "OutSide9Star", 70},
        {THouseOViewType::CK, "CK24", 40},
        {THouseOViewType::Inter60D, "分金", 95},
        {THouseOViewType::Inter60T, "分金", 55},
        {THouseOViewType::Inter60TD, "分金五行", 55},
        {THouseOViewType::CMDJ, "Door", 70},
        {THouseOViewType::Compass8, "VAD", 0},
        {THouseOViewType::Compass24, "VAD", 0},
    };
    // One chart goes through the whole table, so each view is also built on top of the rings of
    // the one before it.
    auto c = Chart();
    for (const Case &k : cases) {
        c->SetHouseOViewType(k.v);
        ASSERT_GT(c->GetCount(), 2) << int(k.v);
        EXPECT_NE(c->GetItemByName(QString::fromUtf8(k.main)), nullptr) << int(k.v);
        EXPECT_EQ(c->CenterSize(), k.centre) << int(k.v);
        // The value is the index of the last ring, not a count: with 9 rings it is 8.
        EXPECT_EQ(c->LayerShowAll, c->GetCount() - 1);
        EXPECT_EQ(c->BoardColor(), 0u);
        // A setter that appended to the old rings without clearing them would give a larger count
        // after the second call.
        const int n = c->GetCount();
        c->SetHouseOViewType(k.v);
        EXPECT_EQ(c->GetCount(), n) << "the same view again rebuilds the same rings";
    }
}

// The degree ring 刻度 exists only with its option on, and the option takes effect when the view is
// set again, even to the same view.
TEST_F(MpHouseOTest, EightMansionsRingAndDegreeOption)
{
    HOp().ShowBJODeg = 0;
    auto c = Chart(THouseOViewType::BJ);
    const TCustomCompassLayer *bj = c->GetItemByName(QStringLiteral("BJ"));
    ASSERT_NE(bj, nullptr);
    ASSERT_EQ(bj->Count(), 8);
    EXPECT_EQ(bj->OutStroke.Color, 0xFF000000u);
    EXPECT_TRUE(bj->FocusShow);
    for (int i = 0; i < 8; ++i) {
        const TCustomCompassGrid *g = bj->Items(i);
        // The order of the four texts matters, as the next checks read the star at 0 and the
        // direction at 1.
        ASSERT_EQ(g->Count(), 4) << "star, direction, element, planet";
        EXPECT_EQ(g->Items(0)->Text, BJBigStr[H().BJData[size_t(i)].Star]);
        EXPECT_EQ(g->Items(1)->Text, Seat8PosStr[i]);
    }
    EXPECT_EQ(c->GetItemByName(QStringLiteral("刻度")), nullptr);
    HOp().ShowBJODeg = 1;
    c->SetHouseOViewType(THouseOViewType::BJ);
    EXPECT_NE(c->GetItemByName(QStringLiteral("刻度")), nullptr);
    // No view is set after this call, so the focus flag has to reach the rings that already exist.
    c->SetFocusShow(false);
    EXPECT_FALSE(c->GetItemByName(QStringLiteral("BJ"))->FocusShow);
}

// Three rings are laid over one another: Yun alone has a width, while Seat and Toward have size 0
// and still report its radii. Their texts stay apart by position within the shared cell, seat at
// the lower right and toward at the lower left.
TEST_F(MpHouseOTest, FlyingStarRingsShareOneAnnulus)
{
    auto c = Chart(THouseOViewType::SK);
    const TCustomCompassLayer *yun = c->GetItemByName(QStringLiteral("Yun"));
    const TCustomCompassLayer *seat = c->GetItemByName(QStringLiteral("Seat"));
    const TCustomCompassLayer *toward = c->GetItemByName(QStringLiteral("Toward"));
    ASSERT_TRUE(yun && seat && toward);
    EXPECT_EQ(yun->Size, 140);
    EXPECT_EQ(seat->Size, 0);
    EXPECT_EQ(toward->Size, 0);
    EXPECT_DOUBLE_EQ(seat->InRadius, yun->InRadius);
    EXPECT_DOUBLE_EQ(toward->OutRadius, yun->OutRadius);
    EXPECT_EQ(seat->Items(0)->Items(0)->ShowPos, TShowPosition::RightBottom);
    EXPECT_EQ(toward->Items(0)->Items(0)->ShowPos, TShowPosition::LeftBottom);
    EXPECT_EQ(c->CenterTextTag, 0.05);
}

TEST_F(MpHouseOTest, DragonLayoutWithSeatRen)
{
    // 345 is the middle of the 15 degrees of 壬, 337.5 to 352.5, so the seat is well away from a
    // border. The stars expected below hold for this seat only, hence the assertion on it.
    House(345); // 壬
    ASSERT_EQ(H().Seat, 0);
    auto c = Chart(THouseOViewType::PLC);
    const QStringList t = CellTexts(c->GetItemByName(QStringLiteral("PLC")));
    ASSERT_EQ(t.size(), 12);
    // The star is compared with the table entry and then with the literal, so a reordered table is
    // noticed as well.
    EXPECT_EQ(t[11], HouseStar9Str[8]) << "戌乾 gets 輔";
    EXPECT_EQ(t[11], QStringLiteral("輔"));
    EXPECT_EQ(t[0], QStringLiteral("破")) << "亥壬 gets 破";
}

TEST_F(MpHouseOTest, CityGateHasTwoTexts)
{
    auto c = Chart(THouseOViewType::CityGate);
    const QStringList t = CellTexts(c->GetItemByName(QStringLiteral("CityGate")));
    ASSERT_EQ(t.size(), 24);
    // Two filled cells in total, together with the two positions checked next, prove that the
    // other 22 are blank.
    EXPECT_EQ(NonEmpty(t), 2);
    EXPECT_EQ(t[H().CityGateMas], CityGateStr[0]);
    EXPECT_EQ(t[H().CityGateSub], CityGateStr[1]);
}

TEST_F(MpHouseOTest, SixtyDragonRingWidths)
{
    // gold is the number of rings named 分金; earth and heaven are the widths expected of them. A 0
    // stands for a ring the view does not have, so one that appeared by mistake would fail on its
    // width.
    struct Case {
        THouseOViewType v;
        int gold;
        double earth, heaven;
    };
    // With both rings present the base width of 36 is divided unevenly: 36 * 0.85 = 30.6 for earth
    // and 36 * 1.2 = 43.2 for heaven.
    const Case cases[] = {
        {THouseOViewType::Inter60D, 1, 36, 0},
        {THouseOViewType::Inter60T, 1, 0, 36},
        {THouseOViewType::Inter60TD, 2, 36 * 0.85, 36 * 1.2},
    };
    auto c = Chart();
    for (const Case &k : cases) {
        c->SetHouseOViewType(k.v);
        // Both rings carry the same name, so they are collected by index; a lookup by name returns
        // a single ring.
        std::vector<const TCustomCompassLayer *> gold;
        for (int i = 0; i < c->GetCount(); ++i)
            if (c->GetItem(i)->LayerName == QStringLiteral("分金"))
                gold.push_back(c->GetItem(i));
        ASSERT_EQ(int(gold.size()), k.gold);
        for (const TCustomCompassLayer *L : gold) {
            ASSERT_EQ(L->Count(), 120);
            // The name cannot tell the two rings apart, but the angle offset can: -22.5 marks the
            // earth ring, and another offset is taken as heaven.
            const double want = std::abs(L->AngleAdj() + 22.5) < 1e-9 ? k.earth : k.heaven;
            EXPECT_NEAR(L->Size, want, 1e-9);
        }
        // The last ring carries the black outer stroke.
        EXPECT_EQ(c->GetItem(c->GetCount() - 1)->OutStroke.Color, 0xFF000000u);
    }
    // The cells: 壬 holds 丁亥 and 辛亥, 子 丙子 and 庚子.
    c->SetHouseOViewType(THouseOViewType::Inter60D);
    // The 120 cells give each of the 24 mountains five. Cells 0 to 4 belong to 壬 and 5 to 9 to 子,
    // with the second and fourth of each five filled: 1 and 3, then 6 and 8. The element ring
    // checked below uses the same indexes.
    const QStringList t = CellTexts(c->GetItemByName(QStringLiteral("分金")));
    EXPECT_EQ(t.mid(0, 10), (QStringList{QString(), QStringLiteral("丁亥"), QString(), QStringLiteral("辛亥"), QString(),
                                         QString(), QStringLiteral("丙子"), QString(), QStringLiteral("庚子"), QString()}));
    const QStringList f = CellTexts(c->GetItemByName(QStringLiteral("分金五行")));
    EXPECT_EQ(f[1], QStringLiteral("土"));
    EXPECT_EQ(f[3], QStringLiteral("金"));
    EXPECT_EQ(f[6], QStringLiteral("水"));
    EXPECT_EQ(f[8], QStringLiteral("土"));
}

// Marriage-death marks on the stem and trigram ring; other values mark nothing.
TEST_F(MpHouseOTest, MarryDieGreysTrigramCells)
{
    struct Case {
        int marry;
        std::vector<int> grey;
    };
    // Indexes are listed in ascending order because the loop below collects them that way and the
    // vectors are compared whole. The empty cases come after marked ones on the same chart, so a
    // grey left from an earlier build would show.
    const Case cases[] = {{1, {11}}, {3, {2, 11}}, {2, {8}}, {4, {5, 8}}, {0, {}}, {5, {}}, {-1, {}}};
    auto c = Chart();
    for (const Case &k : cases) {
        MyHouse().MarryDie = k.marry;
        c->SetHouseOViewType(THouseOViewType::Inter60D);
        const TCustomCompassLayer *L = c->GetItemByName(QStringLiteral("卦位兼山"));
        ASSERT_NE(L, nullptr);
        std::vector<int> grey;
        for (int i = 0; i < L->Count(); ++i)
            if (L->Items(i)->Fill.Color == 0xFFC0C0C0)
                grey.push_back(i);
        EXPECT_EQ(grey, k.grey) << k.marry;
    }
}

TEST_F(MpHouseOTest, LongMenEnglishOverlays)
{
    auto c = Chart(THouseOViewType::CK);
    const TCustomCompassLayer *plain = c->GetItemByName(QStringLiteral("CK8"));
    ASSERT_NE(plain, nullptr);
    // The size is copied as a number because the layer it comes from belongs to the rings before
    // the rebuild below.
    const double chineseSize = plain->Size;
    EXPECT_EQ(c->GetItemByName(QStringLiteral("PrisonE1")), nullptr);
    const QStringList prison = CellTexts(c->GetItemByName(QStringLiteral("Prison")));
    EXPECT_EQ(prison[9], MpHouseMiscStr[2]);

    HOp().ShowCKEng = 1;
    c->SetHouseOViewType(THouseOViewType::CK);
    const QStringList jail = CellTexts(c->GetItemByName(QStringLiteral("PrisonE1")));
    ASSERT_EQ(jail.size(), 24);
    for (int m : {9, 13, 21})
        EXPECT_EQ(jail[m], QStringLiteral("Jail Star"));
    // The Prison ring gets narrower when the English overlay is on, while CK8 keeps the width it
    // had without it.
    EXPECT_LT(c->GetItemByName(QStringLiteral("Prison"))->Size, 32);
    EXPECT_EQ(c->GetItemByName(QStringLiteral("CK8"))->Size, chineseSize);
    EXPECT_NE(c->GetItemByName(QStringLiteral("八卦E")), nullptr);
    // The roles land on their directions.
    const QStringList roles = CellTexts(c->GetItemByName(QStringLiteral("CK8")));
    // CKChange of 0 or more means the changed layout is in force and its table CK8c holds the
    // directions; a negative value selects CK8. Entry 0 is the direction of role 0.
    const int d = H().CKChange >= 0 ? H().CK8c[0] : H().CK8[0];
    // d is used as a list index next, so a negative direction must stop the test here.
    ASSERT_GE(d, 0);
    EXPECT_TRUE(roles[d].startsWith(CK8Str[0]));
}

// The title goes in whole, commas and quotes included; the ring keeps two cells.
TEST_F(MpHouseOTest, TitleRingKeepsTwoCells)
{
    // The comma and quotes would break the title apart if it passed through a comma-separated list
    // on its way to the cell.
    Op().MpTitle = QStringLiteral("王家,\"老宅\"");
    auto c = Chart(THouseOViewType::BJ);
    const TCustomCompassLayer *L = c->GetItemByName(QStringLiteral("VAD"));
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(L->Count(), 2);
    EXPECT_EQ(L->Items(0)->Count(), 1);
    EXPECT_EQ(L->Items(0)->Items(0)->Text, QStringLiteral("王家,\"老宅\""));
    EXPECT_EQ(L->Items(1)->Items(0)->Text, QString());
}

TEST_F(MpHouseOTest, TurnDurations)
{
    struct Case {
        double from, to, seconds;
    };
    // The time depends on the shorter arc d, as sqrt(d) / 12 seconds: 350 to 10 is 20 degrees,
    // 4.472 / 12 = 0.373 s, the same as the way back. No turn at all and an exact half turn take a
    // flat second.
    const Case cases[] = {
        {350, 10, std::sqrt(20.0) / 12}, {10, 350, std::sqrt(20.0) / 12}, {0, 90, std::sqrt(90.0) / 12},
        {0, 1, 1.0 / 12},                {0, 179, std::sqrt(179.0) / 12}, {0, 180, 1.0},
        {90, 270, 1.0},                  {30, 30, 1.0},
    };
    for (const Case &k : cases)
        EXPECT_NEAR(TVadMpHouseO::TurnDuration(k.from, k.to), k.seconds, 1e-5) << k.from << " -> " << k.to;
}

// Turns run the short way and end on the house angle; the animation is driven by hand.
TEST_F(MpHouseOTest, TurnsRunTheShortWay)
{
    struct Case {
        double from, to, start, stop;
        int ms;
    };
    // Start and stop are not folded into 0 to 360, so that plain interpolation runs the short way:
    // 350 to 10 becomes 350 to 370, and 10 to 350 starts from 370. The 373 ms are sqrt(20) / 12 =
    // 0.37268 s, rounded.
    const Case cases[] = {
        {350, 10, 350, 370, 373},
        {10, 350, 370, 350, 373},
        {0, 180, 0, 180, 1000},
        {200, 20, 200, 20, 1000},
    };
    for (const Case &k : cases) {
        // A new chart per case, since a chart still turning ignores further calls.
        auto c = Chart(THouseOViewType::SK);
        c->SetAngle(k.from);
        const int renders = c->RenderCount;
        c->SetAnimationAngle(float(k.to));
        EXPECT_TRUE(c->NowRotateAnimation);
        // The engine holds the final angle at once, while the picture still stands at the start of
        // the turn.
        EXPECT_NEAR(H().GetAngle(), k.to, 1e-4);
        EXPECT_NEAR(c->Angle(), k.start, 1e-4);
        EXPECT_EQ(c->RotateAnimation->duration(), k.ms);
        EXPECT_NEAR(c->RotateAnimation->startValue().toDouble(), k.start, 1e-4);
        EXPECT_NEAR(c->RotateAnimation->endValue().toDouble(), k.stop, 1e-4);
        EXPECT_EQ(c->RenderCount, renders + 1) << "one render for the new rings";
        // A second call during the turn does nothing.
        c->SetAnimationAngle(90);
        EXPECT_NEAR(H().GetAngle(), k.to, 1e-4);
        // Setting the time updates the angle synchronously, so no event loop or waiting is needed.
        // Halfway from 350 to 370 the angle reads about 360, not 0; the tolerance of 2 covers the
        // halved integer time.
        c->RotateAnimation->setCurrentTime(k.ms / 2);
        EXPECT_NEAR(c->Angle(), (k.start + k.stop) / 2, 2);
        c->RotateAnimation->setCurrentTime(k.ms);
        EXPECT_FALSE(c->NowRotateAnimation);
        // The end value is folded back here: a turn that stops at 370 leaves the chart at 10.
        EXPECT_NEAR(c->Angle(), k.to, 1e-4);
        EXPECT_EQ(c->RenderCount, renders + 1) << "the turn only rotates the picture";
    }
}

TEST_F(MpHouseOTest, PressingARingChoosesTheFacing)
{
    House(0);
    auto c = Chart(THouseOViewType::BJ);
    c->SetAngle(0);
    const QPoint centre(300, 300);
    // A press outside every ring and its release change nothing.
    QTest::mousePress(c.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(c->GuideLines().Items(0)->Show());
    QTest::mouseRelease(c.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(c->NowRotateAnimation);
    EXPECT_NEAR(H().GetAngle(), 0, 1e-9);

    // A press on the Eight Mansions ring to the right of the centre.
    const TCustomCompassLayer *bj = c->GetItemByName(QStringLiteral("BJ"));
    // Halfway between the radii, so cutting to an integer cannot move the point off the ring.
    const int r = int((bj->InRadius + bj->OutRadius) / 2);
    const QPoint at = centre + QPoint(r, 0);
    QTest::mousePress(c.get(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(c->GuideLines().Items(0)->Show());
    EXPECT_EQ(c->CompassDragType, TCompassDragType::GuideLine0);
    // Read before the release, because the release hides the guide line and passes its angle on.
    const double guide = c->GuideLines().Items(0)->Angle();
    QTest::mouseRelease(c.get(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(c->NowRotateAnimation);
    EXPECT_NEAR(H().GetAngle(), guide, 1e-3);
    EXPECT_FALSE(c->GuideLines().Items(0)->Show());
    EXPECT_EQ(c->CompassDragType, TCompassDragType::Compass);
    // Presses during the turn are ignored.
    QTest::mousePress(c.get(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(c->GuideLines().Items(0)->Show());
    QTest::mouseRelease(c.get(), Qt::LeftButton, Qt::NoModifier, at);
    // Jumping to the full duration ends the turn, after which the picture has caught up with the
    // house angle.
    c->RotateAnimation->setCurrentTime(c->RotateAnimation->duration());
    EXPECT_NEAR(c->Angle(), guide, 1e-3);
}

TEST_F(MpHouseOTest, CentreDrawings)
{
    HOp().CKChangeMode = 0;
    House(180);
    auto c = Chart();
    const QRectF R(0, 0, 200, 200);
    struct Case {
        THouseOViewType v;
        QStringList texts;
    };
    const TPillar &Y = MyHouse().Inter60MyData->FateDate->P4[0];
    // The burial person's line is put together from the year pillar as stem, branch and element,
    // so the test does not depend on the person the fixture sets up.
    const QString inter60 = QStringLiteral("仙命 ") + StemStr[Y.TG()] + BranStr[Y.DG()] + u' ' + FiveStr[Y.GetFive()];
    const Case cases[] = {
        {THouseOViewType::BJSmall, {}},
        {THouseOViewType::PLC, {QStringLiteral("排龍")}},
        {THouseOViewType::InSide9Star, {QStringLiteral("九星砂法")}},
        {THouseOViewType::OutSide9Star, {QStringLiteral("輔星水法")}},
        {THouseOViewType::CK, {Seat8Str[H().CK()] + QStringLiteral("局")}},
        {THouseOViewType::CityGate, {HouseStarSymbol(HOp().YunNumSymbol, H().SKYun) + QStringLiteral("運城門")}},
        {THouseOViewType::Inter60D, {H().Inter60InfoD, inter60}},
        {THouseOViewType::Inter60T, {H().Inter60InfoT, inter60}},
        {THouseOViewType::Inter60TD, {H().Inter60InfoT, H().Inter60InfoD, inter60}},
    };
    for (const Case &k : cases) {
        c->SetHouseOViewType(k.v);
        ASSERT_TRUE(c->CenterDraw || k.v == THouseOViewType::BJSmall);
        Rec r;
        c->CenterDraw(c.get(), r.C, R);
        // Both lists are sorted: the check covers which texts are drawn, not the order of drawing.
        QStringList got = r.textList(), want = k.texts;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << int(k.v) << ": " << r.textList().join(u'|').toStdString();
    }
    // The changed layout's text.
    H().CKChange = 3;
    c->SetHouseOViewType(THouseOViewType::CK);
    Rec r;
    c->CenterDraw(c.get(), r.C, R);
    EXPECT_EQ(r.textList(), QStringList{QStringLiteral("變") + Seat8Str[3] + QStringLiteral("局")});
    // The school views draw their centre palaces.
    c->SetHouseOViewType(THouseOViewType::BJ);
    Rec b;
    c->CenterDraw(c.get(), b.C, R);
    // The text follows from the house angle of 180 set at the start: due south lies in 離.
    EXPECT_EQ(b.textList(), QStringList{QStringLiteral("東四離宅")});
}

// The centre text paints through the view's drawing.
TEST_F(MpHouseOTest, CentreTextPaints)
{
    auto c = Chart(THouseOViewType::GBFull);
    int calls = 0;
    // Replaces the drawing that the view installed, so it has to come after the view is set.
    c->CenterDraw = [&](QObject *, Canvas &, const QRectF &) { ++calls; };
    // grab() paints the widget and its children before it returns, so the counter can be read
    // straight away. Earlier or repeated paints may add calls, hence at least 1.
    const QPixmap shot = c->grab();
    EXPECT_TRUE(c->CenterText->isVisible());
    EXPECT_FALSE(shot.isNull());
    EXPECT_GE(calls, 1);
}

// Grey marks of the sixty-dragon rings for a burial person born in 1950 (庚寅, nayin wood).
TEST_F(MpHouseOTest, SixtyDragonGreyMarks)
{
    TMyData &dead = *MyHouse().Inter60MyData;
    dead.FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
    dead.FateDate->SetInputDateTime(At(1950, 6, 1));
    const TPillar &Y = dead.FateDate->P4[0];
    // Branches are numbered from 亥 as 0, which makes 子 1, 丑 2, 寅 3 and 申 9. The indexes below are
    // worked out for 寅 and mean nothing for another year branch.
    ASSERT_EQ(Y.DG(), 3); // 寅
    const int e = Y.GetFive();
    HOp().DieKillPos = 1;
    House(100);
    auto c = Chart(THouseOViewType::Inter60D);
    const auto fill = [](const TCustomCompassLayer *L, int i) { return L->Items(i)->Fill.Color; };
    const TCustomCompassLayer *seat = c->GetItemByName(QStringLiteral("正針二十四山(地盤)"));
    ASSERT_NE(seat, nullptr);
    // 寅 itself, the two mountains of its triad, its neighbours.
    for (int m : {5, 13, 21, 4, 6})
        EXPECT_EQ(fill(seat, m), 0xFFC0C0C0u) << m;
    // The branch ring: the opposite branch 申 (9) and the kill seat 丑 (2) for 寅.
    const TCustomCompassLayer *bran = c->GetItemByName(QStringLiteral("地支兼山"));
    EXPECT_EQ(fill(bran, 9), 0xFFC0C0C0u);
    EXPECT_EQ(fill(bran, 2), 0xFFC0C0C0u);
    // A cell that must stay unmarked, so a ring painted grey all round would fail.
    EXPECT_EQ(fill(bran, 1), 0u);
    // Year kill of 寅 lies north: grey with a red text.
    const TCustomCompassLayer *four = c->GetItemByName(QStringLiteral("四方"));
    EXPECT_EQ(fill(four, 0), 0xFFC0C0C0u);
    EXPECT_EQ(four->Items(0)->Items(0)->Color, 0xFFFF0000u);
    // 分金 cells whose element would overcome the person's.
    const TCustomCompassLayer *gold = c->GetItemByName(QStringLiteral("分金"));
    int grey = 0;
    for (int i = 0; i < 120; ++i) {
        // A negative entry is a cell without an element; it is never grey and is tested first, so
        // FiveBeat does not see it. The rest is grey when the element it beats is the person's, e.
        const bool want = SplitGoldFive[size_t(i)] >= 0 && FiveBeat(SplitGoldFive[size_t(i)]) == e;
        EXPECT_EQ(fill(gold, i) == 0xFFC0C0C0u, want) << i;
        grey += want;
    }
    // Without this the loop would also pass if no cell of the table met the condition.
    EXPECT_GT(grey, 0);
}

// The Qi Men view: the shown chart's doors, gods and stars on the eight directions, and its centre.
TEST_F(MpHouseOTest, QiMenView)
{
    TVadCMDJ &E = *soft->VadCMDJ;
    E.MyCMDJ->CMDJDate->SetInputDateTime(At(2024, 3, 15, 10));
    // The chart has to be computed after its date is set, because the expected doors, stars and
    // gods are read from the engine's results.
    E.AccCMDJ();
    for (TVadMpCMDJType type : {TVadMpCMDJType::Hour, TVadMpCMDJType::Day, TVadMpCMDJType::Year}) {
        // Chosen before the chart is built, since the rings show the type the engine holds at that
        // moment.
        E.VadMpCMDJType = type;
        const int T = int(type);
        auto c = Chart(THouseOViewType::CMDJ);
        EXPECT_EQ(c->CenterRotation, 180);
        const QStringList doors = CellTexts(c->GetItemByName(QStringLiteral("Door")));
        ASSERT_EQ(doors.size(), 8);
        for (int i = 0; i < 8; ++i) {
            // A negative door means that the direction has none, and its cell stays blank.
            const int d = E.DoorAtPos(T, i);
            EXPECT_EQ(doors[i], d < 0 ? QString() : CMDJDoorStr[d]) << T << " " << i;
        }
        const QStringList stars = CellTexts(c->GetItemByName(QStringLiteral("Star9")));
        ASSERT_EQ(stars.size(), 8);
        for (int i = 0; i < 8; ++i) {
            // Stars are stored by palace position while the ring runs by direction, so the index
            // goes through Seat8ToPos8.
            const int s = E.CMDJStar9[size_t(T)][Seat8ToPos8[size_t(i)]];
            // Day charts have their own table of star names; IsDay() is asked anew for each type,
            // as the answer depends on it.
            EXPECT_EQ(stars[i], E.IsDay() ? CMDJDayStar9Str[s] : CMDJStar9Str[s]) << T << " " << i;
        }
        const TCustomCompassLayer *gods = c->GetItemByName(QStringLiteral("God8"));
        ASSERT_NE(gods, nullptr);
        EXPECT_EQ(NonEmpty(CellTexts(gods)), 8) << T;
        EXPECT_EQ(gods->OutStroke.Color, 0xFF000000u);
        Rec r;
        c->CenterDraw(c.get(), r.C, QRectF(0, 0, 200, 200));
        const QStringList t = r.textList();
        // Stops the test before texts 1 and 3 are read by index.
        ASSERT_EQ(t.size(), 4) << t.join(u'|').toStdString();
        EXPECT_EQ(t[1], ProgCMDJMpStr[T]);
        EXPECT_EQ(r.texts()[1].color, CMDJTypeColor[size_t(T)]);
        EXPECT_EQ(t[3], GBStr[E.Gon9[size_t(T)][5]].left(1));
    }
}

// A day-house chart names the twelve gods of each direction's branches, two where a direction has two.
TEST_F(MpHouseOTest, QiMenDayChartNamesTwelveGods)
{
    TVadCMDJ &E = *soft->VadCMDJ;
    // The mode must be set before AccCMDJ() runs; the IsDay() assertion further down confirms that
    // it gave a day-house chart.
    E.VadCMDJOp->DayInnMode = 4;
    E.MyCMDJ->CMDJDate->SetInputDateTime(At(2024, 3, 15, 10));
    E.AccCMDJ();
    E.VadMpCMDJType = TVadMpCMDJType::Day;
    ASSERT_TRUE(E.IsDay());
    auto c = Chart(THouseOViewType::CMDJ);
    const QStringList gods = CellTexts(c->GetItemByName(QStringLiteral("God8")));
    ASSERT_EQ(gods.size(), 8);
    EXPECT_EQ(gods[0], CMDJGod12Str[E.God12[1]]);                                      // N: 子
    // God12 is indexed by branch from 亥 as 0, so northwest joins the last entry, 11, with the
    // first. 戌 comes before 亥, with a space between the names.
    EXPECT_EQ(gods[7], CMDJGod12Str[E.God12[11]] + u' ' + CMDJGod12Str[E.God12[0]]); // NW: 戌 and 亥
}
