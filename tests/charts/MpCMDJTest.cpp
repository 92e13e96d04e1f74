// The Qi Men chart control offscreen: layout rows, ShowBg, tap regions and
// the engine switches they advance.
#include "ChartsTestEnv.h"

#include "charts/MpCMDJ.h"
#include "charts/MpShowCMDJ.h"
#include "engines/cmdj/FateCMDJ.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace chartstest;

namespace {

class MpCMDJTest : public ChartsEnv {
protected:
    void SetUp() override
    {
        ChartsEnv::SetUp();
        E().MyCMDJ->CMDJDate->SetInputDateTime(At(2024, 3, 15, 10));
        E().AccCMDJ();
        E().SwitchDivin = E().SwitchLayout = E().SwitchSixzGod = E().SwitchMisc = E().ATGTag = 0;
    }
    TVadCMDJ &E() { return *soft->VadCMDJ; }
    TVadCMDJOp &QOp() { return *soft->VadCMDJ->VadCMDJOp; }
    std::unique_ptr<TVadMpCMDJ> make(int w = 540, int h = 960)
    {
        auto c = std::make_unique<TVadMpCMDJ>(nullptr, soft.get());
        c->resize(w, h);
        c->show();
        c->ShowUpdate();
        return c;
    }
    static void tap(QWidget *W, QPointF P)
    {
        QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, P.toPoint());
    }
    // Centre of cell (x, y, w, h) of a palace's 6 x 7 grid.
    static QPointF inPalace(const QRectF &R, float x, float y, float w = 1, float h = 1)
    {
        return TTextGrid::Create(R, 6, 7).ToRect(x, y, w, h).center();
    }
};

TEST_F(MpCMDJTest, RowsFollowTheItemLine)
{
    struct Case {
        int show;
        QString item;
        float boardTop; // in rows of the tap grid
        int rows;
    } cases[] = {{1, QString(), 4.5f, 22}, {0, QStringLiteral("問事"), 4.5f, 22}, {1, QStringLiteral("問事"), 5.5f, 23}};
    for (const Case &c : cases) {
        QOp().ShowItemText = c.show;
        E().MyCMDJ->ItemText = c.item;
        auto m = make();
        const TTextGrid tap = TTextGrid::Create(QRectF(m->rect()), 18, c.rows, 0.5f);
        EXPECT_NEAR(m->SelRect[10].top(), tap.ToRect(0, c.boardTop, 1, 1).top(), 1e-3) << c.show;
        EXPECT_NEAR(m->SelRect[9].height(), tap.OneH * 4.5, 1e-3);
    }
}

// ShowBg narrows the board and splits the right column; the same value again does not redraw.
TEST_F(MpCMDJTest, ShowBgNarrowsTheBoard)
{
    auto m = make();
    const double wide = m->SelRect[10].width();
    const double misc = m->SelRect[11].height();
    const int renders = m->RenderCount;
    m->SetShowBg(false);
    EXPECT_EQ(m->RenderCount, renders);
    m->SetShowBg(true);
    EXPECT_EQ(m->RenderCount, renders + 1);
    EXPECT_NEAR(m->SelRect[10].width() / wide, 14 / 15.5, 1e-3);
    EXPECT_LT(m->SelRect[11].height(), misc);
    m->SetShowBg(true);
    EXPECT_EQ(m->RenderCount, renders + 1);
}

// The trigram label cycles trigram, void-aware trigram, direction, void-aware direction.
TEST_F(MpCMDJTest, TrigramLabelTapsCycle)
{
    auto m = make();
    QSignalSpy spy(m.get(), &TVadTouchPaint::OnSelClick);
    for (int i = 1; i <= 5; ++i) {
        tap(m.get(), inPalace(m->SelRect[4], 0.5f, 4.5f));
        EXPECT_EQ(E().SwitchDivin, i % 4) << i;
        EXPECT_EQ(m->SelTag, -1);
        EXPECT_FALSE(m->SelRectangle.Visible);
    }
    EXPECT_EQ(spy.count(), 0);
}

// The pattern line: counts, names, nothing, counts.
TEST_F(MpCMDJTest, PatternLineTapsCycle)
{
    QOp().ShowLayout = 1;
    auto m = make();
    const int want[] = {2, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        tap(m.get(), inPalace(m->SelRect[0], 3, 6));
        EXPECT_EQ(CMDJLayoutShow(*soft), want[i]) << i;
    }
}

TEST_F(MpCMDJTest, ColumnTapTogglesItsView)
{
    auto m = make();
    for (int i = 1; i <= 3; ++i) {
        tap(m.get(), m->SelRect[11].center());
        EXPECT_EQ(E().SwitchMisc, i % 2);
    }
}

// On the hour chart with the ring, a tap on the ring advances its mode; a tap
// on a palace is reported with its palace index.
TEST_F(MpCMDJTest, RingAndPalaceTaps)
{
    QOp().ShowSixzGod = 1;
    E().VadMpCMDJType = TVadMpCMDJType::Hour;
    auto m = make();
    QSignalSpy spy(m.get(), &TVadTouchPaint::OnSelClick);
    int seen = -2;
    QObject::connect(m.get(), &TVadTouchPaint::OnSelClick, [&] { seen = m->SelTag; });
    const QRectF ring = m->SelRect[10];
    const QPointF onRing(ring.center().x(), ring.top() + 2);
    for (int i = 1; i <= 7; ++i) {
        tap(m.get(), onRing);
        EXPECT_EQ(E().SwitchSixzGod, i % 6);
    }
    EXPECT_EQ(spy.count(), 0);
    tap(m.get(), inPalace(m->SelRect[6], 3, 2.5f));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(m->SelTag, -1);
    tap(m.get(), m->SelRect[9].center());
    EXPECT_EQ(seen, 9);
}

// Without the ring (another chart), the board's palaces fill it: a tap near its
// edge selects a palace and never advances the ring mode.
TEST_F(MpCMDJTest, NoRingOnOtherCharts)
{
    QOp().ShowSixzGod = 1;
    E().VadMpCMDJType = TVadMpCMDJType::Day;
    auto m = make();
    int seen = -2;
    QObject::connect(m.get(), &TVadTouchPaint::OnSelClick, [&] { seen = m->SelTag; });
    const QRectF board = m->SelRect[10];
    tap(m.get(), QPointF(board.center().x(), board.top() + 2));
    EXPECT_EQ(E().SwitchSixzGod, 0);
    EXPECT_GE(seen, 0);
    EXPECT_LE(seen, 8);
}

// With ShowATG 1 a tap outside a palace's middle block steps the hidden-stem plate.
TEST_F(MpCMDJTest, HiddenStemTapsStepThePlate)
{
    QOp().ShowATG = 1;
    auto m = make();
    QSignalSpy spy(m.get(), &TVadTouchPaint::OnSelClick);
    for (int i = 1; i <= 4; ++i) {
        tap(m.get(), inPalace(m->SelRect[3], 0.5f, 0.5f));
        EXPECT_EQ(E().ATGTag, i % 3);
    }
    EXPECT_EQ(spy.count(), 0);
    // The middle block is a plain palace tap.
    tap(m.get(), inPalace(m->SelRect[3], 3, 3));
    EXPECT_EQ(E().ATGTag, 1);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(MpCMDJTest, RegisteredByName)
{
    RegisterMpCMDJClasses();
    ASSERT_TRUE(IsVadClassRegistered(QStringLiteral("TVadMpCMDJ")));
    std::unique_ptr<TVadControl> c(CreateVadClass(QStringLiteral("TVadMpCMDJ")));
    EXPECT_NE(dynamic_cast<TVadMpCMDJ *>(c.get()), nullptr);
}

} // namespace
