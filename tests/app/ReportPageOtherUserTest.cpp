// tmp/ of a program folder that everyone may write: the program writes its
// About page, and another user's page takes the name as the viewer opens it
// to read. The viewer says that the page could not be shown; it never shows
// the other user's page.
#include "KeyWalk.h"
#include "app/ProgramChild.h"
#include "common/HeldChild.h"
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/HtmlViewFrame.h"
#include "ui/ReportScheme.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The text the viewer's page shows now; empty while it has none.
QString shownText(THtmlViewFrame *V)
{
    if (!V || !V->FMXChromium1 || !V->FMXChromium1->isVisible())
        return QString();
    QString text;
    bool done = false;
    V->FMXChromium1->page()->toPlainText([&](const QString &T) {
        text = T;
        done = true;
    });
    testutil::waitFor([&] { return done; });
    return text;
}
}

// Another user's move, run as nobody by the test below: once the runner is held
// at the open of its page, their page takes the page's name; then the runner
// goes on.
TEST(AppReportPageChild, TheirPageTakesTheName)
{
    const QString held = qEnvironmentVariable("VELMORA_TEST_THEIR_HOLD");
    if (held.isEmpty())
        GTEST_SKIP() << "run by AnotherUsersAboutPageInASharedTmpIsNeverShown";
    const QString theirs = qEnvironmentVariable("VELMORA_TEST_THEIR_PAGE");
    const QString page = qEnvironmentVariable("VELMORA_TEST_THEIR_NAME");
    ASSERT_TRUE(testutil::waitFor([&] { return QFileInfo::exists(held + QStringLiteral(".held")); }, 4 * testutil::WaitMs));
    EXPECT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(page).constData()), 0) << errno;
    testutil::writeFile(held + QStringLiteral(".go"), "go");
}

TEST(AppReportPage, AnotherUsersAboutPageInASharedTmpIsNeverShown)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody)
        GTEST_SKIP() << "another user's move needs root to make";
    apptest::TProgramFolder dir;
    apptest::TNetworkGuard guard;
    {
        TSysOp op;
        op.DocText = 0; // the page in the browser
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString tmp = TempFolder().Shown().Words();
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 0777), 0);
    const QString page = TempFolder().Shown(QStringLiteral("about.htm")).Words();
    const QString theirs = TempFolder().Shown(QStringLiteral("theirs.htm")).Words();
    ASSERT_TRUE(testutil::writeFile(theirs, "<html><body><p>ANOTHER USER'S PAGE</p></body></html>"));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QTemporaryDir home;
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
    const QString held = home.filePath(QStringLiteral("page"));
    QStringList said;
    DialogHooks.ShowMessage = [&](QWidget *, const QString &T) { said << T; };
    auto f = keywalk::start();

    // The runner is held (WriteFailures.c) at the viewer's read, the second
    // open of the page by its name once the menu line is chosen; the other
    // user's page takes the name then.
    QProcess other;
    ASSERT_TRUE(testutil::startHeldAsNobody(other, QStringLiteral("AppReportPageChild.TheirPageTakesTheName"), home.path(),
                                            home.filePath(QStringLiteral("unused")),
                                            {{QStringLiteral("VELMORA_TEST_THEIR_HOLD"), held},
                                             {QStringLiteral("VELMORA_TEST_THEIR_PAGE"), theirs},
                                             {QStringLiteral("VELMORA_TEST_THEIR_NAME"), page}}));
    qputenv("VELMORA_TEST_STOP_AT", "about.htm");
    qputenv("VELMORA_TEST_STOP_ON", "open");
    qputenv("VELMORA_TEST_STOP_SKIP", "1");
    qputenv("VELMORA_TEST_STOP", "hold:" + QFile::encodeName(held));
    // ≡ → 關於.
    keywalk::menuLine(*f, 2);
    qunsetenv("VELMORA_TEST_STOP_AT");
    qunsetenv("VELMORA_TEST_STOP_ON");
    qunsetenv("VELMORA_TEST_STOP");
    qunsetenv("VELMORA_TEST_STOP_SKIP");
    ASSERT_TRUE(other.state() == QProcess::NotRunning || other.waitForFinished(4 * testutil::WaitMs));
    EXPECT_EQ(other.exitCode(), 0) << "the other user's move failed";
    ASSERT_TRUE(QFileInfo::exists(held + QStringLiteral(".held"))) << "the page was never opened by its name";
    // The page the program wrote was there to be read: its write went well.
    ASSERT_EQ(apptest::ownerOf(page), long(nobody->pw_uid)) << "the other user's page never took the name";

    const QString notShown = VadFormat(Translate(QStringLiteral("ReportNotShown")), {page});
    const auto told = [&] {
        const TVadFrame *box = msgtest::shownBox();
        return said.contains(notShown) || (box && box->CaptionLabel->text() == notShown);
    };
    QString text;
    ASSERT_TRUE(testutil::waitFor([&] {
        text = shownText(f->HtmlViewFrame);
        return !text.isEmpty() || told();
    })) << "nothing shown, nothing said: " << said.join(u'\n').toStdString();
    EXPECT_TRUE(told()) << said.join(u'\n').toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ANOTHER"))) << text.toStdString();
    if (f->HtmlViewFrame)
        f->HtmlViewFrame->Close();
    f.reset();
    DialogHooks = TDialogHooks();
    ::chmod(QFile::encodeName(tmp).constData(), 0755);
}
