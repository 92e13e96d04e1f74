// Keys as the window system delivers them around popups and frames: the press
// goes to the popup, list or dialog that has the keyboard, the release to
// whatever holds the focus once it has closed. Escape there closes that popup
// alone; Tab goes round the topmost frame and never reaches a screen under it.
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "almanac/dates/LLFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/StylesHelper.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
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

std::unique_ptr<TMainForm> pkStart()
{
    auto f = std::make_unique<TMainForm>();
    f->show();
    EXPECT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get(), testutil::WaitMs));
    return f;
}

void pkTap(QWidget *W)
{
    ASSERT_NE(W, nullptr);
    ASSERT_TRUE(W->isVisible()) << W->objectName().toStdString() << " is not on screen";
    QTest::mouseClick(W, Qt::LeftButton);
}

void pkClickRow(QListWidget *List, int Row)
{
    QCoreApplication::processEvents();
    List->scrollToItem(List->item(Row));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
}

// The widget a key press goes to: the open popup, else the focused widget of
// the window that is active (a dialog of its own over the main window).
QWidget *pkKeyboard(QWidget &Main)
{
    if (QWidget *p = QApplication::activePopupWidget())
        return p->focusWidget() ? p->focusWidget() : p;
    QWidget *w = QApplication::focusWidget();
    if (QWidget *m = QApplication::activeModalWidget(); m && (!w || w->window() != m))
        return m->focusWidget() ? m->focusWidget() : m;
    return w ? w : &Main;
}

// A key pressed and let go as a person types it.
void pkKey(QWidget &Main, Qt::Key Key, Qt::KeyboardModifiers Mods = {})
{
    QTest::keyPress(pkKeyboard(Main), Key, Mods);
    QTest::keyRelease(pkKeyboard(Main), Key, Mods);
}

// Text typed into W as an input method gives it, character by character.
void pkType(QWidget *W, const QString &Text)
{
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, W, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The topmost screen open over the main window.
TVadFrame *pkTop(TMainForm &F)
{
    const QObjectList &kids = F.children();
    for (auto i = kids.size(); i-- > 0;)
        if (auto *f = dynamic_cast<TVadFrame *>(kids[i]); f && f->isVisible() && !f->IsClosing())
            return f;
    return nullptr;
}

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
            QTest::keyPress(pkKeyboard(F), Qt::Key_Escape);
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

bool pkPopupUp() { return QApplication::activePopupWidget() != nullptr; }

// Module 18: the records screen.
void pkOpenRecords(TMainForm &F)
{
    pkClickRow(F.SoftListView, 1);
    ASSERT_TRUE(F.BirDBFrame && F.BirDBFrame->IsAttached() && F.BirDBFrame->isVisible());
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

TBirFrame *pkEditor(TMainForm &F)
{
    TBirFrameShow *s = F.BirDBFrame ? F.BirDBFrame->BirFrameShow.get() : nullptr;
    return s ? s->BirFrame : nullptr;
}

const QString pkTyped = QStringLiteral("王小明");

// Records, +, 新增生日, a name typed.
void pkOpenNewPerson(TMainForm &F)
{
    pkOpenRecords(F);
    pkTap(F.BirDBFrame->BirMenuButton);
    ASSERT_TRUE(F.BirDBFrame->MenuFrame && F.BirDBFrame->MenuFrame->IsAttached());
    pkClickRow(F.BirDBFrame->MenuFrame->MenuListView, 0);
    ASSERT_TRUE(pkEditor(F) && pkEditor(F)->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

void pkTypeName(TMainForm &F)
{
    pkOpenNewPerson(F);
    TBirFrame *e = pkEditor(F);
    pkTap(e->NameEdit);
    pkType(e->NameEdit, pkTyped);
    ASSERT_EQ(e->NameEdit->text(), pkTyped);
}

void pkEditorStays(TMainForm &F)
{
    TBirFrame *e = pkEditor(F);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsAttached() && e->isVisible() && !e->IsClosing()) << "the editor closed";
    EXPECT_EQ(e->NameEdit->text(), pkTyped) << "the typed name is lost";
    EXPECT_TRUE(F.BirDBFrame->IsAttached() && !F.BirDBFrame->IsClosing()) << "the records screen closed";
    EXPECT_EQ(pkTop(F), e);
}

void pkRecordsStay(TMainForm &F)
{
    EXPECT_TRUE(F.BirDBFrame->IsAttached() && F.BirDBFrame->isVisible() && !F.BirDBFrame->IsClosing())
        << "the records screen closed";
    EXPECT_EQ(pkTop(F), F.BirDBFrame);
}

// The photo menu: the camera button's list.
void pkPhotoMenu(TMainForm &F) { pkTap(pkEditor(F)->CameraButton); }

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
         ASSERT_TRUE(pkPopupUp());
         // A popup takes no release that comes sooner than a double click.
         QTest::qWait(QApplication::doubleClickInterval() + 50);
     },
     [](TMainForm &F) {
         QAbstractItemView *v = pkEditor(F)->ImageCB->view();
         const QModelIndex photo = v->model()->index(pkEditor(F)->PhotoMenuID, 0);
         QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(photo).center());
     },
     [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr; }, pkEditorStays},
    {"person editor, surname list", pkTypeName, [](TMainForm &F) { pkTap(pkEditor(F)->SurNameCB); }, pkPopupUp,
     pkEditorStays},
    {"records, sort list", pkOpenRecords, [](TMainForm &F) { pkTap(F.BirDBFrame->BirOrderByCB); }, pkPopupUp,
     pkRecordsStay},
    {"records, shown records list", pkOpenRecords, [](TMainForm &F) { pkTap(F.BirDBFrame->BirRecordLoadCB); },
     pkPopupUp, pkRecordsStay},
    {"records, new group prompt",
     [](TMainForm &F) {
         pkOpenRecords(F);
         pkGroupsBefore = pkGroups(F);
     },
     [](TMainForm &F) { pkTap(F.BirDBFrame->findChild<QPushButton *>(QStringLiteral("BirGroupSB0"))); }, pkPromptUp,
     [](TMainForm &F) {
         pkRecordsStay(F);
         EXPECT_EQ(pkGroups(F), pkGroupsBefore) << "a group was added";
     }},
    {"records, find group prompt", pkOpenRecords,
     [](TMainForm &F) { pkTap(F.BirDBFrame->findChild<QPushButton *>(QStringLiteral("BirGroupSB1"))); }, pkPromptUp,
     pkRecordsStay},
    {"records, group menu", pkOpenRecords, [](TMainForm &F) { pkTap(F.BirDBFrame->BirGroupSB); },
     [] { return true; },
     [](TMainForm &F) {
         EXPECT_FALSE(F.BirDBFrame->MenuFrame->isVisible() && !F.BirDBFrame->MenuFrame->IsClosing());
         pkRecordsStay(F);
     }},
    {"main window, ≡ menu", [](TMainForm &) {}, [](TMainForm &F) { pkTap(F.MenuButton); }, [] { return true; },
     [](TMainForm &F) { EXPECT_EQ(pkTop(F), nullptr) << "the menu stays"; }},
};

// Escape on the main window warns 再按一次退出.
void pkEscapeWarnsOnMain(TMainForm &F)
{
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_EQ(pkTop(F), nullptr);
    QWidget *w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no widget holds the focus";
    EXPECT_TRUE((w == &F || F.isAncestorOf(w)) && w->isVisible()) << w->objectName().toStdString();
    ASSERT_TRUE(F.IsFirstBack);
    pkKey(F, Qt::Key_Escape);
    EXPECT_FALSE(F.IsFirstBack) << "Escape on the main window said nothing";
    EXPECT_TRUE(F.isVisible());
}

// Escape, as often as screens are open, back to the main window.
void pkBackToMain(TMainForm &F)
{
    for (int i = 0; i < 4 && pkTop(F); ++i) {
        QPointer<TVadFrame> top = pkTop(F);
        pkKey(F, Qt::Key_Escape);
        // A question for the typed change: nothing kept.
        if (TVadFrame *box = msgtest::shownBox(); box && box != top.data()) {
            QPushButton *no = box->findChild<QPushButton *>(QStringLiteral("NoButton"));
            pkTap(no && no->isVisible() ? no : box->CancelButton ? box->CancelButton : box->OkButton);
        }
        ASSERT_TRUE(testutil::letFrameTimersRun());
    }
}

struct PopupKeys : ::testing::Test {
    apptest::TProgramFolder dir;
    apptest::TNetworkGuard guard;
};

} // namespace

TEST_F(PopupKeys, EscapeAtAPopupClosesThePopupAlone)
{
    for (const TPopupCase &c : PopupCases) {
        SCOPED_TRACE(c.Name);
        auto f = pkStart();
        c.To(*f);
        if (HasFatalFailure())
            return;
        pkEscapeAt(*f, [&] { c.Open(*f); }, c.Up);
        if (HasFatalFailure())
            return;
        c.Stays(*f);
        // The screen under the popup takes its keys again.
        pkBackToMain(*f);
        pkEscapeWarnsOnMain(*f);
    }
}

namespace {

// Records, 修改, the first person, 出生地點時區: the place frame over the editor.
void pkOpenPlaceOfAPerson(TMainForm &F)
{
    pkOpenRecords(F);
    pkTap(F.BirDBFrame->BirEditFuncSB);
    pkClickRow(F.BirDBFrame->BirListView, 0);
    ASSERT_TRUE(pkEditor(F) && pkEditor(F)->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
    pkTap(pkEditor(F)->TimeZoneButton);
    ASSERT_TRUE(pkEditor(F)->LLFrame && pkEditor(F)->LLFrame->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

struct TTabCase {
    const char *Name;
    std::function<void(TMainForm &)> To;
    std::function<TVadFrame *(TMainForm &)> Top;
};

const TTabCase TabCases[] = {
    {"new person's editor", pkOpenNewPerson, pkEditor},
    {"place frame over a person's editor", pkOpenPlaceOfAPerson,
     [](TMainForm &F) -> TVadFrame * { return pkEditor(F)->LLFrame; }},
};

} // namespace

// Tab and Shift+Tab go round the topmost frame's own controls: the focus never
// lands on a screen under it, and Space there reaches nothing beneath.
TEST_F(PopupKeys, TabGoesRoundTheTopmostFrame)
{
    for (const TTabCase &c : TabCases) {
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            SCOPED_TRACE(std::string(c.Name) + (mods ? ", Shift+Tab" : ", Tab"));
            auto f = pkStart();
            c.To(*f);
            if (HasFatalFailure())
                return;
            TVadFrame *top = c.Top(*f);
            ASSERT_EQ(pkTop(*f), top);
            QSet<QWidget *> seen;
            for (int i = 0; i < 40; ++i) {
                pkKey(*f, Qt::Key_Tab, mods);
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
            pkKey(*f, Qt::Key_Space);
            ASSERT_TRUE(testutil::letFrameTimersRun());
            EXPECT_TRUE(f->BirDBFrame->IsAttached() && !f->BirDBFrame->IsClosing()) << "the records screen closed";
            EXPECT_EQ(pkTop(*f), top);
            pkBackToMain(*f);
            pkEscapeWarnsOnMain(*f);
        }
    }
}

// A frame that goes hands the keys back: after 關於, left by Escape, the main
// window holds the focus and Escape there warns again.
TEST_F(PopupKeys, KeysAreBackOnTheMainWindowAfterTheAboutPage)
{
    auto f = pkStart();
    pkTap(f->MenuButton);
    ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
    pkClickRow(f->MenuFrame->MenuListView, 2);
    ASSERT_TRUE(f->HtmlViewFrame && f->HtmlViewFrame->isVisible());
    ASSERT_TRUE(testutil::letFrameTimersRun());
    pkKey(*f, Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitFor([&f] { return !f->HtmlViewFrame->isVisible(); })) << "Escape left the page open";
    pkEscapeWarnsOnMain(*f);
}

namespace {
// A start over options saved with a style and a text size.
std::unique_ptr<TMainForm> pkStartStyled(const char *Style, float Scale)
{
    {
        TSysOp op;
        op.StyleFile = QString::fromLatin1(Style);
        op.FontScale = Scale;
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    return pkStart();
}

struct TLookCase {
    const char *Name;
    const char *Style;
    float Scale;
};

const TLookCase LookCases[] = {
    {"dark style, 100 %", "Android.fsf", 1.0f},
    {"dark style, 130 %", "Android.fsf", 1.3f},
    {"light style, 100 %", "AndroidDiamondWood.fsf", 1.0f},
    {"light style, 130 %", "AndroidDiamondWood.fsf", 1.3f},
};
} // namespace

// 新增類別 asks in the program's own dialog, as every question: over the
// records screen with its backdrop, 取消 left and 確定 right, the name typed
// into its field; 確定 adds the group and the records screen stays.
TEST_F(PopupKeys, NewGroupIsAskedInTheProgramsOwnDialog)
{
    int n = 0;
    for (const TLookCase &c : LookCases) {
        SCOPED_TRACE(c.Name);
        auto f = pkStartStyled(c.Style, c.Scale);
        pkOpenRecords(*f);
        if (HasFatalFailure())
            return;
        const QString name = QStringLiteral("同事") + QString::number(++n);
        QTreeWidget *tree = f->BirDBFrame->BirGroupTreeView;
        ASSERT_TRUE(tree->findItems(name, Qt::MatchRecursive).isEmpty());
        bool inWindow = false, dims = false, typedThere = false;
        const msgtest::TSeen seen = msgtest::answerWhile(
            [&] { pkTap(f->BirDBFrame->findChild<QPushButton *>(QStringLiteral("BirGroupSB0"))); },
            QStringLiteral("OkButton"), [&](QWidget *Box) {
                inWindow = Box->window() == f.get();
                auto *frame = dynamic_cast<TVadFrame *>(Box);
                dims = frame && frame->BackRectangle->isVisible() && frame->BackRectangle->Dim &&
                       frame->BackRectangle->geometry().contains(frame->DialogPanel->geometry());
                auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                typedThere = field && Box->isAncestorOf(field) && field->isVisible();
                pkType(pkKeyboard(*f), name);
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
        pkEscapeWarnsOnMain(*f);
        f.reset();
        GlobeStyleFontScale = 1.0f;
        GlobeStyleFontFamily.clear();
        GlobelFontScale = 1.0f;
    }
}
