// One program per documents folder and user, as two users of one computer
// meet it: another user's flock on the user's documents folder, on a lock a
// killed start of the user left, or on a lock of that user's own in a folder
// both may write never keeps the user's start out; two users on one records
// folder each run their program, and each program keeps only its own user's
// second start out. The user's lock lies in the user's data folder, whatever
// the runtime folder: a start with one and a start without one (sudo -u, su)
// never run together, whatever another user leaves at the documents folder's
// lock name, and such an entry never stops the start either.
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
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using apptest::TProgramChild;
using apptest::TProgramFolder;

namespace instanceusers {

QString runningText(const QString &Docs = DocPath)
{
    return apptest::textIn(TSysOp().LangID, "AlreadyRunning", {QDir::toNativeSeparators(Docs)});
}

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
// Docs: the documents folder it runs on (the one beside the program where empty).
bool raisable(const QString &Home, const QString &Docs = QString())
{
    const TFolder held = Docs.isEmpty() ? TFolder() : TFolder::Hold(Docs);
    if (!Docs.isEmpty() && !held.IsOpen())
        return false;
    QLocalSocket s;
    s.connectToServer(Home + QStringLiteral("/run/") +
                      QFileInfo(TSingleInstance::ServerName(Docs.isEmpty() ? DocFolder() : held)).fileName());
    return s.waitForConnected(5000);
}

using apptest::lockHolder;

bool twoOtherUsers()
{
    return apptest::runningAsRoot() && ::getpwnam("nobody") && ::getpwnam("daemon") && ::getgrnam("nogroup");
}


// The user's own folder at the documents folder's lock name, not empty: the
// lock name stuck, with no one else's entry.
void putStuckFolder(const QString &Lock)
{
    ASSERT_TRUE(QDir().mkdir(Lock));
    ASSERT_TRUE(testutil::writeFile(Lock + QStringLiteral("/inside"), "keep"));
    TProgramChild::ownByNobody(Lock);
}

// What stands at a name, as itself: its inode and owner.
struct TStanding {
    ino_t Ino = 0;
    uid_t Uid = 0;
    bool operator==(const TStanding &) const = default;
};
TStanding standing(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? TStanding{st.st_ino, st.st_uid} : TStanding{};
}

// Whether Err names the lock file Lock: only a notice of the lock does.


// The user (nobody) starts while another user (daemon) holds a flock: the
// start shows the window and says nothing of a program running.
TEST(AppSingleInstanceUsers, AnotherUsersFlockNeverKeepsTheUsersStartOut)
{
    if (!twoOtherUsers())
        GTEST_SKIP() << "needs root to play two other users";
    enum TOn { Folder, KilledStartsLock };
    struct TCase {
        const char *Name;
        TOn On;
        const char *Mode;
    };
    const TCase cases[] = {
        {"a shared flock on the documents folder", Folder, "-s"},
        {"an exclusive flock on the documents folder", Folder, "-x"},
        {"a shared flock on the lock a killed start of the user left", KilledStartsLock, "-s"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        apptest::giveProgramToNobody(dir.path());
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        if (c.On == KilledStartsLock) {
            TProgramChild killed(dir.path(), home.path(), 0, true);
            killed.start();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !killed.running() || lockHolder(lock) == killed.pid(); }, 120000));
            ASSERT_TRUE(killed.running()) << killed.err().toStdString();
            killed.kill();
            ASSERT_TRUE(QFileInfo::exists(lock));
        }
        // A documents folder another user may open, as an earlier version made it.
        if (c.On == Folder)
            ASSERT_EQ(::chmod(QFile::encodeName(DocPath).constData(), 0755), 0);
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

// Two users of one program folder of root's, each with a program running
// (root on the folders beside it, the other user on the own data folder's):
// neither keeps the other out, and each keeps a second start of its own user
// out, raising that user's window.
TEST(AppSingleInstanceUsers, TwoUsersOfOneProgramFolderEachKeepOnlyTheirOwnSecondStartOut)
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
        QString Docs;
    };
    const TUser users[] = {{"root", rootHome.path(), false, QString()},
                           {"nobody", userHome.path(), true, userHome.path() + QStringLiteral("/.local/share/Velmora/Documents/")}};
    std::vector<std::unique_ptr<TProgramChild>> running;
    for (const TUser &u : users) {
        SCOPED_TRACE(u.Name);
        running.push_back(std::make_unique<TProgramChild>(dir.path(), u.Home, 0, u.AsNobody));
        TProgramChild &first = *running.back();
        first.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.running() || raisable(u.Home, u.Docs); }, 120000));
        ASSERT_TRUE(first.running()) << first.err().toStdString();
    }
    for (const TUser &u : users) {
        SCOPED_TRACE(u.Name);
        TProgramChild second(dir.path(), u.Home, 1, u.AsNobody);
        second.run();
        EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
        EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
        EXPECT_TRUE(second.err().contains(runningText(u.Docs.isEmpty() ? DocPath : u.Docs))) << second.err().toStdString();
    }
    for (const auto &p : running) {
        EXPECT_TRUE(p->running());
        p->kill();
    }
}

// The user's lock lies in the user's data folder whether the session gives a
// runtime folder of the user's, none (XDG_RUNTIME_DIR unset), or one that
// others may write, which is never used. With the folder's own lock name
// stuck, it alone keeps a second start out, whatever temporary folder each
// start has.
TEST(AppSingleInstanceUsers, TheLockLiesInTheUsersDataFolderWhateverTheRuntimeFolder)
{
    enum TRuntime { Own, None, Shared };
    struct TCase {
        const char *Name;
        TRuntime Runtime;
    };
    for (const TCase &c : {TCase{"a runtime folder of the user's", Own}, TCase{"no runtime folder", None},
                           TCase{"a runtime folder everyone may write", Shared}}) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home, shared;
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        ASSERT_TRUE(QDir().mkdir(lock));
        ASSERT_TRUE(testutil::writeFile(lock + QStringLiteral("/inside"), "keep"));
        ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
        const QString run = c.Runtime == Own ? home.path() + QStringLiteral("/run") : c.Runtime == Shared ? shared.path() : QString();
        const auto child = [&](int ExitAfterPaint, const QString &Temp) {
            auto p = std::make_unique<TProgramChild>(dir.path(), home.path(), ExitAfterPaint);
            p->setEnv(QStringLiteral("XDG_RUNTIME_DIR"), run);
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
        EXPECT_FALSE(QFileInfo::exists(TSingleInstance::RuntimeLockFile(DocFolder(), home.path() + QStringLiteral("/run"))));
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

// Two starts of the user (nobody), one with a runtime folder and one without
// (sudo -u and su give none), each with a temporary folder of its own, on a
// documents folder where the folder's own lock cannot be had: one the user
// may write but not list, its lock name stuck. The second start is kept out
// and told the program runs, whichever comes first; the entry is left as it
// was.
TEST(AppSingleInstanceUsers, StartsWithAndWithoutARuntimeFolderNeverRunTogether)
{
    if (!twoOtherUsers())
        GTEST_SKIP() << "needs root to play two other users";
    struct TCase {
        const char *Name;
        bool FirstHasRuntime;
    };
    const TCase cases[] = {
        {"not listable, the lock name stuck", true},
        {"not listable, the lock name stuck, the start without a runtime folder first", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        apptest::giveProgramToNobody(dir.path());
        const QByteArray docs = QFile::encodeName(DocPath);
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        putStuckFolder(lock);
        const TStanding entry = standing(lock);
        ASSERT_EQ(::chmod(docs.constData(), 0300), 0);
        const auto child = [&](int ExitAfterPaint, bool Runtime, const char *Temp) {
            auto p = std::make_unique<TProgramChild>(dir.path(), home.path(), ExitAfterPaint, true);
            if (!Runtime)
                p->setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
            p->setEnv(QStringLiteral("TMPDIR"), apptest::childTemp(home.path() + u'/' + QLatin1String(Temp)));
            return p;
        };
        const auto first = child(0, c.FirstHasRuntime, "one");
        first->start();
        const QString dataLock =
            TSingleInstance::RuntimeLockFile(DocFolder(), home.path() + QStringLiteral("/.local/share/Velmora"));
        // Up once its lock is held, wherever that lies.
        const auto lockOf = [&] {
            for (const QString &f : {dataLock, TSingleInstance::RuntimeLockFile(DocFolder(), home.path() + QStringLiteral("/run"))})
                if (lockHolder(f) == first->pid())
                    return true;
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first->running() || lockOf(); }, 120000)) << first->err().toStdString();
        ASSERT_TRUE(first->running()) << first->err().toStdString();

        const auto second = child(1, !c.FirstHasRuntime, "two");
        second->run();
        EXPECT_TRUE(second->endedWell()) << second->err().toStdString();
        EXPECT_EQ(second->paintedPersons(), -1) << second->out().toStdString() << second->err().toStdString();
        EXPECT_TRUE(second->err().contains(runningText())) << second->err().toStdString();
        EXPECT_TRUE(first->running());
        first->kill();
        EXPECT_EQ(standing(lock), entry);
        ::chmod(docs.constData(), 0700);
    }
}

} // namespace instanceusers
