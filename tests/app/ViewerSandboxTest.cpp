// The report viewer as root and as another user: the real program, started
// with nothing in its environment about the browser's sandbox on an X server
// of the test's own, opens ≡ · 關於 and a report by keys typed on that
// server's keyboard. As root both pages are drawn, a page whose process is
// killed is said in words, the program runs on and then closes as a user
// closes it (options written, the folder's lock gone); another user's viewer
// keeps the browser's sandbox.
#include "ProgramChild.h"
#include "common/XKeyboard.h"
#include "common/XServer.h"

#include "app/AppStart.h"
#include "app/SingleInstance.h"
#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <pwd.h>

namespace viewersandbox {

// How long the program may take for a step: the browser engine's first start
// on a loaded machine included.
constexpr int kStepMs = 120000;

// The program of ProgramDir started on Display with the probe preloaded
// (ViewerProbe.cpp), whose lines say what its screen shows; nothing about the
// browser's sandbox in its environment.
class TProbedProgram {
public:
    TProbedProgram(const QString &ProgramDir, const QString &Home, const QString &Display, bool AsNobody)
        : child_(ProgramDir, Home, 0, AsNobody)
    {
        for (const char *v : {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"})
            child_.unsetEnv(QLatin1String(v));
        child_.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child_.setEnv(QStringLiteral("DISPLAY"), Display);
        child_.setEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_VIEWER_PROBE_LIB));
    }
    apptest::TProgramChild &child() { return child_; }

    // From here on: the lines a wait looks at come after this point.
    void mark()
    {
        if (child_.running())
            read(0);
        from_ = child_.out().size();
    }
    // Whether the program said a probe line starting with one of Heads since
    // the mark, waiting for it while the program runs; Rest: what follows
    // the head.
    bool said(const QStringList &Heads, QString *Rest = nullptr, QString *Head = nullptr)
    {
        bool found = false;
        return QTest::qWaitFor(
            [&] {
                const bool ended = read(20);
                const QString out = child_.out().mid(from_);
                // A line still being written is not read yet.
                const qsizetype end = out.lastIndexOf(u'\n');
                const QStringList lines = end < 0 ? QStringList() : out.left(end).split(u'\n');
                for (const QString &line : lines)
                    for (const QString &h : Heads)
                        if (line.startsWith(QStringLiteral("probe: ") + h)) {
                            found = true;
                            if (Rest)
                                *Rest = line.mid(7 + h.size());
                            if (Head)
                                *Head = h;
                            return true;
                        }
                return ended;
            },
            kStepMs) &&
               found;
    }
    bool said(const QString &Head, QString *Rest = nullptr) { return said(QStringList{Head}, Rest); }
    // The widget the program's keys go to as it last said.
    QString keys() const
    {
        const QString head = QStringLiteral("\nprobe: keys ");
        const QString out = child_.out();
        const qsizetype at = out.lastIndexOf(head);
        return at < 0 ? QString() : out.mid(at + head.size()).section(u'\n', 0, 0);
    }
    // Whether the program has ended, waiting for it up to Ms.
    bool ended(int Ms) { return read(Ms); }
    // What went wrong, for a failure's message.
    std::string story() const { return QString(child_.out() + child_.err()).toStdString(); }

private:
    // Takes in what the program wrote; true once it has ended.
    bool read(int Ms)
    {
        if (!ended_)
            ended_ = child_.finish(Ms);
        return ended_;
    }
    apptest::TProgramChild child_;
    qsizetype from_ = 0;
    bool ended_ = false;
};

// A key typed once the program has shown it is ready for it.
void type(TProbedProgram &P, xkeys::TXKeyboard &K, Qt::Key Key)
{
    P.mark();
    K.Tap(Key);
}

// The started program's window under the pointer: with no window manager the
// X server gives the keys to the window under it. False when it never showed.
bool pointAtWindow(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    QString at;
    if (!P.said(QStringLiteral("window "), &at))
        return false;
    const QStringList r = at.split(u' ');
    if (r.size() != 4)
        return false;
    const QRect w(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
    K.FocusFollowsPointer();
    K.PointerTo(w.center());
    return K.FocusFollowsPointerNow();
}

// ≡ by Alt, then 關於 (two lines down): the About page, drawn. Empty when so,
// else what went wrong.
std::string openAbout(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    type(P, K, Qt::Key_Alt);
    if (!P.said(QStringLiteral("keys MenuListView")))
        return "Alt opens no menu that has the keys";
    P.mark();
    K.Tap(Qt::Key_Down);
    K.Tap(Qt::Key_Down);
    K.Tap(Qt::Key_Return);
    QString page;
    if (!P.said(QStringLiteral("page ok "), &page) || !page.contains(QLatin1String("/about.htm")))
        return "the About page did not load";
    if (!P.said(QStringLiteral("painted")))
        return "the About page was not drawn";
    return std::string();
}

// The records screen by Enter on the module list, a person by Tab to the list
// and Enter: the person's report, drawn.
std::string openReport(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    type(P, K, Qt::Key_Return);
    if (!P.said(QStringLiteral("shown BirDBFrame")))
        return "Enter on the module list opens no records screen";
    // Round the screen's controls until the list has the keys.
    // The list of persons is the screen's one list widget.
    for (int n = 0; n < 30 && P.keys() != QLatin1String("QListWidget"); ++n) {
        type(P, K, Qt::Key_Tab);
        if (!P.said(QStringLiteral("keys ")))
            return "Tab moves the keys nowhere";
    }
    if (P.keys() != QLatin1String("QListWidget"))
        return "Tab never reaches the list of persons";
    type(P, K, Qt::Key_Return);
    QString page;
    if (!P.said(QStringLiteral("page ok "), &page) || page.contains(QLatin1String("/about.htm")))
        return "the person's report did not load";
    if (!P.said(QStringLiteral("painted")))
        return "the report was not drawn";
    return std::string();
}

// Escape until the main window closes: each screen it has open goes first,
// then the main window's first Escape shows its toast and the second closes
// it (again, when the toast went before the second came).
bool escapeToClose(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    for (int n = 0; n < 10 && P.child().running(); ++n) {
        type(P, K, Qt::Key_Escape);
        QString head;
        if (!P.said({QStringLiteral("hidden "), QStringLiteral("shown ToastMainLayout")}, nullptr, &head))
            break;
        if (head != QLatin1String("shown ToastMainLayout"))
            continue;
        type(P, K, Qt::Key_Escape);
        P.said(QStringLiteral("hidden ToastMainLayout"));
    }
    return P.ended(kStepMs);
}

// A program folder of its own in Base, which the user who starts it owns.
QString programIn(const QString &Base)
{
    const QString program = Base + QStringLiteral("/velmora");
    EXPECT_TRUE(QDir().mkpath(program));
    apptest::linkProgramInto(program);
    return program;
}

// The arguments of the process Pid.
QByteArray commandLine(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(Pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll().replace('\0', ' ') : QByteArray();
}

// The seccomp mode the process Pid runs in (2: a filter, as the browser's
// sandbox sets one); -1 when unknown.
int seccompMode(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Seccomp:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

TEST(ViewerSandbox, RootOpensAboutAndAReportAndTheProgramRunsOnThenCloses)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "the start as root needs the tests to run as root";
    testutil::TXServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "no X server";
    xkeys::TXKeyboard keyboard(x.display());
    ASSERT_TRUE(keyboard.IsOpen()) << "no XTest on the X server";
    QTemporaryDir base, home;
    const QString program = programIn(base.path());
    const QString docs = program + QStringLiteral("/Documents/");

    TProbedProgram p(program, home.path(), x.display(), false);
    p.mark();
    p.child().start();
    ASSERT_TRUE(pointAtWindow(p, keyboard)) << p.story();
    // The start's busy image goes once its first-run sequence has filled the list.
    ASSERT_TRUE(p.said(QStringLiteral("hidden WaitImage"))) << p.story();

    const std::string about = openAbout(p, keyboard);
    ASSERT_EQ(about, "") << p.story();
    QString text;
    EXPECT_TRUE(p.said(QStringLiteral("text "), &text) && text.contains(QStringLiteral("命理"))) << p.story();
    ASSERT_TRUE(p.child().running()) << p.story();
    type(p, keyboard, Qt::Key_Escape);
    ASSERT_TRUE(p.said(QStringLiteral("hidden HtmlViewFrame"))) << p.story();
    ASSERT_TRUE(p.said(QStringLiteral("keys SoftListView"))) << p.story();

    const std::string report = openReport(p, keyboard);
    ASSERT_EQ(report, "") << p.story();
    ASSERT_TRUE(p.child().running()) << p.story();

    // The process drawing the report is killed (as for memory): the program
    // says so in its words, Enter takes the box away, and it runs on.
    QString pid;
    ASSERT_TRUE(p.said(QStringLiteral("renderer "), &pid)) << p.story();
    ASSERT_GT(pid.toLongLong(), 0) << p.story();
    p.mark();
    ASSERT_EQ(::kill(pid_t(pid.toLongLong()), SIGKILL), 0);
    QString said;
    ASSERT_TRUE(p.said(QStringLiteral("message "), &said)) << "nothing is said\n" << p.story();
    // The program's texts read here from a folder of their own: the child's
    // stays as its own start left it.
    QTemporaryDir texts;
    AppInit(programIn(texts.path()));
    const int lang = TSysOp().LangID;
    const QString ended =
        apptest::textIn(lang, "PageProcessEnded", {apptest::textIn(lang, "PageEndKilled", {})}).simplified();
    EXPECT_EQ(said, ended) << p.story();
    ASSERT_TRUE(p.child().running()) << p.story();
    type(p, keyboard, Qt::Key_Return);
    ASSERT_TRUE(p.said(QStringLiteral("hidden MessageBoxFrame"))) << p.story();
    ASSERT_TRUE(p.child().running()) << p.story();

    ASSERT_TRUE(escapeToClose(p, keyboard)) << "the program does not close by Escape\n" << p.story();
    EXPECT_TRUE(p.child().endedWell()) << p.story();
    EXPECT_TRUE(QFileInfo::exists(docs + QStringLiteral("SysOp0.set"))) << "the options were not written";
    EXPECT_FALSE(QFileInfo::exists(docs + TSingleInstance::FolderLockName)) << "the folder's lock was left";
}

// Another user (nobody, with a home of its own) starts the same program: its
// viewer's page is drawn by a process in the browser's sandbox.
TEST(ViewerSandbox, AnotherUsersViewerKeepsTheSandbox)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "playing another user needs the tests to run as root";
    testutil::TXServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "no X server";
    xkeys::TXKeyboard keyboard(x.display());
    ASSERT_TRUE(keyboard.IsOpen()) << "no XTest on the X server";
    QTemporaryDir base, home;
    const QString program = programIn(base.path());
    for (const QString &d : {base.path(), home.path()})
        QFile::setPermissions(d, QFile::permissions(d) | QFileDevice::ReadOther | QFileDevice::ExeOther);

    TProbedProgram p(program, home.path(), x.display(), true);
    p.mark();
    p.child().start();
    ASSERT_TRUE(pointAtWindow(p, keyboard)) << p.story();
    ASSERT_TRUE(p.said(QStringLiteral("hidden WaitImage"))) << p.story();
    p.mark();
    const std::string about = openAbout(p, keyboard);
    if (!p.child().running() && p.child().err().contains(QLatin1String("No usable sandbox")))
        GTEST_SKIP() << "the browser's sandbox cannot run here for a user other than root: " << p.story();
    ASSERT_EQ(about, "") << p.story();
    QString pid;
    ASSERT_TRUE(p.said(QStringLiteral("renderer "), &pid)) << p.story();
    const qint64 renderer = pid.toLongLong();
    ASSERT_GT(renderer, 0) << p.story();
    EXPECT_FALSE(commandLine(renderer).contains("--no-sandbox")) << commandLine(renderer).constData();
    EXPECT_EQ(seccompMode(renderer), 2) << "the page's process runs outside the browser's sandbox";
    ASSERT_TRUE(escapeToClose(p, keyboard)) << p.story();
    EXPECT_TRUE(p.child().endedWell()) << p.story();
}

} // namespace viewersandbox
