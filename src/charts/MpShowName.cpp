/*
 * Draws the parts of the name charts from results held by the fate engine: year and age, a
 * hexagram, branches related to the birth year, layout numbers and the words with their stroke
 * counts. Each painter lays a grid of cells over the rectangle it is given and only reads the
 * engine, so the layouts must be worked out beforehand. Larger views are put together from smaller
 * painters, which is why some of these draw no border themselves. The helpers leave fill and
 * stroke set on the canvas, so the order of calls matters, above all the border before the inner
 * lines.
 */
#include "charts/MpShowName.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "core/Soft.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "foundation/Lang.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QImage>
#include <algorithm>

namespace {

using namespace MpColor;

constexpr TAlphaColor nmLightYellow = 0xFFFFFFE0;
constexpr TAlphaColor nmAzure = 0xFFF0FFFF;
constexpr TAlphaColor nmHoneydew = 0xFFF0FFF0;
constexpr TAlphaColor nmLavenderBlush = 0xFFFFF0F5;
constexpr TAlphaColor nmDarkOrange = 0xFFFF8C00;
constexpr TAlphaColor nmOlive = 0xFF808000;
constexpr TAlphaColor nmDarkGrey = 0xFFA9A9A9;
constexpr float nmfs = 0.9f;

void nmtext(Canvas &C, const TTextGrid &G, float x, float y, float w, float h, const QString &S, TAlphaColor Color,
          float Scale = nmfs)
{
    // The colour stays on the canvas after the call, so code that draws something other than text
    // next has to set its own.
    C.Fill.Color = Color;
    G.DrawText(C, x, y, w, h, S, Scale);
}

void nmtextV(Canvas &C, const TTextGrid &G, float x, float y, float w, float h, const QString &S, TAlphaColor Color)
{
    C.Fill.Color = Color;
    G.DrawTextV(C, x, y, w, h, S, nmfs);
}

void nmlineStroke(Canvas &C)
{
    C.Stroke.Color = Grey;
    C.Stroke.Thickness = RetinaScale;
    C.Stroke.Kind = bkSolid;
}

void nmborder(Canvas &C, const TTextGrid &G)
{
    // The grey stroke is set after the border for the inner lines, which callers draw right after
    // this without setting a stroke. Lines drawn before this call would take whatever stroke was
    // left over.
    G.DrawBorder(C, 1.5f, 0);
    nmlineStroke(C);
}

// The good-bad mark of a grid; nothing when the symbol string is too short.
void nmgoodBad(Canvas &C, const TTextGrid &G, float x, float y, float w, float h, const TVadFateOp &Op,
             const TVadLayout &L)
{
    if (Op.GoodBadSymbol.isEmpty() || L.GoodBad < 0 || L.GoodBad >= Op.GoodBadSymbol.size())
        return;
    // GoodBad is the index into the symbols: with three of them, 0 to 2 are drawn and 3 shows
    // nothing. Index 0 is blue, the others red.
    nmtext(C, G, x, y, w, h, QString(Op.GoodBadSymbol.at(L.GoodBad)), L.GoodBad != 0 ? Red : Blue);
}

void nmboldNumber(Canvas &C, const TTextGrid &G, float x, float y, float w, float h, int N)
{
    // The style is put back because the canvas is shared; otherwise the texts that follow would
    // turn bold as well.
    const TTextFontStyles old = C.Font.Style;
    C.Font.Style = TTextFontStyles(TTextFontStyle::Bold);
    nmtext(C, G, x, y, w, h, QString::number(N), Red);
    C.Font.Style = old;
}

void nmelement(Canvas &C, const TTextGrid &G, float x, float y, float w, float h, const TVadFateOp &Op, int Five)
{
    nmtext(C, G, x, y, w, h, FiveStr[Five], OptAt(Op.FiveColor, Five, Black));
}

QString nmbranchAnimal(int b)
{
    // A negative branch means "none" and becomes empty text, so callers can pass on a second
    // branch that does not exist.
    return b < 0 ? QString() : BranStr[b] + Bir12Str[b];
}

// The character in the form the options choose (stored character for 3).
QString nmwordText(const TVadWord &W, int ShowWord1)
{
    // 1 and any unlisted value fall through to CT(). ShowWord handles 0 itself, as it shows two
    // forms side by side.
    switch (ShowWord1) {
    case 2:
        return W.CS();
    case 3:
        return W.Unicode;
    default:
        return W.CT();
    }
}

void nmmarkPicture(Canvas &C, const QRectF &R, const QImage &Mark)
{
    // The size is tested before the ratio is formed from width and height.
    if (Mark.isNull() || Mark.width() <= 0 || Mark.height() <= 0)
        return;
    // After fitting, 6 % comes off at each edge, so a picture fitted to 100 wide is drawn 88 wide.
    QRectF r = RectStretchRatio(Mark.width(), Mark.height(), R);
    const double dx = r.width() * 0.06, dy = r.height() * 0.06;
    r.adjust(dx, dy, -dx, -dy);
    C.DrawBitmap(Mark, QRectF(Mark.rect()), r, 1);
}

} // namespace

int NameWordRows(int NameAll, int SurName)
{
    // At least four rows, so short names keep the same row height. From four characters on, a
    // surname of one needs a further row for the placeholder above it: 3 characters give 4 rows, 4
    // with a surname of 1 give 5, and 4 with a surname of 2 give 4.
    return std::max(NameAll, 4) + (NameAll >= 4 && SurName == 1 ? 1 : 0);
}

void ShowYearAge(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TTextGrid g = TTextGrid::Create(Rect1, 5, 2);
    Canvas1.Fill.Color = nmLightYellow;
    Canvas1.FillRect(Rect1, 0, 0, 1);
    nmtext(Canvas1, g, 0, 0, 2, 1, MpBgMiscStr[51], Black);
    nmtext(Canvas1, g, 4, 0, 1, 1, DateLabelStr[0], Black);
    nmtext(Canvas1, g, 0, 1, 2, 1, AgeStr[0], Black);
    nmtext(Canvas1, g, 4, 1, 1, 1, AgeStr[1], Black);
    nmtext(Canvas1, g, 2, 0, 2, 1, QString::number(F.FlowDate->Year()), Blue);
    // With UseFG set the age is shown as dashes, while the year above still comes from FlowDate.
    nmtext(Canvas1, g, 2, 1, 2, 1, F.MyData->UseFG ? QStringLiteral("--") : QString::number(F.Age), Red);
    nmborder(Canvas1, g);
    g.DrawLine(Canvas1, 0, 1, 5, 1);
}

void ShowDivin64H(Canvas &Canvas1, const QRectF &Rect1, const QString &CaptionStr, int DivinUp, int DivinDown,
                  int Divin)
{
    const TTextGrid g = TTextGrid::Create(Rect1, 4, 3);
    Canvas1.Fill.Color = nmAzure;
    Canvas1.FillRect(Rect1, 0, 0, 1);
    nmtext(Canvas1, g, 0, 0, 4, 1, CaptionStr, Black);
    nmtext(Canvas1, g, 0, 1, 1, 1, Divin8Str[DivinUp], Red);
    // Black has to be set again, since the trigram name has just left the fill colour red. The
    // symbol is drawn only for 0 to 7.
    Canvas1.Fill.Color = Black;
    if (DivinUp >= 0 && DivinUp < 8)
        g.DrawDivin8Symbol(Canvas1, 1, 1, 1, 1, DivinUp, nmfs);
    nmtext(Canvas1, g, 2, 1, 1, 1, Divin8Str[DivinDown], Green);
    Canvas1.Fill.Color = Black;
    if (DivinDown >= 0 && DivinDown < 8)
        g.DrawDivin8Symbol(Canvas1, 3, 1, 1, 1, DivinDown, nmfs);
    nmtext(Canvas1, g, 0, 2, 4, 1, Divin64Str[Divin], Blue);
    // No border is drawn here, as the combined view frames this block with its own lines. The
    // stroke therefore has to be set for the single line under the caption.
    nmlineStroke(Canvas1);
    g.DrawLine(Canvas1, 0, 1, 4, 1);
}

void ShowDGMCBH(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TTextGrid g = TTextGrid::Create(Rect1, 6, 7);
    Canvas1.Fill.Color = nmAzure;
    Canvas1.FillRect(Rect1, 0, 0, 1);
    // Y is the branch of the birth year, 0 to 11. The rows below come from it either by a fixed
    // step round the circle of twelve or through a rule function.
    const int Y = F.MyData->FateDate->P4[0].DG();
    for (int i = 0; i < 7; ++i)
        nmtext(Canvas1, g, 0, i, 2, 1, MpNameMiscStr[8 + i], Black);
    // Steps of 4 and 8 give the two branches that form an evenly spaced triple with Y: 10 leads to
    // 14 % 12 = 2 and 18 % 12 = 6.
    nmtext(Canvas1, g, 2, 0, 2, 1, nmbranchAnimal((Y + 4) % 12), Green);
    nmtext(Canvas1, g, 4, 0, 2, 1, nmbranchAnimal((Y + 8) % 12), Blue);
    // Both start at -1, so a branch that is not set by the call is drawn as empty text.
    int m1 = -1, m2 = -1;
    GetDgMeet(Y, m1, m2);
    nmtext(Canvas1, g, 2, 1, 2, 1, nmbranchAnimal(m1), Blue);
    nmtext(Canvas1, g, 4, 1, 2, 1, nmbranchAnimal(m2), Green);
    nmtext(Canvas1, g, 2, 2, 4, 1, nmbranchAnimal(DG6Hd(Y)), Brown);
    // Half the circle away lies the opposite branch: 10 gives 16 % 12 = 4.
    nmtext(Canvas1, g, 2, 3, 4, 1, nmbranchAnimal((Y + 6) % 12), Red);
    int c1 = -1, c2 = -1;
    GetDGCrime(Y, c1, c2);
    // A single branch takes the full width of four columns; a second one splits the row at column
    // 4.
    if (c2 < 0) {
        nmtext(Canvas1, g, 2, 4, 4, 1, nmbranchAnimal(c1), Purple);
    } else {
        nmtext(Canvas1, g, 2, 4, 2, 1, nmbranchAnimal(c1), Purple);
        nmtext(Canvas1, g, 4, 4, 2, 1, nmbranchAnimal(c2), nmDarkOrange);
    }
    nmtext(Canvas1, g, 2, 5, 4, 1, nmbranchAnimal(GetDGBreak(Y)), Brown);
    nmtext(Canvas1, g, 2, 6, 4, 1, nmbranchAnimal(GetDGHarm(Y)), nmOlive);
    nmborder(Canvas1, g);
    g.DrawLine(Canvas1, 2, 0, 2, 7);
    for (int y = 1; y <= 6; ++y)
        g.DrawLine(Canvas1, 0, y, 6, y);
}

void ShowNameLayout1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, TNameLayoutType NameLayoutType,
                     int LayoutIndex, bool ShowBorder)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const bool tenStar = NameLayoutType == TNameLayoutType::TenStar;
    const TTextGrid g = TTextGrid::Create(Rect1, 4, tenStar ? 3 : 2);
    // A layout without a positive number draws no text, but the border at the end still comes, so
    // the empty box keeps its place.
    if (LayoutIndex >= 0 && LayoutIndex < 5 && F.NameLayout.Layout[LayoutIndex].NumSrc > 0) {
        const TVadLayout &L = F.NameLayout.Layout[LayoutIndex];
        nmtext(Canvas1, g, 0, 0, 2, 1, NameLayoutStr[LayoutIndex], Black);
        // Layout 0 has no good-bad mark, and in the third row layout 1 has no ten-star text.
        if (LayoutIndex > 0)
            nmgoodBad(Canvas1, g, 0, 1, 2, 1, Op, L);
        nmboldNumber(Canvas1, g, 2, 0, 2, 1, L.NumSrc);
        const TTextFontStyles old = Canvas1.Font.Style;
        Canvas1.Font.Style = TTextFontStyles(TTextFontStyle::Bold);
        nmelement(Canvas1, g, 2, 1, 2, 1, Op, L.Five);
        Canvas1.Font.Style = old;
        if (tenStar) {
            if (LayoutIndex != 1)
                nmtext(Canvas1, g, 0, 2, 2, 1, OptAt(Op.TenStarShowStr, L.TenStar), Blue);
            // One running number holds both parts of the pair: 25 gives stem 25 % 10 = 5 and
            // branch 25 % 12 = 1. A negative number draws nothing.
            const int fg = L.FG;
            nmtext(Canvas1, g, 2, 2, 2, 1, fg < 0 ? QString() : StemStr[fg % 10] + BranStr[fg % 12], Brown);
        }
    }
    if (ShowBorder)
        nmborder(Canvas1, g);
}

void ShowNameLayout3In1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TNameLayout &N = F.NameLayout;
    const TTextGrid g = TTextGrid::Create(Rect1, 12, 8);
    ShowDivin64H(Canvas1, g.ToRect(0, 0, 4, 3), Translate(MpNameMiscStr[19]), N.DivinUp, N.DivinDown, N.Divin);
    ShowNameWord(DidIriz_, Canvas1, g.ToRect(4, 0, 5, 6), false);
    // Upper left cells of layouts 0 to 4, each 3 x 2. The first three stack in the right column,
    // layout 3 goes below the words and layout 4 below the hexagram, where 0.5 centres three
    // columns in a strip of four.
    static constexpr float cells[5][2] = {{9, 0}, {9, 2}, {9, 4}, {5, 6}, {0.5f, 4}};
    for (int i = 0; i < 5; ++i) {
        const TVadLayout &L = N.Layout[i];
        const TTextGrid s = TTextGrid::Create(g.ToRect(cells[i][0], cells[i][1], 3, 2), 2, 2);
        // An empty layout leaves its area blank; the dividing lines are drawn all the same.
        if (L.NumSrc <= 0)
            continue;
        if (i > 0)
            nmgoodBad(Canvas1, s, 0, 1, 1, 1, Op, L);
        nmboldNumber(Canvas1, s, 1, 0, 1, 1, L.NumSrc);
        nmelement(Canvas1, s, 1, 1, 1, 1, Op, L.Five);
    }
    nmmarkPicture(Canvas1, g.ToRect(0, 6, 4, 2), DidIriz_.ShowMark(true));
    // The lines come last, so they lie over the backgrounds and texts of the parts. They run along
    // the edges of the hexagram, the words and the three boxes on the right, and must be changed
    // together with those rectangles.
    nmborder(Canvas1, g);
    g.DrawLine(Canvas1, 4, 0, 4, 6);
    g.DrawLine(Canvas1, 9, 0, 9, 6);
    g.DrawLine(Canvas1, 9, 2, 12, 2);
    g.DrawLine(Canvas1, 9, 4, 12, 4);
    g.DrawLine(Canvas1, 0, 6, 12, 6);
    g.DrawLine(Canvas1, 0, 3, 4, 3);
}

void ShowWord(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool ShowRadical1, TAlphaColor WordColor,
              const TVadWord &VadWord)
{
    const TVadFateOp &Op = *DidIriz_.VadFate->VadFateOp;
    // Radical and element add a column each, so there are 3 to 5. The count depends only on the
    // parameter and the options, not on the word, so words drawn below each other line up.
    const int c = 3 + (ShowRadical1 ? 1 : 0) + (Op.ShowWordFive ? 1 : 0);
    const TTextGrid g = TTextGrid::Create(Rect1, c, 2);
    float x = 2;
    // 0 shows both forms, CT() in column 0 and CS() in column 2, with the stroke count between
    // them in column 1. Any other value draws one form over two columns and puts the count in
    // column 2.
    if (Op.ShowWord == 0) {
        nmtext(Canvas1, g, 0, 0, 1, 2, VadWord.CT(), WordColor, -nmfs);
        nmtext(Canvas1, g, 2, 0, 1, 2, VadWord.CS(), WordColor, -nmfs);
        x = 1;
    } else {
        nmtext(Canvas1, g, 0, 0, 2, 2, nmwordText(VadWord, Op.ShowWord), WordColor, -nmfs);
    }
    nmtext(Canvas1, g, x, 0, 1, 2, QString::number(VadWord.Stroke), Red, ShowRadical1 ? nmfs : -nmfs);
    x = 3;
    if (ShowRadical1) {
        // Only the first character of the radical text is used. If there is none the cell stays
        // blank, yet x still moves on to 4, so the element keeps its column.
        const QString radical = RadicalStr[VadWord.iRadical].left(1);
        if (!radical.isEmpty())
            g.DrawBlockText(Canvas1, 3, 0.5f, 1, 1, radical, nmfs, nmDarkGrey, White, 0.03f);
        x = 4;
    }
    if (Op.ShowWordFive && VadWord.Five >= 0)
        nmtext(Canvas1, g, x, 0, 1, 2, FiveStr[VadWord.Five], Green);
}

void ShowNameWord(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool ShowRadical1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    // The total is cut to the number of stored words and the surname to that total, so the loop
    // stays inside NameWord and the given part cannot become negative.
    const int nameAll = std::clamp(F.NameLayout.NameAll, 0, int(F.NameWord.size()));
    const int surName = std::clamp(F.MyData->SurName, 0, nameAll);
    const int n = NameWordRows(nameAll, surName);
    const TTextGrid g = TTextGrid::Create(Rect1, 1, n);
    int row = 0;
    // Takes the next free row, or does nothing once the rows are used up. The text goes into the
    // column number where ShowWord puts the stroke count: 1 when both forms are shown, otherwise
    // 2.
    const auto placeholder = [&] {
        if (row >= n)
            return;
        const TTextGrid p = TTextGrid::Create(g.ToRect(0, row++, 1, 1), 5, 2);
        nmtext(Canvas1, p, Op.ShowWord != 0 ? 2 : 1, 0, 1, 2, MpNameMiscStr[17], Black);
    };
    // A surname of one character gets a placeholder above it. With three given characters that
    // makes 1 + 4 = 5 rows, the number NameWordRows returns for this case.
    if (surName < 2)
        placeholder();
    for (int i = 0; i < nameAll && row < n; ++i)
        ShowWord(DidIriz_, Canvas1, g.ToRect(0, row++, 1, 1), ShowRadical1, i < surName ? Blue : Black, F.NameWord[i]);
    const int given = nameAll - surName;
    if (nameAll < 3 && (given == 1 || surName == 0))
        placeholder();
}

void ShowNameLayoutBir12(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TTextGrid g = TTextGrid::Create(Rect1, 8, 12);
    const int nameAll = std::clamp(F.NameLayout.NameAll, 0, int(F.NameWord.size()));
    const int surName = std::clamp(F.MyData->SurName, 0, nameAll);
    // The bands show one form only, so the setting for both forms is turned into 1, which gives
    // CT().
    const auto word = [&](int i) { return nmwordText(F.NameWord[i], Op.ShowWord == 0 ? 1 : Op.ShowWord); };
    QString band[3];
    // The bands take the whole surname, the first given character if there are at least two, and
    // the last character of the name. A name of 1 + 2 fills them with words 0, 1 and 2; with 1 + 1
    // the middle band stays empty and word 1 goes into the last.
    for (int i = 0; i < surName; ++i)
        band[0] += word(i);
    if (nameAll - surName >= 2)
        band[1] = word(surName);
    if (nameAll >= 1)
        band[2] = word(nameAll - 1);
    for (int q = 0; q < 3; ++q) {
        const float y = 4.0f * q;
        nmtextV(Canvas1, g, 1, y, 2, 4, band[q], q == 0 ? Blue : Black);
        for (const auto &[x, color] : {std::pair<float, TAlphaColor>{4, nmHoneydew}, {6, nmLavenderBlush}}) {
            QRectF r = g.ToRect(x, y, 2, 4);
            // The inset of 2 % of the width is used in both directions, which leaves an even gap
            // between the tinted boxes. They are filled before the texts that lie on them.
            const double m = r.width() * 0.02;
            r.adjust(m, m, -m, -m);
            Canvas1.Fill.Color = color;
            Canvas1.FillRect(r, 0, 0, 1);
        }
        // Layout q belongs to band q. The text is one column wide and starts half a column in, so
        // it sits in the middle of its two-column box.
        nmtextV(Canvas1, g, 4.5f, y, 1, 4, F.NameLayout.Layout[q].IWord, Green);
        nmtextV(Canvas1, g, 6.5f, y, 1, 4, F.NameLayout.Layout[q].YWord, Red);
    }
    nmborder(Canvas1, g);
    g.DrawLine(Canvas1, 0, 4, 8, 4);
    g.DrawLine(Canvas1, 0, 8, 8, 8);
}

void ShowCompLayout1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int LayoutIndex)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    // Only layouts 0 to 2 are shown here; any other index draws nothing.
    if (LayoutIndex < 0 || LayoutIndex > 2)
        return;
    const TVadLayout &L = F.CompLayout.Layout[LayoutIndex];
    const TTextGrid g = TTextGrid::Create(Rect1, 4, 2);
    nmtext(Canvas1, g, 0, 0, 3, 1, CompLayoutStr[LayoutIndex], Black);
    // Here layout 1 is the one without a good-bad mark, whereas among the name layouts it is
    // layout 0.
    if (LayoutIndex != 1)
        nmgoodBad(Canvas1, g, 3, 0, 1, 1, Op, L);
    nmboldNumber(Canvas1, g, 0, 1, 2, 1, L.NumSrc);
    nmelement(Canvas1, g, 2, 1, 2, 1, Op, L.Five);
}

void ShowCompWord(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const int all = std::clamp(F.CompLayout.CompAll, 0, int(F.CompWord.size()));
    // Leaving early avoids building a grid with no rows.
    if (all <= 0)
        return;
    const TTextGrid g = TTextGrid::Create(Rect1, 1, all);
    // The first CompMasAll words are blue and the rest black. Whether radicals are shown comes
    // from the option here, while ShowNameWord is told by its caller.
    for (int i = 0; i < all; ++i)
        ShowWord(DidIriz_, Canvas1, g.ToRect(0, i, 1, 1), F.VadFateOp->ShowWordRadical,
                 i < F.CompLayout.CompMasAll ? Blue : Black, F.CompWord[i]);
}
