#pragma once
// The natal engine: from one person record the whole BaZi chart (pillars,
// luck, strengths, pattern, useful gods, spirit stars, child hazards), the
// Zi Wei chart and the name numerology, left in its result fields. Callers
// fill MyData and FlowDate, call AccFate and read the fields.
//
// Numbering as everywhere: stems 1..9 and 0 for the tenth, branches 1..11
// and 0 for the twelfth, sexagenary 1..59 and 0, elements 0 wood .. 4 water.
#include "calendar/DateTypes.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/TextBase.h"
#include "engines/fate/FateName.h"
#include "engines/fate/FateZW.h"

#include <QtCore/QString>
#include <array>
#include <memory>

class TVadDate;
class TVadWordSource;

// Bone-weight and stem-in-command tables (tenths of a tael; digit strings).
extern const std::array<std::array<quint8, 60>, 2> YearWeight;
extern const std::array<quint8, 12> MonthWeight; // months 1..12 at 0..11
extern const std::array<quint8, 30> DayWeight;   // days 1..30 at 0..29
extern const std::array<quint8, 12> HourWeight;  // by hour branch
extern const std::array<QStringView, 24> zuusd;
extern const std::array<QStringView, 24> zuust;
extern const std::array<QStringView, 12> zuusd1;
extern const std::array<QStringView, 12> zuust1;
// Strength weights.
extern const std::array<int, 4> FgWon;
extern const std::array<int, 4> FgWon1;
extern const std::array<int, 12> HideWon;
extern const std::array<int, 3> HideWon1;
// Support points by day stem and life stage (0 = 養 .. 11 = 胎).
extern const std::array<std::array<quint8, 12>, 10> LDR_Live12;
// The rankings of the pattern-table methods.
extern const std::array<QStringView, 22> SUSData;

class TVadFate : public TVadFateBase, public TVadFateGv, public TVadFateNameData {
public:
    // MyData1 is shared (may be null: the engine's own record is used);
    // VadDB1 is not owned and may be null (no characters are then found).
    TVadFate(TMyData *MyData1, TVadWordSource *VadDB1);
    ~TVadFate() override;

    // Recomputes every result from MyData and VadFateOp; the word options go
    // to the name analysis.
    void AccFate(int UseWordStroke = 0, int UseWordTS = 0, int UseWordFive = 0, int UseWordFiveSound = 0);
    // Index of the luck pillar (Type1 0) or Zi Wei period (Type1 1) in force
    // at Age; 1 when none is, flags then left as they were.
    int AccNowFlowBig(int Type1);

    // Relation memos of the four birth pillars, or of six with the luck and
    // flow-year pillars (null: the current luck pillar and YearPP).
    void AccFG6TS(bool AccFlow1, const TPillar *BigPP1 = nullptr, const TPillar *YearPP1 = nullptr);
    bool IsYearSpaceDie(int DG1) const;
    bool IsDaySpaceDie(int DG1) const;

    // ---- steps of AccFate, callable on their own for the painters and tests ----
    // Stem strengths by BgLayoutWonSUSMode (0 presence x season, 2 percentages,
    // others additive rules); DayFive1 is the day master's element.
    void AccWon(int DayFive1, bool DoTgWon);
    // Adds n to the stems of element t6 (split when both or neither stand).
    void AddTGWon(int t6, int n);
    // FiveWon, WonAll, FiveWonLevel (and DayWon/DayWon1) from TGWon.
    void WonSort(bool AccDayWon);
    // The pattern number, 25 when none applies.
    int AccBgLayout();
    // Ranks the elements as useful gods; Result gets the five digits.
    void AccSUS(int DayFive1, QString &Result);
    // SUS from a ranking text of the pattern-table methods: the digits as
    // they stand below pattern 20, counted from the resource from 20 on.
    static std::array<int, 5> SUSFromText(QStringView Text, int BgLayout1, int DayFive1);
    void AccGod();
    void AccBabyBad();

    TVadWordSource *VadDB_ = nullptr;
    std::unique_ptr<TMyData> MyData;
    std::unique_ptr<TVadFateOp> VadFateOp;

    int DayMas = -1;
    int BgTG = -1;
    int GoBack = 0;
    int IY = 0;
    double JHNearDay = 0;
    int JJHn = 0;
    double JHDays = 0;
    double JHDays1 = 0;
    int BigJHDays = 0;
    int HouseDivin = 0;
    int BigYear = 0, BigMonth = 0, BigDay = 0;
    int BigAge = 0;
    int BigAges = 0;
    int BigTG = 0;
    int BigJH = 0, BigJHDay = 0;
    int NowFlowBig = 0;
    bool NowFlowBigTG = false, NowFlowBigDG = false;
    int TaiUan = 0;
    int TaiSh = 0;
    int PersonTG = 0;
    int Won = 0;
    int BgLayout = 25;
    int LDRNum = 0, LDRLayout = 0;
    int DayWon = 0, DayWon1 = 0;
    int YearSpaceDie = 0, DaySpaceDie = 0;
    int Bone = 0;
    int BgGon = 0;
    int Weight = 0, WeightJH = 0;
    std::array<TPillar, 20> BgBigPP;
    std::array<int, 5> FiveCount{};
    std::array<int, 5> TGFiveCount{};
    std::array<int, 5> DGFiveCount{};
    std::array<int, 5> TenStarTypeAll{};
    bool IsUserSUS = false;
    std::array<int, 5> SUS{};
    std::array<int, 10> UseBadGodTG{};
    std::array<int, 12> UseBadGodDG{};
    std::array<int, 10> TenStarAll{};
    std::array<int, 10> TGAll{};
    std::array<int, 10> TGWon{};
    std::array<int, 5> FiveWon{};
    std::array<int, 5> FiveWonLevel{};
    int WonAll = 0;
    std::array<std::array<int, 52>, 16> God{};
    std::array<int, 31> BabyBad{};
    QString TGMemo, DGMemo1, DGMemo2;
    bool ShowBgGod = false;
    std::array<QString, 16> BgGodStr;
    std::array<std::array<QString, 12>, 2> ShowTaisaDoc;

    // Pillars of the Zi Wei chart and of the flow year; the added layers.
    TPillar YearPP, HourPP, FlowYearPP;
    std::array<TTextBase, 3> AddGvSrc;
    std::array<TTextBase, 12> AddGvDes;
    std::array<TPillar, 3> AddGvPP;
    std::array<std::array<int, 4>, 3> AddC4{};
    std::array<bool, 3> ShowAddGvTG{}, ShowAddGvC4{}, ShowAddGvGon{};
    std::array<QString, 12> KinGonStr, AliasGonStr;
    std::array<std::array<QString, 12>, 4> GvLayoutStr;

    // Ephemeris-on date set by the script runner, never by the engine.
    std::unique_ptr<TVadDate> AstroDate;

private:
    // Steps that later work fills: the Zi Wei chart on the working date set
    // to the birth under GvHourMode, and the name analysis.
    void AccFateZW(TVadDate &MyDate1);
    void AccFateName(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound);

    void AccLuck(TVadDate &MyDate1);
    void AccCounts();
    void AccUseGods();
    void AccSUSTable(int DayFive1, QString &Result);
    void AccSUSLDR(int DayFive1, QString &Result);
    void AccSUSRoles(int DayFive1, QString &Result);
    void ResetResults();

    // Stems and branches of the four birth pillars as the chart uses them.
    std::array<int, 4> PTG{}, PDG{};
    // Last pillar taken into account: 2 when the hour is unknown.
    int LastP = 3;
    int BirthTermDate = 0; // day of the sectional term that began the birth month
    // Years, months and days from the founding date to the flow moment, kept
    // for the last pair of moments: a search changes only the birth.
    double FGon9From = -1, FGon9To = -1;
    int FGon9Y = 0, FGon9M = 0, FGon9D = 0;
};
