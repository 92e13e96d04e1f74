/*
 * Writes numbers as Chinese numerals, widens digits and letters, and maps Zhuyin symbols to
 * keyboard keys. The work is done by the forms that take a table; the plain forms pick a
 * vocabulary array and hand it on. The tables are read at each call through a bounds-checked
 * lookup, so a short table shortens the text instead of failing.
 */
#include "foundation/FuncNum.h"

#include "foundation/Consts.h"

namespace {

// Table entry i, or nothing when a replaced vocabulary is shorter.
QString entry(const QStringList &t, qsizetype i)
{
    return (i >= 0 && i < t.size()) ? t.at(i) : QString();
}

// Goes through the decimal text of n, so zeros inside are kept (105 gives three entries) and the
// minus sign falls out at the digit test.
QString digitsFrom(const QStringList &t, int n)
{
    QString r;
    for (QChar c : QString::number(n)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += entry(t, c.unicode() - u'0');
    }
    return r;
}

// Key j of the standard Zhuyin keyboard for PhoneticStr entry j.
constexpr char16_t kZhuyinKeys[] = u"1QAZ2WSXEDCRFV5TGBYHNUJM8IK,9OL.0P;/-7634";
// The terminating null is taken off, so it can never be given out as a key.
constexpr qsizetype kZhuyinKeyCount = sizeof(kZhuyinKeys) / sizeof(kZhuyinKeys[0]) - 1;

// Indexed by distance from the ASCII letter, so both strings must stay complete and in
// alphabetical order.
constexpr char16_t kWideUpper[] = u"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ";
constexpr char16_t kWideLower[] = u"ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ";

} // namespace

QString Num2BigFrom(const QStringList &Table, int n)
{
    if (n < 0)
        return QString::number(n);
    if (n <= 10)
        return entry(Table, n);
    if (n <= 19)
        return entry(Table, 10) + entry(Table, n % 10);
    // 21 is entry 2, the ten, entry 1; 20 drops the final zero and is entry 2 and the ten.
    if (n <= 99) {
        QString r = entry(Table, n / 10) + entry(Table, 10);
        if (n % 10 != 0)
            r += entry(Table, n % 10);
        return r;
    }
    return digitsFrom(Table, n);
}

QString Num2Big1From(const QStringList &Table, int n)
{
    // Only 10 to 19 use the ten sign here; 21 is written as entries 2 and 1, unlike in
    // Num2BigFrom.
    if (n < 10 || n > 19)
        return digitsFrom(Table, n);
    QString r = entry(Table, 10);
    if (n > 10)
        r += entry(Table, n - 10);
    return r;
}

QString Num2Big0From(const QStringList &Digits, int n)
{
    return digitsFrom(Digits, n);
}

QString BigCharFrom(const QStringList &Digits, const QString &Str)
{
    QString r;
    for (QChar c : Str) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            r += entry(Digits, u - u'0');
        else if (u >= u'A' && u <= u'Z')
            r += QChar(kWideUpper[u - u'A']);
        else if (u >= u'a' && u <= u'z')
            r += QChar(kWideLower[u - u'a']);
    }
    return r;
}

QString PhoneChineseToKeyFrom(const QStringList &Symbols, const QString &Str)
{
    QString r = Str;
    // Stops at the shorter of the two lists, so a table of any length stays within the keys.
    const qsizetype count = std::min(Symbols.size(), kZhuyinKeyCount);
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QStringView unit = QStringView(r).mid(i, 1);
        for (qsizetype j = 0; j < count; ++j) {
            // The first equal entry wins, and leaving the loop keeps the new key from being looked
            // up again. An entry longer than one unit never matches.
            if (Symbols.at(j) == unit) {
                r[i] = QChar(kZhuyinKeys[j]);
                break;
            }
        }
    }
    return r;
}

QString Num2Big(int n, bool Type1)
{
    return Num2BigFrom(Type1 ? BigNumC1Str : BigNumCStr, n);
}

QString Num2Big1(int n, bool Type1)
{
    return Num2Big1From(Type1 ? BigNumC1Str : BigNumCStr, n);
}

QString Num2Big0(int n)
{
    return Num2Big0From(Num0Str, n);
}

QString BigChar(const QString &Str)
{
    return BigCharFrom(Num0Str, Str);
}

QString PhoneChineseToKey(const QString &Str)
{
    return PhoneChineseToKeyFrom(PhoneticStr, Str);
}
