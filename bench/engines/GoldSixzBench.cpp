// Whole-chart sweeps: every day, hour branch and month general of Da Liu Ren
// (8,640 charts) and every earth division, day stem and noble table of Jin
// Kou Jue (240 charts) per iteration.
#include "engines/base/FateFunc.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"

#include <benchmark/benchmark.h>

static void BM_SixzChartSweep(benchmark::State &state)
{
    TSixzChart c;
    for (auto _ : state) {
        long long sum = 0;
        for (int day = 0; day < 60; ++day)
            for (int hour = 0; hour < 12; ++hour)
                for (int gen = 0; gen < 12; ++gen) {
                    c.UserP4 = {{{1, 1}, {3, 3}, {day % 10, day % 12}, {Rat5(day % 10, hour), hour}}};
                    c.SixzMonthGen = quint8(gen);
                    int tg = -1, ln = -1;
                    c.AccSixzChart(0, 0, 0, 0, 0, false, false, tg, ln);
                    sum += c.Trans3T[0] + c.SixzSS[287];
                }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 8640);
}
BENCHMARK(BM_SixzChartSweep)->Unit(benchmark::kMillisecond);

static void BM_GoldChartSweep(benchmark::State &state)
{
    TGoldChart c;
    for (auto _ : state) {
        long long sum = 0;
        for (int DF = 0; DF < 12; ++DF)
            for (int stem = 0; stem < 10; ++stem)
                for (int ht = 0; ht < 2; ++ht) {
                    c.UserP4 = {{{1, 1}, {3, 3}, {stem, stem % 2 ? 1 : 2}, {stem, 5}}};
                    c.GoldMonthGen = 2;
                    c.AccGoldChart(DF, ht, 1, 1, false, 1);
                    sum += c.GuiGod + c.GoldSS[1].size();
                }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 240);
}
BENCHMARK(BM_GoldChartSweep)->Unit(benchmark::kMicrosecond);
