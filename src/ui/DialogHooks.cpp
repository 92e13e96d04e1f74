#include "ui/DialogHooks.h"
#include "ui/MessageBoxFrame.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

TDialogHooks DialogHooks;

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

QString FileDialogFolder(QStandardPaths::StandardLocation Preferred)
{
    for (const auto where : {Preferred, QStandardPaths::DocumentsLocation}) {
        const QString dir = QStandardPaths::writableLocation(where);
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    }
    return QDir::homePath();
}
