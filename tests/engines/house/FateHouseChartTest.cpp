#include "engines/house/FateHouseChart.h"
#include "calendar/Date.h"
#include "engines/house/FateHouseOp.h"
#include "engines/house/HouseConsts.h"

#include "rules/FateConsts.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace house_chart_test {

class HouseChart : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }

    // Runs the whole chart for a bearing and period.
    void Run(double Angle, int Yun = 8)
    {
        In.Angle = NormalizeHouseAngle(Angle);
        In.HouseYun = Yun;
        In.FlowYun = Yun;
        Chart.AccHouseInput(In, Op);
    }

    // Cell of direction d (0 坎 .. 7 乾, 8 centre).
    const TSKCell &Cell(int d) const { return Chart.SKGon[PosX[d]][PosY[d]]; }
    const TGBCell &GBCell(int d) const { return Chart.GBGon[PosX[d]][PosY[d]]; }

    TVadHouseOp Op{nullptr, nullptr};
    THouseInput In;
    TVadHouseChart Chart;
};

} // namespace house_chart_test
using house_chart_test::HouseChart;

TEST(HouseAngle, NormalisedIntoOneTurn)
{
    struct Case {
        double In;
        double Out;
    };
    const Case cases[] = {
        {0, 0}, {359.9, 359.9}, {360, 0}, {720.5, 0.5}, {-30, 330}, {-22.6, 337.4},
        {-1e-20, 0}, // rounds to 360
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case &c : cases) {
        const double a = NormalizeHouseAngle(c.In);
        EXPECT_NEAR(a, c.Out, 1e-9) << c.In;
        EXPECT_TRUE(a >= 0 && a < 360) << c.In;
    }
}

TEST(HouseTables, SU9GonDivinFromLaterHeavenTrigrams)
{
    struct Case {
        int Facing;
        int Mountain;
        int Hexagram;
    };
    const Case cases[] = {
        {1, 1, 8},  // 坎為水
        {0, 0, 40}, // 9 over 9: 離為火
        {1, 0, 11}, // 水火既濟
        {0, 1, 43}, // 火水未濟
        {2, 8, 61}, // 地山謙
        {6, 2, 3},  // 天地否
        {7, 3, 31}, // 澤雷隨
    };
    for (const Case &c : cases)
        EXPECT_EQ(SU9GonDivin[c.Facing][c.Mountain], c.Hexagram) << c.Facing << c.Mountain;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(SU9GonDivin[5][i], 0);
        EXPECT_EQ(SU9GonDivin[i][5], 0);
    }
}

TEST(HouseTables, GradesByPeriodTypeAndLevel)
{
    struct Case {
        int Type, Yun, Star, Level, Grade;
    };
    const Case cases[] = {
        {0, 8, 8, 0, 1}, // the period's own star: 旺
        {0, 8, 9, 0, 2}, {0, 8, 1, 0, 2}, {0, 8, 7, 0, 3}, {0, 8, 6, 0, 4},
        {0, 8, 2, 0, 5}, {0, 8, 5, 0, 6}, {0, 8, 5, 1, 5}, {0, 8, 7, 1, 4},
        {0, 1, 4, 0, 0}, // not in the row of period 1
        {0, 1, 8, 0, 0}, {1, 1, 4, 0, 6}, {1, 1, 4, 1, 5},
        {0, 0, 8, 0, 0}, {0, 8, 0, 0, 0}, {0, 10, 8, 0, 0}, {2, 8, 8, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AccStar9LoHi(c.Type, c.Yun, c.Star, c.Level), c.Grade)
            << c.Type << " " << c.Yun << " " << c.Star << " " << c.Level;
}

TEST(HouseTables, SplitGoldSectorsAndCityGateCodes)
{
    for (int m = 0; m < 24; ++m) {
        EXPECT_EQ(SplitGoldFive[m * 5], -1);
        EXPECT_EQ(SplitGoldFive[m * 5 + 2], -1);
        EXPECT_EQ(SplitGoldFive[m * 5 + 4], -1);
    }
    EXPECT_EQ(SplitGoldFive[0 * 5 + 1], 2); // 壬: earth, metal
    EXPECT_EQ(SplitGoldFive[0 * 5 + 3], 3);
    EXPECT_EQ(SplitGoldFive[1 * 5 + 1], 4); // 子: water, earth
    EXPECT_EQ(SplitGoldFive[7 * 5 + 3], 0); // 卯: fire, wood
    for (const auto &row : CityGateData)
        for (QStringView g : row)
            EXPECT_EQ(g.size(), 2);
    EXPECT_EQ(CityGateData[1][1], u":@"); // 10, 16
}

TEST_F(HouseChart, NorthSittingDirectionsAndEightMansions)
{
    Run(0);
    EXPECT_EQ(Chart.Seat, 1);
    EXPECT_EQ(Chart.Seat8, 0);
    EXPECT_EQ(Chart.Toward, 13);
    EXPECT_EQ(Chart.BJDivin, 0);
    EXPECT_EQ(Chart.BJData[0].Star, 3); // north 伏位
    EXPECT_EQ(Chart.BJData[4].Star, 2); // south 延年
    EXPECT_EQ(Chart.BJData[5].Star, 7); // south-west 絕命
    EXPECT_EQ(Chart.BJData[5].Five, BJGoodBadFive[7]);
    EXPECT_EQ(Chart.BJData[4].Pos, 0);  // 正南
    EXPECT_EQ(Chart.BJToString(), QStringLiteral("36102745"));
}

TEST_F(HouseChart, EightMansionsTrigramOverridesAndFollowSeat)
{
    // The house page's choice beats the record's, which beats the sitting;
    // values past 7 wrap instead of reading outside the table.
    struct Case {
        int UserBJ, MyBJDivin, Trigram;
    };
    const Case cases[] = {{-1, -1, 4}, {-1, 2, 2}, {6, 2, 6}, {-1, 9, 1}, {15, -1, 7}};
    for (const Case &c : cases) {
        Chart.UserBJ = c.UserBJ;
        In.MyBJDivin = c.MyBJDivin;
        Run(180);
        EXPECT_EQ(Chart.BJDivin, c.Trigram) << c.UserBJ << " " << c.MyBJDivin;
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(Chart.BJData[d].Star, BJBigData[c.Trigram][d]);
    }
    // Sitting south: the south entry lands in the north cell.
    EXPECT_EQ(Chart.BJFollowSeat[PosX[0]][PosY[0]].Star, Chart.BJData[4].Star);
    EXPECT_EQ(Chart.BJFollowSeat[PosX[4]][PosY[4]].Star, Chart.BJData[0].Star);
}

TEST_F(HouseChart, PeriodEightNorthSitting)
{
    Run(0);
    EXPECT_FALSE(Chart.StartStar); // x = 7.5
    EXPECT_EQ(Chart.SKYun, 8);
    EXPECT_EQ(Chart.SKDUYear, 80);
    const TSKCell &c = Cell(8);
    EXPECT_EQ(c[0], 8);
    EXPECT_EQ(c[2], 4);
    EXPECT_EQ(c[5], 3);
    EXPECT_EQ(c[26], 5);
    const TSKCell &s = Cell(4);
    EXPECT_EQ(s[0], 3);
    EXPECT_EQ(s[2], 8);
    EXPECT_EQ(s[5], 8);
    EXPECT_EQ(s[26], 0);
    EXPECT_EQ(Chart.SKLayout, 10);
    // Mountain stars fly forwards (4 in the centre, 5 in the north-west),
    // facing stars backwards (3, then 2).
    EXPECT_EQ(Cell(7)[2], 5);
    EXPECT_EQ(Cell(7)[5], 2);
    // Elements and grades of the stars in force.
    EXPECT_EQ(s[3], Gon9Five[8]);
    EXPECT_EQ(s[4], 1); // 8 in period 8: 旺
    EXPECT_EQ(c[1], Gon9Five[8]);
    // The set in force is the plain one.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(c[2 + k], c[10 + k]);
    EXPECT_EQ(Chart.SKToString().size(), 28);
    EXPECT_TRUE(Chart.SKToString().startsWith(QStringLiteral("734"))); // [0][0]: south-east
    EXPECT_TRUE(Chart.SKToString().endsWith(QLatin1Char('0')));
}

TEST_F(HouseChart, ReplacementStarsNearMountainEdges)
{
    struct Case {
        double Angle;
        double Deg;
        bool Start;
    };
    const Case cases[] = {
        {355, 3, true}, {5, 3, true},  {0, 3, false}, {352.5, 3, true}, {4.5, 3, true},
        {4.4, 3, false}, {355, 0, false}, {5, 0, false}, {10, 7.5, true},
    };
    for (const Case &c : cases) {
        Op.SKStartStarDeg = c.Deg;
        Run(c.Angle);
        EXPECT_EQ(Chart.StartStar, c.Start) << c.Angle << " " << c.Deg;
    }
    Op.SKStartStarDeg = 3;
    Run(355);
    const TSKCell &c = Cell(8);
    EXPECT_EQ(c[18], 6); // replacement star of 巽
    EXPECT_EQ(c[21], 2); // replacement star of 卯
    EXPECT_EQ(c[2], 6);
    EXPECT_EQ(c[5], 2);
    EXPECT_EQ(c[10], 4); // the plain set stays beside it
    EXPECT_EQ(c[13], 3);
    EXPECT_TRUE(Chart.SKToString().endsWith(QLatin1Char('1')));
}

TEST_F(HouseChart, RecordStarsSwitchReplacementOffAndOutOfRangeOnesAreIgnored)
{
    In.MySKSeat = 2;
    Run(355);
    EXPECT_FALSE(Chart.StartStar);
    EXPECT_EQ(Cell(8)[2], 2);
    In.MySKSeat = -1;
    In.MySKToward = 7;
    Run(355);
    EXPECT_FALSE(Chart.StartStar);
    EXPECT_EQ(Cell(8)[5], 7);
    // 0 and 12 are no stars: the chart computes its own.
    In.MySKSeat = 0;
    In.MySKToward = 12;
    Run(0);
    EXPECT_EQ(Cell(8)[2], 4);
    EXPECT_EQ(Cell(8)[5], 3);
}

TEST_F(HouseChart, PeriodFromThePageOverridesTheHouseDate)
{
    Chart.UserSK = 7;
    Run(0, 8);
    EXPECT_EQ(Chart.SKYun, 7);
    EXPECT_EQ(Cell(8)[0], 7);
    Chart.UserSK = 0; // not a period
    Run(0, 8);
    EXPECT_EQ(Chart.SKYun, 8);
}

TEST_F(HouseChart, GradesUseTheFlowPeriodByOption)
{
    In.Angle = 0;
    In.HouseYun = 8;
    In.FlowYun = 9;
    Op.AccLoHiType = 1;
    Chart.AccHouseInput(In, Op);
    EXPECT_EQ(Cell(4)[4], AccStar9LoHi(0, 9, 8, 0));
    Op.AccLoHiType = 0;
    Chart.AccHouseInput(In, Op);
    EXPECT_EQ(Cell(4)[4], 1);
}

TEST_F(HouseChart, CityGates)
{
    Run(0, 1);
    EXPECT_EQ(Chart.CityGateMas, 10); // 巽
    EXPECT_EQ(Chart.CityGateSub, 16); // 坤
    Run(0, 9); // row 0, 子: "//"
    EXPECT_EQ(Chart.CityGateMas, -1);
    EXPECT_EQ(Chart.CityGateSub, -1);
}

TEST_F(HouseChart, FlowStarsForwardsAndBackwards)
{
    In.FlowGB = {1, 2, 3, 4};
    In.FlowGBGoBack = {true, false, true, false}; // the year never flies backwards
    Run(0);
    EXPECT_EQ(Cell(8)[27], 1);
    EXPECT_EQ(Cell(7)[27], 2); // next step forwards
    EXPECT_EQ(Cell(8)[28], 2);
    EXPECT_EQ(Cell(8)[29], 3);
    EXPECT_EQ(Cell(7)[29], 2); // day flies backwards
    EXPECT_EQ(Cell(7)[30], 5);
    EXPECT_EQ(Cell(7)[31], Gon9Five[2]);
    In.FlowGB[2] = 1;
    Run(0);
    EXPECT_EQ(Cell(7)[29], 9); // 1 backwards wraps to 9
}

TEST_F(HouseChart, HiddenYearEstablishmentAndFlyingTaiSui)
{
    // Year star 1 in the centre (Lo Shu 1 = 子 year), month star 8 in the centre.
    In.FlowGB = {1, 8, 0, 0};
    In.FlowYearDG = 1;
    In.FlowYearFG = 13;
    Run(0);
    // Year star 1 sits in the centre (direction 8); the month star equal to
    // Divin9Num[8] = 5 lies where the month flight reaches 5.
    int e = -1;
    for (int d = 0; d < 9 && e < 0; ++d)
        if (Cell(d)[28] == 5)
            e = d;
    ASSERT_GE(e, 0);
    int first = -1;
    for (int d = 0; d < 9 && first < 0; ++d)
        if (Cell(d)[27] == 1)
            first = d;
    ASSERT_GE(first, 0);
    int expected = -1;
    for (int k = 0; k < 9 && expected < 0; ++k)
        if (Cell(k)[28] == Divin9Num[first])
            expected = DivinToStr[k];
    EXPECT_EQ(Chart.NightYear, expected);
    EXPECT_GE(Chart.NightYear, 0);
    EXPECT_EQ(Chart.FlyTS, FlyTSData[2][13].unicode() - u'0');
    Run(0, 2);
    EXPECT_EQ(Chart.FlyTS, FlyTSData[0][13].unicode() - u'0');
}

TEST_F(HouseChart, LayoutAndFlags)
{
    // Period 8 sitting 子: 雙星到向. Sitting 午 reverses it: 雙星到山.
    Run(0);
    EXPECT_EQ(Chart.SKLayout, 10);
    EXPECT_FALSE(Chart.f1 || Chart.f2 || Chart.f3 || Chart.f4);
    Run(180);
    EXPECT_EQ(Chart.SKLayout, 1);
    // Period 5: the 5 sits in the centre, never in a sitting or facing palace.
    Run(0, 5);
    EXPECT_FALSE(Chart.f3 || Chart.f4);
    // Period 1: the 5 flies into the south palace; 午 is a yin mountain, 丙 yang.
    Run(180, 1);
    EXPECT_TRUE(Chart.f3 && Chart.f1);
    EXPECT_FALSE(Chart.f4 || Chart.f2);
    Run(0, 1);
    EXPECT_TRUE(Chart.f4 && Chart.f2);
    EXPECT_FALSE(Chart.f3 || Chart.f1);
    // Both stars 1 in the facing palace, which holds the period's 5: negated.
    EXPECT_EQ(Cell(4)[2], 1);
    EXPECT_EQ(Cell(4)[5], 1);
    EXPECT_EQ(Chart.SKLayout, -10);
    Run(165, 1); // sitting 丙, facing 壬: both yang
    EXPECT_TRUE(Chart.f3);
    EXPECT_FALSE(Chart.f1 || Chart.f2);
}

TEST_F(HouseChart, WaterMethodRunsFromRen)
{
    Run(0);
    for (int m = 0; m < 24; ++m)
        EXPECT_EQ(Chart.JPWater[m], m % 8 + 1) << m;
    Run(345);
    EXPECT_EQ(Chart.Seat, 0);
    const int expected[] = {5, 6, 7, 8, 1, 2, 3, 4};
    for (int m = 0; m < 24; ++m)
        EXPECT_EQ(Chart.JPWater[m], expected[m % 8]) << m;
}

TEST_F(HouseChart, QianKunChangedLayoutInTheLastHalfMountain)
{
    struct Case {
        double Angle;
        int Mode;
        int Layout;
        int Change;
    };
    const Case cases[] = {
        {10, 1, 0, -1}, {15, 1, 0, 1}, {22.4, 1, 0, 1}, {22.5, 1, 1, -1},
        {15, 0, 0, -1}, {60, 1, 1, 2},  {352, 1, 0, -1}, {337.5, 1, 0, -1}, {330, 1, 7, 0},
    };
    for (const Case &c : cases) {
        Op.CKChangeMode = c.Mode;
        Run(c.Angle);
        EXPECT_EQ(Chart.CKLayout, c.Layout) << c.Angle;
        EXPECT_EQ(Chart.CKChange, c.Change) << c.Angle;
        EXPECT_EQ(Chart.CK(), c.Change >= 0 ? c.Change : c.Layout);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(Chart.CK24[i], CKData24[c.Layout][i]);
        if (c.Change >= 0) {
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(Chart.CK8c[i], Chart.CKData8_[c.Change][i]);
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(Chart.CK24c[i], CKData24C[c.Change][i]);
        }
    }
}

TEST_F(HouseChart, QianKunAssistantTrigramFollowsTheOption)
{
    Op.CKChangeMode = 0;
    Op.CKFKMode = 0;
    Run(225); // 坤
    EXPECT_EQ(Chart.CKLayout, 5);
    EXPECT_EQ(Chart.CK8[7], 4);
    Run(270); // 兌
    EXPECT_EQ(Chart.CK8[7], 7);
    Op.CKFKMode = 1;
    Run(225);
    EXPECT_EQ(Chart.CK8[7], 6);
    Run(270);
    EXPECT_EQ(Chart.CK8[7], 5);
    Run(0);
    EXPECT_EQ(Chart.CK8[7], 1);
    // The shared table is never written.
    EXPECT_EQ(CKData8[5][7], 4);
    EXPECT_EQ(CKData8[6][7], 7);
    // Another engine keeps its own choice.
    TVadHouseChart other;
    TVadHouseOp op0(nullptr, nullptr);
    other.AccHouseInput(In, op0);
    EXPECT_EQ(Chart.CKData8_[5][7], 6);
}

TEST_F(HouseChart, PurpleWhiteOfKan)
{
    In.FlowGB = {3, 4, 5, 6};
    In.FlowGBGoBack = {false, false, false, true};
    Run(0);
    // The flow stars fly exactly as in the flying-star chart.
    for (int d = 0; d < 9; ++d) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(GBCell(d)[4 + j], Cell(d)[27 + j]) << d << " " << j;
            EXPECT_EQ(GBCell(d)[8 + j], Gon9Five[GBCell(d)[4 + j] % 9]);
        }
    }
    EXPECT_EQ(GBCell(8)[4], 3);
    EXPECT_EQ(GBCell(7)[7], 5); // the hour star flies backwards from 6
    // 1 in the centre, then 2 NW, 3 W, 4 NE, 5 S, 6 N, 7 SW, 8 E, 9 SE.
    const int stars[9] = {6, 4, 8, 9, 5, 7, 3, 2, 1}; // by direction 0..8
    for (int d = 0; d < 9; ++d) {
        EXPECT_EQ(GBCell(d)[0], stars[d]) << d;
        EXPECT_EQ(GBCell(d)[1], Gon9Five[stars[d] % 9]);
    }
    EXPECT_EQ(GBCell(4)[3], 5); // 5 in the south: 關
    EXPECT_EQ(GBCell(4)[2], 0);
    EXPECT_EQ(GBCell(8)[2], 5);
    // Water centre: the metal 6 gives birth to it (生), the water 1 itself 旺.
    EXPECT_EQ(GBCell(8)[3], 1);
    // Turned with a south sitting, the south record lands in the north cell.
    Run(180);
    EXPECT_EQ(Chart.GBFollowSeat[PosX[0]][PosY[0]], GBCell(4));
    EXPECT_EQ(Chart.GBFollowSeat[1][1], GBCell(8));
}

TEST_F(HouseChart, BurialChecksOfARatYear)
{
    In.DeadYearDG = 1; // 子
    Op.DieKillPos = 1;
    struct Case {
        double Angle;
        int Five; // nayin element of the deceased's year, -1 none
        const char *InfoD;
        const char *InfoT;
    };
    const Case cases[] = {
        {0, -1, "地盤:坐山", "天盤:吉"},
        {352.6, -1, "地盤:坐山", "天盤:吉"},
        {345, -1, "地盤:喪窟", "天盤:吉"},         // 壬
        {15, -1, "地盤:喪坑", "天盤:吉"},          // 癸
        {180, -1, "地盤:沖山,殺方", "天盤:吉"},    // 午, in the south quarter
        {210, -1, "地盤:殺山,殺方", "天盤:吉"},    // 未
        {240, -1, "地盤:三合喪山", "天盤:吉"},     // 申
        {120, -1, "地盤:三合喪山", "天盤:吉"},     // 辰
        {90, -1, "地盤:刑山", "天盤:吉"},          // 卯
        {330, -1, "地盤:官符山", "天盤:吉"},       // 亥
        {60, -1, "地盤:吉", "天盤:吉"},            // 甲
        // An earth nayin: wood mountains and wood sectors overcome it.
        {90, 2, "地盤:刺害殺,刑山", "天盤:吉"},
        {93, 2, "地盤:刺害殺,刑山,刺穴殺", "天盤:吉"},
        {100.5, 2, "地盤:刺害殺", "天盤:刺穴殺"},  // 乙; turned back to 93
    };
    for (const Case &c : cases) {
        In.Angle = c.Angle;
        In.DeadYearFive = c.Five;
        Chart.AccHouseInput(In, Op);
        EXPECT_EQ(Chart.Inter60InfoD, QString::fromUtf8(c.InfoD)) << c.Angle << " " << c.Five;
        EXPECT_EQ(Chart.Inter60InfoT, QString::fromUtf8(c.InfoT)) << c.Angle << " " << c.Five;
    }
}

TEST_F(HouseChart, BurialChecksFollowTheirSwitches)
{
    In.DeadYearDG = 1;
    In.DeadYearFive = 2;
    Op.DieSeat = Op.DieDashSeat = Op.DieKillSeat = Op.Die2HSeat = Op.DieKKSeat = 0;
    Op.DieCHSeat = Op.DieCrimeSeat = Op.DieGFSeat = Op.DieKillPos = 0;
    In.Angle = 0;
    Chart.AccHouseInput(In, Op);
    EXPECT_EQ(Chart.Inter60InfoD, QStringLiteral("地盤:吉"));
    // Only the sector check is left, on both plates.
    EXPECT_EQ(Chart.AccInter60BaseInput(In, Op, 93, true), QStringLiteral("地盤:刺穴殺"));
    EXPECT_EQ(Chart.AccInter60BaseInput(In, Op, 93, false), QStringLiteral("天盤:刺穴殺"));
    // The heaven plate never runs the mountain checks.
    Op.DieSeat = 1;
    In.DeadYearFive = -1;
    EXPECT_EQ(Chart.AccInter60BaseInput(In, Op, 0, false), QStringLiteral("天盤:吉"));
}

TEST_F(HouseChart, BurialChecksOfTheSurvivingSpouse)
{
    Op.DieSeat = Op.DieDashSeat = Op.DieKillSeat = Op.Die2HSeat = Op.DieKKSeat = 0;
    Op.DieCHSeat = Op.DieCrimeSeat = Op.DieGFSeat = Op.DieKillPos = 0;
    In.DeadYearFive = -1;
    struct Case {
        int MarryDie;
        double Angle;
        const char *Info;
    };
    const Case cases[] = {
        {1, 315, "地盤:夫在妻亡忌乾山"}, {3, 315, "地盤:夫在妻亡忌乾山"},
        {3, 45, "地盤:夫在妻亡忌艮山"},  {1, 45, "地盤:吉"},
        {2, 225, "地盤:妻在夫亡忌坤山"}, {4, 225, "地盤:妻在夫亡忌坤山"},
        {4, 135, "地盤:妻在夫亡忌巽山"}, {2, 135, "地盤:吉"},
        {0, 315, "地盤:吉"},             {5, 315, "地盤:吉"},
    };
    for (const Case &c : cases) {
        In.MarryDie = c.MarryDie;
        EXPECT_EQ(Chart.AccInter60BaseInput(In, Op, c.Angle, true), QString::fromUtf8(c.Info))
            << c.MarryDie << " " << c.Angle;
    }
}

TEST_F(HouseChart, InputsFromDates)
{
    TVadDate house;
    house.SetVadDate(1, 2010, 6, 1, 12, 0, 0);
    TVadDate flow;
    flow.SetVadDate(1, 2025, 3, 15, 10, 0, 0);
    TVadDate dead;
    dead.SetVadDate(1, 1984, 6, 1, 12, 0, 0); // 甲子 year
    HouseInputFromDates(In, house, flow, &dead);
    EXPECT_EQ(In.HouseYun, 8);
    EXPECT_EQ(In.FlowYun, 9);
    EXPECT_EQ(In.FlowYearDG, 6); // 乙巳
    EXPECT_EQ(In.FlowYearFG, 42);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(In.FlowGB[j], flow.P4[j].GB());
        EXPECT_EQ(In.FlowGBGoBack[j], flow.P4[j].GBGoBack());
        EXPECT_TRUE(In.FlowGB[j] >= 1 && In.FlowGB[j] <= 9);
    }
    EXPECT_EQ(In.DeadYearDG, 1);
    EXPECT_EQ(In.DeadYearFive, 3); // 海中金
    Chart.AccHouseInput(In, Op);
    EXPECT_EQ(Chart.SKYun, 8);
    EXPECT_EQ(Chart.Inter60InfoD, QStringLiteral("地盤:坐山"));
    // The year flow star in the centre is the flow year's own number.
    EXPECT_EQ(Cell(8)[27], flow.P4[0].GB());

    // No deceased: only the sector and spouse checks can hit.
    HouseInputFromDates(In, house, flow, nullptr);
    EXPECT_EQ(In.DeadYearDG, -1);
    Chart.AccHouseInput(In, Op);
    EXPECT_EQ(Chart.Inter60InfoD, QStringLiteral("地盤:吉"));
}
