// The round house chart: rebuilding and rendering each of its views at
// 800 x 800, and a turn, which only rotates the rendered picture.
#include "charts/MpHouseO.h"
#include "foundation/ProgramFolderPaths.h"
#include "core/Soft.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/house/FateHouse.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantAnimation>
#include <benchmark/benchmark.h>
#include <memory>

namespace mphouseo_bench {

struct TRoot {
    QTemporaryDir dir;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TRoot()
    {
        DocPath = dir.path() + QStringLiteral("/doc/");
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        soft->VadHouse->SetAngle(200);
        soft->VadHouse->AccHouse();
        soft->VadCMDJ->AccCMDJ(); // the Qi Men view reads the shown chart
    }
};

void BM_MpHouseO_InitHouse(benchmark::State &state)
{
    TRoot root;
    const auto view = THouseOViewType(state.range(0));
    TVadMpHouseO c(nullptr, root.soft.get());
    c.resize(800, 800);
    c.SetHouseOViewType(view);
    for (auto _ : state) {
        c.InitHouse();
        benchmark::DoNotOptimize(c.CompassImage.constBits());
    }
    state.SetLabel(std::to_string(c.GetCount()) + " rings");
}
BENCHMARK(BM_MpHouseO_InitHouse)->DenseRange(0, HouseOViewCount - 1)->Unit(benchmark::kMillisecond);

// A whole turn driven step by step: the renders counted are those of the new rings only.
void BM_MpHouseO_Turn(benchmark::State &state)
{
    TRoot root;
    TVadMpHouseO c(nullptr, root.soft.get());
    c.resize(800, 800);
    c.SetHouseOViewType(THouseOViewType::Inter60TD);
    double angle = 10;
    int renders = 0;
    for (auto _ : state) {
        angle = angle == 10 ? 190 : 10;
        const int before = c.RenderCount;
        c.SetAnimationAngle(float(angle));
        const int ms = c.RotateAnimation->duration();
        for (int t = 0; t <= ms; t += 16)
            c.RotateAnimation->setCurrentTime(t);
        c.RotateAnimation->setCurrentTime(ms);
        renders += c.RenderCount - before;
    }
    state.counters["renders/turn"] = benchmark::Counter(double(renders) / double(state.iterations()));
}
BENCHMARK(BM_MpHouseO_Turn)->Unit(benchmark::kMillisecond);

} // namespace mphouseo_bench
