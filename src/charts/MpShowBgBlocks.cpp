/*
 * Paints the small tables of a birth chart: luck periods, element strengths, void branches, house
 * trigram and similar values. A painter takes the computed record from VadFate and the colour
 * options from VadFateOp, lays a text grid over its rectangle, writes the fixed labels and then
 * the values. The frame comes after the text, and inner lines come after the frame, because
 * BgBorder leaves behind the grey stroke they are drawn with. Values that a record cannot supply
 * stay blank while their labels remain, so a table keeps its shape. The small text functions turn
 * engine indexes into names and answer negative indexes with an empty string.
 */
#include "charts/MpShowBgBlocks.h"

#include "charts/MpShow.h"
#include "charts/MpShowFG.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "calendar/Date.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <algorithm>
#include <array>

namespace mpbgblocks {

constexpr TAlphaColor bkTomato = 0xFFFF6347;
constexpr TAlphaColor bkDarkOrange = 0xFFFF8C00;
constexpr TAlphaColor bkLemon = 0xFFFFFACD;

// The centre trigram's row, which the engine's table leaves out: only three
// mansions have a direction.
constexpr std::array<int, 8> bkCentreRow{-1, 2, -1, 3, -1, -1, 4, -1};

// Whether the values that depend on the birth hour or on computed pillars show.
bool bkHourValues(const TVadFate &F)
{
    // Both flags must be off: a record entered as four pillars, or one with HourGood set, gives
    // false, and the callers then draw labels without these values.
    return !F.MyData->UseFG && !F.MyData->HourGood;
}

// The trigram's group, symbol and name in column 8 (name vertical or across).
void bkHouseColumn(TDidIriz &D, Canvas &C, const TTextGrid &G, bool NameAcross)
{
    // Needs a grid of at least nine columns and four rows. HouseDivin indexes the name table
    // directly, so callers come here only when UseFG is off.
    const TVadFate &F = *D.VadFate;
    BgTextV(C, G, 8, 0, 1, 2, BgHouseGroupText(F.HouseDivin), MpColor::Blue);
    // The symbol call takes no colour, and the text above left the fill blue, so black has to be
    // set here.
    C.Fill.Color = MpColor::Black;
    G.DrawDivin8Symbol(C, 8, 2, 1, 1, F.HouseDivin, 0.8f);
    if (NameAcross)
        BgText(C, G, 8, 3, 1, 1, Divin8Str[F.HouseDivin], MpColor::Red);
    else
        BgTextV(C, G, 8, 3, 1, 1, Divin8Str[F.HouseDivin], MpColor::Red);
}

} // namespace mpbgblocks

void BgText(Canvas &Canvas1, const TTextGrid &Grid, float x, float y, float w, float h, const QString &Str,
            TAlphaColor Color, float Scale)
{
    // The fill keeps this colour after the call; later drawing that names no colour of its own
    // inherits it.
    Canvas1.Fill.Color = Color;
    Grid.DrawText(Canvas1, x, y, w, h, Str, Scale);
}

void BgTextV(Canvas &Canvas1, const TTextGrid &Grid, float x, float y, float w, float h, const QString &Str,
             TAlphaColor Color, float Scale)
{
    Canvas1.Fill.Color = Color;
    Grid.DrawTextV(Canvas1, x, y, w, h, Str, Scale);
}

void BgBorder(Canvas &Canvas1, const TTextGrid &Grid)
{
    // The stroke is changed after the frame is drawn, so these settings serve the inner lines that
    // follow. Lines drawn before this call would use whatever stroke was set earlier.
    Grid.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Color = MpColor::Grey;
    Canvas1.Stroke.Thickness = RetinaScale;
}

void BgColumnLines(Canvas &Canvas1, const TTextGrid &Grid, int From, int To, float y1, float y2)
{
    // Both ends are included, so callers pass 1 to the column count minus 1 to leave the outer
    // edges to the frame. From greater than To draws nothing.
    for (int x = From; x <= To; ++x)
        Grid.DrawLine(Canvas1, x, y1, x, y2);
}


QString BgPillarName(int n)
{
    using namespace mpbgblocks;
    // A negative number means no pillar. It must leave here, since % keeps the sign and would give
    // a negative index.
    if (n < 0)
        return {};
    // Stem and branch run in cycles of 10 and 12 over the same number: 13 gives stem 3 and branch
    // 1, 59 gives stem 9 and branch 11.
    return StemStr[n % 10] + BranStr[n % 12];
}

QString BgSpaceDiePair(int v)
{
    using namespace mpbgblocks;
    if (v < 0)
        return {};
    // The pair is the given branch and its successor, wrapping at twelve: 10 gives branches 10 and
    // 11, while 11 gives 11 and 0.
    return BranStr[v % 12] + BranStr[(v + 1) % 12];
}

int BgPoint2God(int HouseDivin1, int p)
{
    using namespace mpbgblocks;
    if (p < 0 || p > 7)
        return -1;
    // The centre, 8, is answered from its own row before the general table is read. That row holds
    // -1 for five of the eight positions, so -1 can come back for valid arguments too.
    if (HouseDivin1 == 8)
        return bkCentreRow[p];
    if (HouseDivin1 < 0 || HouseDivin1 > 8)
        return -1;
    return Point2God[HouseDivin1][p];
}

QString BgHouseGroupText(int HouseDivin1)
{
    using namespace mpbgblocks;
    if (HouseDivin1 < 0)
        return {};
    // Shifting by one puts 7, 0, 1 and 2 into the lower half: 7 becomes 0 and 2 becomes 3, both
    // giving 0 after the division. 3 to 6 become 4 to 7 and give 1. The centre, 8, becomes 1 and
    // so joins the west group.
    const bool west = ((HouseDivin1 + 1) % 8) / 4 == 0;
    return Pos4Str[west ? 3 : 1] + BigNumCStr[4];
}

void MpShowDayWon(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TTextGrid g = TTextGrid::Create(Rect1, 4, 3);
    BgText(Canvas1, g, 0, 0, 4, 1, MpBgMiscStr[26], MpColor::Black);
    // The sign is plain text placed before the number, so DayWon and DayWon1 are both expected as
    // magnitudes. The two rows take their colours from entries 0 and 1 of the same option.
    BgText(Canvas1, g, 0, 1, 4, 1, QStringLiteral("+") + QString::number(F.DayWon), OptAt(Op.BgDayWonColor, 0));
    BgText(Canvas1, g, 0, 2, 4, 1, QStringLiteral("-") + QString::number(F.DayWon1), OptAt(Op.BgDayWonColor, 1));
    BgBorder(Canvas1, g);
    g.DrawLine(Canvas1, 0, 1, 4, 1);
}

void MpShowBgSUS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, TAlphaColor BackColor1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TTextGrid g = TTextGrid::Create(Rect1, 5, 2);
    // The background goes down first because it covers the whole rectangle and would hide text
    // drawn earlier.
    Canvas1.Fill.Color = BackColor1;
    Canvas1.FillRect(Rect1, 0, 0, 1);
    for (int i = 0; i < 5; ++i) {
        BgText(Canvas1, g, i, 0, 1, 1, SUSStr[i], MpColor::Black);
        const int e = F.SUS[i];
        // With the sync option the colour follows the element, so equal elements look alike across
        // blocks; otherwise it follows the column. The element is range-checked for the colour but
        // indexes FiveStr directly, so it must be valid.
        const TAlphaColor c = Op.SyncSUSFiveColor ? OptAt(Op.FiveColor, e) : OptAt(Op.BgSUSColor, i);
        BgText(Canvas1, g, i, 1, 1, 1, FiveStr[e], c);
    }
    BgBorder(Canvas1, g);
}

void MpShowBgWon(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TTextGrid g = TTextGrid::Create(Rect1, 5, 2);
    for (int i = 0; i < 5; ++i) {
        BgText(Canvas1, g, i, 0, 1, 1, WonStr[i], MpColor::Black);
        // Won is the element of the first column and the others follow in cycle order. With Won 3
        // the last column gets 7, which wraps to 2; FloorMod also keeps a negative Won within 0 to
        // 4.
        const int e = FloorMod(F.Won + i, 5);
        const TAlphaColor c = Op.SyncWonFiveColor ? OptAt(Op.FiveColor, e) : OptAt(Op.BgWonColor, i);
        BgText(Canvas1, g, i, 1, 1, 1, FiveStr[e], c);
    }
    BgBorder(Canvas1, g);
}

void MpShowBgBigs(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool IsBg5, bool ShowFull)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    int first, cols;
    // The full Zi Wei form shows entries 0 to 11. The other full form starts at 1, leaving out
    // entry 0, and shows ten.
    if (ShowFull && IsBg5) {
        first = 0;
        cols = 12;
    } else if (ShowFull) {
        first = 1;
        cols = 10;
    } else {
        cols = 4;
        // The Zi Wei decades are twelve: their window stops at the last one.
        const int last = IsBg5 ? int(F.FlowBig_Num.size()) - cols : int(F.BgBigPP.size()) - cols;
        // The window starts one before the current decade, so that decade stands second: 5 shows 4
        // to 7. The clamp keeps entry 0 out and stops at the table's end: with twelve entries last
        // is 8, so 11 shows 8 to 11. The table must hold at least five entries, or the upper bound
        // falls below the lower.
        first = std::clamp(F.NowFlowBig - 1, 1, last);
    }
    const bool leftFirst = DidIriz_.SysOp->ShowFlowOrder != 0;
    const TTextGrid g = TTextGrid::Create(Rect1, cols, 1);
    for (int r = first; r < first + cols; ++r) {
        // Without the left-first option the order is mirrored: in a four-column window starting at
        // 4, entry 4 lands in column 3 and entry 7 in column 0.
        const int col = leftFirst ? r - first : (cols - 1) - (r - first);
        if (r == F.NowFlowBig)
            g.FillRect(Canvas1, col, 0, 1, 1, bkLemon);
        // The parity is taken from the entry, not the column, so a decade keeps its colour when
        // the window moves or the order is reversed.
        const TAlphaColor ageColor = r % 2 != 0 ? bkTomato : MpColor::Brown;
        // The Zi Wei arrays are read with a fallback of -1 for a missing stem or branch. BgBigPP
        // is indexed directly and must reach entry 10, which the full form shows.
        if (IsBg5)
            MpShowFG1Age(DidIriz_, Canvas1, g.ToRect(col, 0, 1, 1), OptAt(F.FlowBig_Num, r), OptAt(F.FlowBig_TG, r, -1),
                         OptAt(F.FlowBig_DG, r, -1), ageColor);
        else
            MpShowFG1Age(DidIriz_, Canvas1, g.ToRect(col, 0, 1, 1), F.BgBigPP[r].Age(), F.BgBigPP[r].TG(),
                         F.BgBigPP[r].DG(), ageColor);
    }
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, cols - 1, 0, g.Y);
}

void MpShowBgBigJoin0(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TTextGrid g = TTextGrid::Create(Rect1, 14, 1);
    BgText(Canvas1, g, 0, 0, 3, 1, MpBgMiscStr[17], MpColor::Black);
    BgText(Canvas1, g, 4, 0, 1, 1, MpBgMiscStr[18], MpColor::Black);
    BgText(Canvas1, g, 6, 0, 3, 1, MpBgMiscStr[19], MpColor::Black);
    BgText(Canvas1, g, 10, 0, 4, 1, MpBgMiscStr[20], MpColor::Black);
    // The numbers fill the gaps left between the labels at columns 3, 5 and 9, so the line still
    // reads with blanks when they are withheld.
    if (bkHourValues(F)) {
        BgText(Canvas1, g, 3, 0, 1, 1, QString::number(F.BigYear), MpColor::Blue);
        BgText(Canvas1, g, 5, 0, 1, 1, QString::number(F.BigMonth), MpColor::Blue);
        BgText(Canvas1, g, 9, 0, 1, 1, QString::number(F.BigDay), MpColor::Blue);
    }
    BgBorder(Canvas1, g);
}

void MpShowBgBigJoin1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TTextGrid g = TTextGrid::Create(Rect1, 14, 1);
    BgText(Canvas1, g, 0, 0, 2, 1, MpBgMiscStr[21], MpColor::Black);
    BgText(Canvas1, g, 3, 0, 1, 1, MpBgMiscStr[22], MpColor::Black);
    BgText(Canvas1, g, 5, 0, 1, 1, MpBgMiscStr[23], MpColor::Black);
    BgText(Canvas1, g, 8, 0, 1, 1, MpBgMiscStr[24], MpColor::Black);
    BgText(Canvas1, g, 10, 0, 4, 1, MpBgMiscStr[25], MpColor::Black);
    // BigTG is tested as well because a negative value would give a negative stem index below.
    if (bkHourValues(F) && F.BigTG >= 0) {
        BgText(Canvas1, g, 2, 0, 1, 1, StemStr[F.BigTG % 10], MpColor::Green);
        // The second stem lies five places on in the cycle of ten: BigTG 7 gives stems 7 and 2.
        BgText(Canvas1, g, 4, 0, 1, 1, StemStr[(F.BigTG + 5) % 10], MpColor::Green);
        BgText(Canvas1, g, 6, 0, 2, 1, JHStr[F.BigJH], MpColor::Purple);
        BgText(Canvas1, g, 9, 0, 1, 1, QString::number(F.BigJHDay), MpColor::Blue);
    }
    BgBorder(Canvas1, g);
}

void MpShowBgJJHn(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TTextGrid g = TTextGrid::Create(Rect1, 14, 1);
    BgText(Canvas1, g, 4, 0, 2, 1, MpBgMiscStr[55], MpColor::Black);
    BgText(Canvas1, g, 9, 0, 3, 1, MpBgMiscStr[56], MpColor::Black);
    if (bkHourValues(F)) {
        int n = F.MyData->FateDate->JHn;
        // The second term of a solar month is a middle term: show the sectional one before it.
        if (FloorMod(n, 2) == 1)
            --n;
        // The wrap comes after the step back, so a negative count still finds a term: -1 steps to
        // -2 and becomes 22. A count of 5 steps to 4.
        BgText(Canvas1, g, 2, 0, 2, 1, JHStr[FloorMod(n, 24)], MpColor::Purple);
        BgText(Canvas1, g, 6, 0, 3, 1, QString::number(F.JHDays, 'f', 2), MpColor::Blue);
    }
    BgBorder(Canvas1, g);
}

void MpShowBgMiscGrid(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TMyData &My = *F.MyData;
    const TTextGrid g = TTextGrid::Create(Rect1, 7, 4);
    // A layout text stored in the record replaces the computed one and also switches the label. It
    // is shown even with HourGood set, whereas the computed layout is then left blank.
    const bool userLayout = !My.MyBgLayout.isEmpty();
    const QString labels[7] = {MpBgMiscStr[39], MpBgMiscStr[38], MpBgMiscStr[37],
                               MpBgMiscStr[36], userLayout ? MpBgMiscStr[35] : MpBgMiscStr[34],
                               MpBgMiscStr[61], MpBgMiscStr[32]};
    for (int c = 0; c < 7; ++c)
        BgTextV(Canvas1, g, c, 0, 1, 2, labels[c], MpColor::Black);
    if (bkHourValues(F)) {
        BgTextV(Canvas1, g, 6, 2, 1, 2, BgPillarName(My.FateDate->MainPP.FG()), MpColor::Blue);
        BgTextV(Canvas1, g, 5, 2, 1, 2, BgPillarName(My.FateDate->BodyPP.FG()), MpColor::Green);
    }
    if (userLayout)
        BgTextV(Canvas1, g, 4, 2, 1, 2, My.MyBgLayout, MpColor::Purple);
    else if (!My.HourGood)
        BgTextV(Canvas1, g, 4, 2, 1, 2, BgLayoutStr[F.BgLayout], MpColor::Purple);
    // These four columns do not pass through bkHourValues; a negative number simply leaves its
    // cell empty.
    BgTextV(Canvas1, g, 3, 2, 1, 2, BgPillarName(F.TaiUan), bkDarkOrange);
    BgTextV(Canvas1, g, 2, 2, 1, 2, BgPillarName(F.TaiSh), bkDarkOrange);
    BgTextV(Canvas1, g, 1, 2, 1, 2, BgSpaceDiePair(F.YearSpaceDie), MpColor::Purple);
    BgTextV(Canvas1, g, 0, 2, 1, 2, BgSpaceDiePair(F.DaySpaceDie), MpColor::Green);
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 6, 0, g.Y);
    g.DrawLine(Canvas1, 0, 2, 7, 2);
}

void MpShowBgMisc(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TMyData &My = *F.MyData;
    const TVadFateOp &Op = *F.VadFateOp;
    const TTextGrid g = TTextGrid::Create(Rect1, 9, 4);
    BgTextV(Canvas1, g, 1, 0, 1, 4, My.MyBgPersonTG < 0 ? MpBgMiscStr[40] : MpBgMiscStr[41], MpColor::Black);
    // The inner table has seven columns of its own squeezed into six columns of this grid, so its
    // cells do not line up with the outer ones. Columns 0, 1 and 8 stay free for the person stem,
    // its label and the trigram.
    MpShowBgMiscGrid(DidIriz_, Canvas1, g.ToRect(2, 0, 6, 4));
    // A record entered as pillars shows this stem only when MyBgPersonTG was given. The ten god
    // beside it is reckoned from the day master.
    if (!(My.UseFG && My.MyBgPersonTG < 0) && F.PersonTG >= 0) {
        const QString s = StemStr[F.PersonTG % 10] + QStringLiteral(" ") +
                          OptAt(Op.TenStarShowStr, AccTenStar(MpDayMas(DidIriz_, *My.FateDate), F.PersonTG));
        BgTextV(Canvas1, g, 0, 0, 1, 4, s, MpColor::Blue);
    }
    if (!My.UseFG)
        bkHouseColumn(DidIriz_, Canvas1, g, false);
    g.DrawBorder(Canvas1, 1.5f, 0);
}

void MpShowBgHouseDivin(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TTextGrid g = TTextGrid::Create(Rect1, 9, 4);
    for (int p = 0; p < 8; ++p) {
        // The positions run from right to left, so position 0 stands in column 7, next to the
        // trigram column.
        const int col = 7 - p;
        BgTextV(Canvas1, g, col, 0, 1, 2, BJBigStr[p], p <= 3 ? MpColor::Green : MpColor::Red);
        if (!F.MyData->UseFG)
            BgTextV(Canvas1, g, col, 2, 1, 2, Pos8Str[BgPoint2God(F.HouseDivin, p)], p <= 3 ? MpColor::Purple : MpColor::Black);
    }
    if (!F.MyData->UseFG)
        bkHouseColumn(DidIriz_, Canvas1, g, true);
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 8, 0, g.Y);
    g.DrawLine(Canvas1, 0, 2, 9, 2);
}

void MpShowBg5Misc(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TTextGrid g = TTextGrid::Create(Rect1, 7, 4);
    const QString labels[6] = {MpBgMiscStr[38], MpBgMiscStr[39], MpGvMiscStr[3],
                               MpGvMiscStr[2],  MpBgMiscStr[52], MpBgMiscStr[51]};
    for (int c = 0; c < 6; ++c)
        BgTextV(Canvas1, g, c, 0, 1, 2, labels[c], MpColor::Black);
    BgTextV(Canvas1, g, 0, 2, 1, 2, BgSpaceDiePair(F.YearSpaceDie), MpColor::Purple);
    BgTextV(Canvas1, g, 1, 2, 1, 2, BgSpaceDiePair(F.DaySpaceDie), MpColor::Green);
    BgTextV(Canvas1, g, 2, 2, 1, 2, OptAt(Op.ShowStarStr, F.BodyMas), MpColor::Purple);
    BgTextV(Canvas1, g, 3, 2, 1, 2, OptAt(Op.ShowStarStr, F.MainMas), MpColor::Blue);
    BgText(Canvas1, g, 4, 2, 1, 2, F.MyData->UseFG ? QStringLiteral("--") : QString::number(F.Age), MpColor::Red, -0.9f);
    BgTextV(Canvas1, g, 5, 2, 1, 2, BgPillarName(F.FlowYearPP.FG()), MpColor::Blue);
    const int sound = AccFiveSound60(F.FiveBoardSound);
    // A negative sound number leaves the text empty and FiveBoardStr unread. Otherwise mid(1, 2)
    // drops the first character of the board name and keeps up to two after it.
    const QString board = sound >= 0 ? FiveSoundStr[sound] + FiveBoardStr[F.FiveBoard].mid(1, 2) : QString();
    BgTextV(Canvas1, g, 6, 0, 1, 4, board, MpColor::Brown);
    BgBorder(Canvas1, g);
    BgColumnLines(Canvas1, g, 1, 6, 0, g.Y);
    g.DrawLine(Canvas1, 0, 2, 7, 2);
}

void MpShowBg5Five(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    using namespace mpbgblocks;
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    std::array<int, 5> count{};
    const auto add = [&count](int e) {
        // Missing stems and branches arrive as numbers outside 0 to 4 and are passed over instead
        // of being counted.
        if (e >= 0 && e < 5)
            ++count[e];
    };
    const TPillar4 &P5 = F.MyData->FateDate->P5;
    for (int i = 0; i < 4; ++i) {
        add(TGFive(P5[i].TG()));
        add(DGFive(P5[i].DG()));
    }
    const int main = F.Main[0];
    // Main[0] is a branch number that also selects the stem in Stem[0], so it is checked against 0
    // to 11 before the array is read.
    add(TGFive(main >= 0 && main < 12 ? F.Stem[0][main] : -1));
    add(DGFive(main));
    const TTextGrid g = TTextGrid::Create(Rect1, 5, 3);
    for (int r = 0; r < 5; ++r) {
        const int col = 4 - r;
        BgText(Canvas1, g, col, 0, 1, 1, FiveStr[r], MpColor::Black);
        // Four pillars and the main palace give ten signs, so one sign is worth ten percent: three
        // signs show 30. The five figures add up to 100 unless a sign was missing.
        BgText(Canvas1, g, col, 1, 1, 1, QString::number(count[r] * 10), OptAt(Op.FiveColor, r));
        BgText(Canvas1, g, col, 2, 1, 1, QStringLiteral("%"), OptAt(Op.FiveColor, r));
    }
    BgBorder(Canvas1, g);
    g.DrawLine(Canvas1, 0, 1, 5, 1);
    BgColumnLines(Canvas1, g, 1, 4, 0, g.Y);
}
