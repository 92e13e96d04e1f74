// The import of the user's other set of records as the user waits for it:
// from the question answered (the other set copied into the import's private
// folder) to the import's message, each in a fresh child process, with its
// peak memory:
// - 2,000 persons sharing one row, each with a divination of its own (with
//   an attachment) and the same attachment, in both sets: all stand there
//   already, none is added;
// - 5,000 and 20,000 true copies of one person (the same row, three
//   divinations of one date with an attachment each, and an attachment, as
//   one exchange archive imported again and again leaves them) in both
//   sets: all stand there already;
// - 20,000 distinct persons, each with a divination (with an attachment) and
//   an attachment, brought into records holding the samples: all are added;
//   also from a file without indexes (a file of an older release).
#include "BenchChild.h"
#include "app/BackupArchive.h"
#include "app/BirExport.h"
#include "core/DBBir.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// Count persons into the records file File (with the samples when Samples):
// person k's row made from k % Rows, its Each divinations' from k % Divinations.
void fillRecords(const QString &File, int Count, int Rows, int Divinations, int Each, bool Samples)
{
    Create_VadBir_sqlite(File, Samples, true);
    TSQLDB conn(QStringLiteral("ImportBenchFill"));
    QSqlDatabase d = conn.Database();
    d.setDatabaseName(File);
    d.open();
    d.transaction();
    QSqlQuery person(d), divin(d), divinAttach(d), attach(d);
    person.prepare(QStringLiteral("INSERT INTO Bir (tName, iGroup, iSex, rBirDate, rCreateDate, tMemo, iDivinCount, "
                                  "iAttachCount) VALUES (?, 1, ?, ?, 45000.5, ?, ?, 1)"));
    divin.prepare(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem, rDate, tMemo) VALUES (?, ?, 45001.25, 'read')"));
    divinAttach.prepare(QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem, bAttach) VALUES (?, 'card', ?)"));
    attach.prepare(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, tFileName, bAttach) VALUES (?, 'note', 'n.txt', ?)"));
    const QByteArray bytes(2048, 'a');
    for (int k = 0; k < Count; ++k) {
        const int n = k % Rows;
        person.addBindValue(QStringLiteral("Person %1").arg(n));
        person.addBindValue(n % 2);
        person.addBindValue(20000.0 + n);
        person.addBindValue(QStringLiteral("memo %1").arg(n));
        person.addBindValue(Each);
        person.exec();
        const qint64 key = person.lastInsertId().toLongLong();
        for (int j = 0; j < Each; ++j) {
            divin.addBindValue(key);
            divin.addBindValue(QStringLiteral("item %1").arg((k % Divinations) * Each + j));
            divin.exec();
            divinAttach.addBindValue(divin.lastInsertId());
            divinAttach.addBindValue(bytes);
            divinAttach.exec();
        }
        attach.addBindValue(key);
        attach.addBindValue(bytes);
        attach.exec();
    }
    d.commit();
    d.close();
}

struct TSets {
    QTemporaryDir dir;
    QString doc = dir.path() + QStringLiteral("/doc/");
    QString other = dir.path() + QStringLiteral("/other/");
    QString inUse = dir.path() + QStringLiteral("/in-use.sqlite");
    TSets(int InUse, int Other, int Rows, int Divinations, int Each, bool Samples, bool Indexed = true)
    {
        QDir().mkpath(doc);
        QDir().mkpath(other);
        fillRecords(inUse, InUse, Rows, Divinations, Each, Samples);
        fillRecords(other + QStringLiteral("VadBir.sqlite"), Other, Rows, Divinations, Each, false);
        if (!Indexed)
            dropIndexes(other + QStringLiteral("VadBir.sqlite"));
    }
    static void dropIndexes(const QString &File)
    {
        TSQLDB conn(QStringLiteral("ImportBenchIndexes"));
        QSqlDatabase d = conn.Database();
        d.setDatabaseName(File);
        d.open();
        QSqlQuery q(d);
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        for (const QString &n : names)
            q.exec(QStringLiteral("DROP INDEX \"%1\"").arg(n));
        q.finish();
        d.close();
    }
};

// The import of Sets' other set into a fresh copy of its records in use.
void importOther(benchmark::State &State, TSets &Sets)
{
    const QString records = Sets.doc + QStringLiteral("VadBir.sqlite");
    for (auto _ : State) {
        for (const char *side : {"", "-journal", "-wal"})
            QFile::remove(records + QLatin1String(side));
        QFile::copy(Sets.inUse, records);
        const benchchild::TResult r =
            benchchild::run({QStringLiteral("--import-child"), Sets.doc, Sets.other}, 2);
        if (!benchchild::report(State, r))
            return;
        State.counters["added"] = r.figures[0];
        State.counters["there"] = r.figures[1];
    }
}

void BM_ImportOtherSetShared2000(benchmark::State &State)
{
    static TSets sets(2000, 2000, 1, 2000, 1, false);
    importOther(State, sets);
}
BENCHMARK(BM_ImportOtherSetShared2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ImportOtherSetTrueCopies5000(benchmark::State &State)
{
    static TSets sets(5000, 5000, 1, 1, 3, false);
    importOther(State, sets);
}
BENCHMARK(BM_ImportOtherSetTrueCopies5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ImportOtherSetTrueCopies20000(benchmark::State &State)
{
    static TSets sets(20000, 20000, 1, 1, 3, false);
    importOther(State, sets);
}
BENCHMARK(BM_ImportOtherSetTrueCopies20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ImportOtherSetDistinct20000(benchmark::State &State)
{
    static TSets sets(0, 20000, 20000, 20000, 1, true);
    importOther(State, sets);
}
BENCHMARK(BM_ImportOtherSetDistinct20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ImportOtherSetDistinct20000Unindexed(benchmark::State &State)
{
    static TSets sets(0, 20000, 20000, 20000, 1, true, false);
    importOther(State, sets);
}
BENCHMARK(BM_ImportOtherSetDistinct20000Unindexed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

// The child: "<doc> <other folder>" stages the other set's records file and
// imports it into group 1 of the records in <doc>. Prints the time in ms,
// the peak and the starting memory in MB, the persons added and those there.
int RunImportBenchChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    TVadLang lang{nullptr, QString()};
    lang.SetLangID(0);
    DocPath = QString::fromLocal8Bit(argv[2]);
    TempPath = DocPath;
    const QString other = QString::fromLocal8Bit(argv[3]);
    TVadDB db;
    db.Doc = &ProgramFolder(DocPath);
    db.DataDir = DocPath;
    db.OpenDB();
    const double base = benchchild::peakMB();
    QElapsedTimer t;
    t.start();
    QString error;
    const TFolder from = FolderAt(other);
    const TFolderFile file(from, QStringLiteral("VadBir.sqlite"), TTrust::OwnFile);
    const std::unique_ptr<TImportStaging> staged =
        StageRecordsForImport(from, QStringLiteral("VadBir.sqlite"), file, *db.Doc, error);
    int present = 0;
    const int added = staged ? BirImport(db, *staged, 1, error, OutsideDBTimeLimitMs, &present) : -1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (added < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%.3f %.1f %.1f %d %d\n", ms, benchchild::peakMB(), base, added, present);
    return 0;
}
