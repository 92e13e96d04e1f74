/*
 * Checks planet positions, house cusps, aspects, mansions and return searches, partly against
 * tables and partly against direct calls to the Swiss Ephemeris. The TPlanet tests use functions
 * that work without opening the ephemeris files. The SweTest fixture opens the files before each
 * of its tests; a test then builds a moment, passes it with a table of orbs to AccSWE, and reads
 * House and Planet or starts a search from them. The switch UsePlacidusAIDM outlives a single
 * test, so the fixture resets it.
 */
#include "calendar/DateFunc.h"
#include "calendar/DatePlanet.h"
#include "calendar/SweEph.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <thread>

namespace {

// The program's ephe folder beside the test, else Debian's files.
QString epheFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ephe");
    if (QDir(beside).exists())
        return beside;
    return QStringLiteral("/usr/share/libswe/ephe");
}

TAspectOrbs1 orbs(float v)
{
    TAspectOrbs1 o;
    for (auto &chart : o)
        for (auto &slot : chart)
            slot.fill(v);
    return o;
}

double sunAt(double jdut)
{
    double xx[6] = {};
    char serr[AS_MAXCH];
    swe_calc_ut(jdut, SE_SUN, SEFLG_SPEED, xx, serr);
    return xx[0];
}

// Separation of two longitudes in arc seconds.
double arcsec(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    // The shorter way round the circle counts: 359.9 and 0.1 differ by 359.8, which becomes 0.2
    // degrees or 720 arc seconds.
    return std::min(d, 360 - d) * 3600;
}

} // namespace

class SweTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SweOpen(epheFolder())); }
    // A test that turns the switch on may stop early at a failed ASSERT, so it is turned off here
    // for the next one.
    void TearDown() override { UsePlacidusAIDM = false; }

    // 2024-04-08 18:00 in Taipei (UTC+8), 121.5 E 25.05 N.
    static TSweMoment taipei(int houseSys = 0)
    {
        TSweMoment m;
        m.InputDateTime = VadEncodeDate(2024, 4, 8) + 18.0 / 24;
        // The offsets are fractions of a day: 8 / 24 takes 18:00 in Taipei back to 10:00 UT, the
        // Julian day 2460408.5 + 10 / 24 expected below.
        m.EphBias = 8.0 / 24;
        m.TimeZoneBias = 8.0 / 24;
        m.DateTime = m.InputDateTime;
        m.Longitude = 121.5;
        m.Latitude = 25.05;
        m.HouseSys = houseSys;
        return m;
    }
};

TEST(TPlanet, AccPlanet)
{
    // The angle is first brought into 0 to 360, so -10 becomes 350. Sign is the 30-degree part it
    // lies in, and Bran runs the other way as 11 less Sign. Seat24 also falls as the angle grows,
    // from 22 at 355 to 21 at 0.25. Without exact, half a minute is added so that cutting gives
    // the nearest minute: 10 degrees 30'40" becomes 10 degrees 31'10". At 29 degrees 59'45" that
    // would reach the next sign, so the angle is left alone.
    struct Row {
        double in;
        bool exact;
        double angle;
        int sign, deg, min, sec, bran, seat24;
    } rows[] = {
        {355, true, 355, 11, 25, 0, 0, 0, 22},
        {-10, true, 350, 11, 20, 0, 0, 0, 22},
        {720.25, true, 0.25, 0, 0, 15, 0, 11, 21},
        {45.5125, true, 45.5125, 1, 15, 30, 45, 10, 18},
        {330, true, 330, 11, 0, 0, 0, 0, 0}, // the circle closes: 24 is 0
        {329.99, true, 329.99, 10, 29, 59, 24, 1, 0},
        // Rounding to the minute, except across a sign.
        {10.5 + 40.0 / 3600, false, 10.5 + 70.0 / 3600, 0, 10, 31, 10, 11, 21},
        {29 + 59.0 / 60 + 45.0 / 3600, false, 29 + 59.0 / 60 + 45.0 / 3600, 0, 29, 59, 45, 11, 20},
        {359.999, false, 359.999, 11, 29, 59, 56, 0, 22},
    };
    for (const Row &r : rows) {
        TPlanet p;
        p.Angle = r.in;
        TVadEphemeris::AccPlanet(p, r.exact);
        SCOPED_TRACE(r.in);
        EXPECT_NEAR(p.Angle, r.angle, 1e-9);
        EXPECT_EQ(p.Sign, r.sign);
        EXPECT_EQ(p.Degree, r.deg);
        EXPECT_EQ(p.Minute, r.min);
        EXPECT_NEAR(p.Second, r.sec, 1); // truncation of binary fractions
        EXPECT_EQ(p.Bran, r.bran);
        EXPECT_EQ(p.Seat24, r.seat24);
    }
}

TEST(TPlanet, InHouse)
{
    std::array<TPlanet, 13> h;
    // House i runs from cusp i up to cusp i + 1 and includes its own cusp: 20 is in house 1, 19.99
    // in house 12. Element 0 repeats cusp 12. House 12 crosses 0 degrees here, so both 355 and 5
    // belong to it.
    const double cusps[13] = {350, 20, 45, 70, 100, 130, 160, 200, 225, 250, 280, 310, 350};
    for (int i = 0; i <= 12; i++)
        h[i].Angle = cusps[i];
    struct {
        double x;
        int house;
    } rows[] = {{355, 12}, {350, 12}, {5, 12}, {19.99, 12}, {20, 1}, {44, 1}, {100, 4}, {200, 7},
                {280, 10}, {349.9, 11}, {0, 12}};
    for (auto r : rows)
        EXPECT_EQ(TVadEphemeris::AccInHouse(h, r.x), r.house) << r.x;
    // Cusp 1 across 0 degrees.
    const double c2[13] = {340, 5, 30, 60, 95, 125, 160, 185, 210, 240, 275, 305, 340};
    for (int i = 0; i <= 12; i++)
        h[i].Angle = c2[i];
    EXPECT_EQ(TVadEphemeris::AccInHouse(h, 359), 12);
    EXPECT_EQ(TVadEphemeris::AccInHouse(h, 2), 12);
    EXPECT_EQ(TVadEphemeris::AccInHouse(h, 5), 1);
    // Degenerate cusps span nothing.
    for (auto &c : h)
        c.Angle = 10;
    EXPECT_EQ(TVadEphemeris::AccInHouse(h, 10), 0);
}

TEST(TPlanet, Aspects)
{
    // One orb per aspect, in the order 0, 30, 45, 60, 90, 120, 135, 150 and 180 degrees. 57 is 3
    // away from 60 and within its orb of 4; 66 is 6 away and near no other angle, so it gives -1.
    const std::array<double, 9> eps = {8, 2, 2, 4, 8, 8, 2, 2, 8};
    struct {
        double a1, a2;
        int aspect;
    } rows[] = {
        {10, 10, 0},   {1, 359, 0},   {0, 7.9, 0},   {0, 8.5, -1},  {0, 31, 1},  {0, 33, -1},
        {0, 44, 2},    {0, 57, 3},    {0, 95, 4},    {0, 125, 5},   {0, 136, 6}, {0, 149, 7},
        {0, 185, 8},   {300, 60, 5},  {0, 328.5, 1}, {0, 353, 0},   {0, 66, -1},
    };
    for (auto r : rows) {
        int a = 99;
        // The returned distance is the plain difference, while the aspect goes by the shorter way
        // round: 300 and 60 return 240 but match 120. Starting a at 99 shows that -1 is written
        // too.
        const double d = TVadEphemeris::AccAspectBase(r.a1, r.a2, a, eps);
        EXPECT_EQ(a, r.aspect) << r.a1 << ' ' << r.a2;
        EXPECT_EQ(d, std::fabs(r.a1 - r.a2));
    }
    // Two bodies 358 degrees apart: a conjunction when the orb is at least 2.
    TAspectOrbs1 o = orbs(1);
    int a = 99;
    TVadEphemeris::AccAspectBase1(0, 0, 3, 4, 1, 359, a, o);
    EXPECT_EQ(a, -1);
    // Raising the orb in the slot of the second body is enough for the conjunction; slot 3 still
    // holds 1.
    o[0][4].fill(2);
    TVadEphemeris::AccAspectBase1(0, 0, 3, 4, 1, 359, a, o);
    EXPECT_EQ(a, 0);
    // Two charts read the second table.
    TVadEphemeris::AccAspectBase1(0, 1, 3, 4, 1, 359, a, o);
    EXPECT_EQ(a, -1);
    TVadEphemeris::AccAspectBase1(0, 0, 3, 25, 1, 1, a, o);
    EXPECT_EQ(a, -1);
}

TEST(TPlanet, Mansions)
{
    TVadEphemeris e;
    e.AccStar28True(0, 1904);
    EXPECT_NEAR(e.Star28True[3].Angle, 8.933333, 1e-9);
    // A mansion includes its start but not its end. Mansion 3 runs from 352.183333 across 0 to
    // 8.933333, where 11 begins, so the numbers do not follow the order round the circle.
    struct {
        double x;
        int mansion;
    } rows[] = {{8, 3}, {8.933333, 11}, {10, 11}, {355, 3}, {352.183333, 3}, {352, 23}, {58.2, 8}};
    for (auto r : rows) {
        TPlanet p;
        p.Angle = r.x;
        e.AccPlanet_Star28(p);
        EXPECT_EQ(p.Star28, r.mansion) << r.x;
    }
    // Precession: 50.275 arc seconds a year.
    e.AccStar28True(0, 2024);
    EXPECT_NEAR(e.Star28True[0].Angle, 58.116667 + 120 * 50.275 / 3600, 1e-6);
    // The ancient table ends + 300, the modern + 211.
    e.AccStar28True(1, 2024);
    EXPECT_NEAR(e.Star28True[14].Angle, 320.5, 1e-4);
    EXPECT_NEAR(e.Star28True[13].Angle, 315.1, 1e-4);
    e.AccStar28True(2, 2024);
    EXPECT_NEAR(e.Star28True[5].Angle, 226.3, 1e-4);
    EXPECT_NEAR(e.Star28True[25].Angle, 215.9, 1e-4);
    // Every row ends where the next starts.
    for (int i = 0; i + 1 < 28; i++) {
        EXPECT_EQ(古制宿度[i].End, 古制宿度[i + 1].Start);
        EXPECT_EQ(今制宿度[i].End, 今制宿度[i + 1].Start);
    }
}

TEST_F(SweTest, PlanetsAndHousesAgainstTheLibrary)
{
    TVadEphemeris e;
    const TSweMoment m = taipei();
    ASSERT_TRUE(e.AccSWE(m, orbs(5)));
    EXPECT_NEAR(e._JD_, 2460408.5 + 10.0 / 24, 1e-9);

    double eps[6], xx[6], cusps[13], ascmc[10];
    char serr[AS_MAXCH];
    swe_calc_ut(e._JD_, SE_ECL_NUT, 0, eps, serr);
    swe_houses(e._JD_, 25.05, 121.5, 'P', cusps, ascmc);
    for (int i = 1; i <= 12; i++)
        EXPECT_LT(arcsec(e.House[i].Angle, cusps[i]), 0.5) << i;
    EXPECT_EQ(e.House[0].Angle, e.House[12].Angle);
    EXPECT_EQ(e.House[3].Name, QStringLiteral("3"));
    // Element 0 of ascmc is the ascendant, so ARMCSrc[0] is compared with that and not with the
    // sidereal angle its name suggests.
    EXPECT_LT(arcsec(e.ARMCSrc[0], ascmc[0]), 0.5);

    // Library numbers by planet slot: 0 to 9 are the Sun to Pluto, slot 10 takes 15 for Chiron and
    // slot 11 takes 11 for the true node. Slots 12 to 15 are checked against formulas below.
    const int bodies[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 11};
    for (int s = 0; s < 12; s++) {
        swe_calc_ut(e._JD_, bodies[s], SEFLG_SPEED, xx, serr);
        EXPECT_LT(arcsec(e.Planet[s].Angle, xx[0]), 1e-3) << s;
        EXPECT_EQ(e.Planet[s].Retrograde, xx[3] < 0) << s;
        EXPECT_TRUE(e.Planet[s].Valid) << s;
    }
    EXPECT_EQ(e.Planet[0].Name, QStringLiteral("Sun"));
    EXPECT_EQ(e.Planet[10].Name, QStringLiteral("Chiron"));
    // The Sun and Moon at the new moon of the eclipse: about 19 degrees of Aries.
    EXPECT_EQ(e.Planet[0].Sign, 0);
    EXPECT_EQ(e.Planet[0].Degree, 19);
    EXPECT_EQ(e.Planet[1].Sign, 0);
    // South node opposite the true node.
    EXPECT_NEAR(std::fmod(e.Planet[12].Angle - e.Planet[11].Angle + 360, 360), 180, 1e-9);
    EXPECT_EQ(e.Planet[12].Name, QStringLiteral("South Node"));
    EXPECT_FALSE(e.Planet[12].Retrograde);
    // Mean points.
    EXPECT_NEAR(e.Planet[13].Angle, std::fmod((e._JD_ - 2451543.5) * 360 / 3230.9375 + 263.2976, 360), 1e-9);
    EXPECT_NEAR(e.Planet[14].Angle, std::fmod((e._JD_ - 2451543.5) * 360 / 10226.78132 + 188.6849, 360), 1e-9);
    // 18:00 before sunset: the day formula.
    EXPECT_NEAR(e.Planet[15].Angle,
                std::fmod(e.House[1].Angle + e.Planet[1].Angle - e.Planet[0].Angle + 720, 360), 1e-9);
    const char *names[4] = {"AC", "IC", "DC", "MC"};
    const int houses[4] = {1, 4, 7, 10};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(e.Planet[16 + k].Name, QString::fromLatin1(names[k]));
        EXPECT_EQ(e.Planet[16 + k].Angle, e.House[houses[k]].Angle);
    }
    // Every slot lies in the house whose cusps span it; the AC opens house 1.
    EXPECT_EQ(e.Planet[16].InHouse, 1);
    EXPECT_EQ(e.Planet[19].InHouse, 10);
    for (const TPlanet &p : e.Planet)
        EXPECT_EQ(p.InHouse, TVadEphemeris::AccInHouse(e.House, p.Angle));
    // Aspects: the conjunction of Sun and Moon, symmetric, none with itself.
    EXPECT_EQ(e.Planet[0].Aspect[1], 0);
    EXPECT_EQ(e.Planet[1].Aspect[0], 0);
    EXPECT_EQ(e.Planet[0].Aspect[0], -1);
    EXPECT_EQ(e.Planet[0].AspectAngle[0], 0);
    EXPECT_EQ(e.Planet[11].Aspect[12], 8);
    EXPECT_DOUBLE_EQ(e.Planet[2].AspectAngle[5], std::fabs(e.Planet[2].Angle - e.Planet[5].Angle));
}

TEST_F(SweTest, NightFortuneAndHouseSystems)
{
    TVadEphemeris e;
    TSweMoment m = taipei();
    // 22:00 is after sunset, which turns the formula round: ascendant plus Sun less Moon. The 720
    // keeps the sum positive, as fmod would keep a minus sign.
    m.InputDateTime = VadEncodeDate(2024, 4, 8) + 22.0 / 24;
    m.DateTime = m.InputDateTime;
    ASSERT_TRUE(e.AccSWE(m, orbs(5)));
    EXPECT_NEAR(e.Planet[15].Angle,
                std::fmod(e.House[1].Angle + e.Planet[0].Angle - e.Planet[1].Angle + 720, 360), 1e-9);

    // Index 8 is the horizontal system "H".
    ASSERT_TRUE(e.AccSWE(taipei(8), orbs(5)));
    double cusps[13], ascmc[10];
    swe_houses(e._JD_, 25.05, 121.5, 'H', cusps, ascmc);
    for (int i = 1; i <= 12; i++)
        EXPECT_LT(arcsec(e.House[i].Angle, cusps[i]), 0.5) << i;

    // Placidus angles with another system for the rest.
    double pc[13], pa[10];
    swe_houses(e._JD_, 25.05, 121.5, 'P', pc, pa);
    // The switch takes effect at the next AccSWE. Cusps 1, 4, 7 and 10 then come from Placidus and
    // the other eight still from system H; the AC slot follows the replaced cusp 1.
    UsePlacidusAIDM = true;
    ASSERT_TRUE(e.AccSWE(taipei(8), orbs(5)));
    for (int i = 1; i <= 12; i++) {
        const bool angle = i == 1 || i == 4 || i == 7 || i == 10;
        EXPECT_LT(arcsec(e.House[i].Angle, angle ? pc[i] : cusps[i]), 0.5) << i;
    }
    EXPECT_EQ(e.Planet[16].Angle, e.House[1].Angle);
    EXPECT_LT(arcsec(e.HouseSrc[2], cusps[2]), 0.5);

    // All fifteen systems give twelve cusps; an unknown index is Placidus.
    UsePlacidusAIDM = false;
    for (int hs = 0; hs < 15; hs++) {
        ASSERT_TRUE(e.AccSWE(taipei(hs), orbs(5))) << hs;
        for (int i = 1; i <= 12; i++)
            EXPECT_TRUE(e.House[i].Valid && e.House[i].Angle >= 0 && e.House[i].Angle < 360) << hs << ' ' << i;
    }
    TVadEphemeris p;
    p.AccSWE(taipei(0), orbs(5));
    e.AccSWE(taipei(99), orbs(5));
    EXPECT_EQ(e.House[2].Angle, p.House[2].Angle);
}

TEST_F(SweTest, OutsideTheFilesAndWithoutThem)
{
    // Year 1500: the analytical ephemeris serves the planets; Chiron has no data.
    TVadEphemeris e;
    TSweMoment m = taipei();
    m.InputDateTime = VadEncodeDate(1500, 6, 1) + 0.5;
    m.DateTime = m.InputDateTime;
    // One body without data does not fail the whole moment: AccSWE returns true, and the slot of
    // Chiron keeps its name with angle 0 and Valid off.
    ASSERT_TRUE(e.AccSWE(m, orbs(5)));
    EXPECT_TRUE(e.Planet[0].Valid);
    EXPECT_TRUE(e.Planet[9].Valid);
    EXPECT_FALSE(e.Planet[10].Valid);
    EXPECT_EQ(e.Planet[10].Name, QStringLiteral("Chiron"));
    EXPECT_EQ(e.Planet[10].Angle, 0);
    EXPECT_TRUE(e.Planet[11].Valid);

    // No files: nothing computed, nothing of the last moment kept.
    ASSERT_TRUE(e.AccSWE(taipei(), orbs(5)));
    // e still holds the good results of the call before, so the loop below shows that a failed
    // AccSWE clears them.
    QTemporaryDir empty;
    EXPECT_FALSE(SweOpen(empty.path()));
    EXPECT_TRUE(SweFilesMissing());
    EXPECT_FALSE(e.AccSWE(taipei(), orbs(5)));
    for (const TPlanet &p : e.Planet) {
        EXPECT_FALSE(p.Valid);
        EXPECT_EQ(p.Angle, 0);
    }
    EXPECT_FALSE(e.House[1].Valid);
    EXPECT_TRUE(std::isnan(e.AccSolarJD(false, 10, 2460409.5)));
    EXPECT_FALSE(SweOpen(QString()));
    SweClose();
    EXPECT_TRUE(SweFilesMissing());
    EXPECT_TRUE(SweOpen(epheFolder()));
}

TEST_F(SweTest, SolarAndLunarReturns)
{
    TVadEphemeris natal;
    ASSERT_TRUE(natal.AccSWE(taipei(), orbs(5)));

    // The Sun back at the natal longitude within an arc second.
    for (int y : {2025, 2030, 2100}) {
        // The start is about 1 January of year y: 2451544.5 is 1 January 2000, and 365.2425 is the
        // mean length of a calendar year. The return found from there falls in April.
        const double jd = natal.AccSolarJD(false, natal.Planet[0].Angle, 2451544.5 + (y - 2000) * 365.2425);
        ASSERT_FALSE(std::isnan(jd)) << y;
        EXPECT_LT(arcsec(sunAt(jd), natal.Planet[0].Angle), 1) << y;
        const double ret = natal.AccSolarReturn(natal, y);
        ASSERT_FALSE(std::isnan(ret));
        quint16 yy, mm, dd;
        VadDecodeDate(ret, yy, mm, dd);
        EXPECT_EQ(yy, y);
        EXPECT_EQ(mm, 4);
        EXPECT_NEAR(dd, 8, 1);
        // The date-time value is the UT instant plus the zone's offset.
        EXPECT_NEAR(ret, JDToVadDate(jd) + 8.0 / 24, 2.0 / 86400);
    }
    // Angle 0 and angles outside 0..360.
    const double eq = natal.AccSolarJD(false, 0, 2460310.5); // 2024-01-01
    EXPECT_LT(arcsec(sunAt(eq), 0), 1);
    EXPECT_NEAR(eq, 2460389.62, 0.01); // the March equinox, 2024-03-20 02:58 UT
    EXPECT_NEAR(natal.AccSolarJD(false, -360, 2460310.5), eq, 1e-9);
    // AccSolarDate takes the start, the angle and the flag in the reverse order of AccSolarJD, and
    // returns a date-time value in UT, without the eight hours of the zone that AccSolarReturn
    // adds.
    EXPECT_NEAR(natal.AccSolarDate(2460310.5, 720, false), JDToVadDate(eq), 1e-9);

    // The Moon back at its natal longitude within a month.
    const double lr = natal.AccLunarReturn(natal, 2024, 6);
    ASSERT_FALSE(std::isnan(lr));
    const double moonJD = natal.AccLunarJD(true, natal.Planet[1].Angle, 2460462.5);
    double xx[6];
    char serr[AS_MAXCH];
    swe_calc_ut(moonJD, SE_MOON, 0, xx, serr);
    EXPECT_LT(arcsec(xx[0], natal.Planet[1].Angle), 1);
    quint16 yy, mm, dd;
    VadDecodeDate(lr, yy, mm, dd);
    EXPECT_EQ(yy, 2024);
    EXPECT_EQ(mm, 6);
}

TEST_F(SweTest, SearchesEndOnFailure)
{
    TVadEphemeris e;
    ASSERT_TRUE(e.AccSWE(taipei(), orbs(5)));
    // Comparisons with NaN are false, so a loop that waits for a small difference might not end;
    // the searches must answer with NaN instead.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(e.AccSolarJD(false, nan, 2460409.5)));
    EXPECT_TRUE(std::isnan(e.AccLunarJD(false, 10, std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(e.AccSolarSeatDate(nan)));
    // Far outside every ephemeris: the library refuses and the search stops.
    EXPECT_TRUE(std::isnan(e.AccSolarJD(false, 10, 1.0e8)));
    EXPECT_TRUE(std::isnan(e.AccLunarDate(1.0e8, 10, false)));
    // No moment was computed for this object, so it has no natal longitude to return to.
    TVadEphemeris none;
    EXPECT_TRUE(std::isnan(none.AccSolarReturn(none, 2024)));
}

TEST_F(SweTest, SolarSeatDate)
{
    TVadEphemeris e;
    ASSERT_TRUE(e.AccSWE(taipei(), orbs(5)));
    for (double angle : {0.0, 90.0, 200.0}) {
        const double v = e.AccSolarSeatDate(angle);
        ASSERT_FALSE(std::isnan(v)) << angle;
        const double p = VadDateToJD(v) - 8.0 / 24; // the date's clock is UTC+8
        // The moment found lies within about one day after that of e; 0.004 of a day, nearly six
        // minutes, is allowed before it.
        EXPECT_GE(p, e._JD_ - 0.004);
        EXPECT_LT(p, e._JD_ + 1.01);
        // Works out the angle from the library: cusp 1 of system H less the Sun's longitude, in 0
        // to 360. Sidereal time comes in hours for Greenwich; adding 121.5 / 15 makes it local,
        // and the factor 15 turns hours into degrees.
        auto seat = [](double jd) {
            double cusps[37], ascmc[10], eps[6];
            char serr[AS_MAXCH];
            swe_calc_ut(jd, SE_ECL_NUT, 0, eps, serr);
            swe_houses_armc(std::fmod((swe_sidtime(jd) + 121.5 / 15) * 15, 360), 25.05, eps[0], 'H', cusps, ascmc);
            return std::fmod(cusps[1] - sunAt(jd) + 360, 360);
        };
        // Date-time values hold whole seconds: allow the seat's motion in one.
        const double perSecond = arcsec(seat(p + 1.0 / 86400), seat(p - 1.0 / 86400)) / 2;
        EXPECT_LT(arcsec(seat(p), angle), perSecond + 0.5) << angle;
    }
}

TEST_F(SweTest, ThreadsGetTheSameResults)
{
    TVadEphemeris serial;
    TSweMoment m = taipei();
    ASSERT_TRUE(serial.AccSWE(m, orbs(5)));
    std::vector<std::thread> threads;
    // Each thread writes its own element, so no lock is needed. The array is read after the joins,
    // and the angles must be exactly equal to the serial ones.
    std::array<TVadEphemeris, 4> res;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&res, m, t] {
            for (int k = 0; k < 20; k++)
                res[t].AccSWE(m, orbs(5));
        });
    for (auto &t : threads)
        t.join();
    for (const auto &r : res)
        for (int s = 0; s < 20; s++)
            EXPECT_EQ(r.Planet[s].Angle, serial.Planet[s].Angle) << s;
}
