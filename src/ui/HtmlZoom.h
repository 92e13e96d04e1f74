#pragma once
// Zoom and pan of an HTML panel by hand: Ctrl+wheel and the touchpad pinch
// scale the page (text and pictures) within MinZoom..MaxZoom, the wheel and a
// drag pan it, and a long press (held still for LongPressMs) sets the zoom
// back to 1.
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtGui/QFont>

class QTextBrowser;
class QTimer;

class THtmlZoom : public QObject {
public:
    static constexpr double MinZoom = 0.1, MaxZoom = 100;
    static constexpr int LongPressMs = 600;

    // Gives Panel its zoom (a child of Panel); the one it has when it has one.
    static THtmlZoom *Attach(QTextBrowser *Panel);
    // Panel's zoom object, or null.
    static THtmlZoom *Of(const QTextBrowser *Panel);

    double Zoom() const { return FZoom; }
    // Clamped to MinZoom..MaxZoom.
    void SetZoom(double Zoom);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    explicit THtmlZoom(QTextBrowser *Panel);
    // Sizes the pictures of the page for the zoom.
    void ScalePictures();

    QTextBrowser *FPanel;
    QTimer *FHold;
    QFont FBaseFont;
    double FZoom = 1;
    double FPinchStart = 1;
    QPoint FPressPos, FPressScroll;
    bool FPressed = false, FDragging = false, FHeld = false, FScaling = false;
};
