/*
 * Paints the square chart and keeps its hit areas in step with it. Each paint with chart data
 * recomputes the 24 band rectangles and the 9 palace rectangles in control coordinates, then draws
 * the band and the palaces of the chosen school in scaled pixels. A press goes through ShowSel,
 * which turns the point into one index and clears the other, and ShowSelRectangle turns that index
 * into the highlight bounds. Hit testing therefore relies on rectangles left by the last paint.
 */
#include "charts/MpHouse.h"

#include "charts/MpHouseO.h"
#include "core/Soft.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/house/FateHouse.h"
#include "foundation/ConstsFolders.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QMouseEvent>

namespace {
// Depth of the mountain band, control units.
constexpr double kBand = 30;
} // namespace

TVadMpHouse::TVadMpHouse(QWidget *AOwner, TDidIriz *DidIriz) : TVadTouchPaint(AOwner), DidIriz_(DidIriz) {}

TVadMpHouse::~TVadMpHouse()
{
    // The chart data is borrowed, so the pointer is dropped and nothing is deleted.
    DidIriz_ = nullptr;
}

void TVadMpHouse::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    ShowUpdate();
}

void TVadMpHouse::SetHouseViewType(THouseViewType Value)
{
    if (Value == FHouseViewType)
        return;
    FHouseViewType = Value;
    ShowUpdate();
}

void TVadMpHouse::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (!DidIriz_ || !DidIriz_->VadHouse)
        return;
    TDidIriz &D = *DidIriz_;
    const TVadHouse &H = *D.VadHouse;

    // Selection cells in control coordinates.
    const QRectF local(rect());
    InitSeat24SelRect(D, local, Seat24SelRect, kBand);
    // The palace grid starts inside the band: a control 300 units wide leaves 240 units for the
    // three columns.
    const TTextGrid sel = TTextGrid::Create(local.adjusted(kBand, kBand, -kBand, -kBand), 3, 3, 0.5f);
    const int e = AccFollowSeat8(H.Seat, H.VadHouseOp->ShowFollowSeat);
    for (int g = 0; g < 9; ++g) {
        int x = 0, y = 0;
        HouseGonPos(g, e, x, y);
        Gon9SelRect[size_t(g)] = sel.ToRect(float(x), float(y), 1, 1);
    }

    const float m = 0.5f * RetinaScale;
    const QRectF R = ARect.adjusted(m, m, -m, -m);
    MpShowBox24(D, Canvas1, R, FTransparent ? 0 : 0xFFF0FFF0);
    // ARect is in scaled pixels while the hit rectangles are not: at RetinaScale 2 the band is 60
    // deep here and 30 there.
    const double b = kBand * RetinaScale;
    const QRectF P = R.adjusted(b, b, -b, -b);
    const TAlphaColor back = FTransparent ? 0 : 0xFFFFFFFF;
    switch (FHouseViewType) {
    case THouseViewType::BJ: MpShowBoxBJ(D, Canvas1, P, back); break;
    case THouseViewType::GB: MpShowBoxGB(D, Canvas1, P, false, back); break;
    case THouseViewType::GBFull: MpShowBoxGB(D, Canvas1, P, true, back); break;
    case THouseViewType::SK: MpShowBoxSK(D, Canvas1, P, false, back); break;
    case THouseViewType::SKFull: MpShowBoxSK(D, Canvas1, P, true, back); break;
    }
}

void TVadMpHouse::ShowSel(float X, float Y)
{
    const QPointF pt(X, Y);
    // The band is tested before the palaces, so it wins on a shared edge. A point in neither
    // leaves the selection as it was.
    for (int m = 0; m < 24; ++m) {
        if (Seat24SelRect[size_t(m)].contains(pt)) {
            Seat24Sel = m;
            Gon9Sel = -1;
            ShowSelRectangle();
            return;
        }
    }
    for (int g = 0; g < 9; ++g) {
        if (Gon9SelRect[size_t(g)].contains(pt)) {
            Gon9Sel = g;
            Seat24Sel = -1;
            ShowSelRectangle();
            return;
        }
    }
}

void TVadMpHouse::ShowSelRectangle()
{
    if (Seat24Sel >= 0 && Seat24Sel < 24) {
        SelRectangle.Bounds = Seat24SelRect[size_t(Seat24Sel)];
        SelRectangle.Visible = true;
    } else if (Gon9Sel >= 0 && Gon9Sel < 9) {
        SelRectangle.Bounds = Gon9SelRect[size_t(Gon9Sel)];
        SelRectangle.Visible = true;
    } else {
        SelRectangle.Visible = false;
    }
    TVadTouchPaint::ShowSelRectangle();
}

void TVadMpHouse::mouseReleaseEvent(QMouseEvent *e)
{
    // The base handler must run first, while both indices still hold the pressed cell.
    TVadTouchPaint::mouseReleaseEvent(e);
    if (SelRectangle.Visible) {
        Seat24Sel = -1;
        Gon9Sel = -1;
        SelRectangle.Visible = false;
    }
    update();
}

void RegisterMpHouseClasses()
{
    RegisterVadClass(QStringLiteral("TVadMpHouse"), [](QWidget *Parent) -> TVadControl * {
        // DidIriz1 is read when a control is created, not at registration; while it is null no
        // control is made.
        return DidIriz1 ? new TVadMpHouse(Parent, DidIriz1) : nullptr;
    });
    RegisterVadClass(QStringLiteral("TVadMpHouseO"), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new TVadMpHouseO(Parent, DidIriz1) : nullptr;
    });
}
