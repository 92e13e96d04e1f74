/*
 * Tests the TMyCMDJ record and the TVadCMDJ engine that calculates from it. The record tests cover
 * its XML payload, its place copied to and from a time zone, and Init and Assign. The options
 * object works on the record's own date, so date options are saved and loaded through it. The
 * chart tests set the moment through SetMoment, call AccCMDJ and then read results such as Inning,
 * TP and UsesPos; after a change to the record or the person they call AccCMDJ again.
 */
#include "engines/cmdj/FateCMDJ.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

namespace {

void SetMoment(TVadCMDJ &E, int Y, int Mo, int D, int H, int Mi = 0)
{
    // The time is added as a fraction of a day: 23:30 is 1410 minutes, and 1410 / 1440 gives
    // 0.979.
    E.MyCMDJ->CMDJDate->SetInputDateTime(VadEncodeDate(Y, Mo, D) + (H * 60 + Mi) / 1440.0);
}

TEST(MyCMDJ, DataPayload)
{
    TMyCMDJ rec;
    rec.GonStep = {1, 2, 3, 4};
    const QString text = rec.GetDataXML();
    EXPECT_TRUE(text.contains(QStringLiteral("MyCMDJ")));
    TMyCMDJ other;
    other.SetDataXML(text);
    EXPECT_EQ(other.GonStep, rec.GonStep);

    struct Case {
        QString Text;
        std::array<int, 4> Steps;
    };
    // Attribute names are the array indexes. The second text has no attribute 2, so its third step
    // becomes 0 and the result is 5, 6, 0, 7.
    const Case cases[] = {
        {QString(), {0, 0, 0, 0}},
        {QStringLiteral("<?xml version=\"1.0\"?><MyCMDJ><GonStep 0=\"5\" 1=\"6\" 3=\"7\"/></MyCMDJ>"), {5, 6, 0, 7}},
        {QStringLiteral("<?xml version=\"1.0\"?><MyCMDJ><Other 0=\"5\"/></MyCMDJ>"), {0, 0, 0, 0}},
        {QStringLiteral("<?xml version=\"1.0\"?><MyCMDJ/>"), {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        TMyCMDJ r;
        // Filled with 9 first, so a step that SetDataXML failed to reset would be seen.
        r.GonStep = {9, 9, 9, 9};
        r.SetDataXML(c.Text);
        EXPECT_EQ(r.GonStep, c.Steps) << c.Text.toStdString();
    }
    TMyCMDJ bad;
    bad.GonStep = {3, 3, 3, 3};
    // The text breaks off inside an attribute. The steps are cleared before the error leaves, so
    // the old 3s don't survive a failed load.
    EXPECT_THROW(bad.SetDataXML(QStringLiteral("<?xml version=\"1.0\"?><MyCMDJ><GonStep 0=\"1")), EVadError);
    EXPECT_EQ(bad.GonStep, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(MyCMDJ, ZoneCopies)
{
    TVadTimeZone zone;
    zone.Location().Longitude().SetValue(121.5);
    zone.Location().Latitude().SetValue(25.0);
    TMyCMDJ rec;
    // A zero coordinate leaves the zone's own value alone, so 121.5 and 25.0 survive while the
    // toponym and zone name are still written.
    rec.Longitude = 0;
    rec.Latitude = 0;
    rec.Toponym = QStringLiteral("台北");
    rec.TimeZone = QStringLiteral("Asia/Tokyo");
    rec.SaveToVadTimeZone(zone);
    EXPECT_DOUBLE_EQ(zone.Location().Longitude().GetValue(), 121.5);
    EXPECT_DOUBLE_EQ(zone.Location().Latitude().GetValue(), 25.0);
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("台北"));
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Tokyo"));
    // Each coordinate is decided by itself: the longitude is replaced, while the latitude, still 0
    // in the record, leaves 25.0 in the zone.
    rec.Longitude = 139.75;
    rec.SaveToVadTimeZone(zone);
    EXPECT_DOUBLE_EQ(zone.Location().Longitude().GetValue(), 139.75);

    TMyCMDJ back;
    back.LoadFromVadTimeZone(zone);
    EXPECT_DOUBLE_EQ(back.Longitude, 139.75);
    EXPECT_DOUBLE_EQ(back.Latitude, 25.0);
    EXPECT_EQ(back.Toponym, QStringLiteral("台北"));
    EXPECT_EQ(back.TimeZone, QStringLiteral("Asia/Tokyo"));
}

TEST(MyCMDJ, InitAndAssign)
{
    TMyCMDJ src;
    // A new record has -1 for all four innings, not 0, which is itself a valid inning.
    EXPECT_EQ(src.UserInning, (std::array<int, 4>{-1, -1, -1, -1}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(src.MyCMDJP4[i].FG(), src.CMDJDate->P4[i].FG());
    src.Key = 7;
    src.ItemText = QStringLiteral("問事");
    src.CMDJDate->SetInputDateTime(VadEncodeDate(2001, 2, 3) + 0.5);
    src.UseFG = true;
    // Setting the number in the sixty cycle also settles TG, which repeats every ten: 37 gives 7,
    // checked on the copy below.
    src.MyCMDJP4[2].SetFG(37);
    src.UserInning = {1, 2, 3, 4};
    src.GonStep = {0, 1, 0, 2};
    src.UserGon5 = 6;
    src.Memo = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    TMyCMDJ dst;
    dst.Assign(src);
    EXPECT_EQ(dst.Key, 7);
    EXPECT_EQ(dst.ItemText, src.ItemText);
    EXPECT_DOUBLE_EQ(dst.CMDJDate->InputDateTime(), src.CMDJDate->InputDateTime());
    // Compares the pointers: the copy needs a date object of its own, or changing one record would
    // move the other's moment.
    EXPECT_NE(dst.CMDJDate, src.CMDJDate);
    EXPECT_TRUE(dst.UseFG);
    EXPECT_EQ(dst.MyCMDJP4[2].FG(), 37);
    EXPECT_EQ(dst.MyCMDJP4[2].TG(), 7);
    EXPECT_EQ(dst.UserInning, src.UserInning);
    EXPECT_EQ(dst.GonStep, src.GonStep);
    EXPECT_EQ(dst.UserGon5, 6);
    EXPECT_EQ(dst.Memo, src.Memo);
    dst.Init();
    EXPECT_FALSE(dst.UseFG);
    EXPECT_EQ(dst.Key, 0);
    EXPECT_TRUE(dst.Memo.isEmpty());
}

TEST(CMDJOpDate, DateOptionsTravelWithTheElement)
{
    TMyCMDJ rec;
    // Set to 0 first, so the 1 read after construction can only come from the options object's
    // constructor.
    rec.CMDJDate->DateOp.SetHourMode(0);
    TVadCMDJOp op(rec.CMDJDate);
    EXPECT_EQ(rec.CMDJDate->DateOp.HourMode(), 1);
    rec.CMDJDate->DateOp.SetYearChangeMode(2);
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MpOp"));
    op.SaveToXML(doc.Root());
    TVadXMLItem *cls = doc.Root()->GetItems(0);
    // Stops here if the element is empty, because the next line reads its first child.
    ASSERT_GT(cls->GetCount(), 0);
    EXPECT_EQ(cls->GetItems(0)->Name().compare(QStringLiteral("TVadDateOp"), Qt::CaseInsensitive), 0);

    TMyCMDJ rec2;
    TVadCMDJOp op2(rec2.CMDJDate);
    op2.LoadFromXML(doc.Root());
    EXPECT_EQ(rec2.CMDJDate->DateOp.YearChangeMode(), 2);
    // Assign makes the target use the source's date.
    TVadCMDJOp op3(nullptr);
    // Unlike TMyCMDJ::Assign, which gives the copy a separate date, this shares the pointer.
    op3.Assign(op);
    EXPECT_EQ(op3.CMDJDate_, rec.CMDJDate);
}

TEST(CMDJEngine, HandPillarsReplaceTheDatesOnlyWhileOn)
{
    TMyData person;
    TVadCMDJ e(&person);
    SetMoment(e, 2024, 5, 20, 10);
    // The date's own pillars are kept before any calculation, as the reference for switching the
    // hand pillars off again.
    std::array<int, 4> own{};
    for (int i = 0; i < 4; ++i)
        own[i] = e.MyCMDJ->CMDJDate->P4[i].FG();
    e.AccCMDJ();
    const auto innings = e.Inning;

    e.MyCMDJ->UseFG = true;
    const int hand[4] = {11, 22, 33, 44};
    for (int i = 0; i < 4; ++i)
        e.MyCMDJ->MyCMDJP4[i].SetFG(hand[i]);
    e.AccCMDJ();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e.MyCMDJ->CMDJDate->P4[i].FG(), hand[i]);
    // Hand pillars overwrite those in the date, yet the innings still match the run without them.
    EXPECT_EQ(e.Inning, innings);
    // The third hand pillar is 33. It lies in the group of ten from 31 to 40, whose first number
    // is 31.
    EXPECT_EQ(e.FGTu[2], 31);
    // A second run with hand pillars still takes its innings from the moment.
    e.AccCMDJ();
    EXPECT_EQ(e.Inning, innings);

    e.MyCMDJ->UseFG = false;
    e.AccCMDJ();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e.MyCMDJ->CMDJDate->P4[i].FG(), own[i]);
    EXPECT_EQ(e.Inning, innings);
}

// IsDay and IsDGCM depend on the chart type together with the inning mode of that type. They
// answer straight from the current settings, so no calculation is needed between the changes.
TEST(CMDJEngine, ShownChartRules)
{
    TMyData person;
    TVadCMDJ e(&person);
    EXPECT_EQ(e.VadMpCMDJType, TVadMpCMDJType::Hour);
    e.VadCMDJOp->InnMode = 5;
    EXPECT_TRUE(e.IsDGCM());
    EXPECT_FALSE(e.IsDay());
    e.VadMpCMDJType = TVadMpCMDJType::Day;
    EXPECT_TRUE(e.IsDay());
    EXPECT_FALSE(e.IsDGCM());
    e.VadCMDJOp->DayInnMode = 3;
    EXPECT_FALSE(e.IsDay());
}

// 23:30 on the 12th and 00:30 on the 13th must agree in day pillar, innings and TP, since the day
// changes at 23:00 here.
TEST(CMDJEngine, LateRatHourUsesTheNextDay)
{
    TVadCMDJ late(nullptr);
    SetMoment(late, 2024, 3, 12, 23, 30);
    late.AccCMDJ();
    TVadCMDJ next(nullptr);
    SetMoment(next, 2024, 3, 13, 0, 30);
    next.AccCMDJ();
    EXPECT_EQ(late.MyCMDJ->CMDJDate->P4[2].FG(), next.MyCMDJ->CMDJDate->P4[2].FG());
    EXPECT_EQ(late.Inning, next.Inning);
    EXPECT_EQ(late.TP, next.TP);
}

TEST(CMDJEngine, Matter14FollowsThePersonRecord)
{
    TMyData person;
    TVadCMDJ withPerson(&person);
    TVadCMDJ alone(nullptr);
    // Sums of text lengths over 28 days with six hours each, 168 moments. Summing avoids depending
    // on one moment at which both sexes might give the same length.
    int man = 0, woman = 0, none = 0;
    for (int day = 1; day <= 28; ++day)
        for (int hour = 1; hour < 24; hour += 4) {
            SetMoment(withPerson, 2022, 8, day, hour);
            SetMoment(alone, 2022, 8, day, hour);
            // The engine was given the address of this record, so a changed Sex takes effect at
            // the next AccCMDJ without a new engine.
            person.Sex = 1;
            withPerson.AccCMDJ();
            man += int(withPerson.UsesPos[3][14].size());
            person.Sex = 0;
            withPerson.AccCMDJ();
            woman += int(withPerson.UsesPos[3][14].size());
            alone.AccCMDJ();
            none += int(alone.UsesPos[3][14].size());
        }
    EXPECT_GT(man, 0);
    EXPECT_GT(woman, 0);
    EXPECT_NE(man, woman);
    EXPECT_EQ(none, 0);
}

} // namespace
