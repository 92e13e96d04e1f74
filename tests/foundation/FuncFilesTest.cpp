/*
 * Exercises the file helpers against real files: creating folders, reading sizes and times, naming
 * files and telling why a write failed. Tests that need a disk derive from a fixture that owns a
 * temporary folder, and they build paths by appending to its root. The others feed tables of
 * inputs to functions that work on text or numbers alone, or ask for the free space of the
 * system's temporary folder. The one piece of state that outlives a test is the free-space hook,
 * which has to be put back by the test that sets it.
 */
#include "foundation/FuncFiles.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "common/TestUtil.h"
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Gives a test its own temporary folder, which QTemporaryDir deletes with the fixture. The root
// ends in a slash, so a relative name can be appended directly.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test writes below an
        // invalid root.
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path() + QLatin1Char('/');
    }
    // Writes a small file below the root, creating its parent folders first because opening a file
    // does not create them. The ASSERT leaves only this helper: the calling test goes on after a
    // failed write.
    void touch(const QString &rel, const QByteArray &data = "x")
    {
        QDir().mkpath(QFileInfo(root + rel).path());
        ASSERT_TRUE(testutil::writeFile(root + rel, data));
    }
    QTemporaryDir tmp;
    QString root;
};

TEST_F(FilesTest, VadCreateDirMakesParentsAndAcceptsEmpty)
{
    // An empty path counts as success although there is nothing to create.
    EXPECT_TRUE(VadCreateDir(QString()));
    EXPECT_TRUE(VadCreateDir(root + QStringLiteral("a/b/c")));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("a/b/c")).isDir());
    // Repeating the call on a folder that now exists must succeed as well.
    EXPECT_TRUE(VadCreateDir(root + QStringLiteral("a/b/c")));
    // A file in the way: the folder cannot exist afterwards.
    touch(QStringLiteral("f"));
    EXPECT_FALSE(VadCreateDir(root + QStringLiteral("f")));
}

TEST_F(FilesTest, SizesAndTimesOfFiles)
{
    // A missing file gives -1, which keeps it apart from an empty file, whose size is 0.
    EXPECT_EQ(VadFileSize(root + QStringLiteral("missing")), -1);
    EXPECT_EQ(FileDateTime(root + QStringLiteral("missing")), 0.0);
    touch(QStringLiteral("empty"), QByteArray());
    EXPECT_EQ(VadFileSize(root + QStringLiteral("empty")), 0);
    touch(QStringLiteral("five"), "12345");
    EXPECT_EQ(VadFileSize(root + QStringLiteral("five")), 5);

    // Sizes beyond 32 bits (a sparse file).
    QFile big(root + QStringLiteral("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing 5 GB of data. Cut to 32 bits, the 5368709120 bytes
    // would read as 1073741824. Where the file system refuses, the skip also leaves out the time
    // checks below.
    if (!big.resize(qint64(5) << 30))
        GTEST_SKIP() << "no sparse files here";
    big.close();
    EXPECT_EQ(VadFileSize(root + QStringLiteral("big")), qint64(5) << 30);

    QFile f(root + QStringLiteral("five"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(1999, 12, 31), QTime(12, 0)), QFileDevice::FileModificationTime));
    f.close();
    // Times are counted in days with the time of day as the fraction, so noon gives .5 and 6:00
    // below gives .25. The two dates lie 8826 days apart, leap days included, which matches 738946
    // - 730120.
    EXPECT_NEAR(FileDateTime(root + QStringLiteral("five")), 730120.5, 1e-6);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(6, 0)), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_NEAR(FileDateTime(root + QStringLiteral("five")), 738946.25, 1e-6);
}

TEST(FuncFiles, FormatByteSize)
{
    // The unit changes only above 1024: 1024 stays in bytes and 1025 becomes 1 KB. With point set,
    // up to two decimals remain and trailing zeros go: 1080033280 / 1073741824 is about 1.0059,
    // shown as 1.01. GB is the largest unit, and 0 is written without a digit.
    struct { qint64 bytes; bool point; const char *text; } rows[] = {
        {0, false, " bytes"},
        {1, false, "1 bytes"},
        {1024, false, "1024 bytes"},
        {1024, true, "1024 bytes"},
        {1025, false, "1 KB"},
        {1536, true, "1.5 KB"},
        {2560, false, "3 KB"}, // halves away from zero, as the number format does
        {1048576, true, "1024 KB"},
        {1048577, true, "1 MB"},
        {1073741824, false, "1024 MB"},
        {1610612736, true, "1.5 GB"},
        {qint64(5) << 40, false, "5120 GB"}, // beyond 32 bits
        {1080033280, true, "1.01 GB"},
    };
    for (auto r : rows)
        EXPECT_EQ(FormatByteSize(r.bytes, r.point), QString::fromLatin1(r.text)) << r.bytes;
}

TEST(FuncFiles, GetFileNameStripsTheLastExtension)
{
    // The folder part stays, and a dot in a folder name such as /dir.d is not taken for an
    // extension.
    struct { const char *in, *out; } rows[] = {
        {"a.txt", "a"},
        {"/x/y/report.htm", "/x/y/report"},
        {"a.txt.txt", "a.txt"},
        {"a.b.c", "a.b"},
        {"noext", "noext"},
        {"/dir.d/noext", "/dir.d/noext"},
        {"trail.", "trail"},
        {"", ""},
    };
    for (auto r : rows)
        EXPECT_EQ(GetFileName(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;
}

TEST(FuncFiles, FilterIndexOfFindsThePair)
{
    // Pairs count from 1 and case is ignored. The last pattern is no catch-all: x.gif finds
    // nothing, while noext, having no extension, gets pair 4.
    const QString filter = QStringLiteral("Bitmap|*.bmp|PNG image|*.png|JPEG|*.JPG|Any|*");
    struct { const char *file; int index; } rows[] = {
        {"chart.png", 2}, {"CHART.PNG", 2}, {"/a.b/x.bmp", 1}, {"x.jpg", 3},
        {"x.gif", -1}, {"noext", 4}, {"x.png.bak", -1},
    };
    for (auto r : rows)
        EXPECT_EQ(FilterIndexOf(filter, QString::fromLatin1(r.file)), r.index) << r.file;
    // An incomplete last pair is never read past.
    EXPECT_EQ(FilterIndexOf(QStringLiteral("PNG|*.png|JPEG"), QStringLiteral("a.jpeg")), -1);
    EXPECT_EQ(FilterIndexOf(QString(), QStringLiteral("a.png")), -1);
}

TEST_F(FilesTest, UniqueFileNameIsNewEveryTime)
{
    static const QRegularExpression form(QStringLiteral("^\\d{6}_\\d{9}$"));
    QSet<QString> seen;
    // No file is created in this loop, so the names must differ without help from the folder's
    // contents, even when calls follow each other at once.
    for (int i = 0; i < 2000; ++i) {
        const QString n = UniqueFileName();
        ASSERT_TRUE(form.match(n).hasMatch()) << n.toStdString();
        ASSERT_FALSE(seen.contains(n)) << n.toStdString();
        seen.insert(n);
    }
    // Existing files are stepped over.
    const QString next = UniqueFileName(root, QStringLiteral(".png"));
    touch(next + QStringLiteral(".png"));
    for (int i = 0; i < 20; ++i) {
        // The name comes back without folder and extension, so both are added again for the
        // lookup. Creating the file then forces the next round past it.
        const QString n = UniqueFileName(root, QStringLiteral(".png"));
        EXPECT_FALSE(QFile::exists(root + n + QStringLiteral(".png")));
        touch(n + QStringLiteral(".png"));
    }
}

// A write that the system refused: a full disk, a file past what the place
// takes, a place that takes no writes and a failing disk have the interface's
// words; any other cause has none, so the caller tells it in its own.
TEST(FuncFiles, WriteErrorTextNamesAFullDiskAndAReadOnlyPlace)
{
    // The expected words are looked up, not spelled out, so the rows hold in whichever language is
    // loaded.
    const QString full = Translate(QStringLiteral("DiskFull"));
    const QString readOnly = Translate(QStringLiteral("DiskReadOnly"));
    const QString tooBig = Translate(QStringLiteral("FileTooBig"));
    const QString failing = Translate(QStringLiteral("DiskIOError"));
    ASSERT_NE(full, readOnly);
    const struct {
        int error;
        QString said;
    } cases[] = {
        {ENOSPC, full},    {EDQUOT, full},     {EROFS, readOnly},     {EACCES, readOnly}, {EPERM, readOnly},
        {EFBIG, tooBig},   {EIO, failing},     {ENOENT, QString()},   {0, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WriteErrorText(c.error), c.said) << c.error;
}

// The free space of a folder's file system, unless a test plays another figure.
TEST(FuncFiles, FolderBytesFreeAsksTheSystemOrTheHook)
{
    EXPECT_GT(FolderBytesFree(QDir::tempPath()), 0);
    FolderBytesFreeHook = [](const QString &Folder) { return Folder == QLatin1String("/x") ? 7 : 0; };
    EXPECT_EQ(FolderBytesFree(QStringLiteral("/x")), 7);
    // The hook is global. Left in place, it would answer 0 for real folders in later tests.
    FolderBytesFreeHook = nullptr;
    EXPECT_GT(FolderBytesFree(QDir::tempPath()), 0);
}
