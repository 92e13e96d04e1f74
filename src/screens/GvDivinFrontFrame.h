#pragma once
// The list of the eleven Zi Wei card spreads, each with its picture and an
// explanation page; a tap on a spread closes the list with OK.
#include "ui/ToolFrame.h"

#include <QtGui/QImage>

class QLineEdit;
class QListWidget;
class QPushButton;
class THtmlViewFrame;

class TGvDivinFrontFrame : public TVadToolFrame {
public:
    TGvDivinFrontFrame();
    ~TGvDivinFrontFrame() override;

    // An empty caption keeps "牌陣". InputType: 0 cards by the computer, 1 by hand.
    void ShowFrame(const QString &Caption, int InputType1, const TNotify &DoClose1);
    // The explanation page of spread Index.
    void DocButtonClick(int Index);
    // The page's HTML as shown (converted to the display script).
    static QString DocHtml(int Index);
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    // The spread picture: its card positions as small cards (our own drawing).
    static QImage SpreadPicture(int Index);

    int InputType = 0;
    bool IsShowDoc = false;
    QLineEdit *SearchEdit = nullptr;
    QListWidget *ListView1 = nullptr;
    THtmlViewFrame *HtmlViewFrame = nullptr; // owned, created on first use

private:
    void fill();
    void filter(const QString &Text);
};
