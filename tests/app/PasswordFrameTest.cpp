// The lock dialog on a plain host: its two shapes, emptied fields, and the keys
// and taps that close it.
#include "app/PasswordFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

// Puts its own host in the global FrameHost_ while it lives and gives the earlier one back at the
// end. Declare it before the frame, so that the frame is destroyed first, while the host still
// stands.
struct THost {
    QWidget Widget;
    TPlainFrameHost Host{&Widget};
    // Read by the member initializer, before the constructor body overwrites FrameHost_.
    TFrameHost *Saved = FrameHost_;
    THost()
    {
        Widget.resize(480, 640);
        // Qt counts a child as visible only while its ancestors are shown, so the isVisible()
        // checks depend on this.
        Widget.show();
        FrameHost_ = &Host;
    }
    ~THost() { FrameHost_ = Saved; }
};

// One way to close: Act performs it on a frame already shown, and Result is the ModalResult it
// must leave.
struct TCloseCase {
    const char *Name;
    std::function<void(TPasswordFrame &, THost &)> Act;
    int Result;
};

} // namespace

TEST(AppPasswordFrame, ShapesAndEmptiedFields)
{
    THost h;
    TPasswordFrame f;
    int closed = 0;
    f.ShowFrame(QStringLiteral("Enter"), 1, [&](TVadFrame *) { ++closed; });
    EXPECT_EQ(f.CaptionLabel->text(), QStringLiteral("Enter"));
    EXPECT_TRUE(f.PasswordEdit1->isVisible());
    EXPECT_FALSE(f.PasswordEdit2->isVisible());
    EXPECT_EQ(f.PasswordEdit1->echoMode(), QLineEdit::Password);
    // Without focus on the button, a tap on it leaves the keys in the password field.
    EXPECT_EQ(f.OkButton->focusPolicy(), Qt::NoFocus);
    QTest::keyClicks(f.PasswordEdit1, QStringLiteral("abc"));
    f.OkButtonClick();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.ModalResult, mrOk);

    // The set shape; an empty caption keeps the last one; the fields start empty.
    f.ShowFrame(QString(), 2, [&](TVadFrame *) { ++closed; });
    EXPECT_EQ(f.CaptionLabel->text(), QStringLiteral("Enter"));
    EXPECT_TRUE(f.PasswordEdit1->text().isEmpty());
    EXPECT_TRUE(f.PasswordEdit2->isVisible());
    // The first showing ended in mrOk, so mrNone here proves that showing the same frame again
    // resets the result.
    EXPECT_EQ(f.ModalResult, mrNone);
}

TEST(AppPasswordFrame, WaysToClose)
{
    const TCloseCase cases[] = {
        {"Escape", [](TPasswordFrame &, THost &h) { h.Host.SendKey(Qt::Key_Escape); }, mrCancel},
        {"hardware back", [](TPasswordFrame &, THost &h) { h.Host.SendKey(Qt::Key_Back); }, mrCancel},
        {"tap beside", [](TPasswordFrame &f, THost &) {
             QTest::mouseClick(f.BackRectangle, Qt::LeftButton, {}, QPoint(2, 2));
         }, mrCancel},
        {"Cancel", [](TPasswordFrame &f, THost &) { QTest::mouseClick(f.CancelButton, Qt::LeftButton); }, mrCancel},
        {"Return", [](TPasswordFrame &f, THost &) { QTest::keyClick(f.PasswordEdit1, Qt::Key_Return); }, mrOk},
        // Escape typed into the focused password field reaches the lock too.
        {"Escape in the field", [](TPasswordFrame &f, THost &) { QTest::keyClick(f.PasswordEdit1, Qt::Key_Escape); },
         mrCancel},
    };
    for (const TCloseCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new host and frame for each row, so no result or count carries over from the row
        // before.
        THost h;
        TPasswordFrame f;
        int closed = 0;
        f.ShowFrame(QString(), 1, [&](TVadFrame *) { ++closed; });
        c.Act(f, h);
        // Exactly one call: 0 would mean the frame stayed open, 2 that it reported its closing
        // twice.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(f.ModalResult, c.Result);
    }
    // Alt is swallowed and closes nothing.
    THost h;
    TPasswordFrame f;
    int closed = 0;
    f.ShowFrame(QString(), 1, [&](TVadFrame *) { ++closed; });
    EXPECT_TRUE(h.Host.SendKey(Qt::Key_Alt));
    EXPECT_EQ(closed, 0);
}
