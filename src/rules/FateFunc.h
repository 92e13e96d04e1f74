#pragma once
// Stem, branch and element rules, ten gods, hidden stems, life stages, seats,
// hours, palaces and hexagram routines shared by every chart engine.
//
// Numbering (contract of the whole program):
//   stem    1 甲 .. 9 壬, 0 癸 (10 also 癸 where a routine reduces mod 10)
//   branch  1 子 .. 11 戌, 0 亥 (12 also 亥 where a routine reduces mod 12)
//   pillar  1 甲子 .. 59 壬戌, 0 癸亥
//   element 0 wood, 1 fire, 2 earth, 3 metal, 4 water
// "None" is -1. Arguments outside the numbering (negative stems, branches,
// pillars, hexagrams outside 0..63) give the none value instead of reading
// outside a table. Compass angles are normalised into 0 <= a < 360 (floored)
// before they select a sector; a non-finite angle counts as 0.
//
// Pure functions; any thread may call them. Only DgHideShow reads a table that
// changes at run time (DgHideDataShow).
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <span>

// ---- tables of these rules (the shared ones live in FateConsts.h) ----
extern const std::array<quint8, 12> DGFiveData;   // element of branch 0..11
extern const std::array<quint8, 12> DG6HDat;      // element of the six harmony of branch 0..11
extern const std::array<std::array<int, 3>, 12> ah1; // older hidden-stem list, -1 = none
extern const std::array<QStringView, 12> DgWon;   // tenths of strength of the hidden positions
extern const std::array<quint8, 10> CSData;       // life-stage start by stem
extern const std::array<quint8, 5> CSFive12;      // life-stage start by element, earth with fire
extern const std::array<quint8, 5> CSFive42;      // life-stage start by element, earth with water
extern const std::array<double, 56> Star28Angle;  // 28 mansion start angles, then 28 end angles
extern const std::array<quint8, 9> PosToDivinR;   // trigram of a Lo Shu number, reverse flight

// ---- elements and polarity ----
int IY1(int f);
int SexGoBack(int Sex, int Year);
int AccFive(int i, quint8 Mode);
int TGFive(int TG);
int DGFive(int DG);
int FiveSound(int Stem, int Bran);
int AccFiveSound(int FG);
int AccFiveSound60(int FG);
int FiveGrow(int f);
int FiveGrow1(int f);
int FiveBeat(int f);
int FiveBeat1(int f);
int FiveAcc(int a, int b);
int PlumFiveAcc(int a, int b);

// ---- stems ----
int TGClose(int t1, int t2);
int TGClose1(int t);
bool TgDash(int t1, int t2);

// ---- branches ----
bool DgDash(int d1, int d2);
int DG6Hd(int d);
int DG6H(int d1, int d2);
int DG2H(int d1, int d2);
int DG3H(int d1, int d2, int d3);
bool DG2GH(int d1, int d2);
int dg3h4(int d0, int d1, int d2, int d3);
QString dg2h4(int d0, int d1, int d2, int d3);
int dg2ha(int DG1, int DG2);
int dg3ha(int d1, int d2, int d3);
int dg3ha4(int d0, int d1, int d2, int d3);
QString dg2ha4(int d0, int d1, int d2, int d3);
int DGAH(int d1, int d2);
bool DGClose(int d1, int d2);
bool DGCrime(int d1, int d2, bool Crime69);
int DG3Crime(int d1, int d2, int d3);
int DG3Kill(int d);
bool DGBreak(int d1, int d2);
bool DGHarm(int d1, int d2);
void GetDgMeet(int DG1, int &DG2, int &DG3);
void GetDGCrime(int DG1, int &DG2, int &DG3);
int GetDGBreak(int DG1);
int GetDGHarm(int DG1);

// ---- pillars ----
int TDto60(int t, int d);
int AccDash(int FG);
QString Age60(int Age1);

// ---- hidden stems and ten gods ----
int DgHideBase(int d, int i);
int DgHideShow(int d, int i);
int DgHideWon_Old(int d, int i);
int DgHideWon_New(int d, int i);
int DgHideWon1(int d, int i);
int AccTenStar(int z, int s);
int TenStarType(int s);
int AccTenStarBack(int z, int ss);
int AccTenStarFive(int z, int ss);
int InOutType(int s);
int FiveToSUS(int Five1, std::span<const int, 5> SUS1);

// ---- derived pillars, stars, life stages ----
int Rat5(int Stem1, int HourDG1);
int AccTaiUan(int t1, int d1);
int SpaceDie(int f);
int SpaceDie1(int t, int d);
int FGFirst(int FG1);
int AccLuShen(int TG1);
bool tekz(int t, int d);
int AccLive12(int Five1, int TG1, int DG1, int Type1);
bool AccArrowKnife(int TG, int DG1, int DG2, int DG3, int DG4);
bool AccBackHead(int DG, int DG1, int DG2, int DG3, int DG4);
void StemToGonYear(int Stem1, int Bran1, std::span<int, 12> Gon1);
void StemToGon(int Stem1, int Bran1, std::span<int, 12> Gon1);
int AccHouseDivin(int Sex, int Year);
bool AccWar(int Num, int Age);
int TaiSac(int d, int dg4);

// ---- angles and seats ----
int AngleToSeat4(double Angle);
int AngleToSeat8(double Angle);
int AngleToSeat24(double Angle);
int AngleToSeat64(double Angle);
int AngleToSeat12(double Angle);
int AngleToSeat12Divin(double Angle);
int AngleToSeat120(double Angle);
int AngleToStar28(double Angle);
float Seat24ToAngle(int Seat24);
float STItemToAngle(int i);
int AngleToSTItem(float Angle, float SKStartStarDeg);
int DGToSeat(int DG);
int Seat24ToDG1(int Seat);
bool DgDashSeat(int d1, double Angle);
int AccFollowSeat8(int Seat8, int FollowSeat);
int AccFollowSeat24(int Seat24, int FollowSeat);
int AccKillPos(int Bran);

// ---- nine palaces and nine-star numbers ----
void Gon9ToSeat(int c, bool GoBack, std::span<int, 9> Seat);
int GonFly(int FG1, int FG2);
int GonFlyLap(int FG1, int FG2);
int AccYearGB_(int Year1);
int AccMonthGB_(int DG1, int Month1);

// ---- hours and years ----
int HourToBran(int Hour1);
int BranToHour(int Bran1);
// Fills the hour choices of the date-entry screens from the vocabulary: mode 0
// the 13 entries 早子 .. 夜子, mode 1 the 12 branches (亥 first); any other
// mode leaves the list empty.
void InitHourItem(QStringList &Item1, int HourMode, bool AddHourLabel, bool AddTimeLabel);
quint16 IndexToHour(int Index, int HourMode);
quint16 HourToIndex(int Hour1, int HourMode);
QString ShowHourStr(int Hour1, int HourMode);
int AccYearOffset(int Year1, int Offset);
int AccYearUnOffset(int Year1, int Offset);

// ---- almanac direction tests ----
bool AccLTDC_YearFG(int YearFG, double Angle);
bool AccLTDC_YearTG(int YearTG, double Angle);
bool AccLTDC_YearDG(int YearDG, double Angle);
bool AccLTDC_Month(int YearDG, int MonthDG, double Angle);
bool AccLTDC_Day(int DayDG, int Day);
bool AccLTDC_DayFG(int DayFG, double Angle);
bool AccLTDC_Hour(int DayTG, int HourDG);
bool AccLWJG(int FG1, int FG2);

// ---- hexagrams ----
int AccDivinGon(int Divin1);
int AccDivinChg(int Divin1, int c);
int AccDivinTrans(int Divin1, int Trans1);
std::array<int, 6> IntToDivin6(int d);
