#include "foundation/HeldFolder.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/Lang.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/VadFormat.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <cerrno>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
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


int openFolder(int DirFd, const char *Name, bool FollowLink)
{
    const int follow = FollowLink ? 0 : O_NOFOLLOW;
    const int fd = ::openat(DirFd, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::openat(DirFd, Name, O_PATH | O_DIRECTORY | O_CLOEXEC | follow);
}

// The path the system gives the folder open at Fd.
QString folderPath(int Fd)
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink(QByteArray(QByteArray("/proc/self/fd/") + QByteArray::number(Fd)).constData(), path, sizeof path);
    return n > 0 && n < ssize_t(sizeof path) ? QFile::decodeName(QByteArray(path, qsizetype(n))) : QString();
}

// The folder the link of this user's at Name in the folder open at DirFd
// leads to, walked one name at a time without following anything by itself:
// each further link read and its target walked the same way, each folder and
// link on the way this user's or root's, and no folder a step passes through
// one where others may rename what it holds (WayOpen then names it). -1
// with ELOOP where a step is refused or the links go round.
int chaseOwnLink(int DirFd, const QByteArray &Name, QString &WayOpen)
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
    bool atLink = true;    // the first name is the link itself
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (fromLink) {
            // The folder a relative target starts from is on the way too.
            if (::fstat(at, &st) != 0)
                return fail(errno);
            if (!OwnStep(st.st_uid))
                return fail(ELOOP);
            fromLink = false;
        }
        // Whoever may rename entries here could put any folder at the name;
        // the link itself is read through the entry checked to be the user's.
        const bool linkItself = std::exchange(atLink, false);
        if (::fstat(at, &st) != 0)
            return fail(errno);
        if (!linkItself && WhoElseMayRenameAt(at, st)) {
            if (OwnStep(st.st_uid))
                WayOpen = folderPath(at);
            return fail(ELOOP);
        }
        const int next = ::openat(at, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return fail(errno);
        if (::fstat(next, &st) != 0 || !OwnStep(st.st_uid)) {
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
                if (::fstat(at, &st) != 0 || !OwnStep(st.st_uid))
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
// user's too. So would a folder on the way where others may rename entries:
// WayOpen names it.
int openPlace(const QByteArray &Path, bool &LinkRefused, QString &WayOpen, bool &Followed)
{
    LinkRefused = false;
    Followed = false;
    WayOpen.clear();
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
    const int followed = chaseOwnLink(parentFd, slash < 0 ? Path : Path.mid(slash + 1), WayOpen);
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
    Followed = true;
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

// A path through a held folder's descriptor in the words the user knows.
QString shownText(const QString &Path);
} // namespace


// ---- folders ----

TFolder::~TFolder()
{
    close();
}

TFolder::TFolder(TFolder &&Other) noexcept
    : FFd(std::exchange(Other.FFd, -1)), FError(Other.FError), FLinkRefused(Other.FLinkRefused),
      FThroughLink(Other.FThroughLink), FLinkWayOpen(std::move(Other.FLinkWayOpen)),
      FShown(std::move(Other.FShown)), FWhyRefused(std::move(Other.FWhyRefused))
{
}

TFolder &TFolder::operator=(TFolder &&Other) noexcept
{
    if (this != &Other) {
        close();
        FFd = std::exchange(Other.FFd, -1);
        FError = Other.FError;
        FLinkRefused = Other.FLinkRefused;
        FThroughLink = Other.FThroughLink;
        FLinkWayOpen = std::move(Other.FLinkWayOpen);
        FShown = std::move(Other.FShown);
        FWhyRefused = std::move(Other.FWhyRefused);
    }
    return *this;
}

void TFolder::take(int Fd, int Error, const QString &Shown)
{
    close();
    FFd = Fd;
    FError = Fd >= 0 ? 0 : (Error ? Error : EIO);
    FShown = SlashedFolder(Shown);
    if (FFd >= 0) {
        QMutexLocker lock(&folderNamesLock());
        folderNames().insert(FFd, FShown);
    }
}

void TFolder::take(int Fd, int Error, const TShownName &Shown)
{
    take(Fd, Error, Shown.FWords);
}

void TFolder::rename(const QString &Shown)
{
    FShown = SlashedFolder(Shown);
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
    bool refused = false, followed = false;
    QString wayOpen;
    const int fd = Path.isEmpty() ? (errno = ENOENT, -1) : openPlace(entryName(Path), refused, wayOpen, followed);
    f.take(fd, errno, Path);
    f.FLinkRefused = refused;
    f.FThroughLink = fd >= 0 && followed;
    f.FLinkWayOpen = refused ? SlashedFolder(wayOpen) : QString();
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
    if (FFd >= 0 && PlainName(name)) {
        fd = openFolder(FFd, name.constData(), false);
        struct stat st {};
        if (fd >= 0 && OwnOnly && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
            ::close(fd);
            fd = -1;
            errno = EPERM;
        }
    }
    f.take(fd, errno, FShown + Name);
    return f;
}

TFolder TFolder::Duplicate() const
{
    TFolder f;
    const int fd = FFd < 0 ? (errno = EBADF, -1) : ::fcntl(FFd, F_DUPFD_CLOEXEC, 0);
    f.take(fd, errno, FShown);
    f.FLinkRefused = FLinkRefused;
    f.FThroughLink = FThroughLink;
    f.FLinkWayOpen = FLinkWayOpen;
    f.FWhyRefused = FWhyRefused;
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

QString TFolder::WhyNotOpenKey() const
{
    if (FFd >= 0 || FWhyRefused)
        return QString();
    if (FLinkRefused)
        return FLinkWayOpen.isEmpty() ? QStringLiteral("FolderLinkRefused") : QStringLiteral("FolderLinkWayOpen");
    return QStringLiteral("FolderOpenError");
}

QStringList TFolder::WhyNotOpenArgs() const
{
    if (FFd >= 0 || FWhyRefused)
        return {};
    const QString name = QDir::toNativeSeparators(FShown);
    if (FLinkRefused && !FLinkWayOpen.isEmpty())
        return {name, QDir::toNativeSeparators(FLinkWayOpen)};
    if (FLinkRefused)
        return {name};
    return {name, SystemErrorWords(FError)};
}

QString TFolder::WhyNotOpen() const
{
    if (FFd < 0 && FWhyRefused)
        return FWhyRefused();
    const QStringList args = WhyNotOpenArgs();
    const std::vector<TFormatArg> values(args.cbegin(), args.cend());
    return FFd >= 0 ? QString() : VadFormat(Translate(WhyNotOpenKey()), values.data(), int(values.size()));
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
    const QString key = SlashedFolder(Path);
    if (key.isEmpty())
        return none;
    TProgramFolders &folders = programFolders();
    QMutexLocker locked(&folders.Lock);
    for (auto it = folders.Held.crbegin(); it != folders.Held.crend(); ++it)
        if ((*it)->FShown == key) {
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

void RefuseProgramFolder(const QString &Path, std::function<QString()> Why)
{
    TProgramFolders &folders = programFolders();
    auto refused = std::make_unique<TFolder>();
    refused->take(-1, EPERM, SlashedFolder(Path));
    refused->FWhyRefused = std::move(Why);
    QMutexLocker locked(&folders.Lock);
    folders.Held.push_back(std::move(refused));
}

QString ProgramFolderAt(const QString &Path)
{
    if (IsFdPath(Path))
        return SlashedFolder(Path);
    const TFolder &held = ProgramFolder(Path);
    return held.IsOpen() ? held.At() : QLatin1String(kFdPrefix) + QStringLiteral("-1/");
}

QString HeldPath(const TFolder &Folder, const QString &Name)
{
    return (Folder.IsOpen() ? Folder.At() : QLatin1String(kFdPrefix) + QStringLiteral("-1/")) + Name;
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
    const QString dir = SlashedFolder(IsFdPath(Dir) || Dir.isEmpty() ? Dir : QDir::cleanPath(Dir));
    const QString shown = shownText(dir);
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
            const QString &held = (*it)->FShown;
            if (seen.contains(held))
                continue;
            seen << held;
            if ((!best || held.size() > best->FShown.size()) && dir.startsWith(held))
                best = it->get();
        }
        if (best && !best->IsOpen()) {
            // A program folder that could not be held: nothing in it is
            // reached through its name either.
            from.take(-1, best->Error(), shown);
            from.FLinkRefused = best->LinkRefused();
            from.FLinkWayOpen = best->LinkWayOpen();
            from.FWhyRefused = best->FWhyRefused;
            return from;
        }
        if (best) {
            from = best->Duplicate();
            rest = dir.mid(best->FShown.size());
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

QString TShownName::Words() const
{
    return QDir::toNativeSeparators(FWords);
}

TShownName ShownPath(const QString &Path)
{
    return TShownName(shownText(Path));
}

namespace {
QString shownText(const QString &Path)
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
        folder = SlashedFolder(QFileInfo(QLatin1String(kFdPrefix) + QString::number(fd)).symLinkTarget());
    if (folder.isEmpty())
        return Path;
    return slash < 0 ? folder : folder + Path.mid(slash + 1);
}
} // namespace

int OpenFolderAt(int DirFd, const QByteArray &Name)
{
    return openFolder(DirFd, Name.constData(), false);
}

bool PlainName(const QByteArray &Name)
{
    return !Name.isEmpty() && !Name.contains('/') && Name != "." && Name != "..";
}

QString SlashedFolder(const QString &Dir)
{
    if (Dir.isEmpty())
        return Dir;
    QString d = QDir::cleanPath(QDir::fromNativeSeparators(Dir));
    if (!d.endsWith(u'/'))
        d += u'/';
    return d;
}

bool UsersOwnFileAt(int DirFd, const char *Name, struct stat *St)
{
    struct stat st {};
    const bool own = DirFd >= 0 && ::fstatat(DirFd, Name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                     st.st_uid == ::geteuid() && st.st_nlink == 1;
    if (own && St)
        *St = st;
    return own;
}

bool UsersOwnFileAt(const TFolder &Folder, const char *Name)
{
    return UsersOwnFileAt(Folder.Fd(), Name);
}

TOpenWay OpenWayOf(const TFolder &Folder, TJudged What, TWhoElse Rule)
{
    TOpenWay way;
    int at = Folder.IsOpen() ? ::openat(Folder.Fd(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    TJudged judged = What;
    bool itself = true;
    while (at >= 0) {
        struct stat st {};
        if (::fstat(at, &st) != 0)
            break;
        const TJudged now = std::exchange(judged, TJudged::Holds);
        const bool adds = std::exchange(itself, false) && Rule == TWhoElse::MayAdd;
        static_cast<TRenamer &>(way) = adds ? WhoElseMayAddAt(at, st, now) : WhoElseMayRenameAt(at, st, now);
        if (way) {
            way.Folder = SlashedFolder(folderPath(at));
            way.FolderOwner = st.st_uid;
            way.Sticky = st.st_mode & S_ISVTX;
            way.Adds = adds;
            break;
        }
        // Up to "/", which is its own parent.
        const int up = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat parent {};
        if (up < 0 || ::fstat(up, &parent) != 0 || SameEntry(parent, st)) {
            if (up >= 0)
                ::close(up);
            break;
        }
        ::close(at);
        at = up;
    }
    // An access list entry the folder took from its parent's default list,
    // which gives it again to whatever is made there.
    if (way && (way.By == TRenamers::ListedUser || way.By == TRenamers::ListedGroup || way.ByDefaultList)) {
        const int up = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat parent {};
        if (up >= 0 && ::fstat(up, &parent) == 0) {
            const TRenamer made = WhoElseMayRenameAt(up, parent, TJudged::Made);
            if (made.By == way.By && made.User == way.User && made.Group == way.Group)
                way.Inherited = SlashedFolder(folderPath(up));
        }
        if (up >= 0)
            ::close(up);
    }
    if (at >= 0)
        ::close(at);
    return way;
}

QString DeepestFolderThere(const QString &Path)
{
    QString at = SlashedFolder(QFileInfo(Path).absoluteFilePath());
    while (!at.isEmpty() && !QFileInfo(at).isDir())
        at = at == QStringLiteral("/") ? QString() : SlashedFolder(at.chopped(1).section(u'/', 0, -2) + u'/');
    return at;
}

TFolder MakeOwnFolder(const QString &Path, mode_t Mode)
{
    const mode_t mode = Mode & 0755;
    const QString path = SlashedFolder(QFileInfo(Path).absoluteFilePath());
    const QString there = DeepestFolderThere(path);
    if (there.isEmpty() || there == path)
        return TFolder::OpenFollowingLinks(there.isEmpty() ? path : there);
    TFolder at = TFolder::OpenFollowingLinks(there);
    struct stat st {};
    if (at.IsOpen() && (::fstat(at.Fd(), &st) != 0 || st.st_uid != ::geteuid())) {
        TFolder refused;
        refused.take(-1, EPERM, path);
        return refused;
    }
    for (const QString &part : path.mid(there.size()).split(u'/', Qt::SkipEmptyParts)) {
        if (!at.IsOpen())
            break;
        const QByteArray name = QFile::encodeName(part);
        // Each level the user's alone whatever the umask: XDG makes missing
        // data folders 0700. One every user reads gets its bits explicitly:
        // the program runs with the umask 077.
        const bool made = ::mkdirat(at.Fd(), name.constData(), 0700) == 0;
        if (!made && errno != EEXIST) {
            TFolder failed;
            failed.take(-1, errno, path);
            return failed;
        }
        TFolder next = at.Sub(part, true);
        if (made && mode != 0700 && next.IsOpen())
            ::fchmod(next.Fd(), mode);
        at = std::move(next);
    }
    if (at.IsOpen())
        at.rename(path);
    return at;
}

void KeepFolderPrivate(const TFolder &Held)
{
    // A folder a link leads to may serve the user for more than the program.
    struct stat st {};
    if (!Held.IsOpen() || Held.ThroughLink() || ::fstat(Held.Fd(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || !(st.st_mode & (S_IRWXG | S_IRWXO)))
        return;
    ::fchmod(Held.Fd(), st.st_mode & ~mode_t(S_IRWXG | S_IRWXO) & 07777);
}

namespace {
// The program's names in a folder of kind Where that is not listed: those
// with no text of their own ('#' as 0 to 5), each with its database's side
// files.
QList<QByteArray> namesToLookAt(TNameFolder Where)
{
    QList<QByteArray> names;
    for (const TProgramNameRow &row : ProgramNameRows()) {
        const QByteArray pattern(row.Pattern);
        if (!(row.Folders & Where) || pattern.contains('*'))
            continue;
        for (int n = 0; n < (pattern.contains('#') ? 6 : 1); ++n) {
            const QByteArray name = QByteArray(pattern).replace('#', QByteArray::number(n));
            names << name << name + "-journal" << name + "-wal" << name + "-shm";
        }
    }
    return names;
}
} // namespace

QList<QByteArray> KeepFilesPrivate(int DirFd, TNameFolder Where, bool List)
{
    QList<QByteArray> left;
    if (DirFd < 0)
        return left;
    bool listed = false;
    QList<QByteArray> names = List ? NamesAt(DirFd, &listed) : QList<QByteArray>();
    if (!listed)
        names = namesToLookAt(Where);
    const uid_t me = ::geteuid();
    for (const QByteArray &name : names) {
        // What a report script names in tmp is the script's to keep as it
        // likes; a lock is whichever program's holds it, and holds no data.
        const TProgramNameRow *row = ProgramNameRowOf(Where, QFile::decodeName(name));
        struct stat st {};
        if (!row || row->Whose == TWhose::ScriptNamed || row->Whose == TWhose::WorkFolder || row->Whose == TWhose::Lock ||
            ::fstatat(DirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != me || !(st.st_mode & (S_IRWXG | S_IRWXO)))
            continue;
        // A path descriptor opens nothing, and is of the entry itself: a
        // link or a pipe put at the name meanwhile is seen as such.
        const int fd = ::openat(DirFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat now {};
        if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_uid == me && SameEntry(now, st)) {
            // The mode of a file with a second name is the other name's too:
            // a file of the user's elsewhere, or one another user linked here.
            if (now.st_nlink > 1)
                left << name;
            else
                ::chmod(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                        now.st_mode & ~mode_t(S_IRWXG | S_IRWXO) & 07777);
        }
        ::close(fd);
    }
    return left;
}
