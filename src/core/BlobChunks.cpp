#include "core/BlobChunks.h"

#include "core/OutsideDB.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "ui/GraphicsHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <sqlite3.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {
// A file that never has a name, in the folder open at DirFd: where the disk
// makes no unnamed file, a new one whose name goes at once. -1 with errno.
int namelessFileAt(int DirFd)
{
    if (DirFd < 0) {
        errno = EBADF;
        return -1;
    }
    const int fd = ::openat(DirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    const QByteArray name = ".velmora-spool." + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    const int made = CreateNewFileAt(DirFd, name);
    if (made >= 0)
        ::unlinkat(DirFd, name.constData(), 0);
    return made;
}

// The spool of a copy within one table: in the held temporary folder, which
// lies on a disk (the system's may be memory), else in the system's.
std::unique_ptr<QFile> openSpool()
{
    int fd = namelessFileAt(TempFolder().Fd());
    if (fd < 0)
        fd = namelessFileAt(TFolder::OpenFollowingLinks(QDir::tempPath()).Fd());
    auto spool = std::make_unique<QFile>();
    if (fd >= 0 && !spool->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
        ::close(fd);
    return spool;
}
} // namespace

QString ChunkedBlobLengthSQL(const QString &Column)
{
    // typeof() and length() of a blob read no byte of it.
    return QStringLiteral("CASE WHEN typeof(%1)='blob' AND length(%1)>%2 THEN length(%1) END")
        .arg(Column)
        .arg(PictureMaxBytes);
}

QString BlobLengthSQL(const QString &Column)
{
    return QStringLiteral("CASE WHEN typeof(%1)='blob' THEN length(%1) END").arg(Column);
}

QString ByteLengthSQL(const QString &Column)
{
    return QStringLiteral("CASE WHEN typeof(%1)='text' THEN length(CAST(%1 AS BLOB)) ELSE length(%1) END").arg(Column);
}

bool CopyBlobInChunks(const QSqlDatabase &Src, const QString &SrcTable, qint64 SrcRow, const QSqlDatabase &Dst,
                      const QString &DstTable, qint64 DstRow, const QString &Column, QString &Error)
{
    return CopyBlobInChunks(Src, SrcTable, Column, SrcRow, Dst, DstTable, Column, DstRow, Error);
}

bool CopyBlobInChunks(const QSqlDatabase &Src, const QString &SrcTable, const QString &SrcColumn, qint64 SrcRow,
                      const QSqlDatabase &Dst, const QString &DstTable, const QString &DstColumn, qint64 DstRow,
                      QString &Error)
{
    sqlite3 *src = SQLiteHandle(Src), *dst = SQLiteHandle(Dst);
    if (!src || !dst) {
        Error = QStringLiteral("no SQLite connection");
        return false;
    }
    const auto failed = [&Error](sqlite3 *Db, int Code) {
        Error = SQLiteErrorText(Db, Code);
        return false;
    };
    sqlite3_blob *from = nullptr, *to = nullptr;
    int rc = sqlite3_blob_open(src, "main", SrcTable.toUtf8().constData(), SrcColumn.toUtf8().constData(), SrcRow, 0,
                               &from);
    if (rc != SQLITE_OK) {
        sqlite3_blob_close(from);
        return failed(src, rc);
    }
    const int size = sqlite3_blob_bytes(from);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    // A write to the table that is read makes SQLite find each next read
    // anew from the blob's first page: within one table the bytes go through
    // a file of ours first, read whole before the first write.
    std::unique_ptr<QFile> spool;
    if (src == dst && SrcTable == DstTable) {
        spool = openSpool();
        bool ok = spool->isOpen();
        for (int at = 0; ok && at < size; at += chunk.size()) {
            const int n = std::min<int>(chunk.size(), size - at);
            if ((rc = sqlite3_blob_read(from, chunk.data(), n, at)) != SQLITE_OK) {
                sqlite3_blob_close(from);
                return failed(src, rc);
            }
            ok = spool->write(chunk.constData(), n) == n;
        }
        sqlite3_blob_close(from);
        from = nullptr;
        if (!ok || !spool->flush() || !spool->seek(0)) {
            Error = Translate(QStringLiteral("DiskFull"));
            return false;
        }
    }
    rc = sqlite3_blob_open(dst, "main", DstTable.toUtf8().constData(), DstColumn.toUtf8().constData(), DstRow, 1, &to);
    if (rc != SQLITE_OK) {
        sqlite3_blob_close(from);
        sqlite3_blob_close(to);
        return failed(dst, rc);
    }
    bool ok = true;
    if (sqlite3_blob_bytes(to) != size) {
        Error = QStringLiteral("blob lengths differ");
        ok = false;
    }
    for (int at = 0; ok && at < size; at += chunk.size()) {
        const int n = std::min<int>(chunk.size(), size - at);
        if (spool) {
            if (spool->read(chunk.data(), n) != n) {
                Error = Translate(QStringLiteral("DBReadError"));
                ok = false;
                break;
            }
        } else if ((rc = sqlite3_blob_read(from, chunk.data(), n, at)) != SQLITE_OK) {
            ok = failed(src, rc);
            break;
        }
        if ((rc = sqlite3_blob_write(to, chunk.constData(), n, at)) != SQLITE_OK)
            ok = failed(dst, rc);
    }
    sqlite3_blob_close(from);
    if ((rc = sqlite3_blob_close(to)) != SQLITE_OK && ok)
        ok = failed(dst, rc);
    return ok;
}
