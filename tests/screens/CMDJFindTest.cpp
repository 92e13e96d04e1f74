/*
 * Checks the search for moments whose charts meet picked criteria, mostly through the real
 * buttons, switches and date fields of the search frame. The fixture sets the record to a fixed
 * date and calculates it before the frame is opened on it. A click on the find button starts a
 * background search, whose hits reach the list through the event loop, so a test must wait for the
 * search and then process events before it counts. Other tests run TCMDJFind directly and read its
 * engine to check single moments and palaces.
 */
#include "GvTestEnv.h"
#include "common/Wait.h"

#include "core/SoftSysOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "foundation/Consts.h"
#include "screens/CMDJFind.h"
#include "screens/CMDJFindFrame.h"
#include "ui/ProgressFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

using namespace gvtest;

namespace cmdjfindtest {

using F = TCMDJFindFrame;

class CMDJFindTest : public GvEnv {
protected:
    void SetUp() override
    {
        // The base set-up comes first because Rec() reaches the record through soft. The date is
        // fixed and the chart calculated before the frame is built, so the frame opens on a known
        // state.
        GvEnv::SetUp();
        Rec().CMDJDate->SetInputDateTime(At(2023, 5, 5, 10));
        soft->VadCMDJ->AccCMDJ();
        frame = std::make_unique<TCMDJFindFrame>();
        frame->resize(782, 960);
        frame->ShowFrame(QString(), {});
        frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, while the record it works on still exists.
        frame.reset();
        GvEnv::TearDown();
    }
    TMyCMDJ &Rec() { return *soft->VadCMDJ->MyCMDJ; }
    // A tap on a criterion button as a finger makes it.
    void tapPick(int G, int V)
    {
        QPushButton *b = frame->Button(G, V);
        // Scrolling has to be finished before the press: a scroll between press and release
        // cancels the pick, as TapVersusScroll shows.
        frame->CriteriaScroll->ensureWidgetVisible(b);
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
    }
    void clearPicks()
    {
        // Sets each button to off instead of tapping it, so the result does not depend on what was
        // picked before, the frame's own default picks included.
        for (int g = 0; g < F::GroupCount; ++g)
            for (int i = 0; i < int(frame->Buttons[size_t(g)].size()); ++i)
                frame->SetPicked(g, i, false);
    }
    void range(double From, double To)
    {
        frame->StartDate->SetInputDateTime(From);
        frame->EndDate->SetInputDateTime(To);
    }
    void search()
    {
        // WaitSearch ends when the worker is done, but its hits are still queued for this thread.
        // Without processing events the list would be counted too early; the second pass takes
        // what the first one posted.
        QTest::mouseClick(frame->FindButton, Qt::LeftButton);
        frame->WaitSearch();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TCMDJFindFrame> frame;
};

TEST_F(CMDJFindTest, DefaultsAndSummary)
{
    EXPECT_TRUE(frame->Picked(F::gCMDJType, 3));
    EXPECT_FALSE(frame->Picked(F::gCMDJType, 2));
    // Branch buttons are indexed like the branch numbers, so 5 to 9 are 辰 to 申, the same five
    // hours that the summary text names.
    for (int b = 0; b < 12; ++b)
        EXPECT_EQ(frame->Picked(F::gHourDG, b), b >= 5 && b <= 9) << b;
    EXPECT_FALSE(frame->Expander[F::gDayTG]->isChecked());
    EXPECT_FALSE(frame->Expander[F::gNotCMDJLayout]->isChecked());
    EXPECT_TRUE(frame->Expander[F::gCMDJLayout]->isChecked());
    EXPECT_EQ(frame->Summary(), QStringLiteral("【盤式】:時盤.任一有\r\n【時辰】:辰.巳.午.未.申."));
    EXPECT_EQ(frame->Button(F::gCMDJGod8, 4)->text(), QStringLiteral("勾陳/白虎"));
    EXPECT_EQ(frame->Button(F::gSpaceDie, 2)->text(), QStringLiteral("日空"));
    EXPECT_TRUE(frame->Button(F::gSpaceDie, 0)->isHidden());
}

TEST_F(CMDJFindTest, TapVersusScroll)
{
    frame->Expander[F::gHourTG]->setChecked(true);
    QPushButton *b = frame->Button(F::gCMDJLayout, 40);
    frame->CriteriaScroll->ensureWidgetVisible(b);
    const QPoint c = b->rect().center();
    // A finger that moved more than 8 does not pick.
    QTest::mousePress(b, Qt::LeftButton, {}, c);
    QTest::mouseRelease(b, Qt::LeftButton, {}, c + QPoint(12, 0));
    EXPECT_FALSE(frame->Picked(F::gCMDJLayout, 40));
    // Nor does a press after which the criteria scrolled.
    QTest::mousePress(b, Qt::LeftButton, {}, c);
    QScrollBar *sb = frame->CriteriaScroll->verticalScrollBar();
    // Moves the bar by 20 in the direction that has room, since near the top a step upwards might
    // not move it and the release would then count as a tap.
    sb->setValue(sb->value() > 20 ? sb->value() - 20 : sb->value() + 20);
    QTest::mouseRelease(b, Qt::LeftButton, {}, c);
    EXPECT_FALSE(frame->Picked(F::gCMDJLayout, 40));
    tapPick(F::gCMDJLayout, 40);
    EXPECT_TRUE(frame->Picked(F::gCMDJLayout, 40));
    // The tint property follows the pick: red while picked and empty after the second tap. The
    // excluding buttons are brown even when nothing is picked.
    EXPECT_EQ(frame->Button(F::gCMDJLayout, 40)->property("tint").toString(), QStringLiteral("red"));
    tapPick(F::gCMDJLayout, 40);
    EXPECT_FALSE(frame->Picked(F::gCMDJLayout, 40));
    EXPECT_EQ(frame->Button(F::gCMDJLayout, 40)->property("tint").toString(), QString());
    EXPECT_EQ(frame->Button(F::gNotCMDJLayout, 1)->property("tint").toString(), QStringLiteral("brown"));
}

TEST_F(CMDJFindTest, MomentsADayByHourMode)
{
    struct Case {
        int hourMode, moments;
    } cases[] = {{1, 12}, {0, 13}, {2, 13}};
    TCMDJFindOp op;
    op.CMDJType[3] = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hourMode);
        Rec().CMDJDate->DateOp.SetHourMode(quint16(c.hourMode));
        TCMDJFind find(*soft->VadCMDJ, &My());
        // The start lies later in the day than the end, yet the whole day is searched: the hours
        // of both limits are ignored. Only a chart kind is set, so each moment counts. The search
        // is built after the hour mode is set so that it works in that mode.
        EXPECT_EQ(find.Run(op, At(2024, 3, 1, 15), At(2024, 3, 1, 2), nullptr, {}, {}), c.moments);
    }
}

TEST_F(CMDJFindTest, NoChartKindPicked)
{
    // This also removes the hour chart picked by default. Without a chart kind the frame shows a
    // message and stays with the criteria, so there is no search to wait for.
    clearPicks();
    QTest::mouseClick(frame->FindButton, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], Translate(QStringLiteral("NoChk")));
    EXPECT_FALSE(frame->ResultMode());
    EXPECT_TRUE(frame->DefButton->isHidden());
}

TEST_F(CMDJFindTest, PalacesAndOrMatchTheEngine)
{
    // In this mode a day has 12 moments, which the two-hour steps of the comparison loop below
    // rely on.
    Rec().CMDJDate->DateOp.SetHourMode(1);
    struct Case {
        bool all;
    } cases[] = {{false}, {true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.all);
        clearPicks();
        tapPick(F::gCMDJType, 3);
        tapPick(F::gSeat8, 0); // 坎
        tapPick(F::gSeat8, 4); // 離
        // Asking both palaces to match is much stricter, so that case allows six doors instead of
        // two; otherwise there might be no hit left to compare.
        const int doors = c.all ? 6 : 2; // 休 生, or 休 .. 死
        for (int d = 0; d < doors; ++d)
            tapPick(F::gCMDJDoor, d);
        // The switch keeps its position from the previous case, so it is clicked only when it
        // differs.
        if (frame->Seat8AndOrSwitch->isChecked() != c.all)
            frame->Seat8AndOrSwitch->click();
        range(At(2024, 3, 1), At(2024, 3, 3));
        search();
        // The same moments read from a separate engine.
        TVadCMDJ e(nullptr);
        // The options, the hour mode and the input date type must equal those of the searched
        // record, or the two engines would lay out different charts.
        e.VadCMDJOp->Assign(*soft->VadCMDJ->VadCMDJOp);
        e.MyCMDJ->CMDJDate->DateOp.SetHourMode(1);
        e.MyCMDJ->CMDJDate->SetUseDateType(TUseDateType::Input);
        int expect = 0;
        for (int d = 0; d < 3; ++d)
            for (int h = 0; h < 24; h += 2) {
                e.MyCMDJ->CMDJDate->SetInputDateTime(At(2024, 3, 1 + d, h));
                e.AccCMDJ();
                // Chart 3 is the hour chart, and positions 0 and 4 are the two palaces tapped
                // above. A negative door means none and must not pass the comparison with doors.
                const int dk = e.DoorAtPos(3, 0), dl = e.DoorAtPos(3, 4);
                const int doors = c.all ? 6 : 2;
                const bool kan = dk >= 0 && dk < doors;
                const bool li = dl >= 0 && dl < doors;
                expect += (c.all ? kan && li : kan || li) ? 1 : 0;
            }
        EXPECT_EQ(frame->DateListView->count(), expect);
        // Guards against the check above passing with nothing found on either side.
        EXPECT_GT(expect, 0);
        EXPECT_TRUE(frame->MsgMemo->text().contains(c.all ? QStringLiteral("【宮位】:坎.離.同時有")
                                                           : QStringLiteral("【宮位】:坎.離.任一有")));
        // Leaves the results so that the next case can pick its criteria again.
        QTest::mouseClick(frame->FindStopButton, Qt::LeftButton);
    }
}

TEST_F(CMDJFindTest, PatternsVoidsAndXunHead)
{
    TCMDJFind find(*soft->VadCMDJ, &My());
    // A reference to the engine the search itself uses, so after TestMoment its voids, patterns
    // and stems can be read directly.
    TVadCMDJ &e = find.Engine();
    // Turns the palace positions 0..7 used by TestPalace into the index of the engine's arrays:
    // position 5 is entry 2 and position 6 is entry 7.
    constexpr int gon9[8] = {1, 8, 3, 4, 0, 2, 7, 6};
    TCMDJFindOp none;
    none.CMDJType[2] = true;
    // A day whose day void starts at 申: 申 and 酉 exclude 坤 and 兌.
    TCMDJFindHit hit;
    double day = At(2024, 1, 1, 12);
    // The day pillars repeat after 60 days, so stepping through that many days meets every
    // possible day void, whatever day the search starts on.
    for (int i = 0; i < 60; ++i, day += 1) {
        find.TestMoment(none, day, hit);
        if (e.Vacant[2] == 9)
            break;
    }
    ASSERT_EQ(e.Vacant[2], 9);
    TCMDJFindOp vo = none;
    vo.SpaceDie[2] = true;
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(find.TestPalace(vo, 2, p), p != 5 && p != 6) << p;

    // An empty pattern string fails a pattern pick and passes an excluded one.
    int empty = -1, full = -1;
    for (int p = 0; p < 8; ++p)
        (e.Layout[2][gon9[p]].isEmpty() ? empty : full) = p;
    ASSERT_GE(empty, 0);
    ASSERT_GE(full, 0);
    TCMDJFindOp lo = none, nlo = none;
    // With all patterns picked, any pattern text at all satisfies the pick and likewise triggers
    // the exclusion, so no particular pattern has to be known.
    lo.CMDJLayout.fill(true);
    nlo.NotCMDJLayout.fill(true);
    EXPECT_FALSE(find.TestPalace(lo, 2, empty));
    EXPECT_TRUE(find.TestPalace(nlo, 2, empty));
    EXPECT_TRUE(find.TestPalace(lo, 2, full));
    EXPECT_FALSE(find.TestPalace(nlo, 2, full));

    // With FuTuMode 1 the heaven stem equal to the xun head counts as 甲.
    int p0 = -1;
    for (int p = 0; p < 8 && p0 < 0; ++p)
        if (e.TP[2][gon9[p]] == e.FuTu[2] && e.FuTu[2] != 1)
            p0 = p;
    if (p0 >= 0) {
        TCMDJFindOp tp = none;
        tp.TP[1] = true;
        // The mode is changed without calculating the chart again, so TestPalace has to read it at
        // the time of the test.
        e.VadCMDJOp->FuTuMode = 0;
        EXPECT_FALSE(find.TestPalace(tp, 2, p0));
        e.VadCMDJOp->FuTuMode = 1;
        EXPECT_TRUE(find.TestPalace(tp, 2, p0));
    }
}

TEST_F(CMDJFindTest, DayAndHourChartsTogether)
{
    Rec().CMDJDate->DateOp.SetHourMode(1);
    clearPicks();
    tapPick(F::gCMDJType, 2);
    tapPick(F::gCMDJType, 3);
    frame->CMDJTypeAndOrSwitch->click();
    // The limits are given in reverse order; the frame swaps them, which the start date checked
    // below shows. Two days of 12 moments make the 24 entries.
    range(At(2024, 3, 2), At(2024, 3, 1));
    search();
    EXPECT_EQ(frame->StartDate->InputDateTime(), At(2024, 3, 1));
    ASSERT_EQ(frame->DateListView->count(), 24); // no other criteria: every moment
    QListWidgetItem *it = frame->DateListView->item(3);
    EXPECT_TRUE(it->text().endsWith(QStringLiteral("):日時盤")));
    // Each of the 24 entries takes two lines in the copy text, hence 48 line ends.
    EXPECT_EQ(frame->DateFindStrB.count(QStringLiteral("\r\n")), 48);
    // The copy text is the list's lines (the offscreen platform keeps no clipboard).
    EXPECT_TRUE(frame->DateFindStrB.startsWith(frame->DateListView->item(0)->text().replace(u'\n', QStringLiteral("\r\n"))));
    QTest::mouseClick(frame->DateListShareSB, Qt::LeftButton);
    int kind = -1;
    double when = 0;
    frame->ShowHitPage = [&](int K, double W) {
        kind = K;
        when = W;
    };
    frame->DateListView->scrollToItem(it);
    QTest::mouseClick(frame->DateListView->viewport(), Qt::LeftButton, {},
                      frame->DateListView->visualItemRect(it).center());
    // The hit covers the day and the hour chart, and the hour chart is the one opened. Entry 3 is
    // the fourth two-hour step, 6 o'clock. The click also moves the record to that moment.
    EXPECT_EQ(kind, 3);
    EXPECT_NEAR(when, At(2024, 3, 1, 6), 1e-6);
    EXPECT_NEAR(Rec().CMDJDate->InputDateTime(), when, 1e-6);
    EXPECT_EQ(soft->SysOp->LastMp[2], 3);
}

TEST_F(CMDJFindTest, StopAndClose)
{
    clearPicks();
    tapPick(F::gCMDJType, 3);
    range(At(2024, 1, 1), At(2026, 12, 31));
    const double before = Rec().CMDJDate->InputDateTime();
    QTest::mouseClick(frame->FindButton, Qt::LeftButton);
    // Three years of hours take long enough to be stopped midway. Waiting for a few hits first
    // makes sure that there are results to keep; the second condition avoids waiting on a search
    // that has ended.
    ASSERT_TRUE(testutil::waitFor([&] { return frame->DateListView->count() >= 3 || !frame->Searching(); }));
    frame->ProgressFrame->OkButton->click();
    frame->WaitSearch();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const int n = frame->DateListView->count();
    EXPECT_GT(n, 0);
    // Nearly every moment of the range would be a hit, about 13140 of them, so a smaller number
    // shows that the search stopped early.
    EXPECT_LT(n, 3 * 365 * 12);
    EXPECT_TRUE(frame->DateRangePanel->isEnabled());
    EXPECT_EQ(Rec().CMDJDate->InputDateTime(), before);

    // Closing during a search drops what the worker queued.
    QTest::mouseClick(frame->IncMonthButton, Qt::LeftButton); // searches again in result mode
    ASSERT_TRUE(frame->Searching());
    frame->Close();
    EXPECT_FALSE(frame->Searching());
    // Counted before any event is processed, so a hit still waiting in the queue would show as a
    // longer list after the timers have run.
    const int m = frame->DateListView->count();
    ASSERT_TRUE(testutil::letTimersRun(50));
    EXPECT_EQ(frame->DateListView->count(), m);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace cmdjfindtest
