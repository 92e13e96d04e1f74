#pragma once
// The one writer: a file put whole at a name in a held folder, made in a
// work folder of its own beside it, then renamed onto the name as itself;
// the no-replace rename, the work folders, their holders and their sweep.
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cerrno>
#include <memory>

class QDeadlineTimer;


// Writes Data as Name in Folder whole: a new file made in a work folder of
// the writer's beside the name (WriterFolderPrefix, held as THeldFolder holds
// it), flushed to the disk, then renamed onto the name, the folder then
// flushed too. Whatever stands at the name (a link too) is replaced as itself,
// never written through. The new file is the user's alone (0600) whatever the
// umask; where the name held a regular file of this user's, no more than that
// file's owner bits (one the user made read-only stays so). No group's or
// others' bit comes from the old file, and another user's file gives nothing.
// A regular file this user may not write is replaced too where the folder
// lets the name be replaced (the new file is this user's). False with errno
// set and the old entry in place otherwise. A writer killed before its rename
// leaves only its work folder, which a later start removes
// (DropGoneWriteFolders).
bool VadWriteFile(const TFolder &Folder, const QString &Name, const QByteArray &Data);
class THeldFolder;
// VadWriteFile as a stream, for what is too large to hold whole: Open, Write
// as the data comes, then Commit puts it in place; anything else (a failed
// step, Cancel, the end of the writer) leaves the old entry as it was.
// Failures answer false with errno set, also kept in Error().
class TVadFileWriter {
public:
    TVadFileWriter(const TFolder &Folder, const QString &Name);
    ~TVadFileWriter();
    TVadFileWriter(const TVadFileWriter &) = delete;
    TVadFileWriter &operator=(const TVadFileWriter &) = delete;

    bool Open();
    bool Write(const char *Data, qint64 Size);
    bool Write(const QByteArray &Data) { return Write(Data.constData(), Data.size()); }
    bool Commit();
    void Cancel();
    bool IsOpen() const { return FFd >= 0; }
    int Error() const { return FError; }
    // The name as the user knows it.
    TShownName FileName() const;
    // The new file, opened for reading (as TFolderFile opens it), while it is
    // written: once committed it is read through this whatever takes its
    // name later. Not open when the writer is not.
    TFolderFile ReadBack() const;

private:
    bool fail(int Error);
    std::unique_ptr<TFolder> FDir;
    QByteArray FName;
    int FFd = -1;
    int FError = 0;
    bool FHadFile = false;
    unsigned FOldMode = 0;
    std::unique_ptr<THeldFolder> FWork; // where the new file is made
    QByteArray FTemp;                   // its name there
};
// Makes the new file Name in the folder open at DirFd, never through a link
// and only where nothing stands there (O_EXCL), for writing; the user's alone
// (0600), or, for a file of the program folder's own that every user of the
// program reads, Mode whatever the umask, never a write bit but the owner's.
// The descriptor, or -1 with errno.
int CreateNewFileAt(int DirFd, const QByteArray &Name, int Mode = 0600);
// Renames From in the folder open at FromFd to To in the one open at ToFd only
// where nothing stands at To (EEXIST otherwise): never replacing, never
// copying, a link at either name moved or refused as itself. On a disk
// without the system's no-replace rename, a file goes by a hard link and the
// old name's removal, a folder by a plain rename (which takes no file's or
// link's name); on one without hard links either, a file by a plain rename
// once the name is seen free, only where no other user may make an entry in
// the folder (OthersMayAddAt): elsewhere errno NameOpenToOthers, and
// NameOpenToOthersWords says why.
bool RenameNoReplaceAt(int FromFd, const QByteArray &From, int ToFd, const QByteArray &To);
// RenameNoReplaceAt's refusal on a disk that gives a name only by a plain
// rename, in a folder where another user may make an entry.
inline constexpr int NameOpenToOthers = ENOTUNIQ;
// Why a name could not be given in the folder open at Fd (Shown: the folder
// as the user knows it) after NameOpenToOthers, in the interface's words:
// who else may make an entry there, the folder, and what to do.
QString NameOpenToOthersWords(int Fd, const QString &Shown);
// Who besides the user may make an entry in the folder open at Fd, and what
// to do about it, in the interface's words (for a refusal's sentence).
struct TAddersWords {
    QString Who, Todo;
};
TAddersWords AddersWords(int Fd);
bool RenameNoReplace(const TFolder &From, const QString &FromName, const TFolder &To, const QString &ToName);
// Moves Name in Folder aside to the first free name beside it (Name + ".bad",
// then ".bad1", ".bad2", ...) by RenameNoReplaceAt: whatever stands at a name
// (a link too, even one that leads nowhere) is stepped over, never replaced
// nor written through. The new name, or empty when the system refused the move.
QString KeepFileAside(const TFolder &Folder, const QString &Name);
// An exclusive flock on Fd, waited for until Until while another holds it: 0
// once had, else the error (EWOULDBLOCK: another still holds it; any other:
// the disk keeps no flock there).
int FlockUntil(int Fd, const QDeadlineTimer &Until);

// ---- holders and work folders ----

// What a program that holds a lock file or a work folder writes in it, a line
// each: its process number, program, host name, machine id and boot id.
QByteArray HolderLines();
// Those lines as read back.
struct THolder {
    qint64 Pid = 0;
    QString App;
    QString Host;
    QByteArray MachineId;
    QByteArray BootId;
    // Of this machine: known by its machine id, or, in lines without one, by
    // its host name (none named: this machine).
    bool ThisMachine() const;
    // Of this machine and this boot, its process alive and still the program
    // named (another user's process, which cannot be looked at, counts as it).
    bool Alive() const;
};
THolder ReadHolder(const QByteArray &Lines);

// The file inside a work folder that marks it as this program's: a first line
// that says so, its holder's lines, then the one name the folder was made as.
inline constexpr char WorkFolderMark[] = ".velmora-work";
// The writer's work folders, beside the files it writes.
inline constexpr char WriterFolderPrefix[] = ".velmora-write.";
// The folder open at Fd is the program's work folder under Name: it carries a
// regular file of this user's with one name, WorkFolderMark, that says so in
// its first line and names Name as the folder it was made as; with
// EarlierMarks, also a mark of an earlier version, which names no folder. A
// folder that holds nothing but such a mark (one left empty, or made for
// another name) counts too: removing it loses nothing. Any other folder at
// the name (a folder the user's files were kept in, renamed there) is not one.
bool HasWorkFolderMarkAt(int Fd, const QByteArray &Name, bool EarlierMarks = false);
// Makes the folder Name in the folder open at ParentFd, private to this user
// and marked (WorkFolderMark, naming Name) before it takes its name: made
// and marked under a writer's work folder name (a start sweeps one a killed
// maker left), then renamed to Name only where nothing stands there. Its
// descriptor, or -1 with errno (EEXIST: something stands at Name).
int MakeMarkedFolderAt(int ParentFd, const QByteArray &Name);

// A folder of this program's own making that lives as long as the object:
// Prefix, six random characters and its maker's tag (WorkFolderTag) in Dir
// (one the user may write but not list too), private to this user, marked
// by WorkFolderMark before anything else goes in and held by an flock on the
// mark (open for writing, as a network disk needs) or, where the disk keeps
// no flock, by the mark alone. Removed at the end with all in it, through its
// descriptors (RemoveFolderAt), never by its path.
class THeldFolder : public TFolder {
public:
    THeldFolder(const TFolder &Dir, const QString &Prefix);
    ~THeldFolder() override;
    THeldFolder(THeldFolder &&) = delete;
    THeldFolder &operator=(THeldFolder &&) = delete;

    // The folder it lies in.
    int ParentFd() const { return FParent.Fd(); }
    const TFolder &Parent() const { return FParent; }
    // Its name there.
    const QByteArray &Name() const { return FName; }

private:
    int make(const QString &Prefix);
    void fail(int Error);
    TFolder FParent;
    QByteArray FName;
    int FMarkFd = -1;
};
// What a work folder's name carries after its prefix and six random
// characters: "." and its maker's machine, boot and process, so that an
// empty folder its maker left when killed before the mark went in can be told
// as this program's (a sweep takes it only where the maker is gone).
QByteArray WorkFolderTag();

// Removes the folder open at Fd, named Name in the folder open at ParentFd,
// with all in it, only where it carries the program's mark for that name
// (HasWorkFolderMarkAt; else nothing is touched, false with errno EPERM):
// each entry unlinked relative to Fd, a subfolder (on the same disk) entered
// by openat without following a link and removed the same way, then its mark
// once nothing else is left (a folder that could not be emptied keeps it),
// then Name removed while it still is that folder. No path is followed: a
// link swapped in for any of them is removed as itself, never what it leads
// to. True when the folder is gone.
bool RemoveFolderAt(int ParentFd, const QByteArray &Name, int Fd);
// Entries moved into place from a folder of the program's own as one, by
// descriptor and never copied. The caller sets aside whatever stands at a
// name (SetAside), moves the new entry in (renameat, which replaces a link
// at the name as itself) and notes it (Added); Undo then takes the new
// entries away and puts the old ones back, the last first. The folders open
// at the DirFd given stay open until Undo or the end of the object.
class TPlaceUndo {
public:
    // KeepFd: a private folder where the entries set aside wait.
    explicit TPlaceUndo(int KeepFd) : FKeepFd(KeepFd) {}
    // Moves whatever stands at Name in the folder open at DirFd (a link as
    // itself) into the keep folder; true also when nothing stands there.
    bool SetAside(int DirFd, const QByteArray &Name);
    // Name in the folder open at DirFd is new (a folder with Folder).
    void Added(int DirFd, const QByteArray &Name, bool Folder = false);
    // The names of the old entries that could not be put back; empty when
    // all stands as it did.
    QList<QByteArray> Undo();

private:
    struct TStep {
        int DirFd;
        QByteArray Name;
        QByteArray Kept; // empty: a new entry
        bool Folder;
    };
    int FKeepFd;
    int FKept = 0;
    QList<TStep> FSteps;
};
// Removes from Dir the work folders (THeldFolder) whose names match one of
// Patterns (wildcards, each also with a maker's tag after it) and whose
// program is gone: this user's folder holding this user's regular-file mark
// that reads as the program's and names the folder's name, whose flock no one
// holds and whose mark names no living program of this machine; where flock fails, only one whose mark
// names this machine and a process that is gone. A mark left empty (its maker
// killed before its lines) tells the same where no one holds it; where flock
// fails, once it is an hour old. A folder left empty and unmarked (its maker
// killed before the mark) goes where its tag names a gone maker of this
// machine. Everything else stays: a folder of another user's or without the
// mark and tag (an empty one too) whatever its name, one whose mark names
// another machine or cannot be read, and everything in a Dir where another
// user may rename entries (OthersMayRenameAt).
void DropGoneWorkFolders(const TFolder &Dir, const QStringList &Patterns);
// Removes from Dir what writers killed before their rename left there.
void DropGoneWriteFolders(const TFolder &Dir);

