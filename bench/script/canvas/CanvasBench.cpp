// 畫板 through the runner: a script of 1,000 lines or 1,000 rotated texts on
// a 600 x 600 picture, run again and again; items are canvas commands.
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"
#include <benchmark/benchmark.h>

namespace {

// Times canvas commands run through the script runner. A short setup script gives the picture its
// size and its pen or font, then a generated script of kCommands lines is run once per pass on the
// same canvas.
constexpr int kCommands = 1000;

QString lineScript()
{
    QString s;
    // The remainders keep each coordinate within 0 to 599: i = 601 gives 1, 7, 13 and 598.
    for (int i = 0; i < kCommands; ++i)
        s += QStringLiteral("畫板:線=%1,%2,%3,%4\n").arg(i % 600).arg((i * 7) % 600).arg((i * 13) % 600).arg(599 - i % 600);
    return s;
}

QString textScript()
{
    QString s;
    // For i = 700 the first three values are 500, 500 and 340.
    for (int i = 0; i < kCommands; ++i)
        s += QStringLiteral("畫板:文字=%1,%2,%3,'甲子%4'\n").arg((i * 17) % 600).arg((i * 29) % 600).arg(i % 360).arg(i);
    return s;
}

void runCommands(benchmark::State &state, const QString &Setup, const QString &Script)
{
    TVadProg prog;
    TProgCanvas canvas(prog);
    prog.LoadFromText(Setup);
    // Runs once, untimed; the canvas keeps these settings when the next script is loaded.
    prog.ProgRun(false);
    prog.LoadFromText(Script);
    for (auto _ : state) {
        prog.ProgRun(false);
        if (prog.ProgError.ID != 0) {
            state.SkipWithError("the script failed");
            break;
        }
    }
    benchmark::DoNotOptimize(canvas.CanvasBitmap.constBits());
    state.SetItemsProcessed(state.iterations() * kCommands);
}

void BM_CanvasLines(benchmark::State &state)
{
    runCommands(state, QStringLiteral("畫板:大小=600,600\n畫板:筆='#C00000',2,0,0\n"), lineScript());
}
BENCHMARK(BM_CanvasLines)->Unit(benchmark::kMillisecond);

void BM_CanvasTexts(benchmark::State &state)
{
    runCommands(state, QStringLiteral("畫板:大小=600,600\n畫板:字型='微軟正黑體',14,'#000080',''\n"), textScript());
}
BENCHMARK(BM_CanvasTexts)->Unit(benchmark::kMillisecond);

} // namespace
