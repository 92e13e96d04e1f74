// Ten million mixed rule calls per iteration; none of them allocates.
#include "rules/FateFunc.h"

#include <benchmark/benchmark.h>

// Times four rule functions in turn, Calls / 4 passes each, and adds up their results so that no
// call can be dropped.
static void BM_MixedRules(benchmark::State &state)
{
    constexpr int Calls = 10'000'000;
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < Calls / 4; ++i) {
            sum += AccTenStar(i % 10, (i / 10) % 10);
            // The second argument takes the parity of the first: i = 7 gives 7 and 1 * 2 + 1 = 3.
            sum += TDto60(i % 10, (i % 6) * 2 + (i % 10) % 2);
            sum += AngleToSeat24((i % 7200) * 0.05 - 90.0);
            sum += AccDivinChg(i % 64, i % 6);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}
BENCHMARK(BM_MixedRules)->Unit(benchmark::kMillisecond);
