/*
 * Drives the pillar chart views with mouse clicks and checks what they select, draw and pass on. A
 * test builds a view on the fixture's birth, taps a cell of its grid, then reads the view's
 * selection, the shared display options or the linked parts. Some state lives in the options
 * behind Op(), which several views read, and some in the view itself, such as ShowType or the
 * selected cell. In the layouts a tap travels from part to part: a luck period sets the years, and
 * a year sets the months and the flow pillars.
 */
#include "ChartsTestEnv.h"

#include "charts/MpBg.h"
#include "charts/MpBgLayout.h"
#include "charts/MpShow.h"

#include <QtTest/QTest>

using namespace chartstest;

namespace {

// Tests keep their views in local variables, so these are destroyed before TearDown releases the
// root object they were built on.
class MpBgTest : public ChartsEnv {
protected:
    // Builds a view without a parent, so the returned pointer is its owner. The size is set before
    // the view is shown and rendered, and show comes first because Qt reports a child as visible
    // only when its ancestors are shown.
    template <class T> std::unique_ptr<T> make(int w, int h)
    {
        auto c = std::make_unique<T>(nullptr, soft.get());
        c->resize(w, h);
        c->show();
        c->ShowUpdate();
        return c;
    }
    static void tap(QWidget *W, QPointF P)
    {
        // Press and release are delivered before this returns, so a test can check the effect on
        // the next line. The point is rounded to whole pixels, which is why taps aim at the middle
        // of a cell.
        QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, P.toPoint());
    }
    // Centre of cell (x, y) of a grid of X x Y over the widget.
    static QPointF cell(QWidget *W, int X, int Y, float x, float y)
    {
        // X and Y must be the grid the view itself uses, or the tap lands in another cell. On a
        // 400 x 500 view, a 4 x 8 grid has cells of about 100 by 62 pixels.
        return TTextGrid::Create(QRectF(W->rect()), X, Y).ToRect(x, y, 1, 1).center();
    }
};

} // namespace

// Six taps on the stem and branch rows bring the right annotation back and
// toggle the left one once; a tap above them changes nothing.
TEST_F(MpBgTest, PillarTapsCycleTheAnnotations)
{
    auto fg = make<TVadMpBgFG>(400, 500);
    Op().LastFGRightShowType = 1;
    Op().LastFGLeftShowType = 0;
    int clicks = 0;
    QObject::connect(fg.get(), &TVadTouchPaint::OnSelClick, [&](QObject *) { ++clicks; });
    // Row 0 lies above the stems and branches: no option changes and no click is reported.
    tap(fg.get(), cell(fg.get(), 4, 8, 1, 0));
    EXPECT_EQ(Op().LastFGRightShowType, 1);
    EXPECT_EQ(clicks, 0);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 6; ++i) {
        tap(fg.get(), cell(fg.get(), 4, 8, 1, 3));
        seen.emplace_back(Op().LastFGRightShowType, Op().LastFGLeftShowType);
    }
    // The right annotation counts modulo 6, and the left one moves when the right one wraps to 0.
    // From (1, 0) the fifth tap therefore gives (0, 1) and the sixth (1, 1).
    const std::vector<std::pair<int, int>> want{{2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(clicks, 6);
    EXPECT_FALSE(fg->SelRectangle.Visible);
    // The vertical block cycles the same way from its stem and branch columns.
    auto v = make<TVadMpBgFGV>(700, 400);
    // The option is shared, so this view goes on from the 1 that the six taps above left behind,
    // and one tap gives 2.
    tap(v.get(), cell(v.get(), 14, 12, 5, 5));
    EXPECT_EQ(Op().LastFGRightShowType, 2);
}

TEST_F(MpBgTest, TapCyclesOfThePartViews)
{
    auto join = make<TVadMpBgBigJoin>(400, 40);
    // The starting type goes in first, so the list shows the whole cycle of three: 1, 2, 0 and
    // back to 1.
    std::vector<int> seen{join->ShowType};
    for (int i = 0; i < 3; ++i) {
        tap(join.get(), QPointF(200, 20));
        seen.push_back(join->ShowType);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(join->BackgroundColor(), 0xFFFFF0F5u);

    auto misc = make<TVadMpBgMisc>(300, 200);
    tap(misc.get(), QPointF(150, 100));
    EXPECT_EQ(misc->ShowType, 1);
    EXPECT_EQ(misc->BackgroundColor(), 0xFFFFF0F5u);

    auto down = make<TVadMpBgFGDownHi>(300, 300);
    for (int i = 0; i < 3; ++i)
        tap(down.get(), QPointF(150, 150));
    EXPECT_EQ(down->Type(), TBgFGDownType::FG4SS);

    // 5 is the last of the six values, so a single tap must wrap to 0.
    Op().LastTGStarShowType = 5;
    auto hi = make<TVadMpBgFGHi>(300, 300);
    int clicks = 0;
    QObject::connect(hi.get(), &TVadTouchPaint::OnSelClick, [&](QObject *) { ++clicks; });
    tap(hi.get(), QPointF(150, 150));
    EXPECT_EQ(Op().LastTGStarShowType, 0);
    EXPECT_EQ(clicks, 2); // once by the base, once after the change
}

TEST_F(MpBgTest, SixtyYearTableStartAge)
{
    auto y = make<TVadMpBgYear60s>(300, 400);
    struct Case { int ageMode; int start; };
    // Modes 0 and 2 count ages from 0, modes 1 and 9 from 1. The second page starts 60 later, so
    // mode 1 gives 1 and then 61.
    const Case cases[] = {{0, 0}, {2, 0}, {1, 1}, {9, 1}};
    for (const Case &c : cases) {
        FOp().AgeMode = quint8(c.ageMode);
        // The tap at the end of the previous round left the view on its second page. The same view
        // serves all cases, so AgeStart must follow the mode as it is now.
        y->ShowType = 0;
        EXPECT_EQ(y->AgeStart(), c.start) << c.ageMode;
        tap(y.get(), QPointF(150, 200));
        EXPECT_EQ(y->AgeStart(), c.start + 60) << c.ageMode;
    }
}

// Luck grid: the window stays in 1..ShowAll; cells follow the flow order.
TEST_F(MpBgTest, LuckGridSelection)
{
    auto big = make<TVadMpBgBigHi>(300, 300);
    EXPECT_EQ(big->SelBig(), F().NowFlowBig);
    Op().ShowFlowOrder = 1;
    big->ShowUpdate();
    // In this order, periods run along the rows from the left: cell (x, y) holds y * 3 + x + 1, so
    // (0, 0) is 1 and (2, 2) is 9.
    tap(big.get(), cell(big.get(), 3, 3, 0, 0));
    EXPECT_EQ(big->SelBig(), 1);
    tap(big.get(), cell(big.get(), 3, 3, 2, 2));
    EXPECT_EQ(big->SelBig(), 9);
    Op().ShowFlowOrder = 0;
    big->ShowUpdate();
    // The other order mirrors each row, which puts period 3 in the top left cell.
    tap(big.get(), cell(big.get(), 3, 3, 0, 0));
    EXPECT_EQ(big->SelBig(), 3);
    big->SetBgBigHiType(TBgBigHiType::_10x1);
    tap(big.get(), cell(big.get(), 10, 1, 0, 0));
    // Mirroring applies to the single row as well, so its leftmost cell is the last period, 10.
    EXPECT_EQ(big->SelBig(), 10);
    for (int q = 1; q <= 10; ++q) {
        int x = 0, y = 0;
        big->BigToXY(q, x, y);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
    }
    big->SetSelBig(0);
    EXPECT_FALSE(big->SelRectangle.Visible); // below the first period: hidden
    big->Today();
    EXPECT_EQ(big->SelBig(), F().NowFlowBig);
    EXPECT_TRUE(big->SelRectangle.Visible);
}

TEST_F(MpBgTest, YearGridShapesAndWrap)
{
    Op().ShowFlowOrder = 1;
    auto y = make<TVadMpBgYearHi>(600, 200);
    int x = 0, r = 0;
    // 10 x 1 shows the first ten pillars only.
    {
        // Painting straight onto a recording canvas shows which years are drawn: a year outside
        // the grid leaves no text.
        Rec rec;
        y->PaintCanvas(nullptr, rec.C, QRectF(0, 0, 600, 200));
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(rec.find(QString::number(y->YearP[k].Tag())) != nullptr, k < 10) << k;
        // An index without a cell gives false; x and r are not to be used then.
        EXPECT_FALSE(y->SelToCell(10, x, r));
    }
    y->SetBgYearHiType(TBgYearHiType::_2x10);
    for (int k = 0; k < 20; ++k) {
        ASSERT_TRUE(y->SelToCell(k, x, r));
        // The first ten fill the left column from the top, so index 13 is column 1, row 3.
        // CellToSel must undo the mapping exactly.
        EXPECT_EQ(x, k / 10) << k;
        EXPECT_EQ(r, k % 10);
        EXPECT_EQ(y->CellToSel(x, r), k);
    }
    Op().ShowFlowOrder = 0; // mirrored: the first ten at the right
    // The option is read at the call, so the mirrored position is returned without a refresh of
    // the view.
    ASSERT_TRUE(y->SelToCell(3, x, r));
    EXPECT_EQ(x, 1);
    // Years from a year pillar stored as 0 at age 0: no number below 0 or past 59.
    My().UseFG = true;
    for (int i = 0; i < 4; ++i)
        My().MyP4[i] = TPillar(std::array<int, 4>{0, 3, 6, 7}[i]);
    // Recalculates with UseFG already set, so the pillars entered above are in place when AccFate
    // runs.
    Birth(At(1984, 2, 5));
    // Comes after Birth, so that its recalculation cannot replace the age.
    F().BgBigPP[1].SetAge(0);
    auto u = make<TVadMpBgYearHi>(600, 200);
    u->SetFlowBig(1);
    // Age 1 falls on the year pillar itself, so age 0 is the one before it: 0 - 1 wraps to 59, and
    // the next two are 0 and 1.
    EXPECT_EQ(u->YearP[0].FG(), 59);
    EXPECT_EQ(u->YearP[1].FG(), 0);
    EXPECT_EQ(u->YearP[2].FG(), 1);
    EXPECT_LT(u->YearP[0].Tag(), 0);
    EXPECT_EQ(u->YearP[0].Age(), 0);
    // Twenty years from a year: numbers pass 60 and wrap.
    u->SetYear(2040);
    // 2040 is 庚申 in the calendar, number 57 with 甲子 as 1, so the step from 59 to 0 comes at 2043.
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(u->YearP[i].FG(), 0);
        EXPECT_LT(u->YearP[i].FG(), 60);
        EXPECT_EQ(u->YearP[i].Tag(), 2040 + i);
        // A list set by year has no age to show, and -1 stands for that.
        EXPECT_EQ(u->YearP[i].Age(), -1);
        if (i > 0)
            EXPECT_EQ(u->YearP[i].FG(), (u->YearP[i - 1].FG() + 1) % 60);
    }
}

TEST_F(MpBgTest, MonthGridPillarsAndLabels)
{
    auto m = make<TVadMpBgMonthHi>(600, 300);
    // A year with stem 甲 starts on 丙寅; the numbers wrap past 60.
    m->FlowYear = 2020;
    m->SetFlowYearFG(1);
    EXPECT_EQ(m->MonthP[0].FG(), 3);
    m->SetFlowYearFG(50); // 癸丑: 甲寅 .. 乙丑
    EXPECT_EQ(m->MonthP[0].FG(), 51);
    // Eleven months after 51 is 62, which wraps to 2, the 乙丑 named above.
    EXPECT_EQ(m->MonthP[11].FG(), 2);
    for (const auto &p : m->MonthP) {
        EXPECT_GE(p.FG(), 0);
        EXPECT_LT(p.FG(), 60);
    }
    QString l1, l2;
    m->MonthLabels(0, l1, l2);
    EXPECT_EQ(l1, QStringLiteral("1") + JHStr[2]);
    // The first month starts at 立春, which fell on 4 February in 2020.
    EXPECT_EQ(l2, QStringLiteral("2/4"));
    m->MonthLabels(11, l1, l2);
    EXPECT_EQ(l1, QStringLiteral("12") + JHStr[0]);
    // The twelfth month begins in January of the following year; the day is left open.
    EXPECT_TRUE(l2.startsWith(QStringLiteral("1/"))) << l2.toStdString();
    // Hand-entered pillars: month number and 月.
    My().UseFG = true;
    auto u = make<TVadMpBgMonthHi>(600, 300);
    u->FlowYear = 2020;
    u->MonthLabels(4, l1, l2);
    EXPECT_EQ(l1, QStringLiteral("5") + DateLabelStr[1]);
    // Pillars entered by hand have no calendar dates. The string still held the January date from
    // above, so the call must clear it.
    EXPECT_TRUE(l2.isEmpty());
}

TEST_F(MpBgTest, MonthGridTodaySelectsTheFlowMonth)
{
    auto m = make<TVadMpBgMonthHi>(600, 300);
    m->Today();
    const TVadDate &flow = *F().FlowDate;
    // Guards the next line, where the selection is used as an index and a negative one would read
    // outside the array.
    ASSERT_GE(m->SelMonth(), 0);
    EXPECT_EQ(m->MonthP[m->SelMonth()].FG(), flow.P4[1].FG());
    EXPECT_TRUE(m->SelRectangle.Visible);
}

TEST_F(MpBgTest, FrameGridByOrientation)
{
    struct Case { QRectF r; int x, y; };
    // The wide frame gets 30 x 18. The square one is treated like the tall one, so the choice
    // depends on the width being greater than the height.
    const Case cases[] = {{QRectF(0, 0, 900, 600), 30, 18}, {QRectF(0, 0, 600, 900), 18, 30},
                          {QRectF(0, 0, 600, 600), 18, 30}};
    for (const Case &c : cases) {
        const TTextGrid g = MpBgFrameGrid(c.r);
        EXPECT_EQ(g.X, c.x);
        EXPECT_EQ(g.Y, c.y);
    }
    // The parts' grid is 10 x 22 in both orientations.
    for (QSize s : {QSize(400, 880), QSize(880, 400)}) {
        auto hi = make<TVadMpBgHi>(s.width(), s.height());
        const TTextGrid g = TTextGrid::Create(QRectF(hi->rect()), 10, 22, 0.5f / RetinaScale * RetinaScale);
        // The year grid takes 5 of the 22 rows, about 200 of 880 pixels, and the header all 10
        // columns. The tolerance absorbs the rounding of part positions to whole pixels.
        EXPECT_NEAR(hi->VadMpBgYearHi1->geometry().height(), g.OneH * 5, 2.5) << s.width();
        EXPECT_NEAR(hi->VadMpDateBir1->geometry().width(), g.OneW * 10, 2.5) << s.width();
    }
}

// Detailed chart: a year tap opens the month grid over the lower block, unless
// that block shows the relation hints; a month tap closes it again.
TEST_F(MpBgTest, DetailedChartWiring)
{
    auto hi = make<TVadMpBgHi>(500, 1100);
    hi->Today();
    EXPECT_FALSE(hi->VadMpBgMonthHi1->isVisible());
    TVadMpBgYearHi *y = hi->VadMpBgYearHi1;
    tap(y, TTextGrid::Create(QRectF(y->rect()), 10, 1).ToRect(4, 0, 1, 1).center());
    const int sel = y->SelYear();
    // A missed tap could leave no selection, and sel is used as an index below.
    ASSERT_GE(sel, 0);
    EXPECT_TRUE(hi->VadMpBgMonthHi1->isVisible());
    EXPECT_EQ(hi->VadMpBgMonthHi1->FlowYear, y->YearP[sel].Tag());
    // Must hold before the optional is dereferenced on the next line.
    ASSERT_TRUE(hi->VadMpBgFGDownHi1->YearPP.has_value());
    EXPECT_EQ(hi->VadMpBgFGDownHi1->YearPP->FG(), y->YearP[sel].FG());
    TVadMpBgMonthHi *m = hi->VadMpBgMonthHi1;
    tap(m, QPointF(m->width() / 2.0, m->height() / 4.0));
    EXPECT_FALSE(m->isVisible());

    // With the relation hints in the lower block, a year tap must not cover them: the month grid
    // stays closed and keeps its old year, while the block still receives the new year pillar.
    hi->VadMpBgFGDownHi1->ShowType = int(TBgFGDownType::FG6TS);
    const int oldYear = hi->VadMpBgMonthHi1->FlowYear;
    tap(y, TTextGrid::Create(QRectF(y->rect()), 10, 1).ToRect(7, 0, 1, 1).center());
    EXPECT_FALSE(hi->VadMpBgMonthHi1->isVisible());
    EXPECT_EQ(hi->VadMpBgMonthHi1->FlowYear, oldYear);
    EXPECT_EQ(hi->VadMpBgFGDownHi1->YearPP->FG(), y->YearP[y->SelYear()].FG());

    // A luck-period tap moves the years to that period.
    TVadMpBgBigHi *b = hi->VadMpBgBigHi1;
    Op().ShowFlowOrder = 1;
    b->ShowUpdate();
    tap(b, cell(b, 3, 3, 1, 1)); // period 5
    // Column 1 of row 1 is 1 * 3 + 1 + 1 = 5 in this order.
    EXPECT_EQ(b->SelBig(), 5);
    EXPECT_EQ(y->FlowBig(), 5);
    // The years now begin at the age at which the chosen period starts.
    EXPECT_EQ(y->YearP[0].Age(), F().BgBigPP[5].Age());
    ASSERT_TRUE(hi->VadMpBgFGDownHi1->BigPP.has_value());
    EXPECT_EQ(hi->VadMpBgFGDownHi1->BigPP->FG(), F().BgBigPP[5].FG());
}

TEST_F(MpBgTest, LuckCycleChartFlowPillars)
{
    for (int order : {0, 1, 2, 3}) {
        // Set before the chart is built, as it decides the placement. It controls two things:
        // orders 2 and 3 put the flow pillars on the right, and orders 1 and 2 set ShowOrder to 1.
        Op().ShowFlowFGOrder = order;
        auto f = make<TVadMpBgFlow>(600, 1200);
        f->Today();
        const bool right = order == 2 || order == 3;
        EXPECT_EQ(f->VadMpBgFGFlowHi1->geometry().center().x() > f->VadMpBgFGHi1->geometry().center().x(), right)
            << order;
        EXPECT_EQ(f->VadMpBgFGFlowHi1->ShowOrder, (order == 1 || order == 2) ? 1 : 0) << order;
        ASSERT_TRUE(f->VadMpBgFGFlowHi1->YearPP.has_value());
        // Today selects the current year, so the year pillar carries the present age.
        EXPECT_EQ(f->VadMpBgFGFlowHi1->YearPP->Age(), F().Age);
    }
    Op().ShowFlowOrder = 1;
    auto f = make<TVadMpBgFlow>(600, 1200);
    TVadMpBgYearHi *y = f->VadMpBgYearHi1;
    tap(y, cell(y, 10, 1, 2, 0));
    EXPECT_EQ(f->VadMpBgFGFlowHi1->YearPP->FG(), y->YearP[2].FG());
    EXPECT_EQ(f->VadMpBgMonthHi1->FlowYear, y->YearP[2].Tag());
}

TEST_F(MpBgTest, StandardChartPassesTapsToThePage)
{
    auto c = make<TVadMpBg>(420, 660);
    QStringList got;
    c->SetOnVadMpDateBirClick([&](QObject *) { got << QStringLiteral("date"); });
    c->SetOnVadMpBgDayWonClick([&](QObject *) { got << QStringLiteral("won"); });
    c->SetOnVadMpBgBigsClick([&](QObject *) { got << QStringLiteral("bigs"); });
    // The parts have different types, and an initializer list in a loop needs a single one, hence
    // the casts.
    for (QWidget *w : {static_cast<QWidget *>(c->VadMpDateBir1), static_cast<QWidget *>(c->VadMpBgDayWon1),
                       static_cast<QWidget *>(c->VadMpBgBigs1)}) {
        ASSERT_GT(w->width(), 0);
        tap(w, QPointF(w->width() / 2.0, w->height() / 2.0));
    }
    // Compares the whole list, so a handler that runs twice, or runs for another part, fails too.
    EXPECT_EQ(got, (QStringList{QStringLiteral("date"), QStringLiteral("won"), QStringLiteral("bigs")}));
    // Parts lie inside the chart, the pillars under the header.
    EXPECT_LT(c->VadMpDateBir1->geometry().bottom(), c->VadMpBgFG1->geometry().top() + 2);
    // Child geometry is relative to the chart, as is rect(), so the two can be compared directly.
    for (TVadCustomPaint *p : c->Parts())
        EXPECT_TRUE(c->rect().contains(p->geometry())) << p->metaObject()->className();
    auto v = make<TVadMpBgV>(420, 760);
    for (TVadCustomPaint *p : v->Parts())
        EXPECT_TRUE(v->rect().contains(p->geometry())) << p->metaObject()->className();
    EXPECT_GT(v->VadMpBgFG1->height(), v->VadMpDateBir1->height() * 3);
}

TEST_F(MpBgTest, FactoryAndRegistry)
{
    struct Case { int code; const char *cls; };
    const Case cases[] = {{mmBgMp, "TVadMpBg"},         {mmBgMpV, "TVadMpBgV"},
                          {mmBgMpHi, "TVadMpBgHi"},     {mmBgMpFlow, "TVadMpBgFlow"},
                          {mmBgMpYear60, "TVadMpBgYear60"}, {mmBgMpSS12, "TVadMpBgSS12"},
                          {17, "TVadMpBg"},             {-1, "TVadMpBg"}};
    for (const Case &c : cases) {
        std::unique_ptr<TVadControl> w(CreateMpBgLayout(c.code, nullptr, soft.get()));
        ASSERT_TRUE(w);
        EXPECT_STREQ(w->metaObject()->className(), c.cls) << c.code;
    }
    RegisterMpBgClasses();
    const char *names[] = {"TVadMpDateBir", "TVadMpBgFG", "TVadMpBgFGs", "TVadMpBgDayWon", "TVadMpBgBigs",
                           "TVadMpBgSUS", "TVadMpBgWon", "TVadMpBgMisc", "TVadMpBgBigJoin", "TVadMpBgFGHi",
                           "TVadMpBgBigHi", "TVadMpBgYearHi", "TVadMpBgMonthHi", "TVadMpBgFGDownHi", "TVadMpBgTS",
                           "TVadMpBgYear60s", "TVadMpBgSSTS", "TVadMpBg", "TVadMpBgHi", "TVadMpBgFlow",
                           "TVadMpBgYear60", "TVadMpBgSS12"};
    for (const char *n : names) {
        // Stops here if the name is unknown, before an object is created from it.
        ASSERT_TRUE(IsVadClassRegistered(QString::fromLatin1(n))) << n;
        std::unique_ptr<TVadControl> w(CreateVadClass(QString::fromLatin1(n)));
        ASSERT_TRUE(w) << n;
        // The class name comes from the object itself, so a name registered for a different class
        // is caught.
        EXPECT_STREQ(w->metaObject()->className(), n);
    }
}

// The standard chart renders its pillars: dark strokes in the pillar band of
// the pillar part's picture, the frame drawn in grey on the layout's own.
TEST_F(MpBgTest, RenderedPixels)
{
    auto c = make<TVadMpBg>(420, 660);
    const QImage &fg = c->VadMpBgFG1->ShowBitmap;
    ASSERT_FALSE(fg.isNull());
    int dark = 0;
    // From 2/8 to 5/8 of the height, the rows with the stems and branches. Counting dark pixels
    // tells drawn glyphs from an empty picture without depending on the font.
    for (int y = fg.height() / 4; y < fg.height() * 5 / 8; ++y)
        for (int x = 0; x < fg.width(); ++x)
            dark += qGray(fg.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
    const QImage &frame = c->ShowBitmap;
    ASSERT_FALSE(frame.isNull());
    const double m = 0.5 * RetinaScale;
    // The frame runs half a unit inside the edge. At scale 1 this reads column int(0.5 + 0.5) = 1,
    // halfway down, where the line must have darkened the white.
    const QRgb edge = frame.pixel(int(m + 0.5), frame.height() / 2);
    EXPECT_LT(qGray(edge), 200);
    // The parts paint on pictures of their own, so the middle of the layout's picture stays white.
    EXPECT_EQ(frame.pixel(frame.width() / 2, frame.height() / 2), 0xFFFFFFFFu);
}

// Many births through every layout at two shapes: every part renders.
TEST_F(MpBgTest, SweepOfDatesThroughEveryLayout)
{
    int renders = 0;
    for (int i = 0; i < 24; ++i) {
        const int year = 1901 + i * 8;
        // Years run from 1901 to 2085 in steps of 8. The day stays at 28 or below, so the date
        // exists in any month.
        Birth(At(year, 1 + i % 12, 1 + (i * 7) % 28, (i * 5) % 24, (i * 13) % 60), i % 2);
        My().HourGood = i % 5 == 0;
        // Every third birth gets a stem from 0 to 9, the others -1.
        F().BgTG = i % 3 == 0 ? i % 10 : -1;
        Op().ShowFGOrder = i % 2;
        Op().ShowFlowOrder = (i / 2) % 2;
        Op().LastFGRightShowType = i % 6;
        Op().LastTGStarShowType = (i + 3) % 6;
        Op().ShowDateGB = i % 4 == 0;
        for (int code = 0; code < 6; ++code) {
            std::unique_ptr<TVadControl> w(CreateMpBgLayout(code, nullptr, soft.get()));
            w->resize(i % 2 ? QSize(360, 640) : QSize(640, 360));
            // These layouts are never shown; ShowUpdate has to render them all the same.
            w->ShowUpdate();
            for (auto *p : w->findChildren<TVadCustomPaint *>())
                renders += !p->ShowBitmap.isNull();
        }
    }
    // A lower bound: 24 births in 6 layouts make 144 charts, so more than 480 pictures means over
    // three for each on average.
    EXPECT_GT(renders, 24 * 20);
}

// One ShowUpdate renders each visible part once, also when the placement
// resizes them; the hidden month grid waits until it is shown.
TEST_F(MpBgTest, LayoutRendersEachPartOnce)
{
    auto hi = make<TVadMpBgHi>(500, 1100);
    hi->resize(520, 1000);
    for (const bool resize : {false, true}) {
        // RenderCount keeps growing from the first render on, so the test compares against values
        // taken just before the step.
        std::vector<int> before;
        for (auto *p : hi->Parts())
            before.push_back(p->RenderCount);
        // The width has to change, since Qt sends no resize event for an unchanged size.
        if (resize)
            hi->resize(hi->width() + 40, hi->height());
        else
            hi->ShowUpdate();
        for (size_t i = 0; i < hi->Parts().size(); ++i) {
            TVadCustomPaint *p = hi->Parts()[i];
            // A count of 2 would mean that a part was painted once by its own resize and again by
            // the layout's refresh.
            EXPECT_EQ(p->RenderCount - before[i], p->isHidden() ? 0 : 1) << p->metaObject()->className() << resize;
        }
    }
}
