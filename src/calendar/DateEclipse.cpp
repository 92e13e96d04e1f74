#include "calendar/DateEclipse.h"

#include "calendar/DateFunc.h"
#include "calendar/EphEclipse.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace dateeclipsedetail {

bool seeIn(const double *table, int count, double JD)
{
    const double day = std::trunc(JD);
    const double *end = table + count;
    const double *p = std::lower_bound(table, end, day, [](double e, double d) { return std::trunc(e) < d; });
    return p != end && std::trunc(*p) == day && *p - std::trunc(*p) > 0;
}

// The day test: a Julian day of the date's clock on the date of J.
bool onDate(double t, double J)
{
    return std::trunc(t + 0.5) == std::trunc(J + 0.5);
}

// A J2000 day count in TT as a Julian day of the date's clock: the eclipse
// calculators work in dynamical time.
double clockJD(double t, double TimeZoneBias)
{
    return TimeZoneBias + t - dt_T(t) + J2000;
}

// Per-thread memos of the lunation values the day steps compute: a phase
// instant depends only on its quarter number and a lunar eclipse only on its
// full moon's number, so the days of a month share them. Each slot keeps the
// values of the computation itself.
struct TPhaseSlot {
    long long Quarter = LLONG_MIN;
    double T = 0;
};
thread_local std::array<TPhaseSlot, 16> phaseMemo;

struct TLunarEclipseSlot {
    double FullMoon = NAN; // floor((c - 4) / 29.5306) of the day
    std::array<double, 7> lT{};
    QString LX;
};
thread_local std::array<TLunarEclipseSlot, 4> lunarEclipseMemo;

// T of the phase angle Quarter / 4 turns, J2000 days in TT.
double phaseT(long long Quarter)
{
    TPhaseSlot &slot = phaseMemo[size_t(Quarter & 15)];
    if (slot.Quarter != Quarter) {
        slot.Quarter = Quarter;
        slot.T = XL::MS_aLon_t((double(Quarter) / 4) * pi2) * 36525;
    }
    return slot.T;
}

const TLunarEclipseSlot &lunarEclipse(double FullMoon)
{
    // Slot from the number mod 4, kept defined for a non-finite date.
    double r = std::fmod(FullMoon, 4.0);
    r = std::isfinite(r) ? (r < 0 ? r + 4 : r) : 0;
    TLunarEclipseSlot &slot = lunarEclipseMemo[size_t(r) & 3];
    if (!(slot.FullMoon == FullMoon)) {
        ysPL.lecMax(XL::MS_aLon_t2(FullMoon * pi2 + M_PI) * 36525);
        slot.FullMoon = FullMoon;
        slot.lT = ysPL.lT;
        slot.LX = ysPL.LX;
    }
    return slot;
}

} // namespace dateeclipsedetail
using namespace dateeclipsedetail;

void DateEclipseMemoClear()
{
    phaseMemo.fill(TPhaseSlot());
    lunarEclipseMemo.fill(TLunarEclipseSlot());
}

bool AccSeeSolarEclipse(double JD)
{
    return seeIn(SeeSolarEclipse, SeeSolarEclipseCount, JD);
}

bool AccSeeMoonEclipse(double JD)
{
    return seeIn(SeeMoonEclipse, SeeMoonEclipseCount, JD);
}

void AccMoonPhaseSXL(double DateTime, double TimeZoneBias, TMoonPhase &MoonPhase)
{
    MoonPhase.MoonPhaseType = TMoonPhaseType::None;
    const double J = VadDateToJD(DateTime);
    int Y, M, D, h, n, s;
    JDToDate(J, Y, M, D, h, n, s);
    const int N0 = int2((Y - 2000) * 12.368266739669749);
    for (int k = M - 1; k <= M; k++) {
        for (int j = 1; j <= 4; j++) {
            const double T = phaseT(4LL * (N0 + k) + (j - 1));
            const double ph = TimeZoneBias + T + J2000 - dt_T(T);
            if (onDate(ph, J)) {
                MoonPhase.MoonPhaseType = static_cast<TMoonPhaseType>(j);
                MoonPhase.DateTime = JDToVadDate(ph);
                return;
            }
        }
    }
}

void AccSolarEclipse(double DateTime, double TimeZoneBias, TSolarEclipse &SolarEclipse)
{
    SolarEclipse.EclipseType = TSolarEclipseType::None;
    SolarEclipse.See = false;
    const double J = VadDateToJD(DateTime);
    int Y, M, D, h, n, s;
    JDToDate(J, Y, M, D, h, n, s);
    double c = XL::MS_aLon_t2(std::floor((DateToJD(Y, M, 0, 0, 0, 0) - J2000 + 8) / 29.5306) * pi2) * 36525;
    for (int round = 0; round < 2; round++) {
        TEclipseFeature F = ecFast(c);
        if (F.lx != QStringLiteral("N") && onDate(clockJD(F.jd, TimeZoneBias), J)) {
            switch (F.lx.at(0).unicode()) {
            case 'T': SolarEclipse.EclipseType = TSolarEclipseType::TotalEclipse; break;
            case 'P': SolarEclipse.EclipseType = TSolarEclipseType::PartialEclipse; break;
            case 'A': SolarEclipse.EclipseType = TSolarEclipseType::AnnularEclipse; break;
            case 'H': SolarEclipse.EclipseType = TSolarEclipseType::FullAnnularEclipse; break;
            default: break;
            }
            rsGS.init(c, 7);
            F = rsGS.feature(c);
            SolarEclipse.StartDateTime = JDToVadDate(clockJD(F.gk3.R, TimeZoneBias));
            SolarEclipse.DateTime = JDToVadDate(clockJD(F.jd, TimeZoneBias));
            SolarEclipse.EndDateTime = JDToVadDate(clockJD(F.gk4.R, TimeZoneBias));
            SolarEclipse.See = AccSeeSolarEclipse(clockJD(F.jd, 0));
        }
        c = F.jd + 29.5306;
    }
}

void AccMoonEclipse(double DateTime, double TimeZoneBias, TMoonEclipse &MoonEclipse)
{
    MoonEclipse.EclipseType = TMoonEclipseType::None;
    MoonEclipse.See = false;
    const double J = VadDateToJD(DateTime);
    const double c = J - J2000;
    const TLunarEclipseSlot &e = lunarEclipse(std::floor((c - 4) / 29.5306));
    const auto &lT = e.lT;
    if (lT[3] == 0 || lT[4] == 0)
        return;
    if (!onDate(clockJD(lT[3], TimeZoneBias), J) && !onDate(clockJD(lT[4], TimeZoneBias), J))
        return;
    if (e.LX == QStringLiteral("全"))
        MoonEclipse.EclipseType = TMoonEclipseType::TotalEclipse;
    else if (e.LX == QStringLiteral("偏"))
        MoonEclipse.EclipseType = TMoonEclipseType::PartialEclipse;
    else
        MoonEclipse.EclipseType = TMoonEclipseType::PenumbralEclipse;
    MoonEclipse.StartDateTime = JDToVadDate(clockJD(lT[3], TimeZoneBias));
    MoonEclipse.DateTime = JDToVadDate(clockJD(lT[1], TimeZoneBias));
    MoonEclipse.EndDateTime = JDToVadDate(clockJD(lT[4], TimeZoneBias));
    MoonEclipse.See = AccSeeMoonEclipse(clockJD(lT[1], 0));
    // A visible eclipse belongs to the day of its middle only.
    if (MoonEclipse.See && std::trunc(DateTime) != std::trunc(MoonEclipse.DateTime)) {
        MoonEclipse.EclipseType = TMoonEclipseType::None;
        MoonEclipse.See = false;
    }
}

void AccEclipseSXL(double DateTime, double TimeZoneBias, TMoonPhase &MoonPhase, TSolarEclipse &SolarEclipse,
                   TMoonEclipse &MoonEclipse)
{
    AccMoonPhaseSXL(DateTime, TimeZoneBias, MoonPhase);
    AccSolarEclipse(DateTime, TimeZoneBias, SolarEclipse);
    AccMoonEclipse(DateTime, TimeZoneBias, MoonEclipse);
}
