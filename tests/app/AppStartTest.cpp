// The program's start: every chart control registered by its class name, and
// something painted on screen before a long upkeep of an older records file.
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "core/DBBir.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "ui/Objects.h"

#include <QtCore/QSet>
#include <QtGui/QWindow>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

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
