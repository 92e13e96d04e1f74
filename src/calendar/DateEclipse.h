#pragma once
// Moon phase, solar and lunar eclipses of a date's calendar day, and the
// eclipse catalogues with their visibility marks.
#include <QtCore/QtGlobal>

enum class TMoonPhaseType { None, NewMoon, FirstQuarter, FullMoon, LastQuarter };
enum class TSolarEclipseType { None, TotalEclipse, PartialEclipse, AnnularEclipse, FullAnnularEclipse };
enum class TMoonEclipseType { None, TotalEclipse, PartialEclipse, PenumbralEclipse };

// Instants are date-time values in the date's clock (UT plus TimeZoneBias).
struct TMoonPhase {
    TMoonPhaseType MoonPhaseType = TMoonPhaseType::None;
    double DateTime = 0;
};

struct TSolarEclipse {
    TSolarEclipseType EclipseType = TSolarEclipseType::None;
    double StartDateTime = 0;
    double DateTime = 0; // greatest eclipse
    double EndDateTime = 0;
    bool See = false;
};

struct TMoonEclipse {
    TMoonEclipseType EclipseType = TMoonEclipseType::None;
    double StartDateTime = 0;
    double DateTime = 0; // middle of the penumbral phase
    double EndDateTime = 0;
    bool See = false;
};

// Catalogues, ascending: whole Julian day number of each eclipse (UT), plus
// 0.1 when it is marked visible.
extern const double SeeSolarEclipse[];
extern const int SeeSolarEclipseCount;
extern const double SeeMoonEclipse[];
extern const int SeeMoonEclipseCount;

// Whether the catalogue holds a visible eclipse on the Julian day trunc(JD).
bool AccSeeSolarEclipse(double JD);
bool AccSeeMoonEclipse(double JD);

// The steps of a date with the ephemeris on. DateTime is the date's
// date-time value, TimeZoneBias (days) the offset of its clock from UT.
void AccMoonPhaseSXL(double DateTime, double TimeZoneBias, TMoonPhase &MoonPhase);
void AccSolarEclipse(double DateTime, double TimeZoneBias, TSolarEclipse &SolarEclipse);
void AccMoonEclipse(double DateTime, double TimeZoneBias, TMoonEclipse &MoonEclipse);
// Drops this thread's memo of phase instants and lunar eclipses.
void DateEclipseMemoClear();
// Moon phase, solar eclipse and lunar eclipse, in this order.
void AccEclipseSXL(double DateTime, double TimeZoneBias, TMoonPhase &MoonPhase, TSolarEclipse &SolarEclipse,
                   TMoonEclipse &MoonEclipse);
