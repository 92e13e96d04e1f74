#pragma once
// A person's keyboard and pointer at the X server the program shows on: a
// connection of the test's own whose keys (XTest) the server delivers as it
// delivers a keyboard's, to the window that has its input focus (or, while no
// window has it, to the window under the pointer), and repeats a key held
// down by its own auto-repeat, at a rate the test sets. The X headers stay in
// XKeyboard.cpp: their macros clash with Qt's names.
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/qnamespace.h>

namespace xkeys {

class TXKeyboard {
public:
    // At Display (":n"), else at $DISPLAY.
    explicit TXKeyboard(const QString &Display = QString());
    // Lets go of the keys it holds and sets the server's repeat rate back.
    ~TXKeyboard();
    TXKeyboard(const TXKeyboard &) = delete;
    TXKeyboard &operator=(const TXKeyboard &) = delete;

    // A display that has XTest.
    bool IsOpen() const { return FDisplay != nullptr; }
    // X's own auto-repeat: a held key repeats after DelayMs, then every IntervalMs.
    bool SetRepeat(int DelayMs, int IntervalMs);
    // Back once the server has handled it; false for a key its keymap lacks.
    bool Press(Qt::Key Key);
    bool Release(Qt::Key Key);
    // Pressed and let go, each once the server has taken the one before.
    void Tap(int QtKey);
    // The same key tapped once more, as a person taps it twice: the server
    // stamps the press a moment after the release before it. (A release and
    // a press of one key at one time are the key's own repeat to Qt.)
    void TapAgain(int QtKey);
    // Each character as a key of the US layout (letters, digits, space).
    void Type(const QString &Text);
    // No window has the input focus: keys go to the window under the pointer,
    // as with no window manager, or one whose focus follows the pointer, before
    // any window was activated.
    void FocusFollowsPointer();
    // True while the server gives the keys to the window under the pointer.
    bool FocusFollowsPointerNow();
    // True once the server gives the keys to the window Id (a QWidget's winId()): a
    // window the program has just activated may have its focus there later.
    bool HasFocus(unsigned long Id);
    void PointerTo(const QPoint &Global);
    // The X server's time now (ms, wrapping), as its events carry it.
    unsigned long ServerTime();
    // A press of Key as the server delivers one to the window Id (a QWidget's
    // winId()) at the server time Time, with no release after it: a key whose
    // release went to another window. Back once the server has sent it.
    bool SendPress(unsigned long Id, Qt::Key Key, unsigned long Time);

private:
    // DelayMs: the server makes the event that much later.
    bool send(int QtKey, bool Down, unsigned long DelayMs = 0);
    static constexpr unsigned long kAgainMs = 50;
    void *FDisplay = nullptr;
    unsigned FDelay = 0, FInterval = 0; // the rate found, set back at the end
    unsigned FHeld[8] = {};             // key codes pressed and not let go
};

} // namespace xkeys
