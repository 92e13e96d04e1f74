#pragma once
// The key under which a character is stored in the word database: a
// permutation of 0..49 applied inside each block of 50 values. Kept free of
// Qt so that the word-base generator can include it on its own.
#include <array>
#include <cstdint>

namespace wordkey {

// KeyTable[i] = (7 i + 3) mod 50; RestoreTable is its inverse.
inline constexpr std::array<std::uint16_t, 50> KeyTable = {
    3, 10, 17, 24, 31, 38, 45, 2, 9, 16, 23, 30, 37, 44, 1, 8, 15, 22, 29, 36, 43, 0, 7, 14, 21,
    28, 35, 42, 49, 6, 13, 20, 27, 34, 41, 48, 5, 12, 19, 26, 33, 40, 47, 4, 11, 18, 25, 32, 39, 46};
inline constexpr std::array<std::uint16_t, 50> RestoreTable = {
    21, 14, 7, 0, 43, 36, 29, 22, 15, 8, 1, 44, 37, 30, 23, 16, 9, 2, 45, 38, 31, 24, 17, 10, 3,
    46, 39, 32, 25, 18, 11, 4, 47, 40, 33, 26, 19, 12, 5, 48, 41, 34, 27, 20, 13, 6, 49, 42, 35, 28};

// The last block of 32-bit values is incomplete (it ends at 45): values
// there are kept as they are, so that the pair stays inverse everywhere.
inline constexpr std::uint32_t LastFullBlockEnd = 4294967250u; // 50 * (2^32 div 50)

constexpr std::uint32_t Key(std::uint32_t U)
{
    return U >= LastFullBlockEnd ? U : KeyTable[U % 50] + (U / 50) * 50;
}

constexpr std::uint32_t Restore(std::uint32_t U)
{
    return U >= LastFullBlockEnd ? U : RestoreTable[U % 50] + (U / 50) * 50;
}

constexpr bool tablesInverse()
{
    for (int i = 0; i < 50; ++i)
        if (RestoreTable[KeyTable[i]] != i || KeyTable[RestoreTable[i]] != i)
            return false;
    return true;
}
static_assert(tablesInverse(), "KeyTable and RestoreTable must be inverse permutations");

} // namespace wordkey
