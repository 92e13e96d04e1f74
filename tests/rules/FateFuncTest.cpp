// Stem, branch, element and pillar rules.
#include "rules/FateFunc.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {
// Na Yin element of each name, 海中金 .. 大海水 (two pillars per name).
constexpr int NaYinNames[30] = {3, 1, 0, 2, 3, 1, 4, 2, 3, 0, 4, 2, 1, 0, 4,
                                3, 1, 0, 2, 3, 1, 4, 2, 3, 0, 4, 2, 1, 0, 4};
}

// Elements are plain numbers throughout these rules: 0 wood, 1 fire, 2 earth, 3 metal, 4 water,
// with -1 for no result. AccFive looks only at the last digit of the number, so 7, 17 and 37 give
// the same element, and the mode chooses which digit table is used.
TEST(FateElements, AccFiveByModeAndLastDigit)
{
    // last digit 0..9 -> element, per mode
    const int heTu[10] = {2, 4, 1, 0, 3, 2, 4, 1, 0, 3};
    const int mode2[10] = {3, 4, 4, 0, 0, 1, 1, 2, 2, 3};
    const int general[10] = {4, 0, 0, 1, 1, 2, 2, 3, 3, 4};
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(AccFive(i, 1), heTu[i % 10]) << i;
        EXPECT_EQ(AccFive(i, 2), mode2[i % 10]) << i;
        EXPECT_EQ(AccFive(i, 0), general[i % 10]) << i;
        // A mode without a table of its own falls back to the general one: 7 is read like mode 0.
        EXPECT_EQ(AccFive(i, 7), general[i % 10]) << i;
    }
    // The digit 7 gives metal, fire or earth depending on the mode alone. Negative numbers must be
    // caught before the remainder is taken, because in C++ -7 % 10 is -7 and would index in front
    // of a table.
    struct { int i, mode, five; } rows[] = {
        {7, 0, 3}, {7, 1, 1}, {7, 2, 2}, {10, 0, 4}, {10, 1, 2}, {10, 2, 3},
        {-1, 0, -1}, {-7, 1, -1}, {-5, 2, -1},
    };
    for (auto r : rows)
        EXPECT_EQ(AccFive(r.i, quint8(r.mode)), r.five) << r.i << " mode " << r.mode;
}

TEST(FateElements, StemAndBranchElements)
{
    // Stems count from 1, and the tenth, 癸, may be written as 10 or as 0. Both ends of the table
    // are therefore water.
    const int stem[11] = {4, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int t = 0; t <= 10; ++t)
        EXPECT_EQ(TGFive(t), stem[t]) << t;
    // Branches count from 1 for 子, with 亥 at 0. The loop runs to 23 to show that 12 and above wrap
    // round: 14 is 丑 again and gives earth.
    const int bran[12] = {4, 4, 2, 0, 0, 2, 1, 1, 2, 3, 3, 2};
    for (int d = 0; d < 24; ++d)
        EXPECT_EQ(DGFive(d), bran[d % 12]) << d;
    EXPECT_EQ(TGFive(-1), -1);
    EXPECT_EQ(DGFive(-1), -1);
    // INT_MIN has no positive counterpart, so a negative branch has to be refused by its sign and
    // not by negating it first.
    EXPECT_EQ(DGFive(INT_MIN), -1);
}

// Two pillars in a row share one name, and the pairs start at pillar 1, not 0. Pillars 1 and 2
// give name 0, while 59 and 0 close the cycle as name 29. FiveSound takes stem and branch,
// AccFiveSound takes the pillar number, and both must end at the same element.
TEST(FateElements, NaYinOfEveryPillar)
{
    EXPECT_EQ(FiveSound(1, 1), 3); // 甲子 海中金
    EXPECT_EQ(FiveSound(3, 3), 1); // 丙寅
    EXPECT_EQ(FiveSound(5, 5), 0); // 戊辰
    EXPECT_EQ(AccFiveSound(1), 3);
    EXPECT_EQ(AccFiveSound60(1), 0);
    EXPECT_EQ(AccFiveSound60(2), 0);
    EXPECT_EQ(AccFiveSound60(0), 29);
    EXPECT_EQ(AccFiveSound60(59), 29);
    for (int fg = 0; fg < 60; ++fg) {
        const int name = AccFiveSound60(fg);
        // These two are ASSERTs because the name indexes NaYinNames next; a value outside 0..29
        // would read past the array.
        ASSERT_GE(name, 0);
        ASSERT_LT(name, 30);
        EXPECT_EQ(AccFiveSound(fg), NaYinNames[name]) << "pillar " << fg;
        EXPECT_EQ(AccFiveSound(fg + 60), AccFiveSound(fg));
    }
    // 10 and 12 are 癸 and 亥 again
    EXPECT_EQ(FiveSound(10, 12), FiveSound(0, 0));
    EXPECT_EQ(FiveSound(-1, 1), -1);
    EXPECT_EQ(FiveSound(1, -1), -1);
    EXPECT_EQ(FiveSound(-15, 3), -1);
    EXPECT_EQ(AccFiveSound(-1), -1);
    EXPECT_EQ(AccFiveSound60(-1), -1);
}

// Producing goes one step round the five elements and overcoming goes two, so water (4) produces 0
// and overcomes 1. The functions ending in 1 go backwards and must undo the forward ones for all
// five elements. An unknown element gives -999 here instead of the usual -1.
TEST(FateElements, CyclesAndRelations)
{
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(FiveGrow1(FiveGrow(f)), f);
        EXPECT_EQ(FiveBeat1(FiveBeat(f)), f);
    }
    EXPECT_EQ(FiveGrow(4), 0);   // water produces wood
    EXPECT_EQ(FiveBeat(4), 1);   // water overcomes fire
    EXPECT_EQ(FiveGrow1(0), 4);
    EXPECT_EQ(FiveBeat1(0), 3);  // metal overcomes wood
    for (int f : {-1, -5})
        EXPECT_TRUE(FiveGrow(f) == -999 && FiveGrow1(f) == -999 && FiveBeat(f) == -999 && FiveBeat1(f) == -999);

    // FiveAcc ignores direction: 0 is producing, 1 overcoming, 2 the same element. PlumFiveAcc is
    // seen from the first element and turns to -1 when that one is produced or overcome. Its -1
    // for an unknown element is therefore the same value. Two unknown elements must not count as
    // the same element, which the row -1, -1 checks.
    struct { int a, b, acc, plum; } rows[] = {
        {0, 1, 0, 0},   // wood produces fire
        {1, 0, 0, -1},  // fire is produced by wood
        {0, 2, 1, 1},   // wood overcomes earth
        {2, 0, 1, -1},  // earth is overcome by wood
        {3, 3, 2, 2},
        {4, 0, 0, 0},
        {4, 1, 1, 1},
        {-1, -1, -1, -1},
        {-1, 0, -1, -1},
    };
    for (auto r : rows) {
        EXPECT_EQ(FiveAcc(r.a, r.b), r.acc) << r.a << "," << r.b;
        EXPECT_EQ(PlumFiveAcc(r.a, r.b), r.plum) << r.a << "," << r.b;
    }
    EXPECT_EQ(IY1(3), 1);
    EXPECT_EQ(IY1(4), 0);
    EXPECT_EQ(IY1(-3), -1);
    // The result is 1 when both numbers are odd or both are even: 1 with 3 and 0 with 12 agree, 0
    // with 3 does not.
    EXPECT_EQ(SexGoBack(1, 3), 1);
    EXPECT_EQ(SexGoBack(0, 3), 0);
    EXPECT_EQ(SexGoBack(0, 12), 1);
}

TEST(FateStems, CombineAndClash)
{
    // The third number is the element the pair combines into, whichever stem comes first. The row
    // -1, 4 matters because the two lie five apart like a real pair and still must be refused.
    struct { int t1, t2, five; } rows[] = {
        {1, 6, 2}, {6, 1, 2}, {2, 7, 3}, {3, 8, 4}, {4, 9, 0}, {9, 4, 0},
        {5, 0, 1}, {0, 5, 1}, {5, 10, 1}, {10, 5, 1},
        {1, 2, -1}, {-1, 4, -1}, {4, -1, -1}, {1, 1, -1},
    };
    for (auto r : rows)
        EXPECT_EQ(TGClose(r.t1, r.t2), r.five) << r.t1 << "," << r.t2;
    // The partner lies five stems away and is given in the range 1..10, so 5 answers 10 and not 0,
    // although 0 is accepted as input.
    const int partner[11] = {5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5};
    for (int t = 0; t <= 10; ++t)
        EXPECT_EQ(TGClose1(t), partner[t]) << t;
    EXPECT_EQ(TGClose1(-1), -1);

    // Collecting every hit and comparing whole sets catches a clash too many as well as one
    // missing. Stems 5 and 6 appear in no pair.
    std::set<std::pair<int, int>> clashes;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            if (TgDash(a, b))
                clashes.insert({a, b});
    const std::set<std::pair<int, int>> expected = {{1, 7}, {7, 1}, {2, 8}, {8, 2}, {3, 9}, {9, 3}, {4, 0}, {0, 4}};
    EXPECT_EQ(clashes, expected);
    EXPECT_TRUE(TgDash(4, 10));
    EXPECT_FALSE(TgDash(-1, 9));
}

TEST(FateBranches, ClashHarmonyHarmBreak)
{
    // Each rule is checked over all 144 pairs. A clash is six apart, and harm is a sum of 9 modulo
    // 12, so 10 and 11 harm each other because 21 % 12 is 9. Adding 12 before the remainder keeps
    // diff from going negative.
    for (int a = 0; a < 12; ++a) {
        for (int b = 0; b < 12; ++b) {
            const int diff = (b - a + 12) % 12;
            EXPECT_EQ(DgDash(a, b), diff == 6) << a << "," << b;
            EXPECT_EQ(DGHarm(a, b), (a + b) % 12 == 9) << a << "," << b;
            EXPECT_EQ(DGHarm(a, b), GetDGHarm(a) == b) << a << "," << b;
            EXPECT_EQ(DGBreak(a, b), GetDGBreak(a) == b) << a << "," << b;
            EXPECT_EQ(DG6H(a, b) >= 0, DG6Hd(a) == b) << a << "," << b;
        }
    }
    // 12 is 亥 again: no clash with itself, clash with 巳
    EXPECT_FALSE(DgDash(12, 0));
    EXPECT_TRUE(DgDash(12, 6));
    // -1 and 5 are six apart, so the sign has to be tested before the distance.
    EXPECT_FALSE(DgDash(-1, 5));

    struct { int d1, d2, five; } six[] = {
        {1, 2, 2}, {2, 1, 2}, {3, 0, 0}, {0, 3, 0}, {4, 11, 1}, {5, 10, 3}, {6, 9, 4}, {7, 8, 1},
        {12, 3, 0}, {1, 3, -1}, {-1, 4, -1},
    };
    for (auto r : six)
        EXPECT_EQ(DG6H(r.d1, r.d2), r.five) << r.d1 << "," << r.d2;

    // The loop above only proves that DGBreak and GetDGBreak agree with each other. These six
    // pairs hold each branch once and pin down the actual partners.
    const std::set<std::pair<int, int>> breaks = {{1, 10}, {2, 5}, {3, 0}, {4, 7}, {6, 9}, {8, 11}};
    for (auto [a, b] : breaks) {
        EXPECT_TRUE(DGBreak(a, b)) << a << "," << b;
        EXPECT_TRUE(DGBreak(b, a)) << b << "," << a;
    }
    EXPECT_EQ(GetDGBreak(-1), -1);
    EXPECT_EQ(GetDGHarm(-1), -1);
    EXPECT_EQ(DG6Hd(-3), -1);
}

TEST(FateBranches, TriosAndSeasons)
{
    // Two branches of one trio are equal modulo 4 but must differ: 9 and 1 give water, whereas 1
    // and 13 are the same branch after wrapping and give -1.
    struct { int d1, d2, five; } two[] = {
        {1, 1, -1}, {6, 2, 3}, {9, 1, 4}, {1, 5, 4}, {0, 4, 0}, {8, 0, 0}, {3, 7, 1}, {11, 3, 1},
        {6, 10, 3}, {1, 2, -1}, {1, 13, -1}, {-1, 3, -1},
    };
    for (auto r : two)
        EXPECT_EQ(DG2H(r.d1, r.d2), r.five) << r.d1 << "," << r.d2;

    struct { int a, b, c, five; } three[] = {
        {9, 1, 5, 4}, {0, 4, 8, 0}, {3, 7, 11, 1}, {6, 10, 2, 3}, {1, 5, 9, 4},
        {9, 1, 1, -1}, {9, 1, 2, -1},
    };
    for (auto r : three)
        EXPECT_EQ(DG3H(r.a, r.b, r.c), r.five) << r.a << r.b << r.c;

    EXPECT_EQ(dg3h4(9, 1, 2, -1), -1);
    EXPECT_EQ(dg3h4(2, 9, 1, 5), 4);  // 申子辰 among the last three
    EXPECT_EQ(dg3h4(9, 2, 1, 5), 4);  // d0, d2, d3 ... first match wins
    EXPECT_EQ(dg3h4(3, 7, 2, 11), 1); // d0, d1, d3

    // These pairs are the outer two branches of each trio, with the middle one (1, 10, 4 or 7)
    // left out. The sum of both counts makes the check independent of order.
    const std::set<std::pair<int, int>> outer = {{9, 5}, {6, 2}, {0, 8}, {3, 11}};
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b)
            EXPECT_EQ(DG2GH(a, b), outer.count({a, b}) + outer.count({b, a}) > 0) << a << "," << b;

    // The text has one place for each pair of neighbours, holding the element digit or a slash
    // when there is none. Here 9,1 gives 4 and 1,6 gives a slash; a fourth branch of -1 adds no
    // place at all.
    EXPECT_EQ(dg2h4(9, 1, 6, -1), "4/");
    EXPECT_EQ(dg2h4(9, 1, 5, 7), "44/");
    EXPECT_EQ(dg2h4(2, 10, 6, 2), "///"); // 巳 and 酉 pairs never count
    EXPECT_EQ(dg2h4(-1, 1, 5, -1), "/4");

    // A season is three branches in a row starting at 0, 3, 6 or 9. So 11 and 0 are neighbours but
    // belong to different seasons, and a branch does not meet itself.
    struct { int a, b, five; } season[] = {
        {0, 1, 4}, {2, 0, 4}, {3, 5, 0}, {6, 8, 1}, {9, 11, 3}, {11, 0, -1}, {4, 4, -1}, {12, 1, 4},
        {-1, 0, -1},
    };
    for (auto r : season)
        EXPECT_EQ(dg2ha(r.a, r.b), r.five) << r.a << "," << r.b;
    EXPECT_EQ(dg3ha(6, 7, 8), 1);
    EXPECT_EQ(dg3ha(6, 7, 9), -1);
    EXPECT_EQ(dg3ha4(1, 3, 4, 5), 0);
    EXPECT_EQ(dg2ha4(6, 7, 10, 9), "1/3"); // no 巳/酉 exclusion here

    for (int d = 0; d < 12; ++d) {
        // Both are left unset on purpose of the call: GetDgMeet has to fill them for each branch.
        // That dg3ha accepts the result proves m2 and m3 to be the two other branches of the
        // season.
        int m2, m3;
        GetDgMeet(d, m2, m3);
        EXPECT_GE(dg2ha(d, m2), 0) << d;
        EXPECT_EQ(dg3ha(d, m2, m3), dg2ha(d, m2)) << d;
    }
    int m2 = 0, m3 = 0;
    GetDgMeet(-2, m2, m3);
    EXPECT_EQ(m2, -1);
    EXPECT_EQ(m3, -1);

    struct { int a, b, five; } hidden[] = {{0, 7, 0}, {7, 0, 0}, {2, 3, 2}, {4, 9, 3}, {9, 4, 3}, {1, 2, -1}};
    for (auto r : hidden)
        EXPECT_EQ(DGAH(r.a, r.b), r.five);
    EXPECT_TRUE(DGClose(1, 2));
    EXPECT_TRUE(DGClose(9, 5));
    EXPECT_FALSE(DGClose(1, 7));

    // Only the trio of the branch counts, hence the index d % 4: branches 1, 5 and 9 all give 8.
    const int kill[4] = {11, 8, 5, 2};
    for (int d = 0; d < 12; ++d)
        EXPECT_EQ(DG3Kill(d), kill[d % 4]);
    EXPECT_EQ(DG3Kill(-4), -1);
}

TEST(FateBranches, Punishments)
{
    // The pairs hold in both directions, and 0, 5, 7 and 10 also punish themselves. The pair 6 and
    // 9 is left out because it counts only when the third argument of DGCrime is true.
    const std::set<std::pair<int, int>> pairs = {
        {0, 0}, {5, 5}, {7, 7}, {10, 10}, {1, 4}, {4, 1}, {2, 8}, {8, 2}, {3, 9}, {9, 3},
        {6, 3}, {3, 6}, {8, 11}, {11, 8}, {11, 2}, {2, 11},
    };
    for (int a = 0; a < 12; ++a) {
        for (int b = 0; b < 12; ++b) {
            const bool base = pairs.count({a, b}) > 0;
            const bool siShen = (a == 6 && b == 9) || (a == 9 && b == 6);
            EXPECT_EQ(DGCrime(a, b, false), base) << a << "," << b;
            EXPECT_EQ(DGCrime(a, b, true), base || siShen) << a << "," << b;
        }
        int p1, p2;
        GetDGCrime(a, p1, p2);
        EXPECT_TRUE(DGCrime(a, p1, true)) << a;
        // A branch may have just one partner, in which case p2 is negative. The check passes true
        // because a partner may also come from the pair 6 and 9.
        if (p2 >= 0)
            EXPECT_TRUE(DGCrime(a, p2, true)) << a;
    }
    EXPECT_FALSE(DGCrime(6, 9, false));
    EXPECT_TRUE(DGCrime(6, 9, true));
    EXPECT_FALSE(DGCrime(1, 1, true));
    EXPECT_FALSE(DGCrime(-1, -1, true));

    // The result is the number of the group, not an element. Rotated orders of the same three
    // branches are accepted, but a repeated branch never completes a group.
    struct { int a, b, c, group; } three[] = {
        {3, 6, 9, 0}, {6, 9, 3, 0}, {9, 3, 6, 0}, {11, 2, 8, 1}, {2, 8, 11, 1}, {8, 11, 2, 1},
        {1, 4, 1, -1}, {3, 3, 6, -1}, {3, 6, 1, -1},
    };
    for (auto r : three)
        EXPECT_EQ(DG3Crime(r.a, r.b, r.c), r.group) << r.a << r.b << r.c;
    int p1 = 0, p2 = 0;
    GetDGCrime(-1, p1, p2);
    EXPECT_EQ(p1, -1);
    EXPECT_EQ(p2, -1);
}

TEST(FatePillars, SexagenaryNumbers)
{
    // The pillar number has the stem as its remainder by 10 and the branch as its remainder by 12:
    // 49 leaves 9 and 1, and 51 leaves 1 and 3.
    struct { int t, d, fg; } rows[] = {{1, 1, 1}, {0, 0, 0}, {9, 1, 49}, {1, 3, 51}, {10, 12, 0}, {9, 11, 59}};
    for (auto r : rows)
        EXPECT_EQ(TDto60(r.t, r.d), r.fg) << r.t << "," << r.d;
    for (int fg = 0; fg < 60; ++fg) {
        EXPECT_EQ(TDto60(fg % 10, fg % 12), fg);
        const int dash = AccDash(fg);
        ASSERT_GE(dash, 0);
        // The clashing pillar has its stem four further on and its branch opposite. For pillar 1
        // that is 55, with stem 5 and branch 7.
        EXPECT_EQ(dash % 10, (fg % 10 + 4) % 10) << fg;
        EXPECT_TRUE(DgDash(dash % 12, fg % 12)) << fg;
    }
    // mixed polarity is not refused but stays a pillar number
    for (int t = 0; t < 10; ++t)
        for (int d = 0; d < 12; ++d) {
            // An odd stem with an even branch, or the reverse, fits no pillar number exactly, so
            // only the range is checked here.
            const int fg = TDto60(t, d);
            EXPECT_TRUE(fg >= 0 && fg < 60) << t << "," << d;
        }
    EXPECT_EQ(AccDash(1), 55);
    EXPECT_EQ(TDto60(-1, 1), -1);
    EXPECT_EQ(TDto60(1, -1), -1);
    EXPECT_EQ(AccDash(-1), -1);
}

TEST(FatePillars, Age60)
{
    // Below 60 the text offers the age and the one a full cycle later; from 60 on it holds the age
    // alone.
    EXPECT_EQ(Age60(59), QStringLiteral("59、119"));
    EXPECT_EQ(Age60(0), QStringLiteral("0、60"));
    EXPECT_EQ(Age60(60), QStringLiteral("60"));
    EXPECT_EQ(Age60(75), QStringLiteral("75"));
}
