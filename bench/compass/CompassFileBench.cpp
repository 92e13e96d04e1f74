// Saving and loading (with its render) a compass of 20 rings of 120 cells; the 24-mountain
// sample built by its builder and rendered; hostile files (huge declared counts, a huge
// centre, spans of many turns) loaded within their bounds.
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

QString compassDoc(const QString &RootAttrs, const QString &Body)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<C %1>\r\n%2\r\n</C>\r\n").arg(RootAttrs, Body);
}

// Counts of two thousand million over three present elements.
void BM_LoadHugeDeclaredCounts(benchmark::State &State)
{
    const QString text = compassDoc(QStringLiteral("LayerCount=\"2000000000\""),
                                    QStringLiteral("<Layer0 GridCount=\"2000000000\"><Grid0 ItemCount=\"2000000000\">"
                                                   "<Item0/></Grid0></Layer0><Layer1/>"));
    for (auto _ : State) {
        TVadCompass c;
        c.LoadFromString(text, true);
    }
}
BENCHMARK(BM_LoadHugeDeclaredCounts)->Unit(benchmark::kMillisecond);

// A centre of 8000 and of 1e30 is drawn at the largest render side.
void BM_LoadHugeCentre(benchmark::State &State)
{
    RetinaScale = 1;
    const QString text =
        compassDoc(QStringLiteral("LayerCount=\"1\" CenterSize=\"%1\"").arg(QLatin1String(State.range(0) ? "1e30" : "8000")),
                   QStringLiteral("<Layer0 Type=\"0\" Size=\"60\" GridCount=\"1\">"
                                  "<Grid0 Type=\"0\" DegStart=\"0\" DegEnd=\"30\"/></Layer0>"));
    for (auto _ : State) {
        TVadCompass c;
        c.LoadFromString(text, true);
    }
}
BENCHMARK(BM_LoadHugeCentre)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A cell of a thousand million degrees with a hundred million divisions, from a file
// and as a script sets it.
void BM_LoadHugeSpanAndDivisions(benchmark::State &State)
{
    RetinaScale = 1;
    const QString text = compassDoc(QStringLiteral("LayerCount=\"1\""),
                                    QStringLiteral("<Layer0 Type=\"0\" Size=\"60\" GridCount=\"1\"><Grid0 Type=\"0\" "
                                                   "DegStart=\"0\" DegEnd=\"1000000000\" GridV=\"100000000\"/></Layer0>"));
    for (auto _ : State) {
        TVadCompass c;
        c.LoadFromString(text, true);
    }
}
BENCHMARK(BM_LoadHugeSpanAndDivisions)->Unit(benchmark::kMillisecond);

void BM_RenderHugeSpanSetDirectly(benchmark::State &State)
{
    RetinaScale = 1;
    TVadCompass c;
    c.SetCenterSize(50);
    auto *l = new TCompassLayer;
    l->Size = 50;
    auto *g = new TCompassGrid;
    g->DegStart = 0;
    g->DegEnd = 1e9;
    g->GridV = 100000000;
    l->Add(g);
    c.Add(l);
    for (auto _ : State)
        c.UpdateCompass(true, 400, false);
}
BENCHMARK(BM_RenderHugeSpanSetDirectly)->Unit(benchmark::kMillisecond);

void BM_Seat24BuildAndRender(benchmark::State &State)
{
    RetinaScale = 1;
    TVadCompass c;
    for (auto _ : State)
        c.InitCompass_Seat24(true);
}
BENCHMARK(BM_Seat24BuildAndRender)->Unit(benchmark::kMillisecond);

} // namespace
