/*
 * Checks the conversions between plain text and HTML: stripping tags, exchanging horizontal and
 * vertical punctuation, setting text in vertical columns and rendering Markdown. The punctuation
 * functions read tables that are filled from the vocabulary, so the fixture loads it before a test
 * runs. The column functions rely on the same tables, since brackets in their input come out in
 * vertical form.
 */
#include "foundation/Consts.h"
#include "foundation/FuncHtml.h"
#include <gtest/gtest.h>

namespace func_html_test {

QString Hs(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace func_html_test

using namespace func_html_test;

class FuncHtml : public ::testing::Test {
protected:
    // The bracket pairs and the full-width space come from the vocabulary.
    void SetUp() override { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    // The tables are shared by the whole process and one test empties them, so they are loaded
    // again for whatever runs next.
    void TearDown() override { VadConstLoadFromStr(VadConstText()); }
};

TEST_F(FuncHtml, HtmlToTextWithoutTagIsUnchanged)
{
    // Without a tag the text is returned as it is, entities and line breaks included.
    EXPECT_EQ(HTMLToText(Hs("a&nbsp;b\r\nc"), 1), Hs("a&nbsp;b\r\nc"));
    EXPECT_EQ(HTMLToText(QString(), 2), QString());
}

TEST_F(FuncHtml, HtmlToTextSkipsStyleSheet)
{
    const QString page = Hs("<html><head><style type=\"text/css\">p { color: red }</style>"
                           "<title>T</title></head>\r\n<body><p>A&nbsp;&#160;B</p>after"
                           "<script>s()</script>&amp;<STYLE>x</STYLE>z</body></html>");
    // Style sheets vanish in either letter case, but the script's body stays as text and &amp; is
    // not decoded. A value of 0 joins the pieces, 1 ends them with CR LF, and 2 writes a backslash
    // and an n as two characters.
    struct { int enter; const char *want; } rows[] = {
        {0, "TA Bafters()&amp;z"},
        {1, "T\r\nA B\r\nafter\r\ns()\r\n&amp;\r\nz\r\n"},
        {2, "T\\nA B\\nafter\\ns()\\n&amp;\\nz\\n"},
    };
    for (auto r : rows)
        EXPECT_EQ(HTMLToText(page, r.enter), Hs(r.want)) << r.enter;
}

TEST_F(FuncHtml, HtmlToTextJoinsLines)
{
    // Line breaks inside the text are dropped without leaving a blank, whichever of the three
    // forms they have.
    EXPECT_EQ(HTMLToText(Hs("<p>ab\ncd\r\nef\rgh</p>"), 0), Hs("abcdefgh"));
    EXPECT_EQ(HTMLToText(Hs("x<"), 1), Hs("x\r\n"));
}

TEST_F(FuncHtml, IncludeForms)
{
    struct { const char *in, *v; } h2v[] = {
        {"（", "︵"}, {"）", "︶"}, {"「", "﹁"}, {"]", "︺"}, {"－", "｜"},
        {"〖", "〖"},  // its vertical entry is too short
        {"〝", "〝"},  // no vertical entry at all
        {"甲", "甲"}, {"", ""},
    };
    for (auto r : h2v)
        EXPECT_EQ(IncludeH2V(Hs(r.in)), Hs(r.v)) << r.in;
    struct { const char *in, *h; } v2h[] = {{"︵", "（"}, {"﹂", "」"}, {"｜", "－"}, {"☆", "〚"}, {"a", "a"}};
    for (auto r : v2h)
        EXPECT_EQ(IncludeV2H(Hs(r.in)), Hs(r.h)) << r.in;
    // The four bytes are U+20000, a surrogate pair in a QString. It has to pass through whole
    // between the converted brackets.
    EXPECT_EQ(IncludeH2VStr(Hs("《甲\xF0\xA0\x80\x80》")), Hs("︽甲\xF0\xA0\x80\x80︾"));
    EXPECT_EQ(IncludeV2HStr(Hs("︽甲︾")), Hs("《甲》"));
}

TEST_F(FuncHtml, IncludeWithEmptyTables)
{
    // First only the vertical table is empty, then both. A character without a counterpart must
    // come back unchanged, not as an empty string.
    IncludeVStr.clear();
    EXPECT_EQ(IncludeH2V(Hs("（")), Hs("（"));
    EXPECT_EQ(IncludeV2H(Hs("︵")), Hs("︵"));
    IncludeHStr.clear();
    EXPECT_EQ(IncludeH2V(Hs("（")), Hs("（"));
}

TEST_F(FuncHtml, StrToHtmlV)
{
    // Wide characters get a line each, while a narrow run such as ab shares one. Breaks stand only
    // between lines, so there is none at the end.
    struct { const char *in, *want; } rows[] = {
        {"甲乙ab", "甲<br>乙<br>ab"},
        {"ab甲", "ab<br>甲"},
        {"（甲）", "︵<br>甲<br>︶"},
        {"a\u0100甲", "a\u0100甲"},  // U+0100 counts as neither narrow nor wide
        {"\xF0\xA0\x80\x80甲", "\xF0\xA0\x80\x80<br>甲"},
        {"12", "12"},
        {"", ""},
    };
    for (auto r : rows)
        EXPECT_EQ(StrToHtmlV(Hs(r.in)), Hs(r.want)) << r.in;
}

TEST_F(FuncHtml, StrToHtmlVsColumns)
{
    // The size is the number of lines in a column, and 0 or less puts everything in one column.
    // Columns run from right to left, so the first is written last. A nonzero all fixes their
    // number: six characters at size 2 fill three columns, so 4 adds a blank cell at the left and
    // 2 drops the column with the last two characters.
    struct {
        const char *in;
        int size, all;
        const char *want;
    } rows[] = {
        {"一二三四五六", 2, 4, "<td>　</td><td>五<br>六</td><td>三<br>四</td><td>一<br>二</td>"},
        {"一二三四五六", 2, 2, "<td>三<br>四</td><td>一<br>二</td>"},
        {"一二三四五六", 0, 0, "<td>一<br>二<br>三<br>四<br>五<br>六</td>"},
        {"一二三", -1, 0, "<td>一<br>二<br>三</td>"},
        {"一二三", 1, 0, "<td>三</td><td>二</td><td>一</td>"},
        {"甲1234乙", 2, 0, "<td>乙</td><td>甲<br>1234</td>"},   // a number is one line
        {"（甲）", 3, 0, "<td>︵<br>甲<br>︶</td>"},
        {"", 2, 0, ""},
        {"", 2, 2, "<td>　</td><td>　</td>"},
    };
    for (auto r : rows)
        EXPECT_EQ(StrToHtmlVs(Hs(r.in), r.size, r.all, 0, false, QString()), Hs(r.want))
            << r.in << " " << r.size << " " << r.all;
}

TEST_F(FuncHtml, StrToHtmlVsCellsAndTable)
{
    // A last argument that is a tag is wrapped around the content of each cell and closed again; a
    // plain word, as in the next check, becomes the cell's class.
    EXPECT_EQ(StrToHtmlVs(Hs("甲乙"), 1, 0, 0, false, Hs("<font color=red>")),
              Hs("<td><font color=red>乙</font></td><td><font color=red>甲</font></td>"));
    EXPECT_EQ(StrToHtmlVs(Hs("甲"), 1, 0, 0, false, Hs("vtext")), Hs("<td class=\"vtext\">甲</td>"));
    EXPECT_EQ(StrToHtmlVs(Hs("甲"), 1, 2, 3, true, QString()),
              Hs("<table cellpadding=\"3\" cellspacing=\"0\" valign=\"top\"><tr align=\"center\" valign=\"top\">"
                "<td>　</td><td>甲</td></tr></table>"));
    // Empty text with no fixed column count yields nothing at all, not even the table frame.
    EXPECT_EQ(StrToHtmlVs(QString(), 1, 0, 3, true, QString()), QString());
}

TEST_F(FuncHtml, Markdown)
{
    struct { const char *in, *want; } rows[] = {
        {"# T", "<h1>T</h1>\n"},
        {"**粗** _i_", "<p><strong>粗</strong> <em>i</em></p>\n"},
        {"<div class=\"x\">raw</div>", "<div class=\"x\">raw</div>\n"},   // raw HTML passes through
        {"a <span>b</span>", "<p>a <span>b</span></p>\n"},
        {"| a |\n|---|\n| b |", "<p>| a |\n|---|\n| b |</p>\n"},         // no tables in CommonMark
        {"", ""},
    };
    for (auto r : rows)
        EXPECT_EQ(AccMarkdown(Hs(r.in)), Hs(r.want)) << r.in;
}
