// Option names per second: plain, indexed and calendar names read through
// the option resolver, and a write that clamps.
#include "engines/cmdj/FateCMDJ.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "script/objects/ProgSoftOp.h"
#include "script/runner/Prog.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times ProgSoftOp on three option names read and one written, on a host that owns both engines
// the names refer to. The host and runner are built once per run, so the loop holds only the name
// lookup and the access.
class SoftOpHost : public TProgHost {
public:
    std::unique_ptr<TVadFate> Fate = std::make_unique<TVadFate>(nullptr, nullptr);
    // Made from the MyData that Fate owns, so Fate must be declared first and outlive it.
    std::unique_ptr<TVadCMDJ> CMDJ = std::make_unique<TVadCMDJ>(Fate->MyData.get());
    TVadFate *VadFate() override { return Fate.get(); }
    TVadCMDJ *VadCMDJ() override { return CMDJ.get(); }
};

void BM_ProgSoftOp(benchmark::State &state, const char *Name, bool IsSet)
{
    static TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadConstLoadFromStr(VadConstText());
    SoftOpHost host;
    TVadProg prog(&host);
    const QString name = QString::fromUtf8(Name);
    for (auto _ : state) {
        // Set anew in each pass, so the write case hands in 1 every time.
        TProgValue v = TProgValue::FromInt(1);
        ProgSoftOp(prog, name, v, IsSet);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ProgSoftOp, plain, "八字參數.子時排法", false);
BENCHMARK_CAPTURE(BM_ProgSoftOp, indexed, "八字參數.歲宮$[1][11]", false);
BENCHMARK_CAPTURE(BM_ProgSoftOp, calendar, "曆法參數.命術.容許度[1][19][8]", false);
BENCHMARK_CAPTURE(BM_ProgSoftOp, write, "奇門參數.八門排法", true);

} // namespace
