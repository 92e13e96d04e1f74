/*
 * Draws the chart on an 18-column text grid fitted to the target rectangle and makes its header
 * selectable. Each paint also recomputes the header's tap rectangle, so hit tests rely on a paint
 * having run. ShowSel sets SelTag, ShowSelRectangle displays it, and the mouse release clears
 * both.
 */
#include "charts/MpGold.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowGold.h"
#include "charts/MpSixz.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/gold/FateGold.h"
#include "foundation/Consts.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QMouseEvent>

TVadMpGold::TVadMpGold(QWidget *AOwner, TDidIriz *DidIriz2) : TVadTouchPaint(AOwner), DidIriz_(DidIriz2) {}

TVadMpGold::~TVadMpGold()
{
    DidIriz_ = nullptr;
}

void TVadMpGold::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (!DidIriz_)
        return;
    TDidIriz &D = *DidIriz_;
    const TVadGold &E = *D.VadGold;
    const TMyGold &My = *E.MyGold;
    const bool portrait = ARect.width() < ARect.height();
    const bool showItem = E.VadGoldOp->ShowItemText != 0 && !My.ItemText.isEmpty();
    // The title line adds a row and moves the body down by one, so the body keeps its height: 23 -
    // 5.5 and 22 - 4.5 both give 17.5 rows.
    const int GridY = showItem ? 23 : 22;
    const float DateY_ = showItem ? 5.5f : 4.5f;
    const float H = GridY - DateY_;
    // Taps arrive in control units, while ARect may have another size, so the tap grid is built
    // from rect().
    const TTextGrid tap = TTextGrid::Create(QRectF(rect()), 18, GridY, 0.5f);
    const TTextGrid pg = TTextGrid::Create(ARect, 18, GridY);
    SelRect[0] = tap.ToRect(0, 0, 18, 4.5f);

    MpShowChartHead(D, Canvas1, pg, My.UserGold, MpSixzMiscStr[15], *My.GoldDate);
    if (showItem)
        MpShowItemText(Canvas1, pg.ToRect(0, 4.5f, 18, 1), My.ItemText);
    MpShowCalendarFG(D, Canvas1, pg.ToRect(14, 0, 4, 4.5f), My.GoldDate->P4, false);

    MpShowGoldMisc(D, D.SysOp->BirHide != 0, Canvas1, pg.ToRect(14, DateY_, 4, H));
    if (portrait) {
        MpShowGold(D, Canvas1, pg.ToRect(0, DateY_, 14, H / 2));
        MpShowGoldSS(D, Canvas1, pg.ToRect(0, DateY_ + H / 2, 14, H / 2), true);
    } else {
        MpShowGold(D, Canvas1, pg.ToRect(0, DateY_, 6, H));
        MpShowGoldSS(D, Canvas1, pg.ToRect(6, DateY_, 8, H), false);
    }
    pg.DrawBorder(Canvas1, 3, 0);
}

void TVadMpGold::ShowSel(float X, float Y)
{
    if (SelRect[0].contains(QPointF(X, Y)))
        SelTag = 0;
    ShowSelRectangle();
}

void TVadMpGold::ShowSelRectangle()
{
    SelRectangle.Visible = SelTag == 0;
    if (SelRectangle.Visible)
        SelRectangle.Bounds = SelRect[0];
    update();
}

void TVadMpGold::mouseReleaseEvent(QMouseEvent *e)
{
    const bool shown = SelRectangle.Visible;
    // SelTag must still hold the tap while the base handler runs, so it is reset only afterwards.
    TVadTouchPaint::mouseReleaseEvent(e);
    if (!shown)
        return;
    SelRectangle.Visible = false;
    SelTag = -1;
    ShowUpdate();
}

void RegisterMpGoldClasses()
{
    // DidIriz1 is read at each creation, not at registration; while it is null the factory yields
    // null.
    RegisterVadClass(QStringLiteral("TVadMpGold"), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new TVadMpGold(Parent, DidIriz1) : nullptr;
    });
}
