/*
 * Computes positions of the Earth, Sun and Moon from periodic series, with the time scales,
 * coordinate rotations, calendar dates and angle texts that go with them. Delta-T and sidereal
 * time take days from J2000, the series take Julian centuries, and the calendar routines take full
 * Julian days, so callers must convert. Angles are radians, and terms given in arcseconds are
 * divided by rad. XL0_calc and XL1_calc sum the tables, XL combines them into apparent longitudes,
 * and its functions ending in _t or _t2 solve the reverse problem, the time at which a longitude
 * is reached.
 */
#include "calendar/Eph0.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eph0detail {

// Floor to int without undefined behaviour on NaN or huge values.
int safeFloorInt(double v)
{
    // NaN is the one value that differs from itself; it becomes 0, while values beyond the int
    // range stick at its ends.
    if (!(v == v))
        return 0;
    const double f = std::floor(v);
    if (f >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (f <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

// asin that tolerates rounding just outside [-1, 1].
double safeAsin(double x)
{
    return std::asin(std::clamp(x, -1.0, 1.0));
}
} // namespace eph0detail


// Rows of five: the start year, then the coefficients of a cubic in seconds whose variable runs
// from 0 to 10 across the segment. The row for 2015 ends at 68.700 - 0.0597 * 10 = 68.103, where
// 2016 begins. Years must ascend for the search in dt_calc, and the table must close with a bare
// year and value.
const double dt_at[kDtAtSize] = {
    -4000, 108371.7, -13036.8, 392.0, 0.0,
    -500, 17201.0, -627.82, 16.17, -0.3413,
    -150, 12200.6, -346.41, 5.403, -0.1593,
    150, 9113.8, -328.13, -1.647, 0.0377,
    500, 5707.5, -391.41, 0.915, 0.3145,
    900, 2203.4, -283.45, 13.034, -0.1778,
    1300, 490.1, -57.35, 2.085, -0.0072,
    1600, 120.0, -9.81, -1.532, 0.1403,
    1700, 10.2, -0.91, 0.51, -0.037,
    1800, 13.4, -0.72, 0.202, -0.0193,
    1830, 7.8, -1.81, 0.416, -0.0247,
    1860, 8.3, -0.13, -0.406, 0.0292,
    1880, -5.4, 0.32, -0.183, 0.0173,
    1900, -2.3, 2.06, 0.169, -0.0135,
    1920, 21.2, 1.69, -0.304, 0.0167,
    1940, 24.2, 1.22, -0.064, 0.0031,
    1960, 33.2, 0.51, 0.231, -0.0109,
    1980, 51.0, 1.29, -0.026, 0.0032,
    2000, 63.87, 0.1, 0.0, 0.0,
    2005, 64.7, 0.4, 0.0, 0.0,
    // From 2015 the Swiss Ephemeris's delta-T (libswe 2.10.03): yearly observed
    // values and its estimates to 2028, then its extrapolation in 25-year cubic
    // segments to 3000 (rows printed by tools/ephdata/deltat_rows.cpp). The
    // older closing pair (2015, 69) with its parabola gave 83 s for 2024 against
    // the observed 69 s, and 219 s for 2100.
    2015, 68.700, -0.0597, 0.0, 0.0,
    2016, 68.103, 0.0490, 0.0, 0.0,
    2017, 68.593, 0.0375, 0.0, 0.0,
    2018, 68.968, 0.0252, 0.0, 0.0,
    2019, 69.220, 0.0141, 0.0, 0.0,
    2020, 69.361, -0.0002, 0.0, 0.0,
    2021, 69.359, -0.0065, 0.0, 0.0,
    2022, 69.294, -0.0111, 0.0, 0.0,
    2023, 69.183, -0.0083, 0.0, 0.0,
    2024, 69.100, -0.0100, 0.0, 0.0,
    2025, 69.000, -0.0100, 0.0, 0.0,
    2026, 68.900, -0.0100, 0.0, 0.0,
    2027, 68.800, 0.0000, 0.0, 0.0,
    2028, 68.8002, 0.589335, 0.0071173, 0.00006302,
    2053, 75.4683, 0.750586, 0.0090078, 0.00006302,
    2078, 83.9379, 0.949646, 0.0108983, 0.00006302,
    2103, 94.5872, 1.186517, 0.0127888, 0.00006302,
    2128, 107.7943, 1.441744, 0.0146784, 0.00006306,
    2153, 123.7426, 1.754229, 0.0165698, 0.00006302,
    2178, 143.0049, 2.104531, 0.0184603, 0.00006302,
    2203, 165.9593, 2.492642, 0.0203508, 0.00006302,
    2228, 192.9838, 2.918564, 0.0222413, 0.00006302,
    2253, 224.4566, 3.382296, 0.0241318, 0.00006302,
    2278, 260.7558, 3.883838, 0.0260224, 0.00006302,
    2303, 302.2594, 4.423190, 0.0279129, 0.00006302,
    2328, 349.3456, 5.000352, 0.0298034, 0.00006302,
    2353, 402.3925, 5.615325, 0.0316939, 0.00006302,
    2378, 461.7781, 6.268107, 0.0335844, 0.00006302,
    2403, 527.8806, 6.958700, 0.0354749, 0.00006302,
    2428, 601.0782, 7.687103, 0.0373654, 0.00006302,
    2453, 681.7487, 8.453316, 0.0392559, 0.00006302,
    2478, 770.2705, 9.030179, 0.1433687, -0.01015921,
    2503, 864.7500, 8.173437, 0.0203117, -0.00000000,
    2528, 948.5155, 8.579670, 0.0203117, -0.00000000,
    2553, 1036.3434, 8.985903, 0.0203117, -0.00000000,
    2578, 1128.2336, 9.392137, 0.0203117, -0.00000000,
    2603, 1224.1861, 9.798370, 0.0203117, -0.00000000,
    2628, 1324.2009, 10.204603, 0.0203117, -0.00000000,
    2653, 1428.2781, 10.610836, 0.0203117, 0.00000000,
    2678, 1536.4177, 11.017070, 0.0203117, 0.00000000,
    2703, 1648.6195, 11.423303, 0.0203117, -0.00000000,
    2728, 1764.8837, 11.829536, 0.0203117, 0.00000000,
    2753, 1885.2103, 12.235770, 0.0203117, 0.00000000,
    2778, 2009.5991, 12.642003, 0.0203117, 0.00000000,
    2803, 2138.0503, 13.048236, 0.0203117, -0.00000000,
    2828, 2270.5639, 13.454470, 0.0203117, -0.00000000,
    2853, 2407.1397, 13.860703, 0.0203117, 0.00000000,
    2878, 2547.7779, 14.266936, 0.0203117, -0.00000000,
    2903, 2692.4785, 14.673170, 0.0203117, -0.00000000,
    2928, 2841.2413, 15.079403, 0.0203117, 0.00000000,
    2953, 2994.0665, 15.485636, 0.0203117, 0.00000000,
    2978, 3150.9540, 13.984845, 0.0157294, 0.00000000,
    3000, 3292.375,
};

// Rows of five: the constant, linear and quadratic parts of the argument, then the sine amplitude
// in longitude and the cosine amplitude in obliquity. Amplitudes are hundredths of an arcsecond,
// so -1720 means -17.20.
const double nutB[50] = {
    2.1824, -33.75705, 3.6e-05, -1720, 920,
    3.5069, 1256.66393, 1.1e-05, -132, 57,
    1.3375, 16799.4182, -5.1e-05, -23, 10,
    4.3649, -67.5141, 7.2e-05, 21, -9,
    0.04, -628.302, 0, -14, 0,
    2.36, 8328.691, 0, 7, 0,
    3.46, 1884.966, 0, -5, 2,
    5.44, 16833.175, 0, -4, 2,
    3.69, 25128.11, 0, -3, 0,
    3.55, 628.362, 0, 2, 0,
};

const double XL0_xzb[21] = {
    -0.08631, 0.00039, -0.00008, // Mercury
    -0.07447, 0.00006, 0.00017,  // Venus
    -0.07135, -0.00026, -0.00176, // Mars
    -0.20239, 0.00273, -0.00347, // Jupiter
    -0.25486, 0.00276, 0.42926,  // Saturn
    0.24588, 0.00345, -14.46266, // Uranus
    -0.95116, 0.02481, 58.30651, // Neptune
};

// n is the last index and not a count: 4 copies five values, while -1 or less leaves the vector
// empty.
void CopyDoubleAry(const double *SrcAry, int n, std::vector<double> &DesAry)
{
    DesAry.assign(SrcAry, SrcAry + std::max(0, n + 1));
}

// Rounds down and not towards zero, so -0.5 gives -1.
int int2(double v)
{
    return eph0detail::safeFloorInt(v);
}

double rad2mrad(double v)
{
    v = RealMod(v, pi2);
    if (v < 0)
        v += pi2;
    return v;
}

// Folds an angle to the half-turn either side of zero. A remainder of exactly -pi becomes pi, so
// one direction has one value.
double rad2rrad(double v)
{
    v = RealMod(v, pi2);
    if (v <= -M_PI)
        v += pi2;
    else if (v > M_PI)
        v -= pi2;
    return v;
}

// Signed distance from a to the nearest multiple of b: for b = 10, 7 gives -3 and -7 gives 3.
double mod2(double a, double b)
{
    double c = a / b;
    c -= std::floor(c);
    if (c > 0.5)
        c -= 1;
    return c * b;
}

// The result reuses r3 for x, y and z in its J, W and R fields; xyz2llr reads them the same way.
r3 llr2xyz(r3 JW)
{
    const double r = JW.R, cw = std::cos(JW.W);
    return {r * cw * std::cos(JW.J), r * cw * std::sin(JW.J), r * std::sin(JW.W)};
}

r3 xyz2llr(r3 xyz)
{
    r3 o;
    o.R = std::sqrt(xyz.J * xyz.J + xyz.W * xyz.W + xyz.R * xyz.R);
    if (o.R == 0)
        return o; // the origin has no direction: (0, 0, 0)
    // Rounding can push the ratio just past 1 near the poles, where a plain asin would return NaN.
    o.W = eph0detail::safeAsin(xyz.R / o.R);
    o.J = rad2mrad(std::atan2(xyz.W, xyz.J));
    return o;
}

// Rotates about the x axis by E and leaves the distance alone. With the obliquity it takes
// ecliptic to equatorial coordinates, and with -E it goes back.
r3 llrConv(r3 JW, double E)
{
    r3 r;
    const double J = JW.J, W = JW.W;
    r.J = rad2mrad(std::atan2(std::sin(J) * std::cos(E) - std::tan(W) * std::sin(E), std::cos(J)));
    r.W = eph0detail::safeAsin(std::cos(E) * std::sin(W) + std::sin(E) * std::cos(W) * std::sin(J));
    r.R = JW.R;
    return r;
}

r3 CD2DP(r3 z, double L, double fa, double gst)
{
    r3 a{M_PI / 2 + z.J - gst - L, z.W, z.R};
    a = llrConv(a, M_PI / 2 - fa);
    a.J = rad2mrad(M_PI / 2 - a.J);
    return a;
}

// Long-term parabola in seconds with its lowest point at 1820. With jsd 31 the year 2020 is two
// centuries on, giving -20 + 31 * 4 = 104.
double dt_ext(double y, double jsd)
{
    const double dy = (y - 1820) / 100;
    return -20 + jsd * dy * dy;
}

double dt_calc(double y)
{
    // The closing pair: the year the segments end and delta-T there.
    constexpr int segments = (kDtAtSize - 2) / 5;
    const double y0 = dt_at[kDtAtSize - 2];
    const double t0 = dt_at[kDtAtSize - 1];
    if (y >= y0) {
        const double jsd = 31;
        if (y > y0 + 100)
            return dt_ext(y, jsd);
        // Fades the gap between the parabola and the table over a century so that delta-T does not
        // jump. In 3000 the gap is 4296.44 - 3292.375 = 1004.065 s and is removed in full; in 3050
        // half of it is, and by 3100 none.
        return dt_ext(y, jsd) - (dt_ext(y0, jsd) - t0) * (y0 + 100 - y) / 100;
    }
    // The last segment whose start is at or before y (the first one below it).
    int lo = 0, hi = segments - 1;
    while (lo < hi) {
        // Rounding the middle up is needed because lo = mid would otherwise repeat forever once hi
        // is lo + 1.
        const int mid = (lo + hi + 1) / 2;
        if (dt_at[mid * 5] <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    const int i = lo * 5;
    // The last segment takes its end year from the closing pair, which sits just where the next
    // row would start. For 1950 the row of 1940 gives t1 = 5 and 24.2 + 6.1 - 1.6 + 0.3875 =
    // 29.0875 s. Years before the first row use that row with a negative t1.
    const double t1 = (y - dt_at[i]) / (dt_at[i + 5] - dt_at[i]) * 10;
    const double t2 = t1 * t1, t3 = t2 * t1;
    return dt_at[i + 1] + dt_at[i + 2] * t1 + dt_at[i + 3] * t2 + dt_at[i + 4] * t3;
}

// Takes days from J2000 and returns delta-T in days, ready to subtract from a TT count. At t = 0
// it is 63.87 s, about 0.000739 day.
double dt_T(double t)
{
    return dt_calc(t / 365.2425 + 2000) / 86400.0;
}

// Mean obliquity of the ecliptic in radians for t in centuries from J2000; nutation in obliquity
// has to be added for the true value.
double hcjj(double t)
{
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
    return (84381.406 - 46.836769 * t - 0.0001831 * t2 + 0.0020034 * t3 - 5.76e-7 * t4 - 4.34e-8 * t5) / rad;
}

NutPair nutation2(double t)
{
    const double t2 = t * t;
    NutPair d;
    for (int i = 0; i < 50; i += 5) {
        const double c = nutB[i] + nutB[i + 1] * t + nutB[i + 2] * t2;
        // The first and largest term alone has an amplitude that changes with time.
        const double s = (i == 0) ? -1.742 * t : 0.0;
        d.dL += (nutB[i + 3] + s) * std::sin(c);
        d.dE += nutB[i + 4] * std::cos(c);
    }
    // Hundredths of an arcsecond to arcseconds, then to radians.
    d.dL = d.dL / 100 / rad;
    d.dE = d.dE / 100 / rad;
    return d;
}

double nutationLon2(double t)
{
    return nutation2(t).dL;
}

// Mean sidereal time at Greenwich for T_ in UT days. The Earth's turning follows UT while the
// polynomial follows TT, hence the separate dt. The angle is not reduced to one turn, so callers
// wrap it, and the nutation term is theirs to add.
double pGST(double T_, double dt)
{
    const double t = (T_ + dt) / 36525, t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    return (1.0027378119113546 * T_ + 0.779057273264) * pi2
        + (0.014506 + 4612.15739966 * t + 1.39667721 * t2 - 9.344e-5 * t3 + 1.882e-5 * t4) / rad;
}

// The same for a TT count: dt is removed before the call because pGST adds it back for its
// polynomial.
double pGST2(double jd)
{
    const double dt = dt_T(jd);
    return pGST(jd - dt, dt);
}

// Refraction in radians to add to a true altitude h. At the horizon it is 0.0002967 /
// tan(0.03518), about 0.00843 or 29 arcminutes.
double MQC(double h)
{
    return 0.0002967 / std::tan(h + 0.003138 / (h + 0.08919));
}

// Moves a geocentric equatorial position to an observer at latitude fa and height high in km, by
// subtracting the observer's own position vector. H must be the hour angle belonging to z.J, since
// their sum serves as the local sidereal time.
r3 parallax(r3 z, double H, double fa, double high)
{
    double dw = 1;
    // A distance below 500 is taken as AU and turned into km. Dividing by dw at the end returns it
    // in the unit it came in.
    if (z.R < 500)
        dw = 149597870.691;
    z.R *= dw;
    const double f = 0.99664719;
    // Reduced latitude on the flattened Earth; r0 and z0 are then the observer's distances from
    // the axis and from the equatorial plane.
    const double u = std::atan(f * std::tan(fa));
    const double g = z.J + H;
    const double r0 = 6378.1366 * std::cos(u) + high * std::cos(fa);
    const double z0 = 6378.1366 * f * std::sin(u) + high * std::sin(fa);
    r3 s = llr2xyz(z);
    s.J -= r0 * std::cos(g);
    s.W -= r0 * std::sin(g);
    s.R -= z0;
    s = xyz2llr(s);
    z.J = s.J;
    z.W = s.W;
    z.R = s.R / dw;
    return z;
}

// Angle at the body between the directions to the pole and to the zenith. It is 0 on the meridian
// when the body's declination is below the latitude.
double shiChaJ(double gst, double L, double fa, double J, double W)
{
    const double H = gst + L - J;
    return rad2mrad(std::atan2(std::sin(H), std::tan(fa) * std::cos(W) - std::sin(W) * std::cos(H)));
}

// Time of sunrise for sj = -1 or sunset for sj = 1, as UT days from J2000. The first pass takes
// the Sun's place at local noon, and the second repeats the work with its place at the time just
// found.
double sunShengJ(double jd, double L, double fa, double sj)
{
    // Start at the local noon of the day (J2000 counts are whole at 12h UT).
    jd = std::round(jd + L / pi2) - L / pi2;
    const double h0 = -50.0 * 60 / rad;
    for (int i = 0; i < 2; i++) {
        const double dt = dt_T(jd);
        const double t = (jd + dt) / 36525;
        const double E = hcjj(t);
        const double lon = XL::S_aLon(t, 10);
        // Right ascension and declination follow from the longitude alone, treating the Sun's
        // latitude as zero.
        const double A = std::atan2(std::sin(lon) * std::cos(E), std::cos(lon));
        const double D = eph0detail::safeAsin(std::sin(E) * std::sin(lon));
        const double cosH0 = (std::sin(h0) - std::sin(fa) * std::sin(D)) / (std::cos(fa) * std::cos(D));
        // The Sun stays above or below the limit of -50 arcminutes all day, so 0 is returned for
        // no event. The negated test catches NaN too.
        if (!(std::fabs(cosH0) < 1))
            return 0;
        const double gst = pGST(jd, dt);
        // Shifts the time by the gap between the wanted hour angle and the present one. Wrapping
        // the gap to half a turn keeps the result on the chosen day.
        jd += rad2rrad(sj * std::acos(cosH0) - (gst + L - A)) / pi2;
    }
    return jd;
}

// ---- angle and time texts

QString rad2strE(double d, bool tim, int ext)
{
    QString s = QStringLiteral(" ");
    QString w1 = QStringLiteral("°"), w2 = QStringLiteral("'"), w3 = QStringLiteral("\"");
    if (d < 0) {
        d = -d;
        s = QStringLiteral("-");
    }
    if (tim) {
        d *= 12 / M_PI;
        w1 = QStringLiteral("h ");
        w2 = QStringLiteral("m");
        w3 = QStringLiteral("s");
    } else {
        d *= 180 / M_PI;
    }
    ext = std::clamp(ext, 0, 9);
    double a = std::floor(d);
    d = (d - a) * 60;
    double b = std::floor(d);
    d = (d - b) * 60;
    double c = std::floor(d);
    const double Q = std::pow(10.0, ext);
    // Rounding happens at the last printed digit, so carries must run upwards from there. With two
    // decimals 59.999 seconds gives f = 100, which becomes 0 and one more second, then one more
    // minute. With ext 0, Q is 1 and the same test rounds whole seconds.
    double f = std::floor((d - c) * Q + 0.5);
    if (f >= Q) {
        f -= Q;
        c++;
    }
    if (c >= 60) {
        c -= 60;
        b++;
    }
    if (b >= 60) {
        b -= 60;
        a++;
    }
    s += QStringLiteral("%1").arg(static_cast<qint64>(a), 3) + w1;
    s += QStringLiteral("%1").arg(static_cast<qint64>(b), 2, 10, QChar('0')) + w2;
    s += QStringLiteral("%1").arg(static_cast<qint64>(c), 2, 10, QChar('0'));
    if (ext > 0)
        s += QStringLiteral(".") + QStringLiteral("%1").arg(static_cast<qint64>(f), ext, 10, QChar('0'));
    return s + w3;
}

QString rad2str(double d, bool tim)
{
    return rad2strE(d, tim, 2);
}

QString rad2str2(double d)
{
    QString s = QStringLiteral("+");
    if (d < 0) {
        d = -d;
        s = QStringLiteral("-");
    }
    d *= 180 / M_PI;
    double a = std::floor(d);
    // Rounds to whole minutes, and 60 is carried into the degrees so that 9.9999 degrees reads
    // 10°00'.
    double b = std::floor((d - a) * 60 + 0.5);
    if (b >= 60) {
        b -= 60;
        a++;
    }
    return s + QStringLiteral("%1°").arg(static_cast<qint64>(a), 3)
        + QStringLiteral("%1'").arg(static_cast<qint64>(b), 2, 10, QChar('0'));
}

// Splits seconds or arcseconds into minutes and a remainder with fx decimals. The sign is set
// aside first because floor would round a negative value away from zero: -75 with fx 1 and fs 1
// gives -1分15.0秒.
QString m2fm(double v, int fx, int fs)
{
    QString gn;
    if (v < 0) {
        v = -v;
        gn = QStringLiteral("-");
    }
    const double f = std::floor(v / 60);
    const double m = v - f * 60;
    const QString fm = QString::number(static_cast<qint64>(f));
    const QString ms = QString::number(m, 'f', std::clamp(fx, 0, 9));
    if (fs == 1)
        return gn + fm + QStringLiteral("分") + ms + QStringLiteral("秒");
    if (fs == 2)
        return gn + fm + QStringLiteral("m") + ms + QStringLiteral("s");
    return gn + fm + QStringLiteral("'") + ms + QStringLiteral("\"");
}

// ---- TJD

double TJD::JD(int y, int m, double d)
{
    // The packed date reaches 588829 on 15 October 1582 (588504 + 310 + 15), the first Gregorian
    // day; earlier dates are read as Julian. It must be tested before January and February are
    // moved below.
    const bool greg = static_cast<double>(y) * 372 + m * 31 + std::floor(d) >= 588829;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counting year.
    if (m <= 2) {
        m += 12;
        y--;
    }
    double n = 0;
    if (greg) {
        const double c = std::floor(y / 100.0);
        n = 2 - c + std::floor(c / 4);
    }
    // For 1 January 2000 at noon, y = 1999, m = 13 and n = -13, so 2452653 + 428 + 1.5 - 13 -
    // 1524.5 = 2451545.
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + n - 1524.5;
}

void TJD::DD(double jd)
{
    // Julian days begin at noon, so half a day is added to split at midnight into a day number D
    // and a fraction F.
    double D = std::floor(jd + 0.5);
    double F = jd + 0.5 - D;
    // From 15 October 1582 on, the century leap days that the Gregorian calendar drops are put
    // back, so the steps below can count as in the Julian one. For 2451545 c is 15 and D grows by
    // 13.
    if (D >= 2299161) {
        const double c = std::floor((D - 1867216.25) / 36524.25);
        D += 1 + c - std::floor(c / 4);
    }
    D += 1524;
    double Y = std::floor((D - 122.1) / 365.25);
    D -= std::floor(365.25 * Y);
    double M = std::floor(D / 30.601);
    D -= std::floor(30.601 * M);
    Day = eph0detail::safeFloorInt(D);
    // M counts on from March as 4, so 14 and 15 are January and February of the next year. For
    // 2451545 the steps give Y = 6715 and M = 14, hence January 2000.
    if (M > 13) {
        M -= 13;
        Y -= 4715;
    } else {
        M -= 1;
        Y -= 4716;
    }
    Year = eph0detail::safeFloorInt(Y);
    Month = eph0detail::safeFloorInt(M);
    F *= 24;
    Hour = eph0detail::safeFloorInt(F);
    F -= Hour;
    F *= 60;
    Minute = eph0detail::safeFloorInt(F);
    F -= Minute;
    // Keeps the fraction of a second; rounding is left to DD2str.
    Sec = F * 60;
}

// Inverse of DD: the clock time goes in as a fraction of the day, which JD accepts in its d.
double TJD::toJD() const
{
    return JD(Year, Month, Day + ((Sec / 60 + Minute) / 60 + Hour) / 24);
}

void TJD::setFromJD(double jd)
{
    DD(jd);
}

QString TJD::DD2str(bool labels) const
{
    // Round to the second on the Julian day so that a carry reaches the date.
    TJD r;
    // The extra 1e-7 day, about 0.009 s, keeps a whole second that is stored slightly low from
    // being cut to the one before.
    r.setFromJD(std::floor(toJD() * 86400 + 0.5) / 86400 + 1e-7);
    const int s = std::min(eph0detail::safeFloorInt(r.Sec), 59);
    const QString fmt = labels ? QStringLiteral("%1年%2月%3日 (%4:%5:%6)") : QStringLiteral("%1-%2-%3 (%4:%5:%6)");
    return fmt.arg(r.Year, 5)
        .arg(r.Month, 2, 10, QChar('0'))
        .arg(r.Day, 2, 10, QChar('0'))
        .arg(r.Hour, 2, 10, QChar('0'))
        .arg(r.Minute, 2, 10, QChar('0'))
        .arg(s, 2, 10, QChar('0'));
}

QString TJD::JD2str(double jd, bool labels)
{
    TJD r;
    r.setFromJD(jd);
    return r.DD2str(labels);
}

QString TJD::timeStr(double jd)
{
    jd += 0.5;
    jd = jd - std::floor(jd);
    int s = eph0detail::safeFloorInt(jd * 86400 + 0.5);
    // The last half second of a day rounds to 86400, which would read 24:00:00, so it wraps to
    // midnight.
    if (s >= 86400)
        s -= 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar('0'))
        .arg(s / 60 % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

int TJD::getWeek(double jd)
{
    // Adding 7000000, a multiple of 7, keeps the number positive for early dates without changing
    // the weekday. 0 is Sunday: 2451545 leads to 9451546, remainder 6, a Saturday.
    const int n = eph0detail::safeFloorInt(jd + 1.5 + 7000000);
    return ((n % 7) + 7) % 7;
}

// Noon of the n-th weekday w in a month, with n = 5 meaning the last one. January 2000 starts on
// weekday 6, so its second Sunday is 2451545 - 6 + 14 + 0 = 2451553, the 9th.
double TJD::nnweek(int y, int m, int w, int n)
{
    const double jd = JD(y, m, 1.5); // noon of the 1st
    const int w0 = getWeek(jd);
    double r = jd - w0 + 7 * n + w;
    if (w >= w0)
        r -= 7;
    // A fifth occurrence that spills into the next month is moved back one week, to the fourth.
    if (n == 5) {
        m++;
        if (m > 12) {
            m = 1;
            y++;
        }
        if (r >= JD(y, m, 1.5))
            r -= 7;
    }
    return r;
}

// ---- series

namespace eph0detail {
const EphTable *planetTable(int xt)
{
    return xt == 0 ? &XL0_0 : nullptr;
}

// The table s[k] is multiplied by the k-th power of t, and count is where summing stops, so the
// null slots are not read.
struct MoonSeries {
    const EphTable *s[4];
    int count;
};

MoonSeries moonSeries(int zn)
{
    switch (zn) {
    case 0:
        return {{&XL1_ML0, &XL1_ML1, &XL1_ML2, &XL1_ML3}, 4};
    case 1:
        return {{&XL1_MB0, &XL1_MB1, &XL1_MB2, nullptr}, 3};
    case 2:
        return {{&XL1_MR0, &XL1_MR1, &XL1_MR2, nullptr}, 3};
    default:
        return {{nullptr, nullptr, nullptr, nullptr}, 0};
    }
}
} // namespace eph0detail

// Sums one coordinate of the Earth: zn 0 longitude, 1 latitude, 2 distance, with t in centuries. n
// limits the terms taken from the first sub-series, and a negative n uses the full tables.
double XL0_calc(int xt, int zn, double t, int n)
{
    const EphTable *tab = eph0detail::planetTable(xt);
    if (!tab || zn < 0 || zn > 2)
        return 0; // planet tables are not carried
    const EphTable &F = *tab;
    t /= 10; // millennia
    // F[0] is a common divisor. From F[1] on come the start offsets of the sub-series, six to a
    // coordinate, with the next offset marking the end of one.
    const int pn = zn * 6 + 1;
    const double N0 = std::trunc(F[pn + 1] - F[pn]);
    double v = 0, tn = 1;
    for (int i = 0; i < 6; i++) {
        const int a = static_cast<int>(F[pn + i]);
        const int b = static_cast<int>(F[pn + i + 1]);
        const int k = b - a;
        if (k == 0)
            continue;
        int N = b;
        if (n >= 0 && N0 > 0) {
            // Later sub-series are cut in proportion to the first, plus one extra term. With N0 =
            // 300 and n = 10 the first yields 30 values, and one of 60 values yields 6 + 3 = 9, or
            // three terms.
            const double e = a + std::floor(3.0 * n * k / N0 + 0.5) + (i > 0 ? 3 : 0);
            N = e < b ? static_cast<int>(e) : b;
        }
        double c = 0;
        for (int j = a; j < N; j += 3)
            c += F[j] * std::cos(F[j + 1] + F[j + 2] * t);
        v += c * tn;
        tn *= t;
    }
    v /= F[0];
    const double t2 = t * t, t3 = t2 * t;
    if (xt == 0) {
        if (zn == 0)
            v += (-0.0728 - 2.7702 * t - 1.1019 * t2 - 0.0996 * t3) / rad;
        else if (zn == 1)
            v += (0.0004 * t + 0.0004 * t2 - 0.0026 * t3) / rad;
        else
            v += (-0.002 + 0.0044 * t + 0.0213 * t2 - 0.025 * t3) / 1e6;
    } else {
        const double d = XL0_xzb[(xt - 1) * 3 + zn];
        if (zn == 0)
            v += -3 * t / rad;
        v += (zn == 2) ? d / 1e6 : d / rad;
    }
    return v;
}

// Sums one coordinate of the Moon: zn 0 longitude and 1 latitude in radians, 2 distance in km.
// Another zn returns 0, and a negative n takes the full tables.
double XL1_calc(int zn, double t, int n)
{
    const eph0detail::MoonSeries ob = eph0detail::moonSeries(zn);
    if (ob.count == 0)
        return 0;
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t, tx = t - 10;
    double v = 0, tn = 1;
    if (zn == 0) {
        // The steady motion of the mean longitude, in arcseconds like the periodic terms; the
        // division by rad near the end converts them together. The longitude is not wrapped, which
        // the time solvers rely on.
        v += (3.81034409 + 8399.684730072 * t - 3.319e-05 * t2 + 3.11e-08 * t3 - 2.033e-10 * t4) * rad;
        v += 5028.792262 * t + 1.1124406 * t2 + 0.00007699 * t3 - 0.000023479 * t4 - 0.0000000178 * t5;
        if (tx > 0)
            v += -0.866 + 1.43 * tx + 0.054 * tx * tx;
    }
    const double u2 = t2 / 1e4, u3 = t3 / 1e8, u4 = t4 / 1e8;
    const double N0 = ob.s[0]->size;
    // Terms are six values long. Later tables get the same share as the first plus one term,
    // capped at their size.
    const double nn = (n < 0) ? N0 : 6.0 * n;
    for (int i = 0; i < ob.count; i++) {
        const EphTable &F = *ob.s[i];
        double e = std::floor(F.size * nn / N0 + 0.5);
        if (i > 0)
            e += 6;
        const int N = e < F.size ? static_cast<int>(e) : F.size;
        double c = 0;
        for (int j = 0; j < N; j += 6)
            c += F[j] * std::cos(F[j + 1] + t * F[j + 2] + u2 * F[j + 3] + u3 * F[j + 4] + u4 * F[j + 5]);
        v += c * tn;
        tn *= t;
    }
    if (zn != 2)
        v /= rad;
    return v;
}

r3 e_coord(double t, int n1, int n2, int n3)
{
    return {XL0_calc(0, 0, t, n1), XL0_calc(0, 1, t, n2), XL0_calc(0, 2, t, n3)};
}

r3 m_coord(double t, int n1, int n2, int n3)
{
    return {XL1_calc(0, t, n1), XL1_calc(1, t, n2), XL1_calc(2, t, n3)};
}

double gxc_sunLon(double t)
{
    const double v = -0.043126 + 628.301955 * t - 0.000002732 * t * t;
    const double e = 0.016708634 - 0.000042037 * t - 0.0000001267 * t * t;
    return -20.49552 * (1 + e * std::cos(v)) / rad;
}

double gxc_sunLat(double)
{
    return 0;
}

double gxc_moonLon(double)
{
    return -3.4e-6;
}

double gxc_moonLat(double t)
{
    return 0.063 * std::sin(0.057 + 8433.4662 * t + 0.000064 * t * t) / rad;
}

// ---- XL

double XL::E_Lon(double t, int n)
{
    return XL0_calc(0, 0, t, n);
}

double XL::M_Lon(double t, int n)
{
    return XL1_calc(0, t, n);
}

// Rate of the Earth's longitude in radians per century, used as the slope when solving for a time;
// M_v is the Moon's counterpart.
double XL::E_v(double t)
{
    const double f = 628.307585 * t;
    return 628.332 + 21 * std::sin(1.527 + f) + 0.44 * std::sin(1.48 + f * 2) + 0.129 * std::sin(5.82 + f) * t
        + 0.00055 * std::sin(4.21 + f) * t * t;
}

double XL::M_v(double t)
{
    double v = 8399.71 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t);
    v -= 179 * std::sin(2.543 + 15542.7543 * t) + 160 * std::sin(0.1874 + 7214.0629 * t)
        + 62 * std::sin(3.14 + 16657.3828 * t) + 34 * std::sin(4.827 + 16866.9323 * t)
        + 22 * std::sin(4.9 + 23871.4457 * t) + 12 * std::sin(2.59 + 14914.4523 * t)
        + 7 * std::sin(0.23 + 6585.7609 * t) + 5 * std::sin(0.9 + 25195.624 * t)
        + 5 * std::sin(2.32 - 7700.3895 * t) + 5 * std::sin(3.88 + 8956.9934 * t)
        + 5 * std::sin(0.49 + 7771.3771 * t);
    return v;
}

// Moon's apparent longitude less the Sun's. Nutation shifts both equally and cancels, so it is
// left out. The value is not wrapped, so successive new Moons lie at successive multiples of 2 pi.
double XL::MS_aLon(double t, int Mn, int Sn)
{
    return M_Lon(t, Mn) + gxc_moonLon(t) - (E_Lon(t, Sn) + gxc_sunLon(t) + M_PI);
}

// Time, in centuries from J2000, at which MS_aLon reaches W. A guess from the mean motion is
// improved in steps that use more terms as the error shrinks, so the full Moon series is summed
// once. For W = 0 the guess is 1.08472 / 7771.377 century, about 5.1 days after J2000.
double XL::MS_aLon_t(double W)
{
    double v = 7771.37714500204;
    double t = (W + 1.08472) / v;
    t += (W - MS_aLon(t, 3, 3)) / v;
    v = M_v(t) - E_v(t);
    t += (W - MS_aLon(t, 20, 10)) / v;
    t += (W - MS_aLon(t, -1, 60)) / v;
    return t;
}

// Cheaper and coarser than MS_aLon_t: the largest periodic terms correct the guess directly, and a
// single step with 20 Moon terms follows.
double XL::MS_aLon_t2(double W)
{
    double v = 7771.37714500204;
    double t = (W + 1.08472) / v;
    const double t2 = t * t;
    t -= (-0.00003309 * t2 + 0.10976 * std::cos(0.784758 + 8328.6914246 * t + 0.000152292 * t2)
          + 0.02224 * std::cos(0.18740 + 7214.0628654 * t - 0.00021848 * t2)
          - 0.03342 * std::cos(4.669257 + 628.307585 * t))
        / v;
    double L = 0.0334166 * std::cos(4.669257 + 628.307585 * t) + 4.8950632 + 628.3319653318 * t
        + 5.297e-6 * t * t + 0.0002061 * std::cos(2.67823 + 628.307585 * t) * t
        + 0.000349 * std::cos(4.6261 + 1256.61517 * t) - 20.5 / rad;
    // Until here L held the Sun's apparent longitude; now it is the Moon's lead over the Sun,
    // which is compared with W.
    L = M_Lon(t, 20) - L;
    v = 7771.38 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t)
        - 179 * std::sin(2.543 + 15542.7543 * t) - 160 * std::sin(0.1874 + 7214.0629 * t);
    return t + (W - L) / v;
}

double XL::moonIll(double t)
{
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    const double d = M_PI / 180;
    const double D = (297.8502042 + 445267.1115168 * t - 0.00163 * t2 + t3 / 545868 - t4 / 113065000) * d;
    const double M = (357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000) * d;
    const double m = (134.9634114 + 477198.8676313 * t + 0.008997 * t2 + t3 / 69699 - t4 / 14712000) * d;
    // a is the angle at the Moon between the Sun and the Earth, in radians. Near new Moon it is
    // close to pi and the lit share close to 0; near full Moon it is close to 0 and the share
    // close to 1.
    const double a = M_PI - D
        + (-6.289 * std::sin(m) + 2.1 * std::sin(M) - 1.274 * std::sin(D * 2 - m) - 0.658 * std::sin(D * 2)
           - 0.214 * std::sin(m * 2) - 0.11 * std::sin(D))
            * d;
    return (1 + std::cos(a)) / 2;
}

// Unlike MS_aLon this includes nutation, since nothing cancels it here. The result is not wrapped.
double XL::S_aLon(double t, int n)
{
    return E_Lon(t, n) + nutationLon2(t) + gxc_sunLon(t) + M_PI;
}

// Solves S_aLon for the time at which the Sun reaches W, where W must count whole turns from
// J2000. The first step uses 10 terms and the second the full series, with the slope taken anew
// for both.
double XL::S_aLon_t(double W)
{
    const double v = 628.3319653318;
    double t = (W - 1.75347 - M_PI) / v;
    t += (W - S_aLon(t, 10)) / E_v(t);
    t += (W - S_aLon(t, -1)) / E_v(t);
    return t;
}

double XL::S_aLon_t2(double W)
{
    const double v = 628.3319653318;
    double t = (W - 1.75347 - M_PI) / v;
    t -= (0.000005297 * t * t + 0.0334166 * std::cos(4.669257 + 628.307585 * t)
          + 0.0002061 * std::cos(2.67823 + 628.307585 * t) * t)
        / v;
    // Aberration and the main nutation term are folded into one bracket. They are subtracted in
    // the apparent longitude, so they are added here.
    t += (W - E_Lon(t, 8) - M_PI + (20.5 + 17.2 * std::sin(2.1824 - 33.75705 * t)) / rad) / v;
    return t;
}

// Number of the lunation for a day count from J2000. The 8 days keep a new Moon well inside its
// interval: day 5.1 gives 13.1 / 29.5306, so 0, and the next one near day 34.6 gives 1.
int suoN(double jd)
{
    return eph0detail::safeFloorInt((jd + 8) / 29.5306);
}
