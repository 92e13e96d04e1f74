#include "app/AppStart.h"
#include "app/SingleInstance.h"
#include "app/SysOpFrame.h"

#include "app/MpFateRegister.h"
#include "app/OnlineConfig.h"
#include "calendar/DateEra.h"
#include "charts/MpBgDivin.h"
#include "charts/MpBgLayout.h"
#include "charts/MpCMDJ.h"
#include "charts/MpDivin.h"
#include "charts/MpGold.h"
#include "charts/MpGv.h"
#include "charts/MpHouse.h"
#include "charts/MpName.h"
#include "charts/MpSixz.h"
#include "screens/HouseMapFrame.h"
#include "charts/calendar/CalendarScroll.h"
#include "charts/calendar/DateLayout.h"
#include "compass/Compass.h"
#include "core/SoftSysOp.h"
#include "calendar/DateFete.h"
#include "calendar/SweEph.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/FormSave.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "screens/GvFlowFrame.h"
#include "ui/FuncSys.h"
#include "ui/Graphics.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Objects.h"
#include "ui/StylesHelper.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QtGlobal>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <list>
#include <unistd.h>
#include <vector>

const char *const AppAcceptLanguage = "zh-TW,zh-CN;q=0.9,zh;q=0.8,en-US;q=0.7,en;q=0.6";

static void initAppResources() { Q_INIT_RESOURCE(appimages); }

// Screens and scripts create chart controls by class name.
static void registerControlClasses()
{
    RegisterObjectsClasses();
    RegisterCompassClasses();
    RegisterMpBgClasses();
    RegisterMpBgDivinClasses();
    RegisterMpDivinClasses();
    RegisterMpGvClasses();
    RegisterMpNameClasses();
    RegisterMpCMDJClasses();
    RegisterMpSixzClasses();
    RegisterMpGoldClasses();
    RegisterMpHouseClasses();
    RegisterCalendarFamilyClasses();
    RegisterDateLayoutClasses();
    // The Zi Wei chart's control strip.
    RegisterGvFlowFrame();
    RegisterSysOpOpeners();
}

void AppInit(const QString &BaseDir)
{
    InitConstsFolders(BaseDir);
    // Hosts, store salt, drive registrations and the map page's keys of our
    // own; none when absent or not the program's own file.
    OnlineConfigNote() = LoadProgramConfig(SysPath, OnlineConfig());
    static bool once = false;
    if (!once) {
        once = true;
        MapSystemFonts();
        InitVadResources();
        initAppResources();
        RegisterMpFateHooks();
        RegisterSysServices();
        registerControlClasses();
        ConnectInputMethod();
    }
    VadPublicInit();
    SweOpen(ephePath);
}

namespace {
// The engine's arguments of root's program but the sandbox switch: the
// caller's, and the flags its environment gave.
QStringList &engineArguments()
{
    static QStringList args;
    return args;
}
} // namespace

void AppBrowserSandbox(int &Argc, char **&Argv)
{
    // Chromium asks the real user; a set-user-id start has root's powers by
    // the effective one.
    if (::getuid() != 0 && ::geteuid() != 0)
        return;
    static std::list<QByteArray> added;
    static std::vector<char *> args;
    args.assign(Argv, Argv + Argc);
    const auto add = [](const QByteArray &Arg) {
        added.push_back(Arg);
        args.push_back(added.back().data());
    };
    // What follows it is the engine's; the caller's own engine arguments stay first.
    const auto isEngine = [](const char *A) { return qstrcmp(A, "--webEngineArgs") == 0; };
    if (std::none_of(args.cbegin(), args.cend(), isEngine))
        add("--webEngineArgs");
    // Flags in the environment would replace every argument of the engine's,
    // the switch too: they come along as arguments instead.
    constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    if (qEnvironmentVariableIsSet(kFlags)) {
        for (const QString &flag : QProcess::splitCommand(qEnvironmentVariable(kFlags)))
            add(flag.toLocal8Bit());
        qunsetenv(kFlags);
    }
    // A restart takes them along, flags a restart brought too; the switch
    // it decides anew.
    const auto engine = std::find_if(args.cbegin(), args.cend(), isEngine);
    engineArguments().clear();
    for (auto it = engine + 1; it < args.cend(); ++it)
        if (qstrcmp(*it, "--no-sandbox") != 0)
            engineArguments() << QString::fromLocal8Bit(*it);
    add("--no-sandbox");
    args.push_back(nullptr);
    Argc = int(args.size()) - 1;
    Argv = args.data();
}

QStringList AppRestartArguments()
{
    QStringList args{QStringLiteral("restart")};
    if (!engineArguments().isEmpty())
        args << QStringLiteral("--webEngineArgs") << engineArguments();
    return args;
}

void AppInitBrowser()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The default profile keeps its cache in memory: nothing on the disk.
    QWebEngineProfile *p = QWebEngineProfile::defaultProfile();
    p->setHttpAcceptLanguage(QString::fromLatin1(AppAcceptLanguage));
}

void AppDone()
{
    // The era and festival tables belong to the language object.
    VadPublicDone();
    VadEra1 = nullptr;
    VadFete1 = nullptr;
    SweClose();
}

namespace {
// The running program's window as its position file keeps it (the main
// window's element); empty when there is none, when it is maximised (the
// screen's middle then) or when it lies on no screen.
QRect runningWindow()
{
    TFormPos pos;
    if (!TVadFormSave(DocFolder()).LoadPos(QStringLiteral("MainForm"), pos, true) ||
        pos.WindowState != 0 || pos.Width <= 0 || pos.Height <= 0)
        return QRect();
    const QRect r(pos.Left, pos.Top, pos.Width, pos.Height);
    return QGuiApplication::screenAt(r.center()) ? r : QRect();
}
} // namespace

QString AppSayStop(const QString &Key, const QStringList &Args, const QRect &Over)
{
    // The language and style the start would take from the options; a damaged
    // or missing file gives the defaults, as at a start.
    TSysOp op;
    try {
        op.LoadFromFile(TSysOp::SysOpSectPathFile(0));
    } catch (const EVadError &) {
    }
    if (VadLang)
        VadLang->SetLangID(op.LangID);
    const std::vector<TFormatArg> args(Args.cbegin(), Args.cend());
    const QString text = VadFormat(Translate(Key), args.data(), int(args.size()));
    std::fprintf(stderr, "velmora: %s\n", qPrintable(text));
    std::fflush(stderr);
    // No window of the program is there yet: the box comes in one of its own,
    // in the program's look.
    if (BoxesAnswerable()) {
        ApplyStoredStyle(op.StyleFile, op.Font[0], op.FontScale);
        RunMessageBox(text, 140, Over);
    }
    return text;
}

QString AppSayRunning(const QString &Machine)
{
    // While the records stay closed no documents folder is in use: the one
    // its name stands for is none the user runs the program with.
    if (!DocFolder().IsOpen())
        return AppSayStop(QStringLiteral("AlreadyRunningClosed"), {}, runningWindow());
    const QString folder = DocFolder().Shown().Words();
    if (Machine.isEmpty())
        return AppSayStop(QStringLiteral("AlreadyRunning"), {folder}, runningWindow());
    // Its removal frees a lock kept by a machine that is gone.
    return AppSayStop(QStringLiteral("RunningElsewhere"),
                      {Machine, folder, TSingleInstance::FolderLockFile(DocFolder()).Words()});
}

namespace {
int quitPipe[2] = {-1, -1};

void setQuitAction(int Sig, void (*Handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = Handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(Sig, &sa, nullptr);
}

void onQuitSignal(int Sig)
{
    const int saved = errno;
    // The same signal again ends the program at once, whatever holds the
    // close. TERM and HUP together (a log-out) are one request.
    setQuitAction(Sig, SIG_DFL);
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(quitPipe[1], &c, 1);
    errno = saved;
}

// Closes the window as the user does, once it is on screen, then ends the
// loops once it is gone (a browser's close handshake may hold it a moment).
// Ending the loops ends a box or question open meanwhile too.
void closeOnSignal(const std::function<QWidget *()> &Window, bool Asked)
{
    QWidget *w = Window();
    if (!Asked && w && w->isVisible()) {
        w->close();
        Asked = true;
    }
    if (!Asked || (w && w->isVisible())) {
        QTimer::singleShot(100, QCoreApplication::instance(), [Window, Asked] { closeOnSignal(Window, Asked); });
        return;
    }
    QCoreApplication::exit(0);
}
} // namespace

void AppCloseOnSignals(const std::function<QWidget *()> &Window)
{
    if (quitPipe[0] >= 0 || ::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *n = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(n, &QSocketNotifier::activated, n, [Window] {
        char buf[16];
        while (::read(quitPipe[0], buf, sizeof buf) > 0) {
        }
        static bool closing = false;
        if (closing)
            return;
        closing = true;
        // Nobody is there to answer: what cannot be saved goes to stderr only.
        SetBoxesAnswerable(false);
        closeOnSignal(Window, false);
    });
    for (const int sig : {SIGTERM, SIGHUP}) {
        // One ignored at the start (nohup) stays ignored.
        struct sigaction was {};
        if (::sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
            setQuitAction(sig, onQuitSignal);
    }
}

namespace {
QPointer<QLabel> &startWait()
{
    static QPointer<QLabel> w;
    return w;
}
} // namespace

void AppShowStartWait()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    if (startWait() && startWait()->isVisible())
        return;
    // Only while nothing else is on screen.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return;
    auto *wait = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    wait->setObjectName(QStringLiteral("StartWait"));
    wait->setAttribute(Qt::WA_ShowWithoutActivating);
    wait->setAttribute(Qt::WA_DeleteOnClose);
    QImage img;
    LoadResourceImage(img, QStringLiteral("tgWait"));
    wait->setPixmap(QPixmap::fromImage(img));
    wait->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        wait->move(screen->availableGeometry().center() - wait->rect().center());
    wait->show();
    // Painted now: what follows holds the thread for a while.
    const QDeadlineTimer exposed(2000);
    while ((!wait->windowHandle() || !wait->windowHandle()->isExposed()) && !exposed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    wait->repaint();
    startWait() = wait;
    // Gone once the start is back in the event loop, its window shown.
    QTimer::singleShot(0, wait, &QWidget::close);
}
