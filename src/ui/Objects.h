#pragma once
// The crop frame: a dashed rectangle with eight grab handles that move or resize
// it, optionally keeping its aspect ratio, inside its parent and never below a
// minimum size. The widget extends GripSize + 1 beyond the frame on every side so
// that the handles outside it paint and take presses; Bounds is the frame itself.
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtGui/QRgb>
#include <QtWidgets/QWidget>
#include <functional>

class TVadSelection : public QWidget {
public:
    enum class TGrabHandle { None, LeftTop, RightTop, LeftBottom, RightBottom, CenterLeft, CenterTop, CenterRight,
                             CenterBottom };
    using TNotify = std::function<void(TVadSelection *Sender)>;

    explicit TVadSelection(QWidget *Parent = nullptr);

    // The frame in the parent's coordinates.
    QRectF Bounds() const { return FBounds; }
    void SetBounds(const QRectF &R);

    float HandleOpacity() const { return FHandleOpacity; }
    void SetHandleOpacity(float Value);
    int HandleType() const { return FHandleType; }
    void SetHandleType(int Value);
    QRgb Color() const { return FColor; }
    void SetColor(QRgb Value);
    bool ShowHandles() const { return FShowHandles; }
    void SetShowHandles(bool Value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    int MinSize() const { return FMinSize; }
    void SetMinSize(int Value);
    float GripSize() const { return FGripSize; }
    void SetGripSize(float Value);
    bool ParentBounds() const { return FParentBounds; }
    void SetParentBounds(bool Value) { FParentBounds = Value; }
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value) { FProportional = Value; }
    TGrabHandle ActiveHandle() const { return FActiveHandle; }
    TGrabHandle HotHandle() const { return FHotHandle; }

    // Fired when a press ends, and after every move or resize step.
    TNotify OnChange;
    TNotify OnTrack;
    // Paints over the frame (local coordinates: the frame at 0, 0).
    std::function<void(QPainter &Canvas, const QRectF &R)> OnPaint;
    // Set by the owner while a touch gesture runs: pointer moves are ignored.
    bool IsGusture = false;

    // The handle whose square holds P (frame-local), None when none.
    TGrabHandle GetHandleForPoint(const QPointF &P) const;
    bool PointInObjectLocal(const QPointF &P) const;

    // The pointer steps in frame-local coordinates (the mouse events call them).
    void MouseDown(Qt::MouseButton Button, const QPointF &P);
    void MouseMove(Qt::MouseButtons Buttons, const QPointF &P);
    void MouseUp(Qt::MouseButton Button, const QPointF &P);
    void DoMouseLeave();
    // Resizes by the active handle dragged to (X, Y) in the parent's coordinates.
    void MoveHandle(double X, double Y);

    QImage DotBitmap;       // handle picture
    QImage LightDotBitmap;  // picture of the handle under the pointer

protected:
    virtual void DrawHandle(QPainter &Canvas, TGrabHandle Handle, const QRectF &Rect);
    virtual void DrawFrame(QPainter &Canvas, const QRectF &Rect);
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *E) override;
    void mouseMoveEvent(QMouseEvent *E) override;
    void mouseReleaseEvent(QMouseEvent *E) override;
    void leaveEvent(QEvent *) override;

private:
    QPointF HandlePoint(TGrabHandle Handle) const;
    QSizeF ParentSize() const;
    double Margin() const { return FGripSize + 1; }
    void UpdateGeometry();

    QRectF FBounds{0, 0, 50, 50};
    float FHandleOpacity = 1;
    int FHandleType = 0;
    bool FParentBounds = true;
    bool FHideSelection = false;
    int FMinSize = 15;
    bool FProportional = false;
    float FGripSize = 3;
    float FRatio = 1;
    TGrabHandle FActiveHandle = TGrabHandle::None;
    TGrabHandle FHotHandle = TGrabHandle::None;
    bool FPressed = false;
    QPointF FDownPos;
    bool FShowHandles = true;
    QRgb FColor = 0xFF1072C5;
};
