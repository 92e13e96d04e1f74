#include "core/DBFiles.h"
#include "foundation/FuncFiles.h"
#include "foundation/SharedFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- SQLite through a folder's descriptor ----

constexpr char kFdPrefix[] = "/proc/self/fd/";

sqlite3_vfs *gSystemVfs = nullptr;
sqlite3_vfs gFdVfs;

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
        if (::lstat64(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return SQLITE_CANTOPEN;
        if (!end)
            break;
        name = end + 1;
    }
    std::memcpy(Out, Path, size + 1);
    return SQLITE_OK;
}


// ---- by path (until the side files are read through their folder) ----

QByteArray shimEntry(const QString &Path)
{
    QString entry = Path;
    while (entry.size() > 1 && entry.endsWith(u'/'))
        entry.chop(1);
    return QFile::encodeName(entry);
}

int OpenRegularFd(const QString &Path, bool FollowLink)
{
    const TFolderFile f = FollowLink ? TFolderFile() : OpenFileNoFollow(Path);
    if (!FollowLink) {
        errno = f.IsOpen() ? 0 : (f.Result() == TNameRead::Failed ? f.Error() : 0);
        return f.IsOpen() ? ::fcntl(f.Fd(), F_DUPFD_CLOEXEC, 0) : -1;
    }
    const QByteArray p = shimEntry(Path);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = 0;
        return -1;
    }
    const int fd = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat f2 {};
    if (fd >= 0 && (::fstat(fd, &f2) != 0 || !S_ISREG(f2.st_mode))) {
        ::close(fd);
        errno = 0;
        return -1;
    }
    return fd;
}

bool RenameNoReplace(const QString &From, const QString &To)
{
    return ::RenameNoReplace(FolderOfPath(From), NameOfPath(From), FolderOfPath(To), NameOfPath(To));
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

void dbUnlink(const QString &Path) { ::unlink(dbPath(Path).constData()); }

// Copies the regular file From (through a link with FollowLink) to the new
// file To as CopyFdToNewFile does.
bool dbCopyFile(const QString &From, const QString &To, bool FollowLink = false, int *WriteError = nullptr)
{
    const int in = OpenRegularFd(From, FollowLink);
    if (in < 0)
        return false;
    const bool ok = CopyFdToNewFile(in, To, WriteError);
    ::close(in);
    return ok;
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

// The name whose file the program holds, the file held and how the hold moves.
struct TDBNameHold {
    QString File;
    int Fd = -1;
    dev_t Dev = 0;
    ino_t Ino = 0;
    std::function<void(int Fd)> Moved;
};

TDBNameHold &dbNameHold()
{
    static TDBNameHold hold;
    return hold;
}

QString dbHoldKey(const QString &File) { return QDir::cleanPath(QFileInfo(File).absoluteFilePath()); }

// From, about to take the name To, held when To is the held name: Fd its new
// descriptor (St what it is), -1 when there is nothing to hold or From is
// held already. False when From cannot be held (another program holds it).
bool holdBeforeMove(const QString &From, const QString &To, int &Fd, struct stat &St)
{
    Fd = -1;
    const TDBNameHold &hold = dbNameHold();
    if (hold.Fd < 0 || dbHoldKey(To) != hold.File)
        return true;
    const int fd = OpenRegularFd(From, false);
    if (fd < 0 || ::fstat(fd, &St) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The file held coming back: a second flock on it would be refused.
    if (St.st_dev == hold.Dev && St.st_ino == hold.Ino) {
        ::close(fd);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    Fd = fd;
    return true;
}

} // namespace

void HoldDBName(const QString &File, int Fd, std::function<void(int Fd)> Moved)
{
    TDBNameHold &hold = dbNameHold();
    struct stat st;
    if (Fd < 0 || ::fstat(Fd, &st) != 0) {
        hold = TDBNameHold();
        return;
    }
    hold = TDBNameHold{dbHoldKey(File), Fd, st.st_dev, st.st_ino, std::move(Moved)};
}

void DropDBNameHold(int Fd)
{
    if (Fd >= 0 && dbNameHold().Fd == Fd)
        dbNameHold() = TDBNameHold();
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
        gFdVfs.xFullPathname = fdFullPathname;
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
    for (const QString &s : sides)
        if (!dbIsFile(s))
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

bool DBNeedsRollback(const QString &File)
{
    // A journal is hot when its header is written (SQLite zeroes or truncates
    // it at a commit); a log holds pages past its 32-byte header.
    bool needs = false;
    for (const QString &s : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        const int fd = OpenRegularFd(File + s, true);
        if (fd < 0)
            continue;
        struct stat st;
        char first = 0;
        if (s == QStringLiteral("-journal"))
            needs = needs || (::pread(fd, &first, 1, 0) == 1 && first != 0);
        else
            needs = needs || (::fstat(fd, &st) == 0 && st.st_size > 32);
        ::close(fd);
    }
    return needs;
}

TDBSideKind DBSideKind(const QString &Side)
{
    const int fd = OpenRegularFd(Side, true);
    if (fd >= 0) {
        ::close(fd);
        return TDBSideKind::Readable;
    }
    // A link to nothing or into a loop leads to no file; a refused look (a
    // folder not to be entered, a file of another account) may hide one.
    const int err = errno;
    if (err == 0 || err == ENOENT || err == ENOTDIR || err == ELOOP)
        return TDBSideKind::NotRegular;
    return Side.endsWith(QStringLiteral("-shm")) ? TDBSideKind::HoldsNothing : TDBSideKind::Unreadable;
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

bool CopyFdToNewFile(int In, const QString &To, int *WriteError)
{
    const auto failed = [WriteError](int Error) {
        if (WriteError)
            *WriteError = Error;
        return false;
    };
    const int out = ::open(dbPath(To).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        return failed(errno);
    // A new file of the user's (the umask's mode), always the user's to read and write.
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
    bool ok = dbCopyFile(File, Copy, false, WriteError);
    // The log's index is rebuilt from the log.
    for (const QString &s : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        const QString side = File + s;
        if (!ok || !dbStands(side) || Odd.contains(side))
            continue;
        Carried = Carried || QFileInfo(side).size() > 0;
        ok = dbCopyFile(side, Copy + s, true, WriteError);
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
    return RenameNoReplace(p, aside) ? aside : QString();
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
    if (!SettleDB(From)) {
        Error = QStringLiteral("cannot move %1: its journal cannot be rolled back").arg(From);
        return false;
    }
    int held = -1;
    struct stat st;
    if (!holdBeforeMove(From, To, held, st)) {
        Error = QStringLiteral("cannot move %1 to %2: it cannot be held for this program").arg(From, To);
        return false;
    }
    if (!DropOrphanDBSides(To) || !RenameNoReplace(From, To)) {
        if (held >= 0)
            ::close(held);
        Error = QStringLiteral("cannot move %1 to %2").arg(From, To);
        return false;
    }
    if (held >= 0) {
        TDBNameHold &hold = dbNameHold();
        hold.Fd = held;
        hold.Dev = st.st_dev;
        hold.Ino = st.st_ino;
        hold.Moved(held);
    }
    return true;
}

QString SetAsideDB(const QString &File, const QString &Stem)
{
    const int slash = File.lastIndexOf(u'/');
    SettleDB(File);
    const QString aside = dbFreeName(File.left(slash + 1), Stem);
    QStringList moved;
    bool ok = true;
    for (const QString &s : DBSideSuffixes())
        if (ok && dbStands(File + s)) {
            ok = RenameNoReplace(File + s, aside + s);
            if (ok)
                moved << s;
        }
    if (ok && RenameNoReplace(File, aside))
        return aside;
    // The side files belong beside File, which stays.
    for (const QString &s : moved)
        RenameNoReplace(aside + s, File + s);
    return QString();
}

bool RemoveDB(const QString &File)
{
    // The file first: side files without it hold nothing.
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
