/*
 * Opens a photo editing frame in a real window and works it through its buttons and setters. A
 * picture goes in through a pointer, is cropped or turned by OK, and is read back from the same
 * image; Cancel must leave it alone. The selection is set in screen units but checked in picture
 * pixels, so the checks hold at whatever scale the panel shows the picture.
 */
#include "ui/Objects.h"
#include "ui/PhotoEditFrame.h"
#include "ui/VirtualKeyboard.h"
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A picture with a distinct colour at every pixel.
QImage pattern(int W, int H)
{
    QImage img(W, H, QImage::Format_ARGB32);
    // Red holds x and green holds y, modulo 256, so a test can tell from a pixel where it came
    // from: (200, 150) gives red 200 and green 150.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.setPixel(x, y, qRgba(x % 256, y % 256, (x * 7 + y * 3) % 256, 255));
    return img;
}

// The frame finds its window through the global FrameHost_, so the window and host are made and
// the pointer set before the frame.
struct PhotoFixture : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    std::unique_ptr<TPhotoEditFrame> frame;
    QImage photo;
    int closed = 0;
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 960);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
        frame = std::make_unique<TPhotoEditFrame>();
    }
    void TearDown() override
    {
        // The frame goes first, while the host it was shown in and the photo it points to are
        // still alive; the global is cleared before the host is destroyed with the fixture.
        frame.reset();
        FrameHost_ = nullptr;
    }
    void show(const QImage &Img)
    {
        // The frame gets the address of the fixture's own copy, so the result of OK lands in photo
        // while the caller's image stays as the reference.
        photo = Img;
        frame->PhotoBitmap = &photo;
        frame->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    }
    QPushButton *ratio(const char *Name) { return frame->findChild<QPushButton *>(QLatin1String(Name)); }
};

void expectRect(const QRectF &R, double X, double Y, double W, double Hh, double Tol)
{
    EXPECT_NEAR(R.x(), X, Tol);
    EXPECT_NEAR(R.y(), Y, Tol);
    EXPECT_NEAR(R.width(), W, Tol);
    EXPECT_NEAR(R.height(), Hh, Tol);
}
}

TEST(PhotoEdit, EnlargementGrowsWithAngleAndAspect)
{
    // The values fit 1 + |angle| / 60 × longer side / shorter side: 15 / 60 × 400 / 300 gives
    // 0.3333, and 6 / 60 × 1 gives 0.1. Neither the sign of the angle nor the picture's
    // orientation matters, and an empty rectangle gives 1.
    EXPECT_NEAR(TPhotoEditFrame::Enlargement(15, QRectF(0, 0, 400, 300)), 1.3333, 1e-4);
    EXPECT_NEAR(TPhotoEditFrame::Enlargement(-15, QRectF(0, 0, 300, 400)), 1.3333, 1e-4);
    EXPECT_DOUBLE_EQ(TPhotoEditFrame::Enlargement(0, QRectF(0, 0, 400, 300)), 1.0);
    EXPECT_DOUBLE_EQ(TPhotoEditFrame::Enlargement(6, QRectF(0, 0, 100, 100)), 1.1);
    EXPECT_DOUBLE_EQ(TPhotoEditFrame::Enlargement(6, QRectF()), 1.0);
}

TEST_F(PhotoFixture, UntouchedOkReturnsThePictureUnchanged)
{
    const QImage original = pattern(400, 300);
    show(original);
    expectRect(frame->SelectionSrcRect(), 0, 0, 400, 300, 1e-3);
    QTest::mouseClick(frame->OkButton, Qt::LeftButton);
    EXPECT_EQ(frame->ModalResult, mrOk);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(photo.size(), original.size());
    EXPECT_EQ(photo.format(), original.format());
    // Exact equality, with no tolerance: with no turn and no crop the picture must not be
    // resampled.
    EXPECT_EQ(photo, original);
}

TEST_F(PhotoFixture, CancelLeavesThePicture)
{
    const QImage original = pattern(400, 300);
    show(original);
    // Both a turn and a crop are pending, so Cancel has something to discard.
    frame->SetAngle(10);
    frame->Selection1->SetBounds(QRectF(10, 10, 50, 50));
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    EXPECT_EQ(frame->ModalResult, mrCancel);
    EXPECT_EQ(photo, original);
}

TEST_F(PhotoFixture, RatioChoiceStartsWithTheLargestCentredRectangle)
{
    show(pattern(400, 300));
    QTest::mouseClick(frame->RatioButton, Qt::LeftButton);
    EXPECT_TRUE(frame->RatioBackRectangle->isVisible());
    QTest::mouseClick(ratio("Ratio34SB"), Qt::LeftButton);
    EXPECT_FALSE(frame->RatioBackRectangle->isVisible());
    EXPECT_EQ(frame->RatioButton->text(), QStringLiteral("比例：3:4"));
    EXPECT_EQ(frame->NowRatioX, 3);
    EXPECT_EQ(frame->NowRatioY, 4);
    EXPECT_TRUE(frame->Selection1->Proportional());
    // Full height 300 gives a width of 300 × 3 / 4 = 225, centred at (400 - 225) / 2 = 87.5.
    expectRect(frame->SelectionSrcRect(), 87.5, 0, 225, 300, 1e-3);
    // Portrait ratio on a portrait picture is full height too; 3:2 on landscape is full width.
    frame->RatioSBClick(ratio("Ratio32SB"));
    // Full width 400 gives a height of 400 × 2 / 3 = 266.67, centred at (300 - 266.67) / 2 =
    // 16.67.
    expectRect(frame->SelectionSrcRect(), 0, 16.6667, 400, 266.6667, 1e-3);
    // The free choice is kept as -1 and puts the selection back to the whole picture.
    frame->RatioSBClick(ratio("RatioSB"));
    EXPECT_EQ(frame->NowRatioX, -1);
    EXPECT_FALSE(frame->Selection1->Proportional());
    expectRect(frame->SelectionSrcRect(), 0, 0, 400, 300, 1e-3);
    EXPECT_EQ(frame->RatioButton->text(), QStringLiteral("比例：任意"));
    // A tap on the dark layer hides it.
    frame->RatioButtonClick();
    frame->RatioBackRectangle->OnClick();
    EXPECT_FALSE(frame->RatioBackRectangle->isVisible());
}

TEST_F(PhotoFixture, OkCropsTheSelectionAndKeepsItOnResize)
{
    const QImage original = pattern(400, 300);
    show(original);
    // The selection in screen units: the picture is scaled into the panel.
    const double s = frame->PhotoLayout->width() / 400.0;
    frame->Selection1->SetBounds(QRectF(100 * s, 50 * s, 200 * s, 100 * s));
    expectRect(frame->SelectionSrcRect(), 100, 50, 200, 100, 0.02);
    // A resize keeps the selection in picture pixels.
    window->resize(500, 900);
    expectRect(frame->SelectionSrcRect(), 100, 50, 200, 100, 0.05);
    // The scale changed with the window, so the size is worked out again from the panel's new
    // width; the corner stays where the resize put it.
    frame->Selection1->SetBounds(QRectF(frame->Selection1->Bounds().topLeft(),
                                        QSizeF(200, 100) * (frame->PhotoLayout->width() / 400.0)));
    // Read before OK, since this rectangle is what the result is compared with.
    const QRectF r = frame->SelectionSrcRect();
    QTest::mouseClick(frame->OkButton, Qt::LeftButton);
    // The result's size is cut down to whole pixels; the small addition keeps a 199.9999999 from
    // becoming 199.
    ASSERT_EQ(photo.size(), QSize(int(r.width() + 1e-6), int(r.height() + 1e-6)));
    const QImage expected = original.copy(r.toRect());
    const int midx = photo.width() / 2, midy = photo.height() / 2;
    // Source offsets may be fractional; compare with a tolerance of one pixel step.
    const QRgb got = photo.pixel(midx, midy), want = expected.pixel(midx, midy);
    // The middle lies near picture point (200, 100), well below 256, where the colours would wrap
    // and a small shift would look like a large one.
    EXPECT_NEAR(qRed(got), qRed(want), 8);
    EXPECT_NEAR(qGreen(got), qGreen(want), 8);
}

TEST_F(PhotoFixture, TurnedResultHasNoEmptyCorners)
{
    show(pattern(400, 300));
    frame->SetAngle(15);
    EXPECT_EQ(frame->RotateTrackBar->value(), 15);
    frame->SetAngle(40); // the track bar stops at 15
    EXPECT_EQ(frame->Angle(), 15);
    QTest::mouseClick(frame->OkButton, Qt::LeftButton);
    // Turning keeps the size of the selection; the picture is enlarged under it, so the corners
    // checked next must be opaque.
    ASSERT_EQ(photo.size(), QSize(400, 300));
    for (QPoint p : {QPoint(1, 1), QPoint(398, 1), QPoint(1, 298), QPoint(398, 298)})
        EXPECT_EQ(qAlpha(photo.pixel(p)), 255) << p.x() << "," << p.y();
    // The centre stays the picture's centre.
    const QRgb c = photo.pixel(200, 150);
    // The turn and the enlargement are both about the centre, so (200, 150) still shows red 200
    // and green 150, give or take the blending of neighbours.
    EXPECT_NEAR(qRed(c), 200, 6);
    EXPECT_NEAR(qGreen(c), 150, 6);
}

TEST_F(PhotoFixture, NoPictureDoesNothing)
{
    // With no picture the frame still opens, its selection is empty, and OK must still close it
    // exactly once.
    frame->PhotoBitmap = nullptr;
    frame->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    EXPECT_TRUE(frame->SelectionSrcRect().isEmpty());
    QTest::mouseClick(frame->OkButton, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}
