/*
 * Times recomputation of a TVadDate after its moment changes. The benchmarks differ in how the
 * moment moves: uneven steps under a chosen zone and date type, whole days, or single hours
 * through IncHour. Each reads a pillar value from P4 afterwards, so the work cannot be optimised
 * away.
 */
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"

#include <benchmark/benchmark.h>

namespace date_bench {

// One recomputation per call, stepping a minute each time over the years.
void SetInputDateTime(benchmark::State &State, TUseDateType Type, const char *Zone)
{
    // Null going in and dereferenced after the next line, so the constructor must store a zone in
    // it. This function deletes that zone at the end.
    TVadTimeZone *zone = nullptr;
    TVadDate date(zone, false);
    zone->SetID(QString::fromLatin1(Zone));
    // The same longitude is used for every Zone, New York included.
    zone->Location().Longitude().SetValue(121.5);
    date.SetUseDateType(Type);
    double t = VadEncodeDate(1900, 1, 1);
    for (auto _ : State) {
        date.SetInputDateTime(t);
        benchmark::DoNotOptimize(date.P4[3].FG());
        // Moves 7 days and about 2 h 57 min, so date and time of day both change; the range lasts
        // some 10,255 steps before it starts again.
        t += 7.123;
        if (t > VadEncodeDate(2100, 1, 1))
            t = VadEncodeDate(1900, 1, 1);
    }
    State.SetItemsProcessed(State.iterations());
    delete zone;
}

void BM_SetInputDateTime_Input(benchmark::State &State)
{
    SetInputDateTime(State, TUseDateType::Input, "Asia/Taipei");
}
BENCHMARK(BM_SetInputDateTime_Input);

void BM_SetInputDateTime_InputNewYork(benchmark::State &State)
{
    SetInputDateTime(State, TUseDateType::Input, "America/New_York");
}
BENCHMARK(BM_SetInputDateTime_InputNewYork);

void BM_SetInputDateTime_TrueSun(benchmark::State &State)
{
    SetInputDateTime(State, TUseDateType::TrueSun, "Asia/Taipei");
}
BENCHMARK(BM_SetInputDateTime_TrueSun);

// Consecutive days at noon, one recomputation each: the searches' pattern.
// The aim is about 1 us a moment.
void BM_SetInputDateTime_ConsecutiveDays(benchmark::State &State)
{
    TVadTimeZone *zone = nullptr;
    TVadDate date(zone, false);
    double t = VadEncodeDate(1900, 1, 1) + 0.5;
    for (auto _ : State) {
        date.SetInputDateTime(t);
        benchmark::DoNotOptimize(date.P4[1].FG());
        t += 1;
        if (t > VadEncodeDate(2100, 1, 1))
            t = VadEncodeDate(1900, 1, 1) + 0.5;
    }
    State.SetItemsProcessed(State.iterations());
    delete zone;
}
BENCHMARK(BM_SetInputDateTime_ConsecutiveDays);

// A year of one-hour steps (8,784 recomputations).
void BM_IncHourYear(benchmark::State &State)
{
    TVadDate date(false, VadEncodeDate(2024, 1, 1));
    for (auto _ : State) {
        // Back to the start of 2024, so every pass walks the same leap year and ends at 2025-01-01
        // 00:00.
        date.SetInputDateTime(VadEncodeDate(2024, 1, 1));
        for (int i = 0; i < 366 * 24; ++i)
            date.IncHour(1);
        benchmark::DoNotOptimize(date.P4[3].FG());
    }
    State.SetItemsProcessed(State.iterations() * 366 * 24);
}
BENCHMARK(BM_IncHourYear)->Unit(benchmark::kMillisecond);

} // namespace date_bench
