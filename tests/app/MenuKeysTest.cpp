// A popup menu that holds the keys is chosen from by keys: the arrows mark a
// line, passing over the headers, Enter or Space opens it as a tap on it does,
// and the screen it opens never sees that key.
#include "KeyWalk.h"
#include "ShellTestEnv.h"

#include "app/BackupFrame.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "ui/HtmlViewFrame.h"
#include "ui/Frame.h"
#include "ui/MenuFrame.h"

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
