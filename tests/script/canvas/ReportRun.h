#pragma once
// The shipped report scripts run as the records screen runs them: the
// script of a language loaded with cleared variables, the canvas handler
// registered on the runner, the report written into the temporary folder.
#include "script/runner/Prog.h"
#include "foundation/ProgramFolderPaths.h"
#include <QtCore/QString>
#include <array>

namespace reporttest {

// A fixed birth: person, place and local civil time.
struct ReportBirth {
    const char *Key;      // short name for test traces
    const char *Name;     // the person's name (Latin, so every language may show it)
    int Sex;              // 1 male, 0 female
    int Year, Month, Day, Hour, Minute;
    const char *Zone;     // IANA zone
    const char *Toponym;
    double Longitude;     // east positive
    double Latitude;      // north positive
};

// Taipei 1984 (male), Sydney 1990 (female), Tromsø 1975 above the polar
// circle, where the Placidus cusps cannot be computed.
inline constexpr std::array<ReportBirth, 3> ReportBirths{{
    {"Taipei", "Lin Wen-hao", 1, 1984, 2, 5, 12, 0, "Asia/Taipei", "Taipei", 121.5, 25.05},
    {"Sydney", "Olivia Hart", 0, 1990, 7, 15, 8, 30, "Australia/Sydney", "Sydney", 151.21, -33.87},
    {"Tromso", "Erik Nilsen", 1, 1975, 6, 10, 14, 0, "Europe/Oslo", "Tromso", 18.96, 69.65},
}};

struct ReportResult {
    QString Doc;         // the runner's document (DocResult)
    TProgError Error;
    bool Written = false; // <Name>.htm exists in the temporary folder
    QString Picture;      // TempPath + <Name>.png when the run wrote it, else empty
};

// Runs prog/<Lang>/<Name>/<Name>.prg on ReportBirths[Birth], stored with the
// house system HouseSys, with the language's tables and vocabulary switched
// on for the run.
ReportResult RunReport(const QString &Lang, const QString &Name, int Birth = 0, int HouseSys = 0);
// The same on a birth of the caller's.
ReportResult RunReport(const QString &Lang, const QString &Name, const ReportBirth &Birth, int HouseSys = 0);

// The page as a golden file keeps it: the image folder (the style's link) as "IMAGE/".
QString GoldenText(const ReportResult &Result);

// The Julian day (UT) of a fixed birth.
double ReportBirthJD(int Birth);

} // namespace reporttest
