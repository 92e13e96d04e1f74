#pragma once
// The backup screen over a root object of its own: backup, download and temp
// folders inside the test's folder, the dialog hooks kept and put back, and
// the taps and reads the screen tests share.
#include "AppTestEnv.h"
#include "MessageBoxProbe.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "ui/DialogHooks.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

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

    // A key pressed and let go as a person types it, on whatever has the keys.
    void key(Qt::Key Key, Qt::KeyboardModifiers Mods = {})
    {
        QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : host.get();
        QTest::keyPress(to, Key, Mods);
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : host.get(), Key, Mods);
    }
    // Tab until W has the keys; false when it never comes round.
    bool tabTo(QWidget *W)
    {
        for (int n = 0; n < 60 && QApplication::focusWidget() != W; ++n)
            key(Qt::Key_Tab);
        return QApplication::focusWidget() == W;
    }
    // The records screen's + by Tab and Space, then 匯入部分生日 by the arrows
    // and Enter: the import's screen, open with the keys on its list.
    void openImportByKeys(TBirDBFrame &F)
    {
        ASSERT_TRUE(tabTo(F.BirMenuButton)) << "Tab never reaches +";
        key(Qt::Key_Space);
        TMenuFrame *menu = F.MenuFrame;
        ASSERT_TRUE(menu && menu->IsAttached()) << "+ opens no menu";
        ASSERT_TRUE(testutil::waitFor([menu] { return QApplication::focusWidget() == menu->MenuListView; }));
        const QString line = Translate(QStringLiteral("MenuBirImport"));
        for (int n = 0; n < 10 && !(menu->MenuListView->currentItem() && menu->MenuListView->currentItem()->text() == line); ++n)
            key(Qt::Key_Down);
        ASSERT_EQ(menu->MenuListView->currentItem()->text(), line);
        key(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitDetached(menu));
        ASSERT_TRUE(testutil::waitFor([&F] { return F.BackupFrame && F.BackupFrame->IsAttached(); }))
            << "the line opens no import screen";
        TBackupFrame *b = F.BackupFrame;
        ASSERT_TRUE(testutil::waitFor([b] { return QApplication::focusWidget() == b->RestoreFileListView; }));
    }
    // The next question the program asks, answered by keys once it has them
    // on its button that changes nothing: Tab and Enter for OK, else Enter.
    // Its words go into Asked. Then, where given, runs right after the
    // answer, as the user's next keys that the same moment brings.
    void answerByKeys(bool Ok, QString &Asked, const std::function<void()> &Then = {})
    {
        DialogHooks.Confirm = nullptr;
        auto *poll = new QTimer(host.get());
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, Ok, &Asked, Then] {
            auto *q = dynamic_cast<TMessageDlgFrame *>(msgtest::shownBox());
            if (!q || QApplication::focusWidget() != q->CancelButton)
                return;
            poll->stop();
            poll->deleteLater();
            Asked = q->CaptionLabel->text();
            if (Ok)
                key(Qt::Key_Tab);
            key(Qt::Key_Return);
            if (Then)
                Then();
        });
        poll->start();
    }
    // Tab to ✓ of screen B, then Enter.
    void okByKeys(TBackupFrame &B)
    {
        ASSERT_TRUE(tabTo(B.OkButton)) << "Tab never reaches ✓";
        key(Qt::Key_Return);
    }
    // openImportByKeys, then the line the list stands on (Item, where given)
    // taken by ✓ and the question's 確定: the screen gone, the question's
    // words in Asked.
    void importByKeys(TBirDBFrame &F, QString &Asked, const QString &Item = QString())
    {
        ASSERT_NO_FATAL_FAILURE(openImportByKeys(F));
        TBackupFrame *b = F.BackupFrame;
        if (!Item.isEmpty()) {
            ASSERT_NE(b->RestoreFileListView->currentItem(), nullptr);
            ASSERT_EQ(b->RestoreFileListView->currentItem()->text(), Item);
        }
        answerByKeys(true, Asked);
        ASSERT_NO_FATAL_FAILURE(okByKeys(*b));
        ASSERT_TRUE(testutil::waitDetached(b));
    }

    QString oldBackup, oldDownload, oldTemp;
    TDialogHooks oldHooks;
    QStringList asked;
    std::function<void()> OnClose;
    std::unique_ptr<TBackupFrame> frame;
    int closed = 0;
};

} // namespace backuptest
