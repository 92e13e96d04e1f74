#include "FateTestUtil.h"

#include "rules/FateFunc.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace fatetest;

namespace {

int MinuteOfDay(double t)
{
    return int(std::floor((t - std::floor(t)) * 1440 + 1e-7));
}

} // namespace

// Male, 1984-02-05 12:00 at UTC+8 (the record's zone), date type Input,
// default options: every value below follows from the rules by hand; the
// luck start comes from the term table.
TEST(FateChart, WholeChartByHand)
{
    Engine e;
    e.R().FateDateTimeZone->SetID(u"Asia/Taipei"_qs);
    TVadFate &f = e.Run(At(1984, 2, 5, 12, 0), 1, At(2020, 6, 1));
    const TVadDate &B = *e.R().FateDate;
    const int fg[4] = {1, 3, 6, 7}; // 甲子 丙寅 己巳 庚午
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(B.P4[i].FG(), fg[i]) << i;

    // Beginning of spring 1984 precedes the birth; forward (male, yang year)
    // the count runs to the waking of insects.
    const int spring = (1984 - 1) * 24 + 2;
    EXPECT_EQ(B.JHn, spring);
    EXPECT_EQ(f.IY, 1);
    EXPECT_EQ(f.GoBack, 1);
    EXPECT_EQ(f.JJHn, spring + 2);
    const double term = B.AccJHDateTime(spring + 2);
    const int days = int(std::floor(term)) - int(VadEncodeDate(1984, 2, 5));
    EXPECT_EQ(days, 29); // leap February
    const int total = days * 1440 + MinuteOfDay(term) - 12 * 60;
    EXPECT_NEAR(f.JHNearDay, total / 1440.0, 1e-9);
    EXPECT_EQ(f.BigYear, 9);
    EXPECT_EQ(f.BigMonth, 8);
    EXPECT_EQ(f.BigDay, 27);
    EXPECT_EQ(f.BigJHDays, 29);
    EXPECT_NEAR(f.JHDays, At(1984, 2, 5) - B.AccJHDateTime(spring), 1e-9);
    EXPECT_NEAR(f.JHDays1, term - At(1984, 2, 5), 1e-9);
    // Luck starts in 1993 (癸酉): age 10 under the default age rule.
    EXPECT_EQ(f.BigTG, 0);
    EXPECT_EQ(f.BigAge, 10);
    // Yearly change: 1993-11-02, ten days after the frost's descent.
    EXPECT_EQ(f.BigJH, 19);
    EXPECT_EQ(f.BigJHDay, 10);

    // Luck pillars from 丁卯 at 10, 戊辰 at 20, ...
    EXPECT_EQ(f.BgBigPP[0].FG(), 3);
    EXPECT_EQ(f.BgBigPP[0].Age(), 1);
    for (int i = 1; i < 20; ++i) {
        EXPECT_EQ(f.BgBigPP[i].FG(), (3 + i) % 60) << i;
        EXPECT_EQ(f.BgBigPP[i].Age(), 10 * i) << i;
    }

    // Bone weight: year 甲子 12, lunar 1st month 6, 4th day 15, hour 午 10.
    EXPECT_EQ(f.Weight, 43);
    EXPECT_EQ(f.WeightJH, 43);
    EXPECT_EQ(f.PersonTG, 5); // one day after the term: 戊 in command
    EXPECT_EQ(f.Won, 0);
    EXPECT_EQ(f.TaiUan, 54); // 丁巳
    EXPECT_EQ(f.TaiSh, 21);  // 甲申
    EXPECT_EQ(f.Bone, 7);
    EXPECT_EQ(f.BgGon, 5);
    EXPECT_EQ(f.YearSpaceDie, SpaceDie(1));
    EXPECT_EQ(f.DaySpaceDie, SpaceDie(6));

    // Counts (pattern-table method): resource 4, companion 3, output 2,
    // wealth 1, officer 2; pattern 正官 from 甲 in the month branch.
    EXPECT_EQ(f.TenStarTypeAll, (std::array<int, 5>{4, 3, 2, 1, 2}));
    EXPECT_EQ(f.FiveCount, (std::array<int, 5>{2, 3, 1, 1, 1}));
    EXPECT_EQ(f.BgLayout, 8);
    // Additive strengths: stems 100 each, hidden stems by pillar weight,
    // 巳午 half meeting of fire split over 丙 and 丁.
    EXPECT_EQ(f.TGWon, (std::array<int, 10>{100, 250, 0, 330, 140, 105, 60, 115, 0, 0}));
    EXPECT_EQ(f.FiveWon, (std::array<int, 5>{250, 470, 165, 115, 100}));
    EXPECT_EQ(f.FiveWonLevel, (std::array<int, 5>{1, 0, 2, 3, 4}));
    EXPECT_EQ(f.DayWon, 635);
    EXPECT_EQ(f.DayWon1, 465);
    // Hot chart: wood and fire hold at least 60 % and fire branches outnumber water.
    EXPECT_GE((f.FiveWon[0] + f.FiveWon[1]) * 100 / f.WonAll, 60);
    EXPECT_EQ(f.SUS, (std::array<int, 5>{4, 3, 2, 0, 1}));

    // Age 37 in 2020 (default rule), luck pillar 庚午 from 30.
    EXPECT_EQ(f.Age, 37);
    EXPECT_EQ(f.NowFlowBig, 3);
    EXPECT_TRUE(f.NowFlowBigDG);

    // Stars: 太極 on 子 and 午, 天乙 on 子, 祿 on 午, 月德 丙 in the month.
    EXPECT_EQ(f.God[12][0], 1);
    EXPECT_EQ(f.God[15][0], 1);
    EXPECT_EQ(f.God[12][1], 1);
    EXPECT_EQ(f.God[15][10], 1);
    EXPECT_EQ(f.God[13][22], 1);
    EXPECT_EQ(f.God[13][31], 1); // 孤辰 on 寅 for a male
    EXPECT_EQ(f.God[13][32], 0);
    EXPECT_EQ(f.BabyBad[10], 1);
    EXPECT_EQ(f.BabyBad[30], 1);
    EXPECT_EQ(std::count(f.BabyBad.begin(), f.BabyBad.end(), 1), 2);

    f.AccFG6TS(false);
    EXPECT_EQ(f.TGMemo, u"●甲己合化土"_qs);
    EXPECT_TRUE(f.DGMemo1.startsWith(u"●寅午"_qs));
    EXPECT_EQ(f.DGMemo2, u"●子午相沖●寅巳相害"_qs);
}

// Start of the luck count under the rules of BgBigMode, at its edges.
TEST(FateChart, LuckStartEdges)
{
    // A birth on the very minute of the sectional term (the date counts the
    // term from its exact second, so the birth still lies in the month
    // before), counted forward to that term.
    {
        Engine e;
        e.Op().BgBigMode = 0;
        const int n = (1984 - 1) * 24 + 4;
        // The term's minute as the table gives it.
        const TVadDate &B = *e.R().FateDate;
        const double birth = std::floor(B.AccJHDateTime(n)) + (B.JHHour(n) * 60 + B.JHMin(n)) / 1440.0;
        TVadFate &f = e.Run(birth, 1); // male, yang year: forward
        ASSERT_EQ(B.JHn, n - 1);
        EXPECT_EQ(f.GoBack, 1);
        EXPECT_EQ(f.JJHn, n);
        EXPECT_EQ(f.JHNearDay, 0);
        EXPECT_EQ(f.BigYear + f.BigMonth + f.BigDay, 0);
        EXPECT_EQ(f.BigAge, 1);
    }
    // Mode 3 counts BigJHDays + 1 in threes and stops at 10.
    struct Case {
        int Term;
        int Days;
        int Age;
    };
    const Case cases[] = {{(1984 - 1) * 24 + 4, 29, 10}, {(1984 - 1) * 24 + 12, 31, 10}, {(1984 - 1) * 24 + 4, 4, 2},
                          {(1984 - 1) * 24 + 4, 3, 1}};
    for (const Case &c : cases) {
        Engine e;
        e.Op().BgBigMode = 3;
        const double termDay = std::floor(e.R().FateDate->AccJHDateTime(c.Term));
        TVadFate &f = e.Run(termDay + c.Days + 0.5, 0);
        ASSERT_EQ(f.JJHn, c.Term) << c.Days; // still in the same month
        EXPECT_EQ(f.BigJHDays, c.Days);
        EXPECT_EQ(f.BigAge, c.Age) << c.Days;
    }
}

TEST(FateChart, LuckStartInMinutesFromTheTable)
{
    // Exact minutes: a birth 4,319 minutes before the next sectional term
    // is 0 years 11 months 29 days; mode 0 would raise an age of 0 to 1.
    Engine e;
    e.Op().BgBigMode = 1;
    const TVadDate &B = *e.R().FateDate;
    const int n = (1984 - 1) * 24 + 10;
    const int termMin = B.JHHour(n) * 60 + B.JHMin(n);
    ASSERT_LT(termMin, 1439);
    const double birth = std::floor(B.AccJHDateTime(n)) - 3 + (termMin + 1) / 1440.0;
    TVadFate &f = e.Run(birth, 1); // male, yang year: forward
    ASSERT_EQ(f.JJHn, n);
    EXPECT_EQ(f.JHNearDay * 1440, 4319);
    EXPECT_EQ(f.BigYear, 0);
    EXPECT_EQ(f.BigMonth, 11);
    EXPECT_EQ(f.BigDay, 29);
    EXPECT_EQ(f.BigAges, 9);
}

TEST(FateChart, LuckPillarsBothWaysAndOwnStartAge)
{
    // 1983-12-20: month 甲子 in a 癸亥 year (yin).
    struct Case {
        int Sex;
        int First, Second;
    };
    for (const Case &c : {Case{1, 60, 59}, Case{0, 2, 3}}) {
        Engine e;
        e.R().MyBgDU = 3;
        TVadFate &f = e.Run(At(1983, 12, 20, 10), c.Sex);
        ASSERT_EQ(f.BgBigPP[0].FG(), 1);
        EXPECT_EQ(f.BgBigPP[1].FG() == 0 ? 60 : f.BgBigPP[1].FG(), c.First);
        EXPECT_EQ(f.BgBigPP[2].FG(), c.Second);
        EXPECT_EQ(f.BgBigPP[1].Age(), 3);
        EXPECT_EQ(f.BgBigPP[2].Age(), 13);
        EXPECT_EQ(f.BgBigPP[19].Age(), 183);
    }
}

TEST(FateChart, HourRuleAndUnknownHour)
{
    // 23:30 under the zi-hour rule weighs the next day; otherwise the same day.
    const double birth = At(1990, 3, 10, 23, 30);
    Engine same, next, noon;
    same.Op().BgHourMode = 0;
    next.Op().BgHourMode = 1;
    noon.Op().BgHourMode = 0;
    TVadFate &a = same.Run(birth);
    TVadFate &b = next.Run(birth);
    TVadFate &c = noon.Run(At(1990, 3, 11, 0, 30));
    EXPECT_EQ(b.Weight, c.Weight);
    const int d1 = same.R().FateDate->Day_(), d2 = noon.R().FateDate->Day_();
    ASSERT_NE(d1, d2);
    EXPECT_EQ(a.Weight - DayWeight[d1 - 1], c.Weight - DayWeight[d2 - 1]);

    // Unknown hour: no hour weight at all.
    Engine known, unknown;
    unknown.R().HourGood = true;
    TVadFate &k = known.Run(At(1990, 3, 10, 15));
    TVadFate &u = unknown.Run(At(1990, 3, 10, 15));
    EXPECT_EQ(k.Weight - u.Weight, HourWeight[known.R().FateDate->P4[3].DG()]);
    EXPECT_EQ(k.WeightJH - u.WeightJH, HourWeight[known.R().FateDate->P4[3].DG()]);
}

// A chart never shows values of the person computed before it.
TEST(FateChart, NothingSurvivesFromThePreviousPerson)
{
    struct Case {
        int Mode;
        int BigYearMode;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 0}, Case{1, 7}, Case{4, 1}}) {
        Engine fresh, reused;
        for (Engine *e : {&fresh, &reused}) {
            e->Op().BgLayoutWonSUSMode = quint8(c.Mode);
            e->Op().BgBigYearMode = quint8(c.BigYearMode);
        }
        // A different person first, under the pattern-table method.
        reused.Op().BgLayoutWonSUSMode = 1;
        reused.Run(At(1955, 8, 8, 3), 0);
        reused.Op().BgLayoutWonSUSMode = quint8(c.Mode);
        TVadFate &a = fresh.Run(At(2001, 1, 20, 17), 1);
        TVadFate &b = reused.Run(At(2001, 1, 20, 17), 1);
        EXPECT_EQ(a.TGWon, b.TGWon) << c.Mode;
        EXPECT_EQ(a.FiveWon, b.FiveWon) << c.Mode;
        EXPECT_EQ(a.FiveWonLevel, b.FiveWonLevel) << c.Mode;
        EXPECT_EQ(a.WonAll, b.WonAll) << c.Mode;
        EXPECT_EQ(a.GoBack, b.GoBack) << c.Mode;
        EXPECT_EQ(a.PersonTG, b.PersonTG) << c.Mode;
        EXPECT_EQ(a.SUS, b.SUS) << c.Mode;
        EXPECT_EQ(a.God, b.God) << c.Mode;
        EXPECT_EQ(a.LDRNum, b.LDRNum) << c.Mode;
        // The sums belong to this chart's own stem scores.
        int sum = 0;
        for (int v : a.TGWon)
            sum += v;
        EXPECT_EQ(a.WonAll, sum) << c.Mode;
    }
}

TEST(FateChart, UnknownDirectionRuleFollowsSexAndPolarity)
{
    for (int sex : {0, 1}) {
        Engine e;
        e.Op().BgBigYearMode = 9;
        TVadFate &f = e.Run(At(1984, 2, 5, 12), sex);
        EXPECT_EQ(f.GoBack, sex == f.IY ? 1 : 0);
    }
}

// Bad and extreme input: a defined result, no crash.
TEST(FateChart, BadInputGivesDefinedResults)
{
    struct Case {
        const char *Name;
        double Birth;
        bool UseFG;
        bool HourGood;
        int HourMode;
    };
    const Case cases[] = {
        {"year 1", At(1, 1, 1, 0), false, false, 0},
        {"year 1 zi hour", At(1, 1, 1, 23, 30), false, false, 1},
        {"December 3000", At(3000, 12, 31, 23, 59), false, false, 1},
        {"December 3000 rule 0", At(3000, 12, 31, 12), false, true, 0},
        {"custom pillars zero month and day", At(1990, 6, 1), true, false, 0},
        {"23:xx rule 0", At(2000, 1, 1, 23, 10), false, false, 0},
    };
    for (const Case &c : cases) {
        for (int mode = 0; mode <= 4; ++mode) {
            for (int big = 0; big <= 4; ++big) {
                Engine e;
                e.Op().BgLayoutWonSUSMode = quint8(mode);
                e.Op().BgBigMode = quint8(big);
                e.Op().BgHourMode = quint8(c.HourMode);
                e.R().UseFG = c.UseFG;
                e.R().HourGood = c.HourGood;
                e.R().MonthGv = 0;
                e.R().DayGv = 0;
                e.R().MyP4 = {TPillar(1), TPillar(3), TPillar(5), TPillar(7)};
                TVadFate &f = e.Run(c.Birth, 1);
                EXPECT_GE(f.PersonTG, 0) << c.Name;
                EXPECT_LE(f.PersonTG, 9) << c.Name;
                EXPECT_GE(f.BgLayout, 0) << c.Name;
                EXPECT_LE(f.BgLayout, 25) << c.Name;
                EXPECT_TRUE(IsPermutation(f.SUS)) << c.Name << " mode " << mode;
                EXPECT_GE(f.BigJH, 0) << c.Name;
                EXPECT_LT(f.BigJH, 24) << c.Name;
                if (c.UseFG)
                    EXPECT_EQ(e.R().FateDate->P4[2].FG(), 5) << c.Name;
            }
        }
    }
}

TEST(FateChart, WithoutWordSource)
{
    TVadFate f(nullptr, nullptr);
    f.MyData->FateDate->SetInputDateTime(At(1970, 5, 5, 5));
    f.AccFate(1, 1, 1, 1);
    EXPECT_EQ(f.MyData_, f.MyData.get());
    EXPECT_EQ(f.DayMas, -1);
    EXPECT_EQ(f.BgTG, -1);
}

TEST(FateChart, SharedRecordStaysTheCallers)
{
    TMyData shared;
    TVadFate f(&shared, nullptr);
    EXPECT_EQ(f.MyData_, &shared);
    EXPECT_NE(f.MyData.get(), &shared);
}

TEST(FateChart, NowFlowBigBelowFirstLuckPillar)
{
    Engine e;
    TVadFate &f = e.Run(At(1984, 2, 5, 12), 1, At(1986, 6, 1));
    ASSERT_LT(f.Age, f.BgBigPP[1].Age());
    EXPECT_EQ(f.NowFlowBig, 0);
    EXPECT_TRUE(f.NowFlowBigTG);
    // Past the last pillar: 1, flags left as they were.
    f.Age = 500;
    f.NowFlowBigTG = true;
    f.NowFlowBigDG = true;
    EXPECT_EQ(f.AccNowFlowBig(0), 1);
    EXPECT_TRUE(f.NowFlowBigTG && f.NowFlowBigDG);
}

TEST(FateChart, FoundingDateFigures)
{
    Engine e;
    e.R().MyGon9Date = VadEncodeDate(1912, 10, 10);
    TVadFate &f = e.Run(At(1984, 2, 5, 12), 1, At(2020, 6, 1));
    EXPECT_EQ(f.NameLayout.Gon9DateAdj, 2020 - 1912 + 1);
    EXPECT_EQ(f.NameLayout.Gon9DateYear, 107);
    EXPECT_EQ(f.NameLayout.Gon9DateMonth, 7);
    EXPECT_EQ(f.NameLayout.Gon9DateCaption, e.Op().Gon9DateCaption(e.R().MyGon9Date));
}

// Luck start of 1984-02-05 12:00 by hand. Male (甲 year, forward): 驚蟄 falls
// 1984-03-05 17:24, 29 days on. Exact minutes: 29 x 1440 + 324 = 42084, so
// 9 years 8 months 27 days; on two-hour marks (午 to 酉): 42120, 9 years 9
// months. Female (backward): 立春 1984-02-04 23:18, one day back: exact
// 762 minutes (2 months 3 days); on marks 720 (2 months). Ages: mode 1 the
// year-numbered age (by 立春) at the start date; mode 2 the lunar years added
// (raised to 1); mode 3 (days + 1) div 3 plus 1 for a remainder 2; mode 4 the
// same from the days alone.
TEST(FateChart, LuckStartByHand)
{
    struct Case {
        int Sex, Mode, Year, Month, Day, Age;
    };
    const Case cases[] = {
        {1, 1, 9, 8, 27, 10}, {1, 2, 9, 9, 0, 9}, {1, 3, 9, 9, 0, 10}, {1, 4, 9, 9, 0, 10},
        {1, 0, 9, 9, 0, 10},  {0, 1, 0, 2, 3, 1},  {0, 2, 0, 2, 0, 1},  {0, 3, 0, 2, 0, 1},
        {0, 4, 0, 2, 0, 1},
    };
    for (const Case &c : cases) {
        Engine e;
        e.Op().BgBigMode = quint8(c.Mode);
        TVadFate &f = e.Run(At(1984, 2, 5, 12), c.Sex, At(2026, 12, 12, 10));
        SCOPED_TRACE(testing::Message() << "sex " << c.Sex << " mode " << c.Mode);
        EXPECT_EQ(f.BigJHDays, c.Sex == 1 ? 29 : 1);
        EXPECT_EQ(f.BigYear, c.Year);
        EXPECT_EQ(f.BigMonth, c.Month);
        EXPECT_EQ(f.BigDay, c.Day);
        EXPECT_EQ(f.BigAge, c.Age);
    }
}
