#pragma once
// Six-line and plum-blossom painters: the pillars and the hexagram names of a
// cast, the six-line table with its line glyphs, the element, day-mark and
// season tables, the five plum trigrams, a hexagram card and the sayings.
// Stateless: each reads a hexagram engine (six-line or plum) and the options
// of its kind through the root object.
#include "ui/Types.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <array>

class Canvas;
class TDidIriz;
class TVadDate;
class TCustomVadDivin;
class TCustomMyDivin;

// Element of each of the six beasts.
inline constexpr std::array<int, 6> AnimailFive{4, 3, 2, 2, 1, 0};

// The display options the painters read, taken from the six-line or the plum
// options of the engine's kind.
struct TDivinShowOp {
    int Live12Mode = 0;
    int ShowFiveColor = 0;
    int ShowBitMode = 0;
    int ShowTG = 1;
    int ShowIntimateMode = 0;
    int ShowAnimailMode = 0;
    int ShowFKSwap = 0;
    int PlumGoodBadMode = 0;
    std::array<QString, 2> GoodBadSymbol;
};
TDivinShowOp DivinShowOp(const TCustomVadDivin &VadDivin1);
// The engine's question record (six-line or plum); null for another kind.
const TCustomMyDivin *DivinRec(const TCustomVadDivin &VadDivin1);
// True for the plum-blossom engine.
bool IsPlumDivin(const TCustomVadDivin *VadDivin1);

// One line glyph: 0 young yin, 1 young yang, 2 old yin (a cross), 3 old yang (a circle).
void ShowDivinBit(Canvas &Canvas1, const QRectF &Rect1, int Value);

void MpShowDivinFG4s(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1);
void MpShowDivins(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1);
// AsmDivinShowType 0..4: element, strength, life stage, clash and punishment, nothing
// under each main branch; ChgDivinShowType and FstDivinShowType 0: only moving lines
// and lines with a hidden spirit, 1: every line.
void MpShowDivinMain(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1,
                     int AsmDivinShowType, int ChgDivinShowType, int FstDivinShowType);
void MpShowDivinFive(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1);
void MpShowDivinGod(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1);
void MpShowDivinSeason(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1);
// The five plum trigrams; on a six-line engine only the frame and its lines.
void MpShowPlum(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1);
// A card of hexagram Divin1 (0..63): caption, the two trigrams with names and elements, the name.
void MpShowDivin64(Canvas &Canvas1, const QRectF &Rect1, int Divin1, const QString &Caption1, TAlphaColor Color1);
// The sayings of the main, mutual and changed hexagrams.
void MpShowDivin64Doc(Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadPlum);
