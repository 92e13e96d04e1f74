// The records screen's add menu opens the record editor for a new person,
// and OK stores the person into the shown group.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

// Drives the records screen's add button twice, bound to the root and working on the application's
// own record database. The first pass takes menu item 0, fills in a name and saves; the second
// takes item 1, answers a message box and cancels. Both passes are measured against one record
// count taken before the first.
class BirDBAddMenuTest : public apptest::AppEnv {
protected:
    void TearDown() override
    {
        // The screen goes first, while the environment it was bound to still stands.
        f.reset();
        AppEnv::TearDown();
    }
    std::unique_ptr<TBirDBFrame> f;
};

TEST_F(BirDBAddMenuTest, AddByDateAndByPillars)
{
    f = std::make_unique<TBirDBFrame>();
    f->BindRoot();
    f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    f->ShowFrame(QString(), {});
    const int before = soft->VadDB->BirRecordCount();
    f->BirMenuButton->click();
    ASSERT_NE(f->MenuFrame, nullptr);
    EXPECT_EQ(f->MenuFrame->MenuAry.size(), 4);
    f->MenuFrame->ItemClick(0, false);
    TBirFrame *editor = f->BirFrameShow->BirFrame;
    ASSERT_TRUE(editor && editor->IsAttached());
    EXPECT_TRUE(editor->IsNew);
    editor->NameEdit->setText(QStringLiteral("新朋友"));
    editor->OkButton->click();
    EXPECT_EQ(soft->VadDB->BirRecordCount(), before + 1);
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    ASSERT_NE(f->BirListView->currentItem(), nullptr);
    EXPECT_EQ(f->BirListView->currentItem()->data(Qt::UserRole).toInt(), f->BirFrameShow->ModifyBirKey);
    // The editor detaches some time after OK, hence the wait of up to 30 seconds. Were it still
    // attached, the second pass's attachment check would prove nothing.
    EXPECT_TRUE(QTest::qWaitFor([editor] { return !editor->IsAttached(); }, 30000));

    f->BirMenuButton->click();
    f->MenuFrame->ItemClick(1, false);
    ASSERT_NE(f->BirFrameShow->MessageBoxFrame, nullptr);
    f->BirFrameShow->MessageBoxFrame->OkButtonClick();
    EXPECT_TRUE(editor->IsAttached());
    EXPECT_TRUE(editor->MyData().UseFG);
    editor->CancelButton->click();
    // Cancel stores nothing, so the count still shows the first person alone.
    EXPECT_EQ(soft->VadDB->BirRecordCount(), before + 1);
}

} // namespace
