#include "ui/Graphics.h"

#include <QtCore/QFile>
#include <QtGui/QFont>

float GlobelMpFontScale = 0.95f;
bool UseDefFont = true;
QString DefFontName = QStringLiteral("微軟正黑體");
bool TextBorder = false;
// White at opacity 0.6, thickness 5, round caps and joins.
TVadStroke TextBorderStroke{5, 0x99FFFFFF, scRound, sdSolid, sjRound, bkSolid};
bool GridLineBorder = false;
bool InOutLineBorder = false;

static void initVadImages()
{
    Q_INIT_RESOURCE(vadimages);
}

void InitVadResources()
{
    static bool done = false;
    if (!done) {
        initVadImages();
        done = true;
    }
}

bool LoadResourceImage(QImage &Bitmap1, const QString &IDStr)
{
    InitVadResources();
    const QString path = QStringLiteral(":/vad/") + IDStr;
    if (IDStr.isEmpty() || !QFile::exists(path)) {
        Bitmap1 = QImage(0, 0, QImage::Format_ARGB32_Premultiplied);
        return false;
    }
    QImage img;
    if (!img.load(path, "PNG")) {
        Bitmap1 = QImage();
        return false;
    }
    Bitmap1 = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

QImage ResourceImageListItem(const QString &ListName, int Index)
{
    QImage strip;
    if (!LoadResourceImage(strip, ListName) || strip.height() <= 0 || Index < 0)
        return QImage();
    const int side = strip.height();
    if ((Index + 1) * side > strip.width())
        return QImage();
    return strip.copy(Index * side, 0, side, side);
}

void MapSystemFonts()
{
    const QString cjk = QStringLiteral("Noto Sans CJK TC");
    QFont::insertSubstitution(QStringLiteral("微軟正黑體"), cjk);
    QFont::insertSubstitution(QStringLiteral("Tahoma"), cjk);
}
