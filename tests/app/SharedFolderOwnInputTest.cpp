// The user's program folder whose Documents/, tmp/ and Backup/ are shared on
// a machine with the sticky bit (root's, 1777): what the program takes as the
// user's own input there (the options, the groups, the window's place, the
// archives a restore offers) it takes only from the user's own file. Another
// user's options, groups or place in Documents/ pass that folder over for the
// user's data folder, said once at the start naming the file, and the
// defaults are used; another user's archive is not offered; the user's own
// files still count. The program runs as the user nobody beside the files of
// another uid.
#include "BackupTestUtil.h"
#include "SharedSession.h"

#include "core/SoftSysOp.h"
#include "foundation/FormSave.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(AppSharedSessionChild, Run)
{
    sharedsession::child();
}

namespace owninput {

constexpr uid_t kOther = 4244;
constexpr uid_t kRunner = 65534;

// Data at File, made Owner's with Mode.
void put(const QString &File, const QByteArray &Data, uid_t Owner, mode_t Mode)
{
    ASSERT_TRUE(testutil::writeFile(File, Data));
    ASSERT_EQ(::chown(QFile::encodeName(File).constData(), Owner, Owner), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), Mode), 0);
}

// An option set as the program writes it, named Name, locked by a password.
QByteArray lockedOptions(const QString &Name, const QString &Dir)
{
    const QString file = Dir + QStringLiteral("/locked.set");
    TSysOp op;
    op.MpOpSectName = Name;
    op.SetPassword(QStringLiteral("2468"));
    op.SaveToFile(file);
    const QByteArray bytes = testutil::readFile(file);
    QFile::remove(file);
    return bytes;
}

// A position file whose main window stands at Place.
QByteArray positions(const QRect &Place, const QString &Dir)
{
    const TFolder folder = FolderAt(Dir);
    EXPECT_TRUE(TVadFormSave(folder, QStringLiteral("place.pos"))
                    .SavePos(QStringLiteral("MainForm"), TFormPos{Place.x(), Place.y(), Place.width(), Place.height(), 0}));
    const QByteArray bytes = testutil::readFile(Dir + QStringLiteral("/place.pos"));
    QFile::remove(Dir + QStringLiteral("/place.pos"));
    return bytes;
}

// A backup archive of the program's: the build's records and a group file.
QByteArray archiveWith(const QByteArray &Groups, const QString &Dir)
{
    const QString zip = Dir + QStringLiteral("/made.zip");
    backuptest::writeZip(zip, {{QStringLiteral("VadBirGroup.dat"), Groups}});
    const QByteArray bytes = testutil::readFile(zip);
    QFile::remove(zip);
    return bytes;
}

} // namespace owninput

using namespace owninput;

// Another user's SysOp0.set with a start-up lock, put in the shared
// Documents/ before the user's first start: the start asks for no password,
// says once that it passed the folder over for that file, leaves it as it is
// and keeps the user's records in the user's data folder. The user's own
// locked file still locks.
TEST(AppSharedFolderOwnInput, AnotherUsersLockedOptionsPutNoLockOnTheUser)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play another user";
    const struct {
        const char *What;
        uid_t Owner;
        mode_t Mode;
        bool Locks;
    } cases[] = {
        {"another user's locked options", kOther, 0644, false},
        {"the user's own locked options", kRunner, 0600, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const apptest::TChildFolders folders;
        ASSERT_NO_FATAL_FAILURE(sharedsession::shareSticky(folders.program));
        const QString set0 = folders.docs + QStringLiteral("SysOp0.set");
        const QByteArray locked = lockedOptions(QStringLiteral("their-set"), folders.base.path());
        ASSERT_NO_FATAL_FAILURE(put(set0, locked, c.Owner, c.Mode));
        const int lang = TSysOp().LangID;

        apptest::TProgramChild start(folders.program, folders.home.path(), 2, true);
        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.out().contains(QStringLiteral("velmora: locked")), c.Locks) << start.out().toStdString();
        const QString dataDocs = apptest::dataFolderOf(folders.home.path()) + QStringLiteral("Documents/");
        if (!c.Locks) {
            const QString note = apptest::foreignFileSaid(lang, set0, kOther);
            EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString() << "\nexpected: " << note.toStdString();
            EXPECT_EQ(testutil::readFile(set0), locked);
            EXPECT_EQ(apptest::ownerOf(set0), long(kOther));
            EXPECT_EQ(apptest::ownerOf(dataDocs + QStringLiteral("VadBir.sqlite")), long(kRunner));
        } else {
            EXPECT_FALSE(QFileInfo::exists(dataDocs)) << "the shared Documents/ serves the user";
        }
    }
}

// Another user's group file, window position file and backup archive in the
// shared Documents/ and Backup/ where the user has none: the start passes
// Documents/ over for the user's data folder, naming one of their files once;
// the records screen shows the default groups, the window does not stand
// where their file says, the restore screen does not offer their archive,
// the backup packs none of their files, and their files stay as they were.
// The same files of the user's own are the user's groups, place and archive.
TEST(AppSharedFolderOwnInput, AnotherUsersFilesAtTheUsersNamesAreNotTheUsers)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play another user";
    const QRect place(13, 21, 500, 400);
    const QString groupName = QStringLiteral("group-7c1e");
    const struct {
        const char *What;
        uid_t Owner;
        mode_t Mode;
        bool Taken;
    } cases[] = {
        {"another user's files", kOther, 0644, false},
        {"the user's own files", kRunner, 0600, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const apptest::TChildFolders folders;
        ASSERT_NO_FATAL_FAILURE(sharedsession::shareSticky(folders.program));
        const QString groups = folders.docs + QStringLiteral("VadBirGroup.dat"),
                      pos = folders.docs + QStringLiteral("DidIriz.pos"),
                      archive = folders.program + QStringLiteral("/Backup/placed.zip");
        const QByteArray groupBytes = backuptest::groupFile({groupName, QStringLiteral("second")});
        const QByteArray posBytes = positions(place, folders.base.path());
        const QByteArray archiveBytes = archiveWith(groupBytes, folders.base.path());
        ASSERT_NO_FATAL_FAILURE(put(groups, groupBytes, c.Owner, c.Mode));
        ASSERT_NO_FATAL_FAILURE(put(pos, posBytes, c.Owner, c.Mode));
        ASSERT_NO_FATAL_FAILURE(put(archive, archiveBytes, c.Owner, c.Mode));

        const sharedsession::TSession s = sharedsession::run(folders.program, folders.home.path());
        ASSERT_TRUE(s.Ended) << s.Output.toStdString();
        EXPECT_FALSE(s.Locked);
        EXPECT_EQ(s.Groups.contains(groupName), c.Taken) << s.Groups.join(u',').toStdString();
        EXPECT_EQ(s.Window == place, c.Taken) << s.Window.x() << ',' << s.Window.y() << ' ' << s.Window.width() << 'x'
                                             << s.Window.height();
        EXPECT_EQ(s.Offered.contains(QStringLiteral("placed.zip")), c.Taken) << s.Offered.join(u',').toStdString();
        // The folder passed over once, for whichever of their files it met first.
        int foreignSaid = 0;
        for (const QString &file : {groups, pos})
            foreignSaid += s.StartSaid.count(apptest::foreignFileSaid(TSysOp().LangID, file, kOther));
        EXPECT_EQ(foreignSaid, c.Taken ? 0 : 1) << s.StartSaid.toStdString();
        // Their group file packed as the user's by the backup, nowhere.
        const QString backup = folders.program + QStringLiteral("/Backup/") + sharedsession::kBackupName + QStringLiteral(".zip");
        ASSERT_TRUE(QFileInfo::exists(backup)) << s.BackupSaid.toStdString();
        if (!c.Taken) {
            EXPECT_FALSE(backuptest::zipEntry(backup, QStringLiteral("VadBirGroup.dat")).contains(
                QByteArray(reinterpret_cast<const char *>(groupName.utf16()), groupName.size() * 2)));
            for (const auto &[file, bytes] : {std::pair{groups, groupBytes}, std::pair{pos, posBytes}, std::pair{archive, archiveBytes}}) {
                EXPECT_EQ(testutil::readFile(file), bytes) << file.toStdString();
                EXPECT_EQ(apptest::ownerOf(file), long(kOther)) << file.toStdString();
            }
        }
    }
}
