// A restore's journal and folders as a start finds them after a crash and a
// user's clean-up: damaged, missing, links and pipes. The start never blocks,
// never deletes a file of the user's, never follows a link, and says once what
// it did; a restore and an import right after it go on.
#include "ShellTestEnv.h"
#include "foundation/ProgramFolderPaths.h"

#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "common/ChildDeadline.h"
#include "app/BackupArchive.h"
#include "app/BirExport.h"
#include "app/MainForm.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/VadApplication.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QListWidget>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using apptest::TProgramFolder;
using namespace backuptest;

namespace {

const QString kBir = QStringLiteral("VadBir.sqlite");
const QString kSysOp = QStringLiteral("SysOp0.set");

bool entryExists(const QString &Path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0;
}

QByteArray randomBytes(int Size)
{
    QByteArray b(Size, '\0');
    QRandomGenerator rng(29);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

// A records file at File holding the sample set and one person named Marker.
void makeRecords(const QString &File, const QString &Marker)
{
    const QString doc = DocPath;
    // A new folder each time: the program holds a documents folder for good.
    static int made = 0;
    const QString work = QFileInfo(File).absolutePath() + QStringLiteral("/recordwork%1/").arg(++made);
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    DocPath = work;
    {
        TVadDB db;
        db.OpenDB();
        QSqlQuery q(db.VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('%1', 1)").arg(Marker)));
    }
    DocPath = doc;
    QFile::remove(File);
    ASSERT_TRUE(QFile::rename(work + kBir, File));
    QDir(work).removeRecursively();
}

int markerCount(TVadDB &Db, const QString &Marker)
{
    QSqlQuery q(Db.VadBirDB->Database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(Marker)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QStringList noteKeys(const TDidIriz &Root)
{
    QStringList keys;
    for (const auto &n : Root.StartNotes)
        keys << n.Key;
    return keys;
}

// The folders a start may leave for the user: "RestoreKept-<date>".
QStringList datedFolders()
{
    return QDir(DocPath).entryList({QStringLiteral("RestoreKept-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// A restore of a backup archive and an import of an exchange archive, both
// made here, go on right after the start.
void expectRestoreAndImportGoOn(TDidIriz &Root, const QString &Work)
{
    const QString records = Work + QStringLiteral("/backup-records.sqlite");
    makeRecords(records, QStringLiteral("restored"));
    const QString zip = Work + QStringLiteral("/later.zip");
    writeZip(zip, {{kBir, readFile(records)}});
    QStringList restored;
    QString error;
    EXPECT_TRUE(RestoreBackupArchive(*Root.VadDB, zip, {true, true, true}, restored, error)) << error.toStdString();
    EXPECT_EQ(markerCount(*Root.VadDB, QStringLiteral("restored")), 1);
    const QString bir = Work + QStringLiteral("/later.bir");
    writeZip(bir, {{QStringLiteral("VadBirExport.sqlite"), readFile(records)}});
    error.clear();
    const std::unique_ptr<TImportStaging> staged = ExtractExportArchive(bir, DocFolder(), error);
    ASSERT_TRUE(staged) << error.toStdString();
    EXPECT_TRUE(QFileInfo(staged->File()).isFile());
}

// As When says: the program started ("start"; Root is then made), a backup
// of records holding a person "restored" restored ("restore") or an exchange
// archive taken in ("import") by the program started as Root, each made in
// Work and going through. What it said.
QString startRestoreOrImport(const QString &When, std::unique_ptr<TDidIriz> &Root, const QString &Work)
{
    const QString records = Work + QStringLiteral("/backup-records.sqlite");
    makeRecords(records, QStringLiteral("restored"));
    QString notice, error;
    if (When == QLatin1String("start")) {
        Root = std::make_unique<TDidIriz>(1, true);
        notice = Root->StartNotesText();
    } else if (When == QLatin1String("restore")) {
        const QString zip = Work + QStringLiteral("/later.zip");
        writeZip(zip, {{kBir, readFile(records)}});
        QStringList restored;
        EXPECT_TRUE(RestoreBackupArchive(*Root->VadDB, zip, {true, true, true}, restored, error, &notice)) << error.toStdString();
        EXPECT_EQ(markerCount(*Root->VadDB, QStringLiteral("restored")), 1);
    } else {
        const QString bir = Work + QStringLiteral("/later.bir");
        writeZip(bir, {{QStringLiteral("VadBirExport.sqlite"), readFile(records)}});
        EXPECT_TRUE(ExtractExportArchive(bir, DocFolder(), error, &notice) != nullptr) << error.toStdString();
    }
    return notice;
}

struct TJournalCase {
    const char *Name;
    std::function<void(const QString &Journal, const QString &Outside)> Make;
};

// A journal the start cannot read or carry out, while every file of the set is
// in place and nothing waits in the kept folder: it is set aside under a name
// of its own, the user is told once, and the program goes on.
TEST(RestoreJournalStart, UnreadableJournalWithEverythingInPlaceIsSetAside)
{
    // A wait on a pipe would hang: run in a child under the suite's wait.
    static const char kChild[] = "VELMORA_RJ_UNREADABLE_JOURNAL_WITH_EVERYTHING_IN_PLACE_IS_SET_ASIDE";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    const QList<TJournalCase> cases{
        {"empty", [](const QString &J, const QString &) { writeFile(J, QByteArray()); }},
        {"cut short", [](const QString &J, const QString &) { writeFile(J, "VelmoraRestore 1\nforw"); }},
        {"random bytes", [](const QString &J, const QString &) { writeFile(J, randomBytes(3000)); }},
        {"a folder", [](const QString &J, const QString &) {
             QDir().mkpath(J);
             writeFile(J + QStringLiteral("/inside"), "x");
         }},
        {"a link to /dev/zero", [](const QString &J, const QString &) {
             ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(J).constData()), 0);
         }},
        {"a link to nothing", [](const QString &J, const QString &O) {
             ASSERT_EQ(::symlink(QFile::encodeName(O + QStringLiteral("/none")).constData(), QFile::encodeName(J).constData()), 0);
         }},
        {"a named pipe", [](const QString &J, const QString &) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(J).constData(), 0600), 0);
         }},
        {"300 MB long", [](const QString &J, const QString &) {
             QFile f(J);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("VelmoraRestore 1\nforward\n\nVadBir.sqlite 1\n");
             ASSERT_TRUE(f.resize(qint64(300) << 20));
         }},
        {"naming a file that is not there", [](const QString &J, const QString &) {
             writeFile(J, "VelmoraRestore 1\nforward\n%2Fsomewhere%2Fold.zip\nVadBirGroup.dat 1\n");
         }},
    };
    for (const TJournalCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        const QString outside = dir.path() + QStringLiteral("/outside");
        QDir().mkpath(outside);
        makeRecords(DocPath + kBir, QStringLiteral("mine"));
        const QString journal = RestoreJournalFile(DocPath);
        c.Make(journal, outside);
        // A restore cut while unpacking: a copy whose name stands in the folder.
        ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreStagingName)));
        writeFile(RestoreStagingDir(DocPath) + kBir, "a staged copy");
        // A temporary left by a journal write that was cut (the earlier
        // version's writer): the start of a journal.
        writeFile(journal + QStringLiteral(".Ab12Cd"), "VelmoraRestore 1\nforw");
        auto root = std::make_unique<TDidIriz>(1, true);
        EXPECT_EQ(noteKeys(*root), QStringList{QStringLiteral("RestoreJournalSetAside")});
        const QString aside = DocPath + QStringLiteral("Restore_unreadable.journal");
        EXPECT_TRUE(entryExists(aside));
        EXPECT_TRUE(root->StartNotesText().contains(QDir::toNativeSeparators(aside))) << root->StartNotesText().toStdString();
        EXPECT_FALSE(root->StartNotesText().contains(QStringLiteral("RestoreKept")));
        EXPECT_FALSE(entryExists(journal));
        EXPECT_FALSE(entryExists(journal + QStringLiteral(".Ab12Cd")));
        EXPECT_FALSE(entryExists(RestoreStagingDir(DocPath)));
        EXPECT_FALSE(entryExists(RestoreKeptDir(DocPath)));
        ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
        EXPECT_EQ(markerCount(*root->VadDB, QStringLiteral("mine")), 1);
        expectRestoreAndImportGoOn(*root, dir.path());
    }
}

// Told once: the window shows the note at its first run, and the next start
// says nothing.
TEST(RestoreJournalStart, TheOutcomeIsToldOnce)
{
    TProgramFolder dir;
    makeRecords(DocPath + kBir, QStringLiteral("mine"));
    writeFile(RestoreJournalFile(DocPath), randomBytes(100));
    const int errors = ActionErrorCount;
    {
        TMainForm f;
        f.show();
        f.FirstRunTimerTimer();
        EXPECT_EQ(ActionErrorCount, errors + 1);
        EXPECT_TRUE(LastActionError.contains(QStringLiteral("Restore_unreadable.journal"))) << LastActionError.toStdString();
        EXPECT_GT(f.SoftListView->count(), 0);
        f.close();
    }
    TMainForm again;
    again.show();
    again.FirstRunTimerTimer();
    EXPECT_EQ(ActionErrorCount, errors + 1);
    again.close();
}

// A damaged journal of a real cut restore: the user's records wait in the
// kept folder (the restored ones still staged), the restored option file is
// in place and its earlier one kept. Nothing is deleted: the user's records go
// back in place and open, the other files wait in a dated folder that the
// notice names with every file, and the next restore goes on.
TEST(RestoreJournalStart, DamagedJournalOfACutRestoreKeepsEveryFile)
{
    TProgramFolder dir;
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreStagingName)));
    makeRecords(RestoreKeptDir(DocPath) + kBir, QStringLiteral("mine"));
    makeRecords(RestoreStagingDir(DocPath) + kBir, QStringLiteral("theirs"));
    const QByteArray staged = readFile(RestoreStagingDir(DocPath) + kBir);
    writeFile(RestoreKeptDir(DocPath) + kSysOp, settingsFile(QStringLiteral("TSysOp")) + "old");
    writeFile(DocPath + kSysOp, settingsFile(QStringLiteral("TSysOp")));
    const QByteArray keptOptions = readFile(RestoreKeptDir(DocPath) + kSysOp);
    writeFile(RestoreJournalFile(DocPath), randomBytes(700));
    auto root = std::make_unique<TDidIriz>(1, true);
    const QStringList keys = noteKeys(*root);
    EXPECT_EQ(keys.mid(0, 4), QStringList({QStringLiteral("RestoreJournalUnreadable"), QStringLiteral("RestoreKeptPutBack"),
                                           QStringLiteral("RestoreFilesWait"), QStringLiteral("RestoreStagedWait")}));
    // The user's records are open; no sample set was made in their place.
    ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
    EXPECT_EQ(markerCount(*root->VadDB, QStringLiteral("mine")), 1);
    EXPECT_EQ(root->VadDB->BirRecordCount(), 31);
    const QStringList dated = datedFolders();
    ASSERT_EQ(dated.size(), 1);
    const QString wait = DocPath + dated.first() + u'/';
    EXPECT_EQ(readFile(wait + kSysOp), keptOptions);
    EXPECT_EQ(readFile(wait + QStringLiteral("RestoreStaging/") + kBir), staged);
    EXPECT_TRUE(entryExists(wait + QStringLiteral("Restore_unreadable.journal")));
    EXPECT_FALSE(entryExists(RestoreJournalFile(DocPath)));
    EXPECT_FALSE(entryExists(RestoreKeptDir(DocPath)));
    EXPECT_FALSE(entryExists(RestoreStagingDir(DocPath)));
    // Every file and folder named, no folder that is not there.
    const QString text = root->StartNotesText();
    for (const QString &s : {QDir::toNativeSeparators(DocPath + dated.first()), kSysOp, kBir, QDir::toNativeSeparators(wait + QStringLiteral("RestoreStaging"))})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QDir::toNativeSeparators(RestoreKeptDir(DocPath))));
    EXPECT_FALSE(text.contains(QDir::toNativeSeparators(RestoreStagingDir(DocPath))));
    expectRestoreAndImportGoOn(*root, dir.path());
}

// A journal of the earlier version that moved files by exchanges and knew
// them by their numbers on the disk, left by a restore cut right after the
// records' exchange: the backup's records stand at the name, the user's in
// the staging folder, and a remount has numbered every file anew. Which is
// which the names cannot tell: the user's records are never deleted but wait
// in a dated folder that the notice names, and the next restore goes on.
TEST(RestoreJournalStart, AnExchangeJournalNeverCostsTheStagedFiles)
{
    TProgramFolder dir;
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreStagingName)));
    makeRecords(RestoreStagingDir(DocPath) + kBir, QStringLiteral("mine"));
    makeRecords(DocPath + kBir, QStringLiteral("theirs"));
    const QByteArray mine = readFile(RestoreStagingDir(DocPath) + kBir);
    writeFile(RestoreJournalFile(DocPath), "VelmoraRestore 2\nforward\n%2Fhome%2Fold.zip\nVadBir.sqlite 1 1234567 7654321\n");
    auto root = std::make_unique<TDidIriz>(1, true);
    EXPECT_EQ(noteKeys(*root).mid(0, 2),
              QStringList({QStringLiteral("RestoreJournalUnreadable"), QStringLiteral("RestoreStagedWait")}));
    const QStringList dated = datedFolders();
    ASSERT_EQ(dated.size(), 1);
    const QString wait = DocPath + dated.first() + u'/';
    EXPECT_EQ(readFile(wait + QStringLiteral("RestoreStaging/") + kBir), mine);
    EXPECT_TRUE(root->StartNotesText().contains(QDir::toNativeSeparators(wait + QStringLiteral("RestoreStaging"))))
        << root->StartNotesText().toStdString();
    EXPECT_FALSE(entryExists(RestoreJournalFile(DocPath)));
    EXPECT_FALSE(entryExists(RestoreStagingDir(DocPath)));
    EXPECT_FALSE(entryExists(RestoreKeptDir(DocPath)));
    ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
    expectRestoreAndImportGoOn(*root, dir.path());
}

// Without a journal (a user deleted it): kept files whose names are missing
// from the documents folder go back, with a notice; a kept file whose name is
// in place waits in a dated folder. No sample set replaces the user's persons.
TEST(RestoreJournalStart, KeptFilesWithoutAJournalAreNeverDeleted)
{
    TProgramFolder dir;
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
    makeRecords(RestoreKeptDir(DocPath) + kBir, QStringLiteral("mine"));
    writeFile(RestoreKeptDir(DocPath) + kSysOp, settingsFile(QStringLiteral("TSysOp")) + "kept");
    writeFile(DocPath + kSysOp, settingsFile(QStringLiteral("TSysOp")));
    const QByteArray keptOptions = readFile(RestoreKeptDir(DocPath) + kSysOp);
    auto root = std::make_unique<TDidIriz>(1, true);
    EXPECT_EQ(noteKeys(*root).mid(0, 2), QStringList({QStringLiteral("RestoreKeptPutBack"), QStringLiteral("RestoreFilesWait")}));
    ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
    EXPECT_EQ(markerCount(*root->VadDB, QStringLiteral("mine")), 1);
    EXPECT_EQ(root->VadDB->BirRecordCount(), 31);
    const QStringList dated = datedFolders();
    ASSERT_EQ(dated.size(), 1);
    EXPECT_EQ(readFile(DocPath + dated.first() + u'/' + kSysOp), keptOptions);
    EXPECT_FALSE(entryExists(RestoreKeptDir(DocPath)));
    expectRestoreAndImportGoOn(*root, dir.path());
}

// The mark of the work folder Dir as an earlier version wrote it: its holder's
// lines, naming no folder.
void markAsEarlierVersion(const QString &Dir)
{
    const QString mark = Dir + QLatin1String(WorkFolderMark);
    const QByteArray lines = readFile(mark);
    const qsizetype named = lines.indexOf("\nfor ");
    ASSERT_GT(named, 0) << lines.constData();
    writeFile(mark, lines.left(named + 1));
}

// A journal whose swap the start would finish, but whose restored file fails
// the restore's own checks: the swap is undone and the user's files stay,
// whether the restore's folders carry marks of this version or of an earlier
// one, which named no folder.
TEST(RestoreJournalStart, RestoredFilesThatFailTheirChecksAreNotFinished)
{
    struct TCase {
        const char *Name;
        QString File;
        std::function<QByteArray(const QString &Work)> Bytes;
    };
    const QList<TCase> cases{
        {"records holding one foreign table", kBir,
         [](const QString &Work) {
             const QString f = Work + QStringLiteral("/foreign.sqlite");
             {
                 TSQLDB c(QStringLiteral("Foreign"));
                 QSqlDatabase d = c.Database();
                 d.setDatabaseName(f);
                 EXPECT_TRUE(d.open());
                 QSqlQuery q(d);
                 EXPECT_TRUE(q.exec(QStringLiteral("CREATE TABLE Other (a INTEGER PRIMARY KEY, b TEXT)")));
                 q = QSqlQuery();
                 d.close();
             }
             return readFile(f);
         }},
        {"an option file the reader refuses", kSysOp, [](const QString &) { return QByteArray("<TSysOp><x></TSysOp>"); }},
    };
    for (const TCase &c : cases)
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(std::string(c.Name) + (earlier ? ", an earlier version's marks" : ""));
        TProgramFolder dir;
        makeRecords(DocPath + kBir, QStringLiteral("mine"));
        writeFile(DocPath + kSysOp, settingsFile(QStringLiteral("TSysOp")));
        const QByteArray mine = readFile(DocPath + c.File);
        // Cut after the user's file went to the kept folder.
        ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
        ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreStagingName)));
        if (earlier) {
            ASSERT_NO_FATAL_FAILURE(markAsEarlierVersion(RestoreKeptDir(DocPath)));
            ASSERT_NO_FATAL_FAILURE(markAsEarlierVersion(RestoreStagingDir(DocPath)));
        }
        writeFile(RestoreStagingDir(DocPath) + c.File, c.Bytes(dir.path()));
        ASSERT_TRUE(QFile::rename(DocPath + c.File, RestoreKeptDir(DocPath) + c.File));
        writeFile(RestoreJournalFile(DocPath), "VelmoraRestore 1\nforward\n%2Fhome%2Fold.zip\n" + c.File.toUtf8() + " 1\n");
        auto root = std::make_unique<TDidIriz>(1, true);
        EXPECT_EQ(noteKeys(*root).mid(0, 1), QStringList{QStringLiteral("RestoreUndone")});
        ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
        EXPECT_EQ(markerCount(*root->VadDB, QStringLiteral("mine")), 1);
        if (c.File != kBir)
            EXPECT_EQ(readFile(DocPath + c.File), mine);
        EXPECT_FALSE(entryExists(RestoreJournalFile(DocPath)));
        EXPECT_FALSE(entryExists(RestoreKeptDir(DocPath)));
    }
}

// The outcome's note is never written through what stands under its name: a
// link to a file elsewhere, a link to a pipe, a pipe. What stood there is
// removed as itself, the outside files stay as they were, and the outcome is
// told.
TEST(RestoreJournalStart, TheNoteIsNeverWrittenThroughALink)
{
    // A wait on a pipe would hang: run in a child under the suite's wait.
    static const char kChild[] = "VELMORA_RJ_THE_NOTE_IS_NEVER_WRITTEN_THROUGH_A_LINK";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    const QList<TJournalCase> cases{
        {"a link to a file elsewhere", [](const QString &N, const QString &O) {
             writeFile(O + QStringLiteral("/precious.txt"), "precious");
             ASSERT_EQ(::symlink(QFile::encodeName(O + QStringLiteral("/precious.txt")).constData(), QFile::encodeName(N).constData()), 0);
         }},
        {"a link to a pipe elsewhere", [](const QString &N, const QString &O) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(O + QStringLiteral("/pipe")).constData(), 0600), 0);
             ASSERT_EQ(::symlink(QFile::encodeName(O + QStringLiteral("/pipe")).constData(), QFile::encodeName(N).constData()), 0);
         }},
        {"a pipe", [](const QString &N, const QString &) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(N).constData(), 0600), 0);
         }},
    };
    for (const TJournalCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        const QString outside = dir.path() + QStringLiteral("/outside");
        QDir().mkpath(outside);
        makeRecords(DocPath + kBir, QStringLiteral("mine"));
        writeFile(RestoreJournalFile(DocPath), randomBytes(100));
        c.Make(DocPath + QStringLiteral("Restore.note"), outside);
        const QMap<QString, QByteArray> before = folderDigest(outside);
        struct stat pipe;
        const bool outsidePipe = ::lstat(QFile::encodeName(outside + QStringLiteral("/pipe")).constData(), &pipe) == 0;
        auto root = std::make_unique<TDidIriz>(1, true);
        EXPECT_EQ(noteKeys(*root), QStringList{QStringLiteral("RestoreJournalSetAside")});
        EXPECT_EQ(folderDigest(outside), before);
        if (outsidePipe) {
            ASSERT_EQ(::lstat(QFile::encodeName(outside + QStringLiteral("/pipe")).constData(), &pipe), 0);
            EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
        }
        EXPECT_FALSE(entryExists(RestoreJournalFile(DocPath)));
        EXPECT_EQ(markerCount(*root->VadDB, QStringLiteral("mine")), 1);
    }
}

// A journal marked complete whose swap is not (damaged so, or written by
// something else): the user's files are never taken for finished ones.
// The records moved aside while the restored ones are still staged: they go
// back (the staged copy goes); a restored option file still staged beside
// restored records in place: it waits, with the kept records, in a dated folder.
TEST(RestoreJournalStart, AJournalMarkedCompleteIsTrustedOnlyWhenItsFilesStandInPlace)
{
    struct TCase {
        const char *Name;
        QByteArray Files;
        bool RecordsInPlace; // the restored records moved in, the user's kept
        QString Marker;
        QStringList Notes;
    };
    const QList<TCase> cases{
        {"cut after the records went aside", "VadBir.sqlite 1\n", false, QStringLiteral("mine"),
         {QStringLiteral("RestoreJournalSetAside"), QStringLiteral("RestoreKeptPutBack")}},
        {"cut before the options moved", "VadBir.sqlite 1\nSysOp0.set 1\n", true, QStringLiteral("theirs"),
         {QStringLiteral("RestoreJournalUnreadable"), QStringLiteral("RestoreFilesWait"), QStringLiteral("RestoreStagedWait")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
        ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreStagingName)));
        makeRecords(RestoreKeptDir(DocPath) + kBir, QStringLiteral("mine"));
        makeRecords((c.RecordsInPlace ? DocPath : RestoreStagingDir(DocPath)) + kBir, QStringLiteral("theirs"));
        writeFile(DocPath + kSysOp, settingsFile(QStringLiteral("TSysOp")));
        const QByteArray staged = settingsFile(QStringLiteral("TSysOp")) + "restored";
        if (c.RecordsInPlace)
            writeFile(RestoreStagingDir(DocPath) + kSysOp, staged);
        writeFile(RestoreJournalFile(DocPath), "VelmoraRestore 1\ndone\n%2Fhome%2Fold.zip\n" + c.Files);
        auto root = std::make_unique<TDidIriz>(1, true);
        EXPECT_EQ(noteKeys(*root), c.Notes);
        ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
        EXPECT_EQ(markerCount(*root->VadDB, c.Marker), 1);
        EXPECT_EQ(root->VadDB->BirRecordCount(), 31);
        const QStringList dated = datedFolders();
        if (c.RecordsInPlace) {
            ASSERT_EQ(dated.size(), 1);
            const QString wait = DocPath + dated.first() + u'/';
            EXPECT_TRUE(entryExists(wait + QStringLiteral("Restore_unreadable.journal")));
            EXPECT_TRUE(QFileInfo(wait + kBir).isFile());
            EXPECT_EQ(readFile(wait + QStringLiteral("RestoreStaging/") + kSysOp), staged);
        } else {
            EXPECT_TRUE(dated.isEmpty());
            EXPECT_TRUE(entryExists(DocPath + QStringLiteral("Restore_unreadable.journal")));
        }
        EXPECT_FALSE(entryExists(RestoreJournalFile(DocPath)));
        EXPECT_FALSE(entryExists(RestoreKeptDir(DocPath)));
        EXPECT_FALSE(entryExists(RestoreStagingDir(DocPath)));
    }
}

// The exchange file of an import killed before it was read, with its side
// files, is gone at the next start; the records are untouched.
TEST(RestoreJournalStart, AKilledImportsExchangeFileIsRemovedAtStart)
{
    TProgramFolder dir;
    makeRecords(DocPath + kBir, QStringLiteral("mine"));
    const QString exchange = DocPath + QStringLiteral("VadBirExport.sqlite");
    makeRecords(exchange, QStringLiteral("theirs"));
    for (const char *s : {"-journal", "-wal", "-shm"})
        writeFile(exchange + QLatin1String(s), randomBytes(512));
    auto root = std::make_unique<TDidIriz>(1, true);
    EXPECT_TRUE(noteKeys(*root).isEmpty());
    for (const char *s : {"", "-journal", "-wal", "-shm"})
        EXPECT_FALSE(entryExists(exchange + QLatin1String(s))) << s;
    EXPECT_EQ(markerCount(*root->VadDB, QStringLiteral("mine")), 1);
    EXPECT_EQ(markerCount(*root->VadDB, QStringLiteral("theirs")), 0);
}

// A kept file whose move back fails (its name was taken meanwhile) is not
// said to be back: it waits in a dated folder, named there.
TEST(RestoreJournalStart, AKeptFileIsSaidToBeBackOnlyOnceItIs)
{
    TProgramFolder dir;
    makeRecords(DocPath + kBir, QStringLiteral("mine"));
    const QString group = QStringLiteral("VadBirGroup.dat");
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
    const QByteArray kept = "<?xml version=\"1.0\"?><BirGroup></BirGroup>";
    writeFile(RestoreKeptDir(DocPath) + group, kept);
    bool taken = false;
    RestoreStepHook = [&taken, group](int) {
        if (!taken)
            writeFile(DocPath + group, "taken meanwhile");
        taken = true;
    };
    auto root = std::make_unique<TDidIriz>(1, true);
    RestoreStepHook = nullptr;
    ASSERT_TRUE(taken);
    const QStringList keys = noteKeys(*root);
    EXPECT_FALSE(keys.contains(QStringLiteral("RestoreKeptPutBack"))) << keys.join(u' ').toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("RestoreFilesWait"))) << keys.join(u' ').toStdString();
    const QStringList dated = datedFolders();
    ASSERT_EQ(dated.size(), 1);
    EXPECT_EQ(readFile(DocPath + dated.first() + u'/' + group), kept);
    EXPECT_TRUE(root->StartNotesText().contains(group));
}

// Links are never followed: restore folders that are links to folders
// elsewhere lose none of those folders' files, and a staged entry that is a
// link to a records file elsewhere is never taken in as the records.
TEST(RestoreJournalStart, LinksAreNeverFollowed)
{
    TProgramFolder dir;
    const QString outside = dir.path() + QStringLiteral("/outside/");
    QDir().mkpath(outside + QStringLiteral("sub"));
    writeFile(outside + QStringLiteral("a.txt"), "a");
    writeFile(outside + QStringLiteral("sub/b.txt"), "b");
    makeRecords(outside + kBir, QStringLiteral("elsewhere"));
    const QMap<QString, QByteArray> before = folderDigest(outside);
    makeRecords(DocPath + kBir, QStringLiteral("mine"));
    // Both folders links, no journal.
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(DocPath + QStringLiteral("RestoreStaging")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(DocPath + QStringLiteral("RestoreKept")).constData()), 0);
    {
        TDidIriz root(1, true);
        EXPECT_EQ(markerCount(*root.VadDB, QStringLiteral("mine")), 1);
    }
    EXPECT_EQ(folderDigest(outside), before);
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("sub/b.txt")));
    EXPECT_FALSE(entryExists(DocPath + QStringLiteral("RestoreStaging")));
    EXPECT_FALSE(entryExists(DocPath + QStringLiteral("RestoreKept")));
    // A journal that would move in a staged link: the user's records stay.
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreStagingName)));
    ASSERT_TRUE(QFile::rename(DocPath + kBir, RestoreKeptDir(DocPath) + kBir));
    ASSERT_EQ(::symlink(QFile::encodeName(outside + kBir).constData(), QFile::encodeName(RestoreStagingDir(DocPath) + kBir).constData()), 0);
    writeFile(RestoreJournalFile(DocPath), "VelmoraRestore 1\nforward\n%2Fhome%2Fold.zip\nVadBir.sqlite 1\n");
    {
        TDidIriz root(1, true);
        ASSERT_TRUE(root.VadDB->VadBirDB->Connected());
        EXPECT_EQ(markerCount(*root.VadDB, QStringLiteral("mine")), 1);
        EXPECT_EQ(markerCount(*root.VadDB, QStringLiteral("elsewhere")), 0);
    }
    QFileInfo records(DocPath + kBir);
    EXPECT_FALSE(records.isSymLink());
    EXPECT_EQ(folderDigest(outside).value(kBir), before.value(kBir));
}

// An import while a restore's journal waits (a restore of this session whose
// undo failed): the import goes on, and a refused restore says so as a restore.
TEST(RestoreJournalStart, AnImportIsNotRefusedForARestore)
{
    TProgramFolder dir;
    auto root = std::make_unique<TDidIriz>(1, true);
    writeFile(RestoreJournalFile(DocPath), "VelmoraRestore 1\nforward\n\nVadBirGroup.dat 0\n");
    const QString records = dir.path() + QStringLiteral("/x.sqlite");
    makeRecords(records, QStringLiteral("x"));
    const QString bir = dir.path() + QStringLiteral("/x.bir");
    writeZip(bir, {{QStringLiteral("VadBirExport.sqlite"), readFile(records)}});
    QString error;
    const std::unique_ptr<TImportStaging> staged = ExtractExportArchive(bir, DocFolder(), error);
    EXPECT_TRUE(staged) << error.toStdString();
    const QString zip = dir.path() + QStringLiteral("/x.zip");
    writeZip(zip, {{kBir, readFile(records)}});
    QStringList restored;
    error.clear();
    EXPECT_FALSE(RestoreBackupArchive(*root->VadDB, zip, {true, true, true}, restored, error));
    EXPECT_EQ(error, Translate(QStringLiteral("RestorePending")));
}

// A plain file under the kept folder's name, no journal (a user's, or one
// left by something else): each start used to make a new empty dated folder
// and say the file waited there, and every restore failed. The first start
// moves it into one dated folder and names it there; the next start says
// nothing and makes no folder; a restore and an import go on. One made
// after the start does not stop a restore either.
TEST(RestoreJournalStart, APlainFileNamedLikeTheKeptFolderIsMovedOnceAndBlocksNothing)
{
    TProgramFolder dir;
    makeRecords(DocPath + kBir, QStringLiteral("mine"));
    const QString kept = DocPath + QStringLiteral("RestoreKept");
    writeFile(kept, "a plain file");
    {
        auto root = std::make_unique<TDidIriz>(1, true);
        EXPECT_EQ(noteKeys(*root), QStringList{QStringLiteral("RestoreFilesWait")});
        const QStringList dated = datedFolders();
        ASSERT_EQ(dated.size(), 1);
        const QString wait = DocPath + dated.first() + u'/';
        EXPECT_EQ(readFile(wait + QStringLiteral("RestoreKept")), QByteArray("a plain file"));
        EXPECT_TRUE(root->StartNotesText().contains(QDir::toNativeSeparators(DocPath + dated.first())))
            << root->StartNotesText().toStdString();
        EXPECT_FALSE(entryExists(kept));
        ForgetRestoreNotes(DocPath);
    }
    auto root = std::make_unique<TDidIriz>(1, true);
    EXPECT_TRUE(noteKeys(*root).isEmpty()) << root->StartNotesText().toStdString();
    EXPECT_EQ(datedFolders().size(), 1);
    writeFile(kept, "made after the start");
    expectRestoreAndImportGoOn(*root, dir.path());
    EXPECT_FALSE(QFileInfo(kept).isFile());
    const QStringList dated = datedFolders();
    ASSERT_EQ(dated.size(), 2);
    EXPECT_EQ(readFile(DocPath + dated.last() + QStringLiteral("/RestoreKept")), QByteArray("made after the start"));
}

// A plain file under the kept folder's name when a restore begins goes to a
// dated folder untouched, and the restore says where.
TEST(RestoreJournalStart, APlainFileUnderTheKeptFoldersNameIsSaidAtTheRestore)
{
    TProgramFolder dir;
    makeRecords(DocPath + kBir, QStringLiteral("mine"));
    auto root = std::make_unique<TDidIriz>(1, true);
    const QString kept = DocPath + QStringLiteral("RestoreKept");
    writeFile(kept, "a plain file");
    const QString records = dir.path() + QStringLiteral("/backup-records.sqlite");
    makeRecords(records, QStringLiteral("restored"));
    const QString zip = dir.path() + QStringLiteral("/later.zip");
    writeZip(zip, {{kBir, readFile(records)}});
    QStringList restored;
    QString error, notice;
    ASSERT_TRUE(RestoreBackupArchive(*root->VadDB, zip, {true, true, true}, restored, error, &notice)) << error.toStdString();
    const QStringList dated = datedFolders();
    ASSERT_EQ(dated.size(), 1);
    const QString moved = DocPath + dated.first() + QStringLiteral("/RestoreKept");
    EXPECT_EQ(readFile(moved), QByteArray("a plain file"));
    EXPECT_EQ(notice, VadFormat(Translate(QStringLiteral("RestoreKeptNameAside")),
                                {QDir::toNativeSeparators(kept), QDir::toNativeSeparators(moved)}));
}

// A folder under the exchange file's name (an import once refused there with
// "cannot replace" in English, then set it aside) is none of the import's: it
// takes its file out into a folder of its own and leaves the name as it is.
TEST(RestoreJournalStart, AFolderUnderTheExchangeFilesNameStaysAtTheImport)
{
    TProgramFolder dir;
    const QString exchange = DocPath + QStringLiteral("VadBirExport.sqlite");
    ASSERT_TRUE(QDir().mkpath(exchange));
    writeFile(exchange + QStringLiteral("/inside.txt"), "the user's");
    const QString records = dir.path() + QStringLiteral("/x.sqlite");
    makeRecords(records, QStringLiteral("x"));
    const QString bir = dir.path() + QStringLiteral("/x.bir");
    writeZip(bir, {{QStringLiteral("VadBirExport.sqlite"), readFile(records)}});
    QString error, notice;
    const std::unique_ptr<TImportStaging> staged = ExtractExportArchive(bir, DocFolder(), error, &notice);
    ASSERT_TRUE(staged) << error.toStdString();
    EXPECT_EQ(notice, QString());
    EXPECT_TRUE(QFileInfo(staged->File()).isFile());
    EXPECT_EQ(readFile(exchange + QStringLiteral("/inside.txt")), QByteArray("the user's"));
}

// A restore cut among its moves with something that is no regular file beside
// a records file it must move (a pipe, a folder): the start sets it aside as
// itself and says so, then goes on as the journal says. An undo gives back the
// user's records, a forward restore the backup's; nothing waits in a dated
// folder and no sample set is made.
TEST(RestoreJournalStart, AnOddSideFileBesideARecordsFileTheRecoveryMovesIsSetAside)
{
    // A wait on a pipe would hang: run in a child under the suite's wait.
    static const char kChild[] = "VELMORA_RJ_AN_ODD_SIDE_FILE_BESIDE_A_RECORDS_FILE_THE_RECOVERY_MOVES_IS_SET_ASIDE";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    struct TCase {
        const char *Name;
        bool Back;       // the journal says "back": the backup's records are in place, the user's kept
        const char *Dir; // where the side file stands: "doc", "kept" or "staging"
        bool Pipe;       // a pipe, else a folder
        const char *Marker;
        const char *Note;
    };
    for (const TCase &c : {TCase{"undo, a pipe beside the kept records", true, "kept", true, "mine", "RestoreUndone"},
                           TCase{"undo, a folder beside the records in place", true, "doc", false, "mine", "RestoreUndone"},
                           TCase{"forward, a folder beside the user's records", false, "doc", false, "theirs", "RestoreFinished"},
                           TCase{"forward, a pipe beside the staged records", false, "staging", true, "theirs", "RestoreFinished"}}) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        const QString kept = RestoreKeptDir(DocPath), staging = RestoreStagingDir(DocPath);
        ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
        ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreStagingName)));
        makeRecords(c.Back ? kept + kBir : DocPath + kBir, QStringLiteral("mine"));
        makeRecords(c.Back ? DocPath + kBir : staging + kBir, QStringLiteral("theirs"));
        writeFile(RestoreJournalFile(DocPath),
                  QByteArray("VelmoraRestore 1\n") + (c.Back ? "back" : "forward") + "\n%2Fhome%2Fold.zip\nVadBir.sqlite 1\n");
        const QString where = QLatin1String(c.Dir) == QLatin1String("kept")      ? kept
                              : QLatin1String(c.Dir) == QLatin1String("staging") ? staging
                                                                                : DocPath;
        const QString side = where + kBir + QStringLiteral("-journal");
        if (c.Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(side).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkpath(side + QStringLiteral("/inside")));
        auto root = std::make_unique<TDidIriz>(1, true);
        ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
        EXPECT_EQ(markerCount(*root->VadDB, QLatin1String(c.Marker)), 1);
        EXPECT_EQ(root->VadDB->BirRecordCount(), 31);
        // Beside the records in the documents folder, where it outlives the restore's folders.
        const QString aside = DocPath + kBir + QStringLiteral("-journal.unusable");
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(aside).constData(), &st), 0) << "not set aside as itself";
        EXPECT_EQ(st.st_mode & S_IFMT, c.Pipe ? S_IFIFO : S_IFDIR);
        const QStringList keys = noteKeys(*root);
        EXPECT_TRUE(keys.contains(QLatin1String(c.Note))) << keys.join(u' ').toStdString();
        EXPECT_TRUE(keys.contains(QStringLiteral("DBSideFileAside"))) << keys.join(u' ').toStdString();
        EXPECT_TRUE(root->StartNotesText().contains(QDir::toNativeSeparators(aside))) << root->StartNotesText().toStdString();
        EXPECT_FALSE(keys.contains(QStringLiteral("RestoreJournalUnreadable"))) << keys.join(u' ').toStdString();
        EXPECT_TRUE(datedFolders().isEmpty());
        EXPECT_FALSE(entryExists(RestoreJournalFile(DocPath)));
    }
}

// A folder or a file of the user's own at the name of a work folder (the
// restore's and the import's, a cut write's temporary) that the program did
// not make: a start, a restore and an import never empty it nor take a file
// out of it (a set file in it is never put back in place), but rename it as
// itself beside its name, say where, and go on.
TEST(RestoreJournalStart, TheUsersOwnEntryAtAWorkFoldersNameKeepsItsFiles)
{
    struct TCase {
        const char *Name;
        bool Folder;      // else a file of the user's own words
        const char *When; // "start", "restore" or "import"
    };
    const TCase cases[] = {
        {"ImportStaging", true, "start"},           {"RestoreStaging", true, "start"},
        {"RestoreKept", true, "start"},             {"Restore.journal.Ab12Cd", true, "start"},
        {"Restore.note.Ab12Cd", true, "start"},     {"ImportStaging", false, "start"},
        {"RestoreStaging", false, "start"},         {"Restore.journal.Ab12Cd", false, "start"},
        {"Restore.note.Ab12Cd", false, "start"},    {"RestoreStaging", true, "restore"},
        {"RestoreKept", true, "restore"},           {"RestoreStaging", false, "restore"},
        {"ImportStaging", true, "import"},          {"ImportStaging", false, "import"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Folder ? " folder, at " : " file, at ") + c.When);
        TProgramFolder dir;
        makeRecords(DocPath + kBir, QStringLiteral("mine"));
        const QString when = QLatin1String(c.When);
        auto root = when == QLatin1String("start") ? nullptr : std::make_unique<TDidIriz>(1, true);
        const QString name = DocPath + QLatin1String(c.Name);
        if (c.Folder) {
            // An option file of a set name the documents folder lacks: no
            // salvage may put it "back".
            ASSERT_TRUE(QDir().mkpath(name + QStringLiteral("/sub")));
            writeFile(name + QStringLiteral("/SysOp3.set"), "the user's own words");
            writeFile(name + QStringLiteral("/sub/keep.txt"), "kept");
        } else {
            writeFile(name, "the user's own words");
        }
        const QString aside = name + QStringLiteral(".unusable");
        const QMap<QString, QString> before = c.Folder ? apptest::folderState(name) : QMap<QString, QString>();
        const QString notice = startRestoreOrImport(when, root, dir.path());
        if (c.Folder)
            EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(aside)), std::string());
        else
            EXPECT_EQ(readFile(aside), QByteArray("the user's own words"));
        EXPECT_FALSE(entryExists(DocPath + QStringLiteral("SysOp3.set")));
        EXPECT_TRUE(notice.contains(VadFormat(Translate(QStringLiteral("WorkNameAside")),
                                              {QDir::toNativeSeparators(name), QDir::toNativeSeparators(aside)})))
            << notice.toStdString();
        EXPECT_TRUE(datedFolders().isEmpty());
        ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
        if (when == QLatin1String("start"))
            EXPECT_EQ(markerCount(*root->VadDB, QStringLiteral("mine")), 1);
    }
}

// A folder a start left with the user's earlier files ("RestoreKept-<date>")
// is the user's, not a work folder, whatever name it comes to stand under
// (another user who may rename in the documents folder renamed it): no
// start, restore or import empties it; it is set aside untouched, and said.
TEST(RestoreJournalStart, AFolderLeftWithTheUsersFilesKeepsThemUnderAWorkName)
{
    struct TCase {
        const char *Name;
        const char *When; // "start", "restore" or "import"
    };
    const TCase cases[] = {
        {"ImportStaging", "start"},          {"RestoreStaging", "start"},       {"RestoreKept", "start"},
        {"Restore.journal.Ab12Cd", "start"}, {"Restore.note.Ab12Cd", "start"},  {"RestoreStaging", "restore"},
        {"RestoreKept", "restore"},          {"ImportStaging", "import"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + ", at " + c.When);
        TProgramFolder dir;
        // A cut restore's kept records, with no journal: the start leaves
        // them in a dated folder, as the records are in place.
        makeRecords(DocPath + kBir, QStringLiteral("now"));
        ASSERT_NO_FATAL_FAILURE(makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
        makeRecords(RestoreKeptDir(DocPath) + kBir, QStringLiteral("earlier"));
        { TDidIriz first(1, true); }
        const QStringList dated = datedFolders();
        ASSERT_EQ(dated.size(), 1);
        const QString when = QLatin1String(c.When);
        auto root = when == QLatin1String("start") ? nullptr : std::make_unique<TDidIriz>(1, true);
        const QString name = DocPath + QLatin1String(c.Name);
        ASSERT_EQ(::rename(QFile::encodeName(DocPath + dated.first()).constData(), QFile::encodeName(name).constData()), 0);
        const QMap<QString, QString> before = apptest::folderState(name);
        ASSERT_TRUE(before.contains(kBir));
        const QString notice = startRestoreOrImport(when, root, dir.path());
        const QString aside = name + QStringLiteral(".unusable");
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(aside)), std::string());
        EXPECT_TRUE(notice.contains(VadFormat(Translate(QStringLiteral("WorkNameAside")),
                                              {QDir::toNativeSeparators(name), QDir::toNativeSeparators(aside)})))
            << notice.toStdString();
        ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
    }
}

// Another user's folder under the name of a restore's or an import's folder
// (a documents folder shared with that user) is never looked into nor
// emptied: a start, a restore and an import rename it as itself beside its
// name, say where, and go on.
TEST(RestoreJournalStart, AnotherUsersFolderAtARestoreFoldersNameIsSetAsideUntouched)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make another user's folder";
    struct TCase {
        const char *Name;
        const char *Folder;
        const char *When; // "start", "restore" or "import"
    };
    for (const TCase &c : {TCase{"the staging folder's name, at a start", "RestoreStaging", "start"},
                           TCase{"the kept folder's name, at a start", "RestoreKept", "start"},
                           TCase{"the import's folder's name, at a start", "ImportStaging", "start"},
                           TCase{"the staging folder's name, at a restore", "RestoreStaging", "restore"},
                           TCase{"the kept folder's name, at a restore", "RestoreKept", "restore"},
                           TCase{"the import's folder's name, at an import", "ImportStaging", "import"}}) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        makeRecords(DocPath + kBir, QStringLiteral("mine"));
        const QString when = QLatin1String(c.When);
        auto root = when == QLatin1String("start") ? nullptr : std::make_unique<TDidIriz>(1, true);
        const QString theirs = DocPath + QLatin1String(c.Folder);
        ASSERT_TRUE(QDir().mkpath(theirs + QStringLiteral("/sub")));
        writeFile(theirs + u'/' + kBir, "their records");
        writeFile(theirs + QStringLiteral("/sub/b.txt"), "theirs");
        apptest::TProgramChild::ownByNobody(theirs);
        const QMap<QString, QString> before = apptest::folderState(theirs);
        const QString notice = startRestoreOrImport(when, root, dir.path());
        const QString aside = theirs + QStringLiteral(".unusable");
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(aside)), std::string());
        EXPECT_TRUE(notice.contains(VadFormat(Translate(QStringLiteral("WorkFolderAside")),
                                              {QDir::toNativeSeparators(theirs), QDir::toNativeSeparators(aside)})))
            << notice.toStdString();
        EXPECT_TRUE(datedFolders().isEmpty());
        ASSERT_TRUE(root->VadDB->VadBirDB->Connected());
    }
}

} // namespace
