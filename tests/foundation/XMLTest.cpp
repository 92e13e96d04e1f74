/*
 * Builds XML trees in memory, saves them, loads them back and compares the results, through files,
 * streams, strings and the packed container. Small helpers keep the tables short: dump() turns a
 * tree into one line, le() makes the expected file bytes, and expectInvalid() turns a failed load
 * into its message. The depth tests hold reader, writer and Assign to one shared limit of 512
 * levels, root included. Other tests pin down attribute parsing, number formats, file replacement
 * on failure and item ownership, and the last one runs a sample settings struct through the XMLOp
 * helpers.
 */
#include "common/TestUtil.h"
#include "foundation/FuncBas.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace xml_test {

QString u16(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Gives the UTF-16 little-endian bytes of s whatever the byte order of the host, with the mark FF
// FE in front unless bom is false.
QByteArray le(const QString &s, bool bom = true)
{
    // Two bytes per UTF-16 unit; the buffer may start uninitialized because the conversion
    // overwrites all of it.
    QByteArray out(s.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(s.utf16(), s.size(), out.data());
    return bom ? QByteArray("\xFF\xFE", 2) + out : out;
}

// Compact picture of a tree: name[attribute text]{children}.
QString dump(const TVadXMLItem *it)
{
    // Recurses once per level, so it suits shallow trees only. Attribute text goes in raw, with
    // escapes such as &quot; left undecoded.
    QString s = it->Name();
    if (!it->Text().isEmpty())
        s += u'[' + it->Text() + u']';
    if (it->HasChildren()) {
        s += u'{';
        for (int i = 0; i < it->GetCount(); ++i)
            s += (i ? QStringLiteral(" ") : QString()) + dump(it->GetItems(i));
        s += u'}';
    }
    return s;
}

// Takes bytes by value because QBuffer works on the array it is pointed at; the parameter outlives
// buf, which is destroyed first.
void loadBytes(TVadXMLDocument &doc, QByteArray bytes)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    doc.LoadFromStream(buf);
}

// Runs f and returns the message of the EVadError it raises. Without an error it returns a marker
// no message equals, so a missing throw shows up as a plain mismatch; exceptions of other types
// pass through and fail the test.
QString expectInvalid(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EVadError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Builds R{A B[x="1" y="2"]} and expects a fresh document, since it appends to the root without
// clearing it. The returned pointer is the caller's own doc, so there is nothing to free.
TVadXMLDocument *sampleDoc(TVadXMLDocument &doc)
{
    doc.Root()->SetName(QStringLiteral("R"));
    doc.Root()->Add()->SetName(QStringLiteral("A"));
    TVadXMLItem *b = doc.Root()->Add();
    b->SetName(QStringLiteral("B"));
    b->SetPropInteger(QStringLiteral("x"), 1);
    b->SetPropInteger(QStringLiteral("y"), 2);
    return &doc;
}


TEST(XML, PlainFormByteForByte)
{
    QTemporaryDir dir;
    TVadXMLDocument doc;
    sampleDoc(doc);
    const QString path = dir.filePath(QStringLiteral("a.set"));
    doc.SaveToFile(path);
    // The plain file is UTF-16 with a byte-order mark, CR LF after each tag line and two blanks
    // per level below the root.
    EXPECT_EQ(testutil::readFile(path),
              le(QStringLiteral("<?xml version=\"1.0\"?>\r\n<R>\r\n  <A/>\r\n  <B x=\"1\" y=\"2\"/>\r\n</R>\r\n")));

    // Without indentation the line ends go too, including the last one.
    doc.SetAutoIndent(false);
    doc.SaveToFile(path);
    EXPECT_EQ(testutil::readFile(path),
              le(QStringLiteral("<?xml version=\"1.0\"?><R><A/><B x=\"1\" y=\"2\"/></R>")));

    // Deeper levels indent by two more blanks; attribute text that already
    // starts with a blank gets no second one; an empty root is one tag.
    TVadXMLDocument deep;
    deep.Root()->SetName(QStringLiteral("P"));
    // The root has no C yet, so FindItem creates it and returns the new child.
    TVadXMLItem *c = deep.Root()->FindItem(QStringLiteral("C"));
    c->SetText(QStringLiteral(" k=\"v\" "));
    c->Add()->SetName(QStringLiteral("D"));
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    deep.SaveToStream(buf);
    // SaveToStream leaves the position at the start, so a caller can read the result back at once.
    EXPECT_EQ(buf.pos(), 0);
    EXPECT_EQ(buf.data(), le(QStringLiteral("<?xml version=\"1.0\"?>\r\n<P>\r\n  <C k=\"v\" >\r\n    <D/>\r\n"
                                            "  </C>\r\n</P>\r\n")));
    TVadXMLDocument empty;
    empty.Root()->SetName(QStringLiteral("E"));
    // XMLString has the same text as the file form but as a QString, so no byte-order mark is
    // expected.
    EXPECT_EQ(empty.XMLString(), QStringLiteral("<?xml version=\"1.0\"?>\r\n<E/>\r\n"));
}

TEST(XML, LargeDocumentRoundTripsThroughFile)
{
    // Several 4,096-byte blocks, with tags crossing block ends.
    QTemporaryDir dir;
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MpOp"));
    for (int i = 0; i < 700; ++i) {
        TVadXMLItem *it = doc.Root()->Add();
        it->SetName(QStringLiteral("Opt%1").arg(i));
        // The value mixes a character outside ASCII with "<", "&" and ">", so the round trip also
        // covers encoding and escaping.
        it->SetProp(QStringLiteral("Data"), u16(u"值 ") + QString::number(i * 7) + QStringLiteral("<&>"));
        if (i % 50 == 0)
            it->Add()->SetName(QStringLiteral("Sub"));
    }
    const QString path = dir.filePath(QStringLiteral("big.set"));
    doc.SaveToFile(path);
    TVadXMLDocument back;
    back.LoadFromFile(path, TTrust::AnyFile);
    EXPECT_EQ(dump(back.Root()), dump(doc.Root()));
    // 700 options plus a Sub for i = 0, 50, ..., 650, which is 14 more; the root itself is not
    // counted.
    EXPECT_EQ(back.GetCount(), 714);
    // 699 * 7 = 4893. The name is asked for in lower case although it was written as "Data",
    // because lookup ignores case.
    EXPECT_EQ(back.Root()->GetItems(699)->GetProp(QStringLiteral("data")), u16(u"值 4893<&>"));
}

TEST(XML, ReaderCases)
{
    const QString hdr = QStringLiteral("<?xml version=\"1.0\"?>");
    // Each body is put after the header, and tree is the dump() expected for it. The attribute
    // text keeps inner and trailing blanks as read, which is why some expected texts hold a blank
    // next to a bracket.
    struct { const char16_t *body; const char16_t *tree; } rows[] = {
        {u"<R><A/><B x=\"1\" y=\"2\"/></R>", u"R{A B[x=\"1\" y=\"2\"]}"},
        // blank before the slash stays; without attributes the text is empty
        {u"<R><A x=\"1\" /><B /></R>", u"R{A[x=\"1\" ] B}"},
        // missing final end tags: everything read is kept
        {u"<R><A><B/>", u"R{A{B}}"},
        // end tag differing in ASCII case only
        {u"<Root><Item></ITEM></root>", u"Root{Item}"},
        // comments before the root and between elements
        {u"<!-- c --><R><!--x--><A/><!----><B/></R>", u"R{A B}"},
        // three hyphens before ">" do not end a comment, five do
        {u"<!-- c ---><X/>--><R/>", u"R"},
        {u"<!-- c -----><R/>", u"R"},
        // text between tags is skipped
        {u"text<R>more<A/>\r\n\t</R>tail<Z/>", u"R{A}"},
        // trimming, a second blank kept, only U+0020 separates the name
        {u"< R  k=\"v\"\t><A\tb=\"1\"/></R>", u"R[ k=\"v\"]{A\tb=\"1\"}"},
        // constructs read as elements named by their first word
        {u"<!DOCTYPE R><R/>", u"!DOCTYPE[R]{R}"},
        // an empty tag closes the element like the stream's end
        {u"<R><A><>", u"R{A}"},
    };
    for (auto r : rows) {
        TVadXMLDocument doc;
        doc.LoadFromString(hdr + u16(r.body));
        EXPECT_EQ(dump(doc.Root()), u16(r.tree)) << QString::fromUtf16(r.body).toStdString();
    }

    // Without the header, in another encoding or empty: no elements, the
    // root keeps its name.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("<?xml version=\"1.0\"?><R><A/></R>"),
                                    le(QStringLiteral("<R><A/></R>")), le(QStringLiteral("<?XML?><R/>"))}) {
        // The root gets a child before the load, so the check shows that a load which finds no
        // elements still removes the old ones.
        TVadXMLDocument doc;
        doc.Root()->SetName(QStringLiteral("Keep"));
        doc.Root()->Add();
        loadBytes(doc, bytes);
        EXPECT_EQ(dump(doc.Root()), QStringLiteral("Keep"));
    }
    // No byte-order mark needed; an odd trailing byte is ignored.
    TVadXMLDocument doc;
    // The extra byte is half a UTF-16 unit and must not turn into a character or an error.
    loadBytes(doc, le(hdr + QStringLiteral("<R><A/></R>"), false) + QByteArray("\x01", 1));
    EXPECT_EQ(dump(doc.Root()), QStringLiteral("R{A}"));
}

TEST(XML, ReaderRejectsMalformedInput)
{
    // The header is valid here, so the error has to come from the body behind it.
    const QString hdr = QStringLiteral("<?xml version=\"1.0\"?>");
    const char16_t *bodies[] = {
        u"<R><A></B></R>",   // end tag of another name
        u"<R><A <B/></R>",   // "<" inside a tag
        u"<R><A x=\"1\"",    // stream ends inside a tag
        u"<R><!-- open",     // stream ends inside a comment
        u"<R></R2>",
    };
    // A new document per row keeps what a failed load may have left behind out of the next check.
    for (const char16_t *b : bodies) {
        TVadXMLDocument doc;
        EXPECT_EQ(expectInvalid([&] { doc.LoadFromString(hdr + u16(b)); }), QStringLiteral("Invalid file format"))
            << QString::fromUtf16(b).toStdString();
    }
    // The header itself can be malformed.
    TVadXMLDocument doc;
    // The second "<" arrives before the header tag is closed, which is the same error as "<"
    // inside an element tag.
    EXPECT_EQ(expectInvalid([&] { doc.LoadFromString(QStringLiteral("<?xml <R/>")); }),
              QStringLiteral("Invalid file format"));
}

TEST(XML, NestingDepthIsCapped)
{
    // Wraps inner in depth elements named a. The outermost one becomes the root, so depth counts
    // levels with the root included.
    auto nested = [](int depth, const QString &inner = QString()) {
        QString s = QStringLiteral("<?xml version=\"1.0\"?>");
        for (int i = 0; i < depth; ++i)
            s += QStringLiteral("<a>");
        s += inner;
        for (int i = 0; i < depth; ++i)
            s += QStringLiteral("</a>");
        return s;
    };
    TVadXMLDocument ok;
    ok.LoadFromString(nested(512));
    // 512 levels are accepted: the root plus 511 elements below it.
    EXPECT_EQ(ok.GetCount(), 511);
    TVadXMLDocument deep;
    EXPECT_EQ(expectInvalid([&] { deep.LoadFromString(nested(513)); }), QStringLiteral("Invalid file format"));
    // An empty element one level below the deepest the writer saves counts too.
    TVadXMLDocument deepEmpty;
    // 512 open elements put <b/> on level 513, one too many even though it has no content.
    EXPECT_EQ(expectInvalid([&] { deepEmpty.LoadFromString(nested(512, QStringLiteral("<b/>"))); }),
              QStringLiteral("Invalid file format"));
    TVadXMLDocument okEmpty;
    // With 511 around it, <b/> sits on level 512 and is still accepted.
    okEmpty.LoadFromString(nested(511, QStringLiteral("<b/>")));
    TVadXMLDocument hostile;
    // Far beyond the limit the load must end in the same error and not exhaust the stack.
    EXPECT_EQ(expectInvalid([&] { hostile.LoadFromString(nested(200000)); }), QStringLiteral("Invalid file format"));
}

TEST(XML, AttributeLookup)
{
    // A match needs the whole name followed directly by =" with no blank between. So "Data" is not
    // found inside MyData, and Data=&quot; within a value does not count because no real quote
    // follows the equals sign. An attribute without a closing quote exists but reads as empty,
    // which is why found and value are separate columns.
    struct { const char16_t *text, *name; bool found; const char16_t *value; } rows[] = {
        {u"MyData=\"1\" Data=\"2\"", u"Data", true, u"2"},
        {u"MyData=\"1\"", u"Data", false, u""},
        {u"data=\"x\"", u"DATA", true, u"x"},
        {u"Data = \"1\"", u"Data", false, u""},           // blanks around "=" hide it
        {u"Data='1'", u"Data", false, u""},               // so do single quotes
        {u"Data=\"open", u"Data", true, u""},             // no closing quote: empty
        {u"A=\"x Data=&quot;\" Data=\"3\"", u"Data", true, u"3"},
        {u"", u"Data", false, u""},
        {u"v=\"&lt;&#13;&#10;&#60;\"", u"v", true, u"<\r\n<"},
        // upper-casing never moves positions: ß stays one unit
        {u"Name=\"ß\" Data=\"2\"", u"Data", true, u"2"},
        {u"Name=\"ßßßß\" Data=\"2\"", u"Data", true, u"2"},
        {u"straße=\"1\"", u"STRAßE", true, u"1"},
        {u"straße=\"1\"", u"STRASSE", false, u""},
        {u"ǆ=\"1\" x=\"2\"", u"Ǆ", true, u"1"},
    };
    for (auto r : rows) {
        TVadXMLItem it;
        it.SetText(u16(r.text));
        const QString name = u16(r.name);
        // FindProp and PropExists must agree, also where GetProp gives an empty string and so
        // cannot tell an empty value from a missing one.
        EXPECT_EQ(it.FindProp(name), r.found) << QString::fromUtf16(r.text).toStdString();
        EXPECT_EQ(it.PropExists(name), r.found);
        EXPECT_EQ(it.GetProp(name), u16(r.value)) << QString::fromUtf16(r.text).toStdString();
    }
    TVadXMLItem it;
    it.SetText(QStringLiteral("v=\"&#60;&lt;\""));
    // GetProp_ decodes named escapes such as &lt; but leaves &#60; as it stands, while GetProp
    // decodes both.
    EXPECT_EQ(it.GetProp_(QStringLiteral("v")), QStringLiteral("&#60;<"));
}

// A replaced attribute keeps its place but takes the spelling of the name passed in, so left="3"
// becomes Left="5". A new one goes to the end behind one added blank, even if the text already
// ends in a blank. An unclosed value is replaced up to the end of the text.
TEST(XML, SetPropReplacesInPlaceOrAppends)
{
    struct { const char16_t *before, *name, *value, *after; } rows[] = {
        {u"left=\"3\" Top=\"4\"", u"Left", u"5", u"Left=\"5\" Top=\"4\""},
        {u"", u"Left", u"5", u"Left=\"5\""},
        {u"Top=\"4\"", u"Left", u"5", u"Top=\"4\" Left=\"5\""},
        {u"Top=\"4\" ", u"Left", u"5", u"Top=\"4\"  Left=\"5\""},
        {u"a=\"1\" Data=\"open", u"Data", u"x", u"a=\"1\" Data=\"x\""},
        {u"Name=\"ß\" Data=\"2\" Z=\"9\"", u"data", u"3", u"Name=\"ß\" data=\"3\" Z=\"9\""},
        {u"v=\"1\"", u"v", u"a<b & \"c\"\r\n", u"v=\"a&lt;b &amp; &quot;c&quot;&#13;&#10;\""},
    };
    for (auto r : rows) {
        TVadXMLItem it;
        it.SetText(u16(r.before));
        it.SetProp(u16(r.name), u16(r.value));
        EXPECT_EQ(it.Text(), u16(r.after)) << QString::fromUtf16(r.before).toStdString();
        // Text holds the escaped form; GetProp has to give back the value exactly as it was passed
        // in.
        EXPECT_EQ(it.GetProp(u16(r.name)), u16(r.value));
    }
}

TEST(XML, TypedValues)
{
    // Integers may be decimal or hexadecimal after "$". A leading blank is accepted, but a
    // trailing one, other trailing characters or a value outside 32 bits gives 0. The boolean
    // follows the low byte of the number: 256 is 0x100 with low byte 0 and reads false, while -5
    // ends in 0xFB and reads true.
    struct { const char *stored; int i; bool b; } ints[] = {
        {"1", 1, true}, {"2", 2, true}, {"255", 255, true}, {"$FF", 255, true}, {"$ff", 255, true},
        {"0", 0, false}, {"256", 256, false}, {"$100", 256, false}, {"abc", 0, false}, {"12x", 0, false},
        {"-5", -5, true}, {"1.5", 0, false}, {"2147483648", 0, false}, {"-2147483648", INT_MIN, false},
        {" 7", 7, true}, {"7 ", 0, false},
    };
    for (auto r : ints) {
        TVadXMLItem it;
        it.SetProp(QStringLiteral("Data"), QString::fromLatin1(r.stored));
        EXPECT_EQ(it.GetPropInteger(QStringLiteral("Data")), r.i) << r.stored;
        EXPECT_EQ(it.GetPropBoolean(QStringLiteral("Data")), r.b) << r.stored;
    }
    // A missing attribute reads as 0 or false and raises no error.
    TVadXMLItem none;
    EXPECT_EQ(none.GetPropInteger(QStringLiteral("Data")), 0);
    EXPECT_FALSE(none.GetPropBoolean(QStringLiteral("Data")));
    EXPECT_EQ(none.GetPropFloat(QStringLiteral("Data")), 0.0);
    none.SetPropBoolean(QStringLiteral("T"), true);
    none.SetPropBoolean(QStringLiteral("F"), false);
    none.SetPropInteger(QStringLiteral("I"), -42);
    // Booleans are stored as 1 and 0, and attributes stand in the order in which they were first
    // set.
    EXPECT_EQ(none.Text(), QStringLiteral("T=\"1\" F=\"0\" I=\"-42\""));

    // Floats are written with at most 15 significant digits, so 0.1 + 0.2 becomes 0.3. Plain
    // notation holds from 0.0001 up to 1e14; 1e15 and 0.00001 switch to an exponent, written
    // without a plus sign or leading zeros.
    struct { double v; const char *text; } floats[] = {
        {0.5, "0.5"}, {0, "0"}, {-2.5, "-2.5"}, {100, "100"}, {1.0 / 3, "0.333333333333333"},
        {0.1 + 0.2, "0.3"}, {1e14, "100000000000000"}, {1e15, "1E15"}, {1e20, "1E20"},
        {123456789012345678.0, "1.23456789012346E17"}, {0.0001, "0.0001"}, {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"}, {-1.25e-300, "-1.25E-300"}, {121.5, "121.5"}, {23.4392911, "23.4392911"},
    };
    for (auto r : floats) {
        TVadXMLItem it;
        it.SetPropFloat(QStringLiteral("Data"), r.v);
        EXPECT_EQ(it.GetProp(QStringLiteral("Data")), QString::fromLatin1(r.text)) << r.text;
        // 15 digits do not restore each double bit for bit, hence the relative tolerance. For 0
        // the tolerance is 0 as well, so zero must come back exactly.
        EXPECT_NEAR(it.GetPropFloat(QStringLiteral("Data")), r.v, std::fabs(r.v) * 1e-14) << r.text;
    }
    // Only a point separates decimals, so "1,5" gives 0. Unlike integers, floats accept blanks on
    // both sides. Infinity, NaN, overflow and an exponent without digits all give 0.
    struct { const char *stored; double v; } parse[] = {
        {"1,5", 0}, {" 2.5 ", 2.5}, {"abc", 0}, {"1e3", 1000}, {"-.5", -0.5}, {"5.", 5}, {"inf", 0},
        {"nan", 0}, {"1e", 0}, {"", 0}, {"+3", 3}, {"1e999", 0},
    };
    for (auto r : parse) {
        TVadXMLItem it;
        it.SetProp(QStringLiteral("Data"), QString::fromLatin1(r.stored));
        EXPECT_EQ(it.GetPropFloat(QStringLiteral("Data")), r.v) << r.stored;
    }
}

TEST(XML, ValuesSurviveFileAndString)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.set"));
    // viaFile and viaString are the values read back after each route; they differ only where the
    // string route turns a lone line feed into CR LF.
    struct { const char16_t *value, *viaFile, *viaString; } rows[] = {
        {u"a<b & \"c\"\r\n", u"a<b & \"c\"\r\n", u"a<b & \"c\"\r\n"},
        {u"x\ny", u"x\ny", u"x\r\ny"},  // the string form passes through a line split
        {u"&#13;&#10;", u"\r\n", u"\r\n"},  // "&amp;" is decoded first
        {u"八字 \U0001F600 'q'", u"八字 \U0001F600 'q'", u"八字 \U0001F600 'q'"},
    };
    for (auto r : rows) {
        TVadXMLDocument doc;
        doc.Root()->SetName(QStringLiteral("R"));
        doc.Root()->Add()->SetName(QStringLiteral("V"));
        doc.Root()->GetItems(0)->SetProp(QStringLiteral("Data"), u16(r.value));
        doc.SaveToFile(path);
        TVadXMLDocument f;
        f.LoadFromFile(path, TTrust::AnyFile);
        EXPECT_EQ(f.Root()->GetItems(0)->GetProp(QStringLiteral("Data")), u16(r.viaFile));
        QString s;
        // The second argument false asks for the plain text form, not the packed one.
        doc.SaveToString(s, false);
        TVadXMLDocument t;
        t.LoadFromString(s);
        EXPECT_EQ(t.Root()->GetItems(0)->GetProp(QStringLiteral("Data")), u16(r.viaString));
    }
    // The literal text "&#13;&#10;" is stored escaped and, because "&amp;"
    // is decoded first, reads back as a line break.
    TVadXMLItem it;
    it.SetProp(QStringLiteral("Data"), QStringLiteral("&#13;&#10;"));
    EXPECT_EQ(it.Text(), QStringLiteral("Data=\"&amp;#13;&amp;#10;\""));
    EXPECT_EQ(it.GetProp(QStringLiteral("Data")), QStringLiteral("\r\n"));
}

TEST(XML, StringsAndPackedForms)
{
    TVadXMLDocument doc;
    sampleDoc(doc);
    QStringList lines;
    // The list has one entry per line without line ends, and no empty entry after the last tag.
    doc.SaveToStrings(lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<R>"),
                                  QStringLiteral("  <A/>"), QStringLiteral("  <B x=\"1\" y=\"2\"/>"),
                                  QStringLiteral("</R>")}));
    QString s;
    doc.SaveToString(s, false);
    EXPECT_EQ(s, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_EQ(doc.XMLString(), s);
    doc.SetAutoIndent(false);
    doc.SaveToString(s, false);
    // On a single line the string form still ends in CR LF, unlike the file written without
    // indentation.
    EXPECT_EQ(s, QStringLiteral("<?xml version=\"1.0\"?><R><A/><B x=\"1\" y=\"2\"/></R>\r\n"));
    doc.SetAutoIndent(true);

    // Packed string: the container of the CR LF text, named by FDocName.
    doc.SetDocName(u16(u"命盤"));
    QString packed;
    doc.SaveToString(packed, true);
    QString name;
    // DecompressString returns the text and puts the document name stored in the container into
    // name.
    EXPECT_EQ(DecompressString(packed, name), doc.XMLString());
    EXPECT_EQ(name, u16(u"命盤"));
    TVadXMLDocument fromPacked;
    // The old name must give way to the one carried by the packed string.
    fromPacked.SetDocName(QStringLiteral("old"));
    fromPacked.LoadFromString(packed);
    EXPECT_EQ(dump(fromPacked.Root()), dump(doc.Root()));
    EXPECT_EQ(fromPacked.DocName(), u16(u"命盤"));

    // Packed file: ASCII container plus CR LF, no byte-order mark; a name
    // longer than 62 characters still loads as packed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.prg"));
    const QString longName(80, QChar(u'n'));
    doc.SetDocName(longName);
    doc.SaveToFile(path, true);
    const QByteArray bytes = testutil::readFile(path);
    EXPECT_TRUE(bytes.startsWith("PK"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    doc.SaveToString(packed, true);
    // The file holds the packed string plus a line end. Since both were packed separately, this
    // also requires packing the same document twice to give identical text.
    EXPECT_EQ(bytes, packed.toLatin1() + "\r\n");
    TVadXMLDocument fromFile;
    fromFile.LoadFromFile(path, TTrust::AnyFile);
    EXPECT_EQ(dump(fromFile.Root()), dump(doc.Root()));
    EXPECT_EQ(fromFile.DocName(), longName);
    // A plain file load clears the name.
    doc.SaveToFile(path);
    // doc still has its long name at this point, but the plain form does not carry it, so the
    // loaded document ends up without one.
    fromFile.LoadFromFile(path, TTrust::AnyFile);
    EXPECT_EQ(fromFile.DocName(), QString());
}

TEST(XML, TreesDeeperThanTheReaderTakesAreRefusedOnSaveAndAssign)
{
    // Adds depth levels below top, so the whole tree has depth + 1 of them. It walks down in a
    // loop, which lets it build 100,000 levels without using up the stack.
    auto chain = [](TVadXMLItem *top, int depth) {
        top->SetName(QStringLiteral("r"));
        for (int i = 0; i < depth; ++i) {
            top = top->Add();
            top->SetName(QStringLiteral("a"));
        }
    };
    // The deepest tree the reader accepts goes out and back.
    TVadXMLDocument ok;
    // 511 below the root makes 512 levels, the most the reader takes.
    chain(ok.Root(), 511);
    TVadXMLDocument back;
    back.LoadFromString(ok.XMLString());
    EXPECT_EQ(back.XMLString(), ok.XMLString());
    TVadXMLItem copy;
    // Assign accepts the same depth as the reader, so this must not throw.
    copy.Assign(ok.Root());

    // One level more, or a hundred thousand: refused before anything is written,
    // and the file on disk survives.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.set"));
    ok.SaveToFile(path);
    const QByteArray before = testutil::readFile(path);
    // 512 below the root is level 513, the first depth that is refused.
    for (int depth : {512, 100000}) {
        SCOPED_TRACE(depth);
        TVadXMLDocument deep;
        chain(deep.Root(), depth);
        EXPECT_THROW(deep.SaveToFile(path), EVadFileError);
        EXPECT_THROW(deep.SaveToFile(path, true), EVadFileError);
        // The file must keep its old bytes, and the folder listing must show no temporary file
        // next to it.
        EXPECT_EQ(testutil::readFile(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.set")});
        QByteArray data;
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        EXPECT_THROW(deep.SaveToStream(buf), EVadFileError);
        // The depth check has to come before the first write, or the stream would already hold
        // part of a document.
        EXPECT_TRUE(data.isEmpty());
        TVadXMLItem target;
        target.Add()->SetName(QStringLiteral("kept"));
        // A refused Assign raises a conversion error, not a file error, and must leave the
        // target's own child in place.
        EXPECT_THROW(target.Assign(deep.Root()), EVadConvertError);
        EXPECT_EQ(target.GetCount(), 1);
    } // the deep trees are freed without recursion
}

TEST(XML, FileErrorsNameTheFile)
{
    QTemporaryDir dir;
    // Opening this path as a file fails. The folder is called ".set" because the loop below looks
    // for that text in each message.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".set")));  // a folder, not a file
    TVadXMLDocument doc;
    sampleDoc(doc);
    const QString missing = dir.filePath(QStringLiteral("nope.set"));
    const QString inMissingDir = dir.filePath(QStringLiteral("no/such/dir/a.set"));
    for (const auto &f : std::vector<std::function<void()>>{
             [&] { doc.LoadFromFile(missing, TTrust::AnyFile); }, [&] { doc.LoadFromFile(dir.path() + QStringLiteral("/.set"), TTrust::AnyFile); },
             [&] { doc.SaveToFile(inMissingDir); },
             [&] { doc.SaveToFile(inMissingDir, true); }}) {
        try {
            f();
            // Records a failure and goes on, so the remaining calls still get their turn.
            ADD_FAILURE() << "no error";
        } catch (const EVadFileError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral(".set"))) << e.what();
        }
    }
    // A stream that refuses the write reports it instead of pretending.
    QByteArray data;
    QBuffer ro(&data);
    ro.open(QIODevice::ReadOnly);
    // The buffer is open for reading only, so its write fails and SaveToStream has to raise an
    // error.
    EXPECT_THROW(doc.SaveToStream(ro), EVadFileError);

    // A corrupt packed file raises and leaves no half-read content behind
    // that a caller could mistake for the file.
    const QString bad = dir.filePath(QStringLiteral("bad.prg"));
    // The text starts with PK like a packed file, but what follows is no valid container.
    ASSERT_TRUE(testutil::writeFile(bad, "PKPKZo0BqCr1\r\n"));
    TVadXMLDocument victim;
    EXPECT_THROW(victim.LoadFromFile(bad, TTrust::AnyFile), EVadError);
}

TEST(XML, SaveReplacesFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.set"));
    TVadXMLDocument doc;
    sampleDoc(doc);
    doc.SaveToFile(path);
    const QByteArray before = testutil::readFile(path);
    // Changes the document so that a save which did get through would be visible in the file.
    doc.Root()->GetItems(0)->SetPropInteger(QStringLiteral("n"), 9);
    // A write that fails half way, plain or packed: the old file stays whole.
    for (bool zip : {false, true}) {
        // The limit is in force only inside the loop body; the save after the loop needs it gone
        // to succeed.
        testutil::FileSizeLimit limit(16);
        EXPECT_THROW(doc.SaveToFile(path, zip), EVadFileError);
    }
    EXPECT_EQ(testutil::readFile(path), before);
    // A failed save must not leave its partial output behind under another name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.set")});
    doc.SaveToFile(path);
    // With the limit gone the same save goes through and the new content replaces the old.
    EXPECT_NE(testutil::readFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.set")});
}

TEST(XML, TreeOperations)
{
    TVadXMLDocument doc;
    TVadXMLItem *root = doc.Root();
    root->SetName(QStringLiteral("Root"));
    TVadXMLItem *a = root->FindItem(QStringLiteral("A"));
    TVadXMLItem *b = root->FindItem(QStringLiteral("TVadDateOp"));
    for (int i = 0; i < 3; ++i)
        b->Add()->SetName(QStringLiteral("c%1").arg(i));
    // A, TVadDateOp and its three children make 5; the root is not counted.
    EXPECT_EQ(doc.GetCount(), 5);
    // Find ignores case and returns the child's index, or -1 if there is none; unlike FindItem it
    // adds nothing.
    EXPECT_EQ(root->Find(QStringLiteral("tvaddateop")), 1);
    EXPECT_EQ(root->Find(QStringLiteral("missing")), -1);
    EXPECT_EQ(root->FindItem(QStringLiteral("NewOne"))->Name(), QStringLiteral("NewOne"));
    EXPECT_EQ(root->GetCount(), 3);
    // Levels count from the root's children, which have level 0, so the root itself has -1.
    EXPECT_EQ(root->Level(), -1);
    EXPECT_EQ(a->Level(), 0);
    EXPECT_EQ(b->GetItems(2)->Level(), 1);
    EXPECT_EQ(b->GetItems(2)->Root(), root);
    EXPECT_EQ(a->GetNextSibling(), b);
    EXPECT_EQ(b->GetItems(2)->GetNextSibling(), nullptr);
    EXPECT_EQ(root->GetNextSibling(), nullptr);
    EXPECT_EQ(b->GetFirstChild()->Name(), QStringLiteral("c0"));
    EXPECT_EQ(a->GetFirstChild(), nullptr);
    EXPECT_THROW(a->GetItems(0), EVadRangeError);
    EXPECT_THROW(root->GetItems(-1), EVadRangeError);

    // AddItem moves; InsertItem places; DelItem frees only parented items.
    TVadXMLItem *c1 = b->GetItems(1);
    // c1 leaves b as it enters a, so one item never has two parents.
    a->AddItem(c1);
    EXPECT_EQ(dump(root), QStringLiteral("Root{A{c1} TVadDateOp{c0 c2} NewOne}"));
    // With c1 gone, index 1 of b is now c2, which moves to the front of the root.
    root->InsertItem(0, b->GetItems(1));
    EXPECT_EQ(dump(root), QStringLiteral("Root{c2 A{c1} TVadDateOp{c0} NewOne}"));
    EXPECT_EQ(root->IndexOf(a), 1);
    EXPECT_EQ(root->IndexOf(c1), -1);
    // root contains a, so this move would close a loop in the tree. The item itself and null are
    // refused in the same way.
    EXPECT_THROW(a->AddItem(root), EVadError);  // would become its own ancestor
    EXPECT_THROW(a->AddItem(a), EVadError);
    EXPECT_THROW(a->AddItem(nullptr), EVadError);
    TVadXMLItem free;
    root->DelItem(&free);  // no parent: left alone
    // DelItem works through the item's own parent, here A. The item is freed, so c1 must not be
    // used from here on.
    root->DelItem(c1);     // removed from A, not from root
    EXPECT_EQ(dump(root), QStringLiteral("Root{c2 A TVadDateOp{c0} NewOne}"));
    {
        TVadXMLItem *temp = root->Add();
        delete temp;  // freeing an item takes it out of its parent
    }
    // Still c2, A, TVadDateOp and NewOne: the deleted item left no dangling entry in the list.
    EXPECT_EQ(root->GetCount(), 4);

    // Assign: deep copy, parent kept; from itself or its own child is safe.
    b->SetText(QStringLiteral("k=\"v\""));
    TVadXMLItem copy;
    copy.Assign(b);
    EXPECT_EQ(dump(&copy), QStringLiteral("TVadDateOp[k=\"v\"]{c0}"));
    // The children are copied as new items, so the two trees share nothing and can be changed or
    // freed separately.
    EXPECT_NE(copy.GetItems(0), b->GetItems(0));
    b->Assign(b);
    EXPECT_EQ(dump(b), QStringLiteral("TVadDateOp[k=\"v\"]{c0}"));
    b->GetItems(0)->Add()->SetName(QStringLiteral("g"));
    // The source is a child of the target, so its content has to be copied before the target's old
    // children are freed.
    b->Assign(b->GetItems(0));
    EXPECT_EQ(dump(b), QStringLiteral("c0{g}"));
    // Assign replaces name, text and children but leaves the item where it is in the tree.
    EXPECT_EQ(b->Parent(), root);
    EXPECT_THROW(b->Assign(nullptr), EVadConvertError);

    doc.Clear();
    EXPECT_EQ(doc.GetCount(), 0);
    // Clear frees the children but keeps the root object and its name, so the root pointer stays
    // valid while a and b no longer are.
    EXPECT_EQ(root->Name(), QStringLiteral("Root"));
}

// A small settings class in the style every options class follows.
struct SampleOp {
    // The tests rely on these defaults to tell an option that was read from one that was missing.
    int Mode = 1;
    double Deg = 0.5;
    bool Show = false;
    QString Title = QStringLiteral("t");
    int Eps[3] = {0, 0, 0};

    // Writes one TSampleOp element with a child per option, each holding its value in a Data
    // attribute.
    void SaveToXML(TVadXMLItem *Parent) const
    {
        TVadXMLItem *c = XMLOpClassAdd(Parent, QStringLiteral("TSampleOp"));
        XMLOpWriteInt(c, QStringLiteral("Mode"), Mode);
        XMLOpWriteFloat(c, QStringLiteral("Deg"), Deg);
        XMLOpWriteBool(c, QStringLiteral("Show"), Show);
        XMLOpWriteStr(c, QStringLiteral("Title"), Title);
        // An array becomes numbered options, Eps0 to Eps2; loading must build the same names.
        for (int i = 0; i < 3; ++i)
            XMLOpWriteInt(c, QStringLiteral("Eps%1").arg(i), Eps[i]);
    }
    // Each field goes in as the current value and is overwritten only if its option is found. The
    // result of XMLOpClassFind is passed on unchecked, so a parent without a TSampleOp element
    // leaves the whole struct as it was.
    void LoadFromXML(const TVadXMLItem *Parent)
    {
        const TVadXMLItem *c = XMLOpClassFind(Parent, QStringLiteral("TSampleOp"));
        XMLOpReadInt(c, QStringLiteral("Mode"), Mode);
        XMLOpReadFloat(c, QStringLiteral("Deg"), Deg);
        XMLOpReadBool(c, QStringLiteral("Show"), Show);
        XMLOpReadStr(c, QStringLiteral("Title"), Title);
        for (int i = 0; i < 3; ++i)
            XMLOpReadInt(c, QStringLiteral("Eps%1").arg(i), Eps[i]);
    }
    static void DeleteFromXML(TVadXMLItem *Parent) { XMLOpClassDelete(Parent, QStringLiteral("TSampleOp")); }
};

TEST(XML, OptionElements)
{
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MpOp"));
    // This foreign element takes index 0, so TSampleOp lands at index 1; it also has to survive
    // the deletes at the end.
    doc.Root()->FindItem(QStringLiteral("TOtherOp"))->SetText(QStringLiteral("keep=\"1\""));
    SampleOp op;
    op.Mode = 7;
    op.Deg = 23.5;
    op.Show = true;
    op.Title = QStringLiteral("a\"b");
    op.Eps[2] = -4;
    op.SaveToXML(doc.Root());
    EXPECT_EQ(dump(doc.Root()->GetItems(1)),
              QStringLiteral("TSampleOp{Mode[Data=\"7\"] Deg[Data=\"23.5\"] Show[Data=\"1\"] "
                             "Title[Data=\"a&quot;b\"] Eps0[Data=\"0\"] Eps1[Data=\"0\"] Eps2[Data=\"-4\"]}"));

    SampleOp back;
    back.LoadFromXML(doc.Root());
    EXPECT_EQ(back.Mode, 7);
    EXPECT_EQ(back.Deg, 23.5);
    EXPECT_TRUE(back.Show);
    EXPECT_EQ(back.Title, QStringLiteral("a\"b"));
    EXPECT_EQ(back.Eps[2], -4);

    // Missing option children (older files) keep the current values; the
    // class element is found ignoring ASCII case.
    TVadXMLDocument old;
    // Only Mode is present, and the class tag is in lower case.
    old.LoadFromString(QStringLiteral("<?xml version=\"1.0\"?><MpOp><tsampleop><Mode Data=\"3\"/></tsampleop></MpOp>"));
    SampleOp partial;
    partial.LoadFromXML(old.Root());
    EXPECT_EQ(partial.Mode, 3);
    EXPECT_EQ(partial.Deg, 0.5);
    EXPECT_EQ(partial.Title, QStringLiteral("t"));
    SampleOp untouched;
    // TOtherOp has no TSampleOp below it, so the load finds nothing and the defaults stay.
    untouched.LoadFromXML(doc.Root()->GetItems(0));
    EXPECT_EQ(untouched.Mode, 1);

    // Delete then save again: one element of the class, others kept.
    SampleOp::DeleteFromXML(doc.Root());
    // The second delete finds nothing left to remove and must be harmless.
    SampleOp::DeleteFromXML(doc.Root());
    op.SaveToXML(doc.Root());
    EXPECT_EQ(doc.Root()->GetCount(), 2);
    EXPECT_EQ(doc.Root()->GetItems(0)->GetProp(QStringLiteral("keep")), QStringLiteral("1"));
}

} // namespace xml_test
