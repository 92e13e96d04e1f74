#pragma once
// Chart control bases. A chart renders only in ShowUpdate (data change, resize,
// background change) into a cached picture at RetinaScale; painting is one copy
// of that picture, and the translucent selection mark is drawn over it without
// rerunning the painters.
#include "ui/Types.h"
#include <QtCore/QMargins>
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <functional>
#include <vector>

class Canvas;

class TVadControl : public QWidget {
    Q_OBJECT
public:
    explicit TVadControl(QWidget *Parent = nullptr);
    // The redraw entry of every chart.
    virtual void ShowUpdate() {}
    // R shrunk by the control's padding x RetinaScale.
    QRectF ScalePaddingRect(const QRectF &R) const;
    QMarginsF Padding;
    // Chart export and proportional child layout (see ControlsHelper.h).
    QImage ScreenshotScale(float RetinaScale1, const QRectF &MarginScale, TAlphaColor BackColor1);
    std::vector<QRectF> InitMarginScale(const QRectF &DesRect) const;
    void MarginScale(const QRectF &DesRect, const std::vector<QRectF> &Margins);
};

class TVadCustomPaint : public TVadControl {
    Q_OBJECT
public:
    using TOnPaintEvent = std::function<void(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)>;

    explicit TVadCustomPaint(QWidget *Parent = nullptr);

    TAlphaColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TAlphaColor Value);
    bool UseBitmap() const { return FUseBitmap; }
    virtual void SetUseBitmap(bool Value) { FUseBitmap = Value; }
    TOnPaintEvent OnPaintCanvas;

    void ShowUpdate() override;
    virtual void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect);
    // Render bracket: no ShowUpdate runs while one is open.
    void BeginUpdate() { ++updating_; }
    void EndUpdate() { if (updating_ > 0) --updating_; }
    bool IsUpdating() const { return updating_ > 0; }

    QImage ShowBitmap; // the rendered picture in device pixels
    int RenderCount = 0;

protected:
    void paintEvent(class QPaintEvent *) override;
    void resizeEvent(class QResizeEvent *) override;
    // Draws over the copied picture (the selection mark); control units.
    virtual void PaintOver(class QPainter &) {}

    TAlphaColor FBackgroundColor = 0xFFFFFFFF;
    bool FUseBitmap = true;

private:
    int updating_ = 0;
};

class TVadTouchPaint : public TVadCustomPaint {
    Q_OBJECT
public:
    explicit TVadTouchPaint(QWidget *Parent = nullptr);

    bool IsMouseDown = false;
    bool TrackMouseShowSel = true;
    // The selection mark, in control units.
    struct {
        QRectF Bounds;
        bool Visible = false;
        TAlphaColor Fill = 0xFFFFFF00;
        float Opacity = 0.2f;
    } SelRectangle;

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    virtual void ShowSelRectangle();
    virtual void ShowSel(float X, float Y);

Q_SIGNALS:
    void OnSelClick(QObject *Sender);

protected:
    void mousePressEvent(class QMouseEvent *) override;
    void mouseMoveEvent(class QMouseEvent *) override;
    void mouseReleaseEvent(class QMouseEvent *) override;
    void leaveEvent(class QEvent *) override;
    void PaintOver(class QPainter &) override;
};

// The 8 x 8 hexagram picker.
class TVadDivinGrid : public TVadTouchPaint {
    Q_OBJECT
public:
    explicit TVadDivinGrid(QWidget *Parent = nullptr);
    double w1 = 0;
    double h1 = 0;
    int DivinIndex = -1;

    void SetDivin(int UpDivin, int DownDivin, int Divin);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;
};

// Class registry: chart classes by name, filled by explicit registration
// functions (the program's start and the test mains call them).
using TVadControlFactory = std::function<TVadControl *(QWidget *Parent)>;
void RegisterVadClass(const QString &Name, TVadControlFactory Factory);
TVadControl *CreateVadClass(const QString &Name, QWidget *Parent = nullptr);
bool IsVadClassRegistered(const QString &Name);
// Registers TVadCustomPaint, TVadTouchPaint and TVadDivinGrid.
void RegisterObjectsClasses();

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
