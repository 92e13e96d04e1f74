// The natal Zi Wei chart: month and pillars, life and body palaces, palace
// stems and names, five-element board, masters, the 96 stars with their
// brightness, the four transformations and the palace hexagrams.
#include "engines/fate/FateZWData.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateZWUtil.h"

#include <cmath>

using gvzw::Dig;
using gvzw::M10;
using gvzw::M12;

namespace gvzw {

// Board by year stem mod 5 and palace column, for a board changed by AccMainGon.
constexpr int CF[5][6] = {{3, 2, 4, 2, 5, 6}, {4, 6, 2, 6, 3, 5}, {2, 5, 6, 5, 4, 3}, {6, 3, 5, 3, 2, 4},
                          {5, 4, 3, 4, 6, 2}};

// Star numbers of the vocabulary StarStr used below.
enum : int {
    // The numbers index Gv.Star. Stars 1 to 13 are placed by AccGvMasStar; sStage and sBorshyh
    // each open a run of twelve, 60 to 71 and 72 to 83.
    sZiWei = 0, sTianFu = 6, sRuhTswen = 14, sChyngYang = 15, sTwoLuo = 16, sTianKui = 17, sTianYue = 18,
    sTianGuan = 19, sTianFuS = 20, sTianChu = 21, sJieKong = 22, sTianMa = 23, sTianKong = 24, sTianKu = 25,
    sTianXu = 26, sLongChi = 27, sFengGe = 28, sHongLuan = 29, sTianXi = 30, sGuChen = 31, sGuaSu = 32,
    sFeiLian = 33, sPoSui = 34, sSueyPoh = 35, sNianJie = 36, sYueDe = 37, sTianCai = 38, sTianShou = 39,
    sZuoFu = 40, sYouBi = 41, sTianXing = 42, sTianYao = 43, sJieShen = 44, sTianWu = 45, sTianYueM = 46,
    sYinSha = 47, sSanTai = 48, sBaZuo = 49, sEnGuang = 50, sTianGui = 51, sWenChang = 52, sWenQu = 53,
    sHuoXing = 54, sLingXing = 55, sDiJie = 56, sDiKong = 57, sTaiFu = 58, sFengGao = 59, sStage = 60,
    sBorshyh = 72, sTianShi = 84, sTianShang = 85, sXunKong = 86, sXunKong2 = 87, sMingMa = 88, sYueMa = 89,
    sJieLu = 90, sKongWang = 91, sShengChang = 92, sDaHao = 93, sDouJun = 94, sShengQu = 95
};

// Any sum is reduced to a palace 0..11 here, so callers may pass offsets that run past 11. A star
// that is never set stays at -1.
void SetPos(TVadFateZWData &Gv, int i, int Pos) { Gv.Star[i].Pos = qint8(M12(Pos)); }
int PosOf(const TVadFateZWData &Gv, int i) { return Gv.Star[i].Pos; }

// The board changed for the upper era of a yang life palace.
void AccMainGon(TVadFateZWData &Gv, const TVadDate &VadDate1, int YearTG, int &FiveBoard1, int MainGon1)
{
    if (VadDate1.SanYuan == 1 && IY1(MainGon1) == 1) {
        Gv.FiveBoardSrc = FiveBoard1;
        // The column comes from the palace: 11 gives 0, 1 gives 1, 3 gives 2 and so on. Year stem
        // 1 with life palace 3 reads CF[1][2] and changes the board to 2.
        FiveBoard1 = CF[M10(YearTG) % 5][FloorMod(FloorDiv(MainGon1 + 3, 2) - 1, 6)];
    }
}

} // namespace gvzw

using namespace gvzw;

int GvZiWeiPos(int d, int FiveBoard1)
{
    // Avoids dividing by zero; AccGvMasStar takes the -1 as nothing to place.
    if (FiveBoard1 <= 0)
        return -1;
    const int r = FloorMod(d, FiveBoard1);
    const int q = FloorDiv(d, FiveBoard1);
    // The day divides evenly: day 6 on board 2 gives 3 + 2 = 5.
    if (r == 0)
        return M12(q + 2);
    // x is how many days are missing to the next multiple. An even x moves forward and an odd one
    // backward from palace q + 3: day 1 on board 5 has x = 4 and gives 7, day 13 on board 6 has x
    // = 5 and gives 0.
    const int x = FiveBoard1 - r;
    return x % 2 == 0 ? M12(q + 3 + x) : M12(q + 3 - x + 12);
}

bool AccGvMonth(TVadDate &VadDate2, int MPJHMode1, const TVadFateOp &Op)
{
    bool result = false;
    switch (FixMPJHMode(MPJHMode1)) {
    case 0:
    case 3: {
        int m = VadDate2.Month_();
        // Mode 2 counts the whole leap month as the next month, mode 1 splits it in the middle,
        // and other modes keep its own number.
        if (VadDate2.EMonth() == 1) {
            if (Op.EMMode == 2) {
                ++m;
            } else if (Op.EMMode == 1) {
                const int len = VadDate2.MonthDayAll_;
                const int day = VadDate2.Day_();
                // A 30-day month splits at the start of day 16, a 29-day month at noon on day 15.
                if ((len >= 30 && day >= 16) || (len == 29 && (day >= 16 || (day == 15 && VadDate2.Hour() >= 12))))
                    ++m;
            }
        }
        VadDate2.MonthGv = m;
        break;
    }
    case 1:
    case 4:
    case 10:
        VadDate2.MonthGv = VadDate2.MonthJH;
        result = true;
        break;
    // Takes the same month as rule 1 but leaves the result false, so the year pillar still changes
    // at the lunar new year.
    case 2:
        VadDate2.MonthGv = VadDate2.MonthJH;
        break;
    }
    // A leap month 12 counted as the next one would become 13; it stays in month 12.
    if (VadDate2.MonthGv > 12)
        VadDate2.MonthGv = 12;
    return result;
}

void AccGvMasStar(TGvStar *Star1)
{
    const int p = Star1[0].Pos;
    // Without a position for star 0 the other thirteen are left as they were.
    if (p < 0)
        return;
    // Star 6 mirrors star 0 across the line through palaces 3 and 9: 3 and 9 map to themselves, 5
    // maps to 1. Stars 1 to 5 count from tj, one palace before star 0, and stars 7 to 13 from tf.
    const int tj = M12(p + 11);
    const int tf = M12(18 - p);
    const int pos[14] = {p,  tj,     tj + 10, tj + 9, tj + 8, tj + 5, tf,
                         tf + 1, tf + 2, tf + 3, tf + 4, tf + 5, tf + 6, tf + 10};
    for (int i = 0; i < 14; ++i)
        Star1[i].Pos = qint8(M12(pos[i]));
}

void AccStarPro(TGvStar *Star1, int Last, const TVadFateOp &Op)
{
    // Level of each star code in a palace row (the first level naming it),
    // read once per row that a star stands in.
    std::array<std::array<qint8, 96>, 12> level;
    std::array<bool, 12> read{};
    for (int i = 0; i <= Last; ++i) {
        Star1[i].Pro = -1;
        if (Star1[i].Pos < 0 || i >= 96)
            continue;
        const int r = Star1[i].Pos % 12;
        if (!read[r]) {
            // A row of level holds nothing usable until it is filled here, and read[r] marks that.
            level[r].fill(-1);
            // Runs from the last level down, so when two levels name the same star the lower one
            // is written last and wins.
            for (int j = 13; j >= 0; --j)
                for (QChar ch : Op.ProData[r][j]) {
                    // A star code is its character counted from '0', so ':' is star 10. Codes
                    // outside 0..95 are skipped.
                    const int k = int(ch.unicode()) - 48;
                    if (k >= 0 && k < 96)
                        level[r][k] = qint8(j);
                }
            read[r] = true;
        }
        Star1[i].Pro = level[r][i];
    }
}

void AccRuhTswen(int TG1, int DG1, int &RuhTswen1, int &ChyngYang1, int &TwoLuo1, const TVadFateOp &Op)
{
    const int s = M10(TG1);
    QStringView a, b, c;
    if (Op.Bg5Mode == 1) {
        // Under this mode the tables depend on the branch group as well as on the stem.
        const int g = M12(DG1) % 4;
        if (g == 1 || g == 2) {
            a = u"13467529:0";
            b = u"2457863:;1";
            c = u"023564189;";
        } else {
            a = u"13467;89:0";
            b = u"2457809:;1";
            c = u"02356:789;";
        }
    } else {
        a = u"13467679:0";
        b = u"2457878:;1";
        c = u"023565689;";
        // For a branch with IY1 of 0 the second and third star change places. This applies to the
        // plain tables alone, not under Bg5Mode 1.
        if (Op.YangTwoMode == 1 && IY1(M12(DG1)) == 0)
            std::swap(b, c);
    }
    // With the plain tables stem 1 gives palaces 3, 4 and 2: the second star stands after the
    // first and the third before it.
    RuhTswen1 = M12(Dig(a, s));
    ChyngYang1 = M12(Dig(b, s));
    TwoLuo1 = M12(Dig(c, s));
}

void AccMarsStar(int &HS, int &LS, int DG, int Hour1, const TVadFateOp &Op)
{
    const int h = M12(Hour1);
    int g = M12(DG) % 4;
    switch (Op.MarsStarMode) {
    case 0:
    case 3: {
        // Mode 3 fixes the hour count at 1, so both stars stay at their starting palaces. In mode
        // 0, a branch of group 3 with hour 1 gives 2 and 4.
        const int c = Op.MarsStarMode == 3 ? 1 : h;
        HS = M12(Dig(u":342", g) + c + 11);
        LS = M12(g == 3 ? c + 3 : c + 10);
        break;
    }
    case 1:
        HS = M12(Dig(u":342", g) + h + 11);
        // In this mode the second star runs backward with the hour while the first still runs
        // forward.
        LS = M12(Dig(u":;04", g) - h + 13);
        break;
    case 2:
        // The group comes from the hour branch here, so DG has no effect.
        g = h % 4;
        HS = M12(Dig(u":342", g) + h + 11);
        LS = M12(Dig(u";;;4", g) + h + 11);
        break;
    // Both values stay as passed in, so callers must give them a start value.
    default:
        break;
    }
}

void Change4Acc(std::array<int, 4> &C4, int Stem1, const TVadFateOp &Op)
{
    for (int k = 0; k < 4; ++k)
        C4[k] = Dig(Op.Change4Data[k], M10(Stem1));
}

void AccGvChange4(TVadFateZWData &Gv, int t, const TVadFateOp &Op)
{
    // Level 0 is left out because its four stars may come from the year stem; AccGvNatal fills
    // them itself.
    if (t > 0)
        Change4Acc(Gv.Change4[t], Gv.Stem[t][M12(Gv.Main[t])], Op);
    // Entries sit under the palace whose stem transforms: kind 0 keeps the
    // stars standing in that palace, kind 1 those in its opposite palace.
    for (int q = 0; q < 12; ++q) {
        std::array<int, 4> c4{};
        Change4Acc(c4, Gv.Stem[t][q], Op);
        for (int w = 0; w < 2; ++w) {
            const int at = w == 0 ? q : M12(q + 6);
            for (int k = 0; k < 4; ++k) {
                const int st = c4[k];
                // Stars must already be placed when this runs. Numbers above 59 are not matched,
                // and an unplaced star at -1 equals no palace, so both give -1.
                Gv.Change4Sect[t][w][q][k] = (st >= 0 && st <= 59 && Gv.Star[st].Pos == at) ? st : -1;
            }
        }
    }
}

// Later steps read earlier ones: the month decides the palaces, the palaces their stems and the
// board, the board the main stars. Transformations and brightness need the star positions and so
// come near the end. MyDate1.MonthGv stays set for AccGvFlow.
void AccGvNatal(TVadFateZWData &Gv, TPillar &YearPP, TPillar &HourPP, TVadDate &MyDate1, TMyData &R,
                const TVadFateOp &Op)
{
    // Nothing of a previous chart survives: some modes place only part of
    // the stars and masters. The chart controls' own arrays are kept.
    {
        const auto num = Gv.SKDayStemNum;
        const auto all = Gv.SKDayStemAll;
        const auto pro = Gv.SkProFlow;
        Gv = TVadFateZWData{};
        Gv.SKDayStemNum = num;
        Gv.SKDayStemAll = all;
        Gv.SkProFlow = pro;
    }
    // Working date under the Zi Wei hour rule; 23:xx counts as the next day.
    if (MyDate1.DateOp.HourMode() != Op.GvHourMode) {
        MyDate1.DateOp.SetHourMode(Op.GvHourMode);
        MyDate1.AccDate();
    }
    if (Op.GvHourMode == 1 && MyDate1.Hour() == 23) {
        const double clock = MyDate1.DateTime();
        // Adds the rest of the day: at 23:30 that is half an hour, which lands on midnight of the
        // next day.
        MyDate1.SetInputDateTime(MyDate1.InputDateTime() + (std::floor(clock) + 1 - clock));
    }

    // 1-2. Month and pillars. Custom pillars bring their own lunar month and
    // day, set before the month rule reads them (the engine's record date
    // already carries them).
    const int mpjh = FixMPJHMode(Op.MPJHMode);
    if (R.UseFG)
        MyDate1.SetVadDate(0, MyDate1.Year_(), R.MonthGv, R.DayGv, MyDate1.Hour(), MyDate1.Minute(), MyDate1.Sec(),
                           0);
    const bool f = AccGvMonth(MyDate1, mpjh, Op);
    if (R.UseFG) {
        YearPP.Assign(R.MyP4[0]);
        HourPP.Assign(R.MyP4[3]);
    } else {
        // Tested before f, because AccGvMonth also returns true for rules 4 and 10, which use the
        // day pillar in place of the year pillar.
        if (mpjh == 4 || mpjh == 10)
            YearPP.Assign(MyDate1.P4[2]);
        else if (mpjh == 3 || f)
            YearPP.Assign(MyDate1.P4[0]);
        else
            YearPP.Assign(MyDate1.NoJHP4[0]);
        HourPP.Assign(MyDate1.P4[3]);
    }
    const int s = M10(YearPP.TG());
    const int y = M12(YearPP.DG());
    const int h = M12(HourPP.DG());
    Gv.GvIY = IY1(y);
    const bool leap = MyDate1.EMonth() == 1;

    // 3. Palace month.
    int m = MyDate1.MonthGv;
    // Under rule 0 the leap month's shift can be undone separately for the palaces (m) and for the
    // month stars (MonthGv). m was copied first, so resetting MonthGv does not change it.
    if (leap && mpjh == 0) {
        if (Op.EMGon == 0)
            m = MyDate1.Month_();
        if (Op.EMMonthStar == 0)
            MyDate1.MonthGv = MyDate1.Month_();
    } else if (mpjh == 1 && Op.MPJHGonDG == 0) {
        // Month stars keep the month by solar terms while the palaces use the lunar month.
        m = MyDate1.Month_();
    }

    // 4. Life and body palaces.
    const bool zep = Op.GvCaseZEP == 1;
    // Counts the month forward from palace 3 and the hour back for life, forward for body. Month 5
    // with hour branch 4 gives life palace 4 and body palace 10. GvCaseZEP sets both two palaces
    // back.
    int L = M12(m + (zep ? 13 : 15) - h);
    const int B = M12(m + h + (zep ? 11 : 1));
    SetPos(Gv, sDouJun, h - m + 13);
    // Value 1 takes the place where the plain body palace falls, value 2 the palace two further
    // on. The body palace B is not moved by either.
    if (R.MyGvZZ == 1)
        L = M12(MyDate1.MonthGv + h + 1);
    else if (R.MyGvZZ == 2)
        L = M12(L + 2);
    Gv.Main[0] = L;
    Gv.Body[0] = B;
    const bool ownMain = R.MyGvMain >= 0 && R.MyGvMain <= 11;
    if (ownMain) {
        Gv.Main[0] = R.MyGvMain;
        // The body moves as far back as the life palace moves forward. With life 4 and body 10, a
        // personal life palace of 6 gives body 8.
        Gv.Body[0] = M12(L - M12(R.MyGvMain - B + 12) + 12);
    }
    if (R.MyGvBody >= 0 && R.MyGvBody <= 11)
        Gv.Body[0] = R.MyGvBody;
    // A personal life palace by itself changes the names and Main[0], while board and stars still
    // count from the computed palace. With MyGvMainStar they follow the personal one through P and
    // PB.
    const bool useOwn = ownMain && R.MyGvMainStar;
    const int P = useOwn ? Gv.Main[0] : L;
    const int PB = useOwn ? Gv.Body[0] : B;

    // 5. Palace stems of levels 0..3.
    const int t5 = Tiger5(s);
    // Twelve palaces share ten stems, so palaces 1 and 2 repeat those of 3 and 4.
    for (int u = 0; u < 12; ++u)
        Gv.Stem[0][M12(u + 3)] = M10(t5 + u);
    for (int t = 1; t <= 3; ++t)
        Gv.Stem[t] = Gv.Stem[0];

    // 6. Board.
    if (Op.FiveBoardMode == 1) {
        Gv.FiveBoard = GvYearFiveBoard[FloorMod(YearPP.FG(), 60)];
        Gv.FiveBoardSound = FloorMod(YearPP.FG(), 60);
    } else {
        Gv.FiveBoard = FiveBoardDat[FiveSound(Gv.Stem[0][P], P)];
        Gv.FiveBoardSound = TDto60(Gv.Stem[0][Gv.Main[0]], Gv.Main[0]);
    }
    Gv.LaiYin = -1;
    // Palaces 1 and 2 are passed over because their stems are repeats. The other ten carry each
    // stem once, so the year stem is found in exactly one.
    for (int u = 0; u < 12; ++u)
        if (u != 1 && u != 2 && Gv.Stem[0][u] == s) {
            Gv.LaiYin = u;
            break;
        }
    // Stored here so that the original board is known even when AccMainGon changes nothing.
    Gv.FiveBoardSrc = Gv.FiveBoard;
    if (R.MyChangeFiveBoard)
        AccMainGon(Gv, MyDate1, s, Gv.FiveBoard, P);

    // 7. Masters.
    Gv.MainMasSrc = Dig(u"989>e53=35e>", Gv.Main[0]);
    if (Op.MainMasMode == 0)
        Gv.MainMas = Gv.MainMasSrc;
    else if (Op.MainMasMode == 1)
        Gv.MainMas = Dig(u"989>e53=35e>", y);
    else if (Op.MainMasMode == 2 && Op.FiveBoardMode == 1)
        Gv.MainMas = Dig(u"989>353=353>", y);
    switch (Op.BodyMasMode) {
    case 0: Gv.BodyMas = Dig(u"1f:;4d", y % 6); break;
    case 1: Gv.BodyMas = Dig(u"1f:;4d1g:;4d", y); break;
    case 2: Gv.BodyMas = Dig(u"1g:;4d1f:;4d", y); break;
    case 3: Gv.BodyMas = Dig(u"1<:;4d", y % 6); break;
    case 4: Gv.BodyMas = Dig(u"16:;4d1<:;4d", y); break;
    default: break;
    }

    // 8. Palace names of the natal level.
    for (int v = 0; v < 12; ++v)
        Gv.Gon[0][M12(Gv.Main[0] + v + 14)] = 11 - v;
    Gv.Gon[0][12] = Gv.Body[0];

    // 9. Palace hexagrams.
    for (int u = 0; u < 12; ++u) {
        const int fg = TDto60(Gv.Stem[0][u], u);
        int dv = GvDivin60Data[fg];
        // For this sex four cycle numbers take another hexagram than the table gives; the rest are
        // shared.
        if (R.Sex == 1) {
            if (fg == 1)
                dv = 49;
            else if (fg == 27)
                dv = 12;
            else if (fg == 31)
                dv = 0;
            else if (fg == 57)
                dv = 8;
        }
        Gv.Divin[u] = dv;
    }

    // 10. Lunar day, with the month before a leap month added when asked.
    int d = MyDate1.Day_();
    // Day 3 of a leap month that follows a 30-day month becomes 33. The sum reaches 紫微, the stars
    // counted by day and the pillar line.
    if (leap && Op.GvEMSum && TVadDate::IsEMonth(MyDate1.Year_(), MyDate1.Month_()))
        d += TVadDate::DaysPerMonth_(MyDate1.Year_(), MyDate1.Month_(), 0);

    // 11. Pillar line of the record's date.
    if (R.FateDate) {
        TPillar4 &p5 = R.FateDate->P5;
        const TVadDate &src = *R.FateDate;
        p5[0].Assign(src.NoJHP4[0]);
        p5[1].Assign(src.NoJHP4[1]);
        // Day 1 takes the month pillar itself and each later day the next one. The hour pillar
        // then builds on this day stem, with hours 23 and 0 both giving branch 1.
        p5[2].AccFG(M10(p5[1].TG() + d - 1), M12(p5[1].DG() + d - 1));
        p5[3].AccFG(Rat5(p5[2].TG(), M12((MyDate1.Hour() + 3) / 2)), M12((MyDate1.Hour() + 3) / 2));
        p5[4].AccFG(Gv.Stem[0][P], P);
    }

    // 12. 紫微 and the main stars.
    int zw = GvZiWeiPos(d, Gv.FiveBoard);
    // Follows the two palaces back that GvCaseZEP applied to life and body.
    if (zep)
        zw = M12(zw + 10);
    Gv.Star[sZiWei].Pos = qint8(zw);
    AccGvMasStar(Gv.Star.data());
    // A second set of main stars from the person's own position. Without one GvMasStar stays at
    // -1; the stars in Star are not affected.
    if (R.MyGvMasStar >= 0 && R.MyGvMasStar <= 11) {
        Gv.GvMasStar[0].Pos = qint8(R.MyGvMasStar);
        AccGvMasStar(Gv.GvMasStar.data());
    }

    // 13. The other stars.
    const int n = MyDate1.MonthGv;
    // This pair, and 40 and 41 below, must be placed before the stars counted by day, which start
    // from their positions.
    SetPos(Gv, sWenChang, 12 - h);
    SetPos(Gv, sWenQu, h + 4);
    {
        int hs = PosOf(Gv, sHuoXing), ls = PosOf(Gv, sLingXing);
        AccMarsStar(hs, ls, y, h, Op);
        // An unknown mode leaves -1, which SetPos would turn into palace 11.
        if (hs >= 0)
            SetPos(Gv, sHuoXing, hs);
        if (ls >= 0)
            SetPos(Gv, sLingXing, ls);
    }
    SetPos(Gv, sDiJie, h + 11);
    SetPos(Gv, sTaiFu, h + 6);
    SetPos(Gv, sFengGao, h + 2);
    // Mode 2 works only together with FiveBoardMode 1; otherwise these two stars stay unplaced.
    if (Op.SkyStarMode == 0) {
        SetPos(Gv, sTianKong, 13 - h);
        SetPos(Gv, sDiKong, 13 - h);
    } else if (Op.SkyStarMode == 1) {
        SetPos(Gv, sTianKong, y + 1);
        SetPos(Gv, sDiKong, 13 - h);
    } else if (Op.SkyStarMode == 2 && Op.FiveBoardMode == 1) {
        SetPos(Gv, sTianKong, 13 - y);
        SetPos(Gv, sDiKong, 13 - h);
    }
    SetPos(Gv, sZuoFu, n + 4);
    SetPos(Gv, sYouBi, 12 - n);
    // Day 1 stands one palace before star 52 and later days run forward: palace 4 and day 10 give
    // 24, which is 0. Mode 1 starts one palace after it and runs backward.
    if (Op.NKStarMode == 0)
        SetPos(Gv, sEnGuang, PosOf(Gv, sWenChang) + d + 10);
    else if (Op.NKStarMode == 1)
        SetPos(Gv, sEnGuang, PosOf(Gv, sWenChang) - d + 2);
    SetPos(Gv, sTianGui, PosOf(Gv, sWenQu) + d + 10);
    SetPos(Gv, sSanTai, PosOf(Gv, sZuoFu) + d + 11);
    SetPos(Gv, sBaZuo, PosOf(Gv, sYouBi) - d + 1);
    // Both values fall on palace 0, 3, 6 or 9: year branch 1 gives 3, branch 3 gives 9, month 1
    // gives 9.
    const int mingMa = (4 - M12(y + 10) % 4) * 3;
    const int yueMa = (4 - FloorMod(n, 4)) * 3;
    SetPos(Gv, sMingMa, mingMa);
    SetPos(Gv, sYueMa, yueMa);
    if (Op.TMStarMode == 1)
        SetPos(Gv, sTianMa, mingMa);
    else if (Op.TMStarMode == 0 || Op.TMStarMode == 2)
        SetPos(Gv, sTianMa, yueMa);
    SetPos(Gv, sTianXing, n + 9);
    SetPos(Gv, sTianYao, n + 1);
    SetPos(Gv, sTianWu, Dig(u"0693", FloorMod(n, 4)));
    SetPos(Gv, sYinSha, Dig(u"531;97", FloorMod(n, 6)));
    // Indexed from month 1, so n must be at least 1.
    SetPos(Gv, sTianYueM, Dig(u";653840837;3", n - 1));
    // Months go in pairs: 1 and 2 read entry 1, while 11 and 12 fold to entry 0.
    if (Op.ShienShernMode == 0)
        SetPos(Gv, sJieShen, Dig(u"79;135", FloorMod(FloorDiv(n + 1, 2), 6)));
    else if (Op.ShienShernMode == 1)
        SetPos(Gv, sJieShen, 24 - y);
    SetPos(Gv, sTianKu, 20 - y);
    SetPos(Gv, sTianXu, y + 6);
    SetPos(Gv, sLongChi, y + 4);
    SetPos(Gv, sFengGe, 24 - y);
    SetPos(Gv, sHongLuan, 17 - y);
    SetPos(Gv, sTianXi, 23 - y);
    SetPos(Gv, sGuChen, Dig(u"3690", y / 3));
    SetPos(Gv, sGuaSu, Dig(u";258", y / 3));
    SetPos(Gv, sFeiLian, Dig(u"29:;67834501", y));
    SetPos(Gv, sPoSui, Dig(u":62", y % 3));
    if (Op.SueyPohMode == 0)
        SetPos(Gv, sSueyPoh, y + 6);
    else if (Op.SueyPohMode == 1)
        SetPos(Gv, sSueyPoh, Dig(u"587:90;21436", y));
    SetPos(Gv, sNianJie, 12 - y);
    SetPos(Gv, sYueDe, y + 5);
    // Year branch 1 puts this star on the life palace and the next one on the body palace; each
    // later branch moves them one on.
    SetPos(Gv, sTianCai, y + P + 11);
    SetPos(Gv, sTianShou, y + PB + 11);
    SetPos(Gv, sTianKui, Dig(Op.TKData, s));
    SetPos(Gv, sTianYue, Dig(Op.TUData, s));
    SetPos(Gv, sTianGuan, Dig(u"785634:0:;", s));
    SetPos(Gv, sTianFuS, Dig(u"6:91043767", s));
    SetPos(Gv, sTianChu, Dig(u"067167937:", s));
    {
        int a = 0, b = 0, c = 0;
        AccRuhTswen(s, y, a, b, c, Op);
        SetPos(Gv, sRuhTswen, a);
        SetPos(Gv, sChyngYang, b);
        SetPos(Gv, sTwoLuo, c);
    }
    SetPos(Gv, sJieKong, Dig(u"297531:864", s));
    SetPos(Gv, sJieLu, Dig(u"19753", s % 5));
    SetPos(Gv, sKongWang, Dig(u"2:864", s % 5));
    // Modes 1 and 2 replace the single star set above, mode 4 replaces the other two; other modes
    // keep all three as set.
    if (Op.JKStarMode == 1) {
        SetPos(Gv, sJieKong, Dig(u"09753;:864", s));
    } else if (Op.JKStarMode == 2) {
        SetPos(Gv, sJieKong, Dig(u"298541:763", s));
    } else if (Op.JKStarMode == 4) {
        SetPos(Gv, sJieLu, Dig(u"297531:864", s));
        SetPos(Gv, sKongWang, Dig(u"1:86429753", s));
    }

    const bool forward = SexGoBack(R.Sex, y) == 1;
    // Twelve stages.
    {
        // Stays -1 for an unknown mode, and then none of the twelve stages is placed.
        int start = -1;
        const int nayin = AccFiveSound(FloorMod(YearPP.FG(), 60));
        switch (Op.LongLifeMode) {
        // Reads the board after a possible change by AccMainGon, so the stages follow the changed
        // board.
        case 0: start = Dig(u"90693", Gv.FiveBoard - 2); break;
        case 1: start = Dig(u"90633", Gv.FiveBoard - 2); break;
        case 2: start = Dig(u"03969", nayin); break;
        case 3: start = Dig(u"03369", nayin); break;
        case 4: start = Dig(u"4073:3:619", s); break;
        default: break;
        }
        if (start >= 0) {
            int step;
            // This option makes the stages run forward for everyone and comes before the stem rule
            // of mode 4.
            if (Op.LongLifeFlowMode)
                step = 1;
            else if (Op.LongLifeMode == 4)
                step = IY1(s) == 1 ? 1 : -1;
            else
                step = StepOf(forward);
            for (int k = 0; k < 12; ++k)
                SetPos(Gv, sStage + k, start + k * step);
        }
    }
    // 博士 ... 官伏 from 祿存.
    {
        // Needs star 14 in place, since the ring starts from it.
        const int step = Op.BorshyhMode == 1 ? StepOf(R.Sex == 1) : StepOf(forward);
        for (int k = 0; k < 12; ++k)
            SetPos(Gv, sBorshyh + k, PosOf(Gv, sRuhTswen) + k * step);
    }
    // 天使, 天傷.
    {
        // The two stars stand on either side of the palace opposite P: for P = 3 these are 10 and
        // 8. The swap exchanges their sides.
        bool swap = false;
        if (Op.SSMode == 1)
            swap = !forward;
        else if (Op.SSMode == 2 && Op.FiveBoardMode == 1)
            swap = forward;
        SetPos(Gv, swap ? sTianShang : sTianShi, P + 7);
        SetPos(Gv, swap ? sTianShi : sTianShang, P + 5);
    }
    // 旬空, 詢空.
    if (Op.FiveBoardMode == 1) {
        const int v = SpaceDie1(s, y);
        SetPos(Gv, sXunKong, v);
        SetPos(Gv, sXunKong2, v);
    } else {
        const int v = SpaceDie(FloorMod(YearPP.FG(), 60));
        // The empty pair is v and v + 1. The first star takes the one that fits the year branch
        // under SKStarMode, the second the other.
        const bool same = IY1(y) == Op.SKStarMode;
        SetPos(Gv, sXunKong, same ? v : v + 1);
        SetPos(Gv, sXunKong2, same ? v + 1 : v);
    }
    SetPos(Gv, sShengChang, Dig(u"3568989;02", s) + 1);
    SetPos(Gv, sShengQu, Dig(u";986565320", s) + 1);
    // Odd branches add 7, even ones 17, which is 5: branch 1 gives 8 and branch 2 gives 7.
    SetPos(Gv, sDaHao, y + ((y + 1) % 2) * 10 + 7);

    // 14. Four transformations of the natal level.
    Change4Acc(Gv.Change4[0], Op.MainChange4Mode == 1 ? Gv.Stem[0][Gv.Main[0]] : s, Op);
    // Runs after all stars are placed, because it keeps a transformation only where the star
    // stands in the palace examined.
    AccGvChange4(Gv, 0, Op);

    // 15. Brightness.
    AccStarPro(Gv.Star.data(), 95, Op);
    AccStarPro(Gv.GvMasStar.data(), 13, Op);

    // 16. Main stars per palace (a palace holds at most two).
    for (int p = 0; p < 12; ++p) {
        Gv.MainStarAll[p] = 0;
        Gv.MainStar[p] = {-1, -1};
    }
    for (int i = 0; i <= 13; ++i) {
        const int p = Gv.Star[i].Pos;
        if (p < 0)
            continue;
        // Stars are visited by number, so the lower number takes slot 0. The count goes on rising,
        // but nothing is written past the second slot.
        if (Gv.MainStarAll[p] < 2)
            Gv.MainStar[p][Gv.MainStarAll[p]] = i;
        ++Gv.MainStarAll[p];
    }
}
