#pragma once
// What a user does in the program's folders, driven on the main window as a
// user does it: an option changed and saved, a person saved, the About page,
// a backup, a restore, an export and an import; and the boxes the program
// answers with, tapped away.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"

#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Lang.h"
#include "ui/DialogHooks.h"
#include "ui/Frame.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

namespace useractions {

// What the program tells the user meanwhile through its platform hooks; every
// question answered yes.
struct TSaid {
    QStringList Texts;
    TDialogHooks Kept = DialogHooks;
    TSaid()
    {
        DialogHooks.Confirm = [this](QWidget *, const QString &Text) {
            Texts << Text;
            return true;
        };
        DialogHooks.ShowMessage = [this](QWidget *, const QString &Text) { Texts << Text; };
    }
    ~TSaid() { DialogHooks = Kept; }
};

// The box on screen once one shows, tapped away: everything said so far;
// without Wait only a box already up is answered.
inline QString answerBox(TSaid &Said, bool Wait = true)
{
    TVadFrame *box = nullptr;
    const auto shown = [&box] { return (box = msgtest::shownBox()) != nullptr; };
    if (Wait ? !testutil::waitFor(shown) : !shown())
        return Said.Texts.join(u'\n');
    const QString text = box->CaptionLabel->text();
    keywalk::tap(box->OkButton);
    EXPECT_TRUE(testutil::waitFor([box] { return !box->isVisible(); }));
    Said.Texts << text;
    return Said.Texts.join(u'\n');
}

// The box on screen, tapped away: its text.
inline QString answerBox()
{
    TVadFrame *box = nullptr;
    if (!testutil::waitFor([&box] { return (box = msgtest::shownBox()) != nullptr; }))
        return QString();
    const QString text = box->CaptionLabel->text();
    keywalk::tap(box->OkButton);
    EXPECT_TRUE(testutil::waitFor([box] { return !box->isVisible(); }));
    return text;
}

// ≡, 參數設定, a choice changed, Escape, and the question answered 確定
// (Tab, Enter): the close saves the options.
inline void changeAnOption(TMainForm &F)
{
    const int pick = DidIriz1->SysOp->ShowBirDateMode == 2 ? 0 : 2;
    ASSERT_NO_FATAL_FAILURE(keywalk::changeAChoice(F, pick));
    TSysOpFrame &s = *F.SysOpFrame;
    keywalk::key(F, Qt::Key_Escape);
    ASSERT_TRUE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "Escape asked nothing";
    TMessageDlgFrame &q = *s.MessageDlgFrame;
    ASSERT_TRUE(testutil::letFrameTimersRun());
    keywalk::key(F, Qt::Key_Tab);
    keywalk::key(F, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitDetached(&q));
    ASSERT_TRUE(testutil::letFrameTimersRun());
    EXPECT_EQ(DidIriz1->SysOp->ShowBirDateMode, pick);
}

// The records screen, +, 新增生日, Name typed, 確定.
inline void savePerson(TMainForm &F, const QString &Name)
{
    const int before = DidIriz1->VadDB->BirRecordCount();
    ASSERT_NO_FATAL_FAILURE(keywalk::typeName(F, Name));
    TBirFrame *e = keywalk::editor(F);
    keywalk::tap(e->OkButton);
    ASSERT_TRUE(testutil::waitFor([e] { return !e->IsAttached(); })) << "the editor stays: " << answerBox().toStdString();
    EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), before + 1);
}

// ≡, 關於: the About page, then Escape.
inline void openAbout(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(F, 2));
    ASSERT_TRUE(testutil::waitFor([&F] { return F.HtmlViewFrame && F.HtmlViewFrame->IsAttached(); })) << "no About page";
    ASSERT_TRUE(testutil::letFrameTimersRun());
    // The window the platform builds anew for its first page asks for the keys back.
    ASSERT_TRUE(testutil::waitFor([&F] { return F.isActiveWindow(); }));
    keywalk::key(F, Qt::Key_Escape);
    // The viewer is kept for the next page, hidden.
    ASSERT_TRUE(testutil::waitFor([&F] { return !F.HtmlViewFrame || !F.HtmlViewFrame->isVisible(); })) << "the page stays";
}

// ≡, 備份資料 to the local backup folder as Name.zip, every item chosen.
inline void backUp(TMainForm &F, const QString &Name)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(F, 4));
    TBackupFrame &b = *F.BackupFrame;
    keywalk::tap(b.StorageSB[1]);
    b.BackupFileEdit->selectAll();
    QTest::keyClick(b.BackupFileEdit, Qt::Key_Delete);
    QTest::keyClicks(b.BackupFileEdit, Name);
    keywalk::tap(b.OkButton);
    const QString said = answerBox();
    EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("BackupOk")))) << said.toStdString();
}

// The archive Name chosen in the screen's list; false when it is not offered
// (a link standing at its name is left out).
inline bool chooseArchive(TBackupFrame &B, const QString &Name)
{
    QListWidget *l = B.RestoreFileListView;
    const auto found = l->findItems(Name, Qt::MatchExactly);
    if (found.size() != 1)
        return false;
    keywalk::clickRow(l, l->row(found.first()));
    return true;
}

// ≡, 還原資料: the backup Archive in the local folder restored. Out: what
// the user was told.
inline void restore(TMainForm &F, TSaid &Said, const QString &Archive, QString &Out)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(F, 5));
    TBackupFrame &b = *F.BackupFrame;
    keywalk::tap(b.StorageSB[1]);
    if (!chooseArchive(b, Archive)) {
        Out = QStringLiteral("(%1 not offered)").arg(Archive);
        return;
    }
    keywalk::tap(b.OkButton);
    Out = answerBox(Said);
}

// The records screen opened, and what it says on opening (a list it cannot
// read) tapped away: the box lies over the screen, and a tap anywhere on it
// answers the box, never a button beneath.
inline void openRecords(TMainForm &F, TSaid &Said)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(F));
    answerBox(Said, false);
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

// The records screen, every person checked, 匯出 into the local folder. Out:
// what the user was told.
inline void exportAll(TMainForm &F, TSaid &Said, QString &Out)
{
    ASSERT_NO_FATAL_FAILURE(openRecords(F, Said));
    TBirDBFrame &d = *F.BirDBFrame;
    keywalk::tap(d.BirSelFuncSB);
    for (int i = 0; i < d.BirListView->count(); ++i)
        keywalk::clickRow(d.BirListView, i);
    keywalk::tap(d.BirSelMenuButton);
    ASSERT_TRUE(d.MenuFrame && d.MenuFrame->IsAttached());
    keywalk::clickRow(d.MenuFrame->MenuListView, 2);
    if (!testutil::waitFor([&d] { return (d.BackupFrame && d.BackupFrame->IsAttached()) || msgtest::shownBox(); })) {
        ADD_FAILURE() << "the export neither went on nor said why";
        return;
    }
    if (d.BackupFrame && d.BackupFrame->IsAttached()) {
        keywalk::tap(d.BackupFrame->StorageSB[1]);
        keywalk::tap(d.BackupFrame->OkButton);
    }
    Out = answerBox(Said);
}

// The records screen, +, 匯入: the exchange archive Archive in the local
// folder. Out: what the user was told, then how many persons came in.
inline void importExchange(TMainForm &F, TSaid &Said, const QString &Archive, QString &Out)
{
    ASSERT_NO_FATAL_FAILURE(openRecords(F, Said));
    TBirDBFrame &d = *F.BirDBFrame;
    const int before = DidIriz1->VadDB->BirRecordCount();
    keywalk::tap(d.BirMenuButton);
    ASSERT_TRUE(d.MenuFrame && d.MenuFrame->IsAttached());
    keywalk::clickRow(d.MenuFrame->MenuListView, 3);
    ASSERT_TRUE(d.BackupFrame && d.BackupFrame->IsAttached());
    keywalk::tap(d.BackupFrame->StorageSB[1]);
    if (!chooseArchive(*d.BackupFrame, Archive)) {
        Out = QStringLiteral("(%1 not offered)").arg(Archive);
        return;
    }
    keywalk::tap(d.BackupFrame->OkButton);
    // The screen closes on its own and the import follows; a refusal shows
    // first and may leave the screen to the user's Cancel.
    ASSERT_TRUE(testutil::waitFor([&d] { return !d.BackupFrame->IsAttached() || msgtest::shownBox(); }));
    if (d.BackupFrame->IsAttached()) {
        answerBox(Said, false);
        ASSERT_TRUE(testutil::letFrameTimersRun());
        if (d.BackupFrame->IsAttached() && !d.BackupFrame->IsClosing())
            keywalk::tap(d.BackupFrame->CancelButton);
    }
    ASSERT_TRUE(testutil::waitDetached(d.BackupFrame));
    QCoreApplication::processEvents();
    Out = answerBox(Said, false);
    Out += QStringLiteral("\n(%1 persons imported)").arg(DidIriz1->VadDB->BirRecordCount() - before);
}

} // namespace useractions
