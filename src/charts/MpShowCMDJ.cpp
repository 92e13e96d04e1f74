/*
 * Paints the CMDJ chart: a three by three board of palaces, an optional ring of twelve boxes
 * around it, and a side panel of facts about the chart. MpShowCMDJMp decides on the ring and
 * leaves the board to MpShowCMDJGon, which runs through the same cells twice, first for items
 * stored by palace and then for items stored by position. The options decide which pass draws gods
 * and doors, so their mode tests in the two passes must stay complementary. All painters read the
 * shared engine, with the chart type choosing the entry of its per-chart arrays; one of them also
 * writes a display counter back.
 */
#include "charts/MpShowCMDJ.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowBgBlocks.h"
#include "core/Soft.h"
#include "engines/FateOp.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/cmdj/CMDJConsts.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadFormat.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <algorithm>

namespace {

constexpr TAlphaColor Olive = 0xFF808000, DarkSeaGreen = 0xFF8FBC8F, Yellow = 0xFFFFFF00, Tile = 0xFFEBEBEB,
                      TileLine = 0xFFD7D7D7, DarkOrange = 0xFFFF8C00, DarkRed = 0xFF8B0000, DarkGreen = 0xFF006400,
                      RingBack = 0xFFFFE4B5;

// Places of one palace's items on its 6 x 7 grid, per style.
struct TCMDJStyle {
    // Corners of the heaven stem (TP) and the earth stem (DP), in grid units of the palace.
    float TPx, TPy, DPx, DPy;
    // Corner and size of the extra centre stem, then the corner of the horse mark. Both start at
    // the same corner in each style and are moved apart when they meet.
    float TPx1, TPy1, TPw1, MAx, MAy;
    // Hidden stem and branch. Two different y values mean two separate cells; equal values mean
    // one combined text.
    float TPx2, TPy2, DPy2;
    // The day chart has its own star position, which need not match that of the other charts.
    float Door8x, Door8y, Star9x, Star9y, DayStar9x, DayStar9y;
    // Gon9x and Gon9y place the palace number, while Gon9x1 and Gon9y1 place the trigram label.
    float God9x, God9y, DGod9x, DGod9y, Gon9x, Gon9y, Gon9x1, Gon9y1;
    // A DoorScale of exactly 1 also switches on the tile behind the door, so changing it does more
    // than resize the text.
    float TPDPScale, GBScale, God8Scale, DoorScale;
};

// Indexed by StyleMode 0 to 3 and filled in field order, so a field inserted in the struct shifts
// the values after it in all four rows.
constexpr std::array<TCMDJStyle, 4> CMDJStyles{{
    {2, 0, 2, 4, 4, 0, 2, 4, 0, 0, 0, 0, 2, 2, 0, 2, 0, 0, 4, 2, 4, 4, 4, 4, 0, 4, 1.0f, 0.9f, 1.0f, 1.0f},
    {4, 1.36f, 4, 2.64f, 2.3f, 4, 1.4f, 2.3f, 4, 0, 1.36f, 2.64f, 2, 2, 2, 0, 2, 0, 4, 0, 4, 4, 2, 4, 0, 4, 0.8f,
     1.0f, 0.9f, 1.0f},
    {4, 1.36f, 4, 2.64f, 4, 0, 2, 4, 0, 0, 1.36f, 2.64f, 2, 2, 2, 0, 2, 0, 2, 4, 4, 4, 4, 4, 0, 4, 0.8f, 0.9f, 1.0f,
     1.0f},
    {4, 2, 4, 4, 0, 0, 2, 0, 0, 0, 2, 2, 2, 4, 2, 2, 0, 0, 2, 0, 4, 4, 4, 0, 0, 4, 1.0f, 0.9f, 1.0f, 0.7f},
}};

// Layout for the current style, with style 0 standing in for an unknown one. It returns a copy, so
// callers can move items for a single cell without touching the table.
TCMDJStyle StyleOf(const TVadCMDJ &E)
{
    const int m = E.VadCMDJOp->StyleMode;
    TCMDJStyle st = CMDJStyles[m >= 0 && m <= 3 ? m : 0];
    if (E.IsDay()) {
        if (m == 3) {
            // In style 3 the day chart moves both stems to the middle columns.
            st.TPx = 2, st.TPy = 0, st.DPx = 2, st.DPy = 4;
        }
    }
    return st;
}

// Reads a per-chart table with the chart clamped to 0..3 and the index passed through OptAt, so
// Def stands in for an index outside the row.
template <class A>
int at9(const A &Arr, int t, int i, int Def = 0)
{
    return OptAt(Arr[std::clamp(t, 0, 3)], i, Def);
}

// Index used for the engine's per-chart arrays; an enum value beyond the four charts is clamped to
// the nearest one.
int chartOf(const TVadCMDJ &E)
{
    return std::clamp(int(E.VadMpCMDJType), 0, 3);
}

// A character outside the basic plane takes two QChars, so a leading high surrogate takes its
// partner along; cutting after one would leave half a character.
QString firstChar(const QString &S)
{
    return S.left(S.isEmpty() || !S.at(0).isHighSurrogate() ? 1 : 2);
}

// A block of text in the leader's yellow with the text colour given.
void godBlock(const TTextGrid &g, Canvas &C, float x, float y, float w, float h, const QString &Str, float Scale,
              TAlphaColor Color)
{
    g.DrawBlockText(C, x, y, w, h, Str, Scale, Yellow, Color, 0.06f);
}

// One god at (x, y) of a palace or position grid, with the before/after
// leader mark when FP is 1 (before) or 2 (after).
void drawGod(TDidIriz &D, const TTextGrid &g, Canvas &C, const QString &Name, int God, TAlphaColor Color, float x,
             float y, float Scale, int FP)
{
    const TVadCMDJ &E = *D.VadCMDJ;
    // With a mark to show, the name shrinks from 2 to 1.5 units and moves up slightly, which
    // leaves the strip from y + 1.2 for the mark.
    if (FP != 0) {
        C.Fill.Color = Color;
        if (God == 0)
            godBlock(g, C, x + 0.25f, y - 0.1f, 1.5f, 1.5f, Name, Scale, Color);
        else
            g.DrawText(C, x + 0.25f, y - 0.1f, 1.5f, 1.5f, Name, Scale);
        // The mark takes the colours of god 0, the leader, whichever god stands in the cell.
        const TAlphaColor lead =
            DoorColorSet(D, E.VadCMDJOp->God8Color, God8Good[0], God8Five[0], MpColor::Blue, MpColor::Red);
        godBlock(g, C, x, y + 1.2f, 2, 1, MpCMDJMiscStr[FP == 1 ? 20 : 21], Scale, lead);
        return;
    }
    if (God == 0) {
        godBlock(g, C, x, y, 2, 2, Name, Scale, Color);
    } else {
        C.Fill.Color = Color;
        g.DrawText(C, x, y, 2, 2, Name, Scale);
    }
}

// The rounded door tile over (x, y, 2, 2), grown by 3 %.
void doorTile(const TTextGrid &g, Canvas &C, float x, float y, TAlphaColor Fill)
{
    QRectF r = g.ToRect(x, y, 2, 2);
    r.adjust(-r.width() * 0.03, -r.height() * 0.03, r.width() * 0.03, r.height() * 0.03);
    // The radius follows the shorter side, so the corners stay round on cells that are not square.
    const double rad = std::min(r.width(), r.height()) * 0.15;
    C.Fill.Color = Fill;
    C.FillRect(r, rad, rad, 1);
    C.Stroke.Color = TileLine;
    C.Stroke.Thickness = 2 * RetinaScale;
    C.DrawRect(r, rad, rad, 1);
}

// Inning carries two facts: values below 10 are yang, values from 10 on are the other half, and
// the last digit is the number. So 3 and 13 share a number but not a side.
bool yangOf(const TVadCMDJ &E, int t)
{
    return E.Inning[t] < 10;
}

// Mode 2 uses the other names for any chart, mode 1 only when the chart is not yang, and other
// modes never do.
bool altGodNames(const TVadCMDJ &E, int t)
{
    const int m = E.VadCMDJOp->ShowGod8;
    return m == 2 || (m == 1 && !yangOf(E, t));
}

TAlphaColor layoutColor(const QString &Name)
{
    // The first match wins, so the order matters: 擊刑 contains 刑 and has to be tested before it, or
    // it would turn brown.
    if (Name.contains(u"反") || Name.contains(u"伏") || Name.contains(u"五不"))
        return MpColor::Grey;
    if (Name.contains(u"擊刑"))
        return MpColor::Purple;
    if (Name.contains(u"刑"))
        return MpColor::Brown;
    if (Name.contains(u"迫"))
        return MpColor::Green;
    if (Name.contains(u"墓"))
        return MpColor::Black;
    return MpColor::Blue;
}

} // namespace

// ColorType 1 takes the colour of the five-element index Five from the natal options, so it needs
// VadFate. Any other type ignores Five and tells good from the rest by two colours.
TAlphaColor DoorColorSet(TDidIriz &DidIriz_, int ColorType, int GoodBad, int Five, TAlphaColor MonoColor,
                         TAlphaColor GoodColor)
{
    if (ColorType == 1)
        return OptAt(DidIriz_.VadFate->VadFateOp->FiveColor, Five, MpColor::Black);
    return GoodBad == 1 ? GoodColor : MonoColor;
}

// Column and row of palace g on the board. The index wraps at nine, so palace 9 reads entry 0.
QPoint CMDJGonCell(int PosMode, int g)
{
    const int i = FloorMod(g, 9);
    const int x = GonX[i], y = GonY[i];
    // A nonzero PosMode turns the board by half a circle: cell (0, 2) becomes (2, 0), and the
    // centre (1, 1) stays in place.
    return PosMode != 0 ? QPoint(2 - x, 2 - y) : QPoint(x, y);
}

// The same for the eight outer positions, with the same half turn, so both passes over the board
// agree on their cells.
QPoint CMDJPosCell(int PosMode, int p)
{
    const int i = FloorMod(p, 8);
    const int x = PosX[i], y = PosY[i];
    return PosMode != 0 ? QPoint(2 - x, 2 - y) : QPoint(x, y);
}

// The ring belongs to the hour chart alone, and there it needs either its option or CMDJMpMode.
bool CMDJShowRing(TDidIriz &DidIriz_)
{
    const TVadCMDJ &E = *DidIriz_.VadCMDJ;
    return (E.VadCMDJOp->ShowSixzGod >= 1 || E.CMDJMpMode) && E.VadMpCMDJType == TVadMpCMDJType::Hour;
}

int CMDJRingMode(TDidIriz &DidIriz_)
{
    const TVadCMDJ &E = *DidIriz_.VadCMDJ;
    // Option and user switch are added and wrapped into 1..6: 6 with one switch gives FloorMod(6,
    // 6) + 1 = 1, and 0 without a switch gives 6.
    return FloorMod(E.VadCMDJOp->ShowSixzGod + E.SwitchSixzGod - 1, 6) + 1;
}

int CMDJLayoutShow(TDidIriz &DidIriz_)
{
    const TVadCMDJ &E = *DidIriz_.VadCMDJ;
    // Wraps into 1..3 in the same way. 1 shows counts, 2 shows pattern names, and 3 matches
    // neither branch in MpShowCMDJGon9, so the line stays empty.
    return FloorMod(E.VadCMDJOp->ShowLayout + E.SwitchLayout - 1, 3) + 1;
}

// Box k of the ring, running clockwise from the right end of the bottom edge: 0 to 2 leftwards, 3
// to 5 up the left side, 6 to 8 along the top and 9 to 11 down the right side. The four corner
// squares of side s stay free.
QRectF CMDJRingBox(const QRectF &Rect1, float s, int k)
{
    // A width of 340 with s = 20 leaves (340 - 40) / 3 = 100 per box, matching the columns of the
    // board that MpShowCMDJMp insets by the same s.
    const double cw = (Rect1.width() - 2 * s) / 3, ch = (Rect1.height() - 2 * s) / 3;
    const double l = Rect1.left(), t = Rect1.top();
    k = FloorMod(k, 12);
    if (k <= 2)
        return QRectF(l + s + (2 - k) * cw, Rect1.bottom() - s, cw, s);
    if (k <= 5)
        return QRectF(l, t + s + (2 - (k - 3)) * ch, s, ch);
    if (k <= 8)
        return QRectF(l + s + (k - 6) * cw, t, cw, s);
    return QRectF(Rect1.right() - s, t + s + (k - 9) * ch, s, ch);
}

void MpShowCMDJMp(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float s)
{
    if (!CMDJShowRing(DidIriz_)) {
        MpShowCMDJGon(DidIriz_, Canvas1, Rect1);
        return;
    }
    // Board and ring must use the same s, or the ring boxes no longer line up with the palaces.
    MpShowCMDJGon(DidIriz_, Canvas1, Rect1.adjusted(s, s, -s, -s));
    MpShowCMDJSixz12(DidIriz_, Canvas1, Rect1, s);
    Canvas1.Stroke.Color = MpColor::Grey;
    Canvas1.Stroke.Thickness = RetinaScale;
    Canvas1.DrawRect(Rect1, 0, 0, 1);
}

void MpShowCMDJGon(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const int pm = DidIriz_.VadCMDJ->VadCMDJOp->PosMode;
    const TTextGrid g = TTextGrid::Create(Rect1, 3, 3);
    for (int i = 0; i <= 8; ++i) {
        const QPoint c = CMDJGonCell(pm, i);
        MpShowCMDJGon9(DidIriz_, Canvas1, g.ToRect(c.x(), c.y(), 1, 1), i);
    }
    // The second pass paints over the first in the same cells, so position items lie above palace
    // items where they overlap. The board's lines come after both.
    for (int i = 0; i <= 7; ++i) {
        const QPoint c = CMDJPosCell(pm, i);
        MpShowCMDJPos8(DidIriz_, Canvas1, g.ToRect(c.x(), c.y(), 1, 1), i);
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Color = MpColor::Grey;
    Canvas1.Stroke.Thickness = RetinaScale;
    for (int i = 1; i <= 2; ++i) {
        g.DrawLine(Canvas1, i, 0, i, 3);
        g.DrawLine(Canvas1, 0, i, 3, i);
    }
}

// Items stored by palace, on a 6 by 7 grid whose lowest part is kept for the bottom line. The
// sections run in drawing order, and section 4 passes flyShown on to section 7 so that the palace
// number can give way.
void MpShowCMDJGon9(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int Gon1)
{
    TVadCMDJ &E = *DidIriz_.VadCMDJ;
    const TVadCMDJOp &Op = *E.VadCMDJOp;
    const int t = chartOf(E);
    const int g = FloorMod(Gon1, 9);
    const bool isDay = E.IsDay();
    const TCMDJStyle st = StyleOf(E);
    const int style = Op.StyleMode >= 0 && Op.StyleMode <= 3 ? Op.StyleMode : 0;
    const TTextGrid G = TTextGrid::Create(Rect1, 6, 7);
    Canvas &C = Canvas1;
    // Palaces and positions are numbered differently; this translates palace g for the tables that
    // are kept by position.
    const int pos = FloorMod(E.GonToPosOf(t, g), 8);
    // The palace where the centre lodges in this chart.
    const int L = Seat8ToPos8[FloorMod(E.GonToPosOf(t, 5), 8)];

    // 1. prosperity
    if (style == 1 || style == 2) {
        C.Fill.Color = Olive;
        // Steps from position Won to this one: position 1 with Won 3 gives FloorMod(6, 8) = 6.
        int k = FloorMod(pos + 8 - E.Won, 8);
        if (Op.CMDJStar9Mode != 0) {
            G.DrawTextV(C, 0, 0, 2, 2, CMDJWonStr[k], 0.63f);
        } else if (g != 5) {
            // When CMDJStar9Mode is 0 the last two stages trade places, so the 6 above is shown as
            // 7, and the centre palace gets none.
            k = k == 6 ? 7 : k == 7 ? 6 : k;
            G.DrawTextV(C, 0, 0, 2, 2, CMDJWonStr[k], 0.63f);
        }
    }

    // 2. hidden stems
    if (!isDay) {
        // Modes 2 and 3 show a single stem; other nonzero modes show a stem and branch from one of
        // three plates.
        if (Op.ShowATG == 2 || Op.ShowATG == 3) {
            C.Fill.Color = MpColor::Grey;
            G.DrawTextV(C, st.TPx2, st.TPy2, 2, 2, StemStr[at9(E.TPETG, t, g)], st.TPDPScale * 0.7f);
        } else if (Op.ShowATG != 0) {
            // The wrapped counter is stored back into the engine, which is why E is not const
            // here.
            E.ATGTag %= 3;
            const int tag = E.ATGTag;
            int a = 0, b = 0;
            if (tag == 0) {
                a = at9(E.DPATG, t, g), b = at9(E.DPFDG, t, g), C.Fill.Color = MpColor::Blue;
            } else if (tag == 1) {
                a = at9(E.TPATG, t, g), b = at9(E.TPFDG, t, g), C.Fill.Color = MpColor::Red;
            } else {
                a = at9(E.ZPATG, t, g), b = at9(E.ZPFDG, t, g), C.Fill.Color = MpColor::Green;
            }
            // Stems 0 and 1 get the first character of the plate's name in front, so they need one
            // joined text in a taller cell even where the style has two separate ones.
            const bool lead = a == 0 || a == 1;
            const QString plate = firstChar(CMDJATGStr[tag]);
            if (st.TPy2 != st.DPy2) {
                if (!lead) {
                    G.DrawTextV(C, st.TPx2, st.TPy2, 2, 2, StemStr[a], st.TPDPScale * 0.7f);
                    G.DrawTextV(C, st.TPx2, st.DPy2, 2, 2, BranStr[b], st.TPDPScale * 0.7f);
                } else {
                    G.DrawTextV(C, st.TPx2, st.TPy2, 2, 3, plate + StemStr[a] + BranStr[b], 0.49f);
                }
            } else if (!lead) {
                G.DrawTextV(C, st.TPx2, st.TPy2 - 0.5f, 2, 3, StemStr[a] + BranStr[b], 0.49f);
            } else {
                G.DrawTextV(C, st.TPx2, st.TPy2 - 0.3f, 2, 3, plate + StemStr[a] + BranStr[b], 0.42f);
            }
        }
    }

    // 3. trigram label and void marks
    {
        // The void of entry 2 is compared with the chart's own; the chart that is entry 2 itself
        // uses entry 3 instead.
        const int other = t == 2 ? 3 : 2;
        const int divin = DoorDivin[pos];
        auto isVoid = [&](int p) {
            const int v = E.Vacant[p];
            // A void value covers two neighbouring branches, wrapping at twelve: 10 stands for 10
            // and 11, and 11 for 11 and 0.
            return OptAt(VacantDivin, FloorMod(v, 12), -1) == divin || OptAt(VacantDivin, FloorMod(v + 1, 12), -1) == divin;
        };
        const bool voidOther = isVoid(other), voidOwn = isVoid(t);
        const QString trigram = Divin8Str[divin], direction = Seat8PosStr[pos];
        // The switch combines two choices in four steps: 0 and 1 show the trigram, 2 and 3 the
        // direction, and the odd steps replace that label with the void's name where a void falls.
        const int sw = E.SwitchDivin % 4;
        const QString base = (sw == 0 || sw == 1) ? trigram : direction;
        const bool voidText = sw == 1 || sw == 3;
        const float x = st.Gon9x1 + 0.1f, y = st.Gon9y1 + 0.1f;
        if (voidOther)
            G.DrawBlockTextV(C, x, y, 1.8f, 1.8f, voidText ? MpCMDJMiscStr[13 + other] : base, 0.7f, DarkSeaGreen,
                             MpColor::White, 0.03f);
        // Drawn second on the same spot, so the chart's own void covers the other one when both
        // apply.
        if (voidOwn)
            G.DrawBlockTextV(C, x, y, 1.8f, 1.8f, voidText ? MpCMDJMiscStr[13 + t] : base, 0.7f, MpColor::Grey,
                             MpColor::White, 0.03f);
        if (!voidOther && !voidOwn) {
            C.Fill.Color = MpColor::Green;
            G.DrawTextV(C, x, y, 1.8f, 1.8f, base, 0.7f);
        }
    }

    // 4. heaven stem
    auto shownStem = [&](const auto &Plate) {
        const int v = at9(Plate, t, g);
        // In FuTuMode 1 the stem equal to FuTu is shown as stem 1, except in palace 5, which keeps
        // its own.
        return Op.FuTuMode == 1 && g != 5 && v == E.FuTu[t] ? 1 : v;
    };
    const int tp = shownStem(E.TP);
    bool flyShown = false;
    if (!isDay) {
        float x1 = st.TPx1, y1 = st.TPy1, w1 = st.TPw1, mx = st.MAx, my = st.MAy;
        // The extra stem and the horse mark share a corner, so the horse's palace pushes them
        // apart and makes them smaller. In style 1 the stem goes from x 2.3 to 2.9, the mark to
        // 1.9 and the width from 1.4 to 1.2.
        const bool horse = Op.YiMaMode != 2 && E.YiMaGon[t] == g;
        if (horse) {
            if (style == 1) {
                x1 += 0.6f, mx -= 0.4f, w1 -= 0.2f;
            } else {
                x1 += 0.6f, mx -= 0.3f, y1 += 0.2f, my += 0.2f, w1 -= 0.5f;
            }
        }
        // The stem of palace 5 is added where the heaven stem matches the earth stem of L, the
        // palace in which the centre lodges.
        if (Op.ShowFTG != 0 && tp == at9(E.DP, t, L)) {
            C.Fill.Color = MpColor::Green;
            G.DrawText(C, x1, y1, w1, w1, StemStr[at9(E.TP, t, 5)], 0.63f);
            flyShown = true;
        }
        if (horse) {
            C.Fill.Color = MpColor::Red;
            G.DrawText(C, mx, my, w1, w1, Bir12Str[7], 0.63f);
            flyShown = true;
        }
    }
    const float stemScale = st.TPDPScale * 0.7f;
    C.Fill.Color = MpColor::Purple;
    // The palace with star 2 also carries the heaven stem of palace 5. The two stand side by side,
    // the guest in grey, in narrower boxes that overlap a little.
    if (at9(E.CMDJStar9, t, g) == 2 && Op.Gon5TDMode != 0) {
        G.DrawText(C, st.TPx - 0.2f, st.TPy + 0.2f, 1.5f, 1.5f, StemStr[tp], stemScale);
        C.Fill.Color = MpColor::Grey;
        G.DrawText(C, st.TPx + 0.7f, st.TPy + 0.2f, 1.5f, 1.5f, StemStr[at9(E.TP, t, 5)], stemScale);
    } else if (!(Op.Gon5TDMode == 1 && g == 5)) {
        G.DrawText(C, st.TPx, st.TPy, 2, 2, StemStr[tp], stemScale);
    }

    // 5. earth stem
    const int dp = shownStem(E.DP);
    C.Fill.Color = MpColor::Brown;
    // For the earth stem the host is palace L and not the palace of star 2.
    if (g == L && Op.Gon5TDMode != 0) {
        G.DrawText(C, st.DPx - 0.2f, st.DPy + 0.2f, 1.5f, 1.5f, StemStr[dp], stemScale);
        C.Fill.Color = MpColor::Grey;
        G.DrawText(C, st.DPx + 0.7f, st.DPy + 0.2f, 1.5f, 1.5f, StemStr[at9(E.DP, t, 5)], stemScale);
    } else if (!(Op.Gon5TDMode == 1 && g == 5)) {
        G.DrawText(C, st.DPx, st.DPy, 2, 2, StemStr[dp], stemScale);
    }

    // 6. star
    {
        const int star = at9(E.CMDJStar9, t, g);
        C.Fill.Color = DoorColorSet(DidIriz_, Op.CMDJStar9Color, OptAt(CMDJStar9Good, star),
                                    OptAt(CMDJStar9Five, star), MpColor::Blue, MpColor::Red);
        if (isDay)
            G.DrawTextV(C, st.DayStar9x, st.DayStar9y, 2, 2, CMDJDayStar9Str[star], 0.7f);
        else if (Op.CMDJStar9Mode == 0 && star == 2)
            G.DrawTextV(C, st.Star9x, st.Star9y - 1, 2, 4,
                        CMDJStar9sStr[star] + CMDJStar9sStr[at9(E.CMDJStar9, t, 5)], 0.49f);
        else
            G.DrawText(C, st.Star9x, st.Star9y, 2, 2, CMDJStar9sStr[star], 0.7f);
    }

    // 7. palace number
    if (!isDay) {
        C.Fill.Color = DarkOrange;
        const QString n = firstChar(GBStr[at9(E.Gon9, t, g)]);
        // In style 1 the number would sit under the extra stem or horse mark, so it moves from (2,
        // 4) to (2.3, 4.8) and shrinks.
        if (style == 1 && flyShown)
            G.DrawText(C, st.Gon9x + 0.3f, st.Gon9y + 0.8f, 1.4f, 1.4f, n, st.GBScale * 0.7f);
        else
            G.DrawText(C, st.Gon9x, st.Gon9y, 2, 2, n, st.GBScale * 0.7f);
    }

    // 8. flying gods
    if (!isDay && (Op.God8Mode == 2 || Op.God8Mode == 3)) {
        const bool yang = yangOf(E, t);
        const bool alt = altGodNames(E, t);
        auto one = [&](int god, float x, float y) {
            const TAlphaColor col = DoorColorSet(DidIriz_, Op.God8Color, OptAt(God9Good, god),
                                                 yang ? OptAt(God9Five, god) : OptAt(God91Five, god), MpColor::Blue,
                                                 MpColor::Red);
            const QString name = alt ? CMDJGod91sStr[god] : CMDJGod9sStr[god];
            // Before is tested first, so it wins if both marks point to this palace.
            const int fp = Op.ShowFPGeFu == 1 ? (g == E.FGeFu[t] ? 1 : g == E.PGeFu[t] ? 2 : 0) : 0;
            drawGod(DidIriz_, G, C, name, god, col, x, y, st.God8Scale * 0.7f, fp);
        };
        one(at9(E.God8, t, g, -1), st.God9x, st.God9y);
        if (style == 1)
            one(at9(E.DGod8, t, g, -1), st.DGod9x, st.DGod9y);
    }

    // 9. door, or the chart's name in the centre
    if (Op.DoorMode == 1 || Op.DoorMode == 3) {
        if (st.DoorScale == 1)
            doorTile(G, C, st.Door8x, st.Door8y, E.GesGon[t] == g ? Yellow : Tile);
        const int door = at9(E.Door, t, g, -1);
        C.Fill.Color = DoorColorSet(DidIriz_, Op.DoorColor, OptAt(Door9Good, door), OptAt(DoorFive, door),
                                    MpColor::Blue, MpColor::Red);
        G.DrawTextV(C, st.Door8x, st.Door8y, 2, 2, CMDJDoorStr[OptAt(Door9to8, door, -1)], st.DoorScale);
    } else if (g == 5) {
        QRectF r = G.ToRect(2, 2, 2, 2);
        // The plate is narrower than its cell by a tenth on either side and slightly taller, to
        // suit a vertical name.
        r.adjust(r.width() * 0.1, -r.height() * 0.03, -r.width() * 0.1, r.height() * 0.03);
        const double rad = std::min(r.width(), r.height()) * 0.15;
        C.Fill.Color = CMDJTypeBackColor[t];
        C.FillRect(r, rad, rad, 1);
        C.Stroke.Color = CMDJTypeRectColor[t];
        C.Stroke.Thickness = 2 * RetinaScale;
        C.DrawRect(r, rad, rad, 1);
        C.Fill.Color = CMDJTypeColor[t];
        G.DrawTextV(C, 2, 2, 2, 2, ProgCMDJMpStr[E.CMDJMpMode ? 4 : t], 0.9f);
    }

    // 10. bottom line
    if (E.CMDJMpMode) {
        const int b = OptAt(E.DaSe, g);
        // The stored age is the end of the span and the start lies ten below, but not under 1: 34
        // gives 24~34, and 6 gives 1~6.
        const int a = std::max(1, b - 10);
        C.Fill.Color = MpColor::Blue;
        G.DrawText(C, 0, 5.5f, 3.5f, 1.5f, QString::number(a) + u'~' + QString::number(b), -0.7f);
        if (g != 5) {
            C.Fill.Color = MpColor::Red;
            G.DrawText(C, 3.5f, 5.5f, 2.5f, 1.5f, QString::number(OptAt(E.Lucky, g)) + u'★', -0.7f);
        }
        return;
    }
    const int m = CMDJLayoutShow(DidIriz_);
    if (m == 1) {
        C.Fill.Color = MpColor::Red;
        // The count becomes a row of letters, so 3 prints ooo. Negative counts are raised to zero,
        // because the QString constructor needs a length that is not negative.
        G.DrawText(C, 0, 5.5f, 3, 1.5f, QString(std::max(0, at9(E.GS, t, g)), u'o'), -0.7f);
        C.Fill.Color = MpColor::Green;
        G.DrawText(C, 3, 5.5f, 3, 1.5f, QString(std::max(0, at9(E.BS, t, g)), u'x'), -0.7f);
    } else if (m == 2) {
        const QString &list = E.Layout[t][g];
        int io = 0, ix = 0;
        for (const QChar ch : list) {
            // Each character encodes one pattern number as its code minus 48: the digit 0 is
            // pattern 0, and A (65) is pattern 17.
            const int j = ch.unicode() - 48;
            if (j < 0 || j >= cmdj::LayoutMark.size())
                continue; // no symbol for this pattern
            const QChar sym = cmdj::LayoutMark[j];
            const QString name = CMDJLayoutsStr[j];
            // Names marked o grow from the left edge and names marked x from the right, 0.7 units
            // apart: 0, 0.7, 1.4 against 5, 4.3, 3.6. Patterns with another symbol are not
            // printed.
            if (sym == u'o') {
                C.Fill.Color = MpColor::Red;
                G.DrawTextV(C, 0.7f * io++, 5.5f, 1, 1.5f, name, 1);
            } else if (sym == u'x') {
                C.Fill.Color = layoutColor(name);
                G.DrawTextV(C, 5 - 0.7f * ix++, 5.5f, 1, 1.5f, name, 1);
            }
        }
    }
}

// Items stored by position for one of the eight outer cells, painted on the same 6 by 7 grid as
// the palace items. Gods and doors appear here when their modes do not assign them to palaces.
void MpShowCMDJPos8(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int Pos1)
{
    const TVadCMDJ &E = *DidIriz_.VadCMDJ;
    const TVadCMDJOp &Op = *E.VadCMDJOp;
    const int t = chartOf(E);
    const int p = FloorMod(Pos1, 8);
    const bool isDay = E.IsDay();
    const int style = Op.StyleMode >= 0 && Op.StyleMode <= 3 ? Op.StyleMode : 0;
    TCMDJStyle st = StyleOf(E);
    if (isDay) {
        // The day chart uses one arrangement for all styles, with the door in the middle and the
        // gods on the right. Setting DoorScale to 1 brings the tile back even in style 3.
        st.Door8x = 2, st.Door8y = 2, st.God9x = 4, st.God9y = 2, st.DGod9x = 4, st.DGod9y = 4, st.DoorScale = 1;
    }
    const TTextGrid G = TTextGrid::Create(Rect1, 6, 7);
    Canvas &C = Canvas1;

    // 1. the day gods of the branches at this position
    if (isDay) {
        C.Fill.Color = DarkRed;
        // Spreads twelve branches over eight positions, one on even positions and two on odd ones:
        // position 0 takes 1, position 1 takes 2 and 3, position 6 takes 10, and position 7 takes
        // 11 and 0.
        const int j = (p / 2) * 3;
        const bool mid = style == 1 || style == 2;
        const float x0 = mid ? 1.4f : 4, y0 = mid ? 4 : 0, x1 = mid ? 2.6f : 4, y1 = mid ? 4 : 2;
        if (p % 2 == 0) {
            G.DrawTextV(C, x0, y0, 2, 2, CMDJGod12Str[E.God12[(j + 1) % 12]], 0.7f);
        } else {
            G.DrawTextV(C, x0, y0, 2, 2, CMDJGod12Str[E.God12[(j + 2) % 12]], 0.7f);
            G.DrawTextV(C, x1, y1, 2, 2, CMDJGod12Str[E.God12[(j + 3) % 12]], 0.7f);
        }
    }

    // 2. gods bound to positions
    if (Op.God8Mode != 2 && Op.God8Mode != 3) {
        const bool alt = altGodNames(E, t);
        const bool dg = E.IsDGCM();
        auto one = [&](int god, float x, float y, bool withFP) {
            const TAlphaColor col = DoorColorSet(DidIriz_, Op.God8Color, OptAt(God8Good, god),
                                                 dg ? OptAt(God81Five, god) : OptAt(God8Five, god), MpColor::Blue,
                                                 MpColor::Red);
            const QString name = alt ? CMDJGod81sStr[god] : CMDJGod8sStr[god];
            int fp = 0;
            // The marked palaces are translated to positions before comparing, since this cell
            // knows only its position.
            if (withFP && Op.ShowFPGeFu == 1)
                fp = p == FloorMod(E.GonToPosOf(t, E.FGeFu[t]), 8)   ? 1
                     : p == FloorMod(E.GonToPosOf(t, E.PGeFu[t]), 8) ? 2
                                                                      : 0;
            drawGod(DidIriz_, G, C, name, god, col, x, y, 0.7f, fp);
        };
        one(at9(E.God8, t, p, -1), st.God9x, st.God9y, true);
        if (style == 1)
            one(at9(E.DGod8, t, p, -1), st.DGod9x, st.DGod9y, false);
    }

    // 3. doors bound to positions
    if (Op.DoorMode == 0 || Op.DoorMode == 2 || Op.DoorMode == 4 || Op.DoorMode == 5 || Op.DoorMode == 6) {
        const int door = at9(E.Door, t, p, -1);
        const int ges = E.GesGon[t];
        // Palace 5 has no outer seat, so a duty palace of 5 is looked up through the position
        // where the chart lodges it.
        const bool duty = ges == 5 ? p == FloorMod(E.GonToPosOf(t, 5), 8) : Seat8ToPos8[p] == ges;
        // Modes 2 and 4 store the doors under another numbering, so both the name and the good or
        // bad rating need their own tables.
        const bool byPalace = Op.DoorMode == 2 || Op.DoorMode == 4;
        const QString text = CMDJDoorStr[byPalace ? OptAt(Door1to8, door, -1) : door];
        const TAlphaColor col =
            DoorColorSet(DidIriz_, Op.DoorColor, byPalace ? OptAt(DoorGood1, door) : OptAt(DoorGood, door),
                         OptAt(DoorFive, door), MpColor::Blue, MpColor::Red);
        const bool tile = st.DoorScale == 1;
        if (tile) {
            doorTile(G, C, st.Door8x, st.Door8y, duty ? Yellow : Tile);
            // The font belongs to the shared canvas, so the bold set here has to be removed after
            // the door, or later texts would turn bold.
            C.Font.Style |= TTextFontStyle::Bold;
        }
        if (duty) {
            G.DrawBlockTextV(C, st.Door8x, st.Door8y, 2, 2, text, st.DoorScale, Yellow, col, 0.06f);
        } else {
            C.Fill.Color = col;
            G.DrawTextV(C, st.Door8x, st.Door8y, 2, 2, text, st.DoorScale);
        }
        if (tile)
            C.Font.Style &= ~TTextFontStyles(TTextFontStyle::Bold);
    }
}

// Fills the twelve ring boxes. CMDJMpMode shows palace names whatever the ring mode; otherwise the
// mode of 1 to 6 selects the content.
void MpShowCMDJSixz12(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float s)
{
    const TVadCMDJ &E = *DidIriz_.VadCMDJ;
    const int mode = CMDJRingMode(DidIriz_);
    const float f = 0.8f * s, f6 = 0.6f * s;
    for (int k = 0; k < 12; ++k) {
        // The boxes on the left and right edges are narrow and tall, so their text runs down.
        const bool side = (k >= 3 && k <= 5) || k >= 9;
        TTextBox box = TTextBox::Create(CMDJRingBox(Rect1, s, k), side ? TShowVH::Vert : TShowVH::Horz, 0, 0.05f,
                                        true, 1);
        box.BeginUpdate();
        auto add = [&](const QString &Str, float Size, TAlphaColor Color, bool Marked) {
            box.AddText(Str, TShowPosition::Center, 0, 0, false, false, Size, Color, {}, Marked ? RingBack : 0);
        };
        if (E.CMDJMpMode) {
            add(CMDJGon12Str[OptAt(E.Gon12, k)], f, MpColor::Purple, false);
        } else if (mode == 1) {
            add(BranStr[E.GonT[k]] + SixzGodsStr[E.GonG[k]] + CeDayStr[E.GonCe[k]], f, MpColor::Brown, false);
        } else if (mode == 2) {
            const int a = E.GonT[k], b = E.GonD4h[k], c = E.GonDsm[k];
            // Certain values of each of the three series get a coloured background, tested by
            // their index in that series.
            add(GoldGodStr[a], f6, MpColor::Brown, a == 4 || a == 8 || a == 10);
            add(CeDayStr[b], f, MpColor::Purple, b == 1 || b == 4 || b == 7 || b == 10);
            add(SixzGodStr[c], f6, MpColor::Green, c == 3 || c == 8 || c == 10);
        } else {
            // Modes 3 to 6 select series 0 to 3 of the life stages, which holds because
            // CMDJRingMode never leaves 1..6.
            const int stage = E.GonCS[mode - 3][k];
            add(CMDJCSTStr[mode - 3] + u' ' + CSStr[stage], f, stage == 9 ? MpColor::Grey : MpColor::Purple, false);
        }
        box.EndUpdate();
        box.ShowText(Canvas1, 1);
    }
}

// Side panel of two columns and fifteen rows. The day chart has a short version with a picture;
// the others show fixed facts on top and, depending on SwitchMisc, either the chart's values or
// the names of the methods used.
void MpShowCMDJMisc(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadCMDJ &E = *DidIriz_.VadCMDJ;
    const TVadCMDJOp &Op = *E.VadCMDJOp;
    const TMyCMDJ &My = *E.MyCMDJ;
    const int t = chartOf(E);
    const TTextGrid G = TTextGrid::Create(Rect1, 2, 15);
    Canvas &C = Canvas1;
    const float sc = 0.9f;
    auto text = [&](float x, float y, float w, float h, const QString &Str, TAlphaColor Color) {
        C.Fill.Color = Color;
        G.DrawTextV(C, x, y, w, h, Str, sc);
    };
    // Called last on both ways out, so the lines lie over the coloured blocks.
    auto lines = [&] {
        C.Stroke.Color = MpColor::Silver;
        C.Stroke.Thickness = RetinaScale;
        G.DrawLine(C, 1, 0, 1, 15);
        G.DrawLine(C, 0, 3, 1, 3);
        for (int y : {6, 10, 12})
            G.DrawLine(C, 0, y, 2, y);
        G.DrawBorder(C, 1.5f, 0);
    };
    const bool yang = yangOf(E, t);

    if (E.IsDay()) {
        text(0.5f, 1, 1, 4, MpCMDJMiscStr[8], MpColor::Black);
        text(0.5f, 6, 1, 2, yang ? MpCMDJMiscStr[10] : MpCMDJMiscStr[9], yang ? MpColor::Blue : DarkRed);
        const QImage &mark = MpMark(DidIriz_);
        if (!mark.isNull())
            ShowMarkPicture(C, G.ToRect(0, 12, 2, 3), mark);
        lines();
        return;
    }

    const int fg = FloorMod(My.CMDJDate->P4[t].FG(), 60);
    text(0, 0, 1, 2, BgPillarName(FGFirst(fg)), DarkOrange);
    text(0, 2, 1, 1, MpCMDJMiscStr[6], MpColor::Black);
    text(0, 3, 1, 2, MpCMDJMiscStr[4], MpColor::Black);
    text(0, 5, 1, 1, StemStr[E.FuTu[t]], MpColor::Blue);
    {
        const bool user = My.UserInning[t] >= 0;
        // The last digit of Inning with 9 folded to entry 0, so 13 reads entry 3, and 9 and 19
        // both read entry 0.
        const QString num = firstChar(GBStr[FloorMod(E.Inning[t] % 10, 9)]);
        // A number set by the user, zero or above, selects a different wording from a calculated
        // one.
        const QString fmt = yang ? MpCMDJMiscStr[user ? 3 : 1] : MpCMDJMiscStr[user ? 2 : 0];
        text(1, 3, 1, 3, VadFormat(fmt, {num}), yang ? MpColor::Blue : DarkRed);
    }

    if (E.SwitchMisc % 2 == 0) {
        const QString name = ProgCMDJMpStr[E.CMDJMpMode ? 4 : t];
        const int step = My.GonStep[t];
        // A name with a step number gets three rows instead of two.
        if (step >= 1)
            text(1, 0, 1, 3, name + VadFormat(MpCMDJMiscStr[19], {step}), MpColor::Black);
        else
            text(1, 0, 1, 2, name, MpColor::Black);
        text(1, 10, 1, 2, MpCMDJMiscStr[5], MpColor::Black);
        G.DrawBlockTextV(C, 0, 6, 1, 2, MpCMDJMiscStr[15], sc, DarkSeaGreen, MpColor::White, 0.03f);
        G.DrawBlockTextV(C, 1, 6, 1, 2, MpCMDJMiscStr[t <= 1 ? 13 + t : 16], sc, MpColor::Grey, MpColor::White, 0.03f);
        const int dv = E.Vacant[2];
        G.DrawBlockTextV(C, 0, 8, 1, 2, BranStr[FloorMod(dv, 12)] + BranStr[FloorMod(dv + 1, 12)], sc, DarkSeaGreen,
                         MpColor::White, 0.03f);
        // The left block shows the void of entry 2; the right one shows entry 0 or 1 for those
        // charts and entry 3 for the rest, so the two never repeat each other.
        const int ov = E.Vacant[t <= 1 ? t : 3];
        G.DrawBlockTextV(C, 1, 8, 1, 2, BranStr[FloorMod(ov, 12)] + BranStr[FloorMod(ov + 1, 12)],
                         t <= 1 ? 1.0f : sc, MpColor::Grey, MpColor::White, 0.03f);
        // With UseFG the term comes from the palace instead of the date: 24 terms over 8 positions
        // make three each, so position 5 gives term 15.
        const int jh = My.UseFG ? FloorMod(OptAt(GonToPos1, E.JHGon) * 3, 24) : FloorMod(My.CMDJDate->JHn, 24);
        text(0, 10, 1, 2, JHStr[jh], DarkGreen);
        text(0, 12, 1, 2, firstChar(GBStr[E.JHGon]) + MpCMDJMiscStr[7], MpColor::Red);
        text(1, 12, 1, 1, Divin8Str[DoorDivin[FloorMod(E.GonToPosOf(t, E.GesGon[t]), 8)]], DarkGreen);
        text(1, 13, 1, 2, Pos8Str[E.GesGon[t]], MpColor::Purple);
    } else {
        // The tables are read one entry further on, so a mode of -1 selects entry 0.
        const QString method = t == 0   ? MpCMDJMiscYearStr[Op.YearInnMode + 1]
                               : t == 1 ? MpCMDJMiscMonthStr[Op.MonthInnMode + 1]
                               : t == 2 ? MpCMDJMiscDayStr[Op.DayInnMode + 1]
                                        : MpCMDJMiscHourStr[Op.InnMode + 1];
        text(1, 0, 1, 3, method, MpColor::Black);
        text(0, 10, 1, 2, MpCMDJMiscStr[17], MpColor::Black);
        text(1, 10, 1, 2, MpCMDJMiscStr[5], MpColor::Black);
        // Four method names stand side by side in half-width columns, from right to left: TP,
        // door, star and god.
        text(1.5f, 6, 0.5f, 4, MpCMDJMiscTPStr[Op.TPMode], MpColor::Blue);
        text(1, 6, 0.5f, 4, MpCMDJMiscDoorStr[Op.DoorMode], MpColor::Purple);
        text(0.5f, 6, 0.5f, 4, MpCMDJMiscStar9Str[Op.CMDJStar9Mode], DarkGreen);
        text(0, 6, 0.5f, 4, MpCMDJMiscGod8Str[Op.God8Mode], MpColor::Red);
        const int ges = E.GesGon[t];
        const int door = at9(E.Door, t, FloorMod(E.GonToPosOf(t, ges), 8), -1);
        text(1, 12, 1, 2, CMDJDoorStr[door] + MpCMDJMiscStr[18], MpColor::Red);
        text(1, 14, 1, 1, firstChar(GBStr[ges]), MpColor::Purple);
        const int gf = E.GeFuGon[t];
        text(0, 12, 1, 2, CMDJStar9Str[at9(E.CMDJStar9, t, gf, -1)], MpColor::Red);
        text(0, 14, 1, 1, firstChar(GBStr[gf]), DarkGreen);
    }
    lines();
}
