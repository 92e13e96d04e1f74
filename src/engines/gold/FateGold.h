#pragma once
// Jin Kou Jue (金口訣): the four positions earth division (地分), general
// (將神), noble (貴神) and human element (人元) with their elements,
// strengths, moving line, voids and spirit items.
//
// Stems 1 甲 .. 9 壬, 0 癸; branches 1 子 .. 11 戌, 0 亥; sexagenary
// numbers 1 甲子 .. 59, 0 癸亥; elements 0 wood .. 4 water.
#include <QtCore/QList>
#include <array>
#include <span>

// A stem-branch pair of the chart.
struct TGoldPillar {
    int TG = 0;
    int DG = 0;
    int FG() const;
};

// The 34 spirit-item values (branch, stem or sexagenary number, -1 none) from
// the birth year's and the year, month, day and hour sexagenary numbers.
// Arguments are reduced into their ranges; GoldSS must hold 34 entries.
void AccGoldSS(int BirFG, int FG0, int FG1, int FG2, int FG3, std::span<int> GoldSS);

// Sexagenary number of the post year (行年) at Age: (Age + 2) mod 60 for Sex 1,
// (130 - Age) mod 60 otherwise, never negative.
int AccFlowYearFG(int Sex, int Age);

// Element ruling the season of a month branch (0 wood, 1 fire, 3 metal,
// 4 water); 2 (earth) when Earth is set.
int AccSeasonWon(int MonthDG, bool Earth);

// Ruling element decided by the four positions' elements (the "many, unbeaten,
// beating" rule); Season when the positions leave it open.
int AccPositionWon(const std::array<int, 4> &Five, int Season);

// Position of the moving line (用爻) among four stem or branch values.
int AccUseMas(const std::array<int, 4> &Gold);

// Results of one chart, computed from the question's four pillars (UserP4)
// and the month general (GoldMonthGen); the engine fills those two first.
class TGoldChart {
public:
    quint8 GoldMonthGen = 0;
    int DaySpaceDie = -1;
    int HourSpaceDie = -1;
    int GoldMonthGenJH = -1;
    int GuiGod = 0;
    int UseMas = 0;
    std::array<TGoldPillar, 4> UserP4{};
    std::array<TGoldPillar, 4> GoldP4{};
    std::array<int, 4> Gold{};
    std::array<int, 4> GoldFive{};
    std::array<QList<int>, 4> GoldSS;
    std::array<int, 5> WonFive{};
    std::array<int, 5> FiveWon{};
    std::array<int, 35> GoldSS_{};

    // Steps after the pillars. DF is the earth division, HourType picks the
    // noble table (0 or other), EarthSeason makes earth rule the season, BirFG
    // is the person's birth-year sexagenary number. Branches, stems and
    // sexagenary numbers outside their ranges are reduced into them first.
    void AccGoldChart(int DF, int HourType, int GuiMode, int WonMode, bool EarthSeason, int BirFG);

private:
    void AddSS(int q, int u);
};
