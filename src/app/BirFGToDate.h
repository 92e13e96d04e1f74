#pragma once
// The pillars-to-date search: every date and hour within a range of years
// whose four pillars equal a record's, on a thread of its own with a date
// object of its own. Rows, progress and the end reach the caller's thread
// as queued calls; destroying the object stops and joins the thread.
#include "calendar/DateTypes.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;
class TVadDate;
class TVadTimeZone;

class TBirFGToDate {
public:
    struct TRow {
        double InputDateTime = 0; // the moment as entered, to rebuild the date
        double DateTime = 0;      // the date object's instant
        int HourDG = 0;
    };
    // Sexagenary numbers of year, month, day, hour, and the hour's branch.
    struct TTarget {
        std::array<int, 4> FG{};
        int HourDG = 0;
        static TTarget FromPillars(const TPillar4 &P4);
    };

    TBirFGToDate();
    ~TBirFGToDate();
    TBirFGToDate(const TBirFGToDate &) = delete;
    TBirFGToDate &operator=(const TBirFGToDate &) = delete;

    // Starts a search over a snapshot of Source's options and zone and of the
    // pillars; false while one runs. The callbacks run on the calling thread.
    bool Start(const TVadDate &Source, const TPillar4 &P4, int Y1, int Y2);
    // The search ends after its current step; the end callback still runs.
    void Stop() { FindStop = true; }
    bool Running() const;
    // Waits for the thread to finish (queued calls not yet delivered are kept).
    void Join();

    std::function<void(const TRow &Row)> OnRow;
    std::function<void(int Year)> OnYear;
    std::function<void()> OnEnd;
    std::atomic<bool> FindStop{false};

    // The search body on the calling thread: d is the search's date object.
    // Row gets d at each match, Year each year scanned; Stop is read between
    // years and between days.
    static void Search(TVadDate &d, const TTarget &Target, int Y1, int Y2, const std::atomic<bool> &Stop,
                       const std::function<void(const TVadDate &)> &Row, const std::function<void(int)> &Year);

private:
    // Set from the start until the end step is queued: the thread may still
    // be finishing when the end step runs, and a new search may start then.
    std::atomic<bool> FBusy{false};
    std::unique_ptr<QObject> FContext;
    std::unique_ptr<QThread> FThread;
};
