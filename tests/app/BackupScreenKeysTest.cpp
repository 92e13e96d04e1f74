// The backup and restore screens by keys alone, from the main window: Alt
// opens the menu, the arrows and Enter open the screen; Tab and Shift+Tab go
// round every control that acts, in the order of the screen; Enter in the
// name field presses ✓, Enter and Space press the focused button, Space
// ticks an item. A backup is written and restored so, the questions and the
// boxes answered by keys too.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/BackupFrame.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/FolderReader.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VadApplication.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <memory>

struct BackupScreenKeys : keywalk::Folder {
    void TearDown() override { f.reset(); }
    std::unique_ptr<TMainForm> f;

    QWidget *focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key Key, Qt::KeyboardModifiers Mods = {}) { keywalk::key(*f, Key, Mods); }

    // Alt, Down from the line the menu opens on to 備份資料 or 還原資料,
    // Enter: the screen opens with the keys on the name field or the list.
    void openByKeys(bool Restore)
    {
        const int Downs = Restore ? 4 : 3;
        key(Qt::Key_Alt);
        ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached()) << "Alt opens no menu";
        for (int i = 0; i < Downs; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
        TBackupFrame *b = f->BackupFrame;
        ASSERT_TRUE(b && b->IsAttached() && b->isVisible()) << "the line opens no backup screen";
        ASSERT_TRUE(testutil::letFrameTimersRun());
        QWidget *start = Restore ? static_cast<QWidget *>(b->RestoreFileListView) : b->BackupFileEdit;
        EXPECT_EQ(focus(), start) << (focus() ? focus()->objectName().toStdString() : "nothing")
                                       << " has the keys as the screen opens";
    }
    // The screen's box, once it shows; its words.
    QString boxText()
    {
        TBackupFrame *b = f->BackupFrame;
        EXPECT_TRUE(testutil::waitFor([b] { return b->MessageBoxFrame && b->MessageBoxFrame->isVisible(); }))
            << "no box; the keys on " << (focus() ? focus()->objectName().toStdString() : "nothing") << ", result "
            << b->ModalResult << ", said " << LastActionError.toStdString();
        return b->MessageBoxFrame && b->MessageBoxFrame->isVisible() ? b->MessageBoxFrame->CaptionLabel->text()
                                                                     : QString();
    }
    // Tab (or Shift+Tab) round the screen from where the keys are, back to it.
    QList<QWidget *> round(bool Back)
    {
        QList<QWidget *> stops{focus()};
        for (int i = 0; i < 30; ++i) {
            key(Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
            if (focus() == stops.constFirst())
                return stops;
            stops << focus();
        }
        ADD_FAILURE() << "Tab does not come back";
        return stops;
    }
};

namespace {

// The controls that act, as Tab goes round them from Start.
QList<QWidget *> expectedStops(TBackupFrame &B, bool Restore, QWidget *Start)
{
    QList<QWidget *> out;
    if (!Restore)
        out << B.BackupFileEdit;
    for (QToolButton *s : B.StorageSB)
        if (s->isVisible())
            out << s;
    out << B.BackupListView;
    if (Restore)
        out << B.RestoreFileListView << B.RestoreDelSB;
    out << B.OkButton << B.CancelButton;
    const qsizetype at = std::max<qsizetype>(0, out.indexOf(Start));
    return out.mid(at) + out.mid(0, at);
}

std::string names(const QList<QWidget *> &Ws)
{
    std::string s;
    for (const QWidget *w : Ws)
        s += (w ? w->objectName().toStdString() : std::string("(none)")) + " ";
    return s;
}

} // namespace

// Tab reaches every control that acts, in the order of the screen, and
// Shift+Tab the same the other way; the panel round them is no stop. Space
// on a place button chooses it, Enter too; Space ticks the item the keys are
// on; Escape leaves.
TEST_F(BackupScreenKeys, TabReachesEachControlAndTheKeysPressThem)
{
    f = keywalk::start();
    struct {
        const char *Name;
        bool Restore;
    } const cases[] = {{"backup screen", false}, {"restore screen", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(openByKeys(c.Restore));
        TBackupFrame &b = *f->BackupFrame;
        const QList<QWidget *> want = expectedStops(b, c.Restore, focus());
        const QList<QWidget *> forth = round(false);
        EXPECT_EQ(forth, want) << "Tab went " << names(forth) << "\nnot " << names(want);
        QList<QWidget *> back = round(true);
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back, want) << "Shift+Tab went the other way round as " << names(back);
        EXPECT_FALSE(forth.contains(b.DialogPanel));

        // The downloads place by Space, the local folder again by Enter.
        QToolButton *local = b.StorageSB[1], *downloads = b.StorageSB[2];
        for (int i = 0; i < 20 && focus() != downloads; ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(focus(), downloads);
        key(Qt::Key_Space);
        EXPECT_EQ(b.NowStorageType, 2) << "Space does not choose the place";
        key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(focus(), local);
        key(Qt::Key_Return);
        EXPECT_EQ(b.NowStorageType, 1) << "Enter does not choose the place";
        EXPECT_FALSE(b.MessageBoxFrame && b.MessageBoxFrame->isVisible());

        // Space on the items ticks the one the keys are on.
        for (int i = 0; i < 20 && focus() != b.BackupListView; ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(focus(), b.BackupListView);
        QListWidgetItem *item = b.BackupListView->currentItem();
        ASSERT_NE(item, nullptr) << "the items list marks no item";
        const Qt::CheckState was = item->checkState();
        key(Qt::Key_Space);
        EXPECT_NE(item->checkState(), was) << "Space does not tick the item";
        key(Qt::Key_Space);
        EXPECT_EQ(item->checkState(), was);

        key(Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(&b));
        ASSERT_TRUE(testutil::letFrameTimersRun());
        ASSERT_NO_FATAL_FAILURE(keywalk::focusOnMain(*f));
    }
    ASSERT_NO_FATAL_FAILURE(keywalk::escapeWarnsOnMain(*f));
}

// 備份資料 by keys alone writes the archive (Enter in the name field), and
// 還原資料 by keys alone restores it (Tab to ✓, Enter, the question answered
// by Tab and Enter): the options as they were at the backup are back.
TEST_F(BackupScreenKeys, BackupAndRestoreByKeysAlone)
{
    f = keywalk::start();
    TSysOp &op = *DidIriz1->SysOp;
    op.BackupItem = {true, true, true};
    op.BackupRemind = 12;

    ASSERT_NO_FATAL_FAILURE(openByKeys(false));
    TBackupFrame *b = f->BackupFrame;
    const QString name = b->BackupFileEdit->text();
    ASSERT_FALSE(name.isEmpty());
    ASSERT_EQ(KindAt(BackupFolder(), name), TPathKind::None);
    key(Qt::Key_Return);
    EXPECT_TRUE(boxText().startsWith(Translate(QStringLiteral("BackupOk")))) << boxText().toStdString();
    key(Qt::Key_Return);
    ASSERT_TRUE(testutil::waitDetached(b)) << "the screen stays after its box";
    EXPECT_EQ(KindAt(BackupFolder(), name), TPathKind::File) << "no archive written";
    ASSERT_TRUE(testutil::letFrameTimersRun());

    op.BackupRemind = 99;
    DidIriz1->OpSave();
    ASSERT_NO_FATAL_FAILURE(openByKeys(true));
    ASSERT_NE(b->RestoreFileListView->currentItem(), nullptr);
    EXPECT_EQ(b->RestoreFileListView->currentItem()->text(), name);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focus(), b->OkButton) << "Tab from the archives reaches no ✓ after 刪除";
    // The question waits inside the key's press: answered from a timer, by
    // keys, once it has them on its button that changes nothing.
    QString asked;
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *q = dynamic_cast<TMessageDlgFrame *>(msgtest::shownBox());
        if (answered || !q || focus() != q->CancelButton)
            return;
        answered = true;
        poll.stop();
        asked = q->CaptionLabel->text();
        key(Qt::Key_Tab);
        EXPECT_EQ(focus(), q->OkButton);
        key(Qt::Key_Return);
    });
    poll.start();
    key(Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&] { return answered; })) << "✓ asked nothing";
    EXPECT_TRUE(asked.startsWith(Translate(QStringLiteral("RestoreDlg")))) << asked.toStdString();
    EXPECT_EQ(boxText(), Translate(QStringLiteral("RestoreOk")));
    EXPECT_EQ(op.BackupRemind, 12) << "the options were not restored";
    key(Qt::Key_Return);
    ASSERT_TRUE(testutil::waitDetached(b));
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_NO_FATAL_FAILURE(keywalk::focusOnMain(*f));
}
