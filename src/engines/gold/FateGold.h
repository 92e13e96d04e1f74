#pragma once
// Jin Kou Jue (金口訣): the four positions earth division (地分), general
// (將神), noble (貴神) and human element (人元) with their elements,
// strengths, moving line, voids and spirit items.
//
// Stems 1 甲 .. 9 壬, 0 癸; branches 1 子 .. 11 戌, 0 亥; sexagenary
// numbers 1 甲子 .. 59, 0 癸亥; elements 0 wood .. 4 water.
#include "calendar/DateTypes.h"
#include "engines/FateBase.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <memory>
#include <span>

class TVadConstArray;
class TVadDate;
class TVadTimeZone;
class TVadXMLItem;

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

// ---- options, question record and engine ----

class TVadGoldOp {
public:
    // Keeps GoldDate (not owned) and resets every option.
    explicit TVadGoldOp(TVadDate *GoldDate);

    // Date options with HourMode 1, then the defaults; the name arrays from
    // the vocabulary.
    void Init();
    // Reads the element "TVadGoldOp" of XMLItem1: its date options (the date
    // recomputes), then every option child present. AgeMode is kept within
    // 0..12 and GuiMode within 0..2.
    void LoadFromXML(const TVadXMLItem *XMLItem1);
    // Appends the element "TVadGoldOp".
    void SaveToXML(TVadXMLItem *XMLItem1) const;
    // Removes the element "TVadGoldOp" when XMLItem1 has children.
    void DeleteFromXML(TVadXMLItem *XMLItem1) const;

    TVadDate *GoldDate_ = nullptr;
    quint8 AgeMode = 9;
    // 0 "甲羊戊庚牛", 1 "甲戊庚牛羊", 2 "庚辛逢虎馬"
    int GuiMode = 1;
    // 0 by the month's element, 1 by the four positions
    int WonMode = 0;
    std::array<QString, 12> SixzGodShowStr;
    std::array<QString, 12> GoldGodShowStr;
    int ShowItemText = 1;
};

// The part the Jin Kou Jue and Da Liu Ren question records share: the noble
// table, the hand-set chart values and the data lines. Key, catalogue texts,
// place, zone, creation moment and free texts come from TCustomMyRec.
class TCustomMyChart : public TCustomMyRec {
public:
    // 0 the first (day) noble table, any other value the second (night) one
    int HourType = 0;
    int UserMonthGen = 0;
    int UserYearFG = 0;
    int UserMonthDG = 0;
    int UserDayFG = 0;
    int UserHourDG = 0;
    // Read by the painter only; -1 none.
    int UserFlowYearDG = -1;
    QStringList DataList;

    // Set while the record's date holds hand-set pillars instead of its own.
    bool DateHasUserP4 = false;

protected:
    // A new question at the current moment on Date; DataList is kept.
    void InitChart(TVadDate &Date);
    // Copies this part, Date taking SourceDate's moment.
    void AssignChart(const TCustomMyChart &Source, TVadDate &Date, const TVadDate &SourceDate);
};

class TMyGold : public TCustomMyChart {
public:
    // Creates the date with a zone of its own and calls Init.
    TMyGold();
    ~TMyGold();
    TMyGold(const TMyGold &) = delete;
    TMyGold &operator=(const TMyGold &) = delete;

    // Copies the question (the moment through SetInputDateTime); the zone
    // object itself is not copied.
    void Assign(const TMyGold &Source);
    // A new question at the current moment; DataList is kept.
    void Init();

    std::unique_ptr<TVadTimeZone> GoldDateTimeZone;
    std::unique_ptr<TVadDate> GoldDate;
    // Earth division, a branch
    int DF = 0;
    bool UserGold = false;
};

class TVadGold : public TVadFateBase, public TGoldChart {
public:
    // MyData1 is the shared person record, never owned.
    explicit TVadGold(TMyData *MyData1);
    ~TVadGold();
    TVadGold(const TVadGold &) = delete;
    TVadGold &operator=(const TVadGold &) = delete;

    // Computes every result from the record, the options and the person
    // (birth year, sex and age; without a person record the age is 0).
    // Hand-set values are reduced into their ranges; with hand-set pillars
    // the record date's pillars become them until the next run without.
    void AccGold();

    std::unique_ptr<TMyGold> MyGold;
    std::unique_ptr<TVadGoldOp> VadGoldOp;
    TPillar FlowPP;
};

// ---- shared with the Da Liu Ren engine ----

// The options both engines' option elements start with, after the date
// options: AgeMode (read within 0..12) and GuiMode (read within 0..2).
void ChartOpReadHead(const TVadXMLItem *ClassItem, quint8 &AgeMode, int &GuiMode);
void ChartOpWriteHead(TVadXMLItem *ClassItem, quint8 AgeMode, int GuiMode);

// Twelve display names as the attributes "0".."11" of the child Name.
void ChartNamesWrite(TVadXMLItem *ClassItem, const QString &Name, const std::array<QString, 12> &Names);
// Reads them back when the child exists (a missing attribute reads as empty).
void ChartNamesRead(const TVadXMLItem *ClassItem, const QString &Name, std::array<QString, 12> &Names);
void ChartNamesInit(std::array<QString, 12> &Names, const TVadConstArray &Source);
// The question's stems TG and branches DG and its month general (MonthGen,
// with MonthGenJH). With User, from R's hand-set values (reduced into their
// ranges, written into Date's pillars; MonthGenJH -1) and true when earth
// rules the hand-set month branch. Else from Date (recomputed first when it
// still holds hand-set pillars), with the age of Engine's person at Date
// under AgeMode (rules above 12 read 12; 0 without a person) and the post
// year FlowPP from it, and true inside an earth-king period.
bool ChartPillars(TVadFateBase &Engine, TCustomMyChart &R, TVadDate &Date, bool User, quint8 AgeMode,
                  TPillar &FlowPP, quint8 &MonthGen, int &MonthGenJH, std::array<int, 4> &TG,
                  std::array<int, 4> &DG);
// Birth year's sexagenary number of the engine's person, 0 without one.
int ChartBirthYearFG(const TVadFateBase &Engine);
