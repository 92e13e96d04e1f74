#include "calendar/DateData.h"
#include <benchmark/benchmark.h>

// A term lookup: a table read and a JD decode per step, over a spread of dates.
static void BM_AccJHn(benchmark::State &state)
{
    int y = 1, m = 1, d = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AccJHn(y, m, d, 13, 45, 8.0 / 24));
        y = (y + 6) % 3000 + 1;
        m = m % 12 + 1;
        d = d % 28 + 3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccJHn);

static void BM_LunarPerDays(benchmark::State &state)
{
    int date = 42;
    for (auto _ : state) {
        int y, m, d, em;
        LunarPerDays(date, y, m, d, em);
        benchmark::DoNotOptimize(d);
        date = (date + 4099) % 1095728 + 42;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LunarPerDays);
