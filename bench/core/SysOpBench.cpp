/*
 * Measures loading and saving the options file, with and without a mark picture, and checking the
 * password. One helper fills an options object with typical content, and a shared fixture uses it
 * to write two files into a temporary folder on first use. The load benchmark reads those files,
 * while the save benchmark writes a third one beside them, so the inputs for loading stay
 * unchanged. The benchmark argument chooses the case: 1 is with the mark, 0 without.
 */
#include "core/SoftSysOp.h"

#include "foundation/Consts.h"
#include "foundation/FuncBas.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <benchmark/benchmark.h>

namespace sysop_bench {

// Options as a user's file holds them: scripts and reports chosen per module
// and a 400 x 200 mark.
void fill(TSysOp &o)
{
    for (int i = 0; i < DidIrizCount; ++i) {
        o.UserMp[i] = QStringLiteral("user%1.prg").arg(i);
        o.LastProg[i] = QStringLiteral("report%1.prg").arg(i);
        o.LastMp[i] = i % 4;
    }
    QImage mark(400, 200, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::white);
    QPainter p(&mark);
    p.setPen(Qt::red);
    // Draws 58 lines that all cross at the centre (200, 100), so the picture to be stored is more
    // than a plain white area.
    for (int x = 0; x < 400; x += 7)
        p.drawLine(x, 0, 400 - x, 200);
    // Painting is finished before the image is handed to the options.
    p.end();
    o.MpMark = mark;
    o.MpTitle = QStringLiteral("Velmora");
}

struct Files {
    QTemporaryDir dir;
    QString withMark, noMark;
    Files()
    {
        VadConstLoadFromStr(VadConstText());
        withMark = dir.filePath(QStringLiteral("SysOp0.set"));
        noMark = dir.filePath(QStringLiteral("SysOp1.set"));
        TSysOp o;
        fill(o);
        o.SetPassword(QStringLiteral("lock"));
        o.SaveToFile(withMark);
        // Only the mark is cleared, so the two files come from the same options and password and
        // differ by the picture.
        o.MpMark = QImage();
        o.SaveToFile(noMark);
    }
};

Files &files()
{
    // Built on the first call, which the benchmarks make before their timed loops, and destroyed
    // at program exit together with the folder.
    static Files f;
    return f;
}

void BM_SysOpLoad(benchmark::State &state)
{
    const QString path = state.range(0) ? files().withMark : files().noMark;
    TSysOp o;
    for (auto _ : state) {
        o.LoadFromFile(path);
        benchmark::DoNotOptimize(o.LangID);
    }
}
BENCHMARK(BM_SysOpLoad)->Arg(0)->Arg(1)->ArgName("mark")->Unit(benchmark::kMillisecond);

void BM_SysOpSave(benchmark::State &state)
{
    TSysOp o;
    fill(o);
    if (!state.range(0))
        o.MpMark = QImage();
    // The same file is written on every pass, so after the first one the save replaces an existing
    // file.
    const QString path = files().dir.filePath(QStringLiteral("save.set"));
    for (auto _ : state)
        o.SaveToFile(path);
}
BENCHMARK(BM_SysOpSave)->Arg(0)->Arg(1)->ArgName("mark")->Unit(benchmark::kMillisecond);

// The lock's cost: one key derivation per check.
void BM_SysOpCheckPassword(benchmark::State &state)
{
    // The password matches, so this times the check that succeeds.
    TSysOp o;
    o.SetPassword(QStringLiteral("lock"));
    for (auto _ : state)
        benchmark::DoNotOptimize(o.CheckPassword(QStringLiteral("lock")));
}
BENCHMARK(BM_SysOpCheckPassword)->Unit(benchmark::kMillisecond);

} // namespace sysop_bench
