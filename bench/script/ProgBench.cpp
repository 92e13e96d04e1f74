// Executed nodes per second of a long loop, evaluations per second of a
// typical condition, and a 10,000-node script to its result file.
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "script/runner/Prog.h"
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
        return P.ProgGetVar(Term, V);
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
        p.ProgRun(QString(), false);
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
    const QString f = dir.filePath(QStringLiteral("out.htm"));
    for (auto _ : State)
        p.ProgRun(f, false);
    State.SetItemsProcessed(State.iterations() * 10000);
}
BENCHMARK(BM_ProgScriptToResultFile)->Unit(benchmark::kMillisecond);
