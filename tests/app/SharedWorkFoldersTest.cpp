// The program's own work places in folders another local user may write: the
// export's work folder and the private copy of records that cannot be written
// (velmora-backup-XXXXXX, velmora-records-XXXXXX) in a temporary folder of
// mode 0777 without the sticky bit, and the conversion of an older records
// file in a documents folder of mode 1777. At each step where the program
// opens or removes a file there (held at that call by WriteFailures.c), the
// other user swaps the work folder for a link to a private folder of the
// runner's, or puts a link at the work file's name: the program works on in
// what it made, and the private folder stays as it was. The runner is a child
// run as the user nobody (the program itself, or this test program for the
// export); the test plays the other user.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupScreenRun.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "ShellTestEnv.h"
#include "app/BirExport.h"
#include "common/HeldChild.h"
#include "core/DBBir.h"
#include "core/DBCopyDir.h"

#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtSql/QSqlError>
#include <QtTest/QTest>

#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;

namespace sharedwork {

// "<documents folder>\n<file for what the child says>", and for a backup
// "\n<backup folder>".
constexpr char kChildEnv[] = "VELMORA_SHARED_WORK_CHILD";

const QString kBir = QStringLiteral("VadBir.sqlite");
const QString kExchange = QStringLiteral("VadBirExport.sqlite");

// How many persons of each name the records in File hold: "Ann 1, Bo 1, Eve 0, Zed 0".
QString namesIn(const QString &File)
{
    TSQLDB c(QStringLiteral("SharedWorkNames"));
    QSqlDatabase db = c.Database();
    db.setDatabaseName(File);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    QStringList said;
    const bool open = db.open();
    for (const char *name : {"Ann", "Bo", "Eve", "Zed"}) {
        QSqlQuery q(db);
        const bool read = open &&
                          q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(QLatin1String(name))) &&
                          q.next();
        said << QLatin1String(name) + u' ' + (read ? q.value(0).toString() : QStringLiteral("?"));
    }
    db.close();
    return said.join(QStringLiteral(", "));
}

// Records of the program's at File holding persons of Names, nobody else.
void makeRecords(const QString &File, const QStringList &Names)
{
    Create_VadBir_sqlite(File, false, true);
    TSQLDB c(QStringLiteral("SharedWorkMake"));
    QSqlDatabase d = c.Database();
    d.setDatabaseName(File);
    ASSERT_TRUE(d.open());
    QSqlQuery q(d);
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir")));
    for (const QString &n : Names)
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('%1', 1)").arg(n)))
            << q.lastError().text().toStdString();
    q = QSqlQuery();
    d.close();
}

// A records store of the program's older kind (people keyed by "pk"): Name.
void makeOlderStore(const QString &File, const char *Name = "Ann")
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(File).constData(), &h), SQLITE_OK);
    const QByteArray sql = QByteArray(
        "CREATE TABLE Bir (pk INTEGER PRIMARY KEY AUTOINCREMENT, iGroup INTEGER, tMyName TEXT, iSurName INTEGER, "
        "iSex INTEGER, iYearMode INTEGER, iYear INTEGER, iMonth INTEGER, iDay INTEGER, iHour INTEGER, "
        "iMinute INTEGER, iEM INTEGER, iHourGood INTEGER, tMyMemo TEXT, iMyFG0 INTEGER, iMyFG1 INTEGER, "
        "iMyFG2 INTEGER, iMyFG3 INTEGER, iMyBgSUS0 INTEGER, iMyBgSUS1 INTEGER, iMyBgSUS2 INTEGER, "
        "iMyBgSUS3 INTEGER, iMyBgSUS4 INTEGER, iMyBgDU INTEGER, iMyGvMainGon INTEGER, tMyData TEXT);"
        "INSERT INTO Bir (iGroup,tMyName,iSurName,iSex,iYearMode,iYear,iMonth,iDay,iHour,iMinute,iEM,iHourGood,"
        "tMyMemo,iMyFG0,iMyFG1,iMyFG2,iMyFG3,iMyBgSUS0,iMyBgSUS1,iMyBgSUS2,iMyBgSUS3,iMyBgSUS4,iMyBgDU,"
        "iMyGvMainGon,tMyData) VALUES (0,'%1',1,1,1,1980,5,6,7,8,0,1,'',1,2,3,4,0,1,2,3,4,5,6,'');").replace("%1", Name);
    const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    ASSERT_EQ(rc, SQLITE_OK);
}

// The export of Ann and Bo as the records screen starts it; "ok" or its
// error, then the names the exchange file holds.
TEST(AppSharedWorkFoldersChild, Export)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the shared work folder tests only";
    const apptest::TChildSession session(spec[0]);
    QString said;
    {
        TDidIriz root(1, true);
        QList<qint64> keys;
        QSqlQuery q(root.VadDB->VadBirDB->Database());
        if (q.exec(QStringLiteral("SELECT iKey FROM Bir WHERE tName IN ('Ann','Bo')")))
            while (q.next())
                keys << q.value(0).toLongLong();
        q = QSqlQuery();
        QString error;
        said = BirExport(*root.VadDB, keys, error) ? QStringLiteral("ok") : error;
    }
    said += u'\n' + namesIn(BirExportFileName(DocFolder()));
    writeFile(spec[1], said.toUtf8());
}

// A backup of the records, on the backup screen as the user makes it; what
// the screen said.
TEST(AppSharedWorkFoldersChild, Backup)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the shared work folder tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    BackupPath = DownloadPath = spec[2];
    TempPath = QDir::tempPath() + u'/';
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadLang = &lang;
    VadConstLoadFromStr(VadConstText());
    writeFile(spec[1], backupOnScreen(QStringLiteral("101")).toUtf8());
    VadLang = nullptr;
}

// When the child is held: at a call On ("open", "unlink") of an entry named
// At, the first after Skip such calls.
struct TMoment {
    const char *On;
    QString At;
};

// The folders of one run: a temporary folder others may write (root's, 0777,
// no sticky bit), the runner's home (nobody's) and in it a private folder of
// the runner's whose records hold Eve three times, at the names a work folder
// holds too.
class AppSharedWorkFolders : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        if (!apptest::runningAsRoot())
            GTEST_SKIP() << "needs root to play the other user";
        AppEnv::SetUp();
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        temp = dir.filePath(QStringLiteral("temp")) + u'/';
        home = dir.filePath(QStringLiteral("home")) + u'/';
        mine = home + QStringLiteral("private/");
        ASSERT_TRUE(QDir().mkpath(temp));
        ASSERT_NO_FATAL_FAILURE(resetPrivate());
        ::chmod(QFile::encodeName(temp).constData(), 0777);
    }
    // The runner's private folder as the test made it.
    void resetPrivate()
    {
        QDir(mine).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(mine));
        for (const QString &f : QStringList{mine + kBir, mine + kExchange, mine + QStringLiteral("VadWord.sqlite")})
            makeRecords(f, {QStringLiteral("Eve"), QStringLiteral("Eve"), QStringLiteral("Eve")});
        ASSERT_NO_FATAL_FAILURE(makeOlderStore(mine + QStringLiteral("older.sqlite"), "Eve"));
        apptest::TProgramChild::ownByNobody(home);
        ::chmod(QFile::encodeName(home).constData(), 0700);
        ::chmod(QFile::encodeName(mine).constData(), 0700);
        privateBefore = apptest::folderState(mine);
    }
    // The other user moves each folder of Prefix in the temporary folder away
    // and puts a link to the runner's private folder at its name.
    void swapWorkFolders(const QString &Prefix)
    {
        for (const QString &n : QDir(temp).entryList(QStringList{Prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (QFileInfo(temp + n).isSymLink())
                continue;
            ASSERT_EQ(::rename(QFile::encodeName(temp + n).constData(), QFile::encodeName(temp + QStringLiteral("moved-") + n).constData()), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(temp + n).constData()), 0);
        }
    }
    // The temporary folder emptied of what a run left (the other user's links too).
    void emptyTemp()
    {
        for (const QString &n : QDir(temp).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (QFileInfo(temp + n).isDir() && !QFileInfo(temp + n).isSymLink())
                QDir(temp + n).removeRecursively();
            else
                QFile::remove(temp + n);
        }
    }
    void expectPrivateUntouched()
    {
        EXPECT_EQ(apptest::folderChanges(privateBefore, apptest::folderState(mine)), std::string());
        EXPECT_EQ(namesIn(mine + kBir).toStdString(), "Ann 0, Bo 0, Eve 3, Zed 0");
    }
    // Holds Child (started by Start with the hold's variables given) at
    // Moment after Skip calls, runs Act there, lets it go; whether it came.
    bool held(const std::function<void(const QMap<QString, QString> &Env)> &Start, const std::function<bool()> &Ended,
              const QString &Said, const TMoment &Moment, int Skip, const std::function<void()> &Act)
    {
        for (const QString &f : QStringList{Said + QStringLiteral(".held"), Said + QStringLiteral(".go")})
            QFile::remove(f);
        Start({{QStringLiteral("VELMORA_TEST_STOP"), QStringLiteral("hold:") + Said},
               {QStringLiteral("VELMORA_TEST_STOP_ON"), QLatin1String(Moment.On)},
               {QStringLiteral("VELMORA_TEST_STOP_AT"), Moment.At},
               {QStringLiteral("VELMORA_TEST_STOP_SKIP"), QString::number(Skip)}});
        const bool came = testutil::waitFor([&] { return QFileInfo::exists(Said + QStringLiteral(".held")) || Ended(); },
                                            4 * testutil::WaitMs) &&
                          QFileInfo::exists(Said + QStringLiteral(".held"));
        if (came)
            Act();
        writeFile(Said + QStringLiteral(".go"), "go");
        return came;
    }

    QString temp, home, mine;
    QMap<QString, QString> privateBefore;
};

// An export of two persons (the program runs as the user nobody, this test
// program's child): at each open of the exchange file, the export's work
// folder in the temporary folder is swapped for a link to the runner's
// private folder, which holds a records file under the exchange file's name.
// The export is made in its own folder all the same, with Ann and Bo alone;
// the private records keep their persons.
TEST_F(AppSharedWorkFolders, AnExportBuildsOnlyInItsOwnFolder)
{
    soft->VadDB->CloseDB();
    const QString docs = home + QStringLiteral("Documents/");
    ASSERT_TRUE(QDir().mkpath(docs));
    for (const QString &f : {QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set")})
        QFile::copy(DocPath + f, docs + f);
    makeRecords(docs + kBir, {QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Zed")});
    apptest::TProgramChild::ownByNobody(docs);
    const QString said = home + QStringLiteral("said.txt");
    for (int skip = 0; skip < 20; ++skip) {
        SCOPED_TRACE("after " + std::to_string(skip) + " opens");
        emptyTemp();
        ASSERT_NO_FATAL_FAILURE(resetPrivate());
        QFile::remove(said);
        QProcess child;
        const bool came = held(
            [&](const QMap<QString, QString> &Hold) {
                QMap<QString, QString> env = Hold;
                env.insert(QString::fromLatin1(kChildEnv), docs + u'\n' + said);
                env.insert(QStringLiteral("TMPDIR"), temp);
                ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppSharedWorkFoldersChild.Export"), home, said, env));
            },
            [&] { return child.state() == QProcess::NotRunning; }, said, {"open", kExchange}, skip,
            [&] { swapWorkFolders(QLatin1String(BackupCopyDirPrefix)); });
        EXPECT_TRUE(child.waitForFinished(4 * testutil::WaitMs) || child.state() == QProcess::NotRunning);
        EXPECT_EQ(readFile(said).toStdString(), "ok\nAnn 1, Bo 1, Eve 0, Zed 0");
        expectPrivateUntouched();
        if (!came)
            break;
    }
}

// Records in a documents folder that takes no writes, beside the journal of a
// save cut short: the start rolls them back in a private copy in the
// temporary folder. At the copy's first cleaning and at each open of a
// records file, that copy's folder is swapped for a link to the runner's
// private folder, which holds records of its own: the start shows the
// records as last saved whole, and the private records are neither emptied
// nor shown nor written.
TEST_F(AppSharedWorkFolders, TheReadOnlyCopyStaysInItsOwnFolder)
{
    soft->VadDB->CloseDB();
    QTemporaryDir base;
    ::chmod(QFile::encodeName(base.path()).constData(), 0755);
    const QString program = base.path() + QStringLiteral("/velmora");
    ASSERT_TRUE(QDir().mkpath(program));
    apptest::linkProgramInto(program);
    AppInit(program);
    const QString whole = apptest::keepFirstPersons(3);
    ASSERT_FALSE(whole.isEmpty());
    const QString docs = program + QStringLiteral("/Documents/");
    ASSERT_NO_FATAL_FAILURE(leaveHotJournal(docs + kBir));
    // The runner's own program folder and records, on a documents folder
    // that takes no writes.
    apptest::TProgramChild::ownByNobody(program);
    ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 0555), 0);
    const QString said = home + QStringLiteral("said.txt");
    for (const TMoment &m : {TMoment{"unlink", kBir}, TMoment{"open", kBir}}) {
        for (int skip = 0; skip < 40; ++skip) {
            SCOPED_TRACE(std::string(m.On) + " of " + kBir.toStdString() + " after " + std::to_string(skip));
            emptyTemp();
            ASSERT_NO_FATAL_FAILURE(resetPrivate());
            apptest::TProgramChild start(program, home, 2, true);
            ::chmod(QFile::encodeName(home).constData(), 0700);
            start.setEnv(QStringLiteral("TMPDIR"), temp);
            start.setEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_WRITE_FAILURES_LIB));
            const bool came = held(
                [&](const QMap<QString, QString> &Hold) {
                    for (auto it = Hold.cbegin(); it != Hold.cend(); ++it)
                        start.setEnv(it.key(), it.value());
                    start.start();
                },
                [&] { return start.finish(50); }, said, m, skip,
                [&] { swapWorkFolders(QLatin1String(DBCopyDirPrefix)); });
            ASSERT_TRUE(start.finish(120000)) << "the start hangs";
            EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
            EXPECT_EQ(start.shownRecords().toStdString(), whole.toStdString()) << start.out().toStdString() << start.err().toStdString();
            expectPrivateUntouched();
            if (!came)
                break;
        }
    }
}

// The rows of table Word in the word base File; -1 when it does not read.
int wordsIn(const QString &File)
{
    TSQLDB c(QStringLiteral("SharedWorkWords"));
    QSqlDatabase db = c.Database();
    db.setDatabaseName(File);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    int n = -1;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM Word")) && q.next())
            n = q.value(0).toInt();
    }
    db.close();
    return n;
}

// A backup of the records and the word base in a documents folder that takes
// no writes, each beside the journal of a save cut short (this test program's
// child, run as the user nobody, on the backup screen): the records are
// shown from a private copy, and the backup archives the word base from a
// copy of its own, each rolled back in the temporary folder. At each cleaning
// and each open of the word base there, those copies' folders are swapped for
// links to the runner's private folder: the archive holds the records and the
// words as last saved whole, and the private files are neither emptied nor
// archived.
TEST_F(AppSharedWorkFolders, ABackupsCopyStaysInItsOwnFolder)
{
    soft->VadDB->CloseDB();
    const QString docs = dir.filePath(QStringLiteral("program/Documents")) + u'/';
    const QString backups = home + QStringLiteral("Backup/");
    const QString word = QStringLiteral("VadWord.sqlite");
    ASSERT_TRUE(QDir().mkpath(docs));
    for (const QString &f : {QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set")})
        QFile::copy(DocPath + f, docs + f);
    makeRecords(docs + kBir, {QStringLiteral("Ann"), QStringLiteral("Bo")});
    ASSERT_NO_FATAL_FAILURE(leaveHotJournal(docs + kBir));
    ASSERT_TRUE(QFile::copy(DataPath + word, docs + word));
    const int words = wordsIn(docs + word);
    ASSERT_GT(words, 0);
    // A save of the word base cut short: its journal is hot.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(docs + word).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(h, "PRAGMA cache_size=4; BEGIN; DELETE FROM Word;", nullptr, nullptr, nullptr);
        std::raise(SIGKILL);
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_GT(QFileInfo(docs + word + QStringLiteral("-journal")).size(), 0);
    // Root's files the child may read but not write, whatever the program made them.
    for (const QString &f : QDir(docs).entryList(QDir::Files))
        ASSERT_EQ(::chmod(QFile::encodeName(docs + f).constData(), 0644), 0);
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("program"))).constData(), 0755);
    const QString said = home + QStringLiteral("said.txt");
    const QString zip = backups + QStringLiteral("20260307.zip");
    for (const TMoment &m : {TMoment{"unlink", word}, TMoment{"open", word}}) {
        for (int skip = 0; skip < 40; ++skip) {
            SCOPED_TRACE(std::string(m.On) + " of " + word.toStdString() + " after " + std::to_string(skip));
            emptyTemp();
            ASSERT_NO_FATAL_FAILURE(resetPrivate());
            QDir(backups).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(backups));
            apptest::TProgramChild::ownByNobody(backups);
            QFile::remove(said);
            QProcess child;
            const bool came = held(
                [&](const QMap<QString, QString> &Hold) {
                    QMap<QString, QString> env = Hold;
                    env.insert(QString::fromLatin1(kChildEnv), docs + u'\n' + said + u'\n' + backups);
                    env.insert(QStringLiteral("TMPDIR"), temp);
                    ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppSharedWorkFoldersChild.Backup"), home, said, env));
                },
                [&] { return child.state() == QProcess::NotRunning; }, said, m, skip,
                [&] {
                    swapWorkFolders(QLatin1String(DBCopyDirPrefix));
                    swapWorkFolders(QLatin1String(BackupCopyDirPrefix));
                });
            EXPECT_TRUE(child.waitForFinished(4 * testutil::WaitMs) || child.state() == QProcess::NotRunning);
            EXPECT_TRUE(readFile(said).startsWith(Translate(QStringLiteral("BackupOk")).toUtf8())) << readFile(said).constData();
            for (const QString &entry : {kBir, word}) {
                const QString archived = dir.filePath(QStringLiteral("archived-") + entry);
                QFile::remove(archived);
                writeFile(archived, zipEntry(zip, entry));
                if (entry == kBir)
                    EXPECT_EQ(namesIn(archived).toStdString(), "Ann 1, Bo 1, Eve 0, Zed 0");
                else
                    EXPECT_EQ(wordsIn(archived), words);
            }
            expectPrivateUntouched();
            if (!came)
                break;
        }
    }
}

} // namespace sharedwork
