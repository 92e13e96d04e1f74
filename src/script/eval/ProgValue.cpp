/*
 * Scans, converts, combines and compares the values of the script language. Text becomes a number
 * through a decimal and a hexadecimal scanner; tryFloat joins the two, toFloat turns its failure
 * into an exception, and toInt builds on toFloat for texts and floating-point values. Sum,
 * difference and product stay in 64-bit integers while both operands are integer-like and the
 * result fits, and otherwise move to double. Double results of the arithmetic pass through one
 * finiteness check before they become values. No state is kept between calls.
 */
#include "script/eval/ProgValue.h"
#include "foundation/FuncMath.h"
#include <cmath>
#include <limits>

namespace {

// A plain Latin-1 conversion that looks up no translation, so the messages given to fault() must
// be Latin-1.
QString tr(const char *s) { return QString::fromLatin1(s); }

[[noreturn]] void fault(const char *what) { throw EProgEvalError(tr(what)); }

// Integer operands stay integers; everything else works in double.
bool bothInt(const TProgValue &a, const TProgValue &b) { return a.isIntLike() && b.isIntLike(); }

TProgValue fromDoubleChecked(double d)
{
    // Catches NaN as well as both infinities: 1e308 * 10 arrives here as infinity and throws.
    if (!std::isfinite(d))
        fault("Floating point overflow");
    return TProgValue::FromFloat(d);
}

} // namespace

// Checks the form by hand first and converts afterwards. Spaces are not accepted, so callers trim.
// "5." and ".5" pass; ".", "1e" and "1e+" do not. *out is written only on success and may be null.
bool ProgIsFloat(const QString &s, double *out)
{
    // [+-] digits [. digits] [e [+-] digits], at least one digit in the mantissa.
    const qsizetype n = s.size();
    qsizetype i = 0;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    // Counts digits on both sides of the point together, which is why one side may be empty but
    // not both.
    qsizetype digits = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') { ++i; ++digits; }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') { ++i; ++digits; }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype ed = 0;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') { ++i; ++ed; }
        if (ed == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double d = s.toDouble(&ok); // QString::toDouble uses the C locale
    // The form alone does not bound the size: "1e999" passes the scan above and is turned down
    // here.
    if (!ok || !std::isfinite(d))
        return false;
    if (out)
        *out = d;
    return true;
}

bool ProgIsHex(const QString &s)
{
    if (s.isEmpty() || s[0] != u'$')
        return false;
    for (qsizetype i = 1; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

// Expects text that ProgIsHex has accepted: the first character is dropped unseen and a bad digit
// would not be reported.
qint64 ProgHexValue(const QString &s)
{
    const QString digits = s.mid(1);
    if (digits.isEmpty())
        return 0;
    // Past eight digits the value no longer fits the 32-bit integer a hexadecimal literal is.
    qsizetype first = 0;
    // Leading zeros do not count towards the eight digits, so "$0000000012" is 18. The loop stops
    // before the last digit, so "$000" still leaves "0" to convert.
    while (first < digits.size() - 1 && digits[first] == u'0')
        ++first;
    if (digits.size() - first > 8)
        throw EProgEvalError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    const quint32 u = digits.mid(first).toUInt(nullptr, 16);
    // The eighth digit can set the sign bit: "$FFFFFFFF" gives -1 and "$7FFFFFFF" gives
    // 2147483647.
    return qint32(u);
}

QString ProgFloatToText(double d)
{
    // Negative zero compares equal to 0 as well and so prints without a sign.
    if (d == 0)
        return QStringLiteral("0");
    QString s = QString::number(d, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        // 1e+20 -> 1E20, 1e-07 -> 1E-7
        QString mant = s.left(e);
        QString ex = s.mid(e + 1);
        QString sign;
        if (ex.startsWith(u'+'))
            ex.remove(0, 1);
        else if (ex.startsWith(u'-')) {
            sign = QStringLiteral("-");
            ex.remove(0, 1);
        }
        // Keeps the last digit, so the exponent can never end up empty.
        while (ex.size() > 1 && ex.startsWith(u'0'))
            ex.remove(0, 1);
        s = mant + u'E' + sign + ex;
    }
    return s;
}

// Reports failure by false instead of throwing. A Boolean takes the -1 or 0 held in i_, and
// nothing counts as 0.
bool TProgValue::tryFloat(double &d) const
{
    switch (k_) {
    case Kind::Empty: d = 0; return true;
    case Kind::Bool:
    case Kind::Int: d = double(i_); return true;
    case Kind::Float: d = d_; return true;
    case Kind::Text: {
        const QString t = s_.trimmed();
        // The upper limit of nine characters, "$" and eight digits, keeps ProgHexValue from
        // throwing here. "$" alone is left out by the lower limit and then fails the decimal scan,
        // so it is no number in arithmetic.
        if (ProgIsHex(t) && t.size() > 1 && t.size() <= 9) {
            d = double(ProgHexValue(t));
            return true;
        }
        return ProgIsFloat(t, &d);
    }
    }
    return false;
}

double TProgValue::toFloat() const
{
    double d = 0;
    if (!tryFloat(d))
        throw EProgEvalError(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
    return d;
}

qint64 TProgValue::toInt() const
{
    if (k_ == Kind::Int || k_ == Kind::Bool)
        return i_;
    if (k_ == Kind::Empty)
        return 0;
    const double d = toFloat();
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    const double r = std::nearbyint(d);
    // The bounds lie slightly inside the range of qint64, because casting a double beyond that
    // range is undefined. The negated form turns NaN away too.
    if (!(r >= -9.2e18 && r <= 9.2e18))
        throw EProgEvalError(QStringLiteral("Invalid variant operation"));
    return qint64(r);
}

int TProgValue::toInt32() const
{
    const qint64 v = toInt();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EProgEvalError(QStringLiteral("Integer overflow"));
    return int(v);
}

QString TProgValue::toText() const
{
    switch (k_) {
    case Kind::Empty: return QString();
    case Kind::Bool: return i_ ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Int: return QString::number(i_);
    case Kind::Float: return ProgFloatToText(d_);
    case Kind::Text: return s_;
    }
    return QString();
}

// Strict equality: the kinds must match first, so the integer 1 and the float 1.0 differ here,
// while ProgSameValue calls them equal.
bool TProgValue::operator==(const TProgValue &o) const
{
    if (k_ != o.k_)
        return false;
    switch (k_) {
    case Kind::Empty: return true;
    case Kind::Bool:
    case Kind::Int: return i_ == o.i_;
    case Kind::Float: return d_ == o.d_;
    case Kind::Text: return s_ == o.s_;
    }
    return false;
}

// Two texts joined, refused past the size a text may have.
static TProgValue joinTexts(const TProgValue &a, const TProgValue &b)
{
    const QString x = a.toText(), y = b.toText();
    // Tested before joining, so an oversized text is never built.
    if (x.size() + y.size() > ProgMaxTextSize)
        throw EProgLimitError(QStringLiteral("Text longer than %1 characters").arg(ProgMaxTextSize));
    return TProgValue::FromText(x + y);
}

// Joins only when both sides are texts. One text beside a number is converted: "2" and 3 give the
// floating-point value 5, and a text that is no number throws.
TProgValue ProgVariantAdd(const TProgValue &a, const TProgValue &b)
{
    if (a.isText() && b.isText())
        return joinTexts(a, b);
    if (bothInt(a, b)) {
        qint64 r;
        // On overflow control falls through to the double sum, so the largest integer plus 1
        // becomes a float of about 9.22E18 instead of wrapping.
        if (!__builtin_add_overflow(a.toInt(), b.toInt(), &r))
            return TProgValue::FromInt(r);
    }
    return fromDoubleChecked(a.toFloat() + b.toFloat());
}

TProgValue ProgAdd(const TProgValue &a, const TProgValue &b)
{
    // One text is enough to join here, so "2" + 3 gives "23" where ProgVariantAdd gives 5.
    if (a.isText() || b.isText())
        return joinTexts(a, b);
    return ProgVariantAdd(a, b);
}

TProgValue ProgSub(const TProgValue &a, const TProgValue &b)
{
    if (bothInt(a, b)) {
        qint64 r;
        if (!__builtin_sub_overflow(a.toInt(), b.toInt(), &r))
            return TProgValue::FromInt(r);
    }
    return fromDoubleChecked(a.toFloat() - b.toFloat());
}

TProgValue ProgMul(const TProgValue &a, const TProgValue &b)
{
    // Booleans count as integers here, so True * 5 gives -5.
    if (bothInt(a, b)) {
        qint64 r;
        if (!__builtin_mul_overflow(a.toInt(), b.toInt(), &r))
            return TProgValue::FromInt(r);
    }
    return fromDoubleChecked(a.toFloat() * b.toFloat());
}

// The result is a Float even when the division comes out even, as in 6 / 3.
TProgValue ProgDiv(const TProgValue &a, const TProgValue &b)
{
    const double x = a.toFloat();
    const double y = b.toFloat();
    if (y == 0)
        fault("Division by zero");
    return fromDoubleChecked(x / y);
}

TProgValue ProgPow(const TProgValue &a, const TProgValue &b)
{
    const double x = a.toFloat();
    const double y = b.toFloat();
    // The power is computed through the logarithm, which needs a positive base. Zero and negative
    // bases therefore throw whatever the exponent is.
    if (x <= 0)
        fault("Invalid floating point operation");
    return fromDoubleChecked(std::exp(y * std::log(x)));
}

// The text form of the left operand picks the branch: the float 7.0 prints as "7" and takes the
// integer branch, 7.5 does not. In the integer branch the divisor is rounded, so 7 mod 2.5 becomes
// 7 mod 2 and gives 1.
TProgValue ProgMod(const TProgValue &a, const TProgValue &b)
{
    // A left operand whose number form has a decimal point takes the real remainder.
    if (a.toText().contains(u'.')) {
        const double x = a.toFloat();
        const double y = b.toFloat();
        if (y == 0)
            fault("Division by zero");
        return fromDoubleChecked(RealMod(x, y));
    }
    const qint64 x = a.toInt();
    const qint64 y = b.toInt();
    // Tested after rounding, so a divisor of 0.4 counts as zero here.
    if (y == 0)
        fault("Division by zero");
    if (y == -1)
        return TProgValue::FromInt(0); // also the minimum integer, whose quotient overflows
    // The remainder takes the sign of the left operand: -7 mod 3 gives -1.
    return TProgValue::FromInt(x % y);
}

TProgValue ProgNeg(const TProgValue &a)
{
    if (a.isIntLike()) {
        const qint64 v = a.toInt();
        // The smallest integer has no positive counterpart in 64 bits, so it is negated as a
        // double.
        if (v != std::numeric_limits<qint64>::min())
            return TProgValue::FromInt(-v);
    }
    return fromDoubleChecked(-a.toFloat());
}

int ProgCompareNum(const TProgValue &a, const TProgValue &b)
{
    // Integers are compared as integers because neighbours beyond 2^53 can fall on the same
    // double.
    if (bothInt(a, b)) {
        const qint64 x = a.toInt(), y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.toFloat(), y = b.toFloat();
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool ProgSameValue(const TProgValue &a, const TProgValue &b)
{
    if (a.isText() && b.isText())
        return a.toText() == b.toText();
    if (a.isEmpty() && b.isEmpty())
        return true;
    double x, y;
    // A text that is no number makes the values unequal instead of throwing. Nothing reads as 0
    // here, so it equals 0 and the text "0".
    if (!a.tryFloat(x) || !b.tryFloat(y))
        return false;
    // Goes back to ProgCompareNum rather than comparing x and y, which keeps large integers exact.
    if (!a.isText() && !b.isText())
        return ProgCompareNum(a, b) == 0;
    return x == y;
}
