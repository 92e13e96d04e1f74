/*
 * Taps keys and moves the pointer through XTest on a separate connection to the server at
 * $DISPLAY. Type breaks text into taps, and each tap is a press and a release that send turns from
 * Qt key code to keysym to key code. An XSync follows each event, so the server has taken it
 * before the next one is made. FDisplay stays null without a server or XTest, and the methods then
 * do nothing or return false.
 */
#include "common/XKeys.h"

#include <QtCore/qnamespace.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace xkeys {

namespace {

Display *dpy(void *D) { return static_cast<Display *>(D); }

KeySym keySym(int QtKey)
{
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
    default:
        break;
    }
    // The offset from the first letter carries over, so Qt::Key_D, three past Key_A, gives XK_d,
    // the symbol of the key without Shift.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return XK_a + (QtKey - Qt::Key_A);
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return XK_0 + (QtKey - Qt::Key_0);
    return NoSymbol;
}

} // namespace

TXKeyboard::TXKeyboard()
{
    Display *d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (d && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        d = nullptr;
    }
    FDisplay = d;
}

TXKeyboard::~TXKeyboard()
{
    if (FDisplay)
        XCloseDisplay(dpy(FDisplay));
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

void TXKeyboard::PointerTo(const QPoint &Global)
{
    if (!FDisplay)
        return;
    // Screen -1 means the one the pointer is on already; the position is absolute, in root
    // coordinates.
    XTestFakeMotionEvent(dpy(FDisplay), -1, Global.x(), Global.y(), CurrentTime);
    XSync(dpy(FDisplay), False);
}

void TXKeyboard::send(int QtKey, bool Press)
{
    if (!FDisplay)
        return;
    const KeyCode code = XKeysymToKeycode(dpy(FDisplay), keySym(QtKey));
    if (code == 0)
        return;
    XTestFakeKeyEvent(dpy(FDisplay), code, Press ? True : False, CurrentTime);
    XSync(dpy(FDisplay), False);
}

void TXKeyboard::Tap(int QtKey)
{
    send(QtKey, true);
    send(QtKey, false);
}

// Upper-case letters and digits have the same value as their Qt key codes, so 'x' is tapped as
// Qt::Key_X. Case is lost, as Shift is not pressed, and other characters are passed over.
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

} // namespace xkeys
