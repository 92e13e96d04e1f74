// A journal beside the records with a second name (a hard link, which another
// user may have made), whoever's file it is: a backup never reads nor packs
// it, and refuses, saying it has a second name, while it stands there.
#include "BackupTestEnv.h"
#include "BackupTestUtil.h"
#include "foundation/Lang.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <unistd.h>

using namespace backuptest;

namespace {

class AppBackupSideSecondName : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
    }
};

TEST_F(AppBackupSideSecondName, AJournalWithASecondNameIsSaidAsOne)
{
    const QString records = DocPath + QStringLiteral("VadBir.sqlite"), journal = records + QStringLiteral("-journal");
    QTemporaryDir other;
    const QString made = otherRecordsWith(records, other.filePath(QStringLiteral("VadBir.sqlite")), "-journal", "theirs");
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(QFile::rename(made, journal));
    ASSERT_EQ(::link(QFile::encodeName(journal).constData(), QFile::encodeName(DocPath + QStringLiteral("keep.bin")).constData()), 0);
    const QByteArray recordsBytes = readFile(records), journalBytes = readFile(journal);

    show(TBackupType::Backup);
    clickOk();
    EXPECT_EQ(message().toStdString(),
              QString(Translate(QStringLiteral("BackupError")) + u'\n' +
                      VadFormat(Translate(QStringLiteral("BackupSideSecondName")),
                                {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(records)}))
                  .toStdString());
    EXPECT_TRUE(QDir(BackupPath).entryList(QDir::Files).isEmpty()) << "an archive was written";
    EXPECT_EQ(readFile(records), recordsBytes);
    EXPECT_EQ(readFile(journal), journalBytes);
    if (frame->MessageBoxFrame && frame->MessageBoxFrame->isVisible())
        dismiss();
}

} // namespace
