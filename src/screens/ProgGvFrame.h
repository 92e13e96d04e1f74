#pragma once
// The Zi Wei search's condition builder: one phrase of the report script
// language from drop-down lists (source palace with its group, a star or a
// transformation, optionally 入 or 沖 a target palace).
#include "ui/ToolFrame.h"

class QComboBox;
class QLabel;

class TProgGvFrame : public TVadToolFrame {
public:
    TProgGvFrame();

    // InputType1: the search mode (0 flow, 1 birthday).
    void ShowFrame(const QString &Caption1, int InputType1, const TNotify &DoClose1);
    void InitStar(bool All);
    void InCBChange();
    void StarCBChange();
    void CreateProg();

    int InputType = 0;
    bool NowEdit = false;
    QString ProgStr;
    QComboBox *SrcFlowCB = nullptr, *SrcGonCB = nullptr, *SrcGonsCB = nullptr;
    QComboBox *StarFlowCB = nullptr, *StarCB = nullptr, *InCB = nullptr;
    QComboBox *DesFlowCB = nullptr, *DesGonCB = nullptr, *DesGonsCB = nullptr;
    QWidget *DesGroup = nullptr;
    QLabel *ProgLabel = nullptr;
};
