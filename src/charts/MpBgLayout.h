#pragma once
// The six BaZi chart layouts: standard, vertical, detailed (selectable luck,
// year and month), luck cycle, sixty years and the twelve-branch spirit stars.
// Each owns its parts as children, places them on a grid when it paints, draws
// the frame and wires the parts' taps.
#include "charts/MpBg.h"

#include <functional>
#include <vector>

class TVadMpBgLayout : public TVadCustomPaint {
    Q_OBJECT
public:
    using TNotify = std::function<void(QObject *Sender)>;
    TVadMpBgLayout(QWidget *AOwner, TDidIriz *DidIriz);
    TDidIriz *DidIriz_ = nullptr;
    // Redraws itself, then every part.
    void ShowUpdate() override;
    void SetUseBitmap(bool Value) override;
    // The parts, in creation order.
    const std::vector<TVadCustomPaint *> &Parts() const { return FParts; }

protected:
    template <class T> T *AddPart(T *Part)
    {
        FParts.push_back(Part);
        return Part;
    }
    // Sets a part's bounds from a rectangle in bitmap pixels of ARect.
    void Place(QWidget *Part, const QRectF &R, const QRectF &ARect);
    // Hands a stored handler on as the part's OnSelClick.
    void Wire(TVadTouchPaint *Part, const TNotify &Handler);

private:
    std::vector<TVadCustomPaint *> FParts;
};

// The standard chart and its vertical variant.
class TVadMpBg : public TVadMpBgLayout {
    Q_OBJECT
public:
    TVadMpBg(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void SetOnVadMpDateBirClick(TNotify Value);
    void SetOnVadMpBgFGClick(TNotify Value);
    void SetOnVadMpBgDayWonClick(TNotify Value);
    void SetOnVadMpBgBigsClick(TNotify Value);

    TVadMpDateBir *VadMpDateBir1 = nullptr;
    TVadMpBgFG *VadMpBgFG1 = nullptr; // TVadMpBgFGV in the vertical chart
    TVadMpBgDayWon *VadMpBgDayWon1 = nullptr;
    TVadMpBgBigs *VadMpBgBigs1 = nullptr;
    TVadMpBgSUS *VadMpBgSUS1 = nullptr;
    TVadMpBgWon *VadMpBgWon1 = nullptr;
    TVadMpBgMisc *VadMpBgMisc1 = nullptr;
    TVadMpBgBigJoin *VadMpBgBigJoin1 = nullptr;

protected:
    TVadMpBg(QWidget *AOwner, TDidIriz *DidIriz, bool Vertical);
    TNotify FOnVadMpDateBirClick, FOnVadMpBgFGClick, FOnVadMpBgDayWonClick, FOnVadMpBgBigsClick;

private:
    bool FVertical = false;
};

class TVadMpBgV : public TVadMpBg {
    Q_OBJECT
public:
    TVadMpBgV(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBg(AOwner, DidIriz, true) {}
};

// Frame grid of the detailed and luck-cycle charts: 30 x 18 when wider than
// high, else 18 x 30.
TTextGrid MpBgFrameGrid(const QRectF &ARect);

class TVadMpBgHi : public TVadMpBgLayout {
    Q_OBJECT
public:
    TVadMpBgHi(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void SetOnVadMpDateBirClick(TNotify Value);
    void Today();

    TVadMpDateBir *VadMpDateBir1 = nullptr;
    TVadMpBgFGHi *VadMpBgFGHi1 = nullptr;
    TVadMpBgFGDownHi *VadMpBgFGDownHi1 = nullptr;
    TVadMpBgBigHi *VadMpBgBigHi1 = nullptr;
    TVadMpBgYearHi *VadMpBgYearHi1 = nullptr;
    TVadMpBgMonthHi *VadMpBgMonthHi1 = nullptr;

    void DoBgFGClick();
    void DoBgFGDownClick();
    void DoBgBigClick();
    void DoBgYearClick();
    void DoBgMonthClick();

private:
    TNotify FOnVadMpDateBirClick;
};

class TVadMpBgFlow : public TVadMpBgLayout {
    Q_OBJECT
public:
    TVadMpBgFlow(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowUpdate() override;
    void SetOnVadMpDateBirClick(TNotify Value);
    void Today();
    // The flow pillars take the selected luck period and year.
    void ShowUpdate_FGFlow();

    TVadMpDateBir *VadMpDateBir1 = nullptr;
    TVadMpBgFGHi *VadMpBgFGHi1 = nullptr;
    TVadMpBgFGFlowHi *VadMpBgFGFlowHi1 = nullptr;
    TVadMpBgBigHi *VadMpBgBigHi1 = nullptr;
    TVadMpBgYearHi *VadMpBgYearHi1 = nullptr;
    TVadMpBgMonthHi *VadMpBgMonthHi1 = nullptr;

    void DoBgFGClick();
    void DoBgBigClick();
    void DoBgYearClick();

private:
    void SetFlowPillars();
    TNotify FOnVadMpDateBirClick;
};

class TVadMpBgYear60 : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpBgYear60(QWidget *AOwner, TDidIriz *DidIriz);
    void ShowUpdate() override;
    void SetUseBitmap(bool Value) override;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    TDidIriz *DidIriz_ = nullptr;
    TVadMpBgYear60s *VadMpBgYear60s1 = nullptr;
    TVadMpBgTS *VadMpBgTS1 = nullptr;
};

class TVadMpBgSS12 : public TVadMpBgLayout {
    Q_OBJECT
public:
    TVadMpBgSS12(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    TVadMpBgTS *VadMpBgTS1 = nullptr;
    TVadMpBgSSTS *VadMpBgSSTS1 = nullptr;
};

// The layout of a page's layout code (SysOp.LastMp[1]); the detailed and
// luck-cycle charts are moved to today. An unknown code gives the standard chart.
TVadControl *CreateMpBgLayout(int LayoutCode, QWidget *AOwner, TDidIriz *DidIriz);
// Registers the 22 part and layout classes by name (on the root object DidIriz1).
void RegisterMpBgClasses();
