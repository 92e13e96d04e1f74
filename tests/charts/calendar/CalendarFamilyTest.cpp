#include "charts/ChartsTestEnv.h"

#include "charts/calendar/CalendarScroll.h"
#include "charts/calendar/CustomCalendar.h"
#include "charts/calendar/YearCalendar.h"
#include "common/Wait.h"

#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

using namespace chartstest;

namespace calfamtest {

class CalendarFamilyTest : public ChartsEnv {
protected:
    void SetUp() override
    {
        ChartsEnv::SetUp();
        oldScale = RetinaScale;
        RetinaScale = 1;
        ResetMonthBitmap();
    }
    void TearDown() override
    {
        ResetMonthBitmap();
        RetinaScale = oldScale;
        ChartsEnv::TearDown();
    }
    // A drag on W from local point P0 by Delta (global), ending with a last
    // step of LastStep along the delta's direction, then the release.
    static void drag(QWidget *W, QPoint P0, QPoint Delta, int LastStep)
    {
        const QPoint g0 = W->mapToGlobal(P0);
        QTest::mousePress(W, Qt::LeftButton, {}, P0);
        const double len = std::max(std::abs(Delta.x()), std::abs(Delta.y()));
        const QPoint unit(Delta.x() == 0 ? 0 : Delta.x() / int(len), Delta.y() == 0 ? 0 : Delta.y() / int(len));
        const QPoint before = Delta - unit * LastStep;
        for (const QPoint &to : {unit * 15, before, Delta}) {
            if (to == QPoint())
                continue;
            QTest::mouseMove(W, W->mapFromGlobal(g0 + to));
        }
        QTest::mouseRelease(W, Qt::LeftButton, {}, W->mapFromGlobal(g0 + Delta));
    }
    static void settle(const TVadPageScroll &S)
    {
        EXPECT_TRUE(testutil::waitFor([&] { return !S.Sliding(); })) << "the page comes to rest";
    }

    float oldScale = 1;
};

// All six calendar controls are created by name.
TEST_F(CalendarFamilyTest, RegisteredByName)
{
    RegisterCalendarFamilyClasses();
    for (const char *name : {"TVadCalendar", "TVadYearCalendar", "TVadCalendarScroll", "TVadYearCalendarScroll",
                             "TVadCalendarFG", "TVadCalendarMonth"}) {
        std::unique_ptr<TVadControl> c(CreateVadClass(QString::fromLatin1(name)));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(QString::fromLatin1(c->metaObject()->className()), QString::fromLatin1(name));
    }
}

// A drag moves the page's parent only beyond 30 pixels along the swipe axis;
// any pan keeps the release from selecting, and a later tap selects again.
TEST_F(CalendarFamilyTest, PanMovesParentBeyondThirty)
{
    struct Case {
        TOrientation o;
        QPoint delta;
        QPoint moved;
    };
    const Case cases[] = {
        {TOrientation::Vertical, {0, 30}, {0, 0}},    {TOrientation::Vertical, {0, 31}, {0, 31}},
        {TOrientation::Vertical, {0, -60}, {0, -60}}, {TOrientation::Vertical, {60, 0}, {0, 0}},
        {TOrientation::Horizontal, {-30, 0}, {0, 0}}, {TOrientation::Horizontal, {45, 0}, {45, 0}},
        {TOrientation::Horizontal, {0, 80}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x() << "," << c.delta.y());
        QWidget window;
        window.resize(600, 600);
        QWidget host(&window);
        host.setGeometry(100, 100, 350, 350);
        TVadCalendar cal(&host);
        cal.setGeometry(0, 0, 350, 350);
        cal.SetOrientation(c.o);
        cal.SetSelectDateTime(At(2024, 5, 15));
        window.show();
        cal.ShowUpdate();
        int ends = 0, selected = 0;
        cal.OnGestureEnd = [&](QObject *, const QPointF &) { ++ends; };
        cal.OnDaySelected = [&](QObject *) { ++selected; };
        const double before = cal.SelectDateTime();

        drag(&cal, QPoint(100, 100), c.delta, 5);
        EXPECT_EQ(host.pos() - QPoint(100, 100), c.moved);
        EXPECT_EQ(ends, 1);
        EXPECT_DOUBLE_EQ(cal.SelectDateTime(), before);
        EXPECT_EQ(cal.VadDate->Day(), 15);
        EXPECT_EQ(selected, 0);
        EXPECT_TRUE(cal.CanSelect);

        // A tap on cell 0 (a day of April) now selects.
        host.move(100, 100);
        const double first = cal.FirstDateTime;
        const QPointF tap = cal.IndexRect(0, 1).center();
        QTest::mouseClick(&cal, Qt::LeftButton, {}, tap.toPoint());
        EXPECT_DOUBLE_EQ(cal.SelectDateTime(), first);
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(ends, 1);
    }
}

// The 42 cells: the first shown day by the week start, the month's days at
// full opacity and the others faded; a custom cell painter replaces the default.
TEST_F(CalendarFamilyTest, MonthCellsAndCustomPainter)
{
    struct Case {
        int y, m, startOfWeek;
        int firstY, firstM, firstD;
        int inMonth;
    };
    const Case cases[] = {
        {2024, 2, 0, 2024, 1, 28, 29},  // Thursday 1st, weeks from Sunday
        {2024, 2, 1, 2024, 1, 29, 29},  // weeks from Monday
        {2023, 2, 1, 2023, 1, 30, 28},
        {2024, 9, 0, 2024, 9, 1, 30},   // Sunday 1st starts the grid
        {2024, 9, 1, 2024, 8, 26, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << " start " << c.startOfWeek);
        TVadCalendar cal;
        cal.SetStartOfWeek(c.startOfWeek);
        cal.VadDate->SetInputDateTime(At(c.y, c.m, 10));
        std::vector<std::pair<double, float>> cells;
        cal.OnDrawDate = [&](QObject *, Canvas &, const QRectF &, double D, float q) { cells.emplace_back(D, q); };
        Rec r;
        cal.PaintCanvas(&cal, r.C, QRectF(0, 0, 700, 700));
        ASSERT_EQ(cells.size(), 42u);
        EXPECT_DOUBLE_EQ(cells[0].first, VadEncodeDate(c.firstY, c.firstM, c.firstD));
        EXPECT_DOUBLE_EQ(cal.FirstDateTime, cells[0].first);
        EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](auto &p) { return p.second == 1.f; }), c.inMonth);
        EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](auto &p) { return p.second == 0.25f; }),
                  42 - c.inMonth);
        // Custom painting leaves no day numbers of its own.
        EXPECT_TRUE(r.texts().size() == 7u);
    }
}

// Selecting a date: within the shown month only the mark moves; another
// month goes to OnOutDaySelected when assigned, else repaints; a
// programmatic change raises no event.
TEST_F(CalendarFamilyTest, MonthSelectDate)
{
    struct Case {
        double target;
        bool outHandler;
        bool nowEdit;
        int renders, outs, selected;
    };
    const Case cases[] = {
        {At(2024, 5, 20), false, false, 0, 0, 1},
        {At(2024, 5, 20), true, false, 0, 0, 1},
        {At(2024, 6, 3), true, false, 0, 1, 1},
        {At(2024, 6, 3), false, false, 1, 0, 1},
        {At(2024, 6, 3), true, true, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " out " << c.outHandler << " edit " << c.nowEdit);
        TVadCalendar cal;
        cal.resize(350, 350);
        cal.VadDate->SetInputDateTime(At(2024, 5, 15));
        cal.ShowUpdate();
        int outs = 0, selected = 0;
        double oldArg = 0, newArg = 0;
        if (c.outHandler)
            cal.OnOutDaySelected = [&](QObject *, double o, double n) { ++outs; oldArg = o; newArg = n; };
        cal.OnDaySelected = [&](QObject *) { ++selected; };
        const int renders = cal.RenderCount;
        cal.NowEdit = c.nowEdit;
        cal.SetSelectDateTime(c.target);
        cal.NowEdit = false;
        EXPECT_EQ(cal.RenderCount - renders, c.renders);
        EXPECT_EQ(outs, c.outs);
        EXPECT_EQ(selected, c.selected);
        EXPECT_DOUBLE_EQ(cal.SelectDateTime(), std::floor(c.target));
        if (c.outs) {
            EXPECT_DOUBLE_EQ(oldArg, At(2024, 5, 15));
            EXPECT_DOUBLE_EQ(newArg, std::floor(c.target));
        }
        if (c.renders == 0 && !c.outHandler) {
            // The mark sits on the new day's cell.
            EXPECT_EQ(cal.DayIndex, cal.StartDayIndex + 19);
            EXPECT_EQ(cal.SelRectangle.Bounds, cal.IndexRect(cal.DayIndex, 1));
        }
    }
}

// Year page: 29 February is hit in a leap year only; the same spot in a
// common year selects the month (its 1st).
TEST_F(CalendarFamilyTest, YearLeapDayHit)
{
    TVadYearCalendar cal;
    cal.resize(400, 300);
    cal.VadDate->SetInputDateTime(At(2024, 6, 1));
    cal.ShowUpdate();
    int days = 0, months = 0;
    cal.OnDaySelected = [&](QObject *) { ++days; };
    cal.OnMonthSelected = [&](QObject *) { ++months; };
    const QRectF leap = cal.DayData[2][29].Rect;
    ASSERT_FALSE(leap.isEmpty());
    EXPECT_TRUE(cal.LeapYear);

    struct Case {
        int year;
        int days, months;
        double date;
    };
    const Case cases[] = {
        {2024, 1, 0, VadEncodeDate(2024, 2, 29)},
        {2023, 0, 1, VadEncodeDate(2023, 2, 1)},
        {1900, 0, 1, VadEncodeDate(1900, 2, 1)},  // no leap day in a century year
        {2000, 1, 0, VadEncodeDate(2000, 2, 29)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        days = months = 0;
        cal.SetYear(c.year);
        cal.ShowUpdate();
        EXPECT_EQ(cal.DayData[2][29].Rect.isEmpty(), c.days == 0);
        // Where the day lies in this year (the leap day moves with the weekday).
        const QRectF r = c.days ? cal.DayData[2][29].Rect : leap;
        QTest::mouseClick(&cal, Qt::LeftButton, {}, r.center().toPoint());
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(months, c.months);
        EXPECT_DOUBLE_EQ(cal.SelectDateTime(), c.date);
        EXPECT_EQ(cal.MonthIndex, -1);
    }
}

// The month pictures are rendered once per length and first column, reused
// by every year with the same months, and rendered again after a reset.
TEST_F(CalendarFamilyTest, MonthPictureCache)
{
    auto keys = [] {
        std::vector<qint64> k;
        for (int n = 28; n <= 31; ++n)
            for (int c = 0; c < 7; ++c)
                k.push_back(MonthBitmap(n, c).isNull() ? 0 : MonthBitmap(n, c).cacheKey());
        return k;
    };
    auto filled = [](const std::vector<qint64> &k) { return std::count_if(k.begin(), k.end(), [](qint64 v) { return v; }); };
    TVadYearCalendar a;
    a.resize(400, 300);
    a.VadDate->SetInputDateTime(At(2024, 3, 1));
    a.ShowUpdate();
    const auto k2024 = keys();
    EXPECT_GE(filled(k2024), 5);
    EXPECT_LE(filled(k2024), 12);

    struct Case {
        int year;
        bool same;  // the same twelve months as 2024
    };
    for (const Case &c : {Case{2052, true}, Case{1996, true}, Case{2025, false}}) {
        SCOPED_TRACE(c.year);
        const auto before = keys();
        TVadYearCalendar b;
        b.resize(400, 300);
        b.VadDate->SetInputDateTime(At(c.year, 3, 1));
        b.ShowUpdate();
        const auto after = keys();
        for (std::size_t i = 0; i < after.size(); ++i)
            if (before[i] != 0)
                EXPECT_EQ(after[i], before[i]) << i;  // never rendered twice
        EXPECT_EQ(after == k2024, c.same);
    }

    ResetMonthBitmap();
    EXPECT_EQ(filled(keys()), 0);
    a.ShowUpdate();
    const auto again = keys();
    EXPECT_EQ(filled(again), filled(k2024));
    for (std::size_t i = 0; i < again.size(); ++i)
        if (k2024[i] != 0)
            EXPECT_NE(again[i], k2024[i]);

    // The year container's re-layout after a resize renders them anew too.
    TVadYearCalendarScroll s;
    s.resize(400, 300);
    s.SetYear(2024);
    const auto beforeResize = keys();
    s.ResizeUpdate();
    const auto afterResize = keys();
    for (std::size_t i = 0; i < afterResize.size(); ++i)
        if (beforeResize[i] != 0)
            EXPECT_NE(afterResize[i], beforeResize[i]);
}

// A swipe past half the page or a fast last step turns the month page; a
// short slow one springs back.
TEST_F(CalendarFamilyTest, MonthSwipe)
{
    struct Case {
        TOrientation o;
        QPoint delta;
        int lastStep;
        int year, month;
    };
    const Case cases[] = {
        {TOrientation::Vertical, {0, 160}, 5, 2024, 4},    // past half: previous month
        {TOrientation::Vertical, {0, 100}, 5, 2024, 5},    // springs back
        {TOrientation::Vertical, {0, 40}, 10, 2024, 4},    // short flick down
        {TOrientation::Vertical, {0, -160}, 5, 2024, 6},
        {TOrientation::Vertical, {0, -40}, 10, 2024, 6},
        {TOrientation::Vertical, {0, 20}, 5, 2024, 5},     // the page never moved
        {TOrientation::Horizontal, {160, 0}, 5, 2024, 4},
        {TOrientation::Horizontal, {-40, 0}, 10, 2024, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x() << "," << c.delta.y() << " step " << c.lastStep);
        QWidget window;
        window.resize(300, 300);
        TVadCalendarScroll s(&window);
        s.setGeometry(0, 0, 300, 300);
        s.SetOrientation(c.o);
        s.SetSelectDateTime(At(2024, 5, 15));
        window.show();
        int ends = 0;
        s.OnScrollEnd = [&](QObject *) { ++ends; };
        TVadCustomCalendar *page = s.Current();
        drag(page, QPoint(150, 150), c.delta, c.lastStep);
        EXPECT_TRUE(page->testAttribute(Qt::WA_TransparentForMouseEvents));
        settle(s);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(s.VadDate()->Year(), c.year);
        EXPECT_EQ(s.VadDate()->Month(), c.month);
        EXPECT_EQ(s.Offset(), 0);
        EXPECT_EQ(s.Current()->pos(), c.o == TOrientation::Vertical ? QPoint(0, 300) : QPoint(300, 0));
        EXPECT_FALSE(s.Current()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The outer pages hold the neighbouring months.
        EXPECT_EQ((s.Page(0)->VadDate->Month() % 12) + 1, c.month);
        EXPECT_EQ(s.Page(2)->VadDate->Month(), c.month % 12 + 1);
    }
}

// A tap on a day of the next or previous month turns to that month with the
// day selected.
TEST_F(CalendarFamilyTest, MonthOutDayTurnsPage)
{
    struct Case {
        int cell;
        int month, day;
    };
    // May 2024 from Monday: cell 0 is 29 April, cell 41 is 9 June.
    for (const Case &c : {Case{0, 4, 29}, Case{41, 6, 9}}) {
        SCOPED_TRACE(c.cell);
        QWidget window;
        window.resize(300, 300);
        TVadCalendarScroll s(&window);
        s.setGeometry(0, 0, 300, 300);
        s.SetSelectDateTime(At(2024, 5, 15));
        window.show();
        int selected = 0;
        s.OnDaySelected = [&](QObject *) { ++selected; };
        auto *page = s.CurrentMonth();
        QTest::mouseClick(page, Qt::LeftButton, {}, page->IndexRect(c.cell, 1).center().toPoint());
        EXPECT_EQ(selected, 1);
        settle(s);
        EXPECT_EQ(s.VadDate()->Month(), c.month);
        EXPECT_EQ(s.VadDate()->Day(), c.day);
        EXPECT_DOUBLE_EQ(s.SelectDateTime(), VadEncodeDate(2024, c.month, c.day));
        EXPECT_EQ(s.Offset(), 0);
    }
}

// Container steps act on the current page and date the outer ones; years
// wrap between 1 and 3000.
TEST_F(CalendarFamilyTest, ContainerStepsAndYearWrap)
{
    TVadCalendarScroll m;
    m.resize(300, 300);
    m.SetSelectDateTime(At(2024, 12, 31));
    int selected = 0;
    m.OnDaySelected = [&](QObject *) { ++selected; };
    m.IncDay();
    EXPECT_EQ(m.VadDate()->Year(), 2025);
    EXPECT_EQ(m.Page(0)->VadDate->Month(), 12);
    EXPECT_EQ(m.Page(2)->VadDate->Month(), 2);
    EXPECT_EQ(m.LastYear, 2025);
    EXPECT_EQ(selected, 1);
    m.DecMonth();
    EXPECT_EQ(m.VadDate()->Month(), 12);
    EXPECT_EQ(m.Page(2)->VadDate->Year(), 2025);
    EXPECT_EQ(selected, 2);

    struct Case {
        int year, prev, next;
    };
    TVadYearCalendarScroll y;
    y.resize(300, 400);
    for (const Case &c : {Case{1, 3000, 2}, Case{3000, 2999, 1}, Case{2024, 2023, 2025}}) {
        SCOPED_TRACE(c.year);
        y.SetYear(c.year);
        EXPECT_EQ(y.Year(), c.year);
        EXPECT_EQ(y.Page(0)->Year(), c.prev);
        EXPECT_EQ(y.Page(2)->Year(), c.next);
        EXPECT_EQ(y.LastYear, c.year);
    }
}

// A swipe on the year pages turns the year.
TEST_F(CalendarFamilyTest, YearSwipe)
{
    struct Case {
        QPoint delta;
        int lastStep;
        int year;
    };
    for (const Case &c : {Case{{0, 220}, 5, 2023}, Case{{0, -40}, 10, 2025}, Case{{0, 60}, 5, 2024}}) {
        SCOPED_TRACE(c.delta.y());
        QWidget window;
        window.resize(300, 400);
        TVadYearCalendarScroll s(&window);
        s.setGeometry(0, 0, 300, 400);
        s.SetSelectDateTime(At(2024, 5, 15));
        window.show();
        drag(s.Current(), QPoint(150, 200), c.delta, c.lastStep);
        settle(s);
        EXPECT_EQ(s.Year(), c.year);
        EXPECT_EQ(s.Offset(), 0);
    }
}

// Default cells: the pillar column only with ShowFG (or the Moon), the solar
// term and a lunar month's first day in their colours, OnDrawDateEx after
// each cell with its text grid.
TEST_F(CalendarFamilyTest, MonthDefaultCells)
{
    TVadDate term;
    term.SetInputDateTime(VadEncodeDate(2024, 5, 5));
    ASSERT_GE(term.JHnToday, 0);
    const QString termName = JHStr[term.JHnToday % 24];
    const TAlphaColor termColour = term.JHnToday % 2 == 1 ? 0xFFDA70D6 : 0xFF8A2BE2;
    const QString lunarFirst = QString::number(4) + DateLabelStr[1];  // 2024-05-08

    struct Case {
        bool fg, moon;
        int columns;
        int pillars;  // vertical pillar texts
    };
    for (const Case &c : {Case{true, false, 3, 42}, Case{false, false, 2, 0}, Case{false, true, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << "fg " << c.fg << " moon " << c.moon);
        TVadCalendar cal;
        cal.SetShowFG(c.fg);
        cal.SetShowMoon(c.moon);
        cal.VadDate->SetInputDateTime(At(2024, 5, 15));
        std::vector<int> columns;
        cal.OnDrawDateEx = [&](QObject *, Canvas &, const TTextGrid &G, double, float) { columns.push_back(G.X); };
        Rec r;
        cal.PaintCanvas(&cal, r.C, QRectF(0, 0, 700, 700));
        EXPECT_EQ(columns.size(), 42u);
        EXPECT_TRUE(std::all_of(columns.begin(), columns.end(), [&](int x) { return x == c.columns; }));
        int terms = 0, firsts = 0, pillarChars = 0;
        for (const auto &t : r.texts()) {
            if (t.text == termName && t.color == termColour)
                ++terms;
            if (t.text == lunarFirst && t.color == 0xFFFF0000)
                ++firsts;
            if (t.color == 0xFF228B22)
                ++pillarChars;
        }
        EXPECT_EQ(terms, 1);
        EXPECT_EQ(firsts, 1);
        EXPECT_EQ(pillarChars > 0, c.pillars > 0);
    }
}

// The year page lays the months out 4 x 3 when wide and 3 x 4 when tall and
// offers every month and day to the custom painters.
TEST_F(CalendarFamilyTest, YearLayoutAndPainters)
{
    struct Case {
        QSize size;
        int year;
        QPoint may;  // column and row of May
        int days;
    };
    for (const Case &c : {Case{{400, 300}, 2024, {0, 1}, 366}, Case{{300, 400}, 2023, {1, 1}, 365}}) {
        SCOPED_TRACE(c.year);
        TVadYearCalendar cal;
        cal.resize(c.size);
        cal.VadDate->SetInputDateTime(At(c.year, 1, 10));
        int days = 0;
        QPoint may(-1, -1);
        double mayFirst = 0;
        cal.OnDrawDay = [&](QObject *, Canvas &, const TTextGrid &, int, int, double, int, int, int) { ++days; };
        cal.OnDrawMonth = [&](QObject *, Canvas &, const TTextGrid &, int X, int Y, double JD, int, int M) {
            if (M == 5) {
                may = QPoint(X, Y);
                mayFirst = JD;
            }
        };
        cal.ShowUpdate();
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(may, c.may);
        EXPECT_DOUBLE_EQ(mayFirst, VadEncodeDate(c.year, 5, 1));
        const QRectF r = cal.SelMonthRect[5];
        EXPECT_NEAR(r.left(), c.may.x() * r.width(), 1e-6);
        EXPECT_NEAR(r.top(), c.may.y() * r.height(), 1e-6);
        // Each day's hit rectangle lies in its month.
        EXPECT_TRUE(r.contains(cal.DayData[5][31].Rect.center()));
    }
}

} // namespace calfamtest
