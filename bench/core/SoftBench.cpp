// The root object: its creation (part of start-up) and a name analysis of
// 81 characters read from the generated word base.
#include "core/Soft.h"
#include "foundation/ProgramFolderPaths.h"

#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace soft_bench {

struct TFolders {
    QTemporaryDir dir;
    TFolders()
    {
        VadConstLoadFromStr(VadConstText());
        DocPath = dir.path() + QStringLiteral("/doc/");
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        QDir().mkpath(DocPath);
    }
};

TFolders &folders()
{
    static TFolders f;
    return f;
}

void BM_CreateRootObject(benchmark::State &state)
{
    folders();
    // The first creation builds the record database and copies the word base.
    { TDidIriz warm(0, true); }
    for (auto _ : state) {
        TDidIriz d(0, true);
        benchmark::DoNotOptimize(d.VadFate.get());
    }
}
BENCHMARK(BM_CreateRootObject)->Unit(benchmark::kMillisecond);

void BM_AccName81(benchmark::State &state)
{
    folders();
    TDidIriz d(0, true);
    QString name;
    for (char32_t c = 0x6C5F; name.size() < 81; c += 13)
        name += QString::fromUcs4(&c, 1);
    d.VadFate->MyData->NameSrc = name;
    d.VadFate->MyData->SurName = 2;
    for (auto _ : state) {
        d.VadFate->ReloadWord(); // every character read again
        d.AccName();
    }
}
BENCHMARK(BM_AccName81)->Unit(benchmark::kMillisecond);

} // namespace soft_bench
