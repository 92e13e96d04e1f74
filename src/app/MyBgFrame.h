#pragma once
// Custom BaZi of one person: the element of each of the five roles, the
// pattern, and the strengths the analysis works with, written into the
// record of a natal engine whose chart the caller has computed.
#include "ui/ToolFrame.h"

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QTabWidget;
class TVadFate;

class TMyBgFrame : public TVadToolFrame {
public:
    TMyBgFrame();

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void OpToForm();
    void FormToOp();
    void OkButtonAction() override;
    // A role takes element v: the role that showed v gets this role's old element.
    void MyBgSUSCBChange(int k);
    void DefButtonClick();

    TVadFate *VadFate_ = nullptr; // not owned; its MyData is edited
    std::array<int, 5> MySUS{};
    std::array<QComboBox *, 5> MyBgSUSCB{};
    QComboBox *MyBgLayoutCB = nullptr;
    QPushButton *DefButton = nullptr;
    QTabWidget *WonTypeTabControl = nullptr;
    QWidget *DayWonTab = nullptr;
    QWidget *TGWonTab = nullptr;
    QDoubleSpinBox *DayWonSpinBox = nullptr;
    QDoubleSpinBox *DayWon1SpinBox = nullptr;
    std::array<QDoubleSpinBox *, 10> TGWonSpinBox{}; // by stem index, 0 = 癸
    bool NowEdit = false;
};
