// Name analysis as the chart pages run it when only the name options or
// the dates change: the character records are cached, the grids recomputed.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/WordSource.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"

#include <QtCore/QHash>
#include <benchmark/benchmark.h>

namespace {

// Serves character records from memory, so the benchmark needs no database and its time is not
// mixed with SQL.
class BenchWordSource : public TVadWordSource {
public:
    QHash<quint32, TVadWord> Rows;
    bool LoadVadWord(quint32 U, TVadWord &Word, int, int, int, int, int DefStroke) override
    {
        // A record that already holds U is returned as it is, without a table lookup. Zero is
        // excluded so that a blank record does not pass for a hit.
        if (Word.iUnicode == U && U != 0)
            return true;
        // Reset before the search, so a miss or '?' returns false with a blank record of DefStroke
        // strokes and not the previous character.
        Word.Init(DefStroke);
        const auto it = Rows.constFind(U);
        if (U == '?' || it == Rows.cend())
            return false;
        Word = *it;
        return true;
    }
};

void BM_AccNameCached(benchmark::State &state)
{
    if (StemStr.isEmpty())
        VadConstLoadFromStr(VadConstText());
    BenchWordSource words;
    const char16_t chars[] = {u'歐', u'陽', u'明', u'德'};
    int stroke = 15;
    // Strokes count up from 15, giving the four characters 15, 16, 17 and 18.
    for (char16_t c : chars) {
        TVadWord w;
        w.Init(stroke++);
        w.iUnicode = c;
        w.Unicode = QString(QChar(c));
        w.tIWord = QStringLiteral("陰");
        w.tYWord = QStringLiteral("陽");
        words.Rows.insert(c, w);
    }
    // Keeps a pointer to words, which is declared earlier and so outlives it.
    TVadFate fate(nullptr, &words);
    fate.MyData->NameSrc = QStringLiteral("歐陽 明德");
    fate.MyData->SurName = 2;
    fate.MyData->CompanySrc = QStringLiteral("明德");
    fate.MyData->CompanySubSrc = QStringLiteral("歐陽");
    fate.MyData->FateDate->SetInputDateTime(VadEncodeDate(1990, 5, 17) + 0.5);
    fate.FlowDate->SetInputDateTime(VadEncodeDate(2020, 11, 17) + 0.5);
    // This untimed run loads the character records, so the loop measures the recomputation.
    fate.AccNameComp(0, 0, 0, 0);
    for (auto _ : state) {
        fate.AccNameComp(0, 0, 0, 0);
        benchmark::DoNotOptimize(fate.NameLayout.Divin);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccNameCached);

} // namespace
