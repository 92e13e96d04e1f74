#include "core/OutsideDB.h"
#include "foundation/FolderReader.h"

#include <algorithm>
#include <limits>

#include "core/DBBir.h"
#include "core/DBFiles.h"
#include "foundation/Lang.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <sqlite3.h>

namespace {

// Instructions between two looks at the clock.
constexpr int kOutsideProgressSteps = 1000;

// The highest key or counter a record table may bring: room for more adds
// than anyone makes before the database's counter runs out.
constexpr qint64 kOutsideKeyLimit = std::numeric_limits<qint64>::max() - (qint64(1) << 32);

// The program's own table Table of the record database, or null.
const TVadBirTable *ownBirTable(const QString &Table)
{
    for (const TVadBirTable &t : VadBirTables())
        if (Table == QLatin1String(t.Name))
            return &t;
    return nullptr;
}

QString ownFieldName(const TVadBirField &F, const TVadBirTable &T)
{
    return QLatin1String(F.FieldName) == QLatin1String("?") ? QLatin1String(T.KeyColumn)
                                                           : QLatin1String(F.FieldName);
}

const TVadBirField *ownField(const TVadBirTable &T, const QString &Column)
{
    for (const TVadBirField &f : T.Fields)
        if (ownFieldName(f, T) == Column)
            return &f;
    return nullptr;
}

// The table a column of the program's refers to, or empty.
QString ownReference(const TVadBirField &F, const TVadBirTable &T)
{
    const QString type = QLatin1String(F.DataType);
    if (!type.contains(QLatin1String("REFERENCES")))
        return {};
    return type.contains(QLatin1String("%s")) ? QString(QLatin1String(T.Master)) : QStringLiteral("Bir");
}

// A default that is a value, not an expression.
bool literalDefault(const QVariant &V)
{
    static const QRegularExpression literal(
        QStringLiteral("^(?:[-+]?[0-9]+(?:\\.[0-9]*)?(?:[eE][-+]?[0-9]+)?|'(?:[^']|'')*'|[xX]'[0-9a-fA-F]*'|NULL)$"),
        QRegularExpression::CaseInsensitiveOption);
    return V.isNull() || literal.match(V.toString().trimmed()).hasMatch();
}

class TOutsideSchema {
public:
    TOutsideSchema(const QSqlDatabase &Db, TOutsideKind Kind) : FDb(Db), FKind(Kind) {}

    // Ok, ForeignSchema or Unreadable (a query failed; Detail says which).
    TOutsideCheck Check(QString &Detail)
    {
        struct TObject {
            QString Type, Name, Table, Sql;
        };
        QList<TObject> objects;
        {
            QSqlQuery q(FDb);
            if (!q.exec(QStringLiteral("SELECT type,name,tbl_name,sql FROM sqlite_master;")))
                return failed(q, Detail);
            while (q.next())
                objects.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()});
        }
        // A file without the program's main table is no file of ours, whatever else it holds.
        const bool hasMain = std::any_of(objects.cbegin(), objects.cend(), [this](const TObject &o) {
            return o.Type == QLatin1String("table") && o.Name == mainTable();
        });
        if (!hasMain) {
            Detail = QStringLiteral("no table ") + mainTable();
            return TOutsideCheck::Unreadable;
        }
        for (const TObject &o : objects) {
            TOutsideCheck r = TOutsideCheck::Ok;
            if (o.Type == QLatin1String("table")) {
                if (o.Name == QLatin1String("sqlite_sequence"))
                    continue;
                r = table(o.Name, o.Sql, Detail);
            } else if (o.Type == QLatin1String("index")) {
                r = index(o.Name, o.Table, Detail);
            } else {
                Detail = o.Type + u' ' + o.Name;
                r = TOutsideCheck::ForeignSchema;
            }
            if (r != TOutsideCheck::Ok)
                return r;
        }
        return FKind == TOutsideKind::Records ? counters(Detail) : TOutsideCheck::Ok;
    }

private:
    QString mainTable() const { return FKind == TOutsideKind::Records ? QStringLiteral("Bir") : QStringLiteral("Word"); }

    static TOutsideCheck failed(const QSqlQuery &Q, QString &Detail)
    {
        Detail = Q.lastError().text();
        return TOutsideCheck::Unreadable;
    }

    TOutsideCheck table(const QString &Name, const QString &Sql, QString &Detail)
    {
        static const QRegularExpression plainTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s"),
                                                   QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression checkClause(QStringLiteral("\\bCHECK\\s*\\("),
                                                    QRegularExpression::CaseInsensitiveOption);
        const TVadBirTable *own = FKind == TOutsideKind::Records ? ownBirTable(Name) : nullptr;
        if ((FKind == TOutsideKind::Records && !own) || (FKind == TOutsideKind::WordBase && Name != mainTable()) ||
            !plainTable.match(Sql).hasMatch()) {
            Detail = QStringLiteral("table ") + Name;
            return TOutsideCheck::ForeignSchema;
        }
        if (checkClause.match(Sql).hasMatch()) {
            Detail = QStringLiteral("check in ") + Name;
            return TOutsideCheck::ForeignSchema;
        }
        QSqlQuery q(FDb);
        q.prepare(QStringLiteral("SELECT name,hidden,dflt_value FROM pragma_table_xinfo(?);"));
        q.addBindValue(Name);
        if (!q.exec())
            return failed(q, Detail);
        bool hasKey = false;
        while (q.next()) {
            const QString col = q.value(0).toString();
            // Hidden 2 and 3 are generated columns, 1 those of a virtual table.
            if (q.value(1).toInt() != 0 || (own && !ownField(*own, col)) || !literalDefault(q.value(2))) {
                Detail = QStringLiteral("column %1.%2").arg(Name, col);
                return TOutsideCheck::ForeignSchema;
            }
            hasKey = hasKey || col == QLatin1String("iUnicode");
        }
        if (FKind == TOutsideKind::WordBase && !hasKey) {
            Detail = QStringLiteral("no column iUnicode");
            return TOutsideCheck::Unreadable;
        }
        if (own) {
            const TOutsideCheck r = rowidKey(Name, Detail);
            if (r != TOutsideCheck::Ok)
                return r;
        }
        q.prepare(QStringLiteral("SELECT \"table\",\"from\",\"to\",on_update,on_delete FROM pragma_foreign_key_list(?);"));
        q.addBindValue(Name);
        if (!q.exec())
            return failed(q, Detail);
        while (q.next()) {
            // Only the program's own references: a person's records go with the person.
            const TVadBirField *f = own ? ownField(*own, q.value(1).toString()) : nullptr;
            const QString to = q.value(2).toString();
            if (!f || q.value(0).toString() != ownReference(*f, *own) ||
                (!to.isEmpty() && to != QLatin1String("iKey")) || q.value(3).toString() != QLatin1String("NO ACTION") ||
                q.value(4).toString() != QLatin1String("CASCADE")) {
                Detail = QStringLiteral("reference %1.%2").arg(Name, q.value(1).toString());
                return TOutsideCheck::ForeignSchema;
            }
        }
        return TOutsideCheck::Ok;
    }

    // iKey is the table's rowid, as the program declares it (INTEGER PRIMARY
    // KEY of a table with rowids): else the database assigns no key to a new
    // row, or none at all.
    TOutsideCheck rowidKey(const QString &Name, QString &Detail)
    {
        QSqlQuery q(FDb);
        q.prepare(QStringLiteral("SELECT name,upper(trim(type)),pk FROM pragma_table_info(?) WHERE pk>0;"));
        q.addBindValue(Name);
        if (!q.exec())
            return failed(q, Detail);
        int keys = 0;
        bool rowid = false;
        while (q.next()) {
            ++keys;
            rowid = q.value(0).toString() == QLatin1String("iKey") && q.value(1).toString() == QLatin1String("INTEGER");
        }
        // A primary key that is no rowid has an index of its own; a table without rowids always has one.
        q.prepare(QStringLiteral("SELECT 1 FROM pragma_index_list(?) WHERE origin='pk';"));
        q.addBindValue(Name);
        if (!q.exec())
            return failed(q, Detail);
        if (keys != 1 || !rowid || q.next()) {
            Detail = QStringLiteral("key of ") + Name;
            return TOutsideCheck::ForeignSchema;
        }
        return TOutsideCheck::Ok;
    }

    // Every counter of AUTOINCREMENT, and the highest key of each table that
    // has one, leaves room for the next keys.
    TOutsideCheck counters(QString &Detail)
    {
        QSqlQuery q(FDb);
        if (!q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence';")))
            return failed(q, Detail);
        if (!q.next())
            return TOutsideCheck::Ok;
        q.prepare(QStringLiteral("SELECT name,typeof(seq)='integer' AND seq<=? FROM sqlite_sequence;"));
        q.addBindValue(kOutsideKeyLimit);
        if (!q.exec())
            return failed(q, Detail);
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (!q.value(1).toBool()) {
                Detail = QStringLiteral("counter of ") + name;
                return TOutsideCheck::ForeignSchema;
            }
        }
        sqlite3 *h = SQLiteHandle(FDb);
        for (const TVadBirTable &t : VadBirTables()) {
            int autoInc = 0;
            if (!h || sqlite3_table_column_metadata(h, "main", t.Name, "iKey", nullptr, nullptr, nullptr, nullptr,
                                                    &autoInc) != SQLITE_OK || !autoInc)
                continue;
            // The counter goes on from the highest key when that is higher.
            q.prepare(QStringLiteral("SELECT max(iKey)>? FROM \"%1\";").arg(QLatin1String(t.Name)));
            q.addBindValue(kOutsideKeyLimit);
            if (!q.exec() || !q.next())
                return failed(q, Detail);
            if (q.value(0).toBool()) {
                Detail = QStringLiteral("counter of ") + QLatin1String(t.Name);
                return TOutsideCheck::ForeignSchema;
            }
        }
        return TOutsideCheck::Ok;
    }

    // A plain index of the table's own columns: not unique, not partial, no expression.
    TOutsideCheck index(const QString &Name, const QString &Table, QString &Detail)
    {
        Detail = QStringLiteral("index ") + Name;
        QSqlQuery q(FDb);
        q.prepare(QStringLiteral("SELECT \"unique\",origin,partial FROM pragma_index_list(?) WHERE name=?;"));
        q.addBindValue(Table);
        q.addBindValue(Name);
        if (!q.exec())
            return failed(q, Detail);
        if (!q.next() || q.value(0).toInt() != 0 || q.value(1).toString() != QLatin1String("c") ||
            q.value(2).toInt() != 0)
            return TOutsideCheck::ForeignSchema;
        q.prepare(QStringLiteral("SELECT cid,name FROM pragma_index_xinfo(?) WHERE key=1;"));
        q.addBindValue(Name);
        if (!q.exec())
            return failed(q, Detail);
        const TVadBirTable *own = FKind == TOutsideKind::Records ? ownBirTable(Table) : nullptr;
        while (q.next())
            if (q.value(0).toInt() < 0 || (own && !ownField(*own, q.value(1).toString())))
                return TOutsideCheck::ForeignSchema;
        Detail.clear();
        return TOutsideCheck::Ok;
    }

    QSqlDatabase FDb;
    TOutsideKind FKind;
};

} // namespace

sqlite3 *SQLiteHandle(const QSqlDatabase &Db)
{
    const QVariant h = Db.driver()->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.data())
                                                                 : nullptr;
}

QString SQLiteErrorText(sqlite3 *Db, int Code)
{
    return DBErrorText(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(Db)), QSqlError::StatementError,
                                 QString::number(Code)));
}

TOutsideDB::TOutsideDB(const QString &BaseName) : FConn(BaseName) {}

QSqlDatabase TOutsideDB::Database() const { return FConn.Database(); }

int TOutsideDB::progress(void *Self)
{
    auto *self = static_cast<TOutsideDB *>(Self);
    if (self->FDeadline.hasExpired())
        self->FTimedOut = true;
    return self->FTimedOut ? 1 : 0;
}

bool TOutsideDB::Open(const QString &File, QDeadlineTimer Deadline, QString &Error, bool Writable)
{
    FDeadline = Deadline;
    FTimedOut = false;
    // A read-only connection cannot roll a hot journal back: a read-write one
    // on the file finishes what a killed writer left first.
    if (!SettleDB(File)) {
        Error = QStringLiteral("the journal beside the database cannot be rolled back");
        return false;
    }
    QSqlDatabase db = FConn.Database();
    db.setDatabaseName(File);
    db.setConnectOptions(Writable ? QString() : QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        Error = db.lastError().text();
        return false;
    }
    // Set before the first statement reads the schema.
    sqlite3 *h = SQLiteHandle(db);
    const bool safe = h && sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK &&
                      sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK &&
                      sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr) == SQLITE_OK &&
                      sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr) == SQLITE_OK;
    if (!safe) {
        db.close();
        Error = QStringLiteral("cannot open the database safely");
        return false;
    }
    sqlite3_progress_handler(h, kOutsideProgressSteps, &TOutsideDB::progress, this);
    return true;
}

TOutsideCheck CheckOutsideDB(const QString &File, TOutsideKind Kind, QDeadlineTimer Deadline, QString &Detail)
{
    {
        // Only a regular file: a pipe at the name is never waited on.
        QFile f;
        if (!OpenFileNoFollow(File, TTrust::AnyFile).OpenQFile(f)) {
            Detail = QStringLiteral("cannot read the file");
            return TOutsideCheck::Unreadable;
        }
        if (f.read(16) != QByteArray("SQLite format 3\0", 16)) {
            Detail = QStringLiteral("not a database");
            return TOutsideCheck::Unreadable;
        }
    }
    TOutsideDB probe(QStringLiteral("VadOutsideCheck"));
    if (!probe.Open(File, Deadline, Detail))
        return TOutsideCheck::Unreadable;
    TOutsideCheck r = TOutsideCheck::Ok;
    {
        QSqlQuery q(probe.Database());
        if (!q.exec(QStringLiteral("PRAGMA integrity_check;")) || !q.next()) {
            Detail = q.lastError().text();
            r = TOutsideCheck::Unreadable;
        } else if (q.value(0).toString() != QLatin1String("ok")) {
            Detail = q.value(0).toString();
            r = TOutsideCheck::Damaged;
        }
        q.finish();
        if (r == TOutsideCheck::Ok)
            r = TOutsideSchema(probe.Database(), Kind).Check(Detail);
        if (r == TOutsideCheck::Ok && Kind == TOutsideKind::WordBase) {
            if (!q.exec(QStringLiteral("SELECT 1 FROM Word LIMIT 1;"))) {
                Detail = q.lastError().text();
                r = TOutsideCheck::Unreadable;
            } else if (!q.next()) {
                Detail = QStringLiteral("no word");
                r = TOutsideCheck::NoWords;
            }
        }
    }
    if (probe.TimedOut())
        r = TOutsideCheck::TimedOut;
    probe.Database().close();
    return r;
}

namespace {
// What SQLite's check and its errors say of a damaged file, and the words
// for it; the first that Detail holds (in any case) says it.
struct TDamageSaid {
    const char *Says;
    const char *Key;
};
constexpr TDamageSaid kDamageSaid[] = {
    {"index", "DBSaysIndex"}, // "row 3 missing from index", "wrong # of entries in index"
    {"not a database", "DBSaysNotDatabase"},
    {"malformed", "DBSaysPages"}, // "database disk image is malformed"
    {"page", "DBSaysPages"},      // "Page 4: btreeInitPage() returns error code 11", "Tree 2 page 2 cell 0"
    {"freelist", "DBSaysPages"},
    {"cannot read", "DBSaysUnreadable"},
    {"i/o error", "DBSaysUnreadable"},
    {"rolled back", "DBSaysJournal"},
};
} // namespace

QString DamageWords(const QString &Detail)
{
    for (const TDamageSaid &d : kDamageSaid)
        if (Detail.contains(QLatin1String(d.Says), Qt::CaseInsensitive))
            return Translate(QLatin1String(d.Key));
    return Translate(QStringLiteral("DBSaysDamaged"));
}
