/*
 * Fits squares and aspect boxes into rectangles and converts between directions, arc lengths and
 * points on a circle. Each function works on its arguments alone and shares no state. Results are
 * built from edges rather than sizes, and SetCenterPoint alone changes the rectangle it is given.
 */
#include "foundation/FuncMath.h"

#include <cmath>
#include <numbers>

namespace {
QRectF ltrb(double l, double t, double r, double b)
{
    return QRectF(QPointF(l, t), QPointF(r, b));
}
} // namespace

QRectF SameRatioRect(const QRectF &Rect1, TTextAlign Align1)
{
    const double w = Rect1.width();
    const double h = Rect1.height();
    // The shorter side gives the edge of the square. A 100 by 40 rectangle centred moves the left
    // edge by 30 and yields a 40 by 40 square.
    if (w > h) {
        double l = Rect1.left();
        if (Align1 == TTextAlign::Center)
            l += (w - h) / 2;
        else if (Align1 == TTextAlign::Trailing)
            l = Rect1.right() - h;
        return ltrb(l, Rect1.top(), l + h, Rect1.bottom());
    }
    double t = Rect1.top();
    if (Align1 == TTextAlign::Center)
        t += (h - w) / 2;
    else if (Align1 == TTextAlign::Trailing)
        t = Rect1.bottom() - w;
    return ltrb(Rect1.left(), t, Rect1.right(), t + w);
}

QRectF RectStretchRatio(float Width1, float Height1, const QRectF &Rect1)
{
    if (Width1 <= 0 || Height1 <= 0)
        return Rect1;
    const double ratioW = Rect1.width() / Width1;
    const double ratioH = Rect1.height() / Height1;
    // The smaller ratio limits the scale. A 4:3 box in 200 by 90 has ratios 50 and 30, so it
    // becomes 120 by 90 with 40 free on either side.
    if (ratioW > ratioH) {
        const double w = Width1 * ratioH;
        const double l = Rect1.left() + (Rect1.width() - w) / 2;
        return ltrb(l, Rect1.top(), l + w, Rect1.bottom());
    }
    const double h = Height1 * ratioW;
    const double t = Rect1.top() + (Rect1.height() - h) / 2;
    return ltrb(Rect1.left(), t, Rect1.right(), t + h);
}

double RealMod(double a, double b)
{
    return a - b * std::trunc(a / b);
}

double XYToAngle(double X, double Y)
{
    constexpr double pi = std::numbers::pi;
    const double x = (X == 0) ? 0.001 : X;
    double t = std::atan(Y / x);
    // atan covers only a half turn, so the signs choose the quadrant: (1, -1) gives -45 and
    // becomes 315, while (-1, 1) gives -45 and becomes 135.
    if (X > 0 && Y < 0)
        t += 2 * pi;
    if (X < 0)
        t += pi;
    return t / pi * 180;
}

QPointF AccRectAngle(const QRectF &Rect, double Angle)
{
    const double r = Rect.width() / 2;
    const double cx = Rect.left() + Rect.width() / 2;
    const double cy = Rect.top() + Rect.height() / 2;
    const double a = Angle * std::numbers::pi / 180;
    // Sine drives x and minus cosine drives y, so 0 is the top and 90 the right-hand point.
    return QPointF(cx + r * std::sin(a), cy - r * std::cos(a));
}

QRectF AccFloatRect(const QRectF &Rect1, double a)
{
    return ltrb(Rect1.left() - a, Rect1.top() - a, Rect1.right() + a, Rect1.bottom() + a);
}

double AccWidthDeg(const QRectF &Rect1, double Width1)
{
    if (Width1 == 0)
        return 0;
    // 360 divided by how often the arc fits the circumference: for width 100 an arc of 157.08
    // gives about 180. A zero-width rectangle gives infinity, answered with 0.
    const double r = 360 / ((Rect1.width() / 2) * 2 * std::numbers::pi / Width1);
    if (!std::isfinite(r))
        return 0;
    // A negative arc is counted from the other side, so -90 becomes 270.
    return r < 0 ? r + 360 : r;
}

QRectF &SetCenterPoint(QRectF &Rect, const QPointF &Point)
{
    Rect.translate(Point.x() - Rect.width() / 2 - Rect.left(),
                   Point.y() - Rect.height() / 2 - Rect.top());
    return Rect;
}
