/*
 * Computes name and company numerology from stroke counts, keeping no state of its own. A text is
 * first cut into characters and stroke numbers, which the caller uses to fill the word records.
 * The layout functions then sum those strokes into grid numbers and judge each through one shared
 * helper. Names additionally get nine-palace values, a hexagram and character parts, which company
 * grids do not.
 */
#include "engines/fate/FateNameAcc.h"

#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/VadMath.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsNum(quint32 a) { return a >= '0' && a <= '9'; }

// NumCyc, GoodBad, Five and GoodBadTU: all a company grid gets.
void AccLayoutFirst(TVadLayout &g, int n, const TNameAccArgs &A)
{
    g.NumSrc = n;
    g.NumCyc = fatename::NumCycOf(n, A.NumCycle);
    // With NumCycle 0 the number is not wrapped, so it is checked against 1..81 before it indexes
    // the table; outside that range the judgement is 0.
    g.GoodBad = (n < 1 || g.NumCyc < 1 || g.NumCyc > 81) ? 0 : A.GoodBad81[static_cast<size_t>(g.NumCyc)];
    // The element comes from the unwrapped number. Relation code 2 to the year's element is stored
    // as 0.
    g.Five = AccFive(n, A.FiveMode);
    const int tu = FiveAcc(A.YearFive, g.Five);
    g.GoodBadTU = tu == 2 ? 0 : tu;
}

} // namespace

QString AccNameStr(const QString &S, UCS4String &StrAry, std::vector<int> &StrokeAry)
{
    const UCS4String u = StringToUCS4String(DelSpace(S));
    const size_t size = u.size();
    StrAry.assign(size, 0);
    StrokeAry.assign(size, 0);
    QString r;
    size_t i = 0;
    for (size_t p = 0; p < size; ++i) {
        if (IsNum(u[p])) {
            r += QLatin1Char('?');
            StrAry[i] = '?';
            const int d = static_cast<int>(u[p] - '0');
            if (p + 1 < size && IsNum(u[p + 1])) {
                StrokeAry[i] = d * 10 + static_cast<int>(u[p + 1] - '0');
                p += 2;
            } else {
                StrokeAry[i] = d;
                p += 1;
            }
        } else {
            r += UCS4CharToString(u[p]);
            StrAry[i] = u[p];
            StrokeAry[i] = 0;
            p += 1;
        }
    }
    return r;
}

namespace fatename {

// For example 11 and 13 give 3 * 10 + 5 = 35. Callers feed the result back in to fold a third and
// later character.
int AccDivin101(int a, int b) { return (a % 8) * 10 + (b % 8); }

int AccML(int Num, int Gon9DateAdj)
{
    // Adding 10 keeps the difference positive for an offset of 0 or more: offset 5 and number 12
    // give 5 - 3 + 10 = 12, so 3. Only a negative offset can reach the clamp to 0.
    const int r = ((Gon9DateAdj % 9) - Num % 9 + 10) % 9;
    return r < 0 ? 0 : r;
}

// Counts 1 at birth and steps up half a year away from the birthday; the two branches only place
// that step in the right calendar year. Born 10 September 1990, flow date 1 April 2020: b is 30,
// m2 is 3, so b becomes 31; number 15 then gives 1 + 11 - 5 = 7.
int AccLL(int Num, const TNameAccArgs &A)
{
    int b, m2;
    if (A.BirthMonth > 6) {
        b = A.FlowYear - A.BirthYear;
        m2 = A.BirthMonth - 6;
    } else {
        b = A.FlowYear - A.BirthYear + 1;
        m2 = A.BirthMonth + 6;
    }
    if (A.FlowMonth > m2 || (A.FlowMonth == m2 && A.FlowDay >= A.BirthDay))
        ++b;
    // Floored remainders: a flow date years before the birth makes b
    // negative, and the luck must still name one of the ten stages.
    return FloorMod(FloorMod(b, 10) + 11 - FloorMod(Num, 10), 10);
}

// Total 37 gives 7 - 3 = 4; total 19 gives 8, folded to 1; total 105 gives 5, folded to 4.
int Gon9LayoutOf(int Total)
{
    // |units - tens| folded onto 0..4 is the distance on a ring of nine;
    // from 100 on the tens reach 10 and more, so reduce modulo 9 first
    // (same results as before for totals below 100).
    const int d = std::abs(Total % 10 - Total / 10) % 9;
    return d > 4 ? 9 - d : d;
}

int NumCycOf(int n, int NumCycle)
{
    if (NumCycle <= 0)
        return n;
    // Subtracting 1 before the remainder keeps the cycle's end: with 80, number 80 stays 80 and 81
    // becomes 1.
    return (n - 1) % NumCycle + 1;
}

} // namespace fatename

void AccNameLayout(TNameLayout &Layout, const TVadWordAry &Words, int NameAll, int &SurName,
                   const TNameAccArgs &A)
{
    using namespace fatename;
    // Results are cleared before the early return, so a name without a surname length or
    // characters leaves zeros and only NameAll set.
    Layout.NameAll = 0;
    Layout.Gon9Layout = 0;
    Layout.Divin = Layout.DivinUp = Layout.DivinDown = Layout.DivinChg = 0;
    for (TVadLayout &g : Layout.Layout)
        g.Init();

    const int N = std::clamp(NameAll, 0, NameAllMax);
    Layout.NameAll = N;
    std::array<int, NameAllMax + 1> s{}; // s[N] stays 0
    for (int k = 0; k < N; ++k)
        s[k] = Words[k].Stroke;
    if (SurName <= 0 || N == 0)
        return;
    if (SurName > N)
        SurName = N;
    const int S = SurName;

    int SurTotal = 0;
    for (int k = 0; k < S; ++k)
        SurTotal += s[k];
    int SurDivin = s[0];
    for (int k = 1; k < S; ++k)
        SurDivin = AccDivin101(SurDivin, s[k]);
    int NameTotal = 0;
    for (int k = S; k < N; ++k)
        NameTotal += s[k];
    // When the surname takes up the whole name, S equals N and this reads the spare 0 behind the
    // last stroke.
    int NameDivin = s[S];
    for (int k = S + 1; k < N; ++k)
        NameDivin = AccDivin101(NameDivin, s[k]);

    // num holds sky, man, earth, total and outer grid in that order. Strokes 4, 5, 6, 7 with a
    // surname of two give, outside layout mode 1, sky 9, man 15 or 11 by SurMode 0 or 1, earth 13,
    // total 22, and outer 11, 8 or 16 by OutMode 0, 1 or 2.
    const bool oneGiven = N - S == 1;
    std::array<int, 5> num{};
    if (A.NameLayoutMode == 1) {
        num[0] = 0;
        num[1] = s[S] + SurTotal;
        num[4] = oneGiven ? SurTotal + 1 : s[N - 1] + SurTotal;
    } else {
        num[0] = S == 1 ? SurTotal + 1 : SurTotal;
        if (A.SurMode == 0)
            num[1] = s[S] + SurTotal;
        else if (A.SurMode == 1)
            num[1] = s[S - 1] + s[S];
        if (A.OutMode == 2)
            num[4] = s[N - 1] + SurTotal;
        else if (S == 1)
            num[4] = N == 2 ? 2 : s[N - 1] + 1;
        else if (oneGiven)
            num[4] = s[0] + 1;
        else if (A.OutMode == 0)
            num[4] = s[N - 1] + s[0];
        else if (A.OutMode == 1)
            num[4] = s[N - 1] + 1;
    }
    num[2] = oneGiven ? NameTotal + 1 : NameTotal;
    num[3] = SurTotal + NameTotal;

    TVadLayout &sky = Layout.Layout[0];
    TVadLayout &man = Layout.Layout[1];
    TVadLayout &earth = Layout.Layout[2];
    if (S == 2) {
        sky.IWord = Words[1].Unicode;
        sky.YWord = Words[0].Unicode;
    } else {
        sky.IWord = Words[0].tIWord;
        sky.YWord = Words[0].tYWord;
    }
    earth.IWord = Words[N - 1].tIWord;
    earth.YWord = Words[N - 1].tYWord;
    // A single given character has no second one to show, so man borrows from earth and sky; both
    // must be filled before this point.
    if (oneGiven) {
        man.IWord = earth.YWord;
        man.YWord = sky.IWord;
    } else {
        man.IWord = Words[S].tIWord;
        man.YWord = Words[S].tYWord;
    }

    for (int g = 0; g < 5; ++g) {
        TVadLayout &L = Layout.Layout[g];
        const int n = num[g];
        AccLayoutFirst(L, n, A);
        // The last digit of the man grid stands as the day stem, against which the last digit of
        // each grid is read.
        L.TenStar = AccTenStar(num[1] % 10, n % 10);
        L.FG = n % 60;
        L.ML = AccML(n, Layout.Gon9DateAdj);
        L.LL = AccLL(n, A);
        L.War = AccWar(n, A.Age);
    }

    // The changing line uses the unreduced sum. In mode 0 a surname of 9 and a total of 22 give up
    // 1, down 13 % 8 = 5 and change 22 % 6 = 4. Modes 1 and 2 differ only for a single given
    // character, whose earth grid has 1 added.
    const int total = num[3];
    int up = 0, down = 0;
    bool cast = true;
    switch (A.DivinMode) {
    case 0: up = SurTotal; down = total - SurTotal; break;
    case 1: up = total; down = total - SurTotal; break;
    case 2: up = total; down = num[2]; break;
    case 3: up = total; down = total + A.BirthHourDG; break;
    case 4:
        up = (A.BirthYear % 8) * 10 + ((A.BirthMonth * 10 + A.BirthDay) % 8);
        down = (SurDivin % 8) * 10 + (NameDivin % 8);
        break;
    default: cast = false; break;
    }
    if (cast) {
        // Floored: an unset hour branch (-1) must not index before the tables.
        Layout.DivinUp = FloorMod(up, 8);
        Layout.DivinDown = FloorMod(down, 8);
        Layout.DivinChg = FloorMod(up + down, 6);
    }
    Layout.Divin = Divin8x8[Divin8Chg1[static_cast<size_t>(Layout.DivinDown)] * 8 +
                            Divin8Chg1[static_cast<size_t>(Layout.DivinUp)]];
    Layout.Gon9Layout = Gon9LayoutOf(total);
}

void AccCompLayout(TCompLayout &Layout, const TVadWordAry &Words, int MasAll, int All, const TNameAccArgs &A)
{
    Layout.Init();
    Layout.CompMasAll = MasAll;
    Layout.CompAll = All;
    // Past the records a character counts 0 strokes.
    auto stroke = [&Words](int k) { return k >= 0 && k < NameWordCount ? Words[k].Stroke : 0; };
    int MasTotal = 0;
    for (int k = 0; k < MasAll; ++k)
        MasTotal += stroke(k);
    int SubTotal = 0;
    // The sub name starts where the main name ends, so each record is counted in one of the two
    // sums, and the third grid is their total.
    for (int k = std::max(MasAll, 0); k < All; ++k)
        SubTotal += stroke(k);
    const std::array<int, 3> num = {MasTotal, SubTotal, MasTotal + SubTotal};
    for (int g = 0; g < 3; ++g)
        AccLayoutFirst(Layout.Layout[g], num[g], A);
}
