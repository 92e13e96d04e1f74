// Hidden stems, ten gods, life stages, derived pillars and spirit stars.
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Func.h"

#include <gtest/gtest.h>

#include <climits>

// Checks the calculations on stems and branches: ten gods, hidden stems, life stages, derived
// pillars and stars. Some expectations are fixed rows; others are worked out again in the test
// from elements, polarity or a second table. Several functions wrap a stem or branch that exceeds
// its cycle, and many answer -1 when given -1. The tests stand alone except for those on
// DgHideDataShow, which change a shared table and rely on their fixture to restore it.
TEST(FateTenGods, SpecimenCases)
{
    struct { int z, s, god; } rows[] = {
        {0, 0, 1}, {10, 9, 2}, {-1, 3, -1}, {3, -1, -1},
        // 甲 sees 甲 .. 癸
        {1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {1, 4, 4}, {1, 5, 5}, {1, 6, 6}, {1, 7, 7}, {1, 8, 8}, {1, 9, 9}, {1, 0, 0},
        // 乙 sees 甲, 丙, 丁, 壬, 癸
        {2, 1, 2}, {2, 3, 4}, {2, 4, 3}, {2, 9, 0}, {2, 0, 9},
    };
    for (auto r : rows)
        EXPECT_EQ(AccTenStar(r.z, r.s), r.god) << r.z << " sees " << r.s;
}

TEST(FateTenGods, MatchesElementAndPolarity)
{
    // The god follows from how the two elements relate and whether the
    // polarities agree; checks every pair of stems.
    for (int z = 0; z < 10; ++z) {
        for (int s = 0; s < 10; ++s) {
            const int ez = TGFive(z), es = TGFive(s);
            const bool same = z % 2 == s % 2;
            // Two elements relate in five ways, and the final else is the one left over, where the
            // seen stem's element beats that of z. 甲 (1) sees 庚 (7) in this way; both are odd, so
            // the god is 7.
            int god;
            if (FiveGrow(es) == ez)
                god = same ? 9 : 0;
            else if (es == ez)
                god = same ? 1 : 2;
            else if (FiveGrow(ez) == es)
                god = same ? 3 : 4;
            else if (FiveBeat(ez) == es)
                god = same ? 5 : 6;
            else
                god = same ? 7 : 8;
            EXPECT_EQ(AccTenStar(z, s), god) << z << " sees " << s;
            EXPECT_EQ(AccTenStarBack(z, god), s) << z << " god " << god;
            EXPECT_EQ(AccTenStarFive(z, god), es);
        }
    }
    EXPECT_EQ(AccTenStarBack(1, 0), 0);
    EXPECT_EQ(AccTenStarBack(2, 9), 0);
    EXPECT_EQ(AccTenStarBack(-1, 0), -1);
}

TEST(FateTenGods, GroupsAndFlow)
{
    // The index is the god, with 0 as the tenth, so gods 9 and 0 form one group although they
    // stand at opposite ends of the array.
    const int group[10] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 0};
    const int inOut[10] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
    for (int s = 0; s < 10; ++s) {
        EXPECT_EQ(TenStarType(s), group[s]) << s;
        EXPECT_EQ(InOutType(s), inOut[s]) << s;
    }
    EXPECT_EQ(TenStarType(-1), -1);
    EXPECT_EQ(InOutType(-1), 0);

    const int sus[5] = {3, 1, 4, 1, 0};
    // The function looks for the element and returns its first position: 1 stands at positions 1
    // and 3 and gives 1. A missing element gives 0, the same answer as a match in first place.
    EXPECT_EQ(FiveToSUS(1, sus), 1);
    EXPECT_EQ(FiveToSUS(0, sus), 4);
    EXPECT_EQ(FiveToSUS(7, sus), 0);
}

TEST(FateHiddenStems, TablesAndShares)
{
    EXPECT_EQ(DgHideBase(0, 2), -1);
    EXPECT_EQ(DgHideBase(12, 0), 9);
    EXPECT_EQ(DgHideBase(2, 4), 0); // position reduced mod 3
    EXPECT_EQ(DgHideBase(-1, 0), -1);
    EXPECT_EQ(DgHideBase(1, -1), -1);
    for (int d = 0; d < 12; ++d) {
        // the main hidden stem carries the branch's own element
        EXPECT_EQ(TGFive(DgHideBase(d, 0)), DGFive(d)) << d;
        int stems = 0, share = 0;
        for (int i = 0; i < 3; ++i) {
            if (DgHideBase(d, i) >= 0)
                ++stems;
            share += DgHideWon1(d, i);
            // Shares and stems must fill the same positions; otherwise the total of 100 could come
            // out right with weight on an empty slot.
            EXPECT_EQ(DgHideWon1(d, i) > 0, DgHideBase(d, i) >= 0) << d << "," << i;
        }
        EXPECT_EQ(share, 100) << d;
        // Position 3 earns nothing here, whereas DgHideBase reduces the position by three.
        // DgHideWon_New wraps as well: branch 13, position 3 reads as branch 1, position 0.
        EXPECT_EQ(DgHideWon1(d, 3), 0);
        EXPECT_EQ(DgHideWon_New(d, 0) + DgHideWon_New(d, 1) + DgHideWon_New(d, 2), 10) << d;
    }
    EXPECT_EQ(DgHideWon1(1, 1), 0);
    EXPECT_EQ(DgHideWon1(2, 2), 15);
    EXPECT_EQ(DgHideWon1(0, 0), 70);
    EXPECT_EQ(DgHideWon1(12, 0), 0);
    EXPECT_EQ(DgHideWon_New(1, 0), 10); // ':' is ten tenths
    EXPECT_EQ(DgHideWon_New(13, 3), 10);
    EXPECT_EQ(DgHideWon_New(-1, 0), 0);
    EXPECT_EQ(DgHideWon_Old(2, 2), 8);
    EXPECT_EQ(DgHideWon_Old(0, 2), -1);
    EXPECT_EQ(DgHideWon_Old(12, 0), -1);
    EXPECT_EQ(DgHideWon_Old(0, 3), -1);
}

// DgHideDataShow is process-wide: every test that changes it puts it back.
class DgHideShowTable : public ::testing::Test {
protected:
    // This runs after each test of the fixture, even when a fatal assertion ended it early, so a
    // changed entry does not reach the next one.
    void TearDown() override
    {
        for (int d = 0; d < 12; ++d)
            DgHideDataShow[d] = DgHideDataBase[d].toString();
    }
};

TEST_F(DgHideShowTable, StartsEqualToTheClassicalTable)
{
    for (int d = 0; d < 12; ++d) {
        EXPECT_EQ(DgHideDataShow[d], DgHideDataBase[d].toString());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(DgHideShow(d, i), DgHideBase(d, i));
    }
}

TEST_F(DgHideShowTable, AcceptsOnlyThreeDigitsOrDashes)
{
    struct { const char16_t *text; bool taken; int s0, s1, s2; } rows[] = {
        {u"15-", true, 1, 5, -1},
        {u"---", true, -1, -1, -1},
        {u"999", true, 9, 9, 9},
        {u"ab-", false, 6, 0, 8},  // falls back to 丑's classical entry
        {u"15", false, 6, 0, 8},
        {u"1234", false, 6, 0, 8},
        {u"", false, 6, 0, 8},
        {u"1:5", false, 6, 0, 8},
        {u"１２３", false, 6, 0, 8}, // full-width digits are not digits here
    };
    for (auto r : rows) {
        // A legal entry that differs from the classical one goes in first. A refused text must
        // then replace it with 6, 0, 8 and not leave 1, 3, 5 standing.
        DgHideDataShow[2] = QStringLiteral("135");
        EXPECT_EQ(SetDgHideDataShow(2, QStringView(r.text)), r.taken) << QString::fromUtf16(r.text).toStdString();
        EXPECT_EQ(DgHideShow(2, 0), r.s0);
        EXPECT_EQ(DgHideShow(2, 1), r.s1);
        EXPECT_EQ(DgHideShow(2, 2), r.s2);
        EXPECT_EQ(DgHideBase(2, 0), 6); // the classical table never changes
    }
    EXPECT_FALSE(SetDgHideDataShow(12, u"123"));
    EXPECT_FALSE(SetDgHideDataShow(-1, u"123"));
}

TEST_F(DgHideShowTable, MalformedEntryWrittenDirectlyDoesNotThrow)
{
    // Writers that bypass SetDgHideDataShow: the reader falls back per entry.
    DgHideDataShow[5] = QStringLiteral("x");
    DgHideDataShow[6] = QString();
    // One bad character rejects the whole entry: the valid leading 7 is not used on its own.
    DgHideDataShow[7] = QStringLiteral("7?-");
    DgHideDataShow[8] = QStringLiteral("012");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(DgHideShow(5, i));
        EXPECT_EQ(DgHideShow(5, i), DgHideBase(5, i));
        EXPECT_EQ(DgHideShow(6, i), DgHideBase(6, i));
        EXPECT_EQ(DgHideShow(7, i), DgHideBase(7, i));
        EXPECT_EQ(DgHideShow(8, i), i);
    }
    EXPECT_EQ(DgHideShow(-1, 0), -1);
}

TEST(FateDerivedPillars, HourStemVoidAndDecade)
{
    struct { int stem, bran, hourStem; } rat[] = {
        {1, 1, 1}, {1, 0, 2}, {0, 1, 9}, {6, 1, 1}, {2, 1, 3}, {3, 1, 5}, {4, 1, 7}, {5, 1, 9}, {1, 12, 2},
        {-1, 1, -1}, {1, -1, -1},
    };
    // The hour stem counts on from the 子 hour: a 甲 day starts at 1, so 亥, eleven branches later,
    // reaches 12, less 10, stem 2. 亥 may be passed as 0 or as 12.
    for (auto r : rat)
        EXPECT_EQ(Rat5(r.stem, r.bran), r.hourStem) << r.stem << "," << r.bran;

    struct { int fg, die, first; } dec[] = {
        {1, 11, 1}, {10, 11, 1}, {11, 9, 11}, {51, 1, 51}, {0, 1, 51}, {59, 1, 51}, {60, 1, 51}, {-1, -1, -1},
    };
    // A decade's ten pillars use ten of the twelve branches. Pillars 11 to 20 use 11, 0 and 1 to
    // 8, so 9 and 10 are void and SpaceDie returns the first of them. 0 counts as pillar 60, hence
    // its decade starts at 51.
    for (auto r : dec) {
        EXPECT_EQ(SpaceDie(r.fg), r.die) << r.fg;
        EXPECT_EQ(FGFirst(r.fg), r.first) << r.fg;
    }
    // the two void branches are the ones the decade's ten stems never reach
    for (int fg = 0; fg < 60; ++fg) {
        const int v1 = SpaceDie(fg), v2 = (v1 + 1) % 12;
        const int head = FGFirst(fg);
        for (int k = 0; k < 10; ++k) {
            const int b = (head + k) % 12;
            EXPECT_TRUE(b != v1 && b != v2) << fg;
        }
    }
    EXPECT_EQ(SpaceDie1(1, 1), 3);
    EXPECT_EQ(SpaceDie1(-1, 1), -1);

    // conception pillar: stem + 1, branch + 3
    EXPECT_EQ(AccTaiUan(1, 3), TDto60(2, 6));
    EXPECT_EQ(AccTaiUan(9, 11), TDto60(0, 2));
    EXPECT_EQ(AccTaiUan(-1, 3), -1);
}

TEST(FateStars, SalaryNobleBladeAndBackHead)
{
    const int salary[10] = {1, 3, 4, 6, 7, 6, 7, 9, 10, 0};
    for (int t = 0; t < 10; ++t) {
        EXPECT_EQ(AccLuShen(t), salary[t]) << t;
        EXPECT_EQ(AccLuShen(t + 10), salary[t]);
        // blade: after the salary branch for yang stems; mode 0 after, mode 1 before for yin
        const int blade0 = CountVal(YangRenData[0].toString(), t);
        const int blade1 = CountVal(YangRenData[1].toString(), t);
        // Both sides are reduced by 12, so 亥 matches whether it is written as 0 or 12. In the mode
        // 1 check, + 11 steps back one branch: 乙 has salary 4 and blade 3.
        EXPECT_EQ(blade0 % 12, (salary[t] + 1) % 12) << t;
        EXPECT_EQ(blade1 % 12, t % 2 == 1 ? (salary[t] + 1) % 12 : (salary[t] + 11) % 12) << t;
    }
    EXPECT_EQ(AccLuShen(-1), -1);

    for (int t = 0; t < 10; ++t)
        for (int d = 0; d < 12; ++d) {
            const bool noble = d == CountVal(GuiData[0].toString(), t) || d == CountVal(GuiData[3].toString(), t);
            EXPECT_EQ(tekz(t, d), noble) << t << "," << d;
        }
    EXPECT_TRUE(tekz(1, 2));
    EXPECT_TRUE(tekz(8, 7));
    EXPECT_FALSE(tekz(-1, 2));

    struct { int tg, d1, d2, d3, d4; bool knife; } knives[] = {
        {1, 4, 10, 1, 1, true}, {7, 10, 0, 4, -1, true}, {2, 5, 11, 0, 0, true}, {3, 1, 7, -1, -1, true},
        {0, 2, 8, 3, 3, true}, {6, 8, 2, 0, 0, true}, {11, 4, 10, 0, 0, true},
        {1, 4, 4, 4, 4, false}, {3, 2, 8, 0, 0, false}, {-1, 4, 10, 0, 0, false},
    };
    // The blade and its opposite branch must both be among the four: 甲 has blade 4 and needs 10 as
    // well, so four times 4 fails. The pair may stand in any places, and -1 fills an unused one.
    for (auto r : knives)
        EXPECT_EQ(AccArrowKnife(r.tg, r.d1, r.d2, r.d3, r.d4), r.knife) << r.tg;

    struct { int dg, d1, d2, d3, d4; bool head; } heads[] = {
        {8, 9, 1, 5, -1, true}, {2, 3, 7, 11, 0, true}, {5, 6, 10, 2, 2, true}, {11, 0, 4, 8, 1, true},
        {8, 9, 1, 4, -1, false}, {1, 9, 1, 5, 0, false}, {-1, 9, 1, 5, 0, false},
    };
    // In the matching rows the three branches start right after dg and lie four apart: 8 needs 9,
    // 1 and 5. Changing 5 to 4 breaks the trio.
    for (auto r : heads)
        EXPECT_EQ(AccBackHead(r.dg, r.d1, r.d2, r.d3, r.d4), r.head) << r.dg;
}

TEST(FateLifeStages, ByStemAndByElement)
{
    struct { int five, tg, dg, type, stage; } rows[] = {
        {-1, 1, 0, 0, 1}, {-1, 2, 7, 0, 1}, {2, 0, 9, 2, 1},
        {-1, 3, 3, 0, 1}, {-1, 5, 3, 0, 1}, {-1, 7, 6, 0, 1}, {-1, 9, 9, 0, 1}, {-1, 0, 4, 0, 1},
        {-1, 4, 10, 0, 1}, {-1, 6, 10, 0, 1}, {-1, 8, 1, 0, 1},
        {0, 0, 0, 1, 1}, {1, 0, 3, 1, 1}, {2, 0, 3, 1, 1}, {3, 0, 6, 1, 1}, {4, 0, 9, 1, 1},
        {-1, 1, 0, 1, 1}, {-1, 1, 1, 1, 2}, {-1, 1, 11, 1, 0},
        {-1, 1, 4, 0, 5},  // 甲 帝旺 at 卯
        {-1, 2, 3, 0, 5},  // 乙 帝旺 at 寅 (counted backwards)
        {5, 1, 1, 1, -1}, {-1, -1, 1, 1, -1}, {-1, 1, -1, 0, -1}, {-1, -1, 1, 0, -1},
    };
    // Type 0 starts from the stem and runs backward for even stems: 乙 starts at 7 and reaches 3 on
    // the fifth stage. Type 1 goes by element, taken from the stem when five is -1. Type 2 starts
    // element 2 at branch 9, where type 1 starts it at 3. The twelfth stage is written 0.
    for (auto r : rows)
        EXPECT_EQ(AccLive12(r.five, r.tg, r.dg, r.type), r.stage)
            << "five " << r.five << " stem " << r.tg << " branch " << r.dg << " type " << r.type;
    // each stem passes all twelve stages once
    for (int tg = 0; tg < 10; ++tg) {
        int seen = 0;
        for (int dg = 0; dg < 12; ++dg)
            seen |= 1 << AccLive12(-1, tg, dg, 0);
        EXPECT_EQ(seen, 0xFFF) << tg;
    }
}

TEST(FatePalaces, PalaceStems)
{
    std::array<int, 12> g{}, h{};
    StemToGonYear(1, 1, g);
    StemToGon(1, 1, h);
    EXPECT_EQ(g, h);
    EXPECT_EQ(g[3], 3); // a 甲 year starts its 寅 palace with 丙
    EXPECT_EQ(g[1], 1);
    for (int fg = 0; fg < 60; ++fg) {
        StemToGonYear(fg % 10, fg % 12, g);
        StemToGon(fg % 10, fg % 12, h);
        EXPECT_EQ(g, h) << fg;
    }
    // Both arrays still hold stems from the loop above, so finding -1 everywhere shows that bad
    // input overwrites all twelve places.
    StemToGonYear(-1, 1, g);
    StemToGon(1, -1, h);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(g[i], -1);
        EXPECT_EQ(h[i], -1);
    }
}

TEST(FateMisc, LifeTrigramActivationAgesYearGods)
{
    struct { int sex, year, trigram; } house[] = {
        {1, 1984, 2}, {0, 1984, 7}, {1, 1985, 1}, {0, 1985, 3},
        {1, 1990, 6}, // n = 1 坎
        {1, 1987, 5}, // n = 4 巽
        {0, 1981, 7}, // n = 5 for a woman becomes 8, 艮
    };
    for (auto r : house)
        EXPECT_EQ(AccHouseDivin(r.sex, r.year), r.trigram) << r.sex << " " << r.year;
    // nobody's palace number stays 5 (the centre has no trigram)
    for (int y = 1900; y < 1990; ++y) {
        EXPECT_NE(AccHouseDivin(1, y), 8) << y;
        EXPECT_NE(AccHouseDivin(0, y), 8) << y;
    }
    for (int y : {-100, -8, 0, INT_MIN, INT_MAX})
        EXPECT_NO_FATAL_FAILURE(AccHouseDivin(0, y));

    struct { int num, age; bool war; } war[] = {
        {5, 6, true}, {5, 15, true}, {5, 4, false}, {15, 5, true}, {5, 5, false}, {15, 14, false}, {15, 4, false},
    };
    for (auto r : war)
        EXPECT_EQ(AccWar(r.num, r.age), r.war) << r.num << "," << r.age;

    EXPECT_EQ(TaiSac(1, 1), 1);
    EXPECT_EQ(TaiSac(1, 7), 7);
    EXPECT_EQ(TaiSac(1, 0), 0);
    // The result counts from the first branch to the second with the start as 1, so 11 to 0 gives
    // 2. A count of twelve is written 0, as for 1 to 0 above.
    EXPECT_EQ(TaiSac(11, 0), 2);
    EXPECT_EQ(TaiSac(13, 1), 1);
    EXPECT_EQ(TaiSac(-1, 0), -1);
}
