/*
 * Times the astronomical work behind a date: the daily phase, eclipse and planet computation, the
 * search for a solar return, and the eclipse calculators over twelve lunations. The first two open
 * the ephemeris before their first AccSWE call and share the same orbs and moment builders.
 */
#include "calendar/DateEclipse.h"
#include "calendar/DateFunc.h"
#include "calendar/DatePlanet.h"
#include "calendar/EphEclipse.h"
#include "calendar/SweEph.h"

#include <benchmark/benchmark.h>

namespace {

void openEphe()
{
    // A function-local static, so the folder is opened once per process however many benchmarks
    // call this.
    static const bool opened = SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
    (void)opened;
}

TAspectOrbs1 benchOrbs()
{
    TAspectOrbs1 o;
    for (auto &chart : o)
        for (auto &slot : chart)
            slot.fill(5);
    return o;
}

// Noon of the given day at 120 degrees east, with both biases at 8 hours; DateTime equals
// InputDateTime, so no solar time correction enters.
TSweMoment benchMoment(double day)
{
    TSweMoment m;
    m.InputDateTime = day + 0.5;
    m.EphBias = 8.0 / 24;
    m.TimeZoneBias = 8.0 / 24;
    m.DateTime = m.InputDateTime;
    m.Longitude = 120;
    m.Latitude = 25;
    return m;
}

} // namespace

// The ephemeris part of one date recomputation: phases, eclipses, planets and houses.
static void BM_EphemerisRecompute(benchmark::State &state)
{
    openEphe();
    const TAspectOrbs1 orbs = benchOrbs();
    TVadEphemeris e;
    TMoonPhase p;
    TSolarEclipse s;
    TMoonEclipse m;
    double day = VadEncodeDate(2024, 1, 1);
    for (auto _ : state) {
        AccEclipseSXL(day, 8.0 / 24, p, s, m);
        e.AccSWE(benchMoment(day), orbs);
        benchmark::DoNotOptimize(e.Planet[0].Angle);
        day += 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EphemerisRecompute)->Unit(benchmark::kMicrosecond);

static void BM_SolarReturn(benchmark::State &state)
{
    openEphe();
    TVadEphemeris natal;
    natal.AccSWE(benchMoment(VadEncodeDate(1990, 6, 15)), benchOrbs());
    int y = 2000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(natal.AccSolarReturn(natal, y));
        // Cycles through the 101 years from 2000 to 2100.
        y = y == 2100 ? 2000 : y + 1;
    }
}
BENCHMARK(BM_SolarReturn)->Unit(benchmark::kMillisecond);

// The calculators over one year of lunations, as the catalogue generator runs them.
static void BM_EclipseYear(benchmark::State &state)
{
    for (auto _ : state) {
        for (int k = 0; k < 12; k++) {
            // Each k adds one pi2 of angle, one lunation; the factor 36525 turns Julian centuries
            // into days.
            const double c = XL::MS_aLon_t2((300 + k) * pi2) * 36525;
            const TEclipseFeature f = ecFast(c);
            // The costlier solar calculation is skipped for "N"; when it runs, init has to come
            // before feature.
            if (f.lx != QStringLiteral("N")) {
                rsGS.init(c, 7);
                benchmark::DoNotOptimize(rsGS.feature(c).jd);
            }
            // Half a lunation is about 14.8 days, so c + 15 lies near the following full moon.
            ysPL.lecMax(c + 15);
            benchmark::DoNotOptimize(ysPL.lT[1]);
        }
    }
}
BENCHMARK(BM_EclipseYear)->Unit(benchmark::kMillisecond);
