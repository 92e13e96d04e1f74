#pragma once
// Another program's top-level windows as the X server and its window manager
// hold them, seen from a connection of the test's own: where a window stands
// in root coordinates (its own rectangle and that of the frame a window
// manager put round it), whether it is maximised or minimised, and the
// requests a person makes through the window manager (close, restore,
// minimise). Waits run on the server's events. The X headers stay in XWindows.cpp: their macros clash
// with Qt's names.
#include <QtCore/QRect>
#include <QtCore/QString>

#include <functional>

namespace xwin {

class TXWindows {
public:
    // At Display (":n").
    explicit TXWindows(const QString &Display);
    ~TXWindows();
    TXWindows(const TXWindows &) = delete;
    TXWindows &operator=(const TXWindows &) = delete;

    bool IsOpen() const { return FDisplay != nullptr; }
    // Until a window manager manages the screen (the root names its check
    // window, which names the manager). False when Ms ran out first.
    bool WaitWindowManager(int Ms);
    // Until a normal top-level window of the process Pid (_NET_WM_PID) is
    // mapped, after a window manager placed it if one runs; its id, or 0
    // when Ms ran out first. Call before the process can have mapped it.
    unsigned long WaitMapped(qint64 Pid, int Ms);
    // Until a normal top-level window of the process Pid is shown as it
    // starts: mapped where no window manager runs, else taken by the manager
    // (its WM_STATE set, normal or iconic); its id, or 0 when Ms ran out
    // first. Call before the process can have mapped it.
    unsigned long WaitShown(qint64 Pid, int Ms);
    // Until Done holds, looked at again after each event the server sends
    // for the windows watched; false when Ms ran out first.
    bool WaitUntil(const std::function<bool()> &Done, int Ms);

    // The window's own rectangle in root coordinates.
    QRect Client(unsigned long Id);
    // The outermost window that holds it below the root (the manager's frame,
    // or the window itself), in root coordinates, borders included.
    QRect Frame(unsigned long Id);
    // Whether its _NET_WM_STATE holds State ("_NET_WM_STATE_FULLSCREEN").
    bool HasState(unsigned long Id, const char *State);
    // Whether it is mapped and all that holds it too, so that it can be seen.
    bool Viewable(unsigned long Id);
    // Whether its WM_STATE, which the window manager keeps, says iconic.
    bool Iconic(unsigned long Id);
    // Until the program that made the window answered a _NET_WM_PING sent to
    // it: it has then taken every event the server sent it before. False
    // when Ms ran out first.
    bool Ping(unsigned long Id, int Ms);

    // A person's close, maximise and restore, asked of the window manager as
    // pagers and task bars ask (EWMH): the manager sends WM_DELETE_WINDOW, and
    // sets (On) or takes away the states State and Also (when given).
    void CloseThroughManager(unsigned long Id);
    void ChangeStateThroughManager(unsigned long Id, bool On, const char *State, const char *Also = nullptr);
    // A person's minimise, asked as task bars ask (ICCCM's WM_CHANGE_STATE,
    // what XIconifyWindow sends).
    void IconifyThroughManager(unsigned long Id);

private:
    void watch(unsigned long Id);
    bool pump(int Ms);
    unsigned long waitWindow(qint64 Pid, int Ms, const std::function<bool(unsigned long)> &Ready);
    void *FDisplay = nullptr;
    void *FOldHandler = nullptr; // the process's X error handler, set back at the end
    long FPings = 0, FPong = 0; // the last ping sent, the last answered
};

} // namespace xwin
