// One program per documents folder, as users meet it: a second start of the
// real program says in the options' language that the program runs already,
// brings the running window up and stops without touching a file; the lock of
// a program that was killed is taken over; a restart waits for the program it
// replaces.
#include "ProgramChild.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "core/SoftSysOp.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <chrono>
#include <thread>

using apptest::TProgramChild;
using apptest::TProgramFolder;

namespace {

// What a second start says, in the language LangID.
QString runningText(int LangID)
{
    const int before = VadLang->LangID();
    VadLang->SetLangID(LangID);
    const QString text = VadFormat(Translate(QStringLiteral("AlreadyRunning")), {QDir::toNativeSeparators(DocPath)});
    VadLang->SetLangID(before);
    return text;
}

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

        TProgramChild second(dir.path(), home.path(), true);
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
    TProgramChild first(dir.path(), home.path(), false);
    first.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.running() || lockHolder(lockFile) == first.pid(); }, 120000));
    ASSERT_TRUE(first.running()) << first.err().toStdString();

    TProgramChild second(dir.path(), home.path(), true);
    second.run();
    EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
    EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
    EXPECT_TRUE(second.err().contains(runningText(TSysOp().LangID))) << second.err().toStdString();

    first.kill();
    ASSERT_TRUE(QFileInfo::exists(lockFile));
    TProgramChild third(dir.path(), home.path(), true);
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

} // namespace
