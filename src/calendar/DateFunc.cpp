/*
 * Converts between day numbers, calendar dates and Julian days, steps dates by months, and
 * computes the Sun's position and its rise, noon and set. VadEncodeDate and VadDecodeDateFully are
 * the base of the calendar part: month steps, differences and weekdays work on their day numbers,
 * with the time of day as fraction. Both count Julian dates up to 4 October 1582 and Gregorian
 * ones from the 15th. The Sun functions take Julian centuries and build on each other, from mean
 * longitude through declination to an hour angle, and give times in minutes of UTC.
 */
#include "calendar/DateFunc.h"

#include "calendar/Eph.h"
#include "foundation/VadMath.h"

#include <QtCore/QDateTime>
#include <algorithm>
#include <cmath>

namespace datefuncdetail {
// Column 0 is a filler that lets the month number serve as index.
constexpr int kMonthDays[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};
constexpr double kMSecsPerDay = 86400000.0;
// Beyond this many days the value names no date of the calendar (past 9999).
constexpr double kMaxDays = 4.0e6;
constexpr double kDegToRad = M_PI / 180;

int monthDays(bool leap, int month)
{
    return kMonthDays[leap ? 1 : 0][std::clamp(month, 1, 12)];
}

double degSin(double d)
{
    return std::sin(d * kDegToRad);
}

double degCos(double d)
{
    return std::cos(d * kDegToRad);
}

// Whole milliseconds of a value, kept where an int64 and the day count hold them.
qint64 roundedMSecs(double v)
{
    // NaN has to be caught before the clamp, which would let it through to a cast with undefined
    // result.
    if (!(v == v))
        return 0;
    v = std::clamp(v, -kMaxDays, kMaxDays);
    return static_cast<qint64>(std::nearbyint(v * kMSecsPerDay));
}
} // namespace datefuncdetail

// The day is cut toward zero and the time is a magnitude: -1.25 gives Date -1 and 06:00. Rounding
// to milliseconds comes first, so a value a hair below midnight moves both parts to the next day
// together.
TVadTimeStamp VadDateTimeToTimeStamp(double DateTime)
{
    const qint64 ms = datefuncdetail::roundedMSecs(DateTime);
    TVadTimeStamp ts;
    ts.Date = static_cast<int>(ms / 86400000); // toward zero
    ts.Time = static_cast<int>((ms < 0 ? -ms : ms) % 86400000);
    return ts;
}

bool VadIsLeapYear(int Year)
{
    if (Year == 4)
        return false;
    // Before 1600 each fourth year is a leap year, 1500 included. No century year lies between the
    // 1582 reform and 1600, so the later limit changes nothing.
    if (Year < 1600)
        return Year % 4 == 0;
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

double VadEncodeDate(int Year, int Month, int Day)
{
    const bool leap = VadIsLeapYear(Year); // the year as given, before clamping
    Year = std::clamp(Year, 1, 9999);
    Month = std::clamp(Month, 1, 12);
    // Day 0 is let through and stands for the day before the 1st, while negative days become 1 and
    // days past the month's end are cut to it.
    if (Day < 0)
        Day = 1;
    if (Day != 0)
        Day = std::min(Day, datefuncdetail::monthDays(leap, Month));
    const qint64 h = Year - 1;
    qint64 S = 0;
    for (int m = 1; m < Month; m++)
        S += datefuncdetail::monthDays(leap, m);
    const qint64 G = 365 * h + h / 4 - h / 100 + h / 400 + S + Day;
    if (Year > 1582)
        return static_cast<double>(G + 1);
    if (Year < 1582) {
        // Removing the century terms turns the Gregorian count into the Julian one. The count
        // starts with 0001-01-01 = 0.
        qint64 n = G + h / 100 - h / 400 - 1;
        if (Year == 4 && (Month > 3 || (Month == 3 && Day >= 1)))
            n += 1; // year 4 has no 29 February: its March on takes 1155..1460
        return static_cast<double>(n);
    }
    // 4 October gets G + 11 and 15 October G + 1, which makes them neighbours. The dropped dates 5
    // to 14 October are read as Julian, so the 5th has the number of the 15th.
    if (Month < 10 || (Month == 10 && Day <= 14))
        return static_cast<double>(G + 11);
    return static_cast<double>(G + 1);
}

// Undoes VadEncodeDate by splitting the day count into 400-year cycles, centuries, 4-year blocks
// and years. NaN and values below the first day give zeros in all fields and false; values past
// the end give 9999-12-31. The result tells whether the year is a leap year.
bool VadDecodeDateFully(double DateTime, quint16 &Year, quint16 &Month, quint16 &Day, quint16 &DOW)
{
    Year = Month = Day = DOW = 0;
    if (!(DateTime == DateTime))
        return false;
    double v = DateTime;
    // Up to here the numbers start at 0, and the encoder leaves out 1154 because year 4 has no 29
    // February. The shift closes that gap: 1153 and 1155 become 28 February and 1 March.
    if (v < 1155)
        v += 1;
    int n = VadDateTimeToTimeStamp(v).Date;
    if (n <= 0)
        return false;
    static const int lastDay = static_cast<int>(VadEncodeDate(9999, 12, 31));
    n = std::min(n, lastDay);
    n -= 1;
    int y = 1;
    int cent;
    if (n >= 584389) { // days before 1601-01-01: Gregorian cycles from there
        n -= 584389;
        y = 1601;
        y += n / 146097 * 400;
        n %= 146097;
        cent = 36524;
    } else {
        if (n >= 1460)
            n += 1; // the 29 February that year 4 lacks
        y += n / 146100 * 400;
        n %= 146100;
        cent = 36525;
    }
    int c = n / cent;
    // On the last day of a Gregorian 400-year cycle, 146096 / 36524 is 4. That day still belongs
    // to the fourth century.
    if (c == 4)
        c = 3;
    n -= c * cent;
    y += c * 100;
    int q = n / 1461;
    y += q * 4;
    n -= q * 1461;
    // In the block starting in 1581, offset 641 is 4 October 1582: 365 days of 1581 plus 276.
    // Offset 642 becomes 652, the 15th.
    if ((y >= 1582 && y <= 1600) || (y == 1581 && n > 641))
        n += 10; // the ten days dropped in October 1582
    // The added ten days can run into the next block: 1 January 1585 arrives as offset 1451 and
    // becomes 1461, so the division is repeated.
    q = n / 1461;
    y += q * 4;
    n -= q * 1461;
    int yy = n / 365;
    // Day 1460 of a block is 31 December of its leap year, not the start of a fifth year.
    if (yy == 4)
        yy = 3;
    n -= yy * 365;
    y += yy;
    const bool leap = VadIsLeapYear(y);
    int m = 1;
    while (m < 12 && n >= datefuncdetail::monthDays(leap, m)) {
        n -= datefuncdetail::monthDays(leap, m);
        m++;
    }
    Year = static_cast<quint16>(y);
    Month = static_cast<quint16>(m);
    Day = static_cast<quint16>(n + 1);
    DOW = static_cast<quint16>(VadDayOfWeek(DateTime));
    return leap;
}

void VadDecodeDate(double DateTime, quint16 &Year, quint16 &Month, quint16 &Day)
{
    quint16 dow;
    VadDecodeDateFully(DateTime, Year, Month, Day, dow);
}

double VadEncodeTime(int Hour, int Min, int Sec, int MSec)
{
    return (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / datefuncdetail::kMSecsPerDay;
}

void VadDecodeTime(double DateTime, quint16 &Hour, quint16 &Min, quint16 &Sec, quint16 &MSec)
{
    const int t = VadDateTimeToTimeStamp(DateTime).Time;
    Hour = static_cast<quint16>(t / 3600000);
    Min = static_cast<quint16>(t / 60000 % 60);
    Sec = static_cast<quint16>(t / 1000 % 60);
    MSec = static_cast<quint16>(t % 1000);
}

double VadNow()
{
    // One reading of the clock serves date and time; two could fall on either side of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return VadEncodeDate(d.year(), d.month(), d.day()) + VadEncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

int VadDayOfWeek(double DateTime)
{
    // Gives 1 for Sunday to 7 for Saturday. 1601-01-01, a Monday, is 584390, and (584390 + 6) mod
    // 7 + 1 = 2.
    return FloorMod(VadDateTimeToTimeStamp(DateTime).Date + 6, 7) + 1;
}

quint16 VadYearOf(double DateTime)
{
    quint16 y, m, d;
    VadDecodeDate(DateTime, y, m, d);
    return y;
}

quint16 VadMonthOf(double DateTime)
{
    quint16 y, m, d;
    VadDecodeDate(DateTime, y, m, d);
    return m;
}

quint16 VadDayOf(double DateTime)
{
    quint16 y, m, d;
    VadDecodeDate(DateTime, y, m, d);
    return d;
}

double VadEdurAdAdodur(double DateTime)
{
    return DateTime - 693595;
}

int YearDays(double DateTime)
{
    // The platform reads its values in the proleptic Gregorian calendar.
    const double p = VadEdurAdAdodur(DateTime);
    const qint64 days = 693594 + datefuncdetail::roundedMSecs(p) / 86400000; // 0001-01-01 = 1
    if (days <= 0)
        return 0;
    // civil date from days since 1970-01-01
    const qint64 z = days - 719163 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    // The year is counted from 1 March, which puts the leap day at its end and lets one formula
    // give the month.
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100); // from 1 March
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 m = mp < 10 ? mp + 3 : mp - 9;
    const qint64 y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    // 0-based day of the year
    const qint64 d = m >= 3 ? doy + 59 + (leap ? 1 : 0) : doy - 306;
    // 29 February keeps its number 60 in common years too, so 1 March is always 61 and 31 December
    // 366.
    if (leap || d + 1 < 60)
        return static_cast<int>(d + 1);
    return static_cast<int>(d + 2);
}

void VadIncAMonth(quint16 &Year, quint16 &Month, quint16 &Day, int NumberOfMonths)
{
    int y = Year, m = std::clamp(static_cast<int>(Month), 1, 12), d = Day;
    const int sign = NumberOfMonths >= 0 ? 1 : -1;
    y += NumberOfMonths / 12;
    m += NumberOfMonths % 12;
    // Division and remainder cut toward zero, so one correction in the direction of the step is
    // enough: January less 14 months gives month -1 one year back, which becomes November two
    // years back.
    if (m < 1 || m > 12) {
        y += sign;
        m -= sign * 12;
    }
    y = std::clamp(y, 1, 9999);
    // The day is cut to the new month: 31 January plus one month is the last of February.
    d = std::min(d, datefuncdetail::monthDays(VadIsLeapYear(y), m));
    Year = static_cast<quint16>(y);
    Month = static_cast<quint16>(m);
    Day = static_cast<quint16>(d);
}

void ReplaceTime(double &DateTime, double NewTime)
{
    double t = std::fabs(NewTime - std::trunc(NewTime));
    if (!(t == t))
        t = 0;
    // Below zero the fraction is taken off, matching the time stamp's reading: -2 with 06:00
    // becomes -2.25.
    if (DateTime >= 0)
        DateTime = std::trunc(DateTime) + t;
    else
        DateTime = std::trunc(DateTime) - t;
}

double VadIncMonth(double DateTime, int NumberOfMonths)
{
    quint16 y, m, d;
    VadDecodeDate(DateTime, y, m, d);
    VadIncAMonth(y, m, d, NumberOfMonths);
    double r = VadEncodeDate(y, m, d);
    ReplaceTime(r, DateTime);
    return r;
}

double IncFractionalMonth(double DateTime, double NumberOfMonths)
{
    if (!(NumberOfMonths == NumberOfMonths))
        return DateTime;
    NumberOfMonths = std::clamp(NumberOfMonths, -120000.0, 120000.0);
    const double whole = std::trunc(NumberOfMonths);
    if (whole == NumberOfMonths)
        return VadIncMonth(DateTime, static_cast<int>(whole));
    const double r = VadIncMonth(DateTime, static_cast<int>(whole));
    // The remaining part is measured on the month that follows r. 1.5 months from 1 January 2023
    // are 1 February plus half of 28 days, 15 February.
    const double f = NumberOfMonths - whole;
    return r + f * (VadIncMonth(r, 1) - r);
}

// Expects dFrom not later than dTo; otherwise years, months and days are all 0 and the time parts
// alone show the distance. Each count is stepped up until it reaches dTo and taken back by one if
// it went past.
void DateTimeDiff(double dFrom, double dTo, int &Y, int &M, int &D, int &H, int &N, int &S, int &MS)
{
    const double diff = dFrom - dTo;
    quint16 h, n, s, ms;
    VadDecodeTime(std::fabs(diff - std::trunc(diff)), h, n, s, ms);
    H = h;
    N = n;
    S = s;
    MS = ms;
    // Bounded counts: stepping stops at year 9999. Every whole calendar year
    // between the two dates counts, so the stepping starts one year short.
    quint16 fy, ty, mm, dd;
    VadDecodeDate(dFrom, fy, mm, dd);
    VadDecodeDate(dTo, ty, mm, dd);
    Y = std::clamp(int(ty) - int(fy) - 1, 0, 10000);
    while (Y < 10000 && dTo > VadIncMonth(dFrom, 12 * Y))
        Y++;
    if (Y > 0 && dTo < VadIncMonth(dFrom, 12 * Y))
        Y--;
    const double B = VadIncMonth(dFrom, 12 * Y);
    M = 0;
    // Steps are taken from B, not from the last result, so a short month does not shorten the
    // later ones. From 31 January to 30 March 2023 that is one month, to 28 February, and 30 days.
    while (M < 12 && dTo > VadIncMonth(B, M))
        M++;
    if (M > 0 && dTo < VadIncMonth(B, M))
        M--;
    const double C = VadIncMonth(B, M);
    D = 0;
    if (dTo > C)
        D = static_cast<int>(std::min(std::ceil(dTo - C), 4.0e6));
    if (D > 0 && dTo < C + D)
        D--;
}

// ---- Julian days

void JDToDate(double JD, int &Year, int &Month, int &Day, int &Hour, int &Mins, int &Secs)
{
    // Products are rounded on a scale of 10,000 so that binary fractions do
    // not tip the truncations.
    auto r4 = [](double x) { return std::nearbyint(x * 10000) / 10000; };
    if (!(JD == JD))
        JD = 0;
    JD = std::clamp(JD, -1.0e9, 1.0e9);
    // Julian days change at noon; adding one half moves the change to midnight.
    double Z = std::floor(JD + 0.5);
    const double F = JD + 0.5 - Z;
    double s = std::nearbyint(F * 86400);
    if (s >= 86400) { // the fraction rounds to the next midnight
        s -= 86400;
        Z += 1;
    }
    double A = Z;
    // 2299161 is 15 October 1582, the first Gregorian day, where DateToJD switches too. JD 2451545
    // passes through A = 2451558 and C = 6715 to 1 January 2000, 12:00.
    if (Z > 2299160) {
        const double alpha = std::trunc(r4((Z - 1867216.25) / 36524.25));
        A = Z + 1 + alpha - std::trunc(alpha / 4);
    }
    const double B = A + 1524;
    const double C = std::trunc(r4((B - 122.1) / 365.25));
    const double D = std::trunc(r4(365.25 * C));
    const double E = std::trunc(r4((B - D) / 30.6001));
    Day = static_cast<int>(B - D - std::trunc(r4(30.6001 * E)));
    Month = static_cast<int>(E < 14 ? E - 1 : E - 13);
    Year = static_cast<int>(Month > 2 ? C - 4716 : C - 4715);
    const int si = static_cast<int>(s);
    Hour = si / 3600 % 24;
    Mins = si / 60 % 60;
    Secs = si % 60;
}

double DateToJD(int Year, int Month, int Day, int Hour, int Mins, int Secs)
{
    const double tod = (Hour + (Mins + Secs / 60.0) / 60.0) / 24.0;
    // Compares the date as a decimal number, year.monthday, with 15 October 1582.
    const bool greg = Year + Month / 100.0 + Day / 10000.0 + tod / 10000.0 + 1e-16 >= 1582.1015;
    double y = Year, m = Month;
    // January and February count as months 13 and 14 of the year before, so that a leap day comes
    // last.
    if (m <= 2) {
        m += 12;
        y -= 1;
    }
    double B = 0;
    if (greg) {
        const double A = std::trunc(y / 100);
        B = 2 - A + std::trunc(A / 4);
    }
    double yd = 365.25 * y;
    // trunc cuts toward zero; the extra 0.75 makes it act as floor for negative years: -365.25
    // becomes -366.
    if (y < 0)
        yd -= 0.75;
    return tod + std::trunc((m + 1) * 30.6001) + Day + 1720994.5 + B + std::trunc(yd);
}

double JD_NoMSec(double JD)
{
    int y, m, d, h, n, s;
    JDToDate(JD, y, m, d, h, n, s);
    return DateToJD(y, m, d, h, n, s);
}

double VadDateToJD(double DateTime)
{
    quint16 y, m, d, h, n, s, ms;
    VadDecodeDate(DateTime, y, m, d);
    VadDecodeTime(DateTime, h, n, s, ms);
    return DateToJD(y, m, d, h, n, s);
}

double JDToVadDate(double JD)
{
    int y, m, d, h, n, s;
    JDToDate(JD, y, m, d, h, n, s);
    // Goes through the date fields because the two day counts differ by no fixed amount. Years
    // below 1 are clamped by VadEncodeDate.
    return VadEncodeDate(y, m, d) + VadEncodeTime(h, n, s, 0);
}

// ---- Sun times

double GetTimeJulianCent(double JD)
{
    return (JD - 2451545.0) / 36525.0;
}

double GetMeanObliquityOfEcliptic(double T)
{
    return 23.0 + (26.0 + (21.448 - T * (46.815 + T * (0.00059 - T * 0.001813))) / 60.0) / 60.0;
}

double GetObliquityCorrection(double T)
{
    return GetMeanObliquityOfEcliptic(T) + 0.00256 * datefuncdetail::degCos(125.04 - 1934.136 * T);
}

double GetGeomMeanLongSun(double T)
{
    double L = 280.46646 + T * (36000.76983 + 0.0003032 * T);
    Adjust(L, 360, 0);
    return L;
}

double GetEccentricityEarthOrbit(double T)
{
    return 0.016708634 - T * (0.000042037 + 0.0000001267 * T);
}

double GetGeomMeanAnomalySun(double T)
{
    // In degrees and not reduced to one turn, which is enough for the sines it is used in.
    return 357.52911 + T * (35999.05029 - 0.0001537 * T);
}

double GetSunEquationOfCenter(double T)
{
    const double m = GetGeomMeanAnomalySun(T);
    return datefuncdetail::degSin(m) * (1.914602 - T * (0.004817 + 0.000014 * T))
        + datefuncdetail::degSin(2 * m) * (0.019993 - 0.000101 * T) + datefuncdetail::degSin(3 * m) * 0.000289;
}

double GetSunTrueLong(double T)
{
    return GetGeomMeanLongSun(T) + GetSunEquationOfCenter(T);
}

double GetSunApparentLong(double T)
{
    return GetSunTrueLong(T) - 0.00569 - 0.00478 * datefuncdetail::degSin(125.04 - 1934.136 * T);
}

double GetSunDeclination(double T)
{
    const double s = datefuncdetail::degSin(GetObliquityCorrection(T)) * datefuncdetail::degSin(GetSunApparentLong(T));
    // Rounding could push the product slightly past 1, where asin gives NaN.
    return std::asin(std::clamp(s, -1.0, 1.0)) / datefuncdetail::kDegToRad;
}

double GetEquationOfTime(double T)
{
    const double eps = GetObliquityCorrection(T) * datefuncdetail::kDegToRad;
    const double L0 = GetGeomMeanLongSun(T) * datefuncdetail::kDegToRad;
    const double e = GetEccentricityEarthOrbit(T);
    const double M = GetGeomMeanAnomalySun(T) * datefuncdetail::kDegToRad;
    double y = std::tan(eps / 2);
    y *= y;
    const double v = y * std::sin(2 * L0) - 2 * e * std::sin(M) + 4 * e * y * std::sin(M) * std::cos(2 * L0)
        - 0.5 * y * y * std::sin(4 * L0) - 1.25 * e * e * std::sin(2 * M);
    // v is in radians; the Sun moves one degree in four minutes, so the result is in minutes.
    return 4 * v / datefuncdetail::kDegToRad;
}

double GetSunHourAngleOfZenithDistance(int When, double Latitude, double SolarDec, double ZD)
{
    const double arg = datefuncdetail::degCos(ZD) / (datefuncdetail::degCos(Latitude) * datefuncdetail::degCos(SolarDec))
        - std::tan(Latitude * datefuncdetail::kDegToRad) * std::tan(SolarDec * datefuncdetail::kDegToRad);
    // Outside [-1, 1] the Sun never reaches that zenith distance that day.
    if (!(arg >= -1 && arg <= 1))
        return std::nan("");
    const double ha = std::acos(arg) / datefuncdetail::kDegToRad;
    // The caller subtracts the angle, so a positive one lies before noon. With 90 degrees at
    // longitude 0, When 0 gives about minute 360 and When 1 about 1080, apart from the equation of
    // time.
    return When == 1 ? -ha : ha;
}

double GetSolarNoonUTC(double JD, double Longitude)
{
    return 720 - 4 * Longitude - GetEquationOfTime(GetTimeJulianCent(JD + 0.5 - Longitude / 360));
}

double GetSolarTimeOfZenithDistanceUTC(int When, double ZD, double Latitude, double Longitude, double JD)
{
    const double noonMin = GetSolarNoonUTC(JD, Longitude);
    double T = GetTimeJulianCent(JD + noonMin / 1440);
    double timeUTC = 0;
    // The first pass uses the Sun's position at noon, the second its position at the time just
    // found. A NaN angle carries through both passes to the caller.
    for (int i = 0; i < 2; i++) {
        const double E = GetEquationOfTime(T);
        const double dec = GetSunDeclination(T);
        const double ha = GetSunHourAngleOfZenithDistance(When, Latitude, dec, ZD);
        timeUTC = 720 + 4 * (-Longitude - ha) - E;
        T = GetTimeJulianCent(JD + timeUTC / 1440);
    }
    return timeUTC;
}

// A day without sunrise gives 0, the same value as a rise at 0:00 UTC. Minutes may also be
// negative: near the equator at 120 degrees east they are about -120, late on the UTC day before.
double GetSunriseUTC(double JD, double Latitude, double Longitude)
{
    const double v = GetSolarTimeOfZenithDistanceUTC(0, 90.8333333333333, Latitude, Longitude, JD);
    return std::isfinite(v) ? v : 0;
}

double GetSunsetUTC(double JD, double Latitude, double Longitude)
{
    const double v = GetSolarTimeOfZenithDistanceUTC(1, 90.8333333333333, Latitude, Longitude, JD);
    return std::isfinite(v) ? v : 0;
}

double GetNoonUTC(double JD, double Longitude)
{
    const double v = GetSolarNoonUTC(JD, Longitude);
    return std::isfinite(v) ? v : 0;
}

// The upper bound is Range itself, not Low + Range. With Range 360 and Low 0, 725 becomes 5 and
// -30 becomes 330. The loops after the direct steps catch what rounding leaves over.
void Adjust(double &x, double Range, double Low)
{
    if (!std::isfinite(x) || !(Range > 0))
        return;
    // Same result as stepping by Range, without looping over huge values.
    if (Low > x)
        x += std::ceil((Low - x) / Range) * Range;
    while (Low > x)
        x += Range;
    if (x >= Range)
        x -= (std::floor((x - Range) / Range) + 1) * Range;
    while (x >= Range)
        x -= Range;
}

double GetTrueSun(double JD, double Longitude)
{
    Tmsc m;
    m.calc(JD - 2451545, Longitude * datefuncdetail::kDegToRad, 0, 0);
    return m.sc;
}

// ---- other

int FastMoonPhase(int Year1, int Month1, int Day1, int Hour1)
{
    // Years begin in March here: January and February belong to the year before, as months 10 and
    // 11.
    const int y = Year1 - FloorDiv(12 - Month1, 10);
    int m = Month1 + 9;
    if (m >= 12)
        m -= 12;
    double t = std::floor((y + 4712) * 365.25) + std::floor(m * 30.6 + 0.5) + Day1 + 59 + (Hour1 - 1) / 24.0;
    if (t > 2299160)
        t -= std::floor(std::floor(y / 100.0 + 49) * 0.75) - 38;
    double p = (t - 2451550.1) / 29.530588853;
    p -= std::floor(p);
    // The Moon's age in whole days, 0 to 29, with 0 at new moon. 21 January 2000 with Hour1 1
    // gives t = 2451565, 14.9 days after the reference new moon, and so 14.
    return FloorMod(static_cast<int>(std::floor(p * 29.530588853)), 30);
}

int Tiger5(int YearTG1)
{
    // Arguments five apart agree: 1 and 6 both give 3. The sum is not reduced, so 10 gives 11; the
    // other overload takes it modulo 10.
    return YearTG1 + FloorMod(YearTG1 + 5, 10) - 4;
}

int Tiger5(int YearTG1, int MonthDG1)
{
    // MonthDG1 3 is the starting point with offset 0, and 2 comes last with 11: for YearTG1 1 they
    // give 3 and (3 + 11) mod 10 = 4.
    return FloorMod(Tiger5(YearTG1) + FloorMod(MonthDG1 + 9, 12), 10);
}
