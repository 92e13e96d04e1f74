// Zoom and pan of an HTML panel by hand: Ctrl+wheel, pinch, drag, long press.
#include "common/Wait.h"
#include "ui/HtmlZoom.h"

#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds one panel with its zoom attached. The tests send events to the panel's viewport and check
// the zoom value together with what follows from it: font size, picture width and scroll position.
class HtmlZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Small against the 80 paragraphs below, so the vertical scroll bar has room to move in
        // the pan checks.
        panel.resize(300, 200);
        QImage pic(40, 20, QImage::Format_RGB32);
        pic.fill(Qt::red);
        // The img tag finds its picture under this name without a file. Its width of 40 is what
        // the tests multiply by the zoom.
        panel.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")), pic);
        QString html = QStringLiteral("<p><img src=\"pic.png\"></p>");
        for (int i = 0; i < 80; ++i)
            html += QStringLiteral("<p>line %1 with some words to wrap over the panel</p>").arg(i);
        panel.setHtml(html);
        panel.show();
        zoom = THtmlZoom::Attach(&panel);
    }
    QWidget *view() { return panel.viewport(); }
    // Positive Notches turn the wheel up. Qt counts 120 units of angle to a notch, so -2 sends
    // -240. sendEvent delivers at once, so the caller can check the result on its next line.
    void wheel(int Notches, Qt::KeyboardModifiers Mods)
    {
        const QPointF at(view()->rect().center());
        QWheelEvent e(at, view()->mapToGlobal(at), QPoint(), QPoint(0, Notches * 120), Qt::NoButton, Mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &e);
    }
    // Value is the change in scale, not the factor: from zoom 1, 1.0 leads to 2 and -0.5 to 0.5.
    void pinch(double Value)
    {
        const QPointF at(view()->rect().center());
        QNativeGestureEvent e(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at,
                              view()->mapToGlobal(at), view()->mapToGlobal(at), Value, QPointF());
        QApplication::sendEvent(view(), &e);
    }
    // The first picture's shown width.
    double pictureWidth()
    {
        // Reads the width set in the image format, not the bitmap's own size. Without a picture
        // the result is -1, which matches no expected width.
        for (QTextBlock b = panel.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    return it.fragment().charFormat().toImageFormat().width();
        return -1;
    }

    QTextBrowser panel;
    THtmlZoom *zoom = nullptr;
};

TEST_F(HtmlZoomTest, CtrlWheelAndPinchZoomWithinTheBounds)
{
    // Taken before any zooming, since the panel's font size changes with the zoom.
    const double base = panel.font().pointSizeF();
    EXPECT_EQ(THtmlZoom::Attach(&panel), zoom); // one per panel
    EXPECT_EQ(THtmlZoom::Of(&panel), zoom);
    struct Case {
        const char *what;
        int notches;       // Ctrl+wheel; 0: pinch by value
        double pinchValue; // the touchpad's scale step
        // A notch is a factor of 1.1, so two down give 1 / 1.21, about 0.826. 200 notches would
        // pass a hundred million, so those rows end at the bounds.
        double expect;     // the zoom from 1
    } cases[] = {
        {"one notch up", 1, 0, 1.1},
        {"two notches down", -2, 0, 1 / 1.21},
        {"pinch out", 0, 1.0, 2.0},
        {"pinch in", 0, -0.5, 0.5},
        {"far up stops at 100", 200, 0, 100},
        {"far down stops at 0.1", -200, 0, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zoom->SetZoom(1);
        if (c.notches)
            wheel(c.notches, Qt::ControlModifier);
        else
            pinch(c.pinchValue);
        EXPECT_NEAR(zoom->Zoom(), c.expect, 1e-9);
        // Text and pictures follow.
        EXPECT_NEAR(panel.font().pointSizeF(), base * c.expect, 1e-6);
        EXPECT_NEAR(pictureWidth(), 40 * c.expect, 1e-6);
    }
    // Without Ctrl the wheel pans and keeps the zoom.
    zoom->SetZoom(2);
    // Read after SetZoom, so that only the wheel can account for the difference.
    const int top = panel.verticalScrollBar()->value();
    wheel(-3, Qt::NoModifier);
    EXPECT_GT(panel.verticalScrollBar()->value(), top);
    EXPECT_DOUBLE_EQ(zoom->Zoom(), 2);
    // New content is shown at the zoom; back at 1 the picture has its own size.
    panel.setHtml(QStringLiteral("<p><img src=\"pic.png\" width=\"30\"></p>"));
    // setHtml replaced the whole document while the zoom stayed at 2: the tag's 30 becomes 60.
    EXPECT_NEAR(pictureWidth(), 60, 1e-6);
    zoom->SetZoom(1);
    EXPECT_NEAR(pictureWidth(), 30, 1e-6);
}

TEST_F(HtmlZoomTest, ALongPressResetsTheZoomAndADragPans)
{
    const QPoint c = view()->rect().center();
    struct Case {
        const char *what;
        int moveBy;   // pixels dragged before holding
        bool reset;   // the zoom is back at 1
        bool scrolled;
    } cases[] = {
        {"held still", 0, true, false},
        {"a tremble within the drag distance", 1, true, false},
        {"dragged up", 60, false, true},
    };
    for (const Case &c0 : cases) {
        SCOPED_TRACE(c0.what);
        zoom->SetZoom(3);
        // From 0, a value above 0 afterwards can only come from the drag.
        panel.verticalScrollBar()->setValue(0);
        QTest::mousePress(view(), Qt::LeftButton, {}, c);
        if (c0.moveBy)
            QTest::mouseMove(view(), c - QPoint(0, c0.moveBy));
        // The button is still down while the timer runs. In the last row the drag must have ended
        // the hold, or the zoom would not stay at 3.
        ASSERT_TRUE(testutil::letTimersRun(THtmlZoom::LongPressMs + 100)); // the hold timer has run
        QTest::mouseRelease(view(), Qt::LeftButton, {}, c - QPoint(0, c0.moveBy));
        EXPECT_DOUBLE_EQ(zoom->Zoom(), c0.reset ? 1.0 : 3.0);
        EXPECT_EQ(panel.verticalScrollBar()->value() > 0, c0.scrolled);
    }
    // A short tap changes nothing.
    zoom->SetZoom(3);
    // The release comes right after the press, so the wait below shows that it called off the
    // hold.
    QTest::mouseClick(view(), Qt::LeftButton, {}, c);
    ASSERT_TRUE(testutil::letTimersRun(THtmlZoom::LongPressMs + 100)); // the hold timer has run
    EXPECT_DOUBLE_EQ(zoom->Zoom(), 3.0);
}

} // namespace
