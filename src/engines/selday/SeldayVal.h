#pragma once
// Digit-coded rule strings of the almanac: each character stands for its code
// minus 48 ("/" is -1). A position past a string's end matches nothing.
#include <string_view>

namespace selday {

// Never equal to a calendar value, and far from any after arithmetic.
inline constexpr int NoVal = -100000;

constexpr int Val(std::string_view s, int i)
{
    return (i < 0 || i >= int(s.size())) ? NoVal : int(static_cast<unsigned char>(s[size_t(i)])) - 48;
}

// 1-based position of the first character of value v, 0 when absent.
constexpr int Pos(std::string_view s, int v)
{
    const int c = v + 48;
    for (size_t k = 0; k < s.size(); ++k)
        if (static_cast<unsigned char>(s[k]) == c)
            return int(k) + 1;
    return 0;
}

constexpr bool In(std::string_view s, int v)
{
    return Pos(s, v) > 0;
}

template <size_t N>
constexpr bool InList(const int (&L)[N], int v)
{
    for (int x : L)
        if (x == v)
            return true;
    return false;
}

} // namespace selday
