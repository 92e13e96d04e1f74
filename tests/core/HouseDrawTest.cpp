/*
 * Checks that a house drawing survives the trip into bytes and into a database row, and that bytes
 * which are damaged, foreign or too large yield no drawing. The codec tests turn a sample page
 * into a blob and back, then feed the reader blobs edited at known offsets or built field by
 * field, so the byte layout is fixed here as well as in the codec. The database tests share a
 * fixture with an in-memory database and save and load through the same codec. Failure has two
 * forms: reading returns an empty result, while saving throws EVadDBError.
 */
#include "core/HouseDraw.h"

#include "core/DBBir.h"
#include "core/VadDB.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QVariant>
#include <QtGui/QPainter>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// The ellipse leaves the corners transparent and the centre opaque, so a round trip has to keep
// alpha as well as colour. The fill comes first because a new QImage holds uninitialised pixels,
// which would make two pictures from the same arguments differ.
QImage picture(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setBrush(c);
    p.drawEllipse(0, 0, w, h);
    return img;
}

// A page with a background, the placed chart and two further items.
THouseDraw sampleDraw()
{
    // Every call builds an equal drawing, which lets tests compare a result with a fresh
    // sampleDraw() instead of keeping the first. The values include cases a codec could lose: a
    // negative x, a height of zero, an opacity of zero, a half-transparent fill and text outside
    // Latin-1.
    THouseDraw d;
    d.PageSize = QSizeF(640, 480);
    d.Background = picture(64, 48, Qt::darkGreen);
    d.Chart.Position = QPointF(120.5, 40.25);
    d.Chart.Size = QSizeF(240, 240);
    d.Chart.RotationAngle = 187.5;
    d.Chart.Opacity = 0.75;
    d.Chart.Picture = picture(60, 60, Qt::red);
    d.Chart.WrapMode = THouseDrawWrap::Stretch;
    THouseDrawItem note;
    note.Kind = THouseDrawKind::Text;
    note.Name = QStringLiteral("門");
    note.Position = QPointF(10, 20);
    note.Size = QSizeF(80, 30);
    note.FillColor = 0xFF112233;
    note.Text = QStringLiteral("大門 ↑");
    THouseDrawItem box;
    box.Kind = THouseDrawKind::Rectangle;
    box.Position = QPointF(-5, 300);
    box.Size = QSizeF(50, 0);
    box.Opacity = 0;
    box.FillColor = 0x80FF0000;
    d.Items = {note, box};
    return d;
}

TEST(HouseDrawCodec, DrawingsReadBackEqual)
{
    // The default drawing has null pictures and no items, so it covers the empty form of the
    // variable-length fields.
    THouseDraw plain;
    const THouseDraw cases[] = {plain, sampleDraw()};
    for (const THouseDraw &d : cases) {
        const auto r = HouseDrawFromBytes(HouseDrawToBytes(d));
        ASSERT_TRUE(r);
        EXPECT_TRUE(*r == d);
    }
    // These values are checked one by one so that the test does not rest on operator== alone,
    // which might overlook a field. The chart's name is never set by sampleDraw(), so it comes
    // from the default.
    const auto r = HouseDrawFromBytes(HouseDrawToBytes(sampleDraw()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Chart.Name, QStringLiteral("HouseImage"));
    EXPECT_EQ(r->Items.at(0).Text, QStringLiteral("大門 ↑"));
    EXPECT_EQ(r->Chart.Picture.pixel(30, 30), QColor(Qt::red).rgba());
    // Equality sees a changed pixel.
    THouseDraw changed = sampleDraw();
    // Only the blue centre pixel differs from the drawing read back, so a comparison of picture
    // sizes or of the other fields would miss it.
    changed.Chart.Picture.setPixel(30, 30, qRgba(0, 0, 255, 255));
    EXPECT_FALSE(*r == changed);
}

// The first bytes of a stored drawing, written as the codec does.
QByteArray header(quint32 Magic, quint16 Version)
{
    // QDataStream writes big-endian by default: four bytes of magic, then two of version. Those
    // six bytes are the 6 in the offsets and in mid(6) of the damaged-blob test.
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << Magic << Version;
    return b;
}

TEST(HouseDrawCodec, ForeignOrDamagedBlobsAreNoDrawing)
{
    // Each bad blob is a good one with a single thing wrong, or a valid start that breaks at one
    // field. The body without its six header bytes is joined to other headers, so only the magic
    // or the version can be the reason for refusal. At the end every proper prefix is tried, from
    // zero bytes up to one short of the whole.
    const QByteArray good = HouseDrawToBytes(sampleDraw());
    const QByteArray body = good.mid(6);
    QByteArray hugeCount = HouseDrawToBytes(THouseDraw());
    // The item count is the last field of a page without items.
    hugeCount.chop(4);
    // The count becomes 4294967295 with no item bytes behind it, so a reader must not reserve room
    // or loop on the count alone.
    hugeCount.append("\xFF\xFF\xFF\xFF", 4);
    QByteArray hugeName = header(0x564D4844, 1);
    {
        QDataStream s(&hugeName, QIODevice::Append);
        // Doubles must take eight bytes each for the fields to line up with the codec's. The
        // fields written are page width and height, page colour, a background length of zero, the
        // chart's kind, and then the length of its name, with no name bytes following.
        s.setFloatingPointPrecision(QDataStream::DoublePrecision);
        s << 100.0 << 100.0 << quint32(0) << quint32(0) << quint8(0) << quint32(0x7FFFFFFF);
    }
    QByteArray notANumber = header(0x564D4844, 1);
    {
        QDataStream s(&notANumber, QIODevice::Append);
        s.setFloatingPointPrecision(QDataStream::DoublePrecision);
        s << std::numeric_limits<double>::quiet_NaN();
    }
    QByteArray badKind = HouseDrawToBytes(THouseDraw());
    // Offset 30 is the header (6), width and height (8 each), page colour (4) and background
    // length (4). It holds the kind only because a default drawing has no background bytes in
    // between.
    badKind[6 + 8 + 8 + 4 + 4] = char(9); // the chart's kind
    QByteArray badPicture = HouseDrawToBytes(sampleDraw());
    // Here the background's bytes start at offset 30, so this changes byte 20 of the PNG. After
    // the 8-byte signature and the 8 bytes of chunk length and type, the width fills bytes 16 to
    // 19 and the height starts at 20. The height 48 becomes 0x55000030, and the chunk's checksum
    // no longer matches.
    badPicture[6 + 8 + 8 + 4 + 4 + 20] ^= 0x55; // inside the background's PNG header

    struct Case {
        const char *Why;
        QByteArray Blob;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"a component stream", QByteArray("TPF0\x0ATRectangle\x0DPageRectangle")},
        {"text", QByteArray("not a drawing at all")},
        {"wrong magic", header(0x12345678, 1) + body},
        {"version 0", header(0x564D4844, 0) + body},
        {"a future version", header(0x564D4844, HouseDrawVersion + 1) + body},
        {"trailing bytes", good + QByteArray("x")},
        {"an item count beyond the data", hugeCount},
        {"a text length beyond the data", hugeName},
        {"not a number", notANumber},
        {"an unknown kind", badKind},
        {"a damaged picture", badPicture},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(HouseDrawFromBytes(c.Blob)) << c.Why;
    // Cut anywhere, the stream fails cleanly.
    for (qsizetype n = 0; n < good.size(); ++n)
        ASSERT_FALSE(HouseDrawFromBytes(good.left(n))) << n;
}

// A black one-bit palette PNG of W x H: a few kilobytes on disk and one bit
// a pixel in memory; with Rows false it declares the size but holds no rows.
QByteArray monoPng(quint32 W, quint32 H, bool Rows = true)
{
    // The length is given for the binary literals here; for the palette below it is essential,
    // since that one begins with zero bytes and would otherwise end up empty.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&png](const char *Type, const QByteArray &Data) {
        QByteArray body = QByteArray(Type, 4) + Data;
        QDataStream s(&png, QIODevice::Append);
        s << quint32(Data.size());
        s.writeRawData(body.constData(), int(body.size()));
        // A PNG checksum covers the chunk's type and data but not its length, which is why the two
        // are joined in body and the length is written apart.
        s << quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    };
    QByteArray ihdr;
    // The bytes after the size are bit depth 1, colour type 3 (palette), and zero for compression,
    // filter and interlace.
    QDataStream(&ihdr, QIODevice::WriteOnly) << W << H << quint8(1) << quint8(3) << quint8(0) << quint8(0)
                                            << quint8(0);
    chunk("IHDR", ihdr);
    chunk("PLTE", QByteArray("\0\0\0\xFF\xFF\xFF", 6));
    // Each row is one filter byte plus its pixels packed eight to a byte: at width 8192 that is 1
    // + 1024 = 1025 bytes. All zeros means no filter and palette entry 0, black, and it compresses
    // to very little.
    const QByteArray raw(Rows ? qsizetype(H) * (1 + (W + 7) / 8) : 1, '\0');
    chunk("IDAT", qCompress(raw, 9).mid(4)); // zlib's stream without Qt's length prefix
    chunk("IEND", QByteArray());
    return png;
}

// The stored form of a plain page whose items each hold one of Pictures (PNG
// bytes), written field by field as the codec writes them.
QByteArray drawWithPictures(const QList<QByteArray> &Pictures, const QByteArray &Background = {})
{
    QByteArray b = header(0x564D4844, 1);
    QDataStream s(&b, QIODevice::Append);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // Length and bytes are written by hand because streaming a null QByteArray would write
    // 0xFFFFFFFF as its length, where an empty field here needs 0.
    const auto bytes = [&s](const QByteArray &B) {
        s << quint32(B.size());
        s.writeRawData(B.constData(), int(B.size()));
    };
    const auto item = [&](const QByteArray &Picture) {
        s << quint8(THouseDrawKind::Image);
        bytes(QByteArray());
        s << 0.0 << 0.0 << 100.0 << 100.0 << 0.0 << 1.0;
        bytes(Picture);
        s << quint8(THouseDrawWrap::Fit) << quint32(0);
        bytes(QByteArray());
    };
    s << 1000.0 << 1000.0 << HouseDrawPageColor;
    bytes(Background);
    item(QByteArray()); // the chart
    s << quint32(Pictures.size());
    for (const QByteArray &p : Pictures)
        item(p);
    return b;
}

// Pictures are capped before they are decoded, one by one and all together:
// over a cap the drawing reads as no drawing, as a damaged one does.
TEST(HouseDrawCodec, PicturesBeyondTheCapsAreNoDrawing)
{
    // The sizes meet the caps exactly. The largest picture is 8192 x 4096 = 33554432 pixels, the
    // cap for one; two of them, background included, make 67108864, the cap for all. A small one
    // is 2048 x 2048 = 4194304, so sixteen reach the total and seventeen pass it. If a cap
    // changes, the two assertions stop the test before the cases lose their meaning.
    const qint64 side = 8192;
    ASSERT_EQ(side * side / 2, HouseDrawMaxPicturePixels);
    ASSERT_EQ(side * side, HouseDrawMaxTotalPixels);
    const QByteArray largest = monoPng(side, side / 2); // the largest background
    const QByteArray small = monoPng(side / 4, side / 4); // 4 Mi pixels
    struct Case {
        const char *Why;
        QByteArray Blob;
        bool Reads;
    };
    const Case cases[] = {
        {"the largest background", drawWithPictures({}, largest), true},
        {"the largest background and pictures up to the total", drawWithPictures({largest}, largest), true},
        {"sixteen small pictures", drawWithPictures(QList<QByteArray>(16, small)), true},
        {"a picture declaring 20000 x 20000", drawWithPictures({}, monoPng(20000, 20000, false)), false},
        {"one pixel row over the per-picture cap", drawWithPictures({monoPng(side, side / 2 + 1, false)}), false},
        {"the largest background and pictures beyond the total",
         drawWithPictures({largest, monoPng(1, 1)}, largest), false},
        {"seventeen small pictures", drawWithPictures(QList<QByteArray>(17, small)), false},
    };
    for (const Case &c : cases) {
        // Every blob stays under 1 MiB, so a limit on stored bytes could not tell these cases
        // apart; only the declared pixel sizes can.
        EXPECT_LT(c.Blob.size(), 1 << 20) << c.Why;
        EXPECT_EQ(bool(HouseDrawFromBytes(c.Blob)), c.Reads) << c.Why;
    }
}

// A record database in memory with a house row 1 and a Qi Men row 1.
class HouseDrawDBTest : public ::testing::Test {
protected:
    // The tables are built from the program's own field lists, so a column renamed there reaches
    // these tests. A :memory: database belongs to its one connection and goes when that closes,
    // and each test gets a new fixture, so no test sees another's rows.
    void SetUp() override
    {
        QSqlDatabase d = db.Database();
        d.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(d.open());
        for (const char *t : {"Bir", "BirHouse", "BirCMDJ"}) {
            QStringList cols;
            for (const TVadBirField &f : VadBirFields(QLatin1String(t)))
                cols << QLatin1String(f.FieldName) + u' ' + QLatin1String(f.DataType);
            exec(QStringLiteral("CREATE TABLE ") + QLatin1String(t) + u'(' + cols.join(u',') + u')');
        }
        exec(QStringLiteral("INSERT INTO Bir (iKey) VALUES (7)"));
        exec(QStringLiteral("INSERT INTO BirHouse (iKey, iBirKey) VALUES (1, 7), (2, 7)"));
        exec(QStringLiteral("INSERT INTO BirCMDJ (iKey, iBirKey) VALUES (1, 7)"));
    }
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // goes on to its next line.
    void exec(const QString &Sql)
    {
        QSqlQuery q(db.Database());
        ASSERT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
    }
    TSQLDB db{QStringLiteral("HouseDrawDBTest")};
    const QString house = QStringLiteral("BirHouse");
    const QString draw = QStringLiteral("bDraw");
};

// Both tables have a row with key 1, so the second save shows that the table name, not the key
// alone, picks the row.
TEST_F(HouseDrawDBTest, SavedDrawingReadsBackFromItsRow)
{
    const THouseDraw d = sampleDraw();
    HouseDrawToDB(&db, 1, house, draw, d);
    const auto r = DBToHouseDraw(&db, 1, house, draw);
    ASSERT_TRUE(r);
    EXPECT_TRUE(*r == d);
    EXPECT_FALSE(DBToHouseDraw(&db, 2, house, draw)); // the other row has none
    EXPECT_FALSE(DBToHouseDraw(&db, 1, QStringLiteral("BirCMDJ"), draw));

    THouseDraw q;
    q.Chart.RotationAngle = 45;
    HouseDrawToDB(&db, 1, QStringLiteral("BirCMDJ"), draw, q);
    const auto rq = DBToHouseDraw(&db, 1, QStringLiteral("BirCMDJ"), draw);
    ASSERT_TRUE(rq);
    EXPECT_TRUE(*rq == q);
    EXPECT_TRUE(*DBToHouseDraw(&db, 1, house, draw) == d); // untouched
}

TEST_F(HouseDrawDBTest, NoRowNoBlobOrForeignBlobIsNoDrawing)
{
    // An empty blob and a four-byte one, shorter than the six-byte header, must read as no
    // drawing. A missing row, a connection never opened and a null pointer give the same empty
    // result, without a throw.
    exec(QStringLiteral("UPDATE BirHouse SET bDraw=x'' WHERE iKey=1"));
    EXPECT_FALSE(DBToHouseDraw(&db, 1, house, draw));
    exec(QStringLiteral("UPDATE BirHouse SET bDraw=x'54504630' WHERE iKey=1"));
    EXPECT_FALSE(DBToHouseDraw(&db, 1, house, draw));
    EXPECT_FALSE(DBToHouseDraw(&db, 99, house, draw));
    TSQLDB closed(QStringLiteral("HouseDrawClosed"));
    EXPECT_FALSE(DBToHouseDraw(&closed, 1, house, draw));
    EXPECT_FALSE(DBToHouseDraw(nullptr, 1, house, draw));
}

TEST_F(HouseDrawDBTest, NamesOutsideTheSchemaAreRefused)
{
    // Table and column names cannot be bound as SQL parameters, so they have to be checked before
    // they go into a statement. The last two cases carry SQL of their own that would clear bDraw
    // if it were pasted in. The drawing saved first is there to be lost, and the final read shows
    // that it was not.
    struct Case {
        const char *Table;
        const char *Field;
    };
    const Case cases[] = {
        {"BirHouse", "tData"},                          // not a blob column
        {"BirHouse", "bImage"},                         // a blob column of another table
        {"Nowhere", "bDraw"},
        {"BirHouse SET bDraw=NULL; --", "bDraw"},
        {"BirHouse", "bDraw=NULL WHERE 1=1 OR iKey"},
    };
    HouseDrawToDB(&db, 1, house, draw, sampleDraw());
    for (const Case &c : cases) {
        const QString t = QLatin1String(c.Table), f = QLatin1String(c.Field);
        EXPECT_FALSE(DBToHouseDraw(&db, 1, t, f)) << c.Table << " " << c.Field;
        EXPECT_THROW(HouseDrawToDB(&db, 1, t, f, THouseDraw()), EVadDBError) << c.Table << " " << c.Field;
    }
    EXPECT_TRUE(DBToHouseDraw(&db, 1, house, draw)); // still there
}

// What the reader would refuse is never stored: the row keeps its drawing.
TEST_F(HouseDrawDBTest, DrawingBeyondThePictureCapsIsNotStored)
{
    HouseDrawToDB(&db, 1, house, draw, sampleDraw());
    THouseDraw big;
    // The items share one pixel buffer, since QImage copies on write, yet each counts in full
    // towards the total. Seventeen are refused on the total alone, as each is far below the cap
    // for one picture; after pop_back the sixteen left equal the total and are stored.
    QImage small(2048, 2048, QImage::Format_Mono);
    small.fill(0);
    for (int i = 0; i < 17; ++i) {
        THouseDrawItem item;
        item.Size = QSizeF(10, 10);
        item.Picture = small;
        big.Items.push_back(item);
    }
    EXPECT_THROW(HouseDrawToDB(&db, 1, house, draw, big), EVadDBError);
    EXPECT_TRUE(*DBToHouseDraw(&db, 1, house, draw) == sampleDraw());
    big.Items.pop_back();
    HouseDrawToDB(&db, 1, house, draw, big);
    EXPECT_TRUE(DBToHouseDraw(&db, 1, house, draw));
}

TEST_F(HouseDrawDBTest, SavingIntoAMissingRowRaises)
{
    // SQLite reports no error for an UPDATE that matches no row, so a save to a missing key has to
    // be noticed separately, or the drawing would be lost in silence.
    EXPECT_THROW(HouseDrawToDB(&db, 99, house, draw, THouseDraw()), EVadDBError);
    TSQLDB closed(QStringLiteral("HouseDrawClosed"));
    EXPECT_THROW(HouseDrawToDB(&closed, 1, house, draw, THouseDraw()), EVadDBError);
}

} // namespace
