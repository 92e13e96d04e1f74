#pragma once
// The multi-line text dialog of the script's input command.
#include "ui/ToolFrame.h"

class QPlainTextEdit;

class TInputMemoFrame : public TVadToolFrame {
public:
    TInputMemoFrame();
    void Init(const QString &Caption1, const QString &Str);
    // Shows the on-screen keyboard for the editor when it is not up.
    void TextMemoClick();

    QPlainTextEdit *TextMemo = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
