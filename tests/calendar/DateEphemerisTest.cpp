/*
 * Checks the astronomical results of TVadDate against the Swiss Ephemeris: moon phase, eclipses,
 * planet angles and house cusps for a moment and a place. A test may first set the zone's ID and
 * location, then enters a clock time, and the date object turns that into a universal instant and
 * fills MoonPhase, SolarEclipse, MoonEclipse and Ephemeris. Several tests then change one setting
 * and expect the same object to follow without a new entry. In some tests a second TVadDate
 * supplies the expected values.
 */
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/SweEph.h"
#include "calendar/TimeZone.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace date_eph_test {

// A day number plus the time of day as a fraction: 13:17 is 797 / 1440, about 0.5535. The value
// carries no zone; the date object reads it in the zone's clock, so a test that wants universal
// time applies the offset itself.
double ephAt(int y, int m, int d, int h = 12, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

struct Fixture : ::testing::Test {
    // Null until the TVadDate constructor fills it, so tests can use it only after SetUp. The
    // fixture owns it and deletes it.
    TVadTimeZone *zone = nullptr;
    std::unique_ptr<TVadDate> date;
    void SetUp() override
    {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ephe");
        // A folder beside the program wins over the system one. A failure here ends SetUp before
        // the date exists; GoogleTest then skips the test body but still runs TearDown, where both
        // pointers are null and nothing happens.
        ASSERT_TRUE(SweOpen(QDir(beside).exists() ? beside : QStringLiteral("/usr/share/libswe/ephe")));
        date = std::make_unique<TVadDate>(zone, true);
    }
    void TearDown() override
    {
        // The date goes first because it was built on this zone and works with it.
        date.reset();
        delete zone;
    }
};

} // namespace date_eph_test

using date_eph_test::ephAt;
using DateEphemeris = date_eph_test::Fixture;

TEST_F(DateEphemeris, EclipseDayInItsZone)
{
    zone->SetID(QStringLiteral("America/Bogota")); // UTC-5 all year
    // Noon is over an hour before the eclipse's maximum: phase and eclipse belong to the calendar
    // day, not to the entered moment.
    date->SetInputDateTime(ephAt(2024, 4, 8, 12));
    EXPECT_EQ(date->MoonPhase.MoonPhaseType, TMoonPhaseType::NewMoon);
    EXPECT_EQ(date->SolarEclipse.EclipseType, TSolarEclipseType::TotalEclipse);
    EXPECT_FALSE(date->SolarEclipse.See);
    // The maximum is given in the zone's clock: 13:17 here is 18:17 UT. The tolerance is two
    // minutes.
    EXPECT_NEAR(date->SolarEclipse.DateTime, ephAt(2024, 4, 8, 13, 17), 2.0 / 1440);
    // 12:00 at UTC-5 is 17:00 UT. Doubles of this size lie about 4.7e-10 days apart, so 1e-9
    // allows roughly two steps of rounding.
    EXPECT_NEAR(date->Ephemeris._JD_, VadDateToJD(ephAt(2024, 4, 8, 17)), 1e-9);
    ASSERT_TRUE(date->Ephemeris.Planet[0].Valid);
    EXPECT_EQ(date->Ephemeris.Planet[0].Sign, 0);
    EXPECT_EQ(date->Ephemeris.Planet[0].Degree, 19);
    EXPECT_TRUE(date->Ephemeris.House[1].Valid);

    // Switching the ephemeris off resets the phase and eclipse types.
    date->SetAccEphemeris(false);
    EXPECT_EQ(date->SolarEclipse.EclipseType, TSolarEclipseType::None);
    EXPECT_EQ(date->MoonPhase.MoonPhaseType, TMoonPhaseType::None);
}

TEST_F(DateEphemeris, VisibleLunarEclipseOnlyOnItsMiddleDay)
{
    // The default zone: Taipei at 120 E 25 N.
    date->SetInputDateTime(ephAt(2023, 5, 6, 1));
    EXPECT_EQ(date->MoonEclipse.EclipseType, TMoonEclipseType::PenumbralEclipse);
    EXPECT_TRUE(date->MoonEclipse.See);
    date->SetInputDateTime(ephAt(2023, 5, 5, 23));
    EXPECT_EQ(date->MoonEclipse.EclipseType, TMoonEclipseType::None);
}

TEST_F(DateEphemeris, EphemerisInstantInEveryDateType)
{
    TVadLocation place = zone->Location();
    // At 120 E local mean time would equal the zone's eight hours and the switch below would prove
    // nothing; 121.5 E makes them differ.
    place.Longitude().SetValue(121.5);
    zone->SetLocation(place);
    date->SetInputDateTime(ephAt(2024, 4, 8, 18));
    const double jd = date->Ephemeris._JD_;
    EXPECT_NEAR(jd, VadDateToJD(ephAt(2024, 4, 8, 10)), 1e-9);
    const double sun = date->Ephemeris.Planet[0].Angle;
    // Local mean time shifts the date's clock but not the entered moment.
    date->SetUseDateType(TUseDateType::Local);
    // The bias is in days: 121.5 / 360 = 0.3375, or 8 h 06 min, six minutes ahead of the zone's
    // clock. The planets depend on the instant, so neither _JD_ nor the Sun may move with it.
    EXPECT_NEAR(date->TimeZoneBias(), 121.5 / 360, 1e-12);
    EXPECT_NEAR(date->Ephemeris._JD_, jd, 1e-9);
    EXPECT_DOUBLE_EQ(date->Ephemeris.Planet[0].Angle, sun);
    date->SetUseDateType(TUseDateType::TrueSun);
    EXPECT_NEAR(date->Ephemeris._JD_, jd, 1e-9);
}

TEST_F(DateEphemeris, ReturnsAndHouseSystem)
{
    date->SetInputDateTime(ephAt(1990, 6, 15, 8, 30));
    const double natalSun = date->Ephemeris.Planet[0].Angle;
    const double ret = date->Ephemeris.AccSolarReturn(date->Ephemeris, 2024);
    ASSERT_FALSE(std::isnan(ret));
    TVadTimeZone *z2 = nullptr;
    {
        // A date on its own default zone, the same default the birth moment was entered in, so ret
        // is read in the matching clock. The inner block destroys it before z2 is deleted.
        TVadDate back(z2, true);
        back.SetInputDateTime(ret);
        // In seconds of arc. Near the 0/360 seam close angles can differ by almost a full circle:
        // 359.9999 and 0.0001 give 1295999.28, which the min below turns into 0.72.
        double d = std::fabs(back.Ephemeris.Planet[0].Angle - natalSun) * 3600;
        EXPECT_LT(std::min(d, 360 * 3600 - d), 1.5); // whole seconds of the date-time value
    }
    delete z2;

    date->SetHouseSys(8);
    const double h1 = date->Ephemeris.House[1].Angle;
    date->SetHouseSys(0);
    EXPECT_NE(date->Ephemeris.House[1].Angle, h1);
}

TEST_F(DateEphemeris, PhaseEclipseOnlyGivesTheFullDatesPhaseAndEclipses)
{
    // Entries are read in the zone's clock, but the day is taken in the clock of the date type.
    // Madrid 01:20 on the 13th is 00:20 UT; 3.7 W is 14.8 minutes behind that, so local mean time
    // is 00:05, still the 13th, while the new moon at 23:17 belongs to the 12th.
    struct Row {
        const char *zone;
        double lon; // the place, for local mean and true solar time
        int y, m, d, h, mi;
        TUseDateType type;
        TMoonPhaseType phase;  // of the full date, to keep the table honest
        bool solar, lunar;     // an eclipse on the day
    } rows[] = {
        {"America/Bogota", -74.1, 2024, 4, 8, 12, 0, TUseDateType::Input, TMoonPhaseType::NewMoon, true, false},
        {"Asia/Taipei", 121.5, 2023, 4, 20, 12, 0, TUseDateType::Input, TMoonPhaseType::NewMoon, true, false},
        {"Asia/Taipei", 121.5, 2023, 5, 6, 1, 0, TUseDateType::Input, TMoonPhaseType::FullMoon, false, true},
        {"Asia/Taipei", 121.5, 2022, 11, 8, 20, 0, TUseDateType::TrueSun, TMoonPhaseType::FullMoon, false, true},
        // New moon 2023-12-12 23:32 UT: on the 12th in London; in Madrid on
        // the 13th (00:32) in the zone's clock, the 12th (23:17) in local mean time.
        {"Europe/London", -0.1, 2023, 12, 12, 23, 50, TUseDateType::Input, TMoonPhaseType::NewMoon, false, false},
        {"Europe/London", -0.1, 2023, 12, 13, 0, 10, TUseDateType::Input, TMoonPhaseType::None, false, false},
        {"Europe/Madrid", -3.7, 2023, 12, 13, 1, 20, TUseDateType::Input, TMoonPhaseType::NewMoon, false, false},
        {"Europe/Madrid", -3.7, 2023, 12, 13, 1, 20, TUseDateType::Local, TMoonPhaseType::None, false, false},
        {"Europe/Madrid", -3.7, 2023, 12, 12, 23, 55, TUseDateType::Input, TMoonPhaseType::None, false, false},
        {"Europe/Madrid", -3.7, 2023, 12, 12, 23, 55, TUseDateType::Local, TMoonPhaseType::NewMoon, false, false},
        {"Asia/Taipei", 121.5, 2024, 4, 10, 9, 0, TUseDateType::Input, TMoonPhaseType::None, false, false},
    };
    TVadDate fast(zone, true);
    fast.SetPhaseEclipseOnly(true);
    // Taken before the loop: with the option on, _JD_ has to keep this value through the rows.
    const double staleJD = fast.Ephemeris._JD_;
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2-%3-%4 %5:%6 type %7")
                         .arg(QLatin1String(r.zone)).arg(r.y).arg(r.m).arg(r.d).arg(r.h).arg(r.mi)
                         .arg(int(r.type)).toStdString());
        // Zone, place and date type come before the entry, which is turned into an instant and a
        // calendar day under them.
        zone->SetID(QLatin1String(r.zone));
        TVadLocation place = zone->Location();
        place.Longitude().SetValue(r.lon);
        zone->SetLocation(place);
        date->SetUseDateType(r.type);
        date->SetInputDateTime(ephAt(r.y, r.m, r.d, r.h, r.mi));
        fast.SetUseDateType(r.type);
        fast.SetInputDateTime(ephAt(r.y, r.m, r.d, r.h, r.mi));
        // These three test the table, not the option; a mismatch ends the test, since a wrong
        // reference makes the comparisons below meaningless.
        ASSERT_EQ(date->MoonPhase.MoonPhaseType, r.phase);
        ASSERT_EQ(date->SolarEclipse.EclipseType != TSolarEclipseType::None, r.solar);
        ASSERT_EQ(date->MoonEclipse.EclipseType != TMoonEclipseType::None, r.lunar);

        EXPECT_EQ(fast.MoonPhase.MoonPhaseType, date->MoonPhase.MoonPhaseType);
        EXPECT_EQ(fast.MoonPhase.DateTime, date->MoonPhase.DateTime);
        EXPECT_EQ(fast.SolarEclipse.EclipseType, date->SolarEclipse.EclipseType);
        EXPECT_EQ(fast.SolarEclipse.StartDateTime, date->SolarEclipse.StartDateTime);
        EXPECT_EQ(fast.SolarEclipse.DateTime, date->SolarEclipse.DateTime);
        EXPECT_EQ(fast.SolarEclipse.EndDateTime, date->SolarEclipse.EndDateTime);
        EXPECT_EQ(fast.SolarEclipse.See, date->SolarEclipse.See);
        EXPECT_EQ(fast.MoonEclipse.EclipseType, date->MoonEclipse.EclipseType);
        EXPECT_EQ(fast.MoonEclipse.StartDateTime, date->MoonEclipse.StartDateTime);
        EXPECT_EQ(fast.MoonEclipse.DateTime, date->MoonEclipse.DateTime);
        EXPECT_EQ(fast.MoonEclipse.EndDateTime, date->MoonEclipse.EndDateTime);
        EXPECT_EQ(fast.MoonEclipse.See, date->MoonEclipse.See);
        EXPECT_EQ(fast.P4[2].FG(), date->P4[2].FG());
        // No planets were computed for the row.
        EXPECT_EQ(fast.Ephemeris._JD_, staleJD);
    }

    // A copy keeps the option; clearing it brings the planets back.
    TVadDate copy(zone, true);
    copy.Assign(fast);
    EXPECT_TRUE(copy.PhaseEclipseOnly());
    // No new entry follows: clearing the option must itself compute the planets for the last row's
    // moment, which date still holds too.
    fast.SetPhaseEclipseOnly(false);
    EXPECT_FALSE(fast.PhaseEclipseOnly());
    EXPECT_EQ(fast.Ephemeris._JD_, date->Ephemeris._JD_);
    ASSERT_TRUE(fast.Ephemeris.Planet[1].Valid);
    EXPECT_EQ(fast.Ephemeris.Planet[1].Angle, date->Ephemeris.Planet[1].Angle);
    EXPECT_EQ(fast.Ephemeris.House[1].Angle, date->Ephemeris.House[1].Angle);

    // Without the ephemeris the option computes nothing either.
    fast.SetAccEphemeris(false);
    fast.SetPhaseEclipseOnly(true);
    EXPECT_EQ(fast.MoonPhase.MoonPhaseType, TMoonPhaseType::None);
}

TEST_F(DateEphemeris, HouseSystemActuallyUsedAtEveryLatitude)
{
    // Placidus and Koch cannot be drawn above the polar circle: the cusps
    // are then Porphyry's while the chosen system stays as it was set.
    struct Case {
        const char *Place, *Zone;
        double Longitude, Latitude;
        // Chosen goes into SetHouseSys, Used is the system whose cusps should result. Systems 0
        // and 1 turn into 2 at 69.65 N, while 5 and 14 are kept there; the McMurdo row shows the
        // same change in the south.
        int Chosen, Used;
    };
    static constexpr Case cases[] = {
        {"Taipei", "Asia/Taipei", 121.5, 25.05, 0, 0},
        {"Taipei", "Asia/Taipei", 121.5, 25.05, 1, 1},
        {"Tromso", "Europe/Oslo", 18.96, 69.65, 0, 2},
        {"Tromso", "Europe/Oslo", 18.96, 69.65, 1, 2},
        {"Tromso", "Europe/Oslo", 18.96, 69.65, 2, 2},
        {"Tromso", "Europe/Oslo", 18.96, 69.65, 5, 5},
        {"Tromso", "Europe/Oslo", 18.96, 69.65, 14, 14},
        {"Hobart", "Australia/Hobart", 147.33, -42.88, 0, 0},
        {"McMurdo", "Antarctica/McMurdo", 166.67, -77.85, 0, 2},
    };
    TVadTimeZone *pz = nullptr;
    // Despite its name this date is set to c.Used in each case, so it is system 2 in some rows
    // only. It has its own zone, which the loop keeps equal to the fixture's.
    TVadDate porphyry(pz, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Place) + " system " + std::to_string(c.Chosen));
        for (TVadTimeZone *z : {zone, pz}) {
            z->SetID(QString::fromLatin1(c.Zone));
            TVadLocation place = z->Location();
            place.Longitude().SetValue(c.Longitude);
            place.Latitude().SetValue(c.Latitude);
            z->SetLocation(place);
        }
        date->SetHouseSys(c.Chosen);
        date->SetInputDateTime(ephAt(1975, 6, 10, 14));
        EXPECT_EQ(date->HouseSys(), c.Chosen);
        EXPECT_EQ(date->Ephemeris.HouseSysUsed, c.Used);
        EXPECT_EQ(date->HouseSysUsed(), c.Used);
        // The cusps are those of the system recorded.
        porphyry.SetHouseSys(c.Used);
        porphyry.SetInputDateTime(ephAt(1975, 6, 10, 14));
        // Cusps are numbered from 1 to 12, so index 0 is left out.
        for (int i = 1; i <= 12; ++i)
            EXPECT_DOUBLE_EQ(date->Ephemeris.House[size_t(i)].Angle, porphyry.Ephemeris.House[size_t(i)].Angle) << i;
    }
    delete pz;

    // Without the ephemeris no cusps exist: the chosen system is reported.
    date->SetHouseSys(1);
    date->SetAccEphemeris(false);
    // The zone still stands at McMurdo, where system 0 has just given way to 2; here the setting
    // comes back unchanged.
    EXPECT_EQ(date->HouseSysUsed(), 1);
}
