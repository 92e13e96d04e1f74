// Render time of the standard and the detailed BaZi chart with every part, at
// 1080 x 1920 and display scale 2 (the aim is under 50 ms each).
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "charts/MpBgLayout.h"
#include "core/Soft.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace mpbg_bench {

// Everything a chart needs before it can be drawn: a documents folder, the language, the
// vocabulary and a root object with a computed fate. Members are destroyed in reverse order, so
// soft goes before lang, and the folder last.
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
        TMyData &my = *soft->VadFate->MyData;
        my.Sex = 1;
        my.NameSrc = QStringLiteral("王小明");
        my.FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        my.FateDate->SetInputDateTime(VadEncodeDate(1984, 2, 5) + 0.5);
        soft->VadFate->FlowDate->SetInputDateTime(VadEncodeDate(2020, 6, 1) + 0.5);
        // Comes after the sex, name, zone, birth date and flow date are set, since the result is
        // computed from them.
        soft->VadFate->AccFate();
    }
};

// Both benchmarks come through here and differ only in the layout code. RetinaScale is global, so
// it is raised before the layout is created and put back at the end.
void renderLayout(benchmark::State &state, int Code)
{
    TRoot root;
    const float oldScale = RetinaScale;
    RetinaScale = 2;
    std::unique_ptr<TVadControl> c(CreateMpBgLayout(Code, nullptr, root.soft.get()));
    c->resize(1080, 1920);
    // A first paint outside the loop keeps one-time work out of the measurement.
    c->ShowUpdate();
    for (auto _ : state) {
        c->ShowUpdate();
        benchmark::DoNotOptimize(static_cast<TVadCustomPaint *>(c.get())->ShowBitmap.constBits());
    }
    // The layout was given a raw pointer to root.soft, so it must be gone before root is.
    c.reset();
    RetinaScale = oldScale;
}

void BM_MpBg_ShowUpdate_1080x1920_Scale2(benchmark::State &state)
{
    renderLayout(state, mmBgMp);
}
BENCHMARK(BM_MpBg_ShowUpdate_1080x1920_Scale2)->Unit(benchmark::kMillisecond);

void BM_MpBgHi_ShowUpdate_1080x1920_Scale2(benchmark::State &state)
{
    renderLayout(state, mmBgMpHi);
}
BENCHMARK(BM_MpBgHi_ShowUpdate_1080x1920_Scale2)->Unit(benchmark::kMillisecond);

} // namespace mpbg_bench
