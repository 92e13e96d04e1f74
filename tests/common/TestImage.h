#pragma once
// Pictures for the tests of the painting layers.
#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>

namespace testutil {

// Img in Format ("PNG", "JPEG"), as a file or a database column holds it.
inline QByteArray encodedImage(const QImage &Img, const char *Format)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    Img.save(&buf, Format);
    return out;
}

} // namespace testutil

namespace testutil {

// Img as a JPEG that carries the camera's orientation tag (EXIF 0x0112) with
// Orientation (6: the pixels lie turned left; shown upright after a quarter
// turn clockwise), the tag's segment set right after the start marker.
inline QByteArray orientedJpeg(const QImage &Img, quint16 Orientation)
{
    const QByteArray jpeg = encodedImage(Img, "JPEG");
    // "Exif\0\0", a big-endian TIFF header, one IFD with one SHORT entry, no next IFD.
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    exif.append(char(Orientation >> 8)).append(char(Orientation & 0xff)).append(2, '\0');
    exif.append(4, '\0');
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace testutil

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testutil {

// What a user may pick in a file dialog: a picture File in Dir (Size, filled
// with Fill), and beside it a pipe and a link to that picture, as another user
// may swap in for a picked name.
struct TPickedNames {
    QString Picture, Pipe, Link;
};
inline TPickedNames pickedNames(const QTemporaryDir &Dir, const QString &File, QSize Size, Qt::GlobalColor Fill)
{
    TPickedNames n{Dir.filePath(File), Dir.filePath(QStringLiteral("pipe.png")), Dir.filePath(QStringLiteral("link.png"))};
    QImage img(Size, QImage::Format_RGB32);
    img.fill(Fill);
    EXPECT_TRUE(img.save(n.Picture));
    EXPECT_EQ(::mkfifo(QFile::encodeName(n.Pipe).constData(), 0666), 0);
    EXPECT_EQ(::symlink(QFile::encodeName(n.Picture).constData(), QFile::encodeName(n.Link).constData()), 0);
    return n;
}

} // namespace testutil
