/*
 * Checks the date object that turns one moment into year, month, day and hour pillars, lunar
 * dates, solar terms and related values. The fixture gives its tests a date with a time zone of
 * its own; a test sets the moment with SetInputDateTime or another setter and then reads P4, JHn
 * and other fields. After a change in DateOp the tests call Refresh or set a new moment, so that
 * the results follow the option. Pillar numbers run from 0 to 59, where 1 is 甲子 and 0 the
 * sixtieth; stems and branches likewise use 0 for their last.
 */
#include "calendar/Date.h"
#include "calendar/DateData.h"
#include "calendar/DateFunc.h"
#include "calendar/SweEph.h"
#include "calendar/TimeZone.h"
#include "foundation/Func.h"
#include "foundation/VadMath.h"
#include "foundation/XML.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <gtest/gtest.h>
#include <cmath>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace date_test {

double dt(int y, int m, int d, int h = 12, int mi = 0, int s = 0)
{
    return VadEncodeDate(y, m, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// A Taipei zone at 120 E (standard time = local mean time) for stable tests.
struct Fixture : ::testing::Test {
    TVadTimeZone *zone = nullptr;
    std::unique_ptr<TVadDate> date;
    void SetUp() override
    {
        // zone is null at this point: the constructor takes the pointer by reference and stores a
        // new zone in it. The fixture owns that zone and deletes it.
        date = std::make_unique<TVadDate>(zone, false);
        date->Refresh();
    }
    void TearDown() override
    {
        // The date still points to the zone, so it has to go first.
        date.reset();
        delete zone;
    }
};

} // namespace date_test

using date_test::dt;
using DateObject = date_test::Fixture;

TEST_F(DateObject, NewDateIsNowInputHouseZero)
{
    TVadDate d;
    EXPECT_NEAR(d.InputDateTime(), VadNow(), 1.0 / 1440);
    EXPECT_EQ(d.UseDateType(), TUseDateType::Input);
    EXPECT_EQ(d.HouseSys(), 0);
    EXPECT_EQ(d.VadTimeZone(), GlobeVadTimeZone);
    EXPECT_TRUE(d.IsToday());
    EXPECT_NE(zone, nullptr); // created for the fixture's date
    EXPECT_EQ(date->VadTimeZone(), zone);
}

TEST_F(DateObject, YearPillarAtTheBeginningOfSpring)
{
    // 1984 is 1, so 2024 is 41 and 2023 is 40; 1983 closes the cycle as 0. The year pillar and
    // YearJ change at the beginning of spring, not on 1 January, and the second of the term
    // already belongs to the new year.
    struct { double when; int fg, yearJ; } rows[] = {
        {dt(1984, 2, 5, 12), 1, 1984}, // after 1984-02-04
        {dt(1984, 2, 3, 12), 0, 1983},
        // The term is 16:27:07 in Taipei (the Swiss Ephemeris: 16:27:07.7).
        {dt(2024, 2, 4, 16, 27, 6), 40, 2023},
        {dt(2024, 2, 4, 16, 27, 7), 41, 2024},
    };
    for (auto r : rows) {
        date->SetInputDateTime(r.when);
        EXPECT_EQ(date->P4[0].FG(), r.fg) << r.when;
        EXPECT_EQ(date->YearJ, r.yearJ) << r.when;
    }
}

TEST_F(DateObject, DayAndHourPillars)
{
    date->SetInputDateTime(dt(2000, 1, 1, 12));
    EXPECT_EQ(date->P4[2].FG(), 55);
    date->SetInputDateTime(dt(2000, 1, 1, 0, 30));
    EXPECT_EQ(date->P4[3].FG(), 49);
    EXPECT_EQ(date->NoJHP4[2].FG(), 55);
    EXPECT_EQ(date->NoJHP4[3].FG(), 49);

    // 23:30: HourMode 0 keeps the day and takes the 子 hour after its 亥 hour;
    // HourMode 1 moves to the next day's 子 hour.
    date->SetInputDateTime(dt(2000, 1, 1, 23, 30));
    EXPECT_EQ(date->P4[2].FG(), 55);
    EXPECT_EQ(date->P4[3].DG(), 1);
    EXPECT_EQ(date->P4[3].TG(), 1); // 甲子: after 癸亥
    date->DateOp.SetHourMode(1);
    date->Refresh();
    EXPECT_EQ(date->P4[2].FG(), 56);
    EXPECT_EQ(date->P4[3].FG(), 1); // 甲子 of 己未 day
    EXPECT_EQ(date->Day(), 1);
}

TEST_F(DateObject, MonthPillarsOfAJiaYear)
{
    // The first month of a 甲 year is 3, and the 子 month, ten months later, is 13. January 1985
    // comes before the beginning of spring, so it is still the twelfth month of 1984, with 14.
    struct { double when; int fg; } rows[] = {
        {dt(1984, 2, 10), 3},  // 丙寅
        {dt(1984, 12, 20), 13}, // 丙子
        {dt(1985, 1, 10), 14},  // 丁丑
    };
    for (auto r : rows) {
        date->SetInputDateTime(r.when);
        EXPECT_EQ(date->P4[1].FG(), r.fg) << r.when;
        EXPECT_EQ(date->P4[1].TG() % 2, date->P4[1].DG() % 2);
    }
    date->SetInputDateTime(dt(1984, 2, 10));
    EXPECT_EQ(date->MonthJH, 1);
    EXPECT_EQ(date->NoJHP4[1].DG(), 3); // lunar month 1 is 寅
}

TEST_F(DateObject, SouthernMonthRuleOnlyOffInput)
{
    zone->Location().Latitude().SetValue(-33.9);
    date->SetInputDateTime(dt(1984, 2, 10));
    EXPECT_EQ(date->P4[1].DG(), 3);
    date->SetUseDateType(TUseDateType::Local);
    // South of the equator the branch moves by six, from 3 to 9, once the type is no longer Input.
    // With SHMonth 1 the stem stays, with 2 it is worked out again for branch 9, and 0 turns the
    // rule off.
    EXPECT_EQ(date->P4[1].DG(), 9);
    EXPECT_EQ(date->P4[1].TG(), 3); // stem kept with SHMonth 1
    date->DateOp.SetSHMonth(2);
    date->Refresh();
    EXPECT_EQ(date->P4[1].TG(), Tiger5(date->P4[0].TG(), 9));
    date->DateOp.SetSHMonth(0);
    date->Refresh();
    EXPECT_EQ(date->P4[1].DG(), 3);
}

TEST_F(DateObject, YuanAndLuckPeriods)
{
    // SanYuan changes after 60 years and Yun after 20. Counted from 1864, 120 years make 1984 the
    // third yuan, numbered 2, and the seventh Yun; after 180 years, in 2044, both start again.
    struct { int year, sanYuan, yun; } rows[] = {
        {1984, 2, 7}, {2004, 2, 8}, {2024, 2, 9}, {2044, 0, 1}, {1864, 0, 1}, {1924, 1, 4},
    };
    for (auto r : rows) {
        date->SetInputDateTime(dt(r.year, 6, 1));
        EXPECT_EQ(date->SanYuan, r.sanYuan) << r.year;
        EXPECT_EQ(date->Yun, r.yun) << r.year;
    }
}

TEST_F(DateObject, QiMenYearStarts)
{
    // The first day of Qi Men year Y (1899-12-22, 2023-12-17) is yang inning
    // 1, upper yuan of the winter solstice; the day before closes the yin half.
    date->DateOp.SetYearChangeMode(2);
    for (int y : {1900, 2024}) {
        // Year y begins 360 days per year after a fixed base, plus a correction from DMData. For
        // 1900 the first two terms give 693482; 22 December 1899 is 693587, so the table has to
        // add 105.
        const double first = 9842 + 360.0 * (y - 1) + DMData[y - 1];
        date->SetInputDateTime(first + 0.5);
        EXPECT_EQ(date->DInning, 1) << y;
        EXPECT_EQ(date->HInning, 1) << y;
        date->SetInputDateTime(first - 0.5);
        EXPECT_GE(date->DInning, 10) << y;
    }
}

TEST_F(DateObject, EarlyAndLateYearsStayInTheirTables)
{
    // Before 1882 the Qi Men count runs negative, in year 1 the year numbers
    // reach 0, after the last winter solstice they reach 3001.
    for (quint16 mode : {0, 1, 2}) {
        date->DateOp.SetYearChangeMode(mode);
        // The list mixes values that are no dates at all with both ends of the calendar and the
        // change of 1582. DateTime is held at 42 or later, which is 12 February of year 1. NaN and
        // the infinities have to end as valid dates too, with pillars, innings and mansions inside
        // their ranges.
        for (double t : {-1e300, -std::numeric_limits<double>::infinity(), std::nan(""), -5.5, 0.0, 41.5, 42.0, 100.25, 365.5, 577736.9, 577737.0, 700000.5, 1095700.5, 1095728.99, 1.2e6, std::numeric_limits<double>::infinity()}) {
            date->SetInputDateTime(t);
            EXPECT_GE(date->DateTime(), 42) << t;
            EXPECT_GE(date->Year(), 1);
            EXPECT_LE(date->Year(), 3000);
            for (int i = 0; i < 6; ++i) {
                EXPECT_GE(date->P4[i].FG(), 0) << t << " " << i;
                EXPECT_LT(date->P4[i].FG(), 60);
            }
            EXPECT_GE(date->DInning, 0);
            EXPECT_LT(date->DInning, 19);
            EXPECT_GE(date->HInning, 0);
            EXPECT_LT(date->HInning, 19);
            for (int s : date->Star28) {
                EXPECT_GE(s, 0);
                EXPECT_LT(s, 28);
            }
            EXPECT_GE(date->P4[0].GB(), 1);
            EXPECT_LE(date->P4[3].GB(), 9);
            EXPECT_LE(date->Day(), date->MonthDayAll);
            EXPECT_LE(date->Day_(), date->MonthDayAll_);
        }
    }
}

TEST_F(DateObject, ResultsDoNotDependOnTheWallClock)
{
    // Before the first term of the tables the lookups fall back to the table
    // ends, never to now.
    date->SetInputDateTime(42.5);
    const int gb = date->P4[2].GB(), hl = date->P4[2].HLDivin(), yg = date->YearG;
    for (int i = 0; i < 3; ++i) {
        TVadDate other(false, 42.5);
        other.SetVadTimeZone(zone);
        other.Refresh();
        EXPECT_EQ(other.P4[2].GB(), gb);
        EXPECT_EQ(other.P4[2].HLDivin(), hl);
        EXPECT_EQ(other.YearG, yg);
    }
}

TEST_F(DateObject, GregorianClamps)
{
    // 0, 0, 0 ends at 12 February of year 1, number 42, the lowest the object allows. The dropped
    // 10 October 1582 moves to the 15th, and a day past the end of a month is cut to its last. The
    // clock 25:61:99 becomes 23:59:59.
    struct { int y, m, d, wantY, wantM, wantD; } rows[] = {
        {1582, 10, 10, 1582, 10, 15}, {2023, 2, 31, 2023, 2, 28}, {2024, 2, 31, 2024, 2, 29},
        {0, 0, 0, 1, 2, 12},          {5000, 13, 40, 3000, 12, 31}, {1582, 10, 31, 1582, 10, 31},
    };
    for (auto r : rows) {
        date->SetVadDate(1, r.y, r.m, r.d, 25, 61, 99);
        EXPECT_EQ(date->Year(), r.wantY) << r.y << "-" << r.m << "-" << r.d;
        EXPECT_EQ(date->Month(), r.wantM) << r.y << "-" << r.m << "-" << r.d;
        EXPECT_EQ(date->Day(), r.wantD) << r.y << "-" << r.m << "-" << r.d;
        EXPECT_EQ(date->Hour(), 23);
        EXPECT_EQ(date->Minute(), 59);
        EXPECT_EQ(date->Sec(), 59);
    }
    date->SetInputDateTime(dt(1582, 10, 4, 9));
    date->SetDay(10);
    EXPECT_EQ(date->Day(), 15);
    EXPECT_EQ(date->InputDateTime(), dt(1582, 10, 15, 9));
}

TEST_F(DateObject, LunarSetters)
{
    // 2025 has a leap month after month 6.
    date->SetVadDate(0, 2025, 6, 1, 10, 0, 0, 1);
    // Kind 0 reads the numbers as a lunar date, and the last argument asks for the leap month. The
    // leap sixth month of 2025 begins on 25 July; with the flag off, the same lunar day falls in
    // June.
    EXPECT_EQ(date->Year(), 2025);
    EXPECT_EQ(date->Month(), 7);
    EXPECT_EQ(date->Day(), 25);
    EXPECT_EQ(date->EMonth(), 1);
    EXPECT_EQ(date->Month_(), 6);
    date->SetEMonth(0);
    EXPECT_EQ(date->Month(), 6);
    date->SetMonth_(5);
    date->SetEMonth(1); // 2025 has no leap month after month 5
    // A leap flag that the month cannot have is dropped, while the month number stays.
    EXPECT_EQ(date->EMonth(), 0);
    EXPECT_EQ(date->Month_(), 5);
    date->SetDay_(30);
    EXPECT_LE(date->Day_(), date->MonthDayAll_);
    date->SetYear_(2024);
    EXPECT_EQ(date->Year_(), 2024);
    EXPECT_EQ(date->Hour(), 10);
    // The last lunar months of 3000 end with the calendar.
    date->SetVadDate(0, 3000, 12, 30, 12, 0, 0);
    EXPECT_EQ(date->Year(), 3000);
    EXPECT_LE(date->InputDateTime(), 1095729);
}

TEST_F(DateObject, LocalAndTrueSolarTime)
{
    zone->Location().Longitude().SetValue(121.5);
    date->SetUseDateType(TUseDateType::Local);
    date->SetInputDateTime(dt(2024, 2, 11, 12));
    // Local mean time gains four minutes per degree east of the zone's 120, so 1.5 degrees make 6
    // minutes. True solar time adds the equation of time, about -14.2 minutes on this day, which
    // leaves -8.2.
    EXPECT_NEAR((date->DateTime() - date->InputDateTime()) * 1440, 6, 1e-6);
    EXPECT_EQ(date->Minute(), 6);
    EXPECT_NEAR(date->TimeZoneBias(), 121.5 / 360, 1e-12);
    date->SetUseDateType(TUseDateType::TrueSun);
    EXPECT_NEAR((date->DateTime() - date->InputDateTime()) * 1440, 6 - 14.2, 0.1);
    date->SetUseDateType(TUseDateType::Input);
    EXPECT_EQ(date->DateTime(), date->InputDateTime());
    EXPECT_NEAR(date->TimeZoneBias(), 8.0 / 24, 1e-12);
}

TEST_F(DateObject, MonthStepping)
{
    // The day is cut where the target month is shorter, and stepping back does not undo the cut:
    // 31 October plus one is 30 November, and that less one is 30 October. 10 September 1582 leads
    // to a dropped day, so it lands on 15 October. The time of day stays.
    struct { double from; int delta; double to; } rows[] = {
        {dt(2023, 1, 31, 9, 15), 1, dt(2023, 2, 28, 9, 15)},
        {dt(1582, 10, 31, 9), 1, dt(1582, 11, 30, 9)},
        {dt(1582, 11, 30, 9), -1, dt(1582, 10, 30, 9)},
        {dt(1582, 9, 10, 9), 1, dt(1582, 10, 15, 9)},
        {dt(2024, 3, 31, 9), -1, dt(2024, 2, 29, 9)},
        {dt(2023, 12, 15, 9), 1, dt(2024, 1, 15, 9)},
    };
    for (auto r : rows) {
        date->SetInputDateTime(r.from);
        if (r.delta > 0)
            date->IncMonth();
        else
            date->DecMonth();
        EXPECT_NEAR(date->InputDateTime(), r.to, 1e-9) << r.from;
    }
}

TEST_F(DateObject, HourSteppingKeepsBothZiHours)
{
    // In HourMode 0 the double hour around midnight is split in two, from 23:00 and from 00:00, so
    // a step of two hours there is cut to one: 21:30, 23:30, 00:30, 02:30.
    date->SetInputDateTime(dt(2024, 5, 1, 21, 30));
    std::vector<int> up;
    for (int i = 0; i < 3; ++i) {
        date->IncHour(2);
        up.push_back(date->Hour());
    }
    EXPECT_EQ(up, (std::vector<int>{23, 0, 2}));
    std::vector<int> down;
    for (int i = 0; i < 3; ++i) {
        date->DecHour(2);
        down.push_back(date->Hour());
    }
    EXPECT_EQ(down, (std::vector<int>{0, 23, 21}));
    date->SetInputDateTime(dt(2024, 5, 1, 22, 30));
    // Two full hours would give 00:30 and jump over the hour from 23:00, so the step stops at
    // 23:30. HourMode 1 has a single 子 hour, and the step goes the whole way.
    date->IncHour(2);
    EXPECT_EQ(date->Hour(), 23);
    EXPECT_EQ(date->Minute(), 30);
    date->DateOp.SetHourMode(1);
    date->SetInputDateTime(dt(2024, 5, 1, 22, 30));
    date->IncHour(2);
    EXPECT_EQ(date->Hour(), 0);
}

TEST_F(DateObject, OtherStepsAndRange)
{
    date->SetInputDateTime(dt(3000, 12, 31, 23, 59, 59));
    date->IncSec();
    EXPECT_EQ(date->Year(), 3000); // never wraps back to 3000-01-01
    EXPECT_EQ(date->Month(), 12);
    date->IncDay();
    EXPECT_EQ(date->Day(), 31);
    date->SetInputDateTime(dt(2024, 2, 29, 10));
    date->IncYear();
    EXPECT_EQ(date->Day(), 28);
    date->DecMinute();
    EXPECT_EQ(date->Minute(), 59);
    date->SetInputDateTime(30.25);
    // A moment below the range goes to 59.25, on 1 March of year 1, or with true to the other end,
    // 1 November 3000, number 1095668. The quarter day is kept.
    date->FixMonthRange(false);
    EXPECT_EQ(date->InputDateTime(), 59.25);
    date->SetInputDateTime(30.25);
    date->FixMonthRange(true);
    EXPECT_EQ(date->InputDateTime(), 1095668.25);
}

TEST_F(DateObject, AssignAndAssignP4)
{
    date->DateOp.SetHourMode(1);
    date->SetUseDateType(TUseDateType::Local);
    date->SetInputDateTime(dt(1990, 8, 17, 14, 25, 33));
    TVadDate copy;
    copy.Assign(*date);
    EXPECT_EQ(copy.VadTimeZone(), zone);
    EXPECT_EQ(copy.Year(), date->Year());
    EXPECT_EQ(copy.Minute(), date->Minute());
    EXPECT_EQ(copy.Sec(), date->Sec());
    EXPECT_EQ(copy.DateOp.HourMode(), 1);
    EXPECT_EQ(copy.UseDateType(), TUseDateType::Local);
    EXPECT_EQ(copy.P4[2].FG(), date->P4[2].FG());
    // Pillars set by hand no longer match the moment, which shows that AssignP4 copies them and
    // does not compute them. Assigning a date to itself must leave them alone as well.
    date->P4[0].SetFG(7);
    date->P5[1].SetFG(9);
    copy.AssignP4(*date);
    EXPECT_EQ(copy.P4[0].FG(), 7);
    EXPECT_EQ(copy.P5[1].FG(), 9);
    copy.Assign(copy);
    EXPECT_EQ(copy.P4[0].FG(), 7);
}

TEST_F(DateObject, DateOptionsLoadAndRecompute)
{
    date->SetInputDateTime(dt(2000, 1, 1, 23, 30));
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MpOp"));
    TDateOp op;
    op.SetHourMode(1);
    op.SaveToXML(doc.Root());
    // Loading recomputes by itself: at 23:30 the day pillar goes from 55 to 56 with HourMode 1,
    // without a Refresh here.
    date->DateOpLoadAndReAcc(doc.Root());
    EXPECT_EQ(date->DateOp.HourMode(), 1);
    EXPECT_EQ(date->P4[2].FG(), 56);
}

TEST_F(DateObject, MonthGeneralModes)
{
    // After major cold 子, after rain water 亥.
    date->SetInputDateTime(dt(2024, 1, 25));
    EXPECT_EQ(date->MonthGen, 1);
    date->SetInputDateTime(dt(2024, 2, 25));
    EXPECT_EQ(date->MonthGen, 0);
    date->DateOp.SetMonthGenMode(2);
    date->Refresh();
    EXPECT_EQ(date->MonthGenJH, -2);
    EXPECT_EQ(date->MonthGen, date->P4[1].DG());
}

TEST_F(DateObject, PillarHelpers)
{
    date->SetInputDateTime(dt(2000, 1, 1, 12)); // 己卯 丙子 戊午 戊午
    EXPECT_EQ(date->P4[0].FG(), 16);
    EXPECT_EQ(date->TGCount(5), 2);
    EXPECT_EQ(date->DGCount(7), 2);
    // The count is of listed stems that occur, not of pillars: 5 occurs twice but counts once, 6
    // counts once and 1 is missing, which makes 2. TGHave and DGHave want the whole list.
    const int stems[] = {5, 6, 1};
    EXPECT_EQ(date->TGHaveCount(stems), 2);
    EXPECT_FALSE(date->TGHave(stems));
    const int branches[] = {4, 1};
    EXPECT_TRUE(date->DGHave(branches));
    EXPECT_EQ(date->ToTG(-1), -1);
    EXPECT_EQ(date->ToRoot(-1), -1);
    EXPECT_EQ(date->ToRoot(6), 2); // 己 of the year rooted in 午 of the day
    std::array<int, 9> board{};
    date->GBGon(0, 0, board);
    std::array<int, 9> sorted = board;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    date->GBGon(9, 0, board);
    EXPECT_EQ(board[0], 0);
}

TEST_F(DateObject, EphemerisFlag)
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ephe");
    // The files have to be open before the flag is set, since setting it computes at once.
    ASSERT_TRUE(SweOpen(QDir(beside).exists() ? beside : QStringLiteral("/usr/share/libswe/ephe")));
    date->SetInputDateTime(dt(2024, 4, 9, 12));
    EXPECT_EQ(date->MoonPhase.MoonPhaseType, TMoonPhaseType::None);
    EXPECT_FALSE(date->Ephemeris.Planet[0].Valid);
    date->SetAccEphemeris(true);
    EXPECT_TRUE(date->AccEphemeris());
    // 2024-04-09 in Taipei is the day of a new moon and a total solar eclipse.
    EXPECT_EQ(date->MoonPhase.MoonPhaseType, TMoonPhaseType::NewMoon);
    EXPECT_NE(date->SolarEclipse.EclipseType, TSolarEclipseType::None);
    // The Sun stands in Aries on that day.
    EXPECT_TRUE(date->Ephemeris.Planet[0].Valid);
    EXPECT_EQ(date->Ephemeris.Planet[0].Sign, 0);
    EXPECT_NEAR(date->Ephemeris._JD_, VadDateToJD(date->InputDateTime()) - 8.0 / 24, 1e-9);
    date->SetAccEphemeris(false);
    EXPECT_EQ(date->SolarEclipse.EclipseType, TSolarEclipseType::None);
}

TEST(DateTimeDiffLunar, MonthsAndDays)
{
    TVadDate a(false), b(false);
    a.SetVadDate(0, 2024, 3, 20, 8, 0, 0);
    b.SetVadDate(0, 2024, 5, 10, 9, 0, 0);
    int Y, M, D, H, N, S, MS;
    DateTimeDiff_(a, b, Y, M, D, H, N, S, MS);
    EXPECT_EQ(Y, 0);
    EXPECT_EQ(M, 1);
    // From day 20 of month 3 one lunar month leads to day 20 of month 4. What remains is the rest
    // of a month after day 20 plus ten days: its length - 20 + 10.
    EXPECT_EQ(D, a.MonthDayAll_ - 10);
    EXPECT_EQ(H, 1);
    DateTimeDiff_(b, a, Y, M, D, H, N, S, MS);
    EXPECT_EQ(Y + M + D, 0);
}

TEST_F(DateObject, NineStarDaysRunInSequence)
{
    // Day nine-stars count up in the yang half and down in the yin half and
    // restart a few times a year (rule 0 at 甲子 days and at every fourth
    // term, the others at the 甲子 day nearest a solstice).
    for (quint16 mode : {0, 1, 2, 3, 4}) {
        date->DateOp.SetGBDayMode(mode);
        date->SetInputDateTime(dt(2023, 12, 31, 12));
        int prev = date->P4[2].GB();
        bool prevBack = date->P4[2].GBGoBack();
        int breaks = 0;
        for (int i = 1; i <= 366; ++i) {
            date->IncDay();
            const int gb = date->P4[2].GB();
            ASSERT_GE(gb, 1);
            ASSERT_LE(gb, 9);
            const bool back = date->P4[2].GBGoBack();
            const int expect = OneBaseMod(9, prev + (back || (mode >= 3 && prevBack) ? -1 : 1));
            // A day is a break when the star is neither one above nor one below that of the day
            // before. OneBaseMod wraps within 1 to 9, so 9 and 1 are neighbours.
            if (gb != expect && gb != OneBaseMod(9, prev + 1) && gb != OneBaseMod(9, prev - 1))
                ++breaks;
            prev = gb;
            prevBack = back;
        }
        EXPECT_LE(breaks, 12) << mode;
    }
    // 甲子 days: after the winter solstice 1, after the summer solstice 9.
    date->DateOp.SetGBDayMode(0);
    int seen = 0;
    date->SetInputDateTime(dt(2024, 1, 1, 12));
    for (int i = 0; i < 366; ++i, date->IncDay()) {
        if (date->P4[2].FG() != 1)
            continue;
        // Adding 1 makes the winter solstice, term 23 of the 24, the first of the round. Dividing
        // by 4 then gives six groups of four terms: 1, 7 and 4 in the yang half, 9, 3 and 6 in the
        // yin half.
        const int e = FloorMod(date->JHn + 1, 24);
        const int want[6] = {1, 7, 4, 9, 3, 6};
        EXPECT_EQ(date->P4[2].GB(), want[e / 4]) << date->Month() << "-" << date->Day();
        ++seen;
    }
    EXPECT_GE(seen, 6);
}

TEST_F(DateObject, NineStarHoursRunInSequence)
{
    for (quint16 mode : {0, 1, 2}) {
        date->DateOp.SetGBHourMode(mode);
        for (double day : {dt(2024, 3, 10, 0, 30), dt(2024, 8, 10, 0, 30)}) {
            date->SetInputDateTime(day);
            int prev = date->P4[3].GB();
            for (int h = 1; h < 11; ++h) {
                date->IncHour(2);
                const int gb = date->P4[3].GB();
                // The yang half runs from the winter solstice, 23, through term 10. In the yin
                // half the star counts down; mode 2 counts down as well but does not set the flag.
                const bool yang = FloorMod(date->JHn, 24) <= 10 || FloorMod(date->JHn, 24) == 23;
                EXPECT_EQ(gb, OneBaseMod(9, prev + (yang ? 1 : -1))) << mode << " " << h;
                EXPECT_EQ(date->P4[3].GBGoBack(), mode != 2 && !yang);
                prev = gb;
            }
        }
    }
}

TEST_F(DateObject, EarthKingPeriod)
{
    // The period before spring 2024 runs from 2024-01-17 23:23:49 to the
    // beginning of spring, 2024-02-04 16:27:07 (Taipei; the Swiss Ephemeris
    // gives 23:23:48.9 and 16:27:07.7).
    struct { double when; bool in; } rows[] = {
        {dt(2024, 1, 17, 23, 23, 48), false}, {dt(2024, 1, 17, 23, 23, 49), true}, {dt(2024, 1, 30), true},
        {dt(2024, 2, 4, 16, 27, 6), true},    {dt(2024, 2, 4, 16, 27, 7), false},   {dt(2024, 3, 1), false},
    };
    for (auto r : rows) {
        date->SetInputDateTime(r.when);
        // The first second of the period is inside and the second of the new spring outside, so
        // the two share no moment.
        EXPECT_EQ(date->IsTW, r.in) << date->Month() << "-" << date->Day() << " " << date->Hour() << ":"
                                    << date->Minute();
    }
    date->SetInputDateTime(dt(2024, 1, 30));
    EXPECT_EQ(date->TWn, 8092);
}

// Dates on two worker threads share one zone (as the searches share the
// program's zone) and compute different moments at once: each must get what
// it gets alone. Apia moved its standard offset by a whole day at the end of
// 2011, so a moment read at the other thread's moment lands on another day.
TEST(DateThreads, DatesSharingAZoneComputeOnTwoThreadsAtOnce)
{
    TVadTimeZone *zone = new TVadTimeZone;
    zone->SetID(QStringLiteral("Pacific/Apia"));
    ASSERT_EQ(zone->GetID(), QStringLiteral("Pacific/Apia"));
    zone->Location().Longitude().SetValue(-171.75);
    zone->SetDateTime(dt(2000, 1, 1));
    struct Case {
        double when;
        TUseDateType type;
    };
    // Thread 0 works in 2011 and thread 1 in 2012, before and after the change, so a mix-up of the
    // two offsets alters the results.
    const std::vector<Case> cases[2] = {
        {{dt(2011, 6, 1, 0, 30), TUseDateType::Input}, {dt(2011, 7, 15, 23, 50), TUseDateType::TrueSun},
         {dt(2011, 2, 4, 12, 0), TUseDateType::Input}},
        {{dt(2012, 6, 1, 0, 20), TUseDateType::Input}, {dt(2012, 12, 31, 23, 40), TUseDateType::TrueSun},
         {dt(2012, 2, 4, 12, 0), TUseDateType::Input}},
    };
    struct Want {
        double dateTime;
        int jhn, dayFG, hourFG;
    };
    std::vector<Want> want[2];
    for (int t = 0; t < 2; ++t)
        for (const Case &c : cases[t]) {
            TVadDate d(zone, false);
            d.SetUseDateType(c.type);
            d.SetInputDateTime(c.when);
            want[t].push_back({d.DateTime(), d.JHn, d.P4[2].FG(), d.P4[3].FG()});
        }
    const double zoneMoment = zone->DateTime();

    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    auto work = [&](int t) {
        TVadDate d(zone, false);
        // Both threads wait for go, which is set when both exist, so that their loops overlap.
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) {
            const size_t k = size_t(i) % cases[t].size();
            d.SetUseDateType(cases[t][k].type);
            d.SetInputDateTime(cases[t][k].when);
            const Want &w = want[t][k];
            if (d.DateTime() != w.dateTime || d.JHn != w.jhn || d.P4[2].FG() != w.dayFG || d.P4[3].FG() != w.hourFG)
                ++wrong;
        }
    };
    std::thread a(work, 0), b(work, 1);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(zone->DateTime(), zoneMoment); // the dates never wrote the zone
    // The threads have ended and the dates made on this zone are gone, so it can be deleted.
    delete zone;
}

// The year and month pillars change at the second of the term, not at its minute.
TEST_F(DateObject, PillarsChangeAtTheSecondOfTheTerm)
{
    for (int i : {48554, 48556, 48578}) { // beginning of spring and two later sectional terms
        int y, m, d, h, n, s;
        const double bias = date->TimeZoneBias();
        // Gives the time of term i on the zone's clock in whole seconds; one second earlier JHn
        // must still be i - 1.
        AccJHDateTime(i, bias, y, m, d, h, n, s);
        SCOPED_TRACE(testing::Message() << i << " " << h << ":" << n << ":" << s);
        const double at = dt(y, m, d, h, n, s);
        date->SetInputDateTime(at - 1.0 / 86400);
        const int yearBefore = date->P4[0].FG(), monthBefore = date->P4[1].FG();
        EXPECT_EQ(date->JHn, i - 1);
        date->SetInputDateTime(at);
        EXPECT_EQ(date->JHn, i);
        EXPECT_NE(date->P4[1].FG(), monthBefore);
        if (i == 48554)
            EXPECT_NE(date->P4[0].FG(), yearBefore);
    }
}
