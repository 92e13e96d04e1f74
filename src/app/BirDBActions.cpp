/*
 * Deletes records or moves people to another group in batches, and loads chosen people into
 * memory. Both writes go through runBatch, which prepares one statement, runs it for each key
 * inside a transaction and raises on failure. Loading stands apart: it opens no transaction and
 * refills the list held by Root.
 */
#include "app/BirDBActions.h"

#include "core/DBBir.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace {

// Runs Sql once per key (bound as :k, with Extra bound as :g when given) in
// one transaction; rolls back and raises on the first failure.
int runBatch(TSQLDB *DB, const QString &Sql, const QList<qint64> &Keys, const QVariant &Extra)
{
    if (!DB || !DB->Connected())
        throw EVadDBError(QStringLiteral("no record database"));
    QSqlDatabase db = DB->Database();
    if (!db.transaction())
        throw EVadDBError(DBErrorText(db.lastError()));
    int done = 0;
    QString error;
    {
        QSqlQuery q(db);
        if (!q.prepare(Sql)) {
            error = DBErrorText(q.lastError());
        } else {
            for (const qint64 k : Keys) {
                q.bindValue(QStringLiteral(":k"), k);
                // DELETE has no :g, so it passes an invalid variant; group 0 is still a valid one
                // and gets bound.
                if (Extra.isValid())
                    q.bindValue(QStringLiteral(":g"), Extra);
                if (!q.exec()) {
                    error = DBErrorText(q.lastError());
                    break;
                }
                // Qt gives -1 when the count is unknown, which must not lower the sum. Keys 5, 5,
                // 9 count 2 when deleted, but 3 when moved, as the repeated update matches again.
                done += std::max(0, q.numRowsAffected());
            }
        }
    }
    // The query is already destroyed here, so no open statement stands in the way of commit or
    // rollback.
    if (error.isEmpty() && db.commit())
        return done;
    // Only a failed commit gets here without a text; it is read before the rollback can replace
    // it.
    if (error.isEmpty())
        error = DBErrorText(db.lastError());
    db.rollback();
    // A records file this user may not write is named, with what to do.
    if (const QString named = TDidIriz::RecordsRefusal(); !named.isEmpty() && error == Translate(QStringLiteral("DiskReadOnly")))
        throw EVadDBError(named);
    throw EVadDBError(error);
}

} // namespace

int DeleteRowsByKey(TSQLDB *DB, const QString &Table, const QList<qint64> &Keys)
{
    return runBatch(DB, QStringLiteral("DELETE FROM ") + Table + QStringLiteral(" WHERE iKey=:k"), Keys, {});
}

int MoveBirToGroup(TSQLDB *DB, const QList<qint64> &Keys, int Group)
{
    return runBatch(DB, QStringLiteral("UPDATE Bir SET iGroup=:g WHERE iKey=:k"), Keys, Group);
}

int LoadBirPersons(TDidIriz &Root, const QList<qint64> &Keys)
{
    Root.MyDataList_Clear();
    // The list is already cleared, so a closed database leaves it empty, not stale.
    if (!Root.VadDB || !Root.VadDB->VadBirDB || !Root.VadDB->VadBirDB->Connected())
        return 0;
    QSqlQuery q(Root.VadDB->VadBirDB->Database());
    q.prepare(QStringLiteral("SELECT ") + BirPersonColumns() + QStringLiteral(" FROM Bir WHERE iKey=?"));
    for (const qint64 k : Keys) {
        q.bindValue(0, k);
        // Skipping shifts positions: with keys 4, 7, 9 and 7 gone, the person of 9 is at index 1.
        if (!q.exec() || !q.next())
            continue;
        auto person = std::make_unique<TMyData>();
        Root.DBToMyData(q, *person, false);
        Root.MyDataList.push_back(std::move(person));
    }
    return int(Root.MyDataList.size());
}
