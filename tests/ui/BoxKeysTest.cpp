// Boxes over a plain window and the keys as the window system delivers them:
// a key held down answers one box once, never the box under it; a box holds
// the keys while it is the topmost frame of the window it lies in, and leaves
// them to a frame laid over it.
#include "common/Wait.h"
#include "common/WindowKeys.h"
#include "foundation/Public.h"
#include "ui/Frame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VirtualKeyboard.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen with a text field, laid over the host as the program's screens are.
struct TBkScreen : TVadFrame {
    TBkScreen() : TVadFrame(TFrameShowType::Margin, 320, 480) { Edit->setGeometry(10, 10, 200, 30); }
    void ShowFrame()
    {
        AttachToHost();
        InstallKeys([](TVadFrame *) {});
        FinishShow();
        TakeFocus(Edit);
    }
    QLineEdit *Edit = new QLineEdit(DialogPanel);
};

const TMsgDlgButtons bkOkCancel = TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel;

} // namespace

// A plain widget standing in for the main window, shown and active.
struct BoxKeys : ::testing::Test {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<TPlainFrameHost> host;
    int windowKeys = 0;
    void SetUp() override
    {
        window->resize(640, 960);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        // The window acts on Escape, as the main window does.
        host->SetKeyHandler([this](int &Key, QChar &, Qt::KeyboardModifiers) {
            if (Key == vkEscape) {
                Key = 0;
                ++windowKeys;
            }
        });
        VKHandler->IsKeyboardShow = false;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testutil::WaitMs));
    }
    void TearDown() override { FrameHost_ = nullptr; }
    QWindow *keys() const { return window->windowHandle(); }
};

// Two boxes, one over the other (a failure told while a question is up): Enter,
// Space or Escape held at the top one answers it once; the question under it
// stays up with its calm answer focused, and a key pressed apart answers it.
TEST_F(BoxKeys, AHeldKeyAnswersTheTopBoxOnly)
{
    struct Case {
        const char *What;
        bool TopAsks; // the top one is a question too
        Qt::Key Key;
        int Result;
    };
    const Case cases[] = {
        {"message over a question, Enter", false, Qt::Key_Return, mrOk},
        {"message over a question, Space", false, Qt::Key_Space, mrOk},
        {"message over a question, Escape", false, Qt::Key_Escape, mrOk},
        {"question over a question, Enter", true, Qt::Key_Return, mrCancel},
        {"question over a question, Space", true, Qt::Key_Space, mrCancel},
        {"question over a question, Escape", true, Qt::Key_Escape, mrCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        windowKeys = 0;
        TMessageDlgFrame under;
        int underClosed = 0, topClosed = 0;
        under.ShowFrame(QStringLiteral("Delete 30 records?"), [&underClosed](TVadFrame *) { ++underClosed; }, bkOkCancel);
        TMessageDlgFrame topQuestion;
        TMessageBoxFrame topMessage;
        TVadFrame *top = &topMessage;
        const auto closeTop = [&topClosed](TVadFrame *) { ++topClosed; };
        if (c.TopAsks) {
            topQuestion.ShowFrame(QStringLiteral("Keep the photos?"), closeTop, bkOkCancel);
            top = &topQuestion;
        } else {
            topMessage.ShowFrame(QStringLiteral("The backup folder takes no writes."), closeTop);
        }
        ASSERT_TRUE(top->isAncestorOf(QApplication::focusWidget()));

        winkeys::hold([this] { return keys(); }, c.Key);
        EXPECT_EQ(topClosed, 1);
        EXPECT_EQ(top->ModalResult, c.Result);
        EXPECT_EQ(underClosed, 0) << "the box under it was answered unseen";
        EXPECT_TRUE(under.isVisible() && !under.IsClosing());
        EXPECT_EQ(QApplication::focusWidget(), under.CancelButton);
        EXPECT_EQ(windowKeys, 0);

        winkeys::send(keys(), QEvent::KeyPress, Qt::Key_Return);
        winkeys::send(keys(), QEvent::KeyRelease, Qt::Key_Return);
        EXPECT_EQ(underClosed, 1);
        EXPECT_EQ(under.ModalResult, mrCancel);
        EXPECT_EQ(windowKeys, 0);
        ASSERT_TRUE(testutil::waitFor([&] { return !under.IsAttached() && !top->IsAttached(); }));
    }
}

// The box takes the keys back from wherever else in its window they are put
// while it is the topmost frame there, also once the frame host is another
// window's (a box in a window of its own is up); a screen laid over the box
// keeps them until it goes.
TEST_F(BoxKeys, ABoxHoldsTheKeysWhileTopmostInItsWindow)
{
    TBkScreen under;
    under.ShowFrame();
    TMessageBoxFrame box;
    box.ShowFrame(QStringLiteral("Saved."), [](TVadFrame *) {});
    ASSERT_EQ(QApplication::focusWidget(), box.OkButton);

    // A screen under the box handing the keys back to its field.
    under.Edit->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), box.OkButton);

    // Another window hosts the frames for a while.
    QWidget other;
    TPlainFrameHost otherHost(&other);
    FrameHost_ = &otherHost;
    under.Edit->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), box.OkButton);
    FrameHost_ = host.get();

    // A screen laid over the box keeps the keys, and Escape closes it alone.
    TBkScreen over;
    over.ShowFrame();
    EXPECT_EQ(QApplication::focusWidget(), over.Edit);
    over.Edit->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), over.Edit);
    winkeys::send(keys(), QEvent::KeyPress, Qt::Key_Escape);
    winkeys::send(keys(), QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_EQ(over.ModalResult, mrCancel);
    EXPECT_TRUE(box.isVisible() && !box.IsClosing());
    EXPECT_TRUE(box.isAncestorOf(QApplication::focusWidget())) << "the box has not the keys back";
    ASSERT_TRUE(testutil::waitFor([&] { return !over.IsAttached(); }));
    under.Edit->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), box.OkButton);
    EXPECT_EQ(windowKeys, 0);
}
