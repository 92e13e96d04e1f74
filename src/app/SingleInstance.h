#pragma once
// One program per documents folder. Every program on a folder holds an flock
// on the folder itself for its whole run: nothing at any name can block it, and
// a read-only folder takes it too, so a second start on this machine is kept
// out whatever its user and runtime folder. Where a start cannot open the
// folder (one it may write but not list), the records file stands in for it.
// The running program also holds a lock file in the documents folder, which a
// program on another machine finds over a network disk; another machine's
// that no one holds is told and taken over, one on a disk whose flock fails
// is kept and told, as is one there whose lines never come (empty, damaged). Where that file cannot be had (a folder that takes no
// writes, a name that cannot be removed or another machine's kept, the latter
// two told by the start) a lock in the user's runtime folder, named after the folder held
// (its device and inode, never its path), stands in for it; with a name that cannot be removed and nothing in the
// folder held, the start stops. A later start of this machine asks the running
// program through a local socket in the user's runtime folder (named after
// the same folder) to show its window, and stops.
#include "app/ProgramLock.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QDeadlineTimer;
class QLocalServer;
class TFolder;
class TShownName;
class QWidget;

class TSingleInstance : public QObject {
public:
    enum class TLock {
        Taken,            // this program is the one on the folder
        Running,          // another program of this machine holds the folder
        RunningElsewhere, // a program on another machine holds the folder's lock
        Stuck,            // the lock's name cannot be removed and nothing else holds the folder: the start stops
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

    // Where the records file is what this program holds the folder by, a file
    // later put at its name (a restore, a conversion) is held in its stead.
    void FollowRecords();

    // The running program is asked to show its window; true once it has the word.
    bool AskToRaise(int WaitMs = 2000) const;
    // Listens for later starts; OnRaise runs on the main thread at each word.
    // A socket another program answers on is left to it.
    void Listen(std::function<void()> OnRaise);

    // The name of the lock file inside a documents folder that takes writes.
    static const QString FolderLockName;
    // The lock file inside Doc, as the user knows it.
    static TShownName FolderLockFile(const TFolder &Doc);
    // The lock file of a documents folder whose own lock cannot be, in RuntimeDir.
    static QString RuntimeLockFile(const TFolder &Doc, const QString &RuntimeDir);
    // The local socket's full name, in the user's runtime folder; empty without one.
    static QString ServerName(const TFolder &Doc);

private:
    // Takes the flock on the folder (and on the records file where a start may
    // not open the folder), waiting until Until while another program holds
    // one; false when one still does.
    bool holdFolder(const QDeadlineTimer &Until);
    // Takes the flock on the records file (recordsFd_, which it replaces),
    // waiting until Until while another program holds it; false when one
    // still does. No records file, or a disk that keeps no flock, leaves
    // recordsFd_ at -1.
    bool holdRecords(const QDeadlineTimer &Until);
    // Lets go of the folder and the records file.
    void releaseFolder();

    const TFolder &doc_;
    QString machine_;
    int folderFd_ = -1;  // the documents folder, flocked
    int recordsFd_ = -1; // the records file, flocked in the folder's stead (holdRecords)
    QString lockFile_;
    QString noteKey_;
    QStringList noteArgs_;
    TProgramLock lock_;
    QLocalServer *server_ = nullptr;
    std::function<void()> onRaise_;
};

// Brings Window to the front: out of the minimised state, raised, activated;
// an open modal box above it stays above.
void RaiseWindow(QWidget *Window);
