#include "calendar/DateData.h"
#include "calendar/SweEph.h"
#include "calendar/DateFunc.h"

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <mutex>

namespace {

int civilDayOf(double jdUT, double hours) { return static_cast<int>(std::floor(jdUT + hours / 24 + 0.5)) - 1721424; }

struct Lunar {
    int year, month, day, leap;
};

Lunar lunarOf(int date)
{
    Lunar r{};
    LunarPerDays(date, r.year, r.month, r.day, r.leap);
    return r;
}

} // namespace

TEST(LunarTables, TellingRows)
{
    // Bits 8-9 of 2033 and 3000 hold the Qi Men halves of the rule continued past 2030.
    struct {
        int year;
        quint16 ex, bm;
        int y, m, d;
    } rows[] = {
        {1, 0x0000, 0xad57, 1, 2, 12},    {2, 0x0008, 0xdaa7, 2, 2, 2},     {1900, 0x00c8, 0xbd27, 1900, 1, 31},
        {2023, 0x00c2, 0xada7, 2023, 1, 22}, {2024, 0x00c0, 0x6d26, 2024, 2, 10}, {2025, 0x01c6, 0x7657, 2025, 1, 29},
        {2033, 0x02cb, 0xf527, 2033, 1, 31}, {3000, 0x0216, 0xb0a5, 3000, 1, 28},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.year);
        EXPECT_EQ(EXData[r.year], r.ex);
        EXPECT_EQ(BMData[r.year], r.bm);
        const int newYear = static_cast<int>(VadEncodeDate(r.y, r.m, r.d));
        EXPECT_EQ(LunarNewYear(r.year), newYear);
        int em = 0;
        EXPECT_EQ(DaysPerLunar(r.year, 1, em, 1), newYear);
        const Lunar l = lunarOf(newYear);
        EXPECT_EQ(l.year, r.year);
        EXPECT_EQ(l.month, 1);
        EXPECT_EQ(l.day, 1);
        const Lunar eve = lunarOf(newYear - 1);
        EXPECT_EQ(eve.year, r.year - 1);
        EXPECT_EQ(eve.month, 12);
    }
    EXPECT_EQ(TMData[0], 0);
}

TEST(LunarTables, InvariantsOfTheCompiledTables)
{
    for (int y = 1; y < LunarYearCount; ++y) {
        SCOPED_TRACE(y);
        int big = 0, days = 0;
        for (int k = 1; k <= 12; ++k) {
            big += (BMData[y] >> (k + 3)) & 1;
            days += DaysPerMonth_(y, k, 0);
        }
        EXPECT_EQ(BMData[y] & 15, big);
        if (EXData[y] & 15)
            days += DaysPerMonth_(y, EXData[y] & 15, 1);
        else
            EXPECT_EQ(EXData[y] & 0x30, 0);
        EXPECT_EQ(TMData[y] - TMData[y - 1], days - 348);
        EXPECT_EQ(EXData[y] >> 10, 0);
        EXPECT_EQ((EXData[y] >> 6) & 3, y >= 1882 && y <= 2071 ? 3 : 0);
        if (y < 1882) {
            EXPECT_EQ(DMData[y], 0);
            EXPECT_EQ(EXData[y] >> 8, 0);
        } else {
            // Each long half adds 15 days; never both in one year.
            const int halves = EXData[y] >> 8;
            EXPECT_NE(halves, 3);
            EXPECT_EQ(DMData[y] - DMData[y - 1], halves ? 15 : 0);
        }
    }
    for (int n = 1; n < JHJDCount; ++n) {
        const double d = JHJD[n] - JHJD[n - 1];
        ASSERT_TRUE(d > 14.685 && d < 15.765) << n;
    }
    for (int m = 1; m < TWJDCount; ++m) {
        const double d = TWJD[m] - TWJD[m - 1];
        ASSERT_TRUE(d > 88.455 && d < 94.225) << m;
    }
}

TEST(LunarTables, TermAnchors)
{
    struct {
        const double *table;
        int index;
        double jd, seconds;
    } rows[] = {
        // The Swiss Ephemeris's crossings of the Sun's longitude (swe_solcross_ut),
        // except year 1, where the older reference stands.
        {JHJD, 0, 1721429.029537037, 90},        // minor cold of year 1
        {JHJD, 48554, 2460344.852172416, 2},     // beginning of spring 2024
        {JHJD, 48557, 2460389.629447240, 2},     // spring equinox 2024
        // 4.9 s: the carried Sun series is truncated and drifts far from 2000.
        {JHJD, 71999, 2817142.683214810, 10},    // winter solstice 3000
        {TWJD, 8092, 2460327.141537860, 2},      // earth king before spring 2024
    };
    for (const auto &r : rows)
        EXPECT_NEAR(r.table[r.index], r.jd, r.seconds / 86400.0) << r.index;
    // Consecutive entries follow the tropical year: in Julian dates they drift, so that the
    // minor cold of 1582 falls in December 1581; in Gregorian years they stay in January.
    EXPECT_EQ(JHMonth(1581 * 24, 0), 12);
    EXPECT_EQ(JHDay(1581 * 24, 0), 26);
    for (int y : {1, 1583, 2024, 3000}) {
        EXPECT_EQ(JHMonth((y - 1) * 24, 0), 1) << y;
        EXPECT_EQ(JHMonth((y - 1) * 24 + 23, 0), 12) << y;
    }
}

TEST(LunarTables, QiMenYearsFollowTheTerms)
{
    EXPECT_EQ(DMData[1881], 0);
    EXPECT_EQ(DMData[1900], 105);
    EXPECT_EQ(DMData[2024], 750);
    EXPECT_EQ(DMData[2030], 795);
    EXPECT_EQ(EXData[2025] >> 8, 1);
    // Continued past 2030: every Qi Men year from 1882 to 3000 starts between 15 days before
    // and 5 days after the winter solstice that opens it, as it does up to 2030, instead of
    // drifting away after 2030.
    for (int y = 1882; y <= 3000; ++y) {
        const int start = 9842 + 360 * (y - 1) + DMData[y - 1];
        const int solstice = civilDayOf(JHJD[(y - 2) * 24 + 23], 8);
        EXPECT_GE(solstice - start, -5) << y;
        EXPECT_LE(solstice - start, 15) << y;
    }
}

TEST(LunarDates, DecodeKnownDays)
{
    struct {
        int date;
        Lunar want;
    } rows[] = {
        {0, {0, 11, 18, 0}},
        {12, {0, 11, 30, 0}},
        {13, {0, 12, 1, 0}},
        {41, {0, 12, 29, 0}},
        {42, {1, 1, 1, 0}},
        {static_cast<int>(VadEncodeDate(2, 2, 2)), {2, 1, 1, 0}},
        {static_cast<int>(VadEncodeDate(2, 2, 3)), {2, 1, 2, 0}},
        {static_cast<int>(VadEncodeDate(2025, 7, 24)), {2025, 6, 30, 0}},
        {static_cast<int>(VadEncodeDate(2025, 7, 25)), {2025, 6, 1, 1}},
        {static_cast<int>(VadEncodeDate(2025, 8, 22)), {2025, 6, 29, 1}},
        {static_cast<int>(VadEncodeDate(2025, 8, 23)), {2025, 7, 1, 0}},
        // The leap eleventh month of 2033 and the 30-day leap month of 3000.
        {static_cast<int>(VadEncodeDate(2033, 12, 22)), {2033, 11, 1, 1}},
        {1095728, {3000, 11, 14, 0}}, // 3000-12-31, the last day of the calendar
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.date);
        const Lunar got = lunarOf(r.date);
        EXPECT_EQ(got.year, r.want.year);
        EXPECT_EQ(got.month, r.want.month);
        EXPECT_EQ(got.day, r.want.day);
        EXPECT_EQ(got.leap, r.want.leap);
    }
    // Lunar year 3000 ends after the calendar: its new year 3001 is still in TMData.
    EXPECT_EQ(LunarNewYear(3001), static_cast<int>(VadEncodeDate(3001, 2, 15)));
    EXPECT_EQ(DaysPerMonth_(3000, 6, 1), 30);
    EXPECT_EQ(DaysPerMonth_(2025, 6, 1), 29);
    EXPECT_TRUE(IsEMonth(2025, 6));
    EXPECT_FALSE(IsEMonth(2025, 7));
    EXPECT_FALSE(IsEMonth(2024, 0)); // a year without a leap month has none after "month 0"
}

TEST(LunarDates, EncodeAndDecodeAreInverse)
{
    // Every day of the table, and the fixed days of lunar year 0 before it.
    for (int date = 0; date <= 1095728; ++date) {
        const Lunar l = lunarOf(date);
        int em = l.leap;
        const int back = DaysPerLunar(l.year, l.month, em, l.day);
        if (back != date || em != l.leap) {
            ADD_FAILURE() << date << " -> " << l.year << "/" << l.month << "/" << l.day << " leap " << l.leap
                          << " -> " << back;
            return;
        }
    }
}

TEST(LunarDates, LeapFlagOnlyWhereTheYearHasOne)
{
    int em = 1;
    const int d = DaysPerLunar(2024, 6, em, 1);
    EXPECT_EQ(em, 0);
    int none = 0;
    EXPECT_EQ(d, DaysPerLunar(2024, 6, none, 1));
    em = 1;
    const int leap = DaysPerLunar(2025, 6, em, 1);
    EXPECT_EQ(em, 1);
    EXPECT_EQ(leap, static_cast<int>(VadEncodeDate(2025, 7, 25)));
    int after = 0;
    EXPECT_EQ(DaysPerLunar(2025, 7, after, 1), leap + 29);
}

TEST(LunarDates, YearsOutsideTheTableReadTheNearestYear)
{
    int em = 1;
    EXPECT_EQ(DaysPerLunar(-5, 11, em, 18), 0);
    EXPECT_EQ(DaysPerMonth_(3001, 6, 1), DaysPerMonth_(3000, 6, 1));
    EXPECT_EQ(IsEMonth(4000, 6), IsEMonth(3000, 6));
    // A day after the last table year stays in lunar year 3000.
    const Lunar past = lunarOf(1095728 + 60);
    EXPECT_EQ(past.year, 3000);
    EXPECT_EQ(past.month, 12);
}

TEST(SolarTerms, AccJHnAroundTheBeginningOfSpring2024)
{
    // The term falls at 08:27:07 UT (the Swiss Ephemeris: 08:27:07.7).
    struct {
        int y, m, d, h, n;
        double bias;
        int want;
    } rows[] = {
        {2024, 2, 4, 8, 27, 0, 48553},
        {2024, 2, 4, 8, 28, 0, 48554},
        {2024, 2, 4, 16, 27, 8.0 / 24, 48553},
        {2024, 2, 4, 16, 28, 8.0 / 24, 48554},
        {2024, 2, 1, 0, 0, 0, 48553},          // before the month's first term
        {2024, 3, 20, 3, 7, 0, 48557},         // steps past the month's first term
        {2024, 3, 31, 23, 59, 0, 48557},
        {1, 1, 1, 0, 0, 0, -1},                // before the first entry
        {3000, 12, 31, 23, 59, 0, 71999},
        {3001, 1, 1, 0, 0, 0, 72000},          // outside: the start index unchanged
        {0, 12, 1, 0, 0, 0, -2},
    };
    for (const auto &r : rows)
        EXPECT_EQ(AccJHn(r.y, r.m, r.d, r.h, r.n, r.bias), r.want) << r.y << "-" << r.m << "-" << r.d;
}

// Every term of 1900..2100 against the Swiss Ephemeris's own crossing of the
// Sun's longitude, in UT.
TEST(SolarTerms, AgreeWithTheSwissEphemerisFrom1900To2100)
{
    ASSERT_FALSE(SweFilesMissing());
    std::lock_guard<std::mutex> lock(SweMutex());
    char err[256];
    double worst = 0;
    int at = 0;
    for (int n = 1899 * 24; n < 2100 * 24; ++n) {
        const double lon = std::fmod(285 + 15 * (n % 24), 360.0);
        const double swe = swe_solcross_ut(lon, JHJD[n] - 1, SEFLG_SWIEPH, err);
        const double d = std::fabs(JHJD[n] - swe) * 86400;
        if (d > worst) {
            worst = d;
            at = n;
        }
    }
    EXPECT_LT(worst, 4.0) << "term " << at; // 3.3 s at most, 0.6 s on average
}

// The two month starts of 1900..2100 that the delta-T rows moved: both new moons
// fall just after midnight at UTC+8 (the Swiss Ephemeris: 00:00:36 and 00:01:26).
TEST(LunarDates, NewMoonsJustAfterMidnight)
{
    struct {
        int y, m, d;
        int lunarMonth, lunarDay;
    } rows[] = {
        {2057, 9, 28, 8, 30}, {2057, 9, 29, 9, 1}, {2097, 8, 7, 6, 30}, {2097, 8, 8, 7, 1},
    };
    for (const auto &r : rows) {
        int y, m, d, em;
        LunarPerDays(int(VadEncodeDate(r.y, r.m, r.d)), y, m, d, em);
        EXPECT_EQ(m, r.lunarMonth) << r.y << "-" << r.m << "-" << r.d;
        EXPECT_EQ(d, r.lunarDay) << r.y << "-" << r.m << "-" << r.d;
    }
}

TEST(SolarTerms, TermsBeginAtTheirSecond)
{
    // Whatever second of its minute a term falls on, the second before it still
    // belongs to the previous term, and the fast path agrees with the slow one.
    for (int i : {48554, 48557, 48560, 48572, 30000, 71998}) {
        for (double bias : {0.0, 8.0 / 24, -5.0 / 24}) {
            int y, m, d, h, n, s;
            AccJHDateTime(i, bias, y, m, d, h, n, s);
            SCOPED_TRACE(testing::Message() << i << " " << bias << " " << h << ":" << n << ":" << s);
            EXPECT_EQ(AccJHn(y, m, d, h, n, bias, s), i);
            const double at = DateToJD(y, m, d, h, n, s);
            EXPECT_EQ(AccJHnAt(y, m, at, bias), i);
            EXPECT_EQ(AccJHnAt(y, m, at - 1.0 / 86400, bias), i - 1);
            EXPECT_EQ(AccJHnTodayAt(i, at, bias), AccJHnToday(i, y, m, d, h, n, bias));
            if (s > 0) // the minute that holds the term starts before it
                EXPECT_EQ(AccJHn(y, m, d, h, n, bias), i - 1);
        }
    }
}

TEST(SolarTerms, InstantsInTheDatesClock)
{
    int y, m, d, h, n, s;
    const double v = AccJHDateTime(48554, 8.0 / 24, y, m, d, h, n, s);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(n, 27);
    EXPECT_EQ(s, 7);
    EXPECT_DOUBLE_EQ(v, VadEncodeDate(2024, 2, 4) + VadEncodeTime(16, 27, s, 0));
    EXPECT_DOUBLE_EQ(AccJHDate(48554, 8.0 / 24), VadEncodeDate(2024, 2, 4));
    EXPECT_DOUBLE_EQ(AccJHTime(48554, 8.0 / 24), VadEncodeTime(16, 27, s, 0));
    EXPECT_EQ(JHHour(48554, 0), 8);
    EXPECT_EQ(JHDay(48557, 0), 20);
    int tw = 0;
    EXPECT_DOUBLE_EQ(AccTWDate(8092, 0, y, m, tw), VadEncodeDate(2024, 1, 17));
    EXPECT_EQ(TWHour(8092, 0), 15);
    EXPECT_EQ(TWMin(8092, 0), 23);
    EXPECT_EQ(AccTWn(2024, 1, 17, 15, 23, 0), 8091);
    EXPECT_EQ(AccTWn(2024, 1, 17, 15, 24, 0), 8092);
    EXPECT_EQ(AccTWn(2024, 3, 31, 0, 0, 0), 8092);
}

TEST(SolarTerms, OutsideTheTables)
{
    for (int i : {-1, 72000}) {
        const double before = VadNow();
        const double v = AccJHDateTime(i, 0);
        const double after = VadNow();
        EXPECT_GE(v, before - 1e-9) << i;
        EXPECT_LE(v, after + 1e-9) << i;
        EXPECT_EQ(JHYear(i, 0), 0);
        EXPECT_EQ(JHSec(i, 0), 0);
    }
    EXPECT_EQ(TWYear(12000, 0), 0);
    EXPECT_EQ(TWMonth(-1, 0), 0);
    EXPECT_EQ(AccJHnToday(0, 1, 1, 6, 0, 0, 0), -1);
    EXPECT_EQ(AccJHnToday(71999, 3000, 12, 21, 0, 0, 0), -1);
    EXPECT_EQ(AccTWnToday(11999, 3000, 10, 20, 0, 0, 0), -1);
}

TEST(SolarTerms, TermOnTheSameDay)
{
    // Beginning of spring 2024 falls on 4 February in UT and in UTC+8.
    EXPECT_EQ(AccJHnToday(48554, 2024, 2, 4, 0, 0, 0), 48554);
    EXPECT_EQ(AccJHnToday(48553, 2024, 2, 4, 23, 59, 0), 48554);
    EXPECT_EQ(AccJHnToday(48555, 2024, 2, 4, 12, 0, 8.0 / 24), 48554);
    EXPECT_EQ(AccJHnToday(48554, 2024, 2, 5, 0, 0, 0), -1);
    EXPECT_EQ(AccJHnToday(48554, 2024, 2, 19, 0, 0, 0), 48555); // rain water
    EXPECT_EQ(AccTWnToday(8092, 2024, 1, 17, 0, 0, 0), 8092);
}

TEST(GregorianMonths, DaysPerMonth)
{
    struct {
        int y, m, want;
    } rows[] = {
        {1582, 10, 21}, {1583, 10, 31}, {1900, 2, 28}, {1500, 2, 29}, {2000, 2, 29}, {4, 2, 28},
        {2024, 4, 30},  {2024, 12, 31}, {2024, 14, 29}, {2023, 1, 31},
    };
    for (const auto &r : rows)
        EXPECT_EQ(DaysPerMonth(r.y, r.m), r.want) << r.y << "-" << r.m;
}
