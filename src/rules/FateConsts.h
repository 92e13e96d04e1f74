#pragma once
// Rule tables shared by the calendar, the chart engines, the compass, the
// painters and the report scripts. Indexing follows the engines' numbering:
// stems with 癸 = 0, branches with 亥 = 0, elements 0 wood .. 4 water, eight
// directions 0 坎 north .. 7 乾 north-west (8 centre), 24 mountains 0 壬 .. 23 亥,
// Lo Shu numbers with 9 stored as 0 where a table says so.
//
// Digit-string tables hold one small number per character (code minus '0':
// ':' = 10, ';' = 11, 'A' = 17, 'd' = 52, U+0084 = 84); read them with CountVal.
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <array>

// Directions, palaces and trigrams.
extern const std::array<quint8, 8> ST8;
extern const std::array<quint8, 9> DivinTo8;
extern const std::array<quint8, 9> DivinToStr;
extern const std::array<int, 9> DoorDivin;
extern const std::array<int, 9> DivinDoor;
extern const std::array<quint8, 9> BJDivinTo8;
extern const std::array<quint8, 9> PosToDivin;
extern const std::array<int, 9> DivinToPos;
extern const std::array<quint8, 9> Divin8ToHT;
extern const std::array<quint8, 9> Seat8ToPos8;
extern const std::array<quint8, 9> Divin9Num;
extern const std::array<int, 9> GonToPos1;
extern const std::array<quint8, 9> PosX;
extern const std::array<quint8, 9> PosY;
extern const std::array<quint8, 9> GonX;
extern const std::array<quint8, 9> GonY;
extern const std::array<int, 9> Gon9to12;
extern const std::array<int, 9> Gon9to121;
extern const std::array<int, 12> VacantDivin;
extern const std::array<int, 9> Gon9Five;
extern const std::array<int, 9> Star9Five;
extern const std::array<quint8, 12> Bran9Num;

// Hexagrams and trigrams (trigrams in display order 0 坤 .. 7 艮, hexagrams in palace order).
extern const std::array<quint8, 9> DivinChg;
extern const std::array<quint8, 65> Divin64;
extern const std::array<quint8, 24> DivinationData;
extern const std::array<quint8, 8> Divin8Chg1;
extern const std::array<quint8, 8> Divin8Chg;
extern const std::array<quint8, 64> Divin8x8;
extern const std::array<quint8, 64> Divin8x8r;
extern const std::array<quint8, 9> HLNum;
extern const std::array<int, 8> DivinBit;
extern const std::array<quint8, 8> DivinFive;
extern const std::array<quint8, 8> DivinFive1;

// Pillars and the 玄空 hexagrams.
extern const std::array<quint8, 10> TGtsData;
extern const std::array<quint8, 12> DGtsData;
extern const std::array<quint8, 60> FGToSKDivin;
extern const std::array<quint8, 9> SKToDivin;
extern const std::array<quint8, 64> SKDivinToFive;
extern const std::array<quint8, 64> SKDivinToYun;
extern const std::array<quint8, 64> CompassSKFG;
extern const std::array<quint8, 64> CompassSKDivin;

// Qi Men Dun Jia.
extern const std::array<int, 8> DoorFive;
extern const std::array<int, 8> DoorGood;
extern const std::array<int, 8> DoorGood1;
extern const std::array<int, 9> Door9Good;
extern const std::array<int, 8> DoorLucky;
extern const std::array<int, 9> Door9to8;
extern const std::array<int, 8> Door1to8;
extern const std::array<int, 9> CMDJStar9Good;
extern const std::array<int, 9> CMDJStar9Five;
extern const std::array<int, 9> CMDJStar9Lucky;
extern const std::array<int, 8> God8Good;
extern const std::array<int, 8> God8Five;
extern const std::array<int, 8> God81Five;
extern const std::array<int, 8> God8Lucky;
extern const std::array<int, 9> God9Good;
extern const std::array<int, 9> God9Five;
extern const std::array<int, 9> God91Five;
extern const std::array<int, 10> TGLucky;
extern const std::array<int, 9> TG36;
extern const std::array<int, 8> ST64KU;
extern const std::array<int, 9> ST64KU_;
extern const std::array<QStringView, 6> GuiData;

// Zi Wei and BaZi.
extern const std::array<QStringView, 12> DgHideDataBase;
extern const std::array<QStringView, 2> YangRenData;
extern const std::array<quint8, 96> StarShowOrderData;
extern const std::array<quint8, 25> StarUp;
extern const std::array<quint8, 13> StarPicData;
extern const std::array<int, 16> FlowStarDat;
extern const std::array<quint8, 5> FiveBoardDat;
extern const std::array<quint8, 60> GvYearFiveBoard;
extern const std::array<quint8, 60> GvDivin60Data;
extern const std::array<QStringView, 4> Change4DataDef;

// House rules.
extern const std::array<quint8, 8> BJGoodBadFive;
extern const std::array<quint8, 8> BJSmallGoodBad;
extern const std::array<quint8, 9> HouseStar9GB;
extern const std::array<quint8, 24> Seat24Five;
extern const std::array<quint8, 64> ST64HFive;

// Jin Kou Jue and Da Liu Ren display.
extern const std::array<quint8, 36> GoldSSGB;
extern const std::array<quint8, 12> SixzGodFive;

// Ring position of each palace; the centre has none (-1): each Qi Men chart
// keeps its own host (TVadCMDJCharts::GonToPosOf).
extern const std::array<int, 9> GonToPos;

// index house direction, then direction (eight-direction order)
extern const std::array<std::array<quint8, 8>, 8> BJBigData;
// rows read by the house chart, then mountain 0 壬 .. 23 亥
extern const std::array<std::array<quint8, 24>, 8> BJSmallData;
// row 0 for an even sitting mountain, row 1 for an odd one
extern const std::array<std::array<quint8, 12>, 2> PLCData;
// index life trigram, then eight-mansion star (生氣 .. 絕命); Lo Shu number, 0 = 9
extern const std::array<std::array<quint8, 8>, 8> Point2God;
// Zi Wei brightness: index branch, then brightness level; a cell lists star indexes
extern const std::array<std::array<QStringView, 14>, 12> ProDataDef;
extern const std::array<std::array<QStringView, 14>, 12> ProDataDef_ZZ;
extern const std::array<std::array<QStringView, 14>, 12> ProDataDef_DJ;
// Da Liu Ren spirit stars per matter; 9999 = the matter's own name, -1 ends a row
extern const std::array<std::array<int, 23>, 24> SixzSSItemData;

// Branch of each mountain: 子 1 at seat 1 .. 戌 11 at seat 21, 亥 0 at seat 23,
// -1 for the stems and trigrams on the even seats.
extern const std::array<int, 24> Seat24DG;

// Hidden stems as shown by the charts: the one writable table. Starts equal to
// DgHideDataBase; the natal options and scripts replace entries.
extern std::array<QString, 12> DgHideDataShow;

// True when Text is a well-formed hidden-stem entry: exactly three characters,
// each a digit or '-'.
bool IsDgHideEntry(QStringView Text);

// Stores Text as entry Index of DgHideDataShow when it is well formed; otherwise
// the entry falls back to DgHideDataBase. Returns whether Text was taken; an
// index outside 0..11 changes nothing.
bool SetDgHideDataShow(int Index, QStringView Text);

// 4 sound rules by 5 elements (rule r, element e at r * 5 + e): the keys of
// the Zhuyin keyboard whose symbols belong to the element.
extern const std::array<QStringView, 20> WordFiveSample;
