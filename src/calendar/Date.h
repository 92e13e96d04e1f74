#pragma once
// The date object: one entered instant converted into the clock of its date
// type for its zone and place, with everything derived from that moment
// (Gregorian and lunar dates, solar terms, year numbers, pillars, nine-star
// and hexagram numbers, Qi Men innings, lunar mansions). Every setter
// recomputes all of it.
#include "calendar/DateEclipse.h"
#include "calendar/DatePlanet.h"
#include "calendar/DateTypes.h"

#include <QtCore/QString>
#include <array>
#include <span>

class TVadTimeZone;
class TVadXMLItem;

class TVadDate {
public:
    // Now, date type Input, house system 0, the global zone.
    explicit TVadDate(bool AccEphemeris1 = false);
    TVadDate(const TVadDate &VadDate1, bool AccEphemeris1);
    TVadDate(bool AccEphemeris1, double DateTime1);
    // Refers to VadTimeZone1 (created into it when null; the caller owns it).
    // Does not recompute: the values stay those of the global zone until the
    // next setter.
    TVadDate(TVadTimeZone *&VadTimeZone1, bool AccEphemeris1);
    TVadDate(const TVadDate &) = delete;
    TVadDate &operator=(const TVadDate &) = delete;
    ~TVadDate() = default;

    // Options (HourMode included), zone reference, date type, house system,
    // ephemeris flags and input instant.
    void Assign(const TVadDate &Source);
    // Assign, then the pillars of P4, P5 and NoJHP4 as they stand in Source.
    void AssignP4(const TVadDate &Source);

    // ---- inputs ----
    bool AccEphemeris() const { return FAccEphemeris; }
    void SetAccEphemeris(bool Value);
    // With AccEphemeris: moon phase and eclipses only, no planets or houses
    // (Ephemeris keeps the values of its last computation). Clearing it
    // recomputes the planets.
    bool PhaseEclipseOnly() const { return FPhaseEclipseOnly; }
    void SetPhaseEclipseOnly(bool Value);
    TUseDateType UseDateType() const { return FUseDateType; }
    void SetUseDateType(TUseDateType Value);
    double InputDateTime() const { return FInputDateTime; }
    void SetInputDateTime(double Value);
    int HouseSys() const { return FHouseSys; }
    void SetHouseSys(int Value);
    // The house system of the computed cusps: the chosen one, or Porphyry
    // where it fails near the poles; the chosen one when none were computed.
    int HouseSysUsed() const
    {
        return FAccEphemeris && Ephemeris.HouseSysUsed >= 0 ? Ephemeris.HouseSysUsed : FHouseSys;
    }
    TVadTimeZone *VadTimeZone() const { return VadTimeZone_; }
    // Points the date at another zone (not owned; null keeps the current
    // one). Like a change of the zone itself, it takes effect at the next
    // setter or Refresh.
    void SetVadTimeZone(TVadTimeZone *Value);

    // ---- the moment in the computation clock ----
    double DateTime() const { return FDateTime; }
    quint16 Year() const { return FYear; }
    quint16 Month() const { return FMonth; }
    quint16 Day() const { return FDay; }
    quint16 Hour() const { return FHour; }
    quint16 Minute() const { return FMinute; }
    quint16 Sec() const { return FSec; }
    quint16 Year_() const { return FYear_; }
    quint16 Month_() const { return FMonth_; }
    quint16 Day_() const { return FDay_; }
    quint16 EMonth() const { return FEMonth; }

    // Gregorian setters replace one field of the input instant.
    void SetYear(int Value);
    void SetMonth(int Value);
    void SetDay(int Value);
    void SetHour(int Value);
    void SetMinute(int Value);
    void SetSec(int Value);
    // Lunar setters replace one lunar field; the others stay as the last
    // computation left them.
    void SetYear_(int Value);
    void SetMonth_(int Value);
    void SetDay_(int Value);
    void SetEMonth(int Value);
    // DateType1 0 takes a lunar date (with EMonth1), any other a Gregorian
    // one. Components are clamped. Returns DateTime.
    double SetVadDate(int DateType1, int Year1, int Month1, int Day1, int Hour1, int Min1, int Sec1, int EMonth1 = 0);
    double AccDate(int DateType1, int Year1, int Month1, int Day1, int Hour1, int Minute1, int Sec1, int EMonth1 = 0)
    {
        return SetVadDate(DateType1, Year1, Month1, Day1, Hour1, Minute1, Sec1, EMonth1);
    }

    // ---- stepping ----
    void IncYear();
    void DecYear();
    void IncBig() { IncYear(); }
    void DecBig() { DecYear(); }
    void IncYear_();
    void DecYear_();
    void IncMonth();
    void DecMonth();
    void IncDay();
    void DecDay();
    // With HourMode 0 the late and early zi hours are separate stops.
    void IncHour(int h = 1);
    void DecHour(int h = 1);
    void IncMinute();
    void DecMinute();
    void IncSec();
    void DecSec();
    void Today();
    void Refresh();
    // Keeps the input instant within 0001-03-01 .. 3000-11-01; Cycle1 sends
    // it to the opposite end.
    void FixMonthRange(bool Cycle1);

    // ---- queries ----
    bool IsToday() const;
    // Days from UT to the date's clock: the zone's standard offset for date
    // type Input, local mean time at the place's longitude otherwise.
    double TimeZoneBias() const;
    double InputJD() const;
    QString ShowHour() const;
    // The Sun (Moon) back at this date's longitude of the Sun (Moon), searched
    // from the start of year Year1 (of month Month1) on the zone's clock; a
    // date-time value on the zone's standard clock at that moment, NaN when
    // there are no positions.
    double AccSolarReturn(int Year1) const;
    double AccLunarReturn(int Year1, int Month1) const;
    // 0 between the zone's sunrise and sunset, else 1.
    int AutoHourType() const;
    // Loads the child "TVadDateOp" of XMLItem1 and recomputes.
    void DateOpLoadAndReAcc(const TVadXMLItem *XMLItem1);
    // The whole computation from the input instant.
    void AccDate();

    // ---- table lookups in the date's clock ----
    double AccJHDateTime(int JHn1) const;
    double AccJHDateTime(int JHn1, int &Year1, int &Month1, int &Day1, int &Hour1, int &Min1, int &Sec1) const;
    double AccJHDate(int JHn1) const;
    double AccJHDate(int JHn1, int &Year1, int &Month1, int &Day1) const;
    double AccJHTime(int JHn1) const;
    double AccJHTime(int JHn1, int &Hour1, int &Min1, int &Sec1) const;
    int JHYear(int i) const;
    int JHMonth(int i) const;
    int JHDay(int i) const;
    int JHHour(int i) const;
    int JHMin(int i) const;
    int JHSec(int i) const;
    int AccJHn(int Year1, int Month1, int Day1, int Hour1, int Min1) const;
    int AccJHnToday(int JHn1, int Year1, int Month1, int Day1, int Hour1, int Min1) const;
    double AccTWDate(int TWn1) const;
    double AccTWDate(int TWn1, int &Year1, int &Month1, int &Day1) const;
    double AccTWTime(int TWn1) const;
    double AccTWTime(int TWn1, int &Hour1, int &Min1, int &Sec1) const;
    int TWYear(int i) const;
    int TWMonth(int i) const;
    int TWDay(int i) const;
    int TWHour(int i) const;
    int TWMin(int i) const;
    int TWSec(int i) const;
    int AccTWn(int Year1, int Month1, int Day1, int Hour1, int Min1) const;
    int AccTWnToday(int TWn1, int Year1, int Month1, int Day1, int Hour1, int Min1) const;
    static bool IsEMonth(int Year1, int Month1);
    static int DaysPerMonth(int Year1, int Month1);
    static int DaysPerMonth_(int Year1, int Month1, int EM1);
    static int DaysPerLunar(int Year1, int Month1, int &EM1, int Day1);
    static void LunarPerDays(int Date1, int &Year1, int &Month1, int &Day1, int &EM1);

    // ---- pillar helpers ----
    // The year number of DateOp.YearChangeMode (YearG, YearN, YearD; else 0).
    int YearGND() const;
    int AccYearGB() const;
    int AccMonthGB() const;
    int AccMonthGB_CMDJ() const;
    int AccHourGB_CMDJ() const;
    int AccDayHLDivin() const;
    int AccDayGB(bool &GoBack1) const;
    int AccHourGB(bool &GoBack1) const;
    int TGHaveCount(std::span<const int> TG) const;
    int DGHaveCount(std::span<const int> DG) const;
    bool TGHave(std::span<const int> TG) const;
    bool DGHave(std::span<const int> DG) const;
    int TGCount(int Stem1) const;
    int DGCount(int Branch1) const;
    // Index of the main pillar whose stem Stem1 is hidden in a branch, -1 when none.
    int ToTG(int Stem1) const;
    // Index of the main pillar whose branch roots stem Stem1, -1 when none.
    int ToRoot(int Stem1) const;
    // Nine-palace board of pillar p's nine-star number, south on top.
    void GBGon(int p, int GoBackType, std::array<int, 9> &Result) const;

    // ---- results ----
    TDateOp DateOp;
    TPillar4 P4;
    TPillar4 P5; // filled by callers
    TPillar4 NoJHP4;
    std::array<int, 4> Star28{};
    TPillar WinterPP, SpringPP, MainPP, BodyPP;
    int JHn = 0, JHnToday = -1;
    int TWn = 0, TWnToday = -1;
    bool IsTW = false;
    int YearJ = 0, YearN = 0, YearD = 0, YearG = 0;
    int MonthJH = 0;
    int MonthGv = 0; // filled by callers
    quint16 MonthDayAll = 0;
    quint16 MonthDayAll_ = 0;
    quint16 TimeAll = 0;
    int Week = 0;
    int Season = 0, Bir12 = 0, MonthGenJH = 0, MonthGen = 0, DInning = 0, HInning = 0, SanYuan = 0, Yun = 0;
    TMoonPhase MoonPhase;
    TSolarEclipse SolarEclipse;
    TMoonEclipse MoonEclipse;
    // Planets, houses, aspects and true mansions (Planet, House, HouseSrc,
    // ARMCSrc, Star28True, _JD_), computed when AccEphemeris is set and
    // PhaseEclipseOnly is not.
    TVadEphemeris Ephemeris;

private:
    // Body 0 the Sun, 1 the Moon.
    double accReturn(int Body, int Year1, int Month1) const;
    void AccDateTime(double Value);
    double AccDateBase(int DateType1, bool AccFull);
    void ChangeMonth(int Delta);
    // The pillar computation after DateTime and the fields are set.
    void AccPillars(double Bias);
    // Moon phase, eclipses, planets and houses when AccEphemeris is set.
    void AccEphemerisStep(double Bias);

    bool FAccEphemeris = false;
    bool FPhaseEclipseOnly = false;
    TUseDateType FUseDateType = TUseDateType::Input;
    double FInputDateTime = 0;
    double FDateTime = 0;
    int FHouseSys = 0;
    quint16 FYear = 1, FMonth = 1, FDay = 1, FHour = 0, FMinute = 0, FSec = 0;
    quint16 FYear_ = 1, FMonth_ = 1, FDay_ = 1, FEMonth = 0;
    TVadTimeZone *VadTimeZone_ = nullptr; // never owned
};

// Whole lunar years, months and days and the time of day from dFrom to dTo.
void DateTimeDiff_(const TVadDate &dFrom, const TVadDate &dTo, int &Y, int &M, int &D, int &H, int &N, int &S,
                   int &MS);
