#include "almanac/screens/SeldayFindFrame.h"
#include "almanac/screens/SeldayFrame.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "rules/FateFunc.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/SeldayBook.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "charts/calendar/DateLayout.h"
#include "ui/DialogHooks.h"
#include "ui/Frame.h"
#include "ui/ProgressFrame.h"
#include "common/InputQueryAnswer.h"
#include "common/Wait.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

// Activity 0 (上冊受封) on every third day pillar, activity 2 (祭祀) on every fifth.
class TFindBook : public TSeldayBook {
public:
    TFindBook()
    {
        row0.fill(RowEnd);
        row0[0] = 0;
        row2.fill(RowEnd);
        row2[0] = 2;
    }
    const quint8 *SelUseRow(int, int DF, int g) const override
    {
        holdHere();
        if (g == 0 && DF % 3 == 0)
            return row0.data();
        if (g == 2 && DF % 5 == 0)
            return row2.data();
        return nullptr;
    }
    const quint8 *BadSelUseRow(int, int) const override { return nullptr; }
    void ApplyRules(TVadSelday &, int) const override {}
    std::array<quint8, UseRowSize> row0{}, row2{};

    // A search that looks at a day of Date from HoldAt on waits there, Held,
    // until Go.
    const TVadDate *Date = nullptr;
    double HoldAt = 0;
    mutable std::atomic<bool> Held{false};
    std::atomic<bool> Gone{false};
    void Go()
    {
        Gone = true;
        Gone.notify_all();
    }

private:
    void holdHere() const
    {
        if (!Date || HoldAt <= 0 || Held || Date->InputDateTime() < HoldAt)
            return;
        Held = true;
        Gone.wait(false);
    }
};

class SeldayFindScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    void SetUp() override
    {
        S.SetSeldayBook(&Book);
        S.SeldayDate->SetAccEphemeris(false);
        F = std::make_unique<TSeldayFindFrame>(&S);
        F->LastMultiDocShow = false;
        F->resize(900, 700);
        F->show();
        F->ShowFrame(QString(), {});
        DialogHooks.ShowMessage = [this](QWidget *, const QString &T) { Messages << T; };
    }
    void TearDown() override
    {
        Book.Go(); // a search held by the book ends
        F.reset();
        DialogHooks.ShowMessage = nullptr;
    }
    void Tick(int Activity)
    {
        for (int i = 0; i < F->SelUseListView->count(); ++i)
            if (F->SelUseListView->item(i)->data(Qt::UserRole).toInt() == Activity)
                F->SelUseListView->item(i)->setCheckState(Qt::Checked);
    }
    void Range(int Y1, int M1, int D1, int Y2, int M2, int D2)
    {
        F->StartDate->SetInputDateTime(VadEncodeDate(Y1, M1, D1));
        F->EndDate->SetInputDateTime(VadEncodeDate(Y2, M2, D2));
    }
    void RunSearch()
    {
        F->FindButton->click();
        F->WaitSearch();
        ASSERT_TRUE(testutil::waitFor([&] { return !F->Searching(); }));
    }
    TFindBook Book;
    TVadSelday S;
    std::unique_ptr<TSeldayFindFrame> F;
    QStringList Messages;
};

} // namespace

TEST_F(SeldayFindScreen, NothingTickedDoesNotSearch)
{
    F->FindButton->click();
    EXPECT_EQ(Messages, QStringList{Translate(QStringLiteral("NoChk"))});
    EXPECT_TRUE(F->FindButton->isVisible());
    EXPECT_FALSE(F->DateListLayout->isVisible());
}

TEST_F(SeldayFindScreen, ListsAndSummaries)
{
    EXPECT_EQ(F->WeekListView->count(), 7);
    EXPECT_EQ(F->YearListView->count(), 401);
    EXPECT_EQ(F->YearListView->item(1984 - 1800)->text(), QStringLiteral("1984 甲子 年"));
    // 8 group headers before their activities.
    EXPECT_EQ(F->SelUseListView->count(), SelUseCount + 8);
    Tick(2);
    Tick(0);
    EXPECT_EQ(F->SelAll, 2);
    EXPECT_EQ(F->SelUseNo, (std::vector<int>{0, 2})); // list order
    EXPECT_TRUE(F->SelMemo->text().endsWith(SelUseStr[0] + QStringLiteral(".") + SelUseStr[2] + QStringLiteral(".")));
    EXPECT_EQ(F->SeldayTabControl->tabText(0), QStringLiteral("用事 (2)"));
    F->UnSelAllButton->click();
    EXPECT_EQ(F->SelAll, 0);
    EXPECT_EQ(F->SeldayTabControl->tabText(0), QStringLiteral("用事"));
    // Participants, and the Republic years on the next show.
    F->YearListView->item(1984 - 1800)->setCheckState(Qt::Checked);
    EXPECT_EQ(F->UserFGCount, 1);
    EXPECT_EQ(F->UserFG, (std::vector<int>{1}));
    EXPECT_EQ(F->SeldayTabControl->tabText(1), QStringLiteral("多人擇日 (1)"));
    F->TaiwanYear = true;
    F->ShowFrame(QString(), {});
    EXPECT_EQ(F->YearListView->item(2024 - 1800)->text(), QStringLiteral("2024 (民113) 甲辰 年"));
    EXPECT_EQ(F->UserFGCount, 0); // rebuilt unticked
}

// The texts the screen shows, read where the user reads them, in the
// Traditional interface: the summary, the toasts of the two switches, the
// seat menu and the note of a day header in a multi-person search.
TEST_F(SeldayFindScreen, TextsAreTheScreensOwn)
{
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    const auto toastShown = [](const QString &Text) {
        for (QWidget *w : QApplication::allWidgets())
            if (w->accessibleName() == Text && w->isVisible())
                return true;
        return false;
    };
    const auto clickTab = [this](int Tab) {
        QTabBar *bar = F->SeldayTabControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Tab).center());
    };
    const auto clickRow = [](QListWidget *List, int Row) {
        QCoreApplication::processEvents(); // the list is laid out
        List->scrollToItem(List->item(Row));
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
    };
    // An activity ticked with the space key, then unticked.
    int row = 0;
    while (!(F->SelUseListView->item(row)->flags() & Qt::ItemIsUserCheckable))
        ++row;
    F->SelUseListView->setFocus();
    F->SelUseListView->setCurrentRow(row);
    QTest::keyClick(F->SelUseListView, Qt::Key_Space);
    EXPECT_EQ(F->SelMemo->text(), QStringLiteral("已選用事：") + F->SelUseListView->item(row)->text() + u'.');
    QTest::keyClick(F->SelUseListView, Qt::Key_Space);
    EXPECT_EQ(F->SelMemo->text(), QStringLiteral("未選"));

    clickTab(1);
    struct Switch {
        QCheckBox *box;
        const char *on, *off;
    };
    for (const Switch &c : {Switch{F->TestChk, "啟用所有日期時間的驗算過程！", "關閉驗算過程！"},
                            Switch{F->AngleChk, "已啟用坐向來排除三煞方！", "不使用坐向！"}}) {
        SCOPED_TRACE(c.on);
        ASSERT_TRUE(c.box->isVisible());
        QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(8, c.box->height() / 2));
        EXPECT_TRUE(toastShown(QString::fromUtf8(c.on)));
        QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(8, c.box->height() / 2));
        EXPECT_TRUE(toastShown(QString::fromUtf8(c.off)));
    }

    QStringList menuTexts;
    QTimer::singleShot(0, [&menuTexts] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                menuTexts << a->text();
            menu->close();
        }
    });
    QTest::mouseClick(F->AngleSB, Qt::LeftButton);
    EXPECT_EQ(menuTexts, (QStringList{QStringLiteral("選擇24山（兼）"), QStringLiteral("選擇24山"), QStringLiteral("輸入向度"),
                                      QStringLiteral("輸入坐度"), QStringLiteral("電子羅盤")}));

    // One person, verification off: the results say what was excluded, and a
    // day header asks for an hour.
    F->AngleChk->setChecked(false);
    F->TestChk->setChecked(false);
    F->YearListView->setFocus();
    F->YearListView->setCurrentRow(1984 - 1800);
    QTest::keyClick(F->YearListView, Qt::Key_Space);
    ASSERT_EQ(F->UserFGCount, 1);
    clickTab(0);
    Tick(0);
    Range(2024, 3, 1, 2024, 3, 10);
    RunSearch();
    EXPECT_TRUE(F->SelMemo1->text().startsWith(QStringLiteral("下列日期時辰已排除五大煞：\n"))) << F->SelMemo1->text().toStdString();
    int header = -1;
    for (int i = 0; i < F->DateListView->count() && header < 0; ++i)
        if (F->DateListView->item(i)->data(Qt::UserRole).toDouble() == -999)
            header = i;
    ASSERT_GE(header, 0);
    clickRow(F->DateListView, header);
    EXPECT_TRUE(toastShown(QStringLiteral("請選擇日期下方的時辰！")));
}

TEST_F(SeldayFindScreen, ReversedRangeIsSwapped)
{
    Range(2024, 5, 1, 2024, 3, 1);
    F->FindSelday();
    EXPECT_EQ(F->StartDate->InputDateTime(), VadEncodeDate(2024, 3, 1));
    EXPECT_EQ(F->EndDate->InputDateTime(), VadEncodeDate(2024, 5, 1));
    F->IncMonthButton->click();
    EXPECT_EQ(F->StartDate->InputDateTime(), VadEncodeDate(2024, 5, 1));
    EXPECT_EQ(F->EndDate->InputDateTime(), VadEncodeDate(2024, 5, 31));
}

TEST_F(SeldayFindScreen, SearchListsDaysAndOpensTheirPage)
{
    Tick(0);
    Range(2024, 3, 1, 2024, 4, 30);
    RunSearch();
    EXPECT_TRUE(F->DateListLayout->isVisible());
    EXPECT_TRUE(F->SeldayTabControl->isEnabled());
    // The same as the engine's search over the same range.
    TSeldayFindOp op;
    op.SelUseNo = {0};
    op.StartDate = VadEncodeDate(2024, 3, 1);
    op.EndDate = VadEncodeDate(2024, 4, 30);
    const TSeldayFindResult r = ::SeldayFind(S, op);
    ASSERT_EQ(F->DateListView->count(), int(r.Items.size()));
    ASSERT_GT(F->DateListView->count(), 5);
    EXPECT_EQ(F->DateFindStrB, r.Lines);
    // Copy: two lines a day, the date and its lunar line.
    F->DateListShareSB->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).size(), 2 * F->DateListView->count());
    // A tap shows that day's page beside the list.
    QListWidgetItem *it = F->DateListView->item(2);
    F->DateListItemClick(it);
    ASSERT_NE(F->SeldayFrame, nullptr);
    EXPECT_TRUE(F->SeldayLayout->isVisible());
    EXPECT_EQ(S.SeldayDate->InputDateTime(), r.Items[2].Moment);
    EXPECT_TRUE(F->SeldayFrame->PageHtml.contains(QStringLiteral("BackRed.png")));
    // Closing the search goes back to the selection.
    F->SelUseButton->click();
    EXPECT_TRUE(F->FindButton->isVisible());
    EXPECT_FALSE(F->DateListLayout->isVisible());
}

TEST_F(SeldayFindScreen, NoMatchSaysGoOn)
{
    Tick(5); // never suitable in the test book
    Range(2024, 3, 1, 2024, 3, 10);
    RunSearch();
    EXPECT_EQ(F->DateListView->count(), 0);
    EXPECT_EQ(Messages, QStringList{Translate(QStringLiteral("SelUseNotFound"))});
}

TEST_F(SeldayFindScreen, MultiPersonResultsWithVerification)
{
    Tick(0);
    Tick(2);
    F->AndOrRB1->setChecked(true);
    F->YearListView->item(1984 - 1800)->setCheckState(Qt::Checked);
    F->TestChk->setChecked(true);
    Range(2024, 3, 1, 2024, 3, 20);
    RunSearch();
    ASSERT_GT(F->DateListView->count(), 0);
    QListWidgetItem *header = nullptr, *badHour = nullptr;
    for (int i = 0; i < F->DateListView->count(); ++i) {
        QListWidgetItem *it = F->DateListView->item(i);
        if (it->data(Qt::UserRole).toDouble() == -999 && !header)
            header = it;
        if (it->font().strikeOut() && !badHour)
            badHour = it;
    }
    ASSERT_NE(header, nullptr);
    ASSERT_NE(badHour, nullptr);
    // An hour opens the page with its verification table.
    F->DateListItemClick(badHour);
    ASSERT_NE(F->SeldayFrame, nullptr);
    EXPECT_TRUE(F->SeldayFrame->PageHtml.contains(Translate(QStringLiteral("Test")) + QStringLiteral("：")));
    EXPECT_TRUE(F->SeldayFrame->PageHtml.contains(QStringLiteral("<span class=\"RedB\">(凶)</span>")));
    // A day header asks for an hour.
    F->DateListItemClick(header);
    EXPECT_TRUE(F->SeldayFrame->PageHtml.contains(Translate(QStringLiteral("SelDateHour"))));
    EXPECT_TRUE(F->SelMemo1->text().startsWith(Translate(QStringLiteral("TestBad"))));
}

TEST_F(SeldayFindScreen, StopFromTheProgressKeepsTheDays)
{
    Tick(0);
    Range(2000, 1, 1, 2030, 12, 31);
    // The search waits at 1 July 2000, its first days reported, until the stop
    // is pressed: however the threads are scheduled, the stop comes there.
    const double held = VadEncodeDate(2000, 7, 1);
    Book.Date = S.SeldayDate.get();
    Book.HoldAt = held;
    F->FindButton->click();
    ASSERT_NE(F->ProgressFrame, nullptr);
    ASSERT_TRUE(testutil::waitFor([&] { return Book.Held.load(); })) << "the search never came to July";
    ASSERT_TRUE(testutil::waitFor([&] { return F->ProgressFrame->ProgressBar->value() > 0; }))
        << "no days reported";
    F->ProgressFrame->OkButton->click();
    ASSERT_TRUE(testutil::waitFor([&] { return F->ProgressStop.load(); })) << "the stop button stops nothing";
    Book.Go();
    F->WaitSearch();
    ASSERT_TRUE(testutil::waitFor([&] { return !F->Searching(); }));
    EXPECT_TRUE(F->DateRangePanel->isEnabled());
    const int n = F->DateListView->count();
    EXPECT_GT(n, 0) << "the days found before the stop are kept";
    EXPECT_LT(n, 3000); // far from the whole range
    if (n > 0) {
        EXPECT_LT(F->DateListView->item(n - 1)->data(Qt::UserRole).toDouble(), VadEncodeDate(2030, 1, 1));
        EXPECT_LT(F->DateListView->item(n - 1)->data(Qt::UserRole).toDouble(), held + 1) << "searched past the stop";
    }
}

TEST_F(SeldayFindScreen, SeatInput)
{
    // Entry 3 asks for a seat, 2 for a facing; the prompt answered with Text and Key.
    const auto ask = [&](int Entry, const char *Text, Qt::Key Key) {
        EXPECT_TRUE(testutil::answerInputQuery(QString::fromLatin1(Text), Key, [&] { F->SeatMenuAction(Entry); }).Asked);
    };
    ask(3, "90", Qt::Key_Return);
    EXPECT_FLOAT_EQ(F->SeatAngle, 90);
    EXPECT_TRUE(F->AngleChk->isChecked());
    EXPECT_TRUE(F->AngleChk->text().endsWith(QStringLiteral(" 90.0°")));
    ask(2, "90", Qt::Key_Return); // a facing of 90 is a seat of 270
    EXPECT_FLOAT_EQ(F->SeatAngle, 270);
    ask(3, "abc", Qt::Key_Return);
    EXPECT_FLOAT_EQ(F->SeatAngle, 0);
    ask(3, "90", Qt::Key_Escape);
    EXPECT_FLOAT_EQ(F->SeatAngle, 0);
    F->SeatMenuAction(1);
    F->SeatCBChange(6); // 卯
    EXPECT_FLOAT_EQ(F->SeatAngle, Seat24ToAngle(6));
}

// 40 high without the verification lines, 50 with them.
TEST_F(SeldayFindScreen, ResultItemHeights)
{
    struct Case {
        bool person, test;
        int height;
    };
    const Case cases[] = {{false, false, 40}, {true, false, 40}, {true, true, 50}};
    Tick(0);
    Tick(2);
    F->AndOrRB1->setChecked(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        F->ShowFrame(QString(), {}); // the year list comes back unticked
        if (c.person)
            F->YearListView->item(1984 - 1800)->setCheckState(Qt::Checked);
        F->TestChk->setChecked(c.test);
        Range(2024, 3, 1, 2024, 3, 12);
        RunSearch();
        ASSERT_GT(F->DateListView->count(), 0);
        QCoreApplication::processEvents();
        for (int i = 0; i < F->DateListView->count(); ++i) {
            QListWidgetItem *it = F->DateListView->item(i);
            EXPECT_EQ(it->sizeHint().height(), c.height) << i;
            EXPECT_EQ(F->DateListView->visualItemRect(it).height(), c.height) << i;
        }
        F->SelUseButton->click();
    }
}

// A tap on an activity's accessory shows its explanation without ticking it;
// a tap elsewhere on the item does not; a double click still does.
TEST_F(SeldayFindScreen, AccessoryTapShowsTheExplanation)
{
    QListWidgetItem *head = F->SelUseListView->item(0);
    EXPECT_TRUE(F->SelUseAccessoryRect(head).isEmpty());
    QListWidgetItem *it = nullptr;
    for (int i = 0; i < F->SelUseListView->count() && !it; ++i)
        if (F->SelUseListView->item(i)->data(Qt::UserRole).toInt() == 2)
            it = F->SelUseListView->item(i);
    ASSERT_NE(it, nullptr);
    F->SelUseListView->scrollToItem(it);
    QCoreApplication::processEvents();
    const QRect acc = F->SelUseAccessoryRect(it);
    ASSERT_FALSE(acc.isEmpty());
    EXPECT_EQ(acc.right(), F->SelUseListView->visualItemRect(it).right());
    const QString want = QStringLiteral("【") + SelUseStr[2] + QStringLiteral("】\n\n") +
                         QString(SelUseDocStr[2]).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    QWidget *vp = F->SelUseListView->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, acc.center());
    EXPECT_EQ(Messages, QStringList{want});
    EXPECT_EQ(it->checkState(), Qt::Unchecked);
    EXPECT_EQ(F->SelAll, 0);
    const QPoint text(F->SelUseListView->visualItemRect(it).center().x() - acc.width(), acc.center().y());
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, text);
    EXPECT_EQ(Messages.size(), 1);
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, text);
    EXPECT_EQ(Messages, (QStringList{want, want}));
    // A header has no explanation.
    F->SelUseAccessoryClick(head);
    EXPECT_EQ(Messages.size(), 2);
}

// The share action hands the result text to the hook; copy stays on the clipboard.
TEST_F(SeldayFindScreen, ShareHookGetsTheResultText)
{
    QStringList shared;
    F->ShareSheet = [&](const QString &T) { shared << T; };
    Tick(0);
    Range(2024, 3, 1, 2024, 3, 31);
    RunSearch();
    ASSERT_GT(F->DateFindStrB.size(), 0);
    F->DateListShareSB->click();
    EXPECT_TRUE(shared.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), F->DateFindStrB.join(QLatin1Char('\n')));
    F->ShowShareSheetAction1->trigger();
    EXPECT_EQ(shared, QStringList{F->DateFindStrB.join(QLatin1Char('\n'))});
    F->ShareSheet = nullptr;
    F->ShowShareSheetAction1->trigger(); // no hook: nothing happens
    EXPECT_EQ(shared.size(), 1);
}

// A found moment is an entered time: the page shows it on the entered clock
// whatever the time-zone switch, which is left as it was.
TEST_F(SeldayFindScreen, FoundPageUsesTheEnteredTime)
{
    const bool oldZone = GlobeUseTimeZone;
    Tick(0);
    Range(2024, 3, 1, 2024, 3, 31);
    RunSearch();
    ASSERT_GT(F->DateListView->count(), 1);
    GlobeUseTimeZone = true;
    QListWidgetItem *it = F->DateListView->item(1);
    F->DateListItemClick(it);
    EXPECT_TRUE(GlobeUseTimeZone);
    EXPECT_EQ(S.SeldayDate->UseDateType(), TUseDateType::Input);
    EXPECT_EQ(S.SeldayDate->InputDateTime(), it->data(Qt::UserRole).toDouble());
    ASSERT_NE(F->SeldayFrame, nullptr);
    EXPECT_EQ(F->SeldayFrame->VadDateLayout->VadMpDate1->VadDate_, S.SeldayDate.get());
    GlobeUseTimeZone = oldZone;
}

// Narrow: the search pane is a drawer over the page area, open at first; a
// result slides it away and then draws the page, whose back button opens it
// again; a tap beside it closes it. Wide: a panel beside the page.
TEST_F(SeldayFindScreen, DrawerModeFollowsTheWidth)
{
    EXPECT_FALSE(F->DrawerMode()); // 900 wide
    F->resize(560, 700);
    QCoreApplication::processEvents();
    ASSERT_TRUE(F->DrawerMode());
    EXPECT_TRUE(F->DrawerShown());
    EXPECT_TRUE(F->MultiView1->isVisible());
    EXPECT_EQ(F->MultiView1->geometry(), QRect(0, 0, std::min(360, F->ClientLayout->width()), F->ClientLayout->height()));
    EXPECT_TRUE(F->SeldayLayout->isVisible());
    EXPECT_TRUE(F->ToolBar1->isVisible());
    EXPECT_TRUE(F->FindButton1->isVisible());

    Tick(0);
    Range(2024, 3, 1, 2024, 3, 31);
    RunSearch();
    ASSERT_GT(F->DateListView->count(), 2);
    F->DateListItemClick(F->DateListView->item(2));
    ASSERT_NE(F->SeldayFrame, nullptr);
    EXPECT_FALSE(F->DrawerShown());
    EXPECT_FALSE(F->ToolBar1->isVisible());
    QPushButton *master = F->SeldayFrame->CancelButton;
    EXPECT_TRUE(master->isVisible());
    EXPECT_EQ(master->property("StyleLookup").toString(), QStringLiteral("searchtoolbutton"));
    EXPECT_EQ(F->SeldayFrame->ShowCount, 0); // drawn once the drawer is away
    ASSERT_TRUE(testutil::waitFor([&] { return !F->MultiView1->isVisible(); }));
    EXPECT_EQ(F->SeldayFrame->ShowCount, 1);
    EXPECT_TRUE(F->SeldayFrame->PageHtml.contains(QStringLiteral("BackRed.png")));

    // The page's back button opens the drawer; it does not close the screen.
    master->click();
    EXPECT_TRUE(F->DrawerShown());
    EXPECT_TRUE(F->MultiView1->isVisible());
    EXPECT_TRUE(F->DrawerShade->isVisible());
    EXPECT_TRUE(testutil::waitFor([&] { return F->MultiView1->x() == 0; }));
    // A tap beside it closes it and the page is drawn again.
    QTest::mouseClick(F->DrawerShade, Qt::LeftButton, Qt::NoModifier,
                      QPoint(F->DrawerShade->width() - 10, F->DrawerShade->height() / 2));
    EXPECT_FALSE(F->DrawerShown());
    ASSERT_TRUE(testutil::waitFor([&] { return !F->MultiView1->isVisible(); }));
    EXPECT_EQ(F->SeldayFrame->ShowCount, 2);

    // Wide again: a panel, shown, with no drawer button.
    F->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(F->DrawerMode());
    EXPECT_TRUE(F->MultiView1->isVisible());
    EXPECT_EQ(F->MultiView1->x(), 0);
    EXPECT_FALSE(master->isVisible());
    EXPECT_FALSE(F->DrawerShade->isVisible());
    EXPECT_TRUE(F->SeldayFrame->isVisible());
    EXPECT_GE(F->SeldayLayout->x(), F->MultiView1->geometry().right());
}

TEST_F(SeldayFindScreen, HelpPageDoubleTapResetsTheZoom)
{
    F->LastMultiDocShow = true;
    F->OpToForm();
    F->SeldayTabControl->setCurrentWidget(F->MultiTab);
    QCoreApplication::processEvents();
    const double base = F->HtPanel1->font().pointSizeF();
    F->HtPanel1->zoomIn(3);
    ASSERT_NE(F->HtPanel1->font().pointSizeF(), base);
    QTest::mouseDClick(F->HtPanel1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(F->HtPanel1->font().pointSizeF(), base);
}

// Widening the frame while the drawer slides away still draws the page; the
// back key with the drawer away leaves the results and opens the drawer.
TEST_F(SeldayFindScreen, DrawerCutShortAndBackKey)
{
    F->resize(560, 700);
    QCoreApplication::processEvents();
    ASSERT_TRUE(F->DrawerMode());
    Tick(0);
    Range(2024, 3, 1, 2024, 3, 31);
    RunSearch();
    ASSERT_GT(F->DateListView->count(), 1);
    F->DateListItemClick(F->DateListView->item(1));
    ASSERT_NE(F->SeldayFrame, nullptr);
    EXPECT_EQ(F->SeldayFrame->ShowCount, 0);
    F->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(F->DrawerMode());
    EXPECT_EQ(F->SeldayFrame->ShowCount, 1);
    ASSERT_TRUE(testutil::letTimersRun(300)); // the stopped slide draws nothing more
    EXPECT_EQ(F->SeldayFrame->ShowCount, 1);

    F->resize(560, 700);
    QCoreApplication::processEvents();
    ASSERT_TRUE(F->DrawerMode());
    F->DateListItemClick(F->DateListView->item(0));
    ASSERT_TRUE(testutil::waitFor([&] { return !F->MultiView1->isVisible(); }));
    ASSERT_FALSE(F->DrawerShown());
    ASSERT_TRUE(F->ResultMode());
    F->CancelButton->click();
    EXPECT_FALSE(F->ResultMode());
    EXPECT_TRUE(F->DrawerShown());
    EXPECT_TRUE(F->MultiView1->isVisible());
    EXPECT_TRUE(F->FindButton->isVisible());
}
