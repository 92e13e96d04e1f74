#pragma once
// Small floating-point geometry shared by the drawing code: squares and
// aspect boxes inside rectangles, a real remainder, vector directions and
// points on the circle inscribed in a rectangle. Screen coordinates (Y
// grows downward); angles in degrees.
#include <QtCore/QPointF>
#include <QtCore/QRectF>

// Where a box sits inside a larger one.
enum class TTextAlign { Center, Leading, Trailing };

// The largest square inside Rect1, placed along its longer side by Align1.
QRectF SameRatioRect(const QRectF &Rect1, TTextAlign Align1);
// The largest Width1:Height1 box centred in Rect1; Rect1 itself when either
// size is not positive.
QRectF RectStretchRatio(float Width1, float Height1, const QRectF &Rect1);
// a - b * trunc(a / b): keeps the sign of a (RealMod(-30, 360) = -30).
double RealMod(double a, double b);
// Counterclockwise angle of (X, Y) from the positive X axis in 0..360;
// X = 0 is taken as 0.001.
double XYToAngle(double X, double Y);
// Point at Angle (0 = top, clockwise) on the circle of radius width / 2
// around the centre of Rect.
QPointF AccRectAngle(const QRectF &Rect, double Angle);
// Rect1 grown by a on every side (shrunk for a negative a).
QRectF AccFloatRect(const QRectF &Rect1, double a);
// Degrees spanned by an arc of length Width1 on the circle of radius
// width / 2; 0 for Width1 = 0 or when the division fails.
double AccWidthDeg(const QRectF &Rect1, double Width1);
// Moves Rect, keeping its size, so that its centre is Point.
QRectF &SetCenterPoint(QRectF &Rect, const QPointF &Point);
