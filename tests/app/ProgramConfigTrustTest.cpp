// The configuration beside the program names the hosts the start asks: in a
// program folder others may write (sticky), only a file of the program's own
// (root's or the program owner's, one name, written by no one else) is taken;
// any other, the runner's too (anyone may move one in), is passed over, said
// once, and nothing it names is asked.
#include "app/ProgramChild.h"
#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(AppProgramConfig, AnotherUsersConfigurationIsPassedOverAndItsHostsNeverAsked)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody)
        GTEST_SKIP() << "needs root to play the other user";
    enum class TLinks { One, Two };
    const struct {
        const char *What;
        bool FileNobodys;
        mode_t Mode;
        TLinks Links;
        bool RunnerNobody;
        bool Taken;
        bool MovedIn = false; // another user moved it in from the runner's folder anyone may write
    } cases[] = {
        {"another user's file", true, 0644, TLinks::One, false, false},
        {"the runner's file, moved in by another user", true, 0644, TLinks::One, true, false, true},
        {"root's file with a second name", false, 0644, TLinks::Two, false, false},
        {"root's file others may write", false, 0666, TLinks::One, false, false},
        {"root's file its group may write", false, 0664, TLinks::One, false, false},
        {"root's file", false, 0644, TLinks::One, false, true},
    };
    // The program root's own, whatever other tests make of the build's
    // executable (they share its inode).
    QTemporaryDir own;
    const QString exe = own.path() + QStringLiteral("/velmora");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/velmora"), exe));
    ASSERT_EQ(::chmod(QFile::encodeName(exe).constData(), 0755), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        apptest::TChildFolders dirs;
        const QByteArray at = QFile::encodeName(dirs.program + QStringLiteral("/velmora"));
        ASSERT_EQ(::unlink(at.constData()), 0);
        ASSERT_EQ(::link(QFile::encodeName(exe).constData(), at.constData()), 0);
        // A shared program folder: anyone may put a name in it, no one may
        // take away another's.
        ASSERT_EQ(::chmod(QFile::encodeName(dirs.program).constData(), 01777), 0);
        QTcpServer hosts[3];
        QByteArray ini = "[Maker]\n";
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(hosts[i].listen(QHostAddress::LocalHost));
            ini += "Host" + QByteArray::number(i + 1) + "=127.0.0.1:" + QByteArray::number(hosts[i].serverPort()) + '\n';
        }
        const QString file = dirs.program + QStringLiteral("/Velmora.ini");
        // Where another user finds it: the runner's notes in a folder anyone may write.
        const QString shared = dirs.base.path() + QStringLiteral("/shared");
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
        const QString written = c.MovedIn ? shared + QStringLiteral("/notes.txt") : file;
        ASSERT_TRUE(testutil::writeFile(written, ini));
        const QByteArray f = QFile::encodeName(written);
        if (c.FileNobodys) {
            ASSERT_EQ(::chown(f.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        ASSERT_EQ(::chmod(f.constData(), c.Mode), 0);
        // A group write bit counts where the group is shared: root's own group holds root alone.
        if (c.Mode & S_IWGRP)
            ASSERT_EQ(::chown(f.constData(), uid_t(-1), 100), 0);
        if (c.Links == TLinks::Two) {
            ASSERT_EQ(::link(f.constData(), QFile::encodeName(dirs.base.path() + QStringLiteral("/kept.ini")).constData()), 0);
        }

        if (c.MovedIn) {
            const pid_t pid = ::fork();
            if (pid == 0)
                ::_exit(::setgid(4244) == 0 && ::setuid(4244) == 0 && ::rename(f.constData(), QFile::encodeName(file).constData()) == 0
                            ? 0
                            : 1);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another user moves the runner's file in";
        }
        if (c.RunnerNobody)
            for (const char *d : {"Documents", "tmp", "Backup"})
                ASSERT_EQ(::chown(QFile::encodeName(dirs.program + u'/' + QLatin1String(d)).constData(), nobody->pw_uid,
                                  nobody->pw_gid),
                          0);
        const auto asked = [&] {
            int n = 0;
            for (QTcpServer &h : hosts)
                n += h.hasPendingConnections() || h.waitForNewConnection(0) ? 1 : 0;
            return n;
        };
        // A second name is said as such.
        const QString note = apptest::textIn(TSysOp().LangID, c.Links == TLinks::Two ? "DBFileSecondName" : "NameNotProgram",
                                             {QDir::toNativeSeparators(file)});
        if (c.Taken) {
            // Up and asking: the first of its hosts is reached; then it goes.
            apptest::TProgramChild run(dirs.program, dirs.home.path(), 0, c.RunnerNobody);
            run.start();
            EXPECT_TRUE(QTest::qWaitFor([&] { return asked() > 0 || run.finish(50); }, 120000));
            EXPECT_GT(asked(), 0) << "the program's own hosts are asked " << run.err().toStdString();
            run.kill();
            run.finish();
            EXPECT_FALSE(run.err().contains(note)) << run.err().toStdString();
        } else {
            // The whole start, its notices said, and the network tasks done with.
            apptest::TProgramChild run(dirs.program, dirs.home.path(), 2, c.RunnerNobody);
            run.run();
            EXPECT_TRUE(run.endedWell()) << run.err().toStdString();
            EXPECT_EQ(asked(), 0);
            EXPECT_EQ(run.err().count(note), 1) << run.err().toStdString();
        }
    }
}
