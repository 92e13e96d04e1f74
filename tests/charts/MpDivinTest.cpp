#include "DivinChartFixture.h"

#include "charts/MpBg.h"
#include "charts/MpDivin.h"
#include "charts/MpShowDivin.h"
#include "foundation/Consts.h"

#include <QtTest/QTest>

using namespace divintest;

namespace {

class MpDivinTest : public DivinChart {
protected:
    template <class T, class... A> std::unique_ptr<T> make(int w, int h, A... Args)
    {
        auto c = std::make_unique<T>(nullptr, soft.get(), Args...);
        c->resize(w, h);
        c->show();
        c->ShowUpdate();
        return c;
    }
    static void tap(QWidget *W, QPointF P) { QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, P.toPoint()); }
    // Centre of cell (x, y) of a grid of X x Y over the widget.
    static QPointF cell(QWidget *W, int X, int Y, float x, float y)
    {
        return TTextGrid::Create(QRectF(W->rect()), X, Y).ToRect(x, y, 1, 1).center();
    }
    static int clicks(TVadTouchPaint *W, int &Count)
    {
        QObject::connect(W, &TVadTouchPaint::OnSelClick, [&Count](QObject *) { ++Count; });
        return 0;
    }
    // The texts a control draws into a recording canvas.
    QStringList render(TVadCustomPaint &W)
    {
        Recs.clear();
        W.PaintCanvas(&W, C, QRectF(W.rect()));
        QStringList l;
        for (const auto &r : Recs)
            if (r.kind == TCanvasRecord::Text)
                l << r.text;
        return l;
    }
};

} // namespace

// The lower band: five and god blocks share it equally, or narrow to 7 and 6
// columns beside the person's pillars.
TEST_F(MpDivinTest, CompositeLayoutWithAndWithoutPillars)
{
    auto c = make<TVadMpDivin>(850, 1000, static_cast<TCustomVadDivin *>(&Divin()));
    const TTextGrid L = TTextGrid::Create(QRectF(c->rect()), 17, 20, 0.5f);
    auto at = [&](float x, float y, float w, float h) { return L.ToRect(x, y, w, h).toRect(); };
    EXPECT_EQ(c->VadMpDivinMain->geometry(), at(0, 0, 14, 14));
    EXPECT_EQ(c->VadMpDivinFG->geometry(), at(14, 0, 3, 14));
    EXPECT_EQ(c->VadMpDivinFive->geometry(), at(0, 14, 8.5f, 6));
    EXPECT_EQ(c->VadMpDivinGod->geometry(), at(8.5f, 14, 8.5f, 6));
    EXPECT_FALSE(c->VadMpBgFGs->isVisible());
    const int bgRenders = c->VadMpBgFGs->RenderCount;
    c->SetShowBg(true);
    EXPECT_EQ(c->VadMpDivinFive->geometry(), at(0, 14, 7, 6));
    EXPECT_EQ(c->VadMpDivinGod->geometry(), at(7, 14, 6, 6));
    EXPECT_EQ(c->VadMpBgFGs->geometry(), at(13, 14, 4, 6));
    EXPECT_TRUE(c->VadMpBgFGs->isVisible());
    EXPECT_GT(c->VadMpBgFGs->RenderCount, bgRenders);
    c->SetShowBg(false);
    EXPECT_FALSE(c->VadMpBgFGs->isVisible());
    // Every part keeps the engine; the composite's children come in creation order.
    EXPECT_EQ(c->VadMpDivinMain->VadDivin_, &Divin());
    EXPECT_EQ(c->children().indexOf(c->VadMpBgFGs), 0);
    EXPECT_EQ(c->children().indexOf(c->VadMpDivinMain), 4);
}

// A six-line chart ignores taps on its five block; a plum chart starts on the
// trigrams and a tap switches to the element table and back.
TEST_F(MpDivinTest, LowerBlockToggles)
{
    auto six = make<TVadMpDivin>(850, 1000, static_cast<TCustomVadDivin *>(&Divin()));
    int fiveClicks = 0, godClicks = 0;
    clicks(six->VadMpDivinFive, fiveClicks);
    clicks(six->VadMpDivinGod, godClicks);
    EXPECT_EQ(six->VadMpDivinFive->ShowType, 0);
    tap(six->VadMpDivinFive, QPointF(50, 50));
    EXPECT_EQ(six->VadMpDivinFive->ShowType, 0);
    EXPECT_EQ(fiveClicks, 0);
    EXPECT_EQ(six->VadMpDivinFive->BackgroundColor(), 0xFFFFF5EEu);
    std::vector<std::pair<int, TAlphaColor>> god;
    for (int i = 0; i < 2; ++i) {
        tap(six->VadMpDivinGod, QPointF(50, 50));
        god.emplace_back(six->VadMpDivinGod->ShowType, six->VadMpDivinGod->BackgroundColor());
    }
    EXPECT_EQ(god, (std::vector<std::pair<int, TAlphaColor>>{{1, 0xFFF0FFF0}, {0, 0xFFF0FFFF}}));
    EXPECT_EQ(godClicks, 2);
    EXPECT_FALSE(six->VadMpDivinGod->SelRectangle.Visible);

    CastPlum(1, 5, 1, 1);
    auto plum = make<TVadMpDivin>(850, 1000, static_cast<TCustomVadDivin *>(&Plum()));
    TVadMpDivinFive &five = *plum->VadMpDivinFive;
    EXPECT_EQ(five.ShowType, 1);
    EXPECT_EQ(five.BackgroundColor(), 0xFFFFF0F5u);
    EXPECT_TRUE(render(five).contains(MpPlumMiscStr[0]));
    tap(&five, QPointF(50, 50));
    EXPECT_EQ(five.ShowType, 0);
    EXPECT_EQ(five.BackgroundColor(), 0xFFFFF5EEu);
    tap(&five, QPointF(50, 50));
    EXPECT_EQ(five.ShowType, 1);
}

// Taps on the three column bands step their annotation types; five taps on
// the main columns bring the assistant cells back to the elements.
TEST_F(MpDivinTest, MainTableTapCycles)
{
    auto m = make<TVadMpDivinMain>(650, 700);
    m->VadDivin_ = &Divin();
    m->ShowUpdate();
    const int renders = m->RenderCount;
    std::vector<int> asmSeen;
    for (int i = 0; i < 5; ++i) {
        tap(m.get(), cell(m.get(), 13, 14, 5, 6));
        asmSeen.push_back(m->AsmDivinShowType());
    }
    EXPECT_EQ(asmSeen, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(m->RenderCount, renders + 5);
    // Back on elements: the assistant cells read 土 金 火 土 木 水 again.
    Recs.clear();
    m->PaintCanvas(m.get(), C, Area);
    EXPECT_EQ(At(13, 14, 5, 3), QStringLiteral("土"));

    struct Case { float x; int asmT, chg, fst; };
    const Case cases[] = {{8, 0, 1, 0}, {9.5f, 0, 0, 0}, {11, 0, 0, 1}, {12.5f, 0, 0, 0}, {1, 0, 0, 0}, {3.5f, 0, 0, 0}};
    for (const Case &c : cases) {
        tap(m.get(), cell(m.get(), 13, 14, c.x, 8));
        EXPECT_EQ(m->AsmDivinShowType(), c.asmT) << c.x;
        EXPECT_EQ(m->ChgDivinShowType(), c.chg) << c.x;
        EXPECT_EQ(m->FstDivinShowType(), c.fst) << c.x;
        EXPECT_FALSE(m->SelRectangle.Visible) << c.x;
    }
    // The setters redraw only on a change.
    const int before = m->RenderCount;
    m->SetChgDivinShowType(0);
    EXPECT_EQ(m->RenderCount, before);
    m->SetChgDivinShowType(1);
    EXPECT_EQ(m->RenderCount, before + 1);
}

// The date block reports a tap pressed inside it wherever the release falls
// within the control; a press outside it reports nothing.
TEST_F(MpDivinTest, DateBlockTap)
{
    auto fg = make<TVadMpDivinFG>(150, 700);
    fg->VadDivin_ = &Divin();
    fg->ShowUpdate();
    int n = 0;
    clicks(fg.get(), n);
    const QPoint in = cell(fg.get(), 1, 15, 0, 1).toPoint(), out = cell(fg.get(), 1, 15, 0, 8).toPoint();
    QTest::mousePress(fg.get(), Qt::LeftButton, Qt::NoModifier, in);
    EXPECT_TRUE(fg->SelRectangle.Visible);
    QTest::mouseMove(fg.get(), out);
    QTest::mouseRelease(fg.get(), Qt::LeftButton, Qt::NoModifier, out);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(fg->SelTag, -1);
    EXPECT_FALSE(fg->SelRectangle.Visible);
    const QPoint out2 = cell(fg.get(), 1, 15, 0, 12).toPoint();
    QTest::mousePress(fg.get(), Qt::LeftButton, Qt::NoModifier, out);
    QTest::mouseMove(fg.get(), out2);
    QTest::mouseRelease(fg.get(), Qt::LeftButton, Qt::NoModifier, out2);
    EXPECT_EQ(n, 1);
    tap(fg.get(), out);
    EXPECT_EQ(n, 1);
    // The composite hands its FG part's taps to whoever listens there.
    auto c = make<TVadMpDivin>(850, 1000, static_cast<TCustomVadDivin *>(&Divin()));
    int m = 0;
    clicks(c->VadMpDivinFG, m);
    tap(c->VadMpDivinFG, cell(c->VadMpDivinFG, 1, 15, 0, 1));
    EXPECT_EQ(m, 1);
}

TEST_F(MpDivinTest, PlumChart)
{
    CastPlum(1, 5, 1, 1);
    auto p = make<TVadMpPlum>(900, 1000);
    int n = 0;
    clicks(p.get(), n);
    // Hand-entered pillars: the note and no date header; the pillar strip either way.
    const QStringList hand = render(*p);
    EXPECT_TRUE(hand.contains(MpDivinMiscStr[28]));
    EXPECT_TRUE(hand.join(QString()).contains(QStringLiteral("丙寅")));
    EXPECT_TRUE(hand.contains(Divin64Str[Plum().Div64[1]]));
    Plum().MyPlum->UseFG = false;
    Plum().AccPlum();
    const QStringList dated = render(*p);
    EXPECT_FALSE(dated.contains(MpDivinMiscStr[28]));
    EXPECT_TRUE(dated.join(QString()).contains(QStringLiteral("2024")));
    EXPECT_FALSE(hand.join(QString()).contains(QStringLiteral("2024")));
    // The header band takes taps; the cards do not.
    tap(p.get(), cell(p.get(), 18, 20, 9, 2));
    EXPECT_EQ(n, 1);
    tap(p.get(), cell(p.get(), 18, 20, 9, 10));
    EXPECT_EQ(n, 1);
}

// A chart without an engine draws its background only (the composite adds its frame).
TEST_F(MpDivinTest, MissingEngine)
{
    auto c = make<TVadMpDivin>(850, 1000, static_cast<TCustomVadDivin *>(nullptr));
    for (TVadCustomPaint *part : std::initializer_list<TVadCustomPaint *>{c->VadMpDivinFG, c->VadMpDivinFive,
                                                                          c->VadMpDivinGod, c->VadMpDivinMain}) {
        EXPECT_TRUE(render(*part).isEmpty());
        EXPECT_EQ(Recs.size(), 1u);
        EXPECT_EQ(Recs[0].kind, TCanvasRecord::FillRect);
    }
    render(*c);
    EXPECT_EQ(KindCount(TCanvasRecord::DrawRect), 1);
    tap(c->VadMpDivinFive, QPointF(20, 20));
    tap(c->VadMpDivinMain, cell(c->VadMpDivinMain, 13, 14, 5, 6));
    EXPECT_EQ(c->VadMpDivinMain->AsmDivinShowType(), 1);

    auto p = make<TVadMpPlum>(900, 1000);
    soft->VadPlum.reset();
    EXPECT_TRUE(render(*p).isEmpty());
}

TEST_F(MpDivinTest, RegisteredClasses)
{
    RegisterMpDivinClasses();
    for (const char *name : {"TVadMpDivinFG", "TVadMpDivinFive", "TVadMpDivinGod", "TVadMpDivinMain", "TVadMpDivin",
                             "TVadMpPlum"})
        EXPECT_TRUE(IsVadClassRegistered(QString::fromLatin1(name))) << name;
    std::unique_ptr<TVadControl> c(CreateVadClass(QStringLiteral("TVadMpDivin")));
    auto *d = dynamic_cast<TVadMpDivin *>(c.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->VadMpDivinMain->VadDivin_, &Divin());
}
