#pragma once
// A question that asks for one line of text: the caption, a text field under
// it, 取消 and 確定 as the question dialog has them.
#include "ui/MessageBoxFrame.h"

class QLineEdit;

class TInputQueryFrame : public TMessageDlgFrame {
public:
    TInputQueryFrame();
    // Opens with Value in the field, selected, and the focus there; Enter in
    // the field answers 確定.
    void ShowFrame(const QString &Caption, const QString &Value, const TNotify &DoClose);
    void FrameResize() override;

    QLineEdit *ValueEdit = nullptr;
};

// Asks Caption for a text starting with Value and returns when it is
// answered: true and Value the typed text on 確定, false on 取消.
bool RunInputQuery(const QString &Caption, QString &Value);
// The same, the field masked when Password; Typed is what the field held
// when the prompt closed, whatever the answer.
bool RunTypedQuery(const QString &Caption, const QString &Value, bool Password, QString &Typed);
