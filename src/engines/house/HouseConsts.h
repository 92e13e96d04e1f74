#pragma once
// Rule tables of the house engine (Eight Mansions, flying stars, water method,
// Qian Kun layouts, burial sites). Numbering: directions 0 坎 .. 7 乾 (8 centre),
// mountains 0 壬 .. 23 亥, Lo Shu numbers with 9 stored as 0 where an index
// says "mod 9". The tables shared with other engines (Divin9Num, Gon9Five,
// Star9Five, GonX, GonY, PosX, PosY, BJBigData, ...) live in FateConsts.h.
#include <QtCore/QStringView>
#include <array>

// Earth-luck years by sitting direction.
extern const std::array<int, 8> DUData;
// Polarity of each mountain, 1 yang.
extern const std::array<quint8, 24> SUWord24IY;
// Polarity of the three mountains of the home palace of star n, index 3·(n mod 9) + position.
extern const std::array<quint8, 27> SU9StarIY;
// The mountain at that index.
extern const std::array<quint8, 27> SUGB9Star24;
// Replacement star of each mountain (0 = 9).
extern const std::array<quint8, 24> SU9Star24;
// Hexagram [facing star mod 9][mountain star mod 9]: upper trigram the facing
// star's later-heaven trigram, lower the mountain star's; row and column 5 are 0.
extern const std::array<std::array<int, 9>, 9> SU9GonDivin;
// [type 0..1][period 1..9][grading position]: the stars in grading order, 0 none.
extern const std::array<std::array<std::array<quint8, 9>, 10>, 2> Star9LoHiData;
// Grade of each grading position by level (Star9LoHiStr indexes).
extern const std::array<std::array<quint8, 9>, 2> Star9LoHiLevelData;
// [period mod 9][mountain]: main and second gate as two digit-coded characters, '/' none.
extern const std::array<std::array<QStringView, 24>, 9> CityGateData;
// [Na Jia trigram of the sitting / facing mountain][Na Jia trigram of the mountain].
extern const std::array<std::array<quint8, 8>, 8> InSide9StarData;
extern const std::array<std::array<quint8, 8>, 8> OutSide9StarData;
// Flying Tai Sui digits by era (periods 1-3, 4-6, 7-9), index the year's sexagenary number.
extern const std::array<QStringView, 3> FlyTSData;
// Na Jia trigram (direction numbering) of each mountain.
extern const std::array<quint8, 24> NaDivin;
// Water-method start value by sitting mountain.
extern const std::array<quint8, 24> JPWaterData;
// Qian Kun layouts [layout][position name]: a direction. The 輔卦 of 坤 and 兌
// (entries [5][7] and [6][7]) are those of CKFKMode 0; the engine keeps its own
// copy and rewrites them from the option.
extern const std::array<std::array<quint8, 8>, 8> CKData8;
// [layout][name of CK24Str]: a mountain, -1 none; plain and changed layout.
extern const std::array<std::array<int, 9>, 8> CKData24;
extern const std::array<std::array<int, 9>, 8> CKData24C;
// Element of each 3-degree sector (AngleToSeat120), -1 unusable.
extern const std::array<qint8, 120> SplitGoldFive;
