#include "foundation/UserFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/ProgramNames.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char *kFolderNames[] = {"Documents", "tmp", "Backup"};
constexpr TNameFolder kFolderBits[] = {InDocuments, InTemp, InBackup};

QString slashed(const QString &Dir)
{
    if (Dir.isEmpty())
        return Dir;
    QString d = QDir::cleanPath(QDir::fromNativeSeparators(Dir));
    if (!d.endsWith(u'/'))
        d += u'/';
    return d;
}

// The path the system gives the folder open at Fd, ending with "/".
QString pathAtFd(int Fd)
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(Fd)).constData(), path, sizeof path);
    return n > 0 && n < ssize_t(sizeof path) ? slashed(QFile::decodeName(QByteArray(path, qsizetype(n)))) : QString();
}

// Makes Name in the folder open at DirFd where nothing stands there: the
// owner's write bit only, whatever the umask's group bit. errno where it
// could not be made (0 when it stood there already).
int makeFolderAt(int DirFd, const char *Name)
{
    if (::mkdirat(DirFd, Name, 0755) == 0)
        return 0;
    return errno == EEXIST ? 0 : errno;
}

// Whether the program takes the file at a name of Row as the user's own:
// the records, the word base and what it reads back as the user's.
bool takenAsUsers(const TProgramNameRow &Row)
{
    switch (Row.Id) {
    case TProgramName::Records:
    case TProgramName::WordBase:
    case TProgramName::Groups:
    case TProgramName::SysOpSet:
    case TProgramName::MpOpSet:
    case TProgramName::LegacySysOp:
    case TProgramName::WindowPositions:
    case TProgramName::Version:
    case TProgramName::SearchHistory:
    case TProgramName::MachineId:
    case TProgramName::DateList:
    case TProgramName::GoogleDriveSignIn:
    case TProgramName::OneDriveSignIn:
    case TProgramName::DropBoxSignIn:
        return true;
    default:
        return false;
    }
}

// Whether what St describes at a name of Row is another user's: the
// records and the word base only as the user's, the rest as root's too.
bool foreignAt(const TProgramNameRow &Row, const struct stat &St)
{
    if (Row.Id == TProgramName::Records || Row.Id == TProgramName::WordBase)
        return St.st_uid != ::geteuid();
    return !OwnStep(St.st_uid);
}

// Another user's entry at a name in the folder open at Fd that the program
// takes as the user's (Where: which of its folders this is): its name and
// owner. Listed where the user may list it, else each such name looked at.
bool foreignFileIn(int Fd, TNameFolder Where, QString &Name, uid_t &Owner)
{
    const auto check = [&](const QByteArray &Entry) {
        const QString name = QFile::decodeName(Entry);
        const TProgramNameRow *row = ProgramNameRowOf(Where, name);
        struct stat st {};
        if (!row || !takenAsUsers(*row) || ::fstatat(Fd, Entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !foreignAt(*row, st))
            return false;
        Name = name;
        Owner = st.st_uid;
        return true;
    };
    const int listFd = ::openat(Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd >= 0) {
        DIR *dir = ::fdopendir(listFd);
        if (!dir) {
            ::close(listFd);
        } else {
            bool found = false;
            while (const dirent *e = ::readdir(dir))
                if (check(QByteArray(e->d_name)) && (found = true))
                    break;
            ::closedir(dir);
            return found;
        }
    }
    // A folder the user may write but not list: the program's names in it.
    for (const TProgramNameRow &row : ProgramNameRows()) {
        if (!(row.Folders & Where) || !takenAsUsers(row) || std::strchr(row.Pattern, '*'))
            continue;
        const QByteArray pattern(row.Pattern);
        const int numbers = pattern.contains('#') ? 6 : 1;
        for (int n = 0; n < numbers; ++n)
            if (check(QByteArray(pattern).replace('#', QByteArray::number(n))))
                return true;
    }
    return false;
}

// Whether the folder Name beside the program serves its owner: held, no
// other user may change it, the user may write it (or it is the user's own
// documents folder holding records on a disk that takes no writes), and no
// other user's file stands at a name the program takes as the user's. Why it
// does not in P.
bool serves(const TFolder &Program, int Index, TPassedOverFolder &P)
{
    const char *name = kFolderNames[Index];
    struct stat st {};
    if (::fstatat(Program.Fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        P.Error = errno == ENOENT ? makeFolderAt(Program.Fd(), name) : errno;
        if (P.Error != 0) {
            P.Why = TPassedOver::NotMade;
            return false;
        }
    }
    const TFolder &held = ProgramFolder(P.Folder);
    if (!held.IsOpen()) {
        if (held.LinkRefused()) {
            // Whoever's link it is: another user's, root's, or the user's
            // own whose way others may change.
            struct stat link {};
            P.Why = TPassedOver::Link;
            P.LinkOwner = ::fstatat(Program.Fd(), name, &link, AT_SYMLINK_NOFOLLOW) == 0 ? link.st_uid : 0;
            P.Way.Folder = held.LinkWayOpen();
        } else {
            P.Why = TPassedOver::NotMade;
            P.Error = held.Error();
        }
        return false;
    }
    P.Way = OpenWayOf(held);
    if (P.Way) {
        P.Why = TPassedOver::Way;
        return false;
    }
    struct stat folder {};
    const bool writable = ::faccessat(held.Fd(), ".", W_OK | X_OK, 0) == 0;
    if (!writable && !(Index == 0 && ::fstat(held.Fd(), &folder) == 0 && folder.st_uid == ::geteuid() &&
                       (UsersOwnFileAt(held, "VadBir.sqlite") || UsersOwnFileAt(held, "RestoreKept/VadBir.sqlite")))) {
        P.Why = TPassedOver::NotWritable;
        return false;
    }
    if (foreignFileIn(held.Fd(), kFolderBits[Index], P.File, P.FileOwner)) {
        P.Why = TPassedOver::ForeignFile;
        return false;
    }
    return true;
}

// The folder at Path (ending with "/") held, where it is the user's own and
// no other user may change it; not open otherwise.
TFolder ownSafeFolder(const QString &Path)
{
    TFolder f = TFolder::Hold(Path);
    struct stat st {};
    if (!f.IsOpen() || ::fstat(f.Fd(), &st) != 0 || st.st_uid != ::geteuid() || OpenWayOf(f))
        return TFolder();
    return f;
}

// The folders of the user's data folder that InData marks, made where
// missing and held; those another user may change, or reached through a
// link at the data folder's name that is not the user's own, noted closed.
void holdInData(TFolderChoice &C, const bool InData[3])
{
    const QString &data = C.Data;
    VadCreateDir(data);
    const TFolder dataFolder = TFolder::Hold(data);
    TClosedFolders linked;
    if (dataFolder.LinkRefused()) {
        struct stat link {};
        linked.Link = data;
        linked.LinkOwner = ::lstat(QFile::encodeName(data.chopped(1)).constData(), &link) == 0 ? link.st_uid : 0;
        linked.Way.Folder = dataFolder.LinkWayOpen();
    }
    // Where the data folder itself or its way is open, each folder in it is
    // closed for that one reason.
    const TOpenWay whole = OpenWayOf(dataFolder);
    QString *const paths[] = {&C.Docs, &C.Temp, &C.Backup};
    for (int i = 0; i < 3; ++i) {
        if (!InData[i])
            continue;
        const QString path = data + QLatin1String(kFolderNames[i]) + u'/';
        *paths[i] = path;
        if (!linked.Link.isEmpty()) {
            linked.Folders << path;
            continue;
        }
        if (dataFolder.IsOpen() && !whole)
            makeFolderAt(dataFolder.Fd(), kFolderNames[i]);
        const TFolder &held = ProgramFolder(path);
        if (!held.IsOpen() && !whole)
            continue;
        const TOpenWay way = whole ? whole : OpenWayOf(held);
        if (!way)
            continue;
        auto same = std::find_if(C.Closed.begin(), C.Closed.end(), [&way](const TClosedFolders &F) {
            return F.Way.By == way.By && F.Way.Folder == way.Folder && F.Way.User == way.User &&
                   F.Way.Group == way.Group;
        });
        if (same == C.Closed.end()) {
            C.Closed << TClosedFolders{way, {}, 0, {}, false};
            same = C.Closed.end() - 1;
        }
        same->Folders << path;
    }
    if (!linked.Folders.isEmpty())
        C.Closed << linked;
    for (TClosedFolders &closed : C.Closed)
        closed.Records = closed.Folders.contains(data + QStringLiteral("Documents/"));
}
} // namespace

bool UsersOwnFileAt(const TFolder &Folder, const char *Name)
{
    struct stat st {};
    return Folder.IsOpen() && ::fstatat(Folder.Fd(), Name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

TOpenWay OpenWayOf(const TFolder &Folder, TJudged What)
{
    TOpenWay way;
    int at = Folder.IsOpen() ? ::openat(Folder.Fd(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    TJudged judged = What;
    while (at >= 0) {
        struct stat st {};
        if (::fstat(at, &st) != 0)
            break;
        static_cast<TRenamer &>(way) = WhoElseMayRenameAt(at, st, std::exchange(judged, TJudged::Holds));
        if (way) {
            way.Folder = pathAtFd(at);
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
                way.Inherited = pathAtFd(up);
        }
        if (up >= 0)
            ::close(up);
    }
    if (at >= 0)
        ::close(at);
    return way;
}

TFolderChoice ChooseUserFolders(const TFolderChoiceIn &In)
{
    TFolderChoice c;
    const QString program = slashed(In.Program);
    const QString data = slashed(In.Data);
    c.Program = program;
    c.Data = data;
    c.Installed = In.Installed && !data.isEmpty();
    QString *const paths[] = {&c.Docs, &c.Temp, &c.Backup};
    for (int i = 0; i < 3; ++i)
        *paths[i] = program + QLatin1String(kFolderNames[i]) + u'/';
    // Nothing is made for a program folder that is not there.
    if (program.isEmpty() || !QFileInfo(program).isDir())
        return c;
    bool inData[3] = {true, true, true};
    // The program folder as every folder is held: a link at its name only
    // where it and what it leads to are the user's own.
    const TFolder beside = c.Installed ? TFolder() : TFolder::Hold(program);
    struct stat programSt {};
    c.Owner = beside.IsOpen() && ::fstat(beside.Fd(), &programSt) == 0 && programSt.st_uid == ::geteuid();
    if (c.Owner) {
        // What lets another user change all that the program folder holds.
        const TOpenWay above = OpenWayOf(beside, TJudged::Holds);
        for (int i = 0; i < 3; ++i) {
            TPassedOverFolder p;
            p.Folder = *paths[i];
            p.Instead = data + QLatin1String(kFolderNames[i]) + u'/';
            if (above) {
                p.Why = TPassedOver::Way;
                p.Way = above;
            } else if (serves(beside, i, p)) {
                inData[i] = false;
                continue;
            }
            // Without a data folder, the one beside the program as it is.
            if (data.isEmpty()) {
                inData[i] = false;
                continue;
            }
            c.Passed << p;
        }
    } else if (data.isEmpty()) {
        // Another user's program and no folder of the user's own: none serves.
        TClosedFolders none;
        for (QString *p : paths)
            none.Folders << *p;
        none.Records = true;
        c.Closed << none;
        return c;
    }
    if (inData[0] || inData[1] || inData[2])
        holdInData(c, inData);
    // The other place's records and archives, where the user keeps a set
    // of the own there too: the data folder's beside the program's in use;
    // beside the program, the owner's passed over, or a set an earlier
    // version kept there for a user who does not own the program folder.
    if (!c.Installed && !data.isEmpty()) {
        if (inData[0]) {
            const TFolder docs = beside.IsOpen() ? beside.Sub(QStringLiteral("Documents"), true) : TFolder();
            if (UsersOwnFileAt(docs, "VadBir.sqlite"))
                c.OtherDocs = program + QStringLiteral("Documents/");
        } else if (UsersOwnFileAt(TFolder::Hold(data + QStringLiteral("Documents/")), "VadBir.sqlite")) {
            // Named wherever it stands, a data folder others may change too.
            c.OtherDocs = data + QStringLiteral("Documents/");
        }
        if (inData[2]) {
            const TFolder backup = beside.IsOpen() ? beside.Sub(QStringLiteral("Backup"), true) : TFolder();
            if (backup.IsOpen() && !OpenWayOf(backup))
                c.OtherBackup = program + QStringLiteral("Backup/");
        } else if (ownSafeFolder(data + QStringLiteral("Backup/")).IsOpen()) {
            c.OtherBackup = data + QStringLiteral("Backup/");
        }
    }
    return c;
}
