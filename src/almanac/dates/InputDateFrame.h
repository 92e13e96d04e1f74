#pragma once
// The date dialog: the keypad panel over a working copy of the host's date. The
// host's date is never touched; after OK the host takes InputVadDate.
#include "calendar/DateTypes.h"
#include "ui/ToolFrame.h"
#include <memory>

class TDatesFrame;
class TVadDate;

class TInputDateFrame : public TVadToolFrame {
public:
    TInputDateFrame();
    ~TInputDateFrame() override;

    void ShowFrame(const QString &Caption1, const TVadDate *VadDate1, const TNotify &DoClose1);
    void OkButtonAction() override;
    // Gives back the host's key handler and the copy's date type, then DoClose.
    void Close() override;

    TDatesFrame *DatesFrame = nullptr;
    std::unique_ptr<TVadDate> InputVadDate;
    TUseDateType LastUseDateType = TUseDateType::Input;
};
