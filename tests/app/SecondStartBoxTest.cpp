// The second start's box, in a window of its own before any window of the
// program: at every text size and in each language its text shows whole,
// without scrolling; it stands centred on the running program's window as the
// documents folder's window-position file gives it, and on the screen when it
// cannot know that window (another machine's program, no position kept).
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"
#include "common/ChildDeadline.h"

#include "app/AppStart.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FormSave.h"
#include "foundation/Lang.h"
#include "ui/FrameHost.h"
#include "ui/StylesHelper.h"

#include <QtCore/QScopeGuard>
#include <algorithm>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <sys/stat.h>

namespace secondstartbox {

using apptest::TProgramFolder;

struct TCase {
    const char *Name;
    int LangID;
    float FontScale;
    const char *Machine;  // the other machine's, or empty
    bool WindowKept;      // the running program's position file is there
    int WindowState;      // and the state it keeps (1, minimised, as earlier versions kept it)
};

const TCase Cases[] = {
    {"Traditional at 130 %", 0, 1.3f, "", true, 0},
    {"Simplified at 130 %", 1, 1.3f, "", true, 0},
    {"English at 130 %", 3, 1.3f, "", true, 0},
    {"Traditional at 100 %", 0, 1.0f, "", true, 0},
    {"a maximised window", 0, 1.3f, "", true, 2},
    // The running window came back normal at its place.
    {"a window an earlier version kept minimised", 0, 1.3f, "", true, 1},
    {"no position kept", 0, 1.3f, "", false, 0},
    {"another machine's program", 0, 1.3f, "elsewhere.example", true, 0},
};

TEST(SecondStartBox, ShowsItsTextWholeCentredOnTheRunningWindow)
{
    // The application as a start finds it: no style applied yet.
    const TVadStyle keptStyle = ActiveStyle;
    const QString keptQss = qApp->styleSheet();
    const QPalette keptPalette = QApplication::palette();
    const QFont keptFont = QApplication::font();
    const QString keptFamily = GlobeStyleFontFamily;
    const float keptScale = GlobeStyleFontScale;
    TFrameHost *const keptHost = FrameHost_;
    const auto restore = qScopeGuard([&] {
        SetBoxesAnswerable(false);
        FrameHost_ = keptHost;
        ActiveStyle = keptStyle;
        GlobeStyleFontFamily = keptFamily;
        GlobeStyleFontScale = keptScale;
        qApp->setStyleSheet(keptQss);
        QApplication::setPalette(keptPalette);
        QApplication::setFont(keptFont);
        if (VadLang)
            VadLang->SetLangID(0);
    });
    SetBoxesAnswerable(true);
    // No main window, no frame host: the box in a window of its own.
    FrameHost_ = nullptr;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The running program's window, away from the screen's middle.
    const QRect running(screen.left() + 40, screen.top() + 30, 420, 330);

    for (const TCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        {
            TSysOp op;
            op.StyleFile = QStringLiteral("AndroidDiamondWood.fsf");
            op.FontScale = c.FontScale;
            op.LangID = c.LangID;
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        if (c.WindowKept) {
            ASSERT_TRUE(TVadFormSave(DocFolder())
                            .SavePos(QStringLiteral("MainForm"),
                                     TFormPos{running.x(), running.y(), running.width(), running.height(),
                                              c.WindowState}));
        }
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());

        QRect window;
        int scroll = -1;
        QString said;
        const msgtest::TSeen seen = msgtest::answerWhile(
            [&] { said = AppSayRunning(QString::fromLatin1(c.Machine)); }, QStringLiteral("OkButton"),
            [&](QWidget *Box) {
                // The text's height at the width it is shown in, past what its box shows,
                // once the box has taken the style's font.
                auto *s = Box->findChild<QScrollArea *>(QStringLiteral("CaptionScroll"));
                auto *label = s ? qobject_cast<QLabel *>(s->widget()) : nullptr;
                const auto excess = [s, label] {
                    return std::max(0, label->heightForWidth(s->viewport()->width()) - s->viewport()->height());
                };
                if (label) {
                    testutil::waitFor([&] { return excess() == 0; });
                    scroll = excess();
                }
                window = Box->window()->frameGeometry();
            });
        EXPECT_EQ(seen.Text, said);
        EXPECT_TRUE(seen.Cut.isEmpty()) << seen.Cut.toStdString();
        EXPECT_EQ(scroll, 0) << "the text must be scrolled " << scroll << " px to be read whole";
        const QPoint centre =
            c.Machine[0] || !c.WindowKept || c.WindowState == 2 ? screen.center() : running.center();
        // Within the window's frame.
        EXPECT_LE((window.center() - centre).manhattanLength(), 6)
            << "box at " << window.x() << "," << window.y() << " " << window.width() << " x " << window.height()
            << ", centred at " << window.center().x() << "," << window.center().y() << " instead of " << centre.x()
            << "," << centre.y();
        EXPECT_TRUE(screen.contains(window)) << "the box reaches past the screen";
    }
}

// The documents folder is one others may write, and another user's options
// name as the style a pipe out of the style folder: the second start's box
// waits on nothing, comes in the default style and is answered. A read that
// opens the pipe would wait for ever: the case runs in a child, under the
// suite's wait.
TEST(SecondStartBox, AStyleThatNamesAPipeHoldsNothingBack)
{
    static const char kChild[] = "VELMORA_SECOND_START_STYLE_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    SetBoxesAnswerable(true);
    FrameHost_ = nullptr;
    TProgramFolder dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path() + QStringLiteral("/tmp/look.qss")).constData(), 0666), 0);
    TSysOp op;
    op.StyleFile = QStringLiteral("../tmp/look.qss");
    op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    QString said;
    const msgtest::TSeen seen =
        msgtest::answerWhile([&] { said = AppSayRunning(QString()); }, QStringLiteral("OkButton"));
    EXPECT_EQ(seen.Text, said);
    // The default style's list background.
    EXPECT_EQ(StyleBaseColor(), 0xFFFFA500u);
}

} // namespace secondstartbox
