// The word base: lookups with and without the record's one-entry cache, the
// pinyin of 1,000 characters, and the generator's run over Unihan.
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"

#include "engines/Word.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace wordbase_bench {

// A database set on the generated base (the master is copied once).
TVadDB &words()
{
    // Holds the folder given to Doc for as long as the database is in use. The database object is
    // created on the first call and never deleted, so it stays open for all benchmarks here and
    // its opening cost is kept out of their loops.
    static QTemporaryDir dir;
    static TVadDB *db = [] {
        VadConstLoadFromStr(VadConstText());
        auto *d = new TVadDB;
        d->Doc = &ProgramFolder(dir.path() + u'/');
        d->DataDir = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        d->OpenDB();
        // An empty base would make the lookups look fast, so the process stops here instead of
        // measuring misses.
        if (d->WordRecordCount() == 0)
            qFatal("no generated word base in %s", VELMORA_WORDBASE_DIR);
        return d;
    }();
    return *db;
}

// 1,000 common characters: U+4E00 onwards, every 7th.
const UCS4String &sample()
{
    // The last of the 1,000 is 0x4E00 + 999 * 7 = 0x6951.
    static UCS4String s = [] {
        UCS4String r;
        for (quint32 c = 0x4E00; r.size() < 1000; c += 7)
            r.push_back(c);
        return r;
    }();
    return s;
}

// The index wraps at 1,000, so any number of iterations walks the same characters again.
void BM_LookupUncached(benchmark::State &state)
{
    TVadDB &db = words();
    TVadWord w;
    size_t i = 0;
    for (auto _ : state) {
        w.iUnicode = 0; // defeat the cache
        benchmark::DoNotOptimize(db.LoadVadWord(sample()[i++ % 1000], w, 1, 0, 0, 0, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupUncached);

void BM_LookupCached(benchmark::State &state)
{
    TVadDB &db = words();
    TVadWord w;
    // Fills w before timing starts, so each timed call asks for the character the record already
    // holds.
    db.LoadVadWord(0x6C5F, w, 1, 0, 0, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(db.LoadVadWord(0x6C5F, w, 1, 0, 0, 0, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupCached);

// The text is joined once outside the loop; a pass converts all 1,000 characters, so the reported
// time is per text and not per character.
void BM_ChineseToPinyin1000(benchmark::State &state)
{
    TVadDB &db = words();
    const QString text = UCS4StringToString(sample());
    for (auto _ : state)
        benchmark::DoNotOptimize(db.ChineseToPinyin(text, QStringLiteral(" "), true, 1, 0, 0, 0));
}
BENCHMARK(BM_ChineseToPinyin1000)->Unit(benchmark::kMillisecond);

// Measures the whole child process, including its start, and writes to a temporary folder. A
// generator that cannot start, runs beyond 120 seconds or returns a nonzero code is reported as an
// error.
void BM_GeneratorRun(benchmark::State &state)
{
    QTemporaryDir out;
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(VELMORA_WORDBASE_GEN), {QStringLiteral("/usr/share/unicode"), out.path()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            state.SkipWithError("the generator failed");
    }
}
// Fixed at one pass, as otherwise the library could repeat this long run to steady the figure.
BENCHMARK(BM_GeneratorRun)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace wordbase_bench
