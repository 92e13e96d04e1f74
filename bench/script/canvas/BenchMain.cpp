// The canvas benchmarks run offscreen with the Traditional Chinese tables
// and vocabulary, the system fonts mapped, the program folders in a
// temporary folder and the ephemeris open.
#include "calendar/SweEph.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/Graphics.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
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
    const QString ephe = QCoreApplication::applicationDirPath() + QStringLiteral("/ephe");
    SweOpen(QDir(ephe).exists() ? ephe : QStringLiteral("/usr/share/libswe/ephe"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SweClose();
    return 0;
}
