// The divination chart page, driven through its buttons, lists and chart taps.
#include "MpFateTestEnv.h"

#include "common/InputQueryAnswer.h"
#include "charts/MpBgDivin.h"
#include "charts/MpCMDJ.h"
#include "charts/MpDivin.h"
#include "charts/MpGold.h"
#include "charts/MpSixz.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "screens/MpDivinFrame.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/runner/Prog.h"
#include "foundation/Consts.h"
#include "ui/MemoFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextBrowser>

namespace screenstest {
namespace {

// One page serves a whole test: openDivin creates it on first use and shows the same object again
// after that. In tests that loop over cases, whatever a case leaves in the page, the options or
// the shared engines is still there for the next one, so the loops close the page or set the
// fields again.
class MpDivinTest : public MpFateEnv {
protected:
    void TearDown() override
    {
        // dp belongs to this derived class, so without the reset the page would outlive
        // MpFateEnv::TearDown and be destroyed only with the fixture object.
        dp.reset();
        MpFateEnv::TearDown();
    }

    // Shows the page for Module with chart kind Kind.
    TMpDivinFrame &openDivin(int Module, int Kind, bool UseBirDB = true)
    {
        // ShowFrame takes neither a module nor a chart kind. Both reach the page through the
        // shared program object and the options, so they have to be set before the call.
        soft->NowDidIriz = Module;
        soft->UseBirDB = UseBirDB;
        Op().LastMp[Module] = Kind;
        if (!dp)
            dp = std::make_unique<TMpDivinFrame>();
        // The callback counts closings. The events posted while showing are run before the caller
        // looks at any widget.
        dp->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
        QCoreApplication::processEvents();
        return *dp;
    }
    // Chooses row Row of List's pop-up as a user does, after Button opened it.
    void chooseRow(QToolButton *Button, QComboBox *List, int Row)
    {
        tap(Button);
        QAbstractItemView *v = List->view();
        // A fatal assertion in this helper ends the helper, not the test that called it, so the
        // caller's own expectations still run.
        ASSERT_TRUE(v->isVisible());
        // A long list may have the row outside the viewport, where a click at its rectangle would
        // hit nothing.
        v->scrollTo(List->model()->index(Row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(List->model()->index(Row, 0)).center());
        QCoreApplication::processEvents();
    }
    // Taps palace Palace of the shown Qi Men chart.
    void tapPalace(int Palace)
    {
        auto *c = qobject_cast<TVadMpCMDJ *>(dp->NowMp);
        ASSERT_NE(c, nullptr);
        // The size is fixed before the layout pass, because the palace rectangles read below come
        // from that pass.
        dp->resize(480, 720);
        c->grab(); // lays the parts out
        const QPoint at = c->SelRect[size_t(Palace)].center().toPoint();
        QTest::mouseClick(c, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // Row is an index into the open chart menu, normally one of the page's menu IDs, so MpButton
    // has to be tapped first. An ID of a row the menu lacks, such as -999, gives no item and stops
    // at the second assertion.
    void tapMenuRowOf(TMpDivinFrame &P, int Row)
    {
        TMenuFrame *m = P.MenuFrame.get();
        ASSERT_NE(m, nullptr);
        QListWidget *l = m->MenuListView;
        ASSERT_NE(l->item(Row), nullptr);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
        QCoreApplication::processEvents();
    }
    // Returns -1 when the query fails, so a missing table is not mistaken for an owner with no
    // rows; callers assert that the first count is at least 0. The table name is joined into the
    // text because SQL placeholders cannot stand for identifiers, while the owner is bound.
    int rows(const QString &Table, qint64 Owner)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + Table + QStringLiteral(" WHERE iBirKey=?"));
        q.addBindValue(Owner);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }

    // Null until the first openDivin.
    std::unique_ptr<TMpDivinFrame> dp;
};

// Walks the module and kind pairs. Module 5 kind 2, for example, has no chart class: NowMp is
// null, the HTML panel shows and the script list opens, and cancelling that list sets LastMp[5] to
// 0 and brings a chart control back.
TEST_F(MpDivinTest, ChartKindPicksTheControlAndToolBar)
{
    struct Case {
        int Module, Kind;
        const char *Class; // null: the user chart
        bool ShowBg;
        const char *Bar; // the bottom tool bar shown, null: none
    } cases[] = {
        {2, 0, "TVadMpCMDJ", false, "CMDJToolBar"}, {2, 3, "TVadMpCMDJ", false, "CMDJToolBar"},
        {2, 4, nullptr, false, "CMDJToolBar"},      {5, 0, "TVadMpDivin", true, nullptr},
        {5, 1, "TVadMpDivin", false, nullptr},      {5, 2, nullptr, false, nullptr},
        {11, 0, "TVadMpGold", false, "GoldToolBar"}, {11, 1, nullptr, false, "GoldToolBar"},
        {12, 0, "TVadMpSixz", false, "SixzToolBar"}, {12, 1, nullptr, false, "SixzToolBar"},
        {15, 0, "TVadMpDivin", true, nullptr},      {15, 1, "TVadMpDivin", false, nullptr},
        {15, 2, "TVadMpPlum", false, nullptr},      {15, 3, nullptr, false, nullptr},
        {16, 0, "TVadMpBgDivin", false, "CMDJToolBar"}, {16, 1, "TVadMpBgDivinV", false, "CMDJToolBar"},
        {16, 2, nullptr, false, "CMDJToolBar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "module " << c.Module << " kind " << c.Kind);
        TMpDivinFrame &p = openDivin(c.Module, c.Kind);
        if (c.Class) {
            ASSERT_NE(p.NowMp, nullptr);
            EXPECT_STREQ(p.NowMp->metaObject()->className(), c.Class);
            EXPECT_TRUE(p.HtPanel1->isHidden());
            // Kinds 0 and 1 of modules 5 and 15 share one class, so the background flag is what
            // tells them apart.
            if (auto *d = qobject_cast<TVadMpDivin *>(p.NowMp))
                EXPECT_EQ(d->ShowBg(), c.ShowBg);
        } else {
            EXPECT_EQ(p.NowMp, nullptr);
            EXPECT_FALSE(p.HtPanel1->isHidden());
            // No user chart script set: the script list opens for choosing one.
            ASSERT_NE(p.ProgListFrame, nullptr);
            EXPECT_TRUE(p.ProgListFrame->IsAttached());
            EXPECT_TRUE(p.ProgListFrame->SelectionMode);
            // The list has to be left before the tool bars are checked, so for user chart rows the
            // check below sees the page after its return to kind 0.
            p.ProgListFrame->CancelButtonClick();
            QCoreApplication::processEvents();
            // Cancelled with no script: back to the first chart kind.
            EXPECT_EQ(Op().LastMp[c.Module], 0);
            EXPECT_NE(p.NowMp, nullptr);
        }
        // UserSixzToolBar is named in no case, so it is expected hidden throughout. isVisibleTo
        // asks about the bar relative to the page, whatever the state of the windows above it.
        for (QWidget *bar : {p.CMDJToolBar, p.GoldToolBar, p.SixzToolBar, p.UserSixzToolBar}) {
            EXPECT_EQ(bar->isVisibleTo(&p), c.Bar && bar->objectName() == QLatin1String(c.Bar))
                << bar->objectName().toStdString();
        }
        p.CancelButtonClick();
        QCoreApplication::processEvents();
    }
}

// Steps the hour forward and back through the buttons and measures the move on the page's own date
// object. The same start time moves by two hours or one depending on the module, and by one hour
// in the 23:30 case with hour mode 0.
TEST_F(MpDivinTest, DatePanelHourStep)
{
    struct Case {
        int Module;
        const char *Flow;
        int HourMode;
        int StartHour, StartMinute;
        double Hours; // the step "➕時" makes
    } cases[] = {
        {11, "GoldFlowSB", 1, 10, 0, 2}, // one double-hour
        {12, "SixzFlowSB", 1, 10, 0, 2},
        {2, "CMDJFlowSB", 1, 10, 0, 2},
        {16, "CMDJFlowSB", 1, 10, 0, 1}, // the BaZi hexagram steps one hour
        {12, "SixzFlowSB", 0, 23, 30, 1}, // late Zi apart: 23:30 moves one hour
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "module " << c.Module << " mode " << c.HourMode);
        TMpDivinFrame &p = openDivin(c.Module, 0);
        // Fetched after the page is shown, since the module decides which date the page steps.
        TVadDate *d = p.NowVadDate_;
        ASSERT_NE(d, nullptr);
        d->DateOp.SetHourMode(quint16(c.HourMode));
        // Dates count in days, so the time is added as a fraction: 10:00 is 600 / 1440 = 0.4167,
        // and 23:30 is 1410 / 1440 = 0.9792, from where one hour crosses midnight.
        d->SetInputDateTime(VadEncodeDate(2024, 3, 10) + (c.StartHour * 60 + c.StartMinute) / 1440.0);
        const double before = d->InputDateTime();
        // The button that opens the step panel differs by module and is looked up by object name.
        tap(p.findChild<QToolButton *>(QLatin1String(c.Flow)));
        ASSERT_TRUE(p.FlowBackRectangle->isVisible());
        tap(p.IncHourSB);
        // The difference in days times 24 gives hours; a double-hour step is 2 / 24 = 0.0833 of a
        // day.
        EXPECT_NEAR((d->InputDateTime() - before) * 24, c.Hours, 1e-6);
        tap(p.DecHourSB);
        EXPECT_NEAR(d->InputDateTime(), before, 1e-6);
        p.CancelButtonClick();
        QCoreApplication::processEvents();
    }
}

TEST_F(MpDivinTest, MonthCalendarOpensOnTheRecordDate)
{
    TMpDivinFrame &p = openDivin(11, 0);
    tap(p.GoldMonthSB);
    ASSERT_NE(p.MonthFrame, nullptr);
    EXPECT_TRUE(p.MonthFrame->IsAttached());
    // The page's panel gives way to the calendar and has to come back once the calendar closes.
    EXPECT_TRUE(p.DialogPanel->isHidden());
    p.MonthFrame->CancelButtonClick();
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.DialogPanel->isHidden());
}

TEST_F(MpDivinTest, SecondsStepsAreHidden)
{
    TMpDivinFrame &p = openDivin(11, 0);
    tap(p.GoldFlowSB);
    // isHidden is true for a button hidden by itself, even under a closed panel. The minute button
    // is checked with isVisible instead, which needs the panel to be open as well.
    EXPECT_TRUE(p.IncSecSB->isHidden());
    EXPECT_TRUE(p.DecSecSB->isHidden());
    EXPECT_TRUE(p.IncMinuteSB->isVisible());
}

TEST_F(MpDivinTest, InningList)
{
    TMpDivinFrame &p = openDivin(2, 3);
    TVadCMDJ &c = *soft->VadCMDJ;
    ASSERT_EQ(p.MpCMDJMiscHourNum, 7);
    struct Case {
        int Item;
        int Inning;  // UserInning of the hour chart afterwards
        int InnMode; // the engine's inning method afterwards
    } cases[] = {
        {9, 0, 4},  // 訂陽一局
        {18, 9, 4}, // 訂陰一局
        {3, -1, 1}, // the second method, automatic inning
        {1, 5, 4},  // the heading: nothing
        {8, 5, 4},  // the separator: nothing
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Item);
        // Both fields start from known values in each round, so a row that should do nothing has
        // to leave exactly 5 and 4. Index 3 is the hour chart, the kind opened above. Row 9 gives
        // inning 0 and row 18 gives 9, while row 3 changes the method and resets the inning to -1.
        c.MyCMDJ->UserInning[3] = 5;
        c.VadCMDJOp->InnMode = 4;
        chooseRow(p.CMDJUserInningSB, p.UserInningCB, k.Item);
        EXPECT_EQ(c.MyCMDJ->UserInning[3], k.Inning);
        EXPECT_EQ(c.VadCMDJOp->InnMode, k.InnMode);
        // A row that cannot be chosen may leave the pop-up open, which would upset the next
        // round's tap on the button.
        if (p.UserInningCB->view()->isVisible())
            p.UserInningCB->hidePopup();
    }
    EXPECT_EQ(p.UserInningCB->itemText(9), QStringLiteral("訂陽一局"));
    EXPECT_EQ(p.UserInningCB->itemText(18), QStringLiteral("訂陰一局"));
}

TEST_F(MpDivinTest, PalaceTapSetsProg)
{
    TMpDivinFrame &p = openDivin(2, 3);
    // Natal mode gives a different Prog, as the next test shows, so it must be off here.
    ASSERT_FALSE(soft->VadCMDJ->CMDJMpMode);
    tapPalace(0);
    EXPECT_EQ(p.PalaceProgVar, QStringLiteral("Prog=[3,-1,-1]"));
}

TEST_F(MpDivinTest, NatalPalaceFivePassesTheTwelfthTwice)
{
    TMpDivinFrame &p = openDivin(2, 3);
    // The natal mode from the chart menu.
    tap(p.MpButton);
    // A negative ID means the menu has no such row.
    ASSERT_GE(p.CMDJMpMenuID, 0);
    tapMenuRowOf(p, p.CMDJMpMenuID);
    ASSERT_TRUE(soft->VadCMDJ->CMDJMpMode);
    tapPalace(5);
    const int g = soft->VadCMDJ->Gon12[12];
    // arg replaces both %1 marks with the same number, so a g of 2 would give "Prog=[8,2,2]".
    EXPECT_EQ(p.PalaceProgVar, QStringLiteral("Prog=[8,%1,%1]").arg(g));
    // Closing puts the natal date and sex back.
    const double natal = p.BackupFateDate->InputDateTime();
    // The backup date was read before this call, because closing is what writes it back to the
    // shared person.
    p.CancelButtonClick();
    EXPECT_DOUBLE_EQ(My().FateDate->InputDateTime(), natal);
}

TEST_F(MpDivinTest, SixzSpiritTapDropsTheTopicList)
{
    TMpDivinFrame &p = openDivin(12, 0);
    auto *c = qobject_cast<TVadMpSixz *>(p.NowMp);
    ASSERT_NE(c, nullptr);
    // Drawing the chart once fills SelRect; the assertion below makes sure there is an area to
    // tap.
    c->grab();
    ASSERT_FALSE(c->SelRect[1].isEmpty());
    QTest::mouseClick(c, Qt::LeftButton, {}, c->SelRect[1].center().toPoint());
    QCoreApplication::processEvents();
    // Here the tap on the chart itself opens the list, with no button involved.
    ASSERT_TRUE(p.SixzSSCB->view()->isVisible());
    EXPECT_EQ(p.SixzSSCB->count(), SixzSSItemStr.size());
    QAbstractItemView *v = p.SixzSSCB->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(p.SixzSSCB->model()->index(2, 0)).center());
    QCoreApplication::processEvents();
    // Read from the page again instead of through c, since choosing a topic can put a new control
    // in NowMp.
    auto *now = qobject_cast<TVadMpSixz *>(p.NowMp);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->SixzSSItem(), 2);
}

// The hour runs from 0 to 11 and wraps both ways: 0 minus one gives 11, and 11 plus one gives 0.
// UserSixz is set before the page is shown, because the tool bar with these buttons depends on it.
TEST_F(MpDivinTest, UserSixzHourWraps)
{
    soft->VadSixz->MySixz->UserSixz = true;
    soft->VadSixz->MySixz->UserHourDG = 0;
    TMpDivinFrame &p = openDivin(12, 0);
    ASSERT_TRUE(p.UserSixzToolBar->isVisible());
    tap(p.UserSixzDecHourSB);
    EXPECT_EQ(soft->VadSixz->MySixz->UserHourDG, 11);
    tap(p.UserSixzIncHourSB);
    EXPECT_EQ(soft->VadSixz->MySixz->UserHourDG, 0);
}

TEST_F(MpDivinTest, QuickChartSavedUnderAPerson)
{
    const qint64 owner = My().Key;
    bool pickOk = true;
    int picks = 0;
    // Stands in for the person picker and answers at once. pickOk is captured by reference, so the
    // test can switch from a cancelled pick to an accepted one between two taps.
    MpFateHooks.PickBir = [&](std::unique_ptr<TVadFrame> &, const QString &,
                              const std::function<void(bool, qint64, const QString &)> &Picked) {
        ++picks;
        Picked(pickOk, owner, QStringLiteral("王小明"));
    };
    // With UseBirDB false the page is on the quick path, where saving asks for an item name and a
    // person.
    TMpDivinFrame &p = openDivin(16, 0, false);
    // The blanks around the name are there to be trimmed: the stored text is expected without
    // them.
    p.AskItemText = [](QString &Text) {
        Text = QStringLiteral("  問事  ");
        return true;
    };
    const int before = rows(QStringLiteral("BirBgDivin"), owner);
    ASSERT_GE(before, 0);
    // A cancelled pick stores nothing.
    pickOk = false;
    tap(p.CMDJSaveSB);
    EXPECT_EQ(rows(QStringLiteral("BirBgDivin"), owner), before);
    pickOk = true;
    tap(p.CMDJSaveSB);
    // The cancelled pick counts too, which shows that the first save got as far as the picker and
    // stopped there.
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(rows(QStringLiteral("BirBgDivin"), owner), before + 1);
    // The person's own row holds a count of these charts that has to keep step with the rows in
    // BirBgDivin.
    EXPECT_EQ(column(QStringLiteral("iBgDivinCount"), int(owner)).toInt(), before + 1);
    EXPECT_EQ(soft->VadBgDivin->MyBgDivin->ItemText, QStringLiteral("問事"));
    EXPECT_TRUE(p.ReloadDB);
    EXPECT_TRUE(Op().LastBirModify);
}

// Saving a quick chart asks its item name in the program's own dialog:
// Enter names the chart and goes on to the person, Escape saves nothing.
TEST_F(MpDivinTest, QuickChartNameIsAskedInTheProgramsOwnDialog)
{
    const qint64 owner = My().Key;
    int picks = 0;
    MpFateHooks.PickBir = [&](std::unique_ptr<TVadFrame> &, const QString &,
                              const std::function<void(bool, qint64, const QString &)> &Picked) {
        ++picks;
        Picked(true, owner, QStringLiteral("王小明"));
    };
    struct Case {
        Qt::Key key;
        const char *item;
        int added;
    } cases[] = {{Qt::Key_Escape, "old", 0}, {Qt::Key_Return, "Ask", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Escape ? "Escape" : "Enter");
        picks = 0;
        TMpDivinFrame &p = openDivin(16, 0, false);
        // Put back in each round, so Escape has a known name to leave alone and the dialog a known
        // text to show.
        soft->VadBgDivin->MyBgDivin->ItemText = QStringLiteral("old");
        const int before = rows(QStringLiteral("BirBgDivin"), owner);
        ASSERT_GE(before, 0);
        QString caption;
        // The helper taps save, answers the dialog with " Ask " and the case's key, and reports
        // what the dialog showed at first. Enter stores the trimmed "Ask", calls the picker once
        // and adds one row; Escape keeps "old" and never reaches the picker.
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            QStringLiteral(" Ask "), c.key, [&] { tap(p.CMDJSaveSB); },
            [&](TInputQueryFrame &q) { caption = q.CaptionLabel->text(); });
        EXPECT_TRUE(seen.Asked);
        EXPECT_EQ(seen.Shown, QStringLiteral("old"));
        EXPECT_EQ(caption, Translate(QStringLiteral("InputItemText")));
        EXPECT_EQ(soft->VadBgDivin->MyBgDivin->ItemText, QString::fromUtf8(c.item));
        EXPECT_EQ(picks, c.added);
        EXPECT_EQ(rows(QStringLiteral("BirBgDivin"), owner), before + c.added);
        EXPECT_TRUE(p.IsAttached());
    }
}

TEST_F(MpDivinTest, QuickBgDivinOpensNow)
{
    // An old date is planted so that the test fails if opening keeps it. Comparing with 2020
    // avoids matching the clock exactly.
    soft->VadBgDivin->MyBgDivin->BgDivinDate->SetInputDateTime(VadEncodeDate(2000, 1, 1));
    openDivin(16, 0, false);
    EXPECT_GT(soft->VadBgDivin->MyBgDivin->BgDivinDate->InputDateTime(), VadEncodeDate(2020, 1, 1));
}

TEST_F(MpDivinTest, MemoWriteFailureSaysDBSaveError)
{
    TMpDivinFrame &p = openDivin(11, 0);
    soft->VadGold->MyGold->Key = 3;
    // Dropped after the page is up, so that the memo's write is what fails and not the opening of
    // the page.
    QSqlQuery(soft->VadDB->VadBirDB->Database()).exec(QStringLiteral("DROP TABLE BirGold"));
    tap(p.MpButton);
    ASSERT_GE(p.MemoMenuID, 0);
    tapMenuRowOf(p, p.MemoMenuID);
    ASSERT_NE(p.MemoFrame, nullptr);
    ASSERT_TRUE(p.MemoFrame->IsAttached());
    p.MemoFrame->OkButtonClick();
    QCoreApplication::processEvents();
    ASSERT_NE(p.MessageBoxFrame, nullptr);
    EXPECT_TRUE(p.MessageBoxFrame->IsAttached());
    EXPECT_EQ(p.MessageBoxFrame->CaptionLabel->text(), Translate(QStringLiteral("DBSaveError")));
}

// A Zi Wei card reading shows its question and memo; "mmUser", its one chart
// row, picks the user chart, and cancelling the script list goes back to the
// reading instead of opening the list again.
TEST_F(MpDivinTest, CardReadingShowsItsTextsOrTheUserChart)
{
    // Selects the plain text editor, TextMemo, which the test types into further down.
    Op().MemoEdit = 1;
    TMyGvDivin &g = *soft->VadGvDivin->MyGvDivin;
    // The angle brackets check that the question is escaped: put raw into the HTML panel they
    // would be read as a tag.
    g.ItemText = QStringLiteral("換工作<好嗎>");
    g.Memo = QStringList{QStringLiteral("第一行"), QStringLiteral("第二行")};
    // The key of the stored row is kept, since the memo is read back from the database by it
    // later.
    g.Key = soft->MyGvDivinToDB(g, My().Key, true);
    TMpDivinFrame &p = openDivin(22, 0);
    EXPECT_EQ(p.NowMp, nullptr);
    EXPECT_FALSE(p.HtPanel1->isHidden());
    const auto shown = [&p] { return p.HtPanel1->toPlainText(); };
    EXPECT_TRUE(shown().contains(QStringLiteral("換工作<好嗎>")));
    // A line break inside a paragraph is U+2028 in Qt's rich text, so both forms of the break are
    // accepted.
    EXPECT_TRUE(shown().contains(QStringLiteral("第一行\n第二行")) || shown().contains(QStringLiteral("第一行\u2028第二行")))
        << shown().toStdString();
    // The panel is in use without a user chart here, so the script list must not open by itself.
    EXPECT_TRUE(p.ProgListFrame == nullptr || !p.ProgListFrame->IsAttached());

    // The memo from the chart menu: the page and the row take it.
    tap(p.MpButton);
    ASSERT_GE(p.MemoMenuID, 0);
    tapMenuRowOf(p, p.MemoMenuID);
    ASSERT_TRUE(p.MemoFrame && p.MemoFrame->IsAttached());
    p.MemoFrame->TextMemo->selectAll();
    QTest::keyClicks(p.MemoFrame->TextMemo, QStringLiteral("new note"));
    tap(p.MemoFrame->OkButton);
    EXPECT_TRUE(shown().contains(QStringLiteral("new note")));
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT tMemo FROM BirGvDivin WHERE iKey=%1").arg(g.Key)) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("new note"));

    // The chart menu: "mmUser" first, with its script button; no other chart row.
    ASSERT_TRUE(testutil::waitDetached(p.MemoFrame));
    tap(p.MpButton);
    ASSERT_EQ(p.UserMenuID, 0);
    EXPECT_EQ(p.MenuFrame->MenuListView->item(0)->text(), Translate(QStringLiteral("mmUser")));
    // -999 marks a row that this menu does not have.
    EXPECT_EQ(p.OpMenuID, -999);
    tapMenuRowOf(p, p.UserMenuID);
    ASSERT_NE(p.ProgListFrame, nullptr);
    ASSERT_TRUE(p.ProgListFrame->IsAttached());
    EXPECT_TRUE(p.ProgListFrame->SelectionMode);
    p.ProgListFrame->CancelButtonClick();
    // With no script recorded, leaving the list falls back to the reading, whose question shows
    // again in the panel.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.ProgListFrame->IsAttached(); }, 30000));
    EXPECT_TRUE(shown().contains(QStringLiteral("換工作<好嗎>")));

    // With a user chart script the row runs it in the panel.
    const QString file = ProgPath + QStringLiteral("tw/a67/card.prg");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    TVadProg w;
    w.LoadFromText(QStringLiteral("<?xml version=\"1.0\"?><Prog>\n<Item Prog=\"t:a\" Type=\"1\" Check=\"4\" "
                                  "Doc=\"card chart\"/>\n</Prog>"));
    w.ProgXML.SaveToFile(file);
    // Recorded before the row is tapped, so this time the row runs the script instead of opening
    // the list.
    Op().UserMp[22] = file;
    tap(p.MpButton);
    tapMenuRowOf(p, p.UserMenuID);
    EXPECT_EQ(Op().LastMp[22], TMpDivinFrame::UserKind(22));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown().contains(QStringLiteral("card chart")); }, 30000));
    // The script's output replaces the reading in the same panel, so the question must be gone.
    EXPECT_FALSE(shown().contains(QStringLiteral("換工作")));
}

} // namespace
} // namespace screenstest
