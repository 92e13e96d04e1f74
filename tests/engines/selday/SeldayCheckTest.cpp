#include "engines/selday/SeldayCheck.h"

#include "calendar/Date.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Year pillar of a birth year.
TSeldayPerson Person(int Year)
{
    return {Year, (Year + 57) % 60};
}

class SeldayCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    // The moment's four pillars as stem/branch pairs (stems 癸 = 0, branches 亥 = 0).
    void Pillars(std::array<std::pair<int, int>, 4> P)
    {
        for (size_t i = 0; i < 4; ++i)
            D.P4[i].AccFG(P[i].first, P[i].second);
    }
    TVadDate D;
};

} // namespace

TEST_F(SeldayCheckTest, RatPersonLosesHorseAndGoatDays)
{
    const std::vector<TSeldayPerson> rat{Person(1984)}; // 甲子
    for (int db = 0; db < 12; ++db) {
        SCOPED_TRACE(db);
        Pillars({{{1, 3}, {3, 3}, {(db % 10), db}, {1, 1}}});
        QStringList lines;
        const int n = AccFiveKillDay(rat, D, -1, false, lines);
        EXPECT_EQ(n, (db == 7 || db == 8) ? 1 : 0);
        if (db == 7)
            EXPECT_EQ(lines, QStringList{QStringLiteral("1984甲子:日沖(凶)")});
        if (db == 8)
            EXPECT_EQ(lines, QStringList{QStringLiteral("1984甲子:日殺(凶)")});
    }
}

TEST_F(SeldayCheckTest, SeatLinesAndYearBreaker)
{
    // Year 寅 (sha north = 0), month 卯 (west), day 申 (south): only the year sits in seat 0.
    Pillars({{{1, 3}, {4, 4}, {5, 9}, {1, 1}}});
    QStringList lines;
    EXPECT_EQ(AccFiveKillDay({}, D, 0, false, lines), 0);
    EXPECT_EQ(lines, QStringList{QStringLiteral("年三殺方(不判斷)")});
    lines.clear();
    // The sha of a 申 day lies south (2).
    EXPECT_EQ(AccFiveKillDay({}, D, 2, false, lines), 1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("日三殺方(凶)")});
    lines.clear();
    EXPECT_EQ(AccFiveKillDay({}, D, 2, true, lines), 2); // 寅 year clashes the 申 day
    EXPECT_EQ(lines.last(), QStringLiteral("歲破(凶)"));
}

TEST_F(SeldayCheckTest, PunishmentReliefs)
{
    const std::vector<TSeldayPerson> rabbit{Person(1987)}; // 丁卯, punished by 子 days
    struct Case {
        std::array<std::pair<int, int>, 4> P;
        const char *Line;
        int Count;
    };
    const Case cases[] = {
        // 壬 has 卯 as noble: 進貴.
        {{{{1, 3}, {3, 3}, {9, 1}, {9, 7}}}, "1987丁卯:日刑(進貴解)", 0},
        // 丁's nobles are 亥 and 酉; a 甲子 day with a 丑 month: 六合.
        {{{{1, 3}, {10, 2}, {1, 1}, {9, 7}}}, "1987丁卯:日刑(六合解)", 0},
        // A 辰 year: 三合.
        {{{{1, 5}, {3, 3}, {1, 1}, {9, 7}}}, "1987丁卯:日刑(三合解)", 0},
        // Nothing relieves it.
        {{{{1, 3}, {3, 3}, {1, 1}, {9, 7}}}, "1987丁卯:日刑(凶)", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line);
        Pillars(c.P);
        QStringList lines;
        EXPECT_EQ(AccFiveKillHour(rabbit, D, -1, lines), c.Count);
        EXPECT_EQ(lines, QStringList{QString::fromUtf8(c.Line)});
    }
}

TEST_F(SeldayCheckTest, BladeAndItsReliefs)
{
    // 甲申 person; a 癸卯 day and 辛酉 hour hold the blade pair of 甲.
    const std::vector<TSeldayPerson> p{Person(2004)};
    ASSERT_EQ(p[0].FG % 10, 1);
    ASSERT_EQ(p[0].FG % 12, 9);
    struct Case {
        int YearBranch, MonthBranch;
        const char *Line;
        int Count;
    };
    const Case cases[] = {
        {3, 1, "2004甲申:箭刃(凶)", 1},
        {11, 1, "2004甲申:箭刃(六合解)", 0}, // 戌 is the partner of 卯
        {0, 1, "2004甲申:箭刃(三合解)", 0},  // 亥 forms 三合 with 卯
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line);
        Pillars({{{1, c.YearBranch}, {3, c.MonthBranch}, {0, 4}, {8, 10}}});
        bool h6 = false, h2 = false;
        EXPECT_TRUE(AccArrowKnife_(1, D, h6, h2));
        QStringList lines;
        EXPECT_EQ(AccFiveKillHour(p, D, -1, lines), c.Count);
        EXPECT_EQ(lines, QStringList{QString::fromUtf8(c.Line)});
    }
    // One pillar alone is no pair.
    Pillars({{{1, 3}, {3, 1}, {0, 4}, {8, 4}}});
    bool h6 = false, h2 = false;
    EXPECT_FALSE(AccArrowKnife_(1, D, h6, h2));
}

TEST_F(SeldayCheckTest, RelationTexts)
{
    EXPECT_TRUE(tglu(1, 3));  // 甲 祿 寅
    EXPECT_TRUE(tglu(0, 1));  // 癸 祿 子
    EXPECT_TRUE(tgmu(1, 3));  // 子 馬 寅
    EXPECT_TRUE(tgmu(7, 9));  // 午 馬 申
    EXPECT_TRUE(tgmu(10, 0)); // 酉 馬 亥
    EXPECT_TRUE(tgmu(4, 6));  // 卯 馬 巳
    EXPECT_FALSE(tgmu(1, 9));
    THSWC f{};
    f[0] = true;
    f[4] = true;
    f[6] = true; // never shown
    f[12] = true;
    EXPECT_EQ(GetHSWCStr(QString(), f), QStringLiteral("柱中六合.進貴.進馬."));
    EXPECT_EQ(AddRem(QStringLiteral("進貴解")), QStringLiteral("(進貴解)"));
}

TEST_F(SeldayCheckTest, DayRelationsOfAPerson)
{
    // 甲子 day for a 戊寅 person (1998): 甲 祿 寅 is 進祿; 寅 馬 申 is no match.
    Pillars({{{5, 3}, {1, 3}, {1, 1}, {1, 1}}});
    THSWC f;
    SetHSWCDay(5, 3, D, f);
    EXPECT_TRUE(f[10]);
    EXPECT_FALSE(f[4]);
    EXPECT_FALSE(f[5]); // 戊's nobles are 丑 and 未
}
