// Draws the main window's pictures with QPainter: the logo "Velmora", the tiled
// background "Velmora_BackPurple", the shadows "ShadowLeft" and "ShadowTop", the busy
// image "tgWait" and the module images "SoftList" (41 squares side by side, one per
// module number). Copies the given style sheet in as "DefaultStyle.qss" and writes
// the resource list. Usage: appimages_gen <output folder> <style sheet>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtCore/QtMath>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// A new QImage holds uninitialised memory, so it must be cleared before anything translucent or
// partial is painted on it.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage logo()
{
    QImage img = blank(480, 160);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A ring of eight short strokes around a disc, then the name.
    const QPointF c(80, 80);
    // The gradient runs to radius 60 but the disc ends at 44, so the darkest gold is never
    // reached.
    QRadialGradient g(c, 60);
    g.setColorAt(0, QColor(255, 236, 170));
    g.setColorAt(1, QColor(196, 140, 40));
    p.setBrush(g);
    p.setPen(QPen(QColor(90, 50, 10), 3));
    p.drawEllipse(c, 44, 44);
    // Strokes stand 45 degrees apart and run from radius 52 to 66, clear of the disc and inside
    // the 80 available around the centre.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(c + d * 52, c + d * 66);
    }
    p.setPen(QPen(QColor(90, 50, 10), 4));
    p.drawLine(c + QPointF(-22, 0), c + QPointF(22, 0));
    p.drawLine(c + QPointF(-22, -14), c + QPointF(-4, -14));
    p.drawLine(c + QPointF(4, -14), c + QPointF(22, -14));
    p.drawLine(c + QPointF(-22, 14), c + QPointF(22, 14));
    // Qt substitutes another font when this family is not installed, so the lettering depends on
    // the machine that runs the tool.
    QFont f(QStringLiteral("Noto Sans CJK TC"));
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 240, 200));
    // The emblem fills the left 160 pixels; the name gets the remaining 320.
    p.drawText(QRectF(160, 0, 320, 160), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Velmora"));
    return img;
}

QImage backPurple()
{
    QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(58, 28, 84));
    p.setRenderHint(QPainter::Antialiasing);
    // A faint lattice that tiles seamlessly.
    p.setPen(QPen(QColor(86, 48, 118), 2));
    // The loop includes 256 on purpose: a 2-pixel line on the border is half cut off, and the line
    // at 256 supplies the half that joins the one at 0 of the next tile.
    for (int i = 0; i <= 256; i += 64) {
        p.drawLine(i, 0, i, 256);
        p.drawLine(0, i, 256, i);
    }
    p.setPen(QPen(QColor(72, 38, 102), 1));
    p.setBrush(Qt::NoBrush);
    for (int x = 0; x < 256; x += 64)
        for (int y = 0; y < 256; y += 64)
            p.drawEllipse(QRectF(x + 16, y + 16, 32, 32));
    return img;
}

QImage shadow(bool Left)
{
    QImage img = Left ? blank(16, 64) : blank(64, 16);
    QPainter p(&img);
    // Only one coordinate of the end point is non-zero, so the shade fades across the 16-pixel
    // side and is constant along the 64-pixel one.
    QLinearGradient g(0, 0, Left ? 16 : 0, Left ? 0 : 16);
    g.setColorAt(0, QColor(0, 0, 0, 140));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(img.rect(), g);
    return img;
}

QImage wait()
{
    QImage img = blank(96, 96);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(48, 48);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        const QPointF d(std::cos(a), std::sin(a));
        // Opacity climbs from 60 to 60 + 11 * 16 = 236, within the limit of 255. With y pointing
        // down the spokes brighten clockwise.
        p.setPen(QPen(QColor(255, 255, 255, 60 + i * 16), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + d * 24, c + d * 40);
    }
    return img;
}

QImage softList()
{
    // Square i starts at i * 96, so a module's number is also its place in the strip; the whole
    // image is 41 * 96 = 3936 pixels wide.
    constexpr int side = 96;
    constexpr int count = 41;
    QImage img = blank(side * count, side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Noto Sans CJK TC"));
    f.setPixelSize(36);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < count; ++i) {
        const QRectF r(i * side + 6, 6, side - 12, side - 12);
        // Steps of 137 degrees keep neighbours far apart in hue: 0, 137, 274, then 411 - 360 = 51.
        // No hue repeats within the 41 squares, as 137 and 360 share no factor.
        QColor base = QColor::fromHsv((i * 137) % 360, 150, 200);
        // Moving the gradient's centre up and left makes the disc look lit from that corner.
        QRadialGradient g(r.center() - QPointF(14, 14), r.width());
        g.setColorAt(0, base.lighter(140));
        g.setColorAt(1, base.darker(140));
        p.setPen(QPen(base.darker(200), 2));
        p.setBrush(g);
        p.drawEllipse(r);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString::number(i));
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the pictures are drawn, because Qt needs the application object for fonts
    // and text.
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: appimages_gen <output folder> <style sheet>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Each name serves as both file name and resource alias, so renaming an entry changes the path
    // the program has to load.
    const std::vector<std::pair<const char *, std::function<QImage()>>> pictures = {
        {"Velmora", logo},
        {"Velmora_BackPurple", backPurple},
        {"ShadowLeft", [] { return shadow(true); }},
        {"ShadowTop", [] { return shadow(false); }},
        {"tgWait", wait},
        {"SoftList", softList},
    };
    QFile qrc(out + QStringLiteral("/appimages.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream ts(&qrc);
    ts << "<RCC>\n  <qresource prefix=\"/vad\">\n";
    for (const auto &[name, draw] : pictures) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".png");
        if (!draw().save(out + QLatin1Char('/') + file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        // The alias drops the extension: Velmora.png is reached as :/vad/Velmora.
        ts << "    <file alias=\"" << name << "\">" << file << "</file>\n";
    }
    const QString style = out + QStringLiteral("/DefaultStyle.qss");
    // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first.
    QFile::remove(style);
    if (!QFile::copy(QString::fromLocal8Bit(argv[2]), style)) {
        std::fprintf(stderr, "cannot copy the style sheet\n");
        return 1;
    }
    ts << "    <file alias=\"DefaultStyle.qss\">DefaultStyle.qss</file>\n";
    // The stream is declared after the file and so is destroyed before it, which flushes this text
    // while the file is still open.
    ts << "  </qresource>\n</RCC>\n";
    return 0;
}
