#pragma once
// The flow control panel the Zi Wei chart holds. The panel itself (its
// buttons, switch rows and palace-stem strip) belongs to the chart screens,
// which register a factory; without one the chart runs without a panel.
#include "ui/Types.h"

#include <functional>

class QWidget;
class TDidIriz;

class TGvFlowPanel {
public:
    virtual ~TGvFlowPanel() = default;
    // The panel's widget; the chart makes it a hidden child of itself.
    virtual QWidget *Widget() = 0;
    // Arranges the panel for landscape (Horz) or portrait (Vert).
    virtual void SetShowVH(TShowVH ShowVH) = 0;
    // Hides the palace-stem strip and switches the added stems off (SetAddGvC4).
    virtual void HideGonTG() = 0;
    // Presses the stem button of palace Gon (0..11): the palace's stem becomes
    // added stem 0 and its transformations are shown (TVadFate::SetAddGvC4; the
    // chart only reads them).
    virtual void GonTGSB0Click(int Gon) = 0;
    // Visibility of the palace-stem strip alone.
    virtual void SetGonTGVisible(bool Visible) = 0;
    virtual bool GonTGVisible() const = 0;
    // Fired after the panel has changed the options' ...Src switches.
    std::function<void()> OnChanged;
};

// Creates a panel over the root object, or null.
using TGvFlowPanelFactory = std::function<TGvFlowPanel *(TDidIriz &DidIriz_)>;
// The screens register their panel here; an empty factory removes it.
void RegisterGvFlowPanel(TGvFlowPanelFactory Factory);
// A new panel from the registered factory; null without one.
TGvFlowPanel *CreateGvFlowPanel(TDidIriz &DidIriz_);
