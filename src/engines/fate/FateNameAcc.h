#pragma once
// Stroke numerology of names and company names as plain functions over the
// character records: the analysed text of a name, the five name grids with
// their judgements, hexagram and nine-palace figure, and the three company
// grids. The natal engine feeds them from its record, options and dates.
#include "engines/FateOp.h"
#include "engines/Word.h"
#include "foundation/Func.h"

#include <QtCore/QString>
#include <array>
#include <vector>

// Characters analysed of a name; records held for a name or company.
inline constexpr int NameAllMax = 80;
inline constexpr int NameWordCount = 81;

// S without blanks, every digit run replaced by one "?" standing for a
// character of that many strokes (runs are cut into numbers of at most two
// digits from the left). StrAry gets the packed characters ("?" = 63) and
// StrokeAry the digit numbers (0 for a character); both are as long as the
// blank-free text, entries past the last character 0.
QString AccNameStr(const QString &S, UCS4String &StrAry, std::vector<int> &StrokeAry);

// Everything a name analysis reads besides the character records.
struct TNameAccArgs {
    quint8 FiveMode = 0;
    int NumCycle = 80;
    quint8 NameLayoutMode = 0;
    quint8 SurMode = 1;
    quint8 OutMode = 0;
    quint8 DivinMode = 0;
    std::array<quint8, 82> GoodBad81{}; // index 1..81
    int YearFive = -1;                  // Na Yin element of the birth's year pillar
    int BirthYear = 0, BirthMonth = 0, BirthDay = 0; // Gregorian
    int BirthHourDG = 0;                             // branch of the birth hour
    int FlowYear = 0, FlowMonth = 0, FlowDay = 0;    // Gregorian
    int Age = 0;
};

namespace fatename {

// Two stroke numbers folded into one trigram pair number.
int AccDivin101(int a, int b);
// Nine-palace qi of a grid number for the layout's founding-date offset.
int AccML(int Num, int Gon9DateAdj);
// Nine-palace luck of a grid number at the flow date, 0..9.
int AccLL(int Num, const TNameAccArgs &A);
// Nine-palace figure of the total grid, 0..4.
int Gon9LayoutOf(int Total);
// NumSrc wrapped into 1..NumCycle (0 stays 0).
int NumCycOf(int n, int NumCycle);

} // namespace fatename

// The five grids, hexagram and nine-palace figure of a name of NameAll
// analysed characters (at most 80 are used) with the strokes of Words.
// SurName is the record's surname length; it is lowered to the name's
// length when longer. The founding-date figures of Layout are kept.
void AccNameLayout(TNameLayout &Layout, const TVadWordAry &Words, int NameAll, int &SurName,
                   const TNameAccArgs &A);

// The three company grids: the first MasAll records are the main name, the
// records up to All the sub name; records past the array count 0 strokes.
void AccCompLayout(TCompLayout &Layout, const TVadWordAry &Words, int MasAll, int All, const TNameAccArgs &A);
