#include "calendar/DateEclipse.h"

#include "calendar/DateFunc.h"
#include "calendar/EphEclipse.h"

#include <algorithm>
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

} // namespace dateeclipsedetail
using namespace dateeclipsedetail;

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
            const double angle = (j - 1) * 90.0;
            const double T = XL::MS_aLon_t(((angle / 360) + N0 + k) * pi2) * 36525;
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
    const double jd = XL::MS_aLon_t2(std::floor((c - 4) / 29.5306) * pi2 + M_PI) * 36525;
    ysPL.lecMax(jd);
    const auto &lT = ysPL.lT;
    if (lT[3] == 0 || lT[4] == 0)
        return;
    if (!onDate(clockJD(lT[3], TimeZoneBias), J) && !onDate(clockJD(lT[4], TimeZoneBias), J))
        return;
    if (ysPL.LX == QStringLiteral("全"))
        MoonEclipse.EclipseType = TMoonEclipseType::TotalEclipse;
    else if (ysPL.LX == QStringLiteral("偏"))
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
