#include "app/BirExport.h"

#include "app/BackupArchive.h"
#include "core/BlobChunks.h"
#include "core/DBCopyDir.h"
#include "core/DBBir.h"
#include "core/DBFiles.h"
#include "core/RestoreJournal.h"
#include "core/VadDB.h"
#include "core/OutsideDB.h"
#include "ui/GraphicsHelper.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <fcntl.h>
#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const std::array<const char *, 9> AttachTable = {"CMDJ", "Divin", "Gold", "Sixz", "Plum",
                                                 "Seal", "BgDivin", "GvDivin", "House"};

namespace {

// The exchange database's name, in the documents folder and where it is built.
const QByteArray kExchangeName = ProgramFileName(TProgramName::Export).toLatin1();

// Runs one statement; errors raise with the engine's text.
void exportExec(QSqlQuery &Q, const QString &Sql)
{
    if (!Q.exec(Sql))
        throw EVadDBError(DBErrorText(Q.lastError()));
}

QString exportQuoted(const QString &Name)
{
    QString q = Name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// The column names of a table as the database declares them; none where
// it has no such table. A schema that cannot be read (a side file of the
// records swapped meanwhile) is an error, not a missing table: else rows
// would be left out unsaid.
QStringList exportColumns(const QSqlDatabase &Db, const QString &Table)
{
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1);").arg(exportQuoted(Table))))
        throw EVadDBError(DBErrorText(q.lastError()));
    QStringList cols;
    while (q.next())
        cols << q.value(1).toString();
    if (q.lastError().isValid())
        throw EVadDBError(DBErrorText(q.lastError()));
    return cols;
}

// A statement on the SQLite connection under a QSQLITE connection, whose
// values are read and bound as SQLite keeps them: through Qt's variants an
// empty blob is bound as NULL and a text is read as UTF-16, its bytes that
// are no UTF-8 changed, so that a copy would differ from its source and be
// found another person at every import. Errors raise EVadDBError.
class TStatement {
public:
    TStatement(const QSqlDatabase &Db, const QString &Sql) : FDb(SQLiteHandle(Db))
    {
        if (!FDb)
            throw EVadDBError(QStringLiteral("no SQLite connection"));
        const QByteArray sql = Sql.toUtf8();
        check(sqlite3_prepare_v3(FDb, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &FStmt, nullptr));
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    // Ready to run anew, no parameter bound.
    void Reset()
    {
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
        FBound = 0;
    }
    // Binds the next parameter: a number, NULL, an empty blob, or column
    // Column of Row's current row as it is kept there.
    void Bind(qint64 Value) { check(sqlite3_bind_int64(FStmt, ++FBound, Value)); }
    void BindNull() { check(sqlite3_bind_null(FStmt, ++FBound)); }
    void BindEmptyBlob() { check(sqlite3_bind_zeroblob(FStmt, ++FBound, 0)); }
    void Bind(const TStatement &Row, int Column)
    {
        check(sqlite3_bind_value(FStmt, ++FBound, sqlite3_column_value(Row.FStmt, Column)));
    }
    // Runs it to its next row; false when there is none.
    bool Step()
    {
        const int rc = sqlite3_step(FStmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            check(rc);
        return rc == SQLITE_ROW;
    }
    bool IsNull(int Column) const { return sqlite3_column_type(FStmt, Column) == SQLITE_NULL; }
    qint64 Int(int Column) const { return sqlite3_column_int64(FStmt, Column); }
    QString Text(int Column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(FStmt, Column)));
    }
    // The key of the row last added on the statement's connection.
    qint64 LastKey() const { return sqlite3_last_insert_rowid(FDb); }

private:
    void check(int Code) const
    {
        if (Code != SQLITE_OK)
            throw EVadDBError(SQLiteErrorText(FDb, Code));
    }
    sqlite3 *FDb;
    sqlite3_stmt *FStmt = nullptr;
    int FBound = 0;
};

// Copies the rows of Table whose Parent column is OldParent from Src into Dst
// with Parent = NewParent and new keys; OnRow gets each old and new key.
// Only the columns the target table has are copied (the target's names are
// the program's own schema; the source's are never put into SQL).
class TRowCopier {
public:
    TRowCopier(const QSqlDatabase &Src, const QSqlDatabase &Dst, const QString &Table, const QString &Parent)
        : FSrc(Src), FDst(Dst), FTable(Table)
    {
        const QStringList dstCols = exportColumns(Dst, Table);
        const QStringList srcCols = exportColumns(Src, Table);
        if (dstCols.isEmpty())
            throw EVadDBError(QStringLiteral("no table ") + Table);
        if (srcCols.isEmpty())
            return; // an exchange file without the table adds no rows of it
        // A blob that ends the row goes in chunks when it is past the picture
        // bound (a photo kept beside its person, an attachment): zeros in its
        // place, then its bytes. SQLite would hold the zeros of any other.
        const std::span<const TVadBirField> own = VadBirFields(Table);
        if (!own.empty() && QByteArray(own.back().DataType) == "BLOB" && dstCols.endsWith(QLatin1String(own.back().FieldName)))
            FChunked = QLatin1String(own.back().FieldName);
        QStringList names{exportQuoted(Parent)}, marks{QStringLiteral("?")}, reads{QStringLiteral("iKey")};
        for (const QString &c : dstCols) {
            if (c == QLatin1String("iKey") || c == Parent || !srcCols.contains(c))
                continue;
            names << exportQuoted(c);
            if (c == FChunked) {
                // Its value unless it goes in chunks, then its length there.
                const QString length = ChunkedBlobLengthSQL(exportQuoted(c));
                FChunkedAt = int(reads.size());
                marks << QStringLiteral("CASE WHEN ? IS NULL THEN ? ELSE zeroblob(?) END");
                reads << QStringLiteral("CASE WHEN %1 IS NULL THEN %2 END").arg(length, exportQuoted(c)) << length;
            } else {
                marks << QStringLiteral("?");
                reads << exportQuoted(c);
            }
        }
        FWidth = int(reads.size());
        FInsert = std::make_unique<TStatement>(
            Dst, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                     .arg(exportQuoted(Table), names.join(u','), marks.join(u',')));
        FSelect = std::make_unique<TStatement>(
            Src, QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY iKey;")
                     .arg(reads.join(u','), exportQuoted(Table), exportQuoted(Parent)));
    }

    // The number of rows copied.
    int Copy(qint64 OldParent, qint64 NewParent, const std::function<void(qint64, qint64)> &OnRow = {})
    {
        if (!FSelect)
            return 0;
        FSelect->Reset();
        FSelect->Bind(OldParent);
        // Row by row: memory holds one row, whatever the file holds. The
        // callback's copier steps a statement of its own on the same file.
        int n = 0;
        while (FSelect->Step()) {
            const qint64 oldKey = FSelect->Int(0);
            FInsert->Reset();
            FInsert->Bind(NewParent);
            for (int at = 1; at < FWidth; ++at) {
                if (at != FChunkedAt) {
                    FInsert->Bind(*FSelect, at);
                    continue;
                }
                FInsert->Bind(*FSelect, at + 1);
                FInsert->Bind(*FSelect, at);
                FInsert->Bind(*FSelect, at + 1);
                ++at;
            }
            FInsert->Step();
            const qint64 newKey = FInsert->LastKey();
            QString error;
            if (FChunkedAt > 0 && !FSelect->IsNull(FChunkedAt + 1) &&
                !CopyBlobInChunks(FSrc, FTable, oldKey, FDst, FTable, newKey, FChunked, error))
                throw EVadDBError(error);
            ++n;
            if (OnRow)
                OnRow(oldKey, newKey);
        }
        return n;
    }

private:
    QSqlDatabase FSrc, FDst;
    QString FTable, FChunked;
    int FChunkedAt = -1, FWidth = 0; // the chunked column's value in a row read, the columns read
    std::unique_ptr<TStatement> FInsert, FSelect;
};

// A blob read through SQLite's blob I/O a megabyte at a time, never held
// whole. Not open where the value is neither blob nor text.
class TBlobReader {
public:
    TBlobReader(const QSqlDatabase &Db, const QString &Table, const QString &Column, qint64 Row)
        : FDb(SQLiteHandle(Db))
    {
        if (!FDb)
            throw EVadDBError(QStringLiteral("no SQLite connection"));
        if (sqlite3_blob_open(FDb, "main", Table.toUtf8().constData(), Column.toUtf8().constData(), Row, 0, &FBlob) !=
            SQLITE_OK)
            return;
        FSize = sqlite3_blob_bytes(FBlob);
        FPart.resize(std::min(FSize, kPart));
    }
    ~TBlobReader() { sqlite3_blob_close(FBlob); }
    TBlobReader(const TBlobReader &) = delete;
    TBlobReader &operator=(const TBlobReader &) = delete;
    bool IsOpen() const { return FBlob; }
    // Raises EVadDBError (SQLite's words) when not open.
    void MustBeOpen() const
    {
        if (!FBlob)
            throw EVadDBError(QString::fromUtf8(sqlite3_errmsg(FDb)));
    }
    int Size() const { return FSize; }
    // The next part; empty at the end. Raises EVadDBError when it cannot be read.
    QByteArrayView Next()
    {
        const int n = std::min(kPart, FSize - FAt);
        if (n <= 0)
            return {};
        if (sqlite3_blob_read(FBlob, FPart.data(), n, FAt) != SQLITE_OK)
            throw EVadDBError(QString::fromUtf8(sqlite3_errmsg(FDb)));
        FAt += n;
        return {FPart.constData(), n};
    }

private:
    static constexpr int kPart = 1 << 20;
    sqlite3 *FDb;
    sqlite3_blob *FBlob = nullptr;
    int FSize = 0, FAt = 0;
    QByteArray FPart;
};

// Whether two blobs hold the same bytes. Raises EVadDBError when one cannot be read.
bool sameBlobs(const QSqlDatabase &A, const QString &TableA, const QString &ColumnA, qint64 RowA,
               const QSqlDatabase &B, const QString &TableB, const QString &ColumnB, qint64 RowB)
{
    TBlobReader a(A, TableA, ColumnA, RowA), b(B, TableB, ColumnB, RowB);
    a.MustBeOpen();
    b.MustBeOpen();
    if (a.Size() != b.Size())
        return false;
    for (QByteArrayView x = a.Next(); !x.isEmpty(); x = a.Next())
        if (std::memcmp(x.data(), b.Next().data(), size_t(x.size())) != 0)
            return false;
    return true;
}

// Digests: 64 bits that values equal as the exact compare sees them always
// share and unequal ones seldom do; the compare judges those that share one.
quint64 spread(quint64 X)
{
    X += 0x9e3779b97f4a7c15ULL;
    X = (X ^ (X >> 30)) * 0xbf58476d1ce4e5b9ULL;
    X = (X ^ (X >> 27)) * 0x94d049bb133111ebULL;
    return X ^ (X >> 31);
}

// H, then V: the order counts.
quint64 fold(quint64 H, quint64 V) { return spread(H ^ spread(V)); }

quint64 bytesDigest(QByteArrayView Bytes) { return quint64(qHash(Bytes, 0)); }

quint64 blobDigest(TBlobReader &Blob)
{
    quint64 d = spread(quint64(Blob.Size()));
    for (QByteArrayView x = Blob.Next(); !x.isEmpty(); x = Blob.Next())
        d = fold(d, bytesDigest(x));
    return d;
}

// A multiset of digests: the same in whatever order they come.
struct TDigestSet {
    quint64 Sum = 0, Count = 0;
    void Add(quint64 D)
    {
        Sum += spread(D);
        ++Count;
    }
    quint64 Value() const { return fold(Count, Sum); }
};

constexpr char kDigestFunction[] = "velmora_import_digest";

// velmora_import_digest(types, v1, ...): the digest of v1... as they compare
// with the records' columns whose types name one letter each ('n' INTEGER,
// REAL or NUMERIC, 't' text, 'b' none). A value is taken as SQLite takes it
// when compared with such a column (a number kept as text in an older file
// is that number, a number met by a text column is its text), and a number
// by its value, so that an integer and an equal real are one. Otherwise a
// value is its type and bytes as SQLite keeps them: an empty blob is no
// NULL, and a text its bytes, UTF-8 or not.
void digestValues(sqlite3_context *C, int N, sqlite3_value **V)
{
    const QByteArray types(reinterpret_cast<const char *>(sqlite3_value_text(V[0])), sqlite3_value_bytes(V[0]));
    quint64 d = 0;
    for (int i = 1; i < N; ++i) {
        sqlite3_value *v = V[i];
        const char type = i - 1 < types.size() ? types[i - 1] : 'b';
        int kind = sqlite3_value_type(v);
        if (type == 'n' && kind == SQLITE_TEXT)
            kind = sqlite3_value_numeric_type(v);
        else if (type == 't' && (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT))
            kind = SQLITE_TEXT;
        switch (kind) {
        case SQLITE_NULL:
            d = fold(d, 1);
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double x = sqlite3_value_double(v);
            d = fold(fold(d, 2), std::bit_cast<quint64>(x == 0 ? 0.0 : x));
            break;
        }
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
            d = fold(fold(d, 3), bytesDigest(QByteArrayView(text, sqlite3_value_bytes(v))));
            break;
        }
        default: {
            const auto *bytes = static_cast<const char *>(sqlite3_value_blob(v));
            d = fold(fold(d, 4), bytesDigest(QByteArrayView(bytes, sqlite3_value_bytes(v))));
        }
        }
    }
    sqlite3_result_int64(C, qint64(d));
}

void addDigestFunction(const QSqlDatabase &Db)
{
    sqlite3 *h = SQLiteHandle(Db);
    if (!h)
        throw EVadDBError(QStringLiteral("no SQLite connection"));
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    const int made =
        sqlite3_create_function_v2(h, kDigestFunction, -1, flags, nullptr, digestValues, nullptr, nullptr, nullptr);
    // Busy: an earlier import's, the same, stays while a statement runs.
    if (made != SQLITE_OK && made != SQLITE_BUSY)
        throw EVadDBError(QString::fromUtf8(sqlite3_errmsg(h)));
}

// The digest's letter of each column of Table in the records Db: the
// affinity SQLite gives its declared type.
QHash<QString, QChar> digestTypes(const QSqlDatabase &Db, const QString &Table)
{
    QSqlQuery q(Db);
    if (!q.prepare(QStringLiteral("SELECT name,upper(type) FROM pragma_table_info(?);")))
        throw EVadDBError(DBErrorText(q.lastError()));
    q.addBindValue(Table);
    if (!q.exec())
        throw EVadDBError(DBErrorText(q.lastError()));
    QHash<QString, QChar> types;
    while (q.next()) {
        const QString t = q.value(1).toString();
        QChar letter = u'n';
        if (t.contains(QLatin1String("INT")))
            letter = u'n';
        else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
                 t.contains(QLatin1String("TEXT")))
            letter = u't';
        else if (t.contains(QLatin1String("BLOB")) || t.isEmpty())
            letter = u'b';
        types.insert(q.value(0).toString(), letter);
    }
    return types;
}

// The blob columns of the program's own Table.
QStringList blobColumns(const QString &Table)
{
    QStringList blobs;
    for (const TVadBirField &f : VadBirFields(Table))
        if (QByteArray(f.DataType) == "BLOB")
            blobs << QLatin1String(f.FieldName);
    return blobs;
}

// The columns of Table that the other set and the records compare: those
// both have, in the records' order, but the key and Parent.
QStringList comparedColumns(const QSqlDatabase &Src, const QSqlDatabase &Dst, const QString &Table,
                            const QString &Parent)
{
    const QStringList srcCols = exportColumns(Src, Table);
    QStringList cols;
    for (const QString &c : exportColumns(Dst, Table))
        if (c != QLatin1String("iKey") && c != Parent && srcCols.contains(c))
            cols << c;
    return cols;
}

// Where a person's photo is kept: in its row where that holds one, else the
// person's latest photo row beside it; of a file that may lack either.
struct TPhotoSQL {
    QString Length; // its length in bytes, NULL for none
    QString Type;   // its type as SQLite keeps it
    QString Bytes;  // its bytes
    QString Table;  // 'Bir' or 'BirAttach'
    QString Row;    // the row there
};

TPhotoSQL photoSQL(bool InRow, bool Beside)
{
    const QString beside = QStringLiteral("(SELECT %1 FROM BirAttach WHERE iBirKey=Bir.iKey AND tItem='") +
                           QLatin1String(BirPhotoItem) + QStringLiteral("' ORDER BY iKey DESC LIMIT 1)");
    const QString held = ByteLengthSQL(QStringLiteral("Bir.bPhoto")) + QStringLiteral(">0");
    // Each part from the row where it holds the photo, else from beside it.
    const auto part = [&](const QString &InRowSQL, const QString &BesideSQL) {
        if (InRow && Beside)
            return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(held, InRowSQL, beside.arg(BesideSQL));
        if (InRow)
            return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(held, InRowSQL);
        return Beside ? beside.arg(BesideSQL) : QStringLiteral("NULL");
    };
    return {part(ByteLengthSQL(QStringLiteral("Bir.bPhoto")), ByteLengthSQL(QStringLiteral("bAttach"))),
            part(QStringLiteral("typeof(Bir.bPhoto)"), QStringLiteral("typeof(bAttach)")),
            part(QStringLiteral("Bir.bPhoto"), QStringLiteral("bAttach")),
            part(QStringLiteral("'Bir'"), QStringLiteral("'BirAttach'")),
            part(QStringLiteral("Bir.iKey"), QStringLiteral("iKey"))};
}

// Where the persons of Db keep their photos: in the row and beside it, as
// far as Db has the column and the table.
TPhotoSQL photoSQL(const QSqlDatabase &Db)
{
    return photoSQL(exportColumns(Db, QStringLiteral("Bir")).contains(QLatin1String("bPhoto")),
                    !exportColumns(Db, QStringLiteral("BirAttach")).isEmpty());
}

void preparedQuery(QSqlQuery &Q, const QString &Sql)
{
    Q.setForwardOnly(true);
    if (!Q.prepare(Sql))
        throw EVadDBError(DBErrorText(Q.lastError()));
}

// The column of Table that holds a person's photo there.
QString photoColumn(const QString &Table)
{
    return Table == QLatin1String("Bir") ? QStringLiteral("bPhoto") : QStringLiteral("bAttach");
}

// A row's digest as TRowsThere and TSamePerson compare rows: the columns
// both files have, each under the records' type, then Extra (values of no
// type of their own); a blob past the picture bound by its bytes, read a
// megabyte at a time.
class TRowDigest {
public:
    TRowDigest(const QSqlDatabase &Dst, const QString &Table, const QStringList &Columns,
               const QStringList &Extra = {})
        : FTable(Table)
    {
        const QHash<QString, QChar> types = digestTypes(Dst, Table);
        const QStringList blobs = blobColumns(Table);
        QString letters;
        QStringList args, lengths;
        for (const QString &c : Columns) {
            const QString q = exportQuoted(c);
            letters += types.value(c, u'b');
            if (!blobs.contains(c)) {
                args << q;
                continue;
            }
            const QString large = ChunkedBlobLengthSQL(q);
            args << QStringLiteral("CASE WHEN %1 IS NULL THEN %2 END").arg(large, q);
            FLarge << c;
            lengths << large;
        }
        letters += QString(Extra.size(), u'b');
        args.prepend(u'\'' + letters + u'\'');
        args << Extra;
        FReads = (QStringList{QStringLiteral("%1(%2)").arg(QLatin1String(kDigestFunction), args.join(u','))} + lengths)
                     .join(u',');
    }
    // What a SELECT reads for a row's digest, and how many columns that is.
    const QString &Reads() const { return FReads; }
    int Width() const { return 1 + int(FLarge.size()); }
    // The digest of row Row of Db, whose Reads() Q holds from column At on.
    quint64 Of(const QSqlDatabase &Db, const TStatement &Q, int At, qint64 Row) const
    {
        quint64 d = quint64(Q.Int(At));
        for (int i = 0; i < FLarge.size(); ++i) {
            if (Q.IsNull(At + 1 + i)) {
                d = fold(d, 0);
                continue;
            }
            TBlobReader blob(Db, FTable, FLarge[i], Row);
            blob.MustBeOpen();
            d = fold(d, blobDigest(blob));
        }
        return d;
    }

private:
    QString FTable, FReads;
    QStringList FLarge; // the blob columns digested a part at a time
};

// The rows of Table under one parent key in the other set stand under one
// parent key in the records: the same rows as often, every column both
// have but the key and the parent compared as SQLite compares them under
// the records' column types (type and bytes: an empty blob is no NULL, a
// text no blob), each row with the same rows of its own (Children) where it
// has any. The records' rows are found through the parent's index alone, by
// their digests, and each compared by its key: a search by the other
// columns would take any index that serves one of them (the rows' date) and
// walk every row of that date, copy after copy. Row by row: memory holds
// one row of the other set and the keys and digests of the parent's rows
// there; a blob past the picture bound is compared a megabyte at a time,
// never held.
class TRowsThere {
public:
    // Only: an SQL condition both sides' rows must meet to count.
    TRowsThere(const QSqlDatabase &Src, const QSqlDatabase &Dst, const QString &Table, const QString &Parent,
               const QString &Only = QString(), std::unique_ptr<TRowsThere> Children = nullptr)
        : FSrc(Src), FDst(Dst), FTable(Table), FChildren(std::move(Children)),
          FDigest(Dst, Table, comparedColumns(Src, Dst, Table, Parent))
    {
        if (exportColumns(Dst, Table).isEmpty())
            throw EVadDBError(QStringLiteral("no table ") + Table);
        const QString where = exportQuoted(Parent) + QStringLiteral("=?") + (Only.isEmpty() ? QString() : QStringLiteral(" AND ") + Only);
        FThere = std::make_unique<TStatement>(
            Dst, QStringLiteral("SELECT iKey,%1 FROM %2 WHERE %3;").arg(FDigest.Reads(), exportQuoted(Table), where));
        // An exchange file without the table holds none of its rows.
        if (exportColumns(Src, Table).isEmpty())
            return;
        const QStringList blobs = blobColumns(Table);
        QStringList reads, tests{QStringLiteral("iKey=?")};
        for (const QString &c : comparedColumns(Src, Dst, Table, Parent)) {
            const QString q = exportQuoted(c);
            if (!blobs.contains(c)) {
                FColumns << TColumn{c, false};
                reads << q;
                tests << q + QStringLiteral(" IS ?");
                continue;
            }
            // Its length when past the bound, else its value: a large one
            // there is matched by its length here, and its bytes later.
            const QString large = ChunkedBlobLengthSQL(q);
            FColumns << TColumn{c, true};
            reads << large << QStringLiteral("CASE WHEN %1 IS NULL THEN %2 END").arg(large, q);
            tests << QStringLiteral("CASE WHEN %1 IS NULL THEN (? IS NULL AND %2 IS ?) ELSE %1 IS ? END").arg(large, q);
        }
        FHere = std::make_unique<TStatement>(
            Src, QStringLiteral("SELECT iKey,%1,%2 FROM %3 WHERE %4 ORDER BY iKey;")
                     .arg(FDigest.Reads(), reads.join(u','), exportQuoted(Table), where));
        FSame = std::make_unique<TStatement>(Dst, QStringLiteral("SELECT 1 FROM %1 WHERE %2;")
                                                      .arg(exportQuoted(Table), tests.join(QStringLiteral(" AND "))));
    }

    bool Same(qint64 SrcParent, qint64 DstParent)
    {
        std::unordered_map<quint64, std::vector<qint64>> there;
        qint64 left = 0;
        FThere->Reset();
        FThere->Bind(DstParent);
        while (FThere->Step()) {
            const qint64 key = FThere->Int(0);
            there[FDigest.Of(FDst, *FThere, 1, key)].push_back(key);
            ++left;
        }
        if (!FHere)
            return left == 0;
        FHere->Reset();
        FHere->Bind(SrcParent);
        const auto done = qScopeGuard([this] { FHere->Reset(); });
        while (FHere->Step()) {
            const qint64 key = FHere->Int(0);
            const auto rows = there.find(FDigest.Of(FSrc, *FHere, 1, key));
            if (rows == there.end())
                return false;
            // Equal rows are alike whichever matches, so the first will do.
            std::vector<qint64> &keys = rows->second;
            const auto same = std::find_if(keys.begin(), keys.end(), [&](qint64 There) { return equal(key, There); });
            if (same == keys.end())
                return false;
            *same = keys.back();
            keys.pop_back();
            --left;
        }
        return left == 0;
    }

private:
    struct TColumn {
        QString Name;
        bool Blob;
    };

    // Row Key of the other set, FHere's current row, and row There of the records.
    bool equal(qint64 Key, qint64 There)
    {
        FSame->Reset();
        FSame->Bind(There);
        QStringList large; // the blobs to compare byte by byte
        int at = 1 + FDigest.Width();
        for (const TColumn &c : FColumns) {
            if (!c.Blob) {
                FSame->Bind(*FHere, at++);
                continue;
            }
            if (!FHere->IsNull(at))
                large << c.Name;
            FSame->Bind(*FHere, at);
            FSame->Bind(*FHere, at + 1);
            FSame->Bind(*FHere, at);
            at += 2;
        }
        const bool row = FSame->Step();
        FSame->Reset();
        if (!row)
            return false;
        for (const QString &c : large)
            if (!sameBlobs(FSrc, FTable, c, Key, FDst, FTable, c, There))
                return false;
        return !FChildren || FChildren->Same(Key, There);
    }

    QSqlDatabase FSrc, FDst;
    QString FTable;
    std::unique_ptr<TRowsThere> FChildren;
    TRowDigest FDigest;
    QList<TColumn> FColumns;
    std::unique_ptr<TStatement> FThere, FHere, FSame;
};

// A person's records below the person's row: the person's attachments (the
// photo kept beside the row aside: it goes with the row), and each kind of
// sub-record with the attachments of each.
class TRecordsThere {
public:
    TRecordsThere(const QSqlDatabase &Src, const QSqlDatabase &Dst)
    {
        const QString bir = QStringLiteral("iBirKey");
        FTables.push_back(std::make_unique<TRowsThere>(
            Src, Dst, QStringLiteral("BirAttach"), bir,
            QStringLiteral("tItem IS NOT '%1'").arg(QLatin1String(BirPhotoItem))));
        for (const char *kind : AttachTable) {
            const QString k = QLatin1String(kind);
            FTables.push_back(std::make_unique<TRowsThere>(
                Src, Dst, QStringLiteral("Bir") + k, bir, QString(),
                std::make_unique<TRowsThere>(Src, Dst, QStringLiteral("Bir%1Attach").arg(k), QStringLiteral("i%1Key").arg(k))));
        }
    }
    bool Same(qint64 SrcPerson, qint64 DstPerson)
    {
        return std::all_of(FTables.begin(), FTables.end(),
                           [&](const std::unique_ptr<TRowsThere> &T) { return T->Same(SrcPerson, DstPerson); });
    }

private:
    std::vector<std::unique_ptr<TRowsThere>> FTables;
};

// The rows of one table below a person on one side, read with their
// parents, keys and digests; a side without the table has none.
class TRowsDigest {
public:
    // Where: of the rows below the person bound to its one "?".
    TRowsDigest(const QSqlDatabase &Side, const QSqlDatabase &Src, const QSqlDatabase &Dst, const QString &Table,
                const QString &Parent, const QString &Where, bool Held)
        : FSide(Side), FDigest(Dst, Table, comparedColumns(Src, Dst, Table, Parent))
    {
        if (Held)
            FRows = std::make_unique<TStatement>(
                Side, QStringLiteral("SELECT %1,iKey,%2 FROM %3 WHERE %4;")
                          .arg(exportQuoted(Parent), FDigest.Reads(), exportQuoted(Table), Where));
    }
    // OnRow(parent, key, digest) for each row below Person.
    template <typename TOnRow> void Each(qint64 Person, const TOnRow &OnRow)
    {
        if (!FRows)
            return;
        FRows->Reset();
        FRows->Bind(Person);
        while (FRows->Step()) {
            const qint64 row = FRows->Int(1);
            OnRow(FRows->Int(0), row, FDigest.Of(FSide, *FRows, 2, row));
        }
    }

private:
    QSqlDatabase FSide;
    TRowDigest FDigest;
    std::unique_ptr<TStatement> FRows;
};

// A person's deep digest on one side (the other set's or the records'): the
// photo's bytes wherever it is kept, and each table of records below the
// row as a multiset of its rows' digests, a sub-record's holding its
// attachments' as a multiset. Persons the exact compare calls the same
// have the same deep digest.
class TDeepDigest {
public:
    TDeepDigest(const QSqlDatabase &Side, const QSqlDatabase &Src, const QSqlDatabase &Dst) : FSide(Side)
    {
        const TPhotoSQL photo = photoSQL(Side);
        FPhoto = std::make_unique<TStatement>(
            Side, QStringLiteral("SELECT %1,%2,%3 FROM Bir WHERE iKey=?;").arg(photo.Length, photo.Table, photo.Row));
        const QString bir = QStringLiteral("iBirKey");
        const auto held = [&Side](const QString &Table) { return !exportColumns(Side, Table).isEmpty(); };
        // The photo kept beside the row aside: it goes with the row.
        const QString attachments = QStringLiteral("BirAttach");
        FTables.push_back(std::make_unique<TRowsDigest>(
            Side, Src, Dst, attachments, bir, QStringLiteral("iBirKey=? AND tItem IS NOT '%1'").arg(QLatin1String(BirPhotoItem)),
            held(attachments)));
        for (const char *kind : AttachTable) {
            const QString k = QLatin1String(kind), table = QStringLiteral("Bir") + k,
                          attach = QStringLiteral("Bir%1Attach").arg(k), parent = QStringLiteral("i%1Key").arg(k);
            const QString below =
                QStringLiteral("%1 IN (SELECT iKey FROM %2 WHERE iBirKey=?)").arg(exportQuoted(parent), exportQuoted(table));
            FTables.push_back(
                std::make_unique<TRowsDigest>(Side, Src, Dst, table, bir, QStringLiteral("iBirKey=?"), held(table)));
            FTables.push_back(
                std::make_unique<TRowsDigest>(Side, Src, Dst, attach, parent, below, held(table) && held(attach)));
        }
    }

    quint64 Of(qint64 Person)
    {
        quint64 d = photo(Person);
        TDigestSet attachments;
        FTables[0]->Each(Person, [&](qint64, qint64, quint64 Row) { attachments.Add(Row); });
        d = fold(d, attachments.Value());
        for (size_t i = 1; i + 1 < FTables.size(); i += 2) {
            std::unordered_map<qint64, TDigestSet> below;
            FTables[i + 1]->Each(Person, [&](qint64 Parent, qint64, quint64 Row) { below[Parent].Add(Row); });
            TDigestSet rows;
            FTables[i]->Each(Person, [&](qint64, qint64 Key, quint64 Row) {
                const auto own = below.find(Key);
                rows.Add(fold(Row, own == below.end() ? TDigestSet().Value() : own->second.Value()));
            });
            d = fold(d, rows.Value());
        }
        return d;
    }

private:
    quint64 photo(qint64 Person)
    {
        FPhoto->Reset();
        FPhoto->Bind(Person);
        if (!FPhoto->Step())
            throw EVadDBError(QStringLiteral("no person ") + QString::number(Person));
        const bool none = FPhoto->IsNull(0);
        const QString table = FPhoto->Text(1);
        const qint64 row = FPhoto->Int(2);
        FPhoto->Reset();
        if (none)
            return 0;
        // A value neither blob nor text (a file from elsewhere) is left to the compare.
        TBlobReader blob(FSide, table, photoColumn(table), row);
        return blob.IsOpen() ? blobDigest(blob) : 1;
    }

    QSqlDatabase FSide;
    std::unique_ptr<TStatement> FPhoto;
    // The person's attachments, then each kind of sub-record and their attachments.
    std::vector<std::unique_ptr<TRowsDigest>> FTables;
};

// Whether a person of the other set and one of the records are the same:
// every field of Columns the same (the comparison as SQLite makes it, under
// the records' column types), the same photo (type and bytes) or none, and
// the same records below the row (TRecordsThere). A photo up to the picture
// bound is compared in SQL, a larger one a megabyte at a time.
class TSamePerson {
public:
    TSamePerson(const QSqlDatabase &Src, const QSqlDatabase &Dst, const QStringList &Columns)
        : FSrc(Src), FDst(Dst), FRecords(Src, Dst), FColumns(int(Columns.size()))
    {
        const TPhotoSQL src = photoSQL(Src), dst = photoSQL(true, true);
        QStringList reads, tests{QStringLiteral("iKey=?")};
        for (const QString &c : Columns) {
            reads << exportQuoted(c);
            tests << exportQuoted(c) + QStringLiteral(" IS ?");
        }
        reads << src.Length << src.Type
              << QStringLiteral("CASE WHEN (%1)<=%2 THEN %3 END").arg(src.Length).arg(PictureMaxBytes).arg(src.Bytes);
        tests << QStringLiteral("(%1) IS ?").arg(dst.Length) << QStringLiteral("(%1) IS ?").arg(dst.Type);
        FRead = std::make_unique<TStatement>(Src,
                                             QStringLiteral("SELECT %1 FROM Bir WHERE iKey=?;").arg(reads.join(u',')));
        const QString pair = QStringLiteral("SELECT 1 FROM Bir WHERE %1").arg(tests.join(QStringLiteral(" AND ")));
        FPair = std::make_unique<TStatement>(Dst, pair + u';');
        FPairBytes = std::make_unique<TStatement>(Dst, pair + QStringLiteral(" AND (%1)=?;").arg(dst.Bytes));
        const QString where = QStringLiteral("SELECT %1,%2 FROM Bir WHERE iKey=?;");
        FWhere = std::make_unique<TStatement>(Src, where.arg(src.Table, src.Row));
        FWhereThere = std::make_unique<TStatement>(Dst, where.arg(dst.Table, dst.Row));
    }

    // Person Key of the other set and person There of the records.
    bool Same(qint64 Key, qint64 There)
    {
        FRead->Reset();
        FRead->Bind(Key);
        if (!FRead->Step())
            throw EVadDBError(QStringLiteral("no person ") + QString::number(Key));
        const bool none = FRead->IsNull(FColumns);
        const bool large = !none && FRead->Int(FColumns) > PictureMaxBytes;
        TStatement &pair = !none && !large ? *FPairBytes : *FPair;
        pair.Reset();
        pair.Bind(There);
        // The fields, the photo's length and type, and its bytes up to the bound.
        for (int i = 0; i < FColumns + 2; ++i)
            pair.Bind(*FRead, i);
        if (&pair == FPairBytes.get())
            pair.Bind(*FRead, FColumns + 2);
        const bool row = pair.Step();
        pair.Reset();
        FRead->Reset();
        if (!row)
            return false;
        if (large) {
            const auto [table, at] = where(*FWhere, Key);
            const auto [tableThere, atThere] = where(*FWhereThere, There);
            if (!sameBlobs(FSrc, table, photoColumn(table), at, FDst, tableThere, photoColumn(tableThere), atThere))
                return false;
        }
        return FRecords.Same(Key, There);
    }

private:
    static std::pair<QString, qint64> where(TStatement &Q, qint64 Key)
    {
        Q.Reset();
        Q.Bind(Key);
        if (!Q.Step())
            throw EVadDBError(QStringLiteral("no person ") + QString::number(Key));
        std::pair<QString, qint64> at{Q.Text(0), Q.Int(1)};
        Q.Reset();
        return at;
    }

    QSqlDatabase FSrc, FDst;
    std::unique_ptr<TStatement> FRead, FPair, FPairBytes, FWhere, FWhereThere;
    TRecordsThere FRecords;
    int FColumns = 0;
};

// Which persons of the other set stand in the records already, counted as
// multisets: each person of the records, as they were before the import,
// stands for one equal person of the other set at most, so that the other
// set adds a person as often as it holds them more often. A person is
// looked up by its row's digest (the fields of Columns and the photo's
// length and type), then among the records' persons of that row digest by
// the deep one (TDeepDigest), read only for rows the other set's persons
// meet; the exact compare (TSamePerson) judges only equal digests.
class TPersonsThere {
public:
    TPersonsThere(const QSqlDatabase &Src, const QSqlDatabase &Dst, const QStringList &Columns)
        : FSame(Src, Dst, Columns), FDeepHere(Src, Src, Dst), FDeepThere(Dst, Src, Dst),
          FRowHere(Dst, QStringLiteral("Bir"), Columns, {photoSQL(Src).Length, photoSQL(Src).Type})
    {
        const TPhotoSQL photo = photoSQL(true, true);
        const TRowDigest there(Dst, QStringLiteral("Bir"), Columns, {photo.Length, photo.Type});
        TStatement q(Dst, QStringLiteral("SELECT iKey,%1 FROM Bir;").arg(there.Reads()));
        while (q.Step()) {
            const qint64 key = q.Int(0);
            FThere[there.Of(Dst, q, 1, key)].Keys.push_back(key);
        }
    }
    // What the other set's person select reads for the row digest.
    const QString &RowDigestReads() const { return FRowHere.Reads(); }
    // Whether person Key of the other set, whose row digest is Row, stands
    // in the records: the person there it stands for is taken.
    bool Has(qint64 Key, quint64 Row)
    {
        const auto rows = FThere.find(Row);
        if (rows == FThere.end())
            return false;
        TRowGroup &group = rows->second;
        if (!group.Keys.empty()) {
            for (const qint64 k : group.Keys) {
                TCandidates &c = group.ByDeep[FDeepThere.Of(k)];
                c.Keys.push_back(k);
                c.Taken.push_back(false);
            }
            group.Keys = {};
        }
        const auto same = group.ByDeep.find(FDeepHere.Of(Key));
        if (same == group.ByDeep.end())
            return false;
        TCandidates &c = same->second;
        while (c.Free < c.Keys.size() && c.Taken[c.Free])
            ++c.Free;
        for (size_t i = c.Free; i < c.Keys.size(); ++i)
            if (!c.Taken[i] && FSame.Same(Key, c.Keys[i])) {
                c.Taken[i] = true;
                return true;
            }
        return false;
    }

private:
    // The records' persons of one deep digest, those taken marked; before
    // Free all are.
    struct TCandidates {
        std::vector<qint64> Keys;
        std::vector<bool> Taken;
        size_t Free = 0;
    };
    // The records' persons of one row digest: their keys until the deep
    // digests are read, then by deep digest.
    struct TRowGroup {
        std::vector<qint64> Keys;
        std::unordered_map<quint64, TCandidates> ByDeep;
    };
    TSamePerson FSame;
    TDeepDigest FDeepHere, FDeepThere;
    TRowDigest FRowHere;
    std::unordered_map<quint64, TRowGroup> FThere;
};

// Gives each table of records of the staged copy an index on its parent
// column where none leads with it (a file of an older release, or from
// elsewhere), so that a person's records are found without reading the
// whole table, person after person.
void indexParents(const QSqlDatabase &Src)
{
    QSqlQuery q(Src);
    const auto index = [&](const QString &Table, const QString &Parent) {
        if (!exportColumns(Src, Table).contains(Parent))
            return;
        preparedQuery(q, QStringLiteral("SELECT 1 FROM pragma_index_list(?) l, pragma_index_info(l.name) i "
                                        "WHERE l.partial=0 AND i.seqno=0 AND i.name=?;"));
        q.addBindValue(Table);
        q.addBindValue(Parent);
        if (!q.exec())
            throw EVadDBError(DBErrorText(q.lastError()));
        const bool has = q.next();
        q.finish();
        if (!has)
            exportExec(q, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3);")
                              .arg(exportQuoted(QStringLiteral("ImportBy") + Table), exportQuoted(Table),
                                   exportQuoted(Parent)));
    };
    index(QStringLiteral("BirAttach"), QStringLiteral("iBirKey"));
    for (const char *kind : AttachTable) {
        const QString k = QLatin1String(kind);
        index(QStringLiteral("Bir") + k, QStringLiteral("iBirKey"));
        index(QStringLiteral("Bir%1Attach").arg(k), QStringLiteral("i%1Key").arg(k));
    }
}

// Writes the exchange database built in Work as Name in Dir as the one
// writer writes a file (VadWriteFile): whatever stands at the name is
// replaced as itself, never written through.
// Written: the file as written, open for reading.
bool writeExchangeFile(const THeldFolder &Work, const TFolder &Dir, const QString &Name, TFolderFile &Written,
                       QString &Error)
{
    const int in = ::openat(Work.Fd(), kExchangeName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    TVadFileWriter out(Dir, Name);
    bool ok = in >= 0 && out.Open();
    int error = in < 0 ? errno : out.Error();
    if (ok) {
        Written = out.ReadBack();
        ok = Written.IsOpen();
        error = Written.Error();
    }
    QByteArray buf(1 << 16, Qt::Uninitialized);
    while (ok) {
        const ssize_t n = ::read(in, buf.data(), size_t(buf.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            error = errno;
            break;
        }
        ok = out.Write(buf.constData(), n);
        error = out.Error();
    }
    if (ok && !out.Commit()) {
        ok = false;
        error = out.Error();
    }
    if (in >= 0)
        ::close(in);
    if (!ok) {
        const QString words = WriteErrorText(error);
        Error = words.isEmpty() ? VadFormat(Translate(QStringLiteral("RestoreWriteFailed")), {Dir.Shown(Name).Words()})
                                : words;
    }
    return ok;
}

// The exchange file the last export wrote, and in which documents folder.
struct TWrittenExchange {
    const TFolder *Doc = nullptr;
    TFolderFile File;
};

TWrittenExchange &writtenExchange()
{
    static TWrittenExchange written;
    return written;
}

} // namespace

QString BirExportFileName(const TFolder &Doc) { return ImportExchangeFile(HeldPath(Doc, QString())); }

TFolderFile BirExportWritten(const TFolder &Doc)
{
    const TWrittenExchange &w = writtenExchange();
    return w.Doc == &Doc ? w.File.Duplicate() : TFolderFile();
}

bool RemoveBirExportFile(const TFolder &Doc)
{
    if (writtenExchange().Doc == &Doc)
        writtenExchange() = TWrittenExchange();
    return RemoveDB(BirExportFileName(Doc));
}

bool FreeBirExportName(const TFolder &Doc, QString &Notice)
{
    const QString file = BirExportFileName(Doc);
    if (QFileInfo(file).isDir() && !QFileInfo(file).isSymLink()) {
        const QString aside = SetAsideAsItself(file);
        if (!aside.isEmpty())
            Notice = VadFormat(Translate(QStringLiteral("ExchangeNameAside")),
                               {ShownPath(file).Words(), ShownPath(aside).Words()});
    }
    return RemoveBirExportFile(Doc);
}

bool BirExport(TVadDB &DB, const QList<qint64> &Keys, QString &Error, QString *Notice)
{
    const QString file = BirExportFileName(*DB.Doc);
    QString notice;
    // What was set aside is said whatever comes after: with the error on a failure.
    const auto fail = [&](const QString &Text) {
        Error = notice.isEmpty() ? Text : Text + u'\n' + notice;
        return false;
    };
    if (!FreeBirExportName(*DB.Doc, notice))
        return fail(VadFormat(Translate(QStringLiteral("ExchangeNameTaken")), {ShownPath(file).Words()}));
    if (!DB.VadBirDB || !DB.VadBirDB->Connected())
        return fail(Translate(QStringLiteral("BirDBClosed")));
    // Built where nobody else can put a name, a folder of this user's in the
    // temporary folder, reached through the folder held (a temporary folder
    // others may write lets them swap the folder's name): SQLite reaches a
    // file only by a path, and would follow a link put at a name in the
    // documents folder.
    const TDBCopyDir work{QLatin1String(BackupCopyDirPrefix)};
    if (!work.IsOpen()) {
        const QString words = WriteErrorText(work.Error());
        return fail(words.isEmpty() ? Translate(QStringLiteral("WorkFolderMakeError")) : words);
    }
    const QString built = work.At() + QLatin1String(kExchangeName);
    try {
        {
            // A consistent copy of the open database, not a copy of its file.
            QSqlQuery q(DB.VadBirDB->Database());
            if (!q.prepare(QStringLiteral("VACUUM INTO ?;")))
                throw EVadDBError(DBErrorText(q.lastError()));
            q.addBindValue(built);
            if (!q.exec())
                throw EVadDBError(DBErrorText(q.lastError()));
        }
        if (!Keys.isEmpty()) {
            TSQLDB ex(QStringLiteral("VadBirExport"));
            QSqlDatabase db = ex.Database();
            db.setDatabaseName(built);
            if (!db.open())
                throw EVadDBError(DBErrorText(db.lastError()));
            QStringList keyText;
            for (const qint64 k : Keys)
                keyText << QString::number(k);
            const QString keys = keyText.join(u',');
            {
                QSqlQuery q(db);
                if (!db.transaction())
                    throw EVadDBError(DBErrorText(db.lastError()));
                try {
                    for (const char *kind : AttachTable) {
                        const QString k = QLatin1String(kind);
                        exportExec(q, QStringLiteral("DELETE FROM Bir%1 WHERE iBirKey NOT IN (%2);").arg(k, keys));
                        exportExec(q, QStringLiteral("DELETE FROM Bir%1Attach WHERE i%1Key NOT IN (SELECT iKey FROM Bir%1);")
                                          .arg(k));
                    }
                    exportExec(q, QStringLiteral("DELETE FROM Bir WHERE iKey NOT IN (%1);").arg(keys));
                    exportExec(q, QStringLiteral("DELETE FROM BirAttach WHERE iBirKey NOT IN (%1);").arg(keys));
                    exportExec(q, QStringLiteral("DELETE FROM BirLink;"));
                    exportExec(q, QStringLiteral("DELETE FROM Selday;"));
                    exportExec(q, QStringLiteral("DELETE FROM SeldayAttach;"));
                    if (!db.commit())
                        throw EVadDBError(DBErrorText(db.lastError()));
                } catch (...) {
                    db.rollback();
                    throw;
                }
                exportExec(q, QStringLiteral("VACUUM;"));
            }
            db.close();
        }
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    QString error;
    TFolderFile written;
    const TFolder &doc = *DB.Doc;
    if (!writeExchangeFile(work, doc, QLatin1String(kExchangeName), written, error))
        return fail(error);
    writtenExchange() = {DB.Doc, std::move(written)};
    if (Notice)
        *Notice = notice;
    return true;
}

QString TImportStaging::File() const { return FFolder.At() + QLatin1String(kExchangeName); }

QString TImportStaging::LeftOutWords() const
{
    // The words for each reason, which name the file and its owner.
    static constexpr const char *kWords[] = {"ImportSideForeign", "ImportSideSecondName", "ImportSideNotFile",
                                             "ImportSideIndex"};
    QStringList words;
    for (const TLeftOut &side : FLeftOut)
        words << VadFormat(Translate(QLatin1String(kWords[int(side.Why)])), {side.File.Words(), side.Owner});
    return words.join(u'\n');
}

int BirImport(TVadDB &DB, const TImportStaging &Staged, int Group, QString &Error, qint64 TimeLimitMs, int *Present,
              const std::function<void(int, int)> &Progress)
{
    int present = 0;
    const QDeadlineTimer deadline(TimeLimitMs);
    const QString file = Staged.File();
    // The people's rows need about as much room as the file that brings them.
    const qint64 size = QFileInfo(file).size();
    const qint64 free = FolderBytesFree(DB.DocAt());
    if (free >= 0 && free < size) {
        Error = VadFormat(Translate(QStringLiteral("ImportNoRoom")),
                          {QLocale::system().formattedDataSize(size), QLocale::system().formattedDataSize(free)});
        return -1;
    }
    if (!DB.VadBirDB || !DB.VadBirDB->Connected()) {
        Error = Translate(QStringLiteral("BirDBClosed"));
        return -1;
    }
    if (CheckBackupDatabase(file, TOutsideKind::Records, Error, deadline) != TOutsideCheck::Ok)
        return -1;
    int count = 0;
    {
        // Checked, the staged copy is the program's own: it may take an index.
        TOutsideDB ex(QStringLiteral("VadBirImport"));
        if (!ex.Open(file, deadline, Error, true))
            return -1;
        ex.SetDeadline(QDeadlineTimer(TimeLimitMs));
        QSqlDatabase src = ex.Database();
        QSqlDatabase dst = DB.VadBirDB->Database();
        if (!dst.transaction()) {
            Error = DBErrorText(dst.lastError());
            return -1;
        }
        try {
            indexParents(src);
            // The people themselves: every common column but the key, in the shown group.
            const QStringList blobs = blobColumns(QStringLiteral("Bir"));
            const QStringList cols = comparedColumns(src, dst, QStringLiteral("Bir"), QStringLiteral("iGroup"));
            QStringList names{QStringLiteral("iGroup")}, marks{QStringLiteral("?")};
            for (const QString &c : cols) {
                names << exportQuoted(c);
                // A blob's length when it goes in chunks (then zeros in its place), else its value.
                marks << (blobs.contains(c) ? QStringLiteral("CASE WHEN ? IS NULL THEN ? ELSE zeroblob(?) END")
                                            : QStringLiteral("?"));
            }
            TStatement ins(dst,
                           QStringLiteral("INSERT INTO Bir (%1) VALUES (%2);").arg(names.join(u','), marks.join(u',')));

            // The thumbnail is no field of its own: it follows the photo, made
            // by each copy of the program when it gets to it. The records are
            // read before a person is added: those added are never matched.
            std::unique_ptr<TPersonsThere> there;
            if (Staged.OtherSet()) {
                addDigestFunction(src);
                addDigestFunction(dst);
                QStringList compared = cols;
                compared.removeAll(QStringLiteral("bPhoto"));
                compared.removeAll(QStringLiteral("bPhotos"));
                there = std::make_unique<TPersonsThere>(src, dst, compared);
            }

            TRowCopier attach(src, dst, QStringLiteral("BirAttach"), QStringLiteral("iBirKey"));
            std::vector<std::unique_ptr<TRowCopier>> subs, subAttach;
            for (const char *kind : AttachTable) {
                const QString k = QLatin1String(kind);
                subs.push_back(std::make_unique<TRowCopier>(src, dst, QStringLiteral("Bir") + k, QStringLiteral("iBirKey")));
                subAttach.push_back(std::make_unique<TRowCopier>(src, dst, QStringLiteral("Bir%1Attach").arg(k),
                                                                 QStringLiteral("i%1Key").arg(k)));
            }

            // Person by person inside the one transaction: only one row is held
            // at a time, and never a blob past the picture bound: a row that has
            // one gets zeros in place of its blobs, whose bytes follow in chunks.
            QStringList reads, chunked{QStringLiteral("0")};
            for (const QString &c : cols) {
                const QString q = exportQuoted(c);
                if (!blobs.contains(c)) {
                    reads << q;
                    continue;
                }
                chunked << ChunkedBlobLengthSQL(q) + QStringLiteral(" IS NOT NULL");
                reads << QStringLiteral("CASE WHEN %1 IS NULL THEN %2 END").arg(ChunkedBlobLengthSQL(q), q)
                      << BlobLengthSQL(q);
            }
            int total = 0, done = 0;
            {
                TStatement counted(src, QStringLiteral("SELECT count(*) FROM Bir;"));
                counted.Step();
                total = int(counted.Int(0));
            }
            if (Progress)
                Progress(0, total);
            TStatement people(src, QStringLiteral("SELECT iKey,%1,%2,%3 FROM Bir ORDER BY iKey;")
                                       .arg(there ? there->RowDigestReads() : QStringLiteral("0"),
                                            chunked.join(QStringLiteral(" OR ")), reads.join(u',')));
            while (people.Step()) {
                // The time limit bounds each person: an import that goes on
                // making progress is never refused for its size.
                ex.SetDeadline(QDeadlineTimer(TimeLimitMs));
                const qint64 oldKey = people.Int(0);
                if (there && there->Has(oldKey, quint64(people.Int(1)))) {
                    ++present;
                    if (Progress)
                        Progress(++done, total);
                    continue;
                }
                const bool big = people.Int(2) != 0;
                QStringList later; // the blobs that follow in chunks
                bool photoBeside = false;
                ins.Reset();
                ins.Bind(Group);
                int at = 3;
                for (const QString &c : cols) {
                    if (!blobs.contains(c)) {
                        ins.Bind(people, at++);
                        continue;
                    }
                    const int value = at, length = at + 1;
                    at += 2;
                    const bool zeros = big && !people.IsNull(length) && people.Int(length) > 0;
                    if (zeros && c == QLatin1String("bPhoto") && people.Int(length) > PictureMaxBytes) {
                        // A photo past the bound goes beside the row (DBBir.h), not into it.
                        photoBeside = true;
                        ins.BindNull();
                        ins.BindEmptyBlob();
                        ins.BindNull();
                        continue;
                    }
                    if (zeros) {
                        later << c;
                        ins.Bind(people, length);
                        ins.BindNull();
                        ins.Bind(people, length);
                    } else {
                        ins.BindNull();
                        ins.Bind(people, value);
                        ins.BindNull();
                    }
                }
                ins.Step();
                const qint64 newKey = ins.LastKey();
                QString error;
                const QString bir = QStringLiteral("Bir");
                for (const QString &c : later)
                    if (!CopyBlobInChunks(src, bir, oldKey, dst, bir, newKey, c, error))
                        throw EVadDBError(error);
                if (photoBeside)
                    StoreBirPhotoBeside(src, bir, QStringLiteral("bPhoto"), oldKey, dst, newKey);
                attach.Copy(oldKey, newKey);
                for (size_t i = 0; i < subs.size(); ++i)
                    subs[i]->Copy(oldKey, newKey, [&, i](qint64 OldSub, qint64 NewSub) {
                        subAttach[i]->Copy(OldSub, NewSub);
                    });
                ++count;
                if (Progress)
                    Progress(++done, total);
            }
            if (!dst.commit())
                throw EVadDBError(DBErrorText(dst.lastError()));
        } catch (const std::exception &e) {
            dst.rollback();
            Error = ex.TimedOut() ? Translate(QStringLiteral("OutsideDBTimeOut")) : QString::fromUtf8(e.what());
            return -1;
        }
        src.close();
    }
    if (count == 0 && present == 0)
        Error = Translate(QStringLiteral("ImportNoPersons"));
    if (Present)
        *Present = present;
    return count;
}

