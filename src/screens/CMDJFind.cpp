/*
 * Searches a span of days by setting a private engine to one moment after another and testing each
 * computed chart. Run walks the days and hours, TestMoment recomputes and combines the chart
 * kinds, TestKind combines the palaces, and TestPalace checks the single criteria. The last two
 * read whatever the engine computed last, so they mean something only after AccCMDJ has run for
 * the wanted moment. All of them share FEngine, so one object must not be used by two threads at
 * once.
 */
#include "screens/CMDJFind.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "engines/cmdj/FateCMDJ.h"
#include "foundation/Consts.h"

#include <QtCore/QElapsedTimer>
#include <cmath>
#include <vector>

namespace {

// Nine-palace number (mod 9) of the eight palaces 坎 艮 震 巽 離 坤 兌 乾.
constexpr std::array<int, 8> Gon9Of{1, 8, 3, 4, 0, 2, 7, 6};
// The palace (0 坎 .. 7 乾) of each branch, 亥 0 .. 戌 11.
constexpr std::array<int, 12> PalaceOfBran{7, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7};

// An index outside the array counts as not picked, so an engine value without a button fails the
// test instead of reading past the end.
bool picked(const auto &A, int I)
{
    return I >= 0 && I < int(A.size()) && A[size_t(I)];
}

// A group with no pick is no restriction: callers ask this first and skip the test when it is
// false.
bool any(const auto &A)
{
    for (bool b : A)
        if (b)
            return true;
    return false;
}

} // namespace

// FPerson is declared before FEngine, so the copy exists when the engine receives its pointer and
// is destroyed after the engine.
TCMDJFind::TCMDJFind(const TVadCMDJ &Source, const TMyData *Person)
    : FPerson(Person ? std::make_unique<TMyData>(*Person) : nullptr),
      FEngine(std::make_unique<TVadCMDJ>(FPerson.get()))
{
    FEngine->VadCMDJOp->Assign(*Source.VadCMDJOp);
    TMyCMDJ &m = *FEngine->MyCMDJ;
    m.Assign(*Source.MyCMDJ);
    m.CMDJDateTimeZone->Assign(*Source.MyCMDJ->CMDJDateTimeZone);
    // The date's options (hour mode included) and type, on its own zone.
    TVadDate &d = *m.CMDJDate;
    // The copy's own zone is remembered before Assign and put back after it, so the date does not
    // end up on the source's zone.
    TVadTimeZone *z = d.VadTimeZone();
    d.Assign(*Source.MyCMDJ->CMDJDate);
    d.SetVadTimeZone(z);
    d.SetUseDateType(TUseDateType::Input); // the moment as entered
}

// Defined here because the header only forward-declares the types that the unique_ptr members
// delete.
TCMDJFind::~TCMDJFind() = default;

std::vector<int> TCMDJFind::Hours() const
{
    std::vector<int> h;
    for (int i = 0; i < 24; i += 2)
        h.push_back(i);
    if (FEngine->MyCMDJ->CMDJDate->DateOp.HourMode() != 1)
        h.push_back(23);
    return h;
}

bool TCMDJFind::TestPalace(const TCMDJFindOp &Op, int S, int P) const
{
    const TVadCMDJ &e = *FEngine;
    const TVadDate &d = *e.MyCMDJ->CMDJDate;
    // Plates, stars and patterns are indexed by n, doors and gods by P: palace 4 (離) gives n = 0,
    // since 9 mod 9 is 0.
    const int n = Gon9Of[size_t(P)];
    const bool futu = e.VadCMDJOp->FuTuMode == 1;
    // In this mode the stem equal to FuTu of the chart counts as 1, so it matches a pick of 甲 and
    // no longer its own button.
    auto stem = [&](int T) { return futu && T == e.FuTu[size_t(S)] ? 1 : T; };
    if (any(Op.TP) && !picked(Op.TP, stem(e.TP[size_t(S)][size_t(n)])))
        return false;
    if (any(Op.DP) && !picked(Op.DP, stem(e.DP[size_t(S)][size_t(n)])))
        return false;
    if (any(Op.HourDG) && !picked(Op.HourDG, d.P4[3].DG()))
        return false;
    if (any(Op.HourTG) && !picked(Op.HourTG, d.P4[3].TG()))
        return false;
    if (any(Op.DayTG) && !picked(Op.DayTG, d.P4[2].TG()))
        return false;
    if (any(Op.CMDJDoor) && !picked(Op.CMDJDoor, e.DoorAtPos(S, P)))
        return false;
    if (any(Op.CMDJStar9) && !picked(Op.CMDJStar9, e.CMDJStar9[size_t(S)][size_t(n)]))
        return false;
    if (any(Op.CMDJGod8) && !picked(Op.CMDJGod8, e.GodAtPos(S, P)))
        return false;
    const QString &lay = e.Layout[size_t(S)][size_t(n)];
    if (any(Op.CMDJLayout)) {
        bool hit = false; // an empty pattern string fails
        // Each character is one pattern number, counted from '0': '<' is 12. A character below '0'
        // gives a negative number, which picked rejects.
        for (QChar c : lay)
            hit = hit || picked(Op.CMDJLayout, c.unicode() - u'0');
        if (!hit)
            return false;
    }
    if (any(Op.NotCMDJLayout))
        for (QChar c : lay)
            if (picked(Op.NotCMDJLayout, c.unicode() - u'0'))
                return false;
    // All four entries are checked whatever S is, so an excluded void rejects the palace in every
    // chart kind.
    for (int u = 0; u < 4; ++u) {
        if (!Op.SpaceDie[size_t(u)])
            continue;
        // Brought into 0..11 even from a negative value. The void covers this branch and the next:
        // -1 becomes 11, the next wraps to 0, and both lie in palace 7.
        const int v = ((e.Vacant[size_t(u)] % 12) + 12) % 12;
        if (PalaceOfBran[size_t(v)] == P || PalaceOfBran[size_t((v + 1) % 12)] == P)
            return false;
    }
    return true;
}

bool TCMDJFind::TestKind(const TCMDJFindOp &Op, int S) const
{
    const bool some = any(Op.Seat8);
    int need = 0, count = 0;
    for (int p = 0; p < 8; ++p) {
        if (some && !Op.Seat8[size_t(p)])
            continue;
        ++need;
        if (!TestPalace(Op, S, p))
            continue;
        ++count;
        // "同時有" with no palace picked means any palace.
        if (!Op.Seat8And || !some)
            return true;
    }
    // With two palaces picked and "同時有" on, need is 2, so one match is not enough. In the other
    // mode this line is reached only when nothing matched.
    return Op.Seat8And && some && count == need;
}

bool TCMDJFind::TestMoment(const TCMDJFindOp &Op, double Moment, TCMDJFindHit &Hit)
{
    TVadDate &d = *FEngine->MyCMDJ->CMDJDate;
    d.SetInputDateTime(Moment);
    FEngine->AccCMDJ();
    int kinds = 0, matched = 0;
    // Kind and KindText may be changed even when the result is false, as when only some of the
    // required kinds match.
    Hit.KindText.clear();
    for (int s = 0; s < 4; ++s) {
        if (!Op.CMDJType[size_t(s)])
            continue;
        ++kinds;
        if (!TestKind(Op, s))
            continue;
        ++matched;
        Hit.Kind = s;
        Hit.KindText += DateLabelStr[s];
    }
    if (kinds == 0 || (Op.CMDJTypeAnd ? matched != kinds : matched < 1))
        return false;
    Hit.DateTime = d.DateTime();
    Hit.Week = d.Week;
    Hit.Year_ = d.Year_();
    Hit.Month_ = d.Month_();
    Hit.Day_ = d.Day_();
    Hit.EMonth = d.EMonth();
    Hit.HourText = d.ShowHour();
    return true;
}

int TCMDJFind::Run(const TCMDJFindOp &Op, double First, double Last, const std::atomic<bool> *Stop,
                   const std::function<void(const TCMDJFindHit &)> &Hit,
                   const std::function<void(double)> &Progress)
{
    if (First > Last)
        std::swap(First, Last);
    // floor, not a plain cast, so that a negative moment such as -0.5 belongs to day -1 and not to
    // day 0.
    const int f = int(std::floor(First)), l = int(std::floor(Last));
    const std::vector<int> hours = Hours();
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    for (int day = f, n = 0; day <= l; ++day) {
        if (Stop && Stop->load())
            break;
        for (int h : hours) {
            TCMDJFindHit hit;
            if (TestMoment(Op, day + h / 24.0, hit) && Hit)
                Hit(hit);
            // Counts computed moments, hits or not; days skipped by Stop are not included.
            ++done;
        }
        if (Progress && (++n % 5 == 0 || clock.elapsed() >= 50)) {
            Progress(day);
            clock.restart();
        }
    }
    return done;
}
