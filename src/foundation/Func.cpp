/*
 * Text helpers: they cut, count and reverse text by character, split and join lists, strip quotes
 * and comments, match wildcards and encode a file as Base64. The character functions work on
 * 32-bit values that hold either one UTF-16 unit or two packed together; StringToUCS4String,
 * OneUCS4Char and UCS4Length must pair units by the same rule, isPairLead, or an index from one
 * would not fit another. List and program text is quoted with apostrophes. Nothing is kept between
 * calls, but IsStrSymbol, RemoveLast and SbDelSpace change the caller's text in place.
 */
#include "foundation/Func.h"

#include "foundation/SystemErrorWords.h"
#include "foundation/FolderReader.h"
#include "foundation/VadError.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLocale>

#include <algorithm>
#include <cerrno>

namespace {

constexpr QChar kApos = QLatin1Char('\'');

bool isPairLead(char16_t u)
{
    // U+DFFF stands alone; every other surrogate unit takes the next unit.
    return u >= 0xD800 && u <= 0xDFFE;
}

} // namespace

// Cuts every unit up to U+0020 at both ends, control characters included; a no-break space
// (U+00A0) stays. In an all-blank text b runs up to e and the result is empty.
QString VadTrim(const QString &S)
{
    qsizetype b = 0;
    qsizetype e = S.size();
    while (b < e && S.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && S.at(e - 1).unicode() <= 0x20)
        --e;
    if (b == 0 && e == S.size())
        return S;
    return S.mid(b, e - b);
}

int OneBaseMod(int b, int i)
{
    if (b == 0)
        throw EVadRangeError(QStringLiteral("Division by zero"));
    // Wraps i into 1..b for a positive b and an i of 0 or more: with b 5, i 5 gives 9 % 5 + 1 = 5,
    // i 6 gives 1 and i 0 gives 5. The 64-bit sum keeps a large i from overflowing.
    return static_cast<int>((static_cast<qint64>(b) - 1 + i) % b + 1);
}

// ---- packed characters ----

QString UCS4CharToString(quint32 U)
{
    // A packed value is not a code point: the first unit sits in the high half and the second in
    // the low half, so U+1F600 is 0xD83DDE00. Anything below 0x10000 is a single unit.
    if (U < 0x10000)
        return QString(QChar(static_cast<char16_t>(U)));
    QString r(QChar(static_cast<char16_t>(U >> 16)));
    // A surrogate at the very end of a text was packed with 0: give back
    // the lone unit, not an added U+0000.
    if ((U & 0xFFFF) != 0)
        r += QChar(static_cast<char16_t>(U & 0xFFFF));
    return r;
}

// Gives one entry per character: "A" followed by U+1F600 is three units but two entries, 0x41 and
// 0xD83DDE00.
UCS4String StringToUCS4String(const QString &S)
{
    UCS4String r;
    r.reserve(static_cast<size_t>(S.size()));
    const qsizetype n = S.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = S.at(i).unicode();
        if (isPairLead(u)) {
            const char16_t lo = (i + 1 < n) ? S.at(i + 1).unicode() : 0;
            r.push_back((static_cast<quint32>(u) << 16) | lo);
            ++i;
        } else {
            r.push_back(u);
        }
    }
    return r;
}

QString UCS4StringToString(const UCS4String &U)
{
    QString r;
    r.reserve(static_cast<qsizetype>(U.size()));
    for (quint32 c : U)
        r += UCS4CharToString(c);
    return r;
}

// Walks the text without building the packed array; p counts characters from 0. The answer 0
// stands for a p outside the text as well as for a real U+0000.
quint32 OneUCS4Char(const QString &S, int p)
{
    if (p < 0)
        return 0;
    const qsizetype n = S.size();
    int k = 0;
    for (qsizetype i = 0; i < n; ++i, ++k) {
        const char16_t u = S.at(i).unicode();
        quint32 v = u;
        if (isPairLead(u)) {
            const char16_t lo = (i + 1 < n) ? S.at(i + 1).unicode() : 0;
            v = (static_cast<quint32>(u) << 16) | lo;
            ++i;
        }
        if (k == p)
            return v;
    }
    return 0;
}

// Steps just as StringToUCS4String does, so the result equals the size of its array.
int UCS4Length(const QString &S)
{
    int k = 0;
    const qsizetype n = S.size();
    for (qsizetype i = 0; i < n; ++i, ++k) {
        if (isPairLead(S.at(i).unicode()))
            ++i;
    }
    return k;
}

// The last character is L - 1. An end before 0 or at/after L means "to the
// end"; so Count 0 at Index 0 gives the whole text, Count 0 at a positive
// Index the empty text.
QString UCS4Copy(const QString &S, int Index, int Count)
{
    if (S.isEmpty())
        return QString();
    const UCS4String u = StringToUCS4String(S);
    const qint64 L = static_cast<qint64>(u.size());
    // A negative Index is raised to 0 without shortening Count.
    qint64 start = std::max(Index, 0);
    // The sum is 64-bit, so a large Count cannot overflow. With 5 characters, Index 1 and Count 2
    // give e = 2, that is characters 1 and 2; Index 2 and Count 0 give e = 1, before start, so
    // nothing is copied.
    qint64 e = start + static_cast<qint64>(Count) - 1;
    if (e < 0 || e >= L)
        e = L - 1;
    QString r;
    for (qint64 i = start; i <= e && i < L; ++i)
        r += UCS4CharToString(u[static_cast<size_t>(i)]);
    return r;
}

QString UCS4LeftStr(const QString &S, quint16 Size)
{
    return UCS4Copy(S, 0, Size);
}

QString UCS4RightStr(const QString &S, quint16 Size)
{
    // A Size beyond the length makes Index negative, which UCS4Copy raises to 0: 3 characters with
    // Size 5 come back whole.
    return UCS4Copy(S, UCS4Length(S) - Size, Size);
}

UCS4String UCS4Reverse(const UCS4String &U)
{
    return UCS4String(U.rbegin(), U.rend());
}

QString StrReverse(const QString &S)
{
    // Reversing packed characters keeps the two units of a pair in order; reversing the raw units
    // would swap them.
    return UCS4StringToString(UCS4Reverse(StringToUCS4String(S)));
}

// ---- digit-coded strings ----

int CountPos(const QString &S, int n)
{
    // Values are coded as the character n + 48, so 0 to 9 are the digits and 10 is ":". The result
    // counts from 1, with 0 for not found: 5 in "305" gives 3.
    const int code = n + 48;
    if (S.isEmpty() || code < 0 || code > 0xFFFF)
        return 0;
    return static_cast<int>(S.indexOf(QChar(static_cast<char16_t>(code)))) + 1;
}

// Reads back the value that CountPos looks for, but n counts from 0 here: position 2 of "305"
// gives 5.
int CountVal(const QString &S, int n)
{
    // Out of range answers 0, like an empty table, instead of reading past it.
    if (n < 0 || n >= S.size())
        return 0;
    return static_cast<int>(S.at(n).unicode()) - 48;
}

QString ReplaceChar(const QString &S, int n, QChar c)
{
    QString r = S;
    // A negative n puts c in front and removes nothing.
    if (n < 0) {
        r.prepend(c);
        return r;
    }
    if (n < r.size())
        r.remove(n, 1);
    // Tested against the size after the removal: replacing index 2 of "abc" leaves "ab", so c is
    // appended. An n past the end appends too.
    if (n >= r.size())
        r.append(c);
    else
        r.insert(n, c);
    return r;
}

// ---- splitting, quotes, comments ----

QString DelQuote(const QString &S)
{
    QString r = VadTrim(S);
    // Takes off one outer pair only and does not trim again inside it. A lone apostrophe is both
    // front and back, hence the separate case for size 1.
    if (!r.isEmpty() && r.front() == kApos && r.back() == kApos) {
        if (r.size() == 1)
            return QString();
        return r.mid(1, r.size() - 2);
    }
    return r;
}

static QString finishItem(const QString &item, bool delQuote)
{
    return delQuote ? DelQuote(item) : VadTrim(item);
}

// Commas between apostrophes do not split: "a,'b,c'" gives two items. A doubled apostrophe toggles
// quoted twice and so changes nothing. An empty S gives no items, while a trailing comma gives an
// empty last one.
QStringList VadSplit(const QString &S, bool DelQuote1)
{
    QStringList r;
    if (S.isEmpty())
        return r;
    bool quoted = false;
    qsizetype from = 0;
    const qsizetype n = S.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = S.at(i);
        if (c == kApos) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            r << finishItem(S.mid(from, i - from), DelQuote1);
            from = i + 1;
        }
    }
    r << finishItem(S.mid(from), DelQuote1);
    return r;
}

// Splits only outside quotes and where as many parentheses have closed as opened: "f(a,b),c" with
// "," gives "f(a,b)" and "c". Parentheses inside quotes are not counted.
QStringList VadSplitProg(const QString &S, const QString &SeparatorStr, bool DelQuote1)
{
    QStringList r;
    if (S.isEmpty())
        return r;
    bool quoted = false;
    int opens = 0;
    int closes = 0;
    QString item;
    const qsizetype n = S.size();
    const qsizetype sl = SeparatorStr.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S.at(i);
        if (c == kApos)
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++opens;
        else if (!quoted && c == QLatin1Char(')'))
            ++closes;
        // An empty separator never splits (it would not advance the walk).
        if (sl > 0 && !quoted && opens == closes
            && QStringView(S).mid(i).startsWith(SeparatorStr)) {
            r << finishItem(item, DelQuote1);
            item.clear();
            i += sl;
        } else {
            item += c;
            ++i;
        }
    }
    r << finishItem(item, DelQuote1);
    return r;
}

// Puts each character on a line of its own, without a final line break; packing keeps a surrogate
// pair on one line.
QString StrToV(const QString &S)
{
    const UCS4String u = StringToUCS4String(S);
    QString r;
    for (size_t i = 0; i < u.size(); ++i) {
        if (i > 0)
            r += QStringLiteral("\r\n");
        r += UCS4CharToString(u[i]);
    }
    return r;
}

QString DelSpace(const QString &S)
{
    QString r = S;
    r.remove(QLatin1Char(' '));
    return r;
}

QString DelRem(const QString &S)
{
    QString r = S;
    while (r.contains(QLatin1Char('{'))) {
        const qsizetype close = r.indexOf(QLatin1Char('}'));
        // Pairs the first "}" with the nearest "{" before it, so nested comments go from the
        // inside out: "a{b{c}d}e" becomes "a{bd}e", then "ae".
        const qsizetype open = close < 0 ? -1 : r.lastIndexOf(QLatin1Char('{'), close);
        // A "{" that cannot be paired this way empties the whole text: "a{b" gives "". A "}" in a
        // text without any "{" stays.
        if (open < 0) {
            r.clear();
            break;
        }
        r.remove(open, close - open + 1);
    }
    return VadTrim(r);
}

// ---- lists and arrays ----

void StrToList(const QString &Str, QStringList &List1)
{
    // Str must not be one of List1's own items, since the list is emptied before Str is read.
    List1.clear();
    // The text ends at its first U+0000, as a null-terminated text would.
    const qsizetype nul = Str.indexOf(QChar(0));
    const QString s = nul < 0 ? Str : Str.left(nul);
    const qsizetype n = s.size();
    // The bounds check is part of the test, so the skipping loops stop at the end of the text by
    // themselves.
    auto blank = [&](qsizetype i) { return i < n && s.at(i).unicode() <= 0x20; };
    const QChar delim = QLatin1Char(',');
    qsizetype p = 0;
    while (blank(p))
        ++p;
    while (p < n) {
        QString item;
        if (s.at(p) == kApos) {
            // Quoted item: doubled apostrophes stand for one; runs to the
            // closing apostrophe or the end of the text.
            ++p;
            while (p < n) {
                if (s.at(p) == kApos) {
                    if (p + 1 < n && s.at(p + 1) == kApos) {
                        item += kApos;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += s.at(p++);
            }
        } else {
            const qsizetype b = p;
            // A blank ends an unquoted item just as a comma does: "a b,c" gives three items.
            while (p < n && s.at(p).unicode() > 0x20 && s.at(p) != delim)
                ++p;
            item = s.mid(b, p - b);
        }
        List1 << item;
        while (blank(p))
            ++p;
        if (p < n && s.at(p) == delim) {
            // A comma as the very last character stands for one more empty item, added here
            // because the outer loop ends before it could be read.
            if (p + 1 == n)
                List1 << QString();
            do {
                ++p;
            } while (blank(p));
        }
    }
    // Decoded only after splitting, so that the spaces this produces do not divide an item.
    for (QString &it : List1) {
        it.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        it.replace(QLatin1String("&#160;"), QLatin1String(" "));
    }
}

// Spaces are written as "&nbsp;" because StrToList would end an item at a blank; it turns them
// back. Commas within an item are not encoded and read back as separators.
QString ListToStr(const QStringList &List1)
{
    QString r;
    for (qsizetype i = 0; i < List1.size(); ++i) {
        if (i > 0)
            r += QLatin1Char(',');
        QString it = List1.at(i);
        r += it.replace(QLatin1String(" "), QLatin1String("&nbsp;"));
    }
    return r;
}

QString ListToProgAry(const QStringList &List1)
{
    // An empty list is written as "-1", not as empty brackets.
    if (List1.isEmpty())
        return QStringLiteral("-1");
    QStringList items;
    items.reserve(List1.size());
    for (const QString &s : List1) {
        QString it = s;
        // The apostrophe delimits items in the result, so one inside an item becomes a double
        // quote.
        items << it.replace(kApos, QLatin1Char('"'));
    }
    return QStringLiteral("['") + items.join(QStringLiteral("','")) + QStringLiteral("']");
}

QString ArrayToStr(const std::vector<int> &A)
{
    QString r;
    for (size_t i = 0; i < A.size(); ++i) {
        if (i > 0)
            r += QLatin1Char(',');
        r += QString::number(A[i]);
    }
    return r;
}

QString ArrayToStr(std::initializer_list<int> A)
{
    return ArrayToStr(std::vector<int>(A));
}

QString FileToBase64(const QString &FileName1)
{
    // The regular file at the name itself: never through a link, never a pipe.
    TFolderFile f = OpenFileNoFollow(FileName1, TTrust::AnyFile);
    if (!f.IsOpen()) {
        const QString why = f.WhyLeft(FileName1);
        throw EVadFileError(FileErrorWords(TFileStep::Open, FileName1, why.isEmpty() ? SystemErrorWords(f.Error()) : why));
    }
    QByteArray data;
    if (!f.ReadAll(data, FileToBase64MaxBytes)) {
        // errno is saved at once, because the calls that build the message may overwrite it.
        const int error = errno;
        throw EVadFileError(FileErrorWords(TFileStep::Read, FileName1, SystemErrorWords(error)));
    }
    const QByteArray b64 = data.toBase64();
    QString r;
    // Two characters of line break per 76 make one in 38. For 100 bytes the Base64 text has 136
    // characters, in lines of 76 and 60, with no break after the last.
    r.reserve(b64.size() + b64.size() / 38 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            r += QStringLiteral("\r\n");
        r += QString::fromLatin1(b64.mid(i, 76));
    }
    return r;
}

// Lines count from 0 and end at CR, LF or CR LF. A line past the end gives an empty text, just as
// an empty line does.
QString GetStringLine(const QString &Str, int l)
{
    if (Str.isEmpty() || l < 0)
        return QString();
    const qsizetype n = Str.size();
    qsizetype b = 0;
    int line = 0;
    while (b < n) {
        qsizetype e = b;
        while (e < n && Str.at(e) != QLatin1Char('\r') && Str.at(e) != QLatin1Char('\n'))
            ++e;
        if (line == l)
            return Str.mid(b, e - b);
        // CR LF counts as one break; without this step the LF would add an empty line between the
        // two.
        if (e < n && Str.at(e) == QLatin1Char('\r') && e + 1 < n && Str.at(e + 1) == QLatin1Char('\n'))
            ++e;
        b = e + 1;
        ++line;
    }
    return QString();
}

// Matches like a recursive scan that, at "*", drops text characters until
// the rest of the mask matches; it ends when mask or text runs out, and is
// true when both are empty or the rest of the mask is exactly "*" (so
// "a**" does not match "a"). Computed over suffixes, last mask position
// first: F(i, j) for mask[i..] against text[j..].
bool WildcardComp(const QString &MaskStr, const QString &FindStr)
{
    const QLocale loc;
    const QString m = loc.toUpper(MaskStr);
    const QString t = loc.toUpper(FindStr);
    // Sizes are taken after upper-casing, which can change a text's length.
    const qsizetype M = m.size();
    const qsizetype N = t.size();
    // Two rows suffice: next holds the results for the mask from i + 1 on, cur those for the mask
    // from i, both indexed by text position, with N for the exhausted text.
    std::vector<char> next(static_cast<size_t>(N + 1), 0);
    std::vector<char> cur(static_cast<size_t>(N + 1), 0);
    next[static_cast<size_t>(N)] = 1; // empty mask matches only the empty text
    for (qsizetype i = M - 1; i >= 0; --i) {
        const QChar c = m.at(i);
        // Text exhausted with mask left: true only for a lone final "*".
        cur[static_cast<size_t>(N)] = (i == M - 1 && c == QLatin1Char('*'));
        if (c == QLatin1Char('*')) {
            // The star matches at j if the rest of the mask matches at j or anywhere later, which
            // any gathers from the right. For "A*C" against "ABC", "C" matches only at 2, so "*C"
            // matches at 0, 1 and 2, and "A" at 0 then finds a match at 1.
            char any = next[static_cast<size_t>(N)];
            for (qsizetype j = N - 1; j >= 0; --j) {
                any = any || next[static_cast<size_t>(j)];
                cur[static_cast<size_t>(j)] = any;
            }
        } else if (c == QLatin1Char('?')) {
            for (qsizetype j = N - 1; j >= 0; --j)
                cur[static_cast<size_t>(j)] = next[static_cast<size_t>(j + 1)];
        } else {
            for (qsizetype j = N - 1; j >= 0; --j)
                cur[static_cast<size_t>(j)] = (t.at(j) == c) && next[static_cast<size_t>(j + 1)];
        }
        // The row just filled becomes next; the old one is wholly overwritten in the following
        // round.
        std::swap(cur, next);
    }
    return next[0] != 0;
}

bool IsStrSymbol(QString &S)
{
    if (S.endsWith(QLatin1Char('$'))) {
        S.chop(1);
        return true;
    }
    return false;
}

// Str is taken by value, so cutting its "$" leaves the caller's text alone: "Left$" is looked up
// as "Left" with IsString true. IsString is set even when the lookup, which minds case, gives -1.
int GetCommand(const QStringList &Cmd, QString Str, bool &IsString)
{
    IsString = false;
    if (Str.isEmpty())
        return -1;
    IsString = IsStrSymbol(Str);
    return static_cast<int>(Cmd.indexOf(Str));
}

int GetCommand(const QStringList &Cmd, const QString &Str)
{
    if (Str.isEmpty())
        return -1;
    return static_cast<int>(Cmd.indexOf(Str));
}

QByteArray StreamToVariant(QIODevice &Stream1)
{
    // Reads from the start wherever the stream stood. One that is closed or cannot seek gives an
    // empty array, as an empty stream does.
    if (!Stream1.isOpen() || !Stream1.seek(0))
        return QByteArray();
    return Stream1.readAll();
}

// ---- in-place forms ----

QString &RemoveLast(QString &Sb, int RemLength)
{
    // An empty text is returned before the length is checked, so any RemLength is accepted for it;
    // for "ab", 3 throws and leaves the text as it was.
    if (Sb.isEmpty() || RemLength <= 0)
        return Sb;
    if (RemLength > Sb.size())
        throw EVadRangeError(QStringLiteral("Argument out of range"));
    Sb.chop(RemLength);
    return Sb;
}

// Drops spaces outside both kinds of quotes: a 'b c' d becomes a'b c'd. The two flags toggle
// independently, so an apostrophe between double quotes counts as well.
QString &SbDelSpace(QString &Sb)
{
    bool inApos = false;
    bool inDq = false;
    qsizetype w = 0;
    for (qsizetype r = 0; r < Sb.size(); ++r) {
        const QChar c = Sb.at(r);
        if (c == kApos)
            inApos = !inApos;
        else if (c == QLatin1Char('"'))
            inDq = !inDq;
        else if (c == QLatin1Char(' ') && !inApos && !inDq)
            continue;
        // w never runs ahead of r, so no unread character is overwritten.
        Sb[w++] = c;
    }
    // Cuts off the leftover tail behind the characters kept.
    Sb.truncate(w);
    return Sb;
}
