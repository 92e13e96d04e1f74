#include "foundation/ConstsFolders.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/FuncFiles.h"
#include "common/TestUtil.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The permission bits of what stands at Path (a link not followed); -1 when nothing does.
int modeOf(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A start's environment for as long as it lives: HOME at Home, no
// XDG_DATA_HOME, the umask 022 most systems give; all put back after.
class TStartEnv {
public:
    explicit TStartEnv(const QString &Home)
        : home_(qgetenv("HOME")), hadHome_(qEnvironmentVariableIsSet("HOME")), xdg_(qgetenv("XDG_DATA_HOME")),
          hadXdg_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), umask_(::umask(022))
    {
        qputenv("HOME", QFile::encodeName(Home));
        qunsetenv("XDG_DATA_HOME");
    }
    ~TStartEnv()
    {
        ::umask(umask_);
        hadHome_ ? qputenv("HOME", home_) : qunsetenv("HOME");
        hadXdg_ ? qputenv("XDG_DATA_HOME", xdg_) : qunsetenv("XDG_DATA_HOME");
    }
    TStartEnv(const TStartEnv &) = delete;
    TStartEnv &operator=(const TStartEnv &) = delete;

private:
    QByteArray home_;
    bool hadHome_;
    QByteArray xdg_;
    bool hadXdg_;
    mode_t umask_;
};

// The system's immutable flag on the folder at Path set or cleared; false
// where the disk keeps no such flag.
bool setImmutable(const QString &Path, bool On)
{
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = On ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

// What a start makes is the user's alone whatever the umask: the documents,
// temporary and backup folders beside a program its user owns, or the data
// folder of an installed program with each missing level of the way to it
// (XDG makes missing data folders so),
// all 0700; a level that was there stays as it was.
TEST_F(ConstsFoldersInit, WhatAFirstStartMakesIsTheUsersAlone)
{
    const QString app = QCoreApplication::applicationName();
    struct TCase {
        const char *What;
        const char *Program;    // under the temporary folder
        bool LocalThere;        // ~/.local stands, 0755
        const char *Files;      // where the three go: "data" or "program"
    };
    const TCase cases[] = {
        {"an installed program, a fresh home", "prefix/share/velmora", false, "data"},
        {"an installed program, ~/.local there", "prefix/share/velmora", true, "data"},
        {"a build, its owner's first start", "build", false, "program"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir tmp;
        const QString program = tmp.path() + u'/' + QLatin1String(c.Program) + u'/';
        const QString home = tmp.path() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("prog")));
        ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/prefix/bin")));
        ASSERT_TRUE(QDir().mkpath(home));
        for (const QString &d : {tmp.path(), home, program})
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0755), 0);
        if (c.LocalThere) {
            ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local")));
            ASSERT_EQ(::chmod(QFile::encodeName(home + QStringLiteral("/.local")).constData(), 0755), 0);
        }
        {
            const TStartEnv env(home);
            InitConstsFolders(program, tmp.path() + QStringLiteral("/pics"), tmp.path() + QStringLiteral("/dl"));
        }
        const QString data = home + QStringLiteral("/.local/share/") + app + u'/';
        const QString files = QByteArray(c.Files) == "data" ? data : program;
        EXPECT_EQ(DocPath, files + QStringLiteral("Documents/"));
        QMap<QString, int> expected;
        for (const char *f : {"Documents", "tmp", "Backup"})
            expected.insert(files + QLatin1String(f), 0700);
        if (files == data) {
            expected.insert(data, 0700);
            expected.insert(home + QStringLiteral("/.local/share"), 0700);
            expected.insert(home + QStringLiteral("/.local"), c.LocalThere ? 0755 : 0700);
        }
        expected.insert(home, 0755);
        expected.insert(program, 0755);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(modeOf(it.key()), it.value()) << it.key().toStdString() << " 0" << std::oct << modeOf(it.key());
    }
}

// The folders of the user's own that the start uses (the documents, temporary
// and backup folders, and the data folder itself) lose the group's and
// others' bits that an earlier version's 0755 gave them: through the folders
// held, never the program folder nor the way to the data folder. A folder
// passed over stays as the choice judged it, as do another user's folder, a
// folder a link at the name leads to, and one whose change the system
// refuses (the start goes on with it).
TEST_F(ConstsFoldersInit, TheUsersOwnFoldersLoseGroupAndOtherBitsAtTheStart)
{
    const passwd *daemon = ::getpwnam("daemon");
    const group *users = ::getgrnam("users");
    if (::geteuid() != 0 || !daemon || !users)
        GTEST_SKIP() << "needs root and Debian's users to give folders to others";
    const QString app = QCoreApplication::applicationName();
    struct TPlace {
        QString Tmp, Program, Home, Data;
        // Rel under the temporary folder, or under the data folder for "data/...".
        QString at(const char *Rel) const
        {
            const QString rel = QLatin1String(Rel);
            if (rel == u"data" || rel.startsWith(QStringLiteral("data/")))
                return QString(Data + rel.mid(5));
            return QString(Tmp + u'/' + rel);
        }
    };
    const auto folder = [](const QString &Path, mode_t Mode, uid_t Owner = 0, gid_t Group = 0) {
        ASSERT_TRUE(QDir().mkpath(Path));
        ASSERT_EQ(::chown(QFile::encodeName(Path).constData(), Owner, Group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), Mode), 0);
    };
    struct TCase {
        const char *What;
        const char *Program; // under the temporary folder
        std::function<void(const TPlace &)> SetUp;
        const char *Docs;                    // where the documents folder is then, under the temporary folder
        QList<QPair<const char *, int>> Modes; // under the temporary folder
    };
    const TCase cases[] = {
        {"a build's folders an earlier version made 0755", "build",
         [&](const TPlace &P) {
             for (const char *f : {"Documents", "tmp", "Backup"})
                 folder(P.Program + QLatin1String(f), 0755);
         },
         "build/Documents/",
         {{"build", 0755}, {"build/Documents", 0700}, {"build/tmp", 0700}, {"build/Backup", 0700}}},
        {"an installed program's data folder an earlier version made 0755", "prefix/share/velmora",
         [&](const TPlace &P) {
             for (const char *f : {"", "Documents", "tmp", "Backup"})
                 folder(P.Data + QLatin1String(f), 0755);
             for (const char *f : {"/.local", "/.local/share"})
                 folder(P.Home + QLatin1String(f), 0755);
         },
         "data/Documents/",
         {{"home/.local", 0755}, {"home/.local/share", 0755}, {"data", 0700}, {"data/Documents", 0700},
          {"data/tmp", 0700}, {"data/Backup", 0700}}},
        {"the user's own link at Documents to a folder of the user's elsewhere", "build",
         [&](const TPlace &P) {
             folder(P.at("elsewhere"), 0755);
             ASSERT_EQ(::symlink(QFile::encodeName(P.at("elsewhere")).constData(),
                                 QFile::encodeName(P.Program + QStringLiteral("Documents")).constData()),
                       0);
             for (const char *f : {"tmp", "Backup"})
                 folder(P.Program + QLatin1String(f), 0755);
         },
         "build/Documents/", {{"elsewhere", 0755}, {"build/tmp", 0700}, {"build/Backup", 0700}}},
        {"another user's Documents", "build",
         [&](const TPlace &P) { folder(P.Program + QStringLiteral("Documents"), 0755, daemon->pw_uid, daemon->pw_gid); },
         "data/Documents/", {{"build/Documents", 0755}, {"data/Documents", 0700}}},
        {"Documents a group may write", "build",
         [&](const TPlace &P) { folder(P.Program + QStringLiteral("Documents"), 0775, 0, users->gr_gid); },
         "data/Documents/", {{"build/Documents", 0775}, {"data/Documents", 0700}}},
        {"Documents whose change the system refuses, holding the user's records", "build",
         [&](const TPlace &P) {
             for (const char *f : {"Documents", "tmp", "Backup"})
                 folder(P.Program + QLatin1String(f), 0755);
             ASSERT_TRUE(testutil::writeFile(P.Program + QStringLiteral("Documents/VadBir.sqlite"), "records"));
         },
         "build/Documents/", {{"build/Documents", 0755}, {"build/tmp", 0700}, {"build/Backup", 0700}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir tmp;
        TPlace p;
        p.Tmp = tmp.path();
        p.Program = tmp.path() + u'/' + QLatin1String(c.Program) + u'/';
        p.Home = tmp.path() + QStringLiteral("/home");
        p.Data = p.Home + QStringLiteral("/.local/share/") + app + u'/';
        ASSERT_TRUE(QDir().mkpath(p.Program + QStringLiteral("prog")));
        ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/prefix/bin")));
        ASSERT_TRUE(QDir().mkpath(p.Home));
        for (const QString &d : {tmp.path(), p.Home, p.Program})
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0755), 0);
        ASSERT_NO_FATAL_FAILURE(c.SetUp(p));
        const bool refuse = QByteArray(c.What).contains("refuses");
        const QString docs = p.Program + QStringLiteral("Documents");
        if (refuse && !setImmutable(docs, true))
            GTEST_SKIP() << "the disk keeps no immutable flag";
        const auto letGo = qScopeGuard([&] {
            if (refuse)
                setImmutable(docs, false);
        });
        {
            const TStartEnv env(p.Home);
            InitConstsFolders(p.Program, tmp.path() + QStringLiteral("/pics"), tmp.path() + QStringLiteral("/dl"));
        }
        EXPECT_EQ(QFileInfo(DocPath).canonicalFilePath(), QFileInfo(p.at(c.Docs)).canonicalFilePath())
            << DocPath.toStdString();
        for (const auto &m : c.Modes)
            EXPECT_EQ(modeOf(p.at(m.first)), m.second) << m.first << " 0" << std::oct << modeOf(p.at(m.first));
    }
}

// In a documents and a temporary folder reached through the user's own links
// (the start leaves the folders as they are), the user's files at the
// program's names lose the group's and others' bits an earlier version gave
// them, content and time untouched; what is no file of the user's at such a
// name stays as it is: a name no row of the program's has, what a report
// script names in tmp, the lock (whichever program's), a link (and the file
// it leads to), a pipe (never waited on), another user's file, a file of the
// user's with a second name (its other name's mode is its own), and a file
// whose change the system refuses (the start goes on with the rest).
TEST_F(ConstsFoldersInit, TheUsersFilesInFoldersTheStartCannotCloseLoseGroupAndOtherBits)
{
    const passwd *daemon = ::getpwnam("daemon");
    if (::geteuid() != 0 || !daemon)
        GTEST_SKIP() << "needs root to give a file to another user";
    QTemporaryDir tmp;
    const QString program = tmp.path() + QStringLiteral("/build/");
    const QString elsewhere = tmp.path() + QStringLiteral("/elsewhere/");
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("prog")));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/home")));
    for (const char *f : {"Documents", "tmp"}) {
        ASSERT_TRUE(QDir().mkpath(elsewhere + QLatin1String(f)));
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere + QLatin1String(f)).constData(),
                            QFile::encodeName(program + QLatin1String(f)).constData()),
                  0);
    }
    ASSERT_TRUE(testutil::writeFile(elsewhere + QStringLiteral("outside.set"), "the user's own"));
    enum TWhat { File, Link, Pipe, Theirs, Refused, SecondName };
    struct TEntry {
        const char *Name; // under elsewhere/
        TWhat What;
        int Mode; // after the start
    };
    const TEntry entries[] = {
        {"Documents/VadBir.sqlite", File, 0600},      {"Documents/VadBir.sqlite-journal", File, 0600},
        {"Documents/SysOp0.set", File, 0600},         {"Documents/VadBirGroup.dat", File, 0600},
        {"Documents/VadBir_older_2.sqlite", File, 0600}, {"tmp/page.htm", File, 0600},
        {"tmp/MpBirList.dat", File, 0600},            {"Documents/notes.txt", File, 0644},
        {"tmp/report.txt", File, 0644},               {"Documents/SysOp1.set", Link, 0777},
        {"Documents/SysOp2.set", Pipe, 0644},         {"Documents/VadBir_older.sqlite", Theirs, 0644},
        {"Documents/MpOp0.set", Refused, 0644},       {"Documents/.velmora.lock", File, 0644},
        {"Documents/SysOp3.set", SecondName, 0644},
    };
    QMap<QString, QByteArray> bytes;
    QMap<QString, qint64> times;
    for (const TEntry &e : entries) {
        const QString at = elsewhere + QLatin1String(e.Name);
        const QByteArray name = QFile::encodeName(at);
        if (e.What == Link)
            ASSERT_EQ(::symlink("../outside.set", name.constData()), 0);
        else if (e.What == Pipe)
            ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
        else if (e.What == SecondName)
            ASSERT_EQ(::link(QFile::encodeName(elsewhere + QStringLiteral("outside.set")).constData(), name.constData()), 0);
        else
            ASSERT_TRUE(testutil::writeFile(at, QByteArray("an earlier version's ") + e.Name));
        if (e.What == Theirs)
            ASSERT_EQ(::chown(name.constData(), daemon->pw_uid, daemon->pw_gid), 0);
        if (e.What != Link)
            ASSERT_EQ(::chmod(name.constData(), 0644), 0);
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        times.insert(at, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
        if (e.What != Pipe && e.What != Link)
            bytes.insert(at, testutil::readFile(at));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere + QStringLiteral("outside.set")).constData(), 0644), 0);
    const QString refused = elsewhere + QStringLiteral("Documents/MpOp0.set");
    if (!setImmutable(refused, true))
        GTEST_SKIP() << "the disk keeps no immutable flag";
    const auto letGo = qScopeGuard([&] { setImmutable(refused, false); });
    {
        const TStartEnv env(tmp.path() + QStringLiteral("/home"));
        InitConstsFolders(program, tmp.path() + QStringLiteral("/pics"), tmp.path() + QStringLiteral("/dl"));
        // The file with a second name, for the start to name: as the user
        // knows it, through the link.
        const QList<TShownName> left = KeepUsersFilesPrivate();
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left[0].Words(), program + QStringLiteral("Documents/SysOp3.set"));
    }
    ASSERT_EQ(QFileInfo(DocPath).canonicalFilePath(), QFileInfo(elsewhere + QStringLiteral("Documents")).canonicalFilePath());
    ASSERT_EQ(QFileInfo(TempPath).canonicalFilePath(), QFileInfo(elsewhere + QStringLiteral("tmp")).canonicalFilePath());
    for (const TEntry &e : entries) {
        const QString at = elsewhere + QLatin1String(e.Name);
        EXPECT_EQ(modeOf(at), e.Mode) << e.Name << " 0" << std::oct << modeOf(at);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0);
        EXPECT_EQ(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, times.value(at)) << e.Name;
        if (bytes.contains(at))
            EXPECT_EQ(testutil::readFile(at), bytes.value(at)) << e.Name;
    }
    EXPECT_EQ(modeOf(elsewhere + QStringLiteral("outside.set")), 0644) << "changed through a link or a second name";
    EXPECT_EQ(modeOf(elsewhere + QStringLiteral("Documents")), 0755) << "a linked folder is the user's to keep";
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
