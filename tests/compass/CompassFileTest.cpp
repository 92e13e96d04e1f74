/*
 * Saves compasses as XML files or feeds XML text to the loader, then checks the rings, cells and
 * items that come back. The builders at the top fill a compass with telling values, and the expect
 * helpers walk two compasses in step, ring to cell to item, so a round trip is judged field by
 * field. Later tests feed hand-written XML: absent attributes, older attribute names, broken text,
 * links and pipes in place of the file, and numbers far too large. Loading also draws the compass,
 * so several tests check the drawing through RenderCount, CompassImage or peak memory. UseDefFont
 * and RetinaScale are globals of the whole process, which some tests change for their own run.
 */
#include "compass/Compass.h"
#include "compass/CompassDraw.h"
#include "compass/CompassGridSymbol.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"
#include "ui/Graphics.h"
#include "common/ChildDeadline.h"
#include "common/TestUtil.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rendering puts the global default family into every item while this is on.
struct OwnFonts {
    // Read as the object is built, before the constructor's body clears the flag, so the
    // destructor puts back what the test found, even when a failed ASSERT returns early.
    bool old = UseDefFont;
    OwnFonts() { UseDefFont = false; }
    ~OwnFonts() { UseDefFont = old; }
};

// Cap and Join are fixed to round and bevel, so no round trip here covers other values of these
// two. Dash and Kind default to solid, so a caller names them only where it wants something else.
TVadStroke stroke(double Thickness, TAlphaColor Color, int Dash = sdSolid, int Kind = bkSolid)
{
    TVadStroke s;
    s.Thickness = Thickness;
    s.Color = Color;
    s.Dash = Dash;
    s.Kind = Kind;
    s.Cap = scRound;
    s.Join = sjBevel;
    return s;
}

// Gives back a raw pointer that the caller hands to a cell's Add; nothing in these tests deletes
// it. A newly saved item attribute needs a value here that differs from a fresh item's, and a line
// in expectItemsEqual, or its loss would go unseen.
TCompassItem *itemWithEverySetting()
{
    auto *it = new TCompassItem;
    // Mixes Chinese characters, markup, both kinds of quote and an ampersand. XML must escape
    // several of these, so a slip in writing or reading changes the text or makes the file
    // unreadable.
    it->Text = QStringLiteral("甲<font color=\"#FFFF0000\">乙</font> \"q\" & 'a'");
    it->TextReverse = true;
    it->Font.Family = QStringLiteral("Noto Serif CJK TC");
    it->Font.Size = 18.5;
    it->Font.Style = TTextFontStyle::Bold | TTextFontStyle::Italic;
    // Half transparent: the alpha byte 0x80 sets the top bit, so as a signed 32-bit number the
    // colour is negative and its sign has to survive the file.
    it->Color = 0x80123456;
    it->ShowPos = TShowPosition::RightBottom;
    it->ShowIO = TShowIO::ShowIn;
    it->ShowVH = TShowVH::Vert;
    it->ShowRotate = false;
    it->WordSpace = 1.25;
    it->LineSpace = -2.5;
    it->FontScale = QPointF(0.75, 1.5);
    it->AdjAngle = -7.5;
    it->AdjRect = 3.25;
    it->ShowTextO = true;
    // 0.8 has no exact binary form, unlike 1.25 or 3.25 above. The exact comparison later holds
    // only if the decimal text in the file reads back to the very same number.
    it->TextOSize = 0.8;
    it->TextOStroke = stroke(2.5, 0xFF00FF00, sdDash);
    it->TextOFill = TVadBrush{bkSolid, 0x4000FFFF};
    return it;
}

void setCell(TCustomCompassGrid &G, double Start)
{
    G.DegStart = Start;
    G.DegEnd = Start + 45.5;
    // Four different values, so that two sides swapped on saving or loading show up.
    G.Padding = TTextRect{1.5f, 2.5f, 3.5f, 4.5f};
    G.BorderSpace = 0.5;
    G.FullBorderSpace = 1.75;
    G.Fill = TVadBrush{bkSolid, 0xFFAABBCC};
    G.GridV = 3;
    G.Wrap = true;
}

// Sets what every ring kind shares. It writes LayerType too, so a caller that wants another type
// must set it after this call.
void setRing(TCustomCompassLayer &L, const QString &Name, double Size)
{
    L.LayerType = TCompassLayerType::Shape;
    L.LayerName = Name;
    L.LayerDoc = Name + QStringLiteral(" <doc>");
    L.Size = Size;
    L.SetAngleAdj(-22.5);
    L.InStroke = stroke(1.5, 0xFF112233);
    L.OutStroke = stroke(2, 0xFF445566, sdDot);
    // A stroke of kind bkNone that still has a thickness and a colour: both must come back
    // although the kind draws no line.
    L.LineStroke = stroke(0.5, 0xFF778899, sdSolid, bkNone);
    // These four flags read as true when their attributes are missing, and FocusShow below reads
    // as false. The opposite values prove that they were really written and read.
    L.Show = false;
    L.DragShow = false;
    L.CanRotate = false;
    L.CanDrag = false;
    L.FocusShow = true;
    L.FocusFill = TVadBrush{bkSolid, 0x44FF0000};
    L.Cursor = -22;
}

// A compass with a non-default value for every saved attribute.
void buildEverySetting(TVadCompass &C)
{
    // The name becomes the root element's name, which cannot hold a space, so this one comes back
    // as "TestCompass".
    C.SetCompassName(QStringLiteral("Test Compass"));
    C.Tag = 42;
    C.SetMemo(QStringLiteral("memo \"quoted\" <b>"));
    C.SetAngle(33.5);
    C.SetCenterSize(70);
    C.CenterCanRotate = false;
    C.SetOutLayerSize(7);
    C.SetBoardSize(12);
    // The file holds it as a signed number: 0xFF0000C8 is 4278190280, and less 4294967296 that
    // makes -16777016, the text the round trip looks for.
    C.SetBoardColor(0xFF0000C8);
    C.SetColor(0x80FFFFFF);
    C.SetShowCross(false);
    C.SetCrossAngle(45);
    C.SetCenterMode(TCenterMode::TG1);
    C.SetCenterPointStroke(stroke(4, 0xFF010203));
    C.SetCenterTGStroke(stroke(2, 0xFF040506));
    C.SetCenterStitchStroke(stroke(3, 0xFF070809));
    C.SetCenterStitchDotStroke(stroke(6, 0xFF0A0B0C));
    // Not 20, which a reset leaves here, so a value that was never read would show.
    C.SetCenterStitchDotAdj(15);
    C.SetCenterStitchAngleAdj(-1);
    C.SetCenterAngleAdj(12.5);
    C.SetCrossStroke(stroke(2, 0xFF0D0E0F, sdDashDot));
    C.SetCrossArrowSize(9);
    C.SetCrossArrowAdjPos(0.25);
    C.SetArrowSize(11);
    C.SetGuideVisible(false);

    auto *ring = new TCompassLayer;
    setRing(*ring, QStringLiteral("ring one"), 40);
    auto *text = new TCompassGrid;
    setCell(*text, 10);
    text->Add(itemWithEverySetting());
    // A second item with nothing set, so the test also sees that the first item's settings do not
    // spill over to the next, and that both are counted.
    text->Add(new TCompassItem);
    ring->Add(text);
    auto *divin = new TCompassGridDivin;
    setCell(*divin, 60);
    divin->Divin = 5;
    divin->DivinSize = 1.5;
    divin->DivinLRAngle = 4;
    divin->DivinSpaceAngle = 6;
    divin->DivinType = 1;
    divin->DivinStroke = stroke(1.5, 0xFF202020);
    divin->DivinFill = TVadBrush{bkSolid, 0xFF303030};
    ring->Add(divin);
    auto *ls = new TCompassGridLS;
    setCell(*ls, 120);
    ls->LS = 6;
    ls->LSDotSize = 4.5;
    ls->LSDotFill = TVadBrush{bkSolid, 0xFF404040};
    ls->LSLLineStroke = stroke(2, 0xFF505050);
    ring->Add(ls);
    auto *shape = new TCompassGridShape;
    setCell(*shape, 200);
    shape->ShapeType = TShapeType::LS9;
    shape->ShapeFill = TVadBrush{bkSolid, 0xFF606060};
    shape->ShapeStroke = stroke(3, 0xFF707070);
    ring->Add(shape);
    C.Add(ring);

    auto *deg = new TCompassLayerDeg;
    setRing(*deg, QStringLiteral("degrees"), 30);
    // Must follow setRing, which has just put Shape here.
    deg->LayerType = TCompassLayerType::Degree;
    deg->DegLength05 = 1.5;
    deg->DegLength1 = 2.5;
    deg->DegLength5 = 3.5;
    deg->DegLength10 = 4.5;
    deg->DegLengthAdd = 5.5;
    deg->Stroke05 = stroke(1, 0xFF010101);
    deg->Stroke1 = stroke(2, 0xFF020202);
    deg->Stroke5 = stroke(3, 0xFF030303);
    deg->Stroke10 = stroke(4, 0xFF040404);
    deg->StrokeAdd = stroke(5, 0xFF050505, sdDot);
    // Commas and single quotes inside one value; it is compared as a whole string, not by its
    // parts.
    deg->LineAdd = QStringLiteral("10,'x',22.5");
    // A degree ring without this attribute reads as ShowIn, so ShowOut can only come from the
    // file.
    deg->ShowIO = TShowIO::ShowOut;
    C.Add(deg);
    C.SetSimpleLineColor(0xFF0000FF);
    C.SetSimpleFontColor(0xFF00FF00);
}

// Uses EXPECT throughout, so one run reports each field that differs instead of stopping at the
// first. Reals are compared exactly. ValuesTakenWhenMissing also uses it to hold a loaded item
// against a fresh one.
void expectItemsEqual(const TCompassItem &A, const TCompassItem &B)
{
    EXPECT_EQ(A.Text, B.Text);
    EXPECT_EQ(A.TextReverse, B.TextReverse);
    EXPECT_EQ(A.Font, B.Font);
    EXPECT_EQ(A.Color, B.Color);
    EXPECT_EQ(A.ShowPos, B.ShowPos);
    EXPECT_EQ(A.ShowIO, B.ShowIO);
    EXPECT_EQ(A.ShowVH, B.ShowVH);
    EXPECT_EQ(A.ShowRotate, B.ShowRotate);
    EXPECT_EQ(A.WordSpace, B.WordSpace);
    EXPECT_EQ(A.LineSpace, B.LineSpace);
    EXPECT_EQ(A.FontScale, B.FontScale);
    EXPECT_EQ(A.AdjAngle, B.AdjAngle);
    EXPECT_EQ(A.AdjRect, B.AdjRect);
    EXPECT_EQ(A.ShowTextO, B.ShowTextO);
    EXPECT_EQ(A.TextOSize, B.TextOSize);
    EXPECT_EQ(A.TextOStroke, B.TextOStroke);
    EXPECT_EQ(A.TextOFill, B.TextOFill);
}

// Compares the shared fields first, then picks the kind of A by dynamic_cast and compares what
// that kind adds. Items are compared only in the last branch, for cells that are none of the three
// special kinds. A new cell kind with fields of its own needs a branch here, or those fields go
// unchecked.
void expectCellsEqual(const TCustomCompassGrid &A, const TCustomCompassGrid &B)
{
    // On references to polymorphic objects typeid gives the actual class, so a cell loaded as
    // another kind is reported here even when the shared fields agree.
    EXPECT_EQ(typeid(A), typeid(B));
    EXPECT_EQ(A.DegStart, B.DegStart);
    EXPECT_EQ(A.DegEnd, B.DegEnd);
    EXPECT_EQ(A.Padding.Left, B.Padding.Left);
    EXPECT_EQ(A.Padding.Top, B.Padding.Top);
    EXPECT_EQ(A.Padding.Right, B.Padding.Right);
    EXPECT_EQ(A.Padding.Bottom, B.Padding.Bottom);
    EXPECT_EQ(A.BorderSpace, B.BorderSpace);
    EXPECT_EQ(A.FullBorderSpace, B.FullBorderSpace);
    EXPECT_EQ(A.Fill, B.Fill);
    EXPECT_EQ(A.GridV, B.GridV);
    EXPECT_EQ(A.Wrap, B.Wrap);
    if (auto *a = dynamic_cast<const TCompassGridDivin *>(&A)) {
        auto *b = dynamic_cast<const TCompassGridDivin *>(&B);
        // Null when B is of another kind. ASSERT returns from this helper only, before b is used;
        // the caller goes on with its next cell.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->Divin, b->Divin);
        EXPECT_EQ(a->DivinSize, b->DivinSize);
        EXPECT_EQ(a->DivinLRAngle, b->DivinLRAngle);
        EXPECT_EQ(a->DivinSpaceAngle, b->DivinSpaceAngle);
        EXPECT_EQ(a->DivinType, b->DivinType);
        EXPECT_EQ(a->DivinStroke, b->DivinStroke);
        EXPECT_EQ(a->DivinFill, b->DivinFill);
    } else if (auto *a = dynamic_cast<const TCompassGridLS *>(&A)) {
        auto *b = dynamic_cast<const TCompassGridLS *>(&B);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->LS, b->LS);
        EXPECT_EQ(a->LSDotSize, b->LSDotSize);
        EXPECT_EQ(a->LSDotFill, b->LSDotFill);
        EXPECT_EQ(a->LSLLineStroke, b->LSLLineStroke);
    } else if (auto *a = dynamic_cast<const TCompassGridShape *>(&A)) {
        auto *b = dynamic_cast<const TCompassGridShape *>(&B);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->ShapeType, b->ShapeType);
        EXPECT_EQ(a->ShapeFill, b->ShapeFill);
        EXPECT_EQ(a->ShapeStroke, b->ShapeStroke);
    } else {
        // Has to stop on a difference, since the loop takes its bound from A and would ask B for
        // items it does not have.
        ASSERT_EQ(A.Count(), B.Count());
        for (int i = 0; i < A.Count(); ++i)
            expectItemsEqual(*A.Items(i), *B.Items(i));
    }
}

// Compares the ring's own fields, then the added ones of a degree ring, then the cells one by one
// through expectCellsEqual. Cells are compared for degree rings as well, since a ring of either
// kind has a cell list.
void expectRingsEqual(const TCustomCompassLayer &A, const TCustomCompassLayer &B)
{
    EXPECT_EQ(typeid(A), typeid(B));
    EXPECT_EQ(A.LayerType, B.LayerType);
    EXPECT_EQ(A.LayerName, B.LayerName);
    EXPECT_EQ(A.LayerDoc, B.LayerDoc);
    EXPECT_EQ(A.Size, B.Size);
    EXPECT_EQ(A.AngleAdj(), B.AngleAdj());
    EXPECT_EQ(A.InStroke, B.InStroke);
    EXPECT_EQ(A.OutStroke, B.OutStroke);
    EXPECT_EQ(A.LineStroke, B.LineStroke);
    EXPECT_EQ(A.Show, B.Show);
    EXPECT_EQ(A.DragShow, B.DragShow);
    EXPECT_EQ(A.CanRotate, B.CanRotate);
    EXPECT_EQ(A.CanDrag, B.CanDrag);
    EXPECT_EQ(A.FocusShow, B.FocusShow);
    EXPECT_EQ(A.FocusFill, B.FocusFill);
    EXPECT_EQ(A.Cursor, B.Cursor);
    if (auto *a = dynamic_cast<const TCompassLayerDeg *>(&A)) {
        auto *b = dynamic_cast<const TCompassLayerDeg *>(&B);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->DegLength05, b->DegLength05);
        EXPECT_EQ(a->DegLength1, b->DegLength1);
        EXPECT_EQ(a->DegLength5, b->DegLength5);
        EXPECT_EQ(a->DegLength10, b->DegLength10);
        EXPECT_EQ(a->DegLengthAdd, b->DegLengthAdd);
        EXPECT_EQ(a->Stroke05, b->Stroke05);
        EXPECT_EQ(a->Stroke1, b->Stroke1);
        EXPECT_EQ(a->Stroke5, b->Stroke5);
        EXPECT_EQ(a->Stroke10, b->Stroke10);
        EXPECT_EQ(a->StrokeAdd, b->StrokeAdd);
        EXPECT_EQ(a->LineAdd, b->LineAdd);
        EXPECT_EQ(a->ShowIO, b->ShowIO);
    }
    // Comes last, so a differing cell count still leaves all the ring's own fields reported.
    ASSERT_EQ(A.Count(), B.Count());
    for (int i = 0; i < A.Count(); ++i)
        expectCellsEqual(*A.Items(i), *B.Items(i));
}

// A compass file around the given root attributes and ring elements.
QString doc(const QString &RootAttrs, const QString &Body)
{
    // The root is named C, so a compass loaded from it gets that name. Both places are filled by
    // one arg call, which does not look for markers in the text it has just put in, so a percent
    // sign in the attributes or body is left alone.
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<C %1>\r\n%2\r\n</C>\r\n").arg(RootAttrs, Body);
}

} // namespace

// Goes from compass a to a file, checks the raw bytes, loads them into a new compass b and
// compares. Values the file is meant to change, such as the name, are held against literals; the
// strokes and rings against a.
TEST(CompassFile, EverySettingRoundTrips)
{
    // Needed for the whole test: loading draws the compass, and drawing with the flag on would put
    // the default family over "Noto Serif CJK TC".
    OwnFonts fonts;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("every.cmp"));
    TVadCompass a;
    buildEverySetting(a);
    a.SaveToFile(path);

    const QByteArray bytes = testutil::readFile(path);
    // The code below skips two bytes and counts the rest; a shorter file would give it a negative
    // length.
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2)); // plain UTF-16LE
    // Skips the two-byte mark, so the text begins with "<", and halves the byte count because each
    // unit takes two bytes. The cast reads units in the machine's own order, so it relies on a
    // little-endian machine, as the file is.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r\n<TestCompass ")));
    // Colours are signed integers; the count in real form.
    EXPECT_TRUE(text.contains(QStringLiteral(" BoardColor=\"-16777016\"")));
    EXPECT_TRUE(text.contains(QStringLiteral(" LayerCount=\"2\"")));

    TVadCompass b;
    // With true the file replaces what the compass holds; with false its rings are added, as the
    // next test shows.
    b.LoadFromFile(path, true);
    EXPECT_EQ(b.CompassName(), QStringLiteral("TestCompass"));
    EXPECT_EQ(b.Tag, 42);
    EXPECT_EQ(b.Memo(), a.Memo());
    EXPECT_EQ(b.Angle(), 33.5);
    EXPECT_EQ(b.CenterSize(), 70);
    EXPECT_FALSE(b.CenterCanRotate);
    EXPECT_EQ(b.OutLayerSize(), 7);
    EXPECT_EQ(b.BoardSize(), 12);
    EXPECT_EQ(b.BoardColor(), 0xFF0000C8u);
    EXPECT_EQ(b.Color(), 0x80FFFFFFu);
    EXPECT_FALSE(b.ShowCross());
    EXPECT_EQ(b.CrossAngle(), 45);
    EXPECT_EQ(b.CenterMode(), TCenterMode::TG1);
    EXPECT_EQ(b.CenterPointStroke(), a.CenterPointStroke());
    EXPECT_EQ(b.CenterTGStroke(), a.CenterTGStroke());
    EXPECT_EQ(b.CenterStitchStroke(), a.CenterStitchStroke());
    EXPECT_EQ(b.CenterStitchDotStroke(), a.CenterStitchDotStroke());
    EXPECT_EQ(b.CenterStitchDotAdj(), 15);
    EXPECT_EQ(b.CenterStitchAngleAdj(), -1);
    EXPECT_EQ(b.CenterAngleAdj(), 12.5);
    EXPECT_EQ(b.CrossStroke(), a.CrossStroke());
    EXPECT_EQ(b.CrossArrowSize(), 9);
    EXPECT_EQ(b.CrossArrowAdjPos(), 0.25);
    EXPECT_EQ(b.ArrowSize(), 11);
    EXPECT_FALSE(b.GuideVisible());
    EXPECT_EQ(b.SimpleLineColor(), 0xFF0000FFu);
    EXPECT_EQ(b.SimpleFontColor(), 0xFF00FF00u);
    // GetItem is asked for both indexes below, so a wrong count must end the test here.
    ASSERT_EQ(b.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
        expectRingsEqual(*a.GetItem(i), *b.GetItem(i));
    // The ring's angle adjustment is stored as read, not normalised again.
    EXPECT_EQ(b.GetItem(0)->AngleAdj(), -22.5);
}

// A save can be given one ring, and then writes the group that ring belongs to. Ring 3 has size 0,
// and it is saved together with ring 2, the sized ring before it; rings 0, 1 and 4 stay out.
TEST(CompassFile, RingGroupIsSavedWithTheTotalCount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("group.cmp"));
    TVadCompass a;
    const double sizes[] = {20, 20, 30, 0, 25};
    for (int i = 0; i < 5; ++i) {
        auto *l = new TCompassLayer;
        l->Size = sizes[i];
        l->LayerName = QStringLiteral("R%1").arg(i);
        a.Add(l);
    }
    a.SaveToFile(path, a.GetItem(3));

    TVadXMLDocument x;
    // Read with the plain XML reader, because the element names and the stored count cannot be
    // seen on a loaded compass.
    x.LoadFromFile(path, TTrust::AnyFile);
    ASSERT_EQ(x.Root()->GetCount(), 2);
    EXPECT_EQ(x.Root()->GetItems(0)->Name(), QStringLiteral("Layer2"));
    EXPECT_EQ(x.Root()->GetItems(1)->Name(), QStringLiteral("Layer3"));
    // The elements keep their indexes from the full compass, and LayerCount bounds the indexes a
    // load looks at. With a count of 2 only Layer0 and Layer1 would be looked for, and both saved
    // rings would be lost.
    EXPECT_EQ(x.Root()->GetProp(QStringLiteral("LayerCount")), QStringLiteral("5"));

    TVadCompass b;
    b.LoadFromFile(path, true);
    ASSERT_EQ(b.GetCount(), 2);
    EXPECT_EQ(b.GetItem(0)->LayerName, QStringLiteral("R2"));
    EXPECT_EQ(b.GetItem(1)->LayerName, QStringLiteral("R3"));

    // Appending keeps the compass's rings and settings.
    TVadCompass c;
    c.SetCenterSize(60);
    c.SetCompassName(QStringLiteral("Mine"));
    c.Add(new TCompassLayer);
    // The compass's own ring stays at index 0 and the file's two follow: R2 at 1, R3 at 2. Neither
    // the centre size nor the name is taken from the file.
    c.LoadFromFile(path, false);
    EXPECT_EQ(c.GetCount(), 3);
    EXPECT_EQ(c.CenterSize(), 60);
    EXPECT_EQ(c.CompassName(), QStringLiteral("Mine"));
    EXPECT_EQ(c.GetItem(2)->LayerName, QStringLiteral("R3"));
}

// A root name is the compass name without spaces and without the characters that have a meaning in
// a tag; other letters, Chinese ones included, and digits stay. When nothing is left, as with
// "<&\"", the name is "Compass". The change is one way: a load yields the root name, never the
// name as typed.
TEST(CompassFile, RootNames)
{
    const struct {
        const char16_t *name;
        const char16_t *root;
    } cases[] = {
        {u"My Compass 1", u"MyCompass1"},
        {u"", u"Compass"},
        {u"   ", u"Compass"},
        {u"羅盤 甲", u"羅盤甲"},
        {u"a<b&c\"d'e/f=g>h", u"abcdefgh"},
        {u"<&\"", u"Compass"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(TVadCompass::XMLRootName(name), QString::fromUtf16(c.root)) << name.toStdString();
        // Whatever the name, the file reads back.
        TVadCompass a;
        a.SetCompassName(name);
        a.Add(new TCompassLayer);
        const QString path = dir.filePath(QStringLiteral("n.cmp"));
        a.SaveToFile(path);
        TVadCompass b;
        ASSERT_NO_THROW(b.LoadFromFile(path, true)) << name.toStdString();
        EXPECT_EQ(b.CompassName(), QString::fromUtf16(c.root));
        EXPECT_EQ(b.GetCount(), 1);
    }
}

// Loads twice. The first text has cells but no GridCount, to show the compass and ring values; the
// second gives the counts but leaves the elements bare, so each cell kind shows what it takes when
// its attributes are missing.
TEST(CompassFile, ValuesTakenWhenMissing)
{
    TVadCompass c;
    c.LoadFromString(doc(QStringLiteral("LayerCount=\"2\""),
                         QStringLiteral("<Layer0><Grid0/><Grid1 Type=\"1\"/><Grid2 Type=\"2\"/><Grid3 Type=\"3\"/>"
                                        "</Layer0>\r\n<Layer1 Type=\"1\"/>")),
                     true);
    EXPECT_EQ(c.Angle(), 0);
    EXPECT_EQ(c.CenterSize(), 100);
    EXPECT_TRUE(c.CenterCanRotate);
    EXPECT_EQ(c.OutLayerSize(), 5);
    EXPECT_EQ(c.BoardSize(), 50);
    EXPECT_EQ(c.BoardColor(), 0xFFC80000u);
    EXPECT_EQ(c.Color(), 0xFFF0E46Cu);
    EXPECT_TRUE(c.ShowCross());
    EXPECT_EQ(c.CenterMode(), TCenterMode::None);
    EXPECT_EQ(c.CenterStitchDotAdj(), 20); // kept from the reset
    EXPECT_EQ(c.ArrowSize(), 30);
    EXPECT_TRUE(c.GuideVisible());
    ASSERT_EQ(c.GetCount(), 2);
    // A ring element counts no cells without "GridCount".
    EXPECT_EQ(c.GetItem(0)->Count(), 0);
    // Refers to a ring inside c. The second load below replaces the rings, so neither this nor deg
    // may be used after it.
    const TCustomCompassLayer &r = *c.GetItem(1);
    EXPECT_EQ(r.LayerType, TCompassLayerType::Normal);
    EXPECT_TRUE(r.Show && r.DragShow && r.CanRotate && r.CanDrag);
    EXPECT_FALSE(r.FocusShow);
    EXPECT_EQ(r.FocusFill, (TVadBrush{bkSolid, 0x33FFFF00}));
    // A degree ring without "ShowIO" reads from the inside, a new one from outside.
    auto *deg = dynamic_cast<const TCompassLayerDeg *>(&r);
    ASSERT_NE(deg, nullptr);
    EXPECT_EQ(deg->ShowIO, TShowIO::ShowIn);
    EXPECT_EQ(TCompassLayerDeg().ShowIO, TShowIO::ShowOut);

    // Type picks the cell's class: missing gives a text cell, 1 a TCompassGridDivin, 2 a
    // TCompassGridLS and 3 a TCompassGridShape.
    c.LoadFromString(doc(QStringLiteral("LayerCount=\"1\""),
                         QStringLiteral("<Layer0 GridCount=\"4\"><Grid0 ItemCount=\"1\"><Item0/></Grid0>"
                                        "<Grid1 Type=\"1\"/><Grid2 Type=\"2\"/><Grid3 Type=\"3\"/></Layer0>")),
                     true);
    ASSERT_EQ(c.GetCount(), 1);
    const TCustomCompassLayer &l = *c.GetItem(0);
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Items(0)->GridV, 1);
    ASSERT_EQ(l.Items(0)->Count(), 1);
    const TCompassItem &it = *l.Items(0)->Items(0);
    const TCompassItem fresh;
    expectItemsEqual(it, fresh);
    auto *dv = dynamic_cast<const TCompassGridDivin *>(l.Items(1));
    ASSERT_NE(dv, nullptr);
    EXPECT_EQ(dv->DivinSize, 0);
    EXPECT_EQ(dv->DivinLRAngle, 0);
    auto *ls = dynamic_cast<const TCompassGridLS *>(l.Items(2));
    ASSERT_NE(ls, nullptr);
    EXPECT_EQ(ls->LSDotSize, 0);
    EXPECT_NE(dynamic_cast<const TCompassGridShape *>(l.Items(3)), nullptr);
}

// Each row gives root attributes, ring elements and a check to run on the loaded compass. Most
// rows set an older attribute name, alone or beside the newer one, and fix which of them counts.
TEST(CompassFile, OlderNamesAndConversions)
{
    OwnFonts fonts;
    // In these rows the newer name wins even when its value is of no use: CenterMode 9 gives None,
    // although ShowCenterMode 1 alone would give Stitch. ShowBoard is the exception, since 0 there
    // sets the board size to 0 whatever BoardSize says.
    const struct {
        const char *what;
        QString root;
        QString body;
        // Runs under the row's SCOPED_TRACE, which names the row in a failure. An ASSERT inside it
        // leaves only the lambda, so the remaining rows still run.
        std::function<void(const TVadCompass &)> check;
    } cases[] = {
        {"ShowBoard 0 wins over BoardSize", QStringLiteral("ShowBoard=\"0\" BoardSize=\"40\""), {},
         [](const TVadCompass &c) { EXPECT_EQ(c.BoardSize(), 0); }},
        {"ShowBoardSize", QStringLiteral("ShowBoardSize=\"33\""), {},
         [](const TVadCompass &c) { EXPECT_EQ(c.BoardSize(), 33); }},
        {"BoardSize before ShowBoardSize", QStringLiteral("ShowBoardSize=\"33\" BoardSize=\"44\""), {},
         [](const TVadCompass &c) { EXPECT_EQ(c.BoardSize(), 44); }},
        {"ShowBoardColor blue-green-red", QStringLiteral("ShowBoardColor=\"255\""), {},
         [](const TVadCompass &c) { EXPECT_EQ(c.BoardColor(), 0xFFFF0000u); }},
        {"ShowCenterMode 8 has no conversion", QStringLiteral("ShowCenterMode=\"8\""), {},
         [](const TVadCompass &c) { EXPECT_EQ(c.CenterMode(), TCenterMode::None); }},
        {"CenterMode beyond the list", QStringLiteral("CenterMode=\"9\" ShowCenterMode=\"1\""), {},
         [](const TVadCompass &c) { EXPECT_EQ(c.CenterMode(), TCenterMode::None); }},
        {"older centre pens", QStringLiteral("CenterPointPen=\"#FF0000,0,0,3\" CenterPen=\"$FF0000,0,2,2\" CrossPen=\"0,0,0,4\""), {},
         [](const TVadCompass &c) {
             // In older pens the colour comes first, the line style third and the width last.
             // "#FF0000" is read as red, green, blue and gives red; "$FF0000" is read the other
             // way round and gives blue. Style 2 becomes sdDot, and CenterPen fills the stitch
             // stroke.
             EXPECT_EQ(c.CenterPointStroke().Color, 0xFFFF0000u);
             EXPECT_EQ(c.CenterPointStroke().Thickness, 3);
             EXPECT_EQ(c.CenterStitchStroke().Color, 0xFF0000FFu);
             EXPECT_EQ(c.CenterStitchStroke().Dash, sdDot);
             EXPECT_EQ(c.CrossStroke().Thickness, 4);
         }},
        {"unreadable stroke is kept", QStringLiteral("CrossStroke=\"2,NoSuchColour,0,0,0,1\""), {},
         [](const TVadCompass &c) { EXPECT_EQ(c.CrossStroke(), TVadCompass().CrossStroke()); }},
        {"non-finite reals read as 0", QStringLiteral("Angle=\"nan\" CenterSize=\"inf\" CrossAngle=\"-INF\""), {},
         [](const TVadCompass &c) {
             EXPECT_EQ(c.Angle(), 0);
             // Not 100, the size taken when the attribute is missing: a value that is present but
             // not finite counts as 0, not as absent.
             EXPECT_EQ(c.CenterSize(), 0);
             EXPECT_EQ(c.CrossAngle(), 0);
         }},
        {"FocusBrush and older ring pens", {},
         QStringLiteral("<Layer0 FocusBrush=\"#00FF00,0\" InPen=\"#0000FF,0,0,2\" OutPen=\"#FFFFFF,0,5,1\"/>"),
         [](const TVadCompass &c) {
             const TCustomCompassLayer &l = *c.GetItem(0);
             // The older brush has no alpha, so the colour comes out opaque. Its second number is
             // 0 here and 1 in the FocusFill of the next row, yet both load as bkSolid: the two
             // forms number it differently.
             EXPECT_EQ(l.FocusFill, (TVadBrush{bkSolid, 0xFF00FF00}));
             EXPECT_EQ(l.InStroke.Color, 0xFF0000FFu);
             // Style 5 in an older pen means no line, and becomes a kind rather than a dash.
             EXPECT_EQ(l.OutStroke.Kind, bkNone);
         }},
        {"FocusFill wins over FocusBrush", {},
         QStringLiteral("<Layer0 FocusFill=\"Red,1\" FocusBrush=\"#00FF00,0\"/>"),
         [](const TVadCompass &c) { EXPECT_EQ(c.GetItem(0)->FocusFill, (TVadBrush{bkSolid, 0xFFFF0000})); }},
        {"older tick pens", {},
         QStringLiteral("<Layer0 Type=\"1\" ShowIO=\"1\" Pen05=\"#FF0000,0,0,2\" Pen10=\"#00FF00,0,0,3\" PenAdd=\"#0000FF,0,0,4\"/>"),
         [](const TVadCompass &c) {
             auto *d = dynamic_cast<const TCompassLayerDeg *>(c.GetItem(0));
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->ShowIO, TShowIO::ShowOut);
             EXPECT_EQ(d->Stroke05.Color, 0xFFFF0000u);
             EXPECT_EQ(d->Stroke10.Thickness, 3);
             EXPECT_EQ(d->StrokeAdd.Color, 0xFF0000FFu);
         }},
        {"older cell brush reads white as transparent", {},
         QStringLiteral("<Layer0 GridCount=\"1\"><Grid0 Brush=\"#FFFFFF,0\"/></Layer0>"),
         [](const TVadCompass &c) { EXPECT_EQ(c.GetItem(0)->Items(0)->Fill.Color, 0u); }},
        {"older trigram brush takes the pen's colour", {},
         QStringLiteral("<Layer0 GridCount=\"1\"><Grid0 Type=\"1\" DivinPen=\"#00FF00,0,0,1\" DivinBrush=\"#FF0000,0\"/></Layer0>"),
         [](const TVadCompass &c) {
             auto *g = dynamic_cast<const TCompassGridDivin *>(c.GetItem(0)->Items(0));
             ASSERT_NE(g, nullptr);
             // The brush asks for red, but the fill comes out green like the pen.
             EXPECT_EQ(g->DivinFill.Color, 0xFF00FF00u);
         }},
        {"older Lo Shu and shape forms", {},
         QStringLiteral("<Layer0 GridCount=\"2\"><Grid0 Type=\"2\" LSLLinePen=\"#FF0000,0,0,2\" LSDotBrush=\"#00FF00,0\"/>"
                        "<Grid1 Type=\"3\" ShapeType=\"40\" ShapePen=\"#0000FF,0,0,3\" ShapeBrush=\"#FF0000,0\"/></Layer0>"),
         [](const TVadCompass &c) {
             auto *ls = dynamic_cast<const TCompassGridLS *>(c.GetItem(0)->Items(0));
             auto *sh = dynamic_cast<const TCompassGridShape *>(c.GetItem(0)->Items(1));
             // Checks both casts at once, before either pointer is used.
             ASSERT_TRUE(ls && sh);
             EXPECT_EQ(ls->LSLLineStroke.Color, 0xFFFF0000u);
             EXPECT_EQ(ls->LSDotFill.Color, 0xFF00FF00u);
             // 40 lies outside the list of shapes, and falls back to None rather than to a
             // neighbouring value.
             EXPECT_EQ(sh->ShapeType, TShapeType::None);
             EXPECT_EQ(sh->ShapeStroke.Thickness, 3);
             // Unlike the fill of a TCompassGridDivin, this one keeps the brush's own red although
             // the pen is blue.
             EXPECT_EQ(sh->ShapeFill.Color, 0xFFFF0000u);
         }},
        {"older font: size x 3.7 and its colour", {},
         QStringLiteral("<Layer0 GridCount=\"1\"><Grid0 ItemCount=\"1\"><Item0 ShowFont=\"'Tahoma',10,#FF0000,0,B,0\" "
                        "Color=\"-16776961\" FontWidthScale=\"0.5\" FontHeightScale=\"2\" TextOPen=\"#00FF00,0,0,2\" "
                        "TextOBrush=\"#FFFFFF,0\"/></Grid0></Layer0>"),
         [](const TVadCompass &c) {
             const TCompassItem &it = *c.GetItem(0)->Items(0)->Items(0);
             EXPECT_EQ(it.Font.Family, QStringLiteral("Tahoma"));
             // 10 x 3.7 = 37. As 3.7 has no exact binary form, the product is compared within
             // rounding.
             EXPECT_DOUBLE_EQ(it.Font.Size, 37);
             EXPECT_TRUE(it.Font.Style.testFlag(TTextFontStyle::Bold));
             // Color says -16776961, which is 0xFF0000FF, blue; the red in ShowFont wins over it.
             EXPECT_EQ(it.Color, 0xFFFF0000u);
             EXPECT_EQ(it.FontScale, QPointF(0.5, 2));
             EXPECT_EQ(it.TextOStroke.Color, 0xFF00FF00u);
             // White in this older brush means transparent too, as it does for a cell's brush.
             EXPECT_EQ(it.TextOFill.Color, 0u);
         }},
        {"font without colour is black", {},
         QStringLiteral("<Layer0 GridCount=\"1\"><Grid0 ItemCount=\"1\"><Item0 Font=\"'Tahoma',20,\" "
                        "ShowFont=\"'X',10,#FF0000,0,B,0\"/></Grid0></Layer0>"),
         [](const TVadCompass &c) {
             const TCompassItem &it = *c.GetItem(0)->Items(0)->Items(0);
             EXPECT_EQ(it.Font.Family, QStringLiteral("Tahoma"));
             // The newer Font is taken as it stands: 20 is not multiplied by 3.7, and nothing is
             // drawn from the ShowFont beside it.
             EXPECT_EQ(it.Font.Size, 20);
             // The red of ShowFont is not borrowed for the missing colour; opaque black is used.
             EXPECT_EQ(it.Color, 0xFF000000u);
         }},
        {"enumerations outside their lists", {},
         QStringLiteral("<Layer0 LayerType=\"9\" GridCount=\"1\"><Grid0 ItemCount=\"1\"><Item0 ShowPos=\"12\" ShowIO=\"-1\" "
                        "ShowVH=\"2\" WordSpace=\"nan\"/></Grid0></Layer0><Layer1 Type=\"1\" ShowIO=\"5\"/>"),
         [](const TVadCompass &c) {
             EXPECT_EQ(c.GetItem(0)->LayerType, TCompassLayerType::Normal);
             const TCompassItem &it = *c.GetItem(0)->Items(0)->Items(0);
             EXPECT_EQ(it.ShowPos, TShowPosition::Center);
             // The same attribute name falls back differently by element: an item goes to ShowOut,
             // a degree ring, checked below, to ShowIn.
             EXPECT_EQ(it.ShowIO, TShowIO::ShowOut);
             EXPECT_EQ(it.ShowVH, TShowVH::Horz);
             EXPECT_EQ(it.WordSpace, 0);
             EXPECT_EQ(dynamic_cast<const TCompassLayerDeg *>(c.GetItem(1))->ShowIO, TShowIO::ShowIn);
         }},
        {"unknown ring and cell kinds are skipped", {},
         QStringLiteral("<Layer0 Type=\"7\"/><Layer1 GridCount=\"2\"><Grid0 Type=\"9\"/><Grid1 Type=\"3\"/></Layer1>"),
         [](const TVadCompass &c) {
             // The ring at index 0 is the element Layer1. A skipped element leaves no gap, so
             // positions in the compass can differ from the numbers in the file.
             ASSERT_EQ(c.GetCount(), 1);
             EXPECT_EQ(c.GetItem(0)->Count(), 1);
         }},
        {"numbered elements in index order, first of a name, count bounds them", {},
         QStringLiteral("<Layer1 Name=\"b\"/><Layer0 Name=\"a\"/><layer0 Name=\"dup\"/><Layer01 Name=\"x\"/><Layer5 Name=\"over\"/>"),
         [](const TVadCompass &c) {
             // LayerCount is 5, so the indexes 0 to 4 are looked for and Layer5 is left out. The
             // number in the name decides the order, not the place in the file, and neither
             // "layer0" nor "Layer01" adds a ring.
             ASSERT_EQ(c.GetCount(), 2);
             EXPECT_EQ(c.GetItem(0)->LayerName, QStringLiteral("a"));
             EXPECT_EQ(c.GetItem(1)->LayerName, QStringLiteral("b"));
         }},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        TVadCompass c;
        QString root = t.root;
        if (!t.body.isEmpty())
            root += QStringLiteral(" LayerCount=\"5\"");
        // A root without children loads nothing and leaves the reset values, so rows about root
        // attributes get an empty ring element to make the load happen. Rows with a body get a
        // LayerCount above instead, which the ring elements need to be found.
        c.LoadFromString(doc(root, t.body.isEmpty() ? QStringLiteral("<Layer0/>") : t.body), true);
        t.check(c);
    }
    // The older centre modes, 0 .. 7.
    const TCenterMode modes[8] = {TCenterMode::None, TCenterMode::Stitch, TCenterMode::TG0, TCenterMode::TG1,
                                  TCenterMode::Text, TCenterMode::Text, TCenterMode::Custom, TCenterMode::CenterPoint};
    // The index is the older number, so 4 and 5 both give Text. The number 8, just past the list,
    // is a row of the table above.
    for (int i = 0; i < 8; ++i) {
        TVadCompass c;
        c.LoadFromString(doc(QStringLiteral("ShowCenterMode=\"%1\"").arg(i), QStringLiteral("<Layer0/>")), true);
        EXPECT_EQ(c.CenterMode(), modes[i]) << i;
    }
}

// The counts are far above the number of elements but below 2147483647, the largest signed 32-bit
// number. The load must go by the elements present: two rings, one cell, one item. A loader that
// tried every index at each of the three levels would hardly come to an end.
TEST(CompassFile, HugeCountsVisitOnlyThePresentElements)
{
    TVadCompass c;
    c.LoadFromString(doc(QStringLiteral("LayerCount=\"2000000000\""),
                         QStringLiteral("<Layer0 GridCount=\"2000000000\"><Grid0 ItemCount=\"2000000000\"><Item0/>"
                                        "</Grid0></Layer0><Layer1/>")),
                     true);
    ASSERT_EQ(c.GetCount(), 2);
    ASSERT_EQ(c.GetItem(0)->Count(), 1);
    EXPECT_EQ(c.GetItem(0)->Items(0)->Count(), 1);
}

TEST(CompassFile, BadInput)
{
    TVadCompass c;
    // Fills the compass first, so a load that cleared it before failing would show in the ring
    // count.
    c.InitCompass_Seat24(false);
    const int rings = c.GetCount();
    // A malformed text raises and leaves the compass as it was.
    try {
        // The closing tag B matches neither open element. The message is checked as well, so the
        // test catches the exception itself, and ADD_FAILURE marks the case where none came.
        c.LoadFromString(QStringLiteral("<?xml version=\"1.0\"?>\r\n<A LayerCount=\"1\">\r\n<Layer0>\r\n</B>\r\n</A>"), true);
        ADD_FAILURE() << "no error";
    } catch (const EVadError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid file format"));
    }
    EXPECT_EQ(c.GetCount(), rings);

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.cmp"));
    try {
        c.LoadFromFile(missing, true);
        ADD_FAILURE() << "no error";
    } catch (const EVadFileError &e) {
        EXPECT_TRUE(e.message().contains(missing));
    }
    EXPECT_EQ(c.GetCount(), rings);

    // A root without children loads nothing: a new load leaves the compass reset.
    c.LoadFromStrings({QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<A CenterSize=\"30\"/>")}, true);
    EXPECT_EQ(c.GetCount(), 0);
    // The root says 30, yet the size is the reset's 100: without child elements the root's own
    // attributes are not taken either.
    EXPECT_EQ(c.CenterSize(), 100);
}

// A compass file named by a script in the shared documents or temporary
// folder, where another user renamed a link to a compass file of the user's,
// or a pipe, over the name after the script looked: never read through the
// link, never waited on, and the compass stays as it was. A read that opens
// the pipe would wait for ever: the cases run in a child, under the suite's
// wait.
TEST(CompassFile, OnlyTheRegularFileAtTheNameIsRead)
{
    static const char kChild[] = "VELMORA_COMPASS_FILE_CHILD";
    // The test runs in two roles. The parent finds itself outside the child, starts it, reports
    // what it failed with and returns; the child goes on to the cases below.
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(mine));
    // Folder and file are open to their owner alone, so the link below points from the shared name
    // to something private.
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    const QString own = mine + QStringLiteral("/own.cmp");
    {
        TVadCompass a;
        a.InitCompass_Seat24(false);
        a.SaveToFile(own);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0600), 0);
    // Nothing ever writes to this pipe. Opening a pipe for reading waits until a writer comes,
    // which is why these cases need the child's time limit.
    ASSERT_EQ(::mkfifo(QFile::encodeName(mine + QStringLiteral("/pipe")).constData(), 0600), 0);
    const QString name = dir.filePath(QStringLiteral("shared.cmp"));
    const QByteArray n = QFile::encodeName(name);
    for (const char *kind : {"link", "link to a pipe", "pipe"}) {
        SCOPED_TRACE(kind);
        ::unlink(n.constData());
        // Tells the pipe itself from the two link cases, which differ only in what the link points
        // to: the private compass file or the private pipe.
        if (qstrcmp(kind, "pipe") == 0)
            ASSERT_EQ(::mkfifo(n.constData(), 0666), 0);
        else
            ASSERT_EQ(::symlink(QFile::encodeName(qstrcmp(kind, "link") == 0 ? own : mine + QStringLiteral("/pipe")).constData(),
                                n.constData()),
                      0);
        TVadCompass c;
        // A link to a sound compass file must fail just as the pipes do. The count of 0 then shows
        // that none of its rings got in.
        EXPECT_THROW(c.LoadFromFile(name, true), EVadFileError);
        EXPECT_EQ(c.GetCount(), 0);
    }
}

namespace {
// Linux gives ru_maxrss in kilobytes, hence the division. It is the peak of the whole process and
// never falls, so a difference of two calls shows how far the peak rose between them, not what is
// in use now.
long maxRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}
} // namespace

// Spans and inner divisions from a file are bounded on reading, so a file cannot
// make the renderer run for minutes or take gigabytes.
TEST(CompassFile, CellSpansAndDivisionsFromAFileAreBounded)
{
    // The start is brought within one turn, the end is moved by the same whole turns, and the span
    // is then held to 360 degrees either way. 1e12 leaves 280 after whole turns, so that row loads
    // as 280 to 310; 10 to -1e300 becomes 10 to -350. An end past 360 is left alone when the span
    // is ordinary, as in 350 to 370.
    struct Row {
        const char *attrs;
        double start, end; // as loaded
        int gridV;
    } rows[] = {
        {"DegStart=\"0\" DegEnd=\"20000000\" GridV=\"3\"", 0, 360, 3},
        {"DegStart=\"0\" DegEnd=\"1000000000\" GridV=\"3\"", 0, 360, 3},
        {"DegStart=\"10\" DegEnd=\"-1e300\" GridV=\"2\"", 10, -350, 2},
        {"DegStart=\"1e12\" DegEnd=\"1000000000030\" GridV=\"2\"", std::fmod(1e12, 360), std::fmod(1e12, 360) + 30, 2},
        {"DegStart=\"0\" DegEnd=\"30\" GridV=\"100000000\"", 0, 30, TCustomCompassGrid::MaxGridV},
        {"DegStart=\"350\" DegEnd=\"370\" GridV=\"-5\"", 350, 370, -5}, // ordinary values stay as written
        {"DegStart=\"-7.5\" DegEnd=\"7.5\" GridV=\"4\"", -7.5, 7.5, 4},
    };
    // Taken before the first load, so the limit at the end covers the growth over all rows
    // together.
    const long rss = maxRssMb();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.attrs);
        TVadCompass c;
        c.LoadFromString(doc(QStringLiteral("LayerCount=\"1\""),
                             QStringLiteral("<Layer0 Type=\"0\" Size=\"60\" GridCount=\"1\">"
                                            "<Grid0 Type=\"0\" %1/></Layer0>")
                                 .arg(QLatin1String(r.attrs))),
                         true);
        ASSERT_EQ(c.GetCount(), 1);
        ASSERT_EQ(c.GetItem(0)->Count(), 1);
        const TCustomCompassGrid &g = *c.GetItem(0)->Items(0);
        EXPECT_DOUBLE_EQ(g.DegStart, r.start);
        EXPECT_DOUBLE_EQ(g.DegEnd, r.end);
        EXPECT_EQ(g.GridV, r.gridV);
        // The load has drawn the compass by now, so the row covers the renderer as well as the
        // reader.
        EXPECT_GE(c.RenderCount, 1);
    }
    EXPECT_LT(maxRssMb() - rss, 200);
}

// Scripts set the fields directly: the path builder and the divisions keep to one turn
// and MaxGridV whatever they hold.
TEST(CompassFile, ArcsKeepToOneTurn)
{
    const QRectF r(0, 0, 100, 100);
    // The points follow from the span: 0 to 90 has the start and 90 whole degrees, 91 in all; a
    // span beyond one turn is cut to 360, giving 361. 350 to 10 runs on through north for 20
    // degrees, 21 points. 90.5 adds its end to the 91. An infinite or undefined angle gives an
    // empty path.
    struct Row {
        double start, end;
        int points;
    } rows[] = {
        {0, 90, 91}, // the start and one point per whole degree (the end is the last)
        {0, 2e7, 361},
        {0, 1e9, 361},
        {350, 10, 21}, // across north
        {0, 90.5, 92}, // and the end
        {0, std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 10, 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CompassArcPath(r, row.start, row.end).elementCount(), row.points) << row.start << " " << row.end;

    TVadCompass c;
    c.SetCenterSize(50);
    auto *l = new TCompassLayer;
    l->Size = 50;
    auto *g = new TCompassGrid;
    g->DegStart = 0;
    // Set on the object, so the bounds applied when a file is read never see it; the drawing has
    // to hold the span and GridV by itself.
    g->DegEnd = 1e9;
    g->GridV = 100000000;
    l->Add(g);
    c.Add(l);
    c.UpdateCompass(true, 400, false);
    // Exactly one drawing is expected, the one from UpdateCompass; setting the size and adding the
    // ring must not count.
    EXPECT_EQ(c.RenderCount, 1);
}

// The picture of a compass whose centre from a file is huge stays within the render
// side, with every ring laid out inside it.
TEST(CompassFile, HugeCentreSizeIsDrawnWithinTheRenderSide)
{
    // The scale is a global that affects the picture's size. At 1, the picture's pixels and the
    // compass's own width can be held against the same MaxRenderSide.
    const float savedScale = RetinaScale;
    RetinaScale = 1;
    // 1e30 is finite, so it is not read as 0 like "inf", but it is far beyond what an int can
    // hold; the size has to be limited before it becomes pixels.
    for (const char *size : {"8000", "1e30"}) {
        SCOPED_TRACE(size);
        TVadCompass c;
        c.LoadFromString(doc(QStringLiteral("LayerCount=\"1\" CenterSize=\"%1\"").arg(QLatin1String(size)),
                             QStringLiteral("<Layer0 Type=\"0\" Size=\"60\" GridCount=\"1\">"
                                            "<Grid0 Type=\"0\" DegStart=\"0\" DegEnd=\"30\"/></Layer0>")),
                         true);
        EXPECT_EQ(c.RenderCount, 1);
        ASSERT_FALSE(c.CompassImage.isNull());
        EXPECT_LE(c.CompassImage.width(), TVadCompass::MaxRenderSide);
        EXPECT_LE(c.CompassImage.height(), TVadCompass::MaxRenderSide);
        EXPECT_LE(c.width(), TVadCompass::MaxRenderSide);
        const QRectF out = c.GetItem(0)->OutRect;
        EXPECT_TRUE(QRectF(c.rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(out)); // float scale
        // A ring shrunk to nothing could pass the check above, so it must also keep some width.
        EXPECT_GT(out.width(), 0);
    }
    RetinaScale = savedScale;
}
