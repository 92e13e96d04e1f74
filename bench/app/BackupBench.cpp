// Full backup and restore of 10,000 persons, each with a 640 x 480 JPEG photo
// and its thumbnail: archive written with the databases closed, and a restore
// that stages, checks and swaps the files. The archive size is a counter.
#include "app/BackupArchive.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramFolderPaths.h"
#include "core/DBBir.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSql/QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

// Fills one records database in a temporary folder, then times writing it to an archive and
// restoring it from there. Both benchmarks share the environment from backupEnv(), so the restore
// normally reads the archive the backup left and writes one itself only when none exists. Each of
// them has to leave the database open, because the next user of the environment expects it so.
struct TBackupEnv {
    QTemporaryDir dir;
    TVadDB db;
    QString zip;
    int persons = 0;

    TBackupEnv()
    {
        // The trailing slash is needed: file names are appended to DocPath directly, as in the
        // database_MB counter.
        DocPath = dir.path() + QStringLiteral("/doc/");
        QDir().mkpath(DocPath);
        db.Doc = &ProgramFolder(DocPath);
        db.DataDir = DocPath;
        db.OpenDB();
        zip = dir.path() + QStringLiteral("/backup.zip");
        // Sixteen different photos with texture, so each compresses like a real one.
        QList<QByteArray> photos, thumbs;
        // The fixed seed draws the same ellipses in each run, which keeps archive sizes comparable
        // between runs.
        QRandomGenerator rnd(73);
        for (int v = 0; v < 16; ++v) {
            QImage img(640, 480, QImage::Format_RGB32);
            QPainter p(&img);
            QLinearGradient g(0, 0, 640, 480);
            // Hues must stay below 360: v = 15 gives 15 * 22 = 330 here, and the second stop
            // wraps, (330 + 90) % 360 = 60.
            g.setColorAt(0, QColor::fromHsv(v * 22, 120, 230));
            g.setColorAt(1, QColor::fromHsv((v * 22 + 90) % 360, 200, 90));
            p.fillRect(img.rect(), g);
            for (int k = 0; k < 400; ++k) {
                p.setBrush(QColor::fromRgb(rnd.generate()));
                p.setPen(Qt::NoPen);
                p.drawEllipse(QPointF(rnd.bounded(640.0), rnd.bounded(480.0)), 4.0 + rnd.bounded(26.0), 4.0 + rnd.bounded(26.0));
            }
            p.end();
            photos << BirPhotoJPEG(img);
            thumbs << BirThumbnailJPEG(img);
        }
        QSqlDatabase d = db.VadBirDB->Database();
        QSqlQuery q(d);
        q.exec(QStringLiteral("DELETE FROM Bir"));
        // One transaction around all the inserts; otherwise SQLite would commit after each of the
        // 10,000 rows.
        d.transaction();
        q.prepare(QStringLiteral("INSERT INTO Bir (tName, iGroup, tMemo, bPhoto, bPhotos) VALUES (?, ?, ?, ?, ?)"));
        for (int k = 0; k < 10000; ++k) {
            q.addBindValue(QStringLiteral("Person %1").arg(k));
            q.addBindValue(1 + k % 6);
            q.addBindValue(QStringLiteral("memo %1").arg(k));
            // Photo and thumbnail share the index k % 16, so they belong together; each picture is
            // stored 10000 / 16 = 625 times.
            q.addBindValue(photos[k % 16]);
            q.addBindValue(thumbs[k % 16]);
            q.exec();
        }
        d.commit();
        persons = 10000;
    }
};

TBackupEnv *backupEnvPtr = nullptr;

// Built once; freed (with its large temporary folder) when the application ends.
TBackupEnv &backupEnv()
{
    if (!backupEnvPtr) {
        backupEnvPtr = new TBackupEnv;
        // Runs from the application object's destructor, so the database is closed while Qt is
        // still up; a static object would outlive main.
        qAddPostRoutine([] {
            delete backupEnvPtr;
            backupEnvPtr = nullptr;
        });
    }
    return *backupEnvPtr;
}

void BM_FullBackup(benchmark::State &state)
{
    TBackupEnv &e = backupEnv();
    const TBackupItems items{true, true, true};
    for (auto _ : state) {
        // Closing and reopening lie inside the timed loop and are part of the figure.
        e.db.CloseDB();
        QString error;
        const bool ok = WriteBackupArchive(e.zip, BackupFileList(*e.db.Doc, items, TBackupType::Backup), error);
        // Reopened before the result is looked at, so a failed write leaves the database open too.
        e.db.OpenDB();
        if (!ok)
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["archive_MB"] = double(QFileInfo(e.zip).size()) / (1 << 20);
    state.counters["database_MB"] = double(QFileInfo(DocPath + QStringLiteral("VadBir.sqlite")).size()) / (1 << 20);
}
BENCHMARK(BM_FullBackup)->Unit(benchmark::kSecond)->Iterations(2);

void BM_FullRestore(benchmark::State &state)
{
    TBackupEnv &e = backupEnv();
    // True when the restore is run alone, for instance through a benchmark filter; the archive is
    // then written before the loop, untimed.
    if (!QFileInfo::exists(e.zip)) {
        e.db.CloseDB();
        QString error;
        WriteBackupArchive(e.zip, BackupFileList(*e.db.Doc, {true, true, true}, TBackupType::Backup), error);
        e.db.OpenDB();
    }
    for (auto _ : state) {
        QStringList restored;
        QString error;
        if (!RestoreBackupArchive(e.db, e.zip, {true, true, true}, restored, error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["archive_MB"] = double(QFileInfo(e.zip).size()) / (1 << 20);
    state.counters["persons"] = e.db.BirRecordCount();
}
BENCHMARK(BM_FullRestore)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
