/*
 * Checks the selection frame that is dragged and resized by its handles inside a 400 by 400
 * parent. Most tests set the bounds in the parent's coordinates, then call the mouse methods
 * directly with points relative to the frame's top-left corner, and compare the new bounds. The
 * last test sends real Qt events, whose points also include the widget's margin.
 */
#include "ui/Objects.h"
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
using H = TVadSelection::TGrabHandle;

struct SelectionFixture : ::testing::Test {
    std::unique_ptr<QWidget> parent;
    // Owned by parent, which deletes it as its child widget.
    TVadSelection *sel = nullptr;
    int tracks = 0;
    void SetUp() override
    {
        parent = std::make_unique<QWidget>();
        parent->resize(400, 400);
        sel = new TVadSelection(parent.get());
        sel->OnTrack = [this](TVadSelection *) { ++tracks; };
    }
    // Presses at a frame-local point, moves to another, releases.
    void drag(QPointF From, QPointF To)
    {
        // Each drag is one press, one move and one release. The distance from the first point to
        // the second is what counts, and the release at the same point must not shift the frame
        // again.
        sel->MouseDown(Qt::LeftButton, From);
        sel->MouseMove(Qt::LeftButton, To);
        sel->MouseUp(Qt::LeftButton, To);
    }
};

void expectRect(const QRectF &R, double X, double Y, double W, double Hh)
{
    EXPECT_NEAR(R.x(), X, 1e-6);
    EXPECT_NEAR(R.y(), Y, 1e-6);
    EXPECT_NEAR(R.width(), W, 1e-6);
    EXPECT_NEAR(R.height(), Hh, 1e-6);
}
}

TEST_F(SelectionFixture, HandlesFoundInOrderAndBottomCentreAboveTheEdge)
{
    // The frame is 100 by 60. A point 2 beyond the left or right edge still hits its handle, but
    // the bottom centre handle ends at the edge: y 55 and 59 hit it, 61 does not.
    sel->SetBounds(QRectF(100, 100, 100, 60));
    struct Case {
        QPointF p;
        H h;
    } const cases[] = {
        {{0, 0}, H::LeftTop},       {{100, 0}, H::RightTop},     {{100, 60}, H::RightBottom},
        {{0, 60}, H::LeftBottom},   {{-2, 30}, H::CenterLeft},   {{50, 2}, H::CenterTop},
        {{102, 30}, H::CenterRight}, {{50, 59}, H::CenterBottom}, {{50, 55}, H::CenterBottom},
        {{50, 61}, H::None},        {{50, 30}, H::None},         {{110, 30}, H::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y());
        EXPECT_EQ(sel->GetHandleForPoint(c.p), c.h);
    }
    EXPECT_TRUE(sel->PointInObjectLocal(QPointF(50, 30)));
    // Outside the frame, yet within reach of the top-left handle, so it counts as part of the
    // object.
    EXPECT_TRUE(sel->PointInObjectLocal(QPointF(-2, -2)));
    EXPECT_FALSE(sel->PointInObjectLocal(QPointF(-10, 30)));
}

TEST_F(SelectionFixture, SettersClampTheirValues)
{
    sel->SetMinSize(0);
    EXPECT_EQ(sel->MinSize(), 1);
    sel->SetMinSize(-5);
    EXPECT_EQ(sel->MinSize(), 1);
    sel->SetGripSize(0.5f);
    EXPECT_EQ(sel->GripSize(), 1.0f);
    sel->SetHandleOpacity(2);
    EXPECT_EQ(sel->HandleOpacity(), 1.0f);
    sel->SetHandleOpacity(-1);
    EXPECT_EQ(sel->HandleOpacity(), 0.0f);
    // The widget reaches GripSize + 1 beyond the frame for the handles.
    sel->SetGripSize(20);
    sel->SetBounds(QRectF(50, 60, 100, 80));
    // The margin is 20 + 1 = 21 on each side: 50 - 21 = 29, 60 - 21 = 39, 100 + 42 = 142 and 80 +
    // 42 = 122.
    EXPECT_EQ(sel->geometry(), QRect(29, 39, 142, 122));
}

TEST_F(SelectionFixture, ResizeStopsAtTheMinimumKeepingTheOppositeCorner)
{
    sel->SetBounds(QRectF(100, 100, 100, 100));
    drag({100, 100}, {-50, -50}); // RightBottom past the top-left corner
    // The pull of -150 would turn the frame inside out; it stops at the default minimum of 15.
    expectRect(sel->Bounds(), 100, 100, 15, 15);
    sel->SetBounds(QRectF(100, 100, 100, 100));
    drag({0, 0}, {150, 120}); // LeftTop past the bottom-right corner
    // The right and bottom edges stay at 200, so the corner stops at 200 - 15 = 185.
    expectRect(sel->Bounds(), 185, 185, 15, 15);
    sel->SetBounds(QRectF(100, 100, 100, 100));
    drag({0, 50}, {-30, 80}); // an edge handle changes only its own dimension
    // The left edge moves from 100 to 70 and the width grows by the same 30; the 30 downwards is
    // ignored.
    expectRect(sel->Bounds(), 70, 100, 130, 100);
    // Dragging beyond the parent stops at its edge.
    sel->SetBounds(QRectF(100, 100, 100, 100));
    drag({100, 100}, {500, 500});
    // The parent ends at 400, so 300 is left from a corner at 100.
    expectRect(sel->Bounds(), 100, 100, 300, 300);
    EXPECT_GT(tracks, 0);
}

TEST_F(SelectionFixture, ProportionalFollowsTheRatioTakenAtThePress)
{
    // Switched on before the bounds are set, so the ratio 2 has to come from the 200 by 100 frame
    // found at the press.
    sel->SetProportional(true);
    sel->SetBounds(QRectF(100, 100, 200, 100));
    drag({200, 50}, {300, 60}); // CenterRight: width 300, height from the ratio 2
    expectRect(sel->Bounds(), 100, 100, 300, 150);
    sel->SetBounds(QRectF(100, 100, 200, 100));
    drag({100, 100}, {100, 150}); // CenterBottom: height-driven
    // The height grows by 50 to 150 and the width follows as 150 × 2 = 300, with the left edge
    // kept.
    expectRect(sel->Bounds(), 100, 100, 300, 150);
    // Below the minimum the smaller side stops at it.
    sel->SetBounds(QRectF(100, 100, 200, 100));
    drag({200, 100}, {1, 1});
    // The height stops at 15 and the width at 15 × 2 = 30, so the ratio holds at the minimum too.
    expectRect(sel->Bounds(), 100, 100, 30, 15);
    // A step the parent would cut out of ratio leaves the frame as it was.
    sel->SetBounds(QRectF(100, 100, 200, 100));
    drag({200, 50}, {299, 50}); // width 299 needs height 149.5: fits
    expectRect(sel->Bounds(), 100, 100, 299, 149.5);
    sel->SetBounds(QRectF(100, 300, 200, 100));
    drag({200, 50}, {299, 50}); // height 150 would pass the bottom edge
    // The bottom would be at 300 + 149.5 = 449.5, past 400. Cutting the height alone would break
    // the ratio, so the whole step is dropped.
    expectRect(sel->Bounds(), 100, 300, 200, 100);
}

TEST_F(SelectionFixture, MovingStaysInsideTheParentAndGesturesBlockIt)
{
    sel->SetBounds(QRectF(100, 100, 100, 100));
    drag({50, 50}, {450, 40});
    // A press away from the handles moves the frame: x would be 100 + 400 = 500 but stops at 400 -
    // 100 = 300, and y becomes 100 - 10 = 90.
    expectRect(sel->Bounds(), 300, 90, 100, 100);
    drag({50, 50}, {-500, -500});
    expectRect(sel->Bounds(), 0, 0, 100, 100);
    sel->SetParentBounds(false);
    drag({50, 50}, {20, 50});
    // Without the parent's limits the frame may leave it: 0 - 30 = -30.
    expectRect(sel->Bounds(), -30, 0, 100, 100);
    sel->IsGusture = true;
    // One drag starts in the body and one on the bottom-right handle, so both moving and resizing
    // are shown to be blocked.
    drag({50, 50}, {100, 100});
    drag({100, 100}, {200, 200});
    expectRect(sel->Bounds(), -30, 0, 100, 100);
}

TEST_F(SelectionFixture, PointerEventsReachTheFrameAndReleaseFiresOnChange)
{
    parent->show();
    sel->SetBounds(QRectF(100, 100, 100, 100));
    int changes = 0;
    sel->OnChange = [&](TVadSelection *) { ++changes; };
    const QPoint m(4, 4); // the widget's margin: GripSize 3 + 1
    // Qt gives points relative to the widget, so the frame's corner (100, 100) is at (104, 104)
    // there.
    QTest::mousePress(sel, Qt::LeftButton, {}, m + QPoint(100, 100));
    EXPECT_EQ(sel->ActiveHandle(), H::RightBottom);
    QTest::mouseRelease(sel, Qt::LeftButton, {}, m + QPoint(100, 100));
    // OnChange comes with the release even though the pointer never moved.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sel->ActiveHandle(), H::None);
    // Hovering marks the handle under the pointer.
    sel->MouseMove(Qt::NoButton, QPointF(0, 0));
    EXPECT_EQ(sel->HotHandle(), H::LeftTop);
    sel->DoMouseLeave();
    EXPECT_EQ(sel->HotHandle(), H::None);
}
