// A restore killed at each of its steps while a write on the records file in
// the documents folder stood half done: a transaction whose pages spilled into
// the file, so that SQLite's journal beside it is hot. The program started
// again keeps every database with its own journal: the user's 200 persons come
// back whole, or the backup's 300 are in place whole, never a mix of the two.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "ProgramChild.h"
#include "BackupScreenRun.h"
#include "BackupTestUtil.h"
#include "app/BackupArchive.h"
#include "app/BackupFrame.h"
#include "core/RestoreJournal.h"
#include "ui/DialogHooks.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QProcess>
#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;

namespace {

// "<documents folder>\n<archive>\n<step to be killed at>\n<step at which the
// restored option file turns unreadable>" for the child of a restore.
constexpr char kHotChildEnv[] = "VELMORA_HOT_RESTORE_CHILD";
// "<documents folder>\n<step to be killed at>" for a child that starts the program.
constexpr char kHotStartEnv[] = "VELMORA_HOT_START_CHILD";
// "<documents folder>\n<backup folder>\n<file for the screen's message>\n<the
// items checked, as "110">" for a child that backs the folder up on the backup screen.
constexpr char kHotBackupEnv[] = "VELMORA_HOT_BACKUP_CHILD";

const QString kHotBir = QStringLiteral("VadBir.sqlite");
const QString kHotSysOp = QStringLiteral("SysOp0.set");
const QString kHotGroup = QStringLiteral("VadBirGroup.dat");

// The file a killed start leaves beside the documents folder Doc when it was
// killed with a hot journal beside the records under a journal that says "back".
QString hotBackMarker(const QString &Doc) { return Doc.chopped(1) + QStringLiteral(".hotback"); }

void hotChildLanguage(TVadLang &Lang)
{
    Lang.SetLangID(0);
    VadLang = &Lang;
}

// The child: restores the archive into the folder, dying inside a write on
// the records file in place at the step.
TEST(AppRestoreHotChild, Restore)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kHotChildEnv)).split(u'\n');
    if (spec.size() != 4 && spec.size() != 5)
        GTEST_SKIP() << "runs as the child of the hot journal tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    TVadLang lang(nullptr, QString());
    hotChildLanguage(lang);
    TVadDB db;
    db.OpenDB();
    const int killAt = spec[2].toInt();
    const int breakAt = spec[3].toInt();
    RestoreStepHook = [killAt, breakAt](int Step) {
        if (Step == breakAt)
            writeFile(DocPath + kHotSysOp, "<TSysOp><x></TSysOp>");
        if (Step == killAt)
            dieInsideAWrite(DocPath + kHotBir);
    };
    QStringList restored;
    QString error;
    const bool ok = RestoreBackupArchive(db, spec[1], {true, true, true}, restored, error);
    QByteArray result = ok ? QByteArray("restored") : error.toUtf8();
    // A fifth line: a person is then saved into the restored records.
    if (ok && spec.size() == 5) {
        QSqlQuery q(db.VadBirDB->Database());
        result += q.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('saved', 1)"))
                      ? QByteArray(" and saved")
                      : " but not saved: " + q.lastError().text().toUtf8();
    }
    writeFile(DocPath.chopped(1) + QStringLiteral(".result"), result);
    RestoreStepHook = nullptr;
    VadLang = nullptr;
}

// The child: starts the program on the folder and is killed at the step.
TEST(AppRestoreHotChild, Start)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kHotStartEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the hot journal tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    TVadLang lang(nullptr, QString());
    hotChildLanguage(lang);
    const int killAt = spec[1].toInt();
    RestoreStepHook = [killAt](int Step) {
        if (Step != killAt)
            return;
        // Where the journal says "back" while the records in place still hold a
        // hot journal, the parent is told so before the kill.
        QByteArray journal;
        {
            QFile j(RestoreJournalFile(DocPath));
            if (j.open(QIODevice::ReadOnly))
                journal = j.readAll();
        }
        if (journal.contains("\nback ") && QFileInfo(DocPath + kHotBir + QStringLiteral("-journal")).size() > 0)
            writeFile(hotBackMarker(DocPath), "hot under back");
        std::raise(SIGKILL);
    };
    { TDidIriz root(1, true); }
    RestoreStepHook = nullptr;
    VadLang = nullptr;
}

// The child: the program on the folder, an option changed in this session;
// a backup of the items into the backup folder on the backup screen. The
// screen's message goes to the file.
TEST(AppRestoreHotChild, Backup)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kHotBackupEnv)).split(u'\n');
    if (spec.size() != 4)
        GTEST_SKIP() << "runs as the child of the hot journal tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    BackupPath = DownloadPath = spec[1];
    TempPath = spec[1] + QStringLiteral("tmp/");
    QDir().mkpath(TempPath);
    TVadLang lang(nullptr, QString());
    hotChildLanguage(lang);
    VadConstLoadFromStr(VadConstText());
    const QString said = backupOnScreen(spec[3]);
    writeFile(spec[2], said.toUtf8());
    VadLang = nullptr;
}

class AppRestoreHot : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        soft->OpSave();
        soft->VadDB->CloseDB();
        pristine = dir.filePath(QStringLiteral("pristine/"));
        QDir().mkpath(pristine);
        // The user's 200 persons (the 30 samples and 170 more), each with a memo.
        const QString mine = DocPath + kHotBir;
        addPersons(mine, QStringLiteral("mine"), 170);
        writeFile(DocPath + kHotGroup, groupFile({QStringLiteral("Old")}));
        for (const QString &f : {kHotBir, kHotSysOp, kHotGroup})
            ASSERT_TRUE(QFile::copy(DocPath + f, pristine + f)) << f.toStdString();
        oldRows = rowDigest(mine);
        // The backup: 300 persons.
        const QString theirs = dir.filePath(QStringLiteral("theirs.sqlite"));
        ASSERT_TRUE(QFile::copy(mine, theirs));
        addPersons(theirs, QStringLiteral("theirs"), 100);
        newRows = rowDigest(theirs);
        ASSERT_NE(oldRows, newRows);
        zip = dir.filePath(QStringLiteral("backup.zip"));
        writeZip(zip, {{kHotBir, readFile(theirs)},
                       {kHotSysOp, readFile(DocPath + kHotSysOp)},
                       {kHotGroup, groupFile({QStringLiteral("New")})}});
        // The same backup with the option file first: a start checks it first,
        // so a restored option file that fails turns the journal round before
        // anything reads the records.
        optionsFirstZip = dir.filePath(QStringLiteral("options-first.zip"));
        writeZip(optionsFirstZip, {{kHotSysOp, readFile(DocPath + kHotSysOp)},
                                   {kHotBir, readFile(theirs)},
                                   {kHotGroup, groupFile({QStringLiteral("New")})}});
        soft->VadDB->OpenDB();
    }
    void TearDown() override
    {
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        AppEnv::TearDown();
    }
    static void addPersons(const QString &File, const QString &Name, int Count)
    {
        TSQLDB c(QStringLiteral("HotAdd"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                                          "INSERT INTO Bir (tName, iGroup, tMemo) SELECT '%2'||i, 1, hex(randomblob(400)) FROM n")
                               .arg(Count)
                               .arg(Name)))
            << q.lastError().text().toStdString();
        q = QSqlQuery();
        d.close();
    }
    // The persons of a records file, after its integrity check passed; empty
    // when it fails.
    static QByteArray rowDigest(const QString &File)
    {
        TSQLDB c(QStringLiteral("HotDigest"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!d.open())
            return {};
        QCryptographicHash h(QCryptographicHash::Sha256);
        {
            QSqlQuery q(d);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() || q.value(0).toString() != QStringLiteral("ok"))
                return {};
            if (!q.exec(QStringLiteral("SELECT iKey, tName, tMemo FROM Bir ORDER BY iKey")))
                return {};
            int n = 0;
            while (q.next()) {
                ++n;
                for (int i = 0; i < 3; ++i)
                    h.addData(QByteArray(q.value(i).toString().toUtf8() + '\t'));
            }
            h.addData(QByteArray::number(n));
        }
        d.close();
        return h.result();
    }
    QProcessEnvironment childEnv() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child writes no report of its own and runs its one test whatever the sharding.
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
            env.remove(QString::fromLatin1(v));
        return env;
    }
    // AsNobodyHome: the child runs as the user nobody with that home.
    bool runChild(const char *Test, const char *Env, const QString &Spec, const QString &AsNobodyHome = QString())
    {
        QProcess child;
        QProcessEnvironment env = childEnv();
        env.insert(QString::fromLatin1(Env), Spec);
        const QStringList args{QStringLiteral("--gtest_filter=") + QLatin1String(Test)};
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!AsNobodyHome.isEmpty()) {
            env.insert(QStringLiteral("HOME"), AsNobodyHome);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), AsNobodyHome);
            child.setProcessEnvironment(env);
            child.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                               QStringLiteral("--clear-groups"),
                                                               QCoreApplication::applicationFilePath()} +
                                                       args);
            EXPECT_TRUE(child.waitForFinished(120000));
            return child.exitStatus() == QProcess::CrashExit;
        }
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), args);
        EXPECT_TRUE(child.waitForFinished(120000));
        return child.exitStatus() == QProcess::CrashExit;
    }
    // A fresh copy of the user's set; the child restores there and dies at
    // Step inside a write. True when it died.
    bool runRestore(const QString &Doc, int Step, int BreakAt = -1, QString Zip = QString())
    {
        QDir(Doc).removeRecursively();
        QDir().mkpath(Doc);
        for (const QString &f : {kHotBir, kHotSysOp, kHotGroup})
            QFile::copy(pristine + f, Doc + f);
        return runChild("AppRestoreHotChild.Restore", kHotChildEnv,
                        Doc + u'\n' + (Zip.isEmpty() ? zip : Zip) + u'\n' + QString::number(Step) + u'\n' +
                            QString::number(BreakAt));
    }
    static void copyTree(const QString &From, const QString &To)
    {
        QDir().mkpath(To);
        for (const QFileInfo &e : QDir(From).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (e.isDir())
                copyTree(e.filePath() + u'/', To + e.fileName() + u'/');
            else
                ASSERT_TRUE(QFile::copy(e.filePath(), To + e.fileName()));
        }
    }
    // A hot journal (or any side file) stands beside a database of the folder or its restore folders.
    static bool hasSideFile(const QString &Doc)
    {
        for (const QString &d : {Doc, RestoreKeptDir(Doc), RestoreStagingDir(Doc)})
            for (const char *s : {"-journal", "-wal"})
                if (QFileInfo(d + kHotBir + QLatin1String(s)).size() > 0)
                    return true;
        return false;
    }
    // Starts the program on Doc: its records are Rows whole, the journal and
    // the restore's folders are gone, and no side file is left anywhere.
    void checkStart(const QString &Doc, const QByteArray &Rows, const QString &Note)
    {
        DocPath = Doc;
        {
            TDidIriz root(1, true);
            QStringList keys;
            for (const auto &n : root.StartNotes)
                keys << n.Key;
            EXPECT_EQ(keys.join(u' ').toStdString(), Note.toStdString());
            ASSERT_TRUE(root.VadDB->VadBirDB->Connected());
        }
        const QByteArray rows = rowDigest(Doc + kHotBir);
        EXPECT_FALSE(rows.isEmpty()) << "the records fail their integrity check";
        EXPECT_EQ(rows == oldRows ? "the user's" : rows == newRows ? "the backup's" : "neither",
                  std::string(Rows == oldRows ? "the user's" : "the backup's"));
        EXPECT_FALSE(hasSideFile(Doc));
        EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(Doc)));
        EXPECT_FALSE(QFileInfo::exists(RestoreStagingDir(Doc)));
        EXPECT_FALSE(QFileInfo::exists(RestoreKeptDir(Doc)));
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
    }

    // A user's folders under User: doc/ with the user's set, home/Backup/ for the archive.
    void makeBackupUser(const QString &User)
    {
        QDir().mkpath(User + QStringLiteral("doc"));
        QDir().mkpath(User + QStringLiteral("home/Backup"));
        for (const QString &f : {kHotBir, kHotSysOp, kHotGroup})
            ASSERT_TRUE(QFile::copy(pristine + f, User + QStringLiteral("doc/") + f));
    }

    QString pristine, zip, optionsFirstZip;
    QByteArray oldRows, newRows;
};

// Killed before the journal: the user's persons (their own save rolled back);
// at any later step, the first open after the moves included: the backup's.
TEST_F(AppRestoreHot, EveryStepOfARestoreWithAHotJournalLeavesOneWholeSet)
{
    int step = 0, hot = 0;
    for (; step < 40; ++step) {
        SCOPED_TRACE(step);
        const QString doc = dir.filePath(QStringLiteral("run%1/").arg(step));
        const bool killed = runRestore(doc, step);
        if (!killed) {
            checkStart(doc, newRows, QString());
            break;
        }
        if (hasSideFile(doc))
            ++hot;
        checkStart(doc, step == 0 ? oldRows : newRows, step == 0 ? QString() : QStringLiteral("RestoreFinished"));
    }
    // The journal, two moves per file, the journal marked complete, its removal.
    EXPECT_EQ(step, 1 + 2 * 3 + 2);
    // Every step but those with no records file in place had a hot journal.
    EXPECT_GE(hot, 5);
}

// A restore killed inside a write on its restored records after its moves,
// whose restored option file (checked first) then fails the start's check:
// the start turns the journal round while the records in place still hold a
// hot journal, and undoes the swap. The user's 200 persons come back whole,
// also when that start is itself killed at each of its steps, those with the
// hot journal under a journal that says "back" among them.
TEST_F(AppRestoreHot, AnUndoneRestoreWithAHotJournalGivesBackTheUsersPersons)
{
    // The step that marks the journal complete: every file has moved in.
    const int done = 1 + 2 * 3;
    int step = 0, hotBack = 0;
    for (; step < 40; ++step) {
        SCOPED_TRACE(step);
        // Cut afresh each time where the start runs.
        const QString doc = dir.filePath(QStringLiteral("start%1/").arg(step));
        ASSERT_TRUE(runRestore(doc, done, done, optionsFirstZip));
        ASSERT_TRUE(hasSideFile(doc));
        const bool killed = runChild("AppRestoreHotChild.Start", kHotStartEnv, doc + u'\n' + QString::number(step));
        if (QFileInfo::exists(hotBackMarker(doc)))
            ++hotBack;
        checkStart(doc, oldRows, QStringLiteral("RestoreUndone"));
        if (!killed)
            break;
    }
    EXPECT_GT(step, 2);
    EXPECT_LT(step, 40);
    // Killed with the hot journal under "back": before each move of the
    // option file and the group file back, and before the records' own move.
    EXPECT_GE(hotBack, 3);
}

// A start that puts the user's kept records back without a journal (one a
// user deleted), killed at each of its steps: the next start tells that they
// were put back, whichever step the kill came at; the outcome is noted before
// the first move.
TEST_F(AppRestoreHot, AStartKilledAmongItsMovesStillTellsWhatItPutBack)
{
    const QString cut = dir.filePath(QStringLiteral("kept/"));
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(cut, QLatin1String(RestoreKeptName)));
    ASSERT_TRUE(QFile::copy(pristine + kHotBir, RestoreKeptDir(cut) + kHotBir));
    for (const QString &f : {kHotSysOp, kHotGroup})
        ASSERT_TRUE(QFile::copy(pristine + f, cut + f));
    int step = 0;
    for (; step < 20; ++step) {
        SCOPED_TRACE(step);
        const QString doc = dir.filePath(QStringLiteral("putback%1/").arg(step));
        QDir(doc).removeRecursively();
        copyTree(cut, doc);
        const bool killed = runChild("AppRestoreHotChild.Start", kHotStartEnv, doc + u'\n' + QString::number(step));
        checkStart(doc, oldRows, QStringLiteral("RestoreKeptPutBack"));
        if (!killed)
            break;
    }
    EXPECT_GE(step, 2);
    EXPECT_LT(step, 20);
}

// A records file chosen for a restore on media that take no writes (a folder
// the user cannot write), with the hot journal a killed program left beside
// it: a copy of both is settled and checked, never the file in place, so the
// restore takes the persons the file held before that write, and leaves the
// file and its journal as they were.
TEST_F(AppRestoreHot, ARecordsFileWithAHotJournalOnReadOnlyMediaIsRestored)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make a folder another user cannot write";
    const QString media = dir.filePath(QStringLiteral("media/"));
    QDir().mkpath(media);
    const QString raw = media + QStringLiteral("old.sqlite");
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("theirs.sqlite")), raw));
    ASSERT_NO_FATAL_FAILURE(leaveHotJournal(raw));
    // Media the user may read, whoever wrote them.
    for (const QString &f : {raw, QString(raw + QStringLiteral("-journal"))})
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0644), 0);
    const QByteArray rawBytes = readFile(raw), journalBytes = readFile(raw + QStringLiteral("-journal"));
    const QString doc = dir.filePath(QStringLiteral("nobody/doc/"));
    const QString home = dir.filePath(QStringLiteral("nobody/home/"));
    QDir().mkpath(doc);
    QDir().mkpath(home);
    for (const QString &f : {kHotBir, kHotSysOp, kHotGroup})
        ASSERT_TRUE(QFile::copy(pristine + f, doc + f));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    apptest::TProgramChild::ownByNobody(dir.filePath(QStringLiteral("nobody")));
    runChild("AppRestoreHotChild.Restore", kHotChildEnv, doc + u'\n' + raw + QStringLiteral("\n-1\n-1"), home);
    EXPECT_EQ(readFile(doc.chopped(1) + QStringLiteral(".result")), QByteArray("restored"));
    EXPECT_EQ(rowDigest(doc + kHotBir), newRows);
    EXPECT_EQ(readFile(raw), rawBytes);
    EXPECT_EQ(readFile(raw + QStringLiteral("-journal")), journalBytes);
}

// A records file chosen for a restore that its user may only read (mode 0444,
// as media that take no writes give it), with and without the hot journal of
// a killed program beside it: the staged copies are the user's own, so the
// restore is not refused and the restored records take saves.
TEST_F(AppRestoreHot, ARecordsFileOfReadOnlyModeIsRestoredAsTheUsersOwn)
{
    const bool root = apptest::runningAsRoot();
    for (const bool hot : {false, true}) {
        SCOPED_TRACE(hot ? "with a hot journal" : "alone");
        const QString run = dir.filePath(QStringLiteral("mode%1/").arg(int(hot)));
        const QString media = run + QStringLiteral("media/");
        QDir().mkpath(media);
        const QString raw = media + QStringLiteral("old.sqlite");
        ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("theirs.sqlite")), raw));
        if (hot)
            ASSERT_NO_FATAL_FAILURE(leaveHotJournal(raw));
        for (const QString &f : QStringList{raw, raw + QStringLiteral("-journal")})
            ::chmod(QFile::encodeName(f).constData(), 0444);
        const QString doc = run + QStringLiteral("user/doc/");
        const QString home = run + QStringLiteral("user/home/");
        QDir().mkpath(doc);
        QDir().mkpath(home);
        for (const QString &f : {kHotBir, kHotSysOp, kHotGroup})
            ASSERT_TRUE(QFile::copy(pristine + f, doc + f));
        // Root writes any file: the restore runs as nobody there.
        if (root) {
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            apptest::TProgramChild::ownByNobody(run + QStringLiteral("user"));
        }
        runChild("AppRestoreHotChild.Restore", kHotChildEnv, doc + u'\n' + raw + QStringLiteral("\n-1\n-1\nsave"),
                 root ? home : QString());
        EXPECT_EQ(readFile(doc.chopped(1) + QStringLiteral(".result")), QByteArray("restored and saved"));
    }
}

// A backup on the backup screen of records in a folder that takes no writes,
// beside which a save was cut short: with the hot journal that save left, and
// with a journal that holds nothing. The archive holds the records as the
// program shows them, the last whole save, and no journal; restored elsewhere
// it gives back the user's 200 persons, value for value. With the settings
// item the option files are archived as they stand: the session's change
// cannot be saved there, and the screen says it is not in the backup. The
// folder is left as it was.
TEST_F(AppRestoreHot, ABackupOfRecordsInAFolderThatTakesNoWritesHoldsTheLastWholeSave)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make a folder another user cannot write";
    struct TCase {
        const char *Name;
        bool Hot;
        const char *Items;
    };
    int run = 0;
    for (const TCase &c : {TCase{"a hot journal, the records", true, "100"}, TCase{"a hot journal, every item", true, "111"},
                           TCase{"a journal that holds nothing, every item", false, "111"}}) {
        const bool settings = c.Items[1] == '1';
        SCOPED_TRACE(c.Name);
        const QString user = dir.filePath(QStringLiteral("backup%1/").arg(run++));
        const QString doc = user + QStringLiteral("doc/"), home = user + QStringLiteral("home/");
        const QString backups = home + QStringLiteral("Backup/");
        ASSERT_NO_FATAL_FAILURE(makeBackupUser(user));
        if (c.Hot)
            ASSERT_NO_FATAL_FAILURE(leaveHotJournal(doc + kHotBir));
        else
            writeFile(doc + kHotBir + QStringLiteral("-journal"), QByteArray());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        apptest::TProgramChild::ownByNobody(user);
        ::chmod(QFile::encodeName(doc).constData(), 0555);
        const auto before = folderDigest(doc);
        runChild("AppRestoreHotChild.Backup", kHotBackupEnv,
                 doc + u'\n' + backups + u'\n' + home + QStringLiteral("said.txt\n") + QLatin1String(c.Items), home);
        ::chmod(QFile::encodeName(doc).constData(), 0755);
        const QString said = QString::fromUtf8(readFile(home + QStringLiteral("said.txt")));
        EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("BackupOk")))) << said.toStdString();
        EXPECT_EQ(said.contains(Translate(QStringLiteral("BackupOptionsUnsaved"))), settings) << said.toStdString();
        EXPECT_EQ(folderDigest(doc), before);

        const QString zip = backups + QStringLiteral("20260307.zip");
        const QStringList names = zipNames(zip);
        EXPECT_TRUE(names.contains(kHotBir)) << names.join(u',').toStdString();
        for (const QString &n : names)
            for (const char *side : {"-journal", "-wal", "-shm"})
                EXPECT_FALSE(n.contains(QLatin1String(side))) << n.toStdString();
        EXPECT_EQ(zipEntry(zip, kHotSysOp), settings ? readFile(pristine + kHotSysOp) : QByteArray());

        // Restored into the fixture's own folder.
        QStringList restored;
        QString error;
        EXPECT_TRUE(RestoreBackupArchive(*soft->VadDB, zip, {true, true, true}, restored, error)) << error.toStdString();
        soft->VadDB->CloseDB();
        EXPECT_EQ(rowDigest(DocPath + kHotBir), oldRows);
        soft->VadDB->OpenDB();
    }
}

// A backup on the backup screen of records in a folder that takes no writes,
// beside which a save was cut short, when its user cannot read the journal
// that save left (another account's file): what the records hold whole is
// unknown, so the backup is refused, saying that the journal cannot be read;
// no archive is written and the folder is left as it was. A link at the
// journal's name, into another account's folder, is never followed (it leads
// to the hot journal of other records there); it may stand for a save cut
// short of these records, which cannot be set aside there, so the backup is
// refused as well, naming it.
TEST_F(AppRestoreHot, ABackupRefusesRecordsBesideAJournalItsUserCannotRead)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make a file of another account";
    int run = 0;
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link into another account's folder" : "another account's file");
        const QString user = dir.filePath(QStringLiteral("unread%1/").arg(run++));
        const QString doc = user + QStringLiteral("doc/"), home = user + QStringLiteral("home/");
        const QString backups = home + QStringLiteral("Backup/");
        ASSERT_NO_FATAL_FAILURE(makeBackupUser(user));
        if (!link)
            ASSERT_NO_FATAL_FAILURE(leaveHotJournal(doc + kHotBir));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        apptest::TProgramChild::ownByNobody(user);
        const QString journal = doc + kHotBir + QStringLiteral("-journal");
        if (link) {
            const QString locked = dir.filePath(QStringLiteral("locked%1").arg(run));
            QDir().mkpath(locked);
            ::chmod(QFile::encodeName(locked).constData(), 0700);
            const QString other = otherRecordsWith(pristine + kHotBir, locked + QStringLiteral("/theirs.sqlite"), "-journal", "theirs");
            ASSERT_FALSE(other.isEmpty());
            ASSERT_TRUE(QFile::link(other, journal));
        } else {
            ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0600), 0);
        }
        ::chmod(QFile::encodeName(doc).constData(), 0555);
        const auto before = folderDigest(doc);
        runChild("AppRestoreHotChild.Backup", kHotBackupEnv,
                 doc + u'\n' + backups + u'\n' + home + QStringLiteral("said.txt\n100"), home);
        ::chmod(QFile::encodeName(doc).constData(), 0755);
        const QString said = QString::fromUtf8(readFile(home + QStringLiteral("said.txt")));
        EXPECT_EQ(folderDigest(doc), before);
        EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("BackupError")))) << said.toStdString();
        EXPECT_TRUE(said.contains(VadFormat(Translate(link ? QStringLiteral("BackupSideNotTaken") : QStringLiteral("BackupSideUnreadable")),
                                            {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(doc + kHotBir)})))
            << said.toStdString();
        EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "") << "an archive was written";
    }
}

} // namespace
