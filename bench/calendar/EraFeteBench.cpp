/*
 * Times the era lookup for a year and the two festival lists of a day, with the year or day moving
 * on every pass.
 */
#include "calendar/DateEra.h"
#include "calendar/DateFete.h"
#include "calendar/DateFunc.h"
#include <benchmark/benchmark.h>

// Month views ask both for every day cell.
static void BM_EraFind(benchmark::State &state)
{
    TVadEra era(nullptr);
    int year = 1;
    for (auto _ : state) {
        // The first argument alternates with the year: 2 for year 1, 1 for year 2.
        benchmark::DoNotOptimize(era.EraFind(1 + (year & 1), year));
        year = year % 2100 + 1;
    }
}
BENCHMARK(BM_EraFind);

static void BM_FeteListOfADay(benchmark::State &state)
{
    TVadFete fete(nullptr);
    double day = VadEncodeDate(2024, 1, 1);
    for (auto _ : state) {
        const TFeteDay d = FeteDayOf(day);
        benchmark::DoNotOptimize(fete.FeteList(0, d));
        benchmark::DoNotOptimize(fete.FeteList(1, d));
        day += 1;
    }
}
BENCHMARK(BM_FeteListOfADay);
