/*
 * Tests the personal data record and the engine base that works on it. The first half writes a
 * record's settings to XML text and reads them back, covering defaults, name and attribute rules,
 * range limits, damaged text and deep copying. The second half fixes one birth date in a fixture
 * and checks how the engine counts ages under thirteen numbered rules, and how it moves its flow
 * date so that a wanted age is reached. The engine borrows the record by pointer but owns its flow
 * date, so the record has to outlive the engine.
 */
#include "engines/FateBase.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

namespace {

// Gives a date as a day number plus the fraction of the day, 1440 minutes to a day: 10:00 adds 600
// / 1440. Without a time the result is noon, which several age cases rely on because the birth is
// at 10:00.
double at(int y, int m, int d, int h = 12, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

// The "MySet" element of a fresh record's text, or null.
const TVadXMLItem *child(const TVadXMLDocument &doc, const QString &name)
{
    // Find gives a negative index when nothing matches. The null result lets a test stop at
    // ASSERT_NE before it follows the pointer.
    const int i = doc.Root()->Find(name);
    return i < 0 ? nullptr : doc.Root()->GetItems(i);
}

// The values stay inside the ranges SetDataXML accepts, otherwise a round trip would not return
// them: MyGvMain 11 is kept, while 12 would come back as -1. The same function also dirties a
// record before a load, to show that old settings do not remain.
void setNonDefaults(TMyData &d)
{
    d.MyBgSUS = {4, 3, 2, 1, 0};
    d.MyBgWonType = 2;
    d.MyBgDayWon = 55;
    d.MyBgDayWon1 = -7;
    d.MyBgTGWon = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Holds a blank and the characters <, &, " and >, so the text survives only if the writer
    // escapes it and the reader undoes that.
    d.MyBgLayout = u"正官格 <&\">"_qs;
    d.MyBgDU = 3;
    d.MyBgPersonTG = 9;
    d.MyBgUseGod = true;
    d.MyBgUseGodTG[9] = true;
    d.MyBgUseGodDG[11] = true;
    d.MyGvZZ = 2;
    d.MyGvMasStar = 5;
    d.MyGvMasStarSrcShow = false;
    d.MyGvMain = 11;
    d.MyGvBody = 0;
    d.MyGvMainStar = true;
    d.MyGvSmall = 3;
    d.MyGvSmallFB = 1;
    d.MyGvSmallUse = true;
    d.MyGvBig = 7;
    d.MyGvBigAge = 6;
    d.MyGvBigAgeUse = true;
    d.MyChangeFiveBoard = true;
    // The half day makes sure the fraction of the date is written too, not just the day.
    d.MyGon9Date = VadEncodeDate(1949, 10, 1) + 0.5;
    d.AidName = {u"王 大明"_qs, u"a,b"_qs, u"O'Neil"_qs, u"李"_qs};
    d.AidCompany = {u"甲 乙, 丙"_qs};
    d.AidAlias = {u"x"_qs};
    d.AidNameLayout = u"L1"_qs;
    d.AidCompanyLayout = u"L2"_qs;
    d.AidAliasLayout = u"L 3"_qs;
    d.MyEWSDivin = true;
    d.BirthParity = 3;
}

// Compares the 33 settings that setNonDefaults fills, the same number as the children a saved
// MySet element has. A new setting has to be added to both functions and to that count. Personal
// fields such as NameSrc, Sex or FateDate are outside this comparison and need their own checks.
void expectSettingsEqual(const TMyData &a, const TMyData &b)
{
    EXPECT_EQ(a.MyBgSUS, b.MyBgSUS);
    EXPECT_EQ(a.MyBgWonType, b.MyBgWonType);
    EXPECT_EQ(a.MyBgDayWon, b.MyBgDayWon);
    EXPECT_EQ(a.MyBgDayWon1, b.MyBgDayWon1);
    EXPECT_EQ(a.MyBgTGWon, b.MyBgTGWon);
    EXPECT_EQ(a.MyBgLayout, b.MyBgLayout);
    EXPECT_EQ(a.MyBgDU, b.MyBgDU);
    EXPECT_EQ(a.MyBgPersonTG, b.MyBgPersonTG);
    EXPECT_EQ(a.MyBgUseGod, b.MyBgUseGod);
    EXPECT_EQ(a.MyBgUseGodTG, b.MyBgUseGodTG);
    EXPECT_EQ(a.MyBgUseGodDG, b.MyBgUseGodDG);
    EXPECT_EQ(a.MyGvZZ, b.MyGvZZ);
    EXPECT_EQ(a.MyGvMasStar, b.MyGvMasStar);
    EXPECT_EQ(a.MyGvMasStarSrcShow, b.MyGvMasStarSrcShow);
    EXPECT_EQ(a.MyGvMain, b.MyGvMain);
    EXPECT_EQ(a.MyGvBody, b.MyGvBody);
    EXPECT_EQ(a.MyGvMainStar, b.MyGvMainStar);
    EXPECT_EQ(a.MyGvSmall, b.MyGvSmall);
    EXPECT_EQ(a.MyGvSmallFB, b.MyGvSmallFB);
    EXPECT_EQ(a.MyGvSmallUse, b.MyGvSmallUse);
    EXPECT_EQ(a.MyGvBig, b.MyGvBig);
    EXPECT_EQ(a.MyGvBigAge, b.MyGvBigAge);
    EXPECT_EQ(a.MyGvBigAgeUse, b.MyGvBigAgeUse);
    EXPECT_EQ(a.MyChangeFiveBoard, b.MyChangeFiveBoard);
    // Allows for rounding in the last places, since the date may have passed through text.
    EXPECT_DOUBLE_EQ(a.MyGon9Date, b.MyGon9Date);
    EXPECT_EQ(a.AidName, b.AidName);
    EXPECT_EQ(a.AidCompany, b.AidCompany);
    EXPECT_EQ(a.AidAlias, b.AidAlias);
    EXPECT_EQ(a.AidNameLayout, b.AidNameLayout);
    EXPECT_EQ(a.AidCompanyLayout, b.AidCompanyLayout);
    EXPECT_EQ(a.AidAliasLayout, b.AidAliasLayout);
    EXPECT_EQ(a.MyEWSDivin, b.MyEWSDivin);
    EXPECT_EQ(a.BirthParity, b.BirthParity);
}

// Looks at the defaults three ways: in memory, in the written text, and by loading that text over
// a record full of other values. The last step shows that the text of a fresh record is complete
// enough to bring every compared setting back to its default.
TEST(MyData, FreshRecordDefaultsAndTheirText)
{
    TMyData d;
    EXPECT_EQ(d.SurName, 1);
    EXPECT_EQ(d.YearDays, -1);
    EXPECT_EQ(d.FateDate->Minute(), 0);
    EXPECT_EQ(d.FateDate->Sec(), 0);
    // The date must point at the zone object owned by the same record. The next check compares
    // IDs, because the record has a zone of its own that merely starts out with the global one's
    // ID.
    EXPECT_EQ(d.FateDate->VadTimeZone(), d.FateDateTimeZone.get());
    EXPECT_EQ(d.FateDateTimeZone->ID(), GlobeVadTimeZone->ID());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.MyP4[i].FG(), d.FateDate->P4[i].FG()) << i;
    EXPECT_TRUE(d.Photo.isEmpty());

    // The text is parsed before it is examined, so the checks do not depend on spacing or on the
    // order of the elements.
    TVadXMLDocument doc;
    doc.LoadFromString(d.GetDataXML());
    EXPECT_EQ(doc.Root()->Name(), u"MySet"_qs);
    ASSERT_NE(child(doc, u"BgSUS"_qs), nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(child(doc, u"BgSUS"_qs)->GetPropInteger(QString::number(i)), -1);
    EXPECT_EQ(child(doc, u"BgDU"_qs)->GetPropInteger(u"Data"_qs), -1);
    EXPECT_EQ(child(doc, u"GvMas"_qs)->GetPropInteger(u"Data"_qs), -1);
    EXPECT_EQ(child(doc, u"GvMasSrcShow"_qs)->GetProp(u"Data"_qs), u"1"_qs);
    EXPECT_EQ(child(doc, u"GvBigAge"_qs)->GetPropInteger(u"Data"_qs), 1);
    EXPECT_EQ(child(doc, u"MyGon9Date"_qs)->GetPropFloat(u"Data"_qs), VadEncodeDate(1912, 10, 10));
    ASSERT_NE(child(doc, u"MyBgTGWon"_qs), nullptr);
    EXPECT_EQ(child(doc, u"MyBgTGWon"_qs)->GetCount(), 10);
    EXPECT_EQ(doc.Root()->GetCount(), 33);

    TMyData back;
    setNonDefaults(back);
    back.SetDataXML(d.GetDataXML());
    expectSettingsEqual(back, d);
}

// Record b reads the text as GetDataXML wrote it. Record c reads the same document after it was
// parsed and written once more by SaveToString with true, so both written forms must carry the
// same settings.
TEST(MyData, SettingsRoundTripThroughPlainAndPackedText)
{
    TMyData a;
    setNonDefaults(a);
    const QString text = a.GetDataXML();
    TMyData b;
    b.SetDataXML(text);
    expectSettingsEqual(b, a);
    // Entries with blanks, commas and apostrophes stay whole.
    ASSERT_EQ(b.AidName.size(), 4);
    EXPECT_EQ(b.AidName[1], u"a,b"_qs);
    EXPECT_EQ(b.AidCompany, QStringList{u"甲 乙, 丙"_qs});

    TVadXMLDocument doc;
    doc.LoadFromString(text);
    QString packed;
    doc.SaveToString(packed, true);
    TMyData c;
    c.SetDataXML(packed);
    expectSettingsEqual(c, a);
}

// Text that holds nothing to read is not an error, even when it is no XML at all, but it still
// resets: the record is filled with other values first and must end up equal to a fresh one.
TEST(MyData, EmptyOrChildlessTextLeavesDefaults)
{
    const TMyData fresh;
    for (const QString &text : {QString(), u"<?xml version=\"1.0\"?><MySet/>"_qs,
                                u"<?xml version=\"1.0\"?><MySet></MySet>"_qs, u"not xml at all"_qs}) {
        TMyData d;
        setNonDefaults(d);
        d.SetDataXML(text);
        expectSettingsEqual(d, fresh);
    }
}

// The BgDU element is never closed, so parsing fails with EVadError. By then the settings are
// already back at their defaults, so a caller that catches the error holds neither the old values
// nor half of the new ones.
TEST(MyData, MalformedTextRaisesAfterResetting)
{
    TMyData d;
    setNonDefaults(d);
    EXPECT_THROW(d.SetDataXML(u"<?xml version=\"1.0\"?><MySet><BgDU Data=\"2\"></MySet>"_qs), EVadError);
    expectSettingsEqual(d, TMyData());
}

TEST(MyData, ReadingRules)
{
    TMyData d;
    // Names ignore case; an attribute missing from a present element reads 0;
    // an absent element keeps its default.
    d.SetDataXML(u"<?xml version=\"1.0\"?><MySet><bgsus 0=\"1\" 1=\"2\" 2=\"3\" 4=\"4\"/>"
                 u"<mybgtgwon><3 Data=\"8\"/></mybgtgwon><GVBIGAGE/><aidname Data=\"a,b&amp;nbsp;c,&#160;d\"/>"
                 u"</MySet>"_qs);
    // Attribute 3 is left out of a present element, so it reads 0 and not the default -1.
    EXPECT_EQ(d.MyBgSUS, (std::array<int, 5>{1, 2, 3, 0, 4}));
    EXPECT_EQ(d.MyBgTGWon[3], 8);
    EXPECT_EQ(d.MyBgTGWon[4], 0);
    // The default is 1, but the element is present without its Data attribute and therefore reads
    // 0. GvMas is absent altogether and keeps -1.
    EXPECT_EQ(d.MyGvBigAge, 0);
    EXPECT_EQ(d.MyGvMasStar, -1);
    EXPECT_TRUE(d.MyGvMasStarSrcShow);
    // The written entity name nbsp and the character 160 both turn into a plain blank. The list is
    // split at commas only, and the blank before d is kept, not trimmed.
    EXPECT_EQ(d.AidName, (QStringList{u"a"_qs, u"b c"_qs, u" d"_qs}));
}

// One row of the range test: the element to write, the number to put in it, and what the record
// must then hold. The pointer to member lets a single loop check different fields.
struct RangeCase {
    const char16_t *element;
    int value;
    int TMyData::*field;
    int expected;
};

// Values outside a field's domain are turned into -1 and not limited to the nearest end: GvMain 11
// stays 11, but 12 gives -1.
TEST(MyData, OverridesOutsideTheirDomainMeanNone)
{
    const RangeCase cases[] = {
        {u"GvMain", 11, &TMyData::MyGvMain, 11}, {u"GvMain", 12, &TMyData::MyGvMain, -1},
        {u"GvMain", -5, &TMyData::MyGvMain, -1}, {u"GvBody", 0, &TMyData::MyGvBody, 0},
        {u"GvBody", 99, &TMyData::MyGvBody, -1}, {u"GvBig", 12, &TMyData::MyGvBig, -1},
        {u"GvSmall", 300, &TMyData::MyGvSmall, -1}, {u"GvSmall", 4, &TMyData::MyGvSmall, 4},
        {u"BgPersonTG", 9, &TMyData::MyBgPersonTG, 9}, {u"BgPersonTG", 10, &TMyData::MyBgPersonTG, -1},
        // no domain of its own: kept as read
        {u"GvMas", 500, &TMyData::MyGvMasStar, 500},
    };
    for (const RangeCase &c : cases) {
        // A new record for each row keeps a value read by an earlier row from passing a later
        // check.
        TMyData d;
        d.SetDataXML(u"<?xml version=\"1.0\"?><MySet><"_qs + QString::fromUtf16(c.element) + u" Data=\""_qs +
                     QString::number(c.value) + u"\"/></MySet>"_qs);
        EXPECT_EQ(d.*c.field, c.expected) << QString::fromUtf16(c.element).toStdString() << " " << c.value;
    }
    TMyData d;
    d.SetDataXML(u"<?xml version=\"1.0\"?><MySet><BgSUS 0=\"5\" 1=\"4\" 2=\"-2\" 3=\"0\" 4=\"40\"/></MySet>"_qs);
    // Each entry is judged alone against 0 to 4: 5, -2 and 40 become -1, while 4 and 0 beside them
    // are kept.
    EXPECT_EQ(d.MyBgSUS, (std::array<int, 5>{-1, 4, -1, 0, -1}));
}

// Copies a fully filled record, then changes the copy and checks that the source has not moved.
// The objects behind FateDate and FateDateTimeZone are the delicate part, because copying their
// pointers would tie the two records together.
TEST(MyData, AssignCopiesEverythingAndSharesNothing)
{
    TMyData src;
    setNonDefaults(src);
    src.NameSrc = u"王大明"_qs;
    src.Sex = 1;
    src.Key = 42;
    src.Memo = {u"m1"_qs, u"m2"_qs};
    src.TagList = {u"t"_qs};
    src.Photo = QByteArray("\x89PNG", 4);
    src.Longitude = 121.5;
    src.UseFG = true;
    // 立春 2024 falls at 16:27 in Taipei and 03:27 in New York: 10:00 on
    // 4 February is still the old year in Taipei and the new one in New York.
    src.FateDateTimeZone->SetID(u"America/New_York"_qs);
    src.FateDate->SetInputDateTime(at(2024, 2, 4, 10));
    const int newYear = src.FateDate->P4[0].FG();
    // Set by hand after the date, so the copy must take the stored value and not derive it from
    // the date again.
    src.MyP4[3].SetFG(7);

    TMyData copy(src);
    EXPECT_EQ(copy.NameSrc, src.NameSrc);
    EXPECT_EQ(copy.Sex, 1);
    EXPECT_EQ(copy.Key, 42);
    EXPECT_EQ(copy.Memo, src.Memo);
    EXPECT_EQ(copy.Photo, src.Photo);
    EXPECT_TRUE(copy.UseFG);
    EXPECT_EQ(copy.Longitude, 121.5);
    expectSettingsEqual(copy, src);
    EXPECT_EQ(copy.FateDate->InputDateTime(), src.FateDate->InputDateTime());
    EXPECT_EQ(copy.FateDateTimeZone->ID(), u"America/New_York"_qs);
    EXPECT_EQ(copy.FateDate->P4[0].FG(), newYear); // computed for the copied zone
    EXPECT_EQ(copy.MyP4[3].FG(), 7);

    // Changing the copy leaves the source alone.
    EXPECT_NE(copy.FateDate.get(), src.FateDate.get());
    // The copied date has to use the copy's own zone object. If it still pointed at the source's
    // zone, the Tokyo change below would not reach it, and it would be left dangling once the
    // source is destroyed.
    EXPECT_EQ(copy.FateDate->VadTimeZone(), copy.FateDateTimeZone.get());
    copy.FateDateTimeZone->SetID(u"Asia/Tokyo"_qs);
    copy.FateDate->SetYear(1990);
    copy.MyP4[3].SetFG(9);
    copy.Memo << u"m3"_qs;
    copy.AidName.clear();
    EXPECT_EQ(src.FateDateTimeZone->ID(), u"America/New_York"_qs);
    EXPECT_EQ(src.FateDate->Year(), 2024);
    EXPECT_EQ(src.MyP4[3].FG(), 7);
    EXPECT_EQ(src.Memo.size(), 2);
    EXPECT_EQ(src.AidName.size(), 4);

    // A copy that empties its lists before filling them would lose its own data here, so
    // self-assignment has to leave both memo lines in place.
    src.Assign(src);
    EXPECT_EQ(src.Memo.size(), 2);
}

// Takes place and zone from a zone object into the record's plain fields, then writes other values
// back out to a new object. Each direction uses one negative coordinate, so a lost sign shows up;
// the numbers are compared within 1e-6.
TEST(MyData, ZoneAndPlaceInAndOut)
{
    TVadTimeZone zone;
    zone.SetID(u"Europe/Paris"_qs);
    zone.Location().Longitude().SetValue(2.35);
    zone.Location().Latitude().SetValue(-48.85);
    zone.Location().SetToponym(u"巴黎"_qs);
    TMyData d;
    d.LoadFromVadTimeZone(zone);
    EXPECT_NEAR(d.Longitude, 2.35, 1e-6);
    EXPECT_NEAR(d.Latitude, -48.85, 1e-6);
    EXPECT_EQ(d.Toponym, u"巴黎"_qs);
    EXPECT_EQ(d.TimeZone, u"Europe/Paris"_qs);

    // The fields are given new values first, so the output cannot match by still holding what was
    // loaded above.
    d.Longitude = -73.5;
    d.Latitude = 40.25;
    d.Toponym = u"NY"_qs;
    d.TimeZone = u"America/New_York"_qs;
    TVadTimeZone out;
    d.SaveToVadTimeZone(out);
    EXPECT_NEAR(out.Location().Longitude().GetValue(), -73.5, 1e-6);
    EXPECT_NEAR(out.Location().Latitude().GetValue(), 40.25, 1e-6);
    EXPECT_EQ(out.Location().Toponym(), u"NY"_qs);
    EXPECT_EQ(out.ID(), u"America/New_York"_qs);
}

// ---- engine base and ages ----

class FateBaseAges : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Born on lunar 1990-12-20 at 10:00.
        person.FateDate->SetVadDate(0, 1990, 12, 20, 10, 0, 0);
        // A fatal failure in SetUp makes the framework skip the test body, so no age is checked
        // against a wrong birth date.
        ASSERT_EQ(person.FateDate->Year_(), 1990);
    }
    // Declared before the engine because the engine is built from its address. Members are
    // destroyed in reverse order, so the record also outlives the engine.
    TMyData person;
    TVadFateBase engine{&person};
};

// AccAgeBase fills all thirteen ages in one call and returns the one picked by its last argument.
// Here the flow date is lunar 1991-01-05 against a birth on lunar 1990-12-20: rule 0 gives 1991 -
// 1990 = 1, rule 1 gives one more, and rule 4 gives 0 because the lunar birthday has not come
// round.
TEST_F(FateBaseAges, AgesOfTheThirteenRules)
{
    TVadDate flow(false);
    flow.SetVadDate(0, 1991, 1, 5, 12, 0, 0);
    std::array<int, 13> ages{};
    EXPECT_EQ(engine.AccAgeBase(flow, ages, 0), 1);
    EXPECT_EQ(ages[0], 1);
    EXPECT_EQ(ages[1], 2);
    EXPECT_EQ(ages[4], 0);
    EXPECT_EQ(ages[5], 1);
    EXPECT_EQ(ages[12], 2);
    EXPECT_EQ(ages[2], 0); // both in 1991 of the Gregorian calendar
    EXPECT_EQ(engine.AccAgeBase(flow, ages, 12), 2);
    // Rules above 12 read rule 12.
    EXPECT_EQ(engine.AccAgeBase(flow, ages, 200), 2);

    // The four expected columns belong to rules 0, 4, 2 and 6, in that order: lunar year
    // difference, full lunar years, Gregorian year difference, full Gregorian years. On 2021-02-03
    // the lunar date 12-22 is past the birthday 12-20, so 2020 - 1990 gives 30 full years, while
    // the Gregorian birthday is a day away and 2021 - 1991 counts only 29.
    struct Case { int y, m, d; int lunarAge, fullLunar, gregAge, fullGreg; };
    const Case cases[] = {
        // Gregorian dates; birth is 1991-02-04 10:00 (lunar 1990-12-20), and
        // lunar 2021 begins on 12 February
        {2021, 2, 3, 30, 30, 30, 29},  // lunar 2020-12-22
        {2021, 2, 4, 30, 30, 30, 30},  // the Gregorian birthday has come (12:00 > 10:00)
        {2021, 2, 12, 31, 30, 30, 30}, // lunar new year
        {1991, 2, 4, 0, 0, 0, 0},
        {1985, 1, 1, -6, 0, -6, 0},    // before the birth: no full years
    };
    for (const Case &c : cases) {
        flow.SetInputDateTime(at(c.y, c.m, c.d));
        engine.AccAgeBase(flow, ages, 0);
        EXPECT_EQ(ages[0], c.lunarAge) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(ages[4], c.fullLunar) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(ages[2], c.gregAge) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(ages[6], c.fullGreg) << c.y << "-" << c.m << "-" << c.d;
        // Rules 8 and 10 give the same number, and so do 9 and 11, one higher. They count by
        // YearJ, which need not change on the same day as the lunar or the Gregorian year.
        EXPECT_EQ(ages[8], ages[10]);
        EXPECT_EQ(ages[9], ages[11]);
        EXPECT_EQ(ages[9], ages[8] + 1);
        EXPECT_EQ(ages[8], flow.YearJ - person.FateDate->YearJ);
    }
    flow.SetInputDateTime(at(1985, 1, 1));
    engine.AccAgeBase(flow, ages, 0);
    EXPECT_EQ(ages[12], 1); // birth after the flow instant
}

// SetAge stores the age and moves the flow date to the year in which that age is reached. Rule 1
// counts one higher than rule 0, so the same age of 30 falls a year earlier, in 2019 instead of
// 2020. Rule 4 needs a completed year: with the month taken into account, lunar 3-01 lies before
// the birthday 12-20 and 30 is reached only in 2021; without it the year is 2020.
TEST_F(FateBaseAges, SetAgePlacesTheFlowYear)
{
    const TVadDate &B = *person.FateDate;
    // A year of -1 means that calendar is not checked for the row, as a rule places the year in
    // one calendar only.
    struct Case { quint8 mode; bool accMonth; int lunarYear; int gregYear; };
    // Flow date on lunar 3-01: before the lunar birthday (12-20).
    const Case cases[] = {
        {0, true, 1990 + 30, -1},       {1, true, 1990 + 29, -1},
        {4, true, 1990 + 31, -1},       {4, false, 1990 + 30, -1},
        {5, true, 1990 + 31, -1},       {12, true, 1990 + 31, -1},
        {8, false, B.YearJ + 30, -1},   {9, false, B.YearJ + 29, -1},
        {2, false, -1, 1991 + 30},      {3, false, -1, 1991 + 29},
        {10, false, -1, B.YearJ + 30},  {11, false, -1, B.YearJ + 29},
    };
    for (const Case &c : cases) {
        // SetAge moves the flow date, so it is put back for each row. Its lunar month must still
        // be 3 afterwards.
        engine.FlowDate->SetVadDate(0, 2000, 3, 1, 12, 0, 0);
        engine.SetAge(30, c.accMonth, c.mode);
        EXPECT_EQ(engine.Age, 30);
        if (c.lunarYear >= 0) {
            EXPECT_EQ(engine.FlowDate->Year_(), c.lunarYear) << int(c.mode);
            EXPECT_EQ(engine.FlowDate->Month_(), 3) << int(c.mode);
        }
        if (c.gregYear >= 0)
            EXPECT_EQ(engine.FlowDate->Year(), c.gregYear) << int(c.mode);
    }
    // Gregorian full years: the flow date 2000-01-15 precedes the birthday 02-04.
    engine.FlowDate->SetInputDateTime(at(2000, 1, 15));
    // On 15 January the birthday of 4 February is still ahead, so 30 full years need 1991 + 31 =
    // 2022. From 15 March the birthday is past and 1991 + 30 = 2021 is enough.
    engine.SetAge(30, true, 6);
    EXPECT_EQ(engine.FlowDate->Year(), 1991 + 31);
    engine.FlowDate->SetInputDateTime(at(2000, 3, 15));
    engine.SetAge(30, true, 7);
    EXPECT_EQ(engine.FlowDate->Year(), 1991 + 30);
}

// Covers the calls that must leave the flow date untouched. A negative age is ignored completely;
// a rule above 12, a birth given as pillars, or an engine without a record still stores the age.
// The dates are compared exactly because no calculation should have run on them.
TEST_F(FateBaseAges, SetAgeThatChangesNothing)
{
    engine.Age = 5;
    engine.FlowDate->SetInputDateTime(at(2010, 6, 1));
    const double before = engine.FlowDate->InputDateTime();
    engine.SetAge(-1, true, 0);
    EXPECT_EQ(engine.Age, 5);
    EXPECT_EQ(engine.FlowDate->InputDateTime(), before);
    engine.SetAge(20, true, 13);
    EXPECT_EQ(engine.Age, 20);
    EXPECT_EQ(engine.FlowDate->InputDateTime(), before);
    person.UseFG = true;
    engine.SetAge(40, true, 0);
    EXPECT_EQ(engine.Age, 40);
    EXPECT_EQ(engine.FlowDate->InputDateTime(), before);

    TVadFateBase alone(nullptr);
    alone.SetAge(3, true, 0);
    EXPECT_EQ(alone.Age, 3);
    std::array<int, 13> ages{};
    TVadDate flow(false);
    // Without a record there is no birth to count from, so the result is 0.
    EXPECT_EQ(alone.AccAgeBase(flow, ages, 0), 0);
}

// AccAgeYearPP returns its results through fg and year. Age 0 under rule 0 is the birth year
// itself. Age 10 under rule 1 lies nine years on: 1990 + 9 = 1999, and the cycle number goes from
// 7 to 16.
TEST_F(FateBaseAges, AgeYearPillarLeavesTheFlowDateAlone)
{
    engine.FlowDate->SetInputDateTime(at(2015, 11, 30, 23, 30));
    engine.Age = 7;
    const double before = engine.FlowDate->InputDateTime();
    int fg = 0, year = 0;
    engine.AccAgeYearPP(0, fg, year, 0);
    EXPECT_EQ(year, 1990);
    EXPECT_EQ(fg, person.FateDate->P4[0].FG()); // 庚午, the birth year
    engine.AccAgeYearPP(10, fg, year, 1);
    EXPECT_EQ(year, 1999);
    EXPECT_EQ(fg, 16); // 己卯
    EXPECT_EQ(engine.FlowDate->InputDateTime(), before);
    EXPECT_EQ(engine.Age, 7);

    // Birth given as pillars: counted from the birth year pillar, not reduced.
    person.UseFG = true;
    // Nothing ties the pillars to a calendar year, so year comes back as -1. The number runs on
    // past one cycle of sixty: 60 + 7 - 1 = 66.
    engine.AccAgeYearPP(60, fg, year, 0);
    EXPECT_EQ(fg, 60 + person.FateDate->P4[0].FG() - 1);
    EXPECT_EQ(year, -1);
}

TEST(FateBase, IsActualAge)
{
    // Tries each value a quint8 can hold. The counter is an int because a quint8 would wrap from
    // 255 to 0 and the loop would not end.
    for (int m = 0; m < 256; ++m) {
        const bool actual = m == 0 || m == 2 || m == 4 || m == 6 || m == 8 || m == 10;
        EXPECT_EQ(TVadFateBase::IsActualAge(quint8(m)), actual) << m;
    }
}

TEST(FateBase, SharesTheRecordAndOwnsTheFlowDate)
{
    auto person = std::make_unique<TMyData>();
    {
        // The inner scope destroys the engine while the record is still needed. If the engine
        // deleted the record, the read after the scope would touch freed memory.
        TVadFateBase engine(person.get());
        EXPECT_EQ(engine.MyData_, person.get());
        ASSERT_NE(engine.FlowDate, nullptr);
        // The engine's own flow date uses the global zone, not the zone stored in the record.
        EXPECT_EQ(engine.FlowDate->VadTimeZone(), GlobeVadTimeZone);
    }
    EXPECT_EQ(person->SurName, 1); // still alive after the engine is gone
}

} // namespace
