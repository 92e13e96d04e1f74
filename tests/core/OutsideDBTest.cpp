// Databases from outside: a record database or word base is taken only with
// the program's own schema; anything that would run code of its own is refused
// before a statement of it runs, and reading stops at the time limit.
#include "CoreTestUtil.h"
#include "core/DBBir.h"
#include "core/OutsideDB.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using coretest::RedeclaredTable;
using coretest::TFileDB;

namespace {

// Each test gets a fresh temporary directory, builds small databases in it and hands their paths
// to the check. The builder methods hold their TFileDB as a local, so that object is gone before
// the check opens the same file.
class CoreOutsideDB : public ::testing::Test {
protected:
    // A record database as the program builds it, then changed by Sql.
    QString records(const QStringList &Sql)
    {
        // The counter goes up before use and is shared with words(), so no two files of a test
        // have the same name: r1.sqlite, then r2.sqlite. A changed file is not reused by the next
        // case.
        const QString file = dir.filePath(QStringLiteral("r%1.sqlite").arg(++serial));
        Create_VadBir_sqlite(file, true, true);
        TFileDB db(file);
        // Statements run in list order, which matters where one depends on another, such as
        // dropping an index before its column.
        for (const QString &s : Sql)
            db.exec(s);
        return file;
    }
    // A word base of the generator's table, then changed by Sql.
    QString words(const QStringList &Sql)
    {
        const QString file = dir.filePath(QStringLiteral("w%1.sqlite").arg(++serial));
        TFileDB db(file);
        db.exec(QStringLiteral("CREATE TABLE Word (iUnicode INTEGER PRIMARY KEY, iStroke INTEGER DEFAULT 0, "
                               "tPinyin TEXT DEFAULT '', bGlyph BLOB DEFAULT x'')"));
        // An empty list leaves the table without rows, which is what the "no word" case needs.
        for (const QString &s : Sql)
            db.exec(s);
        return file;
    }
    TOutsideCheck check(const QString &File, TOutsideKind Kind)
    {
        // Cleared first, so that the text printed with a failure belongs to this file and not to
        // an earlier one.
        detail.clear();
        // Every call starts its own deadline; a slow case does not use up the time of those after
        // it.
        return CheckOutsideDB(File, Kind, QDeadlineTimer(OutsideDBTimeLimitMs), detail);
    }

    // QTemporaryDir deletes the directory with its contents when the fixture is destroyed after
    // the test.
    QTemporaryDir dir;
    int serial = 0;
    QString detail;
};

// Each row alters a newly built database in one respect and names the expected verdict. The Ok
// rows mark how far a file may differ: missing columns, renamed plain indexes and keys without
// AUTOINCREMENT still pass.
TEST_F(CoreOutsideDB, RecordDatabaseSchemaMustBeTheProgramsOwn)
{
    using C = TOutsideCheck;
    struct Case {
        const char *what;
        QStringList sql;
        C expected;
    };
    // SQLite will not drop a column that an index uses, hence the order in "older layout". In the
    // counter rows 9223372036854775807 is the largest 64-bit key; 9223372036854775000 leaves only
    // 807 more and is refused, while 4000000000, though beyond 32 bits, passes. "Key at the
    // maximum" removes the counter row, so only the stored key itself can give the file away.
    const Case cases[] = {
        {"as built", {}, C::Ok},
        // An older file: a column and its index not there yet, indexes under older names.
        {"older layout",
         {QStringLiteral("DROP INDEX Bir_tEName"), QStringLiteral("ALTER TABLE Bir DROP COLUMN tEName"),
          QStringLiteral("DROP INDEX Bir_tName"), QStringLiteral("CREATE INDEX Bir__tName ON Bir (tName)")},
         C::Ok},
        {"trigger on insert",
         {QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Bir BEGIN DELETE FROM Bir WHERE iKey<>new.iKey; END")},
         C::ForeignSchema},
        {"trigger on update",
         {QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON Bir BEGIN UPDATE Bir SET tName='x' WHERE tName<>'x'; END")},
         C::ForeignSchema},
        {"view", {QStringLiteral("CREATE VIEW v AS SELECT * FROM Bir")}, C::ForeignSchema},
        {"attachment table as an endless view",
         {QStringLiteral("DROP TABLE BirAttach"),
          QStringLiteral("CREATE VIEW BirAttach AS WITH RECURSIVE r(iKey,iBirKey,tItem,tFileName,bAttach) AS "
                         "(SELECT 1,1,'','',x'' UNION ALL SELECT iKey+1,1,'','',x'' FROM r) SELECT * FROM r")},
         C::ForeignSchema},
        {"generated column",
         {QStringLiteral("ALTER TABLE Bir ADD COLUMN gBig BLOB AS (zeroblob(100000000)) VIRTUAL")}, C::ForeignSchema},
        {"column the program lacks", {QStringLiteral("ALTER TABLE Bir ADD COLUMN tOther TEXT")}, C::ForeignSchema},
        {"default computed on insert",
         {QStringLiteral("DROP INDEX BirLink_iBirKey"), QStringLiteral("DROP TABLE BirLink"),
          QStringLiteral("CREATE TABLE BirLink (iKey INTEGER PRIMARY KEY, iBirKey INTEGER DEFAULT 0, "
                         "iLinkBir INTEGER DEFAULT 0, tDoc NVARCHAR DEFAULT (hex(randomblob(1000000))))")},
         C::ForeignSchema},
        {"check",
         {QStringLiteral("DROP TABLE Selday"),
          QStringLiteral("CREATE TABLE Selday (iKey INTEGER PRIMARY KEY, tItem NVARCHAR CHECK (length(tItem) < 2))")},
         C::ForeignSchema},
        {"reference of its own",
         {QStringLiteral("DROP TABLE SeldayAttach"),
          QStringLiteral("CREATE TABLE SeldayAttach (iKey INTEGER PRIMARY KEY, "
                         "iSeldayKey INTEGER REFERENCES Bir(iKey) ON DELETE CASCADE)")},
         C::ForeignSchema},
        {"expression index", {QStringLiteral("CREATE INDEX x ON Bir (length(zeroblob(iKey)))")}, C::ForeignSchema},
        {"partial index", {QStringLiteral("CREATE INDEX x ON Bir (tName) WHERE iGroup > 1")}, C::ForeignSchema},
        {"unique index", {QStringLiteral("CREATE UNIQUE INDEX x ON Bir (tName)")}, C::ForeignSchema},
        {"table the program lacks", {QStringLiteral("CREATE TABLE Other (a)")}, C::ForeignSchema},
        {"virtual table", {QStringLiteral("CREATE VIRTUAL TABLE Other USING fts5(a)")}, C::ForeignSchema},
        {"no person table", {QStringLiteral("DROP TABLE Bir")}, C::Unreadable},
        // Keys: each the rowid of its table, as the program declares them, or adds break later.
        {"keys without AUTOINCREMENT, as older files", RedeclaredTable("Bir", "INTEGER PRIMARY KEY"), C::Ok},
        {"person key without primary key", RedeclaredTable("Bir", "INTEGER"), C::ForeignSchema},
        {"sub-record key without primary key", RedeclaredTable("BirDivin", "INTEGER DEFAULT 0"), C::ForeignSchema},
        {"person table without rowid", RedeclaredTable("Bir", "INTEGER PRIMARY KEY", "WITHOUT ROWID"),
         C::ForeignSchema},
        {"sub-record table without rowid", RedeclaredTable("BirDivin", "INTEGER PRIMARY KEY", "WITHOUT ROWID"),
         C::ForeignSchema},
        {"key of another type", RedeclaredTable("Bir", "INT PRIMARY KEY"), C::ForeignSchema},
        {"descending key", RedeclaredTable("BirLink", "INTEGER PRIMARY KEY DESC"), C::ForeignSchema},
        // Counters: room for the next keys.
        {"counter with room", {QStringLiteral("UPDATE sqlite_sequence SET seq=4000000000 WHERE name='Bir'")}, C::Ok},
        {"counter at its maximum",
         {QStringLiteral("UPDATE sqlite_sequence SET seq=9223372036854775807 WHERE name='Bir'")}, C::ForeignSchema},
        {"counter near its maximum",
         {QStringLiteral("UPDATE sqlite_sequence SET seq=9223372036854775000 WHERE name='Bir'")}, C::ForeignSchema},
        {"counter as text", {QStringLiteral("UPDATE sqlite_sequence SET seq='x' WHERE name='Bir'")}, C::ForeignSchema},
        {"key at the maximum",
         {QStringLiteral("INSERT INTO BirDivin (iKey, iBirKey) VALUES (9223372036854775807, 1)"),
          QStringLiteral("DELETE FROM sqlite_sequence WHERE name='BirDivin'")},
         C::ForeignSchema},
    };
    // The check runs before the message is put together, so detail already holds the text for this
    // case when a failure prints it.
    for (const Case &c : cases)
        EXPECT_EQ(check(records(c.sql), TOutsideKind::Records), c.expected) << c.what << ": " << detail.toStdString();
}

TEST_F(CoreOutsideDB, WordBaseNeedsItsTableAndAWord)
{
    using C = TOutsideCheck;
    // The rows that expect ForeignSchema carry this word too; without it they could fail for want
    // of words and prove nothing about the schema.
    const QString one = QStringLiteral("INSERT INTO Word (iUnicode, iStroke) VALUES (26159, 9)");
    struct Case {
        const char *what;
        QStringList sql;
        C expected;
    };
    // "No word" is the program's own table left empty: its schema passes, yet the verdict is
    // NoWords and not Ok.
    const Case cases[] = {
        {"one word", {one}, C::Ok},
        {"no word", {}, C::NoWords},
        {"trigger", {one, QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON Word BEGIN DELETE FROM Word; END")},
         C::ForeignSchema},
        {"generated column", {one, QStringLiteral("ALTER TABLE Word ADD COLUMN g AS (zeroblob(9)) VIRTUAL")},
         C::ForeignSchema},
        {"other table", {one, QStringLiteral("CREATE TABLE Bir (iKey)")}, C::ForeignSchema},
    };
    // Each case goes through words(), so its statements act on a table that matches the program's
    // before they change it.
    for (const Case &c : cases)
        EXPECT_EQ(check(words(c.sql), TOutsideKind::WordBase), c.expected) << c.what << ": " << detail.toStdString();

    // A record database, junk and a table without its key column are no word base.
    EXPECT_EQ(check(records({}), TOutsideKind::WordBase), C::Unreadable);
    const QString junk = dir.filePath(QStringLiteral("junk.sqlite"));
    {
        // The block ends the QFile before the check; its destructor closes the file, which flushes
        // the text to disk.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("junk junk junk junk");
    }
    EXPECT_EQ(check(junk, TOutsideKind::WordBase), C::Unreadable);
    // The table has the right name and one row, so the verdict must come from the missing key
    // column: Unreadable, not NoWords.
    const QString keyless = dir.filePath(QStringLiteral("keyless.sqlite"));
    {
        TFileDB db(keyless);
        db.exec(QStringLiteral("CREATE TABLE Word (a INTEGER)"));
        db.exec(QStringLiteral("INSERT INTO Word VALUES (1)"));
    }
    EXPECT_EQ(check(keyless, TOutsideKind::WordBase), C::Unreadable);
}

// Opens the file through TOutsideDB directly and skips CheckOutsideDB, which would refuse it for
// the view. What is tested here is the connection's own protection, which has to hold without the
// schema check.
TEST_F(CoreOutsideDB, OutsideConnectionRunsNothingOfTheFileAndStopsAtTheLimit)
{
    // Even where a check let one through, the connection runs no trigger and reads no view.
    const QString file = records({QStringLiteral("CREATE VIEW v AS SELECT 1")});
    TOutsideDB db(QStringLiteral("OutsideTest"));
    QString error;
    ASSERT_TRUE(db.Open(file, QDeadlineTimer(OutsideDBTimeLimitMs), error)) << error.toStdString();
    {
        // The query lives in an inner block so that it is destroyed before the connection is
        // closed below; Qt wants no query left active on a connection being closed.
        QSqlQuery q(db.Database());
        EXPECT_FALSE(q.exec(QStringLiteral("SELECT * FROM v")));
        EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM Bir"))); // read-only
        // An ordinary read of a real table must still work, or the two refusals above could come
        // from a connection that runs nothing at all.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir")) && q.next());
        // Create_VadBir_sqlite supplied these 30 rows; finding all of them also shows that the
        // DELETE removed none.
        EXPECT_EQ(q.value(0).toInt(), 30);
    }
    // The refused statements must not count as a timeout: they failed by rule, well within the
    // limit.
    EXPECT_FALSE(db.TimedOut());
    db.Database().close();

    // With the time spent, the first long statement stops and the check says so.
    EXPECT_EQ(CheckOutsideDB(records({}), TOutsideKind::Records, QDeadlineTimer(0), detail), TOutsideCheck::TimedOut);
}

} // namespace
