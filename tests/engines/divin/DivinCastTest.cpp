#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"

#include "calendar/Date.h"

#include "engines/divin/DivinTestPerson.h"

#include <gtest/gtest.h>

namespace {

using DivinLines = std::array<int, 6>;

DivinLines sixLines(const std::array<int, 9> &Bit)
{
    return {Bit[0], Bit[1], Bit[2], Bit[3], Bit[4], Bit[5]};
}

} // namespace

TEST(DivinCast, PlacingTheMovingNumber)
{
    struct Case {
        int L, U, M;
        DivinLines Expected;
    };
    const Case Cases[] = {
        {0, 1, 1, {1, 1, 1, 0, 0, 2}},   // 乾 over 坤, bottom line moves
        {0, 1, 6, {3, 1, 1, 0, 0, 0}},   // a multiple of 6 moves the top line
        {0, 1, 12, {3, 1, 1, 0, 0, 0}},
        {0, 1, -1, {1, 1, 1, 0, 0, 0}},  // a negative moving number moves nothing
        {9, 17, 4, {1, 1, 3, 1, 1, 1}},  // numbers taken mod 8; line 4 is column 2
        {-7, -15, 3, {1, 1, 1, 3, 1, 1}}, // negative numbers reduced, never read outside the table
    };
    for (const Case &c : Cases) {
        std::array<int, 9> Bit{};
        TCustomVadDivin::PlaceDivin(c.L, c.U, c.M, Bit);
        EXPECT_EQ(sixLines(Bit), c.Expected) << c.L << " " << c.U << " " << c.M;
    }
}

TEST(DivinCast, SixLineNumbersEveryMode)
{
    struct Case {
        int Mode;
        std::array<int, 3> N;
        DivinLines Expected;
    };
    const Case Cases[] = {
        // U = A, L = B, M = C: 1, 8, 1 is 天地否 with the bottom moving.
        {1, {1, 8, 1}, {1, 1, 1, 0, 0, 2}},
        // U = B, L = A, M = C.
        {0, {8, 1, 1}, {1, 1, 1, 0, 0, 2}},
        // U = A, L = B, M = A + B + C = 10 -> line 4.
        {2, {1, 8, 1}, {1, 1, 3, 0, 0, 0}},
        // U = B, L = A, M = 10.
        {3, {8, 1, 1}, {1, 1, 3, 0, 0, 0}},
        // An unknown mode counts as 0.
        {9, {8, 1, 1}, {1, 1, 1, 0, 0, 2}},
    };
    for (const Case &c : Cases) {
        std::array<int, 9> Bit{};
        TVadDivin::NumberDivin(c.Mode, c.N, Bit);
        EXPECT_EQ(sixLines(Bit), c.Expected) << "mode " << c.Mode;
    }
}

TEST(DivinCast, NumbersCastGivesPiChangingToWuWang)
{
    TVadDivin E(&DivinPerson());
    TVadDivin::NumberDivin(1, {1, 8, 1}, E.Bit[0]);
    TDivinMoment D = TDivinMoment::FromPillars({1, 3, 1, 1}, {1, 3, 1, 1});
    E.AccBaseDivin(D, 6, 0, 0, 0, 0);
    EXPECT_EQ(E.Div64[1], 3);  // 天地否
    EXPECT_EQ(E.Div64[2], 36); // 天雷旡妄
    EXPECT_EQ(E.Chg, 5);
}

TEST(DivinCast, PlumNumbersEveryMode)
{
    // Hour branch 子 (1).
    struct Case {
        int Mode2, Mode3;
        std::array<int, 3> N;
        int L, U, M;
    };
    const Case Cases[] = {
        {0, 0, {5, -1, -1}, 6, 5, 6}, // one number: 巽 over 坎, top line
        {0, 0, {2, 3, -1}, 2, 3, 6},  // two: U = B, L = A, M = A + B + hour
        {1, 0, {2, 3, -1}, 2, 3, 5},
        {2, 0, {2, 3, -1}, 3, 2, 6},
        {3, 0, {2, 3, -1}, 3, 2, 5},
        {0, 0, {2, 3, 4}, 7, 2, 10}, // three: U = A, L = B + C, M = sum + hour
        {0, 1, {2, 3, 4}, 2, 3, 4},
        {0, 2, {2, 3, 4}, 3, 2, 4},
        {0, 3, {2, 3, 4}, 3, 2, 9},
        {0, 4, {2, 3, 4}, 2, 7, 10},
        {0, 7, {2, 3, 4}, 7, 2, 10}, // unknown mode counts as 0
    };
    for (const Case &c : Cases) {
        std::array<int, 9> Got{};
        std::array<int, 9> Want{};
        TVadPlum::NumberPlum(c.Mode2, c.Mode3, c.N, 1, Got);
        TCustomVadDivin::PlaceDivin(c.L, c.U, c.M, Want);
        EXPECT_EQ(sixLines(Got), sixLines(Want)) << c.Mode2 << "/" << c.Mode3 << " " << c.N[0] << c.N[1] << c.N[2];
    }
    // One number 5 at 子: 巽 (110) over 坎 (010), the top line old.
    std::array<int, 9> Bit{};
    TVadPlum::NumberPlum(0, 0, {5, -1, -1}, 1, Bit);
    EXPECT_EQ(sixLines(Bit), (DivinLines{3, 1, 0, 0, 1, 0}));
}

TEST(DivinCast, PlumText)
{
    std::array<int, 20> Strokes{};
    Strokes[0] = 5;
    Strokes[1] = 7;
    Strokes[2] = 9;
    std::array<int, 9> Got{};
    std::array<int, 9> Want{};
    // U = 5 (巽), L = 16 (坤), M = 21 (line 3).
    TVadPlum::TextPlum(0, QStringLiteral("天地人"), Strokes, 1, Got);
    TCustomVadDivin::PlaceDivin(16, 5, 21, Want);
    EXPECT_EQ(sixLines(Got), sixLines(Want));
    EXPECT_EQ(Got[3], 2);
    TVadPlum::TextPlum(1, QStringLiteral("天地人"), Strokes, 1, Got);
    TCustomVadDivin::PlaceDivin(5, 16, 21, Want);
    EXPECT_EQ(sixLines(Got), sixLines(Want));

    // One character: L = strokes, U = L + hour branch, M = U.
    TVadPlum::TextPlum(0, QStringLiteral("天"), Strokes, 7, Got); // 午 = 7
    TCustomVadDivin::PlaceDivin(5, 12, 12, Want);
    EXPECT_EQ(sixLines(Got), sixLines(Want));

    // 25 characters: only the first 20 strokes count (10 above, 10 below).
    std::array<int, 20> Ones{};
    Ones.fill(1);
    TVadPlum::TextPlum(0, QString(25, QChar(0x5929)), Ones, 1, Got);
    TCustomVadDivin::PlaceDivin(10, 10, 20, Want);
    EXPECT_EQ(sixLines(Got), sixLines(Want));

    // A surrogate pair is one character.
    const QString Pair = QString::fromUcs4(U"\U00020000\U00020001");
    TVadPlum::TextPlum(0, Pair, Strokes, 1, Got);
    TCustomVadDivin::PlaceDivin(7, 5, 12, Want);
    EXPECT_EQ(sixLines(Got), sixLines(Want));

    // An empty text casts 坤 over 坤 without reading outside the strokes.
    TVadPlum::TextPlum(0, QString(), Strokes, 1, Got);
    EXPECT_EQ(sixLines(Got), (DivinLines{2, 0, 0, 0, 0, 0}));
}

TEST(DivinCast, TimeCasts)
{
    // 甲子 year, 丙寅 month, 戊辰 day, 壬子 hour; lunar 1/15.
    TDivinMoment D = TDivinMoment::FromPillars({1, 3, 5, 9}, {1, 3, 5, 1});
    D.LunarMonth = 1;
    D.LunarDay = 15;
    D.Hour = 0;
    D.Minute = 0;
    std::array<int, 9> Got{};
    std::array<int, 9> Want{};
    // Six-line rule: L = (5 + 3 + 1 + 1) mod 8 = 2, U = (9 + 1) mod 8 = 2, M = 4.
    TCustomVadDivin::TimeDivin(0, 0, D, Got);
    TCustomVadDivin::PlaceDivin(2, 2, 4, Want);
    EXPECT_EQ(sixLines(Got), sixLines(Want));
    // Plum rule: a = 1 + 1 + 15 = 17, M = 18, U = 17 mod 8, L = 18 mod 8.
    TCustomVadDivin::TimeDivin(1, 0, D, Got);
    TCustomVadDivin::PlaceDivin(18, 17, 18, Want);
    EXPECT_EQ(sixLines(Got), sixLines(Want));
    // The step rule applies to the six-line rule only.
    TCustomVadDivin::TimeDivin(1, 1, D, Got);
    EXPECT_EQ(sixLines(Got), sixLines(Want));
}

TEST(DivinCast, TimeStepsMoveFurtherLines)
{
    // 兌 over 兌 (011 011), moving line 4 from the bottom (column 2).
    TDivinMoment D = TDivinMoment::FromPillars({1, 3, 5, 9}, {1, 3, 5, 1});
    struct Case {
        int Hour, Minute;
        DivinLines Expected;
    };
    const Case Cases[] = {
        // 00:00: h = 16, bit 4: the fifth visit, three lines above the moving one
        // (line 7 -> the bottom line, young yang) turns old.
        {0, 0, {0, 1, 3, 0, 1, 3}},
        // 23:00: h = 0, nothing more moves.
        {23, 0, {0, 1, 3, 0, 1, 1}},
        // 23:04: h = 1, the line below the moving one (column 3) turns old.
        {23, 4, {0, 1, 3, 2, 1, 1}},
        // 00:57: h = 31: visits 1, 3, 4, 5 beside the moving line itself.
        {0, 57, {2, 3, 3, 2, 1, 3}},
        // 00:56: h = 30, the line below stays young.
        {0, 56, {2, 3, 3, 0, 1, 3}},
    };
    for (const Case &c : Cases) {
        D.Hour = c.Hour;
        D.Minute = c.Minute;
        std::array<int, 9> Got{};
        TCustomVadDivin::TimeDivin(0, 1, D, Got);
        EXPECT_EQ(sixLines(Got), c.Expected) << c.Hour << ":" << c.Minute;
    }
}

TEST(DivinCast, CoinsAndTheAutomaticThrow)
{
    std::array<int, 9> Bit{};
    TVadDivin::CoinDivin({0, 1, 2, 3, 0, 1}, Bit);
    EXPECT_EQ(sixLines(Bit), (DivinLines{1, 0, 3, 2, 1, 0}));
    TVadDivin::CoinDivin({4, -1, 7, 3, 0, 1}, Bit);
    EXPECT_EQ(sixLines(Bit), (DivinLines{1, 0, 3, 3, 3, 0}));

    // Each r in 0..7 maps through DivinBit: three young yin, three young yang,
    // one old yin, one old yang.
    int Next = 0;
    const TDivinRandom Seq = [&](int n) {
        EXPECT_EQ(n, 8);
        return Next++ % 8;
    };
    std::array<int, 4> Count{};
    for (int i = 0; i < 8; ++i)
        ++Count[RandomDivinBit(Seq)];
    EXPECT_EQ(Count, (std::array<int, 4>{3, 3, 1, 1}));
    Next = 3;
    EXPECT_EQ(RandomDivin6(Seq), (DivinLines{3, 0, 1, 2, 1, 0}));
    // A source answering outside 0..7 is reduced, not read past the table.
    const TDivinRandom Bad = [](int) { return -5; };
    EXPECT_EQ(RandomDivinBit(Bad), 3);
    // The default source gives line values only.
    for (int v : RandomDivin6(DefaultDivinRandom()))
        EXPECT_TRUE(v >= 0 && v <= 3);
}

// Hand pillars switched off give the record's date its own pillars back, and
// the day's gods follow them.
template <class Engine, class Rec>
void checkHandPillarsOff(Engine &E, Rec &R, void (Engine::*Acc)())
{
    R.DivinDate->SetVadDate(1, 2024, 2, 10, 12, 0, 0);
    (E.*Acc)();
    std::array<int, 4> own{};
    for (int i = 0; i < 4; ++i)
        own[i] = R.DivinDate->P4[i].FG();
    const auto ownGod = E.God;

    R.UseFG = true;
    for (int i = 0; i < 4; ++i)
        R.MyDivinP4[i] = TPillar((own[i] + 7) % 60); // every branch moves
    (E.*Acc)();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(R.DivinDate->P4[i].FG(), (own[i] + 7) % 60) << i;
    EXPECT_NE(E.God, ownGod);

    R.UseFG = false;
    (E.*Acc)();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(R.DivinDate->P4[i].FG(), own[i]) << i;
    EXPECT_EQ(E.God, ownGod);
}

TEST(DivinCast, HandPillarsSwitchedOffGiveTheDatesOwnBack)
{
    {
        TVadDivin E(&DivinPerson());
        SCOPED_TRACE("six lines");
        checkHandPillarsOff(E, *E.MyDivin, &TVadDivin::AccDivin);
    }
    {
        TVadPlum E(&DivinPerson());
        SCOPED_TRACE("plum");
        checkHandPillarsOff(E, *E.MyPlum, &TVadPlum::AccPlum);
    }
}
