#include "foundation/FuncFiles.h"
#include "foundation/SharedFolder.h"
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

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path() + QLatin1Char('/');
    }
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
    EXPECT_TRUE(VadCreateDir(QString()));
    EXPECT_TRUE(VadCreateDir(root + QStringLiteral("a/b/c")));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("a/b/c")).isDir());
    EXPECT_TRUE(VadCreateDir(root + QStringLiteral("a/b/c")));
    // A file in the way: the folder cannot exist afterwards.
    touch(QStringLiteral("f"));
    EXPECT_FALSE(VadCreateDir(root + QStringLiteral("f")));
}

TEST_F(FilesTest, DeleteFilesTakesMatchingFilesOnly)
{
    touch(QStringLiteral("a.htm"));
    touch(QStringLiteral("B.HTM"));
    touch(QStringLiteral("c.html"));
    touch(QStringLiteral("d.txt"));
    QDir().mkpath(root + QStringLiteral("sub.htm"));
    DeleteFiles(root + QStringLiteral("*.htm"));
    QStringList left;
    FindFileList({root + QStringLiteral("*")}, left, false, true);
    EXPECT_EQ(left, (QStringList{"c.html", "d.txt", "sub.htm"}));
    // Nothing matching, or a missing folder: nothing happens.
    EXPECT_NO_THROW(DeleteFiles(root + QStringLiteral("*.none")));
    EXPECT_NO_THROW(DeleteFiles(root + QStringLiteral("missing/*.htm")));
}

TEST_F(FilesTest, DeleteFilesRaisesWhenAFileStays)
{
    // The proc file system refuses to unlink its entries, even for root.
    if (!QFile::exists(QStringLiteral("/proc/version")))
        GTEST_SKIP() << "no /proc";
    try {
        DeleteFiles(QStringLiteral("/proc/versio*"));
        FAIL() << "no error raised";
    } catch (const EVadFileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/proc/version")));
    }
}

TEST_F(FilesTest, FindFileListNamesFilesAndFolders)
{
    touch(QStringLiteral("b.prg"));
    touch(QStringLiteral("A.PRG"));
    touch(QStringLiteral("c.txt"));
    touch(QStringLiteral("x.y.prg"));
    QDir().mkpath(root + QStringLiteral("dir.prg"));
    QStringList list{"stale"};
    EXPECT_TRUE(FindFileList({root + QStringLiteral("*.prg"), QString(), root + QStringLiteral("*.txt")}, list,
                             false, false));
    // Masks in turn: all of the first mask, then the second.
    EXPECT_EQ(list, (QStringList{"A.PRG", "b.prg", "dir.prg", "x.y.prg", "c.txt"}));
    EXPECT_TRUE(FindFileList({root + QStringLiteral("*.txt"), root + QStringLiteral("*.prg")}, list, true, true));
    EXPECT_EQ(list, (QStringList{"A", "b", "c", "dir", "x.y"}));

    EXPECT_FALSE(FindFileList({}, list, false, false));
    EXPECT_TRUE(list.isEmpty());
    list = QStringList{"stale"};
    EXPECT_FALSE(FindFileList({root + QStringLiteral("missing/*")}, list, false, true));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(FilesTest, FindFilesDescendsAndAppends)
{
    touch(QStringLiteral("top.txt"));
    touch(QStringLiteral("s1/one.txt"));
    touch(QStringLiteral("s1/deep/two.TXT"));
    touch(QStringLiteral("s2/three.txt"));
    touch(QStringLiteral("s2/skip.dat"));
    QStringList list{"given"};
    EXPECT_TRUE(FindFiles(root + QStringLiteral("*.txt"), list, false, false, false));
    EXPECT_EQ(list, (QStringList{"given", root + "top.txt"}));

    list.clear();
    EXPECT_TRUE(FindFiles(root + QStringLiteral("*.txt"), list, true, true, false));
    // Subfolders first, depth first (each inner search sorts the whole list), then this folder's files.
    EXPECT_EQ(list, (QStringList{"one", "three", "two", "top"}));

    list.clear();
    EXPECT_TRUE(FindFiles(root + QStringLiteral("*.txt"), list, true, false, true));
    EXPECT_EQ(list.size(), 4);
    EXPECT_TRUE(list.contains(root + "s1/deep/two.TXT"));

    list.clear();
    EXPECT_FALSE(FindFiles(root + QStringLiteral("*.none"), list, true, false, true));
}

TEST_F(FilesTest, FindDirListsEachFolderOnce)
{
    QDir().mkpath(root + QStringLiteral("zh"));
    QDir().mkpath(root + QStringLiteral("en"));
    touch(QStringLiteral("file"));
    QStringList list{"stale"};
    EXPECT_TRUE(FindDir({root + QStringLiteral("*"), root + QStringLiteral("z*"), QString()}, list, true));
    EXPECT_EQ(list, (QStringList{"en", "zh"}));
    EXPECT_FALSE(FindDir({root + QStringLiteral("q*")}, list, false));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(FilesTest, SizesAndTimesOfFiles)
{
    EXPECT_EQ(VadFileSize(root + QStringLiteral("missing")), -1);
    EXPECT_EQ(FileDateTime(root + QStringLiteral("missing")), 0.0);
    touch(QStringLiteral("empty"), QByteArray());
    EXPECT_EQ(VadFileSize(root + QStringLiteral("empty")), 0);
    touch(QStringLiteral("five"), "12345");
    EXPECT_EQ(VadFileSize(root + QStringLiteral("five")), 5);

    // Sizes beyond 32 bits (a sparse file).
    QFile big(root + QStringLiteral("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    if (!big.resize(qint64(5) << 30))
        GTEST_SKIP() << "no sparse files here";
    big.close();
    EXPECT_EQ(VadFileSize(root + QStringLiteral("big")), qint64(5) << 30);

    QFile f(root + QStringLiteral("five"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(1999, 12, 31), QTime(12, 0)), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_NEAR(FileDateTime(root + QStringLiteral("five")), 730120.5, 1e-6);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(6, 0)), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_NEAR(FileDateTime(root + QStringLiteral("five")), 738946.25, 1e-6);
}

TEST(FuncFiles, FormatByteSize)
{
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
    FolderBytesFreeHook = nullptr;
    EXPECT_GT(FolderBytesFree(QDir::tempPath()), 0);
}
