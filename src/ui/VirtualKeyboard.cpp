/*
 * Keeps the dialog panel around the focused text field clear of the on-screen keyboard. Input
 * method signals reach DoAppIdle, which stores the new keyboard state and free area and then calls
 * UpdateKBBounds; a focus change calls UpdateKBBounds directly and relies on that stored state.
 * Before a panel is first changed, its alignment and size are saved in its own TagString and
 * DesignSize properties, from which they are restored later.
 */
#include "ui/VirtualKeyboard.h"
#include "ui/Frame.h"
#include "ui/FrameHost.h"
#include "ui/FuncSys.h"
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>
#include <memory>

namespace {
std::unique_ptr<TVKStateHandler> gVKHandler = std::make_unique<TVKStateHandler>();

bool isPanel(const QWidget *w)
{
    return w && w->objectName() == QLatin1String("DialogPanel");
}

bool isTextInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

QWidget *hostWidget()
{
    return FrameHost_ ? FrameHost_->FrameParent() : QApplication::activeWindow();
}
}
// A plain pointer to the object gVKHandler owns. It must stay below that definition, since globals
// in one source file are initialised in order.
TVKStateHandler *VKHandler = gVKHandler.get();

TVKStateHandler::TVKStateHandler() {}

TVKStateHandler::~TVKStateHandler()
{
    if (VKHandler == this)
        VKHandler = nullptr;
}

void TVKStateHandler::DoAppIdle()
{
    QRect r;
    ObtainKeyboardRect(r);
    // The visibility and rectangle signals can both report the same change; the second then finds
    // nothing new and stops here.
    if (r == LastKeyboardRect)
        return;
    LastKeyboardRect = r;
    // A rectangle 30 high or less counts as hidden.
    IsKeyboardShow = r.height() > 30;
    if (QWidget *h = hostWidget()) {
        NonKeyboardRect = QRectF(h->rect());
        // The keyboard's top edge is global, so it is mapped into the host first. With the top at
        // 500 in an 800 high host, the free area is the upper 500; with no keyboard it is the
        // whole host.
        if (IsKeyboardShow)
            NonKeyboardRect.setBottom(h->mapFromGlobal(r.topLeft()).y());
    }
    UpdateKBBounds();
}

void TVKStateHandler::DoSizeChanged()
{
    RestoreAlign();
    UpdateKBBounds();
}

void TVKStateHandler::RestoreAlign()
{
    QWidget *h = hostWidget();
    if (!h)
        return;
    for (QWidget *w : h->findChildren<QWidget *>(QStringLiteral("DialogPanel"))) {
        // The focused panel is left to UpdateKBBounds, which DoSizeChanged calls next.
        if (w == KFocusedParent)
            continue;
        const QString s = w->property("TagString").toString();
        if (!s.isEmpty())
            SetPanelAlign(w, TPanelAlign(s.toInt()));
    }
}

void TVKStateHandler::UpdateKBBounds()
{
    if (!IsKeyboardShow) {
        if (KFocusedParent) {
            const QString s = KFocusedParent->property("TagString").toString();
            if (!s.isEmpty()) {
                const QVariant size = KFocusedParent->property("DesignSize");
                // The size goes back before the alignment, so that the panel is aligned with its
                // design size and not the shrunken one.
                if (size.isValid())
                    KFocusedParent->resize(size.toSize());
                SetPanelAlign(KFocusedParent, TPanelAlign(s.toInt()));
            }
        }
        return;
    }
    QWidget *e = QApplication::focusWidget();
    QWidget *p = e;
    while (p && !isPanel(p))
        p = p->parentWidget();
    KFocusedParent = p;
    const int tag = p ? p->property("Tag").toInt() : 0;
    if (!e || !p || tag == 0 || !isTextInput(e))
        return;
    // Saved only while TagString is empty: a later pass would record the moved or shrunken state
    // as the original.
    if (p->property("TagString").toString().isEmpty()) {
        p->setProperty("TagString", QString::number(int(PanelAlign(p))));
        p->setProperty("DesignSize", p->size());
    }
    const double F = NonKeyboardRect.height() / WinScale;
    QWidget *form = p->parentWidget();
    if (tag == 101) {
        p->setProperty("Align", int(TPanelAlign::None));
        const int x = form ? (form->width() - p->width()) / 2 : p->x();
        double y;
        // A panel that fits is centred: F 500 and height 300 give y 100. A taller one is placed so
        // that the middle of the edit lies at F / 2: an edit 20 high at offset 600 gives 250 - 610
        // = -360, which pushes the panel's top out of view.
        if (F > p->height()) {
            y = (F - p->height()) / 2;
        } else {
            const int off = e->mapTo(p, QPoint(0, 0)).y();
            y = F / 2 - (off + e->height() / 2.0);
        }
        p->move(x, int(std::lround(y)));
    } else if (tag == 102) {
        p->resize(p->width(), int(F));
        SetPanelAlign(p, TPanelAlign::Top);
        // A tree inside keeps its selected item in sight.
        for (QWidget *a = e; a && a != p; a = a->parentWidget()) {
            auto *t = qobject_cast<QTreeWidget *>(a);
            if (t && t->currentItem()) {
                t->scrollToItem(t->currentItem());
                break;
            }
        }
    }
}

bool ShowVirtualKeyboard(QWidget *AControl)
{
    // A desktop without a touch screen has no keyboard to show.
    if (!IsTable())
        return false;
    // Focus moves first, because the input method serves the focused widget; with a null AControl
    // the focus stays where it is.
    if (AControl)
        AControl->setFocus();
    QGuiApplication::inputMethod()->show();
    return true;
}

bool HideVirtualKeyboard()
{
    QInputMethod *im = QGuiApplication::inputMethod();
    if (!im->isVisible())
        return false;
    im->hide();
    return true;
}

void ObtainKeyboardRect(QRect &R)
{
    QInputMethod *im = QGuiApplication::inputMethod();
    R = im->isVisible() ? im->keyboardRectangle().toRect() : QRect();
}

// The input method's signals drive the handler.
void ConnectInputMethod()
{
    static bool done = false;
    // Repeated calls must not connect twice. A call before the application exists leaves done
    // unset, so a later one can still connect.
    if (done || !qApp)
        return;
    done = true;
    QInputMethod *im = QGuiApplication::inputMethod();
    // VKHandler as the context object ends these connections when the handler is destroyed.
    QObject::connect(im, &QInputMethod::visibleChanged, VKHandler, [] { VKHandler->DoAppIdle(); });
    QObject::connect(im, &QInputMethod::keyboardRectangleChanged, VKHandler, [] { VKHandler->DoAppIdle(); });
    QObject::connect(qApp, &QApplication::focusChanged, VKHandler, [] { VKHandler->UpdateKBBounds(); });
}
