// Every message box and question closes at its buttons and keys wherever it is
// shown: over the main window, over the records screen, over the script list
// that screen opens, from the download screen's wait, over the record editor.
// Each path is taken as a user takes it; the box is answered by a tap on a
// button, a key to the focused widget or a tap on the dark backdrop; then the
// box is gone and the screen under it takes the next tap, down to the main
// window, where module 18 opens again.
#include "KeyWalk.h"
#include "foundation/ProgramFolderPaths.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "BackupTestUtil.h"

#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "script/catalogue/ProgDownloadFrame.h"
#include "script/catalogue/ProgListFrame.h"
#include "ui/DialogHooks.h"
#include "ui/MenuFrame.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

namespace {

enum class TWay { OkTap, CancelTap, Enter, Space, Escape, Backdrop, TabSpace, TabTabSpace };

const char *mcWayName(TWay W)
{
    switch (W) {
    case TWay::OkTap: return "OK tapped";
    case TWay::CancelTap: return "Cancel tapped";
    case TWay::Enter: return "Enter";
    case TWay::Space: return "Space";
    case TWay::Escape: return "Escape";
    case TWay::Backdrop: return "backdrop tapped";
    case TWay::TabSpace: return "Tab, Space";
    case TWay::TabTabSpace: return "Tab, Tab, Space";
    }
    return "";
}

// A check box is tapped on its box, at its left.
void mcTick(QCheckBox *C)
{
    ASSERT_TRUE(C->isVisible());
    QTest::mouseClick(C, Qt::LeftButton, {}, QPoint(8, C->height() / 2));
}

void mcAnswer(TMainForm &F, TVadFrame *Box, TWay Way)
{
    switch (Way) {
    case TWay::OkTap: keywalk::tap(Box->OkButton); break;
    case TWay::CancelTap: keywalk::tap(Box->CancelButton); break;
    case TWay::Enter: keywalk::key(F, Qt::Key_Return); break;
    case TWay::Space: keywalk::key(F, Qt::Key_Space); break;
    case TWay::Escape: keywalk::key(F, Qt::Key_Escape); break;
    case TWay::TabSpace:
    case TWay::TabTabSpace:
        keywalk::key(F, Qt::Key_Tab);
        if (Way == TWay::TabTabSpace)
            keywalk::key(F, Qt::Key_Tab);
        keywalk::key(F, Qt::Key_Space);
        break;
    case TWay::Backdrop:
        // Outside the panel, on the dark area over the screen behind.
        ASSERT_FALSE(Box->DialogPanel->geometry().contains(QPoint(5, 5)));
        QTest::mouseClick(Box->BackRectangle, Qt::LeftButton, {}, QPoint(5, 5));
        break;
    }
}

// The records screen closed at its back button.
void mcBackToMain(TMainForm &F)
{
    keywalk::tap(F.BirDBFrame->CancelButton);
    ASSERT_TRUE(testutil::waitDetached(F.BirDBFrame));
}

void mcOpen18AgainAndBack(TMainForm &F)
{
    ASSERT_TRUE(testutil::letFrameTimersRun());
    keywalk::openRecords(F);
    mcBackToMain(F);
}

// 復選, 全選: every person ticked.
void mcSelectAll(TMainForm &F)
{
    keywalk::tap(F.BirDBFrame->BirSelFuncSB);
    keywalk::tap(F.BirDBFrame->BirSelAllSB);
}

// From the main window to the script list of the pair report: 18, 復選, 全選,
// 功能, 配對分析.
void mcToPairList(TMainForm &F)
{
    keywalk::openRecords(F);
    ASSERT_GE(F.BirDBFrame->BirListView->count(), 2) << "two persons for a pair";
    mcSelectAll(F);
    keywalk::tap(F.BirDBFrame->BirSelMenuButton);
    ASSERT_TRUE(F.BirDBFrame->MenuFrame && F.BirDBFrame->MenuFrame->IsAttached());
    keywalk::clickRow(F.BirDBFrame->MenuFrame->MenuListView, 0);
    ASSERT_TRUE(F.BirDBFrame->ProgListFrame && F.BirDBFrame->ProgListFrame->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

// The script list takes a tap again: its download button brings the box back
// and 確定 takes it away; Escape then closes the list alone, the back button
// the records screen.
void mcPairListUsable(TMainForm &F)
{
    TProgListFrame *list = F.BirDBFrame->ProgListFrame;
    ASSERT_TRUE(list->IsAttached() && list->DialogPanel->isVisible());
    keywalk::tap(list->ProgDownloadButton);
    TVadFrame *again = msgtest::shownBox();
    ASSERT_NE(again, nullptr) << "a further tap shows nothing";
    QPointer<TVadFrame> gone(again);
    keywalk::tap(again->OkButton);
    ASSERT_TRUE(testutil::waitFor([gone] { return !gone || !gone->isVisible(); }));
    ASSERT_TRUE(testutil::letFrameTimersRun());
    keywalk::key(F, Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitDetached(list));
    ASSERT_TRUE(F.BirDBFrame->IsAttached()) << "Escape closed the screen behind the list";
    mcBackToMain(F);
}

struct TPath {
    const char *Name;
    QString Says; // the key of the box's text
    std::function<void(TMainForm &)> To;    // brings the user to the tap
    std::function<void(TMainForm &)> Tap;   // the tap that shows the box (may wait for it)
    std::function<void(TMainForm &, int Result)> After; // the screens under it, back to the main window
    QList<TWay> Ways;
};

// Runs Tap (which may wait inside for the answer) and answers the first box it
// shows by Way; the box as it was seen, or nothing when none came.
std::optional<msgtest::TSeen> mcAnswerWhile(TMainForm &F, const std::function<void()> &Tap, TWay Way,
                                            QPointer<TVadFrame> &Box)
{
    std::optional<msgtest::TSeen> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TVadFrame *box = msgtest::shownBox();
        if (!box || seen)
            return;
        poll.stop();
        seen = msgtest::look(box);
        Box = box;
        mcAnswer(F, box, Way);
    });
    poll.start();
    Tap();
    EXPECT_TRUE(testutil::waitFor([&] { return seen.has_value(); })) << "no box came";
    return seen;
}

void mcRun(const TPath &P)
{
    for (const TWay way : P.Ways) {
        SCOPED_TRACE(std::string(P.Name) + ", " + mcWayName(way));
        auto f = keywalk::start();
        P.To(*f);
        if (testing::Test::HasFatalFailure())
            return;
        QPointer<TVadFrame> box;
        const auto seen = mcAnswerWhile(*f, [&] { P.Tap(*f); }, way, box);
        ASSERT_TRUE(seen);
        // Up to the first number put in.
        EXPECT_TRUE(seen->Text.startsWith(Translate(P.Says).section(u'%', 0, 0))) << seen->Text.toStdString();
        ASSERT_TRUE(testutil::waitFor([&box] { return !box || !box->isVisible(); }))
            << "the box stays after " << mcWayName(way);
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_EQ(msgtest::shownBox(), nullptr) << "a box is left on screen";
        keywalk::focusOnMain(*f);
        const int result = box ? box->ModalResult : -1;
        P.After(*f, result);
        if (testing::Test::HasFatalFailure())
            return;
        mcOpen18AgainAndBack(*f);
        if (testing::Test::HasFatalFailure())
            return;
        keywalk::escapeWarnsOnMain(*f);
    }
}

struct MessageClose : keywalk::Folder {
    TDialogHooks keptHooks = DialogHooks;
    MessageClose() { DialogHooks = TDialogHooks(); }
    ~MessageClose() override { DialogHooks = keptHooks; }
};

const QList<TWay> kAllBoxWays{TWay::OkTap, TWay::Enter, TWay::Space, TWay::Escape, TWay::Backdrop, TWay::TabSpace};
// The ways a question that changes the records is left without changing them.
const QList<TWay> kCalmWays{TWay::CancelTap, TWay::Enter, TWay::Space, TWay::Escape, TWay::Backdrop,
                            TWay::TabTabSpace};

} // namespace

// The box "no site set" over the script list that the records screen's pair
// report opens, and the same box over the main window.
TEST_F(MessageClose, NoSiteBoxOverTheMainWindowAndOverTheListOfAnotherScreen)
{
    ASSERT_FALSE(MakerHostConfigured()) << "as shipped: no maker's host";
    const QList<TPath> paths{
        {"main menu, help", QStringLiteral("NoSite"), [](TMainForm &) {},
         [](TMainForm &F) {
             keywalk::tap(F.MenuButton);
             ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached());
             keywalk::clickRow(F.MenuFrame->MenuListView, 1);
         },
         [](TMainForm &, int Result) { EXPECT_EQ(Result, mrOk); }, kAllBoxWays},
        {"records, pair report list, package download", QStringLiteral("NoSite"), mcToPairList,
         [](TMainForm &F) { keywalk::tap(F.BirDBFrame->ProgListFrame->ProgDownloadButton); },
         [](TMainForm &F, int Result) {
             EXPECT_EQ(Result, mrOk);
             mcPairListUsable(F);
         },
         kAllBoxWays},
    };
    for (const TPath &p : paths)
        mcRun(p);
}

// The download screen, opened over the list when a site is set, tells that its
// list did not come in a box of its own wait; the box goes and the download
// screen closes at its back button, the list then at Escape.
TEST_F(MessageClose, DownloadScreensBoxOverTheList)
{
    apptest::TFakeMakerHost maker; // answers, but has no package list
    const TPath path{"records, pair report list, download screen", QStringLiteral("TimeOut"), mcToPairList,
                     [](TMainForm &F) { keywalk::tap(F.BirDBFrame->ProgListFrame->ProgDownloadButton); },
                     [](TMainForm &F, int) {
                         // The box of a wait goes with its answer: no result to read.
                         TProgListFrame *list = F.BirDBFrame->ProgListFrame;
                         TProgDownloadFrame *d = list->ProgDownloadFrame;
                         ASSERT_TRUE(d && d->IsAttached() && d->isVisible());
                         keywalk::tap(d->CancelButton);
                         ASSERT_TRUE(testutil::waitDetached(d));
                         ASSERT_TRUE(list->IsAttached() && list->DialogPanel->isVisible());
                         keywalk::key(F, Qt::Key_Escape);
                         ASSERT_TRUE(testutil::waitDetached(list));
                         ASSERT_TRUE(F.BirDBFrame->IsAttached());
                         mcBackToMain(F);
                     },
                     kAllBoxWays};
    mcRun(path);
}

// A box over the record editor and a question over the records screen.
TEST_F(MessageClose, EditorsBoxAndRecordsQuestion)
{
    int persons = 0;
    const QList<TPath> paths{
        {"record editor, good hour", QStringLiteral("HourGoodBigAge"),
         [](TMainForm &F) {
             keywalk::openRecords(F);
             keywalk::tap(F.BirDBFrame->BirMenuButton);
             ASSERT_TRUE(F.BirDBFrame->MenuFrame && F.BirDBFrame->MenuFrame->IsAttached());
             keywalk::clickRow(F.BirDBFrame->MenuFrame->MenuListView, 0);
             ASSERT_TRUE(F.BirDBFrame->BirFrameShow && F.BirDBFrame->BirFrameShow->BirFrame);
             ASSERT_TRUE(F.BirDBFrame->BirFrameShow->BirFrame->IsAttached());
             ASSERT_TRUE(testutil::letFrameTimersRun());
         },
         [](TMainForm &F) { mcTick(F.BirDBFrame->BirFrameShow->BirFrame->HourGoodChk); },
         [](TMainForm &F, int Result) {
             EXPECT_EQ(Result, mrOk);
             TBirFrame *e = F.BirDBFrame->BirFrameShow->BirFrame;
             ASSERT_TRUE(e->IsAttached() && e->isVisible());
             EXPECT_TRUE(e->HourGoodChk->isChecked());
             mcTick(e->HourGoodChk);
             EXPECT_FALSE(e->HourGoodChk->isChecked()) << "the editor takes no tap";
             keywalk::tap(e->CancelButton);
             ASSERT_TRUE(testutil::waitDetached(e));
             ASSERT_TRUE(F.BirDBFrame->IsAttached());
             mcBackToMain(F);
         },
         kAllBoxWays},
        {"records, delete of the ticked persons", QStringLiteral("DBSelDelDlg"),
         [&persons](TMainForm &F) {
             keywalk::openRecords(F);
             persons = DidIriz1->VadDB->BirRecordCount();
             mcSelectAll(F);
         },
         [](TMainForm &F) { keywalk::tap(F.BirDBFrame->BirSelDelSB); },
         [&persons](TMainForm &F, int Result) {
             EXPECT_EQ(Result, mrCancel);
             EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), persons) << "nothing deleted";
             ASSERT_TRUE(F.BirDBFrame->IsAttached());
             keywalk::tap(F.BirDBFrame->BirSelCloseSB);
             mcBackToMain(F);
         },
         kCalmWays},
        {"records, delete of one person", QStringLiteral("DBDelDlg"),
         [&persons](TMainForm &F) {
             keywalk::openRecords(F);
             persons = DidIriz1->VadDB->BirRecordCount();
             keywalk::tap(F.BirDBFrame->BirDelFuncSB);
         },
         [](TMainForm &F) {
             QListWidget *l = F.BirDBFrame->BirListView;
             const QRect r = l->visualItemRect(l->item(0));
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 120, r.center().y()));
         },
         [&persons](TMainForm &F, int Result) {
             EXPECT_EQ(Result, mrCancel);
             EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), persons) << "nothing deleted";
             ASSERT_TRUE(F.BirDBFrame->IsAttached());
             mcBackToMain(F);
         },
         kCalmWays},
    };
    for (const TPath &p : paths)
        mcRun(p);
}

namespace {
QString mcArchive() { return BackupPath + QStringLiteral("kept.zip"); }

// 備份資料 with the archive's name put in.
void mcToBackup(TMainForm &F)
{
    keywalk::menuLine(F, 4);
    ASSERT_TRUE(F.BackupFrame && F.BackupFrame->IsAttached());
    F.BackupFrame->BackupFileEdit->clear();
    QTest::keyClicks(F.BackupFrame->BackupFileEdit, QFileInfo(mcArchive()).completeBaseName());
}

// 還原資料 with the archive chosen.
void mcToRestore(TMainForm &F)
{
    keywalk::menuLine(F, 5);
    ASSERT_TRUE(F.BackupFrame && F.BackupFrame->IsAttached());
    QListWidget *l = F.BackupFrame->RestoreFileListView;
    const auto found = l->findItems(QFileInfo(mcArchive()).fileName(), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    keywalk::clickRow(l, l->row(found.first()));
}

void mcCloseBackup(TMainForm &F)
{
    ASSERT_TRUE(F.BackupFrame->IsAttached()) << "the screen behind the question closed";
    keywalk::tap(F.BackupFrame->CancelButton);
    ASSERT_TRUE(testutil::waitDetached(F.BackupFrame));
}

// What a restore is of: its first line, the birthdays.
bool mcBirthdaysTicked(TMainForm &F)
{
    return F.BackupFrame->BackupListView->item(0)->checkState() == Qt::Checked;
}
} // namespace

// The questions that write over the user's files: Enter, Space and a Tab that
// goes round leave everything as it was, and the screen behind takes no key.
TEST_F(MessageClose, BackupAndRestoreQuestionsLeaveTheFilesAtEnterAndSpace)
{
    const QList<TPath> paths{
        {"backup over an archive of that name", QStringLiteral("BackupExistsDlg"),
         [](TMainForm &F) {
             backuptest::writeFile(mcArchive(), "old");
             mcToBackup(F);
         },
         [](TMainForm &F) { keywalk::tap(F.BackupFrame->OkButton); },
         // The question is one of its own, gone with its answer: what it did is read.
         [](TMainForm &F, int) {
             EXPECT_EQ(backuptest::readFile(mcArchive()), QByteArray("old")) << "the archive was written over";
             mcCloseBackup(F);
         },
         kCalmWays},
        {"restore of an archive", QStringLiteral("RestoreDlg"),
         [](TMainForm &F) {
             backuptest::writeFile(mcArchive(), "not restored");
             mcToRestore(F);
             ASSERT_TRUE(mcBirthdaysTicked(F));
         },
         [](TMainForm &F) { keywalk::tap(F.BackupFrame->OkButton); },
         [](TMainForm &F, int) {
             EXPECT_TRUE(mcBirthdaysTicked(F)) << "a key behind the question unticked the birthdays";
             EXPECT_EQ(msgtest::shownBox(), nullptr) << "a restore was tried";
             mcCloseBackup(F);
         },
         kCalmWays},
    };
    for (const TPath &p : paths)
        mcRun(p);
}

// The boxes that close the screen which showed them, and the menu line that
// opened one: when they go, the main window holds the focus and Escape warns.
TEST_F(MessageClose, FocusIsBackOnTheMainWindowAfterTheBoxesOfClosedScreens)
{
    const QList<TPath> paths{
        {"backup done", QStringLiteral("BackupOk"),
         [](TMainForm &F) {
             QFile::remove(mcArchive());
             mcToBackup(F);
         },
         [](TMainForm &F) { keywalk::tap(F.BackupFrame->OkButton); },
         [](TMainForm &F, int Result) {
             EXPECT_EQ(Result, mrOk);
             ASSERT_TRUE(testutil::waitDetached(F.BackupFrame));
             keywalk::focusOnMain(F);
         },
         {TWay::OkTap, TWay::Enter}},
        {"restore done", QStringLiteral("RestoreOk"),
         [](TMainForm &F) {
             QFile::remove(mcArchive());
             mcToBackup(F);
             msgtest::answerWhile([&F] { keywalk::tap(F.BackupFrame->OkButton); }, QStringLiteral("OkButton"));
             ASSERT_TRUE(testutil::waitDetached(F.BackupFrame));
             ASSERT_TRUE(testutil::letFrameTimersRun());
             mcToRestore(F);
             DialogHooks.Confirm = [](QWidget *, const QString &) { return true; };
         },
         [](TMainForm &F) { keywalk::tap(F.BackupFrame->OkButton); },
         [](TMainForm &F, int Result) {
             DialogHooks.Confirm = nullptr;
             EXPECT_EQ(Result, mrOk);
             if (F.BackupFrame->IsAttached())
                 ASSERT_TRUE(testutil::waitDetached(F.BackupFrame));
             keywalk::focusOnMain(F);
         },
         {TWay::OkTap, TWay::Space}},
        {"reset of every option", QString(),
         [](TMainForm &F) { keywalk::openOptions(F); },
         [](TMainForm &F) {
             TOpItem *it = F.SysOpFrame->Item(QStringLiteral("Def.All"));
             ASSERT_NE(it, nullptr);
             keywalk::clickRow(F.SysOpFrame->OpListView, it->ListViewItem_);
         },
         [](TMainForm &F, int Result) {
             EXPECT_EQ(Result, mrOk);
             ASSERT_TRUE(testutil::waitDetached(F.SysOpFrame));
             keywalk::focusOnMain(F);
         },
         {TWay::OkTap, TWay::TabSpace}},
    };
    for (const TPath &p : paths)
        mcRun(p);
}
