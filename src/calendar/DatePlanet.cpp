/*
 * Computes where the bodies, derived points and house cusps of a moment stand, and searches for
 * the instant at which the Sun, the Moon or a house cusp reaches a given angle. AccSWE comes
 * first: it refills the slots and stores the UT day, place and clock bias that the searches read.
 * Inside it the cusps precede the points built from them, and house numbers and aspects come last.
 * Mansions are a separate step, AccStar28True, which must follow AccSWE because that clears the
 * slots. Each swe_ call runs under SweMutex, taken for one short stretch at a time.
 */
#include "calendar/DatePlanet.h"

#include "calendar/DateFunc.h"
#include "calendar/SweEph.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

bool UsePlacidusAIDM = false;

const std::array<double, 28> Star28_1904 = {
    58.116667,  153.416667, 254.766667, 8.933333,   94.0,       213.233333, 310.483333,
    322.15,     67.183333,  172.483333, 269.966667, 21.15,      124.45,     223.816667,
    241.666667, 332.116667, 82.383333,  189.433333, 278.916667, 32.666667,  129.433333,
    145.433333, 246.516667, 352.183333, 83.383333,  202.233333, 302.816667, 45.633333,
};

const std::array<TStar28Span, 28> 古制宿度 = {{
    {14, 15.1f, 20.5f},   {22, 20.5f, 27},      {2, 27, 45.5f},       {10, 45.5f, 56.2f},   {18, 56.2f, 80},
    {26, 80, 88},         {6, 88, 98.9f},       {7, 98.9f, 108.2f},   {15, 108.2f, 123.5f}, {23, 123.5f, 139.5f},
    {3, 139.5f, 148.2f},  {11, 148.2f, 166},    {19, 166, 176.2f},    {27, 176.2f, 191},    {0, 191, 203.1f},
    {8, 203.1f, 219},     {16, 219, 220},       {24, 220, 232},       {4, 232, 262.2f},     {12, 262.2f, 265.1f},
    {20, 265.1f, 280.5f}, {21, 280.5f, 286.4f}, {1, 286.4f, 301.3f},  {9, 301.3f, 320.1f},  {17, 320.1f, 337.1f},
    {25, 337.1f, 350},    {5, 350, 359},        {13, 359, 375.1f},
}};

const std::array<TStar28Span, 28> 今制宿度 = {{
    {5, 4.9f, 15.3f},     {13, 15.3f, 33.2f},   {14, 33.2f, 38},      {22, 38, 46.3f},      {2, 46.3f, 61.5f},
    {10, 61.5f, 70.4f},   {18, 70.4f, 94.4f},   {26, 94.4f, 102},     {6, 102, 113.5f},     {7, 113.5f, 123.5f},
    {15, 123.5f, 143.8f}, {23, 143.8f, 160.5f}, {3, 160.5f, 172.8f},  {11, 172.8f, 184.3f}, {19, 184.3f, 197.2f},
    {27, 197.2f, 209.8f}, {0, 209.8f, 218.9f},  {8, 218.9f, 234},     {16, 234, 235},       {24, 235, 245.6f},
    {4, 245.6f, 276.1f},  {12, 276.1f, 281.1f}, {20, 281.1f, 297},    {21, 297, 305},       {1, 305, 324},
    {9, 324, 341},        {17, 341, 354},       {25, 354, 364.9f},
}};

namespace dateplanetdetail {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double norm360(double a)
{
    // NaN and infinity become 0, so a bad input looks like a real angle afterwards; the searches
    // therefore test their arguments before they call this.
    if (!std::isfinite(a))
        return 0;
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360;
    // A tiny negative such as -1e-20 becomes exactly 360 when 360 is added, so it is folded to 0
    // to keep the range half open.
    return a >= 360 ? 0 : a;
}

// Signed difference a - b folded into (-180, 180].
double diff180(double a, double b)
{
    // With a = 10 and b = 350 this gives 20; swapped, norm360 gives 340, which folds to -20. The
    // searches read a positive sign as past the target.
    double d = norm360(a - b);
    return d > 180 ? d - 360 : d;
}

// Ecliptic longitude and its speed of a body at a UT Julian day; false on a library error.
bool bodyLon(int ipl, double jd, double &lon, double *speed = nullptr)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    // The mutex is not recursive, so a caller must have released it before calling this helper.
    std::lock_guard<std::mutex> lock(SweMutex());
    if (swe_calc_ut(jd, ipl, SEFLG_SPEED, xx, serr) < 0)
        return false;
    lon = norm360(xx[0]);
    if (speed)
        *speed = xx[3];
    return true;
}

// Cusps of a house system at a UT Julian day and place; false on a library error.
// Used gets the letter of the system the cusps belong to.
bool housesAt(double jd, double lon, double lat, char sys, double *cusps, double *ascmc, char *used = nullptr)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    std::lock_guard<std::mutex> lock(SweMutex());
    if (swe_calc_ut(jd, SE_ECL_NUT, 0, xx, serr) < 0)
        return false;
    // Sidereal time is in hours, so the east longitude is turned into hours and the sum back into
    // degrees: 6 h at 30 degrees east gives (6 + 2) * 15 = 120.
    const double armc = norm360((swe_sidtime(jd) + lon / 15) * 15);
    // A system that fails at polar latitudes falls back to Porphyry inside the
    // library, which still fills the cusps and says so by its result.
    const int rc = swe_houses_armc(armc, lat, xx[0], sys, cusps, ascmc);
    if (used)
        *used = rc < 0 ? 'O' : sys;
    return true;
}

// The aspect whose exact angle lies nearest the separation d (0..360), among
// those within their orb; -1 for none. The first match in table order would
// let a wide orb of a minor aspect take a major one's separation.
template <class Orb>
int nearestAspect(double d, Orb orb)
{
    int best = -1;
    double bestOff = 0;
    for (int i = 0; i < 9; i++) {
        // The separation is not folded to 180, so both the angle and its complement to 360 are
        // tried: d = 272 is 2 away from 270 and counts as a square. Entry 0 of the tables means no
        // aspect, hence i + 1.
        const double off = std::min(std::fabs(d - AspectDeg[i + 1]), std::fabs(d - AspectDeg1[i + 1]));
        // The orb limit is inclusive, and a tie keeps the earlier aspect. With orbs of 10 and d =
        // 38, 30 is 8 away and 45 is 7 away, so index 2 (45 degrees) wins.
        if (off <= orb(i) && (best < 0 || off < bestOff)) {
            best = i;
            bestOff = off;
        }
    }
    return best;
}

// Whether the Sun's centre stands above the horizon of the place at a UT
// Julian day (true altitude, no refraction).
bool sunAbove(double jd, double sunLon, double lon, double lat)
{
    double geo[3] = {lon, lat, 0};
    double ecl[3] = {sunLon, 0, 1};
    double hor[3] = {};
    std::lock_guard<std::mutex> lock(SweMutex());
    // The Sun is taken at ecliptic latitude 0. The result holds azimuth, true altitude and
    // apparent altitude in that order, so the pressure and temperature arguments do not affect
    // hor[1].
    swe_azalt(jd, SE_ECL2HOR, geo, 0, 10, ecl, hor);
    return hor[1] > 0;
}

// Fills a slot that has no motion of its own. The angle may lie outside 0..360, as AccPlanet folds
// it; house, mansion and aspects are left for the later steps.
void setPoint(TPlanet &p, const QString &name, double angle)
{
    p.Name = name;
    p.Angle = angle;
    p.Retrograde = false;
    p.Valid = true;
    TVadEphemeris::AccPlanet(p, true);
}

} // namespace dateplanetdetail
using namespace dateplanetdetail;

void TVadEphemeris::AccPlanet(TPlanet &Planet1, bool Exact)
{
    double a = norm360(Planet1.Angle);
    if (!Exact) {
        // Half a minute is added so that the truncation below rounds to the nearest minute. At
        // 29.995 the sum would be in the next sign, so the angle stays and reads 29 degrees 59
        // minutes. The shift is kept in Angle, so a second inexact call would add it again.
        const double r = a + 30.0 / 3600;
        if (std::trunc(r / 30) == std::trunc(a / 30) && r < 360)
            a = r;
    }
    Planet1.Angle = a;
    Planet1.Sign = static_cast<int>(std::trunc(a / 30));
    Planet1.Degree = static_cast<int>(std::trunc(a)) - 30 * Planet1.Sign;
    Planet1.Minute = static_cast<int>(std::trunc((a - std::trunc(a)) * 60));
    const double am = a * 60;
    Planet1.Second = static_cast<int>(std::trunc((am - std::trunc(am)) * 60));
    // Bran and Seat24 both run against the zodiac. An angle of 95.5 is sign 3, degree 5, minute
    // 30, so Bran is 8 and Seat24 is trunc(234.5 / 15) = 15.
    Planet1.Bran = 11 - Planet1.Sign;
    // An angle of exactly 330 gives 24: the circle closes at 0.
    Planet1.Seat24 = static_cast<int>(std::trunc((360 - std::fmod(a + 30, 360.0)) / 15)) % 24;
}

// Needs x and the cusps already folded to 0..360, and House[0] already copied from House[12]. Each
// stretch includes its starting cusp and excludes the next one, so a body exactly on a cusp
// belongs to the house that begins there.
int TVadEphemeris::AccInHouse(const std::array<TPlanet, 13> &House, double x)
{
    for (int i = 0; i < 12; i++) {
        const double c = House[i].Angle, b = House[i + 1].Angle;
        bool in;
        if (c > b) { // the house across 0 degrees
            // For cusps 350 and 20, x = 5 is lifted to 365 and tested against 350 and 380.
            const double xx = x < c ? x + 360 : x;
            in = c <= xx && xx < b + 360;
        } else {
            in = c <= x && x < b;
        }
        if (in)
            return i == 0 ? 12 : i; // the stretch from cusp 12 is house 12
    }
    return 0;
}

void TVadEphemeris::AccPlanet_Star28(TPlanet &Planet1) const
{
    // Star28True is indexed by mansion number, not by longitude, so the boundaries are sorted with
    // their numbers attached.
    std::array<std::pair<double, int>, 28> s;
    for (int n = 0; n < 28; n++)
        s[n] = {Star28True[n].Angle, n};
    std::stable_sort(s.begin(), s.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    for (int i = 1; i < 28; i++)
        if (s[i - 1].first <= Planet1.Angle && Planet1.Angle < s[i].first) {
            // A boundary is the upper end of its mansion, so the number comes from the boundary
            // above the angle. With the unmoved 1904 table, 10 lies between 8.93 (mansion 3) and
            // 21.15 (mansion 11) and gives 11.
            Planet1.Star28 = s[i].second;
            return;
        }
    // Angles below the lowest boundary or from the highest one upward share the mansion that spans
    // 0 degrees, which ends at the lowest boundary.
    Planet1.Star28 = s[0].second;
}

void TVadEphemeris::AccStar28True(int Star28Type, int Year)
{
    if (Star28Type == 1 || Star28Type == 2) {
        const auto &rows = Star28Type == 1 ? 古制宿度 : 今制宿度;
        // The offset turns table degrees into ecliptic longitude. Sums may pass 360: mansion 26 of
        // the first table ends at 88, which becomes 388 and is folded to 28 below.
        const double add = Star28Type == 1 ? 300 : 211;
        for (const TStar28Span &r : rows)
            Star28True[static_cast<int>(r.Num)].Angle = r.End + add;
    } else {
        // The yearly shift equals 50.275 arc seconds; by 2004 the boundaries have moved about
        // 1.3965 degrees. Years before 1904 move them back.
        for (int n = 0; n < 28; n++)
            Star28True[n].Angle = Star28_1904[n] + (Year - 1904) * 0.013965277777777778;
    }
    // The boundaries must be folded before the planets are placed, since AccPlanet_Star28 compares
    // plain angles.
    for (TPlanet &p : Star28True) {
        AccPlanet(p, true);
        p.Valid = true;
    }
    for (TPlanet &p : Planet)
        AccPlanet_Star28(p);
}

double TVadEphemeris::AccAspectBase(double a1, double a2, int &Aspect, const std::array<double, 9> &EpsilonDeg)
{
    const double d = std::fabs(a1 - a2);
    Aspect = nearestAspect(d, [&](int i) { return double(EpsilonDeg[size_t(i)]); });
    return d;
}

double TVadEphemeris::AccAspectBase1(int Flow1, int Flow2, int Planet1, int Planet2, double Angle1, double Angle2,
                                     int &Aspect, const TAspectOrbs1 &EpsilonDeg1)
{
    const double d = std::fabs(Angle1 - Angle2);
    Aspect = -1;
    if (Planet1 < 0 || Planet1 >= 20 || Planet2 < 0 || Planet2 >= 20)
        return d;
    // Equal flows mean both bodies belong to one chart and use table 0; different flows use table
    // 1.
    const int k = Flow1 == Flow2 ? 0 : 1;
    // The wider orb of the two slots decides. With the default table, slots 0 and 5 of one chart
    // have 10 and 6, so 10 applies.
    Aspect = nearestAspect(d, [&](int i) {
        return double(std::max(EpsilonDeg1[k][Planet1][i], EpsilonDeg1[k][Planet2][i]));
    });
    return d;
}

void TVadEphemeris::AccAspect1(const TAspectOrbs1 &EpsilonDeg1)
{
    // Both halves of the matrix are filled, so a pair can be read from either body; the absolute
    // difference and the larger orb make them agree.
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < 20; j++) {
            if (i == j) {
                Planet[i].AspectAngle[j] = 0;
                Planet[i].Aspect[j] = -1;
                continue;
            }
            int a = -1;
            Planet[i].AspectAngle[j] = AccAspectBase1(0, 0, i, j, Planet[i].Angle, Planet[j].Angle, a, EpsilonDeg1);
            Planet[i].Aspect[j] = a;
        }
}

bool TVadEphemeris::AccSWE(const TSweMoment &M, const TAspectOrbs1 &EpsilonDeg1)
{
    // The UT day, bias and place are stored before anything can fail, so they are set even when
    // the result is false.
    _JD_ = VadDateToJD(M.InputDateTime) - M.EphBias;
    SearchBias = M.TimeZoneBias;
    PlaceLongitude = M.Longitude;
    PlaceLatitude = M.Latitude;
    // Never leave the previous moment's positions behind.
    for (TPlanet &p : Planet)
        p = TPlanet();
    for (TPlanet &p : House)
        p = TPlanet();
    HouseSrc.fill(0);
    ARMCSrc.fill(0);
    HouseSysUsed = -1;
    if (SweFilesMissing())
        return false;

    // An index outside the letter table falls back to 0, Placidus.
    const int hs = (M.HouseSys >= 0 && M.HouseSys < 15) ? M.HouseSys : 0;
    char used = 0;
    if (!housesAt(_JD_, M.Longitude, M.Latitude, SweHouseSysLetters[hs], HouseSrc.data(), ARMCSrc.data(), &used))
        return false;
    // The letter is mapped back to its index, so a fallback to Porphyry is reported as 2 whatever
    // was asked for.
    HouseSysUsed = static_cast<int>(std::string_view(SweHouseSysLetters).find(used));
    // Thirty-seven entries are needed because the Gauquelin system writes 36 sectors from index 1.
    std::array<double, 37> placidus{};
    std::array<double, 10> placidusAscmc{};
    if (UsePlacidusAIDM)
        housesAt(_JD_, M.Longitude, M.Latitude, 'P', placidus.data(), placidusAscmc.data());

    for (int i = 1; i <= 12; i++) {
        const bool fromP = UsePlacidusAIDM && (i == 1 || i == 4 || i == 7 || i == 10);
        setPoint(House[i], QString::number(i), fromP ? placidus[i] : HouseSrc[i]);
    }
    // Closes the ring for AccInHouse, so it has to follow the loop that fills House[12].
    House[0] = House[12];

    // Slots 0 to 9 equal the library's body numbers, but 10 and 11 do not. The slot, not the body
    // number, selects the orbs.
    static constexpr int bodies[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, SE_CHIRON, SE_TRUE_NODE};
    for (int s = 0; s < 12; s++) {
        TPlanet &p = Planet[s];
        double lon = 0, speed = 0;
        {
            char name[AS_MAXCH] = {};
            // The inner block releases the lock before bodyLon takes the same mutex. The name is
            // set first, so a body without a position still has one.
            std::lock_guard<std::mutex> lock(SweMutex());
            swe_get_planet_name(bodies[s], name);
            p.Name = QString::fromLatin1(name);
        }
        if (!bodyLon(bodies[s], _JD_, lon, &speed))
            continue; // e.g. Chiron outside its data: left invalid
        p.Angle = lon;
        p.Retrograde = speed < 0;
        p.Valid = true;
        AccPlanet(p, true);
    }

    if (Planet[11].Valid)
        setPoint(Planet[12], QStringLiteral("South Node"), norm360(Planet[11].Angle + 180));
    else
        Planet[12].Name = QStringLiteral("South Node");
    // Mean motion only: one turn in 3230.9375 days, starting from 263.2976 degrees at Julian day
    // 2451543.5. The next point works alike with its own period and start.
    setPoint(Planet[13], QStringLiteral("Lilith"), norm360((_JD_ - 2451543.5) * 360 / 3230.9375 + 263.2976));
    setPoint(Planet[14], QStringLiteral("Purple"), norm360((_JD_ - 2451543.5) * 360 / 10226.78132 + 188.6849));
    const double ac = House[1].Angle;
    // Day or night formula from the Sun at the birth itself.
    const bool byDay = Planet[0].Valid && sunAbove(_JD_, Planet[0].Angle, M.Longitude, M.Latitude);
    const double sun = Planet[0].Angle, moon = Planet[1].Angle;
    // With the ascendant at 100, the Sun at 40 and the Moon at 70, day gives 130 and night gives
    // 70.
    setPoint(Planet[15], QStringLiteral("Fortune"), norm360(byDay ? ac + moon - sun : ac + sun - moon));
    // The four angles are taken from House rather than ARMCSrc, so they follow UsePlacidusAIDM.
    setPoint(Planet[16], QStringLiteral("AC"), House[1].Angle);
    setPoint(Planet[17], QStringLiteral("IC"), House[4].Angle);
    setPoint(Planet[18], QStringLiteral("DC"), House[7].Angle);
    setPoint(Planet[19], QStringLiteral("MC"), House[10].Angle);

    for (TPlanet &p : Planet)
        if (p.Valid)
            p.InHouse = AccInHouse(House, p.Angle);
    AccAspect1(EpsilonDeg1);
    return true;
}

namespace dateplanetdetail {

// One stage of a stepping search: step until within tol of the target, then
// step back when past it. Bounded; false when the target is never reached.
struct Stage {
    double step, tol, back;
};

// The value a is on the caller's clock and a - b is UT. Each stage walks forward into its
// tolerance and then back before the target for the next, finer one. A start slightly past the
// target but within the first tolerance is also walked back, so the result can precede the start.
double steppingSearch(int ipl, double a, double b, double target, const Stage *stages, int nStages, double extra)
{
    constexpr int kMaxSteps = 4000;
    double lon = 0;
    for (int s = 0; s < nStages; s++) {
        const Stage &st = stages[s];
        int n = 0;
        for (;;) {
            if (!bodyLon(ipl, a - b, lon))
                return kNaN;
            // The tolerance counts on both sides, so a step must move the body less than twice tol
            // or it could jump over the target.
            if (std::fabs(diff180(lon, target)) <= st.tol)
                break;
            if (++n > kMaxSteps)
                return kNaN;
            a += st.step;
        }
        // Past the target: back until before it, so the finer steps reach it.
        for (int k = 0; s + 1 < nStages && diff180(lon, target) > 0; k++) {
            if (k > kMaxSteps)
                return kNaN;
            a -= st.back;
            if (!bodyLon(ipl, a - b, lon))
                return kNaN;
        }
    }
    // The last stage does not step back; its position stands, in UT, with extra added in days.
    return a - b + extra;
}

} // namespace dateplanetdetail

double TVadEphemeris::AccSolarJD(bool UseTimeZone, double Angle1, double JD1) const
{
    if (SweFilesMissing() || !std::isfinite(Angle1) || !std::isfinite(JD1))
        return kNaN;
    const double b = UseTimeZone ? SearchBias : 0;
    // Steps are 22 hours, 59 minutes, 59 seconds and 1 second, in days; tolerances are in degrees.
    // The Sun moves about 0.9 degrees in 22 hours, well inside the 2-degree window of the first
    // stage.
    static constexpr Stage stages[] = {
        {0.9166666666666667, 1, 11.0 / 24},
        {59.0 / 1440, 1.0 / 24, 29.5 / 1440},
        {59.0 / 86400, 1.0 / 1440, 29.5 / 86400},
        {1.0 / 86400, 1.0 / 86400, 0},
    };
    return steppingSearch(SE_SUN, JD1, b, norm360(Angle1), stages, 4, 1.0 / 86400);
}

double TVadEphemeris::AccLunarJD(bool UseTimeZone, double Angle1, double JD1) const
{
    if (SweFilesMissing() || !std::isfinite(Angle1) || !std::isfinite(JD1))
        return kNaN;
    const double b = UseTimeZone ? SearchBias : 0;
    // The Moon covers about 13 degrees a day, so the tolerances are wider: the first step of 26 h
    // 40 min moves it roughly 15 degrees within a 30-degree window.
    static constexpr Stage stages[] = {
        {1.1111111111111112, 15, 1.1111111111111112 / 2},
        {80.0 / 1440, 1.5, 80.0 / 1440},
        {59.0 / 86400, 0.015, 59.0 / 86400},
        {1.0 / 86400, 0.00015, 0},
    };
    return steppingSearch(SE_MOON, JD1, b, norm360(Angle1), stages, 4, 0);
}

double TVadEphemeris::AccSolarDate(double JD1, double Angle1, bool UseTimeZone) const
{
    const double jd = AccSolarJD(UseTimeZone, norm360(Angle1), JD1);
    if (std::isnan(jd))
        return kNaN;
    // The search returns UT, so the bias taken off the start is put back here to reach the zone's
    // clock.
    return JDToVadDate(jd) + (UseTimeZone ? SearchBias : 0);
}

double TVadEphemeris::AccLunarDate(double JD1, double Angle1, bool UseTimeZone) const
{
    const double jd = AccLunarJD(UseTimeZone, norm360(Angle1), JD1);
    if (std::isnan(jd))
        return kNaN;
    return JDToVadDate(jd) + (UseTimeZone ? SearchBias : 0);
}

// Only the Sun's longitude is read from Natal; the clock is that of this object's SearchBias, and
// the search starts at midnight on 1 January.
double TVadEphemeris::AccSolarReturn(const TVadEphemeris &Natal, int y) const
{
    if (!Natal.Planet[0].Valid)
        return kNaN;
    double jd;
    {
        std::lock_guard<std::mutex> lock(SweMutex());
        jd = swe_julday(y, 1, 1, 0.0, SE_GREG_CAL);
    }
    return AccSolarDate(jd, Natal.Planet[0].Angle, true);
}

// The Moon returns in about 27.3 days, so a month can hold two returns; the search stops at the
// first it reaches.
double TVadEphemeris::AccLunarReturn(const TVadEphemeris &Natal, int y, int m) const
{
    if (!Natal.Planet[1].Valid)
        return kNaN;
    double jd;
    {
        std::lock_guard<std::mutex> lock(SweMutex());
        jd = swe_julday(y, m, 1, 0.0, SE_GREG_CAL);
    }
    return AccLunarDate(jd, Natal.Planet[1].Angle, true);
}

double TVadEphemeris::AccSolarSeatDate(double Angle1) const
{
    if (SweFilesMissing() || !std::isfinite(Angle1))
        return kNaN;
    const double target = norm360(Angle1);
    // Angle from the Sun to the first horizontal cusp at p (UT).
    auto seat = [&](double p, double &r) {
        double cusps[37] = {}, ascmc[10] = {}, sun = 0;
        if (!housesAt(p, PlaceLongitude, PlaceLatitude, 'H', cusps, ascmc) || !bodyLon(SE_SUN, p, sun))
            return false;
        r = norm360(cusps[1] - sun);
        return true;
    };
    double p = _JD_, r = 0;
    constexpr double step = 0.003, fine = 0.0000005;
    int n = 0;
    for (;;) {
        if (!seat(p, r))
            return kNaN;
        if (std::fabs(diff180(r, target)) <= 1)
            break;
        if (++n > 1000) // about three days: the cusp goes round once a day
            return kNaN;
        p += step;
    }
    if (diff180(r, target) > 0)
        p -= step;
    double tol = 0.0002, last = r;
    // The reference is taken again after the step back, since the first tolerance update measures
    // movement from it.
    if (!seat(p, last))
        return kNaN;
    for (n = 0;; n++) {
        // The limit of 20000 fine steps covers 0.01 day, more than three coarse steps.
        if (n > 20000)
            return kNaN;
        p += fine;
        if (!seat(p, r))
            return kNaN;
        if (std::fabs(diff180(r, target)) <= tol)
            break;
        // The tolerance becomes the distance covered by the last fine step, so it follows the
        // changing speed of the cusp and a step cannot leap over the target; the floor keeps it
        // above zero.
        tol = std::max(std::fabs(diff180(r, last)), 1e-9);
        last = r;
    }
    return JDToVadDate(p) + SearchBias;
}
