#pragma once
// One program per documents folder and user. The running program holds a
// lock in a folder of the user's that no other user may change (the data
// folder, which every start of the user finds with or without a runtime
// folder, where the start found one serving; else the runtime folder; with
// neither, and no lock in the documents folder, the start says that nothing
// keeps a second start out), named after the documents folder held (its
// device and inode, never its path) and this machine: a second start of the
// user on this machine is kept out, whatever the folder is called and
// whether it takes writes, and no other user can hold that lock.
// It also holds a lock file in the documents folder, only the user's to open,
// which a program of the user's on another machine finds over a network disk
// (and a start with another data folder finds here); another machine's
// that no one holds is told and taken over, one on a disk whose flock fails
// is kept and told, as is one there whose lines never come (empty, damaged).
// Another user's entry at that name (a lock file, a link) is that user's: it
// never keeps this user out nor lets a second program of the user's in; its
// lock stays while its holder may live, and what the folder keeps from the
// user (its sticky bit) stays as it is, unsaid. Where that file cannot be
// had (a folder that takes no writes, another user's entry, the user's own
// entry that cannot be removed or another machine's kept, the latter two
// told by the start) the user's folder's lock does alone; with neither and
// the user's own entry that cannot be removed, the start stops. A
// later start of this machine asks the running program through a local
// socket in the user's runtime folder (named after the same folder) to show
// its window, and stops.
#include "app/ProgramLock.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QLocalServer;
class TFolder;
class TShownName;
class QWidget;

class TSingleInstance : public QObject {
public:
    enum class TLock {
        Taken,            // this program is the one on the folder
        Running,          // another program of this user on this machine holds the folder
        RunningElsewhere, // a program on another machine holds the folder's lock
        Stuck,            // the user's own entry at the folder's lock name cannot be removed and the user's folder took no lock: the start stops
        None,             // no lock could be had anywhere: the start goes on without one
    };

    // Doc: the documents folder held since the start, which outlives this.
    explicit TSingleInstance(const TFolder &Doc);
    // Releases the lock and stops listening.
    ~TSingleInstance() override;

    // Takes the lock; a lock left by a program that is gone is taken over.
    // WaitMs: how long a lock held by a program that is closing is waited for
    // (a restart starts before the old program has ended).
    TLock Lock(int WaitMs = 0);
    // The lock file this program holds, found taken or could not remove; empty when none.
    QString LockFile() const { return lockFile_; }
    // What the start tells of the folder's lock it could not take over: the
    // key of the text and its values (the file, the machine); empty when nothing.
    QString NoteKey() const { return noteKey_; }
    QStringList NoteArgs() const { return noteArgs_; }
    // The machine of the program found running (RunningElsewhere).
    QString Machine() const { return machine_; }

    // The running program is asked to show its window; true once it has the word.
    bool AskToRaise(int WaitMs = 2000) const;
    // Listens for later starts; OnRaise runs on the main thread at each word.
    // A socket another program answers on is left to it.
    void Listen(std::function<void()> OnRaise);

    // The name of the lock file inside a documents folder that takes writes.
    static const QString FolderLockName;
    // The lock file inside Doc, as the user knows it.
    static TShownName FolderLockFile(const TFolder &Doc);
    // The lock of Doc in Dir, the user's data or runtime folder.
    static QString RuntimeLockFile(const TFolder &Doc, const QString &Dir);
    // The local socket's full name, in the user's runtime folder; empty without one.
    static QString ServerName(const TFolder &Doc);

private:
    const TFolder &doc_;
    QString machine_;
    QString lockFile_;
    QString noteKey_;
    QStringList noteArgs_;
    TProgramLock userLock_; // in the user's data or runtime folder
    TProgramLock lock_;     // in the documents folder
    QLocalServer *server_ = nullptr;
    std::function<void()> onRaise_;
};

// Brings Window to the front: out of the minimised state, raised, activated;
// an open modal box above it stays above.
void RaiseWindow(QWidget *Window);
