#pragma once
// Databases that come from outside: a restored backup, an exchange archive's
// records, a downloaded word base. Nothing such a file defines may run: it is
// opened read-only with SQLite's defensive settings, its triggers and views
// switched off and a time limit on every statement, and its schema must be
// the program's own (tables, columns and plain indexes; no trigger, view,
// generated column, check, expression default or foreign key of its own;
// in the record database every key the rowid of its table and every counter
// with room left) before anything of it is taken in.
#include "core/VadDB.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QString>

class QSqlDatabase;
struct sqlite3;

// The SQLite connection under an open QSQLITE connection; null for another driver.
sqlite3 *SQLiteHandle(const QSqlDatabase &Db);
// SQLite's error Code on connection Db as DBErrorText words it: a full disk
// and a file that takes no writes in the interface's words.
QString SQLiteErrorText(sqlite3 *Db, int Code);

// What the file must be: the record database or the word base.
enum class TOutsideKind { Records, WordBase };

enum class TOutsideCheck {
    Ok,
    Unreadable,    // not a database, or without its main table
    Damaged,       // a database that fails its integrity check
    ForeignSchema, // objects the program's schema does not have
    NoWords,       // a word base without a word
    TimedOut,      // the time limit ran out
};

// The time an outside database may take to be checked and read.
inline constexpr qint64 OutsideDBTimeLimitMs = 5 * 60 * 1000;

// One read-only connection to an outside database.
class TOutsideDB {
public:
    explicit TOutsideDB(const QString &BaseName);
    // Opens File (what a killed writer left beside it finished first by a
    // read-write connection); every statement is stopped once Deadline has
    // passed. Writable only for a private copy of the program's own that has
    // passed CheckOutsideDB (an index added to it). False with Error when it
    // cannot be opened so.
    bool Open(const QString &File, QDeadlineTimer Deadline, QString &Error, bool Writable = false);
    // The time left from now on: work that goes on making progress gets it anew.
    void SetDeadline(QDeadlineTimer Deadline) { FDeadline = Deadline; }
    QSqlDatabase Database() const;
    // A statement was stopped by the time limit.
    bool TimedOut() const { return FTimedOut; }

private:
    static int progress(void *Self);
    TSQLDB FConn;
    QDeadlineTimer FDeadline;
    bool FTimedOut = false;
};

// Checks File as a database of Kind: SQLite's header and integrity check, the
// schema as above, the main table (Bir, Word with iUnicode) and, for the word
// base, at least one word. Detail says what was found wrong.
TOutsideCheck CheckOutsideDB(const QString &File, TOutsideKind Kind, QDeadlineTimer Deadline, QString &Detail);
// What Detail (CheckOutsideDB's, SQLite's own words among it) says is wrong
// with a file that is Unreadable or Damaged, in the interface's words: no
// text of SQLite's is ever shown as it is.
QString DamageWords(const QString &Detail);
