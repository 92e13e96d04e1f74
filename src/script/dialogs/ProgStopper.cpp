#include "script/dialogs/ProgStopper.h"
#include "script/runner/Prog.h"
#include <QtWidgets/QProgressBar>

TProgStopper::TProgStopper(TVadProg &Prog, int DelayMs) : FProg(Prog), FDelayMs(DelayMs)
{
    FProg.OnProgress = [this](TVadProg &, bool Running) { Progress(Running); };
}

TProgStopper::~TProgStopper()
{
    FProg.OnProgress = nullptr;
    delete FFrame;
}

void TProgStopper::Progress(bool Running)
{
    if (!Running) {
        FSince.invalidate();
        if (FFrame)
            FFrame->Close(); // gives the host its keys back
        return;
    }
    if (!FSince.isValid()) {
        FSince.start();
        return;
    }
    if (FFrame || FProg.StopRequested() || FSince.elapsed() < FDelayMs)
        return;
    FFrame = new TProgressFrame;
    FFrame->setObjectName(QStringLiteral("ProgStopFrame"));
    FFrame->ProgressBar->setRange(0, 0); // a run has no known length
    FFrame->ShowFrame([this](TVadFrame *) {
        if (FSince.isValid())
            FProg.RequestStop(); // the button, Escape or Back while the run goes on
        Hide();
    });
}

void TProgStopper::Hide()
{
    if (TProgressFrame *f = FFrame) {
        FFrame = nullptr;
        f->DetachLater([f] { f->deleteLater(); });
    }
}
