#include "compass/CompassFrame.h"
#include "common/ChildDeadline.h"
#include "common/InputQueryAnswer.h"
#include "common/TestImage.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include <QtCore/QTimer>
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "ui/VirtualKeyboard.h"
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Readings handed to the screen by the test.
struct FakeSensors : TCompassSensors {
    bool heading = true;
    bool motion = true;
    double degrees = 0;
    double ax = 0, ay = 0;
    TScreenOrientation orientation = TScreenOrientation::InvertedLandscape; // heading as read
    bool headingOn = false, motionOn = false;

    bool HasHeadingSensor() override { return heading; }
    bool SetHeadingActive(bool V) override { return headingOn = V && heading; }
    bool SetMotionActive(bool V) override { return motionOn = V && motion; }
    bool Heading(double &D) override
    {
        D = degrees;
        return headingOn;
    }
    bool Acceleration(double &X, double &Y) override
    {
        X = ax;
        Y = ay;
        return motionOn;
    }
    TScreenOrientation Orientation() override { return orientation; }
};

struct CompassFrameFixture : ::testing::Test {
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    std::unique_ptr<TCompassFrame> frame;
    FakeSensors *sensors = nullptr;
    QStringList messages;

    void SetUp() override
    {
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(2); // Traditional Chinese texts
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
        DialogHooks.ShowMessage = [this](QWidget *, const QString &T) { messages << T; };
        frame = std::make_unique<TCompassFrame>();
        auto s = std::make_unique<FakeSensors>();
        sensors = s.get();
        frame->SetSensors(std::move(s));
    }
    void TearDown() override
    {
        frame.reset();
        FrameHost_ = nullptr;
        DialogHooks.ShowMessage = nullptr;
        window.reset();
        lang.reset();
    }
    // Shows the screen and starts the sensors as its start-up timer would.
    void show()
    {
        frame->ShowFrame(QString(), 0, [](TVadFrame *) {});
        frame->ActiveSensorTimerTimer();
    }
    void typeAngle(bool Toward, const QString &Text, Qt::Key Key = Qt::Key_Return)
    {
        EXPECT_TRUE(testutil::answerInputQuery(Text, Key, [&] { frame->TowardLabelClick(Toward); }).Asked);
    }
};

} // namespace

TEST_F(CompassFrameFixture, SensorsStartOnlyWithHeadingAndMotion)
{
    struct Row {
        const char *name;
        bool heading, motion;
        bool timer, autoMode, message;
    } rows[] = {
        {"both", true, true, true, true, false},
        // A heading without motion runs no sensor timer.
        {"heading only", true, false, false, true, false},
        // No heading: the message, and the face turns by hand only.
        {"no heading", false, true, false, false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        sensors->heading = r.heading;
        sensors->motion = r.motion;
        show();
        EXPECT_EQ(frame->CompassTimer->isActive(), r.timer);
        EXPECT_EQ(frame->HasHeading, r.heading);
        EXPECT_EQ(frame->AutoMode, r.autoMode);
        EXPECT_EQ(messages.contains(Translate("NoHeading")), r.message);
        EXPECT_EQ(frame->MoveBtnImage->isVisibleTo(frame->SeatLayout), !r.autoMode);
        if (!r.heading) {
            // Auto mode cannot be chosen; typing still works.
            frame->AutoBtnImageClick();
            EXPECT_FALSE(frame->AutoMode);
            typeAngle(false, "90");
            EXPECT_FLOAT_EQ(frame->SeatAngle, 90);
        }
        // Closing switches every sensor off.
        frame->Close();
        EXPECT_FALSE(frame->CompassTimer->isActive());
        EXPECT_FALSE(sensors->headingOn);
        EXPECT_FALSE(sensors->motionOn);
    }
}

TEST_F(CompassFrameFixture, HeadingTurnsTheFaceTheShortWay)
{
    show();
    struct Row {
        double heading;
        TScreenOrientation o;
        float faceRotation, seat;
    } rows[] = {
        {350, TScreenOrientation::InvertedLandscape, 10, 350},
        // 350 to 10: the face turns 20 degrees back, not 340 forward.
        {10, TScreenOrientation::InvertedLandscape, -10, 10},
        {20, TScreenOrientation::InvertedLandscape, 340, 20},
        // Portrait adds 90, inverted portrait 270, landscape 180.
        {260, TScreenOrientation::Portrait, 10, 350},
        {80, TScreenOrientation::InvertedPortrait, 10, 350},
        {170, TScreenOrientation::Landscape, 10, 350},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.heading);
        sensors->degrees = r.heading;
        sensors->orientation = r.o;
        const float old = frame->OldHeading;
        frame->CompassTimerTimer();
        EXPECT_FLOAT_EQ(frame->CompassImage.Rotation, r.faceRotation);
        EXPECT_FLOAT_EQ(frame->PointerImage.Rotation, r.faceRotation);
        EXPECT_LE(std::abs(frame->CompassImage.Rotation - frame->OldHeading1), 180) << old;
        EXPECT_NEAR(frame->SeatAngle, r.seat, 1e-3);
        EXPECT_NEAR(frame->TowardAngle, std::fmod(r.seat + 180, 360), 1e-3);
    }
    // Manual mode keeps the face; the needle still follows.
    frame->AutoBtnImageClick();
    EXPECT_FALSE(frame->AutoMode);
    const double face = frame->CompassImage.Rotation;
    sensors->orientation = TScreenOrientation::InvertedLandscape;
    sensors->degrees = 90;
    frame->CompassTimerTimer();
    EXPECT_EQ(frame->CompassImage.Rotation, face);
    EXPECT_FLOAT_EQ(frame->PointerImage.Rotation, 270);
    // Back to auto: the face takes the needle's turn.
    frame->AutoBtnImageClick();
    EXPECT_FLOAT_EQ(frame->CompassImage.Rotation, 270);
    EXPECT_NEAR(frame->SeatAngle, 90, 1e-3);
}

TEST_F(CompassFrameFixture, TypedAnglesAndReadOut)
{
    show();
    frame->AutoBtnImageClick(); // manual
    ASSERT_FALSE(frame->AutoMode);
    struct Row {
        bool toward;
        QString text;
        float seat, toward_;
        int mountain; // Seat24Str index of the seat
    } rows[] = {
        {true, "45", 225, 45, 16},
        {false, "0", 0, 180, 1},
        {false, "180", 180, 0, 13},
        {false, "-90", 270, 90, 19},
        {false, "725.5", 5.5f, 185.5f, 1},
        {false, "abc", 0, 180, 1}, // not a number counts as 0
        {false, "inf", 0, 180, 1},
        {true, "nan", 180, 0, 13},
        {false, "1e39", 0, 180, 1}, // past a Single's range: none
        {true, "-1e39", 180, 0, 13},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        typeAngle(r.toward, r.text);
        EXPECT_NEAR(frame->SeatAngle, r.seat, 1e-3);
        EXPECT_NEAR(frame->TowardAngle, r.toward_, 1e-3);
        const QStringList seat = frame->SeatLabel->text().split('\n');
        ASSERT_EQ(seat.size(), 2);
        EXPECT_EQ(seat[0], TCompassFrame::CompassSK64Str(r.seat));
        EXPECT_TRUE(seat[1].startsWith(QStringLiteral("▼") + Seat24Str[r.mountain] + QStringLiteral("山："))) << seat[1].toStdString();
        EXPECT_TRUE(seat[1].contains(QString::number(r.seat, 'f', 2))) << seat[1].toStdString();
        const QStringList toward = frame->TowardLabel->text().split('\n');
        ASSERT_EQ(toward.size(), 2);
        EXPECT_TRUE(toward[0].startsWith(QStringLiteral("▲"))) << toward[0].toStdString();
        EXPECT_EQ(toward[1], TCompassFrame::CompassSK64Str(r.toward_));
    }
    EXPECT_EQ(Seat24Str[1], QStringLiteral("子"));
    EXPECT_EQ(Seat24Str[13], QStringLiteral("午"));
    // Cancelling the question changes nothing; auto mode ignores taps on the labels.
    typeAngle(false, QStringLiteral("90"), Qt::Key_Escape);
    EXPECT_NEAR(frame->SeatAngle, 180, 1e-3);
    frame->AutoBtnImageClick();
    EXPECT_EQ(testutil::promptsDuring([&] { frame->TowardLabelClick(true); }), 0);
}

TEST_F(CompassFrameFixture, HexagramLine)
{
    // Mansion and sector text of a few bearings; a sector below 0 gives nothing.
    EXPECT_TRUE(TCompassFrame::CompassSK64Str(-6).isEmpty());
    EXPECT_TRUE(TCompassFrame::CompassSK64Str(0).endsWith(QStringLiteral("  ") +
                                                          TCompassFrame::Star28DegStr(AngleToStar28(0))));
    EXPECT_EQ(TCompassFrame::Star28DegStr(16), QStringLiteral("觜火半°"));
    EXPECT_TRUE(TCompassFrame::Star28DegStr(28).isEmpty());
    for (double a : {0.0, 5.6, 90.0, 180.0, 359.9})
        EXPECT_FALSE(TCompassFrame::CompassSK64Str(a).isEmpty()) << a;
}

TEST_F(CompassFrameFixture, DragZoomPanAndReset)
{
    show();
    frame->AutoBtnImageClick();
    typeAngle(false, "0");
    const QPointF c(frame->DropLayout->width() / 2.0, frame->DropLayout->height() / 2.0);
    // A quarter turn clockwise on the screen turns the face by 90.
    frame->DropLayoutMouseDown(c + QPointF(100, 0));
    EXPECT_TRUE(frame->IsDraging);
    frame->DropLayoutMouseMove(c + QPointF(0.0001, 100));
    frame->DropLayoutMouseUp(c + QPointF(0.0001, 100));
    EXPECT_FALSE(frame->IsDraging);
    EXPECT_NEAR(frame->CompassImage.Rotation, 90, 0.01);
    EXPECT_NEAR(frame->SeatAngle, 270, 0.01);
    // A move straight above the centre is ignored.
    frame->DropLayoutMouseDown(c + QPointF(100, 0));
    frame->DropLayoutMouseMove(c + QPointF(0, -50));
    EXPECT_NEAR(frame->CompassImage.Rotation, 90, 0.01);
    frame->DropLayoutMouseUp(c);

    // Zoom: the face grows about its centre, but never to 100 or 3000.
    const QRectF face0 = frame->CompassImage.Rect;
    frame->ZoomGesture(200, true);
    frame->ZoomGesture(260, false);
    EXPECT_NEAR(frame->CompassImage.Rect.width(), face0.width() + 60, 1e-6);
    EXPECT_EQ(frame->CompassImage.Rect.center(), face0.center());
    EXPECT_NEAR(frame->PointerImage.Rect.height(), (face0.width() + 60) * 0.135, 1e-6);
    const double w = frame->CompassImage.Rect.width();
    frame->ZoomGesture(int(260 - w + 100), false); // would give exactly 100
    EXPECT_EQ(frame->CompassImage.Rect.width(), w);
    frame->ZoomGesture(0, true);
    frame->ZoomGesture(int(3000 - w), false); // exactly 3000
    EXPECT_EQ(frame->CompassImage.Rect.width(), w);

    // Pan moves the face only with the move mode on (or in auto mode).
    frame->PanGesture(QPointF(10, 10), true);
    frame->PanGesture(QPointF(30, 40), false);
    EXPECT_EQ(frame->CompassImage.Rect.width(), w);
    const QPointF at = frame->CompassImage.Rect.topLeft();
    EXPECT_EQ(frame->CompassImage.Rect.topLeft(), at);
    frame->MoveBtnImageClick();
    EXPECT_TRUE(frame->MoveMode);
    EXPECT_DOUBLE_EQ(frame->MoveBtnImage->Opacity, 0.6);
    frame->PanGesture(QPointF(10, 10), true);
    frame->PanGesture(QPointF(30, 40), false);
    EXPECT_EQ(frame->CompassImage.Rect.topLeft(), at + QPointF(20, 30));
    // Double tap puts the face back.
    frame->DoubleTap();
    EXPECT_EQ(frame->CompassImage.Rect,
              QRectF(0, 0, frame->CompassImageWH, frame->CompassImageWH));
}

TEST_F(CompassFrameFixture, TiltMovesTheBubbleAndTheScreenPaints)
{
    show();
    const QRectF f = frame->CompassImage.Rect;
    const QSizeF b = frame->BallImage.Rect.size();
    EXPECT_NEAR(b.width(), f.width() * 0.035, 1e-6);
    sensors->ax = 0.5;
    sensors->ay = -0.25;
    sensors->orientation = TScreenOrientation::InvertedLandscape; // swap, then b := -b
    frame->CompassTimerTimer();
    const double k = f.width() * 0.13;
    const double a = -0.25 * k, bb = -(0.5 * k);
    EXPECT_NEAR(frame->OldBallX, f.left() + f.width() / 2 - b.width() / 2 - a, 1e-3);
    EXPECT_NEAR(frame->OldBallY, f.top() + f.width() / 2 - b.height() / 2 + bb, 1e-3);
    // The face, needle, bubble and cross paint without a fault.
    QImage shot(frame->DropLayout->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::black);
    frame->DropLayout->render(&shot);
    EXPECT_NE(shot.pixel(shot.width() / 2, shot.height() / 2), qRgb(0, 0, 0));
    EXPECT_FALSE(TCompassFrame::FacePicture().isNull());
    EXPECT_EQ(TCompassFrame::FacePicture().size(), QSize(1000, 1000));
}

// The face picture the screen is given has become another user's pipe by the
// time the screen opens it, or stands as a link: the screen waits on nothing,
// reads through no link and keeps its own face. A picture file replaces it.
// A read that opens the pipe would wait for ever: the cases run in a child,
// under the suite's wait.
TEST_F(CompassFrameFixture, AFacePictureThatIsAPipeOrALinkIsLeftWithoutWaiting)
{
    static const char kChild[] = "VELMORA_COMPASS_FACE_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    QTemporaryDir dir;
    const auto [pic, pipe, link] = testutil::pickedNames(dir, QStringLiteral("face.png"), {40, 30}, Qt::red);
    const struct {
        QString File;
        bool Taken;
    } cases[] = {{pipe, false}, {link, false}, {pic, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        frame = std::make_unique<TCompassFrame>();
        frame->SetSensors(std::make_unique<FakeSensors>());
        frame->ShowFrame(QString(), 0, [](TVadFrame *) {}, c.File);
        EXPECT_EQ(frame->FacePictureInUse().size(), c.Taken ? QSize(40, 30) : QSize(1000, 1000));
    }
}
