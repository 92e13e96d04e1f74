#include "common/TestImage.h"
#include "common/Wait.h"
#include "ui/Graphics.h"
#include "ui/GraphicsHelper.h"

#include <QtCore/QBuffer>
#include <QtGui/QPainter>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <gtest/gtest.h>

namespace {

QImage checker(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(200, 30, 30) : qRgb(20, 90, 200));
    return img;
}

// A one-bit picture: a huge size in a file of a few kilobytes.
QByteArray hugePng(int Side)
{
    QImage img(Side, Side, QImage::Format_Mono);
    img.fill(0);
    return testutil::encodedImage(img, "PNG");
}

} // namespace

TEST(BitmapHelper, ReadPictureDecodesWithinTheBoundAtTheShownSize)
{
    const QByteArray photo = testutil::encodedImage(checker(400, 300), "JPEG");
    struct Case {
        const char *what;
        QByteArray data;
        QSize shown;
        qint64 maxPixels;
        QSize expected; // invalid: no picture
    };
    const Case cases[] = {
        {"thumbnail covers the shown square", photo, QSize(60, 60), PictureMaxPixels, QSize(80, 60)},
        {"tall shown size", photo, QSize(30, 90), PictureMaxPixels, QSize(120, 90)},
        {"no shown size: full picture", photo, QSize(), PictureMaxPixels, QSize(400, 300)},
        {"a small picture is not enlarged", testutil::encodedImage(checker(40, 20), "PNG"), QSize(60, 60), PictureMaxPixels,
         QSize(40, 20)},
        {"exactly at the bound", photo, QSize(60, 60), 400 * 300, QSize(80, 60)},
        {"one pixel past the bound", photo, QSize(60, 60), 400 * 300 - 1, QSize()},
        // A camera's orientation tag turns the picture upright, still covering the shown size.
        {"turned by its tag", testutil::orientedJpeg(checker(400, 300), 6), QSize(60, 60), PictureMaxPixels,
         QSize(60, 80)},
        {"turned by its tag, wide shown size", testutil::orientedJpeg(checker(400, 300), 6), QSize(90, 30),
         PictureMaxPixels, QSize(90, 120)},
        {"5700 x 5700 past the default bound", hugePng(5700), QSize(60, 60), PictureMaxPixels, QSize()},
        {"not a picture", QByteArray("not a picture"), QSize(60, 60), PictureMaxPixels, QSize()},
        {"empty", QByteArray(), QSize(60, 60), PictureMaxPixels, QSize()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage img = ReadPicture(c.data, c.shown, c.maxPixels);
        if (!c.expected.isValid()) {
            EXPECT_TRUE(img.isNull());
            continue;
        }
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), c.expected);
    }
    // The picture stays the picture: the scaled checker keeps both colours.
    const QImage small = ReadPicture(photo, QSize(60, 60));
    EXPECT_GT(qRed(small.pixel(1, 1)) + qBlue(small.pixel(1, 1)), 100);
}

// A picture past the bound is decoded scaled to fit it, aspect kept; one within
// is decoded as it is; only what is no picture gives nothing.
TEST(BitmapHelper, ReadPictureFittedScalesPastTheBoundKeepingTheAspect)
{
    QImage wide(1200, 300, QImage::Format_RGB32);
    wide.fill(QColor(20, 90, 200));
    struct Case {
        const char *what;
        QByteArray data;
        qint64 maxPixels;
        QSize expected; // invalid: no picture
    };
    const Case cases[] = {
        {"within the bound: as it is", testutil::encodedImage(wide, "JPEG"), 1200 * 300, QSize(1200, 300)},
        {"JPEG past the bound", testutil::encodedImage(wide, "JPEG"), 90'000, QSize(600, 150)},
        {"PNG past the bound", testutil::encodedImage(wide, "PNG"), 90'000, QSize(600, 150)},
        {"turned by its tag, past the bound", testutil::orientedJpeg(wide, 6), 90'000, QSize(150, 600)},
        {"turned by its tag, within the bound", testutil::orientedJpeg(wide, 8), 1200 * 300, QSize(300, 1200)},
        {"6000 x 6000 at the default bound", hugePng(6000), PictureMaxPixels, QSize(4472, 4472)},
        {"one pixel tall", testutil::encodedImage(QImage(3000, 1, QImage::Format_RGB32), "PNG"), 1000, QSize(1000, 1)},
        {"not a picture", QByteArray("not a picture"), PictureMaxPixels, QSize()},
        {"empty", QByteArray(), PictureMaxPixels, QSize()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer buf;
        buf.setData(c.data);
        buf.open(QIODevice::ReadOnly);
        const QImage img = ReadPictureFitted(&buf, c.maxPixels);
        if (!c.expected.isValid()) {
            EXPECT_TRUE(img.isNull());
            continue;
        }
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), c.expected);
        EXPECT_LE(qint64(img.width()) * img.height(), c.maxPixels);
    }
    EXPECT_EQ(FitPictureSize(QSize(6000, 4000)), QSize(5477, 3651));
    EXPECT_LE(5477LL * 3651, PictureMaxPixels);
    EXPECT_EQ(FitPictureSize(QSize(40, 30)), QSize(40, 30));
}

// Data past the byte bound is not decoded, whatever its header says.
TEST(BitmapHelper, ReadPictureRefusesDataPastTheByteBound)
{
    QByteArray data = testutil::encodedImage(QImage(40, 30, QImage::Format_RGB32), "PNG");
    ASSERT_FALSE(ReadPicture(data).isNull());
    data.append(QByteArray(PictureMaxBytes, '\0')); // trailing bytes after the picture's end
    EXPECT_TRUE(ReadPicture(data).isNull());
}

TEST(BitmapHelper, Base64RoundTripAndBadText)
{
    const QImage src = checker(37, 21);
    const QString text = BitmapToString(src);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(QByteArray::fromBase64(text.toLatin1()).startsWith("\x89PNG"));
    QImage back;
    BitmapFromString(back, text);
    ASSERT_EQ(back.size(), src.size());
    EXPECT_EQ(back.convertToFormat(src.format()), src);

    EXPECT_TRUE(BitmapToString(QImage()).isEmpty());
    QImage keep = src;
    BitmapFromString(keep, QString()); // empty text: unchanged
    EXPECT_EQ(keep, src);
    BitmapFromString(keep, QStringLiteral("bm90IGEgcGljdHVyZQ==")); // "not a picture"
    EXPECT_TRUE(keep.isNull());
    // A picture past the bounds (a few kB of text, 144 MB as a bitmap) is not decoded.
    keep = src;
    BitmapFromString(keep, QString::fromLatin1(hugePng(6000).toBase64()));
    EXPECT_TRUE(keep.isNull());
}

TEST(BitmapHelper, TrySetSizeRoundsAndShrinksWhenRefused)
{
    QImage img;
    EXPECT_EQ(TrySetSize(img, 10.5f, 20.4f), QSizeF(10, 20)); // halves to even
    EXPECT_EQ(img.size(), QSize(10, 20));
    EXPECT_EQ(img.pixel(3, 3), 0u);
    // Too wide to paint on: 40000 -> 36000 -> 28800, the height alike.
    const QSizeF got = TrySetSize(img, 40000.f, 100.f);
    EXPECT_EQ(got, QSizeF(28800, 72));
    EXPECT_EQ(img.size(), got.toSize());
    EXPECT_FALSE(img.isNull());
}

TEST(BitmapHelper, CreateCircleCropsTheCentreSquare)
{
    QImage src(60, 40, QImage::Format_ARGB32_Premultiplied);
    src.fill(qRgb(0, 0, 255));
    QPainter(&src).fillRect(QRect(10, 0, 40, 40), QColor(255, 0, 0)); // centre square red

    // Radius 0: a square crop, every corner opaque and red.
    const QImage sq = CreateCircle(src, 30, 30, 0, 0, 0);
    ASSERT_EQ(sq.size(), QSize(30, 30));
    EXPECT_EQ(sq.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(sq.pixel(29, 29), qRgb(255, 0, 0));
    // Radius -1: an ellipse, corners transparent, centre red.
    const QImage circle = CreateCircle(src, 30, 30, -1, 0, 0);
    EXPECT_EQ(qAlpha(circle.pixel(0, 0)), 0);
    EXPECT_EQ(circle.pixel(15, 15), qRgb(255, 0, 0));
    // Radius 0.1: corners rounded by 3 px, the edge middle kept.
    const QImage rounded = CreateCircle(src, 30, 30, 0.1f, 0, 0);
    EXPECT_LT(qAlpha(rounded.pixel(0, 0)), 32);
    EXPECT_EQ(rounded.pixel(15, 0), qRgb(255, 0, 0));
    // The records list's photo (radius 0, inner ellipse 0.16): round, the face
    // kept at the centre and the corners cut away.
    const QImage photo = CreateCircle(src, 30, 30, 0, 0, 0.16f);
    EXPECT_EQ(photo.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(photo.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(photo.pixel(29, 29)), 0);
    EXPECT_EQ(qAlpha(photo.pixel(1, 15)), 0); // inside the inset
    EXPECT_EQ(photo.pixel(5, 15), qRgb(255, 0, 0));
    // An empty source gives a transparent picture of the size asked.
    const QImage none = CreateCircle(QImage(), 8, 6, -1, 0, 0);
    EXPECT_EQ(none.size(), QSize(8, 6));
    EXPECT_EQ(none.pixel(4, 3), 0u);
}

TEST(BitmapHelper, ColourShiftsAndTints)
{
    struct { quint32 in; float cr, mg, yb; quint32 out; } rows[] = {
        {0xFF808080, 0, 0, 0, 0xFF808080},
        {0xFF808080, 100, 0, 0, 0xFFE44E4E},
        {0x80102030, 0, 0, 100, 0x80000094}, // alpha kept, channels clamped at 0
        {0xFFFFFFFF, 127, 127, 127, 0xFFFFFFFF},
    };
    for (auto r : rows)
        EXPECT_EQ(ColorBalance(r.in, r.cr, r.mg, r.yb), r.out) << std::hex << r.in;
    EXPECT_TRUE(IsColorLight(0xFF808080));
    EXPECT_FALSE(IsColorLight(0xFF7F7F80));

    // A grey tint with type 0 changes nothing; transparent black stays.
    QImage img = checker(8, 8);
    img.setPixel(0, 0, 0);
    QImage tinted = img;
    TintBitmap(tinted, 0xFF808080, 0);
    EXPECT_EQ(tinted, img);
    // Modulating by half-alpha white halves every premultiplied channel.
    QImage mod(1, 1, QImage::Format_ARGB32_Premultiplied);
    mod.setPixel(0, 0, qRgba(200, 100, 50, 255));
    TintBitmap(mod, 0x80FFFFFF, 1);
    EXPECT_EQ(mod.pixel(0, 0), qRgba(100, 50, 25, 128));
}

// A text colour that stands out too little moves towards black or white, whichever
// the background lets stand out further; one that stands out enough is kept.
TEST(BitmapHelper, ReadableOnKeepsOrMovesTextToFourAndAHalf)
{
    EXPECT_NEAR(ContrastRatio(0xFF000000, 0xFFFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0xFF777777, 0xFF777777), 1.0, 1e-9);
    struct Case {
        QRgb text, back;
        bool kept;
    };
    const Case cases[] = {
        {0xFF0000FF, 0xFFFFFFE0, true},  // blue name on the list's yellow
        {0xFFFFFFFF, 0xFFB07A45, false}, // white on the wood highlight: 3.5:1
        {0xFFFFFFFF, 0xFF808080, false}, // the count line's grey band
        {0xFF800080, 0xFF3A1C54, false}, // purple on the dark purple picture
        {0xFF808080, 0xFF424242, false}, // a grey detail on the dark list
        {0xFFFFFF00, 0xFF848484, false},
        {0xFF777777, 0xFF777777, false}, // the middle grey itself
    };
    for (const Case &c : cases) {
        const QRgb r = ReadableOn(c.text, c.back);
        EXPECT_GE(ContrastRatio(r, c.back), 4.5) << std::hex << c.text << " on " << c.back;
        EXPECT_EQ(r == c.text, c.kept) << std::hex << c.text << " on " << c.back;
        EXPECT_EQ(qAlpha(r), qAlpha(c.text));
    }
}

TEST(BitmapHelper, IsOneColorReadsTheDiagonal)
{
    QImage img(10, 5, QImage::Format_ARGB32);
    img.fill(0xFF00FF00);
    EXPECT_TRUE(IsOneColor(img, false, 0xFF00FF00));
    EXPECT_TRUE(IsOneColor(img, true, 0));
    img.setPixel(9, 0, 0xFFFF0000); // off the diagonal
    EXPECT_TRUE(IsOneColor(img, true, 0));
    img.setPixel(4, 4, 0xFFFF0000);
    EXPECT_FALSE(IsOneColor(img, true, 0));
    EXPECT_TRUE(IsOneColor(QImage(), false, 0xFF123456));
}

TEST(BitmapHelper, LoadFromUrl)
{
    // A one-shot local server answering with a PNG, text, or an error status.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray body, status = "200 OK";
    QObject::connect(&server, &QTcpServer::newConnection, [&]() {
        QTcpSocket *s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [&, s]() {
            s->readAll();
            s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
            s->disconnectFromHost();
        });
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/p.png").arg(server.serverPort());
    // A request has ended once the loader lets its reply go, after any call.
    struct TEnded : QObject {
        int Count = 0;
        bool eventFilter(QObject *O, QEvent *E) override
        {
            Count += E->type() == QEvent::DeferredDelete && qobject_cast<QNetworkReply *>(O);
            return false;
        }
    } ended;
    QCoreApplication::instance()->installEventFilter(&ended);
    auto run = [&](int &finish, int &fail, QImage &bmp) {
        const int before = ended.Count;
        LoadFromUrl(&bmp, url, [&] { ++finish; }, [&] { ++fail; });
        EXPECT_TRUE(testutil::waitFor([&] { return ended.Count > before; })) << "the request never ended";
    };
    body = QByteArray::fromBase64(BitmapToString(checker(5, 7)).toLatin1());
    int finish = 0, fail = 0;
    QImage bmp;
    run(finish, fail, bmp);
    EXPECT_EQ(finish, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(bmp.size(), QSize(5, 7));

    body = "plain text";
    finish = fail = 0;
    run(finish, fail, bmp);
    EXPECT_EQ(finish, 0);
    EXPECT_EQ(fail, 1);

    status = "404 Not Found";
    finish = fail = 0;
    run(finish, fail, bmp);
    EXPECT_EQ(finish + fail, 0); // a failed request calls neither
}

TEST(Graphics, ResourcePicturesAndDrawingSettings)
{
    const std::pair<const char *, QSize> pics[] = {
        {"VadMark", {256, 256}}, {"Moon", {1500, 50}}, {"ResizeDot", {24, 24}}, {"ShadowBottom", {8, 10}},
        {"Bit0", {64, 32}}, {"Bit3", {64, 32}}, {"ButtonList", {768, 48}}, {"MenuList", {768, 48}},
    };
    for (const auto &[name, size] : pics) {
        QImage img;
        EXPECT_TRUE(LoadResourceImage(img, QString::fromLatin1(name))) << name;
        EXPECT_EQ(img.size(), size) << name;
        EXPECT_FALSE(IsOneColor(img, true, 0) && IsOneColor(img.mirrored(true, false), true, 0)) << name;
    }
    QImage img(3, 3, QImage::Format_ARGB32);
    EXPECT_FALSE(LoadResourceImage(img, QStringLiteral("NoSuchPicture")));
    EXPECT_EQ(img.size(), QSize(0, 0));
    EXPECT_EQ(ResourceImageListItem(QStringLiteral("ButtonList"), 12).size(), QSize(48, 48));
    EXPECT_TRUE(ResourceImageListItem(QStringLiteral("ButtonList"), 16).isNull());

    EXPECT_FLOAT_EQ(GlobelMpFontScale, 0.95f);
    EXPECT_TRUE(UseDefFont);
    EXPECT_EQ(DefFontName, QStringLiteral("微軟正黑體"));
    EXPECT_FALSE(TextBorder || GridLineBorder || InOutLineBorder);
    EXPECT_EQ(TextBorderStroke.Color, 0x99FFFFFFu);
    EXPECT_EQ(TextBorderStroke.Thickness, 5.0);
    EXPECT_EQ(QFont::substitute(QStringLiteral("微軟正黑體")).toLower(), QStringLiteral("noto sans cjk tc"));
    EXPECT_EQ(QFont::substitute(QStringLiteral("Tahoma")).toLower(), QStringLiteral("noto sans cjk tc"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("微軟正黑體"))).family(), QStringLiteral("Noto Sans CJK TC"));
}
