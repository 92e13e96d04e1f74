#pragma once
// The four Qi Men Dun Jia charts (year, month, day, hour) of one moment:
// innings, plates, stars, doors, gods, patterns and the ring values. The
// engine TVadCMDJ fills the moment from its record's date and reads options
// from TVadCMDJOp; painters, searches and scripts read the fields directly.
//
// Numbering: chart r 0 year .. 3 hour; palace = Lo Shu number mod 9 (0 離,
// 1 坎, 2 坤, 3 震, 4 巽, 5 centre, 6 乾, 7 兌, 8 艮); ring position 0 坎 .. 7
// 乾 clockwise (8 = centre); inning value 0..8 yang, 10..18 yin.
#include <QtCore/QString>
#include <array>

class TVadCMDJOp;

enum class TVadMpCMDJType { Year, Month, Day, Hour };

// Calendar quantities of one pillar and of the moment that the charts read.
struct TCMDJPillar {
    int TG = 0;
    int DG = 0;
    int FG = 0;
    int SKFive = 0;
};

struct TCMDJMoment {
    double DateTime = 0;      // day number with the time of day
    int Hour = 0;
    int HourMode = 1;         // 1: the late 子 hour counts as the next day
    int Month_ = 1;           // lunar month and day
    int Day_ = 1;
    std::array<TCMDJPillar, 4> P4{};
    int JHn = 0;              // current solar term
    int JHnToday = -1;        // term falling on the day, or -1
    int YearGND = 1;          // year number under the year-change rule
    int MonthGB = 0;
    int MonthGB_CMDJ = 0;
    int AutoHourType = 0;     // 0 day, 1 night
    int MonthGen = 0;         // monthly general (branch)
    double TimeZoneBias = 0;  // clock of the solar terms, days east of UT
};

// What the question adds: hand pillars, hand innings, palace steps.
struct TCMDJAsk {
    bool UseFG = false;
    std::array<TCMDJPillar, 4> HandP4{};
    int UserGon5 = 0;
    std::array<int, 4> UserInning{-1, -1, -1, -1};
    std::array<int, 4> GonStep{};
    int Sex = 0;        // sex of the person asking (age ranges)
    int PersonSex = -1; // sex of the shared person record, -1 without one
};

class TVadCMDJCharts {
public:
    using A9 = std::array<std::array<int, 9>, 4>;
    using A10 = std::array<std::array<int, 10>, 4>;
    using I4 = std::array<int, 4>;

    // Computes all four charts. Op's leap caches are filled on the way.
    void AccCharts(TVadCMDJOp &Op, const TCMDJMoment &M, const TCMDJAsk &Ask);

    // Ring position of palace p in chart r: the fixed table, and for the
    // centre the ring position of the palace that hosts it in that chart.
    int GonToPosOf(int r, int p) const;
    // The same for the chart VadMpCMDJType shows.
    int GonToPosShown(int p) const { return GonToPosOf(int(VadMpCMDJType), p); }

    int JHGon = 0;
    int Won = 0;
    std::array<std::array<QString, 12>, 4> Layout;
    I4 GeFu{}, FGeFu{}, PGeFu{};
    I4 GeFuGon{};
    I4 Ges{};
    I4 GesGon{};
    I4 YiMaGon{};
    I4 DeTG{};
    I4 FuTu{}, FFuTu{}, PFuTu{};
    I4 FGTu{};
    I4 Vacant{};
    I4 Inning{};
    // Ring position hosting the centre palace, per chart.
    I4 Gon5Pos{5, 5, 5, 5};
    A9 DP{}, TP{};
    A9 BranGod{};
    A9 CMDJStar9{}, CMDJStar9Gon{};
    A9 Gon9{}, Gon9Gon{};
    A9 TPATG{}, TPFDG{};
    A9 DPATG{}, DPFDG{};
    A9 ZPATG{}, ZPFDG{};
    A9 TPETG{};
    A9 GS{}, BS{};
    A10 DPGon{}, TPGon{};
    A10 DPPos{}, TPPos{};
    A10 DPPosKG{};
    A10 DP_Pos{}, TP_Pos{};
    A9 Door{}, DoorPos{};
    A9 God8{}, God8Pos{}, DGod8{};
    std::array<int, 12> God12{};
    quint8 SixzMonthGen = 0;
    int GuiDG = 0;
    std::array<int, 12> GonT{}, GonD{}, GonG{}, GonCe{}, GonD4h{};
    int GuiDsmDG = 0;
    std::array<int, 12> GonDsm{};
    std::array<std::array<int, 12>, 4> GonCS{};
    bool CMDJMpMode = false;
    std::array<int, 13> Gon12{};
    std::array<int, 9> DaSe{};
    std::array<int, 9> Lucky{};
    quint8 SwitchSixzGod = 0;
    quint8 SwitchLayout = 0;
    quint8 SwitchDivin = 0;
    quint8 SwitchMisc = 0;
    std::array<std::array<QString, 17>, 4> UsesPos;
    quint8 ATGTag = 0;
    TVadMpCMDJType VadMpCMDJType = TVadMpCMDJType::Hour;

    // Door and god at ring position n / palace p in ring numbering (0 休 ..
    // 7 開, 0 直符 .. 7 九天) whatever the placement mode; -1 for the centre
    // door and 太常 of the flying modes.
    int DoorAtPos(int r, int n) const;
    int DoorAtGon(int r, int p) const;
    int GodAtPos(int r, int n) const;
    int GodAtGon(int r, int p) const;
    // Ring position of door d / god g (ring numbering); 8 when it stands in
    // the centre or nowhere.
    int DoorRingPos(int r, int d) const;
    int GodRingPos(int r, int g) const;

private:
    // Innings of the four charts (steps 1 to 7).
    void AccInnings(TVadCMDJOp &Op, const TCMDJMoment &M, const TCMDJAsk &Ask);
    int AccLeapInning(TVadCMDJOp &Op, const TCMDJMoment &M, int Day, int &HourInning);
    int AccNearSolsticeInning(int Mode, const TCMDJMoment &M) const;
    // One chart's plates, stars, doors, gods and numbers.
    void AccChart(int r, const TVadCMDJOp &Op, const TCMDJMoment &M, const TCMDJAsk &Ask,
                  const std::array<TCMDJPillar, 4> &P4);
    void AccStars(int r, const TVadCMDJOp &Op, const TCMDJPillar &P);
    void AccHeaven(int r, const TVadCMDJOp &Op, const TCMDJPillar &P);
    void AccDoors(int r, const TVadCMDJOp &Op, const TCMDJPillar &P, const TCMDJPillar &DayP);
    void AccGuide(int r, const TVadCMDJOp &Op, const TCMDJPillar &P);
    void AccGods(int r, const TVadCMDJOp &Op, const TCMDJPillar &P);
    void AccGon9(int r, const TVadCMDJOp &Op, const std::array<TCMDJPillar, 4> &P4);
    void TurnChart(int r, int k);
    void AccDPGon(int r);
    void AccTPGon(int r);
    void AccDoorPos(int r);
    void AccCMDJStar9Gon(int r);
    void AccGod8Pos(int r);
    void AccGon9Gon(int r);
    // Patterns, matters and marks (FateCMDJLayout.cpp).
    void AccDayHouseLayout(int r, const TCMDJPillar &DayP);
    void AccLayout(int r, const TVadCMDJOp &Op, const std::array<TCMDJPillar, 4> &P4);
    void AccUses(int r, const TCMDJAsk &Ask);
    void AccMarks(int r);
    void IncLayout(int r, int p, char16_t Code);
    bool ChkUses(int r, int Pos, int Matter, const TCMDJAsk &Ask) const;
    // Values after the four charts.
    void AccRing(const TVadCMDJOp &Op, const TCMDJMoment &M, const TCMDJAsk &Ask,
                 const std::array<TCMDJPillar, 4> &P4);

    bool IsYang(int r) const { return Inning[r] < 10; }

    int FGon5Mode = 0;
    int FDoorMode = 0;
    int FGod8Mode = 0;
    int FDayInnMode = 0;
};
