/*
 * Checks the conversions of integers to Chinese, Suzhou and full-width digits, of ASCII text to
 * full-width text, and of phonetic symbols to keyboard keys. The earlier tests hand their table to
 * the From functions, so they need no loaded vocabulary. The last test loads the embedded
 * vocabulary, confirms that its arrays equal the tables here, and only then calls the plain forms
 * that read it.
 */
#include "foundation/FuncNum.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

namespace {

QStringList split(const char16_t *s)
{
    // One blank parts two entries, so an entry's index is its digit and index 10 is the ten. A
    // doubled blank would add an empty entry and shift the rest.
    return QString::fromUtf16(s).split(QLatin1Char(' '));
}

// The vocabulary's tables as the program ships them.
const QStringList kBigNumC = split(u"○ 一 二 三 四 五 六 七 八 九 十");
const QStringList kBigNumC1 = split(u"○ 〡 〢 〣 〤 〥 〦 〧 〨 〩 十");
const QStringList kNum0 = split(u"０ １ ２ ３ ４ ５ ６ ７ ８ ９");
const QStringList kPhonetic = split(
    u"ㄅ ㄆ ㄇ ㄈ ㄉ ㄊ ㄋ ㄌ ㄍ ㄎ ㄏ ㄐ ㄑ ㄒ ㄓ ㄔ ㄕ ㄖ ㄗ ㄘ ㄙ ㄧ ㄨ ㄩ ㄚ ㄛ ㄜ ㄝ ㄞ ㄟ ㄠ ㄡ ㄢ ㄣ ㄤ ㄥ ㄦ ˙ ˊ ˇ ˋ");

QString u16(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

TEST(FuncNum, Num2Big)
{
    ASSERT_EQ(kBigNumC.size(), 11);
    // Below 100 the ten is spelled out: 21 is 二十一, 15 drops the leading 一 and 20 the zero unit.
    // From 100 on digits stand one by one, and a negative number stays ASCII.
    struct { int n; bool suzhou; const char16_t *out; } rows[] = {
        {0, false, u"○"}, {10, false, u"十"}, {15, false, u"十五"}, {11, false, u"十一"},
        {19, false, u"十九"}, {20, false, u"二十"}, {21, false, u"二十一"}, {99, false, u"九十九"},
        {100, false, u"一○○"}, {105, false, u"一○五"}, {2024, false, u"二○二四"},
        {-3, false, u"-3"}, {3, true, u"〣"}, {30, true, u"〣十"}, {12, true, u"十〢"},
    };
    for (auto r : rows)
        EXPECT_EQ(Num2BigFrom(r.suzhou ? kBigNumC1 : kBigNumC, r.n), u16(r.out)) << r.n;
}

TEST(FuncNum, Num2Big1AndNum2Big0)
{
    // Only 10 to 19 use the ten sign here; 20 is already 二○. The minus writes nothing, yet -12
    // gives 一二, not 十二, so the sign still decides the form.
    struct { int n; const char16_t *out; } rows[] = {
        {10, u"十"}, {19, u"十九"}, {9, u"九"}, {-12, u"一二"}, {20, u"二○"}, {2024, u"二○二四"},
        {0, u"○"}, {-5, u"五"},
    };
    for (auto r : rows)
        EXPECT_EQ(Num2Big1From(kBigNumC, r.n), u16(r.out)) << r.n;
    EXPECT_EQ(Num2Big1From(kBigNumC1, 13), u16(u"十〣"));

    EXPECT_EQ(Num2Big0From(kNum0, 2024), u16(u"２０２４"));
    EXPECT_EQ(Num2Big0From(kNum0, -7), u16(u"７"));
    EXPECT_EQ(Num2Big0From(kNum0, 0), u16(u"０"));
}

TEST(FuncNum, ShortTablesWriteNothingForMissingEntries)
{
    const QStringList five = kBigNumC.mid(0, 5); // ○ .. 四, no ten
    EXPECT_EQ(Num2BigFrom(five, 4), u16(u"四"));
    EXPECT_EQ(Num2BigFrom(five, 7), QString());
    // The ten at index 10 is absent, so only the unit 4 is written.
    EXPECT_EQ(Num2BigFrom(five, 14), u16(u"四"));
    EXPECT_EQ(Num2Big1From({}, 2024), QString());
    EXPECT_EQ(Num2Big0From(kNum0.mid(0, 3), 1234), u16(u"１２"));
    // Unlike a missing digit, a symbol outside the table is kept: ㄇ would be index 2 of a
    // two-entry table.
    EXPECT_EQ(PhoneChineseToKeyFrom(kPhonetic.mid(0, 2), u16(u"ㄅㄆㄇ")), u16(u"1Qㄇ"));
}

TEST(FuncNum, BigChar)
{
    struct { const char16_t *in, *out; } rows[] = {
        {u"A1b", u"Ａ１ｂ"},
        {u"Zz 9, !-", u"Ｚｚ９"},
        {u"", u""},
        {u"中ａ", u""}, // already wide or not Latin: dropped
    };
    for (auto r : rows)
        EXPECT_EQ(BigCharFrom(kNum0, u16(r.in)), u16(r.out));
}

TEST(FuncNum, PhoneChineseToKey)
{
    ASSERT_EQ(kPhonetic.size(), 41);
    // A symbol's table index picks its key: ㄓ is index 14, key 5. Other characters pass through
    // unchanged.
    struct { const char16_t *in, *out; } rows[] = {
        {u"ㄓㄨㄥˋ", u"5J/4"},
        {u"中a", u"中a"},
        {u"ㄅㄆㄇㄈ", u"1QAZ"},
        {u"ㄦ˙ˊˇ", u"-763"},
        {u"ㄝㄡㄤ", u",.;"},
        {u"", u""},
    };
    for (auto r : rows)
        EXPECT_EQ(PhoneChineseToKeyFrom(kPhonetic, u16(r.in)), u16(r.out));
    // every symbol maps to its own key
    QString all;
    for (const QString &s : kPhonetic)
        all += s;
    EXPECT_EQ(PhoneChineseToKeyFrom(kPhonetic, all), QStringLiteral("1QAZ2WSXEDCRFV5TGBYHNUJM8IK,9OL.0P;/-7634"));
}

TEST(FuncNum, PlainFormsReadTheVocabulary)
{
    // Must come first: the arrays and the plain forms below read this shared vocabulary.
    ASSERT_TRUE(VadConstLoadFromStr(VadConstText()));
    // the shipped arrays equal the tables above
    EXPECT_EQ(BigNumCStr.list(), kBigNumC);
    EXPECT_EQ(BigNumC1Str.list(), kBigNumC1);
    EXPECT_EQ(Num0Str.list(), kNum0);
    EXPECT_EQ(PhoneticStr.list(), kPhonetic);

    EXPECT_EQ(Num2Big(21, false), u16(u"二十一"));
    EXPECT_EQ(Num2Big(30, true), u16(u"〣十"));
    EXPECT_EQ(Num2Big1(2024, false), u16(u"二○二四"));
    EXPECT_EQ(Num2Big1(15, true), u16(u"十〥"));
    EXPECT_EQ(Num2Big0(2024), u16(u"２０２４"));
    EXPECT_EQ(BigChar(u16(u"A1b")), u16(u"Ａ１ｂ"));
    EXPECT_EQ(PhoneChineseToKey(u16(u"ㄓㄨㄥˋ")), u16(u"5J/4"));
}
