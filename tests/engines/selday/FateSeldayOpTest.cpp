/*
 * Checks the options for choosing days: defaults, XML storage and copying. TVadSeldayOp keeps a
 * pointer to a date it does not own, and resets, saves and loads that date's options along with
 * its own. Three integers are stored in the XML, while the show and order tables live only in
 * memory. A null date is accepted, and the tests that do not look at date options make use of
 * that.
 */
#include "engines/selday/FateSeldayOp.h"

#include "calendar/Date.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

namespace {

TEST(SeldayOp, DefaultsHideTheThreeGenerals)
{
    TVadDate date(false, 45000.5);
    // Both date options are changed first because building the options object resets them; the
    // hour mode must drop from 1 to 0.
    date.DateOp.SetHourMode(1);
    date.DateOp.SetYearChangeMode(2);
    TVadSeldayOp op(&date);
    EXPECT_EQ(op.SeldayDate_, &date);
    EXPECT_EQ(date.DateOp.HourMode(), 0);
    EXPECT_EQ(date.DateOp.YearChangeMode(), TDateOp().YearChangeMode());
    EXPECT_EQ(op.SeldayBookMode, 0);
    EXPECT_EQ(op.UseKaiShiZT, 1);
    EXPECT_EQ(op.DivinMode, 0);
    // Everything is shown except indexes 150, 151 and 152.
    for (int i = 0; i < SelGodBadCount; ++i)
        EXPECT_EQ(op.SelGodBadShow[i], i < 150 || i > 152) << i;
    for (int i = 0; i < SelGodGoodCount; ++i) {
        EXPECT_TRUE(op.SelGodGoodShow[i]);
        EXPECT_EQ(op.SelGodGoodOrder[i], i);
    }
    for (int i = 0; i < SelUseCount; ++i) {
        EXPECT_TRUE(op.SelUseShow[i]);
        EXPECT_EQ(op.SelUseOrder[i], i);
    }
    // The order tables start as the identity, each slot holding its own index.
    EXPECT_EQ(op.SelGodBadOrder[168], 168);
}

TEST(SeldayOp, InitResetsRunTimeSettings)
{
    TVadSeldayOp op(nullptr);
    op.SelGodBadShow[151] = true;
    op.SelUseOrder[0] = 7;
    op.UseKaiShiZT = 0;
    op.Init();
    EXPECT_FALSE(op.SelGodBadShow[151]);
    EXPECT_EQ(op.SelUseOrder[0], 0);
    EXPECT_EQ(op.UseKaiShiZT, 1);
}

TEST(SeldayOp, SaveWritesDateOptionsThenThreeIntegers)
{
    TVadDate date(false, 45000.5);
    TVadSeldayOp op(&date);
    op.SeldayBookMode = 1;
    op.DivinMode = 1;
    // Hiding an entry must add nothing to the file, so the element count below stays at four.
    op.SelGodGoodShow[3] = false; // run-time only
    TVadXMLDocument doc;
    op.SaveToXML(doc.Root());
    TVadXMLItem *cls = doc.Root()->GetItems(0);
    ASSERT_EQ(cls->Name(), QStringLiteral("TVadSeldayOp"));
    ASSERT_EQ(cls->GetCount(), 4);
    EXPECT_EQ(cls->GetItems(0)->Name(), QStringLiteral("TVadDateOp"));
    const char *names[] = {"SeldayBookMode", "UseKaiShiZT", "DivinMode"};
    // The middle value is the default of UseKaiShiZT; the outer two were set above.
    const char *values[] = {"1", "1", "1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cls->GetItems(i + 1)->Name(), QString::fromLatin1(names[i]));
        EXPECT_EQ(cls->GetItems(i + 1)->GetProp(QStringLiteral("Data")), QString::fromLatin1(values[i]));
    }
}

TEST(SeldayOp, RoundTripCarriesDateOptions)
{
    TVadDate date(false, 45000.5);
    TVadSeldayOp op(&date);
    op.SeldayBookMode = 1;
    op.UseKaiShiZT = 0;
    // This has to come after op is built, since its constructor resets the date options.
    date.DateOp.SetYearChangeMode(2);
    TVadXMLDocument doc;
    op.SaveToXML(doc.Root());

    TVadDate date2(false, 45000.5);
    TVadSeldayOp op2(&date2);
    // The year change mode travels through op2's pointer into date2, and op2 stays bound to that
    // date.
    op2.LoadFromXML(doc.Root());
    EXPECT_EQ(op2.SeldayBookMode, 1);
    EXPECT_EQ(op2.UseKaiShiZT, 0);
    EXPECT_EQ(op2.DivinMode, 0);
    EXPECT_EQ(date2.DateOp.YearChangeMode(), 2);
    EXPECT_EQ(op2.SeldayDate_, &date2);
}

TEST(SeldayOp, MissingChildrenKeepValuesAndFileValuesAreClamped)
{
    TVadSeldayOp op(nullptr);
    op.UseKaiShiZT = 0;
    op.DivinMode = 1;
    TVadXMLDocument doc;
    TVadXMLItem *cls = XMLOpClassAdd(doc.Root(), QStringLiteral("TVadSeldayOp"));
    // With only this child present, the other two options must keep the values set above.
    XMLOpWriteInt(cls, QStringLiteral("SeldayBookMode"), 1);
    op.LoadFromXML(doc.Root());
    EXPECT_EQ(op.SeldayBookMode, 1);
    EXPECT_EQ(op.UseKaiShiZT, 0);
    EXPECT_EQ(op.DivinMode, 1);

    TVadXMLDocument bad;
    cls = XMLOpClassAdd(bad.Root(), QStringLiteral("TVadSeldayOp"));
    // Each option is limited to 0 and 1, so 7 and 2 become 1 and -3 becomes 0.
    XMLOpWriteInt(cls, QStringLiteral("SeldayBookMode"), 7);
    XMLOpWriteInt(cls, QStringLiteral("UseKaiShiZT"), -3);
    XMLOpWriteInt(cls, QStringLiteral("DivinMode"), 2);
    op.LoadFromXML(bad.Root());
    EXPECT_EQ(op.SeldayBookMode, 1);
    EXPECT_EQ(op.UseKaiShiZT, 0);
    EXPECT_EQ(op.DivinMode, 1);

    // No element, an empty document, no item: nothing changes.
    TVadXMLDocument other;
    // An element of another class must not be mistaken for ours.
    XMLOpClassAdd(other.Root(), QStringLiteral("TVadCMDJOp"));
    op.SeldayBookMode = 0;
    op.LoadFromXML(other.Root());
    TVadXMLDocument empty;
    op.LoadFromXML(empty.Root());
    op.LoadFromXML(nullptr);
    EXPECT_EQ(op.SeldayBookMode, 0);
    EXPECT_EQ(op.DivinMode, 1);
}

TEST(SeldayOp, DeleteRemovesOnlyOurElement)
{
    TVadSeldayOp op(nullptr);
    TVadXMLDocument doc;
    XMLOpClassAdd(doc.Root(), QStringLiteral("TVadCMDJOp"));
    op.SaveToXML(doc.Root());
    ASSERT_EQ(doc.Root()->GetCount(), 2);
    op.DeleteFromXML(doc.Root());
    ASSERT_EQ(doc.Root()->GetCount(), 1);
    EXPECT_EQ(doc.Root()->GetItems(0)->Name(), QStringLiteral("TVadCMDJOp"));
}

// Assign() copies the pointer, not the date, so afterwards dst works on a and no longer on b. That
// date has to outlive dst, which holds here because both dates are declared first and destroyed
// last. The tables kept out of the XML are copied too.
TEST(SeldayOp, AssignRebindsToTheOtherDate)
{
    TVadDate a(false, 45000.5), b(false, 45000.5);
    TVadSeldayOp src(&a), dst(&b);
    src.SeldayBookMode = 1;
    src.SelGodBadShow[150] = true;
    src.SelUseOrder[0] = 5;
    dst.Assign(src);
    EXPECT_EQ(dst.SeldayDate_, &a);
    EXPECT_EQ(dst.SeldayBookMode, 1);
    EXPECT_TRUE(dst.SelGodBadShow[150]);
    EXPECT_EQ(dst.SelUseOrder[0], 5);
}

} // namespace
