// A popup menu that holds the keys is chosen from by keys: the arrows mark a
// line, passing over the headers, Enter or Space opens it as a tap on it does,
// and the screen it opens never sees that key.
#include "KeyWalk.h"
#include "MenuMark.h"
#include "ShellTestEnv.h"
#include "common/XKeyboard.h"

#include "app/BackupFrame.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "ui/HtmlViewFrame.h"
#include "ui/Frame.h"
#include "ui/MenuFrame.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

namespace {

struct TMenuKeyCase {
    const char *Name;
    int Downs;      // arrow presses from the menu as it opens
    Qt::Key Choose; // the key that chooses
    // The screen the chosen line opens.
    TVadFrame *(*Opened)(TMainForm &F);
};

TVadFrame *mkOptions(TMainForm &F)
{
    return F.SysOpFrame;
}

TVadFrame *mkAbout(TMainForm &F)
{
    return F.HtmlViewFrame;
}

TVadFrame *mkBackup(TMainForm &F)
{
    return F.BackupFrame;
}

const TMenuKeyCase mkCases[] = {
    {"first line, Enter", 1, Qt::Key_Return, mkOptions},
    {"first line, Space", 1, Qt::Key_Space, mkOptions},
    {"third line, Enter on the keypad", 3, Qt::Key_Enter, mkAbout},
    // The arrows pass over the header 維護 to the line under it.
    {"the line past a header, Enter", 4, Qt::Key_Return, mkBackup},
};

} // namespace

struct MenuKeys : keywalk::Folder {};

TEST_F(MenuKeys, TheMarkedLineOpensByEnterOrSpace)
{
    for (const TMenuKeyCase &c : mkCases) {
        SCOPED_TRACE(c.Name);
        const auto f = keywalk::start();
        ASSERT_NO_FATAL_FAILURE(keywalk::tap(f->MenuButton));
        TMenuFrame *menu = f->MenuFrame;
        ASSERT_TRUE(menu && menu->IsAttached());
        ASSERT_TRUE(testutil::waitFor([menu] { return QApplication::focusWidget() == menu->MenuListView; }))
            << "the menu has not the keys";
        for (int i = 0; i < c.Downs; ++i)
            keywalk::key(*f, Qt::Key_Down);
        const int marked = c.Downs + (c.Downs > 3 ? 0 : -1); // a header row passed over
        ASSERT_EQ(menu->MenuListView->currentRow(), marked);
        keywalk::key(*f, c.Choose);
        ASSERT_TRUE(testutil::waitDetached(menu)) << "the key chose nothing";
        TVadFrame *opened = c.Opened(*f);
        ASSERT_TRUE(testutil::waitFor([opened] { return opened && opened->IsAttached() && opened->isVisible(); }))
            << "the marked line's screen did not open";
        EXPECT_EQ(keywalk::topFrame(*f), opened) << "the key went on to the screen it opened";
    }
}

namespace {

struct TFreshCase {
    const char *Name;
    int Downs; // from the line the menu opens on
    Qt::Key Choose;
    TVadFrame *(*Opened)(TMainForm &F);
    int Marked; // the line then marked
};

const TFreshCase mkFreshCases[] = {
    {"Enter on the line it opens on", 0, Qt::Key_Return, mkOptions, 0},
    {"Down twice, Space", 2, Qt::Key_Space, mkAbout, 2},
    // Past the header 維護.
    {"Down three times, Enter on the keypad", 3, Qt::Key_Enter, mkBackup, 4},
};

} // namespace

// A fresh start that no desktop activated: the X server gives the keys to the
// window under the pointer (no window manager, or a focus that follows the
// pointer), and Qt counts no window of the program active. Alt opens the menu
// on its first line, marked with the focus frame; the arrows and the keys that
// choose act as in an active window.
TEST_F(MenuKeys, FreshStartOpensTheMarkedLineByKeys)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    for (const TFreshCase &c : mkFreshCases) {
        SCOPED_TRACE(c.Name);
        keyboard.FocusFollowsPointer();
        ASSERT_TRUE(keyboard.FocusFollowsPointerNow());
        auto f = std::make_unique<TMainForm>();
        f->show();
        ASSERT_TRUE(testutil::waitExposed(f.get()));
        f->FirstRunTimerTimer();
        keyboard.PointerTo(f->mapToGlobal(f->rect().center()));
        ASSERT_TRUE(testutil::waitFor([&f] { return f->underMouse(); })) << "the pointer is not over the window";
        ASSERT_FALSE(f->isActiveWindow());

        keyboard.Tap(Qt::Key_Alt);
        ASSERT_TRUE(testutil::waitFor([&f] { return f->MenuFrame && f->MenuFrame->IsAttached(); }))
            << "Alt opened no menu";
        TMenuFrame *menu = f->MenuFrame;
        QListWidget *list = menu->MenuListView;
        ASSERT_TRUE(testutil::waitFor([list] { return list->currentRow() == 0; })) << "no line marked as it opens";
        for (int i = 0; i < c.Downs; ++i) {
            const int was = list->currentRow();
            keyboard.Tap(Qt::Key_Down);
            ASSERT_TRUE(testutil::waitFor([list, was] { return list->currentRow() != was; })) << "Down marks nothing";
        }
        ASSERT_EQ(list->currentRow(), c.Marked);
        ASSERT_TRUE(testutil::waitLaidOut(list));
        EXPECT_TRUE(menumark::wearsFocusFrame(menumark::shot(list), menumark::rowRect(list, c.Marked)))
            << "the marked line wears no focus frame";

        keyboard.Tap(c.Choose);
        ASSERT_TRUE(testutil::waitDetached(menu)) << "the key chose nothing";
        ASSERT_TRUE(testutil::waitFor([&f, &c] {
            TVadFrame *opened = c.Opened(*f);
            return opened && opened->IsAttached() && opened->isVisible();
        })) << "the marked line's screen did not open";
        EXPECT_EQ(keywalk::topFrame(*f), c.Opened(*f)) << "the key went on to the screen it opened";
        f.reset();
    }
}
