#pragma once
// A lock file that a running program holds: the file carries the holder's
// process number, program, host name, machine id and boot id (the lines
// QLockFile writes) and the holder keeps an flock on it for its whole run. A
// held flock means a running program, on this machine or on another one over a
// network disk (a file that opens only for reading is tested with a shared
// flock). A lock no one holds is taken over: this machine's silently (known by
// its machine id or, in a lock without one, its host name), another machine's
// told, and only where its flock was had; either way the file then carries
// this program's lines. Where flock fails, a program of this machine is known
// by its process; another machine's lock, and one whose lines do not come
// (empty or damaged), is kept. The file is its holder's alone to open, so no
// other user can hold a flock on it; another user's is that user's program,
// never this user's, and is kept unless its holder is known gone. Whatever else
// stands at the name is dealt with by the name alone, never read through: a
// link, a pipe, a device or an empty folder is removed as itself; a file whose
// holder is gone is removed, whoever owns it, where the folder takes writes.
// Another user's entry that the folder keeps (its sticky bit) is that user's.
#include "foundation/HeldFolder.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class TProgramLock {
public:
    enum class TResult {
        Taken,            // held by this program until Unlock
        Running,          // a live program of this machine holds it
        RunningElsewhere, // a program on another machine holds it
        Refused,          // the folder takes no writes (or is missing)
        OtherMachine,     // another machine's lock that no one holds: told, taken over and held
        Unknown,          // where flock fails, another machine's lock or one without its lines: its holder cannot be known; kept
        Stuck,            // the user's own entry at the name cannot be removed or read: kept
        Others,           // another user's lock that may be held, or another user's entry that cannot be removed: that user's, kept
    };

    TProgramLock() = default;
    TProgramLock(const TProgramLock &) = delete;
    TProgramLock &operator=(const TProgramLock &) = delete;
    ~TProgramLock() { Unlock(); }

    // Takes the lock Name in Folder, reached through the folder's descriptor;
    // a lock held by a program that is closing is waited for up to WaitMs.
    TResult Lock(const TFolder &Folder, const QString &Name, int WaitMs = 0);
    // Removes the file this program holds.
    void Unlock();
    bool Held() const { return fd_ >= 0; }
    // The machine named in the lock that was found (RunningElsewhere, Unknown) or passed (OtherMachine);
    // empty when the lock names none.
    QString Host() const { return host_; }

private:
    // One look at the name; Changed: another start changed it meanwhile, look
    // again; Unsettled (only when Patient): a take-over is under way, look again
    // in a moment.
    TResult tryOnce(bool Patient, bool &Changed, bool &Unsettled);
    int fd_ = -1;
    TFolder folder_;
    QByteArray name_;
    QString host_;
};
