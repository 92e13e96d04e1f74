/*
 * Computes the house charts from a THouseInput and the options, without touching the record
 * itself. AccHouseInput first turns the bearing into Seat8, Seat and Toward, and the analyses then
 * read those shared fields, so a single analysis needs them set beforehand. The flying-star charts
 * fill 3x3 grids of integer cells, and a second grid holds the same cells turned to the sitting
 * direction. The burial checks work on a bearing passed to them and return their findings as text.
 */
#include "engines/house/FateHouseChart.h"

#include "calendar/Date.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/house/FateHouseOp.h"
#include "engines/house/HouseConsts.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/VadMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Star 1..9 reached from the flight value v (0 stands for 9).
int hcStar(int v)
{
    // Adding 8 before the modulus keeps the result in 1..9: v = 0 gives 8 + 1 = 9, v = 10 gives 0
    // + 1 = 1.
    return FloorMod(v + 8, 9) + 1;
}

int hcStarFive(int Star)
{
    // The element tables are indexed with star 9 at entry 0, hence the modulus.
    return Gon9Five[FloorMod(Star, 9)];
}

// 關煞 of a cell's star against the centre's star: 5 關 for star 5.
int hcGuanSha(int CentreStar, int Star)
{
    if (Star == 5)
        return 5;
    // Each element becomes the odd stem of its pair (element 3 gives stem 7), so both stems have
    // the same parity and only the elements decide the relation.
    const int e0 = Star9Five[FloorMod(CentreStar, 9)];
    const int e = Star9Five[FloorMod(Star, 9)];
    return TenStarType(AccTenStar(2 * e0 + 1, 2 * e + 1));
}

// Flow star of pillar j at flight step i.
int hcFlowStar(const THouseInput &In, int j, int i)
{
    // Only pillars 2 and 3 can fly backwards, and then only the last decimal digit of the number
    // counts. With s = 3 and step 4, forward gives star 7 and backward 3 - 4 + 9 = 8.
    const int s = In.FlowGB[j];
    const int v = (j >= 2 && In.FlowGBGoBack[j]) ? FloorMod(FloorMod(s, 10) - i + 9, 9)
                                                  : FloorMod(s + i, 9);
    return hcStar(v);
}

bool hcValidStar(int n)
{
    return n >= 1 && n <= 9;
}

// Turns the eight outer cells so that the sitting direction lands at direction 0: with Seat8 = 3,
// direction 6 takes its cell from (3 + 6) % 8 = 1. The centre does not move. Src and Dst must be
// different grids, since cells are read after others have been written.
template <typename Grid>
void hcFollowSeat(const Grid &Src, Grid &Dst, int Seat8)
{
    for (int d = 0; d < 8; ++d) {
        const int s = (Seat8 + d) % 8;
        Dst[PosX[d]][PosY[d]] = Src[PosX[s]][PosY[s]];
    }
    Dst[1][1] = Src[1][1];
}

} // namespace

void HouseInputFromDates(THouseInput &In, const TVadDate &HouseDate, const TVadDate &FlowDate,
                         const TVadDate *DeadDate)
{
    In.HouseYun = HouseDate.Yun;
    In.FlowYun = FlowDate.Yun;
    for (int j = 0; j < 4; ++j) {
        In.FlowGB[j] = FlowDate.P4[j].GB();
        In.FlowGBGoBack[j] = FlowDate.P4[j].GBGoBack();
    }
    In.FlowYearDG = FlowDate.P4[0].DG();
    In.FlowYearFG = FlowDate.P4[0].FG();
    if (DeadDate) {
        In.DeadYearDG = DeadDate->P4[0].DG();
        In.DeadYearFive = DeadDate->P4[0].GetFive();
    } else {
        In.DeadYearDG = -1;
        In.DeadYearFive = -1;
    }
}

double NormalizeHouseAngle(double Angle)
{
    if (!std::isfinite(Angle))
        return 0.0;
    // fmod keeps the sign of its argument, so -30 stays -30 and needs a full turn added to become
    // 330.
    double a = std::fmod(Angle, 360.0);
    if (a < 0)
        a += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which would index one sector
    // too far.
    if (a >= 360.0)
        a = 0.0;
    return a;
}

int AccStar9LoHi(int Type1, int Yun, int Star9, int Level1)
{
    // Yun and the two option values index the tables directly, so they are checked here. A star
    // above 9 needs no check: it is not found in the row and gives 0.
    if (Yun <= 0 || Star9 <= 0 || Yun > 9 || Type1 < 0 || Type1 > 1 || Level1 < 0 || Level1 > 1)
        return 0;
    const auto &row = Star9LoHiData[Type1][Yun];
    for (int p = 0; p < 9; ++p) {
        if (row[p] == Star9)
            return Star9LoHiLevelData[Level1][p];
    }
    return 0;
}

// The layout table is copied because AccCKInput rewrites two of its entries, which must not reach
// the shared constant.
TVadHouseChart::TVadHouseChart() : CKData8_(CKData8)
{
}

TSKCell &TVadHouseChart::CellOfDir(int d)
{
    return SKGon[PosX[d]][PosY[d]];
}

TSKCell &TVadHouseChart::CellOfGon(int n)
{
    // Palaces are numbered 0..8 here, with 0 standing for palace 9.
    return SKGon[GonX[n]][GonY[n]];
}

void TVadHouseChart::AccHouseInput(const THouseInput &In, const TVadHouseOp &Op)
{
    // The directions come first because the analyses below read them. Toward is the opposite
    // mountain, 12 of 24 further on: Seat 20 gives 8.
    Seat8 = AngleToSeat8(In.Angle);
    Seat = AngleToSeat24(In.Angle);
    Toward = (Seat + 12) % 24;
    AccBJInput(In);
    AccSKInput(In, Op);
    AccJPWater();
    AccCKInput(In, Op);
    AccGBInput(In);
    AccInter60Input(In, Op);
}

void TVadHouseChart::AccBJInput(const THouseInput &In)
{
    // The user's trigram wins over the record's, and the record's over the sitting direction. A
    // negative value means not set.
    int t = UserBJ >= 0 ? UserBJ : (In.MyBJDivin >= 0 ? In.MyBJDivin : Seat8);
    t %= 8;
    BJDivin = t;
    for (int d = 0; d < 8; ++d) {
        const int star = BJBigData[t][d];
        BJData[d] = TBJItem{star, BJGoodBadFive[star], Seat8ToPos8[d]};
    }
    for (int d = 0; d < 8; ++d)
        BJFollowSeat[PosX[d]][PosY[d]] = BJData[(Seat8 + d) % 8];
}

void TVadHouseChart::AccSKInput(const THouseInput &In, const TVadHouseOp &Op)
{
    // 1. Periods.
    SKYun = hcValidStar(UserSK) ? UserSK : In.HouseYun;
    // The grades follow the flow period or the chart's own period; this choice does not change the
    // stars.
    const int gradeYun = Op.AccLoHiType == 1 ? In.FlowYun : SKYun;
    SKDUYear = DUData[Seat / 3];

    // 2. Replacement stars.
    const int mySeat = hcValidStar(In.MySKSeat) ? In.MySKSeat : -1;
    const int myToward = hcValidStar(In.MySKToward) ? In.MySKToward : -1;
    // A star set in the record, on either side, rules out replacement stars for the whole chart.
    if (mySeat < 0 && myToward < 0 && Op.SKStartStarDeg != 0) {
        // x is the distance past the last border between two mountains, which lie 15 degrees
        // apart. With a limit of 3, bearing 355 gives x = 2.5 and bearing 6 gives 13.5, both near
        // a border, while bearing 0 gives 7.5, the middle of a mountain.
        const double x = std::fmod(In.Angle + 22.5, 15.0);
        StartStar = x <= Op.SKStartStarDeg || x >= 15 - Op.SKStartStarDeg;
    } else {
        StartStar = false;
    }

    // 3. Period and flow stars.
    for (int i = 0; i < 9; ++i) {
        // The flight starts in palace 5 and goes on through 6, 7, 8, 0, 1 and so forth. In period
        // 8 these palaces receive stars 8, 9, 1, 2, 3, 4.
        const int n = (i + 5) % 9;
        TSKCell &c = CellOfGon(n);
        c[0] = hcStar(FloorMod(SKYun + i, 9));
        c[1] = hcStarFive(c[0]);
        c[26] = n;
        for (int j = 0; j < 4; ++j) {
            c[27 + j] = hcFlowStar(In, j, i);
            c[31 + j] = hcStarFive(c[27 + j]);
        }
    }

    // 4..6. Mountain and facing stars, plain and replaced.
    const int pos = Seat % 3;
    // Flies star b from the centre twice: k = 0 is the plain flight, k = 1 the replaced one,
    // stored 8 slots higher. Each flight fills three slots from First + 8 * k: star, element and
    // grade. The mountain side uses 10 and 18, the facing side 13 and 21.
    const auto fly = [&](int b, int Mountain, int First) {
        // Three mountains belong to each star, and pos picks the one at the same place as in the
        // palace being flown. Star 9 wraps to entries 0..2.
        const int idx = FloorMod(3 * b + pos, 27);
        for (int k = 0; k < 2; ++k) {
            int start = b;
            if (k == 1 && b != 5)
                start = SU9Star24[SUGB9Star24[idx]];
            // The polarity is that of b, also for the replacement flight.
            const bool forward = (start == 5) ? SUWord24IY[Mountain] == 1 : SU9StarIY[idx] == 1;
            const int e = First + 8 * k;
            for (int i = 0; i < 9; ++i) {
                TSKCell &c = CellOfGon((i + 5) % 9);
                // Adding 9 keeps the backward value from going negative: start 2 at step 3 gives
                // 8.
                const int v = forward ? FloorMod(start + i, 9) : FloorMod(start - i + 9, 9);
                c[e] = hcStar(v);
                c[e + 1] = hcStarFive(c[e]);
                c[e + 2] = AccStar9LoHi(Op.Star9LoHiType, gradeYun, c[e], Op.Star9LoHiLevel);
            }
        }
    };
    // Without a star from the record, the flight starts from the period star in the sitting or
    // facing palace, so step 3 must be done before.
    fly(mySeat >= 0 ? mySeat : CellOfDir(Seat / 3)[0], Seat, 10);
    fly(myToward >= 0 ? myToward : CellOfDir(Toward / 3)[0], Toward, 13);

    // 7. 關煞, hexagrams and the set in force.
    const TSKCell centre = SKGon[1][1];
    for (auto &col : SKGon) {
        for (TSKCell &c : col) {
            for (int k = 0; k < 2; ++k) {
                const int m0 = 10 + 8 * k;
                c[m0 + 7] = hcGuanSha(centre[m0], c[m0]);
                // The hexagram table has no use for a 5, so the centre's period star stands in for
                // it, and if that is 5 too, the cell's own. Only in the centre of a period 5 chart
                // does 5 remain.
                const auto sub = [&](int s) {
                    if (s == 5)
                        s = centre[0];
                    if (s == 5)
                        s = c[0];
                    return FloorMod(s, 9);
                };
                c[m0 + 6] = SU9GonDivin[sub(c[m0 + 3])][sub(c[m0])];
            }
            // Slots 2..9 receive the eight slots of the set in force, so readers need not look at
            // StartStar. Slot 2 is then the mountain star and slot 5 the facing star.
            const int from = StartStar ? 18 : 10;
            for (int k = 0; k < 8; ++k)
                c[2 + k] = c[from + k];
        }
    }

    // 8. Turned with the sitting direction.
    hcFollowSeat(SKGon, SKFollowSeat, Seat8);

    // 9. City gates.
    const QString g = CityGateData[FloorMod(SKYun, 9)][Seat].toString();
    CityGateMas = CountVal(g, 0);
    CityGateSub = CountVal(g, 1);

    // 10. Sand and water stars.
    for (int m = 0; m < 24; ++m) {
        InSide9Star[m] = InSide9StarData[NaDivin[Seat]][NaDivin[m]];
        OutSide9Star[m] = OutSide9StarData[NaDivin[Toward]][NaDivin[m]];
    }

    // 11. Hidden year establishment.
    NightYear = -1;
    // Looks for the direction whose flow year star (slot 27) equals the year branch's own star,
    // then for the direction whose flow month star (slot 28) equals the home number of the first.
    // NightYear remains -1 if no pair is found.
    const int yearStar = Bran9Num[FloorMod(In.FlowYearDG, 12)];
    for (int d = 0; d < 9 && NightYear < 0; ++d) {
        if (CellOfDir(d)[27] != yearStar)
            continue;
        for (int e = 0; e < 9; ++e) {
            if (CellOfDir(e)[28] == Divin9Num[d]) {
                NightYear = DivinToStr[e];
                break;
            }
        }
    }

    // 12. Flying Tai Sui.
    FlyTS = CountVal(FlyTSData[std::clamp((SKYun - 1) / 3, 0, 2)].toString(), In.FlowYearFG);

    // 13. 5 in the sitting or facing palace.
    const int s = Seat / 3;
    const int t = (s + 4) % 8;
    f3 = CellOfDir(s)[0] == 5;
    f4 = CellOfDir(t)[0] == 5;
    // Polarity 0 is the value that makes a 5 fly backwards in step 4, so f1 and f2 are the
    // narrower cases of f3 and f4.
    f1 = f3 && SUWord24IY[Seat] == 0;
    f2 = f4 && SUWord24IY[Toward] == 0;

    // 14. Layout from the stars in force.
    const TSKCell &cs = CellOfDir(s);
    const TSKCell &ct = CellOfDir(t);
    // The first match below wins, so the order matters. Two equal stars at the sitting palace give
    // 1 even if the facing palace also has a pair, and the double matches with the period star (4
    // and 7) are tested before the single ones.
    const int ms = cs[2], fs = cs[5], mt = ct[2], ft = ct[5];
    const int y = SKGon[1][1][0];
    if (ms == fs)
        SKLayout = 1;
    else if (mt == ft)
        SKLayout = (f1 || f2 || f3 || f4) ? -10 : 10;
    else if (y == ms && y == ft)
        SKLayout = 4;
    else if (y == ms)
        SKLayout = 5;
    else if (y == ft)
        SKLayout = 6;
    else if (y == fs && y == mt)
        SKLayout = 7;
    else if (y == fs)
        SKLayout = 8;
    else if (y == mt)
        SKLayout = 9;
    else
        SKLayout = 0;
}

void TVadHouseChart::AccJPWater()
{
    // The values run 1..8 three times around the 24 mountains, beginning with a at mountain 0.
    // With a = 3, mountain 5 gets 8 and mountain 6 gets 1.
    const int a = JPWaterData[Seat];
    for (int m = 0; m < 24; ++m)
        JPWater[m] = quint8((a - 1 + m) % 8 + 1);
}

void TVadHouseChart::AccCKInput(const THouseInput &In, const TVadHouseOp &Op)
{
    CKLayout = Seat8;
    CKChange = -1;
    if (Op.CKChangeMode == 1) {
        // Counts slices of 7.5 degrees from 337.5. Only the last of every six, the closing slice
        // of a 45 degree direction, brings a changed layout: bearing 20 gives slice 5 and a
        // change, bearing 10 gives slice 4 and none.
        const int s = int(std::fmod(In.Angle + 22.5, 360.0) / 7.5);
        if ((s + 1) % 6 == 0) {
            CKChange = CKLayout;
            if ((Seat + 1) % 3 == 0)
                CKChange = (CKChange + 1) % 8;
        }
    }
    // Both modes write both entries, so switching back restores the earlier values. This must come
    // before the layouts are copied out below.
    CKData8_[5][7] = Op.CKFKMode == 0 ? 4 : 6;
    CKData8_[6][7] = Op.CKFKMode == 0 ? 7 : 5;
    for (int i = 0; i < 8; ++i) {
        CK8[i] = CKData8_[CKLayout][i];
        if (CKChange >= 0)
            CK8c[i] = CKData8_[CKChange][i];
    }
    // CK8c and CK24c are written only when there is a change, so they may hold old values while
    // CKChange is -1.
    for (int i = 0; i < 9; ++i) {
        CK24[i] = CKData24[CKLayout][i];
        if (CKChange >= 0)
            CK24c[i] = CKData24C[CKChange][i];
    }
}

void TVadHouseChart::AccGBInput(const THouseInput &In)
{
    for (int i = 0; i < 9; ++i) {
        const int n = (i + 5) % 9;
        TGBCell &c = GBGon[GonX[n]][GonY[n]];
        // The sitting trigram's number goes to the centre and flies forward: number 6 gives 6, 7,
        // 8, 9, 1 in the first five steps.
        c[0] = (Divin9Num[Seat8] + i + 8) % 9 + 1;
        c[1] = hcStarFive(c[0]);
        c[2] = n;
        for (int j = 0; j < 4; ++j) {
            c[4 + j] = hcFlowStar(In, j, i);
            c[8 + j] = hcStarFive(c[4 + j]);
        }
    }
    const int centre = GBGon[1][1][0];
    for (auto &col : GBGon)
        for (TGBCell &c : col)
            c[3] = hcGuanSha(centre, c[0]);
    // Turned last, so that the copy also contains slot 3.
    hcFollowSeat(GBGon, GBFollowSeat, Seat8);
}

void TVadHouseChart::AccInter60Input(const THouseInput &In, const TVadHouseOp &Op)
{
    Inter60InfoD = AccInter60BaseInput(In, Op, In.Angle, true);
    // The second check uses the bearing turned back by 7.5 degrees (3 becomes 355.5). Adding 352.5
    // avoids a negative value.
    Inter60InfoT = AccInter60BaseInput(In, Op, std::fmod(In.Angle + 352.5, 360.0), false);
}

QString TVadHouseChart::AccInter60BaseInput(const THouseInput &In, const TVadHouseOp &Op,
                                            double Angle1, bool IsD) const
{
    const int d = In.DeadYearDG;
    const int f = In.DeadYearFive;
    const int d4 = FloorMod(d, 4);
    const int interSeat4 = AngleToSeat4(Angle1);
    const int interSeat12 = AngleToSeat12(Angle1);
    const int interSeat24 = AngleToSeat24(Angle1);
    const int interSeat120 = AngleToSeat120(Angle1);
    const int birSeat24 = DGToSeat(d);
    const int seat24DG1 = Seat24ToDG1(interSeat24);

    QString r;
    // Every finding ends in a comma, and the last one is cut off at the end. The order of the
    // tests, not the entry number, sets the order in the text.
    const auto hit = [&](int Entry) {
        r += SelInterCheckStr[Entry];
        r += QLatin1Char(',');
    };
    // Without a birth year (d < 0) there is nothing to check the mountain against.
    if (IsD && d >= 0) {
        if (Op.DieSeat != 0 && birSeat24 == interSeat24)
            hit(3);
        if (Op.DieDashSeat != 0 && DgDashSeat(d, Angle1))
            hit(1);
        if (Op.DieKillSeat != 0 && CountVal(QStringLiteral(";852"), d4) == interSeat12)
            hit(2);
        if (Op.Die2HSeat != 0 && DG2H(d, seat24DG1) >= 0)
            hit(4);
        if (Op.DieKKSeat != 0) {
            // The mountains on either side of the birth mountain count; adding 23 is one step back
            // without going below 0.
            if ((birSeat24 + 1) % 24 == interSeat24)
                hit(7);
            if ((birSeat24 + 23) % 24 == interSeat24)
                hit(8);
        }
        if (Op.DieCHSeat != 0 && FiveBeat(Seat24Five[interSeat24]) == f)
            hit(10);
        if (Op.DieCrimeSeat != 0 && DGCrime(d, seat24DG1, false))
            hit(5);
        if (Op.DieGFSeat != 0 && CountVal(QStringLiteral("3096"), d4) == seat24DG1)
            hit(6);
        if (Op.DieKillPos != 0 && AccKillPos(d) == interSeat4)
            hit(0);
    }
    // These tests do not need a birth year. Values 1 and 3 share sector 11, 2 and 4 share sector
    // 8, and only 3 and 4 test a second sector.
    if (IsD && In.MarryDie >= 1) {
        const int s = AngleToSeat12Divin(Angle1);
        if (In.MarryDie == 1 || In.MarryDie == 3) {
            if (s == 11)
                hit(11);
            else if (In.MarryDie == 3 && s == 2)
                hit(12);
        } else if (In.MarryDie == 2 || In.MarryDie == 4) {
            if (s == 8)
                hit(13);
            else if (In.MarryDie == 4 && s == 5)
                hit(14);
        }
    }
    // A sector of element -1 never hits: FiveBeat of it is -999.
    if (FiveBeat(SplitGoldFive[interSeat120]) == f)
        hit(9);
    if (r.isEmpty()) {
        r += GoodBadStr[0];
        r += QLatin1Char(',');
    }
    // The label goes in after the test for an empty result, which it would otherwise defeat.
    r.prepend(CMDJATGStr[IsD ? 0 : 1] + QLatin1Char(':'));
    r.chop(1);
    return r;
}

QString TVadHouseChart::BJToString() const
{
    QString r;
    for (const TBJItem &b : BJData)
        r += QString::number(b.Star);
    return r;
}

QString TVadHouseChart::SKToString() const
{
    // The text has 28 characters: period, mountain and facing star for each of the nine cells,
    // then the replacement flag.
    QString r;
    for (const auto &col : SKGon)
        for (const TSKCell &c : col)
            r += QString::number(c[0]) + QString::number(c[2]) + QString::number(c[5]);
    r += StartStar ? QLatin1Char('1') : QLatin1Char('0');
    return r;
}
