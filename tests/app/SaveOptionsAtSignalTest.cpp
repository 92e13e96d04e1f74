// TERM while the options' save question is up (a service stop, a log-out):
// the program closes as at any TERM, waiting on nobody; the change that the
// question would have saved is not written, and it is named on standard error
// beside what the close could not save.
#include "foundation/HeldFolder.h"
#include "KeyWalk.h"
#include "ProgramChild.h"
#include "ShellTestEnv.h"

#include "app/AppStart.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/DropDownBox.h"
#include "common/StderrToFile.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

void termAtTheSaveQuestion(bool Refused)
{
    apptest::TProgramFolder dir;
    auto f = keywalk::start();
    const int lang = DidIriz1->SysOp->LangID;
    const int before = DidIriz1->SysOp->ShowBirDateMode;
    const int pick = before == 2 ? 0 : 2;

    // ≡, 參數設定, 生日日期顯示 set to another choice from its list, Escape.
    ASSERT_NO_FATAL_FAILURE(keywalk::openOptions(*f));
    TSysOpFrame &s = *f->SysOpFrame;
    TOpItem *it = s.Item(QStringLiteral("ShowBirDateMode"));
    ASSERT_NE(it, nullptr);
    keywalk::clickRow(s.OpListView, it->ListViewItem_);
    ASSERT_TRUE(testutil::waitFor([&s] { return s.OpCB->DropList() && s.OpCB->DropList()->isVisible(); }));
    QAbstractItemView *list = s.OpCB->DropList();
    const QModelIndex choice = list->model()->index(pick, 0, list->rootIndex());
    list->scrollTo(choice);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(choice).center());
    ASSERT_TRUE(testutil::waitFor([list] { return !list->isVisible(); }));
    const QString caption = it->ListViewItem_->text(0);
    keywalk::key(*f, Qt::Key_Escape);
    ASSERT_TRUE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "Escape asked nothing";
    ASSERT_TRUE(s.MessageDlgFrame->isVisible());

    // A folder that is not empty at the options file's name: no file can
    // take its place.
    const QString options = TSysOp::SysOpSectPathFile(0);
    if (Refused) {
        ASSERT_TRUE(QFile::remove(options));
        ASSERT_TRUE(QDir().mkpath(options + QStringLiteral("/inside")));
    }

    // A TERM to the program, whose close runs in its event loop.
    QTemporaryDir out;
    const QString errFile = out.path() + QStringLiteral("/stderr");
    int rc = -1;
    {
        const testutil::TStderrToFile err(errFile);
        AppCloseOnSignals([&f]() -> QWidget * { return f.get(); });
        ::kill(::getpid(), SIGTERM);
        // Only a cap: the close ends the loop itself.
        QTimer cap;
        cap.setSingleShot(true);
        QObject::connect(&cap, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        cap.start(120000);
        rc = QApplication::exec();
    }
    EXPECT_EQ(rc, 0) << "the close waited on the question";
    EXPECT_FALSE(f->isVisible());
    QFile errText(errFile);
    ASSERT_TRUE(errText.open(QIODevice::ReadOnly));
    const QString said = QString::fromUtf8(errText.readAll());
    const QString told = apptest::textIn(lang, "SaveOpUnanswered", {caption});
    EXPECT_EQ(said.count(told), 1) << said.toStdString() << told.toStdString();
    f.reset();
    if (Refused) {
        // The change was not taken, so the close has nothing to write and
        // says nothing of the file it could not have written.
        const QString notWritten = apptest::textIn(lang, "OpSaveError", {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
        EXPECT_FALSE(said.contains(notWritten)) << said.toStdString();
        return;
    }
    // The options as written at the close: without the change.
    TSysOp saved;
    saved.LoadFromFile(options);
    EXPECT_EQ(saved.ShowBirDateMode, before);
}

} // namespace

// A TERM is taken once per process and ends the program's event loop: each
// case runs in a child of this test program, which runs the case below.
TEST(SaveOptionsAtSignal, TermAtTheSaveQuestionNamesTheUnsavedChange)
{
    for (const char *c : {"written", "refused"}) {
        SCOPED_TRACE(c);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_TEST_SIGNAL_CASE"), QLatin1String(c));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SaveOptionsAtSignalInChild.*")});
        ASSERT_TRUE(child.waitForStarted(30000));
        const bool ended = QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 300000);
        if (!ended)
            child.kill();
        const QByteArray out = child.readAll();
        ASSERT_TRUE(ended) << out.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
}

// The case the test above names, in its child; skipped elsewhere.
TEST(SaveOptionsAtSignalInChild, Case)
{
    const QByteArray c = qgetenv("VELMORA_TEST_SIGNAL_CASE");
    if (c.isEmpty())
        GTEST_SKIP() << "run by SaveOptionsAtSignal in a process of its own";
    termAtTheSaveQuestion(c == "refused");
}
