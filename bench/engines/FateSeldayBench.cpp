// Almanac engine: every day of 1900-2100 through AccSelday, as the good-day
// search steps it.
#include "engines/selday/FateSelday.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void RunDays(benchmark::State &state, TVadSelday &S)
{
    const int last = int(VadEncodeDate(2100, 12, 31));
    std::int64_t days = 0;
    for (auto _ : state) {
        S.SeldayDate->SetVadDate(1, 1900, 1, 1, 12, 0, 0);
        while (S.SeldayDate->DateTime() < last + 1) {
            S.AccSelday();
            benchmark::DoNotOptimize(S.SelGodBad.data());
            S.SeldayDate->IncDay();
            ++days;
        }
    }
    state.SetItemsProcessed(days);
}

void BM_SeldayDays1900to2100(benchmark::State &state)
{
    TVadSelday S;
    RunDays(state, S);
}
BENCHMARK(BM_SeldayDays1900to2100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same days with the activity tables read through each rule book:
// 0 the built-in book (rules A then C), 1 the second book (rules B then A).
void BM_SeldayDaysByBook(benchmark::State &state)
{
    TVadSelday S;
    S.VadSeldayOp->SeldayBookMode = int(state.range(0));
    RunDays(state, S);
}
BENCHMARK(BM_SeldayDaysByBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The date step alone, for comparison.
void BM_SeldayDateSteps1900to2100(benchmark::State &state)
{
    TVadSelday S;
    const int last = int(VadEncodeDate(2100, 12, 31));
    std::int64_t days = 0;
    for (auto _ : state) {
        S.SeldayDate->SetVadDate(1, 1900, 1, 1, 12, 0, 0);
        while (S.SeldayDate->DateTime() < last + 1) {
            S.SeldayDate->IncDay();
            ++days;
        }
    }
    state.SetItemsProcessed(days);
}
BENCHMARK(BM_SeldayDateSteps1900to2100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
