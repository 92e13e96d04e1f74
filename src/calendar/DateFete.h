#pragma once
// Festivals, memorial days and deity birthdays on lunar dates, Gregorian dates
// and n-th weekdays of a Gregorian month.
#include "foundation/Lang.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

struct TFeteData {
    quint16 DateType = 0; // 0 lunar date, 1 Gregorian date, 2 n-th weekday of a Gregorian month
    quint16 Month = 0;
    quint16 Day = 0;      // lunar 0 = the month's last day; not read for DateType 2
    quint16 WeekNum = 0;  // DateType 2: 1..5 = first..fifth, 0 = last
    quint16 Week = 0;     // DateType 2: 1 = Sunday .. 7 = Saturday
    bool Holiday = false;
    bool FeteShow = false;
    QString Text;
};

// The calendar day a query asks about: its lunar and Gregorian dates.
struct TFeteDay {
    int Month_ = 0;       // lunar month (a leap month has its month's number)
    int Day_ = 0;         // lunar day
    int MonthDayAll_ = 0; // days of that lunar month
    int Year = 0;         // Gregorian
    int Month = 0;
    int Day = 0;
    int Week = 0; // 1 = Sunday .. 7 = Saturday
};

class TVadDate;

// The lunar and Gregorian date of the calendar day of a day number.
TFeteDay FeteDayOf(double DateTime);
// The day a date object shows (its computation clock).
TFeteDay FeteDayOf(const TVadDate &VadDate1);

// The built-in table as the XML text that LoadFromStr reads (Traditional Chinese).
const QString &FeteStr();

class TVadFete : public TVadLangItem {
public:
    // Registers with Parent1 (which then owns the object, when not null), loads the
    // built-in table and then the table of the current language.
    explicit TVadFete(TVadLang *Parent1);

    // With a language folder that folder's "Fete.dat", else the built-in table in
    // the current script (Traditional or Simplified).
    void InitLang() override;
    // One row per child of the root; an attribute a child lacks leaves that field
    // of the row as it was. Raises EVadError on text that is no XML document.
    void LoadFromStr(const QString &FeteStr1);
    // Loads PathFile + "Fete.dat". False, with the table unchanged, when the file
    // is missing, unreadable or malformed; a document without rows changes nothing.
    bool LoadFromFile(const QString &PathFile);
    // Writes PathFile + "Fete.dat" (root "TVadFete"); raises EVadFileError.
    void SaveToFile(const QString &PathFile) const;

    int FeteCount() const { return int(FeteData.size()); }
    // Texts of the shown rows falling on the day, in table order. DateType1 0 asks
    // the lunar calendar, 1 the Gregorian one (dates and weekday rows); others
    // find nothing.
    QStringList FeteList(int DateType1, const TFeteDay &Day1) const;
    bool IsHoliday(int DateType1, const TFeteDay &Day1) const;
    bool IsFeteShow(int DateType1, const TFeteDay &Day1) const;
    // Type 0 asks for a holiday row, 1 for a shown row; other types find nothing.
    bool IsBase(int Type, int DateType1, const TFeteDay &Day1) const;
    // The same for the day of a date object.
    QStringList FeteList(int DateType1, const TVadDate &VadDate1) const;
    bool IsHoliday(int DateType1, const TVadDate &VadDate1) const;
    bool IsFeteShow(int DateType1, const TVadDate &VadDate1) const;
    bool IsBase(int Type, int DateType1, const TVadDate &VadDate1) const;

    std::vector<TFeteData> FeteData;
};

// The program's festival table; created when the main window is first shown.
extern TVadFete *VadFete1;
