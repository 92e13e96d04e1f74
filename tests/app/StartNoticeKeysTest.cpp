// The start notice opens with the keys on its 確定, marked at once: whether a
// desktop activated the window or, on an X server with no window manager,
// the keys come to the window under the pointer and Qt was told nothing yet.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"
#include "common/BoxMark.h"
#include "common/XKeyboard.h"

#include "app/MainForm.h"
#include "core/Soft.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>

struct StartNoticeKeys : keywalk::Folder {};

namespace {

// What the start kept aside, said as the window opens.
void noteAtStart()
{
    DidIriz1->StartNotes << TDidIriz::TStartNote{QStringLiteral("FolderOpenError"),
                                                 {QStringLiteral("/shared/velmora/Backup/"), QStringLiteral("-")}};
}

// The notice over F, its 確定 with the keys and marked; Enter then closes it.
void expectNoticeMarked(TMainForm &F)
{
    TVadFrame *box = nullptr;
    ASSERT_TRUE(testutil::waitFor([&box] { return (box = msgtest::shownBox()) != nullptr; })) << "no notice";
    ASSERT_NE(box->OkButton, nullptr);
    EXPECT_TRUE(testutil::waitFor([box] { return QApplication::focusWidget() == box->OkButton; }))
        << "確定 has not the keys as the notice opens";
    msgtest::expectMarked(box->OkButton);
    keywalk::key(F, Qt::Key_Return);
    EXPECT_TRUE(testutil::waitFor([] { return msgtest::shownBox() == nullptr; })) << "Enter leaves the notice";
}

} // namespace

// The window the desktop activated (a window manager, or the offscreen
// platform's own).
TEST_F(StartNoticeKeys, MarkedAtOnceInAnActiveWindow)
{
    auto f = std::make_unique<TMainForm>();
    f->show();
    ASSERT_TRUE(testutil::waitExposed(f.get()));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get(), testutil::WaitMs));
    noteAtStart();
    f->FirstRunTimerTimer();
    ASSERT_NO_FATAL_FAILURE(expectNoticeMarked(*f));
}

// No window manager: nothing activated the window, the keys come to it by
// the pointer over it. The notice is marked before any key.
TEST_F(StartNoticeKeys, MarkedAtOnceWithNoWindowManager)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    keyboard.FocusFollowsPointer();
    ASSERT_TRUE(keyboard.FocusFollowsPointerNow());
    auto f = std::make_unique<TMainForm>();
    f->show();
    ASSERT_TRUE(testutil::waitExposed(f.get()));
    keyboard.PointerTo(f->mapToGlobal(f->rect().center()));
    TMainForm *w = f.get();
    ASSERT_TRUE(testutil::waitFor([w] { return w->underMouse(); })) << "the pointer is not over the window";
    ASSERT_FALSE(f->isActiveWindow());
    noteAtStart();
    f->FirstRunTimerTimer();
    ASSERT_NO_FATAL_FAILURE(expectNoticeMarked(*f));
}
