#pragma once
// A restore replaces a set of files of the documents folder as one. The new
// files wait, complete and flushed, in RestoreStaging/; a journal naming the
// files by their names is written and flushed; then each current file is
// renamed into RestoreKept/ and the new one onto its name, a state line
// appended to the journal and synced before each rename, and the two folders
// a rename changed synced before the next line (FAT's fsync writes a file's
// own entry, not the folder a rename left), so the journal is never ahead of
// the names on the disk. Each rename's done-ness shows in which names stand,
// so the state lines and the names say where a cut left the restore,
// whatever numbers a disk gives the files after a remount (FAT, exFAT). A
// name stands free between the two renames: a restore goes on only where no
// other user may make an entry in the documents folder, else it is refused
// before anything moves. The journal is then marked complete, the folders
// removed and the journal goes last. A start that finds a journal finishes
// the moves (or undoes them, when the journal says so or the new files fail
// their checks) before anything of the set is opened, so the set is all old
// or all new. Kept files are deleted only under a journal marked complete;
// links are never followed; what cannot be carried out is kept, never
// deleted, and the user is told where it waits. The folders are worked in
// through their descriptors (TRestoreFolder), so an entry swapped in at a
// folder's name leads no move or removal elsewhere. A database moves only
// once a read-write connection has finished what a killed writer left beside
// it (DBFiles.h), so no journal ever stays beside another database.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

#include "foundation/HeldFolder.h"

// The restore's and the import's folders in the documents folder.
inline constexpr char RestoreStagingName[] = "RestoreStaging";
inline constexpr char RestoreKeptName[] = "RestoreKept";
inline constexpr char ImportStagingName[] = "ImportStaging";

// DocDir (ending with "/") + "Restore.journal", "RestoreStaging/", "RestoreKept/".
QString RestoreJournalFile(const QString &DocDir);
QString RestoreStagingDir(const QString &DocDir);
QString RestoreKeptDir(const QString &DocDir);
// DocDir + "ImportStaging/": where an import unpacks; no part of a restore.
QString ImportStagingDir(const QString &DocDir);
// DocDir + "VadBirExport.sqlite": the exchange file an export builds and an
// import takes its persons from; a start finds none but a killed one's.
QString ImportExchangeFile(const QString &DocDir);
// Something of this user's stands under the journal's name (a link or a
// folder too); another user's never stands for a restore of this user's.
bool RestoreJournalPending(const QString &DocDir);
// The journal's name is free of another user's entry: one standing there is
// set aside as itself where the folder lets the user; false, with Error in
// the interface's words naming it, where it stays (another user's file in a
// sticky folder).
bool RestoreJournalFree(const QString &DocDir, QString &Error);

// The names a restore may put in place: the records, the group file, the
// word base and the program's option files.
bool IsRestoreSetFile(const QString &Name);

// Removes Path: a link or file as itself, a folder of this user's that
// carries the program's mark with everything in it through its descriptors,
// never descending into a link; any other folder is left. True when nothing
// stands there afterwards.
bool RemoveRestoreEntry(const QString &Path);

// A folder of a restore or an import in the documents folder (the staging
// and kept folders, a dated folder of waiting files), worked in only through
// its descriptor from the moment it is made or found: made 0700 and marked
// as the program's before it takes its name (MakeMarkedFolderAt), or found
// and checked to be this user's folder carrying that mark, never through a
// link at its name. Another user swapping the name afterwards leads nowhere
// else; a folder someone renamed to the name is never taken for it.
class TRestoreFolder : public TFolder {
public:
    // What stood at the name when it was looked at: Mine, a folder of this
    // user's with the program's mark; Unmarked, one of this user's without.
    enum class TFound { None, Mine, Unmarked, Link, Foreign, Other };

    TRestoreFolder() = default;
    TRestoreFolder(TRestoreFolder &&Other) noexcept = default;
    TRestoreFolder &operator=(TRestoreFolder &&Other) noexcept = default;

    // Opens Name in DocDir (ending with "/"; FolderAt) where it is this
    // user's folder with the program's mark for Name (with EarlierMarks, or
    // an earlier version's mark, which names none) in a DocDir where no other
    // user may rename entries; what stands there otherwise is only told by
    // Found.
    bool Open(const QString &DocDir, const QString &Name, bool EarlierMarks = false);
    // Makes Name in DocDir, private to this user and marked, only where
    // nothing stands there; false with errno otherwise (another's put there
    // meanwhile: EEXIST).
    bool Make(const QString &DocDir, const QString &Name);
    TFound Found() const { return FFound; }
    // The names in it (links and other entries too, not its mark), sorted.
    QStringList Entries() const;
    // A regular file (not a link) stands at Name in it.
    bool HasFile(const QString &Name) const;
    // Something stands at Name in it.
    bool Has(const QString &Name) const;
    // Renames it, while its name still is this folder, to the free name To
    // in DocDir, or in Into when given; never replacing.
    bool MoveTo(const QString &To, const TRestoreFolder *Into = nullptr);
    // Removes what was found at the name: this folder with all in it through
    // its descriptors, and its name only while it still is this folder; a
    // link or anything else as itself; a folder that is not the program's
    // stays. True when it is gone.
    bool Remove();
    // It now holds the user's files for the user (a dated folder of kept
    // files): its mark goes, so that no sweep, under whatever name, and no
    // end of a restore ever takes it for a work folder.
    void Keep();
    // Its entries reach the disk.
    void Sync() const;

private:
    void reset();
    TFolder FParent;
    QByteArray FName;
    TFound FFound = TFound::None;
};

// A new empty staging folder Name (RestoreStagingName, ImportStagingName) in
// DocDir. What stood at its name goes first: a folder of the program's (an
// earlier run's copies) with all in it, a link as itself; anything else (a
// folder without the program's mark, another user's, a file) is renamed as
// itself beside it, untouched, and Notice says where. False with Error in the
// interface's words, and nothing changed, when the folder cannot be made.
bool MakeStagingFolder(const QString &DocDir, const QString &Name, TRestoreFolder &Folder, QString &Error,
                       QString *Notice = nullptr);

// The folders of one restore, held from its staging to its end; Docs, the
// documents folder the moves go in and out of, is held by the restore's
// calls below once they begin.
struct TRestoreFolders {
    TRestoreFolder Staging, Kept;
    TFolder Docs;
};

// Writes the journal for Files (bare names, all staged as regular files in
// Folders.Staging) and moves them in, the current ones to a new kept folder.
// Source names the archive for the start's notice. On a failed move the
// moves made are undone, the journal removed, Error set and the result is
// false. Notice: what stood under the kept folder's name and went to a dated
// folder, for the user.
bool SwapInRestore(const QString &DocDir, TRestoreFolders &Folders, const QString &Source, const QStringList &Files,
                   QString &Error, QString *Notice = nullptr);
// After a swap: the old files go back (the journal is first turned round, so
// a start after a kill goes on undoing), the journal is removed.
bool UndoRestore(const QString &DocDir, TRestoreFolders &Folders, QString &Error);
// After a swap that is to stay: the journal is marked complete, the folders
// are removed, then the journal.
void EndRestore(const QString &DocDir, TRestoreFolders &Folders);

// What a start did about a restore, for the user: a language key and its values.
struct TRestoreNote {
    QString Key;
    QStringList Args;
};

// Checks a file of a restored set before a start puts it in place: File is
// where it stands, Name its name in the set. Empty when it may go in, else why not.
using TRestoreFileCheck = std::function<QString(const QString &File, const QString &Name)>;

// At start, before any file of the set is opened: removes the journal's
// temporaries, a killed import's folder and exchange file; renames what
// stands at a work folder's or the exchange file's name and is not the
// program's (a folder without its mark, another user's entry) as itself,
// noted; finishes a swap left by a
// killed restore after checking each new file (CheckFile) and that the new
// set opens (NewSetOpens), else undoes it. The names tell how many moves
// are made, and the latest state line that agrees with them which way the
// swap was going: a disk cut may have kept lines whose renames it lost (one
// an earlier version wrote without syncing the folders). A journal marked complete is
// trusted only while every file it names stands in DocDir and none is still
// staged. A journal that cannot be read or carried out, and kept files without a
// journal, are handled without deleting a kept file: a kept file whose name is
// missing from DocDir goes back; the journal is set aside when nothing waits
// for it any more, else it and the waiting files go to a dated folder
// "RestoreKept-<date>". The outcome is kept in a note file (RestoreNotes)
// until ForgetRestoreNotes, so a start killed meanwhile does not lose it.
void RecoverRestore(const QString &DocDir, const TRestoreFileCheck &CheckFile = {},
                    const std::function<bool()> &NewSetOpens = {});
// The outcomes noted and not yet shown, each once, naming only what exists.
QList<TRestoreNote> RestoreNotes(const QString &DocDir);
// The notes were shown: the note file goes.
void ForgetRestoreNotes(const QString &DocDir);
// A journal is pending and a records file of it waits in one of the folders:
// no new records file may be made meanwhile.
bool RestoreKeepsRecords(const QString &DocDir);

// Called before each step of a swap or of a start's recovery (the journal's
// writing, each move once its state line is written, the journal's marking
// as complete, the note's writing, the journal's removal) with its number
// from 0 in this process; tests kill here.
extern std::function<void(int Step)> RestoreStepHook;
