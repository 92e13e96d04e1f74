#pragma once
// Database access: SQLite connections with names of their own, the small
// routines every reader and writer goes through, and the set of the three
// databases (records, word base, word documents) that the root object owns.
#include "engines/WordSource.h"
#include "foundation/VadError.h"

#include <QtCore/QAtomicInt>

#include <QtCore/QList>
#include <QtCore/QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

class TFolder;

class QSqlDatabase;
class QSqlError;
class TDBCopyDir;
class TFolderFile;
class QSqlQuery;
class TMyData;

// One SQLite connection. The connection name is BaseName, or BaseName with a
// number when that name is in use.
class TSQLDB {
public:
    explicit TSQLDB(const QString &BaseName = QStringLiteral("VadWork"));
    ~TSQLDB();
    TSQLDB(const TSQLDB &) = delete;
    TSQLDB &operator=(const TSQLDB &) = delete;

    QSqlDatabase Database() const;
    bool Connected() const;
    const QString &ConnectionName() const { return FName; }

private:
    QString FName;
};

using TSQLDBPtr = std::unique_ptr<TSQLDB>;
using TSQLDataSet = std::unique_ptr<QSqlQuery>;

// Points Db at FileName, read-only when ReadOnly. Immutable: read as it
// stands, taking no lock and opening no side file (no journal is looked for).
void SetDBFile(QSqlDatabase &Db, const QString &FileName, bool ReadOnly, bool Immutable = false);
// Work connection: sets the file (created when missing); opens nothing.
void SQLiteParams(TSQLDB &SQLDB, const QString &FileName);
// Creates the connection when null; opens it when FileName exists, otherwise
// leaves it unopened. An error while opening leaves it closed.
void SQLDBOpen(TSQLDBPtr &SQLDB, const QString &FileName, const QString &BaseName = QStringLiteral("VadWork"),
               bool ReadOnly = false, bool Immutable = false);
void SQLDBClose(TSQLDBPtr &SQLDB);
// Whether the open connection Db reads File itself, no link at its name
// followed: SQLite opens the name it reached through every link, and that
// name without following one.
bool DBOpenedAsItself(const QSqlDatabase &Db, const QString &File);
// The database's own text of an error (the driver's when the database gave none);
// a full disk and a read-only file or folder in the interface's words.
QString DBErrorText(const QSqlError &E);
// One statement that returns no rows; errors raise EVadDBError.
void SQLDBExec(TSQLDB *SQLDB, const QString &SQLStr);
// The data set exists and stands on a record.
bool SQLDataNotEmpty(const TSQLDataSet &DataSet1);
// Runs SQLStr. A text that returns rows opens a query in DataSet1 (reused or
// created) standing on its first row; when it cannot be run the query is
// freed and the result is false. A statement that returns no rows raises
// EVadDBError when it fails, and so does one that cannot even be prepared
// unless its text holds "SELECT ". A closed connection gives true and leaves
// DataSet1 unchanged.
bool GetSQLData(TSQLDB *SQLDB, TSQLDataSet &DataSet1, const QString &SQLStr);

// Order texts of the record list.
enum class TBirOrderBy { Name_ASC, Name_DESC, BirDate_ASC, BirDate_DESC, CreateDate_ASC, CreateDate_DESC };
inline constexpr int BirOrderByCount = 6;
extern const std::array<QString, BirOrderByCount> BirOrderBy;
// The order text of an index; indexes outside the list give the first.
const QString &BirOrderByText(int Index);

// The action of the record screens.
enum class TDBFuncType { Del, Edit, Sel, Next };

// What OpenDB did besides opening, for the caller to tell the user.
// Another user's journal or log beside the records or the word base, whose
// owner could not write that database (DBSideTakenFrom): never opened.
struct TForeignDBSide {
    QString Side;
    QString Owner; // its owner's name
    bool SecondName = false; // not taken for a second name it has (a hard link), whoever its owner
    QString Db;    // the database it stands beside; empty: none stands there
    QString Aside; // where it was set aside as itself; empty: it stays, and Db stays closed
};

struct TOpenDBNote {
    QString SetAsideFile;  // a record file that was no database, moved here; a new one was built
    QString OldStoreFile;  // an older store converted; kept under this name
    bool ConvertFailed = false;
    QString ConvertError;  // the older store is left as it was
    // The record database could not be opened or kept up, and stays closed:
    // the key of the words that say why and their values, said in the
    // language of the moment they are shown.
    QString OpenErrorKey;
    QStringList OpenErrorArgs;
    // The records file SQLite could not open or bring up to date, and what
    // SQLite said: put into words when shown.
    QString OpenFailedOf;
    QString OpenFailedWhy;
    QString WordCopyError; // the word base could not be copied into the documents folder (disk full)
    // What SQLite found at the word base's name when it opened it was no file
    // of the user's own (another user's, or one with a second name), so the
    // base stays closed: the key of the words that say so and their values.
    QString WordRefusedKey;
    QStringList WordRefusedArgs;
    // Side files of the records or the word base that were no regular files: (name, where it went).
    QList<std::pair<QString, QString>> SideFilesAside;
    // Beside the records or the word base in a folder that takes no writes:
    // side files that are no regular files, never opened; and the records
    // file whose journal or log was finished in a private copy, shown read-only.
    QStringList SideFilesIgnored;
    // The word base was no regular file (a pipe, a device, a link to one): moved
    // here as itself, the master copied in its place.
    QString WordSetAside;
    // The records or the word base that are no regular file and could not be
    // moved away, or a journal or log beside them that is none (another
    // user's in a folder with the sticky bit): never opened.
    QStringList NotRegular;
    // The records or the word base with a second name (a hard link) where
    // others may write, never taken as the program's own: moved here as
    // themselves, a new one made in their place (file, where it went); and
    // those of NotRegular that are such a file.
    QList<std::pair<QString, QString>> SecondNameAside;
    QStringList SecondName;
    QString ReadOnlyCopyOf;
    bool CopyFailed = false; // no private copy of the records could be made: OpenErrorKey says so
    // A journal or log beside the records or the word base that cannot be read
    // (side file, its database): that database is not opened.
    QList<std::pair<QString, QString>> SideFilesUnreadable;
    // A journal holding a save cut short that this user may only read, so
    // that the save cannot be rolled back (side file, its database): that
    // database is not opened.
    QList<std::pair<QString, QString>> SideFilesReadOnly;
    // A journal or log that is no regular file (a link, a pipe) beside the
    // records or the word base in a folder that takes no writes, where it
    // cannot be moved away and may hold a save cut short (side file, its
    // database): that database is not opened.
    QList<std::pair<QString, QString>> SideFilesNotTaken;
    // The word base in a folder that takes no writes could not be copied to
    // be finished in the temporary folder: it is not opened.
    QString WordCopyFailedOf;
    // The documents folder, whose disk keeps no locks: the records and the
    // word base there are not opened.
    QString NoLocksIn;
    QList<TForeignDBSide> SideFilesForeign;
};

// The outline bytes of a character as path text: "M" x,y, "L" x,y, "C" three
// points, "Z"; other bytes are skipped, a command cut short by the end of
// the data is dropped.
QString GlyphsToPathStr(const QByteArray &ByteAry, double Scale1);

class TVadDB : public TVadWordSource {
public:
    // An empty holder; the folders are those of the program.
    TVadDB();
    ~TVadDB();
    TVadDB(const TVadDB &) = delete;
    TVadDB &operator=(const TVadDB &) = delete;

    // Converts an older record store, then opens the three databases,
    // building a new record database when there is none. What a killed save
    // left beside the record file is rolled back on it first. A record file
    // that is no database or has a damaged page is set aside with its side
    // files; a failed conversion or upkeep leaves the records closed
    // (OpenError says why).
    TOpenDBNote OpenDB();
    void CloseDB();

    int BirRecordCount() const;
    int WordRecordCount() const;
    // Recomputes iYearDays of every person from the computed birth instant,
    // as MyDataToDB does; UseTrueSunTime is the natal options' choice for
    // zone-bound births. One transaction.
    void RenewYearDays(bool UseTrueSunTime);
    // The birthday window of the next |Max1| days from today (Today given on
    // the 366-day scale, or taken from the clock).
    static QString YearDaysCountSQL(int Max1);
    static QString YearDaysCountSQL(int Max1, int Today);
    static bool IsYearDays(int Max1, int iYearDays);
    static bool IsYearDays(int Max1, int iYearDays, int Today);
    // Rows of "SELECT * FROM Bir WHERE " + SQLStr (the program's own condition).
    int YearDaysCount(const QString &SQLStr) const;

    // Stores the whole person: a new row (IsNew1: the group becomes
    // LastBirGroup) or an update of MyData1.Key. Returns the row key and sets
    // MyData1.YearDays.
    qint64 MyDataToDB(TMyData &MyData1, bool IsNew1, int LastBirGroup);

    // ---- the word base ----
    // Fills VadWord1 for code point U (a one-entry cache: a record already
    // holding U is kept). True when the word base has the character; the
    // documents are read as well, whatever the answer. Safe on any thread:
    // a thread other than the owner's reads through connections of its own.
    bool LoadVadWordBase(quint32 U, TVadWord &VadWord1, int UseWordStroke, int UseWordFive, int UseWordFiveSound,
                         int DefStroke);
    // The same, then the row of the traditional (UseWordTS 1) or simplified
    // (2) form in its place when one is stored.
    bool LoadVadWord(quint32 U, TVadWord &VadWord1, int UseWordStroke, int UseWordTS, int UseWordFive,
                     int UseWordFiveSound, int DefStroke) override;
    // Writes corrected values: every editable column (Prop1 < 0) or column
    // Prop1 1..13. False when the word base is closed or Prop1 is 0 or above
    // 13; errors of the statement raise EVadDBError.
    bool SaveVadWord(const TVadWord &VadWord1, int Prop1);
    // Each character's reading (tPinyin when PinyinType, else tPinyinShow),
    // each preceded by DelimitStr; a character not found adds the delimiter alone.
    QString ChineseToPinyin(const QString &Str, const QString &DelimitStr, bool PinyinType, int UseWordStroke,
                            int UseWordTS, int UseWordFive, int UseWordFiveSound);
    // Closes the word base, puts the master copy of the data folder in place
    // of the working copy and opens it again. The copy goes to a file beside
    // the working copy first and replaces it only when complete, so a failed
    // copy keeps the user's corrections (the base is then reopened as it
    // was). False when there is no master copy or the copy failed.
    bool RestoreWordDB();

    // The documents folder, held since the start (ProgramFolder): every file
    // there is reached through it, whatever another user puts at the
    // folder's name meanwhile.
    const TFolder *Doc;
    // Doc through its descriptor, for what takes a path; where the folder
    // could not be held, a path that names nothing.
    QString DocAt() const;
    // Why the record database is closed, in the interface's words of now;
    // empty when it opened.
    QString OpenError() const;
    QString DataDir; // the data folder, ending with "/"
    // The records file the program shows, the one the connection reads:
    // DocDir's, or a private copy; empty while the records are closed for a
    // cause of their own (a copy not made, a side file not readable).
    // Immutable: the file is read as it stands (a folder that takes no writes,
    // with side files that hold nothing to roll back), so every reader opens
    // it Immutable (SetDBFile) and no side file beside it is ever opened.
    struct TBirSource {
        QString File;
        bool Immutable = false;
    };
    // Both set together by a reopen: safe on any thread (a script on a worker
    // reads it while a reopen sets it).
    TBirSource BirSource() const;
    QString BirFile() const { return BirSource().File; }

    TSQLDBPtr VadBirDB;
    TSQLDBPtr VadWordDB;
    TSQLDBPtr VadWordDocDB;

private:
    void SetBirSource(const TBirSource &Source);
    mutable std::mutex FBirFileLock;
    TBirSource FBirSource;
    void Convert_Touch_VadBir(TOpenDBNote &Note);
    // A database beside side files in a folder that takes no writes: the
    // file to read, FileName itself (InPlace: read Immutable) where nothing
    // needs rolling back, else a settled private copy in the user's temporary
    // folder; empty when no copy could be made. Side files never opened go to Note.
    QString readableFile(const QString &FileName, TOpenDBNote &Note, bool &InPlace);
    // Records beside side files in a folder that takes no writes, opened
    // read-only; Source: what a reader opens.
    void openBirReadOnly(const QString &FileName, TOpenDBNote &Note, TBirSource &Source);
    // The records stay closed; saves say the text of Key with Args.
    void closeBirFor(const QString &Key, const QStringList &Args);
    QString birClosedText() const;
    // Why the records are closed, for the start's note.
    void noteBirClosed(TOpenDBNote &Note) const;
    // The records (File) stay closed for Error, an upkeep's or a check's.
    void birClosedBy(const EVadError &Error, TOpenDBNote &Note, const QString &File);
    // The word base of the documents folder; in a folder that takes no writes,
    // beside side files, read-only (readableFile).
    void openWordDB(TOpenDBNote &Note);
    // The records file could not be opened (What: SQLite's words): closed, said naming it.
    void birOpenFailed(TOpenDBNote &Note, const QString &File, const QString &What);
    // Puts the shipped master at the word base's name: Replace, through the
    // one writer, in place of what stands there; else only where the name is
    // free. False (errno set; EEXIST: the name was taken) leaves the name as
    // it was.
    bool copyShippedWordBase(const TFolderFile &Master, bool Replace);
    std::unique_ptr<TDBCopyDir> FCopyDir;
    // The database files whose connections' files later connections must reach (KeepDBFile).
    QStringList FKeptFiles;
    void keepOpened(const QString &File);
    void forgetKept();
    // The records and the word base: only the user's own file is opened at
    // their names (OwnDBFile), whoever opens them, while the set is open.
    QStringList FOwnFiles;
    void ownFiles(const QStringList &Files);
    // Why SQLite refused the file at File as none of the user's own since
    // this was last asked: the key of the words and their values; false
    // when it did not.
    static bool refusedAsNotOwn(const QString &File, QString &Key, QStringList &Args);
    // Why the records are closed, said in the interface's language when said.
    QString FBirClosedKey;
    QStringList FBirClosedArgs;
    // Closed because the documents folder is (it words why).
    bool FBirClosedByDoc = false;
    // Brings the record file's schema up to date (building a new one when
    // missing) and opens it; upkeep errors raise.
    void openBir(const QString &FileName);
    // Marks the word connections as reopened, so other threads clone them anew.
    void WordDBChanged();
    // Frees this thread's prepared lookups (before the connections close).
    void DropWordQueries();
    // Forgets the connection names other threads clone (at destruction).
    void ForgetWordConnections();
    QAtomicInt FWordSerial;    // changes whenever the word connections are (re)opened or closed
    QAtomicInt FWordOpen;      // the owner's word base connection is open
    QAtomicInt FWordDocOpen;   // the owner's documents connection is open
    Qt::HANDLE FOwnerThread = nullptr;
};

// The writer on any record connection (the conversion writes into a work file).
qint64 MyDataToDB(TSQLDB &SQLDB, TMyData &MyData1, bool IsNew1, int LastBirGroup);
// A digest (hex) of every row of table Bir in key order, every column: two
// sets of records that show the same give the same digest.
QByteArray BirRowsDigest(const QSqlDatabase &Db);
// A text list stored in one column: lines joined by line breaks.
QString BirListText(const QStringList &List);
