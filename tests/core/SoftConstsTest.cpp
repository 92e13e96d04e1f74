/*
 * Checks the fixed module tables that other code indexes by row number: how ids are built from
 * them, that each row is well formed, and which modules are enabled. The expected row numbers are
 * written out, so inserting or moving a row in DidIrizData breaks these tests even when its
 * content is right.
 */
#include "core/SoftConsts.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace {

TEST(SoftConsts, Identifiers)
{
    // The number is a row index, not the id: row 18 holds id 51. One function puts a fixed a in
    // front, the other the letter of the running platform.
    EXPECT_EQ(DidIrizIDa(18), QStringLiteral("a51"));
    EXPECT_EQ(DidIrizIDa(40), QStringLiteral("a99"));
    EXPECT_EQ(DidIrizID(19), QLatin1String(VadID[VadPlatformIndex()]) + QStringLiteral("52"));
    EXPECT_STREQ(VadID[0], "W"); // Windows
    EXPECT_STREQ(VadID[4], "W"); // WinRT
#ifdef Q_OS_LINUX
    EXPECT_EQ(DidIrizID(19), QStringLiteral("L52"));
#endif
}

TEST(SoftConsts, RowsAreWellFormed)
{
    // Remembers the count column first seen for each table, to compare with later rows that name
    // the same table.
    QHash<QString, QString> countOfTable;
    for (int i = 0; i < DidIrizCount; ++i) {
        const TDidIrizItem &r = DidIrizData[i];
        const QString id = QLatin1String(r.ID);
        EXPECT_EQ(id.size(), 2) << i;
        EXPECT_TRUE(id[0].isDigit() && id[1].isDigit()) << i;
        EXPECT_LE(qstrlen(r.Code), 1u) << i;
        const QString table = QLatin1String(r.TableName);
        if (table.isEmpty())
            continue;
        // A module with a record table counts its rows in Bir.
        if (r.Enabled)
            EXPECT_NE(qstrlen(r.CountField), 0u) << i;
        const QString count = QLatin1String(r.CountField);
        // Every row naming a table names the same count column.
        if (countOfTable.contains(table))
            EXPECT_EQ(countOfTable[table], count) << i;
        else
            countOfTable.insert(table, count);
    }
    EXPECT_EQ(countOfTable.value(QStringLiteral("BirHouse")), QStringLiteral("iHouseCount"));
    EXPECT_EQ(countOfTable.size(), 8);
}

TEST(SoftConsts, SharedIdFindsTheFirstRow)
{
    int first = -1, count = 0;
    for (int i = 0; i < DidIrizCount; ++i)
        if (qstrcmp(DidIrizData[i].ID, "72") == 0 && count++ == 0)
            first = i;
    // Rows 25 and 39 share id 72. A search from the top stops at 25, the disabled one, so the
    // enabled row cannot be reached by id that way.
    EXPECT_EQ(first, 25);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(DidIrizData[25].Enabled);
    EXPECT_TRUE(DidIrizData[39].Enabled);
}

TEST(SoftConsts, GroupListsOnlyEnabledModules)
{
    QList<int> listed;
    // Negative entries name no module and must be skipped before indexing; six entries are -1.
    for (int n : DidIrizGroup)
        if (n >= 0 && DidIrizData[n].Enabled)
            listed << n;
    EXPECT_EQ(listed, (QList<int>{18, 19}));
    EXPECT_EQ(std::count(DidIrizGroup.begin(), DidIrizGroup.end(), -1), 6);
}

} // namespace
