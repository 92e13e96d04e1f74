// Pointer interaction of the compass control and its ring list.
#include "compass/Compass.h"

#include "compass/CompassGridSymbol.h"
#include "foundation/FuncMath.h"
#include "foundation/VadError.h"
#include <QtGui/QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

// The cursor numbers rings store (0 default, -2 arrow .. -22 size-all).
constexpr Qt::CursorShape CompassCursorShapes[23] = {
    Qt::ArrowCursor,        // 0 default
    Qt::BlankCursor,        // -1 none
    Qt::ArrowCursor,        // -2 arrow
    Qt::CrossCursor,        // -3 cross
    Qt::IBeamCursor,        // -4 I-beam
    Qt::SizeAllCursor,      // -5 size
    Qt::SizeBDiagCursor,    // -6 NE-SW
    Qt::SizeVerCursor,      // -7 N-S
    Qt::SizeFDiagCursor,    // -8 NW-SE
    Qt::SizeHorCursor,      // -9 W-E
    Qt::UpArrowCursor,      // -10 up arrow
    Qt::WaitCursor,         // -11 hourglass
    Qt::DragMoveCursor,     // -12 drag
    Qt::ForbiddenCursor,    // -13 no drop
    Qt::SplitHCursor,       // -14 horizontal split
    Qt::SplitVCursor,       // -15 vertical split
    Qt::DragCopyCursor,     // -16 multi-drag
    Qt::WaitCursor,         // -17 SQL wait
    Qt::ForbiddenCursor,    // -18 no
    Qt::BusyCursor,         // -19 app start
    Qt::WhatsThisCursor,    // -20 help
    Qt::PointingHandCursor, // -21 hand point
    Qt::SizeAllCursor,      // -22 size all
};

Qt::CursorShape compassCursorShape(int Cursor)
{
    // The negated number is the table index, so -21 picks entry 21, the pointing hand. Positive
    // numbers and those below -22 give the arrow, which keeps a file's number from indexing
    // outside the table.
    return Cursor <= 0 && Cursor >= -22 ? CompassCursorShapes[-Cursor] : Qt::ArrowCursor;
}

} // namespace

// ---- ring list ----

TCustomCompassLayer *TVadCompass::GetItemByName(const QString &Str) const
{
    // Names need not be unique; the lowest ring with an equal name is returned.
    for (const auto &l : FLayers)
        if (l->LayerName == Str)
            return l.get();
    return nullptr;
}

int TVadCompass::IndexOf(const TCustomCompassLayer *Layer1) const
{
    // Only addresses are compared and Layer1 is not read through, so MouseDown can ask about a
    // ring that its handler may have freed. Null gives -1, as Add and Insert refuse null rings.
    for (size_t i = 0; i < FLayers.size(); ++i)
        if (FLayers[i].get() == Layer1)
            return int(i);
    return -1;
}

void TVadCompass::Add(TCustomCompassLayer *Layer1)
{
    // The compass takes ownership. LayerShowAll is left as it is, so a ring placed beyond it is
    // passed over by hit testing and the colour setters until that index is raised.
    if (Layer1)
        FLayers.emplace_back(Layer1);
}

void TVadCompass::Insert(int Index1, TCustomCompassLayer *Layer1)
{
    if (!Layer1)
        return;
    // A bad index appends: with four rings, -1 and 7 both become 4.
    if (Index1 < 0 || Index1 > GetCount())
        Index1 = GetCount();
    FLayers.emplace(FLayers.begin() + Index1, Layer1);
}

// Run-time references to a ring about to be freed.
void TVadCompass::forgetLayer(const TCustomCompassLayer *Layer1)
{
    // The drag ends together with the ring it started on, so further moves do not go on turning
    // the compass.
    if (MouseDownLayer == Layer1) {
        MouseDownLayer = nullptr;
        Draging = false;
    }
    if (MouseMoveLayer == Layer1)
        MouseMoveLayer = nullptr;
}

void TVadCompass::DelLayer(TCustomCompassLayer *Layer1)
{
    const int i = IndexOf(Layer1);
    if (i < 0)
        return;
    // References are dropped before the erase, since erasing frees the ring and the pointers could
    // no longer be matched to a live one.
    forgetLayer(Layer1);
    FLayers.erase(FLayers.begin() + i);
    // LayerShowAll is the index of the last ring in use and must stay inside the list. With five
    // rings and a value of 4, a deletion lowers it to 3; a value of 2 stays, and removing the last
    // ring gives -1.
    LayerShowAll = std::min(LayerShowAll, GetCount() - 1);
}

void TVadCompass::ClearLayer()
{
    while (!FLayers.empty()) {
        forgetLayer(FLayers.front().get());
        FLayers.erase(FLayers.begin());
    }
    // With -1 the loops that run up to LayerShowAll visit no ring.
    LayerShowAll = -1;
}

void TVadCompass::ClearLayer(int Index)
{
    if (Index < 0 || Index >= GetCount())
        throw EVadRangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    DelLayer(FLayers[size_t(Index)].get());
}

void TVadCompass::Clear()
{
    ClearLayer();
    MouseDownLayer = nullptr;
    MouseMoveLayer = nullptr;
}

void TVadCompass::DelItem(TCompassItem *Item1)
{
    if (!Item1)
        return;
    // The compass does not know which cell holds the item, so it asks each cell of each ring.
    for (const auto &l : FLayers)
        for (int g = 0; g < l->Count(); ++g)
            l->Items(g)->DelItem(Item1);
}

void TVadCompass::DelSel()
{
    for (const auto &l : FLayers) {
        if (l->Selected) {
            // The loop must stop here, because DelLayer erases from the vector being walked. One
            // call therefore removes the first selected ring only.
            DelLayer(l.get());
            break;
        }
    }
    UpdateCompass(true, -1, false);
}

void TVadCompass::UnSelectAll()
{
    for (const auto &l : FLayers)
        l->Selected = false;
    update();
}

// Finds the group A to B made of one ring with a size and the sizeless rings lying over it. For
// sizes 10, 0, 0, 20 and the ring at index 2, the search walks down to 0 and then up again, giving
// A = 0 and B = 2. Both are -1 for null or a ring not in the list.
void TVadCompass::GetLayerAB(const TCustomCompassLayer *Layer1, int &A, int &B) const
{
    A = -1;
    B = -1;
    if (!Layer1)
        return;
    int n = IndexOf(Layer1);
    if (n < 0)
        return;
    if (Layer1->Size == 0) {
        --n;
        while (n >= 0 && !(FLayers[size_t(n)]->Size > 0))
            --n;
    }
    A = n;
    B = n;
    // The test is written as a negated "> 0" so that it takes in each following ring without a
    // positive size and stops at the next real one.
    while (B + 1 < GetCount() && !(FLayers[size_t(B + 1)]->Size > 0))
        ++B;
}

void TVadCompass::SelLayer(const TCustomCompassLayer *Layer1)
{
    int a = -1, b = -1;
    GetLayerAB(Layer1, a, b);
    // A negative A means there is no ring to select, or no sized ring below it. Earlier selections
    // are kept, and no repaint is asked for.
    if (a < 0 || b < a)
        return;
    for (int i = a; i <= b; ++i)
        FLayers[size_t(i)]->Selected = true;
}

void TVadCompass::SetShowAll(bool Show1, bool ReShow)
{
    for (const auto &l : FLayers)
        l->Show = Show1;
    // Passing false for ReShow lets a caller make further changes and repaint once at the end.
    if (ReShow)
        update();
}

void TVadCompass::SetGridOpacity(float Opacity1)
{
    if (!std::isfinite(Opacity1))
        return;
    // The alpha is rounded and clamped to one byte, so 0.5 gives 127.5 and then 128, and anything
    // above 1 gives 255.
    const auto alpha = quint32(std::clamp(std::nearbyint(double(Opacity1) * 255), 0.0, 255.0));
    for (int i = 0; i <= LayerShowAll && i < GetCount(); ++i) {
        TCustomCompassLayer &l = *FLayers[size_t(i)];
        for (int g = 0; g < l.Count(); ++g) {
            TVadBrush &f = l.Items(g)->Fill;
            // A colour above 0xFFFFFF has a non-zero alpha. Fully transparent fills are passed
            // over so that empty cells do not become visible; 0x33FFFF00 at opacity 0.5 becomes
            // 0x80FFFF00.
            if (f.Color > 0xFFFFFF)
                f.Color = (alpha << 24) | (f.Color & 0xFFFFFF);
        }
    }
}

void TVadCompass::SetSimpleLineColor(TAlphaColor Value)
{
    if (Value == FSimpleLineColor)
        return;
    FSimpleLineColor = Value;
    for (int i = 0; i <= LayerShowAll && i < GetCount(); ++i) {
        TCustomCompassLayer &l = *FLayers[size_t(i)];
        l.InStroke.Color = Value;
        // Colour 0 means the line is not to be seen, so it must not be given a visible colour
        // here.
        if (l.LineStroke.Color != 0)
            l.LineStroke.Color = Value;
        if (auto *d = dynamic_cast<TCompassLayerDeg *>(&l)) {
            if (d->OutStroke.Color != 0)
                d->OutStroke.Color = Value;
            d->Stroke1.Color = Value;
            d->Stroke5.Color = Value;
            d->Stroke10.Color = Value;
            // A degree ring is finished at this point; the cell colours below are for the other
            // rings.
            continue;
        }
        for (int g = 0; g < l.Count(); ++g) {
            TCustomCompassGrid *grid = l.Items(g);
            if (auto *ls = dynamic_cast<TCompassGridLS *>(grid)) {
                ls->LSDotFill.Color = Value;
                ls->LSLLineStroke.Color = Value;
            } else if (auto *dv = dynamic_cast<TCompassGridDivin *>(grid)) {
                dv->DivinFill.Color = Value;
            }
        }
    }
    UpdateCompass(true, -1, false);
}

void TVadCompass::SetSimpleFontColor(TAlphaColor Value)
{
    if (Value == FSimpleFontColor)
        return;
    FSimpleFontColor = Value;
    for (int i = 0; i <= LayerShowAll && i < GetCount(); ++i) {
        TCustomCompassLayer &l = *FLayers[size_t(i)];
        for (int g = 0; g < l.Count(); ++g) {
            TCustomCompassGrid *grid = l.Items(g);
            // The whole colour is replaced, alpha included, for each text in each cell of the
            // rings up to LayerShowAll.
            for (int k = 0; k < grid->Count(); ++k)
                grid->Items(k)->Color = Value;
        }
    }
    UpdateCompass(true, -1, false);
}

// ---- pointer ----

void TVadCompass::InLayer(double X, double Y, int &LayerIndex, TCustomCompassLayer *&Layer1, int &GridIndex,
                          TCustomCompassGrid *&Grid1) const
{
    // The outputs are reset first, so a pointer outside all rings yields -1 and null. A ring can
    // also be found without a cell, in which case only the cell outputs stay empty.
    LayerIndex = -1;
    Layer1 = nullptr;
    GridIndex = -1;
    Grid1 = nullptr;
    const QPointF c = QRectF(rect()).center();
    const double d = std::hypot(X - c.x(), Y - c.y());
    for (int i = 0; i <= LayerShowAll && i < GetCount(); ++i) {
        TCustomCompassLayer *l = FLayers[size_t(i)].get();
        // The square around the centre circle, borders included.
        if (i == 0 && CenterCanRotate && l->InRect.contains(QPointF(X, Y))) {
            LayerIndex = 0;
            Layer1 = l;
            return;
        }
        // Rings are tried from the lowest index and the first match wins. Bounds are strict, so a
        // pointer exactly on a circle is not in the rings that meet there, and hidden rings let
        // the pointer through.
        const double r1 = l->InRect.width() / 2;
        const double r2 = l->OutRect.width() / 2;
        if (l->Show && r1 < d && d < r2) {
            LayerIndex = i;
            Layer1 = l;
            // The pointer's drawing angle + Angle + 180: a bearing for the builders' rings.
            const double a = RealMod(XYToAngle(X - c.x(), Y - c.y()) + FAngle - 90 + 3600, 360);
            // The 3600 is ten full turns, added because RealMod keeps the sign while InGrid
            // expects 0 to 360. A pointer angle of 30 with the compass at 10 gives 3550, which
            // reduces to 310.
            l->InGrid(a, GridIndex, Grid1);
            return;
        }
    }
}

void TVadCompass::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, double X, double Y)
{
    // Any press ends a running drag, even one with another button that is then ignored.
    Draging = false;
    if (!CanRotate || Button != Qt::LeftButton)
        return;
    int li = -1, gi = -1;
    TCustomCompassLayer *l = nullptr;
    TCustomCompassGrid *g = nullptr;
    InLayer(X, Y, li, l, gi, g);
    // The ring is stored in the member before the handler runs, so that forgetLayer can clear it
    // if the handler deletes the ring. The local pointer would not notice, which is why the checks
    // afterwards use the member.
    MouseDownLayer = l;
    if (OnClickLayer)
        OnClickLayer(this, li, l, gi, g);
    // The handler may have cleared or rebuilt the rings.
    if (!MouseDownLayer || IndexOf(MouseDownLayer) < 0 || !MouseDownLayer->CanDrag)
        return;
    Draging = true;
    const QPointF c = QRectF(rect()).center();
    // The pointer's angle at the press is kept together with the current angle, so the compass
    // turns from where it stands instead of jumping to the pointer.
    const double a = XYToAngle(X - c.x(), Y - c.y());
    // A guide-line drag turns the compass while the guide lines are hidden,
    // so it grasps the compass too.
    if (CompassDragType == TCompassDragType::Cross)
        DragAngle = a + FCrossAngle;
    else
        DragAngle = a + FAngle;
}

void TVadCompass::MouseMove(Qt::KeyboardModifiers, double X, double Y)
{
    int li = -1, gi = -1;
    TCustomCompassLayer *l = nullptr;
    TCustomCompassGrid *g = nullptr;
    InLayer(X, Y, li, l, gi, g);
    MouseMoveLayer = l;
    // Cursor 0 means the ring has no wish of its own, so the control's cursor is unset rather than
    // forced to an arrow.
    if (l && l->Cursor != 0)
        setCursor(compassCursorShape(l->Cursor));
    else
        unsetCursor();
    update();
    if (!Draging)
        return;
    const QPointF c = QRectF(rect()).center();
    const double dx = X - c.x();
    const double dy = Y - c.y();
    if (dx == 0)
        return;
    const double a = XYToAngle(dx, dy);
    // The drag type doubles as a guide line index, so the guide line enumerators must follow
    // GuideLine0 without gaps. When the lines are hidden or the index has no line, the move goes
    // on to the branches below.
    const int k = int(CompassDragType) - int(TCompassDragType::GuideLine0);
    if (FGuideVisible && k >= 0 && k < FGuideLines->Count()) {
        TGuideLineItem &line = *FGuideLines->Items(k);
        if (line.GuideLineType == TGuideLineType::Needle)
            line.SetAngle(RealMod(a + 270, 360));
        else
            line.SetAngle(RealMod(a + FAngle + 270, 360));
        if (OnGuideChange)
            OnGuideChange(this);
        update();
    } else if (CompassDragType == TCompassDragType::Cross) {
        // The cross follows the pointer directly, with the same quarter-turn offset as a needle.
        SetCrossAngle(a + 270);
        if (OnChange)
            OnChange(this);
    } else {
        // If the press was at 30 with the compass at 10, DragAngle is 40. Moving to 50 gives 350,
        // which is 20 degrees back from 10.
        SetAngle(360 - a + DragAngle);
        if (OnChange)
            OnChange(this);
    }
}

void TVadCompass::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, double, double)
{
    // The handler runs before the drag state is cleared, so it can still see Draging and
    // MouseDownLayer. It is called after any drag that ends with the guide lines visible,
    // including one that turned the compass.
    if (Draging) {
        update();
        if (FGuideVisible && OnGuideChanged)
            OnGuideChanged(this);
    }
    Draging = false;
    MouseDownLayer = nullptr;
}

void TVadCompass::DoMouseLeave()
{
    // Leaving ends the drag without OnGuideChanged, since a later MouseUp finds Draging already
    // false.
    Draging = false;
    MouseMoveLayer = nullptr;
    update();
}

bool TVadCompass::PointInObjectLocal(double X, double Y) const
{
    // During a drag every point counts as inside, so the pointer may go beyond the rectangle
    // without being treated as off the compass.
    return Draging || QRectF(rect()).contains(QPointF(X, Y));
}

QRectF TVadCompass::DoGetUpdateRect() const
{
    QRectF r(rect());
    if (!FGuideVisible || LayerShowAll < 0 || LayerShowAll >= GetCount())
        return r;
    // Starting from 0 means negative arrow offsets cannot shrink the area; only visible lines with
    // a stroke count.
    double s = 0;
    for (int i = 0; i < FGuideLines->Count(); ++i) {
        const TGuideLineItem &g = *FGuideLines->Items(i);
        if (g.Show() && g.Stroke().Kind != bkNone)
            s = std::max(s, g.ArrowAdjPos());
    }
    // The offset is a fraction of the outermost used ring's width. An offset of 0.1 on a ring 400
    // wide adds 40 on each side, so arrows beyond the control are repainted too.
    const double grow = s * FLayers[size_t(LayerShowAll)]->OutRect.width();
    return r.adjusted(-grow, -grow, grow, grow);
}

void TVadCompass::mousePressEvent(QMouseEvent *e)
{
    const QPointF p = e->position();
    MouseDown(e->button(), e->modifiers(), p.x(), p.y());
    // The base class gets the press only when no drag began, so a press on a ring that cannot be
    // dragged is still handled as an ordinary one.
    if (Draging)
        e->accept();
    else
        TVadControl::mousePressEvent(e);
}

void TVadCompass::mouseMoveEvent(QMouseEvent *e)
{
    TVadControl::mouseMoveEvent(e);
    const QPointF p = e->position();
    MouseMove(e->modifiers(), p.x(), p.y());
}

void TVadCompass::mouseReleaseEvent(QMouseEvent *e)
{
    // The base class goes first here, so its own release handling runs while the drag state is
    // still set.
    TVadControl::mouseReleaseEvent(e);
    const QPointF p = e->position();
    MouseUp(e->button(), e->modifiers(), p.x(), p.y());
}

void TVadCompass::leaveEvent(QEvent *e)
{
    TVadControl::leaveEvent(e);
    DoMouseLeave();
}
