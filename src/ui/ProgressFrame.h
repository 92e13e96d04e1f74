#pragma once
// A progress bar with an abort button over a long search; the owner moves the bar
// and closes the dialog when the search ends. Work that cannot stop midway
// shows the bar alone.
#include "ui/Frame.h"

class QProgressBar;

class TProgressFrame : public TVadFrame {
public:
    TProgressFrame();
    void ShowFrame(const TNotify &DoClose1, bool Stoppable = true);
    // Work that cannot stop midway, told as it goes: the bar alone, Words on
    // it and Done of Total filled (Total 0: nothing counted yet); shown first
    // where it is not.
    void ShowWork(const QString &Words, int Done, int Total);
    // Escape and Back abort as the button does.
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;

    QProgressBar *ProgressBar = nullptr;
};
