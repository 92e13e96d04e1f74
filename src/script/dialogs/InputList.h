#pragma once
// The list picker of the script's input command: one row per entry, a search
// box above; a tap on a row answers as OK does.
#include "ui/ToolFrame.h"
#include <QtGui/QRgb>

class QLineEdit;
class QListWidget;

class TInputListFrame : public TVadToolFrame {
public:
    TInputListFrame();
    // In a light style the list takes the palette of ListColor.
    void Init(const QString &Caption1, const QStringList &MenuAry, int MenuIndex, QRgb ListColor);
    void MenuListViewItemClickEx(int Row);
    // The selected row, -1 when none.
    int MenuIndex() const;

    QLineEdit *SearchEdit = nullptr;
    QListWidget *MenuListView = nullptr;

private:
    void Filter(const QString &Text);
};
