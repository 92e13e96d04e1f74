// Date and astrology phrases on a fixed birth, planets and cusps against the
// Swiss Ephemeris called directly.
#include "ScriptFateHost.h"
#include "calendar/DateFete.h"
#include "calendar/SweEph.h"
#include "script/resolvers/ProgDate.h"
#include "foundation/Consts.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QTimeZone>
#include <gtest/gtest.h>
#include <swephexp.h>
#include <cmath>

using scripttest::At;
using scripttest::FateHost;

namespace {

QString D8(const char *s) { return QString::fromUtf8(s); }

double arcDiff(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

struct DateFixture : ::testing::Test {
    FateHost H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ephe");
        ASSERT_TRUE(SweOpen(QDir(beside).exists() ? beside : QStringLiteral("/usr/share/libswe/ephe")));
        H.Run();
        P = std::make_unique<TVadProg>(&H);
    }
    TProgValue Get(const QString &Name)
    {
        TProgValue v;
        EXPECT_TRUE(P->ProgResolveName(Name, v)) << Name.toStdString();
        return v;
    }
    TProgValue Get(const char *Name) { return Get(D8(Name)); }
};

} // namespace

TEST_F(DateFixture, CalendarWordsOfTheBirth)
{
    const TVadDate &B = *H.Fate->MyData->FateDate;
    EXPECT_EQ(Get("陽曆生年").toInt(), 1984);
    EXPECT_EQ(Get("陽曆生月").toInt(), 2);
    EXPECT_EQ(Get("陽曆生日").toInt(), 5);
    EXPECT_EQ(Get("陽曆生時").toInt(), 12);
    EXPECT_EQ(Get("陰曆生年").toInt(), B.Year_());
    EXPECT_EQ(Get("陰曆生月").toInt(), 1);
    EXPECT_EQ(Get("陰曆生日").toInt(), 4);
    EXPECT_EQ(Get("陽曆生閏月").toInt(), 0);
    EXPECT_EQ(Get("陰曆生閏月$").toText(), QString());
    EXPECT_EQ(Get("陽曆生節氣$").toText(), Get("生曆.節氣$").toText());
    EXPECT_EQ(Get("生曆.節氣$").toText(), D8("立春"));
    EXPECT_EQ(Get("生曆").toText(), D8("生曆"));
    EXPECT_EQ(Get("生曆.時區").toText(), D8("Asia/Taipei"));
    EXPECT_EQ(Get("生曆.地名").toText(), D8("Taipei"));
    EXPECT_NEAR(Get("生曆.經度").toFloat(), 121.5, 1e-9);
    EXPECT_EQ(Get("生曆.經度$").toText(), TLongitude::DisplaySeatAngle(121.5));
    EXPECT_EQ(Get("生曆.使用模式").toInt(), 0);
    EXPECT_EQ(Get("生曆.年紫白$").toText(), GBStr[B.P4[0].GB()]);
    TProgValue v;
    EXPECT_FALSE(ProgDate2(*P, D8("生曆$"), v, false));
    EXPECT_FALSE(ProgDate2(*P, D8("曆"), v, false));
}

TEST_F(DateFixture, PlanetsAndCuspsAgreeWithTheEphemeris)
{
    // 1984-02-05 12:00 in Taipei is 04:00 UT.
    const double jd = swe_julday(1984, 2, 5, 4.0, SE_GREG_CAL);
    const char *names[] = {"太陽", "月亮", "水星", "金星", "火星", "木星", "土星", "天王星", "海王星", "冥王星"};
    const int bodies[] = {SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN, SE_URANUS,
                          SE_NEPTUNE, SE_PLUTO};
    char serr[256];
    for (int i = 0; i < 10; ++i) {
        double xx[6];
        swe_calc_ut(jd, bodies[i], SEFLG_SPEED, xx, serr);
        const double a = Get(D8("占星曆.") + D8(names[i]) + D8("的角度")).toFloat();
        EXPECT_LT(arcDiff(a, xx[0]) * 3600, 2.0) << names[i];
        EXPECT_EQ(Get(D8("占星曆.") + D8(names[i]) + D8("的順逆")).toInt(), xx[3] < 0 ? 1 : 0) << names[i];
        EXPECT_EQ(Get(D8("占星曆.") + D8(names[i]) + D8("的星座")).toInt(), int(std::floor(xx[0] / 30)) % 12);
    }
    double cusps[13], ascmc[10];
    swe_houses(jd, 25.05, 121.5, 'P', cusps, ascmc);
    for (int g = 1; g <= 12; ++g) {
        const double a = Get(D8("占星曆.第%1宮的角度").arg(g)).toFloat();
        EXPECT_LT(arcDiff(a, cusps[g]) * 3600, 2.0) << g;
    }
    EXPECT_EQ(Get("占星曆.第12宮的星座").toInt(), Get("占星曆.第0宮的星座").toInt());
    EXPECT_EQ(Get("占星曆.第0宮的星座$").toText(), SignSymbolStr[Get("占星曆.第12宮的星座").toInt32()]);
    // The first house whose cusp lies in the sign (house record 0 counts as 12).
    const TVadDate &A = *H.Fate->AstroDate;
    for (int s = 0; s < 12; ++s) {
        int want = -1;
        for (int h = 0; h < 12 && want < 0; ++h)
            if (A.Ephemeris.House[size_t(h)].Sign == s)
                want = h == 0 ? 12 : h;
        const TProgValue got = Get(D8("占星曆.") + SignStr[s] + D8("座的宮位"));
        if (want < 0)
            EXPECT_TRUE(got.isEmpty()) << s;
        else
            EXPECT_EQ(got.toInt(), want) << s;
    }
}

TEST_F(DateFixture, AspectsBetweenPlanets)
{
    Get("占星曆"); // no date lookup yet
    Get("占星曆.太陽的角度"); // brings the astrology date to the birth
    const TPlanet &sun = H.Fate->AstroDate->Ephemeris.Planet[0];
    const int asp = sun.Aspect[4];
    ASSERT_EQ(asp, 4); // Sun in Aquarius square Mars in Scorpio
    EXPECT_EQ(Get("占星曆.太陽的火星相序").toInt(), asp);
    EXPECT_EQ(Get("占星曆.太陽的火星相位").toInt(), AspectDeg[size_t(asp + 1)]);
    EXPECT_EQ(Get("占星曆.太陽的火星相位$").toInt(), AspectDeg[size_t(asp + 1)]);
    EXPECT_EQ(Get("占星曆.太陽的火星相序$").toText(), asp < 0 ? SpaceStr : AspectSymbolStr[asp]);
    EXPECT_DOUBLE_EQ(Get("占星曆.太陽的相度").toFloat(), sun.AspectAngle[0]);
    // A mansion has no partner.
    EXPECT_TRUE(Get("占星曆.角的相位").isEmpty());
}

TEST_F(DateFixture, HouseSystemNameFollowsTheCuspsDrawn)
{
    // Above the polar circle Placidus and Koch fall back to Porphyry: the
    // name says so while the number stays the chosen setting.
    struct Case {
        bool Polar;
        int Chosen;
        const char *Name;
    };
    static constexpr Case cases[] = {
        {false, 0, "Placidus"},   {false, 1, "Koch"},  {false, 5, "Equal"},
        {true, 0, "Porphyrius"}, {true, 1, "Porphyrius"}, {true, 2, "Porphyrius"}, {true, 5, "Equal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Polar ? "Tromso" : "Taipei") + " system " + std::to_string(c.Chosen));
        TVadTimeZone &zone = *H.Fate->MyData->FateDate->VadTimeZone();
        zone.SetID(D8(c.Polar ? "Europe/Oslo" : "Asia/Taipei"));
        zone.Location().Longitude().SetValue(c.Polar ? 18.96 : 121.5);
        zone.Location().Latitude().SetValue(c.Polar ? 69.65 : 25.05);
        H.Fate->MyData->FateDate->SetInputDateTime(c.Polar ? At(1975, 6, 10, 14) : At(1984, 2, 5, 12));
        H.Fate->AccFate();
        EXPECT_TRUE(P->ProgSetVar(D8("占星曆.分宮制=%1").arg(c.Chosen)));
        Get("占星曆.太陽的角度"); // the astrology date at the birth
        EXPECT_EQ(H.Fate->AstroDate->HouseSys(), c.Chosen);
        EXPECT_EQ(Get("占星曆.分宮制").toInt(), c.Chosen);
        EXPECT_EQ(Get("占星曆.分宮制$").toText(), D8(c.Name));
        EXPECT_EQ(HouseSysStr[H.Fate->AstroDate->HouseSysUsed()], D8(c.Name));
    }
}

TEST_F(DateFixture, WritesChangeTheDateAndRecomputeItsOwner)
{
    EXPECT_TRUE(P->ProgSetVar(D8("陽曆流年=2030")));
    EXPECT_EQ(H.Fate->FlowDate->Year(), 2030);
    EXPECT_EQ(H.Computed, 1);
    TProgValue v;
    EXPECT_FALSE(P->ProgFindVar(D8("陽曆流年"), v));
    // A text that is no integer sets 0 (the year then normalises).
    EXPECT_TRUE(P->ProgSetVar(D8("陽曆流時='abc'")));
    EXPECT_EQ(H.Fate->FlowDate->Hour(), 0);
    // Read-only words are consumed and still recompute.
    const int before = H.Computed;
    EXPECT_TRUE(P->ProgSetVar(D8("陽曆生月總=3")));
    EXPECT_TRUE(P->ProgSetVar(D8("生曆.星期=3")));
    EXPECT_EQ(H.Computed, before + 2);
    EXPECT_FALSE(P->ProgFindVar(D8("生曆.星期"), v));
    // 現 comes back to now on the next lookup.
    EXPECT_TRUE(P->ProgSetVar(D8("陽曆現年=2030")));
    EXPECT_EQ(Get("陽曆現年").toInt(), QDate::currentDate().year());
    // Date mode: zone true solar time, and the chart recomputed.
    EXPECT_TRUE(P->ProgSetVar(D8("生曆.使用模式=2")));
    EXPECT_EQ(H.Fate->MyData->FateDate->UseDateType(), TUseDateType::ZoneTrueSun);
    EXPECT_EQ(Get("生曆.使用模式").toInt(), 2);
    // The astrology date follows the birth moment again.
    H.Fate->AstroDate->SetInputDateTime(At(2000, 1, 1));
    Get("占星曆.太陽的角度");
    EXPECT_DOUBLE_EQ(H.Fate->AstroDate->InputDateTime(), H.Fate->MyData->FateDate->InputDateTime());
}

TEST_F(DateFixture, PlaceNamesGeocodeExceptOnAWorkerThread)
{
    EXPECT_TRUE(P->ProgSetVar(D8("生曆.地名='Tokyo'")));
    EXPECT_EQ(H.Geocoded, QStringList{D8("Tokyo")});
    EXPECT_NEAR(Get("生曆.經度").toFloat(), 139.69, 1e-9);
    P->IsThread = true;
    EXPECT_TRUE(P->ProgSetVar(D8("生曆.地名='Osaka'")));
    EXPECT_EQ(H.Geocoded.size(), 1);
    EXPECT_EQ(Get("生曆.地名").toText(), D8("Osaka"));
    EXPECT_TRUE(P->ProgError.ProgWarning.contains(D8("Osaka")));
}

TEST_F(DateFixture, FestivalsOfTheDay)
{
    TVadFete fete(nullptr);
    TVadFete *old = VadFete1;
    VadFete1 = &fete;
    TFeteData a;
    a.DateType = 1;
    a.Month = 2;
    a.Day = 5;
    a.FeteShow = true;
    a.Text = D8("A");
    TFeteData b = a;
    b.Text = D8(" B ");
    b.Holiday = true;
    fete.FeteData = {a, b};
    EXPECT_EQ(Get("陽曆生節日").toText(), D8("A.B."));
    EXPECT_EQ(Get("陽曆生節日$").toText(), D8("'A','B'"));
    EXPECT_EQ(Get("陽曆生休假").toInt(), 1);
    EXPECT_EQ(Get("陰曆生節日").toText(), QString());
    VadFete1 = nullptr;
    EXPECT_EQ(Get("陽曆生節日").toText(), QString());
    VadFete1 = old;
}

namespace {

// Births away from the home zone, on the standard clock of their zone.
struct RealBirth {
    const char *Name;
    const char *Zone;
    double Longitude, Latitude;
    int Y, M, D, H, Mi;
    int StdMinutes; // published standard offset of the zone on that day
};
constexpr RealBirth kBirths[] = {
    {"London 1910", "Europe/London", -0.1278, 51.5074, 1910, 6, 15, 10, 0, 0},
    // British Standard Time: one hour east all year from 1968 to 1971.
    {"London 1969", "Europe/London", -0.1278, 51.5074, 1969, 7, 20, 3, 0, 60},
    {"Sydney 1922", "Australia/Sydney", 151.2093, -33.8688, 1922, 3, 10, 14, 0, 600},
    {"New York 1975", "America/New_York", -74.0060, 40.7128, 1975, 8, 1, 9, 30, -300},
    {"London 1950", "Europe/London", -0.1278, 51.5074, 1950, 5, 20, 8, 0, 0},
};

double clockOf(const RealBirth &B) { return At(B.Y, B.M, B.D, B.H, B.Mi); }
// Julian day (UT) of the birth.
double birthJD(const RealBirth &B)
{
    return swe_julday(B.Y, B.M, B.D, B.H + B.Mi / 60.0, SE_GREG_CAL) - B.StdMinutes / 1440.0;
}

// The standard offset of a zone at a UT Julian day, as tzdata gives it, in minutes.
int stdMinutesAt(const char *Zone, double JD)
{
    const qint64 ms = qint64(std::llround((JD - 2440587.5) * 86400000.0));
    return QTimeZone(QByteArray(Zone)).standardTimeOffset(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)) / 60;
}

// A UT Julian day as a date-time value on the zone's standard clock.
double clockAt(const char *Zone, double JD)
{
    int y, m, d;
    double h;
    swe_revjul(JD + stdMinutesAt(Zone, JD) / 1440.0, SE_GREG_CAL, &y, &m, &d, &h);
    return VadEncodeDate(y, m, d) + h / 24;
}

void setBirth(FateHost &H, const RealBirth &B)
{
    TVadTimeZone &zone = *H.Fate->MyData->FateDateTimeZone;
    zone.SetID(QString::fromLatin1(B.Zone));
    zone.Location().SetToponym(QString::fromUtf8(B.Name));
    zone.Location().Longitude().SetValue(B.Longitude);
    zone.Location().Latitude().SetValue(B.Latitude);
    H.Fate->MyData->FateDate->SetInputDateTime(clockOf(B));
    H.Fate->AccFate();
}

} // namespace

// The zone words of the birth date read the birth's own offset and the sun
// times of the birth day at the birth place, against tzdata and the Swiss
// Ephemeris's rising, transit and equation of time.
TEST_F(DateFixture, ZoneWordsReadTheBirthMomentAndPlace)
{
    for (const RealBirth &B : kBirths) {
        SCOPED_TRACE(B.Name);
        setBirth(H, B);
        const double jd = birthJD(B);
        ASSERT_EQ(stdMinutesAt(B.Zone, jd), B.StdMinutes);
        EXPECT_DOUBLE_EQ(Get("生曆.時差").toFloat(), B.StdMinutes);
        EXPECT_DOUBLE_EQ(Get("陽曆生時差").toFloat(), B.StdMinutes);

        // Rising, transit and setting searched from the birth day's midnight on the zone's clock.
        const double day = VadEncodeDate(B.Y, B.M, B.D);
        const double midnight = swe_julday(B.Y, B.M, B.D, 0, SE_GREG_CAL) - B.StdMinutes / 1440.0;
        double geo[3] = {B.Longitude, B.Latitude, 0};
        char serr[256];
        const struct {
            const char *Word;
            int Flag;
        } events[] = {{"生曆.日出", SE_CALC_RISE}, {"生曆.正午", SE_CALC_MTRANSIT}, {"生曆.日落", SE_CALC_SET}};
        for (const auto &e : events) {
            double t = 0;
            ASSERT_EQ(swe_rise_trans(midnight, SE_SUN, nullptr, SEFLG_SWIEPH, e.Flag, geo, 1013.25, 10, &t, serr), 0);
            EXPECT_NEAR(Get(e.Word).toFloat(), day + (t - midnight), 2.0 / 1440) << e.Word;
        }

        // Local mean time and true solar time of the birth moment.
        const double clock = clockOf(B);
        const double lmt = clock - B.StdMinutes / 1440.0 + B.Longitude / 360;
        double eot = 0;
        ASSERT_EQ(swe_time_equ(jd, &eot, serr), 0);
        EXPECT_NEAR(Get("生曆.地點時").toFloat(), lmt, 1.0 / 86400);
        EXPECT_NEAR(Get("生曆.地點時差").toFloat(), lmt - clock, 1.0 / 86400);
        EXPECT_NEAR(Get("生曆.真太陽時差").toFloat(), eot, 20.0 / 86400);
        EXPECT_NEAR(Get("生曆.真太陽時").toFloat(), lmt + eot, 20.0 / 86400);
    }
}

// Returns of the current person, whichever person or date was read before,
// on the clock of the birth zone at the return: against the Swiss
// Ephemeris's crossings of the natal longitudes.
TEST_F(DateFixture, ReturnsOfTheCurrentPersonOnTheBirthZonesClock)
{
    struct Case {
        int Birth;     // index into kBirths
        int Year;      // of the solar return
        int MoonMonth; // of the lunar return in that year
    };
    // London 1969 returns in 1970 (still one hour east) and in 2020.
    const Case cases[] = {{0, 1960, 3}, {1, 1970, 11}, {1, 2020, 7}, {2, 2024, 5}, {3, 2025, 8}, {4, 2000, 1}};
    char serr[256];
    for (const Case &c : cases) {
        const RealBirth &B = kBirths[c.Birth];
        SCOPED_TRACE(std::string(B.Name) + " in " + std::to_string(c.Year));
        setBirth(H, B);
        double sun[6], moon[6];
        ASSERT_GE(swe_calc_ut(birthJD(B), SE_SUN, SEFLG_SWIEPH, sun, serr), 0);
        ASSERT_GE(swe_calc_ut(birthJD(B), SE_MOON, SEFLG_SWIEPH, moon, serr), 0);

        const double from = swe_julday(c.Year, 1, 1, 0, SE_GREG_CAL);
        const double solar = swe_solcross_ut(sun[0], from - stdMinutesAt(B.Zone, from) / 1440.0, SEFLG_SWIEPH, serr);
        EXPECT_NEAR(P->Parse(QStringLiteral("太陽返照(%1)").arg(c.Year)).toFloat(), clockAt(B.Zone, solar), 60.0 / 86400);

        const double mfrom = swe_julday(c.Year, c.MoonMonth, 1, 0, SE_GREG_CAL);
        const double lunar = swe_mooncross_ut(moon[0], mfrom - stdMinutesAt(B.Zone, mfrom) / 1440.0, SEFLG_SWIEPH, serr);
        EXPECT_NEAR(P->Parse(QStringLiteral("太陰返照(%1, %2)").arg(c.Year).arg(c.MoonMonth)).toFloat(),
                    clockAt(B.Zone, lunar),
                    120.0 / 86400);
    }
    EXPECT_EQ(P->ProgError.ID, 0);
}

// The person's house system is the system of the star chart: casting for the
// birth takes it, and writing 生日.分宮制 recasts in the new one. Cusps
// against the Swiss Ephemeris's houses.
TEST_F(DateFixture, PersonsHouseSystemCastsTheStarChart)
{
    struct Case {
        int Birth;
        int Stored;  // the person's house system
        int Written; // then written through 生日.分宮制
    };
    const Case cases[] = {{0, 1, 3}, {1, 3, 4}, {2, 4, 0}, {3, 0, 1}, {4, 1, 0}};
    auto cuspsAgree = [&](const RealBirth &B, int System) {
        double cusps[13], ascmc[10];
        swe_houses(birthJD(B), B.Latitude, B.Longitude, SweHouseSysLetters[System], cusps, ascmc);
        for (int g = 1; g <= 12; ++g)
            EXPECT_LT(arcDiff(Get(D8("占星曆.第%1宮的角度").arg(g)).toFloat(), cusps[g]) * 3600, 2.0)
                << "system " << System << " house " << g;
        EXPECT_EQ(Get("占星曆.分宮制").toInt(), System);
    };
    for (const Case &c : cases) {
        const RealBirth &B = kBirths[c.Birth];
        SCOPED_TRACE(B.Name);
        H.Fate->MyData->HouseSys = c.Stored;
        setBirth(H, B);
        cuspsAgree(B, c.Stored);
        ASSERT_TRUE(P->ProgSetVar(D8("生日.分宮制=%1").arg(c.Written)));
        EXPECT_EQ(H.Fate->MyData->HouseSys, c.Written);
        cuspsAgree(B, c.Written);
    }
    // A script's own choice holds until the person or the birth changes.
    ASSERT_TRUE(P->ProgSetVar(D8("占星曆.分宮制=5")));
    EXPECT_EQ(Get("占星曆.分宮制").toInt(), 5);
    setBirth(H, kBirths[0]);
    EXPECT_EQ(Get("占星曆.分宮制").toInt(), 0);
}
