/*
 * Paints the pillars of a date bound by the host and flips between its two views on a tap. Both
 * pointers are borrowed, and the pillars are left out while either is null.
 */
#include "charts/calendar/CalendarFG.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"

#include <QtGui/QMouseEvent>

TVadCalendarFG::TVadCalendarFG(QWidget *AOwner, TDidIriz *DidIriz2) : TVadTouchPaint(AOwner), DidIriz_(DidIriz2)
{
    FBackgroundColor = 0xFFFFF0F5;
}

TVadCalendarFG::~TVadCalendarFG()
{
    DidIriz_ = nullptr;
    VadDate_ = nullptr;
}

void TVadCalendarFG::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (VadDate_ != nullptr && DidIriz_ != nullptr)
        MpShowCalendarFG(*DidIriz_, Canvas1, ARect, VadDate_->P4, ShowType != 0);
}

void TVadCalendarFG::mousePressEvent(QMouseEvent *e)
{
    TVadTouchPaint::mousePressEvent(e);
    e->accept();
}

void TVadCalendarFG::mouseReleaseEvent(QMouseEvent *e)
{
    TVadTouchPaint::mouseReleaseEvent(e);
    e->accept();
    // Only a release with a visible mark counts as a tap; the mark is hidden before the repaint.
    if (!SelRectangle.Visible)
        return;
    SelRectangle.Visible = false;
    ShowType = (ShowType + 1) % 2;
    ShowUpdate();
}
