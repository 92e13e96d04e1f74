#pragma once
// The stem, branch or stem-and-branch picker of the script's input command.
#include "ui/ToolFrame.h"

class QListWidget;

class TInputFGFrame : public TVadToolFrame {
public:
    TInputFGFrame();
    // FGInputType1: 0 stem, 1 branch, 2 both. Selects stem FG1 mod 10 and
    // branch FG1 mod 12 (a negative FG1 leaves row 0).
    void Init(const QString &Caption1, int FGInputType1, int FG1);
    void FrameResize() override;
    // A tap or key moved to a row; keeps stem and branch of one polarity in a pair picker.
    void TGListViewItemClickEx(int Row);
    void DGListViewItemClickEx(int Row);

    int StemRow() const;
    int BranchRow() const;

    QListWidget *TGListView = nullptr;
    QListWidget *DGListView = nullptr;
    bool NowEdit = false;
    int FGInputType = 0;
};
