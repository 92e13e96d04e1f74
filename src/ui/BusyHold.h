#pragma once
// Long work on the main thread that keeps its window answering: the event
// loop gets its turn a few times a second (repaints, the window manager's
// pings, timers) while the user's input is held off, and a close of the
// window meanwhile (its close button, a TERM or a log-out) waits until the
// work is done and the words it ended with are read.
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>

class QEvent;
class QObject;
class QWidget;

class TBusyHold {
public:
    // Holds the input from now on; Window's window is the one whose close
    // waits. A hold made while another holds the same window is part of it:
    // a close asked during either waits for the outer one's end.
    explicit TBusyHold(QWidget *Window);
    // Gives the input back, what the user sent meanwhile gone first: it never
    // answers what the work ends with. A close asked for meanwhile follows
    // once no box is up over the window (the words the work ended with,
    // shown right after, are read first); where nobody can answer a box (a
    // TERM, no screen), at once.
    ~TBusyHold();
    TBusyHold(const TBusyHold &) = delete;
    TBusyHold &operator=(const TBusyHold &) = delete;

    // Whether the event loop's turn has come again.
    bool Due() const;
    // Runs the events that wait; the user's input among them goes.
    void Turn();

    // Whether the hold in force takes Event away from Receiver: the user's
    // input, and a close of its window, noted for its end. The application
    // asks first, before it hands a key to the frames.
    static bool Takes(QObject *Receiver, QEvent *Event);

private:
    QPointer<QWidget> FWindow;
    QElapsedTimer FSince;
    bool FCloseAsked = false;
    TBusyHold *FOuter;
};
