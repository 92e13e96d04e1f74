// A restore killed at each of its steps (a child process running a real
// restore, killed before a move), then the program started again: the set of
// files is all old or all new, the start says which, and no sample records
// are made in place of the user's.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "app/BackupArchive.h"
#include "core/RestoreJournal.h"
#include "common/StraceCalls.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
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

// A call of a record (strace -f -y) that orders a restore's moves: a rename
// of a set file from one of the restore's folders to another, a folder's
// fsync, a state line added to the journal.
struct TMoveCall {
    enum TKind { Rename, Sync, Line } Kind;
    QByteArray From, To; // the folders of a rename; the folder synced in From
    QByteArray Text;     // the name renamed; the journal's line
};

// The calls of Log that order the moves of a restore in Doc, in order.
QList<TMoveCall> moveCalls(const QByteArray &Log, const QString &Doc)
{
    const QByteArray doc = QFile::encodeName(QFileInfo(Doc).canonicalFilePath());
    const QList<QByteArray> folders{doc, doc + "/RestoreStaging", doc + "/RestoreKept"};
    static const QRegularExpression rename(
        QString::fromLatin1(R"re(^renameat2?\(\d+<([^>]*)>, "([^"]*)", \d+<([^>]*)>, "([^"]*)"[^)]*\) = 0)re"));
    static const QRegularExpression sync(QString::fromLatin1(R"re(^fsync\(\d+<([^>]*)>\) = 0)re"));
    static const QRegularExpression line(QString::fromLatin1(R"re(^write\(\d+<([^>]*)/Restore\.journal>, "((?:forward|back) \d+|done)\\n")re"));
    testutil::TStraceCalls whole;
    QList<TMoveCall> calls;
    for (const QByteArray &raw : Log.split('\n')) {
        QByteArray pid, text;
        if (!whole.take(raw, pid, text))
            continue;
        const QString t = QString::fromLatin1(text);
        if (const auto m = rename.match(t); m.hasMatch()) {
            const QByteArray from = m.captured(1).toLatin1(), to = m.captured(3).toLatin1();
            const QString name = m.captured(2);
            if (name == m.captured(4) && kSetFiles.contains(name) && from != to && folders.contains(from) && folders.contains(to))
                calls.append({TMoveCall::Rename, from, to, name.toLatin1()});
        } else if (const auto m = sync.match(t); m.hasMatch()) {
            calls.append({TMoveCall::Sync, m.captured(1).toLatin1(), {}, {}});
        } else if (const auto m = line.match(t); m.hasMatch() && m.captured(1).toLatin1() == doc) {
            calls.append({TMoveCall::Line, {}, {}, m.captured(2).toLatin1()});
        }
    }
    return calls;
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
    // new.zip, the whole new set, and bad.zip, its records and options alone
    // (a restore of it is undone), in the test's folder.
    std::pair<QString, QString> writeArchives()
    {
        const QString zip = dir.filePath(QStringLiteral("new.zip")), bad = dir.filePath(QStringLiteral("bad.zip"));
        QList<TEntry> entries;
        for (const QString &f : kSetFiles)
            entries << TEntry{f, newSet[f]};
        writeZip(zip, entries);
        const QString bir = QStringLiteral("VadBir.sqlite"), sysop = QStringLiteral("SysOp0.set");
        writeZip(bad, {{bir, newSet[bir]}, {sysop, newSet[sysop]}});
        return {zip, bad};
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
    // The child runs the test Filter with Env's values, its calls recorded
    // into Trace where given. True when it was killed.
    bool runTest(const QString &Filter, const char *Env, const QString &Value, const QString &Trace)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child writes no report of its own and runs its one test whatever the sharding.
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
            env.remove(QString::fromLatin1(v));
        env.insert(QString::fromLatin1(Env), Value);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList test{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + Filter};
        if (Trace.isEmpty())
            child.start(test[0], test.mid(1));
        else
            child.start(QStringLiteral("/usr/bin/strace"),
                        QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-s"),
                                    QStringLiteral("64"), QStringLiteral("-e"),
                                    QStringLiteral("trace=renameat2,renameat,rename,fsync,fdatasync,write"),
                                    QStringLiteral("-e"), QStringLiteral("signal=none"), QStringLiteral("-o"), Trace,
                                    QStringLiteral("--")} +
                            test);
        EXPECT_TRUE(child.waitForFinished(120000));
        return child.exitStatus() == QProcess::CrashExit;
    }
    // A fresh copy of the old set (Prepare then changes it); the child restores
    // Archive there, killed at Step, its calls recorded into Trace where
    // given. True when it was killed.
    bool runChild(const QString &Doc, const QString &Archive, int Step, int BreakAt = -1,
                  const std::function<void(const QString &Doc)> &Prepare = {}, const QString &Trace = {})
    {
        QDir(Doc).removeRecursively();
        QDir().mkpath(Doc);
        // Written, not copied: Qt's copy gives its temporary file its name
        // by a hard link, which a disk without them refuses.
        for (const QString &f : kSetFiles)
            writeFile(Doc + f, readFile(pristine + f));
        if (Prepare)
            Prepare(Doc);
        return runTest(QStringLiteral("AppRestoreKillChild.Restore"), kChildEnv,
                       Doc + u'\n' + Archive + u'\n' + QString::number(Step) + u'\n' + QString::number(BreakAt), Trace);
    }
    // The program started on Doc (a folder a killed restore left) and killed
    // at Step, its calls recorded into Trace where given. True when it was
    // killed.
    bool runStartChild(const QString &Doc, int Step, const QString &Trace = {})
    {
        return runTest(QStringLiteral("AppRestoreKillChild.Start"), kStartChildEnv, Doc + u'\n' + QString::number(Step), Trace);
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
    const QString zip = writeArchives().first;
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
    const auto [zip, bad] = writeArchives();
    const QString sysop = QStringLiteral("SysOp0.set"), group = QStringLiteral("VadBirGroup.dat");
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
    const auto [zip, bad] = writeArchives();
    const QString sysop = QStringLiteral("SysOp0.set"), group = QStringLiteral("VadBirGroup.dat");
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

// A restore's calls as the system saw them (strace): after each rename of
// the set, the folder it left and the one it entered are synced before the
// journal's next line, so a disk that keeps the line keeps the renames
// before it (FAT's fsync of the journal writes the journal's own entry, not
// the folders a rename changed). A restore, one undone (its records no
// longer open), and starts that finish a cut restore and a cut undo, on each
// disk.
TEST_F(AppRestoreKill, EachRenameReachesTheDiskBeforeTheJournalsNextLine)
{
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/strace")).isExecutable()) << "no strace to record with";
    const auto diskBack = qScopeGuard([] { useDisk(kDisks[0]); });
    const auto [zip, bad] = writeArchives();
    const int n = int(kSetFiles.size());
    struct TCase {
        const char *What;
        QString Archive;
        int KillAt, BreakAt; // the restore killed at KillAt (-1: none) is finished by a start
        int Renames;         // of the set, in the run recorded
    };
    // The undone restore: its records moved aside and in, its options aside
    // and in, then (the records no longer open from step 4 on) all back. Cut
    // at step 4, a restore has made three moves; cut at step 6, an undo has
    // put back one of four.
    int run = 0;
    for (const TDisk &disk : kDisks)
    for (const TCase &c : {TCase{"a restore", zip, -1, -1, 2 * n}, TCase{"a restore undone", bad, -1, 4, 8},
                           TCase{"a start finishing a restore", zip, 4, -1, 2 * n - 3},
                           TCase{"a start finishing an undo", bad, 6, 4, 3}}) {
        SCOPED_TRACE(std::string(c.What) + disk.What);
        useDisk(disk);
        const QString doc = dir.filePath(QStringLiteral("traced%1/").arg(run));
        const QString log = dir.filePath(QStringLiteral("calls%1.log").arg(run++));
        if (c.KillAt < 0) {
            EXPECT_FALSE(runChild(doc, c.Archive, -1, c.BreakAt, {}, log));
        } else {
            ASSERT_TRUE(runChild(doc, c.Archive, c.KillAt, c.BreakAt));
            EXPECT_FALSE(runStartChild(doc, -1, log));
        }
        const QList<TMoveCall> calls = moveCalls(readFile(log), doc);
        QList<qsizetype> renames;
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls[i].Kind == TMoveCall::Rename)
                renames << i;
        EXPECT_EQ(renames.size(), c.Renames);
        for (qsizetype k = 0; k < renames.size(); ++k) {
            const TMoveCall &r = calls[renames[k]];
            const std::string rename = "the rename of " + r.Text.toStdString() + " from " + r.From.toStdString() + " to " +
                                       r.To.toStdString();
            const qsizetype end = k + 1 < renames.size() ? renames[k + 1] : calls.size();
            bool from = false, to = false, line = false;
            for (qsizetype i = renames[k] + 1; i < end; ++i) {
                if (calls[i].Kind == TMoveCall::Sync) {
                    from = from || calls[i].From == r.From;
                    to = to || calls[i].From == r.To;
                } else if (calls[i].Kind == TMoveCall::Line) {
                    line = true;
                    EXPECT_TRUE(from && to) << "the journal's line \"" << calls[i].Text.toStdString() << "\" after " << rename
                                            << " came before the sync of" << (from ? "" : " the folder it left")
                                            << (from || to ? "" : " and") << (to ? "" : " the folder it entered");
                }
            }
            if (k + 1 < renames.size())
                EXPECT_TRUE(line) << "no journal line between " << rename << " and the next rename";
        }
    }
}

// A disk cut while the journal held lines whose renames had not reached it
// (a folder's entries an fsync of the journal does not write, as on FAT),
// played by a restore killed at a step, and lines added to its journal for
// renames the names do not show: the start goes on from the latest line the
// names agree with to one whole set, the restored one or the user's, and
// says which as it says for any cut restore. Where the names agree with no
// line, nothing is carried out: the user's files wait, and the start says
// where.
TEST_F(AppRestoreKill, AJournalAheadOfTheNamesStillEndsInOneWholeSet)
{
    const auto [zip, bad] = writeArchives();
    const QString sysop = QStringLiteral("SysOp0.set"), group = QStringLiteral("VadBirGroup.dat"),
                  bir = QStringLiteral("VadBir.sqlite");
    const QMap<QString, QByteArray> old{{sysop, oldSet[sysop]}, {group, oldSet[group]}};
    // Moves of the whole set: the user's file aside and the restored one in,
    // file by file (step s: the s-th move's line written, the move not made).
    // The undone one: its records aside and in, its options aside and in
    // (its records no longer open from step 4 on), then back the last first.
    const int n = int(kSetFiles.size());
    struct TCase {
        const char *What;
        bool Undone;
        int KillAt;
        QByteArray Ahead; // lines added to the journal
        std::function<void(const QString &Doc)> Moved = {}; // moves made by hand after the cut
    };
    const QList<TCase> cases{
        {"one line ahead", false, 3, "forward 3\n"},
        {"three lines ahead", false, 2, "forward 2\nforward 3\nforward 4\n"},
        {"marked complete before the last rename", false, 2 * n, "done\n"},
        {"one line ahead while undoing", true, 7, "back 0\n"},
        {"two lines ahead while undoing", true, 5, "back 2\nback 1\n"},
        {"ahead from the last move on into the undo", true, 4, "back 3\nback 2\nback 1\n"},
        {"names ahead of every line", false, 2, "", [&](const QString &Doc) {
             // The restored records in, the user's group file aside and the
             // restored one in: three moves no line of the journal tells.
             ASSERT_TRUE(QFile::rename(RestoreStagingDir(Doc) + bir, Doc + bir));
             ASSERT_TRUE(QFile::rename(Doc + group, RestoreKeptDir(Doc) + group));
             ASSERT_TRUE(QFile::rename(RestoreStagingDir(Doc) + group, Doc + group));
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QString doc = dir.filePath(QStringLiteral("ahead%1/").arg(&c - cases.data()));
        ASSERT_TRUE(runChild(doc, c.Undone ? bad : zip, c.KillAt, c.Undone ? 4 : -1));
        QFile journal(RestoreJournalFile(doc));
        ASSERT_TRUE(journal.open(QIODevice::Append));
        ASSERT_EQ(journal.write(c.Ahead), c.Ahead.size());
        journal.close();
        if (c.Moved)
            ASSERT_NO_FATAL_FAILURE(c.Moved(doc));
        if (!c.Moved) {
            if (c.Undone)
                checkStart(doc, old, QStringLiteral("old"), QStringLiteral("RestoreUndone"));
            else
                checkStart(doc, newSet, QStringLiteral("new"), QStringLiteral("RestoreFinished"));
            continue;
        }
        DocPath = doc;
        {
            TDidIriz root(1, true);
            QStringList keys;
            for (const auto &note : root.StartNotes)
                keys << note.Key;
            EXPECT_TRUE(keys.contains(QStringLiteral("RestoreJournalUnreadable"))) << keys.join(u' ').toStdString();
            EXPECT_TRUE(keys.contains(QStringLiteral("RestoreFilesWait"))) << keys.join(u' ').toStdString();
        }
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        // The user's records and group file wait, whole, in the one dated folder.
        const QStringList dated = QDir(doc).entryList({QStringLiteral("RestoreKept-*")}, QDir::Dirs);
        ASSERT_EQ(dated.size(), 1);
        EXPECT_EQ(readFile(doc + dated[0] + u'/' + group), oldSet[group]);
        EXPECT_EQ(readFile(doc + dated[0] + u'/' + bir), oldSet[bir]);
        EXPECT_EQ(readFile(doc + sysop), oldSet[sysop]);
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
