/*
 * Draws a widget's picture with inverted colours and lets a double click restore a text panel's
 * original font size, which InstallZoomReset keeps in a dynamic property of the panel for
 * ResetZoom to read.
 */
#include "almanac/screens/ScreenEffects.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QTextBrowser>

namespace {

constexpr const char *BaseSizeProperty = "ZoomBasePointSize";

class TZoomResetFilter : public QObject {
public:
    TZoomResetFilter(QTextBrowser *Panel) : QObject(Panel), FPanel(Panel) {}

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonDblClick)
            ResetZoom(FPanel);
        return false; // the click still selects as usual
    }

private:
    QTextBrowser *FPanel;
};

} // namespace

void TMpInvertEffect::draw(QPainter *P)
{
    QPoint offset;
    const QPixmap pm = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pm.isNull())
        return;
    QImage img = pm.toImage();
    img.invertPixels();
    const QTransform t = P->worldTransform();
    // The offset is in device pixels, so the world transform must be out of the way, or position
    // and scale would be applied twice.
    P->setWorldTransform(QTransform());
    P->drawImage(offset, img);
    P->setWorldTransform(t);
}

void InstallZoomReset(QTextBrowser *Panel)
{
    if (!Panel)
        return;
    Panel->setProperty(BaseSizeProperty, Panel->font().pointSizeF());
    Panel->viewport()->installEventFilter(new TZoomResetFilter(Panel));
}

void ResetZoom(QTextBrowser *Panel)
{
    const QVariant base = Panel ? Panel->property(BaseSizeProperty) : QVariant();
    // No property, or a size of -1 from a font set in pixels, leaves the panel alone.
    if (!base.isValid() || base.toDouble() <= 0)
        return;
    QFont f = Panel->font();
    if (f.pointSizeF() == base.toDouble())
        return;
    f.setPointSizeF(base.toDouble());
    Panel->setFont(f);
}
