#include "common/XKeyboard.h"

// After every Qt header: X's macros (KeyPress, None, Bool) would break them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace xkeys {

namespace {

Display *dpy(void *D) { return static_cast<Display *>(D); }

KeySym keySym(Qt::Key Key)
{
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
        return KeySym(XK_a + (Key - Qt::Key_A));
    switch (Key) {
    case Qt::Key_Escape:
        return XK_Escape;
    case Qt::Key_Return:
        return XK_Return;
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Tab:
        return XK_Tab;
    case Qt::Key_Pause:
        return XK_Pause;
    default:
        return NoSymbol;
    }
}

} // namespace

TXKeyboard::TXKeyboard()
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        return;
    }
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

bool TXKeyboard::send(Qt::Key Key, bool Down)
{
    if (!FDisplay)
        return false;
    const KeySym sym = keySym(Key);
    const unsigned code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy(FDisplay), sym);
    if (!code)
        return false;
    unsigned *const end = std::end(FHeld);
    unsigned *at = std::find(std::begin(FHeld), end, code);
    if (Down && at == end)
        at = std::find(std::begin(FHeld), end, 0u);
    if (at != end)
        *at = Down ? code : 0;
    XTestFakeKeyEvent(dpy(FDisplay), code, Down ? True : False, CurrentTime);
    // Back once the server has sent the key to the window that has its focus.
    XSync(dpy(FDisplay), False);
    return true;
}

} // namespace xkeys
