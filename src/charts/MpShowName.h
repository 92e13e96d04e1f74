#pragma once
// Name and company chart painters: the five name grids from stroke counts,
// the name hexagram, the characters with strokes, radicals and elements, the
// zodiac view of the name, the relations of the birth-year branch and the
// company grids. Stateless: each reads the natal engine through the root.
#include "ui/Types.h"

#include <QtCore/QRectF>
#include <QtCore/QString>

class Canvas;
class TDidIriz;
struct TVadWord;

enum class TNameLayoutType { Name = 0, TenStar = 1 };

// Rows of the name column: the name's characters (at least four), one more
// for a single surname under a name of four or more.
int NameWordRows(int NameAll, int SurName);

void ShowYearAge(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void ShowDivin64H(Canvas &Canvas1, const QRectF &Rect1, const QString &CaptionStr, int DivinUp, int DivinDown,
                  int Divin);
void ShowDGMCBH(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void ShowNameLayout1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, TNameLayoutType NameLayoutType,
                     int LayoutIndex, bool ShowBorder);
void ShowNameLayout3In1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void ShowWord(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool ShowRadical1, TAlphaColor WordColor,
              const TVadWord &VadWord);
void ShowNameWord(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool ShowRadical1);
void ShowNameLayoutBir12(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void ShowCompLayout1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int LayoutIndex);
void ShowCompWord(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
