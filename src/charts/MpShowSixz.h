#pragma once
// Da Liu Ren painters: the three transmissions, the four lessons, the heaven
// plate (square, or twelve boxes around a centre), the central block, the
// spirit-star list of a topic and the right-hand column. Stateless: each
// reads the engine of the root object on every call.
#include "ui/Types.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <array>

class Canvas;
class TDidIriz;
class TPillar;
struct TTextGrid;

// Cells of the square plate (8 x 8) per earth branch 0..11 (0 = 亥): heaven
// branch, general and hidden stem.
inline constexpr std::array<quint8, 12> SixzDX{5, 4, 3, 2, 2, 2, 2, 3, 4, 5, 5, 5};
inline constexpr std::array<quint8, 12> SixzDY{5, 5, 5, 5, 4, 3, 2, 2, 2, 2, 3, 4};
inline constexpr std::array<quint8, 12> SixzGX{5, 4, 3, 2, 1, 1, 2, 3, 4, 5, 6, 6};
inline constexpr std::array<quint8, 12> SixzGY{6, 6, 6, 6, 4, 3, 1, 1, 1, 1, 3, 4};
inline constexpr std::array<quint8, 12> SixzTX{5, 4, 3, 2, 0, 0, 2, 3, 4, 5, 7, 7};
inline constexpr std::array<quint8, 12> SixzTY{7, 7, 7, 7, 4, 3, 0, 0, 0, 0, 3, 4};

// A hidden-stem value as shown: 200 and above the second void symbol,
// 100..199 the first, below 100 the stem of that number.
QString SixzHideText(int Value);
// Number of topics of the spirit-star list.
int SixzSSItemCount();

void ShowSpaceDieSixz(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int DG1);
void MpShowSixz3(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowSixz4(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowSixz12(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowSixz12DG(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowSixz34(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
// Topic SixzSSItem1; one outside the topics shows topic 0.
void MpShowSixzSS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int SixzSSItem1);
void MpShowSixzMisc(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1);

// ---- shared with the Jin Kou Jue painters ----

// The stroke of a block's inner lines: silver, one unit.
void SixzInnerLines(Canvas &Canvas1);
// The month general as the right-hand column names it: the solar term it
// follows (JH 0..23) or its rule (-2 by the month branch, -3 by the lunar
// month; nothing for -1), then the general's branch.
QString SixzMonthGenText(int JH, int MonthGen);
// Rows 0..3 of columns 0 and 1 of the right-hand column: the hour and the day
// void pairs under their labels.
void MpShowSixzVoids(Canvas &Canvas1, const TTextGrid &Grid, int HourSpaceDie, int DaySpaceDie);
// The noble table in use (HourType 0 the first, else the second) in (X, Y, 1, 2).
void MpShowSixzHourType(Canvas &Canvas1, const TTextGrid &Grid, float X, float Y, int HourType);
// Rows Y..Y+3 of columns 0 and 1 of the right-hand column: the birth year in
// column 1 and in column 0 the flow year (a hand-set branch, or with
// UserChart false the flow pillar over the age), or with BirHide the hidden
// birth text in both.
void MpShowSixzPerson(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const TTextGrid &Grid, float Y,
                      int UserFlowYearDG, bool UserChart, const TPillar &FlowPP, int Age);
