#pragma once
// Date headers of the charts and the small blocks many chart painters share:
// message and item lines, the colour of a stem or branch text, the void-branch
// frames, the Zi Wei headers and the pillar strip. Plain procedures: each takes
// the root object first, reads the engines through it and draws on a grid.
#include "calendar/DateTypes.h"
#include "ui/Types.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <array>
#include <cstddef>

class Canvas;
class TDidIriz;
class TVadDate;
class QImage;

// Colours the chart painters name.
namespace MpColor {
inline constexpr TAlphaColor Black = 0xFF000000;
inline constexpr TAlphaColor White = 0xFFFFFFFF;
inline constexpr TAlphaColor Grey = 0xFF808080;
inline constexpr TAlphaColor Silver = 0xFFC0C0C0;
inline constexpr TAlphaColor Red = 0xFFFF0000;
inline constexpr TAlphaColor Blue = 0xFF0000FF;
inline constexpr TAlphaColor Green = 0xFF008000;
inline constexpr TAlphaColor Brown = 0xFFA52A2A;
inline constexpr TAlphaColor Purple = 0xFF800080;
inline constexpr TAlphaColor DarkBlue = 0xFF00008B;
inline constexpr TAlphaColor WhiteSmoke = 0xFFF5F5F5;
} // namespace MpColor

// Colours of the year, month, day and hour pillars in the pillar strip.
inline constexpr std::array<TAlphaColor, 4> FGColorData{0xFFFF0000, 0xFFA52A2A, 0xFF008000, 0xFF0000FF};
// Columns of the labels 年 月 日 時 分 and of the four nine-star names.
inline constexpr std::array<int, 5> DateLabelX{4, 7, 10, 13, 16};
inline constexpr std::array<int, 4> GBX{2, 5, 8, 11};

// An option or table array read by an index that may come from an engine or a
// file: outside the array gives Def instead of reading beyond it.
template <class T, std::size_t N>
inline T OptAt(const std::array<T, N> &A, int i, T Def = T())
{
    return i >= 0 && static_cast<std::size_t>(i) < N ? A[static_cast<std::size_t>(i)] : Def;
}

// The common three- or four-row date block.
void MpShowDateBase(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1,
                    bool ShowGB, bool ShowTimeZone, bool HourGood, int GridX, bool ShowMinute, bool ShowBorder);
// Header of the date strip and of the plum, Qi Men, Jin Kou Jue and Da Liu Ren charts.
void MpShowDate(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1,
                bool ShowGB, bool ShowTimeZone);
// Person header of the natal engine's record.
void MpShowDateBir(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1, bool ShowGB);
// Person header of a record entered as four pillars.
void MpShowDateMyBg(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1);
// Header of the BaZi-hexagram chart.
void MpShowDateBgDivin(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
// A message centred in the rectangle, wrapped.
void MpShowMsg(Canvas &Canvas1, const QRectF &Rect1, float FontSize1, const QString &Str, TAlphaColor Color1);
// One framed line: a blank, the matter label, a colon and ItemText1.
void MpShowItemText(Canvas &Canvas1, const QRectF &Rect1, const QString &ItemText1);
// Colour of a stem or branch text of element Five1 with ten god TenStar1 (-1 none).
TAlphaColor FGColor(TDidIriz &DidIriz_, int Five1, int TenStar1, bool IsFG, TAlphaColor DefColor);
// Fill colour := FGColor(Five1, TenStar1, not a pillar text, black).
void SetTenStarColor(TDidIriz &DidIriz_, Canvas &Canvas1, int Five1, int TenStar1);
// Void-branch frames around a branch cell (year void outside, day void inside).
void ShowSpaceDieBg(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int DG1);
// The mark picture in Rect1: own proportions, centred, 6 % in from each side.
void ShowMarkPicture(Canvas &Canvas1, const QRectF &Rect1, const QImage &Mark);
// The user's mark picture, or an empty one.
const QImage &MpMark(TDidIriz &DidIriz_);

// Zi Wei header of a natal chart (Age1 < 0) or of a flow chart.
void MpShowDateGv(TDidIriz &DidIriz_, bool ShowName, bool BirHide, Canvas &Canvas1, const QRectF &Rect1,
                  const TVadDate &VadDate1, bool GvMp3in1, int Age1, bool ShowHour);
// Zi Wei header of a record entered as four pillars.
void MpShowDateMyGv(TDidIriz &DidIriz_, bool ShowName, bool BirHide, Canvas &Canvas1, const QRectF &Rect1);
// The pillar strip: four pillars with their nine-star and hexagram numbers.
void MpShowCalendarFG(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TPillar4 &P4, bool ShowGB);

// The sex text of a header: ("日" with IYMode 1) + yin/yang + sex.
QString MpSexText(TDidIriz &DidIriz_, int IY1);
// Stem + branch text of a pillar.
QString FGText(const TPillar &P);
