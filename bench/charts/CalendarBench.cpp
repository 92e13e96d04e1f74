// The month calendar painted at 1000 x 1000 and RetinaScale 2, with the Qi Men
// day-chart marks from the cache and with the cache rebuilt (42 engine runs);
// the date strip's one-minute refresh at 900 wide.
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "charts/calendar/Calendar.h"
#include "charts/calendar/DateLayout.h"
#include "core/Soft.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/Graphics.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A root object without databases, with the vocabulary and language loaded.
struct Root {
    QTemporaryDir dir;
    QString oldDoc = DocPath;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TDidIriz *oldRoot = DidIriz1;
    Root()
    {
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        DidIriz1 = soft.get();
        LoadResourceImage(soft->MoonBitmap, QStringLiteral("Moon"));
    }
    ~Root()
    {
        DidIriz1 = oldRoot;
        soft.reset();
        lang.reset();
        DocPath = oldDoc;
    }
};

void monthPaint(benchmark::State &state, bool Rebuild)
{
    Root root;
    const float oldScale = RetinaScale;
    RetinaScale = 2;
    TVadCalendarMonth cal;
    cal.VadCMDJ_ = root.soft->VadCMDJ.get();
    cal.VadCMDJBusy_ = &root.soft->VadCMDJBusy;
    cal.MoonBitmap_ = &root.soft->MoonBitmap;
    cal.SetShowMoon(true);
    cal.SetShowCMDJType(TShowCMDJType::Inn2);
    cal.VadDate->SetInputDateTime(VadEncodeDate(2024, 3, 10) + 0.5);
    cal.resize(1000, 1000);
    cal.ShowUpdate();
    for (auto _ : state) {
        cal.ReAccCMDJ = Rebuild;
        cal.ShowUpdate();
        benchmark::DoNotOptimize(cal.ShowBitmap.constBits());
    }
    state.counters["engine runs"] = Rebuild ? 42 : 0;
    RetinaScale = oldScale;
}

void BM_CalendarMonthPaintCached(benchmark::State &state)
{
    monthPaint(state, false);
}
void BM_CalendarMonthPaintRebuild(benchmark::State &state)
{
    monthPaint(state, true);
}
BENCHMARK(BM_CalendarMonthPaintCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarMonthPaintRebuild)->Unit(benchmark::kMillisecond);

// What the main window's minute timer does: today's date, then the strip.
void BM_DateStripMinuteRefresh(benchmark::State &state)
{
    Root root;
    QWidget host;
    host.resize(900, 600);
    host.show();
    TVadDate date;
    auto *strip = new TVadDateLayout(&host, root.soft.get());
    strip->SetDateParent(&host, &date);
    for (auto _ : state) {
        date.Today();
        strip->ShowUpdate(false);
        benchmark::DoNotOptimize(strip->VadMpDate1->ShowBitmap.constBits());
    }
}
BENCHMARK(BM_DateStripMinuteRefresh)->Unit(benchmark::kMillisecond);

} // namespace
