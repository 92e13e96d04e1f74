// The records screen over 10,000 persons (a fifth with photos): group 1 at
// 200 rows and at all rows, one search keystroke, the stroke order of all.
#include "app/BirDB.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramFolderPaths.h"
#include "core/DBBir.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/FrameHost.h"

#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <benchmark/benchmark.h>

namespace {

// Times how the records frame refills its list and reacts to search text, against one generated
// database. env() builds database, settings and frame once; each benchmark then changes the shared
// sysOp, which the frame holds by pointer, and triggers the refill. Settings and search text
// therefore carry over between benchmarks, so each sets the load mode and order it needs and
// list() also empties the search box. main() either runs the benchmarks or, by its first argument,
// becomes a child process.
struct Env {
    QTemporaryDir dir;
    TVadLang lang{nullptr, QString()};
    TVadDB db;
    TSysOp sysOp;
    QWidget host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    // Declared last so that it is destroyed first, while the database, settings and host it was
    // given still exist.
    std::unique_ptr<TBirDBFrame> f;

    Env()
    {
        lang.SetLangID(0);
        DocPath = dir.path() + QStringLiteral("/");
        TempPath = DocPath;
        db.Doc = &ProgramFolder(DocPath);
        db.DataDir = DocPath;
        db.OpenDB();
        // The rows must be in place before the frame is shown further down.
        fill();
        host.resize(800, 600);
        frameHost = std::make_unique<TPlainFrameHost>(&host);
        FrameHost_ = frameHost.get();
        f = std::make_unique<TBirDBFrame>();
        f->VadDB = &db;
        f->SysOp = &sysOp;
        f->NowDidIriz = [] { return 18; };
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        sysOp.ShowBirPhoto = 1;
        f->ShowFrame(QString(), {});
    }
    void fill()
    {
        const QString sur = QStringLiteral("李王張劉陳楊黃趙吳周徐孫馬朱胡郭何高林羅鄭梁謝宋唐許韓馮鄧曹");
        const QString given = QStringLiteral("明華偉芳娟敏靜麗強磊軍洋勇艷傑娜濤超秀霞平剛桂英");
        QImage photo(120, 160, QImage::Format_RGB32);
        photo.fill(QColor(120, 180, 90));
        const QByteArray thumb = BirThumbnailJPEG(photo);
        // A fixed seed gives the same names, groups and dates in each run.
        QRandomGenerator rnd(54);
        QSqlDatabase d = db.VadBirDB->Database();
        QSqlQuery q(d);
        q.exec(QStringLiteral("DELETE FROM Bir"));
        d.transaction();
        q.prepare(QStringLiteral("INSERT INTO Bir (tName, iSex, iGroup, iYearDays, rBirDate, rCreateDate, tMemo, bPhotos) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int k = 0; k < 10000; ++k) {
            QString name = sur.at(rnd.bounded(int(sur.size())));
            name += given.at(rnd.bounded(int(given.size())));
            name += given.at(rnd.bounded(int(given.size())));
            q.addBindValue(name);
            q.addBindValue(int(rnd.bounded(2)));
            // The upper bound is excluded, so groups run from 1 to 6 and group 1 gets about a
            // sixth of the persons, some 1,670.
            q.addBindValue(int(rnd.bounded(1, 7)));
            q.addBindValue(int(rnd.bounded(1, 367)));
            q.addBindValue(20000.0 + rnd.bounded(30000.0));
            // Creation dates rise by one per person, so no two are equal and the order by date has
            // no ties.
            q.addBindValue(40000.0 + k);
            q.addBindValue(QStringLiteral("memo %1").arg(k));
            q.addBindValue(k % 5 == 0 ? thumb : QByteArray());
            q.exec();
        }
        d.commit();
    }
};

Env &env()
{
    // Built at the first call, not at program start, because its widgets need the QApplication
    // that main() makes first.
    static Env e;
    return e;
}

void list(benchmark::State &State, int LoadMode, TBirOrderBy Order)
{
    Env &e = env();
    e.sysOp.BirRecordLoadMode = LoadMode;
    e.sysOp.LastBirOrderBy = Order;
    // Signals are blocked so that emptying the box does not set off a search of its own before the
    // timed refills.
    e.f->SearchEdit->blockSignals(true);
    e.f->SearchEdit->clear();
    e.f->SearchEdit->blockSignals(false);
    for (auto _ : State)
        e.f->BirGroupTreeViewChange();
    State.counters["rows"] = e.f->BirListView->count();
}

void BM_Group1At200(benchmark::State &State) { list(State, 1, TBirOrderBy::CreateDate_DESC); }
BENCHMARK(BM_Group1At200)->Unit(benchmark::kMillisecond);

void BM_Group1All(benchmark::State &State) { list(State, 0, TBirOrderBy::CreateDate_DESC); }
BENCHMARK(BM_Group1All)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StrokeOrderAll(benchmark::State &State) { list(State, 0, TBirOrderBy::Name_ASC); }
BENCHMARK(BM_StrokeOrderAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchKeystroke(benchmark::State &State)
{
    Env &e = env();
    e.sysOp.BirRecordLoadMode = 1;
    e.sysOp.LastBirOrderBy = TBirOrderBy::Name_ASC;
    // QLineEdit reports a change only when the text differs, so the passes alternate 明, 李, 明 and
    // so on; the same character twice would leave the second pass with nothing to do.
    bool flip = false;
    for (auto _ : State) {
        e.f->SearchEdit->setText(flip ? QStringLiteral("李") : QStringLiteral("明"));
        flip = !flip;
    }
    // Counts the rows left by the last pass only, whichever of the two characters that searched
    // for.
    State.counters["rows"] = e.f->BirListView->count();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

// The child runs of the picture and import benchmarks.
int RunPictureBenchChild(int argc, char **argv);
int RunImportBenchChild(int argc, char **argv);

int main(int argc, char **argv)
{
    // Decided before QApplication is made: a process may hold only one, and the picture and import
    // children construct their own.
    if (argc > 1 && qstrcmp(argv[1], "--picture-child") == 0)
        return RunPictureBenchChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--import-child") == 0)
        return RunImportBenchChild(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
