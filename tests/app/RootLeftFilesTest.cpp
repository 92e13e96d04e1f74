// Files that root left in a user's documents folder, after root once ran the
// program with that user's home: the program's own names there are the
// user's to replace, so the user's start and close write them as usual.
#include "app/AppStart.h"
#include "app/ProgramChild.h"
#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rootleft {

const char *const kRootsNames[] = {"SysOp0.set", "MpOp0.set", "ver.txt"};

} // namespace rootleft

// Root's SysOp0.set, MpOp0.set and ver.txt (0644, root's own) in the documents
// folder of an ordinary user: that user's start and close (TERM, closing as
// the user does) say nothing of settings that could not be saved, and the
// three names then hold the user's own new files.
TEST(AppRootLeftFiles, RootsOptionFilesInTheUsersFolderAreReplaced)
{
    using namespace rootleft;
    using apptest::ownerOf;
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody)
        GTEST_SKIP() << "needs root to leave files of root's own";
    const apptest::TChildFolders folders;
    const QString &program = folders.program, &docs = folders.docs, home = folders.home.path();
    // Root's run with the user's home, then everything but root's three files
    // made over to the user.
    {
        apptest::TProgramChild roots(program, home, 0);
        roots.start();
        ASSERT_TRUE(apptest::closeOnceUp(roots, docs, 0)) << roots.err().toStdString();
        ASSERT_TRUE(roots.endedWell()) << roots.err().toStdString();
    }
    apptest::TProgramChild::ownByNobody(program);
    apptest::TProgramChild::ownByNobody(home);
    for (const char *name : kRootsNames) {
        const QString f = docs + QLatin1String(name);
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 0, 0), 0) << name;
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0644), 0) << name;
    }
    AppInit(program);
    const int lang = TSysOp().LangID;
    const QString notSaved = apptest::textIn(lang, "OpSaveError", {QStringLiteral("\x01")}).section(u'\x01', 0, 0);

    apptest::TProgramChild user(program, home, 0, true);
    user.start();
    ASSERT_TRUE(apptest::closeOnceUp(user, docs, nobody->pw_uid)) << "the program did not come up or end\n" << user.err().toStdString();
    EXPECT_TRUE(user.endedWell()) << user.err().toStdString();
    EXPECT_FALSE(user.err().contains(notSaved)) << user.err().toStdString();
    for (const char *name : kRootsNames) {
        const QString f = docs + QLatin1String(name);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(f).constData(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(st.st_uid, nobody->pw_uid) << name;
    }
}
