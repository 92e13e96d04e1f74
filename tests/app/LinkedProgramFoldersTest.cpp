// A program folder shared on a machine (1777), where another user has put a
// link at the name Documents/ or Backup/ before the runner's first start, to
// the runner's own private data folder: its options carry a mark, its backup archive too. The
// start passes the link over for the user's data folder and says so; a backup
// packs nothing of the private folder and the restore list offers none of
// its archives. The user's own link (Documents/ or Backup/ on a second disk)
// keeps working: start, backup and restore.
#include "BackupTestUtil.h"
#include "MarkedPrivateFiles.h"
#include "ProgramChild.h"
#include "app/AppStart.h"
#include "app/BackupFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadFormat.h"
#include "foundation/Lang.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <pwd.h>
#include <unistd.h>

using namespace backuptest;

namespace {

// Who stands at a folder's name: the folder itself, or a link to the
// runner's private folder of the same name, made by another user or by the
// runner.
enum class TAt { Folder, TheirLink, OwnLink };

// The backup screen over the started root object: what it says and lists.
struct TScreen {
    TScreen()
    {
        host.resize(480, 720);
        FrameHost_ = &frameHost;
        host.show();
        DialogHooks.Confirm = [](QWidget *, const QString &) { return true; };
        frame.Today = QDate(2026, 3, 7);
    }
    ~TScreen()
    {
        DialogHooks = hooks;
        FrameHost_ = nullptr;
    }
    // The operation of Type on the backup folder, OK tapped (on Archive in the
    // list, for a restore): the message shown, tapped away.
    QString run(TBackupType Type, const QString &Archive = QString())
    {
        frame.ShowFrame(Type, [](TVadFrame *) {});
        QTest::mouseClick(frame.StorageSB[1], Qt::LeftButton);
        if (!Archive.isEmpty()) {
            QList<QListWidgetItem *> found;
            for (int i = 0; i < frame.RestoreFileListView->count(); ++i)
                if (nameOf(frame.RestoreFileListView->item(i)->text()) == Archive)
                    found << frame.RestoreFileListView->item(i);
            if (found.size() != 1)
                return QStringLiteral("not listed: ") + Archive;
            frame.RestoreFileListView->setCurrentItem(found.first());
        }
        QTest::mouseClick(frame.OkButton, Qt::LeftButton);
        QString said;
        if (frame.MessageBoxFrame && frame.MessageBoxFrame->isVisible()) {
            said = frame.MessageBoxFrame->CaptionLabel->text();
            QTest::mouseClick(frame.MessageBoxFrame->OkButton, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([this] { return !frame.MessageBoxFrame->isVisible(); }, 30000));
        }
        if (frame.IsAttached())
            QTest::mouseClick(frame.CancelButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        return said;
    }
    // An archive of the backup folder in use by its name, where the list
    // also names its folder (another backup folder of the user's is listed
    // too); any other row as it is.
    static QString nameOf(const QString &Row)
    {
        const QString folder = BackupFolder().Shown().Words();
        const QStringList parts = Translate(QStringLiteral("ArchiveInFolder")).split(QStringLiteral("%0:s"));
        const QString tail = VadFormat(parts.value(1), {QString(), folder});
        return parts.size() == 2 && Row.endsWith(tail) ? Row.chopped(tail.size()) : Row;
    }
    QStringList listed()
    {
        frame.ShowFrame(TBackupType::Restore, [](TVadFrame *) {});
        QTest::mouseClick(frame.StorageSB[1], Qt::LeftButton);
        QStringList out;
        for (int i = 0; i < frame.RestoreFileListView->count(); ++i)
            out << nameOf(frame.RestoreFileListView->item(i)->text());
        QTest::mouseClick(frame.CancelButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        return out;
    }
    TDialogHooks hooks = DialogHooks;
    QWidget host;
    TPlainFrameHost frameHost{&host};
    TBackupFrame frame;
};

} // namespace

TEST(AppLinkedFolders, AnotherUsersLinkAtAFolderLeadsToNothingPrivateTheUsersOwnWorks)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    const passwd *other = ::getpwnam("nobody");
    ASSERT_NE(other, nullptr);
    const QString kZip = QStringLiteral("20260307.zip"), kPrivateZip = QStringLiteral("private.zip");
    const struct {
        const char *what;
        TAt documents, backup;
        bool packed;  // the backup holds the private folder's options (the user's own)
        bool offered; // the private archive is offered
    } cases[] = {
        {"another user's links at Documents and Backup", TAt::TheirLink, TAt::TheirLink, false, false},
        {"another user's link at Documents", TAt::TheirLink, TAt::Folder, false, false},
        {"another user's link at Backup", TAt::Folder, TAt::TheirLink, false, false},
        {"the user's own link at Documents, on a second disk", TAt::OwnLink, TAt::Folder, true, false},
        {"the user's own link at Backup, on a second disk", TAt::Folder, TAt::OwnLink, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString program = base.path() + QStringLiteral("/velmora"), disk = base.path() + QStringLiteral("/disk");
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 01777), 0);
        // The runner's private folders: options whose title is a mark, and an
        // archive of them.
        TVadLang lang(nullptr, QString());
        lang.SetLangID(0);
        TVadLang *const oldLang = VadLang;
        VadLang = &lang;
        VadConstLoadFromStr(VadConstText());
        const QByteArray mark = "VelmoraPrivateMark" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        QByteArray options;
        {
            TSysOp op;
            op.MpTitle = QString::fromLatin1(mark);
            op.SaveToFile(base.path() + QStringLiteral("/marked.set"));
            options = readFile(base.path() + QStringLiteral("/marked.set"));
            ASSERT_TRUE(markedfiles::holdsMark(options, mark));
        }
        for (const QString &d : {QStringLiteral("Documents"), QStringLiteral("Backup")})
            ASSERT_TRUE(QDir().mkpath(disk + u'/' + d));
        writeFile(disk + QStringLiteral("/Documents/SysOp0.set"), options);
        writeZip(disk + QStringLiteral("/Backup/") + kPrivateZip, {{QStringLiteral("SysOp0.set"), options}});
        ASSERT_EQ(::chmod(QFile::encodeName(disk).constData(), 0700), 0);
        for (const auto &[name, at] : {std::pair{QStringLiteral("Documents"), c.documents}, std::pair{QStringLiteral("Backup"), c.backup}}) {
            if (at == TAt::Folder)
                continue;
            const QString link = program + u'/' + name;
            ASSERT_EQ(::symlink(QFile::encodeName(disk + u'/' + name).constData(), QFile::encodeName(link).constData()), 0);
            if (at == TAt::TheirLink)
                ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), other->pw_uid, other->pw_gid), 0);
        }
        const auto privateBefore = apptest::folderState(disk);

        // A data folder of the test's own: the records made there would
        // otherwise stand beside every later start in this process.
        qputenv("XDG_DATA_HOME", QFile::encodeName(base.path() + QStringLiteral("/share")));
        AppInit(program);
        qunsetenv("XDG_DATA_HOME");
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        {
            TDidIriz root(1, true);
            DidIriz1 = &root;
            // Another user's link is passed over for the user's data folder, said.
            const QString notes = root.StartNotesText();
            for (const auto &[name, at] : {std::pair{QStringLiteral("Documents"), c.documents}, std::pair{QStringLiteral("Backup"), c.backup}}) {
                const QString why = VadFormat(Translate(QStringLiteral("FolderWhyLink")),
                                              {QDir::toNativeSeparators(program + u'/' + name + u'/'), QStringLiteral("nobody")});
                EXPECT_EQ(notes.count(why), at == TAt::TheirLink ? 1 : 0) << notes.toStdString();
            }

            root.SysOp->BackupItem = {true, true, true};
            TScreen screen;
            const QString backup = screen.run(TBackupType::Backup);
            const bool backedUp = backup.startsWith(Translate(QStringLiteral("BackupOk")));
            EXPECT_TRUE(backedUp) << backup.toStdString();
            const QStringList listed = screen.listed();
            EXPECT_EQ(listed.contains(kPrivateZip), c.offered) << listed.join(u' ').toStdString();
            EXPECT_EQ(listed.contains(kZip), backedUp) << listed.join(u' ').toStdString();
            if (c.offered)
                EXPECT_TRUE(screen.run(TBackupType::Restore, kPrivateZip).startsWith(Translate(QStringLiteral("RestoreOk"))));
            if (backedUp)
                EXPECT_TRUE(screen.run(TBackupType::Restore, kZip).startsWith(Translate(QStringLiteral("RestoreOk"))));
            DidIriz1 = nullptr;
        }
        // What the program wrote in its folder (links not followed) holds
        // the mark only where the private folder is the user's own.
        const QStringList marks = markedfiles::marksUnder(base.path(), {QStringLiteral("velmora")}, mark);
        EXPECT_EQ(marks.contains(QStringLiteral("velmora/Backup/") + kZip + QStringLiteral("!SysOp0.set")), c.packed)
            << marks.join(u' ').toStdString();
        if (!c.packed && c.backup != TAt::OwnLink)
            EXPECT_EQ(marks, QStringList()) << marks.join(u' ').toStdString();
        if (c.documents == TAt::TheirLink || c.backup == TAt::TheirLink)
            EXPECT_EQ(apptest::folderChanges(privateBefore, apptest::folderState(disk)), "");
        VadLang = oldLang;
    }
}
