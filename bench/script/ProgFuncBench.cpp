// Built-in function calls per second, the month starts of a year, and the
// character search over the generated word base.
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "script/runner/Prog.h"
#include <QtCore/QFile>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

// Times the script runner on cheap built-in calls, on the month starts of a year and on a
// character search. Each benchmark loads the vocabulary through InitVocab before it makes its
// runner. The first two only parse an expression again and again, while the search gets its rows
// from WordBaseHost, which queries the SQLite file directly.
void InitVocab()
{
    static TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadConstLoadFromStr(VadConstText());
}

// The word rows straight from the generated file, as the program's host reads them.
class WordBaseHost : public TProgHost {
public:
    QSqlDatabase Db;
    WordBaseHost()
    {
        Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_word"));
        Db.setDatabaseName(QStringLiteral(VELMORA_WORDBASE_DIR "/VadWord.sqlite"));
        // Read-only, so a run cannot change the generated file, and SQLite does not create an
        // empty one if it is missing.
        Db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    // Opens the database on the first call and reuses it afterwards. Returns false if opening or
    // the query fails. Rows are appended to what the list already holds, and a stroke count
    // without characters returns true and adds nothing.
    bool WordRows(int Stroke, bool UseStroke, QList<TProgWordRow> &Rows) override
    {
        if (!Db.isOpen() && !Db.open())
            return false;
        QSqlQuery q(Db);
        q.setForwardOnly(true);
        // UseStroke picks the column to match, iStroke or iStrokeKX; the bound number is the same.
        q.prepare(UseStroke ? QStringLiteral("SELECT * FROM Word WHERE iStroke=?")
                            : QStringLiteral("SELECT * FROM Word WHERE iStrokeKX=?"));
        q.addBindValue(Stroke);
        if (!q.exec())
            return false;
        const QSqlRecord r = q.record();
        // SELECT * promises no column order, so the positions are looked up by name, once per
        // query rather than for each row.
        const int cU = r.indexOf(QStringLiteral("iUnicode")), cF = r.indexOf(QStringLiteral("iFive")),
                  cP = r.indexOf(QStringLiteral("tPhonetic")), cB = r.indexOf(QStringLiteral("iBIG5")),
                  cG = r.indexOf(QStringLiteral("iGB2312")), cN = r.indexOf(QStringLiteral("tNote"));
        while (q.next()) {
            TProgWordRow w;
            w.Unicode = q.value(cU).toUInt();
            w.Five = q.value(cF).toInt();
            w.Phonetic = q.value(cP).toString();
            // Only the presence of a code is kept: 0 or NULL reads as 0 and gives false.
            w.Big5 = q.value(cB).toLongLong() != 0;
            w.GB2312 = q.value(cG).toLongLong() != 0;
            w.Note = q.value(cN).toString();
            Rows << w;
        }
        return true;
    }
};

} // namespace

static void BM_ProgFuncCall(benchmark::State &State, const char *Expr)
{
    InitVocab();
    TVadProg p;
    const QString e = QString::fromUtf8(Expr);
    for (auto _ : State)
        benchmark::DoNotOptimize(p.Parse(e));
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK_CAPTURE(BM_ProgFuncCall, stem, "天干$(7)");
BENCHMARK_CAPTURE(BM_ProgFuncCall, copy, "取字('甲乙丙丁戊己庚辛壬癸', 3, 4)");

static void BM_ProgMonthStarts(benchmark::State &State)
{
    InitVocab();
    TVadProg p;
    for (auto _ : State)
        benchmark::DoNotOptimize(p.Parse(QStringLiteral("陰月陽始日(2024)")));
}
BENCHMARK(BM_ProgMonthStarts)->Unit(benchmark::kMillisecond);

static void BM_ProgWordFind(benchmark::State &State)
{
    InitVocab();
    // Checked before the host is made; the return keeps the loop from running after the skip.
    if (!QFile::exists(QStringLiteral(VELMORA_WORDBASE_DIR "/VadWord.sqlite"))) {
        State.SkipWithError("no word base");
        return;
    }
    // Declared before the runner, which holds a pointer to it, so that it is destroyed after the
    // runner.
    WordBaseHost h;
    TVadProg p(&h);
    for (auto _ : State) {
        // Every stroke count once: the whole word base.
        for (int s = 1; s <= 64; ++s)
            p.ProgWordFind(QStringLiteral("字"), s, 0, QStringLiteral("CUW"));
    }
}
BENCHMARK(BM_ProgWordFind)->Unit(benchmark::kMillisecond);
