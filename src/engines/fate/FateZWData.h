#pragma once
// The Zi Wei chart of the natal engine: its result record and the steps
// that fill it. The steps are plain functions over the person record, the
// working date and the options, so the engine and the tests call them alike.
//
// Positions are branch numbers 0..11 (0 亥, 1 子, 3 寅 ...); stems 0..9 (0 癸);
// levels index the TGvMpType order (0 natal, 1 big limit ... 7 hour).
#include "calendar/DateTypes.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <array>

class TMyData;
class TVadDate;
class TVadFateOp;

// Position (-1 none) and brightness level (-1 none) of one star.
struct TGvStar {
    qint8 Pos = -1;
    qint8 Pro = -1;
};

struct TVadFateZWData {
    int GvIY = 0;
    int FiveBoardSrc = 0;
    int MainMas = 0;
    int MainMasSrc = 0;
    int BodyMas = 0;
    int FiveBoard = 2;
    int FiveBoardSound = 0;
    int LaiYin = -1;
    std::array<int, 8> Main{};
    std::array<int, 8> Body{};
    std::array<std::array<int, 12>, 8> Stem{};
    std::array<int, 12> MainStarAll{};
    std::array<std::array<int, 2>, 12> MainStar{};
    // Held for the chart controls; the engine never writes them.
    std::array<int, 12> SKDayStemNum{};
    std::array<int, 12> SKDayStemAll{};
    std::array<int, 12> SkProFlow{};
    // Per level: palace-name index of each branch; entry 12 the body palace.
    std::array<std::array<int, 13>, 8> Gon{};
    std::array<int, 12> Divin{};
    std::array<TGvStar, 96> Star{};
    std::array<TGvStar, 14> GvMasStar{};
    std::array<std::array<int, 4>, 8> Change4{};
    // [level][0 star in the same palace, 1 star in the opposite palace]
    // [palace whose stem transforms][祿 權 科 忌]; -1 where none.
    std::array<std::array<std::array<std::array<int, 4>, 12>, 2>, 8> Change4Sect{};

    std::array<int, 12> FlowBig{};
    std::array<int, 12> FlowBig_Num{};
    std::array<int, 12> FlowBig_TG{};
    std::array<int, 12> FlowBig_DG{};
    std::array<int, 12> FlowSmall{};
    std::array<int, 12> FlowAge{};
    double FlowCenter = 0;
    // Age at the flow date in the chart's own years (nominal), from which
    // the luck period, centre period and small limit are chosen.
    int GvAge = 0;
    // The year of age 1 in the chart's own year count (AccGvBirthYear).
    int GvBirthYear = 0;
    // The year in which the chart counts Age1.
    int GvAgeYear(int Age1) const { return GvBirthYear + Age1 - 1; }
    int BigNext = 0;
    int SmallNext = 0;
    std::array<std::array<qint8, 16>, 8> FlowStar{};
    std::array<std::array<int, 12>, 8> BorshyhStar{};
    std::array<std::array<int, 12>, 8> JCStar{};
    std::array<std::array<int, 12>, 8> SCStar{};
    std::array<std::array<int, 31>, 8> MiscStar{};
};

// ---- the natal chart ----

// Month number of the chart into VadDate2.MonthGv by the month rule
// MPJHMode1; true when the year pillar then follows the solar terms.
bool AccGvMonth(TVadDate &VadDate2, int MPJHMode1, const TVadFateOp &Op);
// Palace of 紫微 for lunar day Day1 (1.., leap sums included) and board 2..6.
int GvZiWeiPos(int Day1, int FiveBoard1);
// The fourteen main stars from the position of 紫微 in Star1[0].
void AccGvMasStar(TGvStar *Star1);
// Brightness of Star1[0..Last] from the options' ProData.
void AccStarPro(TGvStar *Star1, int Last, const TVadFateOp &Op);
// 祿存, 擎羊, 陀羅 of stem TG1 with branch DG1.
void AccRuhTswen(int TG1, int DG1, int &RuhTswen1, int &ChyngYang1, int &TwoLuo1, const TVadFateOp &Op);
// 火星, 鈴星 of branch DG with hour branch Hour1; other modes leave both.
void AccMarsStar(int &HS, int &LS, int DG, int Hour1, const TVadFateOp &Op);
// The four stars that stem Stem1 transforms (祿 權 科 忌).
void Change4Acc(std::array<int, 4> &C4, int Stem1, const TVadFateOp &Op);
// Change4 and Change4Sect of level t from its stems and life palace.
void AccGvChange4(TVadFateZWData &Gv, int t, const TVadFateOp &Op);

// The natal chart. MyDate1 is the working copy of the birth (it is
// recomputed under GvHourMode and may move to the next day); the pillar
// line P5 of the record's date is rewritten. YearPP and HourPP receive the
// chart's year and hour pillars.
void AccGvNatal(TVadFateZWData &Gv, TPillar &YearPP, TPillar &HourPP, TVadDate &MyDate1, TMyData &R,
                const TVadFateOp &Op);

// ---- luck periods, flow levels and flow stars ----

// The birth year of the working date MyDate1 (after AccGvNatal) under the
// chart's year rule: the year of age 1 in the chart's year count.
int AccGvBirthYear(const TVadDate &MyDate1, const TVadFateOp &Op);

// Nominal age at FlowDate counted in the chart's years: the birth year of
// the working date MyDate1 (after AccGvNatal) under the chart's year rule
// and the flow year under the flow year rule, so it steps where the chart's
// year count does (at the lunar new year by default).
int AccGvAge(const TVadDate &MyDate1, const TVadDate &FlowDate, const TVadFateOp &Op);

// Everything of levels 1..7 and the flow stars of all levels, after
// AccGvNatal on the same working date. FlowDate is the flow moment (its
// MonthGv is set); Age is the chart's age at it (AccGvAge) and Ages the
// engine's ages.
void AccGvFlow(TVadFateZWData &Gv, TPillar &FlowYearPP, const TPillar &YearPP, const TPillar &HourPP,
               const TVadDate &MyDate1, const TMyData &R, const TVadFateOp &Op, TVadDate &FlowDate, int Age,
               const std::array<int, 13> &Ages);

// The hint line printed under a chart of level GvMpType1; empty when no
// rule applies. The record's date gives the birth hour and leap month.
QString GvMpHintText(const TVadFateZWData &Gv, int GvMpType1, const TPillar &HourPP, const TMyData &R,
                     const TVadFateOp &Op, const TVadDate &FlowDate);
