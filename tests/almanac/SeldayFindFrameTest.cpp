#include "almanac/screens/SeldayFindFrame.h"
#include "almanac/screens/SeldayFrame.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/base/FateFunc.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/SeldayBook.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "ui/DialogHooks.h"
#include "ui/ProgressFrame.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <gtest/gtest.h>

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
        if (g == 0 && DF % 3 == 0)
            return row0.data();
        if (g == 2 && DF % 5 == 0)
            return row2.data();
        return nullptr;
    }
    const quint8 *BadSelUseRow(int, int) const override { return nullptr; }
    void ApplyRules(TVadSelday &, int) const override {}
    std::array<quint8, UseRowSize> row0{}, row2{};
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
        for (int i = 0; i < 50 && F->Searching(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(F->Searching());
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
    F->FindButton->click();
    ASSERT_NE(F->ProgressFrame, nullptr);
    QTest::qWait(30);
    F->ProgressFrame->OkButton->click();
    F->WaitSearch();
    for (int i = 0; i < 50 && F->Searching(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(F->Searching());
    EXPECT_TRUE(F->DateRangePanel->isEnabled());
    const int n = F->DateListView->count();
    EXPECT_LT(n, 3000); // far from the whole range
    if (n > 0)
        EXPECT_LT(F->DateListView->item(n - 1)->data(Qt::UserRole).toDouble(), VadEncodeDate(2030, 1, 1));
}

TEST_F(SeldayFindScreen, SeatInput)
{
    F->InputQuery = [](const QString &, QString &V) {
        V = QStringLiteral("90");
        return true;
    };
    F->SeatMenuAction(3); // a seat
    EXPECT_FLOAT_EQ(F->SeatAngle, 90);
    EXPECT_TRUE(F->AngleChk->isChecked());
    EXPECT_TRUE(F->AngleChk->text().endsWith(QStringLiteral(" 90.0°")));
    F->SeatMenuAction(2); // a facing of 90 is a seat of 270
    EXPECT_FLOAT_EQ(F->SeatAngle, 270);
    F->InputQuery = [](const QString &, QString &V) {
        V = QStringLiteral("abc");
        return true;
    };
    F->SeatMenuAction(3);
    EXPECT_FLOAT_EQ(F->SeatAngle, 0);
    F->InputQuery = [](const QString &, QString &) { return false; };
    F->SeatMenuAction(3);
    EXPECT_FLOAT_EQ(F->SeatAngle, 0);
    F->SeatMenuAction(1);
    F->SeatCBChange(6); // 卯
    EXPECT_FLOAT_EQ(F->SeatAngle, Seat24ToAngle(6));
}
