#include "foundation/UserFolderFacts.h"
#include "foundation/ProgramNames.h"
#include "foundation/UserHome.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr TNameFolder kFolderBits[] = {InDocuments, InTemp, InBackup};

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
    case TProgramName::SerialNumbers:
    case TProgramName::ScriptMenu:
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

// The records at In (a folder's name and "/", or nothing: the folder
// itself) in the folder open at DirFd, looked at without opening them.
void seeRecords(int DirFd, const QByteArray &In, TFolderFact &F)
{
    const QByteArray records = QFile::encodeName(ProgramFileName(TProgramName::Records));
    struct stat st {};
    F.Records = UsersOwnFileAt(DirFd, QByteArray(In + records).constData(), &st);
    F.RecordsMark = F.Records ? QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino)) : QString();
    F.RecordsMissing = ::fstatat(DirFd, QByteArray(In + records).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    const QByteArray kept = QFile::encodeName(ProgramFileName(TProgramName::RestoreKept)) + '/' + records;
    F.KeptRecords = UsersOwnFileAt(DirFd, QByteArray(In + kept).constData());
}

// What the folder held as Held (Name in the folder open at DirFd) is.
TFolderFact heldFact(const TFolder &Held, int DirFd, int Index)
{
    TFolderFact f;
    const QByteArray name(UserFolderNames[size_t(Index)]);
    if (!Held.IsOpen()) {
        struct stat link {};
        if (Held.LinkRefused()) {
            // Whoever's link it is: another user's, root's, or the user's
            // own whose way others may change.
            f.Stands = TFolderFact::Link;
            f.LinkOwner = ::fstatat(DirFd, name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 ? link.st_uid : 0;
            f.Way.Folder = Held.LinkWayOpen();
        } else {
            f.Stands = TFolderFact::NotMade;
            f.Error = Held.Error();
        }
        return f;
    }
    f.Stands = TFolderFact::Held;
    struct stat st {};
    f.Own = ::fstat(Held.Fd(), &st) == 0 && st.st_uid == ::geteuid();
    f.Way = OpenWayOf(Held, TJudged::HoldsAndMade, TWhoElse::MayAdd);
    f.Writable = ::faccessat(Held.Fd(), ".", W_OK | X_OK, 0) == 0;
    seeRecords(Held.Fd(), QByteArray(), f);
    // The sticky bit keeps the user from removing another's file only in a
    // folder that is not the user's.
    if (foreignFileIn(Held.Fd(), kFolderBits[Index], f.ForeignFile, f.ForeignOwner))
        f.ForeignRemovable = f.Writable && (!(st.st_mode & S_ISVTX) || f.Own || ::geteuid() == 0);
    return f;
}

// Name in the folder open at DirFd, looked at without opening it: a folder
// (its owner, and who else may make an entry in it by its mode), and the
// records in it where it is the documents folder.
TFolderFact seenFact(int DirFd, int Index, const QString &Path)
{
    TFolderFact f;
    const QByteArray name(UserFolderNames[size_t(Index)]);
    struct stat st {};
    if (::fstatat(DirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
        return f;
    f.Stands = TFolderFact::Seen;
    f.Own = st.st_uid == ::geteuid();
    f.Way.By = WhoElseMayAdd(st);
    f.Way.Adds = true;
    f.Way.Folder = Path;
    f.Way.FolderOwner = st.st_uid;
    f.Way.Sticky = st.st_mode & S_ISVTX;
    if (Index == 0)
        seeRecords(DirFd, name + '/', f);
    return f;
}

// The folders beside the program: of the owner's, each made where missing
// and held; of another user's, only looked at.
void gatherBeside(TFolderFacts &F, bool Hold)
{
    const TFolder program = Hold ? TFolder::Hold(F.Program) : TFolder();
    struct stat st {};
    F.Owner = program.IsOpen() && ::fstat(program.Fd(), &st) == 0 && st.st_uid == ::geteuid();
    if (!program.IsOpen())
        return;
    // What lets another user change all that the program folder holds.
    F.Above = OpenWayOf(program, TJudged::Holds);
    for (int i = 0; i < 3; ++i) {
        const QString path = UserFolderIn(F.Program, i);
        TFolderFact &f = F.Beside[size_t(i)];
        if (!F.Owner) {
            f = seenFact(program.Fd(), i, path);
            continue;
        }
        const char *name = UserFolderNames[size_t(i)];
        struct stat at {};
        // Made where nothing stands, the user's alone.
        if (::fstatat(program.Fd(), name, &at, AT_SYMLINK_NOFOLLOW) != 0 &&
            (errno != ENOENT || (::mkdirat(program.Fd(), name, 0700) != 0 && errno != EEXIST))) {
            f.Stands = TFolderFact::NotMade;
            f.Error = errno;
            continue;
        }
        f = heldFact(ProgramFolder(path), program.Fd(), i);
    }
}

// The data folder's, made where missing and held where InData marks them;
// the others only looked at, for the user's other records and archives.
void gatherData(TFolderFacts &F, const std::array<bool, 3> &InData)
{
    const bool any = InData[0] || InData[1] || InData[2];
    if (any)
        MakeOwnFolder(F.Data);
    const TFolder data = TFolder::Hold(F.Data);
    if (data.LinkRefused()) {
        struct stat link {};
        F.DataLink = F.Data;
        F.DataLinkOwner = ::lstat(QFile::encodeName(F.Data.chopped(1)).constData(), &link) == 0 ? link.st_uid : 0;
        F.DataLinkWay = data.LinkWayOpen();
        return;
    }
    if (!data.IsOpen())
        return;
    F.DataWay = OpenWayOf(data, TJudged::HoldsAndMade, TWhoElse::MayAdd);
    // One an earlier version made 0755 is the user's alone from now on; one
    // others may change stays as judged, as the start says it.
    if (!F.DataWay)
        KeepFolderPrivate(data);
    for (int i = 0; i < 3; ++i) {
        TFolderFact &f = F.InData[size_t(i)];
        const char *name = UserFolderNames[size_t(i)];
        if (!InData[size_t(i)]) {
            // Only the records and the backup folder of the other place count.
            if (i == 1)
                continue;
            f = seenFact(data.Fd(), i, UserFolderIn(F.Data, i));
            if (f.Stands == TFolderFact::Seen && i == 2)
                f.Way = OpenWayOf(data.Sub(QLatin1String(name), true), TJudged::HoldsAndMade, TWhoElse::MayAdd);
            continue;
        }
        if (!F.DataWay && ::mkdirat(data.Fd(), name, 0700) != 0 && errno != EEXIST) {
            f.Stands = TFolderFact::NotMade;
            f.Error = errno;
            continue;
        }
        f = heldFact(ProgramFolder(UserFolderIn(F.Data, i)), data.Fd(), i);
    }
}

// The names of the users and groups F speaks of, for its words.
void nameEveryone(TFolderFacts &F)
{
    const auto user = [&F](uid_t Uid) {
        const QString name = UserName(Uid);
        if (name != QString::number(Uid))
            F.UserNames.insert(Uid, name);
    };
    const auto way = [&](const TOpenWay &Way) {
        user(Way.User);
        const QString group = GroupName(Way.Group);
        if (group != QString::number(Way.Group))
            F.GroupNames.insert(Way.Group, group);
    };
    way(F.Above);
    way(F.DataWay);
    way(F.NoDataWay);
    user(F.NoDataOwner);
    user(F.DataLinkOwner);
    for (const auto *facts : {&F.Beside, &F.InData})
        for (const TFolderFact &f : *facts) {
            way(f.Way);
            user(f.LinkOwner);
            user(f.ForeignOwner);
        }
}
} // namespace

TDataPlace UserDataPlace()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    return TDataPlace{QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath(),
                      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

TFolderFacts GatherFolderFacts(const TFolderChoiceIn &In)
{
    TFolderFacts f;
    f.User = ::geteuid();
    f.Program = SlashedFolder(In.Program);
    f.Installed = In.Installed;
    // As the system finds it, as the folders the words name are found.
    const QString ownHome = In.Home.isEmpty() ? QString() : QFileInfo(In.Home).canonicalFilePath();
    f.Home = ownHome.isEmpty() ? QString() : SlashedFolder(ownHome);
    f.ProgramThere = !f.Program.isEmpty() && QFileInfo(f.Program).isDir();
    // Only in a home of the user's own; else the start says whose it is,
    // or who else may change it. A folder of the user's that others may
    // change, itself or on its way (no link), keeps its data folder, judged
    // and named as the data folder is, with what to do; but a sticky one
    // everyone may add to (as /tmp) is no one's home.
    const TPlace home = JudgePlace(In.Place.Home);
    const bool usersOpen = home.Owner == f.User && home.Way && !home.Link && !(home.Way.Adds && home.Way.Sticky);
    if ((home.Is == TPlaceIs::Own || usersOpen) && QDir::cleanPath(In.Place.Home) != QStringLiteral("/") &&
        !In.Place.Data.isEmpty()) {
        f.Data = SlashedFolder(In.Place.Data);
    } else if (!home.Folder.isEmpty() && home.Owner != f.User && !home.Way) {
        f.NoData = home.Folder;
        f.NoDataOwner = home.Owner;
    } else {
        f.NoDataWay = home.Way;
    }
    if (f.ProgramThere) {
        // An installed program's folder is never the user's to use, with
        // or without a data folder of the user's.
        gatherBeside(f, !f.Installed);
        if (!f.Data.isEmpty())
            gatherData(f, FoldersInData(f));
    }
    nameEveryone(f);
    return f;
}
