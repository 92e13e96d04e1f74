// Backups and exchange archives that carry code of their own (triggers,
// views, generated columns) or keys and counters that break later saves are
// refused by the backup screen before anything is replaced or copied; an
// older backup the program wrote still restores.
#include "BackupTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "app/BirExport.h"
#include "core/CoreTestUtil.h"
#include "foundation/Lang.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtSql/QSqlError>
#include <QtTest/QTest>

using namespace backuptest;
using coretest::RedeclaredTable;

namespace {

// Each test starts from a live database holding Ann and Ben. A case's SQL is run by recordsWith on
// a copy, the copy's bytes go into BackupPath as an archive or a plain file, and restore or an
// import drives the real screen. The live database is therefore changed only by what the screen
// lets through, and that is what the tests check.
class AppBackupOutsideDB : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Ann', 1)"));
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Ben', 4)"));
        // Only the records item is on, so settings and the word base take no part in what is
        // restored or compared.
        soft->SysOp->BackupItem = {true, false, false};
    }
    // A copy of the record database as the program keeps it, changed by Sql.
    QByteArray recordsWith(const QStringList &Sql, const QString &Source = {})
    {
        // The name is reused by each call and must be free: VACUUM INTO refuses a file that
        // already has content, and QFile::copy does not overwrite.
        const QString file = dir.filePath(QStringLiteral("hostile.sqlite"));
        QFile::remove(file);
        if (Source.isEmpty()) {
            // VACUUM INTO writes a complete copy through the open connection, so the live database
            // need not be closed. With a Source the file is copied instead, which is how an
            // exported file is changed.
            QSqlQuery q(soft->VadDB->VadBirDB->Database());
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(file);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        } else {
            EXPECT_TRUE(QFile::copy(Source, file));
        }
        {
            // The connection has a block of its own so that it is closed and gone before the bytes
            // are read, and its name is free for the next call.
            TSQLDB conn(QStringLiteral("HostileFixture"));
            QSqlDatabase db = conn.Database();
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            // The SQLite driver runs one statement per exec, so a change of several steps comes as
            // a list, run in order on this one connection. A failing statement is reported with
            // its text and the loop goes on.
            for (const QString &s : Sql)
                EXPECT_TRUE(q.exec(s)) << q.lastError().text().toStdString() << " in " << s.toStdString();
            // An active statement would still hold the database when it is closed, so it is
            // released first.
            q.finish();
            db.close();
        }
        return readFile(file);
    }
    QMap<QString, QByteArray> dataFiles()
    {
        // The digest is taken with the database closed, so that it compares files at rest and not
        // a state with a write or journal still open. Code that needs the connection has to ask
        // VadBirDB for it again afterwards.
        soft->VadDB->CloseDB();
        QMap<QString, QByteArray> m = folderDigest(DocPath);
        soft->VadDB->OpenDB();
        return m;
    }
    static QByteArray png()
    {
        // The photo has to be a real image that can be decoded, since the upkeep makes a thumbnail
        // from it; arbitrary bytes would not do.
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return out;
    }
    // Older files lack the thumbnail column; the upkeep adds it and makes the thumbnails.
    QStringList olderLayoutWithPhoto()
    {
        // The statements are plain text with no bound values, so the photo is written as a hex
        // blob literal.
        return {QStringLiteral("ALTER TABLE Bir DROP COLUMN bPhotos"),
                QStringLiteral("UPDATE Bir SET bPhoto=x'%1' WHERE tName='Ann'").arg(QString::fromLatin1(png().toHex()))};
    }
    void restore(const QString &Name)
    {
        show(TBackupType::Restore);
        // The row is looked up by its text, so other files in the folder and the order of the list
        // do not matter.
        for (int i = 0; i < frame->RestoreFileListView->count(); ++i)
            if (frame->RestoreFileListView->item(i)->text() == Name)
                frame->RestoreFileListView->setCurrentRow(i);
        // OK acts on the selected row, so a wrong selection must stop here. The ASSERT leaves only
        // this helper; the calling test goes on and fails at its own checks.
        ASSERT_EQ(frame->RestoreFileListView->currentItem()->text(), Name);
        clickOk();
    }
    // A restore of the record database changed by Sql, in an archive or as
    // the plain file, is refused; the data files stay and the records work on.
    void expectRestoreRefused(const QStringList &Sql, bool PlainFile)
    {
        const QByteArray hostile = recordsWith(Sql);
        const QString name = PlainFile ? QStringLiteral("hostile.sqlite") : QStringLiteral("hostile.zip");
        if (PlainFile)
            writeFile(BackupPath + name, hostile);
        else
            writeZip(BackupPath + name, {{QStringLiteral("VadBir.sqlite"), hostile}});
        const auto before = dataFiles();
        restore(name);
        // Both parts are checked: the general failure text at the start and the particular reason
        // within it. An archive refused for some other cause, such as being unreadable, would not
        // pass.
        EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("RestoreError")))) << message().toStdString();
        EXPECT_TRUE(message().contains(Translate(QStringLiteral("OutsideDBForeign")))) << message().toStdString();
        dismiss();
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(dataFiles(), before);
        // The records work on as they were.
        exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Cy')"));
        exec(QStringLiteral("UPDATE Bir SET tMemo='m' WHERE tName='Ann'"));
        // This shows that no trigger got into the live database. With the deleting trigger the
        // insert of Cy would leave 1 of the three names; with the renaming one the update of Ann
        // would turn every name into x and leave 0.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName IN ('Ann','Ben','Cy')")), 3);
        // Cy and the archive are removed so that the next case starts again from Ann and Ben and
        // lists only its own file.
        exec(QStringLiteral("DELETE FROM Bir WHERE tName='Cy'"));
        QFile::remove(BackupPath + name);
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    }
};

TEST_F(AppBackupOutsideDB, RestoreRefusesADatabaseThatRunsCodeOfItsOwn)
{
    // Adding one person would delete all the others, so the loss would show only at the first save
    // after a restore.
    const QString deleteOthers =
        QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Bir BEGIN DELETE FROM Bir WHERE iKey<>new.iKey; END");
    const QString renameAll = QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON Bir BEGIN UPDATE Bir SET tName='x' "
                                             "WHERE tName<>'x'; END");
    struct Case {
        const char *what;
        QStringList sql;
        bool plainFile; // a record database chosen in place of an archive
    };
    // In the upkeep case the trigger is created last, so the fixture's own UPDATE of the photo
    // does not fire it and it waits for the one that stores the thumbnail. The generated column
    // takes no room in the file, yet each row read yields 1000000 bytes, so two people make
    // 2000000.
    const Case cases[] = {
        {"trigger on the next new person", {deleteOthers}, false},
        {"trigger on the next save", {renameAll}, true},
        {"trigger inside the restore's thumbnail upkeep", olderLayoutWithPhoto() << renameAll, false},
        {"generated column", {QStringLiteral("ALTER TABLE Bir ADD COLUMN gBig BLOB AS (zeroblob(1000000)) VIRTUAL")}, false},
        {"view", {QStringLiteral("CREATE VIEW Everyone AS SELECT * FROM Bir")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRestoreRefused(c.sql, c.plainFile);
    }
}

// Keys the database does not assign, or a counter with no room left: every
// later add or save of a person or a record would fail or overwrite another.
TEST_F(AppBackupOutsideDB, RestoreRefusesKeysAndCountersThatBreakLaterSaves)
{
    struct Case {
        const char *what;
        QStringList sql;
        bool plainFile;
    };
    // In SQLite only an INTEGER PRIMARY KEY of a rowid table is filled in by itself. A plain
    // INTEGER stays NULL, or 0 with that default, for each new row, and a WITHOUT ROWID table
    // rejects an insert that gives no key. With AUTOINCREMENT, a counter at 9223372036854775807,
    // the largest rowid, makes the next insert fail as if the database were full.
    const Case cases[] = {
        {"person key without primary key", RedeclaredTable("Bir", "INTEGER"), false},
        {"sub-record key without primary key", RedeclaredTable("BirDivin", "INTEGER DEFAULT 0"), true},
        {"person table without rowid", RedeclaredTable("Bir", "INTEGER PRIMARY KEY", "WITHOUT ROWID"), false},
        {"sub-record table without rowid", RedeclaredTable("BirDivin", "INTEGER PRIMARY KEY", "WITHOUT ROWID"), true},
        {"person counter at its maximum",
         {QStringLiteral("UPDATE sqlite_sequence SET seq=9223372036854775807 WHERE name='Bir'")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRestoreRefused(c.sql, c.plainFile);
    }
}

TEST_F(AppBackupOutsideDB, OlderBackupOfTheProgramStillRestores)
{
    writeZip(BackupPath + QStringLiteral("older.zip"), {{QStringLiteral("VadBir.sqlite"), recordsWith(olderLayoutWithPhoto())}});
    // Ben is deleted after the archive was made, so finding both names again proves that the
    // records came from it.
    exec(QStringLiteral("DELETE FROM Bir WHERE tName='Ben'"));
    restore(QStringLiteral("older.zip"));
    EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
    dismiss();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName IN ('Ann','Ben')")), 2);
    // The archived table had no bPhotos column, so the 1 is Ann's thumbnail made during the
    // restore. Ben has no photo; the length of a NULL is NULL and he is not counted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE length(bPhotos)>0")), 1);
}

// Backups and exchange archives of either layout (the thumbnail before the
// photo as this program writes them, or after it as earlier releases did)
// restore and import with their photos and thumbnails; the records file is
// then laid out with the thumbnail first, under the same names.
TEST_F(AppBackupOutsideDB, BackupsAndExchangeArchivesOfEitherLayoutKeepPhotos)
{
    // Photo and thumbnail get the same bytes, so one literal in withPhoto checks both columns, and
    // a thumbnail made anew instead of kept would show as a difference.
    const QByteArray photo = png();
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=?, bPhotos=? WHERE tName='Ann'"));
        q.addBindValue(photo);
        q.addBindValue(photo);
        ASSERT_TRUE(q.exec());
    }
    const int ann = count(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Ann'"));
    QString error;
    ASSERT_TRUE(BirExport(*soft->VadDB, {ann}, error)) << error.toStdString();
    const QString exported = dir.filePath(QStringLiteral("exported.sqlite"));
    // The exchange file is moved out of the documents folder and serves as the unchanged source
    // from which each layout's import archive is built.
    ASSERT_TRUE(QFile::rename(BirExportFileName(DocFolder()), exported));
    const QString withPhoto =
        QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Ann' AND bPhoto=x'%1' AND bPhotos=x'%1'").arg(QString::fromLatin1(photo.toHex()));
    // The connection is fetched at each call because a restore replaces the file under it. The
    // names come in table order, which is what the layouts differ in.
    const auto columns = [&] {
        QStringList r;
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT name FROM pragma_table_info('Bir')")));
        while (q.next())
            r << q.value(0).toString();
        return r;
    };
    const QStringList ownColumns = columns();
    // If the program's own table did not have the thumbnail first, the two layouts would not
    // differ as the loop needs.
    ASSERT_LT(ownColumns.indexOf(QStringLiteral("bPhotos")), ownColumns.indexOf(QStringLiteral("bPhoto")));
    // The value -2 means that no import has run. It is set again after each restore, since closing
    // the screen then also calls OnClose.
    int imported = -2;
    OnClose = [&] {
        if (frame->ModalResult == mrOk && soft->SysOp->LastBirModify && frame->Imported)
            imported = BirImport(*soft->VadDB, *frame->Imported, 1, error);
    };
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier layout" : "this layout");
        const QStringList layout = earlier ? coretest::EarlierBirLayout() : QStringList();
        writeZip(BackupPath + QStringLiteral("layout.zip"), {{QStringLiteral("VadBir.sqlite"), recordsWith(layout)}});
        exec(QStringLiteral("DELETE FROM Bir WHERE tName='Ben'"));
        restore(QStringLiteral("layout.zip"));
        EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
        dismiss();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName IN ('Ann','Ben')")), 2);
        EXPECT_EQ(count(withPhoto), 1);
        EXPECT_EQ(columns(), ownColumns);

        imported = -2;
        writeZip(BackupPath + QStringLiteral("VadBirExport.bir"),
                 {{QStringLiteral("VadBirExport.sqlite"), recordsWith(layout, exported)}});
        show(TBackupType::Import);
        clickOk();
        // The import runs from OnClose, which may come after clickOk has returned, so the test
        // waits for the value to change.
        ASSERT_TRUE(testutil::waitFor([&imported] { return imported != -2; }));
        EXPECT_EQ(imported, 1) << error.toStdString();
        // The import adds Ann under a new key beside the restored one, so 1 becomes 2.
        EXPECT_EQ(count(withPhoto), 2);
        // Only the imported Ann goes; the one with the original key stays. The next round copies
        // the live database and again expects exactly one Ann with her photo.
        exec(QStringLiteral("DELETE FROM Bir WHERE tName='Ann' AND iKey<>%1").arg(ann));
        QFile::remove(BackupPath + QStringLiteral("VadBirExport.bir"));
    }
}

TEST_F(AppBackupOutsideDB, BackupWithKeysWithoutAutoincrementStillRestores)
{
    // The program also writes its keys as plain rowids, without a counter table.
    const QString older = dir.filePath(QStringLiteral("plainkeys.sqlite"));
    Create_VadBir_sqlite(older, true, false);
    writeZip(BackupPath + QStringLiteral("plainkeys.zip"), {{QStringLiteral("VadBir.sqlite"), readFile(older)}});
    restore(QStringLiteral("plainkeys.zip"));
    EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
    dismiss();
    const int people = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    // The count equals that of the built file alone, so Ann and Ben were replaced and not merged
    // with its people.
    EXPECT_EQ(people, int(FreeBir().size()));
    // A new person gets a key of its own.
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Cy')"));
    // A NULL or repeated key would leave the count at people instead of people + 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT iKey) FROM Bir WHERE iKey IS NOT NULL")), people + 1);
}

TEST_F(AppBackupOutsideDB, ImportRefusesAnExchangeDatabaseThatRunsCodeOrBreaksSaves)
{
    const int ann = count(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Ann'"));
    // One attachment gives the table a row to carry into the export and a known count of 1 to
    // compare after each refusal.
    exec(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem) VALUES (%1, 'a')").arg(ann));
    QString error;
    ASSERT_TRUE(BirExport(*soft->VadDB, {ann}, error)) << error.toStdString();
    const QString exported = dir.filePath(QStringLiteral("exported.sqlite"));
    ASSERT_TRUE(QFile::rename(BirExportFileName(DocFolder()), exported));
    struct Case {
        const char *what;
        QStringList sql;
    };
    const Case cases[] = {
        {"attachment table as an endless view",
         {QStringLiteral("DROP TABLE BirAttach"),
          QStringLiteral("CREATE VIEW BirAttach AS WITH RECURSIVE r(iKey,iBirKey,tItem,tFileName,bAttach) AS "
                         "(SELECT 1,%1,'','',x'' UNION ALL SELECT iKey+1,iBirKey,'','',x'' FROM r) SELECT * FROM r")
              .arg(ann)}},
        {"generated column", {QStringLiteral("ALTER TABLE Bir ADD COLUMN gBig BLOB AS (zeroblob(1000000)) VIRTUAL")}},
        {"trigger", {QStringLiteral("CREATE TRIGGER t AFTER INSERT ON BirLink BEGIN DELETE FROM Bir; END")}},
        // Keys and counters that would break the saves after the import.
        {"person key without primary key", RedeclaredTable("Bir", "INTEGER")},
        {"attachment key without primary key", {QStringLiteral("PRAGMA foreign_keys=OFF"),
                                                 QStringLiteral("DROP TABLE BirAttach"),
                                                 QStringLiteral("CREATE TABLE BirAttach (iKey INTEGER, iBirKey INTEGER "
                                                                "DEFAULT 0, tItem NVARCHAR, tFileName NVARCHAR, bAttach BLOB)")}},
        {"sub-record table without rowid", RedeclaredTable("BirDivin", "INTEGER PRIMARY KEY", "WITHOUT ROWID")},
        {"attachment counter at its maximum",
         {QStringLiteral("UPDATE sqlite_sequence SET seq=9223372036854775807 WHERE name='BirAttach'")}},
    };
    int imported = -2;
    OnClose = [&] {
        if (frame->ModalResult == mrOk && soft->SysOp->LastBirModify && frame->Imported)
            imported = BirImport(*soft->VadDB, *frame->Imported, 1, error);
    };
    const int people = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeZip(BackupPath + QStringLiteral("VadBirExport.bir"),
                 {{QStringLiteral("VadBirExport.sqlite"), recordsWith(c.sql, exported)}});
        show(TBackupType::Import);
        clickOk();
        EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("ImportError")))) << message().toStdString();
        EXPECT_TRUE(message().contains(Translate(QStringLiteral("OutsideDBForeign")))) << message().toStdString();
        dismiss();
        // The test's own export was moved away above, so a file at this name could only be one
        // that the refused import left behind.
        EXPECT_FALSE(QFileInfo::exists(BirExportFileName(DocFolder())));
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
        // This is checked after Cancel, so that a close has had its chance to run OnClose; without
        // mrOk it must not import.
        EXPECT_EQ(imported, -2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), people);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BirAttach")), 1);
    }
}

} // namespace
