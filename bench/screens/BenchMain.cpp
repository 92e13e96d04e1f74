// The chart page benchmarks render widgets: they run inside an application on the
// offscreen platform, with the fonts and pictures the program sets up at start.
#include "ui/Graphics.h"

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MapSystemFonts();
    InitVadResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
