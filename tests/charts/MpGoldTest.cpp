// Jin Kou Jue painters and chart: the 6- and 9-column tables, the spirit
// stars cut at the block's edge, the column and the portrait and landscape forms.
#include "BgChartFixture.h"

#include "charts/MpGold.h"
#include "charts/MpShow.h"
#include "charts/MpShowGold.h"
#include "foundation/Func.h"
#include "rules/FateConsts.h"
#include "engines/gold/FateGold.h"

#include <QtTest/QTest>

namespace {

class GoldPaint : public bgtest::BgChart {
protected:
    void SetUp() override
    {
        BgChart::SetUp();
        G().MyGold->GoldDate->SetInputDateTime(chartstest::At(2024, 3, 15, 10));
        G().AccGold();
    }
    TVadGold &G() { return *soft->VadGold; }
};

// Tall: six columns, texts standing; wide: nine, names over two columns.
TEST_F(GoldPaint, SixOrNineColumns)
{
    struct Case {
        QRectF area;
        int gx;
        float fiveCol;
    } cases[] = {{QRectF(0, 0, 600, 1000), 6, 4}, {QRectF(0, 0, 900, 400), 9, 7}};
    for (const Case &c : cases) {
        Area = c.area;
        Paint([&] { MpShowGold(*D, C, Area); });
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(At(c.gx, 4, c.fiveCol, 3 - k), FiveStr[G().GoldFive[k]]) << c.gx << k;
            EXPECT_EQ(ColorOf(c.gx, 4, c.fiveCol, 3 - k), DarkGreen);
        }
        EXPECT_EQ(At(c.gx, 4, c.fiveCol - 1, 3 - G().UseMas), SUSStr[0]);
        // The earth division's branch in purple in the bottom row.
        EXPECT_EQ(At(c.gx, 4, c.gx == 6 ? 1 : 2, 3, c.gx == 6 ? 1 : 2, 1), BranStr[G().GoldP4[0].DG]);
        EXPECT_EQ(At(c.gx, 4, 0, 3, c.gx == 6 ? 1 : 2, 1), Gold4Str[0]);
    }
}

// Spirit stars run one column each and stop at the block's edge.
TEST_F(GoldPaint, SpiritStarsCutAtTheEdge)
{
    Area = QRectF(0, 0, 1000, 400);
    G().GoldSS[0].clear();
    for (int i = 0; i < 15; ++i)
        G().GoldSS[0].append(i % 30);
    G().GoldSS[1].clear();
    for (bool title : {true, false}) {
        Paint([&] { MpShowGoldSS(*D, C, Area, title); });
        int inBottom = 0;
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::Text && r.rect.center().y() > 300 && Area.contains(r.rect.center()))
                ++inBottom;
        int want = 0;
        for (int i = 0; i < (title ? 9 : 10); ++i)
            want += int(StringToUCS4String(GoldSSStr[i]).size());
        if (title)
            want += int(StringToUCS4String(Gold4Str[0]).size());
        EXPECT_EQ(inBottom, want) << title;
        // Nothing beyond the right edge, and the empty position's row is empty.
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::Text)
                EXPECT_LE(r.rect.center().x(), Area.right());
        EXPECT_EQ(At(10, 4, title ? 1 : 0, 2, title ? 9 : 10, 1), QString());
    }
    // Colours by the harm flag.
    Paint([&] { MpShowGoldSS(*D, C, Area, false); });
    EXPECT_EQ(ColorOf(10, 4, 0, 3), GoldSSGB[0] == 1 ? Red : Blue);
    EXPECT_EQ(ColorOf(10, 4, 5, 3), GoldSSGB[5] == 1 ? Red : Blue);
}

TEST_F(GoldPaint, ColumnHidesTheBirth)
{
    Area = QRectF(0, 0, 300, 1100);
    Paint([&] { MpShowGoldMisc(*D, false, C, Area); });
    EXPECT_TRUE(Texts().contains(FGText(My().FateDate->P4[0])));
    EXPECT_TRUE(Texts().contains(FGText(G().FlowPP)));
    EXPECT_TRUE(Texts().contains(BranStr[G().GoldMonthGen] + MpSixzMiscStr[5]));
    Paint([&] { MpShowGoldMisc(*D, true, C, Area); });
    EXPECT_FALSE(Texts().contains(FGText(My().FateDate->P4[0])));
    EXPECT_FALSE(Texts().contains(FGText(G().FlowPP)));
    // A hand-set flow-year branch.
    G().MyGold->UserFlowYearDG = 3;
    Paint([&] { MpShowGoldMisc(*D, false, C, Area); });
    EXPECT_TRUE(Texts().contains(BranStr[3] + DateLabelStr[0]));
    EXPECT_FALSE(Texts().contains(FGText(G().FlowPP)));
}

// Portrait stacks the table over the labelled spirit stars; landscape puts
// them side by side without labels.
TEST_F(GoldPaint, PortraitAndLandscape)
{
    for (QSize sz : {QSize(540, 960), QSize(960, 540), QSize(700, 700)}) {
        TVadMpGold m(nullptr, soft.get());
        m.resize(sz);
        std::vector<TCanvasRecord> rec;
        Canvas c;
        c.Recorder = &rec;
        const QRectF all(0, 0, sz.width(), sz.height());
        m.PaintCanvas(&m, c, all);
        const TTextGrid pg = TTextGrid::Create(all, 18, 22);
        const bool portrait = sz.width() < sz.height();
        // The element column (dark green) of the table, below the header.
        int n = 0;
        for (const auto &r : rec) {
            if (r.kind != TCanvasRecord::Text || r.color != DarkGreen || r.rect.center().y() < pg.ToPoint(0, 4.5f).y())
                continue;
            ++n;
            if (portrait)
                EXPECT_LT(r.rect.center().y(), pg.ToPoint(0, 4.5f + 17.5f / 2).y()) << sz.width();
            else
                EXPECT_LT(r.rect.center().x(), pg.ToPoint(6, 0).x()) << sz.width();
        }
        EXPECT_GE(n, 4);
    }
}

TEST_F(GoldPaint, HeaderTap)
{
    TVadMpGold m(nullptr, soft.get());
    m.resize(540, 960);
    m.show();
    m.ShowUpdate();
    int seen = -2;
    QObject::connect(&m, &TVadTouchPaint::OnSelClick, [&] { seen = m.SelTag; });
    const int before = m.RenderCount;
    QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier, m.SelRect[0].center().toPoint());
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(m.SelTag, -1);
    EXPECT_EQ(m.RenderCount, before + 1);
    seen = -2;
    QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier, QPoint(270, 700));
    EXPECT_EQ(seen, -2);
    RegisterMpGoldClasses();
    EXPECT_TRUE(IsVadClassRegistered(QStringLiteral("TVadMpGold")));
}

} // namespace
