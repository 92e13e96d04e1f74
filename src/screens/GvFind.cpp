/*
 * Tests a script condition against the chart of one moment after another, on an engine that
 * belongs to the search alone. The constructor copies the dates and options; Run then sets the
 * stepped date, recomputes the chart and calls Test, in that order, since Test judges the chart as
 * last computed. Scripts reach the engine through the host, which hands out the private copy and
 * recalculates it with the stored word options.
 */
#include "screens/GvFind.h"

#include "calendar/Date.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "script/runner/Prog.h"
#include "script/runner/ProgHost.h"

#include <QtCore/QElapsedTimer>
#include <cmath>

// The runner's host over the private engine only.
class TGvFindHost : public TProgHost {
public:
    explicit TGvFindHost(TGvFind &Find1) : Find(Find1) {}
    TVadFate *VadFate() override { return &Find.Fate(); }
    void AccFate() override { Find.AccFate(); }
    TGvFind &Find;
};

namespace {
// Copies a date's options, type and moment but keeps its own zone.
void copyDate(TVadDate &D, const TVadDate &S)
{
    // Whatever Assign does to the zone, D gets its own object back before the moment is set.
    TVadTimeZone *z = D.VadTimeZone();
    D.Assign(S);
    D.SetVadTimeZone(z);
    D.SetInputDateTime(S.InputDateTime());
}
} // namespace

TGvFind::TGvFind(const TVadFate &Source, int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound)
    : FFate(std::make_unique<TVadFate>(nullptr, nullptr)), FHost(std::make_unique<TGvFindHost>(*this)),
      FProg(std::make_unique<TVadProg>(FHost.get())),
      FWord{UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound}
{
    FFate->MyData_->Assign(*Source.MyData_);
    copyDate(*FFate->MyData_->FateDate, *Source.MyData_->FateDate);
    FFate->VadFateOp->Assign(*Source.VadFateOp);
    copyDate(*FFate->FlowDate, *Source.FlowDate);
    FProg->IsThread = true; // never pumps the main loop
}

// Defaulted here, where the types held by the unique_ptr members are complete.
TGvFind::~TGvFind() = default;

TVadDate &TGvFind::SearchDate(int FindMode)
{
    return FindMode == 1 ? *FFate->MyData_->FateDate : *FFate->FlowDate;
}

void TGvFind::AccFate()
{
    FFate->AccFate(FWord[0], FWord[1], FWord[2], FWord[3]);
}

QString TGvFind::ConditionScript(const QString &Prog)
{
    // The leading space makes ok a child of the condition line, so it is output only on a hit.
    return ProgCmdStr[1] + QStringLiteral(":") + Prog + QStringLiteral("\r\n ok");
}

bool TGvFind::Test(const QString &Prog)
{
    FProg->LoadFromText(ConditionScript(Prog));
    FProg->ProgRun(true);
    // A condition the runner cannot evaluate outputs nothing: no hit.
    return !FProg->DocResult.isEmpty();
}

int TGvFind::Run(int FindMode, const QString &Prog, double First, double Last, const std::atomic<bool> *Stop,
                 const std::function<void(const TGvFindHit &)> &Hit, const std::function<void(double)> &Progress)
{
    if (First > Last)
        std::swap(First, Last);
    const double d0 = std::floor(First), d1 = std::floor(Last);
    TVadDate &d = SearchDate(FindMode);
    d.SetUseDateType(TUseDateType::Input);
    // Twelve steps a day plus the closing midnight: 100.3 to 101.9 becomes 100 to 101 and takes 13
    // steps.
    const int steps = int(std::lround((d1 - d0) * 12)) + 1;
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    for (int i = 0; i < steps; ++i) {
        if (Stop && Stop->load())
            break;
        // Computed from d0 each time, so rounding errors do not add up over a long range.
        d.SetInputDateTime(d0 + i / 12.0);
        AccFate();
        if (Test(Prog) && Hit) {
            TGvFindHit h;
            h.DateTime = d.DateTime();
            h.Week = d.Week;
            h.Year_ = d.Year_();
            h.Month_ = d.Month_();
            h.Day_ = d.Day_();
            h.EMonth = d.EMonth();
            h.HourDG = d.P4[3].DG();
            Hit(h);
        }
        ++done;
        if (Progress && (done % 100 == 0 || clock.elapsed() >= 50)) {
            Progress(d.InputDateTime());
            clock.restart();
        }
    }
    return done;
}
