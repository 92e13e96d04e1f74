#pragma once
// Fixtures of the record database tests: a connection on a file, queried by SQL.
#include "core/DBBir.h"
#include "core/VadDB.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A record database as the program builds it, with Count persons holding a memo.
inline void MakeRecords(const QString &File, int Count)
{
    Create_VadBir_sqlite(File, true, true);
    TFileDB db(File);
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                           "INSERT INTO Bir (tName, iGroup, tMemo) SELECT 'p'||i, 1, hex(randomblob(400)) FROM n")
                .arg(Count));
}

// A process that dies inside a write on File whose pages spilled into the
// file: the journal (or Side) beside it is hot and the file torn.
inline void DieInsideAWrite(const QString &File, const char *Side = "-journal")
{
    const QByteArray name = QFile::encodeName(File);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(h, "PRAGMA cache_size=4; BEGIN; UPDATE Bir SET tName='torn', tMemo=hex(randomblob(300));",
                         nullptr, nullptr, nullptr);
        std::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(QFileInfo(File + QLatin1String(Side)).size(), 0);
}

} // namespace coretest
