#include "engines/cmdj/CMDJConsts.h"
#include "engines/cmdj/FateCMDJCharts.h"
#include "engines/cmdj/FateCMDJOp.h"

#include "CMDJTestUtil.h"

#include "rules/FateConsts.h"

#include <gtest/gtest.h>

using namespace cmdjtest;

namespace {

struct Fixture {
    TVadCMDJOp Op{nullptr};
    TVadCMDJCharts C;
    TCMDJAsk Ask;
    void Run(const TCMDJMoment &M) { C.AccCharts(Op, M, Ask); }
};

// Days of a year whose day pillar is FG and whose term index mod 24 is Term,
// at noon.
std::vector<TCMDJMoment> DaysIn(int Year, int FG, int Term)
{
    std::vector<TCMDJMoment> out;
    for (int doy = 0; doy < 366; ++doy) {
        const double d = VadEncodeDate(Year, 1, 1) + doy;
        quint16 y, m, dd;
        VadDecodeDate(d, y, m, dd);
        if (y != Year)
            break;
        TCMDJMoment mo = MomentAt(y, m, dd, 12);
        if (mo.P4[2].FG == FG && mo.JHn % 24 == Term)
            out.push_back(mo);
    }
    return out;
}

TEST(CMDJInning, SplitMethodHourInningsAfterTheSolstices)
{
    // 甲子, 己巳 and 甲戌 days start the upper, middle and lower yuan.
    struct Case {
        int FG;
        int Term;
        int Inning;
    };
    const Case cases[] = {{1, 23, 1}, {6, 23, 7}, {11, 23, 4}, {1, 11, 10}, {6, 11, 13}, {11, 11, 16}};
    for (const auto &c : cases) {
        int found = 0;
        for (int year = 1990; year < 2031; ++year) {
            for (const TCMDJMoment &m : DaysIn(year, c.FG, c.Term)) {
                Fixture f;
                f.Op.InnMode = 2;
                f.Run(m);
                EXPECT_EQ(f.C.Inning[3], c.Inning) << "FG " << c.FG << " year " << year;
                ++found;
            }
        }
        EXPECT_GT(found, 3) << c.FG;
    }
}

TEST(CMDJInning, TenHourMethodCountsDaysFromTheTerm)
{
    // Five days per yuan from the term's day, the hour's decade added; the
    // fourth group counts as the third.
    struct Case {
        int Offset;
        int HourFG;
        int Yang;
        int Yin;
    };
    const Case cases[] = {{0, 1, 1, 10}, {0, 11, 2, 18}, {5, 1, 7, 13}, {10, 1, 4, 16}, {10, 21, 6, 14}};
    for (int term : {23, 11}) {
        const int J = (2020 - 1) * 24 + term;
        const double day = std::floor(AccJHDate(J, Bias8));
        for (const auto &c : cases) {
            quint16 y, mo, d;
            VadDecodeDate(day + c.Offset, y, mo, d);
            TCMDJMoment m = MomentAt(y, mo, d, 22);
            ASSERT_EQ(m.JHn, J);
            m.P4[2] = PillarOf(60); // a split-method yang or yin day by the term only
            m.P4[3] = PillarOf(c.HourFG);
            Fixture f;
            f.Op.InnMode = 3;
            f.Run(m);
            EXPECT_EQ(f.C.Inning[3], term == 23 ? c.Yang : c.Yin) << term << " +" << c.Offset;
        }
    }
}

TEST(CMDJInning, YearInningsOfTheThreeYuan)
{
    struct Case {
        int Year;
        int Mode;
        int Inning;
    };
    const Case cases[] = {{1864, 0, 11}, {1924, 0, 14}, {1984, 0, 17}, {2044, 0, 11}, {1983, 0, 14},
                          {2024, 1, 13}, {2025, 1, 12}, {2024, 2, 0}, {2044, 2, 1}};
    for (const auto &c : cases) {
        Fixture f;
        f.Op.YearInnMode = c.Mode;
        f.Run(MomentAt(c.Year, 6, 1, 12));
        EXPECT_EQ(f.C.Inning[0], c.Inning) << c.Year << " mode " << c.Mode;
    }
}

TEST(CMDJInning, HandInningsAndUnknownModes)
{
    Fixture f;
    const TCMDJMoment m = MomentAt(2024, 3, 15, 10);
    f.Run(m);
    const auto computed = f.C.Inning;
    // -1 keeps the computed value; 0..8 yang 1..9, 9..17 yin 1..9.
    f.Ask.UserInning = {9, 8, 17, -1};
    f.Run(m);
    EXPECT_EQ(f.C.Inning[0], 11);
    EXPECT_EQ(f.C.Inning[1], 0);
    EXPECT_EQ(f.C.Inning[2], 10);
    EXPECT_EQ(f.C.Inning[3], computed[3]);
    // Unknown inning modes keep the previous values.
    f.Ask.UserInning = {-1, -1, -1, -1};
    f.Op.YearInnMode = 7;
    f.Op.MonthInnMode = -1;
    f.Op.DayInnMode = 9;
    f.Run(m);
    EXPECT_EQ(f.C.Inning[0], 11);
    EXPECT_EQ(f.C.Inning[1], 0);
    EXPECT_EQ(f.C.Inning[2], 10);
}

TEST(CMDJInning, HandPillarsKeepTheMomentsInnings)
{
    const TCMDJMoment m = MomentAt(2024, 7, 2, 9);
    Fixture plain;
    plain.Run(m);
    Fixture hand;
    hand.Ask.UseFG = true;
    hand.Ask.HandP4 = {PillarOf(5), PillarOf(17), PillarOf(33), PillarOf(44)};
    hand.Run(m);
    EXPECT_EQ(hand.C.Inning, plain.C.Inning);
    // The plates use the hand pillars.
    EXPECT_EQ(hand.C.FGTu[3], 41);
    EXPECT_EQ(hand.C.DeTG[3], 4);
}

TEST(CMDJInning, LateRatHourCountsAsNextDay)
{
    for (int mode : {0, 3, 4}) {
        Fixture late;
        late.Op.InnMode = mode;
        late.Op.DayInnMode = 0;
        late.Run(MomentAt(2024, 3, 12, 23, 30));
        Fixture next;
        next.Op.InnMode = mode;
        next.Op.DayInnMode = 0;
        next.Run(MomentAt(2024, 3, 13, 0, 30));
        EXPECT_EQ(late.C.Inning[3], next.C.Inning[3]) << mode;
        EXPECT_EQ(late.C.Inning[2], next.C.Inning[2]) << mode;
    }
}

TEST(CMDJInning, LeapCachesFollowLeadAndClock)
{
    Fixture f;
    f.Op.DayInnMode = 0;
    f.Run(MomentAt(2024, 5, 1, 12));
    EXPECT_EQ(f.Op.NowInnDay, 9.0);
    EXPECT_NE(f.Op.CheckJH1[2000], 0);
    EXPECT_EQ(f.Op.CheckJH1[2500], 0);
    const auto nine = f.Op.CheckJH1;

    f.Op.InnDay = 8.0;
    f.Op.CheckJH1[2500] = 2; // stale entry beyond the year: must be cleared
    f.Run(MomentAt(2024, 5, 1, 12));
    EXPECT_EQ(f.Op.NowInnDay, 8.0);
    EXPECT_EQ(f.Op.CheckJH1[2500], 0);

    f.Op.InnDay = 9.0;
    f.Run(MomentAt(2024, 5, 1, 12));
    EXPECT_EQ(f.Op.CheckJH1, nine);

    // Another clock clears them too.
    f.Op.CheckJH2[2600] = 1;
    f.Run(MomentAt(2024, 5, 1, 12, 0, 0.0));
    EXPECT_EQ(f.Op.CheckJH2[2600], 0);
    EXPECT_EQ(f.Op.NowInnBias, 0.0);
}

TEST(CMDJInning, LeapTestIsStrict)
{
    // Find a year whose summer-solstice test sits exactly on the threshold for
    // some lead, then check that this lead gives "no leap" and one hour less
    // gives "leap".
    Fixture f;
    f.Op.DayInnMode = 0;
    f.Run(MomentAt(2000, 5, 1, 12));
    // k = 1999 is the summer solstice of year 2000.
    int F = -1392;
    int J = -1;
    int lead = 0;
    for (int k = 0; k < 2000; ++k) {
        F += 4320;
        J += 12;
        if (k == 1999) {
            lead = int(std::trunc(AccJHDate(J, Bias8))) * 24 + JHHour(J, Bias8) - F;
            break;
        }
        if (f.Op.CheckJH1[k] == 2)
            F += 360;
        F += 4320;
        J += 12;
        if (f.Op.CheckJH2[k] == 2)
            F += 360;
    }
    Fixture g;
    g.Op.DayInnMode = 0;
    g.Op.InnDay = lead / 24.0;
    g.Run(MomentAt(2000, 5, 1, 12));
    EXPECT_EQ(g.Op.CheckJH1[1999], 1);
    Fixture h;
    h.Op.DayInnMode = 0;
    h.Op.InnDay = (lead - 1) / 24.0;
    h.Run(MomentAt(2000, 5, 1, 12));
    EXPECT_EQ(h.Op.CheckJH1[1999], 2);
}

TEST(CMDJInning, SplitDayInningUsesTheStoredSixtieth)
{
    // The 60th day (stored 0) after 雨水, the second term group: 60 mod 9 =
    // yang 6, not 120 mod 9 = 3; after 處暑 (fifth group): 361 - 240 = 121, yin 4,
    // the day before the group's 甲子 (yin 3).
    struct Case {
        int Term, Inning;
    };
    for (const Case c : {Case{3, 6}, Case{15, 14}}) {
        int found = 0;
        for (int year = 2020; year < 2026; ++year)
            for (const TCMDJMoment &m : DaysIn(year, 0, c.Term)) {
                Fixture f;
                f.Op.DayInnMode = 1;
                f.Run(m);
                EXPECT_EQ(f.C.Inning[2], c.Inning) << c.Term << " " << year;
                ++found;
            }
        EXPECT_GT(found, 0) << c.Term;
    }
}

TEST(CMDJHost, CentreHostPerChart)
{
    struct Case {
        int Gon5Mode;
        std::array<int, 4> UserInning;
        std::array<int, 4> Host;
    };
    const Case cases[] = {
        {2, {9, 0, 10, 3}, {5, 1, 5, 1}},
        {0, {9, 0, 10, 3}, {5, 5, 5, 5}},
        {7, {9, 0, 10, 3}, {5, 5, 5, 5}},
        {-2, {9, 0, 10, 3}, {5, 5, 5, 5}},
    };
    for (const auto &c : cases) {
        Fixture f;
        f.Op.Gon5Mode = c.Gon5Mode;
        f.Ask.UserInning = c.UserInning;
        f.Run(MomentAt(2024, 8, 8, 8));
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(f.C.Gon5Pos[r], c.Host[r]) << c.Gon5Mode << " chart " << r;
            EXPECT_EQ(f.C.GonToPosOf(r, 5), c.Host[r]);
        }
        EXPECT_EQ(f.C.GonToPosShown(5), c.Host[3]);
        f.C.VadMpCMDJType = TVadMpCMDJType::Month;
        EXPECT_EQ(f.C.GonToPosShown(5), c.Host[1]);
    }
    // The shared table is not written.
    EXPECT_EQ(GonToPos[5], -1);
}

TEST(CMDJHost, HandHostAndEightPeriod)
{
    struct Case {
        int UserGon5;
        int JHGon;
    };
    // DivinToPos: 坤 乾 兌 離 震 巽 坎 艮; out-of-range choices wrap round.
    const Case cases[] = {{0, 2}, {1, 6}, {7, 8}, {8, 2}, {9, 6}, {-1, 8}};
    for (const auto &c : cases) {
        Fixture f;
        f.Op.Gon5Mode = 1;
        f.Ask.UseFG = true;
        f.Ask.HandP4 = {PillarOf(1), PillarOf(3), PillarOf(5), PillarOf(7)};
        f.Ask.UserGon5 = c.UserGon5;
        f.Run(MomentAt(2024, 8, 8, 8));
        EXPECT_EQ(f.C.JHGon, c.JHGon) << c.UserGon5;
        EXPECT_EQ(f.C.Gon5Pos[3], GonToPos[c.JHGon]);
    }
    // From the moment: the eight-period palace, 坎 from the winter solstice.
    Fixture f;
    f.Op.Gon5Mode = 1;
    const TCMDJMoment m = MomentAt(2024, 12, 25, 12);
    ASSERT_EQ(m.JHn % 24, 23);
    f.Run(m);
    EXPECT_EQ(f.C.JHGon, 1);
    EXPECT_EQ(f.C.Won, ((m.JHn + 1) / 3) % 8);
}

TEST(CMDJPlate, DayHouseChart)
{
    Fixture f;
    f.Op.DayInnMode = 4;
    f.Ask.GonStep = {0, 0, 3, 0};
    f.Run(MomentAt(2024, 4, 4, 15));
    EXPECT_EQ(f.C.Ges[2], 0);
    EXPECT_EQ(f.C.GeFu[2], 1);
    for (const QString &u : f.C.UsesPos[2])
        EXPECT_TRUE(u.isEmpty());
    for (const QString &l : f.C.Layout[2])
        for (QChar c : l)
            EXPECT_TRUE(c == u'U' || c == u'r' || c == u']') << int(c.unicode());
    // Its stars are the day stars laid from GeFuGon, not turned.
    for (int n = 0; n < 9; ++n) {
        const int p = (f.C.GeFuGon[2] + n) % 9;
        EXPECT_EQ(f.C.CMDJStar9[2][p], f.C.Inning[2] < 10 ? (1 + n) % 9 : (10 - n) % 9);
    }
    // Hidden stems are not computed for it.
    Fixture g;
    g.Op.DayInnMode = 4;
    g.C.TPATG[2].fill(77);
    g.Run(MomentAt(2024, 4, 4, 15));
    EXPECT_EQ(g.C.TPATG[2][0], 77);
    EXPECT_NE(g.C.TPATG[3][0], 77);
}

TEST(CMDJPlate, UnknownModesActAsListed)
{
    const TCMDJMoment m = MomentAt(2023, 11, 2, 14);
    auto run = [&](auto set) {
        Fixture f;
        set(f.Op);
        f.Run(m);
        return f.C;
    };
    const auto tp0 = run([](TVadCMDJOp &o) { o.TPMode = 0; });
    const auto tp7 = run([](TVadCMDJOp &o) { o.TPMode = 7; });
    EXPECT_EQ(tp7.TP, tp0.TP);
    const auto s1 = run([](TVadCMDJOp &o) { o.CMDJStar9Mode = 1; });
    const auto s7 = run([](TVadCMDJOp &o) { o.CMDJStar9Mode = 7; });
    EXPECT_EQ(s7.CMDJStar9, s1.CMDJStar9);
    const auto d0 = run([](TVadCMDJOp &o) { o.DoorMode = 0; });
    const auto d9 = run([](TVadCMDJOp &o) { o.DoorMode = 9; });
    EXPECT_EQ(d9.Door, d0.Door);
    // Unknown god mode places no gods.
    Fixture f;
    f.Op.God8Mode = 9;
    for (auto &g : f.C.God8)
        g.fill(3);
    f.Run(m);
    for (const auto &g : f.C.God8)
        for (int v : g)
            EXPECT_EQ(v, 3);
}

TEST(CMDJPlate, FlyingHeavenPlateKeepsGui)
{
    for (int day = 1; day <= 28; ++day) {
        Fixture f;
        f.Op.TPMode = 1;
        f.Run(MomentAt(2022, 2, day, 6));
        for (int r = 0; r < 4; ++r) {
            std::array<int, 10> seen{};
            for (int v : f.C.TP[r])
                seen[v]++;
            EXPECT_EQ(seen[1], 0) << day << " chart " << r;
            for (int st : {0, 2, 3, 4, 5, 6, 7, 8, 9})
                EXPECT_EQ(seen[st], 1) << day << " chart " << r << " stem " << st;
        }
    }
}

TEST(CMDJPlate, EarthPlateStartsAtTheInning)
{
    Fixture f;
    f.Ask.UserInning = {0, 9, 4, 12};
    f.Run(MomentAt(2024, 6, 1, 12));
    // 戊 in the inning's palace (yang 1 in 坎, yin 1 in 坎, yang 5 in the centre, yin 4 in 巽).
    EXPECT_EQ(f.C.DPGon[0][5], 1);
    EXPECT_EQ(f.C.DPGon[1][5], 1);
    EXPECT_EQ(f.C.DPGon[2][5], 5);
    EXPECT_EQ(f.C.DPGon[3][5], 4);
    // Yang: 己 follows in the next palace; yin: 乙 follows.
    EXPECT_EQ(f.C.DP[0][2], 6);
    EXPECT_EQ(f.C.DP[1][2], 2);
}

TEST(CMDJPlate, TurningMovesOuterPalaces)
{
    const TCMDJMoment m = MomentAt(2024, 10, 10, 10);
    Fixture a;
    a.Run(m);
    Fixture b;
    b.Ask.GonStep = {0, 0, 0, 2};
    b.Run(m);
    // 坎 (ring 0) goes to 震 (ring 2); the centre stays.
    EXPECT_EQ(b.C.TP[3][3], a.C.TP[3][1]);
    EXPECT_EQ(b.C.DP[3][3], a.C.DP[3][1]);
    EXPECT_EQ(b.C.CMDJStar9[3][3], a.C.CMDJStar9[3][1]);
    EXPECT_EQ(b.C.Door[3][2], a.C.Door[3][0]);
    EXPECT_EQ(b.C.God8[3][2], a.C.God8[3][0]);
    EXPECT_EQ(b.C.TP[3][5], a.C.TP[3][5]);
    EXPECT_EQ(b.C.TPGon[3][b.C.TP[3][3]], 3);
    // Steps below 1 leave the chart as placed.
    for (int step : {0, -1, -6}) {
        Fixture c;
        c.Ask.GonStep = {0, 0, 0, step};
        c.Run(m);
        EXPECT_EQ(c.C.TP[3], a.C.TP[3]) << step;
        EXPECT_EQ(c.C.Door[3], a.C.Door[3]) << step;
    }
    // Hidden stems are not turned.
    EXPECT_EQ(b.C.TPATG[3], a.C.TPATG[3]);
}

TEST(CMDJPlate, FlyingDoorsAndGodsReadInRingNumbering)
{
    // Palace-order doors 休 死 傷 杜 中 開 驚 生 景 and nine gods 直符 螣蛇 太陰
    // 六合 勾陳 太常 朱雀 九地 九天 become ring doors and gods; 中 and 太常 none.
    const int doorRing[9] = {0, 5, 2, 3, -1, 7, 6, 1, 4};
    const int godRing[9] = {0, 1, 2, 3, 4, -1, 5, 6, 7};
    for (int doorMode : {1, 3})
        for (int godMode : {2, 3})
            for (int day = 1; day <= 10; ++day) {
                Fixture f;
                f.Op.DoorMode = doorMode;
                f.Op.God8Mode = godMode;
                f.Run(MomentAt(2020, 5, day, 14));
                for (int r = 0; r < 4; ++r)
                    for (int p = 0; p < 9; ++p) {
                        EXPECT_EQ(f.C.DoorAtGon(r, p), doorRing[f.C.Door[r][p]]);
                        EXPECT_EQ(f.C.GodAtGon(r, p), godRing[f.C.God8[r][p]]);
                    }
                // Where 中 and 太常 stand the luck has no door or god part.
                for (int p = 0; p < 9; ++p) {
                    if (p == 5)
                        continue;
                    const int base = TGLucky[f.C.TP[3][p]] + TGLucky[f.C.DP[3][p]] +
                                     CMDJStar9Lucky[f.C.CMDJStar9[3][p]];
                    const int d = doorRing[f.C.Door[3][p]];
                    const int g = godRing[f.C.God8[3][p]];
                    EXPECT_EQ(f.C.Lucky[p], base + (d < 0 ? 0 : DoorLucky[d]) + (g < 0 ? 0 : God8Lucky[g]));
                }
            }
}

// Each stem keeps its star, door and god when the chart turns, in the ring
// and in the flying placements.
TEST(CMDJPlate, TurningCarriesDoorsAndGodsWithTheirPalaces)
{
    struct Case {
        int door, god;
    };
    const Case cases[] = {{0, 0}, {1, 2}, {3, 3}, {2, 0}, {4, 1}, {0, 2}, {1, 0}};
    const TCMDJMoment m = MomentAt(2024, 10, 10, 10);
    for (const Case &x : cases)
        for (int k : {1, 2, 5}) {
            Fixture a, b;
            a.Op.DoorMode = b.Op.DoorMode = x.door;
            a.Op.God8Mode = b.Op.God8Mode = x.god;
            b.Ask.GonStep = {0, 0, 0, k};
            a.Run(m);
            b.Run(m);
            for (int n = 0; n < 8; ++n) {
                const int p = cmdj::S8(n);
                const int q = cmdj::S8(n + k);
                SCOPED_TRACE(testing::Message() << "door " << x.door << " god " << x.god << " step " << k
                                                << " ring " << n);
                EXPECT_EQ(b.C.TP[3][q], a.C.TP[3][p]);
                EXPECT_EQ(b.C.CMDJStar9[3][q], a.C.CMDJStar9[3][p]);
                EXPECT_EQ(b.C.DoorAtGon(3, q), a.C.DoorAtGon(3, p));
                EXPECT_EQ(b.C.GodAtGon(3, q), a.C.GodAtGon(3, p));
            }
            EXPECT_EQ(b.C.TP[3][5], a.C.TP[3][5]);
            if (x.door == 1 || x.door == 3) { // palace-indexed: the centre stays
                EXPECT_EQ(b.C.Door[3][5], a.C.Door[3][5]);
            }
        }
}

// The chief door (值使) read back where it lands is the chief door itself,
// whatever numbering the mode stores.
TEST(CMDJPlate, ChiefDoorReadsBackAtItsPalace)
{
    for (int mode = 0; mode <= 5; ++mode)
        for (int day = 1; day <= 28; day += 3)
            for (int hour : {1, 9, 15, 21}) {
                Fixture f;
                f.Op.DoorMode = mode;
                f.Run(MomentAt(2023, (day % 12) + 1, day, hour));
                for (int r = 0; r < 4; ++r) {
                    const int ges = f.C.Ges[r];
                    int chief = ges;
                    int at = f.C.GesGon[r];
                    if (mode == 1 || mode == 3) {
                        chief = Door9to8[ges] > 7 ? -1 : Door9to8[ges];
                    } else if (mode == 2 || mode == 4) {
                        chief = Door1to8[ges];
                        if (at == 5)
                            at = f.C.Inning[r] < 10 ? 8 : 2;
                    }
                    EXPECT_EQ(f.C.DoorAtGon(r, at), chief)
                        << "mode " << mode << " day " << day << " hour " << hour << " chart " << r;
                    if (chief >= 0 && at != 5) {
                        EXPECT_EQ(f.C.DoorRingPos(r, chief), GonToPos[at]);
                    }
                }
            }
}

TEST(CMDJPlate, StarsStayHomeWhenTheChiefReachesTheCentre)
{
    // Yang 5 puts 戊 in the centre; a 戊 pillar sends the chief star there.
    Fixture f;
    f.Op.CMDJStar9Mode = 3;
    f.Op.Gon5Mode = 2; // yang charts hosted in 艮
    f.Ask.UseFG = true;
    f.Ask.HandP4 = {PillarOf(5), PillarOf(5), PillarOf(5), PillarOf(5)};
    f.Ask.UserInning = {4, 4, 4, 4};
    f.Run(MomentAt(2024, 6, 1, 12));
    for (int r : {0, 1, 3})
        ASSERT_EQ(f.C.GeFuGon[r], 5);
    for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 9; ++p)
            EXPECT_EQ(f.C.CMDJStar9[r][p], p) << r;
    // The hour chart turns 天芮's ring (the centre's) onto the host.
    EXPECT_EQ(f.C.CMDJStar9[3][5], 5);
    EXPECT_EQ(f.C.CMDJStar9[3][8], 2);
}

TEST(CMDJPlate, GuideStemsOfAJiaPillar)
{
    for (int inn = 0; inn < 9; ++inn)
        for (int fg : {1, 11, 21, 31, 41, 51}) {
            Fixture f;
            f.Ask.UseFG = true;
            f.Ask.HandP4 = {PillarOf(fg), PillarOf(fg), PillarOf(fg), PillarOf(fg)};
            f.Ask.UserInning = {inn, inn, inn, inn};
            f.Run(MomentAt(2024, 6, 1, 12));
            for (int r : {0, 3}) {
                const auto &C = f.C;
                const int c = FloorMod(C.Inning[r] + 14 - C.GesGon[r], 9);
                std::array<int, 9> want{};
                for (int n = 0; n < 9; ++n)
                    want[(c + n) % 9] = TG36[n];
                // Heaven, earth and guide agreeing in 離 lay them again.
                if (C.TP[r][0] == C.DP[r][0] && C.DP[r][0] == want[0])
                    continue;
                EXPECT_EQ(C.TPETG[r], want) << inn << " " << fg;
            }
        }
}

TEST(CMDJRing, LuckOfTheCentreIsTheHosts)
{
    for (int g5 : {0, 1, 2})
        for (int day = 1; day < 20; day += 3) {
            Fixture f;
            f.Op.Gon5Mode = g5;
            f.Run(MomentAt(2021, 7, day, 16));
            EXPECT_EQ(f.C.Lucky[5], f.C.Lucky[Seat8ToPos8[f.C.Gon5Pos[3]]]);
        }
}

TEST(CMDJRing, MattersHoldAtMostTwoPalacesInRingOrder)
{
    for (int day = 1; day <= 28; ++day) {
        Fixture f;
        f.Ask.PersonSex = day % 2;
        f.Run(MomentAt(2019, 9, day, 20));
        for (int r = 0; r < 4; ++r)
            for (const QString &u : f.C.UsesPos[r]) {
                EXPECT_LE(u.size(), 2);
                int last = -1;
                for (QChar c : u) {
                    const int pal = c.unicode() - u'0';
                    ASSERT_GE(pal, 0);
                    ASSERT_LE(pal, 8);
                    const int pos = GonToPos[pal];
                    EXPECT_GT(pos, last);
                    last = pos;
                }
            }
    }
}

TEST(CMDJRing, NoPersonRecordMeansNoMatter14)
{
    for (int day = 1; day <= 28; ++day) {
        Fixture f;
        f.Ask.PersonSex = -1;
        f.Run(MomentAt(2018, 1, day, 4));
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(f.C.UsesPos[r][14].isEmpty());
    }
}

TEST(CMDJRing, LifePalacesAndAgeRanges)
{
    Fixture f;
    f.Ask.UserInning = {-1, -1, -1, 3}; // yang 4
    f.Ask.Sex = 1;
    f.Run(MomentAt(2024, 1, 10, 12));
    const int hb = f.C.Gon12[0];
    EXPECT_EQ(f.C.Gon12[12], -1);
    for (int e = 0; e < 12; ++e)
        EXPECT_EQ(f.C.Gon12[e], (hb - e + 12) % 12);
    // yang 4: c = 4, start in 巽 (4), forward for a man in a yang chart.
    EXPECT_EQ(f.C.DaSe[4], 4);
    EXPECT_EQ(f.C.DaSe[5], 14);
    EXPECT_EQ(f.C.DaSe[3], 84);
    f.Ask.Sex = 0;
    f.Run(MomentAt(2024, 1, 10, 12));
    EXPECT_EQ(f.C.DaSe[3], 14);
    // Inning 2 gives c = 2; inning 1 gives 10, not 1.
    f.Ask.UserInning = {-1, -1, -1, 0};
    f.Run(MomentAt(2024, 1, 10, 12));
    EXPECT_EQ(f.C.DaSe[1], 10);
}

} // namespace

// Two hour charts worked by hand (palaces 0 離 1 坎 2 坤 3 震 4 巽 5 中 6 乾
// 7 兌 8 艮; stems 0 癸 .. 9 壬; stars by home palace; doors and gods by ring
// position 0 坎 1 艮 2 震 3 巽 4 離 5 坤 6 兌 7 乾).
//
// 2024-02-10 庚午 hour, yang 2: earth 坤戊 震己 巽庚 中辛 乾壬 兌癸 艮丁 離丙 坎乙.
// 甲子 leads the decade: chief star 天芮 (坤) goes to the hour stem 庚 at 巽,
// two ring steps back; the chief door 死 counts six hours from 坤 to 艮, four
// ring steps on. Gods run clockwise from 巽.
TEST(CMDJHandChart, YangTwoAtNoon)
{
    Fixture f;
    f.Run(MomentAt(2024, 2, 10, 12));
    ASSERT_EQ(f.C.Inning[3], 2);
    EXPECT_EQ(f.C.DP[3], (std::array<int, 9>{3, 2, 5, 6, 7, 8, 9, 0, 4}));
    EXPECT_EQ(f.C.TP[3], (std::array<int, 9>{0, 6, 9, 3, 5, 8, 4, 2, 7}));
    EXPECT_EQ(f.C.CMDJStar9[3], (std::array<int, 9>{7, 3, 6, 0, 2, 5, 8, 1, 4}));
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(f.C.DoorAtPos(3, n), (n + 4) % 8) << n; // 景 死 驚 開 休 生 傷 杜
        EXPECT_EQ(f.C.GodAtPos(3, n), (n + 5) % 8) << n;  // 朱雀 九地 九天 直符 ...
    }
    EXPECT_EQ(f.C.GeFu[3], 2);    // 天芮
    EXPECT_EQ(f.C.GeFuGon[3], 4); // at 巽
    EXPECT_EQ(f.C.Ges[3], 5);     // 死
    EXPECT_EQ(f.C.GesGon[3], 8);  // at 艮

    // Flying doors and nine gods: 死 flies from 艮 in palace order (艮 離 坎
    // 坤 震 巽 中 乾 兌 get 死 傷 杜 中 開 驚 生 景 休); the nine gods from 巽.
    Fixture g;
    g.Op.DoorMode = 1;
    g.Op.God8Mode = 2;
    g.Run(MomentAt(2024, 2, 10, 12));
    const int doors[9] = {2, 3, -1, 7, 6, 1, 4, 0, 5};
    const int gods[9] = {-1, 5, 6, 7, 0, 1, 2, 3, 4}; // 太常 at 離 has no ring god
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(g.C.DoorAtGon(3, p), doors[p]) << p;
        EXPECT_EQ(g.C.GodAtGon(3, p), gods[p]) << p;
    }
    EXPECT_EQ(g.C.DoorRingPos(3, 5), 1); // 死 at 艮

    // Flying heaven plate: 戊 enters 巽, then 己 庚 辛 壬 癸 丁 丙 乙 in palace order.
    Fixture h;
    h.Op.TPMode = 2;
    h.Run(MomentAt(2024, 2, 10, 12));
    EXPECT_EQ(h.C.TP[3], (std::array<int, 9>{0, 4, 3, 2, 5, 6, 7, 8, 9}));
}

// 2024-07-10 壬午 hour, yin 5: earth 中戊 巽己 震庚 坤辛 坎壬 離癸 艮丁 兌丙 乾乙.
// 甲戌 leads: chief star 天輔 (巽) goes to 壬 at 坎, three ring steps back;
// the chief door 杜 counts eight hours back from 巽 to the centre and stands
// at 坤, its host. Gods run counter-clockwise from 坎.
TEST(CMDJHandChart, YinFiveAtNoon)
{
    Fixture f;
    f.Run(MomentAt(2024, 7, 10, 12));
    ASSERT_EQ(f.C.Inning[3], 15);
    EXPECT_EQ(f.C.DP[3], (std::array<int, 9>{0, 9, 8, 7, 6, 5, 2, 3, 4}));
    EXPECT_EQ(f.C.TP[3], (std::array<int, 9>{2, 6, 9, 8, 3, 5, 7, 4, 0}));
    EXPECT_EQ(f.C.CMDJStar9[3], (std::array<int, 9>{6, 4, 1, 2, 7, 5, 3, 8, 0}));
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(f.C.DoorAtPos(3, n), (n + 6) % 8) << n; // 驚 開 休 生 傷 杜 景 死
        EXPECT_EQ(f.C.GodAtPos(3, n), (8 - n) % 8) << n;  // 直符 九天 九地 ...
    }
    EXPECT_EQ(f.C.GeFu[3], 4);    // 天輔
    EXPECT_EQ(f.C.GeFuGon[3], 1); // at 坎
    EXPECT_EQ(f.C.Ges[3], 3);     // 杜
    EXPECT_EQ(f.C.GesGon[3], 5);  // the centre, shown at 坤
    EXPECT_EQ(f.C.DoorAtGon(3, 2), 3);
}

// Leap method around 大雪 2024 (clock UT+8, lead 9 days). The upper-yuan
// heads (甲子 己卯 甲午 己酉 days) fall every 15 days: 2023-12-17 己酉 led
// the winter solstice (12-22 11:27) by 5 days, 2024-06-14 己酉 led the summer
// solstice (06-21 04:51) by 7; 180 days on, 2024-12-11 己酉 would lead the
// winter solstice (12-21 17:20) by 10 days 17 hours, more than 9: 大雪 runs
// again from 12-11 and 冬至 starts at 12-26 甲子, 小寒 at 2025-01-10 己卯.
// Five days per yuan; 大雪 yin 4 7 1, 冬至 yang 1 7 4, 小寒 yang 2 8 5.
TEST(CMDJInning, LeapRepeatsHeavySnowIn2024)
{
    struct Case {
        int Y, M, D, Inning;
    };
    const Case cases[] = {
        {2024, 11, 25, 12}, // 小雪 lower yuan (yin 2)
        {2024, 11, 26, 14}, {2024, 11, 30, 14}, {2024, 12, 1, 17}, {2024, 12, 6, 11}, {2024, 12, 10, 11},
        // repeated 大雪
        {2024, 12, 11, 14}, {2024, 12, 15, 14}, {2024, 12, 16, 17}, {2024, 12, 21, 11}, {2024, 12, 25, 11},
        // 冬至
        {2024, 12, 26, 1}, {2024, 12, 30, 1}, {2024, 12, 31, 7}, {2025, 1, 5, 4}, {2025, 1, 9, 4},
        // 小寒
        {2025, 1, 10, 2}, {2025, 1, 15, 8}, {2025, 1, 20, 5},
    };
    TVadCMDJOp op(nullptr);
    op.DayInnMode = 0;
    for (const Case &c : cases) {
        for (int hour : {0, 12, 22}) {
            TVadCMDJCharts chart;
            TCMDJAsk ask;
            chart.AccCharts(op, MomentAt(c.Y, c.M, c.D, hour), ask);
            EXPECT_EQ(chart.Inning[3], c.Inning) << c.Y << "-" << c.M << "-" << c.D << " " << hour;
        }
    }
}

// Day innings around the winter solstice of 2024 (12-21 17:20). The 甲子
// days nearest the solstices are 2024-06-29 (yin 9 counting down) and
// 2024-12-26 (yang 1 counting up); the split method starts 陰6 at the 甲子
// after 霜降 and 陽1 at the 甲子 after 冬至, one step a day.
TEST(CMDJInning, DayInningsAroundTheWinterSolstice)
{
    struct Case {
        int Mode, Y, M, D, Inning;
    };
    const Case cases[] = {
        // split method: 戊午 (55) before the solstice: 6 - 54 -> yin 6
        {1, 2024, 12, 20, 16}, {1, 2024, 12, 26, 1}, {1, 2024, 12, 27, 2},
        // from the nearest 甲子, day by day: 174 and 179 days after 06-29
        {2, 2024, 12, 20, 16}, {2, 2024, 12, 25, 11}, {2, 2024, 12, 26, 1},
        {2, 2024, 12, 27, 2}, {2, 2025, 1, 3, 0}, {2, 2025, 1, 4, 1},
        // twenty days a step
        {3, 2024, 12, 20, 11}, {3, 2024, 12, 26, 1}, {3, 2025, 1, 14, 1}, {3, 2025, 1, 15, 2},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.Op.DayInnMode = c.Mode;
        f.Run(MomentAt(c.Y, c.M, c.D, 12));
        EXPECT_EQ(f.C.Inning[2], c.Inning) << c.Mode << " " << c.Y << "-" << c.M << "-" << c.D;
    }
}

// Month innings by the year: five-year groups of the cycle (甲辰 2024 and
// 乙巳 2025 in the ninth group: yin 7; 己酉 2029 yin 1; 甲寅 2034 yin 4) and
// the year-number rule (2024: c = 2050 div 5 mod 9 = 5, 5 div 3 + 30 + 1 = 32:
// yang 5; 2019: c = 4, yang 8; 2034: c = 7, 2 + 42 + 1 = 45: yang 9).
TEST(CMDJInning, MonthInnings)
{
    struct Case {
        int Mode, Year, Inning;
    };
    const Case cases[] = {{0, 2024, 17}, {0, 2025, 17}, {0, 2029, 11}, {0, 2034, 14}, {3, 2024, 5}, {3, 2019, 8}, {3, 2034, 0}};
    for (const Case &c : cases) {
        Fixture f;
        f.Op.MonthInnMode = c.Mode;
        f.Run(MomentAt(c.Year, 6, 1, 12));
        EXPECT_EQ(f.C.Inning[1], c.Inning) << c.Mode << " " << c.Year;
    }
}

// The ends of the term table. The first days of year 1 lie in the winter
// solstice of year 0 (about 12-22/23, outside the table): 01-03 and 01-05
// are in its lower yuan (e = 2): 茅山 yang 1 + 12 -> 4; ten hours a yuan with
// the noon hour's decade (庚午 0, 甲午 3): 4 and 7. From 小寒 (01-06) on,
// the table's own term: upper yuan of 小寒, yang 2 (ten hours: + decade).
// After the last winter solstice (3000-12-22) the 甲子 nearest it is
// 3000-12-10: 12-25 is day 15 (yang 7; twenty-day steps: yang 1) and 12-31
// day 21 (yang 4; yang 2), never a yin count.
TEST(CMDJInning, FirstAndLastDaysOfTheTermTable)
{
    struct Case {
        int InnMode, DayInnMode, Y, M, D, Hour, Day;
    };
    const Case cases[] = {
        {4, 1, 1, 1, 3, 4, -1}, {4, 1, 1, 1, 5, 4, -1}, {3, 1, 1, 1, 3, 4, -1}, {3, 1, 1, 1, 5, 7, -1},
        {4, 1, 1, 1, 7, 2, -1}, {3, 1, 1, 1, 7, 7, -1}, // 戊午 hour: decade 5
        {2, 2, 3000, 12, 25, -1, 7}, {2, 2, 3000, 12, 31, -1, 4},
        {2, 3, 3000, 12, 25, -1, 1}, {2, 3, 3000, 12, 31, -1, 2},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.Op.InnMode = c.InnMode;
        f.Op.DayInnMode = c.DayInnMode;
        const TCMDJMoment m = MomentAt(c.Y, c.M, c.D, 12);
        f.Run(m);
        if (c.Hour >= 0)
            EXPECT_EQ(f.C.Inning[3], c.Hour) << c.InnMode << " " << c.Y << "-" << c.M << "-" << c.D;
        if (c.Day >= 0)
            EXPECT_EQ(f.C.Inning[2], c.Day) << c.DayInnMode << " " << c.Y << "-" << c.M << "-" << c.D;
    }
}

// Pattern codes of the 2024-02-10 午 chart (yang 2) under the three layout
// rules. Heaven: 離癸 坎己 坤壬 震丙 巽戊 中辛 乾丁 兌乙 艮庚; earth: 離丙 坎乙
// 坤戊 震己 巽庚 中辛 乾壬 兌癸 艮丁; chief door at 艮.
//  玉女守門 "2": H(丁) is 乾, not 艮; only rule 1 adds 艮 = E(丁): at 艮.
//  丁奇得使 "5": rules 0, 2: H(丁) = E(壬) = 乾; rule 1 wants 巽 or 艮.
//  丙奇旺相 "P": H(丙) = 震. 六儀擊刑 "\": H(庚) = 艮. 天盤入墓 "x": H(庚) = 艮.
//  青龍返首, 飛鳥跌穴, 三吉, 奇墓 nowhere.
TEST(CMDJLayout, PatternCodesOfTheYangTwoChart)
{
    for (int mode : {0, 1, 2}) {
        Fixture f;
        f.Op.LayoutMode = mode;
        f.Run(MomentAt(2024, 2, 10, 12));
        const auto &L = f.C.Layout[3];
        EXPECT_EQ(L[8].contains(u'2'), mode == 1) << mode;
        EXPECT_EQ(L[6].contains(u'5'), mode != 1) << mode;
        EXPECT_TRUE(L[3].contains(u'P')) << mode;
        EXPECT_TRUE(L[8].contains(u'\\')) << mode;
        EXPECT_TRUE(L[8].contains(u'x')) << mode;
        for (int p = 0; p < 9; ++p) {
            for (QChar code : {u'0', u'1', u'S', u'l'})
                EXPECT_FALSE(L[p].contains(code)) << mode << " palace " << p << " " << int(code.unicode());
            if (p != 8)
                EXPECT_FALSE(L[p].contains(u'2')) << mode << " palace " << p;
        }
    }
}
