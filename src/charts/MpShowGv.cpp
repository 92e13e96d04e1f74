/*
 * Paints the palaces and the centre of a GV chart from the TVadFate engine, its options and the
 * person's data. A palace is built as a text box: each item is added to the area the options
 * assign it, with a tag that packs level and index, then crowded lines are pushed apart and the
 * box is drawn. That order matters, because the separating step works on the rectangles of
 * finished text. The centre comes in two forms, a labelled sheet with a faint mark and a compact
 * grid, both drawn straight onto a text grid without a box.
 */
#include "charts/MpShowGv.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "core/Soft.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QImage>

namespace {

using namespace MpColor;

// Opaque ARGB values: the top byte is the alpha that GvFadeColor scales.
constexpr TAlphaColor gvDarkOrange = 0xFFFF8C00;
constexpr TAlphaColor gvRoyalBlue = 0xFF4169E1;
constexpr TAlphaColor gvOlive = 0xFF808000;
constexpr TAlphaColor gvDarkGreen = 0xFF006400;
constexpr TAlphaColor gvLemon = 0xFFFFFACD;
constexpr TAlphaColor gvYellow = 0xFFFFFF00;

// Turns the option for item k into an area of the text box. An index outside the option table
// reads as 0, and 0 or anything above 9 becomes None, so a bad setting never casts to an undefined
// area.
TShowPosition gvitemPos(const TVadFateOp &Op, int k)
{
    const int v = OptAt(Op.GvItemShowPos, k, quint8(0));
    return v >= 1 && v <= 9 ? TShowPosition(v) : TShowPosition::None;
}

// First transformation i with C4[i] == Star, -1 when none.
int gvc4Index(const std::array<int, 4> &C4, int Star)
{
    for (int i = 0; i < 4; ++i)
        if (C4[i] == Star)
            return i;
    return -1;
}

// A big limit covers ten ages counted inclusively, hence + 9: 23 gives 23~32, or just 23~ when
// Both is false.
QString gvageRange(int M, bool Both)
{
    return Both ? QStringLiteral("%1~%2").arg(M).arg(M + 9) : QString::number(M) + u'~';
}

TTextFontStyles gvbold()
{
    return TTextFontStyles(TTextFontStyle::Bold);
}

} // namespace

// Scales the alpha byte and keeps the RGB part. Opaque yellow 0xFFFFFF00 at 0.3 gets alpha 77 and
// becomes 0x4DFFFF00. Opacity is expected within 0 to 1, as a larger alpha would lose its high
// bits in the shift.
TAlphaColor GvFadeColor(TAlphaColor Color1, float Opacity)
{
    const quint32 a = quint32(std::lround(((Color1 >> 24) & 0xFF) * Opacity));
    return (Color1 & 0x00FFFFFF) | (a << 24);
}

namespace {
QRectF gvrect(const TTextRect &R)
{
    return QRectF(QPointF(R.Left, R.Top), QPointF(R.Right, R.Bottom));
}

// Lines packed tighter than their squares (ages, years) show each glyph in its
// advance: that is what must not meet another line.
QRectF gvshown(const TTextBox &B, int Area, size_t Line, const TTextBase &G)
{
    // Only negative spacing counts, and half of it comes off each side along the running
    // direction: a WordSpaces of -8 makes ws -4, so a horizontal glyph loses 4 on the left and 4
    // on the right. Positive spacing is clipped to 0 and leaves the rectangle as it is.
    const double ws = std::min(0.0, double(B.TextLine[size_t(Area)][Line].WordSpaces)) / 2;
    const QRectF r = gvrect(G.Rect);
    return B.PosShowVH[size_t(Area)] == TShowVH::Horz ? r.adjusted(-ws, 0, ws, 0) : r.adjusted(0, -ws, 0, ws);
}

// A line (a row or a column of one text) that covers a glyph of another line moves
// the least it can, across or along, to where it covers none inside the box; one
// with no such place stays. The areas whose texts may move, in turn: the middle
// ones (flow stars), the bottom corners, then the top ones; the stars and the
// palace names stay where the layout put them.
void gvKeepLinesApart(TTextBox &B)
{
    // Blanks draw nothing: they neither block nor count.
    const auto blank = [](const TTextBase &g) { return g.Text.trimmed().isEmpty(); };
    // An overlap must exceed 0.01 both ways, so glyphs that merely touch, or meet through
    // rounding, do not count as covering. Without this a line moved flush against another would
    // still be refused.
    const auto covers = [](const QRectF &a, const QRectF &b) {
        const QRectF x = a.intersected(b);
        return x.width() > 0.01 && x.height() > 0.01;
    };
    const double eps = 0.01;
    using SP = TShowPosition;
    // The order is a priority: lines are settled one at a time, and each later line sees the
    // earlier ones where they have been moved to.
    for (SP P : {SP::LeftCenter, SP::Center, SP::RightCenter, SP::LeftBottom, SP::RightBottom, SP::LeftTop, SP::Top}) {
        const int p = int(P);
        for (size_t L = 0; L < B.TextAry[size_t(p)].size(); ++L) {
            auto &line = B.TextAry[size_t(p)][L];
            // The single glyph rectangles decide what is covered, while their union, box, serves
            // for the candidate moves and for staying inside. A line may therefore pass another
            // through a gap between its glyphs.
            std::vector<QRectF> mine;
            QRectF box;
            for (const TTextBase &g : line)
                if (!blank(g)) {
                    mine.push_back(gvshown(B, p, L, g));
                    box = box.isNull() ? mine.back() : box.united(mine.back());
                }
            if (mine.empty())
                continue;
            // Gathered afresh for each line, since lines handled before may have moved. Other
            // lines of the same area are included; only the line itself is left out, and the count
            // from 1 skips area 0.
            std::vector<QRectF> others;
            for (int q = 1; q < TTextBox::PosCountAll; ++q)
                for (size_t M = 0; M < B.TextAry[size_t(q)].size(); ++M)
                    if (q != p || M != L)
                        for (const TTextBase &g : B.TextAry[size_t(q)][M])
                            if (!blank(g))
                                others.push_back(gvshown(B, q, M, g));
            const auto freeAt = [&](const QPointF &D) {
                for (const QRectF &m : mine)
                    for (const QRectF &o : others)
                        if (covers(m.translated(D), o))
                            return false;
                return true;
            };
            if (freeAt(QPointF()))
                continue;
            // Just beside each glyph, along either axis or both.
            std::vector<double> xs{0}, ys{0};
            // Each obstacle offers two shifts per axis that bring the box edge to edge with it.
            // With an obstacle from 10 to 30 and a box from 20 to 40, the shifts are +10, to its
            // right, and -30, to its left. The leading 0 in both lists allows a move along one
            // axis alone.
            for (const QRectF &o : others) {
                xs.push_back(o.right() - box.left());
                xs.push_back(o.left() - box.right());
                ys.push_back(o.bottom() - box.top());
                ys.push_back(o.top() - box.bottom());
            }
            // Pairs every x with every y, so n obstacles give (2n + 1) squared candidates: 9 for
            // one, 1681 for twenty. The early exit for lines that are already free spares most of
            // this work.
            std::vector<QPointF> moves;
            for (double x : xs)
                for (double y : ys)
                    moves.emplace_back(x, y);
            // Shortest total shift first, so the first candidate that passes is the least move.
            // The stable sort keeps equal lengths in the order they were built, which makes the
            // layout repeatable.
            std::stable_sort(moves.begin(), moves.end(), [](const QPointF &a, const QPointF &b) {
                return a.manhattanLength() < b.manhattanLength();
            });
            // The tolerance lets a line that sits flush with the box edge pass despite float
            // rounding.
            const QRectF inside = B.Rect.adjusted(-eps, -eps, eps, eps);
            for (const QPointF &d : moves)
                if (inside.contains(box.translated(d)) && freeAt(d)) {
                    // Blanks move too, so the whole line keeps its spacing.
                    for (TTextBase &g : line) {
                        g.Rect.Left += float(d.x());
                        g.Rect.Right += float(d.x());
                        g.Rect.Top += float(d.y());
                        g.Rect.Bottom += float(d.y());
                    }
                    break;
                }
        }
    }
}
} // namespace

// One character of a symbol string. An index outside the string, negative ones included, gives the
// blank, so callers can append the result without checking: index 3 of a three-character string
// yields SpaceStr.
QString GvSymbolAt(const QString &Symbols, int Index)
{
    return Index >= 0 && Index < Symbols.size() ? QString(Symbols.at(Index)) : SpaceStr;
}

void MpShowGvGon(TDidIriz &DidIriz_, Canvas &Canvas1, int Gon1, const QRectF &Rect1, TTextBox &GonTextBox,
                 const TGvLevelSwitch &C4Show, const TGvLevelSwitch &C4SectShow, const TGvLevelSwitch &FlowStarShow,
                 bool ShowFull, TGvMpType GvMpType1, float Scale1, bool GvMpFlow1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TMyData &My = *F.MyData;
    const int lv = int(GvMpType1);
    // Returns before the box is created, so on a bad palace or level the caller's GonTextBox keeps
    // its former content.
    if (Gon1 < 0 || Gon1 > 11 || lv < 0 || lv >= GvMpTypeCount)
        return;

    GonTextBox = TTextBox::Create(Rect1, TShowVH::Vert, 0.5f, 0.02f, false, 0.66f);
    GonTextBox.PosShowVH[int(TShowPosition::Bottom)] = TShowVH::Horz;
    GonTextBox.BeginUpdate();
    TTextBox &B = GonTextBox;

    const bool IsHorz = Rect1.width() > Rect1.height();
    // Decides how much a palace holds: narrow ones go without the spacer blanks, stars 60 to 71,
    // the flow stars and the twelve-star cycles.
    const bool wide = ShowFull || IsHorz;
    const float S18 = 18 * Scale1, S21 = 21 * Scale1, S22 = 22 * Scale1, S28 = 28 * Scale1;
    const float W8 = -8 * Scale1;

    // 1: small-limit or flow ages.
    if (ShowFull && Op.ShowSmall != 0) {
        // The same branch comes round every twelve years, so one start value gives the whole row:
        // 5 becomes 5 17 29 41 53 65 77.
        const int v = Op.ShowSmall == 2 ? F.FlowAge[Gon1] : F.FlowSmall[Gon1];
        QStringList ages;
        for (int i = 0; i < 7; ++i)
            ages << QString::number(v + 12 * i);
        B.AddText(ages.join(u' '), gvitemPos(Op, 5), W8, F.FlowSmall[Gon1] + GvTag::SmallLimit, true, true, S18,
                  Op.ShowSmall == 2 ? Purple : DarkBlue);
    }
    // 2, 3: palace name; the body palace shows its own name and 身.
    if (wide)
        B.AddText(SpaceStr, gvitemPos(Op, 0), 0, 0, true, false, S21, White);
    // Row 0 is the natal level, and its entry 12 holds the index of the body palace rather than a
    // name. That palace appends the body mark as a separate text with its own colour and tag; the
    // others are cut to two characters.
    const int gonName = F.Gon[0][Gon1];
    if (F.Gon[0][12] == Gon1) {
        B.AddText(Gon1Str[gonName], gvitemPos(Op, 0), 0, Gon1 + GvTag::GonName, false, false, S28,
                  Op.GonColor[0]);
        B.AddText(Gon1Str[12], gvitemPos(Op, 0), 0, GvTag::BodyMark, false, false, S28, Green);
    } else {
        B.AddText(QString(GonStr[gonName] + MpBgMiscStr[30]).left(2), gvitemPos(Op, 0), 0, Gon1 + GvTag::GonName, false,
                  false, S28, Op.GonColor[0]);
    }
    // 4, 5: big limit and its years.
    const int M = F.FlowBig[Gon1];
    if (Op.ShowBig) {
        if (wide)
            B.AddText(SpaceStr, gvitemPos(Op, 6), 0, 0, true, false, S21, White);
        // A short palace drops the end of the range once the start has three digits: 95 still
        // gives 95~104, but 105 gives 105~. The line-start flag is !wide because in wide palaces
        // the blank just added has already set it.
        B.AddText(gvageRange(M, ShowFull || M < 100), gvitemPos(Op, 6), W8, M + GvTag::BigLimit, !wide, false, S18,
                  Black, gvbold());
    }
    if (Op.ShowBigYear) {
        QString text;
        // Both ends of the decade are shown either as stem-branch pairs or as year numbers.
        // AccAgeYearPP hands back pair and year through its reference arguments; only the pair is
        // used here.
        if (My.UseFG) {
            int fg1 = 0, y1 = 0;
            F.AccAgeYearPP(M, fg1, y1, Op.AgeMode);
            text = FGText(TPillar(fg1));
            if (ShowFull) {
                int fg2 = 0, y2 = 0;
                F.AccAgeYearPP(M + 9, fg2, y2, Op.AgeMode);
                text += u'~' + FGText(TPillar(fg2));
            } else {
                text += u'~';
            }
        } else {
            // The years the chart itself counts for the decade's ages.
            const int y1 = F.GvAgeYear(M), y2 = F.GvAgeYear(M + 9);
            text = ShowFull || y1 < 100 ? QStringLiteral("%1~%2").arg(y1).arg(y2) : QString::number(y1) + u'~';
        }
        if (wide)
            B.AddText(SpaceStr, gvitemPos(Op, 6), 0, 0, true, false, S21, White);
        // The tight spacing is meant for digits; stem-branch characters keep normal spacing.
        B.AddText(text, gvitemPos(Op, 6), My.UseFG ? 0 : W8, M + GvTag::BigYear, !wide, false, S18, Red);
    }
    // 6-11: fixed text, branch, stem, palace of origin, Na Yin.
    if (Op.ShowGonFix)
        B.AddText(GonFixStr[Gon1], gvitemPos(Op, 7), 0, Gon1, true, false, S21, Black);
    B.AddText(BranStr[Gon1], gvitemPos(Op, 1), 0, Gon1 + GvTag::Branch, true, false, S21, DarkBlue);
    // Tags pack the level in the hundreds and the palace below it, which works because palace
    // indexes stay under 100: level 2, palace 7 is 207 plus the tag base.
    B.AddText(StemStr[F.Stem[lv][Gon1]], gvitemPos(Op, 2), 0, lv * 100 + Gon1 + GvTag::Stem, false, false, S21,
              Op.C4Color[lv], gvbold());
    if (Op.ShowLaiYin && F.LaiYin == Gon1)
        B.AddText(MpGvMiscStr[13], gvitemPos(Op, 16), 0, 0, false, false, S21, Red, {}, gvLemon, gvLemon);
    // Taken from the natal stem whatever level is shown, so both Na Yin texts stay the same when
    // the view changes level.
    const int fg60 = TDto60(F.Stem[0][Gon1], Gon1);
    if (Op.ShowFiveSound60)
        B.AddText(FiveSoundStr[AccFiveSound60(fg60)], gvitemPos(Op, 17), 0, Gon1 + GvTag::FiveSound60, true, false,
                  S21, DarkBlue);
    if (Op.ShowFiveSound5) {
        const int five = AccFiveSound(fg60);
        const int board = five >= 0 && five < int(FiveBoardDat.size()) ? FiveBoardDat[five] : -1;
        B.AddText(BigNumCStr[board], gvitemPos(Op, 18), 0, Gon1 + GvTag::FiveSound5, true, false, S21, DarkBlue);
    }
    // 12: palace names of the flow levels.
    int shownLevels = 0;
    // Counts flow levels only. If none is switched on, the loop below still names the level being
    // viewed; for the natal view it names nothing, since k starts at 1.
    for (int k = 1; k < GvMpTypeCount; ++k)
        shownLevels += C4Show[k] ? 1 : 0;
    for (int k = 1; k < GvMpTypeCount; ++k)
        if (C4Show[k] || (k == lv && shownLevels == 0))
            B.AddText(Flow1Str[k] + Gon1Str[F.Gon[k][Gon1]], gvitemPos(Op, ShowFull ? 3 : 4), 0,
                      k * 100 + Gon1 + GvTag::GonName, true, false, S22, Op.GonColor[k], gvbold());

    // 13: stars with brightness and badges.
    const bool c4Symbols = Op.Change4Symbol.size() >= 4;
    const bool selfC4 = Op.GvMpC4TypeSrc == TGvMpC4Type::SelfGonIn || Op.GvMpC4TypeSrc == TGvMpC4Type::SelfGonInLine;
    for (int s = 0; s < 96; ++s) {
        // s is the display slot and p the star shown in it. Going by slots fixes the order in
        // which stars are added, while the tables and tags below use p.
        const int p = Op.StarShowOrder[s];
        if (p < 0 || p > 95)
            continue;
        if (p < 14 && !My.MyGvMasStarSrcShow)
            continue;
        TGvStar word = F.Star[p];
        TAlphaColor back = 0;
        // A main star taken from the alternative set brings its own position and brightness, so
        // word replaces the natal entry as a whole and the tint marks it. It has to come before
        // the palace test, which uses that position.
        if (p < 14 && My.MyGvMasStar >= 0) {
            word = F.GvMasStar[p];
            back = GvFadeColor(gvYellow, 0.3f);
        }
        if (word.Pos != Gon1 || !Op.IsShowStar[p])
            continue;
        TShowPosition area;
        TAlphaColor color;
        if (p < 14) {
            area = gvitemPos(Op, 8);
            color = Purple;
        } else if (s < 29) {
            area = gvitemPos(Op, 9);
            color = Blue;
        } else if (p >= 60 && p < 72) {
            if (!wide)
                continue;
            area = gvitemPos(Op, 11);
            color = gvDarkOrange;
        } else if (p >= 72 && p < 84) {
            area = gvitemPos(Op, 12);
            color = Brown;
        } else {
            area = gvitemPos(Op, 10);
            color = gvRoyalBlue;
        }
        B.AddText(Op.ShowStarStr[p], area, 0, p + GvTag::Star, true, false, S21, color, {}, back);
        // The brightness mark carries the tag of its star, so both texts answer to the same star
        // number.
        if (!Op.ProSymbol.isEmpty())
            B.AddText(GvSymbolAt(Op.ProSymbol, word.Pro), area, 0, p + GvTag::Star, false, false, S21, Red);
        if (c4Symbols && p <= 53) {
            // One hit on any shown level reserves a place for every shown level, so badges line up
            // by level. With levels 0 and 2 shown and a star transformed only on level 2, level 0
            // gets a blank, tag 4, if Change4Space is on, and level 2 a badge with tag 20 + i.
            bool any = false;
            for (int N = 0; N < GvMpTypeCount && !any; ++N)
                any = C4Show[N] && gvc4Index(F.Change4[N], p) >= 0;
            if (any)
                for (int N = 0; N < GvMpTypeCount; ++N) {
                    if (!C4Show[N])
                        continue;
                    const int i = gvc4Index(F.Change4[N], p);
                    if (i >= 0)
                        B.AddText(GvSymbolAt(Op.Change4Symbol, i), area, 0, N * 10 + i + GvTag::Badge, false, false,
                                  S21, White, {}, Op.C4Color[N], Op.C4Color[N]);
                    else if (Op.Change4Space)
                        B.AddText(SpaceStr, area, 0, N * 10 + 4 + GvTag::Badge, false, false, S21, White, {}, 0,
                                  GvFadeColor(Op.C4Color[N], 0.3f));
                }
        }
        // Reads the four transformations that start from the star's own palace; a match means the
        // palace transforms a star standing in it.
        if (selfC4 && word.Pos >= 0 && word.Pos < 12)
            for (int N = 0; N < GvMpTypeCount; ++N) {
                if (!C4SectShow[N])
                    continue;
                const int i = gvc4Index(F.Change4Sect[N][0][word.Pos], p);
                if (i >= 0)
                    B.AddText(GvSymbolAt(Op.Change4Symbol, i), area, 0, N * 10 + i + GvTag::SelfC4, false, false,
                              S21, Op.C4Color[N], {}, 0, Red);
            }
        // Three extra sets, each with its own switch, shown only in flow charts. Their tags carry
        // the viewed level, not the number of the set.
        if (GvMpFlow1)
            for (int l = 0; l < 3; ++l) {
                if (!F.ShowAddGvC4[l])
                    continue;
                const int i = gvc4Index(F.AddC4[l], p);
                if (i >= 0)
                    B.AddText(GvSymbolAt(Op.Change4Symbol, i), area, 0, lv * 10 + i + GvTag::AddC4, false, false, S21,
                              Red, {}, 0, Red);
            }
    }

    // 14: flow stars of the levels.
    if (wide)
        for (int k = 1; k < GvMpTypeCount; ++k) {
            if (!FlowStarShow[k])
                continue;
            for (int u = 0; u < 16; ++u) {
                if (F.FlowStar[k][u] != Gon1 || !Op.ShowFlowStar[k][u])
                    continue;
                B.AddText(Flow1Str[k] + FlowStarStr[u], gvitemPos(Op, 15), 0, k * 100 + u + GvTag::FlowStar, true, false,
                          S21, Op.FlowStarColor[k]);
                if (Op.Change4Symbol.size() > 3 && C4Show[k]) {
                    // Change4 holds star numbers, so FlowStarDat translates flow star u into one
                    // first. Only the transformations of the star's own level are considered.
                    const int i = gvc4Index(F.Change4[k], FlowStarDat[u]);
                    if (i >= 0)
                        B.AddText(GvSymbolAt(Op.Change4Symbol, i), gvitemPos(Op, 15), 0, k * 10 + i + GvTag::Badge,
                                  false, false, S21, White, {}, Op.C4Color[k], Op.C4Color[k]);
                }
            }
        }

    // 15: one star of each twelve-star cycle at the shown level.
    if (wide) {
        // Holds references, so the tables are not copied; the rows live only within this block,
        // while F and Op exist. The area is an item number for gvitemPos, not a box area.
        struct Cycle {
            const std::array<std::array<int, 12>, GvMpTypeCount> &pos;
            const std::array<std::array<bool, 12>, GvMpTypeCount> &show;
            const std::array<QString, 12> &names;
            int area;
            TAlphaColor natal;
            int tag;
        };
        const Cycle cycles[] = {
            {F.BorshyhStar, Op.ShowBorshyh, Op.ShowBorshyhStr, 12, Brown, GvTag::Cycle},
            {F.JCStar, Op.ShowJC, Op.ShowJCStr, 13, gvOlive, GvTag::Cycle},
            {F.SCStar, Op.ShowSC, Op.ShowSCStr, 14, Green, GvTag::CycleSC},
        };
        // A palace holds at most one star of a cycle at a given level, so the search stops at the
        // first that is shown. The natal level uses the cycle's own colour, the others their
        // level's flow colour.
        for (const Cycle &c : cycles)
            for (int s = 0; s < 12; ++s)
                if (c.pos[lv][s] == Gon1 && c.show[lv][s]) {
                    B.AddText(c.names[s], gvitemPos(Op, c.area), 0, lv * 100 + s + c.tag, true, false, S21,
                              lv == 0 ? c.natal : Op.FlowStarColor[lv]);
                    break;
                }
    }

    B.EndUpdate();
    // A crowded palace: no text is drawn over another.
    gvKeepLinesApart(B);
    B.ShowText(Canvas1, 1.0f);
}

void MpShowGvMisc(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1, TGvMpType GvMpType1,
                  int ShowHintType)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TMyData &My = *F.MyData;
    // The hint owns row 0. Type 2 shows the hint alone, so the grid shrinks to that row and the
    // hint fills the whole rectangle; otherwise the data stay in rows 1 to 5 even when no hint is
    // drawn.
    const TTextGrid g = TTextGrid::Create(Rect1, 19, ShowHintType == 2 ? 1 : 6);
    constexpr float fit = -0.9f;
    const auto left = TTextAlign::Leading;

    if (ShowHintType > 0) {
        const QString hint = F.GvMpHint(GvMpType1);
        if (!hint.isEmpty()) {
            // Style 1 writes yellow on a red band and style 2 plain red; any other value uses the
            // fill colour the canvas already has.
            if (Op.ShowGvHint == 1) {
                g.FillRect(Canvas1, 0, 0, 19, 1, Red, 0);
                Canvas1.Fill.Color = gvYellow;
            } else if (Op.ShowGvHint == 2) {
                Canvas1.Fill.Color = Red;
            }
            g.DrawText(Canvas1, 0, 0, 19, 1, hint, fit);
        }
    }
    if (ShowHintType == 2)
        return;

    const QString colon = QStringLiteral(":");
    Canvas1.Fill.Color = Black;
    g.DrawText(Canvas1, 0, 1, 5, 1, MpBgMiscStr[1] + colon, fit);
    g.DrawText(Canvas1, 0, 2, 5, 1, MpGvMiscStr[0] + colon, fit);
    g.DrawText(Canvas1, 0, 3, 5, 1, MpGvMiscStr[1] + colon, fit);
    g.DrawText(Canvas1, 0, 4, 5, 1, MpGvMiscStr[2] + colon, fit);
    // The extra pair of entries needs row 5, so the body star moves up beside the main star in row
    // 4. Labels here and values further down test the same flag and must keep matching cells.
    const bool dipper = Op.ShowCenterFlowDoouJiun;
    if (dipper) {
        g.DrawText(Canvas1, 0, 5, 5, 1, MpGvMiscStr[4] + colon, fit);
        g.DrawText(Canvas1, 8, 5, 5, 1, MpGvMiscStr[5] + colon, fit);
        g.DrawText(Canvas1, 10, 4, 5, 1, MpGvMiscStr[3] + colon, fit);
    } else {
        g.DrawText(Canvas1, 0, 5, 5, 1, MpGvMiscStr[3] + colon, fit);
    }

    // Only the name is withheld; its label stays.
    if (!BirHide) {
        Canvas1.Fill.Color = DarkBlue;
        g.DrawText(Canvas1, 5, 1, 16, 1, My.NameSrc, fit, left);
    }
    Canvas1.Fill.Color = Green;
    g.DrawText(Canvas1, 5, 2, 4, 1, FGText(F.YearPP), fit, left);
    if (Op.ShowCenterFiveSound) {
        Canvas1.Fill.Color = gvDarkGreen;
        // Two neighbouring pairs of the sixty share one Na Yin, counted from 1: FG 1 and 2 give
        // entry 0, 3 and 4 give entry 1, and 60 gives 29. Adding 59 instead of subtracting 1 keeps
        // a 0 from going negative.
        g.DrawText(Canvas1, 11, 2, 8, 1, u'(' + FiveSoundStr[((F.YearPP.FG() + 59) % 60) / 2] + u')', fit);
    }
    Canvas1.Fill.Color = Red;
    g.DrawText(Canvas1, 5, 3, 6, 1, FiveBoardStr[F.FiveBoard], fit, left);
    if (Op.ShowCenterFiveSound) {
        // When the user has changed the board and it really differs, the brackets show the
        // original board; otherwise they show its Na Yin.
        const QString t = My.MyChangeFiveBoard && F.FiveBoard != F.FiveBoardSrc
                              ? MpGvMiscStr[7] + FiveBoardStr[F.FiveBoardSrc]
                              : FiveSoundStr[AccFiveSound60(F.FiveBoardSound)];
        Canvas1.Fill.Color = Brown;
        g.DrawText(Canvas1, 11, 3, 8, 1, u'(' + t + u')', fit);
    }
    Canvas1.Fill.Color = Purple;
    g.DrawText(Canvas1, 5, 4, 4, 1, OptAt(Op.ShowStarStr, F.MainMas), fit, left);
    if (dipper) {
        Canvas1.Fill.Color = Blue;
        g.DrawText(Canvas1, 5, 5, 2, 1, BranStr[F.Star[94].Pos], fit, left);
        Canvas1.Fill.Color = Green;
        g.DrawText(Canvas1, 13, 5, 2, 1, BranStr[F.FlowStar[int(TGvMpType::Year)][15]], fit, left);
        Canvas1.Fill.Color = Red;
        g.DrawText(Canvas1, 15, 5, 4, 1, QString::number(F.FlowDate->Year()), fit, left);
        g.DrawText(Canvas1, 15, 4, 4, 1, OptAt(Op.ShowStarStr, F.BodyMas), fit, left);
    } else {
        g.DrawText(Canvas1, 5, 5, 4, 1, OptAt(Op.ShowStarStr, F.BodyMas), fit, left);
    }

    const QImage &mark = DidIriz_.ShowMark(false);
    // An empty image is skipped, as the ratio needs a real width and height.
    if (!mark.isNull() && mark.width() > 0 && mark.height() > 0) {
        QRectF r = RectStretchRatio(mark.width(), mark.height(), g.ToRect(1.5f, 0, 6, 6));
        // Takes 6 percent off each side, so a fitted width of 100 ends up as 88.
        const double dx = r.width() * 0.06, dy = r.height() * 0.06;
        r.adjust(dx, dy, -dx, -dy);
        Canvas1.DrawBitmap(mark, QRectF(mark.rect()), r, 0.15f);
    }
}

void MpShowGvMiscGrid(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TMyData &My = *F.MyData;
    const bool flow = Op.Show3In1Flow;
    const int c = flow ? 5 : 4;
    const TTextGrid g = TTextGrid::Create(Rect1, c, 4);
    constexpr float fs = 0.9f;
    const QString dipper = BranStr[F.Star[94].Pos];

    Canvas1.Fill.Color = Black;
    // q is the first of the three columns common to both forms: 1 after the single leading column,
    // 2 when the flow year and age come first. Labels fill rows 0 and 1, values rows 2 and 3.
    int q = 1;
    if (flow) {
        g.DrawTextV(Canvas1, 0, 0, 1, 2, MpBgMiscStr[51], fs);
        // The label and the value in row 2 both depend on UseFG, so they have to change together.
        g.DrawTextV(Canvas1, 1, 0, 1, 2, My.UseFG ? MpGvMiscStr[4] : AgeStr[0], fs);
        q = 2;
    } else {
        g.DrawTextV(Canvas1, 0, 0, 1, 2, MpGvMiscStr[4], fs);
    }
    g.DrawTextV(Canvas1, q, 0, 1, 2, MpGvMiscStr[3], fs);
    g.DrawTextV(Canvas1, q + 1, 0, 1, 2, MpGvMiscStr[2], fs);
    g.DrawTextV(Canvas1, q + 2, 0, 1, 2, MpGvMiscStr[1], fs);

    if (flow) {
        Canvas1.Fill.Color = Blue;
        g.DrawTextV(Canvas1, 0, 2, 1, 2, FGText(F.FlowYearPP), fs);
        Canvas1.Fill.Color = Red;
        g.DrawTextV(Canvas1, 1, 2, 1, 2, My.UseFG ? dipper : QString::number(F.GvAge), fs);
    } else {
        Canvas1.Fill.Color = Red;
        g.DrawTextV(Canvas1, 0, 2, 1, 2, dipper, fs);
    }
    Canvas1.Fill.Color = Purple;
    g.DrawTextV(Canvas1, q, 2, 1, 2, OptAt(Op.ShowStarStr, F.BodyMas), fs);
    g.DrawTextV(Canvas1, q + 1, 2, 1, 2, OptAt(Op.ShowStarStr, F.MainMas), fs);
    Canvas1.Fill.Color = Red;
    // Cut to two characters to match the two-row cell.
    g.DrawTextV(Canvas1, q + 2, 2, 1, 2, FiveBoardStr[F.FiveBoard].left(2), fs);

    Canvas1.Stroke.Color = Black;
    g.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Thickness = 1 * RetinaScale;
    for (int x = 1; x <= 4; ++x)
        g.DrawLine(Canvas1, x, 0, x, 4);
    g.DrawLine(Canvas1, 0, 2, c, 2);
}
