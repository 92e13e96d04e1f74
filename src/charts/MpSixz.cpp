/*
 * Provides the Da Liu Ren chart control, which lays out the page and shows which area is touched.
 * PaintCanvas divides the page into head, topic list, central block and right-hand column, hands
 * each to its painter, and records the touch areas in SelRect. ShowSel looks up those areas, so it
 * depends on an earlier paint, and releasing the mouse clears the highlight.
 */
#include "charts/MpSixz.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowSixz.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QMouseEvent>

void MpShowChartHead(TDidIriz &DidIriz_, Canvas &Canvas1, const TTextGrid &Grid, bool User, const QString &Title,
                     const TVadDate &Date)
{
    // Both forms fill the same 14 x 4.5 cells, leaving the columns to the right free for the
    // caller.
    if (User) {
        Canvas1.Fill.Color = MpColor::Purple;
        Grid.DrawText(Canvas1, 4, 0, 10, 4.5f, Title, 0.9f);
        ShowMarkPicture(Canvas1, Grid.ToRect(0, 0, 4, 4.5f), MpMark(DidIriz_));
        Canvas1.Stroke.Color = MpColor::Grey;
        Canvas1.Stroke.Thickness = RetinaScale;
        Canvas1.DrawRect(Grid.ToRect(0, 0, 14, 4.5f), 0, 0, 1);
    } else {
        MpShowDate(DidIriz_, false, Canvas1, Grid.ToRect(0, 0, 14, 4.5f), Date, true, false);
    }
}

TVadMpSixz::TVadMpSixz(QWidget *AOwner, TDidIriz *DidIriz2) : TVadTouchPaint(AOwner), DidIriz_(DidIriz2) {}

TVadMpSixz::~TVadMpSixz()
{
    // The root object is only dropped, not deleted; this control does not own it.
    DidIriz_ = nullptr;
}

void TVadMpSixz::SetSixzSSItem(int Value)
{
    // A value outside the topics falls back to topic 0. The choice is only stored here and takes
    // effect when PaintCanvas next runs.
    if (Value < 0 || Value >= SixzSSItemCount())
        Value = 0;
    if (Value != FSixzSSItem)
        FSixzSSItem = Value;
}

void TVadMpSixz::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (!DidIriz_)
        return;
    TDidIriz &D = *DidIriz_;
    const TVadSixz &E = *D.VadSixz;
    const TMySixz &My = *E.MySixz;
    const bool showItem = E.VadSixzOp->ShowItemText != 0 && !My.ItemText.isEmpty();
    // The item text adds one row and moves the body down by one, so the body keeps its 17.5 rows:
    // 22 - 4.5 or 23 - 5.5.
    const int GridY = showItem ? 23 : 22;
    const float DateY_ = showItem ? 5.5f : 4.5f;
    // Touch areas use the widget's own rectangle, while drawing uses ARect, which may differ from
    // it.
    const TTextGrid tap = TTextGrid::Create(QRectF(rect()), 18, GridY, 0.5f);
    const TTextGrid pg = TTextGrid::Create(ARect, 18, GridY);
    SelRect[0] = tap.ToRect(0, 0, 18, 4.5f);
    SelRect[1] = tap.ToRect(0, DateY_, 3, GridY - DateY_);

    MpShowChartHead(D, Canvas1, pg, My.UserSixz, MpSixzMiscStr[14], *My.SixzDate);
    if (showItem)
        MpShowItemText(Canvas1, pg.ToRect(0, 4.5f, 18, 1), My.ItemText);
    MpShowCalendarFG(D, Canvas1, pg.ToRect(14, 0, 4, 4.5f), My.SixzDate->P4, false);

    MpShowSixz34(D, Canvas1, pg.ToRect(3.5f, DateY_ + 0.5f, 11.5f, GridY - DateY_ - 1));
    MpShowSixzSS(D, Canvas1, pg.ToRect(0, DateY_, 3, GridY - DateY_), FSixzSSItem);
    MpShowSixzMisc(D, D.SysOp->BirHide != 0, Canvas1, pg.ToRect(15.5f, DateY_, 2.5f, GridY - DateY_));
    pg.DrawBorder(Canvas1, 3, 0);
}

void TVadMpSixz::ShowSel(float X, float Y)
{
    // A point outside both areas leaves SelTag as it was, so an earlier highlight stays until the
    // mouse is released.
    for (int i = 0; i < int(SelRect.size()); ++i)
        if (SelRect[i].contains(QPointF(X, Y))) {
            SelTag = i;
            break;
        }
    ShowSelRectangle();
}

void TVadMpSixz::ShowSelRectangle()
{
    SelRectangle.Visible = SelTag >= 0 && SelTag < int(SelRect.size());
    if (SelRectangle.Visible)
        SelRectangle.Bounds = SelRect[SelTag];
    update();
}

void TVadMpSixz::mouseReleaseEvent(QMouseEvent *e)
{
    TVadTouchPaint::mouseReleaseEvent(e);
    SelRectangle.Visible = false;
    SelTag = -1;
    update();
}

void RegisterMpSixzClasses()
{
    RegisterVadClass(QStringLiteral("TVadMpSixz"), [](QWidget *Parent) -> TVadControl * {
        // DidIriz1 is read when a control is created, not at registration, so registering may come
        // before the root exists; without a root no control is made.
        return DidIriz1 ? new TVadMpSixz(Parent, DidIriz1) : nullptr;
    });
}
