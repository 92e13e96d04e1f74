#include "foundation/FolderWriter.h"
#include "foundation/FileTrust.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int CreateNewFileAt(int DirFd, const QByteArray &Name, int Mode)
{
    if (!PlainName(Name)) {
        errno = EINVAL;
        return -1;
    }
    // The owner's write bit only, whatever the umask lets a group write: a
    // file others may write is no longer the user's own to the next start.
    // The user's files hold other people's birth data: read by no one else.
    const mode_t mode = mode_t(Mode & 0755);
    const int fd = ::openat(DirFd, Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // A file every user of the program reads gets its bits whatever the
    // umask (the program's is 077); a disk that keeps no modes keeps its own.
    if (fd >= 0 && (mode & 055))
        ::fchmod(fd, mode);
    return fd;
}

TVadFileWriter::TVadFileWriter(const TFolder &Folder, const QString &Name)
    : FDir(std::make_unique<TFolder>(Folder.Duplicate())), FName(QFile::encodeName(Name))
{
}

TVadFileWriter::~TVadFileWriter()
{
    Cancel();
}

TShownName TVadFileWriter::FileName() const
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
    if (!PlainName(FName))
        return fail(EINVAL);
    // Not QSaveFile: it follows a link at the name and replaces what the link
    // leads to, a file of whoever runs the program in a folder others write.
    struct stat old {};
    // Only the user's own file gives its owner bits (one the user made
    // read-only stays so): another user's file gives nothing.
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
    FFd = CreateNewFileAt(FWork->Fd(), FTemp);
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
    if (FHadFile && (FOldMode & 0600) != 0600 && ::fchmod(FFd, FOldMode & 0600) != 0)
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
    return FFd >= 0 ? TFolderFile(FWork->Fd(), FTemp, TTrust::AnyFile) : TFolderFile();
}

bool VadWriteFile(const TFolder &Folder, const QString &Name, const QByteArray &Data)
{
    TVadFileWriter w(Folder, Name);
    return w.Open() && w.Write(Data) && w.Commit();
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
    if (::linkat(FromFd, From.constData(), ToFd, To.constData(), 0) == 0) {
        if (::unlinkat(FromFd, From.constData(), 0) == 0)
            return true;
        const int error = errno;
        ::unlinkat(ToFd, To.constData(), 0);
        errno = error;
        return false;
    }
    // No second name either (FAT, exFAT, a VirtualBox shared folder): a plain
    // rename once the name is seen free, only where no one else may make an
    // entry in the folder, so no one can take the name meanwhile.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (OthersMayAddAt(ToFd)) {
        errno = NameOpenToOthers;
        return false;
    }
    if (::fstatat(ToFd, To.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && ::renameat(FromFd, From.constData(), ToFd, To.constData()) == 0;
}

bool RenameNoReplace(const TFolder &From, const QString &FromName, const TFolder &To, const QString &ToName)
{
    if (!From.IsOpen() || !To.IsOpen()) {
        errno = EBADF;
        return false;
    }
    return RenameNoReplaceAt(From.Fd(), QFile::encodeName(FromName), To.Fd(), QFile::encodeName(ToName));
}

TAddersWords AddersWords(int Fd)
{
    struct stat st {};
    TRenamer adders;
    if (::fstat(Fd, &st) == 0)
        adders = WhoElseMayAddAt(Fd, st);
    else
        adders.By = TRenamers::Others;
    const auto word = [](const char *Key, const QString &Arg = QString()) {
        return Arg.isEmpty() ? Translate(QLatin1String(Key)) : VadFormat(Translate(QLatin1String(Key)), {Arg});
    };
    switch (adders.By) {
    case TRenamers::Owner:
        return {word("AddersUser", UserName(adders.User)), word("AddersTodoOwner", UserName(adders.User))};
    case TRenamers::ListedUser:
        return {word("AddersUser", UserName(adders.User)), word("AddersTodoListed")};
    case TRenamers::ListedGroup:
        return {word("AddersGroup", GroupName(adders.Group)), word("AddersTodoListed")};
    case TRenamers::Group:
    case TRenamers::GroupNoMember:
        return {word("AddersGroup", GroupName(adders.Group)), word("AddersTodoOpen")};
    default:
        return {word("AddersOthers"), word("AddersTodoOpen")};
    }
}

QString NameOpenToOthersWords(int Fd, const QString &Shown)
{
    const TAddersWords adders = AddersWords(Fd);
    return VadFormat(Translate(QStringLiteral("NameOpenToOthers")), {Shown, adders.Who, adders.Todo});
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
// The first line of a work folder's mark, and what begins the line naming
// the folder it was made as (after the holder's five).
constexpr char kWorkMarkHead[] = "velmora work folder";
constexpr char kWorkMarkFor[] = "for ";
constexpr int kWorkMarkForLine = 6;
// Seconds after which an empty mark no one holds is a killed maker's where
// the disk keeps no flock.
constexpr time_t kEmptyMarkAgeS = 3600;

// Everything in the folder open at Fd unlinked relative to it; subfolders
// (no deeper than a work folder's own would go) likewise.
void emptyFolderAt(int Fd, int Depth)
{
    struct stat self {};
    if (::fstat(Fd, &self) != 0)
        return;
    for (const QByteArray &n : NamesAt(Fd)) {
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
            if (::fstatat(Fd, n.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(now, st))
                ::unlinkat(Fd, n.constData(), AT_REMOVEDIR);
        }
        ::close(sub);
    }
}

// What a work folder's mark holds: its first line, its holder's lines, then
// the one name the folder was made for.
QByteArray markText(const QByteArray &Name)
{
    return QByteArray(kWorkMarkHead) + '\n' + HolderLines() + kWorkMarkFor + Name + '\n';
}

// The folder open at Fd holds nothing but its mark: removing it loses nothing.
bool holdsOnlyMark(int Fd)
{
    bool listed = false;
    const QList<QByteArray> names = NamesAt(Fd, &listed);
    return listed && names.size() == 1 && names.first() == WorkFolderMark;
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
    const QByteArray prefix = QFile::encodeName(Prefix);
    const QByteArray tag = WorkFolderTag();
    int fd = -1;
    QByteArray lines;
    for (int made = 0;; ++made) {
        for (int tries = 0;; ++tries) {
            FName = prefix + randomSix() + tag;
            if (::mkdirat(parent, FName.constData(), 0700) == 0)
                break;
            if (errno != EEXIST || tries >= 100)
                return errno;
        }
        // Ready before the mark is made, so that its lines follow at once.
        lines = markText(FName);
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

bool HasWorkFolderMarkAt(int Fd, const QByteArray &Name, bool EarlierMarks)
{
    const int mark = ::openat(Fd, WorkFolderMark, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (mark < 0)
        return false;
    struct stat st {};
    QByteArray text(4096, '\0');
    const bool regular = ::fstat(mark, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
    const ssize_t n = regular ? ::read(mark, text.data(), size_t(text.size())) : -1;
    ::close(mark);
    text.truncate(n > 0 ? qsizetype(n) : 0);
    const QList<QByteArray> lines = text.split('\n');
    if (!regular || (!text.isEmpty() && lines.first() != kWorkMarkHead))
        return false;
    const QByteArray made = lines.value(kWorkMarkForLine);
    if (made.startsWith(kWorkMarkFor) && made.mid(qsizetype(sizeof kWorkMarkFor) - 1) == Name)
        return true;
    if (EarlierMarks && lines.size() > 1 && !made.startsWith(kWorkMarkFor))
        return true;
    // Left empty (its maker killed before its lines; THeldFolder holds it
    // first), made for another name, or naming none: only where the folder
    // holds nothing else, which a user's folder renamed here always does.
    return holdsOnlyMark(Fd);
}

int MakeMarkedFolderAt(int ParentFd, const QByteArray &Name)
{
    if (!PlainName(Name)) {
        errno = EINVAL;
        return -1;
    }
    QByteArray made;
    for (int tries = 0;; ++tries) {
        made = QByteArray(WriterFolderPrefix) + randomSix() + WorkFolderTag();
        if (::mkdirat(ParentFd, made.constData(), 0700) == 0)
            break;
        if (errno != EEXIST || tries >= 100)
            return -1;
    }
    const int fd = ::openat(ParentFd, made.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        const int error = fd < 0 ? errno : EEXIST;
        if (fd >= 0)
            ::close(fd); // another's put there meanwhile: not ours to remove
        else
            ::unlinkat(ParentFd, made.constData(), AT_REMOVEDIR);
        errno = error;
        return -1;
    }
    const int mark = ::openat(fd, WorkFolderMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = mark >= 0 && writeAllTo(mark, markText(Name)) && ::fsync(mark) == 0;
    int error = ok ? 0 : errno;
    if (mark >= 0)
        ::close(mark);
    // Marked before it takes the name: a folder of this user's at the name
    // without the mark is never one the program made.
    if (ok && !RenameNoReplaceAt(ParentFd, made, ParentFd, Name)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        RemoveFolderAt(ParentFd, made, fd);
        ::close(fd);
        errno = error ? error : EIO;
        return -1;
    }
    ::fsync(ParentFd);
    return fd;
}

bool RemoveFolderAt(int ParentFd, const QByteArray &Name, int Fd)
{
    // Only the program's own, under the name it was made as: a folder of
    // anyone's that took a work folder's name is never emptied.
    if (!HasWorkFolderMarkAt(Fd, Name)) {
        errno = EPERM;
        return false;
    }
    emptyFolderAt(Fd, 0);
    // The mark goes only once all else has: a folder that could not be
    // emptied still says whose it is.
    bool listed = false;
    const QList<QByteArray> left = NamesAt(Fd, &listed);
    if (!listed || std::any_of(left.cbegin(), left.cend(), [](const QByteArray &N) { return N != WorkFolderMark; }))
        return false;
    ::unlinkat(Fd, WorkFolderMark, 0);
    struct stat was {}, now {};
    // Removed only while the name is still that folder: a link or another
    // folder put there meanwhile stays.
    if (::fstat(Fd, &was) != 0 || ::fstatat(ParentFd, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameEntry(was, now))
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
    if (!NamesAt(Fd, &listed).isEmpty() || !listed)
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
    // Where another user may rename entries, any folder of the user's may
    // have been renamed to a work folder's name: nothing there is emptied.
    if (!Dir.IsOpen() || OthersMayRenameAt(Dir.Fd()))
        return;
    const int parent = Dir.Fd();
    QList<QByteArray> patterns;
    for (const QString &p : Patterns)
        patterns << QFile::encodeName(p) << QFile::encodeName(p) + ".*";
    for (const QByteArray &n : NamesAt(parent)) {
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
                if (::fstatat(parent, n.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(now, st))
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

