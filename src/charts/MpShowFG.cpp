/*
 * Draws stem-and-branch pillars as tall columns, wide rows, compact columns under headers, single
 * lines and age cells, and assembles whole charts from them. A pillar painter lays a TTextGrid
 * over its rectangle, builds a Ctx around the reference stem, and hands both to the shared
 * helpers, which colour text by element and ten god. The birth-chart builders replace the hour
 * pillar with a placeholder when HourGood is set, and draw borders after the cells. Ctx
 * dereferences VadFate, its VadFateOp and SysOp, so these must exist even when a divination date
 * is painted. Fill, font and stroke are canvas-wide state, so set them before drawing.
 */
#include "charts/MpShowFG.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

namespace {

using namespace MpColor;

constexpr float BlockRadius = 0.03f;

const TTextFontStyles BoldStyle(TTextFontStyle::Bold);

// What a pillar painter reads again and again.
struct Ctx {
    TDidIriz &R;
    TVadFate &F;
    TVadFateOp &O;
    TSysOp &S;
    // Ten gods are measured from this stem. The caller chooses it, so a chart can use either the
    // day stem of its own pillars or the one resolved by MpDayMas.
    int DayMas;
    explicit Ctx(TDidIriz &Root, int DayMas1)
        : R(Root), F(*Root.VadFate), O(*Root.VadFate->VadFateOp), S(*Root.SysOp), DayMas(DayMas1)
    {
    }
    // BgTG only switches the highlight on; the comparison is with DayMas, which can differ because
    // MpDayMas prefers F.DayMas over BgTG. Any equal stem counts, so one in the year pillar or
    // hidden inside a branch is highlighted as well.
    bool highlighted(int Stem) const { return F.BgTG >= 0 && Stem >= 0 && Stem == DayMas; }
    int tenOfStem(int Stem) const { return AccTenStar(DayMas, Stem); }
    // A ten god is a relation between two stems, so the stem that DgHideBase gives at index 0
    // stands in for the branch.
    int tenOfBranch(int Branch) const { return AccTenStar(DayMas, DgHideBase(Branch, 0)); }
    QString tenShow(int Ten) const { return OptAt(O.TenStarShowStr, Ten); }
    // The reference stem is a parameter because the painters need two readings: against DayMas,
    // and against the pillar's own stem. The second is printed with MpBgMiscStr[10] in front to
    // tell them apart.
    QString stage(int Stem, int Branch) const
    {
        return OptAt(O.CSShowStr, AccLive12(-1, Stem, Branch, O.BgLive12Mode));
    }
    QString masText() const { return MpBgMiscStr[4]; }
};

// Resets the dash along with colour and thickness, because the row layouts switch the shared
// stroke to dashes and the lines drawn next must not inherit them.
void lineStroke(Canvas &C)
{
    C.Stroke.Color = Grey;
    C.Stroke.Thickness = RetinaScale;
    C.Stroke.Dash = sdSolid;
}

// A pillar stem: the grey block when it is the highlighted day master, else
// bold in its pillar colour.
void drawPillarStem(const Ctx &X, Canvas &C, const TTextGrid &g, float x, float y, float w, float h, int Stem,
                    float Scale)
{
    // The block takes its colours as arguments and this path returns without setting the fill, so
    // a caller must choose a fill colour again before its next text.
    if (X.highlighted(Stem)) {
        g.DrawBlockText(C, x, y, w, h, StemStr[Stem], Scale, Grey, White, BlockRadius);
        return;
    }
    C.Fill.Color = FGColor(X.R, TGFive(Stem), X.tenOfStem(Stem), true, Black);
    g.DrawText(C, x, y, w, h, StemStr[Stem], Scale);
}

// Unlike a stem, a branch never gets the highlight block, even when its hidden stem equals the day
// master. ShowSpaceDieBg receives the same cell as the text, so both move together when the layout
// changes.
void drawPillarBranch(const Ctx &X, Canvas &C, const TTextGrid &g, float x, float y, float w, float h, int Branch,
                      float Scale)
{
    C.Fill.Color = FGColor(X.R, DGFive(Branch), X.tenOfBranch(Branch), true, Black);
    g.DrawText(C, x, y, w, h, BranStr[Branch], Scale);
    ShowSpaceDieBg(X.R, C, g.ToRect(x, y, w, h), Branch);
}

// A hidden or annotation stem coloured by its ten god.
void drawTenStem(const Ctx &X, Canvas &C, const TTextGrid &g, float x, float y, float w, float h, int Stem, float Scale)
{
    if (X.highlighted(Stem)) {
        g.DrawBlockText(C, x, y, w, h, StemStr[Stem], Scale, Grey, White, BlockRadius);
        return;
    }
    SetTenStarColor(X.R, C, TGFive(Stem), X.tenOfStem(Stem));
    g.DrawText(C, x, y, w, h, StemStr[Stem], Scale);
}

// The branch's hidden stems from column x leftwards, each over its ten god.
void drawHiddenStems(const Ctx &X, Canvas &C, const TTextGrid &g, int Branch, float x, float y)
{
    // Slots run right to left: from x = 2 they fall in columns 2, 1 and 0, so x needs two more
    // columns to its left. A negative entry is skipped without ending the loop, and its column
    // stays empty instead of being closed up. A slot is three rows high, one for the stem and two
    // for the ten god.
    for (int i = 0; i <= 2; ++i) {
        const int h = DgHideShow(Branch, i);
        if (h < 0)
            continue;
        drawTenStem(X, C, g, x - i, y, 1, 1, h, 0.9f);
        const int ten = X.tenOfStem(h);
        SetTenStarColor(X.R, C, TGFive(h), ten);
        g.DrawTextV(C, x - i, y + 1, 1, 2, X.tenShow(ten), 0.9f);
    }
}

// The branch's hidden stems (AsStems) or their one-character ten gods, one
// cell each from (x, y) in steps of (dx, dy).
void drawHiddenShort(const Ctx &X, Canvas &C, const TTextGrid &g, int Branch, bool AsStems, float x, float y,
                     float dx, float dy, float Scale)
{
    // The caller needs room for three cells in the step direction: (0, 1) stacks them downwards,
    // (1, 0) runs them to the right. The position follows the index i, so a skipped entry leaves a
    // gap. The highlight block can appear only in the AsStems form, since it comes from
    // drawTenStem.
    for (int i = 0; i <= 2; ++i) {
        const int h = DgHideShow(Branch, i);
        if (h < 0)
            continue;
        if (AsStems) {
            drawTenStem(X, C, g, x + i * dx, y + i * dy, 1, 1, h, Scale);
        } else {
            const int ten = X.tenOfStem(h);
            SetTenStarColor(X.R, C, TGFive(h), ten);
            g.DrawText(C, x + i * dx, y + i * dy, 1, 1, TenStar1Str[ten], Scale);
        }
    }
}

// The day-master label or the stem's ten god, vertical.
void drawSideLabel(const Ctx &X, Canvas &C, const TTextGrid &g, float x, float y, float w, float h, int Stem,
                   bool IsMas)
{
    // The day-master pillar gets a label in place of a ten god, since the stem would only be
    // compared with the reference. The block form shows that BgTG is in force; otherwise the plain
    // grey label is used.
    if (IsMas) {
        if (X.F.BgTG >= 0) {
            g.DrawBlockTextV(C, x, y, w, h, MpBgMiscStr[60], 0.9f, Grey, White, BlockRadius);
        } else {
            C.Fill.Color = Grey;
            g.DrawTextV(C, x, y, w, h, X.masText(), 0.9f);
        }
        return;
    }
    const int ten = X.tenOfStem(Stem);
    SetTenStarColor(X.R, C, TGFive(Stem), ten);
    g.DrawTextV(C, x, y, w, h, X.tenShow(ten), 0.9f);
}

} // namespace

// Resolves the reference stem by precedence: F.DayMas, then F.BgTG, then the stem of the date's
// third pillar. Zero is a valid stem, so unset has to be negative: DayMas = -1 with BgTG = 0
// yields 0 whatever the date is.
int MpDayMas(TDidIriz &DidIriz_, const TVadDate &Date1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    if (F.DayMas >= 0)
        return F.DayMas;
    if (F.BgTG >= 0)
        return F.BgTG;
    return Date1.P4[2].TG();
}

// Order 1 keeps the pillar index as the column; any other value mirrors it, so with Last = 3 the
// pillars 0, 1, 2, 3 land in columns 3, 2, 1, 0. Last is the highest index, not the count: passing
// 4 for four pillars would push the first one outside the grid.
int MpFGColumn(TDidIriz &DidIriz_, int i, int Last)
{
    return DidIriz_.SysOp->ShowFGOrder == 1 ? i : Last - i;
}

// ---- A. one pillar as a column ----

void MpShowFG1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1, int P1, bool IsMas,
               bool IsBg5)
{
    // An index outside P4 paints nothing and leaves the canvas state untouched.
    if (P1 < 0 || P1 >= int(VadDate1.P4.size()))
        return;
    const TPillar &P = IsBg5 ? VadDate1.P5[P1] : VadDate1.P4[P1];
    // Five-pillar mode takes the third stem of P5 directly, so the overrides in MpDayMas do not
    // change its ten gods.
    const Ctx X(DidIriz_, IsBg5 ? VadDate1.P5[2].TG() : MpDayMas(DidIriz_, VadDate1));
    // Two header rows push the body down in five-pillar mode. The body itself takes eight rows
    // from t: label to t + 2, stem to t + 3.5, branch to t + 5, hidden stems to t + 6 and their
    // ten gods to t + 8. That gives the grid heights of 10 and 8, so a new row must be added in
    // both places.
    const int t = IsBg5 ? 2 : 0;
    const int stem = P.TG(), branch = P.DG();
    const TTextGrid g = TTextGrid::Create(Rect1, 3, IsBg5 ? 10 : 8);
    Canvas1.Font.Style &= ~BoldStyle;
    if (IsBg5) {
        Canvas1.Fill.Color = Black;
        g.DrawTextV(Canvas1, 1, 0, 1, 1, Bg5Str[P1], 0.9f);
        const int iy = IY1(branch);
        Canvas1.Fill.Color = iy == 1 ? Red : Blue;
        g.DrawText(Canvas1, 1, 1, 1, 1, IYSymbol1Str[iy], 0.9f);
    }
    drawSideLabel(X, Canvas1, g, 1, t, 1, 2, stem, IsMas);

    Canvas1.Font.Style |= BoldStyle;
    drawPillarStem(X, Canvas1, g, 0.75f, t + 2, 1.5f, 1.5f, stem, -0.85f);
    drawPillarBranch(X, Canvas1, g, 0.75f, t + 3.5f, 1.5f, 1.5f, branch, -0.85f);
    Canvas1.Font.Style &= ~BoldStyle;

    // Zero hides the notes on both sides, so LastFGLeftShowType has an effect only while this is
    // nonzero.
    const int right = X.S.LastFGRightShowType;
    if (right != 0) {
        Canvas1.Fill.Color = Silver;
        if (X.S.LastFGLeftShowType == 0)
            g.DrawText(Canvas1, 0, t + 3, 1, 1, FiveStr[P.GetFive()], 0.7f);
        else
            g.DrawTextV(Canvas1, 0, t + 2, 1, 3, FiveSoundStr[P.GetFive60()], 0.7f);
    }
    Canvas1.Fill.Color = Silver;
    switch (right) {
    case 1:
        g.DrawText(Canvas1, 2, t + 2, 1, 1.5f, FiveStr[P.GetFiveTG()], 0.7f);
        g.DrawText(Canvas1, 2, t + 3.5f, 1, 1.5f, FiveStr[P.GetFiveDG()], 0.7f);
        // These two values belong to the whole chart, not to one pillar, so they are printed once,
        // beside the day-master label. That label sits in column 1, which leaves columns 2 and 0
        // free for them.
        if (IsMas && X.O.BgLayoutWonSUSMode == 3) {
            Canvas1.Fill.Color = Green;
            g.DrawTextV(Canvas1, 2, t, 1, 2, LDRLayoutStr[X.F.LDRLayout], 0.9f);
            Canvas1.Fill.Color = Red;
            g.DrawTextV(Canvas1, 0, t, 1, 2, QString::number(X.F.LDRNum), 0.9f);
        }
        break;
    case 2:
        // A negative value is not printed and its cell stays blank, while the branch note below is
        // still drawn.
        if (P.GetSKFive() >= 0)
            g.DrawText(Canvas1, 2, t + 2, 1, 1.5f, QString::number(P.GetSKFive()), 0.9f);
        g.DrawText(Canvas1, 2, t + 3.5f, 1, 1.5f, BigNumCStr[P.GetSKYun()], 0.7f);
        if (IsMas)
            g.DrawTextV(Canvas1, 2, t, 1, 2, MpBgMiscStr[53], 0.7f);
        break;
    case 3:
        g.DrawText(Canvas1, 2, t + 2, 1, 1.5f, QString::number(OptAt(TGtsData, stem)), 0.9f);
        g.DrawText(Canvas1, 2, t + 3.5f, 1, 1.5f, QString::number(OptAt(DGtsData, branch)), 0.9f);
        if (IsMas)
            g.DrawTextV(Canvas1, 2, t, 1, 2, MpBgMiscStr[54], 0.7f);
        break;
    case 4:
        g.DrawTextV(Canvas1, 2, t + 2, 1, 3, X.stage(X.DayMas, branch), 0.7f);
        break;
    case 5:
        g.DrawTextV(Canvas1, 2, t + 2, 1, 3, MpBgMiscStr[10] + X.stage(stem, branch), 0.7f);
        break;
    default:
        break;
    }

    drawHiddenStems(X, Canvas1, g, branch, 2, t + 5);

    lineStroke(Canvas1);
    if (IsBg5) {
        g.DrawLine(Canvas1, 0, 1, 3, 1);
        g.DrawLine(Canvas1, 0, 2, 3, 2);
    }
    // No line is drawn at t + 3.5, so stem and branch share one box.
    for (int y : {t + 2, t + 5, t + 6})
        g.DrawLine(Canvas1, 0, y, 3, y);
}

// ---- B. one pillar as a row ----

void MpShowFG1V(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1, int P1, bool IsMas,
                int TGSize)
{
    if (P1 < 0 || P1 >= int(VadDate1.P4.size()))
        return;
    const TPillar &P = VadDate1.P4[P1];
    const Ctx X(DidIriz_, MpDayMas(DidIriz_, VadDate1));
    const int stem = P.TG(), branch = P.DG();
    // TGSize widens the label area on the left and shifts everything else. With 2 there are 14
    // columns: label in 1, stem 3 to 7, branch 7 to 11, hidden stems in 13, 12 and 11. With 0
    // there are 12: label in 0, stem 1 to 5, branch 5 to 9. MpShowFG1V_HourGood hard-codes the
    // 14-column form and must be kept in step.
    const float s = TGSize, e = s + 1;
    const TTextGrid g = TTextGrid::Create(Rect1, TGSize + 12, 3);
    Canvas1.Font.Style &= ~BoldStyle;
    drawSideLabel(X, Canvas1, g, TGSize == 2 ? 1 : 0, 0, 1, 3, stem, IsMas);

    Canvas1.Font.Style |= BoldStyle;
    drawPillarStem(X, Canvas1, g, e, 0, 4, 3, stem, -0.8f);
    drawPillarBranch(X, Canvas1, g, s + 5, 0, 4, 3, branch, -0.8f);
    Canvas1.Font.Style &= ~BoldStyle;

    const int right = X.S.LastFGRightShowType;
    Canvas1.Fill.Color = Silver;
    if (right != 0) {
        if (X.S.LastFGLeftShowType == 0)
            g.DrawText(Canvas1, e, 1, 1, 1, FiveStr[P.GetFive()], 0.7f);
        else
            g.DrawTextV(Canvas1, e, 0, 1, 3, FiveSoundStr[P.GetFive60()], 0.7f);
    }
    // The extra labels use columns 0 and 2, which are free only in the wide form; at TGSize 0
    // column 2 already belongs to the stem.
    const bool labels = TGSize > 0 && IsMas;
    switch (right) {
    case 1:
        g.DrawText(Canvas1, s + 4, 1.5f, 1, 1.5f, FiveStr[P.GetFiveTG()], 0.7f);
        g.DrawText(Canvas1, s + 8, 1.5f, 1, 1.5f, FiveStr[P.GetFiveDG()], 0.7f);
        if (labels && X.O.BgLayoutWonSUSMode == 3) {
            Canvas1.Fill.Color = Green;
            g.DrawTextV(Canvas1, 2, 0, 1, 2, LDRLayoutStr[X.F.LDRLayout], 0.9f);
            Canvas1.Fill.Color = Red;
            g.DrawTextV(Canvas1, 0, 0, 1, 2, QString::number(X.F.LDRNum), 0.9f);
        }
        break;
    case 2:
        if (P.GetSKFive() >= 0)
            g.DrawText(Canvas1, s + 4, 1.5f, 1, 1.5f, QString::number(P.GetSKFive()), 0.9f);
        g.DrawText(Canvas1, s + 8, 1.5f, 1, 1.5f, BigNumCStr[P.GetSKYun()], 0.7f);
        if (labels)
            g.DrawTextV(Canvas1, 2, 1, 1, 2, MpBgMiscStr[53], 0.7f);
        break;
    case 3:
        g.DrawText(Canvas1, s + 4, 1.5f, 1, 1.5f, QString::number(OptAt(TGtsData, stem)), 0.9f);
        g.DrawText(Canvas1, s + 8, 1.5f, 1, 1.5f, QString::number(OptAt(DGtsData, branch)), 0.9f);
        if (labels)
            g.DrawTextV(Canvas1, 2, 1, 1, 2, MpBgMiscStr[54], 0.7f);
        break;
    case 4:
        g.DrawTextV(Canvas1, s + 8, 0, 1, 3, X.stage(X.DayMas, branch), 0.7f);
        break;
    case 5:
        g.DrawTextV(Canvas1, s + 8, 0, 1, 3, MpBgMiscStr[10] + X.stage(stem, branch), 0.7f);
        break;
    default:
        break;
    }

    drawHiddenStems(X, Canvas1, g, branch, s + 11, 0);

    lineStroke(Canvas1);
    g.DrawLine(Canvas1, s + 1, 0, s + 1, 3);
    g.DrawLine(Canvas1, s + 9, 0, s + 9, 3);
    // Only the divider between stem and branch is dashed. The stroke goes back to solid so that
    // later drawing on this canvas does not pick up the dash.
    Canvas1.Stroke.Dash = sdDash;
    g.DrawLine(Canvas1, s + 5, 0, s + 5, 3);
    Canvas1.Stroke.Dash = sdSolid;
}

// ---- C. one pillar under header rows ----

void MpShowFG1Hi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int DayMas1, const TPillar &P1, int MasMode,
                 int BigShowType, bool ShowYearLabel, int Age1, int Year1, const QString &MonthLabel1,
                 const QString &MonthLabel2, TTextFontStyles FGFontStyle, TTextFontStyles AgeFontStyle,
                 TAlphaColor YearColor)
{
    const Ctx X(DidIriz_, DayMas1);
    const TTextFontStyles found = Canvas1.Font.Style;
    const int stem = P1.TG(), branch = P1.DG();
    // Negative means absent, so an age of 0 still gets its row.
    const bool heading = BigShowType == 2, yearRow = Year1 >= 0, ageRow = Age1 >= 0;
    // Must count exactly the conditions tested by the header calls below, because the body starts
    // at row q while the headers advance row by themselves. With Year1 = 2024, Age1 = 30 and
    // nothing else, q is 2 and the grid has seven rows: year in 0, age in 1, stem from 2 to 4,
    // branch from 4 to 6.
    const int q = int(heading) + int(ShowYearLabel) + int(yearRow) + int(!MonthLabel1.isEmpty()) +
                  int(!MonthLabel2.isEmpty()) + int(ageRow);
    const TTextGrid g = TTextGrid::Create(Rect1, 3, 5 + q);

    int row = 0;
    auto header = [&](const QString &Text, TAlphaColor Color, TTextFontStyles Style) {
        Canvas1.Font.Style = Style;
        Canvas1.Fill.Color = Color;
        g.DrawText(Canvas1, 0, row, 3, 1, Text, -0.9f);
        ++row;
    };
    if (heading)
        header(MpBgMiscStr[29], Black, found);
    if (ShowYearLabel)
        header(MpBgMiscStr[51], Black, found);
    if (yearRow)
        header(QString::number(Year1), YearColor, found);
    if (!MonthLabel1.isEmpty())
        header(MonthLabel1, Green, found);
    if (!MonthLabel2.isEmpty())
        header(MonthLabel2, Blue, found);
    if (ageRow) {
        if (BigShowType > 0)
            header(QString::number(Age1), Brown, AgeFontStyle);
        else
            header(QString::number(Age1) + AgeStr[1], Purple, AgeFontStyle);
    }

    Canvas1.Font.Style = FGFontStyle;
    drawPillarStem(X, Canvas1, g, 0, q, 2, 2, stem, 0.9f);
    drawPillarBranch(X, Canvas1, g, 0, q + 2, 2, 2, branch, 0.9f);
    Canvas1.Font.Style = found;

    const int tg = X.S.LastTGStarShowType;
    // MasMode 0 is an ordinary pillar and 1 the day master with its usual label. Other nonzero
    // values build the label from DateLabelStr[2] and the second character of masText, as the
    // divination chart does by passing -1. With BgTG set both forms show the same block.
    if (MasMode != 0) {
        if (X.F.BgTG >= 0) {
            g.DrawBlockTextV(Canvas1, 2, q, 1, 2, MpBgMiscStr[60], 0.9f, Grey, White, BlockRadius);
        } else {
            Canvas1.Fill.Color = Grey;
            const QString label = MasMode == 1 ? X.masText() : DateLabelStr[2] + X.masText().mid(1, 1);
            g.DrawTextV(Canvas1, 2, q, 1, 2, label, 0.9f);
        }
    } else if (tg == 1 || tg == 2) {
        const int ten = X.tenOfStem(stem);
        SetTenStarColor(DidIriz_, Canvas1, TGFive(stem), ten);
        g.DrawText(Canvas1, 2, q + 0.5f, 1, 1, TenStar1Str[ten], -1);
    }
    switch (tg) {
    case 1:
    case 2:
        // Three cells stacked from row q + 2 end at q + 5, which is why the grid keeps five body
        // rows although stem and branch fill only four.
        drawHiddenShort(X, Canvas1, g, branch, tg == 2, 2, q + 2, 0, 1, -1);
        break;
    case 3:
        Canvas1.Fill.Color = Grey;
        g.DrawTextV(Canvas1, 2, q + 2, 1, 3, FiveSoundStr[P1.GetFive60()], 1);
        break;
    case 4:
        Canvas1.Fill.Color = Purple;
        g.DrawTextV(Canvas1, 2, q + 2, 1, 3, X.stage(X.DayMas, branch), 1);
        break;
    case 5:
        Canvas1.Fill.Color = Green;
        g.DrawTextV(Canvas1, 2, q + 2, 1, 3, MpBgMiscStr[10] + X.stage(stem, branch), 1);
        break;
    default:
        break;
    }

    lineStroke(Canvas1);
    for (int y = 1; y <= q; ++y)
        g.DrawLine(Canvas1, 0, y, 3, y);
    Canvas1.Font.Style = found;
}

// ---- D. one pillar on one line ----

void MpShowFG1HiH1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int DayMas1, const TPillar &P1, int,
                   int, bool, int, int Year1, const QString &MonthLabel1, const QString &, TTextFontStyles FGFontStyle,
                   TTextFontStyles, TAlphaColor YearColor)
{
    // The parameter list has the same types in the same order as MpShowFG1Hi, so a caller can
    // switch between the two. The unnamed ones are ignored here, so no day-master label, age or
    // second month label appears.
    const Ctx X(DidIriz_, DayMas1);
    const TTextFontStyles found = Canvas1.Font.Style;
    const int stem = P1.TG(), branch = P1.DG();
    const TTextGrid g = TTextGrid::Create(Rect1, 10, 2);
    // Year and month label use the same cells, so a caller should supply only one: a negative year
    // or an empty label leaves the place to the other.
    if (Year1 >= 0) {
        Canvas1.Fill.Color = YearColor;
        g.DrawText(Canvas1, 0, 0, 2, 2, QString::number(Year1), -0.9f);
    }
    if (!MonthLabel1.isEmpty()) {
        Canvas1.Fill.Color = Green;
        g.DrawText(Canvas1, 0, 0, 2, 2, MonthLabel1, 0.9f);
    }
    Canvas1.Font.Style = FGFontStyle;
    drawPillarStem(X, Canvas1, g, 3, 0, 2, 2, stem, 0.9f);
    drawPillarBranch(X, Canvas1, g, 5, 0, 2, 2, branch, 0.9f);
    Canvas1.Font.Style = found;

    const int tg = X.S.LastTGStarShowType;
    switch (tg) {
    case 1:
    case 2: {
        const int ten = X.tenOfStem(stem);
        SetTenStarColor(DidIriz_, Canvas1, TGFive(stem), ten);
        g.DrawText(Canvas1, 2, 0, 1, 1, TenStar1Str[ten], -0.9f);
        // Here the hidden entries run to the right through columns 7, 8 and 9, the last three of
        // the ten.
        drawHiddenShort(X, Canvas1, g, branch, tg == 2, 7, 0, 1, 0, -0.9f);
        break;
    }
    case 3:
        Canvas1.Fill.Color = Grey;
        g.DrawText(Canvas1, 7, 0, 3, 1, FiveSoundStr[P1.GetFive60()], -0.9f);
        break;
    case 4:
        Canvas1.Fill.Color = Purple;
        g.DrawText(Canvas1, 7, 0, 3, 1, X.stage(X.DayMas, branch), -0.9f);
        break;
    case 5:
        Canvas1.Fill.Color = Green;
        g.DrawText(Canvas1, 7, 0, 3, 1, MpBgMiscStr[10] + X.stage(stem, branch), -0.9f);
        break;
    default:
        break;
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    lineStroke(Canvas1);
    g.DrawLine(Canvas1, 2, 0, 2, 2);
    Canvas1.Font.Style = found;
}

// ---- E. age over stem and branch ----

void MpShowFG1Age(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int Age1, int TG1, int DG1,
                  TAlphaColor AgeColor1)
{
    // The reference stem comes from the birth date, not from TG1, so the colours show how this
    // pillar relates to the chart's owner.
    const Ctx X(DidIriz_, MpDayMas(DidIriz_, *DidIriz_.VadFate->MyData->FateDate));
    const TTextGrid g = TTextGrid::Create(Rect1, 1, 3);
    Canvas1.Fill.Color = AgeColor1;
    // The cell is narrow, so from 100 on only the last two digits are shown, padded with a zero:
    // 105 becomes 05 and 112 becomes 12.
    const QString age = Age1 >= 100 ? QStringLiteral("%1").arg(Age1 % 100, 2, 10, QLatin1Char('0')) : QString::number(Age1);
    g.DrawText(Canvas1, 0, 0, 1, 1, age, -0.9f);
    drawTenStem(X, Canvas1, g, 0, 1, 1, 1, TG1, 0.9f);
    SetTenStarColor(DidIriz_, Canvas1, DGFive(DG1), X.tenOfBranch(DG1));
    g.DrawText(Canvas1, 0, 2, 1, 1, BranStr[DG1], 0.9f);
    ShowSpaceDieBg(DidIriz_, Canvas1, g.ToRect(0, 2, 1, 1), DG1);
    lineStroke(Canvas1);
    g.DrawLine(Canvas1, 0, 1, 1, 1);
}

// ---- F. placeholders for a missing birth hour ----

void MpShowFG1_HourGood(Canvas &Canvas1, const QRectF &Rect1)
{
    // Repeats the eight-row geometry of MpShowFG1, with the same text cells and lines at 2, 5 and
    // 6, so the placeholder lines up with neighbours in the four-pillar chart.
    const TTextGrid g = TTextGrid::Create(Rect1, 3, 8);
    Canvas1.Fill.Color = Black;
    Canvas1.Font.Style |= BoldStyle;
    g.DrawText(Canvas1, 0.75f, 2, 1.5f, 1.5f, GoodBadStr[0], 0.9f);
    g.DrawText(Canvas1, 0.75f, 3.5f, 1.5f, 1.5f, DateLabelStr[3], 0.9f);
    Canvas1.Font.Style &= ~BoldStyle;
    lineStroke(Canvas1);
    for (int y : {2, 5, 6})
        g.DrawLine(Canvas1, 0, y, 3, y);
}

void MpShowFG1V_HourGood(Canvas &Canvas1, const QRectF &Rect1)
{
    const TTextGrid g = TTextGrid::Create(Rect1, 14, 1);
    Canvas1.Fill.Color = Black;
    Canvas1.Font.Style |= BoldStyle;
    g.DrawText(Canvas1, 3, 0, 4, 1, GoodBadStr[0], -0.8f);
    g.DrawText(Canvas1, 7, 0, 4, 1, DateLabelStr[3], -0.8f);
    Canvas1.Font.Style &= ~BoldStyle;
    lineStroke(Canvas1);
    g.DrawLine(Canvas1, 3, 0, 3, 1);
    g.DrawLine(Canvas1, 11, 0, 11, 1);
    Canvas1.Stroke.Dash = sdDash;
    g.DrawLine(Canvas1, 7, 0, 7, 1);
    Canvas1.Stroke.Dash = sdSolid;
}

void MpShowFG1Hi_HourGood(Canvas &Canvas1, const QRectF &Rect1, TTextFontStyles FGFontStyle)
{
    const TTextFontStyles found = Canvas1.Font.Style;
    // Five rows match MpShowFG1Hi without any header row; beside a pillar that has headers the
    // cells would not line up.
    const TTextGrid g = TTextGrid::Create(Rect1, 3, 5);
    Canvas1.Fill.Color = Black;
    Canvas1.Font.Style = FGFontStyle | BoldStyle;
    g.DrawText(Canvas1, 0, 0, 2, 2, GoodBadStr[0], 0.9f);
    g.DrawText(Canvas1, 0, 2, 2, 2, DateLabelStr[3], 0.9f);
    Canvas1.Font.Style = found;
}

// ---- G. row builders ----

namespace {

// Starts at 1 and stops before Columns because the outer edges belong to the border the callers
// draw.
void columnLines(Canvas &C, const TTextGrid &g, int Columns)
{
    lineStroke(C);
    for (int x = 1; x < Columns; ++x)
        g.DrawLine(C, x, 0, x, g.Y);
}

void rowLines(Canvas &C, const TTextGrid &g, int From, int Rows)
{
    lineStroke(C);
    for (int y = From; y < Rows; ++y)
        g.DrawLine(C, 0, y, g.X, y);
}

} // namespace

namespace {

// The four pillars, or five with the fetal one, side by side.
void bgFGRow(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int Count)
{
    const TMyData &My = *DidIriz_.VadFate->MyData;
    const TTextGrid g = TTextGrid::Create(Rect1, Count, 1);
    for (int i = 0; i < Count; ++i) {
        // The column may be mirrored, but i still names the pillar: the tests for 2 (day) and 3
        // (hour) must use i and never the column.
        const QRectF r = g.ToRect(MpFGColumn(DidIriz_, i, Count - 1), 0, 1, 1);
        if (i == 3 && My.HourGood)
            MpShowFG1_HourGood(Canvas1, r);
        else
            MpShowFG1(DidIriz_, Canvas1, r, *My.FateDate, i, i == 2, Count == 5);
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    columnLines(Canvas1, g, Count);
}

} // namespace

void MpShowBgFG4(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    bgFGRow(DidIriz_, Canvas1, Rect1, 4);
}

void MpShowBgFG5(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    bgFGRow(DidIriz_, Canvas1, Rect1, 5);
}

void MpShowBgFG4V(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TMyData &My = *DidIriz_.VadFate->MyData;
    const TTextGrid g = TTextGrid::Create(Rect1, 1, 4);
    for (int i = 0; i <= 3; ++i) {
        const QRectF r = g.ToRect(0, i, 1, 1);
        if (i == 3 && My.HourGood) {
            // The placeholder row keeps the stem and branch columns of the others.
            const TTextGrid row = TTextGrid::Create(r, 14, 1);
            MpShowFG1V_HourGood(Canvas1, row.ToRect(0, 0, 14, 1));
        } else {
            // TGSize 2 selects the 14-column form that the placeholder row uses.
            MpShowFG1V(DidIriz_, Canvas1, r, *My.FateDate, i, i == 2, 2);
        }
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    rowLines(Canvas1, g, 1, 4);
}

void MpShowBgFG4Hi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TMyData &My = *DidIriz_.VadFate->MyData;
    const int dm = MpDayMas(DidIriz_, *My.FateDate);
    const TTextGrid g = TTextGrid::Create(Rect1, 4, 1);
    for (int i = 0; i <= 3; ++i) {
        const QRectF r = g.ToRect(MpFGColumn(DidIriz_, i, 3), 0, 1, 1);
        if (i == 3 && My.HourGood)
            MpShowFG1Hi_HourGood(Canvas1, r, BoldStyle);
        else
            MpShowFG1Hi(DidIriz_, Canvas1, r, dm, My.FateDate->P4[i], i == 2 ? 1 : 0, 0, false, -1, -1, QString(),
                        QString(), BoldStyle, {}, Red);
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    columnLines(Canvas1, g, 4);
}

void MpShowBgFG4s(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TPillar4 &P4,
                  const QString &CaptionStr, TAlphaColor CaptionColor, bool ShowYMDH, bool ShowBir12, bool ShowTU,
                  TAlphaColor BackColor1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const bool caption = !CaptionStr.isEmpty();
    // Counts the rows above the stems. With caption and labels b is 2: caption in row 0, labels in
    // row 1, stems in 2 and branches in 3. Without a caption the labels move up to row 0.
    const int b = int(caption) + int(ShowYMDH);
    const int cols = ShowTU ? 5 : 4;
    const TTextGrid g = TTextGrid::Create(Rect1, cols, b + 2);
    // The pillars are passed in and need not be the birth chart's, so their own day stem is the
    // reference and MpDayMas is not asked. HourGood, however, is still read from the root's birth
    // data.
    const Ctx X(DidIriz_, P4[2].TG());
    Canvas1.Fill.Color = BackColor1;
    Canvas1.FillRect(Rect1, 0, 0, 1);
    Canvas1.Font.Style &= ~BoldStyle;
    if (caption) {
        Canvas1.Fill.Color = CaptionColor;
        g.DrawText(Canvas1, 0, 0, cols, 1, CaptionStr, 0.9f);
    }
    const int labelRow = int(caption);
    for (int i = 0; i <= 3; ++i) {
        const int c = MpFGColumn(DidIriz_, i, 3);
        if (ShowYMDH) {
            if (i == 0 && ShowBir12) {
                Canvas1.Fill.Color = Green;
                g.DrawText(Canvas1, c, labelRow, 1, 1, Bir12Str[P4[0].DG()], 0.9f);
            } else {
                Canvas1.Fill.Color = Black;
                g.DrawText(Canvas1, c, labelRow, 1, 1, DateLabelStr[i], 0.9f);
            }
        }
        if (i == 3 && F.MyData->HourGood) {
            Canvas1.Fill.Color = DarkBlue;
            g.DrawTextV(Canvas1, c, b, 1, 2, GoodBadStr[0] + DateLabelStr[3], 0.9f);
            continue;
        }
        const int stem = P4[i].TG(), branch = P4[i].DG();
        // Mode 1 colours by element and ten god. Otherwise the text is dark blue and only the day
        // stem stands out in red; that stem is bold in both modes.
        if (X.O.SyncFGColor == 1)
            Canvas1.Fill.Color = FGColor(DidIriz_, TGFive(stem), X.tenOfStem(stem), true, DarkBlue);
        else
            Canvas1.Fill.Color = i == 2 ? Red : DarkBlue;
        if (i == 2)
            Canvas1.Font.Style |= BoldStyle;
        g.DrawText(Canvas1, c, b, 1, 1, StemStr[stem], 0.9f);
        Canvas1.Font.Style &= ~BoldStyle;
        Canvas1.Fill.Color = X.O.SyncFGColor == 1
                                 ? FGColor(DidIriz_, DGFive(branch), X.tenOfBranch(branch), true, DarkBlue)
                                 : DarkBlue;
        g.DrawText(Canvas1, c, b + 1, 1, 1, BranStr[branch], 0.9f);
    }
    if (ShowTU) {
        Canvas1.Fill.Color = Black;
        g.DrawText(Canvas1, 4, labelRow, 1, 1, MpBgMiscStr[9], 0.9f);
        Canvas1.Fill.Color = Red;
        g.DrawTextV(Canvas1, 4, b, 1, 2, FiveStr[P4[0].GetFive()], 0.9f);
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    lineStroke(Canvas1);
    for (int y = 1; y <= b; ++y)
        g.DrawLine(Canvas1, 0, y, cols, y);
    // Starts below the caption, which spans all columns and must not be cut.
    for (int x = 1; x < cols; ++x)
        g.DrawLine(Canvas1, x, labelRow, x, b + 2);
}

void MpShowBgDivnFG(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadBgDivin &E = *DidIriz_.VadBgDivin;
    const TVadDate &D = *E.MyBgDivin->BgDivinDate;
    // The loop below runs from 0 to n inclusive, so there are n + 1 columns, five or six, and P4
    // of this date must hold that many pillars.
    const int n = E.VadBgDivinOp->ShowPillar5 != 0 ? 5 : 4;
    const int dm = MpDayMas(DidIriz_, D);
    const TTextGrid g = TTextGrid::Create(Rect1, n + 1, 6);
    g.FillRect(Canvas1, 0, 0, n + 1, 1, 0xFFF0FFF0);
    for (int i = 0; i <= n; ++i) {
        const int c = MpFGColumn(DidIriz_, i, n);
        Canvas1.Fill.Color = Green;
        // The sixth pillar, at index 5, reuses label 4, so the last two carry the same caption.
        g.DrawText(Canvas1, c, 0, 1, 1, DateLabelStr[std::min(i, 4)], 0.9f);
        // Under the label row remain five rows, exactly what MpShowFG1Hi needs without headers, so
        // its rows are as high as the label row.
        MpShowFG1Hi(DidIriz_, Canvas1, g.ToRect(c, 1, 1, 5), dm, D.P4[i], i == 2 ? -1 : 0, 0, false, -1, -1,
                    QString(), QString(), BoldStyle, {}, Red);
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    columnLines(Canvas1, g, n + 1);
    g.DrawLine(Canvas1, 0, 1, n + 1, 1);
}

void MpShowBgDivnFGV(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadDate &D = *DidIriz_.VadBgDivin->MyBgDivin->BgDivinDate;
    const TTextGrid g = TTextGrid::Create(Rect1, 13, 5);
    // Five rows are drawn whatever ShowPillar5 says, in index order from the top; the column order
    // setting plays no part here.
    for (int i = 0; i <= 4; ++i) {
        Canvas1.Fill.Color = Purple;
        g.DrawText(Canvas1, 0, i, 1, 1, DateLabelStr[i], 0.9f);
        // The 12 columns are only the width given to the row; inside it MpShowFG1V lays its own
        // 14-column grid.
        MpShowFG1V(DidIriz_, Canvas1, g.ToRect(1, i, 12, 1), D, i, i == 2, 2);
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    lineStroke(Canvas1);
    g.DrawLine(Canvas1, 1, 0, 1, 5);
    rowLines(Canvas1, g, 1, 5);
}
