// Render time of the Zi Wei chart (the full flow view at 1200 x 1200 and the
// natal view) and of the name chart, at display scale 2.
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "charts/MpGv.h"
#include "charts/MpName.h"
#include "core/Soft.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace mpgv_bench {

// The fixture sets a name, a birth date and a flow date, so one root object serves the flow, natal
// and name charts. Each benchmark builds its own, so options changed by one chart do not reach the
// next.
struct TRoot {
    QTemporaryDir dir;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TRoot()
    {
        DocPath = dir.path() + QStringLiteral("/doc/");
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        TMyData &my = *soft->VadFate->MyData;
        my.Sex = 1;
        my.NameSrc = QStringLiteral("王小明");
        my.FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        my.FateDate->SetInputDateTime(VadEncodeDate(1984, 2, 5) + 0.5);
        // The flow date is set before AccFate so that the calculation runs with both dates in
        // place.
        soft->VadFate->FlowDate->SetInputDateTime(VadEncodeDate(2020, 6, 1) + 0.5);
        soft->VadFate->AccFate();
    }
};

// Make receives the prepared root and returns a new control, which render then owns. It runs after
// the scale is set to 2, so the control is constructed at that scale, and it may change options in
// the root first.
template <class Make>
void render(benchmark::State &state, int W, int H, Make &&make)
{
    TRoot root;
    const float oldScale = RetinaScale;
    RetinaScale = 2;
    std::unique_ptr<TVadCustomPaint> c(make(root));
    c->resize(W, H);
    c->ShowUpdate();
    for (auto _ : state) {
        c->ShowUpdate();
        benchmark::DoNotOptimize(c->ShowBitmap.constBits());
    }
    // The control points into root, so it is destroyed here, ahead of both the scale's return and
    // root's own end.
    c.reset();
    RetinaScale = oldScale;
}

void BM_MpGv_Flow_Full_1200x1200_Scale2(benchmark::State &state)
{
    render(state, 1200, 1200, [](TRoot &r) {
        TVadFateOp &op = *r.soft->VadFate->VadFateOp;
        op.ShowFull = 1;
        op.GvMpTypeSrc = TGvMpType::Year;
        // The same flag goes to three arrays: indexes 0, 1 and 4 are switched on and every other
        // index is switched off, so no default setting affects the amount drawn.
        for (int k = 0; k < GvMpTypeCount; ++k)
            op.C4ShowSrc[k] = op.FlowStarShowSrc[k] = op.C4SectShowSrc[k] = k == 0 || k == 1 || k == 4;
        op.GvMpC4TypeSrc = TGvMpC4Type::OutIn;
        auto *c = new TVadMpGv(nullptr, r.soft.get());
        // The flow flag is set before SetFlowShow, and both come before render makes the first
        // update.
        c->GvMpFlow = true;
        c->SetFlowShow();
        return c;
    });
}
BENCHMARK(BM_MpGv_Flow_Full_1200x1200_Scale2)->Unit(benchmark::kMillisecond);

void BM_MpGv_Natal_1200x1200_Scale2(benchmark::State &state)
{
    // Nothing is changed in the options or on the control, so this measures the chart as it is
    // constructed.
    render(state, 1200, 1200, [](TRoot &r) { return new TVadMpGv(nullptr, r.soft.get()); });
}
BENCHMARK(BM_MpGv_Natal_1200x1200_Scale2)->Unit(benchmark::kMillisecond);

void BM_MpName_800x1100_Scale2(benchmark::State &state)
{
    render(state, 800, 1100, [](TRoot &r) { return new TVadMpName(nullptr, r.soft.get()); });
}
BENCHMARK(BM_MpName_800x1100_Scale2)->Unit(benchmark::kMillisecond);

} // namespace mpgv_bench
