// The question that Escape asks on the options screen after a change, met as a
// user meets it: ≡, 參數設定, a choice picked from its list, Escape. The screen
// closes under the question; the question then holds the keys until it is
// answered, opens on 取消 and shows it, and afterwards the main window's keys
// work again.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/DropDownBox.h"
#include "ui/MenuFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

enum class TAnswer { Enter, KeypadEnter, Space, Escape, TabEnter, TabSpace };

struct TAnswerCase {
    const char *Name;
    TAnswer Way;
    bool Saves; // 確定 pressed: the choice is written
};

const TAnswerCase AnswerCases[] = {
    {"Enter", TAnswer::Enter, false},
    {"keypad Enter", TAnswer::KeypadEnter, false},
    {"Space", TAnswer::Space, false},
    {"Escape", TAnswer::Escape, false},
    {"Tab, Enter", TAnswer::TabEnter, true},
    {"Tab, Space", TAnswer::TabSpace, true},
};

void soAnswer(TMainForm &F, TAnswer Way)
{
    switch (Way) {
    case TAnswer::Enter: keywalk::key(F, Qt::Key_Return); break;
    case TAnswer::KeypadEnter: keywalk::key(F, Qt::Key_Enter, Qt::KeypadModifier); break;
    case TAnswer::Space: keywalk::key(F, Qt::Key_Space); break;
    case TAnswer::Escape: keywalk::key(F, Qt::Key_Escape); break;
    case TAnswer::TabEnter:
        keywalk::key(F, Qt::Key_Tab);
        keywalk::key(F, Qt::Key_Return);
        break;
    case TAnswer::TabSpace:
        keywalk::key(F, Qt::Key_Tab);
        keywalk::key(F, Qt::Key_Space);
        break;
    }
}

} // namespace

TEST(SaveOptionsQuestion, HoldsTheKeysUntilAnsweredThenTheMainWindowHasThem)
{
    for (const keywalk::TLookCase &look : keywalk::LookCases) {
        SCOPED_TRACE(look.Name);
        apptest::TProgramFolder dir;
        auto f = keywalk::start(look.Style, look.Scale);
        for (const TAnswerCase &c : AnswerCases) {
            SCOPED_TRACE(c.Name);
            const int before = DidIriz1->SysOp->ShowBirDateMode;
            const int pick = before == 2 ? 0 : 2;
            keywalk::changeAChoice(*f, pick);
            if (testing::Test::HasFatalFailure())
                return;
            TSysOpFrame &s = *f->SysOpFrame;
            keywalk::key(*f, Qt::Key_Escape);
            ASSERT_TRUE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "Escape asked nothing";
            TMessageDlgFrame &q = *s.MessageDlgFrame;
            ASSERT_TRUE(testutil::letFrameTimersRun());
            EXPECT_FALSE(s.IsAttached()) << "the screen stays under the question";
            ASSERT_TRUE(q.IsAttached() && q.isVisible()) << "the question went by itself";
            EXPECT_EQ(q.CaptionLabel->text(), Translate(QStringLiteral("SaveOp")));

            // Opened on 取消, marked.
            msgtest::expectMarked(q.CancelButton);
            // Tab goes round the question's own buttons and shows where it is.
            keywalk::key(*f, Qt::Key_Tab);
            msgtest::expectMarked(q.OkButton);
            keywalk::key(*f, Qt::Key_Tab);
            msgtest::expectMarked(q.CancelButton);
            keywalk::key(*f, Qt::Key_Backtab);
            msgtest::expectMarked(q.OkButton);
            keywalk::key(*f, Qt::Key_Backtab);
            msgtest::expectMarked(q.CancelButton);
            // Nothing behind it takes a key: no menu at Alt.
            keywalk::key(*f, Qt::Key_Alt);
            ASSERT_TRUE(testutil::letFrameTimersRun());
            EXPECT_FALSE(f->MenuFrame && f->MenuFrame->IsAttached()) << "Alt opened the ≡ menu over the question";
            EXPECT_TRUE(f->IsFirstBack) << "a key went past the question to the main window";
            ASSERT_TRUE(q.IsAttached() && q.isVisible());
            msgtest::expectMarked(q.CancelButton);

            soAnswer(*f, c.Way);
            ASSERT_TRUE(testutil::waitDetached(&q)) << "the question stays";
            ASSERT_TRUE(testutil::letFrameTimersRun());
            EXPECT_EQ(DidIriz1->SysOp->ShowBirDateMode, c.Saves ? pick : before);
            EXPECT_FALSE(s.IsAttached());
            EXPECT_TRUE(f->isVisible()) << "the program quit";
            EXPECT_TRUE(f->IsFirstBack) << "the answer went on to the main window";
            QWidget *w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr) << "no widget holds the focus";
            EXPECT_TRUE(f->isAncestorOf(w) && w->isVisible()) << w->objectName().toStdString();
        }
        // The main window's keys work again.
        keywalk::escapeWarnsOnMain(*f);
        f.reset();
        keywalk::resetTextSize();
    }
}
