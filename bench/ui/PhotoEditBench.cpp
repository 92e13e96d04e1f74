// Photo editor: OK on a 4000 x 3000 picture, straight and turned by 15 degrees,
// cropping a centred half of each side or keeping the whole picture.
#include "ui/FrameHost.h"
#include "ui/Objects.h"
#include "ui/PhotoEditFrame.h"
#include <QtWidgets/QWidget>
#include <benchmark/benchmark.h>

namespace {
void photoOk(benchmark::State &state, int Angle, bool Crop)
{
    QWidget window;
    window.resize(640, 960);
    window.show();
    TPlainFrameHost host(&window);
    FrameHost_ = &host;
    QImage source(4000, 3000, QImage::Format_ARGB32);
    source.fill(qRgb(90, 140, 200));
    TPhotoEditFrame frame;
    for (auto _ : state) {
        // Showing the frame, turning and cropping are kept out of the timing; only OkButtonAction
        // is measured.
        state.PauseTiming();
        // The copy shares its pixels with source until one of them is written to, so each round
        // starts from the same picture.
        QImage photo = source;
        frame.PhotoBitmap = &photo;
        frame.ShowFrame(QString(), {});
        frame.SetAngle(Angle);
        if (Crop) {
            const QRectF b = frame.Selection1->Bounds();
            // A quarter goes from each edge: a selection 400 wide loses 100 on both sides and
            // keeps 200.
            frame.Selection1->SetBounds(b.adjusted(b.width() / 4, b.height() / 4, -b.width() / 4, -b.height() / 4));
        }
        state.ResumeTiming();
        frame.OkButtonAction();
        // Using the result keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(photo.constBits());
    }
    FrameHost_ = nullptr;
}

void BM_PhotoEditOkStraight(benchmark::State &state)
{
    photoOk(state, 0, state.range(0) != 0);
}
void BM_PhotoEditOkTurned15(benchmark::State &state)
{
    photoOk(state, 15, state.range(0) != 0);
}
}

// The argument is the crop switch: 0 keeps the whole picture, 1 crops it.
BENCHMARK(BM_PhotoEditOkStraight)->ArgName("crop")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PhotoEditOkTurned15)->ArgName("crop")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
