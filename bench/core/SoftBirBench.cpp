// Reading 10,000 person rows into a record, without the natal computation.
#include "core/SoftBir.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"

#include "engines/FateBase.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <benchmark/benchmark.h>

namespace softbir_bench {

void BM_DBToMyData10000(benchmark::State &state)
{
    QTemporaryDir dir;
    TVadDB db;
    db.Doc = &ProgramFolder(dir.path() + u'/');
    // The data folder lies in the temporary directory, so the DELETE below empties a throwaway
    // table.
    db.DataDir = dir.path() + QStringLiteral("/data/");
    db.OpenDB();
    {
        QSqlQuery q(db.VadBirDB->Database());
        // Any row already present after opening would upset the exact count checked in the loop.
        q.exec(QStringLiteral("DELETE FROM Bir"));
        // The recursive query yields x from 1 to 10000. Dates run from 30003.7 to 67000, and x%2
        // switches the time zone flag on for odd rows.
        q.exec(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<10000) "
            "INSERT INTO Bir (tNo,tName,rBirDate,iUseTimeZone,tTimeZone,rLongitude,rLatitude,tMemo) "
            "SELECT 'N'||x,'Person '||x,30000+x*3.7,x%2,'Asia/Taipei',121.5,25.0,'memo' FROM c"));
    }
    // One record is refilled for all rows, so its construction is not timed.
    TMyData m;
    for (auto _ : state) {
        QSqlQuery q(db.VadBirDB->Database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM Bir"));
        int n = 0;
        while (q.next()) {
            DBToMyData(q.record(), m, false);
            ++n;
        }
        // Query results are not checked one by one; a failed insert or select shows up here as a
        // wrong count.
        if (n != 10000)
            state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DBToMyData10000)->Unit(benchmark::kMillisecond);

} // namespace softbir_bench
