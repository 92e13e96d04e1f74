#include "engines/fate/FateZWData.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "rules/FateConsts.h"

#include <gtest/gtest.h>

#include "engines/fate/ZWTestUtil.h"

namespace {

using namespace zwtest;

struct ZWChart {
    TMyData R;
    TVadFateOp Op{nullptr};
    TVadFateZWData Gv;
    TPillar YearPP, HourPP;
    std::unique_ptr<TVadDate> Work;

    ZWChart() { R.Sex = 1; }

    void SetBirth(int y, int m, int d, int h, int mi = 0)
    {
        R.FateDate->SetVadDate(1, y, m, d, h, mi, 0);
    }
    // A lunar birth (EMonth 1 = leap month).
    void SetLunarBirth(int y, int m, int d, int h, int mi, int em)
    {
        R.FateDate->SetVadDate(0, y, m, d, h, mi, 0, em);
    }
    void Run()
    {
        Work = std::make_unique<TVadDate>(*R.FateDate, false);
        Work->DateOp.SetHourMode(Op.GvHourMode);
        Work->AccDate();
        AccGvNatal(Gv, YearPP, HourPP, *Work, R, Op);
    }
    int Pos(int star) const { return Gv.Star[star].Pos; }
};

// 1984-02-05 12:00, male: 甲子 year, first lunar month, 4th day, 午 hour.
TEST(FateZWNatal, HandCheckedChart)
{
    ZWChart c;
    c.SetBirth(1984, 2, 5, 12);
    c.Run();
    EXPECT_EQ(c.YearPP.TG(), 1);
    EXPECT_EQ(c.YearPP.DG(), Zi);
    EXPECT_EQ(c.Gv.Main[0], Shen);
    EXPECT_EQ(c.Gv.Body[0], Shen);
    EXPECT_EQ(c.Gv.FiveBoard, 4);
    EXPECT_EQ(c.Pos(0), Yin);  // 紫微
    EXPECT_EQ(c.Pos(6), Yin);  // 天府
    EXPECT_EQ(c.Gv.Change4[0], (std::array<int, 4>{5, 13, 3, 2})); // 廉貞 破軍 武曲 太陽
    // 甲 year: 丙寅 first, so 申 carries 壬 (9).
    EXPECT_EQ(c.Gv.Stem[0][Yin], 3);
    EXPECT_EQ(c.Gv.Stem[0][Shen], 9);
    EXPECT_EQ(c.Gv.Stem[0][Zi], 3); // 丙子 follows 乙亥
    EXPECT_EQ(c.Gv.Gon[0][Shen], 1); // 命
    EXPECT_EQ(c.Gv.Gon[0][You], 0);  // 父母
    EXPECT_EQ(c.Gv.Gon[0][Wei], 2);  // 兄弟
    EXPECT_EQ(c.Gv.Gon[0][12], Shen);
    // 甲: 祿存 寅, 擎羊 卯, 陀羅 丑.
    EXPECT_EQ(c.Pos(14), Yin);
    EXPECT_EQ(c.Pos(15), Mao);
    EXPECT_EQ(c.Pos(16), Chou);
    // Masters: life palace 申 gives 廉貞; 子 year body master 火星.
    EXPECT_EQ(c.Gv.MainMas, 5);
    EXPECT_EQ(c.Gv.BodyMas, 54);
    // 來因: the first palace (not 子 or 丑) with stem 甲 is 戌.
    EXPECT_EQ(c.Gv.LaiYin, Xu);
    // 斗君 = 午 - 1 + 13.
    EXPECT_EQ(c.Pos(94), Wu);
}

// Transformations of the palace stems of the 1984-02-05 chart, by hand:
// stems 子丙 丑丁 寅丙 卯丁 辰戊 巳己 午庚 未辛 申壬 酉癸 戌甲 亥乙; stars 紫微 寅,
// 天機 丑, 太陽 亥, 武曲 戌, 天同 酉, 廉貞 午, 太陰 卯, 貪狼 辰, 巨門 巳, 天梁 未,
// 破軍 子, 文昌 辰, 文曲 戌, 左輔 辰, 右弼 戌. Entries sit under the stem's palace.
TEST(FateZWNatal, TransformationsByPalaceStem)
{
    ZWChart c;
    c.SetBirth(1984, 2, 5, 12);
    c.Run();
    ASSERT_EQ(c.Pos(52), Chen); // 文昌
    ASSERT_EQ(c.Pos(53), Xu);   // 文曲
    ASSERT_EQ(c.Pos(40), Chen); // 左輔
    ASSERT_EQ(c.Pos(41), Xu);   // 右弼
    using C4 = std::array<int, 4>;
    const C4 none{-1, -1, -1, -1};
    struct Case {
        int w, q;
        C4 want;
    };
    const Case cases[] = {
        // Same palace: 丁 丑 makes 天機 科, 丁 卯 太陰 祿, 戊 辰 貪狼 祿, 甲 戌 武曲 科.
        {0, Chou, {-1, -1, 1, -1}},
        {0, Mao, {7, -1, -1, -1}},
        {0, Chen, {8, -1, -1, -1}},
        {0, Xu, {-1, -1, 3, -1}},
        // Opposite palace: 丙 子 makes 廉貞 (午) 忌, 丁 卯 天同 (酉) 權,
        // 戊 辰 右弼 (戌) 科, 壬 申 紫微 (寅) 權, 癸 酉 太陰 (卯) 科.
        {1, Zi, {-1, -1, -1, 5}},
        {1, Mao, {-1, 4, -1, -1}},
        {1, Chen, {-1, -1, 41, -1}},
        {1, Shen, {-1, 0, -1, -1}},
        {1, You, {-1, -1, 7, -1}},
    };
    for (int w = 0; w < 2; ++w)
        for (int q = 0; q < 12; ++q) {
            C4 want = none;
            for (const Case &x : cases)
                if (x.w == w && x.q == q)
                    want = x.want;
            C4 got;
            std::copy(c.Gv.Change4Sect[0][w][q].begin(), c.Gv.Change4Sect[0][w][q].end(), got.begin());
            EXPECT_EQ(got, want) << "kind " << w << ", palace " << q;
        }
}

// The fourteen main stars from 紫微 at each branch: two stars at most per palace.
TEST(FateZWNatal, MainStarRingsFromEveryZiWeiPosition)
{
    for (int p = 0; p < 12; ++p) {
        std::array<TGvStar, 14> s{};
        s[0].Pos = qint8(p);
        AccGvMasStar(s.data());
        int count[12] = {};
        for (const TGvStar &x : s) {
            ASSERT_GE(x.Pos, 0);
            ASSERT_LT(x.Pos, 12);
            ++count[x.Pos];
        }
        for (int u = 0; u < 12; ++u)
            EXPECT_LE(count[u], 2) << "紫微 at " << p << ", palace " << u;
        // 天府 mirrors 紫微 about the 寅-申 axis.
        EXPECT_EQ((s[0].Pos + s[6].Pos) % 12, 6) << p;
    }
    std::array<TGvStar, 14> none{};
    AccGvMasStar(none.data());
    EXPECT_EQ(none[1].Pos, -1);
}

TEST(FateZWNatal, StarProWithoutPositionIsNone)
{
    TVadFateOp op(nullptr);
    std::array<TGvStar, 3> s{};
    s[0].Pos = -1;
    s[0].Pro = 5;
    s[1].Pos = Yin;
    s[2].Pos = 13; // read as 寅 again
    AccStarPro(s.data(), 2, op);
    EXPECT_EQ(s[0].Pro, -1);
    // Whatever the brightness of 天機 in 寅, the reading is the table's cell.
    int expect = -1;
    for (int j = 0; j < 14; ++j)
        if (op.ProData[Yin][j].contains(QChar(char16_t(49)))) {
            expect = j;
            break;
        }
    EXPECT_EQ(s[1].Pro, expect);
}

// Lunar day and board place 紫微 (board 2 day 1: 丑; day equal to board: 寅).
TEST(FateZWNatal, ZiWeiByDayAndBoard)
{
    struct Case {
        int Day, Board, Expect;
    };
    const Case cases[] = {
        {1, 2, Chou}, {2, 2, Yin}, {3, 3, Yin}, {4, 4, Yin}, {5, 5, Yin}, {6, 6, Yin},
        {1, 6, You},  {1, 3, Chen}, {30, 2, Chen}, {30, 6, Wu}, {29, 5, Wu},
    };
    for (const Case &k : cases)
        EXPECT_EQ(GvZiWeiPos(k.Day, k.Board), k.Expect) << k.Day << "/" << k.Board;
}

// 23:30 under the zi-hour rule counts as the next day's 子 hour.
TEST(FateZWNatal, LateZiHourMovesToNextDay)
{
    ZWChart a;
    a.SetBirth(1984, 2, 5, 23, 30);
    a.Run();
    ZWChart b;
    b.SetBirth(1984, 2, 6, 0, 30);
    b.Run();
    EXPECT_EQ(a.HourPP.DG(), Zi);
    EXPECT_EQ(a.Work->Day_(), b.Work->Day_());
    EXPECT_EQ(a.Gv.Main[0], b.Gv.Main[0]);
    EXPECT_EQ(a.Pos(0), b.Pos(0));

    ZWChart c;
    c.Op.GvHourMode = 0;
    c.SetBirth(1984, 2, 5, 23, 30);
    c.Run();
    EXPECT_EQ(c.Work->Day_(), 4);
}

TEST(FateZWNatal, OwnMasterStarPosition)
{
    ZWChart c;
    c.SetBirth(1984, 2, 5, 12);
    c.Run();
    EXPECT_EQ(c.Gv.GvMasStar[0].Pos, -1); // -1: none of the record's own
    c.R.MyGvMasStar = Wu;
    c.Run();
    EXPECT_EQ(c.Gv.GvMasStar[0].Pos, Wu);
    EXPECT_EQ(c.Gv.GvMasStar[6].Pos, Xu); // 18 - 午
    // Switched off, nothing of the previous chart's own stars is left.
    c.R.MyGvMasStar = -1;
    c.Run();
    EXPECT_EQ(c.Gv.GvMasStar[0].Pos, -1);
    EXPECT_EQ(c.Gv.GvMasStar[6].Pos, -1);
}

// Leap month rules: a 29-day leap month, day 15 at 11:59 keeps the month under
// EMMode 1 and counts as the next month from 12:00.
TEST(FateZWNatal, LeapMonthSplitsAtNoonOfDay15)
{
    // Find a 29-day leap month.
    int year = 0, month = 0;
    for (int y = 1950; y < 2050 && !year; ++y)
        for (int m = 1; m <= 12; ++m)
            if (TVadDate::IsEMonth(y, m) && TVadDate::DaysPerMonth_(y, m, 1) == 29) {
                year = y;
                month = m;
                break;
            }
    ASSERT_NE(year, 0);
    TVadFateOp op(nullptr);
    op.EMMode = 1;
    TVadDate d;
    d.SetVadDate(0, year, month, 15, 11, 59, 0, 1);
    ASSERT_EQ(d.EMonth(), 1);
    EXPECT_FALSE(AccGvMonth(d, 0, op));
    EXPECT_EQ(d.MonthGv, month);
    d.SetVadDate(0, year, month, 15, 12, 0, 0, 1);
    AccGvMonth(d, 0, op);
    EXPECT_EQ(d.MonthGv, std::min(month + 1, 12));
    op.EMMode = 0;
    d.SetVadDate(0, year, month, 20, 12, 0, 0, 1);
    AccGvMonth(d, 0, op);
    EXPECT_EQ(d.MonthGv, month);
    op.EMMode = 2;
    d.SetVadDate(0, year, month, 1, 0, 0, 0, 1);
    AccGvMonth(d, 0, op);
    EXPECT_EQ(d.MonthGv, std::min(month + 1, 12));
    // Solar-term months: rules 1, 4 and 10 answer true, 2 false.
    for (int mode : {1, 2, 4, 10}) {
        d.MonthGv = 0;
        EXPECT_EQ(AccGvMonth(d, mode, op), mode != 2) << mode;
        EXPECT_EQ(d.MonthGv, d.MonthJH) << mode;
    }
    // An unknown rule reads as rule 3 (lunar month), never leaves a stale month.
    d.MonthGv = 0;
    EXPECT_FALSE(AccGvMonth(d, 7, op));
    EXPECT_EQ(d.MonthGv, month + 1 > 12 ? 12 : month + 1);
}

// No palace holds more than two main stars, positions and stems stay in range,
// over many dates and the four school presets.
TEST(FateZWNatal, SweepKeepsEveryPositionInRange)
{
    for (int school = 0; school < 4; ++school) {
        ZWChart c;
        switch (school) {
        case 0: c.Op.InitOp_ZZGV(); break;
        case 1: c.Op.InitOp_ZYGV(); break;
        case 2: c.Op.InitOp_SHGV(); break;
        default: c.Op.InitOp_DJGV(); break;
        }
        for (int i = 0; i < 150; ++i) {
            c.R.Sex = i % 2;
            c.SetBirth(1900 + (i * 7) % 200, 1 + i % 12, 1 + (i * 11) % 28, (i * 5) % 24, 15);
            c.Run();
            for (int p = 0; p < 12; ++p) {
                ASSERT_LE(c.Gv.MainStarAll[p], 2) << school << " " << i;
                for (int t = 0; t < 4; ++t) {
                    ASSERT_GE(c.Gv.Stem[t][p], 0);
                    ASSERT_LE(c.Gv.Stem[t][p], 9);
                }
            }
            for (int s = 0; s < 96; ++s) {
                ASSERT_GE(c.Gv.Star[s].Pos, 0) << school << " star " << s;
                ASSERT_LT(c.Gv.Star[s].Pos, 12) << school << " star " << s;
            }
            ASSERT_GE(c.Gv.FiveBoard, 2);
            ASSERT_LE(c.Gv.FiveBoard, 6);
        }
    }
}

// The school presets move the stars their rules name.
TEST(FateZWNatal, SchoolPresetsChangePlacements)
{
    ZWChart plain;
    plain.SetBirth(1984, 2, 5, 12);
    plain.Run();

    ZWChart zz; // 中州: 天馬 by the year (命馬)
    zz.Op.InitOp_ZZGV();
    zz.SetBirth(1984, 2, 5, 12);
    zz.Run();
    EXPECT_EQ(zz.Pos(23), zz.Pos(88));
    EXPECT_EQ(plain.Pos(23), plain.Pos(89)); // default: by the month (月馬)
    EXPECT_EQ(zz.Pos(88), Yin);              // 子 year: 寅
    EXPECT_EQ(plain.Pos(89), Shen);          // first month: 申

    ZWChart sh; // 星化: 天空 only, placed with 地空
    sh.Op.InitOp_SHGV();
    sh.SetBirth(1984, 2, 5, 12);
    sh.Run();
    EXPECT_EQ(sh.Pos(24), sh.Pos(57));
    EXPECT_EQ(plain.Pos(24), Chou); // default: year branch + 1

    ZWChart dj; // 道家: 火 鈴 counted from 子 whatever the hour
    dj.Op.InitOp_DJGV();
    dj.SetBirth(1984, 2, 5, 12);
    dj.Run();
    EXPECT_EQ(dj.Pos(54), Yin); // 子 year: group 1 of ":342", counted from 子
    EXPECT_EQ(dj.Pos(55), Xu);
    EXPECT_EQ(plain.Pos(54), Shen); // counted from the 午 hour

    ZWChart zy; // 占驗: a leap-month birth counts as the next month
    zy.Op.InitOp_ZYGV();
    EXPECT_EQ(zy.Op.EMMode, 2);
}

// Per-person overrides of the palaces, the board and the pillars.
TEST(FateZWNatal, PersonOverrides)
{
    ZWChart base;
    base.SetBirth(1984, 2, 5, 12);
    base.Run();
    const int L = base.Gv.Main[0], B = base.Gv.Body[0];

    struct Case {
        int ZZ, Main, Body;
        bool MainStar;
        int ExpectMain, ExpectBody;
    };
    const Case cases[] = {
        {0, -1, -1, false, L, B},
        {2, -1, -1, false, (L + 2) % 12, B},
        {1, -1, -1, false, (1 + Wu + 1) % 12, B},
        {0, Mao, -1, false, Mao, ((L - (Mao - B + 12) % 12 + 12) % 12 + 12) % 12},
        {0, Mao, Xu, true, Mao, Xu},
        {0, 12, 15, false, L, B}, // out of range: ignored
    };
    for (const Case &k : cases) {
        ZWChart c;
        c.R.MyGvZZ = k.ZZ;
        c.R.MyGvMain = k.Main;
        c.R.MyGvBody = k.Body;
        c.R.MyGvMainStar = k.MainStar;
        c.SetBirth(1984, 2, 5, 12);
        c.Run();
        EXPECT_EQ(c.Gv.Main[0], k.ExpectMain) << k.ZZ << " " << k.Main;
        EXPECT_EQ(c.Gv.Body[0], k.ExpectBody) << k.ZZ << " " << k.Main;
        EXPECT_EQ(c.Gv.Gon[0][k.ExpectMain], 1);
        // The board follows the own palace only with the star flag.
        if (k.Main == Mao && !k.MainStar)
            EXPECT_EQ(c.Gv.FiveBoard, base.Gv.FiveBoard);
    }

    // Custom pillars: year and hour from the record, lunar month and day too.
    ZWChart fg;
    fg.SetBirth(1984, 2, 5, 12);
    fg.R.UseFG = true;
    fg.R.MyP4[0] = TPillar(3, Yin);  // 丙寅
    fg.R.MyP4[3] = TPillar(7, Chen); // 庚辰
    fg.R.MonthGv = 3;
    fg.R.DayGv = 10;
    fg.Run();
    EXPECT_EQ(fg.YearPP.FG(), fg.R.MyP4[0].FG());
    EXPECT_EQ(fg.HourPP.DG(), Chen);
    EXPECT_EQ(fg.Work->Day_(), 10);
    EXPECT_EQ(fg.Gv.Main[0], Zi); // from 寅 on to month 3, back by the 辰 hour
    EXPECT_EQ(fg.Gv.Stem[0][Yin], 7); // 丙 year: 庚寅

    // Year board: 甲子 gives 金四局 from the year table as well.
    ZWChart yb;
    yb.Op.FiveBoardMode = 1;
    yb.SetBirth(1984, 2, 5, 12);
    yb.Run();
    EXPECT_EQ(yb.Gv.FiveBoard, GvYearFiveBoard[1]);
    EXPECT_EQ(yb.Gv.FiveBoardSound, 1);
}

// The 中州 variant moves the palaces and 紫微 by its own constants.
TEST(FateZWNatal, CaseZEPVariant)
{
    ZWChart c;
    c.Op.GvCaseZEP = 1;
    c.SetBirth(1984, 2, 5, 12);
    c.Run();
    EXPECT_EQ(c.Gv.Main[0], Wu);
    EXPECT_EQ(c.Gv.Body[0], Wu);
    EXPECT_EQ(c.Pos(0), (GvZiWeiPos(4, c.Gv.FiveBoard) + 10) % 12);
}

// One option at a time on the hand-checked chart (甲子 year, 午 hour, first
// month, 4th day, life palace 申, board 4, male going forward).
TEST(FateZWNatal, OptionsMoveTheirStars)
{
    struct Case {
        const char *Name;
        void (*Set)(TVadFateOp &, TMyData &);
        int Star, Expect;
    };
    const Case cases[] = {
        {"stages from the board", [](TVadFateOp &, TMyData &) {}, 60, Si},
        {"stages forward", [](TVadFateOp &, TMyData &) {}, 61, Wu},
        {"stages by stem", [](TVadFateOp &o, TMyData &) { o.LongLifeMode = 4; }, 60, Hai},
        {"stages by stem, yang", [](TVadFateOp &o, TMyData &r) { o.LongLifeMode = 4; r.Sex = 0; }, 61, Zi},
        {"stages backward", [](TVadFateOp &, TMyData &r) { r.Sex = 0; }, 61, Chen},
        {"stages always forward", [](TVadFateOp &o, TMyData &r) { o.LongLifeFlowMode = 1; r.Sex = 0; }, 61, Wu},
        {"天使", [](TVadFateOp &, TMyData &) {}, 84, Mao},
        {"天傷", [](TVadFateOp &, TMyData &) {}, 85, Chou},
        {"天使 swapped backward", [](TVadFateOp &o, TMyData &r) { o.SSMode = 1; r.Sex = 0; }, 84, Chou},
        {"恩光", [](TVadFateOp &, TMyData &) {}, 50, Wu},
        {"恩光 backward", [](TVadFateOp &o, TMyData &) { o.NKStarMode = 1; }, 50, Yin},
        {"八座", [](TVadFateOp &, TMyData &) {}, 49, Wei}, // 右弼 戌 - 4 + 1
        {"歲破", [](TVadFateOp &, TMyData &) {}, 35, Wu},
        {"歲破 by table", [](TVadFateOp &o, TMyData &) { o.SueyPohMode = 1; }, 35, Wei},
        {"解神 by month", [](TVadFateOp &, TMyData &) {}, 44, Shen},
        {"解神 by year", [](TVadFateOp &o, TMyData &) { o.ShienShernMode = 1; }, 44, Xu},
        {"天馬 by month", [](TVadFateOp &, TMyData &) {}, 23, Shen},
        {"天馬 by year", [](TVadFateOp &o, TMyData &) { o.TMStarMode = 1; }, 23, Yin},
        {"博士 backward", [](TVadFateOp &, TMyData &r) { r.Sex = 0; }, 73, Chou},
        {"博士 by sex", [](TVadFateOp &o, TMyData &r) { o.BorshyhMode = 1; r.Sex = 0; }, 73, Chou},
        {"博士 forward", [](TVadFateOp &, TMyData &) {}, 73, Mao},
    };
    for (const Case &k : cases) {
        ZWChart c;
        k.Set(c.Op, c.R);
        c.SetBirth(1984, 2, 5, 12);
        c.Run();
        EXPECT_EQ(c.Pos(k.Star), k.Expect) << k.Name;
    }

    struct MasCase {
        int MainMode, BodyMode, Main, Body;
    };
    const MasCase mas[] = {{0, 0, 5, 54}, {1, 1, 8, 54}, {0, 3, 5, 12}, {0, 4, 5, 6}, {0, 2, 5, 55}};
    for (const MasCase &k : mas) {
        ZWChart c;
        c.Op.MainMasMode = quint8(k.MainMode);
        c.Op.BodyMasMode = quint8(k.BodyMode);
        c.SetBirth(1984, 2, 5, 12);
        c.Run();
        EXPECT_EQ(c.Gv.MainMas, k.Main) << k.MainMode;
        EXPECT_EQ(c.Gv.BodyMas, k.Body) << k.BodyMode;
    }

    // Transformations by the life palace's stem (壬: 天梁 祿) instead of the year's.
    ZWChart c;
    c.Op.MainChange4Mode = 1;
    c.SetBirth(1984, 2, 5, 12);
    c.Run();
    EXPECT_EQ(c.Gv.Change4[0][0], 11);
}

// A leap-month birth: with GvEMSum the days of the month before are added
// to the lunar day that places 紫微.
TEST(FateZWNatal, LeapMonthDaySum)
{
    ASSERT_TRUE(TVadDate::IsEMonth(2020, 4));
    for (int sum : {0, 1}) {
        ZWChart c;
        c.Op.GvEMSum = quint8(sum);
        c.SetLunarBirth(2020, 4, 10, 12, 0, 1);
        c.Run();
        ASSERT_EQ(c.Work->EMonth(), 1);
        const int d = 10 + (sum ? TVadDate::DaysPerMonth_(2020, 4, 0) : 0);
        EXPECT_EQ(c.Pos(0), GvZiWeiPos(d, c.Gv.FiveBoard)) << sum;
    }
    // The changed board keeps the board it replaced.
    ZWChart c;
    c.R.MyChangeFiveBoard = true;
    c.SetBirth(1984, 2, 5, 12);
    c.Run();
    ZWChart plain;
    plain.SetBirth(1984, 2, 5, 12);
    plain.Run();
    EXPECT_EQ(c.Gv.FiveBoardSrc, plain.Gv.FiveBoard);
}

} // namespace
