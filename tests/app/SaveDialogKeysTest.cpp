// The report viewer's PDF by keys on an X server with no window manager: Tab
// to PDF, Enter brings up the save dialog, typed keys answer it; however it
// closes (Escape, or a name and Enter, then the notice that the file was
// saved), the keys are back on PDF, marked, and Tab goes on from there.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"
#include "common/FileDialogProbe.h"
#include "common/XKeyboard.h"

#include "app/MainForm.h"
#include "ui/FuncOpen.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

bool sdOpened(const QUrl &) { return true; }

struct SaveDialogKeys : keywalk::Folder {
    void SetUp() override { TVadOpen::SetOpener(&sdOpened); }
    void TearDown() override { TVadOpen::SetOpener(nullptr); }
};

// Keys until W has them; false when it never does.
bool sdTabTo(xkeys::TXKeyboard &Keyboard, QWidget *W)
{
    for (int n = 0; n < 12 && QApplication::focusWidget() != W; ++n) {
        QWidget *was = QApplication::focusWidget();
        Keyboard.Tap(Qt::Key_Tab);
        if (!testutil::waitFor([was] { return QApplication::focusWidget() != was; }))
            return false;
    }
    return QApplication::focusWidget() == W;
}

const struct {
    const char *Name;
    const char *Typed; // the name typed, then Enter; none: Escape
} sdCases[] = {
    {"the dialog left by Escape", nullptr},
    {"a name typed and Enter, the notice answered by Enter", "about"},
};

} // namespace

TEST_F(SaveDialogKeys, TheKeysComeBackToPdfWithNoWindowManager)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    testutil::TFileDialogProbe probe({});
    for (const auto &c : sdCases) {
        SCOPED_TRACE(c.Name);
        keyboard.FocusFollowsPointer();
        ASSERT_TRUE(keyboard.FocusFollowsPointerNow());
        auto f = std::make_unique<TMainForm>();
        f->show();
        ASSERT_TRUE(testutil::waitExposed(f.get()));
        TMainForm *w = f.get();
        ASSERT_TRUE(testutil::waitFor([w] { return !w->FirstRun && !w->FirstRunTimer->isActive(); }));
        keyboard.PointerTo(f->mapToGlobal(f->rect().center()));
        ASSERT_TRUE(testutil::waitFor([w] { return w->underMouse(); })) << "the pointer is not over the window";

        // ≡, 關於: the About page in the report viewer.
        keyboard.Tap(Qt::Key_Alt);
        ASSERT_TRUE(testutil::waitFor([w] { return w->MenuFrame && w->MenuFrame->IsAttached(); })) << "no menu";
        QListWidget *menu = w->MenuFrame->MenuListView;
        for (const int line : {1, 2}) {
            keyboard.Tap(Qt::Key_Down);
            ASSERT_TRUE(testutil::waitFor([menu, line] { return menu->currentRow() == line; }));
        }
        keyboard.Tap(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([w] { return w->HtmlViewFrame && w->HtmlViewFrame->isVisible(); }));
        THtmlViewFrame *viewer = w->HtmlViewFrame;
        ASSERT_TRUE(testutil::waitFor([viewer] { return viewer->FMXChromium1 && viewer->LoadCount > 0; }));
        ASSERT_TRUE(sdTabTo(keyboard, viewer->PDFButton)) << "Tab never reaches PDF";

        // The dialog answered by the keys as it holds them, then the notice
        // (it holds the print's own return until it is answered).
        bool seen = false, typed = false, answered = false, noticed = false, printed = false;
        viewer->OnPdfFinished = [&printed](const QString &, bool) { printed = true; };
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d) {
                // Enter only once the notice's 確定 has the keys.
                TVadFrame *box = msgtest::shownBox();
                if (answered && c.Typed && !noticed && box && QApplication::focusWidget() == box->OkButton) {
                    noticed = true;
                    keyboard.Tap(Qt::Key_Return);
                }
                return;
            }
            if (answered)
                return;
            seen = true;
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Typed only into the name field of the dialog that has the keys, in the test's home.
            if (QApplication::activeWindow() != d || !name || QApplication::focusWidget() != name ||
                QFileInfo(d->directory().absolutePath()).canonicalFilePath() != probe.home())
                return;
            if (!c.Typed) {
                answered = true;
                keyboard.Tap(Qt::Key_Escape);
            } else if (!typed) {
                typed = true;
                name->clear();
                keyboard.Type(QString::fromLatin1(c.Typed));
            } else if (name->text() == QLatin1String(c.Typed)) {
                // Enter only while the field holds the name typed.
                answered = true;
                keyboard.Tap(Qt::Key_Return);
            }
        });
        poll.start();
        keyboard.Tap(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&] { return seen && answered && !QApplication::activeModalWidget(); }))
            << "the save dialog did not come, or was not answered by keys";
        if (c.Typed) {
            EXPECT_TRUE(testutil::waitFor([&] { return noticed && !msgtest::shownBox(); }))
                << "no notice that the PDF was saved, or its 確定 had not the keys";
            ASSERT_TRUE(testutil::waitFor([&printed] { return printed; })) << "no PDF was written";
            EXPECT_TRUE(QFileInfo::exists(probe.home() + QStringLiteral("/about.pdf")));
        }
        poll.stop();
        QPushButton *pdf = viewer->PDFButton;
        EXPECT_TRUE(testutil::waitFor([pdf] { return QApplication::focusWidget() == pdf; }))
            << "the keys are not back on PDF after the dialog";
        msgtest::expectMarked(pdf);
        keyboard.Tap(Qt::Key_Tab);
        EXPECT_TRUE(testutil::waitFor([pdf] { return QApplication::focusWidget() && QApplication::focusWidget() != pdf; }))
            << "Tab after the dialog moves nothing";
        f.reset();
    }
}
