// Enter and the keypad's Enter press the focused button as Space does, once,
// at the release: the records screen's +, 修改 and 下一步, and the options
// screen's ✓ and ✗, each reached by Tab.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/BirDB.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// One way of pressing Enter. Key and modifiers go together: Qt reports the main Enter as
// Key_Return, and the keypad's as Key_Enter with KeypadModifier.
struct TEpKey {
    const char *Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
};

const TEpKey epEnterKeys[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
};

// Sends Tab until W has the focus. No key is sent if W has it already, and the limit of 60 ends
// the walk when Tab never gets there; the last comparison tells the two ends apart.
bool epTabTo(TMainForm &F, QWidget *W)
{
    for (int n = 0; n < 60 && QApplication::focusWidget() != W; ++n)
        keywalk::key(F, Qt::Key_Tab);
    return QApplication::focusWidget() == W;
}

} // namespace

// 修改 then 下一步 take the records screen's mode; + opens the add menu, at
// the release of the key and not at its press, and the menu never sees it.
TEST(EnterPressesButtons, OnTheRecordsScreen)
{
    // Each key gets a fresh folder and a fresh program, so a mode or option left by one round
    // cannot decide the next.
    for (const TEpKey &k : epEnterKeys) {
        SCOPED_TRACE(k.Name);
        apptest::TProgramFolder dir;
        auto f = keywalk::start();
        ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(*f));
        TBirDBFrame &b = *f->BirDBFrame;
        ASSERT_TRUE(b.BirNextFuncSB->isChecked());

        // The screen starts with 下一步 checked, so the first press falls on 修改, then 下一步 and 修改
        // again are tried from the state the press before left.
        for (QPushButton *mode : {b.BirEditFuncSB, b.BirNextFuncSB, b.BirEditFuncSB}) {
            SCOPED_TRACE(mode->text().toStdString());
            // A button already checked is passed over, since its check would prove nothing about
            // the key.
            if (mode->isChecked())
                continue;
            ASSERT_TRUE(epTabTo(*f, mode)) << "Tab never reaches the button";
            keywalk::key(*f, k.Key, k.Mods);
            ASSERT_TRUE(testutil::letFrameTimersRun());
            EXPECT_TRUE(mode->isChecked()) << "the key did not press the button";
            EXPECT_TRUE(b.IsAttached() && b.isVisible()) << "the records screen went";
        }

        ASSERT_TRUE(epTabTo(*f, b.BirMenuButton)) << "Tab never reaches +";
        // Press and release are sent apart, so that the state between them can be looked at.
        QTest::keyPress(QApplication::focusWidget(), k.Key, k.Mods);
        EXPECT_FALSE(b.MenuFrame && b.MenuFrame->IsAttached()) << "+ acted at the press";
        // The focus is asked for again, so the release goes to whatever holds the keyboard after
        // the press.
        QTest::keyRelease(QApplication::focusWidget(), k.Key, k.Mods);
        ASSERT_TRUE(b.MenuFrame && b.MenuFrame->IsAttached()) << "the key did not press +";
        // A menu that had received the same Enter would be closing or gone once the frame timers
        // have run.
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_TRUE(b.MenuFrame->IsAttached() && !b.MenuFrame->IsClosing()) << "the key went on to the menu";
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(b.MenuFrame));
        f.reset();
    }
}

// After a choice changed: ✓ keeps it without a question; ✗ leaves without it.
TEST(EnterPressesButtons, OnTheOptionsScreen)
{
    for (const TEpKey &k : epEnterKeys) {
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(k.Name) + (ok ? " on ✓" : " on ✗"));
            apptest::TProgramFolder dir;
            auto f = keywalk::start();
            // Picks a value that differs from the present one: 2 gives 0, anything else gives 2.
            // Without a real change neither button would have anything to keep or drop.
            const int pick = DidIriz1->SysOp->ShowBirDateMode == 2 ? 0 : 2;
            ASSERT_NO_FATAL_FAILURE(keywalk::changeAChoice(*f, pick));
            TSysOpFrame &s = *f->SysOpFrame;
            ASSERT_TRUE(epTabTo(*f, ok ? s.OkButton : s.CancelButton)) << "Tab never reaches the button";
            keywalk::key(*f, k.Key, k.Mods);
            ASSERT_TRUE(testutil::letFrameTimersRun());
            if (ok) {
                EXPECT_FALSE(s.IsAttached()) << "✓ left the screen open";
                EXPECT_FALSE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "✓ asked";
                EXPECT_EQ(DidIriz1->SysOp->ShowBirDateMode, pick);
                // Read back from the file into a new object, so the check covers what was written
                // and not just the program's memory.
                TSysOp stored;
                stored.LoadFromFile(TSysOp::SysOpSectPathFile(0));
                EXPECT_EQ(stored.ShowBirDateMode, pick);
            } else {
                // ✗ leaves without the change, asking first where the screen asks.
                const auto asked = [&s] { return s.MessageDlgFrame && s.MessageDlgFrame->IsAttached(); };
                // Either end is accepted here: the screen leaves at once, or a question comes up
                // over it.
                ASSERT_TRUE(testutil::waitFor([&] { return !s.IsAttached() || asked(); })) << "✗ did nothing";
                if (asked()) {
                    // Escape answers the question, and the screen is still expected to leave
                    // without storing the change.
                    keywalk::key(*f, Qt::Key_Escape);
                    ASSERT_TRUE(testutil::waitDetached(s.MessageDlgFrame.get()));
                }
                ASSERT_TRUE(testutil::letFrameTimersRun());
                EXPECT_FALSE(s.IsAttached()) << "✗ left the screen open";
                TSysOp stored;
                stored.LoadFromFile(TSysOp::SysOpSectPathFile(0));
                EXPECT_NE(stored.ShowBirDateMode, pick) << "✗ kept the change";
            }
            f.reset();
        }
    }
}
