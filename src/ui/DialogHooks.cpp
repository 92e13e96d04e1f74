/*
 * Asks the user for messages, confirmations and file names through replaceable hooks, opens a
 * picked file with a worded reason on failure, and returns keyboard focus after a dialog. The
 * Platform functions try their hook first and show a real dialog only when it is empty. For the
 * focus part, a listener installed at application start notes the last focused window, which
 * KeysBackAfterOwnDialog later checks.
 */
#include "ui/DialogHooks.h"
#include "foundation/Lang.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/FolderReader.h"
#include "foundation/VadFormat.h"
#include "ui/MessageBoxFrame.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TDialogHooks DialogHooks;

namespace {
// The program's window that last had the keyboard (null once it has gone),
// and whether any has had it.
struct TKeysSeen {
    QPointer<QWindow> Last;
    // Last alone cannot tell a destroyed window from none having had focus yet; both read as null.
    bool Any = false;
};

TKeysSeen &keysSeen()
{
    static TKeysSeen seen;
    return seen;
}

void followKeys()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [](QWindow *W) {
            // Focus moving to another program, or to nowhere, arrives as null and is skipped, so
            // Last still names the window that lost it.
            if (W) {
                keysSeen().Last = W;
                keysSeen().Any = true;
            }
        });
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(followKeys)

void KeysBackAfterOwnDialog(QWidget *W)
{
    QWidget *w = W ? W->window() : nullptr;
    const QWindow *now = QGuiApplication::focusWindow();
    const QWindow *last = keysSeen().Last;
    // Switching to another program leaves Last visible, so this is false and the focus stays
    // there; after a closed dialog Last is null or hidden.
    const bool ownGone = keysSeen().Any && (!last || !last->isVisible());
    if (w && w->isVisible() && (!now || !now->isVisible()) && ownGone && !QApplication::activeModalWidget())
        w->activateWindow();
}

void PlatformShowMessage(QWidget *Parent, const QString &Text)
{
    if (DialogHooks.ShowMessage) {
        DialogHooks.ShowMessage(Parent, Text);
        return;
    }
    RunMessageBox(Text);
}

bool PlatformConfirm(QWidget *Parent, const QString &Text)
{
    if (DialogHooks.Confirm)
        return DialogHooks.Confirm(Parent, Text);
    return RunMessageDlg(Text, TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel) == mrOk;
}

QString PlatformSaveFileName(QWidget *Parent, const QString &ProposedName, const QString &DefaultExt,
                             const QString &Filter)
{
    if (DialogHooks.SaveFileName)
        return DialogHooks.SaveFileName(Parent, ProposedName, DefaultExt, Filter);
    QFileDialog d(Parent);
    d.setAcceptMode(QFileDialog::AcceptSave);
    // An absolute name brings its own folder, which selectFile moves to; a bare name needs one set
    // first.
    if (!QFileInfo(ProposedName).isAbsolute())
        d.setDirectory(FileDialogFolder());
    d.setDefaultSuffix(DefaultExt);
    d.setNameFilter(Filter);
    d.selectFile(ProposedName);
    // The overwrite question is the caller's.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

bool OpenPickedFile(const QString &Path, QFile &File, QString &Why)
{
    const TFolderFile file = OpenFileNoFollow(Path, TTrust::AnyFile);
    if (file.OpenQFile(File))
        return true;
    Why = file.WhyLeft(Path);
    // When WhyLeft has no words for it, the system's error is worded instead, with ENOENT used if
    // no error number is known.
    if (Why.isEmpty())
        Why = VadFormat(Translate(QStringLiteral("FileOpenError")),
                        {QDir::toNativeSeparators(Path),
                         SystemErrorWords(file.IsOpen() ? errno : file.Error() ? file.Error() : ENOENT)});
    return false;
}

QString FileDialogFolder(QStandardPaths::StandardLocation Preferred)
{
    for (const auto where : {Preferred, QStandardPaths::DocumentsLocation}) {
        const QString dir = QStandardPaths::writableLocation(where);
        // writableLocation can name a folder that does not exist, so each candidate is checked on
        // disk.
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    }
    return QDir::homePath();
}
