// A documents folder that other users may write (a program folder shared on a
// machine): links they plant at the program's own names are replaced by the
// program's files, never written through to what they point at.
#include "app/ProgramChild.h"
#include "common/TestUtil.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kind of entry at Path, a link not followed; 0 when nothing is there.
mode_t entryType(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// The files the program writes at its start and its close.
const char *const kOwnNames[] = {"ver.txt", "DidIriz.pos", "SysOp0.set", "MpOp0.set", "VadBirGroup.dat"};

} // namespace

// A start and a close (TERM, closing as the user does) of the program of an
// ordinary user in a documents folder anyone may write, with links at its own
// names: to a private file of that user, or to a name in that user's home that
// does not exist yet. The private file keeps every byte, nothing is made in the
// home, and the program's files stand at their names.
TEST(AppSharedFolder, LinksAtTheProgramsNamesAreReplacedNotWrittenThrough)
{
    const struct {
        const char *what;
        bool targetExists;
    } cases[] = {
        {"links to a private file", true},
        {"links to a missing file", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base, home;
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_TRUE(QDir().mkpath(program));
        apptest::linkProgramInto(program);
        QFile::setPermissions(base.path(), QFile::permissions(base.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QByteArray secret = "the user's own words, not the program's\n";
        const QString target = home.path() + (c.targetExists ? QStringLiteral("/private.txt") : QStringLiteral("/made-here.txt"));
        if (c.targetExists) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(secret) == secret.size());
            f.close();
            ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        // The child (as nobody under root) owns its home and the program; the
        // documents folder is everyone's, with another user's links in it.
        apptest::TProgramChild run(program, home.path(), 0, apptest::runningAsRoot());
        if (apptest::runningAsRoot())
            apptest::TProgramChild::ownByNobody(program);
        const QString docs = program + QStringLiteral("/Documents/");
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 0777), 0);
        for (const char *name : kOwnNames)
            ASSERT_TRUE(QFile::link(target, docs + QLatin1String(name))) << name;

        run.start();
        // The version is written once the window shows.
        const bool shown = QTest::qWaitFor(
            [&] {
                return !run.running() || (QFileInfo::exists(docs + QStringLiteral("VadBir.sqlite")) &&
                                          (entryType(docs + QStringLiteral("ver.txt")) != S_IFLNK || testutil::readFile(target) != (c.targetExists ? secret : QByteArray())));
            },
            120000);
        ASSERT_TRUE(shown && run.running()) << run.err().toStdString();
        ::kill(pid_t(run.pid()), SIGTERM);
        ASSERT_TRUE(run.finish(60000)) << "the program did not end";
        EXPECT_TRUE(run.endedWell()) << run.err().toStdString();

        if (c.targetExists) {
            EXPECT_EQ(testutil::readFile(target), secret);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << testutil::readFile(target).left(200).toStdString();
        }
        // What the start and the close write stands at its own name.
        for (const char *name : {"ver.txt", "DidIriz.pos", "SysOp0.set", "MpOp0.set"})
            EXPECT_EQ(entryType(docs + QLatin1String(name)), mode_t(S_IFREG)) << name;
        EXPECT_TRUE(testutil::readFile(docs + QStringLiteral("DidIriz.pos")).contains(QByteArray("M\0a\0i\0n\0F\0o\0r\0m\0", 16)));
    }
}
