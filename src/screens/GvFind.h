#pragma once
// The Zi Wei search's work: steps a private copy of the natal engine in double
// hours from midnight of the first day to midnight of the last day and runs a
// condition with a runner bound to that copy. Built on the main thread from
// the shared engine; run on a worker, it touches nothing shared.
#include <QtCore/QString>
#include <atomic>
#include <functional>
#include <memory>

class TVadDate;
class TVadFate;
class TVadProg;
class TGvFindHost;

// One moment whose chart satisfies the condition, in the values its lines need.
struct TGvFindHit {
    double DateTime = 0; // the stepped date's moment (the item's tag)
    int Week = 0;
    int Year_ = 0, Month_ = 0, Day_ = 0, EMonth = 0; // lunar date
    int HourDG = 0;                                   // branch of the hour pillar
};

class TGvFind {
public:
    // Copies the person record, the chart options and the flow date of Source;
    // the word options go to the copy's computations.
    TGvFind(const TVadFate &Source, int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound);
    ~TGvFind();
    TGvFind(const TGvFind &) = delete;
    TGvFind &operator=(const TGvFind &) = delete;

    // FindMode 0 steps the flow date, 1 the birth date. First and Last are
    // any moments of the first and last day (swapped when out of order).
    // Hit is called for each hit, Progress with the current moment at most
    // every 100 steps and at least every 50 ms; Stop is read between steps.
    // Returns the number of steps run.
    int Run(int FindMode, const QString &Prog, double First, double Last, const std::atomic<bool> *Stop,
            const std::function<void(const TGvFindHit &)> &Hit, const std::function<void(double)> &Progress);

    // The script text of one condition: an if-command whose child outputs "ok".
    static QString ConditionScript(const QString &Prog);
    // Whether the copy's chart at its current dates satisfies Prog.
    bool Test(const QString &Prog);

    TVadFate &Fate() { return *FFate; }
    TVadDate &SearchDate(int FindMode);
    void AccFate();

private:
    std::unique_ptr<TVadFate> FFate;
    std::unique_ptr<TGvFindHost> FHost;
    std::unique_ptr<TVadProg> FProg;
    int FWord[4];
};
