#pragma once
// Fixtures of the record database tests: a connection on a file, queried by SQL.
#include "core/DBBir.h"
#include "core/VadDB.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>

namespace coretest {

class TFileDB {
public:
    explicit TFileDB(const QString &FileName) : conn_(QStringLiteral("TestDB"))
    {
        SQLiteParams(conn_, FileName);
        db_ = conn_.Database();
        EXPECT_TRUE(db_.open()) << db_.lastError().text().toStdString();
    }
    ~TFileDB()
    {
        db_.close();
        db_ = QSqlDatabase();
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    }
    // The first value of the first row; invalid when there is none.
    QVariant value(const QString &sql)
    {
        QSqlQuery q(db_);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    // The first column of every row.
    QStringList column(const QString &sql)
    {
        QStringList r;
        QSqlQuery q(db_);
        if (q.exec(sql))
            while (q.next())
                r << q.value(0).toString();
        return r;
    }
    QSqlDatabase &db() { return db_; }

private:
    TSQLDB conn_;
    QSqlDatabase db_;
};

// Statements that declare the record database's table Table (one without an
// attachment key) anew, empty, with Key as the type text of iKey and Tail after
// the column list ("WITHOUT ROWID").
inline QStringList RedeclaredTable(const QString &Table, const QString &Key, const QString &Tail = {})
{
    QStringList cols;
    for (const TVadBirField &f : VadBirFields(Table)) {
        const QString name = QLatin1String(f.FieldName);
        cols << name + u' ' + (name == QLatin1String("iKey") ? Key : QLatin1String(f.DataType));
    }
    return {QStringLiteral("PRAGMA foreign_keys=OFF"), QStringLiteral("DROP TABLE ") + Table,
            QStringLiteral("CREATE TABLE %1 (%2) %3").arg(Table, cols.join(u','), Tail)};
}

// Statements that turn table Bir of a record database into the layout of
// earlier releases, rows kept: the thumbnail column after the photo.
inline QStringList EarlierBirLayout()
{
    QStringList cols, decl, tail, tailDecl;
    for (const TVadBirField &f : VadBirFields(QStringLiteral("Bir"))) {
        const QString name = QLatin1String(f.FieldName);
        const bool photo = name == QLatin1String("bPhoto") || name == QLatin1String("bPhotos");
        (photo ? tail : cols) << name;
        (photo ? tailDecl : decl) << name + u' ' + QLatin1String(f.DataType);
    }
    std::sort(tail.begin(), tail.end()); // bPhoto, then bPhotos
    std::sort(tailDecl.begin(), tailDecl.end());
    const QString all = (cols + tail).join(u',');
    QStringList sql{QStringLiteral("PRAGMA foreign_keys=OFF"),
                    QStringLiteral("CREATE TABLE BirEarlier (%1)").arg((decl + tailDecl).join(u',')),
                    QStringLiteral("INSERT INTO BirEarlier (%1) SELECT %1 FROM Bir").arg(all),
                    QStringLiteral("DROP TABLE Bir"), QStringLiteral("ALTER TABLE BirEarlier RENAME TO Bir")};
    for (const char *c : {"iGroup", "tNo", "tName", "tEName", "rBirDate"})
        sql << QStringLiteral("CREATE INDEX Bir_%1 ON Bir (%1)").arg(QLatin1String(c));
    return sql;
}

} // namespace coretest
