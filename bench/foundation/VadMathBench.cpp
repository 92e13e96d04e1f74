/*
 * Times FloorMod on 1,000 values from -500 to 499, half of them negative.
 */
#include "foundation/VadMath.h"
#include <benchmark/benchmark.h>

static void BM_FloorMod(benchmark::State &state)
{
    int s = 0;
    for (auto _ : state) {
        for (int i = -500; i < 500; ++i)
            s += FloorMod(i, 60);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FloorMod);
