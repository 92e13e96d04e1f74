// Render time of the six-line chart with all five parts and the person's
// pillars, at 1080 x 1920 and display scale 2.
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "charts/MpDivin.h"
#include "core/Soft.h"
#include "engines/divin/FateDivin.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace mpdivin_bench {

// The fixture carries both a person and a question, since the chart shows the pillars beside the
// six lines. Destruction runs from the root object back to the temporary folder.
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
        my.FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        my.FateDate->SetInputDateTime(VadEncodeDate(1984, 2, 5) + 0.5);
        soft->VadFate->AccFate();
        TMyDivin &r = *soft->VadDivin->MyDivin;
        // The question's inputs are filled in after Init and before AccDivin, which has to come
        // last for the chart to follow them.
        r.Init();
        r.DivinDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        // 0.42 of a day is 10.08 hours, or 10:04:48.
        r.DivinDate->SetInputDateTime(VadEncodeDate(2024, 3, 5) + 0.42);
        r.ItemText = QStringLiteral("問今年的工作");
        r.GetType = 0;
        // Six fixed values, one per line, make each run draw the same chart; between them they
        // cover 0, 1, 2 and 3.
        r.GetDivin6 = {3, 1, 0, 2, 1, 0};
        soft->VadDivin->AccDivin();
    }
};

void BM_MpDivin_ShowUpdate_1080x1920_Scale2(benchmark::State &state)
{
    TRoot root;
    const float oldScale = RetinaScale;
    RetinaScale = 2;
    // The chart is held by pointer so that it can be destroyed at a chosen point, before the scale
    // is restored.
    auto c = std::make_unique<TVadMpDivin>(nullptr, root.soft.get(), root.soft->VadDivin.get());
    c->SetShowBg(true);
    c->resize(1080, 1920);
    c->ShowUpdate();
    for (auto _ : state) {
        c->ShowUpdate();
        // The picture read here belongs to the inner main part, not to the outer control that was
        // updated.
        benchmark::DoNotOptimize(c->VadMpDivinMain->ShowBitmap.constBits());
    }
    // The chart holds raw pointers into root and was built at scale 2, so it goes before either
    // changes.
    c.reset();
    RetinaScale = oldScale;
}
BENCHMARK(BM_MpDivin_ShowUpdate_1080x1920_Scale2)->Unit(benchmark::kMillisecond);

} // namespace mpdivin_bench
