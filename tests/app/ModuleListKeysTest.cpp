// The main window's module list by keys: it has the keys as the window
// opens; the arrows go from module to module past the header and the footer,
// the current one wearing the focus frame; Enter or Space opens it as a tap
// does, and the screen it opens never sees that key. Escape twice still ends
// the program.
#include "KeyWalk.h"
#include "MenuMark.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/BirDB.h"
#include "app/MainForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include <memory>

struct ModuleListKeys : keywalk::Folder {};

namespace {

bool isModule(QListWidget *List, int Row)
{
    const QListWidgetItem *i = List->item(Row);
    return i && (i->flags() & Qt::ItemIsSelectable);
}

QList<int> moduleRows(QListWidget *List)
{
    QList<int> rows;
    for (int r = 0; r < List->count(); ++r)
        if (isModule(List, r))
            rows << r;
    return rows;
}

} // namespace

// The first module is marked as the window opens, Down and Up go on module
// by module and stop at the first and the last; the current one is framed.
TEST_F(ModuleListKeys, TheArrowsGoFromModuleToModuleMarked)
{
    for (const keywalk::TLookCase &look : keywalk::LookCases) {
        SCOPED_TRACE(look.Name);
        const auto f = keywalk::start(look.Style, look.Scale);
        QListWidget *list = f->SoftListView;
        ASSERT_EQ(QApplication::focusWidget(), list) << "the module list has not the keys as the window opens";
        const QList<int> rows = moduleRows(list);
        ASSERT_GE(rows.size(), 2);
        ASSERT_FALSE(isModule(list, 0)) << "the list starts with its header";
        ASSERT_EQ(list->currentRow(), rows.first()) << "the first module is not marked as the window opens";
        ASSERT_TRUE(testutil::waitLaidOut(list));
        EXPECT_TRUE(menumark::wearsFocusFrame(menumark::shot(list), menumark::rowRect(list, rows.first())))
            << "the first module wears no focus frame as the window opens";
        keywalk::key(*f, Qt::Key_Up);
        EXPECT_EQ(list->currentRow(), rows.first()) << "Up leaves the modules";
        for (int i = 1; i < rows.size(); ++i) {
            keywalk::key(*f, Qt::Key_Down);
            ASSERT_EQ(list->currentRow(), rows[i]);
            ASSERT_TRUE(testutil::waitLaidOut(list));
            EXPECT_TRUE(menumark::wearsFocusFrame(menumark::shot(list), menumark::rowRect(list, rows[i])))
                << "module row " << rows[i] << " is marked with no focus frame";
            EXPECT_FALSE(menumark::wearsFocusFrame(menumark::shot(list), menumark::rowRect(list, rows[i - 1])))
                << "the row left keeps its frame";
        }
        keywalk::key(*f, Qt::Key_Down);
        EXPECT_EQ(list->currentRow(), rows.last()) << "Down leaves the modules for the footer";
        keywalk::key(*f, Qt::Key_Up);
        EXPECT_EQ(list->currentRow(), rows[rows.size() - 2]);
        keywalk::resetTextSize();
    }
}

// Enter, Space or the keypad's Enter on the records module opens the records
// screen as a tap does, the key going no further; Escape brings the keys back
// to the list on that module; Escape twice then ends the program.
TEST_F(ModuleListKeys, EnterOrSpaceOpensTheCurrentModule)
{
    const struct {
        const char *Name;
        Qt::Key Key;
    } cases[] = {{"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space}, {"keypad Enter", Qt::Key_Enter}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto f = keywalk::start();
        QListWidget *list = f->SoftListView;
        ASSERT_EQ(list->currentRow(), 1) << "the records module is not the first, marked as the window opens";
        keywalk::key(*f, c.Key);
        ASSERT_TRUE(f->BirDBFrame && f->BirDBFrame->IsAttached() && f->BirDBFrame->isVisible())
            << "the key opens no module";
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_EQ(keywalk::topFrame(*f), f->BirDBFrame) << "the key went on to the screen it opened";
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(f->BirDBFrame));
        ASSERT_NO_FATAL_FAILURE(keywalk::escapeWarnsOnMain(*f));
        EXPECT_EQ(QApplication::focusWidget(), list) << "the keys are not back on the list";
        EXPECT_EQ(list->currentRow(), 1);
        keywalk::key(*f, Qt::Key_Escape);
        EXPECT_TRUE(testutil::waitFor([&f] { return !f->isVisible(); })) << "Escape twice leaves the program open";
    }
}

// Tab goes from the module list to ≡ and back: ≡ wears the focus frame, and
// Enter, keypad Enter or Space opens the menu on its first line; Escape closes
// it, the keys back on ≡; Tab again brings them to the list, its module
// still marked.
TEST_F(ModuleListKeys, TabReachesTheMenuButton)
{
    const struct {
        const keywalk::TLookCase &Look;
        Qt::Key Open;
    } cases[] = {{keywalk::LookCases[0], Qt::Key_Return}, {keywalk::LookCases[2], Qt::Key_Enter},
                 {keywalk::LookCases[3], Qt::Key_Space}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Look.Name) + ", key " + std::to_string(c.Open));
        const auto f = keywalk::start(c.Look.Style, c.Look.Scale);
        QListWidget *list = f->SoftListView;
        ASSERT_EQ(QApplication::focusWidget(), list);
        keywalk::key(*f, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f->MenuButton) << "Tab does not reach ≡";
        msgtest::expectMarked(f->MenuButton);
        keywalk::key(*f, c.Open);
        ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached()) << "the key on ≡ opens no menu";
        QListWidget *menu = f->MenuFrame->MenuListView;
        EXPECT_TRUE(testutil::waitFor([menu] { return QApplication::focusWidget() == menu && menu->currentRow() == 0; }))
            << "the menu opens without the keys on its first line";
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
        EXPECT_EQ(QApplication::focusWidget(), f->MenuButton) << "the keys are not back on ≡";
        msgtest::expectMarked(f->MenuButton);
        keywalk::key(*f, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), list) << "Tab from ≡ does not come back to the list";
        EXPECT_EQ(list->currentRow(), 1);
        keywalk::key(*f, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), f->MenuButton) << "Shift+Tab from the list does not reach ≡";
        keywalk::resetTextSize();
    }
}
