#pragma once
// A backup made as the user makes it: the program's root object on DocPath,
// an option changed in this session, the items checked, the backup folder
// chosen on the backup screen and OK clicked, every question answered yes. An
// export likewise, of every person, as the records screen starts it.
#include "foundation/ProgramFolderPaths.h"
#include "app/BackupArchive.h"
#include "app/BackupFrame.h"
#include "app/BirExport.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace backuptest {

// Items: the checked items as "110". The screen's message, empty when none shows.
inline QString backupOnScreen(const QString &Items, TBackupType Type = TBackupType::Backup)
{
    QString said;
    TDidIriz root(1, true);
    DidIriz1 = &root;
    QWidget host;
    host.resize(480, 720);
    TPlainFrameHost frameHost(&host);
    FrameHost_ = &frameHost;
    host.show();
    const TDialogHooks oldHooks = DialogHooks;
    DialogHooks.Confirm = [](QWidget *, const QString &) { return true; };
    root.SysOp->BackupRemind = 77;
    for (size_t i = 0; i < 3; ++i)
        root.SysOp->BackupItem[i] = Items.mid(qsizetype(i), 1) == u'1';
    QString exportError;
    if (Type == TBackupType::Export && !BirExport(*root.VadDB, {}, exportError))
        said = exportError;
    if (said.isEmpty()) {
        TBackupFrame frame;
        frame.Today = QDate(2026, 3, 7);
        frame.ShowFrame(Type, [](TVadFrame *) {});
        QTest::mouseClick(frame.StorageSB[1], Qt::LeftButton);
        QTest::mouseClick(frame.OkButton, Qt::LeftButton);
        if (frame.MessageBoxFrame && frame.MessageBoxFrame->isVisible())
            said = frame.MessageBoxFrame->CaptionLabel->text();
    }
    DialogHooks = oldHooks;
    FrameHost_ = nullptr;
    DidIriz1 = nullptr;
    return said;
}

} // namespace backuptest
