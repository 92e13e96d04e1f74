#include "ui/VadApplication.h"

#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "ui/FileDialogLocale.h"
#include "ui/FrameHost.h"
#include "ui/GraphicsHelper.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QKeyEvent>
#include <cstdio>
#include <new>

std::function<void(const QString &Text)> ActionErrorHook;
QString LastActionError;
int ActionErrorCount = 0;

TVadApplication::TVadApplication(int &Argc, char **Argv) : QApplication(Argc, Argv)
{
    FrameKeysRoutedByApp = true;
    FixPictureDecodeLimit();
    // Qt's file dialogs write their type and date columns in the interface's language.
    installEventFilter(new TFileDialogLocale(this));
}

TVadApplication::~TVadApplication() { FrameKeysRoutedByApp = false; }

bool TVadApplication::notify(QObject *Receiver, QEvent *Event)
{
    // Qt cannot carry an exception through its event loop: every one ends here.
    try {
        // The frames' keys first, whichever widget has the focus; once per event
        // (propagation to the parents happens inside QApplication::notify).
        if ((Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) &&
            RouteFrameKey(Receiver, static_cast<QKeyEvent *>(Event)))
            return true;
        return QApplication::notify(Receiver, Event);
    } catch (const EVadError &e) {
        ShowActionError(ActionErrorText(e));
    } catch (const std::bad_alloc &) {
        ShowActionError(Translate(QStringLiteral("DBSaveError")));
    } catch (const std::exception &e) {
        ShowActionError(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

QString ActionErrorText(const EVadError &E)
{
    if (dynamic_cast<const EVadDBError *>(&E)) {
        const QString head = Translate(QStringLiteral("DBSaveError"));
        return E.message().isEmpty() ? head : head + u'\n' + E.message();
    }
    return E.message();
}

namespace {
QSet<QString> &toldSaveErrors()
{
    static QSet<QString> told;
    return told;
}
}

void ShowSaveErrorOnce(const QString &Cause, const QString &Text)
{
    if (toldSaveErrors().contains(Cause))
        return;
    toldSaveErrors().insert(Cause);
    ShowActionError(Text);
}

void ForgetSaveError(const QString &Cause) { toldSaveErrors().remove(Cause); }

void ShowActionError(const QString &Text)
{
    LastActionError = Text;
    ++ActionErrorCount;
    if (ActionErrorHook) {
        ActionErrorHook(Text);
        return;
    }
    std::fprintf(stderr, "velmora: %s\n", qPrintable(Text));
    if (!FrameHost_ || !FrameHost_->FrameParent())
        return;
    // A box of its own each time: a failure may come while another box is open.
    auto *box = new TMessageBoxFrame();
    box->setObjectName(QStringLiteral("ActionErrorBox"));
    QPointer<TMessageBoxFrame> guard(box);
    box->ShowFrame(Text, [guard](TVadFrame *) {
        if (guard)
            guard->DetachLater([guard] {
                if (guard)
                    guard->deleteLater();
            });
    }, 180);
}
