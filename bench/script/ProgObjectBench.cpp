// Script object reads per second through the runner's name chain: 八字.用神$
// and 風水.玄空.坎的山.
#include "engines/fate/FateFate.h"
#include "engines/house/FateHouse.h"
#include "script/objects/ProgObjectHost.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "script/runner/Prog.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times how fast the runner resolves a dotted name to a value in an engine object. Each benchmark
// loads the vocabulary, prepares a host that owns the engine, and gives it to the runner, all
// outside the loop. Only ProgResolveName on a fresh value is then timed.
class BgHost : public TProgHost {
public:
    std::unique_ptr<TVadFate> Fate = std::make_unique<TVadFate>(nullptr, nullptr);
    TVadFate *VadFate() override { return Fate.get(); }
};

void BM_ProgBgObjectUseGod(benchmark::State &state)
{
    static TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadConstLoadFromStr(VadConstText());
    BgHost host;
    // The engine is not calculated here; this one element is filled by hand.
    host.Fate->SUS[0] = 2;
    TVadProg prog(&host);
    const QString name = QString::fromUtf8("八字.用神$");
    for (auto _ : state) {
        TProgValue v;
        prog.ProgResolveName(name, v);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgBgObjectUseGod);

class HouseHost : public TProgHost, public TProgObjectHost {
public:
    // Person must stay declared before House, whose constructor takes its address and which is
    // destroyed first.
    TMyData Person;
    std::unique_ptr<TVadHouse> House = std::make_unique<TVadHouse>(&Person);
    TVadHouse *VadHouse() override { return House.get(); }
};

void BM_ProgHouseObjectMountain(benchmark::State &state)
{
    static TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadConstLoadFromStr(VadConstText());
    HouseHost host;
    host.House->SetAngle(0);
    // Computes the house from the angle, so the angle must be set first.
    host.House->AccHouse();
    TVadProg prog(&host);
    const QString name = QString::fromUtf8("風水.玄空.坎的山");
    for (auto _ : state) {
        TProgValue v;
        prog.ProgResolveName(name, v);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgHouseObjectMountain);

} // namespace
