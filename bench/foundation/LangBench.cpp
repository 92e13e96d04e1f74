#include "foundation/Lang.h"
#include <benchmark/benchmark.h>

// A language change: table code, the whole vocabulary reload (converted to
// Simplified every other time) and the registered items.
static void BM_SetLangID(benchmark::State &state)
{
    TVadLang lang(nullptr, QString());
    int id = 0;
    for (auto _ : state) {
        id = id == 0 ? 1 : 0;
        lang.SetLangID(id);
    }
}
BENCHMARK(BM_SetLangID)->Unit(benchmark::kMillisecond);

static void BM_LangTables(benchmark::State &state)
{
    for (auto _ : state) {
        TVadLang lang(nullptr, QString());
        benchmark::DoNotOptimize(lang.HasLang(QStringLiteral("cn")));
    }
}
BENCHMARK(BM_LangTables)->Unit(benchmark::kMillisecond);
