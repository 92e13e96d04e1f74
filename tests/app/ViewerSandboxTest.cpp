// The report viewer as root and as another user: the real program, started
// with nothing in its environment about the browser's sandbox on an X server
// of the test's own, opens ≡ · 關於 and a report by keys typed on that
// server's keyboard. As root both pages are drawn by processes outside the
// sandbox with no switch of the engine's in their environment, a page whose
// process is killed is said in words, the program runs on and then closes as
// a user closes it (options written, the folder's lock gone); the same with
// the caller's engine flags in the environment. Root's restart (the options'
// language changed), before any report and after one, starts a program with
// no such switch in its environment, which draws its own pages. Another
// user's viewer keeps the browser's sandbox.
#include "ProbedProgram.h"
#include "common/XKeyboard.h"
#include "common/XServer.h"

#include "app/AppStart.h"
#include "app/SingleInstance.h"
#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <pwd.h>

namespace viewersandbox {

using namespace probed;

// The browser engine's switches among an environment's variables, one a line.
std::string switchesIn(const QList<QByteArray> &Environment)
{
    QByteArrayList found;
    for (const QByteArray &v : Environment)
        if (v.startsWith("QTWEBENGINE_DISABLE_SANDBOX=") || v.startsWith("QTWEBENGINE_CHROMIUM_FLAGS="))
            found << v;
    return found.join('\n').toStdString();
}

// The process of the program Exe started with "restart"; 0 while none is.
qint64 restartedProgram(const QString &Exe)
{
    const QByteArray wanted = QFile::encodeName(Exe) + '\0' + "restart";
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 n = pid.toLongLong();
        if (n > 0 && fileText(QStringLiteral("/proc/%1/cmdline").arg(n)).startsWith(wanted) && alive(n))
            return n;
    }
    return 0;
}

// ≡ · 參數設定 by keys, the interface's language (介面語系) changed from
// Traditional to Simplified Chinese, the change saved at the question, and
// the restart the program then offers taken: the program closes and starts
// itself anew. Empty when so, else what went wrong.
std::string restartByOptions(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    type(P, K, Qt::Key_Alt);
    if (!P.said(QStringLiteral("keys MenuListView")))
        return "Alt opens no menu that has the keys";
    type(P, K, Qt::Key_Return);
    if (!P.said(QStringLiteral("shown SysOpFrame")))
        return "Enter on the menu's first line opens no options screen";
    // Tab to the list, Down along it to the language's row; keys that leave
    // the list meanwhile are taken back to it.
    const auto atLanguage = [&P] {
        return P.keys() == QLatin1String("OpListView") && P.last(QStringLiteral("row ")).contains(QStringLiteral("語系"));
    };
    for (int n = 0; n < 60 && !atLanguage(); ++n) {
        const bool inList = P.keys() == QLatin1String("OpListView");
        type(P, K, inList ? Qt::Key_Down : Qt::Key_Tab);
        if (!P.said({QStringLiteral("keys "), QStringLiteral("row ")}))
            return inList ? "Down moves to no row" : "Tab moves the keys nowhere";
    }
    if (!atLanguage())
        return "the keys never reach the interface's language";
    type(P, K, Qt::Key_Return);
    QString row;
    if (!P.said(QStringLiteral("row "), &row) || row != QStringLiteral("繁體"))
        return "Enter opens no list on the language in use";
    type(P, K, Qt::Key_Down);
    if (!P.said(QStringLiteral("row "), &row) || row != QStringLiteral("簡體"))
        return "Down does not reach the other language";
    type(P, K, Qt::Key_Return);
    if (!P.said(QStringLiteral("keys OpListView")))
        return "Enter does not take the choice";
    // Leaving: the save question, then the restart question, each answered
    // 確定 (Tab from 取消, which has the keys first).
    type(P, K, Qt::Key_Escape);
    for (const char *question : {"the save question", "the restart question"}) {
        if (!P.said(QStringLiteral("keys CancelButton")))
            return std::string("no ") + question;
        type(P, K, Qt::Key_Tab);
        if (!P.said(QStringLiteral("keys OkButton")))
            return std::string("Tab does not reach 確定 at ") + question;
        type(P, K, Qt::Key_Return);
    }
    return std::string();
}

// The real program started as root (or, by root, as another user) on an X
// server of the test's own, with XTest keys.
struct ViewerSandbox : ::testing::Test {
    std::optional<testutil::TXServer> x;
    std::optional<xkeys::TXKeyboard> keyboard;
    void SetUp() override
    {
        if (!apptest::runningAsRoot())
            GTEST_SKIP() << "starting the program as root or as another user needs the tests to run as root";
        x.emplace();
        if (x->display().isEmpty())
            GTEST_SKIP() << "no X server";
        keyboard.emplace(x->display());
        ASSERT_TRUE(keyboard->IsOpen()) << "no XTest on the X server";
    }
};

TEST_F(ViewerSandbox, RootOpensAboutAndAReportAndTheProgramRunsOnThenCloses)
{
    QTemporaryDir base, home;
    const QString program = programIn(base.path());
    const QString docs = program + QStringLiteral("/Documents/");

    TProbedProgram p(program, home.path(), x->display(), false);
    p.mark();
    p.child().start();
    ASSERT_TRUE(pointAtWindow(p, *keyboard)) << p.story();
    // The start's busy image goes once its first-run sequence has filled the list.
    ASSERT_TRUE(p.said(QStringLiteral("hidden WaitImage"))) << p.story();

    const std::string about = openAbout(p, *keyboard);
    ASSERT_EQ(about, "") << p.story();
    QString text;
    EXPECT_TRUE(p.said(QStringLiteral("text "), &text) && text.contains(QStringLiteral("命理"))) << p.story();
    ASSERT_TRUE(p.running()) << p.story();
    type(p, *keyboard, Qt::Key_Escape);
    ASSERT_TRUE(p.said(QStringLiteral("hidden HtmlViewFrame"))) << p.story();
    ASSERT_TRUE(p.said(QStringLiteral("keys SoftListView"))) << p.story();

    const std::string report = openReport(p, *keyboard);
    ASSERT_EQ(report, "") << p.story();
    ASSERT_TRUE(p.running()) << p.story();

    // The process drawing the report runs outside the browser's sandbox by
    // the program's own switch, which is in no environment.
    QString pid;
    ASSERT_TRUE(p.said(QStringLiteral("renderer "), &pid)) << p.story();
    ASSERT_GT(pid.toLongLong(), 0) << p.story();
    EXPECT_TRUE(commandLine(pid.toLongLong()).contains("--no-sandbox")) << commandLine(pid.toLongLong()).constData();
    EXPECT_EQ(seccompMode(pid.toLongLong()), 0);
    EXPECT_EQ(switchesIn(startEnvironment(pid.toLongLong())), "");
    // It is killed (as for memory): the program says so in its words, Enter
    // takes the box away, and it runs on.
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
    ASSERT_TRUE(p.running()) << p.story();
    type(p, *keyboard, Qt::Key_Return);
    ASSERT_TRUE(p.said(QStringLiteral("hidden MessageBoxFrame"))) << p.story();
    ASSERT_TRUE(p.running()) << p.story();

    ASSERT_TRUE(escapeToClose(p, *keyboard)) << "the program does not close by Escape\n" << p.story();
    EXPECT_TRUE(p.child().endedWell()) << p.story();
    EXPECT_TRUE(QFileInfo::exists(docs + QStringLiteral("SysOp0.set"))) << "the options were not written";
    EXPECT_FALSE(QFileInfo::exists(docs + TSingleInstance::FolderLockName)) << "the folder's lock was left";
}

// Root's program started with flags of the browser engine's in its
// environment, which would take the place of every argument of the engine's:
// its page is still drawn by a process outside the sandbox.
TEST_F(ViewerSandbox, RootWithTheCallersEngineFlagsStillDrawsItsPage)
{
    QTemporaryDir base, home;
    TProbedProgram p(programIn(base.path()), home.path(), x->display(), false);
    p.child().setEnv(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu --disable-pinch"));
    p.mark();
    p.child().start();
    ASSERT_TRUE(pointAtWindow(p, *keyboard)) << p.story();
    ASSERT_TRUE(p.said(QStringLiteral("hidden WaitImage"))) << p.story();
    ASSERT_EQ(openAbout(p, *keyboard), "") << p.story();
    QString pid;
    ASSERT_TRUE(p.said(QStringLiteral("renderer "), &pid)) << p.story();
    EXPECT_TRUE(commandLine(pid.toLongLong()).contains("--no-sandbox")) << commandLine(pid.toLongLong()).constData();
    EXPECT_EQ(seccompMode(pid.toLongLong()), 0);
    ASSERT_TRUE(escapeToClose(p, *keyboard)) << p.story();
    EXPECT_TRUE(p.child().endedWell()) << p.story();
}

// Another user (nobody, with a home of its own) starts the same program: its
// viewer's page is drawn by a process in the browser's sandbox.
TEST_F(ViewerSandbox, AnotherUsersViewerKeepsTheSandbox)
{
    QTemporaryDir base, home;
    const QString program = programIn(base.path());
    for (const QString &d : {base.path(), home.path()})
        QFile::setPermissions(d, QFile::permissions(d) | QFileDevice::ReadOther | QFileDevice::ExeOther);

    TProbedProgram p(program, home.path(), x->display(), true);
    p.mark();
    p.child().start();
    ASSERT_TRUE(pointAtWindow(p, *keyboard)) << p.story();
    ASSERT_TRUE(p.said(QStringLiteral("hidden WaitImage"))) << p.story();
    p.mark();
    const std::string about = openAbout(p, *keyboard);
    if (!p.running() && p.errors().contains(QLatin1String("No usable sandbox")))
        GTEST_SKIP() << "the browser's sandbox cannot run here for a user other than root: " << p.story();
    ASSERT_EQ(about, "") << p.story();
    QString pid;
    ASSERT_TRUE(p.said(QStringLiteral("renderer "), &pid)) << p.story();
    const qint64 renderer = pid.toLongLong();
    ASSERT_GT(renderer, 0) << p.story();
    EXPECT_FALSE(commandLine(renderer).contains("--no-sandbox")) << commandLine(renderer).constData();
    EXPECT_EQ(seccompMode(renderer), 2) << "the page's process runs outside the browser's sandbox";
    ASSERT_TRUE(escapeToClose(p, *keyboard)) << p.story();
    EXPECT_TRUE(p.child().endedWell()) << p.story();
}

// Root's program restarts itself (the interface's language changed in the
// options), before any report and after the About page, and with the
// caller's engine flags: the program the restart starts has no switch nor
// flag of the browser engine's in its environment, has the flags the first
// one took as its arguments and no switch among them, takes the switch as
// its own, draws the About page, and closes by Escape.
TEST_F(ViewerSandbox, RootsRestartStartsWithoutTheSwitchAndTakesItAsItsOwn)
{
    struct TCase {
        const char *What;
        bool AboutFirst;
        const char *Flags; // the caller's QTWEBENGINE_CHROMIUM_FLAGS; none: unset
    };
    const TCase cases[] = {
        {"before any report", false, nullptr},
        {"after the About page", true, nullptr},
        {"with the caller's engine flags", false, "--disable-gpu --disable-pinch"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const bool aboutFirst = c.AboutFirst;
        QTemporaryDir base, home;
        const QString program = programIn(base.path());
        TProbedProgram p(program, home.path(), x->display(), false);
        // The interface in Traditional Chinese, whatever the runner's locale.
        p.child().setEnv(QStringLiteral("LC_ALL"), QStringLiteral("zh_TW.UTF-8"));
        if (c.Flags)
            p.child().setEnv(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QLatin1String(c.Flags));
        p.mark();
        p.child().start();
        ASSERT_TRUE(pointAtWindow(p, *keyboard)) << p.story();
        ASSERT_TRUE(p.said(QStringLiteral("hidden WaitImage"))) << p.story();
        if (aboutFirst) {
            ASSERT_EQ(openAbout(p, *keyboard), "") << p.story();
            type(p, *keyboard, Qt::Key_Escape);
            ASSERT_TRUE(p.said(QStringLiteral("keys SoftListView"))) << p.story();
        }
        ASSERT_EQ(restartByOptions(p, *keyboard), "") << p.story();
        ASSERT_TRUE(p.ended(kStepMs)) << "the program did not close for its restart\n" << p.story();
        EXPECT_TRUE(p.child().endedWell()) << p.story();
        qint64 restarted = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (restarted = restartedProgram(program + QStringLiteral("/velmora"))) != 0; },
                                    kStepMs))
            << "no program was started for the restart\n" << p.story();
        p.follow(restarted);
        EXPECT_EQ(switchesIn(startEnvironment(restarted)), "") << "the restart's environment";
        // The flags as the engine's arguments; the switch is the restarted program's to add.
        const QByteArray engineArgs = c.Flags ? QByteArray(" --webEngineArgs ") + c.Flags : QByteArray();
        EXPECT_EQ(commandLine(restarted), QFile::encodeName(program) + "/velmora restart" + engineArgs + ' ');

        // The restarted program, root's: its own window, its About page drawn
        // by a process outside the sandbox.
        ASSERT_TRUE(pointAtWindow(p, *keyboard)) << p.story();
        ASSERT_TRUE(p.said(QStringLiteral("hidden WaitImage"))) << p.story();
        p.mark();
        ASSERT_EQ(openAbout(p, *keyboard), "") << p.story();
        QString pid;
        ASSERT_TRUE(p.said(QStringLiteral("renderer "), &pid)) << p.story();
        EXPECT_TRUE(commandLine(pid.toLongLong()).contains("--no-sandbox")) << commandLine(pid.toLongLong()).constData();
        EXPECT_EQ(switchesIn(startEnvironment(pid.toLongLong())), "");
        ASSERT_TRUE(escapeToClose(p, *keyboard)) << "the restarted program does not close by Escape\n" << p.story();
    }
}

} // namespace viewersandbox
