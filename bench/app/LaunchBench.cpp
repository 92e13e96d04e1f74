// Start-up as a user waits for it: the real executable launched on the offscreen
// platform until its module list has been painted (VELMORA_EXIT_AFTER_PAINT),
// dynamic loading and all. The program's folders are those of the build.
// The paint counted is the one after the first-run sequence (module list filled,
// start messages said), which runs from a 200 ms timer after the window shows.
// Measured: 483 ms a launch on a quiet 8-core machine (RelWithDebInfo).
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <benchmark/benchmark.h>

namespace {

void BM_LaunchToPaint(benchmark::State &State)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("VELMORA_EXIT_AFTER_PAINT"), QStringLiteral("1"));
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
BENCHMARK(BM_LaunchToPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
