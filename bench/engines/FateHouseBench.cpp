// The round house chart recomputes while it turns: 3,600 bearings in
// 0.1-degree steps through AccHouse, checking every index on the way.
#include "calendar/Date.h"
#include "engines/FateBase.h"
#include "engines/house/FateHouse.h"
#include "foundation/Consts.h"

#include <benchmark/benchmark.h>

static bool HouseInRange(const TVadHouse &H)
{
    return H.Seat >= 0 && H.Seat < 24 && H.Seat8 >= 0 && H.Seat8 < 8 && H.Toward >= 0 &&
           H.Toward < 24 && H.CKLayout >= 0 && H.CKLayout < 8 && H.CKChange >= -1 && H.CKChange < 8 &&
           H.GetAngle() >= 0 && H.GetAngle() < 360;
}

static void BM_AccHouseSweep(benchmark::State &State)
{
    VadConstLoadFromStr(VadConstText());
    TMyData Me;
    TVadHouse House(&Me);
    House.MyHouse->HouseDate->SetVadDate(1, 2010, 6, 1, 12, 0, 0);
    House.MyHouse->FlowDate->SetVadDate(1, 2025, 3, 15, 10, 0, 0);
    House.MyHouse->Inter60MyData->FateDate->SetVadDate(1, 1936, 5, 5, 8, 0, 0);
    House.MyHouse->MarryDie = 4;
    for (auto _ : State) {
        // Starts half a turn below zero: the bearings pass through the
        // normalisation as the turning chart hands them over.
        for (int i = 0; i < 3600; ++i) {
            House.SetAngle(i * 0.1 - 180.0);
            House.AccHouse();
            if (!HouseInRange(House)) {
                State.SkipWithError("index out of range");
                return;
            }
            benchmark::DoNotOptimize(House.Inter60InfoT);
        }
    }
    State.SetItemsProcessed(State.iterations() * 3600);
}
BENCHMARK(BM_AccHouseSweep)->Unit(benchmark::kMillisecond);
