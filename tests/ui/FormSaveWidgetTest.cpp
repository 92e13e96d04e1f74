/*
 * Checks how a window's position, size and state are kept and put back, using real widgets and a
 * record store in a temporary folder. A test either plants a record with SavePos or lets
 * FormSaveSave write one from a widget, then applies it with FormSaveLoad and compares the result.
 * Records are found by object name, so a widget must be named before any of these calls. In the
 * kept state number 0 is normal, 1 minimised, 2 maximised and 3 full screen.
 */
#include "ui/FormSaveWidget.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

// GoogleTest builds a new fixture for each test, so every test begins with an empty folder and no
// record from another one.
class FormSaveWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs without a usable folder.
        ASSERT_TRUE(tmp.isValid());
        folder = FolderAt(tmp.path());
        keeper = TVadFormSave(folder);
        screen = QGuiApplication::primaryScreen()->size();
    }
    // Members are destroyed in reverse order, so tmp stays first: the directory is removed only
    // after folder and keeper are gone.
    QTemporaryDir tmp;
    TFolder folder;
    TVadFormSave keeper;
    QSize screen;
};

TEST_F(FormSaveWidgetTest, MissingFileStartsMaximisedAndLoadsNothing)
{
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setGeometry(30, 40, 200, 100);
    FormSaveStart(keeper, &form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    // The maximised state that FormSaveStart set is cleared first, so the size check sees the
    // form's plain 200 x 100.
    form.setWindowState(Qt::WindowNoState);
    FormSaveLoad(keeper, &form);
    EXPECT_EQ(form.size(), QSize(200, 100));
    EXPECT_FALSE(keeper.FileExists());
}

TEST_F(FormSaveWidgetTest, WindowComesBackWhereItWas)
{
    {
        // The inner scope destroys the first form before the second takes the same name, leaving
        // the record as the only link between them.
        QWidget form;
        form.setObjectName(QStringLiteral("MainForm"));
        form.move(50, 60);
        form.resize(300, 200);
        ASSERT_TRUE(FormSaveSave(keeper, &form));
    }
    QWidget again;
    again.setObjectName(QStringLiteral("MainForm"));
    // Position and size differ from the saved ones, so the final checks can pass only if the
    // record was applied.
    again.move(0, 0);
    again.resize(100, 100);
    FormSaveStart(keeper, &again);
    EXPECT_FALSE(again.windowState() & Qt::WindowMaximized);
    FormSaveLoad(keeper, &again);
    EXPECT_EQ(again.pos(), QPoint(50, 60));
    EXPECT_EQ(again.size(), QSize(300, 200));
}

TEST_F(FormSaveWidgetTest, OffScreenPositionCentresWithTheDesignSize)
{
    // The left edge is 100 pixels inside the screen and the width is 300, so 200 pixels would hang
    // over the right. The whole record is then dropped, size included: on an 800 x 800 screen the
    // 200 x 100 form lands at (300, 350).
    keeper.SavePos(QStringLiteral("MainForm"), {screen.width() - 100, 10, 300, 200, 0});
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.resize(200, 100);
    FormSaveLoad(keeper, &form);
    EXPECT_EQ(form.size(), QSize(200, 100));
    EXPECT_EQ(form.pos(), QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));
}

TEST_F(FormSaveWidgetTest, MaximisedOrFullScreenWithItsNormalBounds)
{
    const struct {
        int state;
        Qt::WindowState shown;
    } rows[] = {{2, Qt::WindowMaximized}, {3, Qt::WindowFullScreen}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.state);
        keeper.SavePos(QStringLiteral("MainForm"), {20, 30, 320, 240, r.state});
        QWidget form;
        form.setObjectName(QStringLiteral("MainForm"));
        form.resize(100, 100);
        FormSaveLoad(keeper, &form);
        EXPECT_EQ(form.windowState(), r.shown);
        // The normal geometry is compared because geometry() of a maximised or full-screen window
        // may describe the enlarged window instead.
        EXPECT_EQ(form.normalGeometry(), QRect(20, 30, 320, 240));
        // Saving in that state keeps the bounds it returns to.
        keeper.SavePos(QStringLiteral("MainForm"), {0, 0, 1, 1, 0});
        // The 1 x 1 record just planted has replaced the first, so the checks below pass only if
        // this save really wrote the bounds and state.
        ASSERT_TRUE(FormSaveSave(keeper, &form));
        TFormPos pos;
        ASSERT_TRUE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
        EXPECT_EQ(QRect(pos.Left, pos.Top, pos.Width, pos.Height), QRect(20, 30, 320, 240));
        EXPECT_EQ(pos.WindowState, r.state);
    }
}

// Full screen by the options' switch, set before the position is applied,
// stays; the kept bounds are those it returns to.
TEST_F(FormSaveWidgetTest, FullScreenByTheOptionsStays)
{
    keeper.SavePos(QStringLiteral("MainForm"), {20, 30, 320, 240, 0});
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.resize(100, 100);
    // The record says state 0, so this shows that a kept normal state does not take a form out of
    // full screen.
    form.setWindowState(Qt::WindowFullScreen);
    FormSaveLoad(keeper, &form);
    EXPECT_EQ(form.windowState(), Qt::WindowFullScreen);
    EXPECT_EQ(form.normalGeometry(), QRect(20, 30, 320, 240));
}

TEST_F(FormSaveWidgetTest, FixedSizeFormKeepsItsSizeAndState)
{
    // Only the position can be taken from this record: the size conflicts with the fixed 150 x
    // 120, and state 2 must not maximise such a form.
    keeper.SavePos(QStringLiteral("Dialog"), {20, 30, 320, 240, 2});
    QWidget form;
    form.setObjectName(QStringLiteral("Dialog"));
    form.setFixedSize(150, 120);
    FormSaveLoad(keeper, &form);
    EXPECT_EQ(form.pos(), QPoint(20, 30));
    EXPECT_EQ(form.size(), QSize(150, 120));
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
}

// A start never shows no window: a form minimised as it closes is kept in the
// state it goes back to, with the bounds it goes back to, and a minimised
// state an earlier version kept comes back normal.
TEST_F(FormSaveWidgetTest, MinimisedIsKeptAndComesBackAsTheStateItGoesBackTo)
{
    const QRect normal(20, 30, 320, 240);
    const struct {
        const char *name;
        Qt::WindowStates closed;
        int kept;
        Qt::WindowStates back;
    } rows[] = {
        {"minimised", Qt::WindowMinimized, 0, Qt::WindowNoState},
        {"maximised, then minimised", Qt::WindowMinimized | Qt::WindowMaximized, 2, Qt::WindowMaximized},
        {"full screen, then minimised", Qt::WindowMinimized | Qt::WindowFullScreen, 3, Qt::WindowFullScreen},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        {
            QWidget form;
            form.setObjectName(QStringLiteral("MainForm"));
            form.setGeometry(normal);
            // The state is set after the geometry, so the 320 x 240 bounds are already there as
            // the ones to return to.
            form.setWindowState(r.closed);
            ASSERT_TRUE(FormSaveSave(keeper, &form));
        }
        TFormPos pos;
        ASSERT_TRUE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
        EXPECT_EQ(QRect(pos.Left, pos.Top, pos.Width, pos.Height), normal);
        EXPECT_EQ(pos.WindowState, r.kept);
        QWidget again;
        again.setObjectName(QStringLiteral("MainForm"));
        again.resize(100, 100);
        FormSaveLoad(keeper, &again);
        EXPECT_EQ(again.windowState(), r.back);
        EXPECT_EQ(again.normalGeometry(), normal);
    }
    // State 1 is planted directly, since the rows above show that saving a minimised form yields
    // 0, 2 or 3.
    keeper.SavePos(QStringLiteral("MainForm"), {20, 30, 320, 240, 1});
    QWidget earlier;
    earlier.setObjectName(QStringLiteral("MainForm"));
    earlier.resize(100, 100);
    FormSaveLoad(keeper, &earlier);
    EXPECT_EQ(earlier.windowState(), Qt::WindowNoState);
    EXPECT_EQ(earlier.geometry(), normal);
}

namespace {
// A form whose native window Qt makes anew, as it does for the first browser
// in it (another kind of surface).
class TRemadeForm : public QWidget {
public:
    // destroy() and create() are protected in QWidget, hence the subclass. The widget object lives
    // on while its native window is replaced.
    void Remake()
    {
        destroy();
        create();
    }
};
} // namespace

// The form shown normal, maximised, full screen or minimised from one of
// them: its native window made anew is in that state, and a save keeps the
// state and the bounds the form returns to.
TEST_F(FormSaveWidgetTest, ANativeWindowMadeAnewKeepsTheStateAndTheNormalBounds)
{
    const QRect normal(20, 30, 320, 240);
    const struct {
        const char *name;
        Qt::WindowStates shown;
        int kept;
    } rows[] = {
        {"maximised", Qt::WindowMaximized, 2},
        {"full screen", Qt::WindowFullScreen, 3},
        {"maximised, then minimised", Qt::WindowMinimized | Qt::WindowMaximized, 2},
        {"normal", Qt::WindowNoState, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Written again for each row, because the save at the end of a row leaves its own state
        // behind, such as 2 after the maximised one.
        keeper.SavePos(QStringLiteral("MainForm"), {normal.x(), normal.y(), normal.width(), normal.height(), 0});
        TRemadeForm form;
        form.setObjectName(QStringLiteral("MainForm"));
        FormSaveLoad(keeper, &form);
        form.show();
        form.setWindowState(r.shown);
        // Taken before Remake, so that a different id afterwards proves the window was replaced.
        const WId id = form.winId();
        form.Remake();
        ASSERT_NE(form.windowHandle(), nullptr);
        EXPECT_NE(form.winId(), id) << "the native window was not made anew";
        // The native window and the widget each hold a state, so both are checked. The active flag
        // is masked out because it depends on focus, not on what was set.
        EXPECT_EQ(form.windowHandle()->windowStates() & ~Qt::WindowActive, r.shown);
        EXPECT_EQ(form.windowState() & ~Qt::WindowActive, r.shown);
        ASSERT_TRUE(FormSaveSave(keeper, &form));
        TFormPos pos;
        ASSERT_TRUE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
        EXPECT_EQ(QRect(pos.Left, pos.Top, pos.Width, pos.Height), normal);
        EXPECT_EQ(pos.WindowState, r.kept);
    }
}
