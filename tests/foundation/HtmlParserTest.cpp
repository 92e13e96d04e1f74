#include "foundation/HtmlParser.h"
#include <gtest/gtest.h>

namespace html_parser_test {

struct Parsed {
    THtmlParser p;
    explicit Parsed(const QStringList &lines)
    {
        p.Lines = lines;
        p.Execute();
    }
    const THtmlTag *tag(size_t i) const { return dynamic_cast<const THtmlTag *>(p.Parse.at(i).get()); }
    const THtmlText *text(size_t i) const { return dynamic_cast<const THtmlText *>(p.Parse.at(i).get()); }
    // One letter per item: T for a tag (with its name), x for a text run (with its line).
    QString shape() const
    {
        QStringList r;
        for (const auto &it : p.Parse) {
            if (auto *t = dynamic_cast<const THtmlTag *>(it.get()))
                r << QStringLiteral("T:") + t->FName;
            else if (auto *x = dynamic_cast<const THtmlText *>(it.get()))
                r << QStringLiteral("x:") + x->FLine;
        }
        return r.join(u'|');
    }
};

} // namespace html_parser_test

using namespace html_parser_test;

TEST(HtmlParser, TokenisesTagsAndRuns)
{
    struct Row {
        QStringList lines;
        const char *shape;
    } rows[] = {
        {{"<p>Hello</p>"}, "T:P|x:Hello|T:/P"},
        {{"ab", "cd"}, "x:abcd"},                     // a run continues across a line end
        {{"<b>a   b  c</b>"}, "T:B|x:a b c|T:/B"},    // runs of blanks become one
        {{"<di", "v>x"}, "T:DIV|x:x"},                // a tag continues across a line end
        {{"abc<b"}, "x:abc|T:B"},                     // unclosed tag at the end is still a tag
        {{"abc<"}, "x:abc"},                          // ... unless it holds nothing
        {{"a>b"}, "T:|x:ab"},                         // stray ">" gives a nameless tag
        {{"<>"}, "T:"},
        {{"<a<b>"}, "T:AB"},                          // "<" inside a tag is dropped
        {{"<br/>x"}, "T:BR/|x:x"},
        {{""}, ""},
        {{}, ""},
    };
    for (const auto &r : rows) {
        Parsed p(r.lines);
        EXPECT_EQ(p.shape(), QString::fromUtf8(r.shape)) << r.lines.join(u'/').toStdString();
    }
}

TEST(HtmlParser, TextRunPointsToTagBeforeIt)
{
    Parsed p({"lead<i>x</i>tail<br>"});
    ASSERT_EQ(p.p.Parse.size(), 6u);
    EXPECT_EQ(p.text(0)->Tag, nullptr);
    EXPECT_EQ(p.text(2)->Tag, p.tag(1));
    EXPECT_EQ(p.text(4)->Tag, p.tag(3));
    EXPECT_EQ(p.text(4)->Tag->FName, QStringLiteral("/I"));
}

TEST(HtmlParser, PackedCharactersOfRun)
{
    Parsed p({QString::fromUtf8("<p>\xF0\xA0\x80\x80\xE7\x94\xB2")}); // U+20000 and 甲
    ASSERT_EQ(p.p.Parse.size(), 2u);
    const auto &u = p.text(1)->UCS4Str;
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0], 0xD840DC00u);
    EXPECT_EQ(u[1], 0x7532u);
}

TEST(HtmlParser, Parameters)
{
    Parsed p({"<img src=\"a b.png\"  alt='x y' Border=0 ISMAP e=\"\" q=\" k=a=b>"});
    const THtmlTag *t = p.tag(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FName, QStringLiteral("IMG"));
    struct { const char *key, *value; } want[] = {
        {"SRC", "a b.png"},     // blank inside double quotes stays
        {"ALT", "'x"},          // apostrophes do not quote
        {"Y'", ""},
        {"BORDER", "0"},
        {"ISMAP", ""},
        {"E", ""},
        {"Q", "\" k=a=b"},      // an open quote swallows the rest; one quote is not stripped
    };
    ASSERT_EQ(t->Params.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(t->Params[i].FKey, QString::fromUtf8(want[i].key)) << i;
        EXPECT_EQ(t->Params[i].FValue, QString::fromUtf8(want[i].value)) << i;
    }
}

TEST(HtmlParser, SetKeySplitsAtFirstEquals)
{
    struct { const char *in, *key, *value; } rows[] = {
        {"k=a=b", "K", "a=b"}, {"=v", "", "v"}, {"k=\"", "K", "\""}, {"k=\"a\"b\"", "K", "a\"b"}, {"k=", "K", ""},
    };
    for (auto r : rows) {
        THtmlParam p;
        p.SetKey(QString::fromUtf8(r.in));
        EXPECT_EQ(p.FKey, QString::fromUtf8(r.key)) << r.in;
        EXPECT_EQ(p.FValue, QString::fromUtf8(r.value)) << r.in;
    }
}

TEST(HtmlParser, ImageList)
{
    Parsed p({"<body background=\"bg.jpg\"><IMG SRC=a.png><img alt=x src=\"b c.png\">",
              "<img src=a.png><a href=z.png><img><link src=no.png></body>"});
    QStringList list{"stale"};
    p.p.ImageList(list);
    EXPECT_EQ(list, (QStringList{"bg.jpg", "a.png", "b c.png", "a.png"}));
}

TEST(HtmlParser, ClearEmptiesLinesAndItems)
{
    Parsed p({"<p>x"});
    p.p.Clear();
    EXPECT_TRUE(p.p.Lines.isEmpty());
    EXPECT_TRUE(p.p.Parse.empty());
    p.p.Lines << "<i>y";
    p.p.Execute();
    EXPECT_EQ(p.shape(), QStringLiteral("T:I|x:y"));
}
