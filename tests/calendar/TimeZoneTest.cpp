/*
 * Checks the zone name lookup and TVadTimeZone: which canonical id a name resolves to, which
 * offsets hold at a moment, how clock time becomes local mean and true solar time, and how zone
 * and location pass through XML and Assign. The usual path is to set an id, then a moment, and
 * read the results back; the standard clock test hands the moment to the query instead. Moments
 * are day numbers held as doubles, so a minute is 1/1440, and the moment given to SetDateTime is
 * read on the zone's standard clock, also in summer.
 */
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneIds.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

namespace time_zone_test {

// Day number plus the time of day as a fraction: the default noon gives 720 / 1440 = 0.5. Noon
// also keeps a case clear of clock changes in the early hours.
double at(int y, int m, int d, int h = 12, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

} // namespace time_zone_test

using time_zone_test::at;

TEST(TimeZoneIds, LookupIgnoresCaseAndResolvesAliases)
{
    // Besides spelling variants, the rows hold aliases, whose result is the target name and not
    // the input, and unknown, empty and non-ASCII names, which must give an empty string.
    struct { const char *in, *out; } rows[] = {
        {"Asia/Taipei", "Asia/Taipei"},
        {"asia/taipei", "Asia/Taipei"},
        {"ASIA/TAIPEI", "Asia/Taipei"},
        {"ROC", "Asia/Taipei"},
        {"us/eastern", "America/New_York"},
        {"Asia/Calcutta", "Asia/Kolkata"},
        {"America/St_Johns", "America/St_Johns"},
        {"Nowhere/City", ""},
        {"", ""},
        {"Asia/Taipeï", ""},
    };
    for (auto r : rows)
        EXPECT_EQ(VadZoneCanonicalId(QString::fromUtf8(r.in)), QString::fromLatin1(r.out)) << r.in;
    EXPECT_GT(VadZoneNameCount, 400);
    // Neighbours must be strictly ascending by their upper-case names, which rules out duplicates
    // as well as a wrong order. The loop starts at 1 because each entry is compared with the one
    // before it.
    for (int i = 1; i < VadZoneNameCount; ++i)
        ASSERT_LT(qstrcmp(VadZoneNames[i - 1].Upper, VadZoneNames[i].Upper), 0) << i;
}

TEST(TimeZone, DefaultsAndFallback)
{
    TVadTimeZone z;
    EXPECT_EQ(z.GetID(), QStringLiteral("Asia/Taipei"));
    EXPECT_EQ(z.Location().Toponym(), QStringLiteral("中原"));
    EXPECT_EQ(z.Location().Longitude().GetValue(), 120);
    EXPECT_EQ(z.Location().Latitude().GetValue(), 25);
    EXPECT_EQ(z.Bias(), 480);
    // A new object holds the current moment; one minute of tolerance covers the time between the
    // two clock readings.
    EXPECT_NEAR(z.DateTime(), VadNow(), 1.0 / 1440);
    for (const char *id : {"asia/taipei", "Mars/Olympus", "", "../../etc/passwd"}) {
        // London is set first so that the fallback shows: an id that was merely ignored would
        // leave London in place instead of Taipei.
        z.SetID(QStringLiteral("Europe/London"));
        z.SetID(QString::fromLatin1(id));
        EXPECT_EQ(z.GetID(), QStringLiteral("Asia/Taipei")) << id;
    }
    ASSERT_NE(GlobeVadTimeZone, nullptr);
    EXPECT_EQ(GlobeVadTimeZone->GetID(), QStringLiteral("Asia/Taipei"));
    // The system's zone depends on the machine, so the test can ask no more than that there is
    // one.
    EXPECT_FALSE(TVadTimeZone::SystemID().isEmpty());
}

TEST(TimeZone, OffsetsAtPastMoments)
{
    struct {
        const char *id;
        double when;
        int utcMinutes;
        double bias;
        bool dst;
        const char *withName;
    } rows[] = {
        {"America/New_York", at(2019, 7, 15), -240, -300, true, "UTC-0400 (America/New_York)"},
        {"America/New_York", at(2019, 1, 15), -300, -300, false, "UTC-0500 (America/New_York)"},
        {"America/St_Johns", at(2019, 1, 15), -210, -210, false, "UTC-0330 (America/St_Johns)"},
        {"Asia/Taipei", at(2019, 7, 15), 480, 480, false, "UTC+0800 (Asia/Taipei)"},
        {"Asia/Kolkata", at(2019, 7, 15), 330, 330, false, "UTC+0530 (Asia/Kolkata)"},
        {"Europe/London", at(2019, 1, 15), 0, 0, false, "UTC0000 (Europe/London)"},
        {"Europe/London", at(2019, 7, 15), 60, 0, true, "UTC+0100 (Europe/London)"},
        {"Australia/Sydney", at(2019, 1, 15), 660, 600, true, "UTC+1100 (Australia/Sydney)"},
        {"Asia/Taipei", at(1975, 7, 15), 540, 480, true, "UTC+0900 (Asia/Taipei)"},
    };
    for (auto r : rows) {
        TVadTimeZone z;
        z.SetID(QString::fromLatin1(r.id));
        z.SetDateTime(r.when);
        // The units differ: UtcOffset is in seconds and includes daylight time, GetBias is in
        // minutes and leaves it out. New York in July gives -240 * 60 = -14400 seconds, but a bias
        // of -300.
        EXPECT_EQ(z.UtcOffset(), r.utcMinutes * 60) << r.id;
        EXPECT_EQ(z.GetBias(), r.bias) << r.id;
        EXPECT_EQ(z.IsDaylightTime(), r.dst) << r.id;
        // Daylight time is the full offset less the bias, in days: (-240 - -300) / 1440 is one
        // hour for New York in July.
        EXPECT_NEAR(z.AdjDaylightTime(), r.dst ? (r.utcMinutes - r.bias) / 1440.0 : 0, 1e-12) << r.id;
        EXPECT_EQ(z.UtcOffsetStr(true), QString::fromLatin1(r.withName)) << r.id;
        // The short form is the long one up to its first space. A zero offset carries no sign, as
        // in UTC0000.
        EXPECT_EQ(z.UtcOffsetStr(false), QString::fromLatin1(r.withName).section(u' ', 0, 0)) << r.id;
        // The standard bias is subtracted even in summer, because the moment is on the standard
        // clock: 12:00 in New York in July becomes 17:00 UT, not 16:00.
        EXPECT_NEAR(z.ToUniversalTime(), r.when - r.bias / 1440, 1e-9) << r.id;
        EXPECT_NEAR(z.ZoneTime(), r.when, 1e-9) << r.id;
    }
}

// The standard clock a moment is read on, which names it: daylight spans,
// double summer time and a negative daylight shift keep the standard offset;
// before a zone kept a standard time its clock was local mean time.
TEST(TimeZone, NamesTheStandardClockOfTheMoment)
{
    struct {
        const char *id;
        double when;
        int standard; // seconds
        bool localMean;
        int present;  // the zone's standard offset today
    } rows[] = {
        {"America/New_York", at(2019, 7, 15), -18000, false, -18000},
        {"Asia/Taipei", at(1975, 7, 15), 28800, false, 28800}, // Taiwan's summer time
        {"Asia/Taipei", at(1890, 7, 15), 29160, true, 28800},  // before standard time
        {"Europe/London", at(1944, 7, 15), 0, false, 0},       // double summer time
        {"Europe/London", at(1969, 7, 1), 3600, false, 0},     // British Standard Time
        {"Europe/Dublin", at(2019, 1, 15), 3600, false, 3600}, // winter is tzdata's negative shift
        {"Europe/Dublin", at(2019, 7, 15), 3600, false, 3600},
        {"Australia/Lord_Howe", at(2019, 1, 15), 37800, false, 37800}, // half an hour of summer time
        {"Asia/Kathmandu", at(1980, 7, 15), 19800, false, 20700},
        {"Europe/Paris", at(1850, 3, 10), 561, true, 3600},
        {"Europe/Paris", at(1900, 3, 10), 561, false, 3600}, // Paris mean time, the legal clock
    };
    for (auto r : rows) {
        // Several rows share an id, so the trace adds the moment to tell them apart.
        SCOPED_TRACE(std::string(r.id) + " " + std::to_string(r.when));
        TVadTimeZone z;
        z.SetID(QString::fromLatin1(r.id));
        // The moment goes in as an argument. The object's own DateTime stays at the present, so a
        // result that followed it would fail the historical rows.
        EXPECT_EQ(z.StandardOffsetAt(r.when), r.standard);
        // Dividing by 60.0 keeps the fraction: 561 seconds for Paris are 9.35 minutes, which
        // integer division would cut to 9.
        EXPECT_EQ(z.GetBiasAt(r.when), r.standard / 60.0);
        // The flag cannot be derived from the offset: both Paris rows have 561 seconds, yet just
        // the 1850 one counts as local mean time.
        EXPECT_EQ(z.IsLocalMeanTimeAt(r.when), r.localMean);
        // Unlike the other three, this does not depend on the moment: London in 1969 has 3600 at
        // that time, but 0 today.
        EXPECT_EQ(z.PresentStandardOffset(), r.present);
    }
}

TEST(TimeZone, CacheFollowsTheMomentAcrossTransitions)
{
    // Stepping a New York clock hour by hour over a year sees exactly the
    // daylight period, whatever the cache held before.
    TVadTimeZone z;
    z.SetID(QStringLiteral("America/New_York"));
    int dstHours = 0;
    for (int h = 0; h < 365 * 24; ++h) {
        z.SetDateTime(at(2019, 1, 1, 0) + h / 24.0);
        // Adds 1 for each hour in daylight time. The span from 10 March 02:00 to 3 November 01:00
        // is 238 days less one hour, 5711 steps.
        dstHours += z.IsDaylightTime();
        ASSERT_EQ(z.GetBias(), -300);
    }
    // 2019-03-10 02:00 EST to 2019-11-03 01:00 EST (02:00 EDT).
    EXPECT_EQ(dstHours, 238 * 24 - 1);
    z.SetDateTime(at(2019, 3, 10, 1, 59));
    EXPECT_FALSE(z.IsDaylightTime());
    // New York wall clocks skip 02:01 on this day, but it is a valid moment here because it is
    // given in standard time.
    z.SetDateTime(at(2019, 3, 10, 2, 1));
    EXPECT_TRUE(z.IsDaylightTime());
    // Jumps backwards out of summer, so a daylight period kept from the previous query must not be
    // applied to it.
    z.SetDateTime(at(2019, 1, 15));
    EXPECT_FALSE(z.IsDaylightTime());
}

TEST(TimeZone, LocalMeanAndTrueSolarTime)
{
    TVadTimeZone z; // Asia/Taipei
    // 1.5 degrees east of the zone's 120 degree meridian, at 4 minutes a degree, puts local mean
    // time 6 minutes ahead.
    z.Location().Longitude().SetValue(121.5);
    const double t = at(2024, 2, 11, 12);
    z.SetDateTime(t);
    EXPECT_NEAR((z.LocalTime() - t) * 1440, 6, 1e-6);
    EXPECT_NEAR(z.AdjLocalTime() * 1440, 6, 1e-6);
    EXPECT_NEAR(z.AdjMeanSolarTime() * 1440, 6, 1e-9);
    // Mid-February the sun runs about 14 minutes behind the mean sun.
    EXPECT_NEAR(z.AdjTrueSunTime() * 1440, -14.2, 0.1);
    // True solar time applies both steps: 12:00 plus 6 minutes less about 14.2 gives roughly
    // 11:51.8.
    EXPECT_NEAR(z.TrueSunTime(), z.LocalTime() + z.AdjTrueSunTime(), 1e-12);

    TVadTimeZone london;
    london.SetID(QStringLiteral("Europe/London"));
    london.Location().Longitude().SetValue(0);
    london.SetDateTime(at(2019, 1, 15, 9));
    EXPECT_EQ(london.LocalTime(), london.ZoneTime());
    // Daylight saving never enters local mean time.
    london.SetDateTime(at(2019, 7, 15, 9));
    EXPECT_EQ(london.LocalTime(), london.ZoneTime());
}

TEST(TimeZone, SunTimes)
{
    TVadTimeZone z; // Asia/Taipei, 120 E 25 N
    const double day = VadEncodeDate(2019, 6, 21);
    z.SetDateTime(day + 0.5);
    const double rise = (z.SunriseTime() - day) * 24;
    const double noon = (z.NoonTime() - day) * 24;
    const double set = (z.SunsetTime() - day) * 24;
    // 120 E is the central meridian of UTC+8, so noon is off 12:00 by the equation of time alone:
    // 0.03 h, about 2 minutes in late June.
    EXPECT_NEAR(noon, 12.03, 0.05);
    EXPECT_LT(rise, 5.5);
    EXPECT_GT(rise, 5.0);
    EXPECT_GT(set, 18.5);
    EXPECT_LT(set, 19.0);
    // Above the polar circle in midwinter the sun does not rise: 0h UT on the
    // zone's clock.
    z.Location().Latitude().SetValue(78);
    z.SetDateTime(VadEncodeDate(2019, 12, 21) + 0.5);
    // 0h UT reads 08:00 in Taipei, hence 8 / 24. Sunrise and sunset come out equal on such a day.
    EXPECT_NEAR(z.SunriseTime(), VadEncodeDate(2019, 12, 21) + 8 / 24.0, 1e-9);
    EXPECT_NEAR(z.SunsetTime(), VadEncodeDate(2019, 12, 21) + 8 / 24.0, 1e-9);
}

TEST(TimeZone, XMLAndAssign)
{
    TVadTimeZone a;
    a.SetID(QStringLiteral("america/new_york"));
    a.Location().SetToponym(QStringLiteral("New York"));
    a.Location().Longitude().SetValue(-74.006);
    a.Location().Latitude().SetValue(40.7128);
    a.SetDateTime(at(2019, 7, 15));
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MySet"));
    a.SaveToXML(doc.Root());
    ASSERT_EQ(doc.Root()->GetCount(), 2);
    EXPECT_EQ(doc.Root()->GetItems(0)->Name(), QStringLiteral("TimeZone"));
    EXPECT_EQ(doc.Root()->GetItems(0)->GetProp(QStringLiteral("ID")), QStringLiteral("America/New_York"));
    EXPECT_EQ(doc.Root()->GetItems(1)->Name(), QStringLiteral("Location"));

    TVadXMLDocument doc2;
    // Goes through the text form, so writing and parsing are both covered.
    doc2.LoadFromString(doc.XMLString());
    TVadTimeZone b;
    b.LoadFromXML(doc2.Root());
    EXPECT_EQ(b.GetID(), QStringLiteral("America/New_York"));
    EXPECT_EQ(b.Location().Toponym(), QStringLiteral("New York"));
    EXPECT_NEAR(b.Location().Longitude().GetValue(), -74.006, 1e-9);

    // Missing children leave the parts as they were.
    TVadXMLDocument onlyZone;
    // The lower-case name differs from the TimeZone that SaveToXML writes, and must still be
    // found.
    onlyZone.Root()->Add()->SetName(QStringLiteral("timezone"));
    onlyZone.Root()->GetItems(0)->SetProp(QStringLiteral("ID"), QStringLiteral("Europe/London"));
    b.LoadFromXML(onlyZone.Root());
    EXPECT_EQ(b.GetID(), QStringLiteral("Europe/London"));
    EXPECT_EQ(b.Location().Toponym(), QStringLiteral("New York"));
    TVadXMLDocument empty;
    b.LoadFromXML(empty.Root());
    // A null element is accepted and, like the empty root, changes nothing.
    b.LoadFromXML(nullptr);
    EXPECT_EQ(b.GetID(), QStringLiteral("Europe/London"));

    TVadTimeZone c;
    c.Assign(a);
    EXPECT_EQ(c.GetID(), QStringLiteral("America/New_York"));
    EXPECT_EQ(c.DateTime(), a.DateTime());
    EXPECT_EQ(c.Location().Latitude().GetValue(), a.Location().Latitude().GetValue());
    // The bias must follow the assigned zone; a value left from the default zone would be 480.
    EXPECT_EQ(c.GetBias(), -300);
}
