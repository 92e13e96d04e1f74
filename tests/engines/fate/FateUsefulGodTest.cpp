// Patterns and useful gods of hand-worked charts. Every expected value below
// was counted on paper from the pillars: ten gods of the stems and hidden
// stems, the season, the stage table and, for the percentage method, the
// scores (stem 50; hidden share x pillar weight 150/300/200/150 div 100).
#include "FateTestUtil.h"

#include <gtest/gtest.h>

using namespace fatetest;

namespace {

using SUSv = std::array<int, 5>;

struct PillarCase {
    const char *Name;
    std::array<int, 4> FG; // year, month, day, hour (sexagenary number)
    int Layout;
    SUSv SUS;
};

} // namespace

// Rule of roles (methods 0 and 2): patterns that do not depend on strength.
//  從旺  庚子 戊子 壬子 庚子: resource 庚 庚, companions 壬 and four 癸 = 7 > 6;
//        role 8: water, metal, earth, fire, wood, then the 3rd and 5th swap.
//  化木  丁酉 壬寅 丁卯 庚子: resource 甲 乙, companion 丁 丁; 丁壬 make wood in
//        a 寅 month (season wood); role 7 from the month's wood, 1st and 2nd swap.
//  從兒  庚申 辛酉 戊申 庚申: seven output, no wealth, no officer; role 5.
//  從財  戊戌 己未 甲戌 戊辰: seven wealth, nothing else; role 0 (output first).
//  從殺  壬子 壬子 丙子 庚子: officers 壬 壬 and four 癸 = 6 >= one wealth; role 0.
TEST(FateUsefulGod, RolesOfTheFollowAndTransformationPatterns)
{
    const PillarCase cases[] = {
        {"從旺", {37, 25, 49, 37}, 24, {4, 3, 0, 1, 2}},
        {"化木", {34, 39, 4, 37}, 10, {0, 4, 1, 2, 3}},
        {"從兒", {57, 58, 45, 57}, 20, {2, 1, 3, 4, 0}},
        {"從財", {35, 56, 11, 5}, 21, {1, 2, 3, 4, 0}},
        {"從殺", {49, 49, 13, 37}, 22, {2, 3, 4, 0, 1}},
    };
    for (int mode : {0, 2}) {
        for (const PillarCase &c : cases) {
            Engine e;
            TVadFate &f = RunPillars(e, c.FG, mode);
            EXPECT_EQ(f.BgLayout, c.Layout) << c.Name << " mode " << mode;
            EXPECT_EQ(f.SUS, c.SUS) << c.Name << " mode " << mode;
        }
    }
}

// Percentage method (2): ordinary patterns take their role from the scores.
TEST(FateUsefulGod, PercentMethodRolesFromTheScores)
{
    struct Case {
        const char *Name;
        std::array<int, 4> FG;
        int Layout, DayWon, DayWon1;
        SUSv SUS;
    };
    const Case cases[] = {
        // 甲寅 丙寅 甲寅 戊辰: 甲 490, 乙 37, 癸 22 against 丙 212, 戊 237;
        // 寅's main 甲 stands on the year: 建祿. Strong: output first.
        {"strong", {51, 3, 51, 5}, 1, 549, 449, {1, 2, 3, 4, 0}},
        // 戊午 戊午 甲午 甲子: 甲 100, 癸 150 against 戊 100, 丁 455, 己 195;
        // 午's 丁 and 己 stand nowhere: 傷官. Weak without 七殺: role 1 from
        // the fire season, the 4th and 5th swap.
        {"weak", {55, 55, 31, 1}, 4, 250, 750, {4, 3, 2, 0, 1}},
        // 壬午 丙午 甲午 庚午: 壬 50, 甲 50 against 丙 50, 庚 50, 丁 560, 己 240;
        // 傷官 with 七殺: role 2, then 1st<->4th and 4th<->5th.
        {"weak, 七殺", {19, 43, 31, 7}, 4, 100, 900, {1, 4, 0, 2, 3}},
        // 庚午 庚辰 甲午 庚午: officers and output, no resource: 從勢; 甲 50,
        // 乙 75, 癸 45 against 庚 150, 丁 350, 己 150, 戊 180; 七殺: role 2.
        {"從勢", {7, 17, 31, 7}, 23, 170, 830, {3, 4, 0, 1, 2}},
    };
    for (const Case &c : cases) {
        Engine e;
        TVadFate &f = RunPillars(e, c.FG, 2);
        EXPECT_EQ(f.BgLayout, c.Layout) << c.Name;
        EXPECT_EQ(f.DayWon, c.DayWon) << c.Name;
        EXPECT_EQ(f.DayWon1, c.DayWon1) << c.Name;
        EXPECT_EQ(f.SUS, c.SUS) << c.Name;
    }
}

// Support count (method 3), 甲 day master (stage row 0 2 1 0 3 3 2 0 0 1 0 0).
TEST(FateUsefulGod, SupportCount)
{
    struct Case {
        const char *Name;
        std::array<int, 4> FG;
        int Num, Layout;
        SUSv SUS;
    };
    // Strong: wealth, output, officer, resource, companion (己 丁 辛 癸 乙).
    // Weak: companion, resource, officer, output, wealth (乙 癸 辛 丁 己).
    const Case cases[] = {
        // month 寅 臨官 3, day 寅 +1, year stem 甲 +1, year 寅 臨官 +1.
        {"身旺", {51, 3, 51, 5}, 6, 2, {2, 1, 3, 4, 0}},
        // month and day 午 死 0; year stem 壬 +1; resource stem keeps it.
        {"身弱", {19, 43, 31, 7}, 1, 0, {0, 4, 3, 1, 2}},
        // month 未 墓 1; nothing else supports, but the base is not 0.
        {"墓 month", {35, 56, 11, 5}, 1, 0, {0, 4, 3, 1, 2}},
        // month and day 申 絕, year 戌 養, hour 午 死, no supporting stem.
        {"真從", {35, 57, 21, 7}, 0, 1, {2, 1, 3, 4, 0}},
    };
    for (const Case &c : cases) {
        Engine e;
        TVadFate &f = RunPillars(e, c.FG, 3);
        EXPECT_EQ(f.LDRNum, c.Num) << c.Name;
        EXPECT_EQ(f.LDRLayout, c.Layout) << c.Name;
        EXPECT_EQ(f.SUS, c.SUS) << c.Name;
    }
}

// Pattern tables (methods 1 and 4): the fixed rankings of the follow
// patterns, counted from the resource and turned to elements.
//  從財 戊戌 丁巳 甲午 庚午: no wood or water in any stem or hidden stem,
//       conception pillar 戊申; output 5 = wealth 5, but fire stands as stem
//       and branch: "32401" -> earth, fire, metal, water, wood.
//  從兒 庚子 辛酉 戊子 辛酉: output 5, wealth 2, no officer, 酉 month;
//       conception 壬子: "32140" -> water, metal, earth, wood, fire.
TEST(FateUsefulGod, TableMethodFollowPatterns)
{
    const PillarCase cases[] = {
        {"從財", {35, 54, 31, 7}, 21, {2, 1, 3, 4, 0}},
        {"從兒", {37, 58, 25, 58}, 20, {4, 3, 2, 0, 1}},
    };
    for (int mode : {1, 4}) {
        for (const PillarCase &c : cases) {
            Engine e;
            TVadFate &f = RunPillars(e, c.FG, mode);
            EXPECT_EQ(f.BgLayout, c.Layout) << c.Name << " mode " << mode;
            EXPECT_EQ(f.SUS, c.SUS) << c.Name << " mode " << mode;
        }
    }
}

// A month branch holding only the day master's element is always its
// salary branch (yin stems: 建祿) or, for the yang stems, its blade (羊刃,
// the same branch under both blade rules), so the table methods never
// reach the "nothing of another element" ending with real pillars.
TEST(FateUsefulGod, SalaryAndBladeMonths)
{
    struct Case {
        const char *Name;
        std::array<int, 4> FG;
        int Layout;
    };
    const Case cases[] = {
        {"甲 in 卯", {7, 16, 1, 3}, 2},    // 庚午 己卯 甲子 丙寅
        {"乙 in 卯", {7, 16, 2, 13}, 1},   // 庚午 己卯 乙丑 丙子
        {"庚 in 酉", {31, 10, 17, 13}, 2}, // 甲午 癸酉 庚辰 丙子
        {"辛 in 酉", {31, 10, 18, 13}, 1}, // 甲午 癸酉 辛巳 丙子
        {"壬 in 子", {31, 13, 19, 37}, 2}, // 甲午 丙子 壬午 庚子
        {"癸 in 子", {31, 13, 20, 49}, 1}, // 甲午 丙子 癸未 壬子
        {"甲 in 寅", {51, 3, 51, 5}, 1},   // 甲寅 丙寅 甲寅 戊辰
    };
    for (int mode : {1, 4}) {
        for (int blade : {0, 1}) {
            for (const Case &c : cases) {
                Engine e;
                e.Op().YangRenMode = quint8(blade);
                TVadFate &f = RunPillars(e, c.FG, mode);
                EXPECT_EQ(f.BgLayout, c.Layout) << c.Name << " mode " << mode << " blade " << blade;
            }
        }
    }
}

// 乙 in a 寅 month: the blade branch of the second rule, but 乙 is yin, so
// no 羊刃; 寅's 甲 is the day master's element and of 丙 and 戊 only 丙
// stands (hour): 傷官 under either rule.
TEST(FateUsefulGod, YinStemHasNoBladePattern)
{
    for (int blade : {0, 1}) {
        Engine e;
        e.Op().YangRenMode = quint8(blade);
        TVadFate &f = RunPillars(e, {19, 39, 2, 13}, 1); // 壬午 壬寅 乙丑 丙子
        EXPECT_EQ(f.BgLayout, 4) << blade;
    }
}
