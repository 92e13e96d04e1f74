// On an X server with no window manager, keys typed on its keyboard: a box
// at the start is answered, and the module list then takes Down and Enter
// at once; the screen they open closed, the keys are back on the list with
// its module marked.
#include "KeyWalk.h"
#include "MenuMark.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"
#include "common/XKeyboard.h"

#include "app/BirDB.h"
#include "app/MainForm.h"
#include "core/Soft.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

struct ModuleListAfterBox : keywalk::Folder {};

namespace {

bool mlIsModule(QListWidget *List, int Row)
{
    const QListWidgetItem *i = List->item(Row);
    return i && (i->flags() & Qt::ItemIsSelectable);
}

bool mlFramed(QListWidget *List, int Row)
{
    return testutil::waitLaidOut(List) && menumark::wearsFocusFrame(menumark::shot(List), menumark::rowRect(List, Row));
}

// A fresh start that no desktop activated, the X server giving the keys to
// the window under the pointer, with a notice up; Answer closes it.
void startPastNotice(xkeys::TXKeyboard &Keyboard, std::unique_ptr<TMainForm> &F, Qt::Key Answer)
{
    Keyboard.FocusFollowsPointer();
    ASSERT_TRUE(Keyboard.FocusFollowsPointerNow());
    F = std::make_unique<TMainForm>();
    F->show();
    ASSERT_TRUE(testutil::waitExposed(F.get()));
    Keyboard.PointerTo(F->mapToGlobal(F->rect().center()));
    TMainForm *w = F.get();
    ASSERT_TRUE(testutil::waitFor([w] { return w->underMouse(); })) << "the pointer is not over the window";
    ASSERT_FALSE(F->isActiveWindow());
    DidIriz1->StartNotes << TDidIriz::TStartNote{QStringLiteral("FolderOpenError"),
                                                 {QStringLiteral("/shared/velmora/Backup/"), QStringLiteral("-")}};
    F->FirstRunTimerTimer();
    TVadFrame *box = nullptr;
    ASSERT_TRUE(testutil::waitFor([&box] { return (box = msgtest::shownBox()) != nullptr; })) << "no notice";
    ASSERT_TRUE(testutil::waitFor([box] { return QApplication::focusWidget() == box->OkButton; }));
    Keyboard.Tap(Answer);
    ASSERT_TRUE(testutil::waitFor([] { return msgtest::shownBox() == nullptr; })) << "the key left the notice";
    QListWidget *list = F->SoftListView;
    ASSERT_TRUE(testutil::waitFor([list] { return QApplication::focusWidget() == list; }))
        << "the keys are not on the module list after the box";
}

// Key taken by the list: its mark moves off the row it was on.
bool mlMoves(xkeys::TXKeyboard &Keyboard, QListWidget *List, Qt::Key Key)
{
    const int was = List->currentRow();
    Keyboard.Tap(Key);
    return testutil::waitFor([List, was] { return List->currentRow() != was; });
}

// Enter opens the marked records module; Escape leaves it, the keys back on
// the module list.
void openRecordsAndLeave(xkeys::TXKeyboard &Keyboard, TMainForm &F)
{
    Keyboard.Tap(Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&F] { return F.BirDBFrame && F.BirDBFrame->IsAttached(); }))
        << "Enter opens no module after the box";
    ASSERT_TRUE(testutil::letFrameTimersRun());
    Keyboard.Tap(Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitDetached(F.BirDBFrame));
    QListWidget *list = F.SoftListView;
    ASSERT_TRUE(testutil::waitFor([list] { return QApplication::focusWidget() == list; }))
        << "the keys are not back on the module list";
}

const struct {
    const char *Name;
    Qt::Key Answer;
} mlAnswers[] = {{"the box answered by Enter", Qt::Key_Return}, {"the box answered by Space", Qt::Key_Space}};

} // namespace

// The box answered by Enter or Space; Down moves the mark, Enter opens the
// module it is on; Escape brings the keys back to the list.
TEST_F(ModuleListAfterBox, DownAndEnterOpenAModuleWithNoWindowManager)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    for (const auto &c : mlAnswers) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(startPastNotice(keyboard, f, c.Answer));
        QListWidget *list = f->SoftListView;
        ASSERT_TRUE(mlMoves(keyboard, list, Qt::Key_Down)) << "Down is not taken after the box";
        ASSERT_TRUE(mlIsModule(list, list->currentRow())) << "Down marks no module after the box";
        ASSERT_NO_FATAL_FAILURE(openRecordsAndLeave(keyboard, *f));
        f.reset();
    }
}

// The list takes the keys from the box with its first module marked (the
// focus frame on it); the arrows move the frame from module to module; the
// screen Enter opened closed, the module it came from wears the frame again
// and the keys go on from there.
TEST_F(ModuleListAfterBox, TheModuleIsMarkedAndTakesKeysAfterAScreen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    for (const auto &c : mlAnswers) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(startPastNotice(keyboard, f, c.Answer));
        QListWidget *list = f->SoftListView;
        ASSERT_TRUE(mlIsModule(list, 1)) << "the records module is not the first";
        EXPECT_EQ(list->currentRow(), 1) << "the list takes the keys from the box with no module marked";
        EXPECT_TRUE(mlFramed(list, 1)) << "the first module wears no focus frame after the box";

        ASSERT_TRUE(mlMoves(keyboard, list, Qt::Key_Down)) << "Down after the box";
        const int next = list->currentRow();
        ASSERT_TRUE(mlIsModule(list, next));
        EXPECT_TRUE(mlFramed(list, next)) << "the module Down marked wears no focus frame";
        EXPECT_FALSE(mlFramed(list, 1)) << "the module left keeps its frame";
        ASSERT_TRUE(mlMoves(keyboard, list, Qt::Key_Up)) << "Up after the box";
        ASSERT_EQ(list->currentRow(), 1);
        ASSERT_NO_FATAL_FAILURE(openRecordsAndLeave(keyboard, *f));
        EXPECT_EQ(list->currentRow(), 1) << "the list comes back off the module that was opened";
        EXPECT_TRUE(mlFramed(list, 1)) << "the list comes back with its module unmarked";
        ASSERT_TRUE(mlMoves(keyboard, list, Qt::Key_Down)) << "Down after the screen";
        EXPECT_TRUE(mlFramed(list, list->currentRow())) << "the module Down marked after the screen wears no frame";
        ASSERT_TRUE(mlMoves(keyboard, list, Qt::Key_Up)) << "Up after the screen";
        ASSERT_EQ(list->currentRow(), 1);
        keyboard.Tap(Qt::Key_Return);
        EXPECT_TRUE(testutil::waitFor([&f] { return f->BirDBFrame && f->BirDBFrame->IsAttached(); }))
            << "Enter after the screen opens no module";
        f.reset();
    }
}
