/*
 * Walks an almanac engine day by day through a date range and collects the matching days, with
 * their hours when persons are given. SeldayFind moves the engine's date, recomputes the engine
 * and hands the day to TFinder, which reads that current state and appends items and copy lines to
 * R_. A day holding a 節 can be visited twice, at midnight and just after the term. Loop and finder
 * share one date object, so the activity check is only right once AccSelday has run for the moment
 * set.
 */
#include "engines/selday/SeldayFind.h"

#include "calendar/Date.h"
#include "engines/selday/FateSelday.h"
#include "foundation/Consts.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDate>
#include <algorithm>
#include <cmath>

namespace {

// Moments are doubles counted in days, so these are fractions of a day.
constexpr double OneMinute = 1.0 / 1440;
constexpr double OneSecond = 1.0 / 86400;

QString PillarStr(const TPillar &P)
{
    return StemStr[P.TG()] + BranStr[P.DG()];
}

QString PlainDate(const TVadDate &D)
{
    return QStringLiteral("%1/%2/%3").arg(D.Year()).arg(D.Month()).arg(D.Day());
}

// Keeps references to the engine, its date and the options, so these must outlive the finder. It
// moves the date and does not put it back; SeldayFind does that.
class TFinder {
public:
    TFinder(TVadSelday &S, const TSeldayFindOp &Op) : S_(S), D_(*S.SeldayDate), Op_(Op) {}

    // One entry of the day that starts at Day; H is the hour of a 節 on it
    // (-1: none), After the part after that term.
    void AddItem(double Day, int H, bool After)
    {
        // Week runs from 1 while the filter is indexed from 0, so Week 1 tests entry 0. The range
        // test comes first to keep the index inside the array.
        if (D_.Week < 1 || D_.Week > 7 || !Op_.Week[size_t(D_.Week - 1)])
            return;
        const bool match = Op_.AndMode ? S_.HaveUseAnd(Op_.SelUseNo) : S_.HaveUseOr(Op_.SelUseNo, -1);
        if (!match)
            return;
        const bool multi = !Op_.Persons.empty();
        QStringList check;
        int n = 0;
        if (multi)
            n = AccFiveKillDay(Op_.Persons, D_, Op_.HouseSeat4, Op_.NoSueyPoh, check);
        // Without persons the activity match alone decides. With persons a nonzero count drops the
        // day, and its hours with it, unless Test asks for the findings.
        if (!(Op_.Test || !multi || n == 0))
            return;

        TSeldayFindItem it;
        it.Moment = D_.InputDateTime();
        it.DayHeader = multi;
        it.Text1 = (Op_.ShowDate ? Op_.ShowDate(it.Moment) : PlainDate(D_)) + QStringLiteral(".") + WeekStr[D_.Week];
        R_.Lines << it.Text1;
        const QString sep = Op_.DateSeparator;
        it.Text2 = VadFormat(QStringLiteral("%s%d%s%s%d%s%d%s (%s.%s.%s)"),
                             {QStringLiteral("農"), int(D_.Year_()), sep, EMonthStr[D_.EMonth() ? 1 : 0],
                              int(D_.Month_()), sep, int(D_.Day_()),
                              After ? QStringLiteral("（") + JH0ABStr[1] + QStringLiteral("）") : QString(),
                              PillarStr(D_.P4[0]), PillarStr(D_.P4[1]), PillarStr(D_.P4[2])});
        if (multi && Op_.Test) {
            THSWC h;
            const TSeldayPerson &p = Op_.Persons.front();
            SetHSWCDay(p.FG % 10, p.FG % 12, D_, h);
            const QString r = GetHSWCStr(QString(), h);
            if (!r.isEmpty())
                check << r;
        }
        it.Text = it.Text2;
        if (Op_.Test) {
            it.Test = check.join(QString()).remove(QLatin1Char('\n'));
            it.Text += QStringLiteral(": ") + it.Test;
        }
        if (!it.Text.isEmpty())
            R_.Lines << it.Text;
        const QString dayCheck = check.join(QString());
        R_.Items.push_back(std::move(it));
        // AddHours moves D_ to other hours, so the day's own item must be complete before this
        // call.
        if (multi)
            AddHours(Day, H, After, dayCheck);
    }

    void AddHours(double Day, int H, bool After, const QString &DayCheck)
    {
        int first = 0, last = 12;
        // H / 2 is the last slot of the part before the term. With H = 9 that part takes slots 0
        // to 4 (hours 0 to 8) and the later part slots 5 to 12 (from hour 10), so no slot is
        // listed twice.
        if (H >= 0) {
            if (After)
                first = H / 2 + 1;
            else
                last = H / 2;
        }
        const int mode = D_.DateOp.HourMode() == 1 ? 1 : 0;
        for (int s = first; s <= last; ++s) {
            const int hour = SelForHour[size_t(mode)][size_t(s)];
            // Slot 12 is -1 in mode 1, which leaves twelve hours; mode 0 adds hour 23.
            if (hour < 0)
                continue;
            QStringList check;
            D_.SetInputDateTime(Day + hour / 24.0);
            const int hb = D_.P4[3].DG();
            // Branches 1 to 7 run from 子 to 午. The test needs only the date, so a dropped slot
            // skips the recomputing below.
            if (Op_.NoAfternoon && (hb < 1 || hb > 7))
                continue;
            S_.AccSelday();
            const int m = AccFiveKillHour(Op_.Persons, D_, Op_.HouseSeat4, check);
            if (Op_.Test) {
                THSWC h;
                // front() is valid because AddItem comes here only with persons. The remainders
                // split a sexagenary number: 13 gives stem 3 and branch 1.
                const TSeldayPerson &p = Op_.Persons.front();
                SetHSWCHour(p.FG % 10, p.FG % 12, D_, h);
                const QString r = GetHSWCStr(QString(), h);
                if (!r.isEmpty())
                    check << r;
            }
            if (!(Op_.Test || m == 0))
                continue;
            if (!DayCheck.isEmpty())
                check.prepend(DayCheck);
            TSeldayFindItem it;
            it.Moment = D_.InputDateTime();
            it.IsHour = true;
            const QString all = check.join(QString()).remove(QLatin1Char('\n'));
            // The mark is searched in the joined text, so a bad finding of the day marks its hours
            // too.
            it.Bad = all.contains(msgBadStr);
            it.Text2 = SpaceStr + PillarStr(D_.P4[3]) + DateLabelStr[3];
            it.Text = it.Text2;
            if (Op_.Test) {
                it.Test = all;
                it.Text = it.Text2 + (it.Bad ? msgBadStr : QString()) + QStringLiteral(": ") + all;
            }
            R_.Lines << it.Text;
            R_.Items.push_back(std::move(it));
        }
    }

    TVadSelday &S_;
    TVadDate &D_;
    const TSeldayFindOp &Op_;
    TSeldayFindResult R_;
};

} // namespace

TSeldayFindResult SeldayFind(TVadSelday &Selday, const TSeldayFindOp &Op, const std::atomic<bool> *Stop,
                             const std::function<void(double)> &Progress)
{
    TVadDate &date = *Selday.SeldayDate;
    // Dropping the time of day makes both end days count in full; the ends may come in either
    // order.
    double d0 = std::floor(Op.StartDate), d9 = std::floor(Op.EndDate);
    if (d0 > d9)
        std::swap(d0, d9);
    const double savedInput = date.InputDateTime();
    const TUseDateType savedType = date.UseDateType();
    const bool savedPhaseOnly = date.PhaseEclipseOnly();
    // The engine reads the moon phase and eclipses, never the planets.
    date.SetPhaseEclipseOnly(true);
    date.SetUseDateType(TUseDateType::Input);

    TFinder f(Selday, Op);
    int count = 0;
    for (double day = d0; day <= d9; day += 1) {
        // The flag carries no other data, so relaxed order is enough. What was found before the
        // stop is still returned.
        if (Stop && Stop->load(std::memory_order_relaxed)) {
            f.R_.Stopped = true;
            break;
        }
        double d = day;
        bool after = false;
        for (;;) {
            date.SetInputDateTime(d);
            double T = 0;
            int H = -1;
            const int jt = date.JHnToday;
            // An even index is a 節, and T is its moment on this day. Otherwise T stays 0, and one
            // of the two breaks below ends the day after a single pass.
            if (jt >= 0 && jt % 2 == 0) {
                H = date.JHHour(jt);
                T = day + (H * 3600 + date.JHMin(jt) * 60 + date.JHSec(jt)) / 86400.0;
            }
            Selday.AccSelday();
            f.AddItem(day, H, after);
            if (after || T <= d)
                break;
            // A term in the day's last minute still gives its after-term part,
            // from the day's last second.
            d = std::min(T + OneMinute, day + 1 - OneSecond);
            // A term at 9:30:00 gives a second pass at 9:31:00, one at 23:59:30 a pass at
            // 23:59:59. If the cap leaves no time after the term, there is no second part.
            if (d <= T)
                break;
            after = true;
        }
        if (++count % 100 == 0 && Progress)
            Progress(day);
    }
    date.SetUseDateType(savedType);
    date.SetInputDateTime(savedInput);
    date.SetPhaseEclipseOnly(savedPhaseOnly); // planets again, at the restored moment
    // Recomputed last, so the engine's results belong to the restored date and not to the last day
    // searched.
    Selday.AccSelday();
    return std::move(f.R_);
}
