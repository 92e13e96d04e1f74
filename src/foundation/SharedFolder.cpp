#include "foundation/SharedFolder.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The entry at Path itself: a trailing separator would make the system follow a link.
QByteArray entryName(const QString &Path)
{
    QString entry = Path;
    while (entry.size() > 1 && entry.endsWith(u'/'))
        entry.chop(1);
    return QFile::encodeName(entry);
}

QString withSlash(const QString &Path)
{
    return Path.isEmpty() || Path.endsWith(u'/') ? Path : Path + u'/';
}

// A single name in a folder: nothing to climb out of or through.
bool plainName(const QByteArray &Name)
{
    return !Name.isEmpty() && !Name.contains('/') && Name != "." && Name != "..";
}

int openFolder(int DirFd, const char *Name, bool FollowLink)
{
    const int follow = FollowLink ? 0 : O_NOFOLLOW;
    const int fd = ::openat(DirFd, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::openat(DirFd, Name, O_PATH | O_DIRECTORY | O_CLOEXEC | follow);
}

bool sameEntry(const struct stat &A, const struct stat &B)
{
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Whether an entry of Owner may stand on the way a link of this user's leads:
// this user's own or root's. Another user's folder or link on the way could
// turn the rest of the way wherever that user likes (into the user's private
// folders too), so a step into one is refused, as chase() with CHASE_SAFE
// refuses a change of owner.
bool ownStep(uid_t Owner)
{
    return Owner == 0 || Owner == ::geteuid();
}

// The folder the link of this user's at Name in the folder open at DirFd
// leads to, walked one name at a time without following anything by itself:
// each further link read and its target walked the same way, each folder and
// link on the way this user's or root's. -1 with ELOOP where a step is
// refused or the links go round.
int chaseOwnLink(int DirFd, const QByteArray &Name)
{
    constexpr int kMaxLinks = 40;
    struct stat st {};
    if (::fstatat(DirFd, Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (!S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) {
        errno = ELOOP;
        return -1;
    }
    int at = ::fcntl(DirFd, F_DUPFD_CLOEXEC, 0);
    if (at < 0)
        return -1;
    auto fail = [&at](int Error) {
        ::close(at);
        errno = Error;
        return -1;
    };
    // What is still to walk, the next name first.
    QList<QByteArray> rest{Name};
    bool fromLink = false; // a relative target starts in the link's folder
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (fromLink) {
            // The folder a relative target starts from is on the way too.
            if (::fstat(at, &st) != 0)
                return fail(errno);
            if (!ownStep(st.st_uid))
                return fail(ELOOP);
            fromLink = false;
        }
        const int next = ::openat(at, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return fail(errno);
        if (::fstat(next, &st) != 0 || !ownStep(st.st_uid)) {
            ::close(next);
            return fail(ELOOP);
        }
        if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(next, "", target, sizeof target);
            ::close(next);
            if (n <= 0 || n >= ssize_t(sizeof target) || ++links > kMaxLinks)
                return fail(ELOOP);
            const QByteArray to(target, qsizetype(n));
            QList<QByteArray> parts = to.split('/');
            parts.append(rest);
            rest = std::move(parts);
            if (to.startsWith('/')) {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0)
                    return fail(errno);
                ::close(at);
                at = root;
                if (::fstat(at, &st) != 0 || !ownStep(st.st_uid))
                    return fail(ELOOP);
            } else {
                fromLink = true;
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::close(next);
            return fail(ENOTDIR);
        }
        ::close(at);
        at = next;
    }
    // The folder reached, opened through its path descriptor as a folder is.
    const int fd = openFolder(at, ".", false);
    const int error = errno;
    ::close(at);
    errno = error;
    return fd;
}

// A program folder, opened. A link at its name is followed only where the
// link, every folder and link on its way and the folder it leads to are this
// user's own or root's, the folder itself this user's (a folder the user
// moved to a second disk); another user's link, or one on the way, would lead
// the program into a folder of that user's choosing, a private one of the
// user's too.
int openPlace(const QByteArray &Path, bool &LinkRefused)
{
    LinkRefused = false;
    const int fd = openFolder(AT_FDCWD, Path.constData(), false);
    if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR))
        return fd;
    const int error = errno;
    struct stat link {}, folder {};
    if (::lstat(Path.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        errno = error;
        return -1;
    }
    LinkRefused = true;
    // The folders on the way to the link are taken as the system finds them.
    const qsizetype slash = Path.lastIndexOf('/');
    const QByteArray parent = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : Path.left(slash);
    const int parentFd = ::open(parent.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return -1;
    const int followed = chaseOwnLink(parentFd, slash < 0 ? Path : Path.mid(slash + 1));
    const int chased = errno;
    ::close(parentFd);
    if (followed < 0) {
        errno = chased;
        return -1;
    }
    if (::fstat(followed, &folder) != 0 || folder.st_uid != ::geteuid()) {
        ::close(followed);
        errno = ELOOP;
        return -1;
    }
    LinkRefused = false;
    return followed;
}

constexpr char kFdPrefix[] = "/proc/self/fd/";

// The held folders by descriptor, for the words a path through one is shown
// in. Never destroyed: folders held for the whole run close after them.
QMutex &folderNamesLock()
{
    static auto *m = new QMutex;
    return *m;
}
QHash<int, QString> &folderNames()
{
    static auto *names = new QHash<int, QString>;
    return *names;
}
} // namespace

// ---- folders ----

TFolder::~TFolder()
{
    close();
}

TFolder::TFolder(TFolder &&Other) noexcept
    : FFd(std::exchange(Other.FFd, -1)), FError(Other.FError), FLinkRefused(Other.FLinkRefused),
      FShown(std::move(Other.FShown))
{
}

TFolder &TFolder::operator=(TFolder &&Other) noexcept
{
    if (this != &Other) {
        close();
        FFd = std::exchange(Other.FFd, -1);
        FError = Other.FError;
        FLinkRefused = Other.FLinkRefused;
        FShown = std::move(Other.FShown);
    }
    return *this;
}

void TFolder::take(int Fd, int Error, const QString &Shown)
{
    close();
    FFd = Fd;
    FError = Fd >= 0 ? 0 : (Error ? Error : EIO);
    FShown = withSlash(Shown);
    if (FFd >= 0) {
        QMutexLocker lock(&folderNamesLock());
        folderNames().insert(FFd, FShown);
    }
}

void TFolder::rename(const QString &Shown)
{
    FShown = withSlash(Shown);
    if (FFd >= 0) {
        QMutexLocker lock(&folderNamesLock());
        folderNames().insert(FFd, FShown);
    }
}

void TFolder::close()
{
    if (FFd >= 0) {
        {
            QMutexLocker lock(&folderNamesLock());
            folderNames().remove(FFd);
        }
        ::close(FFd);
    }
    FFd = -1;
}

TFolder TFolder::Hold(const QString &Path)
{
    TFolder f;
    bool refused = false;
    const int fd = Path.isEmpty() ? (errno = ENOENT, -1) : openPlace(entryName(Path), refused);
    f.take(fd, errno, Path);
    f.FLinkRefused = refused;
    return f;
}

TFolder TFolder::OpenFollowingLinks(const QString &Path)
{
    TFolder f;
    const int fd = Path.isEmpty() ? (errno = ENOENT, -1) : openFolder(AT_FDCWD, QFile::encodeName(Path).constData(), true);
    f.take(fd, errno, Path);
    return f;
}

TFolder TFolder::Sub(const QString &Name, bool OwnOnly) const
{
    TFolder f;
    const QByteArray name = QFile::encodeName(Name);
    int fd = -1;
    errno = FFd < 0 ? EBADF : EINVAL;
    if (FFd >= 0 && plainName(name)) {
        fd = openFolder(FFd, name.constData(), false);
        struct stat st {};
        if (fd >= 0 && OwnOnly && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
            ::close(fd);
            fd = -1;
            errno = EPERM;
        }
    }
    f.take(fd, errno, Shown(Name));
    return f;
}

TFolder TFolder::Duplicate() const
{
    TFolder f;
    const int fd = FFd < 0 ? (errno = EBADF, -1) : ::fcntl(FFd, F_DUPFD_CLOEXEC, 0);
    f.take(fd, errno, FShown);
    f.FLinkRefused = FLinkRefused;
    return f;
}

QString TFolder::AtFd(int DirFd)
{
    return DirFd >= 0 ? QLatin1String(kFdPrefix) + QString::number(DirFd) + u'/' : QString();
}

QString TFolder::At() const
{
    return AtFd(FFd);
}

QString TFolder::At(const QString &Name) const
{
    return FFd >= 0 ? At() + Name : QString();
}

QString TFolder::WhyNotOpen() const
{
    if (FFd >= 0)
        return QString();
    const QString name = QDir::toNativeSeparators(FShown);
    if (FLinkRefused)
        return VadFormat(Translate(QStringLiteral("FolderLinkRefused")), {name});
    return VadFormat(Translate(QStringLiteral("FolderOpenError")), {name, QString::fromLocal8Bit(std::strerror(FError))});
}

namespace {
struct TProgramFolders {
    QMutex Lock;
    // Never freed: whoever was handed one keeps it for the run.
    std::vector<std::unique_ptr<TFolder>> Held;
};
TProgramFolders &programFolders()
{
    // Never destroyed: they are held until the process ends.
    static auto *folders = new TProgramFolders;
    return *folders;
}
} // namespace

const TFolder &ProgramFolder(const QString &Path)
{
    static const TFolder none;
    const QString key = withSlash(Path);
    if (key.isEmpty())
        return none;
    TProgramFolders &folders = programFolders();
    QMutexLocker locked(&folders.Lock);
    for (auto it = folders.Held.crbegin(); it != folders.Held.crend(); ++it)
        if ((*it)->Shown() == key) {
            // Held once for the run; only a folder that was not there yet is
            // looked for again (made since), under the same rule.
            if ((*it)->IsOpen() || (*it)->Error() != ENOENT)
                return **it;
            TFolder again = TFolder::Hold(key);
            if (!again.IsOpen() && again.Error() == ENOENT)
                return **it;
            break;
        }
    folders.Held.push_back(std::make_unique<TFolder>(TFolder::Hold(key)));
    return *folders.Held.back();
}

QString ProgramFolderAt(const QString &Path)
{
    if (IsFdPath(Path))
        return withSlash(Path);
    const TFolder &held = ProgramFolder(Path);
    return held.IsOpen() ? held.At() : QLatin1String(kFdPrefix) + QStringLiteral("-1/");
}

QString NameOfPath(const QString &Path)
{
    return QFile::decodeName(entryName(Path)).section(u'/', -1);
}

TFolder FolderOfPath(const QString &Path)
{
    const QString entry = QFile::decodeName(entryName(Path));
    const qsizetype slash = entry.lastIndexOf(u'/');
    return FolderAt(slash < 0 ? QStringLiteral("./") : entry.left(slash + 1));
}

TFolder FolderAt(const QString &Dir)
{
    // As the path reads: "a/../b" is b, as the user means it.
    const QString dir = withSlash(IsFdPath(Dir) || Dir.isEmpty() ? Dir : QDir::cleanPath(Dir));
    const QString shown = ShownPath(dir);
    // The deepest program folder the path lies in, and the folders after it.
    TFolder from;
    QString rest;
    {
        TProgramFolders &folders = programFolders();
        QMutexLocker locked(&folders.Lock);
        const TFolder *best = nullptr;
        QStringList seen;
        // The newest hold of each folder counts.
        for (auto it = folders.Held.crbegin(); it != folders.Held.crend(); ++it) {
            const QString &held = (*it)->Shown();
            if (seen.contains(held))
                continue;
            seen << held;
            if ((!best || held.size() > best->Shown().size()) && dir.startsWith(held))
                best = it->get();
        }
        if (best && !best->IsOpen()) {
            // A program folder that could not be held: nothing in it is
            // reached through its name either.
            from.take(-1, best->Error(), shown);
            from.FLinkRefused = best->LinkRefused();
            return from;
        }
        if (best) {
            from = best->Duplicate();
            rest = dir.mid(best->Shown().size());
        }
    }
    if (!from.IsOpen()) {
        TFolder followed = TFolder::OpenFollowingLinks(dir);
        followed.rename(shown);
        return followed;
    }
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        TFolder sub = from.Sub(part);
        from = std::move(sub);
        if (!from.IsOpen())
            break;
    }
    from.rename(shown);
    return from;
}

bool IsFdPath(const QString &Path)
{
    return Path.startsWith(QLatin1String(kFdPrefix));
}

QString ShownPath(const QString &Path)
{
    if (!IsFdPath(Path))
        return Path;
    const qsizetype from = sizeof kFdPrefix - 1;
    const qsizetype slash = Path.indexOf(u'/', from);
    bool number = false;
    const int fd = Path.mid(from, slash < 0 ? -1 : slash - from).toInt(&number);
    if (!number)
        return Path;
    QString folder;
    {
        QMutexLocker lock(&folderNamesLock());
        folder = folderNames().value(fd);
    }
    // A folder open at a descriptor the program holds no name for: where it is now.
    if (folder.isEmpty())
        folder = withSlash(QFileInfo(QLatin1String(kFdPrefix) + QString::number(fd)).symLinkTarget());
    if (folder.isEmpty())
        return Path;
    return slash < 0 ? folder : folder + Path.mid(slash + 1);
}

// ---- writing ----

int CreateNewFileAt(int DirFd, const QByteArray &Name, int Mode)
{
    if (!plainName(Name)) {
        errno = EINVAL;
        return -1;
    }
    return ::openat(DirFd, Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(Mode & 0777));
}

TVadFileWriter::TVadFileWriter(const TFolder &Folder, const QString &Name, int Mode)
    : FDir(std::make_unique<TFolder>(Folder.Duplicate())), FName(QFile::encodeName(Name)), FMode(Mode)
{
}

TVadFileWriter::~TVadFileWriter()
{
    Cancel();
}

QString TVadFileWriter::FileName() const
{
    return FDir->Shown(QFile::decodeName(FName));
}

bool TVadFileWriter::fail(int Error)
{
    if (FError == 0)
        FError = Error ? Error : EIO;
    Cancel();
    errno = FError;
    return false;
}

bool TVadFileWriter::Open()
{
    if (FFd >= 0 || FError)
        return FFd >= 0;
    if (!FDir->IsOpen())
        return fail(FDir->Error());
    if (!plainName(FName))
        return fail(EINVAL);
    // Not QSaveFile: it follows a link at the name and replaces what the link
    // leads to, a file of whoever runs the program in a folder others write.
    struct stat old {};
    // Only the user's own file gives its mode: another user's 0666 file in a
    // shared folder would make the user's new one writable by everyone.
    FHadFile = ::fstatat(FDir->Fd(), FName.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode) &&
               old.st_uid == ::geteuid();
    FOldMode = old.st_mode;
    // A file this user may not write (root's, left by a run with this home)
    // is still replaced where the folder lets the name be replaced: the
    // rename decides, and the new file is this user's.
    // Made in a held folder of its own: a writer killed before its rename
    // leaves a folder that a start can tell from the user's files.
    FWork = std::make_unique<THeldFolder>(*FDir, QLatin1String(WriterFolderPrefix));
    if (!FWork->IsOpen())
        return fail(FWork->Error());
    FTemp = FName;
    if (FTemp == WorkFolderMark)
        FTemp += ".new";
    FFd = CreateNewFileAt(FWork->Fd(), FTemp, FMode);
    return FFd >= 0 || fail(errno);
}

bool TVadFileWriter::Write(const char *Data, qint64 Size)
{
    if (FFd < 0)
        return fail(FError ? FError : EBADF);
    for (qint64 done = 0; done < Size;) {
        const ssize_t n = ::write(FFd, Data + done, size_t(Size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    return true;
}

bool TVadFileWriter::Commit()
{
    if (FFd < 0)
        return fail(FError ? FError : EBADF);
    if (FHadFile && ::fchmod(FFd, FOldMode & mode_t(FMode) & 0777) != 0)
        return fail(errno);
    if (::fsync(FFd) != 0)
        return fail(errno);
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    if (::renameat(FWork->Fd(), FTemp.constData(), FDir->Fd(), FName.constData()) != 0)
        return fail(errno);
    // The new name kept too, where the disk keeps a folder's changes.
    ::fsync(FDir->Fd());
    FWork.reset();
    FTemp.clear();
    return true;
}

void TVadFileWriter::Cancel()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    FWork.reset();
    FTemp.clear();
}

TFolderFile TVadFileWriter::ReadBack() const
{
    // The work folder is this writer's alone: nobody else puts a name there.
    return FFd >= 0 ? TFolderFile(FWork->Fd(), FTemp) : TFolderFile();
}

bool VadWriteFile(const TFolder &Folder, const QString &Name, const QByteArray &Data, int Mode)
{
    TVadFileWriter w(Folder, Name, Mode);
    return w.Open() && w.Write(Data) && w.Commit();
}

int OpenFolderAt(int DirFd, const QByteArray &Name)
{
    return openFolder(DirFd, Name.constData(), false);
}

bool RenameNoReplaceAt(int FromFd, const QByteArray &From, int ToFd, const QByteArray &To)
{
    if (::renameat2(FromFd, From.constData(), ToFd, To.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st {};
    if (::fstatat(FromFd, From.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        // A folder takes the name of an empty folder at most, never a file's
        // nor a link's.
        if (::fstatat(ToFd, To.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::renameat(FromFd, From.constData(), ToFd, To.constData()) == 0;
    }
    // A link is made as itself, and only where the name is free.
    if (::linkat(FromFd, From.constData(), ToFd, To.constData(), 0) != 0)
        return false;
    if (::unlinkat(FromFd, From.constData(), 0) != 0) {
        const int error = errno;
        ::unlinkat(ToFd, To.constData(), 0);
        errno = error;
        return false;
    }
    return true;
}

bool RenameNoReplace(const TFolder &From, const QString &FromName, const TFolder &To, const QString &ToName)
{
    if (!From.IsOpen() || !To.IsOpen()) {
        errno = EBADF;
        return false;
    }
    return RenameNoReplaceAt(From.Fd(), QFile::encodeName(FromName), To.Fd(), QFile::encodeName(ToName));
}

QString KeepFileAside(const TFolder &Folder, const QString &Name)
{
    // Not QFile::rename: where another user stands something at the new name
    // (a link that leads nowhere too), it copies the file through it.
    for (int n = 0; Folder.IsOpen() && n < 1000; ++n) {
        const QString aside = Name + QStringLiteral(".bad") + (n ? QString::number(n) : QString());
        if (RenameNoReplace(Folder, Name, Folder, aside))
            return aside;
        if (errno != EEXIST)
            break;
    }
    return QString();
}

TPathKind KindAt(const TFolder &Folder, const QString &Name)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(Name);
    if (!Folder.IsOpen() || !plainName(name) || ::fstatat(Folder.Fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return TPathKind::None;
    return S_ISREG(st.st_mode)   ? TPathKind::File
           : S_ISDIR(st.st_mode) ? TPathKind::Folder
           : S_ISLNK(st.st_mode) ? TPathKind::Link
                                 : TPathKind::Other;
}

int FlockUntil(int Fd, const QDeadlineTimer &Until)
{
    for (;;) {
        if (::flock(Fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || Until.hasExpired())
            return error;
        QThread::msleep(50);
    }
}

QByteArray HolderLines()
{
    const QString program = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                         : QStringLiteral("velmora");
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QFile::encodeName(program) + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

THolder ReadHolder(const QByteArray &Lines)
{
    const QList<QByteArray> lines = Lines.split('\n');
    THolder h;
    h.Pid = lines.value(0).trimmed().toLongLong();
    h.App = QFile::decodeName(lines.value(1).trimmed());
    h.Host = QString::fromUtf8(lines.value(2).trimmed());
    h.MachineId = lines.value(3).trimmed();
    h.BootId = lines.value(4).trimmed();
    return h;
}

bool THolder::ThisMachine() const
{
    const QByteArray thisId = QSysInfo::machineUniqueId();
    return !MachineId.isEmpty() && !thisId.isEmpty() ? MachineId == thisId
                                                     : Host.isEmpty() || Host == QSysInfo::machineHostName();
}

bool THolder::Alive() const
{
    if (!ThisMachine() || (!BootId.isEmpty() && BootId != QSysInfo::bootUniqueId()) || Pid <= 0)
        return false;
    if (::kill(pid_t(Pid), 0) != 0 && errno == ESRCH)
        return false;
    // Unreadable for another user's process: taken as alive. A program whose
    // file was replaced while it runs (an upgrade) reads "... (deleted)".
    char target[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/" + QByteArray::number(Pid) + "/exe").constData(), target, sizeof target);
    if (n <= 0 || n >= qsizetype(sizeof target))
        return true;
    QString exe = QFile::decodeName(QByteArray(target, n));
    const QLatin1String deleted(" (deleted)");
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    return QFileInfo(exe).fileName() == App;
}

namespace {
// The first line of a work folder's mark.
constexpr char kWorkMarkHead[] = "velmora work folder";
// Seconds after which an empty mark no one holds is a killed maker's where
// the disk keeps no flock.
constexpr time_t kEmptyMarkAgeS = 3600;

// The names in the folder open at Fd, "." and ".." left out; Listed, when
// given, says whether the folder could be read at all.
QList<QByteArray> entriesAt(int Fd, bool *Listed = nullptr)
{
    QList<QByteArray> names;
    const int own = ::openat(Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (Listed)
        *Listed = dir != nullptr;
    if (!dir) {
        if (own >= 0)
            ::close(own);
        return names;
    }
    errno = 0;
    while (const dirent *e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    if (Listed && errno != 0)
        *Listed = false;
    ::closedir(dir);
    return names;
}

// Everything in the folder open at Fd unlinked relative to it; subfolders
// (no deeper than a work folder's own would go) likewise.
void emptyFolderAt(int Fd, int Depth)
{
    struct stat self {};
    if (::fstat(Fd, &self) != 0)
        return;
    for (const QByteArray &n : entriesAt(Fd)) {
        if (Depth == 0 && n == WorkFolderMark)
            continue; // the mark goes last, so a half-removed folder still says whose it is
        if (::unlinkat(Fd, n.constData(), 0) == 0 || (errno != EISDIR && errno != EPERM) || Depth >= 16)
            continue;
        const int sub = ::openat(Fd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            continue;
        struct stat st {};
        // Another disk mounted there is left alone.
        if (::fstat(sub, &st) == 0 && st.st_dev == self.st_dev) {
            emptyFolderAt(sub, Depth + 1);
            struct stat now {};
            if (::fstatat(Fd, n.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameEntry(now, st))
                ::unlinkat(Fd, n.constData(), AT_REMOVEDIR);
        }
        ::close(sub);
    }
}

// Six characters for a new name, as mkdtemp takes them.
QByteArray randomSix()
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out(6, '\0');
    for (char &c : out)
        c = chars[QRandomGenerator::global()->bounded(int(sizeof chars - 1))];
    return out;
}

bool writeAllTo(int Fd, const QByteArray &Data)
{
    for (qsizetype done = 0; done < Data.size();) {
        const ssize_t n = ::write(Fd, Data.constData() + done, size_t(Data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// Whether the folder open at Fd is a work folder of this program's whose
// program is gone. Mark is left open (and flocked where it could be) for the
// removal that follows.
bool workFolderGone(int Fd, int &Mark)
{
    // For writing where it may be: a network disk keeps an flock only of a
    // file open for writing.
    Mark = ::openat(Fd, WorkFolderMark, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Mark < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        Mark = ::openat(Fd, WorkFolderMark, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (Mark < 0 || ::fstat(Mark, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    QByteArray text(4096, '\0');
    const ssize_t n = ::read(Mark, text.data(), size_t(text.size()));
    text.truncate(n > 0 ? qsizetype(n) : 0);
    int locked = 0;
    while ((locked = ::flock(Mark, LOCK_EX | LOCK_NB) == 0 ? 0 : errno) == EINTR) {
    }
    if (locked == EWOULDBLOCK)
        return false; // its program lives
    if (n == 0 && st.st_size == 0) {
        // Made, and its maker killed before its lines: a living maker holds
        // its mark before it writes them. Where flock fails, only one that
        // has stayed empty long past any write (clocks of a network disk's
        // server may differ) is told gone.
        return locked == 0 || st.st_mtime < ::time(nullptr) - kEmptyMarkAgeS;
    }
    const qsizetype head = text.indexOf('\n');
    if (head < 0 || text.left(head) != kWorkMarkHead)
        return false;
    const THolder holder = ReadHolder(text.mid(head + 1));
    if (holder.Pid <= 0 || holder.Host.isEmpty())
        return false; // whose it is cannot be read
    // Where flock fails the mark alone tells: a program of another machine
    // cannot be known, and is left.
    const bool thisMachine = holder.ThisMachine();
    return (locked == 0 || thisMachine) && !(thisMachine && holder.Alive());
}
} // namespace

QByteArray WorkFolderTag()
{
    // The first hex digits of each: enough to tell this machine and boot
    // from another, short enough for a name.
    const auto part = [](QByteArray Id) {
        Id.replace('-', QByteArray());
        Id = Id.left(8).toLower();
        return Id.isEmpty() ? QByteArray("0") : Id;
    };
    return '.' + part(QSysInfo::machineUniqueId()) + '-' + part(QSysInfo::bootUniqueId()) + '-' +
           QByteArray::number(QCoreApplication::applicationPid());
}

THeldFolder::THeldFolder(const TFolder &Dir, const QString &Prefix) : FParent(Dir.Duplicate())
{
    if (const int error = make(Prefix))
        fail(error);
}

int THeldFolder::make(const QString &Prefix)
{
    // Needs no right to list the folder: a drop folder is written all the same.
    if (!FParent.IsOpen())
        return FParent.Error();
    const int parent = FParent.Fd();
    // Ready before the mark is made, so that its lines follow at once.
    const QByteArray lines = QByteArray(kWorkMarkHead) + '\n' + HolderLines();
    const QByteArray prefix = QFile::encodeName(Prefix);
    const QByteArray tag = WorkFolderTag();
    int fd = -1;
    for (int made = 0;; ++made) {
        for (int tries = 0;; ++tries) {
            FName = prefix + randomSix() + tag;
            if (::mkdirat(parent, FName.constData(), 0700) == 0)
                break;
            if (errno != EEXIST || tries >= 100)
                return errno;
        }
        fd = ::openat(parent, FName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            ::unlinkat(parent, FName.constData(), AT_REMOVEDIR);
            return error;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
            // Another's put there meanwhile: not ours to empty.
            ::close(fd);
            return EEXIST;
        }
        // Held before it says whose it is: a sweeper that can read the mark finds
        // it held or, where flock fails, naming a living program.
        FMarkFd = ::openat(fd, WorkFolderMark, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        int error = FMarkFd < 0 ? errno : 0;
        if (FMarkFd >= 0) {
            // A sweeper that came between the mark and its flock took the
            // empty mark for a killed maker's: it holds the mark or has
            // removed it, and the folder is its to remove.
            const bool taken = ::flock(FMarkFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            struct stat mark {};
            if (!taken && ::fstat(FMarkFd, &mark) == 0 && mark.st_nlink > 0)
                break;
            ::close(FMarkFd);
            FMarkFd = -1;
            error = ENOENT;
        }
        ::close(fd);
        fd = -1;
        if (error != ENOENT || made >= 100)
            return error;
    }
    // The folder itself too where the disk lets it: an earlier version of the
    // program, still running beside this one, tells a held folder by that.
    ::flock(fd, LOCK_EX | LOCK_NB);
    take(fd, 0, FParent.Shown(QFile::decodeName(FName)));
    if (!writeAllTo(FMarkFd, lines))
        return errno;
    return 0;
}

THeldFolder::~THeldFolder()
{
    if (IsOpen())
        RemoveFolderAt(FParent.Fd(), FName, Fd());
    if (FMarkFd >= 0)
        ::close(FMarkFd);
}

void THeldFolder::fail(int Error)
{
    const int error = Error ? Error : EIO;
    if (IsOpen())
        RemoveFolderAt(FParent.Fd(), FName, Fd());
    if (FMarkFd >= 0)
        ::close(FMarkFd);
    FMarkFd = -1;
    take(-1, error, QString());
    errno = error;
}

bool RemoveFolderAt(int ParentFd, const QByteArray &Name, int Fd)
{
    emptyFolderAt(Fd, 0);
    // The mark goes only once all else has: a folder that could not be
    // emptied still says whose it is.
    bool listed = false;
    const QList<QByteArray> left = entriesAt(Fd, &listed);
    if (!listed || std::any_of(left.cbegin(), left.cend(), [](const QByteArray &N) { return N != WorkFolderMark; }))
        return false;
    ::unlinkat(Fd, WorkFolderMark, 0);
    struct stat was {}, now {};
    // Removed only while the name is still that folder: a link or another
    // folder put there meanwhile stays.
    if (::fstat(Fd, &was) != 0 || ::fstatat(ParentFd, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameEntry(was, now))
        return false;
    return ::unlinkat(ParentFd, Name.constData(), AT_REMOVEDIR) == 0;
}

bool TPlaceUndo::SetAside(int DirFd, const QByteArray &Name)
{
    struct stat st {};
    if (::fstatat(DirFd, Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    const QByteArray kept = QByteArray::number(FKept++);
    if (!RenameNoReplaceAt(DirFd, Name, FKeepFd, kept))
        return errno == ENOENT; // gone meanwhile: nothing to keep
    FSteps << TStep{DirFd, Name, kept, false};
    return true;
}

void TPlaceUndo::Added(int DirFd, const QByteArray &Name, bool Folder)
{
    FSteps << TStep{DirFd, Name, QByteArray(), Folder};
}

QList<QByteArray> TPlaceUndo::Undo()
{
    QList<QByteArray> lost;
    for (auto it = FSteps.crbegin(); it != FSteps.crend(); ++it) {
        if (it->Kept.isEmpty())
            ::unlinkat(it->DirFd, it->Name.constData(), it->Folder ? AT_REMOVEDIR : 0);
        else if (::renameat(FKeepFd, it->Kept.constData(), it->DirFd, it->Name.constData()) != 0)
            lost << it->Name;
    }
    FSteps.clear();
    return lost;
}

namespace {
// An empty folder its maker left when killed between making it and marking
// it: its name's tag names a maker of this machine that is gone (an earlier
// boot, or a process of this boot that no longer runs).
bool unmarkedFolderGone(int Fd, const QByteArray &Name)
{
    bool listed = false;
    if (!entriesAt(Fd, &listed).isEmpty() || !listed)
        return false;
    const QList<QByteArray> tag = Name.mid(Name.lastIndexOf('.') + 1).split('-');
    const QList<QByteArray> mine = WorkFolderTag().mid(1).split('-');
    if (Name.lastIndexOf('.') < 0 || tag.size() != 3 || mine.size() != 3 || tag[0] != mine[0])
        return false;
    bool number = false;
    const qint64 pid = tag[2].toLongLong(&number);
    if (!number || pid <= 0)
        return false;
    if (tag[1] != mine[1])
        return true;
    return pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}
} // namespace

void DropGoneWorkFolders(const TFolder &Dir, const QStringList &Patterns)
{
    if (!Dir.IsOpen())
        return;
    const int parent = Dir.Fd();
    QList<QByteArray> patterns;
    for (const QString &p : Patterns)
        patterns << QFile::encodeName(p) << QFile::encodeName(p) + ".*";
    for (const QByteArray &n : entriesAt(parent)) {
        if (std::none_of(patterns.cbegin(), patterns.cend(),
                         [&n](const QByteArray &P) { return ::fnmatch(P.constData(), n.constData(), 0) == 0; }))
            continue;
        struct stat st {};
        if (::fstatat(parent, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // Checked and removed through the descriptor it was opened as.
        const int fd = ::openat(parent, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        int mark = -1;
        // Only by its mark, or, empty, by its maker's tag: a folder without
        // either may be the user's, whatever its name.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
            if (workFolderGone(fd, mark)) {
                RemoveFolderAt(parent, n, fd);
            } else if (mark < 0 && unmarkedFolderGone(fd, n)) {
                struct stat now {};
                if (::fstatat(parent, n.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameEntry(now, st))
                    ::unlinkat(parent, n.constData(), AT_REMOVEDIR);
            }
        }
        if (mark >= 0)
            ::close(mark);
        ::close(fd);
    }
}

void DropGoneWriteFolders(const TFolder &Dir)
{
    DropGoneWorkFolders(Dir, {QLatin1String(WriterFolderPrefix) + QStringLiteral("??????")});
}


uid_t ProgramOwner()
{
    static const uid_t owner = [] {
        struct stat st {};
        // Unknown: only root and the user count.
        return ::stat("/proc/self/exe", &st) == 0 ? st.st_uid : uid_t(0);
    }();
    return owner;
}

namespace {
bool programSide(uid_t Owner)
{
    return Owner == 0 || Owner == ProgramOwner() || Owner == ::geteuid();
}

// File, open in the folder open at DirFd, is the program's own: no one but
// root, the program's owner and the user wrote it, may write it or put
// another at its name.
bool programOwnFile(int DirFd, const struct stat &File)
{
    if (!programSide(File.st_uid) || (File.st_mode & (S_IWGRP | S_IWOTH)) || File.st_nlink != 1)
        return false;
    struct stat dir {};
    if (::fstat(DirFd, &dir) != 0 || !programSide(dir.st_uid))
        return false;
    // In a folder others may write, only the sticky bit keeps them from
    // renaming another's file away and putting theirs in its place.
    return !(dir.st_mode & (S_IWGRP | S_IWOTH)) || (dir.st_mode & S_ISVTX);
}
} // namespace

TFolderFile::TFolderFile(int DirFd, const QByteArray &Name, TTrust Trust)
{
    open(DirFd, Name, Trust);
}

TFolderFile::TFolderFile(const TFolder &Folder, const QString &Name, TTrust Trust)
{
    if (!Folder.IsOpen()) {
        FError = Folder.Error();
        FResult = FError == ENOENT || FError == ENOTDIR ? TNameRead::Missing : TNameRead::Failed;
        return;
    }
    open(Folder.Fd(), QFile::encodeName(Name), Trust);
}

TFolderFile OpenFileNoFollow(const QString &Path, TTrust Trust)
{
    return TFolderFile(FolderOfPath(Path), NameOfPath(Path), Trust);
}

int OpenRegularAt(int DirFd, const char *Name, int Flags, int Mode)
{
    const int access = Flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_PATH | O_DIRECTORY);
    for (int tries = 0; tries < 8; ++tries) {
        const int held = ::openat(DirFd, Name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (held < 0 && errno == ENOENT && (Flags & O_CREAT)) {
            // Nothing there: a new file, made only where nothing stands still.
            const int made = ::openat(DirFd, Name, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode_t(Mode));
            if (made >= 0 || errno != EEXIST)
                return made;
            continue; // put there meanwhile: looked at as anything found
        }
        if (held < 0)
            return -1;
        if ((Flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
            ::close(held);
            errno = EEXIST;
            return -1;
        }
        struct stat was {};
        if (::fstat(held, &was) != 0 || !S_ISREG(was.st_mode)) {
            const int error = S_ISLNK(was.st_mode) ? ELOOP : ENXIO;
            ::close(held);
            errno = error;
            return -1;
        }
        // The file held, opened through its descriptor: whatever took the name since is not reached.
        const int fd = ::open(QByteArray(kFdPrefix + QByteArray::number(held)).constData(), access | O_NOCTTY | O_CLOEXEC);
        const int error = errno;
        ::close(held);
        struct stat now {};
        if (fd >= 0 && (::fstat(fd, &now) != 0 || !sameEntry(was, now) || !S_ISREG(now.st_mode))) {
            ::close(fd);
            errno = ENXIO;
            return -1;
        }
        errno = error;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void TFolderFile::open(int DirFd, const QByteArray &Name, TTrust Trust)
{
    if (Name.isEmpty() || Name.contains('/')) {
        FResult = TNameRead::Failed;
        FError = EINVAL;
        return;
    }
    const int fd = OpenRegularAt(DirFd, Name.constData(), O_RDONLY);
    if (fd < 0) {
        FError = errno;
        if (FError == ENOENT || FError == ENOTDIR)
            FResult = TNameRead::Missing;
        else if (FError == ELOOP)
            FResult = TNameRead::Link;
        else if (FError == ENXIO || FError == ENODEV)
            FResult = TNameRead::NotRegular;
        else
            FResult = TNameRead::Failed;
        return;
    }
    // What was opened decides, not what stood at the name a moment before.
    if (::fstat(fd, &FStat) != 0) {
        FError = errno;
        FResult = TNameRead::Failed;
        ::close(fd);
        return;
    }
    if (!S_ISREG(FStat.st_mode)) {
        FResult = TNameRead::NotRegular;
        ::close(fd);
        return;
    }
    if (Trust == TTrust::OwnFile &&
        (FStat.st_uid != ::geteuid() || (FStat.st_mode & (S_IWGRP | S_IWOTH)) || FStat.st_nlink > 1)) {
        FResult = TNameRead::NotOwn;
        ::close(fd);
        return;
    }
    if (Trust == TTrust::ProgramFile && !programOwnFile(DirFd, FStat)) {
        FResult = TNameRead::NotProgram;
        ::close(fd);
        return;
    }
    FFd = fd;
    FResult = TNameRead::Read;
}

TFolderFile::~TFolderFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

TFolderFile::TFolderFile(TFolderFile &&Other) noexcept
    : FFd(std::exchange(Other.FFd, -1)), FResult(Other.FResult), FError(Other.FError), FStat(Other.FStat)
{
}

TFolderFile &TFolderFile::operator=(TFolderFile &&Other) noexcept
{
    if (this != &Other) {
        if (FFd >= 0)
            ::close(FFd);
        FFd = std::exchange(Other.FFd, -1);
        FResult = Other.FResult;
        FError = Other.FError;
        FStat = Other.FStat;
    }
    return *this;
}

bool TFolderFile::IsAt(int DirFd, const QByteArray &Name) const
{
    struct stat now {};
    return FFd >= 0 && ::fstatat(DirFd, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameEntry(now, FStat);
}

bool TFolderFile::ReadAll(QByteArray &Data, qint64 MaxBytes)
{
    Data.clear();
    if (FFd < 0) {
        errno = EBADF;
        return false;
    }
    QByteArray out;
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(FFd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (qint64(out.size()) + n > MaxBytes) {
            errno = EFBIG;
            return false;
        }
        out.append(buf, qsizetype(n));
        at += n;
    }
    Data = std::move(out);
    return true;
}

bool TFolderFile::OpenQFile(QFile &File) const
{
    if (FFd < 0)
        return false;
    const int fd = ::fcntl(FFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A duplicate shares the offset: start from the beginning.
    ::lseek(fd, 0, SEEK_SET);
    if (!File.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

TFolderFile TFolderFile::Duplicate() const
{
    TFolderFile copy;
    if (FFd < 0)
        return copy;
    copy.FFd = ::fcntl(FFd, F_DUPFD_CLOEXEC, 0);
    copy.FError = copy.FFd < 0 ? errno : 0;
    copy.FResult = copy.FFd < 0 ? TNameRead::Failed : TNameRead::Read;
    copy.FStat = FStat;
    return copy;
}

int TFolderFile::Release()
{
    return std::exchange(FFd, -1);
}

QString WhyLeftKey(TNameRead Result)
{
    switch (Result) {
    case TNameRead::Link:
        return QStringLiteral("NameIsLink");
    case TNameRead::NotRegular:
        return QStringLiteral("NameNotRegular");
    case TNameRead::NotOwn:
        return QStringLiteral("NameNotOwn");
    case TNameRead::NotProgram:
        return QStringLiteral("NameNotProgram");
    default:
        return QString();
    }
}

QString TFolderFile::WhyLeft(const QString &Path) const
{
    const QString name = QDir::toNativeSeparators(ShownPath(Path));
    if (FResult == TNameRead::Failed)
        return name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(FError));
    const QString key = WhyLeftKey(FResult);
    return key.isEmpty() ? QString() : VadFormat(Translate(key), {name});
}

bool TFolderFile::IsAt(const TFolder &Folder, const QString &Name) const
{
    return Folder.IsOpen() && IsAt(Folder.Fd(), QFile::encodeName(Name));
}

bool TFolderEntry::IsAt(int DirFd) const
{
    struct stat now {};
    return ::fstatat(DirFd, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameEntry(now, Stat);
}

QList<TFolderEntry> RegularFilesAt(int DirFd, bool *Listed)
{
    QList<TFolderEntry> files;
    for (const QByteArray &n : entriesAt(DirFd, Listed)) {
        TFolderEntry e{n, {}};
        if (::fstatat(DirFd, n.constData(), &e.Stat, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(e.Stat.st_mode))
            files << e;
    }
    return files;
}

QList<TFolderEntry> RegularFilesAt(const TFolder &Folder, bool *Listed)
{
    if (!Folder.IsOpen()) {
        if (Listed)
            *Listed = false;
        return {};
    }
    return RegularFilesAt(Folder.Fd(), Listed);
}

TNameRead ReadFolderFile(const TFolder &Folder, const QString &Name, qint64 MaxBytes, QByteArray &Data, TTrust Trust)
{
    Data.clear();
    TFolderFile f(Folder, Name, Trust);
    if (!f.IsOpen())
        return f.Result();
    return f.ReadAll(Data, MaxBytes) ? TNameRead::Read : TNameRead::Failed;
}
