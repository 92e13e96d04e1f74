/*
 * Tests compass cells, rings and guide lines: defaults, anchor geometry, text and symbol drawing,
 * hit testing and degree ticks. Drawing tests build a cell or ring, draw it through ShowGrid or
 * ShowLayer onto a canvas that records its calls, then count or measure the records instead of
 * comparing pixels. They share one ring, so expected radii derive from 100, 125 and 150. Text
 * tests compare SrcRect and SrcDeg, the anchors before drawing, with NowRect and NowDeg, the
 * positions reached afterwards. Drawing globals outlive a single test, so a test that changes them
 * has to put them back.
 */
#include "compass/CompassDraw.h"
#include "compass/CompassGridSymbol.h"
#include "compass/CompassLayer.h"
#include "foundation/FuncMath.h"
#include "foundation/VadError.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// A ring from radius 100 to 150 around (200, 200).
const QRectF kIn(100, 100, 200, 200);
const QRectF kOut(50, 50, 300, 300);

// The canvas holds the address of this object's own r, so use a Rec where it was built: a copy's
// canvas could still write to the first one's list. r is declared before c, so it is destroyed
// after the canvas that points at it.
struct Rec {
    std::vector<TCanvasRecord> r;
    Canvas c;
    Rec() { c.Recorder = &r; }
    // Adds each comparison as 0 or 1. The colour has to match exactly, alpha byte included; the
    // overload below ignores colour.
    int count(TCanvasRecord::Kind K, TAlphaColor Color) const
    {
        int n = 0;
        for (const auto &x : r)
            n += x.kind == K && x.color == Color;
        return n;
    }
    int count(TCanvasRecord::Kind K) const
    {
        int n = 0;
        for (const auto &x : r)
            n += x.kind == K;
        return n;
    }
};

// Restores the drawing globals a test changes.
struct GlobalsGuard {
    // The copies are taken on construction, so a guard must be declared before the globals are
    // changed. Its destructor then runs on every normal way out of the test, including the early
    // return of a failed ASSERT.
    bool textBorder = TextBorder;
    bool gridLineBorder = GridLineBorder;
    TVadStroke border = TextBorderStroke;
    ~GlobalsGuard()
    {
        TextBorder = textBorder;
        GridLineBorder = gridLineBorder;
        TextBorderStroke = border;
    }
};

// Distance from the centre shared by kIn and kOut. The 200s are written out, so moving those
// rectangles means changing them here too.
double distance(const QPointF &P)
{
    return std::hypot(P.x() - 200, P.y() - 200);
}

} // namespace

TEST(CompassItem, DefaultsAndAnchorIndexes)
{
    TCompassItem it;
    EXPECT_TRUE(it.Text.isEmpty());
    EXPECT_EQ(it.ShowPos, TShowPosition::Center);
    EXPECT_EQ(it.ShowIO, TShowIO::ShowOut);
    EXPECT_EQ(it.ShowVH, TShowVH::Horz);
    EXPECT_TRUE(it.ShowRotate);
    // Colours carry alpha in the top byte: 0xFF000000 is opaque black, while a fill colour of 0 is
    // fully transparent.
    EXPECT_EQ(it.Color, 0xFF000000u);
    EXPECT_EQ(it.FontScale, QPointF(1, 1));
    EXPECT_FALSE(it.ShowTextO);
    EXPECT_DOUBLE_EQ(it.TextOSize, 0.6);
    EXPECT_EQ(it.TextOFill.Color, 0u);

    // Anchors are numbered row by row in a 3 x 3 table, 3 x row + column, so Center is 4 and
    // RightBottom is 8. None and values outside the enum fall back to 0, which keeps the result
    // usable as an array index.
    const struct { TShowPosition pos; int id; } cases[] = {
        {TShowPosition::None, 0}, {TShowPosition::LeftTop, 0}, {TShowPosition::Top, 1},
        {TShowPosition::RightTop, 2}, {TShowPosition::Center, 4}, {TShowPosition::RightBottom, 8},
        {TShowPosition(42), 0}};
    for (const auto &c : cases)
        EXPECT_EQ(GetPosID(c.pos), c.id) << int(c.pos);
}

TEST(CompassSetters, RefuseNonFiniteValues)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    // A fresh object for every bad value shows that the setter leaves the default in place. For
    // the font scale one bad coordinate is enough to refuse the whole point.
    for (double v : bad) {
        TCompassItem it;
        it.SetAdjAngle(v);
        it.SetWordSpace(v);
        it.SetFontScale(QPointF(v, 1));
        EXPECT_EQ(it.AdjAngle, 0);
        EXPECT_EQ(it.WordSpace, 0);
        EXPECT_EQ(it.FontScale, QPointF(1, 1));
        TCompassGrid g;
        g.SetDegStart(v);
        g.SetBorderSpace(v);
        EXPECT_EQ(g.DegStart, 0);
        EXPECT_EQ(g.BorderSpace, 0);
        TCompassLayer l;
        l.SetAngleAdj(v);
        l.SetSize(v);
        EXPECT_EQ(l.AngleAdj(), 0);
        EXPECT_EQ(l.Size, 0);
    }
}

TEST(CompassGrid, ItemsOutsideTheListRaise)
{
    TCompassGrid g;
    g.Add(new TCompassItem);
    EXPECT_NO_THROW(g.Items(0));
    EXPECT_THROW(g.Items(1), EVadRangeError);
    EXPECT_THROW(g.Items(-1), EVadRangeError);
    TCompassLayer l;
    // An empty layer answers a missing index with a null pointer, where the grid raises. Callers
    // of the two have to check in different ways.
    EXPECT_EQ(l.Items(0), nullptr);
}

TEST(CompassGrid, AnchorsFromPaddingAndBorderSpace)
{
    TCompassGrid g;
    g.Padding = TTextRect{10, 5, 20, 4};
    g.BorderSpace = 1;
    g.InitGrid(kIn, kOut, 2, 60, 0);
    // Outer text circle: 150 - (5 + 1) x 2; middle: halfway; inner: 100 + (4 + 1) x 2.
    EXPECT_DOUBLE_EQ(g.SrcRect[1].width() / 2, 138);
    // Halfway means between the ring's own circles, (100 + 150) / 2 = 125. Halfway between the
    // padded text circles would be (138 + 110) / 2 = 124, so padding does not move the middle row.
    EXPECT_DOUBLE_EQ(g.SrcRect[4].width() / 2, 125);
    EXPECT_DOUBLE_EQ(g.SrcRect[7].width() / 2, 110);
    // Side paddings become angles on the outer text circle, for every row.
    const double l = AccWidthDeg(g.SrcRect[0], 22), r = AccWidthDeg(g.SrcRect[0], 42);
    // The angles 22 and 42 come from (10 + 1) x 2 and (20 + 1) x 2. The inner rows reuse the outer
    // circle's angles, so the side anchors of all three rows stay on the same radial lines
    // although the same angle covers less length further in.
    for (int row = 0; row < 3; ++row) {
        EXPECT_DOUBLE_EQ(g.SrcDeg[3 * row], l);
        EXPECT_DOUBLE_EQ(g.SrcDeg[3 * row + 1], 30);
        EXPECT_DOUBLE_EQ(g.SrcDeg[3 * row + 2], 60 - r);
    }
}

TEST(CompassGrid, SectorAcrossNorthAndOfZeroWidth)
{
    // 350..370 is one sector through north: 21 outer points from 350 to 10.
    const QPainterPath p = CompassSectorPath(kIn, kOut, 370, 350);
    EXPECT_NEAR(p.boundingRect().top(), 50, 1e-9);          // passes bearing 0 on the outer circle
    // The lowest points are the two inner corners, 10 degrees either side of north, at about y =
    // 101.5.
    EXPECT_NEAR(p.boundingRect().bottom(), 200 - 100 * std::cos(10 * M_PI / 180), 1e-9);
    int inner = 0;
    for (int i = 0; i < p.elementCount(); ++i)
        inner += std::abs(distance(p.elementAt(i)) - 100) < 1e-9;
    EXPECT_EQ(inner, 21); // 20 one-degree steps (repeated end points are dropped)
    // Start equal to end: one radial line.
    const QPainterPath z = CompassSectorPath(kIn, kOut, 90, 90);
    // At bearing 90 the line runs level from (300, 200) to (350, 200), hence no height and a width
    // of 50.
    EXPECT_NEAR(z.boundingRect().height(), 0, 1e-9);
    EXPECT_NEAR(z.boundingRect().width(), 50, 1e-9);
}

TEST(CompassGrid, GridVDrawsInnerArcsAtEqualSteps)
{
    Rec rec;
    rec.c.Stroke = TVadStroke{1, 0xFF000000};
    TCompassGrid g;
    g.GridV = 3;
    // Just short of a full circle, so the cell still has distinct edges. The box around each arc
    // reaches both sides of its circle, which lets half its width stand for the radius.
    g.DegEnd = 359.999;
    g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
    std::vector<double> radii;
    for (const auto &r : rec.r)
        if (r.kind == TCanvasRecord::DrawPath)
            radii.push_back(r.rect.width() / 2);
    ASSERT_EQ(radii.size(), 2u);
    EXPECT_NEAR(radii[0], 100 + 50.0 / 3, 1e-6);
    EXPECT_NEAR(radii[1], 100 + 100.0 / 3, 1e-6);
    EXPECT_EQ(rec.count(TCanvasRecord::Line), 1); // the start edge only
}

TEST(CompassGrid, HiddenCellDrawsNothing)
{
    Rec rec;
    TCompassGrid g;
    g.Fill.Color = 0xFFFF0000;
    auto *it = new TCompassItem;
    it->Text = QStringLiteral("子");
    g.Add(it);
    // The sixth argument is the cell's visibility. The same recorder serves both calls, so the
    // counts after the second one are exact only because the first left it empty.
    g.ShowGrid(rec.c, kIn, false, 1, 1, false, kOut, 0);
    EXPECT_TRUE(rec.r.empty());
    g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
    EXPECT_EQ(rec.count(TCanvasRecord::FillPath, 0xFFFF0000), 1);
    EXPECT_EQ(rec.count(TCanvasRecord::Text), 1);
}

TEST(CompassText, UprightTextAnchorsAndAdjAngle)
{
    // An upright text at LeftTop starts at the start anchor whatever AdjAngle;
    // at Top it is centred on the middle angle and shifted by AdjAngle.
    const struct { TShowPosition pos; double adj; double expectStart; } cases[] = {
        {TShowPosition::LeftTop, 0, 0}, {TShowPosition::LeftTop, 7, 0},
        {TShowPosition::Top, 0, 0}, {TShowPosition::Top, 7, 7}};
    for (const auto &c : cases) {
        Rec rec;
        TCompassGrid g;
        g.DegEnd = 60;
        auto *it = new TCompassItem;
        it->Text = QStringLiteral("A");
        it->ShowRotate = false;
        it->ShowPos = c.pos;
        it->AdjAngle = c.adj;
        g.Add(it);
        g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
        const int p = GetPosID(c.pos);
        const double wordDeg = AccWidthDeg(g.SrcRect[p], rec.c.TextWidth(QStringLiteral("A")));
        // NowDeg has moved on by one word's width after drawing, so taking away that width and the
        // starting anchor leaves just the shift. With AdjAngle 7 that is 7 at Top and 0 at
        // LeftTop.
        EXPECT_NEAR(g.NowDeg[p] - wordDeg - g.SrcDeg[p], c.expectStart, 1e-9) << int(c.pos) << " " << c.adj;
    }
}

TEST(CompassText, TwoHorizontalItemsStackInReadingOrder)
{
    // Middle row: the first line is centred on the middle circle, the next one
    // line further in (ShowIn) or out (ShowOut).
    for (TShowIO io : {TShowIO::ShowIn, TShowIO::ShowOut}) {
        Rec rec;
        TCompassGrid g;
        g.DegEnd = 60;
        for (int i = 0; i < 2; ++i) {
            auto *it = new TCompassItem;
            it->Text = QStringLiteral("AB");
            it->ShowIO = io;
            g.Add(it);
        }
        g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
        const double h = rec.c.TextHeight(QStringLiteral("AB"));
        const double mid = g.SrcRect[4].width() / 2;
        // After two lines the anchor circle has moved two line heights less the first half line.
        const double expect = io == TShowIO::ShowIn ? mid + h / 2 - 2 * h : mid - h / 2 + 2 * h;
        // The net shift is one and a half line heights: mid - 1.5h for ShowIn and mid + 1.5h for
        // ShowOut. Measuring the cursor after both items catches an error in either step.
        EXPECT_NEAR(g.NowRect[4].width() / 2, expect, 1e-9);
        // Two items of two characters give four records because the characters are drawn one at a
        // time.
        EXPECT_EQ(rec.count(TCanvasRecord::Text), 4);
    }
}

TEST(CompassText, VerticalWrapMovesToTheOppositeCorner)
{
    for (bool wrap : {false, true}) {
        Rec rec;
        TCompassGrid g;
        // Five degrees at radius 150 is about 13 units of arc, less than the font size of 20 set
        // below.
        g.DegEnd = 5; // narrow: a column at LeftTop overruns the end side
        g.Wrap = wrap;
        auto *it = new TCompassItem;
        it->Text = QStringLiteral("WWW");
        it->ShowVH = TShowVH::Vert;
        it->ShowPos = TShowPosition::LeftTop;
        it->Font.Size = 20;
        g.Add(it);
        g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
        // The cursor that left its starting angle tells which corner was used: 0 is LeftTop and 8
        // is RightBottom. Wrapping has to leave the first cursor untouched as well as advance the
        // second.
        EXPECT_EQ(g.NowDeg[0] != g.SrcDeg[0], !wrap) << wrap;
        EXPECT_EQ(g.NowDeg[8] != g.SrcDeg[8], wrap) << wrap;
    }
}

TEST(CompassText, TaggedTextDrawsEachRunInItsColour)
{
    Rec rec;
    TCompassGrid g;
    g.DegEnd = 60;
    auto *it = new TCompassItem;
    // The run outside the tag keeps the item's default opaque black. The tag's six-digit colour
    // gains a full alpha byte, so #FF0000 is recorded as 0xFFFF0000.
    it->Text = QStringLiteral("甲<FONT COLOR=\"#FF0000\">乙</FONT>");
    g.Add(it);
    g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
    std::vector<std::pair<QString, TAlphaColor>> texts;
    for (const auto &r : rec.r)
        if (r.kind == TCanvasRecord::Text)
            texts.emplace_back(r.text, r.color);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], std::make_pair(QStringLiteral("甲"), TAlphaColor(0xFF000000)));
    EXPECT_EQ(texts[1], std::make_pair(QStringLiteral("乙"), TAlphaColor(0xFFFF0000)));
}

TEST(CompassText, ReverseAndSurrogatePairsCountAsOneCharacter)
{
    Rec rec;
    TCompassGrid g;
    g.DegEnd = 90;
    auto *it = new TCompassItem;
    // The middle character takes two UTF-16 units, so the string has four units but three
    // characters. Reversing unit by unit would swap the halves of the pair and break it.
    it->Text = QStringLiteral("a\U00020000b");
    it->TextReverse = true;
    g.Add(it);
    g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
    QStringList drawn;
    for (const auto &r : rec.r)
        if (r.kind == TCanvasRecord::Text)
            drawn << r.text;
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("b"), QStringLiteral("\U00020000"), QStringLiteral("a")}));
}

TEST(CompassSymbols, TrigramBarsAndBadNumbers)
{
    // A whole bar is one fill and a broken bar two. Three whole bars give 3 fills, one broken bar
    // makes 4, and three broken bars make 6. Numbers outside the range draw no bars at all.
    const struct { int divin; int fills; } cases[] = {{1, 3}, {0, 6}, {3, 4}, {8, 0}, {-1, 0}};
    for (const auto &c : cases) {
        Rec rec;
        TCompassGridDivin g;
        g.DegEnd = 45;
        g.Divin = c.divin;
        g.DivinFill.Color = 0xFF123456;
        g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
        EXPECT_EQ(rec.count(TCanvasRecord::FillPath, 0xFF123456), c.fills) << c.divin;
    }
}

TEST(CompassSymbols, HaloPassDrawsOnlyWideOutlines)
{
    GlobalsGuard guard;
    TextBorder = true;
    TextBorderStroke = TVadStroke{2, 0xFFFFFFFF};
    Rec rec;
    TCompassGridDivin g;
    g.DegEnd = 45;
    g.Divin = 1;
    g.DivinFill.Color = 0xFF123456;
    // The third argument selects the halo pass, which outlines each of the three bars in
    // TextBorderStroke's colour and leaves the fill to the normal pass.
    g.ShowGrid(rec.c, kIn, true, 1, 1, true, kOut, 0);
    EXPECT_EQ(rec.count(TCanvasRecord::FillPath, 0xFF123456), 0);
    EXPECT_EQ(rec.count(TCanvasRecord::DrawPath, 0xFFFFFFFF), 3);

    // A triangle draws its own fill and outline in both passes.
    Rec tri;
    TCompassGridShape s;
    s.DegEnd = 45;
    s.ShapeType = TShapeType::Triangle_100_Out;
    s.ShapeFill.Color = 0xFF00FF00;
    s.ShowGrid(tri.c, kIn, true, 1, 1, true, kOut, 0);
    EXPECT_EQ(tri.count(TCanvasRecord::FillPath, 0xFF00FF00), 1);
    // The outline is black, not the white of TextBorderStroke, so the triangle ignores the halo
    // stroke even in the halo pass.
    EXPECT_EQ(tri.count(TCanvasRecord::DrawPath, 0xFF000000), 1);
}

// LS walks the outer cells of the Lo Shu square in ring order starting from the 1: 1, 8, 3, 4, 9,
// 2, 7, 6. The dot count therefore cannot be computed from LS by simple arithmetic.
TEST(CompassSymbols, LoShuDots)
{
    // LS 4 is the number 9 with its centre dot; LS 1 is 8. Outside 0..7 nothing.
    const struct { int ls; int dots; } cases[] = {{0, 1}, {1, 8}, {2, 3}, {3, 4}, {4, 9}, {5, 2}, {6, 7}, {7, 6},
                                                  {8, 0}, {-1, 0}};
    for (const auto &c : cases) {
        Rec rec;
        TCompassGridLS g;
        g.DegEnd = 45;
        g.LS = c.ls;
        g.LSDotFill.Color = 0xFF0000FF;
        g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
        EXPECT_EQ(rec.count(TCanvasRecord::FillPath, 0xFF0000FF), c.dots) << c.ls;
        // One path is expected for every valid LS. The extra test for 0 is needed because its
        // single dot also comes with a path, which dots > 1 alone would miss.
        EXPECT_EQ(rec.count(TCanvasRecord::DrawPath), c.dots > 1 || c.ls == 0 ? 1 : 0) << c.ls;
    }
}

TEST(CompassSymbols, ShapesAndTypesPastTheLast)
{
    const struct { int type; int fills; } cases[] = {
        {0, 0},  {1, 6},  {2, 5}, {9, 1}, {17, 1}, {19, 1}, {20, 1},
        {23, 2}, {24, 1}, {29, 1}, {36, 9}, {37, 0}, {100, 0}};
    for (const auto &c : cases) {
        Rec rec;
        TCompassGridShape g;
        g.DegEnd = 45;
        // The cast lets numbers past the last shape through, as a stored value might. Types 37 and
        // 100 must draw nothing.
        g.ShapeType = TShapeType(c.type);
        g.ShapeFill.Color = 0xFFAA0000;
        g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
        EXPECT_EQ(rec.count(TCanvasRecord::FillPath, 0xFFAA0000), c.fills) << c.type;
    }
}

TEST(CompassSymbols, CircleTakesTheSmallerOfBandAndArc)
{
    for (double span : {5.0, 90.0}) {
        Rec rec;
        TCompassGridShape g;
        g.DegEnd = span;
        g.ShapeType = TShapeType::Circle;
        g.ShowGrid(rec.c, kIn, false, 1, 1, true, kOut, 0);
        ASSERT_EQ(rec.count(TCanvasRecord::FillPath), 1);
        const double radius = rec.r.back().rect.width() / 2;
        // Half the arc length on the middle circle: about 5.5 for 5 degrees and 98 for 90 degrees.
        // Half the band is 25, so the narrow cell is limited by its arc and the wide one by the
        // band.
        const double arcHalf = 125 * span * M_PI / 180 / 2;
        EXPECT_NEAR(radius, std::min(25.0, arcHalf), 1e-6) << span;
    }
}

TEST(CompassLayer, AngleAdjKeepsItsSign)
{
    TCompassLayer l;
    l.SetAngleAdj(370);
    EXPECT_DOUBLE_EQ(l.AngleAdj(), 10);
    // Whole turns are removed but a negative angle is not lifted into 0..360: -30 stays -30
    // instead of becoming 330.
    l.SetAngleAdj(-30);
    EXPECT_DOUBLE_EQ(l.AngleAdj(), -30);
}

TEST(CompassLayer, InGridStrictBoundsAndSpansPastZero)
{
    TCompassLayer l;
    l.SetAngleAdj(180); // ring degree d lies at click angle d
    for (int i = 0; i < 3; ++i) {
        auto *g = new TCompassGrid;
        // The third cell runs from 345 to 375, so its end lies past a full turn. The shared edge
        // at 30 belongs to neither neighbour because both bounds are strict.
        g->DegStart = i == 2 ? 345 : 30 * i;
        g->DegEnd = i == 2 ? 375 : 30 * i + 30;
        l.Add(g);
    }
    const struct { double click; int index; } cases[] = {
        {15, 0}, {0, -1}, {30, -1}, {31, 1}, {60, -1}, {350, 2}, {10, 0}, {359.9, 2}, {200, -1}};
    for (const auto &c : cases) {
        // Both outputs start with junk values, so a miss passes only if InGrid overwrites them
        // with -1 and null. The fake pointer is compared but not dereferenced.
        int idx = 99;
        TCustomCompassGrid *grid = reinterpret_cast<TCustomCompassGrid *>(1);
        l.InGrid(c.click, idx, grid);
        EXPECT_EQ(idx, c.index) << c.click;
        EXPECT_EQ(grid, c.index < 0 ? nullptr : l.Items(c.index)) << c.click;
    }
    // The first hit wins: 10 lies in cell 0 before the span past zero.
}

TEST(CompassLayer, FocusMarksTheCellsAtTheFourCrossDirections)
{
    // Twelve 30-degree cells; the cross marks the cells holding ring degree
    // 0 (spanning it), 90, 180 and 270, whatever the turn of the ring.
    for (double showAngle : {0.0, 123.0}) {
        Rec rec;
        TCompassLayer l;
        l.FocusShow = true;
        l.InRect = kIn;
        l.OutRect = kOut;
        for (int i = 0; i < 12; ++i) {
            auto *g = new TCompassGrid;
            // Starting at 15 keeps the four directions well inside cells: 90 falls in 75..105, 180
            // in 165..195, 270 in 255..285, and 0 in the last cell, 345..375.
            g->DegStart = 15 + 30 * i;
            g->DegEnd = 45 + 30 * i;
            l.Add(g);
        }
        l.ShowLayer(rec.c, true, false, 1, 1, 0, showAngle);
        EXPECT_EQ(rec.count(TCanvasRecord::FillPath, 0x33FFFF00), 4) << showAngle;
        EXPECT_EQ(l.Items(0)->Fill.Color, 0u); // the cell's own fill is back
    }
    // A cell starting exactly at 0 is marked too.
    TCompassLayer l;
    TCompassGrid g;
    g.DegStart = 0;
    g.DegEnd = 10;
    EXPECT_TRUE(l.InFocus(g, 0));
    // 100 to 170 lies between the directions 90 and 180, so the unturned cross misses it.
    g.DegStart = 100;
    g.DegEnd = 170;
    EXPECT_FALSE(l.InFocus(g, 0));
    EXPECT_TRUE(l.InFocus(g, 20)); // the cross turned by 20: ring degree 110 under its right arm
}

TEST(CompassLayer, DegreeTicksAndAddedMarks)
{
    const struct { double l05, l10, add; QString lineAdd; int lines; } cases[] = {
        {0, 5, 0, QString(), 36},
        {2, 5, 0, QString(), 396},
        {0, 0, 8, QStringLiteral("10, 20.5,north"), 2},
        {0, 0, 0, QStringLiteral("10,20"), 0}, // no length: no marks
        {0, 0, 8, QString(), 0},
    };
    // A zero length switches its kind of tick off. DegLength10 gives one tick per ten degrees, 36
    // in all, and DegLength05 adds 360 to make 396. In LineAdd a space after the comma is accepted
    // and an entry that is not a number is skipped, leaving two marks.
    for (const auto &c : cases) {
        Rec rec;
        TCompassLayerDeg d;
        d.InRect = kIn;
        d.OutRect = kOut;
        d.DegLength05 = c.l05;
        d.DegLength10 = c.l10;
        d.DegLengthAdd = c.add;
        d.LineAdd = c.lineAdd;
        d.ShowLayer(rec.c, true, false, 1, 1, 0, 0);
        EXPECT_EQ(rec.count(TCanvasRecord::Line), c.lines) << c.lineAdd.toStdString() << c.l05 << c.l10;
    }
    // A kind of stroke none hides its ticks; hidden rings draw nothing.
    Rec rec;
    TCompassLayerDeg d;
    d.OutRect = kOut;
    d.InRect = kIn;
    d.DegLength10 = 5;
    d.Stroke10.Kind = bkNone;
    d.ShowLayer(rec.c, true, false, 1, 1, 0, 0);
    // The stroke is made solid again so that the second call can stay empty only because of Show.
    // One check at the end covers both calls.
    d.Stroke10.Kind = bkSolid;
    d.Show = false;
    d.ShowLayer(rec.c, true, false, 1, 1, 0, 0);
    EXPECT_TRUE(rec.r.empty());
}

TEST(CompassLayer, TicksHangFromTheOuterCircleOrStandOnTheInner)
{
    for (TShowIO io : {TShowIO::ShowOut, TShowIO::ShowIn}) {
        Rec rec;
        TCompassLayerDeg d;
        d.InRect = kIn;
        d.OutRect = kOut;
        d.DegLength10 = 10;
        d.ShowIO = io;
        d.ShowLayer(rec.c, true, false, 2, 1, 0, 0);
        ASSERT_EQ(rec.r.size(), 36u);
        // The record keeps the line's two ends as topLeft and bottomRight without sorting them, so
        // for ShowIn the second point lies above the first. The length of 10 is doubled by the
        // scale of 2, giving 150 to 130 or 100 to 120.
        const TCanvasRecord &first = rec.r.front(); // bearing 0, from base to tip
        if (io == TShowIO::ShowOut) {
            EXPECT_NEAR(distance(first.rect.topLeft()), 150, 1e-9);
            EXPECT_NEAR(distance(first.rect.bottomRight()), 130, 1e-9);
        } else {
            EXPECT_NEAR(distance(first.rect.topLeft()), 100, 1e-9);
            EXPECT_NEAR(distance(first.rect.bottomRight()), 120, 1e-9);
        }
    }
}

TEST(CompassGuideLines, SettersRepaintOnlyOnChange)
{
    int updates = 0;
    TGuideLineItems items([&] { ++updates; });
    TGuideLineItem *g = items.Add();
    EXPECT_EQ(g->Stroke().Color, 0x99FF0000u);
    // These calls repeat the values a new item already has, so the count stays 0. It also shows
    // that Add itself does not call back.
    g->SetShow(false);
    g->SetAngle(0);
    EXPECT_EQ(updates, 0);
    g->SetShow(true);
    g->SetAngle(45);
    // NaN is refused without a callback, so the count covers just the two real changes.
    g->SetAngle(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(updates, 2);
    // Unlike show and angle, the stroke is not compared with the old one: setting the same stroke
    // again still calls back.
    g->SetStroke(g->Stroke());
    EXPECT_EQ(updates, 3);
    // Inserting at 0 moves g to index 1 but leaves the pointer to it usable, as Assign relies on
    // it next. With two items, index 2 is the first one out of range.
    TGuideLineItem *h = items.Insert(0);
    h->Assign(*g);
    EXPECT_EQ(items.Items(0), h);
    EXPECT_TRUE(h->Show());
    EXPECT_DOUBLE_EQ(h->Angle(), 45);
    EXPECT_THROW(items.Items(2), EVadRangeError);
}
