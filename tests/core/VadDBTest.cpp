#include "CoreTestUtil.h"
#include "common/SQLiteHeapLimit.h"
#include "common/TestUtil.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/DBBir.h"
#include "core/DBFiles.h"
#include "engines/FateBase.h"
#include "foundation/Lang.h"
#include "foundation/XML.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

using coretest::TFileDB;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class VadDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(dir.filePath(QStringLiteral("doc")));
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
        docDir = dir.filePath(QStringLiteral("doc")) + u'/';
        vdb.Doc = &ProgramFolder(docDir);
        vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
    }
    QString doc(const QString &name) const { return docDir + name; }
    QStringList docFiles() const { return QDir(docDir).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    QString docDir;
    TVadDB vdb;
};

// ---- statements and queries ----

TEST_F(VadDBTest, GetSQLDataTellsQueriesFromStatementsByWhatTheyReturn)
{
    vdb.OpenDB();
    TSQLDB *db = vdb.VadBirDB.get();
    ASSERT_TRUE(db->Connected());
    TSQLDataSet ds;
    // Small letters are a query too.
    ASSERT_TRUE(GetSQLData(db, ds, QStringLiteral("select tName from Bir order by iKey")));
    ASSERT_TRUE(SQLDataNotEmpty(ds));
    EXPECT_FALSE(ds->value(0).toString().isEmpty());
    // A statement whose text holds "SELECT " runs as a statement and returns no data set.
    TSQLDataSet ds2;
    ASSERT_TRUE(GetSQLData(db, ds2, QStringLiteral("INSERT INTO Selday (tItem) SELECT tName FROM Bir WHERE iKey<=2")));
    EXPECT_FALSE(ds2);
    EXPECT_EQ(TFileDB(doc(QStringLiteral("VadBir.sqlite"))).value(QStringLiteral("SELECT COUNT(*) FROM Selday")).toInt(), 2);
    // A query without rows stands on nothing.
    ASSERT_TRUE(GetSQLData(db, ds, QStringLiteral("SELECT * FROM Bir WHERE iKey=0")));
    EXPECT_FALSE(SQLDataNotEmpty(ds));
    // A query that cannot run frees the data set.
    EXPECT_FALSE(GetSQLData(db, ds, QStringLiteral("SELECT * FROM NoSuchTable")));
    EXPECT_FALSE(ds);
    // A failing statement reaches the caller, whether it fails running or preparing;
    // one that cannot be prepared is a query when its text holds "SELECT ".
    EXPECT_THROW(GetSQLData(db, ds, QStringLiteral("INSERT INTO Bir (iKey) VALUES (1)")), EVadDBError);
    EXPECT_THROW(GetSQLData(db, ds, QStringLiteral("UPDATE NoSuchTable SET a=1")), EVadDBError);
    EXPECT_THROW(GetSQLData(db, ds, QStringLiteral("DELETE FROM NoSuchTable")), EVadDBError);
    EXPECT_THROW(GetSQLData(db, ds, QStringLiteral("NOT SQL AT ALL")), EVadDBError);
    EXPECT_FALSE(GetSQLData(db, ds, QStringLiteral("INSERT INTO NoSuchTable SELECT 1")));
    EXPECT_THROW(SQLDBExec(db, QStringLiteral("UPDATE NoSuchTable SET a=1")), EVadDBError);
    // A closed connection: true, data set untouched.
    TSQLDBPtr closed;
    SQLDBOpen(closed, doc(QStringLiteral("missing.sqlite")));
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->Connected());
    EXPECT_FALSE(QFile::exists(doc(QStringLiteral("missing.sqlite"))));
    TSQLDataSet none;
    EXPECT_TRUE(GetSQLData(closed.get(), none, QStringLiteral("SELECT 1")));
    EXPECT_FALSE(none);
    EXPECT_FALSE(SQLDataNotEmpty(none));
}

TEST(VadDBOrder, OrderTextsAndOutOfRangeIndexes)
{
    EXPECT_EQ(BirOrderBy[int(TBirOrderBy::Name_ASC)], QStringLiteral("tName ASC"));
    EXPECT_EQ(BirOrderBy[int(TBirOrderBy::CreateDate_DESC)], QStringLiteral("rCreateDate DESC"));
    EXPECT_EQ(BirOrderByText(3), QStringLiteral("rBirDate DESC"));
    EXPECT_EQ(BirOrderByText(-1), QStringLiteral("tName ASC"));
    EXPECT_EQ(BirOrderByText(6), QStringLiteral("tName ASC"));
}

// ---- opening ----

TEST_F(VadDBTest, OpeningWithoutAFileBuildsTheSampleDatabase)
{
    const TOpenDBNote note = vdb.OpenDB();
    EXPECT_TRUE(note.SetAsideFile.isEmpty());
    EXPECT_TRUE(note.OldStoreFile.isEmpty());
    EXPECT_FALSE(note.ConvertFailed);
    EXPECT_EQ(docFiles(), QStringList{QStringLiteral("VadBir.sqlite")});
    EXPECT_EQ(vdb.BirRecordCount(), 30);
    EXPECT_EQ(vdb.WordRecordCount(), 0);
    EXPECT_FALSE(vdb.VadWordDB->Connected());
    EXPECT_FALSE(vdb.VadWordDocDB->Connected());
    TSQLDataSet ds;
    ASSERT_TRUE(GetSQLData(vdb.VadBirDB.get(), ds, QStringLiteral("PRAGMA foreign_keys")));
    EXPECT_EQ(ds->value(0).toInt(), 1);
    vdb.CloseDB();
    EXPECT_FALSE(vdb.VadBirDB);
    EXPECT_EQ(vdb.BirRecordCount(), 0);
    // Reopening keeps the persons and builds nothing.
    vdb.OpenDB();
    EXPECT_EQ(vdb.BirRecordCount(), 30);
    EXPECT_EQ(docFiles(), QStringList{QStringLiteral("VadBir.sqlite")});
}

TEST_F(VadDBTest, WordBasesComeFromTheDataFolder)
{
    {
        TFileDB w(vdb.DataDir + QStringLiteral("VadWord.sqlite"));
        w.exec(QStringLiteral("CREATE TABLE Word (iKey INTEGER PRIMARY KEY, tWord NVARCHAR)"));
        w.exec(QStringLiteral("INSERT INTO Word (tWord) VALUES ('a'),('b'),('c')"));
        TFileDB d(vdb.DataDir + QStringLiteral("VadWordDoc.sqlite"));
        d.exec(QStringLiteral("CREATE TABLE Word (iKey INTEGER PRIMARY KEY, tDoc NVARCHAR)"));
    }
    const QByteArray master = fileHash(vdb.DataDir + QStringLiteral("VadWord.sqlite"));
    vdb.OpenDB();
    EXPECT_EQ(vdb.WordRecordCount(), 3);
    // Edits go to the copy in the documents folder.
    SQLDBExec(vdb.VadWordDB.get(), QStringLiteral("INSERT INTO Word (tWord) VALUES ('d')"));
    EXPECT_EQ(vdb.WordRecordCount(), 4);
    EXPECT_EQ(fileHash(vdb.DataDir + QStringLiteral("VadWord.sqlite")), master);
    // The word documents are read only; their connection has no foreign keys on.
    ASSERT_TRUE(vdb.VadWordDocDB->Connected());
    EXPECT_THROW(SQLDBExec(vdb.VadWordDocDB.get(), QStringLiteral("INSERT INTO Word (tDoc) VALUES ('x')")), EVadDBError);
    TSQLDataSet ds;
    ASSERT_TRUE(GetSQLData(vdb.VadWordDB.get(), ds, QStringLiteral("PRAGMA foreign_keys")));
    EXPECT_EQ(ds->value(0).toInt(), 0);
}

TEST_F(VadDBTest, AFileThatIsNoDatabaseIsSetAsideAndReplaced)
{
    const QByteArray junk = QByteArray("This is not a database at all. ").repeated(200);
    ASSERT_TRUE(testutil::writeFile(doc(QStringLiteral("VadBir.sqlite")), junk));
    const TOpenDBNote note = vdb.OpenDB();
    ASSERT_FALSE(note.SetAsideFile.isEmpty());
    EXPECT_EQ(testutil::readFile(note.SetAsideFile), junk);
    EXPECT_EQ(vdb.BirRecordCount(), 30);
    // A second bad file gets a name of its own.
    vdb.CloseDB();
    ASSERT_TRUE(QFile::remove(doc(QStringLiteral("VadBir.sqlite"))));
    ASSERT_TRUE(testutil::writeFile(doc(QStringLiteral("VadBir.sqlite")), junk + "2"));
    const TOpenDBNote note2 = vdb.OpenDB();
    EXPECT_NE(note2.SetAsideFile, note.SetAsideFile);
    EXPECT_EQ(testutil::readFile(note.SetAsideFile), junk);
    EXPECT_EQ(testutil::readFile(note2.SetAsideFile), junk + "2");
}

// A connection that reached its file through a link at the name is known
// after the open, whenever the link came (also between a start's look at the
// name and its open): the records are never built into what a link leads to,
// nor a file that does not exist yet made there. A folder on the way that is
// a link is no link at the name.
TEST_F(VadDBTest, AConnectionThroughALinkAtTheNameIsKnownAndNothingIsBuiltThere)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(docDir, dir.filePath(QStringLiteral("docs-link"))));
    const struct {
        const char *what;
        const char *target; // what a link at the name leads to, in elsewhere/; empty: no link
        bool targetExists;
        const char *folder; // the folder the name is given in
        bool itself;
    } cases[] = {
        {"the file itself", "", false, "doc", true},
        {"the file through a linked folder", "", false, "docs-link", true},
        {"a link to an empty file", "own.sqlite", true, "doc", false},
        {"a link to a file not yet made", "made.sqlite", false, "doc", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = dir.filePath(QLatin1String(c.folder)) + QStringLiteral("/VadBir.sqlite");
        RemoveDB(doc(QStringLiteral("VadBir.sqlite")));
        const QString target = elsewhere + u'/' + QLatin1String(c.target);
        if (*c.target) {
            QFile::remove(target);
            if (c.targetExists)
                ASSERT_TRUE(testutil::writeFile(target, QByteArray()));
            ASSERT_TRUE(QFile::link(target, doc(QStringLiteral("VadBir.sqlite"))));
        }
        // A look at the connection (an open that would make a missing file).
        if (c.itself || c.targetExists) {
            TSQLDB conn(QStringLiteral("AsItself"));
            SQLiteParams(conn, name);
            QSqlDatabase db = conn.Database();
            ASSERT_TRUE(db.open());
            EXPECT_EQ(DBOpenedAsItself(db, name), c.itself);
        }
        if (c.itself) {
            EXPECT_NO_THROW(Create_VadBir_sqlite(name, false, true));
            continue;
        }
        EXPECT_THROW(Create_VadBir_sqlite(name, false, true), EVadDBError);
        if (c.targetExists)
            EXPECT_EQ(testutil::readFile(target), QByteArray());
        else
            EXPECT_FALSE(QFileInfo::exists(target));
    }
}

// The start checks what it reads (the tables, their indexes and the person
// list's columns), not every page of every photo: damage there sets the file
// aside; a damaged page deep in a photo is left for the reading of that photo.
TEST_F(VadDBTest, TheStartFindsDamageInWhatItReadsAndLeavesPhotosUnread)
{
    struct Case {
        const char *what;
        const char *page; // the damaged page
        bool setAside;
    };
    const Case cases[] = {
        {"a page of the person table", "SELECT pageno FROM dbstat WHERE name='Bir' AND pagetype='leaf' ORDER BY pageno DESC LIMIT 1", true},
        {"a page of a person index", "SELECT pageno FROM dbstat WHERE name='Bir_tName' LIMIT 1", true},
        {"a page of a record table", "SELECT pageno FROM dbstat WHERE name='BirDivin' AND pagetype='leaf' LIMIT 1", true},
        {"a page of an attachment table", "SELECT pageno FROM dbstat WHERE name='BirAttach' AND pagetype='leaf' LIMIT 1", true},
        {"a page deep in a photo",
         "SELECT pageno FROM dbstat WHERE name='Bir' AND pagetype='overflow' ORDER BY path LIMIT 1 OFFSET 40", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vdb.CloseDB();
        QFile::remove(doc(QStringLiteral("VadBir.sqlite")));
        for (const QString &f : docFiles())
            if (f.startsWith(QStringLiteral("VadBir_unreadable")))
                QFile::remove(doc(f));
        vdb.OpenDB();
        {
            QSqlQuery q(vdb.VadBirDB->Database());
            q.prepare(QStringLiteral("INSERT INTO Bir (tName,bPhoto,bPhotos) VALUES (?,?,?)"));
            for (int k = 0; k < 3; ++k) {
                q.addBindValue(QStringLiteral("photo %1").arg(k));
                q.addBindValue(QByteArray(400 * 1024, char('a' + k)));
                q.addBindValue(QByteArray(2000, char('t')));
                ASSERT_TRUE(q.exec());
            }
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO BirDivin (iBirKey,tItem) SELECT iKey,tName FROM Bir")));
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO BirAttach (iBirKey,tItem,bAttach) SELECT iKey,tName,zeroblob(10) FROM Bir")));
        }
        vdb.CloseDB();
        qint64 page = 0;
        {
            TFileDB db(doc(QStringLiteral("VadBir.sqlite")));
            page = db.value(QLatin1String(c.page)).toLongLong();
        }
        ASSERT_GT(page, 1);
        {
            QFile f(doc(QStringLiteral("VadBir.sqlite")));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((page - 1) * 4096));
            QByteArray junk(4096, '\0');
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = char((i * 7919 + 13) % 251);
            f.write(junk);
        }
        const TOpenDBNote note = vdb.OpenDB();
        EXPECT_EQ(!note.SetAsideFile.isEmpty(), c.setAside);
        EXPECT_TRUE(note.OpenErrorKey.isEmpty()) << note.OpenErrorKey.toStdString();
        EXPECT_EQ(vdb.BirRecordCount(), c.setAside ? 30 : 33);
    }
}

// A file of the earlier layout (thumbnail after photo) in which an archive
// brought photos past the byte bound: the start lays the table out anew
// without holding such a photo in memory (SQLite's heap kept below its size),
// and every photo and thumbnail stays byte for byte, the large ones included
// when the thumbnail is the one past the bound.
TEST_F(VadDBTest, AStartLaysOutAnEarlierFileWithoutHoldingAPhotoPastTheBound)
{
    struct Case {
        const char *name;
        QString photo, thumb; // SQL of the values
    };
    const Case cases[] = {
        {"photo past the bound", testutil::PastBoundBlobSQL('P'), QStringLiteral("x'FFD8FFD9'")},
        {"thumbnail past the bound", QStringLiteral("x'0A0B0C'"), testutil::PastBoundBlobSQL('T')},
        {"within the bound", QStringLiteral("zeroblob(300000)"), QStringLiteral("x''")},
        {"no photo", QStringLiteral("NULL"), QStringLiteral("NULL")},
    };
    vdb.OpenDB();
    vdb.CloseDB();
    {
        TFileDB db(doc(QStringLiteral("VadBir.sqlite")));
        for (const QString &s : coretest::EarlierBirLayout())
            db.exec(s);
        for (const Case &c : cases)
            db.exec(QStringLiteral("INSERT INTO Bir (tName,bPhoto,bPhotos) VALUES ('%1',%2,%3)")
                        .arg(QLatin1String(c.name), c.photo, c.thumb));
    }
    {
        testutil::TSQLiteHeapLimit limit(testutil::HeapBelowPhotoBound);
        const TOpenDBNote note = vdb.OpenDB();
        EXPECT_TRUE(note.OpenErrorKey.isEmpty()) << note.OpenErrorKey.toStdString();
        EXPECT_TRUE(note.SetAsideFile.isEmpty());
        EXPECT_EQ(vdb.BirRecordCount(), 30 + int(std::size(cases)));
        vdb.CloseDB();
    }
    TFileDB db(doc(QStringLiteral("VadBir.sqlite")));
    const QStringList cols = db.column(QStringLiteral("SELECT name FROM pragma_table_info('Bir')"));
    EXPECT_EQ(cols.indexOf(QStringLiteral("bPhotos")) + 1, cols.indexOf(QStringLiteral("bPhoto")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString row = QStringLiteral(" FROM Bir WHERE tName='%1'").arg(QLatin1String(c.name));
        // A photo past the bound lies beside the person's row.
        EXPECT_EQ(db.value(QStringLiteral("SELECT coalesce((SELECT bAttach FROM BirAttach WHERE iBirKey=Bir.iKey AND "
                                          "tItem='bPhoto'), bPhoto) IS %1").arg(c.photo) + row).toInt(), 1);
        EXPECT_EQ(db.value(QStringLiteral("SELECT bPhotos IS %1").arg(c.thumb) + row).toInt(), 1);
    }
    EXPECT_EQ(db.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// ---- the older store ----

void makeOlderStore(const QString &file, bool withEM)
{
    TFileDB db(file);
    db.exec(QStringLiteral("CREATE TABLE Bir (pk INTEGER PRIMARY KEY AUTOINCREMENT, iGroup INTEGER, tMyName TEXT, "
                           "iSurName INTEGER, iSex INTEGER, iYearMode INTEGER, iYear INTEGER, iMonth INTEGER, "
                           "iDay INTEGER, iHour INTEGER, iMinute INTEGER, %1 iHourGood INTEGER, tMyMemo TEXT, "
                           "iMyFG0 INTEGER, iMyFG1 INTEGER, iMyFG2 INTEGER, iMyFG3 INTEGER, iMyBgSUS0 INTEGER, "
                           "iMyBgSUS1 INTEGER, iMyBgSUS2 INTEGER, iMyBgSUS3 INTEGER, iMyBgSUS4 INTEGER, "
                           "iMyBgDU INTEGER, iMyGvMainGon INTEGER, tMyData TEXT)")
                .arg(withEM ? QStringLiteral("iEM INTEGER,") : QString()));
    db.exec(QStringLiteral("CREATE TABLE BirGroup (iKey INTEGER PRIMARY KEY, tItem TEXT, iLastBir INTEGER, iOrder INTEGER)"));
    const QString cols = QStringLiteral("iGroup,tMyName,iSurName,iSex,iYearMode,iYear,iMonth,iDay,iHour,iMinute,%1"
                                        "iHourGood,tMyMemo,iMyFG0,iMyFG1,iMyFG2,iMyFG3,iMyBgSUS0,iMyBgSUS1,iMyBgSUS2,"
                                        "iMyBgSUS3,iMyBgSUS4,iMyBgDU,iMyGvMainGon,tMyData")
                             .arg(withEM ? QStringLiteral("iEM,") : QString());
    const QString em = withEM ? QStringLiteral("0,") : QString();
    db.exec(QStringLiteral("INSERT INTO Bir (") + cols + QStringLiteral(") VALUES "
            "(0,'林甲',1,1,1,1980,5,6,7,8,") + em + QStringLiteral("1,'line one'||char(13,10)||'line two',1,2,3,4,0,1,2,3,4,5,6,''),"
            "(2,'陳乙丙',2,0,0,1975,8,15,12,0,") + em + QStringLiteral("0,'',0,0,0,0,-1,-1,-1,-1,-1,3,2,NULL),"
            "(2,'王丁',1,1,2,1990,1,1,0,0,") + em + QStringLiteral("0,'',6,15,20,30,0,0,0,0,0,4,1,"
            "'<MySet><MonthGv Data=\"3\"/><DayGv Data=\"9\"/></MySet>')"));
    db.exec(QStringLiteral("INSERT INTO BirGroup VALUES (1,'Family',2,2),(2,'Friends & \"Co\" <old>',5,1)"));
}

TEST_F(VadDBTest, AnOlderStoreIsConvertedAndKept)
{
    const QString bir = doc(QStringLiteral("VadBir.sqlite"));
    makeOlderStore(bir, true);
    const QByteArray old = fileHash(bir);
    const TOpenDBNote note = vdb.OpenDB();
    ASSERT_FALSE(note.ConvertFailed) << note.ConvertError.toStdString();
    ASSERT_FALSE(note.OldStoreFile.isEmpty());
    EXPECT_EQ(fileHash(note.OldStoreFile), old);
    EXPECT_EQ(vdb.BirRecordCount(), 3);
    TSQLDataSet ds;
    ASSERT_TRUE(GetSQLData(vdb.VadBirDB.get(), ds,
                           QStringLiteral("SELECT iGroup,tName,iSurName,iSex,iHourGood,tMemo,iUseFG,iMonthGv,iDayGv,"
                                          "iYearFG,rBirDate,iYearDays,tData FROM Bir ORDER BY iKey")));
    ASSERT_TRUE(SQLDataNotEmpty(ds));
    EXPECT_EQ(ds->value(0).toInt(), 1);
    EXPECT_EQ(ds->value(1).toString(), QStringLiteral("林甲"));
    EXPECT_EQ(ds->value(4).toInt(), -1);
    EXPECT_EQ(ds->value(5).toString(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(ds->value(6).toInt(), 0);
    const double d0 = VadEncodeDate(1980, 5, 6) + VadEncodeTime(7, 8, 0, 0);
    EXPECT_NEAR(ds->value(10).toDouble(), d0, 1e-6);
    EXPECT_EQ(ds->value(11).toInt(), YearDays(d0));
    ASSERT_TRUE(ds->next());
    EXPECT_EQ(ds->value(0).toInt(), 3);
    EXPECT_EQ(ds->value(2).toInt(), 2);
    EXPECT_EQ(ds->value(3).toInt(), 0);
    ASSERT_TRUE(ds->next());
    EXPECT_EQ(ds->value(0).toInt(), 3);
    EXPECT_EQ(ds->value(6).toInt(), -1); // entered by pillars
    EXPECT_EQ(ds->value(7).toInt(), 3);
    EXPECT_EQ(ds->value(8).toInt(), 9);
    EXPECT_EQ(ds->value(9).toInt(), 6);
    quint16 h, n, s, ms;
    VadDecodeTime(ds->value(10).toDouble(), h, n, s, ms);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(ds->next());
    ds.reset();

    // The group file, group names escaped, in the old order.
    TVadXMLDocument groups;
    groups.LoadFromFile(doc(QStringLiteral("VadBirGroup.dat")), TTrust::AnyFile);
    EXPECT_EQ(groups.Root()->Name(), QStringLiteral("BirGroup"));
    ASSERT_EQ(groups.Root()->GetCount(), 2);
    EXPECT_EQ(groups.Root()->GetItems(0)->Name(), QStringLiteral("2"));
    EXPECT_EQ(groups.Root()->GetItems(0)->GetProp(QStringLiteral("Name")), QStringLiteral("Friends & \"Co\" <old>"));
    EXPECT_EQ(groups.Root()->GetItems(0)->GetPropInteger(QStringLiteral("Last")), 5);
    EXPECT_TRUE(groups.Root()->GetItems(0)->PropExists(QStringLiteral("Memo")));
    EXPECT_EQ(groups.Root()->GetItems(1)->GetProp(QStringLiteral("Name")), QStringLiteral("Family"));

    // Opening again converts nothing and leaves the kept store alone.
    vdb.CloseDB();
    const TOpenDBNote again = vdb.OpenDB();
    EXPECT_TRUE(again.OldStoreFile.isEmpty());
    EXPECT_EQ(vdb.BirRecordCount(), 3);
    EXPECT_EQ(fileHash(note.OldStoreFile), old);
    EXPECT_EQ(docFiles().size(), 3); // VadBir.sqlite, VadBirGroup.dat, the kept store
}

TEST_F(VadDBTest, AFailedConversionLeavesTheOlderStoreAsItWas)
{
    const QString bir = doc(QStringLiteral("VadBir.sqlite"));
    makeOlderStore(bir, false); // a column missing
    const QByteArray old = fileHash(bir);
    const TOpenDBNote note = vdb.OpenDB();
    EXPECT_TRUE(note.ConvertFailed);
    EXPECT_TRUE(note.ConvertError.contains(QStringLiteral("iEM")));
    EXPECT_EQ(fileHash(bir), old);
    EXPECT_EQ(docFiles(), QStringList{QStringLiteral("VadBir.sqlite")});
    ASSERT_TRUE(vdb.VadBirDB == nullptr || !vdb.VadBirDB->Connected());
    EXPECT_EQ(vdb.BirRecordCount(), 0);
}

// ---- the birthday window ----

struct WindowCase {
    int today, max;
    const char *sql;
    std::initializer_list<int> in, out;
};

TEST(VadDBYearDays, WindowTextsAndValues)
{
    const WindowCase cases[] = {
        {360, 10, "((iYearDays>=360) AND (iYearDays<=366)) OR ((iYearDays>=1) AND (iYearDays<=4))", {360, 366, 1, 3, 4},
         {5, 359, 0}},
        {100, -30, "(iYearDays>=100) AND (iYearDays<=130)", {100, 130}, {99, 131}},
        {100, 0, "(iYearDays>=100) AND (iYearDays<=100)", {100}, {99, 101}},
        {356, 10, "(iYearDays>=356) AND (iYearDays<=366)", {356, 366}, {1, 355}},
        {60, 0, "(iYearDays>=60) AND (iYearDays<=60)", {60}, {61, 59}},
    };
    for (const WindowCase &c : cases) {
        EXPECT_EQ(TVadDB::YearDaysCountSQL(c.max, c.today), QLatin1String(c.sql)) << c.today << " " << c.max;
        for (int v : c.in)
            EXPECT_TRUE(TVadDB::IsYearDays(c.max, v, c.today)) << c.today << " " << c.max << " " << v;
        for (int v : c.out)
            EXPECT_FALSE(TVadDB::IsYearDays(c.max, v, c.today)) << c.today << " " << c.max << " " << v;
    }
    // 29 February is day 60 and 1 March 61 in every year.
    EXPECT_EQ(YearDays(VadEncodeDate(2024, 2, 29)), 60);
    EXPECT_EQ(YearDays(VadEncodeDate(2023, 3, 1)), 61);
    EXPECT_EQ(YearDays(VadEncodeDate(2024, 3, 1)), 61);
}

// ---- the person row ----

class VadDBRowTest : public VadDBTest {
protected:
    void SetUp() override
    {
        VadDBTest::SetUp();
        vdb.OpenDB();
    }
    QVariant cell(const QString &col, int key)
    {
        TSQLDataSet ds;
        if (!GetSQLData(vdb.VadBirDB.get(), ds, QStringLiteral("SELECT %1 FROM Bir WHERE iKey=%2").arg(col).arg(key)) ||
            !SQLDataNotEmpty(ds))
            return {};
        return ds->value(0);
    }
};

TEST_F(VadDBRowTest, NewAndUpdatedPersonsKeepTheirGroupAndTypes)
{
    TMyData m;
    m.NameSrc = QStringLiteral("新人");
    m.UseFG = true;
    m.NoBir = false;
    m.HourGood = true;
    m.Memo = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    m.Longitude = 121.5;
    m.FateDate->SetInputDateTime(VadEncodeDate(1990, 7, 1) + VadEncodeTime(10, 30, 0, 0));
    const int key = vdb.MyDataToDB(m, true, 3);
    EXPECT_EQ(key, 31);
    EXPECT_EQ(m.Group, 3);
    EXPECT_EQ(m.Key, 0); // callers keep the result
    EXPECT_EQ(m.YearDays, YearDays(VadEncodeDate(1990, 7, 1)));
    EXPECT_EQ(cell(QStringLiteral("iGroup"), key).toInt(), 3);
    EXPECT_EQ(cell(QStringLiteral("iUseFG"), key).toInt(), -1);
    EXPECT_EQ(cell(QStringLiteral("iNoBir"), key).toInt(), 0);
    EXPECT_EQ(cell(QStringLiteral("iHourGood"), key).toInt(), -1);
    EXPECT_EQ(cell(QStringLiteral("tMemo"), key).toString(), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(cell(QStringLiteral("tAdjName"), key).toString(), QString());
    // Values are typed by the column's prefix; empty texts and blobs are not NULL.
    EXPECT_EQ(cell(QStringLiteral("typeof(iSex)||typeof(rLongitude)||typeof(tNo)||typeof(bPhoto)||typeof(bPhotos)"), key)
                  .toString(), QStringLiteral("integerrealtextblobblob"));
    EXPECT_EQ(cell(QStringLiteral("length(bPhoto)+length(bPhotos)"), key).toInt(), 0);
    EXPECT_TRUE(cell(QStringLiteral("tData"), key).toString().contains(QStringLiteral("MySet")));

    // An update keeps the group whatever the caller's last group.
    m.Key = key;
    m.NameSrc = QStringLiteral("改名");
    m.UseFG = false;
    EXPECT_EQ(vdb.MyDataToDB(m, false, 5), key);
    EXPECT_EQ(m.Group, 3);
    EXPECT_EQ(cell(QStringLiteral("iGroup"), key).toInt(), 3);
    EXPECT_EQ(cell(QStringLiteral("tName"), key).toString(), QStringLiteral("改名"));
    EXPECT_EQ(cell(QStringLiteral("iUseFG"), key).toInt(), 0);
    EXPECT_EQ(vdb.BirRecordCount(), 31);
}

TEST_F(VadDBRowTest, APhotoIsStoredAsJPEGWithASquareThumbnail)
{
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    TMyData m;
    m.Photo = png;
    const int key = vdb.MyDataToDB(m, true, 1);
    const QByteArray photo = cell(QStringLiteral("bPhoto"), key).toByteArray();
    EXPECT_TRUE(photo.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(photo, "JPEG").size(), QSize(200, 100));
    const QImage thumb = QImage::fromData(cell(QStringLiteral("bPhotos"), key).toByteArray(), "JPEG");
    EXPECT_EQ(thumb.size(), QSize(60, 60));
    EXPECT_GT(qBlue(thumb.pixel(30, 30)), 200);

    // A photo that cannot be decoded keeps its bytes and the row is stored.
    TMyData bad;
    bad.Photo = QByteArray("no picture");
    const int key2 = vdb.MyDataToDB(bad, true, 1);
    EXPECT_EQ(cell(QStringLiteral("bPhoto"), key2).toByteArray(), QByteArray("no picture"));
    EXPECT_EQ(cell(QStringLiteral("length(bPhotos)"), key2).toInt(), 0);
}

// Born 23:30 zone time in the far east of a UTC+8 zone: the local mean time
// is already the next day, and the birthday follows it.
void fuyuanBirth(TMyData &m)
{
    m.Longitude = 134.3;
    m.Latitude = 48.4;
    m.TimeZone = QStringLiteral("Asia/Shanghai");
    m.UseTimeZone = true;
    m.SaveToVadTimeZone(*m.FateDateTimeZone);
    m.FateDate->SetUseDateType(TUseDateType::Local);
    m.FateDate->SetInputDateTime(VadEncodeDate(1990, 3, 10) + VadEncodeTime(23, 30, 0, 0));
}

TEST_F(VadDBRowTest, TheBirthdayFollowsTheComputedInstant)
{
    TMyData m;
    fuyuanBirth(m);
    const int key = vdb.MyDataToDB(m, true, 1);
    EXPECT_EQ(cell(QStringLiteral("iYearDays"), key).toInt(), YearDays(VadEncodeDate(1990, 3, 11)));
    EXPECT_NEAR(cell(QStringLiteral("rBirDate"), key).toDouble(), VadEncodeDate(1990, 3, 10) + VadEncodeTime(23, 30, 0, 0), 1e-6);

    // RenewYearDays computes as the writer does, for every row.
    SQLDBExec(vdb.VadBirDB.get(), QStringLiteral("UPDATE Bir SET iYearDays=0"));
    vdb.RenewYearDays(false);
    EXPECT_EQ(cell(QStringLiteral("iYearDays"), key).toInt(), YearDays(VadEncodeDate(1990, 3, 11)));
    TSQLDataSet ds;
    ASSERT_TRUE(GetSQLData(vdb.VadBirDB.get(), ds, QStringLiteral("SELECT rBirDate,iYearDays FROM Bir WHERE iKey<>%1").arg(key)));
    int n = 0;
    for (; SQLDataNotEmpty(ds); ds->next(), ++n)
        EXPECT_EQ(ds->value(1).toInt(), YearDays(ds->value(0).toDouble()));
    EXPECT_EQ(n, 30);
    ds.reset();
    // The window over the table.
    const int day = YearDays(VadEncodeDate(1990, 3, 11));
    EXPECT_GE(vdb.YearDaysCount(TVadDB::YearDaysCountSQL(0, day)), 1);
}

} // namespace

// SQLite's errors of a full disk and of a read-only file or folder are said in
// the interface's words, by their result code (extended codes too) or, where
// the driver passes no code, by SQLite's fixed text; any other keeps its text.
TEST(VadDBErrorText, FullDiskAndReadOnlyInTheInterfacesWords)
{
    const QString full = Translate(QStringLiteral("DiskFull"));
    const QString readOnly = Translate(QStringLiteral("DiskReadOnly"));
    const struct {
        const char *what, *text, *code;
        QString said;
    } cases[] = {
        {"full", "database or disk is full", "13", full},
        {"read-only", "attempt to write a readonly database", "8", readOnly},
        {"read-only, moved, no file known (extended code)", "attempt to write a readonly database", "1032", readOnly},
        {"full, no code (a commit)", "database or disk is full", "", full},
        {"read-only, no code", "attempt to write a readonly database", "", readOnly},
        {"a refused rule", "refused", "19", QStringLiteral("refused")},
        {"busy", "database is locked", "5", QStringLiteral("database is locked")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DBErrorText(QSqlError(QStringLiteral("Unable to fetch row"), QLatin1String(c.text),
                                        QSqlError::StatementError, QLatin1String(c.code))),
                  c.said)
            << c.what;
    // The real thing: a write on a connection that only reads.
    QTemporaryDir dir;
    TSQLDB db(QStringLiteral("ReadOnlyCheck"));
    QSqlDatabase d = db.Database();
    d.setDatabaseName(dir.filePath(QStringLiteral("r.sqlite")));
    ASSERT_TRUE(d.open());
    QSqlQuery q(d);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (a)")));
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA query_only=1")));
    EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    EXPECT_EQ(DBErrorText(q.lastError()), readOnly);
}
