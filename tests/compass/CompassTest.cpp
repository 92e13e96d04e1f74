/*
 * Exercises the compass control without a window, through three kinds of evidence: radii and sizes
 * after layout, drawing calls a Canvas notes in its Recorder, and pixels of CompassImage or of a
 * grab. A test sets sizes and rings first and then calls UpdateCompass, because the radii, control
 * size and bitmap are worked out there and not when a ring is added. The form with three flags
 * lays out the control and its bitmap, the form with a Canvas draws at a given angle into a given
 * rectangle. Bitmap sizes depend on the global RetinaScale, so tests that count pixels pin it for
 * their own scope.
 */
#include "compass/Compass.h"
#include "compass/CompassGridSymbol.h"
#include "foundation/ConstsFolders.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// The member initialiser reads the global before the constructor body overwrites it, so old holds
// the caller's value. The destructor puts it back even when a failed ASSERT returns early, which
// keeps one test's scale out of the next.
struct ScaleGuard {
    float old = RetinaScale;
    explicit ScaleGuard(float s) { RetinaScale = s; }
    ~ScaleGuard() { RetinaScale = old; }
};

// The ring goes to the end of the list, so GetItem indexes follow the order of the calls. The
// container receives the raw pointer; callers use the returned one only to adjust the ring and do
// not delete it.
TCompassLayer *addRing(TVadCompass &C, double Size)
{
    auto *l = new TCompassLayer;
    l->Size = Size;
    C.Layers().emplace_back(l);
    return l;
}

// One filled cell of ring degrees Start..End.
void addCell(TCustomCompassLayer &L, double Start, double End, TAlphaColor Fill)
{
    // End may pass 360 for a cell that straddles the top, as 345..375 does further down. The cell
    // is handed to the layer and not deleted here.
    auto *g = new TCompassGrid;
    g->DegStart = Start;
    g->DegEnd = End;
    g->Fill.Color = Fill;
    L.Add(g);
}

// The rings of the 24-mountain sample: Lo Shu 25, trigrams 30, mountains 50,
// degrees 35 with the degree numbers over them.
void seat24Rings(TVadCompass &C)
{
    // The radii add up from the centre: 80 + 25 + 30 + 50 + 35 = 220. The last ring has size 0,
    // which makes it an overlay on the ring before it and adds nothing to the sum.
    C.SetCenterSize(80);
    C.SetBoardSize(25);
    C.SetOutLayerSize(3);
    for (double s : {25.0, 30.0, 50.0, 35.0, 0.0})
        addRing(C, s);
}

// Turns a bearing, clockwise from the top, into image coordinates, where y grows downwards; hence
// the minus before the cosine. Bearing 0 gives (0, -Radius), straight up, and 90 gives (Radius,
// 0), to the right.
QPointF polar(const QPointF &Centre, double Radius, double Deg)
{
    const double a = Deg * M_PI / 180;
    return Centre + QPointF(Radius * std::sin(a), -Radius * std::cos(a));
}

// The alpha test matters as much as the colours: an untouched transparent pixel reads as 0, 0, 0
// and would otherwise pass for black.
bool isInk(QRgb p)
{
    return qAlpha(p) > 200 && qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
}

// Alpha may be as low as 101, so translucent red counts too. The default cross colour 0x99FF0000
// has alpha 153, which is why tests looking for red cells hide the cross.
bool isRed(QRgb p)
{
    return qAlpha(p) > 100 && qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
}

// Pixel i covers the coordinates from i up to i + 1, so rounding down finds the pixel that holds
// the point. There is no range check; the point has to lie inside the image.
QRgb pixelAt(const QImage &Img, const QPointF &P)
{
    return Img.pixel(int(std::floor(P.x())), int(std::floor(P.y())));
}

} // namespace

// With no ring there is nothing to lay out: the control keeps its 360 x 360 size, no bitmap is
// made and the canvas form records no call. LayerShowAll is -1 because no index can be the last
// one.
TEST(Compass, EmptyCompassDrawsNothing)
{
    TVadCompass c;
    EXPECT_EQ(c.LayerShowAll, -1);
    c.UpdateCompass(true, -1, false);
    EXPECT_EQ(c.size(), QSize(360, 360));
    EXPECT_EQ(c.RenderCount, 0);
    EXPECT_TRUE(c.CompassImage.isNull());
    std::vector<TCanvasRecord> rec;
    Canvas canvas;
    canvas.Recorder = &rec;
    c.UpdateCompass(canvas, QRectF(0, 0, 500, 500), 0);
    EXPECT_TRUE(rec.empty());
    EXPECT_THROW(c.GetItem(0), EVadRangeError);
}

TEST(Compass, SampleRadiiBoardAndScale)
{
    ScaleGuard scale(1);
    TVadCompass c;
    seat24Rings(c);
    c.UpdateCompass(true, -1, false);
    // Each ring starts where the one before it ends, from the centre size of 80. The fifth has
    // size 0 and takes over 185..220 from the fourth.
    const double radii[][2] = {{80, 105}, {105, 135}, {135, 185}, {185, 220}, {185, 220}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(c.GetItem(i)->InRadius, radii[i][0]) << i;
        EXPECT_DOUBLE_EQ(c.GetItem(i)->OutRadius, radii[i][1]) << i;
    }
    // The side is twice the outer radius plus the board, 2 * (220 + 25) = 490; the OutLayerSize of
    // 3 does not enter while there is a board. Ring 3 then starts at 245 - 220 = 25 and is 440
    // wide.
    EXPECT_EQ(c.size(), QSize(490, 490));
    EXPECT_FLOAT_EQ(c.CompassScale, 1);
    EXPECT_EQ(c.CompassImage.size(), QSize(490, 490));
    EXPECT_EQ(c.GetItem(3)->OutRect, QRectF(25, 25, 440, 440));
    EXPECT_EQ(c.RenderCount, 1);

    // Without a board the control adds OutLayerSize but the scale does not.
    c.SetBoardSize(0);
    c.SetOutLayerSize(5);
    c.UpdateCompass(true, -1, false);
    // Now the side is 2 * (220 + 5) = 450 while the rings span 440, so they are stretched by 450 /
    // 440 to fill it. The scale is a float, hence the tolerance on the width.
    EXPECT_EQ(c.size(), QSize(450, 450));
    EXPECT_FLOAT_EQ(c.CompassScale, 450.0f / 440);
    EXPECT_NEAR(c.GetItem(3)->OutRect.width(), 450, 1e-4);
}

// Only the bitmap grows with the scale, 490 * 2 = 980. The control size and the ring geometry must
// come back in control units, or painting and hit positions would be off by the factor 2.
TEST(Compass, RenderFollowsTheDisplayScale)
{
    ScaleGuard scale(2);
    TVadCompass c;
    seat24Rings(c);
    c.UpdateCompass(true, -1, false);
    EXPECT_EQ(c.CompassImage.size(), QSize(980, 980));
    EXPECT_EQ(c.size(), QSize(490, 490));
    EXPECT_FLOAT_EQ(c.CompassScale, 1); // the rings are back in control units
}

TEST(Compass, HiddenRingsAreLaidOutButNotDrawn)
{
    TVadCompass c;
    c.SetCenterSize(50);
    for (int i = 0; i < 3; ++i) {
        TCompassLayer *l = addRing(c, 20);
        l->Show = false;
        addCell(*l, 0, 90, 0xFFFF0000);
    }
    addRing(c, 20); // the last shown ring ends the layout
    // With no ring shown, LayerShowAll falls back to the last index, 3, and the layout still
    // covers the four rings. Their cells must not reach the canvas all the same.
    c.GetItem(3)->Show = false;
    c.InitRadius();
    EXPECT_EQ(c.LayerShowAll, 3);
    std::vector<TCanvasRecord> rec;
    Canvas canvas;
    canvas.Recorder = &rec;
    c.UpdateCompass(canvas, QRectF(0, 0, 400, 400), 0);
    EXPECT_TRUE(rec.empty());

    // The hidden ring 0 keeps its width, so the shown ring 1 ends at 50 + 20 + 20 = 90 and sets
    // MaxRadius. The rings after it no longer count.
    c.GetItem(1)->Show = true;
    c.InitRadius();
    EXPECT_EQ(c.LayerShowAll, 1);
    EXPECT_DOUBLE_EQ(c.MaxRadius, 90);
}

// An overlay normally takes the radii of the ring before it. At index 0 there is none, so the
// values set by hand stay, and the next ring starts at the default centre size of 100, not at 9.
TEST(Compass, OverlayAtIndexZeroKeepsItsRadii)
{
    TVadCompass c;
    TCompassLayer *l = addRing(c, 0);
    l->InRadius = 7;
    l->OutRadius = 9;
    addRing(c, 10);
    c.InitRadius();
    EXPECT_DOUBLE_EQ(l->InRadius, 7);
    EXPECT_DOUBLE_EQ(c.GetItem(1)->InRadius, 100);
}

TEST(Compass, PropertyNormalisation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The order of the entries matters: NaN leaves the angle as it was, so its expected 5 comes
    // from the 725 before it (725 - 2 * 360). A full turn of 360 folds to 0.
    const struct { double in; double angle; } angles[] = {{-30, 330}, {725, 5}, {nan, 5}, {360, 0}, {90.5, 90.5}};
    TVadCompass c;
    c.SetAngle(725);
    for (const auto &a : angles) {
        c.SetAngle(a.in);
        EXPECT_DOUBLE_EQ(c.Angle(), a.angle) << a.in;
    }
    // While a rotation animation runs, the angle is stored unfolded, so -30 stays -30 and does not
    // jump to 330.
    c.NowRotateAnimation = true;
    c.SetAngle(-30);
    EXPECT_DOUBLE_EQ(c.Angle(), -30);

    // A negative size is raised to 0. Infinity leaves that 0 in place, as NaN further down leaves
    // the board size of an untouched control at 50. Opacities are held within 0..1.
    c.SetCenterSize(-3);
    EXPECT_DOUBLE_EQ(c.CenterSize(), 0);
    c.SetCenterSize(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(c.CenterSize(), 0);
    c.SetCrossAngle(-90);
    EXPECT_DOUBLE_EQ(c.CrossAngle(), 270);
    c.SetLayerOpacity(2);
    EXPECT_FLOAT_EQ(c.LayerOpacity(), 1);
    c.SetBackgroundOpacity(-1);
    EXPECT_FLOAT_EQ(c.BackgroundOpacity(), 0);
    c.SetBoardSize(nan);
    EXPECT_DOUBLE_EQ(c.BoardSize(), 50);
}

TEST(Compass, DefaultsAndGuideLines)
{
    TVadCompass c;
    EXPECT_EQ(c.CompassName(), QStringLiteral("Compass"));
    EXPECT_DOUBLE_EQ(c.CenterSize(), 100);
    EXPECT_EQ(c.BoardColor(), 0xFFC80000u);
    EXPECT_EQ(c.CrossStroke().Color, 0x99FF0000u);
    EXPECT_EQ(c.SelectStroke().Thickness, 7);
    EXPECT_DOUBLE_EQ(c.ArrowSize(), 30);
    ASSERT_EQ(c.GuideLines().Count(), 9);
    // Items 0 to 7 are dotted normal lines and item 8 is the solid needle. The top byte of a
    // colour is its alpha: 255 * 0.7 = 178.5, cut to 178, which is 0xB2.
    for (int i = 0; i < 9; ++i) {
        const TGuideLineItem &g = *c.GuideLines().Items(i);
        EXPECT_FALSE(g.Show());
        EXPECT_EQ(g.Stroke().Thickness, 3);
        EXPECT_EQ(g.Stroke().Color >> 24, 0xB2u); // 70 %
        EXPECT_EQ(g.GuideLineType, i == 8 ? TGuideLineType::Needle : TGuideLineType::Normal);
        EXPECT_EQ(g.Stroke().Dash, i == 8 ? int(sdSolid) : int(sdDot));
    }
    EXPECT_EQ(c.GuideLines().Items(2)->Stroke().Color & 0xFFFFFF, 0x008000u);
}

TEST(Compass, CentreSymbolOnlyWithACentre)
{
    // The size -3 is stored as 0, so the second round has no centre to put the point in. Counting
    // black fills alone leaves other drawing calls out of the result.
    for (double centre : {80.0, -3.0}) {
        TVadCompass c;
        c.SetCenterSize(centre);
        c.SetCenterMode(TCenterMode::CenterPoint);
        addRing(c, 20)->InStroke.Kind = bkNone;
        c.GetItem(0)->OutStroke.Kind = bkNone;
        std::vector<TCanvasRecord> rec;
        Canvas canvas;
        canvas.Recorder = &rec;
        c.UpdateCompass(canvas, QRectF(0, 0, 400, 400), 0);
        int discs = 0;
        for (const auto &r : rec)
            discs += r.kind == TCanvasRecord::FillPath && r.color == 0xFF000000;
        EXPECT_EQ(discs, centre > 0 ? 1 : 0) << centre;
    }
}

TEST(Compass, CentreModesDrawTheirParts)
{
    // Expected numbers of filled paths and lines for each mode, with the ring's borders switched
    // off. Text yields neither kind here.
    const struct { TCenterMode mode; int fills; int lines; } cases[] = {
        {TCenterMode::TG0, 2, 0}, {TCenterMode::TG1, 2, 0}, {TCenterMode::Stitch, 2, 1}, {TCenterMode::Text, 0, 0}};
    for (const auto &m : cases) {
        TVadCompass c;
        c.SetCenterSize(80);
        c.SetCenterMode(m.mode);
        TCompassLayer *l = addRing(c, 20);
        l->InStroke.Kind = bkNone;
        l->OutStroke.Kind = bkNone;
        std::vector<TCanvasRecord> rec;
        Canvas canvas;
        canvas.Recorder = &rec;
        c.UpdateCompass(canvas, QRectF(0, 0, 400, 400), 0);
        int fills = 0, lines = 0;
        for (const auto &r : rec) {
            fills += r.kind == TCanvasRecord::FillPath;
            lines += r.kind == TCanvasRecord::Line;
        }
        EXPECT_EQ(fills, m.fills) << int(m.mode);
        EXPECT_EQ(lines, m.lines) << int(m.mode);
    }
}

TEST(Compass, TurningNeverRenders)
{
    ScaleGuard scale(1);
    TVadCompass c;
    seat24Rings(c);
    addCell(*c.GetItem(2), 0, 15, 0xFF00FF00);
    c.UpdateCompass(true, -1, false);
    ASSERT_EQ(c.RenderCount, 1);
    // Goes round in one-degree steps and paints at 0, 90, 180 and 270 through grab. RenderCount
    // staying at 1 shows that turning reuses the finished bitmap; ShowUpdate is the call that
    // builds a new one.
    for (int a = 0; a < 360; ++a) {
        c.SetAngle(a);
        if (a % 90 == 0)
            c.grab();
    }
    EXPECT_EQ(c.RenderCount, 1);
    c.ShowUpdate();
    EXPECT_EQ(c.RenderCount, 2);
}

TEST(Compass, FixedRingTurnsOnlyInBitmapMode)
{
    // A red cell at the top of a ring that does not turn; the compass at 90.
    ScaleGuard scale(1);
    for (bool bitmap : {true, false}) {
        TVadCompass c;
        c.SetCenterSize(50);
        c.SetBoardSize(0);
        c.SetOutLayerSize(0);
        c.SetShowCross(false);
        c.SetUseBitmap(bitmap);
        TCompassLayer *l = addRing(c, 50);
        l->CanRotate = false;
        // The cell is centred on ring degree 360, the top. Turning the whole bitmap at angle 90
        // carries it to 0 - 90 = 270, fixed ring or not; drawing ring by ring respects CanRotate
        // and leaves it at 0. Radius 75 is the middle of the ring 50..100.
        addCell(*l, 345, 375, 0xFFFF0000);
        c.UpdateCompass(true, -1, false);
        c.SetAngle(90);
        const QImage img = c.grab().toImage();
        ASSERT_EQ(img.size(), QSize(200, 200));
        const QPointF centre(100, 100);
        EXPECT_EQ(isRed(pixelAt(img, polar(centre, 75, 0))), !bitmap) << bitmap;
        EXPECT_EQ(isRed(pixelAt(img, polar(centre, 75, 270))), bitmap) << bitmap;
    }
}

TEST(Compass, TrigramBarsAndLoShuDotsAtKnownBearings)
{
    ScaleGuard scale(1);
    TVadCompass c;
    c.SetCenterSize(50);
    c.SetBoardSize(0);
    c.SetOutLayerSize(0);
    TCompassLayer *l = addRing(c, 60);
    l->InStroke.Kind = bkNone;
    l->OutStroke.Kind = bkNone;
    l->LineStroke.Kind = bkNone;
    // Ring degree 180 + b is bearing b, drawn at b + 180 with the compass at 0:
    // the cell of bearing 0 (坤, three broken bars) lies at the bottom, the
    // cell of bearing 180 (乾, three solid bars) at the top.
    for (int i = 0; i < 2; ++i) {
        auto *g = new TCompassGridDivin;
        // The cells run 157.5..202.5 and 337.5..382.5, the second across the top. The 10 degree
        // gap of a broken bar lies around 180, from 175 to 185, so the probe at 180 hits the gap
        // and the one at 192 hits the bar.
        g->DegStart = 157.5 + 180 * i;
        g->DegEnd = g->DegStart + 45;
        g->Divin = i == 0 ? 0 : 1;
        g->DivinSize = 5;
        g->DivinSpaceAngle = 10;
        g->DivinFill.Color = 0xFF000000;
        g->DivinStroke.Kind = bkNone;
        l->Add(g);
    }
    c.UpdateCompass(true, -1, false);
    const QImage &img = c.CompassImage;
    ASSERT_EQ(img.size(), QSize(220, 220));
    const QPointF centre(110, 110);
    // Bars centred on radii 95 (outer), 80 (middle) and 65 (inner).
    for (double r : {95.0, 80.0, 65.0}) {
        EXPECT_FALSE(isInk(pixelAt(img, polar(centre, r, 180)))) << r;  // the gap of a broken bar
        EXPECT_TRUE(isInk(pixelAt(img, polar(centre, r, 192)))) << r;
        EXPECT_TRUE(isInk(pixelAt(img, polar(centre, r, 0)))) << r;     // solid bar at the top
        EXPECT_FALSE(isInk(pixelAt(img, polar(centre, r, 90)))) << r;   // no cell there
    }
    EXPECT_FALSE(isInk(pixelAt(img, polar(centre, 87.5, 192))));         // between two bars

    // A Lo Shu cell of LS 0 (one dot) at the bottom: its dot on the middle circle.
    TVadCompass d;
    d.SetCenterSize(50);
    d.SetBoardSize(0);
    d.SetOutLayerSize(0);
    TCompassLayer *m = addRing(d, 60);
    m->InStroke.Kind = bkNone;
    m->OutStroke.Kind = bkNone;
    auto *ls = new TCompassGridLS;
    ls->DegStart = 157.5;
    ls->DegEnd = 202.5;
    // A dot of size 10 on the ring's middle radius, (50 + 110) / 2 = 80, covers 75..85, so a probe
    // at 68 must miss it.
    ls->LSDotSize = 10;
    m->Add(ls);
    d.UpdateCompass(true, -1, false);
    EXPECT_TRUE(isInk(pixelAt(d.CompassImage, polar(centre, 80, 180))));
    EXPECT_FALSE(isInk(pixelAt(d.CompassImage, polar(centre, 68, 180)))); // the dot's radius is 5
}

TEST(Compass, CrossStaysWhileTheCompassTurns)
{
    ScaleGuard scale(1);
    TVadCompass c;
    c.SetCenterSize(50);
    c.SetBoardSize(0);
    c.SetOutLayerSize(0);
    c.SetCrossAngle(30);
    // This is a copy of the stroke, so the changes take effect only through SetCrossStroke. An
    // opaque, 4 wide line gives the pixel probes a clear red.
    TVadStroke s = c.CrossStroke();
    s.Color = 0xFFFF0000;
    s.Thickness = 4;
    c.SetCrossStroke(s);
    addRing(c, 50);
    c.UpdateCompass(true, -1, false);
    // With a cross angle of 30 the arms lie at 30 and 120 among others. They are found there with
    // the compass at 0 and at 100, so the cross follows its own angle only.
    for (double a : {0.0, 100.0}) {
        c.SetAngle(a);
        const QImage img = c.grab().toImage();
        const QPointF centre(100, 100);
        EXPECT_TRUE(isRed(pixelAt(img, polar(centre, 75, 30)))) << a;
        EXPECT_TRUE(isRed(pixelAt(img, polar(centre, 75, 120)))) << a;
        EXPECT_FALSE(isRed(pixelAt(img, polar(centre, 75, 0)))) << a;
    }
}

TEST(Compass, CanvasFormDrawsTurnedAndKeepsTheControlLayout)
{
    ScaleGuard scale(1);
    TVadCompass c;
    c.SetCenterSize(50);
    c.SetBoardSize(0);
    c.SetOutLayerSize(0);
    TCompassLayer *l = addRing(c, 50);
    addCell(*l, 180, 210, 0xFF00FF00);
    c.UpdateCompass(true, -1, false);
    const QRectF before = l->OutRect;
    QImage img(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        Canvas canvas(img);
        // The outer radius of 100 becomes 500 in this rectangle, a factor of 5, so the ring's
        // middle radius 75 is probed at 375. The canvas form lays the rings out for its own
        // rectangle and has to put the control's layout back, which the OutRect comparison checks.
        c.UpdateCompass(canvas, QRectF(0, 0, 1000, 1000), 90);
    }
    EXPECT_EQ(l->OutRect, before);
    // Ring degrees 180..210 turned by 90: drawn at 90..120.
    const QPointF centre(500, 500);
    auto green = [](QRgb p) { return qGreen(p) > 100 && qRed(p) < 80 && qBlue(p) < 80; };
    EXPECT_TRUE(green(pixelAt(img, polar(centre, 375, 105))));
    EXPECT_FALSE(green(pixelAt(img, polar(centre, 375, 195))));
}

TEST(Compass, AssignCopiesSettingsNotRings)
{
    TVadCompass a, b;
    a.SetAngle(40);
    a.SetCenterMode(TCenterMode::Stitch);
    a.SetBoardSize(12);
    a.SetLayerOpacity(0.5f);
    a.SetSimpleLineColor(0xFF0000FF);
    a.GuideLines().Items(3)->SetShow(true);
    addRing(a, 30);
    // Angle, centre mode, board size and guide lines come across. The layer opacity, the simple
    // line colour and the rings do not: b still has its own 1, opaque black and no rings.
    b.Assign(a);
    EXPECT_DOUBLE_EQ(b.Angle(), 40);
    EXPECT_EQ(b.CenterMode(), TCenterMode::Stitch);
    EXPECT_DOUBLE_EQ(b.BoardSize(), 12);
    EXPECT_TRUE(b.GuideLines().Items(3)->Show());
    EXPECT_FLOAT_EQ(b.LayerOpacity(), 1);
    EXPECT_EQ(b.SimpleLineColor(), 0xFF000000u);
    EXPECT_EQ(b.GetCount(), 0);
}

TEST(Compass, RegisteredByName)
{
    // The name is looked up among registered classes, so registration comes first. The unique_ptr
    // takes ownership of the new control.
    RegisterCompassClasses();
    std::unique_ptr<TVadControl> w(CreateVadClass(QStringLiteral("TVadCompass")));
    EXPECT_NE(dynamic_cast<TVadCompass *>(w.get()), nullptr);
}

TEST(Compass, BoardOpeningAndBackgroundPicture)
{
    ScaleGuard scale(1);
    TVadCompass c;
    c.SetCenterSize(50);
    c.SetBoardSize(25);
    c.SetOutLayerSize(5);
    c.SetShowCross(false);
    addRing(c, 50);
    c.UpdateCompass(true, -1, false);
    ASSERT_EQ(c.size(), QSize(250, 250));
    auto board = [](QRgb p) { return qRed(p) == 0xC8 && qGreen(p) == 0 && qBlue(p) == 0; };
    QImage img = c.grab().toImage();
    // The opening reaches from 125 - 105 = 20 to 230. The point (10, 125) lies 115 from the centre
    // and so on the board, while (125, 30) lies 95 from it and inside the opening.
    EXPECT_TRUE(board(img.pixel(10, 125)));   // the board's left side
    EXPECT_FALSE(board(img.pixel(125, 30)));  // inside the opening (radius 100 + 5)
    EXPECT_FALSE(board(img.pixel(125, 125)));

    QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0, 0, 255));
    // The control is given only a pointer, so picture has to stay alive through the grabs that
    // follow.
    c.BackgroundBitmap = &picture;
    c.update();
    img = c.grab().toImage();
    const QRgb centre = img.pixel(125, 125);
    EXPECT_TRUE(qBlue(centre) > 200 && qRed(centre) < 50) << std::hex << centre;
    c.SetBackgroundOpacity(0);
    img = c.grab().toImage();
    EXPECT_GT(qRed(img.pixel(125, 125)), 200); // the picture is gone
}

TEST(Compass, KeptImageUnderTheNewRendering)
{
    ScaleGuard scale(1);
    for (bool keep : {true, false}) {
        TVadCompass c;
        c.SetCenterSize(50);
        c.SetBoardSize(0);
        c.SetOutLayerSize(0);
        TCompassLayer *l = addRing(c, 50);
        l->InStroke.Kind = l->OutStroke.Kind = bkNone;
        addCell(*l, 180, 210, 0xFFFF0000);
        c.UpdateCompass(true, -1, false);
        // The ring is emptied before the second rendering, so red at 195, the middle of the former
        // cell, can come only from the earlier image. The last flag decides whether that image
        // stays underneath.
        l->ClearLayer();
        c.UpdateCompass(true, -1, keep);
        EXPECT_EQ(isRed(pixelAt(c.CompassImage, polar(QPointF(100, 100), 75, 195))), keep) << keep;
    }
}

TEST(Compass, OverlaysGuideLinesSelectionAndDragMark)
{
    TVadCompass c;
    c.SetCenterSize(50);
    c.SetBoardSize(0);
    c.SetShowCross(false);
    TCompassLayer *l = addRing(c, 50);
    c.UpdateCompass(false, -1, false);
    std::vector<TCanvasRecord> rec;
    Canvas canvas;
    canvas.Recorder = &rec;
    auto count = [&](TCanvasRecord::Kind K) {
        int n = 0;
        for (const auto &r : rec)
            n += r.kind == K;
        return n;
    };
    // A normal line with its arrow head, then a cross on it; the needle is one line.
    c.GuideLines().Items(0)->SetShow(true);
    // The counts build up: one line and one filled arrow head first, then three lines, made of the
    // normal line, its cross and the needle. Hiding the guides as a whole overrides the Show flag
    // of the single items.
    c.DrawCrossGuide(canvas, QRectF(c.rect()), c.Angle());
    EXPECT_EQ(count(TCanvasRecord::FillPath), 1);
    EXPECT_EQ(count(TCanvasRecord::Line), 1);
    rec.clear();
    c.GuideLines().Items(0)->SetCross(true);
    c.GuideLines().Items(8)->SetShow(true);
    c.DrawCrossGuide(canvas, QRectF(c.rect()), c.Angle());
    EXPECT_EQ(count(TCanvasRecord::Line), 3);
    rec.clear();
    c.SetGuideVisible(false);
    c.DrawCrossGuide(canvas, QRectF(c.rect()), c.Angle());
    EXPECT_TRUE(rec.empty());

    l->Selected = true;
    c.DrawSelected(canvas);
    EXPECT_EQ(count(TCanvasRecord::DrawPath), 2);
    rec.clear();
    // Being the ring under the mouse is not enough for a mark; its cursor must be -22 as well.
    // Only then is one red shape recorded, at opacity 0.1.
    c.MouseMoveLayer = l;
    c.DrawCanDragLayout(canvas);
    EXPECT_TRUE(rec.empty());
    l->Cursor = -22;
    c.DrawCanDragLayout(canvas);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].color, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(rec[0].opacity, 0.1f);
}

TEST(Compass, OversizedRenderingShrinksItsBitmap)
{
    // A side past what the painter can take shrinks the bitmap, and the rings
    // are laid out in what was had (a flat strip keeps the memory small).
    ScaleGuard scale(1);
    TVadCompass c;
    c.SetCenterSize(50);
    c.SetBoardSize(0);
    addRing(c, 50);
    // RenderCompass is called directly here, without UpdateCompass, so the radii have to be set up
    // first.
    c.InitRadius();
    c.RenderCompass(QRectF(0, 0, 40000, 20), false);
    ASSERT_FALSE(c.CompassImage.isNull());
    EXPECT_LE(c.CompassImage.width(), 32767);
    // Both sides shrink together: a width cut from 40000 to 32767 takes the height of 20 down to
    // about 16.4. The ring has to fit that smaller height, not the one asked for.
    EXPECT_LT(c.CompassImage.height(), 20);
    EXPECT_EQ(c.RenderCount, 1);
    EXPECT_LE(c.GetItem(0)->OutRect.height(), c.CompassImage.height() + 1e-6);
}
