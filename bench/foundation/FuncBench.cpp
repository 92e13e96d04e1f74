/*
 * Times wildcard matching on a hard and an ordinary mask, and the splitting of a long list.
 */
#include "foundation/Func.h"

#include <benchmark/benchmark.h>

// The worst case of the star scan: six stars and a final mismatch.
static void BM_WildcardCompPathological(benchmark::State &state)
{
    const QString mask = QStringLiteral("*a*a*a*a*a*a*b");
    // Holds no b, so the mask can never match and the matcher has to exhaust its attempts.
    const QString text(200, QLatin1Char('a'));
    for (auto _ : state)
        benchmark::DoNotOptimize(WildcardComp(mask, text));
}
BENCHMARK(BM_WildcardCompPathological)->Unit(benchmark::kMicrosecond);

static void BM_WildcardCompFileName(benchmark::State &state)
{
    const QString mask = QStringLiteral("*.prg");
    // The extension differs from the mask in case, so letter case is part of the work.
    const QString text = QStringLiteral("a51_star_chart_report.PRG");
    for (auto _ : state)
        benchmark::DoNotOptimize(WildcardComp(mask, text));
}
BENCHMARK(BM_WildcardCompFileName);

static void BM_VadSplit(benchmark::State &state)
{
    QString line;
    for (int i = 0; i < 300; ++i)
        line += QStringLiteral("item%1,").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(VadSplit(line, false));
}
BENCHMARK(BM_VadSplit);
