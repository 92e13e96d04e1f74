// One program per documents folder, as users meet it: a second start of the
// real program says in the options' language, in a box of the program's style,
// that the program runs already (on another machine, naming it, where that
// one holds the lock), brings the running window up and stops without
// touching a file; the lock of a program that was killed is taken over; a
// restart waits for the program it replaces; nothing at the lock's name keeps
// the program out for good, holds its start or lets a second one in.
#include "ProgramChild.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "ShellTestEnv.h"

#include "Contrast.h"
#include "MessageBoxProbe.h"

#include "app/AppStart.h"
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "core/SoftSysOp.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/StylesHelper.h"

#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using apptest::TProgramChild;
using apptest::TProgramFolder;

namespace {

// What a second start says, in the language LangID.
QString runningText(int LangID) { return apptest::textIn(LangID, "AlreadyRunning", {QDir::toNativeSeparators(DocPath)}); }

using apptest::lockHolder;

// The running program is this test's own window; the second start is the real
// program, once with options in Traditional and once in Simplified.
TEST(AppSingleInstance, SecondStartSaysSoRaisesTheRunningWindowAndChangesNoFile)
{
    for (const int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        TProgramFolder dir;
        TSingleInstance first(DocFolder());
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

// The documents folder the running program holds, reached by a second start
// under another name: through a link of the user's from a second program
// folder, or after the user renamed it and put a link at its old name. One
// folder is one program: the second start says so and brings the running
// window up.
TEST(AppSingleInstance, TheSameFolderUnderAnotherNameIsOneProgram)
{
    enum TReach { LinkFromElsewhere, RenamedSince };
    for (const TReach reach : {LinkFromElsewhere, RenamedSince}) {
        SCOPED_TRACE(reach == LinkFromElsewhere ? "a link from a second program folder" : "renamed since the first start");
        TProgramFolder dir;
        TSingleInstance first(DocFolder());
        ASSERT_EQ(first.Lock(), TSingleInstance::TLock::Taken);
        auto form = std::make_unique<TMainForm>();
        form->show();
        form->FirstRunTimerTimer();
        first.Listen([&form] { RaiseWindow(form.get()); });
        QTemporaryDir second;
        const QString docs = dir.path() + QStringLiteral("/Documents");
        QString program = dir.path();
        if (reach == LinkFromElsewhere) {
            program = second.path();
            ASSERT_TRUE(QFile::link(docs, program + QStringLiteral("/Documents")));
        } else {
            const QString moved = dir.path() + QStringLiteral("/Moved");
            ASSERT_TRUE(QDir().rename(docs, moved));
            ASSERT_TRUE(QFile::link(moved, docs));
        }
        apptest::linkProgramInto(program);
        QTemporaryDir home;
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; }, 30000));
        const auto before = apptest::folderState(dir.path());

        TProgramChild start(program, home.path(), 1);
        start.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.paintedPersons(), -1) << start.out().toStdString();
        const int lang = TSysOp().LangID;
        EXPECT_TRUE(start.err().contains(
            apptest::textIn(lang, "AlreadyRunning", {QDir::toNativeSeparators(program + QStringLiteral("/Documents/"))})))
            << start.err().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == form.get(); }, 30000));
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(dir.path())), "");
    }
}

// A program elsewhere that holds the folder's lock: the lock's text and an
// flock kept on it until the end (what a program of another machine over a
// network disk looks like from here); or only the text of one that is gone.
class TLockHolder {
public:
    TLockHolder(const QString &File, const QByteArray &Text, bool Held)
    {
        QFile f(File);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        f.close();
        if (Held) {
            fd_ = ::open(QFile::encodeName(File).constData(), O_RDWR | O_CLOEXEC);
            EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
        }
    }
    ~TLockHolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    int fd_ = -1;
};

void writeFile(const QString &File, const QByteArray &Text)
{
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
}

// A lock in the format the program writes: process, program, host, machine id.
QByteArray lockText(qint64 Pid, const QByteArray &Host, const QByteArray &MachineId)
{
    return QByteArray::number(Pid) + "\nvelmora\n" + Host + "\n" + MachineId + "\n";
}

qint64 gonePid()
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    gone.waitForStarted();
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    return pid;
}

QByteArray otherMachineId()
{
    const QByteArray other("0123456789abcdef0123456789abcdef");
    return QSysInfo::machineUniqueId() == other ? QByteArray("fedcba9876543210fedcba9876543210") : other;
}

// A held lock means a running program wherever its holder is: one of another
// machine keeps the start out, naming the machine, and the start touches no
// file; the machine is known by its id, so a lock of this machine written
// under an older host name is this machine's: "already running" while held,
// taken over without a word when its holder is gone.
TEST(AppSingleInstance, AHeldLockKeepsTheStartOutWhereverItsHolderRuns)
{
    enum TExpect { Elsewhere, Running, Starts };
    struct TCase {
        const char *Name;
        QByteArray Host, MachineId;
        bool Held;
        TExpect Expect;
    };
    const QByteArray thisId = QSysInfo::machineUniqueId();
    if (thisId.isEmpty())
        GTEST_SKIP() << "this host has no machine id (no /etc/machine-id): its locks are known by the host name alone";
    const TCase cases[] = {
        {"another machine's, held", "elsewhere.example", otherMachineId(), true, Elsewhere},
        {"this machine's under an older host name, held", "oldname.example", thisId, true, Running},
        {"this machine's under an older host name, its holder gone", "oldname.example", thisId, false, Starts},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        const TLockHolder holder(lock, lockText(c.Held ? QCoreApplication::applicationPid() : gonePid(), c.Host, c.MachineId),
                                 c.Held);
        const auto before = apptest::folderState(dir.path());
        TProgramChild start(dir.path(), home.path(), 1);
        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        const int lang = TSysOp().LangID;
        const QString elsewhere = apptest::textIn(
            lang, "RunningElsewhere", {QString::fromUtf8(c.Host), QDir::toNativeSeparators(DocPath), QDir::toNativeSeparators(lock)});
        switch (c.Expect) {
        case Elsewhere:
        case Running:
            EXPECT_EQ(start.paintedPersons(), -1) << start.out().toStdString();
            EXPECT_TRUE(start.err().contains(c.Expect == Elsewhere ? elsewhere : runningText(lang))) << start.err().toStdString();
            EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(dir.path())), "");
            break;
        case Starts:
            EXPECT_EQ(start.paintedPersons(), 30) << start.out().toStdString() << start.err().toStdString();
            EXPECT_FALSE(start.err().contains(runningText(lang))) << start.err().toStdString();
            // Nothing told of the lock: every such note names its file.
            EXPECT_FALSE(start.err().contains(QDir::toNativeSeparators(lock))) << start.err().toStdString();
            EXPECT_FALSE(QFileInfo::exists(lock));
            break;
        }
    }
}


// The lines of a lock file: process, program, host, machine id, boot id.
QList<QByteArray> lockLines(const QString &File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>{};
}

// Whether another start finds File held: opened with Mode, its flock Op is refused.
bool flockRefused(const QString &File, int Mode, int Op)
{
    const int fd = ::open(QFile::encodeName(File).constData(), Mode | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool refused = ::flock(fd, Op | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return refused;
}

// The command through which a program runs as another machine (machine id Id,
// host name Host): mounts and a host name of its own, which only root may
// have; false where it cannot be had.
bool asOtherMachine(const QString &Dir, const QByteArray &Id, const QByteArray &Host, QStringList &Prefix)
{
    if (!apptest::runningAsRoot() || QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--uts"), QStringLiteral("true")}) != 0)
        return false;
    const QString idFile = Dir + QStringLiteral("/other-machine-id");
    writeFile(idFile, Id + '\n');
    Prefix = QStringList{QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--uts"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("for f in /etc/machine-id /var/lib/dbus/machine-id; do "
                                        "if [ -e \"$f\" ]; then mount --bind \"$1\" \"$f\" || exit 1; fi; done; "
                                        "hostname \"$2\" || exit 1; shift 2; exec \"$@\""),
                         QStringLiteral("sh"), idFile, QString::fromUtf8(Host)};
    return true;
}

// The raise socket of a program that runs with Home as its home.
QString raiseSocket(const QString &Home)
{
    return Home + QStringLiteral("/run/") + QFileInfo(TSingleInstance::ServerName(DocFolder())).fileName();
}

bool raisable(const QString &Home)
{
    QLocalSocket s;
    s.connectToServer(raiseSocket(Home));
    return s.waitForConnected(5000);
}

// The folder's lock name cannot be taken over (a folder that is not empty
// stands there): the first program runs all the same, and a second start on
// the folder is kept out whether the user has cleared the name meanwhile or it
// comes with a temporary folder of its own and no runtime folder (another
// log-in, su); the first stays raisable.
TEST(AppSingleInstance, ALockNameThatCannotBeTakenOverStillKeepsASecondStartOut)
{
    struct TCase {
        const char *Name;
        bool NameCleared; // the user removed what stood at the lock's name
        bool OtherLogIn;  // the second start has a temporary folder of its own and no runtime folder
    };
    for (const TCase &c : {TCase{"the name cleared meanwhile", true, false}, TCase{"another log-in", false, true}}) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        ASSERT_TRUE(QDir().mkdir(lock));
        {
            QFile inside(lock + QStringLiteral("/inside"));
            ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        }
        TProgramChild first(dir.path(), home.path(), 0);
        first.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.running() || raisable(home.path()); }, 120000));
        ASSERT_TRUE(first.running()) << first.err().toStdString();
        if (c.NameCleared)
            ASSERT_TRUE(QDir(lock).removeRecursively());

        TProgramChild second(dir.path(), home.path(), 1);
        if (c.OtherLogIn) {
            second.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
            QDir().mkpath(home.path() + QStringLiteral("/tmp2"));
            second.setEnv(QStringLiteral("TMPDIR"), home.path() + QStringLiteral("/tmp2"));
        }
        second.run();
        EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
        EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
        EXPECT_TRUE(second.err().contains(runningText(TSysOp().LangID))) << second.err().toStdString();
        EXPECT_TRUE(first.running());
        EXPECT_TRUE(raisable(home.path()));
        first.kill();
    }
}

// Another machine's lock that no one holds (a disk brought from a machine where
// the program was killed): the start tells it and runs, and holds the lock for
// its whole run under its own lines, so that the other machine's next start is
// kept out and told where the program runs. That start sees the same file
// from another folder, as a network disk shows it elsewhere.
TEST(AppSingleInstance, APassedLockOfAnotherMachineIsHeldForTheWholeRun)
{
    TProgramFolder dir;
    apptest::linkProgramInto(dir.path());
    QTemporaryDir home, elsewhere, elsewhereHome;
    const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
    writeFile(lock, lockText(gonePid(), "elsewhere.example", otherMachineId()));
    TProgramChild start(dir.path(), home.path(), 0);
    start.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !start.running() || raisable(home.path()); }, 120000));
    ASSERT_TRUE(start.running()) << start.err().toStdString();

    const QList<QByteArray> lines = lockLines(lock);
    EXPECT_EQ(lines.value(0).toLongLong(), start.pid());
    EXPECT_EQ(lines.value(1), QByteArray("velmora"));
    EXPECT_EQ(QString::fromUtf8(lines.value(2)), QSysInfo::machineHostName());
    EXPECT_EQ(lines.value(3), QSysInfo::machineUniqueId());
    // Held for writing and for reading alike.
    EXPECT_TRUE(flockRefused(lock, O_RDWR, LOCK_EX));
    EXPECT_TRUE(flockRefused(lock, O_RDONLY, LOCK_SH));

    QStringList other;
    if (asOtherMachine(elsewhere.path(), otherMachineId(), "elsewhere.example", other)) {
        apptest::linkProgramInto(elsewhere.path());
        const QString theirDocs = elsewhere.path() + QStringLiteral("/Documents/");
        ASSERT_TRUE(QDir().mkpath(theirDocs));
        const QString theirLock = theirDocs + TSingleInstance::FolderLockName;
        ASSERT_EQ(::link(QFile::encodeName(lock).constData(), QFile::encodeName(theirLock).constData()), 0);
        TProgramChild there(elsewhere.path(), elsewhereHome.path(), 1);
        there.setWrapper(other);
        there.run();
        EXPECT_TRUE(there.endedWell()) << there.err().toStdString();
        EXPECT_EQ(there.paintedPersons(), -1) << there.out().toStdString();
        const QString told = apptest::textIn(TSysOp().LangID, "RunningElsewhere",
                                             {QSysInfo::machineHostName(), QDir::toNativeSeparators(theirDocs),
                                              QDir::toNativeSeparators(theirLock)});
        EXPECT_TRUE(there.err().contains(told)) << there.err().toStdString() << told.toStdString();
    }
    EXPECT_TRUE(start.running());
    start.kill();
}

// A documents folder the user may write but not list (0300), its lock's name
// stuck: the user's own lock keeps a second log-in (a temporary folder of its
// own, no runtime folder) out while the first runs, records there or not. With no folder of the user's for that lock either (no
// runtime folder, a data folder that cannot be made) nothing can keep a
// second start out: the start stops with the notice, touching nothing. Root
// lists any folder: the starts run as nobody there.
TEST(AppSingleInstance, AFolderThatCannotBeListedStillKeepsASecondStartOut)
{
    const bool asNobody = apptest::runningAsRoot();
    struct TCase {
        const char *Name;
        bool Records;
        bool UserFolder; // a runtime folder of the user's
    };
    for (const TCase &c : {TCase{"records there", true, true}, TCase{"no records yet", false, true},
                           TCase{"no folder of the user's for its own lock", false, false}}) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        if (c.Records) {
            TProgramChild made(dir.path(), home.path(), 1);
            made.run();
            ASSERT_EQ(made.paintedPersons(), 30) << made.err().toStdString();
        }
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        ASSERT_TRUE(QDir().mkdir(lock));
        writeFile(lock + QStringLiteral("/inside"), "keep");
        if (!c.UserFolder)
            writeFile(home.path() + QStringLiteral("/.local"), "no folder");
        if (asNobody)
            apptest::giveProgramToNobody(dir.path());
        const QByteArray docs = QFile::encodeName(DocPath);
        ASSERT_EQ(::chmod(docs.constData(), 0300), 0);
        const auto before = apptest::folderState(dir.path());
        const int lang = TSysOp().LangID;

        TProgramChild first(dir.path(), home.path(), c.UserFolder ? 0 : 1, asNobody);
        if (!c.UserFolder)
            first.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
        first.start();
        if (c.UserFolder) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !first.running() || raisable(home.path()); }, 120000));
            ASSERT_TRUE(first.running()) << first.err().toStdString();
            TProgramChild second(dir.path(), home.path(), 1, asNobody);
            second.setEnv(QStringLiteral("TMPDIR"), apptest::childTemp(home.path()));
            second.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
            second.run();
            EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
            EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
            EXPECT_TRUE(second.err().contains(runningText(lang))) << second.err().toStdString();
            EXPECT_TRUE(first.running());
            first.kill();
        } else {
            ASSERT_TRUE(first.finish());
            EXPECT_TRUE(first.endedWell()) << first.err().toStdString();
            EXPECT_EQ(first.paintedPersons(), -1) << first.out().toStdString();
            const QString notice = apptest::textIn(lang, "LockStuckStop", {QDir::toNativeSeparators(lock)});
            EXPECT_TRUE(first.err().contains(notice)) << first.err().toStdString() << notice.toStdString();
            EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(dir.path())), "");
        }
        ::chmod(docs.constData(), 0700);
    }
}

// The second start's box, before any window of the program: in the style the
// options name, as any message box of the program in that style, for both of
// its messages; 確定 ends it.
TEST(AppSingleInstance, TheSecondStartsBoxWearsTheProgramsStyle)
{
    TProgramFolder dir;
    {
        TSysOp op;
        op.StyleFile = QStringLiteral("AndroidDiamondWood.fsf");
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    // The application as a start finds it: no style applied yet.
    const TVadStyle keptStyle = ActiveStyle;
    const QString keptQss = qApp->styleSheet();
    const QPalette keptPalette = QApplication::palette();
    const QFont keptFont = QApplication::font();
    const QString keptFamily = GlobeStyleFontFamily;
    const float keptScale = GlobeStyleFontScale;
    const auto bare = [] {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
    };
    SetBoxesAnswerable(true);
    // No main window, no frame host: each box in a window of its own.
    TFrameHost *const keptHost = FrameHost_;
    FrameHost_ = nullptr;

    struct TLook {
        QRgb Panel = 0, Button = 0;
    };
    const auto lookOf = [](QWidget *Box) {
        auto *frame = dynamic_cast<TVadFrame *>(Box);
        TLook look;
        if (!frame || !frame->OkButton)
            return look;
        const QImage shot = Box->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect panel(frame->DialogPanel->mapTo(Box->window(), QPoint()), frame->DialogPanel->size());
        const QRect button(frame->OkButton->mapTo(Box->window(), QPoint()), frame->OkButton->size());
        look.Panel = apptest::dominant(shot, panel, button);
        look.Button = apptest::dominant(shot, button.adjusted(4, 4, -4, -4));
        return look;
    };

    // A message box of the program in that style.
    TVadStyle style;
    ASSERT_TRUE(LoadStyleFile(StylePath + QStringLiteral("AndroidDiamondWood.qss"), style));
    ApplyStyle(style);
    TLook normal;
    msgtest::answerWhile([] { RunMessageBox(QStringLiteral("?")); }, QStringLiteral("OkButton"),
                         [&](QWidget *Box) { normal = lookOf(Box); });

    for (const QString &machine : {QString(), QStringLiteral("elsewhere.example")}) {
        SCOPED_TRACE(machine.toStdString());
        bare();
        QString said;
        TLook second;
        const msgtest::TSeen seen = msgtest::answerWhile([&] { said = AppSayRunning(machine); }, QStringLiteral("OkButton"),
                                                         [&](QWidget *Box) { second = lookOf(Box); });
        // Ended by 確定: the call returned with the text it showed.
        EXPECT_FALSE(said.isEmpty());
        EXPECT_EQ(seen.Text, said);
        EXPECT_EQ(seen.Buttons, QStringList{Translate(QStringLiteral("OK"))});
        EXPECT_EQ(QColor(second.Panel).name().toStdString(), QColor(normal.Panel).name().toStdString());
        EXPECT_EQ(QColor(second.Button).name().toStdString(), QColor(normal.Button).name().toStdString());
    }

    SetBoxesAnswerable(false);
    FrameHost_ = keptHost;
    ActiveStyle = keptStyle;
    GlobeStyleFontFamily = keptFamily;
    GlobeStyleFontScale = keptScale;
    qApp->setStyleSheet(keptQss);
    QApplication::setPalette(keptPalette);
    QApplication::setFont(keptFont);
}

// Three real programs on one folder: the second stops while the first runs;
// the first is killed, and the third takes its lock over and starts. So too
// on a disk whose flock fails (no lock service) where the first one's file
// was replaced while it runs (an upgrade: a new file renamed onto the old
// name): it is still known by its process, and its lock stays its own.
TEST(AppSingleInstance, ProgramsOnOneFolderAndTheLockOfAKilledOne)
{
    const struct {
        const char *what;
        const char *flock; // NetworkDiskFlock.c; empty: the system's
        bool upgraded;     // the program's file replaced while the first runs
    } cases[] = {
        {"the system's flock", "", false},
        {"no flock, the program's file replaced while it runs", "nolock", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        const QString lockFile = TSingleInstance::FolderLockFile(DocFolder()).Words();
        const auto child = [&](int ExitAfterPaint) {
            auto p = std::make_unique<TProgramChild>(dir.path(), home.path(), ExitAfterPaint);
            if (*c.flock)
                p->setNetworkFlock(QLatin1String(c.flock));
            return p;
        };
        const auto first = child(0);
        first->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first->running() || lockHolder(lockFile) == first->pid(); }, 120000));
        ASSERT_TRUE(first->running()) << first->err().toStdString();
        if (c.upgraded) {
            const QString exe = dir.path() + QStringLiteral("/velmora");
            ASSERT_TRUE(QFile::copy(exe, exe + QStringLiteral(".new")));
            ASSERT_EQ(::rename(QFile::encodeName(exe + QStringLiteral(".new")).constData(), QFile::encodeName(exe).constData()), 0);
        }

        const auto second = child(1);
        second->run();
        EXPECT_TRUE(second->endedWell()) << second->err().toStdString();
        EXPECT_EQ(second->paintedPersons(), -1) << second->out().toStdString();
        EXPECT_TRUE(second->err().contains(runningText(TSysOp().LangID))) << second->err().toStdString();
        EXPECT_EQ(lockHolder(lockFile), first->pid());

        first->kill();
        ASSERT_TRUE(QFileInfo::exists(lockFile));
        const auto third = child(1);
        third->run();
        EXPECT_TRUE(third->endedWell()) << third->err().toStdString();
        EXPECT_EQ(third->paintedPersons(), 30) << third->out().toStdString() << third->err().toStdString();
        EXPECT_FALSE(third->err().contains(runningText(TSysOp().LangID))) << third->err().toStdString();
        // Released at the end.
        EXPECT_FALSE(QFileInfo::exists(lockFile));
    }
}

// The lock itself: held and released, a restart's wait, a file whose holder
// never wrote its name, a documents folder that takes no writes.
TEST(AppSingleInstance, LockCases)
{
    TProgramFolder dir;
    const QString lockFile = TSingleInstance::FolderLockFile(DocFolder()).Words();
    {
        TSingleInstance a(DocFolder());
        ASSERT_EQ(a.Lock(), TSingleInstance::TLock::Taken);
        EXPECT_EQ(a.LockFile(), lockFile);
        EXPECT_EQ(lockHolder(lockFile), QCoreApplication::applicationPid());
        TSingleInstance b(DocFolder());
        EXPECT_EQ(b.Lock(), TSingleInstance::TLock::Running);
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile));

    // A restart: the program it replaces lets go while it waits.
    {
        QLockFile closing(lockFile);
        ASSERT_TRUE(closing.tryLock());
        TSingleInstance restart(DocFolder());
        EXPECT_EQ(restart.Lock(), TSingleInstance::TLock::Running);
        // The holder lets go once the restart has looked at the lock twice: its
        // wait is under way, however slowly either runs.
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(lockFile).constData(), IN_OPEN), 0);
        std::atomic<bool> done{false};
        std::thread ends([&closing, &done, watch] {
            int opens = 0;
            while (opens < 2 && !done) {
                pollfd p{watch, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0)
                    continue;
                alignas(inotify_event) char buf[4096];
                const ssize_t n = ::read(watch, buf, sizeof buf);
                for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event)) + reinterpret_cast<inotify_event *>(buf + at)->len)
                    opens += (reinterpret_cast<inotify_event *>(buf + at)->mask & IN_OPEN) ? 1 : 0;
            }
            closing.unlock();
        });
        EXPECT_EQ(restart.Lock(30000), TSingleInstance::TLock::Taken);
        done = true;
        ends.join();
        ::close(watch);
    }

    // Killed between making the file and writing its name.
    {
        QFile empty(lockFile);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    {
        TSingleInstance a(DocFolder());
        EXPECT_EQ(a.Lock(), TSingleInstance::TLock::Taken);
    }

    // The lock cannot be made in the folder (a file stands in its way): it
    // lies in the user's data folder, and still keeps a second program out.
    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blockedDocs = dir.path() + QStringLiteral("/blocked/Documents/");
    const TFolder blocked = TFolder::Hold(blockedDocs);
    TSingleInstance a(blocked);
    ASSERT_EQ(a.Lock(), TSingleInstance::TLock::Taken);
    EXPECT_EQ(a.LockFile(),
              TSingleInstance::RuntimeLockFile(blocked, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    TSingleInstance b(blocked);
    EXPECT_EQ(b.Lock(), TSingleInstance::TLock::Running);
}

// A program that listens where another one answers leaves that one's raise
// socket alone: the first stays raisable once the other has gone.
TEST(AppSingleInstance, ARaiseSocketThatAnswersIsNeverTakenOver)
{
    TProgramFolder dir;
    TSingleInstance first(DocFolder());
    ASSERT_EQ(first.Lock(), TSingleInstance::TLock::Taken);
    int raised = 0;
    first.Listen([&raised] { ++raised; });
    {
        TSingleInstance other(DocFolder());
        other.Listen([] {});
    }
    EXPECT_TRUE(TSingleInstance(DocFolder()).AskToRaise());
    EXPECT_TRUE(QTest::qWaitFor([&raised] { return raised == 1; }, 30000));
}

// Whatever stands at the lock's name, a start that finds no live program
// there shows its window: a name that is no file is removed as itself (a
// link's target is left alone, a pipe is never opened); the lock of a root
// start that was killed goes for an ordinary user who may write the folder; a
// lock of another machine that no one holds and one that cannot be removed are
// told, naming the file (and the machine), and kept.
enum TAfter { Gone, Kept };
struct TNameCase {
    const char *Name;
    std::function<void(const QString &Lock, const QString &Dir)> Make;
    TAfter After;
    const char *Note; // told at the start, with the file (and the machine)
    bool AsNobody;
};

void startOverTheName(const TNameCase &c)
{
    SCOPED_TRACE(c.Name);
    TProgramFolder dir;
    apptest::linkProgramInto(dir.path());
    QTemporaryDir home;
    const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
    if (c.AsNobody)
        apptest::giveProgramToNobody(dir.path()); // the lock made below stays root's
    c.Make(lock, dir.path());
    TProgramChild start(dir.path(), home.path(), 2, c.AsNobody);
    start.start();
    // A start that waits on the lock's name never shows its window.
    ASSERT_TRUE(start.finish(60000)) << "the start hangs";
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

TEST(AppSingleInstance, NoThingAtTheLocksNameKeepsTheProgramOut)
{
    const TNameCase cases[] = {
        {"a link to nothing", [](const QString &L, const QString &D) { ASSERT_TRUE(QFile::link(D + QStringLiteral("/nothing"), L)); }, Gone, nullptr, false},
        {"a link to a file", [](const QString &L, const QString &D) {
             writeFile(D + QStringLiteral("/target"), "keep");
             ASSERT_TRUE(QFile::link(D + QStringLiteral("/target"), L));
         }, Gone, nullptr, false},
        {"a pipe", [](const QString &L, const QString &) { ASSERT_EQ(::mkfifo(QFile::encodeName(L).constData(), 0644), 0); }, Gone, nullptr, false},
        {"an empty folder", [](const QString &L, const QString &) { ASSERT_TRUE(QDir().mkdir(L)); }, Gone, nullptr, false},
        {"another machine's lock that no one holds", [](const QString &L, const QString &) {
             writeFile(L, lockText(QCoreApplication::applicationPid(), "elsewhere.example", otherMachineId()));
         }, Gone, "LockOtherMachine", false},
        {"a folder that is not empty", [](const QString &L, const QString &) {
             ASSERT_TRUE(QDir().mkdir(L));
             writeFile(L + QStringLiteral("/inside"), "keep");
         }, Kept, "LockStuck", false},
    };
    for (const TNameCase &c : cases)
        startOverTheName(c);
}

TEST(AppSingleInstance, AKilledRootStartsLockGoesForAnOrdinaryUser)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make a lock another user cannot write";
    startOverTheName({"a killed root start's lock, an ordinary user's start", [](const QString &L, const QString &) {
                          writeFile(L, lockText(gonePid(), QSysInfo::machineHostName().toUtf8(), QSysInfo::machineUniqueId()));
                          QFile::setPermissions(L, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
                      }, Gone, nullptr, true});
}

// Another user's lock (0644 of root's, as a lock from before locks were
// private): opened only for reading, which on a network disk takes no
// exclusive flock, it is tested for a holder all the same. Held, it is that
// user's program, never this user's: the start runs and leaves it as it was.
// Another machine's that no one holds is told and taken over.
TEST(AppSingleInstance, AnotherUsersLockIsTestedForAHolder)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make a lock another user may only read";
    const auto readOnlyToOthers = [](const QString &L) {
        QFile::setPermissions(L, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    };
    {
        SCOPED_TRACE("another machine's, held");
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        apptest::giveProgramToNobody(dir.path());
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        const TLockHolder holder(lock, lockText(QCoreApplication::applicationPid(), "elsewhere.example", otherMachineId()), true);
        readOnlyToOthers(lock);
        const QString lockEntry = QDir(dir.path()).relativeFilePath(lock);
        const auto before = apptest::folderState(dir.path());
        TProgramChild start(dir.path(), home.path(), 1, true);
        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.paintedPersons(), 30) << start.out().toStdString() << start.err().toStdString();
        EXPECT_FALSE(start.err().contains(QStringLiteral("elsewhere.example"))) << start.err().toStdString();
        EXPECT_EQ(apptest::folderState(dir.path()).value(lockEntry).toStdString(), before.value(lockEntry).toStdString());
    }
    startOverTheName({"another machine's that no one holds", [&](const QString &L, const QString &) {
                          writeFile(L, lockText(gonePid(), "elsewhere.example", otherMachineId()));
                          readOnlyToOthers(L);
                      }, Gone, "LockOtherMachine", true});
}

// The lines a lock of this machine carries when this test's process holds it,
// as a live program that the start can tell by its process.
QByteArray thisProcessLockText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

// A start on a documents folder whose disk answers flock as a network disk
// does: "readonly" refuses an exclusive flock on a file open only for reading
// (NFS), which another user's lock is, so it is tested with a shared one;
// "nolock" refuses every flock (a disk without its lock service), where
// another machine's lock cannot be told held or free: it is kept as it is and
// said, naming the file and the machine, and the program starts; a lock of
// this machine is told by its process; one whose lines do not come (empty,
// damaged, naming no machine) is kept and said the same way, never taken
// over as a gone program's and removed at the end.
TEST(AppSingleInstance, ALockOnADiskWhoseFlockFails)
{
    enum TExpect { Elsewhere, Running, Starts };
    struct TCase {
        const char *Name;
        const char *Flock;
        std::function<QByteArray()> Text;
        bool Held;     // an flock kept on it by this test, as its holder elsewhere
        bool AsNobody; // the lock root's, opened only for reading by the start
        TExpect Expect;
        const char *Note; // told at the start, naming the file and the machine
        TAfter After;     // Kept: as it was, never rewritten
    };
    const auto elsewhere = [] { return lockText(gonePid(), "elsewhere.example", otherMachineId()); };
    const TCase cases[] = {
        {"readonly: another user's lock of another machine, held: that user's", "readonly", elsewhere, true, true, Starts, nullptr,
         Kept},
        {"readonly: another user's lock of another machine that no one holds", "readonly", elsewhere, false, true, Starts,
         "LockOtherMachine", Gone},
        {"nolock: another machine's that no one holds", "nolock", elsewhere, false, false, Starts, "LockHolderUnknown", Kept},
        {"nolock: another machine's, held", "nolock", elsewhere, true, false, Starts, "LockHolderUnknown", Kept},
        {"nolock: this machine's of a live program", "nolock", thisProcessLockText, false, false, Running, nullptr, Kept},
        {"nolock: this machine's whose holder is gone", "nolock",
         [] { return lockText(gonePid(), QSysInfo::machineHostName().toUtf8(), QSysInfo::machineUniqueId()); }, false, false,
         Starts, nullptr, Gone},
        // Its lines never come: a take-over's new file whose maker was cut
        // off, a damaged file. Read again a moment, then kept and told.
        {"nolock: an empty lock", "nolock", [] { return QByteArray(); }, false, false, Starts, "LockHolderUnnamed", Kept},
        {"nolock: a damaged lock", "nolock", [] { return QByteArray("\x01\xfe#?\n\n"); }, false, false, Starts,
         "LockHolderUnnamed", Kept},
        {"nolock: a lock naming no machine", "nolock", [] { return QByteArray::number(gonePid()) + "\nvelmora\n"; }, false, false,
         Starts, "LockHolderUnnamed", Kept},
        // Where flock is had, one that no one holds is no one's.
        {"readonly: an empty lock that no one holds", "readonly", [] { return QByteArray(); }, false, false, Starts, nullptr, Gone},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.AsNobody && !apptest::runningAsRoot()) {
            std::cout << "skipped without root: " << c.Name << std::endl;
            continue;
        }
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        if (c.AsNobody)
            apptest::giveProgramToNobody(dir.path());
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        const TLockHolder holder(lock, c.Text(), c.Held);
        if (c.AsNobody)
            QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const QString lockEntry = QDir(dir.path()).relativeFilePath(lock);
        const auto before = apptest::folderState(dir.path());
        TProgramChild start(dir.path(), home.path(), 2, c.AsNobody);
        start.setNetworkFlock(QLatin1String(c.Flock));
        start.start();
        ASSERT_TRUE(start.finish(60000)) << "the start hangs";
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        const int lang = TSysOp().LangID;
        switch (c.Expect) {
        case Elsewhere:
        case Running: {
            const QString told = c.Expect == Running
                                     ? runningText(lang)
                                     : apptest::textIn(lang, "RunningElsewhere",
                                                       {QStringLiteral("elsewhere.example"), QDir::toNativeSeparators(DocPath),
                                                        QDir::toNativeSeparators(lock)});
            EXPECT_EQ(start.paintedPersons(), -1) << start.out().toStdString();
            EXPECT_TRUE(start.err().contains(told)) << start.err().toStdString();
            EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(dir.path())), "");
            break;
        }
        case Starts:
            EXPECT_EQ(start.paintedPersons(), 30) << start.out().toStdString() << start.err().toStdString();
            if (c.Note) {
                const QString note = apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(lock), QStringLiteral("elsewhere.example")});
                EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString() << note.toStdString();
            } else {
                EXPECT_FALSE(start.err().contains(QDir::toNativeSeparators(lock))) << start.err().toStdString();
            }
            break;
        }
        if (c.After == Kept) {
            EXPECT_EQ(apptest::folderState(dir.path()).value(lockEntry).toStdString(), before.value(lockEntry).toStdString());
        } else {
            EXPECT_FALSE(QFileInfo::exists(lock));
        }
    }
}

// A documents folder on a disk where every lock fails, flock and fcntl's
// record locks alike (a network disk without its lock service): the records
// cannot be opened safely there, and nobody holds them. The start says that
// the disk keeps no locks, in the interface's language, never that the
// database is locked, and leaves the records as they were; with no records yet
// it makes none.
TEST(AppSingleInstance, ADiskThatKeepsNoLocksIsSaidSoNotALockedDatabase)
{
    for (const bool records : {true, false}) {
        SCOPED_TRACE(records ? "records there" : "a first start");
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home;
        const QString bir = DocPath + QStringLiteral("VadBir.sqlite");
        if (records) {
            TProgramChild made(dir.path(), home.path(), 1);
            made.run();
            ASSERT_EQ(made.paintedPersons(), 30) << made.err().toStdString();
        }
        const auto before = apptest::folderState(DocPath);
        TProgramChild start(dir.path(), home.path(), 2);
        start.setNetworkFlock(QStringLiteral("nolock"));
        start.setEnv(QStringLiteral("VELMORA_TEST_FCNTL"), QStringLiteral("nolock"));
        start.start();
        ASSERT_TRUE(start.finish(60000)) << "the start hangs";
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.paintedPersons(), 0) << start.out().toStdString() << start.err().toStdString();
        const QString told = apptest::textIn(TSysOp().LangID, "DiskNoLocks", {QDir::toNativeSeparators(DocPath)});
        EXPECT_EQ(start.err().count(told), 1) << start.err().toStdString() << told.toStdString();
        EXPECT_FALSE(start.err().contains(QStringLiteral("locked"))) << start.err().toStdString();
        EXPECT_EQ(apptest::folderState(DocPath).value(QStringLiteral("VadBir.sqlite")).toStdString(),
                  before.value(QStringLiteral("VadBir.sqlite")).toStdString());
        EXPECT_EQ(QFileInfo::exists(bir), records);
    }
}

// Whether Note (a child's flock notes) tells a flock on File that ended with Error.
bool flockNoted(const QString &Note, const QString &File, int Error)
{
    QFile f(Note);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = QFile::encodeName(File) + '\t' + QByteArray::number(Error);
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l == line)
            return true;
    return false;
}

// The child's first flock on File, once answered (and noted), holds the
// child there until release(): the test changes the lock while the start is
// known to be in the middle of its look, however slowly either runs.
class TFlockHold {
public:
    TFlockHold(TProgramChild &Child, const QString &File, const QString &Dir) : go_(Dir + QStringLiteral("/go"))
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(go_).constData(), 0666), 0);
        Child.setEnv(QStringLiteral("VELMORA_TEST_FLOCK_HOLD"), File);
        Child.setEnv(QStringLiteral("VELMORA_TEST_FLOCK_GO"), go_);
    }
    ~TFlockHold()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The word that lets the child go on; kept open until the end, so the
    // child reads it whenever it comes to look.
    void release()
    {
        fd_ = ::open(QFile::encodeName(go_).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd_, 0);
        ASSERT_EQ(::write(fd_, "g", 1), 1);
    }

private:
    QString go_;
    int fd_ = -1;
};

// A start that comes while another one takes a lock over, in each of its
// in-between states: the old lock held by its taker, which then puts its own
// in place; a new lock still empty while its maker writes its lines (on a disk
// that keeps flocks, and on one that keeps none). The start is held at its
// look until the taker is done, then reads again: it names the program that
// holds the lock now, never the gone machine of the old one, and never takes a
// new lock for a gone one's. Where flock fails, lines of another machine that
// come so are kept and told as that machine's, and the program starts.
TEST(AppSingleInstance, AStartDuringATakeOverReadsTheLockAgain)
{
    struct TCase {
        const char *Name;
        const char *Flock;
        QByteArray Before; // what stands at the name when the start looks
        bool Held;         // held by the taker meanwhile
        bool Replaced;     // the taker removes it and makes its own; else it writes After into it
        QByteArray After;
        const char *Said; // the machine said to run the program, or named in Note; empty: this one
        const char *Note; // the program starts and tells this of the lock; null: the start stops
    };
    const QByteArray gone = lockText(gonePid(), "elsewhere.example", otherMachineId());
    const QByteArray there = lockText(QCoreApplication::applicationPid(), "there.example", otherMachineId());
    const TCase cases[] = {
        {"the old lock of a gone machine, held by its taker", "", gone, true, true, thisProcessLockText(), "", nullptr},
        {"a new lock still empty, held by its maker on another machine", "", QByteArray(), true, false, there, "there.example",
         nullptr},
        {"nolock: a new lock still empty while its maker here writes it", "nolock", QByteArray(), false, false, thisProcessLockText(),
         "", nullptr},
        {"nolock: a new lock still empty while its maker on another machine writes it", "nolock", QByteArray(), false, false, there,
         "there.example", "LockHolderUnknown"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        apptest::linkProgramInto(dir.path());
        QTemporaryDir home, notes;
        const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
        const QByteArray name = QFile::encodeName(lock);
        writeFile(lock, c.Before);
        const QString seen = QFileInfo(lock).canonicalFilePath();
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (c.Held)
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const QString note = notes.path() + QStringLiteral("/flock");
        TProgramChild start(dir.path(), home.path(), c.Note ? 2 : 1);
        start.setNetworkFlock(QLatin1String(c.Flock), note);
        TFlockHold hold(start, seen, notes.path());
        start.start();
        // The start has met the lock in its in-between state, and waits there.
        const int refused = c.Held ? EWOULDBLOCK : ENOLCK;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !start.running() || flockNoted(note, seen, refused); }, 60000));
        ASSERT_TRUE(start.running()) << start.err().toStdString();
        if (c.Replaced) {
            const int old = fd;
            ASSERT_EQ(::unlink(name.constData()), 0);
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            ::close(old);
        }
        ASSERT_EQ(::write(fd, c.After.constData(), size_t(c.After.size())), ssize_t(c.After.size()));
        const auto before = apptest::folderState(dir.path());
        const QString lockEntry = QDir(dir.path()).relativeFilePath(lock);
        hold.release();
        ASSERT_TRUE(start.finish(60000)) << "the start hangs";
        ::close(fd);
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        const int lang = TSysOp().LangID;
        if (c.Note) {
            EXPECT_EQ(start.paintedPersons(), 30) << start.out().toStdString() << start.err().toStdString();
            const QString told = apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(lock), QString::fromLatin1(c.Said)});
            EXPECT_EQ(start.err().count(told), 1) << start.err().toStdString() << told.toStdString();
            // Kept as the other machine wrote it, also after this program's end.
            EXPECT_EQ(apptest::folderState(dir.path()).value(lockEntry).toStdString(), before.value(lockEntry).toStdString());
        } else {
            EXPECT_EQ(start.paintedPersons(), -1) << start.out().toStdString() << start.err().toStdString();
            const QString told = *c.Said ? apptest::textIn(lang, "RunningElsewhere",
                                                           {QString::fromLatin1(c.Said), QDir::toNativeSeparators(DocPath),
                                                            QDir::toNativeSeparators(lock)})
                                         : runningText(lang);
            EXPECT_TRUE(start.err().contains(told)) << start.err().toStdString() << told.toStdString();
        }
        EXPECT_FALSE(start.err().contains(QStringLiteral("elsewhere.example"))) << start.err().toStdString();
        EXPECT_EQ(lockLines(lock).value(0), c.After.split('\n').value(0));
    }
}

} // namespace
