// The main road through the program: a module tap in the main window opens
// the records screen, a sample person chosen there gives the star-chart
// report in the report viewer.
#include "ShellTestEnv.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BirDB.h"
#include "app/MainForm.h"
#include "calendar/SweEph.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

namespace mainroad {

TEST(AppMainRoad, ModuleTapSamplePersonReport)
{
    apptest::TProgramFolder dir;
    ProgPath = QStringLiteral(VELMORA_PROG_DIR "/");
    SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
    {
        TSysOp op;
        op.DocText = 1; // the viewer's plain-text form: no browser in this test
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    auto f = std::make_unique<TMainForm>();
    f->show();
    f->FirstRunTimerTimer();
    QListWidget *l = f->SoftListView;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    ASSERT_EQ(DidIriz1->NowDidIriz, 18);
    TBirDBFrame *b = f->BirDBFrame;
    ASSERT_NE(b, nullptr);
    ASSERT_GE(b->BirListView->count(), 1); // the sample persons of the new database
    QListWidget *list = b->BirListView;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    const QString out = TempPath + QStringLiteral("a51.htm");
    EXPECT_TRUE(QFile::exists(out));
    ASSERT_NE(b->HtmlViewFrame, nullptr);
    EXPECT_TRUE(b->HtmlViewFrame->IsAttached());
    EXPECT_EQ(TempFolder().Shown(b->HtmlViewFrame->PageName).Words(), out);
    EXPECT_EQ(b->VadProg1->ProgError.ID, 0);
    EXPECT_EQ(b->VadProg1->DocResult.count(QStringLiteral("<h2>")), 6);
    // The wheel beside the page, as the page shows it.
    EXPECT_TRUE(QFile::exists(TempPath + QStringLiteral("a51.png")));
    b->HtmlViewFrame->Close();
    b->Close();
    EXPECT_TRUE(f->close());
}

} // namespace mainroad
