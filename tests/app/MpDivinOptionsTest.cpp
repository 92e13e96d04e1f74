// The divination page's options entry with the shell's hooks: each module
// opens its own page of the options screen.
#include "AppTestEnv.h"

#include "app/MpFateRegister.h"
#include "app/SysOpFrame.h"
#include "screens/MpDivinFrame.h"
#include "screens/MpFateHooks.h"
#include "ui/MenuFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace {

// The shell's hooks go into the global MpFateHooks, so the fixture saves the old table before
// registering them and puts it back afterwards; otherwise later tests in the same process would
// run with them.
class MpDivinOptionsTest : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        host->show();
        oldHooks = MpFateHooks;
        RegisterMpFateHooks();
    }
    void TearDown() override
    {
        // The page goes first, while the hooks it was opened with are still installed.
        page.reset();
        MpFateHooks = oldHooks;
        AppEnv::TearDown();
    }
    static void tap(QWidget *W)
    {
        QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center());
        QCoreApplication::processEvents();
    }

    TMpFateHooks oldHooks;
    std::unique_ptr<TMpDivinFrame> page;
};

TEST_F(MpDivinOptionsTest, EachModuleOpensItsOwnPage)
{
    // Each case ties a module number to a row of its options page and to the button that closes
    // it. With {5, "Def.Divin", false}, NowDidIriz is 5, the options screen must report OpDidIriz
    // 5 and hold the row Def.Divin, and Cancel closes it.
    struct Case {
        int Module;
        const char *Key; // a row of the module's page
        bool Ok;
    } cases[] = {{2, "Def.CMDJ", true},  {5, "Def.Divin", false}, {11, "Def.Gold", true},
                 {12, "Def.Sixz", false}, {15, "Def.Plum", true}, {16, "Def.BgDivin", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Module);
        soft->NowDidIriz = c.Module;
        soft->UseBirDB = true;
        soft->SysOp->LastMp[c.Module] = 0;
        page = std::make_unique<TMpDivinFrame>();
        page->ShowFrame(QString(), {});
        QCoreApplication::processEvents();
        tap(page->MpButton);
        // OpMenuID serves below as a row of the menu's list, so a negative value has to stop the
        // test here: QListWidget::item() gives null for such a row.
        ASSERT_GE(page->OpMenuID, 0);
        QListWidget *l = page->MenuFrame->MenuListView;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(page->OpMenuID)).center());
        QCoreApplication::processEvents();
        auto *f = dynamic_cast<TSysOpFrame *>(page->SysOpFrame.get());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->IsAttached());
        EXPECT_EQ(f->OpDidIriz, c.Module);
        EXPECT_NE(f->Item(QLatin1String(c.Key)), nullptr);
        EXPECT_TRUE(f->CaptionLabel->text().startsWith(DidIrizName2Str[c.Module] + Translate(QStringLiteral("Option"))));
        EXPECT_TRUE(page->DialogPanel->isHidden());
        tap(c.Ok ? f->OkButton : f->CancelButton);
        QCoreApplication::processEvents();
        // The panel hidden while the options were open must come back after OK and Cancel alike.
        EXPECT_FALSE(page->DialogPanel->isHidden());
        EXPECT_NE(page->NowMp, nullptr);
        page->CancelButtonClick();
        QCoreApplication::processEvents();
        page.reset();
    }
}

} // namespace
