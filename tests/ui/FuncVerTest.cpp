/*
 * Checks the two ways a version text is read, as one float and part by part, and then the
 * program's own version as built and as saved to a file.
 */
#include "ui/FuncVer.h"
#include "foundation/HeldFolder.h"
#include "common/TestUtil.h"
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

TEST(FuncVer, VersionTextAsNumber)
{
    // Three parts join the first two before the point, so 9.2.15 gives 92.15, while two parts read
    // as a plain decimal. Four parts, a comma or no number give 0.
    struct { const char *text; float value; } rows[] = {
        {"9.2.15", 92.15f}, {"9.2", 9.2f}, {"10", 10.0f}, {"", 0.0f}, {"abc", 0.0f}, {"1.2.3.4", 0.0f}, {"9,2", 0.0f},
    };
    for (auto r : rows)
        EXPECT_FLOAT_EQ(AppVersionToFloat(QString::fromLatin1(r.text)), r.value) << r.text;
}

TEST(FuncVer, VersionsCompareAsVersions)
{
    // Parts compare as whole numbers, so 9.10 is above 9.9, and a missing part counts as 0.
    struct { const char *a, *b; int order; } rows[] = {
        {"9.2.5", "9.2.15", -1}, {"9.2.15", "10.0", -1}, {"10.0", "9.2.15", 1},
        {"9.2", "9.2.0", 0}, {"1.0.0", "1.0.0", 0}, {"9.10", "9.9", 1},
    };
    for (auto r : rows)
        EXPECT_EQ(CompareVersion(QString::fromLatin1(r.a), QString::fromLatin1(r.b)), r.order) << r.a << " " << r.b;
    // The float form would order these wrongly; the version order does not.
    EXPECT_GT(AppVersionToFloat(QStringLiteral("9.2.5")), AppVersionToFloat(QStringLiteral("9.2.15")));
}

TEST(FuncVer, AppVersionFromTheBuildAndItsFile)
{
    // Starting at -1 shows whether the call filled them in: a -1 left in v2 or v3 would fail the
    // digits-only pattern below.
    int v1 = -1, v2 = -1, v3 = -1, v4 = -1;
    GetBuildInfo(v1, v2, v3, v4);
    EXPECT_GE(v1, 0);
    EXPECT_EQ(AppVersion(), QStringLiteral("%1.%2.%3").arg(v1).arg(v2).arg(v3));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(AppVersion()).hasMatch());

    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/ver.txt");
    ASSERT_TRUE(SaveVersion(FolderAt(tmp.path()), QStringLiteral("ver.txt")));
    EXPECT_EQ(testutil::readFile(file), (AppVersion() + QStringLiteral("\r\n")).toUtf8());
    EXPECT_FALSE(SaveVersion(FolderAt(tmp.path() + QStringLiteral("/no/such")), QStringLiteral("ver.txt")));
}
