/*
 * Checks the house chart options: their defaults, the resets for single groups, and their way
 * through XML. The tests build TVadHouseOp with two null dates, so just the object's own fields
 * are in play. Saving puts an element named TVadHouseOp below the item passed in, loading looks
 * for that element and takes over what it holds, and deleting removes it again. The constants are
 * loaded once for the suite, before its first test.
 */
#include "engines/house/FateHouseOp.h"

#include "foundation/Consts.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

namespace house_op_test {

class HouseOp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
};

} // namespace house_op_test
using house_op_test::HouseOp;

TEST_F(HouseOp, DefaultsAndGlyphSets)
{
    TVadHouseOp op(nullptr, nullptr);
    EXPECT_EQ(op.ShowFollowSeat, 1);
    EXPECT_EQ(op.AccLoHiType, 1);
    EXPECT_DOUBLE_EQ(op.SKStartStarDeg, 3.0);
    EXPECT_EQ(op.YunNumSymbol, QStringLiteral("一二三四五六七八九"));
    EXPECT_EQ(op.SeatNumSymbol, QStringLiteral("❶❷❸❹❺❻❼❽❾"));
    EXPECT_EQ(op.TowardNumSymbol, QStringLiteral("１２３４５６７８９"));
    EXPECT_EQ(op.GBStarNumSymbol, op.YunNumSymbol);
    EXPECT_EQ(op.YunColor, 0xFFFF0000u);
    EXPECT_EQ(op.SeatColor, 0xFF006400u);
    EXPECT_EQ(op.CKChangeMode, 1);
    EXPECT_EQ(op.DieGFSeat, 1);
    EXPECT_EQ(op.DieKillPos, 0);
    EXPECT_EQ(op.ShowInter60Deg, 0);
}

// After each group reset one check sees a default return and the next sees a value of another
// group still spoiled. SKStartStarDeg, for example, is still 5 after Init61() and is back at 3
// only after Init22().
TEST_F(HouseOp, GroupResetsTouchOnlyTheirGroup)
{
    TVadHouseOp op(nullptr, nullptr);
    const auto spoil = [&] {
        op.ShowBJODeg = 0;
        op.ShowGBODeg = 1;
        op.SKStartStarDeg = 5;
        op.CKFKMode = 1;
        op.DieSeat = 0;
        op.Star99Doc[3][4] = QStringLiteral("text");
    };
    spoil();
    op.Init21();
    EXPECT_EQ(op.ShowBJODeg, 1);
    EXPECT_EQ(op.ShowGBODeg, 1);
    op.Init61();
    EXPECT_EQ(op.ShowGBODeg, 0);
    EXPECT_DOUBLE_EQ(op.SKStartStarDeg, 5);
    op.Init22();
    EXPECT_DOUBLE_EQ(op.SKStartStarDeg, 3);
    EXPECT_EQ(op.CKFKMode, 1);
    op.Init23();
    EXPECT_EQ(op.CKFKMode, 0);
    EXPECT_EQ(op.DieSeat, 0);
    op.Init60();
    EXPECT_EQ(op.DieSeat, 1);
    EXPECT_EQ(op.Star99Doc[3][4], QStringLiteral("text"));

    spoil();
    op.Init(); // keeps the commentary
    EXPECT_EQ(op.ShowBJODeg, 1);
    EXPECT_EQ(op.CKFKMode, 0);
    EXPECT_EQ(op.Star99Doc[3][4], QStringLiteral("text"));
    // Neither Init() nor the group resets above clear the commentary, so emptying it takes this
    // separate call.
    op.Init22_Star99Doc();
    EXPECT_TRUE(op.Star99Doc[3][4].isEmpty());
}

TEST_F(HouseOp, RoundTripWithCommentary)
{
    TVadHouseOp a(nullptr, nullptr);
    a.ShowBJBoxAngleType = 2;
    a.Star9LoHiType = 1;
    a.SKStartStarDeg = 1.25;
    a.SeatNumSymbol.clear(); // an empty glyph set stays empty
    // The top bit is set, so the value is above the largest signed 32-bit integer and must survive
    // the trip without being clamped or losing its sign bit.
    a.TowardColor = 0x80123456;
    a.CKFKMode = 1;
    a.DieKillPos = 1;
    // Both indexes run from 1 to 9. The text holds <, & and double quotes, which have to be
    // escaped inside an XML attribute.
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j)
            a.Star99Doc[i][j] = QStringLiteral("%1-%2 <&\"x\">").arg(i).arg(j);
    // Apostrophes do not survive the round trip: the reloaded text is "its quoted", while the
    // object that was saved keeps its own text.
    a.Star99Doc[2][5] = QStringLiteral("it's 'quoted'");

    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("Engine"));
    a.SaveToXML(doc.Root());
    TVadXMLItem *el = XMLOpClassFind(doc.Root(), QStringLiteral("TVadHouseOp"));
    ASSERT_NE(el, nullptr);
    TVadXMLItem *docEl = el->FindItem(QStringLiteral("Star99Doc"));
    ASSERT_NE(docEl, nullptr);
    EXPECT_FALSE(docEl->PropExists(QStringLiteral("Data")));
    // A property name is the two indexes side by side, so "99" stands for [9][9]. Index 0 is not
    // written, hence no "10".
    EXPECT_TRUE(docEl->PropExists(QStringLiteral("99")));
    EXPECT_FALSE(docEl->PropExists(QStringLiteral("10")));

    TVadXMLDocument doc2;
    // Loading from the text rather than from the first tree puts escaping and parsing to the test
    // as well.
    doc2.LoadFromString(doc.XMLString());
    TVadHouseOp b(nullptr, nullptr);
    b.LoadFromXML(doc2.Root());
    EXPECT_EQ(b.ShowBJBoxAngleType, 2);
    EXPECT_EQ(b.Star9LoHiType, 1);
    EXPECT_DOUBLE_EQ(b.SKStartStarDeg, 1.25);
    EXPECT_TRUE(b.SeatNumSymbol.isEmpty());
    EXPECT_EQ(b.TowardColor, 0x80123456u);
    EXPECT_EQ(b.YunColor, 0xFFFF0000u);
    EXPECT_EQ(b.CKFKMode, 1);
    EXPECT_EQ(b.DieKillPos, 1);
    EXPECT_EQ(b.Star99Doc[9][9], QStringLiteral("9-9 <&\"x\">"));
    EXPECT_EQ(b.Star99Doc[2][5], QStringLiteral("its quoted"));
    EXPECT_EQ(a.Star99Doc[2][5], QStringLiteral("it's 'quoted'")); // saving leaves the field
}

TEST_F(HouseOp, ReadingKeepsAbsentOptionsAndClampsNumbers)
{
    TVadXMLDocument doc;
    TVadXMLItem *el = XMLOpClassAdd(doc.Root(), QStringLiteral("TVadHouseOp"));
    // Out-of-range numbers go to the nearest limit: 7 becomes 2, -3 becomes 0 and 40 becomes 7.5.
    XMLOpWriteInt(el, QStringLiteral("ShowBJBoxAngleType"), 7);
    XMLOpWriteInt(el, QStringLiteral("CKFKMode"), -3);
    XMLOpWriteFloat(el, QStringLiteral("SKStartStarDeg"), 40);
    XMLOpWriteStr(el, QStringLiteral("Star9LoHiLevel"), QStringLiteral("junk")); // reads as 0
    TVadXMLItem *d = el->Add();
    d->SetName(QStringLiteral("Star99Doc"));
    d->SetProp(QStringLiteral("12"), QStringLiteral("one-two"));

    TVadHouseOp op(nullptr, nullptr);
    // Starts at 1 so that the 0 read from "junk" shows up as a change.
    op.Star9LoHiLevel = 1;
    op.ShowTDJ = 0;
    op.Star99Doc[5][5] = QStringLiteral("old");
    op.LoadFromXML(doc.Root());
    EXPECT_EQ(op.ShowBJBoxAngleType, 2);
    EXPECT_EQ(op.CKFKMode, 0);
    EXPECT_DOUBLE_EQ(op.SKStartStarDeg, 7.5);
    EXPECT_EQ(op.Star9LoHiLevel, 0);
    EXPECT_EQ(op.ShowTDJ, 0);                 // absent: kept
    EXPECT_EQ(op.Star99Doc[1][2], QStringLiteral("one-two"));
    EXPECT_TRUE(op.Star99Doc[5][5].isEmpty()); // the element sets all 81

    // Without the element nothing changes.
    TVadXMLDocument empty;
    op.ShowTDJ = 0;
    op.LoadFromXML(empty.Root());
    op.LoadFromXML(nullptr);
    EXPECT_EQ(op.ShowTDJ, 0);
}

TEST_F(HouseOp, DeleteRemovesTheElement)
{
    TVadXMLDocument doc;
    TVadHouseOp op(nullptr, nullptr);
    op.DeleteFromXML(doc.Root()); // nothing there: no effect
    XMLOpClassAdd(doc.Root(), QStringLiteral("Other"));
    op.SaveToXML(doc.Root());
    ASSERT_NE(XMLOpClassFind(doc.Root(), QStringLiteral("TVadHouseOp")), nullptr);
    op.DeleteFromXML(doc.Root());
    EXPECT_EQ(XMLOpClassFind(doc.Root(), QStringLiteral("TVadHouseOp")), nullptr);
    // The unrelated element "Other" is the one child left.
    EXPECT_EQ(doc.Root()->GetCount(), 1);
}
