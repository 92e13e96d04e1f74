/*
 * Paints the three symbol cells and reads and writes their attributes. Each ShowGrid lets the base
 * class paint the cell, then calls InitGrid to set the SrcDeg and SrcRect anchors for the same
 * angles, and places its figure from those anchors. Trigram bars end up in ShowGridFull as small
 * ring sectors, while dots and shapes become painter paths; the Lo Shu cell and the Lo Shu shapes
 * share drawLS. A symbol index out of range leaves just the painted cell. Loading and saving run
 * the base class first and then handle the symbol's own attributes.
 */
#include "compass/CompassGridSymbol.h"

#include "compass/CompassDraw.h"
#include "compass/CompassXML.h"
#include "foundation/XML.h"
#include "rules/FateConsts.h"
#include "foundation/FuncMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include <cmath>
#include <numbers>

namespace {

// Halo mode needs both the caller's request and the global TextBorder switch. In this mode the
// trigram and Lo Shu cells stroke a halo and skip their fills.
bool halo(bool ShowTextBorder)
{
    return ShowTextBorder && TextBorder;
}

// ---- Lo Shu patterns ----

// One step of a pattern: the point lies on circle M, O' or I' at the angle
// C + Ka x a + Kd x d.
enum LSOp { From, To, LineTo, MoveTo };
// The values index the circles array in drawLS, so both must keep the same order.
enum LSCircle { M, Op, Ip };
struct LSStep {
    // From and To put a dot at the point, LineTo and MoveTo do not. From and MoveTo start a new
    // line, To and LineTo extend the current one.
    LSOp Op;
    LSCircle Circle;
    double Ka;
    double Kd;
};

// The From and To steps of a pattern add up to Number. A line that returns to an existing dot uses
// LineTo or MoveTo, so that the dot is not painted twice.
struct LSPattern {
    int Number;
    // Steps in use. The unused rest of the array is zero, which would read as a From step at the
    // cell's centre, so loops must stop at Count.
    int Count;
    LSStep Steps[12];
};

// There is no entry for 5, and drawLS draws nothing for a number that is not listed. In 8 and 9
// the Kd terms push the left and right halves apart by one dot width each, which makes room for
// the centre column.
constexpr LSPattern LSPatterns[] = {
    {1, 3, {{MoveTo, M, -1, 0}, {To, M, 0, 0}, {LineTo, M, 1, 0}}},
    {2, 2, {{From, M, -1, 0}, {To, M, 1, 0}}},
    {3, 3, {{From, Op, -1, 0}, {To, Ip, 0, 0}, {To, Op, 1, 0}}},
    {4, 5, {{From, M, -1, 0}, {To, Op, 0, 0}, {To, M, 1, 0}, {To, Ip, 0, 0}, {LineTo, M, -1, 0}}},
    {6, 8, {{From, M, -1, 0}, {To, M, -0.5, 0}, {To, Op, 0, 0}, {To, M, 0.5, 0},
            {From, M, 1, 0}, {LineTo, M, 0.5, 0}, {To, Ip, 0, 0}, {LineTo, M, -0.5, 0}}},
    {7, 9, {{From, M, -1, 0}, {To, Op, -0.5, 0}, {To, M, 0, 0}, {To, Op, 0.5, 0}, {To, M, 1, 0},
            {To, Ip, 0.5, 0}, {LineTo, M, 0, 0}, {To, Ip, -0.5, 0}, {LineTo, M, -1, 0}}},
    {8, 11, {{From, M, -1, -1}, {To, Op, -0.5, -1}, {To, M, 0, -1}, {To, M, 0, 1}, {To, Op, 0.5, 1},
             {To, M, 1, 1}, {To, Ip, 0.5, 1}, {LineTo, M, 0, 1},
             {MoveTo, M, 0, -1}, {To, Ip, -0.5, -1}, {LineTo, M, -1, -1}}},
    {9, 12, {{From, M, -1, -1}, {To, Op, -0.5, -1}, {To, M, 0, -1}, {To, M, 0, 0}, {To, M, 0, 1},
             {To, Op, 0.5, 1}, {To, M, 1, 1}, {To, Ip, 0.5, 1}, {LineTo, M, 0, 1},
             {MoveTo, M, 0, -1}, {To, Ip, -0.5, -1}, {LineTo, M, -1, -1}}},
};

// Draws the Lo Shu number on the cell: dots of diameter D filled with DotFill
// (or outlined with DotHalo when given), then the joining lines with LineStroke.
void drawLS(Canvas &C, const TCustomCompassGrid &G, int Number, double D, const TVadBrush &DotFill,
            const TVadStroke *DotHalo, const TVadStroke &LineStroke, float Opacity)
{
    const LSPattern *pat = nullptr;
    for (const LSPattern &p : LSPatterns)
        if (p.Number == Number)
            pat = &p;
    if (!pat)
        return;
    const double Cdeg = G.SrcDeg[1];
    // Half of the half span, so Ka = -1 and 1 fall on the quarter points. With outer anchors at 0,
    // 15 and 30 degrees, a is 7.5 and those dots sit at 7.5 and 22.5.
    const double a = RealMod(G.SrcDeg[1] - G.SrcDeg[0], 360) / 2;
    const QRectF Mr = G.SrcRect[4];
    // The dot diameter as an angle on the middle circle; a Kd of 1 therefore moves a point by one
    // dot width there.
    const double d = AccWidthDeg(Mr, D);
    // The outer and inner circles are drawn in by D. A dot has radius D / 2, so it keeps D / 2
    // clear of the edge anchor.
    const QRectF circles[3] = {Mr, AccFloatRect(G.SrcRect[0], -D), AccFloatRect(G.SrcRect[7], D)};
    QPainterPath lines;
    bool haveLines = false;
    for (int i = 0; i < pat->Count; ++i) {
        const LSStep &s = pat->Steps[i];
        const QPointF pt = AccRectAngle(circles[s.Circle], Cdeg + s.Ka * a + s.Kd * d);
        if (s.Op == From || s.Op == MoveTo) {
            lines.moveTo(pt);
        } else {
            lines.lineTo(pt);
            haveLines = true;
        }
        if (s.Op == From || s.Op == To) {
            QPainterPath dot;
            dot.addEllipse(CompassCircleRect(pt, D / 2));
            if (DotHalo)
                StrokePathWith(C, dot, *DotHalo, Opacity);
            else
                FillPathWith(C, dot, DotFill, Opacity);
        }
    }
    // The lines were gathered in one path and are stroked once, after the dots, so they lie on top
    // of them.
    if (haveLines)
        StrokePathWith(C, lines, LineStroke, Opacity);
}

// One trigram bar centred on the circle R, thickness T, from Start to End,
// broken around Mid with a gap of Gap degrees when Solid is false.
void drawBar(Canvas &C, const QRectF &R, double T, double Start, double End, double Mid, double Gap, bool Solid,
             const TVadStroke *Stroke, const TVadBrush *Fill, float Opacity)
{
    // The bar is a ring sector reaching half its thickness to either side of R.
    const QRectF in = AccFloatRect(R, -T / 2);
    const QRectF out = AccFloatRect(R, T / 2);
    if (Solid) {
        TCustomCompassGrid::ShowGridFull(C, in, Opacity, Stroke, Fill, out, End, Start);
    } else {
        // ShowGridFull takes the end angle before the start angle. The first piece runs from Start
        // to half a gap before Mid, the second from half a gap after Mid to End.
        TCustomCompassGrid::ShowGridFull(C, in, Opacity, Stroke, Fill, out, Mid - Gap / 2, Start);
        TCustomCompassGrid::ShowGridFull(C, in, Opacity, Stroke, Fill, out, End, Mid + Gap / 2);
    }
}

} // namespace

// ---- TCompassGridDivin ----

void TCompassGridDivin::SetDivinSize(double Value) { SetFinite(DivinSize, Value); }
void TCompassGridDivin::SetDivinLRAngle(double Value) { SetFinite(DivinLRAngle, Value); }
void TCompassGridDivin::SetDivinSpaceAngle(double Value) { SetFinite(DivinSpaceAngle, Value); }

// Draws the three bars of trigram Divin from the outer edge inwards. Nothing is painted and the
// anchors stay as they were when Show is false.
void TCompassGridDivin::ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale,
                                 float Opacity, bool Show, const QRectF &OutRect, double Angle)
{
    if (!Show)
        return;
    TCustomCompassGrid::ShowGrid(Canvas1, InRect, ShowTextBorder, Scale, Opacity, Show, OutRect, Angle);
    // The anchors read below must belong to this position and scale, so they are set on each
    // paint. The end angle comes first here too.
    InitGrid(InRect, OutRect, Scale, Angle + DegEnd, Angle + DegStart);
    // Checked after the base class has painted, so a cell with another index still shows its
    // background. It also keeps the DivinationData index in range.
    if (Divin < 0 || Divin > 7)
        return;
    const double t = DivinSize * Scale;
    // The distance from the edge anchors to the centres of the outer and inner bars. A ring 30
    // wide with bars of 4 gives (30 - 12) / 3 = 6.
    const double g = (OutRect.right() - InRect.right() - 3 * t) / 3;
    const double s = DivinSpaceAngle / 2;
    const bool h = halo(ShowTextBorder);
    const TVadStroke stroke = h ? HaloStroke(DivinStroke.Thickness * Scale) : ScaledStroke(DivinStroke, Scale);
    const TVadBrush *fill = h ? nullptr : &DivinFill;
    for (int r = 0; r < 3; ++r) {
        // Offset of the bar's inner side from the row's anchor circle. With t = 4 and g = 6 the
        // outer bar covers -8 to -4, the middle one -2 to 2 and the inner one 4 to 8.
        const double k = r == 0 ? -t / 2 - g : r == 1 ? -t / 2 : g - t / 2;
        const QRectF in = AccFloatRect(SrcRect[3 * r], k);
        const QRectF out = AccFloatRect(SrcRect[3 * r], k + t);
        // The side margins and the gap are degrees and do not change with Scale. For anchors at 0,
        // 15 and 30 and the default 3.0 for both, a broken bar covers 3 to 13.5 and 16.5 to 27.
        const double start = SrcDeg[3 * r] + DivinLRAngle;
        const double end = SrcDeg[3 * r + 2] - DivinLRAngle;
        const double mid = SrcDeg[3 * r + 1];
        // A trigram's triple is stored from the inner bar to the outer one, while r counts from
        // the outer one, hence 2 - r. For Divin = 2 the rows read entries 8, 7 and 6. A value of 1
        // means an unbroken bar.
        if (DivinationData[size_t(3 * Divin + 2 - r)] == 1) {
            ShowGridFull(Canvas1, in, Opacity, &stroke, fill, out, end, start);
        } else {
            ShowGridFull(Canvas1, in, Opacity, &stroke, fill, out, mid - s, start);
            ShowGridFull(Canvas1, in, Opacity, &stroke, fill, out, end, mid + s);
        }
    }
}

// ---- TCompassGridLS ----

void TCompassGridLS::SetLSDotSize(double Value) { SetFinite(LSDotSize, Value); }

void TCompassGridLS::ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale, float Opacity,
                              bool Show, const QRectF &OutRect, double Angle)
{
    if (!Show)
        return;
    TCustomCompassGrid::ShowGrid(Canvas1, InRect, ShowTextBorder, Scale, Opacity, Show, OutRect, Angle);
    InitGrid(InRect, OutRect, Scale, Angle + DegEnd, Angle + DegStart);
    // LS is a direction, not the number drawn: LS = 1 draws LSData[1], which is 8.
    if (LS < 0 || LS > 7)
        return;
    const bool h = halo(ShowTextBorder);
    const TVadStroke line = h ? HaloStroke(LSLLineStroke.Thickness * Scale) : ScaledStroke(LSLLineStroke, Scale);
    // Unlike the line halo, the dot halo is used at its own thickness, without Scale.
    const TVadStroke dotHalo = TextBorderStroke;
    drawLS(Canvas1, *this, LSData[LS], LSDotSize * Scale, LSDotFill, h ? &dotHalo : nullptr, line, Opacity);
}

// ---- TCompassGridShape ----

void TCompassGridShape::ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale,
                                 float Opacity, bool Show, const QRectF &OutRect, double Angle)
{
    if (!Show)
        return;
    TCustomCompassGrid::ShowGrid(Canvas1, InRect, ShowTextBorder, Scale, Opacity, Show, OutRect, Angle);
    InitGrid(InRect, OutRect, Scale, Angle + DegEnd, Angle + DegStart);
    const int type = int(ShapeType);
    // Rejects None and values past the last shape. The default branch of the switch relies on this
    // when it indexes its table.
    if (type <= 0 || type >= ShapeTypeCount)
        return;
    const bool h = halo(ShowTextBorder);
    const TVadStroke normalStroke = ScaledStroke(ShapeStroke, Scale);
    const TVadStroke stroke = h ? HaloStroke(normalStroke.Thickness) : normalStroke;
    const TVadBrush *fill = h ? nullptr : &ShapeFill;
    const QRectF O = SrcRect[0], Mr = SrcRect[4], I = SrcRect[7];
    // The outer row's angles serve for points on the middle and inner circles as well.
    const double L = SrcDeg[0], C = SrcDeg[1], R = SrcDeg[2];
    // Radial distance between the outer and inner anchor circles; the figure sizes below are
    // fractions of it.
    const double w = (O.width() - I.width()) / 2;
    auto pt = [](const QRectF &Circle, double Deg) { return AccRectAngle(Circle, Deg); };
    // Joins the points with straight lines in the given order and closes the outline, so the first
    // point need not be repeated. With Always set, the figure ignores halo mode.
    auto figure = [&](std::initializer_list<QPointF> Points, bool Always) {
        QPainterPath path;
        bool first = true;
        for (const QPointF &p : Points) {
            if (first)
                path.moveTo(p);
            else
                path.lineTo(p);
            first = false;
        }
        path.closeSubpath();
        if (Always) {
            FillPathWith(Canvas1, path, ShapeFill, Opacity);
            StrokePathWith(Canvas1, path, normalStroke, Opacity);
        } else {
            if (fill)
                FillPathWith(Canvas1, path, *fill, Opacity);
            StrokePathWith(Canvas1, path, stroke, Opacity);
        }
    };
    // A bar of the trigram lines: row 0 top (outer), 1 middle, 2 bottom (inner).
    auto bar = [&](int Row, bool Solid) {
        const double t = w / 7;
        // The outer and inner bars are centred w / 4.9 from their edges. For w = 49 that is 10,
        // with a bar thickness of 7, so the outer bar lies 6.5 to 13.5 inside the outer circle.
        const QRectF circle = Row == 0 ? AccFloatRect(O, -w / 4.9) : Row == 1 ? Mr : AccFloatRect(I, w / 4.9);
        // One angle, 1.2 bar thicknesses wide on the outer circle, serves as the margin at each
        // side and as the gap of a broken bar.
        const double e = AccWidthDeg(O, 1.2 * w / 7);
        drawBar(Canvas1, circle, t, L + e, R - e, C, e, Solid, &stroke, fill, Opacity);
    };
    // The base follows the circle as an arc and the apex lies at the centre angle. These shapes
    // keep their own fill and stroke in halo mode too.
    auto triangle = [&](const QRectF &Base, const QRectF &Apex) {
        QPainterPath path = CompassArcPath(Base, L, R);
        path.lineTo(pt(Apex, C));
        path.closeSubpath();
        FillPathWith(Canvas1, path, ShapeFill, Opacity);
        StrokePathWith(Canvas1, path, normalStroke, Opacity);
    };
    const TShapeType st = ShapeType;
    // Handled before the switch because these values have no case there; in the default branch
    // they would give a negative table index.
    if (st >= TShapeType::Divin0 && st <= TShapeType::Divin7) {
        // The shape reads the triple of trigram ST8[n] as (bottom, middle, top).
        const int d = ST8[size_t(type - int(TShapeType::Divin0))];
        const int lines[3] = {DivinationData[size_t(3 * d)], DivinationData[size_t(3 * d + 1)],
                              DivinationData[size_t(3 * d + 2)]};
        // The triple runs from bottom to top and bar rows from top to bottom, so the indexes are
        // reversed.
        bar(0, lines[2] == 1);
        bar(1, lines[1] == 1);
        bar(2, lines[0] == 1);
        return;
    }
    switch (st) {
    case TShapeType::Triangle_100_Out: triangle(I, O); break;
    // The percentage is the apex height measured from the base. With w = 40 the middle circle is
    // 20 from the base, and w / 4 more makes 30, which is 75 percent.
    case TShapeType::Triangle_75_Out: triangle(I, AccFloatRect(Mr, w / 4)); break;
    case TShapeType::Triangle_50_Out: triangle(I, Mr); break;
    case TShapeType::Triangle_25_Out: triangle(I, AccFloatRect(Mr, -w / 4)); break;
    case TShapeType::Triangle_100_In: triangle(O, I); break;
    case TShapeType::Triangle_75_In: triangle(O, AccFloatRect(Mr, -w / 4)); break;
    case TShapeType::Triangle_50_In: triangle(O, Mr); break;
    case TShapeType::Triangle_25_In: triangle(O, AccFloatRect(Mr, w / 4)); break;
    case TShapeType::TriangleLeft: figure({pt(O, R), pt(I, R), pt(Mr, L)}, false); break;
    case TShapeType::TriangleRight: figure({pt(O, L), pt(I, L), pt(Mr, R)}, false); break;
    case TShapeType::Circle: {
        const double arc = Mr.width() / 2 * (R - L) * std::numbers::pi / 180;
        // The circle must fit both the ring width and the arc length. With a middle radius of 100,
        // a span of 30 degrees and w = 40, the arc is about 52.4 and the radius min(20, 26.2) =
        // 20; a span of 12 degrees gives about 10.5.
        const double radius = std::min(w / 2, std::abs(arc) / 2);
        QPainterPath path;
        path.addEllipse(CompassCircleRect(pt(Mr, C), radius));
        if (fill)
            FillPathWith(Canvas1, path, *fill, Opacity);
        StrokePathWith(Canvas1, path, stroke, Opacity);
        break;
    }
    case TShapeType::Rhombus: figure({pt(O, C), pt(Mr, L), pt(I, C), pt(Mr, R)}, false); break;
    // The point order makes the outline cross itself, giving two triangles that meet tip to tip:
    // based on the two sides here, on the outer and inner edges in Triangle2V.
    case TShapeType::Triangle2H: figure({pt(O, L), pt(I, L), pt(O, R), pt(I, R)}, false); break;
    case TShapeType::Triangle2V: figure({pt(O, L), pt(O, R), pt(I, L), pt(I, R)}, false); break;
    // In the IY shapes the first digit is the bar's row and the second tells whether it is
    // unbroken.
    case TShapeType::IY00: bar(0, false); break;
    case TShapeType::IY01: bar(0, true); break;
    case TShapeType::IY10: bar(1, false); break;
    case TShapeType::IY11: bar(1, true); break;
    case TShapeType::IY20: bar(2, false); break;
    case TShapeType::IY21: bar(2, true); break;
    // Only LS1 to LS9 get here, and the table follows their enum order, which has no 5: LS6 is
    // four places after LS1 and gives numbers[4] = 6. A new shape without its own case would index
    // past the table.
    default: {
        static constexpr int numbers[] = {1, 2, 3, 4, 6, 7, 8, 9};
        const int n = numbers[type - int(TShapeType::LS1)];
        // The null halo keeps the dots filled in halo mode; only the joining lines change to the
        // halo stroke.
        drawLS(Canvas1, *this, n, w / 6, ShapeFill, nullptr, stroke, Opacity);
        break;
    }
    }
}

// ---- compass file ----

void TCompassGridDivin::LoadFromXML(const TVadXMLItem &X)
{
    TCustomCompassGrid::LoadFromXML(X);
    Divin = CompassReadInt(X, QStringLiteral("Divin"), 0);
    // The fallback for a missing size or angle is 0, not the value a newly created cell starts
    // with.
    DivinSize = CompassReadReal(X, QStringLiteral("DivinSize"), 0);
    DivinLRAngle = CompassReadReal(X, QStringLiteral("DivinLRAngle"), 0);
    DivinSpaceAngle = CompassReadReal(X, QStringLiteral("DivinSpaceAngle"), 0);
    DivinType = CompassReadInt(X, QStringLiteral("DivinType"), 0);
    // The stroke has to be read before the fill, which may take its colour from it.
    CompassReadStroke(X, QStringLiteral("DivinStroke"), QStringLiteral("DivinPen"), DivinStroke);
    // The older brush held no colour of its own: the bars took the pen's.
    if (CompassReadFill(X, QStringLiteral("DivinFill"), QStringLiteral("DivinBrush"), DivinFill) == 2)
        DivinFill.Color = DivinStroke.Color;
}

void TCompassGridDivin::SaveToXML(TVadXMLItem &X) const
{
    // The base class goes first because it writes the "Type" attribute, which must lead.
    TCustomCompassGrid::SaveToXML(X);
    X.SetPropInteger(QStringLiteral("Divin"), Divin);
    X.SetPropFloat(QStringLiteral("DivinSize"), DivinSize);
    X.SetPropFloat(QStringLiteral("DivinLRAngle"), DivinLRAngle);
    X.SetPropFloat(QStringLiteral("DivinSpaceAngle"), DivinSpaceAngle);
    X.SetPropInteger(QStringLiteral("DivinType"), DivinType);
    // Saving uses only the Stroke and Fill names; the Pen and Brush names are accepted on loading
    // alone.
    X.SetProp(QStringLiteral("DivinStroke"), StrokeToStr(DivinStroke));
    X.SetProp(QStringLiteral("DivinFill"), FillToStr(DivinFill));
}

void TCompassGridLS::LoadFromXML(const TVadXMLItem &X)
{
    TCustomCompassGrid::LoadFromXML(X);
    LS = CompassReadInt(X, QStringLiteral("LS"), 0);
    LSDotSize = CompassReadReal(X, QStringLiteral("LSDotSize"), 0);
    CompassReadStroke(X, QStringLiteral("LSLLineStroke"), QStringLiteral("LSLLinePen"), LSLLineStroke);
    CompassReadFill(X, QStringLiteral("LSDotFill"), QStringLiteral("LSDotBrush"), LSDotFill);
}

void TCompassGridLS::SaveToXML(TVadXMLItem &X) const
{
    TCustomCompassGrid::SaveToXML(X);
    // Stores the direction index, not the Lo Shu number it stands for.
    X.SetPropInteger(QStringLiteral("LS"), LS);
    X.SetPropFloat(QStringLiteral("LSDotSize"), LSDotSize);
    X.SetProp(QStringLiteral("LSLLineStroke"), StrokeToStr(LSLLineStroke));
    X.SetProp(QStringLiteral("LSDotFill"), FillToStr(LSDotFill));
}

void TCompassGridShape::LoadFromXML(const TVadXMLItem &X)
{
    TCustomCompassGrid::LoadFromXML(X);
    // The highest accepted value is 36, and the fallback 0 is None, which draws no shape.
    ShapeType = TShapeType(CompassReadEnum(X, QStringLiteral("ShapeType"), ShapeTypeCount - 1, 0));
    CompassReadStroke(X, QStringLiteral("ShapeStroke"), QStringLiteral("ShapePen"), ShapeStroke);
    CompassReadFill(X, QStringLiteral("ShapeFill"), QStringLiteral("ShapeBrush"), ShapeFill);
}

void TCompassGridShape::SaveToXML(TVadXMLItem &X) const
{
    TCustomCompassGrid::SaveToXML(X);
    // The enum's numeric value goes into the file, so inserting or reordering shapes would change
    // what saved compasses show.
    X.SetPropInteger(QStringLiteral("ShapeType"), int(ShapeType));
    X.SetProp(QStringLiteral("ShapeStroke"), StrokeToStr(ShapeStroke));
    X.SetProp(QStringLiteral("ShapeFill"), FillToStr(ShapeFill));
}
