// Start-up as a user waits for it: the real executable launched on the offscreen
// platform until its window has been painted (VELMORA_EXIT_AFTER_PAINT), dynamic
// loading and all. The program's folders are those of the build.
// LaunchToPaint: to the first paint of the filled module list (mode 1).
// LaunchToFirstRun: to the paint after the first-run sequence (start messages
// said), which runs from a 200 ms timer after the window shows (mode 2).
// Measured on an 8-core machine while other builds ran (load 3 to 5),
// RelWithDebInfo: 283 ms to the paint, 472 ms to the first-run paint.
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <benchmark/benchmark.h>

namespace {

void launchUntil(benchmark::State &State, const char *Mode)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("VELMORA_EXIT_AFTER_PAINT"), QLatin1String(Mode));
    const QString exe = QStringLiteral(VELMORA_BIN_DIR "/velmora");
    int rows = 0;
    for (auto _ : State) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(exe, {});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            State.SkipWithError("the program did not paint and quit");
            break;
        }
        State.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        const QByteArray out = p.readAllStandardOutput();
        const int at = out.indexOf("painted, ");
        if (at < 0) {
            State.SkipWithError("no paint line");
            break;
        }
        rows = out.mid(at + 9).split(' ').value(0).toInt();
    }
    State.counters["module_rows"] = rows;
}

void BM_LaunchToPaint(benchmark::State &State) { launchUntil(State, "1"); }
void BM_LaunchToFirstRun(benchmark::State &State) { launchUntil(State, "2"); }
BENCHMARK(BM_LaunchToPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LaunchToFirstRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
