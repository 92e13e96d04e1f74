// The Qi Men search opened from the divination page's chart menu: the page's
// panel while it is shown, the hit page inside it, and the page's own chart
// after it closes; driven by taps.
#include "MpFateTestEnv.h"

#include "charts/MpCMDJ.h"
#include "engines/cmdj/FateCMDJ.h"
#include "screens/CMDJFindFrame.h"
#include "screens/MpDivinFrame.h"
#include "ui/DialogHooks.h"
#include "ui/ProgressFrame.h"

#include <QtCore/QPointer>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

namespace screenstest {
namespace {

using F = TCMDJFindFrame;

double at(int Y, int M, int D, int H = 0)
{
    return VadEncodeDate(Y, M, D) + H / 24.0;
}

class MpDivinCMDJFindTest : public MpFateEnv {
protected:
    void SetUp() override
    {
        MpFateEnv::SetUp();
        oldDialogs = DialogHooks;
        DialogHooks.ShowMessage = [this](QWidget *, const QString &T) { messages << T; };
        DialogHooks.Confirm = [this](QWidget *, const QString &T) {
            messages << T;
            return true;
        };
        Qm().CMDJDate->SetInputDateTime(at(2023, 5, 5, 10));
        soft->VadCMDJ->AccCMDJ();
    }
    void TearDown() override
    {
        dp.reset();
        DialogHooks = oldDialogs;
        MpFateEnv::TearDown();
    }
    TMyCMDJ &Qm() { return *soft->VadCMDJ->MyCMDJ; }
    TMpDivinFrame &openQiMen(int Kind)
    {
        soft->NowDidIriz = 2;
        Op().LastMp[2] = Kind;
        dp = std::make_unique<TMpDivinFrame>();
        dp->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
        QCoreApplication::processEvents();
        return *dp;
    }
    static QListWidget *menuOf(TMpDivinFrame &P)
    {
        TMenuFrame *m = P.MenuFrame.get();
        return m && m->IsAttached() ? m->MenuListView : nullptr;
    }
    static void tapRow(QListWidget *L, int Row)
    {
        ASSERT_NE(L, nullptr);
        ASSERT_NE(L->item(Row), nullptr);
        L->scrollToItem(L->item(Row));
        QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(L->item(Row)).center());
        QCoreApplication::processEvents();
    }
    // Opens the search from the chart menu.
    F &openSearch()
    {
        tap(dp->MpButton);
        QListWidget *l = menuOf(*dp);
        EXPECT_NE(l, nullptr);
        EXPECT_GE(dp->CMDJFindMenuID, 0);
        if (l && dp->CMDJFindMenuID >= 0) {
            EXPECT_TRUE(l->item(dp->CMDJFindMenuID)->flags() & Qt::ItemIsEnabled);
            EXPECT_EQ(l->item(dp->CMDJFindMenuID)->text(), Translate(QStringLiteral("mmCMDJFind")));
            tapRow(l, dp->CMDJFindMenuID);
        }
        return *dp->CMDJFindFrame;
    }
    // The hour chart alone picked over one day: every moment is a hit.
    void searchDay(F &S, double Day)
    {
        for (int g = 0; g < F::GroupCount; ++g)
            for (int i = 0; i < int(S.Buttons[size_t(g)].size()); ++i)
                S.SetPicked(g, i, false);
        QPushButton *b = S.Button(F::gCMDJType, 3);
        S.CriteriaScroll->ensureWidgetVisible(b);
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
        S.StartDate->SetInputDateTime(Day);
        S.EndDate->SetInputDateTime(Day);
        QTest::mouseClick(S.FindButton, Qt::LeftButton);
        S.WaitSearch();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void tapHit(F &S, int Row) { tapRow(S.DateListView, Row); }

    TDialogHooks oldDialogs;
    QStringList messages;
    std::unique_ptr<TMpDivinFrame> dp;
};

TEST_F(MpDivinCMDJFindTest, SearchOverThePageAndItsChartAfterwards)
{
    TMpDivinFrame &p = openQiMen(2); // the day chart
    const double before = Qm().CMDJDate->InputDateTime();
    const auto tp = soft->VadCMDJ->TP;
    tap(p.MpButton);
    const int mapRow = p.CMDJMapMenuID;
    EXPECT_EQ(p.CMDJFindMenuID, mapRow - 1);
    tapRow(menuOf(p), 2); // the day chart again
    ASSERT_TRUE(testutil::waitDetached(p.MenuFrame));
    F &s = openSearch();
    ASSERT_TRUE(s.IsAttached());
    EXPECT_TRUE(p.DialogPanel->isHidden());
    EXPECT_FALSE(soft->VadCMDJBusy.load());

    // A hit shows its chart on the page inside the search.
    searchDay(s, at(2024, 3, 1));
    ASSERT_GE(s.DateListView->count(), 12); // 12 or 13 by the Zi-hour mode
    EXPECT_FALSE(soft->VadCMDJBusy.load());
    tapHit(s, 3);
    ASSERT_NE(p.CMDJFindPage, nullptr);
    TMpDivinFrame &h = *p.CMDJFindPage;
    EXPECT_TRUE(h.IsCMDJFind);
    EXPECT_TRUE(h.isVisible());
    EXPECT_TRUE(s.isAncestorOf(&h));
    EXPECT_FALSE(s.ToolBar1->isVisible());
    // On this narrow host the page's back button opens the criteria.
    ASSERT_TRUE(s.DrawerMode());
    EXPECT_TRUE(h.CancelButton->isVisible());
    EXPECT_NE(dynamic_cast<TVadMpCMDJ *>(h.NowMp), nullptr);
    EXPECT_EQ(int(soft->VadCMDJ->VadMpCMDJType), 3);
    EXPECT_NEAR(Qm().CMDJDate->InputDateTime(), at(2024, 3, 1, 6), 1e-6);

    // Its chart menu has no search entry; the later entries move up by one.
    tap(h.MpButton);
    QListWidget *l = menuOf(h);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(h.CMDJFindMenuID, -999);
    for (int i = 0; i < l->count(); ++i)
        EXPECT_NE(l->item(i)->text(), Translate(QStringLiteral("mmCMDJFind"))) << i;
    EXPECT_EQ(h.CMDJMapMenuID, mapRow - 1);
    tapRow(l, 1); // the month chart on the hit's moment
    EXPECT_EQ(int(soft->VadCMDJ->VadMpCMDJType), 1);

    // Back leaves result mode, then closes: the page's own chart again.
    tap(s.CancelButton);
    EXPECT_TRUE(s.IsAttached());
    tap(s.CancelButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.IsAttached(); }, 30000));
    EXPECT_FALSE(p.DialogPanel->isHidden());
    EXPECT_TRUE(h.isHidden());
    EXPECT_EQ(Qm().CMDJDate->InputDateTime(), before);
    EXPECT_EQ(Op().LastMp[2], 2);
    EXPECT_EQ(int(soft->VadCMDJ->VadMpCMDJType), 2);
    EXPECT_EQ(soft->VadCMDJ->TP, tp);
    EXPECT_NE(dynamic_cast<TVadMpCMDJ *>(p.NowMp), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // Reopened: the same search, and the hit page is the one made before.
    F &s2 = openSearch();
    EXPECT_EQ(&s2, &s);
    EXPECT_TRUE(p.DialogPanel->isHidden());
    searchDay(s, at(2024, 3, 2));
    tapHit(s, 0);
    EXPECT_EQ(p.CMDJFindPage, &h);
    EXPECT_TRUE(h.isVisible());
    EXPECT_NEAR(Qm().CMDJDate->InputDateTime(), at(2024, 3, 2, 0), 1e-6);
    tap(s.CancelButton);
    tap(s.CancelButton);
    EXPECT_EQ(Qm().CMDJDate->InputDateTime(), before);
    EXPECT_EQ(soft->VadCMDJ->TP, tp);
}

TEST_F(MpDivinCMDJFindTest, OnANarrowFrameTheCriteriaAreADrawerOverThePage)
{
    openQiMen(3);
    F &s = openSearch();
    const auto slid = [&s] { EXPECT_TRUE(testutil::waitFor([&] { return !s.MultiView1->isVisible(); })); };
    // 480 wide: the 250 criteria lie over the page area, under the range.
    ASSERT_TRUE(s.DrawerMode());
    EXPECT_TRUE(s.DrawerShown());
    EXPECT_EQ(s.MultiView1, s.CriteriaScroll);
    EXPECT_TRUE(s.MultiView1->isVisible());
    EXPECT_TRUE(s.DrawerShade->isVisible());
    EXPECT_EQ(s.MultiView1->geometry(), QRect(0, 0, 250, s.ClientLayout->height()));
    EXPECT_GE(s.MultiView1->mapTo(&s, QPoint(0, 0)).y(),
              s.DateRangePanel->mapTo(&s, QPoint(0, s.DateRangePanel->height())).y());
    EXPECT_TRUE(s.FindButton1->isVisible());
    EXPECT_TRUE(s.ToolBar1->isAncestorOf(s.FindButton1));

    // The search slides the drawer away so that its hits show.
    searchDay(s, at(2024, 3, 1));
    ASSERT_GE(s.DateListView->count(), 12);
    EXPECT_FALSE(s.DrawerShown());
    slid();
    EXPECT_FALSE(s.MultiView1->isVisible());
    EXPECT_TRUE(s.DateListView->isVisible());
    // The search button opens it; a tap beside it closes it.
    tap(s.FindButton1);
    EXPECT_TRUE(s.DrawerShown());
    EXPECT_TRUE(s.MultiView1->isVisible());
    QTest::mouseClick(s.DrawerShade, Qt::LeftButton, {},
                      QPoint(s.DrawerShade->width() - 10, s.DrawerShade->height() / 2));
    slid();
    EXPECT_FALSE(s.MultiView1->isVisible());

    // A hit: its page, whose back button is now the one that opens the drawer.
    tapHit(s, 3);
    TMpDivinFrame *h = dp->CMDJFindPage;
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_FALSE(s.DrawerShown());
    EXPECT_FALSE(s.FindButton1->isVisible());
    ASSERT_TRUE(h->CancelButton->isVisible());
    EXPECT_EQ(h->CancelButton->text(), s.FindButton1->text());
    const int closedBefore = closed;
    tap(h->CancelButton);
    EXPECT_EQ(closed, closedBefore); // the page stays; only the drawer came
    EXPECT_TRUE(s.IsAttached());
    EXPECT_TRUE(s.DrawerShown());
    EXPECT_TRUE(s.MultiView1->isVisible());
    EXPECT_TRUE(h->isVisible());
    // Hiding the drawer draws the page again.
    QPointer<TVadControl> before = h->NowMp;
    QTest::mouseClick(s.DrawerShade, Qt::LeftButton, {},
                      QPoint(s.DrawerShade->width() - 10, s.DrawerShade->height() / 2));
    slid();
    EXPECT_FALSE(s.MultiView1->isVisible());
    EXPECT_NE(h->NowMp, before.data());
    EXPECT_NE(dynamic_cast<TVadMpCMDJ *>(h->NowMp), nullptr);

    // Wide: a panel beside the page, and no button to open it.
    host->resize(900, 720);
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.DrawerMode());
    EXPECT_TRUE(s.MultiView1->isVisible());
    EXPECT_FALSE(s.DrawerShade->isVisible());
    EXPECT_EQ(s.MultiView1->width(), 250);
    EXPECT_GE(h->mapTo(&s, QPoint(0, 0)).x(), s.MultiView1->mapTo(&s, QPoint(s.MultiView1->width(), 0)).x());
    EXPECT_FALSE(h->CancelButton->isVisible());
    EXPECT_FALSE(s.FindButton1->isVisible());
    host->resize(480, 720);
    QCoreApplication::processEvents();
    ASSERT_TRUE(s.DrawerMode());
    EXPECT_TRUE(h->CancelButton->isVisible());

    // Back leaves result mode with the criteria shown, then closes; the
    // search opens again with its own button and the drawer shown.
    tap(s.CancelButton);
    EXPECT_FALSE(s.ResultMode());
    EXPECT_TRUE(s.DrawerShown());
    tap(s.CancelButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.IsAttached(); }, 30000));
    EXPECT_TRUE(h->isHidden());
    F &again = openSearch();
    EXPECT_TRUE(again.ToolBar1->isVisible());
    EXPECT_TRUE(again.FindButton1->isVisible());
    EXPECT_TRUE(again.DrawerShown());
    EXPECT_TRUE(again.MultiView1->isVisible());
}

TEST_F(MpDivinCMDJFindTest, NoRedrawFromTheSharedEngineWhileASearchRuns)
{
    const TMpDivinFrame &p = openQiMen(3);
    F &s = openSearch();
    searchDay(s, at(2024, 3, 1));
    tapHit(s, 0);
    ASSERT_NE(p.CMDJFindPage, nullptr);
    ASSERT_TRUE(soft->ForegroundUpdate);
    const auto tp = soft->VadCMDJ->TP;

    // "➕月" in result mode searches again at once, over a long range.
    s.EndDate->SetInputDateTime(at(2027, 1, 1));
    QTest::mouseClick(s.IncMonthButton, Qt::LeftButton);
    ASSERT_TRUE(s.Searching());
    EXPECT_TRUE(soft->VadCMDJBusy.load());
    Qm().CMDJDate->SetInputDateTime(at(2024, 3, 9, 16));
    soft->ForegroundUpdate(nullptr);
    EXPECT_EQ(soft->VadCMDJ->TP, tp);

    QTest::qWaitFor([&] { return s.DateListView->count() >= 3 || !s.Searching(); }, 30000);
    s.ProgressFrame->OkButton->click();
    s.WaitSearch();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(soft->VadCMDJBusy.load());
    soft->ForegroundUpdate(nullptr);
    EXPECT_NE(soft->VadCMDJ->TP, tp);

    // The page freed in the middle of a search takes the flag down with it.
    QTest::mouseClick(s.IncMonthButton, Qt::LeftButton);
    ASSERT_TRUE(s.Searching());
    EXPECT_TRUE(soft->VadCMDJBusy.load());
    dp.reset();
    EXPECT_FALSE(soft->VadCMDJBusy.load());
}

} // namespace
} // namespace screenstest
