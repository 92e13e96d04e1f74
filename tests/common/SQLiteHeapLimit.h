#pragma once
// SQLite's heap held below a size while a test runs: a statement that would
// hold a blob of that size in memory fails with "out of memory".
#include "ui/GraphicsHelper.h"

#include <QtCore/QString>
#include <sqlite3.h>

namespace testutil {

class TSQLiteHeapLimit {
public:
    explicit TSQLiteHeapLimit(qint64 Bytes) : FBefore(sqlite3_hard_heap_limit64(Bytes)) {}
    ~TSQLiteHeapLimit() { sqlite3_hard_heap_limit64(FBefore); }
    TSQLiteHeapLimit(const TSQLiteHeapLimit &) = delete;
    TSQLiteHeapLimit &operator=(const TSQLiteHeapLimit &) = delete;

private:
    sqlite3_int64 FBefore;
};

// The heap left to SQLite while a photo past the byte bound is about.
inline constexpr qint64 HeapBelowPhotoBound = PictureMaxBytes * 3 / 4;

// SQL of a blob a little past the byte bound of pictures: zeros with
// markers at its start, across the first megabyte's end and at its end.
inline QString PastBoundBlobSQL(char Mark)
{
    const QString m = QString::number(int(Mark), 16);
    return QStringLiteral("CAST(x'%1%1' || zeroblob(1048570) || x'0102030405060708' || zeroblob(%2) || x'%1%1%1' AS BLOB)")
        .arg(m)
        .arg(PictureMaxBytes);
}

} // namespace testutil
