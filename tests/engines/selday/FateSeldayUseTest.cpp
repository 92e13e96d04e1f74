/*
 * Checks how TVadSelday turns a book's rows into suitable activities for three grades plus an
 * avoid list, and how the routines that edit and query those lists behave. A test book keeps its
 * rows in maps by month, day and grade, so a run sees just what the test stored. Tests with rows
 * follow one order: install the book, set a date, read the month and day numbers it yields, store
 * rows under them, then call AccSelday again to rebuild the lists.
 */
#include "engines/selday/FateSelday.h"

#include "calendar/Date.h"
#include "engines/selday/SeldayBook.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

// Rows given by the test; the rule book only records that it ran.
class TTestBook : public TSeldayBook {
public:
    std::map<std::tuple<int, int, int>, std::array<quint8, UseRowSize>> Use;
    std::map<std::pair<int, int>, std::array<quint8, BadRowSize>> Bad;
    mutable int RulesRun = 0;
    mutable int LastMode = -1;
    std::vector<int> RuleAdds;

    // Bytes after the list stay 0, which is itself an activity number, so a short list needs its
    // RowEnd. Terminate = false is meant for a list that fills the whole row.
    void SetUse(int M, int DF, int g, std::vector<int> L, bool Terminate = true)
    {
        std::array<quint8, UseRowSize> row{};
        size_t i = 0;
        for (int x : L)
            row[i++] = quint8(x);
        if (Terminate && i < row.size())
            row[i] = RowEnd;
        Use[{M, DF, g}] = row;
    }
    void SetBad(int M, int DF, std::vector<int> L)
    {
        std::array<quint8, BadRowSize> row{};
        size_t i = 0;
        for (int x : L)
            row[i++] = quint8(x);
        // Written without a bounds check, so the list must be shorter than BadRowSize.
        row[i] = RowEnd;
        Bad[{M, DF}] = row;
    }
    const quint8 *SelUseRow(int M, int DF, int g) const override
    {
        auto it = Use.find({M, DF, g});
        return it == Use.end() ? nullptr : it->second.data();
    }
    const quint8 *BadSelUseRow(int M, int DF) const override
    {
        auto it = Bad.find({M, DF});
        return it == Bad.end() ? nullptr : it->second.data();
    }
    void ApplyRules(TVadSelday &Selday, int BookMode) const override
    {
        ++RulesRun;
        LastMode = BookMode;
        Selday.AddUse(2, RuleAdds);
    }
};

std::vector<int> Set(const std::array<bool, SelUseCount> &g)
{
    std::vector<int> r;
    for (int i = 0; i < SelUseCount; ++i)
        if (g[i])
            r.push_back(i);
    return r;
}

class SeldayUseTest : public ::testing::Test {
protected:
    void At(int Y, int Mo, int D)
    {
        S.SeldayDate->SetVadDate(1, Y, Mo, D, 12, 0, 0);
        S.AccSelday();
    }
    // Declared before S, so it is destroyed after the object that was given its address.
    TTestBook Book;
    TVadSelday S;
};

TEST_F(SeldayUseTest, NoRowsNoActivities)
{
    S.SetSeldayBook(&Book);
    // Both lookups return nullptr here, so this covers a day for which the book has no row.
    At(2024, 5, 1);
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(Set(S.SelUse[g]).empty());
    EXPECT_TRUE(Set(S.BadSelUse).empty());
}

TEST_F(SeldayUseTest, RowsFillGradesAndSuitableWinsOverAvoid)
{
    S.SetSeldayBook(&Book);
    At(2024, 5, 1);
    const int M = S.Day().M, DF = S.Day().DF;
    Book.SetUse(M, DF, 0, {2, 35});
    Book.SetUse(M, DF, 1, {2, 35, 27});
    Book.SetUse(M, DF, 2, {36, 51, 200}); // an unknown byte is skipped
    Book.SetBad(M, DF, {52, 88, 36, 142});
    // Activity 142 enters grade 2 only through ApplyRules, yet must leave the avoid list, so the
    // avoid list has to be settled against the grades as the rules left them.
    Book.RuleAdds = {142};
    S.VadSeldayOp->SeldayBookMode = 1;
    S.AccSelday();
    EXPECT_EQ(Set(S.SelUse[0]), (std::vector<int>{2, 35}));
    EXPECT_EQ(Set(S.SelUse[1]), (std::vector<int>{2, 27, 35}));
    EXPECT_EQ(Set(S.SelUse[2]), (std::vector<int>{36, 51, 142}));
    // 36 and 142 are suitable (142 through the book), so only suitable.
    EXPECT_EQ(Set(S.BadSelUse), (std::vector<int>{52, 88}));
    EXPECT_EQ(Book.LastMode, 1);

    // A full row without its end byte is read to its last byte only.
    std::vector<int> all;
    for (int i = 0; i < TSeldayBook::UseRowSize; ++i)
        all.push_back(i);
    Book.SetUse(M, DF, 2, all, false);
    // Otherwise 142 could join grade 2 and spoil the count.
    Book.RuleAdds.clear();
    S.AccSelday();
    EXPECT_EQ(Set(S.SelUse[2]).size(), size_t(TSeldayBook::UseRowSize));
    EXPECT_FALSE(S.SelUse[2][TSeldayBook::UseRowSize]);
}

TEST_F(SeldayUseTest, VisibleEclipseEmptiesEveryGradeButKeepsTheAvoidList)
{
    // Total solar eclipse of 2009-07-22, seen in China.
    S.SetSeldayBook(&Book);
    At(2009, 7, 22);
    ASSERT_TRUE(S.SeldayDate->SolarEclipse.See || S.SeldayDate->MoonEclipse.See);
    const int M = S.Day().M, DF = S.Day().DF;
    Book.SetUse(M, DF, 0, {2});
    Book.SetUse(M, DF, 2, {24, 52});
    Book.SetBad(M, DF, {52, 60});
    Book.RuleAdds = {5};
    // At() has already run AccSelday once; the count must cover only the run below.
    Book.RulesRun = 0;
    S.AccSelday();
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(Set(S.SelUse[g]).empty());
    EXPECT_EQ(Book.RulesRun, 0);
    // 52 stands in both the grade 2 row and the avoid row; with the grades emptied, nothing takes
    // it off the avoid list.
    EXPECT_EQ(Set(S.BadSelUse), (std::vector<int>{52, 60}));
}

TEST_F(SeldayUseTest, EditingRoutines)
{
    const int a[] = {3, 50}, b[] = {50}, none[] = {0};
    S.AddUse(-1, a);
    S.AddUse(1, std::span<const int>());
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(Set(S.SelUse[g]), (std::vector<int>{3, 50}));
    // Only grade 0 loses 50; grades 1 and 2 still hold it.
    S.DelUse(0, b);
    EXPECT_EQ(Set(S.SelUse[0]), (std::vector<int>{3}));
    // 999 and -1 lie outside the activity range and are ignored.
    S.AddUse(2, std::vector<int>{7, 999, -1});
    // Keeps what is both set and listed: {3, 7, 50} against {7, 3, 8} leaves {3, 7}, and 8 is not
    // added.
    S.SetSaveUse(2, std::vector<int>{7, 3, 8});
    EXPECT_EQ(Set(S.SelUse[2]), (std::vector<int>{3, 7}));
    S.CopyUse(-1, 3, 4);
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(S.SelUse[g][4]);
    S.CopyUse(1, 60, 61);
    EXPECT_FALSE(S.SelUse[1][61]);

    EXPECT_TRUE(S.HaveUseOr(std::vector<int>{7, 120}, 2));
    EXPECT_FALSE(S.HaveUseOr(std::vector<int>{7}, 1)); // grade 1 only
    EXPECT_TRUE(S.HaveUseOr(std::vector<int>{7}, -1));
    EXPECT_FALSE(S.HaveUseOr(std::span<const int>(), -1));
    // No single grade holds all three by now: 50 is left only in grade 1 and 7 only in grade 2.
    // The match is therefore made across the grades together.
    EXPECT_TRUE(S.HaveUseAnd(std::vector<int>{3, 7, 50}));
    EXPECT_FALSE(S.HaveUseAnd(std::vector<int>{3, 8}));
    // An empty list counts as no match, not as trivially fulfilled.
    EXPECT_FALSE(S.HaveUseAnd(std::span<const int>()));
    EXPECT_FALSE(S.HaveUseOr(none, -1));

    S.BadSelUse[9] = true;
    S.DelAllUse(1);
    EXPECT_TRUE(Set(S.SelUse[1]).empty());
    EXPECT_FALSE(Set(S.SelUse[0]).empty());
    EXPECT_TRUE(S.BadSelUse[9]);
    // Grade -1 clears the avoid list too, which clearing a single grade left alone.
    S.DelAllUse(-1);
    EXPECT_TRUE(Set(S.SelUse[0]).empty());
    EXPECT_FALSE(S.BadSelUse[9]);
}

TEST_F(SeldayUseTest, GroupEnds)
{
    // Entries are inclusive ends: the last one is the last activity number, not the count.
    EXPECT_EQ(SelUseRoot.back(), SelUseCount - 1);
    EXPECT_EQ(SelUseRoot[0], 1);
    EXPECT_EQ(SelUseRoot[4], 107);
}

} // namespace
