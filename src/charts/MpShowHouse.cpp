/*
 * Draws the square house chart from the results of the house engine: a band of 24 mountain cells
 * along the edge and a 3 x 3 grid of palaces for one of three schools. Turning the chart changes
 * only where a direction is drawn; its data are looked up by the unturned direction. The three
 * grids share one frame routine, which calls a palace painter back for each direction, and those
 * painters can also be called singly with a rectangle of their own. Fill and stroke of the canvas
 * are set just before use and are not put back afterwards.
 */
#include "charts/MpShowHouse.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/house/FateHouse.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <algorithm>

namespace {

// The alpha byte comes first, so these 0xFF colours are opaque. A whole value of 0 means "no
// background" to fillBack, not black.
constexpr TAlphaColor hsGrey = 0xFF808080;
constexpr TAlphaColor hsDarkGrey = 0xFFA9A9A9;
constexpr TAlphaColor hsYellow = 0xFFFFFF00;
constexpr TAlphaColor hsDarkGreen = 0xFF006400;
constexpr TAlphaColor hsDarkBlue = 0xFF00008B;
constexpr TAlphaColor hsRed = 0xFFFF0000;
constexpr TAlphaColor hsDarkOrange = 0xFFFF8C00;
constexpr TAlphaColor hsBrown = 0xFFA52A2A;
constexpr TAlphaColor hsDarkRed = 0xFF8B0000;
constexpr TAlphaColor hsGreen = 0xFF008000;
constexpr TAlphaColor hsBlue = 0xFF0000FF;
constexpr TAlphaColor hsPurple = 0xFF800080;

// Where each band position lies: side (0 bottom, 1 left, 2 top, 3 right),
// the third along the side (0..2 from the corner the positions come from)
// and the cell within that third (0..2); a corner has third -1.
struct TBandCell {
    int Side;
    int Third;
    int Cell;
};

// Positions clockwise on the drawing from the bottom middle; on the bottom
// side thirds and cells count from the right, on the left from the bottom,
// on the top from the left, on the right from the top.
constexpr std::array<TBandCell, 24> BandCells{{
    {0, 1, 0}, {0, 1, 1}, {0, 1, 2}, {0, 2, 1}, {1, -1, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1},
    {1, 1, 2}, {1, 2, 1}, {2, -1, 0}, {2, 0, 1}, {2, 1, 0}, {2, 1, 1}, {2, 1, 2}, {2, 2, 1},
    {3, -1, 0}, {3, 0, 1}, {3, 1, 0}, {3, 1, 1}, {3, 1, 2}, {3, 2, 1}, {0, -1, 0}, {0, 0, 1},
}};

// The rectangle of a band cell; a corner's Side names the side it starts.
QRectF bandRect(const QRectF &R, double b, const TBandCell &c)
{
    // Thirds are measured on the side without its corners. With R 300 wide and b 30, in is 240
    // wide, w3 is 80 and one cell is 80 / 3, about 26.7.
    const QRectF in = R.adjusted(b, b, -b, -b);
    const double w3 = in.width() / 3, h3 = in.height() / 3;
    // Corners leave before k is formed, since their Third of -1 would give an offset that lies off
    // the side.
    if (c.Third < 0) {
        switch (c.Side) {
        case 0: return QRectF(R.right() - b, R.bottom() - b, b, b); // lower right
        case 1: return QRectF(R.left(), R.bottom() - b, b, b);      // lower left
        case 2: return QRectF(R.left(), R.top(), b, b);             // upper left
        default: return QRectF(R.right() - b, R.top(), b, b);       // upper right
        }
    }
    // Offset along the side from its starting end, in units of the third.
    const double k = c.Third + c.Cell / 3.0;
    // The two sides that run against the axis subtract k plus a further 1/3, the length of the
    // cell itself, because QRectF wants the left or top edge. Position 0 is {0, 1, 0}, so k = 1;
    // with R from x 0 to 300 and b 30 the cell starts at 270 - 4/3 * 80, about 163.3, and ends at
    // 190, where the middle third ends.
    switch (c.Side) {
    case 0: // right to left
        return QRectF(in.right() - (k + 1.0 / 3) * w3, R.bottom() - b, w3 / 3, b);
    case 1: // bottom to top
        return QRectF(R.left(), in.bottom() - (k + 1.0 / 3) * h3, b, h3 / 3);
    case 2: // left to right
        return QRectF(in.left() + k * w3, R.top(), w3 / 3, b);
    default: // top to bottom
        return QRectF(R.right() - b, in.top() + k * h3, b, h3 / 3);
    }
}

TVadHouse &house(TDidIriz &D)
{
    // The root object must already hold a house engine here; the reference is only borrowed for
    // the time of the drawing.
    return *D.VadHouse;
}

const TSKCell &skCell(const TVadHouse &H, int g)
{
    // PosX and PosY turn a direction into column and row, with 8 as the centre. HouseGonPos uses
    // the same tables for the place on the drawing, but here nothing is turned, so a palace keeps
    // its data wherever it is drawn. A g outside 0 to 8 is pulled to the nearer end.
    const int d = std::clamp(g, 0, 8);
    return H.SKGon[PosX[d]][PosY[d]];
}

const TGBCell &gbCell(const TVadHouse &H, int g)
{
    const int d = std::clamp(g, 0, 8);
    return H.GBGon[PosX[d]][PosY[d]];
}

// The angle line of a palace: the sitting or facing angle, or the
// mountain-facing name of the flying-star school where the type asks for it.
QString angleLine(TVadHouse &H, int g, int AngleType, bool UseName)
{
    // This is the sitting angle, and both names are made from it, even the one shown in the facing
    // palace. Only the printed facing angle uses the opposite value t.
    const double a = H.GetAngle();
    const auto name = [&](double x) {
        return STsStr[AngleToSTItem(float(x), float(H.VadHouseOp->SKStartStarDeg))];
    };
    // Type 2 replaces the sitting angle by the name and type 1 the facing angle; other types print
    // both angles. Without UseName the replaced line is simply left out, so type 2 then shows the
    // facing angle alone.
    if (g == H.Seat8) {
        if (UseName && AngleType == 2)
            return name(a);
        if (AngleType != 2)
            return VadFormat(Translate(QStringLiteral("SeatAngle2")), {a});
    } else if (g == (H.Seat8 + 4) % 8) {
        // Opposite palaces are 4 of 8 apart: a Seat8 of 6 faces (6 + 4) % 8 = 2. The angle turns
        // by half a circle and wraps, so 350 becomes 530 and then 170.
        const double t = RealMod(a + 180, 360);
        if (UseName && AngleType == 1)
            return name(a);
        if (AngleType != 1)
            return VadFormat(Translate(QStringLiteral("TowardAngle2")), {t});
    }
    // An empty string tells the palace painters to draw no line at all.
    return QString();
}

void fillBack(Canvas &C, const QRectF &R, TAlphaColor Color)
{
    // Returning here keeps whatever is already on the canvas visible.
    if (Color == 0)
        return;
    C.Fill.Color = Color;
    C.FillRect(R, 0, 0, 1);
}

// The frame shared by the three palace layouts: background, the palaces
// turned with the sitting direction, the border and the inner lines.
template <class F>
void palaceFrame(TDidIriz &D, Canvas &C, const QRectF &R, TAlphaColor Back, F Palace)
{
    // Palace receives the unturned direction d together with the rectangle of its turned place, so
    // it can look up data by d without knowing about the turn.
    const TTextGrid g = TTextGrid::Create(R, 3, 3);
    fillBack(C, R, Back);
    // e is the direction that moves to the place of direction 0; the other outer ones follow round
    // it and the centre stays.
    const int e = AccFollowSeat8(house(D).Seat, house(D).VadHouseOp->ShowFollowSeat);
    for (int d = 0; d < 9; ++d) {
        int x = 0, y = 0;
        HouseGonPos(d, e, x, y);
        Palace(d, g.ToRect(float(x), float(y), 1, 1));
    }
    // The lines come after the palaces, because a palace that fills its background would cover the
    // part of a line that falls on it. The stroke is set after the border, for the four inner
    // lines.
    g.DrawBorder(C, 1.5f, 0);
    C.Stroke.Color = hsGrey;
    C.Stroke.Thickness = 2 * RetinaScale;
    g.DrawLine(C, 0, 1, 3, 1);
    g.DrawLine(C, 0, 2, 3, 2);
    g.DrawLine(C, 1, 0, 1, 3);
    g.DrawLine(C, 2, 0, 2, 3);
}

float palaceMargin(const QRectF &R)
{
    // A twentieth of the shorter side: a palace of 200 x 160 gets 8.
    return float(0.05 * std::min(R.width(), R.height()));
}

// The four flowing stars of a palace, year to hour, at column o + Shift.
void flowStars(TDidIriz &D, Canvas &C, const TTextGrid &g, const int *Stars, int Shift, float Row)
{
    // Stars must point at four neighbouring entries, the year first. With ShowFGOrder 1 the year
    // stands in column Shift; otherwise the row runs backwards and the year lands in column 3 +
    // Shift. Label and colour go by k, so they stay with their star in either order.
    const TSysOp &S = *D.SysOp;
    for (int k = 0; k < 4; ++k) {
        const int o = S.ShowFGOrder == 1 ? k : 3 - k;
        C.Fill.Color = OptAt(S.GBColor, k, hsGrey);
        g.DrawTextV(C, float(o + Shift), Row, 1, 2, DateLabelStr[k] + Num0Str[Stars[k]], 0.9f);
    }
}

} // namespace

QString HouseStarSymbol(const QString &Symbols, int n)
{
    // The test uses the real length of the string, so an option string that is too short leaves
    // the star blank. A star of 1 takes the character at index 0, and 0 gives nothing.
    return n >= 1 && n <= Symbols.size() ? Symbols.mid(n - 1, 1) : QString();
}

QString BJGroupWord(int t)
{
    // Adding 1 before the wrap joins the two ends of the order: 7, 0, 1 and 2 become 0 to 3 and
    // get Pos4Str[3], while 3 to 6 become 4 to 7 and get Pos4Str[1].
    return FloorMod(t + 1, 8) < 4 ? Pos4Str[3] : Pos4Str[1];
}

int Seat24BandPos(int m, int FollowSeat24)
{
    // FloorMod keeps the result in 0 to 23 when the difference is negative: mountain 0 with
    // FollowSeat24 22 gives -22, which wraps to position 2.
    return FloorMod(m - FollowSeat24, 24);
}

void HouseGonPos(int g, int FollowSeat8, int &X, int &Y)
{
    // The centre, and any g below 0 or above 7, bypasses the turn. For g 1 and FollowSeat8 6 the
    // difference -5 wraps to 3, so direction 1 is drawn where direction 3 stands in an unturned
    // chart.
    const int d = g >= 8 || g < 0 ? 8 : FloorMod(g - FollowSeat8, 8);
    X = PosX[d];
    Y = PosY[d];
}

void InitSeat24SelRect(TDidIriz &DidIriz, const QRectF &Rect1, TSeat24Rect &Seat24Rect, double BandWidth)
{
    // This walks the inverse of Seat24BandPos: for each position p it finds the mountain lying
    // there. With s = 22, position 0 holds mountain 22 and position 2 holds (22 + 2) mod 24 = 0.
    // Passing through 24 positions in a row fills each mountain entry exactly once.
    const TVadHouse &H = house(DidIriz);
    const int s = AccFollowSeat24(H.Seat, H.VadHouseOp->ShowFollowSeat);
    for (int p = 0; p < 24; ++p)
        Seat24Rect[size_t(FloorMod(s + p, 24))] = bandRect(Rect1, BandWidth, BandCells[size_t(p)]);
    // The upper cells of the thirds next to the lower corners.
    Seat24Rect[24] = bandRect(Rect1, BandWidth, TBandCell{1, 0, 2});
    // In the thirds beside a corner the mountains use just the middle cell, so this cell and the
    // one before it are free, and the marks meet no mountain however the band is turned.
    Seat24Rect[25] = bandRect(Rect1, BandWidth, TBandCell{3, 2, 0});
}

void MpShowBox24(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, TAlphaColor BackColor1)
{
    const TVadHouse &H = house(DidIriz);
    TSeat24Rect cells;
    // The band is drawn 30 * RetinaScale deep. Code that needs the same cells, for example to find
    // a mountain at a point, must call InitSeat24SelRect with the same depth and rectangle.
    InitSeat24SelRect(DidIriz, Rect1, cells, 30 * RetinaScale);
    fillBack(Canvas1, Rect1, BackColor1);
    for (int m = 0; m < 24; ++m) {
        const TTextGrid g = TTextGrid::Create(cells[size_t(m)], 1, 1);
        if (m == H.Seat) {
            g.DrawBlockText(Canvas1, 0, 0, 1, 1, Seat24Str[m], 0.9f, hsDarkGreen, hsYellow, 0.03f);
        } else if (m == H.Toward) {
            g.DrawBlockText(Canvas1, 0, 0, 1, 1, Seat24Str[m], 0.9f, hsDarkBlue, hsYellow, 0.03f);
        } else {
            Canvas1.Fill.Color = hsDarkGrey;
            g.DrawText(Canvas1, 0, 0, 1, 1, Seat24Str[m], 0.9f);
        }
    }
    const QImage &mark = MpMark(DidIriz);
    // Without a mark picture the two extra cells show only the background.
    if (!mark.isNull() && mark.width() > 0) {
        ShowMarkPicture(Canvas1, cells[24], mark);
        ShowMarkPicture(Canvas1, cells[25], mark);
    }
}

void MpShowBoxBJ(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, TAlphaColor BackColor1)
{
    // A BackColor1 of 0 is handed down, so the palaces stay unfilled as well. With any other value
    // the centre and the outer palaces get two fixed tints of their own in place of BackColor1.
    palaceFrame(DidIriz, Canvas1, Rect1, BackColor1, [&](int d, const QRectF &R) {
        if (d == 8)
            MpShowBoxBJCenter(DidIriz, Canvas1, R, BackColor1 == 0 ? 0 : 0xFFFFFFE0);
        else
            MpShowBoxBJGon(DidIriz, Canvas1, R, d, BackColor1 == 0 ? 0 : 0xFFEBEBEB);
    });
}

void MpShowBoxBJGon(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, int Gon1, TAlphaColor BackColor1)
{
    TVadHouse &H = house(DidIriz);
    // The centre has its own painter, so this one accepts outer directions only; an 8 passed here
    // would draw direction 7.
    const int g = std::clamp(Gon1, 0, 7);
    fillBack(Canvas1, Rect1, BackColor1);
    const TTextGrid G = TTextGrid::Create(Rect1, 4, 5, palaceMargin(Rect1));
    const TBJItem &d = H.BJData[size_t(g)];
    // The star number decides the colour, red up to 3 and dark green above, and also picks both
    // star texts below.
    Canvas1.Fill.Color = d.Star <= 3 ? hsRed : hsDarkGreen;
    G.DrawTextV(Canvas1, 1, 1, 2, 3, BJBigStr[d.Star], 0.8f);
    Canvas1.Fill.Color = hsDarkOrange;
    G.DrawText(Canvas1, 3, 2, 1, 1, FiveStr[d.Five], 0.9f);
    Canvas1.Fill.Color = hsBrown;
    G.DrawTextV(Canvas1, 3, 0, 1, 2, BJBigStarStr[d.Star], 0.9f);
    Canvas1.Fill.Color = hsDarkBlue;
    G.DrawTextV(Canvas1, 0, 3, 1, 2, Seat8PosStr[g], 0.9f);

    QString mountain;
    if (g == H.Seat8)
        mountain = Seat24Str[H.Seat] + MpHouseMiscStr[0];
    else if (g == (H.Seat8 + 4) % 8)
        mountain = Seat24Str[H.Toward] + MpHouseMiscStr[1];
    // Names are switched off here, so ShowBJBoxAngleType 1 leaves only the sitting angle and 2
    // only the facing angle. The mountain block at the bottom does not depend on this option.
    const QString line = angleLine(H, g, H.VadHouseOp->ShowBJBoxAngleType, false);
    if (!line.isEmpty()) {
        Canvas1.Fill.Color = hsGrey;
        G.DrawText(Canvas1, 1, 0, 2, 1, line, -0.9f);
    }
    if (!mountain.isEmpty())
        G.DrawBlockText(Canvas1, 1, 4, 2, 1, mountain, 0.9f, BackColor1, hsGrey, 0.03f);
}

void MpShowBoxBJCenter(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, TAlphaColor BackColor1)
{
    TVadHouse &H = house(DidIriz);
    fillBack(Canvas1, Rect1, BackColor1);
    const TTextGrid G = TTextGrid::Create(Rect1, 1, 10, palaceMargin(Rect1));
    const auto &list = H.MyHouse->MyDataList;
    // The first case that applies wins: the chosen occupant, then a MyBJDivin of 0 or more, then
    // the sitting direction of the house.
    const int u = H.UserBJ_Bir;
    // An occupant index outside the list shows no occupant.
    if (u >= 0 && u < int(list.size()) && list[size_t(u)]) {
        const TMyData &p = *list[size_t(u)];
        const TVadDate &date = *p.FateDate;
        Canvas1.Fill.Color = hsDarkBlue;
        G.DrawText(Canvas1, 0, 1, 1, 2, p.NameSrc, -0.9f);
        Canvas1.Fill.Color = hsDarkRed;
        G.DrawText(Canvas1, 0, 3, 1, 2,
                   VadFormat(Translate(QStringLiteral("BJBirYearCenter")), {SexStr[p.Sex], int(date.Year_())}),
                   -0.9f);
        // The second year is printed only when it differs from the one already shown above, so
        // equal years do not appear twice.
        if (date.Year_() != date.Year()) {
            Canvas1.Fill.Color = hsGreen;
            G.DrawText(Canvas1, 0, 5, 1, 2, IYStr[1] + QString::number(date.Year()) + DateLabelStr[0], -0.9f);
        }
        // FloorMod brings Tag into 0 to 8, negative values included, before it indexes the tables:
        // a Tag of 13 gives 4.
        const int t = FloorMod(p.Tag, 9);
        Canvas1.Fill.Color = hsBlue;
        G.DrawText(Canvas1, 0, 7, 1, 2,
                   VadFormat(Translate(QStringLiteral("BJBirCenter")),
                             {QString::number(Divin8ToHT[size_t(t)]), BJGroupWord(t), Divin8Str[t]}),
                   -0.9f);
    } else if (H.MyHouse->MyBJDivin >= 0) {
        // BJGroupWord expects the order of Divin8Str while s follows Seat8Str, so only the group
        // word goes through DivinTo8. A MyBJDivin of 10 is read as 2.
        const int s = H.MyHouse->MyBJDivin % 8;
        Canvas1.Fill.Color = hsBlue;
        G.DrawText(Canvas1, 0, 3, 1, 4,
                   VadFormat(Translate(QStringLiteral("MyBJDivin")),
                             {QString(BJGroupWord(DivinTo8[size_t(s)]) + QStringLiteral("四") + Seat8Str[s])}),
                   -0.9f);
    } else {
        // Here the converted t serves both the group word and the name, as both are in the order
        // of Divin8Str.
        const int t = DivinTo8[size_t(std::clamp(H.Seat8, 0, 8))];
        Canvas1.Fill.Color = hsPurple;
        G.DrawText(Canvas1, 0, 3, 1, 4,
                   VadFormat(Translate(QStringLiteral("BJCenter")),
                             {QString(BJGroupWord(t) + QStringLiteral("四") + Divin8Str[t])}),
                   -0.9f);
    }
}

void MpShowBoxSK(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, bool Full1, TAlphaColor BackColor1)
{
    // BackColor1 fills the square once as a whole; the palaces of this school paint no background
    // of their own.
    palaceFrame(DidIriz, Canvas1, Rect1, BackColor1,
                [&](int d, const QRectF &R) { MpShowBoxSKGon(DidIriz, Canvas1, R, d, Full1); });
}

void MpShowBoxSKGon(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, int g, bool Full1)
{
    TVadHouse &H = house(DidIriz);
    const TVadHouseOp &O = *H.VadHouseOp;
    const TSKCell &r = skCell(H, g);
    const TTextGrid G = TTextGrid::Create(Rect1, 5, 6, palaceMargin(Rect1));
    // A UserSK of 0 or more recolours all three numbers, while MySKSeat and MySKToward recolour
    // only their own. The ?: binds more loosely than || and >=, so each condition is read as a
    // whole.
    const bool user = H.UserSK >= 0;
    const TAlphaColor yun = user ? O.UserSKColor : O.YunColor;
    const TAlphaColor seat = user || H.MyHouse->MySKSeat >= 0 ? O.UserSKColor : O.SeatColor;
    const TAlphaColor toward = user || H.MyHouse->MySKToward >= 0 ? O.UserSKColor : O.TowardColor;
    // Both layouts show the same entries r[0], r[2] and r[5]. The full one shrinks the upper two
    // numbers from 2 cells to 1.5 and moves everything up a row, which frees columns 0 and 4 and
    // the two lowest rows for the details.
    if (Full1) {
        Canvas1.Fill.Color = yun;
        G.DrawText(Canvas1, 1.5f, 2, 2, 2, HouseStarSymbol(O.YunNumSymbol, r[0]), -0.8f);
        Canvas1.Fill.Color = seat;
        G.DrawText(Canvas1, 1, 0, 1.5f, 1.5f, HouseStarSymbol(O.SeatNumSymbol, r[2]), -0.9f);
        Canvas1.Fill.Color = toward;
        G.DrawText(Canvas1, 2.5f, 0, 1.5f, 1.5f, HouseStarSymbol(O.TowardNumSymbol, r[5]), -0.9f);
    } else {
        Canvas1.Fill.Color = yun;
        G.DrawText(Canvas1, 1.5f, 3, 2, 2, HouseStarSymbol(O.YunNumSymbol, r[0]), -0.8f);
        Canvas1.Fill.Color = seat;
        G.DrawText(Canvas1, 0.5f, 1, 2, 2, HouseStarSymbol(O.SeatNumSymbol, r[2]), -0.9f);
        Canvas1.Fill.Color = toward;
        G.DrawText(Canvas1, 2.5f, 1, 2, 2, HouseStarSymbol(O.TowardNumSymbol, r[5]), -0.9f);
    }
    if (Full1) {
        if (O.ShowSKDivin64) {
            // A longer name runs downwards; a single character is drawn as plain text in the same
            // cells.
            const QString s = Divin64sStr[r[8]];
            Canvas1.Fill.Color = hsPurple;
            if (s.size() > 1)
                G.DrawTextV(Canvas1, 0, 2, 1, 2, s, 0.9f);
            else
                G.DrawText(Canvas1, 0, 2, 1, 2, s, 0.9f);
        }
        if (O.ShowSKGuanSha) {
            Canvas1.Fill.Color = hsDarkRed;
            G.DrawTextV(Canvas1, 4, 2, 1, 2, GuanShaStr[r[9]], 0.9f);
        }
        if (O.ShowSKSeatLoHi) {
            Canvas1.Fill.Color = hsBrown;
            G.DrawTextV(Canvas1, 0, 0, 1, 2, Star9LoHiStr[r[4]], 0.9f);
        }
        if (O.ShowSKTowardLoHi) {
            Canvas1.Fill.Color = hsBrown;
            G.DrawTextV(Canvas1, 4, 0, 1, 2, Star9LoHiStr[r[7]], 0.9f);
        }
        if (O.ShowSKPos8) {
            if (g < 8) {
                Canvas1.Fill.Color = hsDarkBlue;
                G.DrawTextV(Canvas1, 0, 4, 1, 2, Seat8PosStr[g], 0.9f);
            } else if (H.StartStar) {
                // The centre has no direction name, so StartStar chooses between two labels
                // instead. Their tints let the ground show through: alpha 0x33 is 51 of 255, or 20
                // %, and 0x4D is 77 of 255, about 30 %.
                G.DrawBlockTextV(Canvas1, 0, 4, 1, 2, MpHouseMiscStr[8], 0.9f, 0x33FF0000, hsRed, 0.03f);
            } else {
                G.DrawBlockTextV(Canvas1, 0, 4, 1, 2, MpHouseMiscStr[7], 0.9f, 0x4DFFFF00, hsBrown, 0.03f);
            }
        }
        if (O.ShowSKFlowGB)
            flowStars(DidIriz, Canvas1, G, &r[27], 1, 4);
        // The date uses row 1.5, where the full layout also puts the angle line. With Seat8 in 0
        // to 7 angleLine returns nothing for the centre, so the two do not meet.
        if (g == 8) {
            Canvas1.Fill.Color = hsGrey;
            G.DrawText(Canvas1, 0, 1.5f, 5, 1,
                       DidIriz.SysOp->ShowDateYMD1(H.MyHouse->FlowDate->InputDateTime(), false, false), -1.0f);
        }
    }
    // This stands outside the Full1 block because the short layout shows the line too, there in
    // the last row, 5, below the numbers.
    const QString line = angleLine(H, g, O.ShowSKBoxAngleType, true);
    if (!line.isEmpty()) {
        Canvas1.Fill.Color = hsGrey;
        G.DrawText(Canvas1, 1, Full1 ? 1.5f : 5, 3, 1, line, -0.9f);
    }
}

void MpShowBoxGB(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, bool Full1, TAlphaColor BackColor1)
{
    palaceFrame(DidIriz, Canvas1, Rect1, BackColor1,
                [&](int d, const QRectF &R) { MpShowBoxGBGon(DidIriz, Canvas1, R, d, Full1); });
}

void MpShowBoxGBGon(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, int g, bool Full1)
{
    TVadHouse &H = house(DidIriz);
    const TVadHouseOp &O = *H.VadHouseOp;
    const TGBCell &r = gbCell(H, g);
    // One column fewer than in the flying-star palace, so the four flowing stars fill the width
    // and need a Shift of 0. The cells are also arranged differently: the star is r[0], the
    // GuanShaStr index r[3] and the flowing stars r[4] to r[7].
    const TTextGrid G = TTextGrid::Create(Rect1, 4, 6, palaceMargin(Rect1));
    Canvas1.Fill.Color = hsPurple;
    G.DrawText(Canvas1, 1, 2, 2, 2, HouseStarSymbol(O.GBStarNumSymbol, r[0]), -0.8f);
    if (Full1) {
        if (O.ShowGBPos8 && g < 8) {
            Canvas1.Fill.Color = hsDarkBlue;
            G.DrawTextV(Canvas1, 0, 0, 1, 2, Seat8PosStr[g], 0.9f);
        }
        // The centre gets neither side text in this school, whereas the flying-star painter draws
        // its GuanShaStr text there too.
        if (O.ShowGBGuanSha && g < 8) {
            Canvas1.Fill.Color = hsDarkRed;
            G.DrawTextV(Canvas1, 3, 0, 1, 2, GuanShaStr[r[3]], 0.9f);
        }
        if (O.ShowGBFlowGB)
            flowStars(DidIriz, Canvas1, G, &r[4], 0, 4);
        if (g == 8) {
            Canvas1.Fill.Color = hsGrey;
            G.DrawText(Canvas1, 0, 1.5f, 4, 1,
                       DidIriz.SysOp->ShowDateYMD1(H.MyHouse->FlowDate->InputDateTime(), false, false), -1.0f);
        }
    }
    // Columns 1 and 2 keep the line clear of the side texts in columns 0 and 3, which reach down
    // to row 2 in the full layout.
    const QString line = angleLine(H, g, O.ShowGBBoxAngleType, true);
    if (!line.isEmpty()) {
        Canvas1.Fill.Color = hsGrey;
        G.DrawText(Canvas1, 1, Full1 ? 1.5f : 5, 2, 1, line, -0.9f);
    }
}
