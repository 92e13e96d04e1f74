// Day gods as 《欽定協紀辨方書》 places them: each table below is the book's
// rule as it reads, checked on every month and day pillar.
#include "engines/selday/FateSelday.h"

#include "calendar/Date.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

const std::u16string Stems = u"甲乙丙丁戊己庚辛壬癸", Branches = u"子丑寅卯辰巳午未申酉戌亥";
const std::u16string MonthNames[12] = {u"正月", u"二月", u"三月", u"四月", u"五月", u"六月",
                                       u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

// The engine's pillar number (甲子 = 1 .. 癸亥 = 0) of a pillar name.
int PillarNo(std::u16string_view P)
{
    const size_t s = Stems.find(P[0]), b = Branches.find(P[1]);
    for (int k = 0; k < 60; ++k)
        if (size_t(k % 10) == s && size_t(k % 12) == b)
            return (k + 1) % 60;
    ADD_FAILURE() << "no pillar";
    return -1;
}

// The engine's branch number (亥 = 0, 子 = 1 ..) of a branch character.
int BranchNo(char16_t C)
{
    return int(Branches.find(C) + 1) % 12;
}

// (month, pillar) cells of a list written as the book writes it:
// "正月甲寅 … 四月丁巳己巳 …".
std::vector<std::pair<int, int>> Cells(std::u16string_view Text)
{
    std::vector<std::pair<int, int>> r;
    int month = 0;
    size_t i = 0;
    while (i < Text.size()) {
        if (Text[i] == u' ') {
            ++i;
            continue;
        }
        bool named = false;
        for (int m = 11; m >= 0 && !named; --m) // 十一月 before 一
            if (Text.substr(i, MonthNames[m].size()) == MonthNames[m]) {
                month = m + 1;
                i += MonthNames[m].size();
                named = true;
            }
        if (named)
            continue;
        r.push_back({month, PillarNo(Text.substr(i, 2))});
        i += 2;
    }
    return r;
}

struct TGods {
    std::array<bool, SelGodGoodCount> G{};
    std::array<bool, SelGodBadCount> B{};
};

TGods GodsOf(int M, int DF, bool TW = false)
{
    TSeldayDay D;
    D.DF = DF;
    D.DS = DF % 10;
    D.DB = DF % 12;
    D.M = M;
    D.MB = (M + 2) % 12;
    D.S = D.MB / 3;
    D.TW = TW;
    TGods g;
    AccSeldayGoodGods(D, g.G);
    AccSeldayBadGods(D, (D.DB - D.MB + 12) % 12, g.G, g.B);
    return g;
}

// Whether a god is present exactly on the given cells.
void ExpectOnlyOn(const std::vector<std::pair<int, int>> &On, bool Good, int God, const char *Name)
{
    for (int M = 1; M <= 12; ++M)
        for (int DF = 0; DF < 60; ++DF) {
            const TGods g = GodsOf(M, DF);
            const bool want = std::find(On.begin(), On.end(), std::make_pair(M, DF)) != On.end();
            EXPECT_EQ(Good ? g.G[size_t(God)] : g.B[size_t(God)], want) << Name << " month " << M << " pillar " << DF;
        }
}

// A god placed by branch: month 1's branch, then one step a month.
std::vector<std::pair<int, int>> ByBranch(char16_t First, int Step)
{
    std::vector<std::pair<int, int>> r;
    const int b0 = int(Branches.find(First));
    for (int M = 1; M <= 12; ++M)
        for (int DF = 0; DF < 60; ++DF)
            if (DF % 12 == BranchNo(Branches[size_t(((b0 + Step * (M - 1)) % 12 + 12) % 12)]))
                r.push_back({M, DF});
    return r;
}

TEST(SeldayGodsBookTest, TianYuanOnOnePillarAMonth)
{
    // 卷五 天願: "正月乙亥 二月甲戌 三月乙酉 四月丙申 五月丁未 六月戊午 七月己巳 八月庚辰
    // 九月辛卯 十月壬寅 十一月癸丑 十二月甲子".
    const auto on = Cells(u"正月乙亥 二月甲戌 三月乙酉 四月丙申 五月丁未 六月戊午 七月己巳 八月庚辰 九月辛卯 "
                          u"十月壬寅 十一月癸丑 十二月甲子");
    ASSERT_EQ(on.size(), 12u);
    ExpectOnlyOn(on, true, 25, "天願");
}

TEST(SeldayGodsBookTest, MuCangBySeason)
{
    // 卷十 母倉: "春月亥日吉子日次之夏月寅日吉卯日次之冬月申日吉酉日次之 … 秋月之辰戌丑未日".
    const std::u16string bySeason[4] = {u"申酉", u"亥子", u"寅卯", u"辰戌丑未"}; // winter first
    std::vector<std::pair<int, int>> on;
    for (int M = 1; M <= 12; ++M)
        for (int DF = 0; DF < 60; ++DF) {
            const int season = ((M + 2) % 12) / 3;
            for (char16_t c : bySeason[season])
                if (DF % 12 == BranchNo(c))
                    on.push_back({M, DF});
        }
    ExpectOnlyOn(on, true, 26, "母倉");
    // After 土王用事 also on 巳 and 午 days.
    EXPECT_TRUE(GodsOf(3, PillarNo(u"己巳"), true).G[26]);
    EXPECT_TRUE(GodsOf(6, PillarNo(u"甲午"), true).G[26]);
    EXPECT_FALSE(GodsOf(6, PillarNo(u"甲午"), false).G[26]);
}

TEST(SeldayGodsBookTest, TianYiAndTianZeiByBranch)
{
    // 卷四 天醫: from 戌 in the 寅 month forward; 卷六 天賊: from 丑 backward.
    ExpectOnlyOn(ByBranch(u'戌', 1), true, 18, "天醫");
    ExpectOnlyOn(ByBranch(u'丑', -1), false, 28, "天賊");
}

TEST(SeldayGodsBookTest, YangCuoAndYinCuoAsTheTwoLists)
{
    // 卷十 月厭.
    ExpectOnlyOn(Cells(u"正月甲寅 二月乙卯 三月甲辰 四月丁巳己巳 六月丁未己未 七月庚申 八月辛酉 九月庚戌 十月癸亥 "
                       u"十二月癸丑"),
                 false, 74, "陽錯");
    ExpectOnlyOn(Cells(u"正月庚戌 二月辛酉 三月庚申 四月丁未己未 六月丁巳己巳 七月甲辰 八月乙卯 九月甲寅 十月癸丑 "
                       u"十二月癸亥"),
                 false, 75, "陰錯");
}

class SeldayMonthDaysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    TVadSelday S;
};

TEST_F(SeldayMonthDaysTest, FifteenthOfEachMonthOf2024)
{
    // Counted by hand: the day pillar from 1949-10-01 (甲子), the officer from
    // the month branch, the 黃道/黑道 god from 青龍 on 子 in 寅 and 申 months,
    // on 寅 in 卯 and 酉 months and so on.
    struct Case {
        int Mo;
        const char16_t *Pillar;
        int Officer; // 0 建 .. 11 閉
        const char16_t *Yellow;
        bool TianYi, TianZei;
    };
    const Case cases[] = {
        {1, u"戊寅", 1, u"金匱", false, true},  {2, u"己酉", 7, u"玄武", false, false},
        {3, u"戊寅", 11, u"青龍", false, false}, {4, u"己酉", 5, u"天德", false, false},
        {5, u"己卯", 10, u"玄武", false, false}, {6, u"庚戌", 4, u"天刑", false, false},
        {7, u"庚辰", 9, u"白虎", false, false},  {8, u"辛亥", 3, u"勾陳", false, false},
        {9, u"壬午", 9, u"金匱", false, true},   {10, u"壬子", 2, u"天牢", false, false},
        {11, u"癸未", 8, u"明堂", true, false},  {12, u"癸丑", 1, u"天德", false, false},
    };
    // The eleven of the twelve that the engine names (天德 of the cycle has
    // no index of its own): good 47..51, bad 37..39 and 45..47.
    const std::pair<std::u16string_view, std::pair<bool, int>> yellow[] = {
        {u"青龍", {true, 47}}, {u"明堂", {true, 48}},  {u"金匱", {true, 49}},  {u"玉堂", {true, 50}},
        {u"司命", {true, 51}}, {u"天刑", {false, 37}}, {u"朱雀", {false, 38}}, {u"白虎", {false, 39}},
        {u"天牢", {false, 45}}, {u"玄武", {false, 46}}, {u"勾陳", {false, 47}},
    };
    for (const Case &c : cases) {
        S.SeldayDate->SetVadDate(1, 2024, c.Mo, 15, 12, 0, 0);
        S.AccSelday();
        EXPECT_EQ(S.SeldayDate->P4[2].FG(), PillarNo(c.Pillar)) << c.Mo;
        EXPECT_EQ(S.CeDay, c.Officer) << c.Mo;
        for (const auto &[god, where] : yellow) {
            const bool on = where.first ? S.SelGodGood[size_t(where.second)] : S.SelGodBad[size_t(where.second)];
            EXPECT_EQ(on, god == std::u16string_view(c.Yellow)) << c.Mo;
        }
        EXPECT_EQ(S.SelGodGood[18], c.TianYi) << c.Mo;
        EXPECT_EQ(S.SelGodBad[28], c.TianZei) << c.Mo;
        EXPECT_EQ(S.SelGodBad[59], c.Officer == 6) << c.Mo; // 月破 is the 破 day
    }
}

TEST_F(SeldayMonthDaysTest, MoneyGodSeatAndFetusGodPlaces)
{
    // 財神 on 丙 and 丁 days stands in 西南 (5), as 財神方位 has it.
    for (int d = 0; d < 10; ++d) {
        S.SeldayDate->SetVadDate(1, 2024, 1, 1 + d, 12, 0, 0);
        S.AccSelday();
        const int stem = S.SeldayDate->P4[2].TG(); // 甲 = 1
        if (stem == 3 || stem == 4) {
            EXPECT_EQ(S.CaiShenSeat8Pos, 5);
            EXPECT_EQ(S.CaiShenSeat8Pos, S.MoneyGodSeat8Pos);
        }
    }
    EXPECT_EQ(BabyGodStr[PillarNo(u"辛丑")], QStringLiteral("廚灶廁"));
    EXPECT_EQ(BabyGodStr[PillarNo(u"甲辰")], QStringLiteral("門雞栖"));
    EXPECT_EQ(BabyGodStr[PillarNo(u"甲戌")], QStringLiteral("門雞栖"));
    EXPECT_EQ(BabyGodStr[PillarNo(u"甲子")], QStringLiteral("門碓"));
}

} // namespace
