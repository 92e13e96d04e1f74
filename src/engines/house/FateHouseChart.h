#pragma once
// The house charts computed from plain inputs: the sitting bearing, the
// record's overrides, the numbers the house engine reads from its dates and
// the options. TVadHouse gathers the inputs from its record and runs these.
#include <QtCore/QString>
#include <array>

class TVadDate;
class TVadHouseOp;

enum class TSKType { Auto, Down, Star, DownStar };

// One Eight Mansions direction: star (BJBigStr order), its element and the
// direction's name index in Pos8Str.
struct TBJItem {
    int Star = 0;
    int Five = 0;
    int Pos = 0;
};

using TBJGrid = std::array<std::array<TBJItem, 3>, 3>;
using TSKCell = std::array<int, 35>;
using TSKGrid = std::array<std::array<TSKCell, 3>, 3>;
using TGBCell = std::array<int, 12>;
using TGBGrid = std::array<std::array<TGBCell, 3>, 3>;

// What the charts read from the house record and its dates.
struct THouseInput {
    double Angle = 0;      // sitting bearing, 0 <= Angle < 360 (see NormalizeHouseAngle)
    int MySKSeat = -1;     // the record's mountain star, 1..9, else computed
    int MySKToward = -1;   // the record's facing star, 1..9, else computed
    int MyBJDivin = -1;    // the record's house trigram, >= 0 taken mod 8
    int MarryDie = 0;
    int HouseYun = 0;      // period of the house date
    int FlowYun = 0;       // period of the flow date
    std::array<int, 4> FlowGB{};          // nine-star numbers of the flow pillars
    std::array<bool, 4> FlowGBGoBack{};   // the day and hour ones may fly backwards
    int FlowYearDG = 0;    // branch of the flow year
    int FlowYearFG = 0;    // sexagenary number of the flow year
    int DeadYearDG = -1;   // branch of the deceased's birth year, -1 none
    int DeadYearFive = -1; // nayin element of that year pillar
};

// Fills the date numbers of In: periods of the house and flow dates, the
// flow pillars' nine-star numbers and the flow year, and the year pillar of
// the deceased's birth date (DeadDate may be null: no deceased).
void HouseInputFromDates(THouseInput &In, const TVadDate &HouseDate, const TVadDate &FlowDate,
                         const TVadDate *DeadDate);

// A bearing in [0, 360): floored, a value that rounds to 360 gives 0, and a
// non-finite one gives 0.
double NormalizeHouseAngle(double Angle);

// Grade (Star9LoHiStr index) of Star9 in period Yun; 0 when either is not
// positive or the star is not in the grading row.
int AccStar9LoHi(int Type1, int Yun, int Star9, int Level1);

class TVadHouseChart {
public:
    TVadHouseChart();
    virtual ~TVadHouseChart() = default;

    // Directions from In.Angle, then every analysis in order.
    void AccHouseInput(const THouseInput &In, const TVadHouseOp &Op);
    void AccBJInput(const THouseInput &In);
    void AccSKInput(const THouseInput &In, const TVadHouseOp &Op);
    void AccJPWater();
    void AccCKInput(const THouseInput &In, const TVadHouseOp &Op);
    void AccGBInput(const THouseInput &In);
    void AccInter60Input(const THouseInput &In, const TVadHouseOp &Op);
    QString AccInter60BaseInput(const THouseInput &In, const TVadHouseOp &Op, double Angle1,
                                bool IsD) const;

    // The Qian Kun layout in force.
    int CK() const { return CKChange >= 0 ? CKChange : CKLayout; }
    QString BJToString() const;
    QString SKToString() const;

    int Seat8 = 0;
    int Seat = 0;
    int Toward = 0;
    int UserBJ_Bir = -1;
    int UserBJ = -1;
    int BJDivin = 0;
    std::array<TBJItem, 8> BJData{};
    TBJGrid BJFollowSeat{};
    int UserSK = -1;
    TSKType SKType = TSKType::Auto;
    int SKYun = 0;
    int SKDUYear = 0;
    bool StartStar = false;
    TSKGrid SKGon{};
    TSKGrid SKFollowSeat{};
    int CityGateMas = -1;
    int CityGateSub = -1;
    int SKLayout = 0;
    int NightYear = -1;
    int FlyTS = 0;
    bool f1 = false;
    bool f2 = false;
    bool f3 = false;
    bool f4 = false;
    std::array<quint8, 24> InSide9Star{};
    std::array<quint8, 24> OutSide9Star{};
    std::array<quint8, 24> JPWater{};
    int CKLayout = 0;
    int CKChange = -1;
    std::array<int, 8> CK8{};
    std::array<int, 9> CK24{};
    std::array<int, 8> CK8c{};
    std::array<int, 9> CK24c{};
    TGBGrid GBGon{};
    TGBGrid GBFollowSeat{};
    QString Inter60InfoD;
    QString Inter60InfoT;

    // This engine's Qian Kun layouts; AccCK rewrites the 輔卦 of 坤 and 兌.
    std::array<std::array<quint8, 8>, 8> CKData8_{};

private:
    TSKCell &CellOfDir(int d);
    TSKCell &CellOfGon(int n);
};
