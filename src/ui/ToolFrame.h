#pragma once
// A frame whose dialog panel has the 48-high tool bar (Cancel "ㄨ" on the left,
// the caption, OK "✓" on the right) above a client area the dialog fills.
// ✓ and ㄨ are in the Tab order; Enter in a one-line field presses ✓.
#include "ui/Frame.h"

class QHBoxLayout;
class QKeyEvent;
class QVBoxLayout;

class QPushButton;

// Marks a tool bar's ✓ and ㄨ, which the style colours green and red.
void SetToolBarGlyphs(QPushButton *Ok, QPushButton *Cancel);

class TVadToolFrame : public TVadFrame {
public:
    TVadToolFrame(TFrameShowType Kind, float DesignWidth, float DesignHeight);

    QWidget *TopToolBar = nullptr;
    QHBoxLayout *TopToolBarLayout = nullptr;
    QWidget *ClientLayout = nullptr;   // below the tool bar
    QVBoxLayout *ClientBox = nullptr;  // the client area's layout
    QVBoxLayout *PanelBox = nullptr;   // tool bar, client area, then any bottom bar

    // The common showing steps of the simple dialogs: attach, caption when not
    // empty, key handler, DoClose, resize, busy indicator hidden.
    void ShowCommon(const QString &Caption, const TNotify &DoClose1);
    // A bottom tool bar (44 high) added under the client area.
    QWidget *AddBottomBar(const char *Name, int Height = 44);
    // What a tap on the tool bar's OK does; OkButtonClick unless a dialog reads its
    // controls back first.
    virtual void OkButtonAction() { OkButtonClick(); }

protected:
    // Enter in a one-line field of the dialog presses ✓ as it is let go
    // there, as a tap does once the finger lifts.
    void keyPressEvent(QKeyEvent *E) override;
    // Whether Enter on W, a control of the dialog, presses ✓: a one-line field.
    virtual bool EnterPressesOk(const QWidget *W) const;

private:
    // Takes the release of Enter in the field it went down in.
    QObject *FEnterRelease = nullptr;
};
