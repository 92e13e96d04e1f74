// The program's start: every chart control registered by its class name,
// something painted on screen before a long upkeep of an older records file,
// and root's arguments to the browser engine.
#include "ShellTestEnv.h"

#include "app/AppStart.h"
#include "app/MainForm.h"
#include "core/DBBir.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "ui/Objects.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtGui/QWindow>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

TEST(AppStart, ChartControlsRegisteredByName)
{
    apptest::TProgramFolder folder;
    for (const char *name : {"TVadCustomPaint", "TVadCompass", "TVadMpBg", "TVadMpBgHi", "TVadMpGv", "TVadMpName",
                             "TVadMpDivin", "TVadMpPlum", "TVadMpBgDivin", "TVadMpCMDJ", "TVadMpSixz", "TVadMpGold",
                             "TVadMpHouse", "TVadMpHouseO", "TVadCalendarMonth", "TVadCalendarFG", "TVadCalendar", "TVadYearCalendar",
                             "TVadCalendarScroll", "TVadYearCalendarScroll", "TVadMpDate",
                             "TVadDateLayout"})
        EXPECT_TRUE(IsVadClassRegistered(QString::fromLatin1(name))) << name;
}

namespace {
// Every widget that received a paint event.
class TPaints : public QObject {
public:
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        if (E->type() == QEvent::Paint)
            painted.insert(Watched);
        return false;
    }
    QSet<QObject *> painted;
};

bool startWaitShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("StartWait") && w->isVisible())
            return true;
    return false;
}
} // namespace

// The first start over a records file of the earlier layout (the thumbnail
// column behind the photo) lays the person table out anew: before that work
// begins, a window stands on screen, painted.
TEST(AppStart, SomethingIsPaintedBeforeAnOlderRecordsFileIsLaidOutAnew)
{
    apptest::TProgramFolder folder;
    {
        TVadDB db;
        db.OpenDB();
        QSqlQuery q(db.VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE Bir DROP COLUMN bPhotos")));
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE Bir ADD COLUMN bPhotos BLOB")));
    }
    TPaints paints;
    qApp->installEventFilter(&paints);
    int upkeeps = 0;
    QStringList shownAtStart;
    // Runs after the window's own step at the start of the work.
    BirLongUpkeepHook = [&] {
        ++upkeeps;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() && paints.painted.contains(w))
                shownAtStart << w->objectName();
    };
    auto form = std::make_unique<TMainForm>();
    BirLongUpkeepHook = nullptr;
    qApp->removeEventFilter(&paints);
    EXPECT_GT(upkeeps, 0);
    EXPECT_FALSE(shownAtStart.isEmpty());
    // Laid out anew: the thumbnail before the photo.
    {
        QSqlQuery q(DidIriz1->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM pragma_table_info('Bir') WHERE name IN ('bPhoto','bPhotos')")));
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        EXPECT_EQ(order, QStringList({QStringLiteral("bPhotos"), QStringLiteral("bPhoto")}));
    }
    // The wait image goes once the window is up and the start is back in the event loop.
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([] { return !startWaitShown(); }, 30000));
    EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), 30);
}

// Root's program: its arguments to the browser engine as the start makes
// them (the caller's, the flags its environment gave, the sandbox switch
// last) and those its restart is given: the engine's arguments but the
// switch, which the restarted program adds anew, so that a restart of a
// restart keeps the flags too; the environment keeps none of them.
TEST(AppStart, RootsEngineArgumentsGoToItsRestartWithoutTheSwitch)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the switch is root's program's alone";
    constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    const QByteArray was = qgetenv(kFlags);
    const bool wasSet = qEnvironmentVariableIsSet(kFlags);
    const auto restore = qScopeGuard([&] {
        // The process's own start again: no engine arguments for a restart.
        qunsetenv(kFlags);
        char name[] = "velmora";
        char *plain[] = {name, nullptr};
        int n = 1;
        char **p = plain;
        AppBrowserSandbox(n, p);
        wasSet ? qputenv(kFlags, was) : qunsetenv(kFlags);
    });
    struct TCase {
        const char *What;
        const char *Args;  // the program's own after its name
        const char *Flags; // nullptr: unset
        const char *Engine;
        const char *Restart;
    };
    const TCase cases[] = {
        {"nothing of the engine's", "", nullptr, "--webEngineArgs --no-sandbox", "restart"},
        {"the caller's flags", "", "--disable-gpu --disable-pinch", "--webEngineArgs --disable-gpu --disable-pinch --no-sandbox",
         "restart --webEngineArgs --disable-gpu --disable-pinch"},
        {"a restart that brought them", "restart --webEngineArgs --disable-gpu", nullptr,
         "restart --webEngineArgs --disable-gpu --no-sandbox", "restart --webEngineArgs --disable-gpu"},
        {"the caller's own arguments and switch, and flags", "--webEngineArgs --no-sandbox --x", "--y",
         "--webEngineArgs --no-sandbox --x --y --no-sandbox", "restart --webEngineArgs --x --y"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        c.Flags ? qputenv(kFlags, c.Flags) : qunsetenv(kFlags);
        QList<QByteArray> given{"velmora"};
        given << QByteArray(c.Args).split(' ');
        given.removeAll(QByteArray());
        std::vector<char *> argv;
        for (QByteArray &a : given)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = int(given.size());
        char **args = argv.data();
        AppBrowserSandbox(argc, args);
        QStringList engine;
        for (int i = 1; i < argc; ++i)
            engine << QString::fromLocal8Bit(args[i]);
        EXPECT_EQ(engine.join(u' '), QLatin1String(c.Engine));
        EXPECT_EQ(AppRestartArguments().join(u' '), QLatin1String(c.Restart));
        EXPECT_FALSE(qEnvironmentVariableIsSet(kFlags));
    }
}
