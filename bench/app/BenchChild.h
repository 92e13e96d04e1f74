#pragma once
// A benchmark case run in a fresh child process of bench_app, so that its
// peak memory (VmHWM) is the work's own. The child prints one line: the time
// in ms, its peak and starting memory in MB, then the figures of the case.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <benchmark/benchmark.h>

#include <vector>

namespace benchchild {

// The process's own peak: VmHWM of its address space. ru_maxrss would also
// count the parent's resident size when this child was forked.
inline double peakMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // kilobytes
    return -1;
}

struct TResult {
    bool ok = false;
    double ms = 0, peak = 0, base = 0;
    std::vector<double> figures; // what follows on the line
};

// Runs this program as a child with Args (the first names the child's kind);
// a child that fails or prints fewer than MinFigures figures is no result.
inline TResult run(const QStringList &Args, int MinFigures = 1)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), Args);
    TResult r;
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return r;
    const QStringList v = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(u' ');
    if (v.size() < 3 + MinFigures)
        return r;
    r.ok = true;
    r.ms = v[0].toDouble();
    r.peak = v[1].toDouble();
    r.base = v[2].toDouble();
    for (int i = 3; i < v.size(); ++i)
        r.figures.push_back(v[i].toDouble());
    return r;
}

// The time and memory of R as State's iteration; false when R failed.
inline bool report(benchmark::State &State, const TResult &R)
{
    if (!R.ok) {
        State.SkipWithError("the child failed");
        return false;
    }
    State.SetIterationTime(R.ms / 1000.0);
    State.counters["peak_MB"] = R.peak;
    State.counters["start_MB"] = R.base;
    return true;
}

} // namespace benchchild
