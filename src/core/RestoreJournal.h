#pragma once
// A restore replaces a set of files of the documents folder as one. The new
// files wait, complete and flushed, in RestoreStaging/; a journal naming the
// moves is written and flushed; each current file goes to RestoreKept/ and its
// new one takes its place; the journal goes last. A start that finds a
// journal finishes the moves (or undoes them, when the journal says so)
// before anything of the set is opened, so the set is all old or all new.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

// DocDir (ending with "/") + "Restore.journal", "RestoreStaging/", "RestoreKept/".
QString RestoreJournalFile(const QString &DocDir);
QString RestoreStagingDir(const QString &DocDir);
QString RestoreKeptDir(const QString &DocDir);

// Writes the journal for Files (bare names, all staged) and moves them in,
// the current ones to the kept folder. Source names the archive for the
// start's notice. On a failed move the moves made are undone, the journal
// removed, Error set and the result is false.
bool SwapInRestore(const QString &DocDir, const QString &Source, const QStringList &Files, QString &Error);
// After a swap: the old files go back (the journal is first turned round, so
// a start after a kill goes on undoing), the journal is removed.
bool UndoRestore(const QString &DocDir, QString &Error);
// After a swap that is to stay: the journal is removed, then the folders.
void EndRestore(const QString &DocDir);

enum class TRestoreRecovery { None, Finished, Undone, Failed };
struct TRestoreRecoveryNote {
    TRestoreRecovery Result = TRestoreRecovery::None;
    QString Source; // the archive of the interrupted restore
    QString Error;  // Failed: why; the journal and both folders stay
};
// At start, before any file of the set is opened: finishes or undoes a swap
// left by a killed restore, then removes the leftover folders. A finished swap
// whose files NewSetOpens refuses (the records do not open) is undone, as the
// restore itself would have done. Without a journal only leftovers of a
// restore that never reached its moves are removed.
TRestoreRecoveryNote RecoverRestore(const QString &DocDir, const std::function<bool()> &NewSetOpens = {});
// A journal is pending and a records file of it waits in one of the folders:
// no new records file may be made meanwhile.
bool RestoreKeepsRecords(const QString &DocDir);

// Called before each step of a swap (the journal's writing, each move, the
// journal's removal) with its number from 0 in this process; tests kill here.
extern std::function<void(int Step)> RestoreStepHook;
