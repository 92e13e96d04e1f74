#include "foundation/Consts.h"
#include <benchmark/benchmark.h>

// The whole vocabulary as a language change loads it: the embedded text, then the radicals.
static void BM_VadConstLoad(benchmark::State &state)
{
    const QString &text = VadConstText();
    const QString &radicals = VadRadicalText();
    for (auto _ : state) {
        VadConstLoadFromStr(text);
        VadConstLoadFromStr(radicals);
        benchmark::DoNotOptimize(StemStr.size());
    }
}
BENCHMARK(BM_VadConstLoad)->Unit(benchmark::kMillisecond);
