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
#include "core/Soft.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace renamedwork {

// "<documents folder>\n<file for what the start says>" for the child.
constexpr char kChildEnv[] = "VELMORA_RENAMED_WORK_NAME_CHILD";

// The child: the program started on the documents folder; its notices
// written to a file.
TEST(AppRenamedToWorkNameChild, Start)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the renamed work name tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadLang = &lang;
    VadConstLoadFromStr(VadConstText());
    {
        TDidIriz root(1, true);
        writeFile(spec[1], root.StartNotesText().toUtf8());
    }
    VadLang = nullptr;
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

} // namespace renamedwork
