#include "charts/ChartsTestEnv.h"

#include "charts/calendar/Calendar.h"
#include "charts/calendar/CalendarFG.h"
#include "engines/cmdj/FateCMDJ.h"
#include "ui/Graphics.h"

#include <QtTest/QTest>

using namespace chartstest;

namespace caltest {

constexpr TAlphaColor FadedAlpha = 76u << 24; // 0.3 of an opaque colour

class CalendarTest : public ChartsEnv {
protected:
    void SetUp() override
    {
        ChartsEnv::SetUp();
        oldScale = RetinaScale;
        RetinaScale = 1;
        cal = std::make_unique<TVadCalendarMonth>();
    }
    void TearDown() override
    {
        cal.reset();
        RetinaScale = oldScale;
        ChartsEnv::TearDown();
    }
    // Shows the month of y-m-d (that day selected) and records one paint.
    void paint(Rec &r, int y, int m, int d, const QRectF &Area = QRectF(0, 0, 700, 600))
    {
        cal->VadDate->SetInputDateTime(At(y, m, d));
        cal->PaintCanvas(cal.get(), r.C, Area);
    }
    // The day-number texts of the grid in cell order (bold, drawn after the pillar).
    static std::vector<TCanvasRecord> dayNumbers(const Rec &r)
    {
        std::vector<TCanvasRecord> out;
        for (const auto &t : r.texts()) {
            bool ok = false;
            t.text.toInt(&ok);
            if (ok && t.text.size() <= 2)
                out.push_back(t);
        }
        return out;
    }
    void attachEngine()
    {
        cal->VadCMDJ_ = soft->VadCMDJ.get();
        cal->VadCMDJBusy_ = &soft->VadCMDJBusy;
    }

    std::unique_ptr<TVadCalendarMonth> cal;
    float oldScale = 1;
};

QString dayPillar(double T)
{
    TVadDate d(false, T);
    return StemStr[d.P4[2].TG()] + BranStr[d.P4[2].DG()];
}

} // namespace caltest

using namespace caltest;

// Months whose 1st falls on each weekday, with the week starting on Sunday and
// on Monday: the 1st lies in the first row, the grid holds 42 days in a row,
// the month's own days are opaque and the others faded.
TEST_F(CalendarTest, FortyTwoCellsForMonthsStartingOnEachWeekday)
{
    struct Case { int y, m, days, weekday; }; // weekday of the 1st, 1 = Sunday
    const Case months[] = {
        {2023, 10, 31, 1}, {2024, 1, 31, 2}, {2023, 8, 31, 3}, {2023, 11, 30, 4},
        {2024, 2, 29, 5},  {2023, 9, 30, 6}, {2024, 6, 30, 7}, {2015, 2, 28, 1},
    };
    for (int sow : {0, 1}) {
        cal->SetStartOfWeek(sow);
        for (const Case &c : months) {
            SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << " start " << sow);
            ASSERT_EQ(VadDayOfWeek(VadEncodeDate(c.y, c.m, 1)), c.weekday);
            Rec r;
            paint(r, c.y, c.m, 10);
            const int start = (c.weekday - 1 - sow + 7) % 7;
            EXPECT_EQ(cal->StartDayIndex, start);
            EXPECT_DOUBLE_EQ(cal->FirstDateTime, VadEncodeDate(c.y, c.m, 1) - start);
            const auto nums = dayNumbers(r);
            ASSERT_EQ(nums.size(), 42u);
            int inMonth = 0;
            for (int i = 0; i < 42; ++i) {
                TVadDate d(false, cal->FirstDateTime + i);
                EXPECT_EQ(nums[i].text, QString::number(d.Day())) << i;
                const bool own = d.Month() == c.m;
                inMonth += own;
                EXPECT_EQ(nums[i].color & 0xFF000000u, own ? 0xFF000000u : FadedAlpha) << i;
                // The cell's rectangle holds the text's centre.
                EXPECT_TRUE(cal->IndexRect(i, 1).contains(nums[i].rect.center())) << i;
            }
            EXPECT_EQ(inMonth, c.days);
            // A month starting on the first column shows no day before it.
            if (start == 0) {
                EXPECT_EQ(nums[0].text, QStringLiteral("1"));
            }
            EXPECT_EQ(cal->DayIndex, start + 9);
        }
    }
}

// Pillars: grey in the month, light grey outside, never faded; Saturday and
// Sunday numbers in their colours.
TEST_F(CalendarTest, PillarsAndWeekendColours)
{
    Rec r;
    paint(r, 2024, 6, 15); // 1 June 2024 is a Saturday
    const auto nums = dayNumbers(r);
    ASSERT_EQ(nums.size(), 42u);
    const int start = cal->StartDayIndex;
    EXPECT_EQ(nums[start].color, 0xFF008000u);     // Saturday 1st
    EXPECT_EQ(nums[start + 1].color, 0xFFFF0000u); // Sunday 2nd
    EXPECT_EQ(nums[start + 2].color, 0xFF000000u);
    const auto pillarColour = [&](double T) {
        const QString p = dayPillar(T);
        std::vector<TAlphaColor> cs;
        for (const auto &t : r.texts())
            if (t.text == p.left(1))
                cs.push_back(t.color);
        return cs;
    };
    EXPECT_EQ(pillarColour(VadEncodeDate(2024, 6, 1)).front(), 0xFF808080u);
    // 31 May: the cell before the 1st, light grey.
    const auto before = pillarColour(VadEncodeDate(2024, 5, 31));
    EXPECT_NE(std::find(before.begin(), before.end(), 0xFFD3D3D3u), before.end());
}

// 1582: the grid follows the program's calendar, 4 October then 15 October.
TEST_F(CalendarTest, October1582SkipsTenDays)
{
    Rec r;
    paint(r, 1582, 10, 1);
    const auto nums = dayNumbers(r);
    ASSERT_EQ(nums.size(), 42u);
    QStringList own;
    for (int i = cal->StartDayIndex; i < 42 && own.size() < 21; ++i)
        own << nums[i].text;
    EXPECT_EQ(own.mid(0, 6).join(u','), QStringLiteral("1,2,3,4,15,16"));
    EXPECT_EQ(own.last(), QStringLiteral("31"));
    // Friday 15 October follows Thursday 4 October in the next column.
    const int i4 = cal->StartDayIndex + 3;
    EXPECT_EQ(nums[i4 + 1].text, QStringLiteral("15"));
    EXPECT_EQ(VadDayOfWeek(VadEncodeDate(1582, 10, 15)), 6);
    EXPECT_EQ((i4 + 1) % 7, (6 - 1 - cal->StartOfWeek() + 7) % 7);
}

// The lunar line: the month's first day reads "4月", the leap month's "閏4",
// in red; ordinary days in maroon; a solar term wins over a lunar first day.
TEST_F(CalendarTest, LunarLineLeapMonthAndTerms)
{
    struct Case { int y, m, d; QString text; TAlphaColor color; };
    const Case cases[] = {
        {2020, 4, 23, QStringLiteral("4月"), 0xFFFF0000},  // 四月初一
        {2020, 5, 23, QStringLiteral("閏4"), 0xFFFF0000},  // 閏四月初一
        {2020, 5, 24, QStringLiteral("初二"), 0xFF800000},
        {2020, 6, 21, QStringLiteral("夏至"), 0xFF008000}, // a principal term
        {2020, 6, 5, QStringLiteral("芒種"), 0xFF9400D3},  // a sectional term
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Rec r;
        paint(r, c.y, c.m, c.d);
        const int i = cal->StartDayIndex + c.d - 1;
        const QRectF cell = cal->IndexRect(i, 1);
        const TCanvasRecord *hit = nullptr;
        for (const auto &t : r.texts())
            if (t.text == c.text && cell.contains(t.rect.center()))
                hit = &t;
        ASSERT_NE(hit, nullptr) << r.textList().join(u' ').toStdString();
        EXPECT_EQ(hit->color, c.color);
    }
    // A day that is both a lunar first day and a term shows the term.
    double found = -1;
    for (double t = VadEncodeDate(2000, 1, 1); t < VadEncodeDate(2030, 1, 1) && found < 0; t += 1) {
        TVadDate d(false, t);
        if (d.Day_() == 1 && d.JHnToday >= 0)
            found = t;
    }
    ASSERT_GE(found, 0);
    TVadDate d(false, found);
    Rec r;
    paint(r, d.Year(), d.Month(), d.Day());
    const QRectF cell = cal->IndexRect(cal->StartDayIndex + d.Day() - 1, 1);
    QStringList inCell;
    for (const auto &t : r.texts())
        if (cell.contains(t.rect.center()))
            inCell << t.text;
    EXPECT_TRUE(inCell.contains(JHStr[d.JHnToday % 24])) << inCell.join(u' ').toStdString();
    EXPECT_FALSE(inCell.contains(QString::number(d.Month_()) + DateLabelStr[1]));
}

// The header follows StartOfWeek; Saturday and Sunday in their colours, the
// other days black whatever DayFontColor is.
TEST_F(CalendarTest, HeaderByStartOfWeek)
{
    cal->SetDayFontColor(0xFF123456);
    struct Case { int sow; QString order; };
    const Case cases[] = {{0, QStringLiteral("日一二三四五六")}, {1, QStringLiteral("一二三四五六日")}};
    for (const Case &c : cases) {
        cal->SetStartOfWeek(c.sow);
        Rec r;
        paint(r, 2024, 6, 1);
        const auto texts = r.texts();
        ASSERT_GE(texts.size(), 7u);
        QString order;
        for (int i = 0; i < 7; ++i) {
            order += texts[i].text;
            const TAlphaColor want = texts[i].text == WeekStr[7] ? 0xFF008000u
                                     : texts[i].text == WeekStr[1] ? 0xFFFF0000u : 0xFF000000u;
            EXPECT_EQ(texts[i].color, want) << i;
            EXPECT_LE(texts[i].rect.bottom(), cal->WeekRect.bottom() + 0.01);
        }
        EXPECT_EQ(order, c.order);
    }
}

// Inning marks: yang innings stored as n mod 9, yin as 10 + n mod 9.
TEST_F(CalendarTest, InningMarkTexts)
{
    struct Case { int v; QString text; TAlphaColor color; };
    const Case cases[] = {
        {0, QStringLiteral("陽九"), 0xFF1E90FF}, {1, QStringLiteral("陽一"), 0xFF1E90FF},
        {8, QStringLiteral("陽八"), 0xFF1E90FF}, {13, QStringLiteral("陰三"), 0xFFD2691E},
        {10, QStringLiteral("陰九"), 0xFFD2691E}, {16, QStringLiteral("陰六"), 0xFFD2691E},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TVadCalendarMonth::InningText(c.v), c.text) << c.v;
        EXPECT_EQ(TVadCalendarMonth::InningColor(c.v), c.color) << c.v;
    }
}

// With the engine attached every cell carries the mark of the chosen kind; the
// cache is used until a rebuild is due (new month, ReAccCMDJ, a new kind).
TEST_F(CalendarTest, QiMenMarksFromACacheRebuiltOnlyWhenDue)
{
    attachEngine();
    cal->SetShowCMDJType(TShowCMDJType::Inn2);
    Rec r1;
    paint(r1, 2024, 3, 10);
    ASSERT_TRUE(cal->PaintedMarks());
    EXPECT_DOUBLE_EQ(cal->CMDJFirstDateTime, cal->FirstDateTime);
    EXPECT_FALSE(cal->ReAccCMDJ);
    // The day chart's inning of each cell, as the engine gives it at that day.
    const int v0 = cal->CMDJInning[2][0];
    // Vertical text: one record per character.
    EXPECT_EQ(r1.count(IYStr[0]) + r1.count(IYStr[1]), 42);
    EXPECT_GT(r1.count(TVadCalendarMonth::InningText(v0).left(1)), 0);
    // Painting left the engine's date on the last cell's day.
    EXPECT_DOUBLE_EQ(std::floor(soft->VadCMDJ->MyCMDJ->CMDJDate->InputDateTime()), cal->FirstDateTime + 41);

    // A cached value is painted as it stands while no rebuild is due.
    const int yang9 = 0, yin3 = 13;
    for (int i = 0; i < 42; ++i)
        cal->CMDJInning[2][i] = quint8(i % 2 ? yin3 : yang9);
    Rec r2;
    paint(r2, 2024, 3, 12);
    int yangs = 0, yins = 0;
    for (const auto &t : r2.texts()) {
        yangs += t.text == QStringLiteral("九") && (t.color & 0xFFFFFF) == 0x1E90FF;
        yins += t.text == QStringLiteral("三") && (t.color & 0xFFFFFF) == 0xD2691E;
    }
    EXPECT_EQ(yangs, 21);
    EXPECT_EQ(yins, 21);

    // ReAccCMDJ rebuilds: the engine's value comes back.
    cal->ReAccCMDJ = true;
    Rec r3;
    paint(r3, 2024, 3, 12);
    EXPECT_EQ(cal->CMDJInning[2][0], v0);

    // Door marks: door name + trigram, in the door's colour.
    cal->SetShowCMDJType(TShowCMDJType::Door27);
    Rec r4;
    paint(r4, 2024, 3, 12);
    const QString open = cal->ShowCMDJDoor[2][7][0];
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open.left(1), CMDJDoorStr[7]);
    EXPECT_TRUE(Divin8Str.contains(open.mid(1)));
    int blue = 0;
    for (const auto &t : r4.texts())
        blue += t.text == CMDJDoorStr[7] && (t.color & 0xFFFFFF) == 0x0000FF;
    EXPECT_EQ(blue, 42);

    // A new month rebuilds.
    cal->CMDJInning[2][0] = 99;
    Rec r5;
    paint(r5, 2024, 4, 12);
    EXPECT_NE(cal->CMDJInning[2][0], 99);
}

// While a worker owns the engine the grid paints without marks and leaves the
// engine's date alone; the next free paint builds the cache.
TEST_F(CalendarTest, BusyEngineIsLeftAlone)
{
    attachEngine();
    cal->SetShowCMDJType(TShowCMDJType::Inn3);
    TVadDate &engineDate = *soft->VadCMDJ->MyCMDJ->CMDJDate;
    engineDate.SetInputDateTime(At(2001, 1, 1, 9));
    soft->VadCMDJBusy = true;
    Rec r;
    paint(r, 2024, 3, 10);
    EXPECT_FALSE(cal->PaintedMarks());
    EXPECT_DOUBLE_EQ(engineDate.InputDateTime(), At(2001, 1, 1, 9));
    EXPECT_EQ(r.count(IYStr[0]) + r.count(IYStr[1]), 0);
    EXPECT_DOUBLE_EQ(cal->CMDJFirstDateTime, 0);
    soft->VadCMDJBusy = false;
    Rec r2;
    paint(r2, 2024, 3, 10);
    EXPECT_TRUE(cal->PaintedMarks());
    EXPECT_DOUBLE_EQ(cal->CMDJFirstDateTime, cal->FirstDateTime);
    EXPECT_EQ(r2.count(IYStr[0]) + r2.count(IYStr[1]), 42);
}

// A mark kind without an engine paints the layout without the mark column:
// the pillar column starts at 0.6 of the cell.
TEST_F(CalendarTest, MarkKindWithoutEngineHasNoMarkColumn)
{
    cal->SetShowCMDJType(TShowCMDJType::Door07);
    Rec r;
    paint(r, 2024, 3, 10);
    EXPECT_FALSE(cal->PaintedMarks());
    const QString p = dayPillar(VadEncodeDate(2024, 3, 1));
    const QRectF cell = cal->IndexRect(cal->StartDayIndex, 1).adjusted(1, 1, -1, -1);
    const TCanvasRecord *stem = nullptr;
    for (const auto &t : r.texts())
        if (t.text == p.left(1) && cell.contains(t.rect.center()))
            stem = &t;
    ASSERT_NE(stem, nullptr);
    EXPECT_NEAR(stem->rect.center().x(), cell.left() + 0.8 * cell.width(), 1.0);
}

// The Moon picture only on the month's own days, from frame = the Moon's age.
TEST_F(CalendarTest, MoonPictureOnTheMonthsDays)
{
    QImage moon;
    ASSERT_TRUE(LoadResourceImage(moon, QStringLiteral("Moon")));
    EXPECT_EQ(moon.size(), QSize(1500, 50));
    // New moon dark, full moon bright in the middle of its frame.
    EXPECT_LT(qGray(moon.pixel(25, 25)), qGray(moon.pixel(15 * 50 + 25, 25)));
    cal->MoonBitmap_ = &moon;
    Rec r;
    paint(r, 2024, 2, 10);
    EXPECT_EQ(r.kindCount(TCanvasRecord::Bitmap), 0); // ShowMoon off
    cal->SetShowMoon(true);
    Rec r2;
    paint(r2, 2024, 2, 10);
    EXPECT_EQ(r2.kindCount(TCanvasRecord::Bitmap), 29);
    const QImage empty;
    cal->MoonBitmap_ = &empty;
    Rec r3;
    paint(r3, 2024, 2, 10);
    EXPECT_EQ(r3.kindCount(TCanvasRecord::Bitmap), 0);
}

// Taps on the widget at RetinaScale 2: control coordinates are bitmap pixels
// halved. A tap selects its cell; the header and the grid's bottom and right
// edges keep the selection (and select it again).
TEST_F(CalendarTest, HitsAtRetinaScale2)
{
    RetinaScale = 2;
    cal->VadDate->SetInputDateTime(At(2024, 6, 15, 9, 30));
    cal->resize(700, 600);
    cal->show();
    cal->ShowUpdate();
    ASSERT_GT(cal->DayWidth, 0);
    EXPECT_DOUBLE_EQ(cal->DayWidth, 1400.0 / 7);
    std::vector<double> selected;
    cal->OnDateSelected = [&](QObject *) { selected.push_back(cal->SelectDateTime()); };
    const double first = cal->FirstDateTime;
    const double top = cal->MonthRect.top() / 2; // control units
    const double cw = 100, ch = (600 - top) / 6;
    struct Case { const char *name; QPointF at; int index; };
    const int today = cal->StartDayIndex + 14;
    const Case cases[] = {
        {"cell 0", {cw / 2, top + ch / 2}, 0},
        {"cell 41", {6.5 * cw, top + 5.5 * ch}, 41},
        {"row 2 col 3", {3.5 * cw, top + 2.5 * ch}, 17},
        {"header", {350, top / 2}, today},
        {"bottom edge", {350, 600}, today},
        {"right edge", {700, top + 1.5 * ch}, today},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the 15th between cases.
        cal->SetSelectDateTime(VadEncodeDate(2024, 6, 15));
        cal->ShowUpdate();
        selected.clear();
        QTest::mousePress(cal.get(), Qt::LeftButton, Qt::NoModifier, c.at.toPoint());
        EXPECT_EQ(cal->DayIndex, c.index);
        if (c.index >= 0 && c.index < 42) {
            EXPECT_TRUE(cal->SelRectangle.Visible);
            EXPECT_EQ(cal->SelRectangle.Bounds, cal->IndexRect(c.index, 2));
        }
        QTest::mouseRelease(cal.get(), Qt::LeftButton, Qt::NoModifier, c.at.toPoint());
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_DOUBLE_EQ(selected[0], first + c.index);
        // The selected day keeps the control date's time of day.
        EXPECT_NEAR(cal->VadDate->InputDateTime() - std::floor(cal->VadDate->InputDateTime()), 9.5 / 24, 1e-6);
    }
}

// Steps: month and year move the shown month without an event; Today with a
// mark kind sets a rebuild; the hour moves by one two-hour step.
TEST_F(CalendarTest, StepsMoveTheControlDate)
{
    cal->resize(0, 0); // no paint
    int events = 0;
    cal->OnDateSelected = [&](QObject *) { ++events; };
    cal->VadDate->SetInputDateTime(At(2024, 1, 31, 10));
    cal->IncMonth();
    EXPECT_EQ(cal->VadDate->Month(), 2);
    cal->DecYear();
    EXPECT_EQ(cal->VadDate->Year(), 2023);
    cal->SetYear(2030);
    EXPECT_EQ(cal->VadDate->Year(), 2030);
    cal->IncHour();
    EXPECT_EQ(cal->VadDate->Hour(), 12);
    cal->DecHour();
    cal->DecHour();
    EXPECT_EQ(cal->VadDate->Hour(), 8);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(cal->ReAccCMDJ);
    cal->SetShowCMDJType(TShowCMDJType::Inn0);
    cal->Today();
    EXPECT_TRUE(cal->ReAccCMDJ); // no paint without a size
    EXPECT_DOUBLE_EQ(cal->SelectDateTime(), std::floor(cal->VadDate->DateTime()));
    EXPECT_EQ(events, 0);
}

// Both calendar controls are created by name.
TEST_F(CalendarTest, RegisteredByName)
{
    RegisterCalendarClasses();
    for (const char *name : {"TVadCalendarMonth", "TVadCalendarFG"}) {
        std::unique_ptr<TVadControl> c(CreateVadClass(QString::fromLatin1(name)));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(QString::fromLatin1(c->metaObject()->className()), QString::fromLatin1(name));
    }
}

// The strip: unbound it paints only its background and still toggles; two
// taps return to the pillars-only view; bound it draws the date's pillars.
TEST_F(CalendarTest, StemBranchStripTaps)
{
    TVadCalendarFG fg(nullptr, soft.get());
    fg.resize(200, 120);
    fg.show();
    fg.ShowUpdate();
    Rec r;
    fg.PaintCanvas(&fg, r.C, QRectF(0, 0, 200, 120));
    EXPECT_TRUE(r.texts().empty());
    EXPECT_EQ(r.kindCount(TCanvasRecord::FillRect), 1);
    std::vector<int> seen;
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(&fg, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
        seen.push_back(fg.ShowType);
        EXPECT_FALSE(fg.SelRectangle.Visible);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));

    TVadDate date(false, At(2024, 2, 10, 12));
    fg.VadDate_ = &date;
    std::array<std::size_t, 2> counts{};
    for (int type : {0, 1}) {
        fg.ShowType = type;
        Rec b;
        fg.PaintCanvas(&fg, b.C, QRectF(0, 0, 200, 120));
        for (int s = 0; s < 4; ++s) {
            EXPECT_NE(b.find(StemStr[date.P4[s].TG()]), nullptr) << s;
            EXPECT_NE(b.find(BranStr[date.P4[s].DG()]), nullptr) << s;
        }
        counts[std::size_t(type)] = b.texts().size();
    }
    // The nine-star row adds one text per pillar.
    EXPECT_EQ(counts[1], counts[0] + 4);
}
