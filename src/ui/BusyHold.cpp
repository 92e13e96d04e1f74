#include "ui/BusyHold.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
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

} // namespace

TBusyHold::TBusyHold(QWidget *Window) : FWindow(Window ? Window->window() : nullptr), FOuter(gHold)
{
    FSince.start();
    gHold = this;
}

TBusyHold::~TBusyHold()
{
    gHold = FOuter;
    if (FCloseAsked && FWindow)
        QMetaObject::invokeMethod(FWindow, &QWidget::close, Qt::QueuedConnection);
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
