// Every placement mode against moments of several years, unknown values
// included: every result stays inside the numbering its readers index with.
#include "engines/cmdj/FateCMDJCharts.h"
#include "engines/cmdj/FateCMDJOp.h"

#include "CMDJTestUtil.h"

#include <gtest/gtest.h>

using namespace cmdjtest;

namespace {

// Both ends count as inside, so a caller passes the smallest and largest index its table accepts.
bool In(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Returns a description of the first value out of range, or empty.
std::string CheckRanges(const TVadCMDJCharts &C)
{
    // Builds text such as "Door[2][4] = 9". Where one test covers several arrays, the value
    // printed comes from the first of them, whichever one failed.
    auto bad = [](const char *what, int r, int i, int v) {
        return std::string(what) + "[" + std::to_string(r) + "][" + std::to_string(i) + "] = " + std::to_string(v);
    };
    for (int r = 0; r < 4; ++r) {
        const int inn = C.Inning[r];
        // Two separate blocks are accepted, 0 to 8 and 10 to 18. A 9 between them is an error, so
        // this can't be folded into a single range check.
        if (!In(inn, 0, 8) && !In(inn, 10, 18))
            return bad("Inning", r, 0, inn);
        if (!In(C.Gon5Pos[r], 0, 7))
            return bad("Gon5Pos", r, 0, C.Gon5Pos[r]);
        for (int p = 0; p < 9; ++p) {
            // 0 may stand in DP and TP, but 1 may not, which leaves 0 and 2 to 9. TPETG below has
            // no such gap and accepts 1.
            if (!In(C.DP[r][p], 0, 9) || C.DP[r][p] == 1)
                return bad("DP", r, p, C.DP[r][p]);
            if (!In(C.TP[r][p], 0, 9) || C.TP[r][p] == 1)
                return bad("TP", r, p, C.TP[r][p]);
            if (!In(C.TPETG[r][p], 0, 9))
                return bad("TPETG", r, p, C.TPETG[r][p]);
            if (!In(C.CMDJStar9[r][p], 0, 8))
                return bad("CMDJStar9", r, p, C.CMDJStar9[r][p]);
            if (!In(C.Door[r][p], 0, 8))
                return bad("Door", r, p, C.Door[r][p]);
            if (!In(C.God8[r][p], 0, 8))
                return bad("God8", r, p, C.God8[r][p]);
            if (!In(C.Gon9[r][p], 0, 8))
                return bad("Gon9", r, p, C.Gon9[r][p]);
            if (!In(C.BranGod[r][p], 0, 11))
                return bad("BranGod", r, p, C.BranGod[r][p]);
            if (!In(C.TPFDG[r][p], 0, 11) || !In(C.DPFDG[r][p], 0, 11) || !In(C.ZPFDG[r][p], 0, 11))
                return bad("FDG", r, p, C.TPFDG[r][p]);
            // Neither count may be negative, and their sum may not pass 80, so 50 with 31 fails
            // although each number alone would pass.
            if (C.GS[r][p] < 0 || C.BS[r][p] < 0 || C.GS[r][p] + C.BS[r][p] > 80)
                return bad("GS", r, p, C.GS[r][p]);
        }
        // Six single values per chart share the tag "palace". The message gives the chart and the
        // value, not which of the six it was.
        for (int x : {C.GeFu[r], C.GeFuGon[r], C.GesGon[r], C.YiMaGon[r], C.FGeFu[r], C.PGeFu[r]})
            if (!In(x, 0, 8))
                return bad("palace", r, 0, x);
        if (!In(C.Ges[r], 0, 8))
            return bad("Ges", r, 0, C.Ges[r]);
        // Each of the ten stems has a place in two numberings: 0 to 8 in the Gon arrays and 0 to 7
        // in the Pos arrays. An 8 is therefore valid in TPGon but not in TPPos.
        for (int st = 0; st < 10; ++st)
            if (!In(C.TPGon[r][st], 0, 8) || !In(C.DPGon[r][st], 0, 8) || !In(C.TPPos[r][st], 0, 7) ||
                !In(C.DPPos[r][st], 0, 7))
                return bad("stem places", r, st, C.TPGon[r][st]);
        for (int n = 0; n < 8; ++n) {
            // Looking up what stands at a ring position may answer -1, so a reader has to test for
            // it before indexing. The reverse lookups below may not be negative, but they may
            // reach 8.
            if (!In(C.DoorAtPos(r, n), -1, 7) || !In(C.GodAtPos(r, n), -1, 7))
                return bad("ring door/god", r, n, C.DoorAtPos(r, n));
            if (!In(C.DoorRingPos(r, n), 0, 8) || !In(C.GodRingPos(r, n), 0, 8))
                return bad("ring pos", r, n, C.DoorRingPos(r, n));
        }
        // Layout holds characters, compared here by code unit. Any character from '0' up to 'y'
        // passes, including the signs that lie between digits and letters; an empty entry passes
        // too.
        for (int i = 0; i < 12; ++i)
            for (QChar c : C.Layout[r][i])
                if (!In(c.unicode(), u'0', u'y'))
                    return bad("Layout", r, i, c.unicode());
        // An entry holds at most two characters, each a digit from '0' to '8'. An empty entry
        // passes both tests.
        for (const QString &u : C.UsesPos[r]) {
            if (u.size() > 2)
                return bad("UsesPos size", r, 0, int(u.size()));
            for (QChar c : u)
                if (!In(c.unicode(), u'0', u'8'))
                    return bad("UsesPos", r, 0, c.unicode());
        }
    }
    for (int i = 0; i < 12; ++i) {
        for (int v : {C.GonT[i], C.GonD[i], C.GonG[i], C.GonCe[i], C.GonD4h[i], C.GonDsm[i], C.Gon12[i], C.God12[i]})
            if (!In(v, 0, 11))
                return bad("ring", 0, i, v);
        // GonCS has four rows of twelve, so the row comes first, unlike the single rings checked
        // just above.
        for (int k = 0; k < 4; ++k)
            if (!In(C.GonCS[k][i], 0, 11))
                return bad("GonCS", k, i, C.GonCS[k][i]);
    }
    for (int p = 0; p < 9; ++p) {
        // Lucky may take 13 values, one more than the twelve-part rings, so a table read with it
        // needs 13 entries.
        if (!In(C.Lucky[p], 0, 12))
            return bad("Lucky", 0, p, C.Lucky[p]);
        // DaSe counts from 1, so a 0 left in place is reported.
        if (!In(C.DaSe[p], 1, 90))
            return bad("DaSe", 0, p, C.DaSe[p]);
    }
    if (!In(C.GuiDG, 0, 11) || !In(C.GuiDsmDG, 0, 11))
        return bad("GuiDG", 0, 0, C.GuiDG);
    // The empty string means that no value was out of range; the sweep below asserts on exactly
    // that.
    return {};
}

TEST(CMDJSweep, AllPlacementModesStayInRange)
{
    // The moments run from year 1 to year 3000 and include 1582-10-15, the first day of the
    // Gregorian calendar, and 23:30, where the day may already count as the next one.
    const TCMDJMoment moments[] = {
        MomentAt(1, 3, 1, 5),       MomentAt(2, 7, 15, 12),    MomentAt(1582, 10, 15, 0),
        MomentAt(1900, 1, 1, 23, 30), MomentAt(1984, 2, 4, 11), MomentAt(2024, 6, 21, 4),
        MomentAt(2024, 12, 21, 17), MomentAt(2999, 12, 20, 9),  MomentAt(3000, 11, 1, 13),
    };
    TVadCMDJOp op(nullptr);
    // One charts object serves the whole sweep, so each calculation starts on top of the values
    // the previous run left there.
    TVadCMDJCharts c;
    TCMDJAsk ask;
    ask.PersonSex = 1;
    int runs = 0;
    // The fixed seed makes each execution draw the same options, so a failing run number can be
    // reproduced. Adding or removing a draw shifts the options of the runs after it.
    unsigned seed = 12345;
    // Returns 0 to n - 1; n must be above zero. Unsigned arithmetic wraps without undefined
    // behaviour, and the shift uses the upper bits, since the low bits of such a generator repeat
    // quickly.
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    for (int door = -1; door <= 7; ++door)
        for (int god = -1; god <= 7; ++god)
            for (int tp = 0; tp <= 4; ++tp)
                for (int star = 0; star <= 5; ++star)
                    for (int gon5 = 0; gon5 <= 3; ++gon5) {
                        op.DoorMode = door;
                        op.God8Mode = god;
                        op.TPMode = tp;
                        op.CMDJStar9Mode = star;
                        op.Gon5Mode = gon5;
                        // The other rules vary with every run.
                        op.InnMode = rnd(7);
                        op.DayInnMode = rnd(7);
                        op.YearInnMode = rnd(4);
                        op.MonthInnMode = rnd(5);
                        op.DoorStar9Mode = rnd(2);
                        op.LayoutMode = rnd(3);
                        op.Gon9Mode = rnd(3);
                        op.YiMaMode = rnd(3);
                        op.GuiMode = rnd(3);
                        op.ATGMode = rnd(2);
                        op.ShowATG = rnd(4);
                        op.InnDay = rnd(2) ? 9.0 : 8.0;
                        ask.UseFG = rnd(4) == 0;
                        // Pillars are drawn on every run, though UseFG is on in only about one of
                        // four. Braced initialisers are evaluated from left to right, so the four
                        // draws keep their order.
                        ask.HandP4 = {PillarOf(rnd(60)), PillarOf(rnd(60)), PillarOf(rnd(60)), PillarOf(rnd(60))};
                        // Gives -2 to 9, so values on both sides of the palace range 0 to 8 are
                        // tried.
                        ask.UserGon5 = rnd(12) - 2;
                        for (int r = 0; r < 4; ++r) {
                            // About one chart in three gets a user inning from 0 to 17; the others
                            // get -1, the value a new TMyCMDJ record starts with.
                            ask.UserInning[r] = rnd(3) == 0 ? rnd(18) : -1;
                            ask.GonStep[r] = rnd(10) - 2;
                        }
                        ask.Sex = rnd(2);
                        c.VadMpCMDJType = TVadMpCMDJType(rnd(4));
                        // Taken before runs is increased, so run 0 uses the first moment and run 9
                        // the first again.
                        const TCMDJMoment &m = moments[runs % std::size(moments)];
                        c.AccCharts(op, m, ask);
                        ++runs;
                        const std::string err = CheckRanges(c);
                        // The first failure ends the sweep. The run number printed is already
                        // increased, so run 10 used moments[9 % 9], the first moment.
                        ASSERT_TRUE(err.empty()) << err << " door " << door << " god " << god << " tp " << tp
                                                 << " star " << star << " gon5 " << gon5 << " run " << runs;
                    }
    // The product is 9720. A loop bound changed without this line shows up here.
    EXPECT_EQ(runs, 9 * 9 * 5 * 6 * 4);
}

} // namespace
