/*
 * Shows a turning compass of concentric rings around a centre field, with guide lines and a cross
 * on top. InitRadius stacks the rings in unscaled units and InitLayer scales them into a
 * rectangle; the drawing methods read the InRect, OutRect and CompassScale it leaves, so work for
 * another rectangle must end with InitLayer over the control's own. With FUseBitmap on,
 * RenderCompass draws the rings unturned into CompassImage and paintEvent turns that picture;
 * otherwise paintEvent draws them afresh. UpdateCompass runs these steps in order and is needed
 * after rings or sizes change.
 */
#include "compass/Compass.h"

#include "compass/CompassDraw.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "foundation/VadError.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include "ui/GraphicsHelper.h"
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <algorithm>
#include <cmath>

namespace {

// Guide line colours, items 0..8.
constexpr TAlphaColor GuideColors[9] = {0xFFFF0000, 0xFF0000FF, 0xFF008000, 0xFF800080, 0xFF8B0000,
                                        0xFFD2691E, 0xFFFF1493, 0xFF000000, 0xFFFF0000};

// Replaces the colour's own alpha instead of multiplying it. An Opacity of 0.6 gives 153, so
// 0xFFFF0000 becomes 0x99FF0000. Opacity must lie in 0..1, or the alpha no longer fits its eight
// bits.
TAlphaColor withOpacity(TAlphaColor Color, double Opacity)
{
    const auto a = quint32(std::nearbyint(255 * Opacity));
    return (a << 24) | (Color & 0x00FFFFFF);
}

TVadStroke solid(TAlphaColor Color, double Thickness = 1)
{
    TVadStroke s;
    s.Color = Color;
    s.Thickness = Thickness;
    return s;
}

// std::fmod keeps the sign of its first argument, hence the correction: -30 becomes 330, and 725
// becomes 5.
double floorMod360(double Value)
{
    double r = std::fmod(Value, 360);
    if (r < 0)
        r += 360;
    return r;
}

void fillDisc(Canvas &C, const QPointF &Centre, double Radius, TAlphaColor Color, float Opacity)
{
    QPainterPath path;
    path.addEllipse(CompassCircleRect(Centre, Radius));
    FillPathWith(C, path, TVadBrush{bkSolid, Color}, Opacity);
}

// Stores Value in Field; true when that changed it.
template <class T>
bool store(T &Field, const T &Value)
{
    // The result lets a setter skip the repaint when nothing changed.
    if (Value == Field)
        return false;
    Field = Value;
    return true;
}

// Opacities are kept in 0..1; a value that is not a number is ignored.
bool storeOpacity(float &Field, float Value)
{
    // Infinity is ignored as well, not clamped to 1.
    return std::isfinite(Value) && store(Field, std::clamp(Value, 0.0f, 1.0f));
}

// Draws Image into Dst turned by Turn degrees about Centre.
void drawTurned(Canvas &C, const QImage &Image, const QRectF &Dst, const QPointF &Centre, double Turn,
                float Opacity)
{
    const QTransform saved = C.Matrix();
    QTransform m;
    m.translate(Centre.x(), Centre.y());
    m.rotate(Turn);
    m.translate(-Centre.x(), -Centre.y());
    // Qt applies the left factor first, so the image is turned in the canvas's current coordinates
    // and then mapped by the matrix already in force. The saved matrix is put back afterwards, or
    // later drawing would be turned too.
    C.SetMatrix(m * saved);
    C.DrawBitmap(Image, QRectF(Image.rect()), Dst, Opacity);
    C.SetMatrix(saved);
}

void strokeCircle(Canvas &C, const QRectF &R, const TVadStroke &Stroke, float Opacity)
{
    QPainterPath path;
    path.addEllipse(R);
    StrokePathWith(C, path, Stroke, Opacity);
}

} // namespace

TVadCompass::TVadCompass(QWidget *Parent) : TVadControl(Parent)
{
    resize(360, 360);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // the hover cursor and mark
    // The collection gets a callback that repaints this control, so guide lines can be changed
    // without going through a setter here.
    FGuideLines = std::make_unique<TGuideLineItems>([this] { update(); });
    CenterText = new QLabel(this);
    CenterText->setAlignment(Qt::AlignCenter);
    // Lets clicks and moves over the label reach the compass beneath it, so the centre text does
    // not block them.
    CenterText->setAttribute(Qt::WA_TransparentForMouseEvents);
    CenterText->hide();
    // With Init1 true this fills the nine items with their starting values. InitCompass leaves the
    // guide items alone, so it cannot stand in for this call.
    InitGuideLine(true, sdDot);
    InitCompass();
}

TVadCompass::~TVadCompass() = default;

// Brings the list up to nine items at least. Colour, brush kind and line type are reset on each
// call, while visibility, cross, angle and thickness are reset only with Init1.
void TVadCompass::InitGuideLine(bool Init1, int StrokeDash1)
{
    while (FGuideLines->Count() < 9)
        FGuideLines->Add();
    for (int i = 0; i < 9; ++i) {
        TGuideLineItem *g = FGuideLines->Items(i);
        TVadStroke &s = g->StrokeRef();
        if (Init1) {
            g->SetShow(false);
            g->SetCross(false);
            g->SetAngle(0);
            s.Thickness = 3;
        }
        s.Color = withOpacity(GuideColors[i], 0.7);
        s.Kind = bkSolid;
        // Item 8 is the needle and stays solid whatever StrokeDash1 says. For the others sdCustom
        // means that the present dash is kept.
        if (i == 8) {
            g->GuideLineType = TGuideLineType::Needle;
            s.Dash = sdSolid;
        } else {
            g->GuideLineType = TGuideLineType::Normal;
            if (StrokeDash1 != sdCustom)
                s.Dash = StrokeDash1;
        }
    }
}

// Writes the fields directly rather than through the setters, so one repaint at the end covers
// them all. The rings and the guide items are not touched; ClearInit empties the rings first.
void TVadCompass::InitCompass()
{
    FUseBitmap = true;
    FCompassName = QStringLiteral("Compass");
    FMemo.clear();
    FAngle = 0;
    FCenterSize = 100;
    CenterCanRotate = true;
    CanRotate = true;
    FOutLayerSize = 5;
    FBoardSize = 50;
    FBoardColor = 0xFFC80000;
    FColor = 0;
    FShowCross = true;
    FCrossAngle = 0;
    FCenterMode = TCenterMode::None;
    FCenterPointStroke = solid(0xFF000000, 5);
    FCenterTGStroke = solid(0xFF000000);
    FCenterStitchStroke = solid(0xFFFF0000);
    FCenterStitchDotStroke = solid(0xFFFF0000, 5);
    FCenterStitchDotAdj = 20;
    FCenterStitchAngleAdj = 0;
    FCenterAngleAdj = 0;
    FCrossStroke = solid(withOpacity(0xFFFF0000, 0.6));
    FCrossArrowSize = 0;
    FCrossArrowAdjPos = 0;
    FSelectStroke = solid(0xFFFF0000, 7);
    FGuideVisible = true;
    FArrowSize = 30;
    FLayerOpacity = 1;
    FBackgroundOpacity = 1;
    FSimpleLineColor = 0xFF000000;
    FSimpleFontColor = 0xFF000000;
    CompassDragType = TCompassDragType::Compass;
    update();
}

void TVadCompass::ClearInit()
{
    Clear();
    InitCompass();
}

// Copies settings, not rings. The opacities, the select stroke and the two simple colours also
// keep this compass's own values.
void TVadCompass::Assign(const TVadCompass &Source)
{
    // This one field goes through its setter; the rest are copied straight, and the update at the
    // end repaints for them.
    SetUseBitmap(Source.FUseBitmap);
    FCompassName = Source.FCompassName;
    FMemo = Source.FMemo;
    FAngle = Source.FAngle;
    FCenterSize = Source.FCenterSize;
    CenterCanRotate = Source.CenterCanRotate;
    CanRotate = Source.CanRotate;
    FOutLayerSize = Source.FOutLayerSize;
    FBoardSize = Source.FBoardSize;
    FBoardColor = Source.FBoardColor;
    FColor = Source.FColor;
    FShowCross = Source.FShowCross;
    FCrossAngle = Source.FCrossAngle;
    FCenterMode = Source.FCenterMode;
    FCenterPointStroke = Source.FCenterPointStroke;
    FCenterTGStroke = Source.FCenterTGStroke;
    FCenterStitchStroke = Source.FCenterStitchStroke;
    FCenterStitchDotStroke = Source.FCenterStitchDotStroke;
    FCenterStitchDotAdj = Source.FCenterStitchDotAdj;
    FCenterStitchAngleAdj = Source.FCenterStitchAngleAdj;
    FCenterAngleAdj = Source.FCenterAngleAdj;
    FCrossStroke = Source.FCrossStroke;
    FCrossArrowSize = Source.FCrossArrowSize;
    FCrossArrowAdjPos = Source.FCrossArrowAdjPos;
    CompassDragType = Source.CompassDragType;
    FGuideVisible = Source.FGuideVisible;
    FArrowSize = Source.FArrowSize;
    // The list only grows: when the source has fewer guide lines, the surplus ones here stay as
    // they are.
    while (FGuideLines->Count() < Source.FGuideLines->Count())
        FGuideLines->Add();
    for (int i = 0; i < Source.FGuideLines->Count(); ++i)
        FGuideLines->Items(i)->Assign(*Source.FGuideLines->Items(i));
    update();
}

// ---- setters ----

void TVadCompass::changed()
{
    // Schedules a repaint and no more. With FUseBitmap on, paintEvent shows the cached
    // CompassImage, so a value drawn into it, such as the centre strokes, is seen only after the
    // next RenderCompass.
    update();
}

void TVadCompass::setDouble(double &Field, double Value)
{
    // A NaN or infinity is refused here, since it would spread through the radii and scale into
    // every rectangle derived from them.
    if (std::isfinite(Value) && store(Field, Value))
        changed();
}

void TVadCompass::SetUseBitmap(bool Value)
{
    if (store(FUseBitmap, Value))
        changed();
}

void TVadCompass::SetCompassName(const QString &Value)
{
    if (store(FCompassName, Value))
        changed();
}

void TVadCompass::SetMemo(const QString &Value)
{
    if (store(FMemo, Value))
        changed();
}

void TVadCompass::SetAngle(double Value)
{
    if (!std::isfinite(Value))
        return;
    // During a rotate animation the angle is kept as given, so 370 stays 370 instead of jumping
    // back to 10. At other times it is wrapped to one turn.
    setDouble(FAngle, NowRotateAnimation ? Value : floorMod360(Value));
}

void TVadCompass::SetCenterSize(double Value)
{
    // The test has to come before the clamp: std::max(0.0, NaN) yields 0.0, so a NaN would set the
    // centre size to zero instead of being ignored. A new size moves the rings only at the next
    // InitRadius.
    if (std::isfinite(Value))
        setDouble(FCenterSize, std::max(0.0, Value));
}

void TVadCompass::SetOutLayerSize(double Value) { setDouble(FOutLayerSize, Value); }
void TVadCompass::SetBoardSize(double Value) { setDouble(FBoardSize, Value); }

void TVadCompass::SetBoardColor(TAlphaColor Value)
{
    if (store(FBoardColor, Value))
        changed();
}

void TVadCompass::SetColor(TAlphaColor Value)
{
    if (store(FColor, Value))
        changed();
}

void TVadCompass::SetShowCross(bool Value)
{
    if (store(FShowCross, Value))
        changed();
}

void TVadCompass::SetCrossAngle(double Value)
{
    // The cross angle is wrapped in every case, unlike the compass angle, which may run past a
    // full turn during an animation.
    if (std::isfinite(Value))
        setDouble(FCrossAngle, floorMod360(Value));
}

void TVadCompass::SetCenterMode(TCenterMode Value)
{
    if (store(FCenterMode, Value))
        changed();
}

// The stroke setters do not compare with the old value, so each call asks for a repaint.
void TVadCompass::SetCenterPointStroke(const TVadStroke &Value) { FCenterPointStroke = Value; changed(); }
void TVadCompass::SetCenterTGStroke(const TVadStroke &Value) { FCenterTGStroke = Value; changed(); }
void TVadCompass::SetCenterStitchStroke(const TVadStroke &Value) { FCenterStitchStroke = Value; changed(); }
void TVadCompass::SetCenterStitchDotStroke(const TVadStroke &Value) { FCenterStitchDotStroke = Value; changed(); }
void TVadCompass::SetCrossStroke(const TVadStroke &Value) { FCrossStroke = Value; changed(); }
void TVadCompass::SetSelectStroke(const TVadStroke &Value) { FSelectStroke = Value; changed(); }
void TVadCompass::SetCenterStitchDotAdj(double Value) { setDouble(FCenterStitchDotAdj, Value); }
void TVadCompass::SetCenterStitchAngleAdj(double Value) { setDouble(FCenterStitchAngleAdj, Value); }
void TVadCompass::SetCenterAngleAdj(double Value) { setDouble(FCenterAngleAdj, Value); }
void TVadCompass::SetCrossArrowSize(double Value) { setDouble(FCrossArrowSize, Value); }
void TVadCompass::SetCrossArrowAdjPos(double Value) { setDouble(FCrossArrowAdjPos, Value); }
void TVadCompass::SetArrowSize(double Value) { setDouble(FArrowSize, Value); }

void TVadCompass::SetGuideVisible(bool Value)
{
    if (store(FGuideVisible, Value))
        changed();
}

void TVadCompass::SetLayerOpacity(float Value)
{
    if (storeOpacity(FLayerOpacity, Value))
        changed();
}

void TVadCompass::SetBackgroundOpacity(float Value)
{
    if (storeOpacity(FBackgroundOpacity, Value))
        changed();
}

TCustomCompassLayer *TVadCompass::GetItem(int Index) const
{
    // Throws instead of returning null, so a caller gets a ring or an exception. The compass keeps
    // ownership of the ring returned.
    if (Index < 0 || Index >= GetCount())
        throw EVadRangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FLayers[size_t(Index)].get();
}

// ---- layout ----

void TVadCompass::InitRadius()
{
    const int n = GetCount();
    // LayerShowAll is the index of the last ring to lay out. Hidden rings after the last shown one
    // take no room, while hidden rings before it keep theirs. When no ring is shown it stays at n
    // - 1, and without rings it is -1, which the drawing methods take as nothing to draw.
    LayerShowAll = n - 1;
    for (int i = n - 1; i >= 0; --i) {
        if (FLayers[size_t(i)]->Show) {
            LayerShowAll = i;
            break;
        }
    }
    MaxRadius = 0;
    double r = FCenterSize;
    for (int i = 0; i <= LayerShowAll; ++i) {
        TCustomCompassLayer &L = *FLayers[size_t(i)];
        // A ring of size 0 takes no room and shares the band of the ring before it. With a centre
        // of 100 and sizes 20, 0 and 30, the bands are 100..120, 100..120 and 120..150, and
        // MaxRadius is 150.
        if (L.Size > 0) {
            L.InRadius = r;
            r += L.Size;
            L.OutRadius = r;
            MaxRadius = r;
        } else if (i > 0) {
            L.InRadius = FLayers[size_t(i - 1)]->InRadius;
            L.OutRadius = FLayers[size_t(i - 1)]->OutRadius;
        }
    }
}

void TVadCompass::InitLayer(const QRectF &Rect1)
{
    if (LayerShowAll < 0)
        return;
    // The whole width is the ring diameter plus a board margin on both sides. MaxRadius 150 and a
    // board of 50 give D = 400, so a 200 x 200 rectangle gets a scale of 0.5. The test for 0
    // avoids a division by zero.
    const double D = 2 * MaxRadius + 2 * FBoardSize;
    CompassScale = D == 0 ? 1 : float(std::min(Rect1.width(), Rect1.height()) / D);
    const QPointF c = Rect1.center();
    for (int i = 0; i <= LayerShowAll; ++i) {
        TCustomCompassLayer &L = *FLayers[size_t(i)];
        const double ri = L.InRadius * CompassScale;
        const double ro = L.OutRadius * CompassScale;
        L.InRect = QRectF(c.x() - ri, c.y() - ri, 2 * ri, 2 * ri);
        L.OutRect = QRectF(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro);
    }
}

void TVadCompass::resizeEvent(QResizeEvent *e)
{
    // While UpdateCompass is resizing the control itself, the layout is left to it; any other
    // resize rescales the rings here.
    if (updating_ == 0)
        InitLayer(QRectF(rect()));
    TVadControl::resizeEvent(e);
}

void TVadCompass::UpdateCompass(bool Render1, float Size1, bool KeepCompassImage)
{
    InitRadius();
    if (LayerShowAll < 0)
        return;
    // Without a board the margin falls back to FOutLayerSize. InitLayer counts the board alone in
    // its scale.
    double W = 2 * MaxRadius + 2 * (FBoardSize > 0 ? FBoardSize : FOutLayerSize);
    // Raised around resize so that resizeEvent does not lay out in between.
    ++updating_;
    // Sizes from a file are not bounded: the control and its picture stay within
    // MaxRenderSide device pixels, with the rings scaled into that.
    const double side = std::clamp(W, 0.0, MaxRenderSide / std::max(1.0, double(RetinaScale)));
    resize(int(std::lround(side)), int(std::lround(side)));
    --updating_;
    // A negative Size1 means the natural width W. RenderCompass applies its own limit, so the
    // unclamped W may be passed on.
    if (Render1)
        RenderCompass(QRectF(0, 0, Size1 < 0 ? W : Size1, Size1 < 0 ? W : Size1), KeepCompassImage);
    // RenderCompass leaves the ring rectangles in the picture's pixels. They must be set back to
    // the control's size, or the selection marks and guide lines would be drawn at the wrong
    // scale.
    InitLayer(QRectF(rect()));
    update();
}

void TVadCompass::UpdateCompass(Canvas &Canvas1, const QRectF &Rect1, float Angle1)
{
    InitRadius();
    if (LayerShowAll < 0)
        return;
    InitLayer(Rect1);
    // Draws only the centre and the rings onto the foreign canvas, at Angle1 and not FAngle.
    // Background, board, guides and cross belong to paintEvent.
    DrawCompass(Canvas1, Angle1);
    InitLayer(QRectF(rect()));
}

void TVadCompass::RenderCompass(const QRectF &Rect1, bool KeepCompassImage)
{
    QSizeF size = Rect1.size() * RetinaScale;
    const double longest = std::max(size.width(), size.height());
    // Both sides shrink by the same factor, so the shape is kept. With a limit of 4000, a request
    // for 8000 x 4000 would become 4000 x 2000.
    if (longest > MaxRenderSide)
        size = QSizeF(std::floor(size.width() * MaxRenderSide / longest),
                      std::floor(size.height() * MaxRenderSide / longest));
    const QRectF R(Rect1.topLeft(), size);
    InitLayer(R);
    // Without the bitmap mode the call ends with the ring rectangles laid out for R, and no
    // picture is made.
    if (!FUseBitmap)
        return;
    QImage bmp;
    const QSizeF got = TrySetSize(bmp, float(std::trunc(R.width())), float(std::trunc(R.height())));
    // When no bitmap could be had, the previous CompassImage stays in use.
    if (bmp.isNull())
        return;
    // A bitmap shrunk by the platform gets the compass shrunk to fit.
    if (bmp.width() < int(std::trunc(R.width())) || bmp.height() < int(std::trunc(R.height())))
        InitLayer(QRectF(QPointF(0, 0), got));
    {
        // Drawn at angle 0, because paintEvent turns the finished picture. With KeepCompassImage
        // the old picture goes underneath, stretched to the new size. The scope ends the canvas
        // before the bitmap is shared with CompassImage.
        Canvas c(bmp);
        c.Clear(FColor);
        if (KeepCompassImage && !CompassImage.isNull())
            c.DrawBitmap(CompassImage, QRectF(CompassImage.rect()), QRectF(bmp.rect()), 1);
        DrawCompass(c, 0);
    }
    CompassImage = bmp;
    ++RenderCount;
}

// ---- drawing ----

void TVadCompass::drawCentre(Canvas &C, double A)
{
    const QRectF c0 = FLayers[0]->InRect;
    const TVadStroke point = ScaledStroke(FCenterPointStroke, CompassScale);
    const TVadStroke tg = ScaledStroke(FCenterTGStroke, CompassScale);
    const TVadStroke stitch = ScaledStroke(FCenterStitchStroke, CompassScale);
    const TVadStroke dot = ScaledStroke(FCenterStitchDotStroke, CompassScale);
    switch (FCenterMode) {
    case TCenterMode::CenterPoint:
        // The stroke's thickness serves as the radius of the disc here, as it does for the two
        // stitch dots.
        fillDisc(C, c0.center(), point.Thickness, point.Color, FLayerOpacity);
        break;
    case TCenterMode::TG0:
    case TCenterMode::TG1: {
        const bool tg1 = FCenterMode == TCenterMode::TG1;
        const QRectF cc = AccFloatRect(c0, -5);
        // For a circle 160 wide, q is 40, the radius of the two inner half circles, and e is 10,
        // the radius of the small discs.
        const double q = cc.width() / 4;
        const double e = cc.width() / 16;
        const double t = A + FCenterAngleAdj;
        const QRectF Q = AccFloatRect(cc, -q);
        QPointF p1 = AccRectAngle(Q, t);
        QPointF p2 = AccRectAngle(Q, t + 180);
        // The outline is half of the outer circle followed by two half circles around p1 and p2,
        // in steps of 10 degrees. The straight joins between them all lie on the diameter through
        // t, so odd-even filling, the path's default, cuts one half disc out of the outer half and
        // adds the other on the far side. TG1 runs both inner arcs the other way and so swaps the
        // two.
        QPainterPath path;
        path.moveTo(AccRectAngle(cc, t));
        for (int k = 1; k <= 18; ++k)
            path.lineTo(AccRectAngle(cc, t + 10 * k));
        const QRectF c1 = CompassCircleRect(p1, q);
        const QRectF c2 = CompassCircleRect(p2, q);
        for (int k = 0; k <= 18; ++k)
            path.lineTo(AccRectAngle(c1, tg1 ? t + 180 + 10 * k : t + 180 - 10 * k));
        for (int k = 0; k <= 18; ++k)
            path.lineTo(AccRectAngle(c2, tg1 ? t + 180 - 10 * k : t + 180 + 10 * k));
        path.closeSubpath();
        if (tg1)
            std::swap(p1, p2);
        // After the swap p2 is the centre of the added half disc in either mode, so the odd-even
        // rule leaves a hole there, and p1 gets the filled disc.
        path.addEllipse(CompassCircleRect(p2, e)); // the hole in the dark half
        FillPathWith(C, path, TVadBrush{bkSolid, tg.Color}, FLayerOpacity);
        fillDisc(C, p1, e, tg.Color, FLayerOpacity);
        strokeCircle(C, cc, tg, FLayerOpacity);
        break;
    }
    case TCenterMode::Stitch: {
        QRectF cc = c0;
        QPointF p1, p2;
        // A negative adjustment selects a line from top to bottom that ignores A; zero or more
        // turns the line with the dial.
        if (FCenterStitchAngleAdj < 0) {
            p1 = QPointF(cc.center().x(), cc.top());
            p2 = QPointF(p1.x(), cc.bottom());
        } else {
            cc = AccFloatRect(cc, -5);
            p1 = AccRectAngle(cc, A + FCenterStitchAngleAdj);
            p2 = AccRectAngle(cc, A + 180 + FCenterStitchAngleAdj);
        }
        StrokeLineWith(C, p1, p2, stitch, FLayerOpacity);
        cc = AccFloatRect(cc, -FCenterStitchDotAdj * CompassScale);
        // The dots sit 10 degrees to either side of A + 180, moved inwards from the rim by the
        // scaled adjustment.
        fillDisc(C, AccRectAngle(cc, A + 190), dot.Thickness, dot.Color, FLayerOpacity);
        fillDisc(C, AccRectAngle(cc, A + 170), dot.Thickness, dot.Color, FLayerOpacity);
        break;
    }
    default:
        break;
    }
}

void TVadCompass::drawLayers(Canvas &C, double Angle1, bool Halo)
{
    std::vector<double> drawn; // circle diameters of the halo pass
    auto circle = [&](const QRectF &R, const TVadStroke &Src) {
        if (!StrokeVisible(Src))
            return;
        const TVadStroke s = ScaledStroke(Src, CompassScale);
        if (Halo && InOutLineBorder) {
            // Neighbouring rings share a circle, as the outer edge of one is the inner edge of the
            // next. All circles have the same centre, so an equal width means the same circle, and
            // its halo is drawn once.
            if (std::find(drawn.begin(), drawn.end(), R.width()) != drawn.end())
                return;
            drawn.push_back(R.width());
            strokeCircle(C, R, HaloStroke(s.Thickness), FLayerOpacity);
        } else {
            strokeCircle(C, R, s, FLayerOpacity);
        }
    };
    for (int i = 0; i <= LayerShowAll; ++i) {
        const TCustomCompassLayer &L = *FLayers[size_t(i)];
        // A hidden ring draws nothing, its circles included.
        if (L.Size > 0 && L.Show) {
            circle(L.InRect, L.InStroke);
            circle(L.OutRect, L.OutStroke);
        }
    }
    for (int i = 0; i <= LayerShowAll; ++i) {
        TCustomCompassLayer &L = *FLayers[size_t(i)];
        const TVadStroke savedStroke = C.Stroke;
        C.Stroke = ScaledStroke(L.LineStroke, CompassScale);
        // A ring that cannot rotate is drawn at 0 whatever the compass angle. For the others an
        // Angle1 of 30 gives 330.
        const double showAngle = L.CanRotate ? 360 - Angle1 : 0;
        // ShowLayer is called for hidden rings too, with its show argument false. During a drag
        // only rings marked DragShow are shown. The canvas stroke is lent to the ring and put back
        // after it.
        L.ShowLayer(C, L.Show && (!Draging || L.DragShow), Halo, CompassScale, FLayerOpacity, FocusAngle, showAngle);
        C.Stroke = savedStroke;
    }
}

void TVadCompass::DrawCompass(Canvas &Canvas1, double Angle1)
{
    if (LayerShowAll < 0)
        return;
    const double A = 360 - Angle1;
    if (FCenterSize > 0)
        drawCentre(Canvas1, A);
    // The halo pass runs over all rings before the normal pass, so that no ring's halo covers the
    // lines or text of its neighbour.
    if (GridLineBorder || InOutLineBorder || TextBorder)
        drawLayers(Canvas1, Angle1, true);
    drawLayers(Canvas1, Angle1, false);
}

void TVadCompass::DrawSelected(Canvas &Canvas1)
{
    const TVadStroke s = ScaledStroke(FSelectStroke, CompassScale);
    // LayerShowAll dates from the last InitRadius, so the present count is checked as well.
    for (int i = 0; i <= LayerShowAll && i < GetCount(); ++i) {
        const TCustomCompassLayer &L = *FLayers[size_t(i)];
        if (L.Size > 0 && L.Selected) {
            strokeCircle(Canvas1, L.InRect, s, FLayerOpacity * 0.5f);
            strokeCircle(Canvas1, L.OutRect, s, FLayerOpacity * 0.5f);
        }
    }
}

void TVadCompass::DrawCanDragLayout(Canvas &Canvas1)
{
    constexpr int crSizeAll = -22;
    if (!MouseMoveLayer || MouseMoveLayer->Cursor != crSizeAll)
        return;
    // Two nested ellipses under the odd-even rule fill just the band between them, which tints the
    // ring that can be dragged.
    QPainterPath path;
    path.addEllipse(MouseMoveLayer->OutRect);
    path.addEllipse(MouseMoveLayer->InRect);
    FillPathWith(Canvas1, path, TVadBrush{bkSolid, 0xFFFF0000}, FLayerOpacity * 0.1f);
}

void TVadCompass::DrawCrossGuide(Canvas &Canvas1, const QRectF &, double Angle1)
{
    if (LayerShowAll < 0)
        return;
    // Guide lines turn with the dial, since G is added to their angle: at a compass angle of 30, a
    // guide at 90 is drawn at 330 + 90 = 420, that is 60. The needle and the cross use their
    // angles alone and stay put on the screen.
    const double G = 360 - Angle1;
    const QRectF I = FLayers[0]->InRect;
    const QRectF O = FLayers[size_t(LayerShowAll)]->OutRect;
    if (FGuideVisible) {
        for (int i = 0; i < FGuideLines->Count() && i < 9; ++i) {
            const TGuideLineItem &g = *FGuideLines->Items(i);
            if (!g.Show() || g.Stroke().Kind == bkNone)
                continue;
            const TVadStroke s = ScaledStroke(g.Stroke(), CompassScale);
            const double a = g.Angle();
            if (g.GuideLineType == TGuideLineType::Needle) {
                StrokeLineWith(Canvas1, AccRectAngle(I, a), AccRectAngle(I, a + 180), s, 1);
                continue;
            }
            // ArrowAdjPos is a fraction of the outer width: 0.05 of 400 moves the line ends by 20,
            // outwards when positive and inwards when negative.
            const QRectF Cc = AccFloatRect(O, O.width() * g.ArrowAdjPos());
            const QPointF p1 = AccRectAngle(Cc, G + a);
            const QPointF p2 = AccRectAngle(Cc, G + a + 180);
            if (FArrowSize > 0) {
                const double sz = FArrowSize * CompassScale;
                const QRectF inner = AccFloatRect(Cc, -sz);
                const TVadBrush head{bkSolid, s.Color};
                // The head sits on the outer end p1, or on p2.
                const bool out = g.GuideLineArrowType == TGuideLineArrowType::OutSide;
                const QPointF from = AccRectAngle(inner, out ? G + a : G + a + 180);
                DrawArrow(Canvas1, from, out ? p1 : p2, sz, sz / 2, false, 1, &head, s);
                // The line runs from the far end to the base of the head only, so the stroke does
                // not show beyond the tip.
                StrokeLineWith(Canvas1, out ? p2 : p1, from, s, 1);
            } else {
                StrokeLineWith(Canvas1, p1, p2, s, 1);
            }
            if (g.Cross())
                StrokeLineWith(Canvas1, AccRectAngle(Cc, G + a + 90), AccRectAngle(Cc, G + a + 270), s, 1);
        }
    }
    if (FShowCross) {
        const TVadStroke s = ScaledStroke(FCrossStroke, CompassScale);
        StrokeLineWith(Canvas1, AccRectAngle(O, FCrossAngle), AccRectAngle(O, FCrossAngle + 180), s, 1);
        StrokeLineWith(Canvas1, AccRectAngle(O, FCrossAngle + 90), AccRectAngle(O, FCrossAngle + 270), s, 1);
        if (FCrossArrowSize > 0) {
            const double sz = FCrossArrowSize * CompassScale;
            // The arrow can be shifted along the cross by a fraction of the width, while the cross
            // lines themselves always end on the outer circle.
            const QRectF Ca = AccFloatRect(O, O.width() * FCrossArrowAdjPos);
            const QPointF tip = AccRectAngle(Ca, FCrossAngle);
            const QPointF from = AccRectAngle(AccFloatRect(Ca, -sz), FCrossAngle);
            const TVadBrush head{bkSolid, s.Color};
            DrawArrow(Canvas1, from, tip, sz, sz / 2, false, 1, &head, s);
        }
    }
}

void TVadCompass::paintEvent(QPaintEvent *)
{
    if (LayerShowAll < 0 || width() <= 0 || height() <= 0)
        return;
    // The frame at the screen's pixel density, so the cached picture keeps its detail.
    const qreal dpr = devicePixelRatioF();
    QImage frame(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    frame.fill(Qt::transparent);
    // Layers are painted from the back: background, board, rings, centre content, selection, drag
    // tint, then guides and cross. Coordinates are logical, as the frame carries its pixel ratio.
    const QRectF local(rect());
    const QRectF ring = AccFloatRect(FLayers[size_t(LayerShowAll)]->OutRect, FOutLayerSize);
    {
        Canvas c(frame);
        // An angle of 30 turns the picture by 330; an angle of 0 gives 360, which wraps to 0.
        const double turn = floorMod360(360 - FAngle);
        if (!BackgroundBitmap || BackgroundBitmap->isNull()) {
            QPainterPath disc;
            disc.addEllipse(ring);
            FillPathWith(c, disc, TVadBrush{bkSolid, FColor}, 1);
        } else {
            QSizeF fit = QSizeF(BackgroundBitmap->size()).scaled(local.size(), Qt::KeepAspectRatio);
            QRectF dst(QPointF(0, 0), fit);
            dst.moveCenter(local.center());
            drawTurned(c, *BackgroundBitmap, dst, local.center(), turn, FBackgroundOpacity);
        }
        // The odd-even fill leaves the inside of the ring open, so the board covers only the
        // corners and margin around it.
        if (FBoardSize > 0 && FBoardColor != 0) {
            QPainterPath board;
            board.setFillRule(Qt::OddEvenFill);
            board.addRoundedRect(local, FOutLayerSize, FOutLayerSize);
            board.addEllipse(ring);
            FillPathWith(c, board, TVadBrush{bkSolid, FBoardColor}, 1);
        }
        // The picture is stretched over the whole control, so its layout matches the ring
        // rectangles used for the marks above it. Until a picture has been rendered, no rings
        // appear.
        if (FUseBitmap) {
            // Every ring turns with the picture in this mode.
            if (!CompassImage.isNull())
                drawTurned(c, CompassImage, local, local.center(), turn, 1);
        } else {
            DrawCompass(c, FAngle);
        }
        if (FCenterMode == TCenterMode::Text || FCenterMode == TCenterMode::Custom) {
            QRectF R = FLayers[0]->InRect;
            // CenterTextTag is a fraction of the width: 0.1 of a centre 100 wide moves the edges
            // in by 10.
            if (CenterTextTag != 0)
                R = AccFloatRect(R, -R.width() * CenterTextTag);
            CenterText->setVisible(FCenterMode == TCenterMode::Text);
            // The label is a child widget that paints itself, so here it is only placed. In Custom
            // mode the handler draws on the frame instead.
            if (FCenterMode == TCenterMode::Text)
                CenterText->setGeometry(R.toRect());
            else if (OnCenterDraw)
                OnCenterDraw(this, c, R);
        }
        DrawSelected(c);
        DrawCanDragLayout(c);
        DrawCrossGuide(c, local, FAngle);
    }
    QPainter p(this);
    p.drawImage(0, 0, frame);
}

void RegisterCompassClasses()
{
    // The factory hands back a compass owned by Parent in the usual Qt way; with a null Parent the
    // caller has to delete it.
    RegisterVadClass(QStringLiteral("TVadCompass"), [](QWidget *Parent) { return new TVadCompass(Parent); });
}
