#pragma once
// BaZi-hexagram charts: the cast's date header and pillars over a grid of
// twenty years around today and the twelve months of the chosen year, in a
// landscape (TVadMpBgDivin) and a portrait (TVadMpBgDivinV) arrangement.
#include "charts/MpBg.h"
#include "charts/MpBgLayout.h"

// The cast's date header; a tap goes to the owner.
class TVadMpBgDivinDate : public TVadMpBgTouch {
    Q_OBJECT
public:
    using TVadMpBgTouch::TVadMpBgTouch;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;

protected:
    void mouseReleaseEvent(class QMouseEvent *) override;
};

// The cast's pillars side by side; a tap steps the branch annotation and
// reports itself before and after the step.
class TVadMpBgDivinFG : public TVadMpBgTouch {
    Q_OBJECT
public:
    using TVadMpBgTouch::TVadMpBgTouch;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;

protected:
    bool AfterClick() override;
    // The annotation step of a tap.
    virtual void StepTypes();
};

// The cast's pillars stacked; a tap also moves the pillar-column annotations.
class TVadMpBgDivinFGV : public TVadMpBgDivinFG {
    Q_OBJECT
public:
    using TVadMpBgDivinFG::TVadMpBgDivinFG;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;

protected:
    void StepTypes() override;
};

class TVadMpBgDivin : public TVadMpBgLayout {
    Q_OBJECT
public:
    TVadMpBgDivin(QWidget *AOwner, TDidIriz *DidIriz2);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    // The owner's date handler, called with the date part as Sender.
    void SetOnTVadMpBgDivinDateClick(TNotify Value);
    const TNotify &OnTVadMpBgDivinDateClick() const { return FOnTVadMpBgDivinDateClick; }
    void Today();
    void DoBgFGClick(QObject *Sender);
    void DoBgYearClick(QObject *Sender);

    TVadMpBgDivinDate *VadMpBgDivinDate1 = nullptr;
    // TVadMpBgDivinFGV in the portrait chart.
    TVadMpBgDivinFG *VadMpBgDivinFG1 = nullptr;
    TVadMpBgYearHi *VadMpBgYearHi1 = nullptr;
    TVadMpBgMonthHi *VadMpBgMonthHi1 = nullptr;

protected:
    TVadMpBgDivin(QWidget *AOwner, TDidIriz *DidIriz2, bool Portrait);

private:
    TNotify FOnTVadMpBgDivinDateClick;
    bool FPortrait = false;
};

class TVadMpBgDivinV : public TVadMpBgDivin {
    Q_OBJECT
public:
    TVadMpBgDivinV(QWidget *AOwner, TDidIriz *DidIriz2) : TVadMpBgDivin(AOwner, DidIriz2, true)
    {
        VadMpBgDivinFGV1 = static_cast<TVadMpBgDivinFGV *>(VadMpBgDivinFG1);
    }
    // The stacked pillar part.
    TVadMpBgDivinFGV *VadMpBgDivinFGV1 = nullptr;
};

// Registers TVadMpBgDivin by name (on the root object DidIriz1).
void RegisterMpBgDivinClasses();
