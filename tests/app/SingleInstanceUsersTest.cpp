// One program per documents folder and user, as two users of one computer
// meet it: another user's flock on the user's documents folder, on a lock a
// killed start of the user left, or on a lock of that user's own in a folder
// both may write never keeps the user's start out; two users on one records
// folder each run their program, and each program keeps only its own user's
// second start out. Where the session gives no runtime folder, the lock lies
// in the user's data folder and still keeps a second start out.
#include "ProgramChild.h"
#include "ShellTestEnv.h"

#include "app/SingleInstance.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using apptest::TProgramChild;
using apptest::TProgramFolder;

namespace {

QString runningText() { return apptest::textIn(TSysOp().LangID, "AlreadyRunning", {QDir::toNativeSeparators(DocPath)}); }

// Another user (daemon) holding flock(1) Mode ("-s" shared, "-x" exclusive)
// on Target for as long as this object lives; Target is made as daemon's
// where it is missing and daemon may.
class TOthersFlock {
public:
    TOthersFlock(const QString &Target, const char *Mode)
    {
        p_.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=daemon"), QStringLiteral("--regid=daemon"),
                                             QStringLiteral("--clear-groups"), QStringLiteral("flock"), QLatin1String(Mode),
                                             QStringLiteral("-n"), Target, QStringLiteral("sh"), QStringLiteral("-c"),
                                             QStringLiteral("echo held; exec sleep 600")});
    }
    ~TOthersFlock()
    {
        p_.kill();
        p_.waitForFinished(30000);
    }
    // Once daemon holds it (true) or could not take it (false).
    bool held()
    {
        return QTest::qWaitFor([this] { return p_.state() == QProcess::NotRunning || out_.contains("held"); }, 60000) &&
               out_.contains("held") && p_.state() != QProcess::NotRunning;
    }

private:
    QProcess p_;
    QByteArray out_;
    QMetaObject::Connection read_ =
        QObject::connect(&p_, &QProcess::readyReadStandardOutput, [this] { out_ += p_.readAllStandardOutput(); });
};

// The raise socket of a program that runs with Home as its home.
bool raisable(const QString &Home)
{
    QLocalSocket s;
    s.connectToServer(Home + QStringLiteral("/run/") + QFileInfo(TSingleInstance::ServerName(DocFolder())).fileName());
    return s.waitForConnected(5000);
}

qint64 lockHolder(const QString &File)
{
    qint64 pid = 0;
    QString host, app;
    return QLockFile(File).getLockInfo(&pid, &host, &app) ? pid : 0;
}

bool twoOtherUsers()
{
    return apptest::runningAsRoot() && ::getpwnam("nobody") && ::getpwnam("daemon");
}

} // namespace

// The user (nobody) starts while another user (daemon) holds a flock: the
// start shows the window and says nothing of a program running.
TEST(AppSingleInstanceUsers, AnotherUsersFlockNeverKeepsTheUsersStartOut)
{
    if (!twoOtherUsers())
        GTEST_SKIP() << "needs root to play two other users";
    enum TOn { Folder, KilledStartsLock, OwnLockInSharedFolder };
    struct TCase {
        const char *Name;
        TOn On;
        const char *Mode;
    };
    const TCase cases[] = {
        {"a shared flock on the documents folder", Folder, "-s"},
        {"an exclusive flock on the documents folder", Folder, "-x"},
        {"a shared flock on the lock a killed start of the user left", KilledStartsLock, "-s"},
        {"a lock of its own, held, in the user's documents folder everyone may write (sticky)", OwnLockInSharedFolder, "-x"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        for (const char *sub : {"Documents", "tmp", "Backup"})
            TProgramChild::ownByNobody(dir.path() + u'/' + QLatin1String(sub));
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        if (c.On == KilledStartsLock) {
            TProgramChild killed(dir.path(), home.path(), 0, true);
            killed.start();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !killed.running() || lockHolder(lock) == killed.pid(); }, 120000));
            ASSERT_TRUE(killed.running()) << killed.err().toStdString();
            killed.kill();
            ASSERT_TRUE(QFileInfo::exists(lock));
        }
        if (c.On == OwnLockInSharedFolder) {
            ASSERT_EQ(::chmod(QFile::encodeName(DocPath).constData(), 01777), 0);
        }
        TOthersFlock other(c.On == Folder ? DocPath : lock, c.Mode);
        // Where daemon may not open the lock it holds nothing.
        const bool held = other.held();
        if (c.On != KilledStartsLock) {
            ASSERT_TRUE(held);
        }

        TProgramChild start(dir.path(), home.path(), 1, true);
        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.paintedPersons(), 30) << start.out().toStdString() << start.err().toStdString();
        EXPECT_FALSE(start.err().contains(runningText())) << start.err().toStdString();
    }
}

// Two users on one records folder of root's that the other user may only
// read, each with a program running: neither keeps the other out, and each
// keeps a second start of its own user out, raising that user's window.
TEST(AppSingleInstanceUsers, TwoUsersOnOneRecordsFolderEachKeepOnlyTheirOwnSecondStartOut)
{
    if (!twoOtherUsers())
        GTEST_SKIP() << "needs root to play another user";
    TProgramFolder dir;
    apptest::linkProgramInto(dir.path());
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QTemporaryDir rootHome, userHome;
    {
        TProgramChild made(dir.path(), rootHome.path(), 1);
        made.run();
        ASSERT_EQ(made.paintedPersons(), 30) << made.err().toStdString();
    }
    struct TUser {
        const char *Name;
        QString Home;
        bool AsNobody;
    };
    const TUser users[] = {{"root", rootHome.path(), false}, {"nobody", userHome.path(), true}};
    std::vector<std::unique_ptr<TProgramChild>> running;
    for (const TUser &u : users) {
        SCOPED_TRACE(u.Name);
        running.push_back(std::make_unique<TProgramChild>(dir.path(), u.Home, 0, u.AsNobody));
        TProgramChild &first = *running.back();
        first.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.running() || raisable(u.Home); }, 120000));
        ASSERT_TRUE(first.running()) << first.err().toStdString();
    }
    for (const TUser &u : users) {
        SCOPED_TRACE(u.Name);
        TProgramChild second(dir.path(), u.Home, 1, u.AsNobody);
        second.run();
        EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
        EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
        EXPECT_TRUE(second.err().contains(runningText())) << second.err().toStdString();
    }
    for (const auto &p : running) {
        EXPECT_TRUE(p->running());
        p->kill();
    }
}

// No runtime folder from the session (XDG_RUNTIME_DIR unset), or one that
// others may write: the lock lies in the user's data folder. With the
// folder's own lock name stuck, it alone keeps a second start out, whatever
// temporary folder each start has.
TEST(AppSingleInstanceUsers, WithoutARuntimeFolderOfItsOwnTheLockLiesInTheUsersDataFolder)
{
    struct TCase {
        const char *Name;
        bool SharedRuntime; // a runtime folder everyone may write, else none
    };
    for (const TCase &c : {TCase{"no runtime folder", false}, TCase{"a runtime folder everyone may write", true}}) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home, shared;
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        ASSERT_TRUE(QDir().mkdir(lock));
        ASSERT_TRUE(testutil::writeFile(lock + QStringLiteral("/inside"), "keep"));
        ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
        const auto child = [&](int ExitAfterPaint, const QString &Temp) {
            auto p = std::make_unique<TProgramChild>(dir.path(), home.path(), ExitAfterPaint);
            p->setEnv(QStringLiteral("XDG_RUNTIME_DIR"), c.SharedRuntime ? shared.path() : QString());
            QDir().mkpath(Temp);
            p->setEnv(QStringLiteral("TMPDIR"), Temp);
            return p;
        };
        const auto first = child(0, home.path() + QStringLiteral("/tmp1"));
        first->start();
        const QString dataLock =
            TSingleInstance::RuntimeLockFile(DocFolder(), home.path() + QStringLiteral("/.local/share/Velmora"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first->running() || lockHolder(dataLock) == first->pid(); }, 120000))
            << first->err().toStdString();
        ASSERT_TRUE(first->running()) << first->err().toStdString();
        EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

        const auto second = child(1, home.path() + QStringLiteral("/tmp2"));
        second->run();
        EXPECT_TRUE(second->endedWell()) << second->err().toStdString();
        EXPECT_EQ(second->paintedPersons(), -1) << second->out().toStdString();
        EXPECT_TRUE(second->err().contains(runningText())) << second->err().toStdString();
        EXPECT_TRUE(first->running());
        first->kill();
    }
}
