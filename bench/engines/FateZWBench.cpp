// The Zi Wei step alone (natal chart, luck periods and flows) on a prepared
// working date; and a year of double hours (4,380 births) through it.
#include "calendar/Date.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/fate/FateFate.h"
#include "engines/fate/FateZWData.h"

#include <benchmark/benchmark.h>

#include <memory>

static void BM_ZiWeiStep(benchmark::State &State)
{
    TMyData R;
    R.Sex = 1;
    R.FateDate->SetVadDate(1, 1984, 2, 5, 12, 0, 0);
    TVadFateOp Op(nullptr);
    TVadFateZWData Gv;
    TPillar YearPP, HourPP, FlowYearPP;
    TVadDate Work(*R.FateDate, false);
    Work.DateOp.SetHourMode(Op.GvHourMode);
    Work.AccDate();
    TVadDate Flow;
    Flow.SetVadDate(1, 2026, 12, 12, 10, 0, 0);
    std::array<int, 13> Ages{};
    Ages.fill(43);
    for (auto _ : State) {
        AccGvNatal(Gv, YearPP, HourPP, Work, R, Op);
        AccGvFlow(Gv, FlowYearPP, YearPP, HourPP, Work, R, Op, Flow, 43, Ages);
        benchmark::DoNotOptimize(Gv.Star[0].Pos);
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_ZiWeiStep);

// 365 days x 12 double hours of 2025, each a birth with its own working date.
static void BM_ZiWeiYearOfDoubleHours(benchmark::State &State)
{
    TMyData R;
    R.Sex = 0;
    TVadFateOp Op(nullptr);
    TVadFateZWData Gv;
    TPillar YearPP, HourPP, FlowYearPP;
    TVadDate Flow;
    Flow.SetVadDate(1, 2026, 12, 12, 10, 0, 0);
    std::array<int, 13> Ages{};
    Ages.fill(1);
    const double start = R.FateDate->SetVadDate(1, 2025, 1, 1, 1, 0, 0);
    for (auto _ : State) {
        for (int i = 0; i < 4380; ++i) {
            R.FateDate->SetInputDateTime(start + i / 12.0);
            TVadDate Work(*R.FateDate, false);
            Work.DateOp.SetHourMode(Op.GvHourMode);
            Work.AccDate();
            AccGvNatal(Gv, YearPP, HourPP, Work, R, Op);
            AccGvFlow(Gv, FlowYearPP, YearPP, HourPP, Work, R, Op, Flow, 1, Ages);
            benchmark::DoNotOptimize(Gv.Star[0].Pos);
        }
    }
    State.SetItemsProcessed(State.iterations() * 4380);
}
BENCHMARK(BM_ZiWeiYearOfDoubleHours)->Unit(benchmark::kMillisecond);

// A year of double hours through the whole natal engine (4,380 full charts).
static void BM_FateYearOfDoubleHours(benchmark::State &State)
{
    TVadFate F(nullptr, nullptr);
    F.MyData->Sex = 1;
    F.FlowDate->SetVadDate(1, 2026, 12, 12, 10, 0, 0);
    const double start = F.MyData->FateDate->SetVadDate(1, 2025, 1, 1, 1, 0, 0);
    for (auto _ : State) {
        for (int i = 0; i < 4380; ++i) {
            F.MyData->FateDate->SetInputDateTime(start + i / 12.0);
            F.AccFate();
            benchmark::DoNotOptimize(F.Star[0].Pos);
        }
    }
    State.SetItemsProcessed(State.iterations() * 4380);
}
BENCHMARK(BM_FateYearOfDoubleHours)->Unit(benchmark::kMillisecond);
