#pragma once
// Moments for the Qi Men chart tests, computed from the calendar tables
// without a date object: day pillar from the day number (1949-10-01 is a
// 甲子 day), hour pillar by the 五鼠遁, year pillar by the Gregorian year.
#include "engines/cmdj/FateCMDJCharts.h"

#include "calendar/DateData.h"
#include "calendar/DateFunc.h"
#include "rules/FateFunc.h"
#include "foundation/VadMath.h"

#include <cmath>

namespace cmdjtest {

inline constexpr double Bias8 = 8.0 / 24.0;

inline TCMDJPillar PillarOf(int FG)
{
    FG = FloorMod(FG, 60);
    return {FG % 10, FG % 12, FG, 0};
}

inline int DayFG(double DateTime)
{
    static const int Day0 = int(VadEncodeDate(1949, 10, 1));
    return FloorMod(int(std::floor(DateTime)) - Day0 + 1, 60);
}

inline TCMDJMoment MomentAt(int Y, int Mo, int D, int H, int Mi = 0, double Bias = Bias8)
{
    TCMDJMoment m;
    m.DateTime = VadEncodeDate(Y, Mo, D) + (H * 60 + Mi) / 1440.0;
    m.Hour = H;
    m.HourMode = 1;
    m.TimeZoneBias = Bias;
    m.YearGND = Y;
    const int dayFG = DayFG(H == 23 ? m.DateTime + 1 : m.DateTime);
    m.P4[0] = PillarOf(Y - 3);
    m.P4[1] = PillarOf(1);
    m.P4[2] = PillarOf(dayFG);
    const int hourDG = FloorMod((H + 1) / 2 + 1, 12);
    const int hourTG = Rat5(dayFG % 10, hourDG);
    m.P4[3] = PillarOf(TDto60(hourTG, hourDG));
    m.JHn = AccJHn(Y, Mo, D, H, Mi, Bias);
    m.JHnToday = AccJHnToday(m.JHn, Y, Mo, D, H, Mi, Bias);
    m.Month_ = 1;
    m.Day_ = 1;
    return m;
}

} // namespace cmdjtest
