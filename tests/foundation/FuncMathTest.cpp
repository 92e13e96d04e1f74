/*
 * Checks the geometry and angle helpers with tables of hand-computed values. Rectangles are given
 * and compared by their four edges through two small helpers, with a tolerance because the results
 * are floating-point.
 */
#include "foundation/FuncMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FuncMath, RealModKeepsDividendSign)
{
    // The quotient is cut toward zero, so the result takes the sign of the dividend: -725 is -2 *
    // 360 - 5, giving -5. The sign of the divisor has no effect.
    struct { double a, b, r; } rows[] = {
        {-30, 360, -30}, {725, 360, 5}, {7.5, 2, 1.5}, {400, 360, 40}, {-725, 360, -5},
        {360, 360, 0}, {0, 12, 0}, {-7.5, 2, -1.5}, {7.5, -2, 1.5},
    };
    for (auto r : rows)
        EXPECT_DOUBLE_EQ(RealMod(r.a, r.b), r.r) << r.a << " " << r.b;
}

TEST(FuncMath, XYToAngle)
{
    // The rows with x = 0 expect a value close to a right angle: 89.9427 is the arctangent of 1000
    // in degrees. It is rounded here, hence the wider tolerance.
    struct { double x, y, deg; double tol; } rows[] = {
        {1, 1, 45, 1e-12}, {-1, 0, 180, 1e-12}, {1, -1, 315, 1e-12}, {1, 0, 0, 1e-12},
        {-1, 1, 135, 1e-12}, {-1, -1, 225, 1e-12}, {0, -1, -89.9427, 1e-4},
        {0, 1, 89.9427, 1e-4}, {0, 0, 0, 1e-12},
    };
    for (auto r : rows)
        EXPECT_NEAR(XYToAngle(r.x, r.y), r.deg, r.tol) << r.x << "," << r.y;
}

static void expectRect(const QRectF &got, double l, double t, double r, double b)
{
    EXPECT_NEAR(got.left(), l, 1e-9);
    EXPECT_NEAR(got.top(), t, 1e-9);
    EXPECT_NEAR(got.right(), r, 1e-9);
    EXPECT_NEAR(got.bottom(), b, 1e-9);
}

// Builds from two corners, since QRectF's four-number constructor takes width and height instead
// of the right and bottom edges.
static QRectF ltrb(double l, double t, double r, double b)
{
    return QRectF(QPointF(l, t), QPointF(r, b));
}

TEST(FuncMath, SameRatioRect)
{
    // The result is a square on the shorter side, moved along the longer one by the alignment.
    // Centred in 100 x 40, it starts at (100 - 40) / 2 = 30.
    struct { QRectF in; TTextAlign a; double l, t, r, b; } rows[] = {
        {ltrb(0, 0, 100, 40), TTextAlign::Center, 30, 0, 70, 40},
        {ltrb(0, 0, 100, 40), TTextAlign::Trailing, 60, 0, 100, 40},
        {ltrb(0, 0, 100, 40), TTextAlign::Leading, 0, 0, 40, 40},
        {ltrb(0, 0, 40, 100), TTextAlign::Leading, 0, 0, 40, 40},
        {ltrb(0, 0, 40, 100), TTextAlign::Center, 0, 30, 40, 70},
        {ltrb(0, 0, 40, 100), TTextAlign::Trailing, 0, 60, 40, 100},
        {ltrb(10, 20, 60, 70), TTextAlign::Center, 10, 20, 60, 70}, // already square
        {ltrb(10, 5, 30, 10), TTextAlign::Trailing, 25, 5, 30, 10},
    };
    for (const auto &r : rows)
        expectRect(SameRatioRect(r.in, r.a), r.l, r.t, r.r, r.b);
}

TEST(FuncMath, RectStretchRatio)
{
    // At 4:3 the full width of 100 needs a height of 75, which leaves 12.5 above and below.
    expectRect(RectStretchRatio(4, 3, ltrb(0, 0, 100, 100)), 0, 12.5, 100, 87.5);
    expectRect(RectStretchRatio(3, 4, ltrb(0, 0, 100, 100)), 12.5, 0, 87.5, 100);
    expectRect(RectStretchRatio(1, 1, ltrb(10, 0, 110, 50)), 35, 0, 85, 50);
    // A ratio with a zero or negative part leaves the rectangle as it was.
    expectRect(RectStretchRatio(0, 3, ltrb(1, 2, 3, 4)), 1, 2, 3, 4);
    expectRect(RectStretchRatio(4, -1, ltrb(1, 2, 3, 4)), 1, 2, 3, 4);
}

TEST(FuncMath, CirclePointsAndArcs)
{
    // Angles run clockwise from the top. The radius is half the width even when the height is
    // smaller: in 100 x 60 the point at 180 degrees lies at 30 + 50 = 80, below the rectangle.
    struct { QRectF r; double a, x, y; } rows[] = {
        {ltrb(0, 0, 100, 100), 90, 100, 50},
        {ltrb(0, 0, 100, 100), 0, 50, 0},
        {ltrb(0, 0, 100, 60), 180, 50, 80},
        {ltrb(0, 0, 100, 100), 270, 0, 50},
        {ltrb(10, 10, 30, 30), -90, 10, 20},
    };
    for (const auto &r : rows) {
        const QPointF p = AccRectAngle(r.r, r.a);
        EXPECT_NEAR(p.x(), r.x, 1e-9) << r.a;
        EXPECT_NEAR(p.y(), r.y, 1e-9) << r.a;
    }

    // An arc length becomes the angle it spans: 50 * pi / 2 on a radius of 50 is a quarter circle.
    // A negative length, as in the last check of this group, wraps to 270.
    EXPECT_NEAR(AccWidthDeg(ltrb(0, 0, 100, 100), 50 * M_PI / 2), 90, 1e-9);
    EXPECT_EQ(AccWidthDeg(ltrb(0, 0, 100, 100), 0), 0);
    EXPECT_EQ(AccWidthDeg(ltrb(0, 0, 0, 100), 5), 0); // zero width
    EXPECT_NEAR(AccWidthDeg(ltrb(0, 0, 100, 100), -50 * M_PI / 2), 270, 1e-9);

    expectRect(AccFloatRect(ltrb(10, 10, 20, 30), 2), 8, 8, 22, 32);
    expectRect(AccFloatRect(ltrb(10, 10, 20, 30), -3), 13, 13, 17, 27);

    QRectF r = ltrb(10, 10, 30, 50);
    // Changes the rectangle in place: it is moved, and its size of 20 x 40 is kept.
    SetCenterPoint(r, QPointF(0, 0));
    expectRect(r, -10, -20, 10, 20);
}
