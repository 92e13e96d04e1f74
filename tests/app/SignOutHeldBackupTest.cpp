// The sign-out on the options screen (刪除雲端硬碟登入密碼) where Backup/ of a
// shared program folder no longer is the folder the start held: another user
// moved it aside and put a link to the runner's private folder at its name,
// which holds files of the same names. The sign-out removes the token file in
// the held folder; the private folder keeps every file.
#include "foundation/ProgramFolderPaths.h"
#include "AppTestEnv.h"
#include "common/TestUtil.h"

#include "app/SysOpFrame.h"
#include "app/SysOpPages.h"
#include "foundation/HeldFolder.h"
#include "ui/MessageBoxFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace signoutheld {

class SignOutHeldBackup : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        oldBackup = BackupPath;
        host->show();
    }
    void TearDown() override
    {
        frame.reset();
        BackupPath = oldBackup;
        AppEnv::TearDown();
    }
    // Def.Login tapped on the system page, its question answered OK.
    void signOut()
    {
        frame = std::make_unique<TSysOpFrame>();
        frame->ShowFrame(QStringLiteral("Options"), [](TVadFrame *) {}, 0, SysOpPages::SysOpStr(), 0xFFFFFF00, false);
        TOpItem *it = frame->Item(QStringLiteral("Def.Login"));
        ASSERT_NE(it, nullptr);
        QTreeWidget *list = frame->OpListView;
        list->scrollToItem(it->ListViewItem_);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it->ListViewItem_).center());
        ASSERT_TRUE(frame->MessageDlgFrame && frame->MessageDlgFrame->isVisible());
        QTest::mouseClick(frame->MessageDlgFrame->OkButton, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitDetached(frame->MessageDlgFrame));
        ASSERT_TRUE(testutil::letFrameTimersRun());
    }

    std::unique_ptr<TSysOpFrame> frame;
    QString oldBackup;
};

TEST_F(SignOutHeldBackup, RemovesInTheHeldFolderNothingOfTheLinkedOne)
{
    const QString backup = dir.filePath(QStringLiteral("Backup"));
    const QString held = dir.filePath(QStringLiteral("Backup.moved")) + u'/';
    const QString mine = dir.filePath(QStringLiteral("mine")) + u'/';
    ASSERT_TRUE(QDir().mkpath(backup) && QDir().mkpath(mine));
    ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    BackupPath = backup + u'/';
    ASSERT_TRUE(BackupFolder().IsOpen()); // the start
    ASSERT_TRUE(testutil::writeFile(BackupPath + QStringLiteral("GoogleDrive.ini"), "Access=held\n"));
    for (const char *name : {"GoogleDrive.ini", "OneDrive.ini", "DropBox.ini"})
        ASSERT_TRUE(testutil::writeFile(mine + QLatin1String(name), "Access=private\n"));
    // Another user's move.
    ASSERT_EQ(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(held).constData()), 0);
    ASSERT_TRUE(QFile::link(mine, backup));
    const auto before = testutil::folderState(mine);

    signOut();

    EXPECT_EQ(testutil::folderChanges(before, testutil::folderState(mine)), "");
    EXPECT_FALSE(QFileInfo::exists(held + QStringLiteral("GoogleDrive.ini")));
    EXPECT_TRUE(frame->isVisible());
}

} // namespace signoutheld
