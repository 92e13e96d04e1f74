#pragma once
// Two lists side by side: the sitting star and the facing star of the house screen.
#include "ui/ToolFrame.h"

class QListWidget;

class TList2Frame : public TVadToolFrame {
public:
    TList2Frame();
    // InputType 0 fills both lists: "automatic" and stars 1 to 9 by the first nine
    // characters of SeatNumSymbol (left) and TowardNumSymbol (right). Other types
    // keep the lists as the caller left them.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1, int InputType,
                   const QString &SeatNumSymbol = QString(), const QString &TowardNumSymbol = QString());

    QListWidget *ListView1 = nullptr;
    QListWidget *ListView2 = nullptr;
    int InputType = 0;
};
