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
#include <functional>
#include <memory>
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

// The column names of a table as the database declares them.
QStringList exportColumns(const QSqlDatabase &Db, const QString &Table)
{
    QStringList cols;
    const QSqlRecord rec = Db.record(Table);
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    return cols;
}

// Copies the rows of Table whose Parent column is OldParent from Src into Dst
// with Parent = NewParent and new keys; OnRow gets each old and new key.
// Only the columns the target table has are copied (the target's names are
// the program's own schema; the source's are never put into SQL).
class TRowCopier {
public:
    TRowCopier(const QSqlDatabase &Src, const QSqlDatabase &Dst, const QString &Table, const QString &Parent)
        : FSrc(Src), FDst(Dst), FTable(Table), FParent(Parent), FInsert(Dst), FSelect(Src)
    {
        const QStringList dstCols = exportColumns(Dst, Table);
        const QStringList srcCols = exportColumns(Src, Table);
        if (dstCols.isEmpty())
            throw EVadDBError(QStringLiteral("no table ") + Table);
        if (srcCols.isEmpty())
            return; // an exchange file without the table adds no rows of it
        FHasSource = true;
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
            FColumns << c;
            names << exportQuoted(c);
            if (c == FChunked) {
                const QString length = ChunkedBlobLengthSQL(exportQuoted(c));
                marks << QStringLiteral("CASE WHEN ? IS NULL THEN ? ELSE zeroblob(?) END");
                reads << QStringLiteral("CASE WHEN %1 IS NULL THEN %2 END").arg(length, exportQuoted(c)) << length;
            } else {
                marks << QStringLiteral("?");
                reads << exportQuoted(c);
            }
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                                .arg(exportQuoted(Table), names.join(u','), marks.join(u','));
        if (!FInsert.prepare(sql))
            throw EVadDBError(DBErrorText(FInsert.lastError()));
        const QString sel = QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY iKey;")
                                .arg(reads.join(u','), exportQuoted(Table), exportQuoted(Parent));
        FSelect.setForwardOnly(true);
        if (!FSelect.prepare(sel))
            throw EVadDBError(DBErrorText(FSelect.lastError()));
    }

    // The number of rows copied.
    int Copy(qint64 OldParent, qint64 NewParent, const std::function<void(qint64, qint64)> &OnRow = {})
    {
        if (!FHasSource)
            return 0;
        FSelect.addBindValue(OldParent);
        if (!FSelect.exec())
            throw EVadDBError(DBErrorText(FSelect.lastError()));
        // Row by row: memory holds one row, whatever the file holds. The
        // callback's copier steps a statement of its own on the same file.
        int n = 0;
        while (FSelect.next()) {
            const qint64 oldKey = FSelect.value(0).toLongLong();
            FInsert.addBindValue(NewParent);
            int at = 1;
            QVariant chunked;
            for (const QString &c : FColumns) {
                const QVariant v = FSelect.value(at++);
                if (c != FChunked) {
                    FInsert.addBindValue(v);
                    continue;
                }
                chunked = FSelect.value(at++);
                FInsert.addBindValue(chunked.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : chunked);
                FInsert.addBindValue(v);
                FInsert.addBindValue(chunked.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : chunked);
            }
            if (!FInsert.exec())
                throw EVadDBError(DBErrorText(FInsert.lastError()));
            const qint64 newKey = FInsert.lastInsertId().toLongLong();
            QString error;
            if (!chunked.isNull() && !CopyBlobInChunks(FSrc, FTable, oldKey, FDst,
                                                       FTable, newKey, FChunked, error))
                throw EVadDBError(error);
            ++n;
            if (OnRow)
                OnRow(oldKey, newKey);
        }
        if (FSelect.lastError().isValid())
            throw EVadDBError(DBErrorText(FSelect.lastError()));
        FSelect.finish();
        return n;
    }

private:
    QSqlDatabase FSrc, FDst;
    QString FTable, FParent, FChunked;
    QStringList FColumns;
    QSqlQuery FInsert, FSelect;
    bool FHasSource = false;
};

// Whether two blobs hold the same bytes, each read through SQLite's blob I/O
// a megabyte at a time. Raises EVadDBError when one cannot be read.
bool sameBlobs(const QSqlDatabase &A, const QString &TableA, const QString &ColumnA, qint64 RowA,
               const QSqlDatabase &B, const QString &TableB, const QString &ColumnB, qint64 RowB)
{
    struct TBlob {
        sqlite3_blob *Blob = nullptr;
        ~TBlob() { sqlite3_blob_close(Blob); }
    } a, b;
    sqlite3 *ha = SQLiteHandle(A), *hb = SQLiteHandle(B);
    if (!ha || !hb)
        throw EVadDBError(QStringLiteral("no SQLite connection"));
    if (sqlite3_blob_open(ha, "main", TableA.toUtf8().constData(), ColumnA.toUtf8().constData(), RowA, 0, &a.Blob) !=
        SQLITE_OK)
        throw EVadDBError(QString::fromUtf8(sqlite3_errmsg(ha)));
    if (sqlite3_blob_open(hb, "main", TableB.toUtf8().constData(), ColumnB.toUtf8().constData(), RowB, 0, &b.Blob) !=
        SQLITE_OK)
        throw EVadDBError(QString::fromUtf8(sqlite3_errmsg(hb)));
    const int size = sqlite3_blob_bytes(a.Blob);
    if (sqlite3_blob_bytes(b.Blob) != size)
        return false;
    QByteArray ca(1 << 20, Qt::Uninitialized), cb(1 << 20, Qt::Uninitialized);
    for (int at = 0; at < size; at += int(ca.size())) {
        const int n = std::min<int>(int(ca.size()), size - at);
        if (sqlite3_blob_read(a.Blob, ca.data(), n, at) != SQLITE_OK)
            throw EVadDBError(QString::fromUtf8(sqlite3_errmsg(ha)));
        if (sqlite3_blob_read(b.Blob, cb.data(), n, at) != SQLITE_OK)
            throw EVadDBError(QString::fromUtf8(sqlite3_errmsg(hb)));
        if (std::memcmp(ca.constData(), cb.constData(), size_t(n)) != 0)
            return false;
    }
    return true;
}

// Where a person's photo is kept: in its row where that holds one, else the
// person's latest photo row beside it; of a file that may lack either.
struct TPhotoSQL {
    QString Length; // its length, NULL for none
    QString Bytes;  // its bytes
    QString Table;  // 'Bir' or 'BirAttach'
    QString Row;    // the row there
};

TPhotoSQL photoSQL(bool InRow, bool Beside)
{
    const QString item = QLatin1String(BirPhotoItem);
    const QString beside = QStringLiteral("(SELECT %1 FROM BirAttach WHERE iBirKey=Bir.iKey AND tItem='") + item +
                           QStringLiteral("' ORDER BY iKey DESC LIMIT 1)");
    const QString held = QStringLiteral("length(Bir.bPhoto)>0");
    if (InRow && Beside)
        return {BirPhotoLengthSQL(),
                QStringLiteral("CASE WHEN %1 THEN Bir.bPhoto ELSE %2 END").arg(held, beside.arg(QStringLiteral("bAttach"))),
                QStringLiteral("CASE WHEN %1 THEN 'Bir' ELSE 'BirAttach' END").arg(held),
                QStringLiteral("CASE WHEN %1 THEN Bir.iKey ELSE %2 END").arg(held, beside.arg(QStringLiteral("iKey")))};
    if (InRow)
        return {QStringLiteral("CASE WHEN %1 THEN length(Bir.bPhoto) END").arg(held),
                QStringLiteral("CASE WHEN %1 THEN Bir.bPhoto END").arg(held), QStringLiteral("'Bir'"),
                QStringLiteral("Bir.iKey")};
    if (Beside)
        return {beside.arg(QStringLiteral("length(bAttach)")), beside.arg(QStringLiteral("bAttach")),
                QStringLiteral("'BirAttach'"), beside.arg(QStringLiteral("iKey"))};
    return {QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL")};
}

void preparedQuery(QSqlQuery &Q, const QString &Sql)
{
    Q.setForwardOnly(true);
    if (!Q.prepare(Sql))
        throw EVadDBError(DBErrorText(Q.lastError()));
}

// The rows of Table under one parent key in the other set stand under one
// parent key in the records: the same rows as often, every column both
// have but the key and the parent compared as SQLite compares them under
// the records' column types, each row with the same rows of its own
// (Children) where it has any. Row by row: memory holds one row and the
// keys of the rows matched so far; a blob past the picture bound is
// compared a megabyte at a time, never held. Equal rows are alike whichever
// matches, so the first unmatched equal one will do.
class TRowsThere {
public:
    // Only: an SQL condition both sides' rows must meet to count.
    TRowsThere(const QSqlDatabase &Src, const QSqlDatabase &Dst, const QString &Table, const QString &Parent,
               const QString &Only = QString(), std::unique_ptr<TRowsThere> Children = nullptr)
        : FSrc(Src), FDst(Dst), FTable(Table), FChildren(std::move(Children)), FSrcCount(Src), FDstCount(Dst),
          FRead(Src), FFind(Dst)
    {
        const QStringList dstCols = exportColumns(Dst, Table);
        const QStringList srcCols = exportColumns(Src, Table);
        if (dstCols.isEmpty())
            throw EVadDBError(QStringLiteral("no table ") + Table);
        const QString where = exportQuoted(Parent) + QStringLiteral("=?") + (Only.isEmpty() ? QString() : QStringLiteral(" AND ") + Only);
        const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE %2;").arg(exportQuoted(Table), where);
        preparedQuery(FDstCount, count);
        // An exchange file without the table holds none of its rows.
        FHasSource = !srcCols.isEmpty();
        if (!FHasSource)
            return;
        preparedQuery(FSrcCount, count);
        QStringList blobs;
        for (const TVadBirField &f : VadBirFields(Table))
            if (QByteArray(f.DataType) == "BLOB")
                blobs << QLatin1String(f.FieldName);
        QStringList reads{QStringLiteral("iKey")}, tests{where};
        for (const QString &c : dstCols) {
            if (c == QLatin1String("iKey") || c == Parent || !srcCols.contains(c))
                continue;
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
        preparedQuery(FRead, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY iKey;")
                                 .arg(reads.join(u','), exportQuoted(Table), where));
        preparedQuery(FFind, QStringLiteral("SELECT iKey FROM %1 WHERE %2 ORDER BY iKey;")
                                 .arg(exportQuoted(Table), tests.join(QStringLiteral(" AND "))));
    }

    bool Same(qint64 SrcParent, qint64 DstParent)
    {
        const qint64 rows = FHasSource ? count(FSrcCount, SrcParent) : 0;
        if (rows != count(FDstCount, DstParent))
            return false;
        if (rows == 0)
            return true;
        std::unordered_set<qint64> matched;
        FRead.addBindValue(SrcParent);
        if (!FRead.exec())
            throw EVadDBError(DBErrorText(FRead.lastError()));
        const auto done = qScopeGuard([this] { FRead.finish(); });
        while (FRead.next()) {
            const qint64 key = FRead.value(0).toLongLong();
            QStringList large; // the blobs to compare byte by byte
            FFind.addBindValue(DstParent);
            int at = 1;
            for (const TColumn &c : FColumns) {
                if (!c.Blob) {
                    FFind.addBindValue(FRead.value(at++));
                    continue;
                }
                const QVariant length = FRead.value(at++), value = FRead.value(at++);
                if (!length.isNull())
                    large << c.Name;
                FFind.addBindValue(length);
                FFind.addBindValue(value);
                FFind.addBindValue(length);
            }
            if (!FFind.exec())
                throw EVadDBError(DBErrorText(FFind.lastError()));
            QList<qint64> found;
            while (FFind.next())
                if (!matched.count(FFind.value(0).toLongLong()))
                    found << FFind.value(0).toLongLong();
            FFind.finish();
            const auto equal = [&](qint64 There) {
                for (const QString &c : large)
                    if (!sameBlobs(FSrc, FTable, c, key, FDst, FTable, c, There))
                        return false;
                return !FChildren || FChildren->Same(key, There);
            };
            const auto it = std::find_if(found.cbegin(), found.cend(), equal);
            if (it == found.cend())
                return false;
            matched.insert(*it);
        }
        if (FRead.lastError().isValid())
            throw EVadDBError(DBErrorText(FRead.lastError()));
        return true;
    }

private:
    struct TColumn {
        QString Name;
        bool Blob;
    };
    static qint64 count(QSqlQuery &Q, qint64 Parent)
    {
        Q.addBindValue(Parent);
        if (!Q.exec() || !Q.next())
            throw EVadDBError(DBErrorText(Q.lastError()));
        const qint64 n = Q.value(0).toLongLong();
        Q.finish();
        return n;
    }

    QSqlDatabase FSrc, FDst;
    QString FTable;
    std::unique_ptr<TRowsThere> FChildren;
    QList<TColumn> FColumns;
    QSqlQuery FSrcCount, FDstCount, FRead, FFind;
    bool FHasSource = false;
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

// Finds whether a person of the other set stands in the records already:
// one whose every field of Columns is the same (the comparison as SQLite
// makes it, under the records' column types), with the same photo or none,
// and the same records below the row (TRecordsThere).
// A photo up to the picture bound is compared in SQL, a larger one a
// megabyte at a time.
class TPersonsThere {
public:
    TPersonsThere(const QSqlDatabase &Src, const QSqlDatabase &Dst, const QStringList &Columns)
        : FSrc(Src), FDst(Dst), FRead(Src), FFind(Dst), FFindBytes(Dst), FWhere(Src), FWhereThere(Dst),
          FRecords(Src, Dst)
    {
        const QStringList srcCols = exportColumns(Src, QStringLiteral("Bir"));
        const TPhotoSQL src = photoSQL(srcCols.contains(QLatin1String("bPhoto")),
                                       !exportColumns(Src, QStringLiteral("BirAttach")).isEmpty());
        const TPhotoSQL dst = photoSQL(true, true);
        QStringList reads, tests;
        for (const QString &c : Columns) {
            reads << exportQuoted(c);
            tests << exportQuoted(c) + QStringLiteral(" IS ?");
        }
        reads << src.Length << QStringLiteral("CASE WHEN (%1)<=%2 THEN %3 END").arg(src.Length).arg(PictureMaxBytes).arg(src.Bytes);
        tests << QStringLiteral("(%1) IS ?").arg(dst.Length);
        preparedQuery(FRead, QStringLiteral("SELECT %1 FROM Bir WHERE iKey=?;").arg(reads.join(u',')));
        const QString find = QStringLiteral("SELECT iKey FROM Bir WHERE %1").arg(tests.join(QStringLiteral(" AND ")));
        preparedQuery(FFind, find + u';');
        preparedQuery(FFindBytes, find + QStringLiteral(" AND (%1)=?;").arg(dst.Bytes));
        preparedQuery(FWhere, QStringLiteral("SELECT %1,%2 FROM Bir WHERE iKey=?;").arg(src.Table, src.Row));
        preparedQuery(FWhereThere, QStringLiteral("SELECT %1,%2 FROM Bir WHERE iKey=?;").arg(dst.Table, dst.Row));
        FColumns = int(Columns.size());
    }

    bool Has(qint64 Key)
    {
        FRead.addBindValue(Key);
        if (!FRead.exec() || !FRead.next())
            throw EVadDBError(DBErrorText(FRead.lastError()));
        const QVariant length = FRead.value(FColumns), bytes = FRead.value(FColumns + 1);
        const bool large = !length.isNull() && length.toLongLong() > PictureMaxBytes;
        QSqlQuery &find = !length.isNull() && !large ? FFindBytes : FFind;
        for (int i = 0; i <= FColumns; ++i)
            find.addBindValue(FRead.value(i));
        FRead.finish();
        if (&find == &FFindBytes)
            find.addBindValue(bytes);
        if (!find.exec())
            throw EVadDBError(DBErrorText(find.lastError()));
        QList<qint64> found;
        while (find.next())
            found << find.value(0).toLongLong();
        find.finish();
        if (found.isEmpty())
            return false;
        std::pair<QString, qint64> photo;
        if (large)
            photo = where(FWhere, Key);
        for (const qint64 k : found) {
            if (large) {
                const auto [tableThere, rowThere] = where(FWhereThere, k);
                if (!sameBlobs(FSrc, photo.first, column(photo.first), photo.second, FDst, tableThere,
                               column(tableThere), rowThere))
                    continue;
            }
            if (FRecords.Same(Key, k))
                return true;
        }
        return false;
    }

private:
    static QString column(const QString &Table)
    {
        return Table == QLatin1String("Bir") ? QStringLiteral("bPhoto") : QStringLiteral("bAttach");
    }
    static std::pair<QString, qint64> where(QSqlQuery &Q, qint64 Key)
    {
        Q.addBindValue(Key);
        if (!Q.exec() || !Q.next())
            throw EVadDBError(DBErrorText(Q.lastError()));
        std::pair<QString, qint64> at{Q.value(0).toString(), Q.value(1).toLongLong()};
        Q.finish();
        return at;
    }

    QSqlDatabase FSrc, FDst;
    QSqlQuery FRead, FFind, FFindBytes, FWhere, FWhereThere;
    TRecordsThere FRecords;
    int FColumns = 0;
};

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

int BirImport(TVadDB &DB, const TImportStaging &Staged, int Group, QString &Error, qint64 TimeLimitMs, int *Present)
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
        TOutsideDB ex(QStringLiteral("VadBirImport"));
        if (!ex.Open(file, deadline, Error))
            return -1;
        QSqlDatabase src = ex.Database();
        QSqlDatabase dst = DB.VadBirDB->Database();
        if (!dst.transaction()) {
            Error = DBErrorText(dst.lastError());
            return -1;
        }
        try {
            // The people themselves: every common column but the key, in the shown group.
            const QStringList dstCols = exportColumns(dst, QStringLiteral("Bir"));
            const QStringList srcCols = exportColumns(src, QStringLiteral("Bir"));
            QStringList blobs;
            for (const TVadBirField &f : VadBirFields(QStringLiteral("Bir")))
                if (QByteArray(f.DataType) == "BLOB")
                    blobs << QLatin1String(f.FieldName);
            QStringList cols, names{QStringLiteral("iGroup")}, marks{QStringLiteral("?")};
            for (const QString &c : dstCols)
                if (c != QLatin1String("iKey") && c != QLatin1String("iGroup") && srcCols.contains(c)) {
                    cols << c;
                    names << exportQuoted(c);
                    // A blob's length when it goes in chunks (then zeros in its place), else its value.
                    marks << (blobs.contains(c) ? QStringLiteral("CASE WHEN ? IS NULL THEN ? ELSE zeroblob(?) END")
                                                : QStringLiteral("?"));
                }
            QSqlQuery ins(dst);
            const QString insSql =
                QStringLiteral("INSERT INTO Bir (%1) VALUES (%2);").arg(names.join(u','), marks.join(u','));
            if (!ins.prepare(insSql))
                throw EVadDBError(DBErrorText(ins.lastError()));

            // The thumbnail is no field of its own: it follows the photo, made
            // by each copy of the program when it gets to it.
            std::unique_ptr<TPersonsThere> there;
            if (Staged.OtherSet()) {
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
            QSqlQuery people(src);
            people.setForwardOnly(true);
            const QString select = QStringLiteral("SELECT iKey,%1,%2 FROM Bir ORDER BY iKey;")
                                       .arg(chunked.join(QStringLiteral(" OR ")), reads.join(u','));
            if (!people.exec(select))
                throw EVadDBError(DBErrorText(people.lastError()));
            while (people.next()) {
                const qint64 oldKey = people.value(0).toLongLong();
                // Those added before count too: a person twice in the other set comes once.
                if (there && there->Has(oldKey)) {
                    ++present;
                    continue;
                }
                const bool big = people.value(1).toBool();
                QStringList later; // the blobs that follow in chunks
                bool photoBeside = false;
                const QVariant noLength(QMetaType(QMetaType::LongLong));
                ins.addBindValue(Group);
                int at = 2;
                for (const QString &c : cols) {
                    const QVariant v = people.value(at++);
                    if (!blobs.contains(c)) {
                        ins.addBindValue(v);
                        continue;
                    }
                    const QVariant length = people.value(at++);
                    const bool zeros = big && !length.isNull() && length.toLongLong() > 0;
                    if (zeros && c == QLatin1String("bPhoto") && length.toLongLong() > PictureMaxBytes) {
                        // A photo past the bound goes beside the row (DBBir.h), not into it.
                        photoBeside = true;
                        ins.addBindValue(noLength);
                        ins.addBindValue(QByteArray(""));
                        ins.addBindValue(noLength);
                        continue;
                    }
                    if (zeros)
                        later << c;
                    ins.addBindValue(zeros ? length : noLength);
                    ins.addBindValue(zeros ? QVariant() : v);
                    ins.addBindValue(zeros ? length : noLength);
                }
                if (!ins.exec())
                    throw EVadDBError(DBErrorText(ins.lastError()));
                const qint64 newKey = ins.lastInsertId().toLongLong();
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
            }
            if (people.lastError().isValid())
                throw EVadDBError(DBErrorText(people.lastError()));
            people.finish();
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
