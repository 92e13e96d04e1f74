/*
 * Works out where the Sun and Moon stand for one instant and one place, and renders the result as
 * an HTML table. Tmsc::calc runs first and fills the public fields; toHTML then just formats them.
 * For both bodies the path is ecliptic position, equatorial position, shift to the observer,
 * horizontal position and refraction. The line routines find where the line through the Moon and
 * the Sun meets the Earth, which calc tries when the two are close in right ascension.
 */
#include "calendar/Eph.h"

#include <cmath>

TLineEll lineEll(double x1, double y1, double z1, double x2, double y2, double z2, double e, double r)
{
    TLineEll o;
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1, e2 = e * e;
    // Putting the point P1 + u * (P2 - P1) into x² + y² + z²/e² = r² gives A u² + 2B u + C = 0, so
    // D is a quarter of the usual discriminant.
    const double A = dx * dx + dy * dy + dz * dz / e2;
    const double B = x1 * dx + y1 * dy + z1 * dz / e2;
    const double C = x1 * x1 + y1 * y1 + z1 * z1 / e2 - r * r;
    if (A == 0) { // the two points coincide: no line
        o.D = -1;
        return o;
    }
    o.D = B * B - A * C;
    if (o.D < 0)
        return o;
    double s = std::sqrt(o.D);
    // Giving the root the sign of B picks the solution with the smaller |u|, the one nearest the
    // first point. From x = 10 towards 0 with r = 1, A = 100, B = -100 and D = 100, so u = 0.9 and
    // x = 1, not the far side at -1.
    if (B < 0)
        s = -s;
    const double u = (s - B) / A;
    o.x = x1 + u * dx;
    o.y = y1 + u * dy;
    o.z = z1 + u * dz;
    const double R = std::sqrt(dx * dx + dy * dy + dz * dz);
    o.R1 = R * std::fabs(u);
    o.R2 = R * std::fabs(u - 1);
    return o;
}

TLineEll lineEar(r3 P, r3 Q, double gst)
{
    const r3 p = llr2xyz(P), q = llr2xyz(Q);
    TLineEll r = lineEll(p.J, p.W, p.R, q.J, q.W, q.R, 0.99664719, 6378.1366);
    if (r.D < 0) {
        // 100 radians cannot be a real latitude or longitude, so it marks a miss.
        r.J = r.W = 100;
        return r;
    }
    // The constant is the square of the axis ratio 0.99664719; dividing by it turns the geocentric
    // latitude into the geodetic one.
    r.W = std::atan(r.z / (0.9933056213348961 * std::sqrt(r.x * r.x + r.y * r.y)));
    // Right ascension less Greenwich sidereal time is east longitude.
    r.J = rad2rrad(std::atan2(r.y, r.x) - gst);
    return r;
}

void Tmsc::calc(double T_, double L_, double fa, double high)
{
    T = T_;
    L = L_;
    dt = dt_T(T);
    const double jd = T - dt; // UT
    const double t = T / 36525;
    const NutPair nut = nutation2(t);
    dL = nut.dL;
    dE = nut.dE;
    E = hcjj(t) + dE;
    const double gst = pGST(jd, dt) + std::cos(E) * dL; // apparent sidereal time

    // Topocentric and horizontal steps shared by Moon and Sun: z holds the
    // equatorial position on entry.
    auto place = [&](r3 z, double &shiJ, double &cj2, double &cw2, double &r2, double &dj, double &dw, double &pj,
                     double &pw) {
        // Local hour angle, brought into the range from -pi to pi. It is taken from the geocentric
        // position because parallax needs it as input.
        shiJ = rad2mrad(gst + L - z.J);
        if (shiJ > M_PI)
            shiJ -= pi2;
        z = parallax(z, shiJ, fa, high);
        cj2 = z.J;
        cw2 = z.W;
        r2 = z.R;
        // Turns the axes so that llrConv can tilt the pole to the zenith. The azimuth that comes
        // out is 0 in the south and grows westward.
        z.J += M_PI / 2 - gst - L;
        z = llrConv(z, M_PI / 2 - fa);
        z.J = rad2mrad(M_PI / 2 - z.J);
        dj = z.J;
        dw = z.W;
        // dj and dw hold the airless position and pj and pw the refracted one. Below the horizon
        // the two are equal.
        if (z.W > 0)
            z.W += MQC(z.W);
        pj = z.J;
        pw = z.W;
    };

    r3 z = m_coord(t, -1, -1, -1);
    z.J = rad2mrad(z.J + gxc_moonLon(t) + dL);
    z.W += gxc_moonLat(t);
    mHJ = z.J;
    mHW = z.W;
    mR = z.R;
    z = llrConv(z, E);
    mCJ = z.J;
    mCW = z.W;
    place(z, mShiJ, mCJ2, mCW2, mR2, mDJ, mDW, mPJ, mPW);

    z = e_coord(t, -1, -1, -1);
    // The series gives the Earth as seen from the Sun. Adding half a turn and negating the
    // latitude gives the Sun as seen from the Earth.
    z.J = rad2mrad(z.J + M_PI + gxc_sunLon(t) + dL);
    z.W = -z.W + gxc_sunLat(t);
    sHJ = z.J;
    sHW = z.W;
    sR = z.R;
    z = llrConv(z, E);
    sCJ = z.J;
    sCW = z.W;
    place(z, sShiJ, sCJ2, sCW2, sR2, sDJ, sDW, sPJ, sPW);

    // Equation of time: the Sun's mean longitude (less aberration) against its
    // right ascension reduced to the mean equinox.
    const double tau = t / 10, tau2 = tau * tau, tau3 = tau2 * tau, tau4 = tau3 * tau, tau5 = tau4 * tau;
    const double m = (1753470142 + 6283319653318 * tau + 529674 * tau2 + 432 * tau3 - 1124 * tau4 - 9 * tau5) / 1e9
        + M_PI - 20.5 / rad;
    // The nutation part is taken back out of the right ascension, and the wrap below keeps the
    // difference near zero when the two angles straddle a full turn.
    Lon = rad2mrad(m - (sCJ - std::cos(E) * dL));
    if (Lon > M_PI)
        Lon -= pi2;
    sc = Lon / pi2;
    pty = L / pi2 + jd;
    zty = pty + sc;

    // Apparent radii in arcseconds: the Moon's from km, about 932.6 at 384400 km, and the Sun's
    // from AU. mR2 and sR2 are distances from the observer, while e_mRad uses the distance from
    // the Earth's centre.
    mRad = 358508231.55132353 / mR2;
    sRad = 959.63 / sR2;
    e_mRad = 358508231.55132353 / mR;
    // The first term is the Moon's parallax in arcseconds, and 51/50 enlarges the shadow by 2
    // percent.
    eShadow = (6367.548893244 / mR * rad - 950.836 / sR) * 51 / 50;
    eShadow2 = (6367.548893244 / mR * rad + 968.424 / sR) * 51 / 50;
    mIll = XL::moonIll(t);

    // The limit is 50 degrees. lineEll treats the line as endless in both directions, so near full
    // Moon it could strike the Earth as well, and this test keeps such a hit out.
    if (std::fabs(rad2rrad(mCJ - sCJ)) < 0.8726646259971648) {
        const TLineEll r = lineEar({mCJ, mCW, mR}, {sCJ, sCW, sR * 149597870.691}, gst);
        zx_J = r.J;
        zx_W = r.W;
    } else {
        zx_J = zx_W = 100;
    }
}

QString Tmsc::toHTML(int fs) const
{
    auto num = [](double v, int dec) { return QString::number(v, 'f', dec); };
    auto row = [](const QString &label, const QString &moon, const QString &sun) {
        // One arg call with three strings fills the places together, so a percent sign inside a
        // value is not taken for a placeholder.
        return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>").arg(label, moon, sun);
    };
    QString s = QStringLiteral("<table width='100%'>");
    // timeStr uses just the fraction of the day, so counts from J2000 can be passed without adding
    // the epoch, unlike JD2str further down.
    s += QStringLiteral("<tr><td colspan='3'>平太陽 ") + TJD::timeStr(pty) + QStringLiteral(" 真太陽 <font color=red>")
        + TJD::timeStr(zty) + QStringLiteral("</font> 時差 ") + m2fm(sc * 86400, 1, 1) + QStringLiteral(" 月亮被照亮 ")
        + num(mIll * 100, 2) + QStringLiteral("% </td></tr>");
    s += QStringLiteral("<tr><td>表一</td><td>月亮</td><td>太陽</td></tr>");
    s += row(QStringLiteral("視黃經 "), rad2str(mHJ, false), rad2str(sHJ, false));
    s += row(QStringLiteral("視黃緯 "), rad2str(mHW, false), rad2str(sHW, false));
    s += row(QStringLiteral("視赤經 "), rad2str(mCJ, true), rad2str(sCJ, true));
    s += row(QStringLiteral("視赤緯 "), rad2str(mCW, false), rad2str(sCW, false));
    s += row(QStringLiteral("距離     "), num(mR, 2) + QStringLiteral(" km"), num(sR, 8) + QStringLiteral(" AU"));
    s += QStringLiteral("<tr><td>表二</td><td>月亮</td><td>太陽</td></tr>");
    s += row(QStringLiteral("方位角 "), rad2str(mPJ, false), rad2str(sPJ, false));
    s += row(QStringLiteral("高度角 "), rad2str(mPW, false), rad2str(sPW, false));
    s += row(QStringLiteral("時角   "), rad2str(mShiJ, false), rad2str(sShiJ, false));
    s += row(QStringLiteral("視半徑(觀測點) "), m2fm(mRad, 2, 0), m2fm(sRad, 2, 0));
    if (fs != 0) {
        s += QStringLiteral("<tr><td colspan='3'>力學時 ") + TJD::JD2str(T + J2000) + QStringLiteral(" ΔT=")
            + num(dt * 86400, 1) + QStringLiteral("秒 黃經章 ") + num(dL * rad, 2) + QStringLiteral("\" 交角章 ")
            + num(dE * rad, 2) + QStringLiteral("\" ε=") + rad2str(E, false) + QStringLiteral("</td></tr>");
    }
    return s + QStringLiteral("</table>");
}
