#pragma once
// Rule tables of the six-line and plum-blossom engine. Trigrams in palace
// numbering 0 乾, 1 坎, 2 艮, 3 震, 4 巽, 5 離, 6 坤, 7 兌 unless a table says
// otherwise; stems and branches in the engines' numbering (癸 = 0, 亥 = 0).
// The shared hexagram tables (Divin64, DivinChg, DivinationData, DivinFive,
// DivinFive1, DivinBit) live in rules/FateConsts.h.
#include <QtCore/QtGlobal>
#include <array>

// Three lines (top*4 + middle*2 + bottom, 1 = yang) -> palace.
extern const std::array<quint8, 8> DivinChg1;
// Palace -> palace of the complementary trigram (every line inverted).
extern const std::array<quint8, 8> DivinChg2;
// Rank in the palace (0 head .. 7 returning soul) -> column of the world line.
extern const std::array<quint8, 8> Sein;
// Na Jia stems: [half * 8 + palace], half 0 upper trigram, 1 lower.
extern const std::array<quint8, 16> DivinTG;
// The same for the school that starts 乾 from 午.
extern const std::array<quint8, 16> DivinTG1;
// Stems of the 藏山卜 school: [column * 8 + palace], column 0 the top line.
extern const std::array<quint8, 48> DivinTG2;
// Branch of the top line of a trigram: [school * 8 + palace], four schools.
extern const std::array<quint8, 32> DivinDG;
// Six beast of the top line by day stem 0..9.
extern const std::array<quint8, 10> AnimailDat;
// Weight of each element hidden in a branch: [branch 0 亥 .. 11 戌][element].
extern const std::array<std::array<double, 5>, 12> DivinFiveVar;
// Hexagram numbers of the six-harmony and the six-clash hexagrams.
extern const std::array<quint8, 8> Divin6HData;
extern const std::array<quint8, 10> Divin6SData;
