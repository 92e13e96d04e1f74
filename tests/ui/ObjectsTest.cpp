#include "ui/Canvas.h"
#include "ui/ControlsHelper.h"
#include "ui/Objects.h"
#include "rules/FateConsts.h"
#include "foundation/ConstsFolders.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// A chart with one part: the left half of the control.
class HalfChart : public TVadTouchPaint {
public:
    using TVadTouchPaint::TVadTouchPaint;
    int paints = 0;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override
    {
        TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
        ++paints;
        SelRectangle.Bounds = QRectF(0, 0, width() / 2.0, height());
        Canvas1.Fill.Color = 0xFF0000FF;
        Canvas1.FillRect(QRectF(0, 0, ARect.width() / 2, ARect.height()), 0, 0, 1);
    }
};

// A move with the left button held.
void dragTo(QWidget *w, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

struct ScaleGuard {
    float old = RetinaScale;
    explicit ScaleGuard(float s) { RetinaScale = s; }
    ~ScaleGuard() { RetinaScale = old; }
};

} // namespace

TEST(ChartControl, RendersOnlyInShowUpdateAtRetinaScale)
{
    ScaleGuard g(2);
    HalfChart chart;
    chart.resize(100, 50);
    chart.ShowUpdate();
    EXPECT_EQ(chart.ShowBitmap.size(), QSize(200, 100));
    EXPECT_EQ(chart.ShowBitmap.pixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(chart.ShowBitmap.pixel(190, 10), 0xFFFFFFFFu);
    QImage shot(100, 50, QImage::Format_ARGB32_Premultiplied);
    chart.render(&shot); // delivers the hidden widget's pending resize (one render)
    const int renders = chart.paints;
    // Painting copies the picture; the selection mark goes over it without a render.
    chart.SelRectangle.Visible = true;
    chart.SelRectangle.Bounds = QRectF(0, 0, 50, 50);
    chart.render(&shot);
    EXPECT_EQ(chart.paints, renders);
    const QRgb marked = shot.pixel(10, 10);
    EXPECT_GT(qRed(marked), 0);  // yellow at 0.2 over blue
    EXPECT_LT(qBlue(marked), 255);
    EXPECT_EQ(shot.pixel(90, 10), 0xFFFFFFFFu);

    // The background colour re-renders only on a change.
    chart.SetBackgroundColor(0xFFFFFFFF);
    EXPECT_EQ(chart.paints, renders);
    chart.SetBackgroundColor(0xFF000000);
    EXPECT_EQ(chart.paints, renders + 1);
    EXPECT_EQ(chart.ShowBitmap.pixel(190, 10), 0xFF000000u);

    // Width 0 or an open update bracket: no render, the old picture stays.
    const QImage before = chart.ShowBitmap;
    chart.resize(0, 50);
    chart.ShowUpdate();
    EXPECT_EQ(chart.ShowBitmap, before);
    chart.resize(100, 50);
    const int n = chart.paints;
    chart.BeginUpdate();
    chart.ShowUpdate();
    EXPECT_EQ(chart.paints, n);
    chart.EndUpdate();
    chart.ShowUpdate();
    EXPECT_EQ(chart.paints, n + 1);

    // The owner's event draws on a plain chart.
    TVadCustomPaint plain;
    plain.resize(10, 10);
    int calls = 0;
    plain.OnPaintCanvas = [&](QObject *s, Canvas &, const QRectF &r) {
        ++calls;
        EXPECT_EQ(s, &plain);
        EXPECT_EQ(r, QRectF(0, 0, 20, 20));
    };
    plain.ShowUpdate();
    EXPECT_EQ(calls, 1);
    plain.Padding = QMarginsF(1, 2, 3, 4);
    EXPECT_EQ(plain.ScalePaddingRect(QRectF(0, 0, 20, 20)), QRectF(2, 4, 12, 8));
}

TEST(ChartControl, TapsPressMoveReleaseAndLeave)
{
    HalfChart chart;
    chart.resize(100, 50);
    chart.show();
    chart.ShowUpdate();
    QSignalSpy spy(&chart, &TVadTouchPaint::OnSelClick);

    // Press and release over the part: one click.
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(chart.SelRectangle.Visible);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QObject *>(), &chart);

    // Release over no part: the mark is hidden and nothing fires.
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(10, 10));
    dragTo(&chart, QPoint(80, 10));
    EXPECT_FALSE(chart.SelRectangle.Visible);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_EQ(spy.count(), 1);

    // Leaving with the button held hides the mark; the release then fires nothing.
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(chart.SelRectangle.Visible);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&chart, &leave);
    EXPECT_FALSE(chart.SelRectangle.Visible);
    EXPECT_FALSE(chart.IsMouseDown);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);

    // Tracking off: nothing shows on the press; the release selects and fires.
    chart.TrackMouseShowSel = false;
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_FALSE(chart.SelRectangle.Visible);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(chart.SelRectangle.Visible);
    EXPECT_EQ(spy.count(), 2);
}

TEST(ChartControl, DivinGridPicksHexagrams)
{
    ScaleGuard g(2);
    TVadDivinGrid grid;
    grid.resize(160, 80); // cells of 20 x 10 units
    grid.ShowUpdate();
    EXPECT_DOUBLE_EQ(grid.w1, 40);
    EXPECT_DOUBLE_EQ(grid.h1, 20);
    struct { float x, y; int index; bool shown; } rows[] = {
        {1, 1, 0, true},
        {159, 79, 63, true},
        {45, 15, 10, true},
        {10, 85, 64, false},   // below the grid: past 63, hidden
        {165, 15, -1, false},  // right of the cells: no cell (not the next row)
        {-3, 15, -1, false},   // left of the cells
    };
    for (auto r : rows) {
        grid.ShowSel(r.x, r.y);
        EXPECT_EQ(grid.DivinIndex, r.index) << r.x << "," << r.y;
        EXPECT_EQ(grid.SelRectangle.Visible, r.shown) << r.x << "," << r.y;
    }
    grid.ShowSel(45, 15);
    EXPECT_EQ(grid.SelRectangle.Bounds, QRectF(40, 10, 20, 10));

    struct { int up, down, divin, index; } sets[] = {
        {-1, -1, -1, 0}, {3, -1, -1, 0}, {-1, -1, 5, Divin8x8r[5]},
        {2, 4, -1, Divin8Chg1[4] * 8 + Divin8Chg1[2]},
    };
    for (auto s : sets) {
        grid.SetDivin(s.up, s.down, s.divin);
        EXPECT_EQ(grid.DivinIndex, s.index);
    }
    // Every cell maps back to its hexagram.
    for (int h = 0; h < 64; ++h)
        EXPECT_EQ(Divin8x8[Divin8x8r[h]], h);
}

TEST(ChartControl, ClassRegistry)
{
    RegisterObjectsClasses();
    for (const char *name : {"TVadCustomPaint", "TVadTouchPaint", "TVadDivinGrid"})
        EXPECT_TRUE(IsVadClassRegistered(QString::fromLatin1(name))) << name;
    std::unique_ptr<TVadControl> c(CreateVadClass(QStringLiteral("TVadDivinGrid")));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<TVadDivinGrid *>(c.get()), nullptr);
    EXPECT_EQ(CreateVadClass(QStringLiteral("TNoSuchChart")), nullptr);
}

TEST(ChartControl, ScreenshotAndProportionalChildren)
{
    ScaleGuard g(2);
    HalfChart chart;
    chart.resize(3000, 2000);
    const QImage shot = ScreenshotScale(&chart, 2, QRectF(), 0xFFFFFFFF);
    EXPECT_EQ(shot.size(), QSize(3024, 2016));
    EXPECT_EQ(shot.pixel(100, 100), 0xFF0000FFu);
    EXPECT_EQ(shot.pixel(3000, 100), 0xFFFFFFFFu);
    EXPECT_EQ(chart.size(), QSize(3000, 2000)); // restored
    EXPECT_FLOAT_EQ(RetinaScale, 2);

    // Margins are fractions of the longer side; the background fills them.
    HalfChart small;
    small.resize(100, 50);
    small.ShowUpdate();
    const QImage m = ScreenshotScale(&small, 1, QRectF(0.1, 0.1, 0.1, 0.1), 0xFF00FF00);
    EXPECT_EQ(m.size(), QSize(100, 50));
    EXPECT_EQ(m.pixel(5, 25), 0xFF00FF00u);
    EXPECT_EQ(m.pixel(15, 25), 0xFF0000FFu);
    const QImage cur = ScreenshotScale(&small, -1, QRectF(), 0xFF00FF00);
    EXPECT_EQ(cur.size(), QSize(100, 50));
    EXPECT_EQ(cur.pixel(10, 10), 0xFF0000FFu);

    QWidget screen;
    screen.resize(200, 100);
    auto *a = new QWidget(&screen);
    a->setGeometry(20, 10, 60, 30);
    auto *b = new QWidget(&screen);
    b->setGeometry(100, 50, 100, 50);
    const auto marg = InitMarginScale(&screen, QRectF(0, 0, 200, 100));
    ASSERT_EQ(marg.size(), 2u);
    MarginScale(&screen, QRectF(0, 0, 400, 200), marg);
    EXPECT_EQ(a->geometry(), QRect(40, 20, 120, 60));
    EXPECT_EQ(b->geometry(), QRect(200, 100, 200, 100));
}

// Re-rendering at the same size reuses the picture's memory: the result must
// not depend on what the last picture held, and a copy taken by a caller stays.
TEST(ChartControl, RerenderGivesTheSamePictureAsAFreshOne)
{
    ScaleGuard g(2);
    for (const TAlphaColor back : {0xFFFFFFFFu, 0x40FF0000u, 0u}) {
        SCOPED_TRACE(back);
        HalfChart fresh;
        fresh.resize(60, 40);
        fresh.SetBackgroundColor(back);
        fresh.ShowUpdate();

        HalfChart again;
        again.resize(60, 40);
        again.SetBackgroundColor(0xFF00FF00); // something else first
        again.ShowUpdate();
        const QImage kept = again.ShowBitmap;
        const QImage keptPixels = kept.copy();
        again.ShowUpdate(); // the copy holds the memory: a new picture
        again.SetBackgroundColor(back);
        again.ShowUpdate(); // the memory is the control's own: reused
        again.ShowUpdate();
        EXPECT_EQ(again.ShowBitmap, fresh.ShowBitmap);
        EXPECT_EQ(kept, keptPixels);
    }
}
