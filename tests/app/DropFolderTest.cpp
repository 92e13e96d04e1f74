// A documents folder the user may write but not list: the user's own of mode
// 0300, or root's drop folder of mode 0733. The program, started and closed
// there by that user (TERM, closing as the user does), writes its version and
// saves its options as anywhere else, and says nothing of settings that could
// not be saved.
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

namespace dropfolder {

// The owner of the regular file at Path (a link not followed); -1 otherwise.
long fileOwner(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 && S_ISREG(st.st_mode) ? long(st.st_uid) : -1;
}

} // namespace dropfolder

TEST(AppDropFolder, TheProgramSavesItsOptionsInAFolderItMayNotList)
{
    using namespace dropfolder;
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody)
        GTEST_SKIP() << "root lists any folder: needs root to start the program as another user";
    const struct {
        const char *what;
        bool usersOwn; // else root's
        mode_t mode;
    } cases[] = {
        {"the user's own folder of mode 0300", true, 0300},
        {"root's drop folder of mode 0733", false, 0733},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base, home;
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_TRUE(QDir().mkpath(program));
        apptest::linkProgramInto(program);
        for (const QString &d : {base.path(), home.path()})
            QFile::setPermissions(d, QFile::permissions(d) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QString docs = program + QStringLiteral("/Documents/");
        ASSERT_TRUE(QDir().mkpath(docs));
        AppInit(program);
        const int lang = TSysOp().LangID;
        const QString notSaved = apptest::textIn(lang, "OpSaveError", {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
        apptest::TProgramChild user(program, home.path(), 0, true);
        apptest::TProgramChild::ownByNobody(program);
        if (!c.usersOwn)
            ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), c.mode), 0);

        user.start();
        // Up: the version written at the window's first showing.
        const QString version = docs + QStringLiteral("ver.txt");
        ASSERT_TRUE(QTest::qWaitFor([&] { return user.finish(50) || fileOwner(version) == long(nobody->pw_uid); }, 120000) &&
                    user.running())
            << "the version was not written\n" << user.err().toStdString();
        ::kill(pid_t(user.pid()), SIGTERM);
        ASSERT_TRUE(user.finish(60000)) << "the program did not end";
        EXPECT_TRUE(user.endedWell()) << user.err().toStdString();
        EXPECT_FALSE(user.err().contains(notSaved)) << user.err().toStdString();
        for (const char *name : {"SysOp0.set", "MpOp0.set"})
            EXPECT_EQ(fileOwner(docs + QLatin1String(name)), long(nobody->pw_uid)) << name;
        ::chmod(QFile::encodeName(docs).constData(), 0700);
    }
}
