/*
 * Times two Chinese text conversions on the same mixed text, built before the clock starts so that
 * the results can be compared.
 */
#include "foundation/FuncC2C.h"
#include <benchmark/benchmark.h>

namespace {
// 1,000,000 units of mixed Traditional, Simplified, ASCII and punctuation.
QString sampleText()
{
    const QString piece = QString::fromUtf8("國發後臺颱麵，这是一段測試文字 abc 123。");
    QString s;
    s.reserve(1000000);
    // Whole pieces are added until the length is reached or passed; the cut then makes it exactly
    // 1,000,000, possibly in mid-piece.
    while (s.size() < 1000000)
        s += piece;
    s.truncate(1000000);
    return s;
}
}

static void BM_ConvertTW2CN_1M(benchmark::State &state)
{
    const QString text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertTW2CN(text));
}
BENCHMARK(BM_ConvertTW2CN_1M)->Unit(benchmark::kMillisecond);

static void BM_ConvertC2C_1M(benchmark::State &state)
{
    const QString text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertC2C(text));
}
BENCHMARK(BM_ConvertC2C_1M)->Unit(benchmark::kMillisecond);
