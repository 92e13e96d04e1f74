#include "foundation/ConstsFolders.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/FuncFiles.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

// Keeps the folder globals of the rest of the run as they were.
class ConstsFoldersInit : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {SysPath, DataPath, ephePath, ProgPath, StylePath, LangPath, ImagePath, DocPath,
                 TempPath, SDCardPath, ShareDocPath, BackupPath, SnapPath, DownloadPath};
    }
    void TearDown() override
    {
        QString *globals[] = {&SysPath, &DataPath, &ephePath, &ProgPath, &StylePath, &LangPath, &ImagePath,
                              &DocPath, &TempPath, &SDCardPath, &ShareDocPath, &BackupPath, &SnapPath, &DownloadPath};
        for (int i = 0; i < 14; ++i)
            *globals[i] = saved[i];
    }
    QStringList saved;
};

TEST(ConstsFolders, ShowDateOrderOfFormats)
{
    struct { const char *fmt; int order; } rows[] = {
        {"yyyy/M/d", 0}, {"yy-MM-dd", 0}, {"M/d/yy", 1}, {"MM.dd.yyyy", 1},
        {"d/M/yyyy", 2}, {"dd.MM.yy", 2}, {"yyyy/MM", 0}, {"", 0},
        // Orders the rule does not name fall back to year first.
        {"d/yyyy/M", 0}, {"M/yyyy/d", 0},
        // Lower-cased first: "dddd" and "MMM" still count.
        {"dddd, MMMM d, yyyy", 2},
    };
    for (auto r : rows)
        EXPECT_EQ(ShowDateOrderOf(QString::fromLatin1(r.fmt)), r.order) << r.fmt;
}

TEST_F(ConstsFoldersInit, InitSetsFoldersAndCreatesTheWritableOnes)
{
    QTemporaryDir tmp;
    const QString base = tmp.path() + QStringLiteral("/prog");
    QDir().mkpath(base);
    InitConstsFolders(base, tmp.path() + QStringLiteral("/pics"), tmp.path() + QStringLiteral("/dl"));
    const QString sys = base + QLatin1Char('/');
    EXPECT_EQ(SysPath, sys);
    EXPECT_EQ(DocPath, sys + QStringLiteral("Documents/"));
    EXPECT_EQ(TempPath, sys + QStringLiteral("tmp/"));
    EXPECT_EQ(SDCardPath, DocPath);
    EXPECT_EQ(ShareDocPath, TempPath);
    EXPECT_EQ(BackupPath, sys + QStringLiteral("Backup/"));
    EXPECT_EQ(SnapPath, tmp.path() + QStringLiteral("/pics/"));
    EXPECT_EQ(DownloadPath, tmp.path() + QStringLiteral("/dl/"));
    EXPECT_EQ(DataPath, sys + QStringLiteral("data/"));
    EXPECT_EQ(ephePath, sys + QStringLiteral("ephe/"));
    EXPECT_EQ(ProgPath, sys + QStringLiteral("prog/"));
    EXPECT_EQ(StylePath, sys + QStringLiteral("style/"));
    EXPECT_EQ(LangPath, sys + QStringLiteral("lang/"));
    EXPECT_EQ(ImagePath, sys + QStringLiteral("image/"));
    for (const QString &d : {DocPath, TempPath, BackupPath, SnapPath})
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
    // Read-only folders are shipped, never created; the downloads folder is the user's.
    for (const QString &d : {DataPath, ProgPath, DownloadPath})
        EXPECT_FALSE(QFileInfo::exists(d)) << d.toStdString();

    // A second start keeps what the first created.
    QFile f(DocPath + QStringLiteral("keep.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    InitConstsFolders(base, tmp.path() + QStringLiteral("/pics"), tmp.path() + QStringLiteral("/dl"));
    EXPECT_TRUE(QFileInfo::exists(DocPath + QStringLiteral("keep.txt")));
}

TEST_F(ConstsFoldersInit, MissingProgramFolderGetsNothingCreated)
{
    QTemporaryDir tmp;
    const QString base = tmp.path() + QStringLiteral("/absent");
    InitConstsFolders(base, tmp.path() + QStringLiteral("/pics"), tmp.path() + QStringLiteral("/dl"));
    EXPECT_EQ(DocPath, base + QStringLiteral("/Documents/"));
    EXPECT_FALSE(QFileInfo::exists(base));
}

TEST(ConstsFolders, InstalledLayoutFindsItsSharedFolders)
{
    QTemporaryDir tmp;
    const QString prefix = tmp.path();
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    // No share folder yet: the executable's own folder.
    EXPECT_EQ(ProgramFolderOf(prefix + QStringLiteral("/bin")), prefix + QStringLiteral("/bin"));
    QDir().mkpath(prefix + QStringLiteral("/share/velmora/prog"));
    EXPECT_EQ(ProgramFolderOf(prefix + QStringLiteral("/bin")), prefix + QStringLiteral("/share/velmora"));
    // A build keeps prog beside the executable, which wins.
    QDir().mkpath(prefix + QStringLiteral("/bin/prog"));
    EXPECT_EQ(ProgramFolderOf(prefix + QStringLiteral("/bin")), prefix + QStringLiteral("/bin"));
}

// An installed program (<prefix>/share/velmora beside <prefix>/bin) keeps every
// user's files in that user's data folder, whoever may write the prefix (root
// can) and whatever an earlier start left there; a build or an unpacked copy
// keeps them beside it. Only a documents folder that is there counts as passed over.
TEST_F(ConstsFoldersInit, InstalledProgramKeepsEachUsersFilesInTheUsersDataFolder)
{
    struct TCase {
        const char *Name;
        const char *Program;     // the program folder under the temporary folder
        const char *Made;        // made there before the start ("" nothing)
        bool UserFolder;         // the files go to the user's data folder
        bool Passed;             // a documents folder there was passed over
    };
    const TCase cases[] = {
        {"installed", "prefix/share/velmora", "", true, false},
        {"installed, root's records of an earlier start", "prefix/share/velmora", "Documents/VadBir.sqlite", true, true},
        {"installed, an empty documents folder", "prefix/share/velmora", "Documents/", true, true},
        {"a build", "build/bin", "", false, false},
        {"an unpacked copy with its records", "copy/velmora", "Documents/VadBir.sqlite", false, false},
        // Not <prefix>/share/velmora beside <prefix>/bin.
        {"a folder named velmora elsewhere", "other/velmora", "", false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir tmp;
        const QString program = tmp.path() + u'/' + QLatin1String(c.Program);
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/prog")));
        ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/prefix/bin")));
        const QString made = QLatin1String(c.Made);
        if (made.endsWith(u'/')) {
            ASSERT_TRUE(QDir().mkpath(program + u'/' + made));
        } else if (!made.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(program + u'/' + made).absolutePath()));
            QFile f(program + u'/' + made);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const QString home = tmp.path() + QStringLiteral("/home/.local/share");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        const QString before = QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',');
        InitConstsFolders(program, tmp.path() + QStringLiteral("/pics"), tmp.path() + QStringLiteral("/dl"));
        qunsetenv("XDG_DATA_HOME");
        const QString user = home + u'/' + QCoreApplication::applicationName() + u'/';
        const QString files = c.UserFolder ? user : program + u'/';
        EXPECT_EQ(DocPath.toStdString(), QString(files + QStringLiteral("Documents/")).toStdString());
        EXPECT_EQ(TempPath, files + QStringLiteral("tmp/"));
        EXPECT_EQ(BackupPath, files + QStringLiteral("Backup/"));
        EXPECT_TRUE(QFileInfo(DocPath).isDir());
        EXPECT_EQ(ProgramDocPathRefused.toStdString(), (c.Passed ? QString(program + QStringLiteral("/Documents/")) : QString()).toStdString());
        EXPECT_EQ(ProgramInstalled, c.UserFolder);
        EXPECT_EQ(ProgPath, program + QStringLiteral("/prog/"));
        // Nothing is made in an installed program's folder.
        if (c.UserFolder) {
            EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u','), before);
        }
    }
}

TEST_F(ConstsFoldersInit, UnwritableProgramFolderKeepsUserFilesElsewhere)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/app");
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    if (QFileInfo(dir).isWritable())
        GTEST_SKIP() << "this user can write any folder";
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/share")));
    InitConstsFolders(dir, tmp.path() + QStringLiteral("/pics"), tmp.path() + QStringLiteral("/dl"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(DocPath.startsWith(dir + QLatin1Char('/')));
    EXPECT_TRUE(DocPath.endsWith(QStringLiteral("/Documents/")));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ConstsFolders, RememberedHostDefaultsAndSharedValues)
{
    const QString saved = GetVYRURL_OK();
    SetVYRURL_OK(QStringLiteral("h"));
    EXPECT_EQ(GetVYRURL_OK(), QStringLiteral("h"));
    SetVYRURL_OK(saved);
    // The first host has the "www" label its backup host is derived from, and
    // exactly the two short service paths of the URL list get a backup address.
    EXPECT_TRUE(VYRURLAry[0].startsWith(QLatin1String("www.")));
    for (int i = 0; i < int(URLData.size()); ++i) {
        const QString url = QStringLiteral("https://") + VYRURLAry[0] + URLData[i];
        const bool isShort = i == udUpdateInf || i == udNetDate;
        EXPECT_EQ(BackupURL(url).isEmpty(), !isShort) << URLData[i].toStdString();
    }
}
