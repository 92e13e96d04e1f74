#pragma once
// Astronomical foundation: angles, coordinates, time scales, the Earth and Moon
// series and the Moon-Sun longitude solvers. Angles are radians; instants are
// J2000 day counts (JD - 2451545) or Julian centuries of them, TT unless stated.
#include <QtCore/QString>
#include <vector>

// Arcseconds per radian.
inline constexpr double rad = 206264.80624709636;
inline constexpr double pi2 = 6.283185307179586;
inline constexpr double J2000 = 2451545.0;

// A spherical (J, W, R) or rectangular (x, y, z) triple; rectangular use keeps
// x in J, y in W and z in R.
struct r3 {
    double J = 0;
    double W = 0;
    double R = 0;
};

// A read-only table of doubles.
struct EphTable {
    const double *data;
    int size;
    double operator[](int i) const { return data[i]; }
};

// Delta-T segments (Y, a0, a1, a2, a3), each running to the next one's Y, and
// the closing pair (year, delta-T) after which the long-term parabola joins.
inline constexpr int kDtAtSize = 362;
extern const double dt_at[kDtAtSize];
// Nutation rows (c0, c1, c2, A, B) x 10.
extern const double nutB[50];
// Planet corrections (longitude, latitude arcseconds; radius 1e-6 AU), three per body 1..7.
extern const double XL0_xzb[21];

// The Earth's series; the other planets' tables are not carried (nothing evaluates them).
extern const EphTable XL0_0;
// The Moon's series: longitude, latitude, distance, each by powers of t.
extern const EphTable XL1_ML0, XL1_ML1, XL1_ML2, XL1_ML3;
extern const EphTable XL1_MB0, XL1_MB1, XL1_MB2;
extern const EphTable XL1_MR0, XL1_MR1, XL1_MR2;

// Copies the first n + 1 values of a table.
void CopyDoubleAry(const double *SrcAry, int n, std::vector<double> &DesAry);

// Scalar helpers.
double RealMod(double a, double b);
int int2(double v);
double rad2mrad(double v);
double rad2rrad(double v);
double mod2(double a, double b);

// Coordinates.
r3 llr2xyz(r3 JW);
r3 xyz2llr(r3 xyz);
r3 llrConv(r3 JW, double E);
r3 CD2DP(r3 z, double L, double fa, double gst);

// Time scales and Earth orientation.
double dt_ext(double y, double jsd);
double dt_calc(double y);
double dt_T(double t);
double hcjj(double t);
struct NutPair {
    double dL = 0;
    double dE = 0;
};
NutPair nutation2(double t);
double nutationLon2(double t);
double pGST(double T_, double dt);
double pGST2(double jd);
double MQC(double h);
r3 parallax(r3 z, double H, double fa, double high);
double shiChaJ(double gst, double L, double fa, double J, double W);
double sunShengJ(double jd, double L, double fa, double sj);

// Angle and time texts.
QString rad2strE(double d, bool tim, int ext);
QString rad2str(double d, bool tim);
QString rad2str2(double d);
QString m2fm(double v, int fx, int fs);

// Calendar dates as Julian days (Gregorian from 1582-10-15).
class TJD {
public:
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    int Hour = 12;
    int Minute = 0;
    double Sec = 0;

    static double JD(int y, int m, double d);
    void DD(double jd);
    double toJD() const;
    void setFromJD(double jd);
    // "yyyy-mm-dd (hh:nn:ss)", or with the labels 年, 月, 日.
    QString DD2str(bool labels = false) const;
    static QString JD2str(double jd, bool labels = false);
    static QString timeStr(double jd);
    static int getWeek(double jd);
    static double nnweek(int y, int m, int w, int n);
};

// Series.
double XL0_calc(int xt, int zn, double t, int n);
double XL1_calc(int zn, double t, int n);
r3 e_coord(double t, int n1, int n2, int n3);
r3 m_coord(double t, int n1, int n2, int n3);
double gxc_sunLon(double t);
double gxc_sunLat(double t);
double gxc_moonLon(double t);
double gxc_moonLat(double t);

// Moon-Sun longitude operations; t in Julian centuries TT.
struct XL {
    static double E_Lon(double t, int n);
    static double M_Lon(double t, int n);
    static double E_v(double t);
    static double M_v(double t);
    static double MS_aLon(double t, int Mn, int Sn);
    static double MS_aLon_t(double W);
    static double MS_aLon_t2(double W);
    static double moonIll(double t);
    static double S_aLon(double t, int n);
    static double S_aLon_t(double W);
    static double S_aLon_t2(double W);
};

// The lunation number of a J2000 day count.
int suoN(double jd);
