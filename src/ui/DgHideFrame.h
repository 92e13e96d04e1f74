#pragma once
// The three hidden stems of one earthly branch: main, middle and residual qi.
#include "ui/ToolFrame.h"

class QListWidget;

class TDgHideFrame : public TVadToolFrame {
public:
    TDgHideFrame();
    // DgHideData: one character per list (ListView0, ListView1, ListView2), a digit
    // for the stem or "-" for none. A missing character or any other one selects
    // "no stem" in its list.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1, int DG, const QString &DgHideData);
    // Builds DgHideData from the lists, then confirms.
    void OkButtonAction() override;

    void OpToForm();
    void FormToOp();

    QListWidget *ListView0 = nullptr; // right
    QListWidget *ListView1 = nullptr; // middle
    QListWidget *ListView2 = nullptr; // left
    int DG = 0;
    QString DgHideData;

    static constexpr int NoStemIndex = 10;
};
