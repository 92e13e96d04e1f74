/*
 * Pins the exact output of the text encodings, checksums and escapes, since stored files depend on
 * these formats. The pieces build on one another: a container is "PK", an encoded name, "PK"
 * again, then zlib-compressed UTF-16 text in Base64 with its own alphabet. The lower layers are
 * tested first, and the container tests then use them, with zlib itself, to build expected or
 * damaged input. Malformed small values mostly give an empty or zero result, whereas a damaged
 * container body raises an error.
 */
#include "common/TestUtil.h"
#include "foundation/FuncBas.h"
#include "foundation/VadError.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace funcbas_test {

// Reads up to the first zero unit, so text holding U+0000 cannot be made with it; the test that
// needs one uses QChar(0).
QString utf16(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// The own alphabet is a permutation of the standard one: map standard Base64
// (without padding) through it to get the expected text.
QString viaStandardBase64(const QByteArray &data)
{
    // The two tables are linked by index: a standard "B" is at index 1, where the own alphabet has
    // "p". Both must keep 64 entries.
    static const QByteArray std64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static const QByteArray own64 = "Ap0BqCr1DsEt2FuGv3HwIx4JyKz5LaMb6NcOd7PeQf8RgSh9TiUj+VkWl/XmYnZo";
    // Padding has to go, because "=" is not in the table and its lookup would yield -1 as an
    // index.
    const QByteArray b = data.toBase64(QByteArray::OmitTrailingEquals);
    QString out;
    for (char c : b)
        out += QLatin1Char(own64[std64.indexOf(c)]);
    return out;
}

// The result carries the zlib header and trailing checksum, despite the name. It serves as an
// independent reference for the container's body.
QByteArray zlibRaw(const QByteArray &in, int level)
{
    // compress2 takes the buffer's capacity in n and replaces it with the length used, which is
    // why the array is cut down afterwards.
    uLongf n = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &n, reinterpret_cast<const Bytef *>(in.constData()),
              uLong(in.size()), level);
    out.resize(qsizetype(n));
    return out;
}


TEST(FuncBas, Base64MatchesStandardPackingWithOwnAlphabet)
{
    // Lengths 0 to 6 cover every remainder by 3, where the last group is short. At 1000 the
    // pattern has passed through all 256 byte values, as the step 37 is odd.
    for (int len : {0, 1, 2, 3, 4, 5, 6, 255, 1000}) {
        QByteArray data;
        for (int i = 0; i < len; ++i)
            data.append(char((i * 37 + 11) & 0xFF));
        const QString enc = Encode64(data);
        EXPECT_EQ(enc, viaStandardBase64(data)) << len;
        EXPECT_EQ(Decode64(enc), data) << len;
    }
    // Count limits the bytes encoded; a count past the end is clamped.
    EXPECT_EQ(Encode64(QByteArray("abcdef"), 3), viaStandardBase64("abc"));
    EXPECT_EQ(Encode64(QByteArray("ab"), 99), viaStandardBase64("ab"));
    // A negative count encodes nothing; it does not mean "the whole array".
    EXPECT_EQ(Encode64(QByteArray("ab"), -1), QString());
}

TEST(FuncBas, Decode64LengthsAndStop)
{
    // Each character carries 6 bits and only whole bytes come out: two give 12 bits, so 1 byte;
    // three give 18, so 2; five give 30, so 3 with the rest dropped.
    struct { const char *in; int bytes; } rows[] = {
        {"", 0}, {"A", 0}, {"Ap", 1}, {"Ap0", 2}, {"Ap0B", 3}, {"Ap0Bq", 3},
        {"Ap0B\r\nAp0B", 3},  // stops at the first character outside the alphabet
        {"Ap0B=", 3}, {"Ap0B\xC3\xA9", 3},
    };
    for (auto r : rows)
        EXPECT_EQ(Decode64(QString::fromUtf8(r.in)).size(), r.bytes) << r.in;
}

TEST(FuncBas, EncodeStrKnownValuesAndRoundTrip)
{
    const QString key = QStringLiteral("KZPVRoy");
    // 'A' - 1 = 0x40, xor 'K' (0x4B) = 0x000B; 'L' = 'K' + 1 gives NOT 'K'.
    EXPECT_EQ(EncodeStr(QStringLiteral("A"), key, 4), QStringLiteral("000B"));
    // 'L' - 1 equals the key unit, so the xor would give 0000; the complement FFB4 is written in
    // its place. U+0000 also lands there, as 0 - 1 = FFFF and FFFF xor 004B = FFB4. Decoding has
    // to choose one and picks 'L'.
    EXPECT_EQ(EncodeStr(QStringLiteral("L"), key, 4), QStringLiteral("FFB4"));
    EXPECT_EQ(DecodeStr(QStringLiteral("FFB4"), key, 4), QStringLiteral("L"));
    // The last argument is the number of hex digits written per unit.
    EXPECT_EQ(EncodeStr(QStringLiteral("A"), key, 2), QStringLiteral("0B"));
    EXPECT_EQ(EncodeStr(QString(), key, 4), QString());
    EXPECT_EQ(EncodeStr(QStringLiteral("A"), QString(), 4), QString());
    EXPECT_EQ(DecodeStr(QStringLiteral("000B"), QString(), 4), QString());

    // These cover surrogate pairs, the ends of the 16-bit range, a text equal to the repeated key,
    // and one in which every unit hits the 0000 replacement.
    const QString samples[] = {
        QStringLiteral("a"), QStringLiteral("Hello, World"), utf16(u"八字命盤\U0001F600 ß"),
        QString(QChar(0xFFFF)) + QChar(0x0001), QStringLiteral("KZPVRoyKZPVRoyKZPVRoy"),
        QStringLiteral("L[QWSpz") // each unit equals its key unit plus one
    };
    for (const QString &s : samples) {
        const QString e = EncodeStr(s, key, 4);
        EXPECT_EQ(e.size(), s.size() * 4);
        // Output made of hex digits cannot contain the "PK" mark that delimits a container's
        // header.
        EXPECT_FALSE(e.contains(u'P') || e.contains(u'K')) << e.toStdString();
        for (qsizetype i = 0; i < e.size(); i += 4)
            EXPECT_NE(e.mid(i, 4), QStringLiteral("0000"));
        EXPECT_EQ(DecodeStr(e, key, 4), s) << s.toStdString();
    }
    // U+0000 comes back as the key unit plus one.
    EXPECT_EQ(DecodeStr(EncodeStr(QString(QChar(0)), key, 4), key, 4), QStringLiteral("L"));
    // A malformed group reads 0; a short last group is still decoded.
    EXPECT_EQ(DecodeStr(QStringLiteral("zzzz"), key, 4), QString(QChar(0x4B + 1)));
    // "000B" and the leftover "00" count as two groups, hence two units.
    EXPECT_EQ(DecodeStr(QStringLiteral("000B00"), key, 4).size(), 2);
}

// These are the usual CRC-32 values without the final inversion: "abc" normally gives 352441C2,
// whose complement is CADBBE3D. Empty input therefore returns the untouched start value FFFFFFFF.
// Adding the inversion would change every checksum compared here.
TEST(FuncBas, Crc32AndKeyedChecksums)
{
    EXPECT_EQ(VadCRC32(QByteArray("abc")), 0xCADBBE3Du);
    EXPECT_EQ(VadCRC32(QByteArray("123456789")), 0x340BC6D9u);
    EXPECT_EQ(VadCRC32(QByteArray()), 0xFFFFFFFFu);
    EXPECT_EQ(CRC_32_Tab[1], 0x77073096u);
    EXPECT_EQ(CRC_32_Tab[255], 0x2D02EF8Du);
    EXPECT_EQ(Updc32(0, 0), 0u);

    // "AB" with key "KZ": groups 000B and 001B.
    EXPECT_EQ(StrEncodeCode(QStringLiteral("AB"), QStringLiteral("KZ")), 0x0B + 0x1B);
    EXPECT_EQ(StrEncodeCode(QString(), QStringLiteral("KZ")), 0);
    EXPECT_EQ(StrEncodeCode(QStringLiteral("A"), QString()), 0);
    // This variant takes the CRC of the joined hex text, where StrEncodeCode adds the groups up as
    // numbers.
    EXPECT_EQ(StrEncodeCode1(QStringLiteral("AB"), QStringLiteral("KZ")), VadCRC32("000B001B"));
    // The sum wraps in 32 bits instead of overflowing.
    const QString many(70000, QChar(u'L'));
    // With a one-unit key every 'L' becomes FFB4 = 65460. The sum 70000 x 65460 = 4582200000
    // passes 2^32 and wraps to 287232704.
    EXPECT_EQ(StrEncodeCode(many, QStringLiteral("K")), qint32(quint32(70000u * 0xFFB4u)));
}

// A leading "$" is allowed, but not a sign, a space or "0x". Bad input and values wider than 32
// bits read 0, so a caller cannot tell them from a real zero. FFFFFFFF is taken as a bit pattern
// and gives -1.
TEST(FuncBas, HexToIntAndChineseHTML)
{
    struct { const char *in; int out; } rows[] = {
        {"ff", 255}, {"FF", 255}, {"$FF", 255}, {"xyz", 0}, {"", 0}, {"$", 0}, {"7fffffff", 0x7FFFFFFF},
        {"FFFFFFFF", -1}, {"100000000", 0}, {"-1", 0}, {" ff", 0}, {"ff ", 0}, {"0x10", 0},
    };
    for (auto r : rows)
        EXPECT_EQ(HexToInt(QString::fromLatin1(r.in)), r.out) << r.in;

    // Markup passes through unescaped, so this is no substitute for StrToXML. The ideographic
    // space U+3000 is also left as it is.
    EXPECT_EQ(ChineseHTML(QStringLiteral("abc <b>")), QStringLiteral("abc <b>"));
    EXPECT_EQ(ChineseHTML(QString(QChar(0x3000))), QString(QChar(0x3000)));
    EXPECT_EQ(ChineseHTML(utf16(u"a一")), QStringLiteral("a&#19968;"));
    // The conversion goes by UTF-16 unit: U+20000 is the pair D840 DC00, written as two
    // references, 55360 and 56320.
    EXPECT_EQ(ChineseHTML(utf16(u"\U00020000")), QStringLiteral("&#55360;&#56320;"));
}

TEST(FuncBas, XmlEscaping)
{
    // Only a CR directly followed by LF is turned into references; a lone CR or LF stays raw.
    struct { const char16_t *plain, *escaped; } rows[] = {
        {u"a<b & \"c\"\r\n", u"a&lt;b &amp; &quot;c&quot;&#13;&#10;"},
        {u"it's >", u"it&apos;s &gt;"},
        {u"lone\nlf\rcr\t", u"lone\nlf\rcr\t"},
        {u"&lt;", u"&amp;lt;"},
    };
    for (auto r : rows) {
        EXPECT_EQ(StrToXML(utf16(r.plain)), utf16(r.escaped));
        EXPECT_EQ(XMLToStr(utf16(r.escaped)), utf16(r.plain));
    }
    // Decoding order: "&amp;" goes before the numeric references, so an
    // escaped reference is decoded twice (stored files rely on it).
    struct { const char16_t *in, *numeric, *plain; } dec[] = {
        {u"&amp;#13;&amp;#10;", u"\r\n", u"\r\n"},
        {u"&amp;#60;", u"<", u"&#60;"},
        {u"&#39;&#34;&#60;&#62;&#38;", u"'\"<>&", u"&#39;&#34;&#60;&#62;&#38;"},
        {u"&amp;amp;", u"&amp;", u"&amp;"},
        {u"&#x41;&#65;&nbsp;", u"&#x41;&#65;&nbsp;", u"&#x41;&#65;&nbsp;"},
    };
    // The flag adds the numeric forms of the five reserved characters. The CR LF references are
    // decoded either way, while other references such as "&#65;" stay untouched in both modes.
    // "&amp;amp;" loses just one level.
    for (auto r : dec) {
        EXPECT_EQ(XMLToStr(utf16(r.in), true), utf16(r.numeric));
        EXPECT_EQ(XMLToStr(utf16(r.in), false), utf16(r.plain));
    }
}

TEST(FuncBas, ContainerRoundTrip)
{
    const QString text = utf16(u"<?xml version=\"1.0\"?>\r\n<R a=\"八字\U0001F600\"/>\r\n");
    struct { const char16_t *name; TCompressLevel level; } rows[] = {
        {u"", TCompressLevel::clMax}, {u"Doc", TCompressLevel::clNone},
        {u"紫微", TCompressLevel::clFastest}, {u"x", TCompressLevel::clDefault},
    };
    for (auto r : rows) {
        const QString packed = CompressString(text, utf16(r.name), r.level);
        EXPECT_TRUE(packed.startsWith(QStringLiteral("PK")));
        // Both the name and the body must come out as ASCII, even for Chinese text; IsPKZip is
        // later given such containers as Latin-1 bytes.
        for (QChar c : packed)
            ASSERT_LT(c.unicode(), 128);
        // A stale value shows that the name is overwritten, even when the container's own name is
        // empty.
        QString name = QStringLiteral("stale");
        EXPECT_EQ(DecompressString(packed, name), text);
        EXPECT_EQ(name, utf16(r.name));
        // The packed files end in CR LF: harmless.
        EXPECT_EQ(DecompressString(packed + QStringLiteral("\r\n"), name), text);
    }
    // With an empty name the two marks stand side by side.
    EXPECT_TRUE(CompressString(text, QString()).startsWith(QStringLiteral("PKPK")));
    QString name;
    EXPECT_EQ(DecompressString(CompressString(QString(), QString()), name), QString());

    // The body is an RFC 1950 stream at level 9 over UTF-16LE without BOM.
    const QString packed = CompressString(QStringLiteral("AB"), QString());
    // The name is empty, so the body starts right after the four characters "PKPK".
    const QByteArray body = Decode64(packed.mid(4));
    ASSERT_GE(body.size(), 2);
    // 78 DA is the two-byte zlib header for a 32 KB window at the highest compression level.
    EXPECT_EQ(quint8(body[0]), 0x78);
    EXPECT_EQ(quint8(body[1]), 0xDA);
    // The explicit length 4 is needed because the text contains zero bytes. No level was passed to
    // CompressString, so this also fixes its default at 9.
    EXPECT_EQ(packed.mid(4), Encode64(zlibRaw(QByteArray("A\0B\0", 4), 9)));
}

TEST(FuncBas, ContainerWithoutHeaderIsEmpty)
{
    // The mark must come first, in capitals, and occur twice. Otherwise the text counts as no
    // container: the result and the name are empty, and nothing is raised.
    for (const char *s : {"", "P", "PK", "PKxyz", "pkPK", "xPKPK"}) {
        QString name = QStringLiteral("stale");
        EXPECT_EQ(DecompressString(QString::fromLatin1(s), name), QString()) << s;
        EXPECT_EQ(name, QString()) << s;
    }
}

TEST(FuncBas, CorruptContainerRaises)
{
    const QString good = CompressString(QStringLiteral("some text to pack"), QStringLiteral("n"));
    // Searching from index 2 skips the opening mark and finds the one that ends the name, so q + 2
    // is where the body begins.
    const qsizetype q = good.indexOf(QStringLiteral("PK"), 2);
    const QString bodies[] = {
        QString(),                                         // no stream at all
        QStringLiteral("Zo0BqCr1"),                        // not a zlib header
        good.mid(q + 2, (good.size() - q - 2) / 2),        // truncated stream
    };
    for (const QString &b : bodies) {
        QString name;
        try {
            DecompressString(good.left(q + 2) + b, name);
            ADD_FAILURE() << "no error for body " << b.toStdString();
        } catch (const EVadError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Corrupt compressed text"))) << e.what();
        }
        // The header is intact in these cases, yet its name "n" must not reach the caller when the
        // body fails.
        EXPECT_EQ(name, QString());
    }
}

TEST(FuncBas, InflatedSizeIsCapped)
{
    // A small body that unpacks to just over the cap.
    const QByteArray zeros(qsizetype(VadMaxInflatedSize) + 2, '\0');
    const QString bomb = QStringLiteral("PKPK") + Encode64(zlibRaw(zeros, 1));
    // Shows that the packed size gives no hint: under a million characters here, so the limit has
    // to act on the output while inflating.
    EXPECT_LT(bomb.size(), 1000000);
    QString name;
    try {
        DecompressString(bomb, name);
        ADD_FAILURE() << "no error";
    } catch (const EVadError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("too large"))) << e.what();
    }
    // Exactly at the cap is fine.
    const QByteArray atCap(qsizetype(VadMaxInflatedSize), 'a');
    // The cap counts bytes and the result counts 16-bit units, hence half.
    EXPECT_EQ(DecompressString(QStringLiteral("PKPK") + Encode64(zlibRaw(atCap, 1)), name).size(),
              VadMaxInflatedSize / 2);
}

// The name is an output in every row: the header's name for a container, empty for anything else.
// A true zip archive starts with "PK" and has a second "PK" further on, yet must be refused.
TEST(FuncBas, IsPKZipReadsWholeHeader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 100 units of 4 hex digits make 400 characters, which puts the second mark at offset 402.
    const QString longName(100, QChar(u'长'));
    struct { const char *file; QByteArray data; bool zip; QString name; } rows[] = {
        {"empty", QByteArray(), false, {}},
        {"short", QByteArray("PKP"), false, {}},
        {"bare", QByteArray("PKPK"), true, {}},
        {"plain", QByteArray("\xFF\xFE<\0?\0x\0m\0l\0", 12), false, {}},
        {"zip", QByteArray("PK\x03\x04\x14\0\0\0PK\x01\x02", 14), false, {}},
        {"lower", QByteArray("pkPK"), false, {}},
        {"named", CompressString(QStringLiteral("x"), QStringLiteral("Doc")).toLatin1(), true, QStringLiteral("Doc")},
        // 400 header characters: far beyond the first 255 bytes.
        {"long", CompressString(QStringLiteral("x"), longName).toLatin1(), true, longName},
        {"nosecond", QByteArray("PK0000111122223333"), false, {}},
    };
    for (const auto &r : rows) {
        const QString path = dir.filePath(QString::fromLatin1(r.file));
        ASSERT_TRUE(testutil::writeFile(path, r.data));
        QString name = QStringLiteral("stale");
        EXPECT_EQ(IsPKZip(path, name), r.zip) << r.file;
        EXPECT_EQ(name, r.name) << r.file;
    }
    QString name;
    // A file that cannot be opened raises an error naming its path, so it is not confused with a
    // file that is no container.
    const QString missing = dir.filePath(QStringLiteral("missing.set"));
    try {
        IsPKZip(missing, name);
        ADD_FAILURE() << "no error";
    } catch (const EVadFileError &e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.what();
    }
}

} // namespace funcbas_test
