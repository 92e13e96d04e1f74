// The first show of the zone list with every zone of the program's list: the
// frame is made, its rows built from the zone dictionary and the list painted.
#include "almanac/dates/TimeZoneFrame.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "ui/FrameHost.h"
#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Times a frame from its construction until its pending events are handled, over a dictionary,
// host window and zone that are set up once outside the clock. The frame's surroundings are
// reached through two globals that point at locals here, so both are set before the first frame is
// made and nulled before those locals go.
void BM_ZoneListFirstShow(benchmark::State &State)
{
    const QString root = QStringLiteral(VELMORA_ZONEDIC_DIR);
    TVadTimeZoneDic dic;
    dic.Init(root + QStringLiteral("/data/TimeZone.id"), root + QStringLiteral("/lang/tw/TimeZone.lng"));
    VadTimeZoneDic = &dic;
    QWidget window;
    window.resize(640, 960);
    window.show();
    TPlainFrameHost host(&window);
    FrameHost_ = &host;
    TVadTimeZone zone;
    zone.SetID(QStringLiteral("Asia/Taipei"));
    int rows = 0;
    for (auto _ : State) {
        auto f = std::make_unique<TTimeZoneFrame>();
        f->ShowFrame(QString(), [](TVadFrame *) {}, &zone);
        f->repaint();
        QCoreApplication::processEvents();
        rows = f->TimeZoneListView->topLevelItemCount();
        // Destroying the frame and handling the events this leaves behind stay off the clock, so
        // the next pass again measures a first show.
        State.PauseTiming();
        f.reset();
        QCoreApplication::processEvents();
        State.ResumeTiming();
    }
    State.counters["rows"] = rows;
    FrameHost_ = nullptr;
    VadTimeZoneDic = nullptr;
}
BENCHMARK(BM_ZoneListFirstShow)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, which picks the platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
