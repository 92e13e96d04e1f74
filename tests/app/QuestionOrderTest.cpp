// One order of buttons for every question: each question the program asks, met
// as a user meets it, shows 取消 at the left and 確定 at the right, whole at
// 130 % text, and 確定 does what the question says.
#include "BackupTestUtil.h"
#include "foundation/ProgramFolderPaths.h"
#include "MessageBoxProbe.h"
#include "RefusedWrites.h"
#include "ShellTestEnv.h"

#include "app/AppStart.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateOp.h"
#include "engines/fate/FateFate.h"
#include "ui/DialogHooks.h"
#include "ui/MenuFrame.h"
#include "ui/StylesHelper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

using namespace backuptest;

namespace {

// Both captions are looked up at each call and not kept, because the last case switches the
// interface's language before its buttons are compared.
QString qoOk() { return Translate(QStringLiteral("OK")); }
QString qoCancel() { return Translate(QStringLiteral("Cancel")); }

// visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
// list. The row is scrolled into view first, as the rectangle of a row out of sight lies outside
// the viewport.
void qoClickRow(QListWidget *List, int Row)
{
    QCoreApplication::processEvents(); // the list is laid out
    List->scrollToItem(List->item(Row));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
}

// The main menu opened by its button, and a tap on one of its lines.
void qoMenuTap(TMainForm &F, int Line)
{
    QTest::mouseClick(F.MenuButton, Qt::LeftButton);
    // A failed ASSERT leaves only this helper, not the step that called it. The steps therefore
    // check again that their frame is there before they use it.
    ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached());
    qoClickRow(F.MenuFrame->MenuListView, Line);
    ASSERT_TRUE(testutil::waitDetached(F.MenuFrame));
}

void qoOptionTap(TSysOpFrame &S, const QString &Key)
{
    TOpItem *it = S.Item(Key);
    // The row is reached through the item, so a key without an option has to stop here, with the
    // key in the message.
    ASSERT_NE(it, nullptr) << Key.toStdString();
    S.OpListView->scrollToItem(it->ListViewItem_);
    QTest::mouseClick(S.OpListView->viewport(), Qt::LeftButton, {}, S.OpListView->visualItemRect(it->ListViewItem_).center());
}

// Taps away whatever message a step left (its outcome), until none is shown.
void qoDismissMessages()
{
    ASSERT_TRUE(testutil::letFrameTimersRun());
    while (TVadFrame *box = msgtest::shownBox()) {
        // Clears itself if the box is deleted, so the wait below accepts both ends: a box
        // destroyed and a box merely hidden.
        QPointer<TVadFrame> gone(box);
        // Only plain messages are tapped away. Any other frame fails the test, since pressing its
        // OK would confirm a question nobody looked at.
        ASSERT_NE(dynamic_cast<TMessageBoxFrame *>(box), nullptr) << "a question left open: "
                                                                    << box->CaptionLabel->text().toStdString();
        QTest::mouseClick(box->OkButton, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitFor([gone] { return !gone || !gone->isVisible(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());
    }
}

// The loop runs Before, Ask and Done in that order on one shared form. Only Ask runs under
// answerWhile, so a question raised in Before would find no one to answer it. Several steps hold
// references to the test's locals and must not outlive them.
struct TQuestionCase {
    const char *Name;
    // Left empty, the wording is not compared; buttons and cut text still are.
    QString Asks;                      // the question's key
    std::function<void(TMainForm &)> Before; // brings the user to the question
    std::function<void(TMainForm &)> Ask;    // the tap that asks it (may wait for the answer)
    std::function<void(TMainForm &)> Done;   // what 確定 did
};

const QString kQoLongName = QStringLiteral("records_before_moving_to_the_new_office_computer_2026-03-07_final_copy");

} // namespace

TEST(QuestionOrder, EveryQuestionHasCancelLeftAndOkRight)
{
    apptest::TProgramFolder dir;
    {
        // The scale goes into the option file before the form is built. This object serves only to
        // write it; the cases work on DidIriz1->SysOp.
        TSysOp op;
        op.FontScale = 1.3f;
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    const TDialogHooks keptHooks = DialogHooks;
    DialogHooks = TDialogHooks();
    auto f = std::make_unique<TMainForm>();
    f->show();
    ASSERT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    QStringList started;
    // Records the arguments and reports success without starting a process. The list is declared
    // after the form, so the form has to be reset before the test ends, as it is below.
    f->StartDetached = [&started](const QString &, const QStringList &Args) {
        started << Args;
        return true;
    };
    const QString archive = BackupPath + kQoLongName + QStringLiteral(".zip");
    // Set by the delete case's Before and read by its Done.
    int persons = 0;

    // The order matters: the restore case picks the archive the backup case wrote, and the
    // language case comes last because it closes the form. Each earlier Done closes its frame or
    // waits until it is gone, so the next case can open the menu or list again.
    const QList<TQuestionCase> cases{
        {"backup over an archive of that name", QStringLiteral("BackupExistsDlg"),
         [&](TMainForm &F) {
             // Deliberately not a zip: real archives begin with PK, so finding PK afterwards
             // proves that this file was replaced.
             writeFile(archive, "old");
             qoMenuTap(F, 4);
             ASSERT_TRUE(F.BackupFrame && F.BackupFrame->IsAttached());
             // Emptied first, or the typed name would join whatever the field already holds. It is
             // typed without .zip, yet the question concerns the .zip file, so the case also
             // relies on the frame adding the ending.
             F.BackupFrame->BackupFileEdit->clear();
             QTest::keyClicks(F.BackupFrame->BackupFileEdit, kQoLongName);
         },
         [](TMainForm &F) { QTest::mouseClick(F.BackupFrame->OkButton, Qt::LeftButton); },
         [&](TMainForm &F) {
             EXPECT_TRUE(readFile(archive).startsWith("PK")) << "the archive was written over";
             qoDismissMessages();
             F.BackupFrame->Close();
             ASSERT_TRUE(testutil::waitDetached(F.BackupFrame));
         }},
        {"restore of that archive", QStringLiteral("RestoreDlg"),
         [&](TMainForm &F) {
             qoMenuTap(F, 5);
             ASSERT_TRUE(F.BackupFrame && F.BackupFrame->IsAttached());
             QListWidget *l = F.BackupFrame->RestoreFileListView;
             const auto found = l->findItems(kQoLongName + QStringLiteral(".zip"), Qt::MatchExactly);
             // Exactly one, so an overwritten archive must not be listed twice.
             ASSERT_EQ(found.size(), 1);
             qoClickRow(l, l->row(found.first()));
         },
         [](TMainForm &F) { QTest::mouseClick(F.BackupFrame->OkButton, Qt::LeftButton); },
         [](TMainForm &F) {
             // The outcome may come some time after the answer. Without this wait,
             // qoDismissMessages could find no box and return before the message appears.
             ASSERT_TRUE(testutil::waitFor([&F] { return msgtest::shownBox() != nullptr; }));
             EXPECT_EQ(msgtest::shownBox()->CaptionLabel->text(), Translate(QStringLiteral("RestoreOk")));
             qoDismissMessages();
             // The frame may already have closed by itself after the restore.
             if (F.BackupFrame->IsAttached())
                 F.BackupFrame->Close();
             ASSERT_TRUE(testutil::waitDetached(F.BackupFrame));
         }},
        {"delete of a person", QStringLiteral("DBDelDlg"),
         [&](TMainForm &F) {
             qoClickRow(F.SoftListView, 1);
             ASSERT_TRUE(F.BirDBFrame && F.BirDBFrame->IsAttached());
             persons = DidIriz1->VadDB->BirRecordCount();
             // The next step taps row 0 and Done expects one person fewer, so at least one must
             // exist.
             ASSERT_GT(persons, 0);
             QTest::mouseClick(F.BirDBFrame->BirSelDelSB, Qt::LeftButton);
         },
         [](TMainForm &F) {
             QListWidget *l = F.BirDBFrame->BirListView;
             const QRect r = l->visualItemRect(l->item(0));
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 120, r.center().y()));
         },
         [&](TMainForm &F) {
             ASSERT_TRUE(testutil::letFrameTimersRun());
             EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), persons - 1);
             qoDismissMessages();
             F.BirDBFrame->Close();
             ASSERT_TRUE(testutil::waitDetached(F.BirDBFrame));
         }},
        {"reset of every option", QString(),
         [](TMainForm &F) {
             // A marker value: if it is still 1.7 afterwards, the reset did not reach the options.
             DidIriz1->SysOp->HtmlViewScale = 1.7;
             qoMenuTap(F, 0);
             ASSERT_TRUE(F.SysOpFrame && F.SysOpFrame->IsAttached());
         },
         [](TMainForm &F) { qoOptionTap(*F.SysOpFrame, QStringLiteral("Def.All")); },
         [](TMainForm &F) {
             // Nothing here calls Close: the frame has to go by itself once the reset is
             // confirmed.
             ASSERT_TRUE(testutil::waitDetached(F.SysOpFrame));
             EXPECT_NE(DidIriz1->SysOp->HtmlViewScale, 1.7) << "the options are back to their defaults";
             qoDismissMessages();
         }},
        {"language change and restart", QStringLiteral("Restart"),
         [](TMainForm &F) {
             qoMenuTap(F, 0);
             ASSERT_TRUE(F.SysOpFrame && F.SysOpFrame->IsAttached());
             qoOptionTap(*F.SysOpFrame, QStringLiteral("LangID"));
             QComboBox *cb = F.SysOpFrame->OpCB;
             ASSERT_TRUE(cb->isVisible());
             // An open popup would take the coming click on OkButton for itself.
             cb->hidePopup();
             // Picks the other of the first two entries, 0 to 1 or 1 to 0, so the language changes
             // whichever was set.
             cb->setCurrentIndex(1 - cb->currentIndex());
         },
         [](TMainForm &F) { QTest::mouseClick(F.SysOpFrame->OkButton, Qt::LeftButton); },
         [&](TMainForm &F) {
             // Arguments of every start are collected, so equality also shows that no earlier case
             // started anything.
             EXPECT_EQ(started, QStringList{QStringLiteral("restart")});
             EXPECT_TRUE(testutil::waitFor([&F] { return !F.isVisible(); })) << "the program closes for the restart";
         }},
    };
    for (const TQuestionCase &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Before(*f);
        // An ASSERT failing inside a step ends only that step; this check keeps Ask from using
        // frames that never opened. It breaks instead of returning, so the globals below are still
        // put back.
        if (testing::Test::HasFatalFailure())
            break;
        // The tap is passed in as a function because it may not return until the question is
        // answered.
        const msgtest::TSeen seen = msgtest::answerWhile([&] { c.Ask(*f); }, QStringLiteral("OkButton"));
        // Only the wording before the first %s is compared, as the rest is filled in at run time:
        // for "Delete %s?" that is "Delete ".
        if (!c.Asks.isEmpty())
            EXPECT_TRUE(seen.Text.startsWith(Translate(c.Asks).section(QStringLiteral("%s"), 0, 0)))
                << seen.Text.toStdString();
        // In the interface's language as it is now (the language case has just switched it).
        EXPECT_EQ(seen.Buttons, QStringList({qoCancel(), qoOk()})) << "left to right";
        EXPECT_TRUE(seen.Cut.isEmpty()) << seen.Cut.toStdString();
        c.Done(*f);
        if (testing::Test::HasFatalFailure())
            break;
    }
    // The form goes first, while the list its StartDetached writes to still exists. The hooks and
    // font globals outlive it and would carry over into later tests.
    f.reset();
    DialogHooks = keptHooks;
    GlobeStyleFontScale = 1.0f;
    GlobeStyleFontFamily.clear();
    GlobelFontScale = 1.0f;
}

// The two boxes of one button that a user met in the platform's grey box: the
// second start, before any window of the program exists, and the close over a
// documents folder that takes no writes. Both are the program's box, whole,
// and 確定 lets the program go on.
TEST(QuestionOrder, SecondStartAndReadOnlyCloseUseTheProgramsBox)
{
    apptest::TProgramFolder dir;
    // A long folder name makes the message long, which gives the check for cut text something to
    // catch.
    DocPath = dir.path() + QStringLiteral("/SyncedRecordsOfTheWholeFamilyFromTheOldComputer_0123456789/Documents/");
    ASSERT_TRUE(QDir().mkpath(DocPath));
    // Kept so that a language set during AppSayRunning does not last into the second half.
    const int lang = VadLang->LangID();
    SetBoxesAnswerable(true);

    // The second start: no main window, no frame host.
    TFrameHost *const keptHost = FrameHost_;
    // Stands for the state before any window exists; put back right after the call, before the
    // main form is built.
    FrameHost_ = nullptr;
    QString said;
    msgtest::TSeen seen = msgtest::answerWhile([&] { said = AppSayRunning(); }, QStringLiteral("OkButton"));
    FrameHost_ = keptHost;
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(DocPath)));
    EXPECT_EQ(seen.Text, said);
    EXPECT_EQ(seen.Buttons, QStringList{qoOk()});
    EXPECT_TRUE(seen.Cut.isEmpty()) << seen.Cut.toStdString();
    EXPECT_TRUE(testutil::waitFor([] { return !msgtest::shownBox(); }));
    EXPECT_TRUE(seen.Window.isNull()) << "a window of its own, gone with the box";
    VadLang->SetLangID(lang);

    // The close over option files that cannot be written, a setting of each
    // changed (only a change is written, and said when it cannot be).
    auto f = std::make_unique<TMainForm>();
    f->show();
    ASSERT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    // Differs from the loaded value whatever that was: 2 becomes 3, anything else becomes 2.
    // AgeMode below does the same with 6 and 7.
    DidIriz1->SysOp->BackupRemind = DidIriz1->SysOp->BackupRemind == 2 ? 3 : 2;
    TVadFateOp &fate = *DidIriz1->VadFate->VadFateOp;
    fate.AgeMode = fate.AgeMode == 6 ? 7 : 6;
    // Set up only after the form has started, so the start itself can still write.
    apptest::TRefusedWrites refused;
    for (const char *name : {"SysOp0.set", "MpOp0.set"})
        refused.add(QLatin1String(name));
    bool closed = false;
    seen = msgtest::answerWhile([&] { closed = f->close(); }, QStringLiteral("OkButton"));
    // The refused writes are reported but do not hold the program open.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(seen.Text.contains(QStringLiteral("SysOp0.set"))) << seen.Text.toStdString();
    EXPECT_TRUE(seen.Text.contains(QStringLiteral("MpOp0.set"))) << seen.Text.toStdString();
    EXPECT_EQ(seen.Buttons, QStringList{qoOk()});
    EXPECT_TRUE(seen.Cut.isEmpty()) << seen.Cut.toStdString();
    EXPECT_EQ(seen.Window.data(), f.get()) << "over the program's window";
    f.reset();
    SetBoxesAnswerable(false);
}
