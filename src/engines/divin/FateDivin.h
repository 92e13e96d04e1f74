#pragma once
// Six-line and plum-blossom engine: expands six cast line values into the
// main, changed, complementary, nuclear and palace-head hexagrams with Na Jia,
// relatives, beasts, hidden spirits, change states, spirits, seasonal states,
// use-god roles and their strengths, and the plum-blossom body/use reading.
//
// Rows [0..6]: 0 the cast as entered (0 young yin, 1 young yang, 2 old yin,
// 3 old yang), 1 main, 2 changed, 3 complementary, 4 nuclear, 5 head of the
// main hexagram's palace, 6 head of the changed hexagram's palace (0/1 lines).
// Columns [0..8]: 0..5 the lines from the top, 6 world, 7 response, 8 moving.
// Trigrams in palace numbering (0 乾 .. 7 兌) for CountDivin and Gon, in
// display numbering (0 坤, 1 乾, 2 兌, 3 離, 4 震, 5 巽, 6 坎, 7 艮) for
// ShowDivin, Plum and the casts.
#include "calendar/DateTypes.h"
#include "engines/FateBase.h"
#include "engines/divin/FateDivinRec.h"

#include <QtCore/QString>
#include <array>
#include <functional>
#include <memory>
#include <span>

// What the engine reads from a moment: the pillars (year, month, day, hour)
// in the engines' numbering, the Gregorian day of month, the solar-term index
// and the earth-king flag; the casts also read the clock and the lunar date.
struct TDivinMoment {
    std::array<int, 4> TG{};
    std::array<int, 4> DG{};
    int DayFG = 0;
    int Day = 1;
    int JHn = 0;
    bool IsTW = false;
    int Hour = 0;
    int Minute = 0;
    int LunarMonth = 1;
    int LunarDay = 1;

    // A moment from the four pillars; DayFG follows from the day pillar.
    static TDivinMoment FromPillars(const std::array<int, 4> &TG1, const std::array<int, 4> &DG1);
    // The moment of a date object (its pillars as they stand).
    static TDivinMoment FromDate(const TVadDate &Date);
};

// Uniform random integer in 0..n-1. Injectable so that casts can be replayed.
using TDivinRandom = std::function<int(int n)>;
// The process-wide generator.
TDivinRandom DefaultDivinRandom();

// One line thrown with three coins: DivinBit[r] for a uniform r in 0..7.
int RandomDivinBit(const TDivinRandom &Random);
// Six lines, element 0 the bottom line (the order of GetDivin6).
std::array<int, 6> RandomDivin6(const TDivinRandom &Random);

using TDivinRows = std::array<std::array<int, 9>, 7>;

class TCustomVadDivin : public TVadFateBase {
public:
    // MyData1 is the shared person record (not owned).
    explicit TCustomVadDivin(TMyData *MyData1);
    ~TCustomVadDivin() override = default;

    // Computes every result field from Bit[0][0..5] and the moment. Line
    // values outside 0..3 are taken mod 4, UseGod above 6 counts as 6, a
    // school outside 0..3 is clamped.
    void AccBaseDivin(const TDivinMoment &D, int UseGod, int FstMode1, int TgDgMode1,
                      int IntimateChgMode1, int PlumGoodBadMode1);
    // The same over the record's DivinDate and UseGod.
    void AccBaseDivin(TCustomMyDivin *MyDivin1, int FstMode1, int TgDgMode1, int IntimateChgMode1,
                      int PlumGoodBadMode1);

    // Six line values (top first) from two picked hexagrams, display
    // numbering: a line that differs between source and changed is old.
    static void SetUserDivin(int GetSrcUp1, int GetSrcDown1, int GetChgUp1, int GetChgDown1,
                             std::span<int> Bit1);
    // Places a cast: lower number L, upper number U (taken mod 8 as early-heaven
    // numbers), moving number M (M mod 6 from the bottom, 0 the top line; a
    // negative M moves nothing).
    static void PlaceDivin(int L, int U, int M, std::span<int> Bit1);
    // Clock cast: TimeMode 0 the six-line rule (with TimeChgMode 1 the extra
    // moving lines of the 3.75-minute steps), 1 the plum rule.
    static void TimeDivin(int TimeMode, int TimeChgMode, const TDivinMoment &D, std::span<int> Bit1);

    TDivinRows Bit{};
    TDivinRows Intimate{};
    // Na Jia stem and branch of each line.
    std::array<std::array<TPillar, 9>, 7> DivinPP{};
    // Seasonal variant of the Na Jia; nothing reads it.
    std::array<std::array<TPillar, 9>, 7> DivinCycPP{};
    std::array<int, 9> ChgState{};
    std::array<int, 9> FstPos{};
    std::array<int, 9> Animail{};
    std::array<std::array<int, 2>, 7> CountDivin{};
    std::array<std::array<int, 2>, 7> ShowDivin{};
    std::array<int, 5> IntimateFive{};
    std::array<int, 5> UseIntimate{};
    std::array<int, 5> UseFive{};
    std::array<int, 5> FiveUse{};
    std::array<int, 5> Plum{};
    std::array<int, 5> PlumFive{};
    std::array<int, 5> PlumGoodbad{};
    std::array<int, 7> Gon{};
    std::array<int, 7> Sei{};
    std::array<int, 7> Ing{};
    std::array<int, 7> Div64{};
    std::array<int, 7> FirstDivin{};
    std::array<bool, 7> Divin6H{};
    std::array<bool, 7> Divin6S{};
    std::array<bool, 7> DivinOut{};
    std::array<bool, 7> DivinIn{};
    int BodyUse = 0;
    int Chg = 0;
    int Body = 0;
    int GonFive = 0;
    int UGod9 = 0;
    int Day9 = 0;
    int UpDivin = 0;
    int DownDivin = 0;
    std::array<int, 12> God{};
    std::array<int, 5> FiveWon{};
    // Nine-number block: nothing fills the inputs Bit9[0..5]; they stay 0.
    std::array<int, 12> Bit9{};
    std::array<int, 12> Ls9{};
    std::array<int, 12> Gon9{};
    int Divin9 = 0;
    int LsPos = 0;
    std::array<int, 6> SpecDiv9{};
    QString Divin9Up;
    QString Divin9Down;
    std::array<int, 8> DivinAll{};
    std::array<int, 8> NoDivin{};
    std::array<int, 2> IYDivin{};
    std::array<int, 2> IYBit{};
    std::array<std::array<double, 8>, 5> FiveVar{};
    std::array<double, 3> FiveVar3{};

protected:
    // Puts the record's hand pillars on its date, or gives the date back its
    // own pillars once they are switched off.
    void ApplyUserPillars(TCustomMyDivin &R);

private:
    void lookupHexagram(int k, bool WithHead);
    bool FHandPillarsOnDate = false;
};

// Six-line divination: casts by coins, numbers, clock or picked trigrams.
class TVadDivin : public TCustomVadDivin {
public:
    // The record is created but not initialised; the options are bound to its date.
    explicit TVadDivin(TMyData *MyData1);
    ~TVadDivin() override;

    // Casts MyDivin into Bit[0] and computes the chart with VadDivinOp's schools.
    void AccDivin();

    std::unique_ptr<TMyDivin> MyDivin;
    std::unique_ptr<TVadDivinOp> VadDivinOp;

    // Coin cast: line i of Lines (bottom first, taken mod 4) goes to column 5 - i.
    static void CoinDivin(const std::array<int, 6> &Lines, std::span<int> Bit1);
    // Number cast of the numbers A, B, C by Divin3Mode 0..3 (another value
    // counts as 0).
    static void NumberDivin(int Divin3Mode, const std::array<int, 3> &N, std::span<int> Bit1);
};

// Plum-blossom divination: casts by numbers, clock, text strokes or picked trigrams.
class TVadPlum : public TCustomVadDivin {
public:
    explicit TVadPlum(TMyData *MyData1);
    ~TVadPlum() override;

    // Casts MyPlum into Bit[0] and computes the chart with VadPlumOp's schools.
    void AccPlum();

    std::unique_ptr<TMyPlum> MyPlum;
    std::unique_ptr<TVadPlumOp> VadPlumOp;

    // One number (B < 0 and C < 0), two numbers (C < 0, by Divin2Mode 0..3) or
    // three (by Divin3Mode 0..4); HourDG is the hour branch (亥 = 0) of the
    // record's moment. Unknown modes count as 0.
    static void NumberPlum(int Divin2Mode, int Divin3Mode, const std::array<int, 3> &N, int HourDG,
                           std::span<int> Bit1);
    // Text cast over the first 20 characters of Text and their strokes.
    static void TextPlum(int DivinWordMode, const QString &Text, const std::array<int, 20> &Strokes,
                         int HourDG, std::span<int> Bit1);
};
