// Another name for a private file of the user's, made in a documents folder
// others may write (a hard link, which the system lets anyone make where
// fs.protected_hardlinks is off): the program never takes it as its own, so a
// backup packs nothing of that private file.
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestEnv.h"
#include "BackupTestUtil.h"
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

class AppBackupSecondName : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
    }
    void TearDown() override
    {
        ::chown(QFile::encodeName(DocPath).constData(), ::geteuid(), ::getegid());
        ::chmod(QFile::encodeName(DocPath).constData(), 0755);
        BackupScreenEnv::TearDown();
    }
};

// The link is made by the file's owner (here the test), as protected_hardlinks
// lets anyone do where it is off; the folder is one others may write.
TEST_F(AppBackupSecondName, APrivateFileLinkedAtTheProgramsNamesIsNeverPacked)
{
    struct TCase {
        const char *Name; // the program's name the link stands at
        bool AtStart;     // there before the records open (a start)
        bool Theirs;      // the folder is another user's own, 0755
    };
    const passwd *other = ::getpwnam("nobody");
    const uid_t otherUid = other ? other->pw_uid : 0;
    for (const TCase &c : {TCase{"VadBirGroup.dat", false, false}, TCase{"VadBir.sqlite", true, false},
                           TCase{"VadBirGroup.dat", false, true}, TCase{"VadBir.sqlite", true, true}}) {
        SCOPED_TRACE(c.Name);
        SCOPED_TRACE(c.Theirs ? "another user's own folder" : "a folder others may write");
        if (c.Theirs && (::geteuid() != 0 || !other))
            continue;
        QTemporaryDir own;
        const QString name = QLatin1String(c.Name);
        const QString secret = own.filePath(name), at = DocPath + name;
        if (c.AtStart) {
            exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('private person')"));
            soft->VadDB->CloseDB();
            ASSERT_TRUE(QFile::rename(at, secret));
        } else {
            writeFile(secret, groupFile({QStringLiteral("private group")}));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        const QByteArray secretBytes = readFile(secret);
        QFile::remove(at);
        ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(at).constData()), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(DocPath).constData(), c.Theirs ? 0755 : 01777), 0);
        if (c.Theirs)
            ASSERT_EQ(::chown(QFile::encodeName(DocPath).constData(), otherUid, 0), 0);
        if (c.AtStart)
            soft->VadDB->OpenDB();
        show(TBackupType::Backup);
        clickOk();
        const QString said = message();
        const QString zip = BackupPath + QStringLiteral("20260307.zip");
        if (QFileInfo::exists(zip)) {
            for (const QString &entry : zipNames(zip))
                EXPECT_NE(zipEntry(zip, entry), secretBytes) << entry.toStdString();
        }
        if (!c.AtStart) {
            // Said by name where the backup left it out.
            EXPECT_TRUE(said.contains(VadFormat(Translate(QStringLiteral("DBFileSecondName")), {QDir::toNativeSeparators(at)})))
                << said.toStdString();
        }
        if (frame->MessageBoxFrame && frame->MessageBoxFrame->isVisible())
            dismiss();
        EXPECT_EQ(readFile(secret), secretBytes);
        QFile::remove(zip);
        ::chown(QFile::encodeName(DocPath).constData(), ::geteuid(), ::getegid());
        ::chmod(QFile::encodeName(DocPath).constData(), 0755);
    }
}

} // namespace
