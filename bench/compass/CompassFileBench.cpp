// Saving and loading (with its render) a compass of 20 rings of 120 cells; the 24-mountain
// sample built by its builder and rendered.
#include "compass/Compass.h"
#include "foundation/ConstsFolders.h"
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void buildLargeCompass(TVadCompass &C)
{
    for (int r = 0; r < 20; ++r) {
        QString def = QStringLiteral("Ring %1,0").arg(r);
        for (int i = 0; i < 120; ++i)
            def += QStringLiteral(",%1").arg(i);
        C.AddSampleStrAry(nullptr, 20, QStringLiteral("Tahoma"), 10, {}, def, {}, QStringLiteral("Yellow,Null"),
                          TShowPosition::Center, TShowVH::Horz, 0, 0, 0xFF000000, 0xFF000000);
    }
}

void BM_SaveLarge(benchmark::State &State)
{
    QTemporaryDir dir;
    TVadCompass c;
    buildLargeCompass(c);
    const QString path = dir.filePath(QStringLiteral("large.cmp"));
    for (auto _ : State)
        c.SaveToFile(path);
}
BENCHMARK(BM_SaveLarge)->Unit(benchmark::kMillisecond);

void BM_LoadLarge(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.cmp"));
    {
        TVadCompass c;
        buildLargeCompass(c);
        c.SaveToFile(path);
    }
    TVadCompass c;
    for (auto _ : State)
        c.LoadFromFile(path, true);
}
BENCHMARK(BM_LoadLarge)->Unit(benchmark::kMillisecond);

void BM_Seat24BuildAndRender(benchmark::State &State)
{
    RetinaScale = 1;
    TVadCompass c;
    for (auto _ : State)
        c.InitCompass_Seat24(true);
}
BENCHMARK(BM_Seat24BuildAndRender)->Unit(benchmark::kMillisecond);

} // namespace
