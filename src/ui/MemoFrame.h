#pragma once
// Views or edits one text, as rich HTML or as plain text.
#include "ui/ToolFrame.h"

class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;

class TMemoFrame : public TVadToolFrame {
public:
    TMemoFrame();
    // Str without "<" is plain text: in HTML mode its line breaks become "<br>".
    // After OK the caller reads HtmlEditor1 (HTML mode) or TextMemo.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1, bool UseHtmlEdit1, const QString &Str);
    void FrameResize() override;

    // Copies the selection, or everything when nothing is selected, as plain text;
    // the selection stays as it was.
    void MemoCopyButtonClick();
    void SelAll_Execute();
    void AddBR_Execute();
    void EditModeSBClick();
    void TextMemoClick();
    void FocusTimerTimer();

    QPlainTextEdit *TextMemo = nullptr;
    QTextEdit *HtmlEditor1 = nullptr;
    QPushButton *MemoCopyButton = nullptr;
    QWidget *EditToolBar = nullptr;
    QPushButton *SelAllSB = nullptr;
    QPushButton *CopySB = nullptr;
    QPushButton *CopyTextSB = nullptr;
    QPushButton *PasteSB = nullptr;
    QPushButton *CutSB = nullptr;
    QPushButton *EditModeSB = nullptr; // stays pressed: editing allowed
    QPushButton *AddBRSB = nullptr;
    QTimer *FocusTimer = nullptr;

    bool UseHtmlEdit = false;
    float DefFontSize = 20;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
