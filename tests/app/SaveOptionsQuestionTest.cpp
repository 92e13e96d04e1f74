// The question that Escape asks on the options screen after a change, met as a
// user meets it: ≡, 參數設定, a choice picked from its list, Escape. The screen
// closes under the question; the question then holds the keys until it is
// answered, opens on 取消 and shows it, and afterwards the main window's keys
// work again.
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/DropDownBox.h"
#include "ui/MenuFrame.h"
#include "ui/StylesHelper.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

std::unique_ptr<TMainForm> soStart(const char *Style, float Scale)
{
    {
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

// A key as the window system delivers it: the press and then the release each
// to the widget that has the focus at that moment.
void soKey(QWidget &Window, Qt::Key Key)
{
    QWidget *w = QApplication::focusWidget();
    QTest::keyPress(w ? w : &Window, Key);
    w = QApplication::focusWidget();
    QTest::keyRelease(w ? w : &Window, Key);
}

void soTapRow(QTreeWidget *List, QTreeWidgetItem *Row)
{
    List->scrollToItem(Row);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(Row).center());
}

// ≡, 參數設定, then 生日日期顯示 set to its choice Pick from the list it opens.
void soChangeAChoice(TMainForm &F, int Pick)
{
    QTest::mouseClick(F.MenuButton, Qt::LeftButton);
    ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached()) << "≡ opens no menu";
    QListWidget *lv = F.MenuFrame->MenuListView;
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(lv->item(0)).center());
    ASSERT_TRUE(testutil::waitDetached(F.MenuFrame));
    ASSERT_TRUE(F.SysOpFrame && F.SysOpFrame->IsAttached() && F.SysOpFrame->isVisible());
    TSysOpFrame &s = *F.SysOpFrame;
    TOpItem *it = s.Item(QStringLiteral("ShowBirDateMode"));
    ASSERT_NE(it, nullptr);
    soTapRow(s.OpListView, it->ListViewItem_);
    ASSERT_TRUE(testutil::waitFor([&s] { return s.OpCB->DropList() && s.OpCB->DropList()->isVisible(); }))
        << "no list for the row";
    QAbstractItemView *list = s.OpCB->DropList();
    const QModelIndex choice = list->model()->index(Pick, 0, list->rootIndex());
    list->scrollTo(choice);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(choice).center());
    ASSERT_TRUE(testutil::waitFor([list] { return !list->isVisible(); }));
    ASSERT_EQ(it->ListViewItem_->text(TSysOpFrame::ColDetail), it->Items[Pick]);
}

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
    case TAnswer::Enter: soKey(F, Qt::Key_Return); break;
    case TAnswer::KeypadEnter: {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : &F, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    }
    case TAnswer::Space: soKey(F, Qt::Key_Space); break;
    case TAnswer::Escape: soKey(F, Qt::Key_Escape); break;
    case TAnswer::TabEnter:
        soKey(F, Qt::Key_Tab);
        soKey(F, Qt::Key_Return);
        break;
    case TAnswer::TabSpace:
        soKey(F, Qt::Key_Tab);
        soKey(F, Qt::Key_Space);
        break;
    }
}

struct TLookCase {
    const char *Name;
    const char *Style;
    float Scale;
};

const TLookCase LookCases[] = {
    {"dark style, 100 %", "Android.fsf", 1.0f},
    {"dark style, 130 %", "Android.fsf", 1.3f},
    {"light style, 100 %", "AndroidDiamondWood.fsf", 1.0f},
    {"light style, 130 %", "AndroidDiamondWood.fsf", 1.3f},
};

void soResetTextSize()
{
    GlobeStyleFontScale = 1.0f;
    GlobeStyleFontFamily.clear();
    GlobelFontScale = 1.0f;
}

} // namespace

TEST(SaveOptionsQuestion, HoldsTheKeysUntilAnsweredThenTheMainWindowHasThem)
{
    for (const TLookCase &look : LookCases) {
        SCOPED_TRACE(look.Name);
        apptest::TProgramFolder dir;
        auto f = soStart(look.Style, look.Scale);
        for (const TAnswerCase &c : AnswerCases) {
            SCOPED_TRACE(c.Name);
            const int before = DidIriz1->SysOp->ShowBirDateMode;
            const int pick = before == 2 ? 0 : 2;
            soChangeAChoice(*f, pick);
            if (testing::Test::HasFatalFailure())
                return;
            TSysOpFrame &s = *f->SysOpFrame;
            soKey(*f, Qt::Key_Escape);
            ASSERT_TRUE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "Escape asked nothing";
            TMessageDlgFrame &q = *s.MessageDlgFrame;
            ASSERT_TRUE(testutil::letFrameTimersRun());
            EXPECT_FALSE(s.IsAttached()) << "the screen stays under the question";
            ASSERT_TRUE(q.IsAttached() && q.isVisible()) << "the question went by itself";
            EXPECT_EQ(q.CaptionLabel->text(), Translate(QStringLiteral("SaveOp")));

            // Opened on 取消, marked.
            msgtest::expectMarked(q.CancelButton);
            // Tab goes round the question's own buttons and shows where it is.
            soKey(*f, Qt::Key_Tab);
            msgtest::expectMarked(q.OkButton);
            soKey(*f, Qt::Key_Tab);
            msgtest::expectMarked(q.CancelButton);
            soKey(*f, Qt::Key_Backtab);
            msgtest::expectMarked(q.OkButton);
            soKey(*f, Qt::Key_Backtab);
            msgtest::expectMarked(q.CancelButton);
            // Nothing behind it takes a key: no menu at Alt.
            soKey(*f, Qt::Key_Alt);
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
        // The main window's keys: Escape warns 再按一次退出 and the program stays.
        soKey(*f, Qt::Key_Escape);
        EXPECT_FALSE(f->IsFirstBack) << "Escape on the main window said nothing";
        EXPECT_TRUE(f->isVisible());
        f.reset();
        soResetTextSize();
    }
}
