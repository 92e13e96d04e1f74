#pragma once
// A dialog around the four-pillar panel for a divination's custom pillars.
#include "calendar/DateTypes.h"
#include "ui/ToolFrame.h"

class TFG4sFrame;

class TInputFG4Frame : public TVadToolFrame {
public:
    TInputFG4Frame();
    // The panel edits Pillar4's objects; Cancel keeps what was picked.
    void ShowFrame(const QString &Caption1, const TNotify &DoClose1, TPillar4 *Pillar4);

    TFG4sFrame *FG4sFrame = nullptr; // owned
};
