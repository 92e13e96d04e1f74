/*
 * Checks calendar arithmetic on day numbers: doubles whose whole part counts the days from 1
 * January of year 1, which is 0, and whose fraction is the time of day. Many tests hold a table of
 * inputs and expected results, loop over it and stream the input into the failure message.
 * Encoding, decoding and weekdays come first; month stepping, Julian days, sun times and moon
 * phases follow. The tests share no state and may run in any order.
 */
#include "calendar/DateFunc.h"
#include "foundation/VadMath.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {
struct Ymd {
    int y, m, d;
};

Ymd decode(double v)
{
    quint16 y, m, d;
    VadDecodeDate(v, y, m, d);
    return {y, m, d};
}
} // namespace

TEST(DayNumbers, EncodeKnownDates)
{
    // Number 1154 belongs to no date: in year 4, 28 February is 1153 and 1 March is 1155. Day 0
    // means the last day of the month before, so 0 October 1582 is one less than 1 October. Months
    // clamp to 1 and 12 and days to the month's length: month 13 of 2023 gives 738856, which is 1
    // December, and 30 February gives 738580, the 28th.
    struct { int y, m, d; double n; } rows[] = {
        {1, 1, 1, 0},           {1899, 12, 30, 693595}, {1582, 10, 4, 577736}, {1582, 10, 15, 577737},
        {3000, 12, 31, 1095728}, {4, 2, 28, 1153},      {4, 3, 1, 1155},       {4, 3, 2, 1156},
        {5, 1, 1, 1461},        {4, 1, 1, 1095},        {1582, 10, 0, 577732}, {4, 3, 0, 1153},
        {1600, 2, 29, 584083},  {1601, 1, 1, 584390},   {2000, 1, 1, 730121},
        // the missing days of October 1582 take the numbers of the days ten later
        {1582, 10, 10, 577742}, {1582, 10, 5, 577737},  {1582, 10, 14, 577746},
        // clamps
        {0, 1, 1, 0},           {2023, 13, 1, 738856},  {2023, 0, 1, 738522},  {2023, 2, 30, 738580},
        {2024, 2, 30, 738946},  {1900, 2, 29, 693655},  {1500, 2, 29, 547568},
    };
    for (auto r : rows)
        EXPECT_EQ(VadEncodeDate(r.y, r.m, r.d), r.n) << r.y << "-" << r.m << "-" << r.d;
    // Two dates share a number here: 15 October is 577737, so the 20th is 577742, which the
    // dropped 10 October takes as well. Decoding can return just one of them.
    EXPECT_EQ(VadEncodeDate(1582, 10, 20), VadEncodeDate(1582, 10, 10));
    EXPECT_EQ(VadEncodeDate(99999, 1, 1), VadEncodeDate(9999, 1, 1));
    EXPECT_EQ(VadEncodeDate(2023, 12, 31) + 1, VadEncodeDate(2024, 1, 1));
}

TEST(DayNumbers, LeapYears)
{
    // Before the reform of 1582 divisibility by four decides, so 100 and 1500 are leap. After it
    // the century rule drops 1700, 1900 and 2100 but keeps 1600 and 2000. Year 4 is an exception,
    // as it has no 29 February.
    struct { int y; bool leap; } rows[] = {
        {4, false}, {8, true}, {100, true}, {1500, true}, {1582, false}, {1584, true},
        {1600, true}, {1700, false}, {1900, false}, {2000, true}, {2024, true}, {2100, false},
    };
    for (auto r : rows)
        EXPECT_EQ(VadIsLeapYear(r.y), r.leap) << r.y;
    // year 4 has 365 dates (no 29 February) spread over 366 numbers
    EXPECT_EQ(VadEncodeDate(4, 2, 29), 1153);
    int dates = 0;
    for (int n = 1095; n < 1461; n++)
        dates += (n == 1154) ? 0 : 1;
    EXPECT_EQ(dates, 365);
    // The span from 1095 to 1460 includes 1154, which decodes like 1155, so it must report year 4
    // without a gap.
    for (int n = 1095; n < 1461; n++)
        EXPECT_EQ(decode(n).y, 4) << n;
    EXPECT_EQ(VadEncodeDate(9, 1, 1) - VadEncodeDate(8, 1, 1), 366);
    EXPECT_EQ(VadEncodeDate(1583, 1, 1) - VadEncodeDate(1582, 1, 1), 355);
}

TEST(DayNumbers, DecodeEdges)
{
    // A fraction is cut, so 577736.75 is still 4 October. Numbers below zero give 0, 0, 0, even
    // -0.5, which plain truncation would turn into day 0. Numbers past the end are held at 31
    // December 9999.
    struct { double v; int y, m, d; } rows[] = {
        {1154, 4, 3, 1},   {1153, 4, 2, 28}, {1155, 4, 3, 1},      {1460, 4, 12, 31}, {0.99, 1, 1, 1},
        {-0.5, 0, 0, 0},   {-1, 0, 0, 0},    {577736.75, 1582, 10, 4}, {577737, 1582, 10, 15},
        {584389, 1600, 12, 31}, {1e12, 9999, 12, 31}, {-1e12, 0, 0, 0}, {std::nan(""), 0, 0, 0},
    };
    for (auto r : rows) {
        const Ymd got = decode(r.v);
        EXPECT_EQ(got.y, r.y) << r.v;
        EXPECT_EQ(got.m, r.m) << r.v;
        EXPECT_EQ(got.d, r.d) << r.v;
    }
    quint16 y, m, d, dow;
    EXPECT_FALSE(VadDecodeDateFully(VadEncodeDate(1900, 5, 5), y, m, d, dow));
    EXPECT_TRUE(VadDecodeDateFully(VadEncodeDate(1500, 5, 5), y, m, d, dow));
    EXPECT_EQ(VadYearOf(693595.5), 1899);
    EXPECT_EQ(VadMonthOf(693595.5), 12);
    EXPECT_EQ(VadDayOf(693595.5), 30);
}

TEST(DayNumbers, EveryDayRoundTrips)
{
    int prevY = 1, prevM = 1, prevD = 0;
    for (int n = 0; n <= 1095728; n++) {
        quint16 y, m, d, dow;
        VadDecodeDateFully(n, y, m, d, dow);
        // This number decodes to 1 March, so encoding the result gives 1155. Skipping the update
        // leaves 28 February as the previous day, and 1 March at 1155 still follows on from it.
        if (n == 1154) { // names no date
            ASSERT_EQ(VadEncodeDate(y, m, d), 1155);
            continue;
        }
        ASSERT_EQ(VadEncodeDate(y, m, d), n) << y << "-" << m << "-" << d;
        // dates follow each other without gaps, except across October 1582
        const bool nextDay = (y == prevY && m == prevM && d == prevD + 1)
            || (y == prevY && m == prevM + 1 && d == 1) || (y == prevY + 1 && m == 1 && d == 1 && prevM == 12);
        ASSERT_TRUE(nextDay || n == 577737 || n == 1155) << n;
        // Weekdays run from 1 for Sunday to 7 for Saturday. Number 0 gives 6 + 1 = 7, and number 1
        // wraps round to 1.
        ASSERT_EQ(dow, FloorMod(n + 6, 7) + 1);
        prevY = y;
        prevM = m;
        prevD = d;
    }
    EXPECT_EQ(decode(577737).d, 15);
}

TEST(DayNumbers, WeekdaysAndTimeStamps)
{
    EXPECT_EQ(VadDayOfWeek(693595), 7); // Saturday
    EXPECT_EQ(VadDayOfWeek(693596.9), 1);
    EXPECT_EQ(VadDayOfWeek(VadEncodeDate(2024, 6, 21)), 6); // Friday
    EXPECT_EQ(VadDayOfWeek(VadEncodeDate(1582, 10, 15)), 6); // Friday, after Thursday 4 October
    EXPECT_EQ(VadDayOfWeek(VadEncodeDate(1582, 10, 4)), 5);
    // The time counts milliseconds and stays positive for negative days: -1.25 is day -1 at a
    // quarter of 86400000. A fraction that rounds up to midnight must carry into the date, so
    // 0.9999999999 is day 1 at 0, not day 0 at 86400000.
    struct { double v; int date, time; } rows[] = {
        {1.25, 1, 21600000}, {-1.25, -1, 21600000}, {0.9999999999, 1, 0}, {693595.5, 693595, 43200000},
    };
    for (auto r : rows) {
        const TVadTimeStamp ts = VadDateTimeToTimeStamp(r.v);
        EXPECT_EQ(ts.Date, r.date) << r.v;
        EXPECT_EQ(ts.Time, r.time) << r.v;
    }
    EXPECT_EQ(VadEdurAdAdodur(693595.25), 0.25);
    quint16 h, n, s, ms;
    VadDecodeTime(VadEncodeTime(13, 45, 30, 250), h, n, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(n, 45);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(ms, 250);
    const double now = VadNow();
    EXPECT_GT(now, VadEncodeDate(2020, 1, 1));
    EXPECT_LT(now, VadEncodeDate(3000, 1, 1));
}

TEST(DayNumbers, YearDays)
{
    // Days are numbered as in a year of 366, where 60 belongs to 29 February. In 2023 the count
    // therefore goes from 59 to 61, and 31 December is 366 as in a leap year.
    struct { int y, m, d, yd; } rows[] = {
        {2023, 1, 1, 1},   {2023, 2, 28, 59}, {2023, 3, 1, 61},   {2024, 2, 29, 60},
        {2024, 3, 1, 61},  {2023, 12, 31, 366}, {2024, 12, 31, 366}, {1900, 3, 1, 61},
    };
    for (auto r : rows)
        EXPECT_EQ(YearDays(VadEncodeDate(r.y, r.m, r.d) + 0.5), r.yd) << r.y << "-" << r.m << "-" << r.d;
    EXPECT_EQ(YearDays(-1e9), 0);
}

TEST(MonthStepping, IncMonth)
{
    const double t = 0.75; // 18:00
    // The day is cut to the length of the target month: 31 January plus one is 28 or 29 February.
    // At the ends of the calendar the year is held while the month still wraps, so January of year
    // 1 less one gives December of year 1.
    struct { int y, m, d, n; int ey, em, ed; } rows[] = {
        {2023, 1, 31, 1, 2023, 2, 28}, {2024, 1, 31, 1, 2024, 2, 29}, {2024, 3, 31, -1, 2024, 2, 29},
        {2023, 12, 15, 1, 2024, 1, 15}, {2024, 1, 15, -1, 2023, 12, 15}, {2024, 5, 10, 12, 2025, 5, 10},
        {2024, 5, 10, -13, 2023, 4, 10}, {2024, 5, 10, 0, 2024, 5, 10}, {2024, 11, 30, 14, 2026, 1, 30},
        {1, 1, 10, -1, 1, 12, 10},      {9999, 12, 1, 1, 9999, 1, 1},
    };
    for (auto r : rows) {
        quint16 y = r.y, m = r.m, d = r.d;
        VadIncAMonth(y, m, d, r.n);
        EXPECT_EQ(y, r.ey) << r.y << "-" << r.m << " + " << r.n;
        EXPECT_EQ(m, r.em) << r.y << "-" << r.m << " + " << r.n;
        EXPECT_EQ(d, r.ed) << r.y << "-" << r.m << " + " << r.n;
    }
    EXPECT_DOUBLE_EQ(VadIncMonth(VadEncodeDate(2023, 1, 31) + t, 1), VadEncodeDate(2023, 2, 28) + t);
    EXPECT_DOUBLE_EQ(VadIncMonth(VadEncodeDate(2024, 1, 31) + t, 1), VadEncodeDate(2024, 2, 29) + t);
    // A half month from 1 January is half of January's 31 days.
    EXPECT_DOUBLE_EQ(IncFractionalMonth(VadEncodeDate(2023, 1, 1), 0.5), VadEncodeDate(2023, 1, 1) + 15.5);
    // Whole months go first, and the fraction applies to the month reached: 1 February, then half
    // of its 28 days.
    EXPECT_DOUBLE_EQ(IncFractionalMonth(VadEncodeDate(2023, 1, 1), 1.5), VadEncodeDate(2023, 2, 1) + 14);
    EXPECT_DOUBLE_EQ(IncFractionalMonth(VadEncodeDate(2023, 3, 1) + t, 2), VadEncodeDate(2023, 5, 1) + t);
}

TEST(MonthStepping, ReplaceTime)
{
    // Of the new time just the fraction counts, so 3.75 sets 18:00. For a negative value the
    // fraction goes away from zero: -10.25 set to noon is -10.5.
    struct { double v, t, e; } rows[] = {
        {10.25, 0.5, 10.5}, {10.25, 3.75, 10.75}, {10.25, -0.25, 10.25}, {-10.25, 0.5, -10.5}, {0, 0.2, 0.2},
    };
    for (auto r : rows) {
        double v = r.v;
        ReplaceTime(v, r.t);
        EXPECT_DOUBLE_EQ(v, r.e) << r.v << " " << r.t;
    }
}

TEST(MonthStepping, DateTimeDiff)
{
    // Years, months and days are whole steps from the start; the clock parts are what remains. In
    // the first row 24 years and 1 month lead to 15 February 10:00, 23 days more to 9 March 10:00,
    // and 22:30 is left to 10 March 08:30. A step cut to the month's length counts as full, so 29
    // February 2000 to 28 February 2001 is one year. An end before the start gives zeros.
    struct { double from, to; int y, m, d, h, n; } rows[] = {
        {VadEncodeDate(2000, 1, 15) + 10 / 24.0, VadEncodeDate(2024, 3, 10) + 8.5 / 24, 24, 1, 23, 22, 30},
        {VadEncodeDate(2000, 1, 15), VadEncodeDate(2024, 1, 15), 24, 0, 0, 0, 0},
        {VadEncodeDate(2000, 2, 29), VadEncodeDate(2001, 2, 28), 1, 0, 0, 0, 0},
        {VadEncodeDate(2023, 1, 31), VadEncodeDate(2023, 3, 1), 0, 1, 1, 0, 0},
        {VadEncodeDate(2024, 1, 1), VadEncodeDate(2023, 1, 1), 0, 0, 0, 0, 0},
    };
    for (auto r : rows) {
        int Y, M, D, H, N, S, MS;
        DateTimeDiff(r.from, r.to, Y, M, D, H, N, S, MS);
        EXPECT_EQ(Y, r.y) << r.from << " " << r.to;
        EXPECT_EQ(M, r.m) << r.from << " " << r.to;
        EXPECT_EQ(D, r.d) << r.from << " " << r.to;
        EXPECT_EQ(H, r.h) << r.from << " " << r.to;
        EXPECT_EQ(N, r.n) << r.from << " " << r.to;
    }
}

TEST(MonthStepping, DateTimeDiffBeyondTheCalendarEnds)
{
    // Stepping stops at year 9999; counting must still end.
    int Y, M, D, H, N, S, MS;
    DateTimeDiff(VadEncodeDate(1, 1, 1), 1e12, Y, M, D, H, N, S, MS);
    EXPECT_GE(Y, 9998);
    EXPECT_LE(Y, 10000);
    EXPECT_LE(M, 12);
}

TEST(JulianDays, ToAndFromDates)
{
    // Julian days begin at noon, so .0 is 12:00 and .5 is midnight. Day 0 falls in the
    // astronomical year -4712. Results are rounded to whole seconds, and 0.2 seconds before
    // midnight must become 00:00:00 of the next day, not 24:00:00.
    struct { double jd; int y, m, d, h, n, s; } rows[] = {
        {2451545.0, 2000, 1, 1, 12, 0, 0},  {2299160.5, 1582, 10, 15, 0, 0, 0}, {2299159.5, 1582, 10, 4, 0, 0, 0},
        {0.0, -4712, 1, 1, 12, 0, 0},       {1721423.5, 1, 1, 1, 0, 0, 0},      {2460482.75, 2024, 6, 21, 6, 0, 0},
        {2451545.0 + 1.0 / 86400 * 3661, 2000, 1, 1, 13, 1, 1},
        // rounds up to the next midnight: the date moves on with it
        {2451544.5 - 0.2 / 86400, 2000, 1, 1, 0, 0, 0}, {2451545.5 - 0.4 / 86400, 2000, 1, 2, 0, 0, 0},
    };
    for (auto r : rows) {
        int y, m, d, h, n, s;
        JDToDate(r.jd, y, m, d, h, n, s);
        EXPECT_EQ(y, r.y) << r.jd;
        EXPECT_EQ(m, r.m) << r.jd;
        EXPECT_EQ(d, r.d) << r.jd;
        EXPECT_EQ(h, r.h) << r.jd;
        EXPECT_EQ(n, r.n) << r.jd;
        EXPECT_EQ(s, r.s) << r.jd;
        EXPECT_NEAR(DateToJD(y, m, d, h, n, s), std::nearbyint(r.jd * 86400) / 86400, 1e-6) << r.jd;
    }
    EXPECT_DOUBLE_EQ(DateToJD(1582, 10, 14, 23, 59, 59), 2299159.5 + 10 + 86399.0 / 86400); // Julian
    EXPECT_NEAR(JD_NoMSec(2451545.0 + 0.4 / 86400), 2451545.0, 1e-9);
    EXPECT_NEAR(JD_NoMSec(2451545.0 + 0.6 / 86400), 2451545.0 + 1.0 / 86400, 1e-9);
}

TEST(JulianDays, DayNumbersAreJulianDaysLessAConstant)
{
    for (double n : {0.0, 1153.0, 1155.0, 1461.0, 577736.0, 577737.0, 693595.0, 1095728.0}) {
        EXPECT_DOUBLE_EQ(VadDateToJD(n), n + 1721423.5) << n;
        EXPECT_DOUBLE_EQ(VadDateToJD(n + 0.25), n + 0.25 + 1721423.5) << n;
        EXPECT_DOUBLE_EQ(JDToVadDate(n + 1721423.5 + 0.75), n + 0.75) << n;
    }
    // milliseconds are dropped
    EXPECT_DOUBLE_EQ(VadDateToJD(693595 + VadEncodeTime(1, 2, 3, 999)), 693595 + 1721423.5 + VadEncodeTime(1, 2, 3, 0));
}

TEST(SunTimes, RiseNoonSet)
{
    // London, 2024-06-21: rise 03:43, noon 13:02 BST (12:02 UT), set 20:21 UT.
    const double jd = 2460482.5;
    EXPECT_NEAR(GetSunriseUTC(jd, 51.5074, -0.1278), 3 * 60 + 43, 2);
    EXPECT_NEAR(GetSunsetUTC(jd, 51.5074, -0.1278), 20 * 60 + 21, 2);
    EXPECT_NEAR(GetNoonUTC(jd, -0.1278), 12 * 60 + 2, 1);
    // Beijing, 2024-12-21: rise 07:33, set 16:53 local (UTC+8)
    const double jd2 = 2460665.5;
    // Sunrise at 07:33 in Beijing is 23:33 UT of the day before, so the function returns about -27
    // here and must not wrap that into the day. Adding 480 minutes gives 453.
    EXPECT_NEAR(GetSunriseUTC(jd2, 39.9042, 116.4074) + 480, 7 * 60 + 33, 2);
    EXPECT_NEAR(GetSunsetUTC(jd2, 39.9042, 116.4074) + 480, 16 * 60 + 53, 2);
    EXPECT_NEAR(GetEquationOfTime(GetTimeJulianCent(2451545.0 + 8807)), -14.19, 0.1);
}

TEST(SunTimes, PolarDayAndNightHaveNoRiseOrSet)
{
    struct { double jd, lat, lon; } rows[] = {
        {2460665.5, 69.65, 18.96},  // Tromso, midwinter
        {2460482.5, 69.65, 18.96},  // Tromso, midsummer
        {2460482.5, -77.85, 166.67}, // McMurdo, southern winter
        {2460482.5, 90, 0},
    };
    for (auto r : rows) {
        EXPECT_EQ(GetSunriseUTC(r.jd, r.lat, r.lon), 0) << r.lat << " " << r.jd;
        EXPECT_EQ(GetSunsetUTC(r.jd, r.lat, r.lon), 0) << r.lat << " " << r.jd;
    }
    EXPECT_TRUE(std::isnan(GetSunHourAngleOfZenithDistance(0, 69.65, -23.4, 90.8333333333333)));
    EXPECT_NEAR(GetSunHourAngleOfZenithDistance(0, 0, 0, 90), 90, 1e-9);
    EXPECT_NEAR(GetSunHourAngleOfZenithDistance(1, 0, 0, 90), -90, 1e-9);
}

TEST(SunTimes, Adjust)
{
    // The range is both the step and the upper bound, which is itself excluded: 360 becomes 0, and
    // with range 1 and low -1 the value 1.2 becomes 0.2 while 0.5 stays. For 1e12, single steps of
    // 360 would number nearly three billion.
    struct { double x, range, low, e; } rows[] = {
        {725, 360, 0, 5}, {-30, 360, 0, 330}, {360, 360, 0, 0}, {-720, 360, 0, 0},
        {1.2, 1, -1, 0.2}, {-1.5, 1, -1, -0.5}, {0.5, 1, -1, 0.5}, {1e12 + 30, 360, 0, std::fmod(1e12 + 30, 360)},
    };
    for (auto r : rows) {
        double x = r.x;
        Adjust(x, r.range, r.low);
        EXPECT_NEAR(x, r.e, 1e-9) << r.x;
    }
    double inf = INFINITY;
    Adjust(inf, 360, 0);
    EXPECT_TRUE(std::isinf(inf));
}

TEST(SunTimes, TrueSunIsTheEquationOfTimeInDays)
{
    struct { double jd, minutes; } rows[] = {
        {2451545.0 + 8807, -14.19}, {2451545.0 + 9073, 16.45}, {2451545.0, -3.28},
    };
    for (auto r : rows) {
        EXPECT_NEAR(GetTrueSun(r.jd, 120) * 1440, r.minutes, 0.01) << r.jd;
        EXPECT_DOUBLE_EQ(GetTrueSun(r.jd, 120), GetTrueSun(r.jd, -75));
    }
}

TEST(MoonAndStems, FastMoonPhase)
{
    // new moon 2000-01-06 18:14 UT, full moon 2000-01-21 04:40 UT
    EXPECT_EQ(FastMoonPhase(2000, 1, 6, 20), 0);
    EXPECT_EQ(FastMoonPhase(2000, 1, 7, 20), 1);
    EXPECT_NEAR(FastMoonPhase(2000, 1, 21, 5), 14, 1);
    // new moon 2024-02-09 22:59 UT
    EXPECT_LE(FastMoonPhase(2024, 2, 10, 12), 1);
    for (int d = 1; d <= 31; d++) {
        const int a = FastMoonPhase(1985, 7, d, 0);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 29);
    }
}

TEST(MoonAndStems, Tiger5)
{
    // stem of the tiger month: jia and ji years give bing (3), yi and geng wu (5) ...
    const int tiger[10] = {1, 3, 5, 7, 9, 1, 3, 5, 7, 9}; // by year stem 0 (gui) .. 9 (ren)
    for (int s = 0; s < 10; s++)
        EXPECT_EQ(Tiger5(s), tiger[s]) << s;
    // Months count on from the tiger month, branch 3, so branches 0, 1 and 2 come at the end of
    // the year. For year stem 1 the tiger month has stem 3; branch 1 lies ten months later, and 13
    // less 10 is again 3.
    struct { int ys, branch, stem; } rows[] = {
        {1, 3, 3}, {1, 1, 3}, {1, 0, 2}, {1, 2, 4}, {5, 3, 1}, {0, 3, 1}, {2, 3, 5}, {9, 4, 0},
    };
    for (auto r : rows)
        EXPECT_EQ(Tiger5(r.ys, r.branch), r.stem) << r.ys << "/" << r.branch;
}
