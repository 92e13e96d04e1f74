#include "calendar/Eph.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {
constexpr double kDeg = 3.141592653589793 / 180;
}

TEST(Tmsc, StartsZeroed)
{
    Tmsc m;
    EXPECT_EQ(m.T, 0);
    EXPECT_EQ(m.sc, 0);
    EXPECT_EQ(m.zx_J, 0);
    EXPECT_EQ(m.PL_Er2, 0);
}

TEST(Tmsc, EquationOfTime)
{
    struct { double T, minutes; } rows[] = {
        {8807.0, -14.19}, // 2024-02-11 12:00
        {9073.0, 16.45},  // 2024-11-03 12:00
        {0.0, -3.28},
    };
    for (auto r : rows) {
        Tmsc m;
        m.calc(r.T, 0, 0, 0);
        EXPECT_NEAR(m.sc * 1440, r.minutes, 0.01) << r.T;
        EXPECT_NEAR(m.Lon / (2 * 3.141592653589793), m.sc, 1e-15);
        EXPECT_NEAR(m.zty - m.pty, m.sc, 1e-12);
        // The equation of time does not depend on the place.
        Tmsc p;
        p.calc(r.T, 2.1, -0.6, 3.0);
        EXPECT_DOUBLE_EQ(p.sc, m.sc) << r.T;
        EXPECT_DOUBLE_EQ(p.mHJ, m.mHJ);
        EXPECT_DOUBLE_EQ(p.sCW, m.sCW);
        EXPECT_DOUBLE_EQ(p.e_mRad, m.e_mRad);
        EXPECT_DOUBLE_EQ(p.eShadow2, m.eShadow2);
        EXPECT_NEAR(p.pty - m.pty, 2.1 / (2 * 3.141592653589793), 1e-12);
    }
}

TEST(Tmsc, FieldsAreConsistent)
{
    // 2024-06-20 04:00 TT over Beijing, 17 hours before the solstice
    Tmsc m;
    const double L = 116.4 * kDeg, fa = 39.9 * kDeg;
    m.calc(8937.0 - 8.0 / 24, L, fa, 0.05);
    EXPECT_NEAR(m.dt * 86400, dt_calc(8937.0 / 365.2425 + 2000), 0.01);
    EXPECT_NEAR(m.sHJ, 89.33 * kDeg, 0.02 * kDeg);
    EXPECT_NEAR(m.sR, 1.016, 0.001);
    EXPECT_NEAR(m.sCW, 23.44 * kDeg, 0.01 * kDeg);
    EXPECT_GT(m.mShiJ, -3.141592653589793);
    EXPECT_LE(m.mShiJ, 3.141592653589793);
    EXPECT_GT(m.sDW, 60 * kDeg); // near local noon in summer
    EXPECT_NEAR(m.sPW - m.sDW, MQC(m.sDW), 1e-15);
    EXPECT_GT(m.mR, 356000);
    EXPECT_LT(m.mR, 407000);
    EXPECT_NEAR(m.e_mRad, 358508231.55132353 / m.mR, 1e-9);
    EXPECT_NEAR(m.sRad, 959.63 / m.sR2, 1e-12);
    EXPECT_GE(m.mIll, 0);
    EXPECT_LE(m.mIll, 1);
    EXPECT_GT(m.eShadow2, m.eShadow);
    EXPECT_NEAR(m.E, hcjj(8937.0 / 36525) + m.dE, 1e-3);
}

TEST(Tmsc, RefractionOnlyAboveTheHorizon)
{
    // Scan a day: a body above the horizon gets MQC added, one below is copied.
    int above = 0, below = 0;
    for (int h = 0; h < 24; h++) {
        Tmsc m;
        m.calc(9000 + h / 24.0, 0.3, 0.5, 0);
        for (auto [dw, pw] : {std::pair{m.sDW, m.sPW}, std::pair{m.mDW, m.mPW}}) {
            if (dw > 0) {
                EXPECT_DOUBLE_EQ(pw, dw + MQC(dw));
                above++;
            } else {
                EXPECT_EQ(pw, dw);
                below++;
            }
        }
    }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
}

TEST(Tmsc, ShadowPointOnlyDuringASolarEclipse)
{
    // 2024-04-08, greatest total eclipse about 18:17:20 UT near 25.3 N, 104.1 W.
    Tmsc e;
    e.calc(8863.5 + (18 + 17.0 / 60 + 20.0 / 3600) / 24 + 69.2 / 86400, 0, 0, 0);
    EXPECT_NEAR(e.zx_W / kDeg, 25.3, 0.5);
    EXPECT_NEAR(e.zx_J / kDeg, -104.1, 0.5);
    EXPECT_LT(e.mIll, 0.001);
    // The new moon of 2000-01-06 is no eclipse; a quarter moon is far from the Sun.
    for (double T : {XL::MS_aLon_t(0) * 36525, XL::MS_aLon_t(3.141592653589793 / 2) * 36525}) {
        Tmsc m;
        m.calc(T, 0, 0, 0);
        EXPECT_EQ(m.zx_J, 100) << T;
        EXPECT_EQ(m.zx_W, 100) << T;
    }
}

TEST(LineEll, TouchMissAndCross)
{
    // touching the unit sphere at (0, 1, 0)
    TLineEll t = lineEll(-10, 1, 0, 10, 1, 0, 1, 1);
    EXPECT_EQ(t.D, 0);
    EXPECT_NEAR(t.x, 0, 1e-12);
    EXPECT_NEAR(t.y, 1, 1e-12);
    EXPECT_NEAR(t.R1, 10, 1e-12);
    EXPECT_NEAR(t.R2, 10, 1e-12);
    // missing
    TLineEll m = lineEll(-10, 2, 0, 10, 2, 0, 1, 1);
    EXPECT_LT(m.D, 0);
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.R1, 0);
    // crossing: the intersection nearest the first point
    TLineEll c = lineEll(0, 0, 5, 0, 0, -5, 0.5, 1);
    EXPECT_GT(c.D, 0);
    EXPECT_NEAR(c.z, 0.5, 1e-12);
    EXPECT_NEAR(c.R1, 4.5, 1e-12);
    EXPECT_NEAR(c.R2, 5.5, 1e-12);
    // the same point twice is no line
    EXPECT_LT(lineEll(1, 1, 1, 1, 1, 1, 1, 1).D, 0);
    // against the Earth, a miss gives 100 and 100
    TLineEll e = lineEar({0, 0, 400000}, {0, 1.0, 150000000}, 0);
    EXPECT_LT(e.D, 0);
    EXPECT_EQ(e.J, 100);
    EXPECT_EQ(e.W, 100);
    TLineEll h = lineEar({0.5, 0, 400000}, {0.5, 0, -150000000}, 0.2);
    EXPECT_NEAR(h.W, 0, 1e-12);
    EXPECT_NEAR(h.J, 0.3, 1e-12);
}

TEST(Tmsc, HtmlNamesTheTimes)
{
    Tmsc m;
    m.calc(0, 0, 0, 0);
    const QString h = m.toHTML(1);
    EXPECT_TRUE(h.contains(QStringLiteral("真太陽")));
    EXPECT_TRUE(h.contains(QStringLiteral("力學時")));
    EXPECT_FALSE(m.toHTML(0).contains(QStringLiteral("力學時")));
}

TEST(Tmsc, PolesGiveFiniteValues)
{
    for (double fa : {90 * kDeg, -90 * kDeg}) {
        Tmsc m;
        m.calc(9000.3, 1.0, fa, 0.1);
        for (double v : {m.mCJ2, m.mCW2, m.mR2, m.mDJ, m.mDW, m.mPW, m.sCJ2, m.sDJ, m.sDW, m.sPW, m.mRad, m.sc})
            EXPECT_TRUE(std::isfinite(v)) << fa;
    }
}

TEST(Eph0Sun, LowPrecisionSunriseAndSunset)
{
    // Beijing, 2024-06-21: rise 04:46, set 19:46 (UTC+8). J2000 count 8938 is that day's 12:00 UT.
    const double L = 116.4074 * kDeg, fa = 39.9042 * kDeg;
    const double rise = sunShengJ(8938, L, fa, -1);
    const double set = sunShengJ(8938, L, fa, 1);
    EXPECT_NEAR((rise - 8937.5) * 1440 + 480, 4 * 60 + 46, 3);
    EXPECT_NEAR((set - 8937.5) * 1440 + 480, 19 * 60 + 46, 3);
    // Tromso at midwinter and midsummer: no rise, no set.
    EXPECT_EQ(sunShengJ(9121, 18.96 * kDeg, 69.65 * kDeg, -1), 0);
    EXPECT_EQ(sunShengJ(8938, 18.96 * kDeg, 69.65 * kDeg, 1), 0);
    // The parallactic angle is 0 on the meridian south of the zenith.
    EXPECT_NEAR(rad2rrad(shiChaJ(1.0, 0.2, 0.7, 1.2, 0.1)), 0, 1e-12);
}
