/*
 * Converts a house drawing between its in-memory form and one binary blob, and loads or stores
 * that blob in a column of a record table. Writer and reader share one stream setup and walk the
 * fields in the same order, so a change to one needs the same change in the other. The reader
 * remembers its first failure: later reads give empty values, and the finished drawing is dropped
 * as a whole. Loading answers any problem with null, while storing throws. The picture limits
 * apply on both ways, before encoding and before decoding.
 */
#include "core/HouseDraw.h"

#include "core/DBBir.h"
#include "core/VadDB.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QVariant>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cmath>

namespace {

constexpr quint32 kDrawMagic = 0x564D4844; // "VMHD"
// Limits of the reader: counts and lengths in a blob are never trusted beyond them.
constexpr qint64 kDrawMaxBlob = 64LL * 1024 * 1024;
// The caps passed to the reader's bytes() must stay below the int range, because it casts the
// length to int for readRawData.
constexpr quint32 kDrawMaxPictureBytes = 64u * 1024 * 1024;
constexpr quint32 kDrawMaxItems = 4096;
constexpr quint32 kDrawMaxTextBytes = 1024 * 1024;
constexpr double kDrawMaxCoord = 1e7;

// Whether a picture of size S is within the caps, given the pixels of the
// drawing's pictures so far; counts it into Pixels.
bool pictureFits(const QSize &S, qint64 &Pixels)
{
    // A null image has size 0 x 0, so it passes and adds nothing. At the limit, 8192 x 4096 is
    // exactly 33554432 pixels and still fits; two such pictures use up the total of 64 Mi, and a
    // third picture of any size fails.
    if (S.width() > HouseDrawMaxPictureSide || S.height() > HouseDrawMaxPictureSide)
        return false;
    // Widened before multiplying, so the product is computed in 64 bits.
    const qint64 n = qint64(S.width()) * S.height();
    Pixels += n;
    return n <= HouseDrawMaxPicturePixels && Pixels <= HouseDrawMaxTotalPixels;
}

bool picturesFit(const THouseDraw &Draw)
{
    qint64 pixels = 0;
    bool fits = pictureFits(Draw.Background.size(), pixels) && pictureFits(Draw.Chart.Picture.size(), pixels);
    for (const THouseDrawItem &i : Draw.Items)
        fits = fits && pictureFits(i.Picture.size(), pixels);
    return fits;
}

bool samePicture(const QImage &a, const QImage &b)
{
    // Two missing pictures are equal; a missing one never equals a present one.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

QByteArray pictureBytes(const QImage &Img)
{
    QByteArray out;
    // No picture becomes zero bytes, which TDrawReader::picture() turns back into a null image
    // without failing.
    if (Img.isNull())
        return out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "png");
    if (!w.write(Img))
        out.clear();
    return out;
}

class TDrawWriter {
public:
    explicit TDrawWriter(QByteArray &Out) : FS(&Out, QIODevice::WriteOnly) { setUp(FS); }
    // Used by the reader too. Pinning version, byte order and precision keeps stored blobs
    // readable whatever defaults the linked Qt has.
    static void setUp(QDataStream &S)
    {
        S.setVersion(QDataStream::Qt_6_0);
        S.setByteOrder(QDataStream::BigEndian);
        S.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }
    // A 32-bit length, then the raw bytes: "abc" becomes 00 00 00 03 61 62 63.
    void bytes(const QByteArray &B)
    {
        FS << quint32(B.size());
        FS.writeRawData(B.constData(), int(B.size()));
    }
    void text(const QString &T) { bytes(T.toUtf8()); }
    // The field order is the stored format and must match TDrawReader::item(). With empty name,
    // picture and text an item takes 66 bytes: 1 kind, 48 for six doubles, 1 wrap mode, 4 colour
    // and three lengths of 4.
    void item(const THouseDrawItem &I)
    {
        FS << quint8(I.Kind);
        text(I.Name);
        FS << I.Position.x() << I.Position.y() << I.Size.width() << I.Size.height() << I.RotationAngle
           << I.Opacity;
        bytes(pictureBytes(I.Picture));
        FS << quint8(I.WrapMode) << I.FillColor;
        text(I.Text);
    }
    QDataStream FS;
};

class TDrawReader {
public:
    explicit TDrawReader(const QByteArray &In) : FS(In) { TDrawWriter::setUp(FS); }

    // Nothing resets a failure, so callers may read several fields in a row and check once at the
    // end.
    bool ok() const { return FOk && FS.status() == QDataStream::Ok; }
    void fail() { FOk = false; }

    template <class T>
    T number()
    {
        T v{};
        if (ok())
            FS >> v;
        return v;
    }
    // A finite value within the page's plausible range.
    double coord()
    {
        const double v = number<double>();
        // NaN compares false with everything and would slip past the range test alone, hence
        // isfinite. The bad value is still returned; the caller has to look at ok().
        if (!std::isfinite(v) || std::fabs(v) > kDrawMaxCoord)
            fail();
        return v;
    }
    QByteArray bytes(quint32 Cap)
    {
        const quint32 n = number<quint32>();
        if (!ok())
            return {};
        // Checked before allocating: a damaged length of 4 billion in a 200-byte blob fails here
        // instead of reserving the memory.
        if (n > Cap || qint64(n) > FS.device()->bytesAvailable()) {
            fail();
            return {};
        }
        QByteArray b(qsizetype(n), Qt::Uninitialized);
        if (FS.readRawData(b.data(), int(n)) != int(n)) {
            fail();
            return {};
        }
        return b;
    }
    QString text()
    {
        const QByteArray b = bytes(kDrawMaxTextBytes);
        return ok() ? QString::fromUtf8(b) : QString();
    }
    // The size in the picture's header counts against the caps before the
    // picture is decoded.
    QImage picture()
    {
        const QByteArray b = bytes(kDrawMaxPictureBytes);
        if (!ok() || b.isEmpty())
            return {};
        QBuffer buf;
        buf.setData(b);
        buf.open(QIODevice::ReadOnly);
        QImageReader r(&buf, "png");
        const QSize s = r.size();
        // An unreadable header gives an invalid size and fails. FPixels runs on across background,
        // chart and items, so many small pictures cannot exceed the total together.
        if (!s.isValid() || !pictureFits(s, FPixels)) {
            fail();
            return {};
        }
        QImage img;
        if (!r.read(&img) || img.size() != s)
            fail();
        return img;
    }
    THouseDrawItem item()
    {
        THouseDrawItem I;
        const quint8 kind = number<quint8>();
        // Relies on Text being the last enumerator; a kind added after it needs this bound moved.
        // The same holds for Original and the wrap mode below.
        if (kind > quint8(THouseDrawKind::Text))
            fail();
        I.Kind = THouseDrawKind(kind);
        I.Name = text();
        // Separate declarators are evaluated left to right, which keeps the stream order; as
        // arguments of one call the order would be unspecified.
        const double x = coord(), y = coord(), w = coord(), h = coord();
        if (w < 0 || h < 0)
            fail();
        I.Position = QPointF(x, y);
        I.Size = QSizeF(w, h);
        I.RotationAngle = coord();
        I.Opacity = coord();
        if (I.Opacity < 0 || I.Opacity > 1)
            fail();
        I.Picture = picture();
        const quint8 wrap = number<quint8>();
        if (wrap > quint8(THouseDrawWrap::Original))
            fail();
        I.WrapMode = THouseDrawWrap(wrap);
        I.FillColor = number<quint32>();
        I.Text = text();
        return I;
    }

    QDataStream FS;

private:
    bool FOk = true;
    qint64 FPixels = 0; // of the pictures read so far
};

// The table is a record table and the column one of its blob columns.
bool isDrawColumn(const QString &Table, const QString &Field)
{
    // The name comparison is case-sensitive, and the first field of that name decides. Callers
    // paste both names into SQL, where identifiers cannot be bound, so this check must come first.
    for (const TVadBirField &f : VadBirFields(Table))
        if (Field == QLatin1String(f.FieldName))
            return qstrcmp(f.DataType, "BLOB") == 0 && f.FieldName[0] == 'b';
    return false;
}

} // namespace

bool THouseDrawItem::operator==(const THouseDrawItem &o) const
{
    // Qt compares QPointF and QSizeF approximately, while angle and opacity must match exactly.
    return Kind == o.Kind && Name == o.Name && Position == o.Position && Size == o.Size &&
           RotationAngle == o.RotationAngle && Opacity == o.Opacity && samePicture(Picture, o.Picture) &&
           WrapMode == o.WrapMode && FillColor == o.FillColor && Text == o.Text;
}

THouseDraw::THouseDraw() { Chart.Name = QStringLiteral("HouseImage"); }

bool THouseDraw::operator==(const THouseDraw &o) const
{
    return PageSize == o.PageSize && PageColor == o.PageColor && samePicture(Background, o.Background) &&
           Chart == o.Chart && Items == o.Items;
}

QByteArray HouseDrawToBytes(const THouseDraw &Draw)
{
    QByteArray out;
    TDrawWriter w(out);
    w.FS << kDrawMagic << HouseDrawVersion;
    w.FS << Draw.PageSize.width() << Draw.PageSize.height() << Draw.PageColor;
    w.bytes(pictureBytes(Draw.Background));
    w.item(Draw.Chart);
    w.FS << quint32(Draw.Items.size());
    for (const THouseDrawItem &i : Draw.Items)
        w.item(i);
    return out;
}

std::unique_ptr<THouseDraw> HouseDrawFromBytes(const QByteArray &Bytes)
{
    if (Bytes.isEmpty() || Bytes.size() > kDrawMaxBlob)
        return nullptr;
    TDrawReader r(Bytes);
    if (r.number<quint32>() != kDrawMagic || !r.ok())
        return nullptr;
    const quint16 version = r.number<quint16>();
    // With HouseDrawVersion at 1 just version 1 passes. Raising it lets older blobs through as
    // well, so the reading below would then have to branch on version.
    if (!r.ok() || version == 0 || version > HouseDrawVersion)
        return nullptr;
    auto d = std::make_unique<THouseDraw>();
    const double w = r.coord(), h = r.coord();
    if (w < 0 || h < 0)
        r.fail();
    d->PageSize = QSizeF(w, h);
    d->PageColor = r.number<quint32>();
    d->Background = r.picture();
    d->Chart = r.item();
    const quint32 n = r.number<quint32>();
    if (n > kDrawMaxItems)
        r.fail();
    // Stops at the first bad item, and does not start at all when the count was refused.
    for (quint32 i = 0; i < n && r.ok(); ++i)
        d->Items.push_back(r.item());
    // Leftover bytes after the last item also mean the blob is not a drawing.
    if (!r.ok() || !r.FS.atEnd())
        return nullptr;
    return d;
}

std::unique_ptr<THouseDraw> DBToHouseDraw(TSQLDB *SQLDB, qint64 Key1, const QString &TableName1,
                                          const QString &FieldName1)
{
    if (!SQLDB || !SQLDB->Connected() || !isDrawColumn(TableName1, FieldName1))
        return nullptr;
    // Both names are checked against the schema above; the key is bound.
    QSqlQuery q(SQLDB->Database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT ") + FieldName1 + QStringLiteral(" FROM ") + TableName1 +
                   QStringLiteral(" WHERE iKey=?")))
        return nullptr;
    q.addBindValue(QVariant(qlonglong(Key1)));
    if (!q.exec() || !q.next())
        return nullptr;
    // A NULL column gives an empty array, which reads as no drawing.
    return HouseDrawFromBytes(q.value(0).toByteArray());
}

void HouseDrawToDB(TSQLDB *SQLDB, qint64 Key1, const QString &TableName1, const QString &FieldName1,
                   const THouseDraw &Draw)
{
    if (!isDrawColumn(TableName1, FieldName1))
        throw EVadDBError(QStringLiteral("No drawing column '") + FieldName1 + QStringLiteral("' in table '") +
                          TableName1 + u'\'');
    const QString sql = QStringLiteral("UPDATE ") + TableName1 + QStringLiteral(" SET ") + FieldName1 +
                        QStringLiteral("=? WHERE iKey=?");
    if (!SQLDB || !SQLDB->Connected())
        throw EVadDBError(QStringLiteral("Database not connected"));
    // A drawing the reader would refuse is never stored.
    if (!picturesFit(Draw))
        throw EVadDBError(QStringLiteral("Drawing pictures too large for ") + TableName1);
    // Encoding to PNG is the costly step, so it comes after the checks on names, connection and
    // picture sizes.
    const QByteArray bytes = HouseDrawToBytes(Draw);
    if (bytes.size() > kDrawMaxBlob)
        throw EVadDBError(QStringLiteral("Drawing too large for ") + TableName1);
    QSqlQuery q(SQLDB->Database());
    if (!q.prepare(sql))
        throw EVadDBError(DBErrorText(q.lastError()));
    // Values bind by position: the blob belongs to SET, the key to WHERE.
    q.addBindValue(QVariant(bytes));
    q.addBindValue(QVariant(qlonglong(Key1)));
    if (!q.exec())
        throw EVadDBError(DBErrorText(q.lastError()));
    // A drawing stored nowhere must not look saved.
    if (q.numRowsAffected() != 1)
        throw EVadDBError(QStringLiteral("Record ") + QString::number(Key1) + QStringLiteral(" not found in ") +
                          TableName1);
}
