/*
 * Checks that the fields five record types share survive a copy and are cleared again by Init. One
 * template drives each type through the same path: fill a source, Assign it to a second record,
 * compare both, then reset the copy. The text passed as Kind is added to each failure message,
 * because the same expectation lines run for all five types.
 */
#include "engines/FateBase.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/house/FateHouseRec.h"

#include "calendar/DateFunc.h"

#include <gtest/gtest.h>

namespace fate_base_rec_test {

// The list fields are appended to, not replaced, so the record must have empty lists on entry; a
// second call would leave two entries and fail expectFilled.
void fillCommon(TCustomMyRec &R)
{
    R.Key = 42;
    R.ClassText = QStringLiteral("類");
    R.ItemText = QStringLiteral("項");
    R.Longitude = 121.5;
    R.Latitude = -25.25;
    R.Toponym = QStringLiteral("台北");
    R.TimeZone = QStringLiteral("Asia/Taipei");
    R.UseTimeZone = true;
    R.CreateDate = 730000.5;
    R.Memo << QStringLiteral("m");
    R.Note << QStringLiteral("n");
    R.VarList << QStringLiteral("v=1");
    R.TagList << QStringLiteral("t");
}

void expectFilled(const TCustomMyRec &R, const char *Kind)
{
    EXPECT_EQ(R.Key, 42) << Kind;
    EXPECT_EQ(R.ClassText, QStringLiteral("類")) << Kind;
    EXPECT_EQ(R.ItemText, QStringLiteral("項")) << Kind;
    EXPECT_DOUBLE_EQ(R.Longitude, 121.5) << Kind;
    EXPECT_DOUBLE_EQ(R.Latitude, -25.25) << Kind;
    EXPECT_EQ(R.Toponym, QStringLiteral("台北")) << Kind;
    EXPECT_EQ(R.TimeZone, QStringLiteral("Asia/Taipei")) << Kind;
    EXPECT_TRUE(R.UseTimeZone) << Kind;
    EXPECT_DOUBLE_EQ(R.CreateDate, 730000.5) << Kind;
    EXPECT_EQ(R.Memo, QStringList{QStringLiteral("m")}) << Kind;
    EXPECT_EQ(R.Note, QStringList{QStringLiteral("n")}) << Kind;
    EXPECT_EQ(R.VarList, QStringList{QStringLiteral("v=1")}) << Kind;
    EXPECT_EQ(R.TagList, QStringList{QStringLiteral("t")}) << Kind;
}

// Before must be read from the clock ahead of the Init call. Init stamps CreateDate with the
// current time, so the check is a lower bound and not an exact value.
void expectReset(const TCustomMyRec &R, double Before, const char *Kind)
{
    EXPECT_EQ(R.Key, 0) << Kind;
    EXPECT_TRUE(R.ClassText.isEmpty()) << Kind;
    EXPECT_TRUE(R.ItemText.isEmpty()) << Kind;
    EXPECT_EQ(R.Longitude, 0) << Kind;
    EXPECT_EQ(R.Latitude, 0) << Kind;
    EXPECT_TRUE(R.Toponym.isEmpty()) << Kind;
    EXPECT_TRUE(R.TimeZone.isEmpty()) << Kind;
    EXPECT_FALSE(R.UseTimeZone) << Kind;
    EXPECT_GE(R.CreateDate, Before) << Kind;
    EXPECT_TRUE(R.Memo.isEmpty()) << Kind;
    EXPECT_TRUE(R.Note.isEmpty()) << Kind;
    EXPECT_TRUE(R.VarList.isEmpty()) << Kind;
    EXPECT_TRUE(R.TagList.isEmpty()) << Kind;
}

// Every common field travels through Assign and is reset by Init.
template <class Rec>
void checkCommonPart(const char *Kind)
{
    Rec Src;
    Src.Init();
    fillCommon(Src);
    Rec Dst;
    Dst.Init();
    Dst.Assign(Src);
    expectFilled(Dst, Kind);
    // The source is checked again after the copy, so an Assign that moved or cleared its argument
    // would fail here.
    expectFilled(Src, Kind);
    const double Before = VadNow();
    Dst.Init();
    expectReset(Dst, Before, Kind);
}

} // namespace fate_base_rec_test

TEST(CustomMyRec, EveryRecordKindCopiesAndResetsTheCommonPart)
{
    using namespace fate_base_rec_test;
    checkCommonPart<TMyBgDivin>("BgDivin");
    checkCommonPart<TMyGvDivin>("GvDivin");
    checkCommonPart<TMyDivin>("Divin");
    checkCommonPart<TMyPlum>("Plum");
    checkCommonPart<TMyHouse>("House");
}
