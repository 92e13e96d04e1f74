// The records screen on the root object: a sample person of a new database
// chosen under module 18 and 19 gives the star-chart reports in the viewer.
#include "AppTestEnv.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/SweEph.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"

#include <QtCore/QFile>
#include <QtWidgets/QListWidget>

namespace birdbroot {

// Runs the records screen against the shared application state, with the real program folder, a
// temporary output folder and the ephemeris opened beforehand. One test chooses a person and
// follows the choice through the loaded person data and the report script to the page file and the
// viewer. The other switches to edit mode, where the same choice opens the editor, and saves from
// there. In both, the key held in the list row ties the row to the loaded record.
class BirDBRootTest : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        // Saved after the base set-up and put back before the base tear-down, so the base class
        // finds the paths as it left them.
        oldProg = ProgPath;
        oldTemp = TempPath;
        ProgPath = QStringLiteral(VELMORA_PROG_DIR "/");
        // The closing slash matters because file names are appended directly, as in TempPath plus
        // a51.htm.
        TempPath = dir.filePath(QStringLiteral("tmp")) + u'/';
        QDir().mkpath(TempPath);
        SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
    }
    void TearDown() override
    {
        f.reset();
        ProgPath = oldProg;
        TempPath = oldTemp;
        AppEnv::TearDown();
    }
    QString oldProg, oldTemp;
    std::unique_ptr<TBirDBFrame> f;
};

TEST_F(BirDBRootTest, SamplePersonToStarChartReport)
{
    soft->SysOp->DocText = 1; // plain-text viewer: no browser in this test
    soft->SysOp->LangID = 0;
    soft->NowDidIriz = 18;
    f = std::make_unique<TBirDBFrame>();
    f->BindRoot();
    f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    f->ShowFrame(QString(), {});
    ASSERT_GE(f->BirListView->count(), 1); // the sample persons
    f->BirListView->setCurrentRow(0);
    const int key = f->BirListView->item(0)->data(Qt::UserRole).toInt();
    f->BirListViewChange_();
    // The person record is the chosen row.
    EXPECT_EQ(soft->VadFate->MyData->Key, key);
    const QString out = TempPath + QStringLiteral("a51.htm");
    ASSERT_TRUE(QFile::exists(out));
    ASSERT_NE(f->HtmlViewFrame, nullptr);
    EXPECT_EQ(TempFolder().Shown(f->HtmlViewFrame->PageName).Words(), out);
    EXPECT_EQ(f->VadProg1->ProgError.ID, 0) << f->VadProg1->ProgError.ProgText.toStdString();
    EXPECT_EQ(f->VadProg1->DocResult.count(QStringLiteral("<h2>")), 6);
    // The wheel beside the page, as the page shows it.
    EXPECT_TRUE(QFile::exists(TempPath + QStringLiteral("a51.png")));
    // The expected year comes from the loaded person, so the check holds whichever sample is
    // listed first.
    const int year = VadYearOf(soft->VadFate->MyData->FateDate->DateTime());
    EXPECT_TRUE(f->VadProg1->DocResult.contains(QString::number(year))) << year;
    f->HtmlViewFrame->Close();
    // Row 0 stays chosen and only the module number changes, so the second run writes a52.htm
    // where module 18 wrote a51.htm.
    soft->NowDidIriz = 19;
    f->BirListViewChange_();
    EXPECT_TRUE(QFile::exists(TempPath + QStringLiteral("a52.htm")));
    EXPECT_EQ(f->VadProg1->ProgError.ID, 0);
}

TEST_F(BirDBRootTest, EditModeOpensTheEditorOnTheChosenRecord)
{
    f = std::make_unique<TBirDBFrame>();
    f->BindRoot();
    f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    f->ShowFrame(QString(), {});
    // Two records are needed because the test chooses row 1.
    ASSERT_GE(f->BirListView->count(), 2);
    // From here on, choosing a row opens the editor instead of running a report.
    f->BirEditFuncSBClick();
    f->BirListView->setCurrentRow(1);
    const int key = f->BirListView->item(1)->data(Qt::UserRole).toInt();
    f->BirListViewChange_();
    ASSERT_NE(f->BirFrameShow, nullptr);
    TBirFrame *editor = f->BirFrameShow->BirFrame;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsAttached());
    EXPECT_FALSE(editor->IsNew);
    EXPECT_EQ(soft->VadFate->MyData->Key, key);
    // OK stores the record and lists the group again with it chosen.
    editor->OkButtonClick();
    // The value -1 means no saved key is waiting: listing the group again has used it to select
    // the record.
    EXPECT_EQ(f->ModifyBirKey, -1);
    ASSERT_NE(f->BirListView->currentItem(), nullptr);
    EXPECT_EQ(f->BirListView->currentItem()->data(Qt::UserRole).toInt(), key);
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Next);
}

} // namespace birdbroot
