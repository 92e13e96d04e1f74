// The pillar computation of the date object and its pillar helpers. Every
// table index is reduced with a floored remainder or clamped: the remainders
// of the rules keep the dividend's sign, which would give negative indexes
// for early years.
#include "calendar/Date.h"

#include "calendar/DateData.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Func.h"
#include "foundation/VadMath.h"

#include <algorithm>
#include <cmath>

namespace date_pillars {

// He-Luo hexagram numbers (64 = none).
constexpr int HLDivinData[72] = {
    0,  53, 7,  52, 64, 33, 54, 18, 51, 21, 56, 20, 63, 64, 22, 9,  19, 50, 47, 12, 40, 13, 64, 34,
    11, 17, 14, 36, 31, 37, 24, 64, 35, 10, 38, 49, 1,  30, 42, 27, 64, 32, 29, 39, 28, 46, 57, 43,
    26, 64, 45, 8,  44, 15, 2,  59, 41, 62, 64, 23, 60, 16, 61, 3,  58, 6,  25, 64, 4,  55, 5,  48,
};
// Yang innings by term from the winter solstice (0..12), yin from the summer solstice (13..25).
constexpr int JHInning[26] = {1, 2, 3, 8, 9, 1, 3, 4, 5, 4, 5, 6, 6, 9, 8, 7, 2, 1, 9, 7, 6, 5, 6, 5, 4, 4};
constexpr int Star28Data[28] = {10, 18, 26, 6,  7, 15, 23, 3,  11, 19, 27, 0, 8,  16,
                                24, 4,  12, 20, 21, 1, 9,  17, 25, 5, 13, 14, 22, 2};
constexpr int Star28Hour[49] = {
    4,  16, 12, 8,  0,  24, 20, //
    16, 0,  24, 20, 12, 8,  4,  //
    0,  12, 8,  4,  24, 20, 16, //
    12, 24, 20, 16, 8,  4,  0,  //
    24, 8,  4,  0,  20, 16, 12, //
    8,  20, 16, 12, 4,  0,  24, //
    20, 4,  0,  24, 16, 12, 8,
};
// Hour nine-star starts and the pillar search orders.
constexpr int n1[6] = {7, 1, 4, 4, 1, 7};
constexpr int n2[6] = {3, 9, 6, 6, 9, 3};
constexpr int o[16] = {0, 1, 2, 3, 1, 2, 0, 3, 2, 3, 1, 0, 3, 2, 1, 0};
// Start of the month's lunar mansion by the year's mansion mod 7.
constexpr int MonthStar28Start[2][7] = {{6, 18, 2, 14, 26, 10, 22}, {22, 6, 18, 2, 14, 26, 10}};
// Column of the hour mansion table by the day's mansion mod 7.
constexpr int HourStar28Col[7] = {0, 1, 4, 2, 5, 3, 6};

constexpr int kLastTerm = 71999;

int hl(int i) { return HLDivinData[FloorMod(i, 72)]; }

// A term index kept inside the table, so that no lookup falls back to the clock.
int term(int n) { return std::clamp(n, 0, kLastTerm); }

int exData(int y) { return EXData[std::clamp(y, 0, LunarYearCount - 1)]; }
int dmData(int y) { return DMData[std::clamp(y, 0, LunarYearCount - 1)]; }
// Bits 6-7: the year boundary of year-change mode 0.
int f(int y) { return (exData(y) >> 6) & 3; }

// Stem of a month-like pillar with branch b from the stem s of its year.
int monthStem(int s, int b) { return FloorMod(b < 3 ? 2 * s + b : 2 * s + b - 2, 10); }

} // namespace date_pillars

using namespace date_pillars;

void TVadDate::AccPillars(double Bias)
{
    // 1. The day of the day pillar: 23:00 starts the next day with HourMode 1.
    const int day0 = int(std::floor(FDateTime));
    const bool lateZi = DateOp.HourMode() == 1 && FHour == 23;
    const int dayNum = day0 + (lateZi ? 1 : 0);
    const int hourUsed = lateZi ? 0 : FHour;
    TimeAll = quint16(FHour * 60 + FMinute);

    // 2. Solar terms, compared with the moment to the second. The moment is
    // turned into a Julian day once; the tables are then read without decoding.
    const double jd = DateToJD(FYear, FMonth, FDay, FHour, FMinute, FSec);
    const qint64 now = ::JDSeconds(jd);
    JHn = ::AccJHnAt(FYear, FMonth, jd, Bias);
    JHnToday = ::AccJHnTodayAt(JHn, jd, Bias);

    // 3. Year boundaries of YearJ.
    const int Y = FYear;
    int lo, hi;
    switch (DateOp.YearChangeMode()) {
    case 2: lo = 24 * Y - 25; hi = 24 * Y - 1; break;
    case 0: lo = 24 * Y - 25 + f(Y - 1); hi = 24 * Y - 1 + f(Y); break;
    default: lo = 24 * Y - 22; hi = 24 * Y + 2; break;
    }
    lo = std::max(lo, 0);

    // 4. Earth-king periods.
    TWn = ::AccTWnAt(FYear, FMonth, jd, Bias);
    TWnToday = ::AccTWnTodayAt(TWn, jd, Bias);
    IsTW = false;
    if (TWn >= 0 && TWn <= 11999) {
        // From the period's start to the second term after the last term at or
        // before that start; the start is never after the moment, so that term
        // is found walking back from the moment's own.
        const qint64 start = ::TWSeconds(TWn, Bias);
        int mTerm = std::min(JHn, kLastTerm);
        while (mTerm >= 0 && ::JHSeconds(mTerm, Bias) > start)
            --mTerm;
        IsTW = start <= now && now < ::JHSeconds(term(mTerm + 2), Bias);
    }

    // 5.-7. Year numbers.
    YearJ = Y - (JHn < lo ? 1 : 0) + (JHn >= hi ? 1 : 0);
    if (DateOp.YearChangeMode() != 0) {
        YearG = YearJ;
    } else {
        YearG = Y;
        const int a = term(24 * Y - 25), b = term(24 * Y - 1);
        const double from = ::AccJHDate(a, Bias) + 5 * f(::JHYear(a, Bias));
        const double to = ::AccJHDate(b, Bias) + 5 * f(::JHYear(b, Bias));
        if (FDateTime < from)
            --YearG;
        else if (FDateTime >= to)
            ++YearG;
    }
    YearD = Y - (JHn < 24 * Y - 25 ? 1 : 0) + (JHn >= 24 * Y - 1 ? 1 : 0);
    YearN = Y - (JHn < 24 * Y - 22 ? 1 : 0) + (JHn >= 24 * Y + 2 ? 1 : 0);

    // 8. Weekday.
    Week = VadDayOfWeek(FDateTime);

    // 9. Year pillars (1984 gives 甲子).
    P4[0].SetFG(FloorMod(YearJ + 57, 60));
    WinterPP.SetFG(FloorMod(YearD + 57, 60));
    SpringPP.SetFG(FloorMod(YearN + 57, 60));
    NoJHP4[0].SetFG(FloorMod(FYear_ + 57, 60));

    // 10. Lunar month pillar (month 1 = 寅); a leap month has its month's pillar.
    {
        const int b = FloorMod(FMonth_ + 2, 12);
        NoJHP4[1].AccFG(monthStem(NoJHP4[0].TG(), b), b);
    }

    // 11. Solar month pillar; its stem follows the year from the beginning of spring.
    {
        const int t = FloorMod(JHn + 4, 24);
        int b = (t / 2) % 12;
        int s = monthStem(SpringPP.TG(), b);
        if (FUseDateType != TUseDateType::Input && VadTimeZone_->Location().Latitude().GetValue() < 0 &&
            DateOp.SHMonth() >= 1) {
            b = (b + 6) % 12;
            if (DateOp.SHMonth() == 2)
                s = Tiger5(P4[0].TG(), b);
        }
        P4[1].AccFG(s, b);
    }

    // 12. Day pillar (2000-01-01 is 戊午, 55).
    P4[2].SetFG(FloorMod(dayNum + 14, 60));

    // 13. Hour pillar.
    P4[3].AccFG(FloorMod(2 * (P4[2].FG() % 10) + (hourUsed + 3) / 2 + 8, 10), HourToBran(hourUsed));

    // 14. Life palace.
    {
        const int k = DateOp.MainGonMode() == 0 ? 1 : 0;
        const int b = FloorMod(30 - (FloorMod(JHn + k, 24) / 2) % 12 - P4[3].DG(), 12);
        MainPP.AccFG(monthStem(SpringPP.TG(), b), b);
    }

    // 15. Body palace.
    {
        const int b = DateOp.BodyGonMode() == 1 ? FloorMod(P4[1].DG() + P4[3].DG(), 12)
                                                : FloorMod(P4[3].DG() - P4[1].DG() + 18, 12);
        BodyPP.AccFG(monthStem(SpringPP.TG(), b), b);
    }

    // 16. Season, zodiac animal, solar month.
    Season = P4[1].DG() / 3;
    switch (DateOp.Bir12ChangeMode()) {
    case 0: Bir12 = FloorMod(FYear_ + 9, 12); break;
    case 2: Bir12 = FloorMod(FYear + 9, 12); break;
    default: Bir12 = FloorMod(YearJ + 9, 12); break;
    }
    MonthJH = FloorMod(P4[1].DG() + 9, 12) + 1;

    // 18. Sub-hour pillars: twelve of ten minutes in each two hours, twelve of
    // 50 seconds in each ten minutes.
    {
        const int b = (FMinute / 10 + ((FHour + 1) % 2) * 6 + 1) % 12;
        P4[4].AccFG(Rat5(P4[3].TG(), b), b);
        const int b5 = ((FMinute % 10) * 60 / 50 + 1) % 12;
        P4[5].AccFG(Rat5(P4[4].TG(), b5), b5);
    }

    // 19. Xuan Kong hexagrams of four day and hour pillars by the half-year.
    if (DateOp.SKDivinJHMode() == 1) {
        for (int i = 2; i <= 3; ++i) {
            TPillar &p = P4[i];
            switch (p.FG()) {
            case 1: p.SetSKDivin(FloorMod(JHn + 1, 24) < 12 ? 49 : 48); break;
            case 27: p.SetSKDivin(FloorMod(JHn + 19, 24) < 12 ? 12 : 40); break;
            case 31: p.SetSKDivin(FloorMod(JHn + 13, 24) < 12 ? 1 : 0); break;
            case 57: p.SetSKDivin(FloorMod(JHn + 7, 24) < 12 ? 44 : 8); break;
            default: break;
            }
        }
    }

    // 20. Month general.
    switch (DateOp.MonthGenMode()) {
    case 2:
        MonthGenJH = -2;
        MonthGen = P4[1].DG();
        break;
    case 3:
        MonthGenJH = -3;
        MonthGen = FloorMod(13 - FMonth_, 12);
        break;
    default:
        MonthGenJH = FloorMod(JHn, 2) == DateOp.MonthGenMode() ? FloorMod(JHn + 23, 24) : FloorMod(JHn, 24);
        MonthGen = FloorMod(13 - MonthGenJH / 2, 12);
        break;
    }

    // 21. He-Luo hexagrams.
    const int yg = YearGND();
    P4[0].SetHLDivin(hl(yg + 44));
    P4[1].SetHLDivin(hl(215901 - FloorMod(12 * yg + FloorMod(P4[1].DG() + 9, 12), 72)));
    P4[2].SetHLDivin(AccDayHLDivin());
    {
        bool goBack = P4[2].FG() >= 1 && P4[2].FG() <= 30;
        if (P4[0].DG() % 2 == 1)
            goBack = !goBack;
        const int g = FloorMod(P4[2].FG() + 59, 60);
        const int h = FloorMod(P4[3].DG() + 11, 12);
        P4[3].SetHLDivin(goBack ? hl(71999 - (12 * g + h)) : hl(12 * g + h));
    }

    // 22. Nine-star numbers.
    P4[0].SetGB(AccYearGB());
    P4[1].SetGB(AccMonthGB());
    {
        bool goBack = false;
        P4[2].SetGB(AccDayGB(goBack));
        P4[2].SetGBGoBack(goBack);
        goBack = false;
        P4[3].SetGB(AccHourGB(goBack));
        P4[3].SetGBGoBack(goBack);
    }

    // 17. The lunar pillars of day and hour are those of the solar ones, with
    // every number computed above.
    NoJHP4[2].Assign(P4[2]);
    NoJHP4[3].Assign(P4[3]);

    // 23. Qi Men innings (Y = YearGND): days into the Qi Men year, its two
    // halves of 180 or 195 days, then term and yuan of the half.
    {
        int s = day0 - 9841 - 360 * (yg - 1) - dmData(yg - 1);
        const int halves = (exData(yg) >> 8) & 3;
        const int A = halves == 1 ? 195 : 180;
        const int B = halves == 2 ? 195 : 180;
        if (A < s && s <= A + B) {
            s -= A;
            DInning = FloorMod(181 - s, 9) + 10;
        } else {
            DInning = FloorMod(s, 9);
            if (s > A + B)
                s -= A + B;
        }
        if (s > 180)
            s -= 15;
        const int j = FloorMod(FloorDiv(s - 1, 15), 12);
        const int u = (FloorMod(s - 1, 15) / 5) * 3;
        HInning = DInning < 10 ? FloorMod(JHInning[j] + 9 - u, 9) : FloorMod(JHInning[13 + j] + u, 9) + 10;
    }

    // 24. Yuan and luck period (1864 starts an upper yuan).
    SanYuan = FloorMod(yg + 116, 180) / 60;
    Yun = OneBaseMod(9, FloorMod(yg + 136, 180) / 20);

    // 25. Lunar mansions.
    Star28[0] = Star28Data[FloorMod(YearJ + 8, 28)];
    Star28[1] = Star28Data[FloorMod(MonthJH + MonthStar28Start[DateOp.MonthStar28Mode() == 1][Star28[0] % 7] - 1, 28)];
    Star28[2] = (P4[2].DG() % 4) * 7 + Week - 1;
    {
        const int r = OneBaseMod(7, FloorMod(FloorDiv(day0 + 73, 60), 7));
        const int k = HourStar28Col[Star28[2] % 7];
        const int q = Star28Hour[7 * (r - 1) + k];
        Star28[3] = Star28Data[FloorMod(OneBaseMod(12, P4[3].DG()) + q - 1, 28)];
    }

    // 26. Ephemeris.
    AccEphemerisStep(Bias);
}

void TVadDate::AccEphemerisStep(double Bias)
{
    MoonPhase = TMoonPhase();
    SolarEclipse = TSolarEclipse();
    MoonEclipse = TMoonEclipse();
    if (!FAccEphemeris)
        return;
    AccEclipseSXL(FDateTime, Bias, MoonPhase, SolarEclipse, MoonEclipse);
    if (FPhaseEclipseOnly)
        return;
    // Planets and houses belong to the entered moment: its clock is the
    // zone's standard time whatever the date type, with the zone's standard
    // offset at that moment (never the zone's own, possibly stale, moment).
    const TVadTimeZone &zone = *VadTimeZone_;
    TSweMoment m;
    m.InputDateTime = FInputDateTime;
    m.EphBias = zone.GetBiasAt(FInputDateTime) / 1440;
    m.TimeZoneBias = Bias; // the searches answer in the date's clock
    m.DateTime = FDateTime;
    m.Longitude = zone.Location().Longitude().GetValue();
    m.Latitude = zone.Location().Latitude().GetValue();
    m.HouseSys = FHouseSys;
    Ephemeris.AccSWE(m, DateOp.EpsilonDeg1);
}

// ---- pillar helpers ----

int TVadDate::YearGND() const
{
    switch (DateOp.YearChangeMode()) {
    case 0: return YearG;
    case 1: return YearN;
    case 2: return YearD;
    default: return 0;
    }
}

int TVadDate::AccYearGB() const
{
    return AccYearGB_(YearGND());
}

int TVadDate::AccMonthGB() const
{
    return AccMonthGB_(P4[0].DG(), MonthJH);
}

int TVadDate::AccMonthGB_CMDJ() const
{
    const int a = FloorMod(YearGND() + 56, 60) * 12 + MonthJH - 1;
    return OneBaseMod(9, 9 - FloorMod(a / 10 + 8, 9));
}

int TVadDate::AccHourGB_CMDJ() const
{
    const int r = FloorMod(FloorMod(HInning, 10) + FloorMod(P4[3].FG() + 59, 60) / 10, 9);
    return HInning >= 10 ? r + 10 : r;
}

int TVadDate::AccDayHLDivin() const
{
    const double bias = TimeZoneBias();
    const int a = OneBaseMod(60, P4[2].FG());
    const int n = JHnToday >= 0 ? JHnToday : JHn;
    const int e = FloorMod(n, 24);
    const bool summer = e >= 11 && e <= 22;
    const int S = summer ? n - (e - 11) : n - FloorMod(e + 1, 24);
    const double t1 = ::AccJHDate(term(S), bias);
    const double t0 = ::AccJHDate(term(S - 12), bias);
    const bool yinYear = P4[0].DG() % 2 == 0;
    int c = int(std::trunc(FDateTime - t1));
    const int d = 61 - FloorMod(a - c + 180, 60);
    if (c < d) {
        c = int(std::trunc(FDateTime - t0));
        c -= FloorMod(c - a + 1, 60);
        if (summer)
            c = yinYear ? 431 - c : c;
        else
            c = yinYear ? 395 - c : c + 36;
    } else {
        c -= d;
        if (summer)
            c = yinYear ? 395 - c : c + 36;
        else
            c = WinterPP.DG() % 2 == 0 ? 431 - c : c;
    }
    return hl(c);
}

int TVadDate::AccDayGB(bool &GoBack1) const
{
    const int a = OneBaseMod(60, P4[2].FG());
    const int n = JHnToday >= 0 ? JHnToday : JHn;
    const int mode = DateOp.GBDayMode();
    int c;
    if (mode == 0 || mode >= 4) {
        const int e = FloorMod(n + 1, 24);
        const int fv = (e / 4) * 60;
        if (e < 12) {
            GoBack1 = false;
            c = FloorMod(a + fv, 9);
        } else {
            GoBack1 = true;
            c = FloorMod(361 - fv - a, 9);
        }
        if (mode == 4)
            GoBack1 = false;
    } else {
        const double bias = TimeZoneBias();
        const int e = FloorMod(n, 24);
        int S;
        if (e <= 10 || e == 23) {
            S = n - FloorMod(e + 1, 24);
            GoBack1 = false;
        } else {
            S = n + 11 - e;
            GoBack1 = true;
        }
        const double t1 = ::AccJHDateTime(term(S), bias);
        const double t0 = ::AccJHDateTime(term(S - 12), bias);
        const double t2 = ::AccJHDateTime(term(S + 12), bias);
        int g = int(std::trunc(FDateTime - t1));
        int h = FloorMod(a + 59, 60);
        if (mode == 1) {
            if (g < h) {
                g = int(std::trunc(FDateTime - t0));
                GoBack1 = !GoBack1;
            }
            h += FloorDiv(g - h, 60) * 60;
        } else {
            const int l = int(std::trunc(t2 - FDateTime));
            if (h + l < 30) {
                GoBack1 = !GoBack1;
            } else if (g >= h) {
                const int m = h + FloorDiv(g - h, 60) * 60;
                h = FloorMod(g - h, 60) < 30 ? m : m + 60;
            } else if (FloorMod(h - g, 60) >= 30) {
                GoBack1 = !GoBack1;
                h += FloorDiv(int(std::trunc(FDateTime - t0)) - h, 60) * 60;
            }
        }
        c = GoBack1 ? FloorMod(360 - h, 9) : FloorMod(h + 1, 9);
        if (mode == 3)
            GoBack1 = false;
    }
    return OneBaseMod(9, c);
}

int TVadDate::AccHourGB(bool &GoBack1) const
{
    const int k = DateOp.GBHourMode() == 1 ? 3 : 0;
    const int i = k + FloorMod(P4[2].DG(), 3);
    const int h = FloorMod(P4[3].DG() + 11, 12);
    const int e = FloorMod(JHn, 24);
    int b;
    if (e <= 10 || e == 23) {
        GoBack1 = false;
        b = FloorMod(h + n1[i], 9);
    } else {
        GoBack1 = true;
        b = FloorMod(n2[i] - h + 9, 9);
    }
    if (DateOp.GBHourMode() == 2)
        GoBack1 = false;
    return OneBaseMod(9, FloorMod(b + 9, 9));
}

int TVadDate::TGHaveCount(std::span<const int> TG) const
{
    int n = 0;
    for (int t : TG)
        n += TGCount(t) > 0;
    return n;
}

int TVadDate::DGHaveCount(std::span<const int> DG) const
{
    int n = 0;
    for (int d : DG)
        n += DGCount(d) > 0;
    return n;
}

bool TVadDate::TGHave(std::span<const int> TG) const
{
    return TGHaveCount(TG) == int(TG.size());
}

bool TVadDate::DGHave(std::span<const int> DG) const
{
    return DGHaveCount(DG) == int(DG.size());
}

int TVadDate::TGCount(int Stem1) const
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += P4[i].TG() == Stem1;
    return n;
}

int TVadDate::DGCount(int Branch1) const
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += P4[i].DG() == Branch1;
    return n;
}

int TVadDate::ToTG(int Stem1) const
{
    if (Stem1 < 0) // -1 also marks an empty hidden-stem slot
        return -1;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (DgHideBase(P4[i].DG(), j) == Stem1)
                for (int k = 0; k < 4; ++k) {
                    const int p = o[4 * i + k];
                    if (P4[p].TG() == Stem1)
                        return p;
                }
    return -1;
}

int TVadDate::ToRoot(int Stem1) const
{
    if (Stem1 < 0)
        return -1;
    for (int i = 0; i < 4; ++i) {
        if (P4[i].TG() != Stem1)
            continue;
        for (int k = 0; k < 4; ++k) {
            const int p = o[4 * i + k];
            for (int j = 0; j < 3; ++j)
                if (DgHideBase(P4[p].DG(), j) == Stem1)
                    return p;
        }
    }
    return -1;
}

void TVadDate::GBGon(int p, int GoBackType, std::array<int, 9> &Result) const
{
    Result.fill(0);
    if (p < 0 || p > 5)
        return;
    const TPillar &pp = P4[p];
    const bool back = GoBackType == 1 || (GoBackType < 0 && p >= 2 && pp.GBGoBack());
    const int gb = pp.GB();
    for (int i = 0; i < 9; ++i) {
        const int a = back ? FloorMod(FloorMod(gb, 10) - i + 9, 9) : FloorMod(i + gb, 9);
        const int k = (i + 5) % 9;
        const int cell = 3 * GonX[k] + GonY[k];
        if (cell >= 0 && cell < 9)
            Result[cell] = (a + 8) % 9 + 1;
    }
}
