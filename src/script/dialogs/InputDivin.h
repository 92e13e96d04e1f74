#pragma once
// The hexagram picker of the script's input command: the 8 x 8 grid.
#include "ui/ToolFrame.h"

class TVadDivinGrid;

class TInputDivinFrame : public TVadToolFrame {
public:
    TInputDivinFrame();
    // From the hexagram when Divin >= 0, else from the two trigrams, else cell 0.
    void Init(const QString &Caption1, int UpDivin, int DownDivin, int Divin);

    TVadDivinGrid *VadDivinGrid1 = nullptr;
};
