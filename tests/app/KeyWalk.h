#pragma once
// The main window driven as a user drives it: the program started (over
// options saved with a style and a text size when given), keys pressed and let
// go as a person types them, taps on what is shown, the main menu's lines, and
// Escape on the main window at the end of a walk; keys held down as X delivers
// them.
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"
#include "common/WindowKeys.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/SoftSysOp.h"
#include "ui/DropDownBox.h"
#include "ui/MenuFrame.h"
#include "ui/StylesHelper.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace keywalk {

// A program folder of its own, and no request leaves the machine.
struct Folder : ::testing::Test {
    apptest::TProgramFolder dir;
    apptest::TNetworkGuard guard;
};

// The styles and text sizes a screen is looked at in.
struct TLookCase {
    const char *Name;
    const char *Style;
    float Scale;
};

inline const TLookCase LookCases[] = {
    {"dark style, 100 %", "Android.fsf", 1.0f},
    {"dark style, 130 %", "Android.fsf", 1.3f},
    {"light style, 100 %", "AndroidDiamondWood.fsf", 1.0f},
    {"light style, 130 %", "AndroidDiamondWood.fsf", 1.3f},
};

// The main window shown and active; with Style, over options saved with that
// style and the text size Scale.
inline std::unique_ptr<TMainForm> start(const char *Style = nullptr, float Scale = 1.0f)
{
    if (Style) {
        TSysOp op;
        op.StyleFile = QString::fromLatin1(Style);
        op.FontScale = Scale;
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    auto f = std::make_unique<TMainForm>();
    f->show();
    EXPECT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get(), testutil::WaitMs));
    return f;
}

// Whatever size a start read, the next start reads its own.
inline void resetTextSize()
{
    GlobeStyleFontScale = 1.0f;
    GlobeStyleFontFamily.clear();
    GlobelFontScale = 1.0f;
}

// The widget a key press goes to: the open popup, else the focused widget of
// the window that is active (a dialog of its own over the main window).
inline QWidget *keyboard(QWidget &Main)
{
    if (QWidget *p = QApplication::activePopupWidget())
        return p->focusWidget() ? p->focusWidget() : p;
    QWidget *w = QApplication::focusWidget();
    if (QWidget *m = QApplication::activeModalWidget(); m && (!w || w->window() != m))
        return m->focusWidget() ? m->focusWidget() : m;
    return w ? w : &Main;
}

// A key pressed and let go as a person types it: the release goes to whatever
// holds the keyboard once the press is done.
inline void key(QWidget &Main, Qt::Key Key, Qt::KeyboardModifiers Mods = {})
{
    QTest::keyPress(keyboard(Main), Key, Mods);
    QTest::keyRelease(keyboard(Main), Key, Mods);
}

// The window that has the keyboard: the one of the widget a key press goes to.
inline QWindow *keyboardWindow(QWidget &Main)
{
    return keyboard(Main)->window()->windowHandle();
}

// Pressed and let go, through the window system.
inline void windowClick(QWidget &Main, Qt::Key Key, Qt::KeyboardModifiers Mods = {})
{
    ASSERT_NO_FATAL_FAILURE(winkeys::send(keyboardWindow(Main), QEvent::KeyPress, Key, Mods));
    ASSERT_NO_FATAL_FAILURE(winkeys::send(keyboardWindow(Main), QEvent::KeyRelease, Key, Mods));
}

// Held past the repeat delay, as X delivers a held key.
inline void hold(QWidget &Main, Qt::Key Key, Qt::KeyboardModifiers Mods = {})
{
    winkeys::hold([&Main] { return keyboardWindow(Main); }, Key, Mods);
}

inline void tap(QWidget *W)
{
    ASSERT_NE(W, nullptr);
    ASSERT_TRUE(W->isVisible()) << W->objectName().toStdString() << " is not on screen";
    QTest::mouseClick(W, Qt::LeftButton);
}

inline void clickRow(QListWidget *List, int Row)
{
    QCoreApplication::processEvents(); // the list is laid out
    List->scrollToItem(List->item(Row));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
}

inline void clickRow(QTreeWidget *Tree, QTreeWidgetItem *Row)
{
    Tree->scrollToItem(Row);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(Row).center());
}

// ≡, then a line of the main menu.
inline void menuLine(TMainForm &F, int Line)
{
    tap(F.MenuButton);
    ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached()) << "≡ opens no menu";
    clickRow(F.MenuFrame->MenuListView, Line);
    ASSERT_TRUE(testutil::waitDetached(F.MenuFrame));
}

// ≡, 參數設定: the options screen.
inline void openOptions(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(menuLine(F, 0));
    ASSERT_TRUE(F.SysOpFrame && F.SysOpFrame->IsAttached() && F.SysOpFrame->isVisible());
}

// ≡, 參數設定, then 生日日期顯示 set to its choice Pick from the list it opens.
inline void changeAChoice(TMainForm &F, int Pick)
{
    ASSERT_NO_FATAL_FAILURE(openOptions(F));
    TSysOpFrame &s = *F.SysOpFrame;
    TOpItem *it = s.Item(QStringLiteral("ShowBirDateMode"));
    ASSERT_NE(it, nullptr);
    clickRow(s.OpListView, it->ListViewItem_);
    ASSERT_TRUE(testutil::waitFor([&s] { return s.OpCB->DropList() && s.OpCB->DropList()->isVisible(); }))
        << "no list for the row";
    QAbstractItemView *list = s.OpCB->DropList();
    const QModelIndex choice = list->model()->index(Pick, 0, list->rootIndex());
    list->scrollTo(choice);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(choice).center());
    ASSERT_TRUE(testutil::waitFor([list] { return !list->isVisible(); }));
    ASSERT_EQ(it->ListViewItem_->text(TSysOpFrame::ColDetail), it->Items[Pick]);
}

// Module 18: the records screen.
inline void openRecords(TMainForm &F)
{
    clickRow(F.SoftListView, 1);
    ASSERT_TRUE(F.BirDBFrame && F.BirDBFrame->IsAttached()) << "module 18 does not open";
    ASSERT_TRUE(F.BirDBFrame->isVisible());
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

// The person editor of the records screen, once it has been opened.
inline TBirFrame *editor(TMainForm &F)
{
    TBirFrameShow *s = F.BirDBFrame ? F.BirDBFrame->BirFrameShow.get() : nullptr;
    return s ? s->BirFrame : nullptr;
}

// Records, +, 新增生日: the editor of a new person.
inline void openNewPerson(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(openRecords(F));
    tap(F.BirDBFrame->BirMenuButton);
    ASSERT_TRUE(F.BirDBFrame->MenuFrame && F.BirDBFrame->MenuFrame->IsAttached());
    clickRow(F.BirDBFrame->MenuFrame->MenuListView, 0);
    ASSERT_TRUE(editor(F) && editor(F)->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

// Text typed as an input method gives it, character by character.
inline void type(QWidget *W, const QString &Text)
{
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, W, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The editor of a new person with Name typed into its name field.
inline void typeName(TMainForm &F, const QString &Name)
{
    ASSERT_NO_FATAL_FAILURE(openNewPerson(F));
    TBirFrame *e = editor(F);
    tap(e->NameEdit);
    type(e->NameEdit, Name);
    ASSERT_EQ(e->NameEdit->text(), Name);
}

// The topmost screen open over the main window.
inline TVadFrame *topFrame(TMainForm &F)
{
    const QObjectList &kids = F.children();
    for (auto i = kids.size(); i-- > 0;)
        if (auto *f = dynamic_cast<TVadFrame *>(kids[i]); f && f->isVisible() && !f->IsClosing())
            return f;
    return nullptr;
}

// The keys are on the window's screens: a widget of the main window that is on
// screen holds the focus, none of a box.
inline void focusOnMain(TMainForm &F)
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no widget holds the focus";
    EXPECT_TRUE(w == &F || F.isAncestorOf(w)) << w->objectName().toStdString();
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is not on screen";
    const TVadFrame *box = msgtest::shownBox();
    EXPECT_TRUE(!box || !box->isAncestorOf(w));
}

// Escape on the main window warns 再按一次退出 and the program stays.
inline void escapeWarnsOnMain(TMainForm &F)
{
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_EQ(topFrame(F), nullptr);
    ASSERT_NO_FATAL_FAILURE(focusOnMain(F));
    ASSERT_TRUE(F.IsFirstBack);
    key(F, Qt::Key_Escape);
    EXPECT_FALSE(F.IsFirstBack) << "Escape on the main window said nothing";
    EXPECT_TRUE(F.isVisible());
}

} // namespace keywalk
