/*
 * Times the HTML tokeniser on pages of repeated table rows, growing fourfold from 16,384 to
 * 1,048,576 units, and fits the times to a linear curve.
 */
#include "foundation/HtmlParser.h"
#include <benchmark/benchmark.h>

// Tokenising a report page: time should grow linearly with its size.
static void BM_HtmlParserExecute(benchmark::State &state)
{
    const QString row = QString::fromUtf8(
        "<tr><td class=\"c\">甲子  年</td><td><img src=\"a b.png\" alt=x></td><td>text&nbsp;run</td></tr>\r\n");
    QStringList lines;
    qsizetype size = 0;
    while (size < state.range(0)) {
        lines << row;
        size += row.size();
    }
    for (auto _ : state) {
        THtmlParser p;
        p.Lines = lines;
        p.Execute();
        benchmark::DoNotOptimize(p.Parse.size());
    }
    // Uses the real size, which whole rows push past the requested one.
    state.SetComplexityN(size);
    // A QString unit takes two bytes.
    state.SetBytesProcessed(state.iterations() * size * 2);
}
BENCHMARK(BM_HtmlParserExecute)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);
