// The file seam: the writer, the held folders and their sweep, the
// no-replace rename, and the reads that never go through a name's link.
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "common/TestUtil.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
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

class SharedFolderFiles : public ::testing::Test {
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

namespace {

mode_t lmode(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Puts at At what another user may stand at a name: "file" (theirs),
// "folder", "link" (to ../away/private, which holds "private") or "dangling"
// (to ../away/made, which nothing may make); nothing for an empty Kind.
void plant(const QByteArray &Kind, const QString &At)
{
    const QByteArray a = QFile::encodeName(At);
    if (Kind == "file") {
        ASSERT_TRUE(testutil::writeFile(At, "theirs"));
    } else if (Kind == "folder") {
        ASSERT_TRUE(QDir().mkdir(At));
    } else if (Kind == "link") {
        ASSERT_TRUE(testutil::writeFile(QFileInfo(At).path() + QStringLiteral("/../away/private"), "private"));
        ASSERT_EQ(::symlink("../away/private", a.constData()), 0);
    } else if (Kind == "dangling") {
        ASSERT_EQ(::symlink("../away/made", a.constData()), 0);
    }
}

} // namespace

// Whatever stands at the name is replaced by a new file holding the data; a
// link there goes as itself and what it leads to (a file elsewhere, a missing
// name the link would create) stays as it was. Nothing else is left beside.
TEST_F(SharedFolderFiles, VadWriteFileReplacesTheNameNeverWhatALinkLeadsTo)
{
    const QString docs = root + QStringLiteral("docs/");
    const QString other = root + QStringLiteral("other/");
    const QString name = docs + QStringLiteral("ver.txt");
    const QString privateFile = other + QStringLiteral("private.txt");
    const QByteArray secret = "private words\n";
    const struct {
        const char *what;
        const char *link;   // what a link at the name holds; empty: no link
        bool hardName;      // the name is a second name of the private file
        bool ownFile;       // a file of the program's own stands there
        const char *missing; // a file the write must not make
    } cases[] = {
        {"nothing there", "", false, false, ""},
        {"its own earlier file", "", false, true, ""},
        {"a link to a file elsewhere", "../other/private.txt", false, false, ""},
        {"a link by full path", "@private", false, false, ""},
        {"a link to a missing file elsewhere", "../other/made.txt", false, false, "other/made.txt"},
        {"a link to a missing name beside it", "made.txt", false, false, "docs/made.txt"},
        {"a link into a missing folder", "../gone/made.txt", false, false, "gone"},
        {"a link to a link to a file", "chain", false, false, ""},
        {"a second name of the file elsewhere", "", true, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(docs).removeRecursively();
        QDir(other).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(docs) && QDir().mkpath(other));
        ASSERT_TRUE(testutil::writeFile(privateFile, secret));
        QStringList expected{QStringLiteral("ver.txt")};
        const QByteArray link = c.link;
        if (link == "chain") {
            ASSERT_EQ(::symlink("../other/private.txt", QFile::encodeName(docs + QStringLiteral("next")).constData()), 0);
            ASSERT_EQ(::symlink("next", QFile::encodeName(name).constData()), 0);
            expected << QStringLiteral("next");
        } else if (link == "@private") {
            ASSERT_EQ(::symlink(QFile::encodeName(privateFile).constData(), QFile::encodeName(name).constData()), 0);
        } else if (!link.isEmpty()) {
            ASSERT_EQ(::symlink(link.constData(), QFile::encodeName(name).constData()), 0);
        }
        if (c.hardName) {
            ASSERT_EQ(::link(QFile::encodeName(privateFile).constData(), QFile::encodeName(name).constData()), 0);
        }
        if (c.ownFile) {
            ASSERT_TRUE(testutil::writeFile(name, "older version\n"));
        }

        EXPECT_TRUE(VadWriteFile(FolderOfPath(name), NameOfPath(name), "9.9.9\r\n")) << std::strerror(errno);
        EXPECT_TRUE(S_ISREG(lmode(name)));
        EXPECT_EQ(testutil::readFile(name), QByteArray("9.9.9\r\n"));
        EXPECT_EQ(testutil::readFile(privateFile), secret);
        if (*c.missing) {
            EXPECT_FALSE(QFileInfo::exists(root + QLatin1String(c.missing)));
        }
        QStringList left = QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        expected.sort();
        EXPECT_EQ(left, expected);
        EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("private.txt")});
    }
}

// What the writer makes is the user's alone whatever the umask: a new file
// 0600, one that replaces the user's own file no wider than that file's
// owner bits (a file the user made read-only stays so), never a group's or
// others' bit from it; what a link at the name leads to gives nothing.
TEST_F(SharedFolderFiles, VadWriteFileMakesTheUsersFilesTheirsAlone)
{
    const mode_t oldMask = ::umask(022);
    const auto putBack = qScopeGuard([oldMask] { ::umask(oldMask); });
    const QString name = root + QStringLiteral("SysOp0.set");
    const QString elsewhere = root + QStringLiteral("elsewhere");
    const struct {
        const char *what;
        int before; // -1 nothing, -2 a link to a file of mode 0644, else a file's mode
        mode_t after;
    } cases[] = {
        {"a new file", -1, 0600},
        {"a file kept to its owner", 0600, 0600},
        {"a file the group reads", 0640, 0600},
        {"a file all may read, as an earlier version left it", 0644, 0600},
        {"a file all may write", 0666, 0600},
        {"a file the user made read-only", 0444, 0400},
        {"a link to a readable file", -2, 0600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(name);
        QFile::remove(elsewhere);
        if (c.before >= 0) {
            ASSERT_TRUE(testutil::writeFile(name, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), mode_t(c.before)), 0);
        } else if (c.before == -2) {
            ASSERT_TRUE(testutil::writeFile(elsewhere, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
            ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(name).constData()), 0);
        }
        ASSERT_TRUE(VadWriteFile(FolderOfPath(name), NameOfPath(name), "new")) << std::strerror(errno);
        EXPECT_EQ(lmode(name) & 07777, c.after) << std::oct << (lmode(name) & 07777);
        EXPECT_TRUE(S_ISREG(lmode(name)));
        // Streamed the same way.
        QFile::remove(name);
        if (c.before >= 0) {
            ASSERT_TRUE(testutil::writeFile(name, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), mode_t(c.before)), 0);
        } else if (c.before == -2) {
            ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(name).constData()), 0);
        }
        TVadFileWriter out(FolderOfPath(name), NameOfPath(name));
        ASSERT_TRUE(out.Open() && out.Write("new") && out.Commit()) << std::strerror(out.Error());
        EXPECT_EQ(lmode(name) & 07777, c.after) << std::oct << (lmode(name) & 07777);
    }
}

// In a folder with the sticky bit that everyone writes, another user's link at
// the name cannot be replaced: the write is refused with the words of a place
// that takes no writes, and the file the link leads to (the writer's own) keeps
// every byte. The writer's own link there is replaced.
TEST_F(SharedFolderFiles, VadWriteFileRefusesAnotherUsersLinkInAStickyFolder)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to act as two other users";
    const uid_t writer = 4242; // an ordinary user of its own, not nobody
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const QString shared = root + QStringLiteral("shared/");
    const QString home = root + QStringLiteral("home/");
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(home));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString privateFile = home + QStringLiteral("private.txt");
    const QByteArray secret = "private words\n";
    ASSERT_TRUE(testutil::writeFile(privateFile, secret));
    for (const QString &p : {home, privateFile})
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), writer, writer), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(privateFile).constData(), 0600), 0);
    const QString planted = shared + QStringLiteral("DidIriz.pos");
    const QString own = shared + QStringLiteral("ver.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(privateFile).constData(), QFile::encodeName(planted).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(privateFile).constData(), QFile::encodeName(own).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(own).constData(), writer, writer), 0);

    const QString readOnly = Translate(QStringLiteral("DiskReadOnly"));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(writer) != 0 || ::setuid(writer) != 0)
            ::_exit(9);
        if (VadWriteFile(FolderOfPath(planted), NameOfPath(planted), "<Pos/>"))
            ::_exit(1);
        if (WriteErrorText(errno) != readOnly)
            ::_exit(2);
        ::_exit(VadWriteFile(FolderOfPath(own), NameOfPath(own), "9.9.9\r\n") ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: said otherwise, 3: its own link not replaced, 9: no other user";
    EXPECT_EQ(testutil::readFile(privateFile), secret);
    EXPECT_TRUE(S_ISLNK(lmode(planted)));
    EXPECT_TRUE(S_ISREG(lmode(own)));
    EXPECT_EQ(testutil::readFile(own), QByteArray("9.9.9\r\n"));
    QStringList left = QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("DidIriz.pos"), QStringLiteral("ver.txt")}));
}

// A held folder is made private in the folder asked for, marked inside as the
// program's, and goes with its object, all in it; one that cannot be made says
// why and leaves nothing.
TEST_F(SharedFolderFiles, AHeldFolderIsMarkedAndGoesWithItsObject)
{
    QString path;
    {
        const THeldFolder held(FolderAt(root), QStringLiteral("work."));
        ASSERT_TRUE(held.IsOpen()) << std::strerror(held.Error());
        path = held.Shown().Words();
        EXPECT_TRUE(path.startsWith(root + QStringLiteral("work."))) << path.toStdString();
        // Six random characters, then its maker's tag.
        EXPECT_EQ(path.mid(root.size() + 11), QFile::decodeName(WorkFolderTag()) + u'/') << path.toStdString();
        EXPECT_EQ(lmode(path) & 07777, 0700u);
        const QByteArray mark = testutil::readFile(path + QLatin1String(WorkFolderMark));
        EXPECT_TRUE(mark.startsWith(QByteArray("velmora work folder\n" + QByteArray::number(::getpid()) + '\n'))) << mark.constData();
        EXPECT_EQ(ReadHolder(mark.mid(mark.indexOf('\n') + 1)).Pid, qint64(::getpid()));
        EXPECT_TRUE(ReadHolder(mark.mid(mark.indexOf('\n') + 1)).Alive());
        touch(QStringLiteral("%1sub/file").arg(path.mid(root.size())));
        DropGoneWorkFolders(FolderAt(root), {QStringLiteral("work.*")});
        EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("sub/file"))) << "its own program's folder went";
        // Through its descriptor, the folder is reached whatever stands at its name.
        const QString byFd = held.At();
        EXPECT_EQ(byFd, QStringLiteral("/proc/self/fd/%1/").arg(held.Fd()));
        ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(root + QStringLiteral("moved")).constData()), 0);
        touch(path.mid(root.size()) + QStringLiteral("other"));
        ASSERT_TRUE(testutil::writeFile(byFd + QStringLiteral("new"), "through the descriptor"));
        EXPECT_EQ(testutil::readFile(root + QStringLiteral("moved/new")), QByteArray("through the descriptor"));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("new")));
        ASSERT_TRUE(QDir(path).removeRecursively());
        ASSERT_EQ(::rename(QFile::encodeName(root + QStringLiteral("moved")).constData(), QFile::encodeName(path).constData()), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    touch(QStringLiteral("file"));
    for (const QString &dir : QStringList{root + QStringLiteral("missing/"), root + QStringLiteral("file/")}) {
        SCOPED_TRACE(dir.toStdString());
        const THeldFolder none(FolderAt(dir), QStringLiteral("work."));
        EXPECT_FALSE(none.IsOpen());
        EXPECT_NE(none.Error(), 0);
        EXPECT_TRUE(none.Shown().IsEmpty());
        EXPECT_TRUE(none.At().isEmpty());
    }
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("file")});
}

// The remover empties a folder only where it carries the program's mark, of
// this user's own: a folder of the user's someone renamed to a work
// folder's name, one holding a look-alike of the mark (a link to one, one
// with a second name, another user's, one that says nothing of the
// program) keeps every file. The program's own folder goes whole.
TEST_F(SharedFolderFiles, OnlyAFolderWithTheProgramsMarkIsEmptied)
{
    struct TCase {
        const char *Name;
        const char *Mark; // "": none; "made": the program's; "link", "second", "other", "words"
        bool Removed;
    };
    for (const TCase &c : {TCase{"no mark", "", false}, TCase{"a link to the program's mark", "link", false},
                           TCase{"the mark with a second name", "second", false},
                           TCase{"another user's mark", "other", false},
                           TCase{"a mark that says nothing of the program", "words", false},
                           TCase{"the program's own", "made", true}}) {
        SCOPED_TRACE(c.Name);
        const QByteArray mark(c.Mark);
        if (mark == "other" && ::geteuid() != 0)
            continue; // only root gives a file away
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        const int parent = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(parent, 0);
        // A folder the program made, whose mark the others borrow.
        const int model = MakeMarkedFolderAt(parent, "model");
        ASSERT_GE(model, 0);
        ::close(model);
        const QString keep = root + QStringLiteral("keep/");
        if (mark == "made") {
            const int made = MakeMarkedFolderAt(parent, "keep");
            ASSERT_GE(made, 0);
            ::close(made);
        }
        touch(QStringLiteral("keep/private.txt"), "private words");
        touch(QStringLiteral("keep/deeper/more.txt"), "more words");
        const QByteArray at = QFile::encodeName(keep + QLatin1String(WorkFolderMark));
        const QByteArray from = QFile::encodeName(root + QStringLiteral("model/") + QLatin1String(WorkFolderMark));
        if (mark == "link")
            ASSERT_EQ(::symlink(from.constData(), at.constData()), 0);
        else if (mark == "second")
            ASSERT_EQ(::link(from.constData(), at.constData()), 0);
        else if (mark == "other" || mark == "words")
            ASSERT_TRUE(QFile::copy(mark == "other" ? QFile::decodeName(from) : root + QStringLiteral("keep/private.txt"),
                                    QFile::decodeName(at)));
        if (mark == "other")
            ASSERT_EQ(::chown(at.constData(), 4246, 4246), 0);
        const int fd = ::openat(parent, "keep", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const bool removed = RemoveFolderAt(parent, "keep", fd);
        ::close(fd);
        ::close(parent);
        EXPECT_EQ(removed, c.Removed);
        EXPECT_EQ(QFileInfo::exists(keep), !c.Removed);
        if (!c.Removed) {
            EXPECT_EQ(testutil::readFile(keep + QStringLiteral("private.txt")), QByteArray("private words"));
            EXPECT_EQ(testutil::readFile(keep + QStringLiteral("deeper/more.txt")), QByteArray("more words"));
        }
    }
}

// The remover goes through the descriptors it was given: whatever is swapped
// in for the folder (one of the program's, marked), or for a folder inside
// it, between the check and the removal (a link to another folder, that
// folder itself moved in) is never emptied nor followed; only the checked
// folder is emptied.
TEST_F(SharedFolderFiles, ALinkSwappedInForTheFolderIsNeverFollowed)
{
    struct TCase {
        const char *Name;
        const char *Swap; // "link": the name becomes a link to the other folder; "move": the other folder is moved in
        bool Inside;      // a folder inside the checked one is swapped, not the checked one
    };
    for (const TCase &c : {TCase{"the folder's name becomes a link", "link", false},
                           TCase{"another folder is moved in under the name", "move", false},
                           TCase{"a folder inside becomes a link", "link", true}}) {
        SCOPED_TRACE(c.Name);
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        touch(QStringLiteral("victim/private.txt"), "private words");
        touch(QStringLiteral("victim/deeper/more.txt"), "more words");
        const int parent = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(parent, 0);
        const int made = MakeMarkedFolderAt(parent, "work");
        ASSERT_GE(made, 0);
        ::close(made);
        touch(QStringLiteral("work/a.zip"));
        touch(QStringLiteral("work/sub/b.zip"));
        const int fd = ::openat(parent, "work", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // The swap, after the folder was opened and checked.
        const QString at = root + (c.Inside ? QStringLiteral("work/sub") : QStringLiteral("work"));
        const QString moved = root + QStringLiteral("moved");
        ASSERT_EQ(::rename(QFile::encodeName(at).constData(), QFile::encodeName(moved).constData()), 0);
        if (QLatin1String(c.Swap) == QLatin1String("link")) {
            ASSERT_EQ(::symlink(QFile::encodeName(root + QStringLiteral("victim")).constData(), QFile::encodeName(at).constData()), 0);
        } else {
            ASSERT_EQ(::rename(QFile::encodeName(root + QStringLiteral("victim")).constData(), QFile::encodeName(at).constData()), 0);
        }
        const bool removed = RemoveFolderAt(parent, "work", fd);
        ::close(fd);
        ::close(parent);
        const QString victim = c.Inside || QLatin1String(c.Swap) == QLatin1String("link") ? root + QStringLiteral("victim/") : QString(at + u'/');
        EXPECT_EQ(testutil::readFile(victim + QStringLiteral("private.txt")), QByteArray("private words"));
        EXPECT_EQ(testutil::readFile(victim + QStringLiteral("deeper/more.txt")), QByteArray("more words"));
        if (c.Inside) {
            EXPECT_TRUE(removed);
            EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("work")));
            EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("/b.zip"))) << "moved away before the removal";
        } else {
            EXPECT_FALSE(removed);
            EXPECT_EQ(QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
                << "the checked folder was not emptied";
        }
    }
}

// The writer makes its new file in a held folder of its own beside the name,
// gone with the write, whether it succeeds or fails: nothing is left beside
// either way.
TEST_F(SharedFolderFiles, VadWriteFileLeavesNothingBesideTheName)
{
    const QString name = root + QStringLiteral("SysOp0.set");
    {
        TVadFileWriter w(FolderOfPath(name), NameOfPath(name));
        ASSERT_TRUE(w.Open()) << std::strerror(errno);
        ASSERT_TRUE(w.Write("new"));
        const QStringList beside = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(beside.size(), 1);
        EXPECT_TRUE(beside.first().startsWith(QLatin1String(WriterFolderPrefix))) << beside.first().toStdString();
        EXPECT_TRUE(QFileInfo::exists(root + beside.first() + u'/' + QLatin1String(WorkFolderMark)));
        ASSERT_TRUE(w.Commit());
    }
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("SysOp0.set")});
    EXPECT_EQ(testutil::readFile(name), QByteArray("new"));
    {
        TVadFileWriter w(FolderOfPath(name), NameOfPath(name));
        ASSERT_TRUE(w.Open());
        ASSERT_TRUE(w.Write("cut short"));
    }
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("SysOp0.set")});
    EXPECT_EQ(testutil::readFile(name), QByteArray("new"));
}

// A child makes a work folder in Place holding a file, does Then in it and is
// killed outright, so the folder is never removed by its object.
template <typename TThen>
void killedInWorkFolder(const QString &Place, TThen Then)
{
    ASSERT_TRUE(testutil::killedAfter([&] {
        const auto *held = new THeldFolder(FolderAt(Place), QStringLiteral("work.")); // never freed: the kill comes first
        return held->IsOpen() && testutil::writeFile(held->Shown().Words() + QStringLiteral("part"), "part") && Then(held->Shown().Words());
    }));
}

// A work folder whose program was killed goes at a sweep of the place it lies
// in, never one whose name the sweep was not asked for. Through a link at the
// place's own name (a place the user moved to a second disk) only where the
// link and the folder it leads to are the user's own: another user's link,
// planted in a folder others write, would lead the sweep elsewhere.
TEST_F(SharedFolderFiles, AKilledProgramsWorkFolderGoesOnlyWhereItLies)
{
    const passwd *nobody = ::getpwnam("nobody");
    const bool others = ::geteuid() == 0 && nobody;
    const struct {
        const char *what;
        bool othersLink;  // the link at the place's name is another user's
        bool othersPlace; // the folder it leads to is another user's
        bool goes;
    } cases[] = {
        {"through the user's own link to the user's own place", false, false, true},
        {"through another user's link", true, false, false},
        {"through the user's link to another user's place", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.othersLink || c.othersPlace) && !others)
            continue;
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        const QString place = root + QStringLiteral("place/");
        ASSERT_TRUE(QDir().mkpath(place));
        ASSERT_NO_FATAL_FAILURE(killedInWorkFolder(place, [](const QString &) { return true; }));
        const QStringList left = QDir(place).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(left.size(), 1);
        const QByteArray link = QFile::encodeName(root + QStringLiteral("link"));
        ASSERT_EQ(::symlink("place", link.constData()), 0);
        if (c.othersLink) {
            ASSERT_EQ(::lchown(link.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        if (c.othersPlace) {
            ASSERT_EQ(::chown(QFile::encodeName(place).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        DropGoneWorkFolders(TFolder::Hold(root + QStringLiteral("link/")), {QStringLiteral("work.*")});
        EXPECT_EQ(QDir(place).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), c.goes ? QStringList() : left);
        if (c.goes)
            continue;
        DropGoneWorkFolders(FolderAt(place), {QStringLiteral("other.*")});
        EXPECT_EQ(QDir(place).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), left);
        // In another user's place, who may rename anything of the user's
        // there to a work folder's name, nothing is emptied.
        DropGoneWorkFolders(FolderAt(place), {QStringLiteral("work.*")});
        EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.othersPlace ? left : QStringList());
    }
}

// What a program killed while removing its own work folder leaves: the mark
// goes last, so a folder that still holds files still says whose it is and
// goes at the next sweep. A folder at such a name without the mark is not
// provably the program's and stays while it holds files; left empty (its
// maker killed before the mark went in, or after all else went), its name's
// tag tells its maker is gone.
TEST_F(SharedFolderFiles, AWorkFolderKilledHalfRemovedGoesAtTheNextSweep)
{
    struct TCase {
        const char *Name;
        QStringList Left; // what the killed removal left in the folder
        bool Goes;
    };
    const QString mark = QLatin1String(WorkFolderMark);
    for (const TCase &c : {TCase{"nothing left", {}, true},
                           TCase{"the mark alone", {mark}, true},
                           TCase{"a file and the mark", {QStringLiteral("part"), mark}, true},
                           TCase{"a file without the mark", {QStringLiteral("part")}, false}}) {
        SCOPED_TRACE(c.Name);
        const QString place = root + QStringLiteral("place/");
        QDir(place).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(place));
        // Removed as far as the case says, then killed.
        ASSERT_NO_FATAL_FAILURE(killedInWorkFolder(place, [&](const QString &Path) {
            const QDir dir(Path);
            for (const QString &e : dir.entryList(QDir::Files | QDir::Hidden))
                if (!c.Left.contains(e) && !QFile::remove(dir.filePath(e)))
                    return false;
            return true;
        }));
        const QStringList left = QDir(place).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(left.size(), 1);
        DropGoneWorkFolders(FolderAt(place), {QStringLiteral("work.*")});
        EXPECT_EQ(QDir(place).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.Goes ? QStringList() : left);
    }
}

// A work folder whose maker was killed between making it and marking it is
// left empty and unmarked; its name's tag tells whose it was. It goes where
// the tag names a maker of this machine that is gone (a process of this boot
// that no longer runs, or an earlier boot); it stays where that maker may
// still be at work (this process, another machine) or where nothing tells it
// (no tag, a file in it, a folder of another name).
TEST_F(SharedFolderFiles, AnEmptyUnmarkedWorkFolderGoesOnlyWhereItsTagNamesAGoneMaker)
{
    const QList<QByteArray> mine = WorkFolderTag().mid(1).split('-');
    ASSERT_EQ(mine.size(), 3);
    // A process that ran and is gone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const QByteArray gone = QByteArray::number(child);
    const QByteArray otherBoot = mine[1] == "00000000" ? "11111111" : "00000000";
    const QByteArray otherMachine = mine[0] == "00000000" ? "11111111" : "00000000";
    const struct {
        const char *what;
        QByteArray name;
        bool withFile;
        bool goes;
    } cases[] = {
        {"a gone process of this boot", "work.AbCdEf." + mine[0] + '-' + mine[1] + '-' + gone, false, true},
        {"an earlier boot of this machine", "work.AbCdEg." + mine[0] + '-' + otherBoot + "-1", false, true},
        {"this very process", "work.AbCdEh" + WorkFolderTag(), false, false},
        {"another machine", "work.AbCdEi." + otherMachine + '-' + mine[1] + '-' + gone, false, false},
        {"no tag", "work.AbCdEj", false, false},
        {"a file in it", "work.AbCdEk." + mine[0] + '-' + mine[1] + '-' + gone, true, false},
        {"another name", "mine." + mine[0] + '-' + mine[1] + '-' + gone, false, false},
    };
    const QString place = root + QStringLiteral("place/");
    ASSERT_TRUE(QDir().mkpath(place));
    for (const auto &c : cases) {
        ASSERT_TRUE(QDir().mkdir(place + QFile::decodeName(c.name)));
        if (c.withFile)
            touch(QStringLiteral("place/") + QFile::decodeName(c.name) + QStringLiteral("/part"));
    }
    DropGoneWorkFolders(FolderAt(place), {QStringLiteral("work.??????")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QFileInfo(place + QFile::decodeName(c.name)).isDir(), !c.goes);
    }
}

// A file this user may not write, at a name the folder lets this user replace
// (root's options left in the user's own folder by a run with the user's home),
// is replaced: the new file is this user's, with the old file's permissions.
// So too in a folder the user may write but not list (a drop folder: the
// user's own of mode 0300, or root's of mode 0733). Where the folder does not
// let the name go (another user's file in a shared folder with the sticky bit,
// a folder that takes no writes) the write is refused with the words of a
// place that takes no writes, and the file stays.
TEST_F(SharedFolderFiles, VadWriteFileReplacesAFileItMayNotWriteWhereTheFolderLetsItGo)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to act as another user";
    const uid_t writer = 4242; // an ordinary user of its own
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const QString readOnly = Translate(QStringLiteral("DiskReadOnly"));
    const struct {
        const char *what;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t fileOwner;
        mode_t fileMode;
        bool replaced;
    } cases[] = {
        {"root's file in the user's own folder", writer, 0755, 0, 0644, true},
        {"root's private file in the user's own folder", writer, 0700, 0, 0600, true},
        {"the user's own file kept read-only", writer, 0755, writer, 0444, true},
        {"another user's file in a shared sticky folder", 0, 01777, nobody->pw_uid, 0644, false},
        {"root's file in a folder that takes no writes", writer, 0555, 0, 0644, false},
        {"the user's file in the user's own drop folder", writer, 0300, writer, 0644, true},
        {"the user's file in root's drop folder", 0, 0733, writer, 0644, true},
        {"root's file in root's drop folder", 0, 0733, 0, 0644, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = root + QStringLiteral("docs/");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("SysOp0.set");
        const QByteArray old = "<root's options/>\n";
        ASSERT_TRUE(testutil::writeFile(name, old));
        ASSERT_EQ(::chown(QFile::encodeName(name).constData(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), c.fileMode), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::setgid(writer) != 0 || ::setuid(writer) != 0)
                ::_exit(9);
            const bool written = VadWriteFile(FolderOfPath(name), NameOfPath(name), "<the user's options/>\n");
            if (written != c.replaced)
                ::_exit(1);
            ::_exit(written || WriteErrorText(errno) == readOnly ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced or not against the folder's rule, 2: said otherwise, 9: no other user";
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // Only the user's own file hands its owner bits on; another's gives nothing.
        const mode_t mode = !c.replaced ? c.fileMode : c.fileOwner == writer ? c.fileMode & 0600 : 0600;
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, c.replaced ? writer : c.fileOwner);
        EXPECT_EQ(testutil::readFile(name), c.replaced ? QByteArray("<the user's options/>\n") : old);
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, QStringList{QStringLiteral("SysOp0.set")});
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

// A name is taken only where nothing stands: a link at the new name, even one
// that leads nowhere, is never followed nor replaced; a link moved is moved
// as itself; a folder the user may write but not list is worked in.
TEST_F(SharedFolderFiles, RenameNoReplaceTakesOnlyAFreeName)
{
    const QString dir = root + QStringLiteral("d/");
    const QString away = root + QStringLiteral("away/");
    const struct {
        const char *what;
        const char *from;   // "file", "folder" or "link"
        const char *atTo;   // what stands at the new name: "", "file", "folder", "link", "dangling"
        bool listable;      // the folder may be listed
        bool moved;
    } cases[] = {
        {"a file to a free name", "file", "", true, true},
        {"a file onto a file", "file", "file", true, false},
        {"a file onto a link that leads nowhere", "file", "dangling", true, false},
        {"a file onto a link to a file", "file", "link", true, false},
        {"a file onto an empty folder", "file", "folder", true, false},
        {"a folder onto an empty folder", "folder", "folder", true, false},
        {"a folder onto a link", "folder", "dangling", true, false},
        {"a link to a free name", "link", "", true, true},
        {"a file in a folder that cannot be listed", "file", "", false, true},
        {"a file onto a link in a folder that cannot be listed", "file", "dangling", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (QFileInfo::exists(dir)) {
            ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0700), 0);
        }
        QDir(dir).removeRecursively();
        QDir(away).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir) && QDir().mkpath(away));
        const QString from = dir + QStringLiteral("a"), to = dir + QStringLiteral("b");
        const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
        const QByteArray kind = c.from, at = c.atTo;
        if (kind == "file") {
            ASSERT_TRUE(testutil::writeFile(from, "mine"));
        } else if (kind == "folder") {
            ASSERT_TRUE(QDir().mkdir(from));
        } else {
            ASSERT_EQ(::symlink("../away/x", f.constData()), 0);
        }
        ASSERT_NO_FATAL_FAILURE(plant(at, to));
        struct stat before {};
        ASSERT_EQ(::lstat(f.constData(), &before), 0);
        if (!c.listable) {
            ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0300), 0);
        }

        errno = 0;
        const bool ok = RenameNoReplace(FolderOfPath(from), NameOfPath(from), FolderOfPath(to), NameOfPath(to));
        const int error = errno;
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0700), 0);
        EXPECT_EQ(ok, c.moved) << std::strerror(error);
        struct stat st {};
        if (c.moved) {
            EXPECT_NE(::lstat(f.constData(), &st), 0);
            ASSERT_EQ(::lstat(t.constData(), &st), 0);
            EXPECT_EQ(st.st_ino, before.st_ino) << "moved as itself";
        } else {
            EXPECT_EQ(error, EEXIST);
            ASSERT_EQ(::lstat(f.constData(), &st), 0);
            EXPECT_EQ(st.st_ino, before.st_ino) << "left where it was";
        }
        EXPECT_FALSE(QFileInfo::exists(away + QStringLiteral("made"))) << "written through a link";
        if (at == "link") {
            EXPECT_EQ(testutil::readFile(away + QStringLiteral("private")), QByteArray("private"));
        }
        if (at == "file") {
            EXPECT_EQ(testutil::readFile(to), QByteArray("theirs"));
        }
    }
}

// A damaged file goes aside under the first name beside it that nothing
// stands at: whatever another user put at a kept name (a file, a folder, a
// link to a private file, a link that leads nowhere) is stepped over and
// stays as it was, and nothing is made where a link leads.
TEST_F(SharedFolderFiles, KeepFileAsideTakesTheFirstFreeNameAndNeverWritesThroughALink)
{
    const QString docs = root + QStringLiteral("docs/");
    const QString away = root + QStringLiteral("away/");
    const QString file = docs + QStringLiteral("SysOp0.set");
    const struct {
        const char *what;
        QList<const char *> taken; // at ".bad", ".bad1", ...: "file", "folder", "link", "dangling"
        const char *kept;
    } cases[] = {
        {"nothing beside", {}, ".bad"},
        {"a file at the first name", {"file"}, ".bad1"},
        {"a folder at the first name", {"folder"}, ".bad1"},
        {"a link to a private file", {"link"}, ".bad1"},
        {"a link that leads nowhere", {"dangling"}, ".bad1"},
        {"two names taken", {"dangling", "file"}, ".bad2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(docs).removeRecursively();
        QDir(away).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(docs) && QDir().mkpath(away));
        ASSERT_TRUE(testutil::writeFile(away + QStringLiteral("private"), "private"));
        ASSERT_TRUE(testutil::writeFile(file, "another user's text\n"));
        QList<mode_t> kinds;
        for (qsizetype i = 0; i < c.taken.size(); ++i) {
            const QString at = file + QStringLiteral(".bad") + (i ? QString::number(i) : QString());
            ASSERT_NO_FATAL_FAILURE(plant(c.taken[i], at));
            kinds << (lmode(at) & S_IFMT);
        }

        const TFolder folder = FolderOfPath(file);
        QString kept = KeepFileAside(folder, NameOfPath(file));
        if (!kept.isEmpty())
            kept = folder.Shown(kept).Words();
        EXPECT_EQ(kept.toStdString(), QString(file + QLatin1String(c.kept)).toStdString());
        EXPECT_EQ(testutil::readFile(file + QLatin1String(c.kept)), QByteArray("another user's text\n"));
        EXPECT_EQ(lmode(file), 0u) << "still at its name";
        EXPECT_FALSE(QFileInfo::exists(away + QStringLiteral("made"))) << "written through a link";
        EXPECT_EQ(testutil::readFile(away + QStringLiteral("private")), QByteArray("private"));
        for (qsizetype i = 0; i < c.taken.size(); ++i)
            EXPECT_EQ(lmode(file + QStringLiteral(".bad") + (i ? QString::number(i) : QString())) & S_IFMT, kinds[i]) << i;
    }
}

namespace {

// Runs Step in a child as the user Uid; its exit code, 9 when it could not
// become that user.
template <typename TStep>
int runAs(uid_t Uid, TStep Step)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (::setgid(Uid) != 0 || ::setuid(Uid) != 0)
            ::_exit(9);
        ::_exit(Step());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// A sweep that cannot empty a killed program's work folder (something the
// user may not remove arrived in it) leaves its mark with it, so that the
// folder still says whose it is: once the rest can go, a later sweep removes
// it whole.
TEST_F(SharedFolderFiles, AWorkFolderTheSweepCannotEmptyKeepsItsMark)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to leave what the user may not remove";
    const uid_t user = 4242;
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const QString place = root + QStringLiteral("place/");
    ASSERT_TRUE(QDir().mkpath(place));
    ASSERT_EQ(::chown(QFile::encodeName(place).constData(), user, user), 0);
    // The user's program, killed in its work folder.
    EXPECT_EQ(runAs(user, [&] {
                  THeldFolder held(FolderAt(place), QStringLiteral("work."));
                  if (!held.IsOpen() || !testutil::writeFile(held.Shown().Words() + QStringLiteral("part"), "part"))
                      return 1;
                  ::raise(SIGKILL);
                  return 2;
              }),
              128 + SIGKILL);
    const QStringList made = QDir(place).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(made.size(), 1);
    const QString work = place + made.first() + u'/';
    // Root's folder and file in it, which the user cannot remove.
    ASSERT_TRUE(QDir().mkdir(work + QStringLiteral("roots")));
    ASSERT_TRUE(testutil::writeFile(work + QStringLiteral("roots/file"), "root's"));
    const auto sweep = [&] {
        DropGoneWorkFolders(FolderAt(place), {QStringLiteral("work.*")});
        return 0;
    };

    ASSERT_EQ(runAs(user, sweep), 0);
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("part")));
    EXPECT_EQ(testutil::readFile(work + QStringLiteral("roots/file")), QByteArray("root's"));
    EXPECT_TRUE(QFileInfo::exists(work + QLatin1String(WorkFolderMark))) << "the mark went with the folder still there";
    ASSERT_TRUE(QDir(work + QStringLiteral("roots")).removeRecursively());
    ASSERT_EQ(runAs(user, sweep), 0);
    EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

namespace {

struct TReadCase {
    const char *Name;
    // What stands at "at" in the folder: "file", "link" (to a private file
    // elsewhere), "dangling", "fifo", "folder", "groupwrite" (the user's own,
    // others may write), "theirs" (another user's), "" (nothing).
    QByteArray Kind;
    TTrust Trust;
    TNameRead Result;
};

const TReadCase kReadCases[] = {
    {"a regular file", "file", TTrust::AnyFile, TNameRead::Read},
    {"the user's own file as own input", "file", TTrust::OwnFile, TNameRead::Read},
    {"nothing", "", TTrust::AnyFile, TNameRead::Missing},
    {"a link to a private file", "link", TTrust::AnyFile, TNameRead::Link},
    {"a link to nothing", "dangling", TTrust::AnyFile, TNameRead::Link},
    {"a pipe no one writes", "fifo", TTrust::AnyFile, TNameRead::NotRegular},
    {"a folder", "folder", TTrust::AnyFile, TNameRead::NotRegular},
    {"the user's file others may write, as any file", "groupwrite", TTrust::AnyFile, TNameRead::Read},
    {"the user's file others may write, as own input", "groupwrite", TTrust::OwnFile, TNameRead::NotOwn},
    {"another user's file, as any file", "theirs", TTrust::AnyFile, TNameRead::Read},
    {"another user's file, as own input", "theirs", TTrust::OwnFile, TNameRead::NotOwn},
    // Another user's hard link to the user's private file, where the system lets anyone link anyone's file.
    {"a second name of the user's file, as any file", "hardlink", TTrust::AnyFile, TNameRead::Read},
    {"a second name of the user's file, as own input", "hardlink", TTrust::OwnFile, TNameRead::SecondName},
    // Another user's file is not the user's own, whatever its names.
    {"a second name of another user's file, as own input", "theirshard", TTrust::OwnFile, TNameRead::NotOwn},
};

} // namespace

// What stands at a name is read only where it is a regular file (the user's
// own where asked): a link is never followed, a pipe never waited on; by a
// folder's descriptor and by a path alike.
TEST_F(SharedFolderFiles, AReadTakesOnlyTheRegularFileAtTheName)
{
    TVadLang lang(nullptr, QString());
    ASSERT_TRUE(lang.SetLangID(1));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("away")));
    ASSERT_TRUE(testutil::writeFile(root + QStringLiteral("away/private"), "private"));
    for (const TReadCase &c : kReadCases) {
        SCOPED_TRACE(c.Name);
        const QString dir = root + QStringLiteral("shared/");
        ASSERT_TRUE(QDir(dir).removeRecursively() || !QFileInfo::exists(dir));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString at = dir + QStringLiteral("at");
        const QByteArray a = QFile::encodeName(at);
        if (c.Kind == "file" || c.Kind == "groupwrite" || c.Kind == "theirs")
            ASSERT_TRUE(testutil::writeFile(at, "mine"));
        if (c.Kind == "groupwrite") {
            ASSERT_EQ(::chmod(a.constData(), 0664), 0);
            // A group with no member of its own is shared (the user's private one would not be).
            if (::geteuid() == 0)
                ASSERT_EQ(::chown(a.constData(), uid_t(-1), 100), 0);
        }
        if (c.Kind == "theirs" || c.Kind == "theirshard") {
            if (::geteuid() != 0)
                continue; // needs root to give a file away
            if (c.Kind == "theirshard") {
                ASSERT_TRUE(testutil::writeFile(at, "mine"));
                ASSERT_EQ(::link(a.constData(), QFile::encodeName(root + QStringLiteral("away/theirs")).constData()), 0);
            }
            ASSERT_EQ(::chown(a.constData(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(a.constData(), 0644), 0);
        }
        if (c.Kind == "link")
            ASSERT_EQ(::symlink("../away/private", a.constData()), 0);
        if (c.Kind == "hardlink") {
            ASSERT_EQ(::chmod(QFile::encodeName(root + QStringLiteral("away/private")).constData(), 0600), 0);
            ASSERT_EQ(::link(QFile::encodeName(root + QStringLiteral("away/private")).constData(), a.constData()), 0);
        }
        if (c.Kind == "dangling")
            ASSERT_EQ(::symlink("../away/none", a.constData()), 0);
        if (c.Kind == "fifo")
            ASSERT_EQ(::mkfifo(a.constData(), 0600), 0);
        if (c.Kind == "folder")
            ASSERT_TRUE(QDir().mkdir(at));

        const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dirFd, 0);
        TFolderFile byFd(dirFd, "at", c.Trust);
        ::close(dirFd);
        EXPECT_EQ(byFd.Result(), c.Result);
        QByteArray data;
        EXPECT_EQ(ReadFolderFile(FolderOfPath(at), NameOfPath(at), 1024, data, c.Trust), c.Result);
        if (c.Result == TNameRead::Read) {
            const QByteArray held = c.Kind == "hardlink" ? "private" : "mine";
            EXPECT_EQ(data, held);
            QByteArray again;
            ASSERT_TRUE(byFd.ReadAll(again, 1024));
            EXPECT_EQ(again, held);
        } else {
            EXPECT_TRUE(data.isEmpty());
            EXPECT_FALSE(byFd.IsOpen());
        }
        const bool told = c.Result != TNameRead::Read && c.Result != TNameRead::Missing;
        EXPECT_EQ(byFd.WhyLeft(at).contains(QDir::toNativeSeparators(at)), told);
        // The words, by their key where the name's kind gives them.
        const QString key = WhyLeftKey(c.Result);
        EXPECT_EQ(key.isEmpty(), !told || c.Result == TNameRead::Failed);
        if (!key.isEmpty())
            EXPECT_EQ(byFd.WhyLeft(at), VadFormat(Translate(key), {QDir::toNativeSeparators(at)}));
    }
    EXPECT_EQ(testutil::readFile(root + QStringLiteral("away/private")), QByteArray("private"));
    // Under a file, as under a folder that is not there, nothing stands.
    QByteArray none;
    EXPECT_EQ(ReadFolderFile(FolderAt(root + QStringLiteral("away/private")), QStringLiteral("at"), 1024, none, TTrust::AnyFile), TNameRead::Missing);
    EXPECT_EQ(ReadFolderFile(FolderAt(root + QStringLiteral("gone")), QStringLiteral("at"), 1024, none, TTrust::AnyFile), TNameRead::Missing);
}

// The file opened is the one read, whatever is renamed over its name later;
// IsAt tells that the name holds another now. Its folder may be a link of the
// user's own (a documents folder moved to another disk).
TEST_F(SharedFolderFiles, AFileOpenedIsReadWhateverTakesItsNameLater)
{
    touch(QStringLiteral("real/at"), "first");
    ASSERT_EQ(::symlink("real", QFile::encodeName(root + QStringLiteral("docs")).constData()), 0);
    TFolderFile f = OpenFileNoFollow(root + QStringLiteral("docs/at"), TTrust::AnyFile);
    ASSERT_EQ(f.Result(), TNameRead::Read);
    const int dirFd = ::open(QFile::encodeName(root + QStringLiteral("real")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    EXPECT_TRUE(f.IsAt(dirFd, "at"));
    touch(QStringLiteral("real/other"), "second");
    ASSERT_EQ(::rename(QFile::encodeName(root + QStringLiteral("real/other")).constData(),
                       QFile::encodeName(root + QStringLiteral("real/at")).constData()),
              0);
    EXPECT_FALSE(f.IsAt(dirFd, "at"));
    ::close(dirFd);
    QByteArray data;
    ASSERT_TRUE(f.ReadAll(data, 1024));
    EXPECT_EQ(data, QByteArray("first"));
    QFile q;
    ASSERT_TRUE(f.OpenQFile(q));
    EXPECT_EQ(q.readAll(), QByteArray("first"));
    // Past the cap nothing is taken.
    EXPECT_FALSE(f.ReadAll(data, 3));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(data.isEmpty());
}

// What a writer wrote is read back through the descriptor of the file it
// wrote, and a duplicate of it likewise, whatever is renamed over the name
// once it is in place.
TEST_F(SharedFolderFiles, AWrittenFileIsReadBackWhateverTakesItsNameLater)
{
    const QString at = root + QStringLiteral("exchange");
    TVadFileWriter w(FolderOfPath(at), NameOfPath(at));
    EXPECT_FALSE(w.ReadBack().IsOpen()) << "nothing is written yet";
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(w.Write(QByteArray("ours")));
    TFolderFile written = w.ReadBack();
    ASSERT_EQ(written.Result(), TNameRead::Read);
    ASSERT_TRUE(w.Commit());
    touch(QStringLiteral("theirs"), "theirs");
    ASSERT_EQ(::rename(QFile::encodeName(root + QStringLiteral("theirs")).constData(), QFile::encodeName(at).constData()), 0);
    TFolderFile copy = written.Duplicate();
    written = TFolderFile();
    ASSERT_TRUE(copy.IsOpen());
    QByteArray data;
    ASSERT_TRUE(copy.ReadAll(data, 1024));
    EXPECT_EQ(data, QByteArray("ours"));
    EXPECT_EQ(testutil::readFile(at), QByteArray("theirs"));
    EXPECT_FALSE(TFolderFile().Duplicate().IsOpen());
}

// A folder's listing offers its regular files alone (a link, to a file or to
// nothing, a pipe and a folder are left out), each known again by its entry:
// a file renamed over its name since is not the one listed.
TEST_F(SharedFolderFiles, AListingOffersTheRegularFilesAndKnowsThemAgain)
{
    touch(QStringLiteral("list/a.zip"), "ours");
    touch(QStringLiteral("list/b.zip"), "ours too");
    touch(QStringLiteral("away/private"), "private");
    const QByteArray list = QFile::encodeName(root + QStringLiteral("list/"));
    ASSERT_EQ(::symlink("../away/private", QByteArray(list + "link.zip").constData()), 0);
    ASSERT_EQ(::symlink("../away/none", QByteArray(list + "dangling.zip").constData()), 0);
    ASSERT_EQ(::mkfifo(QByteArray(list + "pipe.zip").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(root + QStringLiteral("list/folder.zip")));
    const TFolder folder = FolderAt(root + QStringLiteral("list"));
    const int dirFd = folder.Fd();
    ASSERT_GE(dirFd, 0);
    bool listed = false;
    const QList<TFolderEntry> files = RegularFilesAt(dirFd, &listed);
    EXPECT_TRUE(listed);
    QStringList names;
    for (const TFolderEntry &e : files) {
        names << QFile::decodeName(e.Name);
        EXPECT_TRUE(e.IsAt(dirFd)) << e.Name.constData();
    }
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("a.zip"), QStringLiteral("b.zip")}));
    touch(QStringLiteral("list/new"), "theirs");
    ASSERT_EQ(::rename(QByteArray(list + "new").constData(), QByteArray(list + "a.zip").constData()), 0);
    for (const TFolderEntry &e : files)
        EXPECT_EQ(e.IsAt(dirFd), e.Name == "b.zip") << e.Name.constData();
}
