/*
 * Renders a widget into an image of a chosen scale, and converts child widget positions to
 * fractions of a rectangle and back. ScreenshotScale settles the size first, then paints either
 * the present layout or a temporary one that it undoes. InitMarginScale and MarginScale are a pair
 * that match children by order alone.
 */
#include "ui/ControlsHelper.h"

#include "foundation/ConstsFolders.h"
#include "ui/GraphicsHelper.h"
#include "ui/Objects.h"
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <cmath>

QImage ScreenshotScale(QWidget *Control, float RetinaScale1, const QRectF &MarginScale, TAlphaColor BackColor1)
{
    if (!Control)
        return QImage();
    const float s = std::fabs(RetinaScale1);
    double w = Control->width() * s, h = Control->height() * s;
    double r = 1;
    // The factors multiply up: 6000 x 3000 goes to 5400, 4320, then 3024 x 1512, as 0.9, 0.8 and
    // 0.7 are each applied to the last result.
    while (!(w < 4000 && h < 4000) && r > 0.05) {
        r -= 0.1;
        w *= r;
        h *= r;
    }
    QImage bmp;
    const QSizeF got = TrySetSize(bmp, static_cast<float>(w), static_cast<float>(h));
    if (bmp.isNull())
        return bmp;
    w = got.width();
    h = got.height();
    bmp.fill(QColor::fromRgba(BackColor1));
    // MarginScale holds four fractions, not a place: 0.05 for each side of a 1000 x 500 picture
    // leaves (50, 50) to (950, 450).
    const double e = std::max(w, h);
    const QRectF draw(QPointF(e * MarginScale.left(), e * MarginScale.top()),
                      QPointF(w - e * MarginScale.right(), h - e * MarginScale.bottom()));
    auto *chart = dynamic_cast<TVadControl *>(Control);
    auto paintInto = [&]() {
        QPainter p(&bmp);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(draw.topLeft());
        if (Control->width() > 0 && Control->height() > 0)
            p.scale(draw.width() / Control->width(), draw.height() / Control->height());
        // Leaving out DrawWindowBackground lets BackColor1 show where the control paints nothing.
        Control->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    if (RetinaScale1 < 0) {
        paintInto();
    } else {
        // Laid out at the picture's size, one device pixel per unit, for the shot.
        const QRect saved = Control->geometry();
        const float savedScale = RetinaScale;
        RetinaScale = 1;
        Control->resize(static_cast<int>(w), static_cast<int>(h));
        if (chart)
            chart->ShowUpdate();
        paintInto();
        // The global scale goes back before the geometry, so that the control's own layout is
        // rebuilt with the scale it had.
        RetinaScale = savedScale;
        Control->setGeometry(saved);
        if (chart)
            chart->ShowUpdate();
    }
    return bmp;
}

std::vector<QRectF> InitMarginScale(const QWidget *Control, const QRectF &DesRect)
{
    std::vector<QRectF> out;
    if (!Control || DesRect.width() == 0 || DesRect.height() == 0)
        return out;
    const double W = DesRect.width(), H = DesRect.height();
    for (const QObject *o : Control->children()) {
        const auto *c = qobject_cast<const QWidget *>(o);
        if (!c)
            continue;
        const QRectF g(c->geometry());
        // Right and bottom are measured from the far edges: in a 200 x 100 DesRect at the origin,
        // a child from (20, 10) to (80, 40) gives 0.1, 0.1, -0.6, -0.6, which MarginScale in 400 x
        // 200 turns into (40, 20) to (160, 80).
        out.push_back(QRectF(QPointF((g.left() - DesRect.left()) / W, (g.top() - DesRect.top()) / H),
                             QPointF((g.right() - DesRect.right()) / W, (g.bottom() - DesRect.bottom()) / H)));
    }
    return out;
}

void MarginScale(QWidget *Control, const QRectF &DesRect, const std::vector<QRectF> &Margins)
{
    if (!Control)
        return;
    const double W = DesRect.width(), H = DesRect.height();
    size_t i = 0;
    Control->setUpdatesEnabled(false);
    // Adding, removing or restacking children since InitMarginScale shifts the pairing; children
    // beyond the end of Margins stay where they are.
    for (QObject *o : Control->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (!c)
            continue;
        if (i >= Margins.size())
            break;
        const QRectF &m = Margins[i++];
        const QPointF tl(DesRect.left() + W * m.left(), DesRect.top() + H * m.top());
        const QPointF br(DesRect.right() + W * m.right(), DesRect.bottom() + H * m.bottom());
        c->setGeometry(QRectF(tl, br).toRect());
    }
    Control->setUpdatesEnabled(true);
}
