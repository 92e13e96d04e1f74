#pragma once
// One program per documents folder. The running program holds a lock file in
// the documents folder; a documents folder that takes no writes cannot hold it,
// so the lock then lies in the user's runtime folder, named after the folder's
// path, as it does when the folder's lock is another machine's or cannot be
// removed (which the start tells). A later start finds the lock taken, asks
// the running program through a local socket in the user's runtime folder
// (named after the same path) to show its window, and stops.
#include "app/ProgramLock.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QLocalServer;
class QWidget;

class TSingleInstance : public QObject {
public:
    enum class TLock {
        Taken,   // this program is the one on the folder
        Running, // another program of this machine holds the folder
        None,    // no lock could be made anywhere: the start goes on without one
    };

    explicit TSingleInstance(const QString &DocDir);
    // Releases the lock and stops listening.
    ~TSingleInstance() override;

    // Takes the lock; a lock left by a program that is gone is taken over.
    // WaitMs: how long a lock held by a program that is closing is waited for
    // (a restart starts before the old program has ended).
    TLock Lock(int WaitMs = 0);
    // The lock file this program holds or found taken; empty when none.
    QString LockFile() const { return lockFile_; }
    // What the start tells of the folder's lock it could not take over: the
    // key of the text and its values (the file, the machine); empty when nothing.
    QString NoteKey() const { return noteKey_; }
    QStringList NoteArgs() const { return noteArgs_; }

    // The running program is asked to show its window; true once it has the word.
    bool AskToRaise(int WaitMs = 2000) const;
    // Listens for later starts; OnRaise runs on the main thread at each word.
    void Listen(std::function<void()> OnRaise);

    // The lock file inside a documents folder that takes writes.
    static QString FolderLockFile(const QString &DocDir);
    // The lock file of a documents folder whose own lock cannot be, in RuntimeDir.
    static QString RuntimeLockFile(const QString &DocDir, const QString &RuntimeDir);
    // The local socket's full name, in the user's runtime folder; empty without one.
    static QString ServerName(const QString &DocDir);

private:
    QString docDir_;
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
