#include "ui/Objects.h"

#include "rules/FateConsts.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "ui/Canvas.h"
#include "ui/ControlsHelper.h"
#include "ui/Graphics.h"
#include "ui/GraphicsHelper.h"
#include <QtCore/QHash>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <cmath>
#include <algorithm>

// ---- TVadControl ----

TVadControl::TVadControl(QWidget *Parent) : QWidget(Parent) {}

QRectF TVadControl::ScalePaddingRect(const QRectF &R) const
{
    return R.adjusted(Padding.left() * RetinaScale, Padding.top() * RetinaScale, -Padding.right() * RetinaScale,
                      -Padding.bottom() * RetinaScale);
}

QImage TVadControl::ScreenshotScale(float RetinaScale1, const QRectF &MarginScale, TAlphaColor BackColor1)
{
    return ::ScreenshotScale(this, RetinaScale1, MarginScale, BackColor1);
}

std::vector<QRectF> TVadControl::InitMarginScale(const QRectF &DesRect) const
{
    return ::InitMarginScale(this, DesRect);
}

void TVadControl::MarginScale(const QRectF &DesRect, const std::vector<QRectF> &Margins)
{
    ::MarginScale(this, DesRect, Margins);
}

// ---- TVadCustomPaint ----

TVadCustomPaint::TVadCustomPaint(QWidget *Parent) : TVadControl(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVadCustomPaint::SetBackgroundColor(TAlphaColor Value)
{
    if (Value == FBackgroundColor)
        return;
    FBackgroundColor = Value;
    ShowUpdate();
}

void TVadCustomPaint::ShowUpdate()
{
    if (IsUpdating() || width() == 0 || height() == 0)
        return;
    if (FUseBitmap) {
        const float w = width() * RetinaScale, h = height() * RetinaScale;
        QImage bmp;
        QSizeF got;
        // A re-render at the same size paints over the last picture's memory,
        // which is cleared only when the background does not cover it anyway.
        const bool reuse = ShowBitmap.isDetached() && ShowBitmap.format() == QImage::Format_ARGB32_Premultiplied &&
                           ShowBitmap.width() == int(std::nearbyint(w)) && ShowBitmap.height() == int(std::nearbyint(h));
        if (reuse) {
            bmp.swap(ShowBitmap);
            got = QSizeF(bmp.size());
        } else {
            got = TrySetSize(bmp, w, h);
        }
        if (!bmp.isNull()) {
            {
                Canvas c(bmp, reuse);
                PaintCanvas(this, c, QRectF(QPointF(0, 0), got));
            }
            ShowBitmap = bmp;
            ++RenderCount;
        }
    }
    update();
}

void TVadCustomPaint::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    Canvas1.Fill.Color = FBackgroundColor;
    Canvas1.Fill.Kind = bkSolid;
    Canvas1.FillRect(ARect, 0, 0, 1);
    if (OnPaintCanvas)
        OnPaintCanvas(Sender, Canvas1, ARect);
}

void TVadCustomPaint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!FUseBitmap) {
        // Without the cached picture the chart draws straight onto a frame-sized image.
        QImage img(size(), QImage::Format_ARGB32_Premultiplied);
        {
            Canvas c(img);
            PaintCanvas(this, c, QRectF(rect()));
        }
        p.drawImage(rect(), img);
    } else if (!ShowBitmap.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), ShowBitmap, QRectF(ShowBitmap.rect()));
    }
    PaintOver(p);
}

void TVadCustomPaint::resizeEvent(QResizeEvent *e)
{
    ShowUpdate();
    QWidget::resizeEvent(e);
}

// ---- TVadTouchPaint ----

TVadTouchPaint::TVadTouchPaint(QWidget *Parent) : TVadCustomPaint(Parent)
{
    setMouseTracking(false);
}

void TVadTouchPaint::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomPaint::PaintCanvas(Sender, Canvas1, ARect);
    SelRectangle.Bounds = QRectF(rect()); // by default the whole chart is one part
}

void TVadTouchPaint::ShowSelRectangle()
{
    update();
}

void TVadTouchPaint::ShowSel(float X, float Y)
{
    SelRectangle.Visible = SelRectangle.Bounds.contains(QPointF(X, Y));
    ShowSelRectangle();
}

void TVadTouchPaint::mousePressEvent(QMouseEvent *e)
{
    TVadCustomPaint::mousePressEvent(e);
    IsMouseDown = true;
    if (TrackMouseShowSel)
        ShowSel(e->position().x(), e->position().y());
}

void TVadTouchPaint::mouseMoveEvent(QMouseEvent *e)
{
    TVadCustomPaint::mouseMoveEvent(e);
    if (TrackMouseShowSel && IsMouseDown)
        ShowSel(e->position().x(), e->position().y());
}

void TVadTouchPaint::mouseReleaseEvent(QMouseEvent *e)
{
    TVadCustomPaint::mouseReleaseEvent(e);
    if (!TrackMouseShowSel)
        ShowSel(e->position().x(), e->position().y());
    IsMouseDown = false;
    if (SelRectangle.Visible)
        Q_EMIT OnSelClick(this);
}

void TVadTouchPaint::leaveEvent(QEvent *e)
{
    TVadCustomPaint::leaveEvent(e);
    IsMouseDown = false;
    SelRectangle.Visible = false;
    update();
}

void TVadTouchPaint::PaintOver(QPainter &p)
{
    if (!SelRectangle.Visible)
        return;
    p.setOpacity(SelRectangle.Opacity);
    p.fillRect(SelRectangle.Bounds, QColor::fromRgba(SelRectangle.Fill));
    p.setOpacity(1);
}

// ---- TVadDivinGrid ----

TVadDivinGrid::TVadDivinGrid(QWidget *Parent) : TVadTouchPaint(Parent)
{
    FBackgroundColor = 0xFFFFFFE0;
    SelRectangle.Fill = 0xFFFF0000;
}

void TVadDivinGrid::SetDivin(int UpDivin, int DownDivin, int Divin)
{
    if (Divin >= 0 && Divin < 64)
        DivinIndex = Divin8x8r[Divin];
    else if (UpDivin < 0 || DownDivin < 0 || UpDivin > 7 || DownDivin > 7)
        DivinIndex = 0;
    else
        DivinIndex = Divin8Chg1[DownDivin] * 8 + Divin8Chg1[UpDivin];
}

void TVadDivinGrid::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    w1 = ARect.width() / 8;
    h1 = ARect.height() / 8;
    Canvas1.Stroke.Color = 0xFFDCDCDC;
    Canvas1.Stroke.Thickness = 1;
    for (int i = 0; i <= 8; ++i) {
        Canvas1.DrawLine(QPointF(i * w1, 0), QPointF(i * w1, ARect.height()), 1);
        Canvas1.DrawLine(QPointF(0, i * h1), QPointF(ARect.width(), i * h1), 1);
    }
    static constexpr TAlphaColor rowColour[8] = {0xFF00008B, 0xFF808000, 0xFFFF0000, 0xFF4B0082,
                                                 0xFF2F4F4F, 0xFF0000FF, 0xFF800000, 0xFF008000};
    for (int i = 0; i < 64; ++i) {
        const int r = i / 8, c = i % 8;
        const int h = Divin8x8[i];
        const QString text = Divin64sStr[h] + SpaceStr;
        const QRectF cell = QRectF(c * w1, r * h1, w1, h1).adjusted(2, 2, -2, -2);
        const QRectF left(cell.left(), cell.top(), cell.width() / 2, cell.height());
        const QRectF right(cell.center().x(), cell.top(), cell.width() / 2, cell.height());
        Canvas1.Fill.Color = 0xFF808080;
        ShowTextV(Canvas1, left, text.mid(0, 2), 1, TTextAlign::Center);
        Canvas1.Fill.Color = rowColour[r];
        ShowTextV(Canvas1, right, text.mid(2, 2), 1, TTextAlign::Center);
    }
}

void TVadDivinGrid::ShowSel(float X, float Y)
{
    // A point left or right of the cells is no cell: without this check the
    // column would wrap into the next row.
    if (w1 > 0 && h1 > 0) {
        const double cw = w1 / RetinaScale, ch = h1 / RetinaScale;
        const double col = std::trunc(X / cw), row = std::trunc(Y / ch);
        DivinIndex = (X < 0 || Y < 0 || col > 7) ? -1 : static_cast<int>(row) * 8 + static_cast<int>(col);
    } else {
        DivinIndex = -1;
    }
    ShowSelRectangle();
}

void TVadDivinGrid::ShowSelRectangle()
{
    if (DivinIndex < 0 || DivinIndex > 63) {
        SelRectangle.Visible = false;
    } else {
        const double cw = w1 / RetinaScale, ch = h1 / RetinaScale;
        SelRectangle.Bounds = QRectF((DivinIndex % 8) * cw, (DivinIndex / 8) * ch, cw, ch);
        SelRectangle.Visible = true;
    }
    TVadTouchPaint::ShowSelRectangle();
}

// ---- class registry ----

namespace {
QHash<QString, TVadControlFactory> &registry()
{
    static QHash<QString, TVadControlFactory> r;
    return r;
}
} // namespace

void RegisterVadClass(const QString &Name, TVadControlFactory Factory)
{
    registry().insert(Name, std::move(Factory));
}

TVadControl *CreateVadClass(const QString &Name, QWidget *Parent)
{
    const auto it = registry().constFind(Name);
    return it == registry().constEnd() ? nullptr : (*it)(Parent);
}

bool IsVadClassRegistered(const QString &Name)
{
    return registry().contains(Name);
}

void RegisterObjectsClasses()
{
    RegisterVadClass(QStringLiteral("TVadCustomPaint"), [](QWidget *p) { return new TVadCustomPaint(p); });
    RegisterVadClass(QStringLiteral("TVadTouchPaint"), [](QWidget *p) { return new TVadTouchPaint(p); });
    RegisterVadClass(QStringLiteral("TVadDivinGrid"), [](QWidget *p) { return new TVadDivinGrid(p); });
}

// ---- crop frame ----

using TGrabHandle = TVadSelection::TGrabHandle;

namespace {
// Order in which presses find a handle.
constexpr TGrabHandle kHitOrder[] = {TGrabHandle::LeftTop,    TGrabHandle::RightTop,   TGrabHandle::RightBottom,
                                     TGrabHandle::LeftBottom, TGrabHandle::CenterLeft, TGrabHandle::CenterTop,
                                     TGrabHandle::CenterRight, TGrabHandle::CenterBottom};
// Order in which they paint.
constexpr TGrabHandle kPaintOrder[] = {TGrabHandle::LeftTop,    TGrabHandle::RightTop,   TGrabHandle::LeftBottom,
                                       TGrabHandle::RightBottom, TGrabHandle::CenterLeft, TGrabHandle::CenterTop,
                                       TGrabHandle::CenterRight, TGrabHandle::CenterBottom};

bool movesLeft(TGrabHandle H)
{
    return H == TGrabHandle::LeftTop || H == TGrabHandle::CenterLeft || H == TGrabHandle::LeftBottom;
}
bool movesRight(TGrabHandle H)
{
    return H == TGrabHandle::RightTop || H == TGrabHandle::CenterRight || H == TGrabHandle::RightBottom;
}
bool movesTop(TGrabHandle H)
{
    return H == TGrabHandle::LeftTop || H == TGrabHandle::CenterTop || H == TGrabHandle::RightTop;
}
bool movesBottom(TGrabHandle H)
{
    return H == TGrabHandle::LeftBottom || H == TGrabHandle::CenterBottom || H == TGrabHandle::RightBottom;
}
}

TVadSelection::TVadSelection(QWidget *Parent) : QWidget(Parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    QImage dot;
    if (LoadResourceImage(dot, QStringLiteral("ResizeDot"))) {
        DotBitmap = dot;
        TintBitmap(DotBitmap, 0xFFADFF2F, 0);
        LightDotBitmap = dot;
        TintBitmap(LightDotBitmap, 0xFFFF6347, 0);
    }
    UpdateGeometry();
}

void TVadSelection::SetBounds(const QRectF &R)
{
    FBounds = R;
    UpdateGeometry();
}

void TVadSelection::UpdateGeometry()
{
    const double m = Margin();
    setGeometry(FBounds.adjusted(-m, -m, m, m).toAlignedRect());
    update();
}

void TVadSelection::SetHandleOpacity(float Value)
{
    FHandleOpacity = std::clamp(Value, 0.0f, 1.0f);
    update();
}

void TVadSelection::SetHandleType(int Value)
{
    FHandleType = Value;
    update();
}

void TVadSelection::SetColor(QRgb Value)
{
    FColor = Value;
    update();
}

void TVadSelection::SetShowHandles(bool Value)
{
    FShowHandles = Value;
    update();
}

void TVadSelection::SetHideSelection(bool Value)
{
    if (FHideSelection != Value) {
        FHideSelection = Value;
        update();
    }
}

void TVadSelection::SetMinSize(int Value)
{
    FMinSize = Value <= 0 ? 1 : Value;
}

void TVadSelection::SetGripSize(float Value)
{
    FGripSize = Value < 1 ? 1 : Value;
    UpdateGeometry();
}

QPointF TVadSelection::HandlePoint(TGrabHandle Handle) const
{
    const double w = FBounds.width(), h = FBounds.height();
    switch (Handle) {
    case TGrabHandle::LeftTop: return {0, 0};
    case TGrabHandle::RightTop: return {w, 0};
    case TGrabHandle::LeftBottom: return {0, h};
    case TGrabHandle::RightBottom: return {w, h};
    case TGrabHandle::CenterLeft: return {0, h / 2};
    case TGrabHandle::CenterTop: return {w / 2, 0};
    case TGrabHandle::CenterRight: return {w, h / 2};
    case TGrabHandle::CenterBottom: return {w / 2, h};
    case TGrabHandle::None: break;
    }
    return {};
}

TGrabHandle TVadSelection::GetHandleForPoint(const QPointF &P) const
{
    const double g = FGripSize;
    for (TGrabHandle h : kHitOrder) {
        const QPointF c = HandlePoint(h);
        // The bottom-centre square lies above the bottom edge.
        const QRectF r = h == TGrabHandle::CenterBottom ? QRectF(c.x() - g, c.y() - 2 * g, 2 * g, 2 * g)
                                                        : QRectF(c.x() - g, c.y() - g, 2 * g, 2 * g);
        if (r.contains(P))
            return h;
    }
    return TGrabHandle::None;
}

bool TVadSelection::PointInObjectLocal(const QPointF &P) const
{
    return QRectF(QPointF(0, 0), FBounds.size()).contains(P) || GetHandleForPoint(P) != TGrabHandle::None;
}

QSizeF TVadSelection::ParentSize() const
{
    return parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(width(), height());
}

void TVadSelection::MouseDown(Qt::MouseButton Button, const QPointF &P)
{
    if (!isEnabled())
        return;
    FDownPos = P;
    FPressed = true;
    if (Button == Qt::LeftButton) {
        FRatio = FBounds.height() > 0 ? float(FBounds.width() / FBounds.height()) : 1.0f;
        FActiveHandle = GetHandleForPoint(FDownPos);
    }
}

void TVadSelection::MouseMove(Qt::MouseButtons Buttons, const QPointF &P)
{
    if (IsGusture || !isEnabled())
        return;
    if (!FPressed) {
        const TGrabHandle h = GetHandleForPoint(P);
        if (h != FHotHandle) {
            FHotHandle = h;
            update();
        }
        return;
    }
    if (!(Buttons & Qt::LeftButton))
        return;
    const QSizeF ps = ParentSize();
    if (FActiveHandle != TGrabHandle::None) {
        QPointF q = P + FBounds.topLeft();
        if (FParentBounds)
            q = QPointF(std::clamp(q.x(), 0.0, ps.width()), std::clamp(q.y(), 0.0, ps.height()));
        MoveHandle(q.x(), q.y());
        return;
    }
    QPointF pos = FBounds.topLeft() + (P - FDownPos);
    if (FParentBounds) {
        pos.setX(std::clamp(pos.x(), 0.0, std::max(0.0, ps.width() - FBounds.width())));
        pos.setY(std::clamp(pos.y(), 0.0, std::max(0.0, ps.height() - FBounds.height())));
    }
    SetBounds(QRectF(pos, FBounds.size()));
    if (OnTrack)
        OnTrack(this);
}

void TVadSelection::MoveHandle(double X, double Y)
{
    const TGrabHandle h = FActiveHandle;
    double l = FBounds.left(), t = FBounds.top(), r = FBounds.right(), b = FBounds.bottom();
    if (movesLeft(h))
        l = X;
    if (movesRight(h))
        r = X;
    if (movesTop(h))
        t = Y;
    if (movesBottom(h))
        b = Y;
    double w = r - l, hh = b - t;
    const double mn = FMinSize;
    if (FProportional && FRatio > 0) {
        const bool vertEdge = h == TGrabHandle::CenterLeft || h == TGrabHandle::CenterRight;
        const bool horzEdge = h == TGrabHandle::CenterTop || h == TGrabHandle::CenterBottom;
        if ((w >= FRatio * hh || horzEdge) && !vertEdge) {
            hh = std::max(hh, mn);
            w = hh * FRatio;
            if (w < mn) {
                w = mn;
                hh = mn / FRatio;
            }
        } else {
            w = std::max(w, mn);
            hh = w / FRatio;
            if (hh < mn) {
                hh = mn;
                w = mn * FRatio;
            }
        }
    } else {
        w = std::max(w, mn);
        hh = std::max(hh, mn);
    }
    // The edge being dragged gives way; the opposite one stays.
    if (movesLeft(h))
        l = r - w;
    if (movesTop(h))
        t = b - hh;
    QRectF nb(l, t, w, hh);
    if (FParentBounds) {
        const QSizeF ps = ParentSize();
        if (nb.left() < 0)
            nb.setLeft(0);
        if (nb.top() < 0)
            nb.setTop(0);
        if (nb.right() > ps.width())
            nb.setRight(ps.width());
        if (nb.bottom() > ps.height())
            nb.setBottom(ps.height());
    }
    if (!FProportional || (nb.height() > 0 && std::abs(nb.width() / nb.height() - FRatio) < 0.0001))
        SetBounds(nb);
    if (OnTrack)
        OnTrack(this);
}

void TVadSelection::MouseUp(Qt::MouseButton, const QPointF &)
{
    if (!isEnabled())
        return;
    FPressed = false;
    if (OnChange)
        OnChange(this);
    FActiveHandle = TGrabHandle::None;
    update();
}

void TVadSelection::DoMouseLeave()
{
    FHotHandle = TGrabHandle::None;
    update();
}

void TVadSelection::DrawFrame(QPainter &Canvas, const QRectF &Rect)
{
    QPen pen(QColor::fromRgba(FColor));
    pen.setStyle(Qt::DashLine);
    Canvas.setPen(pen);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(Rect);
}

void TVadSelection::DrawHandle(QPainter &Canvas, TGrabHandle Handle, const QRectF &Rect)
{
    const bool hot = Handle == FHotHandle && isEnabled();
    if (!DotBitmap.isNull()) {
        Canvas.save();
        Canvas.setOpacity(FHandleOpacity);
        Canvas.drawImage(Rect, hot ? LightDotBitmap : DotBitmap);
        Canvas.restore();
        return;
    }
    const QColor fill = !isEnabled() ? QColor::fromRgba(0xFF808080) : hot ? QColor::fromRgba(0xFFFF0000) : Qt::white;
    if (FHandleType == 0) {
        Canvas.setPen(QColor::fromRgba(FColor));
        Canvas.setBrush(fill);
        Canvas.drawEllipse(Rect);
        return;
    }
    // Marks along the frame's edges: an L at each corner, a bar on each edge.
    QPen pen((FHotHandle != TGrabHandle::None || FActiveHandle != TGrabHandle::None) ? QColor::fromRgba(0xFF0000FF)
                                                                                        : QColor(Qt::white),
             3);
    Canvas.setPen(pen);
    const QPointF c = Rect.center();
    const double g = std::min<double>(Rect.width() / 2, std::min(FBounds.width(), FBounds.height()) / 4);
    auto line = [&](double dx, double dy) { Canvas.drawLine(c, c + QPointF(dx, dy)); };
    switch (Handle) {
    case TGrabHandle::LeftTop: line(g, 0); line(0, g); break;
    case TGrabHandle::RightTop: line(-g, 0); line(0, g); break;
    case TGrabHandle::LeftBottom: line(g, 0); line(0, -g); break;
    case TGrabHandle::RightBottom: line(-g, 0); line(0, -g); break;
    case TGrabHandle::CenterLeft:
    case TGrabHandle::CenterRight: line(0, -g); line(0, g); break;
    case TGrabHandle::CenterTop:
    case TGrabHandle::CenterBottom: line(-g, 0); line(g, 0); break;
    case TGrabHandle::None: break;
    }
}

void TVadSelection::paintEvent(QPaintEvent *)
{
    if (FHideSelection)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double m = Margin();
    p.translate(m, m);
    const QRectF local(QPointF(0, 0), FBounds.size());
    if (OnPaint) {
        p.save();
        OnPaint(p, local);
        p.restore();
    }
    DrawFrame(p, local.adjusted(0.5, 0.5, -0.5, -0.5));
    if (!FShowHandles)
        return;
    const double g = FGripSize;
    for (TGrabHandle h : kPaintOrder) {
        const QPointF c = HandlePoint(h);
        DrawHandle(p, h, QRectF(c.x() - g, c.y() - g, 2 * g, 2 * g));
    }
}

void TVadSelection::mousePressEvent(QMouseEvent *E)
{
    const QPointF p = E->position() - QPointF(Margin(), Margin());
    if (!PointInObjectLocal(p)) {
        E->ignore();
        return;
    }
    MouseDown(E->button(), p);
}

void TVadSelection::mouseMoveEvent(QMouseEvent *E)
{
    MouseMove(E->buttons(), E->position() - QPointF(Margin(), Margin()));
}

void TVadSelection::mouseReleaseEvent(QMouseEvent *E)
{
    MouseUp(E->button(), E->position() - QPointF(Margin(), Margin()));
}

void TVadSelection::leaveEvent(QEvent *)
{
    DoMouseLeave();
}
