#pragma once
// The good-day search: steps an almanac engine through every day of a range
// and keeps the days whose suitable activities match, in plain or
// multi-person mode. Runs on any thread; it uses only the engine it is given.
#include "engines/selday/SeldayCheck.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <vector>

class TVadSelday;

struct TSeldayFindOp {
    std::vector<int> SelUseNo;      // ticked activities
    bool AndMode = true;            // 全含; false: 任一
    std::array<bool, 7> Week{true, true, true, true, true, true, true}; // Sunday first
    double StartDate = 0, EndDate = 0;
    std::vector<TSeldayPerson> Persons;
    bool Test = false;              // keep every day and hour with its findings
    int HouseSeat4 = -1;
    bool NoAfternoon = false;
    bool NoSueyPoh = false;
    // The day as the system shows it; "yyyy/M/d" when not set.
    std::function<QString(double)> ShowDate;
    QString DateSeparator = QStringLiteral("/");
};

struct TSeldayFindItem {
    double Moment = 0;
    bool DayHeader = false;  // a day of a multi-person search (no page)
    bool IsHour = false;
    bool Bad = false;        // an hour whose findings hold the bad mark
    QString Text1, Text2, Test; // date line, result line, findings
    QString Text;            // the result text copied
};

struct TSeldayFindResult {
    std::vector<TSeldayFindItem> Items;
    QStringList Lines;       // the copied text, line by line
    bool Stopped = false;
};

// Hours of the 13 double-hour slots by hour mode (late 子 at 23 in mode 0).
inline constexpr std::array<std::array<int, 13>, 2> SelForHour{{
    {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23},
    {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, -1},
}};

// Runs the search on Selday's date (restored at the end). Stop is read once
// per day; Progress(day) is called every 100 days.
TSeldayFindResult SeldayFind(TVadSelday &Selday, const TSeldayFindOp &Op, const std::atomic<bool> *Stop = nullptr,
                             const std::function<void(double)> &Progress = {});
