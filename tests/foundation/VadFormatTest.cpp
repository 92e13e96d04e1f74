/*
 * Checks VadFormat against tables of format, arguments and expected text. The first table covers
 * fills that succeed; the second covers arguments that are missing or of the wrong kind, where the
 * placeholder vanishes and the text around it stays. Both loops print the format when a row fails.
 */
#include "foundation/VadFormat.h"

#include <gtest/gtest.h>

// Precision on %d is a minimum digit count, so 5 gives 05 and -5 gives -05 with the sign not
// counted; %f and %n default to two decimals, and %1:s picks an argument by its index from 0.
TEST(VadFormat, FillsPlaceholdersInTheCLocale)
{
    const QString file = QStringLiteral("/tmp/a b.txt");
    // An initializer_list only refers to its elements; they live as long as rows because rows is
    // brace-initialized right here.
    struct Row {
        const char16_t *fmt;
        std::initializer_list<TFormatArg> args;
        const char16_t *out;
    } rows[] = {
        {u"檔案 %s 已存在，是否覆蓋？", {file}, u"檔案 /tmp/a b.txt 已存在，是否覆蓋？"},
        {u"▼%s山：%0.2f°▼", {u"子", 7.5}, u"▼子山：7.50°▼"},
        {u"仙命 %s%s %s", {u"甲", u"子", u"海中金"}, u"仙命 甲子 海中金"},
        {u"%d-%0.2d", {2024, 5}, u"2024-05"},
        {u"%0.2d", {-5}, u"-05"},
        {u"%n", {1000.0}, u"1,000.00"},
        {u"%n", {-1234567.891}, u"-1,234,567.89"},
        {u"%.0n|%.3f", {999.7, 0.0626}, u"1,000|0.063"},
        {u"%f", {2.0}, u"2.00"},
        {u"100%%", {}, u"100%"},
        {u"%5d|%-4s|", {42, u"ab"}, u"   42|ab  |"},
        {u"%1:s%0:s", {u"a", u"b"}, u"ba"},
        {u"%.2s", {u"abcdef"}, u"ab"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(VadFormat(QString::fromUtf16(r.fmt), r.args), QString::fromUtf16(r.out))
            << QString::fromUtf16(r.fmt).toStdString();
}

TEST(VadFormat, MissingOrMismatchedPlaceholdersStayEmpty)
{
    struct Row {
        const char16_t *fmt;
        std::initializer_list<TFormatArg> args;
        const char16_t *out;
    } rows[] = {
        {u"找不到 (%s)！", {}, u"找不到 ()！"},            // no argument
        {u"%s and %s", {u"one"}, u"one and "},           // too few
        {u"%d°", {u"text"}, u"°"},                       // text for an integer
        {u"%s!", {12}, u"!"},                            // integer for a text
        {u"%0.2f", {3}, u""},                            // integer for a float
        {u"%x%p%u", {1, 2, 3}, u""},                     // kinds we never fill
        {u"%5s|", {7}, u"|"},                            // no padding of an empty fill
        {u"tail %", {1}, u"tail "},                      // unfinished placeholder
        {u"%0.2f", {std::nan("")}, u""},                 // not a number
        {u"%9:s", {u"a"}, u""},                          // index past the arguments
    };
    for (const Row &r : rows)
        EXPECT_EQ(VadFormat(QString::fromUtf16(r.fmt), r.args), QString::fromUtf16(r.out))
            << QString::fromUtf16(r.fmt).toStdString();
}
