// The 24-mountain sample compass: rendering at 1000 px and display scale 2,
// and turning it through 360 angles (which must not render again).
#include "compass/Compass.h"
#include "compass/CompassGridSymbol.h"
#include "foundation/ConstsFolders.h"
#include "ui/Graphics.h"
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

namespace {

// Colours hold alpha in the top byte: 0xFF000000 is opaque black, while 0 is fully transparent.
// Fields other than colour and thickness keep their defaults.
TVadStroke solid(TAlphaColor Color, double Thickness = 1)
{
    TVadStroke s;
    s.Color = Color;
    s.Thickness = Thickness;
    return s;
}

// The layer joins the compass before it has any cells, and the caller fills it through the
// returned pointer. The order of the calls is therefore the order of the rings. The inner and
// dividing strokes are opaque black unless the caller replaces them; Out sets the outer one.
TCompassLayer *ring(TVadCompass &C, const QString &Name, double Size, TCompassLayerType Type, TAlphaColor Out)
{
    auto *l = new TCompassLayer;
    l->LayerName = Name;
    l->LayerDoc = Name;
    l->Size = Size;
    l->LayerType = Type;
    l->InStroke = solid(0xFF000000);
    l->LineStroke = solid(0xFF000000);
    l->OutStroke = solid(Out);
    C.Layers().emplace_back(l);
    return l;
}

// The sample by hand, as the ring builders make it: Lo Shu 25, early-heaven
// trigrams 30, the 24 mountains 50, the degree scale 35 with its numbers.
void buildSeat24(TVadCompass &C)
{
    C.ClearInit();
    C.SetOutLayerSize(3);
    C.SetBoardSize(25);
    C.SetCenterSize(80);
    C.SetCenterMode(TCenterMode::Stitch);

    TCompassLayer *ls = ring(C, QStringLiteral("洛書"), 25, TCompassLayerType::LS, 0);
    for (int i = 0; i < 8; ++i) {
        auto *g = new TCompassGridLS;
        // Cell 0 runs from 157.5 to 202.5 and so is centred on 180. Degrees are not wrapped at
        // 360: cell 7 runs from 472.5 to 517.5.
        g->DegStart = 157.5 + 45 * i;
        g->DegEnd = g->DegStart + 45;
        g->BorderSpace = 1;
        g->LS = i;
        g->LSDotSize = 5;
        ls->Add(g);
    }
    // Maps the cell position to the trigram index. Cell 0, centred on 180, takes trigram 0, and
    // cell 1, centred on 225, takes trigram 4.
    static constexpr int early[8] = {0, 4, 3, 2, 1, 5, 6, 7};
    TCompassLayer *dv = ring(C, QStringLiteral("卦符"), 30, TCompassLayerType::Divin, 0);
    for (int i = 0; i < 8; ++i) {
        auto *g = new TCompassGridDivin;
        g->DegStart = 157.5 + 45 * i;
        g->DegEnd = g->DegStart + 45;
        g->BorderSpace = 1;
        g->Divin = early[i];
        g->DivinSize = 5;
        g->DivinLRAngle = 3;
        g->DivinSpaceAngle = 3;
        g->DivinStroke = solid(0xFFFF0000);
        // Assigning solid() replaces the whole stroke, so the kind has to be set afterwards. With
        // bkNone the red is not used and the black fill below draws the symbol.
        g->DivinStroke.Kind = bkNone;
        g->DivinFill = TVadBrush{bkSolid, 0xFF000000};
        dv->Add(g);
    }
    const QStringList mountains = QStringLiteral("壬,子,癸,丑,艮,寅,甲,卯,乙,辰,巽,巳,丙,午,丁,未,坤,申,庚,酉,辛,戌,乾,亥")
                                      .split(QLatin1Char(','));
    // Runs parallel to the mountains list, so both must keep the same order and length. The yellow
    // cells come in runs of three, such as 艮, 寅, 甲 at indexes 4 to 6; one run wraps round the end
    // as 乾, 亥, 壬.
    static constexpr bool yellow[24] = {1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1};
    TCompassLayer *mt = ring(C, QStringLiteral("正針二十四山(地盤)"), 50, TCompassLayerType::Normal, 0);
    // The cells below start at 180 in steps of 15, and this shift puts 子, cell 1, from 172.5 to
    // 187.5. It is then centred on 180 like the first cell of the two inner rings.
    mt->SetAngleAdj(-22.5);
    for (int i = 0; i < 24; ++i) {
        auto *g = new TCompassGrid;
        g->DegStart = 180 + 15 * i;
        g->DegEnd = g->DegStart + 15;
        g->GridV = 0;
        g->Fill.Color = yellow[i] ? 0xFFFFFF00 : 0;
        auto *it = new TCompassItem;
        it->Text = mountains[i];
        it->Font.Size = 30;
        it->ShowVH = TShowVH::Vert;
        it->TextOStroke = mt->LineStroke;
        it->TextOFill = TVadBrush{bkSolid, 0xFFFFFF00};
        g->Add(it);
        mt->Add(g);
    }
    // The degree scale has its own layer class, so it cannot come from ring() and its names and
    // strokes are set here by hand.
    auto *deg = new TCompassLayerDeg;
    deg->LayerName = deg->LayerDoc = QStringLiteral("刻度");
    deg->Size = 35;
    deg->InStroke = deg->OutStroke = deg->LineStroke = solid(0xFF000000);
    deg->DegLengthAdd = 35;
    // Each length derives from the one before, so the order matters. For size 35 the ten-degree
    // mark is 15.75, the five-degree mark 11.8125, the one-degree mark about 8.27 and the
    // half-degree mark about 5.91.
    deg->DegLength10 = float(0.45 * 35);
    deg->DegLength5 = float(0.75 * deg->DegLength10);
    deg->DegLength1 = float(0.7 * deg->DegLength5);
    deg->DegLength05 = float(deg->DegLength5 / 2);
    // A transparent stroke hides the half-degree and additional marks even though their lengths
    // are set.
    deg->Stroke05 = deg->StrokeAdd = solid(0);
    C.Layers().emplace_back(deg);
    // The number ring has size 0, so it adds no width of its own. Its font size below is worked
    // out from 35, the size of the degree scale, and has to change with it.
    TCompassLayer *num = ring(C, QStringLiteral("度數"), 0, TCompassLayerType::Normal, 0);
    num->InStroke = num->LineStroke = solid(0);
    // The number cells are 10 degrees wide; shifting by half a cell centres the first, 180 to 190,
    // on 180.
    num->SetAngleAdj(-5);
    for (int i = 0; i < 36; ++i) {
        auto *g = new TCompassGrid;
        g->DegStart = 180 + 10 * i;
        g->DegEnd = g->DegStart + 10;
        g->GridV = 0;
        auto *it = new TCompassItem;
        // The label counts from the first cell, not from its stored degree: the cell starting at
        // 180 reads 0 and the one starting at 360 reads 180.
        it->Text = QString::number(10 * i);
        it->Font.Family = QStringLiteral("Arial");
        it->Font.Size = 0.55 * 35;
        it->ShowPos = TShowPosition::Bottom;
        g->Add(it);
        num->Add(g);
    }
}

void BM_RenderSeat24_1000px_Scale2(benchmark::State &state)
{
    const float old = RetinaScale;
    RetinaScale = 2;
    TVadCompass c;
    buildSeat24(c);
    for (auto _ : state)
        c.UpdateCompass(true, 1000, false);
    // Reports the real width of the rendered picture, which shows what size the time belongs to.
    state.counters["px"] = c.CompassImage.width();
    RetinaScale = old;
}
BENCHMARK(BM_RenderSeat24_1000px_Scale2)->Unit(benchmark::kMillisecond);

// 360 angle changes, each painted once; counts the renders they cause.
void BM_Turn360(benchmark::State &state)
{
    const float old = RetinaScale;
    RetinaScale = 2;
    TVadCompass c;
    buildSeat24(c);
    // The compass is rendered once before the count is taken, so this render is not charged to the
    // turning.
    c.UpdateCompass(true, -1, false);
    const int before = c.RenderCount;
    // The frame takes the widget's size after that update.
    QImage frame(c.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int a = 0; a < 360; ++a) {
            c.SetAngle(a);
            // QWidget::render paints into the image at once, so no visible window or event loop is
            // needed.
            c.render(&frame);
        }
    }
    // The difference covers all iterations together, not one turn. It is 0 when no angle change
    // renders again.
    state.counters["renders"] = c.RenderCount - before;
    RetinaScale = old;
}
BENCHMARK(BM_Turn360)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform name while QApplication is constructed, so it has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MapSystemFonts();
    // The picture is an extra: the benchmarks still run afterwards, and this compass is gone by
    // then.
    if (qEnvironmentVariableIsSet("VELMORA_COMPASS_PNG")) {
        // A look at the sample for whoever tunes the drawing.
        TVadCompass c;
        buildSeat24(c);
        c.UpdateCompass(true, -1, false);
        c.grab().save(qEnvironmentVariable("VELMORA_COMPASS_PNG"));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
