// A documents folder anyone may write (root's, mode 0777): another local user
// renames private folders of the runner's (mode 0700, which that user cannot
// look into nor remove) to the names of the program's work folders. The
// runner's next start never empties them nor takes a file out of them: each
// keeps every file, set aside under a name of its own and said where it went.
// The runner is this test program run as the user nobody; the test plays the
// other user.
#include "AppTestEnv.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "common/HeldChild.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;

namespace renamedwork {

// "<documents folder>\n<file for what the start says>" for the child.
constexpr char kChildEnv[] = "VELMORA_RENAMED_WORK_NAME_CHILD";
// "<documents folder>\n<records file>\n<how many>" for the child that leaves kept folders.
constexpr char kKeptEnv[] = "VELMORA_RENAMED_KEPT_CHILD";
// The other user, and the group that may write the documents folder.
constexpr uid_t kOther = 4246;

// The child: the program started on the documents folder; its notices
// written to a file.
TEST(AppRenamedToWorkNameChild, Start)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the renamed work name tests only";
    const apptest::TChildSession session(spec[0]);
    {
        TDidIriz root(1, true);
        writeFile(spec[1], root.StartNotesText().toUtf8());
    }
}

// The child: the user's records, then, as often as asked, a cut restore's
// kept folder holding a copy of them as the earlier records, which the
// start's recovery leaves in a dated folder ("RestoreKept-<date>") while the
// records stand in place.
TEST(AppRenamedToWorkNameChild, LeaveKeptFolders)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kKeptEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the renamed work name tests only";
    const apptest::TChildSession session(spec[0]);
    {
        TVadDB db;
        db.OpenDB();
    }
    for (int i = 0; i < spec[1].toInt(); ++i) {
        TRestoreFolder kept;
        ASSERT_TRUE(kept.Make(spec[0], QLatin1String(RestoreKeptName)));
        ASSERT_TRUE(QFile::copy(spec[0] + QStringLiteral("VadBir.sqlite"), kept.At() + QStringLiteral("VadBir.sqlite")));
        writeFile(kept.At() + QStringLiteral("SysOp0.set"), "the user's earlier options");
        kept = TRestoreFolder();
        RecoverRestore(spec[0]);
    }
}

// Each private folder holds the runner's words, a subfolder, and an option
// file of a name the documents folder lacks (which a start must not take for
// one of its own to put back).
TEST(AppRenamedToWorkName, APrivateFolderRenamedToAWorkNameKeepsItsFilesThroughTheStart)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString docs = base.path() + QStringLiteral("/Documents/");
    const QString home = base.path() + QStringLiteral("/home/");
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_TRUE(QDir().mkpath(home));
    const QStringList names{QStringLiteral("ImportStaging"), QStringLiteral("RestoreStaging"), QStringLiteral("RestoreKept"),
                            QStringLiteral("Restore.journal.x"), QStringLiteral("Restore.journal.Ab12Cd"),
                            QStringLiteral("Restore.note.Ab12Cd")};
    QMap<QString, QMap<QString, QString>> before;
    for (const QString &n : names) {
        const QString keep = docs + QStringLiteral("keep-") + n + u'/';
        ASSERT_TRUE(QDir().mkpath(keep + QStringLiteral("sub")));
        writeFile(keep + QStringLiteral("words.txt"), "the runner's private words");
        writeFile(keep + QStringLiteral("sub/more.txt"), "more of them");
        writeFile(keep + QStringLiteral("SysOp3.set"), "the runner's own notes");
        apptest::TProgramChild::ownByNobody(keep);
        ASSERT_EQ(::chmod(QFile::encodeName(keep).constData(), 0700), 0);
        before[n] = apptest::folderState(keep);
        // The other user's rename, which the folder's mode does not stop.
        ASSERT_EQ(::rename(QFile::encodeName(keep).constData(), QFile::encodeName(docs + n).constData()), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 0777), 0);
    apptest::TProgramChild::ownByNobody(home);
    const QString saidFile = home + QStringLiteral("said.txt");
    QProcess child;
    ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppRenamedToWorkNameChild.Start"), home, saidFile,
                                            {{QString::fromLatin1(kChildEnv), docs + u'\n' + saidFile}}));
    ASSERT_TRUE(child.waitForFinished(8 * testutil::WaitMs));
    const QString said = QString::fromUtf8(readFile(saidFile));
    for (const QString &n : names) {
        SCOPED_TRACE(n.toStdString());
        // Where the start left it: at its name, or set aside and said where
        // (in the words a test of the user's own folders reads).
        const QString aside = docs + n + QStringLiteral(".unusable");
        const bool moved = QFileInfo::exists(aside);
        EXPECT_EQ(apptest::folderChanges(before[n], apptest::folderState(moved ? aside : docs + n)), std::string());
        if (moved)
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(docs + n) + u' ') &&
                        said.contains(QDir::toNativeSeparators(aside)))
                << said.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("SysOp3.set")));
}

// Where another user may rename entries in the documents folder (a folder
// of root's that a group of theirs may write and the user may only read),
// that user renames the folders a start left with the user's earlier
// records to the names the program's sweeps look at. The user's next start
// (the real program) leaves each as it was.
TEST(AppRenamedToWorkName, KeptRecordsRenamedToAWorkNameSurviveTheStart)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    apptest::TChildFolders f;
    const QString docs = f.docs;
    const QString work = f.base.path() + QStringLiteral("/work/");
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_TRUE(QDir().mkpath(work));
    apptest::TProgramChild::ownByNobody(docs);
    apptest::TProgramChild::ownByNobody(work);
    const QStringList names{QStringLiteral("ImportStaging"),          QStringLiteral("RestoreStaging"),
                            QStringLiteral("Restore.journal.Ab12Cd"), QStringLiteral("Restore.note.Ab12Cd"),
                            QStringLiteral(".velmora-write.Ab12Cd"),  QStringLiteral("20240101.zip.part.Ab12Cd")};
    QProcess child;
    ASSERT_TRUE(testutil::startHeldAsNobody(
        child, QStringLiteral("AppRenamedToWorkNameChild.LeaveKeptFolders"), f.home.path(), work + QStringLiteral("held"),
        {{QString::fromLatin1(kKeptEnv), docs + u'\n' + QString::number(names.size())}}));
    ASSERT_TRUE(child.waitForFinished(8 * testutil::WaitMs));
    QStringList kept = QDir(docs).entryList({QStringLiteral("RestoreKept-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), names.size());
    // Now root's, written by the other user's group, only read by the user.
    ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), 0, kOther), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 0775), 0);
    QMap<QString, QMap<QString, QString>> before;
    for (int i = 0; i < names.size(); ++i) {
        before[names[i]] = apptest::folderState(docs + kept[i]);
        ASSERT_TRUE(before[names[i]].contains(QStringLiteral("VadBir.sqlite")));
        const QByteArray from = QFile::encodeName(docs + kept[i]), to = QFile::encodeName(docs + names[i]);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const gid_t group = kOther;
            if (::setgroups(1, &group) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
                ::setresuid(kOther, kOther, kOther) != 0)
                ::_exit(2);
            ::_exit(::rename(from.constData(), to.constData()) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << names[i].toStdString();
    }
    apptest::TProgramChild start(f.program, f.home.path(), 2, true);
    ASSERT_NO_FATAL_FAILURE(start.run());
    for (const QString &n : names) {
        SCOPED_TRACE(n.toStdString());
        const QString aside = docs + n + QStringLiteral(".unusable");
        const QString now = QFileInfo::exists(aside) ? aside : docs + n;
        EXPECT_EQ(apptest::folderChanges(before[n], apptest::folderState(now)), std::string()) << start.err().toStdString();
    }
}

} // namespace renamedwork
