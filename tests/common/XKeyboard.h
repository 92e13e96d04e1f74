#pragma once
// The X server's keyboard as a person uses it: keys pressed and let go through
// a connection of the test's own (XTest), so that the server sends them to the
// window that has its input focus, and repeats a key held down by its own
// auto-repeat, at a rate the test sets.
#include <QtCore/qnamespace.h>

namespace xkeys {

class TXKeyboard {
public:
    TXKeyboard();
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

private:
    bool send(Qt::Key Key, bool Down);
    void *FDisplay = nullptr;
    unsigned FDelay = 0, FInterval = 0; // the rate found, set back at the end
    unsigned FHeld[8] = {}; // key codes pressed and not let go
};

} // namespace xkeys
