#pragma once
// The Da Liu Ren chart: date header (or the hand-set title), the date's
// pillars, the central block, the spirit-star list of a topic and the
// right-hand column. Taps on the header (SelTag 0) and on the spirit-star
// column (SelTag 1) are reported through OnSelClick.
#include "ui/Objects.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <array>

class Canvas;
struct TTextGrid;
class TDidIriz;
class TVadDate;

class TVadMpSixz : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpSixz(QWidget *AOwner, TDidIriz *DidIriz2);
    ~TVadMpSixz() override;

    TDidIriz *DidIriz_ = nullptr;
    std::array<QRectF, 2> SelRect;
    int SelTag = -1;

    int SixzSSItem() const { return FSixzSSItem; }
    // A value outside the topics becomes 0; no redraw.
    void SetSixzSSItem(int Value);

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;

protected:
    void mouseReleaseEvent(class QMouseEvent *e) override;

private:
    int FSixzSSItem = 0;
};

// Header of the Da Liu Ren and Jin Kou Jue charts in (0, 0, 14, 4.5) of Grid:
// for a hand-set chart Title with the mark picture in a grey frame, else the
// date header of Date; then the date's pillars in (14, 0, 4, 4.5).
void MpShowChartHead(TDidIriz &DidIriz_, Canvas &Canvas1, const TTextGrid &Grid, bool User,
                     const QString &Title, const TVadDate &Date);

// Registers TVadMpSixz (on the root object DidIriz1).
void RegisterMpSixzClasses();
