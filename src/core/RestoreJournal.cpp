#include "core/RestoreJournal.h"

#include "core/DBFiles.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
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
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

std::function<void(int Step)> RestoreStepHook;

namespace {

// A journal's head: "VelmoraRestore" and its version (TJournal).
const QByteArray kJournalStem = "VelmoraRestore ";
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
                            QStringLiteral("WorkFolderAside"),         QStringLiteral("WorkNameAside"),
                            QStringLiteral("RestoreOthersWait"),       QStringLiteral("ForeignNameAside")};
const QStringList kPathNoteKeys{QStringLiteral("RestoreJournalSetAside"), QStringLiteral("RestoreJournalUnreadable"),
                                QStringLiteral("RestoreFilesWait"), QStringLiteral("RestoreStagedWait"),
                                QStringLiteral("RestoreOthersWait")};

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
    if (error == NameOpenToOthers) {
        const TFolder to = FolderOfPath(To);
        Error = NameOpenToOthersWords(to.Fd(), native(splitPath(To).first));
    } else {
        Error = said("RestoreMoveFailed", {From, To}, error);
    }
    return false;
}

// Writes a small file whole and flushed; whatever stands at the name (a link,
// a pipe, a device) is replaced as itself, never written through.
bool writeSmallFile(const QString &Path, const QByteArray &Text, QString &Error)
{
    if (VadWriteFile(FolderOfPath(Path), NameOfPath(Path), Text))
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

// A journal: its head; the archive's name; a line a file, "<name> 1" where
// something of the user's stood at the name when the restore began, else
// "<name> 0"; then a state line appended and synced before each move,
// "forward <n>" or "back <n>" (n: the move's place in the plan, movesOf),
// and "done" once every file is in and the kept ones may go. Files are named
// by their names alone: a disk may number them anew at a remount (FAT,
// exFAT). Each move is one rename whose done-ness the names tell, so the
// state lines and what stands at the names say where a cut left it.
// The earlier versions' heads: "1" (a state on its second line, the same
// moves) is carried out as this one; "2" (each file by its inode number,
// moved by exchanges, whose done-ness names cannot tell) never is.
const QByteArray kJournalHead = kJournalStem + "3";
const QByteArray kExchangeJournalHead = kJournalStem + "2";

struct TJournal {
    TState State = TState::Forward;
    int Move = -1; // the move the last state line is about; -1: none yet
    // Every state in the order written, the last one State and Move.
    QList<std::pair<TState, int>> States;
    QString Source;
    QStringList Files;
    QList<bool> Had; // something of the user's stood at the name
    bool Earlier = false;   // of the first version: no line says which move
    bool Exchanges = false; // of the second: never carried out
};

bool writeJournal(const QString &DocDir, const TJournal &J, QString &Error)
{
    QByteArray text = kJournalHead + '\n' + QUrl::toPercentEncoding(J.Source) + '\n';
    for (int i = 0; i < J.Files.size(); ++i)
        text += J.Files[i].toUtf8() + (J.Had[i] ? " 1\n" : " 0\n");
    step();
    if (!writeSmallFile(RestoreJournalFile(DocDir), text, Error))
        return false;
    syncPath(DocDir, true);
    return true;
}

// A state line: "forward <n>", "back <n>" or "done".
bool stateLine(const QByteArray &Line, TState &State, int &Move)
{
    const QList<QByteArray> parts = Line.split(' ');
    if (parts.size() == 1 && parts[0] == kDone) {
        State = TState::Done;
        Move = -1;
        return true;
    }
    bool ok = false;
    const int n = parts.size() == 2 ? parts[1].toInt(&ok) : -1;
    if (!ok || n < 0 || (parts[0] != kForward && parts[0] != kBack))
        return false;
    State = parts[0] == kForward ? TState::Forward : TState::Back;
    Move = n;
    return true;
}

bool readJournal(const QString &DocDir, TJournal &J)
{
    QByteArray text;
    if (!readSmallFile(RestoreJournalFile(DocDir), text))
        return false;
    // A line cut by a kill while it was appended was never a state: the
    // move after it was not begun.
    text.truncate(text.lastIndexOf('\n') + 1);
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    if (lines.isEmpty())
        return false;
    J.Earlier = lines[0] == kEarlierJournalHead;
    J.Exchanges = lines[0] == kExchangeJournalHead;
    if (!J.Earlier && !J.Exchanges && lines[0] != kJournalHead)
        return false;
    int at = 1;
    // The earlier versions' state, on the second line.
    if (J.Earlier || J.Exchanges) {
        if (lines.size() < 2)
            return false;
        const QByteArray &state = lines[1];
        if (state == kForward)
            J.State = TState::Forward;
        else if (state == kBack)
            J.State = TState::Back;
        else if (state == kDone)
            J.State = TState::Done;
        else
            return false;
        J.States.append({J.State, J.Move});
        at = 2;
    }
    if (lines.size() <= at)
        return false;
    J.Source = QUrl::fromPercentEncoding(lines[at++]);
    bool states = false;
    for (; at < lines.size(); ++at) {
        const QByteArray &l = lines[at];
        if (l.isEmpty())
            continue;
        if (stateLine(l, J.State, J.Move)) {
            J.States.append({J.State, J.Move});
            states = true;
            continue;
        }
        const QList<QByteArray> parts = l.split(' ');
        const QString name = QString::fromUtf8(parts[0]);
        if (states || parts.size() != (J.Exchanges ? 4 : 2) || (parts[1] != "0" && parts[1] != "1") ||
            !IsRestoreSetFile(name) || J.Files.contains(name))
            return false;
        J.Files << name;
        J.Had << (parts[1] == "1");
    }
    return !J.Files.isEmpty();
}

// Appends Line to the journal and syncs it: the journal is the user's own
// file (never written through a link, never another's), and a line a kill
// cut goes first.
bool appendToJournal(const QString &DocDir, const QByteArray &Line, QString &Error)
{
    const QString journal = RestoreJournalFile(DocDir);
    const TFolder docs = FolderAt(DocDir);
    const int fd = docs.IsOpen() ? ::openat(docs.Fd(), "Restore.journal",
                                            O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                 : -1;
    int error = fd < 0 ? (docs.IsOpen() ? errno : docs.Error()) : 0;
    struct stat st {};
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              st.st_nlink == 1 && st.st_size <= kSmallFileMax;
    if (ok) {
        QByteArray text(qsizetype(st.st_size), '\0');
        ok = ::pread(fd, text.data(), size_t(text.size()), 0) == st.st_size;
        const qsizetype whole = text.lastIndexOf('\n') + 1;
        if (ok && whole < text.size())
            ok = ::ftruncate(fd, off_t(whole)) == 0;
        const QByteArray line = Line + '\n';
        ok = ok && ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fdatasync(fd) == 0;
        error = ok ? 0 : errno;
    }
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        Error = said("RestoreWriteFailed", {journal}, error);
    return ok;
}

// Where a file of the swap stands: in the documents folder, staged or kept.
enum class TSpot { Doc, Staged, Kept };

// One move of the plan: a rename of file File from one place to another.
struct TMove {
    int File;
    TSpot From, To;
};

// The moves of a swap, in order: for each file, what stood at its name to the
// kept folder, then the new file from the staging folder onto the name.
// Undone, the same renames back, the last first.
QList<TMove> movesOf(const TJournal &J)
{
    QList<TMove> moves;
    for (int i = 0; i < J.Files.size(); ++i) {
        if (J.Had[i])
            moves.append({i, TSpot::Doc, TSpot::Kept});
        moves.append({i, TSpot::Staged, TSpot::Doc});
    }
    return moves;
}

QString pathAt(const QString &DocDir, const TRestoreFolders &F, TSpot Spot, const QString &Name)
{
    const TRestoreFolder &folder = Spot == TSpot::Staged ? F.Staging : F.Kept;
    return Spot == TSpot::Doc ? DocDir + Name : folder.IsOpen() ? folder.At() + Name : QString();
}

// How many moves of the plan are made, as what stands at the names tells
// (each move changes which of them stand); -1 where it tells none (a file
// gone or one put at a name since; Odd, when given, then names it).
int movesMade(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, QString *Odd = nullptr)
{
    int made = 0;
    bool partial = false;
    for (int i = 0; i < J.Files.size(); ++i) {
        const QString &f = J.Files[i];
        const bool d = entryKind(DocDir + f) != TEntry::None, s = F.Staging.Has(f), k = F.Kept.Has(f);
        int n = -1;
        if (J.Had[i])
            n = d && !k && s ? 0 : !d && k && s ? 1 : d && k && !s ? 2 : -1;
        else
            n = !d && !k && s ? 0 : d && !k && !s ? 1 : -1;
        // The moves are made in order: none of a file before the last of
        // the one before it.
        if (n < 0 || (partial && n > 0)) {
            if (Odd)
                *Odd = DocDir + f;
            return -1;
        }
        partial = n < (J.Had[i] ? 2 : 1);
        made += n;
    }
    return made;
}

// What the names tell agrees with the last state line: every move before
// the one it is about made, none after it, and that one either. A first
// version's journal says no move: any point of the plan. Once it says done,
// every new file stands at its name and none is staged (the kept ones and
// the folders may be going).
bool agrees(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, int Made)
{
    if (J.State == TState::Done)
        return std::all_of(J.Files.cbegin(), J.Files.cend(), [&](const QString &N) {
            return entryKind(DocDir + N) == TEntry::File && !F.Staging.Has(N);
        });
    if (Made < 0)
        return false;
    if (J.Move < 0)
        return J.Earlier || Made == 0;
    return Made == J.Move || Made == J.Move + 1;
}

// The entries of the folder at Spot reach the disk.
void syncSpot(const QString &DocDir, const TRestoreFolders &F, TSpot Spot)
{
    if (Spot == TSpot::Staged)
        F.Staging.Sync();
    else if (Spot == TSpot::Kept)
        F.Kept.Sync();
    else if (F.Docs.IsOpen())
        ::fsync(F.Docs.Fd());
    else
        syncPath(DocDir, true);
}

// Makes the move M, or undoes it (Back): its state line first, then the
// rename, then the two folders it changed are synced, so that no later line
// reaches the disk before the rename does (FAT's fsync of the journal writes
// the journal's own entry, not the folders a rename changed). A file moved
// in from the staging folder is a regular file there, never a link or
// anything else.
bool makeMove(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, const QList<TMove> &Moves, int M,
              bool Back, QString &Error)
{
    const TMove &m = Moves[M];
    const QString &name = J.Files[m.File];
    const TSpot from = Back ? m.To : m.From, to = Back ? m.From : m.To;
    const QString fromPath = pathAt(DocDir, F, from, name), toPath = pathAt(DocDir, F, to, name);
    for (const auto &[spot, folder] : {std::pair{TSpot::Staged, &F.Staging}, std::pair{TSpot::Kept, &F.Kept}})
        if ((from == spot || to == spot) && !folder->IsOpen()) {
            Error = said("RestoreFolderGone", {spot == TSpot::Staged ? RestoreStagingDir(DocDir) : RestoreKeptDir(DocDir)});
            return false;
        }
    if (from == TSpot::Staged && to == TSpot::Doc && !F.Staging.HasFile(name)) {
        Error = said("RestoreStagedNotFile", {fromPath});
        return false;
    }
    const QByteArray line = (Back ? kBack : kForward) + ' ' + QByteArray::number(M);
    if (!appendToJournal(DocDir, line, Error) || !move(fromPath, toPath, Error))
        return false;
    syncSpot(DocDir, F, from);
    syncSpot(DocDir, F, to);
    return true;
}

// The moves from the Made-th on.
bool moveForward(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, int Made, QString &Error)
{
    const QList<TMove> moves = movesOf(J);
    for (int m = Made; m < moves.size(); ++m)
        if (!makeMove(DocDir, F, J, moves, m, false, Error))
            return false;
    return true;
}

// The Made moves made undone, the last first.
bool moveBack(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, int Made, QString &Error)
{
    const QList<TMove> moves = movesOf(J);
    for (int m = Made - 1; m >= 0; --m)
        if (!makeMove(DocDir, F, J, moves, m, true, Error))
            return false;
    return true;
}

// Each new file passes the check where it now stands (Made moves made).
bool checkNewFiles(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, int Made,
                   const TRestoreFileCheck &CheckFile, QString &Error)
{
    const QList<TMove> moves = movesOf(J);
    for (int m = 0; m < moves.size(); ++m) {
        if (moves[m].From != TSpot::Staged)
            continue;
        const QString &f = J.Files[moves[m].File];
        const bool inPlace = m < Made;
        if (!inPlace && !F.Staging.HasFile(f)) {
            Error = said("RestoreStagedNotFile", {pathAt(DocDir, F, TSpot::Staged, f)});
            return false;
        }
        if (!CheckFile)
            continue;
        const QString why = CheckFile(inPlace ? DocDir + f : F.Staging.At() + f, f);
        if (!why.isEmpty()) {
            Error = QStringLiteral("%1: %2").arg(f, why);
            return false;
        }
    }
    return true;
}

void syncFolders(const QString &DocDir, const TRestoreFolders &F)
{
    for (const TSpot spot : {TSpot::Doc, TSpot::Staged, TSpot::Kept})
        syncSpot(DocDir, F, spot);
}

// The documents folder held for the moves' syncs.
void holdDocs(const QString &DocDir, TRestoreFolders &F)
{
    if (!F.Docs.IsOpen())
        F.Docs = FolderAt(DocDir);
}

// Where the last state line disagrees with the names, the latest earlier one
// that agrees, taken as the journal's state: a cut disk may have kept lines
// and lost the renames before them (folders an earlier version did not sync
// after each rename). False, with J as it was, when none does.
bool takeAgreeingState(const QString &DocDir, const TRestoreFolders &F, TJournal &J, int Made)
{
    for (qsizetype i = J.States.size() - 2; i >= 0; --i) {
        TJournal earlier = J;
        std::tie(earlier.State, earlier.Move) = J.States[i];
        if (agrees(DocDir, F, earlier, Made)) {
            J.State = earlier.State;
            J.Move = earlier.Move;
            return true;
        }
    }
    return false;
}

void removeJournal(const QString &DocDir)
{
    step();
    RemoveRestoreEntry(RestoreJournalFile(DocDir));
    syncPath(DocDir, true);
}

// Between a file's move to the kept folder and the new one's move onto its
// name, the name stands free in DocDir: no one else may make an entry there
// (the sticky bit keeps no one from a free name). False with Error in the
// interface's words naming who may, the folder and what to do.
bool freeNameHarmsNone(const QString &DocDir, QString &Error)
{
    const TFolder docs = FolderAt(DocDir);
    if (docs.IsOpen() && !OthersMayAddAt(docs.Fd()))
        return true;
    // A folder that cannot be looked at counts as one anyone may add to.
    const TAddersWords adders = AddersWords(docs.IsOpen() ? docs.Fd() : -1);
    Error = VadFormat(Translate(QStringLiteral("RestoreOthersMayAdd")), {native(DocDir), adders.Who, adders.Todo});
    return false;
}

// A complete swap: the journal says so before the kept files go, then goes.
void finishSwap(const QString &DocDir, TRestoreFolders &F, const TJournal &J)
{
    QString error;
    if (J.State != TState::Done) {
        step();
        if (!appendToJournal(DocDir, kDone, error))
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
    // Another user's entry at the kept folder's name, and its owner: it waits
    // too, named as theirs.
    QString Others, OthersOwner;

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
        if (!Dated.isEmpty() && !OthersOwner.isEmpty())
            n << TRestoreNote{QStringLiteral("RestoreOthersWait"), {native(Dated), Others, OthersOwner}};
        return n;
    }
};

// No journal, or one that cannot be read or carried out. Kept files are the
// user's: one whose name is missing from the folder goes back; the others,
// and the staged files a swap may still need, wait in a dated folder with the
// journal. A journal that nothing waits for any more is set aside. What is
// to be done is noted before the first move, and noted again when a move
// back fails.
// OldStaged: staged files that may be the user's own (an earlier version's
// exchanges put them there): they wait too, whatever stands at their names.
void salvage(const QString &DocDir, TRestoreFolders &F, bool JournalPresent, const QStringList &OldStaged = {})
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
    QString error;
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
    if (keptOther && othersAt(DocDir + keptName)) {
        plan.Others = keptName;
        plan.OthersOwner = ownerAt(DocDir + keptName);
    } else if (keptOther) {
        plan.Waiting << keptName;
    }
    const auto stagedWait = [&] {
        if (JournalPresent)
            for (const QString &n : plan.Staged)
                if ((entryKind(DocDir + n) == TEntry::None && !plan.PutBack.contains(n)) || OldStaged.contains(n))
                    return true;
        return false;
    };
    if (!plan.Waiting.isEmpty() || !plan.Others.isEmpty() || stagedWait())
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
        if (plan.Dated.isEmpty() && (!plan.Waiting.isEmpty() || !plan.Others.isEmpty() || stagedWait())) {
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
        for (const QString &f : {ProgramFileName(TProgramName::Records), ProgramFileName(TProgramName::WordBase)})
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

// Another user's entry at Path, a name of the program's: renamed as
// itself, and the note that names it, its owner and where it went; none (no
// key) when it stays.
TRestoreNote setAsideForeign(const QString &Path)
{
    const QString owner = ownerAt(Path);
    const QString aside = SetAsideAsItself(Path);
    if (aside.isEmpty())
        return {};
    return {QStringLiteral("ForeignNameAside"), {native(Path), owner, native(aside)}};
}

// What stands at a work folder's name and is not the program's (Found: a
// folder of another user's or without the program's mark, a file, another
// user's link) is none of the program's work: renamed as itself beside it,
// never looked into. The note that says where; none (no key) when it stays.
TRestoreNote setAsideWorkName(const QString &DocDir, const QString &Name, TFound Found)
{
    if (Found != TFound::Foreign && othersAt(DocDir + Name))
        return setAsideForeign(DocDir + Name);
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
// own folder goes with all in it, the user's link as itself; anything else
// (another user's link too) is set aside, noted.
void sweepWorkName(const QString &DocDir, const QString &Name)
{
    TRestoreFolder found;
    found.Open(DocDir, Name);
    if (found.Found() == TFound::Mine || (found.Found() == TFound::Link && !othersAt(DocDir + Name)))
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
// that lives only until the import has read it): the user's own; another
// user's entry there is set aside, noted.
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
    // Another user's file at the exchange file's names is none of the user's
    // exports: set aside and said, never removed.
    const QString exchange = ImportExchangeFile(DocDir);
    QList<TRestoreNote> aside;
    bool foreignStays = false;
    for (const QString &f : QStringList{exchange} + DBSideFiles(exchange)) {
        if (!othersAt(f))
            continue;
        const TRestoreNote note = setAsideForeign(f);
        if (note.Key.isEmpty())
            foreignStays = true;
        else
            aside << note;
    }
    if (!aside.isEmpty())
        addNotes(DocDir, aside);
    if (!foreignStays)
        RemoveDB(exchange);
    else
        for (const QString &f : QStringList{exchange} + DBSideFiles(exchange))
            if (mineAt(f))
                RemoveRestoreEntry(f);
}

} // namespace

QString RestoreJournalFile(const QString &DocDir) { return DocDir + QStringLiteral("Restore.journal"); }
QString RestoreStagingDir(const QString &DocDir) { return DocDir + QLatin1String(RestoreStagingName) + u'/'; }
QString RestoreKeptDir(const QString &DocDir) { return DocDir + QLatin1String(RestoreKeptName) + u'/'; }
QString ImportStagingDir(const QString &DocDir) { return DocDir + QLatin1String(ImportStagingName) + u'/'; }
QString ImportExchangeFile(const QString &DocDir) { return DocDir + ProgramFileName(TProgramName::Export); }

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
        QStringList n{ProgramFileName(TProgramName::Records), ProgramFileName(TProgramName::Groups), ProgramFileName(TProgramName::WordBase)};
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
    if (!freeNameHarmsNone(DocDir, Error))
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
    holdDocs(DocDir, Folders);
    TJournal j;
    j.Source = Source;
    j.Files = Files;
    for (const QString &f : Files) {
        j.Had << (entryKind(DocDir + f) != TEntry::None);
        syncPath(Folders.Staging.At() + f, false);
    }
    Folders.Staging.Sync();
    if (!writeJournal(DocDir, j, Error)) {
        RemoveRestoreEntry(RestoreJournalFile(DocDir));
        return false;
    }
    if (!moveForward(DocDir, Folders, j, 0, Error)) {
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
    holdDocs(DocDir, Folders);
    QString odd;
    const int made = movesMade(DocDir, Folders, j, &odd);
    if (made < 0) {
        Error = said("RestoreFileChanged", {odd});
        return false;
    }
    if (!moveBack(DocDir, Folders, j, made, Error))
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
    holdDocs(DocDir, f);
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
        const bool othersLink = found == TFound::Link && othersAt(DocDir + QLatin1String(name));
        if (!othersLink && found != TFound::Foreign && found != TFound::Unmarked &&
            (found != TFound::Other || folder == &f.Kept))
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
    if (j.Exchanges) {
        // Which file an exchange left where, names cannot tell: each staged
        // file of a name the user had may be the user's own.
        QStringList old;
        for (int i = 0; i < j.Files.size(); ++i)
            if (j.Had[i])
                old << j.Files[i];
        salvage(DocDir, f, true, old);
        return;
    }
    const QString source = QDir::toNativeSeparators(j.Source);
    QString error;
    // The names tell how many moves are made; the latest state line that
    // agrees with them says which way the restore was going. Where none
    // does, something else moved a file: nothing is carried out, nothing
    // deleted.
    int made = movesMade(DocDir, f, j);
    if (!agrees(DocDir, f, j, made) && !takeAgreeingState(DocDir, f, j, made)) {
        salvage(DocDir, f, true);
        return;
    }
    if (j.State == TState::Done) {
        addNotes(DocDir, {{QStringLiteral("RestoreFinished"), {source}}});
        finishSwap(DocDir, f, j);
        return;
    }
    // The journal is written only once every new file is staged and flushed:
    // a swap that was going forward is finished when its new files pass the
    // restore's checks and open, else undone; one being undone is undone.
    if (j.State == TState::Forward) {
        if (checkNewFiles(DocDir, f, j, made, CheckFile, error) && moveForward(DocDir, f, j, made, error) &&
            (!NewSetOpens || NewSetOpens())) {
            syncFolders(DocDir, f);
            addNotes(DocDir, {{QStringLiteral("RestoreFinished"), {source}}});
            finishSwap(DocDir, f, j);
            return;
        }
        made = movesMade(DocDir, f, j);
        if (made < 0) {
            salvage(DocDir, f, true);
            return;
        }
    }
    if (moveBack(DocDir, f, j, made, error)) {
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
    const QString bir = ProgramFileName(TProgramName::Records);
    TRestoreFolder kept, staging;
    kept.Open(DocDir, QLatin1String(RestoreKeptName));
    staging.Open(DocDir, QLatin1String(RestoreStagingName));
    return kept.HasFile(bir) || staging.HasFile(bir);
}
