#include "calendar/EphEclipse.h"
#include <gtest/gtest.h>
#include <cmath>
#include <thread>

namespace {

constexpr double kDegPerRad = 180 / 3.141592653589793;

// J2000 day count of a calendar date at 0 h.
double j2k(int y, int m, int d)
{
    return TJD::JD(y, m, d) - J2000;
}

// Universal time of a TT day count, as minutes of its day.
double utMinutes(double t)
{
    const double u = t - dt_T(t) + 0.5; // days from midnight
    return (u - std::floor(u)) * 1440;
}

} // namespace

TEST(EcFast, ClassifiesNewMoons)
{
    struct Row {
        int y, m, d;
        const char *lx;
    } rows[] = {
        {2024, 4, 8, "T"},   {2023, 10, 14, "A"}, {2023, 4, 20, "H"}, {2022, 10, 25, "P"},
        {2021, 12, 4, "T"},  {2013, 11, 3, "H3"}, {2024, 3, 10, "N"}, {2024, 9, 3, "N"},
        {2024, 10, 2, "A"},  {2017, 8, 21, "T"},  {2026, 8, 12, "T"}, {2027, 8, 2, "T"},
    };
    for (const Row &r : rows) {
        const TEclipseFeature f = ecFast(j2k(r.y, r.m, r.d));
        EXPECT_EQ(f.lx, QString::fromLatin1(r.lx)) << r.y << '-' << r.m << '-' << r.d;
        EXPECT_EQ(f.ac, 1) << r.y << '-' << r.m << '-' << r.d;
        EXPECT_EQ(f.jd, f.jdSuo);
        // The refined conjunction lies on the given date.
        if (f.lx != QStringLiteral("N")) {
            EXPECT_NEAR(f.jd - j2k(r.y, r.m, r.d), 0.5, 0.55) << r.y << '-' << r.m << '-' << r.d;
        }
    }
}

TEST(EcFast, ConjunctionAndQuickExit)
{
    const TEclipseFeature f = ecFast(j2k(2024, 4, 8));
    EXPECT_NEAR(f.jd, 8864.2645, 1e-4);
    EXPECT_EQ(f.vx, 0);
    EXPECT_EQ(f.sf, 0);
    EXPECT_EQ(f.gk3.R, 0);

    // Any instant of the same lunation gives the same answer; the lunation
    // boundary is Floor((jd + 8) / 29.5306).
    const TEclipseFeature g = ecFast(j2k(2024, 4, 8) + 12);
    EXPECT_DOUBLE_EQ(g.jd, f.jd);
    EXPECT_EQ(g.lx, f.lx);

    // Far from the node the test stops before refining: the first estimate.
    const TEclipseFeature n = ecFast(j2k(2024, 3, 10));
    EXPECT_EQ(n.lx, QStringLiteral("N"));
    EXPECT_NEAR(n.jd, std::floor((j2k(2024, 3, 10) + 8) / 29.5306) * pi2 / 7771.37714500204 * 36525
                    + 1.08472 / 7771.37714500204 * 36525,
                1e-9);
}

TEST(EcFast, CountsOverACentury)
{
    // 2001-2100: 224 solar eclipses (77 partial, 68 total, 72 annular, 7 hybrid).
    int total = 0;
    for (int k = 0; k < 1237; k++) {
        const double jd = j2k(2001, 1, 1) + k * 29.5306;
        if (jd >= j2k(2101, 1, 1))
            break;
        if (ecFast(jd).lx != QStringLiteral("N"))
            total++;
    }
    EXPECT_NEAR(total, 224, 1);
}

TEST(TysPL, StartsEmpty)
{
    TysPL p;
    for (double t : p.lT)
        EXPECT_EQ(t, 0);
    EXPECT_EQ(p.sf, 0);
    EXPECT_TRUE(p.LX.isEmpty());
}

TEST(TysPL, LunarEclipses)
{
    struct Row {
        int y, m, d;
        const char *lx;
        double sf;
        bool umbra, total;
    } rows[] = {
        {2022, 11, 8, "全", 1.3635, true, true},
        {2023, 10, 28, "偏", 0.127, true, false},
        {2023, 5, 5, "", 0, false, false},
        {2024, 3, 25, "", 0, false, false},
        {2025, 9, 7, "全", 1.367, true, true},
    };
    for (const Row &r : rows) {
        TysPL p;
        p.lecMax(j2k(r.y, r.m, r.d));
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(r.y).arg(r.m).arg(r.d).toStdString());
        EXPECT_EQ(p.LX, QString::fromUtf8(r.lx));
        EXPECT_NEAR(p.sf, r.sf, 1e-3);
        EXPECT_NE(p.lT[3], 0);
        EXPECT_NE(p.lT[4], 0);
        EXPECT_LT(p.lT[3], p.lT[4]);
        // The middle is that of the penumbral phase.
        EXPECT_DOUBLE_EQ(p.lT[1], p.lT[3] + (p.lT[4] - p.lT[3]) / 2);
        EXPECT_EQ(p.lT[0] != 0, r.umbra);
        EXPECT_EQ(p.lT[2] != 0, r.umbra);
        EXPECT_EQ(p.lT[5] != 0, r.total);
        EXPECT_EQ(p.lT[6] != 0, r.total);
        if (r.umbra) {
            EXPECT_LT(p.lT[3], p.lT[0]);
            EXPECT_LT(p.lT[0], p.lT[1]);
            EXPECT_LT(p.lT[1], p.lT[2]);
            EXPECT_LT(p.lT[2], p.lT[4]);
        }
        if (r.total) {
            EXPECT_LT(p.lT[0], p.lT[5]);
            EXPECT_LT(p.lT[6], p.lT[2]);
        }
    }
}

TEST(TysPL, ContactTimesOf2022November8)
{
    TysPL p;
    p.lecMax(j2k(2022, 11, 8));
    struct {
        int i;
        double minutes; // UT
    } rows[] = {{0, 9 * 60 + 8.8}, {2, 12 * 60 + 49.2}, {5, 10 * 60 + 16.2}, {6, 11 * 60 + 41.8}};
    for (auto r : rows)
        EXPECT_NEAR(utMinutes(p.lT[r.i]), r.minutes, 0.5) << r.i;
}

TEST(TysPL, NoEclipseAndReuse)
{
    TysPL p;
    p.lecMax(j2k(2022, 11, 8));
    ASSERT_EQ(p.LX, QStringLiteral("全"));
    // A full moon far from a node clears the previous results.
    p.lecMax(j2k(2024, 4, 23));
    for (double t : p.lT)
        EXPECT_EQ(t, 0);
    EXPECT_TRUE(p.LX.isEmpty());
    EXPECT_EQ(p.sf, 0);
    // 1999-12-22 had no eclipse.
    p.lecMax(j2k(1999, 12, 31));
    EXPECT_EQ(p.lT[3], 0);
}

TEST(TysPL, LineT)
{
    TysPL p;
    Tmsc G;
    G.PL_x = -0.01;
    G.PL_y = 0.002;
    G.PL_t = 100;
    // Moving only in x at 0.01 per day: the distance 0.005 is reached twice.
    const double t0 = p.lineT(G, 0.01, 0, 0.005, 0), t1 = p.lineT(G, 0.01, 0, 0.005, 1);
    const double dx = std::sqrt(0.005 * 0.005 - 0.002 * 0.002);
    EXPECT_NEAR(t0, 100 + (0.01 - dx) / 0.01, 1e-12);
    EXPECT_NEAR(t1, 100 + (0.01 + dx) / 0.01, 1e-12);
    // Never that close.
    EXPECT_EQ(p.lineT(G, 0.01, 0, 0.001, 0), 0);
}

TEST(TrsGS, Defaults)
{
    TrsGS g;
    EXPECT_TRUE(g.Zs.empty());
    EXPECT_EQ(g.Zdt, 0.04);
    EXPECT_EQ(g.tanf1, 0.0046);
    EXPECT_EQ(g.tanf2, 0.0045);
    EXPECT_EQ(g.srad, 0.0046);
    EXPECT_EQ(g.bba, 1);
    EXPECT_EQ(g.dyj, 23500);
    // Nothing prepared: no interpolation, no feature.
    EXPECT_EQ(g.chazhi(0, 1).J, 0);
    EXPECT_EQ(g.feature(0).jd, 0);
}

TEST(TrsGS, SolarEclipseFeatures)
{
    struct Row {
        int y, m, d;
        const char *lx;
        double sf, D, dw;
        bool central;
    } rows[] = {
        {2024, 4, 8, "T", 1.0566, 0.3431, 198.6, true},
        {2023, 4, 20, "H", 1.0132, -0.3952, 49.4, true},
        {2022, 10, 25, "P", 0.8616, 1.0701, 0, false},
        {2023, 10, 14, "A", 0.952, 0.3753, 189.5, true},
        {2013, 11, 3, "H3", 1.0159, 0.3271, 57.6, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(r.y).arg(r.m).arg(r.d).toStdString());
        TrsGS g;
        g.init(ecFast(j2k(r.y, r.m, r.d)).jd, 7);
        const TEclipseFeature f = g.feature(0);
        EXPECT_EQ(f.lx, QString::fromLatin1(r.lx));
        EXPECT_NEAR(f.sf, r.sf, 1e-4);
        EXPECT_NEAR(f.D_, r.D, 1e-4);
        EXPECT_EQ(f.d, std::fabs(f.D_));
        EXPECT_NEAR(f.dw, r.dw, 0.1);
        EXPECT_EQ(f.ac, 0);
        EXPECT_LT(f.gk3.R, f.jd);
        EXPECT_GT(f.gk4.R, f.jd);
        if (r.central) {
            EXPECT_LT(f.gk3.R, f.gk1.R);
            EXPECT_LT(f.gk1.R, f.gk2.R);
            EXPECT_LT(f.gk2.R, f.gk4.R);
            EXPECT_GT(f.tt, 0);
        } else {
            EXPECT_EQ(f.gk1.J, 0);
            EXPECT_EQ(f.gk1.R, 0);
            EXPECT_EQ(f.gk2.R, 0);
            EXPECT_EQ(f.tt, 0);
        }
    }
}

TEST(TrsGS, TotalEclipseOf2024April8)
{
    TrsGS g;
    g.init(8864.26, 7);
    EXPECT_NEAR(g.Zjd, 8864.26517, 1e-5);
    EXPECT_EQ(g.Zs.size(), 63u);
    const TEclipseFeature f = g.feature(8864.26);
    EXPECT_EQ(f.jdSuo, g.Zjd);
    EXPECT_EQ(f.dT, g.dT);
    EXPECT_EQ(f.ds, g.bhc);
    EXPECT_NEAR(f.jd, 8864.26284, 1e-5);
    EXPECT_NEAR(utMinutes(f.jd), 18 * 60 + 17, 1);
    EXPECT_NEAR(f.gk3.R, 8864.15513, 1e-5);
    EXPECT_NEAR(f.gk4.R, 8864.37049, 1e-5);
    EXPECT_NEAR(f.gk1.R, 8864.19525, 1e-5);
    EXPECT_NEAR(f.gk2.R, 8864.33030, 1e-5);
    EXPECT_NEAR(f.tt * 1440, 4.47, 0.01);
    // Greatest eclipse at 104°08.3' W in the published canon; with delta-T near the
    // observed 69 s the point lands there (83 s put it at -104.09).
    EXPECT_NEAR(f.zxJ * kDegPerRad, -104.14, 0.01);
    EXPECT_NEAR(f.zxW * kDegPerRad, 25.29, 0.01);
    EXPECT_EQ(f.gk5[3], 0);
    EXPECT_TRUE(f.p1.r.empty() && f.L0.r.empty());
    // The Sun is high over the point of greatest eclipse.
    EXPECT_GT(f.Sdp.W * kDegPerRad, 60);
}

TEST(TrsGS, InitCachesPerLunationAndSampleCount)
{
    TrsGS g;
    g.init(8864.26, 7);
    const std::vector<double> first = g.Zs;
    g.Zs[0] += 1; // a marker: a cache hit keeps it
    g.init(8870.0, 7);
    EXPECT_EQ(g.Zs[0], first[0] + 1);
    g.init(8870.0, 3);
    EXPECT_EQ(g.Zs.size(), 27u);
    EXPECT_NE(g.Zs[0], first[0] + 1);
    g.init(8870.0, 2);
    EXPECT_EQ(g.Zs.size(), 18u);
    // The next lunation recomputes.
    g.init(8864.26, 7);
    g.init(8864.26 + 29.53, 7);
    EXPECT_NEAR(g.Zjd, 8864.26517 + 29.5, 1.0);
}

TEST(TrsGS, Interpolation)
{
    TrsGS g;
    g.Zjd = 100;
    // Two samples: linear in between and beyond.
    g.Zs.assign(18, 0);
    g.Zs[0] = 1;
    g.Zs[9] = 3;
    EXPECT_NEAR(g.chazhi(100, 0).J, 2, 1e-9);
    EXPECT_NEAR(g.chazhi(100.02, 0).J, 3, 1e-9);
    EXPECT_NEAR(g.chazhi(100.06, 0).J, 5, 1e-9);

    // Seven samples of a parabola are reproduced exactly, also outside the
    // range, where the outer three samples serve.
    g.Zs.assign(63, 0);
    auto f = [](double x) { return 2 + 3 * x + 0.5 * x * x; };
    for (int i = 0; i < 7; i++)
        g.Zs[i * 9 + 4] = f(i - 3);
    for (double k : {-5.0, -3.0, -2.4, 0.0, 0.7, 3.0, 4.5})
        EXPECT_NEAR(g.chazhi(100 + k * g.Zdt, 1).W, f(k), 1e-9) << k;
    // Centres stay within 1..5: a kink at the first sample shows only near it.
    g.Zs[4] = 1000;
    EXPECT_NEAR(g.chazhi(100 + 3 * g.Zdt, 1).W, f(3), 1e-9);
    EXPECT_NEAR(g.chazhi(100 - 1.4 * g.Zdt, 1).W, f(-1.4), 1e-9);
    EXPECT_GT(g.chazhi(100 - 2.4 * g.Zdt, 1).W, f(-2.4) + 100);
}

TEST(TrsGS, FundamentalPlaneRoundTrip)
{
    TrsGS g;
    g.init(8864.26, 7);
    const r3 I = g.bse(8864.26);
    // A point on the axis's plane maps to a place and back.
    const r3 cd{1.2, 0.3, 60000};
    const r3 xyz = g.cd2bse(cd, I);
    const r3 db = g.bse2db(xyz, I, false);
    EXPECT_NEAR(db.R, 60000, 1e-6);
    // Geodetic latitude lies further from the equator than the geocentric one.
    const r3 dbg = g.bse2db(xyz, I, true);
    EXPECT_GT(std::fabs(dbg.W), std::fabs(db.W));
    // The sub-axis point hits the Earth; a point two radii off misses.
    const auto hit = g.bseXY2db(0.1, 0.2, I, true);
    EXPECT_NE(hit[0], 100);
    EXPECT_LT(std::fabs(hit[1]), 3.141592653589793 / 2);
    const auto miss = g.bseXY2db(2, 0, I, true);
    EXPECT_EQ(miss[0], 100);
    EXPECT_EQ(miss[1], 100);
    const TLineEll l = lineEar2(2, 0, 2, 2, 0, 0, 1, 1, I);
    EXPECT_LT(l.D, 0);
    EXPECT_EQ(l.W, 100);
}

TEST(TrsGS, ShadowRadii)
{
    TrsGS g;
    g.dyj = 23500;
    g.tanf1 = 109.3947076 / 23500;
    g.tanf2 = 108.849919 / 23500;
    const TrSM s = g.rSM(60);
    EXPECT_NEAR(s.r1, 0.2725076 + g.tanf1 * 60, 1e-15);
    EXPECT_LT(s.r2, 0); // the antumbra at a far Moon
    EXPECT_EQ(s.ar2, -s.r2);
    EXPECT_LT(s.sf, 1);
    EXPECT_GT(g.rSM(56).sf, 1);

    // Off the Earth's disc the surface term vanishes.
    const TVxy v = g.Vxy(1.2, 0, 0.4, 0.5, 0.1);
    EXPECT_DOUBLE_EQ(v.Vx, 0.5);
    EXPECT_DOUBLE_EQ(v.Vy, 0.1 - pi2 * 1.2 * std::cos(0.4));
    EXPECT_DOUBLE_EQ(v.V, std::hypot(v.Vx, v.Vy));
}

TEST(TrsGS, EachThreadHasItsOwnCalculators)
{
    rsGS.init(8864.26, 7);
    ysPL.lecMax(j2k(2022, 11, 8));
    double otherZjd = -1;
    bool otherEmpty = false;
    std::thread t([&] {
        otherEmpty = rsGS.Zs.empty() && ysPL.LX.isEmpty();
        rsGS.init(8687.25, 7);
        otherZjd = rsGS.Zjd;
    });
    t.join();
    EXPECT_TRUE(otherEmpty);
    EXPECT_NEAR(otherZjd, 8687.2478, 1e-3);
    EXPECT_NEAR(rsGS.Zjd, 8864.26517, 1e-5);
    EXPECT_EQ(ysPL.LX, QStringLiteral("全"));
}
