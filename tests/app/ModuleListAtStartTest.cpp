// A start as the program starts (the window shown, its first-run sequence on
// its own timer, no box), on an X server, keys typed on its keyboard: the
// module list has the keys with its first module marked, and the first Enter
// opens it. Whether a desktop activates the window as it maps, once the list
// is filled, or never (no window manager: the keys go to the window under the
// pointer). The start is repeated: the desktop's activation and the first-run
// timer come in either order.
#include "KeyWalk.h"
#include "MenuMark.h"
#include "ShellTestEnv.h"
#include "common/OtherProgram.h"
#include "common/XKeyboard.h"

#include "app/BirDB.h"
#include "app/MainForm.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include <memory>

struct ModuleListAtStart : keywalk::Folder {};

namespace {

enum class TMsActivation { Never, AsItMaps, AfterTheList };

const struct {
    const char *Name;
    TMsActivation When;
} msCases[] = {
    {"no window manager", TMsActivation::Never},
    {"activated as it maps", TMsActivation::AsItMaps},
    {"activated once the list is filled", TMsActivation::AfterTheList},
};

constexpr int msStarts = 4;

// The window shown as main() shows it, its first-run sequence run by its own
// timer; activated When.
void msStartAsTheProgram(xkeys::TXKeyboard &Keyboard, std::unique_ptr<TMainForm> &F, TMsActivation When)
{
    if (When == TMsActivation::Never) {
        Keyboard.FocusFollowsPointer();
        ASSERT_TRUE(Keyboard.FocusFollowsPointerNow());
    }
    F = std::make_unique<TMainForm>();
    TMainForm *w = F.get();
    F->show();
    if (When == TMsActivation::AsItMaps)
        F->activateWindow();
    ASSERT_TRUE(testutil::waitExposed(w));
    if (When == TMsActivation::Never) {
        Keyboard.PointerTo(F->mapToGlobal(F->rect().center()));
        ASSERT_TRUE(testutil::waitFor([w] { return w->underMouse(); })) << "the pointer is not over the window";
    }
    ASSERT_TRUE(testutil::waitFor([w] { return !w->FirstRun && !w->FirstRunTimer->isActive(); }))
        << "the first-run sequence never ran";
    if (When == TMsActivation::AfterTheList)
        F->activateWindow();
    if (When != TMsActivation::Never) {
        ASSERT_TRUE(testutil::waitFor([w] { return w->isActiveWindow(); })) << "the window was not activated";
        ASSERT_TRUE(testutil::waitFor([&Keyboard, w] { return Keyboard.HasFocus(w->winId()); }));
    } else {
        ASSERT_FALSE(F->isActiveWindow());
    }
}

} // namespace

TEST_F(ModuleListAtStart, TheFirstModuleIsMarkedAndTheFirstEnterOpensIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    for (const auto &c : msCases)
        for (int n = 1; n <= msStarts; ++n) {
            SCOPED_TRACE(std::string(c.Name) + ", start " + std::to_string(n));
            std::unique_ptr<TMainForm> f;
            ASSERT_NO_FATAL_FAILURE(msStartAsTheProgram(keyboard, f, c.When));
            QListWidget *list = f->SoftListView;
            ASSERT_GT(list->count(), 2) << "the module list is empty";
            EXPECT_EQ(f->focusWidget(), list) << "the window's keys are not on the module list";
            EXPECT_EQ(list->currentRow(), 1) << "no module is marked at the start";
            EXPECT_TRUE(testutil::waitLaidOut(list) &&
                        menumark::wearsFocusFrame(menumark::shot(list), menumark::rowRect(list, 1)))
                << "the first module wears no focus frame at the start";
            keyboard.Tap(Qt::Key_Return);
            EXPECT_TRUE(testutil::waitFor([&f] { return f->BirDBFrame && f->BirDBFrame->IsAttached(); }))
                << "the first Enter opens no module";
            f.reset();
        }
}

// The module the arrows marked stays marked while the user is in another
// program and when the window is active again (the list is filled anew
// then): the first Enter back opens it.
TEST_F(ModuleListAtStart, TheMarkedModuleStaysWhenTheWindowIsActiveAgain)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    std::unique_ptr<TMainForm> f;
    ASSERT_NO_FATAL_FAILURE(msStartAsTheProgram(keyboard, f, TMsActivation::AsItMaps));
    QListWidget *list = f->SoftListView;
    keyboard.Tap(Qt::Key_Down);
    ASSERT_TRUE(testutil::waitFor([list] { return list->currentRow() == 2; })) << "Down marks no second module";
    const int fills = f->SoftListView->count();
    {
        testutil::TOtherProgram other;
        ASSERT_TRUE(other.Start());
        ASSERT_TRUE(testutil::waitFor([&f] { return !f->isActiveWindow(); })) << "the other program took no keys";
    }
    f->activateWindow();
    ASSERT_TRUE(testutil::waitFor([&f] { return f->isActiveWindow(); })) << "the window was not activated again";
    ASSERT_EQ(list->count(), fills);
    EXPECT_EQ(list->currentRow(), 2) << "the marked module was lost as the window came back";
    EXPECT_TRUE(testutil::waitLaidOut(list) &&
                menumark::wearsFocusFrame(menumark::shot(list), menumark::rowRect(list, 2)))
        << "the marked module wears no focus frame as the window comes back";
    const int opened = f->SoftActionCountRun;
    keyboard.Tap(Qt::Key_Return);
    EXPECT_TRUE(testutil::waitFor([&f, opened] { return f->SoftActionCountRun > opened; }))
        << "the first Enter back opens no module";
    EXPECT_EQ(f->LastSoftAction, SoftActionOf(ListedModules().value(1), true)) << "Enter opened another module";
}
