#pragma once
// Font, fill and stroke values of the chart canvas, and their text forms
// (written in files and scripts; the forms and the ordinals are fixed).
#include "engines/TextBase.h"
#include <QtCore/QString>
#include <QtCore/QtGlobal>

using TAlphaColor = quint32;

// TTextAlign (Center, Leading, Trailing) is the foundation's.
#include "foundation/FuncMath.h"

// Brush kinds, stroke caps, dashes and joins by their stored ordinals.
enum TBrushKind { bkNone = 0, bkSolid = 1, bkGradient = 2, bkBitmap = 3, bkResource = 4 };
enum TStrokeCap { scFlat = 0, scRound = 1 };
enum TStrokeDash { sdSolid = 0, sdDash = 1, sdDot = 2, sdDashDot = 3, sdDashDotDot = 4, sdCustom = 5 };
enum TStrokeJoin { sjMiter = 0, sjRound = 1, sjBevel = 2 };

// Font sizes are bitmap pixels.
struct TVadFont {
    QString Family = QStringLiteral("微軟正黑體");
    double Size = 12;
    TTextFontStyles Style;
    bool operator==(const TVadFont &) const = default;
};

struct TVadBrush {
    int Kind = bkSolid;
    TAlphaColor Color = 0xFF000000;
    bool operator==(const TVadBrush &) const = default;
};

struct TVadStroke {
    double Thickness = 1;
    TAlphaColor Color = 0xFF000000;
    int Cap = scFlat;
    int Dash = sdSolid;
    int Join = sjMiter;
    int Kind = bkSolid;
    bool operator==(const TVadStroke &) const = default;
};

// Current text forms: font "'family',size,styles" (size with two decimals and
// "," grouping, styles from B, I, U, S), fill "colour,kind", stroke
// "thickness,colour,cap,dash,join,kind". A reader given the wrong number of
// items leaves the object unchanged.
QString FontToStr(const TVadFont &Font1);
void StrToFont(const QString &Str, TVadFont &Font1, double DefSize);
QString FillToStr(const TVadBrush &Brush1);
void StrToFill(const QString &Str, TVadBrush &Brush1);
QString StrokeToStr(const TVadStroke &StrokeBrush1);
void StrToStroke(const QString &Str, TVadStroke &StrokeBrush1);
// Older forms, read only. StrFontToFont returns the colour item (opaque black
// when the item count is wrong).
TAlphaColor StrFontToFont(const QString &Str, TVadFont &Font1, double Scale1);
void StrBrushToFill(const QString &Str, TVadBrush &Brush1, bool WhiteToNull);
void StrPenToStroke(const QString &Str, TVadStroke &StrokeBrush1);

// Area tables of the nine placement areas (ordinals 1..9 LeftTop..RightBottom, 0 None).
enum class TShowPosition { None = 0, LeftTop, Top, RightTop, LeftCenter, Center, RightCenter, LeftBottom, Bottom, RightBottom };
TShowPosition ShowPosOut(TShowPosition P); // point-reflected area
TShowPosition ShowPosIO(TShowPosition P);  // rows and columns swapped
int GetPosID(TShowPosition P);             // 0-based anchor index
// Rows (Horz) or columns (Vert).
enum class TShowVH { Horz = 0, Vert = 1 };
