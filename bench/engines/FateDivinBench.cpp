// Every row-0 cast (4^6 = 4,096) under the four Na Jia schools and both
// hidden-spirit schools through AccBaseDivin.
#include "engines/FateBase.h"
#include "engines/divin/FateDivin.h"

#include <benchmark/benchmark.h>

static void BM_AccBaseDivinSweep(benchmark::State &State)
{
    TMyData Person;
    TCustomVadDivin E(&Person);
    TDivinMoment D = TDivinMoment::FromPillars({1, 3, 5, 9}, {1, 3, 5, 1});
    D.Day = 15;
    for (auto _ : State) {
        for (int School = 0; School < 4; ++School)
            for (int Fst = 0; Fst < 2; ++Fst)
                for (int Cast = 0; Cast < 4096; ++Cast) {
                    int c = Cast;
                    // Reads the cast as six base-4 digits, lowest first: 27 gives 3, 2, 1, 0, 0,
                    // 0.
                    for (int i = 0; i < 6; ++i, c >>= 2)
                        E.Bit[0][i] = c & 3;
                    // The other arguments vary with the cast instead of adding loops: Cast % 7
                    // runs from 0 to 6, and Cast >> 11 is 0 below 2048 and 1 from there on.
                    E.AccBaseDivin(D, Cast % 7, Fst, School, Cast & 1, Cast >> 11);
                    benchmark::DoNotOptimize(E.FiveVar3);
                }
    }
    // The 8 is four schools times two Fst values.
    State.SetItemsProcessed(State.iterations() * 4096 * 8);
}
BENCHMARK(BM_AccBaseDivinSweep)->Unit(benchmark::kMillisecond);
