#include "ui/BusyHold.h"

#include "ui/Frame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace {

// A tenth of a second between two turns: the window repaints and answers
// at once to the eye, and the work loses little.
constexpr qint64 kTurnMs = 100;

bool userInput(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

TBusyHold *gHold = nullptr;

// Closes Window once no box or question is up over it, looked at again each
// turn; at once where nobody can answer one. A window the user closed
// meanwhile is left as it is.
void closeOnceRead(const QPointer<QWidget> &Window)
{
    if (!Window || !Window->isVisible())
        return;
    const TVadFrame *top = TopFrame();
    if (BoxesAnswerable() && top && top->KeepsKeyboard && top->window() == Window) {
        QTimer::singleShot(kTurnMs, Window, [Window] { closeOnceRead(Window); });
        return;
    }
    Window->close();
}

} // namespace

TBusyHold::TBusyHold(QWidget *Window) : FWindow(Window ? Window->window() : nullptr), FOuter(gHold)
{
    FSince.start();
    gHold = this;
}

TBusyHold::~TBusyHold()
{
    // The keys and taps the window has not read yet are read now, and go.
    QCoreApplication::processEvents();
    gHold = FOuter;
    if (!FCloseAsked || !FWindow)
        return;
    if (FOuter && FOuter->FWindow == FWindow) {
        FOuter->FCloseAsked = true;
        return;
    }
    // After the words the caller shows next.
    QTimer::singleShot(0, FWindow, [Window = FWindow] { closeOnceRead(Window); });
}

bool TBusyHold::Due() const { return FSince.hasExpired(kTurnMs); }

void TBusyHold::Turn()
{
    QCoreApplication::processEvents();
    FSince.start();
}

bool TBusyHold::Takes(QObject *Receiver, QEvent *Event)
{
    if (!gHold)
        return false;
    if (userInput(Event->type()))
        return true;
    if (Event->type() == QEvent::Close && Receiver == gHold->FWindow) {
        gHold->FCloseAsked = true;
        Event->ignore();
        return true;
    }
    return false;
}
