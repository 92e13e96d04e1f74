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

// The owner of what stands at Path (a link not followed); -1 when nothing does.
long ownerOf(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? long(st.st_uid) : -1;
}

const char *const kRootsNames[] = {"SysOp0.set", "MpOp0.set", "ver.txt"};

} // namespace rootleft

// Root's SysOp0.set, MpOp0.set and ver.txt (0644, root's own) in the documents
// folder of an ordinary user: that user's start and close (TERM, closing as
// the user does) say nothing of settings that could not be saved, and the
// three names then hold the user's own new files.
TEST(AppRootLeftFiles, RootsOptionFilesInTheUsersFolderAreReplaced)
{
    using namespace rootleft;
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody)
        GTEST_SKIP() << "needs root to leave files of root's own";
    QTemporaryDir base, home;
    const QString program = base.path() + QStringLiteral("/velmora");
    ASSERT_TRUE(QDir().mkpath(program));
    apptest::linkProgramInto(program);
    for (const QString &d : {base.path(), home.path()})
        QFile::setPermissions(d, QFile::permissions(d) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString docs = program + QStringLiteral("/Documents/");
    // Root's run with the user's home, then everything but root's three files
    // made over to the user.
    {
        apptest::TProgramChild roots(program, home.path(), 0);
        roots.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return roots.finish(50) || QFileInfo::exists(docs + QStringLiteral("ver.txt")); }, 60000) &&
                    roots.running())
            << roots.err().toStdString();
        ::kill(pid_t(roots.pid()), SIGTERM);
        ASSERT_TRUE(roots.finish(60000));
        ASSERT_TRUE(roots.endedWell()) << roots.err().toStdString();
    }
    apptest::TProgramChild::ownByNobody(program);
    apptest::TProgramChild::ownByNobody(home.path());
    for (const char *name : kRootsNames) {
        const QString f = docs + QLatin1String(name);
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 0, 0), 0) << name;
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0644), 0) << name;
    }
    AppInit(program);
    const int lang = TSysOp().LangID;
    const QString notSaved = apptest::textIn(lang, "OpSaveError", {QStringLiteral("\x01")}).section(u'\x01', 0, 0);

    apptest::TProgramChild user(program, home.path(), 0, true);
    user.start();
    // Up: the version written at the window's first showing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.finish(50) || ownerOf(docs + QStringLiteral("ver.txt")) == long(nobody->pw_uid); }, 60000) &&
                user.running())
        << "the version was not written\n" << user.err().toStdString();
    ::kill(pid_t(user.pid()), SIGTERM);
    ASSERT_TRUE(user.finish(60000)) << "the program did not end";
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
