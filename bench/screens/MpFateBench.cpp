// The natal chart page: one redraw (a new chart control, laid out and rendered)
// per kind and layout at 480 x 720 (aim under 50 ms each), and the chart image
// at 300 dots per inch on A paper (aim under 1 s).
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "screens/MpFateFrame.h"
#include "ui/FrameHost.h"
#include "ui/Objects.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <utility>

namespace mpfate_bench {

// Times the redraw of a chart page and the making of its image on one page that both benchmarks
// share. Building it sets the folders and vocabulary, computes a chart for a fixed birth, and
// shows the page in a small host window. Kind and layout are not passed to ShowMp but written into
// the shared soft object first, so each benchmark must set both before it calls ShowMp. What one
// run leaves there is still there for the next.
struct TPage {
    QTemporaryDir dir;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    std::unique_ptr<TMpFateFrame> page;
    TPage()
    {
        DocPath = dir.path() + QStringLiteral("/doc/");
        TempPath = dir.path() + QStringLiteral("/tmp/");
        QDir().mkpath(DocPath);
        QDir().mkpath(TempPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        DidIriz1 = soft.get();
        soft->SysOp->Remind.fill(false);
        TMyData &my = *soft->VadFate->MyData;
        my.Sex = 1;
        my.NameSrc = QStringLiteral("王小明");
        my.FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        my.FateDate->SetInputDateTime(VadEncodeDate(1984, 2, 5) + 0.5);
        soft->VadFate->FlowDate->SetInputDateTime(VadEncodeDate(2020, 6, 1) + 0.5);
        // Runs after the sex, zone and both dates are set, since the chart is computed from what
        // they hold at this moment.
        soft->AccFate();
        host = std::make_unique<QWidget>();
        host->resize(480, 720);
        host->show();
        frameHost = std::make_unique<TPlainFrameHost>(host.get());
        // The global is set before the frame is made and shown, so the frame finds its host from
        // the start.
        FrameHost_ = frameHost.get();
        soft->NowDidIriz = 1;
        page = std::make_unique<TMpFateFrame>();
        page->ShowFrame(QString(), [](TVadFrame *) {});
        QCoreApplication::processEvents();
    }
    // The page goes first, while the host it was shown in still exists, and each global is cleared
    // before the object it points to is destroyed. The soft object, the vocabulary and the folder
    // follow as members, in reverse order of declaration.
    ~TPage()
    {
        page.reset();
        FrameHost_ = nullptr;
        frameHost.reset();
        host.reset();
        DidIriz1 = nullptr;
    }
};

// Built on the first call, so the QApplication must already exist. Callers fetch it before their
// loop, which keeps the set-up out of the timing.
TPage &Page()
{
    static TPage p;
    return p;
}

// Arguments: module, layout.
void BM_ShowMp(benchmark::State &State)
{
    TPage &p = Page();
    const int module = int(State.range(0)), layout = int(State.range(1));
    p.soft->NowDidIriz = module;
    p.soft->SysOp->LastMp[module] = layout;
    for (auto _ : State) {
        p.page->ShowMp();
        // Laid out and rendered as the screen shows it.
        QCoreApplication::processEvents();
        p.page->NowMp->ShowUpdate();
        benchmark::DoNotOptimize(p.page->NowMp);
        State.PauseTiming();
        // The replaced control goes now, not on the page's timer inside the timing.
        delete std::exchange(p.page->FreeMp, nullptr);
        // FreeMp is already deleted and null, so the timer has nothing left to free and must not
        // fire in a later timed pass.
        p.page->FreeMpTimer->stop();
        State.ResumeTiming();
    }
}
// The three products add up: six layouts for kind 1 and four each for kinds 3 and 6, 14 runs in
// all.
BENCHMARK(BM_ShowMp)
    ->ArgsProduct({{1}, {0, 1, 2, 3, 4, 5}})
    ->ArgsProduct({{3}, {0, 1, 2, 3}})
    ->ArgsProduct({{6}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

void BM_MpImage300Dpi(benchmark::State &State)
{
    TPage &p = Page();
    // Set again because a full run of BM_ShowMp leaves kind 6 selected and LastMp[1] at 5.
    p.soft->NowDidIriz = 1;
    p.soft->SysOp->LastMp[1] = 0;
    p.soft->SysOp->PaperScale = 1;
    // Shown and laid out once before the loop, so that only GetMpBitmap is timed.
    p.page->ShowMp();
    QCoreApplication::processEvents();
    for (auto _ : State) {
        const QImage img = p.page->GetMpBitmap();
        benchmark::DoNotOptimize(img.constBits());
        State.counters["width"] = img.width();
        State.counters["height"] = img.height();
    }
}
BENCHMARK(BM_MpImage300Dpi)->Unit(benchmark::kMillisecond);

} // namespace mpfate_bench
