// What a backup makes besides its archive: a settled copy of a database whose
// journal must be rolled back, in the temporary folder, and the archive while
// it is written, beside its place. Each lives as long as its backup: a backup
// killed outright leaves them to the next backup or start, which removes them
// and never those of a backup that still runs. A restore that cannot write its
// staged files says why; a backup whose settings cannot be saved says what it
// holds of them.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupScreenRun.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "common/HeldChild.h"
#include "foundation/FuncFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <QtSql/QSqlError>

#include <csignal>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <utility>

using namespace backuptest;

namespace backupwork {

// "<documents folder>\n<backup folder>\n<file for the screen's message>\n<the
// items checked, as "110">\n<backup or export>" for a child that backs the
// folder up (or exports its persons) on the backup screen.
constexpr char kWorkBackupEnv[] = "VELMORA_WORK_BACKUP_CHILD";
// "<documents folder>\n<backup file>\n<file for the error>" for a child that
// restores on a disk that fills up.
constexpr char kFullRestoreEnv[] = "VELMORA_FULL_RESTORE_CHILD";

const QString kAside = QStringLiteral("VadBir_unreadable.sqlite");

// This user's backup work folders in Dir.
QStringList workFolders(const QString &Dir)
{
    return QDir(Dir).entryList({QStringLiteral("velmora-backup-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// What a backup writes beside its archive in Dir.
QStringList partials(const QString &Dir)
{
    return QDir(Dir).entryList({QStringLiteral("*.part*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

void childLanguage(TVadLang &Lang)
{
    Lang.SetLangID(0);
    VadLang = &Lang;
}

// The child: the program on the folder, an option changed in this session, a
// backup of the items (or an export) into the backup folder on the backup
// screen, the screen's message written to a file. What happens while its
// archive is written (a kill, a hold) the preloaded renames say
// (WriteFailures.c).
TEST(AppBackupWorkChild, Backup)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kWorkBackupEnv)).split(u'\n');
    if (spec.size() != 5)
        GTEST_SKIP() << "runs as the child of the backup work tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    BackupPath = DownloadPath = spec[1];
    TempPath = spec[2] + QStringLiteral(".tmp/");
    QDir().mkpath(TempPath);
    TVadLang lang(nullptr, QString());
    childLanguage(lang);
    VadConstLoadFromStr(VadConstText());
    const QString said =
        backupOnScreen(spec[3], spec[4] == QLatin1String("export") ? TBackupType::Export : TBackupType::Backup);
    writeFile(spec[2], said.toUtf8());
    VadLang = nullptr;
}

// The child: the documents folder made on a disk of its own, which is then
// filled up, though the system still reports room; the backup restored there.
TEST(AppBackupWorkChild, Restore)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kFullRestoreEnv)).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the full disk test only";
    DocPath = spec[0];
    QDir().mkpath(DocPath);
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    TVadLang lang(nullptr, QString());
    childLanguage(lang);
    QString error = QStringLiteral("the records did not open");
    {
        TVadDB db;
        db.OpenDB();
        if (db.VadBirDB && db.VadBirDB->Connected()) {
            const QByteArray before = BirRowsDigest(db.VadBirDB->Database());
            {
                QFile fill(spec[0] + QStringLiteral("fill"));
                fill.open(QIODevice::WriteOnly);
                const QByteArray block(4096, 'f');
                while (fill.write(block) == block.size() && fill.flush()) {
                }
            }
            FolderBytesFreeHook = [](const QString &) { return qint64(1) << 40; };
            QStringList restored;
            if (RestoreBackupArchive(db, spec[1], {true, false, false}, restored, error))
                error = QStringLiteral("restored");
            FolderBytesFreeHook = nullptr;
            if (!db.VadBirDB || !db.VadBirDB->Connected() || BirRowsDigest(db.VadBirDB->Database()) != before)
                error += QStringLiteral("\nthe records changed");
        }
    }
    writeFile(spec[2], error.toUtf8());
    VadLang = nullptr;
}

class AppBackupWork : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        soft->OpSave();
        soft->VadDB->CloseDB();
        records = dir.filePath(QStringLiteral("records.sqlite"));
        ASSERT_TRUE(QFile::copy(DocPath + QStringLiteral("VadBir.sqlite"), records));
        addPersons(records, 400);
        whole = rowDigest(records);
        ASSERT_FALSE(whole.isEmpty());
        soft->VadDB->OpenDB();
    }
    void TearDown() override
    {
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        AppEnv::TearDown();
    }
    static void addPersons(const QString &File, int Count)
    {
        TSQLDB c(QStringLiteral("WorkAdd"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                                          "INSERT INTO Bir (tName, iGroup, tMemo) SELECT 'p'||i, 1, hex(randomblob(2000)) FROM n")
                               .arg(Count)))
            << q.lastError().text().toStdString();
        q = QSqlQuery();
        d.close();
    }
    // The persons of a records file, read-only; empty when it does not open.
    static QByteArray rowDigest(const QString &File)
    {
        TSQLDB c(QStringLiteral("WorkDigest"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!d.open())
            return {};
        const QByteArray digest = BirRowsDigest(d);
        d.close();
        return digest;
    }
    // A program folder with the user's records and, beside them, the records
    // the program once set aside, with the journal of a save cut short (Hot)
    // or a journal that holds nothing. Its documents and backup folders.
    QString programFolder(const QString &Name, bool Hot)
    {
        const QString program = dir.filePath(Name);
        const QString doc = program + QStringLiteral("/Documents/");
        QDir().mkpath(doc);
        QDir().mkpath(program + QStringLiteral("/Backup"));
        for (const QString &f : QDir(DocPath).entryList({QStringLiteral("*.set"), QStringLiteral("VadBir.sqlite")}, QDir::Files))
            EXPECT_TRUE(QFile::copy(DocPath + f, doc + f));
        EXPECT_TRUE(QFile::copy(records, doc + kAside));
        if (Hot)
            leaveHotJournal(doc + kAside);
        else
            writeFile(doc + kAside + QStringLiteral("-journal"), QByteArray(512, '\0'));
        return program;
    }
    // The environment of a child; TMPDIR as given (a null string: unset).
    static QProcessEnvironment childEnv(const QString &TempDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child writes no report of its own and runs its one test whatever the sharding.
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
            env.remove(QString::fromLatin1(v));
        env.remove(QStringLiteral("TMPDIR"));
        if (!TempDir.isNull())
            env.insert(QStringLiteral("TMPDIR"), TempDir);
        return env;
    }
    // The backup child run as the user nobody, its home at User, backing Doc
    // up into Backups with Items checked ("110"): what the screen said.
    QString backupAsNobody(const QString &User, const QString &Doc, const QString &Backups, const QString &Items)
    {
        const QString said = User + QStringLiteral("/said.txt");
        QProcess child;
        QProcessEnvironment env = childEnv(QString());
        env.insert(QStringLiteral("HOME"), User);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), User);
        env.insert(QString::fromLatin1(kWorkBackupEnv), Doc + u'\n' + Backups + u'\n' + said + u'\n' + Items + QStringLiteral("\nbackup"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                                                QStringLiteral("--gtest_filter=AppBackupWorkChild.Backup")});
        EXPECT_TRUE(child.waitForFinished(120000));
        return QString::fromUtf8(readFile(said));
    }
    // Starts the backup child on Program's folders: its message goes to Said.
    // Mode: none; kill (killed at the archive's first rename, while it is
    // written); hold (held there, Said + ".held" made, until Said + ".go" is
    // there); make (held so just before the archive's file is made). Flock:
    // flock as a network disk answers it (NetworkDiskFlock.c), empty for the
    // system's. Wrapper: a command the child is started through. Env: more of
    // its environment.
    static void startBackup(QProcess &Child, const QString &Program, const QString &Said, const QString &Mode,
                            const QString &TempDir, const char *Items = "100", const char *Type = "backup",
                            const QString &Flock = QString(), const QStringList &Wrapper = {},
                            const QMap<QString, QString> &Env = {})
    {
        QProcessEnvironment env = childEnv(TempDir);
        for (auto it = Env.cbegin(); it != Env.cend(); ++it)
            env.insert(it.key(), it.value());
        env.insert(QString::fromLatin1(kWorkBackupEnv), Program + QStringLiteral("/Documents/\n") + Program +
                                                             QStringLiteral("/Backup/\n") + Said + u'\n' +
                                                             QLatin1String(Items) + u'\n' + QLatin1String(Type));
        const QString archive = QLatin1String(Type) == QLatin1String("export") ? QStringLiteral("VadBirExport.bir")
                                                                                : QStringLiteral("20260307.zip");
        if (Mode == QLatin1String("kill") || Mode == QLatin1String("hold")) {
            env.insert(QStringLiteral("VELMORA_TEST_STOP_AT"), archive);
            env.insert(QStringLiteral("VELMORA_TEST_STOP"), Mode == QLatin1String("kill") ? Mode : QStringLiteral("hold:") + Said);
        }
        if (Mode == QLatin1String("make")) {
            // The archive's file is made under its own name in its work folder.
            env.insert(QStringLiteral("VELMORA_TEST_STOP_MAKE"), archive);
            env.insert(QStringLiteral("VELMORA_TEST_STOP"), QStringLiteral("hold:") + Said);
        }
        if (!Flock.isEmpty()) {
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_NETWORK_FLOCK_LIB));
            env.insert(QStringLiteral("VELMORA_TEST_FLOCK"), Flock);
        }
        Child.setProcessEnvironment(env);
        Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList args{QStringLiteral("--gtest_filter=AppBackupWorkChild.Backup")};
        if (Wrapper.isEmpty())
            Child.start(QCoreApplication::applicationFilePath(), args);
        else
            Child.start(Wrapper.first(), Wrapper.mid(1) + QStringList{QCoreApplication::applicationFilePath()} + args);
        ASSERT_TRUE(Child.waitForStarted(30000));
    }
    // Runs the backup child to its end. True when it was killed.
    static bool runBackup(const QString &Program, const QString &Said, const QString &Mode, const QString &TempDir)
    {
        QProcess child;
        startBackup(child, Program, Said, Mode, TempDir);
        EXPECT_TRUE(child.waitForFinished(120000));
        return child.exitStatus() == QProcess::CrashExit;
    }
    // Starts the backup child held while it writes its archive, and waits
    // until it is.
    static void holdBackup(QProcess &Child, const QString &Program, const QString &Said, const QString &TempDir)
    {
        ASSERT_NO_FATAL_FAILURE(startBackup(Child, Program, Said, QStringLiteral("hold"), TempDir));
        ASSERT_TRUE(testutil::waitHeld(Child, Said))
            << "the backup ended before its archive was written: " << readFile(Said).toStdString();
    }
    // Lets a held backup go on, and waits for its end.
    static void releaseBackup(QProcess &Child, const QString &Said)
    {
        writeFile(Said + QStringLiteral(".go"), "go");
        EXPECT_TRUE(Child.waitForFinished(120000));
        EXPECT_EQ(Child.exitStatus(), QProcess::NormalExit);
    }
    // The archive of the day holds the set-aside records as last saved whole, no side file.
    void checkArchive(const QString &Program)
    {
        const QString zip = Program + QStringLiteral("/Backup/20260307.zip");
        const QStringList names = zipNames(zip);
        EXPECT_TRUE(names.contains(kAside)) << names.join(u',').toStdString();
        for (const QString &n : names)
            for (const char *side : {"-journal", "-wal", "-shm"})
                EXPECT_FALSE(n.contains(QLatin1String(side))) << n.toStdString();
        const QString out = dir.filePath(QStringLiteral("archived.sqlite"));
        QFile::remove(out);
        writeFile(out, zipEntry(zip, kAside));
        EXPECT_EQ(rowDigest(out), whole);
    }

    // Another backup (its archive whole) or a start of the program on Program's folders.
    void runAnother(const QString &Program, const QString &Kind, const QString &TempDir)
    {
        if (Kind == QLatin1String("backup")) {
            const QString said = Program + QStringLiteral("/other.txt");
            EXPECT_FALSE(runBackup(Program, said, QStringLiteral("none"), TempDir));
            const QString text = QString::fromUtf8(readFile(said));
            EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
            checkArchive(Program);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(apptest::linkProgramInto(Program));
        const QString home = Program + QStringLiteral("/home");
        QDir().mkpath(home);
        apptest::TProgramChild start(Program, home, 1);
        start.setEnv(QStringLiteral("TMPDIR"), TempDir);
        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
    }

    QString records;
    QByteArray whole;
};

// A backup of records beside which a save was cut short: the archive holds
// them as last saved whole, rolled back in a copy in the temporary folder;
// where nothing needs rolling back (a journal that holds nothing) they are
// archived as they stand and no copy is made. The copy follows the rules of
// the temporary folder whatever TMPDIR says: unset, naming a folder that is
// not there, or naming the root (root's own) it goes to the system's, never at
// the root; it is gone when the backup is.
TEST_F(AppBackupWork, ACopyIsMadeOnlyToRollBackAndInTheTemporaryFolder)
{
    enum class TTemp { Own, Unset, Missing, Root };
    struct TCase {
        const char *Name;
        bool Hot;
        TTemp Temp;
    };
    int run = 0;
    for (const TCase &c : {TCase{"a journal that holds nothing", false, TTemp::Own}, TCase{"a hot journal", true, TTemp::Own},
                           TCase{"a hot journal, no TMPDIR", true, TTemp::Unset},
                           TCase{"a hot journal, TMPDIR not there", true, TTemp::Missing},
                           TCase{"a hot journal, TMPDIR the root", true, TTemp::Root}}) {
        SCOPED_TRACE(c.Name);
        const QString program = programFolder(QStringLiteral("look%1").arg(run++), c.Hot);
        const QString own = program + QStringLiteral("/temp");
        QDir().mkpath(own);
        const QString temp = c.Temp == TTemp::Own       ? own
                             : c.Temp == TTemp::Missing ? program + QStringLiteral("/no-such-folder")
                             : c.Temp == TTemp::Root    ? QStringLiteral("/")
                                                        : QString();
        const QStringList atRoot = workFolders(QStringLiteral("/"));
        const QString said = program + QStringLiteral("/said.txt");
        // What stands while the archive is written.
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(holdBackup(child, program, said, temp));
        EXPECT_EQ(workFolders(QStringLiteral("/")), atRoot) << "a work folder at the root";
        if (c.Temp == TTemp::Own)
            EXPECT_EQ(workFolders(own).isEmpty(), !c.Hot) << workFolders(own).join(u' ').toStdString();
        releaseBackup(child, said);
        const QString text = QString::fromUtf8(readFile(said));
        EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
        checkArchive(program);
        EXPECT_EQ(workFolders(QStringLiteral("/")), atRoot);
        EXPECT_EQ(workFolders(own), QStringList());
        EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/no-such-folder")));
    }
}

// A backup and an export on a network disk, where flock answers as NFS does
// (an exclusive one only on a file open for writing) or where every flock
// fails (no lock service): the archive is built in its held folder all the
// same and is whole, the backup's work copy of records left to roll back is
// made in the temporary folder, and nothing is left beside. A disk that is
// full says that it is full, not that the backup file cannot be written.
TEST_F(AppBackupWork, ABackupAndAnExportOnANetworkDiskWriteWholeArchives)
{
    const bool mounts = apptest::runningAsRoot() &&
                        QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("true")}) == 0;
    struct TCase {
        const char *Name;
        const char *Flock;
        const char *Type;
        bool FullDisk; // the backup folder a small disk of its own, too small for the archive
    };
    int run = 0;
    for (const TCase &c : {TCase{"a backup, the system's flock", "", "backup", false},
                           TCase{"a backup, flock only for writing", "readonly", "backup", false},
                           TCase{"a backup, no flock", "nolock", "backup", false},
                           TCase{"an export, flock only for writing", "readonly", "export", false},
                           TCase{"an export, no flock", "nolock", "export", false},
                           TCase{"a backup onto a full disk, flock only for writing", "readonly", "backup", true},
                           TCase{"a backup onto a full disk, no flock", "nolock", "backup", true},
                           TCase{"an export onto a full disk, no flock", "nolock", "export", true}}) {
        SCOPED_TRACE(c.Name);
        if (c.FullDisk && !mounts)
            continue; // needs root and a mount of its own
        const bool backup = qstrcmp(c.Type, "backup") == 0;
        const QString program = programFolder(QStringLiteral("network%1").arg(run++), true);
        // An export of the 400 persons, larger than the small disk.
        if (!backup) {
            QFile::remove(program + QStringLiteral("/Documents/VadBir.sqlite"));
            ASSERT_TRUE(QFile::copy(records, program + QStringLiteral("/Documents/VadBir.sqlite")));
        }
        const QString backups = program + QStringLiteral("/Backup/");
        const QString temp = program + QStringLiteral("/temp");
        QDir().mkpath(temp);
        const QString said = program + QStringLiteral("/said.txt");
        const QStringList wrapper =
            c.FullDisk ? QStringList{QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                                     QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\""), backups}
                       : QStringList();
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(startBackup(child, program, said, QStringLiteral("none"), temp, "100", c.Type,
                                            QLatin1String(c.Flock), wrapper));
        EXPECT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        const QString text = QString::fromUtf8(readFile(said));
        if (c.FullDisk) {
            EXPECT_TRUE(text.contains(Translate(QStringLiteral("DiskFull")))) << text.toStdString();
            EXPECT_FALSE(text.contains(Translate(QStringLiteral("BackupWriteFailed")))) << text.toStdString();
        } else if (backup) {
            EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
            checkArchive(program);
        } else {
            EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("ExportOk")))) << text.toStdString();
            EXPECT_EQ(zipNames(backups + QStringLiteral("VadBirExport.bir")), QStringList{QStringLiteral("VadBirExport.sqlite")});
        }
        EXPECT_EQ(workFolders(temp), QStringList());
        EXPECT_EQ(partials(backups), QStringList());
    }
}

// A backup of records left to roll back whose work copy cannot be made
// because the temporary folder's disk is full: the message says the copy could
// not be made and that the disk is full; nothing is archived nor left behind.
TEST_F(AppBackupWork, AWorkCopyOnAFullTemporaryDiskSaysTheDiskIsFull)
{
    if (!apptest::runningAsRoot() ||
        QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "needs root and a mount of its own";
    const QString program = programFolder(QStringLiteral("fulltemp"), true);
    const QString temp = program + QStringLiteral("/temp");
    QDir().mkpath(temp);
    const QString said = program + QStringLiteral("/said.txt");
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(startBackup(child, program, said, QStringLiteral("none"), temp, "100", "backup", QString(),
                                        {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("sh"),
                                         QStringLiteral("-c"),
                                         QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\""), temp}));
    EXPECT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    const QString text = QString::fromUtf8(readFile(said));
    const QString copyFailed =
        VadFormat(Translate(QStringLiteral("BackupDBCopyFailed")), {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
    EXPECT_TRUE(text.contains(copyFailed)) << text.toStdString();
    EXPECT_TRUE(text.contains(Translate(QStringLiteral("DiskFull")))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/Backup/20260307.zip")));
    EXPECT_EQ(partials(program + QStringLiteral("/Backup/")), QStringList());
}

// A backup killed while it writes its archive leaves its work copy and its
// partial archive; the next backup, or the next start of the program, removes
// both, and that backup's archive is whole. A backup folder that is a link the
// user made (to a second disk) is swept through it; where another user has put
// a link to that place at the folder's name since, it is not followed, and
// what lies where it leads stays.
TEST_F(AppBackupWork, WhatAKilledBackupLeftGoesWithTheNextBackupOrStart)
{
    enum class TLink { None, Own, Others };
    struct TCase {
        const char *Name;
        const char *Next;
        TLink Link; // Backup/ a link to a folder of the user's elsewhere
    };
    int run = 0;
    for (const TCase &c : {TCase{"the next backup", "backup", TLink::None}, TCase{"the next start", "start", TLink::None},
                           TCase{"the next backup, through the user's link", "backup", TLink::Own},
                           TCase{"the next start, through the user's link", "start", TLink::Own},
                           TCase{"the next start, through another user's link", "start", TLink::Others}}) {
        SCOPED_TRACE(c.Name);
        const passwd *nobody = ::getpwnam("nobody");
        if (c.Link == TLink::Others && (!apptest::runningAsRoot() || !nobody))
            continue;
        const QString program = programFolder(QStringLiteral("killed-%1").arg(run++), true);
        const QString backups = program + QStringLiteral("/Backup");
        if (c.Link != TLink::None) {
            const QString disk = program + QStringLiteral("-second-disk");
            ASSERT_TRUE(QDir(backups).removeRecursively() && QDir().mkpath(disk));
            ASSERT_TRUE(QFile::link(disk, backups));
        }
        const QString temp = program + QStringLiteral("/temp");
        QDir().mkpath(temp);
        const QString said = program + QStringLiteral("/said.txt");
        ASSERT_TRUE(runBackup(program, said, QStringLiteral("kill"), temp)) << "the backup was not killed";
        ASSERT_FALSE(workFolders(temp).isEmpty());
        const QStringList left = partials(backups);
        ASSERT_FALSE(left.isEmpty());
        if (c.Link == TLink::Others)
            ASSERT_EQ(::lchown(QFile::encodeName(backups).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        runAnother(program, QLatin1String(c.Next), temp);
        EXPECT_EQ(workFolders(temp), QStringList());
        EXPECT_EQ(partials(backups), c.Link == TLink::Others ? left : QStringList());
    }
}

// What a start of the program removes: only a work folder this program made
// (marked inside by it, this user's) whose program is gone, and only in the
// program's own work places. A user's folders that merely look like a killed
// backup's (another tool's partial download, a folder of the user's naming, a
// look-alike with no mark or with a mark of another user's, an empty folder)
// stay with every file, in the downloads folder and in the program's own
// folders alike; a running backup keeps its folders; a killed one's go.
TEST_F(AppBackupWork, AStartRemovesOnlyWhatThisProgramMade)
{
    const QString program = programFolder(QStringLiteral("sweep"), true);
    const QString home = program + QStringLiteral("/home");
    const QString backups = program + QStringLiteral("/Backup/");
    const QString temp = program + QStringLiteral("/temp");
    QDir().mkpath(temp);
    struct TCase {
        const char *Name;
        const char *Folder;               // under the program folder
        QList<QPair<const char *, QByteArray>> Files;
        bool OtherUsers;                  // made over to nobody
    };
    const QByteArray film(10 << 10, 'f');
    const QByteArray forged = "velmora work folder\n999999\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
                              QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    const QList<TCase> kept{
        {"another tool's partial download", "home/Downloads/film.mkv.part.abc123", {{"film.mkv", film}, {"film.mkv.Ab12cD", "part"}}, false},
        {"a folder of the user's naming", "home/Downloads/report.pdf.part.backup", {{"report.pdf", "%PDF"}}, false},
        {"a look-alike without a mark", "Backup/20250101.zip.part.Qw12Er", {{"20250101.zip", "PK"}, {"20250101.zip.Zx98Yv", "PK"}}, false},
        {"a look-alike in the program's tmp", "tmp/notes.txt.part.abc123", {{"notes.txt", "notes"}}, false},
        {"a forged mark of another user's", "Backup/20250102.zip.part.Fo12ge", {{"20250102.zip", "PK"}, {".velmora-work", forged}}, true},
        {"an empty folder of the user's", "Backup/20250103.zip.part.Em12ty", {}, false},
    };
    for (const TCase &c : kept) {
        if (c.OtherUsers && !apptest::runningAsRoot())
            continue;
        const QString folder = program + u'/' + QLatin1String(c.Folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const auto &f : c.Files)
            writeFile(folder + u'/' + QLatin1String(f.first), f.second);
        if (c.OtherUsers)
            apptest::TProgramChild::ownByNobody(folder);
    }
    // A backup that runs, and one that was killed while it wrote its archive.
    const QString heldSaid = program + QStringLiteral("/held.txt");
    QProcess held;
    ASSERT_NO_FATAL_FAILURE(holdBackup(held, program, heldSaid, temp));
    const QStringList liveParts = partials(backups).filter(QRegularExpression(QStringLiteral("^20260307\\.zip\\."))),
                      liveWork = workFolders(temp);
    ASSERT_EQ(liveParts.size(), 1) << partials(backups).join(u' ').toStdString();
    const QStringList partsBefore = partials(backups);
    ASSERT_TRUE(runBackup(program, program + QStringLiteral("/killed.txt"), QStringLiteral("kill"), temp))
        << "the backup was not killed";
    QStringList deadParts = partials(backups), deadWork = workFolders(temp);
    for (const QString &p : partsBefore)
        deadParts.removeAll(p);
    for (const QString &w : liveWork)
        deadWork.removeAll(w);
    ASSERT_EQ(deadParts.size(), 1) << partials(backups).join(u' ').toStdString();
    ASSERT_EQ(deadWork.size(), 1) << workFolders(temp).join(u' ').toStdString();

    runAnother(program, QStringLiteral("start"), temp);
    for (const TCase &c : kept) {
        SCOPED_TRACE(c.Name);
        if (c.OtherUsers && !apptest::runningAsRoot())
            continue;
        const QString folder = program + u'/' + QLatin1String(c.Folder);
        QStringList names;
        for (const auto &f : c.Files) {
            EXPECT_EQ(readFile(folder + u'/' + QLatin1String(f.first)), f.second) << f.first;
            names << QLatin1String(f.first);
        }
        names.sort();
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), names);
    }
    for (const QString &p : liveParts)
        EXPECT_TRUE(partials(backups).contains(p)) << "a running backup's archive went: " << p.toStdString();
    for (const QString &w : liveWork)
        EXPECT_TRUE(workFolders(temp).contains(w)) << "a running backup's copy went: " << w.toStdString();
    EXPECT_FALSE(partials(backups).contains(deadParts.first())) << "a killed backup's archive stayed";
    EXPECT_FALSE(workFolders(temp).contains(deadWork.first())) << "a killed backup's copy stayed";

    releaseBackup(held, heldSaid);
    const QString text = QString::fromUtf8(readFile(heldSaid));
    EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
    checkArchive(program);
    for (const QString &p : liveParts)
        EXPECT_FALSE(partials(backups).contains(p)) << p.toStdString();
}

// A backup that runs while another backup or a start of the program begins
// keeps its work copy and its partial archive, and ends whole.
TEST_F(AppBackupWork, ARunningBackupKeepsItsFilesWhileAnotherBackupOrStartRuns)
{
    for (const char *other : {"backup", "start"}) {
        SCOPED_TRACE(other);
        const QString program = programFolder(QStringLiteral("running-%1").arg(QLatin1String(other)), true);
        const QString backups = program + QStringLiteral("/Backup");
        const QString temp = program + QStringLiteral("/temp");
        QDir().mkpath(temp);
        const QString said = program + QStringLiteral("/said.txt");
        QProcess held;
        ASSERT_NO_FATAL_FAILURE(holdBackup(held, program, said, temp));
        const QStringList work = workFolders(temp), part = partials(backups);
        ASSERT_FALSE(work.isEmpty());
        ASSERT_FALSE(part.isEmpty());
        runAnother(program, QLatin1String(other), temp);
        for (const QString &w : work)
            EXPECT_TRUE(workFolders(temp).contains(w)) << w.toStdString();
        for (const QString &p : part)
            EXPECT_TRUE(partials(backups).contains(p)) << p.toStdString();
        releaseBackup(held, said);
        const QString text = QString::fromUtf8(readFile(said));
        EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
        checkArchive(program);
        EXPECT_EQ(workFolders(temp), QStringList());
        EXPECT_EQ(partials(backups), QStringList());
    }
}

// A restore onto a disk that fills up, the system's figure of free room
// notwithstanding (another program writing, a quota): the message names the
// full disk, never the backup as unreadable, and the records stay as they were.
TEST_F(AppBackupWork, ARestoreOntoAFullDiskSaysTheDiskIsFull)
{
    if (!apptest::runningAsRoot() ||
        QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "needs root and a mount of its own";
    const QString archive = dir.filePath(QStringLiteral("backup.zip"));
    writeZip(archive, {{QStringLiteral("VadBir.sqlite"), readFile(records)}});
    const QString unreadable = VadFormat(Translate(QStringLiteral("RestoreBadFile")), {QStringLiteral("\x01")}).section(u'\x01', 1);
    for (const QString &backup : {records, archive}) {
        SCOPED_TRACE(backup.toStdString());
        const QString disk = dir.filePath(QStringLiteral("disk"));
        QDir().mkpath(disk);
        const QString out = dir.filePath(QStringLiteral("restore.txt"));
        QFile::remove(out);
        QProcess child;
        QProcessEnvironment env = childEnv(QString());
        env.insert(QString::fromLatin1(kFullRestoreEnv), disk + QStringLiteral("/doc/\n") + backup + u'\n' + out);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount -t tmpfs -o size=8m tmpfs \"$0\" && exec \"$@\""), disk,
                     QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=AppBackupWorkChild.Restore")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString error = QString::fromUtf8(readFile(out));
        EXPECT_TRUE(error.contains(Translate(QStringLiteral("DiskFull")))) << error.toStdString();
        EXPECT_FALSE(error.contains(unreadable)) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("the records changed"))) << error.toStdString();
    }
}

// A backup with the settings item where the settings cannot be saved (a
// documents folder that takes no writes): with option files there it says it
// holds them as last saved; with none it says it holds no settings.
TEST_F(AppBackupWork, ABackupWhoseSettingsCannotBeSavedSaysWhatItHoldsOfThem)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make a folder another user cannot write";
    for (const bool options : {true, false}) {
        SCOPED_TRACE(options ? "option files" : "no option files");
        const QString user = dir.filePath(options ? QStringLiteral("with") : QStringLiteral("without"));
        const QString doc = user + QStringLiteral("/Documents/"), backups = user + QStringLiteral("/Backup/");
        QDir().mkpath(doc);
        QDir().mkpath(backups);
        ASSERT_TRUE(QFile::copy(records, doc + QStringLiteral("VadBir.sqlite")));
        if (options)
            ASSERT_TRUE(QFile::copy(DocPath + QStringLiteral("SysOp0.set"), doc + QStringLiteral("SysOp0.set")));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        apptest::TProgramChild::ownByNobody(user);
        ::chmod(QFile::encodeName(doc).constData(), 0555);
        const QString text = backupAsNobody(user, doc, backups, QStringLiteral("110"));
        ::chmod(QFile::encodeName(doc).constData(), 0755);
        EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
        EXPECT_EQ(text.contains(Translate(QStringLiteral("BackupOptionsUnsaved"))), options) << text.toStdString();
        EXPECT_EQ(text.contains(Translate(QStringLiteral("BackupOptionsNone"))), !options) << text.toStdString();
        EXPECT_EQ(zipNames(backups + QStringLiteral("20260307.zip")).contains(QStringLiteral("SysOp0.set")), options);
    }
}

// Records kept private (0600) with the user's own journal of a save cut short
// beside them, in a documents folder the user (nobody) may read but not
// write: the records are shown from a private copy rolled back in the
// temporary folder. A backup of them into a shared Backup/ (root's, 1777) is
// no more readable than they are, whatever the umask gave that copy: no other
// user reads the records from it. The same for records the program set aside
// with such a journal beside records anyone may read, which the backup takes
// from a copy it settles.
TEST_F(AppBackupWork, AnArchiveIsNoMoreReadableThanTheFilesItsCopiesCameFrom)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make a folder the user cannot write";
    struct TCase {
        const char *What;
        bool Writable;   // the documents folder takes the user's writes
        QString Private; // the 0600 records with the journal of a cut save
    };
    const mode_t oldMask = ::umask(022);
    const auto putBack = qScopeGuard([oldMask] { ::umask(oldMask); });
    for (const TCase &c : {TCase{"records shown from a copy", false, QStringLiteral("VadBir.sqlite")},
                           TCase{"records set aside, settled in a copy", true, kAside}}) {
        SCOPED_TRACE(c.What);
        const QString user = dir.filePath(QLatin1String(c.Writable ? "aside" : "shown"));
        const QString doc = user + QStringLiteral("/Documents/"), backups = user + QStringLiteral("/Backup/");
        QDir().mkpath(doc);
        QDir().mkpath(backups);
        ASSERT_TRUE(QFile::copy(records, doc + QStringLiteral("VadBir.sqlite")));
        if (c.Private != QStringLiteral("VadBir.sqlite"))
            ASSERT_TRUE(QFile::copy(records, doc + c.Private));
        ASSERT_NO_FATAL_FAILURE(leaveHotJournal(doc + c.Private));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        apptest::TProgramChild::ownByNobody(user);
        for (const QString &f : QDir(doc).entryList(QDir::Files))
            ASSERT_EQ(::chmod(QFile::encodeName(doc + f).constData(), f.startsWith(c.Private) ? 0600 : 0644), 0);
        ASSERT_EQ(::chown(QFile::encodeName(backups).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 01777), 0);
        ::chmod(QFile::encodeName(doc).constData(), c.Writable ? 0755 : 0555);
        const QString text = backupAsNobody(user, doc, backups, QStringLiteral("100"));
        ::chmod(QFile::encodeName(doc).constData(), 0755);
        EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(backups + QStringLiteral("20260307.zip")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << std::oct << (st.st_mode & 07777);
        EXPECT_TRUE(zipNames(backups + QStringLiteral("20260307.zip")).contains(c.Private));
    }
}

// Records in a documents folder left to root, which the runner (nobody) may
// read but not write, with the hot journal of a save cut short standing
// behind a link at the journal's name (root's 0600 journal elsewhere): the
// start shows no record and the backup is refused by name, so nothing
// half-written is archived.
TEST_F(AppBackupWork, RecordsBesideALinkAtTheJournalInAFolderTheUserCannotWriteAreNotArchived)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to leave a folder to another user";
    const QString user = dir.filePath(QStringLiteral("runner"));
    const QString doc = user + QStringLiteral("/Documents/"), backups = user + QStringLiteral("/Backup/");
    const QString locked = dir.filePath(QStringLiteral("locked"));
    for (const QString &d : {doc, backups, locked})
        ASSERT_TRUE(QDir().mkpath(d));
    const QString bir = doc + QStringLiteral("VadBir.sqlite"), journal = bir + QStringLiteral("-journal");
    ASSERT_TRUE(QFile::copy(records, bir));
    ASSERT_NO_FATAL_FAILURE(leaveHotJournal(bir));
    ASSERT_TRUE(QFile::rename(journal, locked + QStringLiteral("/journal")));
    ASSERT_EQ(::chmod(QFile::encodeName(locked + QStringLiteral("/journal")).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(locked + QStringLiteral("/journal"), journal));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    apptest::TProgramChild::ownByNobody(user);
    // The documents folder and the torn records stay root's, readable by all.
    ASSERT_EQ(::chown(QFile::encodeName(doc).constData(), 0, 0), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(journal).constData(), 0, 0), 0);
    ASSERT_EQ(::chown(QFile::encodeName(bir).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(bir).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(doc).constData(), 0755), 0);
    const QByteArray torn = readFile(bir);
    const QString text = backupAsNobody(user, doc, backups, QStringLiteral("100"));
    EXPECT_TRUE(text.contains(VadFormat(Translate(QStringLiteral("BackupSideNotTaken")),
                                        {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(bir)})))
        << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(backups + QStringLiteral("20260307.zip")));
    EXPECT_EQ(readFile(bir), torn);
    EXPECT_EQ(readFile(locked + QStringLiteral("/journal")).isEmpty(), false);
}

// Backup/ made by another user for all to write: just as the archive's file
// is to be made in its folder there, that user moves the folder aside and
// puts a link at its name, to a private folder of the runner (empty, or
// holding an archive of the runner's of the same name). The private folder
// keeps every file as it was; the backup is whole at its place and said done.
TEST_F(AppBackupWork, AnArchivesFolderSwappedForALinkLeadsNowhere)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the runner's archive of that name there" : "an empty private folder");
        const QString program = programFolder(own ? QStringLiteral("swap-own") : QStringLiteral("swap-empty"), false);
        const QString backups = program + QStringLiteral("/Backup/"), home = program + QStringLiteral("/home");
        const QString privateDir = home + QStringLiteral("/private"), temp = program + QStringLiteral("/temp");
        QDir().mkpath(privateDir);
        QDir().mkpath(temp);
        if (own)
            writeFile(privateDir + QStringLiteral("/20260307.zip"), "the runner's own archive");
        // The runner (nobody) owns the program and its private folder; Backup/
        // is the other user's (root here), open to all.
        apptest::TProgramChild::ownByNobody(program);
        ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(backups).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 0777), 0);
        const auto before = apptest::folderState(privateDir);
        const QString said = program + QStringLiteral("/said.txt");
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(startBackup(child, program, said, QStringLiteral("make"), temp, "100", "backup", QString(),
                                            {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                                             QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")},
                                            {{QStringLiteral("HOME"), home}, {QStringLiteral("XDG_RUNTIME_DIR"), home}}));
        ASSERT_TRUE(testutil::waitHeld(child, said)) << readFile(said).toStdString();
        const QStringList parts = partials(backups);
        ASSERT_EQ(parts.size(), 1) << parts.join(u' ').toStdString();
        ASSERT_TRUE(QDir(backups).rename(parts[0], QStringLiteral("moved-away")));
        ASSERT_TRUE(QFile::link(privateDir, backups + parts[0]));
        releaseBackup(child, said);
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(privateDir)), "");
        const QString text = QString::fromUtf8(readFile(said));
        EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
        checkArchive(program);
    }
}

// A finished archive (a backup's, an export's) is on the disk before it takes
// its name: its data flushed before the rename that gives it the name, the
// folder after it, so a power cut soon after the box says done finds it
// whole, never a name with missing data where the older archive stood.
TEST_F(AppBackupWork, AFinishedArchiveIsOnTheDiskBeforeItTakesItsName)
{
    struct TCase {
        const char *Type;
        const char *Archive;
    };
    for (const TCase &c : {TCase{"backup", "20260307.zip"}, TCase{"export", "VadBirExport.bir"}}) {
        SCOPED_TRACE(c.Type);
        const QString program = programFolder(QLatin1String(c.Type), false);
        const QString backups = program + QStringLiteral("/Backup/"), temp = program + QStringLiteral("/temp");
        QDir().mkpath(temp);
        // An older archive of that name, which the new one replaces.
        writeFile(backups + QLatin1String(c.Archive), "the older archive");
        const QString said = program + QStringLiteral("/said.txt"), notes = program + QStringLiteral("/notes.txt");
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(startBackup(child, program, said, QStringLiteral("none"), temp, "100", c.Type, QString(), {},
                                            {{QStringLiteral("VELMORA_TEST_SYNC_NOTE"), notes}}));
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_NE(zipNames(backups + QLatin1String(c.Archive)), QStringList()) << readFile(said).toStdString();
        // The last rename onto the name is the one in Backup/.
        const QStringList lines = QString::fromUtf8(readFile(notes)).split(u'\n', Qt::SkipEmptyParts);
        qsizetype named = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(QStringLiteral("rename ")) && lines[i].section(u' ', 2) == QLatin1String(c.Archive))
                named = i;
        ASSERT_GE(named, 0) << lines.join(u'\n').toStdString();
        const QString archive = lines[named].section(u' ', 1, 1);
        EXPECT_TRUE(lines.mid(0, named).contains(QStringLiteral("sync ") + archive))
            << "the archive took its name unflushed:\n" << lines.join(u'\n').toStdString();
        struct stat folder {};
        ASSERT_EQ(::stat(QFile::encodeName(backups).constData(), &folder), 0);
        EXPECT_TRUE(lines.mid(named).contains(QStringLiteral("sync %1:%2").arg(quint64(folder.st_dev)).arg(quint64(folder.st_ino))))
            << lines.join(u'\n').toStdString();
    }
}

// A program folder of a test's, made with its Documents/ and Backup/, a home
// holding a private folder of the runner's, and a temporary folder.
struct TRunnerFolders {
    QString program, doc, backups, home, privateDir, temp;
};
TRunnerFolders runnerFolders(const QString &Program)
{
    const QString home = Program + QStringLiteral("/home");
    TRunnerFolders f{Program, Program + QStringLiteral("/Documents/"), Program + QStringLiteral("/Backup/"),
                     home, home + QStringLiteral("/private/"), Program + QStringLiteral("/temp")};
    for (const QString &d : {f.doc, f.backups, f.privateDir, f.temp})
        EXPECT_TRUE(QDir().mkpath(d)) << d.toStdString();
    return f;
}

// What a backup child is started through to run as the user nobody.
QStringList asNobody()
{
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups")};
}

// Documents/ of a program folder open to all writes. The runner (nobody)
// backs up records and settings; just as the archive's file is made, every
// file it packs opened by then, another user renames links over SysOp0.set
// and VadBir.sqlite, to a private file and to private records of the
// runner's. The archive holds what the program opened, the records it shows
// and the options the backup saved; the private files keep every byte.
TEST_F(AppBackupWork, LinksRenamedOverTheNamesAsTheArchiveIsWrittenChangeNothing)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const auto [program, doc, backups, home, privateDir, temp] = runnerFolders(dir.filePath(QStringLiteral("renamed")));
    ASSERT_TRUE(QFile::copy(records, doc + QStringLiteral("VadBir.sqlite")));
    for (const char *f : {"SysOp0.set", "MpOp0.set"})
        ASSERT_TRUE(QFile::copy(DocPath + QLatin1String(f), doc + QLatin1String(f)));
    // The runner's own records elsewhere, without the 400 persons, and words.
    ASSERT_TRUE(QFile::copy(DocPath + QStringLiteral("VadBir.sqlite"), privateDir + QStringLiteral("records.sqlite")));
    writeFile(privateDir + QStringLiteral("words.txt"), "the runner's private words");
    apptest::TProgramChild::ownByNobody(program);
    for (const QString &f : QDir(privateDir).entryList(QDir::Files))
        ASSERT_EQ(::chmod(QFile::encodeName(privateDir + f).constData(), 0600), 0);
    for (const QString &d : {home, privateDir})
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(doc).constData(), 0777), 0);
    const auto before = apptest::folderState(privateDir);
    const QString said = program + QStringLiteral("/said.txt");
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(startBackup(child, program, said, QStringLiteral("make"), temp, "110", "backup", QString(),
                                        asNobody(), {{QStringLiteral("HOME"), home}, {QStringLiteral("XDG_RUNTIME_DIR"), home}}));
    ASSERT_TRUE(testutil::waitHeld(child, said)) << readFile(said).toStdString();
    // What the backup saved, as it stands before the other user's step.
    const QByteArray options = readFile(doc + QStringLiteral("SysOp0.set"));
    ASSERT_FALSE(options.isEmpty());
    for (const auto &[name, target] : {std::pair{"SysOp0.set", "words.txt"}, std::pair{"VadBir.sqlite", "records.sqlite"}}) {
        const QByteArray made = QFile::encodeName(doc + QLatin1String(name) + QStringLiteral(".theirs"));
        ASSERT_EQ(::symlink(QFile::encodeName(privateDir + QLatin1String(target)).constData(), made.constData()), 0);
        ASSERT_EQ(::rename(made.constData(), QFile::encodeName(doc + QLatin1String(name)).constData()), 0);
    }
    releaseBackup(child, said);
    const QString text = QString::fromUtf8(readFile(said));
    EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
    const QString zip = backups + QStringLiteral("20260307.zip");
    EXPECT_EQ(zipEntry(zip, QStringLiteral("SysOp0.set")), options);
    const QString out = dir.filePath(QStringLiteral("archived.sqlite"));
    writeFile(out, zipEntry(zip, QStringLiteral("VadBir.sqlite")));
    EXPECT_EQ(rowDigest(out), whole);
    EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(privateDir)), "");
}

// Documents/ of a program folder that is another user's: the runner (nobody)
// may read it but not write it. That user links the records' journal, or
// their log, to the hot journal or the live log of other records of the
// runner's, in a folder private to the runner. Such a link may stand for a
// save of these records cut short, and cannot be set aside there: the backup
// the runner makes into the shared Backup/ is refused, naming it, and holds
// none of the runner's other records; the private files keep every byte.
TEST_F(AppBackupWork, ABackupInAnotherUsersFolderTakesNoSideFileThroughALink)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    for (const char *side : {"-journal", "-wal"}) {
        SCOPED_TRACE(side);
        const auto [program, doc, backups, home, privateDir, temp] =
            runnerFolders(dir.filePath(QStringLiteral("theirs") + QLatin1String(side)));
        ASSERT_TRUE(QFile::copy(records, doc + QStringLiteral("VadBir.sqlite")));
        // That user's records, which the runner may read.
        ASSERT_EQ(::chmod(QFile::encodeName(doc + QStringLiteral("VadBir.sqlite")).constData(), 0644), 0);
        const QString mine = otherRecordsWith(DocPath + QStringLiteral("VadBir.sqlite"), privateDir + QStringLiteral("mine.sqlite"),
                                              side, "mine");
        ASSERT_FALSE(mine.isEmpty());
        ASSERT_TRUE(QFile::link(mine, doc + QStringLiteral("VadBir.sqlite") + QLatin1String(side)));
        for (const QString &d : {home, temp})
            apptest::TProgramChild::ownByNobody(d);
        for (const QString &d : {home, privateDir})
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 0777), 0);
        const auto before = apptest::folderState(privateDir);
        const QString said = home + QStringLiteral("/said.txt");
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(startBackup(child, program, said, QStringLiteral("none"), temp, "100", "backup", QString(),
                                            asNobody(), {{QStringLiteral("HOME"), home}, {QStringLiteral("XDG_RUNTIME_DIR"), home}}));
        EXPECT_TRUE(child.waitForFinished(120000));
        const QString text = QString::fromUtf8(readFile(said));
        const QString bir = doc + QStringLiteral("VadBir.sqlite");
        EXPECT_TRUE(text.contains(VadFormat(Translate(QStringLiteral("BackupSideNotTaken")),
                                            {QDir::toNativeSeparators(bir + QLatin1String(side)), QDir::toNativeSeparators(bir)})))
            << text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(backups + QStringLiteral("20260307.zip")));
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(privateDir)), "");
    }
}

// A documents folder the user may write but not list: the user's own of mode
// 0300, or root's drop folder of mode 0733. A backup there takes its files by
// their names: the archive holds the records and the settings, and only then
// takes the place of the older archive of that name.
TEST_F(AppBackupWork, ABackupInAFolderTheUserMayWriteButNotListHoldsItsFiles)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "root lists any folder: needs root to run the backup as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    for (const auto &[owner, mode] : {std::pair{"nobody", 0300}, std::pair{"root", 0733}}) {
        SCOPED_TRACE(owner);
        const QString program = dir.filePath(QStringLiteral("drop-%1").arg(QLatin1String(owner)));
        const QString doc = program + QStringLiteral("/Documents/"), backups = program + QStringLiteral("/Backup/");
        const QString home = program + QStringLiteral("/home"), temp = program + QStringLiteral("/temp");
        for (const QString &d : {doc, backups, home, temp})
            ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_TRUE(QFile::copy(records, doc + QStringLiteral("VadBir.sqlite")));
        for (const char *f : {"SysOp0.set", "MpOp0.set"})
            ASSERT_TRUE(QFile::copy(DocPath + QLatin1String(f), doc + QLatin1String(f)));
        writeZip(backups + QStringLiteral("20260307.zip"), {{QStringLiteral("VadBir.sqlite"), readFile(records)}});
        apptest::TProgramChild::ownByNobody(program);
        ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
        if (QLatin1String(owner) == QLatin1String("root"))
            ASSERT_EQ(::chown(QFile::encodeName(doc).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(doc).constData(), mode_t(mode)), 0);
        const QString said = program + QStringLiteral("/said.txt");
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(startBackup(child, program, said, QStringLiteral("none"), temp, "110", "backup", QString(),
                                            asNobody(), {{QStringLiteral("HOME"), home}, {QStringLiteral("XDG_RUNTIME_DIR"), home}}));
        EXPECT_TRUE(child.waitForFinished(120000));
        const QString text = QString::fromUtf8(readFile(said));
        EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("BackupOk")))) << text.toStdString();
        const QString zip = backups + QStringLiteral("20260307.zip");
        const QStringList names = zipNames(zip);
        for (const char *f : {"VadBir.sqlite", "SysOp0.set", "MpOp0.set"})
            EXPECT_TRUE(names.contains(QLatin1String(f))) << f << ": " << names.join(u' ').toStdString();
        const QString out = dir.filePath(QStringLiteral("dropped.sqlite"));
        QFile::remove(out);
        writeFile(out, zipEntry(zip, QStringLiteral("VadBir.sqlite")));
        EXPECT_EQ(rowDigest(out), whole);
    }
}

} // namespace backupwork
