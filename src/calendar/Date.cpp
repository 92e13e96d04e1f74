/*
 * Keeps one moment in two forms, the input time FInputDateTime and the time FDateTime derived from
 * it by the chosen time type, along with its Gregorian and lunar fields and its pillars. Changes
 * of the moment are first turned by AccDateBase into a valid input time, then AccDate derives the
 * rest. After AccDate the year-to-second fields describe FDateTime and not the input, so code that
 * edits one field must first reload the input. The table lookups pass this date's zone bias on to
 * free functions, and DateTimeDiff_ counts the lunar time between two dates.
 */
#include "calendar/Date.h"

#include "calendar/DateData.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "rules/FateFunc.h"
#include "foundation/VadMath.h"

#include <algorithm>
#include <cmath>

namespace vad_date {

// Day numbers of the calendar's ends and of the first lunar day.
constexpr double kFirstLunarDay = 42;  // 0001-02-12
// Day numbers count from 0 at 0001-01-01, so 0001-02-12 is 31 + 11 = 42; the fraction is the time
// of day.
constexpr double kLastDay = 1095728;   // 3000-12-31
constexpr double kLastInstant = kLastDay + 86399.0 / 86400;

// A zone for dates made before the global one exists (static construction).
TVadTimeZone *defaultZone()
{
    // Dates made while the global zone is null keep the fallback zone's pointer; they don't move
    // to the global one when it appears later.
    if (GlobeVadTimeZone)
        return GlobeVadTimeZone;
    static TVadTimeZone *own = new TVadTimeZone; // lives as long as the process
    return own;
}

} // namespace vad_date

// ---- construction and copying ----

TVadDate::TVadDate(bool AccEphemeris1)
    : FAccEphemeris(AccEphemeris1), VadTimeZone_(vad_date::defaultZone())
{
    SetInputDateTime(VadNow());
}

TVadDate::TVadDate(const TVadDate &VadDate1, bool AccEphemeris1)
    : FAccEphemeris(AccEphemeris1), VadTimeZone_(vad_date::defaultZone())
{
    // Computed once, at the source's moment (not first at the current time).
    Assign(VadDate1);
}

TVadDate::TVadDate(bool AccEphemeris1, double DateTime1)
    : FAccEphemeris(AccEphemeris1), VadTimeZone_(vad_date::defaultZone())
{
    SetInputDateTime(DateTime1);
}

// A null pointer is filled with a new zone, which the caller gets back through the reference. The
// delegated constructor has already computed the date with the default zone, and storing the
// pointer here computes nothing again.
TVadDate::TVadDate(TVadTimeZone *&VadTimeZone1, bool AccEphemeris1)
    : TVadDate(AccEphemeris1)
{
    if (!VadTimeZone1)
        VadTimeZone1 = new TVadTimeZone;
    VadTimeZone_ = VadTimeZone1;
}

// Copies the settings straight into the fields, not through the setters, so that the single
// SetInputDateTime at the end does one recalculation with all of them in place. The zone is shared
// by pointer, not copied.
void TVadDate::Assign(const TVadDate &Source)
{
    if (&Source == this)
        return;
    FAccEphemeris = Source.FAccEphemeris;
    FPhaseEclipseOnly = Source.FPhaseEclipseOnly;
    FUseDateType = Source.FUseDateType;
    VadTimeZone_ = Source.VadTimeZone_;
    FHouseSys = Source.FHouseSys;
    DateOp.Assign(Source.DateOp);
    SetInputDateTime(Source.FInputDateTime);
}

// Also takes over the source's pillar entries as they stand. The loop has to follow Assign, whose
// recalculation runs AccPillars, so that the source's entries are the ones that remain.
void TVadDate::AssignP4(const TVadDate &Source)
{
    if (&Source == this)
        return;
    Assign(Source);
    for (int i = 0; i < 6; ++i) {
        P4[i].Assign(Source.P4[i]);
        P5[i].Assign(Source.P5[i]);
        NoJHP4[i].Assign(Source.NoJHP4[i]);
    }
}

// ---- inputs ----

void TVadDate::SetAccEphemeris(bool Value)
{
    if (Value == FAccEphemeris)
        return;
    FAccEphemeris = Value;
    Refresh();
}

void TVadDate::SetPhaseEclipseOnly(bool Value)
{
    if (Value == FPhaseEclipseOnly)
        return;
    FPhaseEclipseOnly = Value;
    // Without the ephemeris the new flag is just stored and nothing is recalculated.
    if (FAccEphemeris)
        Refresh();
}

void TVadDate::SetUseDateType(TUseDateType Value)
{
    if (Value == FUseDateType)
        return;
    FUseDateType = Value;
    Refresh();
}

void TVadDate::SetHouseSys(int Value)
{
    FHouseSys = Value;
    Refresh();
}

// Null is ignored, so the pointer stays usable. Derived fields keep their old values until the
// next recalculation, for example Refresh, while the table lookups ask the new zone at once.
void TVadDate::SetVadTimeZone(TVadTimeZone *Value)
{
    if (Value)
        VadTimeZone_ = Value;
}

// The way in for a whole date and time. Splitting the value into fields and joining them again
// limits it to the calendar and drops the milliseconds before AccDate derives the rest.
void TVadDate::SetInputDateTime(double Value)
{
    FInputDateTime = Value;
    AccDateTime(Value);
    FInputDateTime = AccDateBase(1, false);
    AccDate();
}

// Splits a day number into the Gregorian and time fields; the lunar fields stay untouched. The
// negated comparison is deliberate: NaN fails every comparison, so it enters this branch too and
// becomes 0.
void TVadDate::AccDateTime(double Value)
{
    // An instant past the calendar's end stays at its last second rather
    // than keeping its month and day in year 3000.
    if (!(Value <= vad_date::kLastInstant))
        Value = std::isnan(Value) ? 0 : vad_date::kLastInstant;
    else if (Value < 0)
        Value = 0; // before the calendar: its first day
    quint16 y, m, d, h, n, s, ms;
    VadDecodeDate(Value, y, m, d);
    VadDecodeTime(Value, h, n, s, ms);
    FYear = std::clamp<quint16>(y, 1, 3000);
    FMonth = m;
    FDay = d;
    FHour = h;
    FMinute = n;
    FSec = s;
}

// Turns the fields into a day number, from the Gregorian ones when DateType1 is not 0 and from the
// lunar ones when it is 0. The fields are corrected in place on the way. AccFull also fills in the
// other calendar's fields.
double TVadDate::AccDateBase(int DateType1, bool AccFull)
{
    FHour = std::min<quint16>(FHour, 23);
    FMinute = std::min<quint16>(FMinute, 59);
    FSec = std::min<quint16>(FSec, 59);
    const double time = VadEncodeTime(FHour, FMinute, FSec, 0);
    double result;
    if (DateType1 != 0) {
        FYear = std::clamp<quint16>(FYear, 1, 3000);
        FMonth = std::clamp<quint16>(FMonth, 1, 12);
        FDay = std::max<quint16>(FDay, 1);
        // The Gregorian reform left out 5 to 14 October 1582, so a day in the gap moves to the
        // 15th: 1582-10-10 becomes 1582-10-15.
        if (FYear == 1582 && FMonth == 10 && FDay >= 5 && FDay <= 14)
            FDay = 15;
        MonthDayAll = quint16(DaysPerMonth(FYear, FMonth));
        // October 1582 still ends on the 31st despite the ten missing days, so its last day number
        // is set here and not taken from the day count.
        const quint16 last = (FYear == 1582 && FMonth == 10) ? 31 : MonthDayAll;
        FDay = std::min(FDay, last);
        result = VadEncodeDate(FYear, FMonth, FDay) + time;
        if (AccFull) {
            // The lunar conversion starts at day 42, so an earlier date is moved there with its
            // time of day kept. For input 0001-01-05, day 4, FDateTime becomes day 42 while
            // FInputDateTime stays at day 4, because the input is encoded without AccFull.
            if (result < vad_date::kFirstLunarDay) {
                result = vad_date::kFirstLunarDay + time;
                FYear = 1;
                FMonth = 2;
                FDay = 12;
                MonthDayAll = quint16(DaysPerMonth(FYear, FMonth));
            }
            int y, m, d, em;
            ::LunarPerDays(int(result), y, m, d, em);
            FYear_ = quint16(y);
            FMonth_ = quint16(m);
            FDay_ = quint16(d);
            FEMonth = quint16(em);
            MonthDayAll_ = quint16(::DaysPerMonth_(FYear_, FMonth_, FEMonth));
        }
    } else {
        FYear_ = std::clamp<quint16>(FYear_, 1, 3000);
        FMonth_ = std::clamp<quint16>(FMonth_, 1, 12);
        FDay_ = std::max<quint16>(FDay_, 1);
        FEMonth = FEMonth ? 1 : 0;
        MonthDayAll_ = quint16(::DaysPerMonth_(FYear_, FMonth_, FEMonth));
        FDay_ = std::min(FDay_, MonthDayAll_);
        int em = FEMonth;
        // The flag goes in by reference and may come back changed, so the returned value is
        // stored.
        const int day = ::DaysPerLunar(FYear_, FMonth_, em, FDay_);
        FEMonth = quint16(em);
        // The last lunar months of 3000 run into 3001: keep to the calendar.
        result = std::min<double>(day, vad_date::kLastDay) + time;
        if (AccFull) {
            quint16 y, m, d;
            VadDecodeDate(result, y, m, d);
            FYear = y;
            FMonth = m;
            FDay = d;
            MonthDayAll = quint16(DaysPerMonth(FYear, FMonth));
        }
    }
    return result;
}

// Derives everything from FInputDateTime, which it leaves alone. The chosen time is split into
// fields and encoded again with AccFull, which sets the lunar fields, and the pillars come last,
// when all fields are ready.
void TVadDate::AccDate()
{
    // The zone is only read, at this date's own moment: dates on several
    // threads may share it.
    const TVadTimeZone *zone = VadTimeZone_;
    switch (FUseDateType) {
    case TUseDateType::Local: FDateTime = zone->LocalTimeAt(FInputDateTime); break;
    case TUseDateType::TrueSun: FDateTime = zone->TrueSunTimeAt(FInputDateTime); break;
    default: FDateTime = FInputDateTime; break;
    }
    AccDateTime(FDateTime);
    FDateTime = AccDateBase(1, true);
    AccPillars(TimeZoneBias());
}

// ---- Gregorian and lunar setters ----

void TVadDate::SetYear(int Value)
{
    // Reloads the input's own fields, since AccDate left those of FDateTime. With a local time 20
    // minutes behind, input 12:00 shows as 11:40; encoding that as the input would shift it again,
    // to 11:20.
    AccDateTime(FInputDateTime);
    FYear = quint16(std::clamp(Value, 1, 3000));
    // AccDateBase shortens a day the new month lacks: 2024-02-29 set to year 2023 becomes
    // 2023-02-28. The 29th is not remembered for a later change.
    FInputDateTime = AccDateBase(1, false);
    AccDate();
}

void TVadDate::SetMonth(int Value)
{
    AccDateTime(FInputDateTime);
    FMonth = quint16(std::clamp(Value, 1, 12));
    FInputDateTime = AccDateBase(1, false);
    AccDate();
}

void TVadDate::SetDay(int Value)
{
    AccDateTime(FInputDateTime);
    // 31 is just the outer limit; AccDateBase cuts the day to the length of the month, so 31 in
    // April gives 30.
    FDay = quint16(std::clamp(Value, 1, 31));
    FInputDateTime = AccDateBase(1, false);
    AccDate();
}

void TVadDate::SetHour(int Value)
{
    AccDateTime(FInputDateTime);
    FHour = quint16(std::clamp(Value, 0, 23));
    FInputDateTime = AccDateBase(1, false);
    AccDate();
}

void TVadDate::SetMinute(int Value)
{
    AccDateTime(FInputDateTime);
    FMinute = quint16(std::clamp(Value, 0, 59));
    FInputDateTime = AccDateBase(1, false);
    AccDate();
}

void TVadDate::SetSec(int Value)
{
    AccDateTime(FInputDateTime);
    FSec = quint16(std::clamp(Value, 0, 59));
    FInputDateTime = AccDateBase(1, false);
    AccDate();
}

void TVadDate::SetYear_(int Value)
{
    // For the lunar setters the reload matters for the time of day, which AccDateBase adds to the
    // lunar day. The 0 makes it encode from the lunar fields.
    AccDateTime(FInputDateTime);
    FYear_ = quint16(std::clamp(Value, 1, 3000));
    FInputDateTime = AccDateBase(0, false);
    AccDate();
}

void TVadDate::SetMonth_(int Value)
{
    AccDateTime(FInputDateTime);
    FMonth_ = quint16(std::clamp(Value, 1, 12));
    FInputDateTime = AccDateBase(0, false);
    AccDate();
}

void TVadDate::SetDay_(int Value)
{
    AccDateTime(FInputDateTime);
    FDay_ = quint16(std::clamp(Value, 1, 30));
    FInputDateTime = AccDateBase(0, false);
    AccDate();
}

void TVadDate::SetEMonth(int Value)
{
    AccDateTime(FInputDateTime);
    // Values other than 1 count as 0.
    FEMonth = Value == 1 ? 1 : 0;
    FInputDateTime = AccDateBase(0, false);
    AccDate();
}

// Sets the whole date in one step, so no field is limited against a leftover month or year, as
// could happen with the single setters in a row. No reload is needed because the time and the
// chosen calendar's fields are all overwritten. Returns the derived FDateTime, not the input.
double TVadDate::SetVadDate(int DateType1, int Year1, int Month1, int Day1, int Hour1, int Min1, int Sec1,
                            int EMonth1)
{
    const quint16 y = quint16(std::clamp(Year1, 1, 3000));
    const quint16 m = quint16(std::clamp(Month1, 1, 12));
    const quint16 d = quint16(std::clamp(Day1, 1, 31));
    if (DateType1 == 0) {
        FYear_ = y;
        FMonth_ = m;
        FDay_ = d;
        FEMonth = EMonth1 == 1 ? 1 : 0;
    } else {
        FYear = y;
        FMonth = m;
        FDay = d;
    }
    FHour = quint16(std::clamp(Hour1, 0, 23));
    FMinute = quint16(std::clamp(Min1, 0, 59));
    FSec = quint16(std::clamp(Sec1, 0, 59));
    FInputDateTime = AccDateBase(DateType1, false);
    AccDate();
    return FDateTime;
}

// ---- stepping ----

void TVadDate::IncYear() { SetYear(FYear + 1); }
void TVadDate::DecYear() { SetYear(FYear - 1); }
void TVadDate::IncYear_() { SetYear_(FYear_ + 1); }
void TVadDate::DecYear_() { SetYear_(FYear_ - 1); }
void TVadDate::IncMonth() { ChangeMonth(1); }
void TVadDate::DecMonth() { ChangeMonth(-1); }
void TVadDate::IncDay() { SetInputDateTime(FInputDateTime + 1); }
void TVadDate::DecDay() { SetInputDateTime(FInputDateTime - 1); }

// Steps by h hours, but by one around midnight in hour mode 0. From 22:00 a step of 2 would land
// on 0:00 and pass over hour 23; with one hour it stops at 23:00 and then at 0:00. The test uses
// the derived hour, the step moves the input.
void TVadDate::IncHour(int h)
{
    if (DateOp.HourMode() == 0 && (FHour == 22 || FHour == 23))
        h = 1;
    SetInputDateTime(FInputDateTime + h / 24.0);
}

void TVadDate::DecHour(int h)
{
    // The mirror of IncHour: from 1:00 a step back of 2 would reach 23:00 and miss hour 0.
    if (DateOp.HourMode() == 0 && (FHour == 0 || FHour == 1))
        h = 1;
    SetInputDateTime(FInputDateTime - h / 24.0);
}

void TVadDate::IncMinute() { SetInputDateTime(FInputDateTime + 1.0 / 1440); }
void TVadDate::DecMinute() { SetInputDateTime(FInputDateTime - 1.0 / 1440); }
void TVadDate::IncSec() { SetInputDateTime(FInputDateTime + 1.0 / 86400); }
void TVadDate::DecSec() { SetInputDateTime(FInputDateTime - 1.0 / 86400); }
void TVadDate::Today() { SetInputDateTime(VadNow()); }
// Recalculates from the unchanged input after a setting has changed.
void TVadDate::Refresh() { SetInputDateTime(FInputDateTime); }

// Keeps the input within 0001-03-01 to 3000-11-01, both days included, and keeps the time of day.
// With Cycle1 a date past one end goes to the other: day 58 becomes 3000-11-01, without it
// 0001-03-01.
void TVadDate::FixMonthRange(bool Cycle1)
{
    constexpr double lo = 59, hi = 1095668; // 0001-03-01, 3000-11-01
    const double day = std::floor(FInputDateTime);
    const double time = FInputDateTime - day;
    if (day < lo)
        SetInputDateTime((Cycle1 ? hi : lo) + time);
    else if (day > hi)
        SetInputDateTime((Cycle1 ? lo : hi) + time);
}

// Delta must be 1 or -1, as it is also the one-day step over the month's edge. Works from the
// input time, not from the fields, which hold the derived time. Going over the edge takes care of
// the change of year.
void TVadDate::ChangeMonth(int Delta)
{
    quint16 y, m, d;
    VadDecodeDate(FInputDateTime, y, m, d);
    const double time = FInputDateTime - std::floor(FInputDateTime);
    // The last day of this month (forward) or its first (backward), then one
    // day further lands in the neighbouring month.
    double edge;
    if (Delta > 0) {
        const int last = (y == 1582 && m == 10) ? 31 : DaysPerMonth(y, m);
        edge = VadEncodeDate(y, m, last);
    } else {
        edge = VadEncodeDate(y, m, 1);
    }
    quint16 y2, m2, d2;
    VadDecodeDate(edge + Delta, y2, m2, d2);
    const int last2 = (y2 == 1582 && m2 == 10) ? 31 : DaysPerMonth(y2, m2);
    // Keeps the day if the new month has it: 2023-01-31 forward goes over 2023-02-01 and ends at
    // 2023-02-28.
    const int day = std::min<int>(d, last2);
    double v;
    // The same gap as in AccDateBase, handled before encoding: 1582-09-10 forward gives
    // 1582-10-15.
    if (y2 == 1582 && m2 == 10 && day >= 5 && day <= 14)
        v = VadEncodeDate(1582, 10, 15);
    else
        v = VadEncodeDate(y2, m2, day);
    SetInputDateTime(v + time);
}

// ---- queries ----

bool TVadDate::IsToday() const
{
    return std::floor(FInputDateTime) == std::floor(VadNow());
}

// The offset from universal time as a fraction of a day. For input time it is the zone's bias in
// minutes over 1440, so 480 gives 1/3; for the other types it comes from the longitude, where 120
// degrees over 360 also gives 1/3, or 8 hours.
double TVadDate::TimeZoneBias() const
{
    if (FUseDateType == TUseDateType::Input)
        return VadTimeZone_->GetBiasAt(FInputDateTime) / 1440;
    return VadTimeZone_->Location().Longitude().GetValue() / 360;
}

double TVadDate::InputJD() const
{
    // Converts the derived FDateTime, not FInputDateTime.
    return VadDateToJD(FDateTime);
}

QString TVadDate::ShowHour() const
{
    return ShowHourStr(FHour, DateOp.HourMode());
}

double TVadDate::AccSolarReturn(int Year1) const
{
    // The search starts on 1 January of the year.
    return accReturn(0, Year1, 1);
}

double TVadDate::AccLunarReturn(int Year1, int Month1) const
{
    return accReturn(1, Year1, Month1);
}

// Looks for the time when body 0 or 1 is again at the angle it has in this date's ephemeris,
// starting at midnight on the first of the month. The search runs in universal time, so the start
// is converted to it and the result back to zone time. Returns NaN when the ephemeris is off or
// the natal position is not valid.
double TVadDate::accReturn(int Body, int Year1, int Month1) const
{
    const TPlanet &natal = Ephemeris.Planet[size_t(Body)];
    if (!FAccEphemeris || !natal.Valid)
        return std::nan("");
    const double from = VadEncodeDate(std::clamp(Year1, 1, 3000), std::clamp(Month1, 1, 12), 1);
    const double fromJD = VadDateToJD(VadTimeZone_->ToUniversalTimeAt(from));
    const double jd = Body == 0 ? Ephemeris.AccSolarJD(false, natal.Angle, fromJD)
                                : Ephemeris.AccLunarJD(false, natal.Angle, fromJD);
    // A failed search is passed on as NaN before any date conversion.
    if (std::isnan(jd))
        return jd;
    return VadTimeZone_->FromUniversalTime(JDToVadDate(jd));
}

int TVadDate::AutoHourType() const
{
    const double rise = VadTimeZone_->SunriseTimeAt(FInputDateTime);
    const double set = VadTimeZone_->SunsetTimeAt(FInputDateTime);
    // 0 from sunrise up to but not including sunset, otherwise 1. With sunrise at 6:10 and sunset
    // at 18:00, 6:10 gives 0 and 18:00 gives 1.
    return (rise <= FDateTime && FDateTime < set) ? 0 : 1;
}

void TVadDate::DateOpLoadAndReAcc(const TVadXMLItem *XMLItem1)
{
    DateOp.LoadFromXML(XMLItem1);
    // The input has not changed, so deriving again is enough.
    AccDate();
}

// ---- table lookups ----

double TVadDate::AccJHDateTime(int JHn1) const { return ::AccJHDateTime(JHn1, TimeZoneBias()); }
// In this group the bias is the one for this date's own moment and time type, not for the moment
// being looked up. Changing the time type or the zone therefore changes the results.
double TVadDate::AccJHDateTime(int JHn1, int &Year1, int &Month1, int &Day1, int &Hour1, int &Min1, int &Sec1) const
{
    return ::AccJHDateTime(JHn1, TimeZoneBias(), Year1, Month1, Day1, Hour1, Min1, Sec1);
}
double TVadDate::AccJHDate(int JHn1) const { return ::AccJHDate(JHn1, TimeZoneBias()); }
double TVadDate::AccJHDate(int JHn1, int &Year1, int &Month1, int &Day1) const
{
    return ::AccJHDate(JHn1, TimeZoneBias(), Year1, Month1, Day1);
}
double TVadDate::AccJHTime(int JHn1) const { return ::AccJHTime(JHn1, TimeZoneBias()); }
double TVadDate::AccJHTime(int JHn1, int &Hour1, int &Min1, int &Sec1) const
{
    return ::AccJHTime(JHn1, TimeZoneBias(), Hour1, Min1, Sec1);
}
int TVadDate::JHYear(int i) const { return ::JHYear(i, TimeZoneBias()); }
int TVadDate::JHMonth(int i) const { return ::JHMonth(i, TimeZoneBias()); }
int TVadDate::JHDay(int i) const { return ::JHDay(i, TimeZoneBias()); }
int TVadDate::JHHour(int i) const { return ::JHHour(i, TimeZoneBias()); }
int TVadDate::JHMin(int i) const { return ::JHMin(i, TimeZoneBias()); }
int TVadDate::JHSec(int i) const { return ::JHSec(i, TimeZoneBias()); }
int TVadDate::AccJHn(int Year1, int Month1, int Day1, int Hour1, int Min1) const
{
    return ::AccJHn(Year1, Month1, Day1, Hour1, Min1, TimeZoneBias());
}
int TVadDate::AccJHnToday(int JHn1, int Year1, int Month1, int Day1, int Hour1, int Min1) const
{
    return ::AccJHnToday(JHn1, Year1, Month1, Day1, Hour1, Min1, TimeZoneBias());
}
double TVadDate::AccTWDate(int TWn1) const { return ::AccTWDate(TWn1, TimeZoneBias()); }
double TVadDate::AccTWDate(int TWn1, int &Year1, int &Month1, int &Day1) const
{
    return ::AccTWDate(TWn1, TimeZoneBias(), Year1, Month1, Day1);
}
double TVadDate::AccTWTime(int TWn1) const { return ::AccTWTime(TWn1, TimeZoneBias()); }
double TVadDate::AccTWTime(int TWn1, int &Hour1, int &Min1, int &Sec1) const
{
    return ::AccTWTime(TWn1, TimeZoneBias(), Hour1, Min1, Sec1);
}
int TVadDate::TWYear(int i) const { return ::TWYear(i, TimeZoneBias()); }
int TVadDate::TWMonth(int i) const { return ::TWMonth(i, TimeZoneBias()); }
int TVadDate::TWDay(int i) const { return ::TWDay(i, TimeZoneBias()); }
int TVadDate::TWHour(int i) const { return ::TWHour(i, TimeZoneBias()); }
int TVadDate::TWMin(int i) const { return ::TWMin(i, TimeZoneBias()); }
int TVadDate::TWSec(int i) const { return ::TWSec(i, TimeZoneBias()); }
int TVadDate::AccTWn(int Year1, int Month1, int Day1, int Hour1, int Min1) const
{
    return ::AccTWn(Year1, Month1, Day1, Hour1, Min1, TimeZoneBias());
}
int TVadDate::AccTWnToday(int TWn1, int Year1, int Month1, int Day1, int Hour1, int Min1) const
{
    return ::AccTWnToday(TWn1, Year1, Month1, Day1, Hour1, Min1, TimeZoneBias());
}
// The leading :: is needed: without it the static members here would find themselves and recurse
// without end.
bool TVadDate::IsEMonth(int Year1, int Month1) { return ::IsEMonth(Year1, Month1); }
int TVadDate::DaysPerMonth(int Year1, int Month1) { return ::DaysPerMonth(Year1, Month1); }
int TVadDate::DaysPerMonth_(int Year1, int Month1, int EM1) { return ::DaysPerMonth_(Year1, Month1, EM1); }
// EM1 is passed through by reference, so the caller's variable may be changed.
int TVadDate::DaysPerLunar(int Year1, int Month1, int &EM1, int Day1)
{
    return ::DaysPerLunar(Year1, Month1, EM1, Day1);
}
void TVadDate::LunarPerDays(int Date1, int &Year1, int &Month1, int &Day1, int &EM1)
{
    ::LunarPerDays(Date1, Year1, Month1, Day1, EM1);
}

// ---- lunar elapsed time ----

void DateTimeDiff_(const TVadDate &dFrom, const TVadDate &dTo, int &Y, int &M, int &D, int &H, int &N, int &S,
                   int &MS)
{
    // Just the part of a day goes into H to MS, whichever date is later: 2.25 days apart gives 6
    // hours. Whole days are counted below in lunar years, months and days.
    const double diff = dFrom.DateTime() - dTo.DateTime();
    quint16 h, n, s, ms;
    VadDecodeTime(std::fabs(diff - std::trunc(diff)), h, n, s, ms);
    H = h;
    N = n;
    S = s;
    MS = ms;
    Y = M = D = 0;
    // Unless dTo is later, Y, M and D stay 0 while H to MS are already set.
    if (!(dTo.DateTime() > dFrom.DateTime()))
        return;
    // Compares field by field from the largest unit down, which tells whether a smaller unit must
    // borrow from the next.
    auto before = [](std::initializer_list<int> a, std::initializer_list<int> b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    };
    Y = dTo.Year_() - dFrom.Year_();
    if (before({dTo.Month_(), dTo.Day_(), dTo.Hour(), dTo.Minute(), dTo.Sec()},
               {dFrom.Month_(), dFrom.Day_(), dFrom.Hour(), dFrom.Minute(), dFrom.Sec()}))
        --Y;
    Y = std::max(Y, 0);
    const int b = before({dTo.Day_(), dTo.Hour(), dTo.Minute(), dTo.Sec()},
                         {dFrom.Day_(), dFrom.Hour(), dFrom.Minute(), dFrom.Sec()});
    // From month 10 day 20, 8:00 to month 2 day 5, 9:00 of the next year, the day is not reached,
    // so b is 1 and 2 - 10 - 1 = -9 wraps to 3 months. The year count has dropped from 1 to 0 in
    // the same way.
    M = FloorMod(dTo.Month_() - dFrom.Month_() - b, 12);
    const int t = before({dTo.Hour(), dTo.Minute(), dTo.Sec()}, {dFrom.Hour(), dFrom.Minute(), dFrom.Sec()});
    // Days wrap by the length of the starting month: in that example 5 - 20 = -15 gives 15 when it
    // has 30 days. The lower limit of 1 prevents a modulus of zero.
    D = FloorMod(dTo.Day_() - dFrom.Day_() - t, std::max<int>(dFrom.MonthDayAll_, 1));
}
