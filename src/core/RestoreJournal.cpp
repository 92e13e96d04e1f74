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

const QByteArray kJournalHead = "VelmoraRestore 1";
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
                            QStringLiteral("WorkFolderAside")};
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

// Moves whatever stands at From (a link as itself) to To.
bool move(const QString &From, const QString &To, QString &Error)
{
    step();
    if (isDatabaseName(From) && entryKind(From) == TEntry::File) {
        if (!SettleDB(From)) {
            Error = said("RestoreDBUnsettled", {From});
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
    QList<bool> Had; // a current file stood under the name when the swap began
};

bool writeJournal(const QString &DocDir, const TJournal &J, QString &Error)
{
    const QByteArray state = J.State == TState::Forward ? kForward : J.State == TState::Back ? kBack : kDone;
    QByteArray text = kJournalHead + '\n' + state + '\n' + QUrl::toPercentEncoding(J.Source) + '\n';
    for (int i = 0; i < J.Files.size(); ++i)
        text += J.Files[i].toUtf8() + (J.Had[i] ? " 1\n" : " 0\n");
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
    if (lines.size() < 4 || lines[0] != kJournalHead)
        return false;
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
        if (parts.size() != 2 || (parts[1] != "0" && parts[1] != "1"))
            return false;
        const QString name = QString::fromUtf8(parts[0]);
        if (!IsRestoreSetFile(name) || J.Files.contains(name))
            return false;
        J.Files << name;
        J.Had << (parts[1] == "1");
    }
    return !J.Files.isEmpty();
}

// Where one file of the swap stands: Before (current file in place, new one
// staged), Between (current one kept, new one staged), After (new one in
// place, current one kept); a file without a current one skips Between.
enum class TFileState { Before, Between, After, Unknown };

TFileState fileState(const QString &DocDir, const TRestoreFolders &F, const QString &Name, bool Had)
{
    const bool staged = F.Staging.Has(Name);
    const bool kept = F.Kept.Has(Name);
    const bool here = entryKind(DocDir + Name) != TEntry::None;
    if (!Had)
        return kept ? TFileState::Unknown : staged && !here ? TFileState::Before
                                        : !staged && here   ? TFileState::After
                                                            : TFileState::Unknown;
    if (staged && !kept && here)
        return TFileState::Before;
    if (staged && kept && !here)
        return TFileState::Between;
    if (!staged && kept && here)
        return TFileState::After;
    return TFileState::Unknown;
}

// Only a regular file is ever moved in from the staging folder: a link or
// anything else there is refused.
bool moveIn(const QString &From, const QString &To, QString &Error)
{
    if (entryKind(From) != TEntry::File) {
        Error = said("RestoreStagedNotFile", {From});
        return false;
    }
    return move(From, To, Error);
}

bool moveForward(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, QString &Error)
{
    for (int i = 0; i < J.Files.size(); ++i) {
        const QString &f = J.Files[i];
        TFileState s = fileState(DocDir, F, f, J.Had[i]);
        if (s == TFileState::Unknown) {
            Error = said("RestoreFileChanged", {DocDir + f});
            return false;
        }
        if (s == TFileState::Before && J.Had[i]) {
            // Whatever stands at the name is kept as itself (a link never
            // followed), so that it can come back.
            if (!F.Kept.IsOpen()) {
                Error = said("RestoreFolderGone", {RestoreKeptDir(DocDir)});
                return false;
            }
            if (!move(DocDir + f, F.Kept.At() + f, Error))
                return false;
            s = TFileState::Between;
        }
        if (s != TFileState::After && !moveIn(F.Staging.At() + f, DocDir + f, Error))
            return false;
    }
    return true;
}

bool moveBack(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, QString &Error)
{
    for (int i = int(J.Files.size()) - 1; i >= 0; --i) {
        const QString &f = J.Files[i];
        TFileState s = fileState(DocDir, F, f, J.Had[i]);
        if (s == TFileState::Unknown) {
            Error = said("RestoreFileChanged", {DocDir + f});
            return false;
        }
        if (s == TFileState::After) {
            if (!F.Staging.IsOpen()) {
                Error = said("RestoreFolderGone", {RestoreStagingDir(DocDir)});
                return false;
            }
            if (!move(DocDir + f, F.Staging.At() + f, Error))
                return false;
            s = J.Had[i] ? TFileState::Between : TFileState::Before;
        }
        // What was kept goes back as itself.
        if (s == TFileState::Between && !move(F.Kept.At() + f, DocDir + f, Error))
            return false;
    }
    return true;
}

// Each new file passes the check where it now stands.
bool checkNewFiles(const QString &DocDir, const TRestoreFolders &F, const TJournal &J, const TRestoreFileCheck &CheckFile,
                   QString &Error)
{
    for (int i = 0; i < J.Files.size(); ++i) {
        const QString &f = J.Files[i];
        const TFileState s = fileState(DocDir, F, f, J.Had[i]);
        if (s == TFileState::Unknown) {
            Error = said("RestoreFileChanged", {DocDir + f});
            return false;
        }
        const QString file = s == TFileState::After ? DocDir + f : F.Staging.At() + f;
        if (s != TFileState::After && !F.Staging.HasFile(f)) {
            Error = said("RestoreStagedNotFile", {F.Staging.At() + f});
            return false;
        }
        if (!CheckFile)
            continue;
        const QString why = CheckFile(file, f);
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

    QString error;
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
    const TRestoreFolder *dated = &made;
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
            staging.MoveTo(kStagingInDated, dated);
        }
    }
    // A folder nothing went into is not left for the user to wonder at.
    if (made.IsOpen() && made.Entries().isEmpty())
        made.Remove();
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

// Why the folder Path could not be made, from the system's error: another's
// entry stands at its name, or the place takes no writes.
QString folderMakeError(const QString &Path, int SysError)
{
    if (SysError == EEXIST)
        return VadFormat(Translate(QStringLiteral("WorkFolderTaken")), {native(Path)});
    QString text = VadFormat(Translate(QStringLiteral("FolderMakeError")), {native(Path)});
    if (const QString why = WriteErrorText(SysError); !why.isEmpty())
        text += u'\n' + why;
    return text;
}

// Another user's folder at the name of a restore's folder is none of the
// restore's: renamed as itself beside it, never looked into. The new name,
// or empty when it stays.
QString setAsideForeign(const QString &DocDir, const QString &Name)
{
    return SetAsideAsItself(DocDir + Name);
}

// The same at a start, which notes where it went.
void setAsideForeignNoted(const QString &DocDir, const QString &Name)
{
    const QString aside = setAsideForeign(DocDir, Name);
    if (!aside.isEmpty())
        addNotes(DocDir, {{QStringLiteral("WorkFolderAside"), {native(DocDir + Name), native(aside)}}});
}

// Leftovers of cut writes: the journal's and the note's temporaries, an
// import's staging folder and its exchange file (a copy out of an archive that
// lives only until the import has read it).
void removeTemporaries(const QString &DocDir)
{
    const QStringList names = QDir(DocDir).entryList({QStringLiteral("Restore.journal.*"), QStringLiteral("Restore.note.*")},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &n : names)
        if (mineAt(DocDir + n))
            RemoveRestoreEntry(DocDir + n);
    // Another user's at the journal's or the note's name is none of the
    // user's restores: aside where the folder lets, else passed over.
    setAsideOthers(RestoreJournalFile(DocDir));
    setAsideOthers(noteFile(DocDir));
    TRestoreFolder import;
    import.Open(DocDir, QLatin1String(ImportStagingName));
    if (import.Found() == TRestoreFolder::TFound::Foreign)
        setAsideForeignNoted(DocDir, QLatin1String(ImportStagingName));
    else
        import.Remove();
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
    Error = said("RestoreJournalTaken", {journal});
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

bool TRestoreFolder::Open(const QString &DocDir, const QString &Name)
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
    TFolder::operator=(std::move(opened));
    FFound = TFound::Mine;
    return true;
}

bool TRestoreFolder::Make(const QString &DocDir, const QString &Name)
{
    reset();
    TFolder parent = FolderAt(DocDir);
    if (!parent.IsOpen() || ::mkdirat(parent.Fd(), QFile::encodeName(Name).constData(), 0700) != 0) {
        const int error = parent.IsOpen() ? errno : parent.Error();
        errno = error;
        return false;
    }
    if (!Open(DocDir, Name)) {
        errno = EEXIST;
        return false;
    }
    return true;
}

QStringList TRestoreFolder::Entries() const
{
    if (!IsOpen())
        return {};
    return QDir(At()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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
    if (found.Found() == TRestoreFolder::TFound::Foreign) {
        const QString aside = setAsideForeign(DocDir, Name);
        if (aside.isEmpty()) {
            Error = VadFormat(Translate(QStringLiteral("WorkFolderTaken")), {native(DocDir + Name)});
            return false;
        }
        if (Notice)
            *Notice = VadFormat(Translate(QStringLiteral("WorkFolderAside")), {native(DocDir + Name), native(aside)});
    } else if (!found.Remove()) {
        Error = VadFormat(Translate(QStringLiteral("FolderMakeError")), {native(DocDir + Name)});
        return false;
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
    using TFound = TRestoreFolder::TFound;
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
    // Kept files are the user's: a kept folder left over is moved aside whole,
    // never emptied; anything else under its name goes into a dated folder,
    // another user's folder beside it.
    const QString keptName = QLatin1String(RestoreKeptName);
    const QString kept = RestoreKeptDir(DocDir);
    TRestoreFolder found;
    found.Open(DocDir, keptName);
    if (found.Found() == TFound::Link || (found.Found() == TFound::Mine && found.Entries().isEmpty())) {
        found.Remove();
    } else if (found.Found() == TFound::Mine) {
        const QString dated = datedFolder(DocDir);
        const QStringList names = found.Entries();
        if (found.MoveTo(native(dated).section(u'/', -1)) && Notice)
            *Notice = VadFormat(Translate(QStringLiteral("RestoreFilesWait")), {native(dated), names.join(QStringLiteral(", "))});
    } else if (found.Found() == TFound::Foreign) {
        const QString aside = setAsideForeign(DocDir, keptName);
        if (!aside.isEmpty() && Notice)
            *Notice = VadFormat(Translate(QStringLiteral("WorkFolderAside")), {native(kept), native(aside)});
    } else if (found.Found() == TFound::Other) {
        const QString dated = datedFolder(DocDir);
        const QString to = dated + keptName;
        TRestoreFolder made;
        if (made.Make(DocDir, native(dated).section(u'/', -1)) && RenameNoReplace(FolderAt(DocDir), keptName, made, keptName) &&
            Notice)
            *Notice = VadFormat(Translate(QStringLiteral("RestoreKeptNameAside")), {native(kept), native(to)});
    }
    if (!Folders.Kept.Make(DocDir, keptName)) {
        Error = folderMakeError(kept, errno);
        return false;
    }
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
    // Found by their names, each only where it is this user's folder: another
    // user's is renamed as itself and said, never looked into.
    for (auto [folder, name] : {std::pair{&f.Staging, RestoreStagingName}, std::pair{&f.Kept, RestoreKeptName}}) {
        folder->Open(DocDir, QLatin1String(name));
        if (folder->Found() != TRestoreFolder::TFound::Foreign)
            continue;
        setAsideForeignNoted(DocDir, QLatin1String(name));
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
    QString error;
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
