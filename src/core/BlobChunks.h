#pragma once
// Blobs past the byte bound of pictures are never held in memory whole: a
// row that has one is written with zeroblob(n) in place of each of its blobs,
// and the bytes follow through SQLite's incremental blob I/O, a chunk at a
// time. SQLite leaves the zeros of a zeroblob unwritten in memory only at the
// end of a row, so every blob of such a row goes this way (the person table
// ends with its two blobs).
#include <QtCore/QString>

class QSqlDatabase;

// The SQL of column Column's length when its value is a blob past
// PictureMaxBytes, else NULL; reads none of its bytes.
QString ChunkedBlobLengthSQL(const QString &Column);
// The SQL of column Column's length when its value is a blob, else NULL.
QString BlobLengthSQL(const QString &Column);
// The SQL of column Column's length in bytes, a text's too (length() counts
// a text's characters); reads no byte of a blob.
QString ByteLengthSQL(const QString &Column);

// Copies the blob in Column of row SrcRow of SrcTable (connection Src) into
// row DstRow of DstTable (connection Dst), where it must already be a blob
// of the same length; a chunk of 1 MB at a time. False with Error (the
// interface's words for a full disk) when it could not be copied.
bool CopyBlobInChunks(const QSqlDatabase &Src, const QString &SrcTable, qint64 SrcRow, const QSqlDatabase &Dst,
                      const QString &DstTable, qint64 DstRow, const QString &Column, QString &Error);
// The same from column SrcColumn into column DstColumn.
bool CopyBlobInChunks(const QSqlDatabase &Src, const QString &SrcTable, const QString &SrcColumn, qint64 SrcRow,
                      const QSqlDatabase &Dst, const QString &DstTable, const QString &DstColumn, qint64 DstRow,
                      QString &Error);
