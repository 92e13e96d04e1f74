/*
 * Checks the value rules of TPillar, a position in the 60-step cycle of stems and branches, and of
 * TDateOp, a set of calendar modes and tables of degrees. The pillar tests set a number or a stem
 * and branch pair, then read back what follows from it, with -1 standing for unset. The option
 * tests cover defaults and copying, then send the values through an XML tree and its text form.
 * Each test builds its own objects, so no test depends on another having run first.
 */
#include "calendar/DateTypes.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

TEST(Pillar, AccFGCases)
{
    // The cycle number is the value from 0 to 59 that leaves tg modulo 10 and dg modulo 12: 55
    // leaves 5 and 7, so the pair 5, 7 gives 55. The last stem and branch, 10 and 12, fold to 0,
    // which makes that row equal to 0, 0. If one half is unset the number is -1, but the other
    // half is kept as given.
    struct { int tg, dg, wantTG, wantDG, wantFG; } rows[] = {
        {1, 1, 1, 1, 1},    // 甲子
        {10, 12, 0, 0, 0},  // 癸亥
        {0, 0, 0, 0, 0},
        {5, 7, 5, 7, 55},   // 戊午
        {-1, 3, -1, 3, -1}, // unset stem
        {3, -1, 3, -1, -1},
    };
    for (auto r : rows) {
        TPillar p;
        p.AccFG(r.tg, r.dg);
        EXPECT_EQ(p.TG(), r.wantTG) << r.tg << "," << r.dg;
        EXPECT_EQ(p.DG(), r.wantDG) << r.tg << "," << r.dg;
        EXPECT_EQ(p.FG(), r.wantFG) << r.tg << "," << r.dg;
        if (r.wantFG < 0)
            EXPECT_EQ(p.SKDivin(), -1);
    }
}

TEST(Pillar, SetFGWrapsAndCreateDefaults)
{
    TPillar a, b;
    // 60 is one past the last cycle number and must come back to 0, the same pillar as b.
    a.SetFG(60);
    b.SetFG(0);
    EXPECT_EQ(a.TG(), 0);
    EXPECT_EQ(a.DG(), 0);
    EXPECT_EQ(a.FG(), b.FG());
    for (int fg = 0; fg < 60; ++fg) {
        TPillar p(fg);
        EXPECT_EQ(p.FG(), fg);
        EXPECT_GE(p.SKDivin(), 0);
        EXPECT_LT(p.SKDivin(), 64);
        EXPECT_EQ(p.GB(), -1);
        EXPECT_EQ(p.Tag(), -1);
        EXPECT_FALSE(p.GBGoBack());
    }
}

TEST(Pillar, AccAge)
{
    // Age counts inclusively from the pillar's own number: 1 - 1 + 1 = 1, then 1 - 0 + 1 = 2, and
    // 60 - 1 + 1 = 60 for a full cycle.
    TPillar p(1);
    p.AccAge(1);
    EXPECT_EQ(p.Age(), 1);
    TPillar q(0);
    q.AccAge(1);
    EXPECT_EQ(q.Age(), 2);
    TPillar r(1);
    r.AccAge(60);
    EXPECT_EQ(r.Age(), 60);
}

TEST(Pillar, AssignSkipsTagFloatAndString)
{
    TPillar a(3, 3);
    a.SetGB(7);
    a.SetGBGoBack(true);
    a.SetHLDivin(12);
    a.SetTag(5);
    a.SetTagFloat(1.5f);
    a.SetTagString(QStringLiteral("x"));
    TPillar b;
    // Set before the copy, so that an overwritten string would show up as "x" below.
    b.SetTagString(QStringLiteral("keep"));
    b.Assign(a);
    EXPECT_EQ(b.FG(), a.FG());
    EXPECT_EQ(b.GB(), 7);
    EXPECT_TRUE(b.GBGoBack());
    EXPECT_EQ(b.HLDivin(), 12);
    EXPECT_EQ(b.Tag(), 5);
    EXPECT_EQ(b.TagFloat(), 0.0f);
    EXPECT_EQ(b.TagString(), QStringLiteral("keep"));
}

TEST(Pillar, DerivedNumbersNeverLeaveTheirTables)
{
    TPillar p;
    // With both halves unset there is no cycle number, so the getters checked further down have to
    // answer -1 instead of indexing with it.
    p.AccFG(-1, -1);
    for (int hl : {-5, -1, 64, 65, 1000}) {
        p.SetHLDivin(hl);
        EXPECT_GE(p.GetHLDivinUp(), -1);
        EXPECT_GE(p.GetHLDivinDown(), -1);
    }
    p.SetHLDivin(64); // "no hexagram" still has an entry
    EXPECT_EQ(p.GetSKFive(), -1);
    EXPECT_EQ(p.GetSKDivinUp(), -1);
    EXPECT_EQ(p.GetSKDivinDown(), -1);
    EXPECT_EQ(p.GetSKYun(), -1);
    EXPECT_EQ(p.GetTGts(), -1);
    EXPECT_EQ(p.GetDGts(), -1);
    EXPECT_EQ(p.GetFiveTG(), -1);
    EXPECT_EQ(p.GetFive(), -1);
    TPillar q(1);
    EXPECT_EQ(q.GetFiveTG(), 0); // 甲 wood
    EXPECT_EQ(q.GetFiveDG(), 4); // 子 water
    EXPECT_EQ(q.GetFive(), 3);   // 海中金
    EXPECT_EQ(q.GetFive60(), 0);
    // Hexagram numbers run from 0 to 63; one step outside at either end must leave the pillar at
    // 1.
    q.AccSK(-1);
    q.AccSK(64);
    EXPECT_EQ(q.FG(), 1);
}

TEST(DateOp, DefaultsAndTables)
{
    TDateOp op;
    EXPECT_EQ(op.YearChangeMode(), 1);
    EXPECT_EQ(op.Bir12ChangeMode(), 1);
    EXPECT_EQ(op.HourMode(), 0);
    EXPECT_EQ(op.SHMonth(), 1);
    EXPECT_EQ(op.UseTrueSunTime(), 1);
    EXPECT_EQ(op.EpsilonDeg[0], 8);
    EXPECT_EQ(op.EpsilonDeg[3], 4);
    EXPECT_EQ(op.EpsilonDeg1[0][0][5], 10);
    EXPECT_EQ(op.EpsilonDeg1[1][0][5], 3);
    EXPECT_EQ(op.EpsilonDeg1[1][2][0], 2.5f);
    EXPECT_EQ(op.EpsilonDeg1[0][14][8], 2);
    EXPECT_EQ(op.EpsilonDeg1[1][19][4], 3);
    EXPECT_EQ(AspectDeg[0], -1);
    EXPECT_EQ(AspectDeg[9], 180);
    EXPECT_EQ(AspectDeg1[1], 360);
    EXPECT_EQ(SignStarMas[7], 9);
}

TEST(DateOp, AssignAndAssignNoHourMode)
{
    TDateOp a, b, c;
    a.SetHourMode(1);
    a.SetYearChangeMode(2);
    a.EpsilonDeg1[1][7][3] = 9.25f;
    b.Assign(a);
    EXPECT_EQ(b.HourMode(), 1);
    EXPECT_EQ(b.YearChangeMode(), 2);
    EXPECT_EQ(b.EpsilonDeg1[1][7][3], 9.25f);
    // Copies the modes and the table but leaves the hour mode of c at its default 0, although a
    // holds 1.
    c.AssignNoHourMode(a);
    EXPECT_EQ(c.HourMode(), 0);
    EXPECT_EQ(c.YearChangeMode(), 2);
    EXPECT_EQ(c.EpsilonDeg1[1][7][3], 9.25f);
}

TEST(DateOp, XMLRoundTrip)
{
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MySet"));
    TDateOp a;
    a.SetYearChangeMode(0);
    a.SetHourMode(1);
    a.SetMonthGenMode(3);
    a.SetGBDayMode(4);
    a.SetUseTrueSunTime(0);
    // The fractions used here are exact in binary, so the round trip can be compared with plain
    // equality.
    a.EpsilonDeg[8] = 7.5;
    a.EpsilonDeg1[0][10][0] = 1.25f;
    a.EpsilonDeg1[1][19][8] = 0.5f;
    a.SaveToXML(doc.Root());
    TVadXMLItem *op = XMLOpClassFind(doc.Root(), QStringLiteral("TVadDateOp"));
    ASSERT_NE(op, nullptr);
    // 12 modes, 9 single degrees, then 2 x 20 x 9 = 360 table entries. The order is fixed too, so
    // the table starts at item 12 + 9 = 21.
    EXPECT_EQ(op->GetCount(), 12 + 9 + 360);
    EXPECT_EQ(op->GetItems(0)->Name(), QStringLiteral("YearChangeMode"));
    EXPECT_EQ(op->GetItems(11)->Name(), QStringLiteral("UseTrueSunTime"));
    EXPECT_EQ(op->GetItems(12)->Name(), QStringLiteral("EpsilonDeg0"));
    EXPECT_EQ(op->GetItems(21)->Name(), QStringLiteral("EpsilonDeg000"));
    // Names join the indices without a separator: [0][10][0] becomes 0100, while [0][1][0] becomes
    // 010. Only the middle index can have two digits, so no two names collide.
    EXPECT_NE(op->FindItem(QStringLiteral("EpsilonDeg0100")), nullptr);
    EXPECT_EQ(op->GetItems(op->GetCount() - 1)->Name(), QStringLiteral("EpsilonDeg1198"));

    // Through text and back.
    TVadXMLDocument doc2;
    doc2.LoadFromString(doc.XMLString());
    TDateOp b;
    b.LoadFromXML(doc2.Root());
    EXPECT_EQ(b.YearChangeMode(), 0);
    EXPECT_EQ(b.HourMode(), 1);
    EXPECT_EQ(b.MonthGenMode(), 3);
    EXPECT_EQ(b.GBDayMode(), 4);
    EXPECT_EQ(b.UseTrueSunTime(), 0);
    EXPECT_EQ(b.EpsilonDeg[8], 7.5);
    EXPECT_EQ(b.EpsilonDeg1[0][10][0], 1.25f);
    EXPECT_EQ(b.EpsilonDeg1[1][19][8], 0.5f);
    // This neighbour was not changed in a, so a mix-up with [0][10][0] would show here as 1.25.
    EXPECT_EQ(b.EpsilonDeg1[0][1][0], a.EpsilonDeg1[0][1][0]);
}

TEST(DateOp, LoadKeepsWhatIsMissing)
{
    TVadXMLDocument doc;
    TVadXMLItem *op = XMLOpClassAdd(doc.Root(), QStringLiteral("tvaddateop")); // any case
    XMLOpWriteInt(op, QStringLiteral("HourMode"), 1);
    XMLOpWriteFloat(op, QStringLiteral("EpsilonDeg3"), 6);
    TDateOp b;
    // Differs from the default 1, so a load that reset absent items would be noticed.
    b.SetSHMonth(2);
    b.EpsilonDeg1[0][0][0] = 4;
    b.LoadFromXML(doc.Root());
    EXPECT_EQ(b.HourMode(), 1);
    EXPECT_EQ(b.EpsilonDeg[3], 6);
    EXPECT_EQ(b.SHMonth(), 2);
    EXPECT_EQ(b.EpsilonDeg1[0][0][0], 4);

    // No element, an empty element, or no item at all: nothing changes.
    TVadXMLDocument empty;
    b.LoadFromXML(empty.Root());
    XMLOpClassAdd(empty.Root(), QStringLiteral("TVadDateOp"));
    b.LoadFromXML(empty.Root());
    b.LoadFromXML(nullptr);
    EXPECT_EQ(b.HourMode(), 1);
    EXPECT_EQ(b.SHMonth(), 2);
}

TEST(DateOp, ModesOutOfRangeFromAFileTakeTheirDefaults)
{
    struct {
        const char *name;
        int value;
        // A member function pointer lets one table cover getters of different modes.
        quint16 (TDateOp::*get)() const;
        quint16 expected;
    } rows[] = {
        {"YearChangeMode", 3, &TDateOp::YearChangeMode, 1},
        {"YearChangeMode", -1, &TDateOp::YearChangeMode, 1},
        {"YearChangeMode", 65538, &TDateOp::YearChangeMode, 1}, // would wrap to 2 as a word
        {"YearChangeMode", 2, &TDateOp::YearChangeMode, 2},
        {"Bir12ChangeMode", 9, &TDateOp::Bir12ChangeMode, 1},
        {"HourMode", 2, &TDateOp::HourMode, 0},
        {"MonthGenMode", 4, &TDateOp::MonthGenMode, 0},
        {"MonthGenMode", 3, &TDateOp::MonthGenMode, 3},
        {"SHMonth", 3, &TDateOp::SHMonth, 1},
        {"GBDayMode", 5, &TDateOp::GBDayMode, 0},
        {"GBDayMode", 4, &TDateOp::GBDayMode, 4},
        {"GBHourMode", 3, &TDateOp::GBHourMode, 0},
        {"UseTrueSunTime", 7, &TDateOp::UseTrueSunTime, 1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.name << "=" << r.value);
        TVadXMLDocument doc;
        TVadXMLItem *op = XMLOpClassAdd(doc.Root(), QStringLiteral("TVadDateOp"));
        XMLOpWriteInt(op, QString::fromLatin1(r.name), r.value);
        // A new object for each row keeps an accepted value from carrying over into the next.
        TDateOp b;
        b.LoadFromXML(doc.Root());
        EXPECT_EQ((b.*r.get)(), r.expected);
    }
}
