/*
 * Converts numbers to and from text by scanning characters, with no state between calls. The two
 * parsers must use up the whole text: one character left over gives Default. VadFloatToStr writes
 * finite values in forms VadStrToFloatDef reads back, to 15 digits, but its "NAN" and "INF" read
 * back as Default.
 */
#include "foundation/VadConvert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

int convHexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// Only leading blanks are skipped: "12 " gives Default, while VadStrToFloatDef accepts it.
int VadStrToIntDef(const QString &S, int Default)
{
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n && S[i] == u' ')
        ++i;
    bool neg = false;
    if (i < n && (S[i] == u'-' || S[i] == u'+')) {
        neg = S[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (S[i] == u'$' || S[i] == u'x' || S[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign or a bare prefix such as "0x" ends here.
    if (i >= n)
        return Default;
    quint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = S[i].unicode();
        if (hex) {
            const int d = convHexDigitValue(c);
            if (d < 0)
                return Default;
            v = v * 16 + quint64(d);
            // Checked after each digit, so v never grows far enough to overflow 64 bits, however
            // long the text.
            if (v > 0xFFFFFFFFull)
                return Default;
        } else {
            if (c < u'0' || c > u'9')
                return Default;
            v = v * 10 + quint64(c - u'0');
            // The limit is one above the largest int so that "-2147483648" gets through; the same
            // digits without a minus are turned down after the loop.
            if (v > 2147483648ull)
                return Default;
        }
    }
    if (hex) {
        // Unsigned arithmetic wraps: "$FFFFFFFF" gives -1, and "-$FFFFFFFF" gives 1.
        const quint32 u = neg ? quint32(0u - quint32(v)) : quint32(v);
        return qint32(u);
    }
    if (!neg && v > 2147483647ull)
        return Default;
    // Negated in 64 bits, since 2147483648 does not fit an int.
    return neg ? int(-qint64(v)) : int(v);
}

double VadStrToFloatDef(const QString &S, double Default)
{
    qsizetype b = 0, e = S.size();
    while (b < e && S[b] == u' ')
        ++b;
    while (e > b && S[e - 1] == u' ')
        --e;
    // The sign stays out of this copy because std::from_chars takes no leading "+"; it is put back
    // on return.
    std::string t;
    t.reserve(size_t(e - b));
    qsizetype i = b;
    bool neg = false;
    if (i < e && (S[i] == u'+' || S[i] == u'-')) {
        neg = S[i] == u'-';
        ++i;
    }
    // Counts digits on both sides of the point, so "5." and ".5" pass and "." does not.
    int mantDigits = 0;
    auto isDigit = [&](qsizetype k) { return k < e && S[k] >= u'0' && S[k] <= u'9'; };
    for (; isDigit(i); ++i, ++mantDigits)
        t.push_back(char(S[i].unicode()));
    if (i < e && S[i] == u'.') {
        t.push_back('.');
        for (++i; isDigit(i); ++i, ++mantDigits)
            t.push_back(char(S[i].unicode()));
    }
    if (mantDigits == 0)
        return Default;
    if (i < e && (S[i] == u'e' || S[i] == u'E')) {
        t.push_back('e');
        ++i;
        if (i < e && (S[i] == u'+' || S[i] == u'-'))
            t.push_back(char(S[i++].unicode()));
        if (!isDigit(i))
            return Default;
        for (; isDigit(i); ++i)
            t.push_back(char(S[i].unicode()));
    }
    if (i != e)
        return Default;
    double v = 0;
    // A value out of range, such as "1e999", is an error here and gives Default.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
        return Default;
    return neg ? -v : v;
}

QString VadFloatToStr(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Also catches negative zero, which loses its sign.
    if (Value == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", Value);
    // buf: [-]d.dddddddddddddde[+-]xx
    const char *p = buf;
    QString out;
    if (*p == '-') {
        out += u'-';
        ++p;
    }
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits.push_back(*p);
    const int exp10 = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int pointPos = exp10 + 1; // digits before the decimal point
    // 0.0001 has pointPos -3 and stays fixed; 0.00001 has -4 and becomes "1E-5". At the other end
    // 1E14 is written out in full and 1E15 is not.
    if (pointPos > 15 || pointPos < -3) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += u'.';
            out += QLatin1String(digits.data() + 1, qsizetype(digits.size() - 1));
        }
        out += u'E';
        out += QString::number(exp10);
        return out;
    }
    if (pointPos <= 0) {
        out += QStringLiteral("0.");
        out += QString(-pointPos, u'0');
        out += QLatin1String(digits.data(), qsizetype(digits.size()));
        return out;
    }
    const qsizetype nd = qsizetype(digits.size());
    // 1500 leaves digits "15" with pointPos 4, so two zeros are added; 1234.5 leaves "12345" and
    // is split after the fourth digit.
    if (nd <= pointPos) {
        out += QLatin1String(digits.data(), nd);
        out += QString(pointPos - nd, u'0');
    } else {
        out += QLatin1String(digits.data(), pointPos);
        out += u'.';
        out += QLatin1String(digits.data() + pointPos, nd - pointPos);
    }
    return out;
}
