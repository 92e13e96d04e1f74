// Pattern of the chart and the ranking of the elements as useful gods.
#include "engines/fate/FateFate.h"

#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/VadMath.h"

// Rows follow the stem numbering, so row 0 belongs to the tenth stem. AccSUSLDR takes the month
// branch's entry as its starting score, but asks of the day branch's entry only whether it is
// nonzero.
const std::array<std::array<quint8, 12>, 10> LDR_Live12 = {{
    {1, 0, 0, 2, 3, 3, 0, 1, 2, 0, 0, 0},
    {0, 2, 1, 0, 3, 3, 2, 0, 0, 1, 0, 0},
    {1, 0, 0, 2, 3, 3, 0, 1, 2, 0, 0, 0},
    {0, 2, 1, 0, 3, 3, 2, 0, 0, 1, 0, 0},
    {1, 0, 0, 2, 3, 3, 0, 1, 2, 0, 0, 0},
    {1, 2, 0, 1, 3, 3, 2, 1, 0, 2, 0, 0},
    {2, 0, 1, 2, 3, 3, 1, 0, 2, 1, 0, 0},
    {1, 2, 1, 1, 3, 3, 2, 0, 0, 2, 0, 0},
    {2, 0, 0, 2, 3, 3, 1, 1, 2, 1, 0, 0},
    {0, 2, 1, 0, 3, 3, 2, 0, 0, 1, 0, 0},
}};

// Each text is a permutation of 0..4, and together they are the 22 texts AccSUSTable can write; a
// ranking added there belongs here too.
const std::array<QStringView, 22> SUSData = {
    u"10423", u"21034", u"32140", u"43201", u"04312", u"32401", u"43012", u"10234", u"04123", u"40123", u"12034",
    u"13204", u"12304", u"34012", u"31240", u"10243", u"12340", u"40132", u"10432", u"34201", u"01234", u"01423"};

// Tests run from special to general and the first hit wins. Results 0..9 are ten-star numbers,
// though modes 1 and 4 also return 1 and 2 directly from the month branch; 10..14 are 10 plus a
// combined element, 15..19 are 15 plus the day element, and 20..24 follow from group counts. The
// pillar stems and branches, the counts, TGWon, Won and TaiUan must be filled before the call.
int TVadFate::AccBgLayout()
{
    const int mode = VadFateOp->BgLayoutWonSUSMode;
    const int day = PTG[2];
    const int D = TGFive(day);
    const int m = PDG[1];
    const int me = DGFive(m);
    const int h3 = dg3h4(PDG[0], PDG[1], PDG[2], PDG[3]);
    const int ha = dg3ha4(PDG[0], PDG[1], PDG[2], PDG[3]);
    // T counts the star groups relative to the day stem: resource, companion, output, wealth,
    // officer at 0..4.
    const auto &T = TenStarTypeAll;
    // Index 2 is the day stem, skipped on request. A negative s, meaning no such hidden stem, does
    // not count even if an unset pillar holds the same value.
    auto stands = [this](int s, bool withDay) {
        for (int q = 0; q < 4; ++q)
            if (PTG[q] == s && (withDay || q != 2))
                return s >= 0;
        return false;
    };
    auto tenStar = [day](int s) { return AccTenStar(day, s); };

    // One-element pattern.
    if (T[4] == 0 && T[3] == 0 && (D == me || D == FiveGrow(me)) &&
        (D == h3 || D == ha || DGFiveCount[D] > 2))
        return 15 + D;

    if (mode == 1 || mode == 4) {
        const int tuT = TGFive(FloorMod(TaiUan, 10));
        const int tuD = DGFive(FloorMod(TaiUan, 12));
        const int d1 = FiveGrow1(D);
        // Patterns 20 to 22 need a chart with neither resource nor companion, and the TaiUan
        // pillar must not bring in either by stem or branch.
        if (T[1] <= 0 && T[0] == 0 && tuT != D && tuT != d1 && tuD != D && tuD != d1) {
            // An element is firm when it rules the month, is formed by the branches together,
            // holds three or more branches, or appears among both stems and branches.
            auto firm = [&](int c) {
                return c == me || h3 == c || ha == c || DGFiveCount[c] > 2 ||
                       (TGFiveCount[c] > 0 && DGFiveCount[c] > 0);
            };
            const int out = FiveGrow(D);
            const bool outBoth = TGFiveCount[out] > 0 && DGFiveCount[out] > 0;
            if (T[4] == 0 && T[3] < T[2] && firm(out))
                return 20;
            // Output present in both stems and branches is enough for 21, even where wealth does
            // not outnumber it.
            if ((T[2] < T[3] && firm(FiveBeat(D))) || outBoth)
                return 21;
            if (T[2] == 0 && T[3] < T[4] && firm(FiveBeat1(D)))
                return 22;
        }
        if (m == AccLuShen(day))
            return 1;
        const QStringView yr = YangRenData[std::min<int>(VadFateOp->YangRenMode, 1)];
        // Only odd day stems are looked up; the digit at the stem's own index is the month branch
        // to match.
        if (day % 2 == 1 && day < yr.size() && m == int(yr[day].unicode()) - '0')
            return 2;
        // The main hidden stem of the month has priority if it stands among the pillar stems, then
        // the side stems that stand. Failing those, the same order applies without the need to
        // stand. Stems of the day's own element are passed over, and if nothing else is hidden the
        // result is 25.
        const int c = DgHideBase(m, 0);
        if (c >= 0 && TGFive(c) != D && stands(c, true))
            return tenStar(c);
        const int h1 = DgHideBase(m, 1), h2 = DgHideBase(m, 2);
        auto counts = [&](int h) { return h >= 0 && TGFive(h) != D && stands(h, true); };
        // On equal strength the first side stem stays.
        auto larger = [this](int a, int b) { return TGWon[b] > TGWon[a] ? b : a; };
        if (counts(h1) && counts(h2))
            return tenStar(larger(h1, h2));
        if (counts(h1))
            return tenStar(h1);
        if (counts(h2))
            return tenStar(h2);
        if (c >= 0 && TGFive(c) != D)
            return tenStar(c);
        const bool o1 = h1 >= 0 && TGFive(h1) != D, o2 = h2 >= 0 && TGFive(h2) != D;
        if (o1 && o2)
            return tenStar(larger(h1, h2));
        if (o1)
            return tenStar(h1);
        if (o2)
            return tenStar(h2);
        return 25;
    }

    if (T[0] > 0 || T[1] > 1) {
        if (T[0] + T[1] > 6)
            return 24;
        // The month stem's combination with the day stem is tried before the hour's, and counts
        // only if its element equals Won.
        int e = TGClose(PTG[1], day);
        if (e >= 0 && e == Won)
            return 10 + e;
        e = TGClose(PTG[3], day);
        if (e >= 0 && e == Won)
            return 10 + e;
        for (int i = 0; i < 3; ++i) {
            const int h = DgHideBase(m, i);
            // The main hidden stem may be matched by the day stem itself, a side stem only by the
            // other three pillars.
            if (h >= 0 && stands(h, i == 0))
                return tenStar(h);
        }
        return tenStar(DgHideBase(m, 0));
    }
    // Reached without resource and with at most one companion. Counts of output 0, wealth 3 and
    // officer 2 give 21, since officer does not reach wealth; with wealth 2 the result would be
    // 22.
    if (T[4] > 0)
        return T[2] > 0 ? 23 : (T[4] >= T[3] ? 22 : 21);
    return T[3] < T[2] ? 20 : 21;
}

// Modes 1 and 4 write only Result, to be turned into SUS by SUSFromText; the other two methods
// fill SUS as well. Except in mode 3, BgLayout must be known first.
void TVadFate::AccSUS(int DayFive1, QString &Result)
{
    const int mode = VadFateOp->BgLayoutWonSUSMode;
    if (mode == 1 || mode == 4)
        AccSUSTable(DayFive1, Result);
    else if (mode == 3)
        AccSUSLDR(DayFive1, Result);
    else
        AccSUSRoles(DayFive1, Result);
}

void TVadFate::AccSUSTable(int DayFive1, QString &Result)
{
    const int mode = VadFateOp->BgLayoutWonSUSMode;
    const int D = DayFive1;
    const int day = PTG[2];
    const auto &F = FiveWon;
    auto set = [&Result](const char16_t *s) { Result = QString::fromUtf16(s); };
    // Patterns 15 to 22 fix the ranking at once. Patterns 17 and 20 share a text, yet SUSFromText
    // reads it as plain elements for 17 and counted from the resource for 20.
    switch (BgLayout) {
    case 15: return set(u"10423");
    case 16: return set(u"21034");
    case 17:
    case 20: return set(u"32140");
    case 18: return set(u"43201");
    case 19: return set(u"04312");
    case 21: return set(u"32401");
    case 22: return set(u"43012");
    default: break;
    }
    const int fireB = DGFiveCount[1], waterB = DGFiveCount[4];
    // A chart without strength has no share of any element.
    auto share = [this](int a, int b) { return WonAll != 0 ? (FiveWon[a] + FiveWon[b]) * 100 / WonAll : 0; };
    // Hot means more fire than water branches and wood plus fire at 60 percent of all strength, 50
    // for a metal day. Strengths 120 and 200 out of 500 give 64 and pass. The division drops
    // fractions, so 59.9 fails.
    bool hot = fireB > 0 && fireB > waterB && share(0, 1) >= (D == 3 ? 50 : 60);
    // Water strength of any size stops a wood day from being ranked as hot.
    if (D == 0 && F[4] > 0)
        hot = false;
    if (hot)
        return set(u"43201");
    if (waterB > fireB && share(3, 4) >= 60)
        return set(u"10234");

    // Strengths of 100 for DayWon and 150 for DayWon1 count as drained, 149 does not. Each day
    // element below splits on this first and then on which opposing element is strongest.
    const bool drained = DayWon1 >= DayWon + 50;
    const bool kill = AccTenStar(day, PTG[0]) == 7 || AccTenStar(day, PTG[1]) == 7 || AccTenStar(day, PTG[3]) == 7;
    switch (D) {
    case 0:
        if (!drained) {
            if (F[4] == 0)
                return set(u"43201");
            if (day == 1)
                return set(F[0] > F[4] + 200 && waterB == 0 ? u"13204" : u"12034");
            return set(u"12304");
        }
        if (F[3] > F[1] && F[3] > F[2])
            return set(TGFiveCount[2] == 0 && kill ? u"10423" : u"40123");
        return set(F[1] > F[2] ? u"43201" : u"04123");
    case 1:
        if (!drained)
            return set(day == 3 && F[1] > F[0] ? u"43201" : u"34201");
        if (F[4] > F[2] && F[4] > F[3])
            return set(TGFiveCount[3] == 0 && kill && mode == 1 ? u"21034" : u"01234");
        return set(F[2] > F[3] ? u"01423" : u"10234");
    case 2:
        if (!drained)
            return set(F[2] > F[1] ? u"34012" : u"43012");
        if (F[0] > F[3] && F[0] > F[4]) {
            if (TGFiveCount[4] == 0 && kill)
                return set(u"31240");
            return set(mode == 4 ? u"10234" : u"12340");
        }
        if (F[3] > F[4])
            return set(mode == 4 ? u"10243" : u"12034");
        return set(u"21034");
    case 3:
        if (!drained)
            return set(PDG[1] == 2 ? u"10432" : u"40132");
        if (F[1] > F[4] && F[1] > F[0])
            return set(TGFiveCount[0] == 0 && kill ? u"43201" : u"34201");
        return set(F[4] > F[0] ? u"10234" : u"32401");
    default:
        if (!drained)
            return set(u"01234");
        // Here ties count as strongest, unlike the strict comparisons for the other day elements.
        if (F[2] >= F[0] && F[2] >= F[1])
            return set(u"34012");
        if (F[0] >= F[1])
            return set(u"43012");
        return set(u"34201");
    }
}

namespace fate_pattern {
inline QString SUSText(const std::array<int, 5> &SUS)
{
    QString r;
    for (int v : SUS)
        r += QChar(u'0' + v);
    return r;
}
} // namespace fate_pattern

void TVadFate::AccSUSLDR(int DayFive1, QString &Result)
{
    Q_UNUSED(DayFive1);
    const int day = PTG[2];
    const int live = VadFateOp->BgLive12Mode;
    // The floored remainder keeps the stage within 0..11, so it can index the table even if the
    // call returns a negative number.
    auto stage = [&](int b) { return FloorMod(AccLive12(-1, day, b, live), 12); };
    auto group = [day](int s) { return s >= 0 ? TenStarType(AccTenStar(day, s)) : -1; };
    auto mainGroup = [&](int q) { return group(DgHideBase(PDG[q], 0)); };
    auto sideGroup = [&](int q, int g) {
        return group(DgHideBase(PDG[q], 1)) == g || group(DgHideBase(PDG[q], 2)) == g;
    };

    int n = LDR_Live12[day][stage(PDG[1])];
    if (LDR_Live12[day][stage(PDG[2])] != 0)
        ++n;
    // Kept apart so that the later check can tell whether the month and day branches gave any
    // support at all.
    const int base = n;
    for (int q : {0, 1, 3})
        if (group(PTG[q]) == 0 || group(PTG[q]) == 1)
            ++n;
    // The year and hour branches add a point each by life stage. Day stems 5 to 8 use the branch's
    // main hidden stem instead, which must be resource or companion.
    for (int q : {0, 3}) {
        const int st = stage(PDG[q]);
        if (day == 1 || day == 3 || day == 9) {
            if (st == 1 || st == 2 || st == 4 || st == 5)
                ++n;
        } else if (day == 0 || day == 2 || day == 4) {
            if (st == 4 || st == 5 || st == 7 || st == 8)
                ++n;
        } else if (mainGroup(q) == 0 || mainGroup(q) == 1) {
            ++n;
        }
    }
    // Keeps the plain score; the corrections of n to 0 or 9 below do not reach it.
    LDRNum = n;
    int fake = 0;
    // A lone point is checked for real support. A companion stem counts only if its branch hides a
    // companion as a side stem; otherwise it is noted in fake. With nothing found and base 0, the
    // score drops to 0.
    if (n == 1) {
        int k = 0;
        for (int q : {0, 1, 3}) {
            const int g = group(PTG[q]);
            if (g == 0)
                ++k;
            else if (g == 1) {
                if (sideGroup(q, 1))
                    ++k;
                else
                    fake = 4;
            }
        }
        for (int q = 0; q < 4; ++q)
            if (mainGroup(q) == 0 || mainGroup(q) == 1)
                ++k;
        if (k == 0 && base == 0)
            n = 0;
    }
    // The mirror check for scores 6 to 8: if no officer stem, no output or wealth stem backed by
    // its branch, and no opposing main hidden stem is found, the score becomes 9.
    if (n > 5 && n <= 8) {
        int k = 0;
        for (int q : {0, 1, 3}) {
            const int g = group(PTG[q]);
            if (g == 2 || g == 3) {
                if (sideGroup(q, g))
                    ++k;
                else
                    fake = 5;
            } else if (g == 4) {
                ++k;
            }
        }
        for (int q = 0; q < 4; ++q) {
            const int g = mainGroup(q);
            if (g >= 2 && g <= 4)
                ++k;
        }
        if (k == 0)
            n = 9;
    }
    std::array<int, 5> order;
    // Scores 0 and 5 to 8 use one star order, 1 to 4 and 9 the other. LDRLayout is 0 for 1 to 4, 2
    // for 5 to 8, 1 or 4 for 0, and 3 or 5 for 9, the higher code when fake was set.
    if (n == 0 || (n >= 5 && n <= 8)) {
        LDRLayout = n > 0 ? 2 : (fake ? 4 : 1);
        order = {6, 4, 8, 0, 2};
    } else {
        LDRLayout = n == 9 ? (fake ? 5 : 3) : 0;
        order = {2, 0, 8, 4, 6};
    }
    for (int i = 0; i < 5; ++i)
        SUS[i] = AccTenStarFive(day, order[i]);
    Result = fate_pattern::SUSText(SUS);
}

void TVadFate::AccSUSRoles(int DayFive1, QString &Result)
{
    const int D = DayFive1;
    const int L = BgLayout;
    const auto &T = TenStarTypeAll;
    std::array<int, 5> g = {0, 1, 2, 3, 4};
    if (L == 19) {
        // Resource, companion and output by count, stable.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2 - i; ++j)
                if (T[g[j + 1]] > T[g[j]])
                    std::swap(g[j], g[j + 1]);
    }
    const int m = AccTenStar(PTG[2], DgHideBase(PDG[1], 0));
    const int s = T[0] + T[1];
    const bool kill = TenStarAll[7] > 0;
    // Role selects the formula that fills SUS below. Patterns not matched by a branch, such as 21,
    // 22 and 25, keep role 0.
    int role = 0;
    if ((L >= 0 && L <= 9) || L == 23) {
        if (DayWon1 < DayWon)
            role = 0;
        else if (!kill && ((m == 1 && s == 0) || (TenStarType(m) == 0 && s < 2)))
            role = 8;
        else
            role = kill ? 2 : 1;
    } else if (L >= 11 && L <= 15) {
        role = 3;
    } else if (L == 16 || L == 17) {
        role = 4;
    } else if (L == 18 || L == 20) {
        role = 5;
    } else if (L == 19) {
        role = 6;
    } else if (L == 10) {
        role = 7;
    } else if (L == 24) {
        role = 8;
    }
    const int me = DGFive(PDG[1]);
    for (int i = 0; i < 5; ++i) {
        int v = 0;
        switch (role) {
        case 0: v = D + i + 1; break;
        case 1: v = Won + 3 - i; break;
        case 2: v = D + i + 3; break;
        case 3: v = L + i + 3; break;
        case 4: v = D + L + i; break;
        case 5: v = D + L + i + 4; break;
        case 6: v = D + g[i] + 4; break;
        case 7: v = me + i + 4; break;
        default: v = D - i; break;
        }
        // Reducing modulo 5 drops the pattern's base: pattern 12 in role 3 starts at 15, so 0, and
        // runs 0, 1, 2, 3, 4 before the swap of the first two.
        SUS[i] = FloorMod(v, 5);
    }
    if (role == 8) {
        // For day element 0 the countdown 0, 4, 3, 2, 1 becomes 0, 4, 1, 2, 3.
        std::swap(SUS[2], SUS[4]);
    } else if (role != 0) {
        if (L >= 0 && L <= 9) {
            if (kill) {
                // The two swaps bring the fourth element to the front and send the first to the
                // end: 3, 4, 0, 1, 2 becomes 1, 4, 0, 2, 3. Their order matters.
                std::swap(SUS[0], SUS[3]);
                std::swap(SUS[3], SUS[4]);
            } else {
                std::swap(SUS[3], SUS[4]);
            }
        } else if ((L >= 10 && L <= 15) || (L >= 18 && L <= 20)) {
            std::swap(SUS[0], SUS[1]);
        }
    }
    // Written after the swaps so that the text and SUS agree.
    Result = fate_pattern::SUSText(SUS);
}
