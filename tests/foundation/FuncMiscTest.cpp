/*
 * Checks the general helpers: wildcard matching, keyword lookup, one-based remainders, lists held
 * in a string, small text edits, and reading files or streams whole. Most tests run a table of
 * inputs through one function and print the failing row. The wildcard matcher is also compared
 * with a slow recursive model defined here, so a change in its rules has to be made in both.
 * Several helpers edit their argument in place, and those tests check the variable as well as the
 * result or carry it from one call to the next.
 */
#include "foundation/Func.h"
#include "foundation/VadError.h"
#include "common/TestUtil.h"

#include <QtCore/QBuffer>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The match written as the plain recursion, for comparison on small inputs.
bool literalWildcard(QString m, QString t)
{
    // Both sides are raised to upper case, which is what makes the match ignore case. The
    // recursive calls repeat this without effect.
    m = QLocale().toUpper(m);
    t = QLocale().toUpper(t);
    while (!m.isEmpty() && !t.isEmpty()) {
        const QChar c = m.front();
        if (c == QLatin1Char('?')) {
            m.remove(0, 1);
            t.remove(0, 1);
        } else if (c == QLatin1Char('*')) {
            m.remove(0, 1);
            // Drops characters from the text until the rest of the mask fits what remains. The
            // loop then matches that same rest once more, and this repeated work is what makes
            // long masks with many stars so slow.
            while (!literalWildcard(m, t) && !t.isEmpty())
                t.remove(0, 1);
        } else if (c == t.front()) {
            m.remove(0, 1);
            t.remove(0, 1);
        } else {
            // Emptying the text ends the loop. The mask still starts with the character that
            // failed, so the result below is false.
            t.clear();
        }
    }
    // The loop stops as soon as the text is used up, so one star may be left over and still match
    // nothing. Two may not: a* matches a, but a** does not.
    return (m.isEmpty() && t.isEmpty()) || m == QLatin1String("*");
}

} // namespace

TEST(FuncWildcard, Cases)
{
    struct { const char *mask, *text; bool match; } rows[] = {
        {"*", "", true},
        {"*", "anything", true},
        {"a?c", "ABC", true},
        {"*.PRG", "test.prg", true},
        {"", "a", false},
        {"", "", true},
        {"ab", "a", false},
        {"a", "ab", false},
        {"a*", "AB", true},
        {"a*", "a", true},
        {"a**", "a", false},
        {"**", "", false},
        {"**", "x", true},
        {"?", "", false},
        {"a*c", "abbbc", true},
        {"a*c", "abbbd", false},
        {"*a*a*a*a*a*a*b", "aaaaaaaaaaaa", false},
        {"*a*b", "xaxxb", true},
        {"x", "y", false},
    };
    for (auto r : rows)
        EXPECT_EQ(WildcardComp(QString::fromUtf8(r.mask), QString::fromUtf8(r.text)), r.match)
            << r.mask << " vs " << r.text;
}

TEST(FuncWildcard, AgreesWithPlainRecursionOnAllShortInputs)
{
    // Every mask over {a, b, ?, *} up to 5 long against every text over
    // {a, b} up to 5 long.
    const QString maskAlpha = QStringLiteral("ab?*");
    const QString textAlpha = QStringLiteral("ab");
    // Builds the strings length by length, extending those of the previous length by one
    // character. Four mask characters give 1365 masks and two text characters give 63 texts, both
    // counting the empty string, so 85995 pairs are compared.
    auto all = [](const QString &alpha, int maxLen) {
        QStringList out{QString()};
        QStringList last{QString()};
        for (int len = 1; len <= maxLen; ++len) {
            QStringList next;
            for (const QString &p : last)
                for (QChar c : alpha)
                    next << p + c;
            out += next;
            last = next;
        }
        return out;
    };
    const QStringList masks = all(maskAlpha, 5);
    const QStringList texts = all(textAlpha, 5);
    // Counts all mismatches but prints only the first nine, so a broken matcher does not flood the
    // log.
    int mismatches = 0;
    for (const QString &m : masks)
        for (const QString &t : texts)
            if (WildcardComp(m, t) != literalWildcard(m, t) && ++mismatches < 10)
                ADD_FAILURE() << qPrintable(m) << " vs " << qPrintable(t);
    EXPECT_EQ(mismatches, 0);
}

TEST(FuncWildcard, LongPathologicalMaskIsQuick)
{
    // The plain recursion is exponential here.
    EXPECT_FALSE(WildcardComp(QStringLiteral("*a*a*a*a*a*a*b"), QString(200, QLatin1Char('a'))));
    // A long text that does match, so a matcher that merely gives up on long input fails here.
    EXPECT_TRUE(WildcardComp(QStringLiteral("*a*a*a*a*a*a*b"), QString(200, QLatin1Char('a')) + QLatin1Char('b')));
}

TEST(FuncCommand, KeywordLookup)
{
    const QStringList cmd{QStringLiteral("IF"), QStringLiteral("X"), QStringLiteral("LEFT")};
    // Starts as true so that the second lookup shows the flag being cleared, not just left alone.
    bool isStr = true;
    // The $ is taken off before the lookup and reported through the flag. Case counts: x does not
    // find X.
    EXPECT_EQ(GetCommand(cmd, QStringLiteral("X$"), isStr), 1);
    EXPECT_TRUE(isStr);
    EXPECT_EQ(GetCommand(cmd, QStringLiteral("x"), isStr), -1);
    EXPECT_FALSE(isStr);
    isStr = true;
    EXPECT_EQ(GetCommand(cmd, QString(), isStr), -1);
    EXPECT_FALSE(isStr);
    // The flag tells only whether a $ was removed, so it is set even though no keyword is found.
    EXPECT_EQ(GetCommand(cmd, QStringLiteral("$"), isStr), -1); // "" after the "$"
    EXPECT_TRUE(isStr);
    EXPECT_EQ(GetCommand(cmd, QStringLiteral("LEFT$$"), isStr), -1); // only one "$" goes
    EXPECT_EQ(GetCommand(cmd, QStringLiteral("LEF"), isStr), -1);     // whole text only

    EXPECT_EQ(GetCommand(cmd, QStringLiteral("LEFT")), 2);
    // The form without a flag does not strip the $, so the same keyword is not found.
    EXPECT_EQ(GetCommand(cmd, QStringLiteral("LEFT$")), -1);
    EXPECT_EQ(GetCommand(cmd, QString()), -1);

    QString s = QStringLiteral("A$");
    // Removes the $ from the caller's string, which is why the second call on the same variable
    // returns false.
    EXPECT_TRUE(IsStrSymbol(s));
    EXPECT_EQ(s, QStringLiteral("A"));
    EXPECT_FALSE(IsStrSymbol(s));
    EXPECT_EQ(s, QStringLiteral("A"));
    QString e;
    EXPECT_FALSE(IsStrSymbol(e));
}

TEST(FuncNumbers, OneBaseMod)
{
    // Results run from 1 to the base, so a multiple of the base gives the base itself and not 0:
    // 12 and 0 both give 12 for base 12. Negative values wrap upward: -3 + 10 = 7.
    struct { int b, i, r; } rows[] = {
        {12, 0, 12}, {12, 13, 1}, {10, -3, 7}, {12, 1, 1}, {12, -1, 11}, {12, 12, 12},
        {10, -9, 1}, {60, 61, 1}, {1, 5, 1},
    };
    for (auto r : rows)
        EXPECT_EQ(OneBaseMod(r.b, r.i), r.r) << r.b << "," << r.i;
    EXPECT_THROW(OneBaseMod(0, 3), EVadRangeError);

    int a = 1, b = 2;
    VadSwap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    double x = 1.5, y = -2;
    VadSwap(x, y);
    EXPECT_EQ(x, -2);
    EXPECT_EQ(y, 1.5);

    EXPECT_EQ(ArrayToStr({1, -2, 30}), QStringLiteral("1,-2,30"));
    EXPECT_EQ(ArrayToStr(std::vector<int>{}), QString());
    EXPECT_EQ(ArrayToStr({7}), QStringLiteral("7"));
}

TEST(FuncLists, StrToListFollowsDelimitedText)
{
    // An apostrophe quotes an item, a doubled one inside it stands for itself, and an unclosed one
    // runs to the end. A trailing comma adds an empty item. &nbsp; becomes a blank only after the
    // splitting, so x&nbsp;y stays one item.
    struct { const char *in; QStringList out; } rows[] = {
        {"", {}},
        {"a,b,c", {"a", "b", "c"}},
        {"a b,c", {"a", "b", "c"}},          // unquoted blanks separate
        {"'a b',c", {"a b", "c"}},
        {"'a,b',c", {"a,b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  a , b  ", {"a", "b"}},
        {"'it''s',x", {"it's", "x"}},
        {"'open", {"open"}},
        {"x&nbsp;y,z&#160;", {"x y", "z "}},
        {"'a'b", {"a", "b"}},
    };
    for (const auto &r : rows) {
        // The old entry must be gone afterwards, also for empty input: the list is replaced, not
        // extended.
        QStringList l{QStringLiteral("old")};
        StrToList(QString::fromUtf8(r.in), l);
        EXPECT_EQ(l, r.out) << r.in;
    }
    QStringList l;
    // A null character ends the input, so the item after it is not read.
    StrToList(QStringLiteral("a") + QChar(0) + QStringLiteral(",b"), l);
    EXPECT_EQ(l, QStringList{QStringLiteral("a")});
}

TEST(FuncLists, ListToStrRoundTrip)
{
    // The blank in the first item must be written as &nbsp;, or reading the string back would
    // split it in two. The empty last item survives as the trailing comma.
    const QStringList items{QStringLiteral("a b"), QStringLiteral("c"), QString()};
    const QString s = ListToStr(items);
    EXPECT_EQ(s, QStringLiteral("a&nbsp;b,c,"));
    QStringList back;
    StrToList(s, back);
    EXPECT_EQ(back, items);
    EXPECT_EQ(ListToStr({}), QString());
}

TEST(FuncLists, ListToProgAry)
{
    // An empty list is written as -1, not as an empty pair of brackets. Items are set in
    // apostrophes, so one inside an item is turned into a double quote.
    EXPECT_EQ(ListToProgAry({}), QStringLiteral("-1"));
    EXPECT_EQ(ListToProgAry({QStringLiteral("it's")}), QStringLiteral("['it\"s']"));
    EXPECT_EQ(ListToProgAry({QStringLiteral("a"), QString(), QStringLiteral("b c")}),
              QStringLiteral("['a','','b c']"));
}

TEST(FuncText, SmallConversions)
{
    // One character that takes two units. The line breaks must go around the pair and never
    // between its halves.
    const QString pair = QString::fromUtf16(u"\U00020000");
    EXPECT_EQ(StrToV(QString()), QString());
    EXPECT_EQ(StrToV(QStringLiteral("a") + pair + QStringLiteral("b")),
              QStringLiteral("a\r\n") + pair + QStringLiteral("\r\nb"));
    EXPECT_EQ(DelSpace(QStringLiteral(" a b\tc ")), QStringLiteral("ab\tc"));

    // The index counts from 0. One outside the text adds the character at the nearer end, so the
    // result can be longer than the input.
    struct { const char *s; int n; QChar c; const char *out; } rows[] = {
        {"abc", 0, QLatin1Char('x'), "xbc"},
        {"abc", 2, QLatin1Char('x'), "abx"},
        {"abc", 3, QLatin1Char('x'), "abcx"},
        {"abc", 10, QLatin1Char('x'), "abcx"},
        {"", 0, QLatin1Char('x'), "x"},
        {"abc", -1, QLatin1Char('x'), "xabc"},
    };
    for (auto r : rows)
        EXPECT_EQ(ReplaceChar(QString::fromUtf8(r.s), r.n, r.c), QString::fromUtf8(r.out)) << r.s << r.n;
}

TEST(FuncText, GetStringLine)
{
    const QString s = QStringLiteral("one\r\ntwo\nthree\rfour\r\n");
    struct { int l; const char *out; } rows[] = {
        {0, "one"}, {1, "two"}, {2, "three"}, {3, "four"}, {4, ""}, {-1, ""}, {99, ""},
    };
    for (auto r : rows)
        EXPECT_EQ(GetStringLine(s, r.l), QString::fromUtf8(r.out)) << r.l;
    EXPECT_EQ(GetStringLine(QString(), 0), QString());
    EXPECT_EQ(GetStringLine(QStringLiteral("a\n\nb"), 1), QString());
    EXPECT_EQ(GetStringLine(QStringLiteral("a\n\nb"), 2), QStringLiteral("b"));
    EXPECT_EQ(GetStringLine(QStringLiteral("solo"), 0), QStringLiteral("solo"));
}

TEST(FuncText, BuilderForms)
{
    // The calls work on the same string in turn: after the first it holds three characters, so
    // removing 3 empties it. Counts of 0 or less change nothing.
    QString sb = QStringLiteral("a,b,");
    EXPECT_EQ(RemoveLast(sb, 1), QStringLiteral("a,b"));
    EXPECT_EQ(RemoveLast(sb, 0), QStringLiteral("a,b"));
    EXPECT_EQ(RemoveLast(sb, -2), QStringLiteral("a,b"));
    EXPECT_EQ(RemoveLast(sb, 3), QString());
    EXPECT_EQ(RemoveLast(sb, 5), QString()); // empty: nothing to remove
    QString shortOne = QStringLiteral("ab");
    // Asking for more than a non-empty string holds throws and leaves the string untouched, while
    // an empty one accepts any count, as above.
    EXPECT_THROW(RemoveLast(shortOne, 3), EVadRangeError);
    EXPECT_EQ(shortOne, QStringLiteral("ab"));

    // Blanks go only while neither quote is open. In the row with it's, the apostrophe opens a
    // quote that never closes, so the blank before x stays.
    struct { const char *in, *out; } rows[] = {
        {" a = 'b c' ", "a='b c'"},
        {"x \"y z\" w", "x\"y z\"w"},
        // each quote keeps its own flag: an apostrophe between double quotes still toggles
        {"'a \" b' c \" d ' e\"", "'a \" b' c \"d' e\""},
        {"\"it's\" x", "\"it's\" x"},
        {"'open  space", "'open  space"},
        {"", ""},
    };
    for (auto r : rows) {
        QString b = QString::fromUtf8(r.in);
        EXPECT_EQ(SbDelSpace(b), QString::fromUtf8(r.out)) << r.in;
    }
}

TEST(FuncFiles, FileToBase64Lines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QByteArray data;
    // The values wrap around at 256, which spreads the data over low and high bytes.
    for (int i = 0; i < 200; ++i)
        data.append(char(i * 7));
    ASSERT_TRUE(testutil::writeFile(path, data));
    const QString b64 = FileToBase64(path);
    const QStringList lines = b64.split(QStringLiteral("\r\n"));
    // 200 bytes -> 268 characters: three full lines of 76 and one of 40
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].size(), 76);
    EXPECT_EQ(lines[3].size(), 40);
    EXPECT_EQ(QByteArray::fromBase64(lines.join(QString()).toLatin1()), data);

    // exactly one line: no trailing break
    const QString path57 = dir.filePath(QStringLiteral("57.bin"));
    // 57 bytes are 19 groups of three, and 19 * 4 = 76 characters fill the line exactly.
    ASSERT_TRUE(testutil::writeFile(path57, QByteArray(57, 'x')));
    EXPECT_EQ(FileToBase64(path57).size(), 76);

    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    ASSERT_TRUE(testutil::writeFile(empty, QByteArray()));
    EXPECT_EQ(FileToBase64(empty), QString());

    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    try {
        FileToBase64(missing);
        FAIL() << "no error for a missing file";
    } catch (const EVadFileError &e) {
        // The message has to name the file that could not be read.
        EXPECT_TRUE(e.message().contains(missing));
    }
}

TEST(FuncFiles, StreamToVariantReadsFromStart)
{
    // The length is given because the data starts with a null byte, at which a plain C string
    // would end.
    QByteArray bytes("\x00\x01\xffxyz", 6);
    QBuffer buf(&bytes);
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    // Moves past the first four bytes; all six must still come back.
    buf.seek(4);
    EXPECT_EQ(StreamToVariant(buf), bytes);
    QByteArray none;
    QBuffer emptyBuf(&none);
    ASSERT_TRUE(emptyBuf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(StreamToVariant(emptyBuf).isEmpty());
}
