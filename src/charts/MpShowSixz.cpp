/*
 * Draws the parts of a Da Liu Ren chart on text grids, taking finished results from the engine and
 * working out only positions, colours and wording. MpShowSixz34 stacks the central block from the
 * transmissions, the lessons and one of two plate forms, while MpShowSixzMisc fills the right-hand
 * column through helpers shared with other painters. The canvas carries state between calls: a
 * painter sets the fill colour before its texts, and the stroke thickness before ShowSpaceDieSixz,
 * which derives its frames from it. In the ruled blocks the inner lines go on after the cell
 * contents and the heavier frame last.
 */
#include "charts/MpShowSixz.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowBgBlocks.h"
#include "core/Soft.h"
#include "rules/FateConsts.h"
#include "engines/fate/FateFate.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncNum.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <algorithm>

namespace {

constexpr TAlphaColor sxDarkGreen = 0xFF006400, sxGoldenrod = 0xFFB8860B, sxDarkOrange = 0xFFFF8C00,
                      sxDarkRed = 0xFF8B0000, sxYellow = 0xFFFFFF00, sxLightYellow = 0xFFFFFFE0;

// A vertical text of the right-hand column in (x, y, 1, h).
void sxColumnText(Canvas &C, const TTextGrid &g, float x, float y, float h, const QString &Str, TAlphaColor Color)
{
    // The text is drawn in the fill colour, which stays set on the canvas afterwards.
    C.Fill.Color = Color;
    g.DrawTextV(C, x, y, 1, h, Str, 0.9f);
}

} // namespace

void SixzInnerLines(Canvas &Canvas1)
{
    // Only the stroke is changed and nothing restores it, so a caller that needs another colour or
    // width for its frame must set it after this call.
    Canvas1.Stroke.Color = MpColor::Silver;
    Canvas1.Stroke.Thickness = RetinaScale;
}

QString SixzMonthGenText(int JH, int MonthGen)
{
    QString gen;
    // A JH of -1 matches no branch and leaves the prefix empty, so the result is just the
    // general's branch and its suffix. The last case must stay limited to JH >= 0 because JH is
    // used as an index there.
    if (JH == -2)
        gen = MpSixzMiscStr[7];
    else if (JH == -3)
        gen = MpSixzMiscStr[8];
    else if (JH >= 0)
        gen = JHStr[JH] + MpSixzMiscStr[4];
    return gen + BranStr[MonthGen] + MpSixzMiscStr[5];
}

void MpShowSixzVoids(Canvas &Canvas1, const TTextGrid &Grid, int HourSpaceDie, int DaySpaceDie)
{
    sxColumnText(Canvas1, Grid, 0, 0, 2, MpSixzMiscStr[1], MpColor::Black);
    sxColumnText(Canvas1, Grid, 1, 0, 2, MpSixzMiscStr[0], MpColor::Black);
    // Orange for the hour and green for the day are the same colours ShowSpaceDieSixz uses for its
    // frames, so this column also serves as their key. Change them in both places.
    sxColumnText(Canvas1, Grid, 0, 2, 2, BgSpaceDiePair(HourSpaceDie), sxDarkOrange);
    sxColumnText(Canvas1, Grid, 1, 2, 2, BgSpaceDiePair(DaySpaceDie), MpColor::Green);
}

void MpShowSixzHourType(Canvas &Canvas1, const TTextGrid &Grid, float X, float Y, int HourType)
{
    if (HourType != 0)
        sxColumnText(Canvas1, Grid, X, Y, 2, MpMiscStr[22], sxDarkRed);
    else
        sxColumnText(Canvas1, Grid, X, Y, 2, MpMiscStr[21], MpColor::Blue);
}

void MpShowSixzPerson(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const TTextGrid &Grid, float Y,
                      int UserFlowYearDG, bool UserChart, const TPillar &FlowPP, int Age)
{
    // Shortens the calls below by fixing the canvas, the grid and the column width of one cell.
    auto text = [&](float x, float y, float h, const QString &Str, TAlphaColor Color) {
        sxColumnText(Canvas1, Grid, x, y, h, Str, Color);
    };
    // Returns before the birth pillar is read, so neither the birth year nor the flow year and
    // age, which would give it away, reach the canvas.
    if (BirHide) {
        const QString h = Translate(QStringLiteral("BirHide1"));
        text(0, Y, 4, h, MpColor::WhiteSmoke);
        text(1, Y, 4, h, MpColor::WhiteSmoke);
        return;
    }
    text(1, Y, 2, FGText(DidIriz_.VadFate->MyData->FateDate->P4[0]), MpColor::DarkBlue);
    // A hand-set branch wins over the flow pillar, and 0 is a valid branch, so unset is negative.
    // With no hand-set branch on a user chart, column 0 stays blank in these rows.
    if (UserFlowYearDG >= 0) {
        text(0, Y, 2, BranStr[UserFlowYearDG] + DateLabelStr[0], sxDarkOrange);
    } else if (!UserChart) {
        text(0, Y, 2, FGText(FlowPP), sxDarkOrange);
        text(0, Y + 2, 1, QString::number(Age), MpColor::Red);
        text(0, Y + 3, 1, AgeStr[1], MpColor::Black);
    }
}

QString SixzHideText(int Value)
{
    // The higher limit has to be tested first, since a value of 200 or more would also pass the
    // test for 100. For example 205 gives symbol 1, 103 gives symbol 0 and 3 gives stem 3.
    if (Value >= 200)
        return SixzOSymbolStr[1];
    if (Value >= 100)
        return SixzOSymbolStr[0];
    return StemStr[FloorMod(Value, 100)];
}

int SixzSSItemCount()
{
    return int(SixzSSItemData.size());
}

// Frames a branch cell when the branch is void: green for the day, orange for the hour, both when
// both apply. The frame sizes come from the stroke thickness the caller has set, and the caller's
// stroke is put back at the end.
void ShowSpaceDieSixz(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int DG1)
{
    const TVadSixz &E = *DidIriz_.VadSixz;
    const TVadStroke saved = Canvas1.Stroke;
    const double th = Canvas1.Stroke.Thickness;
    // With a thickness of 1 in a 20 x 20 cell, the first frame is 18 x 18 with a corner radius of
    // 3.6. If both voids apply, the second is moved in by another 1.5 on each side to 15 x 15, so
    // the two stay apart.
    QRectF r = Rect1.adjusted(th, th, -th, -th);
    const double rad = std::min(r.width(), r.height()) * 0.2;
    if (E.IsDaySpaceDie(DG1)) {
        Canvas1.Stroke.Color = MpColor::Green;
        Canvas1.DrawRect(r, rad, rad, 1);
        // Only the day frame shrinks the rectangle; an hour void alone is therefore drawn at the
        // full first size.
        r.adjust(1.5 * th, 1.5 * th, -1.5 * th, -1.5 * th);
    }
    if (E.IsHourSpaceDie(DG1)) {
        Canvas1.Stroke.Color = sxDarkOrange;
        Canvas1.DrawRect(r, rad, rad, 1);
    }
    Canvas1.Stroke = saved;
}

void MpShowSixz3(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadSixz &E = *DidIriz_.VadSixz;
    const TTextGrid g = TTextGrid::Create(Rect1, 4, 3);
    Canvas &C = Canvas1;
    // Set before the loop because ShowSpaceDieSixz reads it for its inset and line width.
    C.Stroke.Thickness = RetinaScale;
    // One transmission per row, with the hidden stem going through SixzHideText so that values
    // from 100 up show as void symbols.
    for (int i = 0; i < 3; ++i) {
        C.Fill.Color = sxDarkGreen;
        g.DrawText(C, 0, i, 1, 1, Intimate1Str[E.Trans3I[i]], 0.9f);
        C.Fill.Color = MpColor::Red;
        g.DrawText(C, 1, i, 1, 1, SixzHideText(E.Trans3Hide[i]), 0.9f);
        C.Fill.Color = MpColor::Blue;
        g.DrawText(C, 2, i, 1, 1, BranStr[E.Trans3T[i]], 0.9f);
        ShowSpaceDieSixz(DidIriz_, C, g.ToRect(2, i, 1, 1), E.Trans3T[i]);
        C.Fill.Color = MpColor::Purple;
        g.DrawText(C, 3, i, 1, 1, SixzGodsStr[E.Trans3G[i]], 0.9f);
    }
    SixzInnerLines(C);
    for (int x = 1; x <= 3; ++x)
        g.DrawLine(C, x, 0, x, 3);
    for (int y = 1; y <= 2; ++y)
        g.DrawLine(C, 0, y, 4, y);
    g.DrawBorder(C, 1.5f, 0);
}

void MpShowSixz4(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadSixz &E = *DidIriz_.VadSixz;
    const bool hide = DidIriz_.VadSixz->VadSixzOp->ShowClass4THide == 1;
    // The optional hidden-stem row makes the grid four rows high instead of three. MpShowSixz34
    // tests the same option to choose the height of the rectangle, so the two tests must agree.
    const int rows = hide ? 4 : 3;
    const TTextGrid g = TTextGrid::Create(Rect1, 4, rows);
    Canvas &C = Canvas1;
    C.Stroke.Thickness = RetinaScale;
    for (int i = 0; i < 4; ++i) {
        // The lessons run from right to left: lesson 0 is in column 3 and lesson 3 in column 0.
        const int x = 3 - i;
        int y = 0;
        C.Fill.Color = MpColor::Purple;
        g.DrawText(C, x, y++, 1, 1, SixzGodsStr[E.Class4G[i]], 0.9f);
        if (hide) {
            C.Fill.Color = MpColor::Red;
            // The remainder drops the hundreds that mark a void, so 103 shows as stem 3 here,
            // where MpShowSixz3 would show a void symbol.
            g.DrawText(C, x, y++, 1, 1, StemStr[FloorMod(E.Class4THide[i], 100)], 0.9f);
        }
        C.Fill.Color = MpColor::Blue;
        g.DrawText(C, x, y, 1, 1, BranStr[E.Class4T[i]], 0.9f);
        // y must still point at the branch row here, which is why it is advanced only after the
        // frame is drawn.
        ShowSpaceDieSixz(DidIriz_, C, g.ToRect(x, y, 1, 1), E.Class4T[i]);
        ++y;
        C.Fill.Color = sxGoldenrod;
        // The lower entry of lesson 0 is a stem number and those of the others are branch numbers.
        // It therefore needs the other name table and gets no void frame, which applies to
        // branches only.
        if (i == 0) {
            g.DrawText(C, x, y, 1, 1, StemStr[E.Class4D[0]], 0.9f);
        } else {
            g.DrawText(C, x, y, 1, 1, BranStr[E.Class4D[i]], 0.9f);
            ShowSpaceDieSixz(DidIriz_, C, g.ToRect(x, y, 1, 1), E.Class4D[i]);
        }
    }
    SixzInnerLines(C);
    for (int x = 1; x <= 3; ++x)
        g.DrawLine(C, x, 0, x, rows);
    for (int y = 1; y < rows; ++y)
        g.DrawLine(C, 0, y, 4, y);
    g.DrawBorder(C, 1.5f, 0);
}

void MpShowSixz12(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadSixz &E = *DidIriz_.VadSixz;
    // The plate is three nested rings on 8 x 8 cells: heaven branches inside, generals one cell
    // further out and hidden stems on the rim. For i = 4 these are cells (2,4), (1,4) and (0,4).
    // The middle 2 x 2 cells stay free for the class name.
    const TTextGrid g = TTextGrid::Create(Rect1, 8, 8);
    Canvas &C = Canvas1;
    C.Stroke.Thickness = RetinaScale;
    for (int i = 0; i < 12; ++i) {
        C.Fill.Color = MpColor::Purple;
        g.DrawText(C, SixzGX[i], SixzGY[i], 1, 1, SixzGodsStr[E.GonG[i]], 0.9f);
        C.Fill.Color = MpColor::Blue;
        g.DrawText(C, SixzDX[i], SixzDY[i], 1, 1, BranStr[E.GonT[i]], 0.9f);
        ShowSpaceDieSixz(DidIriz_, C, g.ToRect(SixzDX[i], SixzDY[i], 1, 1), E.GonT[i]);
        C.Fill.Color = sxGoldenrod;
        g.DrawText(C, SixzTX[i], SixzTY[i], 1, 1, StemStr[FloorMod(E.GonHide[i], 100)], 0.9f);
    }
    C.Fill.Color = MpColor::Red;
    const QString cls = SixzClassStr[E.Trans3Class] + MpSixzMiscStr[6];
    // The class name follows the shape of the rectangle: across two cells when it is wider than
    // high, otherwise down two cells. Both positions are centred on (4,4).
    if (Rect1.width() > Rect1.height())
        g.DrawText(C, 3, 3.5f, 2, 1, cls, -0.9f);
    else
        g.DrawTextV(C, 3.5f, 3, 1, 2, cls, 0.9f);
    SixzInnerLines(C);
    // The lines are drawn in pieces so that the corners, the rim of hidden stems and the centre
    // stay open. At x = 4, for instance, they cover rows 1 to 3 and 5 to 7 but skip 3 to 5, where
    // the class name stands.
    for (int x = 2; x <= 6; ++x) {
        g.DrawLine(C, x, 1, x, 3);
        g.DrawLine(C, x, 5, x, 7);
    }
    for (int x : {1, 2, 3, 5, 6, 7})
        g.DrawLine(C, x, 3, x, 5);
    for (int y : {1, 2, 6, 7})
        g.DrawLine(C, 2, y, 6, y);
    for (int y : {3, 5})
        g.DrawLine(C, 1, y, 7, y);
    g.DrawLine(C, 1, 4, 3, 4);
    g.DrawLine(C, 5, 4, 7, 4);
    // Drawn last so that the heavier grey square covers the silver lines on the border between the
    // branches and the generals.
    C.Stroke.Color = MpColor::Grey;
    C.Stroke.Thickness = 1.5f * RetinaScale;
    C.DrawRect(g.ToRect(2, 2, 4, 4), 0, 0, 1);
}

void MpShowSixz12DG(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadSixz &E = *DidIriz_.VadSixz;
    Canvas &C = Canvas1;
    Show12Box(C, Rect1, MpColor::Grey, MpColor::Silver, 1.5f, 1.5f, 0);
    // Entries 0 to 11 are the boxes by earth branch and entry 12 is the centre. The two width
    // factors repeat those passed to Show12Box, so that the contents line up with the boxes drawn.
    std::array<QRectF, 13> rs = AccGvGonRect(Rect1, 1.5f, 1.5f);
    const double d = 0.75 * RetinaScale;
    for (QRectF &r : rs)
        r.adjust(d, d, -d, -d);
    {
        const TTextGrid g = TTextGrid::Create(rs[12], 2, 2);
        C.Fill.Color = MpColor::Red;
        g.DrawText(C, 0.3f, 0.3f, 1.4f, 1.4f, SixzClassStr[E.Trans3Class] + MpSixzMiscStr[6], -0.9f);
    }
    // Needed after Show12Box, because ShowSpaceDieSixz takes its sizes from the current thickness.
    C.Stroke.Thickness = RetinaScale;
    for (int i = 0; i < 12; ++i) {
        // Each box is split unevenly, 1.1 to 0.9, which gives the heaven branch at the lower left
        // the largest cell. The grey branch at the lower right is the box's own fixed one.
        const TTextGrid g = TTextGrid::Create(rs[i], 2, 2);
        C.Fill.Color = MpColor::Purple;
        g.DrawText(C, 0, 0, 1.1f, 0.9f, SixzGodsStr[E.GonG[i]]);
        C.Fill.Color = sxGoldenrod;
        g.DrawText(C, 1.1f, 0, 0.9f, 0.9f, StemStr[FloorMod(E.GonHide[i], 100)]);
        C.Fill.Color = MpColor::Blue;
        g.DrawText(C, 0, 0.9f, 1.1f, 1.1f, BranStr[E.GonT[i]]);
        ShowSpaceDieSixz(DidIriz_, C, g.ToRect(0, 0.9f, 1.1f, 1.1f), E.GonT[i]);
        C.Fill.Color = MpColor::Grey;
        g.DrawText(C, 1.1f, 1.1f, 0.9f, 0.9f, BranStr[i]);
    }
}

void MpShowSixz34(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadSixz &E = *DidIriz_.VadSixz;
    const TVadSixzOp &Op = *E.VadSixzOp;
    const TVadDate &Date = *E.MySixz->SixzDate;
    const TTextGrid g = TTextGrid::Create(Rect1, 8, 15);
    Canvas &C = Canvas1;
    // The time is shown only with an index of 0 or more, since that index selects the hour and
    // minute. Without one, option value 2 still shows a plain label if the date has IsTW set;
    // option value 1 shows nothing.
    if (Op.ShowTW != 0 && Date.TWnToday >= 0) {
        g.FillRect(C, 7, 0, 1, 4, sxLightYellow);
        C.Fill.Color = sxGoldenrod;
        g.DrawTextV(C, 7, 0, 1, 4, Translate(QStringLiteral("TWTime")), 0.9f);
        C.Fill.Color = MpColor::Red;
        g.DrawText(C, 7, 1, 1, 0.5f, QString::number(Date.TWHour(Date.TWnToday)));
        g.DrawText(C, 7, 2, 1, 0.5f, QString::number(Date.TWMin(Date.TWnToday)));
    } else if (Op.ShowTW == 2 && Date.IsTW) {
        g.FillRect(C, 7, 0, 1, 4, sxLightYellow);
        C.Fill.Color = sxGoldenrod;
        g.DrawTextV(C, 7, 0, 1, 4, SpaceStr + MpSelMiscStr[9] + SpaceStr, 0.9f);
    }
    MpShowSixz3(DidIriz_, C, g.ToRect(2, 0, 4, 3));
    // The lessons must fit between the transmissions, which end at row 3, and the plate, which
    // starts at row 7. Four rows take 3.3 to 6.8, at 0.875 each; three rows take 3.5 to 6.5, at 1
    // each.
    if (Op.ShowClass4THide == 1)
        MpShowSixz4(DidIriz_, C, g.ToRect(2, 3.3f, 4, 3.5f));
    else
        MpShowSixz4(DidIriz_, C, g.ToRect(2, 3.5f, 4, 3));
    if (Op.ShowGod12DG == 1)
        MpShowSixz12DG(DidIriz_, C, g.ToRect(0, 7, 8, 8));
    else
        MpShowSixz12(DidIriz_, C, g.ToRect(0, 7, 8, 8));
}

void MpShowSixzSS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int SixzSSItem1)
{
    const TVadSixz &E = *DidIriz_.VadSixz;
    const int item = SixzSSItem1 >= 0 && SixzSSItem1 < SixzSSItemCount() ? SixzSSItem1 : 0;
    const auto &row = SixzSSItemData[item];
    // Counts the entries before the first negative one or the end of the row. A row of 9999, 3, 7,
    // -1 gives n = 3: a heading and two entries.
    int n = 0;
    while (n < int(row.size()) && row[n] >= 0)
        ++n;
    Canvas &C = Canvas1;
    // n becomes the number of grid rows and row[0] is read further down, so a topic without
    // entries gets only its border.
    if (n == 0) {
        TTextGrid::Create(Rect1, 1, 1).DrawBorder(C, 1.5f, 0);
        return;
    }
    const TTextGrid g = TTextGrid::Create(Rect1, 3, n);
    for (int r = 0; r < n; ++r) {
        const int code = row[r];
        // 9999 marks a heading across all three columns; other codes index both the name table and
        // the engine's results.
        if (code == 9999) {
            g.FillRect(C, 0, r, 3, 1, sxYellow);
            C.Fill.Color = MpColor::Red;
            g.DrawText(C, 0, r, 3, 1, SixzSSItemStr[item]);
        } else {
            C.Fill.Color = MpColor::Black;
            g.DrawText(C, 0, r, 2, 1, SixzSSStr[code], -0.9f);
            C.Fill.Color = MpColor::Red;
            g.DrawText(C, 2, r, 1, 1, BranStr[OptAt(E.SixzSS, code, -1)]);
        }
    }
    SixzInnerLines(C);
    // The divider starts below a heading in the first row so that it does not cut through the
    // title.
    g.DrawLine(C, 2, row[0] == 9999 ? 1 : 0, 2, n);
    for (int y = 1; y < n; ++y)
        g.DrawLine(C, 0, y, 3, y);
    g.DrawBorder(C, 1.5f, 0);
}

void MpShowSixzMisc(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadSixz &E = *DidIriz_.VadSixz;
    const TMySixz &My = *E.MySixz;
    const TTextGrid g = TTextGrid::Create(Rect1, 2, 17);
    Canvas &C = Canvas1;
    auto text = [&](float x, float y, float h, const QString &Str, TAlphaColor Color) {
        sxColumnText(C, g, x, y, h, Str, Color);
    };
    MpShowSixzVoids(C, g, E.HourSpaceDie, E.DaySpaceDie);
    text(1, 4, 2, MpSixzMiscStr[2], MpColor::Black);
    // With no general set by hand, column 0 has a label and then the computed general with its
    // origin. Otherwise the computed general moves up into the label's place and the hand-set one
    // is shown below it.
    if (My.UserTGGod < 0) {
        text(0, 4, 2, MpSixzMiscStr[3], MpColor::Black);
        const QString gen = SixzMonthGenText(E.SixzMonthGenJH, E.SixzMonthGen);
        // The height equals the text length, one row per character, so a short text is not
        // stretched: four characters fill rows 6 to 9.
        text(0, 6, float(gen.size()), gen, MpColor::Blue);
    } else {
        text(0, 4, 2, BranStr[E.SixzMonthGen] + MpSixzMiscStr[5], MpColor::Blue);
        text(0, 6, 5, MpSixzMiscStr[11] + BranStr[My.UserTGGod], sxDarkGreen);
    }
    MpShowSixzHourType(C, g, 1, 6, My.HourType);
    // A hand-set general takes precedence: the layout number is marked as the user's, in red, only
    // when no such general is set.
    const bool userNum = My.UserLayoutNum >= 0 && My.UserTGGod < 0;
    text(1, 8, 3, VadFormat(MpSixzMiscStr[userNum ? 10 : 9], {Num2Big(E.LayoutNum, false)}),
         userNum ? MpColor::Red : MpColor::Brown);
    text(0, 11, 2, MpSixzMiscStr[13], MpColor::Black);
    text(1, 11, 2, MpSixzMiscStr[12], MpColor::Black);
    MpShowSixzPerson(DidIriz_, BirHide, C, g, 13, My.UserFlowYearDG, My.UserSixz, E.FlowPP, E.Age);
    SixzInnerLines(C);
    g.DrawLine(C, 1, 0, 1, 17);
    for (int y : {2, 4, 6, 11, 13})
        g.DrawLine(C, 0, y, 2, y);
    // Covers column 1 only, because the text in column 0 runs on through row 8.
    g.DrawLine(C, 1, 8, 2, 8);
    g.DrawBorder(C, 1.5f, 0);
}
