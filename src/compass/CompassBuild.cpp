// Ring builders of the compass control: text rings from parallel lists or a
// ring-definition text, symbol rings, the degree scale and the samples.
#include "compass/Compass.h"

#include "compass/CompassGridSymbol.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "ui/Graphics.h"
#include <QtCore/QLocale>
#include <cmath>

namespace {

// Trigram numbers of the eight directions N, NE, E, SE, S, SW, W, NW.
constexpr int DivinEarlyHeaven[8] = {0, 4, 3, 2, 1, 5, 6, 7};
// Indexed by the same cell number i that gives the angle in AddLayerDivin, so the order of entries
// must stay N, NE, E and so on. Cell 2, east, takes 4 from this table and 3 from the one above.
// Both tables hold each number from 0 to 7 once.
constexpr int DivinLaterHeaven[8] = {6, 7, 4, 5, 3, 0, 2, 1};

// The eight direction cells start here, so cell 0 is centred on north.
constexpr double kDirectionStart = 157.5;

// Callers pass colour 0, whose alpha is zero, for a line that must not show; the stroke itself
// still exists and keeps its thickness.
TVadStroke solidStroke(TAlphaColor Color, double Thickness = 1)
{
    TVadStroke s;
    s.Color = Color;
    s.Thickness = Thickness;
    return s;
}

// Only a list that is too short is refused. A longer one passes and its surplus entries are never
// read, so 30 fonts for 24 texts are fine while 23 throw.
void checkListLength(qsizetype Have, qsizetype Need, const char *What)
{
    if (Have < Need)
        throw EVadRangeError(QStringLiteral("%1 list has %2 items for %3 cells")
                                 .arg(QLatin1String(What)).arg(Have).arg(Need));
}

double readStartAngle(const QString &S)
{
    bool ok = false;
    // The C locale keeps the decimal point a point whatever the user's regional settings are, so
    // "-22.5" reads the same everywhere.
    const double v = QLocale::c().toDouble(S.trimmed(), &ok);
    // Qt also parses "inf" and "nan" successfully, so the finite test is needed to keep them out
    // of the angle arithmetic.
    if (!ok || !std::isfinite(v))
        throw EVadConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
    return v;
}

// Colour text of a colour list; a text that is no colour takes Default.
TAlphaColor colourOr(const QStringList &List, qsizetype i, TAlphaColor Default)
{
    // A list that ends early is treated like a bad colour, so shape colour lists may be shorter
    // than the number of cells, or empty.
    if (i >= List.size())
        return Default;
    try {
        // Only the conversion error is turned into the default; other exceptions still reach the
        // caller.
        return StringToAlphaColor(List[i]);
    } catch (const EVadConvertError &) {
        return Default;
    }
}

// An empty list text is no list at all.
QStringList splitList(const QString &S)
{
    // With no entries at all, the index tests in AddSampleStrAry fail for each cell and the
    // defaults apply throughout.
    return S.trimmed().isEmpty() ? QStringList() : VadSplit(S, false);
}

} // namespace

// Applies the common parameters to a new ring.
static void applyLayerParams(TCustomCompassLayer &L, const TVadCompass::TLayerParams &P, TCompassLayerType Kind)
{
    // Works on a ring that is not yet in the compass. Index1 is not used here; each builder passes
    // it to Insert once the ring is complete.
    L.LayerType = Kind;
    L.LayerName = P.LayerName1;
    L.LayerDoc = P.LayerDoc1;
    L.SetAngleAdj(P.AngleAdj1);
    L.SetSize(P.Size1);
    if (P.InStroke1)
        L.InStroke = *P.InStroke1;
    if (P.OutStroke1)
        L.OutStroke = *P.OutStroke1;
    if (P.LineStroke1)
        L.LineStroke = *P.LineStroke1;
    L.DragShow = P.DragShow1;
    L.CanRotate = P.CanRotate1;
    L.CanDrag = P.CanDrag1;
    L.FocusShow = P.FocusShow1;
    // Only the colour of the focus fill is replaced; the rest of that brush keeps the ring's
    // default.
    L.FocusFill.Color = P.FocusColor1;
}

// Runs in two phases: cells and texts are first built in local owners, then handed over. When
// Layer1 is given, the result is Layer1 itself, and P, the cursor, the angles, the fills, GridV1,
// Wrap1 and both border spaces have no effect, because they only shape new cells and a new ring.
TCustomCompassLayer *TVadCompass::AddLayer(TCustomCompassLayer *Layer1, const TLayerParams &P, int Cursor1,
                                           bool TextReverse1, const QStringList &Text1, const QStringList &Font1,
                                           const QStringList &Color1, const QStringList &BackColor1,
                                           const std::vector<double> &StarDeg1, const std::vector<double> &EndDeg1,
                                           double WordSpace1, double LineSpace1, double BorderSpace1,
                                           double FullBorderSpace1, int GridV1, bool Wrap1, TShowPosition ShowPos1,
                                           TShowIO ShowIO1, TShowVH ShowVH1, bool ShowRotate1, bool ShowTextO1,
                                           double TextOSize1, const TVadStroke *TextOStroke1,
                                           const TVadBrush *TextOFill1, float FontScale1)
{
    const qsizetype n = Text1.size();
    // This comes before the length checks, so empty texts give null even when the other lists do
    // not fit.
    if (n == 0)
        return nullptr;
    // Everything is checked and built aside first, so an error adds nothing.
    checkListLength(Font1.size(), n, "Font");
    checkListLength(Color1.size(), n, "Colour");
    // An existing ring needs at least n cells and BackColor1 is not looked at. Cells of Layer1
    // beyond n receive no text.
    if (Layer1)
        checkListLength(Layer1->Count(), n, "Cell");
    else
        checkListLength(BackColor1.size(), n, "Fill");
    std::vector<double> starts = StarDeg1, ends = EndDeg1;
    // One missing angle list is enough to discard the other and divide the circle equally.
    if (starts.empty() || ends.empty()) {
        starts.assign(size_t(n), 0);
        ends.assign(size_t(n), 0);
        for (qsizetype i = 0; i < n; ++i) {
            // Equal cells start at 180, which is north here, and run on past 360 without wrapping.
            // With 24 cells, cell 0 is 180 to 195, cell 1 is 195 to 210 and the last ends at 540.
            // The end of one cell and the start of the next come from the same formula, so
            // neighbours meet exactly.
            starts[size_t(i)] = 180 + 360.0 * double(i) / double(n);
            ends[size_t(i)] = 180 + 360.0 * double(i + 1) / double(n);
        }
    } else if (!Layer1) {
        checkListLength(qsizetype(starts.size()), n, "Start degree");
        checkListLength(qsizetype(ends.size()), n, "End degree");
    }

    // These owners free the partly built cells and texts if a colour text further down throws. In
    // the Layer1 case cells stays empty.
    std::vector<std::unique_ptr<TCompassGrid>> cells;
    std::vector<std::vector<std::unique_ptr<TCompassItem>>> texts;
    texts.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        if (!Layer1) {
            auto g = std::make_unique<TCompassGrid>();
            g->SetDegStart(starts[size_t(i)]);
            g->SetDegEnd(ends[size_t(i)]);
            g->SetBorderSpace(BorderSpace1);
            g->SetFullBorderSpace(FullBorderSpace1);
            g->GridV = GridV1;
            g->Wrap = Wrap1;
            // An empty text keeps the cell's default fill; any other text must convert or the
            // whole call fails.
            if (!BackColor1[i].isEmpty())
                g->Fill.Color = StringToAlphaColor(BackColor1[i]);
            cells.push_back(std::move(g));
        }
        const QString &text = Text1[i];
        // A comma puts several texts into one cell: "a,b,c" becomes three items that share the
        // cell's font, colour and spacing.
        QStringList parts;
        if (text.contains(u','))
            parts = VadSplit(text, false);
        const qsizetype k = parts.isEmpty() ? 1 : parts.size();
        // The 0 is only a placeholder. The same emptiness test below keeps it from being assigned,
        // so an item without a colour text keeps its default colour.
        const TAlphaColor colour = Color1[i].isEmpty() ? 0 : StringToAlphaColor(Color1[i]);
        for (qsizetype j = 0; j < k; ++j) {
            auto it = std::make_unique<TCompassItem>();
            StrToFont(Font1[i], it->Font, it->Font.Size);
            // With fewer than two parts the original text is used whole, including a comma if it
            // has one.
            it->Text = k < 2 ? text : parts[j];
            it->TextReverse = TextReverse1;
            if (!Color1[i].isEmpty())
                it->Color = colour;
            // Exactly nine parts switch to area placement: parts 0 to 8 take positions 1 to 9 and
            // ShowPos1 is ignored. With any other number, all items of the cell share ShowPos1.
            if (k != 9) {
                it->ShowPos = ShowPos1;
            } else {
                // Nine parts fill the 3 x 3 areas, point-reflected for outside reading.
                const auto pos = TShowPosition(int(j) + 1);
                it->ShowPos = ShowIO1 == TShowIO::ShowIn ? pos : ShowPosOut(pos);
            }
            it->ShowIO = ShowIO1;
            it->ShowVH = ShowVH1;
            it->ShowRotate = ShowRotate1;
            it->AdjAngle = 0;
            it->AdjRect = 0;
            it->ShowTextO = ShowTextO1;
            it->SetTextOSize(TextOSize1);
            // A null stroke or fill pointer leaves the item's own default in place.
            if (TextOStroke1)
                it->TextOStroke = *TextOStroke1;
            if (TextOFill1)
                it->TextOFill = *TextOFill1;
            it->SetWordSpace(WordSpace1);
            it->SetLineSpace(LineSpace1);
            it->SetFontScale(QPointF(FontScale1, FontScale1));
            texts[size_t(i)].push_back(std::move(it));
        }
    }

    // From here on ownership passes item by item to the cells. Nothing is cleared first, so texts
    // already in the cells are not replaced by this code.
    if (Layer1) {
        for (qsizetype i = 0; i < n; ++i)
            for (auto &it : texts[size_t(i)])
                Layer1->Items(int(i))->Add(it.release());
        return Layer1;
    }
    // The ring gets its parameters, texts and cells before Insert, so the compass list does not
    // see a half-filled ring.
    auto layer = std::make_unique<TCompassLayer>();
    applyLayerParams(*layer, P, TCompassLayerType::Normal);
    layer->Cursor = Cursor1;
    for (qsizetype i = 0; i < n; ++i) {
        for (auto &it : texts[size_t(i)])
            cells[size_t(i)]->Add(it.release());
        layer->Add(cells[size_t(i)].release());
    }
    TCompassLayer *out = layer.release();
    Insert(P.Index1, out);
    return out;
}

// Translates the compact ring text into the parallel lists of AddLayer. "X,-7.5,a,b" gives a ring
// named X, turned by -7.5, with two cells of 180 degrees. With Layer1 only the texts, fonts,
// colours and text layout count; the name, angle, size, fills, border space and line colours are
// dropped by AddLayer.
TCustomCompassLayer *TVadCompass::AddSampleStrAry(TCustomCompassLayer *Layer1, double Size1, const QString &FontName,
                                                  double FontSize, TTextFontStyles FontStyle,
                                                  const QString &TextAryStr, const QString &ColorAryStr,
                                                  const QString &BackColorAryStr, TShowPosition ShowPos1,
                                                  TShowVH ShowVH1, double LineSpace1, double BorderSpace1,
                                                  TAlphaColor LineColor1, TAlphaColor InLineColor1)
{
    const QStringList items = VadSplit(TextAryStr, true);
    if (items.size() < 2)
        throw EVadRangeError(QStringLiteral("A ring text needs a name and a start angle: '%1'").arg(TextAryStr));
    // The first two items are the name and the angle. If nothing follows them the result is null
    // and the angle text is not even parsed.
    const qsizetype n = items.size() - 2;
    if (n == 0)
        return nullptr;
    const double start = readStartAngle(items[1]);
    const QStringList fills = splitList(BackColorAryStr);
    const QStringList colours = splitList(ColorAryStr);
    TVadFont font;
    font.Family = FontName;
    // Only a negative size asks for the default of 30; zero is passed on as it is.
    font.Size = FontSize < 0 ? 30 : FontSize;
    font.Style = FontStyle;
    // AddLayer takes fonts as text, so the font is written out once here and read back for each
    // item.
    const QString fontText = FontToStr(font);
    const QString simpleColour = AlphaColorToString(FSimpleFontColor);

    QStringList texts, fonts, colourTexts, fillTexts;
    for (qsizetype i = 0; i < n; ++i) {
        texts << items[i + 2];
        fonts << fontText;
        // A missing or blank entry takes the simple font colour. Any other entry is converted at
        // once, so a bad colour throws here, before AddLayer is reached.
        colourTexts << (i < colours.size() && !colours[i].trimmed().isEmpty()
                            ? AlphaColorToString(StringToAlphaColor(colours[i]))
                            : simpleColour);
        // Only entries past the end of the list become "Null". A blank entry inside the list goes
        // through as it is, and if it is empty AddLayer keeps the cell's default fill.
        fillTexts << (i < fills.size() ? fills[i] : QStringLiteral("Null"));
    }
    TLayerParams p;
    p.LayerName1 = items[0];
    p.LayerDoc1 = items[0];
    p.AngleAdj1 = start;
    // Negative means the default width of 50. Zero is not replaced, since it makes the ring an
    // overlay.
    p.Size1 = Size1 < 0 ? 50 : Size1;
    p.InStroke1 = solidStroke(InLineColor1);
    p.OutStroke1 = solidStroke(0);
    p.LineStroke1 = solidStroke(LineColor1);
    const TVadStroke discStroke = *p.LineStroke1;
    const TVadBrush discFill{bkSolid, 0xFFFFFF00};
    // The two empty angle lists ask AddLayer for equal cells; the start angle from the text turns
    // the ring as a whole instead of shifting each cell.
    return AddLayer(Layer1, p, 0, false, texts, fonts, colourTexts, fillTexts, {}, {}, 0, LineSpace1, BorderSpace1,
                    0, 0, false, ShowPos1, TShowIO::ShowOut, ShowVH1, true, false, 0.6, &discStroke, &discFill, 1);
}

// Size1 is stored unchanged, so callers must replace their negative "use the default" value first.
// The index and angle keep their defaults: the ring is appended and not turned. The simple line
// colour is read at the time of the call.
TVadCompass::TLayerParams TVadCompass::sampleParams(const QString &Name, double Size1) const
{
    TLayerParams p;
    p.LayerName1 = Name;
    p.LayerDoc1 = Name;
    p.Size1 = Size1;
    p.InStroke1 = solidStroke(FSimpleLineColor);
    p.OutStroke1 = solidStroke(0);
    p.LineStroke1 = solidStroke(FSimpleLineColor);
    return p;
}

// Goes through the text builder with GridCount empty texts, so each cell still holds one item with
// an empty text. A count of 12 gives cells of 30 degrees.
TCustomCompassLayer *TVadCompass::AddSampleGrid(double Size1, int GridCount, bool CanDrag1, int Cursor1,
                                                const QString &LayerName1, double AngleAdj1)
{
    TLayerParams p = sampleParams(LayerName1, Size1 < 0 ? 80 : Size1);
    p.LayerDoc1.clear();
    p.AngleAdj1 = AngleAdj1;
    p.CanDrag1 = CanDrag1;
    // A negative count becomes 0, which keeps the list sizes valid and makes AddLayer return null
    // without adding a ring.
    const int n = std::max(GridCount, 0);
    const QStringList empty(n, QString());
    const QStringList fills(n, QStringLiteral("Null"));
    const TVadStroke discStroke = *p.LineStroke1;
    const TVadBrush discFill{bkSolid, 0xFFFFFF00};
    return AddLayer(nullptr, p, Cursor1, false, empty, empty, empty, fills, {}, {}, 0, 0, 0, 0, 0, false,
                    TShowPosition::LeftTop, TShowIO::ShowOut, TShowVH::Vert, true, false, 0.6, &discStroke,
                    &discFill, 1);
}

// Builds the ring aside, so a colour text that fails to convert halfway through frees it and
// leaves the compass unchanged. Unlike AddLayer, an empty colour text is not skipped here but goes
// to the conversion.
TCustomCompassLayer *TVadCompass::AddLayerDivin(const TLayerParams &P, int DivinType1, double DivinSize1,
                                                double DivinLRAngle1, double DivinSpaceAngle1,
                                                double DivinBorderSpace1, const TVadStroke &DivinStroke1,
                                                const TVadBrush &DivinFill1, const QStringList &Color1)
{
    checkListLength(Color1.size(), 8, "Colour");
    auto layer = std::make_unique<TCompassLayer>();
    applyLayerParams(*layer, P, TCompassLayerType::Divin);
    // Any type other than 0 selects the later-heaven order; the original number is still stored in
    // each cell below.
    const int *table = DivinType1 == 0 ? DivinEarlyHeaven : DivinLaterHeaven;
    for (int i = 0; i < 8; ++i) {
        auto g = std::make_unique<TCompassGridDivin>();
        // Half a cell before 180 puts cell 0 at 157.5 to 202.5, centred on north. Cell 2 runs from
        // 247.5 to 292.5, centred on 270, which is east.
        g->DegStart = kDirectionStart + 45 * i;
        g->DegEnd = g->DegStart + 45;
        g->SetBorderSpace(DivinBorderSpace1);
        g->Divin = table[i];
        g->SetDivinSize(DivinSize1);
        g->SetDivinLRAngle(DivinLRAngle1);
        g->SetDivinSpaceAngle(DivinSpaceAngle1);
        g->DivinType = DivinType1;
        g->DivinStroke = DivinStroke1;
        g->DivinFill = DivinFill1;
        g->Fill.Color = StringToAlphaColor(Color1[i]);
        layer->Add(g.release());
    }
    TCompassLayer *out = layer.release();
    Insert(P.Index1, out);
    return out;
}

TCustomCompassLayer *TVadCompass::AddSampleDivin(double Size1, int DivinType1, double DivinLRAngle1,
                                                 double DivinBorderSpace1, double DivinSize1,
                                                 double DivinSpaceAngle1)
{
    const TLayerParams p = sampleParams(QStringLiteral("卦符"), Size1 < 0 ? 30 : Size1);
    TVadStroke bar = solidStroke(0xFFFF0000);
    // Without a stroke kind the bars get no outline, so the red set above does not show and the
    // fill alone colours them.
    bar.Kind = bkNone;
    // AddLayerDivin takes these numbers in a different order from this method's own parameters.
    // They are all doubles, so the compiler would not notice a swap.
    return AddLayerDivin(p, DivinType1, DivinSize1, DivinLRAngle1, DivinSpaceAngle1, DivinBorderSpace1, bar,
                         TVadBrush{bkSolid, FSimpleLineColor}, QStringList(8, QStringLiteral("Null")));
}

// Follows the same pattern as AddLayerDivin: eight cells of 45 degrees built aside, then inserted.
// One colour serves both the dots and the lines that join them.
TCustomCompassLayer *TVadCompass::AddLayerLS(const TLayerParams &P, double LSDotSize1, double LSLLineStrokeWidth1,
                                             double LSDivinBorderSpace1, TAlphaColor LSColor1,
                                             const QStringList &Color1)
{
    checkListLength(Color1.size(), 8, "Colour");
    auto layer = std::make_unique<TCompassLayer>();
    applyLayerParams(*layer, P, TCompassLayerType::LS);
    for (int i = 0; i < 8; ++i) {
        auto g = std::make_unique<TCompassGridLS>();
        g->DegStart = kDirectionStart + 45 * i;
        g->DegEnd = g->DegStart + 45;
        g->SetBorderSpace(LSDivinBorderSpace1);
        // The cell number itself is the value, counted from north clockwise, so no table is needed
        // and the loop order must not change.
        g->LS = i;
        g->SetLSDotSize(LSDotSize1);
        g->LSDotFill.Color = LSColor1;
        g->LSLLineStroke.Color = LSColor1;
        // An infinite or NaN width is ignored and the cell keeps its default line thickness.
        if (std::isfinite(LSLLineStrokeWidth1))
            g->LSLLineStroke.Thickness = LSLLineStrokeWidth1;
        g->Fill.Color = StringToAlphaColor(Color1[i]);
        layer->Add(g.release());
    }
    TCompassLayer *out = layer.release();
    Insert(P.Index1, out);
    return out;
}

TCustomCompassLayer *TVadCompass::AddSampleLS(double Size1)
{
    return AddLayerLS(sampleParams(QStringLiteral("洛書"), Size1 < 0 ? 20 : Size1), 5, 1, 1, FSimpleLineColor,
                      QStringList(8, QStringLiteral("Null")));
}

// Differs from AddLayer in two ways: an empty shape list still adds a ring, only without cells,
// and unusable colours fall back to defaults instead of throwing. Angle lists that are too short
// do throw, before anything is built.
TCustomCompassLayer *TVadCompass::AddLayerShape(const TLayerParams &P, const std::vector<int> &Shape1,
                                                const QStringList &LineColor1, const QStringList &Color1,
                                                const QStringList &BackColor1, const std::vector<double> &StarDeg1,
                                                const std::vector<double> &EndDeg1, const TTextRect &Padding1,
                                                double BorderSpace1, double FullBorderSpace1)
{
    const size_t n = Shape1.size();
    // As in AddLayer, one empty angle list means equal cells and the other list is ignored.
    const bool equal = StarDeg1.empty() || EndDeg1.empty();
    if (!equal) {
        checkListLength(qsizetype(StarDeg1.size()), qsizetype(n), "Start degree");
        checkListLength(qsizetype(EndDeg1.size()), qsizetype(n), "End degree");
    }
    auto layer = std::make_unique<TCompassLayer>();
    applyLayerParams(*layer, P, TCompassLayerType::Shape);
    for (size_t i = 0; i < n; ++i) {
        auto g = std::make_unique<TCompassGridShape>();
        // The number is cast without a range check, so callers must pass values that TShapeType
        // defines.
        g->ShapeType = TShapeType(Shape1[i]);
        g->SetDegStart(equal ? 180 + 360.0 * double(i) / double(n) : StarDeg1[i]);
        g->SetDegEnd(equal ? 180 + 360.0 * double(i + 1) / double(n) : EndDeg1[i]);
        g->SetPadding(Padding1);
        g->SetBorderSpace(BorderSpace1);
        g->SetFullBorderSpace(FullBorderSpace1);
        g->ShapeStroke.Color = colourOr(LineColor1, qsizetype(i), 0xFF000000);
        g->ShapeFill.Color = colourOr(Color1, qsizetype(i), 0xFF000000);
        g->Fill.Color = colourOr(BackColor1, qsizetype(i), 0xFFFFFFFF);
        layer->Add(g.release());
    }
    TCompassLayer *out = layer.release();
    Insert(P.Index1, out);
    return out;
}

TCustomCompassLayer *TVadCompass::AddSampleShapeTest(double Size1)
{
    std::vector<int> shapes(24);
    // Shape numbers 0 to 23, one to a cell, so the sample shows them side by side in cells of 15
    // degrees.
    for (int i = 0; i < 24; ++i)
        shapes[size_t(i)] = i;
    return AddLayerShape(sampleParams(QStringLiteral("造形"), Size1 < 0 ? 20 : Size1), shapes,
                         QStringList(24, QStringLiteral("Black")), QStringList(24, QStringLiteral("Red")),
                         QStringList(24, QStringLiteral("Null")), {}, {}, TTextRect{}, 3, 3);
}

// The scale is a ring type of its own that receives tick lengths and strokes instead of cells;
// this builder adds no cell to it.
TCustomCompassLayer *TVadCompass::AddLayerDegree(const TLayerParams &P, double DegLength05_, double DegLength1_,
                                                 double DegLength5_, double DegLength10_, double DegLengthAdd_,
                                                 const TVadStroke &Stroke05_, const TVadStroke &Stroke1_,
                                                 const TVadStroke &Stroke5_, const TVadStroke &Stroke10_,
                                                 const TVadStroke &StrokeAdd_, const QString &LineAdd_,
                                                 TShowIO ShowIO1)
{
    auto layer = std::make_unique<TCompassLayerDeg>();
    applyLayerParams(*layer, P, TCompassLayerType::Degree);
    // SetDegLength is handed the field to set as well as the value, so both arguments must name
    // the same tick.
    layer->SetDegLength(layer->DegLength05, DegLength05_);
    layer->SetDegLength(layer->DegLength1, DegLength1_);
    layer->SetDegLength(layer->DegLength5, DegLength5_);
    layer->SetDegLength(layer->DegLength10, DegLength10_);
    layer->SetDegLength(layer->DegLengthAdd, DegLengthAdd_);
    layer->Stroke05 = Stroke05_;
    layer->Stroke1 = Stroke1_;
    layer->Stroke5 = Stroke5_;
    layer->Stroke10 = Stroke10_;
    layer->StrokeAdd = StrokeAdd_;
    layer->LineAdd = LineAdd_;
    layer->ShowIO = ShowIO1;
    TCompassLayerDeg *out = layer.release();
    Insert(P.Index1, out);
    return out;
}

// Adds two rings in a fixed order: the scale first, then the numbers as an overlay of size 0 that
// belongs to the ring before it. Swapping the two calls would tie the numbers to another ring.
TCustomCompassLayer *TVadCompass::AddSampleDegree(TShowIO ShowIO1, bool ShowOutLine, double Size1)
{
    const double s = Size1 < 0 ? 32 : Size1;
    // Each length is kept at single precision, as the scale always was.
    const float add = float(s);
    // The lengths build on each other, so their order matters. For a size of 32 the ten-degree
    // tick is 14.4, the five-degree tick 10.8, the one-degree tick 7.56 and the half-degree tick
    // 5.4.
    const float ten = float(0.45 * s);
    const float five = float(0.75 * ten);
    const float one = float(0.7 * five);
    const float half = float(five / 2);
    TLayerParams p = sampleParams(QStringLiteral("刻度"), s);
    // The outer line shows only when the scale faces outwards and the caller asks for it;
    // otherwise its colour is transparent.
    p.OutStroke1 = solidStroke(ShowIO1 == TShowIO::ShowOut && ShowOutLine ? FSimpleLineColor : 0);
    const TVadStroke line = solidStroke(FSimpleLineColor);
    const TVadStroke none = solidStroke(0);
    // The half-degree and additional ticks get the transparent stroke, so only the ticks for 1, 5
    // and 10 degrees are visible.
    TCustomCompassLayer *deg =
        AddLayerDegree(p, half, one, five, ten, add, none, line, line, line, none, QString(), ShowIO1);

    QStringList texts, fonts, colours, fills;
    TVadFont font;
    font.Family = QStringLiteral("Arial");
    // Together with the longest tick of 0.45 of the size, this font size of 0.55 adds up to the
    // full ring width.
    font.Size = 0.55 * s;
    const QString fontText = FontToStr(font);
    const QString colour = AlphaColorToString(FSimpleFontColor);
    std::vector<double> starts, ends;
    for (int i = 0; i < 36; ++i) {
        texts << QString::number(10 * i);
        fonts << fontText;
        colours << colour;
        fills << QStringLiteral("Null");
        // The number 90 gets the cell from 270 to 280. The ring's angle of -5 below moves it to
        // 265 to 275, so the number is centred on its own bearing at 270.
        starts.push_back(180 + 10 * i);
        ends.push_back(190 + 10 * i);
    }
    TLayerParams q;
    q.LayerName1 = QStringLiteral("度數");
    q.LayerDoc1 = q.LayerName1;
    q.AngleAdj1 = -5;
    q.Size1 = 0;
    q.InStroke1 = none;
    q.OutStroke1 = none;
    q.LineStroke1 = none;
    const TVadBrush discFill{bkSolid, 0xFFFFFF00};
    // The numbers sit at the bottom of the cell for an outward scale and at the top otherwise,
    // while their own reading direction stays ShowOut in both cases.
    AddLayer(nullptr, q, 0, false, texts, fonts, colours, fills, starts, ends, 0, 0, 0, 0, 0, false,
             ShowIO1 == TShowIO::ShowOut ? TShowPosition::Bottom : TShowPosition::Top, TShowIO::ShowOut,
             TShowVH::Horz, true, false, 0.6, &none, &discFill, 1);
    // The scale is returned, not the numbers; those follow it in the ring list.
    return deg;
}

// The rings are appended, so the order of the calls is the order from the centre outwards: Lo Shu,
// trigrams, 24 mountains, degree scale and its numbers. With Update1 false this method does not
// ask for layout and rendering, which is then left to the caller.
void TVadCompass::InitCompass_Seat24(bool Update1)
{
    Clear();
    SetOutLayerSize(3);
    SetBoardSize(25);
    SetCenterSize(80);
    SetCenterMode(TCenterMode::Stitch);
    AddSampleLS(25);
    // The -1 selects the default ring size of 30, and type 0 the early-heaven order.
    AddSampleDivin(-1, 0, 3, 1, 5, 3);
    // The angle of -22.5 is one and a half cells of 15 degrees. It moves the second cell, 子, from
    // 195 to 210 back to 172.5 to 187.5, centred on north.
    QString ring = QStringLiteral("正針二十四山(地盤),-22.5,壬,子,癸,丑,艮,寅,甲,卯,乙,辰,巽,巳,丙,午,丁,未,坤,申,庚,酉,辛,戌,乾,亥");
    // The whole definition is converted before it is split, so the commas and the angle have to
    // come through unchanged. Without a language object the text is used as written.
    if (VadLang)
        ring = VadLang->ConvertC2C(ring, false);
    // Fills pair with the ring texts by position: 壬 is yellow, 子, 癸 and 丑 are "Null", and the
    // pattern of twelve repeats once. The texts and fills must therefore be changed together. The
    // empty colour list gives the simple font colour.
    AddSampleStrAry(nullptr, -1, TVadFont().Family, -1, {}, ring, QString(),
                    QStringLiteral("Yellow,Null,Null,Null,Yellow,Yellow,Yellow,Null,Null,Null,Yellow,Yellow,"
                                   "Yellow,Null,Null,Null,Yellow,Yellow,Yellow,Null,Null,Null,Yellow,Yellow"),
                    TShowPosition::Center, TShowVH::Vert, 0, 0, 0xFF000000, 0xFF000000);
    AddSampleDegree(TShowIO::ShowOut, true, 35);
    if (Update1)
        UpdateCompass(true, -1, false);
}
