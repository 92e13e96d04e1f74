// tmp/ of a program folder shared with the sticky bit (1777): another user's
// page put at the About page's name before the runner opens it. What the
// runner's viewer shows is the program's own About page, or the viewer says
// that it could not be shown; never the other user's page.
#include "KeyWalk.h"
#include "app/ProgramChild.h"
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/HtmlViewFrame.h"
#include "ui/ReportScheme.h"

#include <QtCore/QFile>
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

TEST(AppReportPage, AnotherUsersAboutPageInASharedTmpIsNeverShown)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody)
        GTEST_SKIP() << "another user's file needs root to make";
    apptest::TProgramFolder dir;
    apptest::TNetworkGuard guard;
    {
        TSysOp op;
        op.DocText = 0; // the page in the browser
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    const QString tmp = TempFolder().Shown().Words();
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
    const QString page = TempFolder().Shown(QStringLiteral("about.htm")).Words();
    ASSERT_TRUE(testutil::writeFile(page, "<html><body><p>ANOTHER USER'S PAGE</p></body></html>"));
    ASSERT_EQ(::chown(QFile::encodeName(page).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QStringList said;
    DialogHooks.ShowMessage = [&](QWidget *, const QString &T) { said << T; };
    auto f = keywalk::start();
    // ≡ → 關於.
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(*f, 2));
    ASSERT_TRUE(testutil::waitFor([&] { return f->HtmlViewFrame && f->HtmlViewFrame->IsAttached(); }));
    QString text;
    const QString notShown = VadFormat(Translate(QStringLiteral("ReportNotShown")), {page});
    const auto refused = [&] {
        const TVadFrame *box = msgtest::shownBox();
        return said.contains(notShown) || (box && box->CaptionLabel->text().contains(page));
    };
    ASSERT_TRUE(testutil::waitFor([&] {
        text = shownText(f->HtmlViewFrame);
        return text.contains(QStringLiteral("2024")) || refused();
    })) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ANOTHER"))) << text.toStdString();
    if (!refused()) {
        EXPECT_EQ(f->HtmlViewFrame->FMXChromium1->url().scheme(), QLatin1String(ReportSchemeName));
        EXPECT_TRUE(text.contains(f->CaptionLabel->text())) << text.toStdString();
    }
    f->HtmlViewFrame->Close();
    f.reset();
    DialogHooks = TDialogHooks();
    ::chmod(QFile::encodeName(tmp).constData(), 0755);
}
