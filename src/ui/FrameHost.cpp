#include "ui/FrameHost.h"
#include "ui/Frame.h"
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

bool ownsKeys(const QWidget *W)
{
    for (const QWidget *p = W; p; p = p->parentWidget())
        if (p->property(kOwnsKeys).toBool())
            return true;
    return false;
}
}

bool RouteFrameKey(QObject *Receiver, QKeyEvent *Event)
{
    const bool press = Event->type() == QEvent::KeyPress;
    if (!FrameHost_ || (!press && Event->type() != QEvent::KeyRelease))
        return false;
    auto *w = qobject_cast<QWidget *>(Receiver);
    QWidget *parent = FrameHost_->FrameParent();
    if (!w || !parent)
        return false;
    const int key = Event->key();
    // A popup, a list or another window takes this key: the frames never see it.
    if (w->window() != parent->window() || ownsKeys(w)) {
        if (!Event->isAutoRepeat())
            pressedHere().remove(key);
        return false;
    }
    if (press) {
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
    if (!Event->isAutoRepeat())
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
    if (Watched != FWidget)
        return false;
    auto *ke = static_cast<QKeyEvent *>(Event);
    int k = ke->key();
    QChar c = ke->text().isEmpty() ? QChar() : ke->text().at(0);
    // Copy: the handler may swap itself out.
    const TKeyHandler h = FKeyHandler;
    h(k, c, ke->modifiers());
    return k == 0;
}
