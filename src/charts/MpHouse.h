#pragma once
// The square house chart: the 24-mountain band around the 3 x 3 palaces of
// one school. A press marks a mountain or a palace; the release reports it
// through OnSelClick (read Seat24Sel or Gon9Sel there) and clears the mark.
#include "charts/MpShowHouse.h"
#include "ui/Objects.h"

#include <array>

class TDidIriz;

enum class THouseViewType { BJ, GB, GBFull, SK, SKFull };

class TVadMpHouse : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpHouse(QWidget *AOwner, TDidIriz *DidIriz);
    ~TVadMpHouse() override;

    bool Transparent() const { return FTransparent; }
    // Both setters redraw only on a change.
    void SetTransparent(bool Value);
    THouseViewType HouseViewType() const { return FHouseViewType; }
    void SetHouseViewType(THouseViewType Value);

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;

    TDidIriz *DidIriz_ = nullptr;
    // Control coordinates, recomputed at every paint.
    TSeat24Rect Seat24SelRect{};
    std::array<QRectF, 9> Gon9SelRect{};
    int Seat24Sel = -1;
    int Gon9Sel = -1;

protected:
    void mouseReleaseEvent(class QMouseEvent *) override;

private:
    bool FTransparent = false;
    THouseViewType FHouseViewType = THouseViewType::BJ;
};

// Registers TVadMpHouse and TVadMpHouseO with the class registry.
void RegisterMpHouseClasses();
