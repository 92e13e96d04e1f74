/*
 * Draws one cell of a compass ring and lays out the text items inside it, and reads and writes the
 * cell as XML. Drawing starts in ShowGrid: the base version turns the cell's degree span and
 * padding into nine source anchors, then paints the fill, the start edge and the dividing arcs.
 * The text version copies those anchors into working ones and sends each item to an upright,
 * horizontal or vertical layout. The layouts move the working anchors as they draw, so items
 * sharing a position follow one another and their order in the list matters.
 */
#include "compass/CompassGrid.h"

#include "compass/CompassDraw.h"
#include "compass/CompassXML.h"
#include "foundation/XML.h"
#include "foundation/Func.h"
#include "foundation/FuncMath.h"
#include "foundation/HtmlParser.h"
#include "foundation/VadError.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include <algorithm>
#include <cmath>

// ---- TCustomCompassGrid ----

TCompassItem *TCustomCompassGrid::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EVadRangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)].get();
}

// Takes ownership of the raw pointer, so the item must come from new and must not belong to
// another owner or already be in this list. A null pointer is ignored.
void TCustomCompassGrid::Add(TCompassItem *Item)
{
    if (Item)
        FItems.emplace_back(Item);
}

// Removing the entry also destroys the item, so the caller's pointer is dead afterwards. A pointer
// that is not in the list changes nothing.
void TCustomCompassGrid::DelItem(TCompassItem *Item)
{
    std::erase_if(FItems, [Item](const std::unique_ptr<TCompassItem> &p) { return p.get() == Item; });
}

void TCustomCompassGrid::SetDegStart(double Value) { SetFinite(DegStart, Value); }
void TCustomCompassGrid::SetDegEnd(double Value) { SetFinite(DegEnd, Value); }
void TCustomCompassGrid::SetBorderSpace(double Value) { SetFinite(BorderSpace, Value); }
void TCustomCompassGrid::SetFullBorderSpace(double Value) { SetFinite(FullBorderSpace, Value); }

// All or nothing: one infinite or NaN side leaves the whole old padding in place.
void TCustomCompassGrid::SetPadding(const TTextRect &Value)
{
    if (std::isfinite(Value.Left) && std::isfinite(Value.Top) && std::isfinite(Value.Right)
        && std::isfinite(Value.Bottom))
        Padding = Value;
}

// Fills the nine anchors as a 3 by 3 table. Index / 3 picks the circle (0 outer, 1 middle, 2
// inner) and index % 3 the angle (0 start side, 1 centre, 2 end side), so 5 is the middle circle
// at the end side. The layouts below depend on this numbering.
void TCustomCompassGrid::InitGrid(const QRectF &InRect, const QRectF &OutRect, double Scale, double EndAngle,
                                  double StartAngle)
{
    const double b = BorderSpace * Scale;
    const double L = Padding.Left * Scale + b;
    const double T = Padding.Top * Scale + b;
    const double Rt = Padding.Right * Scale + b;
    const double B = Padding.Bottom * Scale + b;
    const QRectF outer = AccFloatRect(OutRect, -T);
    // The width difference is twice the ring's thickness, so a quarter of it is half the
    // thickness. With widths 200 and 280 the ring is 40 thick and the middle circle lies 20
    // outside the inner one.
    const QRectF middle = AccFloatRect(InRect, (OutRect.width() - InRect.width()) / 4);
    const QRectF inner = AccFloatRect(InRect, B);
    // Side padding is a length and has to become degrees. It is converted on the outer circle
    // only, so the three anchors of one side share the same angle.
    const double d0 = StartAngle + AccWidthDeg(outer, L);
    const double d1 = StartAngle + (EndAngle - StartAngle) / 2;
    const double d2 = EndAngle - AccWidthDeg(outer, Rt);
    for (int i = 0; i < 9; ++i) {
        SrcRect[i] = i < 3 ? outer : i < 6 ? middle : inner;
        SrcDeg[i] = i % 3 == 0 ? d0 : i % 3 == 1 ? d1 : d2;
    }
}

void TCustomCompassGrid::ShowGridFull(Canvas &Canvas1, const QRectF &InRect, float Opacity, const TVadStroke *Stroke,
                                      const TVadBrush *Fill, const QRectF &OutRect, double EndAngle, double StartAngle)
{
    if (!Stroke && !Fill)
        return;
    // One path serves both, and the outline is painted after the fill so that the fill does not
    // cover it.
    const QPainterPath path = CompassSectorPath(InRect, OutRect, EndAngle, StartAngle);
    if (Fill)
        FillPathWith(Canvas1, path, *Fill, Opacity);
    if (Stroke)
        StrokePathWith(Canvas1, path, *Stroke, Opacity);
}

// Splits the ring into GridV bands with GridV - 1 arcs between the two borders. With 3 bands and
// right edges at 100 and 130 the step is 10 and arcs fall at 110 and 120. The caller checks for at
// least 2, which also keeps the division away from zero.
void TCustomCompassGrid::ShowGridV(Canvas &Canvas1, const QRectF &InRect, float Opacity, const QRectF &OutRect,
                                   double EndAngle, double StartAngle)
{
    const int n = std::min(GridV, MaxGridV);
    const double step = (OutRect.right() - InRect.right()) / n;
    for (int k = 1; k < n; ++k)
        StrokePathWith(Canvas1, CompassArcPath(AccFloatRect(InRect, step * k), StartAngle, EndAngle), Canvas1.Stroke,
                       Opacity);
}

// Angle is the turn of the whole compass and is added to the cell's own degrees. Only the edge at
// the start angle is drawn as a line, not the one at the end angle.
void TCustomCompassGrid::ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale,
                                  float Opacity, bool Show, const QRectF &OutRect, double Angle)
{
    if (!Show)
        return;
    const double start = Angle + DegStart;
    const double end = Angle + DegEnd;
    // Must run even when nothing is painted below, because the text layout of the derived class
    // starts from the anchors set here.
    InitGrid(InRect, OutRect, Scale, end, start);
    if (Fill.Kind != bkNone) {
        // The fill is pulled in by the same distance on all four sides: by length on the two
        // circles and by the matching degrees, measured on the outer circle, at the two straight
        // edges.
        const double f = FullBorderSpace * Scale;
        const double fd = AccWidthDeg(OutRect, f);
        ShowGridFull(Canvas1, AccFloatRect(InRect, f), Opacity, nullptr, &Fill, AccFloatRect(OutRect, -f), end - fd,
                     start + fd);
    }
    if (StrokeVisible(Canvas1.Stroke)) {
        const QPointF p1 = AccRectAngle(InRect, start);
        const QPointF p2 = AccRectAngle(OutRect, start);
        if (ShowTextBorder && GridLineBorder)
            StrokeLineWith(Canvas1, p1, p2, HaloStroke(Canvas1.Stroke.Thickness), Opacity);
        else
            StrokeLineWith(Canvas1, p1, p2, Canvas1.Stroke, Opacity);
    }
    if (GridV >= 2)
        ShowGridV(Canvas1, InRect, Opacity, OutRect, end, start);
}

// ---- TCompassGrid: text layout ----

namespace {

// One character with the font and colour it is drawn in.
struct Glyph {
    QString Ch;
    TVadFont Font;
    TAlphaColor Color;
};

// Changes the running font and colour for the text that follows a tag. There is no stack: a
// closing FONT tag returns to the item's base font and colour, which also drops bold, italic and
// underline set by other tags. Unknown tags are ignored.
void applyTag(const THtmlTag &Tag, TVadFont &Font, TAlphaColor &Color, const TVadFont &BaseFont,
              TAlphaColor BaseColor, double Scale)
{
    if (Tag.FName == u"FONT") {
        // Starting from the base size means a FONT tag without SIZE resets the size, while the
        // face and colour stay as they were unless the tag names them.
        double size = BaseFont.Size;
        for (const THtmlParam &p : Tag.Params) {
            if (p.FKey == u"FACE") {
                Font.Family = p.FValue;
            } else if (p.FKey == u"SIZE") {
                bool ok = false;
                const double v = p.FValue.trimmed().toDouble(&ok);
                // Sizes in the markup are unscaled, so 20 at scale 2 gives 40. Text that is not a
                // finite number counts as 12 before scaling.
                size = Scale * (ok && std::isfinite(v) ? v : 12);
            } else if (p.FKey == u"COLOR") {
                try {
                    Color = AnyToAlpahColor(p.FValue);
                } catch (const EVadConvertError &) {
                    // An unknown colour name keeps the current colour.
                }
            }
        }
        Font.Size = size;
    } else if (Tag.FName == u"/FONT") {
        Font = BaseFont;
        Color = BaseColor;
    } else if (Tag.FName == u"B") {
        Font.Style |= TTextFontStyle::Bold;
    } else if (Tag.FName == u"I") {
        Font.Style |= TTextFontStyle::Italic;
    } else if (Tag.FName == u"U") {
        Font.Style |= TTextFontStyle::Underline;
    } else if (Tag.FName == u"/B") {
        Font.Style &= ~TTextFontStyles(TTextFontStyle::Bold);
    } else if (Tag.FName == u"/I") {
        Font.Style &= ~TTextFontStyles(TTextFontStyle::Italic);
    } else if (Tag.FName == u"/U") {
        Font.Style &= ~TTextFontStyles(TTextFontStyle::Underline);
    }
}

void appendRun(std::vector<Glyph> &Out, const QString &Run, bool Reverse, const TVadFont &Font, TAlphaColor Color)
{
    // Splitting into whole code points keeps characters outside the basic plane in one piece,
    // which matters when the order is reversed.
    UCS4String u = StringToUCS4String(Run);
    if (Reverse)
        std::reverse(u.begin(), u.end());
    for (quint32 c : u)
        Out.push_back({UCS4StringToString(UCS4String{c}), Font, Color});
}

// The item's characters with their drawing fonts; Plain receives the plain text.
std::vector<Glyph> itemGlyphs(const TCompassItem &Item, const TVadFont &BaseFont, TAlphaColor BaseColor, double Scale,
                              QString &Plain)
{
    std::vector<Glyph> out;
    // Text without an opening bracket cannot hold tags, so it skips the parser and becomes one run
    // in the base font.
    if (!Item.Text.contains(u'<')) {
        Plain = Item.Text;
        appendRun(out, Item.Text, Item.TextReverse, BaseFont, BaseColor);
        return out;
    }
    THtmlParser parser;
    parser.Lines = QStringList{Item.Text};
    parser.Execute();
    TVadFont font = BaseFont;
    TAlphaColor color = BaseColor;
    Plain.clear();
    for (const auto &it : parser.Parse) {
        if (const auto *tag = dynamic_cast<const THtmlTag *>(it.get())) {
            applyTag(*tag, font, color, BaseFont, BaseColor, Scale);
        } else if (const auto *text = dynamic_cast<const THtmlText *>(it.get())) {
            Plain += text->FLine;
            // Reversal works inside each run, not across tags: runs AB and CD become BA and DC, in
            // that order. The plain text keeps its original order, since it is used for measuring
            // only.
            appendRun(out, text->FLine, Item.TextReverse, font, color);
        }
    }
    return out;
}

// Lays out one item on the grid's working anchors. It keeps references to the grid, canvas and
// item, so it must not outlive the ShowGrid call that makes it. Changes to NowRect and NowDeg
// remain in the grid for the items that follow.
struct Layout {
    TCustomCompassGrid &G;
    Canvas &C;
    const TCompassItem &Item;
    double Scale;
    float Opacity;
    bool Halo;
    TVadFont BaseFont;

    double width(const Glyph &g) const
    {
        // Measuring goes through the canvas font, so it is borrowed and put back. The same pattern
        // is used in the next two methods.
        const TVadFont saved = C.Font;
        C.Font = g.Font;
        const double w = C.TextWidth(g.Ch);
        C.Font = saved;
        return w;
    }
    double height(const Glyph &g) const
    {
        const TVadFont saved = C.Font;
        C.Font = g.Font;
        const double h = C.TextHeight(g.Ch);
        C.Font = saved;
        return h;
    }
    // Width in the item's own font (the layout measures the whole text in it).
    double baseWidth(const Glyph &g) const
    {
        const TVadFont saved = C.Font;
        C.Font = BaseFont;
        const double w = C.TextWidth(g.Ch);
        C.Font = saved;
        return w;
    }

    void drawGlyph(const Glyph &g, const QPointF &P, const QRectF &Box, double Angle)
    {
        const TVadFont savedFont = C.Font;
        const TVadBrush savedFill = C.Fill;
        C.Font = g.Font;
        // The text colour travels in the canvas fill, so the fill is swapped and restored together
        // with the font.
        C.Fill = TVadBrush{bkSolid, g.Color};
        ShowTextRotate(C, P, Box, float(Item.FontScale.x()), float(Item.FontScale.y()), Angle, g.Ch, Opacity, Halo);
        C.Font = savedFont;
        C.Fill = savedFill;
    }

    void disc(const QPointF &Centre, double Radius)
    {
        const QRectF r = CompassCircleRect(Centre, Radius);
        QPainterPath path;
        path.addEllipse(r);
        FillPathWith(C, path, Item.TextOFill, Opacity);
        StrokePathWith(C, path, ScaledStroke(Item.TextOStroke, Scale), Opacity);
    }

    // The disc behind a turned character.
    void showCircle(int p, double WordHeight, double WordDeg)
    {
        if (!Item.ShowTextO)
            return;
        const bool out = Item.ShowIO == TShowIO::ShowOut;
        // A turned character extends outward from the anchor circle for ShowOut and inward
        // otherwise, and runs towards smaller or larger degrees respectively. Its centre is
        // therefore half a height and half a width from the anchor: at 90 degrees with a width of
        // 6, ShowOut puts the disc at 87.
        const QRectF ring = AccFloatRect(G.NowRect[p], out ? WordHeight / 2 : -WordHeight / 2);
        const double deg = G.NowDeg[p] + (out ? -WordDeg / 2 : WordDeg / 2);
        disc(AccRectAngle(ring, deg), WordHeight * Item.TextOSize);
    }

    // Draws a turned character at the current anchor state (P1 on the anchor
    // circle, baseline along the chord to P2).
    void turnedGlyph(int p, const Glyph &g, double WordDeg)
    {
        const bool out = Item.ShowIO == TShowIO::ShowOut;
        const QPointF p1 = AccRectAngle(G.NowRect[p], G.NowDeg[p]);
        const QPointF p2 = AccRectAngle(G.NowRect[p], G.NowDeg[p] + (out ? -WordDeg : WordDeg));
        // The character is turned along the chord from its own start to its end, so each one
        // follows the curve separately.
        const double angle = XYToAngle(p2.x() - p1.x(), p2.y() - p1.y());
        drawGlyph(g, p1, QRectF(0, 0, width(g), height(g)), angle);
    }

    // Radial start of a turned text of length H at anchor p.
    void radialStart(int p, double H, double a)
    {
        const bool out = Item.ShowIO == TShowIO::ShowOut;
        // An anchor still on its source circle has no line yet, so the text's full extent is used.
        // Once an earlier horizontal item has moved it, the place for the next line is already set
        // and only the adjustment counts.
        const double h = G.NowRect[p] == G.SrcRect[p] ? H : -a;
        switch (p / 3) {
        case 0:
            // On the outer circle, ShowOut text must start far enough inside to grow back out to
            // the border: height 20 with adjustment 3 starts 23 further in. Inward text starts
            // near the border itself.
            G.NowRect[p] = AccFloatRect(G.NowRect[p], out ? -h : -a);
            break;
        case 1:
            // Half the extent to either side centres the text on the middle circle.
            G.NowRect[p] = AccFloatRect(G.NowRect[p], out ? -h / 2 : h / 2);
            break;
        default:
            G.NowRect[p] = AccFloatRect(G.NowRect[p], out ? a : h);
            break;
        }
    }

    // Draws characters without turning them, each centred on its point of the circle. The radius
    // stays fixed, and the anchor angle is left beyond the last character, so a following item at
    // this position continues from there.
    void upright(int p, const std::vector<Glyph> &gs, double WordHeight)
    {
        const int n = int(gs.size());
        const double spaceDeg = AccWidthDeg(G.NowRect[p], Item.WordSpace * Scale);
        double sum = 0;
        // Positions are character centres, so the last width is left out. Three characters of 4
        // degrees with a space of 1 span 10 from first to last centre, which puts them at -5, 0
        // and +5.
        for (int i = 0; i + 1 < n; ++i)
            sum += baseWidth(gs[size_t(i)]);
        const double w = AccWidthDeg(G.NowRect[p], sum) * Item.FontScale.x() + (n - 1) * spaceDeg;
        if (p % 3 == 1)
            G.NowDeg[p] = G.NowDeg[p] - w / 2 + Item.AdjAngle;
        for (const Glyph &g : gs) {
            const double cw = width(g);
            const double ch = height(g);
            const double wordDeg = AccWidthDeg(G.NowRect[p], cw * Item.FontScale.x());
            const QPointF p1 = AccRectAngle(G.NowRect[p], G.NowDeg[p]);
            if (Item.ShowTextO)
                disc(p1, WordHeight * Item.TextOSize);
            drawGlyph(g, p1, QRectF(-cw / 2, -ch / 2, cw, ch), 0);
            G.NowDeg[p] += wordDeg + spaceDeg;
        }
    }

    // Writes the item as one line along the circle, then moves the anchor one line on so that the
    // next horizontal item at this position lies beside it.
    void horizontal(int p, const std::vector<Glyph> &gs, double WordHeight)
    {
        const bool out = Item.ShowIO == TShowIO::ShowOut;
        const double a = Item.AdjRect * Scale;
        const int n = int(gs.size());
        // Has to come before any width is turned into degrees, because the same length covers more
        // degrees on a smaller circle.
        radialStart(p, WordHeight + a, a);
        const double spaceDeg = AccWidthDeg(G.NowRect[p], Item.WordSpace * Scale);
        double sum = 0;
        for (const Glyph &g : gs)
            sum += baseWidth(g);
        const double w = RealMod(AccWidthDeg(G.NowRect[p], sum) * Item.FontScale.x() + (n - 1) * spaceDeg, 360);
        switch (p % 3) {
        case 0:
            // ShowOut text runs towards smaller degrees, so on the start side it begins at its far
            // end. With a start of 10 and a width of 30 it begins at 40 and runs back to 10.
            G.NowDeg[p] += (out ? w : 0) + Item.AdjAngle;
            break;
        case 1:
            G.NowDeg[p] += (out ? w / 2 : -w / 2) + Item.AdjAngle;
            break;
        default:
            G.NowDeg[p] += (out ? 0 : -w) + Item.AdjAngle;
            break;
        }
        for (const Glyph &g : gs) {
            const double wordDeg = AccWidthDeg(G.NowRect[p], width(g)) * Item.FontScale.x();
            showCircle(p, WordHeight, wordDeg);
            turnedGlyph(p, g, wordDeg);
            G.NowDeg[p] += out ? -(wordDeg + spaceDeg) : wordDeg + spaceDeg;
        }
        // The angle returns to the source while the radius moves on, so lines stack across the
        // ring. The outer row stacks inward, the inner row outward, and the middle row follows the
        // reading direction.
        G.NowDeg[p] = G.SrcDeg[p];
        const double h = Item.LineSpace * Scale + WordHeight;
        switch (p / 3) {
        case 0:
            G.NowRect[p] = AccFloatRect(G.NowRect[p], -h);
            break;
        case 1:
            G.NowRect[p] = AccFloatRect(G.NowRect[p], out ? h : -h);
            break;
        default:
            G.NowRect[p] = AccFloatRect(G.NowRect[p], h);
            break;
        }
    }

    // Writes the item as one column across the ring, with every character centred on the same
    // angle. Here the radius is restored and the angle moves on, the reverse of the horizontal
    // layout, so later items form further columns.
    void vertical(int p, const std::vector<Glyph> &gs, double WordHeight)
    {
        const bool out = Item.ShowIO == TShowIO::ShowOut;
        const double a = Item.AdjRect * Scale;
        const int n = int(gs.size());
        const double lineSpace = Item.LineSpace * Scale;
        double wordDegMax = 0;
        double deg1 = 0;
        bool wrapped = false;
        for (;;) {
            radialStart(p, lineSpace * (n - 1) + n * WordHeight + a, a);
            wordDegMax = 0;
            // The widest character, measured on the column's starting circle, sets the column
            // width.
            for (const Glyph &g : gs)
                wordDegMax = std::max(wordDegMax, AccWidthDeg(G.NowRect[p], width(g)) * Item.FontScale.x());
            // The centre of the column. The anchor angle is the column's near edge on the two
            // sides but already its centre in the middle position.
            deg1 = p % 3 == 0 ? G.NowDeg[p] + wordDegMax / 2
                 : p % 3 == 1 ? G.NowDeg[p]
                              : G.NowDeg[p] - wordDegMax / 2;
            if (!G.Wrap || wrapped)
                break;
            // A column that overruns the far side moves to the opposite corner.
            const bool overrun = (p == 0 && deg1 > G.NowDeg[2]) || (p == 2 && G.NowDeg[0] > deg1);
            if (!overrun)
                break;
            // The trial placement has moved this anchor, so it is put back before the other corner
            // is used. Its angle was not touched, so the next item here meets the same test again.
            G.NowRect[p] = G.SrcRect[p];
            p = p == 0 ? 8 : 6;
            // Allows one move only; a column that does not fit in the opposite corner either is
            // drawn there anyway.
            wrapped = true;
        }
        for (const Glyph &g : gs) {
            const double wordHeight = height(g) * Item.FontScale.y();
            const double wordDeg = AccWidthDeg(G.NowRect[p], width(g)) * Item.FontScale.x();
            // Half of the character's own width is offset from the centre, measured again at each
            // radius. AdjAngle is added here and not to deg1, so it does not build up from column
            // to column.
            G.NowDeg[p] = deg1 + (out ? wordDeg / 2 : -wordDeg / 2) + Item.AdjAngle;
            showCircle(p, wordHeight, wordDeg);
            turnedGlyph(p, g, wordDeg);
            G.NowRect[p] = AccFloatRect(G.NowRect[p], out ? lineSpace + wordHeight : -(lineSpace + wordHeight));
        }
        // Measured before the radius is restored, so the gap is converted on the circle where the
        // column ended.
        const double spaceDeg = AccWidthDeg(G.NowRect[p], Item.WordSpace * Scale);
        G.NowRect[p] = G.SrcRect[p];
        switch (p % 3) {
        case 0:
            // Stores the near edge of the next column. A column from 10 with width 4 has its
            // centre at 12; with a gap of 1 the next one starts at 15.
            G.NowDeg[p] = deg1 + spaceDeg + wordDegMax / 2;
            break;
        case 2:
            G.NowDeg[p] = deg1 - spaceDeg - wordDegMax / 2;
            break;
        default:
            // The middle position stores a centre, so a whole width is added rather than half:
            // from 50, width 4 and gap 1 lead to 45 for ShowOut and 55 otherwise.
            G.NowDeg[p] = out ? deg1 - spaceDeg - wordDegMax : deg1 + spaceDeg + wordDegMax;
            break;
        }
    }
};

} // namespace

void TCompassGrid::ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale, float Opacity,
                            bool Show, const QRectF &OutRect, double Angle)
{
    if (!Show)
        return;
    TCustomCompassGrid::ShowGrid(Canvas1, InRect, ShowTextBorder, Scale, Opacity, Show, OutRect, Angle);
    // Fresh copies on each call keep a repaint from continuing where the last one stopped.
    for (int i = 0; i < 9; ++i) {
        NowDeg[i] = SrcDeg[i];
        NowRect[i] = SrcRect[i];
    }
    for (const auto &ptr : FItems) {
        TCompassItem &item = *ptr;
        if (UseDefFont)
            item.Font.Family = DefFontName;
        TVadFont base = item.Font;
        base.Size = item.Font.Size * Scale * GlobelMpFontScale;
        Canvas1.Font = base;
        Canvas1.Fill = TVadBrush{bkSolid, item.Color};
        QString plain;
        const std::vector<Glyph> gs = itemGlyphs(item, base, item.Color, Scale, plain);
        // Needs the base font set on the canvas just above. The height is taken once from the
        // plain text, so markup with other sizes does not change the line height shared by the
        // layouts.
        const double wordHeight = Canvas1.TextHeight(plain) * item.FontScale.y();
        const int p = GetPosID(item.ShowPos);
        Layout lay{*this, Canvas1, item, Scale, Opacity, ShowTextBorder, base};
        if (!item.ShowRotate)
            lay.upright(p, gs, wordHeight);
        else if (item.ShowVH == TShowVH::Horz)
            lay.horizontal(p, gs, wordHeight);
        else
            lay.vertical(p, gs, wordHeight);
    }
}

// ---- compass file ----

void TCustomCompassGrid::LoadFromXML(const TVadXMLItem &X)
{
    DegStart = CompassReadReal(X, QStringLiteral("DegStart"), 0);
    DegEnd = CompassReadReal(X, QStringLiteral("DegEnd"), 0);
    Padding.Left = float(CompassReadReal(X, QStringLiteral("PaddingLeft"), 0));
    Padding.Top = float(CompassReadReal(X, QStringLiteral("PaddingTop"), 0));
    Padding.Right = float(CompassReadReal(X, QStringLiteral("PaddingRight"), 0));
    Padding.Bottom = float(CompassReadReal(X, QStringLiteral("PaddingBottom"), 0));
    BorderSpace = CompassReadReal(X, QStringLiteral("BorderSpace"), 0);
    FullBorderSpace = CompassReadReal(X, QStringLiteral("FullBorderSpace"), 0);
    CompassReadFill(X, QStringLiteral("Fill"), QStringLiteral("Brush"), Fill);
    // Bounded from above only. Zero and negative values are kept and simply draw no arcs, since
    // ShowGrid asks for at least 2.
    GridV = std::min(CompassReadInt(X, QStringLiteral("GridV"), 1), MaxGridV);
    Wrap = CompassReadBool(X, QStringLiteral("Wrap"), false);
    // Comes last because it needs both degree values.
    BoundSpan();
}

// Keeps the cell within one full turn and its start within two turns of zero. The direction is
// preserved: 800 to 830 becomes 80 to 110, 10 to 500 becomes 10 to 370, and 0 to -400 becomes 0 to
// -360.
void TCustomCompassGrid::BoundSpan()
{
    const double span = DegEnd - DegStart;
    // Written as a negated test so that a NaN span also counts as too wide.
    const bool wide = !(std::abs(span) <= 360);
    const bool far = std::abs(DegStart) > 720;
    if (!wide && !far)
        return;
    if (far)
        DegStart = RealMod(DegStart, 360);
    // The span was taken before the start was reduced, so the end follows the start and the cell
    // keeps its width.
    DegEnd = DegStart + (wide ? std::copysign(360.0, span) : span);
}

void TCustomCompassGrid::SaveToXML(TVadXMLItem &X) const
{
    X.SetPropInteger(QStringLiteral("Type"), XMLType());
    X.SetPropFloat(QStringLiteral("DegStart"), DegStart);
    X.SetPropFloat(QStringLiteral("DegEnd"), DegEnd);
    X.SetPropFloat(QStringLiteral("PaddingLeft"), Padding.Left);
    X.SetPropFloat(QStringLiteral("PaddingTop"), Padding.Top);
    X.SetPropFloat(QStringLiteral("PaddingRight"), Padding.Right);
    X.SetPropFloat(QStringLiteral("PaddingBottom"), Padding.Bottom);
    X.SetPropFloat(QStringLiteral("BorderSpace"), BorderSpace);
    X.SetPropFloat(QStringLiteral("FullBorderSpace"), FullBorderSpace);
    X.SetProp(QStringLiteral("Fill"), FillToStr(Fill));
    X.SetPropInteger(QStringLiteral("GridV"), GridV);
    X.SetPropBoolean(QStringLiteral("Wrap"), Wrap);
}

// Items are appended to those already present, so loading into a filled grid adds to it. Their
// order in the file becomes the drawing order.
void TCompassGrid::LoadFromXML(const TVadXMLItem &X)
{
    TCustomCompassGrid::LoadFromXML(X);
    if (!X.HasChildren())
        return;
    for (TVadXMLItem *e : CompassNumberedItems(X, QStringLiteral("Item"), CompassReadCount(X, QStringLiteral("ItemCount")))) {
        auto item = std::make_unique<TCompassItem>();
        item->LoadFromXML(*e);
        FItems.push_back(std::move(item));
    }
}

void TCompassGrid::SaveToXML(TVadXMLItem &X) const
{
    TCustomCompassGrid::SaveToXML(X);
    X.SetPropInteger(QStringLiteral("ItemCount"), Count());
    for (int i = 0; i < Count(); ++i) {
        TVadXMLItem *e = X.Add();
        // Numbered from 0 without gaps, under the same Item prefix and ItemCount that loading asks
        // for.
        e->SetName(QStringLiteral("Item") + QString::number(i));
        FItems[size_t(i)]->SaveToXML(*e);
    }
}
