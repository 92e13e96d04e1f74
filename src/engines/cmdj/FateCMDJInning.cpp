// Innings of the four charts: leap method with its per-year caches, split
// method, 茅山, 陰盤, near-solstice 甲子 and the year and month innings.
#include "engines/cmdj/CMDJConsts.h"
#include "engines/cmdj/FateCMDJCharts.h"
#include "engines/cmdj/FateCMDJOp.h"

#include "calendar/DateData.h"
#include "foundation/VadMath.h"

#include <algorithm>
#include <cmath>

using namespace cmdj;

namespace cmdj_inning {

// 24 terms for each of 3000 years, numbered from 0.
constexpr int JHLast = 71999;

// The leap walk stays inside the term table; the clamp keeps a chart from
// ever reading the wall clock (the tables answer VadNow outside them).
int JHClamp(int n)
{
    return std::clamp(n, 0, JHLast);
}

int TruncDay(double DateTime)
{
    return int(std::trunc(DateTime));
}

// Moment and day of term n. A term outside the table (before 小寒 of year 1
// or after the last winter solstice) is taken whole tropical years from the
// same term inside it, so day counts keep their sign and size at the ends.
double TermDateTime(int n, double Bias)
{
    // Term -1 becomes term 23 less one year, and term 72000 becomes term 71976 plus one year.
    int years = 0;
    if (n < 0)
        years = FloorDiv(n, 24);
    else if (n > JHLast)
        years = (n - JHLast + 23) / 24;
    if (years == 0)
        return AccJHDateTime(n, Bias);
    return AccJHDateTime(n - 24 * years, Bias) + years * 365.2422;
}

int TermDay(int n, double Bias)
{
    if (n >= 0 && n <= JHLast)
        return TruncDay(AccJHDate(n, Bias));
    return int(std::floor(TermDateTime(n, Bias)));
}

// Inning value from a term's upper-yuan inning and a yuan shift.
int YinInning(int Base, int Shift)
{
    // Inning 9 has remainder 0, so it is stored as 10 here and as 0 for yang.
    return FloorMod(Base + Shift, 9) + 10;
}

int YangInning(int Base, int Shift)
{
    return FloorMod(Base + Shift, 9);
}

int Decade(int FG)
{
    // Cycle numbers 1..10 give 0 and 51..60 give 5; 0 counts as 60.
    return FloorMod(FG + 59, 60) / 10;
}

} // namespace cmdj_inning

using namespace cmdj_inning;

// Walks from year 1 in half-years of 180 days, some with a 15-day leap. In hours, T is what
// remains of the day's count and F is the end of the halves passed. Returns the day inning;
// HourInning is set for InnMode 0 and 1 only.
int TVadCMDJCharts::AccLeapInning(TVadCMDJOp &Op, const TCMDJMoment &M, int Day, int &HourInning)
{
    const int Y = std::clamp(M.YearGND, 1, 3000);
    const double bias = M.TimeZoneBias;
    int T = (Day + 59 - 360 * (Y - 1)) * 24;
    int F = -1392;
    int J = -1;
    int P = -1;
    // The tests depend on the lead and on the clock of the term instants.
    if (Op.InnDay != Op.NowInnDay || bias != Op.NowInnBias) {
        Op.CheckJH1.fill(0);
        Op.CheckJH2.fill(0);
        Op.NowInnDay = Op.InnDay;
        Op.NowInnBias = bias;
    }
    const double lead = Op.InnDay * 24;
    auto test = [&](quint8 &Check) {
        if (Check == 0) {
            const int j = JHClamp(J);
            const int at = TruncDay(AccJHDate(j, bias)) * 24 + JHHour(j, bias) - F;
            // 2 marks a leap, when the solstice falls more than the lead after F; 0 means not
            // tested yet.
            Check = lead < at ? 2 : 1;
        }
    };
    for (int k = 0; k < Y; ++k) {
        F += 4320;
        J += 12;
        test(Op.CheckJH1[k]);
        if (Op.CheckJH1[k] == 2) {
            F += 360;
            // In the final year the leap counts only for a day past day 180: days 181..195 then
            // repeat as 166..180.
            if (k < Y - 1 || T > 4320)
                T -= 360;
        }
        if (k == Y - 1) {
            if (T > 4320) {
                T -= 4320;
            } else {
                T /= 24;
                P = FloorMod(T, 9);
                break;
            }
        }
        F += 4320;
        J += 12;
        test(Op.CheckJH2[k]);
        if (Op.CheckJH2[k] == 2) {
            F += 360;
            if (k < Y - 1 || T > 4320)
                T -= 360;
        }
    }
    // P is still -1 when the day lies beyond the yang half. After day 180 the next yang half has
    // begun; 180 is a multiple of 9, so T needs no reduction.
    if (P < 0) {
        T /= 24;
        P = T > 180 ? FloorMod(T, 9) : FloorMod(181 - T, 9) + 10;
    }
    if (Op.InnMode == 0 || Op.InnMode == 1) {
        const int q = FloorMod((T - 1) / 15, 12);
        // Each yuan moves the inning by 3: base 1 gives 1, 7, 4 in yang, and base 9 gives 9, 3, 6
        // in yin.
        int y = ((T - 1) % 15 / 5) * 3;
        if (Op.InnMode == 1)
            y = y - Decade(M.P4[3].FG) + 9;
        HourInning = P >= 10 ? YinInning(JHInning1[q], y) : YangInning(JHInning0[q], 18 - y);
    }
    return P;
}

// Counts N days from a 甲子 day near a solstice. k is the days since the latest 甲子, d1 since the
// last solstice, d2 until the next.
int TVadCMDJCharts::AccNearSolsticeInning(int Mode, const TCMDJMoment &M) const
{
    const int k = FloorMod(M.P4[2].FG + 59, 60);
    const int J = M.JHnToday >= 0 ? M.JHnToday : M.JHn;
    const int t = FloorMod(J, 24);
    int base;
    bool yin;
    if (t >= 11 && t < 23) {
        base = J - (t - 11);
        yin = true;
    } else {
        base = J - (t + 1) % 24;
        yin = false;
    }
    const double bias = M.TimeZoneBias;
    const double A = TermDateTime(base, bias);
    const double B = TermDateTime(base - 12, bias);
    const double E = TermDateTime(base + 12, bias);
    int d1 = int(std::trunc(M.DateTime - A));
    const int d2 = int(std::trunc(E - M.DateTime));
    int N;
    // The latest 甲子 is less than 30 days before the coming solstice, so the next direction already
    // applies.
    if (k + d2 < 30) {
        N = k;
        yin = !yin;
    } else if (d1 < k) {
        // That 甲子 came 30 days or more before the last solstice, so the previous half still runs.
        if (FloorMod(k - d1, 60) >= 30) {
            d1 = int(std::trunc(M.DateTime - B));
            N = ((d1 - k) / 60) * 60 + k;
            yin = !yin;
        } else {
            N = k;
        }
    } else {
        N = ((d1 - k) / 60) * 60 + k;
        // With d1 = 100 and k = 50, the first 甲子 came 50 days after the solstice; the one 10 days
        // before it is nearer, so N becomes 110.
        if ((d1 - k) % 60 >= 30)
            N += 60;
    }
    const int n = Mode == 3 ? N / 20 : N;
    return yin ? FloorMod(360 - n, 9) + 10 : FloorMod(n + 1, 9);
}

void TVadCMDJCharts::AccInnings(TVadCMDJOp &Op, const TCMDJMoment &M, const TCMDJAsk &Ask)
{
    // Innings come from the moment even when hand pillars are used: the hand
    // pillars replace the plates' pillars only.
    double D = M.DateTime;
    if (M.HourMode == 1 && M.Hour == 23)
        D += 1;
    const int Day = TruncDay(D);
    const int daySex = M.P4[2].FG;
    const int hourDecade = Decade(M.P4[3].FG);
    const int Y = std::clamp(M.YearGND, 1, 3000);

    int P = -1;
    if (Op.InnMode < 2 || Op.DayInnMode == 0)
        P = AccLeapInning(Op, M, Day, Inning[3]);

    Won = FloorMod((M.JHn + 1) / 3, 8);
    const int j = FloorMod(M.JHn + 1, 24) / 4;
    // Each block of four terms counts 60 days, so a 甲子 day has inning 1, 7, 4 in the yang blocks
    // and 9, 3, 6 in the yin blocks.
    const int C = j > 2 ? FloorMod(361 - 60 * j - daySex, 9) + 10 : FloorMod(60 * j + daySex, 9);

    const int q = FloorMod(M.JHn + 1, 12);
    const bool yin = C >= 10;
    auto splitE = [&] {
        int e = (Day - TermDay(M.JHn, M.TimeZoneBias)) / 5;
        // A term can outlast 15 days; the extra day stays in the last yuan.
        return e == 3 ? 2 : e;
    };
    switch (Op.InnMode) {
    case 2:
    case 3: {
        const int y = Op.InnMode == 2 ? FloorMod(daySex + 59, 60) / 5 % 3 * 6
                                      : splitE() * 6 + hourDecade;
        Inning[3] = yin ? YinInning(JHInning1[q], 18 - y) : YangInning(JHInning0[q], y);
        break;
    }
    case 4: {
        const int e = splitE();
        Inning[3] = yin ? YinInning(JHInning1[q], 18 - 6 * e) : YangInning(JHInning0[q], 6 * e);
        break;
    }
    case 5: {
        // Branch 0 counts as 12: month 3, year branch 5, day 10 and hour branch 0 add up to 30, so
        // v is 3.
        auto b12 = [](int b) { return FloorMod(b, 12) == 0 ? 12 : FloorMod(b, 12); };
        const int v = FloorMod(M.Month_ + b12(M.P4[0].DG) + M.Day_ + b12(M.P4[3].DG), 9);
        Inning[3] = yin ? v + 10 : v;
        break;
    }
    default:
        break;
    }

    switch (Op.DayInnMode) {
    case 0:
        Inning[2] = P;
        break;
    case 1:
    case 4:
    case 5:
        Inning[2] = C;
        break;
    case 2:
    case 3:
        Inning[2] = AccNearSolsticeInning(Op.DayInnMode, M);
        break;
    default:
        break;
    }

    switch (Op.YearInnMode) {
    case 0:
        // For 1984, 2100 mod 180 is 120, which gives 17, yin 7.
        Inning[0] = FloorMod(Y + 116, 180) / 60 * 3 + 11;
        break;
    case 1:
        Inning[0] = FloorMod(3008 - Y, 9) + 10;
        break;
    case 2:
        Inning[0] = FloorMod((Y + 16) / 20 + 6, 9);
        break;
    default:
        break;
    }
    switch (Op.MonthInnMode) {
    case 0:
        Inning[1] = FloorMod(M.P4[0].FG + 59, 60) / 5 % 3 * 3 + 11;
        break;
    case 1:
        Inning[1] = FloorMod(M.MonthGB_CMDJ, 9) + 10;
        break;
    case 2:
        Inning[1] = FloorMod(M.MonthGB, 9) + 10;
        break;
    case 3: {
        const int c = FloorMod((Y + 26) / 5, 9);
        Inning[1] = FloorMod(c / 3 + 6 * c + 1, 9);
        break;
    }
    default:
        break;
    }

    for (int r = 0; r < 4; ++r) {
        // Applied last, so a hand inning replaces the computed one: 0..8 mean yang 1..9, 9..17
        // mean yin 1..9, and a negative value means none.
        const int u = Ask.UserInning[r];
        if (u >= 0)
            Inning[r] = u > 8 ? FloorMod(u + 1, 9) + 10 : FloorMod(u + 1, 9);
    }
}
