/*
 * Checks the house record and the engine that computes charts from it. TMyHouse holds the dates,
 * occupants, bearing and user choices, and turns part of them into XML text and back through
 * GetDataXML() and SetDataXML(). TVadHouse owns such a record together with an options object that
 * points at the record's two dates, so a change to either side is seen by the other. Input is
 * written to the record or the options first, and the Acc methods then bring the results up to
 * date.
 */
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseRec.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "engines/FateBase.h"
#include "foundation/Consts.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace house_rec_test {

class HouseRec : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }

    // A person born at the given Gregorian noon.
    static std::unique_ptr<TMyData> Person(int Key, const QString &Name, int Sex, int Year, int Month,
                                           int Day)
    {
        // The caller gets sole ownership, which fits MyDataList, whose entries are moved in and
        // freed with the list.
        auto p = std::make_unique<TMyData>();
        p->Key = Key;
        p->NameSrc = Name;
        p->Sex = Sex;
        p->FateDate->SetVadDate(1, Year, Month, Day, 12, 0, 0);
        return p;
    }

    // A data text with the given occupant elements and count.
    static QString Text(const QString &Count, const QStringList &Elements)
    {
        QString s = QStringLiteral("<?xml version=\"1.0\"?><MyHouse>");
        // A null Count leaves the BirCount element out altogether, which is a different case from
        // a count that is present but unreadable.
        if (!Count.isNull())
            s += QStringLiteral("<BirCount Data=\"%1\"/>").arg(Count);
        // The one argument fills every %1, so an occupant's name equals its element name and
        // Names() shows which elements were read and in what order.
        for (const QString &e : Elements)
            s += QStringLiteral("<%1><MyData_Name Data=\"%1\"/><MyData_Sex Data=\"1\"/></%1>").arg(e);
        s += QStringLiteral("</MyHouse>");
        return s;
    }

    static QStringList Names(const TMyHouse &H)
    {
        QStringList r;
        for (const auto &p : H.MyDataList)
            r << p->NameSrc;
        return r;
    }
};

} // namespace house_rec_test
using house_rec_test::HouseRec;

// Init() clears the record but spares the two dates and HouseAngle. The star and trigram choices
// go back to -1 rather than 0, while Key, Angle and MarryDie go to 0.
TEST_F(HouseRec, InitLeavesDatesAndPlanAngle)
{
    TMyHouse h;
    h.HouseDate->SetVadDate(1, 2001, 2, 3, 4, 0, 0);
    h.FlowDate->SetVadDate(1, 2020, 1, 1, 0, 0, 0);
    const double hd = h.HouseDate->InputDateTime();
    const double fd = h.FlowDate->InputDateTime();
    h.HouseAngle = 33.5f;
    h.Key = 7;
    h.Angle = 123;
    h.MySKSeat = 4;
    h.MarryDie = 2;
    h.Memo << QStringLiteral("x");
    h.MyDataList.push_back(Person(1, QStringLiteral("a"), 1, 1984, 6, 1));
    // Every field was given a value other than its reset value beforehand, apart from MySKToward
    // and MyBJDivin.
    h.Init();
    EXPECT_DOUBLE_EQ(h.HouseDate->InputDateTime(), hd);
    EXPECT_DOUBLE_EQ(h.FlowDate->InputDateTime(), fd);
    EXPECT_FLOAT_EQ(h.HouseAngle, 33.5f);
    EXPECT_EQ(h.Key, 0);
    EXPECT_EQ(h.Angle, 0);
    EXPECT_EQ(h.MySKSeat, -1);
    EXPECT_EQ(h.MySKToward, -1);
    EXPECT_EQ(h.MyBJDivin, -1);
    EXPECT_EQ(h.MarryDie, 0);
    EXPECT_TRUE(h.Memo.isEmpty());
    EXPECT_TRUE(h.MyDataList.empty());
}

TEST_F(HouseRec, OccupantsRoundTripWithLifeTrigrams)
{
    TMyHouse h;
    h.MyDataList.push_back(Person(11, QStringLiteral("王大明"), 1, 1984, 6, 1));
    h.MyDataList.push_back(Person(12, QStringLiteral("林小美"), 0, 1984, 6, 1));
    h.MyDataList[1]->SurName = 2;
    h.HouseAngle = 12.5f;
    h.Inter60MyData->NameSrc = QStringLiteral("先人");
    h.Inter60MyData->FateDate->SetVadDate(1, 1936, 5, 5, 8, 0, 0);
    h.MarryDie = 3;
    h.MySKSeat = 6;
    h.MySKToward = 2;
    h.MyBJDivin = 5;
    const QString text = h.GetDataXML();

    TVadXMLDocument doc;
    doc.LoadFromString(text);
    EXPECT_EQ(doc.Root()->Name(), QStringLiteral("MyHouse"));
    int count = 0;
    EXPECT_TRUE(XMLOpReadInt(doc.Root(), QStringLiteral("BirCount"), count));
    EXPECT_EQ(count, 2);
    // Find() gives an index, so any result from 0 up means the element exists. Occupant elements
    // are numbered from 0, which makes Bir0 and Bir1 the pair for a count of 2.
    EXPECT_GE(doc.Root()->Find(QStringLiteral("Bir0")), 0);
    EXPECT_GE(doc.Root()->Find(QStringLiteral("Bir1")), 0);

    TMyHouse r;
    r.SetDataXML(text);
    ASSERT_EQ(r.MyDataList.size(), 2u);
    EXPECT_EQ(r.MyDataList[0]->Key, 11);
    EXPECT_EQ(r.MyDataList[0]->NameSrc, QStringLiteral("王大明"));
    EXPECT_EQ(r.MyDataList[1]->SurName, 2);
    EXPECT_EQ(r.MyDataList[1]->Sex, 0);
    EXPECT_DOUBLE_EQ(r.MyDataList[0]->FateDate->InputDateTime(),
                     h.MyDataList[0]->FateDate->InputDateTime());
    // Nothing in this test sets Tag. Both people share a birth date, so their sex is what
    // separates the two trigrams.
    EXPECT_EQ(r.MyDataList[0]->Tag, 2); // a man of 1984: 兌
    EXPECT_EQ(r.MyDataList[1]->Tag, 7); // a woman of 1984: 艮
    EXPECT_FLOAT_EQ(r.HouseAngle, 12.5f);
    EXPECT_EQ(r.Inter60MyData->NameSrc, QStringLiteral("先人"));
    EXPECT_DOUBLE_EQ(r.Inter60MyData->FateDate->InputDateTime(),
                     h.Inter60MyData->FateDate->InputDateTime());
    EXPECT_EQ(r.MarryDie, 3);
    EXPECT_EQ(r.MySKSeat, 6);
    EXPECT_EQ(r.MySKToward, 2);
    EXPECT_EQ(r.MyBJDivin, 5);
}

// An occupant is read when its element exists and its index is below BirCount. Gaps are skipped
// instead of being filled with blank people: a count of 3 with Bir0 and Bir2 gives two occupants.
// With a count of 2, Bir2 is ignored because its index is not below 2.
TEST_F(HouseRec, OnlyPresentOccupantElementsBelowTheCountAreRead)
{
    struct Case {
        QString Count;
        QStringList Elements;
        QStringList Names;
    };
    // The huge count shows that the list grows with the elements found and not with the number
    // claimed. A negative, unreadable or absent count reads nobody, and neither do suffixes such
    // as "01", "-1" or "x", which are not plain indexes.
    const Case cases[] = {
        {QStringLiteral("3"), {QStringLiteral("Bir0"), QStringLiteral("Bir2")},
         {QStringLiteral("Bir0"), QStringLiteral("Bir2")}},
        {QStringLiteral("2"), {QStringLiteral("Bir1"), QStringLiteral("Bir0")},
         {QStringLiteral("Bir0"), QStringLiteral("Bir1")}}, // list order by index
        {QStringLiteral("2"), {QStringLiteral("Bir0"), QStringLiteral("Bir2")}, {QStringLiteral("Bir0")}},
        {QStringLiteral("2147483647"), {QStringLiteral("Bir0")}, {QStringLiteral("Bir0")}},
        {QStringLiteral("-5"), {QStringLiteral("Bir0")}, {}},
        {QStringLiteral("x"), {QStringLiteral("Bir0")}, {}},
        {QString(), {QStringLiteral("Bir0")}, {}},
        {QStringLiteral("3"), {QStringLiteral("Bir01"), QStringLiteral("Bir-1"), QStringLiteral("Birx")}, {}},
        {QStringLiteral("3"), {QStringLiteral("BIR1")}, {QStringLiteral("BIR1")}}, // names ignore case
    };
    for (const Case &c : cases) {
        TMyHouse h;
        h.SetDataXML(Text(c.Count, c.Elements));
        EXPECT_EQ(Names(h), c.Names) << c.Count.toStdString() << " " << c.Elements.join(',').toStdString();
    }
}

TEST_F(HouseRec, EmptyAndPartialTexts)
{
    // The same record goes through all three loads, so each step starts from what the one before
    // left behind.
    TMyHouse h;
    h.HouseAngle = 45;
    h.MySKSeat = 3;
    h.MyDataList.push_back(Person(1, QStringLiteral("a"), 1, 1984, 6, 1));
    // An empty text still clears the occupants and the star choice, but leaves the plan angle
    // alone.
    h.SetDataXML(QString());
    EXPECT_TRUE(h.MyDataList.empty());
    EXPECT_EQ(h.MySKSeat, -1);
    EXPECT_FLOAT_EQ(h.HouseAngle, 45);
    // A root without children changes nothing more.
    h.SetDataXML(QStringLiteral("<?xml version=\"1.0\"?><MyHouse/>"));
    EXPECT_FLOAT_EQ(h.HouseAngle, 45);
    // With children but no "HouseAngle" the angle reads 0.
    h.SetDataXML(QStringLiteral("<?xml version=\"1.0\"?><MyHouse><MarryDie Data=\"2\"/></MyHouse>"));
    EXPECT_FLOAT_EQ(h.HouseAngle, 0);
    EXPECT_EQ(h.MarryDie, 2);
    // The missing trigram choice stays at -1, unlike the missing plan angle, which turns to 0.
    EXPECT_EQ(h.MyBJDivin, -1);
}

// Stars run from 1 to 9 and -1 asks for the computed one. Stored values outside that set, such as
// 0, 10 or -7, come back as -1 instead of being clamped to the nearest star.
TEST_F(HouseRec, StarOverridesOutsideTheStarsReadAsComputed)
{
    struct Case {
        int Stored;
        int Read;
    };
    const Case cases[] = {{-1, -1}, {1, 1}, {9, 9}, {0, -1}, {10, -1}, {-7, -1}};
    for (const Case &c : cases) {
        TMyHouse h;
        h.SetDataXML(QStringLiteral("<?xml version=\"1.0\"?><MyHouse><MySKSeat Data=\"%1\"/><MySKToward Data=\"%1\"/></MyHouse>")
                         .arg(c.Stored));
        EXPECT_EQ(h.MySKSeat, c.Read) << c.Stored;
        EXPECT_EQ(h.MySKToward, c.Read) << c.Stored;
    }
}

// The record is cleared even though parsing fails, so a caller that catches EVadError does not get
// the old occupants or star choice back and must keep a copy if it needs them.
TEST_F(HouseRec, MalformedTextRaisesAndLeavesNoOccupants)
{
    TMyHouse h;
    h.MyDataList.push_back(Person(1, QStringLiteral("a"), 1, 1984, 6, 1));
    h.MySKSeat = 3;
    // The attribute value lacks its closing quote, which makes the text malformed XML.
    EXPECT_THROW(h.SetDataXML(QStringLiteral("<?xml version=\"1.0\"?><MyHouse><Bir0 Data=\"1></MyHouse>")), EVadError);
    EXPECT_TRUE(h.MyDataList.empty());
    EXPECT_EQ(h.MySKSeat, -1);
}

TEST_F(HouseRec, AssignCopiesOccupantsDeeplyButNotThePlanAngle)
{
    TMyHouse a;
    a.Key = 5;
    a.ItemText = QStringLiteral("老宅");
    a.Angle = 200;
    a.HouseAngle = 30;
    a.HouseDate->SetVadDate(1, 1999, 9, 9, 9, 0, 0);
    a.Note << QStringLiteral("n1") << QStringLiteral("n2");
    a.MyDataList.push_back(Person(1, QStringLiteral("甲"), 1, 1984, 6, 1));
    a.MyDataList.push_back(Person(2, QStringLiteral("乙"), 0, 1990, 1, 1));
    a.Inter60MyData->NameSrc = QStringLiteral("丙");
    a.MySKToward = 8;
    a.MyBJDivin = 3;
    TMyHouse b;
    b.HouseAngle = 77;
    // Assign() has to replace the list, not append to it, so this occupant must be gone
    // afterwards.
    b.MyDataList.push_back(Person(9, QStringLiteral("stale"), 1, 2000, 1, 1));
    b.Assign(a);
    EXPECT_EQ(b.Key, 5);
    EXPECT_EQ(b.ItemText, a.ItemText);
    EXPECT_EQ(b.Angle, 200);
    EXPECT_FLOAT_EQ(b.HouseAngle, 77);
    EXPECT_DOUBLE_EQ(b.HouseDate->InputDateTime(), a.HouseDate->InputDateTime());
    EXPECT_EQ(b.Note, a.Note);
    EXPECT_EQ(Names(b), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    // Different pointers alone would not prove a deep copy of the contents, so the source name is
    // changed next and the copy must not follow.
    EXPECT_NE(b.MyDataList[0].get(), a.MyDataList[0].get());
    a.MyDataList[0]->NameSrc = QStringLiteral("changed");
    EXPECT_EQ(b.MyDataList[0]->NameSrc, QStringLiteral("甲"));
    EXPECT_EQ(b.Inter60MyData->NameSrc, QStringLiteral("丙"));
    EXPECT_EQ(b.MySKToward, 8);
    EXPECT_EQ(b.MyBJDivin, 3);
    b.Assign(b); // self: unchanged
    EXPECT_EQ(b.MyDataList.size(), 2u);
}

// Bearings are brought into the range from 0 up to, but not including, 360: -30 becomes 330, and
// 725 loses two full turns to become 5.
TEST_F(HouseRec, EngineNormalisesTheBearing)
{
    TMyData me;
    TVadHouse e(&me);
    struct Case {
        double In;
        double Out;
    };
    // The tiny negative value is the hard case. Adding 360 to it rounds to exactly 360 in a
    // double, which must still end up as 0. NaN has no place on the circle and also becomes 0.
    const Case cases[] = {{-30, 330}, {360, 0}, {725, 5}, {-1e-20, 0},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case &c : cases) {
        e.SetAngle(c.In);
        EXPECT_NEAR(e.GetAngle(), c.Out, 1e-9) << c.In;
    }
    // A bearing written straight into the record is normalised by AccHouse.
    e.MyHouse->Angle = -89.94;
    e.AccHouse();
    EXPECT_NEAR(e.GetAngle(), 270.06, 1e-9);
    EXPECT_EQ(e.Seat8, 6);
    EXPECT_EQ(e.Seat, 19);
    EXPECT_EQ(e.Toward, 7);
}

// One engine is used throughout, so settings made in an early step, such as UserBJ and MySKSeat,
// are still in force in the later ones.
TEST_F(HouseRec, EngineRunsTheChartsFromItsRecord)
{
    TMyData me;
    TVadHouse e(&me);
    // These are the values before any chart has been computed; -1 means that the page has made no
    // choice.
    EXPECT_EQ(e.UserBJ, -1);
    EXPECT_EQ(e.UserSK, -1);
    EXPECT_EQ(e.UserBJ_Bir, -1);
    EXPECT_TRUE(e.Inter60InfoD.isEmpty());
    e.MyHouse->HouseDate->SetVadDate(1, 2010, 6, 1, 12, 0, 0);
    e.MyHouse->FlowDate->SetVadDate(1, 2025, 3, 15, 10, 0, 0);
    e.MyHouse->Inter60MyData->FateDate->SetVadDate(1, 1984, 6, 1, 12, 0, 0);
    e.SetAngle(0);
    e.AccHouse();
    EXPECT_EQ(e.SKYun, 8);
    EXPECT_EQ(e.SKLayout, 10);
    EXPECT_EQ(e.BJToString(), QStringLiteral("36102745"));
    EXPECT_EQ(e.Inter60InfoD, QStringLiteral("地盤:坐山"));
    EXPECT_EQ(e.Inter60InfoT, QStringLiteral("天盤:吉"));
    // Calling the base method directly must give the same text that AccHouse() stored.
    EXPECT_EQ(e.AccInter60Base(0, true), e.Inter60InfoD);
    EXPECT_EQ(e.JPWater[0], 1);
    EXPECT_EQ(e.CK(), 0);

    // The record's house trigram, then the page's, through AccBJ alone.
    e.MyHouse->MyBJDivin = 4;
    e.AccBJ();
    EXPECT_EQ(e.BJDivin, 4);
    // The page's choice wins over the record's 4. It is not copied as it stands: 9 comes out as
    // trigram 1.
    e.UserBJ = 9;
    e.AccBJ();
    EXPECT_EQ(e.BJDivin, 1);

    // A fixed mountain star switches replacement stars off.
    e.SetAngle(355);
    e.AccHouse();
    EXPECT_TRUE(e.StartStar);
    // AccSK() alone is enough to pick up the new star; the rest of the chart is not recomputed
    // here.
    e.MyHouse->MySKSeat = 4;
    e.AccSK();
    EXPECT_FALSE(e.StartStar);

    // The option's assistant trigram reaches AccCK.
    e.SetAngle(225);
    // Options are read during the calculation, so this must be set before AccHouse() runs.
    e.VadHouseOp->CKFKMode = 1;
    e.AccHouse();
    EXPECT_EQ(e.CK8[7], 6);
}

// The options hold plain pointers to dates owned by the record, so these tests compare addresses.
// Saving, resetting and loading the options therefore reach the hour mode of the record's own
// dates.
TEST_F(HouseRec, EngineOptionsCarryTheRecordDates)
{
    TMyData me;
    TVadHouse e(&me);
    EXPECT_EQ(e.VadHouseOp->HouseDate_, e.MyHouse->HouseDate.get());
    EXPECT_EQ(e.VadHouseOp->FlowDate_, e.MyHouse->FlowDate.get());
    EXPECT_EQ(e.MyHouse->HouseDate->DateOp.HourMode(), 1);
    e.MyHouse->HouseDate->DateOp.SetHourMode(0);
    e.MyHouse->FlowDate->DateOp.SetHourMode(0);
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("Engine"));
    e.VadHouseOp->SaveToXML(doc.Root());
    // Init() puts the hour mode back to 1, so the 0 seen after loading must have come from the
    // XML.
    e.VadHouseOp->Init();
    EXPECT_EQ(e.MyHouse->FlowDate->DateOp.HourMode(), 1);
    e.VadHouseOp->LoadFromXML(doc.Root());
    EXPECT_EQ(e.MyHouse->HouseDate->DateOp.HourMode(), 0);
    EXPECT_EQ(e.MyHouse->FlowDate->DateOp.HourMode(), 0);
    const TVadXMLItem *el = XMLOpClassFind(doc.Root(), QStringLiteral("TVadHouseOp"));
    ASSERT_NE(el, nullptr);
    // The two date elements come first and share one name, so a lookup by name alone cannot tell
    // them apart.
    EXPECT_EQ(el->GetItems(0)->Name(), QStringLiteral("TVadDateOp"));
    EXPECT_EQ(el->GetItems(1)->Name(), QStringLiteral("TVadDateOp"));
}

TEST_F(HouseRec, PlaceAndZoneToAndFromAZone)
{
    TMyHouse h;
    h.Longitude = 121.5;
    h.Latitude = 25.05;
    h.Toponym = QStringLiteral("台北");
    h.TimeZone = QStringLiteral("Asia/Tokyo");
    // The zone object is the sole carrier between the two records, so each checked value has
    // passed through both conversions.
    TVadTimeZone z;
    h.SaveToVadTimeZone(z);
    TMyHouse r;
    r.LoadFromVadTimeZone(z);
    EXPECT_DOUBLE_EQ(r.Longitude, 121.5);
    EXPECT_DOUBLE_EQ(r.Latitude, 25.05);
    EXPECT_EQ(r.Toponym, QStringLiteral("台北"));
    EXPECT_EQ(r.TimeZone, QStringLiteral("Asia/Tokyo"));
}
