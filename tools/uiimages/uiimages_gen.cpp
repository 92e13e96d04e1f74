// Draws the program's small pictures (mark, moon phases, handles, shadow,
// line symbols, button and menu image lists) with QPainter and writes them
// as PNG files with a Qt resource list. Every drawing here is our own.
// Usage: uiimages_gen <output folder>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Gives every picture its canvas. A new QImage holds undefined pixels, so the fill is what makes
// the parts not painted later come out transparent.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The sizes are tuned to each other: the ring's 14 wide pen covers radius 75 to 89, and the
// spokes, lengthened by the pen's default square caps of 7, reach from 37 to 73, so they stop just
// short of it.
QImage mark()
{
    QImage img = blank(256, 256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8B, 0x1A, 0x1A));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    p.setPen(QPen(QColor(0xF4, 0xD0, 0x7A), 14));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(128, 128), 82, 82);
    // Eight short spokes and a centre dot: a plain compass-like sign.
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees; y grows downwards, so i = 2 gives the spoke from (128, 172) to
        // (128, 194), below the centre.
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(128 + 44 * std::cos(a), 128 + 44 * std::sin(a)),
                   QPointF(128 + 66 * std::cos(a), 128 + 66 * std::sin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xD0, 0x7A));
    p.drawEllipse(QPointF(128, 128), 18, 18);
    return img;
}

// Thirty phases of 50 x 50 side by side: new moon at 0, full at 15.
QImage moon()
{
    QImage img = blank(1500, 50);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 30; ++k) {
        // Each phase keeps a 3 pixel margin in its 50 pixel cell, so neighbours do not touch: k =
        // 1 covers x from 53 to 97.
        const QRectF disc(k * 50 + 3, 3, 44, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 70));
        p.drawEllipse(disc);
        // Dividing by 30 and not 29 lets the strip wrap round: the last picture is 29/30 of the
        // cycle, and the next step would be picture 0 again.
        const double phase = k / 30.0;                 // 0..1
        const double c = std::cos(2 * M_PI * phase);   // 1 new, -1 full
        const double half = disc.width() / 2;
        QPainterPath lit;
        // The lit half (right while waxing, left while waning) plus or minus an ellipse.
        const bool waxing = phase <= 0.5;
        QPainterPath halfDisc;
        halfDisc.moveTo(disc.center());
        // Qt counts angles counter-clockwise from three o'clock. Starting at -90 (the bottom) and
        // sweeping 180 passes the right side; starting at 90 (the top) passes the left.
        halfDisc.arcTo(disc, waxing ? -90 : 90, 180);
        halfDisc.closeSubpath();
        // The ellipse is as high as the disc and |c| times as wide; its edge is the border between
        // light and dark. For k = 5, c is 0.5 and ew is 11 of the radius 22.
        const double ew = std::abs(c) * half;
        QPainterPath ell;
        ell.addEllipse(QRectF(disc.center().x() - ew, disc.top(), 2 * ew, disc.height()));
        // Near new moon the ellipse is cut out of the half disc and leaves a crescent; near full
        // moon it is added and bulges into the other half. At k = 0 it covers the whole half, so
        // nothing is lit; at k = 15 it fills the disc.
        lit = c > 0 ? halfDisc.subtracted(ell) : halfDisc.united(ell);
        p.setBrush(QColor(250, 236, 170));
        p.drawPath(lit);
    }
    return img;
}

// The 2 wide pen lies half outside the circle, so the dot covers 2 to 22 of the 24 pixels and its
// edge is not clipped.
QImage resizeDot()
{
    QImage img = blank(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 110, 220), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    return img;
}

// Black fades from alpha 90 in the top row towards 0 at the bottom. The columns are all alike, so
// the picture can be stretched sideways without a visible change.
QImage shadowBottom()
{
    QImage img = blank(8, 10);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 10);
    g.setColorAt(0, QColor(0, 0, 0, 90));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(img.rect(), g);
    return img;
}

// Line value v: 0 young yin, 1 young yang, 2 old yin, 3 old yang.
void drawBit(QPainter &p, const QRectF &r, int v)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    // The bar takes 30 percent of the height, centred: in the 60 x 28 frame of bit() it is 8.4
    // high and starts at y = 11.8.
    const double barH = r.height() * 0.3, y = r.center().y() - barH / 2;
    const bool yang = v == 1 || v == 3;
    if (yang) {
        p.drawRect(QRectF(r.left(), y, r.width(), barH));
    } else {
        // Two pieces of 42 percent leave a gap of 16 percent: 25.2, 9.6 and 25.2 for a width of
        // 60.
        p.drawRect(QRectF(r.left(), y, r.width() * 0.42, barH));
        p.drawRect(QRectF(r.right() - r.width() * 0.42, y, r.width() * 0.42, barH));
    }
    if (v >= 2) { // moving lines carry a red mark in the middle
        p.setPen(QPen(QColor(200, 30, 30), r.height() * 0.1));
        // Without this the dark brush of the bar would fill the ring of value 3.
        p.setBrush(Qt::NoBrush);
        const QPointF c = r.center();
        // The mark's half height of 0.28 exceeds the bar's 0.15, so it shows above and below the
        // bar. Value 3 gets a ring, value 2 a cross.
        const double s = r.height() * 0.28;
        if (v == 3)
            p.drawEllipse(c, s, s);
        else {
            p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
            p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
        }
    }
}

QImage bit(int v)
{
    QImage img = blank(64, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawBit(p, QRectF(2, 2, 60, 28), v);
    return img;
}

// One simple glyph per index, drawn in a 48 x 48 frame.
void drawGlyph(QPainter &p, const QRectF &f, int i, const QColor &ink)
{
    // Sets its own pen and brush, because imageList may have left the disc's brush active, which
    // would fill the closed shapes.
    p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = f.center();
    // Half the glyph's extent: 14.4 in a 48 frame, so glyphs run from about 9.6 to 38.4 before the
    // pen's width is added.
    const double s = f.width() * 0.3;
    // Points are offsets from the frame's centre, with y downwards, which keeps the shapes below
    // independent of the cell.
    auto poly = [&](std::initializer_list<QPointF> pts) {
        QPolygonF pg;
        for (const QPointF &q : pts)
            pg << c + q;
        p.drawPolyline(pg);
    };
    // The index wraps after 16, and 15 falls to the default. The case order fixes the cell order
    // of both image lists, so moving a case changes which picture an index shows.
    switch (i % 16) {
    case 0: poly({{s / 2, -s}, {-s / 2, 0}, {s / 2, s}}); break;           // back
    case 1: poly({{-s / 2, -s}, {s / 2, 0}, {-s / 2, s}}); break;          // forward
    case 2: poly({{-s, s / 2}, {0, -s / 2}, {s, s / 2}}); break;           // up
    case 3: poly({{-s, -s / 2}, {0, s / 2}, {s, -s / 2}}); break;          // down
    case 4: poly({{-s, 0}, {s, 0}}); poly({{0, -s}, {0, s}}); break;       // add
    case 5: poly({{-s, 0}, {s, 0}}); break;                                // remove
    case 6: poly({{-s, 0}, {-s / 3, s * 0.7}, {s, -s * 0.7}}); break;      // ok
    case 7: poly({{-s, -s}, {s, s}}); poly({{-s, s}, {s, -s}}); break;     // close
    case 8: p.drawEllipse(c, s, s); p.drawEllipse(c, s / 3, s / 3); break; // settings
    case 9: p.drawEllipse(c + QPointF(-s / 4, -s / 4), s * 0.6, s * 0.6);
            poly({{s * 0.2, s * 0.2}, {s, s}}); break;                     // search
    case 10: p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s)); break; // page
    case 11: poly({{-s, s}, {s, s}}); poly({{0, -s}, {0, s / 2}});
             poly({{-s / 2, 0}, {0, s / 2}, {s / 2, 0}}); break;           // save
    case 12: p.drawRect(QRectF(c.x() - s, c.y() - s / 3, 2 * s, s));
             p.drawRect(QRectF(c.x() - s / 2, c.y() - s, s, s * 2 / 3));
             p.drawRect(QRectF(c.x() - s / 2, c.y() + s * 2 / 3, s, s / 3)); break; // print
    case 13: p.drawEllipse(c, s, s); poly({{0, -s / 2}, {0, 0}, {s / 2, 0}}); break; // time
    case 14: p.drawRoundedRect(QRectF(c.x() - s, c.y() - s * 0.7, 2 * s, 1.4 * s), 4, 4);
             p.drawEllipse(c, s / 3, s / 3); break;                        // picture
    default: for (int k = -1; k <= 1; ++k) poly({{-s, k * s * 0.6}, {s, k * s * 0.6}}); break; // menu
    }
}

// Cell i starts at x = 48 * i and holds glyph i, with or without a coloured disc behind it.
QImage imageList(int count, bool discs)
{
    QImage img = blank(48 * count, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        const QRectF f(i * 48, 0, 48, 48);
        if (discs) {
            p.setPen(Qt::NoPen);
            // Steps of 47 degrees set neighbouring hues well apart; 47 and 360 share no factor, so
            // no hue repeats within 360 cells. Cell 8 gets 376 - 360 = 16.
            p.setBrush(QColor::fromHsv((i * 47) % 360, 150, 200));
            p.drawEllipse(f.adjusted(2, 2, -2, -2));
        }
        // Drawn after the disc, or the disc would cover it.
        drawGlyph(p, f, i, discs ? QColor(Qt::white) : QColor(50, 50, 50));
    }
    return img;
}

// The cell number is the line value given to drawBit, so the order of the cells must follow those
// values.
QImage divinList()
{
    QImage img = blank(48 * 4, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int v = 0; v < 4; ++v)
        drawBit(p, QRectF(v * 48 + 4, 12, 40, 24), v);
    return img;
}

} // namespace

// Returns 2 for wrong usage and 1 when a file cannot be written. No application object is needed
// for painting shapes on a QImage; drawing text would need a QGuiApplication.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: uiimages_gen <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Each name serves as file name and as resource alias, so renaming one changes the path the
    // picture is loaded by. The lambdas bind the arguments of the functions that take some.
    const std::pair<const char *, std::function<QImage()>> pics[] = {
        {"VadMark", mark},
        {"Moon", moon},
        {"ResizeDot", resizeDot},
        {"ShadowBottom", shadowBottom},
        {"Bit0", [] { return bit(0); }},
        {"Bit1", [] { return bit(1); }},
        {"Bit2", [] { return bit(2); }},
        {"Bit3", [] { return bit(3); }},
        {"ButtonList", [] { return imageList(16, false); }},
        {"MenuList", [] { return imageList(16, true); }},
        {"DivinList", divinList},
    };
    QFile qrc(out + QStringLiteral("/vadimages.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // Declared after qrc, so it is destroyed first and flushes its buffer while the file is still
    // open.
    QTextStream ts(&qrc);
    ts << "<RCC>\n  <qresource prefix=\"/vad\">\n";
    for (const auto &[name, draw] : pics) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".png");
        if (!draw().save(out + QLatin1Char('/') + file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
        // The alias drops the extension: Moon.png is reached as ":/vad/Moon". The file name is
        // relative to the list, so the pictures must stay beside it.
        ts << "    <file alias=\"" << name << "\">" << file << "</file>\n";
    }
    ts << "  </qresource>\n</RCC>\n";
    return 0;
}
