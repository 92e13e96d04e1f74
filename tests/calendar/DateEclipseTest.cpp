#include "calendar/DateEclipse.h"
#include "calendar/DateFunc.h"
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

double at(int y, int m, int d, int h = 12, int n = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + n) / 1440.0;
}

// Minutes of the day of a date-time value.
double minutesOf(double v)
{
    return (v - std::floor(v)) * 1440;
}

} // namespace

TEST(EclipseCatalogue, Tables)
{
    // Years 1..3000, about 2.4 solar and 2.4 lunar eclipses a year.
    EXPECT_NEAR(SeeSolarEclipseCount, 7124, 20);
    EXPECT_NEAR(SeeMoonEclipseCount, 7311, 20);
    EXPECT_EQ(SeeSolarEclipse[0], 1721583.1);
    EXPECT_GE(SeeMoonEclipse[0], 1721423.0);
    EXPECT_LT(SeeSolarEclipse[SeeSolarEclipseCount - 1], 2817153.0);
    EXPECT_LT(SeeMoonEclipse[SeeMoonEclipseCount - 1], 2817153.0);
    int seenSolar = 0, seenMoon = 0;
    for (int i = 0; i < SeeSolarEclipseCount; i++) {
        const double f = SeeSolarEclipse[i] - std::trunc(SeeSolarEclipse[i]);
        ASSERT_TRUE(f == 0 || std::fabs(f - 0.1) < 1e-6) << i;
        seenSolar += f > 0;
        if (i > 0) {
            ASSERT_GT(std::trunc(SeeSolarEclipse[i]), std::trunc(SeeSolarEclipse[i - 1])) << i;
        }
    }
    for (int i = 0; i < SeeMoonEclipseCount; i++) {
        seenMoon += SeeMoonEclipse[i] - std::trunc(SeeMoonEclipse[i]) > 0;
        if (i > 0) {
            ASSERT_GT(std::trunc(SeeMoonEclipse[i]), std::trunc(SeeMoonEclipse[i - 1])) << i;
        }
    }
    // One place sees about one solar eclipse in six and two lunar in three.
    EXPECT_NEAR(seenSolar, 1100, 60);
    EXPECT_NEAR(seenMoon, 4888, 100);
}

TEST(EclipseCatalogue, Lookups)
{
    struct Row {
        double jd;
        bool solar, see;
    } rows[] = {
        {2460054.1, true, true},    // 2023-04-20, hybrid, partial in Taiwan
        {2460054.9, true, true},    // any time of that Julian day
        {2460409.0, true, false},   // 2024-04-08, America only
        {2460053.9, true, false},   // the day before
        {2460055.0, true, false},   // the day after
        {2460246.1, false, true},   // 2023-10-28
        {2460394.0, false, false},  // 2024-03-25
        {2460926.1, false, true},   // 2025-09-07
        {2460070.5, false, true},   // 2023-05-05
        {2460100.0, false, false},  // no eclipse
        {1721583.1, true, true},    // the first entry
        {1000000.0, true, false},   // before the tables
        {3000000.0, false, false},  // after them
    };
    for (const Row &r : rows) {
        const bool got = r.solar ? AccSeeSolarEclipse(r.jd) : AccSeeMoonEclipse(r.jd);
        EXPECT_EQ(got, r.see) << std::fixed << r.jd;
    }
}

TEST(DateEclipse, MoonPhases)
{
    struct Row {
        int y, m, d;
        double zone; // hours
        TMoonPhaseType type;
        int h, n;    // phase instant in the zone's clock
    } rows[] = {
        {2024, 4, 8, 0, TMoonPhaseType::NewMoon, 18, 21},
        {2024, 4, 15, 0, TMoonPhaseType::FirstQuarter, 19, 13},
        {2024, 4, 23, 0, TMoonPhaseType::FullMoon, 23, 49},
        {2024, 4, 24, 8, TMoonPhaseType::FullMoon, 7, 49},
        {2024, 4, 23, 8, TMoonPhaseType::None, 0, 0},
        {2024, 5, 1, 0, TMoonPhaseType::LastQuarter, 11, 27},
        {2024, 4, 10, 0, TMoonPhaseType::None, 0, 0},
        {2024, 1, 11, 0, TMoonPhaseType::NewMoon, 11, 57},    // January: lunation M - 1 = 0
        {2023, 12, 27, 0, TMoonPhaseType::FullMoon, 0, 33},
        {2000, 1, 6, 0, TMoonPhaseType::NewMoon, 18, 14},
    };
    for (const Row &r : rows) {
        TMoonPhase p;
        p.MoonPhaseType = TMoonPhaseType::FullMoon; // reset by the step
        AccMoonPhaseSXL(at(r.y, r.m, r.d), r.zone / 24, p);
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(r.y).arg(r.m).arg(r.d).toStdString());
        EXPECT_EQ(p.MoonPhaseType, r.type);
        if (r.type != TMoonPhaseType::None) {
            EXPECT_EQ(std::floor(p.DateTime), VadEncodeDate(r.y, r.m, r.d));
            EXPECT_NEAR(minutesOf(p.DateTime), r.h * 60 + r.n, 1.5);
        }
    }
}

TEST(DateEclipse, SolarEclipses)
{
    struct Row {
        int y, m, d;
        double zone;
        TSolarEclipseType type;
        bool see;
        double start, max, end; // minutes in the zone's clock
    } rows[] = {
        {2024, 4, 8, -5, TSolarEclipseType::TotalEclipse, false, 10 * 60 + 42, 13 * 60 + 17, 15 * 60 + 52},
        {2023, 4, 20, 8, TSolarEclipseType::FullAnnularEclipse, true, 9 * 60 + 34, 12 * 60 + 16, 14 * 60 + 59},
        {2023, 10, 14, -5, TSolarEclipseType::AnnularEclipse, false, 10 * 60 + 4, 12 * 60 + 59, 15 * 60 + 55},
        {2022, 10, 25, 0, TSolarEclipseType::PartialEclipse, false, 8 * 60 + 58, 11 * 60 + 0, 13 * 60 + 2},
        {2024, 4, 7, -5, TSolarEclipseType::None, false, 0, 0, 0},
        {2024, 4, 9, -5, TSolarEclipseType::None, false, 0, 0, 0},
        {2024, 3, 10, 0, TSolarEclipseType::None, false, 0, 0, 0},
    };
    for (const Row &r : rows) {
        TSolarEclipse e;
        e.See = true; // reset by the step
        AccSolarEclipse(at(r.y, r.m, r.d), r.zone / 24, e);
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(r.y).arg(r.m).arg(r.d).toStdString());
        EXPECT_EQ(e.EclipseType, r.type);
        EXPECT_EQ(e.See, r.see);
        if (r.type != TSolarEclipseType::None) {
            EXPECT_NEAR(minutesOf(e.StartDateTime), r.start, 2);
            EXPECT_NEAR(minutesOf(e.DateTime), r.max, 2);
            EXPECT_NEAR(minutesOf(e.EndDateTime), r.end, 2);
            EXPECT_EQ(std::floor(e.DateTime), VadEncodeDate(r.y, r.m, r.d));
        }
    }
}

TEST(DateEclipse, LunarEclipses)
{
    struct Row {
        int y, m, d;
        double zone;
        TMoonEclipseType type;
        bool see;
    } rows[] = {
        {2022, 11, 8, 8, TMoonEclipseType::TotalEclipse, true},
        {2023, 10, 29, 8, TMoonEclipseType::PartialEclipse, true},
        {2023, 10, 28, 0, TMoonEclipseType::PartialEclipse, true},
        // Visible: reported only on the day of the middle of its penumbral phase.
        {2023, 5, 6, 8, TMoonEclipseType::PenumbralEclipse, true},
        {2023, 5, 5, 8, TMoonEclipseType::None, false},
        // Not visible: on both days that its penumbral phase touches.
        {2024, 3, 24, -5, TMoonEclipseType::PenumbralEclipse, false},
        {2024, 3, 25, -5, TMoonEclipseType::PenumbralEclipse, false},
        {2024, 3, 26, -5, TMoonEclipseType::None, false},
        {1999, 12, 31, 8, TMoonEclipseType::None, false},
        {2000, 1, 1, 8, TMoonEclipseType::None, false},
        {2000, 1, 21, 0, TMoonEclipseType::TotalEclipse, false},
    };
    for (const Row &r : rows) {
        TMoonEclipse e;
        e.See = true;
        AccMoonEclipse(at(r.y, r.m, r.d), r.zone / 24, e);
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(r.y).arg(r.m).arg(r.d).toStdString());
        EXPECT_EQ(e.EclipseType, r.type);
        EXPECT_EQ(e.See, r.see);
        if (r.type != TMoonEclipseType::None) {
            EXPECT_LT(e.StartDateTime, e.DateTime);
            EXPECT_LT(e.DateTime, e.EndDateTime);
            EXPECT_NEAR(e.DateTime, e.StartDateTime + (e.EndDateTime - e.StartDateTime) / 2, 1.0 / 86400);
        }
    }
    // 2023-05-05: middle of the penumbral phase 17:23 UT.
    TMoonEclipse e;
    AccMoonEclipse(at(2023, 5, 6), 8.0 / 24, e);
    EXPECT_NEAR(minutesOf(e.DateTime), 60 + 23, 2);
    // 2022-11-08 at UTC+8: penumbra 16:02 to 21:58 (middle 19:00).
    AccMoonEclipse(at(2022, 11, 8), 8.0 / 24, e);
    EXPECT_NEAR(minutesOf(e.StartDateTime), 16 * 60 + 2, 2);
    EXPECT_NEAR(minutesOf(e.EndDateTime), 21 * 60 + 58, 2);
}

TEST(DateEclipse, AllStepsAndAntiquity)
{
    TMoonPhase p;
    TSolarEclipse s;
    TMoonEclipse m;
    AccEclipseSXL(at(2024, 4, 8), -5.0 / 24, p, s, m);
    EXPECT_EQ(p.MoonPhaseType, TMoonPhaseType::NewMoon);
    EXPECT_EQ(s.EclipseType, TSolarEclipseType::TotalEclipse);
    EXPECT_EQ(m.EclipseType, TMoonEclipseType::None);

    // Eclipse instants are universal time: in antiquity delta-T is hours and
    // moves an eclipse late in the UT day to the next day in dynamical time.
    struct Row {
        int y, m, d;
        bool solar;
    } rows[] = {{62, 2, 27, true}, {65, 7, 21, true}, {113, 11, 10, false}, {211, 8, 11, false}};
    for (const Row &r : rows) {
        for (int next = 0; next <= 1; next++) {
            const double day = at(r.y, r.m, r.d) + next;
            bool found;
            if (r.solar) {
                AccSolarEclipse(day, 0, s);
                found = s.EclipseType != TSolarEclipseType::None;
            } else {
                AccMoonEclipse(day, 0, m);
                found = m.EclipseType != TMoonEclipseType::None;
            }
            EXPECT_EQ(found, next == 0) << r.y << '-' << r.m << '-' << r.d << " +" << next;
        }
    }
    AccSolarEclipse(at(62, 2, 27), 0, s);
    EXPECT_NEAR(minutesOf(s.DateTime), 23 * 60 + 31, 2);
}

namespace {

struct DayValues {
    TMoonPhase p;
    TSolarEclipse s;
    TMoonEclipse m;
};

void expectSame(const DayValues &a, const DayValues &b, double day)
{
    const std::string tag = std::to_string(day);
    EXPECT_EQ(a.p.MoonPhaseType, b.p.MoonPhaseType) << tag;
    EXPECT_EQ(a.p.DateTime, b.p.DateTime) << tag;
    EXPECT_EQ(a.s.EclipseType, b.s.EclipseType) << tag;
    EXPECT_EQ(a.s.StartDateTime, b.s.StartDateTime) << tag;
    EXPECT_EQ(a.s.DateTime, b.s.DateTime) << tag;
    EXPECT_EQ(a.s.EndDateTime, b.s.EndDateTime) << tag;
    EXPECT_EQ(a.s.See, b.s.See) << tag;
    EXPECT_EQ(a.m.EclipseType, b.m.EclipseType) << tag;
    EXPECT_EQ(a.m.StartDateTime, b.m.StartDateTime) << tag;
    EXPECT_EQ(a.m.DateTime, b.m.DateTime) << tag;
    EXPECT_EQ(a.m.EndDateTime, b.m.EndDateTime) << tag;
    EXPECT_EQ(a.m.See, b.m.See) << tag;
}

} // namespace

// The per-thread memo of phase instants and lunar eclipses gives the values
// a cleared memo gives, whatever was asked before (other days, other zones,
// other order) and on another thread.
TEST(DateEclipseMemo, WarmEqualsCold)
{
    struct Run {
        int y, m, d, days;
        double zone; // hours
    } runs[] = {
        {2022, 9, 15, 92, 8},   // solar 2022-10-25, total lunar 2022-11-08
        {2022, 9, 15, 92, -5},  // the same days in another clock, memo warm
        {2025, 12, 15, 92, 8},  // across a year end: 2026-02-17 solar, 2026-03-03 lunar
        {2025, 8, 20, 45, 0},   // total lunar 2025-09-07, solar 2025-09-21
    };
    struct Case {
        double day, bias;
        DayValues cold;
    };
    std::vector<Case> cases;
    for (const Run &r : runs)
        for (int i = 0; i < r.days; i++)
            cases.push_back({at(r.y, r.m, r.d) + i, r.zone / 24, {}});

    int phases = 0, solar = 0, lunar = 0;
    for (Case &c : cases) {
        DateEclipseMemoClear();
        AccEclipseSXL(c.day, c.bias, c.cold.p, c.cold.s, c.cold.m);
        phases += c.cold.p.MoonPhaseType != TMoonPhaseType::None;
        solar += c.cold.s.EclipseType != TSolarEclipseType::None;
        lunar += c.cold.m.EclipseType != TMoonEclipseType::None;
    }
    // The runs hold what the memo is about.
    EXPECT_GE(phases, 40);
    EXPECT_GE(solar, 4);
    EXPECT_GE(lunar, 4);

    auto warmPass = [&cases](bool reverse) {
        for (size_t k = 0; k < cases.size(); k++) {
            const Case &c = cases[reverse ? cases.size() - 1 - k : k];
            DayValues w;
            AccEclipseSXL(c.day, c.bias, w.p, w.s, w.m);
            expectSame(w, c.cold, c.day);
        }
    };
    DateEclipseMemoClear();
    warmPass(false);
    warmPass(true); // memo left by the forward pass
    warmPass(false);

    // Another thread starts with its own empty memo.
    std::thread other([&] { warmPass(true); });
    other.join();
}
