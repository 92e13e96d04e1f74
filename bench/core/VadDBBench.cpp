/*
 * Builds SQLite databases of generated persons in temporary folders and times how long the store
 * takes to create, maintain, convert and renew them. Each seed file is made on first use and kept
 * until the process ends; the text-key seed starts as a copy of the current one. Benchmarks that
 * need a filled database work on their own copy, because the timed calls may change it and the
 * seeds are shared. Rows go in as plain SQL over a short-lived connection, which is closed before
 * the file is copied.
 */
#include "core/DBBir.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <benchmark/benchmark.h>

namespace vaddb_bench {

// Fills the %1 marker in both seeding statements and is the count a conversion must reach. The
// benchmark names spell out 10000, so change them together with it.
constexpr int kPersons = 10000;

// Executes the statements in the given order on a connection of its own and stops the whole
// process at the first one that fails, printing its text. Each query object ends with its loop
// pass, so none is still active when the connection closes.
void run(const QString &file, const QStringList &sqls)
{
    TSQLDB c(QStringLiteral("Bench"));
    SQLiteParams(c, file);
    QSqlDatabase db = c.Database();
    db.open();
    for (const QString &s : sqls) {
        QSqlQuery q(db);
        if (!q.exec(s))
            qFatal("%s", qPrintable(s));
    }
    db.close();
}

// The recursive query counts x from 1 to kPersons and makes one row for each: x=1 gives N1, Person
// 1, date 690003.7 and iUseTimeZone 1. One arg call replaces just the lowest-numbered marker, %1,
// so the 2 in x%2 survives as SQL modulo; a second arg call would overwrite it.
const QString persons = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<%1) "
    "INSERT INTO Bir (tNo,tName,rBirDate,iUseTimeZone,tTimeZone,rLongitude,rLatitude,tMemo) "
    "SELECT 'N'||x,'Person '||x,690000+x*3.7,x%2,'Asia/Taipei',121.5,25.0,'memo' FROM c")
                               .arg(kPersons);
// Takes its keys and dates from the rows in Bir, so it must run after persons; on an empty Bir it
// inserts nothing.
const QString records = QStringLiteral(
    "INSERT INTO BirDivin (iBirKey,tItem,rDate) SELECT iKey,'q'||iKey,rBirDate FROM Bir");

// A current database of 10,000 persons, each with one divination record.
const QString &currentFile()
{
    // The folder is static so that the file outlives this call, and it is declared before the path
    // because the initialiser below uses it.
    static QTemporaryDir dir;
    static const QString f = [] {
        const QString p = dir.filePath(QStringLiteral("current.sqlite"));
        // Makes the tables first, since the two inserts need Bir and BirDivin to exist.
        Create_VadBir_sqlite(p, false, true);
        run(p, {persons, records});
        return p;
    }();
    return f;
}

// The same with Bir.tNo declared TEXT, as an older release made it.
const QString &textKeyFile()
{
    static QTemporaryDir dir;
    static const QString f = [] {
        const QString p = dir.filePath(QStringLiteral("textkey.sqlite"));
        QFile::copy(currentFile(), p);
        // Edits the stored CREATE TABLE text without touching a row. SQLite gives NVARCHAR and
        // TEXT the same text affinity, so the existing values still fit. If the schema did not
        // contain exactly 'tNo NVARCHAR', replace would change nothing and report no error, and
        // this file would equal the current one.
        run(p, {QStringLiteral("PRAGMA writable_schema=ON"),
                QStringLiteral("UPDATE sqlite_master SET sql=replace(sql,'tNo NVARCHAR','tNo TEXT') WHERE name='Bir'"),
                QStringLiteral("PRAGMA writable_schema=OFF")});
        return p;
    }();
    return f;
}

// An older store of 10,000 persons and three groups.
const QString &olderFile()
{
    static QTemporaryDir dir;
    static const QString f = [] {
        const QString p = dir.filePath(QStringLiteral("older.sqlite"));
        // Dates are spread by modulo and stay valid because days run from 1 to 28: x=61 gives year
        // 1941, month 2, day 6, 13:01. As in persons, arg fills %1 alone and leaves the higher
        // numbers, such as %3 and %60, as modulo operands.
        run(p, {QStringLiteral(
                    "CREATE TABLE Bir (pk INTEGER PRIMARY KEY AUTOINCREMENT, iGroup INTEGER, tMyName TEXT, "
                    "iSurName INTEGER, iSex INTEGER, iYearMode INTEGER, iYear INTEGER, iMonth INTEGER, iDay INTEGER, "
                    "iHour INTEGER, iMinute INTEGER, iEM INTEGER, iHourGood INTEGER, tMyMemo TEXT, iMyFG0 INTEGER, "
                    "iMyFG1 INTEGER, iMyFG2 INTEGER, iMyFG3 INTEGER, iMyBgSUS0 INTEGER, iMyBgSUS1 INTEGER, "
                    "iMyBgSUS2 INTEGER, iMyBgSUS3 INTEGER, iMyBgSUS4 INTEGER, iMyBgDU INTEGER, iMyGvMainGon INTEGER, "
                    "tMyData TEXT)"),
                QStringLiteral("CREATE TABLE BirGroup (iKey INTEGER PRIMARY KEY, tItem TEXT, iLastBir INTEGER, iOrder INTEGER)"),
                QStringLiteral("INSERT INTO BirGroup VALUES (1,'A',0,1),(2,'B',0,2),(3,'C',0,3)"),
                QStringLiteral(
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<%1) "
                    "INSERT INTO Bir (iGroup,tMyName,iSurName,iSex,iYearMode,iYear,iMonth,iDay,iHour,iMinute,iEM,"
                    "iHourGood,tMyMemo,iMyFG0,iMyFG1,iMyFG2,iMyFG3,iMyBgSUS0,iMyBgSUS1,iMyBgSUS2,iMyBgSUS3,iMyBgSUS4,"
                    "iMyBgDU,iMyGvMainGon,tMyData) SELECT x%3,'Person '||x,1,x%2,x%2,1940+x%60,1+x%12,1+x%28,x%24,"
                    "x%60,0,0,'',0,0,0,0,-1,-1,-1,-1,-1,-1,-1,'' FROM c")
                    .arg(kPersons)});
        return p;
    }();
    return f;
}

void BM_NewDatabase(benchmark::State &state)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        // A new name for each pass makes every call start without a file; a repeated name would
        // measure work on an existing database.
        const QString p = dir.filePath(QStringLiteral("new%1.sqlite").arg(n++));
        Create_VadBir_sqlite(p, true, true);
    }
}
BENCHMARK(BM_NewDatabase)->Unit(benchmark::kMillisecond);

// The timed call changes the file, so each pass first puts back a fresh text-key copy while the
// clock is stopped. The first pass also builds the seeds within that pause.
void BM_Upkeep10000TextKeyRebuild(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("VadBir.sqlite"));
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite, so without this removal the second pass would keep the
        // file already processed.
        QFile::remove(p);
        QFile::copy(textKeyFile(), p);
        state.ResumeTiming();
        Create_VadBir_sqlite(p, false, true);
    }
}
BENCHMARK(BM_Upkeep10000TextKeyRebuild)->Unit(benchmark::kMillisecond);

// One copy serves all passes, because the seed came from the same call with the same flags. This
// is the base cost to compare with the rebuild above.
void BM_Upkeep10000NoChange(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("VadBir.sqlite"));
    QFile::copy(currentFile(), p);
    for (auto _ : state)
        Create_VadBir_sqlite(p, false, true);
}
BENCHMARK(BM_Upkeep10000NoChange)->Unit(benchmark::kMillisecond);

// Times opening a folder that holds an older store. Every pass needs a new folder and a new
// TVadDB, as a folder opened before would no longer present the older file.
void BM_ConvertOlder10000(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QFile::copy(olderFile(), dir.filePath(QStringLiteral("VadBir.sqlite")));
        TVadDB vdb;
        vdb.Doc = &ProgramFolder(dir.path() + u'/');
        vdb.DataDir = dir.path() + QStringLiteral("/data/");
        state.ResumeTiming();
        const TOpenDBNote note = vdb.OpenDB();
        // The count is compared with kPersons so that a conversion that loses persons is reported
        // as an error instead of a fast time. The check itself falls within the measured time.
        if (note.ConvertFailed || vdb.BirRecordCount() != kPersons)
            state.SkipWithError("conversion failed");
        state.PauseTiming();
        vdb.CloseDB();
        // The clock has to run again before the pass ends, as the benchmark loop expects. The
        // destructors of vdb and then dir therefore run on the clock, while CloseDB does not.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConvertOlder10000)->Unit(benchmark::kMillisecond);

// Opening comes before the loop and is not timed. All passes renew the same open database, so
// later ones start from what the earlier ones left.
void BM_RenewYearDays10000(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile::copy(currentFile(), dir.filePath(QStringLiteral("VadBir.sqlite")));
    TVadDB vdb;
    vdb.Doc = &ProgramFolder(dir.path() + u'/');
    vdb.DataDir = dir.path() + QStringLiteral("/data/");
    vdb.OpenDB();
    for (auto _ : state)
        vdb.RenewYearDays(false);
}
BENCHMARK(BM_RenewYearDays10000)->Unit(benchmark::kMillisecond);

} // namespace vaddb_bench
