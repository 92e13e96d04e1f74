#include "ui/PointerKeys.h"

#include <QtCore/QByteArray>
#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
TPointerKeys *gPointerKeys = nullptr;

// A window Qt may be told has the keys: a popup has them by its grab, and a
// window under a modal one hands them on to it, which asks the X server
// for the input focus.
bool mayTake(const QWindow *W)
{
    const QWindow *modal = QGuiApplication::modalWindow();
    return W->isTopLevel() && W->isVisible() && W->type() != Qt::Popup && W->type() != Qt::ToolTip &&
           (!modal || modal == W) && !QApplication::activePopupWidget();
}

QWidget *widgetOf(const QWindow *W)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == W)
            return w;
    return nullptr;
}
} // namespace

TPointerKeys::TPointerKeys(QObject *Parent, xcb_connection_t *C) : QObject(Parent), FX(C)
{
    gPointerKeys = this;
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
}

TPointerKeys::~TPointerKeys()
{
    if (gPointerKeys == this)
        gPointerKeys = nullptr;
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

void TPointerKeys::tell(QWindow *W, bool In)
{
    const auto id = xcb_window_t(W->winId());
    FWindow = In ? W : nullptr;
    FWindowId = In ? id : 0;
    if (In)
        FTold = id;
    xcb_focus_in_event_t e{};
    e.response_type = In ? XCB_FOCUS_IN : XCB_FOCUS_OUT;
    e.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    e.event = id;
    e.mode = XCB_NOTIFY_MODE_NORMAL;
    char wire[32] = {};
    static_assert(sizeof e <= sizeof wire);
    std::memcpy(wire, &e, sizeof e);
    // Sent to the program's own window, with no event mask: to the client
    // that made it, this program, and to no other.
    xcb_send_event(FX, 0, id, XCB_EVENT_MASK_NO_EVENT, wire);
    xcb_flush(FX);
}

void TPointerKeys::keysCameTo(QWindow *W)
{
    // Qt has a window with the keys, or was told of this one already.
    if (QGuiApplication::focusWindow() || (FTold && FWindow == W) || !mayTake(W))
        return;
    tell(W, true);
}

void TPointerKeys::KeysByPointerNow(QWindow *W)
{
    if (QGuiApplication::focusWindow() || (FTold && FWindow == W) || !mayTake(W) ||
        !W->geometry().contains(QCursor::pos()))
        return;
    xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(FX, xcb_get_input_focus(FX), nullptr);
    const bool byPointer = r && r->focus == XCB_INPUT_FOCUS_POINTER_ROOT;
    std::free(r);
    if (byPointer)
        tell(W, true);
}

void TPointerKeys::pointerLeft(QWindow *W)
{
    if (W != FWindow || W->geometry().contains(QCursor::pos()))
        return;
    // Keys the input focus itself gives stay with the window wherever the
    // pointer goes.
    xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(FX, xcb_get_input_focus(FX), nullptr);
    const bool byFocus = r && r->focus == FWindowId;
    std::free(r);
    if (byFocus) {
        FWindow = nullptr;
        FWindowId = 0;
        return;
    }
    tell(W, false);
}

bool TPointerKeys::eventFilter(QObject *Watched, QEvent *Event)
{
    if (!Watched->isWindowType())
        return false;
    auto *w = static_cast<QWindow *>(Watched);
    switch (Event->type()) {
    case QEvent::KeyPress:
        if (Event->spontaneous())
            keysCameTo(w);
        break;
    case QEvent::Leave:
        if (Event->spontaneous())
            pointerLeft(w);
        break;
    case QEvent::PlatformSurface:
        if (static_cast<QPlatformSurfaceEvent *>(Event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            if (w != FWindow)
                break;
            // Built anew (for a browser's surface), the window is another X
            // window. Until that one is told it has the keys Qt counts none
            // active: a focus set meanwhile in a window Qt counted active
            // would ask the X server for the keys.
            FRebuilt = widgetOf(w);
            FWindow = nullptr;
            FWindowId = 0;
            if (FRebuilt && QApplication::activeWindow() == FRebuilt)
                QApplication::setActiveWindow(nullptr);
        } else if (FRebuilt && widgetOf(w) == FRebuilt) {
            FRebuilt = nullptr;
            tell(w, true);
        }
        break;
    default:
        break;
    }
    return false;
}

bool TPointerKeys::nativeEventFilter(const QByteArray &Type, void *Message, qintptr *)
{
    if (Type != "xcb_generic_event_t")
        return false;
    auto *e = static_cast<xcb_generic_event_t *>(Message);
    const uint8_t type = e->response_type & 0x7f;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return false;
    auto *f = static_cast<xcb_focus_in_event_t *>(Message);
    if (e->response_type & 0x80) {
        // Sent: the program's own word. A FocusIn whose keys went elsewhere
        // before it came back is dropped.
        if (type != XCB_FOCUS_IN || f->event != FTold)
            return false;
        FTold = 0;
        return f->event != FWindowId;
    }
    const bool held = FWindowId && f->event == FWindowId;
    if (FWindowId && (f->mode == XCB_NOTIFY_MODE_GRAB || f->mode == XCB_NOTIFY_MODE_UNGRAB)) {
        // A popup of the program's takes the keys by a grab while it is up,
        // and Qt gives them its window. Qt counts no window active meanwhile:
        // as the popup closes, Qt would set the focus back in a window it
        // counted active without the input focus, which asks the X server
        // for it. As the grab ends the keys go back to the pointer's window.
        if (type == XCB_FOCUS_IN && f->mode == XCB_NOTIFY_MODE_GRAB && !held)
            QApplication::setActiveWindow(nullptr);
        else if (type == XCB_FOCUS_IN && held)
            f->detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        return false;
    }
    // Qt's X plugin passes over the events the server sends "because of the
    // pointer"; for a window that holds the keys by the pointer they say
    // whether the keys come or go.
    if (f->detail != XCB_NOTIFY_DETAIL_POINTER) {
        // The input focus itself came to the window or left it: Qt follows that.
        if (held) {
            FWindow = nullptr;
            FWindowId = 0;
        }
        return false;
    }
    if (type == XCB_FOCUS_OUT) {
        if (held) {
            FWindow = nullptr;
            FWindowId = 0;
            f->detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        }
        return false;
    }
    if (QGuiApplication::focusWindow())
        return false;
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->handle() && xcb_window_t(w->winId()) == f->event && mayTake(w)) {
            FWindow = w;
            FWindowId = f->event;
            f->detail = XCB_NOTIFY_DETAIL_NONLINEAR;
            break;
        }
    return false;
}

bool KeysByPointer(const QWidget *Window)
{
    return gPointerKeys && Window && gPointerKeys->Window() &&
           Window->windowHandle() == gPointerKeys->Window();
}

void TakeKeysByPointer(const QWidget *Window)
{
    QWindow *w = Window ? Window->window()->windowHandle() : nullptr;
    if (gPointerKeys && w && w->handle())
        gPointerKeys->KeysByPointerNow(w);
}
