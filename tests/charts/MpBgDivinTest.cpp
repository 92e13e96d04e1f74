#include "ChartsTestEnv.h"

#include "charts/MpBgDivin.h"
#include "engines/divin/FateBgDivin.h"

#include <QtTest/QTest>

using namespace chartstest;

namespace {

class MpBgDivinTest : public ChartsEnv {
protected:
    void SetUp() override
    {
        ChartsEnv::SetUp();
        TMyBgDivin &r = *soft->VadBgDivin->MyBgDivin;
        r.BgDivinDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        r.BgDivinDate->SetInputDateTime(At(2023, 8, 15, 9, 30));
        r.ItemText = QStringLiteral("問財運");
        soft->NowDate->SetInputDateTime(At(2025, 5, 20));
    }
    template <class T> std::unique_ptr<T> make(int w, int h)
    {
        auto c = std::make_unique<T>(nullptr, soft.get());
        c->resize(w, h);
        c->show();
        c->ShowUpdate();
        return c;
    }
    static void tap(QWidget *W, QPointF P) { QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, P.toPoint()); }
    static QPointF mid(QWidget *W) { return QRectF(W->rect()).center(); }
};

} // namespace

// Both arrangements: the parts on their grids, the years around the current one.
TEST_F(MpBgDivinTest, PartsAndYearGrid)
{
    struct Case { bool portrait; int gx, gy; QRectF date, fg, years, months; };
    const Case cases[] = {
        {false, 10, 21, {0, 0, 10, 3}, {0, 3, 10, 6}, {0, 9, 10, 8}, {0, 17, 10, 4}},
        {true, 21, 38, {0, 0, 21, 4}, {0, 4, 21, 18}, {0, 22, 14, 16}, {14, 22, 7, 16}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TVadMpBgDivin> ch = c.portrait ? std::unique_ptr<TVadMpBgDivin>(make<TVadMpBgDivinV>(700, 1200))
                                                       : make<TVadMpBgDivin>(1000, 800);
        const TTextGrid L = TTextGrid::Create(QRectF(ch->rect()), c.gx, c.gy, 0.5f);
        auto at = [&](const QRectF &r) { return L.ToRect(r.x(), r.y(), r.width(), r.height()).toRect(); };
        EXPECT_EQ(ch->VadMpBgDivinDate1->geometry(), at(c.date)) << c.portrait;
        EXPECT_EQ(ch->VadMpBgDivinFG1->geometry(), at(c.fg)) << c.portrait;
        EXPECT_EQ(ch->VadMpBgYearHi1->geometry(), at(c.years)) << c.portrait;
        EXPECT_EQ(ch->VadMpBgMonthHi1->geometry(), at(c.months)) << c.portrait;
        const TVadMpBgYearHi &y = *ch->VadMpBgYearHi1;
        EXPECT_EQ(y.YearP[0].Tag(), 2015) << c.portrait;
        EXPECT_EQ(y.YearP[19].Tag(), 2034) << c.portrait;
        EXPECT_EQ(y.SelYear(), 10) << c.portrait;
        EXPECT_EQ(y.YearP[10].FG(), 42) << c.portrait; // 2025 乙巳
        EXPECT_EQ(y.ShowDate_, soft->VadBgDivin->MyBgDivin->BgDivinDate.get());
        EXPECT_EQ(y.BackgroundColor(), 0xFFF0FFFFu);
        EXPECT_EQ(ch->VadMpBgMonthHi1->BackgroundColor(), 0xFFFFF5EEu);
        EXPECT_EQ(y.BgYearHiType(), c.portrait ? TBgYearHiType::_2x10 : TBgYearHiType::_10x2);
        EXPECT_EQ(ch->VadMpBgMonthHi1->BgMonthHiType(), c.portrait ? TBgMonthHiType::_1x12 : TBgMonthHiType::_12x1);
        EXPECT_EQ(y.ShowVH(), c.portrait ? TShowVH::Horz : TShowVH::Vert);
        EXPECT_EQ(ch->children().indexOf(ch->VadMpBgDivinDate1), 0);
        EXPECT_EQ(ch->children().indexOf(ch->VadMpBgMonthHi1), 3);
    }
}

// Six taps bring the branch annotation back; each tap reports itself twice,
// so the year and month grids are redrawn twice.
TEST_F(MpBgDivinTest, PillarTapsCycleTheAnnotation)
{
    auto ch = make<TVadMpBgDivin>(1000, 800);
    Op().LastTGStarShowType = 2;
    Op().LastFGRightShowType = 4;
    int fires = 0;
    QObject::connect(ch->VadMpBgDivinFG1, &TVadTouchPaint::OnSelClick, [&](QObject *) { ++fires; });
    const int yearRenders = ch->VadMpBgYearHi1->RenderCount;
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        tap(ch->VadMpBgDivinFG1, mid(ch->VadMpBgDivinFG1));
        seen.push_back(Op().LastTGStarShowType);
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 0, 1, 2}));
    EXPECT_EQ(fires, 12);
    EXPECT_GE(ch->VadMpBgYearHi1->RenderCount, yearRenders + 12);
    EXPECT_EQ(Op().LastFGRightShowType, 4); // the landscape part leaves the columns alone
    EXPECT_FALSE(ch->VadMpBgDivinFG1->SelRectangle.Visible);
}

// On the portrait chart the column annotations follow, and the left one
// switches whenever the branch annotation comes back to 0.
TEST_F(MpBgDivinTest, PortraitPillarTapsMoveTheColumns)
{
    auto ch = make<TVadMpBgDivinV>(700, 1200);
    ASSERT_NE(ch->VadMpBgDivinFGV1, nullptr);
    Op().LastTGStarShowType = 4;
    Op().LastFGLeftShowType = 0;
    struct Step { int star, right, left; };
    const Step want[] = {{5, 5, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const Step &w : want) {
        tap(ch->VadMpBgDivinFGV1, mid(ch->VadMpBgDivinFGV1));
        EXPECT_EQ(Op().LastTGStarShowType, w.star);
        EXPECT_EQ(Op().LastFGRightShowType, w.right);
        EXPECT_EQ(Op().LastFGLeftShowType, w.left);
    }
}

// A tap on a year shows that year's months and leaves the years as they were.
TEST_F(MpBgDivinTest, YearTapChangesTheMonths)
{
    auto ch = make<TVadMpBgDivin>(1000, 800);
    TVadMpBgYearHi &y = *ch->VadMpBgYearHi1;
    const auto years = y.YearP;
    const QRectF yr(y.rect());
    // Top row, fourth column from the right edge's order: find the cell of selection 3.
    int x = 0, row = 0;
    ASSERT_TRUE(y.SelToCell(3, x, row));
    const QPointF p = TTextGrid::Create(yr, 10, 2).ToRect(x, row, 1, 1).center();
    tap(&y, p);
    ASSERT_EQ(y.SelYear(), 3);
    EXPECT_EQ(ch->VadMpBgMonthHi1->FlowYearFG(), years[3].FG());
    EXPECT_EQ(ch->VadMpBgMonthHi1->FlowYear, 2018);
    // 2018 is a 戊 year: its 寅 month is 甲寅.
    EXPECT_EQ(ch->VadMpBgMonthHi1->MonthP[0].TG(), 1);
    EXPECT_EQ(ch->VadMpBgMonthHi1->MonthP[0].DG(), 3);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(y.YearP[i].FG(), years[i].FG()) << i;
        EXPECT_EQ(y.YearP[i].Tag(), years[i].Tag()) << i;
    }
}

// The date header reports to the owner's handler only, with itself as sender.
TEST_F(MpBgDivinTest, DateTapGoesToTheOwner)
{
    auto ch = make<TVadMpBgDivin>(1000, 800);
    const int star = Op().LastTGStarShowType;
    tap(ch->VadMpBgDivinDate1, mid(ch->VadMpBgDivinDate1));
    EXPECT_FALSE(ch->VadMpBgDivinDate1->SelRectangle.Visible);
    QObject *sender = nullptr;
    int n = 0;
    ch->SetOnTVadMpBgDivinDateClick([&](QObject *S) {
        sender = S;
        ++n;
    });
    tap(ch->VadMpBgDivinDate1, mid(ch->VadMpBgDivinDate1));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(sender, ch->VadMpBgDivinDate1);
    EXPECT_FALSE(ch->VadMpBgDivinDate1->SelRectangle.Visible);
    EXPECT_EQ(Op().LastTGStarShowType, star);
    // Replacing the handler does not keep the old one.
    int m = 0;
    ch->SetOnTVadMpBgDivinDateClick([&](QObject *) { ++m; });
    tap(ch->VadMpBgDivinDate1, mid(ch->VadMpBgDivinDate1));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(m, 1);
}

TEST_F(MpBgDivinTest, Registered)
{
    RegisterMpBgDivinClasses();
    std::unique_ptr<TVadControl> c(CreateVadClass(QStringLiteral("TVadMpBgDivin")));
    EXPECT_NE(dynamic_cast<TVadMpBgDivin *>(c.get()), nullptr);
    EXPECT_FALSE(IsVadClassRegistered(QStringLiteral("TVadMpBgDivinV")));
}
