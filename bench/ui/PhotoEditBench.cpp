// Photo editor: OK on a 4000 x 3000 picture, straight and turned by 15 degrees.
#include "ui/FrameHost.h"
#include "ui/Objects.h"
#include "ui/PhotoEditFrame.h"
#include <QtWidgets/QWidget>
#include <benchmark/benchmark.h>

namespace {
void photoOk(benchmark::State &state, int Angle)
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
        state.PauseTiming();
        QImage photo = source;
        frame.PhotoBitmap = &photo;
        frame.ShowFrame(QString(), {});
        frame.SetAngle(Angle);
        // Crop a centred half of the picture.
        const QRectF b = frame.Selection1->Bounds();
        frame.Selection1->SetBounds(b.adjusted(b.width() / 4, b.height() / 4, -b.width() / 4, -b.height() / 4));
        state.ResumeTiming();
        frame.OkButtonAction();
        benchmark::DoNotOptimize(photo.constBits());
    }
    FrameHost_ = nullptr;
}

void BM_PhotoEditOkStraight(benchmark::State &state)
{
    photoOk(state, 0);
}
void BM_PhotoEditOkTurned15(benchmark::State &state)
{
    photoOk(state, 15);
}
}

BENCHMARK(BM_PhotoEditOkStraight)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PhotoEditOkTurned15)->Unit(benchmark::kMillisecond)->Iterations(5);
