#pragma once
// The message box and the OK/Cancel question that a caller waits for (the
// program's own, Cancel at the left), and the platform's save dialog; each
// replaceable so that tests answer them without a modal loop.
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <functional>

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

// After a dialog of the program's own has gone (a file dialog): W's window asks
// for the keys when it is shown, no modal dialog is up, none of the program's
// shown windows has them and the last that had them has gone. No window
// manager gives them back, and the keys typed next would go nowhere; while
// another program has them, they stay there.
void KeysBackAfterOwnDialog(QWidget *W);
