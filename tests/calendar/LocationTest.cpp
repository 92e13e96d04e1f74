/*
 * Checks angle arithmetic in degrees, minutes and seconds, the longitude and latitude kinds with
 * their own ranges, their display texts, and the saving of a place to XML. Arithmetic tests need
 * no setup, while the test of direction words and formatted texts uses the LocationTest fixture,
 * which loads the vocabulary first. Most expected results stand in tables of input and outcome,
 * compared part by part through expectParts or as decimal degrees.
 */
#include "calendar/Location.h"
#include "foundation/Consts.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

namespace location_test {

// The sign stands apart from the degrees because -0.25 has 0 degrees: it is {0, 15, 0, true},
// which a signed degree count could not express.
struct Parts { int d, m; double s; bool neg; };

// Degrees and minutes must match exactly, so a missed carry shows; only the seconds, derived from
// a binary fraction, get a tolerance.
void expectParts(const TAngle &a, Parts p, const char *what)
{
    EXPECT_EQ(a.Degrees(), p.d) << what;
    EXPECT_EQ(a.Minutes(), p.m) << what;
    EXPECT_NEAR(a.Seconds(), p.s, 1e-9) << what;
    EXPECT_EQ(a.Negative(), p.neg) << what;
}

class LocationTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a vocabulary that does not load is
    // reported once and not as many wrong texts.
    void SetUp() override { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
};

} // namespace location_test

using location_test::expectParts;
using location_test::LocationTest;

TEST(Angle, SetValueSplitsAndCarries)
{
    // Worked rows: 0.99999999 is 59 min 59.999964 s, which rounds up to a full degree. For
    // 10.123456, 0.123456 * 60 = 7.40736 min and 0.40736 * 60 = 24.4416 s. 725 - 720 leaves 5.
    struct { double v; location_test::Parts p; } rows[] = {
        {0.99999999, {1, 0, 0, false}}, // seconds round to 60 and carry
        {-0.25, {0, 15, 0, true}},
        {-23.5, {23, 30, 0, true}},
        {120.5, {120, 30, 0, false}},
        {10.123456, {10, 7, 24.4416, false}},
        {359.5, {359, 30, 0, false}},
        {725.0, {5, 0, 0, false}}, // plain angles fold mod 360
    };
    for (auto r : rows) {
        TAngle a;
        a.SetValue(r.v);
        expectParts(a, r.p, QByteArray::number(r.v).constData());
    }
    TAngle a(-23.5);
    EXPECT_DOUBLE_EQ(a.GetValue(), -23.5);
    a.SetRadians(a.GetRadians());
    EXPECT_NEAR(a.GetValue(), -23.5, 1e-9);
}

TEST(Angle, PartSettersCarry)
{
    TAngle a(0);
    a.SetMinutes(10);
    a.SetSeconds(90);
    expectParts(a, {0, 11, 30, false}, "90 s on 10 min");
    TAngle b(10);
    // 125 minutes are 2 degrees and 5 minutes, and the 2 is added to the 10 already there.
    b.SetMinutes(125);
    expectParts(b, {12, 5, 0, false}, "125 min on 10 deg");
    TAngle c(0);
    c.SetSeconds(75);
    expectParts(c, {0, 1, 15, false}, "75 s");
    // c stands at 0 deg 1 min 15 s here. The negative seconds clear the 15, while the minute
    // carried from 75 s stays.
    c.SetDegrees(-4); // a negative part counts as 0
    c.SetSeconds(-1);
    expectParts(c, {0, 1, 0, false}, "negative parts");
    // Only the sign changes for a value that differs only in sign.
    TAngle d(5.5);
    d.SetValue(-5.5);
    expectParts(d, {5, 30, 0, true}, "sign only");
}

TEST(Angle, NonFiniteValueIsZero)
{
    TAngle a(12);
    a.SetValue(std::nan(""));
    EXPECT_EQ(a.GetValue(), 0);
    // Finite, but far beyond what an int holds, so the value has to be folded before its degrees
    // become an int.
    a.SetValue(1e300);
    EXPECT_LT(a.Degrees(), 360);
}

TEST(Longitude, WrapsIntoHalfOpenRange)
{
    // The range is above -180 up to and including 180, so -180 and 540 both come out as 180, and
    // -180.5 + 360 gives 179.5.
    struct { double in, out; } rows[] = {
        {200, -160}, {359, -1}, {180, 180}, {-180, 180}, {-180.5, 179.5}, {180.25, -179.75},
        {-200, 160}, {121.5, 121.5}, {-75.25, -75.25}, {540, 180},
    };
    for (auto r : rows) {
        TLongitude l(r.in);
        EXPECT_NEAR(l.GetValue(), r.out, 1e-9) << r.in;
    }
    // Part by part, as the place editor sets them.
    TLongitude l;
    l.SetDegrees(179);
    l.SetMinutes(59);
    // The folding happens at the last setter: 180 deg 0 min 15 s less 360 is -(179 deg 59 min 45
    // s).
    l.SetSeconds(75); // carries to 180°00'15"
    EXPECT_NEAR(l.GetValue(), -(179 + 59.75 / 60), 1e-9);
    // Assigning a plain angle folds it too.
    TLongitude m;
    m.Assign(TAngle(270));
    EXPECT_NEAR(m.GetValue(), -90, 1e-9);
}

TEST(Latitude, ClampsAtThePoles)
{
    // Latitude stops at the pole and does not wrap: 100 becomes 90, not 80.
    struct { double in, out; } rows[] = {{100, 90}, {-95.5, -90}, {90, 90}, {-23.5, -23.5}, {89.999, 89.999}};
    for (auto r : rows) {
        TLatitude l(r.in);
        EXPECT_NEAR(l.GetValue(), r.out, 1e-9) << r.in;
    }
    TLatitude l(45);
    // 5400 minutes are 90 degrees on top of 45; the 135 is then cut to 90.
    l.SetMinutes(90 * 60);
    EXPECT_EQ(l.GetValue(), 90);
}

TEST_F(LocationTest, DirectionsAndTexts)
{
    // With 0 whole degrees, the direction can come only from the sign. GetDir is true for east on
    // a longitude but for south on a latitude.
    TLongitude lo(-0.25);
    TLatitude la(-0.25);
    EXPECT_FALSE(lo.GetDir());
    EXPECT_EQ(lo.GetDisplaySeat(), QStringLiteral("西經"));
    EXPECT_EQ(lo.GetDisplaySeatSymbol(), QStringLiteral("W"));
    EXPECT_TRUE(la.GetDir());
    EXPECT_EQ(la.GetDisplaySeat(), QStringLiteral("南緯"));
    EXPECT_EQ(la.GetDisplaySeatSymbol(), QStringLiteral("S"));
    EXPECT_EQ(TLatitude(25).GetDisplaySeat(), QStringLiteral("北緯"));

    // The direction letter follows the degree sign, and seconds fill five places, hence the blank
    // before 0.00.
    EXPECT_EQ(TLongitude(120.5).GetDisplayAngle(), QStringLiteral("120°E30' 0.00\""));
    EXPECT_EQ(TLongitude(120.5).GetDisplayAngle3(), QStringLiteral("120°E30' 0.00\""));
    EXPECT_EQ(TLongitude(-5.0 - 7.0 / 60 - 12.5 / 3600).GetDisplayAngle(), QStringLiteral("05°W07' 12.50\""));
    EXPECT_EQ(TLongitude::DisplaySeatAngle(121.5), QStringLiteral("東經 121°E30' 0.00\""));
    EXPECT_EQ(TLongitude::DisplaySeatAngle2(121.5), QStringLiteral("121°E30'"));
    EXPECT_EQ(TLatitude::DisplaySeatAngle(-23.5), QStringLiteral("南緯 23°S30' 0.00\""));
    EXPECT_EQ(TLongitude(121.05).GetDisplayAngle1(), QStringLiteral("121度 3分"));

    TLongitude d(30);
    // SetDir changes the sign and keeps the size of the angle.
    d.SetDir(false);
    EXPECT_EQ(d.GetValue(), -30);
    d.SetDir(true);
    EXPECT_EQ(d.GetValue(), 30);
    TLatitude s(30);
    s.SetDir(true);
    EXPECT_EQ(s.GetValue(), -30);
}

TEST(VadLocation, XMLRoundTrip)
{
    TVadLocation a;
    // The name holds characters reserved in XML, so it survives only if saving escapes them.
    a.SetToponym(QStringLiteral("臺北 <&\"'>"));
    a.Longitude().SetValue(121.5654);
    a.Latitude().SetValue(-25.033);
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MySet"));
    a.SaveToXML(doc.Root());
    TVadXMLDocument doc2;
    doc2.LoadFromString(doc.XMLString());
    // SaveToXML takes the parent and adds a Location item below it; LoadFromXML takes the Location
    // item itself.
    TVadXMLItem *it = doc2.Root()->FindItem(QStringLiteral("Location"));
    ASSERT_NE(it, nullptr);
    TVadLocation b;
    b.LoadFromXML(it);
    EXPECT_EQ(b.Toponym(), a.Toponym());
    EXPECT_NEAR(b.Longitude().GetValue(), 121.5654, 1e-9);
    EXPECT_NEAR(b.Latitude().GetValue(), -25.033, 1e-9);

    // Missing numbers read as 0.
    TVadXMLItem bare;
    bare.SetName(QStringLiteral("Location"));
    // b still holds the place loaded above, so this also shows that absent values overwrite old
    // ones.
    b.LoadFromXML(&bare);
    EXPECT_EQ(b.Longitude().GetValue(), 0);
    EXPECT_EQ(b.Toponym(), QString());

    TVadLocation c;
    c.Assign(a);
    EXPECT_EQ(c.Toponym(), a.Toponym());
    EXPECT_EQ(c.Latitude().GetValue(), a.Latitude().GetValue());
}
