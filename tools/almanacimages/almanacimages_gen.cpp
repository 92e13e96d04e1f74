// Draws the tiled backgrounds of the almanac pages with QPainter: "BackRed.png"
// (the day view) and "BackYellow.png" (the hour view), pale paper with a faint
// lattice, 128 x 128 so that they tile without seams.
// Usage: almanacimages_gen <output folder>
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <cstdio>

namespace {

QImage Tile(QColor Paper, QColor Line)
{
    const int n = 128;
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(Paper);
    QPainter p(&img);
    // A fixed speckle (a small linear congruential sequence): the same bytes on every build.
    quint32 seed = 12345;
    for (int i = 0; i < 900; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int((seed >> 8) % n);
        seed = seed * 1103515245u + 12345u;
        const int y = int((seed >> 8) % n);
        p.setPen(Paper.darker(103 + int(seed % 4)));
        p.drawPoint(x, y);
    }
    p.setPen(QPen(Line, 1));
    for (int k = 0; k < n; k += 32) {
        p.drawLine(k, 0, k, n - 1);
        p.drawLine(0, k, n - 1, k);
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: almanacimages_gen <output folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    const bool ok = Tile(QColor(255, 244, 240), QColor(250, 226, 220)).save(dir.filePath(QStringLiteral("BackRed.png"))) &&
                    Tile(QColor(255, 252, 232), QColor(246, 238, 200)).save(dir.filePath(QStringLiteral("BackYellow.png")));
    return ok ? 0 : 1;
}
