// The rules of the two almanac books on synthetic table rows.
#include "engines/selday/SeldayBook.h"

#include "calendar/Date.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/SelUseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// The same rows on every day; the rules are the program's.
class TRowBook : public TSeldayBook {
public:
    std::array<std::array<quint8, UseRowSize>, 3> Use{};
    std::array<quint8, BadRowSize> Bad{};

    // Rows start out empty. Without RowEnd in front, the zero bytes would read as activity 0.
    TRowBook()
    {
        for (auto &r : Use)
            r[0] = RowEnd;
        Bad[0] = RowEnd;
    }
    void SetUse(int g, const std::vector<int> &L)
    {
        auto &r = Use[size_t(g)];
        // Clears what an earlier, longer list left behind, since tests replace rows midway.
        r.fill(0);
        size_t i = 0;
        for (int x : L)
            r[i++] = quint8(x);
        // A list that fills the row leaves no room for the end byte; the reader then stops at the
        // row size.
        if (i < r.size())
            r[i] = RowEnd;
    }
    void SetBad(const std::vector<int> &L)
    {
        Bad.fill(0);
        size_t i = 0;
        for (int x : L)
            Bad[i++] = quint8(x);
        Bad[i] = RowEnd;
    }
    // Month and day are ignored, so differences between days come from the date and the rules
    // alone. ApplyRules is not overridden, which keeps the real rules in play.
    const quint8 *SelUseRow(int, int, int g) const override { return Use[size_t(g)].data(); }
    const quint8 *BadSelUseRow(int, int) const override { return Bad.data(); }
};

int BookUse(std::string_view Name)
{
    const int i = SelUseFind(Name);
    // A misspelt name is reported here, at the lookup, with the name in the message.
    EXPECT_GE(i, 0) << std::string(Name);
    return i;
}

// Returns ascending activity numbers, so expected lists must be written in that order, whatever
// the order in the row.
std::vector<int> BookActs(const std::array<bool, SelUseCount> &g)
{
    std::vector<int> r;
    for (int i = 0; i < SelUseCount; ++i)
        if (g[size_t(i)])
            r.push_back(i);
    return r;
}

// Both ends are included: 0 to 86 gives 87 activities.
std::vector<int> BookRange(int From, int To)
{
    std::vector<int> r;
    for (int i = From; i <= To; ++i)
        r.push_back(i);
    return r;
}

class SeldayBookTest : public ::testing::Test {
protected:
    void SetUp() override { S.SetSeldayBook(&Book); }
    // Every day from a date on, at noon, until Visit returns false or Days ran.
    void EachDay(int Y, int Mo, int D, int Days, const std::function<bool()> &Visit)
    {
        S.SeldayDate->SetVadDate(1, Y, Mo, D, 12, 0, 0);
        for (int i = 0; i < Days; ++i) {
            // Changing the date does not refresh the lists by itself, so each day is computed
            // before Visit looks at it.
            S.AccSelday();
            if (!Visit())
                return;
            S.SeldayDate->IncDay();
        }
    }
    // A visible eclipse empties the grades on its own, so tests skip such days to see the effect
    // of the rule they are about.
    bool Eclipse() const { return S.SeldayDate->SolarEclipse.See || S.SeldayDate->MoonEclipse.See; }
    TRowBook Book;
    TVadSelday S;
};

TEST_F(SeldayBookTest, MieMoWithTheBuiltInBookEmptiesEveryGradeAndKeepsTheAvoidList)
{
    // The three rows together cover activities 0 to 153, so the rule has something to strike in
    // every grade.
    Book.SetUse(0, BookRange(0, 86));
    Book.SetUse(1, BookRange(0, 86));
    Book.SetUse(2, BookRange(67, 153));
    const std::vector<int> bad{BookUse("嫁娶"), BookUse("祭祀"), BookUse("安葬"), BookUse("沐浴")};
    Book.SetBad(bad);
    int seen = 0;
    for (int mode : {0, 1}) {
        S.VadSeldayOp->SeldayBookMode = mode;
        EachDay(2020, 1, 1, 3 * 366, [&] {
            // Only days flagged by SelGodBad[72] matter; the others pass through unchecked.
            if (!S.SelGodBad[72] || Eclipse())
                return true;
            if (mode == 0) {
                // Both modes walk the same dates, so counting in one of them is enough.
                ++seen;
                for (int g = 0; g < 3; ++g)
                    EXPECT_TRUE(BookActs(S.SelUse[size_t(g)]).empty());
                // All four stay, even those also listed as suitable, because the emptied grades no
                // longer claim them. The order is by activity number, not that of the bad list.
                EXPECT_EQ(BookActs(S.BadSelUse), (std::vector<int>{BookUse("祭祀"), BookUse("沐浴"), BookUse("嫁娶"), BookUse("安葬")}));
            } else {
                // The common rule keeps five activities (a later one may strike
                // 沐浴); suitable ones leave the avoid list.
                const auto got = BookActs(S.SelUse[0]);
                EXPECT_TRUE(got == (std::vector<int>{BookUse("祭祀"), BookUse("解除"), BookUse("沐浴")}) ||
                            got == (std::vector<int>{BookUse("祭祀"), BookUse("解除")}));
                std::vector<int> avoid{BookUse("嫁娶"), BookUse("安葬")};
                // 沐浴 is in the avoid row as well, so it shows up there exactly when grade 0 has
                // lost it. It goes in front because its number is lower than that of 嫁娶.
                if (!S.SelUse[0][size_t(BookUse("沐浴"))])
                    avoid.insert(avoid.begin(), BookUse("沐浴"));
                EXPECT_EQ(BookActs(S.BadSelUse), avoid);
            }
            return true;
        });
    }
    // Guards against a pass in which no day met the condition and nothing was checked.
    EXPECT_GT(seen, 0);
}

TEST_F(SeldayBookTest, SecondBookNeverSuitsBedOnItsMansions)
{
    const int bed = BookUse("安床");
    for (int g = 0; g < 3; ++g)
        Book.SetUse(g, {BookUse("祭祀"), bed});
    S.VadSeldayOp->SeldayBookMode = 1;
    // Counts, for each mansion 0 to 27, the days on which grade 2 kept 安床.
    std::array<int, 28> withBed{};
    EachDay(2023, 1, 1, 400, [&] {
        if (Eclipse())
            return true;
        // These 13 mansions and the 15 checked after the walk make up all 28, so each is tested
        // one way or the other.
        constexpr std::array<int, 13> Struck{0, 2, 5, 10, 11, 12, 15, 17, 19, 22, 24, 25, 26};
        const bool listed = std::find(Struck.begin(), Struck.end(), S.SeldayDate->Star28[2]) != Struck.end();
        for (int g = 0; g < 3; ++g)
            if (listed)
                EXPECT_FALSE(S.SelUse[size_t(g)][size_t(bed)]) << S.SeldayDate->Star28[2];
        if (S.SelUse[2][size_t(bed)])
            ++withBed[size_t(S.SeldayDate->Star28[2])];
        return true;
    });
    // The common rules do not touch 安床: every other mansion keeps it on some day.
    for (int x : {1, 3, 4, 6, 7, 8, 9, 13, 14, 16, 18, 20, 21, 23, 27})
        EXPECT_GT(withBed[size_t(x)], 0) << x;

    // The built-in book has no mansion rule.
    S.VadSeldayOp->SeldayBookMode = 0;
    // Mansion 0 is on the struck list of the second book; one day where it keeps 安床 proves the
    // built-in book lacks that rule, and the walk can stop there.
    bool any = false;
    EachDay(2023, 1, 1, 400, [&] {
        if (S.SeldayDate->Star28[2] == 0 && S.SelUse[2][size_t(bed)])
            any = true;
        return !any;
    });
    EXPECT_TRUE(any);
}

TEST_F(SeldayBookTest, CarTradeFollowsShopOpeningInTheBuiltInBook)
{
    const int shop = BookUse("開市"), car = BookUse("買賣車");
    // 開市 and 買賣車 are put in different grades on purpose: 買賣車 in grade 2 can then come only from
    // the rule, and in grade 1 it has no 開市 to lean on.
    Book.SetUse(2, {shop});
    Book.SetUse(1, {car});
    S.VadSeldayOp->SeldayBookMode = 0;
    int withCar = 0, struck = 0;
    EachDay(2022, 1, 1, 730, [&] {
        if (Eclipse())
            return true;
        // Any one of these six flags keeps 買賣車 out even where 開市 remains. With 開市 set and only
        // SelGodBad[34] raised, the expected value is true && !true, so false.
        const bool c6 = S.SelGodBad[34] || S.SelGodBad[161] || S.SelGodBad[61] || S.SelGodBad[29] ||
                        S.SelGodBad[49] || S.SelGodBad[33];
        const bool shopped = S.SelUse[2][size_t(shop)];
        EXPECT_EQ(S.SelUse[2][size_t(car)], shopped && !c6);
        // Grade 1 listed 買賣車 without 開市: struck.
        EXPECT_FALSE(S.SelUse[1][size_t(car)]);
        withCar += S.SelUse[2][size_t(car)];
        // Counts days where 開市 survived despite flag 34, which shows that 買賣車 was dropped for the
        // flag and not for want of 開市.
        struck += shopped && S.SelGodBad[34];
        return true;
    });
    EXPECT_GT(withCar, 0);
    EXPECT_GT(struck, 0); // 往亡 days where 開市 stayed but 買賣車 went
}

TEST_F(SeldayBookTest, FourPartingDaysKeepShortLists)
{
    const std::vector<int> keep01{BookUse("祭祀"), BookUse("沐浴"), BookUse("解除"), BookUse("修飾垣牆"), BookUse("平治道塗"),
                                  BookUse("補垣"), BookUse("塞穴"), BookUse("伐木"), BookUse("破屋壞垣")};
    const std::vector<int> keep2{BookUse("剃頭"), BookUse("求醫療病"), BookUse("拆卸"), BookUse("開生墳"), BookUse("進壽符"),
                                 BookUse("合壽木"), BookUse("入殮"), BookUse("成除服"), BookUse("移柩"), BookUse("破土"),
                                 BookUse("啟攢"), BookUse("火化"), BookUse("進塔"), BookUse("安葬")};
    // L is taken by value, so the additions go into a copy. Repeated numbers do no harm, as they
    // set the same flag twice.
    auto with = [](std::vector<int> L, const std::vector<int> &More) {
        L.insert(L.end(), More.begin(), More.end());
        return L;
    };
    // The ranges supply activities that must be struck, the keep lists those that may stay. The
    // longest row is the third, with 46 + 14 = 60 entries, so all of them get an end byte.
    Book.SetUse(0, with(BookRange(0, 40), keep01));
    Book.SetUse(1, with(BookRange(24, 60), keep01));
    Book.SetUse(2, with(BookRange(108, 153), keep2));
    S.VadSeldayOp->SeldayBookMode = 1;
    int seen = 0;
    EachDay(2021, 1, 1, 4 * 365, [&] {
        if (!(S.SelGodBad[159] || S.SelGodBad[160]) || Eclipse())
            return true;
        ++seen;
        for (int g = 0; g < 3; ++g) {
            const auto &keep = g < 2 ? keep01 : keep2;
            const auto got = BookActs(S.SelUse[size_t(g)]);
            // The limits are the sizes of the keep lists: nine for grades 0 and 1, fourteen for
            // grade 2. Fewer is allowed, since later rules may strike more.
            EXPECT_LE(got.size(), g < 2 ? 9u : 14u);
            for (int a : got)
                EXPECT_NE(std::find(keep.begin(), keep.end(), a), keep.end()) << g << ' ' << a;
        }
        // 祭祀 is deleted by no later common rule.
        EXPECT_TRUE(S.SelUse[0][size_t(BookUse("祭祀"))]);
        return true;
    });
    EXPECT_GT(seen, 0);

    // Only what the table had set survives: an empty grade stays empty.
    Book.SetUse(1, {});
    EachDay(2021, 1, 1, 4 * 365, [&] {
        // No eclipse check is needed here, because an eclipse would leave the grade empty as well.
        if (S.SelGodBad[159] || S.SelGodBad[160])
            EXPECT_TRUE(BookActs(S.SelUse[1]).empty());
        return true;
    });
}

TEST_F(SeldayBookTest, LunarNewYearHasNoBurialActivity)
{
    const std::vector<int> burial{BookUse("合壽木"), BookUse("成除服"), BookUse("入殮"), BookUse("移柩"), BookUse("破土"),
                                  BookUse("啟攢"),   BookUse("火化"),   BookUse("進塔"), BookUse("安葬"), BookUse("修墳"),
                                  BookUse("進壽符"), BookUse("開生墳"), BookUse("立碑")};
    // Every grade holds nothing but burial activities, so whatever is left over on the day is a
    // failure.
    for (int g = 0; g < 3; ++g)
        Book.SetUse(g, burial);
    // 春節 of 2020 .. 2025.
    const int days[][3] = {{2020, 1, 25}, {2021, 2, 12}, {2022, 2, 1}, {2023, 1, 22}, {2024, 2, 10}, {2025, 1, 29}};
    for (int mode : {0, 1}) {
        S.VadSeldayOp->SeldayBookMode = mode;
        for (const auto &d : days) {
            S.SeldayDate->SetVadDate(1, d[0], d[1], d[2], 12, 0, 0);
            S.AccSelday();
            // Confirms that the solar date really is the first day of the first lunar month before
            // the rule is judged.
            ASSERT_EQ(S.Day().LM, 1);
            ASSERT_EQ(S.Day().LD, 1);
            for (int g = 0; g < 3; ++g)
                for (int a : burial)
                    EXPECT_FALSE(S.SelUse[size_t(g)][size_t(a)]) << mode << ' ' << d[0] << ' ' << a;
        }
        // The day after keeps some of them.
        S.SeldayDate->SetVadDate(1, 2024, 2, 11, 12, 0, 0);
        S.AccSelday();
        // The rows are unchanged, so this shows that the strike belongs to the one day and does
        // not carry over to the next.
        EXPECT_TRUE(S.SelUse[0][size_t(BookUse("立碑"))]);
    }
}

TEST_F(SeldayBookTest, BurialAndCarRidersInTheBuiltInBook)
{
    // Where 安葬 stays suitable in a grade, 火化 and 進塔 join it there.
    const int an = BookUse("安葬"), hua = BookUse("火化"), ta = BookUse("進塔");
    Book.SetUse(0, {an});
    // A grade without 安葬, to show that 火化 is not added across grades.
    Book.SetUse(1, {BookUse("祭祀")});
    Book.SetBad({hua, BookUse("嫁娶")});
    S.VadSeldayOp->SeldayBookMode = 0;
    int kept = 0;
    EachDay(2024, 3, 1, 120, [&] {
        if (Eclipse())
            return true;
        const bool a = S.SelUse[0][size_t(an)];
        // No suitable row lists 火化 or 進塔, so only the rule can have set them, and they must come
        // and go with 安葬.
        EXPECT_EQ(S.SelUse[0][size_t(hua)], a);
        EXPECT_EQ(S.SelUse[0][size_t(ta)], a);
        EXPECT_FALSE(S.SelUse[1][size_t(hua)]);
        // Suitable and to avoid: shown as suitable only.
        EXPECT_EQ(S.BadSelUse[size_t(hua)], !a);
        // 嫁娶 is in no suitable row, so nothing may remove it from the avoid list.
        EXPECT_TRUE(S.BadSelUse[size_t(BookUse("嫁娶"))]);
        kept += a;
        return true;
    });
    // Without a day that kept 安葬, the comparisons above would hold with everything false.
    EXPECT_GT(kept, 0);
}

} // namespace
