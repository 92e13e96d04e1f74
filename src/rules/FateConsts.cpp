/*
 * Defines the rule tables declared in the header, plus the writable hidden-stem entries and their
 * setter. The include must stay: the extern const declarations give these constexpr arrays
 * external linkage, where a plain namespace-scope constexpr would be private to this unit and fail
 * to link elsewhere. Tables chain through shared numbering, so a value read from one (a palace,
 * direction or trigram) often serves as the index of the next; reordering one table silently
 * breaks the others. Hidden stems can change at run time: SetDgHideDataShow validates with
 * IsDgHideEntry and falls back to DgHideDataBase.
 */
#include "rules/FateConsts.h"

// Directions, palaces and trigrams.
constexpr std::array<quint8, 8> ST8 = {0, 4, 3, 2, 1, 5, 6, 7};
// By the header's numbering the index is a direction and the value a trigram, the reverse of what
// the name suggests: 0 north gives 6 坎, 1 north-east gives 7 艮. The centre 8 maps to itself.
constexpr std::array<quint8, 9> DivinTo8 = {6, 7, 4, 5, 3, 0, 2, 1, 8};
constexpr std::array<quint8, 9> DivinToStr = {6, 7, 4, 5, 3, 0, 2, 1, 8};
// Same values as DivinTo8, held as int; DivinDoor is its inverse, so the two must be edited
// together: DoorDivin[0] = 6 and DivinDoor[6] = 0.
constexpr std::array<int, 9> DoorDivin = {6, 7, 4, 5, 3, 0, 2, 1, 8};
// Trigram to direction: 0 坤 gives 5 south-west, 3 離 gives 4 south. BJDivinTo8 repeats these values
// as quint8.
constexpr std::array<int, 9> DivinDoor = {5, 7, 6, 4, 2, 3, 0, 1, 8};
constexpr std::array<quint8, 9> BJDivinTo8 = {5, 7, 6, 4, 2, 3, 0, 1, 8};
// Index is a Lo Shu number with 9 stored as 0, value is a trigram: 0 gives 3 離, 1 gives 6 坎, and 5
// gives the centre 8.
constexpr std::array<quint8, 9> PosToDivin = {3, 6, 0, 4, 5, 8, 1, 2, 7};
// Inverse of PosToDivin: 離 3 gives 0, which stands for 9.
constexpr std::array<int, 9> DivinToPos = {2, 6, 7, 0, 3, 4, 1, 8, 5};
// Equals DivinToPos except that 離 gives a real 9, so this result must not index a nine-entry
// table.
constexpr std::array<quint8, 9> Divin8ToHT = {2, 6, 7, 9, 3, 4, 1, 8, 5};
// Direction to Lo Shu number with south as 0; Divin9Num is the same list with south as 9, suited
// to display or sums rather than indexing.
constexpr std::array<quint8, 9> Seat8ToPos8 = {1, 8, 3, 4, 0, 2, 7, 6, 5};
constexpr std::array<quint8, 9> Divin9Num = {1, 8, 3, 4, 9, 2, 7, 6, 5};
// Inverse of Seat8ToPos8. The centre, number 5, gives 8 here but -1 in GonToPos, so this result
// can index nine-entry tables such as PosX directly.
constexpr std::array<int, 9> GonToPos1 = {4, 0, 5, 2, 3, 8, 7, 6, 1};
// Column of each direction in a 3 by 3 grid, paired with PosY for the row. North is (1, 2) and
// south (1, 0), so south is on top when y grows downwards; east (0, 1) is on the left.
constexpr std::array<quint8, 9> PosX = {1, 0, 0, 0, 1, 2, 2, 2, 1};
constexpr std::array<quint8, 9> PosY = {2, 2, 1, 0, 0, 0, 1, 2, 1};
// The same grid as PosX and PosY, but indexed by Lo Shu number with 9 as 0: number 4, south-east,
// is (0, 0) and number 6, north-west, is (2, 2).
constexpr std::array<quint8, 9> GonX = {1, 1, 2, 0, 0, 1, 2, 2, 0};
constexpr std::array<quint8, 9> GonY = {0, 2, 0, 1, 0, 1, 2, 1, 2};
// First branch of each palace, by Lo Shu number with 9 as 0; the corner palaces hold two, and
// Gon9to121 has the second. Palace 2 gives 8 未 here and 9 申 there. The value 12 means no branch,
// so test for it before any mod 12, which would turn it into 亥.
constexpr std::array<int, 9> Gon9to12 = {7, 1, 8, 4, 5, 12, 11, 10, 2};
constexpr std::array<int, 9> Gon9to121 = {12, 12, 9, 12, 6, 12, 0, 12, 3};
// Branch to the trigram of the palace it lies in; corner palaces take two neighbours, so 丑 2 and 寅
// 3 both give 7 艮, and 戌 11 and 亥 0 both give 1 乾.
constexpr std::array<int, 12> VacantDivin = {1, 6, 7, 7, 4, 5, 5, 3, 0, 0, 2, 1};
// Element by Lo Shu number with 9 as 0: entry 0 is fire, entry 1 water. Star9Five and
// CMDJStar9Five carry the same values.
constexpr std::array<int, 9> Gon9Five = {1, 4, 2, 0, 0, 2, 3, 3, 2};
constexpr std::array<int, 9> Star9Five = {1, 4, 2, 0, 0, 2, 3, 3, 2};
// Branch to Lo Shu number of its palace, with south kept as 9, so 午 7 gives 9. No branch lies in
// the centre, hence no 5.
constexpr std::array<quint8, 12> Bran9Num = {6, 1, 8, 8, 3, 4, 4, 9, 2, 2, 7, 6};

// Hexagrams and trigrams (trigrams in display order 0 坤 .. 7 艮, hexagrams in palace order).
constexpr std::array<quint8, 9> DivinChg = {1, 6, 7, 4, 5, 3, 0, 2, 8};
// Each value packs two trigrams in decimal, upper in the tens and lower in the units, eight
// hexagrams to a palace; 4 means 04. The digits use their own trigram order: the 坤 palace 0, 4, 2,
// 6, 46, 26, 56, 50 makes sense with 6 as 乾 and 5 as 坎, while display order has 乾 1 and 坎 6. Entry
// 64 is 88, outside the 0..7 digits.
constexpr std::array<quint8, 65> Divin64 = {0, 4, 2, 6, 46, 26, 56, 50, 11, 17, 13, 15, 75, 35, 65, 61, 22, 25, 20, 27, 57, 7, 47, 42, 33, 36, 31, 34, 64, 14, 74, 73, 44, 40, 45, 43, 3, 53, 23, 24, 55, 52, 54, 51, 21, 41, 1, 5, 66, 63, 67, 60, 30, 70, 10, 16, 77, 71, 76, 72, 12, 62, 32, 37, 88};
// Three lines per trigram from index trigram * 3, top line first, 1 for yang: 艮 7 starts at 21 and
// reads 1, 0, 0, its single yang line on top.
constexpr std::array<quint8, 24> DivinationData = {0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0};
// One step back round a ring of eight, and Divin8Chg one step forward; applying both returns the
// start value.
constexpr std::array<quint8, 8> Divin8Chg1 = {7, 0, 1, 2, 3, 4, 5, 6};
constexpr std::array<quint8, 8> Divin8Chg = {1, 2, 3, 4, 5, 6, 7, 0};
// Index is the hexagram as six bits with the bottom line as bit 5, value is its palace-order
// number. For example 32 has just the bottom line yang and gives 1, the second hexagram of the 坤
// palace.
constexpr std::array<quint8, 64> Divin8x8 = {0, 53, 7, 52, 33, 54, 18, 51, 21, 56, 20, 63, 22, 9, 19, 50, 47, 12, 40, 13, 34, 11, 17, 14, 36, 31, 37, 24, 35, 10, 38, 49, 1, 30, 42, 27, 32, 29, 39, 28, 46, 57, 43, 26, 45, 8, 44, 15, 2, 59, 41, 62, 23, 60, 16, 61, 3, 58, 6, 25, 4, 55, 5, 48};
// Exact inverse of Divin8x8, so a change to either needs the matching change in the other. Along a
// palace the lines flip from the bottom: 0, 32, 48, 56, 60, 62, then the fourth line flips back to
// give 58, and the lower three to give 2.
constexpr std::array<quint8, 64> Divin8x8r = {0, 32, 48, 56, 60, 62, 58, 2, 45, 13, 29, 21, 17, 19, 23, 47, 54, 22, 6, 14, 10, 8, 12, 52, 27, 59, 43, 35, 39, 37, 33, 25, 36, 4, 20, 28, 24, 26, 30, 38, 18, 50, 34, 42, 46, 44, 40, 16, 63, 31, 15, 7, 3, 1, 5, 61, 9, 41, 57, 49, 53, 55, 51, 11};
constexpr std::array<quint8, 9> HLNum = {9, 1, 2, 3, 4, 6, 7, 8, 5};
constexpr std::array<int, 8> DivinBit = {0, 1, 0, 3, 0, 1, 2, 1};
// Not in direction order: it is DoorFive turned one step, starting at north-west, so entry 0 is
// metal and entry 1 is water for north.
constexpr std::array<quint8, 8> DivinFive = {3, 4, 2, 0, 0, 1, 2, 3};
// Elements in trigram display order: 坤 0 earth, 乾 1 metal, 離 3 fire, 坎 6 water.
constexpr std::array<quint8, 8> DivinFive1 = {2, 3, 3, 1, 0, 0, 4, 2};

// Pillars and the 玄空 hexagrams.
constexpr std::array<quint8, 10> TGtsData = {5, 9, 8, 7, 6, 5, 9, 8, 7, 6};
// Branches six apart share a number, as stems five apart do in TGtsData: 子 1 and 午 7 both give 9.
constexpr std::array<quint8, 12> DGtsData = {4, 9, 8, 7, 6, 5, 4, 9, 8, 7, 6, 5};
// Pillar number (0 癸亥, 1 甲子) to one palace-order hexagram. Sixty pillars cannot cover 64
// hexagrams, so four pillars own two; this table picks 0 for pillar 31 and 8 for pillar 57, while
// GvDivin60Data picks 1 and 44. The other 58 entries agree.
constexpr std::array<quint8, 60> FGToSKDivin = {5, 48, 37, 34, 19, 21, 52, 27, 46, 15, 23, 60, 6, 38, 31, 13, 9, 51, 7, 32, 57, 43, 2, 16, 25, 10, 36, 40, 22, 18, 53, 0, 29, 26, 59, 61, 4, 35, 14, 47, 63, 20, 54, 30, 39, 45, 41, 3, 55, 24, 17, 11, 50, 56, 33, 42, 28, 8, 62, 58};
// Lo Shu number (9 as 0) to trigram by the earlier-heaven arrangement: 0 gives 1 乾, 1 gives 0 坤.
// The centre, 5, has no trigram and yields 0 as well, so it cannot be told from 坤 by the result.
constexpr std::array<quint8, 9> SKToDivin = {1, 0, 5, 3, 2, 0, 7, 6, 4};
constexpr std::array<quint8, 64> SKDivinToFive = {9, 9, 9, 9, 2, 6, 3, 3, 7, 7, 7, 7, 4, 8, 1, 1, 6, 6, 6, 6, 3, 9, 2, 2, 8, 8, 8, 8, 1, 7, 4, 4, 2, 2, 2, 2, 9, 3, 6, 6, 3, 3, 3, 3, 6, 2, 9, 9, 1, 1, 1, 1, 8, 4, 7, 7, 4, 4, 4, 4, 7, 1, 8, 8};
// Depends only on the place within the palace: the run 1, 8, 4, 9, 2, 6, 3, 7 repeats eight times,
// so entry i equals entry i % 8.
constexpr std::array<quint8, 64> SKDivinToYun = {1, 8, 4, 9, 2, 6, 3, 7, 1, 8, 4, 9, 2, 6, 3, 7, 1, 8, 4, 9, 2, 6, 3, 7, 1, 8, 4, 9, 2, 6, 3, 7, 1, 8, 4, 9, 2, 6, 3, 7, 1, 8, 4, 9, 2, 6, 3, 7, 1, 8, 4, 9, 2, 6, 3, 7, 1, 8, 4, 9, 2, 6, 3, 7};
// Pillar at each of the 64 compass places, read in step with CompassSKDivin. Pillars 1, 27, 31 and
// 57 stand twice in a row, each time beside a different hexagram: places 35 and 36 are both pillar
// 31, with hexagrams 0 and 1.
constexpr std::array<quint8, 64> CompassSKFG = {36, 48, 0, 1, 1, 13, 25, 37, 49, 2, 14, 26, 38, 50, 51, 3, 15, 27, 27, 39, 52, 4, 16, 28, 40, 41, 53, 5, 17, 29, 42, 54, 6, 18, 30, 31, 31, 43, 55, 7, 19, 32, 44, 56, 8, 20, 21, 33, 45, 57, 57, 9, 22, 34, 46, 58, 10, 11, 23, 35, 47, 59, 12, 24};
constexpr std::array<quint8, 64> CompassSKDivin = {4, 55, 5, 48, 49, 38, 10, 35, 24, 37, 31, 36, 14, 17, 11, 34, 13, 40, 12, 47, 50, 19, 9, 22, 63, 20, 56, 21, 51, 18, 54, 33, 52, 7, 53, 0, 1, 30, 42, 27, 32, 29, 39, 28, 46, 57, 43, 26, 45, 8, 44, 15, 2, 59, 41, 62, 23, 60, 16, 61, 3, 58, 6, 25};

// Qi Men Dun Jia.
constexpr std::array<int, 8> DoorFive = {4, 2, 0, 0, 1, 2, 3, 3};
constexpr std::array<int, 8> DoorGood = {1, 1, 0, 0, 0, 0, 0, 1};
constexpr std::array<int, 8> DoorGood1 = {1, 0, 0, 0, 1, 0, 1, 0};
constexpr std::array<int, 9> Door9Good = {1, 0, 0, 0, 0, 1, 0, 1, 0};
// A weight, not a flag: 4 exactly where DoorGood has 1.
constexpr std::array<int, 8> DoorLucky = {4, 4, 0, 0, 0, 0, 0, 4};
// Index is a Lo Shu number minus one, value a direction: 1 (entry 0) gives 0 north, 5 (entry 4)
// the centre 8. Door1to8 drops the centre entry, so its later indexes sit one lower.
constexpr std::array<int, 9> Door9to8 = {0, 5, 2, 3, 8, 7, 6, 1, 4};
constexpr std::array<int, 8> Door1to8 = {0, 5, 2, 3, 7, 6, 1, 4};
constexpr std::array<int, 9> CMDJStar9Good = {0, 0, 0, 1, 1, 1, 1, 0, 1};
constexpr std::array<int, 9> CMDJStar9Five = {1, 4, 2, 0, 0, 2, 3, 3, 2};
constexpr std::array<int, 9> CMDJStar9Lucky = {0, 0, 0, 0, 2, 0, 2, 0, 2};
constexpr std::array<int, 8> God8Good = {1, 0, 1, 1, 0, 0, 1, 1};
constexpr std::array<int, 8> God8Five = {1, 2, 3, 0, 2, 1, 2, 3};
// Differs from God8Five at entries 4 and 5 only, metal for earth and water for fire.
constexpr std::array<int, 8> God81Five = {1, 2, 3, 0, 3, 4, 2, 3};
constexpr std::array<int, 8> God8Lucky = {2, 0, 2, 2, 0, 0, 0, 2};
// The nine-god tables insert one extra god at index 5 of the eight-god ones, so eight-god indexes
// 5..7 become 6..8; mixing the numberings picks the wrong god.
constexpr std::array<int, 9> God9Good = {1, 0, 1, 1, 0, 1, 0, 1, 1};
constexpr std::array<int, 9> God9Five = {1, 2, 3, 0, 2, 2, 1, 2, 3};
constexpr std::array<int, 9> God91Five = {1, 2, 3, 0, 3, 2, 4, 2, 3};
constexpr std::array<int, 10> TGLucky = {0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
// Stems in the order 戊 己 庚 辛 壬 癸 丁 丙 乙, with 癸 as 0; 甲 1 does not occur because it stays hidden in
// this system.
constexpr std::array<int, 9> TG36 = {5, 6, 7, 8, 9, 0, 4, 3, 2};
constexpr std::array<int, 8> ST64KU = {1, 6, 7, 2, 8, 3, 4, 9};
// Inverse of ST64KU by Lo Shu number with 9 as 0: ST64KU[7] is 9, so entry 0 is 7. Number 5 does
// not occur there and gives -1, which must be checked before indexing.
constexpr std::array<int, 9> ST64KU_ = {7, 0, 3, 5, 6, -1, 1, 2, 4};
constexpr std::array<QStringView, 6> GuiData = {u"689:021234", u"6210021276", u"4210021334", u"4210:89876", u"489::89834", u"689::89776"};

// Zi Wei and BaZi.
constexpr std::array<QStringView, 12> DgHideDataBase = {u"91-", u"0--", u"608", u"135", u"2--", u"520", u"357", u"46-", u"642", u"795", u"8--", u"584"};
// Two variants, each with one character per stem from 癸 0, the value being a branch. They agree on
// the yang stems and differ on the yin ones: 乙 2 reads 5 辰 in the first and 3 寅 in the second.
constexpr std::array<QStringView, 2> YangRenData = {u"2457878:;1", u"0437676:91"};
// A permutation: each number 0..95 occurs exactly once, and an edit should keep it so.
constexpr std::array<quint8, 96> StarShowOrderData = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 52, 53, 40, 41, 17, 18, 15, 16, 54, 55, 24, 56, 57, 14, 23, 42, 43, 27, 28, 29, 30, 31, 32, 33, 34, 44, 45, 46, 47, 48, 49, 50, 51, 58, 59, 38, 39, 19, 20, 21, 22, 25, 26, 35, 36, 37, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 88, 89, 90, 91, 86, 87, 92, 93, 94, 95};
constexpr std::array<quint8, 25> StarUp = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 40, 41, 52, 53, 54, 55};
constexpr std::array<quint8, 13> StarPicData = {23, 24, 25, 26, 29, 30, 31, 32, 42, 43, 47, 56, 61};
constexpr std::array<int, 16> FlowStarDat = {14, 15, 16, 17, 18, 52, 53, 54, 55, 23, 29, 30, 25, 26, 86, 94};
// Board number by element: wood 3, fire 6, earth 5, metal 4, water 2.
constexpr std::array<quint8, 5> FiveBoardDat = {3, 6, 5, 4, 2};
constexpr std::array<quint8, 60> GvYearFiveBoard = {2, 4, 4, 6, 6, 2, 2, 5, 5, 4, 4, 6, 6, 2, 2, 5, 5, 4, 4, 3, 3, 2, 2, 5, 5, 6, 6, 3, 3, 2, 2, 4, 4, 6, 6, 2, 2, 5, 5, 4, 4, 6, 6, 2, 2, 5, 5, 4, 4, 3, 3, 2, 2, 5, 5, 6, 6, 3, 3, 2};
constexpr std::array<quint8, 60> GvDivin60Data = {5, 48, 37, 34, 19, 21, 52, 27, 46, 15, 23, 60, 6, 38, 31, 13, 9, 51, 7, 32, 57, 43, 2, 16, 25, 10, 36, 40, 22, 18, 53, 1, 29, 26, 59, 61, 4, 35, 14, 47, 63, 20, 54, 30, 39, 45, 41, 3, 55, 24, 17, 11, 50, 56, 33, 42, 28, 44, 62, 58};
constexpr std::array<QStringView, 4> Change4DataDef = {u"=51478329;", u"9=;1478320", u"730d1Y;7eX", u"827591e4d3"};

// House rules.
constexpr std::array<quint8, 8> BJGoodBadFive = {0, 2, 3, 0, 2, 4, 1, 3};
// Here 1 marks the bad half, the opposite sense to DoorGood: stars 0..3 (生氣 to 伏位) are 0, stars
// 4..7 are 1.
constexpr std::array<quint8, 8> BJSmallGoodBad = {0, 0, 0, 0, 1, 1, 1, 1};
constexpr std::array<quint8, 9> HouseStar9GB = {1, 1, 1, 0, 0, 0, 1, 0, 1};
// Element by mountain; the earth seats break the runs, as with 辰 9, earth between 乙 8 and 巽 10,
// both wood.
constexpr std::array<quint8, 24> Seat24Five = {4, 4, 4, 2, 2, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 2, 3, 4};
constexpr std::array<quint8, 64> ST64HFive = {8, 3, 4, 9, 1, 6, 7, 2, 3, 8, 9, 4, 6, 1, 2, 7, 4, 9, 8, 3, 7, 2, 1, 6, 9, 4, 3, 8, 2, 7, 6, 1, 8, 3, 4, 9, 1, 6, 7, 2, 3, 8, 9, 4, 6, 1, 2, 7, 4, 9, 8, 3, 7, 2, 1, 6, 9, 4, 3, 8, 2, 7, 6, 1};

// Jin Kou Jue and Da Liu Ren display.
constexpr std::array<quint8, 36> GoldSSGB = {1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
constexpr std::array<quint8, 12> SixzGodFive = {2, 1, 1, 0, 2, 0, 2, 3, 2, 4, 3, 4};

constexpr std::array<int, 9> GonToPos = {4, 0, 5, 2, 3, -1, 7, 6, 1};

// Values are the eight stars as numbered in BJGoodBadFive. The table is symmetric, and the
// diagonal is 3 伏位 because a house meets its own direction there: house 0 with direction 4 gives
// 2, as does house 4 with direction 0.
constexpr std::array<std::array<quint8, 8>, 8> BJBigData = {{
    {3, 6, 1, 0, 2, 7, 4, 5},
    {6, 3, 5, 7, 4, 0, 2, 1},
    {1, 5, 3, 2, 0, 4, 7, 6},
    {0, 7, 2, 3, 1, 6, 5, 4},
    {2, 4, 0, 1, 3, 5, 6, 7},
    {7, 0, 4, 6, 5, 3, 1, 2},
    {4, 2, 7, 5, 6, 1, 3, 0},
    {5, 1, 6, 4, 7, 2, 0, 3},
}};

// Rows follow trigram display order, not the direction order of BJBigData. Column 3 is the
// trigram's own number, so row 0 坤 has 2 there, and its 生氣 in column 0 is 8.
constexpr std::array<std::array<quint8, 8>, 8> Point2God = {{
    {8, 7, 6, 2, 3, 0, 4, 1},
    {7, 8, 2, 6, 4, 1, 3, 0},
    {6, 2, 8, 7, 1, 4, 0, 3},
    {3, 4, 1, 0, 8, 2, 7, 6},
    {0, 1, 4, 3, 2, 8, 6, 7},
    {1, 0, 3, 4, 6, 7, 2, 8},
    {4, 3, 0, 1, 7, 6, 8, 2},
    {2, 6, 7, 8, 0, 3, 1, 4},
}};

// In both rows the value 7 fills columns 1, 4, 7 and 10, while each other value from 0 to 8 occurs
// once.
constexpr std::array<std::array<quint8, 12>, 2> PLCData = {{
    {8, 7, 1, 6, 7, 5, 0, 7, 3, 2, 7, 4},
    {1, 7, 8, 4, 7, 2, 3, 7, 0, 5, 7, 6},
}};

// Each row spreads the same row of BJBigData over the mountains, through the trigram each mountain
// is attached to rather than the one it stands in. In row 0, 壬 0 is attached to 離 and takes the
// south value 2, while 子 1 and 癸 2 take the north value 3. A change to BJBigData has to be carried
// over here.
constexpr std::array<std::array<quint8, 24>, 8> BJSmallData = {{
    {2, 3, 3, 4, 6, 2, 5, 1, 7, 3, 0, 4, 6, 2, 4, 1, 7, 3, 1, 4, 0, 2, 5, 1},
    {4, 6, 6, 2, 3, 4, 1, 5, 0, 6, 7, 2, 3, 4, 2, 5, 0, 6, 5, 2, 7, 4, 1, 5},
    {0, 1, 1, 7, 5, 0, 6, 3, 4, 1, 2, 7, 5, 0, 7, 3, 4, 1, 3, 7, 2, 0, 6, 3},
    {1, 0, 0, 5, 7, 1, 4, 2, 6, 0, 3, 5, 7, 1, 5, 2, 6, 0, 2, 5, 3, 1, 4, 2},
    {3, 2, 2, 6, 4, 3, 7, 0, 5, 2, 1, 6, 4, 3, 6, 0, 5, 2, 0, 6, 1, 3, 7, 0},
    {5, 7, 7, 1, 0, 5, 2, 4, 3, 7, 6, 1, 0, 5, 1, 4, 3, 7, 4, 1, 6, 5, 2, 4},
    {6, 4, 4, 3, 2, 6, 0, 7, 1, 4, 5, 3, 2, 6, 3, 7, 1, 4, 7, 3, 5, 6, 0, 7},
    {7, 5, 5, 0, 1, 7, 3, 6, 2, 5, 4, 0, 1, 7, 0, 6, 2, 5, 6, 0, 4, 7, 3, 6},
}};

// Row 0 starts directly with an item, the others with the 9999 marker, so a reader must not skip
// the first entry blindly. The longest rows hold 22 values before the -1; one more would leave no
// terminator and need a wider array.
constexpr std::array<std::array<int, 23>, 24> SixzSSItemData = {{
    {243, 244, 280, 166, 167, 84, 85, 86, 281, 124, 287, 126, 248, 88, 247, 6, 7, 45, 46, 282, 283, 9, -1},
    {9999, 127, 128, 138, 137, 143, 141, 122, 145, 165, 84, 109, 58, 140, 8, 286, 282, 283, -1, -1, -1, -1, -1},
    {9999, 77, 30, 239, 240, 238, 35, 84, 87, 82, 124, 287, 45, 46, 123, 153, 98, 282, 283, -1, -1, -1, -1},
    {9999, 35, 84, 30, 31, 81, 85, 88, 89, 57, 106, 158, 174, 60, 44, 133, 260, -1, -1, -1, -1, -1, -1},
    {9999, 75, 77, 30, 32, 240, 239, 35, 6, 7, 9, 58, 84, 276, 88, 89, 92, 260, 110, 159, 160, 161, -1},
    {9999, 9, 6, 7, 17, 166, 167, 84, 85, 86, 88, 89, 90, 91, 92, 106, 110, 59, 111, 217, -1, -1, -1},
    {9999, 75, 77, 87, 32, 239, 240, 238, 95, 275, 103, 102, 85, 276, 99, 98, -1, -1, -1, -1, -1, -1, -1},
    {9999, 77, 39, 35, 162, 280, 126, 87, 238, 32, 239, 240, 23, 109, 282, 283, 218, 85, 92, 106, 171, 103, -1},
    {9999, 75, 77, 126, 280, 162, 39, 35, 150, 87, 239, 240, 238, 32, 248, 177, -1, -1, -1, -1, -1, -1, -1},
    {9999, 239, 240, 126, 149, 102, 155, 276, 160, 161, 107, 218, 145, 49, 37, 282, -1, -1, -1, -1, -1, -1, -1},
    {9999, 280, 1, 100, 126, 32, 238, 82, 83, 42, 43, 87, 48, 107, 277, 282, -1, -1, -1, -1, -1, -1, -1},
    {9999, 82, 30, 276, 88, 89, 279, 183, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 52, 37, 38, 183, 218, 49, 279, 34, 30, 8, 126, 280, 153, 79, 81, 88, 89, -1, -1, -1, -1, -1},
    {9999, 240, 239, 35, 75, 77, 95, 276, 85, 102, 155, 6, 7, 14, 16, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 77, 239, 240, 30, 145, 276, 85, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 240, 239, 75, 32, 86, 85, 103, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 280, 30, 106, 171, 218, 49, 107, 99, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 32, 102, 98, 99, 88, 89, 103, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 75, 77, 238, 239, 240, 126, 280, 32, 35, 23, 109, 282, 283, 260, 171, 6, 7, 14, 16, 98, 99, -1},
    {9999, 75, 77, 126, 280, 30, 98, 99, 276, 85, 95, 177, 107, 102, 155, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 75, 77, 126, 280, 32, 107, 218, 145, 95, 99, 177, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 75, 77, 30, 32, 239, 240, 238, 102, 99, 95, 276, 85, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 75, 77, 276, 85, 99, 95, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9999, 75, 77, 126, 280, 81, 177, 218, 99, 103, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
}};

// One character per star, so a cell can list several: 亥 level 0 is "47>", stars 4, 7 and 14. An
// empty cell means no star has that level there. The three variants share one shape, so a caller
// can switch between them with the same indexes.
constexpr std::array<std::array<QStringView, 14>, 12> ProDataDef = {{
    {u"47>", u"09e", u"6:", u"dfg", u"13<=", u"", u"258;@", u"", u"", u"", u"", u"", u"", u""}, // 亥
    {u"167:;=>", u"3489<", u"de", u"", u"05", u"", u"2?fg", u"", u"", u"", u"", u"", u"", u""}, // 子
    {u"03678:<de?@", u";=", u"fg", u"5", u"", u"249", u"1", u"", u"", u"", u"", u"", u"", u""}, // 丑
    {u"569:;<>fg", u"027", u"13=", u"4", u"8e", u"", u"d@", u"", u"", u"", u"", u"", u"", u""}, // 寅
    {u"29;>", u"01<e", u"6", u"38dfg", u"45", u"", u"7:=?", u"", u"", u"", u"", u"", u"", u""}, // 卯
    {u"368;<?@", u"2=", u"0:de", u"15", u"4", u"", u"79fg", u"", u"", u"", u"", u"", u"", u""}, // 辰
    {u"4>de", u"029", u"6:fg", u"", u"13<=", u"", u"578;@", u"", u"", u"", u"", u"", u"", u""}, // 巳
    {u"01:;=>fg", u"23689<", u"", u"", u"5", u"7", u"4?de", u"", u"", u"", u"", u"", u"", u""}, // 午
    {u"0368<?@", u";=e", u"2:", u"5dfg", u"", u"479", u"1", u"", u"", u"", u"", u"", u"", u""}, // 未
    {u"59:<>", u"04", u"1236=de", u"7", u"8", u"", u";@fg", u"", u"", u"", u"", u"", u"", u""}, // 申
    {u"9>de", u"0167<", u";fg", u"38", u"245", u"", u":=?", u"", u"", u"", u"", u"", u"", u""}, // 酉
    {u"368;<?@fg", u"7=", u"0:", u"15", u"4", u"2", u"9de", u"", u"", u"", u"", u"", u"", u""}, // 戌
}};

constexpr std::array<std::array<QStringView, 14>, 12> ProDataDef_ZZ = {{
    {u"47>g", u"069Adeh", u"", u"", u"13:<=YGf", u"", u"258;@i", u"X", u"", u"", u"", u"", u"", u""}, // 亥
    {u"167:;=Ye", u"3489<AXd>", u"", u"", u"05fi", u"", u"2?gh", u"", u"", u"", u"", u"", u"", u""}, // 子
    {u"03678:<XYde?@", u"59;=Af", u"", u"", u"", u"", u"124gih", u"", u"", u"", u"", u"", u"", u""}, // 丑
    {u"0569:;<X>fg", u"12BYG", u"", u"", u"8eh", u"", u"=d@i", u"347", u"", u"", u"", u"", u"", u""}, // 寅
    {u"249;Ag", u"01=e>", u"", u"", u"6dfih", u"", u"37:<XY?", u"5", u"", u"", u"", u"", u"", u""}, // 卯
    {u"1368XYe?@", u"25:;<=dg", u"", u"", u"49", u"", u"0ih", u"7f", u"", u"", u"", u"", u"", u""}, // 辰
    {u"4de>i", u"02Bfg", u"", u"", u"1369:<XY", u"", u"578;@", u"=h", u"", u"", u"", u"", u"", u""}, // 巳
    {u"012;=Afgih", u"3689:<XY>", u"", u"", u"5?", u"", u"47de", u"", u"", u"", u"", u"", u"", u""}, // 午
    {u"03568=XY?@", u";<Beg", u"", u"", u"27dih", u"", u"149", u":f", u"", u"", u"", u"", u"", u""}, // 未
    {u"59:<B>ih", u"04dGg", u"", u"", u"13678Xe", u"", u";=@f", u"2Y", u"", u"", u"", u"", u"", u""}, // 申
    {u"9Bdei", u"137>", u"", u"", u"0458h", u"", u"6:=XY?fg", u"2<", u"", u"", u"", u"", u"", u""}, // 酉
    {u"1368<XY?@fg", u"579;=", u"", u"", u"4h", u"", u"2dei", u"0:", u"", u"", u"", u"", u"", u""}, // 戌
}};

// Stars 84 and 85 need the escapes \x84 and \x85. A hex escape takes in every hex digit that
// follows it, so keep 0-9, a-f and A-F from coming right after one; the letters used there now,
// such as Z and I, end it.
constexpr std::array<std::array<QStringView, 14>, 12> ProDataDef_DJ = {{
    {u"47>d\x84\x85[", u"9e", u"6:", u"fgM", u"13=", u"", u"258;@ZIJ", u"", u"0", u"", u"", u"<", u"", u""}, // 亥
    {u"167:;=>\x84", u"3489<", u"de", u"M", u"5", u"", u"2?fg\x85Z[IJ", u"", u"", u"", u"", u"0", u"", u""}, // 子
    {u"03678:<de?@\x85IJM", u";=", u"fg", u"5", u"", u"49", u"12\x84Z[", u"", u"", u"", u"", u"", u"", u""}, // 丑
    {u"69:;<>fg\x84\x85Z", u"02", u"13=", u"4M", u"5e", u"", u"7d@[IJ", u"", u"", u"", u"", u"8", u"", u""}, // 寅
    {u"29;>dZ[IJ", u"01<e", u"6", u"38fgM", u"45", u"", u"7:=?\x84\x85", u"", u"", u"", u"", u"", u"", u""}, // 卯
    {u"368;?@M", u"2=", u"de", u"15", u"49", u"", u"7fg\x84\x85Z[IJ", u"<", u"", u"0:", u"", u"", u"", u""}, // 辰
    {u"4>de\x84\x85", u"029", u"6:fg", u"M", u"3<", u"", u"578@Z[IJ", u"", u"", u"", u"", u"1;=", u"", u""}, // 巳
    {u"01:;=>fg\x84", u"23689<", u"", u"M", u"5", u"", u"47de?\x85Z[IJ", u"", u"", u"", u"", u"", u"", u""}, // 午
    {u"0368<d?@\x84", u";=e", u"2:", u"57fgM", u"9", u"4", u"1\x85Z[IJ", u"", u"", u"", u"", u"", u"", u""}, // 未
    {u"59:<>\x84\x85IJ", u"04", u"126de", u"7M", u"", u"", u";@fgZ[", u"", u"", u"3=", u"", u"8", u"", u""}, // 申
    {u"9>de\x85Z[", u"0167<", u"fg", u"38M", u"245", u"", u":=?\x84IJ", u"", u"", u";", u"", u"", u"", u""}, // 酉
    {u"368;<?@fg\x85Z[", u"7=", u"0", u"15M", u"49", u"", u"2de\x84IJ", u"", u"", u":", u"", u"", u"", u""}, // 戌
}};

// Odd seats count the branches two seats apart: seat 1 gives 1 and seat 21 gives 11. The final %
// 12 turns the 12 of seat 23 into 0 for 亥.
constexpr std::array<int, 24> Seat24DG = [] {
    std::array<int, 24> t{};
    for (int s = 0; s < 24; ++s)
        t[s] = (s % 2 == 0) ? -1 : ((s + 1) / 2) % 12;
    return t;
}();

// The literals repeat DgHideDataBase and must be edited with it, or the starting entries would
// differ from the ones SetDgHideDataShow restores.
std::array<QString, 12> DgHideDataShow = {
    QStringLiteral("91-"), QStringLiteral("0--"), QStringLiteral("608"), QStringLiteral("135"),
    QStringLiteral("2--"), QStringLiteral("520"), QStringLiteral("357"), QStringLiteral("46-"),
    QStringLiteral("642"), QStringLiteral("795"), QStringLiteral("8--"), QStringLiteral("584"),
};

// Checks the form alone: the order of digits and dashes is free, so "---" passes. Characters above
// '9', such as ':', are refused because stems stop at 9.
bool IsDgHideEntry(QStringView Text)
{
    if (Text.size() != 3)
        return false;
    for (QChar c : Text) {
        if (c != u'-' && (c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

bool SetDgHideDataShow(int Index, QStringView Text)
{
    // Tested before any access, so a bad index leaves all entries alone, unlike bad text, which
    // resets its entry. Both return false.
    if (Index < 0 || Index >= 12)
        return false;
    // Entries come from option files and scripts: a malformed one would make
    // every chart read nonsense, so the classical entry stays instead.
    const bool ok = IsDgHideEntry(Text);
    // The entry is written in either case: index 0 with "12" returns false and puts "91-" back,
    // even if a custom entry was there. toString makes an owned copy, so the caller's buffer may
    // go away afterwards.
    DgHideDataShow[Index] = ok ? Text.toString() : DgHideDataBase[Index].toString();
    return ok;
}

// Rule 2 with element 3 is entry 13, "RFV5TGBYHN". A key may stand under the same element in
// several rules, so a lookup has to fix the rule first.
constexpr std::array<QStringView, 20> WordFiveSample = {
    u"ED",  u"2WSXR5",   u"UJM8IK,9OL.0P;/-", u"VTGBYHNF",   u"1QAZC",
    u"EDC", u"YHN2WXRF", u"8IK9OL.0P;/-",     u"V5TGBU",     u"1QAZJM",
    u"EDC", u"2WSX",     u"8UJ,IMK.9OL0P;/-", u"RFV5TGBYHN", u"1QAZ",
    u"ED",  u"2WSX",     u"UJM8IK,9OL.0P;/-", u"NV5G",       u"1QAZC",
};
