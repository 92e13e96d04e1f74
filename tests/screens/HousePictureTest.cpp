// The overlay page's background picture chosen from a file: a phone photo is
// laid on the page upright, as the camera's orientation tag says; a name that
// has become a pipe or a link is left without waiting.
#include "common/ChildDeadline.h"
#include "common/TestImage.h"
#include "foundation/VadFormat.h"
#include "screens/HouseTestEnv.h"
#include "ui/MessageBoxFrame.h"
#include "ui/PhotoEditFrame.h"

#include <sys/stat.h>
#include <unistd.h>

namespace screenstest {

TEST_F(HouseDrawScreens, ChosenPictureLiesUprightAsTheCameraTagSays)
{
    THouseDrawFrame &d = openDraw(8, 0);
    struct Case {
        const char *name;
        quint16 orientation;
        QSizeF page;  // the picture upright
        QPoint red;   // where the file's top-left corner lies then
    };
    const Case cases[] = {
        {"turned right", 6, QSizeF(600, 1200), QPoint(450, 150)},
        {"upside down", 3, QSizeF(1200, 600), QPoint(1050, 450)},
        {"turned left", 8, QSizeF(600, 1200), QPoint(150, 1050)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pixels as the phone's sensor lay: 1200 x 600, red in the top-left corner.
        QImage pixels(1200, 600, QImage::Format_RGB32);
        pixels.fill(QColor(20, 20, 230));
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                pixels.setPixel(x, y, qRgb(230, 20, 20));
        const QString file = dir.filePath(QStringLiteral("plan%1.jpg").arg(c.orientation));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(testutil::orientedJpeg(pixels, c.orientation));
        }
        d.AskFile = [file] { return file; };
        tap(d.BackImageSB);
        tapDrawMenu(d, 1);
        ASSERT_NE(d.PhotoEditFrame, nullptr);
        ASSERT_TRUE(d.PhotoEditFrame->IsAttached());
        tap(d.PhotoEditFrame->OkButton);
        EXPECT_EQ(d.Draw.PageSize, c.page);
        ASSERT_EQ(QSizeF(d.Draw.Background.size()), c.page);
        const QColor red = d.Draw.Background.pixelColor(c.red);
        EXPECT_GT(red.red(), 180);
        EXPECT_LT(red.blue(), 80);
        const QColor other = d.Draw.Background.pixelColor(int(c.page.width()) - 1 - c.red.x(),
                                                          int(c.page.height()) - 1 - c.red.y());
        EXPECT_GT(other.blue(), 180);
    }
}

// The picture the user picked has become another user's pipe by the time the
// page opens it, or stands as a link: the page waits on nothing and reads
// through no link, says which file it left, and stays as it was. A read that
// opens the pipe would wait for ever: the cases run in a child, under the
// suite's wait.
TEST_F(HouseDrawScreens, APickedPictureThatIsAPipeOrALinkIsLeftWithoutWaiting)
{
    static const char kChild[] = "VELMORA_PICKED_PLAN_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    THouseDrawFrame &d = openDraw(8, 0);
    const auto [pic, pipe, link] = testutil::pickedNames(dir, QStringLiteral("plan.png"), {300, 200}, Qt::gray);
    const struct {
        QString File;
        const char *Said;
    } cases[] = {{pipe, "NameNotRegular"}, {link, "NameIsLink"}};
    const QSizeF page = d.Draw.PageSize;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        d.AskFile = [&c] { return c.File; };
        tap(d.BackImageSB);
        tapDrawMenu(d, 1);
        EXPECT_EQ(d.Draw.PageSize, page);
        EXPECT_TRUE(d.PhotoEditFrame == nullptr || !d.PhotoEditFrame->IsAttached());
        ASSERT_NE(d.MessageBoxFrame, nullptr);
        EXPECT_EQ(d.MessageBoxFrame->CaptionLabel->text(),
                  VadFormat(Translate(QLatin1String(c.Said)), {QDir::toNativeSeparators(c.File)}));
        d.MessageBoxFrame->Close();
    }
}

} // namespace screenstest
