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
