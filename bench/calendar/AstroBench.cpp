/*
 * Times Tmsc::calc, XL::MS_aLon_t and a date decode and encode round trip. Each loop changes its
 * argument on every pass, so no single input decides the result.
 */
#include "calendar/DateFunc.h"
#include "calendar/Eph.h"
#include <benchmark/benchmark.h>

static void BM_TmscCalc(benchmark::State &state)
{
    double T = 8807.0;
    for (auto _ : state) {
        Tmsc m;
        m.calc(T, 2.03, 0.55, 0);
        benchmark::DoNotOptimize(m.sc);
        T += 0.37;
    }
}
BENCHMARK(BM_TmscCalc);

static void BM_MS_aLon_t(benchmark::State &state)
{
    double W = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(XL::MS_aLon_t(W));
        W += 1.5707963267948966;
    }
}
BENCHMARK(BM_MS_aLon_t);

static void BM_DateEncodeDecode(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        quint16 y, m, d;
        VadDecodeDate(n, y, m, d);
        benchmark::DoNotOptimize(VadEncodeDate(y, m, d));
        // Jumps 7919 days and wraps within 0 to 1095728: 1095000 is followed by 7190.
        n = (n + 7919) % 1095729;
    }
}
BENCHMARK(BM_DateEncodeDecode);
