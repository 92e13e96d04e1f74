#include "engines/fate/FateZWData.h"

#include "calendar/Date.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

#include "engines/fate/ZWTestUtil.h"

#include <algorithm>
#include <memory>

namespace {

using namespace zwtest;

// A natal chart (1984-02-05 12:00, male unless changed) and a flow date.
struct FlowChart {
    TMyData R;
    TVadFateOp Op{nullptr};
    TVadFateZWData Gv;
    TPillar YearPP, HourPP, FlowYearPP;
    std::unique_ptr<TVadDate> Work;
    TVadDate Flow;
    std::array<int, 13> Ages{};

    FlowChart()
    {
        R.Sex = 1;
        R.FateDate->SetVadDate(1, 1984, 2, 5, 12, 0, 0);
        Flow.SetVadDate(1, 2026, 12, 12, 10, 0, 0);
    }
    void Natal()
    {
        Work = std::make_unique<TVadDate>(*R.FateDate, false);
        Work->DateOp.SetHourMode(Op.GvHourMode);
        Work->AccDate();
        AccGvNatal(Gv, YearPP, HourPP, *Work, R, Op);
    }
    void FlowAt(int Age)
    {
        Ages.fill(Age);
        AccGvFlow(Gv, FlowYearPP, YearPP, HourPP, *Work, R, Op, Flow, Age, Ages);
    }
    void Run(int Age)
    {
        Natal();
        FlowAt(Age);
    }
};

// 甲子 year, male: forward; female: backward. Board 4 from the chart.
TEST(FateZWFlow, LuckPeriodsStartAtTheBoardAndStepByBigStep)
{
    struct Case {
        int Sex, BigMode, Board, Step, FirstPalaceOffset, Dir;
    };
    const Case cases[] = {
        {1, 0, 4, 10, 0, 1},  // forward from the life palace
        {0, 0, 4, 10, 0, -1}, // backward
        {1, 1, 4, 10, 1, 1},  // GvBigMode 1 forward: the next palace
        {0, 1, 4, 10, 11, -1}, // GvBigMode 1 backward: life + BigStep + 1
        {1, 0, 3, 10, 0, 1},
        {1, 0, 6, 5, 0, 1},
    };
    for (const Case &k : cases) {
        FlowChart c;
        c.R.Sex = k.Sex;
        c.Op.GvBigMode = quint8(k.BigMode);
        c.Op.BigStep = quint8(k.Step);
        c.Natal();
        c.Gv.FiveBoard = k.Board; // the periods follow whatever board the chart has
        c.FlowAt(30);
        const int m0 = c.Gv.Main[0];
        for (int i = 0; i < 12; ++i) {
            const int p = m12(m0 + k.FirstPalaceOffset + i * k.Dir);
            EXPECT_EQ(c.Gv.FlowBig_Num[i], k.Board + i * k.Step) << k.Sex << k.BigMode << " " << i;
            EXPECT_EQ(c.Gv.FlowBig_DG[i], p);
            EXPECT_EQ(c.Gv.FlowBig[p], k.Board + i * k.Step);
            EXPECT_EQ(c.Gv.FlowBig_TG[i], c.Gv.Stem[0][p]);
        }
        // FlowAge: the k-th year after birth falls on branch 子 + k.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(c.Gv.FlowAge[m12(Zi + i)], i + 1);
    }
}

TEST(FateZWFlow, OwnLuckPalaceAndAge)
{
    FlowChart c;
    c.R.MyGvBig = Mao;
    c.R.MyGvBigAge = 7;
    c.R.MyGvBigAgeUse = true;
    c.Run(30);
    EXPECT_EQ(c.Gv.FlowBig_DG[0], Mao);
    EXPECT_EQ(c.Gv.FlowBig_Num[0], 7);
    EXPECT_EQ(c.Gv.FlowBig[Chen], 17);
    // The age alone without the use flag is not taken.
    c.R.MyGvBigAgeUse = false;
    c.Run(30);
    EXPECT_EQ(c.Gv.FlowBig_Num[0], c.Gv.FiveBoard);
}

// Before the first period the child rule gives the palace.
TEST(FateZWFlow, ChildRuleBeforeTheFirstPeriod)
{
    struct Case {
        int Baby, Age, Offset;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 8}, {0, 3, 7}, {1, 1, 1}, {1, 3, 1}};
    for (const Case &k : cases) {
        FlowChart c;
        c.Op.BabyMode = quint8(k.Baby);
        c.Natal();
        c.Gv.FiveBoard = 4;
        c.FlowAt(k.Age);
        EXPECT_EQ(c.Gv.Main[1], m12(c.Gv.Main[0] + k.Offset)) << k.Baby << " age " << k.Age;
    }
    // Age 4 with board 4 is the first period itself (the life palace);
    // with board 5, age 4 is a child's year: life palace + 10.
    FlowChart c;
    c.Natal();
    c.Gv.FiveBoard = 5;
    c.FlowAt(4);
    EXPECT_EQ(c.Gv.Main[1], m12(c.Gv.Main[0] + 10));
}

// A run whose age lies past every period gets the life palace, not the big
// limit of the chart computed before it.
TEST(FateZWFlow, BigLimitIsNotCarriedOverFromTheLastChart)
{
    FlowChart c;
    c.Run(35); // 34..43 is the fourth period
    EXPECT_EQ(c.Gv.Main[1], m12(c.Gv.Main[0] + 3));
    EXPECT_EQ(c.Gv.FlowCenter, 34);
    c.Run(500);
    EXPECT_EQ(c.Gv.Main[1], c.Gv.Main[0]);
    EXPECT_EQ(c.Gv.Main[2], c.Gv.Main[1]);
    EXPECT_EQ(c.Gv.FlowCenter, 0);
}

// Centre periods of 2.5 years; a flow date after the sixth month adds half a year.
TEST(FateZWFlow, CentrePeriods)
{
    struct Case {
        int Age, FlowMonth, Center10, Offset;
    };
    // Board 4: the period 34..43 in life + 3.
    const Case cases[] = {
        {34, 3, 340, 6}, {36, 3, 340, 6}, {36, 9, 365, 0}, {37, 3, 365, 0},
        {39, 3, 390, 8}, {41, 9, 415, 2}, {43, 3, 415, 2},
    };
    for (const Case &k : cases) {
        FlowChart c;
        c.Flow.SetVadDate(0, 2020, k.FlowMonth, 10, 10, 0, 0);
        c.Run(k.Age);
        const int m1 = m12(c.Gv.Main[0] + 3);
        ASSERT_EQ(c.Gv.Main[1], m1) << k.Age;
        EXPECT_EQ(int(c.Gv.FlowCenter * 10), k.Center10) << k.Age << "/" << k.FlowMonth;
        EXPECT_EQ(c.Gv.Main[2], m12(m1 + k.Offset)) << k.Age << "/" << k.FlowMonth;
    }
}

// The luck change at a period start waits for the lunar birthday.
TEST(FateZWFlow, BigNextWaitsForTheLunarBirthday)
{
    FlowChart c;
    c.Op.SmallNextMode = 1;
    // Birth: lunar 1st month, 4th day. Flow before and after that day.
    c.Flow.SetVadDate(0, 2018, 1, 2, 10, 0, 0);
    c.Natal();
    c.Ages.fill(34);
    c.Ages[4] = 33;
    AccGvFlow(c.Gv, c.FlowYearPP, c.YearPP, c.HourPP, *c.Work, c.R, c.Op, c.Flow, 34, c.Ages);
    EXPECT_EQ(c.Gv.BigNext, 0);
    EXPECT_EQ(c.Gv.Main[1], m12(c.Gv.Main[0] + 2)); // still 24..33
    c.Flow.SetVadDate(0, 2018, 1, 9, 10, 0, 0);
    AccGvFlow(c.Gv, c.FlowYearPP, c.YearPP, c.HourPP, *c.Work, c.R, c.Op, c.Flow, 34, c.Ages);
    EXPECT_EQ(c.Gv.BigNext, 1);
    EXPECT_EQ(c.Gv.Main[1], m12(c.Gv.Main[0] + 3));
}

// Small limits cover the twelve palaces once whatever the start and
// direction, including a start set on the record going backward.
TEST(FateZWFlow, SmallLimitsArePermutations)
{
    struct Case {
        int Mode, Sex, OwnStart, OwnFB;
        bool OwnUse;
    };
    const Case cases[] = {
        {0, 1, -1, 0, false}, {0, 0, -1, 0, false}, {1, 0, -1, 0, false}, {2, 1, -1, 0, false},
        {3, 0, -1, 0, false}, {4, 1, -1, 0, false}, {9, 1, -1, 0, false}, {0, 1, 5, 2, true},
        {0, 0, 7, 1, true},   {0, 1, 3, 0, false},
    };
    for (const Case &k : cases) {
        FlowChart c;
        c.Op.SmallMode = quint8(k.Mode);
        c.R.Sex = k.Sex;
        c.R.MyGvSmall = k.OwnStart;
        c.R.MyGvSmallFB = k.OwnFB;
        c.R.MyGvSmallUse = k.OwnUse;
        c.Run(30);
        std::array<int, 12> seen{};
        for (int u = 0; u < 12; ++u) {
            ASSERT_GE(c.Gv.FlowSmall[u], 1) << k.Mode << " palace " << u;
            ASSERT_LE(c.Gv.FlowSmall[u], 12);
            ++seen[c.Gv.FlowSmall[u] - 1];
        }
        for (int v : seen)
            EXPECT_EQ(v, 1) << k.Mode;
        if (k.OwnStart >= 0)
            EXPECT_EQ(c.Gv.FlowSmall[k.OwnStart], 1);
        if (k.Mode != 4)
            EXPECT_EQ(c.Gv.FlowSmall[c.Gv.Main[3]], 6); // age 30: 25 restarts the ring, 30 is the sixth
    }
    // 子 year: the small limits start in 戌; a male goes forward.
    FlowChart c;
    c.Run(1);
    EXPECT_EQ(c.Gv.FlowSmall[Xu], 1);
    EXPECT_EQ(c.Gv.FlowSmall[Hai], 2);
    EXPECT_EQ(c.Gv.Main[3], Xu);
}

// The 25th of a 29-day lunar month: five days left run forward from the day
// palace, the seven palaces before it run backward.
TEST(FateZWFlow, DayStemsNearTheMonthEnd)
{
    int year = 0, month = 0;
    for (int y = 2020; y < 2030 && !year; ++y)
        for (int m = 1; m <= 12; ++m)
            if (TVadDate::DaysPerMonth_(y, m, 0) == 29) {
                year = y;
                month = m;
                break;
            }
    ASSERT_NE(year, 0);
    FlowChart c;
    c.Op.Change4Mode = 1;
    c.Flow.SetVadDate(0, year, month, 25, 10, 0, 0);
    ASSERT_EQ(c.Flow.MonthDayAll_, 29);
    c.Run(30);
    const int d = c.Gv.Main[6];
    const int e = c.Flow.P4[2].TG();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(c.Gv.Stem[6][m12(d + k)], ((e + k) % 10 + 10) % 10) << k;
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(c.Gv.Stem[6][m12(d - k)], ((e - k) % 10 + 10) % 10) << k;
    // Early in the month the run is plain.
    c.Flow.SetVadDate(0, year, month, 3, 10, 0, 0);
    c.FlowAt(30);
    const int d3 = c.Gv.Main[6];
    const int e3 = c.Flow.P4[2].TG();
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(c.Gv.Stem[6][m12(d3 + k)], (e3 + k) % 10) << k;
}

// The flow levels follow the flow date: year on its branch, day = month + day - 1.
TEST(FateZWFlow, FlowLevelsAndTheirTransformations)
{
    FlowChart c;
    c.Flow.SetVadDate(0, 2026, 5, 10, 14, 0, 0); // 丙午 year, lunar 5/10, 未 hour
    c.Run(43);
    EXPECT_EQ(c.FlowYearPP.DG(), Wu);
    EXPECT_EQ(c.Gv.Main[4], Wu);
    EXPECT_EQ(c.Gv.Main[6], m12(c.Gv.Main[5] + 9));
    EXPECT_EQ(c.Gv.Main[7], m12(c.Gv.Main[6] + Wei - 1));
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(c.Gv.Gon[t][c.Gv.Main[t]], 1) << t;
        EXPECT_EQ(c.Gv.Body[t], m12(c.Gv.Body[0] + c.Gv.Main[t] - c.Gv.Main[0])) << t;
        if (t > 0) {
            std::array<int, 4> c4{};
            Change4Acc(c4, c.Gv.Stem[t][c.Gv.Main[t]], c.Op);
            EXPECT_EQ(c.Gv.Change4[t], c4) << t;
        }
        // Opposite-palace kind: under each palace, its stem's stars standing opposite.
        for (int q = 0; q < 12; ++q)
            for (int k = 0; k < 4; ++k) {
                const int st = c.Gv.Change4Sect[t][1][q][k];
                if (st >= 0)
                    EXPECT_EQ(c.Gv.Star[st].Pos, (q + 6) % 12) << t << " " << q;
            }
    }
    // 丙 year flow stars: 祿 巳, 羊 午, 陀 辰; 斗 at the first month's palace.
    EXPECT_EQ(c.Gv.FlowStar[4][0], Si);
    EXPECT_EQ(c.Gv.FlowStar[4][1], Wu);
    EXPECT_EQ(c.Gv.FlowStar[4][2], Chen);
    EXPECT_EQ(c.Gv.FlowStar[0][15], c.Gv.Star[94].Pos);
}

// Every level's positions and stems stay in range over many flow dates and
// option sets, rings stepping backward included.
TEST(FateZWFlow, SweepKeepsEverythingInRange)
{
    for (int variant = 0; variant < 6; ++variant) {
        FlowChart c;
        c.R.Sex = variant % 2;
        c.Op.SCStarMode = quint8(variant % 2);
        c.Op.FlowMonthMode = quint8(variant % 3);
        c.Op.Change4Mode = quint8(variant % 3);
        c.Op.GvBigTGMode = quint8(variant / 3);
        c.Op.FlowYearMode = quint8(variant / 3);
        c.Op.SmallMode = quint8(variant);
        if (variant == 5)
            c.Op.InitOp_DJGV();
        c.Natal();
        for (int i = 0; i < 120; ++i) {
            c.Flow.SetVadDate(1, 1990 + i % 50, 1 + i % 12, 1 + (i * 7) % 28, (i * 5) % 24, 0, 0);
            c.FlowAt(i % 90);
            for (int t = 0; t < 8; ++t) {
                ASSERT_GE(c.Gv.Main[t], 0);
                ASSERT_LT(c.Gv.Main[t], 12);
                for (int u = 0; u < 12; ++u) {
                    ASSERT_GE(c.Gv.Stem[t][u], 0) << variant << " level " << t;
                    ASSERT_LE(c.Gv.Stem[t][u], 9);
                    for (const auto *ring : {&c.Gv.BorshyhStar[t], &c.Gv.JCStar[t], &c.Gv.SCStar[t]}) {
                        ASSERT_GE((*ring)[u], 0);
                        ASSERT_LT((*ring)[u], 12);
                    }
                }
                for (int v : c.Gv.FlowStar[t]) {
                    ASSERT_GE(v, 0) << variant << " level " << t;
                    ASSERT_LT(v, 12);
                }
                for (int v : c.Gv.MiscStar[t]) {
                    ASSERT_GE(v, 0) << variant << " level " << t;
                    ASSERT_LT(v, 12);
                }
            }
        }
    }
}

TEST(FateZWHint, Texts)
{
    if (StemStr.isEmpty())
        VadConstLoadFromStr(VadConstText());
    ASSERT_FALSE(GvHintStr[18].isEmpty());
    FlowChart c;
    c.Run(30);
    // Nothing in force: empty, not a pair of brackets.
    c.Op.ShowGvHint = 0;
    EXPECT_EQ(GvMpHintText(c.Gv, 0, c.HourPP, c.R, c.Op, c.Flow), QString());
    EXPECT_EQ(GvMpHintText(c.Gv, 4, c.HourPP, c.R, c.Op, c.Flow), QString());

    // Per-person rules show without the option; the last "." goes.
    c.R.MyGvMain = Shen;
    c.R.MyGvMainStar = true;
    const QString own = GvHintStr[18] + BranStr[Shen] + GvHintStr[17];
    EXPECT_EQ(GvMpHintText(c.Gv, 0, c.HourPP, c.R, c.Op, c.Flow), IncludeHStr[5].left(1) + own + IncludeHStr[5].mid(1, 1));

    c.R.MyGvMain = -1;
    c.R.MyGvMainStar = false;
    c.R.MyGvBig = Mao;
    c.R.MyGvBigAgeUse = true;
    c.R.MyGvBigAge = 6;
    const QString big = QString(GvHintStr[20]).replace(QStringLiteral("%s"), BranStr[Mao]) + QStringLiteral("6") + AgeStr[1];
    EXPECT_EQ(GvMpHintText(c.Gv, 0, c.HourPP, c.R, c.Op, c.Flow), IncludeHStr[5].left(1) + big + IncludeHStr[5].mid(1, 1));
    c.R.MyGvBig = -1;
    const QString age = QString(GvHintStr[21]).replace(QStringLiteral("%d"), QStringLiteral("6"));
    EXPECT_EQ(GvMpHintText(c.Gv, 0, c.HourPP, c.R, c.Op, c.Flow), IncludeHStr[5].left(1) + age + IncludeHStr[5].mid(1, 1));
    c.R.MyGvBigAgeUse = false;

    // The year level names itself and its 斗 with the flow year.
    c.Op.ShowGvHint = 1;
    const QString year = GvMpHintText(c.Gv, 4, c.HourPP, c.R, c.Op, c.Flow);
    EXPECT_TRUE(year.startsWith(IncludeHStr[5].left(1) + FlowStr[4] + u'.' + MpGvMiscStr[5] + u':' +
                                BranStr[c.Gv.FlowStar[4][15]]))
        << qPrintable(year);
    EXPECT_TRUE(year.contains(QString::number(c.Flow.Year_()) + DateLabelStr[0])) << qPrintable(year);
    // Month level: the month rule.
    EXPECT_TRUE(GvMpHintText(c.Gv, 5, c.HourPP, c.R, c.Op, c.Flow).contains(GvHintStr[24].chopped(1)));
    // Natal level with the year board and the late zi hour.
    c.Op.FiveBoardMode = 1;
    c.R.FateDate->SetVadDate(1, 1984, 2, 5, 23, 30, 0);
    const QString natal = GvMpHintText(c.Gv, 0, c.HourPP, c.R, c.Op, c.Flow);
    EXPECT_TRUE(natal.contains(GvHintStr[0].chopped(1))) << qPrintable(natal);
    EXPECT_TRUE(natal.contains(GvHintStr[15].chopped(1))) << qPrintable(natal);
}

// Flow options on the hand-checked chart, flow date lunar 2026-05-10 14:00
// (丙午 year; 斗君 午).
TEST(FateZWFlow, FlowOptions)
{
    struct Case {
        const char *Name;
        void (*Set)(TVadFateOp &);
        int Level, Expect; // expected life palace of the level, as an offset rule below
    };
    auto run = [](void (*Set)(TVadFateOp &)) {
        auto c = std::make_unique<FlowChart>();
        Set(c->Op);
        c->Flow.SetVadDate(0, 2026, 5, 10, 14, 0, 0);
        c->Run(43);
        return c;
    };
    {
        auto c = run([](TVadFateOp &) {});
        EXPECT_EQ(c->Gv.Main[4], Wu);
        // Month: year palace - birth month + hour + month + 23.
        EXPECT_EQ(c->Gv.Main[5], m12(Wu - 1 + Wu + 5 + 23));
    }
    {
        auto c = run([](TVadFateOp &o) { o.FlowYearMode = 1; });
        EXPECT_EQ(c->Gv.Main[4], m12(43 + Wu - 1)); // 丙午 is the 43rd pillar
    }
    {
        auto c = run([](TVadFateOp &o) { o.FlowMonthMode = 1; });
        EXPECT_EQ(c->Gv.Main[5], m12(Wu + 5 - 1));
    }
    {
        auto c = run([](TVadFateOp &o) { o.FlowMonthMode = 2; });
        EXPECT_EQ(c->Gv.Main[5], m12(5 + 2));
    }
    {
        auto c = run([](TVadFateOp &o) { o.FlowMonthMode = 9; }); // unknown: the default rule
        EXPECT_EQ(c->Gv.Main[5], m12(Wu - 1 + Wu + 5 + 23));
    }
    {
        // Big-limit stems run on from the life palace instead of restarting at 寅.
        auto c = run([](TVadFateOp &o) { o.GvBigTGMode = 1; });
        EXPECT_EQ(c->Gv.Stem[1][Shen], 9);
        EXPECT_EQ(c->Gv.Stem[1][Yin], 5);
        EXPECT_EQ(c->Gv.Stem[0][Yin], 3);
    }
    {
        // Year stems by the sexagenary run from the year palace (no 宮干 override).
        auto c = run([](TVadFateOp &o) { o.UseGvSK = 0; });
        EXPECT_EQ(c->Gv.Stem[4][Wu], 3);
        EXPECT_EQ(c->Gv.Stem[4][Wei], 4);
        // Month stems from the first month's palace, five-tiger stem of 丙: 庚.
        const int first = m12(c->Gv.Main[5] - 5 + 13);
        EXPECT_EQ(c->Gv.Stem[5][first], 7);
    }
    {
        // Without flow stems every level shows the natal stems.
        auto c = run([](TVadFateOp &o) { o.Change4Mode = 0; });
        for (int t = 4; t < 8; ++t)
            EXPECT_EQ(c->Gv.Stem[t], c->Gv.Stem[0]) << t;
    }
    {
        // Year-front ring backward.
        auto c = run([](TVadFateOp &o) { o.SCStarMode = 1; });
        EXPECT_EQ(c->Gv.SCStar[4][0], Wu);
        EXPECT_EQ(c->Gv.SCStar[4][1], Si);
        EXPECT_EQ(c->Gv.SCStar[4][7], Hai);
    }
}

// In a leap month the month level's stars move with its palace: past the
// split of EMMode 1 (or all month with 2) both count the next month.
TEST(FateZWFlow, LeapMonthStarsFollowTheMonthPalace)
{
    ASSERT_TRUE(TVadDate::IsEMonth(2020, 4)); // leap fourth month of 庚子
    struct Case {
        int EMMode, LeapDay, Month; // the ordinary month the leap day counts as
    };
    const Case cases[] = {{1, 5, 4}, {1, 15, 4}, {1, 20, 5}, {0, 20, 4}, {2, 5, 5}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "EMMode " << k.EMMode << " leap day " << k.LeapDay);
        FlowChart leap;
        leap.Op.EMMode = quint8(k.EMMode);
        leap.Flow.SetVadDate(0, 2020, 4, k.LeapDay, 10, 0, 0, 1);
        ASSERT_EQ(leap.Flow.EMonth(), 1);
        leap.Run(37);
        FlowChart plain;
        plain.Op.EMMode = quint8(k.EMMode);
        plain.Flow.SetVadDate(0, 2020, k.Month, 10, 10, 0, 0);
        plain.Run(37);
        EXPECT_EQ(leap.Gv.Main[5], plain.Gv.Main[5]);
        EXPECT_EQ(leap.Gv.FlowStar[5], plain.Gv.FlowStar[5]);
        EXPECT_EQ(leap.Gv.BorshyhStar[5], plain.Gv.BorshyhStar[5]);
        EXPECT_EQ(leap.Gv.JCStar[5], plain.Gv.JCStar[5]);
        EXPECT_EQ(leap.Gv.SCStar[5], plain.Gv.SCStar[5]);
        for (int i = 0; i < 28; ++i) // 28 and 29 follow the day stem
            EXPECT_EQ(leap.Gv.MiscStar[5][i], plain.Gv.MiscStar[5][i]) << i;
    }
}

} // namespace

// The 丙午 year level of 2026 by hand (positions 0 亥 .. 11 戌): 魁 亥 and 鉞 酉
// for 丙; 流昌 申 and 流曲 午 (丙 row); 馬 申 for a 寅午戌 year; 紅鸞 酉 and
// 天喜 卯 (counted back from 卯 at 子); 天哭 子 (back from 午), 天虛 子 (on
// from 午); 空 in the 甲辰 decade's void (寅 or 卯). Under the second school
// 祿 羊 陀 keep 巳 午 辰 for a 午 year and 昌 stands at 戌.
TEST(FateZWFlow, YearLevelFlowStarsByHand)
{
    struct Case {
        int Bg5;
        int Chang;
    };
    for (const Case &k : {Case{0, Shen}, Case{1, Xu}}) {
        FlowChart c;
        c.Op.Bg5Mode = quint8(k.Bg5);
        c.Flow.SetVadDate(0, 2026, 5, 10, 14, 0, 0);
        c.Run(43);
        const auto &f = c.Gv.FlowStar[4];
        SCOPED_TRACE(k.Bg5);
        EXPECT_EQ(f[0], Si);
        EXPECT_EQ(f[1], Wu);
        EXPECT_EQ(f[2], Chen);
        EXPECT_EQ(f[3], Hai);
        EXPECT_EQ(f[4], You);
        EXPECT_EQ(f[5], k.Chang);
        EXPECT_EQ(f[6], Wu);
        EXPECT_EQ(f[9], Shen);
        EXPECT_EQ(f[10], You);
        EXPECT_EQ(f[11], Mao);
        EXPECT_EQ(f[12], Zi);
        EXPECT_EQ(f[13], Zi);
        EXPECT_TRUE(f[14] == Yin || f[14] == Mao) << int(f[14]);

        // Misc stars of the 丙午 year: 六害 丑, 血刃 辰, 國印 丑, 金輿 未, 天德 卯,
        // 天狗 辰 (ten places on), 地解 戌, 披頭 戌, 黃旛 戌 (寅午戌 years).
        const auto &m = c.Gv.MiscStar[4];
        EXPECT_EQ(m[4], Xu);
        EXPECT_EQ(m[2], Chou);
        EXPECT_EQ(m[9], Chen);
        EXPECT_EQ(m[11], Chou);
        EXPECT_EQ(m[13], Wei);
        EXPECT_EQ(m[26], Mao);
        EXPECT_EQ(m[30], Chen);
        EXPECT_EQ(m[3], Xu);
        EXPECT_EQ(m[0], Xu);
    }
}
