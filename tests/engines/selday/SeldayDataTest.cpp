// The generated almanac activity tables: layout and the known sample rows.
#include "engines/selday/SeldayBook.h"

#include "engines/selday/FateSeldayOp.h"
#include "engines/selday/SelUseNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::vector<int> DataRow(const quint8 *Row, int Size)
{
    std::vector<int> r;
    for (int i = 0; i < Size && Row[i] != TSeldayBook::RowEnd; ++i)
        r.push_back(Row[i]);
    return r;
}

std::vector<int> DataActs(std::initializer_list<std::string_view> Names)
{
    std::vector<int> r;
    for (auto n : Names)
        r.push_back(SelUseFind(n));
    return r;
}

TEST(SeldayDataTest, RowsKeepTheLayout)
{
    const TSeldayBook &b = DefaultSeldayBook();
    int suitable = 0, avoided = 0;
    for (int M = 1; M <= 12; ++M)
        for (int DF = 0; DF < 60; ++DF) {
            for (int g = 0; g < 3; ++g) {
                const quint8 *row = b.SelUseRow(M, DF, g);
                ASSERT_NE(row, nullptr);
                const auto r = DataRow(row, TSeldayBook::UseRowSize);
                EXPECT_LE(int(r.size()), TSeldayBook::MaxUse[g]) << M << ' ' << DF << ' ' << g;
                for (size_t i = 0; i < r.size(); ++i) {
                    EXPECT_LT(r[i], SelUseCount);
                    if (i > 0) {
                        EXPECT_LT(r[i - 1], r[i]); // no activity twice
                    }
                }
                // After the end byte only zeros.
                for (size_t i = r.size() + 1; i < size_t(TSeldayBook::UseRowSize); ++i)
                    EXPECT_EQ(row[i], 0);
                suitable += int(r.size());
            }
            const quint8 *bad = b.BadSelUseRow(M, DF);
            const auto r = DataRow(bad, TSeldayBook::BadRowSize);
            EXPECT_LE(int(r.size()), TSeldayBook::MaxBad);
            EXPECT_EQ(bad[r.size()], TSeldayBook::RowEnd);
            avoided += int(r.size());
        }
    EXPECT_GT(suitable, 0);
    EXPECT_GT(avoided, 0);
    EXPECT_EQ(b.SelUseRow(0, 0, 0), nullptr);
    EXPECT_EQ(b.SelUseRow(1, 60, 0), nullptr);
    EXPECT_EQ(b.BadSelUseRow(13, 0), nullptr);
}

TEST(SeldayDataTest, SampleRowsOfTheTigerMonth)
{
    const TSeldayBook &b = DefaultSeldayBook();
    // 甲子: grades 0 and 1 as the known row.
    EXPECT_EQ(DataRow(b.SelUseRow(1, 1, 0), 87), DataActs({"祭祀", "入學", "沐浴"}));
    EXPECT_EQ(DataRow(b.SelUseRow(1, 1, 1), 87), DataActs({"祭祀", "入學", "沐浴"}));
    // 癸亥 is a 收 day, which the book gives 捕捉 besides the known row.
    EXPECT_EQ(DataRow(b.SelUseRow(1, 0, 0), 87), DataActs({"祭祀", "沐浴", "捕捉"}));
    EXPECT_EQ(DataRow(b.SelUseRow(1, 0, 1), 87), DataActs({"祭祀", "沐浴", "捕捉"}));
}

// Activities the tables never give in any grade: no word of either source
// names them as suitable. 詞訟 and 行船 (乘船) the popular table names only to
// avoid, and the book gives 乘船渡水 no suitable day ("無宜日"); 鑄造 is the
// book's 鼓鑄, which follows 興造動土 and stands so low in the book's order
// that the cap of twelve always cuts it; the others no source names.
constexpr std::string_view NeverSuitable[] = {
    "功果", "入廟登位", "造華表", "令牌", "雷尺", "受戒道牒", "洽爐", "詞訟", "偃武", "給由", "赴舉",
    "應試", "留鬚", "穿耳", "求婚", "相親", "約會", "穿屏扇架", "安砱", "修廚", "作窯", "裝潢",
    "安宅舍", "造寨", "鑄造", "作染", "行船", "養蠶", "接果", "斷乳", "進壽符", "起牌坊",
};
// Activities the avoid list never holds: the popular table never lists them
// under 忌 (or names them not at all).
constexpr std::string_view NeverAvoided[] = {
    "上冊受封", "臨政親民", "求嗣", "普度", "酬神", "功果", "雕刻", "上表章", "解除", "入廟登位", "造華表",
    "令牌", "雷尺", "受戒道牒", "洽爐", "偃武", "習藝", "給由", "求賢", "招賢", "赴舉", "應試", "沐浴",
    "留鬚", "穿耳", "整手足甲", "求婚", "納婿", "相親", "約會", "修飾垣牆", "穿屏扇架", "歸岫", "安砱",
    "修廚", "作窯", "裝潢", "安宅舍", "破屋壞垣", "平治道塗", "修置產室", "修倉庫", "造倉庫", "造寨",
    "築堤防", "作坡", "放水", "鑄造", "作染", "醞釀", "造車器", "畋獵", "結網", "割蜜", "教牛馬", "斷蟻",
    "養蠶", "接果", "斷乳", "進壽符", "起牌坊",
};

std::set<std::string> Names(const std::set<int> &Acts, bool In)
{
    std::set<std::string> r;
    for (int i = 0; i < SelUseCount; ++i)
        if (Acts.count(i) == In)
            r.insert(std::string(SelUseNames[size_t(i)]));
    return r;
}

template <size_t N>
std::set<std::string> Names(const std::string_view (&L)[N])
{
    std::set<std::string> r;
    for (auto n : L) {
        EXPECT_GE(SelUseFind(n), 0) << n;
        r.insert(std::string(n));
    }
    return r;
}

TEST(SeldayDataTest, EveryActivitySuitableAndAvoidedSomewhere)
{
    const TSeldayBook &b = DefaultSeldayBook();
    std::set<int> suitable, avoided, grade[3];
    for (int M = 1; M <= 12; ++M)
        for (int DF = 0; DF < 60; ++DF) {
            for (int g = 0; g < 3; ++g)
                for (int a : DataRow(b.SelUseRow(M, DF, g), TSeldayBook::UseRowSize)) {
                    suitable.insert(a);
                    grade[g].insert(a);
                }
            for (int a : DataRow(b.BadSelUseRow(M, DF), TSeldayBook::BadRowSize))
                avoided.insert(a);
        }
    EXPECT_EQ(Names(suitable, false), Names(NeverSuitable));
    EXPECT_EQ(Names(avoided, false), Names(NeverAvoided));
    // The searches that used to find nothing.
    for (auto n : {"入宅", "開光", "安門", "作灶", "入殮", "移柩", "納婿"}) {
        EXPECT_EQ(suitable.count(SelUseFind(n)), 1u) << n;
        EXPECT_EQ(grade[2].count(SelUseFind(n)), 1u) << n;
    }
    // The book's grades are not empty either.
    EXPECT_GT(grade[0].size(), 40u);
    EXPECT_GT(grade[1].size(), 50u);
}

TEST(SeldayDataTest, WholeDayVerdictsOfTheBookLeaveItsGradesEmpty)
{
    const TSeldayBook &b = DefaultSeldayBook();
    // 卷十 月厭: "子午月厌建防与天赦并如常例不与天赦并诸事皆忌" (the 午 month's 月厭
    // falls on 午 days: 庚午, the 子 month's on 子 days: 庚子); the joint clauses:
    // 四月己巳 (小會), 正月甲戌 (大會), 十月戊戌 (絕陽). 月破: "子午月值灾煞 … 不与德合并
    // 诸事皆忌" (庚午 in the 子 month). 月煞: "寅申巳亥月值闭日 … 不与德合并诸事皆忌"
    // (乙丑 in the 寅 month).
    const std::pair<int, int> cells[] = {{5, 7}, {11, 37}, {4, 6}, {1, 11}, {10, 35}, {11, 7}, {1, 2}};
    for (auto [M, DF] : cells) {
        EXPECT_TRUE(DataRow(b.SelUseRow(M, DF, 0), TSeldayBook::UseRowSize).empty()) << M << ' ' << DF;
        EXPECT_TRUE(DataRow(b.SelUseRow(M, DF, 1), TSeldayBook::UseRowSize).empty()) << M << ' ' << DF;
    }
    // With 天赦 the day goes as usual: 甲午, the 天赦 of summer, in the 午 month.
    EXPECT_FALSE(DataRow(b.SelUseRow(5, 31, 1), TSeldayBook::UseRowSize).empty());
}

TEST(SeldayDataTest, LinesThatForbidOneActivityOfAHeading)
{
    // 卷十一 under 开渠穿井: "壬日止忌开渠卯日止忌穿井"; under 补垣塞穴:
    // "土府土符地囊…止忌补垣" (土府 on the branch two past the month's).
    const TSeldayBook &b = DefaultSeldayBook();
    const int canal = SelUseFind("開渠"), well = SelUseFind("穿井"), wall = SelUseFind("補垣");
    int canals = 0, wells = 0;
    for (int M = 1; M <= 12; ++M)
        for (int DF = 0; DF < 60; ++DF)
            for (int g = 0; g < 2; ++g)
                for (int a : DataRow(b.SelUseRow(M, DF, g), TSeldayBook::UseRowSize)) {
                    EXPECT_FALSE(a == canal && DF % 10 == 9) << M << ' ' << DF; // 壬
                    EXPECT_FALSE(a == well && DF % 12 == 4) << M << ' ' << DF;  // 卯
                    EXPECT_FALSE(a == wall && DF % 12 == (M + 2) % 12) << M << ' ' << DF;
                    canals += a == canal;
                    wells += a == well;
                }
    EXPECT_GT(canals, 0);
    EXPECT_GT(wells, 0);
}

} // namespace

// The popular table's verdicts on the whole day are kept beside the lists,
// from either of its lists ("卯 壬辰" has 诸事不宜 among its 宜 words).
TEST(SeldayDataTest, PopularVerdictsOfTheDay)
{
    const TSeldayBook &b = DefaultSeldayBook();
    constexpr quint8 rest = TSeldayBook::VerdictNothingElse, all = TSeldayBook::VerdictAllBad;
    struct Case {
        int M, DF;
        quint8 Verdict;
    };
    const Case cases[] = {
        {1, 43, all},         // 寅 丙午: 解除 沐浴 | 诸事不宜
        {1, 57, rest},        // 寅 庚申: … 馀事勿取 | 开市 嫁娶
        {1, 54, rest | all},  // 寅 丁巳: … 馀事勿取 | 诸事不宜
        {2, 29, rest | all},  // 卯 壬辰: … 馀事勿取 诸事不宜 | …
        {1, 23, rest},        // 寅 丙戌: … | 馀事勿取
        {1, 1, 0},            // 寅 甲子
        {13, 1, 0},
        {1, 60, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(b.UseVerdict(c.M, c.DF), c.Verdict) << c.M << ' ' << c.DF;
}
