// Identities between the shared rule tables; they catch transcription slips.
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Func.h"

#include <gtest/gtest.h>

#include <set>

// Compares the rule tables with one another, so that a wrong entry shows up as two tables
// disagreeing about the same direction, trigram, branch or star. Most checks walk an index range,
// reach a value along two paths and expect the same end, while a few fixed values anchor the
// numbering. The tests only read the tables and share no state, so their order does not matter.
TEST(FateConsts, InversePairs)
{
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(Divin8x8r[Divin8x8[k]], k) << k;
        EXPECT_EQ(Divin8x8[Divin8x8r[k]], k) << k;
    }
    for (int d = 0; d < 9; ++d) {
        EXPECT_EQ(DivinDoor[DivinTo8[d]], d) << d;
        EXPECT_EQ(DivinTo8[d], DivinToStr[d]);
        EXPECT_EQ(int(DivinTo8[d]), DoorDivin[d]);
        EXPECT_EQ(int(BJDivinTo8[d]), DivinDoor[d]);
        // direction -> Lo Shu number -> trigram is the direction's trigram
        EXPECT_EQ(PosToDivin[Seat8ToPos8[d]], DivinTo8[d]) << d;
        EXPECT_EQ(DivinToPos[PosToDivin[d]], d) << d;
        // These two tables write the Lo Shu number nine as 9, while DivinToPos and Seat8ToPos8
        // keep it as 0, its remainder by nine.
        EXPECT_EQ(Divin8ToHT[d], DivinToPos[d] == 0 ? 9 : DivinToPos[d]);
        EXPECT_EQ(Divin9Num[d], Seat8ToPos8[d] == 0 ? 9 : Seat8ToPos8[d]);
        EXPECT_EQ(Gon9Five[d], Star9Five[d]);
        EXPECT_EQ(Gon9Five[d], CMDJStar9Five[d]);
        EXPECT_EQ(Seat8ToPos8[GonToPos1[d]], d) << d;
        // a palace sits in the grid cell of its direction
        EXPECT_EQ(GonX[d], PosX[GonToPos1[d]]) << d;
        EXPECT_EQ(GonY[d], PosY[GonToPos1[d]]) << d;
        // Palace 5 is the centre: GonToPos1 gives it index 8 but GonToPos answers -1, so the two
        // may differ only there.
        if (d != 5)
            EXPECT_EQ(GonToPos[d], GonToPos1[d]);
    }
    EXPECT_EQ(GonToPos[5], -1);
    // A renumbering applied to both tables of a pair would still pass the loop; this fixed value
    // would expose it.
    EXPECT_EQ(PosToDivin[1], 6); // north: 1, then 坎
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(Divin8Chg[Divin8Chg1[t]], t) << t;
    for (int k = 0; k < 8; ++k) {
        if (ST64KU[k] % 9 != 5)
            EXPECT_EQ(ST64KU_[ST64KU[k] % 9], k) << k;
    }
    EXPECT_EQ(ST64KU_[5], -1);
}

TEST(FateConsts, HexagramCodesAgreeWithTheFuXiSquare)
{
    std::set<int> codes;
    for (int k = 0; k < 64; ++k) {
        const int code = Divin64[k];
        codes.insert(code);
        // The tens digit is the upper trigram and the units digit the lower, so code 11 at k = 8
        // is one trigram doubled. Both digits pass through DivinChg and Divin8Chg1 to become the
        // column and row of Divin8x8.
        const int upper = DivinChg[code / 10], lower = DivinChg[code % 10];
        EXPECT_EQ(Divin8x8[Divin8Chg1[lower] * 8 + Divin8Chg1[upper]], k) << k;
        if (k % 8 == 0)
            EXPECT_EQ(code, (k / 8) * 11) << k; // each palace opens with its doubled trigram
    }
    EXPECT_EQ(codes.size(), 64u);
    EXPECT_EQ(Divin64[64], 88);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(DivinFive1[DivinChg[p]], DivinFive[p]) << p;
    // 乾 three yang lines, 坤 three yin lines
    EXPECT_EQ(DivinationData[3] + DivinationData[4] + DivinationData[5], 3);
    EXPECT_EQ(DivinationData[0] + DivinationData[1] + DivinationData[2], 0);
}

TEST(FateConsts, BranchesPalacesAndMountains)
{
    for (int b = 0; b < 12; ++b)
        EXPECT_EQ(Divin8ToHT[VacantDivin[b]], Bran9Num[b]) << b;
    for (int n = 0; n < 9; ++n) {
        for (int b : {Gon9to12[n], Gon9to121[n]}) {
            // 12 marks an unused slot, for a number with fewer than two branches, and must not be
            // used as an index into Bran9Num.
            if (b != 12)
                EXPECT_EQ(Bran9Num[b] % 9, n) << n << " branch " << b;
        }
    }
    // mountain elements: branches by branch, stems by stem, trigrams by trigram
    const int stemOfSeat[24] = {9, -1, 0, -1, -1, -1, 1, -1, 2, -1, -1, -1, 3, -1, 4, -1, -1, -1, 7, -1, 8, -1, -1, -1};
    const int trigramOfSeat[24] = {-1, -1, -1, -1, 7, -1, -1, -1, -1, -1, 5, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, 1, -1};
    for (int s = 0; s < 24; ++s) {
        // Odd seats are the branches: seat 13 gives (13 + 1) / 2 = 7, 午. Seat 23 would give 12,
        // but 亥 is stored as 0.
        if (s % 2 == 1) {
            EXPECT_EQ(int(Seat24Five[s]), DGFive(Seat24DG[s])) << s;
            EXPECT_EQ(Seat24DG[s], s == 23 ? 0 : (s + 1) / 2);
        } else if (stemOfSeat[s] >= 0) {
            EXPECT_EQ(int(Seat24Five[s]), TGFive(stemOfSeat[s])) << s;
        } else {
            // The even seats without a stem are 4, 10, 16 and 22, exactly those with a trigram, so
            // -1 is never used as an index.
            EXPECT_EQ(Seat24Five[s], DivinFive1[trigramOfSeat[s]]) << s;
        }
        if (s % 2 == 0)
            EXPECT_EQ(Seat24DG[s], -1);
    }
    // pre-heaven numbers: 甲己 9, 乙庚 8 ..., 子午 9, 丑未 8 ...
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(TGtsData[t], TGtsData[(t + 5) % 10]);
    for (int b = 0; b < 12; ++b)
        EXPECT_EQ(DGtsData[b], DGtsData[(b + 6) % 12]);
}

TEST(FateConsts, EightMansions)
{
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(Point2God[t][3], DivinToPos[t]) << t; // 伏位 is the trigram itself
        // the star of each direction of the trigram's own house sits where Point2God says
        const int house = DivinDoor[t];
        // BJBigData turns house and direction into a star, and Point2God turns trigram and star
        // back into a Lo Shu number, which must be the direction's own.
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(Point2God[t][BJBigData[house][d]], Seat8ToPos8[d]) << t << "," << d;
        std::set<int> row(BJBigData[t].begin(), BJBigData[t].end());
        EXPECT_EQ(row.size(), 8u);
        EXPECT_EQ(BJBigData[t][t], 3); // sitting direction: 伏位
    }
    for (const auto &row : BJSmallData) {
        for (int v : row)
            EXPECT_LT(v, 8);
    }
    for (const auto &row : PLCData)
        for (int v : row)
            EXPECT_LT(v, 9);
}

TEST(FateConsts, DigitStringsAndStarLists)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Change4DataDef[i].size(), 10);
    // The expected value is the character code minus that of '0': 100 - 48 = 52. In the same way
    // U+0084 gives 132 - 48 = 84 further down.
    EXPECT_EQ(CountVal(Change4DataDef[2].toString(), 3), 52); // 'd'
    EXPECT_EQ(CountVal(Change4DataDef[3].toString(), 6), 53); // 'e'
    for (auto *table : {&ProDataDef, &ProDataDef_ZZ, &ProDataDef_DJ}) {
        for (int b = 0; b < 12; ++b) {
            std::set<int> stars;
            int count = 0;
            for (QStringView cell : (*table)[b]) {
                const QString c = cell.toString();
                for (int k = 0; k < c.size(); ++k) {
                    const int star = CountVal(c, k);
                    EXPECT_TRUE(star >= 0 && star < 96) << b;
                    stars.insert(star);
                    ++count;
                }
            }
            // The set drops repeats and the counter does not, so they differ as soon as a star
            // occurs twice anywhere in the row.
            EXPECT_EQ(int(stars.size()), count) << "a star listed twice in row " << b;
            EXPECT_TRUE(stars.count(0)) << b; // 紫微 is rated in every palace
        }
    }
    // the Daoist table rates stars 84 and 85, written as U+0084 and U+0085
    EXPECT_EQ(CountVal(ProDataDef_DJ[0][0].toString(), 4), 84);
    EXPECT_EQ(CountVal(ProDataDef_DJ[0][0].toString(), 5), 85);

    for (int r = 0; r < 24; ++r) {
        EXPECT_EQ(SixzSSItemData[r][0] == 9999, r != 0) << r;
        // Once a negative entry is met, the rest must be negative too: 3, -1, -1 passes, but 3,
        // -1, 5 fails.
        bool closed = false;
        for (int v : SixzSSItemData[r]) {
            if (v < 0)
                closed = true;
            else
                EXPECT_FALSE(closed) << "entry after the closing -1 in row " << r;
        }
        EXPECT_TRUE(closed) << r;
    }
    std::set<int> order(StarShowOrderData.begin(), StarShowOrderData.end());
    EXPECT_EQ(order.size(), 96u);
    EXPECT_EQ(*order.rbegin(), 95);
}
