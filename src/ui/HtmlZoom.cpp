/*
 * Turns wheel, pinch and mouse events on a text browser's viewport into a zoom factor or into
 * scroll bar moves. The event filter hands zoom gestures to SetZoom, which derives the panel's
 * font from the one it had at zoom 1 and then has ScalePictures resize the images. Changed content
 * comes back through the document's signal, so new pictures get the current zoom. Press, drag and
 * hold share a few flags that decide whether the browser sees the release, and so whether a link
 * is followed.
 */
#include "ui/HtmlZoom.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGestureEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A picture's size at zoom 1, kept in its format.
constexpr int NaturalSizeProperty = QTextFormat::UserProperty + 1;
// One wheel notch of Ctrl+wheel.
constexpr double WheelStep = 1.1;

// Yields an invalid size when the format gives no full size and the resource is no picture. A
// 400x200 picture with width 100 alone gives 100x50.
QSizeF PictureSize(QTextDocument *Doc, const QTextImageFormat &F)
{
    if (F.width() > 0 && F.height() > 0)
        return QSizeF(F.width(), F.height());
    const QVariant v = Doc->resource(QTextDocument::ImageResource, QUrl(F.name()));
    QSizeF s = v.canConvert<QImage>() ? QSizeF(v.value<QImage>().size())
               : v.canConvert<QPixmap>() ? QSizeF(v.value<QPixmap>().size())
                                         : QSizeF();
    // A single given side keeps the picture's ratio.
    if (s.height() > 0 && F.width() > 0)
        s = QSizeF(F.width(), F.width() * s.height() / s.width());
    else if (s.width() > 0 && F.height() > 0)
        s = QSizeF(F.height() * s.width() / s.height(), F.height());
    return s;
}

} // namespace

THtmlZoom::THtmlZoom(QTextBrowser *Panel) : QObject(Panel), FPanel(Panel)
{
    setObjectName(QStringLiteral("HtmlZoom"));
    FHold = new QTimer(this);
    FHold->setSingleShot(true);
    FHold->setInterval(LongPressMs);
    // FHeld outlives the reset of the zoom so that the release ending the long press is swallowed
    // too.
    connect(FHold, &QTimer::timeout, this, [this] {
        if (!FPressed || FDragging)
            return;
        FHeld = true;
        SetZoom(1);
    });
    // New content gets its pictures sized for the zoom.
    connect(Panel->document(), &QTextDocument::contentsChanged, this, [this] {
        // ScalePictures changes formats and so raises this same signal; without FScaling it would
        // call itself again.
        if (!FScaling && FZoom != 1)
            ScalePictures();
    });
    Panel->viewport()->installEventFilter(this);
    Panel->viewport()->grabGesture(Qt::PinchGesture);
}

THtmlZoom *THtmlZoom::Attach(QTextBrowser *Panel)
{
    if (THtmlZoom *z = Of(Panel))
        return z;
    return new THtmlZoom(Panel);
}

THtmlZoom *THtmlZoom::Of(const QTextBrowser *Panel)
{
    // The class has no meta-object of its own, so the search goes by the object name set in the
    // constructor; the two strings must stay the same.
    return Panel ? Panel->findChild<THtmlZoom *>(QStringLiteral("HtmlZoom"), Qt::FindDirectChildrenOnly) : nullptr;
}

void THtmlZoom::SetZoom(double Zoom)
{
    // Clamping lets a NaN through, and it would then spoil each later product with FZoom.
    if (!std::isfinite(Zoom))
        return;
    Zoom = std::clamp(Zoom, MinZoom, MaxZoom);
    if (Zoom == FZoom)
        return;
    // The font the panel has at 1 follows the program's font and style.
    if (FZoom == 1)
        FBaseFont = FPanel->font();
    FZoom = Zoom;
    if (FZoom == 1) {
        FPanel->setFont(QFont());
    } else {
        // Scaling starts from the base font, so steps don't add up rounding: 10 pt gives 15 pt at
        // 1.5 and then 20 pt at 2, not 30.
        QFont f = FBaseFont;
        // A font set in pixels reports a point size of -1. The pixel size is kept at 1 or more, as
        // 4 px at zoom 0.1 would round to 0.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(FBaseFont.pointSizeF() * FZoom);
        else
            f.setPixelSize(std::max(1, int(std::lround(FBaseFont.pixelSize() * FZoom))));
        FPanel->setFont(f);
    }
    ScalePictures();
}

// Each picture carries its size at zoom 1 as a format property, so a 200x100 picture is 300x150 at
// 1.5 and 400x200 at 2, whatever came between.
void THtmlZoom::ScalePictures()
{
    QTextDocument *doc = FPanel->document();
    struct TPicture {
        int Pos, Length;
        QTextImageFormat Format;
    };
    // Gathered before any change, since setting a format alters the fragments being walked. The
    // positions stay good because no characters are added or removed.
    std::vector<TPicture> pictures;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.isValid() && fr.charFormat().isImageFormat())
                pictures.push_back({fr.position(), fr.length(), fr.charFormat().toImageFormat()});
        }
    FScaling = true;
    QTextCursor cur(doc);
    for (TPicture &p : pictures) {
        QSizeF natural = p.Format.property(NaturalSizeProperty).toSizeF();
        if (!natural.isValid()) {
            natural = PictureSize(doc, p.Format);
            // A picture that can't be measured yet is left without the property, so the next call
            // tries it again.
            if (!natural.isValid() || natural.isEmpty())
                continue;
            p.Format.setProperty(NaturalSizeProperty, natural);
        }
        p.Format.setWidth(natural.width() * FZoom);
        p.Format.setHeight(natural.height() * FZoom);
        cur.setPosition(p.Pos);
        cur.setPosition(p.Pos + p.Length, QTextCursor::KeepAnchor);
        cur.setCharFormat(p.Format);
    }
    FScaling = false;
}

bool THtmlZoom::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FPanel->viewport())
        return QObject::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(Event);
        if (!(e->modifiers() & Qt::ControlModifier))
            return false; // the wheel pans
        const double notches = e->angleDelta().y() / 120.0;
        // Equal steps multiply: two notches give 1.21, and half a notch from a fine wheel about
        // 1.049.
        if (notches != 0)
            SetZoom(FZoom * std::pow(WheelStep, notches));
        return true;
    }
    case QEvent::NativeGesture: {
        auto *e = static_cast<QNativeGestureEvent *>(Event);
        if (e->gestureType() != Qt::ZoomNativeGesture)
            return false;
        // The value is the change since the last event, so it applies to the current zoom: 0.05
        // makes 1 into 1.05.
        SetZoom(FZoom * (1 + e->value()));
        return true;
    }
    case QEvent::Gesture: {
        auto *e = static_cast<QGestureEvent *>(Event);
        auto *pinch = static_cast<QPinchGesture *>(e->gesture(Qt::PinchGesture));
        if (!pinch)
            return false;
        if (pinch->state() == Qt::GestureStarted)
            FPinchStart = FZoom;
        // The total factor counts from the start of the pinch, so it multiplies the zoom saved
        // then; using FZoom would compound it at each event.
        SetZoom(FPinchStart * pinch->totalScaleFactor());
        e->accept(pinch);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(Event);
        if (e->button() != Qt::LeftButton)
            return false;
        FPressed = true;
        FDragging = FHeld = false;
        FPressPos = e->globalPosition().toPoint();
        FPressScroll = QPoint(FPanel->horizontalScrollBar()->value(), FPanel->verticalScrollBar()->value());
        FHold->start();
        // The browser still gets the press, which it needs to recognise a click on a link.
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(Event);
        if (!FPressed || !(e->buttons() & Qt::LeftButton))
            return false;
        const QPoint d = e->globalPosition().toPoint() - FPressPos;
        // Smaller moves count as holding still, so a slightly shaky hand can still tap or long
        // press.
        if (!FDragging && d.manhattanLength() >= QApplication::startDragDistance()) {
            FDragging = true;
            FHold->stop();
        }
        if (!FDragging)
            return false;
        // Measured from the press, not from the last move: pressed at scroll 200, a pointer 30
        // lower gives 170.
        FPanel->horizontalScrollBar()->setValue(FPressScroll.x() - d.x());
        FPanel->verticalScrollBar()->setValue(FPressScroll.y() - d.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent *>(Event)->button() != Qt::LeftButton || !FPressed)
            return false;
        FHold->stop();
        // A drag or a long press is not a tap on a link.
        const bool consumed = FDragging || FHeld;
        FPressed = FDragging = FHeld = false;
        return consumed;
    }
    default:
        return false;
    }
}
