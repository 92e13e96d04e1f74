/*
 * Tests the chart search from condition to chart. A builder turns list choices into a phrase, the
 * screen joins phrases into one expression per mode, and a worker steps through the date range in
 * double hours and queues its hits to the list. Mode 0 searches flow dates, mode 1 birth dates.
 * Because hits arrive through the event loop, a test has to call finish() or wait for a condition
 * before it reads the list. Tapping a hit moves the shared engine to that moment and shows its
 * chart on an embedded page, beside the pane or under it as a drawer.
 */
#include "GvTestEnv.h"
#include "common/Wait.h"

#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "screens/GvFind.h"
#include "screens/GvFindFrame.h"
#include "screens/MpFateFrame.h"
#include "charts/MpGv.h"
#include "core/Soft.h"
#include "ui/Frame.h"
#include "screens/ProgGvFrame.h"
#include "ui/ProgressFrame.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <cmath>

using namespace gvtest;

namespace gvfindtest {

// Fixture with a search screen already shown. The helpers act through the same buttons and lists
// as a user, except that searchADay writes its condition straight into FindProg.
class GvFindTest : public GvEnv {
protected:
    void SetUp() override
    {
        GvEnv::SetUp();
        frame = std::make_unique<TGvFindFrame>();
        // Shown without a close callback; a test that counts closings calls ShowFrame again with
        // its own.
        frame->ShowFrame(QString(), {});
    }
    void TearDown() override
    {
        // The screen goes before the environment whose engine it works on.
        frame.reset();
        GvEnv::TearDown();
    }
    void tap(QPushButton *B) { QTest::mouseClick(B, Qt::LeftButton); }
    // Adds one condition through the builder, as a user picks the lists.
    void addCondition(QPushButton *Button, int Src, int Star, int In = 0, int Des = 0)
    {
        // The button decides the connective and opens the builder, so the builder is fetched after
        // the tap.
        tap(Button);
        TProgGvFrame *b = frame->ProgGvFrame;
        // Set before the star, because this choice refills the star list: 100 rows for 有, but 4
        // for 入. A star row picked earlier could be lost.
        b->InCB->setCurrentIndex(In);
        b->SrcGonCB->setCurrentIndex(Src);
        b->StarCB->setCurrentIndex(Star);
        b->DesGonCB->setCurrentIndex(Des);
        tap(b->OkButton);
    }
    void range(double From, double To)
    {
        frame->StartDate->SetInputDateTime(From);
        frame->EndDate->SetInputDateTime(To);
    }
    // Searches Mode's every moment of 1 Feb 2024 (13 hits).
    void searchADay(int Mode)
    {
        // "A or not A" holds at every moment, so the number of hits depends on the range alone.
        // Midnight to midnight is 12 steps of two hours, and with both ends counted that makes 13.
        frame->FindProg[Mode] = QStringLiteral("命宮有:化祿.或.不是(命宮有:化祿)");
        range(At(2024, 2, 1), At(2024, 2, 2));
        tap(frame->FindButton);
        finish();
    }
    void tapHit(int Row)
    {
        QListWidgetItem *it = frame->DateListView->item(Row);
        ASSERT_NE(it, nullptr);
        // A row scrolled out of view has its rectangle outside the viewport, and the click would
        // miss it.
        frame->DateListView->scrollToItem(it);
        QTest::mouseClick(frame->DateListView->viewport(), Qt::LeftButton, {},
                          frame->DateListView->visualItemRect(it).center());
    }
    // Waits for the worker and lets its queued calls arrive.
    void finish()
    {
        // Waiting for the worker is not enough: its hits are calls queued to this thread and reach
        // the list when events are processed. The second pass gives events posted during the first
        // a chance to run.
        frame->WaitSearch();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TGvFindFrame> frame;
};

TEST_F(GvFindTest, BuilderPhrases)
{
    TProgGvFrame b;
    // Row numbers for each list, in the order source, star, relation and target, and the phrase
    // they must give. The expected text shows the numbering: star rows 0 to 3 are the
    // transformations, row 4 is 紫微, and source row 14 is a palace named by its branch, 子宮.
    struct Case {
        int mode, srcFlow, src, srcGons, starFlow, star, in, desFlow, des;
        const char16_t *expect;
    } cases[] = {
        {0, 0, 1, 0, 0, 4, 0, 0, 0, u"命宮有:紫微"},
        {0, 1, 1, 20, 4, 56, 0, 0, 0, u"大限命宮三方有:流年文昌"},
        {0, 0, 1, 0, 0, 3, 2, 4, 9, u"命宮有:化忌沖流年官祿宮"},
        {1, 0, 14, 0, 0, 0, 1, 0, 3, u"子宮有:化祿入夫妻宮"},
        {1, 3, 1, 0, 2, 4, 0, 0, 0, u"命宮有:紫微"}, // birthday mode: no flow prefixes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expect).toStdString());
        b.ShowFrame(QString(), c.mode, {});
        // The relation comes first since it refills the star list, and the star comes before its
        // flow level since a level is dropped when the current star has none.
        b.InCB->setCurrentIndex(c.in);
        b.SrcFlowCB->setCurrentIndex(c.srcFlow);
        b.SrcGonCB->setCurrentIndex(c.src);
        b.SrcGonsCB->setCurrentIndex(c.srcGons);
        b.StarCB->setCurrentIndex(c.star);
        b.StarFlowCB->setCurrentIndex(c.starFlow);
        b.DesFlowCB->setCurrentIndex(c.desFlow);
        b.DesGonCB->setCurrentIndex(c.des);
        // The phrase is rebuilt as the lists change, so it can be read without pressing OK.
        EXPECT_EQ(b.ProgStr, QString::fromUtf16(c.expect));
        EXPECT_EQ(b.ProgLabel->text(), QStringLiteral("條件:") + QString::fromUtf16(c.expect));
        b.CancelButton->click();
        b.InCB->setCurrentIndex(0);
    }
    // A flow level with 紫微 is refused; with 文昌 it stays.
    b.ShowFrame(QString(), 0, {});
    b.StarCB->setCurrentIndex(4);
    b.StarFlowCB->setCurrentIndex(4);
    EXPECT_EQ(b.StarFlowCB->currentIndex(), 0);
    b.StarCB->setCurrentIndex(56);
    b.StarFlowCB->setCurrentIndex(4);
    EXPECT_EQ(b.StarFlowCB->currentIndex(), 4);
    // 入 leaves only the transformations; a star falls back to 化祿.
    b.InCB->setCurrentIndex(1);
    // The full list has the 4 transformations in front and 96 further rows, together 100, which
    // come back when the relation returns to 有.
    EXPECT_EQ(b.StarCB->count(), 4);
    EXPECT_EQ(b.StarCB->currentIndex(), 0);
    EXPECT_EQ(b.StarFlowCB->currentIndex(), 0);
    b.InCB->setCurrentIndex(0);
    EXPECT_EQ(b.StarCB->count(), 100);
}

TEST_F(GvFindTest, ConditionsJoinWithConnectivesNotAndParentheses)
{
    addCondition(frame->AddProgAndButton, 1, 4); // 命宮有:紫微
    // Each phrase is put in brackets when it is added. The first one gets no connective, although
    // the "and" button was used, as there is nothing to join it to.
    EXPECT_EQ(frame->FindProg[0], QStringLiteral("(命宮有:紫微)"));
    addCondition(frame->AddProgOrButton, 2, 5); // 兄弟宮有:天機
    EXPECT_EQ(frame->FindProg[0], QStringLiteral("(命宮有:紫微).或.(兄弟宮有:天機)"));
    tap(frame->AddNotButton);
    // The negation takes in the whole expression built so far, not just the phrase added last; the
    // extra pair of brackets ensures that.
    EXPECT_EQ(frame->FindProg[0], QStringLiteral("不是((命宮有:紫微).或.(兄弟宮有:天機))"));
    addCondition(frame->AddProgAndButton, 1, 6);
    tap(frame->AddParenButton);
    EXPECT_EQ(frame->FindProg[0],
              QStringLiteral("(不是((命宮有:紫微).或.(兄弟宮有:天機)).且.(命宮有:太陽))"));
    EXPECT_TRUE(frame->ProgMemo->text().endsWith(frame->FindProg[0]));
    // Each mode keeps its own condition.
    frame->FindModeRB1->click();
    // The memo now shows the condition of mode 1, which is still empty; that of mode 0 stays in
    // FindProg[0].
    EXPECT_TRUE(frame->ProgMemo->text().isEmpty());
    confirmAnswer = true;
    frame->FindModeRB0->click();
    tap(frame->ClearProgButton);
    EXPECT_TRUE(frame->FindProg[0].isEmpty());
}

TEST_F(GvFindTest, EmptyConditionIsRefused)
{
    tap(frame->FindButton);
    // With no condition the screen neither enters result mode nor starts the worker.
    EXPECT_FALSE(frame->ResultMode());
    EXPECT_FALSE(frame->Searching());
}

TEST_F(GvFindTest, RangeButtons)
{
    range(At(2024, 5, 1), At(2024, 5, 31));
    tap(frame->IncMonthButton);
    // The step makes the old end the new start and sets the end a month later. 31 May plus a month
    // is 30 June, as June has no 31st.
    EXPECT_EQ(frame->StartDate->InputDateTime(), At(2024, 5, 31));
    EXPECT_EQ(frame->EndDate->InputDateTime(), At(2024, 6, 30));
    // Start after end is swapped.
    range(At(2024, 7, 10), At(2024, 7, 1));
    // Called directly with no condition set, so the swap of the two ends happens even though no
    // search follows.
    frame->FindGv();
    EXPECT_EQ(frame->StartDate->InputDateTime(), At(2024, 7, 1));
    EXPECT_EQ(frame->EndDate->InputDateTime(), At(2024, 7, 10));
}

TEST_F(GvFindTest, BirthdayHitsMatchTheEngineStepByStep)
{
    frame->FindModeRB1->click();
    addCondition(frame->AddProgAndButton, 1, 4); // 命宮有:紫微
    // 2 days from midnight to midnight: 13 double hours, in any order of the ends.
    range(At(1990, 3, 3, 17), At(1990, 3, 1, 9));
    tap(frame->FindButton);
    finish();
    ASSERT_FALSE(frame->Searching());

    // The same moments through a fresh engine, read directly.
    TVadFate e(nullptr, nullptr);
    // The comparison engine takes over the record and the options of the shared one; with other
    // settings the stars could fall elsewhere and the two lists would not be comparable.
    e.MyData_->Assign(My());
    e.VadFateOp->Assign(FOp());
    // Makes the date follow the input value, which the loop sets for each step.
    e.MyData_->FateDate->SetUseDateType(TUseDateType::Input);
    QStringList expect;
    // i / 12.0 days is two hours, so i from 0 to 24 gives 25 moments from 1 March 00:00 to 3 March
    // 00:00. The hours 9 and 17 given in the range play no part.
    for (int i = 0; i <= 24; ++i) {
        e.MyData_->FateDate->SetInputDateTime(At(1990, 3, 1) + i / 12.0);
        // Star positions and palaces belong to the last calculation, so every new date needs this
        // call before they are read.
        e.AccFate();
        if (e.Star[0].Pos == e.Main[0])
            expect << QString::number(e.MyData_->FateDate->DateTime(), 'g', 17);
    }
    EXPECT_GE(expect.size(), 2); // 紫微 meets the life palace about once a day
    QStringList got;
    for (int i = 0; i < frame->DateListView->count(); ++i)
        got << frame->DateListView->item(i)->data(Qt::UserRole + 1).toString();
    // The moments are compared as text with 17 significant digits, enough to tell any two doubles
    // apart. Equal lists therefore mean the same moments in the same order.
    EXPECT_EQ(got, expect);
    // The date editors have swapped ends but keep their hours; rounding to midnight affects the
    // search alone.
    EXPECT_EQ(frame->StartDate->InputDateTime(), At(1990, 3, 1, 9));
    // Two lines per hit, in the list and in the copy text.
    if (!expect.isEmpty()) {
        const QString t = frame->DateListView->item(0)->text();
        EXPECT_EQ(t.count(u'\n'), 1);
        EXPECT_TRUE(t.section(u'\n', 1).startsWith(DateType1Str[0] + QStringLiteral("1990")));
        // The copy text ends each of a hit's two lines with a line break, hence twice the number
        // of hits.
        EXPECT_EQ(frame->DateFindStrB.count(QStringLiteral("\r\n")), 2 * expect.size());
    } else {
        EXPECT_EQ(messages.size(), 1);
    }
    // The shared engine was not stepped.
    EXPECT_EQ(My().FateDate->InputDateTime(), At(1984, 2, 5, 12));
}

TEST_F(GvFindTest, AConditionTheRunnerCannotEvaluateGivesNoHit)
{
    frame->FindProg[0] = QStringLiteral("命宮有:(((");
    // Both ends are the same midnight, so there is a single moment to test.
    range(At(2024, 1, 1), At(2024, 1, 1));
    tap(frame->FindButton);
    finish();
    EXPECT_EQ(frame->DateListView->count(), 0);
    // One message for the whole search, given when it ends without a hit.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], Translate(QStringLiteral("SelUseNotFound")));
    // The range controls are locked while searching and must be usable again after a search that
    // found nothing.
    EXPECT_TRUE(frame->DateRangePanel->isEnabled());
}

TEST_F(GvFindTest, StopKeepsTheHitsFoundSoFar)
{
    // The search object is used here without the screen. Run works in the calling thread, so the
    // order of hit and stop is fixed and the counts can be exact.
    TGvFind find(F(), 0, 0, 0, 0);
    std::atomic<bool> stop{false};
    int hits = 0;
    const int steps = find.Run(0, QStringLiteral("命宮有:化祿.或.不是(命宮有:化祿)"), At(2024, 1, 1), At(2024, 1, 31),
                               &stop, [&](const TGvFindHit &) {
                                   if (++hits == 5)
                                       stop = true;
                               }, {});
    EXPECT_EQ(hits, 5);
    // The flag raised in the fifth callback takes effect before a sixth step. As every moment is a
    // hit, steps and hits agree.
    EXPECT_EQ(steps, 5);

    // Through the screen: closing the progress overlay stops the search.
    frame->FindProg[0] = QStringLiteral("命宮有:化祿.或.不是(命宮有:化祿)");
    range(At(2024, 1, 1), At(2024, 12, 31));
    tap(frame->FindButton);
    ASSERT_TRUE(frame->ProgressFrame);
    // Waits for a few hits so that there is something to keep. The second half of the condition
    // ends the wait if the search finishes first.
    ASSERT_TRUE(testutil::waitFor([&] { return frame->DateListView->count() >= 3 || !frame->Searching(); }));
    frame->ProgressFrame->OkButton->click();
    finish();
    const int n = frame->DateListView->count();
    EXPECT_GT(n, 0);
    // The whole range spans 365 days and would give 365 * 12 + 1 = 4381 hits, so a smaller count
    // shows that the search was cut short.
    EXPECT_LT(n, 365 * 12);
    EXPECT_TRUE(frame->DateRangePanel->isEnabled());
}

TEST_F(GvFindTest, ClosingDuringASearchLeavesNoHit)
{
    // Two centuries of hours: far more than the first hit needs, so the
    // search still runs when the screen closes, however fast the machine.
    frame->FindProg[0] = QStringLiteral("命宮有:化祿.或.不是(命宮有:化祿)");
    range(At(1901, 1, 1), At(2099, 12, 31));
    tap(frame->FindButton);
    ASSERT_TRUE(testutil::waitFor([&] { return frame->DateListView->count() > 0 || !frame->Searching(); }));
    // Without a running search the rest of the test would pass without testing the close.
    ASSERT_TRUE(frame->Searching()) << "the search ended before the screen was closed";
    frame->Close();
    // Checked with no event processing in between: Close itself has to stop the worker before it
    // returns.
    EXPECT_FALSE(frame->Searching());
    // The hits and the end the worker queued before it stopped are dropped.
    const int n = frame->DateListView->count();
    // Gives calls that are still queued time to arrive; a late one would change the count or bring
    // up the message about the end of the search.
    ASSERT_TRUE(testutil::letTimersRun(50));
    EXPECT_EQ(frame->DateListView->count(), n);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(frame->DateListView->isHidden());
}

TEST_F(GvFindTest, AHitOpensItsChartOnTheEmbeddedPage)
{
    soft->SysOp->Remind.fill(false);
    // isVisible is true only when every parent is shown too, so the host window has to be on
    // screen for the checks below.
    host.show();
    // For each search mode, the find type the page must report and whether its chart must be a
    // flow chart.
    struct Case {
        int mode, type;
        bool flowChart;
    } cases[] = {{0, 1, true}, {1, 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        (c.mode ? frame->FindModeRB1 : frame->FindModeRB0)->click();
        searchADay(c.mode);
        ASSERT_EQ(frame->DateListView->count(), 13);
        // Row 6 is six double hours after midnight, which is the 12:00 expected below.
        tapHit(6);
        // A birthday hit changes the birth date in the record, a flow hit changes the engine's
        // flow date and leaves the birth date alone.
        const TVadDate &d = c.mode ? *My().FateDate : *F().FlowDate;
        EXPECT_NEAR(d.InputDateTime(), At(2024, 2, 1, 12), 1e-6);
        EXPECT_EQ(soft->SysOp->LastMp[3], c.mode ? 0 : 1);
        // The page beside the pane shows the hit's Zi Wei chart.
        TMpFateFrame *p = frame->MpFateFrame_;
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(frame->ToolBar1->isHidden());
        EXPECT_EQ(p->GvFindType, c.type);
        auto *gv = qobject_cast<TVadMpGv *>(p->NowMp);
        ASSERT_NE(gv, nullptr);
        EXPECT_EQ(gv->GvMpFlow, c.flowChart);
        // Docked pane: no master button.
        EXPECT_FALSE(frame->DrawerMode());
        EXPECT_TRUE(p->CancelButton->isHidden());
        tap(frame->FindStopButton);
    }
    // The mode buttons tell the page which kind of hit it shows.
    frame->FindModeRB0->click();
    // The same page object follows the mode buttons, with no new hit needed.
    EXPECT_EQ(frame->MpFateFrame_->GvFindType, 1);
    frame->FindModeRB1->click();
    EXPECT_EQ(frame->MpFateFrame_->GvFindType, 2);
    // Closing hides the page and brings the tool bar back.
    tap(frame->CancelButton);
    EXPECT_TRUE(frame->MpFateFrame_->isHidden());
    EXPECT_FALSE(frame->ToolBar1->isHidden());
}

TEST_F(GvFindTest, OnANarrowFrameThePaneIsADrawerOverThePage)
{
    soft->SysOp->Remind.fill(false);
    host.show();
    // At this width there is no room for pane and page side by side, so the screen changes to
    // drawer mode.
    frame->resize(400, 900);
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->DrawerMode());
    EXPECT_TRUE(frame->DrawerShown());
    EXPECT_TRUE(frame->MultiView1->isVisible());
    // The pane leaves with an animation and stays visible until that ends, so its visibility is
    // awaited rather than read at once.
    const auto slid = [this] { EXPECT_TRUE(testutil::waitFor([&] { return !frame->MultiView1->isVisible(); })); };
    searchADay(0);
    tapHit(0);
    // The drawer slides away; the page's back button is now the master button.
    EXPECT_FALSE(frame->DrawerShown());
    slid();
    EXPECT_FALSE(frame->MultiView1->isVisible());
    TMpFateFrame *p = frame->MpFateFrame_;
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->CancelButton->isVisible());
    // The page's button takes over the caption of FindButton1, which is hidden meanwhile, so the
    // way back to the list is offered once.
    EXPECT_EQ(p->CancelButton->text(), frame->FindButton1->text());
    EXPECT_TRUE(frame->FindButton1->isHidden());
    tap(p->CancelButton);
    EXPECT_TRUE(frame->DrawerShown());
    EXPECT_TRUE(frame->MultiView1->isVisible());
    EXPECT_TRUE(p->isVisible()); // the page stays; only the pane came
    // Hiding the pane draws the page again.
    QPointer<TVadControl> before = p->NowMp;
    QTest::mouseClick(frame->DrawerShade, Qt::LeftButton, {},
                      QPoint(frame->DrawerShade->width() - 10, frame->DrawerShade->height() / 2));
    slid();
    EXPECT_FALSE(frame->MultiView1->isVisible());
    EXPECT_NE(p->NowMp, before.data());
    EXPECT_NE(qobject_cast<TVadMpGv *>(p->NowMp), nullptr);
}

TEST_F(GvFindTest, BackLeavesResultModeThenCloses)
{
    int closed = 0;
    // Shown again to attach a callback, as the one in SetUp was empty.
    frame->ShowFrame(QString(), [&](TVadFrame *) { ++closed; });
    searchADay(0);
    tapHit(0);
    EXPECT_TRUE(frame->ToolBar1->isHidden());
    // With results open, the first Escape only goes back to the condition; the second one closes
    // the screen with mrCancel.
    frameHost->SendKey(Qt::Key_Escape);
    EXPECT_FALSE(frame->ResultMode());
    EXPECT_EQ(closed, 0);
    frameHost->SendKey(Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(frame->ModalResult, mrCancel);
    EXPECT_FALSE(frame->ToolBar1->isHidden());
}

} // namespace gvfindtest
