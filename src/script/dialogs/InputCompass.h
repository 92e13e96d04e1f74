#pragma once
// The compass angle dialog of the script's input command.
#include "ui/ToolFrame.h"

class TVadCompass;

class TInputCompassFrame : public TVadToolFrame {
public:
    TInputCompassFrame();
    // Loads the compass file when it exists, turns to Angle1 and shows the
    // seat and facing angles in the caption.
    void Init(const QString &Caption1, double Angle1, const QString &FileName);
    void VadCompass1Change();

    TVadCompass *VadCompass1 = nullptr;

private:
    bool FFromFile = false; // the compass shows a loaded file
};
