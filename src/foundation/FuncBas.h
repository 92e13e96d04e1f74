#pragma once
// Text-encoding layer below the XML document: the compressed-text container,
// keyed text scrambling, the program's own base-64 code, checksums and the
// XML escaping of attribute values.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <array>

// zlib levels: none 0, fastest 1, default -1 (6), maximum 9.
enum class TCompressLevel { clNone, clFastest, clDefault, clMax };

// Key of the container header. It only keeps the file format readable by
// older releases: it is not a secret and protects nothing.
inline QString VadContainerKey()
{
    return QStringLiteral("KZPVRoy");
}

// Unpacked texts larger than this are refused (corrupt or hostile input).
constexpr qint64 VadMaxInflatedSize = 64ll * 1024 * 1024;

// "PK" + scrambled name + "PK" + Encode64(zlib stream of the UTF-16LE text).
QString CompressString(const QString &Text, const QString &DocName,
                       TCompressLevel Level = TCompressLevel::clMax);
// The unpacked text, or empty without a valid header. Throws EVadError on a
// corrupt body or one that would unpack beyond VadMaxInflatedSize.
QString DecompressString(const QString &S, QString &DocName);
// True when the file starts with a container header. Throws EVadFileError
// when the file cannot be opened.
bool IsPKZip(const QString &FileName, QString &DocName);
// The same test on a file's bytes already read.
bool IsPKZipData(const QByteArray &Bytes, QString &DocName);

// Base 64 with the program's own alphabet and no padding.
QString Encode64(const QByteArray &Data, qsizetype Count);
inline QString Encode64(const QByteArray &Data) { return Encode64(Data, Data.size()); }
// Stops at the first character outside the alphabet.
QByteArray Decode64(const QString &S);

// Keyed scrambling into hexadecimal groups of Digits digits.
QString EncodeStr(const QString &S, const QString &Key, int Digits = 4);
QString DecodeStr(const QString &S, const QString &Key, int Digits = 4);

// Reflected CRC-32 (polynomial EDB88320) without the final inversion.
extern const std::array<quint32, 256> CRC_32_Tab;
quint32 Updc32(quint8 Octet, quint32 Crc);
quint32 VadCRC32(const QByteArray &Data);

// Keyed checksums offered to report scripts.
qint32 StrEncodeCode(const QString &S, const QString &Key);
quint32 StrEncodeCode1(const QString &S, const QString &Key);

// Hexadecimal text (with or without "$"); 0 when malformed.
int HexToInt(const QString &S);
// Every unit from U+4E00 up as a decimal character reference.
QString ChineseHTML(const QString &S);

// Escaping of attribute values in the XML document.
QString StrToXML(const QString &Text);
QString XMLToStr(const QString &Text, bool Numeric = true);
