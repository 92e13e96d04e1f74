#pragma once
// Backup archives: the ZIP file of the user's data files, written whole or not
// at all, and the restore that takes only the program's own file names out of
// an archive, checks them in a staging folder and then puts them in place of
// the current files, putting the old ones back when anything fails.
#include "core/OutsideDB.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <memory>

class TDBCopyDir;
class TVadDB;

// Mode of the backup screen.
enum class TBackupType { Backup, Restore, Export, Import };

// The content items: records, settings, word base.
using TBackupItems = std::array<bool, 3>;

// Caps on what one archive entry may unpack to.
inline constexpr qint64 BackupMaxDatabaseBytes = qint64(4) << 30;
inline constexpr qint64 BackupMaxSmallFileBytes = qint64(16) << 20;
inline constexpr qint64 BackupMaxEntries = 10000;
// Cap on what one restore unpacks in all: a records file at its cap and room
// for the word base and the small files.
inline constexpr qint64 BackupMaxTotalBytes = BackupMaxDatabaseBytes + (qint64(1) << 30);

// The default backup name: the date as "%0.4d%0.2d%0.2d" + ".zip".
QString DateFileName(const QDate &Date);
// The archive name of a backup or export: the trimmed Typed text with ".zip"
// (Backup) or ".bir" (Export) appended unless it already ends so (any case);
// an empty text gives DateFileName or "VadBirExport.bir".
QString BackupArchiveName(const QString &Typed, TBackupType Type, const QDate &Today);

// The files of DocDir (ending with "/") a backup writes, item by item: records
// "VadBir*.*" except the exchange database, settings the option files the
// program writes ("SysOp<n>.set", "MpOp<n>.set"), word base "VadWord*.*"; an
// export writes only "VadBirExport.sqlite", and only with the records item.
// SQLite's files beside a database (also as set aside) are never listed.
QStringList BackupFileList(const QString &DocDir, const TBackupItems &Items, TBackupType Type);

// False with Error when a journal or log beside a database of Files cannot
// be read: what that database holds whole is unknown, so it is not archived.
bool BackupSidesReadable(const QStringList &Files, QString &Error);

// What the archive is written from for Files, the databases closed: each file
// as it stands, but a database as the program reads it. The records file of
// DocDir is taken from Shown (TVadDB::BirFile) when the program shows a copy
// of it; a database whose journal or log must be rolled back from a copy
// settled in Work, a folder of this backup's in the temporary folder made
// with the first such copy (the caller keeps it until the archive is
// written), its own files only read. False with Error when such a copy
// cannot be made.
bool BackupSourceFiles(const QStringList &Files, const QString &DocDir, const QString &Shown,
                       std::unique_ptr<TDBCopyDir> &Work, QStringList &Sources, QString &Error);

// Writes Files (full paths, stored under their bare names, deflated) into
// ZipFile. The archive is built beside it, in a work folder
// <name>.part.XXXXXX (THeldFolder) held while this backup lives, also on a
// disk that keeps no flock, and reached only through that folder's
// descriptor; when complete it is flushed to the disk and replaces whatever
// stands at the name (as itself); on any error nothing is left behind, Error
// says why (a full disk as full) and the result is false.
bool WriteBackupArchive(const QString &ZipFile, const QStringList &Files, QString &Error);
// Removes from Dir (ending with "/") what backups killed while writing an
// archive there left: their work folders <name>.part.XXXXXX whose backup is
// gone (DropGoneWorkFolders); a folder of that name that is not one stays.
void DropGoneBackupParts(const QString &Dir);
// The prefix of the private folder (THeldFolder) in the temporary folder that
// an archive from a drive or the online store is downloaded into and restored
// from; one a killed program left is swept as a backup's part folder.
inline constexpr char BackupDownloadPrefix[] = "download.part.";
// The interface's words for a failure of the archive writer: ZipError is
// libzip's code (ZIP_ER_...), SysError the system's error (errno) libzip gives
// with it, else 0. A full disk, a read-only place, a file too large, a failing
// disk, unreadable data files and short memory each have their words; any
// other cause says that the backup file could not be written. Never empty.
QString BackupWriteErrorText(int ZipError, int SysError);

// A name of an archive entry that no file may be made from: empty, absolute,
// with a drive, a backslash or "..".
bool IsUnsafeEntryName(const QString &Name);

// Restores the checked items from File (a backup archive, or a plain record
// database) into DB.DocDir: only "VadBir.sqlite", "VadBirGroup.dat",
// "VadWord.sqlite" (also under "Data/") and the program's option file names
// are taken, each under a size cap, all under a total cap and within the free
// space, into a staging folder; every database must pass CheckBackupDatabase,
// every option and group file must read as the program reads it. Then the
// databases are closed and the files swapped in as one (RestoreJournal.h);
// when the records do not open the old files are put back and opened.
// Restored lists the file names put in place. False with Error when nothing
// was changed. Notice: what stood under the staging or the kept folder's name
// and where it went (said after Error on a failure).
bool RestoreBackupArchive(TVadDB &DB, const QString &File, const TBackupItems &Items, QStringList &Restored,
                          QString &Error, QString *Notice = nullptr);

// Import: takes "VadBirExport.sqlite" out of the exchange archive File into
// DocDir (ending with "/"), checked like a restored record database; an
// existing exchange file is replaced only by a checked one. Notice, when
// given, says what stood in the way and was set aside (another user's folder
// at the staging folder's name, FreeBirExportName).
bool ExtractExportArchive(const QString &File, const QString &DocDir, QString &Error, QString *Notice = nullptr);

// Whether FileName is a database of Kind that may be taken in (CheckOutsideDB
// within Deadline); Error says why not, in the interface language when its
// schema is not the program's or the time ran out.
TOutsideCheck CheckBackupDatabase(const QString &FileName, TOutsideKind Kind, QString &Error,
                                  QDeadlineTimer Deadline = QDeadlineTimer(OutsideDBTimeLimitMs));
