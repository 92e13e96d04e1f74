#include "foundation/FuncC2C.h"

namespace {

// Replaces every unit that has a form in column Col; shares Str when nothing changes.
template <int Col>
QString convertUnits(const QString &Str)
{
    const ushort *src = Str.utf16();
    const qsizetype n = Str.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const unsigned c = src[i];
        if (c >= unsigned(TWCNFirst) && c <= unsigned(TWCNLast) && TWCNData[c - TWCNFirst][Col])
            break;
    }
    if (i == n)
        return Str;
    QString result(Str);
    ushort *dst = reinterpret_cast<ushort *>(result.data());
    for (; i < n; ++i) {
        const unsigned c = dst[i];
        if (c >= unsigned(TWCNFirst) && c <= unsigned(TWCNLast)) {
            if (const quint16 to = TWCNData[c - TWCNFirst][Col])
                dst[i] = to;
        }
    }
    return result;
}

} // namespace

QString ConvertTW2CN(const QString &Str)
{
    return convertUnits<1>(Str);
}

QString ConvertCN2TW(const QString &Str)
{
    return convertUnits<0>(Str);
}

QString MainlandWordsOf(const QString &Str)
{
    QString s = Str;
    for (int i = 0; i < MainlandWordCount; ++i)
        s.replace(QString::fromUtf16(MainlandWords[i].TW), QString::fromUtf16(MainlandWords[i].CN));
    return s;
}

QString ConvertC2C(const QString &Str)
{
    int tw = 0, cn = 0;
    for (const QChar ch : Str) {
        const unsigned c = ch.unicode();
        if (c < unsigned(TWCNFirst) || c > unsigned(TWCNLast))
            continue;
        const quint16 *e = TWCNData[c - TWCNFirst];
        if (e[1])
            ++tw;
        else if (e[0])
            ++cn;
    }
    return tw > cn ? ConvertTW2CN(Str) : ConvertCN2TW(Str);
}
