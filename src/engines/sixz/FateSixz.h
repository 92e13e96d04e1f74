#pragma once
// Da Liu Ren (大六壬): heaven plate, twelve generals, four lessons, three
// transmissions, hidden stems with void marks, day spirits and spirit stars.
//
// Stems 1 甲 .. 9 壬, 0 癸; branches 1 子 .. 11 戌, 0 亥; sexagenary
// numbers 1 甲子 .. 59, 0 癸亥; elements 0 wood .. 4 water.
#include "engines/gold/FateGold.h"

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

// ---- options, question record and engine ----

class TVadSixzOp {
public:
    // Keeps SixzDate (not owned) and resets every option.
    explicit TVadSixzOp(TVadDate *SixzDate);

    // Date options with HourMode 1, then the defaults; the names from the
    // vocabulary.
    void Init();
    // Reads the element "TVadSixzOp" of XMLItem1: its date options (the date
    // recomputes), then every option child present. AgeMode is kept within
    // 0..12 and GuiMode within 0..2.
    void LoadFromXML(const TVadXMLItem *XMLItem1);
    // Appends the element "TVadSixzOp".
    void SaveToXML(TVadXMLItem *XMLItem1) const;
    // Removes the element "TVadSixzOp" when XMLItem1 has children.
    void DeleteFromXML(TVadXMLItem *XMLItem1) const;

    TVadDate *SixzDate_ = nullptr;
    quint8 AgeMode = 9;
    // 0 "甲羊戊庚牛", 1 "甲戊庚牛羊", 2 "庚辛逢虎馬"
    int GuiMode = 0;
    // 0 the day stem picks the noble, 1 the year stem
    int GuiTGMode = 0;
    // 0 Trans3Data0, 1 Trans3Data1
    int ClassSHMode = 0;
    // 0 the day's decade, 1 the hour's
    int HideTGMode = 0;
    // Display switches, read by the painter.
    int ShowItemText = 1;
    int ShowClass4THide = 0;
    int ShowGod12DG = 0;
    int ShowTW = 1;
    std::array<QString, 12> SixzGodShowStr;
};

// The shared part of the question record is TCustomMyChart.
class TMySixz : public TCustomMyChart {
public:
    // Creates the date with a zone of its own and calls Init.
    TMySixz();
    ~TMySixz();
    TMySixz(const TMySixz &) = delete;
    TMySixz &operator=(const TMySixz &) = delete;

    // Copies the question (the moment through SetInputDateTime); the zone
    // object itself is not copied.
    void Assign(const TMySixz &Source);
    // A new question at the current moment; DataList is kept.
    void Init();

    std::unique_ptr<TVadTimeZone> SixzDateTimeZone;
    std::unique_ptr<TVadDate> SixzDate;
    bool UserSixz = false;
    // Hand-set heaven branch over the day stem's lodging, -1 none.
    int UserTGGod = -1;
    // Hand-set plate offset, -1 none.
    int UserLayoutNum = -1;
};

class TVadSixz : public TVadFateBase, public TSixzChart {
public:
    // MyData1 is the shared person record, never owned.
    explicit TVadSixz(TMyData *MyData1);
    ~TVadSixz();
    TVadSixz(const TVadSixz &) = delete;
    TVadSixz &operator=(const TVadSixz &) = delete;

    // Computes every result from the record, the options and the person.
    // Hand-set values are reduced into their ranges; a hand-set UserTGGod
    // clears the record's UserLayoutNum and the other way round.
    void AccSixz();

    std::unique_ptr<TMySixz> MySixz;
    std::unique_ptr<TVadSixzOp> VadSixzOp;
    TPillar FlowPP;
};
