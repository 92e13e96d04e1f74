/*
 * Paints the larger BaZi tables by laying a text grid over the target rectangle and filling it
 * cell by cell. The painters keep no state of their own: they read the natal chart and its options
 * through the root object, turn pillar, stem and branch numbers into texts, and draw the frame and
 * inner lines last so that these lie over the fills. Cells holding several names go through a text
 * box that is opened, filled and then shown, in that order. The twelve-column tables keep column
 * 12 for captions. MpShowBgFG6TSHi also changes the engine, because it has the relation memos
 * rebuilt before printing them.
 */
#include "charts/MpShowBgTables.h"

#include "charts/MpShow.h"
#include "charts/MpShowFG.h"
#include "charts/MpShowBgBlocks.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "calendar/Date.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <algorithm>
#include <cmath>

namespace mpbgtables {

constexpr TAlphaColor btTomato = 0xFFFF6347;
constexpr TAlphaColor btDarkOrange = 0xFFFF8C00;
constexpr TAlphaColor btDarkGreen = 0xFF006400;
constexpr TAlphaColor btLemon = 0xFFFFFACD;
constexpr TAlphaColor btHoneydew = 0xFFF0FFF0;

// Text of the life stage of stem TG at branch DG. The counting rule comes from BgLive12Mode, so
// the tables using this helper follow that option together.
QString btLiveStage(const TVadFate &F, int TG, int DG)
{
    return OptAt(F.VadFateOp->CSShowStr, AccLive12(-1, TG, DG, F.VadFateOp->BgLive12Mode));
}

// A text box of vertical columns over one cell, as the star and hint cells use.
TTextBox btColumnBox(const QRectF &R, float FontSize)
{
    TTextBox box = TTextBox::Create(R, TShowVH::Vert, FontSize * 0.1f, 0.05f, true, 0.66f);
    // The box is handed back with its update still open; btShow closes it, so texts belong between
    // the two calls.
    box.BeginUpdate();
    return box;
}

// The spacing value is scaled from FontSize and not from Size, so a separator printed at 0.3 of
// the font gets the same value as the names around it.
void btAdd(TTextBox &Box, const QString &Str, TShowPosition Pos, float FontSize, bool NewLine, float Size,
           TAlphaColor Color)
{
    Box.AddText(Str, Pos, FontSize * 0.05f, 0, NewLine, false, Size, Color);
}

// Closes the update opened by btColumnBox and then paints, so this is the last call for a box.
void btShow(Canvas &C, TTextBox &Box)
{
    Box.EndUpdate();
    Box.ShowText(C, 1);
}

} // namespace mpbgtables


int BgYearGod(const TVadFate &Fate, int b)
{
    using namespace mpbgtables;
    const int y = Fate.MyData->FateDate->P4[0].DG();
    // Swapping the two arguments reverses the counting direction, which is the whole difference
    // between the modes.
    return Fate.VadFateOp->TaiSacMode == 0 ? TaiSac(y, b) : TaiSac(b, y);
}

// Works from one of two sources: the prepared text when ShowBgGod is set, otherwise the 52 star
// counters of the row. A row outside the table gives an empty list, so callers can loop over the
// result without checking.
QStringList BgGodNames(const TVadFate &Fate, int Row)
{
    using namespace mpbgtables;
    QStringList names;
    if (Row < 0 || Row >= int(Fate.God.size()))
        return names;
    if (Fate.ShowBgGod) {
        // Empty pieces, such as the one after a trailing separator, are dropped so that they take
        // up no room in the cell.
        for (const QString &s : Fate.BgGodStr[Row].split(QStringLiteral("．")))
            if (!s.isEmpty())
                names << s;
        return names;
    }
    const TVadFateOp &Op = *Fate.VadFateOp;
    for (int n = 0; n < 52; ++n)
        if (Fate.God[Row][n] > 0 && Op.GodShow[n])
            names << Op.GodShowStr[n];
    return names;
}

// Spirit stars under the four pillars, one text box per pillar with the names in alternating
// colours. The font shrinks per column when the names would not fit at FontSize1.
void MpShowBgFG4SSHi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float FontSize1)
{
    using namespace mpbgtables;
    const TVadFate &F = *DidIriz_.VadFate;
    const TTextGrid g = TTextGrid::Create(Rect1, 4, 1);
    // With HourGood set the loop ends at pillar 2, and the column of pillar 3 stays blank.
    const int last = F.MyData->HourGood ? 2 : 3;
    int k = 0; // colours alternate across the columns
    for (int i = 0; i <= last; ++i) {
        const QStringList names = BgGodNames(F, 12 + i);
        // Counts the characters to place, with two per gap standing in for the separator. A count
        // of zero skips the column, which also protects the division below.
        const int n = int(names.join(QStringLiteral("..")).size());
        if (n == 0)
            continue;
        // Gives every character a square of equal area: a cell of 40 by 200 with 20 characters
        // allows sqrt(8000 / 20) = 20, and a smaller FontSize1 still wins.
        const float size = std::min<float>(FontSize1, std::sqrt(g.OneW * g.OneH / n));
        TTextBox box = btColumnBox(g.ToRect(MpFGColumn(DidIriz_, i, 3), 0, 1, 1), size);
        for (const QString &s : names) {
            btAdd(box, s, TShowPosition::RightTop, size, false, size, k++ % 2 == 0 ? MpColor::Blue : MpColor::Purple);
            btAdd(box, FG6TSStr[2], TShowPosition::RightTop, size, false, size * 0.3f, MpColor::Red);
        }
        btShow(Canvas1, box);
    }
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 3, 0, 1);
}

// Three facts per pillar: from the left top the stage of the pillar's own stem on its branch and
// the pair of void branches, and from the right top the stage of the day chart's stem dm on the
// same branch.
void MpShowBgFG4CSHi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float FontSize1)
{
    using namespace mpbgtables;
    const TVadFate &F = *DidIriz_.VadFate;
    const TTextGrid g = TTextGrid::Create(Rect1, 4, 1);
    const int last = F.MyData->HourGood ? 2 : 3;
    const int dm = MpDayMas(DidIriz_, *F.MyData->FateDate);
    const float f = FontSize1;
    constexpr TShowPosition L = TShowPosition::LeftTop;
    for (int i = 0; i <= last; ++i) {
        const TPillar &P = F.MyData->FateDate->P4[i];
        TTextBox box = btColumnBox(g.ToRect(MpFGColumn(DidIriz_, i, 3), 0, 1, 1), f);
        btAdd(box, MpBgMiscStr[57], L, f, false, f, MpColor::DarkBlue);
        btAdd(box, btLiveStage(F, P.TG(), P.DG()), L, f, false, f, btDarkGreen);
        btAdd(box, FG6TSStr[2], L, f, false, f * 0.3f, MpColor::Red);
        btAdd(box, DateLabelStr[i] + MpDivinMiscStr[25], L, f, false, f, MpColor::DarkBlue);
        btAdd(box, BgSpaceDiePair(SpaceDie(P.FG())), L, f, false, f, MpColor::Brown);
        btAdd(box, btLiveStage(F, dm, P.DG()), TShowPosition::RightTop, f, false, f, MpColor::Purple);
        btShow(Canvas1, box);
    }
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 3, 0, 1);
}

void MpShowBgFG6TSHi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float FontSize1, const TPillar &BigPP,
                     const TPillar &YearPP)
{
    using namespace mpbgtables;
    TVadFate &F = *DidIriz_.VadFate;
    // Must run before the memos are read: it refills TGMemo, DGMemo1 and DGMemo2 in the shared
    // engine for these luck and year pillars, and later readers see the new texts.
    F.AccFG6TS(true, &BigPP, &YearPP);
    const TTextGrid g = TTextGrid::Create(Rect1, 1, 1);
    const float f = FontSize1;
    constexpr TShowPosition R = TShowPosition::RightTop;
    TTextBox box = btColumnBox(g.ToRect(0, 0, 1, 1), f);
    btAdd(box, FG6TSStr[0], R, f, false, f, MpColor::Black);
    if (F.TGMemo.isEmpty())
        btAdd(box, HaveStr[0], R, f, false, f, MpColor::Grey);
    else
        btAdd(box, F.TGMemo, R, f, false, f, MpColor::Blue);
    btAdd(box, QStringLiteral(" "), R, f, true, f, MpColor::Black);
    btAdd(box, FG6TSStr[1], R, f, true, f, MpColor::Black);
    btAdd(box, F.DGMemo1, R, f, false, f, MpColor::Green);
    btAdd(box, F.DGMemo2, R, f, true, f, MpColor::Red);
    // The placeholder appears when both branch memos are empty; one filled memo is enough to
    // suppress it.
    if (F.DGMemo1.isEmpty() && F.DGMemo2.isEmpty())
        btAdd(box, HaveStr[0], R, f, false, f, MpColor::Grey);
    btShow(Canvas1, box);
    g.DrawBorder(Canvas1, 1.5f, 0);
}

// One strip of twelve year gods. With TSStartType1 set, the columns stand for branches and show
// the god of each; otherwise they show the sequence of gods itself, starting from god 1.
void MpShowBgTS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int TSStartType1, int TSShowType1)
{
    using namespace mpbgtables;
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TTextGrid g = TTextGrid::Create(Rect1, 13, 1);
    g.FillRect(Canvas1, 0, 0, 13, 1, btHoneydew);
    BgTextV(Canvas1, g, 12, 0, 1, 1, MpBgMiscStr[31], MpColor::Black);
    const std::array<QString, 12> none{};
    // An unknown TSShowType1 falls back to twelve empty names.
    const std::array<QString, 12> &list = OptAt(Op.TaisaShowStr, TSShowType1, none);
    const TAlphaColor color = TSShowType1 != 0 ? MpColor::Blue : btDarkGreen;
    for (int i = 0; i < 12; ++i) {
        int god, col = i;
        if (TSStartType1 != 0) {
            // Branches run backwards from column 0: columns 0, 1 and 2 hold branches 0, 11 and 10.
            god = BgYearGod(F, (12 - i) % 12);
        } else {
            // Both directions begin at god 1. Column step 2 gives god 3 when counting forward and
            // 13 - 2 = 11 when counting backward.
            god = Op.TaiSacMode == 0 ? (i + 1) % 12 : (13 - i) % 12;
            if (DidIriz_.SysOp->ShowFlowOrder == 0)
                col = 11 - i;
        }
        BgTextV(Canvas1, g, col, 0, 1, 1, OptAt(list, god), color);
    }
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 12, 0, 1);
}

// Long vertical texts, one column per branch: the description of the year god when ShowType1 is
// set, otherwise the spirit stars, taken whole from the prepared text or joined from BgGodNames.
void MpShowBgSSTS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int ShowType1)
{
    using namespace mpbgtables;
    const TVadFate &F = *DidIriz_.VadFate;
    TTextGrid g = TTextGrid::Create(Rect1, 13, 16);
    if (ShowType1 != 0)
        BgTextV(Canvas1, g, 12, 7, 1, 2, MpBgMiscStr[33], MpColor::Black);
    else
        BgTextV(Canvas1, g, 12, 6, 1, 4, MpBgMiscStr[11], MpColor::Black);
    // Changed after the captions are drawn, so they keep the grid's default alignment while the
    // long texts are aligned to the leading edge.
    g.VTextAlign = TTextAlign::Leading;
    for (int i = 0; i < 12; ++i) {
        const int b = (12 - i) % 12;
        if (ShowType1 != 0) {
            BgTextV(Canvas1, g, i, 0, 1, 16, TaisaDoc0Str[BgYearGod(F, b)], MpColor::DarkBlue);
        } else if (F.ShowBgGod) {
            BgTextV(Canvas1, g, i, 0, 1, 16, F.BgGodStr[b], MpColor::Brown);
        } else {
            QString s;
            for (const QString &n : BgGodNames(F, b))
                s += n + MpBgMiscStr[14];
            BgTextV(Canvas1, g, i, 0, 1, 16, s, MpColor::Brown);
        }
    }
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 12, 0, 16);
}

// Sixty years in five blocks of twelve, each block with a row for age, stem and branch. Below
// them, rows 17 to 19 hold a branch counted from the life palace and the life stage. AgeStart
// shifts the age labels only; the pillars begin with that of the birth year.
void MpShowBgYear60(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int AgeStart)
{
    using namespace mpbgtables;
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadDate &B = *F.MyData->FateDate;
    const TTextGrid g = TTextGrid::Create(Rect1, 13, 20);
    const bool leftFirst = DidIriz_.SysOp->ShowFlowOrder != 0;
    const int dm = MpDayMas(DidIriz_, *F.MyData->FateDate);
    const int yearFG = B.P4[0].FG();
    const int yearDG = B.P4[0].DG();
    const int life = B.MainPP.DG();
    const bool taiSacBack = F.VadFateOp->TaiSacMode != 0;
    for (int j = 0; j < 5; ++j) {
        g.FillRect(Canvas1, 0, 3 * j, 13, 1, btLemon);
        BgText(Canvas1, g, 12, 3 * j, 1, 1, MpBgMiscStr[28], MpColor::Black);
        BgTextV(Canvas1, g, 12, 3 * j + 1, 1, 2, MpBgMiscStr[51], MpColor::Black);
    }
    BgText(Canvas1, g, 12, 17, 1, 1, MpBgMiscStr[30], MpColor::Black);
    BgTextV(Canvas1, g, 12, 18, 1, 2, MpBgMiscStr[9], MpColor::Black);
    for (int i = 0; i < 12; ++i) {
        const int col = leftFirst ? i : 11 - i;
        for (int j = 0; j < 5; ++j) {
            // Ages wrap at one hundred: AgeStart 60 with i = 5 and j = 3 gives 101, shown as 01. A
            // start below 60 prints plain numbers without the leading zero.
            const int age = FloorMod(i + 12 * j + AgeStart, 100);
            const QString ageText =
                AgeStart < 60 ? QString::number(age) : QStringLiteral("%1").arg(age, 2, 10, QLatin1Char('0'));
            BgText(Canvas1, g, col, 3 * j, 1, 1, ageText, col % 2 != 0 ? btTomato : MpColor::Brown, -0.9f);
            // Without a year pillar the ages still appear, but stems and branches are left out.
            if (yearFG < 0)
                continue;
            // Year pillar 40 with i = 3 and j = 2 gives 67, so pillar 7 with stem 7 and branch 7.
            // Going down one block adds 12, so a column keeps its branch while its stem moves on
            // by two.
            const int fg = FloorMod(i + 12 * j + yearFG, 60);
            const int tg = fg % 10, dg = fg % 12;
            // Years whose stem equals the day stem stand out as white on grey instead of taking a
            // ten-star colour.
            if (F.BgTG >= 0 && tg == dm) {
                g.DrawBlockText(Canvas1, col, 3 * j + 1, 1, 1, StemStr[tg], 0.9f, MpColor::Grey, MpColor::White, 0.03f);
            } else {
                SetTenStarColor(DidIriz_, Canvas1, TGFive(tg), AccTenStar(dm, tg));
                g.DrawText(Canvas1, col, 3 * j + 1, 1, 1, StemStr[tg], 0.9f);
            }
            SetTenStarColor(DidIriz_, Canvas1, DGFive(dg), AccTenStar(dm, DgHideBase(dg, 0)));
            g.DrawText(Canvas1, col, 3 * j + 2, 1, 1, BranStr[dg], 0.9f);
            ShowSpaceDieBg(DidIriz_, Canvas1, g.ToRect(col, 3 * j + 2, 1, 1), dg);
        }
        if (life >= 0) {
            // Counts from the life branch in the direction of TaiSacMode: life 2 and i = 5 give
            // branch 7 one way and branch 9 the other.
            const int b = taiSacBack ? FloorMod(i + life, 12) : FloorMod(life - i + 12, 12);
            BgText(Canvas1, g, col, 17, 1, 1, BranStr[b], btDarkOrange);
            ShowSpaceDieBg(DidIriz_, Canvas1, g.ToRect(col, 17, 1, 1), b);
        }
        if (yearDG >= 0)
            BgTextV(Canvas1, g, col, 18, 1, 2, btLiveStage(F, dm, (i + yearDG) % 12).left(2), MpColor::Purple);
    }
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 12, 0, 20);
    for (int j = 0; j < 5; ++j)
        g.DrawLine(Canvas1, 0, 3 * j + 1, 13, 3 * j + 1);
    for (int y : {3, 6, 9, 12, 15, 17, 18})
        g.DrawLine(Canvas1, 0, y, 13, y);
}

// Twelve columns, one per branch in descending order from branch 0, with the palace name, life
// stage and a red branch derived from the year god. Rows 5 to 22 receive no text here except for
// the caption in column 12.
void MpShowBgSS12(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgtables;
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TTextGrid g = TTextGrid::Create(Rect1, 13, 25);
    const int dm = MpDayMas(DidIriz_, *F.MyData->FateDate);
    const int life = F.MyData->FateDate->MainPP.DG();
    const std::array<QString, 12> none{};
    const std::array<QString, 12> &gons = OptAt(Op.TaisaGonShowStr, F.MyData->Sex, none);
    BgText(Canvas1, g, 12, 0, 1, 1, MpBgMiscStr[58], MpColor::Black);
    BgTextV(Canvas1, g, 12, 1, 1, 2, MpBgMiscStr[59], MpColor::Black);
    BgText(Canvas1, g, 12, 3.5f, 1, 1, MpBgMiscStr[9], MpColor::Black);
    BgTextV(Canvas1, g, 12, 13, 1, 4, MpBgMiscStr[11], MpColor::Black);
    BgTextV(Canvas1, g, 12, 23, 1, 2, MpBgMiscStr[47], MpColor::Black);
    for (int i = 0; i < 12; ++i) {
        const int b = (12 - i) % 12;
        BgText(Canvas1, g, i, 0, 1, 1, BranStr[b], MpColor::Brown);
        ShowSpaceDieBg(DidIriz_, Canvas1, g.ToRect(i, 0, 1, 1), b);
        BgTextV(Canvas1, g, i, 3, 1, 2, btLiveStage(F, dm, b).left(2), MpColor::Purple);
        // Palace names and the bottom row both count from the life branch, so without one the
        // column ends after branch and stage.
        if (life < 0)
            continue;
        // The palace is the distance from this branch up to the life branch: life 2 and branch 5
        // give 9.
        BgTextV(Canvas1, g, i, 1, 1, 2, OptAt(gons, FloorMod(life - b + 12, 12)), MpColor::Blue);
        const int god = BgYearGod(F, b);
        if (god >= 0) {
            // God 0 lands one branch past the life branch and later gods step backwards: life 2
            // and god 4 give 11.
            const int keep = FloorMod(life - god + 13, 12);
            BgTextV(Canvas1, g, i, 23, 1, 2, BranStr[keep], MpColor::Red);
            ShowSpaceDieBg(DidIriz_, Canvas1, g.ToRect(i, 23, 1, 2), keep);
        }
    }
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 12, 0, 25);
    for (int y : {1, 3, 5, 7, 23})
        g.DrawLine(Canvas1, 0, y, 13, y);
}
