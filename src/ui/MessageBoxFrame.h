#pragma once
// The message box (one button) and the question dialog (OK/Cancel, Yes/No,
// Yes/No/Cancel) as overlay frames, and their modal use where a caller must
// wait for the answer.
#include "ui/Frame.h"
#include <QtCore/QFlags>
#include <QtCore/QRect>

class QScrollArea;
class TBoxFocus;

class TMessageBoxFrame : public TVadFrame {
public:
    TMessageBoxFrame();
    // Caption is the message; Height the dialog panel's least height (140
    // usually). The panel grows with the text up to the window; beyond, the
    // text scrolls. It wraps (a long path or run anywhere) and is never cut.
    void ShowFrame(const QString &Caption, const TNotify &DoClose, float Height = 140);
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;

private:
    QScrollArea *FCaptionScroll = nullptr;
    int FLeastHeight = 140;
    TBoxFocus *FFocus = nullptr;
};

enum class TMsgDlgBtn { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

class TMessageDlgFrame : public TVadFrame {
public:
    TMessageDlgFrame();
    // Height is the panel's least height; it grows with the question as the
    // message box does. Radius is accepted and changes nothing.
    void ShowFrame(const QString &Caption, const TNotify &DoClose, TMsgDlgButtons Buttons, float Height = 140,
                   float Radius = 0);
    void YesButtonClick();
    void NoButtonClick();
    void FrameResize() override;

    QPushButton *YesButton = nullptr;
    QPushButton *NoButton = nullptr;

private:
    QScrollArea *FCaptionScroll = nullptr;
    int FLeastHeight = 140;
    TBoxFocus *FFocus = nullptr;
};

// Shows Frame through Show and runs events until it closes, then frees it (the
// window it lay over may have gone meanwhile); its ModalResult. Over the frame
// host's window as RunMessageBox places its box, else in a window of its own,
// where Dismiss answers for the window closed by its title bar.
int RunModalFrame(TVadFrame *Frame, const std::function<void(const TVadFrame::TNotify &)> &Show,
                  const std::function<void()> &Dismiss, const QRect &Over = QRect());
// Shows Text in a message box of its own and returns when it was closed. Over
// the frame host's window when it is on screen and not behind another modal
// window; otherwise (no main window yet, a modal dialog open) in a small
// window of its own, as tall as its text needs up to three quarters of the
// screen, centred on Over (screen coordinates) when it is given.
void RunMessageBox(const QString &Text, float Height = 140, const QRect &Over = QRect());
// Asks Text in a question dialog of its own, placed as RunMessageBox places its
// box, and returns its ModalResult (mrOk, mrCancel, mrYes, mrNo).
int RunMessageDlg(const QString &Text, TMsgDlgButtons Buttons, float Height = 140);

// Whether a box can be answered: false on the offscreen platform, where a
// program shows nobody a box and must never wait on one, unless set.
bool BoxesAnswerable();
void SetBoxesAnswerable(bool On);
