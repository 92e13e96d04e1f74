// The generated almanac activity tables: layout and the known sample rows.
#include "engines/selday/SeldayBook.h"

#include "engines/selday/FateSeldayOp.h"
#include "engines/selday/SelUseNames.h"

#include <gtest/gtest.h>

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
                    if (i > 0)
                        EXPECT_LT(r[i - 1], r[i]); // no activity twice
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

} // namespace
