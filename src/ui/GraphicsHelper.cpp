/*
 * Encodes, saves, decodes, scales, clips and recolours QImage pictures. Bytes from Base64 text or
 * a download go through ReadPicture, which checks their length and the header's size before
 * decoding and refuses what is too large; a device goes through ReadPictureFitted, which shrinks
 * such a picture instead. Saving encodes in memory first and only then opens the file writer. The
 * bitmap colour functions convert to a known 32-bit format, change the pixels row by row and
 * convert back, while the contrast functions work on single packed colours. LoadFromUrl finishes
 * later, in the reply's signal, through one network manager kept between calls.
 */
#include "ui/GraphicsHelper.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "ui/ReportScheme.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <algorithm>
#include <cmath>

QString BitmapToString(const QImage &Bitmap)
{
    if (Bitmap.width() <= 0 || Bitmap.height() <= 0)
        return QString();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    Bitmap.save(&buf, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

bool SaveBitmapFile(const QImage &Bitmap, const QString &FileName, const char *Format)
{
    return SaveBitmapFile(Bitmap, FolderOfPath(FileName), NameOfPath(FileName), Format);
}

bool SaveBitmapFile(const QImage &Bitmap, const TFolder &Folder, const QString &Name, const char *Format)
{
    if (Bitmap.isNull())
        return false;
    // Without Format the extension decides: "Photo.JPG" gives "jpg", and a name with no extension
    // gives an empty format, refused below before the writer is opened.
    const QByteArray format = Format ? QByteArray(Format) : QFileInfo(Name).suffix().toLower().toLatin1();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (format.isEmpty() || !Bitmap.save(&buf, format.constData()))
        return false;
    TVadFileWriter out(Folder, Name);
    // The read-back handle is taken before the write because its Stat is needed after Commit;
    // without one the chain below stops before anything is written.
    const TFolderFile written = out.Open() ? out.ReadBack() : TFolderFile();
    if (!written.IsOpen() || !out.Write(bytes) || !out.Commit())
        return false;
    // The picture a report names is this file and no other put there later.
    NoteWrittenFile(Folder, Name, written.Stat());
    return true;
}

void BitmapFromString(QImage &Bitmap, const QString &Str)
{
    if (Str.isEmpty())
        return;
    // Within the picture bounds: Qt's own limit is as wide as a chosen picture needs.
    const QImage img = ReadPicture(QByteArray::fromBase64(Str.toLatin1()));
    Bitmap = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QSizeF TrySetSize(QImage &Bitmap, float AWidth, float AHeight)
{
    float w = std::nearbyint(AWidth), h = std::nearbyint(AHeight);
    float r = 1.0f;
    while (true) {
        const int iw = std::max(0, static_cast<int>(w)), ih = std::max(0, static_cast<int>(h));
        QImage img;
        // The raster painter draws on nothing wider or taller than this.
        constexpr int kMaxSide = 32767;
        // A side past the limit leaves img null, just as a failed allocation does, so both lead to
        // the shrinking below.
        if (iw > 0 && ih > 0 && iw <= kMaxSide && ih <= kMaxSide)
            img = QImage(iw, ih, QImage::Format_ARGB32_Premultiplied);
        // A side of zero or less counts as done: Bitmap becomes a null image and nothing is
        // shrunk.
        if (iw <= 0 || ih <= 0 || !img.isNull()) {
            if (!img.isNull())
                img.fill(Qt::transparent);
            Bitmap = img;
            return QSizeF(w, h);
        }
        // The factors compound, since each is applied to sides already shrunk: 40000 x 100 is too
        // wide, becomes 36000 x 90 at 0.9, then 28800 x 72 at 0.8, which fits.
        r -= 0.1f;
        // Repeated float subtraction need not land exactly on 0, hence the small threshold. Giving
        // up here leaves Bitmap as it was.
        if (r <= 1e-4f)
            return QSizeF(w, h);
        w = std::nearbyint(w * r);
        h = std::nearbyint(h * r);
    }
}

void LoadFromUrl(QImage *Bitmap, const QString &URLStr, std::function<void()> FinishProc,
                 std::function<void()> FailProc, QObject *Context)
{
    if (URLStr.isEmpty() || !Bitmap)
        return;
    // One manager per thread of use (the main thread); replies arrive there.
    static QNetworkAccessManager *nam = new QNetworkAccessManager;
    QNetworkReply *reply = nam->get(QNetworkRequest(QUrl(URLStr)));
    const QPointer<QObject> ctx(Context);
    // A null QPointer alone cannot tell a context that was destroyed from one never given, so this
    // is recorded while Context is still known.
    const bool hasCtx = Context != nullptr;
    QObject::connect(reply, &QNetworkReply::finished, reply, [=]() {
        // Placed before every return so that each path frees the reply; the deletion waits for the
        // event loop, so the reply can still be read below.
        reply->deleteLater();
        if (hasCtx && !ctx)
            return;
        if (reply->error() != QNetworkReply::NoError)
            return;
        const QByteArray bytes = reply->readAll();
        // An empty body ends like a failed request: neither callback runs.
        if (bytes.isEmpty())
            return;
        const QImage img = ReadPicture(bytes);
        if (!img.isNull()) {
            *Bitmap = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (FinishProc)
                FinishProc();
        } else if (FailProc) {
            FailProc();
        }
    });
}

QSize PictureSize(const QByteArray &Data)
{
    if (Data.isEmpty())
        return QSize();
    QBuffer buf;
    buf.setData(Data);
    buf.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buf).size();
    return size.isEmpty() ? QSize() : size;
}

QImage ReadPicture(const QByteArray &Data, QSize Shown, qint64 MaxPixels)
{
    if (Data.isEmpty() || Data.size() > PictureMaxBytes)
        return QImage();
    QBuffer buf;
    buf.setData(Data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setAutoTransform(true);
    // The size comes from the header; nothing is decoded past the bound.
    const QSize size = reader.size();
    // Widened before multiplying, as 50000 x 50000 overflows an int. A picture whose header gives
    // no size is refused too, since its bound cannot be checked.
    if (size.isEmpty() || qint64(size.width()) * size.height() > MaxPixels)
        return QImage();
    if (Shown.isValid() && !Shown.isEmpty()) {
        // Shown is upright, the header's size that of the pixels as stored.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            Shown.transpose();
        // The larger ratio makes both sides cover Shown: 4096 x 2048 for 256 x 256 gives
        // max(0.0625, 0.125) = 0.125, so 512 x 256 is decoded. A factor of 1 or more is ignored,
        // so nothing is enlarged.
        const double f = std::max(double(Shown.width()) / size.width(), double(Shown.height()) / size.height());
        if (f < 1)
            reader.setScaledSize(QSize(std::max(1, int(std::ceil(size.width() * f))),
                                       std::max(1, int(std::ceil(size.height() * f)))));
    }
    return reader.read();
}

QSize FitPictureSize(QSize Size, qint64 MaxPixels)
{
    if (Size.isEmpty() || MaxPixels <= 0)
        return QSize();
    const qint64 w = Size.width(), h = Size.height();
    if (w * h <= MaxPixels)
        return Size;
    // The square root spreads the reduction over both sides: 8000 x 6000 with a bound of
    // 20,000,000 gives about 0.6455, so 5163 x 3872. Rounding down keeps the product within the
    // bound.
    const double f = std::sqrt(double(MaxPixels) / double(w * h));
    qint64 nw = std::max<qint64>(1, qint64(std::floor(w * f))), nh = std::max<qint64>(1, qint64(std::floor(h * f)));
    // A side rounded up to one pixel leaves the other the rest of the bound.
    if (nw * nh > MaxPixels) {
        // For example 1000 x 1 with a bound of 100 first gives 316 x 1, and is cut here to 100 x
        // 1.
        if (nh < nw)
            nw = std::max<qint64>(1, MaxPixels / nh);
        else
            nh = std::max<qint64>(1, MaxPixels / nw);
    }
    return QSize(int(nw), int(nh));
}

void FixPictureDecodeLimit()
{
    QImageReader::setAllocationLimit(PictureDecodeMaxMB);
}

bool PictureIsTurned(const QByteArray &Data)
{
    QBuffer buf;
    buf.setData(Data);
    buf.open(QIODevice::ReadOnly);
    // Bytes that are no picture report no transformation, so the answer for them is false.
    return QImageReader(&buf).transformation() != QImageIOHandler::TransformationNone;
}

QImage ReadPictureFitted(QIODevice *Device, qint64 MaxPixels)
{
    if (!Device)
        return QImage();
    QImageReader reader(Device);
    reader.setAutoTransform(true);
    // The header's size is that of the pixels as stored; the fit keeps their
    // count, which a quarter turn does not change.
    const QSize size = reader.size();
    if (size.isEmpty())
        return QImage();
    const QSize fit = FitPictureSize(size, MaxPixels);
    if (fit != size)
        reader.setScaledSize(fit);
    const QImage img = reader.read();
    // A reader that cannot scale gives the picture whole (and turned): cut it down here.
    if (!img.isNull() && qint64(img.width()) * img.height() > MaxPixels)
        return img.scaled(FitPictureSize(img.size(), MaxPixels), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

QImage CreateCircle(const QImage &Source, int AWidth, int AHeight, float Radius,
                    float OutEllipseScale, float InEllipseScale)
{
    QImage result(std::max(AWidth, 0), std::max(AHeight, 0), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    result.fill(Qt::transparent);
    if (Source.isNull() || Source.width() == 0 || Source.height() == 0)
        return result;
    const int sw = Source.width(), sh = Source.height();
    const int s = std::min(sw, sh);
    // 400 x 300 gives the square at x = 50 with sides of 300.
    const QRect square = sw > sh ? QRect((sw - sh) / 2, 0, s, s) : QRect(0, (sh - sw) / 2, s, s);
    const QRectF full(0, 0, AWidth, AHeight);

    QImage working = Source;
    if (OutEllipseScale != 0) {
        working = QImage(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
        working.fill(Qt::transparent);
        // This painter must end with the block, before the working picture is drawn from below.
        QPainter p(&working);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(full.adjusted(-OutEllipseScale, -OutEllipseScale, OutEllipseScale, OutEllipseScale),
                    Source);
    }
    QPainterPath path;
    if (Radius >= 0) {
        // Radius is a fraction of the smaller side: 0.5 on 100 x 100 rounds by 50, a full circle.
        const qreal r = Radius * std::min(AWidth, AHeight);
        path.addRoundedRect(full, r, r);
    } else {
        path.addEllipse(full);
    }
    if (InEllipseScale != 0) {
        // The picture is cut to the inner ellipse: added with the odd-even rule
        // it would cut the face out instead.
        const qreal d = InEllipseScale * AWidth / 2.0;
        // The inset comes from the width but applies to all four sides: 0.2 at a width of 100
        // leaves out 10 pixels at each edge.
        QPainterPath inner;
        inner.addEllipse(full.adjusted(d, d, -d, -d));
        path = path.intersected(inner);
    }
    // The pattern: the working picture when the source is square, else its centre square.
    const QImage pattern = sw == sh ? working : Source.copy(square);
    QPainter p(&result);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(path);
    p.drawImage(full, pattern);
    return result;
}

bool IsColorLight(quint32 Color1)
{
    // Half of the highest sum, 765, rounded up: grey 128 sums to 384 and is light, grey 127 to 381
    // and is not. Alpha plays no part.
    return qRed(Color1) + qGreen(Color1) + qBlue(Color1) > 383;
}

namespace {
double relativeLuminance(quint32 c)
{
    const auto lin = [](int v) {
        // Undoes the sRGB curve, as the weights below apply to linear light; they add up to 1, so
        // black gives 0 and white 1.
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}
} // namespace

double ContrastRatio(quint32 a, quint32 b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Larger over smaller makes the order of the arguments irrelevant: black and white give 1.05 /
    // 0.05 = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

quint32 ReadableOn(quint32 Text, quint32 Back, double Min)
{
    if (ContrastRatio(Text, Back) >= Min)
        return Text;
    const int end = ContrastRatio(0xFF000000u, Back) >= ContrastRatio(0xFFFFFFFFu, Back) ? 0 : 255;
    // Going outwards from Text, the first step that passes is the one nearest the original colour.
    // Step 20 is exactly black or white.
    for (int step = 1; step <= 20; ++step) {
        const auto mix = [&](int v) { return v + (end - v) * step / 20; };
        const quint32 c = qRgba(mix(qRed(Text)), mix(qGreen(Text)), mix(qBlue(Text)), qAlpha(Text));
        if (ContrastRatio(c, Back) >= Min)
            return c;
    }
    // Reached only when black or white itself falls short of Min. The better of the two gives at
    // least about 4.58 on any Back, so the default 4.5 is met inside the loop.
    return qRgba(end, end, end, qAlpha(Text));
}

quint32 ColorBalance(quint32 c, float CyanRed, float MagentaGreen, float YellowBlue)
{
    auto clamp = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 255.0f)); };
    // Each shift takes half its amount from the other two channels, so their sum holds until
    // clamping: grey 100 with CyanRed 40 becomes 140, 80, 80.
    const float r = qRed(c) + CyanRed - MagentaGreen / 2 - YellowBlue / 2;
    const float g = qGreen(c) - CyanRed / 2 + MagentaGreen - YellowBlue / 2;
    const float b = qBlue(c) - CyanRed / 2 - MagentaGreen / 2 + YellowBlue;
    return qRgba(clamp(r), clamp(g), clamp(b), qAlpha(c));
}

void ColorBalanceBitmap(QImage &Bitmap1, float CyanRed, float MagentaGreen, float YellowBlue)
{
    if (Bitmap1.isNull())
        return;
    // Work on straight colours so that the shift does not depend on alpha.
    QImage img = Bitmap1.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // Pixels that are wholly 0, transparent black, are skipped and stay 0.
        for (int x = 0; x < img.width(); ++x)
            if (line[x] != 0)
                line[x] = ColorBalance(line[x], CyanRed, MagentaGreen, YellowBlue);
    }
    Bitmap1 = img.convertToFormat(Bitmap1.format());
}

void ModulateBitmap(QImage &Bitmap, quint32 Color1)
{
    if (Bitmap.isNull())
        return;
    // Both factors must be premultiplied for their product to be a valid premultiplied pixel:
    // opaque white times half-transparent red (alpha 128) gives red 128, alpha 128.
    const QRgb m = qPremultiply(Color1);
    const QImage::Format fmt = Bitmap.format();
    QImage img = Bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgba(qRed(c) * qRed(m) / 255, qGreen(c) * qGreen(m) / 255,
                            qBlue(c) * qBlue(m) / 255, qAlpha(c) * qAlpha(m) / 255);
        }
    }
    Bitmap = img.convertToFormat(fmt);
}

void TintBitmap(QImage &Bitmap, quint32 Color1, int UseType)
{
    // The neutral colour differs by mode: opaque white leaves the picture unchanged when
    // multiplying, grey 128 when shifting, as each offset is then 0.
    if (UseType != 0)
        ModulateBitmap(Bitmap, Color1);
    else
        ColorBalanceBitmap(Bitmap, qRed(Color1) - 128.0f, qGreen(Color1) - 128.0f, qBlue(Color1) - 128.0f);
}

bool IsOneColor(const QImage &Bitmap1, bool IsBlank, quint32 Color1)
{
    if (Bitmap1.isNull() || Bitmap1.width() == 0 || Bitmap1.height() == 0)
        return true;
    const QRgb want = IsBlank ? Bitmap1.pixel(0, 0) : Color1;
    // The diagonal ends at the shorter side: 200 x 50 is tested at 50 pixels, from (0, 0) to (49,
    // 49).
    const int n = std::min(Bitmap1.width(), Bitmap1.height());
    for (int i = 0; i < n; ++i)
        if (Bitmap1.pixel(i, i) != want)
            return false;
    return true;
}
