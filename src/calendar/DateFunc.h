#pragma once
// Day numbers and calendar arithmetic. A date-time value is a double whose
// whole part is the day number (0001-01-01 = 0, Julian calendar up to
// 1582-10-04 = 577736, Gregorian from 1582-10-15 = 577737, year 4 without
// 29 February) and whose fraction is the time of day.
#include <QtCore/QtGlobal>

// Whole days and milliseconds of a date-time value, without any offset.
struct TVadTimeStamp {
    int Time = 0; // milliseconds of the day, 0..86399999
    int Date = 0; // day number, truncated toward zero
};

TVadTimeStamp VadDateTimeToTimeStamp(double DateTime);

bool VadIsLeapYear(int Year);
// Out-of-range components are clamped: years 1..9999, months 1..12, days to
// the month's length (a day of 0 is the last day of the previous month).
double VadEncodeDate(int Year, int Month, int Day);
void VadDecodeDate(double DateTime, quint16 &Year, quint16 &Month, quint16 &Day);
// Result: the decoded year's leap flag. Values below 0 give year, month and day 0.
bool VadDecodeDateFully(double DateTime, quint16 &Year, quint16 &Month, quint16 &Day, quint16 &DOW);
double VadEncodeTime(int Hour, int Min, int Sec, int MSec);
void VadDecodeTime(double DateTime, quint16 &Hour, quint16 &Min, quint16 &Sec, quint16 &MSec);
double VadNow();
// 1 = Sunday .. 7 = Saturday.
int VadDayOfWeek(double DateTime);
quint16 VadYearOf(double DateTime);
quint16 VadMonthOf(double DateTime);
quint16 VadDayOf(double DateTime);
// The same instant in the platform's numbering (day 0 = 1899-12-30).
double VadEdurAdAdodur(double DateTime);
// Day of the year on a 366-day scale: 1 March is day 61 in every year.
int YearDays(double DateTime);
void VadIncAMonth(quint16 &Year, quint16 &Month, quint16 &Day, int NumberOfMonths);
void ReplaceTime(double &DateTime, double NewTime);
double VadIncMonth(double DateTime, int NumberOfMonths);
double IncFractionalMonth(double DateTime, double NumberOfMonths);
void DateTimeDiff(double dFrom, double dTo, int &Y, int &M, int &D, int &H, int &N, int &S, int &MS);

// Julian days, in whatever clock the caller's value is in.
void JDToDate(double JD, int &Year, int &Month, int &Day, int &Hour, int &Mins, int &Secs);
double DateToJD(int Year, int Month, int Day, int Hour, int Mins, int Secs);
double JD_NoMSec(double JD);
double VadDateToJD(double DateTime);
double JDToVadDate(double JD);

// Sun times: angles in degrees (longitude east positive), T in Julian
// centuries, results in minutes from 0h UT of the given JD.
double GetTimeJulianCent(double JD);
double GetMeanObliquityOfEcliptic(double T);
double GetObliquityCorrection(double T);
double GetGeomMeanLongSun(double T);
double GetEccentricityEarthOrbit(double T);
double GetGeomMeanAnomalySun(double T);
double GetSunEquationOfCenter(double T);
double GetSunTrueLong(double T);
double GetSunApparentLong(double T);
double GetSunDeclination(double T);
double GetEquationOfTime(double T);
// NaN when the Sun does not reach that zenith distance (polar day or night).
double GetSunHourAngleOfZenithDistance(int When, double Latitude, double SolarDec, double ZD);
double GetSolarNoonUTC(double JD, double Longitude);
double GetSolarTimeOfZenithDistanceUTC(int When, double ZD, double Latitude, double Longitude, double JD);
// 0 when the Sun does not rise or set that day.
double GetSunriseUTC(double JD, double Latitude, double Longitude);
double GetSunsetUTC(double JD, double Latitude, double Longitude);
double GetNoonUTC(double JD, double Longitude);
void Adjust(double &x, double Range, double Low);
// Equation of time in days (true minus mean solar time).
double GetTrueSun(double JD, double Longitude);

// The moon's age in whole days, 0..29.
int FastMoonPhase(int Year1, int Month1, int Day1, int Hour1);
// Stem of the tiger month of a year with stem YearTG1 (1..9, 10 stored as 0).
int Tiger5(int YearTG1);
// Stem of the month with branch MonthDG1 (zi = 1 .. hai = 0).
int Tiger5(int YearTG1, int MonthDG1);
