#pragma once
// Small types shared by the date object and every engine: one stem-branch
// pillar with the numbers that hang on it, the six pillars of a date, the
// calendar options of a date with their option element "TVadDateOp", and the
// aspect tables of the star charts.
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <array>

class TVadXMLItem;

// The clock of a date's computation (see TVadDate).
enum class TUseDateType { Input, Zone, ZoneLocal, ZoneTrueSun, Local, TrueSun };

// Stems 1 甲 .. 9 壬, 0 癸; branches 1 子 .. 11 戌, 0 亥; pillars 1 甲子 .. 59,
// 0 癸亥; -1 unset.
class TPillar {
public:
    TPillar() = default;
    TPillar(int TG1, int DG1);
    explicit TPillar(int FG1);

    // Copies everything except TagFloat and TagString.
    void Assign(const TPillar &Source);

    // A negative stem or branch leaves FG and SKDivin at -1.
    void AccFG(int TG1, int DG1);
    void SetFG(int Value);
    // Age counted from this pillar to FG1 (1..60).
    void AccAge(int FG1);
    // Pillar and hexagram of one of the 64 compass seats (0..63).
    void AccSK(int Seat64);

    int TG() const { return FTG; }
    void SetTG(int Value) { FTG = Value; }
    int DG() const { return FDG; }
    void SetDG(int Value) { FDG = Value; }
    int FG() const { return FFG; }
    int Age() const { return FAge; }
    void SetAge(int Value) { FAge = Value; }
    int GB() const { return FGB; }
    void SetGB(int Value) { FGB = Value; }
    bool GBGoBack() const { return FGBGoBack; }
    void SetGBGoBack(bool Value) { FGBGoBack = Value; }
    int HLDivin() const { return FHLDivin; }
    void SetHLDivin(int Value) { FHLDivin = Value; }
    int SKDivin() const { return FSKDivin; }
    void SetSKDivin(int Value) { FSKDivin = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    float TagFloat() const { return FTagFloat; }
    void SetTagFloat(float Value) { FTagFloat = Value; }
    const QString &TagString() const { return FTagString; }
    void SetTagString(const QString &Value) { FTagString = Value; }

    // Derived numbers; -1 where the pillar or hexagram is unset or out of range.
    int GetFiveTG() const;
    int GetFiveDG() const;
    int GetFive() const;
    int GetFive60() const;
    int GetHLDivinUp() const;
    int GetHLDivinDown() const;
    int GetSKDivinUp() const;
    int GetSKDivinDown() const;
    int GetSKFive() const;
    int GetSKYun() const;
    int GetTGts() const;
    int GetDGts() const;

private:
    int FTG = 0;
    int FDG = 0;
    int FFG = 0;
    int FAge = 0;
    int FGB = -1;
    bool FGBGoBack = false;
    int FHLDivin = 0;
    int FSKDivin = 0;
    int FTag = -1;
    float FTagFloat = 0;
    QString FTagString;
};

// 0 year, 1 month, 2 day, 3 hour, 4 and 5 the two sub-hour pillars.
using TPillar4 = std::array<TPillar, 6>;

// Aspects -1 (none), 0 conjunction .. 8 opposition; index with aspect + 1.
extern const std::array<int, 10> AspectDeg;
extern const std::array<int, 10> AspectDeg1;
extern const std::array<int, 9> EpsilonDegDef;
using TEpsilonDeg1 = std::array<std::array<std::array<float, 9>, 20>, 2>;
// [0] bodies of one chart, [1] bodies of two charts; [slot][aspect].
extern const TEpsilonDeg1 EpsilonDegDef1;
// Ruling planet slot of each sign from Aries.
extern const std::array<quint8, 12> SignStarMas;

// The calendar options of one date object.
class TDateOp {
public:
    TDateOp();
    virtual ~TDateOp() = default;

    void Init();
    // Every option and both orb tables except HourMode.
    void AssignNoHourMode(const TDateOp &Source);
    void Assign(const TDateOp &Source);

    // Reads the child "TVadDateOp" of XMLItem1; absent options keep their values.
    void LoadFromXML(const TVadXMLItem *XMLItem1);
    // Appends a child "TVadDateOp" to XMLItem1.
    void SaveToXML(TVadXMLItem *XMLItem1) const;

    quint16 YearChangeMode() const { return FYearChangeMode; }
    void SetYearChangeMode(quint16 Value) { FYearChangeMode = Value; }
    quint16 Bir12ChangeMode() const { return FBir12ChangeMode; }
    void SetBir12ChangeMode(quint16 Value) { FBir12ChangeMode = Value; }
    quint16 HourMode() const { return FHourMode; }
    void SetHourMode(quint16 Value) { FHourMode = Value; }
    quint16 MainGonMode() const { return FMainGonMode; }
    void SetMainGonMode(quint16 Value) { FMainGonMode = Value; }
    quint16 BodyGonMode() const { return FBodyGonMode; }
    void SetBodyGonMode(quint16 Value) { FBodyGonMode = Value; }
    quint16 MonthGenMode() const { return FMonthGenMode; }
    void SetMonthGenMode(quint16 Value) { FMonthGenMode = Value; }
    quint16 MonthStar28Mode() const { return FMonthStar28Mode; }
    void SetMonthStar28Mode(quint16 Value) { FMonthStar28Mode = Value; }
    quint16 SHMonth() const { return FSHMonth; }
    void SetSHMonth(quint16 Value) { FSHMonth = Value; }
    quint16 SKDivinJHMode() const { return FSKDivinJHMode; }
    void SetSKDivinJHMode(quint16 Value) { FSKDivinJHMode = Value; }
    quint16 GBDayMode() const { return FGBDayMode; }
    void SetGBDayMode(quint16 Value) { FGBDayMode = Value; }
    quint16 GBHourMode() const { return FGBHourMode; }
    void SetGBHourMode(quint16 Value) { FGBHourMode = Value; }
    quint16 UseTrueSunTime() const { return FUseTrueSunTime; }
    void SetUseTrueSunTime(quint16 Value) { FUseTrueSunTime = Value; }

    // Orbs in degrees of the nine aspects.
    std::array<double, 9> EpsilonDeg{};
    // Orbs per planet slot and aspect.
    TEpsilonDeg1 EpsilonDeg1{};

private:
    quint16 FYearChangeMode = 1;
    quint16 FBir12ChangeMode = 1;
    quint16 FHourMode = 0;
    quint16 FMainGonMode = 0;
    quint16 FBodyGonMode = 0;
    quint16 FMonthGenMode = 0;
    quint16 FMonthStar28Mode = 0;
    quint16 FSHMonth = 1;
    quint16 FSKDivinJHMode = 0;
    quint16 FGBDayMode = 0;
    quint16 FGBHourMode = 0;
    quint16 FUseTrueSunTime = 1;
};
