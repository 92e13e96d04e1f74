#pragma once
// Solar eclipse quick test, lunar eclipse calculator and the shadow geometry
// of solar eclipses. Instants are J2000 day counts in dynamical time (TT),
// angles radians, fundamental-plane lengths Earth equatorial radii.
#include "calendar/Eph.h"
#include <QtCore/QString>
#include <array>
#include <vector>

// Four doubles: longitude, latitude, instant and a spare value.
using r4 = std::array<double, 4>;

// A list of points of a limit line.
struct TQie {
    std::vector<double> r;
    double f = 0;
    double f2 = 0;
};

struct TEclipseFeature {
    double jdSuo = 0;
    double dT = 0;
    double ds = 0;
    double vx = 0, vy = 0;
    double ax = 0, ay = 0;
    double v = 0;
    double k = 0;
    double jd = 0;
    double xc = 0, yc = 0, zc = 0;
    double D_ = 0;
    double d = 0;
    r3 I;
    r3 gk1, gk2, gk3, gk4;
    r4 gk5{};
    double zxJ = 0, zxW = 0;
    double sf = 0;
    QString lx;
    r3 Sdp;
    double dw = 0;
    double tt = 0;
    TQie p1, p2, p3, p4, q1, q2, q3, q4, L1, L2, L3, L4, L5, L6, L0;
    int ac = 0;
};

// Quick solar eclipse test of the lunation around jd: type code and the
// instant of conjunction.
TEclipseFeature ecFast(double jd);

// Lunar eclipses.
class TysPL {
public:
    TysPL() = default;
    virtual ~TysPL() = default;

    // Fills the eclipse work fields of re for instant jd.
    void lecXY(double jd, Tmsc &re) const;
    // Instant at which the Moon's distance from the shadow centre equals r
    // (earlier for n = 0, later otherwise); 0 when it never does.
    double lineT(const Tmsc &G, double v, double u, double r, int n) const;
    // The eclipse of the full moon of lunation Floor((jd - 4) / 29.5306).
    void lecMax(double jd);

    // 0 umbra in, 1 greatest, 2 umbra out, 3 penumbra in, 4 penumbra out,
    // 5 totality begins, 6 totality ends; 0 where the phase does not occur.
    std::array<double, 7> lT{};
    double sf = 0;
    QString LX; // "全", "偏" or empty
};

// Penumbra and umbra radii and the Moon-Sun size ratio at a height on the axis.
struct TrSM {
    double r1 = 0, r2 = 0, ar2 = 0, sf = 0;
};

// Shadow velocity relative to the rotating Earth.
struct TVxy {
    double Vx = 0, Vy = 0, V = 0;
};

// Where a line given in fundamental-plane coordinates meets the ellipsoid
// (W geodetic latitude, J east longitude; 100 and 100 when it misses).
TLineEll lineEar2(double x1, double y1, double z1, double x2, double y2, double z2, double e, double r, r3 I);

// General circumstances of a solar eclipse from sampled Sun and Moon positions.
class TrsGS {
public:
    TrsGS() = default;
    virtual ~TrsGS() = default;

    void init(double jd, int n);
    r3 chazhi(double jd, int xt) const;
    r3 sun(double jd) const { return chazhi(jd, 0); }
    r3 moon(double jd) const { return chazhi(jd, 1); }
    r3 bse(double jd) const { return chazhi(jd, 2); }
    r3 cd2bse(r3 z, r3 I) const;
    r3 bse2db(r3 z, r3 I, bool f) const;
    std::array<double, 2> bseXY2db(double x, double y, r3 I, bool f) const;
    r3 bseM(double jd) const;
    TrSM rSM(double mR) const;
    TVxy Vxy(double x, double y, double s, double vx, double vy) const;
    r3 qrd(double jd, double dx, double dy, int fs) const;
    TEclipseFeature feature(double jd) const;

    std::vector<double> Zs;
    double Zdt = 0.04;
    double Zjd = 0;
    double dT = 0;
    double tanf1 = 0.0046;
    double tanf2 = 0.0045;
    double srad = 0.0046;
    double bba = 1;
    double bhc = 0;
    double dyj = 23500;
};

// The calculators keep samples and results between calls; each thread has its own.
extern thread_local TrsGS rsGS;
extern thread_local TysPL ysPL;
