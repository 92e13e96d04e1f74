#pragma once
// The stem-branch strip: the four pillars of a bound date, optionally with
// their nine-star row; a tap switches between the two views.
#include "ui/Objects.h"

class TDidIriz;
class TVadDate;

class TVadCalendarFG : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadCalendarFG(QWidget *AOwner, TDidIriz *DidIriz2);
    ~TVadCalendarFG() override;

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;

    int ShowType = 0;               // 0 pillars only, 1 with the nine-star row
    TDidIriz *DidIriz_ = nullptr;   // not owned
    TVadDate *VadDate_ = nullptr;   // not owned; the host binds it and repaints

protected:
    // Taps stay with the strip: the container under it gets none.
    void mousePressEvent(class QMouseEvent *) override;
    void mouseReleaseEvent(class QMouseEvent *) override;
};
