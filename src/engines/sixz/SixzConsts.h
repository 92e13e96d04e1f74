#pragma once
// Rule tables of the Da Liu Ren engine. Digit strings hold a value per
// character: its code minus '0' (':' = 10, ';' = 11, '/' = -1 for none,
// '-' = -3, later characters continue the scale and give sexagenary numbers).
#include <QtCore/QtGlobal>
#include <array>

// Three transmissions by day sexagenary number (0..59) and the heaven branch
// over the day branch: first, middle and last transmission branch, class.
using TTrans3Data = std::array<std::array<std::array<quint8, 4>, 12>, 60>;
// The "涉害" class by depth of harm.
extern const TTrans3Data Trans3Data0;
// The "涉害" class by 孟仲季 (Trans3Data0 with 23 entries replaced).
extern const TTrans3Data Trans3Data1;

// Key of a spirit-star string of AccSixzSS: Y year branch, D day branch,
// S day stem, M month 1..12 mod 12, Q season, H two-month group.
enum class TSixzSSKey { Y, D, S, M, Q, H };
struct TSixzSSItem {
    TSixzSSKey Key;
    const char *Data;
};
// The 288 spirit stars of AccSixzSS.
extern const std::array<TSixzSSItem, 288> SixzSSData;
// Number of values a key takes (the length of its strings).
int SixzSSKeyRange(TSixzSSKey Key);

// Lodging branch of each stem 0..9.
extern const char *const SixzTGGonData;
// Day spirits by day stem: 德, 長生, 刃, 墓; 奇 by the decade head's branch.
extern const char *const SixzSZTDe;
extern const char *const SixzSZTLive;
extern const char *const SixzSZTRen;
extern const char *const SixzSZTTomb;
extern const char *const SixzSZTQi;

constexpr int SixzDigit(const char *s, int i) { return s[i] - '0'; }
