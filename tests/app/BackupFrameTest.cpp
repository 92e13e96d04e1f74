// The backup screen driven as a user drives it: item checks, storage buttons,
// the archive list, OK, the questions and the message boxes, over a root
// object with its own folders.
#include "BackupTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "app/BirDB.h"
#include "app/BirExport.h"
#include "foundation/FuncFiles.h"
#include "foundation/SystemErrorWords.h"
#include "ui/MenuFrame.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/MessageBoxFrame.h"
#include "ui/StylesHelper.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtSql/QSqlQuery>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QtSql/QSqlError>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QToolButton>

using namespace backuptest;

namespace {

class AppBackupFrame : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        DialogHooks.Confirm = [this](QWidget *, const QString &Text) {
            asked << Text;
            if (duringQuestion)
                duringQuestion();
            return answer;
        };
    }
    // Clicks the check box of item Row of the item list.
    void clickItemCheck(int Row)
    {
        QListWidget *v = frame->BackupListView;
        QStyleOptionViewItem opt;
        opt.initFrom(v);
        opt.rect = v->visualItemRect(v->item(Row));
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect r = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, v);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    void setItems(const TBackupItems &Items)
    {
        for (int i = 0; i < 3; ++i)
            if ((frame->BackupListView->item(i)->checkState() == Qt::Checked) != Items[size_t(i)])
                clickItemCheck(i);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(frame->BackupListView->item(i)->checkState() == Qt::Checked, Items[size_t(i)]) << i;
    }
    // Digests of the files a full backup holds.
    QMap<QString, QByteArray> dataFiles()
    {
        soft->VadDB->CloseDB();
        QMap<QString, QByteArray> m = folderDigest(DocPath);
        soft->VadDB->OpenDB();
        return m;
    }

    bool answer = true;
    std::function<void()> duringQuestion;
};

TEST_F(AppBackupFrame, FullBackupAndRestoreRoundTrip)
{
    // Six option sets of each kind, set 2 in use; two more people; a group file.
    for (int n = 0; n < 6; ++n) {
        soft->SysOp->MpOpSectSrn = n;
        soft->SysOp->BackupRemind = 10 + n;
        soft->OpSave();
    }
    soft->SysOp->MpOpSectSrn = 2;
    soft->OpLoad(false);
    ASSERT_EQ(soft->SysOp->BackupRemind, 12);
    exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, bPhoto) VALUES ('Ann', 1, x'FFD8FFE0')"));
    exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Ben', 4)"));
    writeFile(DocPath + QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("All"), QStringLiteral("Friends")}));
    ASSERT_TRUE(QFileInfo::exists(DocPath + QStringLiteral("VadWord.sqlite")));
    soft->SysOp->LastBirModify = true;
    soft->SysOp->LastBackupDate = 0;
    // The backup writes the options in force first (the ticks below among them);
    // here they are on disk already.
    soft->SysOp->BackupItem = {true, true, true};
    soft->OpSave();
    const auto before = dataFiles();
    ASSERT_EQ(before.size(), 15);

    show(TBackupType::Backup);
    EXPECT_EQ(frame->BackupFileEdit->text(), QStringLiteral("20260307.zip"));
    EXPECT_TRUE(frame->BackupLayout->isVisible());
    EXPECT_TRUE(frame->BackupItemLayout->isVisible());
    EXPECT_FALSE(frame->RestoreLayout->isVisible());
    setItems({true, true, true});
    clickOk();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("BackupOk")))) << message().toStdString();
    EXPECT_EQ(closed, 0);
    dismiss();
    EXPECT_EQ(closed, 1);
    const QString zip = BackupPath + QStringLiteral("20260307.zip");
    ASSERT_TRUE(QFileInfo::exists(zip));
    EXPECT_EQ(zipNames(zip).size(), 15);
    EXPECT_EQ(soft->SysOp->LastBackupDate, QDate(1899, 12, 30).daysTo(QDate(2026, 3, 7)));
    EXPECT_FALSE(soft->SysOp->LastBirModify);
    EXPECT_EQ(soft->SysOp->BackupItem, (std::array<bool, 3>{true, true, true}));

    // Everything changes afterwards.
    exec(QStringLiteral("DELETE FROM Bir WHERE tName='Ann'"));
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Later')"));
    writeFile(DocPath + QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("All")}));
    soft->SysOp->BackupRemind = 99;
    soft->OpSave();
    QFile::remove(TSysOp::SysOpSectPathFile(5));
    {
        QSqlQuery q(soft->VadDB->VadWordDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Word SET iFive=iFive+1")));
    }
    ASSERT_NE(dataFiles(), before);

    show(TBackupType::Restore);
    EXPECT_FALSE(frame->BackupLayout->isVisible());
    EXPECT_TRUE(frame->RestoreLayout->isVisible());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("20260307.zip")});
    EXPECT_EQ(frame->RestoreFileListView->currentRow(), 0);
    clickOk();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(Translate(QStringLiteral("RestoreDlg"))));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("20260307.zip")));
    EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
    // The restored option set is in force at once.
    EXPECT_EQ(soft->SysOp->BackupRemind, 12);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName IN ('Ann','Ben')")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Later'")), 0);
    dismiss();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(dataFiles(), before);
}

TEST_F(AppBackupFrame, BackupQuestionsAndNames)
{
    show(TBackupType::Backup);
    // Without the records item the user is asked first; No writes nothing and stays.
    setItems({false, true, false});
    answer = false;
    clickOk();
    EXPECT_EQ(asked, QStringList{Translate(QStringLiteral("BackupNoBir"))});
    EXPECT_TRUE(QDir(BackupPath).isEmpty());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(frame->ModalResult, mrCancel);

    // Yes, with a second OK tapped while the question is up: one backup only.
    soft->OpSave();
    answer = true;
    asked.clear();
    duringQuestion = [this] { clickOk(); };
    clickOk();
    duringQuestion = {};
    EXPECT_EQ(asked.size(), 1);
    const QString zip = BackupPath + QStringLiteral("20260307.zip");
    ASSERT_TRUE(QFileInfo::exists(zip));
    for (const QString &n : zipNames(zip))
        EXPECT_TRUE(n.endsWith(QStringLiteral(".set"))) << n.toStdString();
    dismiss();
    EXPECT_EQ(closed, 1);

    // A typed name gets the suffix; an existing archive is replaced only after OK.
    show(TBackupType::Backup);
    setItems({true, false, false});
    frame->BackupFileEdit->clear();
    QTest::keyClicks(frame->BackupFileEdit, QStringLiteral("mine"));
    asked.clear();
    clickOk();
    ASSERT_TRUE(QFileInfo::exists(BackupPath + QStringLiteral("mine.zip")));
    EXPECT_TRUE(zipNames(BackupPath + QStringLiteral("mine.zip")).contains(QStringLiteral("VadBir.sqlite")));
    dismiss();
    show(TBackupType::Backup);
    frame->BackupFileEdit->clear();
    QTest::keyClicks(frame->BackupFileEdit, QStringLiteral("MINE.ZIP"));
    writeFile(BackupPath + QStringLiteral("MINE.ZIP"), "old");
    answer = false;
    clickOk();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.last().startsWith(Translate(QStringLiteral("BackupExistsDlg"))));
    EXPECT_EQ(readFile(BackupPath + QStringLiteral("MINE.ZIP")), QByteArray("old"));
    EXPECT_EQ(closed, 0);
    answer = true;
    clickOk();
    EXPECT_NE(readFile(BackupPath + QStringLiteral("MINE.ZIP")), QByteArray("old"));
    dismiss();
    EXPECT_EQ(closed, 1);
}

TEST_F(AppBackupFrame, StoragesListsAndDelete)
{
    for (const char *f : {"b.zip", "a.ZIP", "c.sqlite", "x.bir", "notes.txt"})
        writeFile(BackupPath + QLatin1String(f), "x");
    show(TBackupType::Restore);
    // The local storages and the drives are offered; the local folder comes first.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frame->StorageSB[size_t(i)]->isVisible(), i != 0) << i;
    EXPECT_EQ(frame->NowStorageType, 1);
    EXPECT_EQ(frame->PathLabel->text(), QDir::toNativeSeparators(BackupPath));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("a.ZIP"), QStringLiteral("b.zip"), QStringLiteral("c.sqlite")}));
    EXPECT_EQ(frame->RestoreFileListView->currentItem()->text(), QStringLiteral("c.sqlite"));
    EXPECT_FALSE(frame->NoFileLabel->isVisible());

    // The downloads folder is empty.
    QTest::mouseClick(frame->StorageSB[2], Qt::LeftButton);
    EXPECT_EQ(frame->NowStorageType, 2);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(frame->NoFileLabel->isVisible());
    QTest::mouseClick(frame->RestoreDelSB, Qt::LeftButton);
    EXPECT_EQ(message(), Translate(QStringLiteral("NoSelFile")));
    dismiss();
    EXPECT_EQ(closed, 0);

    // Delete in the local folder: asked, gone, listed no more; the screen stays.
    QTest::mouseClick(frame->StorageSB[1], Qt::LeftButton);
    frame->RestoreFileListView->setCurrentRow(1);
    QTest::mouseClick(frame->RestoreDelSB, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("b.zip")));
    EXPECT_FALSE(QFileInfo::exists(BackupPath + QStringLiteral("b.zip")));
    EXPECT_EQ(message(), Translate(QStringLiteral("DeleteOk")) + QStringLiteral("b.zip"));
    dismiss();
    EXPECT_EQ(listed(), QStringList({QStringLiteral("a.ZIP"), QStringLiteral("c.sqlite")}));
    EXPECT_EQ(closed, 0);

    // Import lists the exchange archives and hides the items.
    show(TBackupType::Import);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("x.bir")});
    EXPECT_FALSE(frame->BackupItemLayout->isVisible());
    EXPECT_FALSE(frame->BackupLayout->isVisible());
    show(TBackupType::Export);
    EXPECT_EQ(frame->BackupFileEdit->text(), QStringLiteral("VadBirExport.bir"));
    EXPECT_FALSE(frame->BackupItemLayout->isVisible());
    EXPECT_FALSE(frame->RestoreLayout->isVisible());
    // Escape is Cancel.
    frameHost->SendKey(Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(frame->ModalResult, mrCancel);
}

// A delete the system refuses names the archive with its folder, why and
// what to do, and the list then shows what stands there: one gone since the
// list was made, or another file put at its name, which stays as it is.
TEST_F(AppBackupFrame, ARefusedDeleteSaysWhichFileWhyAndWhatToDo)
{
    struct Case {
        const char *what;
        std::function<void(const QString &File)> meanwhile;
        QString said;
        QStringList after;
    };
    const QString file = BackupPath + QStringLiteral("old.zip");
    const QString shown = QDir::toNativeSeparators(file);
    const Case cases[] = {
        {"gone since it was listed", [](const QString &File) { ASSERT_TRUE(QFile::remove(File)); },
         Translate(QStringLiteral("DeleteError")) + u'\n' +
             VadFormat(Translate(QStringLiteral("DeleteFailed")), {shown, SystemErrorWords(ENOENT)}) + u'\n' +
             Translate(QStringLiteral("DeleteTodoGone")),
         {QStringLiteral("keep.zip")}},
        {"another file put at its name",
         [this](const QString &File) {
             writeFile(dir.filePath(QStringLiteral("new.zip")), "new");
             ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("new.zip"))).constData(),
                                QFile::encodeName(File).constData()),
                       0);
         },
         Translate(QStringLiteral("DeleteError")) + u'\n' + VadFormat(Translate(QStringLiteral("DeleteNotListed")), {shown}),
         {QStringLiteral("keep.zip"), QStringLiteral("old.zip")}},
    };
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, "old");
        writeFile(BackupPath + QStringLiteral("keep.zip"), "keep");
        show(TBackupType::Restore);
        ASSERT_EQ(listed(), (QStringList{QStringLiteral("keep.zip"), QStringLiteral("old.zip")}));
        ASSERT_EQ(frame->RestoreFileListView->currentRow(), 1);
        ASSERT_NO_FATAL_FAILURE(c.meanwhile(file));
        ASSERT_TRUE(tabTo(frame->RestoreDelSB));
        QString asked;
        answerByKeys(true, asked);
        key(Qt::Key_Space);
        EXPECT_TRUE(asked.endsWith(QStringLiteral("old.zip"))) << asked.toStdString();
        EXPECT_EQ(message(), c.said);
        dismiss();
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(listed(), c.after);
        if (QFileInfo::exists(file))
            EXPECT_EQ(readFile(file), QByteArray("new"));
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
        QFile::remove(file);
    }
}

// 備份完成！ names the archive written and its folder; a typed name no file
// may have is refused before anything is written, naming what is wrong with
// it (not an earlier archive), and the screen stays for another name. By
// keys: the name typed over the one proposed, Enter.
TEST_F(AppBackupFrame, TheBackupNamesItsArchiveAndRefusesANameNoFileMayHave)
{
    const QString shownFolder = QDir::toNativeSeparators(BackupPath);
    const QString longStem(90, QChar(0x540D)); // 名: 270 bytes, 274 with ".zip"
    struct Case {
        QString typed;
        QString said;
        bool written;
    };
    const Case cases[] = {
        {QStringLiteral("a/b"), VadFormat(Translate(QStringLiteral("ArchiveNameSlash")), {QStringLiteral("a/b.zip")}), false},
        {QStringLiteral(".."), VadFormat(Translate(QStringLiteral("ArchiveNameDots")), {QStringLiteral("...zip")}), false},
        {longStem, VadFormat(Translate(QStringLiteral("ArchiveNameTooLong")), {qint64(255), qint64(274)}), false},
        {QStringLiteral("mine"),
         Translate(QStringLiteral("BackupOk")) + u'\n' +
             VadFormat(Translate(QStringLiteral("ArchiveMadeAt")), {QStringLiteral("mine.zip"), shownFolder}),
         true},
    };
    soft->SysOp->BackupItem = {true, false, false};
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    show(TBackupType::Backup);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ASSERT_EQ(QApplication::focusWidget(), frame->BackupFileEdit);
        key(Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : c.typed)
            QTest::sendKeyEvent(QTest::Click, frame->BackupFileEdit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        ASSERT_EQ(frame->BackupFileEdit->text(), c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(message(), c.said);
        EXPECT_EQ(QDir(BackupPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  c.written ? QStringList{QStringLiteral("mine.zip")} : QStringList());
        key(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([this] { return !frame->MessageBoxFrame->isVisible(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_EQ(closed, c.written ? 1 : 0);
    }
}

// An import that finds full backups but no exchange archive says which kind
// it lists and where full backups are restored, under the list and at ✓.
TEST_F(AppBackupFrame, AnImportAmongFullBackupsSaysWhichKindItLists)
{
    const QString words = VadFormat(Translate(QStringLiteral("ImportListsExchangeOnly")), {Translate(QStringLiteral("MenuRestore"))});
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // Nothing at all there: the words for an empty place.
    show(TBackupType::Import);
    EXPECT_TRUE(frame->NoFileLabel->isVisible());
    EXPECT_NE(frame->NoFileLabel->text(), words);
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);

    writeFile(BackupPath + QStringLiteral("20260307.zip"), "x");
    show(TBackupType::Import);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(frame->NoFileLabel->isVisible());
    EXPECT_EQ(frame->NoFileLabel->text(), words);
    // The restore lists the full backup, and says nothing of the kind.
    show(TBackupType::Restore);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("20260307.zip")});
    EXPECT_FALSE(frame->NoFileLabel->isVisible());
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);

    show(TBackupType::Import);
    ASSERT_EQ(QApplication::focusWidget(), frame->RestoreFileListView);
    key(Qt::Key_Return);
    EXPECT_EQ(message(), words);
    key(Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([this] { return closed == 1; }));
}

// The restore list offers only the user's own archives that no one else may
// change; each archive of the user's it leaves out is named under it, once,
// with why, in the interface's words. Another user's file is not the user's
// archive and goes unnamed.
TEST_F(AppBackupFrame, TheRestoreListNamesEachOfTheUsersArchivesItLeavesOut)
{
    writeFile(BackupPath + QStringLiteral("mine.zip"), "x");
    writeFile(BackupPath + QStringLiteral("shared.zip"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(BackupPath + QStringLiteral("shared.zip")).constData(), 0666), 0);
    writeFile(BackupPath + QStringLiteral("twice.sqlite"), "x");
    ASSERT_EQ(::link(QFile::encodeName(BackupPath + QStringLiteral("twice.sqlite")).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("elsewhere.sqlite"))).constData()),
              0);
    writeFile(BackupPath + QStringLiteral("notes.txt"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(BackupPath + QStringLiteral("notes.txt")).constData(), 0666), 0);
    const bool others = apptest::runningAsRoot();
    if (others) {
        writeFile(BackupPath + QStringLiteral("theirs.zip"), "x");
        apptest::TProgramChild::ownByNobody(BackupPath + QStringLiteral("theirs.zip"));
    }
    show(TBackupType::Restore);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("mine.zip")});
    const QLabel *leftOut = frame->findChild<QLabel *>(QStringLiteral("LeftOutLabel"));
    ASSERT_NE(leftOut, nullptr) << "nothing names what the list leaves out";
    const auto named = [](const char *Key, const char *Name) {
        return VadFormat(Translate(QLatin1String(Key)), {QString(QLatin1String(Name))});
    };
    EXPECT_TRUE(leftOut->isVisible());
    EXPECT_EQ(leftOut->text(), named("ArchiveOthersMayWrite", "shared.zip") + u'\n' +
                                               named("ArchiveSecondName", "twice.sqlite"));
    // The downloads folder leaves nothing out.
    QTest::mouseClick(frame->StorageSB[2], Qt::LeftButton);
    EXPECT_FALSE(leftOut->isVisible());
    QTest::mouseClick(frame->StorageSB[1], Qt::LeftButton);
    EXPECT_TRUE(leftOut->isVisible());
    // An import takes anyone's exchange archive: nothing of the list's is left out.
    show(TBackupType::Import);
    EXPECT_FALSE(leftOut->isVisible());
}

TEST_F(AppBackupFrame, FailuresEndInAMessage)
{
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('current')"));
    const auto before = dataFiles();
    // A web page saved under an archive name.
    writeFile(BackupPath + QStringLiteral("page.zip"), "<!DOCTYPE html><html><body>404</body></html>");
    show(TBackupType::Restore);
    clickOk();
    EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("RestoreError")))) << message().toStdString();
    dismiss();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(frame->ModalResult, mrCancel);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='current'")), 1);
    EXPECT_EQ(dataFiles(), before);

    // The archive went away after the list was made.
    QFile::remove(BackupPath + QStringLiteral("page.zip"));
    clickOk();
    EXPECT_EQ(message(), Translate(QStringLiteral("NoBackupFile")));
    dismiss();
    EXPECT_EQ(closed, 1);

    // Nothing to restore from.
    show(TBackupType::Restore);
    clickOk();
    EXPECT_EQ(message(), Translate(QStringLiteral("NoBackupFile")));
    dismiss();
    EXPECT_EQ(closed, 1);

    // A downloads folder that is not there.
    DownloadPath = dir.filePath(QStringLiteral("gone")) + u'/';
    show(TBackupType::Backup);
    QTest::mouseClick(frame->StorageSB[2], Qt::LeftButton);
    clickOk();
    EXPECT_EQ(message(), Translate(QStringLiteral("NoSDCard")));
    dismiss();
    EXPECT_EQ(closed, 1);

    // An archive that cannot be written (a folder stands under its name).
    QDir().mkpath(BackupPath + QStringLiteral("20260307.zip/x"));
    soft->SysOp->LastBackupDate = 5;
    soft->SysOp->LastBirModify = true;
    show(TBackupType::Backup);
    asked.clear();
    clickOk();
    EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("BackupError")))) << message().toStdString();
    dismiss();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(soft->SysOp->LastBackupDate, 5);
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='current'")), 1);
}

// A backup into a folder that takes no writes (sysfs refuses new files, to root
// as well): the cause in the interface's words, without the system's English;
// one of nothing is refused before anything is written, in the same words.
TEST_F(AppBackupFrame, BackupIntoAFolderThatTakesNoWritesSaysSo)
{
    if (QFile f(QStringLiteral("/sys/velmora-probe")); f.open(QIODevice::WriteOnly)) {
        f.remove();
        GTEST_SKIP() << "/sys takes writes here";
    }
    BackupPath = QStringLiteral("/sys/");
    for (const bool records : {true, false}) {
        SCOPED_TRACE(records);
        soft->SysOp->BackupItem = {records, false, false};
        show(TBackupType::Backup);
        clickOk();
        EXPECT_EQ(message(), Translate(QStringLiteral("BackupError")) + u'\n' +
                                 Translate(records ? QStringLiteral("DiskReadOnly") : QStringLiteral("BackupNothingTaken")));
        for (const char *english : {"Permission", "denied", "Failure", "cannot"})
            EXPECT_FALSE(message().contains(QLatin1String(english))) << message().toStdString();
        dismiss();
        EXPECT_EQ(closed, 0);
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    }
}

// A backup onto a disk that fills while the archive is written. A limit on
// the size of the files this process writes stands for the full disk (writes
// past it fail as they fail there, whoever runs the test): the cause is told in
// the interface's words, never in the system's English; the earlier archive of
// that name stays as it was and nothing is left beside it.
TEST_F(AppBackupFrame, BackupOntoADiskThatFillsSaysSoInTheInterfacesWords)
{
    // A photo that does not shrink makes the archive larger than the room left.
    QByteArray noise(256 << 10, '\0');
    quint32 x = 12345;
    for (char &c : noise) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("INSERT INTO Bir (tName, iGroup, bPhoto) VALUES ('Ann', 1, ?)"));
        q.addBindValue(noise);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    const QString zip = BackupPath + QStringLiteral("20260307.zip");
    writeFile(zip, "the earlier backup");
    soft->SysOp->BackupItem = {true, false, false};
    for (const int lang : {0, 1, 3}) {
        SCOPED_TRACE(lang);
        VadLang->SetLangID(lang);
        show(TBackupType::Backup);
        {
            rlimit old{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 64 << 10;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            clickOk();
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        EXPECT_EQ(message(), Translate(QStringLiteral("BackupError")) + u'\n' + Translate(QStringLiteral("FileTooBig")));
        if (lang != 3)
            EXPECT_FALSE(message().contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << message().toStdString();
        dismiss();
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(readFile(zip), QByteArray("the earlier backup"));
        EXPECT_EQ(QDir(BackupPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("20260307.zip")});
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    }
}

// An option or group file of the archive that the program cannot read refuses
// the whole archive, by name, before anything is replaced.
TEST_F(AppBackupFrame, UnreadableOptionOrGroupFileRefusesTheArchive)
{
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('current')"));
    writeFile(DocPath + QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("Mine")}));
    soft->OpSave();
    soft->VadDB->CloseDB();
    const QByteArray records = readFile(DocPath + QStringLiteral("VadBir.sqlite"));
    soft->VadDB->OpenDB();
    const QString sysop = QFileInfo(TSysOp::SysOpSectPathFile(soft->SysOp->MpOpSectSrn)).fileName();
    const QString mpop = QFileInfo(soft->MpOpSectPathFile(soft->SysOp->MpOpSectSrn)).fileName();
    const QByteArray junk = QByteArray("\x00\x13junk bytes, no element \xFF", 26);
    for (const QString &bad : {sysop, mpop, QStringLiteral("VadBirGroup.dat")}) {
        SCOPED_TRACE(bad.toStdString());
        QList<TEntry> entries{{QStringLiteral("VadBir.sqlite"), records},
                              {QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("Theirs")})},
                              {sysop, readFile(DocPath + sysop)},
                              {mpop, readFile(DocPath + mpop)}};
        for (TEntry &e : entries)
            if (e.Name == bad)
                e.Data = junk;
        writeZip(BackupPath + QStringLiteral("junk.zip"), entries);
        const auto before = dataFiles();
        asked.clear();
        show(TBackupType::Restore);
        clickOk();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("RestoreError")))) << message().toStdString();
        EXPECT_TRUE(message().contains(VadFormat(Translate(QStringLiteral("RestoreBadFile")), {bad})))
            << message().toStdString();
        dismiss();
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(dataFiles(), before);
        EXPECT_TRUE(soft->StartNotes.isEmpty());
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    }
}

TEST_F(AppBackupFrame, ExportThenImportThroughTheScreen)
{
    exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Xia', 2)"));
    const int xia = count(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Xia'"));
    exec(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (%1, 'q')").arg(xia));
    QString error;
    // The records screen builds the exchange database, then opens the screen.
    ASSERT_TRUE(BirExport(*soft->VadDB, {xia}, error)) << error.toStdString();
    show(TBackupType::Export);
    clickOk();
    // The export's own message; the exchange database goes with the screen.
    EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("ExportOk")))) << message().toStdString();
    EXPECT_NE(Translate(QStringLiteral("ExportOk")), Translate(QStringLiteral("BackupOk")));
    dismiss();
    const QString bir = BackupPath + QStringLiteral("VadBirExport.bir");
    EXPECT_EQ(zipNames(bir), QStringList{QStringLiteral("VadBirExport.sqlite")});
    EXPECT_FALSE(QFileInfo::exists(BirExportFileName(DocFolder())));
    // An export left with Cancel leaves none behind either.
    ASSERT_TRUE(BirExport(*soft->VadDB, {xia}, error)) << error.toStdString();
    show(TBackupType::Export);
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(QFileInfo::exists(BirExportFileName(DocFolder())));

    // Import: the records screen copies the people when the screen closes with OK.
    soft->SysOp->LastBirGroup = 5;
    int imported = -2;
    OnClose = [&] {
        if (frame->ModalResult == mrOk && soft->SysOp->LastBirModify && frame->Imported)
            imported = BirImport(*soft->VadDB, *frame->Imported, soft->SysOp->LastBirGroup, error);
    };
    // What stands at the exchange file's name in the documents folder is none
    // of the import's: it reads the file it took out into a folder of its own.
    const QStringList sides{BirExportFileName(DocFolder()) + QStringLiteral("-wal"),
                            BirExportFileName(DocFolder()) + QStringLiteral("-shm")};
    for (const QString &f : sides)
        writeFile(f, "stale");
    show(TBackupType::Import);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("VadBirExport.bir")});
    clickOk();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(Translate(QStringLiteral("BirImportDlg"))));
    EXPECT_EQ(closed, 0);
    // The screen closes by its own timer a second later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed > 0; }, 30000));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(imported, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Xia' AND iGroup=5")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BirDivin WHERE tItem='q'")), 2);
    EXPECT_FALSE(QFileInfo::exists(BirExportFileName(DocFolder())));
    for (const QString &f : sides)
        EXPECT_EQ(readFile(f), QByteArray("stale")) << f.toStdString();
    frame->Imported.reset();
    EXPECT_FALSE(QFileInfo::exists(ImportStagingDir(DocPath)));

    // A hostile exchange archive: a message, nothing taken, nothing imported.
    writeZip(bir, {{QStringLiteral("../VadBirExport.sqlite"), "x"}});
    imported = -2;
    show(TBackupType::Import);
    clickOk();
    EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("ImportError")))) << message().toStdString();
    dismiss();
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(QFileInfo::exists(BirExportFileName(DocFolder())));
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(imported, -2);
}

// An import from the records screen's + by keys says how many persons it
// added; the list read again after it cannot take those words' place, not
// even where it fails (another user's pipe at the records' journal from the
// moment the words show): what the read says follows them in the one box,
// which goes at one Enter and stays gone.
TEST_F(AppBackupFrame, AnImportSaysHowManyPersonsItAdded)
{
    exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Xia', 2)"));
    exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Yan', 2)"));
    const int xia = count(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Xia'"));
    const int yan = count(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Yan'"));
    QString error;
    ASSERT_TRUE(BirExport(*soft->VadDB, {xia, yan}, error)) << error.toStdString();
    show(TBackupType::Export);
    clickOk();
    dismiss();
    ASSERT_TRUE(QFileInfo::exists(BackupPath + QStringLiteral("VadBirExport.bir")));
    int people = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));

    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto records = std::make_unique<TBirDBFrame>();
    TBirDBFrame &f = *records;
    f.BindRoot();
    f.GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    f.ShowFrame(QString(), {});

    // Puts the pipe at the journal as the first box shows.
    struct TPipeAtWords : QObject {
        QByteArray Journal;
        bool Armed = false;
        bool eventFilter(QObject *O, QEvent *E) override
        {
            if (Armed && E->type() == QEvent::Show && dynamic_cast<TMessageBoxFrame *>(O)) {
                Armed = false;
                EXPECT_EQ(::mkfifo(Journal.constData(), 0666), 0);
            }
            return false;
        }
    } pipe;
    pipe.Journal = QFile::encodeName(DocPath + QStringLiteral("VadBir.sqlite-journal"));
    QCoreApplication::instance()->installEventFilter(&pipe);
    const struct {
        const char *what;
        bool pipe;
    } cases[] = {{"the list read again", false}, {"a pipe at the journal once the words show", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        pipe.Armed = c.pipe;
        QString asked;
        ASSERT_NO_FATAL_FAILURE(importByKeys(f, asked));
        EXPECT_TRUE(asked.startsWith(Translate(QStringLiteral("BirImportDlg")))) << asked.toStdString();
        ASSERT_TRUE(testutil::waitFor([&f] { return f.MessageBoxFrame && f.MessageBoxFrame->isVisible(); }))
            << "the import says nothing";
        const QString said = f.MessageBoxFrame->CaptionLabel->text();
        const QString done = VadFormat(Translate(QStringLiteral("ImportDone")), {2});
        if (c.pipe) {
            EXPECT_TRUE(said.startsWith(done + u'\n' + Translate(QStringLiteral("DBReadError"))) &&
                        said.contains(QStringLiteral("VadBir.sqlite-journal")))
                << said.toStdString();
            struct stat st {};
            EXPECT_TRUE(::lstat(pipe.Journal.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the pipe went";
        } else {
            EXPECT_EQ(said, done);
        }
        key(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&f] { return !f.MessageBoxFrame->isVisible(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_FALSE(f.MessageBoxFrame->isVisible()) << "the box came back";
        if (c.pipe)
            ASSERT_EQ(::unlink(pipe.Journal.constData()), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), people + 2);
        people += 2;
    }
    QCoreApplication::instance()->removeEventFilter(&pipe);
    f.Close();
}

// An import onto a disk too full for it, from the records screen's "+" menu as a
// user starts it: the backup screen refuses an archive whose exchange file and
// rows do not fit, before anything is unpacked; a disk that fills while the
// rows are copied is said in the interface's words, not SQLite's (played by a
// page limit on the records). No exchange file stays behind either way.
TEST_F(AppBackupFrame, ImportOnAFullDiskFromTheRecordsScreen)
{
    exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Xia', 2)"));
    const int xia = count(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Xia'"));
    exec(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, bAttach) VALUES (%1, 'big', randomblob(262144))").arg(xia));
    QString error;
    ASSERT_TRUE(BirExport(*soft->VadDB, {xia}, error)) << error.toStdString();
    const QByteArray exchange = readFile(BirExportFileName(DocFolder()));
    const qint64 size = exchange.size();
    QFile::remove(BirExportFileName(DocFolder()));
    writeZip(BackupPath + QStringLiteral("VadBirExport.bir"), {{QStringLiteral("VadBirExport.sqlite"), exchange}});
    const int people = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    const auto sized = [](qint64 Bytes) { return QLocale::system().formattedDataSize(Bytes); };

    struct Case {
        const char *what;
        qint64 free;      // what the documents folder has left; -1: the real figure
        bool pageLimit;   // the records cannot grow
        QString said;     // after the import's failure sentence
        bool backupScreen; // said by the backup screen, before the records screen imports
    };
    const Case cases[] = {
        {"room for the file but not for its rows", size + size / 2, false,
         VadFormat(Translate(QStringLiteral("ImportNoRoom")), {sized(2 * size), sized(size + size / 2)}), true},
        {"the disk fills while the rows are copied", -1, true, Translate(QStringLiteral("DiskFull")), false},
    };
    auto records = std::make_unique<TBirDBFrame>();
    TBirDBFrame *f = records.get();
    f->BindRoot();
    f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    f->ShowFrame(QString(), {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.free >= 0)
            FolderBytesFreeHook = [free = c.free](const QString &) { return free; };
        if (c.pageLimit) {
            QSqlQuery q(soft->VadDB->VadBirDB->Database());
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
            const QString pages = q.value(0).toString();
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count=") + pages));
        }
        // "+", then its import row.
        QTest::mouseClick(f->BirMenuButton, Qt::LeftButton);
        ASSERT_NE(f->MenuFrame, nullptr);
        QListWidget *rows = f->MenuFrame->MenuListView;
        const QList<QListWidgetItem *> importRow = rows->findItems(Translate(QStringLiteral("MenuBirImport")), Qt::MatchExactly);
        ASSERT_EQ(importRow.size(), 1);
        ASSERT_TRUE(testutil::waitLaidOut(rows));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(importRow.first()).center());
        TBackupFrame *b = f->BackupFrame;
        ASSERT_TRUE(b && b->IsAttached());
        ASSERT_NE(b->RestoreFileListView->currentItem(), nullptr);
        EXPECT_EQ(b->RestoreFileListView->currentItem()->text(), QStringLiteral("VadBirExport.bir"));
        QTest::mouseClick(b->OkButton, Qt::LeftButton);
        const QString expected = Translate(QStringLiteral("ImportError")) + u'\n' + c.said;
        if (c.backupScreen) {
            ASSERT_TRUE(b->MessageBoxFrame && b->MessageBoxFrame->isVisible());
            EXPECT_EQ(b->MessageBoxFrame->CaptionLabel->text(), expected);
            EXPECT_FALSE(QFileInfo::exists(BirExportFileName(DocFolder())));
            QTest::mouseClick(b->MessageBoxFrame->OkButton, Qt::LeftButton);
            QTest::mouseClick(b->CancelButton, Qt::LeftButton);
        } else {
            // The screen closes by its own timer; the records screen imports.
            ASSERT_TRUE(testutil::waitFor([f] { return f->MessageBoxFrame && f->MessageBoxFrame->isVisible(); }));
            EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text(), expected);
            EXPECT_FALSE(f->MessageBoxFrame->CaptionLabel->text().contains(QStringLiteral("database or disk")));
            QTest::mouseClick(f->MessageBoxFrame->OkButton, Qt::LeftButton);
        }
        FolderBytesFreeHook = nullptr;
        QSqlQuery(soft->VadDB->VadBirDB->Database()).exec(QStringLiteral("PRAGMA max_page_count=1073741823"));
        ASSERT_TRUE(testutil::waitDetached(b));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), people);
        for (const char *side : {"", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(BirExportFileName(DocFolder()) + QLatin1String(side))) << side;
    }
    f->Close();
}

// The first session has written no option file yet: a backup of the settings
// holds the options in force all the same.
TEST_F(AppBackupFrame, SettingsBackupInTheFirstSessionHoldsTheOptions)
{
    for (const QString &f : QDir(DocPath).entryList({QStringLiteral("*.set")}, QDir::Files))
        QFile::remove(DocPath + f);
    soft->SysOp->BackupRemind = 17;
    show(TBackupType::Backup);
    setItems({false, true, false});
    clickOk();
    EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("BackupOk")))) << message().toStdString();
    dismiss();
    const QStringList names = zipNames(BackupPath + QStringLiteral("20260307.zip"));
    const QString sysop = QFileInfo(TSysOp::SysOpSectPathFile(soft->SysOp->MpOpSectSrn)).fileName();
    EXPECT_TRUE(names.contains(sysop)) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QFileInfo(soft->MpOpSectPathFile(soft->SysOp->MpOpSectSrn)).fileName()))
        << names.join(u',').toStdString();
    // Restored, the archive gives back the option of that session.
    soft->SysOp->BackupRemind = 3;
    soft->OpSave();
    writeFile(DocPath + sysop, zipEntry(BackupPath + QStringLiteral("20260307.zip"), sysop));
    soft->OpLoad(false);
    EXPECT_EQ(soft->SysOp->BackupRemind, 17);
}

// A restored records file is the user's alone, read-write, whatever the umask:
// from an archive and from a plain records file alike, whatever the chosen
// file's own mode.
TEST_F(AppBackupFrame, RestoredRecordsAreTheUsersAlone)
{
    soft->VadDB->CloseDB();
    const QByteArray records = readFile(DocPath + QStringLiteral("VadBir.sqlite"));
    soft->VadDB->OpenDB();
    confirmYes();
    struct TCase {
        mode_t Umask;
        const char *File;
        mode_t Mode;
    };
    for (const TCase &c : {TCase{022, "archive.zip", 0600}, TCase{022, "plain.sqlite", 0600},
                           TCase{000, "archive.zip", 0600}, TCase{077, "plain.sqlite", 0600}}) {
        SCOPED_TRACE(QStringLiteral("umask %1, %2").arg(c.Umask, 3, 8, QLatin1Char('0')).arg(QLatin1String(c.File)).toStdString());
        // The backup folder, held since the first showing, emptied.
        for (const QString &n : QDir(BackupPath).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(BackupPath + n);
        const QString chosen = BackupPath + QLatin1String(c.File);
        if (chosen.endsWith(QStringLiteral(".zip")))
            writeZip(chosen, {{QStringLiteral("VadBir.sqlite"), records}});
        else
            writeFile(chosen, records);
        ::chmod(QFile::encodeName(chosen).constData(), 0444);
        const mode_t was = ::umask(c.Umask);
        show(TBackupType::Restore);
        ASSERT_EQ(listed(), QStringList{QLatin1String(c.File)});
        clickOk();
        ::umask(was);
        EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
        dismiss();
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(DocPath + QStringLiteral("VadBir.sqlite")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.Mode) << std::oct << (st.st_mode & 07777);
    }
}

// The storage names are read whole on their buttons, in the shipped style, on a
// wide and on a narrower window.
TEST_F(AppBackupFrame, StorageNamesFitTheirButtons)
{
    TVadStyle style;
    ASSERT_TRUE(LoadStyleFile(testutil::sourceDir() + QStringLiteral("/data/style/AndroidDiamondWood.fsf"), style));
    ApplyStyle(style);
    for (const int width : {1600, 1024}) {
        SCOPED_TRACE(width);
        host->resize(width, 900);
        show(TBackupType::Backup);
        ASSERT_TRUE(testutil::waitLaidOut(frame.get()));
        int seen = 0;
        for (QToolButton *b : frame->StorageSB) {
            if (!b->isVisible())
                continue;
            ++seen;
            SCOPED_TRACE(b->text().toStdString());
            // The style shortens a text (with "…") that is wider than the button needs for it.
            EXPECT_GE(b->width(), b->sizeHint().width());
            EXPECT_GE(b->contentsRect().width(), b->fontMetrics().horizontalAdvance(b->text()));
        }
        EXPECT_GE(seen, 5); // the local folders and the three drives
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    }
    ApplyStyle(TVadStyle());
    qApp->setStyleSheet(QString());
    qApp->setPalette(QPalette());
}

} // namespace
