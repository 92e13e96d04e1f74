#pragma once
// The name chart: the person header, the pillars with strength and year, and
// one of four views (name grids, ten-god grids, zodiac view, company name);
// every tap moves on to the next view.
#include "ui/Objects.h"

#include <QtCore/QRectF>
#include <array>

class Canvas;
class TDidIriz;

enum class TNameMpType { Name, TenStar, Bir12, Comp };

class TVadMpName : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpName(QWidget *AOwner, TDidIriz *DidIriz2);

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;
    // The view after T: Name, TenStar, Bir12, Comp, then Name again.
    static TNameMpType NextView(TNameMpType T);

    TDidIriz *DidIriz_ = nullptr;
    // Tap rectangles: 0 the header, 1 the body.
    std::array<QRectF, 2> SelRect{};
    int SelTag = -1;
    TNameMpType NameMpType = TNameMpType::Name;

protected:
    void mouseReleaseEvent(class QMouseEvent *) override;
};

// Registers TVadMpName with the class registry.
void RegisterMpNameClasses();
