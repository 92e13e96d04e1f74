#pragma once
// Integer helpers shared by every layer.
#include <cmath>

// Remainder with the divisor's sign (floored), for results used as indices.
// Plain % keeps the dividend's sign, like the original's mod.
constexpr int FloorMod(int a, int m)
{
    const int r = a % m;
    return (r != 0 && ((r < 0) != (m < 0))) ? r + m : r;
}

// Floored division matching FloorMod.
constexpr int FloorDiv(int a, int m)
{
    return (a - FloorMod(a, m)) / m;
}

// Round half to even, as the original's Round does.
inline double RoundHalfEven(double x)
{
    return std::nearbyint(x);
}
