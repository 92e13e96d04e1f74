// Record export and import: the exchange database holds exactly the chosen
// people with their records; an import copies them under new keys into the
// shown group, in one transaction, from the exchange file it took out of its
// archive into a folder of its own, which goes with it.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "app/BackupArchive.h"
#include "app/BirExport.h"
#include "common/SQLiteHeapLimit.h"
#include "core/DBBir.h"
#include "foundation/HeldFolder.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QLocale>
#include <functional>

#include <QtSql/QSqlError>

namespace {

class AppBirExport : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        a = person(QStringLiteral("Alice"), 2);
        b = person(QStringLiteral("Bob"), 3);
        c = person(QStringLiteral("Carol"), 2);
        // Alice: two divinations (one with an attachment) and an attachment;
        // Carol: a divination, a gold record and an attachment; Bob: none.
        const qint64 d1 = insert(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (%1, 'a1')").arg(a));
        insert(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (%1, 'a2')").arg(a));
        insert(QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem, bAttach) VALUES (%1, 'da1', x'0102')").arg(d1));
        insert(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, bAttach) VALUES (%1, 'photo a', x'FFD8')").arg(a));
        const qint64 d3 = insert(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (%1, 'c1')").arg(c));
        insert(QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem) VALUES (%1, 'dc1')").arg(d3));
        const qint64 g = insert(QStringLiteral("INSERT INTO BirGold (iBirKey, tItem) VALUES (%1, 'g')").arg(c));
        insert(QStringLiteral("INSERT INTO BirGoldAttach (iGoldKey, tItem) VALUES (%1, 'ga')").arg(g));
        insert(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem) VALUES (%1, 'photo c')").arg(c));
        insert(QStringLiteral("INSERT INTO BirLink (iBirKey, iLinkBir) VALUES (%1, %2)").arg(a).arg(c));
    }
    qint64 person(const QString &Name, int Group)
    {
        return insert(QStringLiteral("INSERT INTO Bir (tName, iGroup, tTag) VALUES ('%1', %2, '7,9')").arg(Name).arg(Group));
    }
    qint64 insert(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
        return q.lastInsertId().toLongLong();
    }
    static QStringList column(const QSqlDatabase &Db, const QString &Sql)
    {
        QSqlQuery q(Db);
        EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QStringList local(const QString &Sql) { return column(soft->VadDB->VadBirDB->Database(), Sql); }
    QString exportFile() const { return BirExportFileName(DocFolder()); }
    // The exchange file as an import takes it: packed into an archive (the
    // export's screen then drops it), taken out into the import's folder and
    // checked there.
    std::unique_ptr<TImportStaging> staged()
    {
        const QString bir = dir.filePath(QStringLiteral("exchange.bir"));
        backuptest::writeZip(bir, {{QStringLiteral("VadBirExport.sqlite"), backuptest::readFile(exportFile())}});
        RemoveBirExportFile(DocFolder());
        QString why;
        std::unique_ptr<TImportStaging> s = ExtractExportArchive(bir, DocFolder(), why);
        EXPECT_TRUE(s) << why.toStdString();
        return s;
    }
    // The records file in Dir staged as the user's other set, as the import's screen stages it.
    std::unique_ptr<TImportStaging> stagedOther(const QString &Dir)
    {
        const TFolder folder = FolderAt(Dir);
        const TFolderFile file(folder, QStringLiteral("VadBir.sqlite"), TTrust::OwnFile);
        std::unique_ptr<TImportStaging> s =
            StageRecordsForImport(folder, QStringLiteral("VadBir.sqlite"), file, DocFolder(), error);
        EXPECT_TRUE(s) << error.toStdString();
        return s;
    }
    // The import of the exported file into Group; -2 when it could not be staged.
    int import(int Group, qint64 TimeLimitMs = OutsideDBTimeLimitMs)
    {
        const std::unique_ptr<TImportStaging> s = staged();
        return s ? BirImport(*soft->VadDB, *s, Group, error, TimeLimitMs) : -2;
    }

    qint64 a = 0, b = 0, c = 0;
    QString error;
};

TEST_F(AppBirExport, ExportHoldsOnlyTheChosenPeople)
{
    ASSERT_TRUE(BirExport(*soft->VadDB, {int(a), int(b)}, error)) << error.toStdString();
    ASSERT_EQ(CheckBackupDatabase(exportFile(), TOutsideKind::Records, error), TOutsideCheck::Ok) << error.toStdString();
    TSQLDB ex(QStringLiteral("ExportCheck"));
    QSqlDatabase db = ex.Database();
    db.setDatabaseName(exportFile());
    ASSERT_TRUE(db.open());
    EXPECT_EQ(column(db, QStringLiteral("SELECT tName FROM Bir ORDER BY iKey")),
              QStringList({QStringLiteral("Alice"), QStringLiteral("Bob")}));
    // The people keep their keys.
    EXPECT_EQ(column(db, QStringLiteral("SELECT iKey FROM Bir WHERE tName='Alice'")), QStringList{QString::number(a)});
    EXPECT_EQ(column(db, QStringLiteral("SELECT tItem FROM BirDivin ORDER BY iKey")),
              QStringList({QStringLiteral("a1"), QStringLiteral("a2")}));
    EXPECT_EQ(column(db, QStringLiteral("SELECT tItem FROM BirDivinAttach")), QStringList{QStringLiteral("da1")});
    EXPECT_EQ(column(db, QStringLiteral("SELECT tItem FROM BirAttach")), QStringList{QStringLiteral("photo a")});
    for (const char *empty : {"BirGold", "BirGoldAttach", "BirLink", "Selday", "SeldayAttach", "BirPlum"})
        EXPECT_EQ(column(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(empty))), QStringList{QStringLiteral("0")})
            << empty;
    db.close();
    // The record database is untouched.
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirDivin")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirLink")), QStringList{QStringLiteral("1")});
}

// A folder under the exchange file's name no longer stops every export: it is
// set aside untouched and the user told where.
TEST_F(AppBirExport, AFolderUnderTheExchangeFilesNameIsSetAsideAtTheExport)
{
    const QString file = exportFile();
    ASSERT_TRUE(QDir().mkpath(file));
    QFile inside(file + QStringLiteral("/inside.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("the user's");
    inside.close();
    QString notice;
    ASSERT_TRUE(BirExport(*soft->VadDB, {int(a)}, error, &notice)) << error.toStdString();
    const QString aside = file + QStringLiteral(".unusable");
    EXPECT_EQ(notice, VadFormat(Translate(QStringLiteral("ExchangeNameAside")),
                                {ShownPath(file).Words(), ShownPath(aside).Words()}));
    EXPECT_TRUE(QFileInfo(file).isFile());
    QFile kept(aside + QStringLiteral("/inside.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's"));
}

// An export that fails after a folder under the exchange file's name was set
// aside (here the records are closed) still says where the folder went.
TEST_F(AppBirExport, AFolderSetAsideIsSaidWhenTheExportThenFails)
{
    const QString file = exportFile();
    ASSERT_TRUE(QDir().mkpath(file));
    soft->VadDB->CloseDB();
    QString notice;
    EXPECT_FALSE(BirExport(*soft->VadDB, {int(a)}, error, &notice));
    const QString aside = file + QStringLiteral(".unusable");
    EXPECT_TRUE(QFileInfo(aside).isDir());
    EXPECT_TRUE(error.contains(VadFormat(Translate(QStringLiteral("ExchangeNameAside")),
                                         {ShownPath(file).Words(), ShownPath(aside).Words()})))
        << error.toStdString();
}

TEST_F(AppBirExport, ImportIntoTheShownGroupTwiceDoubles)
{
    ASSERT_TRUE(BirExport(*soft->VadDB, {int(a), int(b)}, error)) << error.toStdString();
    const QString kept = dir.filePath(QStringLiteral("kept.sqlite"));
    ASSERT_TRUE(QFile::copy(exportFile(), kept));
    const int before = local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt();

    EXPECT_EQ(import(5), 2) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ImportStagingDir(DocPath)));
    const QStringList fresh = local(QStringLiteral("SELECT iKey FROM Bir WHERE iGroup=5 ORDER BY iKey"));
    ASSERT_EQ(fresh.size(), 2);
    EXPECT_GT(fresh[0].toLongLong(), c);
    EXPECT_EQ(local(QStringLiteral("SELECT tName || ':' || tTag FROM Bir WHERE iGroup=5 ORDER BY iKey")),
              QStringList({QStringLiteral("Alice:7,9"), QStringLiteral("Bob:7,9")}));
    // Sub-records and attachments follow the new keys.
    EXPECT_EQ(local(QStringLiteral("SELECT tItem FROM BirDivin WHERE iBirKey=%1 ORDER BY iKey").arg(fresh[0])),
              QStringList({QStringLiteral("a1"), QStringLiteral("a2")}));
    EXPECT_EQ(local(QStringLiteral("SELECT a.tItem || hex(a.bAttach) FROM BirDivinAttach a JOIN BirDivin d ON a.iDivinKey=d.iKey "
                                   "WHERE d.iBirKey=%1").arg(fresh[0])),
              QStringList{QStringLiteral("da10102")});
    EXPECT_EQ(local(QStringLiteral("SELECT tItem FROM BirAttach WHERE iBirKey=%1").arg(fresh[0])),
              QStringList{QStringLiteral("photo a")});
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirDivin WHERE iBirKey=%1").arg(fresh[1])), QStringList{QStringLiteral("0")});

    // The same file again: everything twice, into group 1 this time.
    ASSERT_TRUE(QFile::copy(kept, exportFile()));
    EXPECT_EQ(import(1), 2);
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt(), before + 4);
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Alice' AND iGroup=1")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirDivin")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirDivinAttach")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirAttach")), QStringList{QStringLiteral("4")});

    // An exchange file of nobody: nothing is imported, and that is said.
    ASSERT_TRUE(BirExport(*soft->VadDB, {c + 1000}, error)) << error.toStdString();
    error.clear();
    EXPECT_EQ(import(1), 0);
    EXPECT_EQ(error, Translate(QStringLiteral("ImportNoPersons")));
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt(), before + 4);
}

// From the user's other set of records, a person already in the records in
// use is not added again: every saved field the same, whatever the group, the
// thumbnail (each copy makes its own) or where the photo is kept, and the
// same records below the row, whatever their keys and order. Another field,
// another photo, another tag, or any record of theirs that differs (a
// sub-record, an attachment of theirs or of a sub-record, a record twice)
// make another person, added with all they have. Values compare as SQLite
// compares them under the records' column types (an older file's integer and
// the records' equal real, its number kept as text). Persons are counted as
// multisets: each person here stands for one equal person there, so a person
// there more often than here comes as often as the difference. Blobs past the
// bound are compared without being held.
TEST_F(AppBirExport, TheOtherSetAddsOnlyThePersonsNotThereAlready)
{
    const auto sql = [](const QSqlDatabase &Db, const QString &Text) {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.exec(Text)) << Text.toStdString() << ": " << q.lastError().text().toStdString();
    };
    const QString records = DocPath + QStringLiteral("VadBir.sqlite");
    const QString pristine = dir.filePath(QStringLiteral("pristine.sqlite"));
    const QString otherDir = dir.filePath(QStringLiteral("other"));
    const QString other = otherDir + QStringLiteral("/VadBir.sqlite");
    ASSERT_TRUE(QDir().mkpath(otherDir));
    soft->VadDB->CloseDB();
    ASSERT_TRUE(QFile::copy(records, pristine));
    soft->VadDB->OpenDB();
    const QString pastBound = testutil::PastBoundBlobSQL('P');
    // Bob's photo past the bound, kept beside his row as the program keeps it.
    const auto bigPhotoBeside = [&](const QSqlDatabase &Db) {
        sql(Db, QStringLiteral("UPDATE Bir SET bPhoto=%1 WHERE tName='Bob'").arg(pastBound));
        MoveBirPhotoBeside(Db, b);
    };
    const QString besideRow = QStringLiteral("FROM BirAttach WHERE iBirKey=%1 AND tItem='bPhoto'").arg(b);

    // A picture past the bound on a sub-record of Carol's.
    const auto bigImage = [&](const QSqlDatabase &Db) {
        sql(Db, QStringLiteral("INSERT INTO BirGvDivin (iBirKey, tItem, bImage) VALUES (%1, 'gv', %2)").arg(c).arg(pastBound));
    };
    const QString aliceDivin = QStringLiteral("(SELECT iKey FROM BirDivin WHERE tItem='%1')");
    // Alice Times more, with all her records.
    const auto aliceAgain = [&](const QSqlDatabase &Db, int Times) {
        QStringList cols;
        const QSqlRecord rec = Db.record(QStringLiteral("Bir"));
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i) != QLatin1String("iKey"))
                cols << rec.fieldName(i);
        const QString copy = QStringLiteral("INSERT INTO Bir (%1) SELECT %1 FROM Bir WHERE iKey=%2").arg(cols.join(u','));
        for (int i = 0; i < Times; ++i) {
            sql(Db, copy.arg(a));
            sql(Db, QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, bAttach) VALUES (last_insert_rowid(), 'photo a', x'FFD8')"));
            sql(Db, QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) SELECT iBirKey, 'a2' FROM BirAttach WHERE iKey=last_insert_rowid()"));
            sql(Db, QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) SELECT iBirKey, 'a1' FROM BirDivin WHERE iKey=last_insert_rowid()"));
            sql(Db, QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem, bAttach) VALUES (last_insert_rowid(), 'da1', x'0102')"));
        }
    };
    // Column of Bir declared as an older file may declare it, with its values
    // stored as that file would store them.
    const auto olderType = [&](const QSqlDatabase &Db, const QString &Column, const QString &Type, const QString &Older) {
        sql(Db, QStringLiteral("PRAGMA writable_schema=ON"));
        sql(Db, QStringLiteral("UPDATE sqlite_schema SET sql=replace(sql, '%1 %2', '%1 %3') WHERE name='Bir'")
                    .arg(Column, Type, Older));
        sql(Db, QStringLiteral("PRAGMA writable_schema=OFF"));
        QSqlQuery q(Db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA schema_version")) && q.next());
        const int version = q.value(0).toInt();
        q.finish();
        sql(Db, QStringLiteral("PRAGMA schema_version=%1").arg(version + 1));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT type FROM pragma_table_info('Bir') WHERE name='%1'").arg(Column)) && q.next());
        ASSERT_EQ(q.value(0).toString(), Older);
        q.finish();
        sql(Db, QStringLiteral("UPDATE Bir SET %1=%1").arg(Column));
    };

    // records: the sub-records and attachments the persons added came with.
    struct Case {
        const char *what;
        std::function<void(const QSqlDatabase &)> here, there;
        int added, records;
    };
    const auto none = [](const QSqlDatabase &) {};
    const Case cases[] = {
        {"the same persons, one of them in another group here",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET iGroup=9 WHERE tName='Alice'")); }, none, 0, 0},
        {"a thumbnail made there only",
         none, [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET bPhotos=x'FFD8FFD9' WHERE tName='Bob'")); }, 0, 0},
        {"the same photo",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET bPhoto=x'0A0B0C' WHERE tName='Bob'")); }, none, 0, 0},
        {"another photo of the same length",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET bPhoto=x'0A0B0C' WHERE tName='Bob'")); },
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET bPhoto=x'0A0B0D' WHERE tName='Bob'")); }, 1, 0},
        {"one more divination there",
         none,
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (%1, 'b9')").arg(b));
             sql(Db, QStringLiteral("UPDATE Bir SET iDivinCount=1 WHERE tName='Bob'"));
         },
         1, 1},
        {"another tag", none, [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET tTag='7' WHERE tName='Alice'")); }, 1, 4},
        {"a new person, twice there",
         none,
         [&](const QSqlDatabase &Db) {
             for (int i = 0; i < 2; ++i)
                 sql(Db, QStringLiteral("INSERT INTO Bir (tName, iGroup, rBirDate) VALUES ('Dora', 4, 12345.5)"));
         },
         2, 0},
        {"a person twice there, once here", none, [&](const QSqlDatabase &Db) { aliceAgain(Db, 1); }, 1, 4},
        {"a person three times there, once here", none, [&](const QSqlDatabase &Db) { aliceAgain(Db, 2); }, 2, 8},
        {"a person twice here, once there", [&](const QSqlDatabase &Db) { aliceAgain(Db, 1); },
         [&](const QSqlDatabase &Db) {
             const QString copies = QStringLiteral("(SELECT iKey FROM Bir WHERE tName='Alice' AND iKey<>%1)").arg(a);
             sql(Db, QStringLiteral("DELETE FROM BirDivinAttach WHERE iDivinKey IN (SELECT iKey FROM BirDivin WHERE iBirKey IN %1)").arg(copies));
             for (const char *table : {"BirDivin", "BirAttach"})
                 sql(Db, QStringLiteral("DELETE FROM %1 WHERE iBirKey IN %2").arg(QLatin1String(table), copies));
             sql(Db, QStringLiteral("DELETE FROM Bir WHERE iKey IN %1").arg(copies));
         },
         0, 0},
        {"a person twice in both", [&](const QSqlDatabase &Db) { aliceAgain(Db, 1); }, none, 0, 0},
        {"an integer there, the equal real here",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET rBirDate=12345 WHERE tName='Alice'")); },
         [&](const QSqlDatabase &Db) {
             olderType(Db, QStringLiteral("rBirDate"), QStringLiteral("REAL"), QStringLiteral("INTEGER"));
             sql(Db, QStringLiteral("UPDATE Bir SET rBirDate=12345 WHERE tName='Alice'"));
         },
         0, 0},
        {"a number kept as text in a numeric column there",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET iSex=1 WHERE tName='Alice'")); },
         [&](const QSqlDatabase &Db) {
             olderType(Db, QStringLiteral("iSex"), QStringLiteral("INTEGER"), QStringLiteral("NVARCHAR"));
             sql(Db, QStringLiteral("UPDATE Bir SET iSex='1' WHERE tName='Alice'"));
         },
         0, 0},
        {"another number kept as text there",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET iSex=1 WHERE tName='Alice'")); },
         [&](const QSqlDatabase &Db) {
             olderType(Db, QStringLiteral("iSex"), QStringLiteral("INTEGER"), QStringLiteral("NVARCHAR"));
             sql(Db, QStringLiteral("UPDATE Bir SET iSex='2' WHERE tName='Alice'"));
         },
         1, 4},
        {"the same bytes that are no UTF-8 in a note in both",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET tNote=CAST(x'41FF42' AS TEXT) WHERE tName='Alice'")); },
         none, 0, 0},
        {"bytes there that are no UTF-8 where the records keep what Qt made of them",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET tNote=char(65, 65533, 66) WHERE tName='Alice'")); },
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("UPDATE Bir SET tNote=CAST(x'41FF42' AS TEXT) WHERE tName='Alice'"));
         },
         1, 4},
        {"an empty attachment there where the records keep none",
         none, [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE BirAttach SET bAttach=x'' WHERE tItem='photo c'")); },
         1, 5},
        {"an empty attachment in both",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE BirAttach SET bAttach=x'' WHERE tItem='photo c'")); },
         none, 0, 0},
        {"a photo's bytes kept as text there and as a blob here",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET bPhoto=x'0A0B0C' WHERE tName='Bob'")); },
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET bPhoto=CAST(bPhoto AS TEXT) WHERE tName='Bob'")); },
         1, 0},
        {"an attachment of a divination kept as text there",
         none,
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("UPDATE BirDivinAttach SET bAttach=CAST(bAttach AS TEXT) WHERE tItem='da1'"));
         },
         1, 4},
        {"a number there where the records keep its text",
         [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE Bir SET tTag='7' WHERE tName='Alice'")); },
         [&](const QSqlDatabase &Db) {
             olderType(Db, QStringLiteral("tTag"), QStringLiteral("TEXT"), QStringLiteral("INTEGER"));
             sql(Db, QStringLiteral("UPDATE Bir SET tTag=7 WHERE tName='Alice'"));
         },
         0, 0},
        {"a photo past the bound, beside its row here and in it there",
         bigPhotoBeside,
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("UPDATE Bir SET bPhoto=(SELECT bAttach %1) WHERE tName='Bob'").arg(besideRow));
             sql(Db, QStringLiteral("DELETE ") + besideRow);
         },
         0, 0},
        {"another photo past the bound of the same length",
         bigPhotoBeside,
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("UPDATE Bir SET bPhoto=%1 WHERE tName='Bob'").arg(testutil::PastBoundBlobSQL('Q')));
             sql(Db, QStringLiteral("DELETE ") + besideRow);
         },
         1, 0},
        {"another memo on a divination there, the counts the same",
         none, [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE BirDivin SET tMemo='read again' WHERE tItem='a2'")); },
         1, 4},
        {"other bytes in an attachment of a divination there",
         none, [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE BirDivinAttach SET bAttach=x'0103' WHERE tItem='da1'")); },
         1, 4},
        {"another file name on an attachment of the person there",
         none, [&](const QSqlDatabase &Db) { sql(Db, QStringLiteral("UPDATE BirAttach SET tFileName='a.jpg' WHERE tItem='photo a'")); },
         1, 4},
        {"an attachment under the person's other divination there",
         none,
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("UPDATE BirDivinAttach SET iDivinKey=%1 WHERE tItem='da1'").arg(aliceDivin.arg(QStringLiteral("a2"))));
         },
         1, 4},
        {"the same divinations in the other order there",
         none,
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("UPDATE BirDivin SET tItem=CASE tItem WHEN 'a1' THEN 'a2' ELSE 'a1' END WHERE iBirKey=%1").arg(a));
             sql(Db, QStringLiteral("UPDATE BirDivinAttach SET iDivinKey=%1 WHERE tItem='da1'").arg(aliceDivin.arg(QStringLiteral("a1"))));
         },
         0, 0},
        {"one divination twice there, two here",
         none,
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("UPDATE BirDivin SET tItem='a1' WHERE tItem='a2'"));
             sql(Db, QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem, bAttach) SELECT iKey, 'da1', x'0102' FROM "
                                    "BirDivin WHERE iBirKey=%1 AND iKey NOT IN (SELECT iDivinKey FROM BirDivinAttach)")
                     .arg(a));
         },
         1, 5},
        {"the same picture past the bound on a sub-record", bigImage, none, 0, 0},
        {"another picture past the bound of the same length on a sub-record",
         bigImage,
         [&](const QSqlDatabase &Db) {
             sql(Db, QStringLiteral("UPDATE BirGvDivin SET bImage=%1 WHERE tItem='gv'").arg(testutil::PastBoundBlobSQL('Q')));
         },
         1, 6},
        {"a new person with a divination, twice there",
         none,
         [&](const QSqlDatabase &Db) {
             for (int i = 0; i < 2; ++i) {
                 sql(Db, QStringLiteral("INSERT INTO Bir (tName, iGroup, iDivinCount) VALUES ('Dora', 4, 1)"));
                 sql(Db, QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (last_insert_rowid(), 'd')"));
                 sql(Db, QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem) VALUES (last_insert_rowid(), 'dd')"));
             }
         },
         2, 4},
    };
    // The records below the rows of the persons in Group, the photo kept beside a row aside.
    const auto recordsIn = [&](int Group) {
        const QString persons = QStringLiteral("(SELECT iKey FROM Bir WHERE iGroup=%1)").arg(Group);
        int n = local(QStringLiteral("SELECT COUNT(*) FROM BirAttach WHERE tItem<>'bPhoto' AND iBirKey IN %1").arg(persons))
                    .value(0)
                    .toInt();
        for (const char *kind : AttachTable) {
            const QString k = QLatin1String(kind);
            n += local(QStringLiteral("SELECT COUNT(*) FROM Bir%1 WHERE iBirKey IN %2").arg(k, persons)).value(0).toInt();
            n += local(QStringLiteral("SELECT COUNT(*) FROM Bir%1Attach WHERE i%1Key IN (SELECT iKey FROM Bir%1 WHERE iBirKey IN %2)")
                           .arg(k, persons))
                     .value(0)
                     .toInt();
        }
        return n;
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The records in use as they were, changed as the case has them here.
        soft->VadDB->CloseDB();
        for (const char *side : {"", "-journal", "-wal", "-shm"})
            QFile::remove(records + QLatin1String(side));
        ASSERT_TRUE(QFile::copy(pristine, records));
        soft->VadDB->OpenDB();
        QSqlDatabase here = soft->VadDB->VadBirDB->Database();
        ASSERT_NO_FATAL_FAILURE(k.here(here));
        // The other set: a copy, changed as the case has it there.
        QFile::remove(other);
        sql(here, QStringLiteral("VACUUM INTO '%1'").arg(other));
        int theirs = 0;
        {
            TSQLDB conn(QStringLiteral("OtherSet"));
            QSqlDatabase db = conn.Database();
            db.setDatabaseName(other);
            ASSERT_TRUE(db.open());
            ASSERT_NO_FATAL_FAILURE(k.there(db));
            theirs = column(db, QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt();
            db.close();
        }
        const int before = local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt();
        std::unique_ptr<TImportStaging> s = stagedOther(otherDir);
        ASSERT_TRUE(s);
        int present = -1;
        {
            testutil::TSQLiteHeapLimit limit(testutil::HeapBelowPhotoBound);
            EXPECT_EQ(BirImport(*soft->VadDB, *s, 5, error, OutsideDBTimeLimitMs, &present), k.added)
                << error.toStdString();
        }
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(present, theirs - k.added);
        EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt(), before + k.added);
        EXPECT_EQ(recordsIn(5), k.records);
        // Bob added with the divination he has there.
        const bool divination = QLatin1String(k.what) == QLatin1String("one more divination there");
        EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirDivin d JOIN Bir p ON d.iBirKey=p.iKey "
                                       "WHERE p.iGroup=5 AND d.tItem='b9'")),
                  QStringList{QString::number(int(divination))});
    }
}

// Persons alike in every field, told apart only by their records, as the
// user's own records may hold them: 2,000 such in the records in use and in
// the other set, each with a divination of its own, all stand there already;
// the first of them once more in the other set is added once, and a second
// import adds none.
TEST_F(AppBirExport, ThousandsOfPersonsSharingOneRowAreFoundThere)
{
    constexpr int twins = 2000;
    const auto addTwin = [](const QSqlDatabase &Db, int Divination) {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, tTag, iDivinCount) VALUES ('Twin', 2, '7,9', 1)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (last_insert_rowid(), 'd%1')")
                               .arg(Divination)));
    };
    QSqlDatabase here = soft->VadDB->VadBirDB->Database();
    ASSERT_TRUE(here.transaction());
    for (int k = 0; k < twins; ++k)
        ASSERT_NO_FATAL_FAILURE(addTwin(here, k));
    ASSERT_TRUE(here.commit());
    const int people = local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt();
    const QString otherDir = dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(otherDir));
    {
        QSqlQuery q(here);
        ASSERT_TRUE(q.exec(QStringLiteral("VACUUM INTO '%1/VadBir.sqlite'").arg(otherDir)));
        TSQLDB conn(QStringLiteral("OtherSet"));
        QSqlDatabase db = conn.Database();
        db.setDatabaseName(otherDir + QStringLiteral("/VadBir.sqlite"));
        ASSERT_TRUE(db.open());
        ASSERT_NO_FATAL_FAILURE(addTwin(db, 0));
        db.close();
    }
    struct Round {
        const char *what;
        int added, there;
    };
    for (const Round &r : {Round{"first import", 1, people}, Round{"second import", 0, people + 1}}) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<TImportStaging> s = stagedOther(otherDir);
        ASSERT_TRUE(s);
        // A query of the records read part way meanwhile, as a screen may leave one.
        QSqlQuery reading(here);
        ASSERT_TRUE(reading.exec(QStringLiteral("SELECT iKey FROM Bir")) && reading.next());
        int present = -1;
        EXPECT_EQ(BirImport(*soft->VadDB, *s, 5, error, OutsideDBTimeLimitMs, &present), r.added) << error.toStdString();
        EXPECT_EQ(present, r.there);
        EXPECT_EQ(local(QStringLiteral("SELECT d.tItem FROM BirDivin d JOIN Bir p ON d.iBirKey=p.iKey WHERE p.iGroup=5")),
                  QStringList{QStringLiteral("d0")});
    }
}

// A records file of an older release, without the indexes by which a
// person's records are found: its private copy gets them, the import counts
// as it does with them, and the file itself stays as it was.
TEST_F(AppBirExport, AnOtherSetWithoutIndexesImportsAsOneWithThem)
{
    const QString otherDir = dir.filePath(QStringLiteral("other"));
    const QString other = otherDir + QStringLiteral("/VadBir.sqlite");
    ASSERT_TRUE(QDir().mkpath(otherDir));
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("VACUUM INTO '%1'").arg(other)));
        TSQLDB conn(QStringLiteral("OtherSet"));
        QSqlDatabase db = conn.Database();
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        const QStringList indexes = column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));
        ASSERT_FALSE(indexes.isEmpty());
        QSqlQuery o(db);
        for (const QString &i : indexes)
            ASSERT_TRUE(o.exec(QStringLiteral("DROP INDEX \"%1\"").arg(i)));
        ASSERT_TRUE(o.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, iDivinCount) VALUES ('Dora', 4, 1)")));
        ASSERT_TRUE(o.exec(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (last_insert_rowid(), 'd')")));
        ASSERT_TRUE(o.exec(QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem) VALUES (last_insert_rowid(), 'dd')")));
        o.finish();
        db.close();
    }
    const QByteArray before = backuptest::readFile(other);
    const int people = local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt();
    std::unique_ptr<TImportStaging> s = stagedOther(otherDir);
    ASSERT_TRUE(s);
    int present = -1;
    EXPECT_EQ(BirImport(*soft->VadDB, *s, 5, error, OutsideDBTimeLimitMs, &present), 1) << error.toStdString();
    EXPECT_EQ(present, people);
    EXPECT_EQ(local(QStringLiteral("SELECT p.tName||':'||d.tItem||':'||a.tItem FROM Bir p JOIN BirDivin d ON d.iBirKey=p.iKey "
                                   "JOIN BirDivinAttach a ON a.iDivinKey=d.iKey WHERE p.iGroup=5")),
              QStringList{QStringLiteral("Dora:d:dd")});
    EXPECT_EQ(backuptest::readFile(other), before);
}

// Person by person the import gives back exactly what was exported: the
// photos byte for byte, each person's sub-records with their own attachments.
TEST_F(AppBirExport, ImportedPeopleEqualTheExportedOnes)
{
    QByteArray photo(200000, Qt::Uninitialized);
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = char(i * 7 + i / 251);
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=?, bPhotos=? WHERE iKey=?"));
    q.addBindValue(photo);
    q.addBindValue(photo.left(3000));
    q.addBindValue(b);
    ASSERT_TRUE(q.exec());
    const qint64 bd = insert(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (%1, 'b1')").arg(b));
    insert(QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem, bAttach) VALUES (%1, 'db1', x'AA')").arg(bd));
    insert(QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem, bAttach) VALUES (%1, 'db2', x'BB')").arg(bd));
    insert(QStringLiteral("INSERT INTO BirGold (iBirKey, tItem) VALUES (%1, 'bg')").arg(b));

    // One person's whole content, keys left out.
    auto content = [&](qint64 Key) {
        const QString k = QString::number(Key);
        QStringList out = local(QStringLiteral("SELECT tName||'|'||tTag||'|'||hex(bPhoto)||'|'||hex(bPhotos) FROM Bir WHERE iKey=") + k);
        out << local(QStringLiteral("SELECT tItem||hex(bAttach) FROM BirAttach WHERE iBirKey=%1 ORDER BY iKey").arg(k));
        for (const char *kind : {"Divin", "Gold"})
            out << local(QStringLiteral("SELECT d.tItem||':'||IFNULL((SELECT group_concat(a.tItem||hex(a.bAttach)) FROM "
                                        "(SELECT * FROM Bir%1Attach a WHERE a.i%1Key=d.iKey ORDER BY a.iKey) a),'') "
                                        "FROM Bir%1 d WHERE d.iBirKey=%2 ORDER BY d.iKey")
                             .arg(QLatin1String(kind), k));
        return out;
    };
    const QList<qint64> chosen{c, a, b};
    QList<QStringList> before;
    for (qint64 k : {a, b, c}) // the import goes by key
        before << content(k);
    ASSERT_TRUE(BirExport(*soft->VadDB, chosen, error)) << error.toStdString();
    ASSERT_EQ(import(7), 3) << error.toStdString();
    const QStringList fresh = local(QStringLiteral("SELECT iKey FROM Bir WHERE iGroup=7 ORDER BY iKey"));
    ASSERT_EQ(fresh.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(content(fresh[i].toLongLong()), before[i]);
    }
    EXPECT_TRUE(before[1].first().contains(QString::fromLatin1(photo.toHex().toUpper())));
}

// One records file as both sets, holding a person whose values a copy through
// Qt would change (BackupTestUtil's uneven person): two imports add nothing.
// Brought into empty records, the person is byte for byte the other set's:
// every column of every row of every table below, keys aside, of the same
// type and bytes.
TEST_F(AppBirExport, AnUnevenPersonIsByteForByteTheOtherSets)
{
    QSqlDatabase here = soft->VadDB->VadBirDB->Database();
    // Each table's rows in key order, each column but the keys and the
    // group (the import's choice) as typeof:hex.
    const auto content = [](const QSqlDatabase &Db) {
        QStringList out;
        for (const TVadBirTable &t : VadBirTables()) {
            const QString table = QLatin1String(t.Name);
            if (table != QLatin1String("Bir") && !table.startsWith(QLatin1String("Bir")))
                continue;
            if (table == QLatin1String("BirLink"))
                continue;
            QStringList cols;
            for (const QString &c : column(Db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
                if (!QStringList{QStringLiteral("iKey"), QLatin1String(t.KeyColumn), QStringLiteral("iBirKey"),
                                 QStringLiteral("iGroup")}
                         .contains(c))
                    cols << QStringLiteral("typeof(%1)||':'||hex(%1)").arg(c);
            out << table + u'=' +
                       column(Db, QStringLiteral("SELECT %1 FROM %2 ORDER BY iKey").arg(cols.join(QStringLiteral("||','||")), table))
                           .join(u'|');
        }
        return out;
    };
    const auto emptied = [&] {
        for (const TVadBirTable &t : VadBirTables())
            insert(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t.Name)));
    };
    const QString otherDir = dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(otherDir));
    for (const QString &s : backuptest::unevenPersonSQL(QStringLiteral("Uneven")))
        insert(s);
    insert(QStringLiteral("VACUUM INTO '%1/VadBir.sqlite'").arg(otherDir));
    QStringList source;
    {
        TSQLDB conn(QStringLiteral("OtherSet"));
        QSqlDatabase theirs = conn.Database();
        theirs.setDatabaseName(otherDir + QStringLiteral("/VadBir.sqlite"));
        ASSERT_TRUE(theirs.open());
        source = content(theirs);
        theirs.close();
    }
    ASSERT_TRUE(source.join(QString()).contains(QLatin1String("text:FFD8FFE0"))) << "no photo kept as text";

    const int persons = local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt();
    for (const char *round : {"first import", "second import"}) {
        SCOPED_TRACE(round);
        std::unique_ptr<TImportStaging> s = stagedOther(otherDir);
        ASSERT_TRUE(s);
        int present = -1;
        EXPECT_EQ(BirImport(*soft->VadDB, *s, 2, error, OutsideDBTimeLimitMs, &present), 0) << error.toStdString();
        EXPECT_EQ(present, persons);
        EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM Bir")).value(0).toInt(), persons);
    }

    emptied();
    ASSERT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirAttach")), QStringList{QStringLiteral("0")});
    std::unique_ptr<TImportStaging> s = stagedOther(otherDir);
    ASSERT_TRUE(s);
    EXPECT_EQ(BirImport(*soft->VadDB, *s, 2, error), persons) << error.toStdString();
    const QStringList copy = content(here);
    ASSERT_EQ(copy.size(), source.size());
    for (qsizetype i = 0; i < source.size(); ++i)
        EXPECT_EQ(copy[i].toStdString(), source[i].toStdString());
}

// Persons whose photo or thumbnail is past the byte bound, as an archive may
// bring them: the import copies them byte for byte without holding such a
// blob in memory (SQLite's heap kept below its size), with their records.
TEST_F(AppBirExport, BlobsPastTheBoundAreImportedUntouched)
{
    struct Case {
        qint64 key;
        QString photo, thumb; // SQL of the values
    };
    const Case cases[] = {
        {a, testutil::PastBoundBlobSQL('P'), QStringLiteral("x'FFD8FFD9'")},
        {b, QStringLiteral("x'0A0B0C'"), testutil::PastBoundBlobSQL('T')},
        {c, QStringLiteral("zeroblob(300000)"), QStringLiteral("NULL")},
    };
    for (const Case &p : cases)
        insert(QStringLiteral("UPDATE Bir SET bPhoto=%1, bPhotos=%2 WHERE iKey=%3").arg(p.photo, p.thumb).arg(p.key));
    ASSERT_TRUE(BirExport(*soft->VadDB, {a, b, c}, error)) << error.toStdString();
    {
        const std::unique_ptr<TImportStaging> s = staged();
        ASSERT_TRUE(s);
        testutil::TSQLiteHeapLimit limit(testutil::HeapBelowPhotoBound);
        ASSERT_EQ(BirImport(*soft->VadDB, *s, 7, error), 3) << error.toStdString();
    }
    // A photo past the bound lies beside the person's row (so that a save
    // never rewrites it), every other blob in the row. Imported again from
    // an archive of ours, where the photo lies beside its row, it stays so.
    for (const int group : {7, 8}) {
        SCOPED_TRACE(group);
        const QStringList fresh = local(QStringLiteral("SELECT iKey FROM Bir WHERE iGroup=%1 ORDER BY iKey").arg(group));
        ASSERT_EQ(fresh.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QString row = QStringLiteral(" FROM Bir WHERE iKey=") + fresh[i];
            const QString beside = QStringLiteral("(SELECT bAttach FROM BirAttach WHERE iBirKey=%1 AND tItem='bPhoto')").arg(fresh[i]);
            EXPECT_EQ(local(QStringLiteral("SELECT coalesce(%1, bPhoto) IS %2").arg(beside, cases[i].photo) + row),
                      QStringList{QStringLiteral("1")});
            EXPECT_EQ(local(QStringLiteral("SELECT coalesce(length(bPhoto),0)=0") + row), QStringList{i == 0 ? QStringLiteral("1") : QStringLiteral("0")});
            EXPECT_EQ(local(QStringLiteral("SELECT bPhotos IS %1").arg(cases[i].thumb) + row), QStringList{QStringLiteral("1")});
            EXPECT_EQ(local(QStringLiteral("SELECT tName") + row), local(QStringLiteral("SELECT tName FROM Bir WHERE iKey=%1").arg(cases[i].key)));
        }
        // Alice's records came along.
        EXPECT_EQ(local(QStringLiteral("SELECT tItem FROM BirDivin WHERE iBirKey=%1 ORDER BY iKey").arg(fresh[0])),
                  (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));
        if (group == 7) {
            QList<qint64> keys;
            for (const QString &k : fresh)
                keys << k.toLongLong();
            ASSERT_TRUE(BirExport(*soft->VadDB, keys, error)) << error.toStdString();
            const std::unique_ptr<TImportStaging> s = staged();
            ASSERT_TRUE(s);
            testutil::TSQLiteHeapLimit limit(testutil::HeapBelowPhotoBound);
            ASSERT_EQ(BirImport(*soft->VadDB, *s, 8, error), 3) << error.toStdString();
        }
    }
}

// A failed import changes nothing in the records, and the import's folder
// goes with its exchange file: a rule of the records broken part way, an
// exchange file damaged after its check.
TEST_F(AppBirExport, FailedImportChangesNothingAndDropsTheFile)
{
    const QStringList people = local(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    struct Case {
        const char *what;
        std::function<void(const QString &Exchange)> spoil; // once staged
        const char *said;                                   // a part of the error
    };
    const Case cases[] = {
        // A rule of the record database that Carol's gold record breaks, after Alice is in.
        {"refused part way",
         [&](const QString &) { insert(QStringLiteral("CREATE TRIGGER NoGold BEFORE INSERT ON BirGold BEGIN SELECT RAISE(ABORT, 'refused'); END")); },
         "refused"},
        {"no database",
         [&](const QString &Exchange) {
             QFile f(Exchange);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("<html>not a database</html>");
         },
         ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(BirExport(*soft->VadDB, {int(a), int(c)}, error)) << error.toStdString();
        std::unique_ptr<TImportStaging> s = staged();
        ASSERT_TRUE(s);
        k.spoil(s->File());
        EXPECT_EQ(BirImport(*soft->VadDB, *s, 5, error), -1);
        EXPECT_TRUE(error.contains(QLatin1String(k.said))) << error.toStdString();
        s.reset();
        EXPECT_FALSE(QFileInfo::exists(ImportStagingDir(DocPath)));
        EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM Bir")), people);
        EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM BirDivin")), QStringList{QStringLiteral("3")});
        insert(QStringLiteral("DROP TRIGGER IF EXISTS NoGold"));
    }
}

TEST_F(AppBirExport, ImportStopsAtItsTimeLimit)
{
    ASSERT_TRUE(BirExport(*soft->VadDB, {int(a), int(c)}, error)) << error.toStdString();
    const QStringList people = local(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    // No time left: the first statement on the exchange database stops.
    EXPECT_EQ(import(5, 0), -1);
    EXPECT_EQ(error, Translate(QStringLiteral("OutsideDBTimeOut")));
    EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM Bir")), people);
    // In time it goes through.
    ASSERT_TRUE(BirExport(*soft->VadDB, {int(a), int(c)}, error)) << error.toStdString();
    EXPECT_EQ(import(5), 2) << error.toStdString();
}

// A disk too full for the import: refused before anything is copied when the
// free space is less than the exchange file, and in the interface's words when
// the disk fills part way (SQLite's "database or disk is full", played by a
// page limit on the records). The import's folder goes in both cases.
TEST_F(AppBirExport, ImportOnAFullDiskSaysSoAndDropsTheFile)
{
    // Alice's picture needs pages the records do not have free.
    insert(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, bAttach) VALUES (%1, 'big', randomblob(262144))").arg(a));
    const QStringList people = local(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    struct Case {
        const char *what;
        qint64 free;     // bytes the documents folder has left; -2: the real figure
        bool pageLimit;  // the records cannot grow by a page
    };
    for (const Case &k : {Case{"less free space than the exchange file", 4096, false},
                          Case{"no free space at all", 0, false},
                          Case{"the disk fills part way", -2, true}}) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(BirExport(*soft->VadDB, {int(a), int(c)}, error)) << error.toStdString();
        std::unique_ptr<TImportStaging> s = staged();
        ASSERT_TRUE(s);
        const qint64 size = QFileInfo(s->File()).size();
        ASSERT_GT(size, k.free);
        if (k.free >= -1)
            FolderBytesFreeHook = [free = k.free](const QString &) { return free; };
        if (k.pageLimit) {
            const QString pages = local(QStringLiteral("PRAGMA page_count")).value(0);
            local(QStringLiteral("PRAGMA max_page_count=") + pages);
        }
        error.clear();
        EXPECT_EQ(BirImport(*soft->VadDB, *s, 5, error), -1);
        s.reset();
        FolderBytesFreeHook = nullptr;
        local(QStringLiteral("PRAGMA max_page_count=1073741823"));
        if (k.pageLimit)
            EXPECT_EQ(error, Translate(QStringLiteral("DiskFull")));
        else
            EXPECT_EQ(error, VadFormat(Translate(QStringLiteral("ImportNoRoom")),
                                       {QLocale::system().formattedDataSize(size),
                                        QLocale::system().formattedDataSize(k.free)}));
        EXPECT_FALSE(error.contains(QStringLiteral("database or disk"))) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ImportStagingDir(DocPath)));
        EXPECT_EQ(local(QStringLiteral("SELECT COUNT(*) FROM Bir")), people);
    }
}

} // namespace
