#pragma once
// Picks a named colour.
#include "ui/ToolFrame.h"
#include <QtGui/QRgb>

class QListWidget;

class TColorFrame : public TVadToolFrame {
public:
    TColorFrame();
    // Selects the entry of Color (none when no name has it) and scrolls it to the top.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1, QRgb Color);
    // The colour of the selected entry; the colour given when none is selected.
    QRgb Color() const;
    void SetColor(QRgb Value);

    QListWidget *ColorListBox1 = nullptr;

private:
    QRgb FColor = 0xFF000000;
};
