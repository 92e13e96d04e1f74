/*
 * Turns the two instant tables, Julian days in ascending order, into calendar fields and date-time
 * values in the caller's clock, and finds which entry a given moment falls after or shares a day
 * with. TimeZoneBias, in days, is added to an entry before it is decoded or compared. Searches
 * start from an index computed from year and month and compare whole seconds, while the date
 * queries go through one decoding routine. The last functions count lunar days from packed
 * per-year tables and convert between a running day number and a lunar year, month, day and leap
 * flag.
 */
#include "calendar/DateData.h"

#include "calendar/DateFunc.h"

#include <algorithm>
#include <cmath>

namespace {

// One of the two instant tables.
struct InstantTable {
    const double *jd;
    int count;
    bool has(int i) const { return i >= 0 && i < count; }
};

constexpr InstantTable kTerms{JHJD, JHJDCount};
constexpr InstantTable kPeriods{TWJD, TWJDCount};

struct Instant {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0;
};

// Calendar date and time of entry i in the caller's clock; i must be inside the table.
Instant decode(const InstantTable &t, int i, double TimeZoneBias)
{
    Instant r;
    JDToDate(t.jd[i] + TimeZoneBias, r.Year, r.Month, r.Day, r.Hour, r.Min, r.Sec);
    return r;
}

double encodeDate(const Instant &r) { return VadEncodeDate(r.Year, r.Month, r.Day); }
double encodeTime(const Instant &r) { return VadEncodeTime(r.Hour, r.Min, r.Sec, 0); }

// Goes through 16-bit temporaries because the decoders fill quint16 references, while callers hold
// int. The milliseconds are dropped.
void splitNow(double now, int &Year1, int &Month1, int &Day1, int &Hour1, int &Min1, int &Sec1)
{
    quint16 y, m, d, h, n, s, ms;
    VadDecodeDate(now, y, m, d);
    VadDecodeTime(now, h, n, s, ms);
    Year1 = y;
    Month1 = m;
    Day1 = d;
    Hour1 = h;
    Min1 = n;
    Sec1 = s;
}

// An index outside the table yields the current time from VadNow, in the fields and the result
// alike, and TimeZoneBias plays no part in it.
double dateTime(const InstantTable &t, int i, double TimeZoneBias, int &Year1, int &Month1, int &Day1, int &Hour1,
                int &Min1, int &Sec1)
{
    if (!t.has(i)) {
        const double now = VadNow();
        splitNow(now, Year1, Month1, Day1, Hour1, Min1, Sec1);
        return now;
    }
    const Instant r = decode(t, i, TimeZoneBias);
    Year1 = r.Year;
    Month1 = r.Month;
    Day1 = r.Day;
    Hour1 = r.Hour;
    Min1 = r.Min;
    Sec1 = r.Sec;
    return encodeDate(r) + encodeTime(r);
}

// Inside the table the date is encoded again without its time; outside it the result is the whole
// VadNow value, time of day included.
double dateOf(const InstantTable &t, int i, double TimeZoneBias, int &Year1, int &Month1, int &Day1)
{
    int h, n, s;
    const double v = dateTime(t, i, TimeZoneBias, Year1, Month1, Day1, h, n, s);
    return t.has(i) ? VadEncodeDate(Year1, Month1, Day1) : v;
}

double timeOf(const InstantTable &t, int i, double TimeZoneBias, int &Hour1, int &Min1, int &Sec1)
{
    int y, m, d;
    const double v = dateTime(t, i, TimeZoneBias, y, m, d, Hour1, Min1, Sec1);
    return t.has(i) ? VadEncodeTime(Hour1, Min1, Sec1, 0) : v;
}

// Unlike dateTime, an index outside the table gives 0 here, not a part of the current time.
int component(const InstantTable &t, int i, double TimeZoneBias, int Instant::*field)
{
    return t.has(i) ? decode(t, i, TimeZoneBias).*field : 0;
}

// Whole seconds counted from the midnight that begins Julian day number 0. JD 2451545.0 is a noon:
// Z is 2451545 and the remaining half day adds 43200 seconds.
qint64 secondsOf(double JD)
{
    // Only NaN differs from itself; clamp would let it through and the cast to qint64 would be
    // undefined.
    if (!(JD == JD))
        JD = 0;
    // Keeps the product with 86400 near 8.64e13, well inside qint64.
    JD = std::clamp(JD, -1.0e9, 1.0e9);
    const double Z = std::floor(JD + 0.5);
    // Day and fraction are converted separately; a fraction that rounds up to 86400 simply becomes
    // second 0 of the next day.
    return qint64(Z) * 86400 + qint64(std::nearbyint((JD + 0.5 - Z) * 86400));
}

// Does no bounds check, so i must already be inside the table.
qint64 entrySeconds(const InstantTable &t, int i, double TimeZoneBias)
{
    return secondsOf(t.jd[i] + TimeZoneBias);
}

// Division rounded down, so negative seconds stay in their own day: -1 and -86400 both give -1,
// and -86401 gives -2.
qint64 dayOf(qint64 Seconds)
{
    return Seconds >= 0 ? Seconds / 86400 : -((-Seconds + 86399) / 86400);
}

// Index of the last entry at or before the second T, starting from index i.
int lastAtOrBefore(const InstantTable &t, int i, qint64 T, double TimeZoneBias)
{
    if (!t.has(i))
        return i;
    // Steps back one entry at most, so the starting index may be no more than one past the answer.
    // From index 0 this gives -1.
    if (T < entrySeconds(t, i, TimeZoneBias))
        return i - 1;
    // Walks forward as far as needed; a moment exactly on an entry's second counts as having
    // reached it.
    while (i + 1 < t.count && !(T < entrySeconds(t, i + 1, TimeZoneBias)))
        ++i;
    return i;
}

int lastAtOrBefore(const InstantTable &t, int i, int Year1, int Month1, int Day1, int Hour1, int Min1, int Sec1,
                   double TimeZoneBias)
{
    if (!t.has(i))
        return i;
    return lastAtOrBefore(t, i, secondsOf(DateToJD(Year1, Month1, Day1, Hour1, Min1, Sec1)), TimeZoneBias);
}

int sameDayAt(const InstantTable &t, int n, qint64 T, double TimeZoneBias)
{
    // Both neighbours are read below, so the first and last entries are refused as centres.
    if (n < 1 || n > t.count - 2)
        return -1;
    const qint64 day = dayOf(T);
    for (int i : {n - 1, n, n + 1})
        if (dayOf(entrySeconds(t, i, TimeZoneBias)) == day)
            return i;
    return -1;
}

int sameDay(const InstantTable &t, int n, int Year1, int Month1, int Day1, int Hour1, int Min1, double TimeZoneBias)
{
    if (n < 1 || n > t.count - 2)
        return -1;
    Instant given;
    // Passing the given fields through a Julian day and back puts them in the same calendar form
    // that decode produces for the entries.
    JDToDate(DateToJD(Year1, Month1, Day1, Hour1, Min1, 0), given.Year, given.Month, given.Day, given.Hour,
             given.Min, given.Sec);
    for (int i : {n - 1, n, n + 1}) {
        const Instant r = decode(t, i, TimeZoneBias);
        if (r.Year == given.Year && r.Month == given.Month && r.Day == given.Day)
            return i;
    }
    return -1;
}

// Years outside the tables borrow the data of the nearest table year.
int tableYear(int Year1) { return std::clamp(Year1, 0, LunarYearCount - 1); }

// The low four bits name the month that the leap month follows; 0 means the year has none.
int leapAfter(int y) { return EXData[y] & 0xf; }
int leapLength(int y) { return 29 + ((EXData[y] >> 4) & 3); }
// Bit 4 belongs to month 1 and bit 15 to month 12; a set bit makes 30 days instead of 29. Month
// numbers outside 1..12 count as 29 days.
int monthLength(int y, int k) { return k >= 1 && k <= 12 ? 29 + ((BMData[y] >> (k + 3)) & 1) : 29; }

int yearLength(int y)
{
    int n = leapAfter(y) ? leapLength(y) : 0;
    for (int k = 1; k <= 12; ++k)
        n += monthLength(y, k);
    return n;
}

} // namespace

int LunarNewYear(int Year1)
{
    // Year 0 is not in TMData: it ends where year 1 begins, on day 42.
    if (Year1 <= 0)
        return 42 - yearLength(0);
    const int y = std::min(Year1, LunarYearCount);
    // Twelve months of 29 days make 348, so TMData carries only the days beyond that. For year 1
    // the constant part is 348 - 306 = 42. Years above LunarYearCount all give the same day.
    return TMData[y - 1] + 348 * y - 306;
}

double AccJHDateTime(int JHn1, double TimeZoneBias)
{
    int y, m, d, h, n, s;
    return dateTime(kTerms, JHn1, TimeZoneBias, y, m, d, h, n, s);
}

double AccJHDateTime(int JHn1, double TimeZoneBias, int &Year1, int &Month1, int &Day1, int &Hour1, int &Min1,
                     int &Sec1)
{
    return dateTime(kTerms, JHn1, TimeZoneBias, Year1, Month1, Day1, Hour1, Min1, Sec1);
}

double AccJHDate(int JHn1, double TimeZoneBias)
{
    int y, m, d;
    return dateOf(kTerms, JHn1, TimeZoneBias, y, m, d);
}

double AccJHDate(int JHn1, double TimeZoneBias, int &Year1, int &Month1, int &Day1)
{
    return dateOf(kTerms, JHn1, TimeZoneBias, Year1, Month1, Day1);
}

double AccJHTime(int JHn1, double TimeZoneBias)
{
    int h, n, s;
    return timeOf(kTerms, JHn1, TimeZoneBias, h, n, s);
}

double AccJHTime(int JHn1, double TimeZoneBias, int &Hour1, int &Min1, int &Sec1)
{
    return timeOf(kTerms, JHn1, TimeZoneBias, Hour1, Min1, Sec1);
}

int JHYear(int i, double TimeZoneBias) { return component(kTerms, i, TimeZoneBias, &Instant::Year); }
int JHMonth(int i, double TimeZoneBias) { return component(kTerms, i, TimeZoneBias, &Instant::Month); }
int JHDay(int i, double TimeZoneBias) { return component(kTerms, i, TimeZoneBias, &Instant::Day); }
int JHHour(int i, double TimeZoneBias) { return component(kTerms, i, TimeZoneBias, &Instant::Hour); }
int JHMin(int i, double TimeZoneBias) { return component(kTerms, i, TimeZoneBias, &Instant::Min); }
int JHSec(int i, double TimeZoneBias) { return component(kTerms, i, TimeZoneBias, &Instant::Sec); }

// The table holds 24 terms a year, two a month. March 2000 starts at 1999 * 24 + 4 = 47980; a
// moment before that entry gives 47979, the last term of February.
int AccJHn(int Year1, int Month1, int Day1, int Hour1, int Min1, double TimeZoneBias, int Sec1)
{
    // The month's first term.
    const int i = (Year1 - 1) * 24 + (Month1 - 1) * 2;
    return lastAtOrBefore(kTerms, i, Year1, Month1, Day1, Hour1, Min1, Sec1, TimeZoneBias);
}

// JD must already be in the clock that TimeZoneBias leads to, and Year1 and Month1 must be its
// month there, since the search goes back only one entry.
int AccJHnAt(int Year1, int Month1, double JD, double TimeZoneBias)
{
    return lastAtOrBefore(kTerms, (Year1 - 1) * 24 + (Month1 - 1) * 2, secondsOf(JD), TimeZoneBias);
}

int AccJHnTodayAt(int JHn1, double JD, double TimeZoneBias)
{
    return sameDayAt(kTerms, JHn1, secondsOf(JD), TimeZoneBias);
}

int AccTWnAt(int Year1, int Month1, double JD, double TimeZoneBias)
{
    // Four periods a year, one a quarter: August 2024 starts at 2023 * 4 + 7 / 3 = 8094.
    return lastAtOrBefore(kPeriods, (Year1 - 1) * 4 + (Month1 - 1) / 3, secondsOf(JD), TimeZoneBias);
}

int AccTWnTodayAt(int TWn1, double JD, double TimeZoneBias)
{
    return sameDayAt(kPeriods, TWn1, secondsOf(JD), TimeZoneBias);
}

qint64 JDSeconds(double JD)
{
    return secondsOf(JD);
}

// Reads the table directly, so the caller must pass an index inside it.
qint64 JHSeconds(int JHn1, double TimeZoneBias)
{
    return entrySeconds(kTerms, JHn1, TimeZoneBias);
}

qint64 TWSeconds(int TWn1, double TimeZoneBias)
{
    return entrySeconds(kPeriods, TWn1, TimeZoneBias);
}

int AccJHnToday(int JHn1, int Year1, int Month1, int Day1, int Hour1, int Min1, double TimeZoneBias)
{
    return sameDay(kTerms, JHn1, Year1, Month1, Day1, Hour1, Min1, TimeZoneBias);
}

double AccTWDate(int TWn1, double TimeZoneBias)
{
    int y, m, d;
    return dateOf(kPeriods, TWn1, TimeZoneBias, y, m, d);
}

double AccTWDate(int TWn1, double TimeZoneBias, int &Year1, int &Month1, int &Day1)
{
    return dateOf(kPeriods, TWn1, TimeZoneBias, Year1, Month1, Day1);
}

double AccTWTime(int TWn1, double TimeZoneBias)
{
    int h, n, s;
    return timeOf(kPeriods, TWn1, TimeZoneBias, h, n, s);
}

double AccTWTime(int TWn1, double TimeZoneBias, int &Hour1, int &Min1, int &Sec1)
{
    return timeOf(kPeriods, TWn1, TimeZoneBias, Hour1, Min1, Sec1);
}

int TWYear(int i, double TimeZoneBias) { return component(kPeriods, i, TimeZoneBias, &Instant::Year); }
int TWMonth(int i, double TimeZoneBias) { return component(kPeriods, i, TimeZoneBias, &Instant::Month); }
int TWDay(int i, double TimeZoneBias) { return component(kPeriods, i, TimeZoneBias, &Instant::Day); }
int TWHour(int i, double TimeZoneBias) { return component(kPeriods, i, TimeZoneBias, &Instant::Hour); }
int TWMin(int i, double TimeZoneBias) { return component(kPeriods, i, TimeZoneBias, &Instant::Min); }
int TWSec(int i, double TimeZoneBias) { return component(kPeriods, i, TimeZoneBias, &Instant::Sec); }

int AccTWn(int Year1, int Month1, int Day1, int Hour1, int Min1, double TimeZoneBias, int Sec1)
{
    // The quarter's period; integer division keeps the sign here, as C++'s does.
    const int i = (Year1 - 1) * 4 + (Month1 - 1) / 3;
    return lastAtOrBefore(kPeriods, i, Year1, Month1, Day1, Hour1, Min1, Sec1, TimeZoneBias);
}

int AccTWnToday(int TWn1, int Year1, int Month1, int Day1, int Hour1, int Min1, double TimeZoneBias)
{
    return sameDay(kPeriods, TWn1, Year1, Month1, Day1, Hour1, Min1, TimeZoneBias);
}

bool IsEMonth(int Year1, int Month1)
{
    const int leap = leapAfter(tableYear(Year1));
    // The test against 0 keeps month 0 from matching a year without a leap month.
    return leap != 0 && Month1 == leap;
}

int DaysPerMonth_(int Year1, int Month1, int EM1)
{
    const int y = tableYear(Year1);
    // EM1 set for a month that has no leap month in that year falls back to the ordinary month's
    // length.
    if (EM1 == 1 && IsEMonth(y, Month1))
        return leapLength(y);
    return monthLength(y, Month1);
}

int DaysPerLunar(int Year1, int Month1, int &EM1, int Day1)
{
    const int y = tableYear(Year1);
    // Clears the caller's flag too when the year has no leap month after Month1.
    if (EM1 == 1 && !IsEMonth(y, Month1))
        EM1 = 0;
    int s = 0;
    // With EM1 = 1 month Month1 itself lies before its leap month.
    for (int k = 1; k <= Month1 - 1 + (EM1 == 1 ? 1 : 0) && k <= 12; ++k)
        s += monthLength(y, k);
    const int leap = leapAfter(y);
    // A leap month counts only when it lies wholly before Month1: with leap 4, month 5 includes
    // it, while month 4 does not, whatever EM1 is.
    if (leap != 0 && leap < Month1)
        s += leapLength(y);
    return LunarNewYear(y) - 1 + s + Day1;
}

void LunarPerDays(int Date1, int &Year1, int &Month1, int &Day1, int &EM1)
{
    EM1 = 0;
    if (Date1 <= 41) {
        // The last two months of lunar year 0: month 11 from day -17, month 12 from day 13.
        Year1 = 0;
        if (Date1 < 13) {
            Month1 = 11;
            Day1 = Date1 + 18;
        } else {
            Month1 = 12;
            Day1 = Date1 - 12;
        }
        return;
    }
    // Dividing by 366, a little more than a mean year, makes the first guess lean low; the loop
    // below can only raise it.
    int y = (Date1 - 41) / 366 + 1;
    while (y < LunarYearCount - 1 && Date1 >= LunarNewYear(y + 1))
        ++y;
    Year1 = y;
    // Day within the lunar year, from 1. Each month's length is taken off until nothing is left:
    // with a 30-day first month, day 35 leaves 5 and ends as month 2, day 5.
    int c = Date1 - LunarNewYear(y) + 1;
    const int leap = leapAfter(y);
    for (int k = 1; k <= 12; ++k) {
        Month1 = k;
        Day1 = c;
        c -= monthLength(y, k);
        if (c <= 0)
            return;
        // The leap month keeps the number of the month it follows; only EM1 tells the two apart.
        if (k == leap) {
            Day1 = c;
            c -= leapLength(y);
            if (c <= 0) {
                EM1 = 1;
                return;
            }
        }
    }
    // Past the last table year: the day runs on in month 12.
    int em = 0;
    Month1 = 12;
    Day1 = Date1 - DaysPerLunar(y, 12, em, 1) + 1;
}

int DaysPerMonth(int Year1, int Month1)
{
    // The remainder maps 12 to 0, which takes the default of 31, and 14 to February of Year1
    // itself, not of the year after.
    switch (Month1 % 12) {
    case 2:
        return VadIsLeapYear(Year1) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 10:
        // The change to the Gregorian calendar skipped ten days of October 1582, leaving 21.
        return Year1 == 1582 ? 21 : 31;
    default:
        return 31;
    }
}
