#pragma once
// The message box and the OK/Cancel question that a caller waits for (the
// program's own, Cancel at the left), and the platform's save dialog; each
// replaceable so that tests answer them without a modal loop.
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <functional>

class QFile;
class QWidget;

struct TDialogHooks {
    std::function<void(QWidget *Parent, const QString &Text)> ShowMessage;
    // OK/Cancel question with OK as default; true on OK.
    std::function<bool(QWidget *Parent, const QString &Text)> Confirm;
    // A file name to save to; empty when cancelled.
    std::function<QString(QWidget *Parent, const QString &ProposedName, const QString &DefaultExt,
                          const QString &Filter)>
        SaveFileName;
};

// Empty members use the program's boxes and the platform's save dialog.
extern TDialogHooks DialogHooks;

void PlatformShowMessage(QWidget *Parent, const QString &Text);
bool PlatformConfirm(QWidget *Parent, const QString &Text);
QString PlatformSaveFileName(QWidget *Parent, const QString &ProposedName, const QString &DefaultExt,
                             const QString &Filter);

// The folder a file dialog opens in: Preferred when it exists, else the user's
// documents folder, else the home folder; never the folder the program happened
// to be started from.
QString FileDialogFolder(QStandardPaths::StandardLocation Preferred = QStandardPaths::DocumentsLocation);

// The file at Path that the user picked in a dialog, opened into File for
// reading as the program's own folders are read: the folder part of Path (the
// user's choice) is followed, a link at the name itself never, and only a
// regular file is opened, a pipe never waited on, whatever stands at the name
// by now. False otherwise, with Why the interface's words naming Path.
bool OpenPickedFile(const QString &Path, QFile &File, QString &Why);

// After a dialog of the program's own has gone (a file dialog): W's window asks
// for the keys when it is shown, no modal dialog is up, none of the program's
// shown windows has them and the last that had them has gone. No window
// manager gives them back, and the keys typed next would go nowhere; while
// another program has them, they stay there.
void KeysBackAfterOwnDialog(QWidget *W);
