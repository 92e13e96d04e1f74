// Whole natal charts per second on one thread: the searches run AccFate
// once per candidate moment, with the words already cached.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"

#include <benchmark/benchmark.h>

static void BM_AccFate(benchmark::State &State)
{
    VadConstLoadFromStr(VadConstText());
    TVadFate Fate(nullptr, nullptr);
    Fate.VadFateOp->BgLayoutWonSUSMode = quint8(State.range(0));
    Fate.FlowDate->SetVadDate(1, 2025, 3, 15, 10, 0, 0);
    const double start = VadEncodeDate(1950, 1, 1);
    int i = 0;
    for (auto _ : State) {
        // A new two-hour step each run, as a search walks through time.
        Fate.MyData->FateDate->SetInputDateTime(start + (i++ % 200000) / 12.0);
        Fate.AccFate();
        benchmark::DoNotOptimize(Fate.SUS);
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_AccFate)->Arg(1)->Arg(3)->Arg(0);
