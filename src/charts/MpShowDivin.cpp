/*
 * Paints the tables of a divination chart on a Canvas from results the engine has already
 * computed. Two helpers find out by dynamic_cast which of the two engines is behind the chart and
 * hand over its display options and its record. The larger painters build a short-lived
 * TDivinPaint from these, which holds the colours, the day and month branches and the void pair
 * for one call. Each table lays a TTextGrid over its rectangle and works in cell units, with
 * background fills first, then text, then lines, since later drawing covers earlier. The table
 * painters leave their last fill and stroke settings on the canvas, so each sets what it needs
 * before drawing.
 */
#include "charts/MpShowDivin.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateOp.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/divin/FateDivin.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "foundation/Lang.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QImage>
#include <algorithm>

namespace mpshowdivin {

using namespace MpColor;

// Opaque colours with alpha in the top byte, then red, green and blue: 0xFF8B0000 is full alpha
// with red 8B.
constexpr TAlphaColor dvSeashell = 0xFFFFF5EE;
constexpr TAlphaColor dvLightYellow = 0xFFFFFFE0;
constexpr TAlphaColor dvRoyalBlue = 0xFF4169E1;
constexpr TAlphaColor dvSienna = 0xFFA0522D;
constexpr TAlphaColor dvAzure = 0xFFF0FFFF;
constexpr TAlphaColor dvLavenderBlush = 0xFFFFF0F5;
constexpr TAlphaColor dvHoneydew = 0xFFF0FFF0;
constexpr TAlphaColor dvMediumPurple = 0xFF9370DB;
constexpr TAlphaColor dvDarkOrange = 0xFFFF8C00;
constexpr TAlphaColor dvLightCoral = 0xFFF08080;
constexpr TAlphaColor dvDarkRed = 0xFF8B0000;
constexpr TAlphaColor dvMediumSeaGreen = 0xFF3CB371;

constexpr float dvTextScale = 0.9f;
// Used for changed lines that do not move and for hidden spirits without a position, when the show
// type asks for them anyway.
constexpr float dvStillOpacity = 0.3f;

// Characters 0-based from a vocabulary text; empty past its end.
QString dvChar(const QString &S, int i)
{
    // The test also absorbs the -1 that table lookups give for no entry. One QString unit is
    // taken, so a vocabulary character outside the basic plane would be cut in half.
    return i >= 0 && i < S.size() ? S.mid(i, 1) : QString();
}

// An index of an engine table read safely.
template <class T, std::size_t N>
int dvAt(const std::array<T, N> &A, int i, int Def = -1)
{
    // The sign is tested before the cast, because -1 turned into size_t would become a huge
    // number. The default result of -1 travels on as "no value" into later lookups unless the
    // caller gives another Def.
    return i >= 0 && static_cast<std::size_t>(i) < N ? int(A[static_cast<std::size_t>(i)]) : Def;
}

// Drawing helper for one chart and one painter call. It keeps references to the canvas, the chart
// and the colour table, so it must not outlive them; only the options are its own copy.
class TDivinPaint {
public:
    // D.VadFate and its VadFateOp must be set, since the element colours are taken from there even
    // for a divination chart.
    TDivinPaint(TDidIriz &D, Canvas &C, const TCustomVadDivin &V)
        : DidIriz_(D), C_(C), V_(V), Op(DivinShowOp(V)), FiveColor(D.VadFate->VadFateOp->FiveColor)
    {
        // Without a record or its date the two branches stay at -1, and the painters run on with
        // that value.
        const TCustomMyDivin *rec = DivinRec(V);
        if (rec && rec->DivinDate) {
            DayDG = rec->DivinDate->P4[2].DG();
            MonthDG = rec->DivinDate->P4[1].DG();
        }
        // The void pair is God[2] and the branch after it, wrapped within 0 to 11: 10 gives 10 and
        // 11, while 11 would give 11 and 0.
        VoidDG1 = FloorMod(V.God[2], 12);
        VoidDG2 = (VoidDG1 + 1) % 12;
    }

    // Element colour with colours by element on, else Def.
    TAlphaColor FiveOr(int Five1, TAlphaColor Def) const
    {
        // With the option off, each caller's own colour stands, so the same cell can be brown in
        // one column and dark blue in another.
        return Op.ShowFiveColor == 1 ? OptAt(FiveColor, Five1, Def) : Def;
    }
    // Ignores ShowFiveColor; the element, god and season tables use it to keep their element
    // colours whatever the option says.
    TAlphaColor FiveOf(int Five1) const { return OptAt(FiveColor, Five1, Black); }
    bool IsVoid(int DG1) const
    {
        // The sign of DG1 is checked as well, because -1 wraps to 11 and a missing branch would
        // otherwise count as void whenever 11 is in the pair.
        const int d = FloorMod(DG1, 12);
        return DG1 >= 0 && (d == VoidDG1 || d == VoidDG2);
    }
    void Text(const TTextGrid &g, float x, float y, float w, float h, const QString &S, TAlphaColor Color,
              float Opacity = 1)
    {
        // The text calls take their colour from the canvas fill, so it is set anew for each text
        // and stays set afterwards.
        C_.Fill.Color = Color;
        g.DrawText(C_, x, y, w, h, S, dvTextScale, TTextAlign::Center, Opacity);
    }
    void TextV(const TTextGrid &g, float x, float y, float w, float h, const QString &S, TAlphaColor Color,
               float Opacity = 1)
    {
        C_.Fill.Color = Color;
        g.DrawTextV(C_, x, y, w, h, S, dvTextScale, Opacity);
    }
    // The void mark: white on a grey block (faded with the rest of a still line).
    void VoidBlock(const TTextGrid &g, float x, float y, float Opacity)
    {
        // DrawBlockText is given no opacity here, so it serves only the fully opaque case; a faded
        // block is put together by hand below.
        if (Opacity >= 1) {
            g.DrawBlockText(C_, x, y, 1, 1, MpDivinMiscStr[25], dvTextScale, Grey, White, 0.03f);
            return;
        }
        QRectF R = g.ToRect(x, y, 1, 1);
        // The block is a square on the shorter side, centred in the cell and inset by 3% on each
        // edge. A cell of 20 by 30 gives s = 20 and k = 0.6, so the block is 18.8 wide.
        const double s = std::min(R.width(), R.height()), k = s * 0.03;
        R = QRectF(R.center().x() - s / 2, R.center().y() - s / 2, s, s).adjusted(k, k, -k, -k);
        C_.Fill.Color = Grey;
        C_.FillRect(R, 2 * k, 2 * k, Opacity);
        Text(g, x, y, 1, 1, MpDivinMiscStr[25], White, Opacity);
    }
    // A relative: one character across (short names) or the full name down.
    void Relative(const TTextGrid &g, float x, float y, int Intimate1, TAlphaColor Color, float Opacity = 1)
    {
        // Both forms fill the same box of one column and two rows, so switching the option moves
        // nothing else in the table.
        if (Op.ShowIntimateMode == 1)
            Text(g, x, y, 1, 2, Intimate1Str[Intimate1], Color, Opacity);
        else
            TextV(g, x, y, 1, 2, IntimateStr[Intimate1], Color, Opacity);
    }
    // Branch at (x, y), stem or body mark at (x + 1, y), void block at (x + 1, y + 1).
    void Pillar(const TTextGrid &g, float x, float y, const TPillar &P, TAlphaColor BranDef, float Opacity)
    {
        // Takes two columns and two rows but leaves the cell at (x, y + 1) free; MpShowDivinMain
        // writes the element or another mark there after this call.
        const int dg = P.DG();
        Text(g, x, y, 1, 1, BranStr[dg], FiveOr(DGFive(dg), BranDef), Opacity);
        if (Op.ShowTG == 1)
            Text(g, x + 1, y, 1, 1, StemStr[P.TG()], FiveOr(TGFive(P.TG()), Green), Opacity);
        else if (Op.ShowTG == 2 && dg >= 0 && FloorMod(dg, 12) == FloorMod(V_.Body, 12))
            Text(g, x + 1, y, 1, 1, MpDivinMiscStr[26], dvMediumPurple, Opacity);
        if (IsVoid(dg))
            VoidBlock(g, x + 1, y + 1, Opacity);
    }

    TDidIriz &DidIriz_;
    Canvas &C_;
    const TCustomVadDivin &V_;
    const TDivinShowOp Op;
    const std::array<TAlphaColor, 5> &FiveColor;
    // Both stay -1 when the chart has no dated record.
    int DayDG = -1;
    int MonthDG = -1;
    // These starting values are always replaced in the constructor body.
    int VoidDG1 = 0;
    int VoidDG2 = 1;
};

void dvThinLines(Canvas &C, TAlphaColor Color)
{
    C.Stroke.Color = Color;
    C.Stroke.Thickness = RetinaScale;
}

// A table's border and the line under its header rows (HeadY), then the
// silver stroke of its inner lines.
void dvTableFrame(const TTextGrid &g, Canvas &C, float HeadY)
{
    // The header line is drawn in the stroke colour in force before the call. Silver is set last,
    // so callers draw their inner lines after this and rely on the stroke it leaves.
    g.DrawBorder(C, 1.5f, 0);
    C.Stroke.Thickness = RetinaScale;
    g.DrawLine(C, 0, HeadY, g.X, HeadY);
    dvThinLines(C, Silver);
}

// Type mark of hexagram kind k: six harmony, six clash, wandering or returning soul.
void dvTypeMark(const TTextGrid &g, Canvas &C, float x, float y, const TCustomVadDivin &V, int k)
{
    QString s;
    // The order decides when several flags are set: six harmony hides six clash, and both hide the
    // two soul marks.
    if (V.Divin6H[k])
        s = dvChar(DivinMasStr[6], 1);
    else if (V.Divin6S[k])
        s = dvChar(DivinMasStr[7], 1);
    else if (V.DivinOut[k])
        s = dvChar(DivinMasStr[8], 0);
    else if (V.DivinIn[k])
        s = dvChar(DivinMasStr[9], 0);
    // The text is empty when no flag is set, or when the vocabulary entry is too short; then a
    // plain black character fills the cell instead of a block.
    if (!s.isEmpty()) {
        g.DrawBlockText(C, x, y, 1, 1, s, dvTextScale, dvRoyalBlue, White, 0.03f);
    } else {
        C.Fill.Color = Black;
        g.DrawText(C, x, y, 1, 1, dvChar(MpDivinMiscStr[0], 1), dvTextScale);
    }
}

// A hexagram name over four rows: names of three characters are padded so
// that every name is drawn at one size.
QString dvHexName(int n)
{
    // Names longer than four characters are cut. A shorter one gains only as many characters as
    // SpaceStr holds, up to four in all.
    return QString(Divin64Str[n].left(4) + SpaceStr).left(4);
}

// The display options the six-line and plum engines both have.
template <class TOp>
void dvCommonOp(const TOp &o, TDivinShowOp &r)
{
    r.Live12Mode = o.Live12Mode;
    r.ShowFiveColor = o.ShowFiveColor;
    r.ShowBitMode = o.ShowBitMode;
    r.ShowTG = o.ShowTG;
    r.ShowIntimateMode = o.ShowIntimateMode;
    r.ShowAnimailMode = o.ShowAnimailMode;
    r.PlumGoodBadMode = o.PlumGoodBadMode;
}

} // namespace mpshowdivin

TDivinShowOp DivinShowOp(const TCustomVadDivin &VadDivin1)
{
    using namespace mpshowdivin;
    // Starts from the default options, which are returned unchanged when the chart is of neither
    // type or its option object is not set.
    TDivinShowOp r;
    if (const auto *p = dynamic_cast<const TVadPlum *>(&VadDivin1); p && p->VadPlumOp) {
        const TVadPlumOp &o = *p->VadPlumOp;
        dvCommonOp(o, r);
        // Only the plum options supply these two; for a six-line chart they keep their defaults.
        r.ShowFKSwap = o.ShowFKSwap;
        r.GoodBadSymbol = o.GoodBadSymbol;
    } else if (const auto *d = dynamic_cast<const TVadDivin *>(&VadDivin1); d && d->VadDivinOp) {
        dvCommonOp(*d->VadDivinOp, r);
    }
    return r;
}

// Returns a pointer that the engine still owns, so callers must not delete it or keep it past the
// chart. It is null for another chart type or when no record is set, and callers test for that.
const TCustomMyDivin *DivinRec(const TCustomVadDivin &VadDivin1)
{
    if (const auto *p = dynamic_cast<const TVadPlum *>(&VadDivin1))
        return p->MyPlum.get();
    if (const auto *d = dynamic_cast<const TVadDivin *>(&VadDivin1))
        return d->MyDivin.get();
    return nullptr;
}

bool IsPlumDivin(const TCustomVadDivin *VadDivin1)
{
    using namespace mpshowdivin;
    // A dynamic_cast of a null pointer gives null, so a null chart simply answers false.
    return dynamic_cast<const TVadPlum *>(VadDivin1) != nullptr;
}

void ShowDivinBit(Canvas &Canvas1, const QRectF &Rect1, int Value)
{
    using namespace mpshowdivin;
    // The stroke is an eighth of the shorter side, and the half-width inset keeps the round caps
    // inside the rectangle. In an 80 by 80 box t = 10 and h = 5, so the broken line runs from 5 to
    // 30 and from 50 to 75; with the caps the visible gap is 35 to 45.
    const double t = std::min(Rect1.width(), Rect1.height()) / 8, h = t / 2;
    const QPointF c = Rect1.center();
    // The whole stroke is copied and put back at the end, because the cap and thickness set here
    // would otherwise show in the table lines drawn later.
    const TVadStroke saved = Canvas1.Stroke;
    Canvas1.Stroke.Color = Blue;
    Canvas1.Stroke.Cap = scRound;
    Canvas1.Stroke.Thickness = t;
    const double l = Rect1.left() + h, r = Rect1.right() - h, top = Rect1.top() + h, b = Rect1.bottom() - h;
    // 0 is a broken line, 1 a whole line, 2 a cross and 3 a ring; another value draws nothing.
    // MpShowDivinMain treats 2 and 3 as moving lines.
    switch (Value) {
    case 0:
        Canvas1.DrawLine(QPointF(l, c.y()), QPointF(c.x() - t, c.y()), 1);
        Canvas1.DrawLine(QPointF(c.x() + t, c.y()), QPointF(r, c.y()), 1);
        break;
    case 1:
        Canvas1.DrawLine(QPointF(l, c.y()), QPointF(r, c.y()), 1);
        break;
    case 2:
        Canvas1.DrawLine(QPointF(l, top), QPointF(r, b), 1);
        Canvas1.DrawLine(QPointF(r, top), QPointF(l, b), 1);
        break;
    case 3:
        Canvas1.DrawEllipse(Rect1.adjusted(h, h, -h, -h), 1);
        break;
    default:
        break;
    }
    Canvas1.Stroke = saved;
}

void MpShowDivinFG4s(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1)
{
    using namespace mpshowdivin;
    const TTextGrid g = TTextGrid::Create(Rect1, 3, 3);
    g.FillRect(Canvas1, 0, 0, 3, 3, dvSeashell);
    const bool yearLeft = DidIriz_.SysOp->ShowDivinFGOrder == 1;
    for (int i = 0; i <= 2; ++i) {
        // The order is mirrored, not recomputed: with the year on the right, i = 0 goes to column
        // 2 and the day, i = 2, to column 0.
        const int c = yearLeft ? i : 2 - i;
        // Reset on every pass, because the pillar text of the previous column left the font bold.
        Canvas1.Font.Style = {};
        Canvas1.Fill.Color = Black;
        g.DrawText(Canvas1, c, 0, 1, 1, DateLabelStr[i], dvTextScale);
        Canvas1.Font.Style = TTextFontStyles(TTextFontStyle::Bold);
        g.DrawTextV(Canvas1, c, 1, 1, 2, FGText(VadDate1.P4[i]), dvTextScale);
    }
    Canvas1.Font.Style = {};
    g.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Thickness = RetinaScale;
    g.DrawLine(Canvas1, 0, 1, 3, 1);
    g.DrawLine(Canvas1, 1, 0, 1, 3);
    g.DrawLine(Canvas1, 2, 0, 2, 3);
}

void MpShowDivins(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1)
{
    using namespace mpshowdivin;
    const TCustomVadDivin &V = VadDivin1;
    const TCustomMyDivin *rec = DivinRec(V);
    // Row 0 holds the date. Below it the first two columns each hold two hexagrams, in rows 1 to 6
    // and 7 to 12, made of a label, a mark and a name four rows high; the third column holds the
    // question.
    const TTextGrid g = TTextGrid::Create(Rect1, 3, 13);
    g.FillRect(Canvas1, 0, 0, 3, 1, dvSeashell);
    g.FillRect(Canvas1, 0, 1, 2, 6, dvLightYellow);
    Canvas1.Font.Style = {};
    // UseFG is tested first, so such a record shows the fixed text even if it also has a date.
    // Without a record the row keeps only its background.
    if (rec && rec->UseFG) {
        Canvas1.Fill.Color = Grey;
        g.DrawText(Canvas1, 0, 0, 3, 1, Translate(QStringLiteral("InputFG4")), -dvTextScale);
    } else if (rec && rec->DivinDate) {
        Canvas1.Fill.Color = Red;
        g.DrawText(Canvas1, 0, 0, 3, 1, DidIriz_.SysOp->ShowDateYMD1(rec->DivinDate->DateTime(), false, false),
                   -dvTextScale);
    }
    Canvas1.Fill.Color = Black;
    g.DrawText(Canvas1, 0, 1, 1, 1, dvChar(MpDivinMiscStr[2], 0), dvTextScale);
    g.DrawText(Canvas1, 1, 1, 1, 1, dvChar(MpDivinMiscStr[0], 0), dvTextScale);
    g.DrawText(Canvas1, 0, 7, 1, 1, dvChar(MpDivinMiscStr[9], 0), dvTextScale);
    g.DrawText(Canvas1, 1, 7, 1, 1, dvChar(MpDivinMiscStr[1], 0), dvTextScale);
    g.DrawText(Canvas1, 2, 1, 1, 1, dvChar(MpDivinMiscStr[27], 0), dvTextScale);
    g.DrawText(Canvas1, 2, 2, 1, 1, dvChar(MpDivinMiscStr[27], 1), dvTextScale);

    dvTypeMark(g, Canvas1, 0, 2, V, 2);
    dvTypeMark(g, Canvas1, 1, 2, V, 1);
    // The lower left hexagram shows the palace element where the other three have their type mark.
    g.DrawBlockText(Canvas1, 0, 8, 1, 1, FiveStr[V.GonFive], dvTextScale, dvSienna, White, 0.03f);
    dvTypeMark(g, Canvas1, 1, 8, V, 4);

    Canvas1.Fill.Color = Red;
    g.DrawTextV(Canvas1, 0, 3, 1, 4, dvHexName(V.Div64[2]), dvTextScale);
    Canvas1.Fill.Color = Blue;
    g.DrawTextV(Canvas1, 1, 3, 1, 4, dvHexName(V.Div64[1]), dvTextScale);
    Canvas1.Fill.Color = Brown;
    g.DrawTextV(Canvas1, 0, 9, 1, 4, dvHexName(V.FirstDivin[1]), dvTextScale);
    Canvas1.Fill.Color = Purple;
    g.DrawTextV(Canvas1, 1, 9, 1, 4, dvHexName(V.Div64[4]), dvTextScale);

    // The question runs down the third column to the grid's last row.
    if (rec) {
        Canvas1.Fill.Color = Black;
        g.DrawTextV(Canvas1, 2, 3, 1, 10, rec->ItemText, dvTextScale);
    }

    g.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Thickness = RetinaScale;
    g.DrawLine(Canvas1, 0, 1, 3, 1);
    g.DrawLine(Canvas1, 0, 3, 3, 3);
    // This line and the next stop at column 2, so they do not cut through the question, which runs
    // down the third column.
    g.DrawLine(Canvas1, 0, 7, 2, 7);
    g.DrawLine(Canvas1, 0, 9, 2, 9);
    g.DrawLine(Canvas1, 1, 1, 1, 13);
    g.DrawLine(Canvas1, 2, 1, 2, 13);
}

void MpShowDivinMain(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1,
                     int AsmDivinShowType, int ChgDivinShowType, int FstDivinShowType)
{
    using namespace mpshowdivin;
    const TCustomVadDivin &V = VadDivin1;
    TDivinPaint p(DidIriz_, Canvas1, V);
    // Two header rows, then two rows for each of the six lines.
    const TTextGrid g = TTextGrid::Create(Rect1, 13, 14);
    Canvas1.Font.Style = {};
    // The tints of the main, changed and hidden columns must come before the text, which they
    // would otherwise cover.
    g.FillRect(Canvas1, 5, 0, 2, 14, dvAzure);
    g.FillRect(Canvas1, 7, 0, 3, 14, dvLavenderBlush);
    g.FillRect(Canvas1, 10, 0, 3, 14, dvHoneydew);

    p.TextV(g, 0, 0, 1, 2, MpDivinMiscStr[19], Black);
    p.TextV(g, 1, 0, 1, 2, MpDivinMiscStr[17], Black);
    p.TextV(g, 2, 0, 1, 2, MpDivinMiscStr[20], Black);
    p.TextV(g, 5.5f, 0, 1, 2, MpDivinMiscStr[21], Black);
    p.TextV(g, 7.5f, 0, 1, 2, MpDivinMiscStr[2], Black);
    p.TextV(g, 9, 0, 1, 2, MpDivinMiscStr[17], Black);
    p.TextV(g, 10.5f, 0, 1, 2, MpDivinMiscStr[22], Black);
    p.TextV(g, 12, 0, 1, 2, MpDivinMiscStr[17], Black);
    const QImage &mark = MpMark(DidIriz_);
    // The caption is the fallback when there is no usable mark picture, and also avoids scaling an
    // empty image.
    if (mark.isNull() || mark.width() <= 0 || mark.height() <= 0)
        p.TextV(g, 3.5f, 0, 1, 2, MpDivinMiscStr[0], Black);
    else
        ShowMarkPicture(Canvas1, g.ToRect(3, 0, 2, 2), mark);

    QImage bitPic;
    for (int t = 0; t <= 5; ++t) {
        const float r = 2 * t + 2;
        // Beast.
        const int beast = V.Animail[t];
        const TAlphaColor beastColor = p.FiveOr(dvAt(AnimailFive, beast), Purple);
        if (p.Op.ShowAnimailMode == 1)
            p.Text(g, 0, r, 1, 2, Animail1Str[beast], beastColor);
        else
            p.TextV(g, 0, r, 1, 2, AnimailStr[beast], beastColor);
        // Relative, world and response of the main hexagram.
        p.Relative(g, 1, r, V.Intimate[1][t], Brown);
        // The world line is tested first, so if both indexes were the same only the world mark
        // would appear.
        if (t == V.Sei[1])
            p.Text(g, 2, r, 1, 2, Intimate1Str[5], Red);
        else if (t == V.Ing[1])
            p.Text(g, 2, r, 1, 2, Intimate1Str[6], Red);
        // Line glyph.
        QRectF sq = g.ToRect(3, r, 2, 2);
        {
            // The glyph gets a centred square with a tenth left free on each side: a box of 40 by
            // 50 gives s = 40 and a glyph of 32. The square keeps the ring of ShowDivinBit round.
            const double s = std::min(sq.width(), sq.height());
            sq = QRectF(sq.center().x() - s / 2, sq.center().y() - s / 2, s, s);
            sq.adjust(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1);
        }
        const int bit = V.Bit[0][t];
        if (p.Op.ShowBitMode == 1) {
            ShowDivinBit(Canvas1, sq, bit);
        } else if (bit >= 0 && bit <= 3 && LoadResourceImage(bitPic, QStringLiteral("Bit") + QString::number(bit))) {
            Canvas1.DrawBitmap(bitPic, QRectF(bitPic.rect()), sq, 1);
        }
        // Main-hexagram stem and branch.
        const TPillar &main = V.DivinPP[1][t];
        p.Pillar(g, 5, r, main, DarkBlue, 1);
        // Assistant cell under the branch.
        const int mainDG = main.DG();
        const int mainFive = DGFive(mainDG);
        // The choice is 0 for the element, 1 for its strength, 2 for its stage against the day
        // branch and 3 for clash and punishment with the other lines. Another value leaves the
        // cell empty.
        switch (AsmDivinShowType) {
        case 0:
            p.Text(g, 5, r + 1, 1, 1, FiveStr[mainFive], p.FiveOr(mainFive, Brown));
            break;
        case 1:
            p.Text(g, 5, r + 1, 1, 1, WonStr[dvAt(V.FiveWon, mainFive)], Purple);
            break;
        case 2:
            p.Text(g, 5, r + 1, 1, 1, CS1Str[AccLive12(mainFive, -1, p.DayDG, p.Op.Live12Mode + 1)], dvDarkOrange);
            break;
        case 3:
            for (int j = 0; j <= 5; ++j) {
                // A line is not compared with itself, but two different lines with the same branch
                // still are.
                if (j == t)
                    continue;
                const int other = V.DivinPP[1][j].DG();
                if (DgDash(other, mainDG))
                    p.Text(g, 5, r + 1, 1, 1, MpDivinMiscStr[23], Red);
                else if (DGCrime(other, mainDG, true))
                    p.Text(g, 5, r + 1, 1, 1, MpDivinMiscStr[24], Red);
            }
            break;
        default:
            break;
        }
        // Changed line.
        const bool moving = bit > 1;
        // Type 1 shows all six changed lines with the still ones faded, type 0 only the moving
        // ones, and another value none. The hidden spirits below follow the same scheme.
        if (ChgDivinShowType == 1 || (ChgDivinShowType == 0 && moving)) {
            const float o = moving ? 1 : dvStillOpacity;
            p.Relative(g, 9, r, V.Intimate[2][t], moving ? dvDarkRed : dvLightCoral, o);
            const TPillar &chg = V.DivinPP[2][t];
            p.Pillar(g, 7, r, chg, DarkBlue, o);
            const int state = V.ChgState[t];
            // Without a change state the cell shows the element of the changed branch; from 1
            // upwards the state's text takes its place.
            if (state < 1) {
                const int f = DGFive(chg.DG());
                p.Text(g, 7, r + 1, 1, 1, FiveStr[f], p.FiveOr(f, Brown), o);
            } else {
                p.TextV(g, 7, r + 1, 1, 1, ChgStateStr[state], Black, o);
            }
        }
        // Hidden spirit.
        const bool lies = V.FstPos[t] > 0;
        if (FstDivinShowType == 1 || (FstDivinShowType == 0 && lies)) {
            const float o = lies ? 1 : dvStillOpacity;
            p.Relative(g, 12, r, V.Intimate[5][t], lies ? Green : dvMediumSeaGreen, o);
            const TPillar &fst = V.DivinPP[5][t];
            p.Pillar(g, 10, r, fst, DarkBlue, o);
            const int f = DGFive(fst.DG());
            p.Text(g, 10, r + 1, 1, 1, FiveStr[f], p.FiveOr(f, Brown), o);
        }
    }

    dvTableFrame(g, Canvas1, 2);
    // Columns 4, 6, 8 and 11 get no line because the glyph and the three pillars are each two
    // columns wide.
    for (int x : {1, 2, 3, 5, 7, 9, 10, 12})
        g.DrawLine(Canvas1, x, 0, x, 14);
    for (int y : {4, 6, 8, 10, 12})
        g.DrawLine(Canvas1, 0, y, 13, y);
}

void MpShowDivinFive(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1)
{
    using namespace mpshowdivin;
    const TCustomVadDivin &V = VadDivin1;
    TDivinPaint p(DidIriz_, Canvas1, V);
    const TCustomMyDivin *rec = DivinRec(V);
    // Values 0 to 4 name a relative, 5 the world line and 6 the response line; without a record
    // relative 0 is marked.
    const int useGod = rec ? rec->UseGod : 0;
    const int m = p.MonthDG, d = p.DayDG;
    const int pal = V.GonFive;
    const TTextGrid g = TTextGrid::Create(Rect1, 7, 6);
    Canvas1.Font.Style = {};
    p.Text(g, 0, 0, 2, 1, BranStr[m] + DateLabelStr[1], Purple);
    p.Text(g, 2, 0, 1, 1, dvChar(MpDivinMiscStr[17], 0), Black);
    p.Text(g, 3, 0, 1, 1, SUSStr[5], Black);
    p.Text(g, 4, 0, 1, 1, DateLabelStr[2], Black);
    p.Text(g, 5, 0, 2, 1, MpDivinMiscStr[18], Black);
    // Element of the main hexagram's line t (-1 for no line).
    auto lineFive = [&V](int t) { return t >= 0 && t <= 5 ? DGFive(V.DivinPP[1][t].DG()) : -1; };
    const int seiFive = lineFive(V.Sei[1]);
    const int ingFive = lineFive(V.Ing[1]);
    // Clamped so that an unknown month still gives five valid rows, starting from element 0.
    const int mFive = std::max(0, DGFive(m));
    for (int e = 0; e <= 4; ++e) {
        const float y = e + 1;
        // Rows follow the element cycle from the month's own element, so e is the distance from
        // the month and can index the strength names directly: month element 3 gives rows 3, 4, 0,
        // 1, 2.
        const int h = (mFive + e) % 5;
        // Relative of element h to the palace element, where the same element gives 1. With pal =
        // 2, h = 1 gives 5 mod 5 = 0, h = 2 gives 1 and h = 3 gives 2.
        const int q = FloorMod(h - pal + 6, 5);
        p.Text(g, 0, y, 1, 1, FiveStr[h], p.FiveOf(h));
        p.Text(g, 1, y, 1, 1, WonStr[e], Purple);
        p.Text(g, 2, y, 1, 1, Intimate1Str[q], Brown);
        // An index without a line gives element -1, which no row's h equals, so the world and
        // response tests then fail quietly.
        if (q == useGod || (useGod == 5 && seiFive == h) || (useGod == 6 && ingFive == h))
            p.Text(g, 3, y, 1, 1, Intimate1Str[7], dvDarkOrange);
        // The same AccLive12 call, with the mode plus one, gives the stage in MpShowDivinMain;
        // change both together or the two tables disagree.
        p.Text(g, 4, y, 1, 1, CS1Str[AccLive12(h, -1, d, p.Op.Live12Mode + 1)], Green);
        QString stages;
        // Collects one stage for each moving line of this row's relative, the line's element taken
        // against the branch it changes into. Several such lines add their texts side by side;
        // none leaves the cell empty.
        for (int t = 0; t <= 5; ++t)
            if (V.Bit[0][t] > 1 && V.Intimate[1][t] == q)
                stages += CS1Str[AccLive12(DGFive(V.DivinPP[1][t].DG()), -1, V.DivinPP[2][t].DG(),
                                           p.Op.Live12Mode + 1)];
        p.Text(g, 5, y, 2, 1, stages, Purple);
    }
    dvTableFrame(g, Canvas1, 1);
    for (int x = 2; x <= 5; ++x)
        g.DrawLine(Canvas1, x, 1, x, 6);
    for (int y = 2; y <= 5; ++y)
        g.DrawLine(Canvas1, 0, y, 7, y);
}

void MpShowDivinGod(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1)
{
    using namespace mpshowdivin;
    const TCustomVadDivin &V = VadDivin1;
    TDivinPaint p(DidIriz_, Canvas1, V);
    const TTextGrid g = TTextGrid::Create(Rect1, 6, 7);
    Canvas1.Font.Style = {};
    auto value = [&](float x, float y, int dg) {
        p.TextV(g, x, y, 1, 1, BranStr[dg], p.FiveOf(DGFive(dg)));
    };
    static constexpr std::array<int, 6> upperLabel{3, 4, 5, 6, 7, 8};
    static constexpr std::array<int, 6> lowerLabel{10, 11, 12, 13, 14, 15};
    // The order follows the labels above, not the engine's indexes, so an entry may only be moved
    // together with its label.
    const std::array<int, 6> upperValue{V.God[0], V.God[1], V.God[5], V.God[4], V.God[3], V.Body};
    for (int c = 0; c < 6; ++c) {
        p.TextV(g, c, 0, 1, 2, MpDivinMiscStr[upperLabel[c]], Black);
        value(c, 2, upperValue[c]);
        p.TextV(g, c, 3, 1, 2, MpDivinMiscStr[lowerLabel[c]], Black);
    }
    value(0, 5, V.God[2]);
    // Second branch of the void pair, wrapped after 11 just as in the TDivinPaint constructor, so
    // this table and the void blocks agree.
    value(0, 6, FloorMod(V.God[2] + 1, 12));
    // A single value sits at 5.5, halfway down the two rows that the first and last columns fill
    // with two values.
    value(1, 5.5f, V.God[9]);
    value(2, 5.5f, V.God[8]);
    value(3, 5.5f, V.God[11]);
    value(4, 5.5f, V.God[10]);
    value(5, 5, V.God[6]);
    value(5, 6, V.God[7]);
    g.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Thickness = RetinaScale;
    for (int x = 1; x <= 5; ++x)
        g.DrawLine(Canvas1, x, 0, x, 7);
    g.DrawLine(Canvas1, 0, 3, 6, 3);
}

void MpShowDivinSeason(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1)
{
    using namespace mpshowdivin;
    TDivinPaint p(DidIriz_, Canvas1, VadDivin1);
    const TTextGrid g = TTextGrid::Create(Rect1, 6, 6);
    Canvas1.Font.Style = {};
    // The season names start from index 1 and wrap, giving 1, 2, 3, 0.
    for (int i = 0; i <= 3; ++i)
        p.Text(g, i, 0, 1, 1, SeasonStr[(i + 1) % 4], Black);
    p.Text(g, 4, 0, 2, 1, MpDivinMiscStr[16], Black);
    // Offsets of the four season columns; the wide last column takes the missing offset 2, so each
    // row shows all five elements once. Row e = 3 gives 3, 4, 1, 2 and then 0. Nothing here
    // depends on the chart's results.
    static constexpr std::array<int, 4> shift{0, 1, 3, 4};
    for (int e = 0; e <= 4; ++e) {
        for (int i = 0; i <= 3; ++i) {
            const int f = (e + shift[i]) % 5;
            p.Text(g, i, e + 1, 1, 1, FiveStr[f], p.FiveOf(f));
        }
        const int f = (e + 2) % 5;
        p.Text(g, 4, e + 1, 2, 1, FiveStr[f], p.FiveOf(f));
    }
    dvTableFrame(g, Canvas1, 1);
    for (int x = 1; x <= 4; ++x)
        g.DrawLine(Canvas1, x, 0, x, 6);
    for (int y = 2; y <= 5; ++y)
        g.DrawLine(Canvas1, 0, y, 6, y);
}

void MpShowPlum(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadDivin1)
{
    using namespace mpshowdivin;
    const TTextGrid g = TTextGrid::Create(Rect1, 5, 5);
    // For another kind of chart the cells stay empty, but the frame below is still drawn.
    if (IsPlumDivin(&VadDivin1)) {
        const TCustomVadDivin &V = VadDivin1;
        TDivinPaint p(DidIriz_, Canvas1, V);
        Canvas1.Font.Style = {};
        const int mode = p.Op.PlumGoodBadMode;
        // A mode outside the symbol table gives an empty text, which leaves the last row blank.
        const QString symbols = mode >= 0 && mode < int(p.Op.GoodBadSymbol.size()) ? p.Op.GoodBadSymbol[mode] : QString();
        for (int s = 0; s <= 4; ++s) {
            // Columns are filled from right to left, so entry 0 stands at the right edge.
            const float x = 4 - s;
            int i = s;
            // Swaps entries 2 and 3 by 5 - s while the columns stay put; label, trigram, element
            // and verdict all use i and so move together.
            if (p.Op.ShowFKSwap == 1 && (s == 2 || s == 3))
                i = 5 - s;
            p.Text(g, x, 0, 1, 1, MpPlumMiscStr[i], Black);
            p.Text(g, x, 1, 1, 1, Divin8Str[V.Plum[i]], Blue);
            Canvas1.Fill.Color = Black;
            g.DrawDivin8Symbol(Canvas1, x, 2, 1, 1, V.Plum[i], dvTextScale);
            p.Text(g, x, 3, 1, 1, FiveStr[V.PlumFive[i]], p.FiveOr(V.PlumFive[i], Brown));
            // Entry 0 gets no verdict, as the one the others are judged beside. The verdict picks
            // both the symbol and the colour: 0 is the first character in blue, others are red.
            if (i > 0 && !symbols.isEmpty()) {
                const int gb = V.PlumGoodbad[i];
                p.Text(g, x, 4, 1, 1, dvChar(symbols, gb), gb != 0 ? Red : Blue);
            }
        }
    }
    dvTableFrame(g, Canvas1, 1);
    for (int x = 1; x <= 4; ++x)
        g.DrawLine(Canvas1, x, 0, x, 5);
    for (int y = 1; y <= 4; ++y)
        g.DrawLine(Canvas1, 0, y, 5, y);
}

void MpShowDivin64(Canvas &Canvas1, const QRectF &Rect1, int Divin1, const QString &Caption1, TAlphaColor Color1)
{
    using namespace mpshowdivin;
    const TTextGrid g = TTextGrid::Create(Rect1, 4, 6);
    Canvas1.Font.Style = {};
    Canvas1.Fill.Color = Black;
    g.DrawText(Canvas1, 0, 0, 4, 1, Caption1, dvTextScale);
    // An index outside 0 to 63 draws just the caption and the empty frame.
    if (Divin1 >= 0 && Divin1 < 64) {
        // The code packs two trigrams as decimal digits, tens for the upper and units for the
        // lower: 27 would split into 2 and 7. DivinChg then turns each digit into the trigram
        // index used by the names, elements and symbols.
        const int code = Divin64[Divin1];
        const int u = dvAt(DivinChg, code / 10, 0), d = dvAt(DivinChg, code % 10, 0);
        Canvas1.Fill.Color = Green;
        g.DrawText(Canvas1, 0, 1, 1, 1, Divin8Str[u], dvTextScale);
        g.DrawText(Canvas1, 0, 3, 1, 1, Divin8Str[d], dvTextScale);
        Canvas1.Fill.Color = Brown;
        g.DrawText(Canvas1, 0, 2, 1, 1, FiveStr[dvAt(DivinFive1, u)], dvTextScale);
        g.DrawText(Canvas1, 0, 4, 1, 1, FiveStr[dvAt(DivinFive1, d)], dvTextScale);
        Canvas1.Fill.Color = Color1;
        g.DrawDivin8Symbol(Canvas1, 1, 1, 3, 2, u, dvTextScale);
        g.DrawDivin8Symbol(Canvas1, 1, 3, 3, 2, d, dvTextScale);
        g.DrawText(Canvas1, 0, 5, 4, 1, Divin64Str[Divin1], dvTextScale);
    }
    dvTableFrame(g, Canvas1, 1);
    g.DrawLine(Canvas1, 1, 1, 1, 5);
    for (int y : {1, 3, 5})
        g.DrawLine(Canvas1, 0, y, 4, y);
}

void MpShowDivin64Doc(Canvas &Canvas1, const QRectF &Rect1, const TCustomVadDivin &VadPlum)
{
    using namespace mpshowdivin;
    const TTextGrid g = TTextGrid::Create(Rect1, 1, 3);
    Canvas1.Font.Style = {};
    struct Row { int label; int kind; TAlphaColor color; };
    // Pairs each label with its hexagram kind, since the two are numbered differently: label 1
    // belongs to kind 4.
    static constexpr std::array<Row, 3> rows{{{0, 1, Blue}, {1, 4, Brown}, {2, 2, Purple}}};
    for (int i = 0; i < 3; ++i) {
        // One hexagram index reads both document tables, so these must stay in the same order.
        const int n = VadPlum.Div64[rows[i].kind];
        Canvas1.Fill.Color = rows[i].color;
        g.DrawText(Canvas1, 0, i, 1, 1,
                   MpDivinMiscStr[rows[i].label] + QStringLiteral(": ") + Divin64Doc1Str[n] + u'.' + Divin64Doc2Str[n],
                   -0.96f);
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    dvThinLines(Canvas1, Silver);
    g.DrawLine(Canvas1, 0, 1, 1, 1);
    g.DrawLine(Canvas1, 0, 2, 1, 2);
}
