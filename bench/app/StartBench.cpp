// Cold start of the main window to a filled module list, offline: with a new
// documents folder (the record database is built with its sample persons) and
// with an existing database of 10,000 persons.
#include "app/AppStart.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/MainForm.h"
#include "core/DBBir.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QListWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString shippedStyles() { return QStringLiteral(VELMORA_SOURCE_DIR "/data/style"); }

// The style folder has to be made first, because QFile::copy creates no directories. It also never
// overwrites, which is fine here since each caller passes a new temporary folder.
void copyStyles(const QString &Base)
{
    QDir().mkpath(Base + QStringLiteral("/style"));
    for (const QString &f : QDir(shippedStyles()).entryList(QDir::Files))
        QFile::copy(shippedStyles() + QLatin1Char('/') + f, Base + QStringLiteral("/style/") + f);
}

// Creates the database through Create_VadBir_sqlite, then adds Count rows over a separate named
// connection. The values are derived from the row index, so runs are repeatable: row 5 gets iGroup
// 3, iSex 1, rBirDate 700016.25 and iYearDays 6.
void fillPersons(const QString &File, int Count)
{
    Create_VadBir_sqlite(File, false, true);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("BenchFill"));
        db.setDatabaseName(File);
        db.open();
        // One transaction around all inserts; otherwise SQLite would commit each row by itself and
        // the filling would take far longer.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Bir (iGroup,iSex,tName,rBirDate,iYearDays) VALUES (?,?,?,?,?);"));
        for (int i = 0; i < Count; ++i) {
            q.addBindValue(2 + i % 4);
            q.addBindValue(i % 2);
            q.addBindValue(QStringLiteral("Person %1").arg(i));
            q.addBindValue(700000.0 + i * 3.25);
            q.addBindValue(1 + i % 366);
            q.exec();
        }
        db.commit();
        // The query is emptied before the close, and the block ends before removeDatabase, because
        // Qt expects no query or handle to be using a connection when it is removed.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("BenchFill"));
}

// Constructed, shown, first-run sequence: the list is filled when it returns.
void startOnce(benchmark::State &State)
{
    auto f = std::make_unique<TMainForm>();
    f->show();
    // Called directly, so the measured time holds no wait for a timer to fire.
    f->FirstRunTimerTimer();
    if (f->SoftListView->count() != 4)
        State.SkipWithError("module list not filled");
    // Closing and destroying the window are kept out of the measured time; timing resumes
    // afterwards so that the caller's loop continues with a running clock.
    State.PauseTiming();
    f->close();
    f.reset();
    State.ResumeTiming();
}

void BM_ColdStartNewDatabase(benchmark::State &State)
{
    QTemporaryDir dir;
    copyStyles(dir.path());
    AppInit(dir.path());
    // Set after AppInit, so this value holds whatever AppInit put there.
    DataPath = QStringLiteral(VELMORA_BIN_DIR "/data/");
    for (auto _ : State) {
        State.PauseTiming();
        // Removed with the clock stopped before every pass; otherwise passes after the first would
        // find the database of the one before.
        QFile::remove(DocPath + QStringLiteral("VadBir.sqlite"));
        QFile::remove(DocPath + QStringLiteral("DidIriz.pos"));
        State.ResumeTiming();
        startOnce(State);
    }
}
BENCHMARK(BM_ColdStartNewDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ColdStartPersons(benchmark::State &State)
{
    QTemporaryDir dir;
    copyStyles(dir.path());
    AppInit(dir.path());
    DataPath = QStringLiteral(VELMORA_BIN_DIR "/data/");
    // Filled once, before the loop: all five passes of one size open the same database.
    fillPersons(DocPath + QStringLiteral("VadBir.sqlite"), int(State.range(0)));
    for (auto _ : State)
        startOnce(State);
    State.counters["persons"] = double(State.range(0));
}
BENCHMARK(BM_ColdStartPersons)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
