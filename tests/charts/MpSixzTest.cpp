// Da Liu Ren painters and chart: hidden-stem symbols, void rings, the plate's
// lesson text, spirit-star topics, the column and the control's taps.
#include "BgChartFixture.h"

#include "charts/MpShow.h"
#include "charts/MpShowSixz.h"
#include "charts/MpSixz.h"
#include "rules/FateConsts.h"
#include "engines/sixz/FateSixz.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

class SixzPaint : public bgtest::BgChart {
protected:
    void SetUp() override
    {
        BgChart::SetUp();
        S().MySixz->SixzDate->SetInputDateTime(chartstest::At(2024, 3, 15, 10));
        S().AccSixz();
    }
    TVadSixz &S() { return *soft->VadSixz; }
    static constexpr TAlphaColor DarkOrange = 0xFFFF8C00;
};

TEST_F(SixzPaint, HiddenStemValues)
{
    struct Case {
        int v;
        QString want;
    } cases[] = {{250, SixzOSymbolStr[1]}, {200, SixzOSymbolStr[1]}, {199, SixzOSymbolStr[0]},
                 {150, SixzOSymbolStr[0]}, {100, SixzOSymbolStr[0]}, {7, StemStr[7]},
                 {0, StemStr[0]},           {99, StemStr[99]}};
    for (const Case &c : cases)
        EXPECT_EQ(SixzHideText(c.v), c.want) << c.v;
    // The transmissions show them in red.
    S().Trans3Hide = {250, 150, 7};
    Area = QRectF(0, 0, 400, 300);
    Paint([&] { MpShowSixz3(*D, C, Area); });
    EXPECT_EQ(At(4, 3, 1, 0), SixzOSymbolStr[1]);
    EXPECT_EQ(At(4, 3, 1, 1), SixzOSymbolStr[0]);
    EXPECT_EQ(At(4, 3, 1, 2), StemStr[7]);
    EXPECT_EQ(ColorOf(4, 3, 1, 2), Red);
}

// A branch void in day and hour gets a green ring with an orange one inside.
TEST_F(SixzPaint, DoubleVoidRing)
{
    const QRectF cell(0, 0, 100, 100);
    struct Case {
        int day, hour;
        std::vector<TAlphaColor> rings;
    } cases[] = {{3, 3, {Green, DarkOrange}}, {3, 7, {Green}}, {7, 3, {DarkOrange}}, {7, 9, {}}};
    for (const Case &c : cases) {
        S().DaySpaceDie = c.day;
        S().HourSpaceDie = c.hour;
        C.Stroke.Thickness = 2;
        Paint([&] { ShowSpaceDieSixz(*D, C, cell, 4); });
        std::vector<TAlphaColor> rings;
        std::vector<QRectF> rects;
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::DrawRect) {
                rings.push_back(r.color);
                rects.push_back(r.rect);
            }
        EXPECT_EQ(rings, c.rings) << c.day << " " << c.hour;
        if (rects.size() == 2) {
            EXPECT_TRUE(rects[0].contains(rects[1]));
            EXPECT_NEAR(rects[0].width() - rects[1].width(), 2 * 1.5 * 2, 1e-6);
        }
        EXPECT_EQ(C.Stroke.Thickness, 2);
    }
}

// The lesson type lies across the centre of a wide plate, down it on any other.
TEST_F(SixzPaint, PlateLessonTextOrientation)
{
    const QString cls = SixzClassStr[S().Trans3Class] + MpSixzMiscStr[6];
    Area = QRectF(0, 0, 1200, 800);
    Paint([&] { MpShowSixz12(*D, C, Area); });
    auto whole = [&] {
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::Text && r.text == cls)
                return true;
        return false;
    };
    EXPECT_TRUE(whole());
    Area = QRectF(0, 0, 800, 800);
    Paint([&] { MpShowSixz12(*D, C, Area); });
    EXPECT_FALSE(whole());
    EXPECT_EQ(At(8, 8, 3.5f, 3, 1, 2), cls);
    // Each earth branch's heaven branch at its place.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(At(8, 8, SixzDX[i], SixzDY[i]), BranStr[S().GonT[i]]) << i;
}

// An unknown topic shows topic 0; heading rows are yellow with the topic's name.
TEST_F(SixzPaint, SpiritStarTopics)
{
    Area = QRectF(0, 0, 300, 1500);
    Paint([&] { MpShowSixzSS(*D, C, Area, 0); });
    const auto zero = Recs;
    for (int bad : {-1, SixzSSItemCount(), 999}) {
        Paint([&] { MpShowSixzSS(*D, C, Area, bad); });
        ASSERT_EQ(Recs.size(), zero.size()) << bad;
        for (size_t i = 0; i < Recs.size(); ++i)
            EXPECT_EQ(Recs[i].text, zero[i].text);
    }
    Paint([&] { MpShowSixzSS(*D, C, Area, 1); });
    ASSERT_EQ(SixzSSItemData[1][0], 9999);
    EXPECT_EQ(FillsOf(0xFFFFFF00), 1);
    EXPECT_TRUE(Texts().startsWith(SixzSSItemStr[1]));
    const int code = SixzSSItemData[1][1];
    ASSERT_GE(code, 0);
    EXPECT_TRUE(Texts().contains(SixzSSStr[code] + BranStr[S().SixzSS[code]]));
}

TEST_F(SixzPaint, ColumnWithAndWithoutBirth)
{
    Area = QRectF(0, 0, 200, 1700);
    Paint([&] { MpShowSixzMisc(*D, false, C, Area); });
    EXPECT_TRUE(Texts().contains(FGText(My().FateDate->P4[0])));
    EXPECT_TRUE(Texts().contains(FGText(S().FlowPP)));
    Paint([&] { MpShowSixzMisc(*D, true, C, Area); });
    EXPECT_FALSE(Texts().contains(FGText(My().FateDate->P4[0])));
    EXPECT_TRUE(Texts().contains(Translate(QStringLiteral("BirHide1")).left(1)));
    // A hand-set stem god replaces the month general lines.
    S().MySixz->UserTGGod = 5;
    Paint([&] { MpShowSixzMisc(*D, false, C, Area); });
    EXPECT_TRUE(Texts().contains(MpSixzMiscStr[11] + BranStr[5]));
}

class MpSixzCtl : public SixzPaint {};

TEST_F(MpSixzCtl, TopicSetterAndTaps)
{
    TVadMpSixz m(nullptr, soft.get());
    EXPECT_EQ(m.SelTag, -1);
    m.SetSixzSSItem(3);
    EXPECT_EQ(m.SixzSSItem(), 3);
    m.SetSixzSSItem(SixzSSItemCount());
    EXPECT_EQ(m.SixzSSItem(), 0);
    m.SetSixzSSItem(-4);
    EXPECT_EQ(m.SixzSSItem(), 0);

    m.resize(540, 960);
    m.show();
    m.ShowUpdate();
    int seen = -2;
    QObject::connect(&m, &TVadTouchPaint::OnSelClick, [&] { seen = m.SelTag; });
    QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier, m.SelRect[0].center().toPoint());
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(m.SelTag, -1);
    QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier, m.SelRect[1].center().toPoint());
    EXPECT_EQ(seen, 1);
    seen = -2;
    // The plate is not a tap region.
    QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier, QPoint(270, 700));
    EXPECT_EQ(seen, -2);

    RegisterMpSixzClasses();
    EXPECT_TRUE(IsVadClassRegistered(QStringLiteral("TVadMpSixz")));
}

// A hand-set chart shows its title instead of the date header.
TEST_F(MpSixzCtl, HandSetHeader)
{
    for (bool user : {false, true}) {
        S().MySixz->UserSixz = user;
        TVadMpSixz m(nullptr, soft.get());
        m.resize(540, 960);
        Recs.clear();
        m.PaintCanvas(&m, C, QRectF(0, 0, 540, 960));
        EXPECT_EQ(Texts().contains(MpSixzMiscStr[14]), user);
        EXPECT_EQ(Texts().contains(QStringLiteral("2024")), !user);
    }
}

// The whole chart paints in portrait and landscape, with the square or box plate.
TEST_F(MpSixzCtl, PaintsBothShapes)
{
    for (int dg : {0, 1})
        for (QSize sz : {QSize(540, 960), QSize(960, 540)}) {
            S().VadSixzOp->ShowGod12DG = dg;
            TVadMpSixz m(nullptr, soft.get());
            m.resize(sz);
            m.ShowUpdate();
            EXPECT_EQ(m.RenderCount, 1);
            EXPECT_FALSE(m.ShowBitmap.isNull());
        }
}

} // namespace
