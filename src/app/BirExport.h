#pragma once
// Record export and import: a reduced copy of the record database holding the
// chosen people with all their records, and the copy of such a file's people
// into a group of the record database under new keys.
#include "core/OutsideDB.h"
#include "core/RestoreJournal.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <array>
#include <functional>

class TVadDB;

// The sub-record kinds, in the order the transfer uses: table "Bir" + kind,
// its attachments "Bir" + kind + "Attach" with the parent column "i" + kind + "Key".
extern const std::array<const char *, 9> AttachTable;

// The exchange database in the documents folder Doc, through its descriptor.
QString BirExportFileName(const TFolder &Doc);
// The exchange file the last BirExport into Doc wrote, open for reading
// through the descriptor it was written with, whatever stands at its name by
// now; not open when there is none (none written, or removed since).
TFolderFile BirExportWritten(const TFolder &Doc);
// Removes the exchange database with its "-wal" and "-shm" files from Doc,
// whatever stands at the folder's name by now; false when the database
// itself stays.
bool RemoveBirExportFile(const TFolder &Doc);
// Frees the exchange database's name for a new one: the database and its side
// files removed, anything else standing under the name (a folder) set aside
// as itself, and Notice then says where, in the interface's words. False when
// something still stands there.
bool FreeBirExportName(const TFolder &Doc, QString &Notice);

// Builds the exchange database from the record database of DB: a consistent
// copy (VACUUM INTO) reduced to the people Keys with their attachments and
// sub-records (a kind none of them has is emptied), without links and almanac
// records, compacted. No keys keep the whole copy. It is built in a folder of
// this user's in the temporary folder (TDBCopyDir) and then written at the
// exchange file's name as VadWriteFile writes, so nothing another user puts
// at that name meanwhile is written through. On failure no exchange file is
// left and Error says why. Where a folder that stood under the
// exchange file's name was set aside is said in Notice, or after Error on a
// failure.
bool BirExport(TVadDB &DB, const QList<qint64> &Keys, QString &Error, QString *Notice = nullptr);

// The exchange file an import took out of its archive and checked, waiting
// in the import's own folder (ImportStaging, private and held by its
// descriptor since it was made) until its persons are copied: read only
// through that folder, so nothing another user puts at a name in the
// documents folder meanwhile is read. The folder goes with the object.
class TImportStaging {
public:
    // OtherSet: the file is a copy of the user's other set of records, whose
    // persons the records in use may hold already.
    explicit TImportStaging(TRestoreFolder &&Folder, bool OtherSet = false)
        : FFolder(std::move(Folder)), FOtherSet(OtherSet)
    {
    }
    ~TImportStaging() { FFolder.Remove(); }
    TImportStaging(const TImportStaging &) = delete;
    TImportStaging &operator=(const TImportStaging &) = delete;
    const TRestoreFolder &Folder() const { return FFolder; }
    // The exchange file through the folder's descriptor.
    QString File() const;
    bool OtherSet() const { return FOtherSet; }

    // What beside the other set its copy left out, with its owner: a
    // journal or log its owner could not have written there (another
    // user's, or one with a second name), as the records' open leaves it
    // out; one that is no regular file; such a user's index of a log.
    struct TLeftOut {
        enum class TWhy { Foreign, SecondName, NotFile, Index };
        TShownName File;
        QString Owner;
        TWhy Why = TWhy::Foreign;
    };
    void LeaveOut(const TLeftOut &Side) { FLeftOut << Side; }
    // What was left out, in the interface's words; empty when nothing was.
    QString LeftOutWords() const;

private:
    TRestoreFolder FFolder;
    bool FOtherSet;
    QList<TLeftOut> FLeftOut;
};

// Copies the people of the staged exchange database into group Group of the
// record database, with new keys for them, their attachments, sub-records
// and the sub-records' attachments, each value as SQLite keeps it (an empty
// blob stays one, a text keeps its bytes, UTF-8 or not); columns the record
// database lacks are dropped. The exchange file is read as an outside database
// (CheckBackupDatabase); its tables of records get an index on their
// parent column where they have none.
// Less free space in the documents folder than the exchange file's size
// refuses the import before anything is copied. One transaction: on failure
// nothing is copied, Error says why (a full disk in the interface's words)
// and the result is -1; otherwise the result is the number of people copied,
// and when that is 0 and none stood there already Error says that the
// archive held none.
// From the other set (Staged.OtherSet()), a person already in the records (in
// any group) is not added again: one whose every saved field equals one
// there, all columns of Bir but the key, the group and the thumbnail (made
// from the photo, when each copy of the program gets to it), the photo
// compared wherever it is kept, and whose attachments, sub-records and the
// sub-records' attachments are the same rows as that one's (every column
// but the keys, each row as often); a person with any other record there is
// added with all of them. Values compare by type and bytes as the records'
// columns take them (a number an older file keeps as text is that number).
// Persons count as multisets: each person of the records as they were
// stands for one equal person of the other set, so a person the other set
// holds more often than the records is added as often as the difference.
// Present, when given, is the number of persons so left out. An exchange
// archive's persons are all added, as often as it is imported.
// The check gets TimeLimitMs, and so does each person after it: an import
// that goes on making progress is never stopped for its size. Progress,
// when given, is told the persons done of all the file holds, before the
// first and after each; it may run the event loop, where nothing else may
// change the records meanwhile.
int BirImport(TVadDB &DB, const TImportStaging &Staged, int Group, QString &Error,
              qint64 TimeLimitMs = OutsideDBTimeLimitMs, int *Present = nullptr,
              const std::function<void(int Done, int Total)> &Progress = {});
