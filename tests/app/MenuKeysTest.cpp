// A popup menu that holds the keys is chosen from by keys: the arrows mark a
// line, passing over the headers, Enter or Space opens it as a tap on it does,
// and the screen it opens never sees that key.
#include "KeyWalk.h"
#include "MenuMark.h"
#include "ShellTestEnv.h"
#include "common/XKeyboard.h"

#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "ui/HtmlViewFrame.h"
#include "ui/Frame.h"
#include "ui/MenuFrame.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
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

// A fresh start that no desktop activated: the X server gives the keys to the
// window under the pointer (no window manager, or a focus that follows the
// pointer), and Qt counts no window of the program active.
void freshStart(xkeys::TXKeyboard &Keyboard, std::unique_ptr<TMainForm> &F)
{
    Keyboard.FocusFollowsPointer();
    ASSERT_TRUE(Keyboard.FocusFollowsPointerNow());
    F = std::make_unique<TMainForm>();
    F->show();
    ASSERT_TRUE(testutil::waitExposed(F.get()));
    F->FirstRunTimerTimer();
    Keyboard.PointerTo(F->mapToGlobal(F->rect().center()));
    TMainForm *f = F.get();
    ASSERT_TRUE(testutil::waitFor([f] { return f->underMouse(); })) << "the pointer is not over the window";
    ASSERT_FALSE(F->isActiveWindow());
}

} // namespace

// Alt opens the menu on its first line, marked with the focus frame; the
// arrows and the keys that choose act as in an active window.
TEST_F(MenuKeys, FreshStartOpensTheMarkedLineByKeys)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    for (const TFreshCase &c : mkFreshCases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(freshStart(keyboard, f));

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

namespace {

struct TScreenCase {
    const char *Name;
    int Downs; // from the menu's first line to the screen's
    // An arrow that acts on the control Tab goes to; none for a box, whose
    // one button Enter presses.
    Qt::Key Arrow;
};

const TScreenCase mkScreenCases[] = {
    {"參數設定", 0, Qt::Key_Down},
    {"說明, a message without the maker's site", 1, Qt::Key_unknown},
    // Tab goes to the zoom box, at its least.
    {"關於", 2, Qt::Key_Up},
    {"備份資料", 3, Qt::Key_Down},
    {"還原資料", 4, Qt::Key_Down},
    {"下載風格, a message without the maker's site", 5, Qt::Key_unknown},
};

// W drawn as it is now wears the style's focus colour along at least one of
// its edges' length: the frame, the ring or the row that marks the focus.
bool mkMarked(QWidget *W)
{
    const QImage img = W->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb focus = ActiveStyle.Colors.value(QStringLiteral("focus")) | 0xFF000000;
    qsizetype n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) | 0xFF000000) == focus;
    return n >= qMin(img.width(), img.height());
}

// The window's keys are on a shown, marked control of Top; that control.
QWidget *mkKeysOn(TMainForm &F, TVadFrame *Top, const char *When)
{
    SCOPED_TRACE(When);
    QWidget *w = F.focusWidget();
    if (!w || !Top->isAncestorOf(w) || !w->isVisible()) {
        ADD_FAILURE() << "the keys are not on a control of the screen";
        return nullptr;
    }
    // The ring round a control that draws no mark of its own follows the
    // focus once the key that moved it has been taken.
    EXPECT_TRUE(testutil::waitFor([w] { return mkMarked(w); }))
        << w->metaObject()->className() << " " << w->objectName().toStdString() << " has the keys and shows no mark";
    return w;
}

} // namespace

// Each screen of the main menu, opened by keys on a fresh start that nothing
// activated, takes the keys as the menu did: its first control marked, Tab
// and Down moving on from it (a box: Enter on its button), and the keyboard
// still the X server's to give by the pointer.
TEST_F(MenuKeys, FreshStartScreensTakeTheKeys)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    for (const TScreenCase &c : mkScreenCases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(freshStart(keyboard, f));
        keyboard.Tap(Qt::Key_Alt);
        ASSERT_TRUE(testutil::waitFor([&f] { return f->MenuFrame && f->MenuFrame->IsAttached(); }))
            << "Alt opened no menu";
        TMenuFrame *menu = f->MenuFrame;
        QListWidget *list = menu->MenuListView;
        ASSERT_TRUE(testutil::waitFor([list] { return list->currentRow() == 0; }));
        for (int i = 0; i < c.Downs; ++i) {
            const int was = list->currentRow();
            keyboard.Tap(Qt::Key_Down);
            ASSERT_TRUE(testutil::waitFor([list, was] { return list->currentRow() != was; })) << "Down marks nothing";
        }
        keyboard.Tap(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitDetached(menu)) << "Enter chose nothing";
        TVadFrame *top = nullptr;
        ASSERT_TRUE(testutil::waitFor([&] {
            top = keywalk::topFrame(*f);
            return top && top->isVisible() && top->isAncestorOf(f->focusWidget());
        })) << "no screen opened with the keys";
        ASSERT_TRUE(testutil::waitLaidOut(top));
        QWidget *first = mkKeysOn(*f, top, "as the screen opens");
        ASSERT_NE(first, nullptr);

        if (c.Arrow != Qt::Key_unknown) {
            keyboard.Tap(Qt::Key_Tab);
            EXPECT_TRUE(testutil::waitFor([&f, first] { return f->focusWidget() != first; })) << "Tab moved nothing";
            QWidget *second = mkKeysOn(*f, top, "after Tab");
            // The arrow moves the focus on, the current line of the list
            // that has it, or the value of the box.
            const auto *view = qobject_cast<const QAbstractItemView *>(second);
            const auto *box = qobject_cast<const QAbstractSpinBox *>(second);
            const QModelIndex line = view ? view->currentIndex() : QModelIndex();
            const QString value = box ? box->text() : QString();
            keyboard.Tap(c.Arrow);
            EXPECT_TRUE(testutil::waitFor([&] {
                return f->focusWidget() != second || (view && view->currentIndex() != line) ||
                       (box && box->text() != value);
            })) << "the arrow did nothing";
            mkKeysOn(*f, top, "after the arrow");
            keyboard.Tap(Qt::Key_Escape);
        } else {
            keyboard.Tap(Qt::Key_Return);
        }
        EXPECT_TRUE(testutil::waitFor([top] { return !top->isVisible() || top->IsClosing(); }))
            << "the screen's closing key did nothing";
        EXPECT_TRUE(keyboard.FocusFollowsPointerNow()) << "the program took the X server's input focus";
        f.reset();
    }
}

// The keys go with the pointer: off the window the X server gives them
// elsewhere and the window shows none; back over it, the next key acts there
// and is shown again.
TEST_F(MenuKeys, FreshStartKeysGoWithThePointer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    std::unique_ptr<TMainForm> f;
    ASSERT_NO_FATAL_FAILURE(freshStart(keyboard, f));
    QPoint off;
    const QRect screen = f->screen()->geometry();
    for (const QPoint p : {screen.bottomRight(), screen.topRight(), screen.bottomLeft(), screen.topLeft()})
        if (!f->frameGeometry().adjusted(-2, -2, 2, 2).contains(p))
            off = p;
    ASSERT_FALSE(off.isNull()) << "the window covers the screen";

    keyboard.Tap(Qt::Key_Alt);
    ASSERT_TRUE(testutil::waitFor([&f] { return f->MenuFrame && f->MenuFrame->IsAttached(); })) << "Alt opened no menu";
    QListWidget *list = f->MenuFrame->MenuListView;
    ASSERT_TRUE(testutil::waitFor([list] { return list->hasFocus(); })) << "the menu shows no keys";

    keyboard.PointerTo(off);
    EXPECT_TRUE(testutil::waitFor([list] { return !list->hasFocus() && !QApplication::activeWindow(); }))
        << "the window shows the keys the X server gives elsewhere";
    keyboard.PointerTo(f->mapToGlobal(f->rect().center()));
    keyboard.Tap(Qt::Key_Down);
    EXPECT_TRUE(testutil::waitFor([list] { return list->currentRow() == 1 && list->hasFocus(); }))
        << "the keys did not come back with the pointer";
    EXPECT_TRUE(keyboard.FocusFollowsPointerNow()) << "the program took the X server's input focus";
}

// A popup of the window's own (the records screen's sort list) takes the keys
// by its grab while it is up; Escape closes it alone, and the keys are back
// on the list's box, marked, Tab moving on, still the X server's to give by
// the pointer.
TEST_F(MenuKeys, FreshStartPopupGivesTheKeysBack)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    std::unique_ptr<TMainForm> f;
    ASSERT_NO_FATAL_FAILURE(freshStart(keyboard, f));
    ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(*f));
    TBirDBFrame *records = f->BirDBFrame;
    keyboard.Tap(Qt::Key_Down);
    ASSERT_TRUE(testutil::waitFor([&f] { return QApplication::activeWindow() == f.get(); }))
        << "the window took no keys";

    QComboBox *box = records->BirOrderByCB;
    keywalk::tap(box);
    ASSERT_TRUE(testutil::waitFor([] { return QApplication::activePopupWidget() != nullptr; })) << "no list came up";
    keyboard.Tap(Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitFor([] { return !QApplication::activePopupWidget(); })) << "Escape left the list open";
    ASSERT_TRUE(testutil::waitFor([box] { return box->hasFocus(); })) << "the keys are not back on the list's box";
    EXPECT_TRUE(mkMarked(box)) << "the box shows no mark";
    EXPECT_EQ(keywalk::topFrame(*f), records) << "Escape went on to the records screen";
    keyboard.Tap(Qt::Key_Tab);
    EXPECT_TRUE(testutil::waitFor([box] { return !box->hasFocus(); })) << "Tab moved nothing";
    mkKeysOn(*f, records, "after Tab");
    EXPECT_TRUE(keyboard.FocusFollowsPointerNow()) << "the program took the X server's input focus";
}
