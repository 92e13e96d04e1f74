/*
 * Fakes key and pointer input on an X connection of its own. A Qt key code becomes a keysym, then
 * a key code of the server's keymap, which XTest plays as if a device had sent it; SendPress
 * instead hands an event straight to one window. An XSync after each key or move means the server
 * has processed it when the call returns, though the program may not have read its events yet.
 * Keys held and the repeat rate found at the start are kept for the destructor to undo.
 */
#include "common/XKeyboard.h"

// After every Qt header: X's macros (KeyPress, None, Bool) would break them.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace xkeys {

namespace {

Display *dpy(void *D) { return static_cast<Display *>(D); }

// Letters and digits run in the same order in both sets, so an offset is enough: Qt::Key_C is two
// past Key_A and gives XK_c. NoSymbol stands for a key that has no mapping here.
KeySym keySym(int QtKey)
{
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return KeySym(XK_a + (QtKey - Qt::Key_A));
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return KeySym(XK_0 + (QtKey - Qt::Key_0));
    switch (QtKey) {
    case Qt::Key_Alt:
        return XK_Alt_L;
    case Qt::Key_Escape:
        return XK_Escape;
    case Qt::Key_Tab:
        return XK_Tab;
    case Qt::Key_Return:
        return XK_Return;
    case Qt::Key_Enter: // the keypad's
        return XK_KP_Enter;
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Up:
        return XK_Up;
    case Qt::Key_Down:
        return XK_Down;
    case Qt::Key_Pause:
        return XK_Pause;
    default:
        return NoSymbol;
    }
}

} // namespace

TXKeyboard::TXKeyboard(const QString &Name)
{
    Display *d = XOpenDisplay(Name.isEmpty() ? nullptr : Name.toLocal8Bit().constData());
    if (!d)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        return;
    }
    // Both stay 0 when the rate cannot be read, and the destructor then leaves the server's rate
    // alone.
    XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &FDelay, &FInterval);
    FDisplay = d;
}

TXKeyboard::~TXKeyboard()
{
    if (!FDisplay)
        return;
    for (unsigned code : FHeld)
        if (code)
            XTestFakeKeyEvent(dpy(FDisplay), code, False, CurrentTime);
    if (FDelay && FInterval)
        XkbSetAutoRepeatRate(dpy(FDisplay), XkbUseCoreKbd, FDelay, FInterval);
    XSync(dpy(FDisplay), False);
    XCloseDisplay(dpy(FDisplay));
}

bool TXKeyboard::SetRepeat(int DelayMs, int IntervalMs)
{
    if (!FDisplay)
        return false;
    XAutoRepeatOn(dpy(FDisplay));
    const bool set = XkbSetAutoRepeatRate(dpy(FDisplay), XkbUseCoreKbd, unsigned(DelayMs), unsigned(IntervalMs));
    XSync(dpy(FDisplay), False);
    return set;
}

bool TXKeyboard::Press(Qt::Key Key) { return send(Key, true); }

bool TXKeyboard::Release(Qt::Key Key) { return send(Key, false); }

void TXKeyboard::Tap(int QtKey)
{
    send(QtKey, true);
    send(QtKey, false);
}

void TXKeyboard::TapAgain(int QtKey)
{
    // The delay puts 50 ms between the last release and this press in server time; without it both
    // could carry the same stamp.
    send(QtKey, true, kAgainMs);
    send(QtKey, false);
}

// The upper-case character's code is also its Qt key code: 'b' becomes 'B', which is Qt::Key_B.
// Shift is not pressed, so "Ab1" is typed as the keys a, b, 1; other characters are skipped.
void TXKeyboard::Type(const QString &Text)
{
    for (const QChar c : Text) {
        const QChar u = c.toUpper();
        if (c == u' ')
            Tap(Qt::Key_Space);
        else if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            Tap(u.unicode());
    }
}

void TXKeyboard::FocusFollowsPointer()
{
    if (!FDisplay)
        return;
    XSetInputFocus(dpy(FDisplay), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(dpy(FDisplay), False);
}

bool TXKeyboard::FocusFollowsPointerNow()
{
    if (!FDisplay)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy(FDisplay), &focus, &revert);
    return focus == PointerRoot;
}

bool TXKeyboard::HasFocus(unsigned long Id)
{
    if (!FDisplay)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy(FDisplay), &focus, &revert);
    return focus == Id;
}

void TXKeyboard::PointerTo(const QPoint &Global)
{
    if (!FDisplay)
        return;
    XTestFakeMotionEvent(dpy(FDisplay), -1, Global.x(), Global.y(), CurrentTime);
    XSync(dpy(FDisplay), False);
}

unsigned long TXKeyboard::ServerTime()
{
    if (!FDisplay)
        return 0;
    // A property changed on a window of its own comes back stamped.
    Display *d = dpy(FDisplay);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Has to be selected before the property changes, or XWindowEvent would block for an event
    // that was not sent.
    XSelectInput(d, w, PropertyChangeMask);
    const Atom name = XInternAtom(d, "VELMORA_TEST_TIME", False);
    // Appending no data leaves the value alone, yet the server still reports a change, with its
    // time.
    XChangeProperty(d, w, name, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    XWindowEvent(d, w, PropertyChangeMask, &e);
    XDestroyWindow(d, w);
    XSync(d, False);
    return e.xproperty.time;
}

// Bypasses focus and the server's own key state: the key does not count as held, is not noted in
// FHeld and does not auto-repeat. True means sent, not handled.
bool TXKeyboard::SendPress(unsigned long Id, Qt::Key Key, unsigned long Time)
{
    if (!FDisplay)
        return false;
    Display *d = dpy(FDisplay);
    const KeySym sym = keySym(Key);
    const unsigned code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (!code)
        return false;
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = d;
    e.xkey.window = Id;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.time = Time;
    e.xkey.keycode = code;
    e.xkey.same_screen = True;
    // No event mask: to the client that made the window.
    XSendEvent(d, Id, False, NoEventMask, &e);
    XSync(d, False);
    return true;
}

bool TXKeyboard::send(int QtKey, bool Down, unsigned long DelayMs)
{
    if (!FDisplay)
        return false;
    const KeySym sym = keySym(QtKey);
    const unsigned code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy(FDisplay), sym);
    if (!code)
        return false;
    // A slot of 0 is free. Pressing code 38 fills the first free slot; a second press finds that
    // same slot, and the release sets it back to 0. With all eight slots taken, a further key is
    // still pressed but not noted.
    unsigned *const end = std::end(FHeld);
    unsigned *at = std::find(std::begin(FHeld), end, code);
    if (Down && at == end)
        at = std::find(std::begin(FHeld), end, 0u);
    if (at != end)
        *at = Down ? code : 0;
    XTestFakeKeyEvent(dpy(FDisplay), code, Down ? True : False, DelayMs);
    // Back once the server has sent the key to the window that has its focus.
    XSync(dpy(FDisplay), False);
    return true;
}

} // namespace xkeys
