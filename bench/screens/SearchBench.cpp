// The two searches of the chart screens on their workers' private engines: 30
// days of Zi Wei double hours (about 360 recomputations and condition runs)
// and one year of Qi Men moments (about 4,500 engine runs), with the longest
// gap between two progress reports.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/SweEph.h"
#include "calendar/TimeZone.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "screens/CMDJFind.h"
#include "screens/GvFind.h"

#include <QtCore/QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

namespace {

void LoadVocabulary()
{
    static const bool loaded = [] {
        SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
        return VadConstLoadFromStr(VadConstText());
    }();
    (void)loaded;
}

// Runs one search, timing the gaps between progress reports (and the end).
template <class Fn> double longestGap(Fn Run)
{
    QElapsedTimer t;
    t.start();
    qint64 last = 0, gap = 0;
    Run([&] {
        const qint64 now = t.elapsed();
        gap = std::max(gap, now - last);
        last = now;
    });
    return double(std::max(gap, t.elapsed() - last));
}

// The median of the runs' longest gaps: the worst gap of a loaded machine is
// reported beside it.
double median(std::vector<double> V)
{
    if (V.empty())
        return 0;
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

void BM_GvFind30Days(benchmark::State &State)
{
    LoadVocabulary();
    TVadFate source(nullptr, nullptr);
    source.MyData_->Sex = 1;
    source.MyData_->FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
    source.MyData_->FateDate->SetInputDateTime(VadEncodeDate(1984, 2, 5) + 0.5);
    source.AccFate();
    const QString prog = QStringLiteral("(流時命宮有:紫微).或.(流日命宮三方有:化忌)");
    const double first = VadEncodeDate(2024, 5, 1), last = VadEncodeDate(2024, 5, 31);
    int steps = 0, hits = 0;
    std::vector<double> gaps;
    for (auto _ : State) {
        TGvFind find(source, 0, 1, 0, 0);
        hits = 0;
        gaps.push_back(longestGap([&](auto Tick) {
            steps = find.Run(0, prog, first, last, nullptr, [&](const TGvFindHit &) { ++hits; },
                             [&](double) { Tick(); });
        }));
    }
    State.counters["steps"] = steps;
    State.counters["hits"] = hits;
    State.counters["max_progress_gap_ms"] = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    State.counters["median_progress_gap_ms"] = median(gaps);
}
BENCHMARK(BM_GvFind30Days)->Unit(benchmark::kMillisecond);

void BM_CMDJFindYear(benchmark::State &State)
{
    LoadVocabulary();
    TVadCMDJ source(nullptr);
    source.MyCMDJ->CMDJDate->SetInputDateTime(VadEncodeDate(2024, 1, 1) + 0.5);
    source.AccCMDJ();
    TCMDJFindOp op;
    op.CMDJType[2] = op.CMDJType[3] = true;
    op.Seat8[0] = op.Seat8[4] = true;
    op.CMDJDoor[0] = op.CMDJDoor[1] = op.CMDJDoor[7] = true;
    op.SpaceDie[3] = true;
    const double first = VadEncodeDate(2024, 1, 1), last = VadEncodeDate(2024, 12, 31);
    int moments = 0, hits = 0;
    std::vector<double> gaps;
    for (auto _ : State) {
        TCMDJFind find(source, nullptr);
        hits = 0;
        gaps.push_back(longestGap([&](auto Tick) {
            moments = find.Run(op, first, last, nullptr, [&](const TCMDJFindHit &) { ++hits; },
                               [&](double) { Tick(); });
        }));
    }
    State.counters["moments"] = moments;
    State.counters["hits"] = hits;
    State.counters["max_progress_gap_ms"] = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    State.counters["median_progress_gap_ms"] = median(gaps);
}
BENCHMARK(BM_CMDJFindYear)->Unit(benchmark::kMillisecond);

} // namespace
