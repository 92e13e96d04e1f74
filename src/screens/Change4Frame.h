#pragma once
// The user's four transformations of one heavenly stem: which star takes
// 化祿, 化權, 化科 and 化忌. The value is four digit characters ("0" + star).
#include "ui/ToolFrame.h"

#include <array>

class QListWidget;

class TChange4Frame : public TVadToolFrame {
public:
    TChange4Frame();

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1, int TG1, const QString &C41);
    void OkButtonAction() override;
    void FrameResize() override;

    int TG = 0;
    QString C4;
    std::array<QListWidget *, 4> ListView{};
};
