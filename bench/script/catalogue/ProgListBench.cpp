// Listing 500 scripts in 20 folders: the folder patterns, the names and
// versions read from each file's head, and the lists filled.
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/runner/Prog.h"
#include "ui/FrameHost.h"
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <benchmark/benchmark.h>

namespace {
QString gLang;

// Writes 20 folders of 25 files below ProgPath, 500 in all, which is the total the benchmark
// checks. main calls it after InitConstsFolders has been given the temporary directory.
void makeScripts()
{
    gLang = QDir(ProgPath).filePath(QStringLiteral("tw"));
    for (int f = 0; f < 20; ++f) {
        // The number is padded to two digits, so f = 3 gives a51.f03; the benchmark's pattern
        // a51.* relies on the prefix.
        const QString dir = QDir(gLang).filePath(QStringLiteral("a51.f%1").arg(f, 2, 10, QLatin1Char('0')));
        QDir().mkpath(dir);
        for (int s = 0; s < 25; ++s) {
            TVadProg p;
            p.LoadFromText(QStringLiteral("標題:a\n 內容 %1\n").arg(s));
            p.ProgXML.Root()->SetName(QStringLiteral("腳本%1_%2").arg(f).arg(s));
            p.ProgXML.Root()->SetProp(QStringLiteral("Ver"), QString::number(s));
            p.ProgXML.SaveToFile(QDir(dir).filePath(QStringLiteral("s%1.prg").arg(s, 2, 10, QLatin1Char('0'))));
        }
    }
}

void BM_ListScripts500(benchmark::State &State)
{
    QWidget window;
    window.resize(900, 700);
    TPlainFrameHost host(&window);
    // The global points at a local, so it is set back to null before host goes out of scope.
    FrameHost_ = &host;
    TProgListFrame frame;
    frame.Module = 18;
    for (auto _ : State) {
        frame.ShowFrame(QString(), {gLang + QStringLiteral("/a51.*")}, false, QString(), {}, [](TVadFrame *) {});
        int n = 0;
        for (const auto &l : frame.ProgListAry)
            n += int(l.size());
        // The lists together must hold 20 x 25 = 500 scripts, while the view shows the 25 of a
        // single folder.
        if (n != 500 || frame.ProgListView->count() != 25)
            State.SkipWithError("wrong count");
        // Closing and the events it leaves behind run inside the loop, so they count in the time.
        frame.Close();
        QApplication::processEvents();
    }
    FrameHost_ = nullptr;
}
BENCHMARK(BM_ListScripts500)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform name while QApplication is constructed, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    InitConstsFolders(dir.path());
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadConstLoadFromStr(VadConstText());
    makeScripts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
