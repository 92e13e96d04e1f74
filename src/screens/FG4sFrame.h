#pragma once
// Four buttons for the year, month, day and hour pillars of a pillar set;
// a button opens the stem-branch picker on the caller's pillar itself.
#include "calendar/DateTypes.h"

#include <QtWidgets/QWidget>
#include <functional>

class QLabel;
class QPushButton;
class TFGFrame;

class TFG4sFrame : public QWidget {
public:
    explicit TFG4sFrame(QWidget *Parent = nullptr);
    ~TFG4sFrame() override;

    void OpToForm();
    // 0 horizontal (year on the right), 1 vertical.
    void ShowVH(int VH);
    void FGFrameShow(int P);
    void FGFrameClose();
    void FGFrameFree();

    QLabel *FGLabel[4] = {};
    QPushButton *FGButton[4] = {};
    TPillar4 *Pillar4_ = nullptr; // not owned
    int NowP = 0;
    std::function<void()> FOnFGChange;
    TFGFrame *FGFrame = nullptr; // owned, created on first use
};
