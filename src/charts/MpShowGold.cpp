/*
 * Paints three blocks of a Jin Kou Jue chart from the TVadGold engine held by the root object,
 * which they only read. Each painter lays a text grid over its rectangle, sets the canvas fill
 * colour ahead of the texts that use it, and rules the inner lines and the border last. The table
 * and the star block both put position k in row 3 - k, so the two line up row by row when drawn
 * side by side. The right-hand column borrows its void, hour type and person texts from the Sixz
 * painters.
 */
#include "charts/MpShowGold.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowSixz.h"
#include "core/Soft.h"
#include "rules/FateConsts.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

namespace {

constexpr TAlphaColor gdDarkGreen = 0xFF006400;

} // namespace

void MpShowGold(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadGold &E = *DidIriz_.VadGold;
    const bool IsV = Rect1.width() < Rect1.height();
    const TTextGrid g = TTextGrid::Create(Rect1, IsV ? 6 : 9, 4);
    Canvas &C = Canvas1;
    const float sc = 0.9f;
    // A text in one cell (vertical) or over w columns (horizontal).
    auto put = [&](float x, int y, float w, const QString &Str, TAlphaColor Color) {
        C.Fill.Color = Color;
        if (IsV)
            g.DrawTextV(C, x, y, 1, 1, Str, sc);
        else
            g.DrawText(C, x, y, w, 1, Str, sc);
    };
    for (int k = 0; k < 4; ++k)
        put(0, 3 - k, 2, Gold4Str[k], MpColor::Black);
    // Horizontally the first three blocks span two grid columns each and start at 0, 2 and 4,
    // leaving 6, 7 and 8 for the single-character marks; vertically each block takes one column.
    const float pc = IsV ? 1 : 2;
    // Position 3 shows a stem alone and position 0 a branch alone; the two between show both
    // characters.
    put(pc, 0, 2, StemStr[E.GoldP4[3].TG], MpColor::Brown);
    put(pc, 1, 2, StemStr[E.GoldP4[2].TG] + BranStr[E.GoldP4[2].DG], MpColor::Brown);
    put(pc, 2, 2, StemStr[E.GoldP4[1].TG] + BranStr[E.GoldP4[1].DG], MpColor::Brown);
    put(pc, 3, 2, BranStr[E.GoldP4[0].DG], MpColor::Purple);
    const float nc = IsV ? 2 : 4;
    put(nc, 1, 2, SixzGodStr[E.GuiGod], MpColor::Blue);
    put(nc, 2, 2, GoldGodStr[E.GoldP4[1].DG], MpColor::Blue);
    const int c = IsV ? 3 : 6;
    C.Fill.Color = MpColor::Red;
    // A UseMas outside 0 to 3 leaves this column empty; 1 puts the mark in row 2.
    if (E.UseMas >= 0 && E.UseMas <= 3)
        g.DrawText(C, c, 3 - E.UseMas, 1, 1, SUSStr[0], sc);
    for (int k = 0; k < 4; ++k) {
        const int f = E.GoldFive[k];
        C.Fill.Color = gdDarkGreen;
        g.DrawText(C, c + 1, 3 - k, 1, 1, FiveStr[f], sc);
        C.Fill.Color = MpColor::Purple;
        // The state is looked up by the element f, not by the position, so positions with the same
        // element show the same state.
        g.DrawText(C, c + 2, 3 - k, 1, 1, WonStr[OptAt(E.FiveWon, f, -1)], sc);
    }
    SixzInnerLines(C);
    if (IsV) {
        for (int x = 1; x <= 5; ++x)
            g.DrawLine(C, x, 0, x, 4);
    } else {
        // Dividers stand only where a block starts, so no line cuts through a two-column text.
        for (int x : {2, 4, 6, 7, 8})
            g.DrawLine(C, x, 0, x, 4);
    }
    for (int y = 1; y <= 3; ++y)
        g.DrawLine(C, 0, y, g.X, y);
    g.DrawBorder(C, 1.5f, 0);
}

void MpShowGoldSS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool ShowTitle)
{
    const TVadGold &E = *DidIriz_.VadGold;
    const TTextGrid g = TTextGrid::Create(Rect1, 10, 4);
    Canvas &C = Canvas1;
    // With titles on, nine stars fit in a row, otherwise ten.
    const int first = ShowTitle ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
        const int y = 3 - k;
        if (ShowTitle) {
            C.Fill.Color = MpColor::Black;
            g.DrawTextV(C, 0, y, 1, 1, Gold4Str[k], 0.9f);
        }
        int x = first;
        for (int code : E.GoldSS[k]) {
            if (x >= g.X)
                break; // the rest would run past the block's edge
            C.Fill.Color = OptAt(GoldSSGB, code, quint8(0)) == 1 ? MpColor::Red : MpColor::Blue;
            g.DrawTextV(C, x++, y, 1, 1, GoldSSStr[code], 0.9f);
        }
    }
    SixzInnerLines(C);
    if (ShowTitle)
        g.DrawLine(C, 1, 0, 1, 4);
    for (int y = 1; y <= 3; ++y)
        g.DrawLine(C, 0, y, 10, y);
    g.DrawBorder(C, 1.5f, 0);
}

void MpShowGoldMisc(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadGold &E = *DidIriz_.VadGold;
    const TMyGold &My = *E.MyGold;
    const TTextGrid g = TTextGrid::Create(Rect1, 3, 11);
    Canvas &C = Canvas1;
    auto text = [&](float x, float y, float h, const QString &Str, TAlphaColor Color) {
        C.Fill.Color = Color;
        g.DrawTextV(C, x, y, 1, h, Str, 0.9f);
    };
    text(2, 0, 2, MpSixzMiscStr[2], MpColor::Black);
    MpShowSixzVoids(C, g, E.HourSpaceDie, E.DaySpaceDie);
    MpShowSixzHourType(C, g, 2, 2, My.HourType);
    text(0, 4, 2, MpSixzMiscStr[13], MpColor::Black);
    text(1, 4, 2, MpSixzMiscStr[12], MpColor::Black);
    text(2, 4, 2, MpSixzMiscStr[3], MpColor::Black);
    MpShowSixzPerson(DidIriz_, BirHide, C, g, 6, My.UserFlowYearDG, My.UserGold, E.FlowPP, E.Age);
    const QString gen = SixzMonthGenText(E.GoldMonthGenJH, E.GoldMonthGen);
    // The height equals the text length, giving each character one row of the grid.
    text(2, 6, float(gen.size()), gen, MpColor::Blue);
    SixzInnerLines(C);
    g.DrawLine(C, 1, 0, 1, 11);
    g.DrawLine(C, 2, 0, 2, 11);
    for (int y : {2, 4, 6})
        g.DrawLine(C, 0, y, 3, y);
    g.DrawBorder(C, 1.5f, 0);
}
