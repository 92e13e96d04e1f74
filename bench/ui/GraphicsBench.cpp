// Drawing primitives and the chart control base.
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include "ui/Objects.h"
#include "foundation/ConstsFolders.h"

#include <benchmark/benchmark.h>

namespace {

// The executable's main (in this folder) makes the QApplication.
void setUp()
{
    MapSystemFonts();
}

// Twelve palace boxes of about 300 glyphs in all, laid on text grids.
void twelveBoxes(Canvas &c, const QRectF &area)
{
    static const QString words[] = {QStringLiteral("紫微"), QStringLiteral("天機"), QStringLiteral("太陽"),
                                    QStringLiteral("武曲"), QStringLiteral("天同"), QStringLiteral("廉貞")};
    // The loop below reads indexes 0 to 11, so the grid call must yield at least twelve areas.
    const auto gon = AccGvGonRect(area, 1, 1);
    for (int i = 0; i < 12; ++i) {
        const TTextGrid g = TTextGrid::Create(gon[i], 6, 6);
        for (int k = 0; k < 6; ++k) { // 6 vertical pairs and 6 block pairs: 24 glyphs + 1 line
            // Adding i shifts the words from box to box: i = 4, k = 3 gives 7 % 6 = 1, the second
            // word.
            g.DrawTextV(c, k, 0, 1, 3, words[(i + k) % 6], 1);
            g.DrawText(c, k, 4, 1, 1, words[k % 6], -1);
        }
        g.DrawText(c, 0, 5, 6, 1, QStringLiteral("命宮"), 1);
    }
}

struct Chart : TVadCustomPaint {
    // The base class paints first, so the boxes lie on top of whatever it draws.
    void PaintCanvas(QObject *s, Canvas &c, const QRectF &r) override
    {
        TVadCustomPaint::PaintCanvas(s, c, r);
        twelveBoxes(c, r);
    }
};

} // namespace

static void BM_TwelvePalaceBoxes(benchmark::State &state)
{
    setUp();
    QImage img(800, 800, QImage::Format_ARGB32_Premultiplied);
    // The canvas draws into img, so img is declared first and outlives it.
    Canvas c(img);
    for (auto _ : state)
        twelveBoxes(c, QRectF(0, 0, 800, 800));
}
BENCHMARK(BM_TwelvePalaceBoxes)->Unit(benchmark::kMillisecond);

static void BM_ShowUpdate1000AtScale2(benchmark::State &state)
{
    setUp();
    // RetinaScale is a global shared with the other benchmarks. It is raised before the chart is
    // made and put back to 1 at the end, or later runs would draw at the wrong scale.
    RetinaScale = 2;
    Chart chart;
    chart.resize(1000, 1000);
    for (auto _ : state)
        chart.ShowUpdate();
    RetinaScale = 1;
}
BENCHMARK(BM_ShowUpdate1000AtScale2)->Unit(benchmark::kMillisecond);

static void BM_FittedDrawText10000(benchmark::State &state)
{
    setUp();
    QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
    Canvas c(img);
    // The grid is made once outside the loop, so that only the drawing is timed.
    const TTextGrid g = TTextGrid::Create(QRectF(0, 0, 400, 400), 10, 10);
    // Each round draws 10000 texts over 100 cells, 100 times per cell; i = 37 goes to column 7,
    // row 3. Four characters at a time exercise the fitting.
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            g.DrawText(c, i % 10, (i / 10) % 10, 2, 1, QStringLiteral("甲子乙丑"), -12);
}
BENCHMARK(BM_FittedDrawText10000)->Unit(benchmark::kMillisecond);
