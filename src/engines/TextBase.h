#pragma once
// One placed text item of the drawing layer. The engines only hold arrays of
// it for the chart controls, so it carries no GUI type: colours are packed
// ARGB values and the rectangle is four plain floats.
#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

struct TTextRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

enum class TTextFontStyle : quint8 { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(TTextFontStyles, TTextFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTextFontStyles)

struct TTextBase {
    TTextRect Rect;
    QString SrcText;
    QString Text;
    qint32 Tag = 0;
    float FontSize = 0;
    quint32 FontColor = 0;
    TTextFontStyles FontStyle;
    quint32 BackgroundColor = 0;
    quint32 BorderColor = 0;
    qint32 Line = 0;
};
