#pragma once
// Drawing steps shared by the compass cells, rings and control: the 1-degree
// polyline sectors and arcs, and stroke copies for the halo pass.
#include "ui/Types.h"
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QPainterPath>
#include <cmath>

class Canvas;

// Closed annular sector between the circles InRect and OutRect from
// StartAngle to EndAngle (bearings), one point per whole degree.
QPainterPath CompassSectorPath(const QRectF &InRect, const QRectF &OutRect, double EndAngle, double StartAngle);
// Open arc on the circle R from StartAngle to EndAngle (the end gets +360
// when below the start), one point per whole degree plus the end point; at
// most one turn, empty for an angle that is not finite.
QPainterPath CompassArcPath(const QRectF &R, double StartAngle, double EndAngle);
// The circle of radius Radius around P.
QRectF CompassCircleRect(const QPointF &P, double Radius);

// The global TextBorderStroke widened by Width (the halo of a line of that width).
TVadStroke HaloStroke(double Width);
// Stroke with its thickness multiplied by Scale.
TVadStroke ScaledStroke(TVadStroke Stroke, double Scale);
// Draws / fills with the given stroke or brush, keeping the canvas state.
void StrokePathWith(Canvas &Canvas1, const QPainterPath &Path, const TVadStroke &Stroke, float Opacity);
void FillPathWith(Canvas &Canvas1, const QPainterPath &Path, const TVadBrush &Brush, float Opacity);
void StrokeLineWith(Canvas &Canvas1, const QPointF &P1, const QPointF &P2, const TVadStroke &Stroke, float Opacity);
bool StrokeVisible(const TVadStroke &Stroke);
// Field := Value unless Value is not finite (files and scripts supply numbers).
inline void SetFinite(double &Field, double Value)
{
    if (std::isfinite(Value))
        Field = Value;
}
