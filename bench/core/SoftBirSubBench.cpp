// 1,000 sub-record rows written and read back per kind, and the count of a
// person's 1,000 rows, on a record database in memory.
#include "core/SoftBirSub.h"

#include "core/DBBir.h"
#include "core/VadDB.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouseRec.h"
#include "engines/sixz/FateSixz.h"

#include <QtCore/QStringList>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <benchmark/benchmark.h>

namespace softbirsub_bench {

// The recursive SQL in the count benchmark spells out 1000 itself, so it has to be changed
// together with this constant.
constexpr int kRows = 1000;

// The person and sub-record tables in memory, with person 1.
struct TMemoryBir {
    // The db member is initialised before this body runs, so its connection can be configured
    // here. The name :memory: has to be set before open; SQLite then keeps the tables for as long
    // as the connection lives, and each benchmark starts with fresh ones.
    TMemoryBir()
    {
        QSqlDatabase d = db.Database();
        d.setDatabaseName(QStringLiteral(":memory:"));
        d.open();
        for (const char *t : {"Bir", "BirDivin", "BirPlum", "BirBgDivin", "BirGvDivin", "BirCMDJ", "BirGold",
                              "BirSixz", "BirHouse"}) {
            QStringList cols;
            // The columns come from the program's own field list, each as name and type, so the
            // tables follow that list without a second copy of the schema here.
            for (const TVadBirField &f : VadBirFields(QLatin1String(t)))
                cols << QLatin1String(f.FieldName) + u' ' + QLatin1String(f.DataType);
            QSqlQuery(d).exec(QStringLiteral("CREATE TABLE ") + QLatin1String(t) + u'(' + cols.join(u',') + u')');
        }
        QSqlQuery(d).exec(QStringLiteral("INSERT INTO Bir (iKey) VALUES (1)"));
    }
    TSQLDB db{QStringLiteral("SubRowBench")};
};

// One body serves all record kinds: the caller names the record type and passes its table, writer
// and reader. An iteration empties the table, writes kRows rows and reads them back, so the time
// covers all three steps.
template <class TRec>
void writeAndRead(benchmark::State &state, const char *Table, qint64 (*Writer)(TSQLDB *, const TRec &, qint64, bool),
                  void (*Reader)(const QSqlRecord &, TRec &, const TSubRowOptions &))
{
    TMemoryBir m;
    TRec rec;
    rec.Init();
    rec.ItemText = QStringLiteral("問事");
    rec.Memo = {QStringLiteral("memo line")};
    const TSubRowOptions op;
    for (auto _ : state) {
        // Without this the table would grow on each pass, and the second would find 2000 rows
        // instead of 1000.
        QSqlQuery(m.db.Database()).exec(QStringLiteral("DELETE FROM ") + QLatin1String(Table));
        // The first pass writes the record prepared above. Later passes write what the reader left
        // in rec at the end of the pass before.
        for (int i = 0; i < kRows; ++i)
            Writer(&m.db, rec, 1, true);
        QSqlQuery q(m.db.Database());
        // Rows are visited once from first to last, so the query has no need to keep earlier ones
        // for going back.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(Table));
        int n = 0;
        while (q.next()) {
            Reader(q.record(), rec, op);
            ++n;
        }
        // Failed statements are not checked where they run; a lost row is noticed here and marks
        // the benchmark as failed.
        if (n != kRows)
            state.SkipWithError("rows missing");
    }
    // A row written and read back counts as one item, not two.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The compiler checks that writer and reader fit the record type, but the table is plain text.
// Naming another kind's table would leave the count at 0 and end in the error above.
void BM_Divin1000(benchmark::State &s) { writeAndRead<TMyDivin>(s, "BirDivin", MyDivinToDB, DBToMyDivin); }
void BM_Plum1000(benchmark::State &s) { writeAndRead<TMyPlum>(s, "BirPlum", MyPlumToDB, DBToMyPlum); }
void BM_BgDivin1000(benchmark::State &s)
{
    writeAndRead<TMyBgDivin>(s, "BirBgDivin", MyBgDivinToDB, DBToMyBgDivin);
}
void BM_GvDivin1000(benchmark::State &s)
{
    writeAndRead<TMyGvDivin>(s, "BirGvDivin", MyGvDivinToDB, DBToMyGvDivin);
}
void BM_CMDJ1000(benchmark::State &s) { writeAndRead<TMyCMDJ>(s, "BirCMDJ", MyCMDJToDB, DBToMyCMDJ); }
void BM_Gold1000(benchmark::State &s) { writeAndRead<TMyGold>(s, "BirGold", MyGoldToDB, DBToMyGold); }
void BM_Sixz1000(benchmark::State &s) { writeAndRead<TMySixz>(s, "BirSixz", MySixzToDB, DBToMySixz); }
void BM_House1000(benchmark::State &s) { writeAndRead<TMyHouse>(s, "BirHouse", MyHouseToDB, DBToMyHouse); }
BENCHMARK(BM_Divin1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plum1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BgDivin1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GvDivin1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CMDJ1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gold1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sixz1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_House1000)->Unit(benchmark::kMillisecond);

void BM_BirsCountRefresh1000(benchmark::State &state)
{
    TMemoryBir m;
    // The rows are inserted once, outside the timed loop, with just the person key and an item
    // text; the remaining columns stay null.
    QSqlQuery(m.db.Database())
        .exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<1000) "
                             "INSERT INTO BirDivin (iBirKey, tItem) SELECT 1, 'q'||x FROM c"));
    // The returned count is compared on each pass, so a quick but wrong answer cannot pass as a
    // result.
    for (auto _ : state)
        if (BirsCountRefresh(&m.db, 5, 1) != kRows)
            state.SkipWithError("wrong count");
}
BENCHMARK(BM_BirsCountRefresh1000)->Unit(benchmark::kMicrosecond);

} // namespace softbirsub_bench
