#pragma once
// Picks a font family from the installed ones.
#include "ui/ToolFrame.h"

class QLineEdit;
class QListWidget;

class TFontFrame : public TVadToolFrame {
public:
    TFontFrame();
    // The list is filled at the first showing only, selecting FontName; later
    // showings keep the list and its selection.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1, const QString &FontName);
    // The family of the selected item; empty for the default font or no selection.
    QString SelectedFamily() const;

    QListWidget *FontListView = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QString FontFamily;
};
