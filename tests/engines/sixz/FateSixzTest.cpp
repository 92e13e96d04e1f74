// Da Liu Ren: the transmission and spirit tables, plates, lessons, hidden
// stems and day spirits from hand-set pillars.
#include "rules/FateFunc.h"
#include "engines/sixz/FateSixz.h"
#include "engines/sixz/SixzConsts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Opt {
    int HourType = 0, GuiMode = 0, GuiTGMode = 0, ClassSHMode = 0, HideTGMode = 0;
    bool Earth = false, UserSixz = false;
    int UserTGGod = -1, UserLayoutNum = -1;
};

// A chart from a day sexagenary number, the hour branch and the month general.
TSixzChart Chart(int dayFG, int hour, int gen, Opt o = {}, int month = 3, int year = 1)
{
    TSixzChart c;
    const int dt = dayFG % 10;
    c.UserP4 = {{{year % 10, year % 12}, {month % 10, month}, {dt, dayFG % 12}, {Rat5(dt, hour), hour}}};
    c.SixzMonthGen = quint8(gen);
    c.AccSixzChart(o.HourType, o.GuiMode, o.GuiTGMode, o.ClassSHMode, o.HideTGMode, o.Earth, o.UserSixz,
                   o.UserTGGod, o.UserLayoutNum);
    return c;
}

bool IsPermutation(const std::array<int, 12> &a)
{
    std::set<int> s(a.begin(), a.end());
    return s.size() == 12 && *s.begin() == 0 && *s.rbegin() == 11;
}

} // namespace

TEST(SixzConsts, TransmissionTablesHaveTheirShape)
{
    int diffs = 0;
    for (int d = 0; d < 60; ++d)
        for (int h = 0; h < 12; ++h) {
            for (const TTrans3Data *t : {&Trans3Data0, &Trans3Data1}) {
                const auto &e = (*t)[d][h];
                for (int k = 0; k < 3; ++k)
                    EXPECT_LT(e[k], 12) << d << "/" << h;
                EXPECT_LE(e[3], 16) << d << "/" << h;
            }
            if (Trans3Data0[d][h] != Trans3Data1[d][h]) {
                ++diffs;
                EXPECT_EQ(Trans3Data1[d][h][3], d == 10 && h == 5 ? 15 : 4) << d << "/" << h;
            }
        }
    EXPECT_EQ(diffs, 23);
    // heaven over earth is 伏吟, heaven opposite earth 返吟 (but for two 八專 days)
    for (int d = 0; d < 60; ++d) {
        EXPECT_EQ(Trans3Data0[d][d % 12][3], 9) << d;
        if (d != 44 && d != 56) {
            EXPECT_EQ(Trans3Data0[d][(d + 6) % 12][3], 10) << d;
        }
    }
    EXPECT_EQ(Trans3Data0[44][(44 + 6) % 12][3], 8); // 八專
}

TEST(SixzConsts, SpiritStringsHaveTheirKeyRange)
{
    for (std::size_t i = 0; i < SixzSSData.size(); ++i) {
        const char *s = SixzSSData[i].Data;
        const int n = int(std::char_traits<char>::length(s));
        ASSERT_EQ(n, SixzSSKeyRange(SixzSSData[i].Key)) << i;
        for (int k = 0; k < n; ++k) {
            EXPECT_GE(SixzDigit(s, k), -1) << i;
            EXPECT_LE(SixzDigit(s, k), 59) << i;
        }
    }
}

TEST(SixzSS, Values)
{
    std::array<int, 288> ss{};
    for (int y = 0; y < 12; ++y) {
        AccSixzSS(y, 3, 1, 1, ss);
        EXPECT_EQ(ss[0], y);            // 太歲
        EXPECT_EQ(ss[2], (y + 6) % 12); // 歲破
    }
    // 天轉 and 地轉 by season: 乙卯 辛卯, 丙午 戊午, 辛酉 癸酉, 壬子 丙子
    const struct {
        int month, tian, di;
    } seasons[] = {{3, 52, 28}, {5, 52, 28}, {6, 43, 55}, {9, 58, 10}, {0, 49, 13}, {2, 49, 13}};
    for (const auto &s : seasons) {
        AccSixzSS(1, s.month, 1, 1, ss);
        EXPECT_EQ(ss[73], s.tian) << s.month;
        EXPECT_EQ(ss[74], s.di) << s.month;
    }
    AccSixzSS(1, 3, 1, 1, ss);
    EXPECT_EQ(ss[76], 0);   // 寅 month 天德合 亥
    EXPECT_EQ(ss[243], 3);  // 甲 day 日德 寅
    EXPECT_EQ(ss[274], 11); // 子 day 支鬼 second entry 戌
    AccSixzSS(1, 3, 1, 3, ss);
    EXPECT_EQ(ss[274], -1);
    // arguments out of range are reduced
    std::array<int, 288> same{};
    AccSixzSS(-11, 15, -9, 15, same);
    EXPECT_EQ(ss, same);
}

TEST(SixzChart, HeavenOverEarthIsFuYin)
{
    // 癸亥 day, month general on the hour
    const TSixzChart c = Chart(0, 3, 3);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(c.GonT[i], i);
        EXPECT_EQ(c.GonD[i], i);
    }
    EXPECT_EQ(c.LayoutNum, 1);
    EXPECT_EQ(c.Trans3T, (std::array<int, 3>{2, 11, 8})); // 丑 戌 未
    EXPECT_EQ(c.Trans3Class, 9);
    EXPECT_EQ(c.Trans3D, c.Trans3T);
    // lessons: 癸 lodges on 丑
    EXPECT_EQ(c.Class4D, (std::array<int, 4>{0, 2, 0, 0}));
    EXPECT_EQ(c.Class4T, (std::array<int, 4>{2, 2, 0, 0}));
    EXPECT_EQ(c.Class4DFive[0], 4); // 癸 water
    EXPECT_EQ(c.Class4TFive[0], 2); // 丑 earth
}

TEST(SixzChart, ClassRuleTables)
{
    // 丁卯 day (4), heaven 寅 over the day branch 卯
    Opt o;
    const TSixzChart a = Chart(4, 4, 2, o);
    ASSERT_EQ(a.Class4T[2], 2);
    EXPECT_EQ(a.Trans3T, (std::array<int, 3>{0, 10, 8}));
    o.ClassSHMode = 1;
    const TSixzChart b = Chart(4, 4, 2, o);
    EXPECT_EQ(b.Trans3T, (std::array<int, 3>{2, 0, 10}));
    EXPECT_EQ(b.Trans3Class, 4);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(b.GonT[b.Trans3D[k]], b.Trans3T[k]);
        EXPECT_EQ(b.Trans3G[k], b.GonG[b.Trans3D[k]]);
    }
}

TEST(SixzChart, GeneralsRunByTheNoblesPlace)
{
    for (int gen = 0; gen < 12; ++gen) {
        const TSixzChart c = Chart(1, 1, gen);
        const int z = c.GonD[c.GuiDG];
        EXPECT_EQ(c.GonG[z], 0);
        EXPECT_EQ(c.GonG[(z + 1) % 12], z <= 5 ? 1 : 11) << gen;
        EXPECT_TRUE(IsPermutation(c.GonG));
    }
    // 甲 day, rule 0: day noble 未, night noble 丑; by the year stem with GuiTGMode 1
    Opt o;
    EXPECT_EQ(Chart(1, 1, 1, o).GuiDG, 8);
    o.HourType = 1;
    EXPECT_EQ(Chart(1, 1, 1, o).GuiDG, 2);
    o.HourType = 7; // any other value is the night table
    EXPECT_EQ(Chart(1, 1, 1, o).GuiDG, 2);
    o = {};
    o.GuiTGMode = 1;
    EXPECT_EQ(Chart(1, 1, 1, o, 3, 10).GuiDG, 6); // 壬 year: 巳 (rule 0 day)
    o.GuiMode = 9;                                 // unknown rule counts as 0
    EXPECT_EQ(Chart(1, 1, 1, o, 3, 10).GuiDG, 6);
}

TEST(SixzChart, HandSetPlate)
{
    Opt o;
    o.UserSixz = true;
    o.UserTGGod = 5;
    o.UserLayoutNum = 3;
    TSixzChart c = Chart(1, 1, 1, o); // 甲 lodges on 寅
    int tg = o.UserTGGod, ln = o.UserLayoutNum;
    c.AccSixzChart(0, 0, 0, 0, 0, false, true, tg, ln);
    EXPECT_EQ(tg, 5);
    EXPECT_EQ(ln, -1);
    EXPECT_EQ(c.GonT[3], 5);
    EXPECT_EQ(c.Class4T[0], 5);

    tg = -1;
    ln = 3;
    c.AccSixzChart(0, 0, 0, 0, 0, false, true, tg, ln);
    EXPECT_EQ(tg, -1);
    EXPECT_EQ(ln, 3);
    EXPECT_EQ(c.GonT[3], 0);
    EXPECT_EQ(c.LayoutNum, 4); // heaven 子 over 卯

    tg = 17; // reduced to 巳
    ln = 3;
    c.AccSixzChart(0, 0, 0, 0, 0, false, true, tg, ln);
    EXPECT_EQ(c.GonT[3], 5);
    EXPECT_EQ(ln, -1);

    // without hand-set pillars both stay as they were
    tg = 4;
    ln = 2;
    c.AccSixzChart(0, 0, 0, 0, 0, false, false, tg, ln);
    EXPECT_EQ(tg, 4);
    EXPECT_EQ(ln, 2);
    EXPECT_EQ(c.GonT[c.UserP4[3].DG], c.SixzMonthGen);
}

TEST(SixzChart, HiddenStemsAndVoids)
{
    // 甲子 day: voids 戌 亥
    const TSixzChart c = Chart(1, 1, 1);
    EXPECT_EQ(c.DaySpaceDie, 11);
    const struct {
        int dg;
        bool isVoid;
    } voids[] = {{11, true}, {0, true}, {1, false}, {10, false}};
    for (const auto &v : voids)
        EXPECT_EQ(c.IsDaySpaceDie(v.dg), v.isVoid) << v.dg;
    EXPECT_EQ(c.AccHide(1, 11), 1);    // 子 carries 甲
    EXPECT_EQ(c.AccHide(10, 11), 0);   // 酉 carries 癸
    EXPECT_EQ(c.AccHide(11, 11), 101); // 戌 is void
    EXPECT_EQ(c.AccHide(0, 11), 102);
    // heaven equals earth here, so shift the plate to see the 200 mark
    const TSixzChart s = Chart(1, 1, 2); // heaven 丑 over 子, 子 over 亥
    EXPECT_EQ(s.GonD[1], 0);
    EXPECT_EQ(s.AccHide(1, 11), 201);
    EXPECT_EQ(s.GonHide[0], 201);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(s.GonHide[i], s.AccHide(s.GonT[i], s.DaySpaceDie));
    // the hour's decade with HideTGMode 1: 甲子 day at a 丙寅 hour (甲子 decade too)
    Opt o;
    o.HideTGMode = 1;
    const TSixzChart h = Chart(1, 3, 2, o);
    EXPECT_EQ(h.HourSpaceDie, 11);
    const TSixzChart h2 = Chart(1, 11, 2, o); // 甲戌 hour: voids 申 酉
    EXPECT_EQ(h2.HourSpaceDie, 9);
    EXPECT_TRUE(h2.IsHourSpaceDie(10));
    EXPECT_EQ(h2.Class4THide[0], h2.AccHide(h2.Class4T[0], 9));
}

TEST(SixzChart, DaySpirits)
{
    const TSixzChart c = Chart(1, 1, 1); // 甲子
    EXPECT_EQ(c.SZTGod, (std::array<int, 10>{c.GuiDG, 3, 3, 3, 2, 1, 0, 4, 10, 8}));
    const TSixzChart d = Chart(0, 1, 1); // 癸亥: 甲寅 decade
    EXPECT_EQ(d.SZTGod[5], 3);
    EXPECT_EQ(d.SZTGod[4], 0);
    EXPECT_EQ(d.SZTGod[3], 6); // 亥卯未: 馬 巳
    EXPECT_EQ(d.SZTGod[8], 1); // 桃花 子
}

TEST(SixzChart, SweepStaysInRange)
{
    for (int ht = 0; ht < 2; ++ht)
        for (int sh = 0; sh < 2; ++sh)
            for (int day = 0; day < 60; ++day)
                for (int hour = 0; hour < 12; ++hour)
                    for (int gen = 0; gen < 12; ++gen) {
                        Opt o;
                        o.HourType = ht;
                        o.ClassSHMode = sh;
                        o.GuiMode = (day + hour) % 3;
                        const TSixzChart c = Chart(day, hour, gen, o, (gen + 1) % 12);
                        ASSERT_TRUE(IsPermutation(c.GonT));
                        ASSERT_TRUE(IsPermutation(c.GonG));
                        ASSERT_GE(c.LayoutNum, 1);
                        ASSERT_LE(c.LayoutNum, 12);
                        ASSERT_EQ(c.GonT[(c.LayoutNum) % 12], 1);
                        ASSERT_LE(c.Trans3Class, 16);
                        for (int k = 0; k < 3; ++k) {
                            ASSERT_EQ(c.GonT[c.Trans3D[k]], c.Trans3T[k]);
                            ASSERT_GE(c.Trans3I[k], 0);
                            ASSERT_LT(c.Trans3I[k], 5);
                        }
                        for (int v : c.SZTGod) {
                            ASSERT_GE(v, 0);
                            ASSERT_LT(v, 12);
                        }
                    }
}

// An ordinary chart by hand: 甲子 day, 子 hour, month general 亥 (branches 0 亥
// 1 子 ... 11 戌): heaven stands one branch back on every place. Lessons: 丑
// over 甲 (lodging 寅), 子 over 丑, 亥 over 子, 戌 over 亥. 甲 and 丑 as well as
// 丑 and 子 are lower-overcomes-upper; of the two the yang upper 子 matches
// the yang day: transmissions 子, 亥, 戌 (standing on 丑, 子, 亥). Day noble of
// 甲 is 未, on 申: the generals run backward from there.
TEST(SixzChart, OrdinaryChartByHand)
{
    const TSixzChart c = Chart(1, 1, 0);
    for (int e = 0; e < 12; ++e)
        EXPECT_EQ(c.GonT[e], (e + 11) % 12) << e;
    EXPECT_EQ(c.Class4T, (std::array<int, 4>{2, 1, 0, 11}));
    EXPECT_EQ(c.Class4D, (std::array<int, 4>{1, 2, 1, 0}));
    EXPECT_EQ(c.Trans3T, (std::array<int, 3>{1, 0, 11}));
    EXPECT_EQ(c.Trans3D, (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(c.GuiDG, 8);
    // 貴人 申, 螣蛇 未, 朱雀 午, 六合 巳, 勾陳 辰, 青龍 卯, 天空 寅, 白虎 丑, 太常 子,
    // 玄武 亥, 太陰 戌, 天后 酉.
    const std::array<int, 12> gods = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 10};
    EXPECT_EQ(c.GonG, gods);
    EXPECT_EQ(c.Trans3G, (std::array<int, 3>{7, 8, 9})); // 白虎 太常 玄武
    EXPECT_EQ(c.Won, 0); // 寅 month: wood rules

    // The season by the month branch; an earth-king period makes it earth.
    struct Season {
        int Month;
        bool Earth;
        int Won;
    };
    for (const Season s : {Season{4, false, 0}, Season{6, false, 1}, Season{8, false, 1}, Season{9, false, 3},
                           Season{11, false, 3}, Season{0, false, 4}, Season{2, false, 4}, Season{3, true, 2}}) {
        Opt o;
        o.Earth = s.Earth;
        EXPECT_EQ(Chart(1, 1, 0, o, s.Month).Won, s.Won) << s.Month;
    }
}
