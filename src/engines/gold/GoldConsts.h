#pragma once
// Rule tables of the Jin Kou Jue engine. Digit strings hold a value per
// character: its code minus '0' (':' = 10, ';' = 11, '/' = -1 for none,
// later characters continue the scale and give sexagenary numbers).
#include <array>

// Order in which the spirit items are tested and shown (entries 0 and 1 are
// computed but never shown).
extern const std::array<int, 32> GoldSSOrder;

// Noble standing on each earth division (index DF), by noble rule group
// (0 for GuiMode 1, 1 for the others), day stem 0..9 and table (0 for
// HourType 0, 1 otherwise).
extern const std::array<std::array<std::array<const char *, 2>, 10>, 2> GoldGuiData;
// Branch of each noble 0..11.
extern const char *const GoldGuiToDG;

// Key of a spirit-star string of AccGoldSS.
enum class TGoldSSKey { BirTG, DG0, DG1, DG2, TG2, M3, M };
struct TGoldSSItem {
    TGoldSSKey Key;
    const char *Data;
};
// The 34 spirit-star values of AccGoldSS.
extern const std::array<TGoldSSItem, 34> GoldSSData;

// Value of the digit at i of a table string (no range check: callers index
// with keys inside the string's length).
constexpr int GoldDigit(const char *s, int i) { return s[i] - '0'; }
