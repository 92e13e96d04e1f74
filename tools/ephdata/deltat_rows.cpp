// Hand-run once: prints the rows of the delta-T table (dt_at in
// src/calendar/Eph0.cpp) after 2015, from the Swiss Ephemeris's own delta-T
// (Debian's libswe, swe_deltat_ex with its ephemeris files): one linear
// segment a year from 2015 to 2028 (the observed values and the library's
// estimates), then cubic segments every 25 years through the library's
// extrapolation up to 3000, each passing through four of its values.
// The 2015 row starts at 68.7, where the older table's last segment ends.
// Build: g++ deltat_rows.cpp $(pkg-config --cflags --libs swe) -o deltat_rows
#include <swephexp.h>

#include <cstdio>

namespace {
double dt(double y)
{
    char err[256];
    return swe_deltat_ex(2451545.0 + (y - 2000) * 365.2425, SEFLG_SWIEPH, err) * 86400;
}
} // namespace

int main(int argc, char **argv)
{
    swe_set_ephe_path(argc > 1 ? argv[1] : "/usr/share/libswe/ephe");
    // Linear yearly rows: value and change per tenth of the segment (t1 runs 0..10).
    for (int y = 2015; y < 2028; ++y) {
        const double a = y == 2015 ? 68.7 : dt(y), b = dt(y + 1);
        std::printf("    %d, %.3f, %.4f, 0.0, 0.0,\n", y, a, (b - a) / 10);
    }
    // Cubic rows: the polynomial in t1 (0..10) through t1 = 0, 10/3, 20/3, 10.
    for (int y = 2028; y < 3000; y += 25) {
        const int span = y + 25 > 3000 ? 3000 - y : 25;
        double v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = dt(y + span * k / 3.0);
        // Newton form p(t) = v0 + b1 t + b2 t(t-h) + b3 t(t-h)(t-2h), h = 10/3,
        // turned into power coefficients.
        const double h = 10.0 / 3;
        const double d1 = v[1] - v[0], d2 = v[2] - 2 * v[1] + v[0], d3 = v[3] - 3 * v[2] + 3 * v[1] - v[0];
        const double b1 = d1 / h, b2 = d2 / (2 * h * h), b3 = d3 / (6 * h * h * h);
        const double a1 = b1 - b2 * h + b3 * 2 * h * h;
        const double a2 = b2 - b3 * 3 * h;
        const double a3 = b3;
        std::printf("    %d, %.4f, %.6f, %.7f, %.8f,\n", y, v[0], a1, a2, a3);
    }
    std::printf("    3000, %.3f,\n", dt(3000));
    return 0;
}
