#pragma once
// Planet, point and house positions of a moment with the Swiss Ephemeris,
// their aspects and lunar mansions, and the return and seat searches.
#include "calendar/DateTypes.h"

#include <QtCore/QString>
#include <array>

// One body, point, cusp or mansion.
struct TPlanet {
    QString Name;
    QString Name1;
    double Angle = 0;    // ecliptic longitude, degrees, 0 <= Angle < 360
    int Degree = 0;      // within the sign
    int Minute = 0;
    int Second = 0;
    bool Retrograde = false;
    int Sign = 0;        // 0 Aries .. 11 Pisces
    int Bran = 0;        // 11 - Sign
    int Seat24 = 0;
    int Star28 = -1;
    int InHouse = 0;     // 1..12
    std::array<double, 20> AspectAngle{};
    std::array<int, 20> Aspect{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // False when the ephemeris gave no position for this moment.
    bool Valid = false;
};

// Mansion tables: boundaries of the year 1904 by mansion number, and the
// ancient and modern mansion spans (number, start, end) in ecliptic order.
struct TStar28Span {
    float Num, Start, End;
};
extern const std::array<double, 28> Star28_1904;
extern const std::array<TStar28Span, 28> 古制宿度;
extern const std::array<TStar28Span, 28> 今制宿度;

// The house-system letters indexed by a date's HouseSys.
inline constexpr char SweHouseSysLetters[] = "PKORCEVXHTMBGUW";
// Cusps 1, 4, 7 and 10 always from Placidus when set.
extern bool UsePlacidusAIDM;

// Orbs per planet slot: [0] bodies of one chart, [1] of two charts; [slot][aspect].
using TAspectOrbs1 = TEpsilonDeg1;

// What the computation takes from a date.
struct TSweMoment {
    double InputDateTime = 0; // the entered date-time value
    double EphBias = 0;       // days from UT to the clock of InputDateTime
    double TimeZoneBias = 0;  // days from UT to the date's clock (searches)
    double DateTime = 0;      // the date-time value of the date
    double Longitude = 0;     // place, degrees east
    double Latitude = 0;      // degrees north
    int HouseSys = 0;         // index into SweHouseSysLetters
};

class TVadEphemeris {
public:
    std::array<TPlanet, 20> Planet;
    std::array<TPlanet, 13> House; // House[0] repeats House[12]
    std::array<double, 37> HouseSrc{};
    std::array<double, 10> ARMCSrc{};
    std::array<TPlanet, 28> Star28True;
    double _JD_ = 0;             // UT Julian day of the last computation
    double SearchBias = 0;       // days from UT to the date's clock, for the searches
    double PlaceLongitude = 0;   // place of the last computation, degrees
    double PlaceLatitude = 0;
    // The house system of HouseSrc as an index into SweHouseSysLetters: the
    // chosen one, or Porphyry where the chosen one fails near the poles;
    // -1 when no houses were computed.
    int HouseSysUsed = -1;

    // Positions, houses and aspects of a moment. False when the ephemeris
    // files are missing (every slot and house is then marked invalid).
    bool AccSWE(const TSweMoment &M, const TAspectOrbs1 &EpsilonDeg1);

    // Normalises Angle and derives sign, degrees, minutes, seconds, branch
    // and 24-direction index; without Exact rounds to the nearest minute
    // unless that crosses into the next sign.
    static void AccPlanet(TPlanet &Planet1, bool Exact);
    // House 1..12 of longitude x between the cusps (House[0] = House[12]); 0 when none spans it.
    static int AccInHouse(const std::array<TPlanet, 13> &House, double x);
    // The mansion of a body from Star28True.
    void AccPlanet_Star28(TPlanet &Planet1) const;
    // Mansion boundaries: type 1 ancient, 2 modern, others those of 1904
    // moved by precession to Year; then the mansion of every planet slot.
    void AccStar28True(int Star28Type, int Year);

    static double AccAspectBase(double a1, double a2, int &Aspect, const std::array<double, 9> &EpsilonDeg);
    static double AccAspectBase1(int Flow1, int Flow2, int Planet1, int Planet2, double Angle1, double Angle2,
                                 int &Aspect, const TAspectOrbs1 &EpsilonDeg1);
    void AccAspect1(const TAspectOrbs1 &EpsilonDeg1);

    // Searches from JD1 (UT, or the zone's clock with UseTimeZone) for the
    // instant the Sun or Moon reaches Angle1; a UT Julian day, NaN when the
    // search fails.
    double AccSolarJD(bool UseTimeZone, double Angle1, double JD1) const;
    double AccLunarJD(bool UseTimeZone, double Angle1, double JD1) const;
    // The same as date-time values (in the zone's clock with UseTimeZone); NaN on failure.
    double AccSolarDate(double JD1, double Angle1, bool UseTimeZone) const;
    double AccLunarDate(double JD1, double Angle1, bool UseTimeZone) const;
    // The Sun back at the longitude of Natal's Sun in year y (month m for the Moon).
    double AccSolarReturn(const TVadEphemeris &Natal, int y) const;
    double AccLunarReturn(const TVadEphemeris &Natal, int y, int m) const;
    // First instant after _JD_ at which the first cusp of the horizontal house
    // system lies Angle1 degrees beyond the Sun, in the date's clock; NaN on failure.
    double AccSolarSeatDate(double Angle1) const;
};
