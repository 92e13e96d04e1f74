/*
 * Turns fonts, fills and strokes into comma-separated text and back, and remaps the nine placement
 * areas by their ordinals. The readers split the text and check the item count before they write
 * anything, then convert item by item. readNumber and readInt write their result only on success,
 * so whatever the caller put there beforehand serves as the fallback. The older forms are
 * translated here into the current kinds, caps and joins.
 */
#include "ui/Types.h"

#include "foundation/Func.h"
#include "foundation/VadConvert.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "ui/Graphics.h"

namespace {

QString styleLetters(TTextFontStyles S)
{
    QString out;
    if (S.testFlag(TTextFontStyle::Bold))
        out += QLatin1Char('B');
    if (S.testFlag(TTextFontStyle::Italic))
        out += QLatin1Char('I');
    if (S.testFlag(TTextFontStyle::Underline))
        out += QLatin1Char('U');
    if (S.testFlag(TTextFontStyle::StrikeOut))
        out += QLatin1Char('S');
    return out;
}

// Takes the letters in any order and either case, and skips others: "ub" gives Underline and Bold.
TTextFontStyles readStyles(const QString &S)
{
    TTextFontStyles st;
    for (QChar c : S) {
        switch (c.toUpper().unicode()) {
        case 'B': st |= TTextFontStyle::Bold; break;
        case 'I': st |= TTextFontStyle::Italic; break;
        case 'U': st |= TTextFontStyle::Underline; break;
        case 'S': st |= TTextFontStyle::StrikeOut; break;
        default: break;
        }
    }
    return st;
}

// Out keeps its value on failure. "0" gives 0 under both defaults and is accepted; unreadable text
// gives 0, then 1, and is refused.
bool readNumber(const QString &S, double &Out)
{
    bool ok = false;
    const double v = VadStrToFloatDef(S, 0);
    // VadStrToFloatDef gives the default for unreadable text; tell 0 from failure.
    ok = v != 0 || VadStrToFloatDef(S, 1) == 0;
    if (ok)
        Out = v;
    return ok;
}

bool readInt(const QString &S, int &Out)
{
    bool ok = false;
    const int v = S.toInt(&ok);
    if (ok)
        Out = v;
    return ok;
}

} // namespace

QString FontToStr(const TVadFont &Font1)
{
    return VadFormat(QStringLiteral("'%s',%n,%s"), {Font1.Family, double(Font1.Size), styleLetters(Font1.Style)});
}

void StrToFont(const QString &Str, TVadFont &Font1, double DefSize)
{
    const QStringList items = VadSplit(Str, true);
    if (items.size() != 3)
        return;
    Font1.Family = items[0];
    double size = DefSize;
    readNumber(items[1], size);
    // A size of zero or less counts as missing: "-3" with DefSize 12 gives 12. When DefSize is not
    // positive either, the font keeps the size it had.
    if (size > 0)
        Font1.Size = size;
    else if (DefSize > 0)
        Font1.Size = DefSize;
    Font1.Style = readStyles(items[2]);
}

QString FillToStr(const TVadBrush &Brush1)
{
    return VadFormat(QStringLiteral("%s,%d"), {AlphaColorToString(Brush1.Color), Brush1.Kind});
}

void StrToFill(const QString &Str, TVadBrush &Brush1)
{
    const QStringList items = VadSplit(Str, false);
    if (items.size() != 2)
        return;
    Brush1.Color = StringToAlphaColor(items[0]);
    readInt(items[1], Brush1.Kind);
}

QString StrokeToStr(const TVadStroke &S)
{
    return VadFormat(QStringLiteral("%n,%s,%d,%d,%d,%d"),
                     {double(S.Thickness), AlphaColorToString(S.Color), S.Cap, S.Dash, S.Join, S.Kind});
}

void StrToStroke(const QString &Str, TVadStroke &S)
{
    const QStringList items = VadSplit(Str, false);
    if (items.size() != 6)
        return;
    readNumber(items[0], S.Thickness);
    S.Color = StringToAlphaColor(items[1]);
    // An unreadable cap, dash, join or kind gets a fixed fallback, while an unreadable thickness
    // keeps the value S already had.
    if (!readInt(items[2], S.Cap))
        S.Cap = scRound;
    if (!readInt(items[3], S.Dash))
        S.Dash = sdSolid;
    if (!readInt(items[4], S.Join))
        S.Join = sjRound;
    if (!readInt(items[5], S.Kind))
        S.Kind = bkSolid;
}

TAlphaColor StrFontToFont(const QString &Str, TVadFont &Font1, double Scale1)
{
    const QStringList items = VadSplit(Str, true);
    if (items.size() != 6)
        return 0xFF000000;
    Font1.Family = items[0];
    double size = Font1.Size;
    readNumber(items[1], size);
    // An unreadable size leaves the font's present size, which is scaled all the same: 10 with
    // Scale1 1.5 becomes 15.
    Font1.Size = size * Scale1;
    Font1.Style = readStyles(items[4]);
    return AnyToAlpahColor(items[2]);
}

void StrBrushToFill(const QString &Str, TVadBrush &Brush1, bool WhiteToNull)
{
    const QStringList items = VadSplit(Str, false);
    if (items.size() != 2)
        return;
    TAlphaColor c = AnyToAlpahColor(items[0]);
    // Only fully opaque white matches; it becomes 0, whose alpha is zero too.
    if (WhiteToNull && c == 0xFFFFFFFF)
        c = 0;
    int style = 0;
    readInt(items[1], style);
    Brush1.Color = c;
    // The older form numbers the first two kinds the other way round: 0 is solid and 1 is none.
    // Other numbers pass through, and unreadable text counts as 0, so solid.
    Brush1.Kind = style == 0 ? bkSolid : style == 1 ? bkNone : style;
}

void StrPenToStroke(const QString &Str, TVadStroke &S)
{
    const QStringList items = VadSplit(Str, false);
    if (items.size() != 4)
        return;
    int width = 1;
    readInt(items[3], width);
    int style = 0;
    readInt(items[2], style);
    if (items[2] == QLatin1String("5")) {
        S.Color = 0;
        S.Kind = bkNone;
    } else {
        S.Color = AnyToAlpahColor(items[0]);
        S.Kind = bkSolid;
    }
    // A width of 0, a negative one or an unreadable one all end as 1.
    S.Thickness = std::max(width, 1);
    S.Cap = scRound;
    S.Join = sjRound;
    S.Dash = style;
}

TShowPosition ShowPosOut(TShowPosition P)
{
    const int o = static_cast<int>(P);
    // LeftTop (1) becomes RightBottom (9) and Center (5) stays; None and values out of range come
    // back unchanged.
    return o >= 1 && o <= 9 ? static_cast<TShowPosition>(10 - o) : P;
}

TShowPosition ShowPosIO(TShowPosition P)
{
    // Indexed by ordinal: RightTop (3) gives LeftBottom (7), and 7 gives 3 again, so applying it
    // twice restores the area.
    static constexpr int io[10] = {0, 1, 4, 7, 2, 5, 8, 3, 6, 9};
    const int o = static_cast<int>(P);
    return o >= 1 && o <= 9 ? static_cast<TShowPosition>(io[o]) : P;
}

int GetPosID(TShowPosition P)
{
    // None shares index 0 with LeftTop; RightBottom gets 8.
    static constexpr int id[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const int o = static_cast<int>(P);
    return o >= 0 && o <= 9 ? id[o] : 0;
}
