/*
 * Drives a TVadCompass directly, without a screen around it, and checks its pointer handling, its
 * list of rings and the functions that build rings from texts. The pointer tests share one small
 * compass whose radii are round numbers, so a pixel position can be worked out by hand into a ring
 * and a cell. Ring degrees run clockwise with 0 at the top, and bearing 0 (north) sits at ring
 * degree 180, the bottom edge, while the angle is 0. Tests that depend on pixels hold the global
 * scale at 1 for their whole run. The builder tests also check that a call which throws leaves the
 * number of rings as it was.
 */
#include "compass/Compass.h"
#include "compass/CompassGridSymbol.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadError.h"
#include "ui/Graphics.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Holds the global RetinaScale at 1 for one test and puts the old value back in the destructor,
// which also runs when an ASSERT leaves the test early. Declare it before the compass: locals are
// destroyed in reverse order, so the compass then lives and dies under the same scale.
struct UnitScale {
    float old = RetinaScale;
    UnitScale() { RetinaScale = 1; }
    ~UnitScale() { RetinaScale = old; }
};

// The fields are the ring name, an offset in degrees, then one text for each cell. Four texts give
// cells of 90 degrees, and with offset 0 the first starts at ring degree 180: A covers 180 to 270,
// bottom to left, and B goes on from left to top.
const QString kQuarters = QStringLiteral("Test,0,A,B,C,D");
// Eight cells of 45 degrees. The offset of -22.5 moves the first one to 157.5 to 202.5, so N is
// centred on the bottom edge instead of starting there.
const QString kEight = QStringLiteral("Eight,-22.5,N,NE,E,SE,S,SW,W,NW");

// Centre radius 50, the quarters 50..100, the eight directions 100..150; the
// control is 300 x 300 at scale 1, centred on (150, 150).
void buildQuarterCompass(TVadCompass &C)
{
    C.SetCenterSize(50);
    // Board and outer layer take no room, which keeps the radius at 50 + 50 + 50 = 150. The
    // positions in the tests below are worked out from that sum, so a size changed here moves them
    // all.
    C.SetBoardSize(0);
    C.SetOutLayerSize(0);
    C.AddSampleStrAry(nullptr, 50, QStringLiteral("Tahoma"), 10, {}, kQuarters, {}, {}, TShowPosition::Center,
                      TShowVH::Horz, 0, 0, 0xFF000000, 0xFF000000);
    C.AddSampleStrAry(nullptr, 50, QStringLiteral("Tahoma"), 10, {}, kEight, {}, {}, TShowPosition::Center,
                      TShowVH::Horz, 0, 0, 0xFF000000, 0xFF000000);
    // Comes after both rings are in, because the layout that the hit tests read depends on the
    // sizes of the two together.
    C.UpdateCompass(true, -1, false);
}

// Starts at -9 rather than -1, since -1 is a real answer from InLayer (nothing found). A -9 in a
// failure message means InLayer never wrote the value.
struct Hit {
    int layer = -9;
    int grid = -9;
};

// Keeps only the two indexes; the ring and cell pointers that InLayer also hands back are dropped.
Hit hitAt(const TVadCompass &C, double X, double Y)
{
    Hit h;
    TCustomCompassLayer *l = nullptr;
    TCustomCompassGrid *g = nullptr;
    C.InLayer(X, Y, h.layer, l, h.grid, g);
    return h;
}

} // namespace

// Each row sets up a compass, asks for one point and compares ring and cell index. The ring
// follows from the distance to (150, 150): (104, 104) is 46 off both ways, about 65 away, so it
// lies in ring 0 although it is also inside the centre's square of 100 by 100. The cell follows
// from the direction plus the angle: at angle 90 the top is ring degree 0 + 90, the middle of W,
// cell 6.
TEST(CompassInteraction, HitTest)
{
    UnitScale scale;
    // A ring of -1 means no ring was hit; a ring with cell -1 means the ring was hit but no cell.
    // Exact borders belong to neither side: (150, 50) is exactly 100 away, between the rings, and
    // (75, 150) is on the line between A and B.
    const struct {
        const char *what;
        double angle;
        bool centerCanRotate;
        bool hideFirst;
        double x, y;
        int layer, grid;
    } cases[] = {
        {"corner of the centre square", 0, true, false, 104, 104, 0, -1},
        {"same corner, centre not turning", 0, false, false, 104, 104, 0, 1},
        {"inside the centre circle, not turning", 0, false, false, 150, 150, -1, -1},
        {"on the border of two rings", 0, true, false, 150, 50, -1, -1},
        {"outside every ring", 0, true, false, 2, 2, -1, -1},
        {"A: bottom to left", 0, true, false, 150 - 53, 150 + 53, 0, 0},
        {"B: left to top", 0, true, false, 150 - 53, 150 - 53, 0, 1},
        {"C: top to right", 0, true, false, 150 + 53, 150 - 53, 0, 2},
        {"D: right to bottom", 0, true, false, 150 + 53, 150 + 53, 0, 3},
        {"on a cell border", 0, true, false, 75, 150, 0, -1},
        {"angle 0: the top is south", 0, true, false, 150, 25, 1, 4},
        {"angle 90: the top is west", 90, true, false, 150, 25, 1, 6},
        {"angle 90: the right is north", 90, true, false, 275, 151, 1, 0},
        {"hidden ring finds nothing there", 0, true, true, 150, 225, -1, -1},
        {"hidden ring, the next one still found", 0, true, true, 150, 280, 1, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        // Built anew for each row, so that angle, centre setting and hidden ring do not carry over
        // into the next one.
        TVadCompass c;
        buildQuarterCompass(c);
        c.SetAngle(t.angle);
        c.CenterCanRotate = t.centerCanRotate;
        // A hidden ring keeps its room: (150, 225) is 75 away and finds nothing, while (150, 280)
        // is 130 away and still falls in ring 1.
        c.GetItem(0)->Show = !t.hideFirst;
        const Hit h = hitAt(c, t.x, t.y);
        EXPECT_EQ(h.layer, t.layer);
        EXPECT_EQ(h.grid, t.grid);
    }
}

// Runs press, move and release by direct calls and follows one compass through the drag types in
// turn. The steps build on each other: the angle, the drag type and the counters left by one block
// are the starting point of the next, so blocks cannot be reordered without new numbers.
TEST(CompassInteraction, PressReportsAndDragsTurn)
{
    UnitScale scale;
    TVadCompass c;
    buildQuarterCompass(c);
    // lastLayer starts at -9 so that the -1 reported for a press on a border can be told from a
    // handler that did not run.
    int clicks = 0, lastLayer = -9, changes = 0, guideChanges = 0, guideEnds = 0;
    c.OnClickLayer = [&](QObject *, int L, TCustomCompassLayer *, int, TCustomCompassGrid *) {
        ++clicks;
        lastLayer = L;
    };
    c.OnChange = [&](QObject *) { ++changes; };
    c.OnGuideChange = [&](QObject *) { ++guideChanges; };
    c.OnGuideChanged = [&](QObject *) { ++guideEnds; };

    // A press on a border still reports, with no ring, and starts no drag.
    c.MouseDown(Qt::LeftButton, {}, 150, 50);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lastLayer, -1);
    EXPECT_FALSE(c.Draging);
    // Other buttons and a compass that does not turn report nothing.
    c.MouseDown(Qt::RightButton, {}, 225, 150);
    // Switched off only for this one press, to show that a left press on a good spot stays silent
    // too; the count is compared after both presses.
    c.CanRotate = false;
    c.MouseDown(Qt::LeftButton, {}, 225, 150);
    c.CanRotate = true;
    EXPECT_EQ(clicks, 1);

    // The grasped point follows the pointer: right (ring degree 90) to bottom.
    c.MouseDown(Qt::LeftButton, {}, 225, 150);
    EXPECT_TRUE(c.Draging);
    EXPECT_EQ(c.MouseDownLayer, c.GetItem(0));
    // The point is far outside the control, yet it counts as inside while a drag runs, so the drag
    // goes on when the pointer leaves the compass. After the release the same point is outside
    // again.
    EXPECT_TRUE(c.PointInObjectLocal(-50, -50));
    c.MouseMove({}, 150, 80); // exactly on the vertical line: ignored
    EXPECT_EQ(c.Angle(), 0);
    c.MouseMove({}, 150, 225);
    // Both moves so far had x at exactly 150, the vertical line through the centre, and neither
    // reported a change.
    EXPECT_EQ(changes, 0);
    // A hair off the vertical line is enough to be taken, and changes the direction far less than
    // the tolerance of 1e-3.
    c.MouseMove({}, 150.0001, 225);
    // Ring degree is screen degree plus angle. The press took hold of 90 + 0 = 90; at the bottom
    // the screen degree is 180, so the angle must be 90 - 180 = -90, kept as 270.
    EXPECT_NEAR(c.Angle(), 270, 1e-3);
    EXPECT_EQ(changes, 1);
    c.MouseUp(Qt::LeftButton, {}, 150, 225);
    EXPECT_FALSE(c.Draging);
    EXPECT_EQ(c.MouseDownLayer, nullptr);
    // The end of a plain compass drag is reported here as well, although no guide line was moved.
    EXPECT_EQ(guideEnds, 1); // guide lines are visible
    EXPECT_FALSE(c.PointInObjectLocal(-50, -50));

    // The cross jumps to the pointer.
    c.CompassDragType = TCompassDragType::Cross;
    c.MouseDown(Qt::LeftButton, {}, 225, 150);
    c.MouseMove({}, 225, 150);
    // The cross is given as a bearing on the screen: right is 90 + 180 = 270, left is 270 + 180 =
    // 450, which wraps to 90. The compass angle, 270 at this point, plays no part.
    EXPECT_NEAR(c.CrossAngle(), 270, 1e-9);
    c.MouseMove({}, 75, 150);
    EXPECT_NEAR(c.CrossAngle(), 90, 1e-9);
    c.MouseUp(Qt::LeftButton, {}, 75, 150);

    // A normal guide line follows in ring degrees, the needle in screen degrees.
    c.SetAngle(30);
    c.CompassDragType = TCompassDragType::GuideLine0;
    c.MouseDown(Qt::LeftButton, {}, 225, 150);
    c.MouseMove({}, 225, 150);
    // Pointer at screen degree 90, plus 180 for the bearing, plus the compass angle of 30 gives
    // 300. The needle below leaves the angle out and gets 270.
    EXPECT_NEAR(c.GuideLines().Items(0)->Angle(), 300, 1e-9);
    // Changed in the middle of the drag, without a new press: the next move already goes to the
    // needle.
    c.CompassDragType = TCompassDragType::GuideLine8;
    c.MouseMove({}, 225, 150);
    EXPECT_NEAR(c.GuideLines().Items(8)->Angle(), 270, 1e-9);
    // One report for each of the two guide moves.
    EXPECT_EQ(guideChanges, 2);
    c.MouseUp(Qt::LeftButton, {}, 225, 150);
    // Guide drags leave the compass itself where it was.
    EXPECT_EQ(c.Angle(), 30);

    // Without visible guide lines a guide drag turns the compass.
    c.SetGuideVisible(false);
    c.MouseDown(Qt::LeftButton, {}, 225, 150);
    c.MouseMove({}, 150.0001, 225);
    // The drag type is still GuideLine8, but with the lines hidden the compass turns instead. The
    // press takes hold of ring degree 90 + 30 = 120, and 120 - 180 = -60 is kept as 300.
    EXPECT_NEAR(c.Angle(), 300, 1e-3);
    // Leaving the control ends the drag just as a release does.
    c.DoMouseLeave();
    EXPECT_FALSE(c.Draging);

    // A ring that cannot be dragged reports the press but does not drag.
    c.GetItem(0)->CanDrag = false;
    c.MouseDown(Qt::LeftButton, {}, 225, 150);
    EXPECT_FALSE(c.Draging);
}

// Checks the hover state first by direct calls, then a drag through real Qt events, and last the
// area to repaint, which grows with the guide lines.
TEST(CompassInteraction, PointerEventsHoverAndUpdateRect)
{
    UnitScale scale;
    TVadCompass c;
    buildQuarterCompass(c);
    c.show();
    // The number -22 comes out as Qt::SizeAllCursor below. Ring 0 keeps its default, so moving
    // inwards from 130 to 70 from the centre must bring the arrow back.
    c.GetItem(1)->Cursor = -22;
    c.MouseMove({}, 150, 20);
    EXPECT_EQ(c.MouseMoveLayer, c.GetItem(1));
    EXPECT_EQ(c.cursor().shape(), Qt::SizeAllCursor);
    c.MouseMove({}, 150, 80);
    EXPECT_EQ(c.MouseMoveLayer, c.GetItem(0));
    EXPECT_EQ(c.cursor().shape(), Qt::ArrowCursor);
    c.DoMouseLeave();
    EXPECT_EQ(c.MouseMoveLayer, nullptr);

    // Through the widget's own events.
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(225, 150));
    EXPECT_TRUE(c.Draging);
    // Built by hand because the QTest mouse calls take whole pixels, and a move to x = 150 would
    // be ignored as lying on the vertical line. At 150.5 the direction is about 0.4 degrees off
    // the bottom, hence the wide tolerance of 1 on the angle.
    QMouseEvent move(QEvent::MouseMove, QPointF(150.5, 225), c.mapToGlobal(QPointF(150.5, 225)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&c, &move);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(150, 225));
    EXPECT_FALSE(c.Draging);
    EXPECT_NEAR(c.Angle(), 270, 1);

    EXPECT_EQ(c.DoGetUpdateRect(), QRectF(0, 0, 300, 300));
    c.GuideLines().Items(2)->SetShow(true);
    c.GuideLines().Items(2)->SetArrowAdjPos(0.1);
    c.GuideLines().Items(3)->SetArrowAdjPos(0.5); // hidden: not counted
    // The visible line's 0.1 of the width of 300 adds 30 on each side: the corner goes to -30 and
    // the width to 360. The hidden line's 0.5 would have added 150.
    EXPECT_EQ(c.DoGetUpdateRect(), QRectF(-30, -30, 360, 360));
}

// Works on the list of rings alone, with no pointer or picture. Indexes shift as rings go in and
// out, so later checks depend on the earlier deletions.
TEST(CompassRingList, GroupsSelectionAndDeletion)
{
    TVadCompass c;
    // A ring of size 0 shares the band of the sized ring before it. The mix of 0 and -1 after the
    // 30 covers a group with more than one follower.
    const double sizes[] = {20, 20, 0, 30, 0, -1, 20};
    for (int i = 0; i < 7; ++i) {
        auto *l = new TCompassLayer;
        l->Size = sizes[i];
        l->LayerName = QStringLiteral("R%1").arg(i);
        c.Add(l);
    }
    // First and last index of the group for each ring. Rings 3 and 4 give 3 to 5, so the -1 ring
    // counts as a follower when looking forward, but asked for itself it does not look back and
    // gives 5 to 5.
    const int ab[7][2] = {{0, 0}, {1, 2}, {1, 2}, {3, 5}, {3, 5}, {5, 5}, {6, 6}};
    for (int i = 0; i < 7; ++i) {
        int a = -9, b = -9;
        c.GetLayerAB(c.GetItem(i), a, b);
        EXPECT_EQ(a, ab[i][0]) << i;
        EXPECT_EQ(b, ab[i][1]) << i;
    }
    int a = -9, b = -9;
    c.GetLayerAB(nullptr, a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);

    EXPECT_EQ(c.GetItemByName(QStringLiteral("R4")), c.GetItem(4));
    EXPECT_EQ(c.GetItemByName(QStringLiteral("r4")), nullptr);

    // Selecting one ring selects its whole group, here 3 to 5, even though the ring passed in is
    // the middle one.
    c.SelLayer(c.GetItem(4));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(c.GetItem(i)->Selected, i >= 3 && i <= 5) << i;
    c.DelSel(); // only the first selected ring goes
    EXPECT_EQ(c.GetCount(), 6);
    // R3 is gone, so R4 has moved down to index 3; the rest of its group was not deleted with it.
    EXPECT_EQ(c.GetItem(3)->LayerName, QStringLiteral("R4"));
    c.UnSelectAll();
    EXPECT_FALSE(c.GetItem(3)->Selected);

    auto *extra = new TCompassLayer;
    c.Insert(1, extra);
    EXPECT_EQ(c.GetItem(1), extra);
    // Deleting the ring under the pointer must also clear this field, or it would go on pointing
    // at a ring that has left the list.
    c.MouseMoveLayer = extra;
    c.DelLayer(extra);
    EXPECT_EQ(c.MouseMoveLayer, nullptr);
    EXPECT_EQ(c.GetCount(), 6);
    TCompassLayer outside;
    c.DelLayer(&outside); // not in the list: nothing
    // Six rings have the indexes 0 to 5, so 6 is the first one outside. Unlike an unknown ring
    // given to DelLayer, a bad index throws.
    EXPECT_THROW(c.ClearLayer(6), EVadRangeError);
    c.ClearLayer(0);
    EXPECT_EQ(c.GetItem(0)->LayerName, QStringLiteral("R1"));
    c.SetShowAll(false, true);
    EXPECT_FALSE(c.GetItem(2)->Show);
    c.Clear();
    EXPECT_EQ(c.GetCount(), 0);
}

// Starts from the ready-made 24-mountain compass, whose rings are of different kinds, and checks
// that the compass-wide setters reach the colours special to each kind but leave transparent ones
// alone.
TEST(CompassRingList, RecolouringAndOpacity)
{
    UnitScale scale;
    TVadCompass c;
    c.InitCompass_Seat24(true);
    TCustomCompassLayer *mountains = c.GetItem(2);
    EXPECT_EQ(mountains->Items(0)->Fill.Color, 0xFFFFFF00u);
    EXPECT_EQ(mountains->Items(1)->Fill.Color, 0u);
    // Only the alpha byte changes: half of 255 rounds to 0x80 and the yellow stays. A cell with
    // colour 0 must stay 0, or an unfilled cell would turn into a half-transparent black one.
    c.SetGridOpacity(0.5);
    EXPECT_EQ(mountains->Items(0)->Fill.Color, 0x80FFFF00u);
    EXPECT_EQ(mountains->Items(1)->Fill.Color, 0u);

    // A text to delete wherever it is.
    TCompassItem *victim = mountains->Items(3)->Items(0);
    c.DelItem(victim);
    EXPECT_EQ(mountains->Items(3)->Count(), 0);

    // Compared with greater-than below, so the setter must draw again but is free to do so more
    // than once.
    const int renders = c.RenderCount;
    c.SetSimpleLineColor(0xFF0000FF);
    EXPECT_GT(c.RenderCount, renders);
    auto *ls = dynamic_cast<TCompassGridLS *>(c.GetItem(0)->Items(0));
    auto *dv = dynamic_cast<TCompassGridDivin *>(c.GetItem(1)->Items(0));
    auto *deg = dynamic_cast<TCompassLayerDeg *>(c.GetItem(3));
    // The pointers are used right below, so a ring of the wrong kind has to stop the test here.
    ASSERT_TRUE(ls && dv && deg);
    EXPECT_EQ(ls->LSDotFill.Color, 0xFF0000FFu);
    EXPECT_EQ(ls->LSLLineStroke.Color, 0xFF0000FFu);
    EXPECT_EQ(dv->DivinFill.Color, 0xFF0000FFu);
    EXPECT_EQ(c.GetItem(0)->InStroke.Color, 0xFF0000FFu);
    // This stroke was transparent before; giving it a colour would draw a line where the ring
    // shows none. The same holds for Stroke05.
    EXPECT_EQ(c.GetItem(0)->OutStroke.Color, 0u);
    EXPECT_EQ(deg->OutStroke.Color, 0xFF0000FFu);
    EXPECT_EQ(deg->Stroke1.Color, 0xFF0000FFu);
    EXPECT_EQ(deg->Stroke10.Color, 0xFF0000FFu);
    EXPECT_EQ(deg->Stroke05.Color, 0u);
    EXPECT_EQ(c.GetItem(4)->LineStroke.Color, 0u); // transparent lines stay

    c.SetSimpleFontColor(0xFFFF0000);
    EXPECT_EQ(mountains->Items(0)->Items(0)->Color, 0xFFFF0000u);
    EXPECT_EQ(c.GetItem(4)->Items(9)->Items(0)->Color, 0xFFFF0000u);
}

// Follows AddSampleStrAry from its text to finished cells, then through the inputs it refuses. The
// arguments differ from one another, for instance line space 2 and border space 1, so that two
// swapped ones would show up.
TEST(CompassBuilders, RingDefinitionTexts)
{
    TVadCompass c;
    // Set before the ring is built, because cells without a font colour of their own take it.
    c.SetSimpleFontColor(0xFF00FF00);
    TCustomCompassLayer *q = c.AddSampleStrAry(nullptr, -1, QStringLiteral("Tahoma"), -1, {}, kQuarters,
                                               QStringLiteral("Red"), QStringLiteral("Yellow,Blue"),
                                               TShowPosition::Top, TShowVH::Vert, 2, 1, 0xFF111111, 0xFF222222);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->LayerName, QStringLiteral("Test"));
    EXPECT_EQ(q->LayerDoc, QStringLiteral("Test"));
    // The size was passed as -1, which stands for the default of 50; the font size of -1 becomes
    // 30 in the same way.
    EXPECT_EQ(q->Size, 50);
    EXPECT_EQ(q->InStroke.Color, 0xFF222222u);
    EXPECT_EQ(q->LineStroke.Color, 0xFF111111u);
    EXPECT_EQ(q->OutStroke.Color, 0u);
    ASSERT_EQ(q->Count(), 4);
    const char16_t *texts[] = {u"A", u"B", u"C", u"D"};
    // The colour lists may be shorter than the texts. Only A has a font colour and B, C and D fall
    // back to the simple font colour; fills that are not given stay at 0, transparent.
    const TAlphaColor colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
    const TAlphaColor fills[] = {0xFFFFFF00, 0xFF0000FF, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const TCustomCompassGrid &g = *q->Items(i);
        EXPECT_EQ(g.DegStart, 180 + 90 * i) << i;
        EXPECT_EQ(g.DegEnd, 270 + 90 * i) << i;
        EXPECT_EQ(g.Fill.Color, fills[i]) << i;
        EXPECT_EQ(g.GridV, 0);
        EXPECT_EQ(g.BorderSpace, 1);
        ASSERT_EQ(g.Count(), 1);
        const TCompassItem &it = *g.Items(0);
        EXPECT_EQ(it.Text, QString::fromUtf16(texts[i]));
        EXPECT_EQ(it.Color, colours[i]) << i;
        EXPECT_EQ(it.Font.Family, QStringLiteral("Tahoma"));
        EXPECT_EQ(it.Font.Size, 30);
        EXPECT_EQ(it.ShowPos, TShowPosition::Top);
        EXPECT_EQ(it.ShowVH, TShowVH::Vert);
        EXPECT_EQ(it.ShowIO, TShowIO::ShowOut);
        EXPECT_EQ(it.LineSpace, 2);
        EXPECT_EQ(it.TextOFill.Color, 0xFFFFFF00u);
    }

    // A quoted text with a comma gives two texts in one cell.
    TCustomCompassLayer *two = c.AddSampleStrAry(nullptr, 20, QStringLiteral("Tahoma"), 12, {},
                                                 QStringLiteral("Q,0,'甲,乙',丙"), {}, {}, TShowPosition::Bottom,
                                                 TShowVH::Horz, 0, 0, 0xFF000000, 0xFF000000);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->Count(), 2);
    ASSERT_EQ(two->Items(0)->Count(), 2);
    EXPECT_EQ(two->Items(0)->Items(0)->Text, QStringLiteral("甲"));
    EXPECT_EQ(two->Items(0)->Items(1)->Text, QStringLiteral("乙"));
    EXPECT_EQ(two->Items(0)->Items(1)->ShowPos, TShowPosition::Bottom);
    EXPECT_EQ(two->Items(1)->Items(0)->Text, QStringLiteral("丙"));

    // Nine parts fill the nine areas, point-reflected when read from outside.
    TCustomCompassLayer *nine = c.AddSampleStrAry(nullptr, 20, QStringLiteral("Tahoma"), 12, {},
                                                  QStringLiteral("N,0,'1,2,3,4,5,6,7,8,9'"), {}, {},
                                                  TShowPosition::Center, TShowVH::Horz, 0, 0, 0, 0);
    ASSERT_EQ(nine->Items(0)->Count(), 9);
    for (int j = 0; j < 9; ++j)
        EXPECT_EQ(nine->Items(0)->Items(j)->ShowPos, ShowPosOut(TShowPosition(j + 1))) << j;
    EXPECT_EQ(nine->Items(0)->Items(0)->ShowPos, TShowPosition::RightBottom);

    // Texts added to the cells of a given ring.
    EXPECT_EQ(c.AddSampleStrAry(q, -1, QStringLiteral("Tahoma"), -1, {}, QStringLiteral("X,0,a,b,c,d"), {}, {},
                                TShowPosition::Bottom, TShowVH::Horz, 0, 0, 0, 0),
              q);
    // With a ring passed in, no new ring is made: each cell keeps its first text and gets one
    // more, so D now holds D and d.
    EXPECT_EQ(q->Items(3)->Count(), 2);
    EXPECT_EQ(q->Items(3)->Items(1)->Text, QStringLiteral("d"));

    // Taken before the calls that must fail and compared at the end, to show that none of them
    // leaves a half-built ring behind.
    const int rings = c.GetCount();
    EXPECT_EQ(c.AddSampleStrAry(nullptr, -1, {}, -1, {}, QStringLiteral("Empty,0"), {}, {}, TShowPosition::Center,
                                TShowVH::Horz, 0, 0, 0, 0),
              nullptr);
    // A name with no offset after it is refused, while a name and an offset without texts only
    // gives nullptr.
    EXPECT_THROW(c.AddSampleStrAry(nullptr, -1, {}, -1, {}, QStringLiteral("Alone"), {}, {}, TShowPosition::Center,
                                   TShowVH::Horz, 0, 0, 0, 0),
                 EVadRangeError);
    EXPECT_THROW(c.AddSampleStrAry(nullptr, -1, {}, -1, {}, QStringLiteral("Bad,north,A"), {}, {},
                                   TShowPosition::Center, TShowVH::Horz, 0, 0, 0, 0),
                 EVadConvertError);
    EXPECT_THROW(c.AddSampleStrAry(nullptr, -1, {}, -1, {}, kQuarters, QStringLiteral("Red,NoColour"), {},
                                   TShowPosition::Center, TShowVH::Horz, 0, 0, 0, 0),
                 EVadConvertError);
    // More texts than a given ring has cells.
    EXPECT_THROW(c.AddSampleStrAry(q, -1, {}, -1, {}, kEight, {}, {}, TShowPosition::Center, TShowVH::Horz, 0, 0,
                                   0, 0),
                 EVadRangeError);
    // Eight texts do not fit four cells, and this is found before the first one is added: cell 0
    // still has the two texts from before.
    EXPECT_EQ(q->Items(0)->Count(), 2);
    EXPECT_EQ(c.GetCount(), rings);
}

// Checks that AddLayer wants its lists to match the texts in length, that it reads the colours
// before touching the compass, and that one good call then carries each setting into the cells.
TEST(CompassBuilders, GeneralTextRingChecksItsLists)
{
    TVadCompass c;
    // One ring is there already, so that insertion at Index1 = 0 can be told from adding at the
    // end.
    c.Add(new TCompassLayer);
    TVadCompass::TLayerParams p;
    p.Index1 = 0;
    p.LayerName1 = QStringLiteral("first");
    p.Size1 = 10;
    const QStringList texts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QStringList three{QString(), QString(), QString()};
    const QStringList two{QString(), QString()};
    // Fixes the arguments that do not vary, so each call shows only the lists under test. Flags
    // and positions are picked to be checked one by one on the finished ring.
    auto add = [&](const QStringList &Fonts, const QStringList &Colours, const QStringList &Fills,
                   const std::vector<double> &Starts, const std::vector<double> &Ends) {
        return c.AddLayer(nullptr, p, -21, true, texts, Fonts, Colours, Fills, Starts, Ends, 1, 2, 3, 4, 2, true,
                          TShowPosition::LeftTop, TShowIO::ShowIn, TShowVH::Vert, false, true, 0.9, nullptr,
                          nullptr, 1.5f);
    };
    EXPECT_THROW(add(two, three, three, {}, {}), EVadRangeError);
    EXPECT_THROW(add(three, two, three, {}, {}), EVadRangeError);
    EXPECT_THROW(add(three, three, two, {}, {}), EVadRangeError);
    // Two starts and two ends for three texts are refused, while the empty lists used elsewhere
    // leave the angles to AddLayer.
    EXPECT_THROW(add(three, three, three, {0, 10}, {10, 20}), EVadRangeError);
    EXPECT_THROW(add(three, {QStringLiteral("Red"), QStringLiteral("Bogus"), QString()}, three, {}, {}),
                 EVadConvertError);
    // The bad colour is in the last place, so cells read before it would already be there if the
    // ring were added along the way; the count after it shows that it was not.
    EXPECT_THROW(add(three, three, {QString(), QString(), QStringLiteral("#ZZ")}, {}, {}), EVadConvertError);
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_EQ(c.AddLayer(nullptr, p, 0, false, {}, {}, {}, {}, {}, {}, 0, 0, 0, 0, 0, false, TShowPosition::Center,
                         TShowIO::ShowOut, TShowVH::Horz, true, false, 0.6, nullptr, nullptr, 1),
              nullptr);

    TCustomCompassLayer *l = add({QStringLiteral("'Tahoma',14,B"), QString(), QString()},
                                 {QStringLiteral("Blue"), QString(), QString()},
                                 {QStringLiteral("Null"), QStringLiteral("Yellow"), QString()}, {0, 100, 200},
                                 {100, 200, 360});
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(c.GetItem(0), l); // inserted at Index1
    EXPECT_EQ(l->Cursor, -21);
    EXPECT_EQ(l->Items(1)->DegStart, 100);
    EXPECT_EQ(l->Items(2)->DegEnd, 360);
    EXPECT_EQ(l->Items(1)->Fill.Color, 0xFFFFFF00u);
    EXPECT_EQ(l->Items(2)->GridV, 2);
    EXPECT_TRUE(l->Items(2)->Wrap);
    const TCompassItem &a = *l->Items(0)->Items(0);
    EXPECT_EQ(a.Font.Size, 14);
    EXPECT_EQ(a.Color, 0xFF0000FFu);
    // An empty colour text means black for the font, while the text "Null" is accepted as a fill.
    EXPECT_EQ(l->Items(1)->Items(0)->Color, 0xFF000000u);
    EXPECT_TRUE(a.TextReverse);
    EXPECT_EQ(a.ShowPos, TShowPosition::LeftTop);
    EXPECT_EQ(a.ShowIO, TShowIO::ShowIn);
    EXPECT_FALSE(a.ShowRotate);
    EXPECT_TRUE(a.ShowTextO);
    EXPECT_EQ(a.FontScale, QPointF(1.5, 1.5));
    EXPECT_EQ(a.WordSpace, 1);
}

// Builds the symbol rings from their samples and checks the symbol in each cell. It also shows a
// difference to keep: the Divin and LS rings throw on bad colour lists, but AddLayerShape takes a
// default instead.
TEST(CompassBuilders, SymbolRingsAndSamples)
{
    UnitScale scale;
    TVadCompass c;
    c.SetSimpleLineColor(0xFF123456);
    TCustomCompassLayer *early = c.AddSampleDivin(-1, 0, 3, 1, 5, 3);
    TCustomCompassLayer *later = c.AddSampleDivin(10, 1, 3, 1, 5, 3);
    EXPECT_EQ(early->Size, 30);
    EXPECT_EQ(early->LayerType, TCompassLayerType::Divin);
    // Symbol numbers by cell, starting at the bottom and going clockwise. Each table holds 0 to 7
    // once; the second argument of AddSampleDivin, 0 or 1, picks the order.
    const int earlyDivin[8] = {0, 4, 3, 2, 1, 5, 6, 7};
    const int laterDivin[8] = {6, 7, 4, 5, 3, 0, 2, 1};
    for (int i = 0; i < 8; ++i) {
        auto *e = dynamic_cast<TCompassGridDivin *>(early->Items(i));
        auto *l = dynamic_cast<TCompassGridDivin *>(later->Items(i));
        ASSERT_TRUE(e && l);
        EXPECT_EQ(e->Divin, earlyDivin[i]) << i;
        EXPECT_EQ(l->Divin, laterDivin[i]) << i;
        // Cells are 45 degrees wide and start half a cell early, so cell 0 runs from 157.5 to
        // 202.5 and is centred on the bottom.
        EXPECT_EQ(e->DegStart, 157.5 + 45 * i);
        EXPECT_EQ(e->DivinFill.Color, 0xFF123456u);
        EXPECT_EQ(e->DivinStroke.Kind, bkNone);
        EXPECT_EQ(e->DivinSize, 5);
    }
    TCustomCompassLayer *ls = c.AddSampleLS(-1);
    EXPECT_EQ(ls->Size, 20);
    auto *ls3 = dynamic_cast<TCompassGridLS *>(ls->Items(3));
    ASSERT_NE(ls3, nullptr);
    EXPECT_EQ(ls3->LS, 3);
    EXPECT_EQ(ls3->LSDotSize, 5);
    EXPECT_EQ(ls3->LSDotFill.Color, 0xFF123456u);

    const int rings = c.GetCount();
    TVadCompass::TLayerParams p;
    EXPECT_THROW(c.AddLayerDivin(p, 0, 1, 1, 1, 1, TVadStroke{}, TVadBrush{}, QStringList(7, QStringLiteral("Null"))),
                 EVadRangeError);
    QStringList bad(8, QStringLiteral("Null"));
    // Bad only in the last entry, after seven good ones, and still no ring may be added.
    bad[7] = QStringLiteral("Bogus");
    EXPECT_THROW(c.AddLayerLS(p, 1, 1, 1, 0, bad), EVadConvertError);
    EXPECT_EQ(c.GetCount(), rings);

    TCustomCompassLayer *shapes = c.AddSampleShapeTest(-1);
    ASSERT_EQ(shapes->Count(), 24);
    auto *s23 = dynamic_cast<TCompassGridShape *>(shapes->Items(23));
    ASSERT_NE(s23, nullptr);
    EXPECT_EQ(s23->ShapeType, TShapeType::IY00);
    EXPECT_EQ(s23->ShapeFill.Color, 0xFFFF0000u);
    EXPECT_EQ(s23->Fill.Color, 0u);
    EXPECT_EQ(s23->FullBorderSpace, 3);
    // Colour texts that are no colour take the defaults.
    TCustomCompassLayer *odd = c.AddLayerShape(p, {19, 20}, {QStringLiteral("Bogus")}, {},
                                               {QStringLiteral("Red"), QStringLiteral("?")}, {}, {}, TTextRect{}, 0,
                                               0);
    auto *o0 = dynamic_cast<TCompassGridShape *>(odd->Items(0));
    auto *o1 = dynamic_cast<TCompassGridShape *>(odd->Items(1));
    ASSERT_TRUE(o0 && o1);
    // An unreadable stroke colour and a missing shape fill both become black, whereas the
    // unreadable cell fill "?" becomes white.
    EXPECT_EQ(o0->ShapeStroke.Color, 0xFF000000u);
    EXPECT_EQ(o0->ShapeFill.Color, 0xFF000000u);
    EXPECT_EQ(o0->Fill.Color, 0xFFFF0000u);
    EXPECT_EQ(o1->Fill.Color, 0xFFFFFFFFu);
    // Two cells of 180 degrees: the second starts at 180 + 180 = 360, which is not wrapped to 0.
    EXPECT_EQ(o1->DegStart, 360);

    EXPECT_FLOAT_EQ(TVadCompass::FixVertSize(10), 2);
}

TEST(CompassBuilders, DegreeSample)
{
    // A size of -1 gives 32. The outer line is drawn only for an outward scale that asks for it:
    // the inward row asks too and gets colour 0. The numbers sit at the bottom of their cells for
    // an outward scale and at the top for an inward one.
    const struct {
        TShowIO io;
        bool outLine;
        double size;
        float add, ten, five, one, half;
        TAlphaColor out;
        TShowPosition pos;
    } cases[] = {
        {TShowIO::ShowOut, true, -1, 32, 14.4f, 10.8f, 7.56f, 5.4f, 0xFF000000, TShowPosition::Bottom},
        {TShowIO::ShowOut, false, 20, 20, 9, 6.75f, 4.725f, 3.375f, 0, TShowPosition::Bottom},
        {TShowIO::ShowIn, true, 35, 35, 15.75f, 11.8125f, 8.26875f, 5.90625f, 0, TShowPosition::Top},
    };
    for (const auto &t : cases) {
        TVadCompass c;
        auto *deg = dynamic_cast<TCompassLayerDeg *>(c.AddSampleDegree(t.io, t.outLine, t.size));
        ASSERT_NE(deg, nullptr);
        EXPECT_EQ(deg->LayerName, QStringLiteral("刻度"));
        EXPECT_FLOAT_EQ(float(deg->DegLengthAdd), t.add);
        EXPECT_FLOAT_EQ(float(deg->DegLength10), t.ten);
        EXPECT_FLOAT_EQ(float(deg->DegLength5), t.five);
        EXPECT_FLOAT_EQ(float(deg->DegLength1), t.one);
        EXPECT_FLOAT_EQ(float(deg->DegLength05), t.half);
        EXPECT_EQ(deg->ShowIO, t.io);
        EXPECT_EQ(deg->OutStroke.Color, t.out);
        EXPECT_EQ(deg->Stroke05.Color, 0u);
        EXPECT_EQ(deg->Stroke5.Color, 0xFF000000u);
        EXPECT_TRUE(deg->LineAdd.isEmpty());
        ASSERT_EQ(c.GetCount(), 2);
        const TCustomCompassLayer &nums = *c.GetItem(1);
        EXPECT_EQ(nums.LayerName, QStringLiteral("度數"));
        EXPECT_EQ(nums.Size, 0);
        // Cells are 10 degrees wide, so turning the ring back by half a cell puts each number on
        // its mark: cell 9 runs from 270 to 280, with its middle at 275, and 275 - 5 = 270.
        EXPECT_EQ(nums.AngleAdj(), -5);
        ASSERT_EQ(nums.Count(), 36);
        // Cell 9 holds "90", centred at ring degree 270, which is bearing 90.
        const TCustomCompassGrid &g = *nums.Items(9);
        EXPECT_EQ(g.Items(0)->Text, QStringLiteral("90"));
        EXPECT_EQ((g.DegStart + g.DegEnd) / 2 + nums.AngleAdj(), 270);
        EXPECT_EQ(g.Items(0)->ShowPos, t.pos);
        EXPECT_EQ(g.Items(0)->Font.Family, QStringLiteral("Arial"));
        EXPECT_FLOAT_EQ(float(g.Items(0)->Font.Size), float(0.55 * t.add));
    }
}

// Checks the ready-made compass ring by ring, then uses a hit test to tie the texts to positions
// on the screen.
TEST(CompassBuilders, Seat24Sample)
{
    UnitScale scale;
    TVadCompass c;
    // This ring must be gone afterwards: the count of 5 shows that InitCompass_Seat24 replaces
    // what is there instead of adding to it.
    c.Add(new TCompassLayer);
    c.InitCompass_Seat24(true);
    ASSERT_EQ(c.GetCount(), 5);
    const double sizes[] = {25, 30, 50, 35, 0};
    const char16_t *names[] = {u"洛書", u"卦符", u"正針二十四山(地盤)", u"刻度", u"度數"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.GetItem(i)->Size, sizes[i]) << i;
        EXPECT_EQ(c.GetItem(i)->LayerName, QString::fromUtf16(names[i])) << i;
    }
    EXPECT_EQ(c.CenterMode(), TCenterMode::Stitch);
    // The radius is 245. The rings take 25 + 30 + 50 + 35 = 140 of it, and the number ring adds
    // nothing because its size is 0.
    EXPECT_EQ(c.size(), QSize(490, 490));
    TCustomCompassLayer &m = *c.GetItem(2);
    ASSERT_EQ(m.Count(), 24);
    // The 24 cells are 15 degrees wide, so -22.5 is one and a half cells. The first cell then runs
    // from 157.5 to 172.5 and the second, 子, from 172.5 to 187.5, centred on the bottom.
    EXPECT_EQ(m.AngleAdj(), -22.5);
    EXPECT_EQ(m.Items(0)->Items(0)->Text, QStringLiteral("壬"));
    EXPECT_EQ(m.Items(0)->Items(0)->ShowVH, TShowVH::Vert);
    EXPECT_EQ(m.Items(0)->Items(0)->Font.Size, 30);
    EXPECT_EQ(m.Items(23)->Items(0)->Text, QStringLiteral("亥"));
    // North (子, bearing 0) lies under the bottom edge at angle 0.
    int li = -1, gi = -1;
    TCustomCompassLayer *l = nullptr;
    TCustomCompassGrid *g = nullptr;
    // Straight down from the centre at (245, 245). The distance of 160 has to fall in the mountain
    // ring, which begins 25 + 30 = 55 outside the centre circle and is 50 wide.
    c.InLayer(245, 245 + 160, li, l, gi, g);
    EXPECT_EQ(li, 2);
    // Stops the test if no cell was found, since g is used on the next line.
    ASSERT_EQ(gi, 1);
    EXPECT_EQ(g->Items(0)->Text, QStringLiteral("子"));
}
