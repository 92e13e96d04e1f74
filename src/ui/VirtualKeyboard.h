#pragma once
// The on-screen keyboard: showing and hiding it through the platform's input method,
// and keeping the dialog panel of the focused edit above it.
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QRectF>

class QWidget;

class TVKStateHandler : public QObject {
public:
    TVKStateHandler();
    ~TVKStateHandler() override;

    QWidget *KFocusedParent = nullptr; // the dialog panel moved for the focused edit
    QRect LastKeyboardRect;
    float WinScale = 1.0f;
    bool IsKeyboardShow = false;       // set by the main window
    QRectF NonKeyboardRect;            // the host's client area above the keyboard

    // Reads the input method's keyboard rectangle; a change updates the state and the
    // panel of the focused edit. Panels opt in by their "Tag" property: 101 is moved
    // so the edit stays above the keyboard, 102 shrinks to the free height.
    void DoAppIdle();
    // The window changed size: panels get their alignment back, then the bounds again.
    void DoSizeChanged();
    void RestoreAlign();
    void UpdateKBBounds();
};

extern TVKStateHandler *VKHandler;

// Asks the platform keyboard to show for AControl; false when the device has no
// touch keyboard (then nothing is started).
bool ShowVirtualKeyboard(QWidget *AControl);
// Asks it to hide; false when it is not up.
bool HideVirtualKeyboard();
// The keyboard's rectangle in global coordinates; empty when hidden.
void ObtainKeyboardRect(QRect &R);
// Feeds the input method's visible and rectangle signals and focus changes to
// VKHandler; the shell calls it once after the application exists.
void ConnectInputMethod();
