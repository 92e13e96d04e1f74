// The canvas benchmarks run offscreen with the Traditional Chinese tables
// and vocabulary, the system fonts mapped and the program folders in a
// temporary folder.
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/Graphics.h"
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MapSystemFonts();
    QTemporaryDir dir;
    InitConstsFolders(dir.path());
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadConstLoadFromStr(VadConstText());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
