#pragma once
// Keys the X server gives by the pointer. Where no window manager activates
// windows (or the focus follows the pointer), the server sends the keys to
// the window under the pointer, and Qt counts no window active: no widget
// has the focus (QApplication::focusWidget), none shows it, and Tab, the
// arrows and the focus ring find no control to go on from. A window of the
// program's that a key came to has the keys: Qt's X plugin is told so as a
// window manager's activation tells it, and told that they went when the
// pointer leaves the window or the server gives them elsewhere. The server's
// input focus is never asked for, so the next window the pointer goes to
// gets the keys as before.
#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;
class QWindow;
struct xcb_connection_t;

class TPointerKeys : public QObject, public QAbstractNativeEventFilter {
public:
    // Follows the application's windows on C, the program's X connection.
    TPointerKeys(QObject *Parent, xcb_connection_t *C);
    ~TPointerKeys() override;
    bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *Result) override;
    // The window that has the keys by the pointer, if any.
    const QWindow *Window() const { return FWindow; }
    // W, under the pointer while the server gives the keys by it, has them:
    // Qt is told so now, before a key comes.
    void KeysByPointerNow(QWindow *W);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Tells Qt that W has the keys (In) or has them no more.
    void tell(QWindow *W, bool In);
    void keysCameTo(QWindow *W);
    void pointerLeft(QWindow *W);
    xcb_connection_t *FX;
    QPointer<QWindow> FWindow;  // told it has the keys
    unsigned FWindowId = 0;     // its X window
    QPointer<QWidget> FRebuilt; // its widget, while its window is built anew
    unsigned FTold = 0;         // the X window a FocusIn is on its way to
};

// Window has the keys because the X server gives them to the window under
// the pointer, not by its input focus: asking the server for the focus would
// take the keys from whatever window the pointer goes to next.
bool KeysByPointer(const QWidget *Window);
// Window, shown under the pointer while no window has the keys and the X
// server gives them by the pointer (no window manager), has them: a box that
// opens there shows the button with the keys at once. Nothing is asked of
// the server; elsewhere nothing changes.
void TakeKeysByPointer(const QWidget *Window);
