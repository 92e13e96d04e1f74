#pragma once
// A person's keyboard and pointer at the X server the program shows on: a
// connection of its own whose keys (XTest) the server delivers as it delivers
// a keyboard's, to the window that has its input focus, or, while no window
// has it, to the window under the pointer. The X headers stay in XKeys.cpp:
// their macros clash with Qt's names.
#include <QtCore/QPoint>
#include <QtCore/QString>

namespace xkeys {

class TXKeyboard {
public:
    TXKeyboard();  // at $DISPLAY
    ~TXKeyboard();
    TXKeyboard(const TXKeyboard &) = delete;
    TXKeyboard &operator=(const TXKeyboard &) = delete;

    bool IsOpen() const { return FDisplay != nullptr; }
    // No window has the input focus: keys go to the window under the pointer,
    // as with no window manager, or one whose focus follows the pointer, before
    // any window was activated.
    void FocusFollowsPointer();
    // True while the server gives the keys to the window under the pointer.
    bool FocusFollowsPointerNow();
    void PointerTo(const QPoint &Global);
    // Pressed and let go, each once the server has taken the one before.
    void Tap(int QtKey);
    // Each character as a key of the US layout (letters, digits, space).
    void Type(const QString &Text);

private:
    void send(int QtKey, bool Press);
    void *FDisplay = nullptr;
};

} // namespace xkeys
