#pragma once
// Font, fill and stroke values of the chart canvas, and their text forms
// (written in files and scripts; the forms and the ordinals are fixed).
#include "engines/TextBase.h"
#include <QtCore/QString>
#include <QtCore/QtGlobal>

using TAlphaColor = quint32;

enum class TTextAlign { Center = 0, Leading = 1, Trailing = 2 };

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
