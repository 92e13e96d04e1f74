#pragma once
// The stem-branch picker: a stem list and a branch list that return one
// stem, one branch or one sexagenary pillar of matching parity.
#include "ui/ToolFrame.h"

class QCheckBox;
class QListWidget;

class TFGFrame : public TVadToolFrame {
public:
    TFGFrame();

    // FGInputType1: 0 stem, 1 branch, 2 pillar. FGFix shows the correction switch.
    void ShowFrame(const QString &Caption1, const TNotify &DoClose1, int FGInputType1, int FG1, bool FGFix);
    void OkButtonAction() override;
    void FrameResize() override;
    // Row taps: keep stem and branch of equal parity.
    void TGListViewChange();
    void DGListViewChange();

    QListWidget *TGListView = nullptr;
    QListWidget *DGListView = nullptr;
    QWidget *FGFixToolBar = nullptr;
    QCheckBox *FGFixChk = nullptr;
    int FGInputType = 2;
    int FG = 0;
    bool NowEdit = false;
};
