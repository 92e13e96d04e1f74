// Keys held down past the repeat delay, delivered as X delivers them: the
// press, pairs of auto-repeated releases and presses, the release. A held key
// acts once, as a key pressed and let go does: it closes one screen, popup or
// list, answers a box once, and never counts as the main window's second
// Escape; the next key, pressed apart, acts as before. Held on a real X
// server too, repeated by the server's own auto-repeat while the machine and
// the server are busy.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"
#include "common/BusyMachine.h"
#include "common/OtherProgram.h"
#include "common/XKeyboard.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "ui/DropDownBox.h"
#include "ui/MenuFrame.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

const QString hkTyped = QStringLiteral("王小明");

// The main window runs and has not warned 再按一次退出.
void hkMainCalm(TMainForm &F)
{
    EXPECT_TRUE(F.isVisible()) << "the program quit";
    EXPECT_TRUE(F.IsFirstBack) << "the key counted as a first Escape on the main window";
}

bool hkShown(const TVadFrame *Frame) { return Frame && Frame->IsAttached() && Frame->isVisible() && !Frame->IsClosing(); }

// The records screen is the topmost one and holds the keys.
void hkRecordsOnTop(TMainForm &F)
{
    ASSERT_TRUE(testutil::letFrameTimersRun());
    EXPECT_TRUE(hkShown(F.BirDBFrame)) << "the records screen closed";
    EXPECT_EQ(keywalk::topFrame(F), F.BirDBFrame);
    QWidget *w = QApplication::focusWidget();
    EXPECT_TRUE(w && F.BirDBFrame->isAncestorOf(w) && w->isVisible()) << "the keys are not on the records screen";
    hkMainCalm(F);
}

// The editor with the typed name is the topmost screen.
void hkEditorStays(TMainForm &F)
{
    ASSERT_TRUE(testutil::letFrameTimersRun());
    TBirFrame *e = keywalk::editor(F);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(hkShown(e)) << "the editor closed";
    EXPECT_EQ(e->NameEdit->text(), hkTyped) << "the typed name is lost";
    EXPECT_EQ(keywalk::topFrame(F), e);
    EXPECT_TRUE(hkShown(F.BirDBFrame)) << "the records screen closed";
    hkMainCalm(F);
}

// A plain Escape closes the topmost screen, which was Top.
void hkEscapeCloses(TMainForm &F, TVadFrame *Top)
{
    ASSERT_EQ(keywalk::topFrame(F), Top);
    keywalk::windowClick(F, Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitDetached(Top)) << "a plain Escape leaves the screen open";
}

// The question 保存參數 over the main window, not answered, on 取消.
TMessageDlgFrame *hkQuestion(TMainForm &F)
{
    TMessageDlgFrame *q = F.SysOpFrame ? F.SysOpFrame->MessageDlgFrame.get() : nullptr;
    return hkShown(q) ? q : nullptr;
}

void hkQuestionStays(TMainForm &F, int Before)
{
    ASSERT_TRUE(testutil::letFrameTimersRun());
    TMessageDlgFrame *q = hkQuestion(F);
    ASSERT_NE(q, nullptr) << "the question was answered unseen";
    EXPECT_EQ(q->CaptionLabel->text(), Translate(QStringLiteral("SaveOp")));
    EXPECT_EQ(QApplication::focusWidget(), q->CancelButton);
    EXPECT_EQ(DidIriz1->SysOp->ShowBirDateMode, Before);
    hkMainCalm(F);
}

int hkBefore = 0;

// 生日日期顯示 changed on the options screen.
void hkChanged(TMainForm &F)
{
    hkBefore = DidIriz1->SysOp->ShowBirDateMode;
    keywalk::changeAChoice(F, hkBefore == 2 ? 0 : 2);
}

// ... and Escape pressed: the question is up.
void hkAsked(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(hkChanged(F));
    keywalk::windowClick(F, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(hkQuestionStays(F, hkBefore));
}

// The question was answered once, with 取消: nothing saved, and no key went on
// to the main window (Enter there would open a module, Escape warn).
void hkAnsweredOnce(TMainForm &F)
{
    ASSERT_TRUE(testutil::letFrameTimersRun());
    EXPECT_EQ(hkQuestion(F), nullptr) << "the question stays";
    EXPECT_EQ(F.SysOpFrame->MessageDlgFrame->ModalResult, mrCancel);
    EXPECT_EQ(DidIriz1->SysOp->ShowBirDateMode, hkBefore);
    EXPECT_EQ(keywalk::topFrame(F), nullptr) << "a key went on and opened a screen";
    hkMainCalm(F);
    ASSERT_NO_FATAL_FAILURE(keywalk::focusOnMain(F));
}

// A popup of the window's own is up and has the keyboard.
void hkPopupUp()
{
    ASSERT_TRUE(testutil::waitFor([] {
        QWidget *p = QApplication::activePopupWidget();
        return p && p->isVisible() && QGuiApplication::focusWindow() == p->windowHandle();
    })) << "no popup came up";
}

// 刪除 on the records screen, then a person tapped: 是否刪除記錄 is up.
int hkPersons = 0;

TMessageDlgFrame *hkDeleteQuestion(TMainForm &F)
{
    TMessageDlgFrame *q = F.BirDBFrame ? F.BirDBFrame->MessageDlgFrame : nullptr;
    return hkShown(q) ? q : nullptr;
}

void hkDeleteAsked(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(F));
    hkPersons = DidIriz1->VadDB->BirRecordCount();
    ASSERT_GT(hkPersons, 0);
    keywalk::tap(F.BirDBFrame->BirDelFuncSB);
    QListWidget *l = F.BirDBFrame->BirListView;
    const QRect r = l->visualItemRect(l->item(0));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 120, r.center().y()));
    ASSERT_TRUE(testutil::waitFor([&F] { return hkDeleteQuestion(F) != nullptr; })) << "no question";
    ASSERT_TRUE(testutil::letFrameTimersRun());
    EXPECT_EQ(QApplication::focusWidget(), hkDeleteQuestion(F)->CancelButton);
}

// The question was answered once, with 取消: nobody deleted, the records
// screen on top.
void hkDeleteAnsweredOnce(TMainForm &F)
{
    EXPECT_EQ(hkDeleteQuestion(F), nullptr) << "the question stays";
    EXPECT_EQ(F.BirDBFrame->MessageDlgFrame->ModalResult, mrCancel);
    EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), hkPersons) << "a person was deleted";
    hkRecordsOnTop(F);
}

// The options screen's list of a choice, closed by Escape: the box has the keys.
void hkDropDownBoxFocused(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openOptions(F));
    TSysOpFrame &s = *F.SysOpFrame;
    keywalk::clickRow(s.OpListView, s.Item(QStringLiteral("ShowBirDateMode"))->ListViewItem_);
    ASSERT_TRUE(testutil::waitFor([&s] { return s.OpCB->IsDroppedDown(); })) << "no list for the row";
    keywalk::windowClick(F, Qt::Key_Escape);
    ASSERT_FALSE(s.OpCB->IsDroppedDown());
    ASSERT_TRUE(s.OpCB->hasFocus());
}

// The held key opened the list, and nothing in it took the key.
void hkDropDownListOpen(TMainForm &F)
{
    EXPECT_TRUE(F.SysOpFrame->OpCB->IsDroppedDown()) << "the list closed as it opened";
    EXPECT_TRUE(F.SysOpFrame->OpCB->DropList()->hasFocus());
    hkMainCalm(F);
}

void hkDropDownListCloses(TMainForm &F)
{
    keywalk::windowClick(F, Qt::Key_Escape);
    EXPECT_FALSE(F.SysOpFrame->OpCB->IsDroppedDown());
    EXPECT_EQ(hkQuestion(F), nullptr);
}

// The focus moves counted while a key is held.
int hkFocusMoves = 0;
QMetaObject::Connection hkFocusCount;

struct THoldCase {
    const char *Id;
    std::function<void(TMainForm &)> To; // up to what the key is held at
    Qt::Key Key;
    std::function<void(TMainForm &)> After; // what is on screen once it is let go
    std::function<void(TMainForm &)> Then;  // a key pressed apart: acts as before
};

void PrintTo(const THoldCase &C, std::ostream *O) { *O << C.Id; }

const THoldCase HoldCases[] = {
    {"EditorWithATypedName_Escape", [](TMainForm &F) { keywalk::typeName(F, hkTyped); }, Qt::Key_Escape,
     hkRecordsOnTop, [](TMainForm &F) { hkEscapeCloses(F, F.BirDBFrame); }},
    {"EditorNameField_Letter", [](TMainForm &F) { keywalk::typeName(F, hkTyped); }, Qt::Key_A,
     [](TMainForm &F) {
         // Typing repeats: the first press and each repeated one.
         EXPECT_EQ(keywalk::editor(F)->NameEdit->text(), hkTyped + QString(1 + winkeys::HeldRepeats, u'a'));
         EXPECT_EQ(keywalk::topFrame(F), keywalk::editor(F));
         hkMainCalm(F);
     },
     [](TMainForm &) {}},
    {"EditorNameField_Tab",
     [](TMainForm &F) {
         ASSERT_NO_FATAL_FAILURE(keywalk::typeName(F, hkTyped));
         hkFocusMoves = 0;
         hkFocusCount = QObject::connect(qApp, &QApplication::focusChanged, [] { ++hkFocusMoves; });
     },
     Qt::Key_Tab,
     [](TMainForm &F) {
         QObject::disconnect(hkFocusCount);
         // Each press moves it on, the repeated ones too, round the editor.
         EXPECT_EQ(hkFocusMoves, 1 + winkeys::HeldRepeats);
         QWidget *w = QApplication::focusWidget();
         EXPECT_TRUE(w && keywalk::editor(F)->isAncestorOf(w) && w->isVisible());
         hkEditorStays(F);
     },
     [](TMainForm &) {}},
    {"Records_Escape", keywalk::openRecords, Qt::Key_Escape,
     [](TMainForm &F) {
         ASSERT_TRUE(testutil::waitDetached(F.BirDBFrame));
         EXPECT_EQ(keywalk::topFrame(F), nullptr);
         hkMainCalm(F);
     },
     [](TMainForm &) {}},
    {"OptionsAfterAChange_Escape", hkChanged, Qt::Key_Escape, [](TMainForm &F) { hkQuestionStays(F, hkBefore); },
     [](TMainForm &F) {
         keywalk::windowClick(F, Qt::Key_Escape);
         hkAnsweredOnce(F);
     }},
    {"SaveQuestion_Escape", hkAsked, Qt::Key_Escape, hkAnsweredOnce, [](TMainForm &) {}},
    {"SaveQuestion_Enter", hkAsked, Qt::Key_Return, hkAnsweredOnce, [](TMainForm &) {}},
    {"SaveQuestion_Space", hkAsked, Qt::Key_Space, hkAnsweredOnce, [](TMainForm &) {}},
    {"DeleteQuestion_Escape", hkDeleteAsked, Qt::Key_Escape, hkDeleteAnsweredOnce,
     [](TMainForm &F) { hkEscapeCloses(F, F.BirDBFrame); }},
    {"MainWindow_Escape", [](TMainForm &) {}, Qt::Key_Escape,
     [](TMainForm &F) {
         EXPECT_TRUE(F.isVisible()) << "the program quit";
         EXPECT_FALSE(F.IsFirstBack) << "再按一次退出 is not shown";
     },
     [](TMainForm &F) {
         keywalk::windowClick(F, Qt::Key_Escape);
         EXPECT_FALSE(F.isVisible()) << "a second Escape does not quit";
     }},
    {"MainMenu_Escape", [](TMainForm &F) { keywalk::tap(F.MenuButton); }, Qt::Key_Escape,
     [](TMainForm &F) {
         ASSERT_TRUE(testutil::letFrameTimersRun());
         EXPECT_FALSE(hkShown(F.MenuFrame)) << "the menu stays";
         EXPECT_EQ(keywalk::topFrame(F), nullptr);
         hkMainCalm(F);
     },
     [](TMainForm &) {}},
    {"RecordsGroupMenu_Escape",
     [](TMainForm &F) {
         ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(F));
         keywalk::tap(F.BirDBFrame->BirGroupSB);
         ASSERT_TRUE(hkShown(F.BirDBFrame->MenuFrame));
     },
     Qt::Key_Escape,
     [](TMainForm &F) {
         EXPECT_FALSE(hkShown(F.BirDBFrame->MenuFrame)) << "the menu stays";
         hkRecordsOnTop(F);
     },
     [](TMainForm &F) { hkEscapeCloses(F, F.BirDBFrame); }},
    {"EditorPhotoMenu_Escape",
     [](TMainForm &F) {
         ASSERT_NO_FATAL_FAILURE(keywalk::typeName(F, hkTyped));
         keywalk::tap(keywalk::editor(F)->CameraButton);
         hkPopupUp();
     },
     Qt::Key_Escape,
     [](TMainForm &F) {
         EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stays";
         hkEditorStays(F);
     },
     [](TMainForm &F) { hkEscapeCloses(F, keywalk::editor(F)); }},
    {"RecordsSortList_Escape",
     [](TMainForm &F) {
         ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(F));
         keywalk::tap(F.BirDBFrame->BirOrderByCB);
         hkPopupUp();
     },
     Qt::Key_Escape,
     [](TMainForm &F) {
         EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stays";
         hkRecordsOnTop(F);
     },
     [](TMainForm &F) { hkEscapeCloses(F, F.BirDBFrame); }},
    {"OptionsDropDownBox_Space", hkDropDownBoxFocused, Qt::Key_Space, hkDropDownListOpen, hkDropDownListCloses},
    {"OptionsDropDownBox_Enter", hkDropDownBoxFocused, Qt::Key_Return, hkDropDownListOpen, hkDropDownListCloses},
    {"OptionsDropDownList_Escape",
     [](TMainForm &F) {
         ASSERT_NO_FATAL_FAILURE(keywalk::openOptions(F));
         TSysOpFrame &s = *F.SysOpFrame;
         keywalk::clickRow(s.OpListView, s.Item(QStringLiteral("ShowBirDateMode"))->ListViewItem_);
         ASSERT_TRUE(testutil::waitFor([&s] { return s.OpCB->IsDroppedDown(); })) << "no list for the row";
     },
     Qt::Key_Escape,
     [](TMainForm &F) {
         ASSERT_TRUE(testutil::letFrameTimersRun());
         EXPECT_FALSE(F.SysOpFrame->OpCB->IsDroppedDown()) << "the list stays";
         EXPECT_TRUE(hkShown(F.SysOpFrame)) << "the options screen closed";
         EXPECT_EQ(keywalk::topFrame(F), F.SysOpFrame);
         EXPECT_EQ(hkQuestion(F), nullptr);
         hkMainCalm(F);
     },
     [](TMainForm &F) { hkEscapeCloses(F, F.SysOpFrame); }},
};

const THoldCase &hkCase(const char *Id)
{
    for (const THoldCase &c : HoldCases)
        if (std::string_view(c.Id) == Id)
            return c;
    throw std::logic_error(Id);
}

// Plain Escapes close the screens still open, one each; then the main window
// warns as before.
void hkCloseTheRest(TMainForm &F)
{
    if (!F.isVisible())
        return;
    for (TVadFrame *top = keywalk::topFrame(F); top; top = keywalk::topFrame(F))
        ASSERT_NO_FATAL_FAILURE(hkEscapeCloses(F, top));
    keywalk::escapeWarnsOnMain(F);
}

} // namespace

struct HeldKeys : keywalk::Folder, ::testing::WithParamInterface<THoldCase> {};

TEST_P(HeldKeys, ActsOnce)
{
    const THoldCase &c = GetParam();
    auto f = keywalk::start();
    ASSERT_NO_FATAL_FAILURE(c.To(*f));
    ASSERT_NO_FATAL_FAILURE(keywalk::hold(*f, c.Key));
    ASSERT_NO_FATAL_FAILURE(c.After(*f));
    ASSERT_NO_FATAL_FAILURE(c.Then(*f));
    hkCloseTheRest(*f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldKeys, ::testing::ValuesIn(HoldCases),
                         [](const ::testing::TestParamInfo<THoldCase> &I) { return std::string(I.param.Id); });

namespace {

// X's own auto-repeat for the holds: fast, so that a hold makes many repeats.
constexpr int hxRepeatDelayMs = 200;
constexpr int hxRepeatEveryMs = 10;
// The repeats a hold lasts: enough that a repeat taken for a key pressed
// anew shows on a busy machine.
constexpr int hxRepeats = 100;
// Sent after a key is let go: once the program has it, it has had the release.
constexpr Qt::Key hxMark = Qt::Key_Pause;

// What the X server handed the program's windows: the presses of Key (the
// first and the repeated ones); the mark is taken here and goes no further.
class THxSeen : public QObject {
public:
    explicit THxSeen(Qt::Key Key) : FKey(Key) { qApp->installEventFilter(this); }
    ~THxSeen() override { qApp->removeEventFilter(this); }
    int Presses = 0;
    bool Marked = false;

protected:
    bool eventFilter(QObject *O, QEvent *E) override
    {
        if (!O->isWindowType() || (E->type() != QEvent::KeyPress && E->type() != QEvent::KeyRelease))
            return false;
        const int key = static_cast<QKeyEvent *>(E)->key();
        if (key == hxMark) {
            Marked |= E->type() == QEvent::KeyRelease;
            return true;
        }
        Presses += key == FKey && E->type() == QEvent::KeyPress;
        return false;
    }

private:
    const Qt::Key FKey;
};

// While set, a repeat's press reaches the program only once it has handled
// the release before it (LatePress.c).
extern "C" int velmora_late_press;

// The presses the last hold on X delivered.
int hxPresses = 0;

// Key held on the X server as a person holds it, until the program has seen it
// repeat hxRepeats times (or has quit), then let go; back once the program has
// had the release and its frames' timers have run.
void hxHold(TMainForm &F, xkeys::TXKeyboard &Keyboard, Qt::Key Key)
{
    THxSeen seen(Key);
    ASSERT_TRUE(Keyboard.Press(Key));
    const bool held = testutil::waitFor([&] { return seen.Presses > hxRepeats || !F.isVisible(); });
    ASSERT_TRUE(Keyboard.Release(Key));
    ASSERT_TRUE(Keyboard.Press(hxMark) && Keyboard.Release(hxMark));
    ASSERT_TRUE(held) << "the server did not repeat the key";
    ASSERT_TRUE(testutil::waitFor([&] { return seen.Marked || !F.isVisible(); })) << "the release never came";
    hxPresses = seen.Presses;
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

// The held-key cases met most on a busy machine, and a letter typed by the
// server's repeats, as many as it sent.
const THoldCase XHoldCases[] = {
    hkCase("MainWindow_Escape"),
    hkCase("EditorWithATypedName_Escape"),
    {"EditorNameField_Letter", [](TMainForm &F) { keywalk::typeName(F, hkTyped); }, Qt::Key_A,
     [](TMainForm &F) {
         EXPECT_EQ(keywalk::editor(F)->NameEdit->text(), hkTyped + QString(hxPresses, u'a'));
         EXPECT_EQ(keywalk::topFrame(F), keywalk::editor(F));
         hkMainCalm(F);
     },
     [](TMainForm &F) { hkEscapeCloses(F, keywalk::editor(F)); }},
    hkCase("OptionsAfterAChange_Escape"),
    hkCase("SaveQuestion_Enter"),
    hkCase("DeleteQuestion_Escape"),
    hkCase("OptionsDropDownBox_Space"),
    hkCase("OptionsDropDownBox_Enter"),
};

} // namespace

// The X server's keyboard, repeating fast.
struct THxKeyboard : keywalk::Folder {
    std::unique_ptr<xkeys::TXKeyboard> keyboard;
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        keyboard = std::make_unique<xkeys::TXKeyboard>();
        ASSERT_TRUE(keyboard->IsOpen()) << "no XTest on the display";
        ASSERT_TRUE(keyboard->SetRepeat(hxRepeatDelayMs, hxRepeatEveryMs));
    }
};

struct HeldKeysOnX : THxKeyboard, ::testing::WithParamInterface<THoldCase> {};
struct HeldKeyLetGoElsewhere : THxKeyboard {};

TEST_P(HeldKeysOnX, ActsOnceOnABusyMachine)
{
    const THoldCase &c = GetParam();
    auto f = keywalk::start();
    ASSERT_NO_FATAL_FAILURE(c.To(*f));
    {
        testutil::TBusyMachine busy(dir.path());
        ASSERT_TRUE(busy.Up()) << "the load did not start";
        ASSERT_NO_FATAL_FAILURE(hxHold(*f, *keyboard, c.Key));
    }
    ASSERT_NO_FATAL_FAILURE(c.After(*f));
    ASSERT_NO_FATAL_FAILURE(c.Then(*f));
    hkCloseTheRest(*f);
}

// The race a busy machine runs, at its exact moment in every repeat: the
// program handles the release of each repeat before its press is read.
TEST_P(HeldKeysOnX, ActsOnceWhenTheRepeatIsReadLate)
{
    const THoldCase &c = GetParam();
    auto f = keywalk::start();
    ASSERT_NO_FATAL_FAILURE(c.To(*f));
    __atomic_store_n(&velmora_late_press, 1, __ATOMIC_RELEASE);
    hxHold(*f, *keyboard, c.Key);
    __atomic_store_n(&velmora_late_press, 0, __ATOMIC_RELEASE);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(c.After(*f));
    ASSERT_NO_FATAL_FAILURE(c.Then(*f));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldKeysOnX, ::testing::ValuesIn(XHoldCases),
                         [](const ::testing::TestParamInfo<THoldCase> &I) { return std::string(I.param.Id); });

// A key held as the user goes to another program and let go there never comes
// up here; pressed again once the user is back, it acts as a key pressed anew.
TEST_F(HeldKeyLetGoElsewhere, ActsAgainOnceTheUserIsBack)
{
    auto f = keywalk::start();
    ASSERT_NO_FATAL_FAILURE(keywalk::typeName(*f, hkTyped));
    {
        THxSeen seen(Qt::Key_Space);
        ASSERT_TRUE(keyboard->Press(Qt::Key_Space));
        ASSERT_TRUE(testutil::waitFor([&seen] { return seen.Presses > 0; }));
    }
    testutil::TOtherProgram other;
    ASSERT_TRUE(other.Start()) << "the other program did not take the keyboard";
    ASSERT_TRUE(testutil::waitFor([] { return QGuiApplication::focusWindow() == nullptr; }));
    ASSERT_TRUE(keyboard->Release(Qt::Key_Space));
    // Back: what the window asks of the server carries a time later than the
    // other program's taking of the keyboard (a property of it changes).
    f->setWindowTitle(f->windowTitle() + u'.');
    QGuiApplication::sync();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get(), testutil::WaitMs));
    QCheckBox *box = keywalk::editor(*f)->HourGoodChk;
    keywalk::tap(box);
    ASSERT_TRUE(box->hasFocus());
    const bool ticked = box->isChecked();
    THxSeen seen(Qt::Key_Space);
    ASSERT_TRUE(keyboard->Press(Qt::Key_Space) && keyboard->Release(Qt::Key_Space));
    ASSERT_TRUE(keyboard->Press(hxMark) && keyboard->Release(hxMark));
    ASSERT_TRUE(testutil::waitFor([&seen] { return seen.Marked; }));
    EXPECT_NE(box->isChecked(), ticked) << "Space on the box was taken for the held key's repeat";
}

namespace {

// A key whose press reached the program and whose release went elsewhere
// (to a window that had gone): then, Age ms after that press, the key is
// pressed again, with the key Between pressed and let go in the meantime.
struct TLostCase {
    const char *Name;
    unsigned long AgeMs;
    Qt::Key Between;
};

const TLostCase LostCases[] = {
    {"later than a repeat comes", 10000, Qt::Key_unknown},
    {"at once, after another key", 0, Qt::Key_Down},
};

} // namespace

struct HeldKeyReleaseLost : THxKeyboard {};

// The next press acts: a letter pressed on the records screen, its release
// lost, is typed when pressed again in a new person's name.
TEST_F(HeldKeyReleaseLost, TheNextPressActs)
{
    for (const TLostCase &c : LostCases) {
        SCOPED_TRACE(c.Name);
        auto f = keywalk::start();
        ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(*f));
        {
            THxSeen seen(Qt::Key_A);
            const unsigned long now = keyboard->ServerTime();
            ASSERT_GT(now, c.AgeMs);
            ASSERT_TRUE(keyboard->SendPress(f->winId(), Qt::Key_A, now - c.AgeMs));
            ASSERT_TRUE(testutil::waitFor([&seen] { return seen.Presses == 1; })) << "the press never came";
        }
        if (c.Between != Qt::Key_unknown) {
            THxSeen seen(c.Between);
            keyboard->Tap(c.Between);
            keyboard->Tap(hxMark);
            ASSERT_TRUE(testutil::waitFor([&seen] { return seen.Marked; }));
        }
        keywalk::tap(f->BirDBFrame->BirMenuButton);
        ASSERT_TRUE(hkShown(f->BirDBFrame->MenuFrame));
        keywalk::clickRow(f->BirDBFrame->MenuFrame->MenuListView, 0);
        ASSERT_TRUE(testutil::waitFor([&f] { return hkShown(keywalk::editor(*f)); })) << "no editor";
        QLineEdit *name = keywalk::editor(*f)->NameEdit;
        keywalk::tap(name);
        ASSERT_TRUE(name->hasFocus());
        THxSeen seen(Qt::Key_A);
        keyboard->Tap(Qt::Key_A);
        keyboard->Tap(hxMark);
        ASSERT_TRUE(testutil::waitFor([&seen] { return seen.Marked; }));
        EXPECT_EQ(name->text(), QStringLiteral("a")) << "the letter was taken for a repeat of the key let go";
    }
}

// An X server without XKB, as the program's connection sees it (the test
// program's lookup of the extension says so while VELMORA_TEST_NO_XKB is
// set): the program starts and takes keys as before. Alt opens the menu,
// Enter its first line, Tab moves on the options screen, Escape closes it.
struct KeysWithoutXkb : THxKeyboard {};

TEST_F(KeysWithoutXkb, TheProgramStartsAndTakesKeys)
{
    if (!qEnvironmentVariableIsSet("VELMORA_TEST_NO_XKB"))
        GTEST_SKIP() << "needs a server the program sees without XKB";
    auto f = keywalk::start();
    keyboard->Tap(Qt::Key_Alt);
    ASSERT_TRUE(testutil::waitFor([&f] { return hkShown(f->MenuFrame); })) << "Alt opened no menu";
    keyboard->Tap(Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&f] { return hkShown(f->SysOpFrame); })) << "Enter opened no screen";
    ASSERT_TRUE(testutil::waitFor([&f] { return f->SysOpFrame->isAncestorOf(QApplication::focusWidget()); }));
    QWidget *first = QApplication::focusWidget();
    keyboard->Tap(Qt::Key_Tab);
    EXPECT_TRUE(testutil::waitFor([first] { return QApplication::focusWidget() != first; })) << "Tab moved nothing";
    keyboard->Tap(Qt::Key_Escape);
    EXPECT_TRUE(testutil::waitDetached(f->SysOpFrame)) << "Escape left the options open";
}
