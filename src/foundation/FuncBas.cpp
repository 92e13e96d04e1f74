#include "foundation/FuncBas.h"

#include "foundation/SystemErrorWords.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/VadConvert.h"
#include "foundation/VadError.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <zlib.h>
#include <cerrno>

namespace {

constexpr char kBas64Alphabet[] = "Ap0BqCr1DsEt2FuGv3HwIx4JyKz5LaMb6NcOd7PeQf8RgSh9TiUj+VkWl/XmYnZo";
static_assert(sizeof(kBas64Alphabet) == 65);

constexpr std::array<qint8, 128> basMakeBas64Values()
{
    std::array<qint8, 128> t{};
    for (auto &v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[size_t(kBas64Alphabet[i])] = qint8(i);
    return t;
}
constexpr std::array<qint8, 128> kBas64Values = basMakeBas64Values();

constexpr qsizetype kBasZipChunk = 1024 * 1024;

int basZlibLevel(TCompressLevel Level)
{
    switch (Level) {
    case TCompressLevel::clNone:
        return 0;
    case TCompressLevel::clFastest:
        return 1;
    case TCompressLevel::clDefault:
        return Z_DEFAULT_COMPRESSION;
    case TCompressLevel::clMax:
        break;
    }
    return 9;
}

QByteArray basToUtf16LE(const QString &Text)
{
    QByteArray out(Text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(Text.utf16(), Text.size(), out.data());
    return out;
}

QString basFromUtf16LE(const QByteArray &Bytes)
{
    const qsizetype n = Bytes.size() / 2; // a trailing odd byte is dropped
    QString out(n, Qt::Uninitialized);
    qFromLittleEndian<quint16>(Bytes.constData(), n, out.data());
    return out;
}

QByteArray basZlibDeflate(const QByteArray &In, int Level)
{
    z_stream zs{};
    if (deflateInit(&zs, Level) != Z_OK)
        throw EVadError(QStringLiteral("Cannot start compression"));
    QByteArray out;
    out.reserve(qsizetype(deflateBound(&zs, uLong(In.size()))));
    char buf[64 * 1024];
    qsizetype pos = 0;
    int rc = Z_OK;
    do {
        const qsizetype take = qMin(kBasZipChunk, In.size() - pos);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(In.constData() + pos));
        zs.avail_in = uInt(take);
        pos += take;
        const int flush = pos >= In.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buf);
            zs.avail_out = sizeof buf;
            rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&zs);
                throw EVadError(QStringLiteral("Compression failed"));
            }
            out.append(buf, qsizetype(sizeof buf - zs.avail_out));
        } while (zs.avail_out == 0);
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    return out;
}

QByteArray basZlibInflate(const QByteArray &In)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw EVadError(QStringLiteral("Cannot start decompression"));
    // Inflate straight into the result, growing it up to one byte past the cap.
    QByteArray out(qMin<qint64>(qMax<qint64>(In.size() * 4, 64 * 1024), VadMaxInflatedSize + 1),
                   Qt::Uninitialized);
    qsizetype produced = 0;
    qsizetype pos = 0;
    for (;;) {
        if (zs.avail_in == 0 && pos < In.size()) {
            const qsizetype take = qMin(kBasZipChunk, In.size() - pos);
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(In.constData() + pos));
            zs.avail_in = uInt(take);
            pos += take;
        }
        if (produced == out.size()) {
            if (out.size() > VadMaxInflatedSize) {
                inflateEnd(&zs);
                throw EVadError(QStringLiteral("Compressed text too large: it unpacks to more than %1 MiB")
                                    .arg(VadMaxInflatedSize / (1024 * 1024)));
            }
            out.resize(qMin<qint64>(out.size() * 2, VadMaxInflatedSize + 1));
        }
        const qsizetype room = qMin(out.size() - produced, kBasZipChunk);
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        zs.avail_out = uInt(room);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ran out before the stream's end.
            const QString why = rc == Z_BUF_ERROR ? QStringLiteral("the data ends too early")
                : zs.msg                          ? QString::fromLatin1(zs.msg)
                                                  : QStringLiteral("zlib error %1").arg(rc);
            inflateEnd(&zs);
            throw EVadError(QStringLiteral("Corrupt compressed text: %1").arg(why));
        }
        produced += room - qsizetype(zs.avail_out);
        if (rc == Z_STREAM_END)
            break;
    }
    inflateEnd(&zs);
    if (produced > VadMaxInflatedSize)
        throw EVadError(QStringLiteral("Compressed text too large: it unpacks to more than %1 MiB")
                            .arg(VadMaxInflatedSize / (1024 * 1024)));
    out.truncate(produced);
    return out;
}

inline bool basIsHexByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void basAppendHex(QString &Out, quint32 V, int Digits)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    char16_t tmp[8];
    int n = 0;
    do {
        tmp[n++] = hex[V & 0xF];
        V >>= 4;
    } while (V != 0);
    for (int i = n; i < Digits; ++i)
        Out += u'0';
    while (n > 0)
        Out += QChar(tmp[--n]);
}

} // namespace

QString CompressString(const QString &Text, const QString &DocName, TCompressLevel Level)
{
    const QByteArray packed = basZlibDeflate(basToUtf16LE(Text), basZlibLevel(Level));
    return QStringLiteral("PK") + EncodeStr(DocName, VadContainerKey(), 4) + QStringLiteral("PK")
        + Encode64(packed, packed.size());
}

QString DecompressString(const QString &S, QString &DocName)
{
    DocName.clear();
    if (S.isEmpty() || !S.startsWith(QStringLiteral("PK")))
        return {};
    const qsizetype q = S.indexOf(QStringLiteral("PK"), 2);
    if (q < 0)
        return {};
    const QString name = DecodeStr(S.mid(2, q - 2), VadContainerKey(), 4);
    const QString text = basFromUtf16LE(basZlibInflate(Decode64(S.mid(q + 2))));
    DocName = name;
    return text;
}

bool IsPKZip(const QString &FileName, QString &DocName)
{
    DocName.clear();
    QFile f;
    const TFolderFile at = OpenFileNoFollow(FileName, TTrust::AnyFile);
    if (!at.OpenQFile(f)) {
        const QString why = at.WhyLeft(FileName);
        throw EVadFileError(FileErrorWords(TFileStep::Open, FileName,
                                           why.isEmpty() ? SystemErrorWords(at.Error() ? at.Error() : ENOENT) : why));
    }
    char c1 = 0, c2 = 0;
    if (!f.getChar(&c1) || !f.getChar(&c2) || c1 != 'P' || c2 != 'K')
        return false;
    // The scrambled name is hexadecimal only, so the header ends at the first
    // other byte, which must start the second marker. Its length is free.
    QByteArray name;
    char c = 0;
    while (f.getChar(&c)) {
        if (basIsHexByte(c)) {
            name.append(c);
            continue;
        }
        char k = 0;
        if (c != 'P' || !f.getChar(&k) || k != 'K')
            return false;
        DocName = DecodeStr(QString::fromLatin1(name), VadContainerKey(), 4);
        return true;
    }
    return false;
}

bool IsPKZipData(const QByteArray &Bytes, QString &DocName)
{
    DocName.clear();
    if (Bytes.size() < 2 || Bytes[0] != 'P' || Bytes[1] != 'K')
        return false;
    QByteArray name;
    for (qsizetype i = 2; i < Bytes.size(); ++i) {
        const char c = Bytes[i];
        if (basIsHexByte(c)) {
            name.append(c);
            continue;
        }
        if (c != 'P' || i + 1 >= Bytes.size() || Bytes[i + 1] != 'K')
            return false;
        DocName = DecodeStr(QString::fromLatin1(name), VadContainerKey(), 4);
        return true;
    }
    return false;
}

QString Encode64(const QByteArray &Data, qsizetype Count)
{
    Count = qBound<qsizetype>(0, Count, Data.size());
    QString out;
    out.reserve((Count * 4 + 2) / 3);
    quint32 acc = 0;
    int bits = 0;
    for (qsizetype i = 0; i < Count; ++i) {
        acc = (acc << 8) | quint8(Data[i]);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += QLatin1Char(kBas64Alphabet[(acc >> bits) & 0x3F]);
        }
        acc &= (1u << bits) - 1;
    }
    if (bits > 0)
        out += QLatin1Char(kBas64Alphabet[(acc << (6 - bits)) & 0x3F]);
    return out;
}

QByteArray Decode64(const QString &S)
{
    QByteArray out;
    out.reserve(S.size());
    quint32 acc = 0;
    int bits = 0;
    for (const QChar ch : S) {
        const char16_t u = ch.unicode();
        const int v = u < 128 ? kBas64Values[u] : -1;
        if (v < 0)
            break;
        acc = (acc << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((acc >> bits) & 0xFF));
        }
        acc &= (1u << bits) - 1;
    }
    return out;
}

QString EncodeStr(const QString &S, const QString &Key, int Digits)
{
    if (S.isEmpty() || Key.isEmpty())
        return {};
    QString out;
    out.reserve(S.size() * qMax(Digits, 4));
    qsizetype ki = 0;
    for (const QChar ch : S) {
        const quint16 k = Key[ki].unicode();
        ki = (ki + 1) % Key.size();
        quint16 w = quint16(quint16(ch.unicode() - 1) ^ k);
        if (w == 0)
            w = quint16(~k);
        basAppendHex(out, w, Digits);
    }
    return out;
}

QString DecodeStr(const QString &S, const QString &Key, int Digits)
{
    if (S.isEmpty() || Key.isEmpty() || Digits < 1)
        return {};
    QString out;
    out.reserve(S.size() / Digits + 1);
    qsizetype ki = 0;
    for (qsizetype i = 0; i < S.size(); i += Digits) {
        const quint16 k = Key[ki].unicode();
        ki = (ki + 1) % Key.size();
        const quint16 e = quint16(HexToInt(S.mid(i, Digits)));
        const quint16 u = e == quint16(~k) ? quint16(k + 1) : quint16((e ^ k) + 1);
        out += QChar(u);
    }
    return out;
}

namespace {
constexpr std::array<quint32, 256> basMakeCrcTable()
{
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}
} // namespace

const std::array<quint32, 256> CRC_32_Tab = basMakeCrcTable();

quint32 Updc32(quint8 Octet, quint32 Crc)
{
    return CRC_32_Tab[(Crc ^ Octet) & 0xFF] ^ (Crc >> 8);
}

quint32 VadCRC32(const QByteArray &Data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : Data)
        crc = Updc32(quint8(b), crc);
    return crc;
}

qint32 StrEncodeCode(const QString &S, const QString &Key)
{
    const QString e = EncodeStr(S, Key, 4);
    if (e.size() < 4)
        return 0;
    quint32 sum = 0; // wraps like the signed 32-bit original
    for (qsizetype i = 0; i < e.size(); i += 4)
        sum += quint32(HexToInt(e.mid(i, 4)));
    return qint32(sum);
}

quint32 StrEncodeCode1(const QString &S, const QString &Key)
{
    return VadCRC32(EncodeStr(S, Key, 4).toUtf8());
}

int HexToInt(const QString &S)
{
    if (S.isEmpty())
        return 0;
    if (S.startsWith(u'$'))
        return VadStrToIntDef(S, 0);
    return VadStrToIntDef(u'$' + S, 0);
}

QString ChineseHTML(const QString &S)
{
    QString out;
    out.reserve(S.size());
    for (const QChar ch : S) {
        if (ch.unicode() >= 0x4E00) {
            out += QStringLiteral("&#");
            out += QString::number(ch.unicode());
            out += u';';
        } else {
            out += ch;
        }
    }
    return out;
}

QString StrToXML(const QString &Text)
{
    QString s = Text;
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    s.replace(u'\'', QStringLiteral("&apos;"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("&#13;&#10;"));
    return s;
}

// The order matters and stored files rely on it: "&amp;" is decoded before
// the numeric references, so "&amp;#13;&amp;#10;" comes back as a CR LF.
QString XMLToStr(const QString &Text, bool Numeric)
{
    if (!Text.contains(u'&'))
        return Text;
    QString s = Text;
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    if (Numeric) {
        s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
        s.replace(QStringLiteral("&#34;"), QStringLiteral("\""));
        s.replace(QStringLiteral("&#60;"), QStringLiteral("<"));
        s.replace(QStringLiteral("&#62;"), QStringLiteral(">"));
        s.replace(QStringLiteral("&#38;"), QStringLiteral("&"));
    }
    s.replace(QStringLiteral("&#13;&#10;"), QStringLiteral("\r\n"));
    return s;
}
