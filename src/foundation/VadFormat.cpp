/*
 * Fills "%" placeholders in a format text from a list of typed arguments. VadFormat parses each
 * placeholder, picks its argument and has fillOne make the text, then pads it to the width.
 * Nothing is thrown for a mismatch: a missing argument, one of the wrong type or an unknown kind
 * leaves empty text.
 */
#include "foundation/VadFormat.h"

#include <cmath>

namespace {

// Digits with "," between groups of three, for the integral part of "%n".
QString groupThousands(const QString &Digits)
{
    // Commas go where the digits left are a multiple of three: "1234567" gets them before index 1
    // and 4. A sign would count as a digit ("-,123"), so the caller takes it off first.
    QString out;
    const int n = Digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += Digits[i];
    }
    return out;
}

QString fillOne(QChar Kind, int Prec, const TFormatArg *Arg)
{
    if (!Arg)
        return QString();
    switch (Kind.unicode()) {
    case 's':
    case 'S': {
        if (Arg->kind() != TFormatArg::Text)
            return QString();
        return Prec >= 0 ? Arg->text().left(Prec) : Arg->text();
    }
    case 'd':
    case 'D': {
        if (Arg->kind() != TFormatArg::Integer)
            return QString();
        const qint64 v = Arg->integer();
        // Negated as unsigned, because the lowest qint64 has no positive counterpart.
        QString digits = QString::number(v < 0 ? -static_cast<quint64>(v) : static_cast<quint64>(v));
        // Prec is the least number of digits, the sign not counted: -5 with 3 gives "-005".
        if (Prec > digits.size())
            digits = QString(Prec - digits.size(), QLatin1Char('0')) + digits;
        return v < 0 ? QLatin1Char('-') + digits : digits;
    }
    case 'f':
    case 'F':
    case 'n':
    case 'N': {
        if (Arg->kind() != TFormatArg::Float)
            return QString();
        const double v = Arg->number();
        if (!std::isfinite(v))
            return QString();
        QString s = QString::number(v, 'f', Prec >= 0 ? qMin(Prec, 18) : 2);
        if (Kind.toLower() == QLatin1Char('n')) {
            const bool neg = s.startsWith(QLatin1Char('-'));
            if (neg)
                s.remove(0, 1);
            const int dot = s.indexOf(QLatin1Char('.'));
            const QString whole = dot < 0 ? s : s.left(dot);
            s = groupThousands(whole) + (dot < 0 ? QString() : s.mid(dot));
            if (neg)
                s.prepend(QLatin1Char('-'));
        }
        return s;
    }
    default:
        return QString();
    }
}

} // namespace

QString VadFormat(const QString &Fmt, std::initializer_list<TFormatArg> Args)
{
    return VadFormat(Fmt, Args.begin(), static_cast<int>(Args.size()));
}

QString VadFormat(const QString &Fmt, const TFormatArg *Args, int Count)
{
    QString out;
    out.reserve(Fmt.size() + 16);
    int next = 0;
    const int n = Fmt.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = Fmt[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < n && Fmt[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // %[index:][-][width][.prec]kind
        int j = i + 1;
        // Reads at most six digits, so value cannot overflow; where there is no digit, j stays put
        // and the result is false.
        auto readNum = [&](int &value) {
            int start = j;
            value = 0;
            while (j < n && Fmt[j].isDigit() && Fmt[j].unicode() < 128 && j - start < 6)
                value = value * 10 + (Fmt[j++].unicode() - '0');
            return j > start;
        };
        int index = -1, width = 0, prec = -1, num = 0;
        // The first number is an index only if ":" follows; otherwise it is already the width.
        if (readNum(num)) {
            if (j < n && Fmt[j] == QLatin1Char(':')) {
                index = num;
                ++j;
            } else {
                width = num;
            }
        }
        bool left = false;
        if (j < n && Fmt[j] == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        if (width == 0 && readNum(num))
            width = num;
        if (j < n && Fmt[j] == QLatin1Char('.')) {
            ++j;
            prec = readNum(num) ? num : 0;
        }
        if (j >= n) { // an unfinished placeholder at the end is dropped
            break;
        }
        const QChar kind = Fmt[j];
        // An explicit index also moves the running position: in "%1:s%s" the second placeholder
        // takes argument 2. The position advances even where nothing could be filled in.
        if (index >= 0)
            next = index;
        const TFormatArg *arg = next < Count ? Args + next : nullptr;
        ++next;
        QString s = fillOne(kind, prec, arg);
        // Empty text is not padded, so a placeholder without a usable argument leaves no blanks,
        // whatever its width.
        if (!s.isEmpty() && s.size() < width) {
            const QString pad(width - s.size(), QLatin1Char(' '));
            s = left ? s + pad : pad + s;
        }
        out += s;
        i = j;
    }
    return out;
}
