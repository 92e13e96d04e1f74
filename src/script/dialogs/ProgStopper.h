#pragma once
// The Stop of a running report: once a run on the main thread has gone on
// for a short while, a progress panel with a Stop button shows over the host;
// Stop ends the run at its next node. The panel goes when the run ends.
#include "ui/ProgressFrame.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>

class TVadProg;

class TProgStopper {
public:
    // Registers on Prog's progress pump; must not outlive the runner.
    explicit TProgStopper(TVadProg &Prog, int DelayMs = 700);
    ~TProgStopper();
    TProgStopper(const TProgStopper &) = delete;
    TProgStopper &operator=(const TProgStopper &) = delete;

    TProgressFrame *Frame() const { return FFrame; }

private:
    void Progress(bool Running);
    void Hide();

    TVadProg &FProg;
    int FDelayMs;
    QElapsedTimer FSince;
    QPointer<TProgressFrame> FFrame;
};
