// The program's start registers every chart control by its class name.
#include "ShellTestEnv.h"

#include "ui/Objects.h"

#include <gtest/gtest.h>

TEST(AppStart, ChartControlsRegisteredByName)
{
    apptest::TProgramFolder folder;
    for (const char *name : {"TVadCustomPaint", "TVadCompass", "TVadMpBg", "TVadMpBgHi", "TVadMpGv", "TVadMpName",
                             "TVadMpDivin", "TVadMpPlum", "TVadMpBgDivin", "TVadMpCMDJ", "TVadMpSixz", "TVadMpGold",
                             "TVadMpHouse", "TVadMpHouseO", "TVadCalendarMonth", "TVadCalendarFG", "TVadCalendar", "TVadYearCalendar",
                             "TVadCalendarScroll", "TVadYearCalendarScroll", "TVadMpDate",
                             "TVadDateLayout"})
        EXPECT_TRUE(IsVadClassRegistered(QString::fromLatin1(name))) << name;
}
