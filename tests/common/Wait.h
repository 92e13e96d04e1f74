#pragma once
// Waits for what a test needs. Each runs events until its condition holds and
// returns false when the time runs out, so a test asserts on it: a loaded machine
// makes a test slower, never wrong.
#include "common/WaitMs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>
#include <memory>

namespace testutil {

// Runs events until Done holds; false when Ms ran out first.
template <typename Pred> bool waitFor(Pred Done, int Ms = WaitMs)
{
    return QTest::qWaitFor(Done, Ms);
}

// Until a shown window is on the screen at its size: a maximised one takes its
// size from the window system a little later, and a resize closes a menu.
inline bool waitExposed(QWidget *W)
{
    return QTest::qWaitForWindowExposed(W, WaitMs);
}

// Until the widgets of W's window stand where their layouts put them: no layout
// request for any of them is left waiting (a layout that changes a size asks
// for its parent's layout on a later turn of the event loop). What is still to
// come from the window system or a timer is for the caller to wait for first.
inline bool waitLaidOut(const QWidget *W)
{
    struct Requests : QObject {
        const QWidget *Top = nullptr;
        int Seen = 0;
        bool eventFilter(QObject *O, QEvent *E) override
        {
            if (E->type() == QEvent::LayoutRequest && O->isWidgetType())
                Seen += O == Top || Top->isAncestorOf(static_cast<QWidget *>(O));
            return false;
        }
    } requests;
    requests.Top = W->window();
    QCoreApplication::instance()->installEventFilter(&requests);
    const bool done = waitFor([&requests] {
        requests.Seen = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return requests.Seen == 0;
    });
    QCoreApplication::instance()->removeEventFilter(&requests);
    return done;
}

// Until a closed overlay frame has left its host (its 100 ms detach timer has
// run, with whatever that timer runs after the detach).
template <typename Frame> bool waitDetached(const Frame *F)
{
    return F && waitFor([F] { return !F->IsAttached(); });
}
template <typename Frame> bool waitDetached(const std::unique_ptr<Frame> &F)
{
    return waitDetached(F.get());
}

// Runs events until every timer due within Ms from now has run: for checks that
// something does not happen after a delay of the program's. Timers run in the
// order they fall due, so a later one of our own marks the moment.
inline bool letTimersRun(int Ms)
{
    QTimer mark;
    mark.setSingleShot(true);
    mark.setTimerType(Qt::PreciseTimer);
    bool ran = false;
    QObject::connect(&mark, &QTimer::timeout, [&ran] { ran = true; });
    mark.start(Ms);
    return waitFor([&ran] { return ran; }, Ms + WaitMs);
}

// The frame timers of closed overlays (100 ms) and what they start run.
inline bool letFrameTimersRun()
{
    return letTimersRun(150);
}

} // namespace testutil
