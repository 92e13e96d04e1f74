// The records screen's list by keys, met as a user meets it on the real main
// window: Tab to a function button and Space presses it, Tab to the list, the
// arrows to a person, and Enter or Space on the row acts as a tap on it does.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "ui/MessageBoxFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// Tab until W has the keys; false when it never comes round.
bool rkTabTo(TMainForm &F, QWidget *W)
{
    for (int n = 0; n < 60 && QApplication::focusWidget() != W; ++n)
        keywalk::key(F, Qt::Key_Tab);
    return QApplication::focusWidget() == W;
}

// The list's row Row made the current one by the arrows.
void rkArrowToRow(TMainForm &F, QListWidget *List, int Row)
{
    keywalk::key(F, Qt::Key_Home);
    for (int n = 0; n < Row; ++n)
        keywalk::key(F, Qt::Key_Down);
    ASSERT_EQ(List->currentRow(), Row);
}

struct TRkKeyCase {
    const char *Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
};

const TRkKeyCase rkChooseKeys[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},
};

} // namespace

// 刪除 by Tab and Space, then a person by the arrows and Enter or Space on
// the row: 是否刪除記錄 names the person, opens on 取消, and Tab, Enter deletes.
TEST(RecordsByKeys, APersonIsDeletedByKeysAlone)
{
    for (const TRkKeyCase &c : rkChooseKeys) {
        SCOPED_TRACE(c.Name);
        apptest::TProgramFolder dir;
        auto f = keywalk::start();
        ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(*f));
        TBirDBFrame &b = *f->BirDBFrame;
        const int persons = DidIriz1->VadDB->BirRecordCount();
        ASSERT_GT(persons, 1);

        ASSERT_TRUE(rkTabTo(*f, b.BirDelFuncSB)) << "Tab never reaches 刪除";
        keywalk::key(*f, Qt::Key_Space);
        ASSERT_TRUE(rkTabTo(*f, b.BirListView)) << "Tab never reaches the list";
        ASSERT_NO_FATAL_FAILURE(rkArrowToRow(*f, b.BirListView, 1));
        const QString name = b.BirListView->currentItem()->text();

        keywalk::key(*f, c.Key, c.Mods);
        ASSERT_TRUE(testutil::waitFor([&b] { return b.MessageDlgFrame && b.MessageDlgFrame->IsAttached(); }))
            << "no question";
        TMessageDlgFrame &q = *b.MessageDlgFrame;
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_TRUE(q.CaptionLabel->text().contains(name)) << q.CaptionLabel->text().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), q.CancelButton);
        keywalk::key(*f, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), q.OkButton);
        keywalk::key(*f, Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&q] { return !q.IsAttached(); })) << "the question stays";
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), persons - 1);
        for (int r = 0; r < b.BirListView->count(); ++r)
            EXPECT_NE(b.BirListView->item(r)->text(), name);
        EXPECT_TRUE(b.IsAttached()) << "the records screen went";
        f.reset();
    }
}

// Enter or Space on a row where no question follows acts as a tap: in 編輯
// the person's editor opens with the name, and in 複選 the row's tick turns.
TEST(RecordsByKeys, EnterOrSpaceOnARowActsAsATap)
{
    for (const TRkKeyCase &c : rkChooseKeys) {
        SCOPED_TRACE(c.Name);
        apptest::TProgramFolder dir;
        auto f = keywalk::start();
        ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(*f));
        TBirDBFrame &b = *f->BirDBFrame;

        ASSERT_TRUE(rkTabTo(*f, b.BirEditFuncSB)) << "Tab never reaches 編輯";
        keywalk::key(*f, Qt::Key_Space);
        ASSERT_TRUE(rkTabTo(*f, b.BirListView)) << "Tab never reaches the list";
        ASSERT_NO_FATAL_FAILURE(rkArrowToRow(*f, b.BirListView, 0));
        const QString name = b.BirListView->currentItem()->text();
        keywalk::key(*f, c.Key, c.Mods);
        ASSERT_TRUE(testutil::waitFor([&f] { return keywalk::editor(*f) && keywalk::editor(*f)->IsAttached(); }))
            << "no editor opened";
        EXPECT_EQ(keywalk::editor(*f)->NameEdit->text(), name);
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitFor([&f] { return !keywalk::editor(*f)->IsAttached(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());

        ASSERT_TRUE(rkTabTo(*f, b.BirSelFuncSB)) << "Tab never reaches 複選";
        keywalk::key(*f, Qt::Key_Space);
        ASSERT_TRUE(rkTabTo(*f, b.BirListView)) << "Tab never reaches the list";
        ASSERT_NO_FATAL_FAILURE(rkArrowToRow(*f, b.BirListView, 0));
        const Qt::CheckState was = b.BirListView->currentItem()->checkState();
        keywalk::key(*f, c.Key, c.Mods);
        EXPECT_NE(b.BirListView->currentItem()->checkState(), was);
        keywalk::key(*f, c.Key, c.Mods);
        EXPECT_EQ(b.BirListView->currentItem()->checkState(), was);
        f.reset();
    }
}
