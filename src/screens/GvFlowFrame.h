#pragma once
// The Zi Wei chart's control strip: chart level, levels whose four
// transformations are drawn, flow steps, the flow date menu, the display
// mode of the transformations, the palace-stem panel and the custom Zi Wei
// settings. It writes the natal engine's chart options and tells the chart.
#include "charts/GvFlowPanel.h"
#include "engines/FateOp.h"

#include <QtWidgets/QWidget>
#include <array>
#include <map>

class QCheckBox;
class QPushButton;
class TDidIriz;
class TInputDateFrame;
class TMenuFrame;
class TMyGvFrame;

class TGvFlowFrame : public QWidget, public TGvFlowPanel {
public:
    explicit TGvFlowFrame(TDidIriz &DidIriz2, QWidget *Parent = nullptr);
    ~TGvFlowFrame() override;

    // TGvFlowPanel
    QWidget *Widget() override { return this; }
    void SetShowVH(TShowVH Value) override;
    void HideGonTG() override;
    void GonTGSB0Click(int Gon) override;
    void SetGonTGVisible(bool Visible) override;
    bool GonTGVisible() const override;

    void OpToForm();
    void FormToOp();
    void SetStem();
    virtual void DoChanged();
    void GvMpTypeSBClick(int Level);
    void C4ShowChkChange(int Level);
    void GvMpC4TypeSBClick();
    void FlowStepClick(int Tag);
    void MenuSBClick();
    void MenuAction(int Row);
    void GvMpGonC4SBClick();
    void MyGvButtonClick();

    TShowVH ShowVH() const { return FShowVH; }
    QSize DesignSize() const { return FDesign; }
    // Where a control sits in design units (tests, layout).
    QRect DesignRect(QWidget *W) const;

    std::array<QPushButton *, 8> GvMpTypeSB{};
    std::array<QCheckBox *, 8> C4ShowChk{};
    std::array<QPushButton *, 8> FlowAddSB{}, FlowDelSB{}; // index 0 unused
    std::array<QPushButton *, 12> GonTGSB{};
    QPushButton *MenuSB = nullptr;
    QPushButton *GvMpC4TypeSB = nullptr;
    QCheckBox *Change4SpaceChk = nullptr;
    QPushButton *MyGvButton = nullptr;
    QPushButton *GvMpGonC4SB = nullptr;
    QWidget *GonTGLayout = nullptr;
    TMenuFrame *MenuFrame = nullptr;
    TInputDateFrame *InputDateFrame = nullptr;
    TMyGvFrame *MyGvFrame = nullptr;

    bool NowEdit = false;
    int C4ShowMax = 4;

protected:
    void resizeEvent(QResizeEvent *E) override;

private:
    void place(QWidget *W, int X, int Y, int Wd, int Ht);
    void applyScale();
    TVadFateOp &op() const;

    TDidIriz &DidIriz_;
    TShowVH FShowVH = TShowVH::Horz;
    QSize FDesign;
    std::map<QWidget *, QRect> FRects;
};

// Registers the strip with the Zi Wei chart control.
void RegisterGvFlowFrame();
