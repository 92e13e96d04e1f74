#pragma once
// The Qi Men search's work: steps a private copy of the Qi Men engine through
// 12 or 13 moments a day and tests the picked chart kinds, palaces, plates,
// doors, stars, gods, patterns and void palaces. Built on the main thread from
// the shared engine; run on a worker, it touches nothing shared.
#include <QtCore/QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class TMyData;
class TVadCMDJ;

inline constexpr int CMDJLayoutCount = 74;

// The picks read when "搜尋" is pressed, and the two switches.
struct TCMDJFindOp {
    std::array<bool, 4> CMDJType{};
    std::array<bool, 8> Seat8{};
    std::array<bool, 12> HourDG{};
    std::array<bool, 10> DayTG{}, HourTG{}, TP{}, DP{};
    std::array<bool, 8> CMDJDoor{};
    std::array<bool, 9> CMDJStar9{};
    std::array<bool, 8> CMDJGod8{};
    std::array<bool, 4> SpaceDie{};
    std::array<bool, CMDJLayoutCount> CMDJLayout{}, NotCMDJLayout{};
    bool CMDJTypeAnd = false; // "同時有"
    bool Seat8And = false;
};

struct TCMDJFindHit {
    double DateTime = 0; // the record date's converted moment (the item's tag)
    int Kind = 3;        // the last matching chart kind
    QString KindText;    // letters of the matching kinds, e.g. 日時
    int Week = 0;
    int Year_ = 0, Month_ = 0, Day_ = 0, EMonth = 0;
    QString HourText;
};

class TCMDJFind {
public:
    // Copies the question record, its date and the options of Source; Person
    // is the shared person record the engine reads (copied; may be null).
    TCMDJFind(const TVadCMDJ &Source, const TMyData *Person);
    ~TCMDJFind();
    TCMDJFind(const TCMDJFind &) = delete;
    TCMDJFind &operator=(const TCMDJFind &) = delete;

    // Days of First..Last (whole parts, swapped when out of order); Progress
    // gets the current day after every fifth day and at least every 50 ms;
    // Stop is read before each day. Returns the number of moments computed.
    int Run(const TCMDJFindOp &Op, double First, double Last, const std::atomic<bool> *Stop,
            const std::function<void(const TCMDJFindHit &)> &Hit, const std::function<void(double)> &Progress);
    // The hours searched on a day: 0, 2 .. 22, and 23 unless the hour mode is 1.
    std::vector<int> Hours() const;
    // Sets the moment, recomputes and tests it; true with Hit filled on a hit.
    bool TestMoment(const TCMDJFindOp &Op, double Moment, TCMDJFindHit &Hit);
    // Whether chart kind S of the current computation matches.
    bool TestKind(const TCMDJFindOp &Op, int S) const;
    bool TestPalace(const TCMDJFindOp &Op, int S, int P) const;

    TVadCMDJ &Engine() { return *FEngine; }

private:
    std::unique_ptr<TMyData> FPerson;
    std::unique_ptr<TVadCMDJ> FEngine;
};
