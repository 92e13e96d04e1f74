/*
 * Turns a cast into six line values and expands them into a complete hexagram chart. The cast
 * functions, whether fed by numbers, clock, text, coins or picked trigrams, write values 0..3, top
 * line first, into the span they are given; most of them end in PlaceDivin. AccBaseDivin then
 * takes the lines from Bit[0] and fills the result fields in numbered steps. Later steps read
 * rows, palaces and roles left by earlier ones, so the cast must be in place first and the steps
 * cannot be reordered freely.
 */
#include "engines/divin/FateDivin.h"

#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/divin/DivinConsts.h"
#include "foundation/Func.h"
#include "foundation/VadMath.h"

#include <QtCore/QRandomGenerator>
#include <algorithm>
#include <initializer_list>

namespace {

// Hexagram number of a Divin64 code (upper * 10 + lower, palace numbering).
const std::array<int, 78> &divinCodeIndex()
{
    // Built once, on the first call. The largest code is 77 (upper 7, lower 7), hence 78 slots;
    // slots that match no hexagram keep -1.
    static const std::array<int, 78> Index = [] {
        std::array<int, 78> r{};
        r.fill(-1);
        for (int h = 0; h < 64; ++h)
            r[Divin64[h]] = h;
        return r;
    }();
    return Index;
}

bool divinInList(std::span<const quint8> List, int v)
{
    for (const quint8 x : List)
        if (x == v)
            return true;
    return false;
}

// Trigram (display numbering) -> its three lines, top first.
void divinSetTrigram(std::span<int> Bit1, int First, int Trigram)
{
    // The table holds three entries per trigram, so trigram 5 reads entries 15..17. There is no
    // range check here: callers must pass 0..7.
    for (int j = 0; j < 3; ++j)
        Bit1[First + j] = DivinationData[Trigram * 3 + j];
}

} // namespace

TCustomVadDivin::TCustomVadDivin(TMyData *MyData1)
    : TVadFateBase(MyData1)
{
}

TDivinMoment TDivinMoment::FromPillars(const std::array<int, 4> &TG1, const std::array<int, 4> &DG1)
{
    TDivinMoment d;
    d.TG = TG1;
    d.DG = DG1;
    // Only these arguments are reduced; TG and DG keep the caller's values, and AccBaseDivin
    // reduces them again before its lookups.
    d.DayFG = TDto60(FloorMod(TG1[2], 10), FloorMod(DG1[2], 12));
    return d;
}

TDivinRandom DefaultDivinRandom()
{
    return [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
}

int RandomDivinBit(const TDivinRandom &Random)
{
    // An empty function falls back to the default generator. The result is still reduced mod 8, so
    // an injected generator that returns -1 picks entry 7 instead of reading outside the table.
    const int r = Random ? Random(8) : DefaultDivinRandom()(8);
    return DivinBit[FloorMod(r, 8)];
}

std::array<int, 6> RandomDivin6(const TDivinRandom &Random)
{
    // One draw per line, element 0 first: a replayed generator must deliver its six numbers in
    // that order.
    std::array<int, 6> r{};
    for (int &v : r)
        v = RandomDivinBit(Random);
    return r;
}

void TCustomVadDivin::SetUserDivin(int GetSrcUp1, int GetSrcDown1, int GetChgUp1, int GetChgDown1,
                                   std::span<int> Bit1)
{
    // A span shorter than six is left untouched, here and in the other casts.
    if (Bit1.size() < 6)
        return;
    std::array<int, 6> Src{};
    std::array<int, 6> Dst{};
    divinSetTrigram(Src, 0, FloorMod(GetSrcUp1, 8));
    divinSetTrigram(Src, 3, FloorMod(GetSrcDown1, 8));
    divinSetTrigram(Dst, 0, FloorMod(GetChgUp1, 8));
    divinSetTrigram(Dst, 3, FloorMod(GetChgDown1, 8));
    // Adding 2 marks a line as old while its parity still gives the source line: source 1 against
    // changed 0 becomes 3, source 0 against changed 1 becomes 2, and equal lines stay 0 or 1.
    for (int i = 0; i < 6; ++i)
        Bit1[i] = Src[i] == Dst[i] ? Src[i] : Src[i] + 2;
}

void TCustomVadDivin::PlaceDivin(int L, int U, int M, std::span<int> Bit1)
{
    if (Bit1.size() < 6)
        return;
    divinSetTrigram(Bit1, 3, FloorMod(L, 8));
    divinSetTrigram(Bit1, 0, FloorMod(U, 8));
    if (M >= 0) {
        // Turns a count from the bottom into a column from the top. M = 1 gives column 5, the
        // bottom line; M = 8 gives 13 % 6 = 1 and column 4; M = 6 and M = 0 both give column 0.
        const int c = 5 - (M + 5) % 6;
        if (Bit1[c] < 2)
            Bit1[c] += 2;
    }
}

void TCustomVadDivin::TimeDivin(int TimeMode, int TimeChgMode, const TDivinMoment &D, std::span<int> Bit1)
{
    if (Bit1.size() < 6)
        return;
    // Stems 甲 = 1 .. 癸 = 10, branches 子 = 1 .. 亥 = 12.
    auto stem = [&](int p) { return OneBaseMod(10, FloorMod(D.TG[p], 10)); };
    auto bran = [&](int p) { return OneBaseMod(12, FloorMod(D.DG[p], 12)); };
    if (TimeMode == 1) {
        // The hour enters only the lower trigram and the moving line. With year branch 1, month 2,
        // day 3 and hour branch 4, a is 6 and M is 10: upper 6, lower 10 mod 8 = 2, and the fourth
        // line from the bottom moves.
        const int a = bran(0) + D.LunarMonth + D.LunarDay;
        const int M = a + bran(3);
        PlaceDivin(M, a, M, Bit1);
        return;
    }
    // Both sums are reduced before they are added, and this affects the moving line: sums of 9 and
    // 10 give L = 1, U = 2 and M = 3, whereas the raw total 19 would move the first line.
    const int L = (stem(2) + stem(1) + stem(0) + bran(0)) % 8;
    const int U = (stem(3) + bran(3)) % 8;
    const int M = L + U;
    PlaceDivin(L, U, M, Bit1);
    if (TimeChgMode != 1)
        return;
    // Place of the moment in its two-hour period, in steps of 3.75 minutes.
    int h = FloorMod((D.Hour + 1) * 60 + D.Minute, 120) * 100 / 375;
    const int Moving = (M + 5) % 6; // counted from the bottom
    // The bits of h, 0..31, are dealt out from the line below the moving one upwards, wrapping at
    // the top. At 01:30 the place is 30 minutes, h = 3000 / 375 = 8, so only v = 3 is set. Five
    // bits serve six lines, so the last line visited gets nothing from this loop.
    for (int v = 0; v < 6; ++v) {
        const int Line = (Moving - 1 + v + 6) % 6;
        const bool Set = (h & 1) != 0;
        h >>= 1;
        const int c = 5 - Line;
        // The moving line from PlaceDivin may come up again; without the test a second + 2 would
        // push it beyond 3.
        if (Set && Bit1[c] < 2)
            Bit1[c] += 2;
    }
}

void TCustomVadDivin::lookupHexagram(int k, bool WithHead)
{
    // CountDivin[k] must already hold both trigrams in palace numbering.
    const int code = CountDivin[k][0] * 10 + CountDivin[k][1];
    const int h = divinCodeIndex()[code];
    // Divin64 is ordered in groups of eight, one per palace, so the quotient is the palace and the
    // remainder the place within it. For h = 13 the palace is 1, the place 5 and the palace head
    // 8.
    Gon[k] = h / 8;
    Div64[k] = h;
    Sei[k] = Sein[h % 8];
    // The response line lies three places from the world line, wrapping within the six columns.
    Ing[k] = (Sein[h % 8] + 3) % 6;
    if (WithHead)
        FirstDivin[k] = 8 * (h / 8);
}

void TCustomVadDivin::AccBaseDivin(const TDivinMoment &D, int UseGod, int FstMode1, int TgDgMode1,
                                   int IntimateChgMode1, int PlumGoodBadMode1)
{
    // Inputs into their ranges: table lookups below rely on them.
    const int yearDG = FloorMod(D.DG[0], 12);
    const int monthDG = FloorMod(D.DG[1], 12);
    const int dayDG = FloorMod(D.DG[2], 12);
    const int dayTG = FloorMod(D.TG[2], 10);
    const int dayFG = FloorMod(D.DayFG, 60);
    const int School = std::clamp(TgDgMode1, 0, 3);
    UseGod = std::clamp(UseGod, 0, 6);
    // The input row is normalised in place, so callers see the reduced values afterwards: 5
    // becomes 1 and -1 becomes 3.
    for (int i = 0; i < 6; ++i)
        Bit[0][i] = FloorMod(Bit[0][i], 4);
    // Without a moving line the column-8 entries describe the top line, never
    // the previous cast's line.
    Chg = 0;

    // 1. Spirits of the day and month.
    God[0] = (dayDG + 6) % 12;
    God[1] = (monthDG + 6) % 12;
    God[2] = SpaceDie(dayFG);
    // The constants keep the left operand positive for branches 0..11, and branches four apart
    // share a result: 1, 5 and 9 all give 3 here.
    God[3] = ((14 - dayDG) % 4) * 3 % 12;
    God[4] = ((15 - dayDG) % 4) * 3 % 12;
    God[5] = (((12 - dayDG) % 4) * 3 + 1) % 12;
    God[6] = CountVal(QStringLiteral("689:021234"), dayTG);
    God[7] = CountVal(QStringLiteral("4210:89876"), dayTG);
    God[8] = AccLuShen(dayTG);
    God[9] = CountVal(QStringLiteral("2457878:;1"), dayTG);
    God[10] = CountVal(QStringLiteral("888;;;222555"), monthDG);
    God[11] = CountVal(QStringLiteral("8;2369047:15"), monthDG);
    // The void branches are neighbours, the second wrapping from 11 to 0. Step 22 leaves main
    // lines on either of them out of V[4].
    const int Void1 = God[2];
    const int Void2 = (God[2] + 1) % 12;

    // 2. Seasonal states; earth rules during an earth-king period.
    const int m = D.IsTW ? 2 : DGFive(monthDG);
    // FiveWon is indexed by element and holds its distance from the ruling one. With m = 2,
    // element 2 gets 0, element 3 gets 1 and element 1 gets 4.
    for (int i = 0; i < 5; ++i)
        FiveWon[(i + m) % 5] = i;

    // 3. Nine-number block (truncating arithmetic, as the rule is written).
    Day9 = (D.Day - 1) % 9 + 1;
    UGod9 = (Bit9[0] + Bit9[1] + Bit9[2] - 1) % 9 + 1;
    LsPos = (UGod9 - 1) % 6;

    // 4. Main, changed and complementary lines; the lowest moving line wins.
    std::array<int, 6> IntimateCount{};
    for (int i = 0; i < 6; ++i) {
        Bit[1][i] = Bit[0][i] % 2;
        Bit[3][i] = (Bit[1][i] + 1) % 2;
        if (Bit[0][i] < 2) {
            Bit[2][i] = Bit[0][i] % 2;
        } else {
            // An old line flips: 3 is 1 in the main row and 0 here, 2 is 0 there and 1 here.
            Bit[2][i] = (Bit[0][i] + 1) % 2;
            // The scan runs from the top, so each later hit overwrites a higher one: old lines in
            // columns 1 and 4 leave Chg = 4.
            Chg = i;
        }
        FstPos[i] = 0;
        Bit9[6 + i] = Bit9[i] == UGod9 ? (2 * UGod9 - 1) % 9 + 1 : Bit9[i];
        Gon9[i] = std::max(0, (Day9 - Bit9[i] + 10) % 9);
        Gon9[6 + i] = std::max(0, (Day9 - Bit9[6 + i] + 10) % 9);
        const int k = (i - LsPos + 6) % 6;
        Ls9[i] = TGFive(Bit9[i]) + 5 * k;
        Ls9[6 + i] = TGFive(Bit9[6 + i]) + 5 * k;
    }

    // 5. Nine-number block, part two.
    UpDivin = (Day9 - UGod9 + 10) % 9;
    DownDivin = (Bit9[3] - UGod9 + 11) % 10;
    Divin9 = AccTenStar(Bit9[3], Bit9[0]);
    SpecDiv9.fill(0);
    if (CountVal(QStringLiteral("9103254678"), Divin9) == DownDivin)
        SpecDiv9[0] = 1;
    auto pairIn = [&](std::initializer_list<std::pair<int, int>> Pairs) {
        for (const auto &p : Pairs)
            if (Bit9[0] == p.first && Bit9[3] == p.second)
                return true;
        return false;
    };
    if (pairIn({{1, 6}, {7, 2}, {3, 8}, {9, 4}, {5, 0}}))
        SpecDiv9[1] = 1;
    if (pairIn({{6, 1}, {2, 7}, {8, 3}, {4, 9}, {0, 5}}))
        SpecDiv9[2] = 1;
    if (pairIn({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {5, 0}}))
        SpecDiv9[3] = 1;
    if ((Divin9 == 6 && Bit9[3] % 2 == 0) || (Divin9 == 8 && Bit9[0] % 2 == 0))
        SpecDiv9[4] = 1;
    if ((Bit9[3] + 10 * Bit9[4] + 100 * Bit9[5] - 18) % 36 == 0)
        SpecDiv9[5] = 1;

    // 6. Nuclear row.
    for (int j = 0; j < 3; ++j) {
        // The upper trigram takes main columns 1..3 and the lower one columns 2..4. They overlap
        // in columns 2 and 3, and the outer two lines drop out.
        Bit[4][j] = Bit[1][1 + j];
        Bit[4][3 + j] = Bit[1][2 + j];
    }

    // 7. Trigrams of rows 1..4.
    for (int k = 1; k <= 4; ++k) {
        // Three lines are read as a binary number with the top line as the high bit, so 1, 0, 1
        // selects entry 5. This relies on rows 1..4 holding only 0 and 1.
        CountDivin[k][0] = DivinChg1[4 * Bit[k][0] + 2 * Bit[k][1] + Bit[k][2]];
        CountDivin[k][1] = DivinChg1[4 * Bit[k][3] + 2 * Bit[k][4] + Bit[k][5]];
        ShowDivin[k][0] = DivinChg[CountDivin[k][0]];
        ShowDivin[k][1] = DivinChg[CountDivin[k][1]];
    }

    // 8. Hexagrams of rows 1..4 and the palace heads in rows 5 and 6.
    for (int k = 1; k <= 4; ++k) {
        lookupHexagram(k, true);
        if (k == 1 || k == 2) {
            const int Row = k == 1 ? 5 : 6;
            // The first hexagram of the palace supplies the head row; its code splits into upper
            // (tens) and lower (units) trigram.
            const int Head = Divin64[FirstDivin[k]];
            CountDivin[Row][0] = Head / 10;
            CountDivin[Row][1] = Head % 10;
            // A yang world line adds six to the result: in column 2 it gives (6 - 2 + 12) % 12 =
            // 4, a yin one gives 10.
            if (k == 1)
                Body = (6 * Bit[1][Sei[1]] - Sei[1] + 12) % 12;
        }
    }
    // In this mode a head trigram equal to the one in the same position of its own hexagram is
    // swapped through DivinChg2. It has to happen before ShowDivin and step 9, which derive the
    // display numbers and the hexagram of rows 5 and 6 from CountDivin.
    if (FstMode1 == 1) {
        for (int Row = 5; Row <= 6; ++Row)
            for (int j = 0; j < 2; ++j)
                if (CountDivin[Row][j] == CountDivin[Row - 4][j])
                    CountDivin[Row][j] = DivinChg2[CountDivin[Row][j]];
    }
    for (int Row = 5; Row <= 6; ++Row) {
        ShowDivin[Row][0] = DivinChg[CountDivin[Row][0]];
        ShowDivin[Row][1] = DivinChg[CountDivin[Row][1]];
    }

    // 9. Hexagrams of rows 5 and 6.
    lookupHexagram(5, true);
    lookupHexagram(6, true);

    // 10. Na Jia and relatives.
    const bool Summer = FloorMod(D.JHn, 24) >= 11 && FloorMod(D.JHn, 24) <= 22;
    for (int i = 0; i < 6; ++i) {
        for (int k = 1; k <= 6; ++k) {
            const int t = CountDivin[k][i / 3];
            const int d = DivinDG[School * 8 + t];
            // Branches move two at a time from the starting branch d; the + 24 keeps the value
            // positive down to d = 0, i = 5. With d = 3 and i = 2, Down is 11 and Up is 7.
            const int Down = (d - 2 * i + 24) % 12;
            const int Up = (d + 2 * i) % 12;
            const int Bran = t < 4 ? Down : Up;
            // In the summer half the stem rows of the two trigrams trade places: the upper lines
            // use h = 1 and the lower ones h = 0.
            const int h = Summer ? (i / 3 + 1) % 2 : i / 3;
            DivinCycPP[k][i].AccFG(DivinTG[h * 8 + t], Bran);
            switch (School) {
            case 0:
                DivinPP[k][i].AccFG(DivinTG[(i / 3) * 8 + t], Bran);
                break;
            case 1:
                DivinPP[k][i].AccFG(DivinTG1[(i / 3) * 8 + t], Bran);
                break;
            case 2:
                // This school reverses the direction of the branches and looks its stems up per
                // line rather than per trigram.
                DivinPP[k][i].AccFG(DivinTG2[i * 8 + t], t < 4 ? Up : Down);
                break;
            default:
                DivinPP[k][i].AccFG(Rat5(dayTG, Bran), Bran);
                break;
            }
            const int e = DGFive(DivinPP[k][i].DG());
            // Relatives are measured against the main hexagram's palace, except that row 3 uses
            // its own and row 2 does so when IntimateChgMode1 is 1.
            int Palace = Gon[1];
            if (k == 3)
                Palace = Gon[3];
            else if (k == 2 && IntimateChgMode1 == 1)
                Palace = Gon[2];
            // An element equal to the palace's gives 1, and the + 6 keeps the operand positive:
            // element 0 against palace element 4 gives 2. Step 18 inverts this formula, so the two
            // must change together.
            Intimate[k][i] = (e - DivinFive[Palace] + 6) % 5;
        }
        // Only the main hexagram is counted; step 12 looks for the relatives whose count stayed 0.
        ++IntimateCount[Intimate[1][i]];
        Animail[i] = (AnimailDat[dayTG] + i) % 6;
    }

    // 11. Lines of the head rows.
    for (int k = 5; k <= 6; ++k) {
        // The reverse of step 7: lines are rebuilt from trigrams. ShowDivin is used because
        // divinSetTrigram expects display numbering.
        divinSetTrigram(Bit[k], 0, ShowDivin[k][0]);
        divinSetTrigram(Bit[k], 3, ShowDivin[k][1]);
    }

    // 12. Hidden spirits: relatives missing from the main hexagram.
    for (int r = 0; r < 5; ++r)
        if (IntimateCount[r] == 0)
            for (int j = 0; j < 6; ++j)
                if (Intimate[5][j] == r)
                    FstPos[j] = 1;

    // 13.
    GonFive = DivinFive[Gon[1]];

    // 14. Row 0 and the change states of the moving lines.
    for (int i = 0; i < 6; ++i) {
        Intimate[0][i] = Intimate[1][i];
        DivinPP[0][i].Assign(DivinPP[1][i]);
        ChgState[i] = 0;
        if (Bit[0][i] <= 1)
            continue;
        const int o = DivinPP[1][i].DG();
        const int c = DivinPP[2][i].DG();
        // The first match wins, so the order is a priority: a pair that meets the DG6Hd test gets
        // 5 even if its elements would also give 1 or 2.
        if (DG6Hd(c) == o)
            ChgState[i] = 5;
        else if (DgDash(c, o))
            ChgState[i] = 6;
        else if (FiveGrow(DGFive(c)) == DGFive(o))
            ChgState[i] = 1;
        else if (FiveBeat(DGFive(c)) == DGFive(o))
            ChgState[i] = 2;
        else if (o % 3 == 2 || c % 3 == 2) {
            // Branches 2, 5, 8 and 11 lie three apart, so their step is measured around the
            // circle: from 2 to 5 gives state 3, from 2 to 11 gives state 4.
            if ((c - o + 12) % 12 == 3)
                ChgState[i] = 3;
            else if ((o - c + 12) % 12 == 3)
                ChgState[i] = 4;
        } else if (o % 2 == 1 && c - o == 1)
            ChgState[i] = 3;
        else if (o % 2 == 0 && o - c == 1)
            ChgState[i] = 4;
    }

    // 15. Row 0 shares row 1's hexagram.
    CountDivin[0] = CountDivin[1];
    ShowDivin[0] = ShowDivin[1];
    Gon[0] = Gon[1];
    Div64[0] = Div64[1];
    Sei[0] = Sei[1];
    Ing[0] = Ing[1];

    // 16. World, response and moving columns; hexagram classes.
    for (int k = 0; k <= 6; ++k) {
        // Columns 6..8 are copies, so this must follow every change to the lines, relatives and
        // pillars, and step 15, which supplies Sei and Ing for row 0.
        const std::array<int, 3> Cols = {Sei[k], Ing[k], Chg};
        for (int j = 0; j < 3; ++j) {
            Intimate[k][6 + j] = Intimate[k][Cols[j]];
            DivinPP[k][6 + j].Assign(DivinPP[k][Cols[j]]);
            Bit[k][6 + j] = Bit[k][Cols[j]];
        }
        Divin6H[k] = divinInList(Divin6HData, Div64[k]);
        Divin6S[k] = divinInList(Divin6SData, Div64[k]);
        // The last two places of a palace: hexagram 30 has 30 % 8 = 6 and sets DivinOut, 31 sets
        // DivinIn.
        DivinOut[k] = Div64[k] % 8 == 6;
        DivinIn[k] = Div64[k] % 8 == 7;
    }

    // 17.
    {
        // These arrays have no row index and describe the main hexagram, so row 1 selects their
        // columns.
        const std::array<int, 3> Cols = {Sei[1], Ing[1], Chg};
        for (int j = 0; j < 3; ++j) {
            Animail[6 + j] = Animail[Cols[j]];
            FstPos[6 + j] = FstPos[Cols[j]];
            ChgState[6 + j] = ChgState[Cols[j]];
        }
    }

    // 18. Use-god roles.
    const int p = DivinFive[Gon[0]];
    // Gives the element behind each relative number; relative 1 yields p itself, the palace's own
    // element.
    for (int r = 0; r < 5; ++r)
        IntimateFive[r] = (r + p + 4) % 5;
    int u = UseGod;
    // Values 5 and 6 name no relative directly: the world or response line is taken and its
    // relative worked out with the formula of step 10.
    if (UseGod >= 5) {
        const int Col = UseGod == 5 ? Sei[0] : Ing[0];
        u = (DGFive(DivinPP[0][Col].DG()) - p + 6) % 5;
    }
    // The five offsets 0, 4, 1, 3, 2 cover every relative once, so FiveUse below is completely
    // filled. For u = 3 the order is 3, 2, 4, 1, 0.
    UseIntimate = {u, (u + 4) % 5, (u + 1) % 5, (u + 3) % 5, (u + 2) % 5};
    for (int j = 0; j < 5; ++j) {
        UseFive[j] = IntimateFive[UseIntimate[j]];
        FiveUse[UseFive[j]] = j;
    }

    // 19. Plum body and use.
    int Changed;
    // The trigram that does not change becomes the body. If nothing moves, the upper one is taken;
    // if both change, the lower one is.
    if (CountDivin[1][0] == CountDivin[2][0]) {
        Plum[0] = ShowDivin[1][0];
        Plum[1] = ShowDivin[1][1];
        Changed = ShowDivin[2][1];
        BodyUse = 0;
    } else {
        Plum[0] = ShowDivin[1][1];
        Plum[1] = ShowDivin[1][0];
        Changed = ShowDivin[2][0];
        BodyUse = 1;
    }
    Plum[2] = ShowDivin[4][0];
    Plum[3] = ShowDivin[4][1];
    Plum[4] = Changed;
    for (int i = 0; i < 5; ++i)
        PlumFive[i] = DivinFive1[Plum[i]];

    // 20. Grades of the other plum trigrams against the body.
    for (int i = 1; i <= 4; ++i) {
        // The relation is asked in both directions, and the tests on b run after those on a, so b
        // decides when both match.
        const int a = PlumFiveAcc(PlumFive[0], PlumFive[i]);
        const int b = PlumFiveAcc(PlumFive[i], PlumFive[0]);
        if (PlumGoodBadMode1 == 1) {
            if (a == 0)
                PlumGoodbad[i] = 3;
            else if (a == 1)
                PlumGoodbad[i] = 2;
            else if (a == 2)
                PlumGoodbad[i] = 1;
            if (b == 0)
                PlumGoodbad[i] = 0;
            else if (b == 1)
                PlumGoodbad[i] = 4;
        } else {
            if (a == 0)
                PlumGoodbad[i] = 1;
            else if (a == 1)
                PlumGoodbad[i] = 2;
            else if (a == 2)
                PlumGoodbad[i] = 0;
            if (b == 0 || b == 2)
                PlumGoodbad[i] = 0;
            else if (b == 1)
                PlumGoodbad[i] = 1;
        }
    }

    // 21. Counts.
    DivinAll.fill(0);
    // The engine object can be computed repeatedly, so the counters start from zero on each run.
    NoDivin.fill(0);
    IYDivin.fill(0);
    IYBit.fill(0);
    for (int i = 0; i < 5; ++i) {
        // All five plum trigrams count in DivinAll; NoDivin skips the first two, the body and its
        // partner.
        ++DivinAll[Plum[i]];
        if (i >= 2)
            ++NoDivin[Plum[i]];
    }
    for (int k = 1; k <= 2; ++k) {
        for (int j = 0; j < 2; ++j)
            ++IYDivin[ShowDivin[k][j] / 4];
        for (int i = 0; i < 6; ++i)
            ++IYBit[Bit[k][i]];
    }

    // 22. Strength of the element of each role.
    for (int j = 0; j < 5; ++j) {
        const int e = UseFive[j];
        auto w = [&](int b) { return DivinFiveVar[FloorMod(b, 12)][e]; };
        auto &V = FiveVar[j];
        V[0] = w(yearDG);
        V[1] = w(monthDG);
        V[2] = w(dayDG);
        V[3] = V[0] + V[1] + V[2];
        V[4] = V[5] = V[6] = 0;
        for (int i = 0; i < 6; ++i) {
            const int b = DivinPP[1][i].DG();
            // Main lines add weight only when they carry the element and are not void; the moving
            // and hidden lines below add theirs whatever their own element.
            if (b != Void1 && b != Void2 && DGFive(b) == e)
                V[4] += w(b);
            if (Bit[0][i] > 1)
                V[5] += w(DivinPP[2][i].DG());
            if (FstPos[i] == 1)
                V[6] += w(DivinPP[5][i].DG());
        }
        // V[3] is a subtotal of the first three entries, so it is left out here to avoid counting
        // them twice.
        V[7] = V[0] + V[1] + V[2] + V[4] + V[5] + V[6];
    }
    // Roles 0 and 1 are joined, role 2 stands alone, and roles 3 and 4 are joined.
    FiveVar3 = {FiveVar[0][7] + FiveVar[1][7], FiveVar[2][7], FiveVar[3][7] + FiveVar[4][7]};
}

void TVadDivin::CoinDivin(const std::array<int, 6> &Lines, std::span<int> Bit1)
{
    if (Bit1.size() < 6)
        return;
    for (int i = 0; i < 6; ++i)
        Bit1[5 - i] = FloorMod(Lines[i], 4);
}

void TVadDivin::NumberDivin(int Divin3Mode, const std::array<int, 3> &N, std::span<int> Bit1)
{
    const int A = N[0], B = N[1], C = N[2];
    switch (Divin3Mode) {
    case 1:
        PlaceDivin(B, A, C, Bit1);
        break;
    case 2:
        // PlaceDivin takes the lower number first. Here 3, 5, 7 give lower 5, upper 3 and a moving
        // number of 15, the third line from the bottom.
        PlaceDivin(B, A, A + B + C, Bit1);
        break;
    case 3:
        PlaceDivin(A, B, A + B + C, Bit1);
        break;
    default:
        PlaceDivin(A, B, C, Bit1);
        break;
    }
}

void TVadPlum::NumberPlum(int Divin2Mode, int Divin3Mode, const std::array<int, 3> &N, int HourDG,
                          std::span<int> Bit1)
{
    const int A = N[0], B = N[1], C = N[2];
    const int Hour = OneBaseMod(12, FloorMod(HourDG, 12));
    // A negative number means "not given". With A = 5 and hour 3 the lower and moving numbers are
    // 8 and the upper is 5.
    if (B < 0 && C < 0) {
        PlaceDivin(A + Hour, A, A + Hour, Bit1);
        return;
    }
    if (C < 0) {
        switch (Divin2Mode) {
        case 1:
            PlaceDivin(A, B, A + B, Bit1);
            break;
        case 2:
            PlaceDivin(B, A, A + B + Hour, Bit1);
            break;
        case 3:
            PlaceDivin(B, A, A + B, Bit1);
            break;
        default:
            PlaceDivin(A, B, A + B + Hour, Bit1);
            break;
        }
        return;
    }
    switch (Divin3Mode) {
    case 1:
        PlaceDivin(A, B, C, Bit1);
        break;
    case 2:
        PlaceDivin(B, A, C, Bit1);
        break;
    case 3:
        PlaceDivin(B, A, A + B + C, Bit1);
        break;
    case 4:
        // Modes 4 and 0 merge B and C into one trigram and let the hour shift only the moving
        // line. Mode 0 with 2, 3, 4 and hour 5 gives lower 7, upper 2, moving 14.
        PlaceDivin(A, B + C, A + B + C + Hour, Bit1);
        break;
    default:
        PlaceDivin(B + C, A, A + B + C + Hour, Bit1);
        break;
    }
}

void TVadPlum::TextPlum(int DivinWordMode, const QString &Text, const std::array<int, 20> &Strokes,
                        int HourDG, std::span<int> Bit1)
{
    // The length is counted in whole characters, and the cap matches the size of Strokes. Empty
    // text leaves both sums at 0, and the moving number 0 still turns the top line old.
    const int k = std::min(UCS4Length(Text), 20);
    if (k == 1) {
        const int L = Strokes[0];
        const int U = L + OneBaseMod(12, FloorMod(HourDG, 12));
        PlaceDivin(L, U, U, Bit1);
        return;
    }
    int U = 0;
    int L = 0;
    // The integer half goes to the upper trigram, so an odd count gives its middle character to
    // the lower one: five characters split into two and three.
    for (int i = 0; i < k; ++i)
        (i < k / 2 ? U : L) += Strokes[i];
    if (DivinWordMode == 1)
        VadSwap(U, L);
    // The moving number is the sum of both halves, so the swap above does not affect it.
    PlaceDivin(L, U, U + L, Bit1);
}
