#pragma once
// The backup screen over a root object of its own: backup, download and temp
// folders inside the test's folder, the dialog hooks kept and put back, and
// the taps and reads the screen tests share.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BackupFrame.h"
#include "ui/DialogHooks.h"
#include "ui/MessageBoxFrame.h"

#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace backuptest {

class BackupScreenEnv : public apptest::AppEnv {
protected:
    // Each test sets DialogHooks.Confirm as it needs; the hooks are put back.
    void SetUp() override
    {
        AppEnv::SetUp();
        oldBackup = BackupPath;
        oldDownload = DownloadPath;
        oldTemp = TempPath;
        BackupPath = dir.filePath(QStringLiteral("Backup")) + u'/';
        DownloadPath = dir.filePath(QStringLiteral("Downloads")) + u'/';
        TempPath = dir.filePath(QStringLiteral("tmp")) + u'/';
        for (const QString &p : {BackupPath, DownloadPath, TempPath})
            QDir().mkpath(p);
        oldHooks = DialogHooks;
        host->show();
        frame = std::make_unique<TBackupFrame>();
        frame->Today = QDate(2026, 3, 7);
    }
    // Every question is noted in asked and answered yes.
    void confirmYes()
    {
        DialogHooks.Confirm = [this](QWidget *, const QString &Text) {
            asked << Text;
            return true;
        };
    }
    void TearDown() override
    {
        frame.reset();
        DialogHooks = oldHooks;
        BackupPath = oldBackup;
        DownloadPath = oldDownload;
        TempPath = oldTemp;
        AppEnv::TearDown();
    }
    void show(TBackupType Type)
    {
        closed = 0;
        frame->ShowFrame(Type, [this](TVadFrame *) {
            ++closed;
            if (OnClose)
                OnClose();
        });
    }
    void clickOk() { QTest::mouseClick(frame->OkButton, Qt::LeftButton); }
    // The text of the screen's message box, and a tap on its OK.
    QString message() const
    {
        return frame->MessageBoxFrame && frame->MessageBoxFrame->isVisible() ? frame->MessageBoxFrame->CaptionLabel->text()
                                                                             : QString();
    }
    // The box leaves on its frame timer: wait until it has, or a later message()
    // would still read this one.
    void dismiss()
    {
        ASSERT_TRUE(frame->MessageBoxFrame && frame->MessageBoxFrame->isVisible());
        QTest::mouseClick(frame->MessageBoxFrame->OkButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->MessageBoxFrame->isVisible(); }, 30000));
        QCoreApplication::processEvents();
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < frame->RestoreFileListView->count(); ++i)
            out << frame->RestoreFileListView->item(i)->text();
        return out;
    }
    void exec(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
    }
    int count(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    }

    QString oldBackup, oldDownload, oldTemp;
    TDialogHooks oldHooks;
    QStringList asked;
    std::function<void()> OnClose;
    std::unique_ptr<TBackupFrame> frame;
    int closed = 0;
};

} // namespace backuptest
