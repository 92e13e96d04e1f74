// One keystroke in the character search list on the full generated word
// base: the search and the refilled list. Pinyin and Zhuyin look at every
// row (LIKE with a leading wildcard); characters are key lookups.
#include "core/Soft.h"
#include "foundation/ProgramFolderPaths.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "screens/WordListFrame.h"
#include "ui/FrameHost.h"
#include "ui/Graphics.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <benchmark/benchmark.h>

namespace {

// Sets up one word list screen on the generated word base and times what a change of its search
// text costs. The four benchmarks each hand keystroke a pair of texts, and it sets them in turn in
// the search box of the shared environment. The constructor sets the folders, vocabulary and
// database before it makes the list, which relies on the globals they fill.
struct TWordListBenchEnv {
    QTemporaryDir dir;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    QWidget host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    TWordListFrame *list = nullptr;

    TWordListBenchEnv()
    {
        DocPath = dir.path() + QStringLiteral("/doc/");
        TempPath = dir.path() + QStringLiteral("/tmp/");
        QDir().mkpath(DocPath);
        QDir().mkpath(TempPath);
        // Set before the TDidIriz is made, whose VadDB gives the record count checked below.
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, true);
        DidIriz1 = soft.get();
        // An empty base would still give timings, but of searches that find nothing, so the
        // program stops here.
        if (soft->VadDB->WordRecordCount() == 0)
            qFatal("no generated word base in %s", VELMORA_WORDBASE_DIR);
        host.resize(480, 720);
        frameHost = std::make_unique<TPlainFrameHost>(&host);
        FrameHost_ = frameHost.get();
        list = new TWordListFrame();
        list->ShowFrame(QString(), {});
    }
};

// The object is made on first use and never deleted, so its widgets are not destroyed at exit,
// when the QApplication of main is already gone.
TWordListBenchEnv &env()
{
    static auto *e = new TWordListBenchEnv;
    return *e;
}

// Alternates between two texts that differ by the last keystroke.
void keystroke(benchmark::State &state, const QString &A, const QString &B)
{
    TWordListBenchEnv &e = env();
    bool flip = false;
    for (auto _ : state) {
        // The text must differ from the last one, because QLineEdit emits textChanged only on a
        // change. The first pass sets B and the second A, so the time is a mean of typing a
        // character and removing it.
        e.list->SearchEdit->setText(flip ? A : B);
        flip = !flip;
        benchmark::DoNotOptimize(e.list->WordListView->count());
    }
    // Counts the rows of the last text set: B after an odd number of passes, A after an even one.
    state.counters["rows"] = e.list->WordRows.size();
}

void BM_WordListKeyPinyin(benchmark::State &state) { keystroke(state, QStringLiteral("ch"), QStringLiteral("che")); }
void BM_WordListKeyPinyinFull(benchmark::State &state) { keystroke(state, QStringLiteral("chen"), QStringLiteral("chen2")); }
void BM_WordListKeyZhuyin(benchmark::State &state) { keystroke(state, QStringLiteral("ㄔ"), QStringLiteral("ㄔㄣ")); }
void BM_WordListKeyChars(benchmark::State &state) { keystroke(state, QStringLiteral("陳大"), QStringLiteral("陳大文")); }
BENCHMARK(BM_WordListKeyPinyin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordListKeyPinyinFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordListKeyZhuyin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordListKeyChars)->Unit(benchmark::kMillisecond);

} // namespace
