// Patterns (格局) of each palace, the palaces that suit each matter, the good
// and bad marks, and the values computed after the four charts.
#include "engines/cmdj/CMDJConsts.h"
#include "engines/cmdj/FateCMDJCharts.h"
#include "engines/cmdj/FateCMDJOp.h"

#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/VadMath.h"

#include <algorithm>

using namespace cmdj;

namespace cmdj_layout {

// Stems, ring doors, ring gods and stars by their numbers.
enum : int { Jia = 1, Yi = 2, Bing = 3, Ding = 4, Wu = 5, Ji = 6, Geng = 7, Xin = 8, Ren = 9, Gui = 0 };
// Doors are numbered in ring order, so door n at position n is in its own place and door (n + 4) %
// 8 stands opposite. AccLayout relies on this for the codes 'n' and 'o'.
enum : int { Xiu = 0, Sheng = 1, Shang = 2, Du = 3, Jing = 4, Si = 5, JingS = 6, Kai = 7 };
enum : int { ZhiFu = 0, TengShe = 1, TaiYin = 2, LiuHe = 3, JiuDi = 6, JiuTian = 7 };
enum : int { StarRui = 2, StarFu = 4, StarQin = 5, StarXin = 6 };

// Reads a table entry stored as a character by subtracting '0'. '7' gives 7 and the characters
// after '9' carry on, ':' as 10 and ';' as 11, so one character can name any of twelve houses. An
// index outside the string gives -1.
int Digit(QStringView S, int i)
{
    return (i >= 0 && i < S.size()) ? S[i].unicode() - u'0' : -1;
}

bool IsQi(int Stem)
{
    return Stem == Yi || Stem == Bing || Stem == Ding;
}

// A number outside 0 to 7, such as a negative "no door", counts as not good instead of reading
// outside DoorGood.
bool DoorIsGood(int d)
{
    return d >= 0 && d < 8 && DoorGood[d] == 1;
}

bool GodIsGood(int g)
{
    return g >= 0 && g < 8 && cmdj::God8Good[g] == 1;
}

// Good ('o') and bad ('x') marks of one palace.
struct TMarkCount {
    int Good = 0;
    int Bad = 0;
    // Characters other than 'o' and 'x' change neither count, so a table may hold neutral entries.
    void operator()(QChar c)
    {
        if (c == u'o')
            ++Good;
        else if (c == u'x')
            ++Bad;
    }
};

} // namespace cmdj_layout

using namespace cmdj_layout;

// Appends without looking for duplicates: a palace that meets two rules with the same code holds
// it twice, and AccMarks counts it twice. The limit is 12 because AccDayHouseLayout marks twelve
// houses, while AccLayout uses nine palaces; numbers outside are dropped.
void TVadCMDJCharts::IncLayout(int r, int p, char16_t Code)
{
    if (p >= 0 && p < 12)
        Layout[r][p].append(QChar(Code));
}

// Marks twelve houses from the day stem, then counts good and bad for the nine palaces from the
// star and God12 tables, not from the marks. CMDJStar9[r] and God12 must be filled before the
// call.
void TVadCMDJCharts::AccDayHouseLayout(int r, const TCMDJPillar &DayP)
{
    for (auto &l : Layout[r])
        l.clear();
    const int s = DayP.TG;
    for (int n = 0; n < 12; ++n) {
        // One test for both tables keeps it to a single 'U' when both name the same house.
        if (Digit(DayGuiStr1, s) == n || Digit(DayGuiStr2, s) == n)
            IncLayout(r, n, u'U');
        // Stems five apart share an entry: 2 and 7 both read character 2.
        const int u = s % 5;
        for (const auto &road : DayRoadStr)
            if (Digit(road, u) == n) {
                IncLayout(r, n, u'r');
                break;
            }
        // House 0 has to count as 12 in the sum. For s = 6, house 0 gives 12 + 12 + 12 = 36, which
        // ends in 6, so it is marked along with house 2. Taken as 0 it would be missed here and
        // marked for s = 8 instead.
        const int h = n == 0 ? 12 : n;
        if ((2 * s + h + 12) % 10 == s)
            IncLayout(r, n, u']');
    }
    for (int p = 0; p < 9; ++p) {
        TMarkCount count;
        count(DayStarMark[CMDJStar9[r][p]]);
        if (p != 5) {
            const int q = GonToPos[p];
            // The eight ring positions share the twelve houses: an even position has one, an odd
            // position two. Position 0 takes house 1, position 1 takes 2 and 3, and position 7 has
            // t = 9 and takes 11 and 12, which the % 12 in side() turns into 0. Palace 5 has no
            // ring position and keeps its star mark alone.
            const int t = q / 2 * 3;
            auto side = [&](int b) { count(DayGodMark[God12[b % 12]]); };
            if (q % 2 == 0) {
                side(t + 1);
            } else {
                side(t + 2);
                side(t + 3);
            }
        }
        GS[r][p] = count.Good;
        BS[r][p] = count.Bad;
    }
}

// Collects the pattern codes of chart r as characters in Layout[r][palace]. The stems, doors,
// gods, stars, FuTu and GesGon of the chart must be set first, and ChkUses and AccMarks read the
// result, so they have to run afterwards. Pillars up to index r are compared too, and chart 3 has
// tests of its own.
void TVadCMDJCharts::AccLayout(int r, const TVadCMDJOp &Op, const std::array<TCMDJPillar, 4> &P4)
{
    for (auto &l : Layout[r])
        l.clear();
    // Mode 1 and mode 2 select their own variants of many rules; the plain else branches mostly
    // serve mode 0. Check each condition, as some blocks split on L == 1 and others on L != 0 or L
    // == 2.
    const int L = Op.LayoutMode;
    const int s = P4[r].TG;
    const int f = FuTu[r];
    const auto &tp = TP[r];
    const auto &dp = DP[r];
    // H, E and S give palace numbers, while HP, EP, D and G give ring positions. The two scales
    // differ, so compare only within one group, and turn a position into a palace with S8() or
    // at() before passing it to inc().
    auto H = [&](int x) { return TPGon[r][x]; };
    auto E = [&](int x) { return DPGon[r][x]; };
    auto HP = [&](int x) { return TP_Pos[r][x]; };
    auto EP = [&](int x) { return DP_Pos[r][x]; };
    auto D = [&](int d) { return DoorRingPos(r, d); };
    auto G = [&](int g) { return GodRingPos(r, g); };
    auto S = [&](int k) { return CMDJStar9Gon[r][k]; };
    auto inc = [&](int p, char16_t c) { IncLayout(r, p, c); };
    const int gg = GesGon[r];

    // This test holds in every mode. Mode 1 adds a second test for the same code below, so the
    // palace can carry '2' twice.
    if (H(Ding) == gg)
        inc(gg, u'2');
    if (L == 1) {
        if (H(Wu) == E(Bing))
            inc(H(Wu), u'0');
        if (H(Bing) == E(Wu))
            inc(H(Bing), u'1');
        if (gg == E(Ding))
            inc(gg, u'2');
        if (H(Yi) == 6 || H(Yi) == 0)
            inc(H(Yi), u'3');
        if (H(Bing) == 1 || H(Bing) == 2)
            inc(H(Bing), u'4');
        if (H(Ding) == 4 || H(Ding) == 8)
            inc(H(Ding), u'5');
    } else {
        // Outside mode 1 the codes '0' and '1' depend on the FuTu stem being 5 or 6, and use Jia
        // where mode 1 uses Wu.
        const bool wuJi = f == Wu || f == Ji;
        if (wuJi && H(Jia) == E(Bing))
            inc(H(Jia), u'0');
        if (wuJi && H(Bing) == E(Jia))
            inc(H(Bing), u'1');
        if (H(Yi) == E(Ji))
            inc(H(Yi), u'3');
        if (H(Bing) == E(Wu))
            inc(H(Bing), u'4');
        if (H(Ding) == E(Ren))
            inc(H(Ding), u'5');
    }
    if (H(Yi) == 3)
        inc(3, u'6');
    if (H(Bing) == 0)
        inc(0, u'7');
    if (H(Ding) == 7)
        inc(7, u'8');
    if (H(Yi) == 4 || H(Yi) == 1)
        inc(H(Yi), u'O');
    if (H(Bing) == 3 || H(Bing) == 4)
        inc(H(Bing), u'P');
    if (H(Ding) == 4 || H(Ding) == 0)
        inc(H(Ding), u'Q');
    if (E(f) == H(Yi) || E(f) == H(Bing) || E(f) == H(Ding))
        inc(E(f), u'R');
    if (gg == 3)
        inc(3, u'S');
    // The stem must meet one of the three in DP and also share its ring position with the god
    // ZhiFu; the first part compares palaces, the second positions.
    if ((H(f) == E(Yi) || H(f) == E(Bing) || H(f) == E(Ding)) && HP(f) == G(ZhiFu))
        inc(H(f), u'T');

    for (int n = 0; n < 8; ++n) {
        const int p = S8(n);
        const bool qi = IsQi(tp[p]) || IsQi(dp[p]);
        const bool gd = DoorIsGood(DoorAtPos(r, n));
        const bool gdd = GodIsGood(GodAtPos(r, n));
        // Exactly two of the three conditions must hold, and the code tells which one is lacking:
        // '9' the stem, ':' the door, ';' the god. A palace with all three gets none of these
        // codes.
        if (!qi && gd && gdd)
            inc(p, u'9');
        if (qi && !gd && gdd)
            inc(p, u':');
        if (qi && gd && !gdd)
            inc(p, u';');
    }

    // Pseudo patterns: door and god together, with a stem beside them unless L = 2.
    auto at = [&](int pos) { return int(Seat8ToPos8[std::clamp(pos, 0, 8)]); };
    // True when at least one of the listed stems stands at this ring position in TP.
    auto onHP = [&](int pos, std::initializer_list<int> stems) {
        return std::any_of(stems.begin(), stems.end(), [&](int x) { return HP(x) == pos; });
    };
    if (L == 2) {
        const std::array<std::pair<int, int>, 5> pairs = {{{JingS, ZhiFu}, {Si, TaiYin}, {Jing, JiuTian}, {Du, JiuDi}, {Shang, LiuHe}}};
        for (int i = 0; i < 5; ++i)
            if (D(pairs[i].first) == G(pairs[i].second))
                inc(at(D(pairs[i].first)), char16_t(u'<' + i));
    } else {
        const std::array<std::pair<int, int>, 5> pairs = {{{Shang, JiuDi}, {Si, JiuDi}, {Jing, JiuTian}, {Du, JiuDi}, {JingS, JiuTian}}};
        for (int i = 0; i < 5; ++i) {
            const int pos = D(pairs[i].first);
            if (pos != G(pairs[i].second))
                continue;
            // The stem needed depends on the row: row 2 takes Yi, Bing or Ding, row 4 takes Ren
            // alone, and the other rows take Ding, Ji or Gui.
            bool stem;
            if (i == 2)
                stem = onHP(pos, {Yi, Bing, Ding});
            else if (i == 4)
                stem = onHP(pos, {Ren});
            else
                stem = onHP(pos, {Ding, Ji, Gui});
            if (stem)
                inc(at(pos), char16_t(u'<' + i));
        }
    }

    // 神遁
    if (L != 0) {
        if (HP(Bing) == D(Sheng) && D(Sheng) == G(JiuTian))
            inc(H(Bing), u'A');
    } else {
        // Mode 0 adds a star condition to the door and god. It is tested by palace through H and
        // S, because S has no ring position to compare with HP.
        if (HP(Yi) == D(Kai) && D(Kai) == G(JiuTian) && (H(Yi) == S(StarXin) || H(Yi) == S(StarQin)))
            inc(H(Yi), u'A');
        if (HP(Bing) == D(Sheng) && D(Sheng) == G(JiuTian) && (H(Bing) == S(StarXin) || H(Bing) == S(StarQin)))
            inc(H(Bing), u'A');
    }
    // 地遁
    if (L != 0) {
        if (HP(Yi) == EP(Ji) && EP(Ji) == D(Kai))
            inc(H(Yi), u'D');
    } else {
        for (int n = 0; n < 8; ++n)
            if (tp[S8(n)] == Yi && DoorIsGood(DoorAtPos(r, n)) && GodIsGood(GodAtPos(r, n)))
                inc(S8(n), u'D');
    }
    // 鬼遁
    if (L == 1) {
        if (HP(Yi) == D(Du) && D(Du) == G(JiuDi))
            inc(H(Yi), u'B');
        if (HP(Ding) == D(Sheng) && D(Sheng) == G(JiuDi))
            inc(H(Ding), u'B');
    } else if (L == 2) {
        if (HP(Ding) == D(Kai) && D(Kai) == G(JiuDi))
            inc(H(Ding), u'B');
    } else {
        if (HP(Xin) == 1 && D(Xiu) == 1 && H(Xin) == S(StarFu) && HP(Xin) == EP(Ding))
            inc(1, u'B');
        if (EP(Ding) == D(Sheng) && (EP(Ding) == G(TaiYin) || EP(Ding) == G(JiuDi)))
            inc(E(Ding), u'B');
    }
    // 天遁
    {
        const int hb = HP(Bing);
        bool c;
        // The Kai test stands outside the inner bracket, so in mode 1 that door is enough whatever
        // stem DP holds. Modes 2 and 0 need a DP stem as well as the door.
        if (L == 1)
            c = (hb == D(Sheng) && (hb == EP(Ding) || hb == EP(Wu))) || hb == D(Kai);
        else if (L == 2)
            c = hb == EP(Wu) && hb == D(Sheng);
        else
            c = hb == EP(Ding) && (hb == D(Sheng) || hb == D(Xiu) || hb == D(Kai));
        if (c)
            inc(H(Bing), u'C');
    }
    // 人遁
    if (L == 1) {
        if (HP(Ding) == D(Xiu) && (HP(Ding) == EP(Bing) || HP(Ding) == G(TaiYin)))
            inc(H(Ding), u'E');
    } else if (L == 2) {
        if (HP(Ding) == D(Xiu) && D(Xiu) == G(TengShe))
            inc(H(Ding), u'E');
    } else {
        for (int n = 0; n < 8; ++n) {
            const int p = S8(n);
            const int d = DoorAtPos(r, n);
            const int g = GodAtPos(r, n);
            // The three alternatives are joined in one condition, so a palace that meets more than
            // one still gets a single 'E'.
            if ((IsQi(tp[p]) && DoorIsGood(d) && g == LiuHe) || (IsQi(tp[p]) && d == Sheng && g == TaiYin) ||
                (tp[p] == Yi && d == Sheng && g == JiuDi))
                inc(p, u'E');
        }
    }
    // 龍遁
    if (L == 1) {
        if (tp[S8(0)] == Yi && DoorIsGood(DoorAtPos(r, 0)))
            inc(S8(0), u'F');
    } else if (L == 2) {
        if (HP(Yi) == D(Xiu) && H(Yi) == 6)
            inc(6, u'F');
    } else {
        if (tp[S8(0)] == Ren && DoorIsGood(DoorAtPos(r, 0)) && CMDJStar9[r][S8(0)] == StarXin)
            inc(S8(0), u'F');
        if (tp[S8(5)] == Yi && DoorAtPos(r, 5) == Xiu)
            inc(S8(5), u'F');
        // The tests of this branch ask for different TP stems (Ren, Yi, Wu and Ding), so two of
        // them cannot mark the same palace.
        for (int n = 0; n < 8; ++n) {
            const int g = GodAtPos(r, n);
            if (tp[S8(n)] == Wu && DoorAtPos(r, n) == Kai && (g == LiuHe || g == JiuDi))
                inc(S8(n), u'F');
        }
        if (tp[S8(0)] == Ding && DoorAtPos(r, 0) == Xiu && GodAtPos(r, 0) == JiuDi)
            inc(S8(0), u'F');
    }
    // 虎遁
    if (L == 1) {
        if (HP(Yi) == D(Xiu) && D(Xiu) == EP(Xin) && H(Yi) == 8)
            inc(8, u'G');
    } else if (L == 2) {
        if (HP(Yi) == D(Xiu) && H(Yi) == 8)
            inc(8, u'G');
    } else {
        if (HP(Geng) == D(Kai) && H(Geng) == 2)
            inc(2, u'G');
        if (HP(Yi) == D(Xiu) && D(Xiu) == EP(Xin) && H(Yi) == 8)
            inc(8, u'G');
        if (HP(Xin) == D(Sheng) && D(Sheng) == EP(Yi) && H(Yi) == 8)
            inc(8, u'G');
    }
    // 風遁
    if (L == 1) {
        if (tp[S8(3)] == Yi && DoorIsGood(DoorAtPos(r, 3)))
            inc(S8(3), u'H');
    } else if (L == 2) {
        if (HP(Yi) == D(Si) && H(Yi) == 4)
            inc(4, u'H');
    } else {
        if (tp[S8(3)] == Yi && dp[S8(3)] == Xin && DoorIsGood(DoorAtPos(r, 3)))
            inc(S8(3), u'H');
    }
    // 雲遁
    if (L == 2) {
        if (HP(Yi) == D(Kai) && H(Yi) == 2)
            inc(2, u'I');
    } else {
        for (int n = 0; n < 8; ++n)
            if (tp[S8(n)] == Yi && dp[S8(n)] == Xin && DoorIsGood(DoorAtPos(r, n)))
                inc(S8(n), u'I');
        // In mode 0 these tests can add 'I' to p5 repeatedly: with Ren in TP, door Sheng, star
        // StarRui and god JiuDi, both the first and the last test hold, and each copy counts
        // later.
        if (L == 0) {
            const int p5 = S8(5);
            if (tp[p5] == Ren && DoorAtPos(r, 5) == Sheng && CMDJStar9[r][p5] == StarRui)
                inc(p5, u'I');
            for (int n = 0; n < 8; ++n)
                if (tp[S8(n)] == Ren && dp[S8(n)] == Yi && DoorIsGood(DoorAtPos(r, n)))
                    inc(S8(n), u'I');
            if (GodAtPos(r, 5) == JiuDi && DoorAtPos(r, 5) == Sheng && CMDJStar9[r][p5] == StarRui)
                inc(p5, u'I');
        }
    }

    if (H(Yi) == E(Xin))
        inc(H(Yi), u'V');
    if (H(Xin) == E(Yi))
        inc(H(Xin), u'W');
    if (H(Bing) == E(Geng))
        inc(H(Bing), u'X');
    if (H(Geng) == E(Bing))
        inc(H(Geng), u'Y');
    if (H(Ding) == E(Gui))
        inc(H(Ding), u'Z');
    if (H(Gui) == E(Ding))
        inc(H(Gui), u'[');
    // The code is a single backslash, written escaped. Its value is 92, so AccMarks looks up entry
    // 92 - 48 = 44.
    for (const auto &[stem, gon] : std::array<std::pair<int, int>, 6>{{{Wu, 3}, {Ji, 2}, {Geng, 8}, {Xin, 0}, {Ren, 4}, {Gui, 4}}})
        if (H(stem) == gon)
            inc(gon, u'\\');
    // The later stem is six after the earlier one: stem 1 pairs with 7, and stem 5 gives 11, which
    // wraps to 1. Chart 1 compares pillars 0 and 1, chart 3 pillars 2 and 3, and a match marks all
    // nine palaces.
    if ((r == 1 && (P4[0].TG + 6) % 10 == P4[1].TG) || (r == 3 && (P4[2].TG + 6) % 10 == P4[3].TG))
        for (int p = 0; p < 9; ++p)
            inc(p, u']');
    // A chart looks at the pillars up to its own, so chart 1 tests two and chart 3 tests four.
    // Each match appends '^' again, and the test after the loop can add one more.
    for (int v = 0; v <= r; ++v)
        if (E(P4[v].TG) == H(Bing))
            inc(H(Bing), u'^');
    if (H(Bing) == E(Bing) || E(f) == H(Bing) || H(f) == E(Bing))
        inc(H(Bing), u'^');
    if (H(s) == E(Geng))
        inc(E(Geng), u'_');
    if (H(Jia) == E(Geng))
        inc(H(Jia), u'`');
    if (H(Geng) == E(Jia))
        inc(H(Geng), u'a');
    if (E(s) == H(Gui))
        inc(H(Gui), u'b');
    if (E(s) == H(Ren))
        inc(H(Ren), u'c');
    if (H(Geng) == E(Ji))
        inc(H(Geng), u'd');
    if (H(Geng) == E(Geng))
        inc(H(Geng), u'e');
    if (H(Geng) == E(Ren))
        inc(H(Geng), u'f');
    if (H(Geng) == E(Gui))
        inc(H(Geng), u'g');
    // The code depends on the chart, 'h' for 0 up to 'k' for 3, so 'l' is the first letter free
    // for the next rule.
    if (H(Geng) == E(s))
        inc(H(Geng), char16_t(u'h' + r));
    if (H(Yi) == 2)
        inc(2, u'l');
    if (H(Bing) == 6)
        inc(6, u'l');
    if (H(Ding) == 8)
        inc(8, u'l');
    if (r == 3) {
        // The last digit of each pillar number equals the number of the stem beside it, as in 32
        // with Yi = 2 and 38 with Xin = 8. Keep the two in step when editing a row.
        const int hs = P4[3].FG;
        for (const auto &[sex, stem, gon] :
             std::array<std::tuple<int, int, int>, 5>{{{32, Yi, 2}, {23, Bing, 6}, {35, Wu, 6}, {38, Xin, 8}, {29, Ren, 4}}})
            if (hs == sex && H(stem) == gon)
                inc(gon, u'm');
    }
    for (int n = 0; n < 8; ++n) {
        const int p = S8(n);
        // Own place gives 'n', 't' and 'v' for door, stem and star; the opposite place gives 'o',
        // 'u' and 'w' further down.
        if (DoorAtPos(r, n) == n)
            inc(p, u'n');
        if (tp[p] == dp[p])
            inc(p, u't');
        if (CMDJStar9[r][p] == p)
            inc(p, u'v');
        const int h = tp[p];
        const int e = dp[p];
        if (DoorAtPos(r, n) == (n + 4) % 8)
            inc(p, u'o');
        // Matches the stem pairs 5 and 8, 6 and 9, 7 and 0, in either order. With h = 7, (7 + 3) %
        // 10 is 0; with h = 0, (0 + 7) % 10 is 7. Stems 1 to 4 have no partner here.
        if (((h + 3) % 10 == e && h > 4 && h < 8) || ((h + 7) % 10 == e && (h > 7 || h == 0)))
            inc(p, u'u');
        if (CMDJStar9[r][p] == S8(n + 4))
            inc(p, u'w');
    }
    for (int n = 0; n < 8; ++n) {
        const int p = S8(n);
        const int d = DoorAtPos(r, n);
        // A negative door would index outside DoorFive, so the position is skipped.
        if (d < 0)
            continue;
        const int pf = Gon9Five[p];
        const int df = DoorFive[d];
        if (FiveBeat(pf) == df)
            inc(p, u'p');
        if (FiveBeat(df) == pf)
            inc(p, u'q');
        if (FiveGrow(df) == pf)
            inc(p, u'J');
        if (FiveGrow(pf) == df)
            inc(p, u'K');
        if (df == pf)
            inc(p, u's');
    }
    for (int n = 0; n < 8; ++n) {
        const int p = S8(n);
        if (!IsQi(tp[p]) || !DoorIsGood(DoorAtPos(r, n)))
            continue;
        // The three codes need a stem from IsQi in TP and a good door; the god then picks at most
        // one of them.
        const int g = GodAtPos(r, n);
        if (g == TaiYin)
            inc(p, u'L');
        if (g == JiuDi)
            inc(p, u'M');
        if (g == LiuHe)
            inc(p, u'N');
    }
    // Takes H or E as its first argument, so the same four palaces are checked in TP and DP with
    // different codes. The stems of one palace are joined by "or", which gives one code per palace
    // and call.
    auto tomb = [&](auto Gon, char16_t c) {
        if (Gon(Gui) == 2 || Gon(f) == 2)
            inc(2, c);
        if (Gon(Yi) == 6 || Gon(Bing) == 6 || Gon(Wu) == 6)
            inc(6, c);
        if (Gon(Ding) == 8 || Gon(Ji) == 8 || Gon(Geng) == 8)
            inc(8, c);
        if (Gon(Xin) == 4 || Gon(Ren) == 4)
            inc(4, c);
    };
    // This 'x' is a pattern code and has nothing to do with the 'x' that TMarkCount counts as bad.
    // It is entry 72 of LayoutMark, and 'y' is entry 73.
    tomb(H, u'x');
    tomb(E, u'y');
}

// Tells whether the palace at a ring position suits one matter, by looking for the codes AccLayout
// left there. Pos should be 0 to 7, as AccUses passes it: the palace lookup wraps, but the door
// comparisons use Pos as given.
bool TVadCMDJCharts::ChkUses(int r, int Pos, int Matter, const TCMDJAsk &Ask) const
{
    const int p = Seat8ToPos8[FloorMod(Pos, 8)];
    const QString &l = Layout[r][p];
    if (l.isEmpty())
        return false;
    // One shared character is enough; the order of the codes does not matter.
    auto MyPos = [&](QStringView Codes) {
        return std::any_of(l.begin(), l.end(), [&](QChar c) { return Codes.contains(c); });
    };
    // Good patterns are told by character value alone, so a new code must be chosen on the right
    // side of GoodLayoutEnd.
    auto hasGood = [&] {
        return std::any_of(l.begin(), l.end(), [](QChar c) { return c.unicode() < GoodLayoutEnd; });
    };
    switch (Matter) {
    case 0:
        return MyPos(u"2EB3");
    case 1:
        return MyPos(u"C4");
    case 2:
    case 5:
    case 11:
    case 12:
        // These matters need one of three doors at the position together with a good pattern;
        // neither is enough alone.
        return (Pos == DoorRingPos(r, Xiu) || Pos == DoorRingPos(r, Sheng) || Pos == DoorRingPos(r, Kai)) &&
               hasGood();
    case 3:
        return MyPos(u"2DFGHI3");
    case 4:
        // The palace must hold Jia in neither TP nor DP.
        return p != TPGon[r][Jia] && p != DPGon[r][Jia] && hasGood();
    case 6:
    case 7:
    case 9:
        return MyPos(u"10CA47");
    case 8:
        return MyPos(u"BE5");
    case 10:
        return MyPos(u"FGHID36");
    case 13:
        return MyPos(u"DFGHI3");
    case 14:
        // A negative value means the sex is not given, and then no palace suits. Of the rest, 1
        // takes the first set of codes and every other value the second.
        if (Ask.PersonSex < 0)
            return false;
        return Ask.PersonSex == 1 ? MyPos(u"0CA7") : MyPos(u"2DEB8");
    case 15:
    case 16:
        return MyPos(u"FGHI");
    default:
        return false;
    }
}

// Keeps at most two palaces for each of the 17 matters, each as one digit. Positions are tried in
// ring order, so the first two matches win and later ones are dropped. AccLayout must have run for
// chart r.
void TVadCMDJCharts::AccUses(int r, const TCMDJAsk &Ask)
{
    for (auto &u : UsesPos[r])
        u.clear();
    for (int n = 0; n < 8; ++n)
        for (int m = 0; m < 17; ++m)
            if (UsesPos[r][m].size() < 2 && ChkUses(r, n, m, Ask))
                UsesPos[r][m].append(QChar(u'0' + Seat8ToPos8[n]));
}

// Adds up the marks of each palace from three sources: the stem pair, the star with its door, and
// the pattern codes. It overwrites GS and BS, which AccDayHouseLayout also writes, so for one
// chart the later call decides.
void TVadCMDJCharts::AccMarks(int r)
{
    for (int p = 0; p < 9; ++p) {
        TMarkCount count;
        // TP stem is the tens and DP stem the units: Bing over Wu is entry 35.
        count(TPDPMark[TP[r][p] * 10 + DP[r][p]]);
        const int d = DoorAtGon(r, p);
        // Eight doors per star: star 4 with door 6 is entry 4 * 8 + 6 = 38. A palace without a
        // door adds nothing.
        if (d >= 0)
            count(StarDoorMark[CMDJStar9[r][p] * 8 + d]);
        for (QChar c : Layout[r][p]) {
            // Codes start at '0', which is 48, so '0' is entry 0 and 'A' is entry 17. Codes beyond
            // the table are left uncounted.
            const int i = c.unicode() - 48;
            if (i >= 0 && i < LayoutMark.size())
                count(LayoutMark[i]);
        }
        GS[r][p] = count.Good;
        BS[r][p] = count.Bad;
    }
}

// Fills the values that rest on chart 3, so its stems, doors, gods, stars, Inning and Gon5Pos must
// be ready. The steps build on each other: GonT is turned round into GonD, and GonG and GonDsm are
// laid out through GonD.
void TVadCMDJCharts::AccRing(const TVadCMDJOp &Op, const TCMDJMoment &M, const TCMDJAsk &Ask,
                             const std::array<TCMDJPillar, 4> &P4)
{
    SixzMonthGen = quint8(FloorMod(M.MonthGen, 12));
    const int dayStem = P4[2].TG;
    const int hourStem = P4[3].TG;
    const int hourBran = P4[3].DG;
    for (int b = 0; b < 12; ++b) {
        // The % 9 turns a palace number of 9 into index 0.
        const int pal = Bran9Num[b] % 9;
        GonCS[0][b] = AccLive12(-1, TP[3][pal], b, 0);
        GonCS[1][b] = AccLive12(-1, DP[3][pal], b, 0);
        GonCS[2][b] = AccLive12(-1, dayStem, b, 0);
        GonCS[3][b] = AccLive12(-1, hourStem, b, 0);
    }
    // Runs backwards from the house after the hour branch. For branch 5, entry 0 is 6, entry 1 is
    // 5 and entry 7 is 11; adding 13 keeps the sum positive.
    for (int e = 0; e < 12; ++e)
        Gon12[e] = (hourBran - e + 13) % 12;
    Gon12[12] = -1;

    const int hi = Inning[3];
    const bool yang = hi < 10;
    // Gives back digits 1 to 9 and turns 0 into 9; a result of 1 is then raised to 10. Digit 4
    // starts the series 4, 14, 24, while digit 1 gives 10, 20, 30.
    int c = (hi % 10 + 8) % 9 + 1;
    if (c == 1)
        c = 10;
    const int q = hi % 10;
    for (int k = 0; k < 9; ++k) {
        // Forward for Sex 1 with an inning below 10 and for Sex 0 with one from 10 up; everything
        // else runs backward. From q = 4, forward visits 4, 5, 6 and backward 4, 3, 2.
        const bool fwd = (Ask.Sex == 0 && !yang) || (Ask.Sex == 1 && yang);
        const int x = fwd ? (q + k) % 9 : (q - k + 9) % 9;
        DaSe[x] = k * 10 + c;
    }

    for (int e = 0; e < 9; ++e) {
        const int d = DoorAtGon(3, e);
        const int g = GodAtGon(3, e);
        Lucky[e] = TGLucky[TP[3][e]] + TGLucky[DP[3][e]] + (d >= 0 ? DoorLucky[d] : 0) +
                   CMDJStar9Lucky[CMDJStar9[3][e]] + (g >= 0 ? God8Lucky[g] : 0);
    }
    // Palace 5 takes over the sum of the palace it is lodged in, so this must follow the loop that
    // fills the sums.
    Lucky[5] = Lucky[Seat8ToPos8[Gon5Pos[3]]];

    const bool dgcm = Op.InnMode == 5 && VadMpCMDJType == TVadMpCMDJType::Hour;
    for (int h = 0; h < 12; ++h) {
        const int l = (hourBran + h) % 12;
        // The month general is set on the hour house and counted on from there. With hour branch 3
        // and general 10, house 3 holds 10, house 4 holds 11 and house 5 holds 0.
        GonT[l] = (SixzMonthGen + h) % 12;
        if (dgcm)
            GonCe[l] = h;
        else
            GonCe[(P4[1].DG + l - SixzMonthGen + 12) % 12] = h;
        GonD4h[l] = h;
    }

    const int gm = std::clamp(Op.GuiMode, 0, 2);
    // Both values are clamped so that night * 3 + gm stays within 0 to 5: three modes for each of
    // two halves.
    const int night = std::clamp(M.AutoHourType, 0, 1);
    GuiDG = Digit(GuiData[night * 3 + gm], dayStem);
    // Reverses GonT: for each branch m, the house that holds it. GonT has all twelve values once,
    // so no entry is left unset.
    for (int m = 0; m < 12; ++m)
        GonD[GonT[m]] = m;
    const int z = GonD[GuiDG];
    for (int o = 0; o < 12; ++o) {
        // The direction follows the house where the count starts: from 2 it goes 2, 3, 4, and from
        // 8 it goes 8, 7, 6.
        if (z < 6)
            GonG[(z + o) % 12] = o;
        else
            GonG[(z - o + 12) % 12] = o;
    }
    // Here the hour branch picks both the half of GuiData and the direction, unlike GonG above,
    // which uses AutoHourType and the starting house. The count runs over branches, and GonD turns
    // each into its house.
    if (hourBran > 5) {
        GuiDsmDG = Digit(GuiData[gm + 3], dayStem);
        for (int t = 0; t < 12; ++t)
            GonDsm[GonD[(GuiDsmDG - t + 12) % 12]] = t;
    } else {
        GuiDsmDG = Digit(GuiData[gm], dayStem);
        for (int t = 0; t < 12; ++t)
            GonDsm[GonD[(GuiDsmDG + t) % 12]] = t;
    }
}
