// An archive the user makes (a backup, an export) is no more readable than
// the most private file it holds, whatever the umask would give a new file:
// records kept 0600 never come out as a 0644 archive in a shared Backup/.
#include "BackupTestEnv.h"
#include "BackupTestUtil.h"
#include "app/BirExport.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QDirIterator>

#include <sys/stat.h>

using namespace backuptest;

namespace archivemode {

// Fixes the umask and every file mode beforehand, so that the records file's mode is the one thing
// that varies between the cases.
class AppArchiveMode : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
        // The umask belongs to the whole process, so the old one is kept for TearDown. Under 022 a
        // plainly created file would come out 0644, which the 0600 and 0640 cases would catch.
        oldMask = ::umask(022);
        for (const QString &d : {DocPath, BackupPath})
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0777), 0);
        // Every file the program keeps as the umask gives it.
        QDirIterator it(DocPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            ASSERT_EQ(::chmod(QFile::encodeName(it.next()).constData(), 0644), 0);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        BackupScreenEnv::TearDown();
    }
    // Permission bits of File itself, not of a link's target; -1 when it cannot be read, which
    // equals no expected mode, so a missing archive fails the comparison.
    static int modeOf(const QString &File)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(File).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    mode_t oldMask = 022;
};

TEST_F(AppArchiveMode, AnArchiveIsNoMoreReadableThanTheMostPrivateFileItHolds)
{
    const QString records = DocPath + QStringLiteral("VadBir.sqlite");
    const QString zip = BackupPath + QStringLiteral("20260307.zip"), bir = BackupPath + QStringLiteral("VadBirExport.bir");
    const QString exchange = DocPath + QStringLiteral("VadBirExport.sqlite");
    // The owner can always read and write the archive, so 0400 gives 0600; group and others get no
    // more than the records allow, so 0640 stays 0640, while 0666 ends at 0644.
    const struct {
        int records;
        int archive;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0400, 0600}, {0644, 0644}, {0666, 0644}};
    // With settings, option files at 0644 join the records, and records at 0600 must still hold
    // the archive to 0600.
    for (const bool settings : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("records %1, settings too: %2").arg(c.records, 0, 8).arg(settings).toStdString());
            ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), mode_t(c.records)), 0);
            soft->SysOp->BackupItem = {true, settings, false};
            show(TBackupType::Backup);
            clickOk();
            EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("BackupOk")))) << message().toStdString();
            EXPECT_EQ(modeOf(zip), c.archive);
            dismiss();

            QString error;
            // The export screen packs this exchange database, so it has to exist before the screen
            // is shown.
            ASSERT_TRUE(BirExport(*soft->VadDB, {}, error)) << error.toStdString();
            EXPECT_EQ(modeOf(exchange), c.archive);
            show(TBackupType::Export);
            clickOk();
            EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("ExportOk")))) << message().toStdString();
            EXPECT_EQ(modeOf(bir), c.archive);
            dismiss();
            // Removed so that the next round's modes come from newly made files.
            for (const QString &f : {zip, bir, exchange})
                QFile::remove(f);
        }
    ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), 0644), 0);
}

} // namespace archivemode
