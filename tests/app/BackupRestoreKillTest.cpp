// A restore killed at each of its steps (a child process running a real
// restore, killed before a move), then the program started again: the set of
// files is all old or all new, the start says which, and no sample records
// are made in place of the user's.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "app/BackupArchive.h"
#include "core/RestoreJournal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtSql/QSqlError>

#include <csignal>
#include <functional>
#include <vector>

using namespace backuptest;

namespace {

// "<documents folder>\n<archive>\n<step to be killed at>\n<step at which the
// restored records file becomes one that does not open>" for the child.
constexpr char kChildEnv[] = "VELMORA_RESTORE_CHILD";
// "<documents folder>\n<step to be killed at>" for a child that starts the program.
constexpr char kStartChildEnv[] = "VELMORA_START_CHILD";

const QStringList kSetFiles{QStringLiteral("VadBir.sqlite"), QStringLiteral("VadBirGroup.dat"),
                            QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set"),
                            QStringLiteral("VadWord.sqlite")};

// The disks a restore runs on, played by WriteFailures.c: one with
// renameat2's flags and hard links; FAT or exFAT (neither the exchange nor
// hard links); a FUSE exFAT driver or a VirtualBox shared folder (neither
// renameat2's flags nor hard links).
struct TDisk {
    const char *What;
    std::vector<const char *> Lacks;
};
const TDisk kDisks[] = {
    {"", {}},
    {", on a disk without the exchange and hard links", {"VELMORA_TEST_NO_EXCHANGE", "VELMORA_TEST_NO_LINK"}},
    {", on a disk without renameat2's flags and hard links", {"VELMORA_TEST_NO_RENAME_FLAGS", "VELMORA_TEST_NO_LINK"}},
};

// This process and its children on Disk.
void useDisk(const TDisk &Disk)
{
    for (const char *v : {"VELMORA_TEST_NO_EXCHANGE", "VELMORA_TEST_NO_LINK", "VELMORA_TEST_NO_RENAME_FLAGS"})
        qunsetenv(v);
    for (const char *v : Disk.Lacks)
        qputenv(v, "1");
}

// The child: restores the archive into the folder and is killed at the step.
TEST(AppRestoreKillChild, Restore)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 4)
        GTEST_SKIP() << "runs as the child of the kill tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadLang = &lang;
    TVadDB db;
    db.OpenDB();
    const int killAt = spec[2].toInt();
    const int breakAt = spec[3].toInt();
    RestoreStepHook = [killAt, breakAt](int Step) {
        // A folder under the records file's name does not open.
        if (Step == breakAt) {
            QFile::remove(DocPath + QStringLiteral("VadBir.sqlite"));
            QDir().mkpath(DocPath + QStringLiteral("VadBir.sqlite"));
        }
        if (Step == killAt)
            std::raise(SIGKILL);
    };
    QStringList restored;
    QString error;
    RestoreBackupArchive(db, spec[1], {true, true, true}, restored, error);
    RestoreStepHook = nullptr;
    VadLang = nullptr;
}

// The child: starts the program on the folder (which finishes or undoes a
// restore left there) and is killed at the step.
TEST(AppRestoreKillChild, Start)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kStartChildEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the kill tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadLang = &lang;
    const int killAt = spec[1].toInt();
    RestoreStepHook = [killAt](int Step) {
        if (Step == killAt)
            std::raise(SIGKILL);
    };
    { TDidIriz root(1, true); }
    RestoreStepHook = nullptr;
    VadLang = nullptr;
}

class AppRestoreKill : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('old', 1)"));
        // The new option file differs by one option.
        soft->SysOp->BackupRemind = 17;
        soft->OpSave();
        newSet[QStringLiteral("SysOp0.set")] = readFile(DocPath + QStringLiteral("SysOp0.set"));
        soft->SysOp->BackupRemind = TSysOp().BackupRemind;
        soft->OpSave();
        writeFile(DocPath + QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("Old")}));
        soft->VadDB->CloseDB();
        pristine = dir.filePath(QStringLiteral("pristine/"));
        QDir().mkpath(pristine);
        for (const QString &f : kSetFiles) {
            oldSet[f] = readFile(DocPath + f);
            ASSERT_FALSE(oldSet[f].isEmpty()) << f.toStdString();
            ASSERT_TRUE(QFile::copy(DocPath + f, pristine + f));
        }
        newSet[QStringLiteral("VadBirGroup.dat")] = groupFile({QStringLiteral("New")});
        // A trailing line break in the program's UTF-16.
        newSet[QStringLiteral("MpOp0.set")] = oldSet[QStringLiteral("MpOp0.set")] + QByteArray("\n\0", 2);
        newSet[QStringLiteral("VadBir.sqlite")] = changedDatabase(QStringLiteral("VadBir.sqlite"),
                                                                  QStringLiteral("UPDATE Bir SET tName='new' WHERE tName='old'"));
        newSet[QStringLiteral("VadWord.sqlite")] = changedDatabase(QStringLiteral("VadWord.sqlite"),
                                                                   QStringLiteral("PRAGMA user_version=7"));
        soft->VadDB->OpenDB();
    }
    void TearDown() override
    {
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        AppEnv::TearDown();
    }
    void exec(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
    }
    // The bytes of a copy of a set file with Sql run on it.
    QByteArray changedDatabase(const QString &Name, const QString &Sql)
    {
        const QString copy = dir.filePath(QStringLiteral("changed.sqlite"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(DocPath + Name, copy));
        {
            TSQLDB c(QStringLiteral("KillChange"));
            QSqlDatabase d = c.Database();
            d.setDatabaseName(copy);
            EXPECT_TRUE(d.open());
            QSqlQuery q(d);
            EXPECT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
            q = QSqlQuery();
            d.close();
        }
        return readFile(copy);
    }
    // A fresh copy of the old set (Prepare then changes it); the child restores
    // Archive there, killed at Step. True when it was killed.
    bool runChild(const QString &Doc, const QString &Archive, int Step, int BreakAt = -1,
                  const std::function<void(const QString &Doc)> &Prepare = {})
    {
        QDir(Doc).removeRecursively();
        QDir().mkpath(Doc);
        // Written, not copied: Qt's copy gives its temporary file its name
        // by a hard link, which a disk without them refuses.
        for (const QString &f : kSetFiles)
            writeFile(Doc + f, readFile(pristine + f));
        if (Prepare)
            Prepare(Doc);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child writes no report of its own and runs its one test whatever the sharding.
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
            env.remove(QString::fromLatin1(v));
        env.insert(QString::fromLatin1(kChildEnv), Doc + u'\n' + Archive + u'\n' + QString::number(Step) + u'\n' + QString::number(BreakAt));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AppRestoreKillChild.Restore")});
        EXPECT_TRUE(child.waitForFinished(120000));
        return child.exitStatus() == QProcess::CrashExit;
    }
    // The program started on Doc (a folder a killed restore left) and killed
    // at Step. True when it was killed.
    bool runStartChild(const QString &Doc, int Step)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
            env.remove(QString::fromLatin1(v));
        env.insert(QString::fromLatin1(kStartChildEnv), Doc + u'\n' + QString::number(Step));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AppRestoreKillChild.Start")});
        EXPECT_TRUE(child.waitForFinished(120000));
        return child.exitStatus() == QProcess::CrashExit;
    }
    // Starts the program on Doc: its set is Expected whole, the start says
    // Note (or nothing of a restore), no sample records replace the user's.
    void checkStart(const QString &Doc, const QMap<QString, QByteArray> &Expected, const QString &Marker,
                    const QString &Note)
    {
        DocPath = Doc;
        {
            TDidIriz root(1, true);
            QStringList keys;
            for (const auto &n : root.StartNotes)
                keys << n.Key;
            EXPECT_EQ(keys, Note.isEmpty() ? QStringList() : QStringList{Note});
            if (!Note.isEmpty())
                EXPECT_TRUE(root.StartNotesText().contains(dir.filePath(QStringLiteral("new.zip"))) ||
                            root.StartNotesText().contains(dir.filePath(QStringLiteral("bad.zip"))));
            ASSERT_TRUE(root.VadDB->VadBirDB->Connected());
            EXPECT_EQ(root.VadDB->BirRecordCount(), 31);
            QSqlQuery q(root.VadDB->VadBirDB->Database());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(Marker)));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), 1);
        }
        for (const QString &f : Expected.keys())
            if (f != QStringLiteral("VadBir.sqlite")) // its upkeep may write it
                EXPECT_EQ(readFile(Doc + f), Expected[f]) << f.toStdString();
        EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(Doc)));
        EXPECT_FALSE(QFileInfo::exists(RestoreStagingDir(Doc)));
        EXPECT_FALSE(QFileInfo::exists(RestoreKeptDir(Doc)));
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
    }

    QString pristine;
    QMap<QString, QByteArray> oldSet, newSet;
};

// Killed before the journal: the old set; at any later step: the new set,
// finished at the start.
TEST_F(AppRestoreKill, EveryStepOfARestoreLeavesOneWholeSet)
{
    const QString zip = dir.filePath(QStringLiteral("new.zip"));
    QList<TEntry> entries;
    for (const QString &f : kSetFiles)
        entries << TEntry{f, newSet[f]};
    writeZip(zip, entries);
    int step = 0;
    for (; step < 40; ++step) {
        SCOPED_TRACE(step);
        const QString doc = dir.filePath(QStringLiteral("run%1/").arg(step));
        const bool killed = runChild(doc, zip, step);
        if (!killed) {
            checkStart(doc, newSet, QStringLiteral("new"), QString());
            break;
        }
        if (step == 0)
            checkStart(doc, oldSet, QStringLiteral("old"), QString());
        else
            checkStart(doc, newSet, QStringLiteral("new"), QStringLiteral("RestoreFinished"));
    }
    // The journal, two moves per file, the journal marked complete, its removal.
    EXPECT_EQ(step, 1 + 2 * kSetFiles.size() + 2);
}

// The start that finishes (or undoes) a cut restore, itself killed at each of
// its steps, every file numbered anew before each start: the start after it
// still has the set whole and tells the outcome. On each disk, the restore
// cut while the records' name is free (moved aside, the restored ones not yet
// in), and one cut after its restored records stopped opening (the start
// undoes it).
TEST_F(AppRestoreKill, AKilledRecoveringStartStillTellsTheOutcome)
{
    const auto diskBack = qScopeGuard([] { useDisk(kDisks[0]); });
    const QString zip = dir.filePath(QStringLiteral("new.zip"));
    QList<TEntry> entries;
    for (const QString &f : kSetFiles)
        entries << TEntry{f, newSet[f]};
    writeZip(zip, entries);
    const QString bad = dir.filePath(QStringLiteral("bad.zip"));
    const QString sysop = QStringLiteral("SysOp0.set"), group = QStringLiteral("VadBirGroup.dat");
    writeZip(bad, {{QStringLiteral("VadBir.sqlite"), newSet[QStringLiteral("VadBir.sqlite")]}, {sysop, newSet[sysop]}});
    const QMap<QString, QByteArray> old{{sysop, oldSet[sysop]}, {group, oldSet[group]}};
    struct TCase {
        QString Archive;
        int KillAt, BreakAt;
        QMap<QString, QByteArray> Expected;
        QString Marker, Note;
    };
    for (const TDisk &disk : kDisks)
    for (const TCase &c : {TCase{zip, 2, -1, newSet, QStringLiteral("new"), QStringLiteral("RestoreFinished")},
                           TCase{bad, 5, 4, old, QStringLiteral("old"), QStringLiteral("RestoreUndone")}}) {
        SCOPED_TRACE(c.Note.toStdString() + disk.What);
        useDisk(disk);
        int step = 0;
        for (; step < 40; ++step) {
            SCOPED_TRACE(step);
            // Cut afresh each time where the start runs.
            const QString doc = dir.filePath(QStringLiteral("start-%1-%2-%3/").arg(c.Note).arg(&disk - kDisks).arg(step));
            ASSERT_TRUE(runChild(doc, c.Archive, c.KillAt, c.BreakAt));
            ASSERT_TRUE(QFileInfo::exists(RestoreJournalFile(doc)));
            if (c.BreakAt < 0)
                ASSERT_FALSE(QFileInfo::exists(doc + QStringLiteral("VadBir.sqlite")));
            ASSERT_NO_FATAL_FAILURE(renumberFiles(doc));
            const bool killed = runStartChild(doc, step);
            ASSERT_NO_FATAL_FAILURE(renumberFiles(doc));
            checkStart(doc, c.Expected, c.Marker, c.Note);
            if (!killed)
                break;
        }
        EXPECT_GT(step, 2);
        EXPECT_LT(step, 40);
    }
}

// A restored records file that does not open (it turns into a folder before
// the last move): the restore puts the old files back. Killed before that, the
// start finishes the restore; killed after, the start finds the records do not
// open and undoes it, as it undoes a restore killed while putting files back.
TEST_F(AppRestoreKill, EveryStepOfAnUndoneRestoreLeavesOneWholeSet)
{
    const QString zip = dir.filePath(QStringLiteral("bad.zip"));
    const QString sysop = QStringLiteral("SysOp0.set"), group = QStringLiteral("VadBirGroup.dat");
    writeZip(zip, {{QStringLiteral("VadBir.sqlite"), newSet[QStringLiteral("VadBir.sqlite")]}, {sysop, newSet[sysop]}});
    const QMap<QString, QByteArray> old{{sysop, oldSet[sysop]}, {group, oldSet[group]}};
    const QMap<QString, QByteArray> fresh{{sysop, newSet[sysop]}, {group, oldSet[group]}};
    // The journal, the records moved aside and in, the options aside, then
    // (the records no longer open) the options in.
    const int breakAt = 4;
    int step = 0;
    for (; step < 40; ++step) {
        SCOPED_TRACE(step);
        const QString doc = dir.filePath(QStringLiteral("undo%1/").arg(step));
        const bool killed = runChild(doc, zip, step, breakAt);
        if (!killed || step == 0)
            checkStart(doc, old, QStringLiteral("old"), QString());
        else if (step < breakAt)
            checkStart(doc, fresh, QStringLiteral("new"), QStringLiteral("RestoreFinished"));
        else
            checkStart(doc, old, QStringLiteral("old"), QStringLiteral("RestoreUndone"));
        if (!killed)
            break;
    }
    // The journal, two moves per file, two moves back per file, the
    // journal's removal.
    EXPECT_EQ(step, 1 + 4 + 4 + 1);
}

// A disk that numbers its files anew at each mount (FAT, exFAT), and can
// neither exchange two names in one step nor give a file a second name, or
// lacks renameat2's flags too; and one that has them all. A restore, and one
// undone (its records turning into a folder before the options' move),
// killed at each step, every file and folder then numbered anew before the
// next start: that start still has one whole set, the old or the new
// (records, word base and options of one set), and says which.
TEST_F(AppRestoreKill, EveryStepOnADiskThatNumbersFilesAnewLeavesOneWholeSet)
{
    const auto diskBack = qScopeGuard([] { useDisk(kDisks[0]); });
    const QString zip = dir.filePath(QStringLiteral("new.zip")), bad = dir.filePath(QStringLiteral("bad.zip"));
    QList<TEntry> entries;
    for (const QString &f : kSetFiles)
        entries << TEntry{f, newSet[f]};
    writeZip(zip, entries);
    const QString sysop = QStringLiteral("SysOp0.set"), group = QStringLiteral("VadBirGroup.dat");
    writeZip(bad, {{QStringLiteral("VadBir.sqlite"), newSet[QStringLiteral("VadBir.sqlite")]}, {sysop, newSet[sysop]}});
    const QMap<QString, QByteArray> old{{sysop, oldSet[sysop]}, {group, oldSet[group]}};
    const QMap<QString, QByteArray> fresh{{sysop, newSet[sysop]}, {group, oldSet[group]}};
    struct TCase {
        QString Archive;
        int BreakAt; // the records no longer open from this step on: the restore is undone
        int Steps;
    };
    // Two moves a file each way: the user's file to the kept folder, the
    // restored one onto its name. The journal written, and at last marked
    // complete and removed, or removed once the moves are undone.
    const int n = int(kSetFiles.size());
    for (const TDisk &disk : kDisks)
    for (const TCase &c : {TCase{zip, -1, 1 + 2 * n + 2}, TCase{bad, 4, 1 + 2 * 2 + 2 * 2 + 1}}) {
        const bool undone = c.BreakAt >= 0;
        SCOPED_TRACE(std::string(undone ? "undone" : "finished") + disk.What);
        useDisk(disk);
        int step = 0;
        for (; step < 40; ++step) {
            SCOPED_TRACE(step);
            const QString doc = dir.filePath(QStringLiteral("anew%1-%2-%3/").arg(&disk - kDisks).arg(undone).arg(step));
            const bool killed = runChild(doc, c.Archive, step, c.BreakAt);
            ASSERT_NO_FATAL_FAILURE(renumberFiles(doc));
            if (!killed && undone)
                checkStart(doc, old, QStringLiteral("old"), QString());
            else if (!killed)
                checkStart(doc, newSet, QStringLiteral("new"), QString());
            else if (step == 0)
                checkStart(doc, undone ? old : oldSet, QStringLiteral("old"), QString());
            else if (!undone || step < c.BreakAt)
                checkStart(doc, undone ? fresh : newSet, QStringLiteral("new"), QStringLiteral("RestoreFinished"));
            else
                checkStart(doc, old, QStringLiteral("old"), QStringLiteral("RestoreUndone"));
            if (!killed)
                break;
        }
        EXPECT_EQ(step, c.Steps);
    }
}

// A link at the group file's name (another user's, to a file elsewhere) when
// a restore begins that is then undone (its records turn into a folder before
// the group file's move in), killed at each step: the link waits in the kept
// folder as itself and stands at its name again wherever the set is the old
// one, the new group file wherever the set is the new one; what the link
// leads to keeps its bytes.
TEST_F(AppRestoreKill, ALinkAtANameIsKeptAsItselfAtEveryStep)
{
    const QString zip = dir.filePath(QStringLiteral("bad.zip"));
    const QString group = QStringLiteral("VadBirGroup.dat");
    writeZip(zip, {{QStringLiteral("VadBir.sqlite"), newSet[QStringLiteral("VadBir.sqlite")]}, {group, newSet[group]}});
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    writeFile(outside, "words of a file elsewhere");
    const auto plant = [&](const QString &Doc) {
        QFile::remove(Doc + group);
        ASSERT_TRUE(QFile::link(outside, Doc + group));
    };
    // The journal, the records aside and in, the link aside, then (the records
    // no longer open) the group file in.
    const int breakAt = 4;
    int step = 0;
    for (; step < 40; ++step) {
        SCOPED_TRACE(step);
        const QString doc = dir.filePath(QStringLiteral("link%1/").arg(step));
        const bool killed = runChild(doc, zip, step, breakAt, plant);
        const bool fresh = killed && step > 0 && step < breakAt;
        checkStart(doc, {}, fresh ? QStringLiteral("new") : QStringLiteral("old"),
                   !killed || step == 0 ? QString() : fresh ? QStringLiteral("RestoreFinished") : QStringLiteral("RestoreUndone"));
        if (fresh) {
            EXPECT_FALSE(QFileInfo(doc + group).isSymLink());
            EXPECT_EQ(readFile(doc + group), newSet[group]);
        } else {
            EXPECT_EQ(QFileInfo(doc + group).symLinkTarget(), outside);
        }
        EXPECT_EQ(readFile(outside), QByteArray("words of a file elsewhere"));
        if (!killed)
            break;
    }
    // The journal, two moves per file, two moves back per file, the
    // journal's removal.
    EXPECT_EQ(step, 1 + 4 + 4 + 1);
}

} // namespace
