// Strength of the stems and elements, and the step that joins strength,
// pattern and useful gods.
#include "engines/fate/FateFate.h"

#include "calendar/Date.h"
#include "rules/FateFunc.h"
#include "foundation/VadMath.h"

#include <algorithm>

// Pillar weights in year, month, day, hour order for the additive rules; the month counts most.
const std::array<int, 4> FgWon = {10, 30, 15, 15};
// Percentages for mode 2 in the same order: a hidden stem of 60 gives 180 in the month and 90 in
// the hour.
const std::array<int, 4> FgWon1 = {150, 300, 200, 150};
// Read as rows of three at class * 3. BranchClass returns 1..3, so the first row is not reached;
// each row shares out ten points.
const std::array<int, 12> HideWon = {5, 3, 2, 10, 0, 0, 7, 3, 0, 5, 3, 2};
const std::array<int, 3> HideWon1 = {3, 5, 2};

namespace fate_strength {
// Branch class: 1 Zi Mao Wu You, 2 Yin Si Shen Hai, 3 Chen Xu Chou Wei;
// also the number of hidden stems weighed.
inline int BranchClass(int d)
{
    // Branch 1 gives 13 mod 3 = 1, branch 0 gives 14 mod 3 = 2, and branch 2 gives 0, which is
    // turned into 3.
    const int c = FloorMod(14 - d, 3);
    return c == 0 ? 3 : c;
}

inline int Digit(const QString &s, int i)
{
    return i < s.size() ? int(s[i].unicode()) - '0' : -1;
}

inline bool InDigits(QStringView digits, int v)
{
    for (QChar c : digits)
        if (int(c.unicode()) - '0' == v)
            return true;
    return false;
}
} // namespace fate_strength

void TVadFate::AddTGWon(int t6, int n)
{
    // An element owns two neighbouring stems: 0 has 1 and 2, 4 has 9 and 0. The bonus goes whole
    // to the one that already has strength and is halved if both or neither do, so earlier
    // additions decide where later ones land.
    const int a = FloorMod(t6 * 2 + 1, 10);
    const int b = FloorMod(t6 * 2 + 2, 10);
    if (TGWon[a] == 0 && TGWon[b] >= 1)
        TGWon[b] += n;
    else if (TGWon[a] > 0 && TGWon[b] == 0)
        TGWon[a] += n;
    else {
        TGWon[a] += n / 2;
        TGWon[b] += n / 2;
    }
}

void TVadFate::WonSort(bool AccDayWon)
{
    // With false, DayWon and DayWon1 keep what the caller has set, while the element sums and
    // ranks are always rebuilt from TGWon.
    if (AccDayWon)
        DayWon = DayWon1 = 0;
    WonAll = 0;
    FiveWon.fill(0);
    const int day = PTG[2];
    for (int s = 0; s < 10; ++s) {
        if (AccDayWon) {
            if (TenStarType(AccTenStar(day, s)) <= 1)
                DayWon += TGWon[s];
            else
                DayWon1 += TGWon[s];
        }
        FiveWon[TGFive(s)] += TGWon[s];
        WonAll += TGWon[s];
    }
    // Strongest first; equal values keep element order (wood first).
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return FiveWon[a] > FiveWon[b]; });
    for (int h = 0; h < 5; ++h)
        FiveWonLevel[order[h]] = (h > 0 && FiveWon[order[h]] == FiveWon[order[h - 1]]) ? h - 1 : h;
}

// Mode 0 multiplies presence by season, mode 2 adds percentages, and other modes add fixed
// bonuses. TGWon starts from zero; except in mode 2, DoTgWon false leaves it there for the caller
// to fill.
void TVadFate::AccWon(int DayFive1, bool DoTgWon)
{
    using namespace fate_strength;
    TGWon.fill(0);
    const TVadDate &B = *MyData->FateDate;
    const int mode = VadFateOp->BgLayoutWonSUSMode;
    const int day = PTG[2];
    auto group = [day](int s) { return TenStarType(AccTenStar(day, s)); };

    if (mode == 0) {
        // Presence times season.
        DayWon = DayWon1 = 0;
        std::array<int, 10> P{}, S{};
        auto weight = [&](int q, int cls, int i) {
            return (q == 1 && cls == 3 && !B.IsTW) ? HideWon1[i] : HideWon[cls * 3 + i];
        };
        for (int q = 0; q <= LastP; ++q) {
            P[PTG[q]] += 10;
            const int cls = BranchClass(PDG[q]);
            for (int i = 0; i < cls; ++i) {
                const int h = DgHideWon_Old(PDG[q], i);
                if (h >= 0)
                    P[h] += weight(q, cls, i);
            }
        }
        const int mcls = BranchClass(PDG[1]);
        for (int i = 0; i < mcls; ++i) {
            const int h = DgHideWon_Old(PDG[1], i);
            if (h < 0)
                continue;
            const int e = TGFive(h);
            // Each hidden stem of the month lifts its own element and the next one: for e = 4
            // these are stems 9, 0, 1 and 2.
            for (int f = 1; f <= 4; ++f)
                S[(e * 2 + f) % 10] += weight(1, mcls, i);
        }
        if (DoTgWon) {
            for (int s = 0; s < 10; ++s) {
                const int g = group(s);
                // With S = 10 and P = 10 this gives 200 + 1000 = 1200, or 1000 for group 0. A stem
                // with no presence stays 0 whatever the season.
                TGWon[s] = S[s] * P[s] * 2 + P[s] * (g == 0 ? 80 : 100);
                (g <= 1 ? DayWon : DayWon1) += TGWon[s];
            }
        }
        // Sums and ranks of this chart, never those of an earlier one.
        WonSort(false);
        return;
    }

    if (mode == 2) {
        // Percentages.
        for (int q = 0; q <= LastP; ++q) {
            TGWon[PTG[q]] += 50;
            for (int i = 0; i < 3; ++i) {
                const int h = DgHideBase(PDG[q], i);
                if (h >= 0)
                    TGWon[h] += DgHideWon1(PDG[q], i) * FgWon1[q] / 100;
            }
        }
        WonSort(true);
        return;
    }

    // Additive rules.
    if (DoTgWon) {
        const int hourDG = LastP == 3 ? PDG[3] : -1;
        TGWon[PTG[0]] += 100;
        TGWon[PTG[1]] += 100;
        if (LastP == 3)
            TGWon[PTG[3]] += 100;
        for (int q = 0; q <= LastP; ++q) {
            for (int i = 0; i < 3; ++i) {
                const int h = DgHideBase(PDG[q], i);
                if (h < 0)
                    continue;
                const int w = DgHideWon_New(PDG[q], i);
                const int amount = w * FgWon[q];
                TGWon[h] += amount;
                // Hidden stems of element 2 count threefold for a day of element 3: 5 in the month
                // gives 150 + 300 = 450.
                if (DayFive1 == 3 && TGFive(h) == 2)
                    TGWon[h] += amount * 2;
                if (DayFive1 == 1 && TGFive(h) != 2) {
                    for (int q2 = 0; q2 <= LastP; ++q2)
                        if (TGFive(PTG[q2]) == TGFive(h))
                            TGWon[h] += w * 10;
                }
            }
        }
        int e = dg3h4(PDG[0], PDG[1], PDG[2], hourDG);
        if (e >= 0)
            AddTGWon(e, 400);
        const QString h2 = dg2h4(PDG[0], PDG[1], PDG[2], hourDG);
        for (int k = 0; k < h2.size(); ++k) {
            const int v = Digit(h2, k);
            if (v < 0)
                continue;
            // Branches 4 and 8 with 8 in the month earn half the usual 200 for element 0; a third
            // entry also gets 100.
            const bool maoWei = v == 0 && PDG[1] == 8 && ((k == 0 && PDG[0] == 4) || (k == 1 && PDG[2] == 4));
            AddTGWon(v, (maoWei || k == 2) ? 100 : 200);
        }
        e = dg3ha4(PDG[0], PDG[1], PDG[2], hourDG);
        if (e >= 0)
            AddTGWon(e, 400);
        const QString a2 = dg2ha4(PDG[0], PDG[1], PDG[2], hourDG);
        for (int k = 0; k < a2.size(); ++k) {
            const int v = Digit(a2, k);
            if (v >= 0)
                AddTGWon(v, k == 2 ? 100 : 200);
        }
        // Stopping before LastP keeps q + 1 on a real pillar, and the break grants this bonus
        // once.
        for (int q = 0; q < LastP; ++q) {
            const int a = PDG[q], b = PDG[q + 1];
            if ((a == 10 && (b == 2 || b == 11)) || (b == 10 && (a == 2 || a == 11))) {
                AddTGWon(3, 100);
                break;
            }
        }
        if (DayFive1 == 3) {
            for (int s = 5; s <= 8; ++s)
                TGWon[s] += 50;
            TGWon[day] += DGFiveCount[3] * 100;
        }
        if (DayFive1 == 1 || DayFive1 == 4) {
            const QStringView set = DayFive1 == 1 ? QStringView(u"3678;") : QStringView(u"01259:");
            if (InDigits(set, PDG[1]))
                TGWon[day] += 200;
            if (LastP == 3 && InDigits(set, PDG[3]))
                TGWon[day] += 200;
            if (InDigits(set, PDG[2]))
                TGWon[day] += 150;
            if (InDigits(set, PDG[0]))
                TGWon[day] += 100;
        }
        if (PDG[1] == 2) {
            // In month 2, branches 1 and 0 strengthen stems 0 and 9, once per pillar and doubled
            // for a day of element 0.
            const int add = DayFive1 == 0 ? 200 : 100;
            for (int q = 0; q <= LastP; ++q) {
                if (TGFive(PTG[q]) == 4)
                    TGWon[PTG[q]] += 100;
                if (PDG[q] == 1)
                    TGWon[0] += add;
                else if (PDG[q] == 0)
                    TGWon[9] += add;
            }
        }
    }
    WonSort(true);
}

std::array<int, 5> TVadFate::SUSFromText(QStringView Text, int BgLayout1, int DayFive1)
{
    std::array<int, 5> r{};
    for (int i = 0; i < 5; ++i) {
        const int v = i < Text.size() ? int(Text[i].unicode()) - '0' : i;
        // Below 20 a digit names the element itself; from 20 on it is counted from the day
        // element, where 1 is the day element: 1 + 3 + 4 = 8, mod 5 = 3.
        r[i] = BgLayout1 < 20 ? FloorMod(v, 5) : FloorMod(v + DayFive1 + 4, 5);
    }
    return r;
}

void TVadFate::AccUseGods()
{
    TMyData &R = *MyData;
    const int D = TGFive(PTG[2]);
    AccWon(D, true);

    // A record with its own pattern, or a negative result, becomes 25, which makes SUSFromText
    // read the text relative to the day element.
    BgLayout = R.MyBgLayout.isEmpty() ? AccBgLayout() : 25;
    if (BgLayout < 0)
        BgLayout = 25;

    QString text;
    AccSUS(D, text);
    const int mode = VadFateOp->BgLayoutWonSUSMode;
    if (mode == 1 || mode == 4)
        SUS = SUSFromText(text, BgLayout, D);

    // The record's own useful gods, and with them its own strengths.
    IsUserSUS = std::all_of(R.MyBgSUS.begin(), R.MyBgSUS.end(), [](int v) { return v >= 0 && v <= 4; });
    if (IsUserSUS) {
        SUS = R.MyBgSUS;
        // Type 1 supplies stem strengths, from which all sums are derived; type 0 supplies only
        // the two day sums, so WonSort must not reset them. Other types keep the computed
        // strengths.
        if (R.MyBgWonType == 1) {
            AccWon(D, false);
            TGWon = R.MyBgTGWon;
            WonSort(true);
        } else if (R.MyBgWonType == 0) {
            DayWon = R.MyBgDayWon;
            DayWon1 = R.MyBgDayWon1;
            WonSort(false);
        }
    }

    // Present or absent, favourable or not, per stem and branch.
    std::array<bool, 10> tgHave{};
    std::array<bool, 12> dgHave{};
    for (int q = 0; q <= LastP; ++q) {
        tgHave[PTG[q]] = true;
        dgHave[PDG[q]] = true;
    }
    auto good = [this](int e) { return e == SUS[0] || e == SUS[1]; };
    for (int s = 0; s < 10; ++s) {
        const bool g = R.MyBgUseGod ? R.MyBgUseGodTG[s] : good(TGFive(s));
        // 0 is present and favourable, 1 present but not favourable, 2 absent but favourable, 3
        // neither.
        UseBadGodTG[s] = (tgHave[s] ? 0 : 2) + (g ? 0 : 1);
    }
    for (int b = 0; b < 12; ++b) {
        const bool g = R.MyBgUseGod ? R.MyBgUseGodDG[b] : good(DGFive(b));
        UseBadGodDG[b] = (dgHave[b] ? 0 : 2) + (g ? 0 : 1);
    }
}
