#pragma once
// A check-box tree that the caller fills before showing it.
#include "ui/ToolFrame.h"

class QPushButton;
class QTreeWidget;

class TTreeFrame : public TVadToolFrame {
public:
    TTreeFrame();
    void ShowFrame(const QString &Caption, const TNotify &DoClose1, bool ShowCheckBox);
    // Checks (or clears) every item with all its descendants, collapsed or not.
    void SelAllButtonClick(bool Value);
    void ExpandButtonClick();
    void CollapseButtonClick();

    QTreeWidget *TreeView1 = nullptr;
    QPushButton *ExpandButton = nullptr;
    QPushButton *CollapseButton = nullptr;
    QPushButton *SelAllButton = nullptr;
    QPushButton *UnSelAllButton = nullptr;
};
