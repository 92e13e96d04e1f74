#pragma once
// The Qi Men Dun Jia chart: date header, the chart date's pillars, the board
// (with the ring of twelve on the hour chart), the information column and,
// optionally, the person's BaZi pillars and luck periods. Taps on a palace's
// hidden stems, pattern line or trigram label, on the ring and on the column
// advance the engine's view switches; other taps are reported through
// OnSelClick with SelTag set (0..8 a palace, 9 the header).
#include "ui/Objects.h"

#include <QtCore/QRectF>
#include <array>

class TDidIriz;

class TVadMpCMDJ : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpCMDJ(QWidget *AOwner, TDidIriz *DidIriz2);
    ~TVadMpCMDJ() override;

    TDidIriz *DidIriz_ = nullptr;
    // 0..8 the palaces, 9 the header, 10 the board with the ring, 11 the
    // information column; control units, from the last paint.
    std::array<QRectF, 12> SelRect;
    int SelTag = -1;
    bool IsATG = false;
    bool IsLayout = false;
    bool IsDivin = false;

    bool ShowBg() const { return FShowBg; }
    void SetShowBg(bool Value);

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;

protected:
    void mouseReleaseEvent(class QMouseEvent *e) override;

private:
    // Redraws with the selection dropped.
    void SwitchDone();
    bool FShowBg = false;
};

// Registers TVadMpCMDJ (on the root object DidIriz1).
void RegisterMpCMDJClasses();
