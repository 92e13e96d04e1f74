/*
 * Checks Canvas by comparing whole pictures and by holding its text measurements against Qt's own.
 * In the picture tests one drawing function runs twice, on a transparent image and on an image
 * full of old pixels opened with the second constructor argument true, and the two results must be
 * equal. A separate test leaves that argument out and looks for an old pixel. The measuring test
 * needs no picture and changes the font of one Canvas step by step, so each check depends on the
 * settings made before it.
 */
#include "ui/Canvas.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A picture full of leftovers, as a re-used picture is before a render.
QImage dirtyPicture()
{
    // Size and format must match those in onTransparent, because QImage's comparison also fails on
    // a difference in either.
    QImage img(40, 30, QImage::Format_ARGB32_Premultiplied);
    // The alpha is FF, so the raw premultiplied value written here is also what pixel() returns
    // later.
    img.fill(0xFF12345Fu);
    return img;
}

// The same drawing on a fresh transparent picture, the way it was always done.
QImage onTransparent(const std::function<void(Canvas &)> &Draw)
{
    QImage img(40, 30, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner block destroys the Canvas before the image is handed back, so the comparison
        // sees the finished picture.
        Canvas c(img);
        Draw(c);
    }
    return img;
}

QImage onDirtyWithStartClear(const std::function<void(Canvas &)> &Draw)
{
    QImage img = dirtyPicture();
    {
        Canvas c(img, true);
        Draw(c);
    }
    return img;
}

} // namespace

// StartClear must give exactly the picture a transparent start gives, whether
// the first drawing covers the picture or not.
TEST(Canvas, StartClearDrawsAsOnATransparentPicture)
{
    struct Case {
        const char *name;
        std::function<void(Canvas &)> draw;
    };
    // The cases differ in whether the first drawing overwrites each pixel with an opaque colour.
    // Where it does not, old pixels would show through unless they were cleared first; with
    // nothing drawn at all they must still go.
    const Case cases[] = {
        {"nothing drawn", [](Canvas &) {}},
        {"opaque background over all",
         [](Canvas &c) {
             c.Fill.Color = 0xFF336699;
             c.FillRect(QRectF(0, 0, 40, 30), 0, 0, 1);
             // A second, smaller fill would expose a clear that came late and wiped the
             // background.
             c.Fill.Color = 0xFFFF0000;
             c.FillRect(QRectF(5, 5, 10, 10), 0, 0, 1);
         }},
        {"opaque background larger than the picture",
         [](Canvas &c) {
             c.Fill.Color = 0xFF336699;
             c.FillRect(QRectF(-3, -3, 50, 40), 0, 0, 1);
         }},
        {"translucent background", [](Canvas &c) {
             c.Fill.Color = 0x80336699;
             c.FillRect(QRectF(0, 0, 40, 30), 0, 0, 1);
         }},
        {"opaque background at half opacity", [](Canvas &c) {
             c.Fill.Color = 0xFF336699;
             c.FillRect(QRectF(0, 0, 40, 30), 0, 0, 0.5f);
         }},
        {"background short of the right edge", [](Canvas &c) {
             c.Fill.Color = 0xFF336699;
             // The rectangle ends at 39.5 in a picture 40 wide, so column 39 is only half covered.
             c.FillRect(QRectF(0, 0, 39.5, 30), 0, 0, 1);
         }},
        {"rounded background", [](Canvas &c) {
             c.Fill.Color = 0xFF336699;
             c.FillRect(QRectF(0, 0, 40, 30), 6, 6, 1);
         }},
        {"background moved by the matrix", [](Canvas &c) {
             // Shifted by 4, a rectangle of the picture's own size leaves columns 0 to 3
             // uncovered.
             c.SetMatrix(QTransform::fromTranslate(4, 0));
             c.Fill.Color = 0xFF336699;
             c.FillRect(QRectF(0, 0, 40, 30), 0, 0, 1);
         }},
        {"line first", [](Canvas &c) {
             c.Stroke.Color = 0xFF00FF00;
             c.Stroke.Thickness = 2;
             c.DrawLine(QPointF(0, 0), QPointF(40, 30), 1);
             c.Fill.Color = 0xFF336699;
             c.FillRect(QRectF(0, 0, 40, 30), 0, 0, 1);
         }},
        {"text first", [](Canvas &c) {
             c.Font.Size = 12;
             c.FillText(QRectF(0, 0, 40, 30), QStringLiteral("甲"), false, 1, TTextAlign::Center, TTextAlign::Center);
         }},
        {"ellipse", [](Canvas &c) { c.FillEllipse(QRectF(2, 2, 20, 20), 1); }},
        {"drawn through the painter", [](Canvas &c) { c.painter()->fillRect(QRect(1, 1, 5, 5), Qt::red); }},
        {"cleared to a colour", [](Canvas &c) { c.Clear(0x40FF0000); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(onDirtyWithStartClear(k.draw), onTransparent(k.draw));
    }
}

TEST(Canvas, WithoutStartClearThePictureIsKept)
{
    QImage img = dirtyPicture();
    {
        Canvas c(img);
        c.FillRect(QRectF(0, 0, 5, 5), 0, 0, 1);
    }
    EXPECT_EQ(img.pixel(20, 20), 0xFF12345Fu);
}

// Measurements follow every change of the font.
TEST(Canvas, MeasuresWithTheCurrentFont)
{
    Canvas c;
    const QString s = QStringLiteral("甲子 ab");
    // Reads c.qfont() anew at each call, so a width kept from an earlier font would differ from
    // it.
    auto expected = [&] {
        const QFontMetricsF fm(c.qfont(), Canvas::MeasureDevice());
        return std::pair(fm.horizontalAdvance(s), fm.height());
    };
    c.Font.Size = 10;
    const double w10 = c.TextWidth(s);
    EXPECT_DOUBLE_EQ(w10, expected().first);
    c.Font.Size = 20;
    EXPECT_DOUBLE_EQ(c.TextWidth(s), expected().first);
    // Doubling the size should about double the width; 1.5 leaves room for rounding and still
    // fails if the size had no effect.
    EXPECT_GT(c.TextWidth(s), 1.5 * w10);
    EXPECT_DOUBLE_EQ(c.TextHeight(s), expected().second);
    c.Font.Style = TTextFontStyles(TTextFontStyle::Bold);
    EXPECT_TRUE(c.qfont().bold());
    EXPECT_DOUBLE_EQ(c.TextWidth(s), expected().first);
    c.Font.Family = QStringLiteral("Tahoma");
    EXPECT_EQ(c.qfont().family(), QStringLiteral("Tahoma"));
    const QRectF r = c.MeasureText(QRectF(0, 0, 200, 100), s, TTextAlign::Leading, TTextAlign::Leading);
    EXPECT_DOUBLE_EQ(r.width(), expected().first);
    EXPECT_DOUBLE_EQ(r.height(), expected().second);
}
