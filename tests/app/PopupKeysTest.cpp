// Keys as the window system delivers them around popups and frames: the press
// goes to the popup, list or dialog that has the keyboard, the release to
// whatever holds the focus once it has closed. Escape there closes that popup
// alone; Tab goes round the topmost frame and never reaches a screen under it.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "almanac/dates/LLFrame.h"
#include "core/Soft.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Runs Open, which shows a popup or a dialog (and may wait inside until it is
// answered); once Up says it is there, Escape is pressed at it. The release
// then goes to what holds the focus once the press is done: the screen under a
// popup or dialog that closed on it, a prompt of the window's own that did not.
void pkEscapeAt(TMainForm &F, const std::function<void()> &Open, const std::function<bool()> &Up)
{
    bool pressed = false, released = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pressed) {
            if (!Up())
                return;
            pressed = true;
            QTest::keyPress(keywalk::keyboard(F), Qt::Key_Escape);
            return;
        }
        if (released || QApplication::activePopupWidget() || QApplication::activeModalWidget())
            return;
        released = true;
        // The window system makes the main window active again once a dialog
        // of its own has gone.
        if (!QApplication::activeWindow()) {
            F.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&F, testutil::WaitMs));
        }
        QWidget *w = QApplication::focusWidget();
        QTest::keyRelease(w ? w : static_cast<QWidget *>(&F), Qt::Key_Escape);
    });
    poll.start();
    Open();
    ASSERT_TRUE(testutil::waitFor([&] { return released; })) << (pressed ? "Escape left it open" : "nothing came up");
    poll.stop();
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

// A popup or dialog is up once the window system has also made it the focus
// window: that activation, queued as it showed, would otherwise come after
// an Escape had closed it, and leave the keys with a hidden window.
bool pkActivated(QWidget *W) { return W && W->windowHandle() && QGuiApplication::focusWindow() == W->windowHandle(); }

bool pkPopupUp() { return pkActivated(QApplication::activePopupWidget()); }

const QString pkTyped = QStringLiteral("王小明");

void pkTypeName(TMainForm &F) { keywalk::typeName(F, pkTyped); }

void pkEditorStays(TMainForm &F)
{
    TBirFrame *e = keywalk::editor(F);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsAttached() && e->isVisible() && !e->IsClosing()) << "the editor closed";
    EXPECT_EQ(e->NameEdit->text(), pkTyped) << "the typed name is lost";
    EXPECT_TRUE(F.BirDBFrame->IsAttached() && !F.BirDBFrame->IsClosing()) << "the records screen closed";
    EXPECT_EQ(keywalk::topFrame(F), e);
}

void pkRecordsStay(TMainForm &F)
{
    EXPECT_TRUE(F.BirDBFrame->IsAttached() && F.BirDBFrame->isVisible() && !F.BirDBFrame->IsClosing())
        << "the records screen closed";
    EXPECT_EQ(keywalk::topFrame(F), F.BirDBFrame);
}

// The photo menu: the camera button's list.
void pkPhotoMenu(TMainForm &F) { keywalk::tap(keywalk::editor(F)->CameraButton); }

int pkGroups(TMainForm &F) { return F.BirDBFrame->BirGroupTreeView->topLevelItemCount(); }

// The group prompt, whichever form it takes.
bool pkPromptUp()
{
    return QApplication::activeModalWidget() != nullptr || msgtest::shownBox() != nullptr;
}

struct TPopupCase {
    const char *Name;
    std::function<void(TMainForm &)> To;   // to the screen under the popup
    std::function<void(TMainForm &)> Open; // the tap that shows it
    std::function<bool()> Up;
    std::function<void(TMainForm &)> Stays; // the screen under it as it was
};

int pkGroupsBefore = 0;

const TPopupCase PopupCases[] = {
    {"person editor, photo menu", pkTypeName, pkPhotoMenu, pkPopupUp, pkEditorStays},
    {"person editor, 选择照片's file dialog",
     [](TMainForm &F) {
         pkTypeName(F);
         pkPhotoMenu(F);
         ASSERT_TRUE(testutil::waitFor(pkPopupUp));
         // A popup takes no release that comes sooner than a double click.
         QTest::qWait(QApplication::doubleClickInterval() + 50);
     },
     [](TMainForm &F) {
         QAbstractItemView *v = keywalk::editor(F)->ImageCB->view();
         const QModelIndex photo = v->model()->index(keywalk::editor(F)->PhotoMenuID, 0);
         QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(photo).center());
     },
     [] {
         auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
         return d && pkActivated(d) && QApplication::activeWindow() == d;
     },
     pkEditorStays},
    {"person editor, surname list", pkTypeName, [](TMainForm &F) { keywalk::tap(keywalk::editor(F)->SurNameCB); },
     pkPopupUp, pkEditorStays},
    {"records, sort list", keywalk::openRecords, [](TMainForm &F) { keywalk::tap(F.BirDBFrame->BirOrderByCB); },
     pkPopupUp, pkRecordsStay},
    {"records, shown records list", keywalk::openRecords,
     [](TMainForm &F) { keywalk::tap(F.BirDBFrame->BirRecordLoadCB); }, pkPopupUp, pkRecordsStay},
    {"records, new group prompt",
     [](TMainForm &F) {
         keywalk::openRecords(F);
         pkGroupsBefore = pkGroups(F);
     },
     [](TMainForm &F) { keywalk::tap(F.BirDBFrame->findChild<QPushButton *>(QStringLiteral("BirGroupSB0"))); },
     pkPromptUp,
     [](TMainForm &F) {
         pkRecordsStay(F);
         EXPECT_EQ(pkGroups(F), pkGroupsBefore) << "a group was added";
     }},
    {"records, find group prompt", keywalk::openRecords,
     [](TMainForm &F) { keywalk::tap(F.BirDBFrame->findChild<QPushButton *>(QStringLiteral("BirGroupSB1"))); },
     pkPromptUp, pkRecordsStay},
    {"records, group menu", keywalk::openRecords, [](TMainForm &F) { keywalk::tap(F.BirDBFrame->BirGroupSB); },
     [] { return true; },
     [](TMainForm &F) {
         EXPECT_FALSE(F.BirDBFrame->MenuFrame->isVisible() && !F.BirDBFrame->MenuFrame->IsClosing());
         pkRecordsStay(F);
     }},
    {"main window, ≡ menu", [](TMainForm &) {}, [](TMainForm &F) { keywalk::tap(F.MenuButton); },
     [] { return true; },
     [](TMainForm &F) { EXPECT_EQ(keywalk::topFrame(F), nullptr) << "the menu stays"; }},
};

// Escape, as often as screens are open, back to the main window.
void pkBackToMain(TMainForm &F)
{
    for (int i = 0; i < 4 && keywalk::topFrame(F); ++i) {
        QPointer<TVadFrame> top = keywalk::topFrame(F);
        keywalk::key(F, Qt::Key_Escape);
        // A question for the typed change: nothing kept.
        if (TVadFrame *box = msgtest::shownBox(); box && box != top.data()) {
            QPushButton *no = box->findChild<QPushButton *>(QStringLiteral("NoButton"));
            keywalk::tap(no && no->isVisible() ? no : box->CancelButton ? box->CancelButton : box->OkButton);
        }
        ASSERT_TRUE(testutil::letFrameTimersRun());
    }
}

struct PopupKeys : keywalk::Folder {};

} // namespace

TEST_F(PopupKeys, EscapeAtAPopupClosesThePopupAlone)
{
    for (const TPopupCase &c : PopupCases) {
        SCOPED_TRACE(c.Name);
        auto f = keywalk::start();
        c.To(*f);
        if (HasFatalFailure())
            return;
        pkEscapeAt(*f, [&] { c.Open(*f); }, c.Up);
        if (HasFatalFailure())
            return;
        c.Stays(*f);
        // The screen under the popup takes its keys again.
        pkBackToMain(*f);
        keywalk::escapeWarnsOnMain(*f);
    }
}

namespace {

// Records, 修改, the first person, 出生地點時區: the place frame over the editor.
void pkOpenPlaceOfAPerson(TMainForm &F)
{
    keywalk::openRecords(F);
    keywalk::tap(F.BirDBFrame->BirEditFuncSB);
    keywalk::clickRow(F.BirDBFrame->BirListView, 0);
    ASSERT_TRUE(keywalk::editor(F) && keywalk::editor(F)->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
    keywalk::tap(keywalk::editor(F)->TimeZoneButton);
    ASSERT_TRUE(keywalk::editor(F)->LLFrame && keywalk::editor(F)->LLFrame->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

struct TTabCase {
    const char *Name;
    std::function<void(TMainForm &)> To;
    std::function<TVadFrame *(TMainForm &)> Top;
};

const TTabCase TabCases[] = {
    {"new person's editor", keywalk::openNewPerson, keywalk::editor},
    {"place frame over a person's editor", pkOpenPlaceOfAPerson,
     [](TMainForm &F) -> TVadFrame * { return keywalk::editor(F)->LLFrame; }},
};

} // namespace

// Tab and Shift+Tab go round the topmost frame's own controls: the focus never
// lands on a screen under it, and Space there reaches nothing beneath.
TEST_F(PopupKeys, TabGoesRoundTheTopmostFrame)
{
    for (const TTabCase &c : TabCases) {
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            SCOPED_TRACE(std::string(c.Name) + (mods ? ", Shift+Tab" : ", Tab"));
            auto f = keywalk::start();
            c.To(*f);
            if (HasFatalFailure())
                return;
            TVadFrame *top = c.Top(*f);
            ASSERT_EQ(keywalk::topFrame(*f), top);
            QSet<QWidget *> seen;
            for (int i = 0; i < 40; ++i) {
                keywalk::key(*f, Qt::Key_Tab, mods);
                QWidget *w = QApplication::focusWidget();
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(top->isAncestorOf(w) && w->isVisible())
                    << "Tab " << i + 1 << " put the focus on " << w->objectName().toStdString() << " of "
                    << (w->window() == f.get() ? "the window" : "another window");
                seen << w;
            }
            EXPECT_GE(seen.size(), 2) << "Tab goes nowhere";
            // Whatever left the focus on the records screen's back button
            // under the frame, a Space there closes nothing.
            f->BirDBFrame->CancelButton->setFocus();
            keywalk::key(*f, Qt::Key_Space);
            ASSERT_TRUE(testutil::letFrameTimersRun());
            EXPECT_TRUE(f->BirDBFrame->IsAttached() && !f->BirDBFrame->IsClosing()) << "the records screen closed";
            EXPECT_EQ(keywalk::topFrame(*f), top);
            pkBackToMain(*f);
            keywalk::escapeWarnsOnMain(*f);
        }
    }
}

// A frame that goes hands the keys back: after 關於, left by Escape, the main
// window holds the focus and Escape there warns again.
TEST_F(PopupKeys, KeysAreBackOnTheMainWindowAfterTheAboutPage)
{
    auto f = keywalk::start();
    keywalk::menuLine(*f, 2);
    ASSERT_TRUE(f->HtmlViewFrame && f->HtmlViewFrame->isVisible());
    ASSERT_TRUE(testutil::letFrameTimersRun());
    keywalk::key(*f, Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitFor([&f] { return !f->HtmlViewFrame->isVisible(); })) << "Escape left the page open";
    keywalk::escapeWarnsOnMain(*f);
}

// 新增類別 asks in the program's own dialog, as every question: over the
// records screen with its backdrop, 取消 left and 確定 right, the name typed
// into its field; 確定 adds the group and the records screen stays.
TEST_F(PopupKeys, NewGroupIsAskedInTheProgramsOwnDialog)
{
    int n = 0;
    for (const keywalk::TLookCase &c : keywalk::LookCases) {
        SCOPED_TRACE(c.Name);
        auto f = keywalk::start(c.Style, c.Scale);
        keywalk::openRecords(*f);
        if (HasFatalFailure())
            return;
        const QString name = QStringLiteral("同事") + QString::number(++n);
        QTreeWidget *tree = f->BirDBFrame->BirGroupTreeView;
        ASSERT_TRUE(tree->findItems(name, Qt::MatchRecursive).isEmpty());
        bool inWindow = false, dims = false, typedThere = false;
        const msgtest::TSeen seen = msgtest::answerWhile(
            [&] { keywalk::tap(f->BirDBFrame->findChild<QPushButton *>(QStringLiteral("BirGroupSB0"))); },
            QStringLiteral("OkButton"), [&](QWidget *Box) {
                inWindow = Box->window() == f.get();
                auto *frame = dynamic_cast<TVadFrame *>(Box);
                dims = frame && frame->BackRectangle->isVisible() && frame->BackRectangle->Dim &&
                       frame->BackRectangle->geometry().contains(frame->DialogPanel->geometry());
                auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                typedThere = field && Box->isAncestorOf(field) && field->isVisible();
                keywalk::type(keywalk::keyboard(*f), name);
            });
        EXPECT_EQ(seen.Buttons, (QStringList{Translate(QStringLiteral("Cancel")), Translate(QStringLiteral("OK"))}));
        EXPECT_TRUE(seen.Cut.isEmpty()) << seen.Cut.toStdString();
        EXPECT_EQ(seen.Text, Translate(QStringLiteral("BirGroupAdd")));
        EXPECT_TRUE(inWindow) << "asked in a window of its own";
        EXPECT_TRUE(dims) << "no backdrop over the records screen";
        EXPECT_TRUE(typedThere) << "the focus is not on the name's field";
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_EQ(tree->findItems(name, Qt::MatchRecursive).size(), 1) << "the group was not added";
        pkRecordsStay(*f);
        pkBackToMain(*f);
        keywalk::escapeWarnsOnMain(*f);
        f.reset();
        keywalk::resetTextSize();
    }
}
