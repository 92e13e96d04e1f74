/*
 * Derives a Jin Kou Jue chart from four pillars, a month general and an earth division.
 * AccGoldChart drives the work: it builds the four positions, reads their elements, ranks the
 * elements around the ruling one, picks the moving line and attaches the spirit items. Its stages
 * read members written by earlier ones, so their order matters. The free functions keep no state
 * between calls.
 */
#include "engines/gold/FateGold.h"

#include "rules/FateFunc.h"
#include "engines/gold/GoldConsts.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"

int TGoldPillar::FG() const
{
    return TDto60(TG, DG);
}

void AccGoldSS(int BirFG, int FG0, int FG1, int FG2, int FG3, std::span<int> GoldSS)
{
    Q_UNUSED(FG3); // the hour takes part in no item; kept for the callers' shape
    const int BirTG = FloorMod(BirFG, 10);
    const int DG0 = FloorMod(FG0, 12);
    const int DG1 = FloorMod(FG1, 12);
    const int DG2 = FloorMod(FG2, 12);
    const int TG2 = FloorMod(FG2, 10);
    const int MM = (DG1 + 9) % 12 + 1; // month 1..12 from 寅
    // M3 numbers the quarters 0 to 3, and M turns month 12 into index 0. For 丑, DG1 = 2 gives MM =
    // 12, M3 = 3 and M = 0.
    const int M3 = (MM - 1) / 3;
    const int M = MM % 12;
    const int n = int(qMin<std::size_t>(GoldSS.size(), GoldSSData.size()));
    for (int i = 0; i < n; ++i) {
        int key = 0;
        switch (GoldSSData[i].Key) {
        case TGoldSSKey::BirTG: key = BirTG; break;
        case TGoldSSKey::DG0: key = DG0; break;
        case TGoldSSKey::DG1: key = DG1; break;
        case TGoldSSKey::DG2: key = DG2; break;
        case TGoldSSKey::TG2: key = TG2; break;
        case TGoldSSKey::M3: key = M3; break;
        case TGoldSSKey::M: key = M; break;
        }
        GoldSS[i] = GoldDigit(GoldSSData[i].Data, key);
    }
}

int AccFlowYearFG(int Sex, int Age)
{
    int fg = (Sex == 1) ? (Age + 2) % 60 : (130 - Age) % 60;
    // The C++ remainder keeps the sign: Age 131 with Sex other than 1 gives -1, lifted here to 59.
    while (fg < 0)
        fg += 60;
    return fg;
}

int AccSeasonWon(int MonthDG, bool Earth)
{
    if (Earth)
        return 2;
    // 寅 (3) gives 12 / 3 = 4, reduced to 0. 申 (9) gives 6, reduced to 2 and then raised to 3,
    // because 2 stands for earth.
    int w = ((FloorMod(MonthDG, 12) + 9) / 3) % 4;
    if (w > 1)
        ++w;
    return w;
}

int AccPositionWon(const std::array<int, 4> &Five, int Season)
{
    std::array<int, 5> count{};
    for (int f : Five)
        ++count[FloorMod(f, 5)];
    int k = 0, c3 = -1, c4 = -1;
    for (int e = 0; e < 5; ++e) {
        if (count[e] > 0)
            ++k;
        if (count[e] == 3)
            c3 = e;
        if (count[e] == 4)
            c4 = e;
    }
    if (k == 1)
        return c4;
    if (k == 2) {
        if (c3 >= 0)
            return c3;
        int x = -1, y = -1;
        for (int e = 0; e < 5; ++e)
            if (count[e] > 0)
                (x < 0 ? x : y) = e;
        if (FiveBeat(x) == y)
            return x;
        if (FiveBeat(y) == x)
            return y;
        // Neither element beats the other, so one grows the other and the grown one rules: wood
        // with fire gives fire, wood with water gives wood.
        if (FiveGrow(x) == y)
            return y;
        return x;
    }
    // Three or four elements: the unbeaten positions decide.
    std::array<bool, 4> beaten{};
    for (int p = 0; p < 4; ++p)
        for (int o = 0; o < 4; ++o)
            if (o != p && Five[o] == FiveBeat1(Five[p]))
                beaten[p] = true;
    // Collects the first unbeaten positions of differing elements. With wood, earth, fire, fire, a
    // is 0 and b is 2; the last loop then meets earth at position 1 and returns wood, which beats
    // it.
    int a = -1, b = -1, c = -1;
    for (int p = 0; p < 4; ++p) {
        if (beaten[p])
            continue;
        if (a < 0)
            a = p;
        else if (b < 0 && Five[p] != Five[a])
            b = p;
        else if (b >= 0 && c < 0 && Five[p] != Five[a] && Five[p] != Five[b])
            c = p;
    }
    if (a < 0) // cannot happen with fewer than five elements
        return Season;
    if (b < 0 && c < 0)
        return Five[a];
    for (int p = 0; p < 4; ++p) {
        if (p == a || p == b || p == c)
            continue;
        for (int cand : {a, b, c})
            if (cand >= 0 && FiveBeat(Five[cand]) == Five[p])
                return Five[cand];
    }
    return Season;
}

int AccUseMas(const std::array<int, 4> &Gold)
{
    int odd = 0;
    for (int g : Gold)
        odd += FloorMod(g, 2);
    if (odd == 1 || odd == 3) {
        const int want = (odd == 1) ? 1 : 0;
        for (int p = 0; p < 4; ++p)
            if (FloorMod(Gold[p], 2) == want)
                return p;
    }
    return odd == 4 ? 2 : 1;
}

void TGoldChart::AddSS(int q, int u)
{
    QList<int> &list = GoldSS[q];
    const QString &name = GoldSSStr[u];
    for (int v : list) {
        // An empty name (a shortened vocabulary) never merges two items.
        if (v == u || (!name.isEmpty() && GoldSSStr[v] == name))
            return;
    }
    list.append(u);
}

void TGoldChart::AccGoldChart(int DF, int HourType, int GuiMode, int WonMode, bool EarthSeason, int BirFG)
{
    DF = FloorMod(DF, 12);
    GoldMonthGen = quint8(FloorMod(GoldMonthGen, 12));
    for (TGoldPillar &p : UserP4) {
        p.TG = FloorMod(p.TG, 10);
        p.DG = FloorMod(p.DG, 12);
    }
    const int dayTG = UserP4[2].TG;
    const int hourDG = UserP4[3].DG;

    // Earth division, general, noble, human element.
    GoldP4[0] = {0, DF};
    // Puts the month general on the hour branch and counts on to the earth division: general 3,
    // division 5 and hour 7 give 13 % 12 = 1. Adding 12 keeps the sum positive, as the reduced
    // hour is at most 11.
    const int gen = (GoldMonthGen + DF - hourDG + 12) % 12;
    GoldP4[1] = {Rat5(dayTG, gen), gen};
    const char *gui = GoldGuiData[GuiMode == 1 ? 0 : 1][dayTG][HourType == 0 ? 0 : 1];
    GuiGod = GoldDigit(gui, DF);
    const int guiDG = GoldDigit(GoldGuiToDG, GuiGod);
    GoldP4[2] = {Rat5(dayTG, guiDG), guiDG};
    GoldP4[3] = {Rat5(dayTG, DF), 0};

    DaySpaceDie = SpaceDie(UserP4[2].FG());
    HourSpaceDie = SpaceDie(UserP4[3].FG());

    for (int q = 0; q < 3; ++q) {
        Gold[q] = GoldP4[q].DG;
        GoldFive[q] = DGFive(Gold[q]);
    }
    Gold[3] = GoldP4[3].TG;
    GoldFive[3] = TGFive(Gold[3]);

    int w = AccSeasonWon(UserP4[1].DG, EarthSeason);
    if (WonMode == 1)
        w = AccPositionWon(GoldFive, w);
    // FiveWon holds each element's distance from the ruling one in growing order: when fire (1)
    // rules, fire gets 0, earth 1 and wood 4. WonFive is the inverse.
    for (int i = 0; i < 5; ++i)
        FiveWon[(w + i) % 5] = i;
    for (int i = 0; i < 5; ++i)
        WonFive[FiveWon[i]] = i;

    UseMas = AccUseMas(Gold);

    GoldSS_.fill(-1);
    AccGoldSS(BirFG, UserP4[0].FG(), UserP4[1].FG(), UserP4[2].FG(), UserP4[3].FG(), GoldSS_);
    for (int q = 0; q < 4; ++q) {
        GoldSS[q].clear();
        const TGoldPillar &p = GoldP4[q];
        for (int u : GoldSSOrder) {
            const int v = GoldSS_[u];
            // Position 3 has no branch and position 0 no stem, but their filler 0 equals 亥 or 癸.
            // The stem items therefore skip position 0 and the others position 3. Item 6 spans
            // three branches: a value of 11 matches 11, 0 and 1.
            bool hit;
            if (u == 5)
                hit = q != 3 && p.FG() == v;
            else if (u == 6)
                hit = q != 3 && (p.DG == v || p.DG == (v + 1) % 12 || p.DG == (v + 2) % 12);
            else if (u == 9 || u == 11 || u == 13 || u == 14)
                hit = q != 0 && p.TG == v;
            else
                hit = q != 3 && p.DG == v;
            if (hit)
                AddSS(q, u);
        }
    }
}
