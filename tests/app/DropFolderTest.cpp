// A documents folder the user may write but not list: the user's own of mode
// 0300. The program, started and closed there by that user (TERM, closing as
// the user does), writes its version and saves its options as anywhere else,
// and says nothing of settings that could not be saved.
#include "app/ProgramChild.h"
#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(AppDropFolder, TheProgramSavesItsOptionsInAFolderItMayNotList)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody)
        GTEST_SKIP() << "root lists any folder: needs root to start the program as another user";
    const struct {
        const char *what;
        bool usersOwn; // else root's
        mode_t mode;
    } cases[] = {
        {"the user's own folder of mode 0300", true, 0300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const apptest::TChildFolders folders;
        const QString &docs = folders.docs;
        ASSERT_TRUE(QDir().mkpath(docs));
        const int lang = TSysOp().LangID;
        const QString notSaved = apptest::textIn(lang, "OpSaveError", {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
        apptest::TProgramChild user(folders.program, folders.home.path(), 0, true);
        apptest::TProgramChild::ownByNobody(folders.program);
        if (!c.usersOwn)
            ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), c.mode), 0);

        user.start();
        ASSERT_TRUE(apptest::closeOnceUp(user, docs, nobody->pw_uid))
            << "the program did not come up or end\n" << user.err().toStdString();
        EXPECT_TRUE(user.endedWell()) << user.err().toStdString();
        EXPECT_FALSE(user.err().contains(notSaved)) << user.err().toStdString();
        for (const char *name : {"SysOp0.set", "MpOp0.set"})
            EXPECT_EQ(apptest::ownerOf(docs + QLatin1String(name)), long(nobody->pw_uid)) << name;
        ::chmod(QFile::encodeName(docs).constData(), 0700);
    }
}
