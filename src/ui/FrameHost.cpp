#include "ui/FrameHost.h"
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

TFrameHost *FrameHost_ = nullptr;
bool FrameKeysRoutedByApp = false;

bool RouteFrameKey(QObject *Receiver, QKeyEvent *Event)
{
    if (!FrameHost_ || Event->type() != QEvent::KeyRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(Receiver);
    QWidget *parent = FrameHost_->FrameParent();
    if (!w || !parent || w->window() != parent->window())
        return false;
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p->property(kOwnsKeys).toBool())
            return false;
    // Copy: the handler may swap itself out.
    const TKeyHandler h = FrameHost_->KeyHandler();
    if (!h)
        return false;
    int k = Event->key();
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
