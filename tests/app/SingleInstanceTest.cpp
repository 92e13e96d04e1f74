// One program per documents folder, as users meet it: a second start of the
// real program says in the options' language that the program runs already,
// brings the running window up and stops without touching a file; the lock of
// a program that was killed is taken over; a restart waits for the program it
// replaces; no other thing at the lock's name keeps the program out or holds
// its start.
#include "ProgramChild.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "core/SoftSysOp.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <chrono>
#include <functional>
#include <thread>

#include <sys/stat.h>

using apptest::TProgramChild;
using apptest::TProgramFolder;

namespace {

// What a second start says, in the language LangID.
QString runningText(int LangID) { return apptest::textIn(LangID, "AlreadyRunning", {QDir::toNativeSeparators(DocPath)}); }

qint64 lockHolder(const QString &File)
{
    qint64 pid = 0;
    QString host, app;
    return QLockFile(File).getLockInfo(&pid, &host, &app) ? pid : 0;
}

// The running program is this test's own window; the second start is the real
// program, once with options in Traditional and once in Simplified.
TEST(AppSingleInstance, SecondStartSaysSoRaisesTheRunningWindowAndChangesNoFile)
{
    for (const int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        TProgramFolder dir;
        TSingleInstance first(DocPath);
        ASSERT_EQ(first.Lock(), TSingleInstance::TLock::Taken);
        auto form = std::make_unique<TMainForm>();
        form->show();
        form->FirstRunTimerTimer();
        first.Listen([&form] { RaiseWindow(form.get()); });
        {
            TSysOp op;
            op.LangID = lang;
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        // Another window in front of the program's.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; }, 30000));
        const auto before = apptest::folderState(dir.path());

        // The word reaches the window through the user's runtime folder, whatever
        // temporary folder each program was given.
        TProgramChild second(dir.path(), home.path(), 1);
        QDir().mkpath(home.path() + QStringLiteral("/tmp"));
        second.setEnv(QStringLiteral("TMPDIR"), home.path() + QStringLiteral("/tmp"));
        second.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        second.run();
        EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
        EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
        EXPECT_TRUE(second.err().contains(runningText(lang))) << second.err().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == form.get(); }, 30000));
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(dir.path())), "");
    }
    EXPECT_NE(runningText(0), runningText(1));
}

// Three real programs on one folder: the second stops while the first runs;
// the first is killed, and the third takes its lock over and starts.
TEST(AppSingleInstance, ProgramsOnOneFolderAndTheLockOfAKilledOne)
{
    TProgramFolder dir;
    apptest::linkProgramInto(dir.path());
    QTemporaryDir home;
    const QString lockFile = TSingleInstance::FolderLockFile(DocPath);
    TProgramChild first(dir.path(), home.path(), 0);
    first.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.running() || lockHolder(lockFile) == first.pid(); }, 120000));
    ASSERT_TRUE(first.running()) << first.err().toStdString();

    TProgramChild second(dir.path(), home.path(), 1);
    second.run();
    EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
    EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
    EXPECT_TRUE(second.err().contains(runningText(TSysOp().LangID))) << second.err().toStdString();

    first.kill();
    ASSERT_TRUE(QFileInfo::exists(lockFile));
    TProgramChild third(dir.path(), home.path(), 1);
    third.run();
    EXPECT_TRUE(third.endedWell()) << third.err().toStdString();
    EXPECT_EQ(third.paintedPersons(), 30) << third.out().toStdString() << third.err().toStdString();
    EXPECT_FALSE(third.err().contains(runningText(TSysOp().LangID))) << third.err().toStdString();
    // Released at the end.
    EXPECT_FALSE(QFileInfo::exists(lockFile));
}

// The lock itself: held and released, a restart's wait, a file whose holder
// never wrote its name, a documents folder that takes no writes.
TEST(AppSingleInstance, LockCases)
{
    TProgramFolder dir;
    const QString lockFile = TSingleInstance::FolderLockFile(DocPath);
    {
        TSingleInstance a(DocPath);
        ASSERT_EQ(a.Lock(), TSingleInstance::TLock::Taken);
        EXPECT_EQ(a.LockFile(), lockFile);
        EXPECT_EQ(lockHolder(lockFile), QCoreApplication::applicationPid());
        TSingleInstance b(DocPath);
        EXPECT_EQ(b.Lock(), TSingleInstance::TLock::Running);
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile));

    // A restart: the program it replaces lets go while it waits.
    {
        QLockFile closing(lockFile);
        ASSERT_TRUE(closing.tryLock());
        TSingleInstance restart(DocPath);
        EXPECT_EQ(restart.Lock(), TSingleInstance::TLock::Running);
        // The check below holds whenever the holder lets go within the wait; the
        // pause only makes it let go while the wait runs.
        std::thread ends([&closing] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            closing.unlock();
        });
        EXPECT_EQ(restart.Lock(30000), TSingleInstance::TLock::Taken);
        ends.join();
    }

    // Killed between making the file and writing its name.
    {
        QFile empty(lockFile);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    {
        TSingleInstance a(DocPath);
        EXPECT_EQ(a.Lock(), TSingleInstance::TLock::Taken);
    }

    // The lock cannot be made in the folder (a file stands in its way): it
    // lies in the user's runtime folder, and still keeps a second program out.
    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blockedDocs = dir.path() + QStringLiteral("/blocked/Documents/");
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtime.isEmpty());
    TSingleInstance a(blockedDocs);
    ASSERT_EQ(a.Lock(), TSingleInstance::TLock::Taken);
    EXPECT_EQ(a.LockFile(), TSingleInstance::RuntimeLockFile(blockedDocs, runtime));
    TSingleInstance b(blockedDocs);
    EXPECT_EQ(b.Lock(), TSingleInstance::TLock::Running);
}

// Whatever stands at the lock's name, a start that finds no live program of
// this machine there shows its window: a name that is no file is removed as
// itself (a link's target is left alone, a pipe is never opened); the lock of
// a root start that was killed goes for an ordinary user who may write the
// folder; a lock of another machine and one that cannot be removed are told,
// naming the file (and the machine), and kept.
TEST(AppSingleInstance, NoThingAtTheLocksNameKeepsTheProgramOut)
{
    enum TAfter { Gone, Kept };
    struct TCase {
        const char *Name;
        std::function<void(const QString &Lock, const QString &Dir)> Make;
        TAfter After;
        const char *Note; // told at the start, with the file (and the machine)
        bool AsNobody;
    };
    const QByteArray thisHost = QSysInfo::machineHostName().toUtf8();
    const auto lockText = [](qint64 Pid, const QByteArray &Host) -> QByteArray {
        return QByteArray::number(Pid) + "\nvelmora\n" + Host + "\n" + QSysInfo::machineUniqueId() + "\n";
    };
    const auto write = [](const QString &File, const QByteArray &Text) {
        QFile f(File);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    };
    const auto gonePid = [] {
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        gone.waitForStarted();
        const qint64 pid = gone.processId();
        gone.waitForFinished();
        return pid;
    };
    const TCase cases[] = {
        {"a link to nothing", [](const QString &L, const QString &D) { ASSERT_TRUE(QFile::link(D + QStringLiteral("/nothing"), L)); }, Gone, nullptr, false},
        {"a link to a file", [&](const QString &L, const QString &D) {
             write(D + QStringLiteral("/target"), "keep");
             ASSERT_TRUE(QFile::link(D + QStringLiteral("/target"), L));
         }, Gone, nullptr, false},
        {"a pipe", [](const QString &L, const QString &) { ASSERT_EQ(::mkfifo(QFile::encodeName(L).constData(), 0644), 0); }, Gone, nullptr, false},
        {"an empty folder", [](const QString &L, const QString &) { ASSERT_TRUE(QDir().mkdir(L)); }, Gone, nullptr, false},
        {"a killed root start's lock, an ordinary user's start", [&](const QString &L, const QString &) {
             write(L, lockText(gonePid(), thisHost));
             QFile::setPermissions(L, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
         }, Gone, nullptr, true},
        {"another machine's lock", [&](const QString &L, const QString &) {
             write(L, lockText(QCoreApplication::applicationPid(), "elsewhere.example"));
         }, Kept, "LockOtherMachine", false},
        {"a folder that is not empty", [&](const QString &L, const QString &) {
             ASSERT_TRUE(QDir().mkdir(L));
             write(L + QStringLiteral("/inside"), "keep");
         }, Kept, "LockStuck", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.AsNobody && !apptest::runningAsRoot())
            continue; // only root makes a lock another user cannot write
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        const QString lock = TSingleInstance::FolderLockFile(DocPath);
        if (c.AsNobody) {
            // The user's own program folder; the lock made below stays root's.
            QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
            for (const char *sub : {"Documents", "tmp", "Backup"})
                QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"),
                                                            dir.path() + u'/' + QLatin1String(sub)});
        }
        c.Make(lock, dir.path());
        TProgramChild start(dir.path(), home.path(), 2, c.AsNobody);
        start.start();
        // A start that waits on the lock's name never shows its window.
        if (!start.finish(60000)) {
            ADD_FAILURE() << "the start hangs";
            continue;
        }
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.paintedPersons(), 30) << start.out().toStdString() << start.err().toStdString();
        const int lang = TSysOp().LangID;
        EXPECT_FALSE(start.err().contains(runningText(lang))) << start.err().toStdString();
        if (c.Note) {
            const QString note = QString::fromLatin1(c.Note) == QStringLiteral("LockOtherMachine")
                                     ? apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(lock), QStringLiteral("elsewhere.example")})
                                     : apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(lock)});
            EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString() << note.toStdString();
        }
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(lock).constData(), &st) == 0, c.After == Kept);
        // What a link pointed to is as it was; a link to nothing stays so.
        QFile target(dir.path() + QStringLiteral("/target"));
        if (target.open(QIODevice::ReadOnly))
            EXPECT_EQ(target.readAll(), QByteArray("keep"));
        EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/nothing")));
    }
}

} // namespace
