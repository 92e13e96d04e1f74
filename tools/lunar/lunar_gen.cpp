// Generator of the lunar calendar, solar-term and earth-king tables for lunar years 0..3000.
//
// Usage: lunar_gen <historical_fit.txt> <output folder> [<month list>]
// Writes DateDataTables.cpp (EXData, BMData, TMData, DMData), DateJHJD.cpp and DateTWJD.cpp.
//
// Inputs: the calendar's own astronomy (calendar/Eph0: apparent Sun longitude, Moon-Sun
// longitude solver, delta-T) and historical_fit.txt (the published long-calendar fit figures
// of the official historical calendars; see extract_historical_fit.js for their provenance).
//
// Terms (JHJD) and earth-king periods (TWJD): the instant, in dynamical time, at which the
// Sun's apparent longitude reaches 285 + 15t (terms) or 297 + 90q (periods) degrees, minus
// delta-T, as a UT Julian day. The same instants hold for every year.
//
// Lunar months: civil days at UTC+8; the month holding the winter solstice is month 11; in a
// solstice-to-solstice span of 13 months the first month without a principal term is leap.
// New moons and principal terms of that rule come from:
//   - from JD 2436935 (1960-01-01) on: true new moons and true terms of the astronomy above
//     (the modern rule);
//   - from the last fit epoch (619 for new moons, 1645 for terms) up to 1959: the
//     low-precision formulas below plus the day corrections SB and QB of the fit data, which
//     reproduce the official calendars (true new moons from 619, true terms from 1645);
//   - before: the mean new moons and mean terms of the official calendar in force (fit
//     epochs and periods SHUO_KB and QI_KB).
// Month numbering follows the modern rule in every year (the month after the one holding the
// winter solstice is month 12, then month 1); the renumbered months of a few short eras
// (9-23, 237-239, 690-700, 761-762) are not carried: the table has no place for them.
//
// f(y) (bits 6-7 of EXData) is not derivable from the astronomy: our assumption is 3 for
// 1882..2071 and 0 elsewhere.
// Qi Men years (DMData, bits 8-9 of EXData): 0 through 1881; from 1882 the year Y starts on
// day S = 9842 + 360 (Y - 1) + DMData[Y - 1]; a half has 195 days instead of 180 when its
// closing term (grain in ear, major snow; civil day at UTC+8) lies more than 10 days after
// the half's 165th day; DMData[Y] adds the surplus days. The rule is continued through 3000.
//
// Every invariant of the tables is checked here; any failure stops the build.
//
// Cross-check, run by hand once against the Chinese calendar of ICU 72 (days at UTC+8): the
// new years and leap months of lunar years 1900..2100 agree except in six years, where ICU
// differs from the published official calendars and this table agrees with them:
//   leap month 1917: ours after month 2, ICU 3;  1922: ours 5, ICU 6;  1987: ours 6, ICU 7;
//   new year 1954: ours 02-03, ICU 02-04;  2027: ours 02-06, ICU 02-07;  2030: ours 02-03, ICU 02-02.
//
// Delta-T is the calendar's dt_calc, whose rows after 2015 follow the Swiss Ephemeris
// (observed values, then its extrapolation). Against the Swiss Ephemeris's own crossings
// of the Sun's longitude the term instants of 1900..2100 agree within 3.4 s in UT (mean
// 0.6 s); 46 s from the older reference in year 1, 4.9 s from the Swiss Ephemeris in 3000
// (JHJD[71999]: the truncated Sun series). The spacings come out as
// 14.68983..15.75997 days (terms) and 88.45773..94.21515 days (periods), checked to two
// decimals; one month at the calendar change of 237 is kept at 29 days where the mean new
// moons leave 28 (see Calendar::newMoon).
#include "calendar/Eph0.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstYear = 1;
constexpr int kLastYear = 3000;
constexpr int kTerms = 72000;
constexpr int kPeriods = 12000;
constexpr double kDeg = M_PI / 180.0;
// Day number = integer Julian day of the civil day's noon minus this.
constexpr int kDayBase = 1721424;

int g_failures = 0;

void fail(const std::string &what)
{
    std::fprintf(stderr, "lunar_gen: check failed: %s\n", what.c_str());
    ++g_failures;
}

// ---- Civil dates of integer Julian days (Julian calendar before 1582-10-15) ----

struct Ymd {
    int y, m, d;
};

Ymd jdToYmd(long jd)
{
    long a = jd;
    if (jd >= 2299161) {
        const long alpha = static_cast<long>(std::floor((jd - 1867216.25) / 36524.25));
        a = jd + 1 + alpha - static_cast<long>(std::floor(alpha / 4.0));
    }
    const long b = a + 1524;
    const long c = static_cast<long>(std::floor((b - 122.1) / 365.25));
    const long d = static_cast<long>(std::floor(365.25 * c));
    const long e = static_cast<long>(std::floor((b - d) / 30.6001));
    Ymd r;
    r.d = static_cast<int>(b - d - static_cast<long>(std::floor(30.6001 * e)));
    r.m = static_cast<int>(e < 14 ? e - 1 : e - 13);
    r.y = static_cast<int>(r.m > 2 ? c - 4716 : c - 4715);
    return r;
}

Ymd dayToYmd(int day) { return jdToYmd(static_cast<long>(day) + kDayBase); }

std::string ymdText(int day)
{
    const Ymd r = dayToYmd(day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", r.y, r.m, r.d);
    return buf;
}

// Civil day number (UTC+8) of a UT Julian day.
int civilDay(double jdUT) { return static_cast<int>(std::floor(jdUT + 8.0 / 24.0 + 0.5)) - kDayBase; }

// ---- Precise instants from the astronomy ----

// UT Julian day at which the Sun's apparent longitude reaches W (radians, counted without
// wrapping from the spring equinox of 1999).
double sunLonUT(double W)
{
    const double t = XL::S_aLon_t(W) * 36525.0;
    return t - dt_T(t) + J2000;
}

// UT Julian day of the Moon-Sun longitude difference W (2 pi per lunation from 2000-01-06).
double moonSunUT(double W)
{
    const double t = XL::MS_aLon_t(W) * 36525.0;
    return t - dt_T(t) + J2000;
}

// ---- Historical calendars ----

struct FitData {
    std::vector<double> qiKB, shuoKB;
    std::string qb, sb;
};

FitData readFit(const char *path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "lunar_gen: cannot read %s\n", path);
        std::exit(1);
    }
    FitData f;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        ls.imbue(std::locale::classic());
        std::string key;
        ls >> key;
        if (key == "QI_KB" || key == "SHUO_KB") {
            std::vector<double> &v = key == "QI_KB" ? f.qiKB : f.shuoKB;
            double x;
            while (ls >> x)
                v.push_back(x);
        } else if (key == "QB") {
            ls >> f.qb;
        } else if (key == "SB") {
            ls >> f.sb;
        }
    }
    // Pairs (epoch, period) and a closing epoch.
    if (f.qiKB.size() < 3 || f.qiKB.size() % 2 == 0 || f.shuoKB.size() < 3 || f.shuoKB.size() % 2 == 0
        || f.qb.empty() || f.sb.empty()) {
        std::fprintf(stderr, "lunar_gen: %s is incomplete\n", path);
        std::exit(1);
    }
    for (char c : f.qb + f.sb)
        if (c < '0' || c > '2') {
            std::fprintf(stderr, "lunar_gen: bad correction digit in %s\n", path);
            std::exit(1);
        }
    return f;
}

// Low-precision true term: the local (UTC+8) J2000 day count at which the Sun's apparent
// longitude reaches W, with a rough delta-T.
double termLow(double W)
{
    const double v = 628.3319653318;
    double t = (W - 4.895062166) / v;
    t -= (53 * t * t + 334116 * std::cos(4.67 + 628.307585 * t) + 2061 * std::cos(2.678 + 628.3076 * t) * t) / v
         / 1e7;
    const double L = 48950621.66 + 6283319653.318 * t + 53 * t * t + 334166 * std::cos(4.669257 + 628.307585 * t)
                     + 3489 * std::cos(4.6261 + 1256.61517 * t) + 2060.6 * std::cos(2.67823 + 628.307585 * t) * t
                     - 994 - 834 * std::sin(2.1824 - 33.75705 * t);
    t -= (L / 1e7 - W) / 628.332 + (32 * (t + 1.8) * (t + 1.8) - 20) / 86400 / 36525;
    return t * 36525 + 8.0 / 24;
}

// Low-precision true new moon, same conventions, W the Moon-Sun longitude difference.
double newMoonLow(double W)
{
    const double v = 7771.37714500204;
    double t = (W + 1.08472) / v;
    t -= (-0.0000331 * t * t + 0.10976 * std::cos(0.785 + 8328.6914 * t) + 0.02224 * std::cos(0.187 + 7214.0629 * t)
          - 0.03342 * std::cos(4.669 + 628.3076 * t))
             / v
         + (32 * (t + 1.8) * (t + 1.8) - 20) / 86400 / 36525;
    return t * 36525 + 8.0 / 24;
}

// Term or new-moon days of the official calendar. Index k counts terms from the spring
// equinox of 1999 (k = 18 + 24 n is a winter solstice) and new moons from 2000-01-06.
// Results are integer Julian days of the civil day (UTC+8).
class Calendar
{
public:
    explicit Calendar(const FitData &fit) : fit_(fit) {}

    long term(long k)
    {
        auto it = termCache_.find(k);
        if (it != termCache_.end())
            return it->second;
        const long r = compute(2451259.0 + k * 365.2422 / 24.0, true);
        termCache_.emplace(k, r);
        return r;
    }

    long newMoon(long k)
    {
        auto it = moonCache_.find(k);
        if (it != moonCache_.end())
            return it->second;
        long r = compute(2451551.0 + k * 29.5306, false);
        // A change of official calendar can put the next mean new moon 28 days after the
        // last one of the old calendar (once, in 237): that month keeps 29 days and the
        // next one gives up the day.
        if (r < J2000 && r == compute(2451551.0 + (k - 1) * 29.5306, false) + 28) {
            ++r;
            ++shiftedMoons;
        }
        moonCache_.emplace(k, r);
        return r;
    }

    int lowUses = 0, meanUses = 0, highUses = 0, shiftedMoons = 0;

private:
    // jd: a Julian day near the wanted event; the result is the event at or before jd + pc.
    long compute(double jd, bool isTerm)
    {
        const std::vector<double> &kb = isTerm ? fit_.qiKB : fit_.shuoKB;
        const double pc = isTerm ? 7 : 14;
        const double f1 = kb.front() - pc, f2 = kb.back() - pc, f3 = 2436935;
        const double period = isTerm ? 365.2422 / 24 : 29.5306;
        const double origin = isTerm ? 2451259 : 2451551;
        const double step = isTerm ? M_PI / 12 : 2 * M_PI;
        const double W = std::floor((jd + pc - origin) / period) * step;
        if (jd < f1 || jd >= f3) {
            ++highUses;
            const double ut = isTerm ? sunLonUT(W) : moonSunUT(W);
            return static_cast<long>(std::floor(ut + 8.0 / 24 + 0.5));
        }
        if (jd < f2) {
            ++meanUses;
            // The calendar in force: the last epoch not after jd + pc.
            size_t i = 0;
            while (i + 2 < kb.size() - 1 && jd + pc >= kb[i + 2])
                i += 2;
            double d = kb[i] + kb[i + 1] * std::floor((jd + pc - kb[i]) / kb[i + 1]);
            long day = static_cast<long>(std::floor(d + 0.5));
            // The fit's single known exception (a new moon of the Taichu calendar).
            if (day == 1683460)
                ++day;
            return day;
        }
        ++lowUses;
        const double local = (isTerm ? termLow(W) : newMoonLow(W)) + J2000;
        long day = static_cast<long>(std::floor(local + 0.5));
        const std::string &corr = isTerm ? fit_.qb : fit_.sb;
        const long at = static_cast<long>(std::floor((jd - f2) / period));
        if (at < 0 || at >= static_cast<long>(corr.size())) {
            fail("correction index outside the fit data");
            return day;
        }
        if (corr[at] == '1')
            ++day;
        else if (corr[at] == '2')
            --day;
        return day;
    }

    const FitData &fit_;
    std::map<long, long> termCache_, moonCache_;
};

// ---- Lunar months ----

struct LunarMonth {
    int start;  // day number of day 1
    int length; // 29 or 30
    int number; // 1..12
    bool leap;
};

// Months of every solstice-to-solstice span whose solstice lies in years first..last.
std::vector<LunarMonth> buildMonths(Calendar &cal, int first, int last)
{
    std::vector<LunarMonth> out;
    for (int g = first; g <= last; ++g) {
        const long k0 = 18 + 24L * (g - 1999);
        long A[25];
        for (int i = 0; i < 25; ++i)
            A[i] = cal.term(k0 + i);
        // The new moon on or before the solstice day.
        long j = static_cast<long>(std::floor((A[0] - 2451551.0) / 29.5306));
        while (cal.newMoon(j) > A[0])
            --j;
        while (cal.newMoon(j + 1) <= A[0])
            ++j;
        long B[15];
        for (int i = 0; i < 15; ++i)
            B[i] = cal.newMoon(j + i);
        const int count = B[13] <= A[24] ? 13 : 12;
        if (count == 12 && B[12] > A[24])
            fail("span of " + std::to_string(g) + " has fewer than 12 months");
        // In a 13-month span the first month whose principal term falls on or after the
        // next new moon is leap.
        int leap = 0;
        if (count == 13) {
            for (int i = 1; i <= 12; ++i)
                if (B[i + 1] <= A[2 * i]) {
                    leap = i;
                    break;
                }
            if (leap == 0)
                leap = 13; // not reached with real data; checked below
        }
        for (int i = 0; i < count; ++i) {
            LunarMonth m;
            m.start = static_cast<int>(B[i] - kDayBase);
            m.length = static_cast<int>(B[i + 1] - B[i]);
            int seq = i;
            m.leap = leap != 0 && i == leap;
            if (leap != 0 && i >= leap)
                --seq;
            // seq 0 holds the solstice: month 11.
            m.number = (seq + 10) % 12 + 1;
            out.push_back(m);
            if (m.length != 29 && m.length != 30)
                fail("month of " + std::to_string(m.length) + " days at " + ymdText(m.start));
        }
        if (leap == 13)
            fail("13-month span of " + std::to_string(g) + " without a month lacking its principal term");
    }
    return out;
}

struct LunarYear {
    int newYear = 0;        // day number of 1/1
    int lengths[13] = {};   // months 1..12 at [1..12]
    int leapAfter = 0;      // 0 or 1..12
    int leapLength = 0;
    int days = 0;
};

// ---- Output ----

void writeWords(std::ofstream &out, const char *name, const std::vector<int> &v)
{
    out << "extern const quint16 " << name << "[" << v.size() << "] = {";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 12 == 0)
            out << "\n   ";
        char buf[16];
        std::snprintf(buf, sizeof buf, " 0x%04x,", v[i]);
        out << buf;
    }
    out << "\n};\n\n";
}

void writeDoubles(const std::string &path, const char *header, const char *name, const std::vector<double> &v)
{
    std::ofstream out(path);
    out << "// Generated by tools/lunar/lunar_gen; do not edit.\n#include \"" << header << "\"\n\n";
    out << "extern const double " << name << "[" << v.size() << "] = {";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 4 == 0)
            out << "\n   ";
        char buf[40];
        std::snprintf(buf, sizeof buf, " %.17g,", v[i]);
        out << buf;
    }
    out << "\n};\n";
    if (!out) {
        std::fprintf(stderr, "lunar_gen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void checkInstant(const char *name, const std::vector<double> &v, int i, double want, double seconds)
{
    const double diff = std::fabs(v[i] - want) * 86400.0;
    if (diff > seconds) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s[%d] = %.9f is %.1f s from %.9f", name, i, v[i], diff, want);
        fail(buf);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: lunar_gen <historical_fit.txt> <output folder> [<month list>]\n");
        return 2;
    }
    const FitData fit = readFit(argv[1]);
    const std::string outDir = argv[2];

    // Solar terms and earth-king periods.
    std::vector<double> jhjd(kTerms), twjd(kPeriods);
    for (int n = 0; n < kTerms; ++n) {
        const int y = n / 24 + 1, t = n % 24;
        jhjd[n] = sunLonUT((285 + 15 * t) * kDeg + 2 * M_PI * (y - 2000));
    }
    for (int m = 0; m < kPeriods; ++m) {
        const int y = m / 4 + 1, q = m % 4;
        twjd[m] = sunLonUT((297 + 90 * q) * kDeg + 2 * M_PI * (y - 2000));
    }
    for (int n = 1; n < kTerms; ++n) {
        const double d = jhjd[n] - jhjd[n - 1];
        // Bounds to two decimals, as stated for the tables.
        if (d < 14.685 || d >= 15.765)
            fail("terms " + std::to_string(n - 1) + " and " + std::to_string(n) + " are " + std::to_string(d)
                 + " days apart");
    }
    for (int m = 1; m < kPeriods; ++m) {
        const double d = twjd[m] - twjd[m - 1];
        if (d < 88.455 || d >= 94.225)
            fail("periods " + std::to_string(m - 1) + " and " + std::to_string(m) + " are " + std::to_string(d)
                 + " days apart");
    }
    // Anchors: the Swiss Ephemeris's own crossings (swe_solcross_ut, libswe 2.10.03 with
    // its files), except year 1, where the older reference stands.
    checkInstant("JHJD", jhjd, 0, 1721429.029537037, 90);
    checkInstant("JHJD", jhjd, 48554, 2460344.852172416, 2);
    checkInstant("JHJD", jhjd, 48557, 2460389.629447240, 2);
    // Year 3000 is 4.9 s off: the carried Sun series is truncated, and its error grows
    // with the distance from 2000 (in dynamical time 0.8-1.3 s in 2024, 5.7 s in 3000,
    // where a third solver step moves the instant by 0.01 s only).
    checkInstant("JHJD", jhjd, 71999, 2817142.683214810, 10);
    checkInstant("TWJD", twjd, 8092, 2460327.141537860, 2);

    // Lunar months, spans from the solstice of 3 BC to that of 3001.
    Calendar cal(fit);
    const std::vector<LunarMonth> months = buildMonths(cal, -2, kLastYear + 1);
    if (argc == 4) {
        // Every month's first day, number and leap flag, to compare two builds of the tables.
        std::ofstream list(argv[3]);
        for (const LunarMonth &m : months)
            list << ymdText(m.start) << ' ' << m.number << (m.leap ? " leap" : "") << '\n';
    }
    for (size_t i = 1; i < months.size(); ++i)
        if (months[i].start != months[i - 1].start + months[i - 1].length)
            fail("months do not join at " + ymdText(months[i].start));

    // Group the months into lunar years: a year starts at a month 1 that is not leap and is
    // named after the civil year of that day.
    std::map<int, LunarYear> years;
    int year = INT32_MIN;
    for (const LunarMonth &m : months) {
        if (m.number == 1 && !m.leap) {
            year = dayToYmd(m.start).y;
            if (years.count(year))
                fail("two new years in " + std::to_string(year));
            years[year].newYear = m.start;
        }
        if (year == INT32_MIN)
            continue;
        LunarYear &ly = years[year];
        ly.days += m.length;
        if (m.leap) {
            if (ly.leapAfter != 0)
                fail("two leap months in " + std::to_string(year));
            ly.leapAfter = m.number;
            ly.leapLength = m.length;
        } else {
            if (ly.lengths[m.number] != 0)
                fail("month " + std::to_string(m.number) + " twice in " + std::to_string(year));
            ly.lengths[m.number] = m.length;
        }
    }
    for (int y = 0; y <= kLastYear + 1; ++y)
        if (!years.count(y))
            fail("no new year in " + std::to_string(y));
    if (g_failures)
        return 1;

    std::vector<int> ex(kLastYear + 1), bm(kLastYear + 1), tm(kLastYear + 1), dm(kLastYear + 1);
    for (int y = 0; y <= kLastYear; ++y) {
        const LunarYear &ly = years[y];
        int bits = 0, big = 0;
        for (int k = 1; k <= 12; ++k) {
            if (ly.lengths[k] == 0)
                fail("month " + std::to_string(k) + " missing in " + std::to_string(y));
            if (ly.lengths[k] == 30) {
                bits |= 1 << (k + 3);
                ++big;
            }
        }
        bm[y] = bits | big;
        ex[y] = ly.leapAfter | (ly.leapAfter ? (ly.leapLength - 29) << 4 : 0);
        if (y >= 1882 && y <= 2071)
            ex[y] |= 3 << 6;
        if (ly.days != years[y + 1].newYear - ly.newYear)
            fail("year " + std::to_string(y) + " does not end where the next begins");
        if (y >= kFirstYear)
            tm[y - 1] = ly.newYear - 348 * y + 306;
    }
    tm[kLastYear] = years[kLastYear + 1].newYear - 348 * (kLastYear + 1) + 306;
    if (tm[0] != 0)
        fail("lunar year 1 does not begin on day 42 but on " + ymdText(years[1].newYear));
    for (int y = 1; y <= kLastYear; ++y) {
        int len = 0;
        for (int k = 1; k <= 12; ++k)
            len += 29 + ((bm[y] >> (k + 3)) & 1);
        if (ex[y] & 15)
            len += 29 + ((ex[y] >> 4) & 3);
        if (tm[y] - tm[y - 1] != len - 348)
            fail("TMData step of year " + std::to_string(y));
    }
    // The decoder hard-codes months 11 (30 days) and 12 (29 days) of lunar year 0.
    {
        const LunarMonth *m11 = nullptr;
        for (const LunarMonth &m : months)
            if (m.start <= 0 && m.start + m.length > 0)
                m11 = &m;
        if (!m11 || m11->number != 11 || m11->leap || m11->start != -17 || m11->length != 30
            || years[0].lengths[12] != 29)
            fail("months 11 and 12 of lunar year 0 differ from the decoder's fixed values");
    }

    // Qi Men years.
    auto nearestTerm = [&](int t, int day) {
        // Civil day (UTC+8) of term t nearest to the given day.
        const int y = dayToYmd(day).y;
        int best = 0, bestGap = INT32_MAX;
        for (int yy = y - 1; yy <= y + 1; ++yy) {
            if (yy < kFirstYear || yy > kLastYear)
                continue;
            const int d = civilDay(jhjd[(yy - 1) * 24 + t]);
            if (std::abs(d - day) < bestGap) {
                bestGap = std::abs(d - day);
                best = d;
            }
        }
        return best;
    };
    for (int y = 1882; y <= kLastYear; ++y) {
        const int s = 9842 + 360 * (y - 1) + dm[y - 1];
        const int first = nearestTerm(10, s + 165) - (s + 165) > 10 ? 195 : 180;
        const int second = nearestTerm(22, s + first + 165) - (s + first + 165) > 10 ? 195 : 180;
        if (first == 195 && second == 195)
            fail("both Qi Men halves of " + std::to_string(y) + " are long");
        dm[y] = dm[y - 1] + (first - 180) + (second - 180);
        ex[y] |= ((first == 195 ? 1 : 0) | (second == 195 ? 2 : 0)) << 8;
    }

    // Invariants and telling rows.
    for (int y = 0; y <= kLastYear; ++y) {
        for (int v : {ex[y], bm[y], tm[y], dm[y]})
            if (v < 0 || v > 0xffff)
                fail("16-bit range in year " + std::to_string(y));
        if (ex[y] >> 10)
            fail("high bits of EXData in " + std::to_string(y));
        if (y > 0 && tm[y] < tm[y - 1])
            fail("TMData falls in " + std::to_string(y));
        if (y > 0 && dm[y] != dm[y - 1] && dm[y] != dm[y - 1] + 15)
            fail("DMData step in " + std::to_string(y));
    }
    struct Row {
        int year, ex, bm;
        const char *newYear;
    };
    // Bits 8-9 of 2033 and 3000 come from the Qi Men rule continued past 2030.
    const Row rows[] = {
        {1, 0x0000, 0xad57, "0001-02-12"},    {2, 0x0008, 0xdaa7, "0002-02-02"},
        {1900, 0x00c8, 0xbd27, "1900-01-31"}, {2023, 0x00c2, 0xada7, "2023-01-22"},
        {2024, 0x00c0, 0x6d26, "2024-02-10"}, {2025, 0x01c6, 0x7657, "2025-01-29"},
        {2033, 0x02cb, 0xf527, "2033-01-31"}, {3000, 0x0216, 0xb0a5, "3000-01-28"},
    };
    for (const Row &r : rows) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "year %d: EXData 0x%04x (want 0x%04x), BMData 0x%04x (want 0x%04x), new year %s (want %s)",
                      r.year, ex[r.year], r.ex, bm[r.year], r.bm, ymdText(years[r.year].newYear).c_str(), r.newYear);
        if (ex[r.year] != r.ex || bm[r.year] != r.bm || ymdText(years[r.year].newYear) != r.newYear)
            fail(buf);
    }
    if (dm[1881] != 0 || dm[1900] != 105 || dm[2024] != 750 || dm[2030] != 795)
        fail("DMData anchors: 1900 " + std::to_string(dm[1900]) + ", 2024 " + std::to_string(dm[2024]) + ", 2030 "
             + std::to_string(dm[2030]));

    std::fprintf(stderr, "lunar_gen: mean %d, low %d, precise %d calendar events; %d new moon(s) moved\n",
                 cal.meanUses, cal.lowUses, cal.highUses, cal.shiftedMoons);
    if (cal.shiftedMoons > 1)
        fail("more than one 28-day month");
    if (g_failures) {
        std::fprintf(stderr, "lunar_gen: %d check(s) failed\n", g_failures);
        return 1;
    }

    {
        std::ofstream out(outDir + "/DateDataTables.cpp");
        out << "// Generated by tools/lunar/lunar_gen; do not edit.\n#include \"calendar/DateData.h\"\n\n";
        writeWords(out, "EXData", ex);
        writeWords(out, "BMData", bm);
        writeWords(out, "TMData", tm);
        writeWords(out, "DMData", dm);
        if (!out) {
            std::fprintf(stderr, "lunar_gen: cannot write the lunar tables\n");
            return 1;
        }
    }
    writeDoubles(outDir + "/DateJHJD.cpp", "calendar/DateJHJD.h", "JHJD", jhjd);
    writeDoubles(outDir + "/DateTWJD.cpp", "calendar/DateTWJD.h", "TWJD", twjd);
    return 0;
}
