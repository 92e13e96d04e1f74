// Records from outside with large pictures and photos, each measured in a
// fresh child process of this program, so that its peak memory (VmHWM)
// is the work's own:
// - the list of 200 persons whose thumbnails and photos are 5700 x 5700
//   pictures (130 kB PNG, 130 MB decoded), and the thumbnail upkeep of an
//   older file with 2,000 such photos (a restore of an older backup);
// - the import of 2,000 persons with 4 MB photos, and the list of all of them;
// - the default list and the start over 200 persons with 4 MB photos, beside
//   the same 200 without photos;
// - the pick of a person whose stored photo is 600 MB (past the byte bound),
//   also after a start that lays an earlier file out anew, and the import of
//   that person from an exchange file (each within 300 MB); the upkeep of
//   an older file with 2,000 photos of 4470 x 4470 (just within the picture
//   bound), whose thumbnails stop at the upkeep's budget;
// - saving that person unchanged and copying it as a new person, each over
//   the records as a restore leaves them (the open moves the photo beside
//   the person's row once), within 300 MB.
#include "BenchChild.h"
#include "app/BirDB.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BirExport.h"
#include "core/DBBir.h"
#include "core/SoftBir.h"
#include "core/SoftSysOp.h"
#include "core/OutsideDB.h"
#include "core/RestoreJournal.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/FrameHost.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// A 5700 x 5700 picture of one colour: 130 kB as PNG, 130 MB decoded.
QByteArray hugePng()
{
    static const QByteArray png = [] {
        QImage img(5700, 5700, QImage::Format_RGB32);
        img.fill(QColor(90, 140, 200));
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return out;
    }();
    return png;
}

// A record database at File with Count persons in group 1; Fill binds the
// photo and thumbnail of person k.
void makeRecords(const QString &File, int Count, bool WithThumbColumn,
                 const std::function<std::pair<QByteArray, QByteArray>(int)> &Fill)
{
    Create_VadBir_sqlite(File, false, true);
    TSQLDB conn(QStringLiteral("PictureBenchFill"));
    QSqlDatabase d = conn.Database();
    d.setDatabaseName(File);
    d.open();
    QSqlQuery q(d);
    q.exec(QStringLiteral("DELETE FROM Bir"));
    d.transaction();
    q.prepare(QStringLiteral("INSERT INTO Bir (tName, iGroup, iSex, rCreateDate, tMemo, bPhoto, bPhotos) "
                             "VALUES (?, 1, ?, ?, ?, ?, ?)"));
    for (int k = 0; k < Count; ++k) {
        const auto [photo, thumb] = Fill(k);
        q.addBindValue(QStringLiteral("Person %1").arg(k));
        q.addBindValue(k % 2);
        q.addBindValue(40000.0 + k);
        q.addBindValue(QStringLiteral("memo %1").arg(k));
        q.addBindValue(photo);
        q.addBindValue(thumb);
        q.exec();
    }
    d.commit();
    if (!WithThumbColumn)
        q.exec(QStringLiteral("ALTER TABLE Bir DROP COLUMN bPhotos"));
    q.finish();
    d.close();
}

// Runs this program as a child in Mode on the documents folder Doc; its
// figures are the rows and, where said, the open's time.
benchchild::TResult runChild(const QString &Mode, const QString &Doc, const QString &Arg = QString())
{
    return benchchild::run({QStringLiteral("--picture-child"), Mode, Doc, Arg});
}

void reportRows(benchmark::State &State, const benchchild::TResult &R)
{
    if (!benchchild::report(State, R))
        return;
    State.counters["rows"] = R.figures[0];
    if (R.figures.size() > 1)
        State.counters["open_ms"] = R.figures[1];
}

struct TPictureEnv {
    QTemporaryDir dir;
    QString hugeDoc = dir.path() + QStringLiteral("/huge/");
    QString olderFile = dir.path() + QStringLiteral("/older.sqlite");
    TPictureEnv()
    {
        QDir().mkpath(hugeDoc);
        const QByteArray png = hugePng();
        makeRecords(hugeDoc + QStringLiteral("VadBir.sqlite"), 200, true, [&](int) { return std::pair{png, png}; });
        makeRecords(olderFile, 2000, false, [&](int) { return std::pair{png, QByteArray()}; });
    }
};

TPictureEnv &pictureEnv()
{
    static TPictureEnv e;
    return e;
}

void BM_ListHugePictures200(benchmark::State &State)
{
    TPictureEnv &e = pictureEnv();
    for (auto _ : State)
        reportRows(State, runChild(QStringLiteral("list"), e.hugeDoc, QStringLiteral("1")));
}
BENCHMARK(BM_ListHugePictures200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// The thumbnail upkeep at open over a copy of an older records file; counts
// the thumbnails it made.
void upkeepOlderFile(benchmark::State &State, const QString &Dir, const QString &Older)
{
    const QString file = Dir + QStringLiteral("/upkeep.sqlite");
    for (auto _ : State) {
        State.PauseTiming();
        QFile::remove(file);
        QFile::copy(Older, file);
        State.ResumeTiming();
        Create_VadBir_sqlite(file, false, true);
    }
    TSQLDB conn(QStringLiteral("PictureBenchCount"));
    QSqlDatabase d = conn.Database();
    d.setDatabaseName(file);
    d.open();
    QSqlQuery q(d);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE length(bPhotos)>0"));
    State.counters["thumbnails"] = q.next() ? q.value(0).toDouble() : -1;
    q.finish();
    d.close();
}

void BM_UpkeepHugePhotos2000(benchmark::State &State)
{
    TPictureEnv &e = pictureEnv();
    upkeepOlderFile(State, e.dir.path(), e.olderFile);
}
BENCHMARK(BM_UpkeepHugePhotos2000)->Unit(benchmark::kSecond)->Iterations(1);

// A one-colour PNG of Side x Side.
QByteArray plainPng(int Side)
{
    QImage img(Side, Side, QImage::Format_RGB32);
    img.fill(QColor(200, 120, 60));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Gives every person of File a photo of Head followed by Pad zero bytes,
// written in place (a zeroblob, then the head through SQLite's blob I/O) so
// that this process never holds it either.
void padPhotos(const QString &File, const QByteArray &Head, qint64 Pad)
{
    TSQLDB conn(QStringLiteral("PictureBenchPad"));
    QSqlDatabase d = conn.Database();
    d.setDatabaseName(File);
    d.open();
    QSqlQuery q(d);
    q.exec(QStringLiteral("UPDATE Bir SET bPhoto=zeroblob(%1)").arg(Head.size() + Pad));
    q.exec(QStringLiteral("SELECT iKey FROM Bir"));
    QList<qint64> keys;
    while (q.next())
        keys << q.value(0).toLongLong();
    q.finish();
    for (qint64 key : keys) {
        sqlite3_blob *b = nullptr;
        if (sqlite3_blob_open(SQLiteHandle(d), "main", "Bir", "bPhoto", key, 1, &b) == SQLITE_OK)
            sqlite3_blob_write(b, Head.constData(), int(Head.size()), 0);
        sqlite3_blob_close(b);
    }
    d.close();
}

struct TBigPhotoEnv {
    QTemporaryDir dir;
    QString pickDoc = dir.path() + QStringLiteral("/pick/");
    QString olderFile = dir.path() + QStringLiteral("/olderhuge.sqlite");
    QString olderDoc = dir.path() + QStringLiteral("/olderpick/");
    QString exchange = dir.path() + QStringLiteral("/exchangehuge.sqlite");
    QString importDoc = dir.path() + QStringLiteral("/importhuge/");
    QString nearFile = dir.path() + QStringLiteral("/near.sqlite");
    QString restored = dir.path() + QStringLiteral("/restored.sqlite");
    QString saveDoc = dir.path() + QStringLiteral("/save/");
    TBigPhotoEnv()
    {
        for (const QString &d : QStringList{pickDoc, olderDoc, importDoc, saveDoc})
            QDir().mkpath(d);
        // One person whose photo is a picture followed by 600 MB of padding,
        // as an archive may bring: in the present layout, in the layout of
        // earlier releases (photo before thumbnail, laid out anew at the
        // start) and in an exchange file.
        const QByteArray head = plainPng(400);
        const auto one = [&](int) { return std::pair{head, QByteArray()}; };
        makeRecords(pickDoc + QStringLiteral("VadBir.sqlite"), 1, true, one);
        makeRecords(olderFile, 1, false, one);
        makeRecords(exchange, 1, true, one);
        for (const QString &f : QStringList{pickDoc + QStringLiteral("VadBir.sqlite"), olderFile, exchange})
            padPhotos(f, head, 600 << 20);
        // The photo in the person's row, as a restore of a backup brings it.
        QFile::copy(pickDoc + QStringLiteral("VadBir.sqlite"), restored);
        Create_VadBir_sqlite(importDoc + QStringLiteral("VadBir.sqlite"), false, true);
        const QByteArray near = plainPng(4470);
        makeRecords(nearFile, 2000, false, [&](int) { return std::pair{near, QByteArray()}; });
    }
};

TBigPhotoEnv &bigPhotoEnv()
{
    static TBigPhotoEnv e;
    return e;
}

void BM_PickHugePhotos600MB(benchmark::State &State)
{
    TBigPhotoEnv &e = bigPhotoEnv();
    for (auto _ : State)
        reportRows(State, runChild(QStringLiteral("pick"), e.pickDoc, QStringLiteral("1")));
}
BENCHMARK(BM_PickHugePhotos600MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// The start over a file of the earlier layout (its table laid out anew), then the pick.
void BM_StartPickEarlierLayout600MB(benchmark::State &State)
{
    TBigPhotoEnv &e = bigPhotoEnv();
    const QString file = e.olderDoc + QStringLiteral("VadBir.sqlite");
    for (auto _ : State) {
        State.PauseTiming();
        QFile::remove(file);
        QFile::copy(e.olderFile, file);
        State.ResumeTiming();
        reportRows(State, runChild(QStringLiteral("pick"), e.olderDoc, QStringLiteral("1")));
    }
}
BENCHMARK(BM_StartPickEarlierLayout600MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The import of that person from an exchange archive.
void BM_ImportHugePhoto600MB(benchmark::State &State)
{
    TBigPhotoEnv &e = bigPhotoEnv();
    for (auto _ : State) {
        State.PauseTiming();
        QFile::remove(BirExportFileName(ProgramFolder(e.importDoc)));
        QFile::copy(e.exchange, BirExportFileName(ProgramFolder(e.importDoc)));
        State.ResumeTiming();
        reportRows(State, runChild(QStringLiteral("import"), e.importDoc));
    }
}
BENCHMARK(BM_ImportHugePhoto600MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Saving that person unchanged ("save") or as a new person ("copy") over the
// records as a restore leaves them; open_ms is the open that moves the photo.
void saveBigPhotoPerson(benchmark::State &State, const QString &Mode)
{
    TBigPhotoEnv &e = bigPhotoEnv();
    const QString file = e.saveDoc + QStringLiteral("VadBir.sqlite");
    for (auto _ : State) {
        State.PauseTiming();
        QFile::remove(file);
        QFile::copy(e.restored, file);
        State.ResumeTiming();
        reportRows(State, runChild(Mode, e.saveDoc));
    }
}

void BM_SaveHugePhotoPerson600MB(benchmark::State &State) { saveBigPhotoPerson(State, QStringLiteral("save")); }
BENCHMARK(BM_SaveHugePhotoPerson600MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_CopyHugePhotoPerson600MB(benchmark::State &State) { saveBigPhotoPerson(State, QStringLiteral("copy")); }
BENCHMARK(BM_CopyHugePhotoPerson600MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_UpkeepNearBoundPhotos2000(benchmark::State &State)
{
    TBigPhotoEnv &e = bigPhotoEnv();
    upkeepOlderFile(State, e.dir.path(), e.nearFile);
}
BENCHMARK(BM_UpkeepNearBoundPhotos2000)->Unit(benchmark::kSecond)->Iterations(1);

// 2,000 persons with 4 MB photos in an exchange file (8 GB on disk).
struct TImportEnv {
    QTemporaryDir dir;
    QString doc = dir.path() + QStringLiteral("/doc/");
    QString exchange = dir.path() + QStringLiteral("/exchange.sqlite");
    TImportEnv()
    {
        QDir().mkpath(doc);
        QByteArray photo(4 << 20, Qt::Uninitialized);
        QRandomGenerator rnd(11);
        rnd.fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
        QImage small(60, 60, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        const QByteArray thumb = BirThumbnailJPEG(small);
        makeRecords(exchange, 2000, true, [&](int k) {
            photo[0] = char(k); // each photo its own
            return std::pair{photo, thumb};
        });
        Create_VadBir_sqlite(doc + QStringLiteral("VadBir.sqlite"), false, true);
    }
};

TImportEnv *importEnvPtr = nullptr;

TImportEnv &importEnv()
{
    if (!importEnvPtr) {
        importEnvPtr = new TImportEnv;
        qAddPostRoutine([] {
            delete importEnvPtr;
            importEnvPtr = nullptr;
        });
    }
    return *importEnvPtr;
}

void BM_ImportPeak2000x4MB(benchmark::State &State)
{
    TImportEnv &e = importEnv();
    for (auto _ : State) {
        State.PauseTiming();
        QFile::remove(BirExportFileName(ProgramFolder(e.doc)));
        QFile::copy(e.exchange, BirExportFileName(ProgramFolder(e.doc)));
        State.ResumeTiming();
        reportRows(State, runChild(QStringLiteral("import"), e.doc));
    }
}
BENCHMARK(BM_ImportPeak2000x4MB)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_ListPeak2000x4MB(benchmark::State &State)
{
    TImportEnv &e = importEnv();
    for (auto _ : State)
        reportRows(State, runChild(QStringLiteral("list"), e.doc, QStringLiteral("0")));
}
BENCHMARK(BM_ListPeak2000x4MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// 200 persons with 4 MB photos and their thumbnails, beside the same 200
// without photos: the default list (the first 200) and the start's opening
// of the records file, each in a fresh process.
struct TPhotoEnv {
    QTemporaryDir dir;
    QString photos = dir.path() + QStringLiteral("/photos/");
    QString plain = dir.path() + QStringLiteral("/plain/");
    TPhotoEnv()
    {
        QDir().mkpath(photos);
        QDir().mkpath(plain);
        QByteArray photo(4 << 20, Qt::Uninitialized);
        QRandomGenerator rnd(7);
        rnd.fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
        QImage small(60, 60, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        const QByteArray thumb = BirThumbnailJPEG(small);
        makeRecords(photos + QStringLiteral("VadBir.sqlite"), 200, true, [&](int k) {
            photo[0] = char(k);
            return std::pair{photo, thumb};
        });
        makeRecords(plain + QStringLiteral("VadBir.sqlite"), 200, true, [](int) { return std::pair{QByteArray(), QByteArray()}; });
    }
};

TPhotoEnv &photoEnv()
{
    static TPhotoEnv e;
    return e;
}

void BM_List200x4MB(benchmark::State &State)
{
    for (auto _ : State)
        reportRows(State, runChild(QStringLiteral("list"), photoEnv().photos, QStringLiteral("1")));
}
BENCHMARK(BM_List200x4MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_List200NoPhotos(benchmark::State &State)
{
    for (auto _ : State)
        reportRows(State, runChild(QStringLiteral("list"), photoEnv().plain, QStringLiteral("1")));
}
BENCHMARK(BM_List200NoPhotos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_Start200x4MB(benchmark::State &State)
{
    for (auto _ : State)
        reportRows(State, runChild(QStringLiteral("start"), photoEnv().photos));
}
BENCHMARK(BM_Start200x4MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_Start200NoPhotos(benchmark::State &State)
{
    for (auto _ : State)
        reportRows(State, runChild(QStringLiteral("start"), photoEnv().plain));
}
BENCHMARK(BM_Start200NoPhotos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

// The child: "list <doc> <load mode>" shows the records screen on group 1
// and lists and draws it again three times; "pick <doc> <load mode>" shows it and
// picks the first person into a record; "import <doc>" imports the exchange
// file into group 1; "start <doc>" opens the records as the start does;
// "save <doc>" and "copy <doc>" save the first person unchanged, or as a new
// person, and print the open's time too.
// Prints the mean time in ms, the peak and the starting
// memory in MB and the rows.
int RunPictureBenchChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    TVadLang lang{nullptr, QString()};
    lang.SetLangID(0);
    DocPath = QString::fromLocal8Bit(argv[3]);
    TempPath = DocPath;
    TVadDB db;
    db.Doc = &ProgramFolder(DocPath);
    db.DataDir = DocPath;
    QElapsedTimer t;
    t.start();
    db.OpenDB();
    const double openMs = double(t.nsecsElapsed()) / 1e6;
    const double base = benchchild::peakMB();
    double ms = 0, rows = 0;
    if (mode == QLatin1String("start")) {
        ms = openMs;
        rows = db.BirRecordCount();
    } else if (mode == QLatin1String("save") || mode == QLatin1String("copy")) {
        // The person read as the records screen reads it, saved as the editor's OK does.
        QSqlQuery q(db.VadBirDB->Database());
        q.prepare(QStringLiteral("SELECT ") + BirPersonColumns() + QStringLiteral(" FROM Bir ORDER BY iKey LIMIT 1"));
        if (!q.exec() || !q.next())
            return 1;
        TMyData person;
        DBToMyData(q.record(), person, false);
        person.Key = q.value(QStringLiteral("iKey")).toLongLong();
        q.finish();
        t.start();
        try {
            db.MyDataToDB(person, mode == QLatin1String("copy"), 1);
        } catch (const std::exception &x) {
            std::fprintf(stderr, "%s\n", x.what());
            return 1;
        }
        ms = double(t.nsecsElapsed()) / 1e6;
        rows = db.BirRecordCount();
        std::printf("%.3f %.1f %.1f %.0f %.1f\n", ms, benchchild::peakMB(), base, rows, openMs);
        return 0;
    } else if (mode == QLatin1String("import")) {
        // The exchange file as the import screen hands it over: taken out of
        // its archive into the import's own folder (moved there, untimed).
        QString error;
        TRestoreFolder folder;
        if (!MakeStagingFolder(DocPath, QLatin1String(ImportStagingName), folder, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        TImportStaging staged(std::move(folder));
        if (::rename(QFile::encodeName(BirExportFileName(ProgramFolder(DocPath))).constData(),
                     QFile::encodeName(staged.File()).constData()) != 0) {
            std::perror("rename");
            return 1;
        }
        t.start();
        rows = BirImport(db, staged, 1, error);
        ms = double(t.nsecsElapsed()) / 1e6;
        if (rows < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    } else {
        TSysOp sysOp;
        sysOp.ShowBirPhoto = 1;
        sysOp.LastBirGroup = 1;
        sysOp.BirRecordLoadMode = argc > 4 ? QByteArray(argv[4]).toInt() : 1;
        sysOp.LastBirOrderBy = TBirOrderBy::CreateDate_DESC;
        QWidget host;
        host.resize(800, 600);
        TPlainFrameHost frameHost(&host);
        FrameHost_ = &frameHost;
        TBirDBFrame f;
        f.VadDB = &db;
        f.SysOp = &sysOp;
        f.NowDidIriz = [] { return 18; };
        f.GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        TMyData person;
        f.LoadPerson = [&](const QSqlQuery &Row) { DBToMyData(Row.record(), person, false); };
        host.show();
        f.ShowFrame(QString(), {});
        if (mode == QLatin1String("pick")) {
            t.start();
            f.BirListView->setCurrentRow(0);
            f.BirListViewChange_();
            ms = double(t.nsecsElapsed()) / 1e6;
            rows = person.PhotoKept || !person.Photo.isEmpty() ? 1 : 0;
        } else {
            t.start();
            // What the user waits for: the list filled and its rows drawn.
            for (int k = 0; k < 3; ++k) {
                f.BirGroupTreeViewChange();
                f.BirListView->doItemsLayout();
                f.BirListView->viewport()->grab();
            }
            ms = double(t.nsecsElapsed()) / 1e6 / 3;
            rows = f.BirListView->count();
        }
    }
    std::printf("%.3f %.1f %.1f %.0f\n", ms, benchchild::peakMB(), base, rows);
    return 0;
}
