/*
 * Defines the constant tables that the six-line and plum-blossom rules look up by index. The
 * header must stay included, because its extern declarations give these constexpr arrays external
 * linkage.
 */
#include "engines/divin/DivinConsts.h"

// Three yang lines make index 7 and give 0 乾; a single yang line at the bottom makes index 1 and
// gives 3 震.
constexpr std::array<quint8, 8> DivinChg1 = {6, 3, 1, 7, 2, 5, 4, 0};
constexpr std::array<quint8, 8> DivinChg2 = {6, 5, 7, 4, 3, 1, 0, 2};
constexpr std::array<quint8, 8> Sein = {0, 5, 4, 3, 2, 1, 2, 3};
constexpr std::array<quint8, 16> DivinTG = {9, 5, 3, 7, 8, 6, 0, 4,
                                            1, 5, 3, 7, 8, 6, 2, 4};
// Differs from DivinTG only in palace 0, whose upper and lower stems 9 and 1 change places.
constexpr std::array<quint8, 16> DivinTG1 = {1, 5, 3, 7, 8, 6, 0, 4,
                                             9, 5, 3, 7, 8, 6, 2, 4};
constexpr std::array<quint8, 48> DivinTG2 = {
    7, 3, 5, 2, 0, 8, 6, 4, //
    3, 5, 1, 0, 2, 0, 8, 6, //
    5, 1, 9, 8, 4, 2, 0, 8, //
    1, 9, 7, 6, 6, 4, 2, 0, //
    9, 7, 3, 4, 8, 6, 4, 2, //
    7, 3, 5, 2, 0, 8, 6, 4};
constexpr std::array<quint8, 32> DivinDG = {
    11, 1, 3, 11, 4, 6, 10, 8, //
    5, 1, 3, 11, 4, 6, 10, 8,  //
    1, 3, 5, 6, 4, 6, 6, 8,    //
    11, 3, 1, 5, 4, 6, 10, 8};
constexpr std::array<quint8, 10> AnimailDat = {1, 0, 0, 5, 5, 4, 3, 2, 2, 1};
// Each row adds up to 49.91, so an edit to one weight needs a matching change in its row.
constexpr std::array<std::array<double, 5>, 12> DivinFiveVar = {{
    {11.67, 0, 11.67, 0, 26.57}, // 亥
    {0, 0, 0, 0, 49.91},         // 子
    {0, 0, 29.95, 4.99, 14.97},  // 丑
    {38.24, 11.67, 0, 0, 0},     // 寅
    {49.91, 0, 0, 0, 0},         // 卯
    {14.97, 0, 29.95, 0, 4.99},  // 辰
    {0, 26.57, 11.67, 11.67, 0}, // 巳
    {0, 34.94, 14.97, 0, 0},     // 午
    {4.99, 14.97, 29.95, 0, 0},  // 未
    {0, 0, 0, 38.24, 11.67},     // 申
    {0, 0, 0, 49.91, 0},         // 酉
    {0, 4.99, 29.95, 14.97, 0},  // 戌
}};
constexpr std::array<quint8, 8> Divin6HData = {3, 9, 17, 25, 41, 49, 51, 57};
constexpr std::array<quint8, 10> Divin6SData = {0, 8, 16, 24, 32, 36, 40, 48, 52, 56};
