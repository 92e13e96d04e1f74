// Script object reads per second: 八字.用神$ through the runner's name chain.
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "script/runner/Prog.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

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

} // namespace
