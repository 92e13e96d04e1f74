#pragma once
// Da Liu Ren (大六壬): heaven plate, twelve generals, four lessons, three
// transmissions, hidden stems with void marks, day spirits and spirit stars.
//
// Stems 1 甲 .. 9 壬, 0 癸; branches 1 子 .. 11 戌, 0 亥; sexagenary
// numbers 1 甲子 .. 59, 0 癸亥; elements 0 wood .. 4 water.
#include <QtCore/QtGlobal>
#include <array>
#include <span>

// A stem-branch pair of the chart.
struct TSixzPillar {
    int TG = 0;
    int DG = 0;
    int FG() const;
};

// The 288 spirit stars (branch, stem or sexagenary number, -1 none) from the
// year branch, month branch, day stem and day branch. Arguments are reduced
// into their ranges; SixzSS must hold 288 entries.
void AccSixzSS(int DG0, int DG1, int TG2, int DG2, std::span<int> SixzSS);

// Results of one chart, computed from the question's four pillars (UserP4)
// and the month general (SixzMonthGen); the engine fills those two first.
class TSixzChart {
public:
    quint8 SixzMonthGen = 0;
    int LayoutNum = 1;
    int DaySpaceDie = -1;
    int HourSpaceDie = -1;
    int SixzMonthGenJH = -1;
    int GuiDG = 0;
    int Trans3Type = 0; // never written by the computation
    int Trans3Class = 0;
    std::array<TSixzPillar, 4> UserP4{};
    std::array<int, 3> Trans3T{}, Trans3D{}, Trans3Hide{}, Trans3G{}, Trans3I{};
    std::array<int, 4> Class4T{}, Class4D{}, Class4G{};
    std::array<int, 4> Class4TFive{}, Class4DFive{}, Class4THide{};
    std::array<int, 12> GonT{}, GonD{}, GonG{}, GonHide{};
    std::array<int, 10> SZTGod{};
    std::array<int, 288> SixzSS{};
    int Won = 0;

    // DG is the first void branch of the day (hour) or the one after it.
    bool IsDaySpaceDie(int DG) const;
    bool IsHourSpaceDie(int DG) const;

    // Steps after the pillars. HourType 0 is the day noble table, any other
    // value the night one; GuiMode outside 0..2 counts as 0. With UserSixz a
    // hand-set heaven branch over the day stem's lodging (UserTGGod >= 0)
    // or plate offset (UserLayoutNum >= 0) lays the plate, and the other
    // one is cleared to -1. EarthSeason makes earth rule the season.
    // Branches, stems and sexagenary numbers outside their ranges are reduced
    // into them first.
    void AccSixzChart(int HourType, int GuiMode, int GuiTGMode, int ClassSHMode, int HideTGMode,
                      bool EarthSeason, bool UserSixz, int &UserTGGod, int &UserLayoutNum);

    // Hidden stem of heaven branch t in the decade whose first void branch is
    // v, plus 100 when t is void, else plus 200 when t stands over a void
    // earth branch. Needs GonD.
    int AccHide(int t, int v) const;
};

// Lodging branch of a stem (寄宮).
int GetTGGon(int TG);
