// The records screen driven by Tab and Space alone: a button pressed by Space
// that goes (複選 turning the bar into 關選 …, and back) leaves the keys on
// the button that now stands in its place, marked, and a screen that closes
// over the records gives them back where the user was: never to ←, so that
// the next Space does not close the records screen.
#include "KeyWalk.h"
#include "ShellTestEnv.h"
#include "common/BoxMark.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "calendar/SweEph.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

QString fsName(const QWidget *W)
{
    if (!W)
        return QStringLiteral("nothing");
    const QString n = W->objectName().isEmpty() ? QString::fromLatin1(W->metaObject()->className()) : W->objectName();
    const auto *b = qobject_cast<const QAbstractButton *>(W);
    return b ? n + QStringLiteral(" \"") + b->text() + u'"' : n;
}

// Tab pressed until W has the keys; false once a whole round went by.
bool fsTabTo(TMainForm &F, QWidget *W)
{
    for (int i = 0; i < 80 && QApplication::focusWidget() != W; ++i)
        keywalk::key(F, Qt::Key_Tab);
    return QApplication::focusWidget() == W;
}

// The records screen is up, open and on top.
void fsRecordsOpen(TMainForm &F)
{
    TBirDBFrame *r = F.BirDBFrame;
    ASSERT_TRUE(r && r->IsAttached() && r->isVisible() && !r->IsClosing()) << "the records screen closed";
    EXPECT_EQ(keywalk::topFrame(F), r);
    EXPECT_TRUE(r->DialogPanel->isVisible());
}

// W has the keys, is on screen and shows it.
void fsKeysOn(QPushButton *W)
{
    QWidget *now = QApplication::focusWidget();
    ASSERT_EQ(now, W) << fsName(now).toStdString() << " has the keys, not " << fsName(W).toStdString();
    EXPECT_TRUE(W->isVisible());
    msgtest::expectMarked(W);
}

using TButton = QPushButton *TBirDBFrame::*;

// Space on a button of the records screen's bars, and where the keys are then.
struct TPressCase {
    const char *Name;
    TButton Pressed;
    TButton Then;   // holds the keys after
    bool Selecting; // the bar of multi-selection shows after
};

// One walk: each row presses the button the row before left the keys on.
const TPressCase fsWalk[] = {
    {"複選 by Space: 關選 in its place", &TBirDBFrame::BirSelFuncSB, &TBirDBFrame::BirSelCloseSB, true},
    {"關選 by Space: 複選 in its place", &TBirDBFrame::BirSelCloseSB, &TBirDBFrame::BirSelFuncSB, false},
    {"複選 by Space again", &TBirDBFrame::BirSelFuncSB, &TBirDBFrame::BirSelCloseSB, true},
    {"關選 by Space again", &TBirDBFrame::BirSelCloseSB, &TBirDBFrame::BirSelFuncSB, false},
};

struct FocusStaysOnScreen : keywalk::Folder {
    QString keptProgPath = ProgPath;
    void SetUp() override
    {
        SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
        ProgPath = QStringLiteral(VELMORA_PROG_DIR "/");
    }
    void TearDown() override { ProgPath = keptProgPath; }
};

} // namespace

TEST_F(FocusStaysOnScreen, MultiSelectByKeysKeepsTheScreenAndTheKeysInPlace)
{
    for (const keywalk::TLookCase &look : {keywalk::LookCases[0], keywalk::LookCases[2]}) {
        SCOPED_TRACE(look.Name);
        auto f = keywalk::start(look.Style, look.Scale);
        keywalk::openRecords(*f);
        if (HasFatalFailure())
            return;
        TBirDBFrame &r = *f->BirDBFrame;
        ASSERT_GE(r.BirListView->count(), 1);
        ASSERT_TRUE(fsTabTo(*f, r.BirSelFuncSB)) << "Tab never reaches 複選";
        for (const TPressCase &c : fsWalk) {
            SCOPED_TRACE(c.Name);
            ASSERT_EQ(QApplication::focusWidget(), r.*c.Pressed);
            keywalk::key(*f, Qt::Key_Space);
            ASSERT_TRUE(testutil::letFrameTimersRun());
            ASSERT_NO_FATAL_FAILURE(fsRecordsOpen(*f));
            EXPECT_EQ(r.BirSelFuncToolBar->isVisible(), c.Selecting);
            EXPECT_EQ(r.BirToolBar->isVisible(), !c.Selecting);
            ASSERT_NO_FATAL_FAILURE(fsKeysOn(r.*c.Then));
        }
        {
            // Space twice as a busy window system hands them over, the second
            // before the program has run anything of its own: it acts on 關選.
            SCOPED_TRACE("複選 and 關選 by two quick presses of Space");
            QWindow *w = keywalk::keyboardWindow(*f);
            for (int i = 0; i < 2; ++i) {
                qt_handleKeyEvent(w, QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "));
                qt_handleKeyEvent(w, QEvent::KeyRelease, Qt::Key_Space, {}, QStringLiteral(" "));
            }
            ASSERT_TRUE(testutil::letFrameTimersRun());
            ASSERT_NO_FATAL_FAILURE(fsRecordsOpen(*f));
            EXPECT_FALSE(r.BirSelFuncToolBar->isVisible()) << "the second Space did not leave multi-selection";
            ASSERT_NO_FATAL_FAILURE(fsKeysOn(r.BirSelFuncSB));
        }
        f.reset();
        keywalk::resetTextSize();
    }
}

// +, 輸入日期, a name typed, ✓: the new person's report opens; Escape closes
// it and the keys are back on + where the user was (also when the editor
// left while the report was being made), so that Space there opens the add
// menu again instead of closing the records.
TEST_F(FocusStaysOnScreen, NewPersonsReportGivesTheKeysBackWhereTheUserWas)
{
    auto f = keywalk::start();
    keywalk::openRecords(*f);
    if (HasFatalFailure())
        return;
    TBirDBFrame &r = *f->BirDBFrame;
    const int people = r.BirListView->count();
    ASSERT_TRUE(fsTabTo(*f, r.BirMenuButton)) << "Tab never reaches +";
    keywalk::key(*f, Qt::Key_Space);
    ASSERT_TRUE(r.MenuFrame && r.MenuFrame->IsAttached()) << "+ opens no menu";
    // Opened by a key, the menu marks its first line, 輸入日期.
    keywalk::key(*f, Qt::Key_Return);
    TBirFrame *e = keywalk::editor(*f);
    ASSERT_TRUE(e && e->IsAttached()) << "輸入日期 opens no editor";
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_TRUE(fsTabTo(*f, e->NameEdit));
    keywalk::type(e->NameEdit, QStringLiteral("林新"));
    ASSERT_TRUE(fsTabTo(*f, e->OkButton)) << "Tab never reaches ✓";
    // The report takes its time: it is done only once the editor has left
    // the window, as on a busy machine.
    r.VadProg1->OnProgress = [e](TVadProg &, bool Running) {
        if (!Running)
            EXPECT_TRUE(testutil::waitDetached(e));
    };
    keywalk::key(*f, Qt::Key_Space);
    ASSERT_TRUE(testutil::waitFor([&r] { return r.HtmlViewFrame && r.HtmlViewFrame->isVisible(); }))
        << "no report for the new person";
    r.VadProg1->OnProgress = nullptr;
    ASSERT_TRUE(testutil::waitFor([&f] { return f->isActiveWindow(); }));
    ASSERT_TRUE(testutil::letFrameTimersRun());
    keywalk::key(*f, Qt::Key_Escape);
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_NO_FATAL_FAILURE(fsRecordsOpen(*f));
    EXPECT_EQ(r.BirListView->count(), people + 1);
    ASSERT_NO_FATAL_FAILURE(fsKeysOn(r.BirMenuButton));
    keywalk::key(*f, Qt::Key_Space);
    EXPECT_TRUE(r.MenuFrame->IsAttached() && !r.MenuFrame->IsClosing()) << "Space on + opened no menu";
    keywalk::key(*f, Qt::Key_Escape);
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_NO_FATAL_FAILURE(fsRecordsOpen(*f));
    EXPECT_EQ(QApplication::focusWidget(), r.BirMenuButton);
}
