#include "app/BirFGToDate.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "rules/FateFunc.h"

#include <QtCore/QObject>
#include <QtCore/QThread>
#include <cmath>

TBirFGToDate::TTarget TBirFGToDate::TTarget::FromPillars(const TPillar4 &P4)
{
    TTarget t;
    for (int i = 0; i < 4; ++i)
        t.FG[i] = P4[i].FG();
    t.HourDG = P4[3].DG();
    return t;
}

namespace {

// One day, d at some time of it: the hours of the target's branch that give
// all four pillars. True when a row was made.
bool addDate(TVadDate &d, const TBirFGToDate::TTarget &t, const std::function<void(const TVadDate &)> &Row)
{
    if (d.P4[1].FG() != t.FG[1] || d.P4[2].FG() != t.FG[2])
        return false;
    // The zi hour is tried at both ends of the day.
    int hours[2] = {0, 23};
    int n = 2;
    if (t.HourDG != 1) {
        hours[0] = BranToHour(t.HourDG);
        n = 1;
    }
    bool found = false;
    for (int i = 0; i < n; ++i) {
        d.SetHour(hours[i]);
        if (d.P4[0].FG() == t.FG[0] && d.P4[1].FG() == t.FG[1] && d.P4[2].FG() == t.FG[2] &&
            d.P4[3].FG() == t.FG[3]) {
            Row(d);
            found = true;
        }
    }
    return found;
}

} // namespace

void TBirFGToDate::Search(TVadDate &d, const TTarget &Target, int Y1, int Y2, const std::atomic<bool> &Stop,
                          const std::function<void(const TVadDate &)> &Row, const std::function<void(int)> &Year)
{
    for (int y = Y1; y <= Y2; ++y) {
        // Mid-summer of lunar year y lies well inside the sexagenary year
        // that begins in the spring of Gregorian year y.
        d.SetVadDate(0, y, 6, 15, 0, 0, 0, 0);
        if (d.P4[0].FG() == Target.FG[0]) {
            d.SetVadDate(0, y - 1, 6, 15, 0, 0, 0, 0);
            const double t1 = d.DateTime();
            d.SetVadDate(0, y + 1, 6, 15, 0, 0, 0, 0);
            const double t2 = d.DateTime();
            for (double n = std::trunc(t1); n <= std::trunc(t2) && !Stop; n += 1) {
                d.SetInputDateTime(n);
                // On the day a solar term begins the month changes during the
                // day: the later month is tried at 23:59.
                if (!addDate(d, Target, Row) && d.JHnToday >= 0) {
                    d.SetHour(23);
                    d.SetMinute(59);
                    addDate(d, Target, Row);
                }
            }
        }
        if (Stop)
            break;
        if (Year)
            Year(y);
    }
}

TBirFGToDate::TBirFGToDate() : FContext(std::make_unique<QObject>()) {}

TBirFGToDate::~TBirFGToDate()
{
    FindStop = true;
    Join();
}

bool TBirFGToDate::Running() const
{
    return FBusy;
}

void TBirFGToDate::Join()
{
    if (FThread)
        FThread->wait();
}

bool TBirFGToDate::Start(const TVadDate &Source, const TPillar4 &P4, int Y1, int Y2)
{
    if (Running())
        return false;
    Join();
    FindStop = false;
    FBusy = true;
    // Snapshots: the thread never reads the record, its zone or its pillars.
    auto zone = std::make_shared<TVadTimeZone>();
    zone->Assign(Source.VadTimeZone() ? *Source.VadTimeZone() : *GlobeVadTimeZone);
    auto d = std::make_shared<TVadDate>(Source, false);
    d->SetVadTimeZone(zone.get());
    d->SetAccEphemeris(false);
    const TTarget target = TTarget::FromPillars(P4);
    QObject *ctx = FContext.get();
    FThread.reset(QThread::create([this, ctx, zone, d, target, Y1, Y2] {
        Search(
            *d, target, Y1, Y2, FindStop,
            [this, ctx](const TVadDate &m) {
                const TRow r{m.InputDateTime(), m.DateTime(), m.P4[3].DG()};
                QMetaObject::invokeMethod(ctx, [this, r] { if (OnRow) OnRow(r); }, Qt::QueuedConnection);
            },
            [this, ctx](int y) {
                QMetaObject::invokeMethod(ctx, [this, y] { if (OnYear) OnYear(y); }, Qt::QueuedConnection);
            });
        FBusy = false;
        QMetaObject::invokeMethod(ctx, [this] { if (OnEnd) OnEnd(); }, Qt::QueuedConnection);
    }));
    FThread->start();
    return true;
}
