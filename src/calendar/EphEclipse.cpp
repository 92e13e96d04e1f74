/*
 * Classifies solar eclipses, computes lunar eclipse contacts and derives the general circumstances
 * of a solar eclipse. ecFast stands alone: short series give the conjunction and a type code.
 * lecMax finds the closest approach of the Moon to the Earth's shadow from lecXY positions, then
 * solves contacts with lineT. For solar geometry, init must run first: it samples Sun, Moon and
 * shadow axis around a new moon into Zs and sets the cone slopes, which chazhi interpolates and
 * feature turns into track, limits, type and duration. init and lecMax overwrite the state of
 * their object, so results last until the next call.
 */
#include "calendar/EphEclipse.h"

#include <cmath>

thread_local TrsGS rsGS;
thread_local TysPL ysPL;

namespace epheclipsedetail {

constexpr double kEclAU = 149597870.691;     // km
constexpr double kEclREar = 6378.1366;       // Earth equatorial radius, km
constexpr double kEclBa = 0.99664719;        // polar / equatorial radius
// The square of kEclBa; the two must change together, since bse2db uses this one for geodetic
// latitude and lineEar2 squares the ratio itself.
constexpr double kEclBa2 = 0.9933056213348961;
constexpr double kEclMoonK = 0.2725076;      // Moon radius for the penumbra, Earth radii
constexpr double kEclMoonK2 = 0.272281;      // Moon radius for the umbra
constexpr double kEclSunK = 109.1222;        // Sun radius, Earth radii

// Quick-test series: amplitude, phase, rate, quadratic rate.
struct EcTerm4 {
    double a, p, q, s;
};
// Amplitudes are arcseconds, phases radians and rates radians per Julian century; the quadratic
// rate multiplies the plain t squared.
constexpr EcTerm4 kEclEcLon[] = {
    {22640, 0.785, 8328.6914, 0.000152}, {4586, 0.19, 7214.063, -0.000218}, {2370, 2.54, 15542.754, -0.00007},
    {769, 3.1, 16657.383, 0},  {666, 1.5, 628.302, 0},   {412, 4.8, 16866.93, 0},  {212, 4.1, -1114.63, 0},
    {205, 0.2, 6585.76, 0},    {192, 4.9, 23871.45, 0},  {165, 2.6, 14914.45, 0},  {147, 5.5, -7700.39, 0},
    {125, 0.5, 7771.38, 0},    {109, 3.9, 8956.99, 0},   {55, 5.6, -1324.18, 0},   {45, 0.9, 25195.62, 0},
    {40, 3.8, -8538.24, 0},    {38, 4.3, 22756.82, 0},   {36, 5.5, 24986.07, 0},
};

// Like EcTerm4 with a cubic rate, but s and u are scaled: they multiply t squared / 1e4 and t
// cubed / 1e8, so callers must scale the powers of t first.
struct EcTerm5 {
    double a, p, q, s, u;
};
constexpr EcTerm5 kEclEcLat[] = {
    {18461, 0.0571, 8433.46616, -0.64, -1}, {1010, 2.413, 16762.1576, 0.88, 25}, {1000, 5.44, -104.7747, 2.16, 26},
    {624, 0.915, 7109.2881, 0, 7},          {199, 1.82, 15647.529, -2.8, -19},   {167, 4.84, -1219.403, -1.5, -18},
    {117, 4.17, 23976.22, -1.3, 6},         {62, 4.8, 25090.849, 2, 50},         {33, 3.3, 15437.98, 2, 32},
    {32, 1.5, 8223.917, 4, 51},             {30, 1, 6480.986, 0, 7},             {16, 2.5, -9548.095, -3, -43},
    {15, 0.2, 32304.912, 0, 31},            {12, 4, 7737.59, 0, 0},              {9, 1.9, 15019.227, 0, 0},
    {8, 5.4, 8399.709, 0, 0},               {8, 4.2, 23347.918, 0, 0},           {7, 4.9, -1847.705, 0, 0},
    {7, 3.8, -16133.856, 0, 0},             {7, 2.7, 14323.351, 0, 0},
};
// Distance amplitudes are kilometres, added to a mean of 385001 km.
constexpr EcTerm5 kEclEcDist[] = {
    {20905, 5.4971, 8328.691425, 1.52, 25}, {3699, 4.9, 7214.06287, -2.18, -19}, {2956, 0.972, 15542.75429, -0.66, 6},
    {570, 1.57, 16657.3828, 3, 50},         {246, 5.69, -1114.6286, -3.7, -44},  {205, 1.02, 14914.4523, -1, 6},
    {171, 3.33, 23871.4457, 1, 31},         {152, 4.94, 6585.761, -2, -19},      {130, 0.74, -7700.389, -2, -25},
    {109, 5.2, 7771.377, 0, 0},             {105, 2.31, 8956.993, 1, 25},        {80, 5.38, -8538.241, 2.8, 26},
    {49, 6.24, 628.302, 0, 0},              {35, 2.7, 22756.817, -3, -13},       {31, 4.1, 16171.056, -1, 6},
    {24, 1.7, 7842.365, -2, -19},           {23, 3.9, 24986.074, 5, 75},         {22, 0.4, 14428.126, -4, -38},
    {17, 2, 8399.679, 0, 0},
};

r3 sub(r3 a, r3 b)
{
    return {a.J - b.J, a.W - b.W, a.R - b.R};
}

} // namespace epheclipsedetail
using namespace epheclipsedetail;

// Works from coarse to fine: mean conjunction, node test, one corrected conjunction, then the
// shadow cones at that instant compared with an Earth of radius 0.9972. lx starts as N, and ac
// drops from 1 to 0 when a deciding quantity lies so near its limit that the short series cannot
// settle the type.
TEclipseFeature ecFast(double jd)
{
    TEclipseFeature re;
    // W is the Moon-Sun longitude difference to reach, a whole number of turns. For jd = 0,
    // floor(8 / 29.5306) is 0, so W = 0 and the mean conjunction is 1.08472 / 7771.377 centuries,
    // about day 5.1.
    const double W = std::floor((jd + 8) / 29.5306) * pi2;
    double t = (W + 1.08472) / 7771.37714500204;
    re.jdSuo = re.jd = t * 36525;
    re.ac = 1;
    re.lx = QStringLiteral("N");

    double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    // F is the Moon's mean angular distance from its node. A sine above 0.4 means more than about
    // 23.6 degrees away, too far for an eclipse; the early return then leaves only the mean
    // conjunction in jd.
    const double F = (93.2720993 + 483202.0175273 * t - 0.0034029 * t2 - t3 / 3526000 + t4 / 863310000) * M_PI / 180;
    if (std::fabs(std::sin(F)) > 0.4)
        return re; // the Moon is far from its node

    t -= (0.10976 * std::cos(0.785 + 8328.6914 * t) - 0.0000331 * t * t) / 7771;
    t2 = t * t;
    double S = 0;
    for (const EcTerm4 &e : kEclEcLon)
        S += e.a * std::cos(e.p + e.q * t + e.s * t2);
    S -= 6893 * std::cos(4.669257 + 628.3076 * t);
    S -= 72 * std::cos(4.6261 + 1256.62 * t);
    S -= 43 * t * std::cos(2.67823 + 628.31 * t);
    const double L = -1.084719 + 7771.377145013 * t - 0.0000331 * t2 + (S + 21) / rad;
    const double v0 = 7771.38 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t2)
        - 179 * std::sin(2.543 + 15542.7543 * t) - 160 * std::sin(0.1874 + 7214.0629 * t);
    // One Newton step: the remaining longitude error W - L divided by the rate v0. The latitude
    // and distance below need this improved t.
    t += (W - L) / v0;
    jd = t * 36525;
    re.jdSuo = re.jd = jd;

    // Powers of t are rescaled to suit the s and u columns of EcTerm5.
    t2 = t * t / 1e4;
    t3 = t * t * t / 1e8;
    double mB = 0;
    for (const EcTerm5 &e : kEclEcLat)
        mB += e.a * std::cos(e.p + e.q * t + e.s * t2 + e.u * t3);
    mB /= rad;
    double mR = 385001;
    for (const EcTerm5 &e : kEclEcDist)
        mR += e.a * std::cos(e.p + e.q * t + e.s * t2 + e.u * t3);
    mR /= kEclREar;

    const double tau = jd / 365250;
    double sR = 10001399 + 167070 * std::cos(3.098464 + 6283.07585 * tau) + 1396 * std::cos(3.0552 + 12566.1517 * tau)
        + 10302 * tau * std::cos(1.10749 + 6283.07585 * tau) + 172 * tau * std::cos(1.064 + 12566.152 * tau)
        + 436 * tau * tau * std::cos(5.785 + 6283.076 * tau) + 14 * tau * tau * tau * std::cos(4.27 + 6283.08 * tau);
    // Turns the series' units of 1e-7 AU into Earth radii, the unit mR already has.
    sR *= 1.49597870691 / kEclREar * 10;

    t = jd / 36525;
    // vL and vB are radians per day, vR Earth radii per day; they are derivatives of the leading
    // series terms.
    const double vL = (7771 - 914 * std::sin(0.785 + 8328.6914 * t) - 179 * std::sin(2.543 + 15542.7543 * t)
                       - 160 * std::sin(0.187 + 7214.0629 * t))
        / 36525;
    const double vB = (-755 * std::sin(0.057 + 8433.4662 * t) - 82 * std::sin(2.413 + 16762.1576 * t)) / 36525;
    const double vR = (-27299 * std::sin(5.497 + 8328.691425 * t) - 4184 * std::sin(4.9 + 7214.06287 * t)
                       - 7204 * std::sin(0.972 + 15542.75429 * t))
        / 36525;

    // Least distance of the shadow axis from the Earth's centre: the offset at conjunction, mR *
    // sin(mB), is foreshortened because the Moon's path is inclined by its latitude rate.
    const double gm = mR * std::sin(mB) * vL / std::sqrt(vB * vB + vL * vL);
    const double smR = sR - mR;
    const double mk = kEclMoonK, sk = kEclSunK;
    // f1 and f2 are the slopes of the penumbral and umbral cones, r1 and r2 their radii in the
    // plane through the Earth's centre. r2 is negative once the umbra's vertex lies before that
    // plane.
    const double f1 = (sk + mk) / smR, r1 = mk + f1 * mR;
    const double f2 = (sk - mk) / smR, r2 = mk - f2 * mR;
    const double b = 0.9972, Agm = std::fabs(gm), Ar2 = std::fabs(r2);
    // Height of the umbra's vertex above the plane. If the surface on the axis, at height h, is
    // higher than the vertex, the umbra itself reaches the ground and the eclipse is total.
    const double fh2 = mR - mk / f2;
    const double h = Agm < 1 ? std::sqrt(1 - gm * gm) : 0;

    re.lx = h > fh2 ? QStringLiteral("T") : QStringLiteral("A");

    const double ls1 = Agm - (b + r1), ls2 = Agm - (b + Ar2), ls3 = Agm - b, ls4 = Agm - (b - Ar2);
    for (double ls : {ls1, ls2, ls3, ls4})
        if (std::fabs(ls) < 0.016)
            re.ac = 0;

    // The limits shrink in order, so the first positive one decides: penumbra misses, umbra
    // misses, axis misses (suffix 0), umbra partly off the Earth (suffix 1). What remains is fully
    // central and keeps T or A unless the hybrid test changes it.
    if (ls1 > 0) {
        re.lx = QStringLiteral("N");
    } else if (ls2 > 0) {
        re.lx = QStringLiteral("P");
    } else if (ls3 > 0) {
        re.lx += QLatin1Char('0');
    } else if (ls4 > 0) {
        re.lx += QLatin1Char('1');
    } else {
        if (std::fabs(fh2 - h) < 0.019)
            re.ac = 0;
        if (h > std::fabs(fh2)) {
            // The axis takes about h / (vL * mR) days from the middle to the edge of the Earth,
            // and dr is the change of the Moon's distance in that time. H1 and H2 are the vertex
            // heights at the start and end of the track, where the surface height is 0; a positive
            // one makes that end annular although the middle is total.
            const double dr = vR * h / vL / mR;
            const double H1 = mR - dr - mk / f2, H2 = mR + dr - mk / f2;
            if (H1 > 0)
                re.lx = QStringLiteral("H3");
            if (H2 > 0)
                re.lx = QStringLiteral("H2");
            if (H1 > 0 && H2 > 0)
                re.lx = QStringLiteral("H");
            if (std::fabs(H1) < 0.019 || std::fabs(H2) < 0.019)
                re.ac = 0;
        }
    }
    return re;
}

// ---------------------------------------------------------------- lunar

void TysPL::lecXY(double jd, Tmsc &re) const
{
    const double T = jd / 36525;
    r3 zs = e_coord(T, -1, -1, -1);
    // Adding half a turn changes the Earth's heliocentric longitude into the Sun's geocentric one.
    // Nutation is left out because it shifts Sun and Moon alike and cancels in PL_x.
    zs.J = rad2mrad(zs.J + M_PI + gxc_sunLon(T));
    zs.W = -zs.W + gxc_sunLat(T);
    r3 zm = m_coord(T, -1, -1, -1);
    zm.J = rad2mrad(zm.J + gxc_moonLon(T));
    zm.W = zm.W + gxc_moonLat(T);

    re.e_mRad = 358508231.55132353 / zm.R;
    // Radii are in arcseconds, with zm.R in kilometres and zs.R in AU; the factor 51/50 enlarges
    // both shadows by 2 percent.
    re.eShadow = (6367.548893244 / zm.R * rad - 950.836 / zs.R) * 51 / 50;
    re.eShadow2 = (6367.548893244 / zm.R * rad + 968.424 / zs.R) * 51 / 50;
    // The shadow centre lies opposite the Sun, at latitude -zs.W. That is why the cosine takes
    // half of zm.W - zs.W, the mean latitude, and why PL_y is a sum.
    re.PL_x = rad2rrad(zm.J + M_PI - zs.J) * std::cos((zm.W - zs.W) / 2);
    re.PL_y = zm.W + zs.W;
    re.PL_mr = re.e_mRad / rad;
    re.PL_er = re.eShadow / rad;
    re.PL_Er2 = re.eShadow2 / rad;
    re.PL_t = jd;
}

// Treats the motion as a straight line with rates v along x and u along y, and solves for the x at
// which it cuts a circle of radius r. With PL_x = 0, PL_y = 3, v = 1, u = 0 and r = 5, D is 16 and
// the instants are PL_t - 4 and PL_t + 4. The smaller x is the earlier instant only while v is
// positive.
double TysPL::lineT(const Tmsc &G, double v, double u, double r, int n) const
{
    const double b = G.PL_y * v - G.PL_x * u;
    const double A = u * u + v * v, B = u * b, C = b * b - r * r * v * v;
    double D = B * B - A * C;
    if (D < 0 || A == 0 || v == 0)
        return 0;
    D = std::sqrt(D);
    if (n == 0)
        D = -D;
    return G.PL_t + ((D - B) / A - G.PL_x) / v;
}

void TysPL::lecMax(double jd)
{
    lT.fill(0);
    sf = 0;
    LX.clear();

    // The added M_PI asks for opposition instead of conjunction.
    jd = XL::MS_aLon_t2(std::floor((jd - 4) / 29.5306) * pi2 + M_PI) * 36525;
    Tmsc G, g;
    // Approximate rates in radians per day, good enough for the first step to the closest
    // approach; the second step replaces them with differences over one minute.
    double u = -18461 * std::sin(0.057109 + 0.23089571958 * jd) * 0.2309 / rad;
    double v = (XL::M_v(jd / 36525) - XL::E_v(jd / 36525)) / 36525;
    lecXY(jd, G);
    jd -= (G.PL_y * u + G.PL_x * v) / (u * u + v * v);

    double dt = 1.0 / 1440;
    lecXY(jd, G);
    lecXY(jd + dt, g);
    u = (g.PL_y - G.PL_y) / dt;
    v = (g.PL_x - G.PL_x) / dt;
    dt = -(G.PL_y * u + G.PL_x * v) / (u * u + v * v);
    jd += dt;
    // The least distance is extrapolated along the line. G keeps the position and instant from
    // before the step, a matching pair that lineT needs.
    const double x = G.PL_x + dt * v, y = G.PL_y + dt * u;
    const double rmin = std::sqrt(x * x + y * y);
    const double mr = G.PL_mr, er = G.PL_er, Er = G.PL_Er2;

    // A contact from the closest approach, refined once from its own estimate.
    auto contact = [&](double r0, int n, double (*radius)(const Tmsc &)) {
        // The first solution extrapolates from G; position and shadow radii are then taken at that
        // estimate and solved again with the same rates. Only g is overwritten, so each contact
        // starts from the same G.
        const double t0 = lineT(G, v, u, r0, n);
        lecXY(t0, g);
        return lineT(g, v, u, radius(g), n);
    };

    if (rmin <= mr + er) {
        lT[1] = jd;
        LX = QStringLiteral("偏");
        // Share of the Moon's diameter inside the umbra: mr = 0.25, er = 0.7 and rmin = 0.7 give
        // 0.5. It exceeds 1 in a deep total eclipse.
        sf = (mr + er - rmin) / mr / 2;
        auto umbra = [](const Tmsc &m) { return m.PL_mr + m.PL_er; };
        lT[0] = contact(mr + er, 0, umbra);
        lT[2] = contact(mr + er, 1, umbra);
    }
    // Er is larger than er, so this also holds for every umbral eclipse, and lT[1] ends as the
    // midpoint of the penumbral contacts. A purely penumbral eclipse has lT[1], lT[3] and lT[4]
    // set while LX stays empty.
    if (rmin <= mr + Er) {
        auto penumbra = [](const Tmsc &m) { return m.PL_mr + m.PL_Er2; };
        lT[3] = contact(mr + Er, 0, penumbra);
        lT[4] = contact(mr + Er, 1, penumbra);
        lT[1] = lT[3] + (lT[4] - lT[3]) / 2;
    }
    if (rmin <= er - mr) {
        LX = QStringLiteral("全");
        auto total = [](const Tmsc &m) { return m.PL_er - m.PL_mr; };
        lT[5] = contact(er - mr, 0, total);
        lT[6] = contact(er - mr, 1, total);
    }
}

// ---------------------------------------------------------------- solar geometry

TLineEll lineEar2(double x1, double y1, double z1, double x2, double y2, double z2, double e, double r, r3 I)
{
    const double c = std::cos(I.W), s = std::sin(I.W);
    TLineEll p = lineEll(x1, c * y1 - s * z1, s * y1 + c * z1, x2, c * y2 - s * z2, s * y2 + c * z2, e, r);
    // 100 lies outside the range of any angle in radians, so callers can test for it as a miss.
    p.J = p.W = 100;
    if (p.D < 0)
        return p;
    p.J = rad2rrad(std::atan2(p.y, p.x) + I.J - I.R);
    p.W = std::atan(p.z / (e * e) / std::sqrt(p.x * p.x + p.y * p.y));
    return p;
}

void TrsGS::init(double jd, int n)
{
    if (n < 2)
        n = 2;
    // Samples are reused when lunation and count agree. Zdt is not compared, so after changing it
    // Zs must be cleared for the new spacing to take effect.
    if (suoN(jd) == suoN(Zjd) && Zs.size() == static_cast<size_t>(n) * 9)
        return;
    Zs.clear();
    Zjd = XL::MS_aLon_t2(suoN(jd) * pi2) * 36525;
    dT = dt_T(Zjd);
    const NutPair zd = nutation2(Zjd / 36525);
    const double E = hcjj(Zjd / 36525) + zd.dE;

    for (int i = 0; i < n; i++) {
        const double t = ((i - n / 2.0 + 0.5) * Zdt + Zjd) / 36525;
        r3 S, M;
        if (n == 3) {
            S = e_coord(t, 65, 65, 65);
            M = m_coord(t, 150, 150, -1);
        } else if (n == 2) {
            S = e_coord(t, 20, 20, 20);
            M = m_coord(t, 30, 30, 30);
        } else {
            S = e_coord(t, -1, -1, -1);
            M = m_coord(t, -1, -1, -1);
        }
        S.J = S.J + zd.dL + gxc_sunLon(t) + M_PI;
        S.W = -S.W + gxc_sunLat(t);
        M.J = M.J + zd.dL + gxc_moonLon(t);
        M.W = M.W + gxc_moonLat(t);
        S = llrConv(S, E);
        M = llrConv(M, E);
        // The Sun's distance must be in kilometres like the Moon's before the two vectors are
        // subtracted.
        S.R *= kEclAU;
        // Keeps angles continuous across a full turn: 0.01 after a first sample of 6.28 becomes
        // about 6.293. Otherwise interpolation between them would land near half a turn.
        if (i > 0 && S.J < Zs[0])
            S.J += pi2;
        if (i > 0 && M.J < Zs[3])
            M.J += pi2;
        // The vector from Moon to Sun gives the shadow axis. Its right ascension plus a quarter
        // turn is the direction of the plane's x axis, and its polar distance is the tilt.
        r3 a = xyz2llr(sub(llr2xyz(S), llr2xyz(M)));
        a.J += M_PI / 2;
        if (i > 0 && a.J < Zs[6])
            a.J += pi2;
        a.W = M_PI / 2 - a.W;
        const double gst = pGST(t * 36525 - dT, dT) + std::cos(E) * zd.dL;
        Zs.insert(Zs.end(), {S.J, S.W, S.R, M.J, M.W, M.R, a.J, a.W, gst});
    }

    // Distances and angles below are means of the first and last rows, so the cone slopes are
    // constants for the whole eclipse.
    const size_t p = Zs.size() - 9;
    dyj = ((Zs[2] + Zs[p + 2]) - (Zs[5] + Zs[p + 5])) / 2 / kEclREar;
    tanf1 = (kEclSunK + kEclMoonK) / dyj;
    tanf2 = (kEclSunK - kEclMoonK2) / dyj;
    srad = kEclSunK / ((Zs[2] + Zs[p + 2]) / 2 / kEclREar);
    const double sd = std::sin((Zs[1] + Zs[p + 1]) / 2);
    // Axis ratio of the Earth's outline as seen along the shadow: 0.99665 with the Sun on the
    // equator, rising to about 0.9972 at a declination of 0.409 radians.
    bba = kEclBa * (1 + (1 - kEclBa * kEclBa) * sd * sd / 2);
    bhc = -std::atan(std::tan(E) * std::sin((Zs[6] + Zs[p + 6]) / 2));
}

// Two samples are interpolated linearly, more by a parabola through three neighbours; too few
// samples or a bad xt give a zero triple. With N = 7 and jd = Zjd + 0.03, x is 3.75, so c = 4 and
// the offset is -0.25.
r3 TrsGS::chazhi(double jd, int xt) const
{
    const int N = static_cast<int>(Zs.size() / 9);
    if (N < 2 || xt < 0 || xt > 2)
        return {};
    const int w = 9;
    double x = N / 2.0 + (jd - Zjd) / Zdt - 0.5;
    double z[3];
    if (N == 2) {
        for (int i = 0; i < 3; i++) {
            const int p = xt * 3 + i;
            z[i] = Zs[p] + (Zs[p + w] - Zs[p]) * x;
        }
        return {z[0], z[1], z[2]};
    }
    int c = static_cast<int>(std::floor(x + 0.5));
    // The centre sample needs a neighbour on both sides; instants beyond the samples are
    // extrapolated from the nearest three.
    if (c < 1)
        c = 1;
    if (c > N - 2)
        c = N - 2;
    x -= c;
    for (int i = 0; i < 3; i++) {
        const int p = c * w + xt * 3 + i;
        const double a = Zs[p - w], b = Zs[p], d = Zs[p + w];
        z[i] = b + x * ((d - a) + x * (d + a - 2 * b)) / 2;
    }
    return {z[0], z[1], z[2]};
}

r3 TrsGS::cd2bse(r3 z, r3 I) const
{
    r3 r{z.J - I.J, z.W, z.R};
    r = llrConv(r, -I.W);
    return llr2xyz(r);
}

// Undoes the rotation of cd2bse and then takes off sidereal time to reach longitude; f converts
// geocentric latitude to geodetic.
r3 TrsGS::bse2db(r3 z, r3 I, bool f) const
{
    r3 r = xyz2llr(z);
    r = llrConv(r, I.W);
    r.J = rad2rrad(r.J + I.J - I.R);
    if (f)
        r.W = std::atan(std::tan(r.W) / kEclBa2);
    return r;
}

std::array<double, 2> TrsGS::bseXY2db(double x, double y, r3 I, bool f) const
{
    const TLineEll F = lineEar2(x, y, 2, x, y, 0, f ? kEclBa : 1, 1, I);
    return {F.J, F.W};
}

r3 TrsGS::bseM(double jd) const
{
    r3 a = cd2bse(moon(jd), bse(jd));
    a.J /= kEclREar;
    a.W /= kEclREar;
    a.R /= kEclREar;
    return a;
}

TrSM TrsGS::rSM(double mR) const
{
    TrSM r;
    r.r1 = kEclMoonK + tanf1 * mR;
    r.r2 = kEclMoonK2 - tanf2 * mR;
    r.ar2 = std::fabs(r.r2);
    r.sf = kEclMoonK2 / mR / kEclSunK * (mR + dyj);
    return r;
}

// Subtracts the ground's own motion, one turn per day about an axis tilted by s, from the
// shadow's. h is the surface height above the plane, set to 0 outside the unit disc.
TVxy TrsGS::Vxy(double x, double y, double s, double vx, double vy) const
{
    double h = 1 - x * x - y * y;
    h = h < 0 ? 0 : std::sqrt(h);
    TVxy r;
    r.Vx = vx - pi2 * (std::sin(s) * h - y * std::cos(s));
    r.Vy = vy - pi2 * x * std::cos(s);
    r.V = std::sqrt(r.Vx * r.Vx + r.Vy * r.Vy);
    return r;
}

// Moves the shadow by one linearised step to where its axis (fs = 0) or penumbral edge (fs = 1)
// meets the Earth's outline. jd should therefore already be near the contact. The refined instant
// is returned in R.
r3 TrsGS::qrd(double jd, double dx, double dy, int fs) const
{
    const double ba2 = bba * bba;
    const r3 M = bseM(jd);
    double x = M.J, y = M.W;
    const double r = fs == 1 ? rSM(M.R).r1 : 0;
    const double d = 1 - (1 / ba2 - 1) * y * y / (x * x + y * y) / 2 + r;
    const double t = (d * d - x * x - y * y) / (dx * x + dy * y) / 2;
    x += t * dx;
    y += t * dy;
    jd += t;
    const double c = (1 - ba2) * r * x * y / (d * d * d);
    x += c * y;
    y -= c * x;
    r3 re = bse2db({x / d, y / d, 0}, bse(jd), true);
    re.R = jd;
    return re;
}

// Uses the lunation held by the last init, not its argument; without samples it returns defaults.
// Velocities and accelerations come from central differences over 0.04 day.
TEclipseFeature TrsGS::feature(double) const
{
    TEclipseFeature re;
    if (Zs.empty())
        return re;
    const double jd = Zjd, tg = 0.04;
    const r3 a = bseM(jd - tg), b = bseM(jd), c = bseM(jd + tg);
    const double vx = (c.J - a.J) / tg / 2, vy = (c.W - a.W) / tg / 2, vz = (c.R - a.R) / tg / 2;
    const double ax = (c.J + a.J - 2 * b.J) / tg / tg, ay = (c.W + a.W - 2 * b.W) / tg / tg;
    const double v = std::sqrt(vx * vx + vy * vy), v2 = v * v;

    re.jdSuo = jd;
    re.dT = dT;
    re.ds = bhc;
    re.vx = vx;
    re.vy = vy;
    re.ax = ax;
    re.ay = ay;
    re.v = v;
    re.k = vy / vx;

    const double t0 = -(b.J * vx + b.W * vy) / v2;
    re.jd = jd + t0;
    re.xc = b.J + vx * t0;
    re.yc = b.W + vy * t0;
    re.zc = b.R + vz * t0 - 1.37 * t0 * t0;
    // Signed distance of the track from the Earth's centre, positive for a track passing above it
    // in y when vx is positive.
    re.D_ = (vx * b.W - vy * b.J) / v;
    re.d = std::fabs(re.D_);
    re.I = bse(re.jd);

    const TLineEll F = lineEar2(re.xc, re.yc, 2, re.xc, re.yc, 0, kEclBa, 1, re.I);
    const bool hits = F.W != 100;

    const TrSM Bc = rSM(re.zc);
    TrSM Bp = Bc, B2 = Bc, B3 = Bc;
    // Bp describes the shadow at the ground where the axis strikes; on a miss it stays equal to
    // the value in the plane.
    if (hits)
        Bp = rSM(re.zc - F.R2);
    double t2 = t0, t3 = t0;
    if (re.d < 1) {
        const double dt = std::sqrt(1 - re.d * re.d) / v;
        // Axis enters and leaves the unit disc at t2 and t3; t4 and t5 are the same for the
        // penumbra's edge. Each pair collapses to t0 when there is no crossing.
        t2 = t0 - dt;
        t3 = t0 + dt;
        B2 = rSM(vz * t2 + b.R - 1.37 * t2 * t2);
        B3 = rSM(vz * t3 + b.R - 1.37 * t3 * t3);
    }
    const double ls = 1 + Bc.r1;
    double t4 = t0, t5 = t0;
    if (re.d < ls) {
        const double dt = std::sqrt(ls * ls - re.d * re.d) / v;
        t4 = t0 - dt;
        t5 = t0 + dt;
    }
    const double t6 = -b.J / vx;

    if (re.d < 1) {
        re.gk1 = qrd(jd + t2, vx, vy, 0);
        re.gk2 = qrd(jd + t3, vx, vy, 0);
    }
    re.gk3 = qrd(jd + t4, vx, vy, 1);
    re.gk4 = qrd(jd + t5, vx, vy, 1);
    const auto g5 = bseXY2db(b.J + t6 * vx, b.W + t6 * vy, bse(jd + t6), true);
    re.gk5 = {g5[0], g5[1], jd + t6, 0};

    if (!hits) {
        const r3 z = bse2db({re.xc, re.yc, 0}, re.I, false);
        re.zxJ = z.J;
        re.zxW = z.W;
        // Magnitude at the limb point nearest the axis: r1 = 0.55, r2 = 0 and d = 1.2722 give
        // 0.275 / 0.55 = 0.5.
        re.sf = (Bc.r1 - (re.d - 0.9972)) / (Bc.r1 - Bc.r2);
        if (re.d > 0.9972 + Bc.r1)
            re.lx = QStringLiteral("N");
        else if (re.d > 0.9972 + Bc.ar2)
            re.lx = QStringLiteral("P");
        else if (Bc.sf < 1)
            re.lx = QStringLiteral("A0");
        else
            re.lx = QStringLiteral("T0");
    } else {
        re.zxJ = F.J;
        re.zxW = F.W;
        re.sf = Bp.sf;
        if (re.d > 0.9966 - Bp.ar2) {
            re.lx = Bp.sf < 1 ? QStringLiteral("A1") : QStringLiteral("T1");
        } else if (Bp.sf < 1) {
            re.lx = QStringLiteral("A");
        } else {
            // Total in the middle, so the ends decide: a size ratio above 1 at the start gives H2,
            // at the end H3, at both T, and at neither H.
            re.lx = QStringLiteral("H");
            if (B2.sf > 1)
                re.lx = QStringLiteral("H2");
            if (B3.sf > 1)
                re.lx = QStringLiteral("H3");
            if (B2.sf > 1 && B3.sf > 1)
                re.lx = QStringLiteral("T");
        }
    }

    re.Sdp = CD2DP(sun(re.jd), re.zxJ, re.zxW, re.I.R);
    if (hits) {
        // A low Sun stretches the path: |r2| = 0.01 is about 128 km wide under a zenith Sun and
        // 255 km at 30 degrees altitude. tt is in days; the same shadow at 8 Earth radii per day
        // lasts 0.0025 day, or 3.6 minutes.
        re.dw = std::fabs(2 * Bp.r2 * kEclREar) / std::sin(re.Sdp.W);
        re.tt = 2 * std::fabs(Bp.r2) / Vxy(re.xc, re.yc, re.I.W, vx, vy).V;
    }
    re.ac = 0;
    return re;
}
