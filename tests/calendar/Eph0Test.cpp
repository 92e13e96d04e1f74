#include "calendar/Eph0.h"
#include <gtest/gtest.h>
#include <swephexp.h>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}

TEST(Eph0Angles, ReductionsKeepTheirRanges)
{
    struct { double in, mrad, rrad; } rows[] = {
        {-kPi, kPi, kPi},
        {kPi, kPi, kPi},
        {-0.1, 2 * kPi - 0.1, -0.1},
        {0, 0, 0},
        {7 * kPi, kPi, kPi},
        {-3 * kPi / 2, kPi / 2, kPi / 2},
        {5.0, 5.0, 5.0 - 2 * kPi},
    };
    for (auto r : rows) {
        EXPECT_NEAR(rad2mrad(r.in), r.mrad, 1e-12) << r.in;
        EXPECT_NEAR(rad2rrad(r.in), r.rrad, 1e-12) << r.in;
    }
    EXPECT_DOUBLE_EQ(RealMod(-7, 3), -1);
    EXPECT_DOUBLE_EQ(RealMod(7, -3), 1);
    EXPECT_EQ(int2(-0.5), -1);
    EXPECT_EQ(int2(2.9), 2);
    EXPECT_EQ(int2(std::nan("")), 0);
    EXPECT_NEAR(mod2(7, 4), -1, 1e-12);
    EXPECT_NEAR(mod2(6, 4), 2, 1e-12); // folded into (-b/2, b/2]
}

TEST(Eph0Coordinates, RoundTripsAndRotations)
{
    const r3 p{1.2, -0.4, 3.5};
    const r3 q = xyz2llr(llr2xyz(p));
    EXPECT_NEAR(q.J, p.J, 1e-12);
    EXPECT_NEAR(q.W, p.W, 1e-12);
    EXPECT_NEAR(q.R, p.R, 1e-12);
    // ecliptic -> equatorial -> ecliptic
    const double E = 0.409;
    const r3 e = llrConv(llrConv(p, E), -E);
    EXPECT_NEAR(e.J, p.J, 1e-12);
    EXPECT_NEAR(e.W, p.W, 1e-12);
    // the zero vector and the poles stay finite
    const r3 z = xyz2llr({0, 0, 0});
    EXPECT_EQ(z.R, 0);
    EXPECT_TRUE(std::isfinite(z.J) && std::isfinite(z.W));
    for (double w : {kPi / 2, -kPi / 2}) {
        const r3 c = llrConv({0.3, w, 1}, E);
        EXPECT_TRUE(std::isfinite(c.J) && std::isfinite(c.W)) << w;
        const r3 h = CD2DP({0.3, 0.2, 1}, 0.5, w, 1.0);
        EXPECT_TRUE(std::isfinite(h.J) && std::isfinite(h.W)) << w;
    }
}

TEST(Eph0Coordinates, HorizontalAzimuthFromSouthTowardsWest)
{
    // On the meridian (hour angle 0) a body south of the zenith has azimuth 0,
    // six hours later it is in the west.
    const double fa = 0.7, L = 0.2, gst = 1.0;
    const double ra = gst + L; // hour angle 0
    const r3 s = CD2DP({ra, 0.0, 1}, L, fa, gst);
    EXPECT_NEAR(rad2rrad(s.J), 0, 1e-9);
    EXPECT_NEAR(s.W, kPi / 2 - fa, 1e-9);
    const r3 n = CD2DP({ra, 1.2, 1}, L, fa, gst); // north of the zenith
    EXPECT_NEAR(n.J, kPi, 1e-9);
    const r3 w = CD2DP({ra - kPi / 2, 0.0, 1}, L, fa, gst);
    EXPECT_NEAR(w.J, kPi / 2, 1e-9);
    EXPECT_NEAR(w.W, 0, 1e-9);
}

TEST(Eph0TimeScales, DeltaT)
{
    // The older table holds up to 2015.
    struct { double y, dt, tol; } rows[] = {
        {2000, 63.87, 1e-12},
        {1900, -2.3, 1e-12},
        {2014.999, 68.6996, 1e-9},
        {2005, 64.7, 1e-12},
        {1600, 120.0, 1e-12},
    };
    for (auto r : rows)
        EXPECT_NEAR(dt_calc(r.y), r.dt, r.tol) << r.y;
    EXPECT_NEAR(dt_calc(2015), 68.7, 1e-12); // no step where the newer rows begin
    // before -500 the first segment's cubic, t1 = (y + 4000) / 350
    const double t1 = (-5000.0 + 4000) / 3500 * 10;
    EXPECT_NEAR(dt_calc(-5000), 108371.7 - 13036.8 * t1 + 392.0 * t1 * t1, 1e-6);
    EXPECT_DOUBLE_EQ(dt_T(0), dt_calc(2000) / 86400);
    EXPECT_NEAR(dt_T(0), 63.87 / 86400, 1e-15);
    // After the rows: the long-term parabola, joined over a century.
    EXPECT_NEAR(dt_calc(3000), 3292.375, 1e-9);
    EXPECT_DOUBLE_EQ(dt_calc(3100), dt_ext(3100, 31));
    EXPECT_DOUBLE_EQ(dt_calc(3500), dt_ext(3500, 31));
}

// From 2016 on the rows follow the Swiss Ephemeris's delta-T: observed values,
// then the library's own extrapolation (about 69 s in 2024, 93 s in 2100).
TEST(Eph0TimeScales, DeltaTFollowsTheSwissEphemerisAfter2015)
{
    char err[256];
    auto swe = [&](double y) { return swe_deltat_ex(2451545.0 + (y - 2000) * 365.2425, SEFLG_SWIEPH, err) * 86400; };
    EXPECT_NEAR(dt_calc(2024), 69.1, 0.05);
    EXPECT_NEAR(dt_calc(2100), 93.2, 0.1);
    double worst = 0, at = 0;
    for (double y = 2016; y <= 2100; y += 0.1) {
        const double d = std::fabs(dt_calc(y) - swe(y));
        if (d > worst) {
            worst = d;
            at = y;
        }
    }
    EXPECT_LT(worst, 0.02) << at; // yearly rows: linear between observed values
    for (double y = 2100; y <= 3000; y += 0.5)
        EXPECT_NEAR(dt_calc(y), swe(y), y < 2470 || y > 2510 ? 0.01 : 1.5) << y; // a kink near 2500 in the library
}

TEST(Eph0TimeScales, ObliquityNutationSiderealRefraction)
{
    EXPECT_NEAR(hcjj(0) * rad, 84381.406, 1e-9);
    const NutPair n = nutation2(0);
    // J2000.0: about -13.9" in longitude and -5.8" in obliquity
    EXPECT_NEAR(n.dL * rad, -13.93, 0.3);
    EXPECT_NEAR(n.dE * rad, -5.77, 0.3);
    EXPECT_DOUBLE_EQ(nutationLon2(0.24), nutation2(0.24).dL);
    // GMST at J2000.0 (UT) is 18h41m50.5s
    const double g = rad2mrad(pGST(0, 0));
    EXPECT_NEAR(g * 12 / kPi, 18.697374558, 1e-5);
    EXPECT_DOUBLE_EQ(pGST2(100), pGST(100 - dt_T(100), dt_T(100)));
    // refraction at the horizon is about 29 arcminutes, at 45 degrees about one
    EXPECT_NEAR(MQC(0) * rad / 60, 29, 1.5);
    EXPECT_NEAR(MQC(kPi / 4) * rad / 60, 1.0, 0.1);
}

TEST(Eph0TimeScales, ParallaxKeepsTheUnitOfDistance)
{
    // One AU: the distance comes back in AU and barely changes.
    const r3 s = parallax({1.0, 0.2, 1.0}, 0.3, 0.5, 0);
    EXPECT_NEAR(s.R, 1.0, 1e-4);
    EXPECT_NEAR(s.J, 1.0, 1e-4);
    // The Moon overhead at the equator is one Earth radius nearer.
    const r3 m = parallax({0.0, 0.0, 384400}, 0.0, 0.0, 0);
    EXPECT_NEAR(m.R, 384400 - 6378.1366, 1e-6);
    EXPECT_NEAR(m.W, 0, 1e-12);
    // The Moon on the horizon is shifted by about 57 arcminutes.
    const r3 h = parallax({0.0, 0.0, 384400}, kPi / 2, 0.0, 0);
    EXPECT_NEAR(rad2rrad(h.J) * rad / 60, -57.0, 0.5);
}

TEST(Eph0Series, EarthTableLayout)
{
    ASSERT_EQ(XL0_0.size, 2666);
    EXPECT_EQ(XL0_0[0], 1e10);
    EXPECT_EQ(XL0_0[19], 2666);
    // term counts of L0..L5, B0..B5, R0..R5
    const int counts[18] = {186, 114, 60, 8, 4, 4, 23, 3, 1, 0, 0, 0, 236, 142, 85, 5, 9, 2};
    for (int i = 0; i < 18; i++)
        EXPECT_EQ((XL0_0[i + 2] - XL0_0[i + 1]) / 3, counts[i]) << i;
    struct { int at; double a, b, c; } rows[] = {
        {20, 17534704567, 0, 0},
        {23, 334165646, 4.669256804, 6283.075849991},
        {578, 62833196674749, 0, 0},
        {581, 20605886, 2.67823456, 6283.07584999},
        {1148, 27962, 3.1987, 84334.66158},
        {1229, 10001398880, 0, 0},
        {1232, 167069963, 3.098463508, 6283.075849991},
    };
    for (auto r : rows) {
        EXPECT_EQ(XL0_0[r.at], r.a) << r.at;
        EXPECT_EQ(XL0_0[r.at + 1], r.b) << r.at;
        EXPECT_EQ(XL0_0[r.at + 2], r.c) << r.at;
    }
    // smallest amplitude kept in L0 and R5
    EXPECT_NEAR(XL0_0[575], 179, 0.5);
    EXPECT_NEAR(XL0_0[2663], 1, 0.5);
}

TEST(Eph0Series, MoonTableLayout)
{
    struct { const EphTable *t; int rows; double first, last; } rows[] = {
        {&XL1_ML0, 442, 22639.586, 0.011}, {&XL1_ML1, 149, 1.6768, 0.00033},
        {&XL1_ML2, 34, 0.00487, 2.5e-05},  {&XL1_ML3, 2, 0.000012, 1.7e-06},
        {&XL1_MB0, 206, 18461.24, 0.017},  {&XL1_MB1, 45, 0.0743, 0.0006},
        {&XL1_MB2, 12, 0.00022, 4e-05},    {&XL1_MR0, 221, 385000.51, 0.033},
        {&XL1_MR1, 52, 0.5139, 0.0011},    {&XL1_MR2, 12, 0.00149, 9e-05},
    };
    for (auto r : rows) {
        ASSERT_EQ(r.t->size, r.rows * 6);
        EXPECT_DOUBLE_EQ((*r.t)[0], r.first);
        EXPECT_DOUBLE_EQ((*r.t)[r.t->size - 6], r.last);
        for (int j = 6; j < r.t->size; j += 6)
            EXPECT_LE(std::fabs((*r.t)[j]), std::fabs((*r.t)[j - 6])) << r.rows << " row " << j / 6;
    }
    const double ml0[6] = {22639.586, 0.78475822, 8328.691424623, 1.5229241, 25.0719, -0.123598};
    const double mb0[6] = {18461.24, 0.05710892, 8433.466157492, -0.6400617, -0.5345, -0.00294};
    const double mr0[12] = {385000.51, 0, 0, 0, 0, 0, 20905.354, 5.4971472, 8328.691424623, 1.522924, 25.0719, -0.1236};
    for (int i = 0; i < 6; i++) {
        EXPECT_DOUBLE_EQ(XL1_ML0[i], ml0[i]);
        EXPECT_DOUBLE_EQ(XL1_MB0[i], mb0[i]);
    }
    for (int i = 0; i < 12; i++)
        EXPECT_DOUBLE_EQ(XL1_MR0[i], mr0[i]);
}

TEST(Eph0Series, TermBudgets)
{
    const double t = 0.25;
    const double tau = t / 10;
    // A budget of 0 takes no term of L0 and one term of each later series.
    double v = 0, tn = 1;
    for (int s = 0; s < 6; s++) {
        const int a = static_cast<int>(XL0_0[1 + s]);
        if (s > 0)
            v += XL0_0[a] * std::cos(XL0_0[a + 1] + XL0_0[a + 2] * tau) * tn;
        tn *= tau;
    }
    v /= 1e10;
    v += (-0.0728 - 2.7702 * tau - 1.1019 * tau * tau - 0.0996 * tau * tau * tau) / rad;
    EXPECT_NEAR(XL0_calc(0, 0, t, 0), v, 1e-15);
    // Latitude: B1 and B2 get their share plus one term; the empty B3..B5 do not
    // advance the power of tau (B2 is multiplied by tau^2).
    const int b0 = static_cast<int>(XL0_0[7]), b1 = static_cast<int>(XL0_0[8]), b2 = static_cast<int>(XL0_0[9]);
    double lat = 0;
    for (int j = b0; j < b0 + 3 * 2; j += 3)
        lat += XL0_0[j] * std::cos(XL0_0[j + 1] + XL0_0[j + 2] * tau);
    // B1 has 3 terms: share floor(3*2*9/69 + 0.5) = 1 double, plus one term -> rows starting below b1+4
    for (int j = b1; j < b1 + 4; j += 3)
        lat += XL0_0[j] * std::cos(XL0_0[j + 1] + XL0_0[j + 2] * tau) * tau;
    lat += XL0_0[b2] * std::cos(XL0_0[b2 + 1] + XL0_0[b2 + 2] * tau) * tau * tau;
    lat /= 1e10;
    lat += (0.0004 * tau + 0.0004 * tau * tau - 0.0026 * tau * tau * tau) / rad;
    EXPECT_NEAR(XL0_calc(0, 1, t, 2), lat, 1e-16);
    // A negative budget takes everything; more terms than exist is the same.
    EXPECT_DOUBLE_EQ(XL0_calc(0, 2, t, -1), XL0_calc(0, 2, t, 100000));
    EXPECT_DOUBLE_EQ(XL1_calc(1, t, -1), XL1_calc(1, t, 100000));
    // Bodies and coordinates outside the table give 0 rather than reading past it.
    EXPECT_EQ(XL0_calc(3, 0, t, -1), 0);
    EXPECT_EQ(XL0_calc(0, 3, t, -1), 0);
    EXPECT_EQ(XL1_calc(5, t, -1), 0);
}

namespace {
// The Moon's longitude with a budget of 0: mean longitude, precession, the fit
// above t = 10 and one row from each later series.
double moonLonBudget0(double t)
{
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
    double v = (3.81034409 + 8399.684730072 * t - 3.319e-05 * t2 + 3.11e-08 * t3 - 2.033e-10 * t4) * rad
        + 5028.792262 * t + 1.1124406 * t2 + 0.00007699 * t3 - 0.000023479 * t4 - 0.0000000178 * t5;
    if (t > 10)
        v += -0.866 + 1.43 * (t - 10) + 0.054 * (t - 10) * (t - 10);
    const EphTable *s[4] = {&XL1_ML0, &XL1_ML1, &XL1_ML2, &XL1_ML3};
    double tn = 1;
    for (int i = 0; i < 4; i++) {
        if (i > 0) {
            const EphTable &F = *s[i];
            v += F[0] * std::cos(F[1] + t * F[2] + t2 / 1e4 * F[3] + t3 / 1e8 * F[4] + t4 / 1e8 * F[5]) * tn;
        }
        tn *= t;
    }
    return v / rad;
}
} // namespace

TEST(Eph0Series, MoonLongitudeFitBeyondYear3000)
{
    for (double t : {10.0, 10.5, 12.0, -3.0}) {
        EXPECT_NEAR(XL1_calc(0, t, 0) * rad, moonLonBudget0(t) * rad, 1e-4) << t;
    }
    // the fit adds -0.866 + 1.43*0.5 + 0.054*0.25 arcseconds at t = 10.5
    const double noFit = moonLonBudget0(10.5) - (-0.866 + 1.43 * 0.5 + 0.054 * 0.25) / rad;
    EXPECT_NEAR((XL1_calc(0, 10.5, 0) - noFit) * rad, -0.1375, 1e-4);
}

TEST(Eph0Solvers, NewAndFullMoon)
{
    const double t0 = XL::MS_aLon_t(0);
    EXPECT_NEAR(t0, 1.4401672e-4, 2e-11);
    EXPECT_NEAR(t0 * 36525, 5.2602, 1e-4); // 2000-01-06 18:14:42 TT
    EXPECT_NEAR(t0 * 36525 - 5.0, (18 + 14 / 60.0 + 42 / 3600.0) / 24 - 0.5, 2.0 / 86400);
    const double t2 = XL::MS_aLon_t2(0);
    EXPECT_NEAR(t2, 1.4404153e-4, 2e-10);
    EXPECT_NEAR((t2 - t0) * 36525 * 86400, 80, 15);
    EXPECT_NEAR(XL::MS_aLon_t(kPi) * 36525, 19.6955, 1e-4);
    // The solver hits its target.
    for (double W : {0.0, kPi / 2, kPi, 1.5 * kPi, 100 * 2 * kPi, -30 * 2 * kPi}) {
        const double t = XL::MS_aLon_t(W);
        EXPECT_NEAR(XL::MS_aLon(t, -1, -1), W, 2e-6) << W; // about 0.4"
        EXPECT_NEAR(XL::MS_aLon_t2(W), t, 600.0 / 86400 / 36525) << W;
    }
    EXPECT_LT(XL::moonIll(t0), 0.001);
    EXPECT_GT(XL::moonIll(XL::MS_aLon_t(kPi)), 0.999);
    EXPECT_NEAR(XL::moonIll(XL::MS_aLon_t(kPi / 2)), 0.5, 0.02);
}

TEST(Eph0Solvers, SunLongitude)
{
    // March equinox 2000: 2000-03-20 07:35 UT
    const double t = XL::S_aLon_t(2 * kPi);
    const double jdUT = t * 36525 - dt_T(t * 36525);
    EXPECT_NEAR(jdUT, 78.5 + (7 + 35.0 / 60) / 24, 1.0 / 1440);
    EXPECT_NEAR(XL::S_aLon(t, -1), 2 * kPi, 1e-7);
    EXPECT_NEAR(XL::S_aLon_t2(2 * kPi), t, 600.0 / 86400 / 36525);
    // E_v is the Earth's mean motion to within its periodic terms.
    EXPECT_NEAR(XL::E_v(0), 628.33, 0.05 * 628);
    EXPECT_NEAR(XL::M_v(0), 8399.7, 1500);
}

TEST(Eph0Solvers, LunationNumber)
{
    EXPECT_EQ(suoN(-8), 0);
    EXPECT_EQ(suoN(-8.001), -1);
    EXPECT_EQ(suoN(21.5306), 1);
}

TEST(Eph0Texts, AnglesAndTimes)
{
    EXPECT_EQ(rad2str(kPi / 4, false), QStringLiteral("  45°00'00.00\""));
    EXPECT_EQ(rad2str(-kPi / 12, true), QStringLiteral("-  1h 00m00.00s"));
    EXPECT_EQ(rad2strE(0.5 * kPi / 180 / 3600 * 59.9999, false, 2), QStringLiteral("   0°00'30.00\""));
    EXPECT_EQ(rad2str2(-kPi / 6), QStringLiteral("- 30°00'"));
    EXPECT_EQ(m2fm(-125.5, 1, 0), QStringLiteral("-2'5.5\""));
    EXPECT_EQ(m2fm(125.5, 0, 1), QStringLiteral("2分6秒"));
    EXPECT_EQ(m2fm(60, 2, 2), QStringLiteral("1m0.00s"));
}

TEST(Eph0Calendar, JulianDaysAndWeeks)
{
    struct { int y, m; double d, jd; } rows[] = {
        {2000, 1, 1.5, 2451545.0}, {1582, 10, 15, 2299160.5}, {1582, 10, 4, 2299159.5},
        {1, 1, 1, 1721423.5},      {-4712, 1, 1.5, 0.0},      {1999, 12, 31, 2451543.5},
    };
    for (auto r : rows) {
        EXPECT_DOUBLE_EQ(TJD::JD(r.y, r.m, r.d), r.jd) << r.y << "-" << r.m;
        TJD x;
        x.setFromJD(r.jd);
        EXPECT_EQ(x.Year, r.y);
        EXPECT_EQ(x.Month, r.m);
        EXPECT_EQ(x.Day, static_cast<int>(r.d));
    }
    TJD x;
    x.setFromJD(2451545.25);
    EXPECT_EQ(x.Hour, 18);
    EXPECT_NEAR(x.toJD(), 2451545.25, 1e-9);
    EXPECT_EQ(TJD::JD2str(2451545.25), QStringLiteral(" 2000-01-01 (18:00:00)"));
    EXPECT_EQ(TJD::JD2str(2451545.25 + 59.6 / 86400, true), QStringLiteral(" 2000年01月01日 (18:01:00)"));
    EXPECT_EQ(TJD::JD2str(2451545.5 - 0.3 / 86400), QStringLiteral(" 2000-01-02 (00:00:00)"));
    EXPECT_EQ(TJD::JD2str(2451545.5 - 1.2 / 86400), QStringLiteral(" 2000-01-01 (23:59:59)"));
    EXPECT_EQ(TJD::timeStr(2451545.75), QStringLiteral("06:00:00"));
    EXPECT_EQ(TJD::getWeek(2451545.0), 6); // 2000-01-01 was a Saturday
    // The second Sunday of May 2024 is the 12th; the last Sunday of March 2024 the 31st.
    EXPECT_DOUBLE_EQ(TJD::nnweek(2024, 5, 0, 2), TJD::JD(2024, 5, 12.5));
    EXPECT_DOUBLE_EQ(TJD::nnweek(2024, 3, 0, 5), TJD::JD(2024, 3, 31.5));
}

TEST(Eph0Calendar, CopyDoubleAry)
{
    std::vector<double> d;
    CopyDoubleAry(nutB, 4, d);
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[4], 920);
}
