#include "ui/FrameHost.h"
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

TFrameHost *FrameHost_ = nullptr;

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
    if (Event->type() != QEvent::KeyRelease || !FKeyHandler)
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
