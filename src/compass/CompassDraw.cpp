/*
 * Turns bearings into ring outlines and puts them on a Canvas with a temporary stroke or brush.
 * The path builders only compute geometry. The drawing helpers work through the canvas's own
 * Stroke or Fill member, so they save it, set theirs, draw and put the old value back. A stroke or
 * brush that would leave no mark is dropped before the canvas is touched.
 */
#include "compass/CompassDraw.h"

#include "foundation/FuncMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include <cmath>

QPainterPath CompassSectorPath(const QRectF &InRect, const QRectF &OutRect, double EndAngle, double StartAngle)
{
    const double a = RealMod(StartAngle, 360);
    const double e = RealMod(EndAngle, 360);
    // A start past the end means the sector crosses north: 350 to 10 gives n = 20, with outer
    // points at 350 to 370 and inner points from 10 back to -10. Equal angles give n = 0.
    const int n = a > e ? int(std::trunc(e + 360 - a)) : int(std::trunc(e - a));
    QPainterPath path;
    path.moveTo(AccRectAngle(OutRect, a));
    for (int k = 0; k <= n; ++k)
        path.lineTo(AccRectAngle(OutRect, a + k));
    path.lineTo(AccRectAngle(OutRect, e));
    path.lineTo(AccRectAngle(InRect, e));
    // The inner edge runs backwards so that the outline does not cross itself.
    for (int k = 0; k <= n; ++k)
        path.lineTo(AccRectAngle(InRect, e - k));
    path.lineTo(AccRectAngle(InRect, a));
    path.closeSubpath();
    return path;
}

QPainterPath CompassArcPath(const QRectF &R, double StartAngle, double EndAngle)
{
    if (!std::isfinite(StartAngle) || !std::isfinite(EndAngle))
        return QPainterPath();
    if (EndAngle < StartAngle)
        EndAngle += 360;
    // One turn at most: the angles may come from a file or a script.
    if (EndAngle - StartAngle > 360)
        EndAngle = StartAngle + 360;
    // The checks above matter here: converting NaN or a huge value to int is undefined, and n
    // bounds the loop. From 350 to 10 the end becomes 370 and n is 20.
    const int n = int(std::trunc(EndAngle - StartAngle));
    QPainterPath path;
    path.moveTo(AccRectAngle(R, StartAngle));
    for (int j = 1; j <= n; ++j)
        path.lineTo(AccRectAngle(R, StartAngle + j));
    path.lineTo(AccRectAngle(R, EndAngle));
    return path;
}

QRectF CompassCircleRect(const QPointF &P, double Radius)
{
    return QRectF(P.x() - Radius, P.y() - Radius, 2 * Radius, 2 * Radius);
}

TVadStroke HaloStroke(double Width)
{
    // Works on a copy, so the global stroke keeps its thickness: a border of 2 with Width 3 gives
    // 5.
    TVadStroke s = TextBorderStroke;
    s.Thickness += Width;
    return s;
}

TVadStroke ScaledStroke(TVadStroke Stroke, double Scale)
{
    Stroke.Thickness *= Scale;
    return Stroke;
}

bool StrokeVisible(const TVadStroke &Stroke)
{
    return Stroke.Kind != bkNone && Stroke.Color != 0;
}

namespace {
// Nothing to draw: kind none or a fully transparent colour.
bool invisible(int Kind, TAlphaColor Color)
{
    return Kind == bkNone || (Color >> 24) == 0;
}
} // namespace

void StrokePathWith(Canvas &Canvas1, const QPainterPath &Path, const TVadStroke &Stroke, float Opacity)
{
    if (invisible(Stroke.Kind, Stroke.Color) || Stroke.Thickness <= 0)
        return;
    const TVadStroke saved = Canvas1.Stroke;
    Canvas1.Stroke = Stroke;
    Canvas1.DrawPath(Path, Opacity);
    Canvas1.Stroke = saved;
}

void FillPathWith(Canvas &Canvas1, const QPainterPath &Path, const TVadBrush &Brush, float Opacity)
{
    if (invisible(Brush.Kind, Brush.Color))
        return;
    const TVadBrush saved = Canvas1.Fill;
    Canvas1.Fill = Brush;
    Canvas1.FillPath(Path, Opacity);
    Canvas1.Fill = saved;
}

void StrokeLineWith(Canvas &Canvas1, const QPointF &P1, const QPointF &P2, const TVadStroke &Stroke, float Opacity)
{
    if (invisible(Stroke.Kind, Stroke.Color) || Stroke.Thickness <= 0)
        return;
    const TVadStroke saved = Canvas1.Stroke;
    Canvas1.Stroke = Stroke;
    Canvas1.DrawLine(P1, P2, Opacity);
    Canvas1.Stroke = saved;
}
