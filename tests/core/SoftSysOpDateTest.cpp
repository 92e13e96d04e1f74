/*
 * Checks how TSysOp turns dates into text: Western or Republic years, solar or lunar labels, three
 * field orders and the separator. The result depends on the arguments, on op.TaiwanYear and on the
 * globals ShowDateOrder and VadDateSeparator, which the fixture saves and restores around each
 * test. Expected strings are compared whole, so spaces and full-width characters count.
 */
#include "core/SoftSysOp.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"

#include <gtest/gtest.h>

namespace {

class SysOpDateTest : public ::testing::Test {
protected:
    // The text constants are loaded once, before the first test of the suite; if that fails the
    // tests cannot give meaningful results.
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    void SetUp() override
    {
        savedOrder = ShowDateOrder;
        savedSep = VadDateSeparator;
        // Set to a fixed value so that the expected strings do not depend on the machine's locale.
        VadDateSeparator = QStringLiteral("/");
        op.Init(false);
        op.TaiwanYear = true;
    }
    void TearDown() override
    {
        ShowDateOrder = savedOrder;
        VadDateSeparator = savedSep;
    }

    TSysOp op;
    int savedOrder = 0;
    QString savedSep;
};

// ShowYear converts only when the option and the argument both ask for it and the year is 1912 or
// later: 2024 - 1911 = 113. ShowYearFix converts earlier years too and has no year zero, so 1912
// gives 1, 1911 gives -1 and 1900 gives 1900 - 1912 = -12.
TEST_F(SysOpDateTest, RepublicYears)
{
    struct Row {
        bool taiwan;
        int year;
        bool ask;
        int show, fix;
    };
    const Row rows[] = {
        {true, 1911, true, 1911, -1},    {true, 1912, true, 1, 1},     {true, 2024, false, 2024, 113},
        {true, 2024, true, 113, 113},    {true, 1900, true, 1900, -12}, {false, 1900, true, 1900, 1900},
        {false, 2024, true, 2024, 2024},
    };
    for (const Row &r : rows) {
        op.TaiwanYear = r.taiwan;
        EXPECT_EQ(op.ShowYear(r.year, r.ask), r.show) << r.taiwan << " " << r.year;
        EXPECT_EQ(op.ShowYearFix(r.year), r.fix) << r.taiwan << " " << r.year;
    }
}

TEST_F(SysOpDateTest, CalendarKindName)
{
    EXPECT_EQ(op.ShowDateType(1911, 1), QStringLiteral("公元"));
    EXPECT_EQ(op.ShowDateType(1990, 1), QStringLiteral("民國"));
    EXPECT_EQ(op.ShowDateType(1990, 0), QStringLiteral("農曆"));
    // The custom lunar label applies to Republic years only; 1800 still gets the general one.
    op.DateTypeTWShowStr[0] = QStringLiteral("民農");
    EXPECT_EQ(op.ShowDateType(1990, 0), QStringLiteral("民農"));
    EXPECT_EQ(op.ShowDateType(1800, 0), QStringLiteral("農曆"));
    op.TaiwanYear = false;
    EXPECT_EQ(op.ShowDateType(1990, 1), QStringLiteral("公元"));
}

TEST_F(SysOpDateTest, ShowDateInEachOrder)
{
    TVadDate leapDay(false); // 2023-04-01 lies in the leap second lunar month
    leapDay.SetVadDate(1, 2023, 4, 1, 12, 0, 0);
    ASSERT_EQ(leapDay.EMonth(), 1);
    TVadDate lunar(false); // lunar 2020, leap fourth month, day 9
    lunar.SetVadDate(0, 2020, 4, 9, 12, 0, 0, 1);
    ASSERT_EQ(lunar.EMonth(), 1);
    TVadDate plain(false);
    plain.SetVadDate(1, 2024, 3, 5, 12, 0, 0);

    // Order 0 is year, month, day; 1 is month, day, year; 2 is day, month, year. A date in a leap
    // lunar month is marked before the month: with 閏 when shown as lunar, with a full-width space
    // when shown as solar. Type 7 shows that a type other than 0 or 1 is treated as solar here.
    struct Row {
        const TVadDate *date;
        quint8 type;
        int order;
        bool labels, taiwan;
        const char16_t *want;
    };
    const Row rows[] = {
        {&leapDay, 1, 0, false, false, u"2023/　04/01"},
        {&leapDay, 1, 0, true, false, u"2023 年 　04 月 01 日"},
        {&lunar, 0, 1, true, false, u"閏04 月 09 日 2020 年"},
        {&lunar, 0, 2, false, false, u"09/閏04/2020"},
        {&lunar, 0, 0, false, true, u"109/閏04/09"},
        {&plain, 1, 1, false, false, u"03/05/2024"},
        {&plain, 1, 2, true, true, u"05 日 03 月 113 年"},
        {&plain, 7, 0, false, true, u"113/03/05"},
    };
    for (const Row &r : rows) {
        ShowDateOrder = r.order;
        EXPECT_EQ(op.ShowDate(*r.date, r.type, r.labels, r.taiwan), QString::fromUtf16(r.want))
            << r.order << " " << r.labels;
    }
    VadDateSeparator = QStringLiteral(".");
    ShowDateOrder = 2;
    EXPECT_EQ(op.ShowDate(plain, 1, false, false), QStringLiteral("05.03.2024"));
}

TEST_F(SysOpDateTest, YearLineOfChartHeader)
{
    TVadDate d(false);
    d.SetVadDate(1, 2023, 1, 20, 12, 0, 0);
    // On 20 January the Chinese year has not turned yet, so the line leads with 2022 and its cycle
    // name and puts the solar year in brackets. By March both years agree and the brackets hold
    // the Republic year, 2023 - 1911 = 112.
    EXPECT_EQ(op.ShowDateY_FG(d, true), QStringLiteral("2022 (陽2023) 壬寅 年"));
    d.SetVadDate(1, 2023, 3, 20, 12, 0, 0);
    EXPECT_EQ(op.ShowDateY_FG(d, true), QStringLiteral("2023 (民112) 癸卯 年"));
    EXPECT_EQ(op.ShowDateY_FG(d, false), QStringLiteral("2023 癸卯 年"));
    // No test for years before the Republic: the offset shows negative.
    d.SetVadDate(1, 1900, 6, 1, 12, 0, 0);
    EXPECT_EQ(op.ShowDateY_FG(d, true), QStringLiteral("1900 (民-12) 庚子 年"));
}

TEST_F(SysOpDateTest, YearMonthDayWithTime)
{
    // The whole part is the day and the fraction the time, which is printed to the minute.
    const double t = VadEncodeDate(2024, 3, 5) + VadEncodeTime(10, 7, 0, 0);
    struct Row {
        int order;
        bool time, taiwan;
        const char16_t *want;
    };
    // The Republic year stays attached to the Western one wherever the order puts it, and the time
    // comes last.
    const Row rows[] = {
        {0, true, true, u"2024(民113)/03/05(10:07)"},
        {0, false, false, u"2024/03/05"},
        {1, true, true, u"03/05/2024(民113)(10:07)"},
        {2, false, true, u"05/03/2024(民113)"},
    };
    for (const Row &r : rows) {
        ShowDateOrder = r.order;
        EXPECT_EQ(op.ShowDateYMD1(t, r.time, r.taiwan), QString::fromUtf16(r.want)) << r.order;
    }
    // With the option off, asking for the Republic year in the call has no effect.
    op.TaiwanYear = false;
    ShowDateOrder = 0;
    EXPECT_EQ(op.ShowDateYMD1(t, false, true), QStringLiteral("2024/03/05"));
}

TEST(SysOpDate, SeparatorOfLocaleFormat)
{
    EXPECT_EQ(VadDateSeparatorOf(QStringLiteral("yyyy/M/d")), QStringLiteral("/"));
    EXPECT_EQ(VadDateSeparatorOf(QStringLiteral("dd.MM.yy")), QStringLiteral("."));
    EXPECT_EQ(VadDateSeparatorOf(QStringLiteral("M/d/yy")), QStringLiteral("/"));
    EXPECT_EQ(VadDateSeparatorOf(QStringLiteral("yyyy-MM-dd")), QStringLiteral("-"));
    // Here quoted text stands between the fields instead of a separator character, so the result
    // falls back to a slash.
    EXPECT_EQ(VadDateSeparatorOf(QStringLiteral("yyyy'年'M'月'd'日'")), QStringLiteral("/"));
}

} // namespace
