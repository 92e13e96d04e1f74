// Render time of the Qi Men hour chart with the ring of twelve and of the Da
// Liu Ren chart, at 1080 x 1920 and display scale 2.
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "charts/MpCMDJ.h"
#include "charts/MpSixz.h"
#include "core/Soft.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/fate/FateFate.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace mpcmdj_bench {

// Members are destroyed in reverse order of declaration, so the root object goes first, then the
// language object, and the temporary folder last, after whatever could still use it.
struct TRoot {
    QTemporaryDir dir;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TRoot()
    {
        // DocPath is a global and keeps this path after the folder has been removed; the next
        // TRoot points it at its own folder. It is set, and the folder made, before the root
        // object is created.
        DocPath = dir.path() + QStringLiteral("/doc/");
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        TMyData &my = *soft->VadFate->MyData;
        my.Sex = 1;
        my.FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        my.FateDate->SetInputDateTime(VadEncodeDate(1984, 2, 5) + 0.5);
        soft->VadFate->AccFate();
        // The time is a fraction of a day, so 10 / 24.0 is ten o'clock. The divisor has to be
        // floating point: 10 / 24 in integers is 0, which would mean midnight.
        const double ask = VadEncodeDate(2024, 3, 15) + 10 / 24.0;
        soft->VadCMDJ->MyCMDJ->CMDJDate->SetInputDateTime(ask);
        soft->VadCMDJ->VadCMDJOp->ShowSixzGod = 1;
        soft->VadCMDJ->AccCMDJ();
        soft->VadCMDJ->VadMpCMDJType = TVadMpCMDJType::Hour;
        soft->VadSixz->MySixz->SixzDate->SetInputDateTime(ask);
        soft->VadSixz->AccSixz();
    }
};

template <class T> void render(benchmark::State &state)
{
    TRoot root;
    // The scale is a global shared by the benchmarks in this process, so the old value is kept and
    // put back at the end.
    const float oldScale = RetinaScale;
    RetinaScale = 2;
    {
        // The inner block ends the chart's life while the scale is still 2 and the root object it
        // points to still exists.
        T c(nullptr, root.soft.get());
        c.resize(1080, 1920);
        // One update before the timed loop keeps work done only on the first drawing out of the
        // result.
        c.ShowUpdate();
        for (auto _ : state) {
            c.ShowUpdate();
            benchmark::DoNotOptimize(c.ShowBitmap.constBits());
        }
    }
    RetinaScale = oldScale;
}

void BM_MpCMDJ_HourRing_ShowUpdate_1080x1920_Scale2(benchmark::State &state)
{
    render<TVadMpCMDJ>(state);
}
BENCHMARK(BM_MpCMDJ_HourRing_ShowUpdate_1080x1920_Scale2)->Unit(benchmark::kMillisecond);

void BM_MpSixz_ShowUpdate_1080x1920_Scale2(benchmark::State &state)
{
    render<TVadMpSixz>(state);
}
BENCHMARK(BM_MpSixz_ShowUpdate_1080x1920_Scale2)->Unit(benchmark::kMillisecond);

} // namespace mpcmdj_bench
