// A date reads its clock as the zone's standard time of the date's own
// moment, whatever moment the zone object itself holds (it is made "now"):
// zones whose standard offset changed, across the change, for the chart and
// for the solar-term clock. The part of fortune takes its formula from the Sun
// at the birth, and an aspect is the nearest one within its orb.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/DatePlanet.h"
#include "calendar/SweEph.h"
#include "calendar/TimeZone.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <memory>

namespace date_zone_moment {

double at(int y, int m, int d, int h, int mi)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

// Separation of two longitudes in arc minutes.
double arcmin(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d) * 60;
}

double sweLon(double jd, int body)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    EXPECT_GE(swe_calc_ut(jd, body, SEFLG_SPEED, xx, serr), 0) << serr;
    return xx[0];
}

struct Fixture : ::testing::Test {
    TVadTimeZone *zone = nullptr;
    std::unique_ptr<TVadDate> date;
    void SetUp() override
    {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ephe");
        ASSERT_TRUE(SweOpen(QDir(beside).exists() ? beside : QStringLiteral("/usr/share/libswe/ephe")));
        date = std::make_unique<TVadDate>(zone, true);
    }
    void TearDown() override
    {
        date.reset();
        delete zone;
    }
    void place(const char *Zone, double Longitude, double Latitude)
    {
        zone->SetID(QString::fromLatin1(Zone));
        TVadLocation p = zone->Location();
        p.Longitude().SetValue(Longitude);
        p.Latitude().SetValue(Latitude);
        zone->SetLocation(p);
    }
};

} // namespace date_zone_moment

using namespace date_zone_moment;
using DateZoneMoment = date_zone_moment::Fixture;

TEST_F(DateZoneMoment, ChartAndTermClockUseTheStandardOffsetOfTheDatesMoment)
{
    struct Case {
        const char *Zone;
        double Longitude, Latitude;
        int Y, M, D, H, Mi;
        int Offset; // standard offset at that moment, minutes east
    };
    static constexpr Case cases[] = {
        {"Europe/Moscow", 37.62, 55.75, 2011, 3, 26, 12, 0, 180},
        {"Europe/Moscow", 37.62, 55.75, 2011, 3, 28, 12, 0, 240},
        {"Europe/Moscow", 37.62, 55.75, 2012, 9, 9, 12, 0, 240},
        {"Europe/Moscow", 37.62, 55.75, 2014, 10, 27, 12, 0, 180},
        {"Europe/Moscow", 37.62, 55.75, 2010, 7, 1, 12, 0, 180}, // summer time is not part of it
        {"Pacific/Kiritimati", -157.4, 1.87, 1990, 6, 1, 12, 0, -600},
        {"Pacific/Kiritimati", -157.4, 1.87, 1995, 6, 1, 12, 0, 840},
        {"Asia/Taipei", 121.5, 25.05, 1937, 9, 30, 12, 0, 480},
        {"Asia/Taipei", 121.5, 25.05, 1940, 6, 1, 12, 0, 540},
        {"Asia/Taipei", 121.5, 25.05, 1945, 9, 22, 12, 0, 480},
        {"America/New_York", -74.0, 40.71, 2020, 7, 1, 12, 0, -300},
    };
    // The zone's own moment plays no part: try it in both halves of a year.
    for (const double own : {at(2026, 6, 15, 12, 0), at(2026, 12, 15, 12, 0)})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.Zone) + " " + std::to_string(c.Y) + "-" + std::to_string(c.M) + "-" +
                         std::to_string(c.D));
            place(c.Zone, c.Longitude, c.Latitude);
            zone->SetDateTime(own);
            const double clock = at(c.Y, c.M, c.D, c.H, c.Mi);
            date->SetInputDateTime(clock);
            EXPECT_DOUBLE_EQ(date->TimeZoneBias() * 1440, c.Offset);
            const double jd = VadDateToJD(clock) - c.Offset / 1440.0;
            EXPECT_NEAR(date->Ephemeris._JD_, jd, 1e-7);
            EXPECT_LT(arcmin(date->Ephemeris.Planet[0].Angle, sweLon(jd, SE_SUN)), 1);
            EXPECT_LT(arcmin(date->Ephemeris.Planet[1].Angle, sweLon(jd, SE_MOON)), 1);
            double cusps[13] = {}, ascmc[10] = {};
            swe_houses_ex(jd, 0, c.Latitude, c.Longitude, 'P', cusps, ascmc);
            for (int i = 1; i <= 12; ++i)
                EXPECT_LT(arcmin(date->Ephemeris.House[size_t(i)].Angle, cusps[i]), 1) << i;
        }
}

TEST_F(DateZoneMoment, SolarTermClockAndMonthPillarInJapanStandardTime)
{
    // Taipei kept Japan standard time (+9) from 1937 to 1945: the term
    // "grain in ear" of 1940 begins an hour later on that clock than on +8.
    place("Asia/Taipei", 121.5, 25.05);
    zone->SetDateTime(at(2026, 12, 15, 12, 0));
    date->SetInputDateTime(at(1940, 6, 12, 12, 0));
    const int n = date->JHn;
    const double term = date->AccJHDateTime(n);
    // The Sun stands on a multiple of 15 degrees at term - 9 h UT.
    const double lon = sweLon(VadDateToJD(term) - 9.0 / 24, SE_SUN);
    const double off = std::fabs(lon - 15 * std::nearbyint(lon / 15));
    EXPECT_LT(off, 0.01) << lon; // an hour is 0.04 degrees
    date->SetInputDateTime(term + 20.0 / 1440);
    EXPECT_EQ(date->JHn, n);
    const int month = date->P4[1].FG();
    date->SetInputDateTime(term - 20.0 / 1440);
    EXPECT_EQ(date->JHn, n - 1);
    EXPECT_NE(date->P4[1].FG(), month); // a month-opening term: the month pillar turns
}

TEST_F(DateZoneMoment, FortuneTakesItsFormulaFromTheSunAtTheBirth)
{
    struct Case {
        const char *Name, *Zone;
        double Longitude, Latitude;
        int Y, M, D, H, Mi;
        bool Day;
    };
    static constexpr Case cases[] = {
        // Madrid 19:02 standard time in July: the Sun is still up.
        {"Madrid", "Europe/Madrid", -3.7038, 40.4168, 1987, 7, 11, 19, 2, true},
        {"Madrid night", "Europe/Madrid", -3.7038, 40.4168, 1987, 7, 11, 22, 30, false},
        // Tromsø at midday in the polar night, and at midnight under the midnight sun.
        {"Tromso winter", "Europe/Oslo", 18.96, 69.65, 1990, 12, 20, 12, 0, false},
        {"Tromso summer", "Europe/Oslo", 18.96, 69.65, 1990, 6, 20, 23, 30, true},
        {"Sydney", "Australia/Sydney", 151.21, -33.87, 1990, 1, 15, 7, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        place(c.Zone, c.Longitude, c.Latitude);
        double fortune[2] = {};
        int k = 0;
        for (const double own : {at(2026, 6, 21, 12, 0), at(2026, 12, 21, 12, 0)}) {
            zone->SetDateTime(own);
            date->SetInputDateTime(at(c.Y, c.M, c.D, c.H, c.Mi));
            fortune[k++] = date->Ephemeris.Planet[15].Angle;
        }
        EXPECT_EQ(fortune[0], fortune[1]);
        const TVadEphemeris &e = date->Ephemeris;
        const double ac = e.House[1].Angle, sun = e.Planet[0].Angle, moon = e.Planet[1].Angle;
        const double want = std::fmod(c.Day ? ac + moon - sun + 720 : ac + sun - moon + 720, 360);
        EXPECT_NEAR(fortune[0], want, 1e-9);
    }
    // The Madrid case as the page shows it: Cancer 3°29'.
    place("Europe/Madrid", -3.7038, 40.4168);
    date->SetInputDateTime(at(1987, 7, 11, 19, 2));
    const TPlanet &f = date->Ephemeris.Planet[15];
    EXPECT_EQ(f.Sign, 3);
    EXPECT_EQ(f.Degree, 3);
    EXPECT_NEAR(f.Minute, 29, 1);
}

TEST(DateAspects, TheNearestAspectWithinItsOrbWins)
{
    // Orbs wide enough that neighbouring aspects overlap.
    std::array<double, 9> eps;
    eps.fill(10);
    TAspectOrbs1 orbs{};
    for (auto &chart : orbs)
        for (auto &slot : chart)
            slot.fill(10);
    struct {
        double a1, a2;
        int aspect; // 0 conj, 1 semi-sextile, 2 semi-square, 3 sextile, 4 square, 5 trine, 6 sesquiquadrate, 7 quincunx, 8 opposition
    } rows[] = {
        {0, 52, 2},   {0, 53, 3},  {100, 46, 3}, {0, 307, 3}, {0, 128, 6}, {0, 126, 5},
        {0, 37, 1},   {0, 38, 2},  {0, 5, 0},    {0, 175, 8}, {0, 160, 7}, {0, 80, 4},
        {10, 10, 0},  {0, 190, 8}, {0, 200, 7}, {0, 330, 1},  {0, 1000, -1},
    };
    for (auto r : rows) {
        int a = 99, b = 99;
        TVadEphemeris::AccAspectBase(r.a1, r.a2, a, eps);
        TVadEphemeris::AccAspectBase1(0, 0, 0, 6, r.a1, r.a2, b, orbs);
        EXPECT_EQ(a, r.aspect) << r.a1 << ' ' << r.a2;
        EXPECT_EQ(b, r.aspect) << r.a1 << ' ' << r.a2;
    }
    // Outside every orb: none.
    eps.fill(1);
    int a = 99;
    TVadEphemeris::AccAspectBase(0, 52, a, eps);
    EXPECT_EQ(a, -1);
}
