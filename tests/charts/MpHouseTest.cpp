#include "HouseFixture.h"

#include "charts/MpHouse.h"

#include <QtTest/QTest>

using namespace chartstest;

namespace {

class MpHouseTest : public HouseEnv {
protected:
    std::unique_ptr<TVadMpHouse> Chart()
    {
        auto c = std::make_unique<TVadMpHouse>(nullptr, soft.get());
        QObject::connect(c.get(), &TVadTouchPaint::OnSelClick, [this, p = c.get()](QObject *) {
            clicks.push_back({p->Seat24Sel, p->Gon9Sel});
        });
        c->resize(300, 300);
        c->show();
        c->ShowUpdate();
        return c;
    }
    std::vector<std::pair<int, int>> clicks;
};

} // namespace

// Presses in the band: the corner squares hold a mountain, the cells beside
// the mountain cell of a third next to a corner hold none.
TEST_F(MpHouseTest, BandPressesSelectMountainsAndReleaseReports)
{
    HOp().ShowFollowSeat = 0;
    House(180);
    auto c = Chart();
    struct Case {
        QPoint at;
        int seat24, gon9;
    };
    const Case cases[] = {
        {{15, 285}, 4, -1},   // 艮
        {{15, 15}, 10, -1},   // 巽
        {{285, 15}, 16, -1},  // 坤
        {{285, 285}, 22, -1}, // 乾
        {{150, 285}, 1, -1},  // 子
        {{70, 285}, 3, -1},   // 丑, the mountain cell of the third
        {{43, 285}, -1, -1},  // the cells beside it
        {{97, 285}, -1, -1},
        {{15, 257}, -1, -1},  // the left third above the lower-left corner
        {{15, 230}, 5, -1},   // 寅
        {{150, 150}, -1, 8},  // centre palace
        {{150, 250}, -1, 0},  // north palace at the bottom
        {{70, 150}, -1, 2},   // east on the left
    };
    for (const Case &k : cases) {
        clicks.clear();
        QTest::mousePress(c.get(), Qt::LeftButton, Qt::NoModifier, k.at);
        EXPECT_EQ(c->Seat24Sel, k.seat24) << k.at.x() << "," << k.at.y();
        EXPECT_EQ(c->Gon9Sel, k.gon9) << k.at.x() << "," << k.at.y();
        QTest::mouseRelease(c.get(), Qt::LeftButton, Qt::NoModifier, k.at);
        if (k.seat24 < 0 && k.gon9 < 0) {
            EXPECT_TRUE(clicks.empty());
        } else {
            ASSERT_EQ(clicks.size(), 1u);
            EXPECT_EQ(clicks[0], std::make_pair(k.seat24, k.gon9));
        }
        // The release clears the selection and the mark.
        EXPECT_EQ(c->Seat24Sel, -1);
        EXPECT_EQ(c->Gon9Sel, -1);
        EXPECT_FALSE(c->SelRectangle.Visible);
    }
}

TEST_F(MpHouseTest, PalaceCellsFollowTheSeatAndMarginSelectsNothing)
{
    HOp().ShowFollowSeat = 1;
    House(225); // sits in the south-west palace
    auto c = Chart();
    c->ShowSel(150, 250);
    EXPECT_EQ(c->Gon9Sel, 5);
    EXPECT_EQ(c->SelRectangle.Bounds, c->Gon9SelRect[5]);
    c->ShowSel(150, 285);
    EXPECT_EQ(c->Seat24Sel, 16) << "坤 at the bottom middle";
    EXPECT_EQ(c->Gon9Sel, -1);
    // Between the band and the palaces: the selection stays as it was.
    c->ShowSel(30.2f, 150);
    EXPECT_EQ(c->Seat24Sel, 16);
}

TEST_F(MpHouseTest, ViewAndTransparentRedrawOnlyOnChange)
{
    auto c = Chart();
    const int n = c->RenderCount;
    c->SetHouseViewType(THouseViewType::BJ);
    c->SetTransparent(false);
    EXPECT_EQ(c->RenderCount, n);
    const THouseViewType views[] = {THouseViewType::GB, THouseViewType::GBFull, THouseViewType::SK,
                                    THouseViewType::SKFull};
    int k = n;
    for (THouseViewType v : views) {
        c->SetHouseViewType(v);
        EXPECT_EQ(c->RenderCount, ++k);
        EXPECT_FALSE(c->ShowBitmap.isNull());
    }
    c->SetTransparent(true);
    EXPECT_EQ(c->RenderCount, ++k);
}

TEST_F(MpHouseTest, ClassRegistry)
{
    DidIriz1 = soft.get();
    RegisterMpHouseClasses();
    std::unique_ptr<TVadControl> a(CreateVadClass(QStringLiteral("TVadMpHouse")));
    std::unique_ptr<TVadControl> b(CreateVadClass(QStringLiteral("TVadMpHouseO")));
    EXPECT_NE(dynamic_cast<TVadMpHouse *>(a.get()), nullptr);
    EXPECT_NE(b.get(), nullptr);
}
