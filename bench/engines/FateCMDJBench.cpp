// The Qi Men search sets the moment and recomputes all four charts for every
// double hour of a year (about 4,400 moments); and the first chart of a
// fresh engine in year 3000, whose leap method walks every year with empty
// caches.
#include "engines/cmdj/FateCMDJ.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"

#include <benchmark/benchmark.h>

static void BM_CMDJYearOfDoubleHours(benchmark::State &State)
{
    TVadCMDJ E(nullptr);
    const double start = VadEncodeDate(2024, 1, 1) + 1.0 / 24;
    const int moments = 366 * 12;
    for (auto _ : State) {
        for (int i = 0; i < moments; ++i) {
            E.MyCMDJ->CMDJDate->SetInputDateTime(start + i / 12.0);
            E.AccCMDJ();
            benchmark::DoNotOptimize(E.Lucky);
        }
    }
    State.SetItemsProcessed(State.iterations() * moments);
}
BENCHMARK(BM_CMDJYearOfDoubleHours)->Unit(benchmark::kMillisecond);

static void BM_CMDJColdYear3000(benchmark::State &State)
{
    for (auto _ : State) {
        TVadCMDJ E(nullptr);
        E.MyCMDJ->CMDJDate->SetInputDateTime(VadEncodeDate(3000, 6, 1) + 0.5);
        E.AccCMDJ();
        benchmark::DoNotOptimize(E.Inning);
    }
}
BENCHMARK(BM_CMDJColdYear3000)->Unit(benchmark::kMicrosecond);
