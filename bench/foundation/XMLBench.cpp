/*
 * Times the XML document class on a generated option file: loading, saving, reading options by
 * name, and a packed round trip in memory. All benchmarks share one builder, so their figures
 * refer to the same 5,000 options. The file for the loading and reading runs is written once and
 * kept until the process ends.
 */
#include "foundation/XML.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace xml_bench {

// An option file of 5,000 option elements: 50 classes of 100 options.
void buildOptionFile(TVadXMLDocument &Doc)
{
    Doc.Root()->SetName(QStringLiteral("MpOp"));
    for (int c = 0; c < 50; ++c) {
        TVadXMLItem *cls = XMLOpClassAdd(Doc.Root(), QStringLiteral("TVadSampleOp%1").arg(c));
        for (int o = 0; o < 100; ++o) {
            const QString name = QStringLiteral("Option%1").arg(o);
            // Mixes the three value types by position: each class gets 34 integers, 33 floats and
            // 33 booleans. The class number enters the value, so option 3 of class 2 is 3 * 37 - 2
            // = 109.
            switch (o % 3) {
            case 0: XMLOpWriteInt(cls, name, o * 37 - c); break;
            case 1: XMLOpWriteFloat(cls, name, o / 7.0 + c); break;
            default: XMLOpWriteBool(cls, name, (o + c) % 2 == 0); break;
            }
        }
    }
}

// The static folder keeps the file on disk between benchmarks; it must be declared before the path
// that is built in it.
const QString &optionFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("MpOp0.set"));
        TVadXMLDocument doc;
        buildOptionFile(doc);
        doc.SaveToFile(p);
        return p;
    }();
    return path;
}

// A new document for each pass makes every load start empty, so its construction and destruction
// are timed as well.
void BM_XMLLoadOptionFile5000(benchmark::State &state)
{
    const QString path = optionFile();
    for (auto _ : state) {
        TVadXMLDocument doc;
        doc.LoadFromFile(path, TTrust::OwnFile);
        benchmark::DoNotOptimize(doc.GetCount());
    }
}
BENCHMARK(BM_XMLLoadOptionFile5000)->Unit(benchmark::kMillisecond);

// The document is built once before timing; every pass after the first writes over an existing
// file.
void BM_XMLSaveOptionFile5000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MpOp1.set"));
    TVadXMLDocument doc;
    buildOptionFile(doc);
    for (auto _ : state)
        doc.SaveToFile(path);
}
BENCHMARK(BM_XMLSaveOptionFile5000)->Unit(benchmark::kMillisecond);

// Reading every option back, as the options classes do after a load.
void BM_XMLReadOptions5000(benchmark::State &state)
{
    TVadXMLDocument doc;
    doc.LoadFromFile(optionFile(), TTrust::OwnFile);
    for (auto _ : state) {
        int sum = 0;
        for (int c = 0; c < 50; ++c) {
            const TVadXMLItem *cls = XMLOpClassFind(doc.Root(), QStringLiteral("TVadSampleOp%1").arg(c));
            for (int o = 0; o < 100; ++o) {
                // All options are read as integers, including the floats and booleans. Starting
                // from 0 keeps a value from an earlier option out of the sum.
                int v = 0;
                XMLOpReadInt(cls, QStringLiteral("Option%1").arg(o), v);
                sum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_XMLReadOptions5000)->Unit(benchmark::kMillisecond);

// Covers both directions in one figure: saving to packed text, then loading that text into a new
// document. No file is involved, so disk time plays no part.
void BM_XMLPackedRoundTrip5000(benchmark::State &state)
{
    TVadXMLDocument doc;
    buildOptionFile(doc);
    for (auto _ : state) {
        QString packed;
        doc.SaveToString(packed, true);
        TVadXMLDocument back;
        back.LoadFromString(packed);
        benchmark::DoNotOptimize(back.GetCount());
    }
}
BENCHMARK(BM_XMLPackedRoundTrip5000)->Unit(benchmark::kMillisecond);

} // namespace xml_bench
