/*
 * Paints a translucent veil with one cut-out and a label whose opacity follows an endlessly
 * looping animation. SetStep stores the geometry and text of a step and asks for a repaint. Start
 * and Stop only run the animation, so showing and sizing the widget is up to its user. A mouse
 * release is passed on through OnClick.
 */
#include "screens/MpRemindOverlay.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

TMpRemindOverlay::TMpRemindOverlay(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("RemindRectangle"));
    FAnim = new QVariantAnimation(this);
    FAnim->setStartValue(0.3);
    FAnim->setEndValue(1.0);
    FAnim->setDuration(500);
    FAnim->setLoopCount(-1);
    // Auto-reverse: up in the first half of a 1 s loop, down in the second.
    FAnim->setKeyValueAt(0.5, 1.0);
    // The end value must equal the start value, or the label would jump in opacity at each restart
    // of the loop.
    FAnim->setEndValue(0.3);
    FAnim->setDuration(1000);
    QObject::connect(FAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &V) {
        LabelOpacity = V.toDouble();
        update();
    });
    // Keeps the overlay from appearing along with its parent; it has to be shown explicitly.
    hide();
}

void TMpRemindOverlay::SetStep(const QRectF &Hole, bool Ellipse, float Radius1, const QString &Text, float FontSize,
                               TLabelPos Pos)
{
    HoleRect = Hole;
    HoleEllipse = Ellipse;
    Radius = Radius1;
    LabelText = Text;
    LabelFontSize = FontSize;
    LabelPos = Pos;
    update();
}

void TMpRemindOverlay::Start() { FAnim->start(); }

void TMpRemindOverlay::Stop() { FAnim->stop(); }

QRectF TMpRemindOverlay::LabelRect() const
{
    QFont f = font();
    // A pixel size must be above 0, so 0.5, cut to 0, becomes 1. paintEvent sets the same size;
    // otherwise the text would not fit this rectangle.
    f.setPixelSize(qMax(1, int(LabelFontSize)));
    const QFontMetricsF fm(f);
    const QSizeF s(fm.horizontalAdvance(LabelText) + 4, fm.height() + 4);
    QPointF p;
    switch (LabelPos) {
    case TLabelPos::Under: p = QPointF(HoleRect.center().x() - s.width() / 2, HoleRect.bottom() + Radius); break;
    case TLabelPos::BelowRight: p = QPointF(HoleRect.right(), HoleRect.bottom() + Radius); break;
    case TLabelPos::Above:
        p = QPointF(HoleRect.center().x() - s.width() / 2, HoleRect.top() - Radius - s.height());
        break;
    }
    // Kept inside the overlay.
    p.setX(qBound(0.0, p.x(), qMax(0.0, width() - s.width())));
    // The inner qMax holds the upper limit at 0, so a label taller than the overlay sits at the
    // top.
    p.setY(qBound(0.0, p.y(), qMax(0.0, height() - s.height())));
    return QRectF(p, s);
}

void TMpRemindOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRect(rect());
    QPainterPath hole;
    if (HoleEllipse)
        hole.addEllipse(HoleRect);
    else
        hole.addRoundedRect(HoleRect, Radius, Radius);
    // The hole is left unpainted, so the widgets below show through it.
    path = path.subtracted(hole);
    p.fillPath(path, QColor(0, 0, 0, int(0.9 * 255)));
    // The gold label with a white shadow.
    QFont f = font();
    f.setPixelSize(qMax(1, int(LabelFontSize)));
    p.setFont(f);
    const QRectF r = LabelRect();
    // Set after the veil is filled, so only the label pulses.
    p.setOpacity(LabelOpacity);
    p.setPen(Qt::white);
    p.drawText(r.translated(1, 1), Qt::AlignCenter, LabelText);
    p.setPen(QColor(0xFF, 0xD7, 0x00));
    p.drawText(r, Qt::AlignCenter, LabelText);
}

void TMpRemindOverlay::mouseReleaseEvent(QMouseEvent *E)
{
    E->accept();
    if (OnClick)
        OnClick();
}
