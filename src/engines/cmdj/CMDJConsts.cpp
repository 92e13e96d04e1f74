/*
 * Defines lookup tables of the Qi Men engine and checks at compile time that the three mark
 * strings have the lengths their indexes need.
 */
#include "engines/cmdj/CMDJConsts.h"

namespace cmdj {

constexpr std::array<quint8, 13> JHInning0 = {1, 2, 3, 8, 9, 1, 3, 4, 5, 4, 5, 6, 6};
// Each entry and its counterpart in JHInning0 add up to 10, such as 9 and 1 or 2 and 8.
constexpr std::array<quint8, 13> JHInning1 = {9, 8, 7, 2, 1, 9, 7, 6, 5, 6, 5, 4, 4};
constexpr std::array<int, 10> God12Dat = {1, 3, 4, 6, 7, 6, 7, 9, 10, 0};
constexpr std::array<int, 8> God8Good = {0, 0, 1, 1, 0, 0, 1, 0};
constexpr std::array<int, 9> God9to8 = {0, 1, 2, 3, 4, -1, 5, 6, 7};
// Here ':' stands for 10 and ';' for 11.
constexpr std::array<QStringView, 4> DayRoadStr = {u"19753", u"2:864", u";    ", u"0    "};

constexpr QStringView TPDPMark =
    u"xo=oxoxxxx=o=ooxxxxx=x=ooxxxxxxooxoo=x=xxoo=oox=xoxx=ooxxxxox==x==xxxxxx=x=xxxxxxxxxoxxxxxxo=x=oxxxx";
constexpr QStringView StarDoorMark = u"xoxxxxxoxoxxxxxooxxxoxxoooxxoxxoooxxoxxxxxxxxxxxooxxoxxxooxxoxxooxxxoxxo";
constexpr QStringView LayoutMark = u"ooooooooooooooooooooooooooooooooooooooxxxxxxxxxxxxxxxxxxxxxxxxxxxxx=xxxxxx";

static_assert(TPDPMark.size() == 100);
static_assert(StarDoorMark.size() == 72);
static_assert(LayoutMark.size() == 74);

} // namespace cmdj
