/*
 * Follows and steers another program's windows over a separate X connection. The constructor
 * subscribes to the root's events; pump reads what arrives, subscribes to new windows and records
 * ping answers; WaitUntil looks at its condition again after each round of pump, and the other
 * waits build on it. Geometry and state are asked of the server afresh at each call, and requests
 * meant for the window manager are sent to the root. While an object is open, X errors are ignored
 * in the whole process, because a window may vanish between two requests.
 */
#include "common/XWindows.h"

#include <QtCore/QDeadlineTimer>

// After every Qt header: X's macros (None, Bool, Status) would break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <vector>

namespace xwin {

namespace {

Display *dpy(void *D) { return static_cast<Display *>(D); }

// The windows looked at come and go with the other program: a request on
// one that is gone is no fault of the test's.
int ignoreErrors(Display *, XErrorEvent *) { return 0; }

Atom atom(Display *D, const char *Name) { return XInternAtom(D, Name, False); }

// The 32-bit items of a property; empty when it is not set.
std::vector<unsigned long> property(Display *D, Window W, const char *Name, Atom Type)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> items;
    // Xlib hands over 32-bit items as an array of longs, 8 bytes apart on 64-bit Linux, so they
    // must be read as unsigned long. At most 64 items are fetched, and a property of another type
    // yields none.
    if (XGetWindowProperty(D, W, atom(D, Name), 0, 64, False, Type, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32)
        items.assign(reinterpret_cast<unsigned long *>(data), reinterpret_cast<unsigned long *>(data) + count);
    if (data)
        XFree(data);
    return items;
}

bool holds(const std::vector<unsigned long> &Items, unsigned long Item)
{
    for (unsigned long i : Items)
        if (i == Item)
            return true;
    return false;
}

// The window and the windows that hold it, up to the root's child.
std::vector<Window> lineage(Display *D, Window W)
{
    std::vector<Window> line;
    const Window root = DefaultRootWindow(D);
    while (W && W != root) {
        line.push_back(W);
        Window r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        // A window that vanished on the way gives an empty list, not a partial one, so that Frame
        // cannot take an inner window for the outermost.
        if (!XQueryTree(D, W, &r, &parent, &children, &n))
            return {};
        if (children)
            XFree(children);
        W = parent;
    }
    return line;
}

void sendToRoot(Display *D, Window W, const char *Type, long L0, long L1, long L2, long L3)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = D;
    e.xclient.window = W;
    e.xclient.message_type = atom(D, Type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = L0;
    e.xclient.data.l[1] = L1;
    e.xclient.data.l[2] = L2;
    e.xclient.data.l[3] = L3;
    // The window manager is the client that selects SubstructureRedirect on the root, so this mask
    // is what makes the message reach it.
    XSendEvent(D, DefaultRootWindow(D), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(D, False);
}

} // namespace

TXWindows::TXWindows(const QString &Display)
{
    ::Display *d = XOpenDisplay(Display.toLocal8Bit().constData());
    if (!d)
        return;
    // Xlib's default handler ends the process on such an error. The handler is global, so the old
    // one is kept for the destructor.
    FOldHandler = reinterpret_cast<void *>(XSetErrorHandler(ignoreErrors));
    // New top-level windows, the root's properties, and what is sent to the
    // root for its structure (a program's answer to a ping).
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask | StructureNotifyMask | PropertyChangeMask);
    XSync(d, False);
    FDisplay = d;
}

TXWindows::~TXWindows()
{
    if (!FDisplay)
        return;
    // Closed before the old handler returns, as closing can still bring in errors of earlier
    // requests.
    XCloseDisplay(dpy(FDisplay));
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(FOldHandler));
}

// Selecting again replaces this connection's earlier mask on a window. The lineage stops short of
// the root, whose own, wider mask must stay for CreateNotify to keep coming. Calling this again
// after a reparenting takes in the new frame.
void TXWindows::watch(unsigned long Id)
{
    // Its map, moves and reparenting, and the same of the frame it is put in.
    for (Window w : lineage(dpy(FDisplay), Id))
        XSelectInput(dpy(FDisplay), w, StructureNotifyMask | PropertyChangeMask);
}

bool TXWindows::pump(int Ms)
{
    Display *d = dpy(FDisplay);
    XFlush(d);
    // Earlier round trips may have moved events into Xlib's queue already; poll sees only the
    // socket and would sleep in spite of them.
    if (!XPending(d)) {
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (::poll(&p, 1, Ms) <= 0)
            return false;
    }
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify)
            watch(e.xcreatewindow.window);
        else if (e.type == ClientMessage && e.xclient.message_type == atom(d, "WM_PROTOCOLS") &&
                 e.xclient.data.l[0] == long(atom(d, "_NET_WM_PING")))
            FPong = e.xclient.data.l[1];
    }
    return true;
}

// Done is looked at before the deadline, so a condition that holds already succeeds even with Ms
// 0, and one that came true during the last pump still counts. Between looks it sleeps until an
// event arrives, so a change that sends no event to this connection may go unnoticed until the
// time runs out.
bool TXWindows::WaitUntil(const std::function<bool()> &Done, int Ms)
{
    if (!FDisplay)
        return false;
    const QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        pump(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

bool TXWindows::WaitWindowManager(int Ms)
{
    return WaitUntil(
        [this] {
            Display *d = dpy(FDisplay);
            const auto check = property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
            // A check window left by a manager that is gone names nothing, or not itself.
            return !check.empty() && holds(property(d, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW), check[0]);
        },
        Ms);
}

// Returns the first window that carries Pid, is of the normal type (which leaves out menus and
// dialogs that do not list it) and satisfies Ready; 0 when the time runs out.
unsigned long TXWindows::waitWindow(qint64 Pid, int Ms, const std::function<bool(unsigned long)> &Ready)
{
    if (!FDisplay)
        return 0;
    Display *d = dpy(FDisplay);
    // The windows made before the root was watched.
    Window r = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &r, &parent, &children, &n) && children) {
        for (unsigned i = 0; i < n; ++i)
            watch(children[i]);
        XFree(children);
    }
    unsigned long found = 0;
    const Atom normal = atom(d, "_NET_WM_WINDOW_TYPE_NORMAL");
    const auto ready = [&] {
        // Reparented windows are no longer the root's children: every window
        // that ever was, once per look.
        std::vector<Window> all;
        std::function<void(Window)> walk = [&](Window W) {
            Window r2 = 0, p2 = 0, *kids = nullptr;
            unsigned k = 0;
            if (!XQueryTree(d, W, &r2, &p2, &kids, &k) || !kids)
                return;
            for (unsigned i = 0; i < k; ++i) {
                all.push_back(kids[i]);
                walk(kids[i]);
            }
            XFree(kids);
        };
        walk(DefaultRootWindow(d));
        for (Window w : all) {
            const auto pid = property(d, w, "_NET_WM_PID", XA_CARDINAL);
            if (pid.empty() || qint64(pid[0]) != Pid)
                continue;
            if (!holds(property(d, w, "_NET_WM_WINDOW_TYPE", XA_ATOM), normal))
                continue;
            // Subscribed before the check, so that a change right after it still wakes the wait.
            watch(w);
            if (Ready(w)) {
                found = w;
                return true;
            }
        }
        return false;
    };
    return WaitUntil(ready, Ms) ? found : 0;
}

unsigned long TXWindows::WaitMapped(qint64 Pid, int Ms)
{
    return waitWindow(Pid, Ms, [this](unsigned long W) { return Viewable(W); });
}

// A window that starts minimised is not viewable, so WaitMapped would run out of time on it; here
// the iconic state counts too.
unsigned long TXWindows::WaitShown(qint64 Pid, int Ms)
{
    return waitWindow(Pid, Ms, [this](unsigned long W) { return Viewable(W) || Iconic(W); });
}

QRect TXWindows::Client(unsigned long Id)
{
    if (!FDisplay)
        return {};
    Display *d = dpy(FDisplay);
    XWindowAttributes a;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame, so the origin
    // is translated to the root: at (4, 24) inside a borderless frame at (100, 100) it is (104,
    // 124).
    if (!XGetWindowAttributes(d, Id, &a) || !XTranslateCoordinates(d, Id, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, a.width, a.height);
}

// The last of the lineage is a child of the root, so its position needs no translation; without a
// frame it is the window itself. X leaves the border out of the size: a width of 800 with a border
// of 2 gives 804.
QRect TXWindows::Frame(unsigned long Id)
{
    if (!FDisplay)
        return {};
    const std::vector<Window> line = lineage(dpy(FDisplay), Id);
    XWindowAttributes a;
    if (line.empty() || !XGetWindowAttributes(dpy(FDisplay), line.back(), &a))
        return {};
    return QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

bool TXWindows::HasState(unsigned long Id, const char *State)
{
    if (!FDisplay)
        return false;
    Display *d = dpy(FDisplay);
    return holds(property(d, Id, "_NET_WM_STATE", XA_ATOM), atom(d, State));
}

// A mapped window whose frame is unmapped does not count: IsViewable needs its ancestors mapped as
// well.
bool TXWindows::Viewable(unsigned long Id)
{
    XWindowAttributes a;
    return FDisplay && XGetWindowAttributes(dpy(FDisplay), Id, &a) && a.map_state == IsViewable;
}

// Rests on the WM_STATE property that a window manager sets; without that property the answer is
// false.
bool TXWindows::Iconic(unsigned long Id)
{
    if (!FDisplay)
        return false;
    Display *d = dpy(FDisplay);
    const auto state = property(d, Id, "WM_STATE", atom(d, "WM_STATE"));
    return !state.empty() && state[0] == IconicState;
}

bool TXWindows::Ping(unsigned long Id, int Ms)
{
    if (!FDisplay)
        return false;
    Display *d = dpy(FDisplay);
    // The program sends the message back to the root, where this connection
    // listens; the serial tells this ping's answer from an earlier one's.
    const long serial = ++FPings;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = Id;
    e.xclient.message_type = atom(d, "WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(atom(d, "_NET_WM_PING"));
    // The protocol has a timestamp here, which the program returns unchanged, so a counter can
    // travel in its place.
    e.xclient.data.l[1] = serial;
    e.xclient.data.l[2] = long(Id);
    XSendEvent(d, Id, False, NoEventMask, &e);
    XSync(d, False);
    return WaitUntil([this, serial] { return FPong == serial; }, Ms);
}

void TXWindows::IconifyThroughManager(unsigned long Id)
{
    if (!FDisplay)
        return;
    XIconifyWindow(dpy(FDisplay), Id, DefaultScreen(dpy(FDisplay)));
    XSync(dpy(FDisplay), False);
}

void TXWindows::CloseThroughManager(unsigned long Id)
{
    if (FDisplay)
        sendToRoot(dpy(FDisplay), Id, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0);
}

// In the message 1 adds and 0 removes, and Also lets two states, such as both directions of
// maximising, change in one request. The manager acts on it later, so the result has to be waited
// for.
void TXWindows::ChangeStateThroughManager(unsigned long Id, bool On, const char *State, const char *Also)
{
    if (!FDisplay)
        return;
    Display *d = dpy(FDisplay);
    sendToRoot(d, Id, "_NET_WM_STATE", On ? 1 : 0, long(atom(d, State)), Also ? long(atom(d, Also)) : 0, 2);
}

} // namespace xwin
