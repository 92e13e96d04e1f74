#pragma once
// Small helpers of the Zi Wei steps (named namespace: the engines build as
// one unity source).
#include "foundation/VadMath.h"

#include <QtCore/QStringView>

namespace gvzw {

// Value of the digit character at n (code minus '0'); 0 outside the text.
inline int Dig(QStringView S, int n)
{
    return (n < 0 || n >= S.size()) ? 0 : int(S.at(n).unicode()) - 48;
}

// Every position and stem index is reduced with a floored remainder.
inline int M12(int a) { return FloorMod(a, 12); }
inline int M10(int a) { return FloorMod(a, 10); }

// Direction step: +1 forward, -1 backward.
inline int StepOf(bool Forward) { return Forward ? 1 : -1; }

// True for the month rules that count solar-term months.
inline bool MonthRuleUsesTerms(int MPJHMode1)
{
    return MPJHMode1 == 1 || MPJHMode1 == 2 || MPJHMode1 == 4 || MPJHMode1 == 10;
}

// Month rules outside the known set read as rule 3, the range limit of the
// options' own check.
inline int FixMPJHMode(int MPJHMode1)
{
    return (MPJHMode1 >= 0 && MPJHMode1 <= 4) || MPJHMode1 == 10 ? MPJHMode1 : 3;
}

} // namespace gvzw
