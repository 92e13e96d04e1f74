/*
 * Pins down the text helpers: trimming, character offsets from the digit zero, splitting of lists
 * and script arguments, removal of quotes and brace remarks, and access by whole character. The
 * character functions work on a packed form in which a surrogate pair fills one 32-bit value, so
 * their lengths and indexes count characters, not UTF-16 units. Many rows fix the result for
 * empty, unbalanced or out-of-range input, which callers get back as a plain value.
 */
#include "foundation/Func.h"
#include "foundation/VadError.h"

#include <gtest/gtest.h>

namespace {
const QString kPair = QString::fromUtf16(u"\U00020000"); // 𠀀, two units
const QString kHan = QStringLiteral("中");
} // namespace

TEST(FuncTrim, StripsOnlyUpToSpace)
{
    // Everything up to U+0020 is cut at both ends, control characters included, while wider
    // Unicode blanks stay. QString::trimmed differs on both counts, so it can't stand in for this.
    struct { const char16_t *in, *out; } rows[] = {
        {u"", u""},
        {u"  a b  ", u"a b"},
        {u"\t\r\n\x01" u"x\x1f", u"x"},
        {u"\u00a0x\u00a0", u"\u00a0x\u00a0"}, // no-break space stays
        {u"\u0085x\u3000", u"\u0085x\u3000"},
        {u"   ", u""},
    };
    for (auto r : rows)
        EXPECT_EQ(VadTrim(QString::fromUtf16(r.in)), QString::fromUtf16(r.out));
}

TEST(FuncDigits, CountValAndCountPos)
{
    const QString s = QStringLiteral("0:;/-Ad9");
    // The value is the character code minus that of '0', with no check for a digit: ':' gives 10,
    // '/' gives -1, 'd' gives 100 - 48 = 52. A result of 0 can therefore mean either '0' or an
    // index outside the string.
    struct { int n, val; } vals[] = {
        {0, 0}, {1, 10}, {2, 11}, {3, -1}, {4, -3}, {5, 17}, {6, 52}, {7, 9},
        // outside the string: 0, never a read past it
        {8, 0}, {100, 0}, {-1, 0},
    };
    for (auto r : vals)
        EXPECT_EQ(CountVal(s, r.n), r.val) << r.n;
    EXPECT_EQ(CountVal(QString(), 0), 0);

    // The inverse of CountVal, but the position is 1-based so that 0 can mean not found: 10 looks
    // for ':' and finds it at position 2.
    struct { int n, pos; } poss[] = {{0, 1}, {10, 2}, {-1, 4}, {9, 8}, {5, 0}, {-100, 0}, {70000, 0}};
    for (auto r : poss)
        EXPECT_EQ(CountPos(s, r.n), r.pos) << r.n;
    EXPECT_EQ(CountPos(QString(), 0), 0);
    // first occurrence wins
    EXPECT_EQ(CountPos(QStringLiteral("1212"), 2), 2);
}

TEST(FuncSplit, VadSplitItems)
{
    // Commas inside single quotes don't split, and an unclosed quote holds the rest together.
    // Items are trimmed, and the flag strips the outer quotes. Empty text gives no items, but a
    // lone comma gives two empty ones.
    struct { const char *in; bool dq; QStringList out; } rows[] = {
        {"", true, {}},
        {"a,'b,c', d ", true, {"a", "b,c", "d"}},
        {"a,'b,c', d ", false, {"a", "'b,c'", "d"}},
        {"a,,b,", false, {"a", "", "b", ""}},
        {",", false, {"", ""}},
        {"  x  ", false, {"x"}},
        {"'a''b',c", true, {"a''b", "c"}},
        {"'un,closed", false, {"'un,closed"}},
        {"'',x", true, {"", "x"}},
        {"'", true, {""}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(VadSplit(QString::fromUtf8(r.in), r.dq), r.out) << r.in << " " << r.dq;
}

TEST(FuncSplit, VadSplitProgKeepsBracketsAndQuotes)
{
    // A separator splits only outside quotes and at bracket total 0. In "a),(b,c" the total is -1
    // at the first comma and back to 0 at the second, so only the second splits. Brackets within
    // quotes aren't counted, and an empty separator leaves the text whole.
    struct { const char *in; const char *sep; bool dq; QStringList out; } rows[] = {
        {"", ",", false, {}},
        {"f(a,b),c", ",", false, {"f(a,b)", "c"}},
        {"f(g(a,b),c), d", ",", false, {"f(g(a,b),c)", "d"}},
        {"'a,(b',c", ",", false, {"'a,(b'", "c"}},
        {"'x' , y", ",", true, {"x", "y"}},
        {"a,", ",", false, {"a", ""}},
        // running totals, never clamped: after ")" a comma stays inside until "("
        {"a),(b,c", ",", false, {"a),(b", "c"}},
        {")(,x", ",", false, {")(", "x"}},
        {"(a,b", ",", false, {"(a,b"}},
        {"a;;b;;c", ";;", false, {"a", "b", "c"}},
        {"a,b", "", false, {"a,b"}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(VadSplitProg(QString::fromUtf8(r.in), QString::fromUtf8(r.sep), r.dq), r.out) << r.in;
}

TEST(FuncQuote, DelQuoteAndDelRem)
{
    // Blanks go first, then one outer pair of single quotes, so ''a'' keeps its inner pair. A lone
    // quote becomes empty; an unmatched one with text stays.
    struct { const char *in, *out; } quotes[] = {
        {"", ""}, {" 'abc' ", "abc"}, {"'", ""}, {"''", ""}, {"'a", "'a"}, {"a'", "a'"},
        {"''a''", "'a'"}, {"\"a\"", "\"a\""},
    };
    for (auto r : quotes)
        EXPECT_EQ(DelQuote(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;

    // Braces nest, and a closing brace with none open is ordinary text. A brace still open at the
    // end empties the whole result, including the text before it. Only the ends are trimmed, so
    // blanks around a removed remark remain.
    struct { const char *in, *out; } rems[] = {
        {"x{a{b}c}y", "xy"},
        {"x{a", ""},
        {"a}b{c", ""},
        {"  a}b  ", "a}b"},
        {"  plain  ", "plain"},
        {"a {one} b {two} c", "a  b  c"},
        {"{}", ""},
        {"{a}}b", "}b"},
        {"x{{a}", ""},
    };
    for (auto r : rems)
        EXPECT_EQ(DelRem(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}

TEST(FuncUCS4, PackedForm)
{
    const QString s = kPair + kHan;
    EXPECT_EQ(UCS4Length(s), 2);
    // Reversal moves whole characters; swapping single units would put the low surrogate before
    // the high one.
    EXPECT_EQ(StrReverse(s), kHan + kPair);
    const UCS4String u = StringToUCS4String(s);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0], 0xD840DC00u); // units side by side, not the code point
    EXPECT_EQ(u[1], 0x4E2Du);
    EXPECT_EQ(UCS4StringToString(u), s);
    EXPECT_EQ(UCS4CharToString(0xD840DC00u), kPair);
    EXPECT_EQ(UCS4CharToString(0x41u), QStringLiteral("A"));
    EXPECT_EQ(OneUCS4Char(s, 0), 0xD840DC00u);
    EXPECT_EQ(OneUCS4Char(s, 1), 0x4E2Du);
    // An index past the end or below 0 gives 0.
    EXPECT_EQ(OneUCS4Char(s, 2), 0u);
    EXPECT_EQ(OneUCS4Char(s, -1), 0u);
    EXPECT_EQ(UCS4Reverse(u), (UCS4String{0x4E2Du, 0xD840DC00u}));
    EXPECT_EQ(StrReverse(QString()), QString());
}

TEST(FuncUCS4, OddSurrogates)
{
    // U+DFFF stands alone; any other surrogate takes the following unit.
    const QString lone = QString(QChar(0xDFFF)) + QStringLiteral("ab");
    EXPECT_EQ(UCS4Length(lone), 3);
    const QString lowFirst = QString(QChar(0xDC00)) + QStringLiteral("ab");
    // The low surrogate swallows the 'a', leaving two characters: 0xDC00 with 0x0061, then 'b'.
    EXPECT_EQ(UCS4Length(lowFirst), 2);
    EXPECT_EQ(OneUCS4Char(lowFirst, 0), 0xDC000061u);
    // a surrogate at the very end pairs with 0 and comes back alone
    const QString tail = QStringLiteral("ab") + QChar(0xD800);
    EXPECT_EQ(OneUCS4Char(tail, 2), 0xD8000000u);
    EXPECT_EQ(StrReverse(tail), QString(QChar(0xD800)) + QStringLiteral("ba"));
    EXPECT_EQ(UCS4Copy(tail, 2, 1), QString(QChar(0xD800)));
}

TEST(FuncUCS4, CopyEnds)
{
    const QString s = QStringLiteral("ab") + kPair + QStringLiteral("de"); // five characters
    // Index is 0-based and counts characters. A count of 0 or less means up to the end, and a
    // larger one stops there. A negative start moves to 0 without shortening the count, so -2 with
    // 2 still gives "ab". With the largest int as count, start plus count would overflow.
    struct { int index, count; QString out; } rows[] = {
        {3, 10, QStringLiteral("de")},
        {3, 0, QString()},
        {0, 0, s},
        {5, 1, QString()},
        {5, 0, QString()},
        {1, 2, QStringLiteral("b") + kPair},
        {2, 1, kPair},
        {0, 5, s},
        {4, -100, QStringLiteral("e")},
        {-2, 2, QStringLiteral("ab")},    // negative start begins at the first character
        {-2, 0, s},
        {2, 2147483647, kPair + QStringLiteral("de")},
        {100, 5, QString()},
    };
    for (const auto &r : rows)
        EXPECT_EQ(UCS4Copy(s, r.index, r.count), r.out) << r.index << "," << r.count;
    EXPECT_EQ(UCS4Copy(QString(), 0, 3), QString());

    EXPECT_EQ(UCS4LeftStr(s, 3), QStringLiteral("ab") + kPair);
    EXPECT_EQ(UCS4RightStr(s, 3), kPair + QStringLiteral("de"));
    EXPECT_EQ(UCS4RightStr(s, 9), s);
    EXPECT_EQ(UCS4LeftStr(s, 0), s); // Count 0 at index 0: the whole text
    EXPECT_EQ(UCS4RightStr(QString(), 2), QString());
}
