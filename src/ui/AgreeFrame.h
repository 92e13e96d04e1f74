#pragma once
// An important notice, a complete HTML page, to agree (1) or disagree (2) with.
// The page shows in a text browser: no scripts, nothing loaded from outside.
#include "ui/ToolFrame.h"

class QTextBrowser;

class TAgreeFrame : public TVadToolFrame {
public:
    TAgreeFrame();
    void ShowFrame(const QString &Caption, const TNotify &DoClose1, const QString &Content);
    // DoClose runs first, then the frame hides.
    void Close() override;

    QTextBrowser *WebBrowser1 = nullptr;
};
