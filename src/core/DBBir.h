#pragma once
// The record database's tables: columns, keys, indexes, the sample persons,
// and the upkeep that creates them and brings an older file up to date.
#include "core/OutsideDB.h"

#include <QtCore/QByteArray>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QString>
#include <functional>
#include <span>

class QImage;
class QSqlDatabase;

// One column: its name and the SQL type text that follows it. A name "?"
// stands for an attachment table's key column, a "%s" in a type for its master.
struct TVadBirField {
    const char *FieldName;
    const char *DataType;
};

// One table of the record database, in the order of creation.
struct TVadBirTable {
    const char *Name;
    std::span<const TVadBirField> Fields;
    std::span<const char *const> Indexes; // columns with an index ("?" = key column)
    const char *KeyText;                  // the text column whose type decides a rebuild
    const char *Master;                   // attachment tables: the master table
    const char *KeyColumn;                // attachment tables: the key column
};

std::span<const TVadBirTable> VadBirTables();
std::span<const TVadBirField> VadBirFields(const QString &TableName);

// A sample person of a new database.
struct TFreeBir {
    int Group;
    int Sex; // 1 male, 0 female
    const char16_t *Name;
    int Year, Month, Day, Hour, Minute;
};
std::span<const TFreeBir> FreeBir();

// How long the upkeep of an older file makes thumbnails before it leaves the
// rest to the person list.
inline constexpr qint64 BirThumbnailUpkeepMs = 5'000;

// Creates or brings up to date every table of the record database in FileName
// (created when missing), adds the sample persons when NewFreeBir, and keeps
// AUTOINCREMENT in the key columns when UseAutoInc. Works on a connection of
// its own; SQL errors raise EVadDBError.
// Thumbnails made for an older file stop at ThumbnailDeadline (the rest are
// made by the person list when it shows them) and skip photos past the
// picture bound.
void Create_VadBir_sqlite(const QString &FileName, bool NewFreeBir, bool UseAutoInc,
                          QDeadlineTimer ThumbnailDeadline = QDeadlineTimer(BirThumbnailUpkeepMs));
// Called on the opening thread before the upkeep starts work that takes long on
// a large older file (a table laid out anew, thumbnails made, a photo past the
// byte bound moved beside its row), so that the start can show that it waits.
// Empty: nothing is called.
extern std::function<void()> BirLongUpkeepHook;

// The bound of a stored thumbnail that the person list decodes: the program
// writes 60 x 60; anything past these came from elsewhere and is not shown
// (the list makes its own from the photo instead).
inline constexpr qint64 BirThumbnailMaxPixels = 120 * 120;
inline constexpr qint64 BirThumbnailMaxBytes = 64 << 10;

// A photo past PictureMaxBytes is kept out of its person's row, so that a
// save of the person never rewrites it: it is the person's row of BirAttach
// whose tItem is BirPhotoItem (every release reads and carries that table in
// backups and exchange files; none shows a photo past the bound).
inline constexpr const char *BirPhotoItem = "bPhoto";

// Removes the photo rows of no person from the records file File (left by an
// earlier restore or a file put in by hand): a person added later under that
// key would show them. False with SQLite's Error when the file takes no writes.
bool DropOrphanBirPhotos(const QString &File, QString &Error);

// The SQL of a person's stored photo length, in its row or beside it; NULL
// when there is none. No photo byte is read.
QString BirPhotoLengthSQL();
// Stores the blob in Column of row Row of Table (connection Src) as the
// photo of person BirKey beside its row in Dst, a megabyte at a time;
// nothing when it holds no blob. Raises EVadDBError (a full disk in the
// interface's words).
void StoreBirPhotoBeside(const QSqlDatabase &Src, const QString &Table, const QString &Column, qint64 Row,
                         const QSqlDatabase &Dst, qint64 BirKey);
// Copies the photo past PictureMaxBytes of person From (beside its row, or
// in it in a file not yet laid out) to person To, in chunks; nothing when
// From has none. Raises EVadDBError.
void CopyBirPhotoBeside(const QSqlDatabase &DB, qint64 From, qint64 To);
// Moves person Key's photo past PictureMaxBytes out of its row to beside it,
// in chunks (the start does so for every person; one it had no room for goes
// at the person's next save, which then never rewrites it in the row);
// nothing when the row holds none. Raises EVadDBError.
void MoveBirPhotoBeside(const QSqlDatabase &DB, qint64 Key);
// Drops the photo kept beside person Key's row. Raises EVadDBError.
void DropBirPhotoBeside(const QSqlDatabase &DB, qint64 Key);

// The columns of a person row for DBToMyData: every column of Bir but the
// thumbnail, the photo only when it is at most PictureMaxBytes long (else
// NULL), and its stored length as nPhotoLength.
QString BirPersonColumns();
// The photo of person Key when it is 1 to PictureMaxBytes long, else empty.
QByteArray ReadBirPhoto(QSqlDatabase &DB, qint64 Key);
// Stores Jpeg as the thumbnail of person Key, only while the stored photo is
// still Photo (the photo it was made from). True when stored.
bool WriteBirThumbnail(QSqlDatabase &DB, qint64 Key, const QByteArray &Jpeg, const QByteArray &Photo);

// The person list's 60 x 60 thumbnail of a photo as JPEG of quality 70;
// empty when the photo is empty.
QByteArray BirThumbnailJPEG(const QImage &Photo);
// A picture as JPEG of quality 70; empty when the picture is empty.
QByteArray BirPhotoJPEG(const QImage &Photo);
