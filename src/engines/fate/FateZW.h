#pragma once
// Result fields of the natal engine's Zi Wei chart. TVadFate derives from
// this record; the Zi Wei step (FateZW.cpp) fills it.
#include <array>

struct TVadFateGv {
    // Starting ages of the twelve Zi Wei luck periods.
    std::array<int, 12> FlowBig_Num{};
};
