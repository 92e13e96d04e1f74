// A journal beside the records made by another user, who may not write the
// records themselves (a hot journal made from a copy of the user's records
// with every name changed): a backup never reads nor packs it, and refuses,
// naming it and its owner, while it stands there.
#include "BackupTestEnv.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace {

class AppBackupForeignSide : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
    }
    void TearDown() override
    {
        ::chmod(QFile::encodeName(DocPath).constData(), 0755);
        BackupScreenEnv::TearDown();
    }
};

TEST_F(AppBackupForeignSide, AnotherUsersJournalBesideTheRecordsIsNeverArchived)
{
    const passwd *found = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !found)
        GTEST_SKIP() << "needs root to play the other user";
    const uid_t uid = found->pw_uid;
    const gid_t gid = found->pw_gid;
    const QString owner = QString::fromLocal8Bit(found->pw_name);
    const QString records = DocPath + QStringLiteral("VadBir.sqlite"), journal = records + QStringLiteral("-journal");
    ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), 0644), 0);
    QTemporaryDir theirs;
    const QString made = otherRecordsWith(records, theirs.filePath(QStringLiteral("VadBir.sqlite")), "-journal", "theirs");
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(QFile::rename(made, journal));
    ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(DocPath).constData(), 01777), 0);
    const QByteArray recordsBytes = readFile(records), journalBytes = readFile(journal);

    show(TBackupType::Backup);
    clickOk();
    const QString said = message();
    EXPECT_EQ(said, VadFormat(Translate(QStringLiteral("BackupSideForeign")),
                              {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(records), owner}));
    EXPECT_TRUE(QDir(BackupPath).entryList(QDir::Files).isEmpty()) << "an archive was written";
    EXPECT_EQ(readFile(records), recordsBytes);
    EXPECT_EQ(readFile(journal), journalBytes);
    if (frame->MessageBoxFrame && frame->MessageBoxFrame->isVisible())
        dismiss();
}

} // namespace
