// Executed nodes per second of a long loop, evaluations per second of a
// typical condition, and a 10,000-node script to its result file.
// Measured (RelWithDebInfo, 8 shared cores, load about 3.5; medians of 3):
// about 3.9 million nodes per second (before the kept node attributes,
// kept expression terms and the dotless writers: 1.0 million); the typical
// condition 216 ns (1.67 us); a plain variable read 44-47 ns (names without
// a dot skip the object links); the 10,000-node script 24-42 ms, as before
// within the noise of the shared machine (25-28 ms).
// Nested calls, warm/cold: 4.3/15 us at 25 levels, 8.6/32 at 50, 17/76 at
// 100, 36/148 at 200, linear in the depth; before, 25/26, 70/70, 221/223 and
// 748/740 us, growing with its square (each level read its arguments again).
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "script/runner/Prog.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/Location.h"
#include "calendar/SweEph.h"
#include "calendar/TimeZone.h"
#include "engines/fate/FateFate.h"
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Vocabulary set once; pillar names stand for their sexagenary numbers, as the
// constant resolvers will give them.
struct Setup {
    Setup()
    {
        static TVadLang lang(nullptr, QString());
        lang.SetLangID(0);
        VadConstLoadFromStr(VadConstText());
    }
};

class PillarChain : public TProgNameChain {
public:
    bool Resolve(TVadProg &P, const QString &Term, TProgValue &V) override
    {
        if (Term == QStringLiteral("甲子")) { V = TProgValue::FromInt(1); return true; }
        if (Term == QStringLiteral("戊午")) { V = TProgValue::FromInt(55); return true; }
        return P.ProgGetVar(Term, V, false);
    }
    bool CallFunc(TVadProg &, int, const QString &, TProgValue &) override { return false; }
};

} // namespace

static void BM_ProgNodesPerSecond(benchmark::State &State)
{
    static Setup s;
    TVadProg p;
    p.IsThread = true;
    p.LoadFromText(QStringLiteral("迴圈:i=1到1000000\n 設定:a=i*2\n"));
    qint64 nodes = 0;
    for (auto _ : State) {
        p.ProgRun(false);
        nodes += p.RunCount;
    }
    State.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProgNodesPerSecond)->Unit(benchmark::kMillisecond);

static void BM_ProgParseCondition(benchmark::State &State)
{
    static Setup s;
    TVadProg p;
    PillarChain chain;
    p.SetNameChain(&chain);
    p.ProgSetVarValue(QStringLiteral("a"), TProgValue::FromInt(2));
    const QString expr = QStringLiteral("a*2+1>=3.5 .且. 甲子 .正沖. 戊午");
    for (auto _ : State)
        benchmark::DoNotOptimize(p.Parse(expr));
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_ProgParseCondition);

static void BM_ProgScriptToResultFile(benchmark::State &State)
{
    static Setup s;
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("標題:n%1\n <p>Line #{%1*2}#</p>\n").arg(i);
    TVadProg p;
    p.LoadFromText(text);
    QTemporaryDir dir;
    const TFolder folder = FolderAt(dir.path());
    for (auto _ : State)
        p.ProgRun(false, folder, QStringLiteral("out.htm"));
    State.SetItemsProcessed(State.iterations() * 10000);
}
BENCHMARK(BM_ProgScriptToResultFile)->Unit(benchmark::kMillisecond);

// Calls nested N deep, 整數(整數(…7…)): warm evaluates one text again and
// again (its terms and call sites are kept), cold a text never read before
// each time (the innermost number counts on), as a script's first run reads it.
static void BM_ProgNestedCalls(benchmark::State &State, bool Cold)
{
    static Setup s;
    TVadProg p;
    const int n = int(State.range(0));
    const QString open = QStringLiteral("整數(").repeated(n), close = QStringLiteral(")").repeated(n);
    static qint64 k = 7;
    QString expr = open + QString::number(k) + close;
    for (auto _ : State) {
        if (Cold)
            expr = open + QString::number(++k) + close;
        benchmark::DoNotOptimize(p.Parse(expr));
    }
    if (p.ProgError.ID != 0)
        State.SkipWithError("the nested calls failed");
    State.counters["calls/s"] = benchmark::Counter(double(State.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ProgNestedCalls, warm, false)->Arg(25)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK_CAPTURE(BM_ProgNestedCalls, cold, true)->Arg(25)->Arg(50)->Arg(100)->Arg(200);

// One name through the runner's own chain: a variable, a constant word and a
// name no link takes (it passes every link).
static void BM_ProgResolveName(benchmark::State &State, const char *Name)
{
    static Setup s;
    TVadProg p;
    p.ProgSetVarValue(QStringLiteral("分數"), TProgValue::FromInt(2));
    const QString name = QString::fromUtf8(Name);
    TProgValue v;
    for (auto _ : State)
        benchmark::DoNotOptimize(p.ProgResolveName(name, v));
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK_CAPTURE(BM_ProgResolveName, variable, "分數");
BENCHMARK_CAPTURE(BM_ProgResolveName, pillar, "甲子");
BENCHMARK_CAPTURE(BM_ProgResolveName, unknown, "不明之名");

// The constant rules tried one after another, for comparison with the index.
static void BM_ProgConstScan(benchmark::State &State, const char *Name)
{
    static Setup s;
    const QString name = QString::fromUtf8(Name);
    int v;
    for (auto _ : State)
        benchmark::DoNotOptimize(TProgConstIndex::Scan(name, 0, v));
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK_CAPTURE(BM_ProgConstScan, pillar, "甲子");
BENCHMARK_CAPTURE(BM_ProgConstScan, unknown, "不明之名");

namespace {
// A natal engine on a fixed birth in Taipei, as the root object hands it over.
class BenchFateHost : public TProgHost {
public:
    std::unique_ptr<TVadFate> Fate = std::make_unique<TVadFate>(nullptr, nullptr);
    BenchFateHost()
    {
        SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
        TVadTimeZone &zone = *Fate->MyData->FateDateTimeZone;
        zone.SetID(QStringLiteral("Asia/Taipei"));
        zone.Location().Longitude().SetValue(121.5);
        zone.Location().Latitude().SetValue(25.05);
        Fate->AstroDate->SetVadTimeZone(&zone);
        Fate->MyData->FateDate->SetInputDateTime(VadEncodeDate(1984, 2, 5) + 0.5);
        Fate->AccFate();
    }
    TVadFate *VadFate() override { return Fate.get(); }
    TVadDate *ProgDate(int ID) override
    {
        return ID == 0 ? Fate->AstroDate.get() : ID == 1 ? Fate->MyData->FateDate.get() : nullptr;
    }
};
} // namespace

static void BM_ProgAstroAspect(benchmark::State &State)
{
    static Setup s;
    BenchFateHost h;
    TVadProg p(&h);
    const QString name = QStringLiteral("占星曆.太陽的火星相位");
    TProgValue v;
    for (auto _ : State)
        benchmark::DoNotOptimize(p.ProgResolveName(name, v));
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_ProgAstroAspect);

// Chart predicates through the whole resolver chain: a Zi Wei palace
// condition with borrowing and a spirit-star test over two pillars.
static void BM_ProgChartPredicate(benchmark::State &State, const char *Name)
{
    static Setup s;
    BenchFateHost h;
    TVadProg p(&h);
    const QString name = QString::fromUtf8(Name);
    TProgValue v;
    if (!p.ProgResolveName(name, v))
        State.SkipWithError("the name is not taken");
    for (auto _ : State)
        benchmark::DoNotOptimize(p.ProgResolveName(name, v));
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK_CAPTURE(BM_ProgChartPredicate, gv_borrow_trine, "命宮三方借宮有:六吉");
BENCHMARK_CAPTURE(BM_ProgChartPredicate, bg_god_two_pillars, "年,日八字神煞有:天乙貴人");

// The star chart as the records screen runs it: load the script with cleared
// variables and run it into its result file.
static void BM_ProgStarChartReport(benchmark::State &State)
{
    static Setup s;
    BenchFateHost h;
    TVadProg p(&h);
    QTemporaryDir dir;
    const QString prg = QStringLiteral(VELMORA_PROG_DIR "/tw/a51/a51.prg");
    const TFolder folder = FolderAt(dir.path());
    for (auto _ : State) {
        p.LoadFromFile(prg, true);
        p.ProgRun(true, folder, QStringLiteral("a51.htm"));
    }
    if (p.ProgError.ID != 0)
        State.SkipWithError("the report failed");
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_ProgStarChartReport)->Unit(benchmark::kMillisecond);
