#pragma once
// Rule tables of the Qi Men Dun Jia engine. Digit strings hold one small
// number per character (code minus '0').
#include "rules/FateConsts.h"
#include "foundation/VadMath.h"

#include <QtCore/QStringView>
#include <array>

namespace cmdj {

// Upper-yuan inning of the twelve yang terms from the winter solstice and of
// the twelve yin terms from the summer solstice (13th entry unused).
extern const std::array<quint8, 13> JHInning0;
extern const std::array<quint8, 13> JHInning1;
// Start branch of the twelve day gods by day stem 0..9.
extern const std::array<int, 10> God12Dat;
// 太陰, 六合 and 九地 count as good gods in the pattern tests.
extern const std::array<int, 8> God8Good;
// Nine flying gods (直符 螣蛇 太陰 六合 勾陳 太常 朱雀 九地 九天) to the eight
// ring gods; -1 for 太常, which has no ring counterpart.
extern const std::array<int, 9> God9to8;

// Palace of the post horse by branch 0 亥 .. 11 戌.
inline constexpr QStringView YiMaGonStr = u"486248624862";
// Day-house rules: noble person by day stem (two strings), road-cut void by
// day stem mod 5 (four strings, a space never matches).
inline constexpr QStringView DayGuiStr1 = u"6210021276";
inline constexpr QStringView DayGuiStr2 = u"489::89834";
extern const std::array<QStringView, 4> DayRoadStr;
// Marks of the day stars and of the day gods on each side.
inline constexpr QStringView DayStarMark = u"oox==xoxo";
inline constexpr QStringView DayGodMark = u"oooxxxoooxxx";
// Marks by heaven stem x 10 + earth stem, by star x 8 + door, by pattern code.
extern const QStringView TPDPMark;
extern const QStringView StarDoorMark;
extern const QStringView LayoutMark;

// Palace of ring position n (any integer, taken mod 8).
inline int S8(int n)
{
    return Seat8ToPos8[FloorMod(n, 8)];
}

// Pattern codes: 48 + index in the pattern vocabulary; codes below 'V' are good.
inline constexpr char16_t GoodLayoutEnd = u'V';

} // namespace cmdj
