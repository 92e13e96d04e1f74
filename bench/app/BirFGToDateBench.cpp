// The pillars-to-date search over years 1..3000 on the calling thread.
#include "app/BirFGToDate.h"
#include "calendar/Date.h"

#include <benchmark/benchmark.h>

namespace {

// Takes the pillars of one moment in 1985 as the target and counts the dates the search reports
// through its callback, each pass working on its own copy of that moment.
void BM_FGToDate_1_3000(benchmark::State &State)
{
    TVadDate moment(false);
    moment.SetVadDate(1, 1985, 4, 20, 13, 45, 0);
    const auto target = TBirFGToDate::TTarget::FromPillars(moment.P4);
    std::atomic<bool> stop{false};
    int rows = 0;
    for (auto _ : State) {
        TVadDate d(moment, false);
        // Reset in each pass, so the counter shows one search's matches.
        rows = 0;
        TBirFGToDate::Search(d, target, 1, 3000, stop, [&](const TVadDate &) { ++rows; }, {});
    }
    State.counters["rows"] = rows;
}
BENCHMARK(BM_FGToDate_1_3000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
