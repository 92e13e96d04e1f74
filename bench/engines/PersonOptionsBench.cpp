// Per-person settings text and the natal options file: the record screens
// read a "MySet" text for every row they show; the options load and save
// once per start and per change.
#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/Word.h"
#include "foundation/Consts.h"
#include "foundation/XML.h"

#include <benchmark/benchmark.h>

namespace {

QString fullMySet()
{
    TMyData d;
    d.MyBgSUS = {1, 2, 3, 4, 0};
    d.MyBgTGWon = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    d.MyBgLayout = QStringLiteral("正官格");
    d.MyBgUseGodTG.fill(true);
    d.MyBgUseGodDG.fill(true);
    d.MyGvMain = 3;
    d.MyGvBig = 5;
    d.AidName = {QStringLiteral("王 大明"), QStringLiteral("王小明"), QStringLiteral("a,b")};
    d.AidCompany = {QStringLiteral("甲乙公司")};
    d.AidAlias = {QStringLiteral("阿明")};
    d.AidNameLayout = QStringLiteral("layout");
    return d.GetDataXML();
}

void BM_SetDataXML(benchmark::State &state)
{
    const QString text = fullMySet();
    TMyData d;
    for (auto _ : state) {
        d.SetDataXML(text);
        benchmark::DoNotOptimize(d.MyBgSUS);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetDataXML);

void BM_GetDataXML(benchmark::State &state)
{
    TMyData d;
    d.SetDataXML(fullMySet());
    for (auto _ : state)
        benchmark::DoNotOptimize(d.GetDataXML());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetDataXML);

// Save all three blocks to text and load them back, as the option file does.
void BM_FateOpSaveLoad(benchmark::State &state)
{
    VadConstLoadFromStr(VadConstText());
    TVadTimeZone *zone = nullptr;
    TVadDate date(zone, false);
    TVadFateOp op(&date);
    op.InitOp_DJGV();
    for (auto _ : state) {
        TVadXMLDocument doc;
        doc.Root()->SetName(QStringLiteral("MpOp"));
        op.SaveToXML(doc.Root(), -1);
        QString text;
        doc.SaveToString(text, false);
        TVadXMLDocument back;
        back.LoadFromString(text);
        op.LoadFromXML(back.Root(), -1);
    }
    state.SetItemsProcessed(state.iterations());
    delete zone;
}
BENCHMARK(BM_FateOpSaveLoad)->Unit(benchmark::kMillisecond);

void BM_AccWordFive(benchmark::State &state)
{
    VadConstLoadFromStr(VadConstText());
    const QString readings[] = {QStringLiteral("ㄍㄨㄛˊ"), QStringLiteral("ㄓㄨㄥ"), QStringLiteral("ˊˇ"),
                                QStringLiteral("ㄇㄧㄥˊ")};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(AccWordFive(0, 8, 2, readings[i++ & 3], 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccWordFive);

} // namespace
