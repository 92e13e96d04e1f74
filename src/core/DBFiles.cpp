#include "core/DBFiles.h"
#include "foundation/Lang.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <string>
#include <vector>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- SQLite through a folder's descriptor ----

constexpr char kFdPrefix[] = "/proc/self/fd/";

sqlite3_vfs *gSystemVfs = nullptr;
sqlite3_vfs gFdVfs;

// The database file this thread's last open refused, why, and the owner of
// what stood there (-1: not said).
thread_local QString gRefusedDb;
thread_local TDBRefusal gRefusedDbWhy = TDBRefusal::None;
thread_local qint64 gRefusedDbOwner = -1;
// The same for a name of the user's own (OwnDBFile), kept for the start.
thread_local QString gRefusedOwn;
thread_local TDBRefusal gRefusedOwnWhy = TDBRefusal::None;
thread_local qint64 gRefusedOwnOwner = -1;

// The names (as SQLite opens them) where only the user's own file is opened,
// each with how many holders named it.
std::mutex gOwnLock;
std::map<std::string, int> gOwn;

bool ownName(const char *Path)
{
    const std::lock_guard<std::mutex> lock(gOwnLock);
    return gOwn.count(Path) != 0;
}

// A refused open of the database file Name, told to whoever reports the
// connection's failure (and, at a name of the user's own, to the start).
void noteRefusedDb(const char *Name, TDBRefusal Why, qint64 Owner = -1)
{
    gRefusedDb = QFile::decodeName(Name);
    gRefusedDbWhy = Why;
    gRefusedDbOwner = Owner;
    if (ownName(Name)) {
        gRefusedOwn = gRefusedDb;
        gRefusedOwnWhy = Why;
        gRefusedOwnOwner = Owner;
    }
}
// The database file whose connection SQLite last found moved on this thread
// (another file at its name, or none): a save there is refused as read-only.
thread_local QString gMovedDb;

// A path into a folder given by its descriptor is taken as it is: the system
// resolves "/proc/self/fd/N" to the folder open there, where SQLite's own
// resolution would read the link's text and go by the folder's name. Each
// name after the descriptor is looked at without following it: a link, "."
// or ".." is refused.
int fdFullPathname(sqlite3_vfs *, const char *Path, int OutSize, char *Out)
{
    if (std::strncmp(Path, kFdPrefix, sizeof kFdPrefix - 1) != 0)
        return gSystemVfs->xFullPathname(gSystemVfs, Path, OutSize, Out);
    const size_t size = std::strlen(Path);
    const char *p = Path + sizeof kFdPrefix - 1;
    const char *digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (p == digits || *p != '/' || size + 1 > size_t(OutSize))
        return SQLITE_CANTOPEN;
    std::string at(Path, p);
    for (const char *name = p + 1;;) {
        const char *end = std::strchr(name, '/');
        const std::string part(name, end ? size_t(end - name) : std::strlen(name));
        if (part.empty() || part == "." || part == "..")
            return SQLITE_CANTOPEN;
        at += '/' + part;
        // As SQLite looks at each name on a path.
        struct stat64 st;
        if (::lstat64(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (!end)
                noteRefusedDb(Path, TDBRefusal::Link, qint64(st.st_uid));
            return SQLITE_CANTOPEN;
        }
        if (!end)
            break;
        name = end + 1;
    }
    std::memcpy(Out, Path, size + 1);
    return SQLITE_OK;
}

// ---- journals and logs as the seam opens files ----

// A rollback journal, a super-journal or a write-ahead log: opened as the
// seam opens files (no link, a pipe never waited on) and used only where what
// was opened is a regular file, then read and written through that very
// descriptor, never reopened by its name. SQLite's own file cannot be handed
// a descriptor; the database itself keeps it.
struct TSideFile {
    sqlite3_file Base;
    int Fd;
    bool SyncFolder; // a new side file: its folder is flushed with its first sync, as SQLite's own does
    const char *Name; // SQLite keeps it until the close
};

TSideFile *sideFile(sqlite3_file *File) { return reinterpret_cast<TSideFile *>(File); }

int sideClose(sqlite3_file *File)
{
    ::close(sideFile(File)->Fd);
    return SQLITE_OK;
}

int sideRead(sqlite3_file *File, void *Buf, int Amount, sqlite3_int64 Offset)
{
    char *at = static_cast<char *>(Buf);
    int done = 0;
    while (done < Amount) {
        const ssize_t n = ::pread(sideFile(File)->Fd, at + done, size_t(Amount - done), off_t(Offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SQLITE_IOERR_READ;
        if (n == 0)
            break;
        done += int(n);
    }
    if (done == Amount)
        return SQLITE_OK;
    // Past the end reads as zeros: the pager counts on it.
    std::memset(at + done, 0, size_t(Amount - done));
    return SQLITE_IOERR_SHORT_READ;
}

int sideWrite(sqlite3_file *File, const void *Buf, int Amount, sqlite3_int64 Offset)
{
    const char *at = static_cast<const char *>(Buf);
    for (int done = 0; done < Amount;) {
        const ssize_t n = ::pwrite(sideFile(File)->Fd, at + done, size_t(Amount - done), off_t(Offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 || errno == ENOSPC || errno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        done += int(n);
    }
    return SQLITE_OK;
}

int sideTruncate(sqlite3_file *File, sqlite3_int64 Size)
{
    return ::ftruncate(sideFile(File)->Fd, off_t(Size)) == 0 ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
}

int sideSync(sqlite3_file *File, int Flags)
{
    TSideFile *f = sideFile(File);
    const int rc = (Flags & SQLITE_SYNC_DATAONLY) ? ::fdatasync(f->Fd) : ::fsync(f->Fd);
    if (rc != 0)
        return SQLITE_IOERR_FSYNC;
    if (f->SyncFolder) {
        // The new name on the disk too; a folder that cannot be opened is passed, as SQLite passes it.
        const char *slash = std::strrchr(f->Name, '/');
        const std::string folder = slash == f->Name ? std::string("/") : slash ? std::string(f->Name, slash) : std::string(".");
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        f->SyncFolder = false;
    }
    return SQLITE_OK;
}

int sideFileSize(sqlite3_file *File, sqlite3_int64 *Size)
{
    struct stat st;
    if (::fstat(sideFile(File)->Fd, &st) != 0)
        return SQLITE_IOERR_FSTAT;
    *Size = st.st_size;
    return SQLITE_OK;
}

// Nobody locks a journal or a log: the database's locks guard them.
int sideLock(sqlite3_file *, int) { return SQLITE_OK; }
int sideCheckReservedLock(sqlite3_file *, int *Reserved)
{
    *Reserved = 0;
    return SQLITE_OK;
}
int sideFileControl(sqlite3_file *, int, void *) { return SQLITE_NOTFOUND; }
// SQLite's own values for a file on this system.
int sideSectorSize(sqlite3_file *) { return 4096; }
int sideDeviceCharacteristics(sqlite3_file *) { return SQLITE_IOCAP_POWERSAFE_OVERWRITE; }

// Version 1: no shared memory, no mapping of the file.
const sqlite3_io_methods kSideFileMethods = {
    1,
    sideClose,
    sideRead,
    sideWrite,
    sideTruncate,
    sideSync,
    sideFileSize,
    sideLock,
    sideLock,
    sideCheckReservedLock,
    sideFileControl,
    sideSectorSize,
    sideDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The side file this thread's last open refused, why, and its owner (-1: not said).
thread_local QString gRefusedSide;
thread_local TDBSideRefusal gRefusedSideWhy = TDBSideRefusal::None;
thread_local qint64 gRefusedSideOwner = -1;

void refuseSide(const char *Name, TDBSideRefusal Why, qint64 Owner = -1)
{
    gRefusedSide = QFile::decodeName(Name);
    gRefusedSideWhy = Why;
    gRefusedSideOwner = Owner;
}

// Whether the user Uid belongs to the group Gid.
bool userInGroup(uid_t Uid, gid_t Gid)
{
    std::vector<char> buf(1 << 14);
    passwd pw{};
    passwd *found = nullptr;
    if (::getpwuid_r(Uid, &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return false;
    if (pw.pw_gid == Gid)
        return true;
    int n = 64;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) {
        groups.resize(size_t(n));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0)
            return false;
    }
    return std::find(groups.begin(), groups.begin() + n, Gid) != groups.begin() + n;
}

// ---- the database file a connection holds ----

// A connection's database file: SQLite's own file (Inner, just after) and the
// file it opened, so that a journal, a log or an index is judged against that
// very file, never against what stands at its name now.
struct THeldDB {
    sqlite3_file Base;
    int Fd; // SQLite's descriptor of it; -1 when unknown
    dev_t Dev;
    ino_t Ino;
    const char *Name; // as SQLite opened it
};
constexpr int kHeldInnerAt = int((sizeof(THeldDB) + 7) & ~size_t(7));

sqlite3_file *innerOf(sqlite3_file *File)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(File) + kHeldInnerAt);
}

// The database file whose log's index this thread is mapping (xShmMap).
thread_local const THeldDB *gIndexOf = nullptr;

int heldClose(sqlite3_file *File)
{
    sqlite3_file *in = innerOf(File);
    return in->pMethods ? in->pMethods->xClose(in) : SQLITE_OK;
}

int heldShmMap(sqlite3_file *File, int Page, int PageSize, int Extend, void volatile **At)
{
    sqlite3_file *in = innerOf(File);
    if (in->pMethods->iVersion < 2)
        return SQLITE_IOERR_SHMMAP;
    const THeldDB *before = std::exchange(gIndexOf, reinterpret_cast<const THeldDB *>(File));
    const int rc = in->pMethods->xShmMap(in, Page, PageSize, Extend, At);
    gIndexOf = before;
    return rc;
}

// SQLite asks before each save whether the file at the name is still the one
// it holds; the answer is kept for the words of the refusal.
int heldFileControl(sqlite3_file *File, int Op, void *Arg)
{
    sqlite3_file *in = innerOf(File);
    const int rc = in->pMethods->xFileControl(in, Op, Arg);
    if (Op == SQLITE_FCNTL_HAS_MOVED && rc == SQLITE_OK)
        gMovedDb = *static_cast<int *>(Arg) ? QFile::decodeName(reinterpret_cast<THeldDB *>(File)->Name) : QString();
    return rc;
}

// Every other method is SQLite's own, on its own file.
const sqlite3_io_methods kHeldDBMethods = {
    3,
    heldClose,
    [](sqlite3_file *F, void *B, int N, sqlite3_int64 At) { return innerOf(F)->pMethods->xRead(innerOf(F), B, N, At); },
    [](sqlite3_file *F, const void *B, int N, sqlite3_int64 At) { return innerOf(F)->pMethods->xWrite(innerOf(F), B, N, At); },
    [](sqlite3_file *F, sqlite3_int64 Size) { return innerOf(F)->pMethods->xTruncate(innerOf(F), Size); },
    [](sqlite3_file *F, int Flags) { return innerOf(F)->pMethods->xSync(innerOf(F), Flags); },
    [](sqlite3_file *F, sqlite3_int64 *Size) { return innerOf(F)->pMethods->xFileSize(innerOf(F), Size); },
    [](sqlite3_file *F, int Lock) { return innerOf(F)->pMethods->xLock(innerOf(F), Lock); },
    [](sqlite3_file *F, int Lock) { return innerOf(F)->pMethods->xUnlock(innerOf(F), Lock); },
    [](sqlite3_file *F, int *Out) { return innerOf(F)->pMethods->xCheckReservedLock(innerOf(F), Out); },
    heldFileControl,
    [](sqlite3_file *F) { return innerOf(F)->pMethods->xSectorSize(innerOf(F)); },
    [](sqlite3_file *F) { return innerOf(F)->pMethods->xDeviceCharacteristics(innerOf(F)); },
    heldShmMap,
    [](sqlite3_file *F, int At, int N, int Flags) {
        sqlite3_file *in = innerOf(F);
        return in->pMethods->iVersion >= 2 ? in->pMethods->xShmLock(in, At, N, Flags) : SQLITE_IOERR_SHMLOCK;
    },
    [](sqlite3_file *F) {
        if (sqlite3_file *in = innerOf(F); in->pMethods->iVersion >= 2)
            in->pMethods->xShmBarrier(in);
    },
    [](sqlite3_file *F, int Delete) {
        sqlite3_file *in = innerOf(F);
        return in->pMethods->iVersion >= 2 ? in->pMethods->xShmUnmap(in, Delete) : SQLITE_OK;
    },
    [](sqlite3_file *F, sqlite3_int64 At, int N, void **P) {
        sqlite3_file *in = innerOf(F);
        if (in->pMethods->iVersion >= 3)
            return in->pMethods->xFetch(in, At, N, P);
        *P = nullptr;
        return SQLITE_OK;
    },
    [](sqlite3_file *F, sqlite3_int64 At, void *P) {
        sqlite3_file *in = innerOf(F);
        return in->pMethods->iVersion >= 3 ? in->pMethods->xUnfetch(in, At, P) : SQLITE_OK;
    },
};

// The database file a journal or a log is opened for (SQLite names it by
// that file's pager), when the program's VFS opened it.
const THeldDB *heldOf(sqlite3_filename SideName)
{
    sqlite3_file *db = sqlite3_database_file_object(SideName);
    return db && db->pMethods == &kHeldDBMethods ? reinterpret_cast<const THeldDB *>(db) : nullptr;
}

// What the held file is now; false when it is unknown.
bool heldStat(const THeldDB *Held, struct stat &St)
{
    return Held && Held->Fd >= 0 && ::fstat(Held->Fd, &St) == 0 && St.st_dev == Held->Dev && St.st_ino == Held->Ino;
}

// Why the side file open with St at Name is not one of the database the
// connection holds (Held), or None. The file at Name less its suffix, looked
// at without following a link, must be that very file, and the side file's
// owner must be able to write it (DBSideTakenFrom). A super-journal names no
// database: only the user's own or root's is taken.
TDBSideRefusal sideRefusal(const char *Name, const struct stat &St, const THeldDB *Held, bool Super)
{
    if (!S_ISREG(St.st_mode))
        return TDBSideRefusal::NotRegular;
    if (St.st_nlink != 1)
        return TDBSideRefusal::SecondName;
    if (Super)
        return St.st_uid == ::geteuid() || St.st_uid == 0 ? TDBSideRefusal::None : TDBSideRefusal::Others;
    struct stat held;
    const char *dash = std::strrchr(Name, '-');
    if (!dash || !heldStat(Held, held))
        return TDBSideRefusal::NotBeside;
    const int db = ::open(std::string(Name, dash).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat atName;
    const bool beside = db >= 0 && ::fstat(db, &atName) == 0 && atName.st_dev == held.st_dev && atName.st_ino == held.st_ino;
    if (db >= 0)
        ::close(db);
    if (!beside)
        return TDBSideRefusal::NotBeside;
    return DBSideTakenFrom(St, held) ? TDBSideRefusal::None : TDBSideRefusal::Others;
}

// ---- the records file the program opened, and no other at its name ----

struct TKeptDB {
    std::string Given; // the name the program gave
    dev_t Dev = 0;
    ino_t Ino = 0;
};

std::mutex gKeptLock;
std::map<std::string, TKeptDB> gKept; // by the name SQLite opens

// What this thread's last database connection opened: SQLite's name, the file.
thread_local std::string gLastOpened;
thread_local dev_t gLastDev = 0;
thread_local ino_t gLastIno = 0;

// Whether a file other than the one kept at Path is found there (St).
bool notTheKeptFile(const char *Path, const struct stat &St)
{
    const std::lock_guard<std::mutex> lock(gKeptLock);
    const auto it = gKept.find(Path);
    return it != gKept.end() && (it->second.Dev != St.st_dev || it->second.Ino != St.st_ino);
}

// The folder Path names an entry of, as a path descriptor (the held folder
// itself where Path is a name in one).
int folderOfPath(const char *Path)
{
    const char *slash = std::strrchr(Path, '/');
    const std::string folder = slash == Path ? std::string("/") : slash ? std::string(Path, slash) : std::string(".");
    return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// ---- the database file itself through SQLite's own file methods ----

// SQLite's own open (its "open" system call), kept for every other file.
using TSystemOpen = int (*)(const char *, int, int);
TSystemOpen gSystemOpen = nullptr;
// SQLite's own "fchmod", by which it gives a new log index its database's mode.
using TSystemFchmod = int (*)(int, mode_t);
TSystemFchmod gSystemFchmod = nullptr;

// A database's files are its owner's alone: no group's or others' bit, even
// from an older database that has them.
int ownerOnlyFchmod(int Fd, mode_t Mode)
{
    return gSystemFchmod(Fd, Mode & 0600);
}

// The database file this thread's SQLite is opening now, and what it opened
// (the descriptor handed to SQLite, -1 while none).
thread_local const char *gMainDbOpening = nullptr;
thread_local int gMainDbFd = -1;
thread_local dev_t gMainDbDev = 0;
thread_local ino_t gMainDbIno = 0;

int mainDbOpened(int Fd)
{
    struct stat st;
    if (Fd >= 0 && ::fstat(Fd, &st) == 0) {
        gMainDbFd = Fd;
        gMainDbDev = st.st_dev;
        gMainDbIno = st.st_ino;
    }
    return Fd;
}

int refuseDb(const char *Name, TDBRefusal Why, int Error, qint64 Owner = -1)
{
    noteRefusedDb(Name, Why, Owner);
    errno = Error;
    return -1;
}

// SQLite opens the database file by name, blocking, following a link; here
// the name is first taken by a path descriptor without following it, only a
// regular file with no second name where others may make one is then opened
// through that descriptor (the same file whatever is renamed in meanwhile),
// and SQLite's own methods use it, locks and all. A pipe is never opened,
// nothing waits. A new file is made only where nothing stands. At a name of
// the user's own (OwnDBFile) only the user's file with one name is opened,
// judged on the descriptor opened, and no new file is made.
int mainDbOpen(const char *Path, int Flags, int Mode)
{
    // The log's index, which SQLite opens by name later, is taken the same way.
    const size_t size = std::strlen(Path);
    const bool index = size > 4 && std::strcmp(Path + size - 4, "-shm") == 0;
    if (!index && (!gMainDbOpening || std::strcmp(Path, gMainDbOpening) != 0))
        return gSystemOpen(Path, Flags, Mode);
    for (int tries = 0; tries < 3; ++tries) {
        const int at = ::open(Path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (at < 0) {
            if (errno != ENOENT || !(Flags & O_CREAT) || (!index && ownName(Path)))
                return -1;
            const int fd = gSystemOpen(Path, Flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK, Mode & 0600);
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                return index ? fd : mainDbOpened(fd);
            }
            if (errno == EEXIST)
                continue; // something came first: looked at again
            return -1;
        }
        struct stat st;
        const bool looked = ::fstat(at, &st) == 0;
        if (!looked || !S_ISREG(st.st_mode)) {
            const int err = looked ? (S_ISLNK(st.st_mode) ? ELOOP : ENXIO) : errno;
            ::close(at);
            if (!looked)
                return errno = err, -1;
            return refuseDb(Path, S_ISLNK(st.st_mode) ? TDBRefusal::Link : TDBRefusal::NotRegular, err, qint64(st.st_uid));
        }
        if (index) {
            // Another user's index, or one beside another file than the
            // database whose log it indexes, is none of that database's.
            if (const TDBSideRefusal why = sideRefusal(Path, st, gIndexOf, false); why != TDBSideRefusal::None) {
                ::close(at);
                refuseSide(Path, why, qint64(st.st_uid));
                return errno = EACCES, -1;
            }
        } else if (ownName(Path) && (st.st_uid != ::geteuid() || st.st_nlink != 1)) {
            // Another user's file, or one with a second name: never the user's
            // own, whoever put it there and whenever.
            ::close(at);
            return st.st_uid != ::geteuid() ? refuseDb(Path, TDBRefusal::NotOwn, EACCES, qint64(st.st_uid))
                                            : refuseDb(Path, TDBRefusal::SecondName, EMLINK, qint64(st.st_uid));
        } else {
            const int folder = folderOfPath(Path);
            const bool second = SecondNameInSharedFolder(folder, st);
            if (folder >= 0)
                ::close(folder);
            if (second) {
                ::close(at);
                return refuseDb(Path, TDBRefusal::SecondName, EMLINK);
            }
            // Another file put at the name of the one the program opened.
            if (notTheKeptFile(Path, st)) {
                ::close(at);
                return refuseDb(Path, TDBRefusal::NotHeld, ENXIO);
            }
        }
        const std::string through = kFdPrefix + std::to_string(at);
        const int fd = gSystemOpen(through.c_str(), Flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW), 0);
        const int err = errno;
        ::close(at);
        if (fd < 0)
            return errno = err, -1;
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
            ::close(fd);
            return refuseDb(Path, TDBRefusal::NotRegular, ENXIO);
        }
        if (!index) {
            gLastOpened = Path;
            gLastDev = st.st_dev;
            gLastIno = st.st_ino;
            mainDbOpened(fd);
        }
        return fd;
    }
    return errno = EEXIST, -1;
}

int fdOpen(sqlite3_vfs *Vfs, sqlite3_filename Name, sqlite3_file *File, int Flags, int *OutFlags)
{
    constexpr int sides = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;
    if (Name && (Flags & SQLITE_OPEN_MAIN_DB) && !(Flags & SQLITE_OPEN_DELETEONCLOSE) && gSystemOpen) {
        gRefusedDb.clear();
        gRefusedDbWhy = TDBRefusal::None;
        gRefusedDbOwner = -1;
        gMainDbOpening = Name;
        gMainDbFd = -1;
        THeldDB *held = reinterpret_cast<THeldDB *>(File);
        sqlite3_file *in = innerOf(File);
        in->pMethods = nullptr;
        const int rc = gSystemVfs->xOpen(Vfs, Name, in, Flags, OutFlags);
        gMainDbOpening = nullptr;
        // SQLite may take a descriptor it kept of that file instead of
        // opening it again: the file held is then unknown, and no side file
        // is taken for it.
        held->Fd = std::exchange(gMainDbFd, -1);
        held->Dev = gMainDbDev;
        held->Ino = gMainDbIno;
        held->Name = Name;
        held->Base.pMethods = in->pMethods ? &kHeldDBMethods : nullptr;
        return rc;
    }
    if (!Name || !(Flags & sides) || (Flags & SQLITE_OPEN_DELETEONCLOSE))
        return gSystemVfs->xOpen(Vfs, Name, File, Flags, OutFlags);
    TSideFile *f = sideFile(File);
    f->Base.pMethods = nullptr; // nothing to close unless opened
    // The database the connection holds; a new journal or log takes its
    // owner's bits (no group's or others') and, where root makes it, its
    // owner, as SQLite's own does.
    const THeldDB *held = (Flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) ? heldOf(Name) : nullptr;
    struct stat heldSt;
    const bool ofDb = heldStat(held, heldSt);
    const mode_t mode = ofDb ? heldSt.st_mode & 0600 : 0600;
    const bool create = Flags & SQLITE_OPEN_CREATE;
    bool readWrite = Flags & SQLITE_OPEN_READWRITE;
    int fd = OpenRegularAt(AT_FDCWD, Name, (readWrite ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0) |
                                               ((Flags & SQLITE_OPEN_EXCLUSIVE) ? O_EXCL : 0), int(mode));
    // Nothing but a new file where one was asked for.
    if (fd < 0 && readWrite && errno != EISDIR && errno != ELOOP && errno != ENXIO && errno != EEXIST) {
        // As SQLite's own: a side file this user may only read is read (and
        // looked at: a journal SQLite must write is refused below).
        const int err = errno;
        struct stat st;
        if (create && err == EACCES && ::lstat(Name, &st) != 0)
            return SQLITE_READONLY_DIRECTORY;
        fd = OpenRegularAt(AT_FDCWD, Name, O_RDONLY);
        readWrite = false;
    }
    const bool super = Flags & SQLITE_OPEN_SUPER_JOURNAL;
    if (fd < 0) {
        // Told to whoever reports this connection's failure (DBErrorText).
        struct stat st;
        if (errno == ELOOP || errno == ENXIO || errno == EISDIR) {
            refuseSide(Name, TDBSideRefusal::NotRegular);
        } else if (errno == EACCES && ::lstat(Name, &st) == 0 && S_ISREG(st.st_mode)) {
            const TDBSideRefusal why = sideRefusal(Name, st, held, super);
            refuseSide(Name, why == TDBSideRefusal::None ? TDBSideRefusal::Unreadable : why, qint64(st.st_uid));
        }
        return SQLITE_CANTOPEN;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SQLITE_CANTOPEN;
    }
    // Only one of the file the connection holds, from whoever may write that
    // file itself: another user's journal would write their pages into it.
    if (const TDBSideRefusal why = sideRefusal(Name, st, held, super); why != TDBSideRefusal::None) {
        ::close(fd);
        refuseSide(Name, why, qint64(st.st_uid));
        return SQLITE_CANTOPEN;
    }
    // A journal SQLite must write (to roll a save back, or to save) that this
    // user may only read: refused, said naming it.
    if (!readWrite && (Flags & SQLITE_OPEN_READWRITE) && (Flags & SQLITE_OPEN_MAIN_JOURNAL)) {
        ::close(fd);
        refuseSide(Name, TDBSideRefusal::ReadOnly, qint64(st.st_uid));
        return SQLITE_CANTOPEN;
    }
    // Never one of the standard streams: a stray write there would land in the file.
    if (fd <= STDERR_FILENO) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        if ((fd = moved) < 0)
            return SQLITE_CANTOPEN;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (ofDb && st.st_size == 0) {
        if ((st.st_mode & 0777) != mode)
            ::fchmod(fd, mode);
        // Root's new file is the database owner's; one it cannot give stays root's.
        if (::geteuid() == 0)
            (void)!::fchown(fd, heldSt.st_uid, heldSt.st_gid);
    }
    gRefusedSide.clear();
    gRefusedSideWhy = TDBSideRefusal::None;
    gRefusedSideOwner = -1;
    f->Fd = fd;
    f->SyncFolder = create;
    f->Name = Name;
    f->Base.pMethods = &kSideFileMethods;
    if (OutFlags)
        *OutFlags = readWrite ? Flags : (Flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

// Installed before any connection of the program: every connection, Qt's
// too, opens through it.
[[maybe_unused]] const bool gFdPathsUsed = (UseFolderDescriptorPaths(), true);

// The entry itself: a trailing separator would make the system follow a link,
// or refuse a name that is no folder.
QByteArray dbPath(QString Path)
{
    while (Path.size() > 1 && Path.endsWith(u'/'))
        Path.chop(1);
    return QFile::encodeName(Path);
}

// Something dbStands at Path itself (a link not followed).
bool dbStands(const QString &Path, struct stat *St = nullptr)
{
    struct stat st;
    return ::lstat(dbPath(Path).constData(), St ? St : &st) == 0;
}

bool dbIsFile(const QString &Path)
{
    struct stat st;
    return dbStands(Path, &st) && S_ISREG(st.st_mode);
}

qint64 dbFileSize(const QString &Path)
{
    struct stat st;
    return dbStands(Path, &st) && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

// The folder a path names an entry of, open for the *at calls (a link on the
// way to it followed, as the user's folder may be one; one this user may not
// list opened as a path alone), and that entry's name in it. The entry itself
// is never followed.
struct TDBFolder {
    explicit TDBFolder(const QString &Path)
    {
        const QByteArray p = dbPath(Path);
        const qsizetype slash = p.lastIndexOf('/');
        Name = p.mid(slash + 1);
        const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : p.left(slash);
        Fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd < 0 && errno == EACCES)
            Fd = ::open(dir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~TDBFolder()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TDBFolder(const TDBFolder &) = delete;
    TDBFolder &operator=(const TDBFolder &) = delete;
    // The regular file Name + Suffix there, as the seam reads it.
    TFolderFile File(const char *Suffix = "") const
    {
        return Fd >= 0 ? TFolderFile(Fd, Name + Suffix, TTrust::AnyFile) : TFolderFile();
    }
    // Whether the side file Side, open, is one of the database Name (DBSideTakenFrom).
    bool Takes(const TFolderFile &Side) const
    {
        const int db = Fd >= 0 ? ::openat(Fd, Name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
        struct stat st;
        const bool taken = db >= 0 && Side.IsOpen() && ::fstat(db, &st) == 0 && DBSideTakenFrom(Side.Stat(), st);
        if (db >= 0)
            ::close(db);
        return taken;
    }
    int Fd = -1;
    QByteArray Name;
};

// Removes the entry Path names in its folder, by the folder's descriptor.
void dbUnlink(const QString &Path)
{
    const TDBFolder folder(Path);
    if (folder.Fd >= 0)
        ::unlinkat(folder.Fd, folder.Name.constData(), 0);
}

// Renames From to the free name To, each as itself (a link too), never
// replacing what stands at To.
bool dbRename(const QString &From, const QString &To)
{
    const TDBFolder from(From), to(To);
    return from.Fd >= 0 && to.Fd >= 0 && RenameNoReplaceAt(from.Fd, from.Name, to.Fd, to.Name);
}

// A free name Dir + Stem[_n] + ".sqlite" with none of its side files standing.
QString dbFreeName(const QString &Dir, const QString &Stem)
{
    for (int n = 1;; ++n) {
        const QString p = Dir + Stem + (n == 1 ? QString() : u'_' + QString::number(n)) + QStringLiteral(".sqlite");
        if (!dbStands(p) && DBSideFiles(p).isEmpty())
            return p;
    }
}

} // namespace

TDBSideRefusal TakeRefusedDBSide(QString &Side, QString *Owner)
{
    const qint64 owner = std::exchange(gRefusedSideOwner, -1);
    if (Owner)
        *Owner = owner < 0 ? QString() : UserName(uid_t(owner));
    Side = std::exchange(gRefusedSide, QString());
    return std::exchange(gRefusedSideWhy, TDBSideRefusal::None);
}

TDBRefusal TakeRefusedDB(QString &File, QString *Owner)
{
    const qint64 owner = std::exchange(gRefusedDbOwner, -1);
    File = std::exchange(gRefusedDb, QString());
    const TDBRefusal why = std::exchange(gRefusedDbWhy, TDBRefusal::None);
    if (Owner)
        *Owner = why == TDBRefusal::NotOwn && owner >= 0 ? UserName(uid_t(owner)) : QString();
    return why;
}

TDBRefusal TakeRefusedOwnDB(QString &File, QString &Owner)
{
    const qint64 owner = std::exchange(gRefusedOwnOwner, -1);
    Owner = owner >= 0 ? UserName(uid_t(owner)) : QString();
    File = std::exchange(gRefusedOwn, QString());
    return std::exchange(gRefusedOwnWhy, TDBRefusal::None);
}

bool TakeMovedDB(QString &File)
{
    File = std::exchange(gMovedDb, QString());
    return !File.isEmpty();
}

bool SecondNameInSharedFolder(int DirFd, const struct stat &St)
{
    if (!S_ISREG(St.st_mode) || St.st_nlink <= 1)
        return false;
    struct stat dir;
    // A folder that cannot be looked at is taken as one others may write; so
    // is another user's own, whose owner may make names there whatever its mode.
    if (DirFd < 0 || ::fstat(DirFd, &dir) != 0 || (dir.st_uid != ::geteuid() && dir.st_uid != 0))
        return true;
    return (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

void KeepDBFile(const QString &File)
{
    const std::string given = dbPath(File).toStdString();
    const std::lock_guard<std::mutex> lock(gKeptLock);
    for (auto it = gKept.begin(); it != gKept.end();)
        it = it->second.Given == given ? gKept.erase(it) : std::next(it);
    if (!gLastOpened.empty())
        gKept[gLastOpened] = TKeptDB{given, gLastDev, gLastIno};
}

namespace {
// The names SQLite opens File by: as given, and as its full path where that
// differs (a path that names no held folder).
std::vector<std::string> sqliteNames(const QString &File)
{
    std::vector<std::string> names{dbPath(File).toStdString()};
    if (!gSystemVfs || names.front().compare(0, sizeof kFdPrefix - 1, kFdPrefix) == 0)
        return names;
    std::string full(size_t(gSystemVfs->mxPathname + 1), '\0');
    if (gSystemVfs->xFullPathname(gSystemVfs, names.front().c_str(), int(full.size()), full.data()) == SQLITE_OK) {
        full.resize(std::strlen(full.c_str()));
        if (full != names.front())
            names.push_back(full);
    }
    return names;
}
} // namespace

void OwnDBFile(const QString &File)
{
    UseFolderDescriptorPaths();
    const std::vector<std::string> names = sqliteNames(File);
    const std::lock_guard<std::mutex> lock(gOwnLock);
    for (const std::string &n : names)
        ++gOwn[n];
}

void ForgetOwnDBFile(const QString &File)
{
    const std::vector<std::string> names = sqliteNames(File);
    const std::lock_guard<std::mutex> lock(gOwnLock);
    for (const std::string &n : names)
        if (const auto it = gOwn.find(n); it != gOwn.end() && --it->second <= 0)
            gOwn.erase(it);
}

void ForgetDBFile(const QString &File)
{
    const std::string given = dbPath(File).toStdString();
    const std::lock_guard<std::mutex> lock(gKeptLock);
    for (auto it = gKept.begin(); it != gKept.end();)
        it = it->second.Given == given || it->first == given ? gKept.erase(it) : std::next(it);
}

bool DBSideTakenFrom(const struct stat &Side, const struct stat &Db)
{
    if (!S_ISREG(Side.st_mode) || Side.st_nlink != 1 || !S_ISREG(Db.st_mode))
        return false;
    if (Side.st_uid == ::geteuid() || Side.st_uid == 0 || Side.st_uid == Db.st_uid || (Db.st_mode & S_IWOTH))
        return true;
    return (Db.st_mode & S_IWGRP) && userInGroup(Side.st_uid, Db.st_gid);
}

// SQLite's delete of a journal or log beside a database reached through a
// folder's descriptor: the entry is removed in the folder reopened through
// that descriptor, never by its name after the descriptor's path.
int fdDelete(sqlite3_vfs *, const char *Path, int SyncDir)
{
    if (std::strncmp(Path, kFdPrefix, sizeof kFdPrefix - 1) != 0)
        return gSystemVfs->xDelete(gSystemVfs, Path, SyncDir);
    const char *slash = std::strrchr(Path, '/');
    const std::string dir(Path, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool listed = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SQLITE_IOERR_DELETE;
    int rc = SQLITE_OK;
    if (::unlinkat(fd, slash + 1, 0) != 0)
        rc = errno == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
    else if (SyncDir && listed && ::fsync(fd) != 0)
        rc = SQLITE_IOERR_DIR_FSYNC;
    ::close(fd);
    return rc;
}

void UseFolderDescriptorPaths()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gSystemVfs = sqlite3_vfs_find(nullptr);
        if (!gSystemVfs)
            return;
        // The system's VFS in all but the path's resolution.
        gFdVfs = *gSystemVfs;
        gFdVfs.pNext = nullptr;
        gFdVfs.zName = "velmora-fd";
        gFdVfs.szOsFile = std::max(kHeldInnerAt + gSystemVfs->szOsFile, int(sizeof(TSideFile)));
        gFdVfs.xFullPathname = fdFullPathname;
        gFdVfs.xOpen = fdOpen;
        gFdVfs.xDelete = fdDelete;
        // The database file itself opens through SQLite's own "open" call.
        if (gSystemVfs->iVersion >= 3 && gSystemVfs->xGetSystemCall && gSystemVfs->xSetSystemCall) {
            gSystemOpen = reinterpret_cast<TSystemOpen>(gSystemVfs->xGetSystemCall(gSystemVfs, "open"));
            if (gSystemOpen &&
                gSystemVfs->xSetSystemCall(gSystemVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(mainDbOpen)) != SQLITE_OK)
                gSystemOpen = nullptr;
            gSystemFchmod = reinterpret_cast<TSystemFchmod>(gSystemVfs->xGetSystemCall(gSystemVfs, "fchmod"));
            if (gSystemFchmod &&
                gSystemVfs->xSetSystemCall(gSystemVfs, "fchmod", reinterpret_cast<sqlite3_syscall_ptr>(ownerOnlyFchmod)) != SQLITE_OK)
                gSystemFchmod = nullptr;
        }
        sqlite3_vfs_register(&gFdVfs, 1);
    });
}

const QStringList &DBSideSuffixes()
{
    static const QStringList s{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return s;
}

QStringList DBSideFiles(const QString &File)
{
    QStringList out;
    for (const QString &s : DBSideSuffixes())
        if (dbStands(File + s))
            out << File + s;
    return out;
}

bool SettleDB(const QString &File)
{
    const QStringList sides = DBSideFiles(File);
    if (sides.isEmpty())
        return true;
    if (!dbIsFile(File))
        return false;
    // Nor while one is another user's: it is never played back.
    for (const QString &s : sides)
        if (!dbIsFile(s) || DBSideKind(s) == TDBSideKind::NotTaken)
            return false;
    bool ok = false;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(dbPath(File).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) ==
            SQLITE_OK &&
        sqlite3_db_readonly(h, "main") == 0) {
        // Nothing of the file's schema runs: only its header is read.
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        // Taking the write lock rolls a hot journal back (or reads a log in);
        // held, no other writer has a journal: one left holds nothing.
        if (sqlite3_exec(h, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK) {
            if (dbIsFile(File + QStringLiteral("-journal")))
                dbUnlink(File + QStringLiteral("-journal"));
            ok = sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    // The last connection's close folds the log into the file and removes it.
    ok = sqlite3_close(h) == SQLITE_OK && ok;
    if (ok) {
        const QString wal = File + QStringLiteral("-wal"), shm = File + QStringLiteral("-shm");
        if (dbFileSize(wal) == 0)
            dbUnlink(wal);
        if (!dbStands(wal) && dbIsFile(shm))
            dbUnlink(shm);
    }
    return DBSideFiles(File).isEmpty();
}

namespace {

// A journal is hot when its header is written (SQLite zeroes or truncates
// it at a commit).
bool journalIsHot(const TFolderFile &Journal)
{
    char first = 0;
    return Journal.IsOpen() && ::pread(Journal.Fd(), &first, 1, 0) == 1 && first != 0;
}

} // namespace

bool DBNeedsRollback(const QString &File)
{
    // A log holds pages past its 32-byte header.
    // Another user's is none of File's: it never needs playing back.
    const TDBFolder at(File);
    const TFolderFile journal = at.File("-journal"), log = at.File("-wal");
    return (at.Takes(journal) && journalIsHot(journal)) || (at.Takes(log) && log.Size() > 32);
}

QString ReadOnlyHotDBJournal(const QString &File)
{
    const TDBFolder at(File);
    const TFolderFile journal = at.File("-journal");
    if (!at.Takes(journal) || !journalIsHot(journal))
        return QString();
    const QByteArray name = at.Name + "-journal";
    return ::faccessat(at.Fd, name.constData(), W_OK, AT_EACCESS) != 0 ? File + QStringLiteral("-journal") : QString();
}

TDBSideKind DBSideKind(const QString &Side)
{
    for (const QString &s : DBSideSuffixes())
        if (Side.endsWith(s)) {
            const TDBFolder at(Side.chopped(s.size()));
            return DBSideKindAt(at.Fd, at.Name, s);
        }
    return TDBSideKind::NotRegular;
}

TDBSideKind DBSideKindAt(int DirFd, const QByteArray &Db, const QString &Suffix, uid_t *Owner, bool *SecondName)
{
    // A refused look (a file of another account, a folder not to be entered)
    // may hide a journal that holds a save cut short.
    const TDBSideKind refused = Suffix == QLatin1String("-shm") ? TDBSideKind::HoldsNothing : TDBSideKind::Unreadable;
    if (DirFd < 0)
        return refused;
    const QByteArray name = Db + QFile::encodeName(Suffix);
    const TFolderFile side(DirFd, name, TTrust::AnyFile);
    // Who made it decides first, readable or not: looked at through what was
    // opened, else without following the name.
    struct stat st {};
    const bool looked = side.IsOpen() ? (st = side.Stat(), true)
                                      : ::fstatat(DirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (looked && S_ISREG(st.st_mode)) {
        if (Owner)
            *Owner = st.st_uid;
        if (SecondName)
            *SecondName = st.st_nlink != 1;
        // Beside no database it is nobody's journal (DropOrphanDBSides).
        const int db = ::openat(DirFd, Db.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat dbSt;
        const bool standing = db >= 0 && ::fstat(db, &dbSt) == 0;
        if (db >= 0)
            ::close(db);
        if (standing && !DBSideTakenFrom(st, dbSt))
            return TDBSideKind::NotTaken;
    }
    switch (side.Result()) {
    case TNameRead::Read:
        return TDBSideKind::Readable;
    case TNameRead::Missing:
    case TNameRead::Link:
    case TNameRead::NotRegular:
        return TDBSideKind::NotRegular;
    default:
        return refused;
    }
}

namespace {

QStringList dbSidesOfKind(const QString &File, TDBSideKind Kind)
{
    QStringList sides;
    for (const QString &s : DBSideFiles(File))
        if (DBSideKind(s) == Kind)
            sides << s;
    return sides;
}

} // namespace

QStringList OddDBSides(const QString &File) { return dbSidesOfKind(File, TDBSideKind::NotRegular); }

QStringList UnreadableDBSides(const QString &File) { return dbSidesOfKind(File, TDBSideKind::Unreadable); }

QStringList DBSidesOfKindAt(int DirFd, const QString &Db, TDBSideKind Kind)
{
    QStringList out;
    const QByteArray name = QFile::encodeName(Db);
    struct stat st;
    for (const QString &s : DBSideSuffixes())
        if (DirFd >= 0 && ::fstatat(DirFd, QByteArray(name + QFile::encodeName(s)).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            DBSideKindAt(DirFd, name, s) == Kind)
            out << s;
    return out;
}

QList<TNotTakenDBSide> NotTakenDBSides(const QString &File)
{
    QList<TNotTakenDBSide> out;
    const TDBFolder at(File);
    for (const QString &s : DBSideSuffixes()) {
        uid_t owner = 0;
        bool second = false;
        if (dbStands(File + s) && DBSideKindAt(at.Fd, at.Name, s, &owner, &second) == TDBSideKind::NotTaken)
            out.append({File + s, UserName(owner), second});
    }
    return out;
}

bool CopyFdToNewFile(int In, const QString &To, int *WriteError)
{
    const auto failed = [WriteError](int Error) {
        if (WriteError)
            *WriteError = Error;
        return false;
    };
    const int out = CreateNewFileAt(FolderOfPath(To).Fd(), QFile::encodeName(NameOfPath(To)));
    if (out < 0)
        return failed(errno);
    // The user's alone, and always the user's to read and write.
    struct stat made {};
    bool ok = ::fstat(out, &made) == 0 && ((made.st_mode & 0600) == 0600 || ::fchmod(out, (made.st_mode & 07777) | 0600) == 0);
    char buf[1 << 16];
    for (off_t at = 0; ok;) {
        const ssize_t n = ::pread(In, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        at += n;
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0 || failed(w < 0 ? errno : ENOSPC);
            done += ok ? w : 0;
        }
    }
    if (ok && ::fsync(out) != 0)
        ok = failed(errno);
    if (::close(out) != 0 && ok)
        ok = failed(errno);
    if (!ok)
        dbUnlink(To);
    return ok;
}

bool SettledCopyOfDB(const QString &File, const QString &Copy, QStringList &Odd, bool &Carried, int *WriteError)
{
    Odd = OddDBSides(File);
    Carried = false;
    if (WriteError)
        *WriteError = 0;
    RemoveDB(Copy);
    const TDBFolder at(File);
    const TFolderFile db = at.File();
    // At a name of the user's own, only the user's own file is copied, as
    // SQLite opens only that there (judged on what was opened).
    const QByteArray name = dbPath(File);
    if (db.IsOpen() && ownName(name.constData()) && (db.Stat().st_uid != ::geteuid() || db.Stat().st_nlink != 1)) {
        noteRefusedDb(name.constData(), db.Stat().st_uid != ::geteuid() ? TDBRefusal::NotOwn : TDBRefusal::SecondName,
                      qint64(db.Stat().st_uid));
        return false;
    }
    bool ok = db.IsOpen() && CopyFdToNewFile(db.Fd(), Copy, WriteError);
    // The log's index is rebuilt from the log.
    for (const char *s : {"-journal", "-wal"}) {
        const TFolderFile side = ok ? at.File(s) : TFolderFile();
        // One that cannot be read may hold what the file lacks.
        ok = ok && side.Result() != TNameRead::Failed;
        if (!side.IsOpen())
            continue;
        // Another user's is never copied: the copy would show their pages.
        if (!at.Takes(side)) {
            Odd << File + QLatin1String(s);
            ok = false;
            break;
        }
        Carried = Carried || side.Size() > 0;
        ok = CopyFdToNewFile(side.Fd(), Copy + QLatin1String(s), WriteError);
    }
    ok = ok && SettleDB(Copy);
    if (!ok)
        RemoveDB(Copy);
    return ok;
}

QString SetAsideAsItself(const QString &Path, const QString &IntoDir)
{
    QString p = Path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const QString stem = (IntoDir.isEmpty() ? p : IntoDir + p.section(u'/', -1)) + QStringLiteral(".unusable");
    QString aside = stem;
    for (int n = 2; dbStands(aside); ++n)
        aside = stem + u'_' + QString::number(n);
    return dbRename(p, aside) ? aside : QString();
}

QList<std::pair<QString, QString>> SetAsideOddDBSides(const QString &File, const QString &IntoDir)
{
    QList<std::pair<QString, QString>> moved;
    for (const QString &s : DBSideFiles(File)) {
        // What cannot be looked into may be the file's hot journal: it stays.
        if (dbIsFile(s) || DBSideKind(s) == TDBSideKind::Unreadable)
            continue;
        const QString aside = SetAsideAsItself(s, IntoDir);
        if (!aside.isEmpty())
            moved.append({s, aside});
    }
    return moved;
}

bool MoveDB(const QString &From, const QString &To, QString &Error)
{
    ForgetDBFile(To);
    if (!SettleDB(From)) {
        Error = VadFormat(Translate(QStringLiteral("DBMoveUnsettled")), {ShownPath(From).Words()});
        return false;
    }
    if (!DropOrphanDBSides(To) || !dbRename(From, To)) {
        const int error = errno;
        const TDBFolder to(To);
        Error = error == NameOpenToOthers
                    ? NameOpenToOthersWords(to.Fd, ShownPath(To.left(To.lastIndexOf(u'/') + 1)).Words())
                    : VadFormat(Translate(QStringLiteral("DBMoveFailed")), {ShownPath(From).Words(), ShownPath(To).Words()});
        errno = error;
        return false;
    }
    return true;
}

QString SetAsideDB(const QString &File, const QString &Stem)
{
    const int slash = File.lastIndexOf(u'/');
    ForgetDBFile(File);
    SettleDB(File);
    const QString aside = dbFreeName(File.left(slash + 1), Stem);
    QStringList moved;
    bool ok = true;
    for (const QString &s : DBSideSuffixes())
        if (ok && dbStands(File + s)) {
            ok = dbRename(File + s, aside + s);
            if (ok)
                moved << s;
        }
    if (ok && dbRename(File, aside))
        return aside;
    // The side files belong beside File, which stays.
    for (const QString &s : moved)
        dbRename(aside + s, File + s);
    return QString();
}

bool RemoveDB(const QString &File)
{
    // The file first: side files without it hold nothing.
    ForgetDBFile(File);
    dbUnlink(File);
    for (const QString &s : DBSideSuffixes())
        dbUnlink(File + s);
    return !dbStands(File) && DBSideFiles(File).isEmpty();
}

bool DropOrphanDBSides(const QString &File)
{
    if (dbStands(File))
        return true;
    for (const QString &s : DBSideFiles(File))
        dbUnlink(s);
    return DBSideFiles(File).isEmpty();
}
