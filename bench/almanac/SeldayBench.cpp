// The good-day search over a year (days per second), alone and with three
// persons (thirteen hours of each kept day), over ten years alone, the
// almanac of a year of days on the full date, and the build of a daily page;
// all with Debian's ephemeris files open.
#include "almanac/screens/SeldayHtml.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/SweEph.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/SeldayFind.h"
#include "foundation/Consts.h"
#include <benchmark/benchmark.h>

namespace {

// The vocabulary, and Debian's ephemeris files open as the program opens
// its own, so that the moon and the planets cost what they do there. False
// when the files are missing: a figure without them would be no measure.
bool LoadVocabulary()
{
    static const bool loaded = [] {
        const bool files = SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
        return VadConstLoadFromStr(VadConstText()) && files;
    }();
    return loaded && !SweFilesMissing();
}

// Every activity ticked with 任一, so that most days are kept.
TSeldayFindOp YearOp(int Persons, int Years = 1)
{
    TSeldayFindOp op;
    for (int i = 0; i < SelUseCount; ++i)
        op.SelUseNo.push_back(i);
    op.AndMode = false;
    op.StartDate = VadEncodeDate(2024, 1, 1);
    op.EndDate = VadEncodeDate(2023 + Years, 12, 31);
    const int years[] = {1984, 1990, 2001};
    for (int i = 0; i < Persons; ++i)
        op.Persons.push_back({years[i], (years[i] + 57) % 60});
    return op;
}

void SearchYear(benchmark::State &State, int Persons, bool Ephemeris, int Years = 1)
{
    if (!LoadVocabulary()) {
        State.SkipWithError("no ephemeris files in /usr/share/libswe/ephe (swe-basic-data)");
        return;
    }
    TVadSelday s;
    s.SeldayDate->SetAccEphemeris(Ephemeris);
    const TSeldayFindOp op = YearOp(Persons, Years);
    const double days = op.EndDate - op.StartDate + 1;
    size_t items = 0;
    for (auto _ : State) {
        const TSeldayFindResult r = SeldayFind(s, op);
        items = r.Items.size();
        benchmark::DoNotOptimize(items);
    }
    State.counters["days/s"] = benchmark::Counter(double(State.iterations()) * days, benchmark::Counter::kIsRate);
    State.counters["items"] = double(items);
}

void BM_SeldayFindYear(benchmark::State &State)
{
    SearchYear(State, 0, true);
}
BENCHMARK(BM_SeldayFindYear)->Unit(benchmark::kMillisecond);

void BM_SeldayFindYearNoPlanets(benchmark::State &State)
{
    SearchYear(State, 0, false);
}
BENCHMARK(BM_SeldayFindYearNoPlanets)->Unit(benchmark::kMillisecond);

// 2024..2033, the engine's date with its planets on as the shared one has them.
void BM_SeldayFindTenYears(benchmark::State &State)
{
    SearchYear(State, 0, true, 10);
}
BENCHMARK(BM_SeldayFindTenYears)->Unit(benchmark::kMillisecond);

// The almanac of every day of 2024 on the full date (planets and houses
// too), as the daily page and the calendars compute it: the figure the
// search's phase-and-eclipse date is measured against.
void BM_SeldayFullDateYear(benchmark::State &State)
{
    if (!LoadVocabulary()) {
        State.SkipWithError("no ephemeris files in /usr/share/libswe/ephe (swe-basic-data)");
        return;
    }
    TVadSelday s;
    s.SeldayDate->SetAccEphemeris(true);
    const double d0 = VadEncodeDate(2024, 1, 1), d9 = VadEncodeDate(2024, 12, 31);
    for (auto _ : State)
        for (double d = d0; d <= d9; d += 1) {
            s.SeldayDate->SetInputDateTime(d);
            s.AccSelday();
            benchmark::DoNotOptimize(s.SelUse);
        }
    State.counters["days/s"] =
        benchmark::Counter(double(State.iterations()) * (d9 - d0 + 1), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeldayFullDateYear)->Unit(benchmark::kMillisecond);

void BM_SeldayFindYearThreePersons(benchmark::State &State)
{
    SearchYear(State, 3, true);
}
BENCHMARK(BM_SeldayFindYearThreePersons)->Unit(benchmark::kMillisecond);

void BM_SeldayDayPage(benchmark::State &State)
{
    if (!LoadVocabulary()) {
        State.SkipWithError("no ephemeris files in /usr/share/libswe/ephe (swe-basic-data)");
        return;
    }
    TVadSelday s;
    s.SeldayDate->SetInputDateTime(VadEncodeDate(2024, 3, 20) + 0.5); // a 中氣 day: two engines
    TSeldayPageOp op;
    op.ImagePath = QStringLiteral("/img");
    for (auto _ : State) {
        s.AccSelday();
        const QString html = SeldayDayHtml(s, op, {});
        benchmark::DoNotOptimize(html.size());
    }
}
BENCHMARK(BM_SeldayDayPage)->Unit(benchmark::kMillisecond);

} // namespace
