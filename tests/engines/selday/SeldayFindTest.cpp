/*
 * Checks the day search of SeldayFind against small hand-made books whose suitable days can be
 * worked out from the day pillar, and at the end against the program's default book. The fixture
 * shares one engine, one book and one set of search options. A test sets the options, runs the
 * search, then moves the engine's own date to each found moment to read back weekday, pillars or
 * solar term. The engine's date is therefore shared state: the searches must put it back, while
 * the helper loops and checks here leave it moved.
 */
#include "engines/selday/SeldayFind.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/SeldayBook.h"
#include "engines/selday/SelUseNames.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Activity 0 on every third day pillar (grade 0), activity 1 on every fifth
// (grade 2); nothing to avoid and no rules.
class TFindBook : public TSeldayBook {
public:
    TFindBook()
    {
        // RowEnd marks the end of a row, so filling first and then writing one slot gives a list
        // of exactly one activity.
        row0.fill(RowEnd);
        row0[0] = 0;
        row2.fill(RowEnd);
        row2[0] = 1;
    }
    // The two grades overlap on pillars divisible by 15 (0, 15, 30, 45), where both activities are
    // suitable. Those are the days that can satisfy a search for 0 and 1 together. Pillar 9 offers
    // activity 0 alone, pillar 10 activity 1 alone.
    const quint8 *SelUseRow(int, int DF, int g) const override
    {
        if (g == 0 && DF % 3 == 0)
            return row0.data();
        if (g == 2 && DF % 5 == 0)
            return row2.data();
        return nullptr;
    }
    const quint8 *BadSelUseRow(int, int) const override { return nullptr; }
    void ApplyRules(TVadSelday &, int) const override {}
    std::array<quint8, UseRowSize> row0{}, row2{};
};

// Activity 0 on every odd day pillar, nothing suitable on a new moon or a
// quarter.
class TPhaseBook : public TFindBook {
public:
    const quint8 *SelUseRow(int, int DF, int g) const override
    {
        // Reuses the inherited row0. Activity 1 is never offered by this book, so a search naming
        // both activities needs the "or" mode to find a day.
        return g == 0 && DF % 2 == 1 ? row0.data() : nullptr;
    }
    void ApplyRules(TVadSelday &S, int) const override
    {
        if (S.Day().NewMoon || S.Day().QuarterMoon)
            S.DelAllUse(-1);
    }
};

class SeldayFindTest : public ::testing::Test {
protected:
    // The constant tables are loaded once, before the first test of the suite builds its engine.
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    void SetUp() override
    {
        S.SetSeldayBook(&Book);
        // With the ephemeris off, moon phases and eclipses do not count towards a day. The moon
        // and eclipse test switches it back on.
        S.SeldayDate->SetAccEphemeris(false);
        // January to April 2024 is 121 days, both ends included.
        Op.StartDate = VadEncodeDate(2024, 1, 1);
        Op.EndDate = VadEncodeDate(2024, 4, 30);
    }
    // Whole days the brute-force loop accepts, at midnight.
    std::set<int> BruteForce(bool And)
    {
        std::set<int> days;
        // Dates are day counts with the time as fraction, so adding 1 to a whole number stays at
        // midnight and is exact.
        for (double d = Op.StartDate; d <= Op.EndDate; d += 1) {
            S.SeldayDate->SetInputDateTime(d);
            // Must follow the date change: the HaveUse calls below answer from what was last
            // calculated.
            S.AccSelday();
            // The engine counts weekdays from 1 and the option array from 0, so Week 4 reads slot
            // 3.
            if (!Op.Week[size_t(S.SeldayDate->Week - 1)])
                continue;
            if (And ? S.HaveUseAnd(Op.SelUseNo) : S.HaveUseOr(Op.SelUseNo, -1))
                days.insert(int(d));
        }
        return days;
    }
    // Reduces a result to what BruteForce can produce. Hour items and after-term entries, whose
    // moment has a time of day, are dropped.
    static std::set<int> Midnights(const TSeldayFindResult &R)
    {
        std::set<int> days;
        for (const auto &it : R.Items)
            if (!it.IsHour && it.Moment == std::floor(it.Moment))
                days.insert(int(it.Moment));
        return days;
    }
    TFindBook Book;
    TVadSelday S;
    TSeldayFindOp Op;
};

} // namespace

TEST_F(SeldayFindTest, MatchesABruteForceLoop)
{
    struct Case {
        std::vector<int> Use;
        bool And;
        int UnTickedWeekday; // -1 none
    };
    const Case cases[] = {{{0}, true, -1}, {{0, 1}, true, -1}, {{0, 1}, false, -1}, {{0, 1}, false, 0}, {{1}, true, 3}};
    for (const Case &c : cases) {
        Op.SelUseNo = c.Use;
        Op.AndMode = c.And;
        // Op is shared by the cases; without the refill the weekday unticked in the fourth case
        // would still be off in the fifth.
        Op.Week.fill(true);
        if (c.UnTickedWeekday >= 0)
            Op.Week[size_t(c.UnTickedWeekday)] = false;
        const std::set<int> expected = BruteForce(c.And);
        const TSeldayFindResult r = SeldayFind(S, Op);
        EXPECT_EQ(Midnights(r), expected);
        // Two empty sets would compare equal, so each case must also have found something.
        EXPECT_FALSE(expected.empty());
        // Each day item gives its date line and its result line.
        EXPECT_EQ(r.Lines.size(), qsizetype(2 * r.Items.size()));
        for (const auto &it : r.Items) {
            // Goes over all items, so after-term entries, which Midnights leaves out, are held to
            // the weekday choice too.
            S.SeldayDate->SetInputDateTime(it.Moment);
            EXPECT_TRUE(Op.Week[size_t(S.SeldayDate->Week - 1)]);
        }
    }
}

TEST_F(SeldayFindTest, AfterTermEntriesOnlyOnJieDays)
{
    Op.SelUseNo = {0, 1};
    Op.AndMode = false;
    const TSeldayFindResult r = SeldayFind(S, Op);
    int after = 0;
    for (const auto &it : r.Items) {
        if (it.Moment == std::floor(it.Moment)) {
            EXPECT_FALSE(it.Text2.contains(QStringLiteral("節後")));
            continue;
        }
        ++after;
        EXPECT_TRUE(it.Text2.contains(QStringLiteral("（節後）")));
        // Back to midnight of the same day, to ask which solar term falls on it.
        S.SeldayDate->SetInputDateTime(std::floor(it.Moment));
        const int t = S.SeldayDate->JHnToday;
        ASSERT_GE(t, 0);
        // Even term numbers are the 節; 立春, for example, is 2 modulo 24.
        EXPECT_EQ(t % 2, 0);
        EXPECT_GT(it.Moment, S.SeldayDate->AccJHDateTime(t));
    }
    EXPECT_GT(after, 0); // four months hold four 節
}

TEST_F(SeldayFindTest, ReversedRangeAndRestoredDate)
{
    Op.SelUseNo = {0};
    // The start is now 30 April and the end 1 January, so a search that simply counted up from
    // start to end would find nothing.
    std::swap(Op.StartDate, Op.EndDate);
    S.SeldayDate->SetUseDateType(TUseDateType::TrueSun);
    // Noon on a day far outside the searched range, so a date left behind by the search cannot
    // pass for the restored one.
    S.SeldayDate->SetInputDateTime(VadEncodeDate(2020, 5, 5) + 0.5);
    const TSeldayFindResult r = SeldayFind(S, Op);
    EXPECT_FALSE(r.Items.empty());
    EXPECT_EQ(S.SeldayDate->UseDateType(), TUseDateType::TrueSun);
    EXPECT_DOUBLE_EQ(S.SeldayDate->InputDateTime(), VadEncodeDate(2020, 5, 5) + 0.5);
}

TEST_F(SeldayFindTest, StopKeepsTheDaysFound)
{
    Op.SelUseNo = {0};
    Op.EndDate = VadEncodeDate(2025, 12, 31);
    std::atomic<bool> stop{false};
    double stoppedAt = 0;
    // The first progress call notes its day and raises the flag; later calls change nothing,
    // because stoppedAt is no longer 0.
    const TSeldayFindResult r = SeldayFind(S, Op, &stop, [&](double d) {
        if (stoppedAt == 0) {
            stoppedAt = d;
            stop = true;
        }
    });
    EXPECT_TRUE(r.Stopped);
    ASSERT_FALSE(r.Items.empty());
    // An entry on the reported day itself may carry a time of day, hence the bound of one whole
    // day. Nothing from a later day may appear.
    EXPECT_LT(r.Items.back().Moment, stoppedAt + 1);
    EXPECT_EQ(Midnights(r).size(), std::set<int>(Midnights(r)).size());
}

TEST_F(SeldayFindTest, MultiPersonDropsClashAndKillDaysAndHours)
{
    Op.SelUseNo = {0, 1};
    Op.AndMode = false;
    // The second number is the year pillar: 1984 + 57 = 2041, which leaves 1 modulo 60, 甲子.
    Op.Persons = {{1984, (1984 + 57) % 60}}; // 子
    const TSeldayFindResult r = SeldayFind(S, Op);
    int days = 0, hours = 0;
    for (const auto &it : r.Items) {
        S.SeldayDate->SetInputDateTime(it.Moment);
        const int db = S.SeldayDate->P4[2].DG();
        // Branches count from 亥 = 0, so 7 is 午, six places from 子 and its clash, and 8 is 未, its
        // kill branch.
        EXPECT_NE(db, 7);
        EXPECT_NE(db, 8);
        if (it.IsHour) {
            ++hours;
            EXPECT_NE(S.SeldayDate->P4[3].DG(), 7) << "午 hour clashes 子";
            EXPECT_FALSE(it.Bad);
            EXPECT_TRUE(it.Text.startsWith(QChar(0x3000)));
        } else {
            ++days;
            EXPECT_TRUE(it.DayHeader);
        }
    }
    EXPECT_GT(days, 0);
    EXPECT_GT(hours, days);
    // Verification keeps every day, bad ones marked.
    Op.Test = true;
    const TSeldayFindResult t = SeldayFind(S, Op);
    EXPECT_GT(t.Items.size(), r.Items.size());
    bool sawBadDay = false, sawBadHour = false;
    for (const auto &it : t.Items) {
        if (!it.IsHour && it.Test.contains(QStringLiteral("日沖(凶)")))
            sawBadDay = true;
        // Once true the flag stays true, so one marked hour is enough and later bad hours cannot
        // clear it.
        if (it.IsHour && it.Bad)
            sawBadHour = it.Text.contains(msgBadStr + QStringLiteral(": ")) || sawBadHour;
    }
    EXPECT_TRUE(sawBadDay);
    EXPECT_TRUE(sawBadHour);
}

TEST_F(SeldayFindTest, NoAfternoonKeepsMorningHours)
{
    Op.SelUseNo = {0};
    Op.EndDate = Op.StartDate + 20;
    Op.Persons = {{1990, (1990 + 57) % 60}};
    Op.NoAfternoon = true;
    const TSeldayFindResult r = SeldayFind(S, Op);
    int hours = 0;
    for (const auto &it : r.Items)
        if (it.IsHour) {
            ++hours;
            S.SeldayDate->SetInputDateTime(it.Moment);
            const int hb = S.SeldayDate->P4[3].DG();
            // 子 is 1 and 午 is 7. The lower bound matters because 亥, the last hour of the evening,
            // is 0 and would pass a check on the upper bound alone.
            EXPECT_TRUE(hb >= 1 && hb <= 7) << hb;
        }
    EXPECT_GT(hours, 0);
}

TEST_F(SeldayFindTest, MoonAndEclipseDaysAsTheFullDateAndTheDateRestored)
{
    TPhaseBook book;
    S.SetSeldayBook(&book);
    TVadDate &d = *S.SeldayDate;
    d.SetAccEphemeris(true);
    Op.SelUseNo = {0, 1};
    Op.AndMode = false;
    // Visible in Taipei: the solar eclipse of 2023-04-20, the lunar one of
    // 2023-05-06 (a 甲子 day at full moon).
    Op.StartDate = VadEncodeDate(2023, 4, 1);
    Op.EndDate = VadEncodeDate(2023, 6, 30);
    const std::set<int> expected = BruteForce(false);
    d.SetAccEphemeris(false);
    // The same loop without ephemeris, to show that the chosen range really has days that phases
    // or eclipses remove.
    const std::set<int> blind = BruteForce(false);
    d.SetAccEphemeris(true);
    EXPECT_NE(blind, expected); // the phases and eclipses count here
    // 甲子 is pillar 1, an odd one, so the book offers activity 0. The book's rule strikes new moon
    // and quarters but not full moon, so the loss of this day comes from the eclipse.
    const int lunarEclipse = int(VadEncodeDate(2023, 5, 6));
    EXPECT_EQ(blind.count(lunarEclipse), 1u);
    EXPECT_EQ(expected.count(lunarEclipse), 0u);

    const double moment = VadEncodeDate(2023, 4, 20) + 12.5 / 24;
    d.SetInputDateTime(moment);
    S.AccSelday();
    // The checks after the search mean something only if the eclipse and the planets were there
    // before it.
    ASSERT_TRUE(d.SolarEclipse.See);
    ASSERT_TRUE(d.Ephemeris.Planet[0].Valid);
    const double jd = d.Ephemeris._JD_, sun = d.Ephemeris.Planet[0].Angle, asc = d.Ephemeris.House[1].Angle;
    // Held by value, since the search recalculates the engine; a reference would compare the
    // engine with itself.
    const auto selUse = S.SelUse;
    const auto dtHour = S.DTHour;

    const TSeldayFindResult r = SeldayFind(S, Op);
    EXPECT_EQ(Midnights(r), expected);

    // The engine as before the search, planets included.
    EXPECT_FALSE(d.PhaseEclipseOnly());
    EXPECT_TRUE(d.AccEphemeris());
    EXPECT_DOUBLE_EQ(d.InputDateTime(), moment);
    EXPECT_EQ(d.Ephemeris._JD_, jd);
    EXPECT_EQ(d.Ephemeris.Planet[0].Angle, sun);
    EXPECT_EQ(d.Ephemeris.House[1].Angle, asc);
    EXPECT_TRUE(d.SolarEclipse.See);
    EXPECT_EQ(d.MoonPhase.MoonPhaseType, TMoonPhaseType::NewMoon);
    EXPECT_EQ(S.SelUse, selUse);
    EXPECT_EQ(S.DTHour, dtHour);

    // A date kept without planets stays so.
    d.SetPhaseEclipseOnly(true);
    SeldayFind(S, Op);
    // The flag was off around the first search and is on around this one, so a search that always
    // left it at one fixed value would fail.
    EXPECT_TRUE(d.PhaseEclipseOnly());
}

// 立春 2083 falls at 23:59:22: the day still has its after-term entry, in the
// 寅 month, from the day's last second.
TEST_F(SeldayFindTest, TermInTheDaysLastMinuteKeepsItsAfterTermEntry)
{
    // Suitable on all pillars, so the number of items depends on the dates and the solar term
    // alone.
    class TEveryDay : public TFindBook {
    public:
        const quint8 *SelUseRow(int, int, int g) const override { return g == 0 ? row0.data() : nullptr; }
    } book;
    S.SetSeldayBook(&book);
    TVadDate &d = *S.SeldayDate;
    const double day = VadEncodeDate(2083, 2, 3);
    d.SetInputDateTime(day);
    const int jt = d.JHnToday;
    ASSERT_EQ(jt % 24, 2); // 立春
    ASSERT_EQ(d.JHHour(jt), 23);
    ASSERT_EQ(d.JHMin(jt), 59);
    const double term = d.AccJHDateTime(jt);

    Op.SelUseNo = {0};
    Op.StartDate = day - 1;
    Op.EndDate = day + 1;
    const TSeldayFindResult r = SeldayFind(S, Op);
    std::vector<const TSeldayFindItem *> onDay;
    for (const auto &it : r.Items)
        if (std::floor(it.Moment) == day)
            onDay.push_back(&it);
    // Stops the test here if an entry is missing, before the two are indexed below.
    ASSERT_EQ(onDay.size(), 2u);
    EXPECT_FALSE(onDay[0]->Text2.contains(QStringLiteral("節後")));
    EXPECT_TRUE(onDay[1]->Text2.contains(QStringLiteral("（節後）")));
    EXPECT_GT(onDay[1]->Moment, term);
    d.SetInputDateTime(onDay[0]->Moment);
    EXPECT_EQ(d.P4[1].DG(), 2); // 丑 month before the term
    d.SetInputDateTime(onDay[1]->Moment);
    EXPECT_EQ(d.P4[1].DG(), 3); // 寅 month after it
    // The days around have one entry each.
    EXPECT_EQ(r.Items.size(), 4u);
}

// With the program's own tables and books every activity the tables hold is
// found (within two years, a rare one within twenty), the seven that used to
// find nothing among them; the activities no source names as suitable find
// nothing.
TEST(SeldayFindBookTest, EveryTabledActivityIsFound)
{
    // This test does not use the fixture, so it has to load the tables itself.
    ASSERT_TRUE(VadConstLoadFromStr(VadConstText()));
    TVadSelday S;
    S.SeldayDate->SetAccEphemeris(false);
    const TSeldayBook &book = DefaultSeldayBook();
    std::set<int> tabled;
    for (int M = 1; M <= 12; ++M)
        for (int DF = 0; DF < 60; ++DF)
            for (int g = 0; g < 3; ++g)
                if (const quint8 *row = book.SelUseRow(M, DF, g))
                    for (int i = 0; i < TSeldayBook::UseRowSize && row[i] != TSeldayBook::RowEnd; ++i)
                        tabled.insert(row[i]);
    for (const char *n : {"入宅", "開光", "安門", "作灶", "入殮", "移柩", "納婿"})
        EXPECT_EQ(tabled.count(SelUseFind(n)), 1u) << n;

    TSeldayFindOp Op;
    Op.StartDate = VadEncodeDate(2024, 1, 1);
    for (int a = 0; a < SelUseCount; ++a) {
        Op.SelUseNo = {a};
        // Set anew for each activity, because the fallback below leaves the end at 2043.
        Op.EndDate = VadEncodeDate(2025, 12, 31);
        TSeldayFindResult r = SeldayFind(S, Op);
        if (r.Items.empty()) { // a rare cell: twenty years
            Op.EndDate = VadEncodeDate(2043, 12, 31);
            r = SeldayFind(S, Op);
        }
        // Works both ways: a tabled activity must be found, and one missing from the tables must
        // give no item even over twenty years.
        EXPECT_EQ(!r.Items.empty(), tabled.count(a) == 1) << SelUseNames[size_t(a)];
    }
}
