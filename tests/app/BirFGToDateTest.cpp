/*
 * Checks the search that turns four pillars back into calendar dates, at three levels. Some tests
 * call the static Search directly through a helper that gathers its hits into plain rows. Another
 * drives a TBirFGToDate object through Start, Stop and destruction, with callbacks that fill local
 * variables. The editor tests work the pillar editor through a shared fixture, from the year lists
 * and the search button to the row the user takes. The usual pattern is to date a moment, take its
 * pillars, search a year range and look for that moment among the results.
 */
#include "AppTestEnv.h"

#include "app/BirFGToDate.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "ui/MessageBoxFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <vector>

namespace {

// One hit in plain values: the date-time number serves for ordering and for rebuilding the date,
// the split fields for comparing with the moment searched for.
struct Found {
    double input;
    int y, m, d, h, mi;
};

// Runs Search to its end on the caller's thread. The stop flag stays false and the year callback
// is left empty, so the rows hold whatever Search reported between Y1 and Y2, in the order
// reported.
std::vector<Found> search(const TVadDate &Moment, int Y1, int Y2)
{
    TVadDate d(Moment, false);
    std::vector<Found> rows;
    std::atomic<bool> stop{false};
    TBirFGToDate::Search(d, TBirFGToDate::TTarget::FromPillars(Moment.P4), Y1, Y2, stop,
                         [&](const TVadDate &m) {
                             rows.push_back({m.InputDateTime(), m.Year(), m.Month(), m.Day(), m.Hour(), m.Minute()});
                         },
                         {});
    return rows;
}

struct MomentCase {
    const char *name;
    int y, m, d, h, mi;
};

// The years stay within 1900 to 2100, the range searched below, and two of them sit on its first
// and last year.
constexpr MomentCase moments[] = {
    {"early 1900", 1900, 3, 5, 10, 20},
    {"1949 afternoon", 1949, 10, 1, 15, 0},
    {"1985 noon hour", 1985, 4, 20, 13, 45},
    {"an early zi hour", 2050, 12, 31, 0, 30},
    {"the last year", 2100, 12, 30, 6, 0},
};

TEST(BirFGToDateSearch, AMomentIsFoundAgainInDateOrder)
{
    for (const MomentCase &c : moments) {
        SCOPED_TRACE(c.name);
        TVadDate moment(false);
        moment.SetVadDate(1, c.y, c.m, c.d, c.h, c.mi, 0);
        const auto rows = search(moment, 1900, 2100);
        ASSERT_FALSE(rows.empty());
        // The moment's own day is among the rows, at the start of its double hour.
        bool same = false;
        // Hours are compared by double hour: 13:45 gives (13+1)/2 = 7, and a row at 14:00 gives
        // 15/2 = 7 as well. The right side stays within 0 to 11, so a row at 23:00, which gives
        // 12, does not count as the 00:30 case.
        for (const Found &f : rows)
            same = same || (f.y == c.y && f.m == c.m && f.d == c.d && (f.h + 1) / 2 == (c.h + 1) / 2 % 12);
        EXPECT_TRUE(same);
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(rows[i - 1].input, rows[i].input);
        // Every row really has the four pillars.
        for (const Found &f : rows) {
            // The pillars are worked out afresh from the row's date-time alone, so the check does
            // not lean on what the search computed.
            TVadDate check(false);
            check.SetInputDateTime(f.input);
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(check.P4[p].FG(), moment.P4[p].FG()) << p;
        }
    }
}

TEST(BirFGToDateSearch, ALateBirthOnASolarTermDayIsFoundAt2359)
{
    // Find a day of 2000 on which a term begins, and take 22:30 after it.
    TVadDate d(false);
    // Zero means no term day was found yet. The loop stops at the first day whose JHnToday is not
    // negative, and the assertion after it catches a run without one.
    int day = 0;
    for (int n = 0; n < 40 && !day; ++n) {
        d.SetVadDate(1, 2000, 2, 1 + n, 0, 0, 0);
        if (d.JHnToday >= 0)
            day = 1 + n;
    }
    ASSERT_GT(day, 0);
    TVadDate moment(false);
    moment.SetVadDate(1, 2000, 2, day, 22, 30, 0);
    TVadDate midnight(false);
    midnight.SetVadDate(1, 2000, 2, day, 0, 0, 0);
    ASSERT_NE(midnight.P4[1].FG(), moment.P4[1].FG()); // the month changed during the day
    // Three years are enough, because a year pillar comes back only after 60 years.
    const auto rows = search(moment, 1999, 2001);
    // The row is expected at 22:59, the last minute of the 21:00 to 22:59 double hour that holds
    // 22:30.
    bool found = false;
    for (const Found &f : rows)
        found = found || (f.y == 2000 && f.m == 2 && f.d == day && f.h == 22 && f.mi == 59);
    EXPECT_TRUE(found);
}

TEST(BirFGToDateSearch, AZiHourIsTriedAtBothEndsOfTheDay)
{
    // With the day kept to midnight, the zi hour at 23:00 is another pillar
    // than the one at 00:00: a birth in either is found at its own end.
    struct Case {
        int h, mi, expectH;
    } cases[] = {{0, 30, 0}, {23, 30, 23}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.h);
        TVadDate moment(false);
        // The hour mode is set before the date, so that the pillars read below belong to a date
        // entered under that mode.
        moment.DateOp.SetHourMode(0);
        moment.SetVadDate(1, 1985, 4, 20, c.h, c.mi, 0);
        // Both cases must have the same hour branch, 1; otherwise the test would not be comparing
        // the two ends of one zi hour.
        ASSERT_EQ(moment.P4[3].DG(), 1);
        const auto rows = search(moment, 1900, 2100);
        bool own = false;
        for (const Found &f : rows)
            own = own || (f.y == 1985 && f.m == 4 && f.d == 20 && f.h == c.expectH);
        EXPECT_TRUE(own);
    }
}

// Counts calls of the year callback: from 2100 to 1900 no year may be visited, so the pillars
// handed over do not matter.
TEST(BirFGToDateSearch, NoYearWhenTheRangeIsReversed)
{
    TVadDate moment(false);
    int years = 0;
    TVadDate d(moment, false);
    std::atomic<bool> stop{false};
    TBirFGToDate::Search(d, TBirFGToDate::TTarget::FromPillars(moment.P4), 2100, 1900, stop, [](const TVadDate &) {},
                         [&](int) { ++years; });
    EXPECT_EQ(years, 0);
}

TEST(BirFGToDateThread, StopKeepsTheRowsAndDestroyJoins)
{
    TVadDate moment(false);
    moment.SetVadDate(1, 1985, 4, 20, 13, 45, 0);
    TBirFGToDate s;
    std::vector<double> rows;
    int lastYear = 0;
    bool ended = false;
    s.OnRow = [&](const TBirFGToDate::TRow &R) { rows.push_back(R.InputDateTime); };
    s.OnYear = [&](int Y) { lastYear = Y; };
    s.OnEnd = [&] { ended = true; };
    // The whole range first: the rows of a stopped run are a prefix of these.
    ASSERT_TRUE(s.Start(moment, moment.P4, 1, 3000));
    // qWaitFor keeps processing events while it polls the flag.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
    EXPECT_EQ(lastYear, 3000);
    const std::vector<double> all = rows;
    ASSERT_GT(all.size(), 2u);

    rows.clear();
    // Without this reset the wait after Stop would return at once on the flag left by the first
    // run.
    ended = false;
    lastYear = 0;
    ASSERT_TRUE(s.Start(moment, moment.P4, 1, 3000));
    EXPECT_FALSE(s.Start(moment, moment.P4, 1, 3000)); // one search at a time
    s.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
    // A stopped run must end before the last year; lastYear may still be 0 if no year was
    // reported.
    EXPECT_LT(lastYear, 3000);
    // The size is asserted first because the loop below indexes the full run's rows with the
    // stopped run's positions.
    ASSERT_LE(rows.size(), all.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], all[i]) << i << " of " << rows.size() << "/" << all.size() << " last " << lastYear;

    // A search still running when its owner goes is stopped and joined.
    auto t = std::make_unique<TBirFGToDate>();
    int delivered = 0;
    t->OnRow = [&](const TBirFGToDate::TRow &) { ++delivered; };
    t->Start(moment, moment.P4, 1, 3000);
    t.reset();
    ASSERT_TRUE(testutil::letTimersRun(50)); // nothing arrives for the freed object
    SUCCEED();
}

class BirFGToDateEditorTest : public apptest::AppEnv {
protected:
    // Opens a new pillar record, passing the notice that type 12 shows first, then writes the
    // pillars straight into the editor's record and picks 1900 to 2100. The search itself is left
    // to the test.
    TBirFrame *openPillars(const TVadDate &Moment)
    {
        shows.BirFrameShow(12);
        shows.MessageBoxFrame->OkButtonClick();
        TBirFrame *f = shows.BirFrame;
        for (int i = 0; i < 4; ++i)
            f->MyData().MyP4[i].SetFG(Moment.P4[i].FG());
        f->YearStartCB->setCurrentIndex(f->YearStartCB->findText(QStringLiteral("1900")));
        f->YearEndCB->setCurrentIndex(f->YearEndCB->findText(QStringLiteral("2100")));
        return f;
    }
    // The search button is hidden while a search runs, so its return marks the end. isHidden reads
    // the button's own flag and works even if the window is not on screen.
    bool waitIdle(TBirFrame *F)
    {
        return QTest::qWaitFor([F] { return !F->FGToDateButton->isHidden(); }, 30000);
    }
    TBirFrameShow shows;
};

TEST_F(BirFGToDateEditorTest, TakingARowDatesTheRecordAndAPillarChangeUndoesIt)
{
    TVadDate moment(false);
    moment.SetVadDate(1, 1985, 4, 20, 13, 45, 0);
    TBirFrame *f = openPillars(moment);
    f->FGToDateButtonClick();
    EXPECT_TRUE(f->FGToDateButton->isHidden());
    EXPECT_FALSE(f->FindStopButton->isHidden());
    ASSERT_TRUE(waitIdle(f));
    EXPECT_EQ(soft->SysOp->FindYearStart, 1900);
    EXPECT_EQ(soft->SysOp->FindYearEnd, 2100);
    ASSERT_GT(f->FGToDateListView->count(), 0);
    EXPECT_FALSE(f->FGToDateListView->isHidden());
    EXPECT_EQ(f->MyData().MyBgDU, -1);
    // Pillars recur over the years, so the list may hold other dates; the row is picked by its
    // year text, and -1 fails the assertion below.
    int row = -1;
    for (int i = 0; i < f->FGToDateListView->count(); ++i)
        if (f->FGToDateListView->item(i)->text().contains(QStringLiteral("1985")))
            row = i;
    ASSERT_GE(row, 0);
    f->FGToDateListViewItemClick(row);
    EXPECT_FALSE(f->MyData().UseFG);
    EXPECT_EQ(f->MyData().FateDate->Year(), 1985);
    EXPECT_EQ(f->MyData().FateDate->Hour(), 14); // 13:45 is a 未 hour, searched from 14:00
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(f->MyData().FateDate->P4[p].FG(), moment.P4[p].FG());
    // A pillar change turns the record back to pillars and hides the list, yet the row can still
    // be taken afterwards, which dates the record again before OK stores it.
    f->FGChange();
    EXPECT_TRUE(f->MyData().UseFG);
    EXPECT_TRUE(f->FGToDateListView->isHidden());
    f->FGToDateListViewItemClick(row);
    f->OkButton->click();
    EXPECT_FALSE(soft->VadFate->MyData->UseFG);
    // Automatic after a search, stored as chosen by the dated record's rule.
    EXPECT_EQ(soft->VadFate->MyData->MyBgDU, -1);
}

TEST_F(BirFGToDateEditorTest, ReversedRangeAndTextsThatAreNoNumbers)
{
    TVadDate moment(false);
    TBirFrame *f = openPillars(moment);
    f->YearStartCB->setCurrentIndex(f->YearStartCB->findText(QStringLiteral("3000")));
    f->YearEndCB->setCurrentIndex(f->YearEndCB->findText(QStringLiteral("100")));
    // The button is checked right after the click without waiting, so a reversed range has to
    // finish within the call.
    f->FGToDateButtonClick();
    // Ends at once with nothing found.
    EXPECT_FALSE(f->FGToDateButton->isHidden());
    EXPECT_TRUE(f->FindStopButton->isHidden());
    EXPECT_TRUE(f->FGToDateListView->isHidden());
    EXPECT_EQ(f->MyData().MyBgDU, -1);

    // Texts that are no numbers fall back to 1900 and 2100, which the progress bar's bounds show.
    f->YearStartCB->setItemText(0, QStringLiteral("x"));
    f->YearEndCB->setItemText(0, QStringLiteral("y"));
    f->YearStartCB->setCurrentIndex(0);
    f->YearEndCB->setCurrentIndex(0);
    f->FGToDateButtonClick();
    EXPECT_EQ(f->ProgressBar1->minimum(), 1900);
    EXPECT_EQ(f->ProgressBar1->maximum(), 2100);
    // Closing the editor stops the search; its end step still runs.
    f->CancelButton->click();
    ASSERT_TRUE(waitIdle(f));
}

TEST_F(BirFGToDateEditorTest, DestroyingTheEditorMidSearchJoinsTheThread)
{
    TVadDate moment(false);
    TBirFrame *f = openPillars(moment);
    // The first start entry and the last end entry are chosen, and no wait follows the click, so
    // the editor is deleted before the test processes further events.
    f->YearStartCB->setCurrentIndex(0);
    f->YearEndCB->setCurrentIndex(f->YearEndCB->count() - 1);
    f->FGToDateButtonClick();
    delete shows.BirFrame;
    // The fixture's shows outlives the editor, so its pointer is cleared before anything else can
    // use it.
    shows.BirFrame = nullptr;
    ASSERT_TRUE(testutil::letTimersRun(50));
    SUCCEED();
}

} // namespace
