// The round house chart recomputes while it turns: 3,600 bearings in
// 0.1-degree steps through the whole house chart, checking every index.
#include "engines/house/FateHouseChart.h"
#include "engines/house/FateHouseOp.h"
#include "foundation/Consts.h"

#include <benchmark/benchmark.h>

static bool ChartInRange(const TVadHouseChart &C)
{
    return C.Seat >= 0 && C.Seat < 24 && C.Seat8 >= 0 && C.Seat8 < 8 && C.Toward >= 0 &&
           C.Toward < 24 && C.CKLayout >= 0 && C.CKLayout < 8 && C.CKChange >= -1 && C.CKChange < 8;
}

static void BM_HouseChartSweep(benchmark::State &State)
{
    VadConstLoadFromStr(VadConstText());
    TVadHouseOp Op(nullptr, nullptr);
    THouseInput In;
    In.HouseYun = 8;
    In.FlowYun = 9;
    In.FlowGB = {2, 5, 7, 3};
    In.FlowGBGoBack = {false, false, true, true};
    In.FlowYearDG = 6;
    In.FlowYearFG = 42;
    In.DeadYearDG = 1;
    In.DeadYearFive = 3;
    TVadHouseChart Chart;
    for (auto _ : State) {
        for (int i = 0; i < 3600; ++i) {
            In.Angle = NormalizeHouseAngle(i * 0.1 - 180.0);
            Chart.AccHouseInput(In, Op);
            if (!ChartInRange(Chart)) {
                State.SkipWithError("index out of range");
                return;
            }
            benchmark::DoNotOptimize(Chart.Inter60InfoT);
        }
    }
    State.SetItemsProcessed(State.iterations() * 3600);
}
BENCHMARK(BM_HouseChartSweep)->Unit(benchmark::kMillisecond);
