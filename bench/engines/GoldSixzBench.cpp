// Whole-chart sweeps through the engines' entries with hand-set pillars:
// every day, hour branch and month general of Da Liu Ren (8,640 charts) and
// every earth division, day stem and noble table of Jin Kou Jue (240 charts)
// per iteration. The chart steps alone are measured too.
#include "rules/FateFunc.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"

#include <benchmark/benchmark.h>

// Runs 60 days by 12 hours by 12 month generals, which gives the 8,640 in the item count. Year and
// month stay fixed, and UserSixz selects the hand-set values over a date.
static void BM_AccSixzSweep(benchmark::State &state)
{
    TVadSixz e(nullptr);
    TMySixz &r = *e.MySixz;
    r.UserSixz = true;
    r.UserYearFG = 41;
    r.UserMonthDG = 3;
    for (auto _ : state) {
        long long sum = 0;
        for (int day = 0; day < 60; ++day)
            for (int hour = 0; hour < 12; ++hour)
                for (int gen = 0; gen < 12; ++gen) {
                    r.UserDayFG = day;
                    r.UserHourDG = hour;
                    r.UserMonthGen = gen;
                    e.AccSixz();
                    // Adding up a few results and handing over the sum keeps the charts from being
                    // optimised away. Index 287 requires SixzSS to hold at least 288 entries.
                    sum += e.Trans3T[0] + e.SixzSS[287];
                }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 8640);
}
BENCHMARK(BM_AccSixzSweep)->Unit(benchmark::kMillisecond);

// Runs 12 divisions by 10 stems by 2 noble tables, 240 charts in all; a change to a loop bound
// must also reach the item count.
static void BM_AccGoldSweep(benchmark::State &state)
{
    TVadGold e(nullptr);
    TMyGold &r = *e.MyGold;
    r.UserGold = true;
    r.UserYearFG = 41;
    r.UserMonthDG = 3;
    r.UserHourDG = 5;
    r.UserMonthGen = 2;
    e.VadGoldOp->WonMode = 1;
    for (auto _ : state) {
        long long sum = 0;
        for (int DF = 0; DF < 12; ++DF)
            for (int stem = 0; stem < 10; ++stem)
                for (int ht = 0; ht < 2; ++ht) {
                    r.DF = DF;
                    // Takes a stem from 0 to 9 here, while the Da Liu Ren sweep gives its field of
                    // the same name a day from 0 to 59.
                    r.UserDayFG = stem;
                    r.HourType = ht;
                    e.AccGold();
                    sum += e.GuiGod + e.GoldSS[1].size();
                }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 240);
}
BENCHMARK(BM_AccGoldSweep)->Unit(benchmark::kMicrosecond);

// Calls the chart step directly with complete pillars, over the same 8,640 combinations as the
// engine sweep, so the difference between the two times shows what the engine adds around it.
static void BM_SixzChartSweep(benchmark::State &state)
{
    TSixzChart c;
    for (auto _ : state) {
        long long sum = 0;
        for (int day = 0; day < 60; ++day)
            for (int hour = 0; hour < 12; ++hour)
                for (int gen = 0; gen < 12; ++gen) {
                    // Each pair is stem, then branch. Day 37 gives stem 7 and branch 1, and the
                    // hour stem is derived from the day stem and the hour branch through Rat5.
                    c.UserP4 = {{{1, 1}, {3, 3}, {day % 10, day % 12}, {Rat5(day % 10, hour), hour}}};
                    c.SixzMonthGen = quint8(gen);
                    // Set anew for every chart, so nothing carries over from the one before.
                    int tg = -1, ln = -1;
                    c.AccSixzChart(0, 0, 0, 0, 0, false, false, tg, ln);
                    sum += c.Trans3T[0] + c.SixzSS[287];
                }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 8640);
}
BENCHMARK(BM_SixzChartSweep)->Unit(benchmark::kMillisecond);
