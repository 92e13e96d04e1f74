// Per-chart pass: centre host, decade values, earth plate, chief star and
// door, hidden stems, stars, heaven plate, doors, guide stems, gods, nine-
// palace numbers and the turning of the chart.
#include "engines/cmdj/CMDJConsts.h"
#include "engines/cmdj/FateCMDJCharts.h"
#include "engines/cmdj/FateCMDJOp.h"

#include "rules/FateConsts.h"
#include "foundation/VadMath.h"

#include <algorithm>

using namespace cmdj;

namespace cmdj_plate {

// Folds a pillar into table range, so stem 10, branch 12 and pair 60 become 0. SKFive passes
// through unreduced, which is why the code below wraps it in FloorMod.
TCMDJPillar Normalised(const TCMDJPillar &P)
{
    return {FloorMod(P.TG, 10), FloorMod(P.DG, 12), FloorMod(P.FG, 60), P.SKFive};
}

// Stem 0 stands for the tenth stem, so it counts as even along with 2, 4, 6 and 8.
bool EvenStem(int s)
{
    return s % 2 == 0;
}

} // namespace cmdj_plate

using namespace cmdj_plate;

// Gives the ring position of palace p. The centre has no place on the ring, so palace 5 borrows
// the host position in Gon5Pos, which AccCharts sets before each chart; palace 9 is looked up as
// index 0.
int TVadCMDJCharts::GonToPosOf(int r, int p) const
{
    if (p == 5)
        return Gon5Pos[std::clamp(r, 0, 3)];
    return GonToPos[FloorMod(p, 9)];
}

// Works on a normalised copy of the moment. Innings come first because AccChart builds the plates
// on them, then each chart r (year, month, day, hour) gets its centre host and its plates, and
// AccRing runs last, once all four charts stand.
void TVadCMDJCharts::AccCharts(TVadCMDJOp &Op, const TCMDJMoment &M0, const TCMDJAsk &Ask)
{
    // Unknown modes: the centre host as 0, doors as 0, gods not placed.
    FGon5Mode = (Op.Gon5Mode >= 0 && Op.Gon5Mode <= 2) ? Op.Gon5Mode : 0;
    FDoorMode = Op.DoorMode;
    FGod8Mode = Op.God8Mode;
    FDayInnMode = Op.DayInnMode;

    TCMDJMoment M = M0;
    for (auto &p : M.P4)
        p = Normalised(p);
    AccInnings(Op, M, Ask);

    // Hand pillars replace the clock's only after AccInnings, which sees the moment's own pillars
    // in M and the hand ones through Ask.
    std::array<TCMDJPillar, 4> P4 = M.P4;
    if (Ask.UseFG)
        for (int i = 0; i < 4; ++i)
            P4[i] = Normalised(Ask.HandP4[i]);

    for (int r = 0; r < 4; ++r) {
        // Centre host.
        const bool yang = IsYang(r);
        switch (FGon5Mode) {
        case 1:
            // JHn is grouped in threes with a shift of one: 23, 0 and 1 give ring position 0,
            // while 2 to 4 give 1.
            JHGon = Ask.UseFG ? DivinToPos[FloorMod(Ask.UserGon5, 8)] : S8(FloorMod(M.JHn + 1, 24) / 3);
            Gon5Pos[r] = GonToPos[JHGon];
            break;
        case 2:
            Gon5Pos[r] = yang ? GonToPos[8] : GonToPos[2];
            break;
        default:
            Gon5Pos[r] = GonToPos[2];
            break;
        }
        AccChart(r, Op, M, Ask, P4);
    }
    AccRing(Op, M, Ask, P4);
}

void TVadCMDJCharts::AccChart(int r, const TVadCMDJOp &Op, const TCMDJMoment &M, const TCMDJAsk &Ask,
                              const std::array<TCMDJPillar, 4> &P4)
{
    const TCMDJPillar &P = P4[r];
    const int g = P.FG;
    const int s = P.TG;
    const bool yang = IsYang(r);
    const int inn = Inning[r];

    // Decade values.
    FGTu[r] = (g + 59) % 60 / 10 * 10 + 1;
    // For g = 15, FGTu is 11 and Vacant is 9, the first of the two branches the decade leaves out;
    // g = 0 counts as 60 and gives 51 and 1.
    Vacant[r] = 11 - (FGTu[r] - 1) / 10 * 2;
    // The stem that hides 甲 in this decade, followed by those of the next and the previous decade,
    // both wrapping at 60.
    FuTu[r] = TG36[(g + 59) % 60 / 10];
    FFuTu[r] = TG36[(g + 69) % 60 / 10];
    PFuTu[r] = TG36[(g + 49) % 60 / 10];
    // 甲 lies on no plate, so a 甲 pillar is looked up by the stem that hides it.
    DeTG[r] = s == 1 ? FuTu[r] : s;

    // Earth plate: 戊 in the inning's palace, the rest in (reverse) palace order.
    for (int n = 0; n < 9; ++n) {
        // Palace 9 has index 0, and yin innings carry an extra 10: inning 13 puts TG36[0] in
        // palace 3, TG36[8] in 4 and TG36[7] in 5.
        if (yang)
            DP[r][FloorMod(inn + n, 9)] = TG36[n];
        else
            DP[r][FloorMod(inn - 10 + n, 9)] = TG36[(9 - n) % 9];
    }
    // Everything below finds stems through these reverse tables, and they need FuTu, so this call
    // stays between the two.
    AccDPGon(r);

    for (int n = 0; n < 9; ++n)
        BranGod[r][(n + 5) % 9] = (P.DG + n) % 12;

    const int b = Op.YiMaMode == 1 ? P4[2].DG : P.DG;
    YiMaGon[r] = YiMaGonStr[b].unicode() - u'0';

    const bool dayHouse = r == 2 && FDayInnMode >= 4;
    // This kind of day chart counts from the day's number instead of searching plate stems. It
    // lays its stars here, so AccStars is not called for it.
    if (dayHouse) {
        const int daySex = P4[2].FG;
        Ges[r] = 0;
        // Three days to a palace, stepping over the centre: day 13 gives u = 4, so yang gets 5 and
        // moves on to 6, while yin gets 4.
        const int u = (daySex + 59) % 60 / 3 % 8;
        int gg = yang ? u + 1 : 8 - u;
        if (gg > 4)
            gg += 1;
        GesGon[r] = gg % 9;
        GeFu[r] = FGeFu[r] = PGeFu[r] = 1;
        // Day 60 has to count as 60 to follow day 59: yang goes from 3 to 67 % 9 = 4, where a
        // plain 0 would give 7.
        const int g60 = daySex == 0 ? 60 : daySex;
        GeFuGon[r] = yang ? (g60 + 7) % 9 : (66 - g60) % 9;
        for (int n = 0; n < 9; ++n)
            CMDJStar9[r][(GeFuGon[r] + n) % 9] = yang ? (GeFu[r] + n) % 9 : (GeFu[r] - n + 9) % 9;
        const int b0 = God12Dat[P4[2].TG];
        for (int n = 0; n < 12; ++n)
            God12[(n + b0) % 12] = n;
    } else {
        // Chief star and chief door.
        Ges[r] = Op.DoorMode == 5 ? DPPosKG[r][FuTu[r]] : DPPos[r][FuTu[r]];
        // Steps since the decade head, 0 for 甲 up to 9 for 癸. From palace 3 with s = 5 the chief
        // door moves 4 steps, to 7 in yang or 8 in yin.
        const int t = (s + 9) % 10;
        const int e = DPGon[r][FuTu[r]];
        GesGon[r] = yang ? (e + t) % 9 : FloorMod(e - t + 9, 9);
        GeFu[r] = e;
        GeFuGon[r] = DPGon[r][DeTG[r]];

        // Hidden stems and flying branches on three rings.
        auto ring = [&](int X, std::array<int, 9> &ATG, std::array<int, 9> &FDG) {
            // Xm ends as the palace where the pillar's own stem falls. Start palace X serves both
            // 甲 and 癸, and shows 癸 (0) unless ATGMode is 1.
            int Xm = X;
            for (int n = 0; n < 9; ++n) {
                const int x = n == 0 ? X : (yang ? (X + n) % 9 : (X + 9 - n) % 9);
                ATG[x] = n == 0 ? 0 : n + 1;
                if (n == 0 ? (s == 1 || s == 0) : n + 1 == s)
                    Xm = x;
            }
            // Because 甲 and 癸 share X, one of them needs its branch moved to the other end of the
            // decade. In yang the loop leaves 癸's branch on X: for 甲子 it writes 10 there and 2 in
            // the next palace.
            int gb = P.DG;
            if (yang && s == 0)
                gb = P.DG + 3;
            else if (!yang && s == 1)
                gb = (P.DG + 9) % 12;
            const int h = (Xm - X + 9) % 9;
            for (int n = 0; n < 9; ++n) {
                if (yang)
                    FDG[(X + n + 1) % 9] = FloorMod(gb - h + n + 13, 12);
                else
                    FDG[(X + n) % 9] = FloorMod(gb + h - n + 12, 12);
            }
            // Shows the decade head on X instead of 癸: FGTu 11 gives stem 1 and branch 11.
            if (Op.ATGMode == 1) {
                ATG[X] = FGTu[r] % 10;
                FDG[X] = FGTu[r] % 12;
            }
        };
        ring(GeFuGon[r], TPATG[r], TPFDG[r]);
        ring(GeFu[r], DPATG[r], DPFDG[r]);
        ring(GesGon[r], ZPATG[r], ZPFDG[r]);

        AccStars(r, Op, P);
    }
    // The heaven plate needs the chief palaces found above, and its reverse table must exist
    // before the neighbouring decades' stems are looked up in it.
    AccHeaven(r, Op, P);
    AccTPGon(r);
    FGeFu[r] = TPGon[r][FFuTu[r]];
    PGeFu[r] = TPGon[r][PFuTu[r]];

    // AccGuide reads DoorPos and GesGon, so the doors and their reverse table have to come first.
    AccDoors(r, Op, P, P4[2]);
    AccDoorPos(r);
    AccGuide(r, Op, P);
    AccCMDJStar9Gon(r);
    AccGods(r, Op, P);
    AccGon9(r, Op, P4);

    // The day chart is finished here: it is never turned, and its old UsesPos entries are emptied
    // so that none survive from an earlier run.
    if (dayHouse) {
        AccDayHouseLayout(r, P4[2]);
        for (auto &u : UsesPos[r])
            u.clear();
        return;
    }
    // A step below 1 leaves the chart as placed.
    const int k = Ask.GonStep[r] > 0 ? Ask.GonStep[r] % 8 : 0;
    // Turning comes before layout, uses and marks, so that they work on the turned plates. A step
    // of 9 turns by 1, a step of 8 not at all.
    if (k > 0)
        TurnChart(r, k);
    AccLayout(r, Op, P4);
    AccUses(r, Ask);
    AccMarks(r);
}

void TVadCMDJCharts::AccStars(int r, const TVadCMDJOp &Op, const TCMDJPillar &P)
{
    auto &star = CMDJStar9[r];
    const bool yang = IsYang(r);
    const int inn = Inning[r];
    auto home = [&] {
        for (int p = 0; p < 9; ++p)
            star[p] = p;
    };
    switch (Op.CMDJStar9Mode) {
    case 2:
        // Flies all nine stars from the hour stem's palace, counting star numbers down in yin.
        for (int n = 0; n < 9; ++n)
            star[(GeFuGon[r] + n) % 9] = yang ? (GeFu[r] + n) % 9 : (GeFu[r] - n + 9) % 9;
        break;
    case 4:
        // Star 1 lands in the inning's own palace: inning 3 puts it in palace 3 (n = 1), and yin
        // inning 13 does so as well (n = 8).
        for (int n = 0; n < 9; ++n) {
            if (yang)
                star[(inn + n + 8) % 9] = n;
            else
                star[(inn + n - 9) % 9] = (9 - n) % 9;
        }
        break;
    case 0:
    case 3: {
        // Turns the eight outer stars as a ring, so that the star from position a stands at b;
        // star 5 stays in the centre.
        int a = GonToPosOf(r, GeFu[r]);
        int b = GonToPosOf(r, GeFuGon[r]);
        if (Op.CMDJStar9Mode == 3 && r < 2 && GeFuGon[r] == 5) {
            home();
            break;
        }
        // In mode 3 a chief star from the centre leaves as star 2, whatever the host palace is.
        if (Op.CMDJStar9Mode == 3 && GeFu[r] == 5 && GeFuGon[r] == 5) {
            b = GonToPosOf(r, GeFu[r]);
            a = GonToPos[2];
        } else if (Op.CMDJStar9Mode == 3 && GeFu[r] == 5) {
            a = GonToPos[2];
        }
        const bool back = Op.DoorStar9Mode == 1 && EvenStem(P.TG);
        for (int n = 0; n < 8; ++n) {
            if (back)
                star[S8(b - n + 8)] = S8(a + n);
            else
                star[S8(b + n)] = S8(a + n);
        }
        star[5] = 5;
        break;
    }
    default:
        // With the seasonal host, year and month charts whose target is the centre keep every star
        // at home. Otherwise the stars fly forward in yin as well as in yang.
        if (FGon5Mode == 1 && r < 2 && GeFuGon[r] == 5) {
            home();
            break;
        }
        for (int n = 0; n < 9; ++n)
            star[(GeFuGon[r] + n) % 9] = (GeFu[r] + n) % 9;
        break;
    }
}

void TVadCMDJCharts::AccHeaven(int r, const TVadCMDJOp &Op, const TCMDJPillar &P)
{
    auto &tp = TP[r];
    const auto &dp = DP[r];
    const bool yang = IsYang(r);
    switch (Op.TPMode) {
    case 1: {
        // 癸 counts as 10 here.
        auto ten = [](int x) { return (x + 9) % 10 + 1; };
        // Shift in ninths between the two stems. Stems 2 and 4 are corrected by two either way, 7
        // being -2 modulo 9. FuTu 7 with DeTG 5 gives d = 7, so in yang the palace with earth stem
        // 5 receives 7.
        int d = FloorMod(ten(DeTG[r]) - ten(FuTu[r]) + 9, 9);
        if (DeTG[r] == 2)
            d = (d + 2) % 9;
        else if (DeTG[r] == 4)
            d = (d + 7) % 9;
        for (int p = 0; p < 9; ++p) {
            const int e = dp[p];
            int v;
            if (yang)
                v = e == 0 ? (e + 9 - d + 1) % 9 : (e + 9 - d) % 9;
            else
                v = e == 0 ? (e + d + 1) % 9 : (e + d) % 9;
            if (v == 0)
                v = 9;
            else if (v == 1)
                v = 0; // 癸 (10 mod 9); 甲 never lies on a plate
            tp[p] = v;
        }
        break;
    }
    case 2: {
        // m names the palace each star comes from, and the star brings that palace's earth stem
        // along.
        std::array<int, 9> m{};
        for (int n = 0; n < 9; ++n)
            m[(GeFuGon[r] + n) % 9] = (GeFu[r] + n) % 9;
        for (int p = 0; p < 9; ++p)
            tp[p] = dp[m[p]];
        break;
    }
    case 3: {
        const int c = FloorMod(P.SKFive + Inning[r] % 10 + 8, 9);
        for (int n = 0; n < 9; ++n)
            tp[(c + n) % 9] = yang ? TG36[n] : TG36[(9 - n) % 9];
        break;
    }
    default: {
        // The centre keeps its earth stem while the ring turns until the FuTu stem lies over the
        // hour stem: with FuTu at position 6 and DeTG at 2, d is 4 and position 2 takes the stem
        // of 6.
        tp[5] = dp[5];
        int d;
        if (FGon5Mode == 1 && r < 2 && dp[5] == FuTu[r])
            d = 0;
        else
            d = FloorMod(DPPos[r][FuTu[r]] + 8 - DPPos[r][DeTG[r]], 8);
        for (int n = 0; n < 8; ++n)
            tp[S8(n)] = dp[S8(n + d)];
        break;
    }
    }
}

void TVadCMDJCharts::AccDoors(int r, const TVadCMDJOp &Op, const TCMDJPillar &P, const TCMDJPillar &DayP)
{
    auto &door = Door[r];
    const bool yang = IsYang(r);
    switch (Op.DoorMode) {
    case 6:
        for (int n = 0; n < 8; ++n) {
            // Pair 1 starts at the first table entry in yang and at the last in yin, where the
            // table is read from its end.
            const int k = (P.FG + 7 + n) % 8;
            const int g = (yang ? ST64KU[k] : ST64KU[7 - k]) % 9;
            door[GonToPosOf(r, g)] = n;
        }
        break;
    case 1:
    case 2:
    case 3:
    case 4: {
        // Palace-order doors: 0 休 1 死 2 傷 3 杜 4 中 5 開 6 驚 7 生 8 景.
        Ges[r] = (DPGon[r][FuTu[r]] + 8) % 9;
        // These two modes keep nine doors, the centre included, and index Door by palace. The
        // other modes index it by ring position, so readers must check the mode.
        if (Op.DoorMode == 1 || Op.DoorMode == 3) {
            for (int n = 0; n < 9; ++n) {
                const int x = (Op.DoorMode == 3 && !yang) ? (GesGon[r] + 9 - n) % 9 : (GesGon[r] + n) % 9;
                door[x] = (Ges[r] + n) % 9;
            }
            break;
        }
        // Without the centre, doors 5 to 8 close up to 4 to 7, and a chief door 4 becomes 3.
        if (Ges[r] > 3)
            Ges[r] -= 1;
        const int c = GesGon[r] == 5 ? (yang ? 8 : 2) : GesGon[r];
        int m = 0;
        for (int n = 0; n < 9; ++n) {
            // m advances only when a door is placed, so skipping palace 5 loses no door from the
            // sequence.
            const int x = (!yang && Op.DoorMode == 4) ? (c - n + 9) % 9 : (c + n) % 9;
            if (x == 5)
                continue;
            door[GonToPos[x]] = yang ? (Ges[r] + m) % 8 : FloorMod(Ges[r] - m + 8, 8);
            ++m;
        }
        break;
    }
    default: {
        const int e = GonToPosOf(r, GesGon[r]);
        const int G = FloorMod(Ges[r], 8);
        // Reverses the ring by the day stem's parity. The next branch lays the same reversed ring,
        // walking the other way, but goes by the chart's own stem.
        if (r == 2 && FDayInnMode == 5 && EvenStem(DayP.TG)) {
            for (int n = 0; n < 8; ++n)
                door[(e + n) % 8] = (G - n + 8) % 8;
        } else if (Op.DoorStar9Mode == 1 && EvenStem(P.TG)) {
            for (int n = 0; n < 8; ++n)
                door[(e - n + 8) % 8] = (G + n) % 8;
        } else if (FGon5Mode == 1 && r < 2 && GesGon[r] == 5) {
            for (int n = 0; n < 8; ++n)
                door[n] = n;
        } else {
            for (int n = 0; n < 8; ++n)
                door[(e + n) % 8] = (G + n) % 8;
        }
        break;
    }
    }
}

void TVadCMDJCharts::AccGuide(int r, const TVadCMDJOp &Op, const TCMDJPillar &P)
{
    auto &et = TPETG[r];
    const auto &dp = DP[r];
    const auto &tp = TP[r];
    const bool yang = IsYang(r);
    const int s = P.TG;
    // Carries the earth stems along with the doors: the stem at ring position 0 goes to where door
    // 0 stands.
    if (Op.ShowATG == 3) {
        et[5] = dp[5];
        const int d = DoorPos[r][0];
        for (int n = 0; n < 8; ++n)
            et[S8(n + d)] = dp[S8(n)];
        return;
    }
    const int inn = Inning[r];
    if (s == 1) {
        // Chosen so that the centre receives the earth stem of the chief door's palace: inning 1
        // with GesGon 3 gives c = 3, and palace 5 gets TG36[2], which the earth plate has in
        // palace 3.
        const int c = yang ? FloorMod(inn + 14 - GesGon[r], 9) : FloorMod(inn - 10 + 14 - GesGon[r], 9);
        for (int n = 0; n < 9; ++n)
            et[(c + n) % 9] = yang ? TG36[n] : TG36[(9 - n) % 9];
    } else {
        // Turns the ring until the hour stem lies at the chief door. If that stem is the earth
        // plate's centre stem, the earth plate is the source instead of the heaven plate.
        const int d = FloorMod(TPPos[r][DeTG[r]] + 8 - GonToPosOf(r, GesGon[r]), 8);
        const auto &src = DeTG[r] == dp[5] ? dp : tp;
        for (int n = 0; n < 8; ++n)
            et[S8(n)] = src[S8(n + d)];
        et[5] = tp[5];
    }
    // Palace 9 alone decides this: if its stem is the same on all three plates, the guide stems
    // just laid are overwritten in flying order.
    if (tp[0] == dp[0] && dp[0] == et[0]) {
        int c;
        if (s == 1)
            c = tp[S8(Gon5Pos[r])];
        else if (s >= 2 && s <= 4)
            c = 6 - s;
        else
            c = s;
        for (int n = 0; n < 9; ++n)
            et[(c + n) % 9] = yang ? TG36[n] : TG36[(10 - n) % 9];
    }
}

void TVadCMDJCharts::AccGods(int r, const TVadCMDJOp &Op, const TCMDJPillar &P)
{
    auto &god = God8[r];
    auto &dgod = DGod8[r];
    const bool yang = IsYang(r);
    const int a = GonToPosOf(r, GeFu[r]);
    const int b = GonToPosOf(r, GeFuGon[r]);
    // God 0 starts at the hour stem's position in God8 and at the chief star's home in DGod8; both
    // rings run the same way.
    auto place = [&](bool clockwise) {
        for (int n = 0; n < 8; ++n) {
            const int v = clockwise ? n : (8 - n) % 8;
            god[(b + n) % 8] = v;
            dgod[(a + n) % 8] = v;
        }
    };
    switch (Op.God8Mode) {
    case 2:
    case 3:
        // Nine gods fly over the palaces here, so both arrays are indexed by palace, not by ring
        // position.
        for (int n = 0; n < 9; ++n) {
            const int v = yang ? n : (9 - n) % 9;
            god[(GeFuGon[r] + n) % 9] = v;
            dgod[(GeFu[r] + n) % 9] = v;
        }
        break;
    case 6: {
        const int c = ST64KU_[FloorMod(P.SKFive, 9)];
        for (int n = 0; n < 8; ++n) {
            const int x = GonToPos[ST64KU[FloorMod(c + n, 8)] % 9];
            god[x] = yang ? n : (8 - n) % 8;
            dgod[x] = god[x];
        }
        break;
    }
    case 5:
        for (int n = 0; n < 8; ++n) {
            const int v = yang ? n : (8 - n) % 8;
            god[(a + n) % 8] = v;
            dgod[(a + n) % 8] = v;
        }
        break;
    case 1:
        place(!yang);
        break;
    case 0:
        place(yang);
        break;
    case 4:
        place(Op.DoorStar9Mode == 1 && !EvenStem(P.TG));
        break;
    default:
        break;
    }
    AccGod8Pos(r);
}

void TVadCMDJCharts::AccGon9(int r, const TVadCMDJOp &Op, const std::array<TCMDJPillar, 4> &P4)
{
    const bool yang = IsYang(r);
    int c;
    if (r == 1) {
        // The year branch picks the first month's number and each later month drops by one: year 子
        // with month 寅 gives 6 - 0 + 20 = 26, so 8.
        c = ((P4[0].DG % 3) * 6 - (P4[1].DG + 9) % 12 + 20) % 9;
    } else if (r == 3 && (Op.Gon9Mode == 0 || Op.Gon9Mode == 2)) {
        const int g = (P4[3].DG + 11) % 12;
        // Hour 子 of a 子 day starts at 1 in yang and at 0, meaning nine, in yin; later hours count
        // up or down from there.
        c = yang ? ((P4[2].DG % 3) * 3 + g + 7) % 9 : ((2 - P4[2].DG % 3) * 3 + 15 - g) % 9;
    } else {
        c = Inning[r] % 10;
    }
    const bool back = r == 3 && !yang && Op.Gon9Mode == 0;
    for (int n = 0; n < 9; ++n)
        Gon9[r][(n + 5) % 9] = back ? (c + 9 - n) % 9 : (c + n) % 9;
    AccGon9Gon(r);
}

// Moves ring position i to i + k on every plate and leaves the centre alone. The chief palaces
// GeFuGon and GesGon are not moved here.
void TVadCMDJCharts::TurnChart(int r, int k)
{
    auto turnGon = [k](std::array<int, 9> &a) {
        // The copy is needed because writing in place would overwrite positions still to be read.
        const auto old = a;
        for (int n = 0; n < 8; ++n)
            a[S8(k + 7 - n)] = old[S8(7 - n)];
    };
    auto turnRing = [k](std::array<int, 9> &a) {
        const auto old = a;
        for (int n = 0; n < 8; ++n)
            a[(k + 7 - n) % 8] = old[7 - n];
    };
    turnGon(DP[r]);
    turnGon(TP[r]);
    turnGon(CMDJStar9[r]);
    turnGon(TPETG[r]);
    turnGon(Gon9[r]);
    // Doors and gods go with their palaces: palace-indexed in the flying
    // modes, ring-indexed otherwise.
    if (FDoorMode == 1 || FDoorMode == 3)
        turnGon(Door[r]);
    else
        turnRing(Door[r]);
    if (FGod8Mode == 2 || FGod8Mode == 3) {
        turnGon(God8[r]);
        turnGon(DGod8[r]);
    } else {
        turnRing(God8[r]);
        turnRing(DGod8[r]);
    }
    // The reverse tables still describe the unturned plates, so each one is rebuilt.
    AccDPGon(r);
    AccTPGon(r);
    AccDoorPos(r);
    AccCMDJStar9Gon(r);
    AccGod8Pos(r);
    AccGon9Gon(r);
}

// Inverts the earth plate, with three answers for a stem in the centre: DPPos gives the host
// position, DP_Pos gives -1 and DPPosKG the position of palace 2.
void TVadCMDJCharts::AccDPGon(int r)
{
    for (int p = 0; p < 9; ++p) {
        const int st = DP[r][p];
        DPGon[r][st] = p;
        DPPos[r][st] = GonToPosOf(r, p);
        DP_Pos[r][st] = p == 5 ? -1 : GonToPos[p];
        DPPosKG[r][st] = p == 5 ? GonToPos[2] : GonToPos[p];
    }
    // 甲 answers with the place of the stem that hides it. DPPosKG gets no such entry, so it has to
    // be asked with FuTu.
    const int f = FuTu[r];
    DPGon[r][1] = DPGon[r][f];
    DPPos[r][1] = DPPos[r][f];
    DP_Pos[r][1] = DP_Pos[r][f];
}

void TVadCMDJCharts::AccTPGon(int r)
{
    for (int p = 0; p < 9; ++p) {
        const int st = TP[r][p];
        TPGon[r][st] = p;
        TPPos[r][st] = GonToPosOf(r, p);
        TP_Pos[r][st] = p == 5 ? -1 : GonToPos[p];
    }
    const int f = FuTu[r];
    TPGon[r][1] = TPGon[r][f];
    TPPos[r][1] = TPPos[r][f];
    TP_Pos[r][1] = TP_Pos[r][f];
}

void TVadCMDJCharts::AccDoorPos(int r)
{
    for (int i = 0; i < 8; ++i)
        DoorPos[r][Door[r][i]] = i;
}

void TVadCMDJCharts::AccCMDJStar9Gon(int r)
{
    for (int i = 0; i < 9; ++i)
        CMDJStar9Gon[r][CMDJStar9[r][i]] = i;
}

void TVadCMDJCharts::AccGod8Pos(int r)
{
    for (int i = 0; i < 8; ++i)
        God8Pos[r][God8[r][i]] = i;
}

void TVadCMDJCharts::AccGon9Gon(int r)
{
    for (int i = 0; i < 9; ++i)
        Gon9Gon[r][Gon9[r][i]] = i;
}

// Gives the door in ring numbering for any mode, or -1 for none. In the ring modes the centre
// answers with its host's door.
int TVadCMDJCharts::DoorAtGon(int r, int p) const
{
    if (FDoorMode == 1 || FDoorMode == 3) {
        const int v = Door[r][FloorMod(p, 9)];
        const int d = (v >= 0 && v < 9) ? Door9to8[v] : -1;
        return d > 7 ? -1 : d;
    }
    return DoorAtPos(r, GonToPosOf(r, p));
}

// Calls DoorAtGon in modes 1 and 3 and is called by it in the others, so both must test the same
// modes or they would recurse without end.
int TVadCMDJCharts::DoorAtPos(int r, int n) const
{
    if (FDoorMode == 1 || FDoorMode == 3)
        return DoorAtGon(r, S8(FloorMod(n, 8)));
    const int d = Door[r][FloorMod(n, 8)];
    if (d < 0 || d > 7)
        return -1;
    // Modes 2 and 4 number the eight doors in palace order without the centre.
    return (FDoorMode == 2 || FDoorMode == 4) ? Door1to8[d] : d;
}

// In the flying modes p indexes directly and must already be 0 to 8, whereas DoorAtGon reduces it.
int TVadCMDJCharts::GodAtGon(int r, int p) const
{
    if (FGod8Mode == 2 || FGod8Mode == 3)
        return God9to8[God8[r][p]];
    const int g = God8[r][GonToPosOf(r, p)];
    return (g >= 0 && g < 8) ? g : -1;
}

int TVadCMDJCharts::GodAtPos(int r, int n) const
{
    if (FGod8Mode == 2 || FGod8Mode == 3)
        return GodAtGon(r, S8(n));
    const int g = God8[r][FloorMod(n, 8)];
    return (g >= 0 && g < 8) ? g : -1;
}

// In modes 1 to 4 Door has its own numbering or indexing, so the ring is searched through
// DoorAtPos, with 8 for not found. Otherwise d indexes DoorPos and must be a valid door number.
int TVadCMDJCharts::DoorRingPos(int r, int d) const
{
    if (FDoorMode >= 1 && FDoorMode <= 4) {
        for (int n = 0; n < 8; ++n)
            if (DoorAtPos(r, n) == d)
                return n;
        return 8;
    }
    return DoorPos[r][d];
}

// Searches the ring in the flying modes, since God8Pos then holds palaces; 8 means not found.
int TVadCMDJCharts::GodRingPos(int r, int g) const
{
    if (FGod8Mode == 2 || FGod8Mode == 3) {
        for (int n = 0; n < 8; ++n)
            if (GodAtPos(r, n) == g)
                return n;
        return 8;
    }
    return God8Pos[r][g];
}
