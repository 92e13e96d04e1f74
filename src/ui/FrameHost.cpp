#include "ui/FrameHost.h"
#include "ui/Frame.h"
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

TFrameHost *FrameHost_ = nullptr;
bool FrameKeysRoutedByApp = false;

namespace {
// The keys whose press the host's window took, not yet released.
QSet<int> &pressedHere()
{
    static QSet<int> keys;
    return keys;
}

// Per key held down, the widget its first press went to.
QHash<int, QPointer<QObject>> &heldAt()
{
    static QHash<int, QPointer<QObject>> at;
    return at;
}

bool ownsKeys(const QWidget *W)
{
    for (const QWidget *p = W; p; p = p->parentWidget())
        if (p->property(kOwnsKeys).toBool())
            return true;
    return false;
}

// A held key acts once, by its first press and its last release. The presses
// the window system repeats go on only to the widget that took the first one
// (typing, moving in a list or a field), or move the focus (Tab); a repeated
// release goes nowhere. True when Event is swallowed so.
bool swallowRepeat(QObject *Receiver, QKeyEvent *Event)
{
    const int key = Event->key();
    if (!Event->isAutoRepeat()) {
        if (Event->type() == QEvent::KeyPress)
            heldAt().insert(key, Receiver);
        else
            heldAt().remove(key);
        return false;
    }
    if (Event->type() == QEvent::KeyPress &&
        (key == Qt::Key_Tab || key == Qt::Key_Backtab || heldAt().value(key) == Receiver))
        return false;
    Event->accept();
    return true;
}
}

bool RouteFrameKey(QObject *Receiver, QKeyEvent *Event)
{
    const bool press = Event->type() == QEvent::KeyPress;
    if (!press && Event->type() != QEvent::KeyRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(Receiver);
    // The window itself hands the key on to its focus widget.
    if (!w)
        return false;
    if (swallowRepeat(w, Event))
        return true;
    QWidget *parent = FrameHost_ ? FrameHost_->FrameParent() : nullptr;
    if (!parent)
        return false;
    const int key = Event->key();
    // A popup, a list or another window takes this key: the frames never see it.
    if (w->window() != parent->window() || ownsKeys(w)) {
        if (!Event->isAutoRepeat())
            pressedHere().remove(key);
        return false;
    }
    if (press) {
        // A repeated press never makes a key the host's.
        if (!Event->isAutoRepeat())
            pressedHere().insert(key);
        // A key aimed under the topmost frame (or into a frame that has gone)
        // reaches no widget there: the focus goes where the keys belong, and
        // the release goes to the topmost frame's key handler as any other.
        if (QWidget *home = KeyStrayFrom(w)) {
            home->setFocus(Qt::OtherFocusReason);
            Event->accept();
            return true;
        }
        return false;
    }
    // The frames act on a release only when its press came here too.
    if (!pressedHere().contains(key)) {
        Event->accept();
        return true;
    }
    pressedHere().remove(key);
    // Copy: the handler may swap itself out.
    const TKeyHandler h = FrameHost_->KeyHandler();
    if (!h)
        return false;
    int k = key;
    QChar c = Event->text().isEmpty() ? QChar() : Event->text().at(0);
    h(k, c, Event->modifiers());
    if (k != 0)
        return false;
    Event->accept();
    return true;
}

TFrameHost::~TFrameHost()
{
    if (FrameHost_ == this)
        FrameHost_ = nullptr;
}

TPlainFrameHost::TPlainFrameHost(QWidget *Widget) : FWidget(Widget)
{
    // Key releases nobody accepted travel up to the window: filter them there.
    FWidget->installEventFilter(this);
}

TPlainFrameHost::~TPlainFrameHost()
{
    if (FrameHost_ == this)
        FrameHost_ = nullptr;
}

bool TPlainFrameHost::SendKey(int Key)
{
    if (!FKeyHandler)
        return false;
    QChar c;
    int k = Key;
    FKeyHandler(k, c, Qt::NoModifier);
    return k == 0;
}

bool TPlainFrameHost::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyRelease || !FKeyHandler || FrameKeysRoutedByApp)
        return false;
    auto *ke = static_cast<QKeyEvent *>(Event);
    // A held key acts once, at its last release.
    if (Watched != FWidget || ke->isAutoRepeat())
        return false;
    int k = ke->key();
    QChar c = ke->text().isEmpty() ? QChar() : ke->text().at(0);
    // Copy: the handler may swap itself out.
    const TKeyHandler h = FKeyHandler;
    h(k, c, ke->modifiers());
    return k == 0;
}
