// Options, question records and the engines over their records' dates.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "engines/FateBase.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

// Checks the option sets, the question records and the two chart engines against fixed expected
// values. The constants are loaded once, before the first test of the suite. Option tests save to
// an in-memory XML tree and load into a second object tied to a different date, so a value can
// only arrive through the tree. Engine tests edit the record or options, call AccGold or AccSixz,
// then read the results; nothing they read is refreshed until that call. With the by-hand flag
// set, the engine writes pillars into the record's own date, and clearing it must bring the date's
// pillars back.
class ChartRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
};

namespace {

// A moment inside the 卯 month of 2024.
double Moment()
{
    // The fraction 10.5 / 24 is 0.4375 of a day, so the moment is 10:30 in the morning.
    return VadEncodeDate(2024, 2, 20) + 10.5 / 24.0;
}

} // namespace

TEST_F(ChartRecords, GoldOptionsRoundTrip)
{
    TVadDate d1, d2;
    TVadGoldOp a(&d1);
    EXPECT_EQ(d1.DateOp.HourMode(), 1);
    EXPECT_EQ(a.GuiMode, 1);
    EXPECT_EQ(a.AgeMode, 9);
    EXPECT_EQ(a.GoldGodShowStr[0], QStringLiteral("登明"));
    EXPECT_EQ(a.SixzGodShowStr[11], QStringLiteral("后"));
    // These values differ from the defaults checked above (AgeMode 9 becomes 3, GuiMode 1 becomes
    // 2), so a load that did nothing would fail below.
    a.AgeMode = 3;
    a.GuiMode = 2;
    a.WonMode = 1;
    a.ShowItemText = 0;
    // Quotes and angle brackets have meaning in XML markup, and the next entry is empty; both must
    // compare equal after the load.
    a.GoldGodShowStr[5] = QStringLiteral("x\"<y>");
    a.SixzGodShowStr[0] = QString();
    d1.DateOp.SetHourMode(0);

    TVadXMLDocument doc;
    a.SaveToXML(doc.Root());
    TVadXMLItem *c = doc.Root()->FindItem(QStringLiteral("TVadGoldOp"));
    // An assertion rather than an expectation, because the loop below dereferences the element.
    ASSERT_NE(c, nullptr);
    QStringList names;
    for (int i = 0; i < c->GetCount(); ++i)
        names << c->GetItems(i)->Name();
    // Pins both the element names and their order, with the date options nested first; adding or
    // moving a saved option means updating this list.
    EXPECT_EQ(names, (QStringList{"TVadDateOp", "AgeMode", "GuiMode", "WonMode", "SixzGodShow", "GoldGodShow",
                                  "ShowItemText"}));

    TVadGoldOp b(&d2);
    b.LoadFromXML(doc.Root());
    EXPECT_EQ(d2.DateOp.HourMode(), 0);
    EXPECT_EQ(b.AgeMode, 3);
    EXPECT_EQ(b.GuiMode, 2);
    EXPECT_EQ(b.WonMode, 1);
    EXPECT_EQ(b.ShowItemText, 0);
    EXPECT_EQ(b.GoldGodShowStr, a.GoldGodShowStr);
    EXPECT_EQ(b.SixzGodShowStr, a.SixzGodShowStr);

    // out-of-range values clamp; missing children and attributes
    TVadXMLDocument bad;
    TVadXMLItem *bc = XMLOpClassAdd(bad.Root(), QStringLiteral("TVadGoldOp"));
    // AgeMode 40 must load as 12 and GuiMode -3 as 0, the nearest ends of their ranges.
    XMLOpWriteInt(bc, QStringLiteral("AgeMode"), 40);
    XMLOpWriteInt(bc, QStringLiteral("GuiMode"), -3);
    TVadXMLItem *names1 = bc->Add();
    names1->SetName(QStringLiteral("goldgodshow")); // names compare without case
    // Only attribute 0 is given. The list element exists, so entry 1 loads as empty, whereas
    // SixzGodShow has no element at all and keeps its default names.
    names1->SetProp(QStringLiteral("0"), QStringLiteral("甲"));
    TVadGoldOp e(&d2);
    // Set before loading, to show that an absent child leaves the current value alone.
    e.WonMode = 1;
    e.LoadFromXML(bad.Root());
    EXPECT_EQ(e.AgeMode, 12);
    EXPECT_EQ(e.GuiMode, 0);
    EXPECT_EQ(e.WonMode, 1);
    EXPECT_EQ(e.GoldGodShowStr[0], QStringLiteral("甲"));
    EXPECT_EQ(e.GoldGodShowStr[1], QString());
    EXPECT_EQ(e.SixzGodShowStr[0], QStringLiteral("貴"));

    b.DeleteFromXML(doc.Root());
    EXPECT_EQ(doc.Root()->Find(QStringLiteral("TVadGoldOp")), -1);
}

TEST_F(ChartRecords, SixzOptionsRoundTrip)
{
    TVadDate d1, d2;
    TVadSixzOp a(&d1);
    EXPECT_EQ(a.GuiMode, 0);
    EXPECT_EQ(a.ShowTW, 1);
    a.AgeMode = 0;
    a.GuiMode = 1;
    a.GuiTGMode = 1;
    a.ClassSHMode = 1;
    a.HideTGMode = 1;
    a.ShowItemText = 0;
    a.ShowClass4THide = 1;
    a.ShowGod12DG = 1;
    a.ShowTW = 2;
    a.SixzGodShowStr[3] = QStringLiteral("六合");
    TVadXMLDocument doc;
    a.SaveToXML(doc.Root());
    // The document was empty before the save, so the first child is the saved element.
    const TVadXMLItem *c = doc.Root()->GetItems(0);
    QStringList names;
    for (int i = 0; i < c->GetCount(); ++i)
        names << c->GetItems(i)->Name();
    EXPECT_EQ(names, (QStringList{"TVadDateOp", "AgeMode", "GuiMode", "GuiTGMode", "ClassSHMode", "HideTGMode",
                                  "ShowItemText", "ShowClass4THide", "ShowGod12DG", "ShowTW", "SixzGodShow"}));
    TVadSixzOp b(&d2);
    b.LoadFromXML(doc.Root());
    EXPECT_EQ(b.AgeMode, 0);
    EXPECT_EQ(b.GuiMode, 1);
    EXPECT_EQ(b.GuiTGMode, 1);
    EXPECT_EQ(b.ClassSHMode, 1);
    EXPECT_EQ(b.HideTGMode, 1);
    EXPECT_EQ(b.ShowItemText, 0);
    EXPECT_EQ(b.ShowClass4THide, 1);
    EXPECT_EQ(b.ShowGod12DG, 1);
    EXPECT_EQ(b.ShowTW, 2);
    EXPECT_EQ(b.SixzGodShowStr, a.SixzGodShowStr);
    // an element without children only reloads the date options
    TVadXMLDocument empty;
    XMLOpClassAdd(empty.Root(), QStringLiteral("TVadSixzOp"));
    b.LoadFromXML(empty.Root());
    // GuiMode is still 1 from the previous load; a reset to the default would give 0.
    EXPECT_EQ(b.GuiMode, 1);
    b.DeleteFromXML(doc.Root());
    EXPECT_FALSE(doc.Root()->HasChildren());
}

TEST_F(ChartRecords, RecordsInitAndAssign)
{
    TMyGold g;
    g.Key = 5;
    g.DF = 7;
    g.UserGold = true;
    g.UserFlowYearDG = 3;
    g.DataList << "kept";
    g.Memo << "memo";
    g.GoldDate->SetInputDateTime(Moment());
    TMyGold h;
    h.Assign(g);
    EXPECT_EQ(h.Key, 5);
    EXPECT_EQ(h.DF, 7);
    EXPECT_TRUE(h.UserGold);
    EXPECT_EQ(h.UserFlowYearDG, 3);
    EXPECT_EQ(h.GoldDate->InputDateTime(), Moment());
    // Assign must copy the date's contents and not share the object, or changing one record would
    // change the other.
    EXPECT_NE(h.GoldDate.get(), g.GoldDate.get());
    // The copied date has to use the zone owned by its new record, not the one belonging to the
    // source.
    EXPECT_EQ(h.GoldDate->VadTimeZone(), h.GoldDateTimeZone.get());
    EXPECT_EQ(h.DataList, g.DataList);
    g.Init();
    EXPECT_EQ(g.Key, 0);
    EXPECT_EQ(g.DF, 0);
    EXPECT_FALSE(g.UserGold);
    // Unset is -1 here, unlike Key and DF, which go back to 0.
    EXPECT_EQ(g.UserFlowYearDG, -1);
    EXPECT_TRUE(g.Memo.isEmpty());
    // Init clears Memo but leaves DataList, so a caller that wants an empty list has to clear it
    // separately.
    EXPECT_EQ(g.DataList, QStringList{"kept"});

    TMySixz s;
    EXPECT_EQ(s.UserTGGod, -1);
    EXPECT_EQ(s.UserLayoutNum, -1);
    s.UserTGGod = 4;
    s.HourType = 1;
    s.DataList << "kept";
    TMySixz t;
    t.Assign(s);
    EXPECT_EQ(t.UserTGGod, 4);
    EXPECT_EQ(t.HourType, 1);
    s.Init();
    EXPECT_EQ(s.UserTGGod, -1);
    EXPECT_EQ(s.DataList, QStringList{"kept"});

    // the place goes to the zone and back
    s.Longitude = 121.5;
    s.Latitude = 25.0;
    s.Toponym = QStringLiteral("台北");
    s.SaveToVadTimeZone(*s.SixzDateTimeZone);
    TMySixz u;
    // Loads from the zone and not from the first record, so the place can only have travelled
    // through the zone.
    u.LoadFromVadTimeZone(*s.SixzDateTimeZone);
    EXPECT_DOUBLE_EQ(u.Longitude, 121.5);
    EXPECT_DOUBLE_EQ(u.Latitude, 25.0);
    EXPECT_EQ(u.Toponym, QStringLiteral("台北"));
}

TEST_F(ChartRecords, GoldFromTheDateAndByHand)
{
    TMyData person;
    person.FateDate->SetInputDateTime(VadEncodeDate(2000, 6, 1) + 0.5); // 庚辰 year
    person.Sex = 0;
    TVadGold e(&person);
    TMyGold &r = *e.MyGold;
    r.GoldDate->SetInputDateTime(Moment());
    // A reference, not a copy: pillars that AccGold writes into the record's date show up in the
    // checks on d.
    const TVadDate &d = *r.GoldDate;
    e.VadGoldOp->AgeMode = 2; // Gregorian years: 24
    r.DF = 3;
    e.AccGold();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e.UserP4[i].TG, d.P4[i].TG()) << i;
        EXPECT_EQ(e.UserP4[i].DG, d.P4[i].DG()) << i;
    }
    EXPECT_EQ(e.GoldMonthGen, d.MonthGen);
    EXPECT_EQ(e.GoldMonthGenJH, d.MonthGenJH);
    EXPECT_EQ(e.Age, 24);
    EXPECT_EQ(e.FlowPP.FG(), 46); // (130 - 24) mod 60
    EXPECT_EQ(e.GoldSS_[0], 10);  // 祿倒 of a 庚 birth year
    person.Sex = 1;
    e.AccGold();
    // With Sex 1 the result fits counting up, 2 + 24 = 26, where Sex 0 counts down from 130.
    EXPECT_EQ(e.FlowPP.FG(), 26);
    // Copied by value now, because the by-hand run overwrites the pillars seen through d.
    const std::array<int, 4> own = {d.P4[0].FG(), d.P4[1].FG(), d.P4[2].FG(), d.P4[3].FG()};

    // by hand: 甲子 year, 寅 month, 甲子 day, 子 hour; out-of-range values reduce
    r.UserGold = true;
    // Pillars reduce by 60 and branches by 12: 61 and -59 both become 1, month branch 15 becomes
    // 3, hour branch 13 becomes 1, and month general -1 becomes 11.
    r.UserYearFG = 61;
    r.UserMonthDG = 15;
    r.UserDayFG = -59;
    r.UserHourDG = 13;
    r.UserMonthGen = -1;
    r.DF = 12;
    r.HourType = 5;
    e.AccGold();
    EXPECT_EQ(e.GoldMonthGenJH, -1);
    EXPECT_EQ(e.GoldMonthGen, 11);
    EXPECT_EQ(d.P4[0].FG(), 1);
    // Only the month's branch was entered; its stem is derived from the 甲 year.
    EXPECT_EQ(d.P4[1].TG(), 3); // 丙寅
    EXPECT_EQ(d.P4[1].DG(), 3);
    EXPECT_EQ(d.P4[2].FG(), 1);
    EXPECT_EQ(d.P4[3].FG(), 1);
    EXPECT_EQ(e.FlowPP.FG(), 26); // kept
    EXPECT_EQ(e.Gold[0], 0);     // DF 12 is 亥
    EXPECT_EQ(e.GuiGod, 8);      // second table of 甲 at 亥

    // switched off: the date's own pillars come back
    r.UserGold = false;
    e.AccGold();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.P4[i].FG(), own[i]) << i;
}

TEST_F(ChartRecords, WithoutAPersonTheAgeIsZero)
{
    TVadGold g(nullptr);
    g.AccGold();
    EXPECT_EQ(g.Age, 0);
    EXPECT_EQ(g.FlowPP.FG(), 10); // 130 mod 60
    TVadSixz s(nullptr);
    // Takes the by-hand path with the other fields as a new record has them, again with no person
    // to read.
    s.MySixz->UserSixz = true;
    s.AccSixz();
    EXPECT_EQ(s.Age, 0);
}

TEST_F(ChartRecords, SixzFromTheDateAndByHand)
{
    TMyData person;
    person.FateDate->SetInputDateTime(VadEncodeDate(2000, 6, 1) + 0.5);
    person.Sex = 1;
    TVadSixz e(&person);
    TMySixz &r = *e.MySixz;
    r.SixzDate->SetInputDateTime(Moment());
    const TVadDate &d = *r.SixzDate;
    // Nominal age counts the birth year as one: 2024 - 2000 + 1 = 25, which then gives 2 + 25 = 27
    // for FlowPP.
    e.VadSixzOp->AgeMode = 3; // Gregorian years, nominal: 25
    e.AccSixz();
    EXPECT_EQ(e.Age, 25);
    EXPECT_EQ(e.FlowPP.FG(), 27);
    // Assigned directly, so no loading step has limited the value; the engine itself must bound it
    // before indexing Ages.
    e.VadSixzOp->AgeMode = 200; // read as rule 12
    e.AccSixz();
    EXPECT_EQ(e.Age, e.Ages[12]);
    EXPECT_EQ(e.SixzMonthGen, d.MonthGen);
    // The month general sits on the hour's branch, which fixes how the whole plate is turned.
    EXPECT_EQ(e.GonT[d.P4[3].DG()], d.MonthGen);
    EXPECT_EQ(e.Won, AccSeasonWon(d.P4[1].DG(), d.IsTW));

    // 伏吟 by hand on 癸亥
    r.UserSixz = true;
    r.UserDayFG = 60;
    // Hour branch and month general are both 3, so the plate is not turned and each branch lies on
    // itself, which is what makes this 伏吟.
    r.UserHourDG = 3;
    r.UserMonthGen = 3;
    r.UserMonthDG = 5; // 辰: earth
    r.UserLayoutNum = 4;
    e.AccSixz();
    EXPECT_EQ(r.UserTGGod, -1);
    // The layout number entered is one lower than the one reported: 4 gives 5.
    EXPECT_EQ(e.LayoutNum, 5);
    EXPECT_EQ(e.Won, 2);
    // With -1 no layout is chosen, and the transmissions come from day and hour: 2, 11, 8 are 丑,
    // 戌, 未.
    r.UserLayoutNum = -1;
    e.AccSixz();
    EXPECT_EQ(e.Trans3T, (std::array<int, 3>{2, 11, 8}));
    EXPECT_EQ(e.Trans3Class, 9);
    // Both overrides are set at once; UserTGGod wins and the engine resets UserLayoutNum to -1 in
    // the record itself.
    r.UserTGGod = 2;
    r.UserLayoutNum = 6;
    e.AccSixz();
    EXPECT_EQ(r.UserLayoutNum, -1);
    EXPECT_EQ(r.UserTGGod, 2);

    r.UserSixz = false;
    e.AccSixz();
    TVadDate fresh;
    fresh.Assign(d);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.P4[i].FG(), fresh.P4[i].FG()) << i;
}
