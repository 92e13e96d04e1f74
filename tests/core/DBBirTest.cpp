/*
 * Checks how Create_VadBir_sqlite builds a new record file and brings an older one up to date.
 * Most tests write a file in some earlier shape through TFileDB, let that connection go out of
 * scope, run the upkeep and open the file again to compare columns, rows, indexes and references.
 * The closing in between matters, since the upkeep works on the file by its name and a fresh
 * connection reads the schema anew. The expected layout comes from VadBirTables and VadBirFields,
 * the same tables that describe the database to the program.
 */
#include "common/TestImage.h"
#include "CoreTestUtil.h"
#include "core/DBBir.h"

#include "calendar/DateFunc.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtSql/QSqlRecord>

using coretest::TFileDB;

namespace {

// The buffer writes straight into out, which therefore holds the complete file on return. A single
// colour lets a thumbnail be judged by one pixel.
QByteArray pngOf(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Table definitions, index names and row counts: what an upkeep must not change.
QStringList schemaAndCounts(const QString &file)
{
    TFileDB db(file);
    // SQLite keeps a null sql for the indexes it makes by itself, and joining null with || would
    // turn the whole entry into null; IFNULL keeps their names in the list.
    QStringList r = db.column(QStringLiteral("SELECT type||' '||name||' '||IFNULL(sql,'') FROM sqlite_master ORDER BY name"));
    for (const TVadBirTable &t : VadBirTables())
        r << QLatin1String(t.Name) + u' ' +
                 db.value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t.Name)).toString();
    return r;
}

// The column order the program declares for Bir, which an upkeep must bring about in the file.
QStringList birColumns()
{
    QStringList r;
    for (const TVadBirField &f : VadBirFields(QStringLiteral("Bir")))
        r << QLatin1String(f.FieldName);
    return r;
}

// Every row of table Bir, ordered by key: each column by name with a digest of its value.
QStringList birRows(TFileDB &db)
{
    // Makes rows comparable across two column orders: the entries carry the column name and are
    // sorted by it. Null and an empty value have the same digest, so the /null suffix tells them
    // apart.
    QStringList out;
    QSqlQuery q(db.db());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM Bir ORDER BY iKey")));
    while (q.next()) {
        const QSqlRecord r = q.record();
        QStringList cols;
        for (int i = 0; i < r.count(); ++i)
            cols << r.fieldName(i) + u'=' + QString::fromLatin1(QCryptographicHash::hash(r.value(i).toByteArray(),
                                                                 QCryptographicHash::Md5).toHex()) +
                        (r.value(i).isNull() ? QStringLiteral("/null") : QString());
        cols.sort();
        out << cols.join(u' ');
    }
    return out;
}

class DBBirTest : public ::testing::Test {
protected:
    // dir is declared before file because members are initialised in that order and file is built
    // from it. Each test gets a new folder, so the database does not exist until the test makes
    // it.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("VadBir.sqlite"));
};

TEST_F(DBBirTest, NewFileHoldsEveryTableIndexAndTheSamplePersons)
{
    // The first flag asks for the 30 sample persons, the second for AUTOINCREMENT keys.
    Create_VadBir_sqlite(file, true, true);
    TFileDB db(file);
    // The names SQLite reserves for itself, such as sqlite_sequence, are left out. Ordering by
    // rowid gives the order of creation, which the loop below compares one by one with
    // VadBirTables; the size is asserted first so that the index i stays in range.
    const QStringList tables = db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    ASSERT_EQ(tables.size(), 23);
    int i = 0;
    for (const TVadBirTable &t : VadBirTables()) {
        EXPECT_EQ(tables.at(i++), QLatin1String(t.Name));
        const QStringList cols = db.column(QStringLiteral("SELECT name FROM pragma_table_info('") + QLatin1String(t.Name) + QStringLiteral("')"));
        EXPECT_EQ(cols.size(), qsizetype(t.Fields.size())) << t.Name;
        for (const char *c : t.Indexes) {
            // A "?" in the index list stands for the table's own KeyColumn. The index is named
            // after the table and the column, joined by one underscore.
            const QString col = qstrcmp(c, "?") == 0 ? QLatin1String(t.KeyColumn) : QLatin1String(c);
            EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name='") +
                               QLatin1String(t.Name) + u'_' + col + u'\'').toInt(), 1) << t.Name << " " << c;
        }
    }
    EXPECT_EQ(db.column(QStringLiteral("SELECT name FROM pragma_table_info('Bir')")).size(), 71);
    // The counts fit together: 30 persons, all in group 6, 27 + 3 by iSex, and 30 distinct names,
    // so no sample was entered twice.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir")).toInt(), 30);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iGroup=6")).toInt(), 30);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iSex=1")).toInt(), 27);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iSex=0")).toInt(), 3);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(DISTINCT tName) FROM Bir")).toInt(), 30);
    // Each carries the place its charts are cast for.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tTimeZone='Asia/Taipei' AND tToponym<>'' "
                                      "AND rLongitude BETWEEN 121 AND 122 AND rLatitude BETWEEN 25 AND 25.2")).toInt(), 30);
    // The birthday window finds the sample persons without a renewal.
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT rBirDate,iYearDays,typeof(tName) FROM Bir")));
    while (q.next()) {
        // The stored iYearDays has to be what YearDays gives for the same birth date, or searches
        // by that column would miss the person. The typeof check makes sure names were stored as
        // text and not as a blob.
        EXPECT_EQ(q.value(1).toInt(), YearDays(q.value(0).toDouble()));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("text"));
    }
    // The attachment tables refer to their masters.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='BirSealAttach'"))
                    .toString().contains(QStringLiteral("iSealKey INTEGER DEFAULT 0 REFERENCES BirSeal(iKey) ON DELETE CASCADE")));
}

TEST_F(DBBirTest, WithoutAutoIncrementTheKeysLoseTheKeyword)
{
    Create_VadBir_sqlite(file, false, false);
    TFileDB db(file);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%AUTOINCREMENT%'")).toInt(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir")).toInt(), 0);
}

// The first run enters the samples and the second is told not to. Equal lists therefore mean that
// the second run kept the 30 persons and neither rebuilt a table differently nor added an index.
TEST_F(DBBirTest, ASecondUpkeepChangesNothing)
{
    Create_VadBir_sqlite(file, true, true);
    const QStringList before = schemaAndCounts(file);
    Create_VadBir_sqlite(file, false, true);
    EXPECT_EQ(schemaAndCounts(file), before);
}

TEST_F(DBBirTest, MissingColumnsAreAddedAndPhotosGainThumbnails)
{
    {
        TFileDB db(file);
        db.exec(QStringLiteral("CREATE TABLE Bir (iKey INTEGER PRIMARY KEY AUTOINCREMENT, iGroup INTEGER DEFAULT 0, "
                               "tNo NVARCHAR, tName NVARCHAR, iSurName INTEGER DEFAULT 1, bPhoto BLOB)"));
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("INSERT INTO Bir (iKey,tName,bPhoto) VALUES (?,?,?)"));
        // One row for each way a photo can turn out: readable, absent and undecodable. Only the
        // first may get a thumbnail, and the other two must not stop the upkeep.
        const QList<std::tuple<int, QString, QByteArray>> rows = {
            {1, QStringLiteral("wide photo"), pngOf(120, 80, Qt::red)},
            {2, QStringLiteral("no photo"), QByteArray()},
            {3, QStringLiteral("broken photo"), QByteArray("not a picture")}};
        for (const auto &[k, n, p] : rows) {
            q.addBindValue(k);
            q.addBindValue(n);
            // A null byte array is bound as a typed null, so the row holds no photo at all, as
            // opposed to an empty one.
            q.addBindValue(p.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(p));
            ASSERT_TRUE(q.exec());
        }
    }
    Create_VadBir_sqlite(file, false, true);
    TFileDB db(file);
    const QStringList cols = db.column(QStringLiteral("SELECT name FROM pragma_table_info('Bir')"));
    ASSERT_EQ(cols.size(), 71);
    // The thumbnail column came after the photo: the table is laid out anew in its own order.
    EXPECT_EQ(cols, birColumns());
    EXPECT_TRUE(cols.contains(QStringLiteral("tWWW")));
    // The thumbnail sits directly before the photo, so reading it does not lead through the
    // photo's pages.
    EXPECT_EQ(cols.indexOf(QStringLiteral("bPhotos")) + 1, cols.indexOf(QStringLiteral("bPhoto")));
    EXPECT_EQ(db.value(QStringLiteral("SELECT iSex FROM Bir WHERE iKey=2")).toInt(), 0);
    const QImage thumb = QImage::fromData(db.value(QStringLiteral("SELECT bPhotos FROM Bir WHERE iKey=1")).toByteArray(), "JPEG");
    ASSERT_FALSE(thumb.isNull());
    // The 120 x 80 picture is cut to its middle 80 x 80 and scaled to 60 x 60. JPEG is lossy, so
    // red is tested against a threshold.
    EXPECT_EQ(thumb.size(), QSize(60, 60));
    EXPECT_GT(qRed(thumb.pixel(30, 30)), 200);
    EXPECT_TRUE(db.value(QStringLiteral("SELECT bPhotos FROM Bir WHERE iKey=2")).isNull());
    EXPECT_TRUE(db.value(QStringLiteral("SELECT bPhotos FROM Bir WHERE iKey=3")).isNull());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir")).toInt(), 3);
}

// A file of earlier releases keeps the thumbnail after the photo, so that a
// list reading the thumbnail walks every page of the photo. The upkeep lays
// the table out once with the thumbnail first: every row, key, counter and
// reference stays, the file does not grow by the photos, and the next upkeep
// changes nothing.
TEST_F(DBBirTest, AnEarlierLayoutGetsTheThumbnailBeforeThePhotoOnce)
{
    Create_VadBir_sqlite(file, false, true);
    const int photoSize = 300 * 1024;
    {
        TFileDB db(file);
        for (const QString &s : coretest::EarlierBirLayout())
            db.exec(s);
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("INSERT INTO Bir (iKey,iGroup,tName,tMemo,rBirDate,bPhoto,bPhotos) VALUES (?,?,?,?,?,?,?)"));
        // Keys start at 3 to show that they are kept and not numbered afresh. Each photo is filled
        // with its own letter, so a swap between rows changes the digests. Person 6 has empty but
        // not null pictures, which must not become null.
        for (int k = 3; k <= 7; ++k) {
            q.addBindValue(k);
            q.addBindValue(k % 3 + 1);
            q.addBindValue(QStringLiteral("person %1").arg(k));
            q.addBindValue(QStringLiteral("line 1\nline 2"));
            q.addBindValue(700000.25 + k);
            q.addBindValue(k == 6 ? QByteArray("") : QByteArray(photoSize, char('A' + k)));
            q.addBindValue(k == 6 ? QByteArray("") : pngOf(60, 60, Qt::red));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.exec(QStringLiteral("UPDATE sqlite_sequence SET seq=20 WHERE name='Bir'")); // persons 8..20 were deleted
        db.exec(QStringLiteral("INSERT INTO BirDivin (iKey,iBirKey,tItem) VALUES (40,4,'q')"));
        db.exec(QStringLiteral("INSERT INTO BirAttach (iKey,iBirKey,tItem,bAttach) VALUES (50,5,'a',x'0102')"));
        // Makes sure the starting point is real: if the photo did not come before the thumbnail
        // here, the upkeep would have nothing to rearrange and the checks below would prove
        // nothing.
        ASSERT_LT(db.column(QStringLiteral("SELECT name FROM pragma_table_info('Bir')")).indexOf(QStringLiteral("bPhoto")),
                  db.column(QStringLiteral("SELECT name FROM pragma_table_info('Bir')")).indexOf(QStringLiteral("bPhotos")));
    }
    // The lambda limits the life of the connection, so it is closed before the file is measured
    // and the upkeep begins.
    const QStringList rowsBefore = [&] {
        TFileDB db(file);
        return birRows(db);
    }();
    const qint64 sizeBefore = QFileInfo(file).size();
    Create_VadBir_sqlite(file, false, true);
    {
        TFileDB db(file);
        EXPECT_EQ(db.column(QStringLiteral("SELECT name FROM pragma_table_info('Bir')")), birColumns());
        EXPECT_EQ(birRows(db), rowsBefore);
        EXPECT_EQ(db.value(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='Bir'")).toInt(), 20);
        // Four of the five persons have a 300 KB photo, 1200 KB together. A copy of the table left
        // behind would add about that much, while the limit allows 600 KB.
        EXPECT_LT(QFileInfo(file).size(), sizeBefore + 2 * photoSize);
        EXPECT_EQ(db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='Bir' ORDER BY name")),
                  QStringList({QStringLiteral("Bir_iGroup"), QStringLiteral("Bir_rBirDate"), QStringLiteral("Bir_tEName"),
                               QStringLiteral("Bir_tName"), QStringLiteral("Bir_tNo")}));
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%Earlier%' OR name LIKE '\\_%' ESCAPE '\\'")).toInt(), 0);
        EXPECT_EQ(db.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The records of a person still go with the person.
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        db.exec(QStringLiteral("DELETE FROM Bir WHERE iKey IN (4,5)"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM BirDivin")).toInt(), 0);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM BirAttach")).toInt(), 0);
        // A new person takes a key past the deleted ones.
        db.exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('new')"));
        // The counter was set to 20 although the highest key in use was 7. A rebuild that lost it
        // would hand out 8, the key of a deleted person; 21 shows that it survived.
        EXPECT_EQ(db.value(QStringLiteral("SELECT iKey FROM Bir WHERE tName='new'")).toInt(), 21);
    }
    const QStringList after = schemaAndCounts(file);
    Create_VadBir_sqlite(file, false, true);
    EXPECT_EQ(schemaAndCounts(file), after);
}

// An older file (no thumbnail column) with photos from elsewhere: the upkeep
// thumbnails what lies within the picture bound and leaves the rest without.
TEST_F(DBBirTest, UpkeepThumbnailsOnlyPicturesWithinTheBound)
{
    // This picture has about 32.5 million pixels, the camera one 6 million; the bound lies between
    // them. The small file shows that it is not the stored size that shuts a picture out.
    QImage huge(5700, 5700, QImage::Format_Mono); // a few kilobytes as PNG
    huge.fill(1);
    QImage camera(3000, 2000, QImage::Format_RGB32);
    camera.fill(QColor(20, 200, 40));
    struct Row {
        int key;
        QByteArray photo;
        bool thumbnail;
    };
    const Row rows[] = {
        {1, testutil::encodedImage(huge, "PNG"), false},
        {2, testutil::encodedImage(camera, "JPEG"), true},
        {3, pngOf(120, 80, Qt::red), true},
    };
    {
        TFileDB db(file);
        db.exec(QStringLiteral("CREATE TABLE Bir (iKey INTEGER PRIMARY KEY AUTOINCREMENT, tName NVARCHAR, bPhoto BLOB)"));
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("INSERT INTO Bir (iKey,bPhoto) VALUES (?,?)"));
        for (const Row &r : rows) {
            q.addBindValue(r.key);
            q.addBindValue(r.photo);
            ASSERT_TRUE(q.exec());
        }
    }
    Create_VadBir_sqlite(file, false, true);
    TFileDB db(file);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.key);
        const QString where = QStringLiteral(" FROM Bir WHERE iKey=%1").arg(r.key);
        // The photo is compared byte for byte in all three rows, so being past the bound costs a
        // row its thumbnail but never the photo.
        EXPECT_EQ(db.value(QStringLiteral("SELECT bPhoto") + where).toByteArray(), r.photo); // the photo stays
        const QImage thumb = QImage::fromData(db.value(QStringLiteral("SELECT bPhotos") + where).toByteArray(), "JPEG");
        EXPECT_EQ(thumb.isNull(), !r.thumbnail);
        if (r.thumbnail)
            EXPECT_EQ(thumb.size(), QSize(60, 60));
    }
}

// The thumbnail upkeep runs under a time limit: past it the file is still
// brought up to date and opens, the rows keep their photos and no thumbnail.
TEST_F(DBBirTest, UpkeepThumbnailsStopAtTheTimeLimit)
{
    const QByteArray photo = pngOf(120, 80, Qt::red);
    {
        TFileDB db(file);
        db.exec(QStringLiteral("CREATE TABLE Bir (iKey INTEGER PRIMARY KEY AUTOINCREMENT, tName NVARCHAR, bPhoto BLOB)"));
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("INSERT INTO Bir (bPhoto) VALUES (?)"));
        for (int k = 0; k < 2; ++k) {
            q.addBindValue(photo);
            ASSERT_TRUE(q.exec());
        }
    }
    // A timer of 0 has already run out when the call begins, so no thumbnail is made. The column
    // count of 71 shows that the schema work is done regardless of the limit.
    Create_VadBir_sqlite(file, false, true, QDeadlineTimer(0));
    TFileDB db(file);
    EXPECT_EQ(db.column(QStringLiteral("SELECT name FROM pragma_table_info('Bir')")).size(), 71);
    // The photo is written as a hex blob literal, so SQLite compares the bytes themselves and both
    // rows must match exactly.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE bPhoto=x'%1'").arg(QString::fromLatin1(photo.toHex())))
                  .toInt(),
              2);
    // For a null the length is null too and the comparison is not true, so this counts only rows
    // with actual thumbnail data.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE length(bPhotos)>0")).toInt(), 0);
}

// A key text column declared TEXT is rebuilt as NVARCHAR; the child tables
// must still refer to the rebuilt table, so deletes keep cascading.
struct RebuildCase {
    const char *table;
    const char *column;
};

class DBBirRebuildTest : public DBBirTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(DBBirRebuildTest, TextKeyColumnRebuiltKeepsRowsAndCascades)
{
    const RebuildCase c = GetParam();
    Create_VadBir_sqlite(file, false, true);
    {
        TFileDB db(file);
        // Turn the column into TEXT the way an older release declared it.
        db.exec(QStringLiteral("PRAGMA writable_schema=ON"));
        // Edits the stored CREATE text directly, for example from tItem NVARCHAR to tItem TEXT,
        // without touching rows or indexes. The connection is then closed, and the next one parses
        // the changed text.
        db.exec(QStringLiteral("UPDATE sqlite_master SET sql=replace(sql,'%1 NVARCHAR','%1 TEXT') WHERE name='%2'")
                    .arg(QLatin1String(c.column), QLatin1String(c.table)));
        db.exec(QStringLiteral("PRAGMA writable_schema=OFF"));
    }
    {
        TFileDB db(file);
        // Confirms that the edit took hold; without it the upkeep would find nothing to rebuild.
        EXPECT_EQ(db.value(QStringLiteral("SELECT type FROM pragma_table_info('%1') WHERE name='%2'")
                               .arg(QLatin1String(c.table), QLatin1String(c.column))).toString(), QStringLiteral("TEXT"));
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // Two separate families: person 7 owns 40, which owns 90, and also 95; person 8 owns 41,
        // which owns 91. Deleting 7 later must remove the first family and leave the second whole.
        db.exec(QStringLiteral("INSERT INTO Bir (iKey,tNo,tName) VALUES (7,'A7','seven'),(8,'A8','eight')"));
        db.exec(QStringLiteral("INSERT INTO BirDivin (iKey,iBirKey,tItem,rDate) VALUES (40,7,'q1',1.5),(41,8,'q2',2.5)"));
        db.exec(QStringLiteral("INSERT INTO BirDivinAttach (iKey,iDivinKey,tItem) VALUES (90,40,'a'),(91,41,'b')"));
        db.exec(QStringLiteral("INSERT INTO BirAttach (iKey,iBirKey,tItem) VALUES (95,7,'p')"));
    }
    Create_VadBir_sqlite(file, false, true);
    const QString t = QLatin1String(c.table);
    {
        TFileDB db(file);
        EXPECT_EQ(db.value(QStringLiteral("SELECT type FROM pragma_table_info('%1') WHERE name='%2'")
                               .arg(t, QLatin1String(c.column))).toString(), QStringLiteral("NVARCHAR"));
        // Key, item and date are joined into one text, so 40, q1 and 1.5 read as 40q11.5. A
        // rebuild that mixed up columns or dropped a row would change the list.
        EXPECT_EQ(db.column(QStringLiteral("SELECT iKey||tItem||rDate FROM BirDivin ORDER BY iKey")),
                  QStringList({QStringLiteral("40q11.5"), QStringLiteral("41q22.5")}));
        EXPECT_EQ(db.column(QStringLiteral("SELECT iKey||tNo||tName FROM Bir ORDER BY iKey")),
                  QStringList({QStringLiteral("7A7seven"), QStringLiteral("8A8eight")}));
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '\\_%' ESCAPE '\\'")).toInt(), 0);
        QStringList idx = db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='%1' ORDER BY name").arg(t));
        // The indexes of a rebuilt table carry two underscores after the table name, where a newly
        // created table has one.
        for (const QString &n : idx)
            EXPECT_TRUE(n.startsWith(t + QStringLiteral("__"))) << n.toStdString();
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")).toInt(), 0);
        // No child refers to a table that is gone.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%REFERENCES \\_%' ESCAPE '\\'")).toInt(), 0);
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // The delete has to pass through two levels, from the person to the BirDivin record and on
        // to its attachment. That works only if the rebuilt table is still the one its children
        // name.
        db.exec(QStringLiteral("DELETE FROM Bir WHERE iKey=7"));
        EXPECT_EQ(db.column(QStringLiteral("SELECT iKey FROM BirDivin")), QStringList{QStringLiteral("41")});
        EXPECT_EQ(db.column(QStringLiteral("SELECT iKey FROM BirDivinAttach")), QStringList{QStringLiteral("91")});
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM BirAttach")).toInt(), 0);
        // With foreign keys on, these inserts fail unless the references resolve, so they check
        // the rebuilt table as a child and as a parent.
        db.exec(QStringLiteral("INSERT INTO BirDivin (iKey,iBirKey,tItem) VALUES (42,8,'q3')"));
        db.exec(QStringLiteral("INSERT INTO BirDivinAttach (iKey,iDivinKey,tItem) VALUES (92,42,'c')"));
    }
    // The next upkeep adds the single-underscore indexes beside the doubled ones, and nothing else.
    Create_VadBir_sqlite(file, false, true);
    TFileDB db(file);
    const QStringList idx = db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='%1' ORDER BY name").arg(t));
    const QString firstIdx = t == QLatin1String("Bir") ? QStringLiteral("iGroup") : QStringLiteral("iBirKey");
    EXPECT_TRUE(idx.contains(t + u'_' + firstIdx));
    EXPECT_TRUE(idx.contains(t + QStringLiteral("__") + firstIdx));
}

// The table name becomes the suffix of the test name. Googletest requires such names to be unique
// and free of spaces or punctuation, so a second case for the same table would need another
// naming.
INSTANTIATE_TEST_SUITE_P(Tables, DBBirRebuildTest,
                         ::testing::Values(RebuildCase{"BirDivin", "tItem"}, RebuildCase{"Bir", "tNo"}),
                         [](const auto &i) { return std::string(i.param.table); });

TEST(DBBirThumbnail, CentreSquareOfAPicture)
{
    // A tall picture: blue top, green middle square, red bottom.
    QImage img(40, 100, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // The middle square of a 40 x 100 picture begins at row (100 - 40) / 2 = 30 and ends at row
    // 69, just the rows painted green here. A crop placed too high or too low would bring blue
    // into the corners that are probed.
    for (int y = 30; y < 70; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, y < 70 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
    const QImage t = QImage::fromData(BirThumbnailJPEG(img), "JPEG");
    ASSERT_EQ(t.size(), QSize(60, 60));
    for (QPoint p : {QPoint(2, 2), QPoint(57, 57), QPoint(30, 30)})
        EXPECT_GT(qGreen(t.pixel(p)), 200) << p.x() << "," << p.y();
    // A picture that could not be decoded arrives as a null image; both functions answer it with
    // an empty array.
    EXPECT_TRUE(BirThumbnailJPEG(QImage()).isEmpty());
    EXPECT_TRUE(BirPhotoJPEG(QImage()).isEmpty());
}

} // namespace

namespace {

TEST_F(DBBirTest, AFailingUpkeepLeavesTheFileAsItWas)
{
    {
        TFileDB db(file);
        // A key column cannot be added to an existing table: the upkeep fails.
        db.exec(QStringLiteral("CREATE TABLE BirLink (iBirKey INTEGER, tDoc TEXT)"));
        db.exec(QStringLiteral("INSERT INTO BirLink VALUES (1,'x')"));
    }
    // The connection is a temporary that ends with this statement, so it is not open while the
    // upkeep runs.
    const QStringList before = TFileDB(file).column(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
    EXPECT_THROW(Create_VadBir_sqlite(file, true, true), EVadDBError);
    TFileDB db(file);
    // The list holds BirLink's definition alone. It can be equal again only if whatever the upkeep
    // had created before it failed was undone with it.
    EXPECT_EQ(db.column(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")), before);
    EXPECT_EQ(db.value(QStringLiteral("SELECT tDoc FROM BirLink")).toString(), QStringLiteral("x"));
}

} // namespace
