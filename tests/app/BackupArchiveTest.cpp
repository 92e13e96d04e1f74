// Backup archives: names, the files a backup takes, an archive written whole
// or not at all, and restores that take only the program's own files, refuse
// hostile archives and put the old files back when the new ones do not open.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "ShellTestEnv.h"
#include "app/BackupArchive.h"
#include "app/BirExport.h"
#include "core/DBCopyDir.h"
#include "core/DBBir.h"
#include "engines/FateBase.h"
#include "foundation/FileTrust.h"
#include "foundation/VadFormat.h"

#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <pwd.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QtSql/QSqlError>

using namespace backuptest;

namespace {

TEST(AppBackupArchive, ArchiveNames)
{
    const QDate day(2026, 3, 7);
    EXPECT_EQ(DateFileName(day), QStringLiteral("20260307.zip"));
    EXPECT_EQ(DateFileName(QDate(987, 12, 31)), QStringLiteral("09871231.zip"));
    struct TCase {
        const char *Typed;
        TBackupType Type;
        const char *Name;
    } cases[] = {
        {"", TBackupType::Backup, "20260307.zip"},
        {"   ", TBackupType::Backup, "20260307.zip"},
        {"", TBackupType::Export, "VadBirExport.bir"},
        {"mine", TBackupType::Backup, "mine.zip"},
        {" mine ", TBackupType::Export, "mine.bir"},
        {"abc", TBackupType::Backup, "abc.zip"},
        {"OLD.ZIP", TBackupType::Backup, "OLD.ZIP"},
        {"a.Bir", TBackupType::Export, "a.Bir"},
        {"a.zip", TBackupType::Export, "a.zip.bir"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(BackupArchiveName(QString::fromUtf8(c.Typed), c.Type, day), QString::fromUtf8(c.Name)) << c.Typed;
}

// A name no file may have is refused, saying what is wrong with it; any
// other passes, the longest a name may be included.
TEST(AppBackupArchive, NamesNoFileMayHave)
{
    const auto said = [](const char *Key, const QString &Name) {
        return VadFormat(Translate(QLatin1String(Key)), {Name});
    };
    const QString longest = QString(251, u'a') + QStringLiteral(".zip");
    const QString tooLong = QString(84, QChar(0x540D)) + QStringLiteral(".zip"); // 名: 3 bytes each
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b.zip");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("20260307.zip"), QString()},
        {QStringLiteral("my backup (2).ZIP"), QString()},
        {QStringLiteral("名冊.bir"), QString()},
        {QStringLiteral(".a.zip"), QString()},
        {QStringLiteral("a\\b.zip"), QString()},
        {longest, QString()},
        {QStringLiteral("a/b.zip"), said("ArchiveNameSlash", QStringLiteral("a/b.zip"))},
        {QStringLiteral("/x.bir"), said("ArchiveNameSlash", QStringLiteral("/x.bir"))},
        {nul, Translate(QStringLiteral("ArchiveNameNul"))},
        {QStringLiteral(".zip"), said("ArchiveNameDots", QStringLiteral(".zip"))},
        {QStringLiteral("..zip"), said("ArchiveNameDots", QStringLiteral("..zip"))},
        {QStringLiteral("....bir"), said("ArchiveNameDots", QStringLiteral("....bir"))},
        {longest.left(251) + QStringLiteral("a.zip"),
         VadFormat(Translate(QStringLiteral("ArchiveNameTooLong")), {qint64(255), qint64(256)})},
        {tooLong, VadFormat(Translate(QStringLiteral("ArchiveNameTooLong")), {qint64(255), qint64(256)})},
    };
    for (const auto &[name, refused] : cases)
        EXPECT_EQ(ArchiveNameRefused(name), refused) << name.toStdString();
}

// Whether the user may delete a listed archive is the system's answer: as
// another user, not in a sticky folder another owns, unless the file is the
// user's; not in a folder the user may not write; yes in the user's own.
TEST(AppBackupArchive, AnArchiveMayBeRemovedWhereTheSystemLetsTheUser)
{
    if (!apptest::runningAsRoot() || !::getpwnam("nobody"))
        GTEST_SKIP() << "needs root to play the user nobody";
    const passwd *nobody = ::getpwnam("nobody");
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    struct Case {
        const char *folder;
        mode_t mode;
        bool folderTheirs; // the folder is nobody's, else root's
        const char *file;
        bool fileTheirs;
        bool removable;
    };
    const Case cases[] = {
        {"sticky", 01777, false, "roots.bir", false, false},
        {"sticky", 01777, false, "theirs.bir", true, true},
        {"closed", 0755, false, "roots.bir", false, false},
        {"own", 0700, true, "theirs.bir", true, true},
        {"own", 0700, true, "roots.bir", false, true},
    };
    for (const Case &c : cases) {
        const QString folder = tmp.path() + u'/' + QLatin1String(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + u'/' + QLatin1String(c.file);
        writeFile(file, "x");
        if (c.fileTheirs)
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        if (c.folderTheirs)
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
    }
    // In a child as nobody: a bit of each case's answer, and bit 6 where an
    // answer is not what the system then does.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(255);
        int bits = 0, n = 0;
        for (const Case &c : cases) {
            TArchiveFolder f;
            f.List(tmp.path() + u'/' + QLatin1String(c.folder), TBackupType::Import, TTrust::AnyFile);
            const QString name = QLatin1String(c.file);
            const bool may = f.Names().contains(name) && f.MayRemove(name);
            bits |= int(may) << n++;
            if (f.Remove(name) != may)
                bits |= 1 << 6;
        }
        ::_exit(bits);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    const int bits = WEXITSTATUS(status);
    ASSERT_NE(bits, 255) << "could not become nobody";
    EXPECT_FALSE(bits & (1 << 6)) << "an answer differs from what the system does";
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + '/' + c.file);
        EXPECT_EQ(bool(bits & (1 << n++)), c.removable);
    }
}

TEST(AppBackupArchive, UnsafeEntryNames)
{
    const std::pair<const char *, bool> cases[] = {
        {"VadBir.sqlite", false}, {"Data/VadBir.sqlite", false}, {"SysOp0.set", false}, {"", true},
        {"../x.set", true},       {"Data/../../x", true},          {"/etc/x.set", true}, {"C:/x.set", true},
        {"C:x.set", true},        {"sub\\x.set", true},            {"a\nb", true},
    };
    for (const auto &[name, unsafe] : cases)
        EXPECT_EQ(IsUnsafeEntryName(QString::fromUtf8(name)), unsafe) << name;
}

TEST(AppBackupArchive, FilesOfEachItem)
{
    QTemporaryDir dir;
    const QString doc = dir.path() + u'/';
    for (const char *f : {"VadBir.sqlite", "VadBirGroup.dat", "VadBirExport.sqlite", "VadBirExport.sqlite-wal",
                          "SysOp0.set", "MpOp1.SET", "MpOp2.set", "SYSOP0.SET", "Evil.set", "SysOp6.set",
                          "VadWord.sqlite", "notes.txt"})
        writeFile(doc + QLatin1String(f), "x");
    const auto names = [&](const TBackupItems &Items, TBackupType Type) {
        QStringList out;
        for (const QString &f : BackupFileList(ProgramFolder(doc), Items, Type))
            out << QFileInfo(f).fileName();
        return out.join(u' ');
    };
    // Neither the exchange database of an export nor option files the program does not write.
    EXPECT_EQ(names({true, false, false}, TBackupType::Backup), QStringLiteral("VadBir.sqlite VadBirGroup.dat"));
    EXPECT_EQ(names({false, true, false}, TBackupType::Backup), QStringLiteral("MpOp2.set SysOp0.set"));
    EXPECT_EQ(names({false, false, true}, TBackupType::Backup), QStringLiteral("VadWord.sqlite"));
    EXPECT_EQ(names({false, false, false}, TBackupType::Backup), QString());
    EXPECT_EQ(names({true, true, true}, TBackupType::Export), QStringLiteral("VadBirExport.sqlite"));
    EXPECT_EQ(names({false, true, true}, TBackupType::Export), QString());
}

TEST(AppBackupArchive, WrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    writeFile(d + QStringLiteral("a.set"), "alpha");
    writeFile(d + QStringLiteral("b.set"), QByteArray(100000, 'b'));
    QString error;
    ASSERT_TRUE(WriteBackupArchive(d + QStringLiteral("out.zip"), {d + QStringLiteral("a.set"), d + QStringLiteral("b.set")}, error))
        << error.toStdString();
    EXPECT_EQ(zipNames(d + QStringLiteral("out.zip")), QStringList({QStringLiteral("a.set"), QStringLiteral("b.set")}));
    EXPECT_EQ(zipEntry(d + QStringLiteral("out.zip"), QStringLiteral("b.set")), QByteArray(100000, 'b'));
    const QByteArray good = readFile(d + QStringLiteral("out.zip"));

    // A file that cannot be read: the old archive stays and nothing partial is left.
    EXPECT_FALSE(WriteBackupArchive(d + QStringLiteral("out.zip"), {d + QStringLiteral("a.set"), d + QStringLiteral("gone.set")}, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(d + QStringLiteral("out.zip")), good);
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("out.zip.part")));
    EXPECT_EQ(QDir(d).entryList({QStringLiteral("*.part*")}, QDir::AllEntries | QDir::Hidden | QDir::System), QStringList());
    // A folder that does not exist.
    EXPECT_FALSE(WriteBackupArchive(d + QStringLiteral("none/out.zip"), {d + QStringLiteral("a.set")}, error));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("none")));

    // Nothing to write still gives an archive, an empty one.
    ASSERT_TRUE(WriteBackupArchive(d + QStringLiteral("empty.zip"), QStringList(), error));
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(d + QStringLiteral("empty.zip")).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(zip_get_num_entries(z, 0), 0);
    zip_discard(z);
}

// Every failure of the archive writer, libzip's code with the system's error
// it carries, is told in the interface's words: never libzip's or the
// system's English ("Seek error: No space left on device"), in any language.
TEST(AppBackupArchive, WriterFailuresInTheInterfacesWords)
{
    const struct {
        const char *what;
        int zip, sys;
        const char *key;
    } cases[] = {
        {"the disk fills while the archive is flushed", ZIP_ER_SEEK, ENOSPC, "DiskFull"},
        {"the disk fills while writing", ZIP_ER_WRITE, ENOSPC, "DiskFull"},
        {"the disk fills at the close", ZIP_ER_CLOSE, ENOSPC, "DiskFull"},
        {"the user's quota is spent", ZIP_ER_WRITE, EDQUOT, "DiskFull"},
        {"the file is past what the place takes", ZIP_ER_WRITE, EFBIG, "FileTooBig"},
        {"a read-only disk", ZIP_ER_TMPOPEN, EROFS, "DiskReadOnly"},
        {"a folder the user may not write", ZIP_ER_TMPOPEN, EACCES, "DiskReadOnly"},
        {"the archive may not be renamed", ZIP_ER_RENAME, EPERM, "DiskReadOnly"},
        {"a failing disk while writing", ZIP_ER_WRITE, EIO, "DiskIOError"},
        {"a failing disk while reading a data file", ZIP_ER_READ, EIO, "DiskIOError"},
        {"a data file the user may not read", ZIP_ER_READ, EACCES, "BackupReadFailed"},
        {"a data file gone", ZIP_ER_OPEN, ENOENT, "BackupReadFailed"},
        {"a data file changed while it was read", ZIP_ER_CHANGED, 0, "BackupReadFailed"},
        {"short memory", ZIP_ER_MEMORY, 0, "LowMemory"},
        {"short memory of the system", ZIP_ER_WRITE, ENOMEM, "LowMemory"},
        {"compression failed", ZIP_ER_ZLIB, 0, "BackupWriteFailed"},
        {"a place that cannot seek", ZIP_ER_SEEK, ESPIPE, "BackupWriteFailed"},
        {"a position that cannot be told", ZIP_ER_TELL, EINVAL, "BackupWriteFailed"},
        {"libzip's own fault", ZIP_ER_INTERNAL, 0, "BackupWriteFailed"},
    };
    for (const int id : {0, 1, 3}) {
        TVadLang lang(nullptr, QString());
        lang.SetLangID(id);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const QString said = BackupWriteErrorText(c.zip, c.sys);
            EXPECT_EQ(said, Translate(QLatin1String(c.key))) << id;
            EXPECT_NE(said, QLatin1String(c.key)) << "no words for " << c.key;
            if (id != 3)
                EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << said.toStdString();
        }
    }
}

class AppBackupRestore : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        // A marker person and the other files a restore may replace.
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('current', 1)"));
        writeFile(DocPath + QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("now")}));
        writeFile(DocPath + QStringLiteral("SysOp3.set"), settingsFile(QStringLiteral("now")));
    }
    void exec(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
    }
    int count(const QString &Where)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE ") + Where));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The bytes of the record database as a backup would hold it (closed),
    // with one person renamed first when Name is given.
    QByteArray recordBytes(const QString &Name = QString())
    {
        if (!Name.isEmpty())
            exec(QStringLiteral("UPDATE Bir SET tName='%1' WHERE tName='current'").arg(Name));
        soft->VadDB->CloseDB();
        const QByteArray bytes = readFile(DocPath + QStringLiteral("VadBir.sqlite"));
        soft->VadDB->OpenDB();
        if (!Name.isEmpty())
            exec(QStringLiteral("UPDATE Bir SET tName='current' WHERE tName='%1'").arg(Name));
        return bytes;
    }
    bool restore(const QString &File, TBackupItems Items = {true, true, true})
    {
        QStringList restored;
        return RestoreBackupArchive(*soft->VadDB, File, Items, restored, error);
    }
    QString error;
};

TEST_F(AppBackupRestore, HostileArchivesLeaveTheDataAsItWas)
{
    const QString zip = dir.filePath(QStringLiteral("hostile.zip"));
    const QByteArray db = recordBytes(QStringLiteral("from archive"));
    QByteArray valid;
    {
        writeZip(zip, {{QStringLiteral("VadBir.sqlite"), db}, {QStringLiteral("SysOp3.set"), settingsFile(QStringLiteral("restored"))}});
        valid = readFile(zip);
    }
    const auto said = [](const char *Key, std::initializer_list<TFormatArg> Args = {}) {
        return VadFormat(Translate(QLatin1String(Key)), Args);
    };
    const auto sizeText = [](qint64 N) { return QLocale::system().formattedDataSize(N); };
    // Said: what the user is told, in the interface's words, naming the
    // entry; empty where a part of it is the database library's own.
    struct TCase {
        const char *Name;
        std::function<void()> Make;
        QString Said;
    } cases[] = {
        {"parent folder", [&] { writeZip(zip, {{QStringLiteral("VadBir.sqlite"), db}, {QStringLiteral("../x.set"), "x"}}); },
         said("RestoreUnsafeEntry", {QStringLiteral("../x.set")})},
        {"absolute name", [&] { writeZip(zip, {{QStringLiteral("VadBir.sqlite"), db}, {QStringLiteral("/tmp/x.set"), "x"}}); },
         said("RestoreUnsafeEntry", {QStringLiteral("/tmp/x.set")})},
        {"drive", [&] { writeZip(zip, {{QStringLiteral("C:/x.set"), "x"}, {QStringLiteral("VadBir.sqlite"), db}}); },
         said("RestoreUnsafeEntry", {QStringLiteral("C:/x.set")})},
        {"backslash", [&] { writeZip(zip, {{QStringLiteral("VadBir.sqlite"), db}, {QStringLiteral("Data\\x.set"), "x"}}); },
         said("RestoreUnsafeEntry", {QStringLiteral("Data\\x.set")})},
        {"symlink", [&] { writeZip(zip, {{QStringLiteral("VadBir.sqlite"), "/etc/passwd", true}}); },
         said("RestoreUnsafeEntry", {QStringLiteral("VadBir.sqlite")})},
        {"oversized entry", [&] { writeZip(zip, {{QStringLiteral("VadBir.sqlite"), db}, {QStringLiteral("SysOp3.set"), QByteArray(17 << 20, ' ')}}); },
         said("RestoreEntryTooBig", {QStringLiteral("SysOp3.set"), sizeText(17 << 20), sizeText(16 << 20)})},
        {"declared size smaller than the data", [&] {
             writeZip(zip, {{QStringLiteral("SysOp3.set"), QByteArray(5000, 'z')}});
             QByteArray bytes = readFile(zip);
             // Both headers' uncompressed size (local at 22, central at 24 from its signature) say 10.
             const char le10[4] = {10, 0, 0, 0};
             bytes.replace(22, 4, le10, 4);
             const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
             bytes.replace(central + 24, 4, le10, 4);
             writeFile(zip, bytes);
         },
         said("RestoreBadFile", {QStringLiteral("SysOp3.set")})},
        {"truncated", [&] { writeFile(zip, valid.left(valid.size() / 2)); }, said("RestoreNotBackup")},
        {"a web page named .zip", [&] { writeFile(zip, "<!DOCTYPE html><html><body>Not found</body></html>"); },
         said("RestoreNotBackup")},
        {"not a database", [&] { writeZip(zip, {{QStringLiteral("VadBir.sqlite"), "SQLite format 3 but no"}}); }, QString()},
        {"damaged database", [&] {
             QByteArray bad = db;
             for (qsizetype i = 4096; i < bad.size(); i += 7)
                 bad[i] = char(0xA5);
             writeZip(zip, {{QStringLiteral("VadBir.sqlite"), bad}});
         },
         QString()},
        {"nothing to restore", [&] { writeZip(zip, {{QStringLiteral("readme.txt"), "hi"}}); }, said("RestoreNothing")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make();
        soft->VadDB->CloseDB();
        const auto before = folderDigest(DocPath);
        soft->VadDB->OpenDB();
        error.clear();
        EXPECT_FALSE(restore(zip));
        EXPECT_FALSE(error.isEmpty());
        if (!c.Said.isEmpty())
            EXPECT_EQ(error, c.Said);
        EXPECT_EQ(count(QStringLiteral("tName='current'")), 1);
        soft->VadDB->CloseDB();
        EXPECT_EQ(folderDigest(DocPath), before);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.set"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/x.set")));
        EXPECT_FALSE(QFileInfo::exists(DocPath + QStringLiteral("RestoreStaging")));
        soft->VadDB->OpenDB();
    }
    // The same archive without the hostile entry restores.
    writeFile(zip, valid);
    ASSERT_TRUE(restore(zip)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("tName='from archive'")), 1);
    EXPECT_EQ(readFile(DocPath + QStringLiteral("SysOp3.set")), settingsFile(QStringLiteral("restored")));
}

TEST_F(AppBackupRestore, DataFolderPlainDatabaseAndItems)
{
    const QString zip = dir.filePath(QStringLiteral("data.zip"));
    const QByteArray db = recordBytes(QStringLiteral("in Data"));
    writeZip(zip, {{QStringLiteral("Data/VadBir.sqlite"), db},
                   {QStringLiteral("Data/VadBirGroup.dat"), groupFile({QStringLiteral("restored")})},
                   {QStringLiteral("Data/SysOp3.set"), "<only plain names/>"},
                   {QStringLiteral("SysOp3.set"), settingsFile(QStringLiteral("restored"))}});
    // The settings item alone leaves the records.
    ASSERT_TRUE(restore(zip, {false, true, false})) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("tName='current'")), 1);
    EXPECT_EQ(readFile(DocPath + QStringLiteral("SysOp3.set")), settingsFile(QStringLiteral("restored")));
    EXPECT_EQ(readFile(DocPath + QStringLiteral("VadBirGroup.dat")), groupFile({QStringLiteral("now")}));
    // The records item takes the files under "Data/".
    ASSERT_TRUE(restore(zip, {true, false, false})) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("tName='in Data'")), 1);
    EXPECT_EQ(readFile(DocPath + QStringLiteral("VadBirGroup.dat")), groupFile({QStringLiteral("restored")}));

    // A plain record database is restored as the record database.
    const QString plain = dir.filePath(QStringLiteral("old.sqlite"));
    exec(QStringLiteral("UPDATE Bir SET tName='current' WHERE tName='in Data'"));
    writeFile(plain, recordBytes(QStringLiteral("plain")));
    ASSERT_TRUE(restore(plain)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("tName='plain'")), 1);
    // A missing file.
    EXPECT_FALSE(restore(dir.filePath(QStringLiteral("none.zip"))));
}

// Only the option files the program writes are taken, by their own names;
// what an archive unpacks to is checked against the cap before anything is written.
TEST_F(AppBackupRestore, OnlyTheProgramsOptionFilesWithinTheTotalCap)
{
    const QString zip = dir.filePath(QStringLiteral("sets.zip"));
    QList<TEntry> entries;
    for (int i = 0; i < 300; ++i)
        entries << TEntry{QStringLiteral("junk%1.set").arg(i), QByteArray(1000, 'j')};
    entries << TEntry{QStringLiteral("Evil.set"), settingsFile(QStringLiteral("evil"))} << TEntry{QStringLiteral("SYSOP0.SET"), settingsFile(QStringLiteral("upper"))}
            << TEntry{QStringLiteral("SysOp9.set"), settingsFile(QStringLiteral("nine"))} << TEntry{QStringLiteral("SysOp3.set"), settingsFile(QStringLiteral("restored"))}
            << TEntry{QStringLiteral("MpOp5.set"), settingsFile(QStringLiteral("mp"))};
    writeZip(zip, entries);
    ASSERT_TRUE(restore(zip, {false, true, false})) << error.toStdString();
    EXPECT_EQ(readFile(DocPath + QStringLiteral("SysOp3.set")), settingsFile(QStringLiteral("restored")));
    EXPECT_EQ(readFile(DocPath + QStringLiteral("MpOp5.set")), settingsFile(QStringLiteral("mp")));
    QStringList sets = QDir(DocPath).entryList({QStringLiteral("*.set"), QStringLiteral("*.SET")}, QDir::Files);
    sets.removeAll(QStringLiteral("SysOp0.set"));
    sets.removeAll(QStringLiteral("MpOp0.set"));
    EXPECT_EQ(sets, QStringList({QStringLiteral("MpOp5.set"), QStringLiteral("SysOp3.set")}));

    // Two databases that say they unpack to 3 GiB each: refused before a byte is written.
    writeZip(zip, {{QStringLiteral("VadBir.sqlite"), "a"}, {QStringLiteral("VadWord.sqlite"), "b"}});
    QByteArray big = withDeclaredSize(readFile(zip), QStringLiteral("VadBir.sqlite"), 3u << 30);
    big = withDeclaredSize(big, QStringLiteral("VadWord.sqlite"), 3u << 30);
    writeFile(zip, big);
    soft->VadDB->CloseDB();
    const auto before = folderDigest(DocPath);
    soft->VadDB->OpenDB();
    EXPECT_FALSE(restore(zip));
    EXPECT_TRUE(error.startsWith(Translate(QStringLiteral("RestoreTooBig")).section(u'%', 0, 0))) << error.toStdString();
    soft->VadDB->CloseDB();
    EXPECT_EQ(folderDigest(DocPath), before);
    soft->VadDB->OpenDB();
    EXPECT_EQ(count(QStringLiteral("tName='current'")), 1);
}

TEST_F(AppBackupRestore, OldFilesBackWhenTheRestoredDatabaseDoesNotOpen)
{
    // A database that passes the checks but that the program's upkeep cannot
    // bring up to date (a view where a table belongs).
    const QString bad = dir.filePath(QStringLiteral("bad.sqlite"));
    {
        TSQLDB c(QStringLiteral("BadDb"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(bad);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Bir (iKey INTEGER PRIMARY KEY, tName TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW BirLink AS SELECT 1 AS iKey")));
        d.close();
    }
    const QString zip = dir.filePath(QStringLiteral("bad.zip"));
    writeZip(zip, {{QStringLiteral("VadBir.sqlite"), readFile(bad)}, {QStringLiteral("SysOp3.set"), settingsFile(QStringLiteral("restored"))}});
    EXPECT_FALSE(restore(zip));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(soft->VadDB->VadBirDB->Connected());
    EXPECT_EQ(count(QStringLiteral("tName='current'")), 1);
    EXPECT_EQ(readFile(DocPath + QStringLiteral("SysOp3.set")), settingsFile(QStringLiteral("now")));
}

// A restore whose moves the system refuses (a place that takes no writes
// there): moving a current file aside for the backup's, the records or
// another, or writing the journal. Nothing is changed, and the refusal names
// the files as the user knows them, in the interface's words.
TEST_F(AppBackupRestore, ARefusedMoveIsSaidInTheInterfacesWords)
{
    const QString zip = dir.filePath(QStringLiteral("moves.zip"));
    writeZip(zip, {{QStringLiteral("VadBir.sqlite"), recordBytes(QStringLiteral("from archive"))},
                   {QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("restored")})},
                   {QStringLiteral("SysOp3.set"), settingsFile(QStringLiteral("restored"))}});
    const auto native = [](const QString &Path) { return QDir::toNativeSeparators(Path); };
    const QString kept = DocPath + QStringLiteral("RestoreKept/"), readOnly = Translate(QStringLiteral("DiskReadOnly"));
    const auto moveFailed = [&](const QString &Name) -> QString {
        return VadFormat(Translate(QStringLiteral("RestoreMoveFailed")), {native(DocPath + Name), native(kept + Name)}) +
               u'\n' + readOnly;
    };
    const struct {
        const char *refuse; // the rename onto this name fails
        QString said;
    } cases[] = {
        {"VadBirGroup.dat", moveFailed(QStringLiteral("VadBirGroup.dat"))},
        {"VadBir.sqlite", moveFailed(QStringLiteral("VadBir.sqlite"))},
        {"Restore.journal", VadFormat(Translate(QStringLiteral("RestoreWriteFailed")), {native(DocPath + QStringLiteral("Restore.journal"))}) +
                                u'\n' + readOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refuse);
        soft->VadDB->CloseDB();
        const auto before = folderDigest(DocPath);
        soft->VadDB->OpenDB();
        qputenv("VELMORA_TEST_REFUSE", c.refuse);
        error.clear();
        const bool restored = restore(zip);
        qunsetenv("VELMORA_TEST_REFUSE");
        EXPECT_FALSE(restored);
        EXPECT_EQ(error, c.said) << error.toStdString() << "\nexpected: " << c.said.toStdString();
        EXPECT_EQ(count(QStringLiteral("tName='current'")), 1);
        soft->VadDB->CloseDB();
        EXPECT_EQ(folderDigest(DocPath), before);
        soft->VadDB->OpenDB();
    }
}

// A restored file is the user's alone (0600) whatever the umask, the file it
// takes the place of, the file it was archived from or what the archive's
// entry or the archive itself allowed: always the user's to read and write.
TEST_F(AppBackupRestore, ARestoredFileIsTheUsersAloneWhateverItsArchiveAllowed)
{
    const QStringList names{QStringLiteral("VadBir.sqlite"), QStringLiteral("VadBirGroup.dat"),
                            QStringLiteral("SysOp3.set"), QStringLiteral("VadWord.sqlite")};
    const mode_t umask = ::umask(022);
    const auto putBack = qScopeGuard([umask] { ::umask(umask); });
    struct TCase {
        const char *What;
        mode_t Current;     // the user's files before the restore
        mode_t Archived;    // the files the program's backup was made of; 0: an archive whose entries all may write
        mode_t ArchiveFile; // the archive itself
    };
    const TCase cases[] = {
        {"private files from a private archive", 0600, 0, 0600},
        {"readable files from a private archive", 0644, 0, 0600},
        {"private files from a readable archive", 0600, 0, 0644},
        {"readable files from a backup of readable files", 0644, 0644, 0644},
        {"readable files from a readable archive", 0644, 0, 0644},
        {"files the user made read-only", 0400, 0400, 0400},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QString zip = dir.filePath(QStringLiteral("modes.zip"));
        QFile::remove(zip);
        if (c.Archived) {
            const QString from = dir.filePath(QStringLiteral("archived/"));
            QDir(from).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(from));
            soft->VadDB->CloseDB();
            QStringList files;
            for (const QString &n : names) {
                ASSERT_TRUE(QFile::copy(DocPath + n, from + n)) << n.toStdString();
                ASSERT_EQ(::chmod(QFile::encodeName(from + n).constData(), c.Archived), 0);
                files << from + n;
            }
            soft->VadDB->OpenDB();
            ASSERT_TRUE(WriteBackupArchive(zip, files, error)) << error.toStdString();
        } else {
            const QByteArray records = recordBytes();
            soft->VadDB->CloseDB();
            const QByteArray words = readFile(DocPath + QStringLiteral("VadWord.sqlite"));
            soft->VadDB->OpenDB();
            writeZip(zip, {{names[0], records},
                           {names[1], groupFile({QStringLiteral("restored")})},
                           {names[2], settingsFile(QStringLiteral("restored"))},
                           {names[3], words}});
        }
        ASSERT_EQ(::chmod(QFile::encodeName(zip).constData(), c.ArchiveFile), 0);
        for (const QString &n : names)
            ASSERT_EQ(::chmod(QFile::encodeName(DocPath + n).constData(), c.Current), 0) << n.toStdString();
        ASSERT_TRUE(restore(zip)) << error.toStdString();
        for (const QString &n : names) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(DocPath + n).constData(), &st), 0) << n.toStdString();
            EXPECT_EQ(st.st_mode & 07777, 0600u) << n.toStdString() << " 0" << std::oct << (st.st_mode & 07777);
        }
    }
}

// A restore moves each current file aside before the restored one takes its
// name, which stands free meanwhile. Where another user may make an entry in
// the documents folder (the sticky bit keeps no one from a free name) it is
// refused before anything changes, naming who may, the folder and what to
// do; in a folder of the user's alone it restores.
TEST_F(AppBackupRestore, ARestoreGoesOnOnlyWhereNoOneElseMayMakeAnEntry)
{
    constexpr uid_t kOther = 4244;
    const QString other = QString::number(kOther);
    const QString zip = dir.filePath(QStringLiteral("plain-disk.zip"));
    writeZip(zip, {{QStringLiteral("VadBir.sqlite"), recordBytes(QStringLiteral("from archive"))},
                   {QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("restored")})},
                   {QStringLiteral("SysOp3.set"), settingsFile(QStringLiteral("restored"))}});
    const QByteArray docs = QFile::encodeName(DocPath);
    struct stat was {};
    ASSERT_EQ(::stat(docs.constData(), &was), 0);
    const auto word = [](const char *Key, const QString &Arg = QString()) {
        return Arg.isEmpty() ? Translate(QLatin1String(Key)) : VadFormat(Translate(QLatin1String(Key)), {Arg});
    };
    struct TCase {
        const char *What;
        mode_t Mode;
        uid_t Owner;
        const char *Acl; // setfacl -m, or none
        QString Takers, Todo;
        gid_t Group = gid_t(-1); // the folder's group, where it changes
    };
    const gid_t nogroup = 65534;
    const TCase cases[] = {
        {"writable by others", 0757, was.st_uid, nullptr, word("AddersOthers"), word("AddersTodoOpen")},
        {"writable by a group that has no member (whoever is given it later)", 0775, was.st_uid, nullptr, word("AddersGroup", GroupName(nogroup)),
         word("AddersTodoOpen"), nogroup},
        {"sticky and writable by others", 01777, was.st_uid, nullptr, word("AddersOthers"),
         word("AddersTodoOpen")},
        {"another user's", 0755, kOther, nullptr, word("AddersUser", other), word("AddersTodoOwner", other)},
        {"a user its access list names", 0755, was.st_uid, "u:4244:rwx", word("AddersUser", other),
         word("AddersTodoListed")},
        {"a group its access list names", 01755, was.st_uid, "g:4244:rwx", word("AddersGroup", other),
         word("AddersTodoListed")},
    };
    QString shown = QDir::toNativeSeparators(DocPath);
    shown.chop(1);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        if ((c.Owner != was.st_uid || c.Group != gid_t(-1)) && !apptest::runningAsRoot())
            continue;
        soft->VadDB->CloseDB();
        const auto before = folderDigest(DocPath);
        soft->VadDB->OpenDB();
        ASSERT_EQ(::chmod(docs.constData(), c.Mode), 0);
        if (c.Acl)
            ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QLatin1String(c.Acl), DocPath}), 0)
                << "setfacl (Debian's acl)";
        ASSERT_EQ(::chown(docs.constData(), c.Owner, c.Group), 0);
        error.clear();
        EXPECT_FALSE(restore(zip));
        EXPECT_EQ(error, VadFormat(Translate(QStringLiteral("RestoreOthersMayAdd")), {shown, c.Takers, c.Todo}))
            << error.toStdString();
        ASSERT_EQ(::chown(docs.constData(), was.st_uid, was.st_gid), 0);
        ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-b"), DocPath}), 0);
        ASSERT_EQ(::chmod(docs.constData(), was.st_mode & 07777), 0);
        EXPECT_EQ(count(QStringLiteral("tName='current'")), 1);
        soft->VadDB->CloseDB();
        EXPECT_EQ(folderDigest(DocPath), before);
        EXPECT_EQ(QDir(DocPath).entryList({QStringLiteral("Restore*")}, QDir::AllEntries | QDir::System), QStringList());
        soft->VadDB->OpenDB();
    }
    // The user's own folder: each current file renamed aside, the restored
    // one onto its name.
    ASSERT_EQ(::chmod(docs.constData(), 0700), 0);
    ASSERT_TRUE(restore(zip)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("tName='from archive'")), 1);
    EXPECT_EQ(count(QStringLiteral("tName='current'")), 0);
    EXPECT_EQ(readFile(DocPath + QStringLiteral("VadBirGroup.dat")), groupFile({QStringLiteral("restored")}));
    EXPECT_EQ(readFile(DocPath + QStringLiteral("SysOp3.set")), settingsFile(QStringLiteral("restored")));
    EXPECT_EQ(QDir(DocPath).entryList({QStringLiteral("Restore*")}, QDir::AllEntries | QDir::System), QStringList());
}

// A backup whose records keep a photo beside a person who is not there (a
// row of BirAttach for the key the next person takes): restored and then a
// person added, the list shows that person with no photo, as an import would.
TEST_F(AppBackupRestore, APhotoOfNoPersonIsDroppedAtTheRestore)
{
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='Bir'")) && q.next());
    const qint64 next = q.value(0).toLongLong() + 1;
    q.finish();
    exec(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, tFileName, bAttach) VALUES (%1, '%2', '%2', x'FFD8FFE000104A464946')")
             .arg(next)
             .arg(QLatin1String(BirPhotoItem)));
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    const QString zip = dir.filePath(QStringLiteral("orphan.zip"));
    writeZip(zip, {{QStringLiteral("VadBir.sqlite"), recordBytes(QStringLiteral("restored"))}});
    ASSERT_TRUE(restore(zip)) << error.toStdString();
    TMyData later;
    later.NameSrc = QStringLiteral("later");
    const qint64 key = soft->VadDB->MyDataToDB(later, true, 1);
    ASSERT_EQ(key, next);
    QSqlQuery shown(soft->VadDB->VadBirDB->Database());
    ASSERT_TRUE(shown.exec(QStringLiteral("SELECT %1 FROM Bir WHERE iKey=%2").arg(BirPhotoLengthSQL()).arg(key)) && shown.next());
    EXPECT_TRUE(shown.value(0).isNull()) << shown.value(0).toLongLong();
}

// A new person Name in the records Db shows; its key.
qint64 addPerson(TVadDB &Db, const QString &Name)
{
    TMyData person;
    person.NameSrc = Name;
    return Db.MyDataToDB(person, true, 1);
}

// An archive of Items written as the backup screen writes one (Type: a backup
// or an export) into the backup folder; its path, or empty with the error.
QString writeArchive(TDidIriz &Root, TBackupType Type, const QString &Name, QString &Error)
{
    TVadDB &db = *Root.VadDB;
    TBackupSources sources;
    QStringList left;
    if (!OpenBackupSources(*db.Doc, {true, true, true}, Type, db.BirFile(), true, sources, left, Error))
        return {};
    const QString zip = BackupPath + Name;
    db.CloseDB();
    bool written = false;
    {
        std::unique_ptr<TDBCopyDir> work;
        written = SettleBackupSources(sources, work, Error) && WriteBackupArchive(zip, sources, Error);
        sources.clear();
    }
    db.OpenDB();
    return written ? zip : QString();
}

// A disk with neither renameat2's flags nor hard links (a VirtualBox shared
// folder, a FUSE exFAT driver), played by WriteFailures.c: a name can be given
// there only by a plain rename. In the program's own folders, where no other
// user may make an entry, the user's records are made at the first start,
// saved, exported, backed up and restored as on any disk.
TEST(AppPlainRenameDisk, RecordsAreMadeSavedExportedAndRestored)
{
    qputenv("VELMORA_TEST_NO_RENAME_FLAGS", "1");
    qputenv("VELMORA_TEST_NO_LINK", "1");
    const auto disk = qScopeGuard([] {
        qunsetenv("VELMORA_TEST_NO_RENAME_FLAGS");
        qunsetenv("VELMORA_TEST_NO_LINK");
    });
    apptest::TProgramFolder dir;
    QString error;
    {
        // The first start makes the records and copies the word base.
        TDidIriz root(1, true);
        EXPECT_EQ(root.StartNotesText().toStdString(), "");
        ASSERT_TRUE(root.VadDB->VadBirDB && root.VadDB->VadBirDB->Connected());
        EXPECT_TRUE(QFileInfo(DocPath + QStringLiteral("VadBir.sqlite")).isFile());
        EXPECT_TRUE(QFileInfo(DocPath + QStringLiteral("VadWord.sqlite")).isFile());
        const int samples = root.VadDB->BirRecordCount();
        EXPECT_GT(samples, 0);
        // Saved: a person and the options.
        const qint64 saved = addPerson(*root.VadDB, QStringLiteral("saved"));
        ASSERT_GT(saved, 0);
        root.SysOp->BackupRemind = 17;
        root.OpSave();
        // Exported and packed as the export screen packs it.
        ASSERT_TRUE(BirExport(*root.VadDB, {saved}, error)) << error.toStdString();
        const QString bir = writeArchive(root, TBackupType::Export, QStringLiteral("saved.bir"), error);
        ASSERT_FALSE(bir.isEmpty()) << error.toStdString();
        EXPECT_TRUE(RemoveBirExportFile(*root.VadDB->Doc));
        // Backed up, changed, and restored.
        const QString zip = writeArchive(root, TBackupType::Backup, QStringLiteral("backup.zip"), error);
        ASSERT_FALSE(zip.isEmpty()) << error.toStdString();
        addPerson(*root.VadDB, QStringLiteral("later"));
        root.SysOp->BackupRemind = 3;
        root.OpSave();
        QStringList restored;
        ASSERT_TRUE(RestoreBackupArchive(*root.VadDB, zip, {true, true, true}, restored, error)) << error.toStdString();
        EXPECT_EQ(apptest::personsNamed(*root.VadDB, QStringLiteral("saved")), 1);
        EXPECT_EQ(apptest::personsNamed(*root.VadDB, QStringLiteral("later")), 0);
        EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(DocPath)));
        // The exchange archive is taken in.
        const std::unique_ptr<TImportStaging> staged = ExtractExportArchive(bir, DocFolder(), error);
        ASSERT_TRUE(staged) << error.toStdString();
        EXPECT_EQ(BirImport(*root.VadDB, *staged, 1, error), 1) << error.toStdString();
        EXPECT_EQ(apptest::personsNamed(*root.VadDB, QStringLiteral("saved")), 2);
    }
    // The next start opens what was restored, with its options.
    TDidIriz again(1, true);
    EXPECT_EQ(again.StartNotesText().toStdString(), "");
    ASSERT_TRUE(again.VadDB->VadBirDB && again.VadDB->VadBirDB->Connected());
    EXPECT_EQ(apptest::personsNamed(*again.VadDB, QStringLiteral("saved")), 2);
    EXPECT_EQ(again.SysOp->BackupRemind, 17);
}

// On that disk a name is given by a plain rename once it is seen free, and
// only in a folder where no other user may make an entry: elsewhere nothing
// moves, and the words name who may, the folder and what to do. A name
// something stands at (a link that leads nowhere too) is never taken.
TEST(AppPlainRenameDisk, ANameIsGivenOnlyWhereNoOtherUserMayMakeAnEntry)
{
    qputenv("VELMORA_TEST_NO_RENAME_FLAGS", "1");
    qputenv("VELMORA_TEST_NO_LINK", "1");
    const auto disk = qScopeGuard([] {
        qunsetenv("VELMORA_TEST_NO_RENAME_FLAGS");
        qunsetenv("VELMORA_TEST_NO_LINK");
    });
    const auto word = [](const char *Key, const QString &Arg = QString()) {
        return Arg.isEmpty() ? Translate(QLatin1String(Key)) : VadFormat(Translate(QLatin1String(Key)), {Arg});
    };
    const gid_t nogroup = 65534;
    struct TCase {
        const char *What;
        mode_t Mode;
        const char *AtTo; // what stands at the new name: "", "file" or "dangling"
        QString Who, Todo; // empty: no other user may make an entry
        gid_t Group = gid_t(-1);
        const char *Acl = nullptr;
    };
    const TCase cases[] = {
        {"the user's own folder", 0700, ""},
        {"a file at the name", 0700, "file"},
        {"a link that leads nowhere at the name", 0700, "dangling"},
        {"writable by others, sticky", 01777, "", word("AddersOthers"), word("AddersTodoOpen")},
        {"writable by a group that has no member", 0775, "", word("AddersGroup", GroupName(nogroup)), word("AddersTodoOpen"),
         nogroup},
        {"a user its access list names", 0755, "", word("AddersUser", QStringLiteral("4244")), word("AddersTodoListed"),
         gid_t(-1), "u:4244:rwx"},
    };
    QTemporaryDir base;
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Group != gid_t(-1) && !apptest::runningAsRoot())
            continue;
        const QString d = base.path() + QStringLiteral("/case%1/").arg(++n);
        ASSERT_TRUE(QDir().mkpath(d));
        writeFile(d + QStringLiteral("a"), "mine");
        if (QByteArray(c.AtTo) == "file")
            writeFile(d + QStringLiteral("b"), "there");
        else if (QByteArray(c.AtTo) == "dangling")
            ASSERT_EQ(::symlink("nowhere", QFile::encodeName(d + QStringLiteral("b")).constData()), 0);
        const QByteArray path = QFile::encodeName(d);
        ASSERT_EQ(::chmod(path.constData(), c.Mode), 0);
        ASSERT_EQ(::chown(path.constData(), uid_t(-1), c.Group), 0);
        if (c.Acl)
            ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QLatin1String(c.Acl), d}), 0)
                << "setfacl (Debian's acl)";
        const TFolder folder = FolderAt(d);
        errno = 0;
        const bool moved = RenameNoReplace(folder, QStringLiteral("a"), folder, QStringLiteral("b"));
        const int error = errno;
        const bool free = !*c.AtTo && c.Who.isEmpty();
        EXPECT_EQ(moved, free);
        EXPECT_EQ(readFile(d + (free ? QStringLiteral("b") : QStringLiteral("a"))), QByteArray("mine"));
        if (*c.AtTo)
            EXPECT_EQ(error, EEXIST);
        if (!c.Who.isEmpty()) {
            EXPECT_EQ(error, NameOpenToOthers);
            QString shown = QDir::toNativeSeparators(d);
            shown.chop(1);
            EXPECT_EQ(NameOpenToOthersWords(folder.Fd(), shown).toStdString(),
                      VadFormat(Translate(QStringLiteral("NameOpenToOthers")), {shown, c.Who, c.Todo}).toStdString());
        }
    }
}

} // namespace
