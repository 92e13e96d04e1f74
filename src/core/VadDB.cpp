#include "core/VadDB.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/DBBir.h"
#include "core/DBCopyDir.h"
#include "core/DBFiles.h"
#include "core/OutsideDB.h"
#include "core/RestoreJournal.h"
#include "engines/FateBase.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/VadFormat.h"
#include "foundation/XML.h"
#include "ui/GraphicsHelper.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>
#include <vector>
#include <cerrno>
#include <cstdlib>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- connections ----

namespace {
// The records stay closed for a cause the program words itself: the key of
// the words and their values, said when shown, in the language of then.
class EBirClosed : public EVadFileError {
public:
    EBirClosed(const QString &Key, const QStringList &Args) : EVadFileError(Key), Key(Key), Args(Args) {}
    QString Key;
    QStringList Args;
};
} // namespace

namespace {

QAtomicInt connectionSerial;

QString freeConnectionName(const QString &BaseName)
{
    if (!QSqlDatabase::contains(BaseName))
        return BaseName;
    for (;;) {
        const QString n = BaseName + u'#' + QString::number(connectionSerial.fetchAndAddRelaxed(1) + 1);
        if (!QSqlDatabase::contains(n))
            return n;
    }
}

// Whether the disk of File keeps the record locks SQLite takes: a disk
// without its lock service refuses every one, which SQLite reads as a file
// locked by somebody, waiting on each read. Asked of File, or where it is not
// there yet of another regular file in its folder; with none, taken as kept.
bool diskKeepsLocks(const QString &File)
{
    QStringList files{File};
    for (const QFileInfo &f : QDir(QFileInfo(File).absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        files << f.filePath();
    for (const QString &f : files) {
        const TFolderFile file = OpenFileNoFollow(f, TTrust::AnyFile);
        if (!file.IsOpen())
            continue;
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        return ::fcntl(file.Fd(), F_GETLK, &probe) == 0 || errno != ENOLCK;
    }
    return true;
}

// The key of the words for a database file refused at its open.
const char *dbRefusalKey(TDBRefusal Why)
{
    return Why == TDBRefusal::Link         ? "DBFileIsLink"
           : Why == TDBRefusal::SecondName ? "DBFileSecondName"
           : Why == TDBRefusal::NotHeld    ? "DBFileNotHeld"
           : Why == TDBRefusal::NotOwn     ? "DBFileNotOwn"
                                           : "DBFileNotRegular";
}

} // namespace

QString DBErrorText(const QSqlError &E)
{
    // SQLite's result codes of a full disk and of a file or folder that takes no
    // writes; a transaction error carries only SQLite's fixed text of them.
    constexpr int sqliteReadOnly = 8, sqliteFull = 13;
    const QString t = E.databaseText().trimmed();
    bool coded = false;
    const int code = E.nativeErrorCode().toInt(&coded) & 0xFF;
    // A journal or log the connection could not take (another user's pipe or
    // journal, one beside another file than the one it holds): named, with
    // the database it stands beside and what to do.
    constexpr int sqliteCantOpen = 14;
    QString side, owner;
    if (const TDBSideRefusal why = TakeRefusedDBSide(side, &owner);
        why != TDBSideRefusal::None && coded && code == sqliteCantOpen) {
        QString db = side;
        for (const QString &s : DBSideSuffixes())
            if (side.endsWith(s))
                db = side.chopped(s.size());
        const QString shownSide = ShownPath(side).Words(), shownDb = ShownPath(db).Words();
        switch (why) {
        case TDBSideRefusal::Others:
            return VadFormat(Translate(QStringLiteral("DBSideFileOthers")), {shownSide, owner});
        case TDBSideRefusal::SecondName:
            return VadFormat(Translate(QStringLiteral("DBSideFileSecondName")), {shownSide});
        case TDBSideRefusal::NotBeside:
            return VadFormat(Translate(QStringLiteral("DBSideFileNotBeside")), {shownSide, shownDb});
        case TDBSideRefusal::ReadOnly:
            return VadFormat(Translate(QStringLiteral("DBSideFileReadOnly")), {shownSide, shownDb});
        case TDBSideRefusal::Unreadable:
            return VadFormat(Translate(QStringLiteral("DBSideFileUnreadable")), {shownSide, shownDb});
        default:
            return VadFormat(Translate(QStringLiteral("DBSideFileBlocks")), {shownSide});
        }
    }
    // The database file itself: a link, a pipe, a second name at its name,
    // another user's file at a name of the user's own.
    QString file, fileOwner;
    if (const TDBRefusal why = TakeRefusedDB(file, &fileOwner); why != TDBRefusal::None && coded && code == sqliteCantOpen)
        return VadFormat(Translate(QLatin1String(dbRefusalKey(why))), {ShownPath(file).Words(), fileOwner});
    if ((coded && code == sqliteFull) || t.startsWith(QLatin1String("database or disk is full")))
        return Translate(QStringLiteral("DiskFull"));
    // Not the disk: another file now stands at the name of the file held
    // (SQLite's read-only "database moved"), named by the connection's file.
    constexpr int sqliteReadOnlyMoved = sqliteReadOnly | (4 << 8);
    if (QString moved; coded && E.nativeErrorCode().toInt() == sqliteReadOnlyMoved && TakeMovedDB(moved))
        return VadFormat(Translate(QStringLiteral("DBSaveNotHeld")), {ShownPath(moved).Words()});
    if ((coded && code == sqliteReadOnly) || t.startsWith(QLatin1String("attempt to write a readonly database")))
        return Translate(QStringLiteral("DiskReadOnly"));
    return t.isEmpty() ? E.text() : t;
}

TSQLDB::TSQLDB(const QString &BaseName) : FName(freeConnectionName(BaseName))
{
    UseFolderDescriptorPaths();
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
}

TSQLDB::~TSQLDB()
{
    {
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

QSqlDatabase TSQLDB::Database() const { return QSqlDatabase::database(FName, false); }

bool TSQLDB::Connected() const { return Database().isOpen(); }

void SQLiteParams(TSQLDB &SQLDB, const QString &FileName)
{
    // SQLite's defaults are the normal locking mode and creating a missing file.
    QSqlDatabase db = SQLDB.Database();
    db.setConnectOptions(QString());
    db.setDatabaseName(FileName);
}

void SetDBFile(QSqlDatabase &Db, const QString &FileName, bool ReadOnly, bool Immutable)
{
    if (!Immutable) {
        Db.setDatabaseName(FileName);
        Db.setConnectOptions(ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
        return;
    }
    QUrl uri = QUrl::fromLocalFile(FileName);
    uri.setQuery(QStringLiteral("immutable=1"));
    Db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    Db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
}

void SQLDBOpen(TSQLDBPtr &SQLDB, const QString &FileName, const QString &BaseName, bool ReadOnly, bool Immutable)
{
    if (!SQLDB) {
        SQLDB = std::make_unique<TSQLDB>(BaseName);
        // Nothing to open, or what SQLite would wait on or read for ever.
        const TPathKind kind = KindAt(FolderOfPath(FileName), NameOfPath(FileName));
        if (kind != TPathKind::File)
            return;
        QSqlDatabase db = SQLDB->Database();
        SetDBFile(db, FileName, ReadOnly, Immutable);
    }
    QSqlDatabase db = SQLDB->Database();
    if (db.databaseName().isEmpty() || db.isOpen())
        return;
    db.open(); // a failure leaves it closed
}

void SQLDBClose(TSQLDBPtr &SQLDB) { SQLDB.reset(); }

bool DBOpenedAsItself(const QSqlDatabase &Db, const QString &File)
{
    sqlite3 *h = Db.isOpen() ? SQLiteHandle(Db) : nullptr;
    const char *opened = h ? sqlite3_db_filename(h, "main") : nullptr;
    // A folder named by its descriptor is opened as named (DBFiles.h).
    if (IsFdPath(File))
        return opened && QFile::decodeName(opened) == File;
    const QFileInfo name(File);
    const QString dir = QFileInfo(name.absolutePath()).canonicalFilePath();
    return opened && !dir.isEmpty() && QFile::decodeName(opened) == dir + u'/' + name.fileName();
}

void SQLDBExec(TSQLDB *SQLDB, const QString &SQLStr)
{
    if (!SQLDB || !SQLDB->Connected())
        throw EVadDBError(QStringLiteral("Database not connected"));
    QSqlQuery q(SQLDB->Database());
    if (!q.exec(SQLStr))
        throw EVadDBError(DBErrorText(q.lastError()));
}

bool SQLDataNotEmpty(const TSQLDataSet &DataSet1)
{
    return DataSet1 && DataSet1->isActive() && DataSet1->isValid();
}

bool GetSQLData(TSQLDB *SQLDB, TSQLDataSet &DataSet1, const QString &SQLStr)
{
    if (!SQLDB || !SQLDB->Connected())
        return true;
    auto q = std::make_unique<QSqlQuery>(SQLDB->Database());
    q->setForwardOnly(true);
    if (!q->prepare(SQLStr)) {
        // What it would return is unknown: the text tells a query, whose failure is
        // false, from a statement, whose failure reaches the caller.
        if (!SQLStr.toUpper().contains(QLatin1String("SELECT ")))
            throw EVadDBError(DBErrorText(q->lastError()));
        DataSet1.reset();
        return false;
    }
    if (!q->exec()) {
        // A statement that returns no rows reports its error like SQLDBExec.
        if (!q->isSelect())
            throw EVadDBError(DBErrorText(q->lastError()));
        DataSet1.reset();
        return false;
    }
    if (!q->isSelect())
        return true;
    q->next(); // stand on the first row
    DataSet1 = std::move(q);
    return true;
}

// ---- order texts ----

const std::array<QString, BirOrderByCount> BirOrderBy = {
    QStringLiteral("tName ASC"),       QStringLiteral("tName DESC"),       QStringLiteral("rBirDate ASC"),
    QStringLiteral("rBirDate DESC"),   QStringLiteral("rCreateDate ASC"), QStringLiteral("rCreateDate DESC")};

const QString &BirOrderByText(int Index)
{
    return BirOrderBy[(Index >= 0 && Index < BirOrderByCount) ? Index : 0];
}

// ---- the person row ----

namespace {

QString text(const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; }
QVariant blob(const QByteArray &b) { return b.isNull() ? QByteArray("") : b; }
int flag(bool b) { return b ? -1 : 0; }

// The columns MyDataToDB writes after iGroup, in the table's order, with their values.
QList<std::pair<const char *, QVariant>> birRowValues(const TMyData &M, const QByteArray &Photo,
                                                      const QByteArray &Thumb)
{
    const TVadDate &d = *M.FateDate;
    return {
        {"tNo", text(M.No)},
        {"tName", text(M.NameSrc)},
        {"tEName", text(M.EName)},
        {"tAliasName", text(M.AliasName)},
        {"tSpouseName", text(M.SpouseName)},
        {"iSurName", M.SurName},
        {"iSex", M.Sex},
        {"iBlood", M.Blood},
        {"rCreateDate", M.CreateDate},
        {"rBirDate", d.InputDateTime()},
        {"iYearDays", M.YearDays},
        {"iYearFG", M.MyP4[0].FG()},
        {"iMonthFG", M.MyP4[1].FG()},
        {"iDayFG", M.MyP4[2].FG()},
        {"iHourFG", M.MyP4[3].FG()},
        {"iMonthGv", M.MonthGv},
        {"iDayGv", M.DayGv},
        {"iUseFG", flag(M.UseFG)},
        {"iHourGood", flag(M.HourGood)},
        {"iNoBir", flag(M.NoBir)},
        {"rLongitude", M.Longitude},
        {"rLatitude", M.Latitude},
        {"tToponym", text(M.Toponym)},
        {"tTimeZone", text(M.TimeZone)},
        {"iUseTimeZone", flag(M.UseTimeZone)},
        {"iHouseSys", M.HouseSys},
        {"rThermometer", M.Thermometer},
        {"rHumidity", M.Humidity},
        {"tID", text(M.ID)},
        {"tWork", text(M.Work)},
        {"tTitle", text(M.Title)},
        {"tMarriage", text(M.Marriage)},
        {"tChild", text(M.Child)},
        {"tIntroducer", text(M.Introducer)},
        {"tHomeAddress", text(M.HomeAddress)},
        {"tHomeZipCode", text(M.HomeZipCode)},
        {"tHomeTel", text(M.HomeTel)},
        {"tHomeFax", text(M.HomeFax)},
        {"tTelAct", text(M.TelAct)},
        {"tCompany", text(M.CompanySrc)},
        {"tCompanySub", text(M.CompanySubSrc)},
        {"tCompanyAddress", text(M.CompanyAddress)},
        {"tCompanyZipCode", text(M.CompanyZipCode)},
        {"tCompanyTel", text(M.CompanyTel)},
        {"tCompanyFax", text(M.CompanyFax)},
        {"tEMail", text(M.EMail)},
        {"tWWW", text(M.WWW)},
        {"iAttachCount", M.AttachCount},
        {"iDivinCount", M.DivinCount},
        {"iPlumCount", M.PlumCount},
        {"iHouseCount", M.HouseCount},
        {"iCMDJCount", M.CMDJCount},
        {"iGoldCount", M.GoldCount},
        {"iSixzCount", M.SixzCount},
        {"iSealCount", M.SealCount},
        {"iBgDivinCount", M.BgDivinCount},
        {"iGvDivinCount", M.GvDivinCount},
        {"tUndergo", BirListText(M.Undergo)},
        {"tMemo", BirListText(M.Memo)},
        {"tNote", BirListText(M.Note)},
        {"tSenior", BirListText(M.Senior)},
        {"tSeal", BirListText(M.Seal)},
        {"tVar", BirListText(M.VarList)},
        {"tTag", BirListText(M.TagList)},
        {"tData", text(M.GetDataXML())},
        {"bPhoto", blob(Photo)},
        {"bPhotos", blob(Thumb)},
    };
}

// A value typed by the column's prefix: i integer, r floating point, t text, b blob.
QVariant typed(const char *Column, const QVariant &V)
{
    switch (Column[0]) {
    case 'i': return QVariant(V.toLongLong());
    case 'r': return QVariant(V.toDouble());
    case 't': return QVariant(text(V.toString()));
    default: return blob(V.toByteArray());
    }
}

} // namespace

QString BirListText(const QStringList &List) { return text(List.join(u'\n')); }

QByteArray BirRowsDigest(const QSqlDatabase &Db)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM Bir ORDER BY iKey;")))
        return QByteArray("unreadable");
    while (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            const QVariant v = r.value(i);
            const QByteArray b = v.isNull() ? QByteArray() : v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            h.addData(QByteArray(QByteArray::number(v.isNull() ? -1 : b.size()) + ':'));
            h.addData(b);
        }
        h.addData("\n");
    }
    return h.result().toHex().left(32);
}

qint64 MyDataToDB(TSQLDB &SQLDB, TMyData &MyData1, bool IsNew1, int LastBirGroup)
{
    QByteArray photo, thumb;
    if (!MyData1.Photo.isEmpty()) {
        const QImage img = ReadPicture(MyData1.Photo);
        if (img.isNull()) {
            photo = MyData1.Photo; // not decodable here or past the bound: kept as it came, without a thumbnail
        } else {
            photo = BirPhotoJPEG(img);
            thumb = BirThumbnailJPEG(img);
        }
    }
    MyData1.YearDays = YearDays(MyData1.FateDate->DateTime());
    if (IsNew1)
        MyData1.Group = LastBirGroup;

    auto values = birRowValues(MyData1, photo, thumb);
    // A photo left in the database stays there: an update does not touch it,
    // a new row (a copy) takes it from the row it was read from.
    const bool kept = MyData1.PhotoKept && MyData1.Photo.isEmpty();
    const auto isPhoto = [](const auto &v) { return qstrncmp(v.first, "bPhoto", 6) == 0; };
    if (kept)
        values.erase(std::remove_if(values.begin(), values.end(), isPhoto), values.end());
    QString sql;
    if (IsNew1) {
        QStringList cols{QStringLiteral("iGroup")};
        for (const auto &v : values)
            cols << QLatin1String(v.first);
        QStringList marks(cols.size(), QStringLiteral("?"));
        if (kept)
            for (const char *c : {"bPhoto", "bPhotos"}) {
                // What lies within the bound comes along here; a photo past it follows in chunks.
                cols << QLatin1String(c);
                marks << QStringLiteral("(SELECT CASE WHEN length(%1)<=%3 THEN %1 ELSE x'' END FROM Bir WHERE iKey=%2)")
                             .arg(QLatin1String(c))
                             .arg(MyData1.Key)
                             .arg(PictureMaxBytes);
            }
        sql = QStringLiteral("INSERT INTO Bir (") + cols.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') +
              QStringLiteral(");");
    } else {
        QStringList sets;
        for (const auto &v : values)
            sets << QLatin1String(v.first) + QStringLiteral("=?");
        sql = QStringLiteral("UPDATE Bir SET ") + sets.join(u',') + QStringLiteral(" WHERE iKey=?;");
    }
    if (!SQLDB.Connected())
        throw EVadDBError(QStringLiteral("Database not connected"));
    QSqlQuery q(SQLDB.Database());
    if (!q.prepare(sql))
        throw EVadDBError(DBErrorText(q.lastError()));
    if (IsNew1)
        q.addBindValue(QVariant(qlonglong(MyData1.Group)));
    for (const auto &v : values)
        q.addBindValue(typed(v.first, v.second));
    if (!IsNew1)
        q.addBindValue(QVariant(qlonglong(MyData1.Key)));
    // The row and a photo kept beside it change together.
    QSqlDatabase db = SQLDB.Database();
    QSqlQuery tx(db);
    if (!tx.exec(QStringLiteral("SAVEPOINT MyDataToDB;")))
        throw EVadDBError(DBErrorText(tx.lastError()));
    try {
        // A photo past the bound still in the row (no room for it at the start)
        // leaves it first: the row is then written without its bytes.
        if (kept && !IsNew1)
            MoveBirPhotoBeside(db, MyData1.Key);
        if (!q.exec())
            throw EVadDBError(DBErrorText(q.lastError()));
        const qint64 key = IsNew1 ? q.lastInsertId().toLongLong() : MyData1.Key;
        q.finish();
        if (kept && IsNew1)
            CopyBirPhotoBeside(db, MyData1.Key, key);
        else if (!kept && !IsNew1)
            DropBirPhotoBeside(db, key); // replaced or deleted
        if (!tx.exec(QStringLiteral("RELEASE MyDataToDB;")))
            throw EVadDBError(DBErrorText(tx.lastError()));
        return key;
    } catch (...) {
        tx.exec(QStringLiteral("ROLLBACK TO MyDataToDB;"));
        tx.exec(QStringLiteral("RELEASE MyDataToDB;"));
        throw;
    }
}

// ---- the database set ----

namespace {

constexpr int kYearDayMax = 366;

// A free name in Dir: Stem + Ext, then Stem + "_2" + Ext and on.
QString uniqueFileName(const QString &Dir, const QString &Stem, const QString &Ext)
{
    QString p = Dir + Stem + Ext;
    for (int n = 2; QFileInfo::exists(p); ++n)
        p = Dir + Stem + u'_' + QString::number(n) + Ext;
    return p;
}

// A file at a database's name with a second name where others may write
// (their hard link to a private file).
bool secondNamedDB(const QString &File)
{
    const TFolder folder = FolderOfPath(File);
    struct stat st;
    return ::fstatat(folder.Fd(), QFile::encodeName(NameOfPath(File)).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && SecondNameInSharedFolder(folder.Fd(), st);
}

// What stands at a database's name and is never opened there: a link,
// wherever it leads (SQLite would read and write what it leads to), a pipe
// or a device (a read would wait on it or never end), a file with a second
// name where others may write.
bool oddDBEntry(const QString &File)
{
    const TPathKind kind = KindAt(FolderOfPath(File), NameOfPath(File));
    return kind == TPathKind::Link || kind == TPathKind::Other || secondNamedDB(File);
}


// The journal or log of Db that is no regular file (a link, a pipe), which a
// folder that takes no writes keeps beside it: it may hold a save cut short.
QString sideNotTaken(const QString &Db)
{
    for (const QString &s : OddDBSides(Db))
        if (!s.endsWith(QLatin1String("-shm")))
            return s;
    return QString();
}

// The journal or log of Db that stands in the way (Note.NotRegular): SQLite
// refuses it at every statement that needs it. Empty when none does.
QString sideInTheWay(const TOpenDBNote &Note, const QString &Db)
{
    for (const char *s : {"-journal", "-wal"})
        if (Note.NotRegular.contains(Db + QLatin1String(s)))
            return Db + QLatin1String(s);
    return QString();
}

// A side file of File, which is not there, that could not be removed
// (another user's, in a folder that keeps the user from removing it): a new
// File would take it for its own journal or log. The side file and its
// owner's name; empty when none stays.
std::pair<QString, QString> orphanSideStays(const QString &File)
{
    if (DropOrphanDBSides(File))
        return {};
    for (const QString &s : DBSideFiles(File)) {
        const TFolder folder = FolderOfPath(s);
        struct stat st {};
        if (::fstatat(folder.Fd(), QFile::encodeName(NameOfPath(s)).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return {s, UserName(st.st_uid)};
    }
    return {};
}

// Another user's journal or log of Db that could not be set aside: Db stays
// closed while it stands. Empty when none does.
QString foreignSideStays(const TOpenDBNote &Note, const QString &Db)
{
    for (const TForeignDBSide &f : Note.SideFilesForeign)
        if (f.Db == Db && f.Aside.isEmpty())
            return f.Side;
    return QString();
}

// Statements that read what the start and the person list read, so that
// SQLite finds damage there: SQLite's quick check of each table without
// blobs (its indexes with it), and for a table with blobs every row with
// its blobs' lengths only, the thumbnails the list shows whole, and each of
// its indexes. A photo's or an attachment's own pages are checked when it is
// read, not at every start.
QStringList startCheckStatements(QSqlDatabase &Db)
{
    const auto quoted = [](const QString &Name) -> QString { return u'"' + QString(Name).replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    QStringList tables;
    QList<std::pair<QString, QString>> indexes; // table, index
    {
        QSqlQuery q(Db);
        const QString schema = QStringLiteral("SELECT type,name,tbl_name FROM sqlite_master WHERE type IN ('table','index');");
        if (!q.exec(schema))
            return {schema}; // a statement that fails: its error is the answer
        while (q.next()) {
            if (q.value(0).toString() == QLatin1String("table"))
                tables << q.value(1).toString();
            else
                indexes.append({q.value(2).toString(), q.value(1).toString()});
        }
    }
    QStringList out;
    for (const QString &t : tables) {
        QStringList reads;
        bool blobs = false;
        QSqlQuery q(Db);
        if (!q.exec(QStringLiteral("PRAGMA table_info(") + quoted(t) + QStringLiteral(");")))
            return {QStringLiteral("PRAGMA table_info(") + quoted(t) + QStringLiteral(");")};
        while (q.next()) {
            const QString col = q.value(1).toString();
            const bool blob = q.value(2).toString().contains(QLatin1String("BLOB"), Qt::CaseInsensitive);
            blobs = blobs || blob;
            // The list shows the thumbnails; the length of a blob is read without its bytes.
            const bool whole = !blob || (t == QLatin1String("Bir") && col == QLatin1String("bPhotos"));
            reads << (whole ? QStringLiteral("count(%1)") : QStringLiteral("max(length(%1))")).arg(quoted(col));
        }
        q.finish();
        if (!blobs || reads.isEmpty()) {
            out << QStringLiteral("PRAGMA quick_check(%1);").arg(quoted(t));
            continue;
        }
        out << QStringLiteral("SELECT %1 FROM %2 NOT INDEXED;").arg(reads.join(u','), quoted(t));
        for (const auto &[table, index] : indexes) {
            if (table != t)
                continue;
            QString col;
            if (q.exec(QStringLiteral("PRAGMA index_info(") + quoted(index) + QStringLiteral(");")))
                while (col.isEmpty() && q.next())
                    if (q.value(1).toInt() >= 0)
                        col = q.value(2).toString();
            q.finish();
            if (!col.isEmpty())
                out << QStringLiteral("SELECT count(%1) FROM %2 INDEXED BY %3;").arg(quoted(col), quoted(t), quoted(index));
        }
    }
    return out;
}

// False only when SQLite says the file is no database or is damaged in what
// the start reads (see above); a locked or unreadable file is left to the
// normal path and its errors.
bool isDatabaseFile(const QString &FileName)
{
    TSQLDB probe(QStringLiteral("VadProbe"));
    QSqlDatabase db = probe.Database();
    db.setDatabaseName(FileName);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return true;
    const auto damaged = [](const QSqlQuery &q) {
        const QString code = q.lastError().nativeErrorCode();
        return code == QLatin1String("26") || code == QLatin1String("11");
    };
    bool good = true;
    {
        QSqlQuery q(db);
        // Every page read is checked for cells that overrun it.
        q.exec(QStringLiteral("PRAGMA cell_size_check=ON;"));
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master;"))) {
            good = !damaged(q);
        } else {
            q.finish();
            for (const QString &s : startCheckStatements(db)) {
                if (!q.exec(s)) {
                    good = !damaged(q);
                } else if (s.startsWith(QLatin1String("PRAGMA quick_check")) && q.next()) {
                    good = q.value(0).toString() == QLatin1String("ok");
                }
                q.finish();
                if (!good)
                    break;
            }
        }
    }
    db.close();
    return good;
}

// The name of the first key column of table Bir; empty when there is none.
QString birKeyColumn(const QString &FileName)
{
    TSQLDB probe(QStringLiteral("VadProbe"));
    QSqlDatabase db = probe.Database();
    db.setDatabaseName(FileName);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    QString key;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA table_info(Bir);")))
            while (q.next())
                if (q.value(5).toInt() == 1)
                    key = q.value(1).toString();
        q.finish();
        db.close();
    }
    return key;
}

int countOf(const TSQLDB *SQLDB, const QString &SQLStr)
{
    if (!SQLDB || !SQLDB->Connected())
        return 0;
    QSqlQuery q(SQLDB->Database());
    if (!q.exec(SQLStr) || !q.next())
        return 0;
    return q.value(0).toInt();
}

int intField(const QSqlRecord &Rec, const char *Name)
{
    const int i = Rec.indexOf(QLatin1String(Name));
    if (i < 0)
        throw EVadDBError(QStringLiteral("Field '") + QLatin1String(Name) + QStringLiteral("' not found"));
    return Rec.value(i).toInt();
}

QString textField(const QSqlRecord &Rec, const char *Name)
{
    const int i = Rec.indexOf(QLatin1String(Name));
    if (i < 0)
        throw EVadDBError(QStringLiteral("Field '") + QLatin1String(Name) + QStringLiteral("' not found"));
    return Rec.value(i).toString();
}

// One person of an older store's Bir row.
void olderRowToMyData(const QSqlRecord &R, TMyData &M)
{
    M.Init();
    M.Group = intField(R, "iGroup") + 1;
    M.NameSrc = textField(R, "tMyName");
    M.SurName = intField(R, "iSurName");
    M.Sex = intField(R, "iSex");
    const int mode = intField(R, "iYearMode");
    M.FateDate->SetVadDate(mode, intField(R, "iYear"), intField(R, "iMonth"), intField(R, "iDay"),
                           intField(R, "iHour"), intField(R, "iMinute"), 0, intField(R, "iEM"));
    M.YearDays = YearDays(M.FateDate->DateTime());
    M.HourGood = intField(R, "iHourGood") != 0;
    M.Memo = textField(R, "tMyMemo").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (M.Memo.size() == 1 && M.Memo.first().isEmpty())
        M.Memo.clear();
    M.UseFG = mode == 2;
    static constexpr const char *fg[] = {"iMyFG0", "iMyFG1", "iMyFG2", "iMyFG3"};
    for (int i = 0; i < 4; ++i)
        M.MyP4[i].SetFG(intField(R, fg[i]));
    static constexpr const char *sus[] = {"iMyBgSUS0", "iMyBgSUS1", "iMyBgSUS2", "iMyBgSUS3", "iMyBgSUS4"};
    for (int i = 0; i < 5; ++i)
        M.MyBgSUS[i] = intField(R, sus[i]);
    const int du = intField(R, "iMyBgDU");
    M.MyBgDU = M.UseFG ? du : -1;
    M.MyGvMain = intField(R, "iMyGvMainGon");
    const QString data = textField(R, "tMyData");
    if (!data.isEmpty()) {
        M.MonthGv = 1;
        M.DayGv = 1;
        try {
            TVadXMLDocument doc;
            doc.LoadFromString(QStringLiteral("<?xml version=\"1.0\"?>\r\n") + data);
            if (TVadXMLItem *it = doc.Root()->FindItem(QStringLiteral("MonthGv")))
                M.MonthGv = it->GetPropInteger(QStringLiteral("Data"));
            if (TVadXMLItem *it = doc.Root()->FindItem(QStringLiteral("DayGv")))
                M.DayGv = it->GetPropInteger(QStringLiteral("Data"));
        } catch (const EVadError &) {
            M.MonthGv = 1; // a malformed text keeps the defaults
            M.DayGv = 1;
        }
        if (M.UseFG)
            M.FateDate->SetVadDate(0, M.FateDate->Year_(), M.MonthGv, M.DayGv, 0, 0, 0);
    }
}

struct TOlderGroup {
    int Key;
    QString Item;
    int Last;
};

void writeGroupFile(const QString &FileName, const QList<TOlderGroup> &Groups)
{
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("BirGroup"));
    for (const TOlderGroup &g : Groups) {
        TVadXMLItem *it = doc.Root()->Add();
        it->SetName(QString::number(g.Key));
        it->SetProp(QStringLiteral("Name"), g.Item);
        it->SetPropInteger(QStringLiteral("Last"), g.Last);
        for (const char *p : {"Add", "Zip", "Tel", "Memo"})
            it->SetProp(QLatin1String(p), QString());
    }
    doc.SaveToFile(FileName);
}

} // namespace

TVadDB::TVadDB() : Doc(&DocFolder()), DataDir(DataPath), FOwnerThread(QThread::currentThreadId()) {}

QString TVadDB::DocAt() const
{
    return HeldPath(*Doc, QString());
}

TVadDB::~TVadDB()
{
    CloseDB();
    ForgetWordConnections();
}

void TVadDB::keepOpened(const QString &File)
{
    KeepDBFile(File);
    FKeptFiles << File;
}

void TVadDB::forgetKept()
{
    for (const QString &f : std::exchange(FKeptFiles, {}))
        ForgetDBFile(f);
}

void TVadDB::ownFiles(const QStringList &Files)
{
    for (const QString &f : Files)
        OwnDBFile(f);
    for (const QString &f : std::exchange(FOwnFiles, Files))
        ForgetOwnDBFile(f);
}

bool TVadDB::refusedAsNotOwn(const QString &File, QString &Key, QStringList &Args)
{
    QString file, owner;
    const TDBRefusal why = TakeRefusedOwnDB(file, owner);
    // A link or a pipe there is said as the start finds it; here only what a
    // look at the name could not tell from the user's own.
    if ((why != TDBRefusal::NotOwn && why != TDBRefusal::SecondName) || NameOfPath(file) != NameOfPath(File))
        return false;
    Key = QLatin1String(dbRefusalKey(why));
    Args = why == TDBRefusal::NotOwn ? QStringList{File, owner} : QStringList{File};
    return true;
}

void TVadDB::CloseDB()
{
    forgetKept();
    ownFiles({});
    DropWordQueries();
    SQLDBClose(VadBirDB);
    SQLDBClose(VadWordDB);
    SQLDBClose(VadWordDocDB);
    WordDBChanged();
}

void TVadDB::Convert_Touch_VadBir(TOpenDBNote &Note)
{
    const QString bir = DocAt() + ProgramFileName(TProgramName::Records);
    if (!QFileInfo::exists(bir) || birKeyColumn(bir) != QLatin1String("pk"))
        return;
    // The import goes into a work file in one transaction; the older store is
    // replaced only when it has succeeded, and then kept under a free name.
    // The work file lies in a folder of this program's beside the records, as
    // the writer's do, and is reached only through the folder held: nobody
    // else can put a name there, whatever they swap in the documents folder.
    const THeldFolder folder(*Doc, QLatin1String(WriterFolderPrefix));
    if (!folder.IsOpen()) {
        Note.ConvertFailed = true;
        Note.ConvertError = WriteErrorText(folder.Error());
        if (Note.ConvertError.isEmpty())
            Note.ConvertError = SystemErrorWords(folder.Error());
        return;
    }
    const QString work = folder.At() + ProgramFileName(TProgramName::RecordsWork);
    try {
        Create_VadBir_sqlite(work, false, true);
        QList<TOlderGroup> groups;
        bool haveGroups = false;
        {
            TSQLDB dst(QStringLiteral("VadBirConvert"));
            SQLiteParams(dst, work);
            TSQLDB src(QStringLiteral("VadBirOlder"));
            QSqlDatabase sdb = src.Database();
            sdb.setDatabaseName(bir);
            sdb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QSqlDatabase ddb = dst.Database();
            if (!ddb.open() || !sdb.open())
                throw EVadDBError(DBErrorText(ddb.lastError()) + DBErrorText(sdb.lastError()));
            // A link renamed in at the older store's name meanwhile is never read.
            if (!DBOpenedAsItself(sdb, bir))
                throw EVadFileError(VadFormat(Translate(QStringLiteral("DBNotRegular")), {ShownPath(bir).Words()}));
            if (!ddb.transaction())
                throw EVadDBError(DBErrorText(ddb.lastError()));
            try {
                QSqlQuery rows(sdb);
                rows.setForwardOnly(true);
                if (!rows.exec(QStringLiteral("SELECT * FROM Bir;")))
                    throw EVadDBError(DBErrorText(rows.lastError()));
                TMyData md;
                while (rows.next()) {
                    olderRowToMyData(rows.record(), md);
                    ::MyDataToDB(dst, md, true, md.Group);
                }
                rows.finish();
                if (!ddb.commit())
                    throw EVadDBError(DBErrorText(ddb.lastError()));
            } catch (...) {
                ddb.rollback();
                throw;
            }
            QSqlQuery g(sdb);
            if (g.exec(QStringLiteral("SELECT * FROM BirGroup ORDER BY iOrder;"))) {
                haveGroups = true;
                while (g.next()) {
                    const QSqlRecord r = g.record();
                    groups.append({intField(r, "iKey"), textField(r, "tItem"), intField(r, "iLastBir")});
                }
            }
            g.finish();
            sdb.close();
            ddb.close();
        }
        const QString kept = uniqueFileName(DocAt(), QStringLiteral("VadBir_older"), QStringLiteral(".sqlite"));
        QString error;
        if (!MoveDB(bir, kept, error))
            throw EVadFileError(error);
        if (!MoveDB(work, bir, error)) {
            MoveDB(kept, bir, error);
            throw EVadFileError(error);
        }
        Note.OldStoreFile = kept;
        if (haveGroups)
            writeGroupFile(DocAt() + ProgramFileName(TProgramName::Groups), groups);
    } catch (const std::exception &e) {
        // The work file goes with its folder.
        Note.ConvertFailed = true;
        const auto *ve = dynamic_cast<const EVadError *>(&e);
        Note.ConvertError = ve ? ve->message() : QString::fromLocal8Bit(e.what());
    }
}

void TVadDB::openBir(const QString &bir)
{
    if (QFileInfo::exists(bir)) {
        Create_VadBir_sqlite(bir, false, true);
        // A found file may hold photo rows of no person; a folder that takes
        // no writes keeps them, and takes no new person either.
        QString ignored;
        if (QFileInfo(DocAt()).isWritable())
            DropOrphanBirPhotos(bir, ignored);
    } else {
        // The user's records wait in a restore's folders: none are made afresh.
        if (RestoreKeepsRecords(DocAt()))
            throw EBirClosed(QStringLiteral("RestoreRecordsKept"), {RestoreKeptDir(DocAt())});
        // Built beside it first, so a half-built database never stands under
        // the name: in a folder of this program's, reached only through the
        // folder held, where nobody else can put a name; it goes with the folder.
        // Renamed in only where the name is still free: whatever took it
        // meanwhile stays, and the open below judges it.
        const THeldFolder folder(*Doc, QLatin1String(WriterFolderPrefix));
        if (folder.IsOpen()) {
            const QString work = folder.At() + QStringLiteral("VadBir.building");
            Create_VadBir_sqlite(work, true, true);
            QString error;
            MoveDB(work, bir, error);
        }
    }
    SQLDBOpen(VadBirDB, bir, QStringLiteral("VadBirDB"));
    // A link or a pipe that took the name meanwhile is never opened: said as such.
    if (!VadBirDB->Connected() && oddDBEntry(bir))
        throw EBirClosed(QStringLiteral("DBNotRegular"), {bir});
    // A link planted at the name since it was set aside: never written through.
    if (VadBirDB->Connected() && !DBOpenedAsItself(VadBirDB->Database(), bir)) {
        SQLDBClose(VadBirDB);
        throw EBirClosed(QStringLiteral("DBNotRegular"), {bir});
    }
    if (VadBirDB->Connected()) {
        // Later connections (a report's, a worker's) reach this file only.
        keepOpened(bir);
        SQLDBExec(VadBirDB.get(), QStringLiteral("PRAGMA foreign_keys = ON;"));
        // Records that came in a log's mode (a restore, an import) leave it:
        // no index file beside them is made or opened by later connections.
        QSqlQuery(VadBirDB->Database()).exec(QStringLiteral("PRAGMA journal_mode=DELETE;"));
    }
}

QString TVadDB::readableFile(const QString &FileName, TOpenDBNote &Note, bool &InPlace)
{
    for (const QString &s : OddDBSides(FileName))
        if (!Note.SideFilesIgnored.contains(s))
            Note.SideFilesIgnored << s;
    InPlace = !DBNeedsRollback(FileName);
    if (InPlace)
        return FileName;
    if (!FCopyDir)
        FCopyDir = std::make_unique<TDBCopyDir>();
    // Through the folder held: a temporary folder others may write lets them
    // swap the folder's name for a link elsewhere.
    const QString copy = FCopyDir->At() + QFileInfo(FileName).fileName();
    QStringList odd;
    bool carried = false;
    if (!FCopyDir->IsOpen() || !SettledCopyOfDB(FileName, copy, odd, carried))
        return QString();
    return copy;
}

void TVadDB::closeBirFor(const QString &Key, const QStringList &Args)
{
    SQLDBClose(VadBirDB);
    FBirClosedByDoc = false;
    FBirClosedKey = Key;
    FBirClosedArgs = Args;
}

void TVadDB::noteBirClosed(TOpenDBNote &Note) const
{
    Note.OpenErrorKey = FBirClosedKey;
    Note.OpenErrorArgs.clear();
    for (const QString &a : FBirClosedArgs)
        Note.OpenErrorArgs << ShownPath(a).Words();
}

QString TVadDB::OpenError() const { return FBirClosedKey.isEmpty() && !FBirClosedByDoc ? QString() : birClosedText(); }

void TVadDB::birClosedBy(const EVadError &Error, TOpenDBNote &Note, const QString &File)
{
    if (const auto *closed = dynamic_cast<const EBirClosed *>(&Error)) {
        closeBirFor(closed->Key, closed->Args);
        noteBirClosed(Note);
    } else if (dynamic_cast<const EVadDBError *>(&Error)) {
        birOpenFailed(Note, File, Error.message());
    } else {
        closeBirFor(QStringLiteral("BirDBOpenError"), {Error.message()});
        noteBirClosed(Note);
    }
}

void TVadDB::birOpenFailed(TOpenDBNote &Note, const QString &File, const QString &What)
{
    // The interface's words name the file and what to do; SQLite's follow them.
    closeBirFor(QStringLiteral("DBOpenFailed"), {File, What.isEmpty() ? QStringLiteral("SQLITE_CANTOPEN") : What});
    Note.OpenErrorKey.clear();
    Note.OpenErrorArgs.clear();
    Note.OpenFailedOf = File;
    Note.OpenFailedWhy = FBirClosedArgs.last();
}

QString TVadDB::birClosedText() const
{
    if (FBirClosedByDoc)
        return Doc->WhyNotOpen();
    std::vector<TFormatArg> args;
    for (const QString &a : FBirClosedArgs)
        args.emplace_back(ShownPath(a).Words());
    return VadFormat(Translate(FBirClosedKey), args.data(), int(args.size()));
}

void TVadDB::openBirReadOnly(const QString &FileName, TOpenDBNote &Note, TBirSource &Source)
{
    bool inPlace = false;
    const QString file = readableFile(FileName, Note, inPlace);
    if (file.isEmpty()) {
        closeBirFor(QStringLiteral("BirDBCopyError"), {FileName});
        noteBirClosed(Note);
        Note.CopyFailed = true;
        Source = {};
        return;
    }
    if (!inPlace) {
        try {
            // The copy is the program's to bring up to date; only its reads are shown.
            Create_VadBir_sqlite(file, false, true);
        } catch (const EVadError &e) {
            birClosedBy(e, Note, FileName);
            return;
        }
        Note.ReadOnlyCopyOf = FileName;
    }
    SQLDBOpen(VadBirDB, file, QStringLiteral("VadBirDB"), true, inPlace);
    if (VadBirDB->Connected() && !DBOpenedAsItself(VadBirDB->Database(), file)) {
        closeBirFor(QStringLiteral("DBNotRegular"), {FileName});
        noteBirClosed(Note);
        Source = {};
        return;
    }
    if (VadBirDB->Connected())
        keepOpened(file);
    Source = {file, inPlace};
}

void TVadDB::openWordDB(TOpenDBNote &Note)
{
    const QString word = DocAt() + ProgramFileName(TProgramName::WordBase);
    // Opens File as the base; a link at its name is never read through.
    const auto open = [this, &Note, &word](const QString &File, bool ReadOnly, bool Immutable) {
        // The program's own open takes what stands at the name now.
        if (!File.isEmpty())
            ForgetDBFile(File);
        SQLDBOpen(VadWordDB, File, QStringLiteral("VadWordDB"), ReadOnly, Immutable);
        if (VadWordDB->Connected() && !DBOpenedAsItself(VadWordDB->Database(), File)) {
            SQLDBClose(VadWordDB);
            SQLDBOpen(VadWordDB, QString(), QStringLiteral("VadWordDB"));
            if (!Note.NotRegular.contains(word))
                Note.NotRegular << word;
        } else if (VadWordDB->Connected() && !File.isEmpty()) {
            keepOpened(File);
        }
    };
    if (Note.NotRegular.contains(word) || !sideInTheWay(Note, word).isEmpty() || !foreignSideStays(Note, word).isEmpty() ||
        !Note.WordRefusedKey.isEmpty())
        return open(QString(), false, false);
    const QStringList unreadable = UnreadableDBSides(word);
    if (!unreadable.isEmpty() || !diskKeepsLocks(word)) {
        // What the base holds whole is unknown, or its disk refuses every
        // read as locked: no word is read from it.
        for (const QString &s : unreadable)
            Note.SideFilesUnreadable.append({s, word});
        SQLDBClose(VadWordDB);
        return open(QString(), false, false);
    }
    // Nor while a save cut short stands in a journal this user may only read.
    if (const QString side = QFileInfo(DocAt()).isWritable() ? ReadOnlyHotDBJournal(word) : QString(); !side.isEmpty()) {
        Note.SideFilesReadOnly.append({side, word});
        SQLDBClose(VadWordDB);
        return open(QString(), false, false);
    }
    if (QFileInfo(DocAt()).isWritable() || !QFileInfo(word).isFile() || DBSideFiles(word).isEmpty())
        return open(word, false, false);
    // What the base holds whole is unknown while such a side file stands.
    if (const QString side = sideNotTaken(word); !side.isEmpty()) {
        Note.SideFilesNotTaken.append({side, word});
        SQLDBClose(VadWordDB);
        return open(QString(), false, false);
    }
    // Edits cannot be kept there: the base is read only, in place or from a copy.
    bool inPlace = false;
    const QString file = readableFile(word, Note, inPlace);
    if (file.isEmpty())
        Note.WordCopyFailedOf = word;
    open(file, true, inPlace);
}

TVadDB::TBirSource TVadDB::BirSource() const
{
    const std::lock_guard<std::mutex> lock(FBirFileLock);
    return FBirSource;
}

void TVadDB::SetBirSource(const TBirSource &Source)
{
    const std::lock_guard<std::mutex> lock(FBirFileLock);
    FBirSource = Source;
}

namespace {
// The note's files as the user knows them, not as the held folder reaches them.
void showNote(TOpenDBNote &Note)
{
    for (QString *f : {&Note.SetAsideFile, &Note.OldStoreFile, &Note.WordSetAside, &Note.ReadOnlyCopyOf,
                       &Note.WordCopyFailedOf, &Note.NoLocksIn, &Note.OpenFailedOf})
        *f = ShownPath(*f).Words();
    for (QStringList *l : {&Note.SideFilesIgnored, &Note.NotRegular, &Note.SecondName})
        for (QString &f : *l)
            f = ShownPath(f).Words();
    for (auto *l : {&Note.SideFilesAside, &Note.SideFilesUnreadable, &Note.SideFilesNotTaken, &Note.SecondNameAside,
                    &Note.SideFilesReadOnly})
        for (auto &[a, b] : *l) {
            a = ShownPath(a).Words();
            b = ShownPath(b).Words();
        }
    for (TForeignDBSide &f : Note.SideFilesForeign)
        for (QString *p : {&f.Side, &f.Db, &f.Aside})
            *p = ShownPath(*p).Words();
    if (!Note.WordRefusedArgs.isEmpty())
        Note.WordRefusedArgs.first() = ShownPath(Note.WordRefusedArgs.first()).Words();
}
} // namespace

TOpenDBNote TVadDB::OpenDB()
{
    TOpenDBNote note;
    // Copies that killed programs of this user left.
    DropGoneDBCopyDirs();
    // A documents folder that could not be held (another user's link at its
    // name) holds nothing the program opens: said, and the records stay closed.
    if (const TFolder &doc = *Doc; !doc.IsOpen()) {
        CloseDB();
        SetBirSource({});
        VadBirDB = std::make_unique<TSQLDB>(QStringLiteral("VadBirDB"));
        // The folder words its reason when said (one the start refused
        // has words of its own, and the start's note says them).
        FBirClosedByDoc = true;
        FBirClosedKey = doc.WhyNotOpenKey();
        FBirClosedArgs = doc.WhyNotOpenArgs();
        noteBirClosed(note);
        SQLDBOpen(VadWordDB, QString(), QStringLiteral("VadWordDB"));
        WordDBChanged();
        return note;
    }
    const QString bir = DocAt() + ProgramFileName(TProgramName::Records);
    const QString word = DocAt() + ProgramFileName(TProgramName::WordBase);
    forgetKept();
    // Whatever the start looked at, every open of these names from now on
    // takes only the user's own file.
    ownFiles({bir, word});
    {
        QString file, owner;
        TakeRefusedOwnDB(file, owner);
    }
    // A side file that is no file at all goes first: nothing may open through it.
    for (const QString &db : {bir, word})
        note.SideFilesAside += SetAsideOddDBSides(db);
    // Beside no database, another user's journal or log is none of the
    // user's: it goes aside as itself, said, never removed.
    for (const QString &db : {bir, word}) {
        if (KindAt(FolderOfPath(db), NameOfPath(db)) != TPathKind::None)
            continue;
        for (const QString &side : DBSideFiles(db)) {
            const TFolder folder = FolderOfPath(side);
            struct stat st {};
            if (::fstatat(folder.Fd(), QFile::encodeName(NameOfPath(side)).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                st.st_uid == ::geteuid())
                continue;
            if (const QString aside = SetAsideAsItself(side); !aside.isEmpty())
                note.SideFilesForeign.append({side, UserName(st.st_uid), false, QString(), aside});
        }
    }
    // Another user's journal or log, whose owner could not write the database
    // itself, is never played back: it goes aside as itself where the folder
    // lets the user, else it keeps its database closed.
    for (const QString &db : {bir, word})
        for (const TNotTakenDBSide &side : NotTakenDBSides(db))
            note.SideFilesForeign.append({side.Side, side.Owner, side.SecondName, db, SetAsideAsItself(side.Side)});
    // One that stays in a folder that takes writes (another user's, where the
    // sticky bit lets only its owner move it) stands in the way of its database.
    if (QFileInfo(DocAt()).isWritable())
        for (const QString &db : {bir, word})
            for (const QString &s : OddDBSides(db))
                if (!s.endsWith(QLatin1String("-shm")))
                    note.NotRegular << s;
    // Records or a word base that is a link (wherever it leads), a pipe or a
    // device is never opened: it goes aside as itself and the name is then
    // free, as if missing.
    // One with a second name is said as such.
    const auto setAside = [&note](const QString &File, QString &Aside, const std::function<QString()> &Move) {
        const bool second = secondNamedDB(File);
        const QString moved = Move();
        if (moved.isEmpty())
            note.NotRegular << File;
        if (second && moved.isEmpty())
            note.SecondName << File;
        else if (second)
            note.SecondNameAside.append({File, moved});
        else
            Aside = moved;
    };
    if (oddDBEntry(bir))
        setAside(bir, note.SetAsideFile, [&bir] { return SetAsideDB(bir, QStringLiteral("VadBir_unreadable")); });
    // A folder there holds no words either.
    if (oddDBEntry(word) || KindAt(FolderOfPath(word), NameOfPath(word)) == TPathKind::Folder)
        setAside(word, note.WordSetAside, [&word] { return SetAsideAsItself(word); });
    FBirClosedByDoc = false;
    FBirClosedKey.clear();
    FBirClosedArgs.clear();
    FCopyDir.reset();
    // Published once the records are open: a reader on another thread never
    // sees the file without the way it is to be read.
    TBirSource source{bir, false};
    const QStringList unreadable = UnreadableDBSides(bir);
    if (note.NotRegular.contains(bir)) {
        FBirClosedKey = note.SecondName.contains(bir) ? QStringLiteral("DBSecondNameStays") : QStringLiteral("DBNotRegular");
        FBirClosedArgs = {bir};
    } else if (const QString side = foreignSideStays(note, bir); !side.isEmpty()) {
        const auto it = std::find_if(note.SideFilesForeign.cbegin(), note.SideFilesForeign.cend(),
                                     [&side](const TForeignDBSide &F) { return F.Side == side; });
        if (it->SecondName)
            closeBirFor(QStringLiteral("DBSideFileSecondNameStays"), {side, bir});
        else
            closeBirFor(QStringLiteral("DBSideFileForeign"), {side, bir, it->Owner});
        source = {};
    } else if (const QString side = sideInTheWay(note, bir); !side.isEmpty()) {
        closeBirFor(QStringLiteral("DBSideFileInTheWay"), {side});
        source = {};
    } else if (const auto [orphan, owner] = orphanSideStays(bir); !orphan.isEmpty()) {
        // No records there, and a side file that stays where theirs would
        // go: none are made beside it, and it is the one named.
        closeBirFor(QStringLiteral("DBSideFileOrphan"), {orphan, owner});
        noteBirClosed(note);
        source = {};
    } else if (!unreadable.isEmpty()) {
        // What the records hold whole is unknown until it can be read.
        for (const QString &s : unreadable)
            note.SideFilesUnreadable.append({s, bir});
        closeBirFor(QStringLiteral("DBSideFileUnreadable"), {unreadable.first(), bir});
        source = {};
    } else if (const QString side = QFileInfo(DocAt()).isWritable() ? ReadOnlyHotDBJournal(bir) : QString();
               !side.isEmpty()) {
        // A save cut short that this user cannot roll back: the records are
        // torn until it can be.
        note.SideFilesReadOnly.append({side, bir});
        closeBirFor(QStringLiteral("DBSideFileReadOnly"), {side, bir});
        source = {};
    } else if (!diskKeepsLocks(bir)) {
        // Every read would be refused as locked: said as the disk's.
        closeBirFor(QStringLiteral("DiskNoLocks"), {Doc->Shown().Words()});
        note.NoLocksIn = DocAt();
        source = {};
    } else if (const QString odd = QFileInfo(DocAt()).isWritable() ? QString() : sideNotTaken(bir); !odd.isEmpty()) {
        // The records may have been cut in the middle of a save: not shown
        // alone, never from the file by itself.
        note.SideFilesNotTaken.append({odd, bir});
        closeBirFor(QStringLiteral("DBSideFileNotTaken"), {odd, bir});
        source = {};
    } else if (!QFileInfo(DocAt()).isWritable() && QFileInfo(bir).isFile() && !DBSideFiles(bir).isEmpty()) {
        // Nothing beside the records can be finished or moved there.
        openBirReadOnly(bir, note, source);
    } else {
        // What a killed save left beside the records is rolled back on them
        // before the checks below read them read-only.
        SettleDB(bir);
        // A file that is no database is set aside with its side files, never
        // deleted; a new one is built.
        if (QFileInfo::exists(bir) && !isDatabaseFile(bir))
            note.SetAsideFile = SetAsideDB(bir, QStringLiteral("VadBir_unreadable"));
        Convert_Touch_VadBir(note);
        if (note.ConvertFailed) {
            FBirClosedKey = QStringLiteral("BirDBConvertError");
            FBirClosedArgs = {note.ConvertError};
        }
        try {
            if (!note.ConvertFailed)
                openBir(bir);
        } catch (const EVadError &e) {
            // The upkeep failed: the records stay closed and saves say why.
            SQLDBClose(VadBirDB);
            // A link put at the name meanwhile: said in the words of the
            // language the start shows its notes in.
            if (oddDBEntry(bir)) {
                if (secondNamedDB(bir))
                    note.SecondName << bir;
                closeBirFor(note.SecondName.contains(bir) ? QStringLiteral("DBSecondNameStays") : QStringLiteral("DBNotRegular"),
                            {bir});
                note.NotRegular << bir;
            } else {
                birClosedBy(e, note, bir);
            }
        }
    }
    // Another user's file (or one with a second name) that stood at the
    // records' name when SQLite opened it: the records stay closed, said so.
    QString refusedKey;
    QStringList refusedArgs;
    if (!(VadBirDB && VadBirDB->Connected()) && refusedAsNotOwn(bir, refusedKey, refusedArgs)) {
        closeBirFor(refusedKey, refusedArgs);
        noteBirClosed(note);
        note.OpenFailedOf.clear();
        note.OpenFailedWhy.clear();
        note.CopyFailed = false;
        source = {};
    }
    SetBirSource(source);
    if (!VadBirDB)
        VadBirDB = std::make_unique<TSQLDB>(QStringLiteral("VadBirDB"));
    else if (!VadBirDB->Connected() && FBirClosedKey.isEmpty())
        birOpenFailed(note, bir, VadBirDB->Database().lastError().text().trimmed());

    DropWordQueries();
    const TFolderFile master = OpenFileNoFollow(DataDir + ProgramFileName(TProgramName::WordBase), TTrust::AnyFile);
    if (!QFileInfo::exists(word) && !note.NotRegular.contains(word)) {
        // Copied from the master checked above, as the word list's restore
        // copies it; a failed copy leaves no file: the next start tries again.
        // Never beside a side file that stays where the base's would go.
        if (const auto [orphan, owner] = orphanSideStays(word); !orphan.isEmpty()) {
            note.WordRefusedKey = QStringLiteral("DBSideFileOrphan");
            note.WordRefusedArgs = {orphan, owner};
        } else if (master.IsOpen() && !copyShippedWordBase(master, false) && errno != EEXIST) {
            // A name taken meanwhile is judged at the open below.
            note.WordCopyError = SystemErrorWords(errno);
        }
    }
    openWordDB(note);
    if (!(VadWordDB && VadWordDB->Connected()) && note.WordRefusedKey.isEmpty() &&
        refusedAsNotOwn(word, note.WordRefusedKey, note.WordRefusedArgs))
        note.WordCopyFailedOf.clear();
    SQLDBOpen(VadWordDocDB, DataDir + QStringLiteral("VadWordDoc.sqlite"), QStringLiteral("VadWordDocDB"), true);
    WordDBChanged();
    showNote(note);
    return note;
}

int TVadDB::BirRecordCount() const { return countOf(VadBirDB.get(), QStringLiteral("SELECT COUNT(*) FROM Bir")); }

int TVadDB::WordRecordCount() const { return countOf(VadWordDB.get(), QStringLiteral("SELECT COUNT(*) FROM Word")); }

qint64 TVadDB::MyDataToDB(TMyData &MyData1, bool IsNew1, int LastBirGroup)
{
    if (!VadBirDB || !VadBirDB->Connected()) {
        throw EVadDBError(OpenError().isEmpty() ? QStringLiteral("Database not connected") : OpenError());
    }
    return ::MyDataToDB(*VadBirDB, MyData1, IsNew1, LastBirGroup);
}

void TVadDB::RenewYearDays(bool UseTrueSunTime)
{
    if (!VadBirDB || !VadBirDB->Connected())
        return;
    QSqlDatabase db = VadBirDB->Database();
    struct Row {
        qint64 Key;
        double BirDate;
        bool UseTimeZone;
        double Longitude, Latitude;
        QString Toponym, TimeZone;
    };
    QList<Row> rows;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral(
                "SELECT iKey,rBirDate,iUseTimeZone,rLongitude,rLatitude,tToponym,tTimeZone FROM Bir;")))
            throw EVadDBError(DBErrorText(q.lastError()));
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toInt() != 0,
                         q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toString(),
                         q.value(6).toString()});
    }
    // The birth instant as a read-back person's date computes it (see MyDataToDB).
    TMyData m;
    if (!db.transaction())
        throw EVadDBError(DBErrorText(db.lastError()));
    try {
        QSqlQuery u(db);
        u.prepare(QStringLiteral("UPDATE Bir SET iYearDays=? WHERE iKey=?;"));
        for (const Row &r : rows) {
            int days;
            if (r.UseTimeZone) {
                m.Longitude = r.Longitude;
                m.Latitude = r.Latitude;
                m.Toponym = r.Toponym;
                m.TimeZone = r.TimeZone;
                m.SaveToVadTimeZone(*m.FateDateTimeZone);
                m.FateDate->SetUseDateType(UseTrueSunTime ? TUseDateType::TrueSun : TUseDateType::Local);
                m.FateDate->SetInputDateTime(r.BirDate);
            } else {
                m.FateDate->SetUseDateType(TUseDateType::Input);
                m.FateDate->SetInputDateTime(r.BirDate);
            }
            days = YearDays(m.FateDate->DateTime());
            u.addBindValue(days);
            u.addBindValue(r.Key);
            if (!u.exec())
                throw EVadDBError(DBErrorText(u.lastError()));
        }
        if (!db.commit())
            throw EVadDBError(DBErrorText(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
}

QString TVadDB::YearDaysCountSQL(int Max1) { return YearDaysCountSQL(Max1, YearDays(VadNow())); }

QString TVadDB::YearDaysCountSQL(int Max1, int Today)
{
    const int t = Today;
    const int e = t + std::abs(Max1);
    if (e <= kYearDayMax)
        return QStringLiteral("(iYearDays>=%1) AND (iYearDays<=%2)").arg(t).arg(e);
    return QStringLiteral("((iYearDays>=%1) AND (iYearDays<=%2)) OR ((iYearDays>=%3) AND (iYearDays<=%4))")
        .arg(t)
        .arg(kYearDayMax)
        .arg(1)
        .arg(e - kYearDayMax);
}

bool TVadDB::IsYearDays(int Max1, int iYearDays) { return IsYearDays(Max1, iYearDays, YearDays(VadNow())); }

bool TVadDB::IsYearDays(int Max1, int iYearDays, int Today)
{
    const int t = Today;
    const int e = t + std::abs(Max1);
    if (e <= kYearDayMax)
        return t <= iYearDays && iYearDays <= e;
    return (t <= iYearDays && iYearDays <= kYearDayMax) || (1 <= iYearDays && iYearDays <= e - kYearDayMax);
}

int TVadDB::YearDaysCount(const QString &SQLStr) const
{
    return countOf(VadBirDB.get(), QStringLiteral("SELECT COUNT(*) FROM Bir WHERE ") + SQLStr);
}
