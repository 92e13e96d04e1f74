#pragma once
// The Jin Kou Jue chart: date header (or the hand-set title), the date's
// pillars, the four positions and their spirit stars (stacked in portrait,
// side by side in landscape) and the right-hand column. A tap on the header
// (SelTag 0) is reported through OnSelClick.
#include "ui/Objects.h"

#include <QtCore/QRectF>
#include <array>

class Canvas;
class TDidIriz;

class TVadMpGold : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpGold(QWidget *AOwner, TDidIriz *DidIriz2);
    ~TVadMpGold() override;

    TDidIriz *DidIriz_ = nullptr;
    std::array<QRectF, 1> SelRect;
    int SelTag = -1;

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;

protected:
    void mouseReleaseEvent(class QMouseEvent *e) override;
};

// Registers TVadMpGold (on the root object DidIriz1).
void RegisterMpGoldClasses();
