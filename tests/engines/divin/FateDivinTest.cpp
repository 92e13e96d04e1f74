#include "engines/divin/FateDivin.h"

#include "rules/FateConsts.h"
#include "engines/divin/DivinConsts.h"

#include "engines/divin/DivinTestPerson.h"

#include <gtest/gtest.h>

namespace {

// 甲子 year, 丙寅 month, 甲子 day, 甲子 hour unless a test says otherwise.
TDivinMoment divinMoment(int DayTG = 1, int DayDG = 1, int MonthDG = 3)
{
    TDivinMoment d = TDivinMoment::FromPillars({1, 3, DayTG, 1}, {1, MonthDG, DayDG, 1});
    d.Day = 15;
    d.JHn = 2;
    return d;
}

// Row 0 of hexagram h (palace order) with young lines only.
void castHexagram(TCustomVadDivin &E, int h)
{
    const int Code = Divin64[h];
    TCustomVadDivin::PlaceDivin(DivinChg[Code % 10], DivinChg[Code / 10], -1, E.Bit[0]);
}

void runDivin(TCustomVadDivin &E, int TgDgMode = 0, int FstMode = 0, int UseGod = 6,
         const TDivinMoment &D = divinMoment())
{
    E.AccBaseDivin(D, UseGod, FstMode, TgDgMode, 0, 0);
}

std::array<std::pair<int, int>, 6> naJia(const TCustomVadDivin &E, int Row)
{
    std::array<std::pair<int, int>, 6> r{};
    for (int i = 0; i < 6; ++i)
        r[i] = {E.DivinPP[Row][i].TG(), E.DivinPP[Row][i].DG()};
    return r;
}

using NaJia6 = std::array<std::pair<int, int>, 6>;

} // namespace

TEST(FateDivin, PureYangIsQianWithItsNaJia)
{
    TCustomVadDivin E(&DivinPerson());
    E.Bit[0] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
    runDivin(E);
    for (int k : {0, 1, 2}) {
        EXPECT_EQ(E.Div64[k], 0) << k;
        EXPECT_EQ(E.Gon[k], 0) << k;
        EXPECT_EQ(E.Sei[k], 0) << k;
        EXPECT_EQ(E.Ing[k], 3) << k;
    }
    // 壬戌 壬申 壬午 甲辰 甲寅 甲子 from the top.
    const NaJia6 Expected = {{{9, 11}, {9, 9}, {9, 7}, {1, 5}, {1, 3}, {1, 1}}};
    EXPECT_EQ(naJia(E, 1), Expected);
    EXPECT_EQ(naJia(E, 0), Expected);
    EXPECT_EQ(naJia(E, 2), Expected);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(E.ChgState[i], 0) << i;
    EXPECT_EQ(E.ShowDivin[1][0], 1);
    EXPECT_EQ(E.ShowDivin[1][1], 1);
    // Complementary 坤為地, nuclear 乾為天, six-clash.
    EXPECT_EQ(E.Div64[3], 48);
    EXPECT_EQ(E.Div64[4], 0);
    EXPECT_TRUE(E.Divin6S[1]);
    EXPECT_EQ(E.Body, 6); // 巳: six lines up from 子
    // Relatives against metal: 戌 父母, 申 兄弟, 午 官鬼, 辰 父母, 寅 妻財, 子 子孫.
    EXPECT_EQ((std::array<int, 6>{E.Intimate[1][0], E.Intimate[1][1], E.Intimate[1][2],
                                  E.Intimate[1][3], E.Intimate[1][4], E.Intimate[1][5]}),
              (std::array<int, 6>{0, 1, 4, 0, 3, 2}));
    // No relative is missing: no hidden spirit.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(E.FstPos[i], 0);
}

TEST(FateDivin, NaJiaSchoolsOfQian)
{
    struct Case {
        int School;
        NaJia6 Lines;
    };
    const Case Cases[] = {
        // 乾 from 午: 甲 on the upper trigram, 壬 on the lower.
        {1, {{{1, 5}, {1, 3}, {1, 1}, {9, 11}, {9, 9}, {9, 7}}}},
        // 藏山卜: branches run the other way, stems per line.
        {2, {{{7, 1}, {3, 3}, {5, 5}, {1, 7}, {9, 9}, {7, 11}}}},
        // 卦理說真 on a 甲 day: stems by five rats, 戌 at the top.
        {3, {{{1, 11}, {9, 9}, {7, 7}, {5, 5}, {3, 3}, {1, 1}}}},
        // Schools above 3 count as 3.
        {7, {{{1, 11}, {9, 9}, {7, 7}, {5, 5}, {3, 3}, {1, 1}}}},
    };
    for (const Case &c : Cases) {
        TCustomVadDivin E(&DivinPerson());
        E.Bit[0] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
        runDivin(E, c.School);
        EXPECT_EQ(naJia(E, 1), c.Lines) << "school " << c.School;
    }
}

TEST(FateDivin, SummerSwapsTheHalvesOfTheSeasonalNaJia)
{
    TCustomVadDivin E(&DivinPerson());
    E.Bit[0] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
    TDivinMoment D = divinMoment();
    D.JHn = 24 * 100 + 11; // 小滿
    runDivin(E, 0, 0, 6, D);
    EXPECT_EQ(E.DivinCycPP[1][0].TG(), 1);
    EXPECT_EQ(E.DivinCycPP[1][5].TG(), 9);
    EXPECT_EQ(E.DivinPP[1][0].TG(), 9);
    D.JHn = 24 * 100 + 23;
    runDivin(E, 0, 0, 6, D);
    EXPECT_EQ(E.DivinCycPP[1][0].TG(), 9);
}

TEST(FateDivin, HexagramClasses)
{
    struct Case {
        int h;
        bool Harmony, Clash, Out, In;
    };
    const Case Cases[] = {
        {51, true, false, false, false}, // 地天泰
        {36, false, true, false, false}, // 天雷旡妄
        {0, false, true, false, false},  // 乾為天
        {3, true, false, false, false},  // 天地否
        {6, false, false, true, false},  // 火地晉, wandering soul
        {7, false, false, false, true},  // 火天大有, returning soul
    };
    for (const Case &c : Cases) {
        TCustomVadDivin E(&DivinPerson());
        castHexagram(E, c.h);
        runDivin(E);
        EXPECT_EQ(E.Div64[1], c.h);
        EXPECT_EQ(E.Divin6H[1], c.Harmony) << c.h;
        EXPECT_EQ(E.Divin6S[1], c.Clash) << c.h;
        EXPECT_EQ(E.DivinOut[1], c.Out) << c.h;
        EXPECT_EQ(E.DivinIn[1], c.In) << c.h;
    }
    // Every eighth hexagram of a palace returns; its world line is the third.
    for (int h = 7; h < 64; h += 8) {
        TCustomVadDivin E(&DivinPerson());
        castHexagram(E, h);
        runDivin(E);
        EXPECT_TRUE(E.DivinIn[1]) << h;
        EXPECT_EQ(E.Sei[1], 3) << h;
        EXPECT_EQ(E.FirstDivin[1], h - 7) << h;
    }
}

TEST(FateDivin, EveryHexagramRoundTripsThroughItsLines)
{
    for (int h = 0; h < 64; ++h) {
        TCustomVadDivin E(&DivinPerson());
        castHexagram(E, h);
        runDivin(E);
        EXPECT_EQ(E.Div64[1], h);
        EXPECT_EQ(E.Gon[1], h / 8);
        EXPECT_EQ(E.Div64[5], h / 8 * 8) << "head of " << h;
        // Complementary of the complementary is the hexagram itself.
        TCustomVadDivin C(&DivinPerson());
        castHexagram(C, E.Div64[3]);
        runDivin(C);
        EXPECT_EQ(C.Div64[3], h);
    }
}

TEST(FateDivin, MovingLinesAndChangeStates)
{
    struct Case {
        std::array<int, 6> Row0;
        int Changed, Chg, ChgState;
    };
    const Case Cases[] = {
        // 乾 bottom moves: 子 turns 丑, a combination; 天風姤.
        {{1, 1, 1, 1, 1, 3}, 1, 5, 5},
        // Top moves: 戌 turns 未, retreat; 澤天夬.
        {{3, 1, 1, 1, 1, 1}, 53, 0, 4},
        // Third line moves: 辰 turns 丑, retreat; 天澤履.
        {{1, 1, 1, 3, 1, 1}, 21, 3, 4},
    };
    for (const Case &c : Cases) {
        TCustomVadDivin E(&DivinPerson());
        std::copy(c.Row0.begin(), c.Row0.end(), E.Bit[0].begin());
        runDivin(E);
        EXPECT_EQ(E.Div64[1], 0);
        EXPECT_EQ(E.Div64[2], c.Changed);
        EXPECT_EQ(E.Chg, c.Chg);
        EXPECT_EQ(E.ChgState[c.Chg], c.ChgState);
        EXPECT_EQ(E.ChgState[8], c.ChgState);
        EXPECT_EQ(E.Bit[0][8], 3);
    }
}

TEST(FateDivin, TwoMovingLinesTakeTheLowerAndAStillCastResetsChg)
{
    TCustomVadDivin E(&DivinPerson());
    E.Bit[0] = {1, 2, 1, 1, 3, 1, 0, 0, 0};
    runDivin(E);
    EXPECT_EQ(E.Chg, 4);
    EXPECT_EQ(E.Bit[0][8], 3);
    E.Bit[0] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
    runDivin(E);
    EXPECT_EQ(E.Chg, 0);
    EXPECT_EQ(E.Bit[0][8], 0);
    EXPECT_EQ(E.ChgState[8], 0);
}

TEST(FateDivin, StillCastKeepsOneHexagramAndUpperBody)
{
    TCustomVadDivin E(&DivinPerson());
    castHexagram(E, 51);
    runDivin(E);
    EXPECT_EQ(E.Div64[0], 51);
    EXPECT_EQ(E.Div64[2], 51);
    EXPECT_EQ(E.BodyUse, 0);
    EXPECT_EQ(E.Plum[0], E.ShowDivin[1][0]);
    EXPECT_EQ(E.Plum[1], E.ShowDivin[1][1]);
    EXPECT_EQ(E.Plum[4], E.ShowDivin[1][1]);
    EXPECT_EQ(E.IYBit[0] + E.IYBit[1], 12);
    EXPECT_EQ(E.IYDivin[0] + E.IYDivin[1], 4);
    int All = 0, No = 0;
    for (int i = 0; i < 8; ++i) {
        All += E.DivinAll[i];
        No += E.NoDivin[i];
    }
    EXPECT_EQ(All, 5);
    EXPECT_EQ(No, 3);
    // A second run gives the same counts, not twice as many.
    runDivin(E);
    EXPECT_EQ(E.IYBit[0] + E.IYBit[1], 12);
    EXPECT_EQ(E.IYDivin[0] + E.IYDivin[1], 4);
}

TEST(FateDivin, MovingUpperLineMakesTheLowerTrigramTheBody)
{
    TCustomVadDivin E(&DivinPerson());
    E.Bit[0] = {3, 1, 1, 1, 1, 1, 0, 0, 0};
    runDivin(E);
    EXPECT_EQ(E.BodyUse, 1);
    EXPECT_EQ(E.Plum[0], 1); // 乾 below
    EXPECT_EQ(E.Plum[1], 1); // 乾 above
    EXPECT_EQ(E.Plum[4], 2); // 兌 above after the change
    // Same element: 吉 in the three-grade rule, 吉 (1) in the five-grade one.
    EXPECT_EQ(E.PlumGoodbad[1], 0);
    E.AccBaseDivin(divinMoment(), 6, 0, 0, 0, 1);
    EXPECT_EQ(E.PlumGoodbad[1], 1);
}

TEST(FateDivin, PlumGrades)
{
    // Body 乾 (metal) below, grades of the upper trigram against it.
    struct Case {
        int Upper; // display numbering
        int Grade3, Grade5;
    };
    const Case Cases[] = {
        {0, 0, 0}, // 坤 earth produces metal: 吉 / 利
        {6, 1, 3}, // 坎 water, the body produces it: 凶 / 平
        {4, 2, 2}, // 震 wood, the body overcomes it: 平 / 好
        {3, 1, 4}, // 離 fire overcomes the body: 凶 / 凶
        {2, 0, 1}, // 兌 metal, same element: 吉 / 吉
    };
    for (const Case &c : Cases) {
        for (int Mode : {0, 1}) {
            TCustomVadDivin E(&DivinPerson());
            TCustomVadDivin::PlaceDivin(1, c.Upper, -1, E.Bit[0]);
            E.Bit[0][2] += 2; // move a line of the upper trigram: the body is below
            E.AccBaseDivin(divinMoment(), 6, 0, 0, 0, Mode);
            ASSERT_EQ(E.BodyUse, 1);
            EXPECT_EQ(E.PlumGoodbad[1], Mode == 0 ? c.Grade3 : c.Grade5)
                << "upper " << c.Upper << " mode " << Mode;
        }
    }
}

TEST(FateDivin, HiddenSpiritsInBothSchools)
{
    // 天風姤 lacks 妻財; 乾為天 holds it at the second line (甲寅).
    TCustomVadDivin E(&DivinPerson());
    castHexagram(E, 1);
    runDivin(E, 0, 0);
    EXPECT_EQ(E.Div64[5], 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(E.FstPos[i], i == 4 ? 1 : 0) << i;
    EXPECT_EQ(E.DivinPP[5][4].TG(), 1);
    EXPECT_EQ(E.DivinPP[5][4].DG(), 3);
    // 京房: the head's upper 乾 equals the main's upper and turns 坤; its lower stays.
    runDivin(E, 0, 1);
    EXPECT_EQ(E.CountDivin[5][0], 6);
    EXPECT_EQ(E.CountDivin[5][1], 0);
    EXPECT_EQ(E.Div64[5], 51);
    EXPECT_EQ(E.ShowDivin[5][0], 0);
    EXPECT_EQ(E.Bit[5][0], 0);
    EXPECT_EQ(E.Bit[5][5], 1);
}

TEST(FateDivin, UseGodRoles)
{
    // 乾為天 (metal palace), response line 甲辰 (earth) -> 父母.
    struct Case {
        int UseGod, u;
    };
    const Case Cases[] = {{0, 0}, {3, 3}, {5, 0}, {6, 0}, {9, 0}};
    for (const Case &c : Cases) {
        TCustomVadDivin E(&DivinPerson());
        castHexagram(E, 0);
        runDivin(E, 0, 0, c.UseGod);
        EXPECT_EQ(E.UseIntimate[0], c.u) << c.UseGod;
        EXPECT_EQ(E.UseIntimate[1], (c.u + 4) % 5);
        EXPECT_EQ(E.UseFive[0], E.IntimateFive[c.u]);
        EXPECT_EQ(E.FiveUse[E.UseFive[0]], 0);
    }
    // 坎為水 (water palace): response 戊午 -> fire, 妻財; world 戊子 -> water, 兄弟.
    TCustomVadDivin E(&DivinPerson());
    castHexagram(E, 8);
    runDivin(E, 0, 0, 6);
    EXPECT_EQ(E.DivinPP[0][E.Ing[0]].DG(), 7);
    EXPECT_EQ(E.UseIntimate[0], 3);
    runDivin(E, 0, 0, 5);
    EXPECT_EQ(E.DivinPP[0][E.Sei[0]].DG(), 1);
    EXPECT_EQ(E.UseIntimate[0], 1);
}

TEST(FateDivin, SpiritsAndSeasons)
{
    TCustomVadDivin E(&DivinPerson());
    castHexagram(E, 0);
    runDivin(E, 0, 0, 6, divinMoment(1, 1, 3)); // 甲子 day, 寅 month
    EXPECT_EQ(E.God[0], 7);  // 午 clashes the day
    EXPECT_EQ(E.God[1], 9);  // 申 breaks the month
    EXPECT_EQ(E.God[2], 11); // 戌 (and 亥) void
    EXPECT_EQ(E.God[3], 3);  // 寅 horse of 申子辰
    EXPECT_EQ(E.God[8], 3);  // 甲 salary at 寅
    EXPECT_EQ(E.Animail[0], 0);
    EXPECT_EQ(E.Animail[5], 5); // 青龍 at the bottom on a 甲 day
    // Wood rules in 寅: wood 旺, fire 相, earth 死, metal 囚, water 休.
    EXPECT_EQ(E.FiveWon, (std::array<int, 5>{0, 1, 2, 3, 4}));
    TDivinMoment D = divinMoment(1, 1, 3);
    D.IsTW = true;
    runDivin(E, 0, 0, 6, D);
    EXPECT_EQ(E.FiveWon[2], 0);
    EXPECT_EQ(E.FiveWon[3], 1);
}

TEST(FateDivin, StrengthSkipsBothVoidBranches)
{
    // 天風姤 on a 甲子 day: 戌 and 亥 are void, 亥 is the only water line.
    TCustomVadDivin E(&DivinPerson());
    castHexagram(E, 1);
    runDivin(E, 0, 0, 2); // use god 子孫 = water for a metal palace
    ASSERT_EQ(E.UseFive[0], 4);
    EXPECT_DOUBLE_EQ(E.FiveVar[0][4], 0.0);
    // Earth (父母): 戌 is void, 丑 counts.
    runDivin(E, 0, 0, 0);
    ASSERT_EQ(E.UseFive[0], 2);
    EXPECT_DOUBLE_EQ(E.FiveVar[0][4], DivinFiveVar[2][2]);
    EXPECT_DOUBLE_EQ(E.FiveVar[0][7], E.FiveVar[0][0] + E.FiveVar[0][1] + E.FiveVar[0][2] +
                                          E.FiveVar[0][4] + E.FiveVar[0][5] + E.FiveVar[0][6]);
    // The hidden 甲寅 adds wood to 妻財.
    EXPECT_DOUBLE_EQ(E.FiveVar[3][6], DivinFiveVar[3][0]);
    EXPECT_DOUBLE_EQ(E.FiveVar3[0], E.FiveVar[0][7] + E.FiveVar[1][7]);
}

TEST(FateDivin, OutOfRangeLinesAreReducedMod4)
{
    TCustomVadDivin E(&DivinPerson());
    E.Bit[0] = {5, -3, 4, 7, 1, 0, 0, 0, 0};
    runDivin(E);
    EXPECT_EQ((std::array<int, 6>{E.Bit[0][0], E.Bit[0][1], E.Bit[0][2], E.Bit[0][3], E.Bit[0][4],
                                  E.Bit[0][5]}),
              (std::array<int, 6>{1, 1, 0, 3, 1, 0}));
    EXPECT_EQ(E.Chg, 3);
}

TEST(FateDivin, SetUserDivin)
{
    std::array<int, 9> Bit{};
    TCustomVadDivin::SetUserDivin(1, 0, 1, 0, Bit);
    EXPECT_EQ((std::array<int, 6>{Bit[0], Bit[1], Bit[2], Bit[3], Bit[4], Bit[5]}),
              (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
    // 天地否 to 天雷旡妄: only the bottom line differs.
    TCustomVadDivin::SetUserDivin(1, 0, 1, 4, Bit);
    EXPECT_EQ((std::array<int, 6>{Bit[0], Bit[1], Bit[2], Bit[3], Bit[4], Bit[5]}),
              (std::array<int, 6>{1, 1, 1, 0, 0, 2}));
    // 乾 to 坤 everywhere: six old yang.
    TCustomVadDivin::SetUserDivin(1, 1, 0, 0, Bit);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Bit[i], 3);
}

// Every cast under every Na Jia and hidden-spirit school: results stay in their
// ranges and the changed hexagram differs from the main one exactly at the
// moving lines.
TEST(FateDivin, SweepOfEveryCast)
{
    TCustomVadDivin E(&DivinPerson());
    int Bad = 0;
    for (int School = 0; School < 4; ++School)
        for (int Fst = 0; Fst < 2; ++Fst)
            for (int Cast = 0; Cast < 4096; ++Cast) {
                int c = Cast;
                int Lowest = 0;
                for (int i = 0; i < 6; ++i, c >>= 2) {
                    E.Bit[0][i] = c & 3;
                    if (E.Bit[0][i] > 1)
                        Lowest = i;
                }
                E.AccBaseDivin(divinMoment(Cast % 10, Cast % 12, Cast % 12), Cast % 7, Fst, School,
                               Cast & 1, Cast >> 11);
                bool Ok = E.Chg == Lowest;
                for (int k = 0; k < 7; ++k) {
                    Ok = Ok && E.Div64[k] >= 0 && E.Div64[k] < 64 && E.Gon[k] == E.Div64[k] / 8;
                    for (int i = 0; i < 9; ++i) {
                        Ok = Ok && E.Intimate[k][i] >= 0 && E.Intimate[k][i] < 5;
                        Ok = Ok && E.DivinPP[k][i].DG() >= 0 && E.DivinPP[k][i].DG() < 12;
                        Ok = Ok && E.DivinPP[k][i].TG() >= 0 && E.DivinPP[k][i].TG() < 10;
                    }
                }
                for (int i = 0; i < 6; ++i) {
                    Ok = Ok && (E.Bit[1][i] != E.Bit[2][i]) == (E.Bit[0][i] > 1);
                    Ok = Ok && E.ChgState[i] >= 0 && E.ChgState[i] <= 6;
                    Ok = Ok && (E.Bit[0][i] > 1 || E.ChgState[i] == 0);
                }
                for (int i = 0; i < 5; ++i)
                    Ok = Ok && E.Plum[i] >= 0 && E.Plum[i] < 8 && E.PlumGoodbad[i] >= 0 &&
                         E.PlumGoodbad[i] <= 4;
                Ok = Ok && E.FiveVar3[0] >= 0 && E.FiveVar3[1] >= 0 && E.FiveVar3[2] >= 0;
                if (!Ok && ++Bad < 5)
                    ADD_FAILURE() << "cast " << Cast << " school " << School << " fst " << Fst;
            }
    EXPECT_EQ(Bad, 0);
}

// The world and response choices pick the relative of that line's element: a
// response on 子 (water) gives the relative of water against the palace.
TEST(FateDivin, WorldAndResponseUseGodsFollowTheirLines)
{
    int ResponseOnZi = 0;
    for (int h = 0; h < 64; ++h) {
        TCustomVadDivin E(&DivinPerson());
        castHexagram(E, h);
        for (int UseGod : {5, 6}) {
            runDivin(E, 0, 0, UseGod);
            const int Col = UseGod == 5 ? E.Sei[0] : E.Ing[0];
            EXPECT_EQ(E.UseIntimate[0], E.Intimate[0][Col]) << h << " " << UseGod;
            EXPECT_EQ(E.UseIntimate[0], E.Intimate[0][UseGod == 5 ? 6 : 7]);
            if (UseGod == 6 && E.DivinPP[0][Col].DG() == 1) {
                ++ResponseOnZi;
                EXPECT_EQ(E.UseFive[0], 4) << h;
                EXPECT_EQ(E.UseIntimate[0], (4 - DivinFive[E.Gon[0]] + 6) % 5) << h;
            }
        }
    }
    EXPECT_GT(ResponseOnZi, 0);
}
