#include "core/RestoreJournal.h"

#include "core/DBFiles.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

std::function<void(int Step)> RestoreStepHook;

namespace {

// A journal names each file by its identity on the disk; one of the earlier
// version ("VelmoraRestore 1") by its name alone, its moves never exchanges.
const QByteArray kJournalStem = "VelmoraRestore ";
const QByteArray kJournalHead = kJournalStem + "2";
const QByteArray kEarlierJournalHead = kJournalStem + "1";
const QByteArray kForward = "forward";
const QByteArray kBack = "back";
const QByteArray kDone = "done";
// A journal or a note is a few lines; anything longer is none of ours.
constexpr qint64 kSmallFileMax = 32 * 1024;
const QString kNoteFile = QStringLiteral("Restore.note");
const QString kJournalAsideStem = QStringLiteral("Restore_unreadable");
const QString kJournalAsideExt = QStringLiteral(".journal");
const QString kStagingInDated = QStringLiteral("RestoreStaging");

// The notes a start may keep; the ones whose first value is a path are told
// only while that path exists.
const QStringList kNoteKeys{QStringLiteral("RestoreFinished"),         QStringLiteral("RestoreUndone"),
                            QStringLiteral("RestoreJournalSetAside"),  QStringLiteral("RestoreJournalUnreadable"),
                            QStringLiteral("RestoreKeptPutBack"),      QStringLiteral("RestoreFilesWait"),
                            QStringLiteral("RestoreStagedWait"),       QStringLiteral("DBSideFileAside"),
                            QStringLiteral("WorkFolderAside"),         QStringLiteral("WorkNameAside")};
const QStringList kPathNoteKeys{QStringLiteral("RestoreJournalSetAside"), QStringLiteral("RestoreJournalUnreadable"),
                                QStringLiteral("RestoreFilesWait"), QStringLiteral("RestoreStagedWait")};

int StepCount = 0;

void step()
{
    if (RestoreStepHook)
        RestoreStepHook(StepCount);
    ++StepCount;
}

QByteArray pathBytes(QString Path)
{
    // A trailing separator would make the system follow a link.
    while (Path.size() > 1 && Path.endsWith(u'/'))
        Path.chop(1);
    return QFile::encodeName(Path);
}

enum class TEntry { None, File, Folder, Link, Other };

// What stands at Name in the folder open at DirFd (AT_FDCWD: Name is a
// path), a link not followed.
TEntry entryAt(int DirFd, const QByteArray &Name, struct stat &St)
{
    if ((DirFd < 0 && DirFd != AT_FDCWD) || ::fstatat(DirFd, Name.constData(), &St, AT_SYMLINK_NOFOLLOW) != 0)
        return TEntry::None;
    if (S_ISLNK(St.st_mode))
        return TEntry::Link;
    if (S_ISREG(St.st_mode))
        return TEntry::File;
    if (S_ISDIR(St.st_mode))
        return TEntry::Folder;
    return TEntry::Other;
}

// What stands at Path itself, a link not followed.
TEntry entryKind(const QString &Path)
{
    struct stat st;
    return entryAt(AT_FDCWD, pathBytes(Path), st);
}

// The folder a path names and its last part; the trailing separator dropped.
std::pair<QString, QByteArray> splitPath(const QString &Path)
{
    const QByteArray p = pathBytes(Path);
    const qsizetype slash = p.lastIndexOf('/');
    if (slash < 0)
        return {QStringLiteral("."), p};
    return {QFile::decodeName(slash == 0 ? QByteArray("/") : p.left(slash)), p.mid(slash + 1)};
}

// Data (a file) or names (a folder) reach the disk; links are not followed.
void syncPath(const QString &Path, bool Folder)
{
    const int fd = ::open(pathBytes(Path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (Folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A small file of the user's own read whole, as the seam reads (no link, no
// pipe waited on, this user's, one name, writable by no one else): a journal
// or a note stands for what the user's restore did. False for anything else
// or past the cap.
bool readSmallFile(const QString &Path, QByteArray &Out)
{
    Out.clear();
    return ReadFolderFile(FolderOfPath(Path), NameOfPath(Path), kSmallFileMax, Out, TTrust::OwnFile) ==
           TNameRead::Read;
}

// Something of another user's stands at Path (a link not followed).
bool othersAt(const QString &Path)
{
    struct stat st {};
    return ::lstat(pathBytes(Path).constData(), &st) == 0 && st.st_uid != ::geteuid();
}

// Something of this user's stands at Path (a link not followed).
bool mineAt(const QString &Path)
{
    struct stat st {};
    return ::lstat(pathBytes(Path).constData(), &st) == 0 && st.st_uid == ::geteuid();
}

// Another user's entry at a restore's own name (the journal, the note) stands
// for nothing the user did: it goes aside as itself where the folder lets the
// user rename it. False when it stays.
bool setAsideOthers(const QString &Path)
{
    return !othersAt(Path) || !SetAsideAsItself(Path).isEmpty();
}

// The notes of this run a note file could not keep (another user's file at
// its name, a folder that takes no writes), by folder.
QHash<QString, QList<QByteArray>> &runNotes()
{
    static QHash<QString, QList<QByteArray>> notes;
    return notes;
}

QString native(const QString &Path);

// The interface's words for Key naming the files Paths, and, where the system
// gave a cause the interface has words for (SysError), that cause.
QString said(const char *Key, const QStringList &Paths, int SysError = 0)
{
    std::vector<TFormatArg> args;
    for (const QString &p : Paths)
        args.emplace_back(native(p));
    QString text = VadFormat(Translate(QLatin1String(Key)), args.data(), int(args.size()));
    if (const QString why = WriteErrorText(SysError); !why.isEmpty())
        text += u'\n' + why;
    return text;
}

// A database moves settled, alone, to a name no side file stands beside.
bool isDatabaseName(const QString &Path) { return Path.endsWith(QStringLiteral(".sqlite")); }

// Whose entry stands at Path (a link not followed), as the system names them.
QString ownerAt(const QString &Path)
{
    struct stat st {};
    return ::lstat(pathBytes(Path).constData(), &st) == 0 ? UserName(st.st_uid) : QString();
}

// Why the database File could not be settled before it moves, in the
// interface's words: another user's side file beside it, named with its
// owner and what to do; else a save left unfinished.
QString unsettledError(const QString &File)
{
    const QList<TNotTakenDBSide> sides = NotTakenDBSides(File);
    if (sides.isEmpty())
        return said("RestoreDBUnsettled", {File});
    const TNotTakenDBSide &side = sides.first();
    return side.SecondName ? VadFormat(Translate(QStringLiteral("DBFileSecondName")), {native(side.Side)})
                           : VadFormat(Translate(QStringLiteral("RestoreSideForeign")),
                                       {native(side.Side), native(File), side.Owner});
}

// Moves whatever stands at From (a link as itself) to To.
bool move(const QString &From, const QString &To, QString &Error)
{
    step();
    if (isDatabaseName(From) && entryKind(From) == TEntry::File) {
        if (!SettleDB(From)) {
            Error = unsettledError(From);
            return false;
        }
        // Its own words name no file as the user knows it.
        QString moveError;
        if (MoveDB(From, To, moveError))
            return true;
    } else if (RenameNoReplace(FolderOfPath(From), NameOfPath(From), FolderOfPath(To), NameOfPath(To))) {
        return true;
    }
    const int error = errno;
    Error = said("RestoreMoveFailed", {From, To}, error);
    return false;
}

// Writes a small file whole and flushed; whatever stands at the name (a link,
// a pipe, a device) is replaced as itself, never written through.
bool writeSmallFile(const QString &Path, const QByteArray &Text, QString &Error)
{
    if (VadWriteFile(FolderOfPath(Path), NameOfPath(Path), Text, 0600))
        return true;
    const int error = errno;
    Error = said("RestoreWriteFailed", {Path}, error);
    return false;
}

// A free name Dir + Stem + Ext, then Stem_2, Stem_3, ...
QString freeName(const QString &Dir, const QString &Stem, const QString &Ext)
{
    QString p = Dir + Stem + Ext;
    for (int n = 2; entryKind(p) != TEntry::None; ++n)
        p = Dir + Stem + u'_' + QString::number(n) + Ext;
    return p;
}

// A new dated folder's name for files that wait for the user.
QString datedFolder(const QString &DocDir)
{
    return freeName(DocDir, QStringLiteral("RestoreKept-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                    QString()) + u'/';
}

// As the user knows the path.
QString native(const QString &Path)
{
    QString p = ShownPath(Path).Words();
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return QDir::toNativeSeparators(p);
}

enum class TState { Forward, Back, Done };

struct TJournal {
    TState State = TState::Forward;
    QString Source;
    QStringList Files;
    QList<bool> Had;    // a current file stood under the name when the swap began
    QList<ino_t> New;   // each new file, as it was staged
    QList<ino_t> Old;   // what stood at each name (0: nothing)
    bool Earlier = false; // of the earlier version: names alone
};

bool writeJournal(const QString &DocDir, const TJournal &J, QString &Error)
{
    const QByteArray state = J.State == TState::Forward ? kForward : J.State == TState::Back ? kBack : kDone;
    QByteArray text = kJournalHead + '\n' + state + '\n' + QUrl::toPercentEncoding(J.Source) + '\n';
    for (int i = 0; i < J.Files.size(); ++i)
        text += J.Files[i].toUtf8() + (J.Had[i] ? " 1 " : " 0 ") + QByteArray::number(quint64(J.New[i])) + ' ' +
                QByteArray::number(quint64(J.Old[i])) + '\n';
    step();
    if (!writeSmallFile(RestoreJournalFile(DocDir), text, Error))
        return false;
    syncPath(DocDir, true);
    return true;
}

bool readJournal(const QString &DocDir, TJournal &J)
{
    QByteArray text;
    if (!readSmallFile(RestoreJournalFile(DocDir), text))
        return false;
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 4 || (lines[0] != kJournalHead && lines[0] != kEarlierJournalHead))
        return false;
    J.Earlier = lines[0] == kEarlierJournalHead;
    if (lines[1] == kForward)
        J.State = TState::Forward;
    else if (lines[1] == kBack)
        J.State = TState::Back;
    else if (lines[1] == kDone)
        J.State = TState::Done;
    else
        return false;
    J.Source = QUrl::fromPercentEncoding(lines[2]);
    for (int i = 3; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> parts = lines[i].split(' ');
        if (parts.size() != (J.Earlier ? 2 : 4) || (parts[1] != "0" && parts[1] != "1"))
            return false;
        bool newOk = J.Earlier, oldOk = J.Earlier;
        const ino_t made = J.Earlier ? 0 : ino_t(parts[2].toULongLong(&newOk));
        const ino_t stood = J.Earlier ? 0 : ino_t(parts[3].toULongLong(&oldOk));
        const QString name = QString::fromUtf8(parts[0]);
        if (!IsRestoreSetFile(name) || J.Files.contains(name) || !newOk || !oldOk)
            return false;
        J.Files << name;
        J.Had << (parts[1] == "1");
        J.New << made;
        J.Old << stood;
    }
    return !J.Files.isEmpty();
}

// What stands at a name: its identity on the disk, a link not followed.
struct TAt {
    TEntry Kind = TEntry::None;
    ino_t Ino = 0;
    bool Stands() const { return Kind != TEntry::None; }
    bool Is(ino_t Id) const { return Stands() && Ino == Id; }
};

TAt entryOf(const QString &Path)
{
    struct stat st {};
    const TEntry kind = entryAt(AT_FDCWD, pathBytes(Path), st);
    return {kind, kind == TEntry::None ? ino_t(0) : st.st_ino};
}

// One file of the swap: its name in the documents folder, the staging and
// the kept folder, and what stands at each.
struct TPlace {
    QString Doc, Staged, Kept;
    TAt AtDoc, AtStaged, AtKept;
};

TPlace placeOf(const QString &DocDir, const TRestoreFolders &F, const QString &Name)
{
    TPlace p;
    p.Doc = DocDir + Name;
    p.Staged = F.Staging.IsOpen() ? F.Staging.At() + Name : QString();
    p.Kept = F.Kept.IsOpen() ? F.Kept.At() + Name : QString();
    p.AtDoc = entryOf(p.Doc);
    if (!p.Staged.isEmpty())
        p.AtStaged = entryOf(p.Staged);
    if (!p.Kept.isEmpty())
        p.AtKept = entryOf(p.Kept);
    return p;
}

// A journal of the earlier version names no identities: its moves were
// renames alone (what stood at a name to the kept folder, then the new file
// in, and back the same way), so where each file stands tells which it is.
// Its identities are taken so, and written, before anything moves again.
bool takeEarlierIdentities(const QString &DocDir, const TRestoreFolders &F, TJournal &J, QString &Error)
{
    for (int i = 0; i < J.Files.size(); ++i) {
        const TPlace p = placeOf(DocDir, F, J.Files[i]);
        J.New[i] = p.AtStaged.Stands() ? p.AtStaged.Ino : p.AtDoc.Ino;
        J.Old[i] = !J.Had[i]                                ? 0
                   : p.AtKept.Stands()                      ? p.AtKept.Ino
                   : p.AtStaged.Stands() && p.AtDoc.Stands() ? p.AtDoc.Ino
                                                            : 0;
    }
    J.Earlier = false;
    return writeJournal(DocDir, J, Error);
}

// Only a regular file is ever moved in from the staging folder: a link or
// anything else there is refused.
bool stagedIsFile(const TPlace &P, QString &Error)
{
    if (P.AtStaged.Kind == TEntry::File)
        return true;
    Error = said("RestoreStagedNotFile", {P.Staged});
    return false;
}

enum class TSwapped { Done, Unsupported, Failed };

// A puts in place of B and B in place of A in one step: neither name is free
// meanwhile. Unsupported on a disk without the step, nothing changed.
TSwapped exchange(const QString &A, const QString &B, QString &Error)
{
    step();
    bool ok = false;
    int error = 0;
    if (isDatabaseName(B)) {
        // Each database moves settled, alone.
        for (const QString &f : {A, B})
            if (entryKind(f) == TEntry::File && !SettleDB(f)) {
                Error = unsettledError(f);
                return TSwapped::Failed;
            }
        ok = ExchangeDB(A, B);
        error = errno;
    } else {
        const TFolder a = FolderOfPath(A), b = FolderOfPath(B);
        ok = a.IsOpen() && b.IsOpen() &&
             ExchangeAt(a.Fd(), QFile::encodeName(NameOfPath(A)), b.Fd(), QFile::encodeName(NameOfPath(B)));
        error = a.IsOpen() && b.IsOpen() ? errno : EBADF;
    }
    if (ok)
        return TSwapped::Done;
    if (ExchangeUnsupported(error))
        return TSwapped::Unsupported;
    Error = said("RestorePutInPlaceFailed", {A, B}, error);
    return TSwapped::Failed;
}

// On a disk without the exchange: a second name (a hard link, a link as
// itself) for what stands at From, at the free name To, so that it waits
// there while another takes its name. False with errno kept.
bool secondName(const QString &From, const QString &To, QString &Error)
{
    step();
    const TFolder from = FolderOfPath(From), to = FolderOfPath(To);
    if (from.IsOpen() && to.IsOpen() &&
        ::linkat(from.Fd(), QFile::encodeName(NameOfPath(From)).constData(), to.Fd(),
                 QFile::encodeName(NameOfPath(To)).constData(), 0) == 0)
        return true;
    const int error = from.IsOpen() && to.IsOpen() ? errno : EBADF;
    Error = said("RestoreMoveFailed", {From, To}, error);
    errno = error;
    return false;
}

// The disk gives no file a second name (FAT, exFAT: EPERM).
bool linkUnsupported(int Error) { return Error == EPERM || Error == EOPNOTSUPP || Error == ENOSYS; }

// Who besides the user may make an entry in the folder open at Fd. Its
// sticky bit aside: that keeps others from renaming what stands there, not
// from taking a name left free.
TRenamer nameTakersAt(int Fd)
{
    struct stat st {};
    if (::fstat(Fd, &st) != 0) {
        TRenamer r;
        r.By = TRenamers::Others;
        return r;
    }
    st.st_mode &= ~S_ISVTX;
    return WhoElseMayRenameAt(Fd, st);
}

// A name of the set may be left free for a moment in DocDir, between the
// current file's rename away and the new one's rename onto it: no one else
// may make an entry there. False with Error in the interface's words naming
// who may, the folder and what to do.
bool freeNameHarmsNone(const QString &DocDir, QString &Error)
{
    const TFolder docs = FolderAt(DocDir);
    TRenamer takers0;
    if (docs.IsOpen())
        takers0 = nameTakersAt(docs.Fd());
    else
        takers0.By = TRenamers::Others;
    const TRenamers by = takers0.By;
    if (by == TRenamers::None)
        return true;
    QString takers, todo;
    switch (by) {
    case TRenamers::Owner:
        takers = VadFormat(Translate(QStringLiteral("RestoreTakersUser")), {UserName(takers0.User)});
        todo = VadFormat(Translate(QStringLiteral("RestoreTakersTodoOwner")), {UserName(takers0.User)});
        break;
    case TRenamers::ListedUser:
        takers = VadFormat(Translate(QStringLiteral("RestoreTakersUser")), {UserName(takers0.User)});
        todo = Translate(QStringLiteral("RestoreTakersTodoListed"));
        break;
    case TRenamers::ListedGroup:
        takers = VadFormat(Translate(QStringLiteral("RestoreTakersGroup")), {GroupName(takers0.Group)});
        todo = Translate(QStringLiteral("RestoreTakersTodoListed"));
        break;
    case TRenamers::Group:
    case TRenamers::GroupNoMember:
        takers = VadFormat(Translate(QStringLiteral("RestoreTakersGroup")), {GroupName(takers0.Group)});
        todo = Translate(QStringLiteral("RestoreTakersTodoOpen"));
        break;
    default:
        takers = Translate(QStringLiteral("RestoreTakersOthers"));
        todo = Translate(QStringLiteral("RestoreTakersTodoOpen"));
        break;
    }
    Error = VadFormat(Translate(QStringLiteral("RestoreNoExchangeNoLink")), {native(DocDir), takers, todo});
    return false;
}

enum class TKept { Failed, SecondName, Moved };

// On a disk without the exchange, what stands at Name (At) waits at To (what
// stands there: AtTo) before another takes the name: under a second name
// there, unless a cut run gave it that already, so the name stays taken;
// else moved there whole, which frees the name: a folder, which takes no
// second name (no file of the set is a folder), or anything on a disk
// without second names where no one else may take the name meanwhile.
// Failed when To holds something else or the step fails (Error says why
// where the system refused or the folder is shared).
TKept keepAtName(const QString &DocDir, const QString &Name, const TAt &At, const QString &To, const TAt &AtTo,
                 QString &Error)
{
    if (AtTo.Is(At.Ino))
        return TKept::SecondName;
    if (AtTo.Stands())
        return TKept::Failed;
    if (At.Kind != TEntry::Folder) {
        if (secondName(Name, To, Error))
            return TKept::SecondName;
        if (!linkUnsupported(errno) || !freeNameHarmsNone(DocDir, Error))
            return TKept::Failed;
        Error.clear();
    }
    return move(Name, To, Error) ? TKept::Moved : TKept::Failed;
}

// From takes the name To in one rename that replaces what stands there, which
// keeps a second name elsewhere: the name is never free.
bool replace(const QString &From, const QString &To, QString &Error)
{
    step();
    bool ok = false;
    int error = 0;
    if (isDatabaseName(To)) {
        ok = ReplaceDB(From, To);
        error = errno;
    } else {
        const TFolder from = FolderOfPath(From), to = FolderOfPath(To);
        ok = from.IsOpen() && to.IsOpen() &&
             ::renameat(from.Fd(), QFile::encodeName(NameOfPath(From)).constData(), to.Fd(),
                        QFile::encodeName(NameOfPath(To)).constData()) == 0;
        error = from.IsOpen() && to.IsOpen() ? errno : EBADF;
    }
    if (ok)
        return true;
    Error = said("RestorePutInPlaceFailed", {From, To}, error);
    return false;
}

// The second name Path that a file standing at its own name again still has
// (At: what stands at Path) goes; the file stays at its name.
bool dropSecondName(const QString &Path, const TAt &At, QString &Error)
{
    step();
    const TFolder dir = FolderOfPath(Path);
    const QByteArray name = QFile::encodeName(NameOfPath(Path));
    struct stat st {};
    if (dir.IsOpen() && ::fstatat(dir.Fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_ino == At.Ino &&
        st.st_nlink > 1 && ::unlinkat(dir.Fd(), name.constData(), 0) == 0)
        return true;
    Error = said("RestoreFileChanged", {Path});
    return false;
}

// The new file takes the name, never leaving it free: by an exchange, what
// stood there going to the kept folder after; on a disk without the
// exchange, what stands there keeps a second name in the kept folder first,
// then the new file is renamed over the name.
bool moveForwardFile(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, int I, QString &Error)
{
    for (int round = 0; round < 4; ++round) {
        const TPlace p = placeOf(DocDir, F, J.Files[I]);
        if (p.AtDoc.Is(J.New[I])) {
            if (!p.AtStaged.Stands())
                return true;
            // What the new file took the place of waits in the kept folder.
            if (!F.Kept.IsOpen()) {
                Error = said("RestoreFolderGone", {RestoreKeptDir(DocDir)});
                return false;
            }
            if (p.AtKept.Stands() || !move(p.Staged, p.Kept, Error))
                break;
            continue;
        }
        // Nothing stood at a name that took nothing: whatever stands there
        // now is none of the user's to exchange.
        if (!p.AtStaged.Is(J.New[I]) || (!J.Had[I] && p.AtDoc.Stands()))
            break;
        if (!stagedIsFile(p, Error))
            return false;
        if (!p.AtDoc.Stands()) {
            if (!move(p.Staged, p.Doc, Error))
                return false;
            continue;
        }
        const TSwapped x = exchange(p.Staged, p.Doc, Error);
        if (x == TSwapped::Failed)
            return false;
        if (x == TSwapped::Unsupported) {
            if (!F.Kept.IsOpen()) {
                Error = said("RestoreFolderGone", {RestoreKeptDir(DocDir)});
                return false;
            }
            const TKept kept = keepAtName(DocDir, p.Doc, p.AtDoc, p.Kept, p.AtKept, Error);
            if (kept == TKept::Failed)
                break;
            // What went aside whole left the name free: the next round
            // renames the new file onto it.
            if (kept == TKept::SecondName && !replace(p.Staged, p.Doc, Error))
                return false;
        }
    }
    if (Error.isEmpty())
        Error = said("RestoreFileChanged", {DocDir + J.Files[I]});
    return false;
}

// The user's file takes its name back wherever it waits, by an exchange with
// whatever stands there now (the new file, or another that took the name),
// which goes where the new one waited.
bool moveBackFile(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, int I, QString &Error)
{
    const bool had = J.Had[I];
    for (int round = 0; round < 6; ++round) {
        const TPlace p = placeOf(DocDir, F, J.Files[I]);
        if (had && p.AtDoc.Is(J.Old[I])) {
            // A second name a cut run gave it in the kept folder.
            if (p.AtKept.Is(J.Old[I])) {
                if (!dropSecondName(p.Kept, p.AtKept, Error))
                    return false;
                continue;
            }
            if (p.AtKept.Stands() && !p.AtStaged.Stands() && !p.Staged.isEmpty()) {
                if (!move(p.Kept, p.Staged, Error))
                    return false;
                continue;
            }
            return true;
        }
        const QString from = !had                      ? QString()
                             : p.AtKept.Is(J.Old[I])   ? p.Kept
                             : p.AtStaged.Is(J.Old[I]) ? p.Staged
                                                       : QString();
        if (!from.isEmpty()) {
            if (!p.AtDoc.Stands()) {
                if (!move(from, p.Doc, Error))
                    return false;
                continue;
            }
            const TSwapped x = exchange(from, p.Doc, Error);
            if (x == TSwapped::Failed)
                return false;
            if (x == TSwapped::Unsupported) {
                // What stands at the name keeps a second name in the other
                // folder, then the user's file is renamed over it; or it
                // goes there whole and the next round renames the user's
                // file onto the free name.
                const QString to = from == p.Kept ? p.Staged : p.Kept;
                const TKept kept = to.isEmpty() ? TKept::Failed
                                                : keepAtName(DocDir, p.Doc, p.AtDoc, to,
                                                             from == p.Kept ? p.AtStaged : p.AtKept, Error);
                if (kept == TKept::Failed)
                    break;
                if (kept == TKept::SecondName && !replace(from, p.Doc, Error))
                    return false;
            }
            continue;
        }
        if (had)
            break; // the user's file is nowhere
        // The name held nothing: what the restore put there (the new file, or
        // the program's own made of it) goes; another user's stays.
        if (p.AtDoc.Is(J.New[I]) || (p.AtDoc.Stands() && mineAt(p.Doc))) {
            const QString to = !p.Staged.isEmpty() && !p.AtStaged.Stands() ? p.Staged
                               : !p.Kept.isEmpty() && !p.AtKept.Stands()   ? p.Kept
                                                                           : QString();
            if (to.isEmpty() || !move(p.Doc, to, Error))
                break;
            continue;
        }
        return true;
    }
    if (Error.isEmpty())
        Error = said("RestoreFileChanged", {DocDir + J.Files[I]});
    return false;
}

bool moveForward(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, QString &Error)
{
    for (int i = 0; i < J.Files.size(); ++i)
        if (!moveForwardFile(DocDir, F, J, i, Error))
            return false;
    return true;
}

bool moveBack(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, QString &Error)
{
    for (int i = int(J.Files.size()) - 1; i >= 0; --i)
        if (!moveBackFile(DocDir, F, J, i, Error))
            return false;
    return true;
}

// Each new file passes the check where it now stands.
bool checkNewFiles(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, const TRestoreFileCheck &CheckFile,
                   QString &Error)
{
    for (int i = 0; i < J.Files.size(); ++i) {
        const QString &f = J.Files[i];
        const TPlace p = placeOf(DocDir, F, f);
        const bool inPlace = p.AtDoc.Is(J.New[i]);
        if (!inPlace && !p.AtStaged.Is(J.New[i])) {
            Error = said("RestoreFileChanged", {p.Doc});
            return false;
        }
        if (!inPlace && !stagedIsFile(p, Error))
            return false;
        if (!CheckFile)
            continue;
        const QString why = CheckFile(inPlace ? p.Doc : p.Staged, f);
        if (!why.isEmpty()) {
            Error = QStringLiteral("%1: %2").arg(f, why);
            return false;
        }
    }
    return true;
}

void syncFolders(const QString &DocDir, const TRestoreFolders &F)
{
    syncPath(DocDir, true);
    F.Staging.Sync();
    F.Kept.Sync();
}

void removeJournal(const QString &DocDir)
{
    step();
    RemoveRestoreEntry(RestoreJournalFile(DocDir));
    syncPath(DocDir, true);
}

// Whether the disk of the documents folder can put a file at a name with
// no one else taking it meanwhile: by an exchange, else by a second name for
// what stands there and a rename over it, else (FAT, exFAT) by plain renames
// where no one else may make an entry in the folder. Tried on files of the
// staging folder's own (the restore's folders lie on that disk); where none
// serves, Error says why and nothing may move.
bool namesStayTaken(const QString &DocDir, const TRestoreFolder &Staging, QString &Error)
{
    const QByteArray a = ".try-a", b = ".try-b", c = ".try-c";
    // Files that cannot be made are no question of the disk's steps: the
    // moves say what fails.
    bool made = true;
    for (const QByteArray &n : {a, b}) {
        const int fd = CreateNewFileAt(Staging.Fd(), n, 0600);
        made = fd >= 0 && made;
        if (fd >= 0)
            ::close(fd);
    }
    bool ok = true;
    if (made && !ExchangeAt(Staging.Fd(), a, Staging.Fd(), b) && ExchangeUnsupported(errno))
        ok = ::linkat(Staging.Fd(), a.constData(), Staging.Fd(), c.constData(), 0) == 0;
    for (const QByteArray &n : {a, b, c})
        ::unlinkat(Staging.Fd(), n.constData(), 0);
    return ok || freeNameHarmsNone(DocDir, Error);
}

// A complete swap: the journal says so before the kept files go, then goes.
void finishSwap(const QString &DocDir, TRestoreFolders &F, TJournal J)
{
    QString error;
    if (J.State != TState::Done) {
        J.State = TState::Done;
        if (!writeJournal(DocDir, J, error))
            return; // the next start finishes it
    }
    F.Staging.Remove();
    F.Kept.Remove();
    syncPath(DocDir, true);
    removeJournal(DocDir);
}

// An undone swap: every kept file is back, the staged ones are copies.
void dropUndoneSwap(const QString &DocDir, TRestoreFolders &F)
{
    removeJournal(DocDir);
    F.Staging.Remove();
    if (F.Kept.Found() == TRestoreFolder::TFound::Link || F.Kept.Entries().isEmpty())
        F.Kept.Remove();
}

QString noteFile(const QString &DocDir) { return DocDir + kNoteFile; }

QByteArray noteLine(const TRestoreNote &N)
{
    QByteArray line = N.Key.toUtf8();
    for (const QString &a : N.Args)
        line += '\t' + QUrl::toPercentEncoding(a);
    return line;
}

QList<QByteArray> noteLines(const QString &DocDir)
{
    QByteArray text;
    readSmallFile(noteFile(DocDir), text);
    QList<QByteArray> lines;
    for (const QByteArray &l : text.split('\n') + runNotes().value(DocDir))
        if (!l.isEmpty() && !lines.contains(l))
            lines << l;
    return lines;
}

// The outcome is noted before the journal goes, so it outlives a killed start;
// Replaced are notes written earlier that no longer hold.
void addNotes(const QString &DocDir, const QList<TRestoreNote> &Notes, const QList<TRestoreNote> &Replaced = {})
{
    QList<QByteArray> lines = noteLines(DocDir);
    bool changed = false;
    for (const TRestoreNote &n : Replaced)
        changed = lines.removeAll(noteLine(n)) > 0 || changed;
    for (const TRestoreNote &n : Notes) {
        const QByteArray l = noteLine(n);
        if (!lines.contains(l)) {
            lines << l;
            changed = true;
        }
    }
    if (!changed)
        return;
    // The oldest go first should the note ever grow past its cap.
    QByteArray text;
    for (qsizetype i = lines.size() - 1; i >= 0 && text.size() + lines[i].size() + 1 <= kSmallFileMax; --i)
        text.prepend(lines[i] + '\n');
    step();
    QString error;
    // Told at this run at least where the note cannot be kept.
    if (writeSmallFile(noteFile(DocDir), text, error))
        runNotes().remove(DocDir);
    else
        runNotes()[DocDir] = lines;
    syncPath(DocDir, true);
}

// What a salvage does, for the user: each file named by itself (the notes
// name a file only where it then stands, RestoreNotes).
struct TSalvage {
    bool JournalPresent = false;
    QString Dated; // the dated folder, empty when nothing waits
    QString Aside; // the journal set aside when nothing waits
    QStringList PutBack, Waiting, Staged;

    QList<TRestoreNote> notes() const
    {
        QList<TRestoreNote> n;
        if (JournalPresent)
            n << (!Dated.isEmpty() ? TRestoreNote{QStringLiteral("RestoreJournalUnreadable"), {native(Dated)}}
                                   : TRestoreNote{QStringLiteral("RestoreJournalSetAside"), {native(Aside)}});
        if (!PutBack.isEmpty())
            n << TRestoreNote{QStringLiteral("RestoreKeptPutBack"), PutBack};
        if (!Dated.isEmpty() && !Waiting.isEmpty())
            n << TRestoreNote{QStringLiteral("RestoreFilesWait"), QStringList{native(Dated)} + Waiting};
        if (!Dated.isEmpty() && !Staged.isEmpty())
            n << TRestoreNote{QStringLiteral("RestoreStagedWait"), QStringList{native(Dated + kStagingInDated)} + Staged};
        return n;
    }
};

// No journal, or one that cannot be read or carried out. Kept files are the
// user's: one whose name is missing from the folder goes back; the others,
// and the staged files a swap may still need, wait in a dated folder with the
// journal. A journal that nothing waits for any more is set aside. What is
// to be done is noted before the first move, and noted again when a move
// back fails.
void salvage(const QString &DocDir, TRestoreFolders &F, bool JournalPresent)
{
    using TFound = TRestoreFolder::TFound;
    TRestoreFolder &kept = F.Kept;
    TRestoreFolder &staging = F.Staging;
    const QString journal = RestoreJournalFile(DocDir);
    // A link under a folder's name is removed as a link, never looked into.
    if (kept.Found() == TFound::Link)
        kept.Remove();
    if (staging.Found() == TFound::Link)
        staging.Remove();
    // What a killed writer left beside a database there is finished first,
    // so a database that goes anywhere goes alone.
    for (const TRestoreFolder *dir : {&kept, &staging})
        for (const QString &n : dir->Entries())
            if (isDatabaseName(n) && dir->HasFile(n))
                SettleDB(dir->At() + n);
    // A kept name that is the very file at its name in the folder is a second
    // name a cut run gave it (a disk without the exchange): it goes.
    QString error;
    for (const QString &n : kept.Entries()) {
        const TAt at = entryOf(kept.At() + n);
        if (at.Kind == TEntry::File && entryOf(DocDir + n).Is(at.Ino))
            dropSecondName(kept.At() + n, at, error);
    }
    const QStringList keptNames = kept.Entries();
    const QString keptName = QLatin1String(RestoreKeptName);

    // A kept file whose name is missing from the folder goes back.
    TSalvage plan;
    plan.JournalPresent = JournalPresent;
    plan.Staged = staging.Entries();
    for (const QString &n : keptNames) {
        if (IsRestoreSetFile(n) && kept.HasFile(n) && entryKind(DocDir + n) == TEntry::None)
            plan.PutBack << n;
        else
            plan.Waiting << n;
    }
    const bool keptOther = kept.Found() == TFound::Other;
    if (keptOther)
        plan.Waiting << keptName;
    const auto stagedWait = [&] {
        if (JournalPresent)
            for (const QString &n : plan.Staged)
                if (entryKind(DocDir + n) == TEntry::None && !plan.PutBack.contains(n))
                    return true;
        return false;
    };
    if (!plan.Waiting.isEmpty() || stagedWait())
        plan.Dated = datedFolder(DocDir);
    else if (JournalPresent)
        plan.Aside = freeName(DocDir, kJournalAsideStem, kJournalAsideExt);
    QList<TRestoreNote> noted = plan.notes();
    addNotes(DocDir, noted);

    QStringList back;
    for (const QString &n : plan.PutBack) {
        if (move(kept.At() + n, DocDir + n, error))
            back << n;
        else
            plan.Waiting << n;
    }
    if (back != plan.PutBack) {
        // What did not go back waits with the rest; the notice says so.
        plan.PutBack = back;
        if (plan.Dated.isEmpty() && (!plan.Waiting.isEmpty() || stagedWait())) {
            plan.Dated = datedFolder(DocDir);
            plan.Aside.clear();
        }
        addNotes(DocDir, plan.notes(), noted);
    }
    if (plan.Dated.isEmpty()) {
        if (JournalPresent && !move(journal, plan.Aside, error))
            return;
        staging.Remove();
        if (kept.IsOpen() && kept.Entries().isEmpty())
            kept.Remove();
        syncPath(DocDir, true);
        return;
    }
    const QString datedName = native(plan.Dated).section(u'/', -1);
    TRestoreFolder made;
    TRestoreFolder *dated = &made;
    if (kept.IsOpen() && !plan.Waiting.isEmpty()) {
        step();
        if (!kept.MoveTo(datedName))
            return;
        dated = &kept;
    } else {
        step();
        if (!made.Make(DocDir, datedName))
            return;
        if (keptOther)
            move(DocDir + keptName, made.At() + keptName, error);
        else if (kept.IsOpen() && kept.Entries().isEmpty())
            kept.Remove();
    }
    if (JournalPresent)
        move(journal, freeName(dated->At(), kJournalAsideStem, kJournalAsideExt), error);
    if (staging.IsOpen()) {
        if (plan.Staged.isEmpty()) {
            staging.Remove();
        } else {
            step();
            if (staging.MoveTo(kStagingInDated, dated))
                staging.Keep();
        }
    }
    // A folder nothing went into is not left for the user to wonder at; one
    // that holds the user's files is theirs, no work folder any more.
    if (made.IsOpen() && made.Entries().isEmpty())
        made.Remove();
    else
        dated->Keep();
    syncPath(DocDir, true);
}

// Something that is no regular file beside a database of the set (a pipe, a
// folder, a link) keeps it from moving: each is set aside as itself before
// any move, those in the restore's folders into DocDir, where they outlive
// the folders, and noted.
void setAsideOddSides(const QString &DocDir, const TRestoreFolders &F)
{
    QList<TRestoreNote> notes;
    const QList<std::pair<QString, QString>> dirs{{DocDir, DocDir},
                                                  {F.Kept.At(), F.Kept.Shown().Words()},
                                                  {F.Staging.At(), F.Staging.Shown().Words()}};
    for (const auto &[dir, shown] : dirs) {
        if (dir.isEmpty())
            continue;
        for (const QString &f : {QStringLiteral("VadBir.sqlite"), QStringLiteral("VadWord.sqlite")})
            for (const auto &[side, aside] : SetAsideOddDBSides(dir + f, DocDir))
                notes << TRestoreNote{QStringLiteral("DBSideFileAside"), {native(shown + side.mid(dir.size())), native(aside)}};
    }
    if (!notes.isEmpty())
        addNotes(DocDir, notes);
}

// Why the folder Path could not be made, from the system's error: another
// user's entry stands at its name (a link of theirs named as one), or the
// place takes no writes.
QString folderMakeError(const QString &Path, int SysError)
{
    struct stat st {};
    const bool others = ::lstat(pathBytes(Path).constData(), &st) == 0 && st.st_uid != ::geteuid();
    if (others && S_ISLNK(st.st_mode))
        return VadFormat(Translate(QStringLiteral("WorkNameLinkTaken")), {native(Path), UserName(st.st_uid)});
    if (others || SysError == EEXIST)
        return VadFormat(Translate(QStringLiteral("WorkFolderTaken")), {native(Path), ownerAt(Path)});
    QString text = VadFormat(Translate(QStringLiteral("FolderMakeError")), {native(Path)});
    if (const QString why = WriteErrorText(SysError); !why.isEmpty())
        text += u'\n' + why;
    return text;
}

using TFound = TRestoreFolder::TFound;

// The interface's words of a note.
QString noteText(const TRestoreNote &N)
{
    std::vector<TFormatArg> args(N.Args.cbegin(), N.Args.cend());
    return VadFormat(Translate(N.Key), args.data(), int(args.size()));
}

// What stands at a work folder's name and is not the program's (Found: a
// folder of another user's or without the program's mark, a file) is none
// of the program's work: renamed as itself beside it, never looked into. The
// note that says where; none (no key) when it stays.
TRestoreNote setAsideWorkName(const QString &DocDir, const QString &Name, TFound Found)
{
    const QString aside = SetAsideAsItself(DocDir + Name);
    if (aside.isEmpty())
        return {};
    return {Found == TFound::Foreign ? QStringLiteral("WorkFolderAside") : QStringLiteral("WorkNameAside"),
            {native(DocDir + Name), native(aside)}};
}

// The same at a start, which notes where it went.
void setAsideNoted(const QString &DocDir, const QString &Name, TFound Found)
{
    const TRestoreNote aside = setAsideWorkName(DocDir, Name, Found);
    if (!aside.Key.isEmpty())
        addNotes(DocDir, {aside});
}

// At a start, a work folder's name a killed run may have left: the program's
// own folder goes with all in it, a link as itself; anything else is set
// aside, noted.
void sweepWorkName(const QString &DocDir, const QString &Name)
{
    TRestoreFolder found;
    found.Open(DocDir, Name);
    if (found.Found() == TFound::Mine || found.Found() == TFound::Link)
        found.Remove();
    else if (found.Found() != TFound::None)
        setAsideNoted(DocDir, Name, found.Found());
}

// A file that a cut write of the journal (Journal) or of the note left: the
// start of such a file and nothing else.
bool cutWriteOf(const QByteArray &Text, bool Journal)
{
    if (Journal)
        return Text.startsWith(kJournalStem) || kJournalStem.startsWith(Text);
    const QList<QByteArray> lines = Text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype tab = lines[i].indexOf('\t');
        const QString key = QString::fromUtf8(tab < 0 ? lines[i] : lines[i].left(tab));
        // The last line may be cut within its key.
        const bool cut = i == lines.size() - 1 && tab < 0;
        if (!kNoteKeys.contains(key) &&
            !(cut && std::any_of(kNoteKeys.cbegin(), kNoteKeys.cend(), [&key](const QString &K) { return K.startsWith(key); })))
            return false;
    }
    return true;
}

// Leftovers of cut writes: the temporaries the earlier version's writer made
// beside the journal and the note ("<name>.XXXXXX"), where they hold nothing
// but the start of one (anything else at such a name is set aside, noted);
// an import's staging folder and its exchange file (a copy out of an archive
// that lives only until the import has read it).
void removeTemporaries(const QString &DocDir)
{
    const TFolder docs = FolderAt(DocDir);
    const QList<QByteArray> names = docs.IsOpen() ? NamesAt(docs.Fd()) : QList<QByteArray>();
    for (const auto &[stem, journal] : {std::pair{"Restore.journal.", true}, std::pair{"Restore.note.", false}})
        for (const QByteArray &name : names) {
            if (!name.startsWith(stem) || name.size() != qsizetype(std::strlen(stem)) + 6)
                continue;
            const QString n = QFile::decodeName(name);
            QByteArray text;
            if (entryKind(DocDir + n) == TEntry::File && readSmallFile(DocDir + n, text) && cutWriteOf(text, journal))
                RemoveRestoreEntry(DocDir + n);
            else
                sweepWorkName(DocDir, n);
        }
    // Another user's at the journal's or the note's name is none of the
    // user's restores: aside where the folder lets, else passed over.
    setAsideOthers(RestoreJournalFile(DocDir));
    setAsideOthers(noteFile(DocDir));
    sweepWorkName(DocDir, QLatin1String(ImportStagingName));
    RemoveDB(ImportExchangeFile(DocDir));
}

} // namespace

QString RestoreJournalFile(const QString &DocDir) { return DocDir + QStringLiteral("Restore.journal"); }
QString RestoreStagingDir(const QString &DocDir) { return DocDir + QLatin1String(RestoreStagingName) + u'/'; }
QString RestoreKeptDir(const QString &DocDir) { return DocDir + QLatin1String(RestoreKeptName) + u'/'; }
QString ImportStagingDir(const QString &DocDir) { return DocDir + QLatin1String(ImportStagingName) + u'/'; }
QString ImportExchangeFile(const QString &DocDir) { return DocDir + QStringLiteral("VadBirExport.sqlite"); }

bool RestoreJournalPending(const QString &Doc) { return mineAt(RestoreJournalFile(ProgramFolderAt(Doc))); }

bool RestoreJournalFree(const QString &Doc, QString &Error)
{
    const QString journal = RestoreJournalFile(ProgramFolderAt(Doc));
    if (setAsideOthers(journal))
        return true;
    Error = VadFormat(Translate(QStringLiteral("RestoreJournalTaken")), {native(journal), ownerAt(journal)});
    return false;
}

bool IsRestoreSetFile(const QString &Name)
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("VadBir.sqlite"), QStringLiteral("VadBirGroup.dat"), QStringLiteral("VadWord.sqlite")};
        // The option sets 0..5.
        for (int i = 0; i < 6; ++i)
            n << QStringLiteral("SysOp%1.set").arg(i) << QStringLiteral("MpOp%1.set").arg(i);
        return n;
    }();
    return names.contains(Name);
}

bool RemoveRestoreEntry(const QString &Path)
{
    const auto [dir, name] = splitPath(Path);
    TRestoreFolder entry;
    entry.Open(dir + u'/', QFile::decodeName(name));
    return entry.Remove();
}

void TRestoreFolder::reset()
{
    take(-1, 0, QString());
    FParent = TFolder();
    FName.clear();
    FFound = TFound::None;
}

bool TRestoreFolder::Open(const QString &DocDir, const QString &Name, bool EarlierMarks)
{
    reset();
    FName = QFile::encodeName(Name);
    // The documents folder as a path alone where the user may not list it.
    FParent = FolderAt(DocDir);
    struct stat st {};
    switch (entryAt(FParent.Fd(), FName, st)) {
    case TEntry::None:
        return false;
    case TEntry::Link:
        FFound = TFound::Link;
        return false;
    case TEntry::File:
    case TEntry::Other:
        FFound = TFound::Other;
        return false;
    case TEntry::Folder:
        break;
    }
    FFound = TFound::Foreign;
    if (st.st_uid != ::geteuid())
        return false;
    // Checked again on what was opened: a name swapped meanwhile is not ours.
    TFolder opened = FParent.Sub(Name, true);
    if (!opened.IsOpen())
        return false;
    // A folder of the user's renamed to the name is none of the program's;
    // where another user may rename entries, any folder of the user's may
    // have been, so none is.
    FFound = TFound::Unmarked;
    if (OthersMayRenameAt(FParent.Fd()) ||
        !HasWorkFolderMarkAt(opened.Fd(), FName, EarlierMarks))
        return false;
    TFolder::operator=(std::move(opened));
    FFound = TFound::Mine;
    return true;
}

bool TRestoreFolder::Make(const QString &DocDir, const QString &Name)
{
    reset();
    TFolder parent = FolderAt(DocDir);
    const QByteArray name = QFile::encodeName(Name);
    const int fd = parent.IsOpen() ? MakeMarkedFolderAt(parent.Fd(), name) : -1;
    if (fd < 0) {
        const int error = parent.IsOpen() ? errno : parent.Error();
        errno = error;
        return false;
    }
    take(fd, 0, parent.Shown(Name));
    FParent = std::move(parent);
    FName = name;
    FFound = TFound::Mine;
    return true;
}

QStringList TRestoreFolder::Entries() const
{
    if (!IsOpen())
        return {};
    QList<QByteArray> raw = NamesAt(Fd());
    std::sort(raw.begin(), raw.end());
    QStringList names;
    for (const QByteArray &n : std::as_const(raw))
        if (n != WorkFolderMark)
            names << QFile::decodeName(n);
    return names;
}

bool TRestoreFolder::HasFile(const QString &Name) const
{
    struct stat st {};
    return IsOpen() && entryAt(Fd(), QFile::encodeName(Name), st) == TEntry::File;
}

bool TRestoreFolder::Has(const QString &Name) const
{
    struct stat st {};
    return IsOpen() && entryAt(Fd(), QFile::encodeName(Name), st) != TEntry::None;
}

bool TRestoreFolder::MoveTo(const QString &To, const TRestoreFolder *Into)
{
    struct stat was {}, now {};
    if (!IsOpen() || ::fstat(Fd(), &was) != 0 || entryAt(FParent.Fd(), FName, now) != TEntry::Folder ||
        was.st_dev != now.st_dev || was.st_ino != now.st_ino)
        return false;
    const TFolder &into = Into ? static_cast<const TFolder &>(*Into) : FParent;
    const QByteArray to = QFile::encodeName(To);
    if (!into.IsOpen() || !RenameNoReplaceAt(FParent.Fd(), FName, into.Fd(), to))
        return false;
    // Named from now on where it went.
    if (Into)
        FParent = Into->Duplicate();
    FName = to;
    rename(FParent.Shown(To));
    return true;
}

bool TRestoreFolder::Remove()
{
    if (FFound == TFound::Mine && IsOpen()) {
        if (!RemoveFolderAt(FParent.Fd(), FName, Fd()))
            return false;
        reset();
        return true;
    }
    if (FFound == TFound::Link || FFound == TFound::Other) {
        // As itself: a folder put there since is never emptied.
        if (::unlinkat(FParent.Fd(), FName.constData(), 0) != 0 && errno != ENOENT)
            return false;
        reset();
        return true;
    }
    return FFound == TFound::None;
}

void TRestoreFolder::Keep()
{
    if (IsOpen() && ::unlinkat(Fd(), WorkFolderMark, 0) == 0)
        FFound = TFound::Unmarked;
}

void TRestoreFolder::Sync() const
{
    if (IsOpen())
        ::fsync(Fd());
}

bool MakeStagingFolder(const QString &Doc, const QString &Name, TRestoreFolder &Folder, QString &Error, QString *Notice)
{
    const QString DocDir = ProgramFolderAt(Doc);
    TRestoreFolder found;
    found.Open(DocDir, Name);
    const TFound was = found.Found();
    if (was == TFound::Mine || was == TFound::Link || was == TFound::None) {
        // An earlier run's copies, or a link as itself.
        if (!found.Remove()) {
            Error = folderMakeError(DocDir + Name, errno);
            return false;
        }
    } else {
        const TRestoreNote aside = setAsideWorkName(DocDir, Name, was);
        if (aside.Key.isEmpty()) {
            Error = VadFormat(Translate(QStringLiteral("WorkFolderTaken")), {native(DocDir + Name), ownerAt(DocDir + Name)});
            return false;
        }
        if (Notice)
            *Notice = noteText(aside);
    }
    if (!Folder.Make(DocDir, Name)) {
        Error = folderMakeError(DocDir + Name, errno);
        return false;
    }
    return true;
}

bool SwapInRestore(const QString &Doc, TRestoreFolders &Folders, const QString &Source, const QStringList &Files,
                   QString &Error, QString *Notice)
{
    const QString DocDir = ProgramFolderAt(Doc);
    if (RestoreJournalPending(DocDir)) {
        Error = Translate(QStringLiteral("RestorePending"));
        return false;
    }
    if (!RestoreJournalFree(DocDir, Error))
        return false;
    for (const QString &f : Files)
        if (!IsRestoreSetFile(f) || !Folders.Staging.HasFile(f)) {
            Error = said("RestoreNotStaged", {Folders.Staging.At() + f});
            return false;
        }
    if (!namesStayTaken(DocDir, Folders.Staging, Error))
        return false;
    // Kept files are the user's: a kept folder left over is moved aside whole,
    // never emptied; a file under its name goes into a dated folder, any
    // other folder (another user's, one without the program's mark) beside it.
    const QString keptName = QLatin1String(RestoreKeptName);
    const QString kept = RestoreKeptDir(DocDir);
    TRestoreFolder found;
    found.Open(DocDir, keptName);
    if (found.Found() == TFound::Link || (found.Found() == TFound::Mine && found.Entries().isEmpty())) {
        found.Remove();
    } else if (found.Found() == TFound::Mine) {
        const QString dated = datedFolder(DocDir);
        const QStringList names = found.Entries();
        if (found.MoveTo(native(dated).section(u'/', -1))) {
            found.Keep();
            if (Notice)
                *Notice = VadFormat(Translate(QStringLiteral("RestoreFilesWait")), {native(dated), names.join(QStringLiteral(", "))});
        }
    } else if (found.Found() == TFound::Foreign || found.Found() == TFound::Unmarked) {
        const TRestoreNote aside = setAsideWorkName(DocDir, keptName, found.Found());
        if (!aside.Key.isEmpty() && Notice)
            *Notice = noteText(aside);
    } else if (found.Found() == TFound::Other) {
        const QString dated = datedFolder(DocDir);
        const QString to = dated + keptName;
        TRestoreFolder made;
        if (made.Make(DocDir, native(dated).section(u'/', -1)) && RenameNoReplace(FolderAt(DocDir), keptName, made, keptName)) {
            made.Keep();
            if (Notice)
                *Notice = VadFormat(Translate(QStringLiteral("RestoreKeptNameAside")), {native(kept), native(to)});
        }
    }
    if (!Folders.Kept.Make(DocDir, keptName)) {
        Error = folderMakeError(kept, errno);
        return false;
    }
    TJournal j;
    j.Source = Source;
    j.Files = Files;
    for (const QString &f : Files) {
        // Each file by its identity: an exchange changes no name, only which
        // file stands at it.
        const TPlace p = placeOf(DocDir, Folders, f);
        j.Had << p.AtDoc.Stands();
        j.New << p.AtStaged.Ino;
        j.Old << p.AtDoc.Ino;
        syncPath(p.Staged, false);
    }
    Folders.Staging.Sync();
    if (!writeJournal(DocDir, j, Error)) {
        RemoveRestoreEntry(RestoreJournalFile(DocDir));
        return false;
    }
    if (!moveForward(DocDir, Folders, j, Error)) {
        QString undo;
        if (!UndoRestore(DocDir, Folders, undo))
            Error += u'\n' + undo;
        return false;
    }
    syncFolders(DocDir, Folders);
    return true;
}

bool UndoRestore(const QString &Doc, TRestoreFolders &Folders, QString &Error)
{
    const QString DocDir = ProgramFolderAt(Doc);
    TJournal j;
    if (!readJournal(DocDir, j)) {
        Error = said("RestoreJournalReadFailed", {RestoreJournalFile(DocDir)});
        return false;
    }
    if (j.State != TState::Back) {
        j.State = TState::Back;
        if (!writeJournal(DocDir, j, Error))
            return false;
    }
    if (!moveBack(DocDir, Folders, j, Error))
        return false;
    syncFolders(DocDir, Folders);
    dropUndoneSwap(DocDir, Folders);
    return true;
}

void EndRestore(const QString &Doc, TRestoreFolders &Folders)
{
    const QString DocDir = ProgramFolderAt(Doc);
    TJournal j;
    if (readJournal(DocDir, j))
        finishSwap(DocDir, Folders, j);
}

void RecoverRestore(const QString &Doc, const TRestoreFileCheck &CheckFile, const std::function<bool()> &NewSetOpens)
{
    const QString DocDir = ProgramFolderAt(Doc);
    removeTemporaries(DocDir);
    TRestoreFolders f;
    // Found by their names, each only where it is this user's folder with the
    // program's mark: any other folder (another user's, one renamed there) is
    // renamed as itself and said, never looked into; so is a file under the
    // staging folder's name (one under the kept folder's waits for the user).
    using TFound = TRestoreFolder::TFound;
    // A journal of the user's stands for its own folders, whose marks an
    // earlier version wrote without naming them.
    const bool pending = RestoreJournalPending(DocDir);
    for (auto [folder, name] : {std::pair{&f.Staging, RestoreStagingName}, std::pair{&f.Kept, RestoreKeptName}}) {
        folder->Open(DocDir, QLatin1String(name), pending);
        const TFound found = folder->Found();
        if (found != TFound::Foreign && found != TFound::Unmarked && (found != TFound::Other || folder == &f.Kept))
            continue;
        setAsideNoted(DocDir, QLatin1String(name), found);
        *folder = TRestoreFolder();
    }
    if (RestoreJournalPending(DocDir) || f.Kept.Found() != TRestoreFolder::TFound::None ||
        f.Staging.Found() != TRestoreFolder::TFound::None)
        setAsideOddSides(DocDir, f);
    if (!RestoreJournalPending(DocDir)) {
        // A restore killed before its moves, or a journal that is gone.
        salvage(DocDir, f, false);
        return;
    }
    TJournal j;
    if (!readJournal(DocDir, j)) {
        salvage(DocDir, f, true);
        return;
    }
    const QString source = QDir::toNativeSeparators(j.Source);
    QString error;
    if (j.Earlier && j.State != TState::Done && !takeEarlierIdentities(DocDir, f, j, error)) {
        salvage(DocDir, f, true);
        return;
    }
    if (j.State == TState::Done) {
        // Trusted only when the swap it says is complete is: every file in
        // place, none still staged.
        for (const QString &n : j.Files)
            if (entryKind(DocDir + n) != TEntry::File || f.Staging.Has(n)) {
                salvage(DocDir, f, true);
                return;
            }
        addNotes(DocDir, {{QStringLiteral("RestoreFinished"), {source}}});
        finishSwap(DocDir, f, j);
        return;
    }
    // The journal is written only once every new file is staged and flushed:
    // a swap that was going forward is finished when its new files pass the
    // restore's checks and open, else undone; one being undone is undone.
    if (j.State == TState::Forward) {
        if (checkNewFiles(DocDir, f, j, CheckFile, error) && moveForward(DocDir, f, j, error) &&
            (!NewSetOpens || NewSetOpens())) {
            syncFolders(DocDir, f);
            addNotes(DocDir, {{QStringLiteral("RestoreFinished"), {source}}});
            finishSwap(DocDir, f, j);
            return;
        }
        j.State = TState::Back;
        if (!writeJournal(DocDir, j, error)) {
            salvage(DocDir, f, true);
            return;
        }
    }
    if (moveBack(DocDir, f, j, error)) {
        syncFolders(DocDir, f);
        addNotes(DocDir, {{QStringLiteral("RestoreUndone"), {source}}});
        dropUndoneSwap(DocDir, f);
        return;
    }
    salvage(DocDir, f, true);
}

QList<TRestoreNote> RestoreNotes(const QString &Doc)
{
    const QString DocDir = ProgramFolderAt(Doc);
    QList<TRestoreNote> notes;
    for (const QByteArray &l : noteLines(DocDir)) {
        const QList<QByteArray> parts = l.split('\t');
        TRestoreNote n;
        n.Key = QString::fromUtf8(parts[0]);
        if (!kNoteKeys.contains(n.Key))
            continue;
        for (qsizetype i = 1; i < parts.size(); ++i)
            n.Args << QUrl::fromPercentEncoding(parts[i]);
        // A folder a killed start meant to make and never made is not named.
        if (kPathNoteKeys.contains(n.Key) && (n.Args.isEmpty() || entryKind(QDir::fromNativeSeparators(n.Args[0])) == TEntry::None))
            continue;
        // The files are named one by one, each only where it stands: put back
        // in the folder, or waiting in the folder the note names first.
        const bool putBack = n.Key == QLatin1String("RestoreKeptPutBack");
        if (putBack || n.Key == QLatin1String("RestoreFilesWait") || n.Key == QLatin1String("RestoreStagedWait")) {
            const qsizetype first = putBack ? 0 : 1;
            const QString where = putBack ? DocDir : QDir::fromNativeSeparators(n.Args[0]) + u'/';
            QStringList names;
            for (qsizetype i = first; i < n.Args.size(); ++i)
                if (entryKind(where + n.Args[i]) != TEntry::None)
                    names << n.Args[i];
            if (names.isEmpty())
                continue;
            n.Args = n.Args.mid(0, first) << names.join(QStringLiteral(", "));
        }
        notes << n;
    }
    return notes;
}

void ForgetRestoreNotes(const QString &Doc)
{
    const QString DocDir = ProgramFolderAt(Doc);
    runNotes().remove(DocDir);
    if (mineAt(noteFile(DocDir)))
        RemoveRestoreEntry(noteFile(DocDir));
}

bool RestoreKeepsRecords(const QString &Doc)
{
    const QString DocDir = ProgramFolderAt(Doc);
    if (!RestoreJournalPending(DocDir))
        return false;
    const QString bir = QStringLiteral("VadBir.sqlite");
    TRestoreFolder kept, staging;
    kept.Open(DocDir, QLatin1String(RestoreKeptName));
    staging.Open(DocDir, QLatin1String(RestoreStagingName));
    return kept.HasFile(bir) || staging.HasFile(bir);
}
