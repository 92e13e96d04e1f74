#pragma once
// Backup archives: the ZIP file of the user's data files, written whole or not
// at all, and the restore that takes only the program's own file names out of
// an archive, checks them in a staging folder and then puts them in place of
// the current files, putting the old ones back when anything fails.
#include "core/OutsideDB.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <memory>
#include <sys/types.h>
#include <vector>

class TDBCopyDir;
class TImportStaging;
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
// Why Name (as BackupArchiveName gives it, ending with its suffix) cannot be
// a file's name, in the interface's words naming what is wrong and what to
// do: a "/" or a NUL in it, nothing but dots before the suffix, more bytes
// than a name may have. Empty when it can.
QString ArchiveNameRefused(const QString &Name);

// The files of the documents folder Doc a backup writes, by the program's own
// names, never by a listing: records "VadBir.sqlite", "VadBirGroup.dat" and
// the records the program set aside ("VadBir_unreadable[_n].sqlite",
// "VadBir_older[_n].sqlite"), settings the option files the program writes
// ("SysOp<n>.set", "MpOp<n>.set"), word base "VadWord.sqlite"; an export
// writes only "VadBirExport.sqlite", and only with the records item. Only the
// names where something stands (looked at through the folder's descriptor,
// which needs no right to list it) are given, item by item, each item's by
// name, each through the folder's descriptor.
QStringList BackupFileList(const TFolder &Doc, const TBackupItems &Items, TBackupType Type);

// One file a backup packs: the name of its entry, where it was opened (for
// the words said of it and its side files), and the file itself, opened as a
// regular file through its folder's descriptor and read only through that:
// whatever takes its name later is not what is packed.
struct TBackupSource {
    QString Entry;
    QString Path;
    TFolderFile File;
};
using TBackupSources = std::vector<TBackupSource>;

// Opens what a backup of Items packs from Doc, before the databases
// close: each name of BackupFileList, never through a link. The records as
// the program shows them: from Shown (TVadDB::BirFile) where that is a
// private copy, and, while the program has them open (RecordsOpen), only the
// very file it has open, never another put at their name. An export packs
// the exchange file the export wrote, through the descriptor it wrote it with
// (BirExportWritten). A name that is a link, no regular file or not the
// records shown is left out and said in Left, in the interface's words.
// False with Error, nothing to be written, when the records were asked for
// and are not taken (an archive without them is no backup of them, and must
// not replace one that has them), when nothing of the items asked for is
// taken (Error then says what was left out), or when a journal or log beside
// a database cannot be read: what that database holds whole is unknown.
bool OpenBackupSources(const TFolder &Doc, const TBackupItems &Items, TBackupType Type, const QString &Shown,
                       bool RecordsOpen, TBackupSources &Sources, QStringList &Left, QString &Error);

// The databases of Sources as the program reads them, once they are closed:
// one whose journal or log must be rolled back is replaced by a copy settled
// in Work, a folder of this backup's in the temporary folder made with the
// first such copy (the caller keeps it until the archive is written): the
// database read through its descriptor, its journal and log where they are
// regular files (never through a link), and none of them written. False
// with Error when such a copy cannot be made.
bool SettleBackupSources(TBackupSources &Sources, std::unique_ptr<TDBCopyDir> &Work, QString &Error);

// Writes Sources (deflated, each under its entry's name, read through its
// descriptor) into ZipFile. The archive is built beside it, in a work folder
// <name>.part.XXXXXX (THeldFolder) held while this backup lives, also on a
// disk that keeps no flock, and reached only through that folder's
// descriptor; when complete it is flushed to the disk and replaces whatever
// stands at the name (as itself); on any error nothing is left behind, Error
// says why (a full disk as full) and the result is false.
bool WriteBackupArchive(const QString &ZipFile, const TBackupSources &Sources, QString &Error);
// The same for Files (full paths, stored under their bare names), each opened
// as a regular file first (a link or a missing file fails the archive).
bool WriteBackupArchive(const QString &ZipFile, const QStringList &Files, QString &Error);
// Removes from Dir (ending with "/") what backups killed while writing an
// archive there left: their work folders <name>.part.XXXXXX whose backup is
// gone (DropGoneWorkFolders); a folder of that name that is not one stays.
void DropGoneBackupParts(const TFolder &Dir);
// The prefix of the private folder (THeldFolder) in the temporary folder that
// an archive from a drive or the online store is downloaded into and restored
// from; one a killed program left is swept as a backup's part folder.
inline constexpr char BackupDownloadPrefix[] = "download.part.";
// The prefix of the private folder in the temporary folder that an archive for
// a drive or the online store is written into and uploaded from, through its
// descriptor; swept likewise.
inline constexpr char BackupUploadPrefix[] = "upload.part.";
// The interface's words for a failure of the archive writer: ZipError is
// libzip's code (ZIP_ER_...), SysError the system's error (errno) libzip gives
// with it, else 0. A full disk, a read-only place, a file too large, a failing
// disk, unreadable data files and short memory each have their words; any
// other cause says that the backup file could not be written. Never empty.
QString BackupWriteErrorText(int ZipError, int SysError);

// A name of an archive entry that no file may be made from: empty, absolute,
// with a drive, a backslash or "..".
bool IsUnsafeEntryName(const QString &Name);

// The archives a local storage offers for a restore (".zip", ".sqlite") or an
// import (".bir"), any case, sorted by name: only regular files, and only those
// Trust takes (the user's own, for a restore; what it leaves of the user's is
// said), listed through the folder's descriptor, which is kept. The chosen one is opened, and deleted, through
// that descriptor, never by a path: a link or another user's archive put in
// the folder is neither offered nor read, and a delete removes only the file
// that was listed.
class TArchiveFolder {
public:
    TArchiveFolder() = default;
    ~TArchiveFolder();
    TArchiveFolder(const TArchiveFolder &) = delete;
    TArchiveFolder &operator=(const TArchiveFolder &) = delete;

    // Lists Dir; false (nothing listed) when it cannot be opened or read.
    bool List(const QString &Dir, TBackupType Type, TTrust Trust);
    void Clear();
    const QStringList &Names() const { return FNames; }
    // The user's own archives of the kinds listed that Trust left out (others
    // may change them, or they have a second name), each in the interface's
    // words naming it and why, by name.
    const QStringList &LeftOut() const { return FLeftOut; }
    // The folder listed, open; -1 when none is.
    int Fd() const { return FFolder.Fd(); }
    // Removes Name where it still is the file listed (else errno EEXIST, the
    // name left as it stands, or ENOENT when nothing stands there); false with
    // errno otherwise.
    bool Remove(const QString &Name);
    // Whether this user may remove Name, listed here: the folder takes the
    // user's writes (its mode, its access list, a disk that takes writes) and,
    // where it is sticky, the file or the folder is the user's (root may).
    bool MayRemove(const QString &Name) const;
    // Name opened through the folder listed, only where it still is the file
    // listed. Otherwise not open, and Why says in the interface's words what
    // took its name (a link, another file); empty when nothing stands there.
    TFolderFile Open(const QString &Name, QString &Why) const;

private:
    TFolder FFolder;
    TTrust FTrust = TTrust::OwnFile;
    QStringList FNames;
    QStringList FLeftOut;
    QList<TFolderEntry> FFiles;
};

// Restores the checked items from Archive, opened as Name in the folder open
// at DirFd (a backup archive, or a plain record database) and read only
// through that descriptor, into DB.Doc: only "VadBir.sqlite", "VadBirGroup.dat", "VadWord.sqlite" (also
// under "Data/") and the program's option file names are taken, each under a
// size cap, all under a total cap and within the free space, into a staging
// folder; every database must pass CheckBackupDatabase, every option and
// group file must read as the program reads it. Then the databases are
// closed and the files swapped in as one (RestoreJournal.h); when the records
// do not open the old files are put back and opened. Restored lists the file
// names put in place. False with Error when nothing was changed. Notice:
// what stood under the staging or the kept folder's name and where it went
// (said after Error on a failure).
bool RestoreBackupArchive(TVadDB &DB, int DirFd, const QString &Name, const TFolderFile &Archive,
                          const TBackupItems &Items, QStringList &Restored, QString &Error, QString *Notice = nullptr);
// The same for the file at File, opened there as a regular file (a link is
// refused, said in Error).
bool RestoreBackupArchive(TVadDB &DB, const QString &File, const TBackupItems &Items, QStringList &Restored,
                          QString &Error, QString *Notice = nullptr);

// Import: takes "VadBirExport.sqlite" out of the exchange archive Archive into
// the import's own folder in the documents folder Doc, checked like a
// restored record database, and hands it over there (BirImport takes the
// persons from it). Null with Error otherwise. Notice, when given, says what
// stood in the way and was set aside (another user's folder at the import
// folder's name).
std::unique_ptr<TImportStaging> ExtractExportArchive(const TFolderFile &Archive, const TFolder &Doc, QString &Error,
                                                     QString *Notice = nullptr);
// The same for the archive at File, opened there as a regular file.
std::unique_ptr<TImportStaging> ExtractExportArchive(const QString &File, const TFolder &Doc, QString &Error,
                                                     QString *Notice = nullptr);

// Import from a record database itself (the user's other set of records):
// Records, opened as Name in From, copied with the journal and log beside it
// into the import's own folder in Doc, settled there (a hot journal rolled
// back in the copy) and checked as an exchange file is, then handed over as
// one. Records and its side files are only read. What beside Records is
// left out (another user's journal, log or index of a log, a link or a pipe
// at a side file's name) is named with its owner in the staging's words; where
// Records fail the check, Error calls them the user's other records,
// damaged, in the user's words.
std::unique_ptr<TImportStaging> StageRecordsForImport(const TFolder &From, const QString &Name,
                                                      const TFolderFile &Records, const TFolder &Doc, QString &Error,
                                                      QString *Notice = nullptr);

// Whether FileName is a database of Kind that may be taken in (CheckOutsideDB
// within Deadline); Error says why not, in the interface language when its
// schema is not the program's, the time ran out or it is damaged (what
// SQLite found, in the user's words). OtherSet: FileName is a copy of the
// user's other records, shown so: one that cannot be read or fails the
// check is called those records, damaged.
TOutsideCheck CheckBackupDatabase(const QString &FileName, TOutsideKind Kind, QString &Error,
                                  QDeadlineTimer Deadline = QDeadlineTimer(OutsideDBTimeLimitMs),
                                  const TShownName &OtherSet = TShownName());
