#include "app/ProgramLock.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool sameFile(const struct stat &A, const struct stat &B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

// Whether the folder takes writes at all: where it does not, nothing there
// could have been removed or made, and the lock goes elsewhere unsaid.
bool folderWritable(int Dir) { return ::faccessat(Dir, ".", W_OK, 0) == 0; }

// Name in Dir removed as itself, a folder as a folder.
int removeAt(int Dir, const QByteArray &Name, bool Folder) { return ::unlinkat(Dir, Name.constData(), Folder ? AT_REMOVEDIR : 0); }

// Where flock is not kept (some network and FUSE disks): the program named in
// the lock is alive and still the one that wrote it.
bool holderAlive(qint64 Pid, const QString &App) { return THolder{Pid, App, {}, {}, {}}.Alive(); }

// How long a start gives a take-over under way (another start between taking
// a gone holder's lock and writing its own lines) to settle.
constexpr int kSettleMs = 2000;
} // namespace

TProgramLock::TResult TProgramLock::Lock(const TFolder &Folder, const QString &Name, int WaitMs)
{
    Unlock();
    folder_ = Folder.Duplicate();
    name_ = QFile::encodeName(Name);
    if (!folder_.IsOpen() || !PlainName(name_))
        return TResult::Refused;
    host_.clear();
    const QDeadlineTimer deadline(WaitMs);
    // Another start that changes the name between two steps makes a round go
    // again; a few rounds settle any such race. A take-over under way is read
    // again for a moment from when it was first seen.
    int again = 0;
    bool settling = false;
    QDeadlineTimer settle;
    for (;;) {
        bool changed = false, unsettled = false;
        const TResult r = tryOnce(!settling || !settle.hasExpired(), changed, unsettled);
        if (changed && ++again < 50)
            continue;
        if (unsettled) {
            if (!settling)
                settle.setRemainingTime(kSettleMs);
            settling = true;
            QThread::msleep(50);
            continue;
        }
        if (r != TResult::Running || deadline.hasExpired())
            return r;
        QThread::msleep(50);
    }
}

TProgramLock::TResult TProgramLock::tryOnce(bool Patient, bool &Changed, bool &Unsettled)
{
    const int dir = folder_.Fd();
    const QByteArray &name = name_;
    Changed = false;
    Unsettled = false;
    bool passed = false; // another machine's lock removed in this round
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) {
            // Never opened: a pipe would hold the start, a link leads elsewhere.
            if (removeAt(dir, name, S_ISDIR(st.st_mode)) != 0 && errno != ENOENT) {
                // Another user's in a folder whose sticky bit keeps it: that user's.
                if (st.st_uid != ::geteuid())
                    return TResult::Others;
                return folderWritable(dir) ? TResult::Stuck : TResult::Refused;
            }
        } else {
            // For writing where it may be: a network disk keeps an flock only
            // of a file open for writing.
            int fd = OpenRegularAt(dir, name.constData(), O_RDWR);
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
                fd = OpenRegularAt(dir, name.constData(), O_RDONLY);
            if (fd < 0) {
                Changed = errno == ENOENT || errno == ELOOP || errno == ENXIO;
                if (Changed)
                    return TResult::Running;
                // Another user's, private as every lock is: that user's.
                if (st.st_uid != ::geteuid())
                    return TResult::Others;
                return folderWritable(dir) ? TResult::Stuck : TResult::Refused;
            }
            struct stat fst {};
            if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode) || !sameFile(st, fst)) {
                ::close(fd);
                Changed = true;
                return TResult::Running;
            }
            QByteArray text(4096, '\0');
            const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
            text.truncate(n > 0 ? int(n) : 0);
            const QList<QByteArray> lines = text.split('\n');
            const qint64 pid = lines.value(0).trimmed().toLongLong();
            const QString app = QFile::decodeName(lines.value(1).trimmed());
            const QString host = QString::fromUtf8(lines.value(2).trimmed());
            const QByteArray id = lines.value(3).trimmed();
            const QByteArray boot = lines.value(4).trimmed();
            // Known by its machine id, so that a host name changed since keeps
            // it this machine's; a lock without one by its host name.
            const QByteArray thisId = QSysInfo::machineUniqueId();
            const bool thisMachine = !id.isEmpty() && !thisId.isEmpty()
                                         ? id == thisId
                                         : host.isEmpty() || host == QSysInfo::machineHostName();
            int locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
            // A file open only for reading takes no exclusive flock on a network
            // disk; a shared one is refused by a held lock everywhere.
            if (locked != 0 && locked != EWOULDBLOCK)
                locked = ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? 0 : errno;
            const bool held = locked == EWOULDBLOCK;
            const bool blank = text.trimmed().isEmpty();
            // Where flock fails, only its lines tell the holder: without a
            // process and a machine they tell nothing.
            const bool noFlock = locked != 0 && !held;
            const bool unreadable = pid <= 0 || (host.isEmpty() && id.isEmpty());
            // Another user's that may still be held (a lock of that user's
            // program, or one from before locks were private): not this
            // user's program, and kept. One known gone is taken over below.
            if (fst.st_uid != ::geteuid() &&
                (held || (noFlock && (!thisMachine || unreadable ||
                                      ((boot.isEmpty() || boot == QSysInfo::bootUniqueId()) && holderAlive(pid, app)))))) {
                ::close(fd);
                return TResult::Others;
            }
            // A take-over under way: the old lock still held by the start that
            // passes it, or a new one whose lines are not written yet. Read
            // again rather than name a machine that is gone or take a new lock
            // for a gone one's.
            if (Patient && ((held && (!thisMachine || blank)) || (noFlock && unreadable))) {
                ::close(fd);
                Unsettled = true;
                return TResult::Running;
            }
            // Still without its lines (a take-over's new file whose maker was
            // cut off, a damaged one): its holder cannot be known, so it is
            // kept as it is.
            if (noFlock && unreadable) {
                ::close(fd);
                return TResult::Unknown;
            }
            // A held lock is a running program wherever it runs. Where the disk
            // keeps no flock, a program of this machine is told by its process
            // (of this boot); another machine's cannot be told, and is kept.
            const bool running = held || (locked != 0 && thisMachine && (boot.isEmpty() || boot == QSysInfo::bootUniqueId()) &&
                                          holderAlive(pid, app));
            if (!thisMachine)
                host_ = host.isEmpty() ? QString::fromLatin1(id) : host;
            if (running || (locked != 0 && !thisMachine)) {
                ::close(fd);
                if (thisMachine)
                    return TResult::Running;
                return running ? TResult::RunningElsewhere : TResult::Unknown;
            }
            // Another machine's whose flock this start has (a disk brought from
            // where the program was killed): told, and replaced by this
            // program's own, so that a start there finds it held and named
            // after this machine.
            passed = !thisMachine;
            // Gone: removed by its name while its lock is ours, so a second
            // start that found it too cannot remove the next holder's file.
            struct stat now {};
            const bool same = ::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, fst);
            const int removed = same ? removeAt(dir, name, false) : 0;
            const int error = errno;
            ::close(fd);
            if (removed != 0 && error != ENOENT) {
                if (fst.st_uid != ::geteuid())
                    return TResult::Others;
                return folderWritable(dir) ? TResult::Stuck : TResult::Refused;
            }
        }
    } else if (errno != ENOENT) {
        return TResult::Refused; // the folder cannot be searched or is not one
    }

    // The holder's alone, whatever the umask: no other user can hold a flock on it.
    const int fd = ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Changed = errno == EEXIST; // another start made it meanwhile
        return Changed ? TResult::Running : TResult::Refused;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        Changed = true; // a start that took it for a gone holder's
        return TResult::Running;
    }
    const QByteArray text = HolderLines();
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    struct stat mine {}, now {};
    // Still the file at the name: another start may have removed it while it was empty.
    const auto atName = [&] { return ::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0; };
    if (!written || ::fstat(fd, &mine) != 0 || !atName() || !sameFile(mine, now)) {
        if (!written && atName() && ::fstat(fd, &mine) == 0 && sameFile(mine, now))
            removeAt(dir, name, false);
        ::close(fd);
        Changed = written;
        return written ? TResult::Running : TResult::Refused;
    }
    fd_ = fd;
    return passed ? TResult::OtherMachine : TResult::Taken;
}

void TProgramLock::Unlock()
{
    if (fd_ < 0)
        return;
    struct stat mine {}, now {};
    if (::fstat(fd_, &mine) == 0 && ::fstatat(folder_.Fd(), name_.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(mine, now))
        removeAt(folder_.Fd(), name_, false);
    ::close(fd_);
    fd_ = -1;
}
