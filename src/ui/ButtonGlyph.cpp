/*
 * Recolours a picture from a resource list in a button's text colour and sets it as the button's
 * icon. SetButtonGlyph stores the index as a property on the button and hooks in one shared
 * filter, which reads it back to redraw the icon after a polish, palette or style event.
 */
#include "ui/ButtonGlyph.h"
#include "ui/Graphics.h"
#include "ui/GraphicsHelper.h"
#include <QtCore/QEvent>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>

namespace {
constexpr char kGlyphProp[] = "ButtonGlyph";

// The glyph's shape in the button's text colour, kept at 3:1 on its face.
void tint(QAbstractButton *B)
{
    const QImage shape = ResourceImageListItem(QStringLiteral("ButtonList"), B->property(kGlyphProp).toInt());
    if (shape.isNull())
        return;
    const QPalette &pal = B->palette();
    const QRgb ink = ReadableOn(pal.color(QPalette::ButtonText).rgba() | 0xFF000000u,
                                pal.color(QPalette::Button).rgba() | 0xFF000000u, 3.0);
    QImage img = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    // SourceIn keeps the shape's alpha and takes only the colour from the fill, so soft edges stay
    // soft and empty pixels empty.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), QColor::fromRgb(ink));
    p.end();
    B->setIcon(QIcon(QPixmap::fromImage(img)));
}

class TGlyphFollower : public QObject {
public:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::Polish:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            if (auto *b = qobject_cast<QAbstractButton *>(Watched))
                tint(b);
            break;
        default:
            break;
        }
        return false;
    }
};
}

bool SetButtonGlyph(QAbstractButton *Button, int Index)
{
    if (!Button || ResourceImageListItem(QStringLiteral("ButtonList"), Index).isNull())
        return false;
    static TGlyphFollower follower;
    // Set before tint runs, as tint reads the index from the button.
    Button->setProperty(kGlyphProp, Index);
    Button->removeEventFilter(&follower);
    Button->installEventFilter(&follower);
    tint(Button);
    return true;
}
