#pragma once
// The script editor's empty shell: a tree of the script's items, the program
// and document memos and the arrow and copy buttons, none of which acts.
// Nothing is loaded into it and nothing is saved from it.
#include "ui/ToolFrame.h"

class QPlainTextEdit;
class QSplitter;
class QToolButton;
class QTreeWidget;

class TProgFrame : public TVadToolFrame {
public:
    TProgFrame();
    // Both memos take the program memo's design font size times Scale.
    void ShowFrame(const QString &Caption, float Scale, const TNotify &DoClose1);

    QTreeWidget *TreeView1 = nullptr;
    QPlainTextEdit *ProgMemo = nullptr;
    QPlainTextEdit *DocMemo = nullptr;
    QToolButton *ProgUpSB = nullptr;
    QToolButton *ProgDownSB = nullptr;
    QToolButton *ProgLeftSB = nullptr;
    QToolButton *ProgRightSB = nullptr;
    QToolButton *MemoCopyButton = nullptr;
    float DesignFontSize = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
