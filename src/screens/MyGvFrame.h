#pragma once
// Custom Zi Wei settings of one person: chart kind (heaven, Zhongzhou earth
// or man chart), custom life, body and 紫微 palaces, stars following the
// custom palaces and the 三元過宮變局 switch. Edits the engine's record.
#include "ui/ToolFrame.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class TVadFate;

class TMyGvFrame : public TVadToolFrame {
public:
    TMyGvFrame();

    // The caller sets VadFate_ first.
    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void OpToForm();
    void OkButtonAction() override;
    void DefButtonClick();
    bool BirResaveChecked() const;

    TVadFate *VadFate_ = nullptr; // not owned
    std::array<QRadioButton *, 3> MyGvZZRB{};
    QComboBox *MyGvMainCB = nullptr;
    QComboBox *MyGvBodyCB = nullptr;
    QComboBox *MyGvMasStarCB = nullptr;
    QCheckBox *MyGvMainStarChk = nullptr;
    QCheckBox *MyChangeFiveBoardChk = nullptr;
    QPushButton *DefButton = nullptr;
    QCheckBox *BirResaveChk = nullptr;
};
