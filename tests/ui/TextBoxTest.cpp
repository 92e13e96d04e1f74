/*
 * Checks how TTextBox stores text glyph by glyph in named areas of a box and then places, draws
 * and finds those glyphs. The tests follow one order of calls: Create, BeginUpdate to empty the
 * areas, AddText to store glyphs at the origin, and EndUpdate to give them their places; only then
 * do ShowText and PtInText have real rectangles to work on. Most tests run a table of cases on a
 * fresh box, with round sizes so that the expected coordinates can be worked out by hand. The
 * areas also depend on NextShowPos, a global that names where a line goes when its own area is
 * full, so the fixture resets it around each test.
 */
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include "foundation/ConstsFolders.h"

#include <gtest/gtest.h>

namespace {

using SP = TShowPosition;

// Turns the four stored edges into a QRectF, whose == allows for rounding, so layouts can be
// compared with literal coordinates.
QRectF rectOf(const TTextBase &G)
{
    // With two points the second one is the bottom right corner, not a size.
    return QRectF(QPointF(G.Rect.Left, G.Rect.Top), QPointF(G.Rect.Right, G.Rect.Bottom));
}

// Glyph rectangles of an area in stored order.
std::vector<QRectF> rects(const TTextBox &B, SP P)
{
    // An area is a list of lines and a line is a list of glyphs. The line borders are lost here,
    // so a test that needs them reads TextAry itself.
    std::vector<QRectF> out;
    for (const auto &line : B.TextAry[int(P)])
        for (const TTextBase &g : line)
            out.push_back(rectOf(g));
    return out;
}

// Joins the glyphs as stored, which is not always as read: "ab" in a vertical bottom area comes
// out as "ba".
QString texts(const TTextBox &B, SP P)
{
    QString s;
    for (const auto &line : B.TextAry[int(P)])
        for (const TTextBase &g : line)
            s += g.Text;
    return s;
}

// Shortens AddText for the tests. Tag defaults to 1 and not 0, because PtInText and FindTag answer
// a miss with tag 0. The word space comes last here but third in AddText.
void add(TTextBox &B, const QString &S, SP P, int Tag = 1, bool NewLine = false, bool Fix = false, float Size = 10,
         float Ws = 0)
{
    B.AddText(S, P, Ws, Tag, NewLine, Fix, Size, 0xFF000000);
}

// NextShowPos is process-wide: every test starts and ends with all None.
class TextBox : public ::testing::Test {
protected:
    void SetUp() override { NextShowPos.fill(SP::None); }
    // TearDown also runs after a failed ASSERT, so a receiver set by one test can't change the
    // layout in the next.
    void TearDown() override { NextShowPos.fill(SP::None); }
};

} // namespace

TEST_F(TextBox, CreateShrinksByMarginAndSetsEveryArea)
{
    // The margin is a share of the box: 0.25 x 100 = 25 off each side, which leaves 150 x 50 of
    // 200 x 100.
    const TTextBox b = TTextBox::Create(QRectF(0, 0, 200, 100), TShowVH::Vert, 2, 0.25f, true, 0.5f);
    EXPECT_EQ(b.Rect, QRectF(25, 25, 150, 50));
    for (int p = 0; p < TTextBox::PosCountAll; ++p) {
        EXPECT_EQ(b.PosShowVH[p], TShowVH::Vert);
        EXPECT_FALSE(b.HaveFixPos[p]);
    }
    EXPECT_EQ(TTextBox::Create(QRectF(0, 0, 200, 100), TShowVH::Horz, 2, 0, true, 1).Rect, QRectF(0, 0, 200, 100));
}

// Looks at what AddText stores before any layout, so EndUpdate is never called here. The table
// covers how adds join or open lines, how long a line gets and in which order its glyphs are kept.
TEST_F(TextBox, AddTextSizesLinesAndCharacters)
{
    struct Row {
        const char *name;
        TShowVH vh;
        SP pos;
        std::vector<std::pair<QString, bool>> adds; // text, NewLine
        int lines;
        // Gaps count only between glyphs: four of 10 with gaps of 1 make 4 x 10 + 3 x 1 = 43.
        // Vertical text has the same length as its height.
        QSizeF lastSize;
        // In stored order. A vertical bottom area reverses each add by itself and keeps the adds
        // in sequence, so "ab" and "cd" give "badc" and not "dcba".
        QString glyphs;
    } rows[] = {
        {"two adds, one row", TShowVH::Horz, SP::Top, {{"ab", false}, {"cd", false}}, 1, {43, 10}, "abcd"},
        {"two adds, one column", TShowVH::Vert, SP::Top, {{"ab", false}, {"cd", false}}, 1, {10, 43}, "abcd"},
        {"NewLine opens a line", TShowVH::Horz, SP::Top, {{"ab", false}, {"cd", true}}, 2, {21, 10}, "abcd"},
        {"first add opens a line", TShowVH::Horz, SP::Top, {{"ab", true}}, 1, {21, 10}, "ab"},
        {"empty text adds nothing", TShowVH::Horz, SP::Top, {{"", true}}, 0, {}, ""},
        {"surrogate pair is one glyph", TShowVH::Horz, SP::Top, {{QString::fromUtf8("a𠀋"), false}}, 1, {21, 10},
         QString::fromUtf8("a𠀋")},
        {"bottom columns go in reversed", TShowVH::Vert, SP::Bottom, {{"ab", false}, {"cd", false}}, 1, {10, 43},
         "badc"},
        {"bottom rows keep the order", TShowVH::Horz, SP::Bottom, {{"ab", false}}, 1, {21, 10}, "ab"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TTextBox b = TTextBox::Create(QRectF(0, 0, 100, 100), r.vh, 2, 0, true, 1);
        b.BeginUpdate();
        for (const auto &[s, nl] : r.adds)
            add(b, s, r.pos, 7, nl, false, 10, 1);
        ASSERT_EQ(int(b.TextLine[int(r.pos)].size()), r.lines);
        // The line count is kept a second time in PosCount and has to agree with the list itself.
        EXPECT_EQ(b.PosCount[int(r.pos)][1], r.lines);
        // Empty text opens no line even with NewLine set, and back() on an empty list is
        // undefined.
        if (r.lines > 0)
            EXPECT_EQ(b.TextLine[int(r.pos)].back().Size, r.lastSize);
        EXPECT_EQ(texts(b, r.pos), r.glyphs);
    }
    // The area None takes nothing; every glyph starts as a square at the origin with its source.
    TTextBox b = TTextBox::Create(QRectF(0, 0, 100, 100), TShowVH::Horz, 0, 0, true, 1);
    b.BeginUpdate();
    add(b, "ab", SP::None);
    EXPECT_TRUE(b.TextAry[0].empty());
    b.AddText("紫微", SP::Top, 0, 5, false, false, 12, 0xFFFF0000, TTextFontStyle::Bold, 0xFF00FF00, 0xFF0000FF);
    // The second glyph of the first line: the first add to an area opens a line even without
    // NewLine. Text holds the single character, while SrcText keeps the whole string that was
    // added.
    const TTextBase &g = b.TextAry[int(SP::Top)][0][1];
    EXPECT_EQ(rectOf(g), QRectF(0, 0, 12, 12));
    EXPECT_EQ(g.SrcText, QString("紫微"));
    EXPECT_EQ(g.Text, QString("微"));
    EXPECT_EQ(g.Tag, 5);
    EXPECT_EQ(g.FontColor, 0xFFFF0000u);
    EXPECT_EQ(g.FontStyle, TTextFontStyles(TTextFontStyle::Bold));
    EXPECT_EQ(g.BackgroundColor, 0xFF00FF00u);
    EXPECT_EQ(g.BorderColor, 0xFF0000FFu);
    // Fix marks the area; the last add of a line sets its gap and Fix.
    add(b, "c", SP::Top, 1, false, true, 10, 3);
    EXPECT_TRUE(b.HaveFixPos[int(SP::Top)]);
    EXPECT_TRUE(b.TextLine[int(SP::Top)][0].Fix);
    EXPECT_EQ(b.TextLine[int(SP::Top)][0].WordSpaces, 3);
    // BeginUpdate empties the glyphs but keeps which areas had fixed lines.
    b.BeginUpdate();
    EXPECT_TRUE(b.TextAry[int(SP::Top)].empty());
    // A caller that reuses a box therefore still finds the area marked as fixed, even if the new
    // text has no fixed line.
    EXPECT_TRUE(b.HaveFixPos[int(SP::Top)]);
}

// Each area gets a box of its own, so no neighbour can push it. Centred rows start at (100 -
// width) / 2, as 35 for "abc" of width 30, and bottom rows at 100 - 10 = 90.
TEST_F(TextBox, RowsInEveryArea)
{
    // Box 100 x 100, glyphs of 10, no gaps, rows 2 apart.
    struct Row {
        SP pos;
        QString text;
        std::vector<QPointF> topLefts; // in stored order
    } rows[] = {
        {SP::LeftTop, "abc", {{0, 0}, {10, 0}, {20, 0}}},
        {SP::Top, "abc", {{35, 0}, {45, 0}, {55, 0}}},
        {SP::RightTop, "abc", {{70, 0}, {80, 0}, {90, 0}}},
        // Block of one row: pen ends at 12, moved down by (100 - 12) / 2.
        {SP::LeftCenter, "ab", {{0, 44}, {10, 44}}},
        {SP::Center, "ab", {{40, 44}, {50, 44}}},
        {SP::RightCenter, "ab", {{80, 44}, {90, 44}}},
        {SP::LeftBottom, "ab", {{0, 90}, {10, 90}}},
        {SP::Bottom, "ab", {{40, 90}, {50, 90}}},
        {SP::RightBottom, "ab", {{80, 90}, {90, 90}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(int(r.pos));
        TTextBox b = TTextBox::Create(QRectF(0, 0, 100, 100), TShowVH::Horz, 2, 0, true, 1);
        b.BeginUpdate();
        add(b, r.text, r.pos);
        b.EndUpdate();
        const auto got = rects(b, r.pos);
        ASSERT_EQ(got.size(), r.topLefts.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], QRectF(r.topLefts[i], QSizeF(10, 10))) << i;
    }
}

// The vertical counterpart of the rows test. "ab" is 20 long, so in the centre areas it starts at
// 50 - 10 = 40, and in the bottom areas at 100 - 20 = 80.
TEST_F(TextBox, ColumnsInEveryArea)
{
    struct Row {
        SP pos;
        std::vector<QPointF> topLefts; // of "a" then "b" as read
    } rows[] = {
        {SP::LeftTop, {{0, 0}, {0, 10}}},
        {SP::Top, {{45, 0}, {45, 10}}},
        {SP::RightTop, {{90, 0}, {90, 10}}},
        // Columns from the middle line, moved up by half their length.
        {SP::LeftCenter, {{0, 40}, {0, 50}}},
        {SP::Center, {{45, 40}, {45, 50}}},
        {SP::RightCenter, {{90, 40}, {90, 50}}},
        // Filled bottom-up, read top-down.
        {SP::LeftBottom, {{0, 80}, {0, 90}}},
        {SP::Bottom, {{45, 80}, {45, 90}}},
        {SP::RightBottom, {{90, 80}, {90, 90}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(int(r.pos));
        TTextBox b = TTextBox::Create(QRectF(0, 0, 100, 100), TShowVH::Vert, 2, 0, true, 1);
        b.BeginUpdate();
        add(b, "ab", r.pos);
        b.EndUpdate();
        // Glyphs are picked by letter and not by index, because the bottom areas store "b" before
        // "a".
        QRectF a, bb;
        for (const auto &line : b.TextAry[int(r.pos)])
            for (const TTextBase &g : line)
                (g.Text == "a" ? a : bb) = rectOf(g);
        EXPECT_EQ(a, QRectF(r.topLefts[0], QSizeF(10, 10)));
        EXPECT_EQ(bb, QRectF(r.topLefts[1], QSizeF(10, 10)));
    }
}

TEST_F(TextBox, WrapBreaksRowsAndColumnsOnlyWhenOn)
{
    struct Row {
        const char *name;
        TShowVH vh;
        SP pos;
        QRectF box;
        bool wrap;
        std::vector<QPointF> topLefts; // stored order
        // The wrapped row or column of each glyph. Wrapping only numbers the glyphs; they all stay
        // in the one stored line.
        std::vector<int> lines;
    } rows[] = {
        {"row breaks at the right edge", TShowVH::Horz, SP::LeftTop, {0, 0, 35, 100}, true,
         {{0, 0}, {10, 0}, {20, 0}, {0, 12}}, {0, 0, 0, 1}},
        {"row runs past without wrap", TShowVH::Horz, SP::LeftTop, {0, 0, 35, 100}, false,
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {0, 0, 0, 0}},
        // Right rows fill from the last character and keep one glyph free on the left.
        {"right row breaks", TShowVH::Horz, SP::RightTop, {0, 0, 40, 100}, true,
         {{30, 12}, {10, 0}, {20, 0}, {30, 0}}, {1, 0, 0, 0}},
        {"bottom rows grow upwards", TShowVH::Horz, SP::LeftBottom, {0, 0, 35, 100}, true,
         {{0, 90}, {10, 90}, {20, 90}, {0, 78}}, {0, 0, 0, 1}},
        {"column breaks at the box height", TShowVH::Vert, SP::LeftTop, {0, 0, 100, 35}, true,
         {{0, 0}, {0, 10}, {0, 20}, {12, 0}}, {0, 0, 0, 1}},
        {"column runs past without wrap", TShowVH::Vert, SP::LeftTop, {0, 0, 100, 35}, false,
         {{0, 0}, {0, 10}, {0, 20}, {0, 30}}, {0, 0, 0, 0}},
        {"right columns go leftwards", TShowVH::Vert, SP::RightTop, {0, 0, 100, 35}, true,
         {{90, 0}, {90, 10}, {90, 20}, {78, 0}}, {0, 0, 0, 1}},
        // Stored reversed (d c b a), laid out bottom-up, next column to the right.
        {"bottom columns grow upwards", TShowVH::Vert, SP::LeftBottom, {0, 0, 100, 35}, true,
         {{0, 25}, {0, 15}, {0, 5}, {12, 25}}, {0, 0, 0, 1}},
    };
    // In a box 35 wide the fourth glyph would span 30 to 40, so it breaks to the next row at 10 +
    // 2 = 12. In the right area of a box 40 wide, d, c and b take 30, 20 and 10; "a" would fit at
    // 0, but that place is kept free, so it goes to row 1.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TTextBox b = TTextBox::Create(r.box, r.vh, 2, 0, r.wrap, 1);
        b.BeginUpdate();
        add(b, "abcd", r.pos);
        b.EndUpdate();
        const auto got = rects(b, r.pos);
        ASSERT_EQ(got.size(), r.topLefts.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].topLeft(), r.topLefts[i]) << i;
            EXPECT_EQ(b.TextAry[int(r.pos)][0][i].Line, r.lines[i]) << i;
        }
    }
}

TEST_F(TextBox, BlankAdvanceAndWordSpaces)
{
    // The last argument, 0.5, is the share of its size by which a blank moves the pen.
    TTextBox b = TTextBox::Create(QRectF(0, 0, 100, 100), TShowVH::Horz, 2, 0, true, 0.5f);
    b.BeginUpdate();
    add(b, "a b", SP::LeftTop, 1, false, false, 10, 1);
    add(b, "xy", SP::Top, 1, false, false, 10, 2);
    add(b, "pq", SP::LeftCenter, 1, false, false, 10, 0);
    b.PosShowVH[int(SP::LeftCenter)] = TShowVH::Vert;
    b.EndUpdate();
    // The blank advances by half its size but keeps a full square.
    const auto lt = rects(b, SP::LeftTop);
    // "a" takes 10 and a gap of 1, so the blank starts at 11. It moves on by 5 and a gap of 1,
    // which puts "b" at 17, inside the blank's own square.
    EXPECT_EQ(lt[1], QRectF(11, 0, 10, 10));
    EXPECT_EQ(lt[2], QRectF(17, 0, 10, 10));
    // A centred row counts its gaps but not the last one: 22 wide, so it starts at 39.
    EXPECT_EQ(rects(b, SP::Top)[0].left(), 39);
}

TEST_F(TextBox, FixedBottomLineIsLaidOutFirstAndTakesItsSpace)
{
    for (bool fix : {false, true}) {
        SCOPED_TRACE(fix);
        TTextBox b = TTextBox::Create(QRectF(0, 0, 100, 100), TShowVH::Horz, 2, 0, true, 1);
        b.BeginUpdate();
        add(b, "ab", SP::LeftBottom);
        add(b, "ab", SP::LeftCenter);
        // Added last on purpose: when it is fixed it is still laid out before the two areas above,
        // so the order of the adds doesn't decide.
        add(b, "紫微", SP::Bottom, 2, false, fix);
        b.EndUpdate();
        EXPECT_EQ(rects(b, SP::Bottom)[0].top(), 90);
        // With the fixed row the later areas see a box ending at 88.
        EXPECT_EQ(rects(b, SP::LeftBottom)[0].top(), fix ? 78 : 90);
        // The fixed row takes 10 and a gap of 2 off the height. The centre block of 12 then starts
        // at (88 - 12) / 2 = 38 instead of (100 - 12) / 2 = 44.
        EXPECT_EQ(rects(b, SP::LeftCenter)[0].top(), fix ? 38 : 44);
        // The box itself keeps its rectangle, so a second layout gives the same.
        EXPECT_EQ(b.Rect, QRectF(0, 0, 100, 100));
        const auto first = rects(b, SP::LeftCenter);
        // EndUpdate works on the stored glyphs and may run again without new adds. If it kept the
        // shortened box, the fixed row would take its 12 a second time.
        b.EndUpdate();
        EXPECT_EQ(rects(b, SP::LeftCenter), first);
    }
}

TEST_F(TextBox, ColumnsMeetingTheOppositeAreaMoveOn)
{
    // 40 wide: left columns at 0 and 10 leave the right area 20..40, two columns.
    struct Row {
        const char *name;
        // The area offered a column that no longer fits in RightTop.
        SP next;
        bool rightFixed;
        QString leftTop, rightTop, rightCenter;
    } rows[] = {
        {"dropped with None", SP::None, false, "甲乙", "ab", ""},
        {"moved on to a later area", SP::RightCenter, false, "甲乙", "ab", "c"},
        // The receiver is laid out before the source: refused, so the line is dropped.
        {"refused when the receiver is laid out already", SP::LeftTop, false, "甲乙", "ab", ""},
        {"refused to itself", SP::RightTop, false, "甲乙", "ab", ""},
        // Fixed right columns go first, at 30, 20 and 10; the left area keeps one column.
        {"fixed right area bounds the left one", SP::None, true, "甲", "abc", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        NextShowPos.fill(SP::None);
        // Indexed by the area that overflows; the value is the receiver. It is read during layout,
        // so it must be set before EndUpdate.
        NextShowPos[int(SP::RightTop)] = r.next;
        TTextBox b = TTextBox::Create(QRectF(0, 0, 40, 100), TShowVH::Vert, 0, 0, true, 1);
        b.BeginUpdate();
        // Every add opens a column of one glyph, 10 wide without gaps. The left area takes 0 and
        // 10, the right one 30 and 20, and "c" would need 10, which is already taken.
        add(b, "甲", SP::LeftTop, 1, true);
        add(b, "乙", SP::LeftTop, 2, true);
        add(b, "a", SP::RightTop, 11, true, r.rightFixed);
        add(b, "b", SP::RightTop, 12, true, r.rightFixed);
        add(b, "c", SP::RightTop, 13, true, r.rightFixed);
        b.EndUpdate();
        EXPECT_EQ(texts(b, SP::LeftTop), r.leftTop);
        EXPECT_EQ(texts(b, SP::RightTop), r.rightTop);
        EXPECT_EQ(texts(b, SP::RightCenter), r.rightCenter);
        // One letter per column makes the number of glyphs the number of lines, so a dropped or
        // moved line must also leave TextLine.
        EXPECT_EQ(b.TextLine[int(SP::RightTop)].size(), size_t(r.rightTop.size()));
        const TTextBase c = b.FindTag(13);
        if (r.rightTop.contains('c') || !r.rightCenter.isEmpty()) {
            EXPECT_EQ(c.Text, QString("c"));
            if (!r.rightCenter.isEmpty())
                EXPECT_EQ(rectOf(c), QRectF(30, 45, 10, 10)); // first right column, on the middle line
        } else {
            // A dropped column is gone from the box altogether: its tag is no longer found.
            EXPECT_EQ(c.Tag, 0);
        }
    }
}

// EndUpdate settles the areas against each other after placing them. A side area alone would start
// at (100 - 12) / 2 = 44; it moves down to the end of the centre block, or of its own top corner
// when there is no centre.
TEST_F(TextBox, EndUpdatePushesCentreAreasBelowTheTopOnes)
{
    struct Row {
        const char *name;
        QRectF box;
        int centreLines;
        bool leftTop, rightTop;
        float centreTop, leftCentreTop, rightCentreTop;
    } rows[] = {
        // Eight centre rows end at 96 and start at 2: the first goes below Top's 10.
        {"tall box pushes the centre", {0, 0, 60, 100}, 8, false, false, 10, 96, 96},
        {"wide box leaves it", {0, 0, 100, 100}, 8, false, false, 2, 96, 96},
        // One centre row at 44..54: the side areas go below it.
        {"short centre stays", {0, 0, 60, 100}, 1, false, false, 44, 54, 54},
        // No centre: the side areas follow their top corners.
        {"below the corners", {0, 0, 60, 100}, 0, true, false, 0, 44, 44},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TTextBox b = TTextBox::Create(r.box, TShowVH::Horz, 2, 0, true, 1);
        b.BeginUpdate();
        add(b, "ab", SP::Top);
        for (int i = 0; i < r.centreLines; ++i)
            add(b, "c", SP::Center, 1, true);
        add(b, "l", SP::LeftCenter);
        add(b, "r", SP::RightCenter);
        if (r.leftTop)
            for (int i = 0; i < 5; ++i)
                add(b, "L", SP::LeftTop, 1, true); // rows down to 58
        b.EndUpdate();
        if (r.centreLines)
            EXPECT_EQ(rects(b, SP::Center)[0].top(), r.centreTop);
        if (r.leftTop) {
            // Five rows 12 apart end at 4 x 12 + 10 = 58, where the left area starts. RightTop is
            // empty, so the right area stays at 44.
            EXPECT_EQ(rects(b, SP::LeftCenter)[0].top(), 58);
            EXPECT_EQ(rects(b, SP::RightCenter)[0].top(), r.rightCentreTop);
        } else {
            EXPECT_EQ(rects(b, SP::LeftCenter)[0].top(), r.leftCentreTop);
            EXPECT_EQ(rects(b, SP::RightCenter)[0].top(), r.rightCentreTop);
        }
    }
}

// Draws into a recorder instead of a device, so the order, colours and rectangles of the drawing
// calls can be compared.
TEST_F(TextBox, ShowTextDrawsEveryGlyphAndRestoresTheCanvas)
{
    RetinaScale = 2;
    TTextBox b = TTextBox::Create(QRectF(0, 0, 100, 100), TShowVH::Horz, 2, 0, true, 1);
    b.BeginUpdate();
    b.AddText("天", SP::LeftTop, 0, 1, false, false, 20, 0xFFFF0000);
    b.AddText("府", SP::RightTop, 0, 2, false, false, 10, 0xFF00FF00, {}, 0xFF000080, 0xFF808000);
    b.EndUpdate();

    Canvas c;
    std::vector<TCanvasRecord> rec;
    c.Recorder = &rec;
    c.Font.Size = 8;
    c.Font.Family = "Tahoma";
    c.Fill.Color = 0xFF123456;
    b.ShowText(c, 0.5f);
    const float s = GlobelMpFontScale;
    // The first glyph has neither background nor border and gives one record; the second gives
    // three, with the text last so that the fill doesn't cover it.
    ASSERT_EQ(rec.size(), 4u);
    // Cell: the glyph grown by half the canvas font size x the scale (first the caller's).
    EXPECT_EQ(rec[0].kind, TCanvasRecord::Text);
    EXPECT_EQ(rec[0].text, QString("天"));
    EXPECT_FLOAT_EQ(rec[0].fontSize, 20 * s);
    EXPECT_EQ(rec[0].color, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(rec[0].opacity, 0.5f);
    // ShowText takes the cell's margin from the font size the canvas has at that moment, which for
    // the first glyph is still the caller's 8.
    const double h0 = 8 * s / 2;
    EXPECT_EQ(rec[0].rect, QRectF(0, 0, 20, 20).adjusted(-h0, -h0, h0, h0));
    // Background and frame: 0.06 x width around, then the text.
    const QRectF frame = QRectF(90, 0, 10, 10).adjusted(-0.6, -0.6, 0.6, 0.6);
    EXPECT_EQ(rec[1].kind, TCanvasRecord::FillRect);
    EXPECT_EQ(rec[1].rect, frame);
    EXPECT_EQ(rec[1].color, 0xFF000080u);
    EXPECT_EQ(rec[2].kind, TCanvasRecord::DrawRect);
    EXPECT_EQ(rec[2].color, 0xFF808000u);
    EXPECT_EQ(rec[3].text, QString("府"));
    // By now the canvas font is the first glyph's 20 x s, and the margin scales it by s once more.
    // The cell of a glyph thus depends on the one drawn before it.
    const float h1 = 20 * s * s / 2;
    EXPECT_NEAR(rec[3].rect.left(), 90 - h1, 1e-4);
    EXPECT_NEAR(rec[3].rect.width(), 10 + 2 * h1, 1e-4);
    // Drawing changed the font and the fill, and the caller must get both back as set above.
    EXPECT_EQ(c.Font.Size, 8);
    EXPECT_EQ(c.Font.Family, QString("Tahoma"));
    EXPECT_EQ(c.Fill.Color, 0xFF123456u);
    RetinaScale = 1;

    // An empty box draws nothing.
    TTextBox empty = TTextBox::Create(QRectF(0, 0, 100, 100), TShowVH::Horz, 2, 0, true, 1);
    empty.BeginUpdate();
    empty.EndUpdate();
    // The canvas still records into this list, so it is emptied to see only what the empty box
    // draws.
    rec.clear();
    empty.ShowText(c, 1);
    EXPECT_TRUE(rec.empty());
}

// Both lookups return a copy of a glyph, and a miss gives one with tag 0 and no text, so 0 can't
// serve as a tag of real text.
TEST_F(TextBox, PtInTextAndFindTag)
{
    TTextBox b = TTextBox::Create(QRectF(0, 0, 100, 100), TShowVH::Horz, 2, 0, true, 1);
    b.BeginUpdate();
    add(b, "左輔", SP::LeftTop, 4);
    add(b, "右弼", SP::RightBottom, 9);
    add(b, "文", SP::Center, 4); // same tag later: the first in area order wins
    b.EndUpdate();
    struct Row {
        // The point (20, 5) lies on the right edge of the second glyph, 10 to 20, and counts as
        // outside; (15, 9.9) is just inside the lower edge.
        QPointF pt;
        int tag;
        QString text;
    } rows[] = {
        {{5, 5}, 4, "左"},   {{15, 9.9}, 4, "輔"},  {{85, 95}, 9, "右"}, {{95, 91}, 9, "弼"},
        {{20, 5}, 0, ""},    {{50, 50}, 4, "文"},   {{-1, 5}, 0, ""},    {{150, 150}, 0, ""},
    };
    for (const Row &r : rows) {
        const TTextBase g = b.PtInText(r.pt);
        EXPECT_EQ(g.Tag, r.tag) << r.pt.x() << "," << r.pt.y();
        EXPECT_EQ(g.Text, r.text);
    }
    // A tag belongs to all glyphs of an add. The first one is returned, and its SrcText gives the
    // whole string.
    EXPECT_EQ(b.FindTag(9).Text, QString("右"));
    EXPECT_EQ(b.FindTag(9).SrcText, QString("右弼"));
    EXPECT_EQ(b.FindTag(4).Text, QString("左"));
    EXPECT_EQ(b.FindTag(77).Tag, 0);
    EXPECT_TRUE(b.FindTag(77).Text.isEmpty());
}
