#pragma once
// One-instant apparent Sun and Moon ephemeris for a place, with the equation
// of time, and the line-and-ellipsoid routines it uses.
#include "calendar/Eph0.h"
#include <QtCore/QString>

// Where a line meets an ellipsoid. D < 0: the line misses (everything else 0,
// W and J set to 100 by the callers).
struct TLineEll {
    double D = 0;
    double x = 0, y = 0, z = 0; // the intersection nearest the first point
    double R1 = 0, R2 = 0;      // its distances from the first and second point
    double W = 0, J = 0;        // latitude and longitude of the point
};

TLineEll lineEll(double x1, double y1, double z1, double x2, double y2, double z2, double e, double r);
// The line from P towards Q (equatorial, km) against the Earth, for Greenwich sidereal time gst.
TLineEll lineEar(r3 P, r3 Q, double gst);

class Tmsc {
public:
    Tmsc() = default;
    virtual ~Tmsc() = default;

    // T: J2000 day count TT; L, fa: east longitude and latitude (radians); high: km.
    void calc(double T, double L, double fa, double high);
    QString toHTML(int fs) const;

    double T = 0;
    double L = 0;
    double dt = 0;
    double dL = 0, dE = 0;
    double E = 0;
    double mHJ = 0, mHW = 0, mR = 0;
    double mCJ = 0, mCW = 0;
    double mShiJ = 0;
    double mCJ2 = 0, mCW2 = 0, mR2 = 0;
    double mDJ = 0, mDW = 0;
    double mPJ = 0, mPW = 0;
    double sHJ = 0, sHW = 0, sR = 0;
    double sCJ = 0, sCW = 0;
    double sShiJ = 0;
    double sCJ2 = 0, sCW2 = 0, sR2 = 0;
    double sDJ = 0, sDW = 0;
    double sPJ = 0, sPW = 0;
    double Lon = 0;
    double sc = 0;
    double pty = 0;
    double zty = 0;
    double mRad = 0, sRad = 0;
    double e_mRad = 0;
    double eShadow = 0, eShadow2 = 0;
    double mIll = 0;
    double zx_J = 0, zx_W = 0;
    // Work fields of the eclipse calculators; calc leaves them alone.
    double PL_mr = 0, PL_sr = 0, PL_x = 0, PL_y = 0, PL_t = 0, PL_er = 0, PL_Er2 = 0;
};
