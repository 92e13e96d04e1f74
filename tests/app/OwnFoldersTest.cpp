// Each test runs in folders of its own: where the program makes its copies of
// records and sweeps those of killed programs, its pictures folder, its
// settings, data and lock all lie in the test's folder, never the runner's.
#include "core/DBCopyDir.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <gtest/gtest.h>

namespace {

TEST(OwnFolders, TheProgramsTemporaryAndUserFoldersAreTheTests)
{
    const QString own = qEnvironmentVariable("VELMORA_TEST_OWN_FOLDERS");
    ASSERT_FALSE(own.isEmpty()) << "the test runs in the runner's folders";
    const struct {
        const char *Name;
        QString Path;
    } places[] = {
        {"copies of records", DBCopyTempDir()},
        {"home", QDir::homePath()},
        {"pictures", QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)},
        {"downloads", QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)},
        {"settings", QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)},
        {"data", QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)},
        {"runtime", QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)},
    };
    for (const auto &p : places)
        EXPECT_TRUE(p.Path == own || p.Path.startsWith(own + u'/')) << p.Name << ": " << p.Path.toStdString();
}

} // namespace
