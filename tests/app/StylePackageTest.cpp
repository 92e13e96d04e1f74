// Style packages: the list document, plain names, and installs that take only
// plain entries of the allowed types.
#include "app/StylePackage.h"
#include "app/BackupTestUtil.h"
#include "common/TestUtil.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Feeds the style functions good and bad input, then checks both what they return and what is left
// on disk. The list and name tests work on values alone. The install and remove tests share a
// fixture that gives each test its own temporary tree, with a style folder already holding one
// sheet. Packages are built as zip files, read back into memory and handed over as bytes, and the
// folder listing afterwards shows whether an install was complete, or was refused without a trace.
TEST(StyleList, TakesStyleElementsInOrder)
{
    const QByteArray xml = "<StyleList>"
                           "<Style Name=\"Wood\" Ver=\"2\" Size=\"2048\" File=\"Wood.fsf\" PreviewURL=\"\" URL=\"u1\"/>"
                           "<Other Name=\"x\"/>"
                           "<Style Name=\"Sky\" Ver=\"1\" Size=\"10\" File=\"Sky.qss\" PreviewURL=\"p2\" URL=\"u2\"/>"
                           "</StyleList>";
    QList<TStyleItem> items;
    ASSERT_TRUE(ParseStyleList(xml, items));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Name, QStringLiteral("Wood"));
    EXPECT_EQ(items[0].Size, 2048);
    EXPECT_EQ(items[0].File, QStringLiteral("Wood.fsf"));
    EXPECT_TRUE(items[0].PreviewURL.isEmpty());
    EXPECT_EQ(items[1].PreviewURL, QStringLiteral("p2"));
    EXPECT_EQ(items[1].URL, QStringLiteral("u2"));
    // The list still holds the two styles of the first parse, so this also checks that a parse
    // replaces the old contents instead of adding to them.
    EXPECT_TRUE(ParseStyleList("<StyleList/>", items));
    EXPECT_TRUE(items.isEmpty());
    EXPECT_FALSE(ParseStyleList("not xml", items));
}

TEST(StyleList, PlainNames)
{
    struct Case {
        const char *name;
        bool plain;
    };
    // Backslash and drive colon are refused although Linux allows both in a file name. A leading
    // dot is refused too, which keeps names like ".staging-" out of reach of a package, while an
    // inner space is fine.
    const Case cases[] = {
        {"Wood.qss", true},          {"Wood.fsf", true},   {"back 1.png", true},
        {"", false},                 {"../Documents/VadBir.sqlite", false},
        {"..", false},               {"a/b.qss", false},   {"a\\b.qss", false},
        {"C:x.qss", false},          {"/etc/passwd", false}, {".hidden.qss", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPlainStyleName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

class StylePackageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Ends in a slash because the tests append file names to it directly.
    QString styleDir() const { return dir.filePath(QStringLiteral("style/")); }
    // A package of these entries, as it is downloaded.
    QByteArray zip(const QList<backuptest::TEntry> &Entries) const
    {
        // Lies beside the style folder, not in it, so the package never shows up in styleFiles().
        const QString file = dir.filePath(QStringLiteral("style.zip"));
        backuptest::writeZip(file, Entries);
        return backuptest::readFile(file);
    }
    void SetUp() override
    {
        QDir().mkpath(styleDir());
        // This sheet stands for what the user already has: a refused install must leave it as the
        // only entry.
        QFile keep(styleDir() + QStringLiteral("Android.qss"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("old");
    }
    QStringList styleFiles() const
    {
        // Hidden entries and folders are listed too, or a leftover ".staging-" folder would go
        // unnoticed. The sort heeds case, so "Wood.qss" comes before "wood.png" in the expected
        // lists.
        return QDir(styleDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs, QDir::Name);
    }
};

TEST_F(StylePackageTest, InstallsSheetAndPictures)
{
    QString error;
    // The File name ends in .fsf while the package holds Wood.qss: the install has to accept the
    // sheet of the same base name.
    ASSERT_TRUE(InstallStylePackage(zip({{QStringLiteral("Wood.qss"), "QWidget{}"}, {QStringLiteral("wood.png"), "png"}}),
                                    styleDir(), QStringLiteral("Wood.fsf"), error))
        << error.toStdString();
    EXPECT_EQ(backuptest::readFile(styleDir() + QStringLiteral("Wood.qss")), QByteArray("QWidget{}"));
    EXPECT_EQ(styleFiles(), (QStringList{QStringLiteral("Android.qss"), QStringLiteral("Wood.qss"),
                                         QStringLiteral("wood.png")}))
        << "no staging folder left";
}

// The program runs with the umask 077: an installed style is still read by
// every user of the program, the style folder too where the install made it.
TEST_F(StylePackageTest, EveryUserOfTheProgramReadsAnInstalledStyle)
{
    const mode_t was = ::umask(077);
    // The umask belongs to the whole process, and a failed ASSERT returns early, so the guard puts
    // it back on every way out.
    const auto restore = qScopeGuard([was] { ::umask(was); });
    const QString fresh = dir.filePath(QStringLiteral("fresh/style/"));
    for (const QString &folder : {styleDir(), fresh}) {
        SCOPED_TRACE(folder.toStdString());
        QString error;
        ASSERT_TRUE(InstallStylePackage(zip({{QStringLiteral("Wood.qss"), "QWidget{}"}, {QStringLiteral("wood.png"), "png"}}),
                                        folder, QStringLiteral("Wood.fsf"), error))
            << error.toStdString();
        // The empty name makes stat look at the folder itself.
        for (const char *name : {"", "Wood.qss", "wood.png"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(folder + QLatin1String(name)).constData(), &st), 0) << name;
            // Under umask 077 plain creation would give at most 0600 and 0700, so 0644 and 0755
            // show that the modes are set explicitly. A style folder that was there before is
            // compared with itself: its mode is not checked.
            EXPECT_EQ(st.st_mode & 07777, *name ? 0644u : folder == fresh ? 0755u : st.st_mode & 07777) << name;
        }
    }
}

TEST_F(StylePackageTest, RefusesBadPackagesAndLeavesTheFolder)
{
    struct Case {
        const char *what;
        QList<backuptest::TEntry> entries;
        QString file;
    };
    const QByteArray big(StyleEntryMaxBytes + 1, 'x');
    // The first three cases put a good sheet ahead of the bad entry, so an install that copied
    // entries as it went would leave Wood.qss behind.
    const QList<Case> cases = {
        {"zip slip", {{QStringLiteral("Wood.qss"), "a"}, {QStringLiteral("../evil.qss"), "b"}}, "Wood.qss"},
        {"folder", {{QStringLiteral("Wood.qss"), "a"}, {QStringLiteral("sub/x.png"), "b"}}, "Wood.qss"},
        {"executable", {{QStringLiteral("Wood.qss"), "a"}, {QStringLiteral("run.sh"), "b"}}, "Wood.qss"},
        {"sheet missing", {{QStringLiteral("Other.qss"), "a"}}, "Wood.qss"},
        {"traversing File", {{QStringLiteral("Wood.qss"), "a"}}, "../Documents/VadBir.sqlite"},
        {"entry over the cap", {{QStringLiteral("Wood.qss"), big}}, "Wood.qss"},
        {"link", {{QStringLiteral("Wood.qss"), "/etc/passwd", true}}, "Wood.qss"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(InstallStylePackage(zip(c.entries), styleDir(), c.file, error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(styleFiles(), QStringList{QStringLiteral("Android.qss")}) << c.what;
        // Taken from the style folder, "../evil.qss" would land here; taken from a stage inside
        // it, it would land in the style folder, where the listing above catches it.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.qss")))) << c.what;
    }
    for (const QByteArray &notZip : {QByteArray("<html>error page</html>"), QByteArray()}) {
        QString error;
        EXPECT_FALSE(InstallStylePackage(notZip, styleDir(), QStringLiteral("Wood.qss"), error)) << notZip.constData();
        EXPECT_EQ(styleFiles(), QStringList{QStringLiteral("Android.qss")});
    }
    QString error;
    // The package starts as a good zip and the padding alone takes it past the limit, so the error
    // text must name the size.
    const QByteArray past = zip({{QStringLiteral("Wood.qss"), "a"}}) + QByteArray(StylePackageMaxBytes, '\0');
    EXPECT_FALSE(InstallStylePackage(past, styleDir(), QStringLiteral("Wood.qss"), error));
    EXPECT_EQ(error, QStringLiteral("package too large"));
}

TEST_F(StylePackageTest, EntryAtTheCapIsTaken)
{
    QString error;
    // With the refusal of one byte more in the test above, this pins the limit as inclusive.
    EXPECT_TRUE(InstallStylePackage(zip({{QStringLiteral("Wood.qss"), QByteArray(StyleEntryMaxBytes, 'x')}}), styleDir(),
                                    QStringLiteral("Wood.qss"), error))
        << error.toStdString();
}

// An install killed midway leaves its stage in the style folder; the next
// install removes it, never a folder of that look that is not a stage.
TEST_F(StylePackageTest, AKilledInstallsStageGoesAtTheNext)
{
    ASSERT_TRUE(testutil::killedAfter([this] {
        // Allocated and never deleted, so no destructor can tidy the stage away before the kill.
        const auto *stage = new THeldFolder(FolderAt(styleDir()), QStringLiteral(".staging-")); // the kill comes first
        return stage->IsOpen() && testutil::writeFile(stage->Shown().Words() + QStringLiteral("Wood.qss"), "part");
    }));
    // Shares the stage prefix but was made by a plain mkdir: the prefix alone must not get a
    // folder removed.
    ASSERT_TRUE(QDir(styleDir()).mkdir(QStringLiteral(".staging-looks1")));
    QString error;
    ASSERT_TRUE(InstallStylePackage(zip({{QStringLiteral("Wood.qss"), "QWidget{}"}}), styleDir(), QStringLiteral("Wood.fsf"), error))
        << error.toStdString();
    EXPECT_EQ(styleFiles(), (QStringList{QStringLiteral(".staging-looks1"), QStringLiteral("Android.qss"),
                                         QStringLiteral("Wood.qss")}));
}

TEST_F(StylePackageTest, RemoveTakesPlainNamesOnly)
{
    // The target really exists beside the style folder, so the refusal below cannot pass merely
    // because nothing was there.
    QDir().mkpath(dir.filePath(QStringLiteral("Documents")));
    const QString db = dir.filePath(QStringLiteral("Documents/VadBir.sqlite"));
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(RemoveStyleFile(styleDir(), QStringLiteral("../Documents/VadBir.sqlite")));
    EXPECT_TRUE(QFile::exists(db));
    // The .fsf name removes the .qss sheet, the same mapping the install uses.
    EXPECT_TRUE(RemoveStyleFile(styleDir(), QStringLiteral("Android.fsf")));
    EXPECT_FALSE(QFile::exists(styleDir() + QStringLiteral("Android.qss")));
    EXPECT_TRUE(RemoveStyleFile(styleDir(), QStringLiteral("Gone.qss"))) << "nothing to delete is gone already";
}

} // namespace
