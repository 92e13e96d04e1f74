/*
 * Opens regular files by name inside an already open folder and reads them through the descriptor
 * obtained, so a later change at the name cannot swap the content. OpenRegularAt does the lookup;
 * the TFolderFile constructors pass its result through the trust checks and keep either an open
 * descriptor or the reason there is none. Reading, duplicating and handing out all work on that
 * descriptor, while the IsAt checks go back to the name and compare device and inode. The listing
 * functions use the same no-follow lookups but open none of the files they find.
 */
#include "foundation/FolderReader.h"
#include "foundation/Lang.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/VadFormat.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
// An O_PATH descriptor cannot be read. Opening its entry under this prefix gives a readable
// descriptor of the same file without looking the name up again.
constexpr char kFdPrefix[] = "/proc/self/fd/";
} // namespace

TFolderFile::TFolderFile(int DirFd, const QByteArray &Name, TTrust Trust)
{
    open(DirFd, Name, Trust);
}

TFolderFile::TFolderFile(const TFolder &Folder, const QString &Name, TTrust Trust)
{
    // A folder that is absent, or whose path runs through something that is no folder, makes the
    // file Missing; another folder error is passed on as Failed with its errno.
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
    // Only the access mode and flags such as O_TRUNC stay. The reopening goes through a /proc
    // link, which O_NOFOLLOW would refuse, and O_CREAT with O_EXCL would fail on a file that
    // exists.
    const int access = Flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_PATH | O_DIRECTORY);
    // A further round is needed only when the name was free at the lookup but taken at the
    // creation. Eight such rounds end in EEXIST, so a name that keeps coming and going cannot hold
    // the caller here.
    for (int tries = 0; tries < 8; ++tries) {
        // With O_PATH and O_NOFOLLOW together a link is not an error: the descriptor stands for
        // the link itself, and the fstat below tells it apart.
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
            // Set after close, which may change errno itself.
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
        // The file reached must be the one looked at, by device and inode, and still regular.
        if (fd >= 0 && (::fstat(fd, &now) != 0 || !SameEntry(was, now) || !S_ISREG(now.st_mode))) {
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
    // A slash would let the lookup leave the folder at DirFd: "sub/x" would pass through "sub",
    // which nothing here has judged.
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
    const bool refused = (Trust == TTrust::OwnFile && !OwnFileStat(FStat)) ||
                         (Trust == TTrust::ProgramFile && !ProgramOwnFile(DirFd, FStat));
    if (refused) {
        // A file that would count but for its second name is said as such.
        struct stat single = FStat;
        // The same test is run again as if there were one name. Under OwnFile, the user's file of
        // mode 0600 with two links fails at 2 and passes at 1, so it is SecondName; with mode 0666
        // it fails both times and is NotOwn.
        single.st_nlink = 1;
        const bool second = FStat.st_nlink > 1 &&
                            (Trust == TTrust::OwnFile ? OwnFileStat(single) : ProgramOwnFile(DirFd, single));
        FResult = second ? TNameRead::SecondName : Trust == TTrust::OwnFile ? TNameRead::NotOwn : TNameRead::NotProgram;
        ::close(fd);
        return;
    }
    // Set only once every check has passed, so after opening, IsOpen and a Read result go
    // together.
    FFd = fd;
    FResult = TNameRead::Read;
}

TFolderFile::~TFolderFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

// The source is left with -1, so only one object closes the descriptor.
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

// The held descriptor keeps the inode in use, so a new file at the name cannot have received the
// same number.
bool TFolderFile::IsAt(int DirFd, const QByteArray &Name) const
{
    struct stat now {};
    return FFd >= 0 && ::fstatat(DirFd, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(now, FStat);
}

// pread takes its own position, so neither earlier reads nor a duplicate's shared offset matter.
// Data stays empty unless the whole file was read.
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
        // Exactly MaxBytes still passes. With a limit of 100000, a first block of 65536 is kept,
        // and a second of 40000 would make 105536, so the read ends with EFBIG.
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
    // File closes its descriptor itself, hence a duplicate. All duplicates share one offset, so
    // two QFiles opened from the same object would move each other's position.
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
    // The copy of an object that is not open says Missing, whatever this one's result was.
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
    // Result and Stat keep their values, but IsOpen turns false and the destructor closes nothing.
    return std::exchange(FFd, -1);
}

QString TFolderFile::WhyLeft(const QString &Path) const
{
    const QString name = ShownPath(Path).Words();
    if (FResult == TNameRead::Failed)
        return name + QStringLiteral(": ") + SystemErrorWords(FError);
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
    return ::fstatat(DirFd, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(now, Stat);
}

QList<TFolderEntry> RegularFilesAt(int DirFd, bool *Listed)
{
    QList<TFolderEntry> files;
    for (const QByteArray &n : NamesAt(DirFd, Listed)) {
        TFolderEntry e{n, {}};
        // A name that vanished since the listing is dropped without changing Listed.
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

QList<QByteArray> NamesAt(int Fd, bool *Listed)
{
    QList<QByteArray> names;
    // closedir closes the descriptor its stream was given, so the stream gets one of its own; Fd
    // stays open and its offset unmoved.
    const int own = ::openat(Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (Listed)
        *Listed = dir != nullptr;
    if (!dir) {
        if (own >= 0)
            ::close(own);
        return names;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart. After
    // an error the names found so far are still returned, with Listed false.
    errno = 0;
    while (const dirent *e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    if (Listed && errno != 0)
        *Listed = false;
    ::closedir(dir);
    return names;
}

TPathKind KindAt(const TFolder &Folder, const QString &Name)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(Name);
    // None covers a closed folder, a name PlainName refuses and any failed lookup, not only an
    // absent entry.
    if (!Folder.IsOpen() || !PlainName(name) || ::fstatat(Folder.Fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return TPathKind::None;
    return S_ISREG(st.st_mode)   ? TPathKind::File
           : S_ISDIR(st.st_mode) ? TPathKind::Folder
           : S_ISLNK(st.st_mode) ? TPathKind::Link
                                 : TPathKind::Other;
}
