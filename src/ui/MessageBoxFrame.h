#pragma once
// The message box (one button) and the question dialog (OK/Cancel, Yes/No,
// Yes/No/Cancel) as overlay frames.
#include "ui/Frame.h"
#include <QtCore/QFlags>

class QScrollArea;

class TMessageBoxFrame : public TVadFrame {
public:
    TMessageBoxFrame();
    // Caption is the message; Height the dialog panel's least height (140
    // usually). The panel grows with the text up to the window; beyond, the
    // text scrolls. It wraps and is never cut.
    void ShowFrame(const QString &Caption, const TNotify &DoClose, float Height = 140);
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;

private:
    QScrollArea *FCaptionScroll = nullptr;
    int FLeastHeight = 140;
};

enum class TMsgDlgBtn { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

class TMessageDlgFrame : public TVadFrame {
public:
    TMessageDlgFrame();
    // Radius is accepted and changes nothing.
    void ShowFrame(const QString &Caption, const TNotify &DoClose, TMsgDlgButtons Buttons, float Height = 140,
                   float Radius = 0);
    void YesButtonClick();
    void NoButtonClick();

    QPushButton *YesButton = nullptr;
    QPushButton *NoButton = nullptr;
};
