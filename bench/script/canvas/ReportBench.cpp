// The star-chart report end to end as the records screen runs it: the
// person's chart computed, the script loaded and run with the canvas
// handler, the 600 x 600 wheel drawn and saved, the page written.
#include "script/canvas/ReportRun.h"
#include <benchmark/benchmark.h>

namespace {

void BM_A51EndToEnd(benchmark::State &State)
{
    static const char *const langs[] = {"tw", "cn", "jp", "en_"};
    const QString lang = QString::fromLatin1(langs[State.range(0)]);
    for (auto _ : State) {
        const reporttest::ReportResult r = reporttest::RunReport(lang, QStringLiteral("a51"), int(State.range(1)));
        if (r.Error.ID != 0 || r.Picture.isEmpty())
            State.SkipWithError("the report failed");
    }
}
// Languages tw and en_ on each of the three births.
BENCHMARK(BM_A51EndToEnd)->ArgsProduct({{0, 3}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

} // namespace
