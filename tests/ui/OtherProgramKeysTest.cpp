// The program never takes the keyboard from another program on the display:
// a box that opens while the user types elsewhere, or the window rebuilt after
// its first report, leaves the keys where they are. Run on an X server, beside
// a window of another process.
#include "common/OtherProgram.h"
#include "common/TestUtil.h"
#include "common/Wait.h"
#include "foundation/HeldFolder.h"
#include "foundation/Public.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testutil::TOtherProgram;

bool opOnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

struct OtherProgramKeys : ::testing::Test {
    QWidget window;
    std::unique_ptr<TPlainFrameHost> host;
    QTemporaryDir dir;
    void SetUp() override
    {
        if (!opOnX())
            GTEST_SKIP() << "needs an X server and another program on it";
        VadPublicInit();
        VKHandler->IsKeyboardShow = false;
        window.setWindowTitle(QStringLiteral("the program"));
        window.resize(800, 600);
        window.show();
        host = std::make_unique<TPlainFrameHost>(&window);
        FrameHost_ = host.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testutil::WaitMs));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testutil::WaitMs));
    }
    void TearDown() override { FrameHost_ = nullptr; }
    // The user goes to the other program: this one has no active window then.
    // It goes on hearing from the X server (a property of its window changes),
    // as a program does: what it asks of the server carries a time later than
    // the other program's taking of the keyboard, which the server honours.
    void typeElsewhere(TOtherProgram &Other)
    {
        ASSERT_TRUE(Other.Start()) << "the other program did not take the keyboard";
        ASSERT_TRUE(testutil::waitFor([] { return QGuiApplication::focusWindow() == nullptr; }));
        window.setWindowTitle(window.windowTitle() + u'.');
        QGuiApplication::sync();
    }
};

struct TBoxCase {
    const char *Name;
    // Opens the box over the window; the button it opens on.
    std::function<QPushButton *(std::unique_ptr<TVadFrame> &)> Open;
};

const TBoxCase opBoxes[] = {
    {"a message",
     [](std::unique_ptr<TVadFrame> &Box) {
         auto *b = new TMessageBoxFrame;
         Box.reset(b);
         b->ShowFrame(QStringLiteral("Saved."), {}, 140);
         return b->OkButton;
     }},
    {"a question",
     [](std::unique_ptr<TVadFrame> &Box) {
         auto *d = new TMessageDlgFrame;
         Box.reset(d);
         d->ShowFrame(QStringLiteral("Replace it?"), {}, TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel);
         return d->CancelButton;
     }},
};

} // namespace

// A box the program opens by itself while the user types in another program
// leaves the keyboard there; its button has the window's focus for when the
// user comes back.
TEST_F(OtherProgramKeys, ABoxLeavesTheKeyboardWithAnotherProgram)
{
    for (const TBoxCase &c : opBoxes) {
        SCOPED_TRACE(c.Name);
        TOtherProgram other;
        typeElsewhere(other);
        if (HasFatalFailure())
            return;
        std::unique_ptr<TVadFrame> box;
        QPushButton *button = c.Open(box);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(other.HasKeyboard(), "mine") << "the box took the keyboard from the other program";
        EXPECT_EQ(window.focusWidget(), button);
        box.reset();
        // Back to this program for the next case.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testutil::WaitMs));
    }
}

// The first report rebuilds the window for its browser, and the window asks
// for the keys it had back; later reports and later rebuilds ask for nothing:
// a rebuild while the user types in another program leaves the keys there.
TEST_F(OtherProgramKeys, ALaterRebuildLeavesTheKeyboardWithAnotherProgram)
{
    const QByteArray html = "<html><body><p>Report</p></body></html>";
    testutil::writeFile(dir.path() + QStringLiteral("/r.htm"), html);
    const TFolder folder = FolderAt(dir.path());
    THtmlViewFrame first, second;
    for (THtmlViewFrame *v : {&first, &second}) {
        bool loaded = false;
        v->OnLoadFinished = [&loaded](bool) { loaded = true; };
        v->ShowFrame(QStringLiteral("Report"), {}, QString(), folder, QStringLiteral("r.htm"), QString::fromUtf8(html), false, 1.0f);
        ASSERT_TRUE(testutil::waitFor([&loaded] { return loaded; }));
        v->OnLoadFinished = nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, testutil::WaitMs)) << "the window lost its keys to its report";
    }
    TOtherProgram other;
    typeElsewhere(other);
    if (HasFatalFailure())
        return;
    // Rebuilt as the options' full screen switch rebuilds it.
    window.setWindowFlags(window.windowFlags() | Qt::WindowStaysOnTopHint);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testutil::WaitMs));
    // What the rebuild queued has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(other.HasKeyboard(), "mine") << "the rebuilt window took the keyboard from the other program";
}
